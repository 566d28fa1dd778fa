/*
 * Builds text reports for database errors and fatal errors, then passes them to error_pon or
 * error_mensaje and returns that call's result. Each database report starts with a bracketed tag
 * and the code as eight hex digits. It then gives either a name from the table, found by the low
 * 16 bits of the code, or the error's own source and description. Any extra text is added after a
 * blank line. informa_resultado and informa_fallo choose which report to build from an error list
 * and a status.
 */
#include "app/db/errbd.h"

#include <cstdio>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "platform/ado/adotipos.h"

namespace
{

// One table entry, pairing a 16-bit ADO code with its name.
struct NombreAdo {
    uint16_t codigo;
    const char* nombre;
};

// ADO's ErrorValueEnum without "ad"; "ErrCantConvertvalue" is ADO's own spelling.
constexpr NombreAdo NOMBRES_ADO[] = {
    {3000, "ErrProviderFailed"},
    {3001, "ErrInvalidArgument"},
    {3002, "ErrOpeningFile"},
    {3003, "ErrReadFile"},
    {3004, "ErrWriteFile"},
    {3021, "ErrNoCurrentRecord"},
    {3219, "ErrIllegalOperation"},
    {3220, "ErrCantChangeProvider"},
    {3246, "ErrInTransaction"},
    {3251, "ErrFeatureNotAvailable"},
    {3265, "ErrItemNotFound"},
    {3367, "ErrObjectInCollection"},
    {3420, "ErrObjectNotSet"},
    {3421, "ErrDataConversion"},
    {3704, "ErrObjectClosed"},
    {3705, "ErrObjectOpen"},
    {3706, "ErrProviderNotFound"},
    {3707, "ErrBoundToCommand"},
    {3708, "ErrInvalidParamInfo"},
    {3709, "ErrInvalidConnection"},
    {3710, "ErrNotReentrant"},
    {3711, "ErrStillExecuting"},
    {3712, "ErrOperationCancelled"},
    {3713, "ErrStillConnecting"},
    {3714, "ErrInvalidTransaction"},
    {3715, "ErrNotExecuting"},
    {3716, "ErrUnsafeOperation"},
    {3717, "wrnSecurityDialog"},
    {3718, "wrnSecurityDialogHeader"},
    {3719, "ErrIntegrityViolation"},
    {3720, "ErrPermissionDenied"},
    {3721, "ErrDataOverflow"},
    {3722, "ErrSchemaViolation"},
    {3723, "ErrSignMismatch"},
    {3724, "ErrCantConvertvalue"},
    {3725, "ErrCantCreate"},
    {3726, "ErrColumnNotOnThisRow"},
    {3727, "ErrURLDoesNotExist"},
    {3728, "ErrTreePermissionDenied"},
    {3729, "ErrInvalidURL"},
    {3730, "ErrResourceLocked"},
    {3731, "ErrResourceExists"},
    {3732, "ErrCannotComplete"},
    {3733, "ErrVolumeNotFound"},
    {3734, "ErrOutOfSpace"},
    {3735, "ErrResourceOutOfScope"},
    {3736, "ErrUnavailable"},
    {3737, "ErrURLNamedRowDoesNotExist"},
    {3738, "ErrDelResOutOfScope"},
    {3739, "ErrPropInvalidColumn"},
    {3740, "ErrPropInvalidOption"},
    {3741, "ErrPropInvalidValue"},
    {3742, "ErrPropConflicting"},
    {3743, "ErrPropNotAllSettable"},
    {3744, "ErrPropNotSet"},
    {3745, "ErrPropNotSettable"},
    {3746, "ErrPropNotSupported"},
    {3747, "ErrCatalogNotSet"},
    {3748, "ErrCantChangeConnection"},
    {3749, "ErrFieldsUpdateFailed"},
    {3750, "ErrDenyNotSupported"},
    {3751, "ErrDenyTypeNotSupported"},
};

// Zero-padded lowercase hex, always eight digits for a 32-bit value; for example, 0x800A0E7A gives
// "800a0e7a". The buffer fits them plus the terminator.
std::string hex8(uint32_t n)
{
    char b[16];
    std::snprintf(b, sizeof b, "%08lx", static_cast<unsigned long>(n));
    return b;
}

// The assembled report is recorded as it is: a '%' of an SQL text stays a '%'.
int registra_informe(std::string texto, const char* extra)
{
    // A null or empty extra adds nothing, so the report does not end with a blank line.
    if (extra && *extra) {
        texto += "\n\n";
        texto += extra;
    }
    return error_pon(texto.c_str());
}

} // namespace

// Only the low word is compared, so a full HRESULT such as 0x800A0BB9 matches 3001. The scan is
// linear, and a code not in the table gives nullptr.
const char* nombre_error_ado(uint32_t codigo)
{
    const uint16_t bajo = static_cast<uint16_t>(codigo & 0xFFFF);
    for (const NombreAdo& n : NOMBRES_ADO)
        if (n.codigo == bajo)
            return n.nombre;
    return nullptr;
}

int informa_error_ado(const char* extra, uint32_t hresult)
{
    // The decimal shown is the low word. For example, 0x800A0E7A gives "ErrProviderNotFound
    // (3706)".
    const uint32_t bajo = hresult & 0xFFFF;
    const char* nombre = nombre_error_ado(bajo);
    std::string t = "[ADO]\n" + hex8(hresult) + "\n";
    t += nombre ? nombre : LEN("(Error Desconocido)");
    t += " (" + std::to_string(bajo) + ")";
    return registra_informe(std::move(t), extra);
}

int informa_error_ado_conexion(const ado::Error& error, const char* extra)
{
    // No table lookup here; the report carries the error's own source and description.
    std::string t = "[ADO Error]\n" + hex8(error.Number) + "\n";
    t += error.Source + "\n" + error.Description;
    return registra_informe(std::move(t), extra);
}

int informa_error_com(const char* extra, const ado::Error& error)
{
    // The full Number is passed on; nombre_error_ado masks it itself.
    const char* nombre = nombre_error_ado(error.Number);
    std::string t = "[COM Error]\n" + hex8(error.Number) + "\n";
    t += nombre ? nombre : LEN("(Error Desconocido)");
    t += "\n" + error.Source + "\n" + error.Description;
    return registra_informe(std::move(t), extra);
}

int informa_resultado(const std::vector<ado::Error>& errores, int estado, const char* extra)
{
    // Status 0 reports nothing and returns 0. With errors present, only the last one in the list
    // is reported.
    if (estado == 0)
        return 0;
    if (errores.empty())
        return informa_error_ado(extra, ado::hresult(estado));
    return informa_error_ado_conexion(errores.back(), extra);
}

int informa_fallo(const std::vector<ado::Error>& errores, int estado, const char* extra)
{
    // Here the first error is reported instead. With no errors, one is built whose Number comes
    // from the status and whose other fields keep their defaults.
    if (!errores.empty())
        return informa_error_com(extra, errores.front());
    ado::Error error;
    error.Number = ado::hresult(estado);
    return informa_error_com(extra, error);
}

int error_fatal(const char* codigo)
{
    return error_mensaje("%s %s", LEN("Error fatal"), codigo);
}

int error_fatal_texto(const char* codigo, const char* texto)
{
    // A null texto becomes an empty string, so the format never receives null.
    return error_mensaje("%s %s\n\n%s", LEN("Error fatal"), codigo, texto ? texto : "");
}

int error_fatal_tabla(const char* codigo, const char* tabla)
{
    // The table name comes before the code here, and the trailing space is kept.
    return error_mensaje("%s: Fatal %s ", tabla ? tabla : "", codigo);
}
