/*
 * Wraps Qt pop-up menus and menu bars in Cmenu objects that keep a list of item records
 * (Celemento_menu), each tied to a QAction, and measures and draws every item through a shared
 * proxy style. Each Qt widget holds a pointer back to its Cmenu in a property, so the style, the
 * key handler and the action signals find an item by scanning the owning menu's records for the
 * action. Items enter through agrega, which stores the record and lets enlaza create or borrow the
 * action and insert it before the following item's action. Commands reach the owner window as
 * WM_COMMAND: from a bar through orden_barra, from a pop-up through muestra, which runs Qt's loop
 * or takes the answer point's choice. The mensaje method answers WM_MEASUREITEM, WM_DRAWITEM and
 * WM_MENUCHAR records with the same measuring, drawing and mnemonic rules.
 */
#include "framework/ui/menu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <cstring>
#include <string>

#include "framework/core/colacion.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/gdi.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/estilos.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

constexpr int COLOR_MENU = 4;
constexpr int COLOR_MENUTEXT = 7;
// The icon reference drawn in place of an item's own icon whenever its action is checked.
constexpr const char* ICONO_MARCA = "\xA1\xA1"
                                    "06001616BAR3";
// High word of a WM_MENUCHAR answer that tells Cmenu_qt::keyPressEvent to run the item whose index
// sits in the low word.
constexpr std::intptr_t MNC_EXECUTE = 2;
constexpr int ANCHO_MARCA = 15;

// Builds the Qt colour channel by channel from a COLORREF, so the alpha is always opaque.
QColor qcolor_menu(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Theme colours are looked up by their style key name, such as "menu.collin1".
COLORREF color_tema_menu(const char* clave)
{
    return valor_estilo_nombre(clave);
}

// Item texts are kept as narrow framework text; a_utf8 turns them into UTF-8 before Qt sees them.
QString qtexto_menu(const std::string& t)
{
    return QString::fromStdString(a_utf8(t));
}

// The text Qt keeps on the action. The item is measured and drawn here, so Qt gets no
// shortcut column: an empty one after the tab keeps it from measuring the action's shortcut.
// Pop-up items get no mnemonic of their own (the menu finds its letters itself); a menu bar
// keeps it, so that Alt and the letter open the menu.
QString texto_accion(const char* t, bool mnemonico = false)
{
    std::string s;
    // A null text reads as empty. Outside a menu bar each '&' is doubled so Qt shows no mnemonic
    // of its own; for example "&Copiar\tCtrl+C" becomes "&&Copiar\t" in a pop-up and "&Copiar\t"
    // on a bar.
    for (const char* c = t ? t : ""; *c; ++c) {
        if (*c == '\t') {
            s += '\t';
            // Copying stops right after the tab, so the shortcut column Qt keeps is always empty.
            break;
        }
        s += *c == '&' && !mnemonico ? "&&" : std::string(1, *c);
    }
    return qtexto_menu(s);
}

// The key combination written after the tab of an item ("Ctrl+C", "Ctrl+Mayús+F3"); an empty
// sequence when there is none or it does not read.
QKeySequence atajo_texto(const char* t)
{
    // No tab, or nothing after it, gives an empty sequence.
    const char* tab = t ? std::strchr(t, '\t') : nullptr;
    if (!tab || !tab[1])
        return {};
    const QStringList partes = qtexto_menu(tab + 1).split('+');
    QString teclas;
    for (int i = 0; i < partes.size(); ++i) {
        QString p = partes[i].trimmed();
        // Every part but the last must be a modifier; Spanish and English names map to Qt's names,
        // and any other word makes the whole text unreadable. Example: "Ctrl+Mayús+F3" becomes
        // "Ctrl+Shift+F3".
        if (i + 1 < partes.size()) {
            const QString m = p.toLower();
            if (m == "ctrl" || m == "control")
                p = "Ctrl";
            else if (m == "alt")
                p = "Alt";
            else if (m == "shift" || m == "cmb" || m == "cambio" || m == u"may\u00fas" ||
                     m == "mayus")
                p = "Shift";
            else
                return {};
        } else if (p.compare("Supr", Qt::CaseInsensitive) == 0) {
            // Only the last part is the key; the Spanish names for Delete and Return are
            // translated because PortableText reads English names.
            p = "Del";
        } else if (p.compare("Intro", Qt::CaseInsensitive) == 0) {
            p = "Return";
        }
        teclas += (i ? "+" : "") + p;
    }
    const QKeySequence k = QKeySequence::fromString(teclas, QKeySequence::PortableText);
    // Accepted only when it parses to exactly one chord with a known key; "Ctrl+Foo" gives an
    // empty sequence.
    return k.count() == 1 && k[0].key() != Qt::Key_unknown ? k : QKeySequence();
}

// While a pop-up runs its own loop the command goes to the owner from there, not from the
// action's signal.
int pop_ups_abiertos = 0;

QFont fuente_elemento(const Celemento_menu& e)
{
    // The framework letter at index 1 is used while a theme is active, otherwise the one at index
    // 0; style 1 makes the item bold.
    QFont f = letra_marco(tema_activo() ? 1 : 0).fuente;
    if (e.estilo == 1)
        f.setBold(true);
    return f;
}

Cmenu* menu_de(const QWidget* w)
{
    return Cmenu::de_widget(w);
}

// The style object is the action (set by initStyleOption in Cmenu_qt and Cbarra_qt), so a linear
// scan over this level's records finds the item; actions the menu does not know give null.
Celemento_menu* elemento_de(Cmenu* m, const QStyleOption* o)
{
    if (!m || !o)
        return nullptr;
    const QObject* a = o->styleObject;
    for (int i = 0; i < m->numero(); ++i) {
        Celemento_menu* e = m->elemento(i);
        if (e->accion && e->accion == a)
            return e;
    }
    return nullptr;
}

// Measures and draws the items through their menu object.
class Cestilo_menu : public QProxyStyle
{
public:
    // With a null base, QProxyStyle draws everything it does not handle with the application's
    // style.
    Cestilo_menu() : QProxyStyle(nullptr) {}

    QSize sizeFromContents(ContentsType tipo, const QStyleOption* o, const QSize& s,
                           const QWidget* w) const override
    {
        // Only items that a Cmenu knows are sized by Cmenu::mide; anything else keeps Qt's size.
        if (tipo == CT_MenuItem || tipo == CT_MenuBarItem) {
            Cmenu* m = menu_de(w);
            if (Celemento_menu* e = elemento_de(m, o)) {
                QSize r = m->mide(*e, tipo == CT_MenuBarItem);
                // A separator measures 0 wide in mide, so it takes the width Qt proposed instead.
                if (!e->texto && r.width() == 0 && !e->oculto)
                    r.setWidth(s.width());
                // As the system does for owner-drawn pop-up items, the width of a check mark
                // is added to what the item asked for.
                if (tipo == CT_MenuItem && e->texto && !e->oculto)
                    r.rwidth() += ANCHO_MARCA;
                return r;
            }
        }
        return QProxyStyle::sizeFromContents(tipo, o, s, w);
    }

    void drawControl(ControlElement c, const QStyleOption* o, QPainter* p,
                     const QWidget* w) const override
    {
        // Qt states become ODS_ flags for Cmenu::dibuja: on a bar a pressed item is selected and a
        // hovered one is hot; in a pop-up the selected row is selected; a checked action adds
        // ODS_CHECKED.
        if (c == CE_MenuItem || c == CE_MenuBarItem) {
            Cmenu* m = menu_de(w);
            if (Celemento_menu* e = elemento_de(m, o)) {
                unsigned estado = 0;
                const bool barra = c == CE_MenuBarItem;
                if (!(o->state & State_Enabled))
                    estado |= ODS_GRAYED;
                if (barra) {
                    if (o->state & State_Sunken)
                        estado |= ODS_SELECTED;
                    else if (o->state & State_Selected)
                        estado |= ODS_HOTLIGHT;
                } else if (o->state & State_Selected) {
                    estado |= ODS_SELECTED;
                }
                if (e->accion && e->accion->isChecked())
                    estado |= ODS_CHECKED;
                m->dibuja(*p, *e, o->rect, estado, barra);
                return;
            }
        }
        QProxyStyle::drawControl(c, o, p, w);
    }

    int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w,
                  QStyleHintReturn* r) const override
    {
        // Space runs the current item, as Return does.
        if (h == SH_Menu_SpaceActivatesItem)
            return 1;
        return QProxyStyle::styleHint(h, o, w, r);
    }
};

Cestilo_menu* estilo_menu()
{
    // One style for all menus, made on first use; parented to qApp so it goes when the application
    // does.
    static Cestilo_menu* s = [] {
        auto* e = new Cestilo_menu;
        e->setParent(qApp);
        return e;
    }();
    return s;
}

// A Qt menu whose options carry their action (so the style finds the item) and whose
// letters follow the program's mnemonic rule.
class Cmenu_qt : public QMenu
{
public:
    // Separators stay visible even when adjacent, so each separator record keeps its own row.
    Cmenu_qt() { setSeparatorsCollapsible(false); }

protected:
    void initStyleOption(QStyleOptionMenuItem* o, const QAction* a) const override
    {
        QMenu::initStyleOption(o, a);
        // Points the option at the action so Cestilo_menu can find the record for it.
        o->styleObject = const_cast<QAction*>(a);
    }
    void keyPressEvent(QKeyEvent* ev) override
    {
        const QString t = ev->text();
        // A printable key without Ctrl or Alt is offered to the owning Cmenu as WM_MENUCHAR;
        // lparam carries this QMenu so mensaje can pass it down to the submenu that owns it.
        if (t.size() == 1 && t[0].isPrint() &&
            !(ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The typed character is converted from UTF-8 to framework text and its first byte is
            // the key.
            Cmensaje m(nullptr, WM_MENUCHAR, static_cast<unsigned char>(de_utf8(t.toStdString())[0]),
                       reinterpret_cast<std::intptr_t>(static_cast<QMenu*>(this)));
            Cmenu* c = menu_de(this);
            // On an execute answer the item is made active and a Return press is replayed, so Qt
            // runs it exactly as if it had been chosen; the key is swallowed even when the item
            // has no action.
            if (c && c->mensaje(m) == 0 && palabra_alta(m.resultado) == MNC_EXECUTE) {
                Celemento_menu* e = c->elemento(palabra_baja(m.resultado));
                if (e->accion) {
                    setActiveAction(e->accion);
                    QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QMenu::keyPressEvent(&intro);
                }
                return;
            }
        }
        // Keys no item claims get Qt's usual handling.
        QMenu::keyPressEvent(ev);
    }
};

class Cbarra_qt : public QMenuBar
{
public:
    using QMenuBar::QMenuBar;

protected:
    void initStyleOption(QStyleOptionMenuItem* o, const QAction* a) const override
    {
        QMenuBar::initStyleOption(o, a);
        // Same as the pop-up: the action becomes the style object so bar items can be measured and
        // drawn here.
        o->styleObject = const_cast<QAction*>(a);
    }
};

// Name of the widget property that holds the back pointer to the Cmenu.
const char* const PROPIEDAD = "cubrel_menu";

// A new item with its own copies of the texts; a null text stays null (a separator).
Celemento_menu elemento_nuevo(std::int32_t id, std::int32_t nivel, const char* texto = nullptr,
                              const char* icono = nullptr, const char* extra = nullptr)
{
    // The copied texts belong to the record: libera_elemento frees them, or agrega does when the
    // list refuses the record.
    Celemento_menu e;
    e.id = id;
    e.nivel = nivel;
    e.texto = duplica_texto(texto, true);
    e.icono = duplica_texto(icono);
    e.extra = duplica_texto(extra);
    return e;
}

} // namespace

// Wraps an existing QMenu (as a pop-up) or QMenuBar; any other widget leaves both null. The widget
// gets the back pointer and the shared style; m_propio is not set here, so the destructor only
// clears the property of a wrapped widget.
Cmenu::Cmenu(QWidget* menu)
{
    if (auto* m = qobject_cast<QMenu*>(menu)) {
        m_menu = m;
        m_popup = 1;
    } else if (auto* b = qobject_cast<QMenuBar*>(menu)) {
        m_barra = b;
    }
    if (menu) {
        menu->setProperty(PROPIEDAD, QVariant::fromValue<void*>(this));
        menu->setStyle(estilo_menu());
    }
}

Cmenu::~Cmenu()
{
    // Items are freed before the widgets so owned submenus and plain actions go first.
    for (int i = 0; i < m_elementos.numero(); ++i)
        libera_elemento(*m_elementos.elemento<Celemento_menu>(i), true);
    m_elementos.libera();
    if (m_propio) {
        delete m_menu;
        delete m_barra;
    } else {
        // A borrowed widget outlives this object, so its back pointer is cleared to keep the style
        // and the key handler from reaching a destroyed Cmenu.
        QWidget* w = m_menu ? static_cast<QWidget*>(m_menu) : m_barra;
        if (w)
            w->setProperty(PROPIEDAD, QVariant());
    }
}

Cmenu* Cmenu::de_widget(const QWidget* w)
{
    // Null or a widget without the property gives null.
    if (!w)
        return nullptr;
    const QVariant v = w->property(PROPIEDAD);
    return v.isValid() ? static_cast<Cmenu*>(v.value<void*>()) : nullptr;
}

// Creates a widget this menu owns (pop-up or bar) with the back pointer and style; always returns
// 1.
int Cmenu::crea(int popup)
{
    QWidget* w = nullptr;
    if (popup)
        w = m_menu = new Cmenu_qt;
    else
        w = m_barra = new Cbarra_qt;
    m_popup = popup ? 1 : 0;
    m_propio = true;
    w->setProperty(PROPIEDAD, QVariant::fromValue<void*>(this));
    w->setStyle(estilo_menu());
    return 1;
}

// Gives a submenu its own Qt pop-up when it has none, so its menuAction can be inserted into the
// parent.
void Cmenu::prepara_qt(Cmenu* sub)
{
    if (!sub->m_menu) {
        sub->m_menu = new Cmenu_qt;
        sub->m_propio = true;
        sub->m_menu->setProperty(PROPIEDAD, QVariant::fromValue<void*>(sub));
        sub->m_menu->setStyle(estilo_menu());
    }
}

Celemento_menu* Cmenu::elemento(int i) const
{
    return const_cast<Clis&>(m_elementos).elemento<Celemento_menu>(i);
}

void Cmenu::libera_elemento(Celemento_menu& e, bool)
{
    // An owned submenu is deleted; a borrowed one is only detached and its entry removed from this
    // widget, so it can live on elsewhere. A plain item owns its action and deletes it.
    if (e.submenu) {
        Cmenu* s = e.submenu;
        e.submenu = nullptr;
        if (e.propio) {
            delete s; // its Qt menu takes the entry's action with it
        } else {
            s->m_padre = nullptr;
            if (QWidget* w = m_menu ? static_cast<QWidget*>(m_menu) : m_barra)
                if (e.accion)
                    w->removeAction(e.accion);
        }
    } else {
        delete e.accion;
    }
    e.accion = nullptr;
    alibera(&e.texto);
    alibera(&e.icono);
    alibera(&e.extra);
}

// Frees every item and empties the list and the Qt widgets, but keeps the widgets themselves.
void Cmenu::vacia()
{
    for (int i = 0; i < m_elementos.numero(); ++i)
        libera_elemento(*m_elementos.elemento<Celemento_menu>(i), false);
    m_elementos.numero(0);
    if (m_menu)
        m_menu->clear();
    if (m_barra)
        m_barra->clear();
}

// Attaches the menu as the window's bar: a bar is created when missing, parented to the window's
// widget at the top-left, full width, with its preferred height.
void Cmenu::asigna_ventana(Cventana* ventana)
{
    if (!ventana)
        return;
    ventana->m_menu = this;
    m_ventana = ventana->m_hwnd;
    QWidget* w = widget_ventana(m_ventana);
    if (w) {
        if (!m_barra)
            crea(0);
        m_barra->setParent(w);
        m_barra->setGeometry(0, 0, w->width(), m_barra->sizeHint().height());
        m_barra->show();
    }
    aplica_fondo();
}

void Cmenu::aplica_fondo()
{
    // Only a theme changes the background; it is set on this level and then on every submenu,
    // recursively.
    if (!tema_activo())
        return;
    const QColor c = qcolor_menu(color_tema_menu("general.fondo"));
    auto pon = [&](QWidget* w) {
        if (!w)
            return;
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        w->setPalette(p);
    };
    pon(m_menu);
    pon(m_barra);
    for (int i = 0; i < numero(); ++i)
        if (elemento(i)->submenu)
            elemento(i)->submenu->aplica_fondo();
}

void Cmenu::enlaza(Celemento_menu& e, int antes)
{
    // Nothing is linked while the menu has no Qt widget.
    QWidget* w = m_menu ? static_cast<QWidget*>(m_menu) : m_barra;
    if (!w)
        return;
    // A submenu entry uses the submenu's own menuAction, so it gets no id data and no trigger
    // connection of its own.
    if (e.submenu) {
        prepara_qt(e.submenu);
        e.accion = e.submenu->m_menu->menuAction();
        e.accion->setText(texto_accion(e.texto, m_barra != nullptr));
    } else {
        // Plain items and separators get a new action parented to the widget, carrying the id in
        // its data for muestra.
        e.accion = new QAction(w);
        if (!e.texto) {
            e.accion->setSeparator(true);
        } else {
            e.accion->setText(texto_accion(e.texto, m_barra != nullptr));
            e.accion->setShortcut(atajo_texto(e.texto));
        }
        e.accion->setData(e.id);
        const std::int32_t id = e.id;
        // The id is captured by value; orden_barra decides whether the trigger becomes a command.
        QObject::connect(e.accion, &QAction::triggered, e.accion, [this, id] { orden_barra(id); });
    }
    // The action goes before the action of the item at `antes`; an index out of range appends it.
    QAction* siguiente = nullptr;
    if (antes >= 0 && antes < numero())
        siguiente = elemento(antes)->accion;
    w->insertAction(siguiente, e.accion);
}

int Cmenu::agrega(int antes, Celemento_menu& e)
{
    int r;
    // A negative `antes` appends; otherwise the record is inserted at that index. Either way a
    // failure is -1 and success 0.
    if (antes < 0)
        r = m_elementos.agrega(&e) < 0 ? -1 : 0;
    else
        r = m_elementos.inserta(antes, 1, &e) < 0 ? -1 : 0;
    if (r) {
        // The list did not take the record, so its texts are freed here.
        alibera(&e.texto);
        alibera(&e.icono);
        alibera(&e.extra);
        return r;
    }
    // Works on the stored record, not on the local one. Example: inserting at 2 into five items
    // puts the new one at 2 and the old item 2 at 3, so enlaza gets 3 and places the action before
    // it.
    const int i = antes < 0 ? numero() - 1 : antes;
    enlaza(*elemento(i), antes < 0 ? -1 : antes + 1);
    return 0;
}

int Cmenu::inserta(std::int32_t id, const char* texto, const char* icono, std::int32_t nivel,
                   const char* extra)
{
    // Appends a plain item; 0 on success, -1 on failure.
    Celemento_menu e = elemento_nuevo(id, nivel, texto, icono, extra);
    return agrega(-1, e);
}

int Cmenu::agrega_submenu(std::int32_t id, Cmenu* sub, const char* texto, const char* icono,
                          std::int32_t nivel, int propio, const char* extra, int derecha)
{
    // Returns 1 for a null submenu or when the entry could not be added, 0 otherwise.
    if (!sub)
        return 1;
    Celemento_menu e = elemento_nuevo(id, nivel, texto, icono, extra);
    e.submenu = sub;
    e.propio = propio;
    sub->m_padre = this;
    prepara_qt(sub);
    // `derecha` lays the submenu out right to left.
    if (derecha)
        sub->m_menu->setLayoutDirection(Qt::RightToLeft);
    return agrega(-1, e) ? 1 : 0;
}

Cmenu* Cmenu::submenu(std::int32_t id, const char* texto, const char* icono, std::int32_t nivel,
                      const char* extra, int derecha)
{
    // The new Cmenu is owned by its entry; it is deleted and null returned when the entry cannot
    // be added.
    auto* s = new Cmenu;
    if (agrega_submenu(id, s, texto, icono, nivel, 1, extra, derecha)) {
        delete s;
        return nullptr;
    }
    return s;
}

// A record without text is a separator.
int Cmenu::separador(std::int32_t id, std::int32_t nivel)
{
    Celemento_menu e = elemento_nuevo(id, nivel);
    return agrega(-1, e);
}

// Searches this level only; the first match wins, -1 when absent.
int Cmenu::indice(std::int32_t id) const
{
    for (int i = 0; i < numero(); ++i)
        if (elemento(i)->id == id)
            return i;
    return -1;
}

int Cmenu::inserta_antes(std::int32_t existente, std::int32_t id, const char* texto,
                         const char* icono, std::int32_t nivel)
{
    const int i = indice(existente);
    // Returns 1 when the existing id is absent; otherwise agrega's result.
    if (i < 0)
        return 1;
    Celemento_menu e = elemento_nuevo(id, nivel, texto, icono);
    return agrega(i, e);
}

int Cmenu::inserta_submenu_antes(std::int32_t existente, std::int32_t id, Cmenu* sub,
                                 const char* texto, const char* icono, std::int32_t nivel,
                                 int propio)
{
    // The submenu's Qt pop-up is made later by enlaza through prepara_qt.
    const int i = indice(existente);
    if (i < 0 || !sub)
        return 1;
    Celemento_menu e = elemento_nuevo(id, nivel, texto, icono);
    e.submenu = sub;
    e.propio = propio;
    sub->m_padre = this;
    return agrega(i, e);
}

Cmenu* Cmenu::submenu_antes(std::int32_t existente, std::int32_t id, const char* texto,
                            const char* icono, std::int32_t nivel)
{
    // Same ownership rule as submenu: deleted and null on failure.
    auto* s = new Cmenu;
    if (inserta_submenu_antes(existente, id, s, texto, icono, nivel, 1)) {
        delete s;
        return nullptr;
    }
    return s;
}

int Cmenu::separador_antes(std::int32_t existente, std::int32_t id, std::int32_t nivel)
{
    // Returns 1 when the existing id is absent.
    const int i = indice(existente);
    if (i < 0)
        return 1;
    Celemento_menu e = elemento_nuevo(id, nivel);
    return agrega(i, e);
}

int Cmenu::elimina(std::int32_t id, int hasta_final)
{
    // Id 0 removes nothing and counts as success.
    if (id == 0)
        return 0;
    const int i = indice(id);
    if (i < 0)
        return 1;
    // With `hasta_final` the item and everything after it go. Example: six items and the id at
    // index 2 remove four, indexes 2 to 5.
    const int n = hasta_final ? numero() - i : 1;
    for (int k = i; k < i + n; ++k)
        libera_elemento(*elemento(k), true);
    m_elementos.elimina(i, n);
    return 0;
}

// One-based: 0 means absent, unlike the zero-based indexes of habilita_posicion.
int Cmenu::posicion(std::int32_t id) const
{
    return indice(id) + 1;
}

Celemento_menu* Cmenu::busca(std::int32_t id)
{
    // Depth first: an item is checked before its submenu, and the first match in that order wins.
    for (int i = 0; i < numero(); ++i) {
        Celemento_menu* e = elemento(i);
        if (e->id == id)
            return e;
        if (e->submenu)
            if (Celemento_menu* r = e->submenu->busca(id))
                return r;
    }
    return nullptr;
}

const char* Cmenu::texto(std::int32_t id)
{
    // Id 0 always gives null, as does an id not on this level; submenus are not searched.
    const int i = id ? indice(id) : -1;
    return i < 0 ? nullptr : elemento(i)->texto;
}

const char* Cmenu::icono(std::int32_t id)
{
    const int i = id ? indice(id) : -1;
    return i < 0 ? nullptr : elemento(i)->icono;
}

void Cmenu::cambia_texto(std::int32_t id, const char* texto)
{
    const int i = indice(id);
    if (i < 0)
        return;
    Celemento_menu* e = elemento(i);
    // Only this level is searched; the action text is rebuilt with the same mnemonic rule as
    // enlaza and a bar is repainted.
    asigna_texto(&e->texto, texto, true);
    if (e->accion)
        e->accion->setText(texto_accion(e->texto, m_barra != nullptr));
    if (m_barra)
        m_barra->update();
}

int Cmenu::habilita(std::int32_t id, int si)
{
    // Searches submenus too; returns 1 when the id or its action is missing, 0 otherwise.
    Celemento_menu* e = busca(id);
    if (!e || !e->accion)
        return 1;
    e->accion->setEnabled(si != 0);
    return 0;
}

int Cmenu::marca(std::int32_t id, int si)
{
    Celemento_menu* e = busca(id);
    if (!e || !e->accion)
        return 1;
    // The action becomes checkable, so drawControl reports ODS_CHECKED and dibuja shows the check
    // icon.
    e->accion->setCheckable(true);
    e->accion->setChecked(si != 0);
    return 0;
}

int Cmenu::habilita_posicion(int posicion, int si)
{
    // Positions are zero-based; out of range or no action returns 1.
    if (posicion < 0 || posicion >= numero() || !elemento(posicion)->accion)
        return 1;
    elemento(posicion)->accion->setEnabled(si != 0);
    return 0;
}

int Cmenu::habilitado_posicion(int posicion) const
{
    // Out of range or no action reads as disabled (0).
    if (posicion < 0 || posicion >= numero() || !elemento(posicion)->accion)
        return 0;
    return elemento(posicion)->accion->isEnabled() ? 1 : 0;
}

int Cmenu::habilitado_ide(std::int32_t id)
{
    Celemento_menu* e = busca(id);
    return e && e->accion && e->accion->isEnabled() ? 1 : 0;
}

int Cmenu::indice_submenu(const Cmenu* sub) const
{
    for (int i = 0; i < numero(); ++i)
        if (elemento(i)->submenu == sub)
            return i;
    return -1;
}

int Cmenu::habilita_submenu(int si, int redibuja)
{
    // A menu without a parent returns 1; -1 when the parent no longer lists it.
    if (!m_padre)
        return 1;
    const int i = m_padre->indice_submenu(this);
    if (i < 0)
        return -1;
    m_padre->habilita_posicion(i, si);
    if (redibuja && m_padre->m_barra)
        m_padre->m_barra->update();
    return 0;
}

int Cmenu::habilitado() const
{
    // A top menu counts as enabled (1); -1 when the parent no longer lists it.
    if (!m_padre)
        return 1;
    const int i = m_padre->indice_submenu(this);
    if (i < 0)
        return -1;
    return m_padre->habilitado_posicion(i);
}

int Cmenu::aplica_nivel(std::int32_t umbral)
{
    // An item stays enabled only when the threshold is below its level. Example: with threshold 2,
    // level 3 is enabled and level 2 disabled.
    int activos = 0;
    for (int i = 0; i < numero(); ++i) {
        Celemento_menu* e = elemento(i);
        // Separators are skipped.
        if (!e->texto)
            continue;
        if (e->submenu) {
            const bool si = umbral < e->nivel;
            e->submenu->habilita_submenu(si, 1);
            // A submenu is enabled by its own level and disabled again when none of its plain
            // items ended enabled; submenus are not counted in the result.
            if (si && e->submenu->aplica_nivel(umbral) == 0)
                e->submenu->habilita_submenu(0, 1);
        } else {
            const bool si = umbral < e->nivel;
            habilita(e->id, si);
            if (si)
                ++activos;
        }
    }
    return activos;
}

std::int32_t Cmenu::muestra(Hventana dueno, Hventana coordenadas, int x, int y)
{
    // Only a pop-up can be shown; otherwise 0.
    if (!m_menu)
        return 0;
    std::int32_t id = 0;
    // Without a person the answer point chooses the command (0: none).
    Cpregunta p;
    p.ventana = "menu";
    // In script mode the answer point's choice stands, a negative one meaning none.
    if (persona().responde(p, id)) {
        if (id < 0)
            id = 0;
    } else {
        // Coordinates are client coordinates of `coordenadas`, or of the owner when null,
        // converted to the screen for exec.
        cliente_a_pantalla(coordenadas ? coordenadas : dueno, x, y);
        // The counter keeps orden_barra from also sending the command when the action fires inside
        // exec.
        ++pop_ups_abiertos;
        QAction* a = m_menu->exec(QPoint(x, y));
        --pop_ups_abiertos;
        // Submenu actions carry no id data and give 0.
        id = a && a->data().isValid() ? a->data().toInt() : 0;
    }
    // The command goes only to an owner that still exists, with the id's low 16 bits as wParam;
    // the id is returned either way.
    if (id && dueno && es_ventana(dueno))
        envia_mensaje(dueno, WM_COMMAND, static_cast<std::uint16_t>(id), 0);
    return id;
}

void Cmenu::orden_barra(std::int32_t id)
{
    // Triggers during a pop-up's exec and id 0 are ignored.
    if (pop_ups_abiertos || id == 0)
        return;
    // Commands from nested submenus go up to the top menu, and are sent only when it is a bar tied
    // to a live window.
    const Cmenu* raiz = this;
    while (raiz->m_padre)
        raiz = raiz->m_padre;
    if (raiz->m_barra && raiz->m_ventana && es_ventana(raiz->m_ventana))
        envia_mensaje(raiz->m_ventana, WM_COMMAND, static_cast<std::uint16_t>(id), 0);
}

std::int32_t Cmenu::muestra_raton(Hventana dueno, const Cmensaje& m)
{
    // The mouse message's lparam holds client coordinates of its own window.
    return muestra(dueno, m.hwnd, x_de(m.lparam), y_de(m.lparam));
}

int Cmenu::busca_mnemonico(char c) const
{
    // Only the letter after the first '&' of each text counts; compara_texto decides the match,
    // and the first matching item wins.
    const char tecla[2] = {c, 0};
    for (int i = 0; i < numero(); ++i) {
        const char* t = elemento(i)->texto;
        if (!t)
            continue;
        const char* y = std::strchr(t, '&');
        if (y && y[1]) {
            const char letra[2] = {y[1], 0};
            if (compara_texto(letra, tecla, 3) == 0)
                return i;
        }
    }
    return -1;
}

int Cmenu::mensaje(Cmensaje& m)
{
    // Submenu entries are matched by their Qt pop-up, plain items by id.
    auto halla = [this](std::int32_t id, QMenu* sub) -> Celemento_menu* {
        for (int i = 0; i < numero(); ++i) {
            Celemento_menu* e = elemento(i);
            if (e->submenu ? (sub && e->submenu->m_menu == sub) : (!sub && e->id == id))
                return e;
        }
        return nullptr;
    };
    // Returns 0 when the record was handled and 1 when not.
    switch (m.mensaje) {
    case WM_MEASUREITEM: {
        auto* r = reinterpret_cast<Cmide_elemento*>(m.lparam);
        Celemento_menu* e = r ? halla(r->id, r->submenu) : nullptr;
        if (!e)
            return 1;
        const QSize s = mide(*e, m_barra != nullptr);
        // Separators keep the width the caller proposed; only the height is set.
        if (e->texto || e->oculto)
            r->ancho = s.width();
        r->alto = s.height();
        m.resultado = 1;
        return 0;
    }
    case WM_DRAWITEM: {
        auto* r = reinterpret_cast<Cdibuja_elemento*>(m.lparam);
        Celemento_menu* e = r ? halla(r->id, r->submenu) : nullptr;
        // Only drawing actions 1 and 2 are handled; hidden items are left undrawn.
        if (!e || !r->pintor || (r->accion != 1 && r->accion != 2) || e->oculto)
            return 1;
        dibuja(*r->pintor, *e, r->rect, r->estado, m_barra != nullptr);
        m.resultado = 1;
        return 0;
    }
    case WM_MENUCHAR: {
        auto* otro = reinterpret_cast<QMenu*>(m.lparam);
        // A key meant for another Qt menu is passed down the submenus until one handles it.
        if (otro && otro != m_menu) {
            for (int i = 0; i < numero(); ++i)
                if (Cmenu* s = elemento(i)->submenu)
                    if (s->mensaje(m) == 0)
                        return 0;
            return 1;
        }
        const int i = busca_mnemonico(static_cast<char>(palabra_baja(m.wparam)));
        if (i < 0)
            return 1;
        // Example: index 3 gives 0x20003, which keyPressEvent splits back into MNC_EXECUTE and 3.
        m.resultado = static_cast<std::intptr_t>((MNC_EXECUTE << 16) | static_cast<unsigned>(i));
        return 0;
    }
    default:
        return 1;
    }
}

QSize Cmenu::mide(const Celemento_menu& e, bool barra) const
{
    // Hidden items take no room; separators are 10 high and 0 wide.
    if (e.oculto)
        return QSize(0, 0);
    if (!e.texto)
        return QSize(0, 10);
    const bool t = tema_activo();
    // The tab becomes a space and the first '&' is removed before measuring, so both columns are
    // measured as one text.
    std::string s = e.texto;
    if (auto p = s.find('\t'); p != std::string::npos)
        s[p] = ' ';
    if (auto p = s.find('&'); p != std::string::npos)
        s.erase(p, 1);
    const QFontMetrics fm(fuente_elemento(e));
    int ancho = 0, lineas = 0;
    for (const QString& l : qtexto_menu(s).split('\n')) {
        ancho = std::max(ancho, fm.horizontalAdvance(l));
        ++lineas;
    }
    const int alto = lineas * fm.height();
    // Pop-ups add the room for the icon column. Example, no theme: text 60 wide on one 15-high
    // line gives 86 by 18, the minimum height.
    ancho += barra ? (t ? 2 : 0) : (t ? 36 : 26);
    return QSize(ancho, std::max(alto, t ? 21 : 18));
}

void Cmenu::dibuja(QPainter& p, const Celemento_menu& e, const QRect& r, unsigned estado,
                   bool barra) const
{
    if (e.oculto)
        return;
    const bool apagado = estado & (ODS_GRAYED | ODS_DISABLED);
    const bool elegido = estado & ODS_SELECTED;
    const bool caliente = estado & ODS_HOTLIGHT;
    const bool t = tema_activo();
    // Without a theme, menutex switches to the layout with an icon gutter.
    const bool con_iconos = estado_marco().menutex != 0;
    const int l = r.left(), sup = r.top(), der = r.right() + 1, inf = r.bottom() + 1;
    p.save();
    p.setPen(Qt::NoPen);
    // Themed bar items not hovered fill flat; a hovered bar item or a selected row gets the
    // gradient and frame; other rows get the two-coloured gutter.
    if (t) {
        if (barra && !caliente) {
            p.fillRect(r, qcolor_menu(color_tema_menu(elegido ? "menu.colfon1" : "general.fondo")));
        } else if (barra || elegido) {
            QRect c(l + 1, sup + (barra ? 3 : 1), r.width() - 2, r.height() - (barra ? 4 : 2));
            const COLORREF a1 = color_tema_menu("menu.selfondo1gra1"), a2 = color_tema_menu("menu.selfondo1gra2");
            // Equal first colours fill flat; otherwise the top and bottom halves each get their
            // own vertical gradient.
            if (a1 != a2) {
                const int medio = c.top() + c.height() / 2;
                QLinearGradient g1(0, c.top(), 0, medio);
                g1.setColorAt(0, qcolor_menu(a1));
                g1.setColorAt(1, qcolor_menu(a2));
                p.fillRect(QRect(c.left(), c.top(), c.width(), medio - c.top()), g1);
                QLinearGradient g2(0, medio, 0, c.bottom() + 1);
                g2.setColorAt(0, qcolor_menu(color_tema_menu("menu.selfondo2gra1")));
                g2.setColorAt(1, qcolor_menu(color_tema_menu("menu.selfondo2gra2")));
                p.fillRect(QRect(c.left(), medio, c.width(), c.bottom() + 1 - medio), g2);
            } else {
                p.fillRect(c, qcolor_menu(a1));
            }
            // The frame, its corners left open.
            c.adjust(-1, -1, 0, 0);
            p.setPen(qcolor_menu(color_tema_menu("menu.collin1")));
            p.drawLine(c.left() + 1, c.top(), c.right() - 1, c.top());
            p.drawLine(c.left() + 1, c.bottom(), c.right() - 1, c.bottom());
            p.drawLine(c.left(), c.top() + 1, c.left(), c.bottom() - 1);
            p.drawLine(c.right(), c.top() + 1, c.right(), c.bottom() - 1);
            p.setPen(Qt::NoPen);
        } else {
            // The 26-pixel gutter, then two divider lines at 26 and 27.
            p.fillRect(QRect(l, sup, 26, r.height()), qcolor_menu(color_tema_menu("menu.colfon1")));
            p.fillRect(QRect(l + 27, sup, der - l - 27, r.height()), qcolor_menu(color_tema_menu("menu.colfon2")));
            p.setPen(qcolor_menu(color_tema_menu("menu.collin1")));
            p.drawLine(l + 26, sup, l + 26, inf - 1);
            p.setPen(qcolor_menu(color_tema_menu("menu.collin2")));
            p.drawLine(l + 27, sup, l + 27, inf - 1);
            p.setPen(Qt::NoPen);
        }
        // Themed separators are two lines starting past the gutter, then drawing stops.
        if (!e.texto) {
            p.setPen(qcolor_menu(color_tema_menu("menu.collin1")));
            p.drawLine(l + 32, sup + 4, der - 1, sup + 4);
            p.setPen(qcolor_menu(color_tema_menu("menu.collin2")));
            p.drawLine(l + 32, sup + 5, der - 1, sup + 5);
            p.restore();
            return;
        }
    } else {
        if (con_iconos) {
            if (!barra && elegido) {
                p.fillRect(r, qcolor_menu(GetSysColor(COLOR_HIGHLIGHT)));
            } else if (!barra) {
                p.fillRect(QRect(l, sup, 20, r.height()), qcolor_menu(GetSysColor(COLOR_3DLIGHT)));
                p.fillRect(QRect(l + 20, sup, der - l - 20, r.height()),
                           qcolor_menu(color_fondo_control(0, -1)));
            } else {
                p.fillRect(r, qcolor_menu(color_fondo_control(0, -1)));
            }
            if (!e.texto) {
                p.setPen(qcolor_menu(GetSysColor(COLOR_BTNSHADOW)));
                p.drawLine(l + 22, sup + 4, der - 1, sup + 4);
                p.restore();
                return;
            }
        } else {
            p.fillRect(r, qcolor_menu(GetSysColor(!barra && elegido ? COLOR_HIGHLIGHT : COLOR_MENU)));
            if (!e.texto) {
                p.setPen(qcolor_menu(GetSysColor(COLOR_BTNSHADOW)));
                p.drawLine(l + 1, sup + 4, der - 2, sup + 4);
                p.restore();
                return;
            }
        }
    }
    p.setFont(fuente_elemento(e));
    // Text, etched when disabled.
    auto escribe = [&](const QRect& caja, const QString& s, int alineacion, QColor color) {
        const int f = alineacion | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        if (apagado) {
            p.setPen(qcolor_menu(GetSysColor(COLOR_BTNHIGHLIGHT)));
            p.drawText(caja.translated(1, 1), f, s);
            p.setPen(qcolor_menu(GetSysColor(COLOR_BTNSHADOW)));
        } else {
            p.setPen(color);
        }
        p.drawText(caja, f, s);
    };
    const std::string texto = e.texto;
    // Bar items draw their text centred, with a shadow frame while pressed.
    if (barra) {
        if (elegido) {
            p.setPen(qcolor_menu(GetSysColor(COLOR_BTNSHADOW)));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        const QColor c =
            t ? qcolor_menu(color_tema_menu(elegido ? "menu.collet" : "venT.n_let")) : qcolor_menu(GetSysColor(COLOR_MENUTEXT));
        escribe(r, qtexto_menu(texto), Qt::AlignHCenter, c);
        p.restore();
        return;
    }
    // A checked item shows the check icon instead of its own icon.
    const char* ref = (estado & ODS_CHECKED) ? ICONO_MARCA : e.icono;
    if (ref && *ref) {
        const int x = l + (t ? 5 : 1);
        const int y = sup + r.height() / 2 - (t ? 7 : 8);
        dibuja_icono_ref(p, ref, QRect(x, y, 16, 16), apagado ? 2 : 0);
    }
    const QColor c = t ? qcolor_menu(color_tema_menu("menu.collet"))
                       : qcolor_menu(GetSysColor(elegido ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    const auto tab = texto.find('\t');
    // The label starts past the gutter; the text after the tab is right-aligned 16 pixels short of
    // the right edge.
    const int x0 = l + (t ? 33 : 23);
    escribe(QRect(x0, sup, der - x0, r.height()), qtexto_menu(texto.substr(0, tab)), Qt::AlignLeft, c);
    if (tab != std::string::npos)
        escribe(QRect(l, sup, der - 16 - l, r.height()), qtexto_menu(texto.substr(tab + 1)), Qt::AlignRight,
                c);
    p.restore();
}
