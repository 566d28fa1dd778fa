// Currencies: conversions between the base currency, the display currency and any other
// row of the currency table (tabmon.h), texts and amounts in words, and the choice of the
// display currency. The change of base currency is Cpresupuesto::cambia_moneda_base. No Qt.
#pragma once
#include <cstdint>

class Cdato;
class Cpresupuesto;

/// Kinds of value of the conversions.
inline constexpr int MONEDA_PRECIO = 0;
inline constexpr int MONEDA_IMPORTE = 1;
inline constexpr int MONEDA_UNITARIO = 2;

/// Exchange values below this (in magnitude) count as none.
inline constexpr double CAMBIO_MINIMO = 0.00001;

/// The value converted from currency `origen` to `destino` and rounded (0: the display
/// currency, or the base currency when none is shown). Invalid currencies leave it as it is.
double convierte_moneda(int32_t origen, int32_t destino, Cpresupuesto& doc, int clase,
                        double valor);
/// Converts a typed value in place from the base currency to the display currency.
void dato_moneda_visible(Cpresupuesto& doc, Cdato& valor, int clase);

/// The value as text with thousands separators and the target's decimals: converted from the
/// display currency to `moneda`, or with `moneda` 0 from the base currency to the display
/// currency. An empty text for an invalid currency. Temporary text.
const char* texto_moneda(int32_t moneda, Cpresupuesto& doc, int clase, double valor);
/// The amount in words in the target currency (the words of the value with all its
/// decimals and no name when a currency is invalid). Temporary text.
const char* importe_letras(int32_t origen, int32_t destino, Cpresupuesto& doc, int clase,
                           double valor);

/// The base currency (1 when unset) and the shown one (the base when none is active).
int32_t moneda_base(const Cpresupuesto& doc);
int32_t moneda_mostrada(const Cpresupuesto& doc);
/// Shows the budget in currency `n` (0 or an invalid number: in the base currency); the
/// effective decimals follow its row. Stored data do not change.
void pon_moneda_visible(Cpresupuesto& doc, int32_t n);
/// The selection of the currency window: `n` becomes the display currency, or, when it
/// already is, the display goes back to the base currency.
void elige_moneda_visible(Cpresupuesto& doc, int32_t n);
