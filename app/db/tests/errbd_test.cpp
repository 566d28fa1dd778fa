/*
 * Checks the database error reports: the ADO error-name lookup, the exact text each reporting
 * function leaves in ultimo_error, which entry of an error list a report uses, the 255-character
 * cut and silencing. Every reporting call is expected to return -1, so a caller can return its
 * value directly as its own failure.
 */
#include "app/db/errbd.h"

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "platform/ado/adotipos.h"

namespace
{

TEST(NombreErrorAdo, NamesTheLowSixteenBits)
{
    struct Caso {
        uint32_t codigo;
        const char* nombre;
    };
    // Only the low sixteen bits pick the name, so 0x800A0CC1, whose low bits are 0x0CC1 = 3265,
    // names the same error as 3265. Codes without a name, 3999 and 0, give a null pointer and not
    // an empty text.
    const Caso casos[] = {
        {3265, "ErrItemNotFound"},
        {0x800A0CC1, "ErrItemNotFound"},
        {3724, "ErrCantConvertvalue"},
        {3000, "ErrProviderFailed"},
        {3751, "ErrDenyTypeNotSupported"},
        {3717, "wrnSecurityDialog"},
        {3999, nullptr},
        {0, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const char* n = nombre_error_ado(c.codigo);
        if (c.nombre)
            EXPECT_STREQ(n, c.nombre);
        else
            EXPECT_EQ(n, nullptr);
    }
}

TEST(InformesBd, ExactTexts)
{
    // An empty extra text adds nothing after the code line. A code without a name is shown as
    // "(Error Desconocido)" followed by its low sixteen bits in decimal.
    EXPECT_EQ(informa_error_ado("", 0x800A0F9F), -1);
    EXPECT_STREQ(ultimo_error, "[ADO]\n800a0f9f\n(Error Desconocido) (3999)");

    EXPECT_EQ(informa_error_ado("detalle", ado::hresult(3265)), -1);
    EXPECT_STREQ(ultimo_error, "[ADO]\n800a0cc1\nErrItemNotFound (3265)\n\ndetalle");

    // A connection error shows its source and description but no error name. The COM report below
    // adds the name line and then the extra text, with its percent signs kept as written.
    ado::Error e;
    e.Number = ado::hresult(ado::ERR_INTEGRIDAD);
    e.Source = "SQLite";
    e.Description = "UNIQUE constraint failed";
    EXPECT_EQ(informa_error_ado_conexion(e, nullptr), -1);
    EXPECT_STREQ(ultimo_error, "[ADO Error]\n800a0e87\nSQLite\nUNIQUE constraint failed");

    // A LIKE pattern in the extra text keeps its percent signs.
    const char* sql = "select * from con where cod like '%a%s%d'";
    EXPECT_EQ(informa_error_com(sql, e), -1);
    EXPECT_EQ(std::string(ultimo_error),
              std::string("[COM Error]\n800a0e87\nErrIntegrityViolation\nSQLite\nUNIQUE "
                          "constraint failed\n\n") +
                  sql);

    EXPECT_EQ(error_fatal(FATAL_CIERRA), -1);
    EXPECT_STREQ(ultimo_error, "Error fatal (0014)");
    EXPECT_EQ(error_fatal_texto(FATAL_EJECUTA, "delete from con"), -1);
    EXPECT_STREQ(ultimo_error, "Error fatal (0007)\n\ndelete from con");
    // Two fatal codes share the number 0016 and differ only by the "b" suffix. The table variants
    // put the table name first and end with a space.
    EXPECT_EQ(error_fatal_tabla(FATAL_COPIA_ANTERIOR, "con"), -1);
    EXPECT_STREQ(ultimo_error, "con: Fatal (0016) ");
    EXPECT_EQ(error_fatal_tabla(FATAL_REPARA_COLUMNA, "rel"), -1);
    EXPECT_STREQ(ultimo_error, "rel: Fatal (0016b) ");
}

TEST(InformesBd, ResultReportTakesTheLastErrorOfTheList)
{
    std::vector<ado::Error> errores;
    // A zero status reports nothing and returns 0. With an empty list, a failing status is
    // reported from its code alone.
    EXPECT_EQ(informa_resultado(errores, 0, nullptr), 0);
    EXPECT_EQ(informa_resultado(errores, ado::ERR_TRANSACCION, nullptr), -1);
    EXPECT_STREQ(ultimo_error, "[ADO]\n800a0e82\nErrInvalidTransaction (3714)");
    for (const char* d : {"uno", "dos", "tres"}) {
        ado::Error e;
        e.Number = ado::hresult(ado::ERR_PROVEEDOR);
        e.Source = "ODBC";
        e.Description = d;
        errores.push_back(e);
    }
    EXPECT_EQ(informa_resultado(errores, ado::ERR_PROVEEDOR, "x"), -1);
    EXPECT_STREQ(ultimo_error, "[ADO Error]\n800a0bb8\nODBC\ntres\n\nx");
    // A raised failure is reported from the first entry, or from its status alone.
    EXPECT_EQ(informa_fallo(errores, ado::ERR_PROVEEDOR, nullptr), -1);
    EXPECT_STREQ(ultimo_error, "[COM Error]\n800a0bb8\nErrProviderFailed\nODBC\nuno");
    EXPECT_EQ(informa_fallo({}, ado::ERR_CERRADO, "{ cod }"), -1);
    EXPECT_STREQ(ultimo_error, "[COM Error]\n800a0e78\nErrObjectClosed\n\n\n\n{ cod }");
}

TEST(InformesBd, LongReportIsCutAt255)
{
    const std::string extra(600, 'x');
    // With 600 characters of extra text the report does not fail: it is cut to 255 characters.
    informa_error_ado(extra.c_str(), ado::hresult(3001));
    EXPECT_EQ(std::string(ultimo_error).size(), 255u);
}

TEST(InformesBd, SilencedReportRecordsNothingButFails)
{
    error_pon("anterior");
    {
        // While the silencer lives, reports still return -1 but leave the earlier text in
        // ultimo_error.
        Csilencio s;
        EXPECT_EQ(error_fatal(FATAL_BUSCA), -1);
        EXPECT_EQ(informa_error_ado("x", 0x800A0BB9), -1);
    }
    EXPECT_STREQ(ultimo_error, "anterior");
}

} // namespace
