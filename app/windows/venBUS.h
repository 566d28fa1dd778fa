// The concept search panel "panbus" of a document window: simple criteria, the advanced
// form with field paths chosen from cascading menus, and the programmed searches as
// buttons; its query becomes the window's selection. Also the selection of a list of ids
// and the display attribute of a control tree. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/navigation/busqueda_conceptos.h"
#include "framework/ui/ven.h"

class QAction;
class QMenu;
class venDOC;

class venBUS : public Cventana
{
public:
    /// For the document window `ventana` (borrowed; it points back to the panel while it
    /// lives). The window comes with `crea`.
    explicit venBUS(venDOC& ventana);
    /// Saves the criteria and clears the owner's pointer.
    ~venBUS() override;

    /// Builds and shows the window. 0, or 1 after recording the error (the caller deletes
    /// the object).
    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;

    /// Clears the criteria, sets the type and class (class 0 or negative: any) and the code
    /// and summary texts, and composes the query.
    void programa(std::int32_t clase, std::int32_t tipo, const char* codigo, const char* resumen);
    /// Empties the criteria controls.
    void limpia();
    /// Composes the query from the controls (an empty query when a criterion is wrong).
    void compone_sql();
    /// Hands the query to the window (button 1000). 0, or the error (shown).
    int busca();
    /// Runs programmed search `n` (0-based). 0, or the error (shown).
    int busca_programada(int n);
    /// Sets a field button's path (400, 410, 600, 610) and composes the query.
    void pon_campo(std::int32_t boton, const char* camino);
    /// The stay-on-top flag: applies it and keeps it in the settings.
    void pon_encima(bool si);
    /// The field menu of a button (400, 410, 600, 610): filled as each menu opens, every item
    /// carrying the path it stands for. Owned by the caller.
    std::unique_ptr<QMenu> crea_menu_campos(std::int32_t boton);
    /// The path of a chosen menu item ("" for none or the empty item).
    static std::string camino_accion(const QAction* accion);

    const Cconsulta_busqueda& consulta() const { return m_consulta; }
    const std::vector<Cbusqueda_programada>& programadas() const { return m_programadas; }
    bool avanzada() const { return m_avanzada; }
    std::int32_t tipo() const { return m_tipo; }
    std::int32_t eleccion_clase() const { return m_clase; }

private:
    std::vector<std::string> lineas();
    void llena_tipos();
    void llena_clases();
    void menu_campos(std::int32_t boton);
    void boton_busca();
    Ccriterios_busqueda criterios();

    venDOC& m_ventana;
    std::int32_t m_tipo = 0;
    std::int32_t m_clase = 0;
    bool m_avanzada = false, m_opciones = false, m_mantener = false;
    Cconsulta_busqueda m_consulta;
    std::vector<Cbusqueda_programada> m_programadas;
    bool m_creada = false;
};

/// Brings the window's search panel forward, or creates it. The panel, or null after
/// showing the error.
venBUS* abre_busqueda(venDOC& ventana);
/// Opens the search panel and sets its criteria (venBUS::programa).
venBUS* busca_con_criterios(std::int32_t clase, venDOC& ventana, std::int32_t tipo,
                            const char* codigo, const char* resumen);
/// Makes a list of ids the window's selection: concepts (negated) or, with `relaciones`,
/// decomposition lines. Without a title, "%s2" with the code of the type and class of the
/// first id's concept. Nothing for an empty list. The title used.
std::string pon_seleccion_lista(const char* titulo, venDOC& ventana, const Clis& ides,
                                bool relaciones);
/// A panel shown at a remembered place smaller than its layout (the other form of the
/// search panel, an older layout) grows to the layout's size where it stands.
void ajusta_tamano_natural(Cventana& v);
/// Sets the display attribute `valor` on the control `id` of `ventana` and on each control
/// directly inside it, recursing into the containers with an id.
void marca_arbol(Cventana& ventana, std::int32_t id, std::int32_t valor);
