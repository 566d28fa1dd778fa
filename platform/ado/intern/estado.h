// State of a connection shared with the record sets opened on it, so that a record set
// outliving its Connection object finds it closed instead of dangling. Internal.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ado/Connection.h"
#include "platform/ado/intern/errores.h"
#include "platform/ado/intern/motor.h"

namespace ado::intern
{

struct EstadoConexion {
    std::unique_ptr<Motor> motor; // null while closed
    Errores errores;
    std::string texto; // the connection text without its password
    bool solo_lectura = false;
    int nivel = 0;           // open transactions
    uint64_t generacion = 0; // changes on every write and transaction end
    std::vector<Recordset*> recordsets;
    std::map<std::string, InfoTabla> esquema; // by upper-case name
    std::mutex mutex_motor;                   // Cancel from another thread against Close
    Interruptor hook;
    int intervalo_ms = 10;

    /// The engine, or ERR_CERRADO recorded with `fuente`.
    int abierto(const char* fuente);
    /// A table of the schema by a name from outside: the name must be a plain identifier
    /// and the table must exist. 0 with `info` pointing into the cache.
    int tabla(std::string_view nombre, const InfoTabla*& info);
    /// After a statement ran: a new generation; the schema is read again after DDL.
    void cambio(std::string_view sql);
};

} // namespace ado::intern
