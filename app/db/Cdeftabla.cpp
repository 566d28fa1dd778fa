/*
 * Table definitions: the constructor keeps a name of at most 24 characters, the destructor removes
 * the definition from its connection's list of tables, columns are found by SQL name ignoring
 * case, and vacia deletes every row through the connection's dialect.
 */
#include "app/db/Cdeftabla.h"

#include "app/db/Cbd.h"
#include "app/db/dialsql.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{
constexpr size_t MAX_NOMBRE_TABLA = 24;
}

Cdeftabla::Cdeftabla(Cbd* bd_, const char* nombre_) : bd(bd_), nombre(nombre_ ? nombre_ : "")
{
    // A longer name keeps its first 24 characters, so a 30-character name loses its last six.
    if (nombre.size() > MAX_NOMBRE_TABLA)
        nombre.resize(MAX_NOMBRE_TABLA);
}

Cdeftabla::~Cdeftabla()
{
    if (bd)
        bd->quita_tabla(this);
}

int Cdeftabla::indice_campo(const char* nombre_campo) const
{
    if (!nombre_campo || !*nombre_campo)
        return 0;
    for (size_t i = 0; i < campos.size(); ++i)
        if (compara_texto(campos[i].nombre_sql().c_str(), nombre_campo, 1) == 0)
            return static_cast<int>(i + 1);
    return 0;
}

int Cdeftabla::vacia()
{
    // Both checks come before any SQL is built, so nothing runs without a connection in edit mode.
    if (!bd)
        return error_mensaje("%s", LEN("No hay base de datos abierta"));
    if (bd->edicion() == 0)
        return error_mensaje("%s", LEN("No hay edición"));
    const std::string sql = Cdialecto(bd->dialecto()).borra_todo(nombre_sql());
    return bd->ejecuta(sql.c_str(), nullptr, false, true);
}
