/*
 * Tests the HRESULT helpers. texto_hresult first tries a code's own name, then the named range
 * that holds it, then severity with facility, and each expected text ends with the code as $ and
 * eight hex digits. Win32 codes and errno values convert both ways. error_ole and error_com report
 * by writing ultimo_error, which each test reads right after the call.
 */
#include "framework/sys/errole.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/sys/escritorio.h"

namespace
{

// Gives the signed 32-bit HRESULT with the same bits, so 0x80004005 compares equal to the negative
// value the functions take and return.
constexpr std::int32_t hr(std::uint32_t c)
{
    return static_cast<std::int32_t>(c);
}

TEST(Errole, TextoHresultNombraRangoOFacilidad)
{
    // Cases follow the order texto_hresult tries: a name of its own, then a named range, then
    // severity with facility.
    const struct {
        std::uint32_t codigo;
        const char* texto;
    } casos[] = {
        {0x00000000u, "S_OK ($00000000)"},
        {0x80004005u, "E_FAIL ($80004005)"},
        {0x80030070u, "STG_E_MEDIUMFULL ($80030070)"},
        {0x800401F0u, "CO_E_NOTINITIALIZED ($800401F0)"},
        {0x00040171u, "CACHE_S_SAMECACHE ($00040171)"},
        // inside a range without a name of its own
        {0x80040171u, "rango: CACHE_E_FIRST...CACHE_E_LAST ($80040171)"},
        {0x800400FFu, "rango: OLE_E_FIRST...OLE_E_LAST ($800400FF)"},
        {0x0004012Fu, "rango: MARSHAL_S_FIRST...MARSHAL_S_LAST ($0004012F)"},
        // no name and no range: severity and facility
        {0x80070002u, "severo: SEVERITY_ERROR, facilidad: FACILITY_ITF ($80070002)"},
        {0x00030201u, "severo: SEVERITY_SUCCESS, facilidad: FACILITY_STORAGE ($00030201)"},
        {0x80010200u, "severo: SEVERITY_ERROR, facilidad: FACILITY_RPC ($80010200)"},
        {0x80040200u, "severo: SEVERITY_ERROR, facilidad: FACILITY_ITF ($80040200)"},
    };
    for (const auto& c : casos)
        EXPECT_STREQ(texto_hresult(hr(c.codigo)), c.texto) << std::hex << c.codigo;
    // 0x80040171 lies inside the CACHE range but has no name of its own, so nombre_hresult gives
    // null while texto_hresult above still finds the range.
    EXPECT_EQ(nombre_hresult(hr(0x80040171u)), nullptr);
    EXPECT_EQ(rango_hresult(hr(0x80040160u)), nullptr); // the gap between REGDB and CACHE
    EXPECT_STREQ(facilidad_hresult(-1), "FACILITY_NULL");
    EXPECT_STREQ(facilidad_hresult(2), "FACILITY_DISPATCH");
    EXPECT_STREQ(facilidad_hresult(9), "FACILITY_ITF");
}

TEST(Errole, Win32YErrnoSeCorresponden)
{
    // The low 16 bits carry the Win32 code, not the errno number: EACCES lands on 5 and ENOMEM on
    // 8, both under 0x80070000. errno 0 has no match and gives 0x80004005.
    EXPECT_EQ(hresult_de_errno(ENOENT), hr(0x80070002u));
    EXPECT_EQ(hresult_de_errno(EACCES), hr(0x80070005u)); // E_ACCESSDENIED
    EXPECT_EQ(hresult_de_errno(ENOMEM), hr(0x80070008u));
    EXPECT_EQ(hresult_de_errno(0), hr(0x80004005u));
    EXPECT_EQ(errno_de_hresult(hr(0x80070002u)), ENOENT);
    // Only failure codes under 0x8007 convert back; a storage code, or a success code with the
    // same low bits, gives 0.
    EXPECT_EQ(errno_de_hresult(hr(0x8007000Eu)), ENOMEM);
    EXPECT_EQ(errno_de_hresult(hr(0x80030002u)), 0); // storage, not Win32
    EXPECT_EQ(errno_de_hresult(hr(0x00070002u)), 0); // a success code
    // The system's message: Spanish for the common codes, the system's for Win32 ones.
    EXPECT_STREQ(mensaje_hresult(hr(0x80004005u)), "Error no especificado");
    EXPECT_STREQ(mensaje_hresult(hr(0x80070002u)), texto_error_sistema(ENOENT));
    EXPECT_STREQ(mensaje_hresult(hr(0x80040171u)),
                 "rango: CACHE_E_FIRST...CACHE_E_LAST ($80040171)");
}

TEST(Errole, ErrorOleRegistraYDevuelveMenosUno)
{
    // The stored text is a general OLE line, then CRLF, then the system text for the Win32 code.
    EXPECT_EQ(error_ole(hr(0x80070002u)), -1);
    EXPECT_EQ(std::string(ultimo_error),
              std::string("general de OLE\r\n") + texto_error_sistema(ENOENT));
    // The shell-list stand-in records the same text for a missing path.
    EXPECT_EQ(pidl_de_camino("/no/existe/nada"), nullptr);
    EXPECT_EQ(std::string(ultimo_error),
              std::string("general de OLE\r\n") + texto_error_sistema(ENOENT));
}

TEST(Errole, ErrorComAnadeOrigenYCausa)
{
    const struct {
        Cerror_com x;
        const char* texto;
        int wcode;
    } casos[] = {
        {{hr(0x80004005u), "", ""}, "OLE: (80004005) Error no especificado", 0},
        {{hr(0x80004005u), "ADODB.Recordset", ""},
         "OLE: (80004005) Error no especificado\nOrigen: ADODB.Recordset",
         0},
        {{hr(0x80040205u), "App", "No hay obra"},
         "OLE: (80040205) severo: SEVERITY_ERROR, facilidad: FACILITY_ITF ($80040205)\n"
         "Origen: App\nCausa:  No hay obra",
         5},
        {{hr(0x80004001u), "", "falta"}, "OLE: (80004001) No implementado\nCausa:  falta", 0},
    };
    for (const auto& c : casos) {
        // The expected return is the offset above 0x80040200 for that FACILITY_ITF code, so
        // 0x80040205 gives 5, and the other codes here give 0. The Origen and Causa lines appear
        // only when their strings are non-empty.
        EXPECT_EQ(error_com(c.x), c.wcode);
        EXPECT_STREQ(ultimo_error, c.texto);
    }
}

} // namespace
