// Integers and amounts written as Spanish words in capitals, as on payment documents
// (2121: DOS MIL CIENTO VEINTIUN; 100.5: CIEN CON CINCO). Every word is a key of the
// language files, written without accents. Results are temporary texts (1252). No Qt.
#pragma once
#include <cstdint>
#include <vector>

/// The words of an amount, in order; each points to a literal or to a translation.
using Cpalabras = std::vector<const char*>;

/// The word of 1-29, of a multiple of ten up to 90, of 31-99 (one key, "TREINTA Y DOS") or of
/// a multiple of 100; "" otherwise. 1 gives UNA (femenino), UN (apocope) or UNO.
const char* palabra_numero(int32_t valor, bool femenino, bool apocope);
/// Appends the words of 0-999 ("CIEN" for exactly 100).
void letras_centenas(int32_t n, Cpalabras& lista, bool femenino, bool apocope);
/// Appends the words of 0-999999; 1000-1999 start with the bare word MIL.
void letras_millares(bool apocope, int32_t n, Cpalabras& lista, bool femenino);
/// Words of three groups below 10^6 (units of 10^12, 10^6 and 1) and a fraction of `cifras`
/// digits written after CON; feminine units and fraction when `masculino` is false.
const char* letras_grupos(int32_t billones, int32_t millones, int32_t unidades, int32_t fraccion,
                          int32_t cifras, bool masculino);

/// Words of |n|; "" for 0.
const char* letras_entero(int64_t n, bool masculino = true);
/// Words of |x| rounded to `decimales` (0-6; others count as 6), the decimals after CON
/// without their trailing zeros; "********" from 10^18.
const char* letras_real(double x, int32_t decimales, bool masculino = true);
