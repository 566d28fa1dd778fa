// Schema check and repair of a database against the program's table definitions: missing
// tables, columns and indexes, changed column types and sizes, NULL cells of numeric
// columns, and index rebuilds. Everything found and done is written to the output channel
// as log lines and the work goes on after a failed repair; long loops show progress and
// stop when asked. The Cbd members crea_tablas, chequea and regenera_indices live here too.
// Texts are 1252. No Qt.
#pragma once
#include <cstdint>

#include "platform/ado/adotipos.h"

class Cbd;
class Cdato;
class Cdeftabla;
struct Cdefcampo;
class Cvalores;

/// Checks and repairs one table (its definition names the connection). 0, or the error of
/// a failed schema read, DDL text or table creation; a repair that failed is logged, the
/// check goes on, and `fallidas` (may be null) is increased.
[[nodiscard]] int chequea_tabla_sql(Cdeftabla& tabla, int* fallidas = nullptr);
/// Sets to their default the NULL cells of column `columna` (letter case significant), or
/// of every column when it is null or empty. 0, "No hay edición", or "Proceso cancelado".
[[nodiscard]] int repara_nulos(Cdeftabla& tabla, const char* columna);
/// Moves a column between text and long text or long binary through a temporary column
/// ("<column>_tmp"); with `trunca` the text is cut to the column's size. 0 or the error.
[[nodiscard]] int convierte_columna(const Cdefcampo& campo, Cdeftabla& tabla, int querida,
                                    int hallada, bool trunca);
/// ALTER TABLE ... DROP COLUMN (on SQL Server after dropping its default). 0 or the error.
[[nodiscard]] int elimina_columna(Cdeftabla& tabla, const char* columna);
/// SQL Server: drops the default constraint of a column. 0 or the error.
[[nodiscard]] int elimina_defecto(Cdeftabla& tabla, const char* columna);
/// SQL Server: the name of the default constraint of a column (temporary text); null.
const char* restriccion_defecto(Cdeftabla& tabla, const char* columna);
/// Copies column `origen` into column `destino` row by row (texts cut to a text column's
/// size with a "TRUNCADO" line). 0 or the error of opening the rows.
[[nodiscard]] int pasa_columna(Cdeftabla& tabla, const char* origen, const Cdefcampo& destino);
/// Reads a schema rowset (restrictions separated by '|') into a result table. 0 or error.
[[nodiscard]] int lee_tabla_esquema(Cvalores& salida, Cbd& bd, ado::Schema esquema,
                                    const char* restricciones);
/// The first column of the first row of a query into `valor` (empty without rows). 0 or
/// the error.
[[nodiscard]] int valor_consulta(const char* sql, Cbd& bd, Cdato& valor);
/// Writes "Corregido." for 0, else "ERROR: No se ha podido corregir (<last error>).".
void anota_correccion(int resultado);
/// The time since `inicio` (milliseconds of a steady clock) as the logs show it:
/// "mm:ss.mmm", or "h:mm:ss.mmm" past one hour (temporary text).
const char* tiempo_transcurrido(int64_t inicio);
/// Milliseconds of a steady clock.
int64_t reloj_ms();
