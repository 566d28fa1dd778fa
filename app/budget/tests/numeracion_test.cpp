#include "app/budget/numeracion.h"

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "obra_prueba.h"
#include "platform/ado/Valor.h"

TEST(divide_mascara, Casos)
{
    struct Caso {
        const char* mascara;
        const char* prefijo;
        int ancho_capitulo;
        const char* separador;
        int ancho;
    };
    constexpr Caso CASOS[] = {
        {"C##.###", "C", 2, ".", 3}, {"", "", 1, ".", 1},
        {"Nº", "Nº", 1, ".", 1},                                 // no run: all prefix
        {"##", "", 2, "", 1},        {"P#-##x", "P", 1, "-", 2}, // the suffix is not used
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.mascara);
        const Cmascara_num m = divide_mascara(c.mascara);
        EXPECT_EQ(m.prefijo, c.prefijo);
        EXPECT_EQ(m.ancho_capitulo, c.ancho_capitulo);
        EXPECT_EQ(m.separador, c.separador);
        EXPECT_EQ(m.ancho, c.ancho);
    }
}

// root: C1 (C11 (U3), U1, C12 (U4), U2), C2 with quantity 0 (U5), C3 (U1 again).
class Numeracion : public ObraPrueba
{
protected:
    void SetUp() override
    {
        ObraPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        c1 = concepto("C1", 1, 0);
        c11 = concepto("C11", 1, 0);
        c12 = concepto("C12", 1, 0);
        c2 = concepto("C2", 1, 0);
        c3 = concepto("C3", 1, 0);
        u1 = concepto("U1", 2, 1);
        u2 = concepto("U2", 2, 1);
        u3 = concepto("U3", 2, 1);
        u4 = concepto("U4", 2, 1);
        u5 = concepto("U5", 2, 1);
        r_c1 = linea(1, c1, 1);
        r_c11 = linea(c1, c11, 1);
        r_u3 = linea(c11, u3, 7);
        r_u1 = linea(c1, u1, 1);
        r_c12 = linea(c1, c12, 1);
        r_u4 = linea(c12, u4, 1);
        r_u2 = linea(c1, u2, 1);
        r_c2 = linea(1, c2, 0);
        r_u5 = linea(c2, u5, 1);
        r_c3 = linea(1, c3, 2);
        r_u1b = linea(c3, u1, 1);
        ajuste("calnummas1", "C##.###");
        ajuste("calnummas2", "C##.###");
    }
    std::string con(int32_t ide) { return numero_concepto(m_doc.numeracion(), ide); }
    std::string rel(int32_t ide) { return numero_relacion(m_doc.numeracion(), ide); }

    int32_t c1, c11, c12, c2, c3, u1, u2, u3, u4, u5;
    int32_t r_c1, r_c11, r_u3, r_u1, r_c12, r_u4, r_u2, r_c2, r_u5, r_c3, r_u1b;
};

TEST_P(Numeracion, MaskWithoutLimits)
{
    EXPECT_EQ(rel(r_c1), "C01");
    EXPECT_EQ(m_doc.numeracion().estado(), 1);
    EXPECT_EQ(rel(r_c11), "C01.01");
    EXPECT_EQ(rel(r_u3), "C01.01.001");
    EXPECT_EQ(rel(r_u1), "C01.002"); // the sub-chapter before it counts as one item
    EXPECT_EQ(rel(r_c12), "C01.03");
    EXPECT_EQ(rel(r_u4), "C01.03.001");
    EXPECT_EQ(rel(r_u2), "C01.004");
    EXPECT_EQ(rel(r_c3), "C03"); // the zero chapter keeps its position
    EXPECT_EQ(rel(r_u1b), "C03.001");
    EXPECT_EQ(con(c1), "C01");
    EXPECT_EQ(con(u3), "C01.01.001");
    EXPECT_EQ(con(u1), "C01.002"); // a concept used twice keeps its first number
    EXPECT_EQ(con(c3), "C03");
    // Without calnumsincan the zero-quantity chapter and its content have none.
    EXPECT_EQ(rel(r_c2), "");
    EXPECT_EQ(con(c2), "");
    EXPECT_EQ(rel(r_u5), "");
    EXPECT_EQ(con(u5), "");
    EXPECT_EQ(con(1), "");
}

TEST_P(Numeracion, OptionsChangeTheNumbers)
{
    ajuste("calnumcero", 1);
    ajuste("calnumsincan", 1);
    EXPECT_EQ(rel(r_c1), "C00");
    EXPECT_EQ(rel(r_c11), "C00.01"); // only the first level counts from 0
    EXPECT_EQ(rel(r_c2), "C01");
    EXPECT_EQ(rel(r_u5), "C01.001");
    EXPECT_EQ(con(c3), "C02");

    // One level of own numbering for lines: units of sub-chapters go on with the
    // numbering of their first-level chapter; concepts keep theirs.
    ajuste("calnumcero", 0);
    ajuste("calnumsincan", 0);
    ajuste("calnumniv1", 1);
    ajuste("calnummas2", "");
    m_doc.numeracion().vacia();
    EXPECT_EQ(rel(r_u3), "C01.001");
    EXPECT_EQ(rel(r_u1), "C01.002");
    EXPECT_EQ(rel(r_c12), "C01.03");
    EXPECT_EQ(rel(r_u4), "C01.003");
    EXPECT_EQ(rel(r_u2), "C01.004");
    EXPECT_EQ(con(u3), "1.1.1"); // default mask: no prefix, widths 1, "."
    EXPECT_EQ(con(u2), "1.4");

    // Numbering from a chapter.
    ajuste("calnumcod", "C1");
    ASSERT_EQ(numeracion_calcula(m_doc.numeracion(), true), 0) << ultimo_error;
    EXPECT_EQ(rel(r_c11), "C01");
    EXPECT_EQ(rel(r_u1), "C002");
    EXPECT_EQ(rel(r_c1), "");
    ajuste("calnumcod", "NADA");
    EXPECT_NE(numeracion_calcula(m_doc.numeracion(), true), 0);
    EXPECT_STREQ(ultimo_error, "Código raíz no encontrado (NADA)");
    EXPECT_EQ(m_doc.numeracion().estado(), 0);
}

TEST_P(Numeracion, StoredAndManualNumbers)
{
    ASSERT_EQ(numeracion_graba(m_doc.numeracion(), 1), 0) << ultimo_error;
    EXPECT_EQ(m_doc.numeracion().estado(), 0);
    const auto guardado = [&](const char* sql, int32_t ide) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
        const Cdato& d = consulta_valor(m_doc, sql, p);
        return d.texto() ? std::string(d.texto()) : std::string("<null>");
    };
    EXPECT_EQ(guardado("select num from rcc where ide=?", r_u2), "C01.004");
    EXPECT_EQ(guardado("select num from rcc where ide=?", r_u5), "C02.001"); // with zero chapters
    EXPECT_EQ(guardado("select num from con where ide=?", u1), "C01.002");
    EXPECT_EQ(guardado("select num from con where ide=?", 1), "<null>");

    // Manual numbering shows the stored numbers, even when they no longer fit.
    ASSERT_EQ(ejecuta_sqlf(m_doc, "update con set num='X9' where ide=%d", u1), 0);
    ajuste("calnumman", 1);
    m_doc.numeracion().vacia();
    EXPECT_EQ(con(u1), "X9");
    EXPECT_EQ(m_doc.numeracion().estado(), 2);
    EXPECT_EQ(rel(r_u5), "C02.001");

    // A second store clears the old numbers first.
    ajuste("calnumman", 0);
    ASSERT_EQ(numeracion_graba(m_doc.numeracion(), -1), 0);
    EXPECT_EQ(guardado("select num from rcc where ide=?", r_u5), "<null>");
    EXPECT_EQ(guardado("select num from con where ide=?", u1), "C01.002");
}

TEST_P(Numeracion, EscapeStopsTheWalk)
{
    Cpersona_terminal terminal({nullptr, Cbarra_terminal::nunca});
    Cinstala_persona instala(terminal);
    terminal.pide_parada();
    EXPECT_NE(numeracion_calcula(m_doc.numeracion(), false), 0);
    EXPECT_STREQ(ultimo_error, "Operación cancelada");
    EXPECT_EQ(m_doc.numeracion().estado(), 0);
    // The stop ends with the progress window: the next request numbers.
    EXPECT_EQ(rel(r_c1), "C01");
}

TEST_P(Numeracion, CircularChaptersEndTheWalk)
{
    linea(c11, c1, 1);
    EXPECT_NE(numeracion_calcula(m_doc.numeracion(), true), 0);
    EXPECT_STREQ(ultimo_error, "La estructura de conceptos tiene referencias circulares");
    EXPECT_EQ(con(u1), "");
}

MOTORES_BD(Numeracion);
