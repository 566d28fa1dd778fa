// The standard dialogs: the general message dialog and its entry points (questions,
// information, warnings, questions with an input line), the error and fatal-error dialogs,
// the text-editing dialog and the owner-window rule. Each composes a layout text, creates a
// pop-up framework window and runs the modal loop until a button, closing or Escape ends it;
// without a person the answer point answers instead (persona_ui.h).
#pragma once
#include <cstdarg>
#include <cstdint>

#include "framework/ui/mensajes.h"

class Cadena;
class Clis;

/// Answers: 0 to 3 the button pressed (with the default buttons 0 accept or yes, 1 cancel or
/// no); -1 the window closed or the program quits, -2 closed from the system menu, -3 Escape
/// ("Proceso interrumpido" recorded), -4 the window is gone or could not be made.
///
/// Buttons: null or empty (none), "#<layout specification>" (for instance "#PAC"), or a
/// caption. `tipo` letters: i (icon 0-4), c (heading font), l (text font), k (hidden input),
/// m (multi-line input, resizable), a (0 read-only input), x (only input and buttons); then
/// 'I' information, '!' warning, '?' question, 'E' error.
int dialogo_mensaje(Hventana dueno, const char* tipo, const char* titulo, const char* cabecera,
                    const char* texto, const char* b0, const char* b1, const char* b2,
                    const char* b3, const char* ayuda, char* entrada, int tam_entrada);

int pregunta(Hventana dueno, const char* titulo, const char* texto, const char* b0 = nullptr,
             const char* b1 = nullptr, const char* b2 = nullptr, const char* b3 = nullptr,
             const char* ayuda = nullptr);
int informa(Hventana dueno, const char* titulo, const char* texto, const char* b0 = nullptr,
            const char* b1 = nullptr, const char* b2 = nullptr, const char* b3 = nullptr,
            const char* ayuda = nullptr);
int avisa(Hventana dueno, const char* titulo, const char* texto, const char* b0 = nullptr,
          const char* b1 = nullptr, const char* b2 = nullptr, const char* b3 = nullptr,
          const char* ayuda = nullptr);
/// Questions with an input line of 256 bytes (`entrada`): plain, "?s", hidden ("?k").
int pregunta_texto(Hventana dueno, const char* titulo, const char* texto, char* entrada,
                   const char* b0 = nullptr, const char* b1 = nullptr, const char* b2 = nullptr,
                   const char* b3 = nullptr, const char* ayuda = nullptr);
int pregunta_entrada(Hventana dueno, const char* titulo, const char* texto, char* entrada,
                     const char* b0 = nullptr, const char* b1 = nullptr, const char* b2 = nullptr,
                     const char* b3 = nullptr, const char* ayuda = nullptr);
int pregunta_clave(Hventana dueno, const char* titulo, const char* texto, char* entrada,
                   const char* b0 = nullptr, const char* b1 = nullptr, const char* b2 = nullptr,
                   const char* b3 = nullptr, const char* ayuda = nullptr);
/// Multi-line input of `tam` bytes; the read-only form shows a text.
int pregunta_multilinea(Hventana dueno, const char* titulo, const char* texto, char* entrada,
                        const char* b0, const char* b1, const char* b2, const char* b3,
                        const char* ayuda, int tam);
int pregunta_multilinea_lectura(Hventana dueno, const char* titulo, const char* texto,
                                char* entrada, const char* b0, const char* b1, const char* b2,
                                const char* b3, const char* ayuda, int tam);
/// Only an input (editable when `editable`) and buttons, captioned "Entrada".
int dialogo_entrada(Hventana dueno, const char* titulo, bool editable, char* entrada,
                    const char* b0, const char* b1, const char* b2, const char* b3,
                    const char* ayuda, int tam);

// Cadena forms: a Cadena without text counts as null. An input Cadena travels in a buffer
// of 1024 bytes and gets the text back whatever the answer.
int dialogo_mensaje_cad(Hventana dueno, const Cadena& tipo, const Cadena& titulo,
                        const Cadena& cabecera, const Cadena& texto, Cadena* entrada,
                        const char* b0 = nullptr, const char* b1 = nullptr,
                        const char* b2 = nullptr, const char* b3 = nullptr,
                        const char* ayuda = nullptr);
int pregunta_entrada_cad(Hventana dueno, const Cadena& titulo, const Cadena& texto, Cadena& entrada,
                         const char* b0 = nullptr, const char* b1 = nullptr,
                         const char* b2 = nullptr, const char* b3 = nullptr,
                         const char* ayuda = nullptr);
int pregunta_cadena(Hventana dueno, const Cadena& titulo, const Cadena& texto, Cadena& entrada,
                    const char* b0 = nullptr, const char* b1 = nullptr, const char* b2 = nullptr,
                    const char* b3 = nullptr, const char* ayuda = nullptr);
int pregunta_texto_cad(Hventana dueno, const Cadena& titulo, const Cadena& texto, Cadena& entrada,
                       const char* b0 = nullptr, const char* b1 = nullptr, const char* b2 = nullptr,
                       const char* b3 = nullptr, const char* ayuda = nullptr);
int pregunta_cad(Hventana dueno, const Cadena& titulo, const Cadena& texto,
                 const char* b0 = nullptr, const char* b1 = nullptr, const char* b2 = nullptr,
                 const char* b3 = nullptr, const char* ayuda = nullptr);
int informa_cad(Hventana dueno, const Cadena& titulo, const Cadena& texto, const char* b0 = nullptr,
                const char* b1 = nullptr, const char* b2 = nullptr, const char* b3 = nullptr,
                const char* ayuda = nullptr);
int avisa_cad(Hventana dueno, const Cadena& titulo, const Cadena& texto, const char* b0 = nullptr,
              const char* b1 = nullptr, const char* b2 = nullptr, const char* b3 = nullptr,
              const char* ayuda = nullptr);

/// The error dialog: "<program> - ERROR", the formatted text (null format: the last error),
/// re-flowed at 80 columns when longer than 80 without line feeds. Always -1.
int dialogo_error_va(Hventana dueno, const char* formato, va_list argumentos);
int dialogo_error(Hventana dueno, const char* formato, ...) __attribute__((format(printf, 2, 3)));
int dialogo_error_cad(Hventana dueno, const Cadena& texto);
/// The fatal-error dialog ("<program> - FATAL"); then the program ends with code -1 after an
/// orderly clean-up (settings saved, framework closed).
[[noreturn]] void dialogo_fatal_va(Hventana dueno, const char* formato, va_list argumentos);
[[noreturn]] void dialogo_fatal(Hventana dueno, const char* formato, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void dialogo_fatal_cad(Hventana dueno, const Cadena& texto);
/// Runs before the fatal exit (the program closes its databases here).
extern void (*gancho_fatal)();

/// Edits a text held in a one-byte list: 0 accepted (the list holds the new text), 1
/// cancelled, or a negative pump code. `opciones` are the edit field's letters.
int dialogo_texto(Hventana dueno, const char* titulo, const char* cabecera, Clis& texto,
                  const char* ayuda, const char* opciones);

/// The owner for a new dialog: the window (the active one when null); with `padre` its
/// parent (itself without one); else the first window up its chain that is a shown
/// framework window, or the last one reached.
Hventana ventana_propietaria(Hventana h, bool padre);

/// A plain system message box without owner (used when the framework cannot build its own).
void dialogo_sistema(const char* titulo, const char* texto);
