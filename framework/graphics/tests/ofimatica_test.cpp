/*
 * Tests the spreadsheet helpers. It checks cell references built from column and row numbers, sum
 * formulas over row lists, number format patterns and the error left by an unimplemented export.
 * It also checks program detection, which goes through a desktop query that the test can replace.
 */
#include <gtest/gtest.h>
#include <string>

#include "framework/core/mem.h"
#include "framework/graphics/ofimatica.h"

TEST(ofimatica, CellReferencesAndFormulas)
{
    struct Caso {
        int c, f, c2, f2;
        const char* esperado;
    };
    // Columns count from 1 (Z = 26, AA = 27, AB = 28, ZZ = 26 × 26 + 26 = 702). A zero column or
    // row is left out of the text, and a nonzero second pair adds a ":" range.
    const Caso casos[] = {{28, 5, 0, 0, "AB5"},  {1, 1, 3, 10, "A1:C10"}, {0, 7, 0, 0, "7"},
                          {26, 0, 0, 0, "Z"},    {27, 1, 0, 0, "AA1"},    {52, 1, 53, 2, "AZ1:BA2"},
                          {702, 3, 0, 0, "ZZ3"}};
    for (const Caso& c : casos)
        EXPECT_STREQ(referencia_celda(c.c, c.f, c.c2, c.f2), c.esperado);
    // Consecutive rows give a SUM range, rows with gaps give a chain of additions, a single row
    // still gives a range, and an empty list gives an empty text.
    EXPECT_STREQ(formula_suma("B", {4, 5, 6}), "=SUM(B4:B6)");
    EXPECT_STREQ(formula_suma("B", {4, 6}), "=B4+B6");
    EXPECT_STREQ(formula_suma("A", {1, 3, 7}), "=A1+A3+A7");
    EXPECT_STREQ(formula_suma("C", {9}), "=SUM(C9:C9)");
    EXPECT_STREQ(formula_suma("C", {}), "");
    EXPECT_STREQ(formato_numero(0), "#.##0");
    EXPECT_STREQ(formato_numero(2), "#.##0,00");
    EXPECT_NE(exporta_no_implementada(), 0);
    EXPECT_STREQ(ultimo_error, "No implementada");
}

TEST(ofimatica, ProgramChecksAskTheDesktop)
{
    // The query receives a MIME type and returns a desktop file name; only the spreadsheet type
    // gets an answer here.
    pon_consulta_programa([](const char* tipo) {
        return std::string(tipo) == "application/vnd.oasis.opendocument.spreadsheet"
                   ? "libreoffice-calc.desktop"
                   : "";
    });
    EXPECT_EQ(hay_calc(), 1);
    EXPECT_EQ(hay_excel(), 0);
    EXPECT_EQ(hay_word(), 0);
    // Clears the stub query so it does not stay installed for other tests.
    pon_consulta_programa(nullptr);
}
