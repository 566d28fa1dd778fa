// Prices of concepts and lines as the budget shows and writes them: per phase and per
// price scope, in the display currency. No Qt.
#pragma once
#include <cstdint>

class Cdato;
class Ctabla;
class Cpresupuesto;

/// Price of a concept or phase row in scope `ambito`: its scope entry (etiqueta 1, or 2
/// when typed by hand), else `pre` (etiqueta 0).
double precio_registro(Ctabla& tabla, int32_t registro, int32_t ambito, int& etiqueta);
/// The price shown for a concept: current phase, active scope, display currency.
double precio_visible(int& etiqueta, Cpresupuesto& doc, int32_t concepto);
