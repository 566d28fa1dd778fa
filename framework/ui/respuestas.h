// The one answer point of the program's modal questions. With a person at the screen a
// question waits for her; in a run without one (tests, command-line jobs, automation
// clients) it takes its answer from a script of answers, and a question the script does
// not answer fails loudly instead of blocking.
#pragma once
#include <cstdint>
#include <string>

#include "framework/ui/mensajes.h"

enum class Cmodo_respuestas {
    persona, // questions wait for the user
    guion,   // questions take the next answer of the script
};

/// The mode: set by the program; by default a person answers unless the platform has no
/// display (Qt's "offscreen" and "minimal" platforms).
Cmodo_respuestas modo_respuestas();
void pon_modo_respuestas(Cmodo_respuestas modo);

/// Appends an answer to the script: the value (a button index, a list row, a modal result),
/// an optional text (what an input line receives) and the window name it is meant for (null
/// or "*": any question).
void agrega_respuesta(std::int32_t valor, const char* texto = nullptr,
                      const char* ventana = nullptr);
/// Appends the answers of a text, one per line: "ventana|valor|texto" (the window may be
/// empty or "*"; the text and its bar may be missing). 0, or -1 after recording the first
/// bad line (the lines before it are kept).
int carga_respuestas(const char* texto);
/// Empties the script and clears the count of unanswered questions.
void vacia_respuestas();
/// Answers left in the script.
int respuestas_pendientes();
/// Questions that found no answer since the last vacia_respuestas.
int preguntas_sin_respuesta();

/// A question as the answer point sees it (texts 1252, may be null).
struct Cpregunta {
    const char* ventana = nullptr; // window name ("dia", "strsel", an application name)
    const char* titulo = nullptr;
    const char* texto = nullptr;
};
/// In person mode: false, and the caller asks the person. In script mode: true, with the
/// next answer in `valor` and `texto` (when given); when none fits, the question is written
/// as "ERROR: Pregunta sin respuesta ..." to the standard error and the output channel,
/// recorded as the last error and counted, and `valor` is -1 (the window went away).
bool responde(const Cpregunta& pregunta, std::int32_t& valor, std::string* texto = nullptr);

/// Called in person mode once a modal loop runs on a window, from inside the loop: tests
/// drive and look at the dialog from here. Null removes it.
using Fgancho_modal = void (*)(Hventana ventana, void* datos);
void pon_gancho_modal(Fgancho_modal funcion, void* datos);
/// Runs the hook for a window (the modal loop calls it).
void avisa_gancho_modal(Hventana ventana);
