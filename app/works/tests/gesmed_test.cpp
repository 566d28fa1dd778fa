#include "app/works/gesmed.h"

#include <cstring>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tests/proyecto_prueba.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

using Linea = gesmed::Clinmed;

Linea linea_gm(char tipo, double u, double l = 0, double a = 0, double h = 0,
               const char* texto = "")
{
    Linea x;
    x.tipo = tipo;
    x.texto = texto;
    x.valor[0] = u, x.valor[1] = l, x.valor[2] = a, x.valor[3] = h;
    return x;
}

Linea expresion_gm(const char* f, double u = 0, double l = 0)
{
    return linea_gm('E', u, l, 0, 0, f);
}

std::vector<double> parciales_gm(const gesmed& m)
{
    std::vector<double> r;
    for (const Linea& l : m.lineas)
        r.push_back(l.parcial);
    return r;
}

} // namespace

class Calculo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_doc.ajustes().decd = 2;
        m_doc.ajustes().decs = 2;
    }
    Cpresupuesto m_doc;
    gesmed m{&m_doc};
};

TEST_F(Calculo, SumLinesGivePartialsSubtotalsAndTotal)
{
    m.mascara = MED_UNIDADES;
    m.lineas = {linea_gm(0, 10),  linea_gm(0, 20), linea_gm('P', 0), linea_gm(0, 5),
                linea_gm('S', 0), linea_gm(0, 7),  linea_gm('T', 0)};
    EXPECT_EQ(m.calcula(), 0);
    EXPECT_EQ(parciales_gm(m), (std::vector<double>{10, 20, 30, 5, 35, 7, 42}));
    EXPECT_DOUBLE_EQ(m.total, 42);

    // A subtotal right after a partial sum: the closed partial is not counted twice.
    m.lineas = {linea_gm(0, 1), linea_gm('P', 0), linea_gm('S', 0), linea_gm(0, 2),
                linea_gm('S', 0)};
    (void)m.calcula();
    EXPECT_EQ(parciales_gm(m), (std::vector<double>{1, 1, 1, 2, 2}));
    EXPECT_DOUBLE_EQ(m.total, 3);
}

TEST_F(Calculo, ProductOfTheColumnsInUse)
{
    struct Caso {
        const char* id;
        uint8_t mascara;
        double u, l, a, h;
        double parcial;
    };
    constexpr Caso CASOS[] = {
        {"1.1", MED_TODAS, 2, 2.5, 0, 3, 15},     // an empty width counts as 1
        {"1.2", MED_TODAS, 0, 2, 3, 4, 0},        // units in use and 0: nothing
        {"1.3", 14, 0, 2, 0, 4, 8},               // units not in use: the nonzero dimensions
        {"1.4", 14, 5, 0, 0, 0, 0},               // no column contributes
        {"1.5", MED_TODAS, 3, 0, 0, 0, 3},        // units alone
        {"1.6", MED_UNIDADES, 2, 9, 9, 9, 2},     // hidden columns keep their values, unused
        {"2.1", MED_TODAS, 1, 1.005, 0, 0, 1.01}, // dimensions rounded to decd inside products
        {"2.2", MED_TODAS, 0.333, 3, 0, 0, 1},    // units unrounded, the partial to decs
        {"2.3", MED_TODAS, 1, 0.004, 0, 0, 1},    // a dimension that rounds to 0 counts as 1
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        m.mascara = c.mascara;
        m.lineas = {linea_gm(0, c.u, c.l, c.a, c.h)};
        EXPECT_EQ(m.calcula(), 0);
        EXPECT_DOUBLE_EQ(m.lineas[0].parcial, c.parcial);
        EXPECT_DOUBLE_EQ(m.total, c.parcial);
    }
    // The stored value keeps its own decimals.
    m.lineas = {linea_gm(0, 1, 1.005)};
    (void)m.calcula();
    EXPECT_DOUBLE_EQ(m.lineas[0].valor[1], 1.005);
}

TEST_F(Calculo, MaskZeroTakesTheColumnsThatHoldValues)
{
    m.mascara = 0;
    m.lineas = {linea_gm(0, 0, 2, 0, 0), linea_gm(0, 0, 0, 0, 3)};
    (void)m.calcula();
    EXPECT_EQ(m.mascara, MED_LARGO | MED_ALTO);
    EXPECT_EQ(parciales_gm(m), (std::vector<double>{2, 3}));
}

TEST_F(Calculo, FormulasCarryOverUntilTheNextFormula)
{
    m.mascara = MED_TODAS;
    m.lineas = {expresion_gm("a*b*2", 1, 2), linea_gm(0, 2, 3), expresion_gm("3*p"),
                linea_gm(0, 4, 1.5),         expresion_gm(""),  linea_gm(0, 2, 3)};
    EXPECT_EQ(m.calcula(), 0);
    const std::vector<double> p = parciales_gm(m);
    EXPECT_DOUBLE_EQ(p[0], 4);    // its own columns
    EXPECT_DOUBLE_EQ(p[1], 12);   // a*b*2 still applies
    EXPECT_DOUBLE_EQ(p[2], 9.42); // 3*p, rounded to decs, applies only to itself
    EXPECT_DOUBLE_EQ(p[3], 12);   // back to a*b*2
    EXPECT_DOUBLE_EQ(p[4], 0);    // an empty formula ends it: the plain product of 0 units
    EXPECT_DOUBLE_EQ(p[5], 6);    // plain product again
    EXPECT_DOUBLE_EQ(m.total, 4 + 12 + 9.42 + 12 + 6);
}

TEST_F(Calculo, FormulaVariablesOfOtherLines)
{
    m.mascara = MED_UNIDADES | MED_LARGO;
    m.lineas = {linea_gm(0, 2, 5), expresion_gm("a1*10+s1", 7), expresion_gm("C+d+A3", 1)};
    EXPECT_EQ(m.calcula(), 0);
    // a1: units of the line above; s1: its partial. Unused columns and lines above the
    // first give 0; the first letter is compared without regard to case.
    EXPECT_EQ(parciales_gm(m), (std::vector<double>{10, 30, 0}));
}

TEST_F(Calculo, FailedFormulaCountsZeroAndTheRestGoesOn)
{
    m.mascara = MED_UNIDADES;
    m.lineas = {expresion_gm("a*(", 3), expresion_gm(""), linea_gm(0, 4)};
    EXPECT_NE(m.calcula(), 0);
    EXPECT_EQ(parciales_gm(m), (std::vector<double>{0, 0, 4}));
    EXPECT_DOUBLE_EQ(m.total, 4);
}

TEST_F(Calculo, FromOneLineKeepsTheOtherMeasuredLines)
{
    m.mascara = MED_UNIDADES;
    m.lineas = {linea_gm(0, 1), linea_gm(0, 2), linea_gm('P', 0), linea_gm(0, 3),
                linea_gm(0, 4), linea_gm(0, 5), linea_gm('T', 0)};
    (void)m.calcula();
    for (Linea& l : m.lineas)
        l.valor[0] *= 10;
    (void)m.calcula(4, false);
    EXPECT_EQ(parciales_gm(m), (std::vector<double>{1, 2, 3, 3, 40, 5, 51}));
    (void)m.calcula(4, true);
    EXPECT_EQ(parciales_gm(m), (std::vector<double>{1, 2, 3, 3, 40, 50, 96}));
    // A start outside the list computes nothing.
    EXPECT_EQ(m.calcula(7, true), 0);
    EXPECT_DOUBLE_EQ(m.total, 96);
}

TEST(gesmed, StoredTextCases)
{
    gesmed m(nullptr);
    Linea e = expresion_gm("a*b*2", 1, 2.5);
    e.color = 2;
    e.fase = 3;
    m.lineas = {e, linea_gm('P', 0), linea_gm(0, 0), linea_gm(0, 0)};
    EXPECT_EQ(m.texto_guardado(), "2|15|\r\nE;2;3|a*b*2|1|2.5|0|0\r\nP;||0|0|0|0\r\n");
    EXPECT_EQ(m.numero_guardado(), 2);

    m.lineas = {linea_gm(0, 0), Linea()};
    EXPECT_EQ(m.texto_guardado(), "");
    EXPECT_EQ(m.numero_guardado(), 0);

    // A line break or a separator inside a text would split the stored line.
    m.lineas = {linea_gm(0, 1, 0, 0, 0, "uno|dos\r\ntres"), linea_gm(0, 0.1)};
    gesmed l(nullptr);
    ASSERT_EQ(l.analiza(m.texto_guardado()), 0);
    ASSERT_EQ(l.lineas.size(), 2u);
    EXPECT_EQ(l.lineas[0].texto, "uno\xDE"
                                 "dos  tres");
    EXPECT_DOUBLE_EQ(l.lineas[1].valor[0], 0.1);
}

TEST(gesmed, ParsesStoredText)
{
    struct Caso {
        const char* id;
        const char* texto;
        size_t lineas;
        uint8_t mascara;
    };
    constexpr Caso CASOS[] = {
        {"1.1", "1|7|\r\nE;2;3|a*b*2|1|2.5|0|0\r\n", 1, 7},
        {"1.2", "2|3|\n|x|1\n", 1, 3}, // the second line is missing: an empty line is not kept
        {"1.3", " 1|", 0, 0},          // no mask, no lines
        {"1.7", "1048576|15|", 0, 15}, // a count with no lines makes no list of empty lines
        {"1.4", "|", 0, 0},            // no count
        {"1.5", "-4|15|\r\n|a|1|1|1|1\r\n", 0, 15},              // a negative count is none
        {"1.6", "1|15|\r\n|a|1|1|1|1\r\n|b|2|2|2|2\r\n", 1, 15}, // lines beyond the count
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        gesmed m(nullptr);
        ASSERT_EQ(m.analiza(c.texto), 0);
        EXPECT_EQ(m.lineas.size(), c.lineas);
        EXPECT_EQ(m.mascara, c.mascara);
    }
    gesmed m(nullptr);
    ASSERT_EQ(m.analiza("2|15|\r\nE;2;3|a\tb  |1|2.5\r\n"), 0);
    EXPECT_EQ(m.lineas[0].tipo, 'E');
    EXPECT_EQ(m.lineas[0].color, 2);
    EXPECT_EQ(m.lineas[0].fase, 3);
    EXPECT_EQ(m.lineas[0].texto, "a b"); // control characters blank, trailing blanks cut
    EXPECT_DOUBLE_EQ(m.lineas[0].valor[1], 2.5);
    EXPECT_DOUBLE_EQ(m.lineas[0].valor[2], 0);
    EXPECT_EQ(m.lineas.size(), 1u);

    // A damaged count fails instead of asking for memory without end; the list stays.
    EXPECT_NE(m.analiza("2000000000|15|\r\n"), 0);
    EXPECT_EQ(m.lineas.size(), 1u);
}

TEST(gesmed, CompressedTextRoundTrip)
{
    gesmed m(nullptr);
    m.mascara = 7;
    m.lineas = {linea_gm('G', 0, 0, 0, 0, "g1 g2"), linea_gm(0, 2, 1.25, 3, 0, "Muro \xF1"),
                linea_gm('S', 0)};
    Clis b(1);
    ASSERT_EQ(m.formatea(b), 0);
    ASSERT_GE(b.numero(), 4);
    EXPECT_EQ(std::memcmp(b.datos(), "\x15\xCD\x5B\x07", 4), 0);
    const std::string plano = m.texto_guardado();

    Clis c(1);
    ASSERT_EQ(gesmed(nullptr).formatea(c), 0);
    EXPECT_EQ(c.numero(), 0); // an empty measurement is an empty text
    gesmed l(nullptr);
    ASSERT_EQ(l.analiza(plano), 0);
    EXPECT_EQ(l.texto_guardado(), plano);
    EXPECT_EQ(l.lineas[1].texto, "Muro \xF1");
}

TEST(gesmed, ChangeOfColumnsMovesValuesAndLetters)
{
    gesmed m(nullptr);
    m.mascara = MED_UNIDADES | MED_LARGO;
    m.lineas = {expresion_gm("a*b+b", 2, 3), linea_gm(0, 1, 4)};
    m.cambia_formato(MED_UNIDADES | MED_ANCHO);
    EXPECT_EQ(m.mascara, MED_UNIDADES | MED_ANCHO);
    EXPECT_EQ(m.lineas[0].texto, "a*c+c");
    EXPECT_DOUBLE_EQ(m.lineas[0].valor[1], 0);
    EXPECT_DOUBLE_EQ(m.lineas[0].valor[2], 3);
    EXPECT_DOUBLE_EQ(m.lineas[1].valor[2], 4);

    // Two columns dropped, none added: the first one dropped is cleared, the last kept.
    m.mascara = MED_TODAS;
    m.lineas = {linea_gm(0, 1, 2, 3, 4)};
    m.cambia_formato(MED_UNIDADES | MED_LARGO);
    EXPECT_DOUBLE_EQ(m.lineas[0].valor[2], 0);
    EXPECT_DOUBLE_EQ(m.lineas[0].valor[3], 4);
}

TEST(gesmed, UnitGivesInitialMask)
{
    struct Caso {
        const char* unidad;
        uint8_t mascara;
    };
    constexpr Caso CASOS[] = {{"UD", 1},  {" m 0", 1},   {"m", 3},  {"ML", 3},
                              {"m2", 7},  {"M\xB2", 7},  {"mh", 7}, {"mv", 11},
                              {"m3", 15}, {"m\xB3", 15}, {"kg", 3}, {"", 3}};
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.unidad);
        EXPECT_EQ(formato_unidad(c.unidad), c.mascara);
    }
    EXPECT_EQ(formato_unidad(nullptr), 3);
}

TEST(gesmed, LineAndSelectionOperations)
{
    gesmed m(nullptr);
    for (const char* t : {"0", "1", "2", "3", "4"})
        m.lineas.push_back(linea_gm(0, 1, 0, 0, 0, t));
    const auto textos = [&] {
        std::string r;
        for (const Linea& l : m.lineas)
            r += l.texto;
        return r;
    };
    Linea x = linea_gm(0, 1, 0, 0, 0, "x");
    ASSERT_EQ(m.inserta(x, 1, true), 0);
    EXPECT_EQ(x.texto, ""); // moved
    ASSERT_EQ(m.inserta(x = linea_gm(0, 1, 0, 0, 0, "y"), 99, false), 0);
    EXPECT_EQ(x.texto, "y");
    EXPECT_EQ(textos(), "0x1234y");
    EXPECT_EQ(m.elimina(1), 0);
    EXPECT_EQ(m.elimina(99), 0);
    EXPECT_EQ(textos(), "01234y");

    ASSERT_EQ(m.mueve_seleccion({0, 1, 4}), 0); // 0 and 1 before line 4
    EXPECT_EQ(textos(), "23014y");
    ASSERT_EQ(m.duplica_seleccion({0, -3, 40, 2}), 0);
    EXPECT_EQ(textos(), "232014y");
    EXPECT_NE(m.mueve_seleccion({1, 77}), 0);
    EXPECT_STRNE(ultimo_error, "");
    ASSERT_EQ(m.elimina_seleccion({0, 6, 6, 9}), 0);
    EXPECT_EQ(textos(), "32014");

    gesmed d(nullptr);
    d.lineas = {linea_gm(0, 1, 0, 0, 0, "a")};
    ASSERT_EQ(m.copia_en(d, 1, false), 0);
    EXPECT_EQ(d.lineas.size(), 6u);
    EXPECT_EQ(m.lineas[0].texto, "3");
    m.factor = 2;
    ASSERT_EQ(d.copia(m), 0);
    EXPECT_DOUBLE_EQ(d.factor, 2);
    EXPECT_EQ(d.lineas.size(), 5u);
}

// Measurements stored in projects, on SQLite and PostgreSQL.
class MedicionBd : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_doc.ajustes().decd = 2;
        m_doc.ajustes().decs = 2;
        Cdato c;
        (void)c.pon_texto("C1");
        m_cap = m_doc.crea_registro("con", c, 1, 0);
        (void)c.pon_texto("U1");
        m_uni = m_doc.crea_registro("con", c, 2, 1);
        ASSERT_GT(m_uni, 0) << ultimo_error;
        const ado::Valor p[] = {ado::Valor(1001), ado::Valor(static_cast<int>(m_cap)),
                                ado::Valor(static_cast<int>(m_uni))};
        ASSERT_EQ(ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac) values (?,?,?,512,0,0)",
                              m_doc, p),
                  0)
            << ultimo_error;
    }
    double real(const char* sql) { return consulta_valor(m_doc, sql).real(); }
    int32_t m_cap = 0, m_uni = 0;
};
MOTORES_BD(MedicionBd);

TEST_P(MedicionBd, WritesAndReadsTheRelation)
{
    gesmed m(&m_doc);
    m.mascara = MED_UNIDADES | MED_LARGO;
    m.lineas = {linea_gm(0, 2, 3.5, 0, 0, "Muro"), linea_gm(0, 1, 2)};
    m.factor = 1.5;
    (void)m.calcula();
    ASSERT_EQ(m.graba(1001), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(real("select can from rcc where ide=1001"), 9);
    EXPECT_DOUBLE_EQ(real("select fac from rcc where ide=1001"), 1.5);

    gesmed l(&m_doc);
    ASSERT_EQ(l.lee(1001), 0) << ultimo_error;
    EXPECT_EQ(l.relacion(), 1001);
    EXPECT_EQ(l.texto_guardado(), m.texto_guardado());
    EXPECT_DOUBLE_EQ(l.factor, 1.5);
    EXPECT_DOUBLE_EQ(l.total, 0); // until calculated

    // Without totals only med changes.
    l.lineas.pop_back();
    (void)l.calcula();
    ASSERT_EQ(l.graba(0, false, true), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(real("select can from rcc where ide=1001"), 9);

    // Relation 0 reads an empty list; a missing relation fails; no relation to write.
    gesmed v(&m_doc);
    EXPECT_EQ(v.lee(0), 0);
    EXPECT_TRUE(v.lineas.empty());
    EXPECT_NE(v.lee(4242), 0);
    gesmed n(&m_doc);
    EXPECT_EQ(n.graba(), 1);
    EXPECT_STREQ(ultimo_error, "!rccide\ngesmed.cpp : 542");
}

TEST_P(MedicionBd, PhaseListsUseThePhaseRowAndRestoreTheCurrentPhase)
{
    ASSERT_EQ(ejecuta_sql("insert into fas (ide) values (1)", m_doc), 0) << ultimo_error;
    ASSERT_EQ(ejecuta_sql("insert into fasrcc (ide,fas,rcc,can,fac) values (7,1,1001,0,0)", m_doc),
              0)
        << ultimo_error;
    m_doc.pon_fase_actual(0);
    gesmed m(&m_doc, 1);
    m.mascara = MED_UNIDADES;
    m.lineas = {linea_gm(0, 4)};
    (void)m.calcula();
    ASSERT_EQ(m.graba(1001), 0) << ultimo_error;
    EXPECT_EQ(m_doc.fase_actual(), 0);
    EXPECT_DOUBLE_EQ(real("select can from fasrcc where ide=7"), 4);
    EXPECT_DOUBLE_EQ(real("select can from rcc where ide=1001"), 0);

    // A list following the current phase reads phase 1 only while it is current.
    gesmed c(&m_doc);
    ASSERT_EQ(c.lee(1001), 0);
    EXPECT_TRUE(c.lineas.empty());
    m_doc.pon_fase_actual(1);
    ASSERT_EQ(c.lee(1001), 0);
    EXPECT_EQ(c.lineas.size(), 1u);
    // The project flag binds a list to phase 0 for good.
    ASSERT_EQ(c.lee(1001, 1), 0);
    EXPECT_TRUE(c.lineas.empty());
    EXPECT_EQ(c.fase(), 0);
    EXPECT_EQ(m_doc.fase_actual(), 1);

    // A phase without the relation's row is an error, not an empty measurement.
    gesmed f(&m_doc, 2);
    EXPECT_NE(f.lee(1001), 0);
    EXPECT_EQ(m_doc.fase_actual(), 1);
}
