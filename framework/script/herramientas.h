// The script tools with windows: the debug output panel "DEBUG" that collects numbered trace
// lines, the calculator "Calculadora avanzada" that evaluates a script expression, and the
// debugger panel that a script opens with DEBUG to evaluate commands in its own engine.
// Needs framework/ui.
#pragma once
#include <cstdint>
#include <string>

#include "framework/ui/mensajes.h"

class Cscript;

/// Adds a trace line to the debug panel (created when there is none), formatted, cut to 255
/// characters. Nothing for a null format.
void depura(const char* formato, ...) __attribute__((format(printf, 1, 2)));
/// The panel's state (tests): lines written and dropped, the shown text; null without panel.
struct Cestado_depura {
    int32_t escritas = 0;
    int32_t descartadas = 0;
    std::string texto;
};
bool estado_depura(Cestado_depura& estado);
/// The panel's window, null when none.
Hventana ventana_depura();

/// Runs the calculator modally; on "Utilizar resultado y salir" the result goes to
/// `resultado` (may be null) and the answer is 0. The last expression lives in
/// "sql/calultimo.dat" of the private folder.
int32_t calculadora_avanzada(double* resultado);
/// The expression as the engine reads it: with a comma decimal separator, the commas of
/// numbers become points (an argument list's commas stay).
std::string comas_decimales(const std::string& texto);
/// Installs the calculator as the edit fields' calculator.
void instala_calculadora();

/// Opens the debugger panel over `padre` for the host, modally; returns when it closes.
void abre_depurador(Hventana padre, Cscript& host);
