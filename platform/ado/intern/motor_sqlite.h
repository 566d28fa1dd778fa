// The engine over SQLite (libsqlite3). Internal to platform/ado.
#pragma once
#include <memory>
#include <string>

#include "platform/ado/intern/motor.h"

struct sqlite3;

namespace ado::intern
{

struct OpcionesSqlite {
    bool solo_lectura = false;
    bool exclusiva = false; // locking_mode EXCLUSIVE: no other process may open it
    bool crea = false;      // create the file when missing (else it must exist)
    int espera_ms = 5000;   // busy timeout
};

/// Opens `archivo` (1252 path, or ":memory:") in WAL mode with foreign keys, the busy
/// timeout and the SQL functions of the layer. 0 with `motor` set, or a status recorded
/// in `errores`.
[[nodiscard]] int abre_sqlite(const std::string& archivo, const OpcionesSqlite& opciones,
                              Errores& errores, std::unique_ptr<Motor>& motor);

/// The SQLite handle of an engine opened by abre_sqlite (for compaction).
sqlite3* manejador_sqlite(Motor& motor);

/// Type and kind of an SQLite declared column type ("VARCHAR(50)", "TINYINT", "TEXT" ...);
/// `tamano` gets the size in parentheses of a text type.
void tipo_declarado(std::string_view declarado, DataType& tipo, Clase& clase, int64_t& tamano);

} // namespace ado::intern
