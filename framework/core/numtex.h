// Numbers written as the texts the user sees and read back: "." as decimal point from the C
// formatting, the locale's separators applied afterwards, Roman numerals. Results are
// temporary texts of the scratch area. No Qt.
#pragma once
#include <cstdint>

/// x with n decimals, rounded half away from zero with a tolerance that absorbs binary
/// representation errors (2.345 gives "2.35"). n = -1 gives the shortest form; other negative
/// n count as |n|. |x| > 1e25 or n > 16 give 24 asterisks (the overflow filler).
char* real_texto(double x, int n);
/// The shortest form: 14 significant digits, trailing zeros of the decimals and a bare
/// decimal point removed ("2.5", "10000000000000").
char* real_texto_corto(double x);

// Separators, set once at start-up from the locale and only read afterwards.

/// The decimal separator shown to the user ("." before start-up).
extern char separador_decimal;
/// The thousands separator ("," before start-up).
extern char separador_miles;
/// The list separator of formulas (";" before start-up).
extern char separador_lista;

/// Puts the process back on the C numeric locale, which every printf/strtod of the program and
/// every file format expect; a toolkit that takes the locale from the environment at start-up
/// (Qt) is followed by this call. The user's separators stay with this layer.
void conserva_numeros_c();
/// Takes the separators of the user's numeric locale (LC_NUMERIC of the environment, or the
/// locale named); the list separator, which POSIX lacks, is ";" where the decimal separator is
/// "," and "," otherwise. An unknown locale leaves them as they are.
void inicia_separadores(const char* localidad = "");
/// Sets the separators from the locale's UTF-8 texts under the same rules: a thousands
/// separator that is missing, equal to the decimal one or not one 1252 byte becomes "." (with
/// a decimal ",") or ",".
void pon_separadores(const char* decimal, const char* miles);

// Writing

/// "%d"; with thousands separators.
char* entero_texto(int32_t i);
char* entero_texto_miles(int32_t i);
char* entero64_texto(int64_t i);
char* entero64_texto_miles(int64_t i);
/// `real_texto` followed by `aplica_separadores`.
char* real_texto_miles(double x, int n, bool solo_decimal = false);
/// A number text with the separators: with `solo_decimal` only its first "." becomes the
/// decimal separator, in place, and the text itself is returned; otherwise a temporary copy
/// with thousands separators in the integer part. An overflow filler ("*...") is returned as
/// it is.
char* aplica_separadores(char* texto, bool solo_decimal);
/// Roman numeral of 1-39999 with subtractive pairs (4 "IV", 4000 "MQ"; Q 5000, H 10000);
/// "" outside that range.
char* romano(int32_t i);
/// Roman numeral with fours written additively ("IIII"), nines subtractively; "" for 0 and
/// negative numbers.
char* romano_aditivo(int32_t i);

// Reading

/// atol after removing the thousands separators; 0 for null.
int32_t texto_a_entero(const char* texto);
int64_t texto_a_entero64(const char* texto);
/// atof after removing the thousands separators and making the first decimal separator ".";
/// 0 for null.
double texto_a_real(const char* texto);
/// A text holding any of "+-*/^()" after its first character is a formula, evaluated by the
/// expression evaluator (0, with its error recorded, when it fails); otherwise `texto_a_real`.
double texto_a_real_expresion(const char* texto);
/// Value of a Roman numeral (capital letters; other characters are ignored).
int32_t lee_romano(const char* texto);

/// The expression evaluator that reads formulas: 0 with the value, or -1 after recording the
/// error. Installed by the script layer; without it formulas report that the evaluator is not
/// available.
using Fevalua_formula = int (*)(const char* formula, double& valor);
void pon_evaluador_formulas(Fevalua_formula evaluador);
