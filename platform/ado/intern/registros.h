// The inside of a Recordset, shared with the Connection that fills schema rowsets.
// Internal to platform/ado.
#pragma once
#include <memory>
#include <string>

#include "platform/ado/Recordset.h"
#include "platform/ado/intern/estado.h"
#include "platform/ado/intern/fuente.h"

namespace ado
{

struct Recordset::Impl {
    std::shared_ptr<intern::EstadoConexion> con;
    std::unique_ptr<intern::Fuente> fuente;
    std::string indice;
    // GetChunk: column, offset and the source version it started at.
    int trozo_col = -1;
    size_t trozo_pos = 0;
    uint64_t trozo_ver = 0;
    // AppendChunk: column, the value built so far and its version.
    int anexo_col = -1;
    uint64_t anexo_ver = 0;
    std::string anexo;

    int cerrado() const
    {
        return con->errores.registra(ERR_CERRADO, "ADODB.Recordset", "El record set está cerrado");
    }
};

} // namespace ado
