// The automatic backup of the open project (section "copSegur" of the settings): its
// switch and interval, and the numbered backup copy made through SQLite's backup API, so
// that an open database is never copied as a file. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Cbdgen;

/// Status of a backup of a database that is not a project file (a server database):
/// automatic backups do not apply to it (message recorded).
inline constexpr int COPIA_NO_APLICA = 2;

/// "copAutomatica" (default 1 for the timer) of section "copSegur".
bool copia_automatica_activa();
/// The timer's interval in ms: "minutosIntervalo" (default 15) minutes, one minute when
/// the value is 1 or less.
int32_t intervalo_copia_ms();

/// Copies the SQLite database `origen` into a new file `destino` with the backup API (a
/// consistent snapshot even while other connections write), through a temporary file
/// renamed into place. 0 or the error.
[[nodiscard]] int copia_sqlite(const char* origen, const char* destino);

/// A numbered backup of the open project `bd` named and kept as the plain numbered backups
/// are (folder, "_bak_%04d", numMaxCopias, copComprimida, skipped when unchanged since the
/// last one), made with copia_sqlite. The backup's path into `salida`. 0; -1 on failure
/// or when unchanged; COPIA_NO_APLICA for a server database or a closed one.
[[nodiscard]] int copia_seguridad_bd(Cbdgen& bd, std::string& salida);

/// The safety copy before a bulk change: a snapshot of the SQLite database `origen` taken
/// with copia_sqlite into "<origen>_tmp", packed into the zip `destino` (".quz", replaced
/// when it exists) under the database's own name; the snapshot is removed afterwards.
/// 0, or the error with nothing changed ("No se puede generar el nuevo archivo (tienen
/// el mismo nombre)" when `destino` is the snapshot's name).
[[nodiscard]] int copia_comprimida(const char* origen, const char* destino);
