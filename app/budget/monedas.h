// Currencies: conversions between the base currency, the display currency and any other
// row of the currency table, texts and amounts in words, and the change of base currency.
// No Qt.
#pragma once
#include <cstdint>
#include <string>

class Cdato;
class Cpresupuesto;

/// Kinds of value of the conversions.
inline constexpr int MONEDA_PRECIO = 0;
inline constexpr int MONEDA_IMPORTE = 1;
inline constexpr int MONEDA_UNITARIO = 2;

/// The value converted from currency `origen` to `destino` and rounded (0: the display
/// currency, or the base currency when none is shown). Invalid currencies leave it as it is.
double convierte_moneda(int32_t origen, int32_t destino, Cpresupuesto& doc, int clase,
                        double valor);
/// Converts a typed value in place from the base currency to the display currency.
void dato_moneda_visible(Cpresupuesto& doc, Cdato& valor, int clase);
