// The window system under the framework, on Qt widgets: window classes and their
// procedures, window handles, sending and posting messages, the default handling, timers,
// mouse capture, focus, enabling, visibility, geometry, scrolling and cursors. Every
// framework window is a QWidget; Qt events reach the window's procedure as messages with
// the Win32 numbers of mensajes.h. User-interface thread only.
#pragma once
#include <cstdint>
#include <string>

#include "framework/ui/mensajes.h"

class QPainter;
class QWidget;

/// A window procedure: answers the message.
using Fprocedimiento = std::intptr_t (*)(Hventana, std::uint32_t, std::uintptr_t, std::intptr_t);
/// A timer callback (SetTimer with a procedure): window, WM_TIMER, timer id, milliseconds.
using Ftemporizador = void (*)(Hventana, std::uint32_t, std::uintptr_t, std::uint32_t);

/// What a window of a class is made of.
enum class Cfondo_clase {
    propio,  // a plain widget that the procedure paints
    edicion, // a text field (QLineEdit; QPlainTextEdit with ES_MULTILINE)
    barra,   // a scroll bar (QScrollBar; SBS_VERT for a vertical one)
};

/// Registers a window class: its procedure and class style (CS_DBLCLKS). Registering a
/// name again replaces it. 0, or nonzero after recording the error.
int registra_clase(const char* nombre, Fprocedimiento procedimiento, std::uint32_t estilo = 0,
                   Cfondo_clase fondo = Cfondo_clase::propio);
/// Removes a class; windows already made keep working. 0, 1 when it was not registered.
int elimina_clase(const char* nombre);
/// Whether the class is registered.
bool clase_registrada(const char* nombre);

/// Creates a window of a registered class ("Edit", "ScrollBar" and "STATIC" always are):
/// a child of `padre` with WS_CHILD, else a top-level window owned by `padre`. The
/// procedure gets WM_CREATE with `datos` in lParam. Null after recording
/// "CreateWindowEx (<reason>)" and writing it to the output channel.
Hventana crea_ventana_ex(std::uint32_t estilo_ex, const char* clase, const char* texto,
                         std::uint32_t estilo, int x, int y, int ancho, int alto, Hventana padre,
                         std::int32_t id, void* datos);
/// Destroys a window and everything it holds or owns: WM_DESTROY to each (parents first),
/// WM_NCDESTROY (children first), then the widgets go. 1 for a null handle; 0 when it was
/// done or is under way; -1 after recording "DestroyWindow ..." for a handle of no window.
int destruye_ventana(Hventana h);
/// Whether the handle names an existing window.
bool es_ventana(Hventana h);

/// SendMessage: calls the window's procedure now; 0 for a handle of no window.
std::intptr_t envia_mensaje(Hventana h, std::uint32_t mensaje, std::uintptr_t wparam,
                            std::intptr_t lparam);
/// PostMessage: queues the message for the window; a null window posts a thread message
/// (WM_QUIT ends the main loop). 0, or -1 for a handle of no window.
int publica_mensaje(Hventana h, std::uint32_t mensaje, std::uintptr_t wparam, std::intptr_t lparam);
/// PostQuitMessage.
void publica_salida(int codigo);
/// DefWindowProc: texts (WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH), WM_CLOSE destroys,
/// WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE; a message that came from a Qt event goes back to
/// the widget's own handling (painting, typing into a text field).
std::intptr_t procedimiento_defecto(Hventana h, std::uint32_t mensaje, std::uintptr_t wparam,
                                    std::intptr_t lparam);
/// Replaces the window's procedure (subclassing); the old one, or null for no window.
Fprocedimiento pon_procedimiento(Hventana h, Fprocedimiento procedimiento);

/// The user data word (the window's framework object).
void* datos_ventana(Hventana h);
void pon_datos_ventana(Hventana h, void* datos);
std::int32_t id_ventana(Hventana h);
/// Window and extended styles (WS_ and ES_ bits given at creation or set later).
std::uint32_t estilo_ventana_sis(Hventana h);
std::uint32_t estilo_ex_ventana(Hventana h);
/// Changes style bits: read-only (ES_READONLY) and password (ES_PASSWORD) of text fields,
/// WS_EX_LAYERED and WS_VSCROLL take effect at once.
void pon_estilo_ventana_sis(Hventana h, std::uint32_t estilo);
void pon_estilo_ex_ventana(Hventana h, std::uint32_t estilo);
/// Name of the window's class.
const char* clase_ventana(Hventana h);
/// The parent of a child window, or the owner of a top-level one.
Hventana padre_ventana(Hventana h);
/// Whether the window is top-level (not WS_CHILD).
bool es_superior(Hventana h);
/// The top-level ancestor of a window (itself for a top-level one).
Hventana raiz_ventana(Hventana h);
/// The child with the id, directly under the window; null when none.
Hventana hijo_con_id(Hventana h, std::int32_t id);
/// Whether `h` is `padre` or lies inside it.
bool es_descendiente(Hventana h, Hventana padre);

/// Window text as 1252 (top-level windows show it as their title).
std::string texto_ventana_sis(Hventana h);
void pon_texto_ventana_sis(Hventana h, const char* texto);

// Geometry. Child windows in their parent's client coordinates; top-level windows in
// screen coordinates, their rectangle including the frame.
struct Crect_sis {
    int x = 0, y = 0, ancho = 0, alto = 0;
};
/// MoveWindow: WM_MOVE and WM_SIZE reach the procedure at once when they change.
void mueve_ventana(Hventana h, int x, int y, int ancho, int alto, bool repinta);
/// Moves without sizing, or sizes without moving.
void situa_ventana(Hventana h, int x, int y);
void dimensiona_ventana(Hventana h, int ancho, int alto);
Crect_sis rect_ventana(Hventana h);
/// The client area: 0, 0 and its size (without frame and scroll bars).
Crect_sis rect_cliente(Hventana h);
/// Frame thickness of a top-level window: left, top, right, bottom.
Crect_sis marco_ventana(Hventana h);
/// A point in the window's client coordinates to screen coordinates and back.
void cliente_a_pantalla(Hventana h, int& x, int& y);
void pantalla_a_cliente(Hventana h, int& x, int& y);
/// The framework window under a screen point (the deepest), or null.
Hventana ventana_en_punto(int x, int y);
/// Limits of the size of a top-level window (0: none).
void pon_limites_ventana(Hventana h, int min_ancho, int min_alto, int max_ancho, int max_alto);

/// Screen sizes: the primary screen, its work area and the virtual screen; the count of
/// monitors.
Crect_sis rect_pantalla();
Crect_sis rect_trabajo();
Crect_sis rect_virtual();
int numero_monitores();

/// ShowWindow: shown or hidden; `activa` false shows without activating.
void muestra_ventana_sis(Hventana h, bool visible, bool activa = true);
/// IsWindowVisible: visible with all its ancestors.
bool ventana_visible(Hventana h);
/// EnableWindow (WM_ENABLE follows) and IsWindowEnabled (the window's own state).
void habilita_ventana(Hventana h, bool si);
bool ventana_habilitada(Hventana h);
/// Minimized, maximized, restored.
bool ventana_minimizada(Hventana h);
bool ventana_maximizada(Hventana h);
void restaura_ventana(Hventana h);
/// Opacity of a top-level window, 0 to 255.
void pon_opacidad(Hventana h, int alfa);
/// Raises a top-level window and asks for it to be activated; whether it is active then.
bool activa_ventana(Hventana h);
Hventana ventana_activa();

/// InvalidateRect of the whole window (or a part) and UpdateWindow.
void invalida_ventana(Hventana h);
void invalida_rect(Hventana h, int x, int y, int ancho, int alto);
void actualiza_ventana(Hventana h);

/// SetFocus and GetFocus.
void pon_foco(Hventana h);
Hventana foco_actual();
/// SetCapture, ReleaseCapture, GetCapture.
void captura_raton(Hventana h);
void libera_raton();
Hventana captura_actual();

/// SetTimer (a callback instead of WM_TIMER when given) and KillTimer.
void pon_temporizador(Hventana h, std::uintptr_t id, int ms, Ftemporizador funcion = nullptr);
void quita_temporizador(Hventana h, std::uintptr_t id);

/// GetKeyState for VK_SHIFT, VK_CONTROL, VK_MENU and the mouse buttons: whether it is down,
/// as the last input event told; for VK_CAPITAL whether Caps Lock is on, as the presses of
/// its key seen by the program toggled it (off at start).
bool tecla_pulsada(int vk);
/// The mouse position in screen coordinates.
void posicion_raton(int& x, int& y);
/// Milliseconds since start (GetTickCount).
std::uint32_t milisegundos();

/// Cursors: the arrow, wait, hand, cross, forbidden and size cursors.
enum class Ccursor { flecha, espera, mano, cruz, prohibido, tamano_h, tamano_v, texto };
/// SetCursor: shown until the mouse next moves over a window.
void pon_cursor(Ccursor cursor);
/// The cursor of a window while the mouse is over it.
void pon_cursor_ventana(Hventana h, Ccursor cursor);
/// The program's own pointers by their resource names ("CABECERA.CUR", "DRAG_CUR.CUR",
/// "NODROP", "SPLITH", "SPLITV", "ZONA.CUR", "NADA.CUR", "MUEVE.CUR", "COPIA.CUR", "cruz",
/// "arrastra"), as pon_cursor and pon_cursor_ventana; an unknown name gives the arrow.
void pon_cursor_propio(const char* nombre);
void pon_cursor_ventana_propio(Hventana h, const char* nombre);

/// Scroll bar of a window with WS_VSCROLL (SB_VERT) or of a "ScrollBar" window (SB_HORZ
/// for its own): range, page and position.
struct Cdesplaza {
    int minimo = 0, maximo = 0, pagina = 0, posicion = 0, arrastre = 0;
};
void pon_desplazamiento(Hventana h, int barra, const Cdesplaza& d, bool repinta);
Cdesplaza lee_desplazamiento(Hventana h, int barra);

/// Posts key presses (down and up) to the window with the focus, as typing would; the
/// message pumps and loops dispatch them. `vk` is a virtual key; `modificadores` MK_SHIFT
/// and MK_CONTROL.
void publica_tecla(int vk, std::uintptr_t modificadores = 0);

/// The widget of a window, and the window of a widget; null when none.
QWidget* widget_ventana(Hventana h);
Hventana ventana_widget(const QWidget* w);

/// Painting: during WM_PAINT of the window, a painter on it (null at other times), and the
/// rectangle to paint.
QPainter* pintor_ventana(Hventana h);
Crect_sis rect_pintura(Hventana h);

/// Number of message dispatches under way (0 when no procedure is running).
int profundidad_despacho();

/// Observer of the messages that the message pumps see come out of the queue (key
/// presses, posted messages, closing requests), before they are dispatched.
using Fobservador = void (*)(Hventana h, std::uint32_t mensaje, std::uintptr_t wparam,
                             std::intptr_t lparam, void* datos);
/// Installs an observer for the pump running now; returns the previous one so that pumps
/// can nest.
struct Cobservador {
    Fobservador funcion = nullptr;
    void* datos = nullptr;
};
Cobservador pon_observador(Cobservador o);

/// Processes pending events; with `espera`, first waits for one (at most `ms`).
void procesa_eventos(bool espera, int ms);
/// Processes pending paint events only.
void procesa_pinturas();

/// Deletes the widgets of destroyed windows that could not go at once.
void purga_ventanas();

/// Told of every window that goes, after its WM_NCDESTROY.
using Fdestruccion = void (*)(Hventana h);
void agrega_observador_destruccion(Fdestruccion funcion);
