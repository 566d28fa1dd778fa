/*
 * Makes consistent copies of SQLite project databases and reads the settings for automatic
 * backups. copia_sqlite copies through SQLite's online backup into "<destino>.tmp" and renames
 * that file over the destination only once the whole copy has succeeded. copia_seguridad_bd first
 * folds the write-ahead log into the file, then passes the numbered backup to copia_seguridad with
 * a copier that also carries the source's time across. copia_comprimida makes the same snapshot
 * beside the source and zips it under the source's file name.
 */
#include "app/windows/nucleo/copia_auto.h"

#include <sqlite3.h>

#include "app/db/Cbd.h"
#include "app/db/dialsql.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/arczip.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/copias.h"
#include "framework/sys/regini.h"

namespace
{

// A writer holding the database makes a backup step answer BUSY or LOCKED: wait and retry
// for a few seconds before giving up.
constexpr int ESPERA_PASO_MS = 50;
constexpr int PASOS_OCUPADA = 100;

// Owns a connection and closes it on every return path. Code that closes early sets bd to null so
// the connection is not closed twice.
struct Csqlite_ca {
    sqlite3* bd = nullptr;
    ~Csqlite_ca()
    {
        if (bd)
            sqlite3_close_v2(bd);
    }
};

int error_sqlite_ca(const char* que, sqlite3* bd, const char* archivo)
{
    // With no connection, the SQLite message is empty.
    return error_mensaje("%s (%s)\n%s", que, archivo,
                         de_utf8(bd ? sqlite3_errmsg(bd) : "").c_str());
}

// Folds what the write-ahead log holds into the database file, so that the file's time
// tells whether anything changed since the last backup. Passive: never waits for writers.
void vuelca_diario_ca(const char* archivo)
{
    Csqlite_ca c;
    if (sqlite3_open_v2(a_utf8(archivo).c_str(), &c.bd, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return;
    // Waits up to a second for locks. A failure to open or to checkpoint is ignored, and the
    // backup then compares the file as it stands.
    sqlite3_busy_timeout(c.bd, 1000);
    sqlite3_exec(c.bd, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
}

// The numbered backup's copy: the snapshot, then the source's time, which the next backup
// compares with.
int copia_fechada_ca(const char* origen, const char* destino)
{
    if (const int e = copia_sqlite(origen, destino))
        return e;
    arccopia_fecha(origen, destino);
    return 0;
}

} // namespace

bool copia_automatica_activa()
{
    // Enabled unless the setting exists and is 0.
    return inilee_entero("copSegur", "copAutomatica", 1) != 0;
}

int32_t intervalo_copia_ms()
{
    const int32_t minutos = inilee_entero("copSegur", "minutosIntervalo", 15);
    // Values under 2 become 1 minute: 15 gives 900000 ms, while 1, 0 or a negative value give
    // 60000 ms.
    return (minutos < 2 ? 1 : minutos) * 60000;
}

int copia_sqlite(const char* origen, const char* destino)
{
    if (!origen || !*origen || !destino || !*destino)
        return error_pon(LEN("Error en el nombre del archivo"));
    const std::string temporal = std::string(destino) + ".tmp";
    {
        Csilencio s;
        // Removes any temporary file left by an earlier attempt.
        arcelimina(temporal.c_str());
    }
    Csqlite_ca fuente, copia;
    if (sqlite3_open_v2(a_utf8(origen).c_str(), &fuente.bd, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return error_sqlite_ca(LEN("Error abriendo base de datos"), fuente.bd, origen);
    sqlite3_busy_timeout(fuente.bd, 5000);
    if (sqlite3_open_v2(a_utf8(temporal).c_str(), &copia.bd,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return error_sqlite_ca(LEN("Error creando archivo"), copia.bd, temporal.c_str());
    sqlite3_backup* b = sqlite3_backup_init(copia.bd, "main", fuente.bd, "main");
    if (!b)
        return error_sqlite_ca(LEN("Error en copia de seguridad"), copia.bd, origen);
    int r = SQLITE_OK;
    for (int ocupada = 0;;) {
        // -1 copies every page in one step. BUSY or LOCKED is retried every 50 ms up to 99 times,
        // about five seconds in all; any other code ends the loop.
        r = sqlite3_backup_step(b, -1);
        if (r == SQLITE_DONE)
            break;
        if ((r == SQLITE_BUSY || r == SQLITE_LOCKED) && ++ocupada < PASOS_OCUPADA) {
            sqlite3_sleep(ESPERA_PASO_MS);
            continue;
        }
        break;
    }
    sqlite3_backup_finish(b);
    // The copy connection's code after finish shows whether finish itself failed. A step failure
    // reports the source's message; a finish failure reports the copy's.
    const int final = sqlite3_errcode(copia.bd);
    if (r != SQLITE_DONE || final != SQLITE_OK) {
        const int e = error_sqlite_ca(LEN("Error en copia de seguridad"),
                                      r == SQLITE_DONE ? copia.bd : fuente.bd, origen);
        // The copy is closed before its file is deleted.
        sqlite3_close_v2(copia.bd);
        copia.bd = nullptr;
        Csilencio s;
        arcelimina(temporal.c_str());
        return e;
    }
    if (sqlite3_close_v2(copia.bd) != SQLITE_OK) {
        copia.bd = nullptr;
        return error_pon(LEN("Error en copia de seguridad"));
    }
    copia.bd = nullptr;
    // Renaming last means a failed copy never replaces an existing destination.
    if (const int e = arcrenombra(temporal.c_str(), destino)) {
        Csilencio s;
        arcelimina(temporal.c_str());
        return e;
    }
    return 0;
}

int copia_seguridad_bd(Cbdgen& bd, std::string& salida)
{
    // Only an open BD_JET database with a file qualifies; anything else sets a message and returns
    // COPIA_NO_APLICA.
    if (!bd.abierta() || bd.tipo() != BD_JET || bd.archivo.empty()) {
        error_pon(LEN("La copia de seguridad automática sólo se aplica a archivos de proyecto"));
        return COPIA_NO_APLICA;
    }
    vuelca_diario_ca(bd.archivo.c_str());
    return copia_seguridad(bd.archivo.c_str(), salida, copia_fechada_ca);
}

int copia_comprimida(const char* origen, const char* destino)
{
    if (!origen || !*origen || !destino || !*destino)
        return error_pon(LEN("Error en el nombre del archivo"));
    // The snapshot goes beside the source as "<origen>_tmp", which must not be the destination
    // itself.
    const std::string temporal = std::string(origen) + "_tmp";
    if (temporal == destino)
        return error_pon(LEN("No se puede generar el nuevo archivo (tienen el mismo nombre)"));
    if (const int e = copia_sqlite(origen, temporal.c_str()))
        return e;
    const auto borra_temporal = [&temporal] {
        Csilencio s;
        arcelimina(temporal.c_str());
    };
    bool existe;
    {
        Csilencio s;
        existe = arctipo(destino) == ARCTIPO_ARCHIVO;
    }
    // An existing destination is deleted before the zip is created. On failure, its message is
    // saved first and set again once the temporary file is gone.
    if (existe && arcelimina(destino) != 0) {
        const std::string m = ultimo_error;
        borra_temporal();
        return error_pon(m.c_str());
    }
    const std::string nombre(origen);
    // The entry inside the zip is the source's file name, with both '/' and '\' counting as
    // separators.
    const size_t barra = nombre.find_last_of("/\\");
    Carczip z;
    int e = z.crea(destino);
    if (e == 0)
        e = z.agrega(temporal.c_str(),
                     (barra == std::string::npos ? nombre : nombre.substr(barra + 1)).c_str());
    // The zip is always closed, and the close's error counts only when creating and adding
    // succeeded.
    if (const int c = z.cierra(); e == 0)
        e = c;
    borra_temporal();
    // On any failure the partial zip is deleted and the first error's message is set again.
    if (e != 0) {
        const std::string m = ultimo_error;
        Csilencio s;
        arcelimina(destino);
        return error_pon(m.c_str());
    }
    return 0;
}
