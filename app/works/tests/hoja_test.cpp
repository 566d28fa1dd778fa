/*
 * Tests the expense sheet: reading and writing its pipe-separated text, parsing the formula typed
 * for a line, and calculating line results against a project's budget. The helpers build sheet
 * text behind the MAGICO_HOJA header and collect results or references from a Chof, so a whole
 * sheet can be compared at once. Text tests need no database. The Hoja fixture is ObraPrueba, run
 * once for each database engine through MOTORES_BD. Results that take a percentage of the budget
 * total are compared after the same rounding that redondea_total applies.
 */
#include "app/works/hoja.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/works/fases.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/redondeo.h"
#include "obra_prueba.h"

namespace
{

std::string hoja(std::initializer_list<const char*> lineas)
{
    // Every sheet text starts with the header line, and every line ends in CRLF, the form that
    // texto_hoja writes back.
    std::string s = std::string(MAGICO_HOJA) + "\r\n";
    for (const char* l : lineas)
        s += std::string(l) + "\r\n";
    return s;
}

// Returns the values that the last calculation left in each line, in sheet order.
std::vector<double> resultados(const Chof& h)
{
    std::vector<double> r;
    for (const Clinhof& l : h.lineas())
        r.push_back(l.resultado);
    return r;
}

std::vector<int32_t> referencias(const Chof& h)
{
    std::vector<int32_t> r;
    for (const Clinhof& l : h.lineas())
        r.push_back(l.referencia);
    return r;
}

// Rounds to the project's effective decimals, the rounding the sheet gives a percentage of the
// budget: with two decimals, 10% of 1234.567 gives 123.46.
double redondea_total(double x, Cpresupuesto& doc)
{
    return redondea(x, doc.ajustes().deci_efectivo());
}

} // namespace

TEST(HojaTexto, ReadsTrimsFieldsAndWritesBack)
{
    std::vector<Clinhof> l;
    // Blanks around the header and around each field are trimmed. The header is not a sheet line,
    // so four lines are read.
    const std::string t = "  RAZEZO20010914 \r\nGastos|37|0|13\r\n|82\r\nIVA|37|2|21.5\r\n"
                          "Total|83|0|0\r\n";
    ASSERT_EQ(lee_texto_hoja(t, l), 0) << ultimo_error;
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0].texto, "Gastos");
    EXPECT_EQ(l[1].tipo, HOF_SEPARADOR); // 82 is an old separator
    EXPECT_EQ(l[1].referencia, 0);
    EXPECT_EQ(l[2].referencia, 2);
    EXPECT_DOUBLE_EQ(l[2].valor, 21.5);
    // Writing normalises the text: the header loses its blanks, the old separator 82 becomes 45,
    // and missing fields are written as 0.
    EXPECT_EQ(texto_hoja(l), "RAZEZO20010914\r\nGastos|37|0|13\r\n|45|0|0\r\nIVA|37|2|21.5\r\n"
                             "Total|83|0|0\r\n");

    const std::vector<Clinhof> antes = l;
    // A header of another version fails with -1 and names the header it found.
    EXPECT_EQ(lee_texto_hoja("RAZEZO2001\r\nX|73|0|1\r\n", l), -1);
    EXPECT_STREQ(ultimo_error, "Versi\xF3n incorrecta (RAZEZO2001)");
    EXPECT_EQ(l.size(), antes.size()); // untouched on error
    // A text of blanks reads as no lines and writes back as an empty string, not as a bare header.
    ASSERT_EQ(lee_texto_hoja(" \r\n", l), 0);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(texto_hoja(l), "");
    ASSERT_EQ(lee_texto_hoja("RAZEZO20010914\nsin fin|73", l), 0); // LF ends and missing fields
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].tipo, HOF_IMPORTE);
    EXPECT_EQ(l[0].valor, 0);
}

using Hoja = ObraPrueba;

TEST_P(Hoja, PercentOfALineAndSubtotal)
{
    const double total = m_doc.conceptos().pre(1);
    ASSERT_GT(total, 0);
    Chof h(m_doc);
    ASSERT_EQ(h.lee(hoja({"Fijo|73|0|1000", "Gastos|37|1|13", "Total|83|0|0"})), 0);
    EXPECT_EQ(resultados(h), (std::vector<double>{1000, 130, total + 1130}));
    // A percentage formula is written as value%reference, and a total line is written as S.
    EXPECT_EQ(h.formula(1), "13%1");
    EXPECT_EQ(h.formula(2), "S");

    // References outside the sheet are cleared by the calculation.
    ASSERT_EQ(h.lee(hoja({"|73|0|1000", "|37|0|10", "|83|5|0"})), 0);
    EXPECT_EQ(referencias(h), (std::vector<int32_t>{0, 0, 0}));
    // With reference 0 the percentage applies to the budget total, rounded. The total line's
    // reference 5, beyond the three lines, is reset to 0.
    EXPECT_EQ(resultados(h)[2], total + 1000 + redondea_total(total * 0.1, m_doc));
}

TEST_P(Hoja, FormulaEditsAndRowMoves)
{
    Chof h(m_doc);
    ASSERT_EQ(h.lee(hoja({"a|73|0|1", "b|37|0|5", "c|76|2|0", "d|76|3|0"})), 0);
    struct Caso {
        const char* texto;
        int32_t tipo, referencia;
        double valor;
    };
    const Caso casos[] = {
        {" s3 ", HOF_SUBTOTAL, 3, 0},
        {"p", HOF_PARCIAL, 0, 0},
        {"-", HOF_SEPARADOR, 0, 0},
        {"c", HOF_CERTIFICADO, 0, 0},
        {"l2", HOF_LINEA, 2, 0},
        {"12.5%2", HOF_PORCENTAJE, 2, 12.5},
        {"1,000.5", HOF_IMPORTE, 0, 1000.5},
        {"0", 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        h.pon_formula(0, c.texto);
        EXPECT_EQ(h.lineas()[0].tipo, c.tipo);
        EXPECT_EQ(h.lineas()[0].referencia, c.referencia);
        EXPECT_DOUBLE_EQ(h.lineas()[0].valor, c.valor);
        // Clears the reference so that each case starts from 0, whatever the previous formula set.
        h.lineas()[0].referencia = 0;
    }
    // Deleting line 2: a reference to it goes, later ones move up.
    h.elimina(1);
    // After the loop the references were 0, 0, 2 and 3. Deleting the second line turns the
    // reference to it into 0, and 3 moves up to 2.
    EXPECT_EQ(referencias(h), (std::vector<int32_t>{0, 0, 2}));
    // Inserting at the top pushes the lines down, so the reference 2 follows its line and becomes
    // 3.
    h.inserta(0);
    EXPECT_EQ(referencias(h), (std::vector<int32_t>{0, 0, 0, 3}));
    h.pon_descripcion(0, "  Nueva  ");
    EXPECT_EQ(h.lineas()[0].texto, "Nueva");
}

TEST_P(Hoja, PreviousCertificationInLaterPhases)
{
    // Two phases exist and the first is current, so the budget total read here belongs to phase 1.
    ASSERT_EQ(crea_fases_hasta(m_doc, 2), 0) << ultimo_error;
    ASSERT_EQ(pon_fase_actual(m_doc, 1), 0);
    const double fase1 = m_doc.conceptos().pre(1);
    Chof h(m_doc);
    const std::string t = hoja({"|37|0|10", "|83|0|0", "|67|0|0"});
    ASSERT_EQ(h.lee(t), 0);
    EXPECT_EQ(h.lineas()[2].resultado, 0); // the first phase has nothing before it
    sql("update fascon set pre=pre+100 where fas=2 and con=1");
    ASSERT_EQ(pon_fase_actual(m_doc, 2), 0);
    ASSERT_EQ(h.lee(t), 0);
    // In phase 2 the previous certification is minus phase 1's sheet total, that is the budget
    // plus its rounded 10%. The price raised in phase 2 plays no part.
    EXPECT_DOUBLE_EQ(h.lineas()[2].resultado, -(fase1 + redondea_total(fase1 * 0.1, m_doc)));
    // Reading the previous phase leaves the current phase unchanged.
    EXPECT_EQ(m_doc.fase_actual(), 2);
}

TEST_P(Hoja, LoadsTheDefaultAndSavesIntoThePhase)
{
    Chof h(m_doc);
    // With no sheet saved, carga loads the default sheet and reports it as the default.
    ASSERT_EQ(h.carga(), 0) << ultimo_error;
    EXPECT_TRUE(h.defecto());
    ASSERT_EQ(h.lee(hoja({"Fijo|73|0|1000"})), 0);
    // After guarda the sheet belongs to the project, so a new Chof loads exactly this text.
    ASSERT_EQ(h.guarda(), 0) << ultimo_error;
    EXPECT_FALSE(h.defecto());
    Chof otra(m_doc);
    ASSERT_EQ(otra.carga(), 0);
    EXPECT_FALSE(otra.defecto());
    EXPECT_EQ(otra.texto(), hoja({"Fijo|73|0|1000"}));
    otra.pon_formula(0, "5");
    // deshace reverts the last formula edit and brings back the amount of 1000.
    ASSERT_EQ(otra.deshace(), 0);
    EXPECT_DOUBLE_EQ(otra.lineas()[0].valor, 1000);
}

MOTORES_BD(Hoja);
