/*
 * Builds and runs the rich-text frame. `crea` makes the window, then composes a layout text for
 * the buttons and the editor and applies it to a child container. It then looks up the editor
 * under id 2 and requires its "R" interface. The window procedure finds the frame through the
 * window's data and hands messages to `procesa_ventana`, which sizes the container, passes focus
 * on and empties the editor on destruction. `mensaje` turns toolbar clicks into editor commands
 * and re-addresses the editor's events so the owner sees them as the frame's.
 */
#include "framework/ui/venVRTF.h"

#include <QKeyEvent>
#include <QTextEdit>
#include <algorithm>
#include <cstring>
#include <string>

#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/editor.h"
#include "framework/ui/intern/nuevo_control.h"
#include "framework/ui/richedit.h"

namespace
{

std::intptr_t venVRTF_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    // Falls back to the default procedure until the frame is attached to this window and its
    // handle matches, so messages sent while the window is still being made never reach a
    // half-built frame.
    auto* r = dynamic_cast<venVRTF*>(control_de(h));
    if (!r || r->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje c(h, m, w, l, r->m_id);
    return r->procesa_ventana(c);
}

} // namespace

// ---------------------------------------------------------------------------------------
// venVRTF

venVRTF::venVRTF() : Cmarco('V', 'R') {}

venVRTF::~venVRTF()
{
    // Detaching the data makes any later message to the window take the default path in
    // `venVRTF_wndproc` instead of reaching a destroyed object.
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

int venVRTF::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    (void)titulo;
    m_padre = padre;
    m_id = id;
    m_ole = lee_opcion(letras ? letras : "", 'o', 1, 1, 0, 1);
    m_hwnd = crea_ventana_ex(0, "venVRTF", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    // On failure the error is recorded and 1 returned, but the window made above stays.
    Ccontrol* contenido = crea_control(this, 1, "TV", nullptr);
    if (!contenido) {
        error_mensaje("%s\n%s : %d", "!vtp", "venVRTF", 1);
        return 1;
    }
    m_contenido = contenido;
    contenido->m_padre = this;
    struct Cboton {
        int id;
        bool marca;
        const char* icono;
        const char* tip;
    };
    // An entry with id 0 becomes a separator line; `marca` picks the "BC" button kind instead of
    // "B"; a null tip (button 8007) gets the font tooltip built in the loop.
    const Cboton botones[] = {
        {8002, true, "¡¡00001616BARRTF", LEN("Negrita (Ctrl+N)")},
        {8003, true, "¡¡01001616BARRTF", LEN("Cursiva (Ctrl+K)")},
        {8004, true, "¡¡02001616BARRTF", LEN("Subrayada (Ctrl+S)")},
        {8005, true, "¡¡03001616BARRTF", LEN("Subíndice")},
        {8006, true, "¡¡04001616BARRTF", LEN("Superíndice")},
        {8007, false, "¡¡05001616BARRTF", nullptr},
        {0, false, nullptr, nullptr},
        {8010, true, "¡¡00011616BARRTF", LEN("Izquierda")},
        {8011, true, "¡¡01011616BARRTF", LEN("Centrada")},
        {8012, true, "¡¡02011616BARRTF", LEN("Derecha")},
        {8013, true, "¡¡03011616BARRTF", LEN("Viñetas")},
        {8014, false, "¡¡04011616BARRTF", LEN("Indentado 1ª - (Ctrl+Cambio+1)")},
        {8015, false, "¡¡05011616BARRTF", LEN("Indentado 1ª + (Ctrl+1)")},
        {8016, false, "¡¡06011616BARRTF", LEN("Indentado - (Ctrl+Cambio+2)")},
        {8017, false, "¡¡07011616BARRTF", LEN("Indentado + (Ctrl+2)")},
    };
    // The layout text grows one line per row; each button line carries its id, kind, icon and
    // tooltip, the last two in quotes.
    std::string texto = "1  8:T,,,:0:m\n8  8000:CLv,,-2\n8  8001:CLv\n";
    for (const Cboton& b : botones) {
        if (!b.id) {
            texto += "8  SV,,:2:2,16\n";
            continue;
        }
        const std::string tip = b.tip ? b.tip : formatea("%s%s", LEN("Fuente"), "... (Ctrl+F)");
        texto +=
            formatea("8  %d:%sb2f0,:'%s':'%s'\n", b.id, b.marca ? "BC" : "B", b.icono, tip.c_str());
    }
    // The editor is declared with id 2, which is how `busca_id(2)` finds it next.
    texto += "1  2:RMtl5*\n";
    contenido->aplica_config(texto.c_str(), 4);
    m_editor = dynamic_cast<Ceditor*>(contenido->busca_id(2));
    // Without the "R" interface the control is not the rich-text editor, and creation fails.
    if (!m_editor || !m_editor->interfaz("R"))
        return 1;
    m_editor->pon_texto("");
    m_editor->orden(8800);
    return 0;
}

void* venVRTF::interfaz(const char* clave)
{
    // Only keys starting with 'R' are answered, by delegating to the editor, so callers get the
    // editor's own rich-text interface.
    if (clave && clave[0] == 'R' && m_editor)
        return m_editor->interfaz("R");
    return nullptr;
}

Ccontrol* venVRTF::busca_id(std::int32_t id)
{
    // Own id first, then the container, so the buttons and the editor are reachable by their ids
    // through the frame.
    if (id == m_id)
        return this;
    return m_contenido ? m_contenido->busca_id(id) : nullptr;
}

Ccontrol* venVRTF::busca_hwnd(Hventana h)
{
    if (h == m_hwnd)
        return this;
    return m_contenido ? m_contenido->busca_hwnd(h) : nullptr;
}

void venVRTF::habilita(int si)
{
    m_solo_lectura = !si;
    // Read-only hides the container's child 8, the row declared first in the layout text, and
    // disables the editor.
    if (m_contenido)
        m_contenido->oculta_hijo(8, !si);
    if (m_editor)
        m_editor->habilita(si);
}

void venVRTF::mide()
{
    if (!m_contenido)
        return;
    if (m_editor) {
        // The frame's requested size is passed down to the editor so the editor, not the toolbar,
        // takes it; unset sizes leave the editor's own.
        if (m_ancho_pedido != SIN_MEDIDA)
            m_editor->m_ancho_pedido = m_ancho_pedido;
        if (m_alto_pedido != SIN_MEDIDA)
            m_editor->m_alto_pedido = m_alto_pedido;
    }
    m_contenido->mide();
    m_ancho_contenido = m_contenido->ancho_natural();
    m_alto_contenido = m_contenido->alto_natural();
    m_foco = 2;
}

std::intptr_t venVRTF::mensaje(Cmensaje& m)
{
    // Button ids: a key press goes up unchanged, keeping the button's id; a command is run by the
    // editor under the same number; anything else returns 1.
    if (m.id >= 8000 && m.id <= 8999) {
        if (m.mensaje == WM_KEYDOWN)
            return m_padre ? m_padre->mensaje(m) : 1;
        if (m.mensaje == WM_ORDEN && m_editor) {
            m_editor->orden(static_cast<int>(m.id));
            return 0;
        }
        return 1;
    }
    // The copy is re-addressed with the frame's id and handle so the owner sees the editor's keys,
    // double clicks and commands as the frame's; the original message stays as it was.
    if (m.id == 2 &&
        (m.mensaje == WM_KEYDOWN || m.mensaje == WM_LBUTTONDBLCLK || m.mensaje == WM_ORDEN)) {
        Cmensaje copia = m;
        copia.id = m_id;
        copia.hwnd = m_hwnd;
        return m_padre ? m_padre->mensaje(copia) : 1;
    }
    return 1;
}

std::intptr_t venVRTF::procesa_ventana(Cmensaje& m)
{
    switch (m.mensaje) {
    case WM_DESTROY:
        if (m_editor)
            m_editor->pon_texto("");
        break;
    case WM_SIZE: {
        const Crect_sis c = rect_cliente(m_hwnd);
        m_ancho = c.ancho;
        m_alto = c.alto;
        // The container always fills the client area; the layout inside it places the toolbar and
        // the editor.
        if (m_contenido && m_contenido->m_hwnd)
            mueve_ventana(m_contenido->m_hwnd, 0, 0, c.ancho, c.alto, true);
        return 0;
    }
    case WM_SETFOCUS:
        if (m_editor && m_editor->m_hwnd)
            pon_foco(m_editor->m_hwnd);
        return 0;
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

Ccontrol* nuevo_venVRTF(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    return nuevo_control<venVRTF>(padre, id, letras, titulo);
}

int registra_venVRTF()
{
    registra_creador("VRTF", nuevo_venVRTF);
    return registra_clase("venVRTF", venVRTF_wndproc, 0);
}
