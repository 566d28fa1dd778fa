// User-configurable toolbars: four named configurations of menu command ids kept in the
// settings (section "actual": "barraN", "barra%s", "barranombre%s", "barra_defecto"), the
// strip composed as layout text from the menu items' icons and texts, the configuration
// menu and the customisation dialog "panbar".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ui/mensajes.h"

class Ccontrol;
class Clistex;
class Cmenu;
struct Celemento_menu;

/// The ids of configuration n (the defaults, ended by a negative value, when it is empty).
std::vector<std::int32_t> ids_barra(int n, const std::int32_t* defecto);
/// Stores the ids of configuration n (a separator as 0).
void graba_ids_barra(int n, const std::vector<std::int32_t>& ids);
/// The name of configuration n ("Configuración %d" when none is stored).
std::string nombre_barra(int n);

/// Appends the toolbar's layout lines for the current configuration.
void compone_barra(Clistex& lineas, Cmenu& menu, std::int32_t contenedor,
                   const std::int32_t* defecto);
/// Stores the configuration number and rebuilds the owner's toolbar container.
void cambia_configuracion_barra(int n, Ccontrol* dueno, Cmenu& menu, std::int32_t contenedor,
                                const std::int32_t* defecto);
/// Shows the configuration menu 16 pixels below the point of the button's notification;
/// the command chosen (first .. first + 3, or the customise id) goes to the owner.
std::int32_t menu_configuraciones_barra(Hventana dueno, const Cmensaje& m, std::int32_t primera,
                                        std::int32_t personaliza);
/// Runs the customisation dialog; the global dialog result and the focus are restored.
int personaliza_barra(Ccontrol* dueno, Cmenu& menu, std::int32_t contenedor,
                      const std::int32_t* defecto);
/// The menu level on the menu and on the toolbar's buttons.
void aplica_nivel_barra(Ccontrol* dueno, Cmenu& menu, std::int32_t nivel);
/// The menu or submenu holding the id (submenus while depth > 0); null when none or deeper
/// than 100 levels (reported).
Cmenu* busca_menu_ide(Cmenu* menu, std::int32_t id, int profundidad);
/// Whether the command may be offered: index below 101, and id 0 or an enabled command whose
/// submenus are all enabled.
bool ide_disponible(Cmenu& menu, std::int32_t id, int indice);

/// The customisation dialog's lists, apart from its window.
class Cpanbar_listas
{
public:
    Cpanbar_listas(Cmenu& menu, const std::int32_t* defecto);
    /// Available entries (null: separator) and whether each is a group heading.
    std::vector<const Celemento_menu*> disponibles;
    std::vector<bool> grupos;
    /// Current entries (null: separator).
    std::vector<const Celemento_menu*> actuales;
    /// The ids read at opening, for a cancel.
    std::vector<std::int32_t> iniciales;

    /// Actions on the current list at a position; each stores the list. Warnings go to the
    /// person; 0, or 1 when nothing changed.
    int sube(int posicion);
    int baja(int posicion);
    int agrega(int posicion, const std::vector<int>& filas_disponibles);
    int separador(int posicion);
    int quita(int posicion);
    int lee_defecto();
    void cancela();
    std::vector<std::int32_t> ids() const;

private:
    void guarda() const;
    Cmenu& m_menu;
    const std::int32_t* m_defecto;
    int m_configuracion;
};
