// Texts of COM result codes (HRESULT) for the last error: symbolic names and ranges of the
// COM, OLE and storage codes, the system's message for a code (Win32 codes through errno),
// and the recording of failures and caught exceptions. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

/// What a caught COM exception carries: its code, source and description (1252).
struct Cerror_com {
    std::int32_t codigo = 0;
    std::string fuente;
    std::string descripcion;
};

/// The symbolic name of a code ("E_FAIL"), or null.
const char* nombre_hresult(std::int32_t codigo);
/// The name of the first range that holds the code ("CACHE_E_FIRST...CACHE_E_LAST"), or null.
const char* rango_hresult(std::int32_t codigo);
/// The name of a facility number: 0 to 4 named, higher "FACILITY_ITF", negative "FACILITY_NULL".
const char* facilidad_hresult(std::int32_t facilidad);
/// "<name> ($XXXXXXXX)", "rango: <range> ($XXXXXXXX)" or "severo: <severity>, facilidad:
/// <facility> ($XXXXXXXX)"; a temporary text.
const char* texto_hresult(std::int32_t codigo);
/// The system's message for a code: the Spanish text of the common codes, the errno text of a
/// Win32 code (facility 7), else texto_hresult. A temporary text.
const char* mensaje_hresult(std::int32_t codigo);
/// The Win32 code (facility 7) for an errno value; E_FAIL for 0.
std::int32_t hresult_de_errno(int e);
/// The errno value of a Win32 code (facility 7), or 0 for any other code.
int errno_de_hresult(std::int32_t codigo);
/// Records "general de OLE" and the system's message for the code. -1.
int error_ole(std::int32_t codigo);
/// Records "OLE: (xxxxxxxx) <message>", then its source and description on lines of their own.
/// Answers the exception's dispatch error number (0 outside 0x80040200..0x8004FFFF).
int error_com(const Cerror_com& excepcion);
