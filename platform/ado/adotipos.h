// Types shared by the objects that stand in for ADO: statuses, ADO's enumerations with
// ADO's numbers, the error record and the column kinds. No Qt, no engine headers.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace ado
{

// Statuses. 0 is success; a failure returns the number of the ADO ErrorValueEnum member
// that describes it, so the layers above can name it as ADO does ("ErrItemNotFound").
inline constexpr int ERR_PROVEEDOR = 3000;      // the engine failed (SQL error, I/O ...)
inline constexpr int ERR_ARGUMENTO = 3001;      // a bad argument (bad name, key too long ...)
inline constexpr int ERR_SIN_REGISTRO = 3021;   // at BOF or EOF, or the record was deleted
inline constexpr int ERR_OPERACION = 3219;      // not allowed in the object's state
inline constexpr int ERR_EN_TRANSACCION = 3246; // not allowed inside a transaction
inline constexpr int ERR_NO_DISPONIBLE = 3251;  // the object does not offer it
inline constexpr int ERR_NO_ENCONTRADO = 3265;  // no such column, table, index or property
inline constexpr int ERR_CONVERSION = 3421;     // the value cannot become the column's type
inline constexpr int ERR_CERRADO = 3704;        // the object is closed
inline constexpr int ERR_ABIERTO = 3705;        // the object is already open
inline constexpr int ERR_CONEXION = 3709;       // no usable connection
inline constexpr int ERR_CANCELADO = 3712;      // stopped by the user
inline constexpr int ERR_TRANSACCION = 3714;    // no transaction to commit or roll back
inline constexpr int ERR_INTEGRIDAD = 3719;     // a constraint was violated
inline constexpr int ERR_PERMISO = 3720;        // read-only database or record set
inline constexpr int ERR_DESBORDAMIENTO = 3721; // value outside the column's range or size
inline constexpr int ERR_BLOQUEADO = 3730;      // the database is busy or locked
inline constexpr int ERR_EXISTE = 3731;         // the database to create exists

/// The HRESULT that ADO reports for a status: 0x800A0000 | status.
constexpr uint32_t hresult(int estado)
{
    return 0x800A0000u | static_cast<uint32_t>(estado);
}

/// One entry of a connection's error list. Texts are 1252.
struct Error {
    uint32_t Number = 0;     // HRESULT (see hresult)
    std::string Source;      // "ADODB.Recordset", "SQLite", "ODBC" ...
    std::string Description; // the message
    std::string SQLState;    // five characters from the engine, or empty
    int32_t NativeError = 0; // the engine's own code
};

/// Which engine a connection runs on.
enum class Motor { ninguno = 0, sqlite = 1, odbc = 2 };

// ADO's enumerations, members named as ADO names them without the prefix "ad".
enum class CursorType { OpenForwardOnly = 0, OpenKeyset = 1, OpenDynamic = 2, OpenStatic = 3 };
enum class LockType {
    LockReadOnly = 1,
    LockPessimistic = 2,
    LockOptimistic = 3,
    LockBatchOptimistic = 4
};
enum class CommandType { CmdText = 1, CmdTable = 2, CmdFile = 256, CmdTableDirect = 512 };
enum class SeekOption {
    SeekFirstEQ = 1,
    SeekLastEQ = 2,
    SeekAfterEQ = 4,
    SeekAfter = 8,
    SeekBeforeEQ = 16,
    SeekBefore = 32
};
enum class Schema { SchemaColumns = 4, SchemaIndexes = 12, SchemaTables = 20 };

/// ADO DataTypeEnum values that the engines' column types are reported as.
enum class DataType {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Double = 5,
    Date = 7,
    Boolean = 11,
    UnsignedTinyInt = 17,
    BigInt = 20,
    Binary = 128,
    WChar = 130,
    Numeric = 131,
    DBTimeStamp = 135,
    VarBinary = 204,
    VarWChar = 202,
    LongVarWChar = 203,
    LongVarBinary = 205,
};

/// Column kinds of the database layer, derived from the ADO type.
enum class Clase {
    ninguna = 0,
    entero_corto = 2,
    entero = 4,
    real = 7,
    fecha = 8,
    texto = 10,
    binario = 11,
    memo = 12,
};

/// The column kind of an ADO type: the table of the record-set layer, with adBigInt as an
/// integer and adVarBinary as binary (ODBC servers report both).
Clase clase_de_tipo(DataType tipo);

/// Asked periodically while a statement runs; answers true when the user wants it stopped.
using Interruptor = std::function<bool()>;

} // namespace ado
