// Helpers of the export of lists to office programs: whether the desktop has a program for
// each kind of document, the texts a Spanish spreadsheet export writes (number formats, cell
// references, sum formulas), and opening a finished file with the desktop's default program.
#pragma once
#include <vector>

/// 1 when the desktop has a default program for spreadsheets of that kind, else 0.
int hay_excel();
int hay_word();
int hay_calc();
/// "#.##0" or "#.##0,00..." with that many decimals (temporary text).
const char* formato_numero(int decimales);
/// "AB5", "A1:C10"; column 0 gives no letters, row 0 no number (temporary text).
const char* referencia_celda(int columna, int fila, int columna2, int fila2);
/// "=SUM(B4:B6)".
const char* formula_suma_rango(const char* columna, int primera, int ultima);
/// A range when the rows follow each other, else "=B4+B6"; "" for no rows (temporary text).
const char* formula_suma(const char* columna, const std::vector<int>& filas);
/// The export operations this program does not have: "No implementada", nonzero.
int exporta_no_implementada();
/// Opens a file (1252 path) with the desktop's default program, without a shell. 0, or -1
/// with the error recorded.
int abre_con_programa(const char* archivo);
/// The program answering for a MIME type ("" when none); the lookup the checks use.
using Fconsulta_programa = const char* (*)(const char* tipo_mime);
/// Replaces the lookup (tests); null restores xdg-mime.
void pon_consulta_programa(Fconsulta_programa f);
