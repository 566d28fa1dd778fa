// The currency table: the rows of "csv\monedas.csv" in the Macros data folder (one currency
// a row, numbered from 1), loaded once into a table the whole program shares, and the choice
// of a currency for a document. Texts are 1252. No Qt.
#pragma once
#include <cstdint>

class Ccsv;
class Ccsvfila;
class Clistex;

/// Columns of a currency row.
inline constexpr int MON_SIMBOLO = 0;
inline constexpr int MON_CODIGO = 1;
inline constexpr int MON_NOMBRE = 2;      // plural name, used in amounts in words
inline constexpr int MON_CAMBIO = 3;      // units of this currency per reference unit
inline constexpr int MON_DEC_PRECIO = 4;  // decimals of prices
inline constexpr int MON_DEC_IMPORTE = 5; // decimals of amounts
inline constexpr int MON_MASCULINO = 6;   // 1 when the name is masculine

/// The file of the table, relative to the Macros data folder.
inline constexpr const char* ARCHIVO_MONEDAS = "csv\\monedas.csv";

/// Loads the file into an empty table; a table that already has a file name is left as it
/// is (0). 0 or the reading's status.
[[nodiscard]] int carga_monedas(Ccsv& tabla);
/// The program's currency table, loaded on first use (an unreadable file leaves it empty
/// until `recarga_monedas`).
Ccsv& tabla_monedas();
/// Empties the program's table and reads the file again. 0 or the reading's status.
[[nodiscard]] int recarga_monedas();

/// Data rows of a table.
int32_t num_monedas(Ccsv& tabla);
/// The row of currency `n` (1..num_monedas); null for an invalid number.
Ccsvfila* fila_moneda(Ccsv& tabla, int32_t n);
/// The exchange value of a row, read alike whatever the user's separators: with both "."
/// and "," the last one is the decimal point; one of them alone, once, is the decimal point.
double cambio_moneda(Ccsvfila& fila);

/// Column 4 or 5 of a row held to 0..9, what a rounding can use (the table is a user's file).
int32_t decimales_moneda(Ccsvfila& fila, int columna);

/// The entries of the currency choice: "code · name" a data row, in file order.
void entradas_monedas(Ccsv& tabla, Clistex& entradas);
/// Asks for the currency of a document (list "Seleccione divisa para el documento") and
/// answers a temporary copy of the chosen row's code; null when cancelled, when the choice
/// is outside the rows or when the table has none.
const char* elige_moneda(Ccsv& tabla);
