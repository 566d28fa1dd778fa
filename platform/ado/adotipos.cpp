/*
 * Maps the DataType that an engine reports for a column to the column kind that the database layer
 * works with.
 */
#include "platform/ado/adotipos.h"

namespace ado
{

Clase clase_de_tipo(DataType tipo)
{
    switch (tipo) {
    case DataType::SmallInt:
    case DataType::UnsignedTinyInt:
        return Clase::entero_corto;
    case DataType::Integer:
    case DataType::BigInt:
    case DataType::Numeric:
        return Clase::entero;
    case DataType::Double:
        return Clase::real;
    case DataType::Date:
    case DataType::DBTimeStamp:
        return Clase::fecha;
    case DataType::WChar:
    case DataType::VarWChar:
        return Clase::texto;
    case DataType::Binary:
    case DataType::VarBinary:
    case DataType::LongVarBinary:
        return Clase::binario;
    case DataType::LongVarWChar:
        return Clase::memo;
    // Boolean, Empty and any value not listed come here, so callers get Clase::ninguna for a type
    // that has no column kind.
    default:
        return Clase::ninguna;
    }
}

} // namespace ado
