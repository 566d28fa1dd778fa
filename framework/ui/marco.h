// Framework start-up (folders, program name, settings, window classes, look), the main
// loop, the modal loops that dialogs run on a result variable, the small pumps and the
// clean-up at the end. User-interface thread only.
#pragma once
#include <cstdint>

#include "framework/ui/mensajes.h"

/// The global modal result: -9 while a loop waits; the pumps and dialogs write it.
extern std::int32_t resultado_modal;
/// The window whose modal loop is running, or null.
extern Hventana ventana_modal;
/// Called when the main loop has nothing left to do, or null.
extern void (*gancho_ocioso)();

/// Before the QApplication is made: without a display (no DISPLAY nor WAYLAND_DISPLAY) and no
/// platform chosen, Qt's offscreen platform is chosen, so that windows exist, paint and
/// answer through the answer point (persona_ui.h) instead of failing. Whether it chose it.
bool elige_plataforma_grafica();

/// Start-up: program file and command line (`argv[0]` and the items after it, UTF-8), the
/// version text (null: the program's own) and library mode. Keys "pub=", "dir=", "len=";
/// another item not beginning with '/' is the document argument. 0.
int inicia_marco(int argc, char** argv, const char* version, bool biblioteca);
/// The same for a library: folders and name from the module path, no command line, no
/// settings files, no class registration.
int inicia_marco_dll(const char* camino_modulo, const char* version, bool biblioteca);
/// Registers the framework's window classes; nonzero when one failed.
int registra_clases();
/// The main loop: runs until the quit message; then the clean-up. Its code.
int bucle_principal();
/// Runs the messages until `resultado` leaves -9 (a dialog's handler sets it) or a pump code
/// ends it (-1 to -4). With `conserva_cursor` and a window, a window whose result is not
/// -1, -2 or -4 is sent WM_CLOSE afterwards. Messages of `ventana_mensajes` only when given.
/// In script mode (persona_ui.h) the answer comes from the script instead. The result.
std::int32_t bucle_modal(std::int32_t& resultado, Hventana ventana, bool conserva_cursor,
                         Hventana ventana_mensajes = nullptr);
/// bucle_modal on the global modal result.
std::int32_t ejecuta_modal(Hventana ventana, bool conserva_cursor);
/// Pending paints; paints then timers; keys; everything.
void procesa_pintado();
void procesa_pintado_temporizador();
void procesa_teclado();
void procesa_mensajes();
/// Clean-up, once per process.
void cierra_marco();
/// With `muestra`: shows "FATAL (<last error>)" captioned "fin"; then the clean-up.
void fin_fatal(bool muestra);

/// Folders (1252): the base (public) folder and the data (private) folder.
const char* carpeta_base();
const char* carpeta_datos();
/// The class name of the top-level windows (the program name).
const char* nombre_clase_marco();
/// The version text given at start-up.
const char* version_marco();
/// The document named on the command line, or "".
const char* argumento_documento();
/// Whether the framework runs inside a library.
bool modo_biblioteca_marco();
