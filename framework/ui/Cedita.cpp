/*
 * Implements a text-entry control over an Edit window, single-line ('S') or multiline ('M'), set
 * up from an option string, whose window procedure is replaced by subclase so that procesa_ventana
 * sees the window's messages before the original procedure. An edit becomes a value only through
 * confirma: when the modify flag is set or the confirm is forced, the text goes to the parent as
 * WM_ORDEN and then becomes m_anterior, the text Escape restores. Focus loss, owner keys,
 * read-only or enable changes and live key releases all pass through confirma, and a result of 0
 * stops the message that caused it. Single-line controls keep a history of earlier texts per
 * control name in one shared map, offered in the context menu whose commands orden carries out.
 */
#include "framework/ui/Cedita.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/utf8.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/html_edicion.h"
#include "framework/ui/intern/nuevo_control.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/marco.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/utiles.h"
#include "framework/ui/venB.h"

// When false, muestra_boton never creates the selection button, whatever an edit's 'A' option
// says.
bool botones_seleccion = false;
// Called by the "Calculadora" command with the edit's window; a non-null result replaces the text.
// While null, that menu item is disabled.
const char* (*gancho_calculadora)(Hventana dueno) = nullptr;
// Called only for edits with the 'V' option: with perdido 0 when the edit gains focus and 1 when
// it loses it.
void (*gancho_foco_celda)(Ccontrol* rejilla, std::int32_t id, int perdido) = nullptr;

namespace
{

constexpr const char* SEPARADOR_HISTORIAL = "|¨|";
// A history keeps the newest text plus at most 19 earlier ones.
constexpr int MAX_HISTORIAL = 20;

// Shared by every Cedita: the key is the control's name, the value the history texts joined by
// SEPARADOR_HISTORIAL, newest first. Edits with the same name share one history.
std::map<std::string, std::string>& historiales()
{
    static std::map<std::string, std::string> m;
    return m;
}

// Splits a joined history back into its texts. An empty string gives no entries, and a trailing
// separator gives an empty last entry. Example: "uno", the separator, then "dos" gives {"uno",
// "dos"}.
std::vector<std::string> parte_historial(const std::string& t)
{
    std::vector<std::string> r;
    const std::string sep = SEPARADOR_HISTORIAL;
    std::size_t i = 0;
    while (i <= t.size() && !t.empty()) {
        const std::size_t j = t.find(sep, i);
        // When no separator follows, npos as the count takes the rest of the string.
        r.push_back(t.substr(i, j == std::string::npos ? j : j - i));
        if (j == std::string::npos)
            break;
        i = j + sep.size();
    }
    return r;
}

// The last edit window that lost focus with its edit accepted; when another edit gains focus, this
// one's parent is repainted.
Hventana foco_previo = nullptr;

// Installed as gancho_confirma_edicion by registra_Cedita: confirms a pending edit in the focused
// control when that control is a Cedita, and gives 0 otherwise.
int confirma_foco()
{
    Ccontrol* c = control_de(foco_actual());
    if (auto* e = dynamic_cast<Cedita*>(c))
        return static_cast<int>(e->confirma(false));
    return 0;
}

} // namespace

Cedita::Cedita() : Ccontrol('E', 'S') {}

Cedita::~Cedita()
{
    // The member is cleared before the delete, so it never points at a button being destroyed.
    if (m_boton_sel) {
        Ccontrol* b = m_boton_sel;
        m_boton_sel = nullptr;
        delete b;
    }
    // Clears the association made in crea with pon_datos_ventana.
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

// Returns 0 on success and 1 when the window cannot be made. A leading 'S' or 'M' in letras sets
// the type and is consumed; the remaining letters are read as options by lee_opcion.
int Cedita::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    m_padre = padre;
    m_id = id;
    const char* l = letras ? letras : "";
    if (*l == 'S' || *l == 'M')
        m_tipo = *l++;
    m_borde = static_cast<char>(lee_opcion(l, 'b', 3, 3) > 0 ? 1 : 0);
    m_fuente = lee_opcion(l, 'l', 1, 2, 0, 5);
    m_letra_fuente = m_fuente;
    m_justifica = lee_opcion(l, 'j', 0, 1, 0, 2);
    m_horizontal = lee_opcion(l, 'h', 0, 1, 0, 1);
    m_tabulador = lee_opcion(l, 't', 0, 1, 0, 1);
    m_clave = lee_opcion(l, 'k', 0, 1, 0, 1);
    m_vivo = lee_opcion(l, 'v', 0, 1, 0, 1);
    m_editable = lee_opcion(l, 'a', 2, 1, 0, 2);
    m_maximo = lee_opcion(l, 'c', 0, 0, 0, 8000);
    m_ampliada_x = lee_opcion(l, 'x', 0, 1, 0, 1);
    m_selecciona = lee_opcion(l, 's', 1, 1, 0, 1);
    m_filtro = lee_opcion(l, 'm', 0, 0, 0, 3);
    m_avanza = lee_opcion(l, 'p', 0, 0, 0, 1);
    m_boton = lee_opcion(l, 'A', 0, 0, 0, 2);
    m_rejilla = lee_opcion(l, 'V', 0, 0, 0, 1);
    m_html = lee_opcion(l, 'H', 0, 1, 0, 1);
    m_graba = static_cast<char>(lee_opcion(l, 'g', 0, 1, 0, 1));
    // Only m_editable 2 lets habilita switch read-only later; 0 starts read-only.
    m_solo_lectura = m_editable == 0;
    std::uint32_t estilo = WS_CHILD | WS_VISIBLE;
    if (m_tipo == 'M') {
        estilo |= ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL;
        if (m_horizontal)
            estilo |= WS_HSCROLL | ES_AUTOHSCROLL;
    } else {
        estilo |= ES_AUTOHSCROLL;
        if (m_clave)
            estilo |= ES_PASSWORD;
    }
    if (m_justifica == 1)
        estilo |= ES_CENTER;
    else if (m_justifica == 2)
        estilo |= ES_RIGHT;
    if (m_solo_lectura)
        estilo |= ES_READONLY;
    std::string texto;
    if (titulo) {
        texto = titulo;
        // The window's initial text is the title without its delimiters, and it also becomes
        // m_anterior.
        texto = quita_delimitadores(texto.data());
    }
    m_hwnd = crea_ventana_ex(0, "Edit", texto.c_str(), estilo, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    if (QWidget* w = widget_ventana(m_hwnd))
        w->setFont(letra_marco(m_fuente).fuente);
    if (m_maximo)
        envia_mensaje(m_hwnd, EM_LIMITTEXT, static_cast<std::uintptr_t>(m_maximo), 0);
    // Keeps the original procedure in m_sistema; procesa_ventana passes messages on to it.
    m_sistema = pon_procedimiento(m_hwnd, subclase);
    // The starting text is the baseline that Escape restores and that confirma records in the
    // history.
    m_anterior.asigna(texto.c_str());
    return 0;
}

void* Cedita::interfaz(const char* clave)
{
    return clave && std::strcmp(clave, "E") == 0 ? this : nullptr;
}

// With copia the value is copied and a copy error is returned unchanged. Otherwise it is moved
// from, leaving the caller's Cdato moved-from. The window then shows the formatted text.
int Cedita::pon_valor(Cdato& valor, bool copia)
{
    if (copia) {
        if (const int r = m_valor.copia(valor); r != 0)
            return r;
    } else {
        m_valor = std::move(valor);
    }
    if (m_hwnd)
        pon_texto_ventana(m_hwnd, m_valor.texto_formato(m_vivo != 0, false, true));
    return 0;
}

// Only edits created with option 'a' equal to 2 respond. Enabling or disabling switches read-only
// rather than disabling the window, and enables or disables the selection button with it.
void Cedita::habilita(int si)
{
    if (m_editable != 2 || !m_hwnd)
        return;
    m_solo_lectura = !si;
    envia_mensaje(m_hwnd, EM_SETREADONLY, si ? 0 : 1, 0);
    if (m_boton_sel)
        m_boton_sel->habilita(si);
}

// A default size is negative for a multiline edit's width and height, and for a single-line edit's
// width only. A size already set with magnitude above 1 grows away from zero, keeping its sign.
// Example: with a 17-pixel vertical bar, a width of 100 becomes 121 and -100 becomes -121. Values
// -1, 0 and 1 are kept as they are.
void Cedita::mide()
{
    const Cletra_marco& l = letra_marco(m_fuente);
    const int barra_v = ancho_barra_vertical();
    const int barra_h = m_horizontal ? alto_barra_horizontal() : 0;
    std::int32_t w = -((m_tipo == 'M' ? barra_v : 0) + 2 * l.ancho_medio + 4);
    std::int32_t h = m_tipo == 'M' ? -(2 * l.interlinea + barra_h + 1) : l.interlinea + barra_h + 1;
    // Qt's fields need their frame on top of the text.
    if (m_tipo == 'S')
        h += 6;
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = w;
    else if (m_ancho_contenido < -1 || m_ancho_contenido > 1)
        m_ancho_contenido += m_ancho_contenido < 0 ? -(barra_v + 4) : barra_v + 4;
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = h;
    else if (m_alto_contenido < -1 || m_alto_contenido > 1)
        m_alto_contenido += m_alto_contenido < 0 ? -(barra_h + 1) : barra_h + 1;
    m_foco = 2; // a Tab stop of its own, not one of a group
}

// Moves texto to the front of this control's history, dropping any equal older entry and trimming
// to MAX_HISTORIAL. Example: history "b", "a", "c" plus "a" gives "a", "b", "c". Only single-line
// edits with a name and a non-empty text record anything.
void Cedita::agrega_historial(const char* texto)
{
    if (m_tipo != 'S' || !texto || !*texto)
        return;
    const char* n = nombre();
    if (!n)
        return;
    const std::string clave = n;
    std::vector<std::string> v = parte_historial(historiales()[clave]);
    v.erase(std::remove(v.begin(), v.end(), std::string(texto)), v.end());
    std::string r = texto;
    for (std::size_t i = 0; i < v.size() && i < MAX_HISTORIAL - 1; ++i) {
        r += SEPARADOR_HISTORIAL;
        r += v[i];
    }
    historiales()[clave] = r;
}

// The pointer refers to the map's stored string and stays valid only until that name's history
// changes, so callers split it at once.
const char* Cedita::historial(const char* nombre)
{
    if (!nombre)
        return "";
    auto it = historiales().find(nombre);
    return it == historiales().end() ? "" : it->second.c_str();
}

// Returns 1 without a window, or when nothing changed and the call is not forced. Otherwise the
// parent's answer to WM_ORDEN is returned, or 1 without a parent.
std::intptr_t Cedita::confirma(bool forzado)
{
    if (!m_hwnd)
        return 1;
    const bool modificado = envia_mensaje(m_hwnd, EM_GETMODIFY, 0, 0) != 0;
    if (!modificado && !forzado)
        return 1;
    // The flag is cleared before the parent is told, so a nested confirma(false) during the
    // parent's handling finds nothing to send.
    envia_mensaje(m_hwnd, EM_SETMODIFY, 0, 0);
    // The history receives the text being replaced, not the new one.
    agrega_historial(m_anterior.texto());
    const std::string texto = texto_ventana(m_hwnd);
    std::intptr_t r = 1;
    const Hventana h = m_hwnd;
    if (m_padre) {
        // The word parameter carries the control id and the long parameter points at the text,
        // which lives only until confirma returns.
        Cmensaje m(h, WM_ORDEN, static_cast<std::uintptr_t>(m_id),
                   reinterpret_cast<std::intptr_t>(texto.c_str()), m_id);
        r = m_padre->mensaje(m);
    }
    // The parent's handler may have destroyed this control; past this check no member is touched.
    if (!es_ventana(h) || control_de(h) != this)
        return r;
    // With a character limit and option 'p', filling the limit moves focus to the next control.
    // The text is compared by its byte count.
    if (m_maximo && m_avanza && static_cast<int>(texto.size()) == m_maximo && m_padre)
        m_padre->foco_siguiente(m_id);
    // The new text becomes the baseline even when the parent answered 0.
    m_anterior.asigna(texto.c_str());
    return r;
}

// Edits the text in a larger dialog, read-only when the edit is. Only an accepted dialog on a
// live, editable window writes back, marking the text modified so the next confirma sends it.
void Cedita::ampliada()
{
    Clis texto(1);
    texto_ventana_lis(m_hwnd, texto);
    const char* opciones = m_solo_lectura ? "a0" : "";
    if (dialogo_texto(raiz_ventana(m_hwnd), LEN("Edición ampliada"), nullptr, texto, nullptr,
                      opciones) == 0 &&
        es_ventana(m_hwnd) && !m_solo_lectura) {
        pon_texto_ventana(m_hwnd, texto.texto());
        pon_foco(m_hwnd);
        envia_mensaje(m_hwnd, EM_SETMODIFY, 1, 0);
    }
}

// Shown on focus gain and removed on focus loss. The edit gives up 16 pixels of width and a
// 14-pixel button fills the right end of its rectangle. Example: x 10 and width 100 give an edit
// 84 wide and a button from 96 to 110. Removal restores the full width.
void Cedita::muestra_boton(bool si)
{
    if (!si) {
        if (m_boton_sel) {
            Ccontrol* b = m_boton_sel;
            m_boton_sel = nullptr;
            delete b;
            mueve_ventana(m_hwnd, m_x, m_y, m_ancho, m_alto, true);
        }
        return;
    }
    // A button is made only once, only when enabled globally, only for a nonzero 'A' option and
    // only with a parent.
    if (m_boton_sel || !botones_seleccion || !m_boton || !m_padre)
        return;
    const char* letras = formatea("f0b3A%d", m_id);
    const char* titulo = formatea(":'%s':'%s'", "¡¡05031616BAR1", LEN("pulse para seleccionar"));
    Ccontrol* b = crea_control(m_padre, m_padre->nuevo_id(), letras, titulo);
    if (!b)
        return;
    m_boton_sel = b;
    mueve_ventana(m_hwnd, m_x, m_y, std::max(0, m_ancho - 16), m_alto, true);
    mueve_ventana(b->m_hwnd, m_x + m_ancho - 14, m_y, 14, m_alto, true);
    if (m_solo_lectura)
        b->habilita(0);
}

void Cedita::menu_contextual()
{
    // The menu is shown only when answers come from a person.
    if (modo_respuestas() != Cmodo_respuestas::persona)
        return;
    QMenu menu;
    const bool editable = !m_solo_lectura;
    const std::string texto = texto_ventana(m_hwnd);
    std::uint32_t a = 0, b = 0;
    envia_mensaje(m_hwnd, EM_GETSEL, reinterpret_cast<std::uintptr_t>(&a),
                  reinterpret_cast<std::intptr_t>(&b));
    // EM_GETSEL fills a with the selection start and b with its end; an empty selection has b
    // equal to a.
    const bool seleccion = b > a;
    auto agrega = [&](int id, const char* t, bool activo, const char* icono) {
        QAction* x = menu.addAction(QString::fromStdString(a_utf8(traduce(t))));
        if (icono)
            x->setIcon(icono_qt(icono));
        // The action's data is the command id that orden receives after the menu closes.
        x->setData(id);
        x->setEnabled(activo);
    };
    agrega(199, "Deshacer", envia_mensaje(m_hwnd, EM_CANUNDO, 0, 0) != 0, "¡¡15001616BAR2");
    agrega(768, "Cortar", editable && seleccion, "¡¡18001616BAR2");
    agrega(769, "Copiar", seleccion, "¡¡19001616BAR2");
    agrega(770, "Pegar", editable && !QApplication::clipboard()->text().isEmpty(),
           "¡¡20001616BAR2");
    agrega(771, "Eliminar", editable && seleccion, "¡¡03031616BAR1");
    // Enabled unless the text is empty or already wholly selected.
    agrega(177, "Seleccionar todo", !texto.empty() && !(a == 0 && b == texto.size()), nullptr);
    agrega(3825, "Calculadora ", editable && gancho_calculadora, "¡¡07031616ARCHIVOS");
    agrega(3840, "Expandir texto", !texto.empty() || editable, "¡¡02001616ACAD");
    if (m_html) {
        menu.addSeparator();
        auto submenu = [&](const char* t) {
            QMenu* sub = menu.addMenu(QString::fromStdString(a_utf8(traduce(t))));
            sub->setIcon(icono_qt("\xA1\xA1"
                                  "05031616BAR3"));
            return sub;
        };
        auto agrega_en = [&](QMenu* sub, int id, const char* t, const char* icono) {
            QAction* x = sub->addAction(QString::fromStdString(a_utf8(traduce(t))));
            x->setIcon(icono_qt(icono));
            x->setData(id);
            x->setEnabled(editable);
        };
        QMenu* formato = submenu("HTML: Modificar formato de selección");
        agrega_en(formato, 3585, "Establecer negrita",
                  "\xA1"
                  "00BARRTF");
        agrega_en(formato, 3586, "Establecer cursiva",
                  "\xA1"
                  "10BARRTF");
        agrega_en(formato, 3587, "Establecer subrayado",
                  "\xA1"
                  "20BARRTF");
        QMenu* objeto = submenu("HTML: Insertar objeto");
        agrega_en(objeto, 3600, "Link", "\xA1H4ICONOS16");
        agrega_en(objeto, 3601, "Imagen",
                  "\xA1"
                  "D4ICONOS16");
        agrega_en(objeto, 3602, "Dirección de correo", "\xA1G4ICONOS16");
        // Unlike the other HTML entries, the preview stays enabled on a read-only edit.
        agrega(3616, "Vista previa", true,
               "\xA1\xA1"
               "05031616BAR3");
    }
    if (m_tipo == 'S') {
        menu.addSeparator();
        QMenu* sub = menu.addMenu(QString::fromStdString(a_utf8(LEN("Historial de valores"))));
        const char* n = nombre();
        const std::vector<std::string> h = parte_historial(historial(n));
        if (!h.empty())
            sub->setIcon(icono_qt("¡¡01021616BAR1"));
        // An empty history still gets a submenu, holding one disabled note.
        if (h.empty()) {
            QAction* x =
                sub->addAction(QString::fromStdString(a_utf8(LEN("No se han hecho cambios"))));
            x->setEnabled(false);
        }
        for (std::size_t i = 0; i < h.size(); ++i) {
            QAction* x = sub->addAction(QString::fromStdString(a_utf8(h[i])));
            x->setIcon(icono_qt("¡74ACAD"));
            // History entries get command ids from 3841 upward in list order; orden maps them back
            // to their index.
            x->setData(static_cast<int>(3841 + i));
        }
    }
    QAction* elegida = menu.exec(QCursor::pos());
    if (elegida && elegida->data().isValid())
        orden(elegida->data().toInt());
}

void Cedita::orden(int id)
{
    // HTML commands go first to orden_html; only ids it doesn't handle reach the switch.
    if (m_html && orden_html(*this, id))
        return;
    switch (id) {
    case 177:
        envia_mensaje(m_hwnd, EM_SETSEL, 0, -1);
        return;
    case 199:
        envia_mensaje(m_hwnd, WM_UNDO, 0, 0);
        return;
    case 768:
        envia_mensaje(m_hwnd, WM_CUT, 0, 0);
        return;
    case 769:
        envia_mensaje(m_hwnd, WM_COPY, 0, 0);
        return;
    case 770:
        envia_mensaje(m_hwnd, WM_PASTE, 0, 0);
        return;
    case 771:
        envia_mensaje(m_hwnd, WM_CLEAR, 0, 0);
        return;
    case 3825:
        if (gancho_calculadora) {
            // The hook may outlive the window, so the text is written only if the window still
            // exists; it is marked modified so the next confirma sends it.
            if (const char* v = gancho_calculadora(m_hwnd); v && es_ventana(m_hwnd)) {
                pon_texto_ventana(m_hwnd, v);
                pon_foco(m_hwnd);
                envia_mensaje(m_hwnd, EM_SETMODIFY, 1, 0);
            }
        }
        return;
    case 3840:
        ampliada();
        return;
    default:
        break;
    }
    // A history entry: ids outside the current history are ignored. The current baseline is
    // recorded first, then the chosen text is set and confirmed at once.
    if (id >= 3841) {
        const std::vector<std::string> h = parte_historial(historial(nombre()));
        const std::size_t i = static_cast<std::size_t>(id - 3841);
        if (i >= h.size())
            return;
        agrega_historial(m_anterior.texto());
        pon_texto_ventana(m_hwnd, h[i].c_str());
        envia_mensaje(m_hwnd, EM_SETMODIFY, 1, 0);
        confirma(false);
    }
}

// Messages for a window that isn't this Cedita's own edit window go to the default procedure.
std::intptr_t Cedita::subclase(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* e = dynamic_cast<Cedita*>(control_de(h));
    if (!e || e->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    return e->procesa_ventana(h, m, w, l);
}

std::intptr_t Cedita::procesa_ventana(Hventana h, std::uint32_t m, std::uintptr_t w,
                                      std::intptr_t l)
{
    // Passes the message to the original procedure with a possibly changed word parameter, which
    // WM_CHAR uses to substitute characters.
    auto sistema = [&](std::uintptr_t wp) {
        return m_sistema ? m_sistema(h, m, wp, l) : procedimiento_defecto(h, m, wp, l);
    };
    // Forwards the message unchanged to the parent; gives 1 without a parent, which callers treat
    // as consent.
    auto al_dueno = [&]() -> std::intptr_t {
        if (!m_padre)
            return 1;
        Cmensaje r(h, m, w, l, m_id);
        return m_padre->mensaje(r);
    };
    switch (m) {
    case WM_KILLFOCUS: {
        // The button goes and the pending edit is confirmed before anything else. A refusal
        // returns 0 and withholds default handling, and a destroyed control returns at once.
        muestra_boton(false);
        const std::intptr_t r = confirma(false);
        if (!es_ventana(h) || control_de(h) != this)
            return 0;
        if (m_rejilla && gancho_foco_celda)
            gancho_foco_celda(m_padre, m_id, 1);
        if (r == 0)
            return 0;
        foco_previo = h;
        al_dueno();
        if (m_padre)
            m_padre->repinta(1);
        return sistema(w);
    }
    case EM_SETREADONLY:
    case WM_ENABLE:
        // A pending edit is confirmed under the old state before the change, and m_solo_lectura
        // follows the read-only flag.
        confirma(false);
        if (!es_ventana(h) || control_de(h) != this)
            return 0;
        if (m == EM_SETREADONLY)
            m_solo_lectura = w != 0;
        return sistema(w);
    case WM_SETFOCUS: {
        // Repaints the parent of the edit that last lost focus as well as its own, then shows the
        // button.
        if (Ccontrol* previo = control_de(foco_previo); previo && previo->m_padre)
            previo->m_padre->repinta(1);
        if (m_padre)
            m_padre->repinta(1);
        muestra_boton(true);
        if (m_rejilla && gancho_foco_celda)
            gancho_foco_celda(m_padre, m_id, 0);
        const std::intptr_t r = sistema(w);
        // The whole text is selected after the default handling, only with the frame's edisel
        // setting and option 's', on an editable, enabled single-line edit.
        if (estado_marco().edisel && m_selecciona && m_tipo == 'S' && !m_solo_lectura &&
            ventana_habilitada(h))
            envia_mensaje(h, EM_SETSEL, 0, -1);
        al_dueno();
        return r;
    }
    case WM_SETTEXT: {
        const std::intptr_t r = sistema(w);
        if (estado_marco().edisel && m_selecciona)
            envia_mensaje(h, EM_SETSEL, 0, -1);
        // Text set by a program becomes the baseline, so Escape returns to it and the history
        // records it.
        m_anterior.asigna(reinterpret_cast<const char*>(l));
        return r;
    }
    case WM_KEYUP:
        // With option 'v', each key release forces a confirm; a refusal swallows the message.
        if (m_vivo && confirma(true) == 0)
            return 0;
        return sistema(w);
    case WM_KEYDOWN: {
        const int vk = static_cast<int>(w);
        if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU)
            return sistema(w);
        const bool control = tecla_pulsada(VK_CONTROL);
        if (vk == VK_F9 && control) {
            ampliada();
            return 0;
        }
        // Escape with unconfirmed changes restores the baseline, clears the modify flag and
        // cancels the pending escape. Escape without changes goes to the owner.
        if (vk == VK_ESCAPE && envia_mensaje(h, EM_GETMODIFY, 0, 0)) {
            pon_texto_ventana_sis(h, m_anterior.texto());
            envia_mensaje(h, EM_SETMODIFY, 0, 0);
            anula_escape_pendiente();
            return 1;
        }
        // The keypad decimal key makes the next '.' or ',' character become separador_decimal.
        if (vk == VK_DECIMAL) {
            m_traga_punto = true;
            return sistema(w);
        }
        const bool sencillo = m_tipo == 'S';
        // Owner keys: F1 to F12 and Escape. A single-line edit adds Up, Down, Return, PgUp and
        // PgDn. Tab counts on single-line edits, on multiline edits without 't', or with Ctrl.
        // Ctrl with End, Home, Insert or Delete also counts.
        bool al_owner = (vk >= VK_F1 && vk <= VK_F12) || vk == VK_ESCAPE;
        if (sencillo &&
            (vk == VK_UP || vk == VK_DOWN || vk == VK_RETURN || vk == VK_PRIOR || vk == VK_NEXT))
            al_owner = true;
        if (vk == VK_TAB && (sencillo || !m_tabulador || control))
            al_owner = true;
        if (control && (vk == VK_END || vk == VK_HOME || vk == VK_INSERT || vk == VK_DELETE))
            al_owner = true;
        if (!al_owner)
            return sistema(w);
        // An owner key first confirms the edit; a refusal, a destroyed control or an owner answer
        // of 0 consumes the key.
        if (confirma(false) == 0)
            return 0;
        if (!es_ventana(h) || control_de(h) != this)
            return 0;
        if (al_dueno() == 0)
            return 0;
        return sistema(w);
    }
    case WM_CHAR: {
        unsigned char c = static_cast<unsigned char>(w);
        if (m_traga_punto && (c == '.' || c == ',')) {
            m_traga_punto = false;
            return sistema(static_cast<unsigned char>(separador_decimal));
        }
        // Tab is typed only into a multiline edit with 't' and no Ctrl; otherwise the character is
        // dropped, since the key was handled as navigation.
        if (c == '\t') {
            if (m_tipo == 'M' && m_tabulador && !tecla_pulsada(VK_CONTROL))
                return sistema(w);
            return 0;
        }
        if (m_tipo == 'S' && (c == '\r' || c == '\n'))
            return 0;
        // Filters 1 and 2 map each character through that row of tablas_comparacion. Filter 3
        // drops printable non-digits; control characters below 32 pass, so Backspace still works.
        if (m_filtro == 1)
            c = tablas_comparacion[1][c];
        else if (m_filtro == 2)
            c = tablas_comparacion[2][c];
        else if (m_filtro == 3 && c >= 32 && !(c >= '0' && c <= '9'))
            return 0;
        return sistema(c);
    }
    case WM_LBUTTONDBLCLK:
        pon_foco(h);
        return sistema(w);
    // Runs the selection shortcut with this edit focused. If resultado_seleccion_texto is still
    // negative after pending events, activation and focus go back to the window that had focus
    // before.
    case WM_MBUTTONUP: {
        const Hventana antes = foco_actual();
        pon_foco(h);
        pulsa_atajo();
        resultado_seleccion_texto = -1;
        procesa_eventos(false, 0);
        if (resultado_seleccion_texto < 0 && es_ventana(antes)) {
            activa_ventana(antes);
            pon_foco(antes);
        }
        return 0;
    }
    case WM_RBUTTONUP:
        if (m_ampliada_x) {
            ampliada();
            return 0;
        }
        // A modified single-line text has its baseline recorded first, so the menu's history
        // includes it.
        if (m_tipo == 'S' && envia_mensaje(h, EM_GETMODIFY, 0, 0))
            agrega_historial(m_anterior.texto());
        pon_foco(h);
        menu_contextual();
        return 0;
    case WM_COMMAND:
        // The low word is the command id, handled as a menu choice.
        orden(palabra_baja(w));
        return 0;
    default:
        break;
    }
    return sistema(w);
}

Ccontrol* nuevo_Cedita(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    return nuevo_control<Cedita>(padre, id, letras, titulo);
}

int registra_Cedita()
{
    registra_creador("E", nuevo_Cedita);
    // Makes confirma_foco the hook that confirms the focused edit.
    gancho_confirma_edicion = confirma_foco;
    return 0;
}

// Finds the control with this id that answers interface "E" (Cedita::interfaz answers with itself)
// and forces a confirm; 0 when none exists.
std::intptr_t Ccontrol::edicion_marca(std::int32_t id)
{
    auto* e = static_cast<Cedita*>(interfaz_id(id, "E"));
    return e ? e->confirma(true) : 0;
}
