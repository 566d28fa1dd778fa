// Owner-drawn menus: a menu bar, pop-up or submenu whose items (command id, text with a
// mnemonic and a shortcut after a tab, icon reference, level, style) the program measures
// and draws itself in the three looks (theme, classic with icons, plain), on Qt menus.
#pragma once
#include <QRect>
#include <cstdint>

#include "framework/core/lis.h"
#include "framework/ui/mensajes.h"

class QAction;
class QMenu;
class QMenuBar;
class QPainter;
class QWidget;
class Cmenu;
class Cventana;

/// One item of a menu.
struct Celemento_menu {
    std::int32_t id = 0;    // command id; 0 for separators
    std::int32_t nivel = 3; // see Cmenu::aplica_nivel
    char* texto = nullptr;  // "&" marks the mnemonic, a tab starts the shortcut; null: separator
    char* icono = nullptr;  // icon reference
    char* extra = nullptr;  // kept, not drawn
    std::uint8_t oculto = 0;
    std::int32_t estilo = 0; // 1 bold
    Cmenu* submenu = nullptr;
    std::int32_t propio = 0; // 1: the submenu is deleted with this menu
    QAction* accion = nullptr;
};

/// Item states of drawing (ODS_ bits).
enum : unsigned {
    ODS_SELECTED = 0x0001,
    ODS_GRAYED = 0x0002,
    ODS_DISABLED = 0x0004,
    ODS_CHECKED = 0x0008,
    ODS_HOTLIGHT = 0x0040,
};

/// The record of WM_MEASUREITEM (lParam) for a menu item.
struct Cmide_elemento {
    std::int32_t id = 0;
    QMenu* submenu = nullptr; // for a submenu item
    std::int32_t ancho = 0;
    std::int32_t alto = 0;
};

/// The record of WM_DRAWITEM (lParam) for a menu item: the item, its state, the rectangle
/// and the painter. `accion` 1 draws the whole item, 2 a selection change.
struct Cdibuja_elemento {
    std::int32_t id = 0;
    QMenu* submenu = nullptr;
    unsigned estado = 0;
    int accion = 1;
    QRect rect;
    QPainter* pintor = nullptr;
};

class Cmenu
{
public:
    /// An empty menu on an existing handle (or none).
    explicit Cmenu(QWidget* menu = nullptr);
    virtual ~Cmenu();
    Cmenu(const Cmenu&) = delete;
    Cmenu& operator=(const Cmenu&) = delete;

    /// Creates the handle: a pop-up with the flag, else a menu bar. 1, or 0 on failure.
    int crea(int popup);
    /// Clears the items keeping the handle.
    void vacia();
    /// This menu becomes the window's menu bar (shown at the top of the window).
    void asigna_ventana(Cventana* ventana);
    /// Applies the theme background to the menu and its submenus.
    void aplica_fondo();

    int inserta(std::int32_t id, const char* texto, const char* icono, std::int32_t nivel,
                const char* extra = nullptr);
    /// 0, 1 on failure.
    int agrega_submenu(std::int32_t id, Cmenu* sub, const char* texto, const char* icono,
                       std::int32_t nivel, int propio, const char* extra = nullptr,
                       int derecha = 0);
    Cmenu* submenu(std::int32_t id, const char* texto, const char* icono, std::int32_t nivel,
                   const char* extra = nullptr, int derecha = 0);
    int separador(std::int32_t id, std::int32_t nivel);
    /// Insertions before the item with the id `existente`; 1 (none) when it is not found.
    int inserta_antes(std::int32_t existente, std::int32_t id, const char* texto,
                      const char* icono, std::int32_t nivel);
    int inserta_submenu_antes(std::int32_t existente, std::int32_t id, Cmenu* sub,
                              const char* texto, const char* icono, std::int32_t nivel,
                              int propio);
    Cmenu* submenu_antes(std::int32_t existente, std::int32_t id, const char* texto,
                         const char* icono, std::int32_t nivel);
    int separador_antes(std::int32_t existente, std::int32_t id, std::int32_t nivel);
    /// Removes the item (with `hasta_final`, it and every item after it); 1 when absent.
    int elimina(std::int32_t id, int hasta_final);

    /// 1-based position of the top-level item, 0 when none.
    int posicion(std::int32_t id) const;
    /// The item with the id, depth first through the submenus.
    Celemento_menu* busca(std::int32_t id);
    /// Text and icon reference of a top-level item; null when absent or id 0.
    const char* texto(std::int32_t id);
    const char* icono(std::int32_t id);
    void cambia_texto(std::int32_t id, const char* texto);
    /// 1 when the item does not exist, else 0.
    int habilita(std::int32_t id, int si);
    int marca(std::int32_t id, int si);
    int habilita_posicion(int posicion, int si);
    int habilitado_posicion(int posicion) const;
    /// 1 when the item with the command id is not greyed.
    int habilitado_ide(std::int32_t id);
    /// This submenu's entry in its parent: 1 without parent, -1 when the parent lacks it.
    int habilita_submenu(int si, int redibuja);
    int habilitado() const;
    /// Enables the items whose level is above the threshold; the plain items left enabled.
    int aplica_nivel(std::int32_t umbral);

    /// Shows the menu as a pop-up at a client point of `coordenadas`; the command chosen goes
    /// to the owner as WM_COMMAND. The command id, 0 when none was chosen.
    std::int32_t muestra(Hventana dueno, Hventana coordenadas, int x, int y);
    /// The same at the point of a mouse message.
    std::int32_t muestra_raton(Hventana dueno, const Cmensaje& m);
    /// An item of a menu bar (or of its submenus) was chosen, by mouse, mnemonic or shortcut:
    /// the command goes to the bar's window as WM_COMMAND.
    void orden_barra(std::int32_t id);
    /// WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR for its items: 0 when handled (the answer
    /// in the record), 1 otherwise.
    int mensaje(Cmensaje& m);

    /// Item size as WM_MEASUREITEM gives it (`barra`: an item of a menu bar).
    QSize mide(const Celemento_menu& e, bool barra) const;
    /// Draws an item as WM_DRAWITEM does.
    void dibuja(QPainter& p, const Celemento_menu& e, const QRect& r, unsigned estado,
                bool barra) const;
    /// The position (0-based) of the first item whose mnemonic is the character, ignoring
    /// case and accents; -1 when none.
    int busca_mnemonico(char c) const;

    int numero() const { return m_elementos.numero(); }
    Celemento_menu* elemento(int i) const;
    /// The Qt menu (pop-ups and submenus) or menu bar.
    QMenu* menu_qt() const { return m_menu; }
    QMenuBar* barra_qt() const { return m_barra; }
    Cmenu* padre() const { return m_padre; }
    /// The menu object of a Qt menu or bar made here, or null.
    static Cmenu* de_widget(const QWidget* w);

    int m_popup = 0;
    Hventana m_ventana = nullptr;

private:
    int agrega(int antes, Celemento_menu& e);
    void libera_elemento(Celemento_menu& e, bool destruye);
    void enlaza(Celemento_menu& e, int indice);
    int indice(std::int32_t id) const;
    int indice_submenu(const Cmenu* sub) const;
    void prepara_qt(Cmenu* sub);

    QMenu* m_menu = nullptr;
    QMenuBar* m_barra = nullptr;
    bool m_propio = false;
    Clis m_elementos{static_cast<int>(sizeof(Celemento_menu))};
    Cmenu* m_padre = nullptr;
};
