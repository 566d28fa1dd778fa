/*
 * Tests currency conversion, amounts written in words, the display currency, and changing the base
 * currency of a project, using the currency table the program ships. The Monedas fixture points
 * the program at that table through usa_datos_programa and sets deci, decp and decu to 2 in the
 * project header. Its helpers create priced concepts and read back raw stored values and header
 * rows. This lets the tests tell the stored data apart from what valor_campo shows in the display
 * currency. The last test forces a failure partway through a base change and checks that prices
 * and settings come back unchanged, including after reopening.
 */
#include "app/budget/monedas.h"

#include <string>

#include <gtest/gtest.h>

#include "app/budget/tabmon.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/letras.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "monedas_prueba.h"
#include "proyecto_prueba.h"

namespace
{

// Currency ids in the shipped table. NINGUNA is treated as absent: conversions to or from it
// return the value unchanged, and making it the base fails with "Factor nulo".
constexpr int32_t EUR = 1, ESP = 2, KWD = 8, NINGUNA = 99;

// Wrappers that return std::string, so the expected texts can be joined with +.
std::string l_real(double x, int d, bool m)
{
    return letras_real(x, d, m);
}
std::string l_entero(int64_t n, bool m)
{
    return letras_entero(n, m);
}

} // namespace

class Monedas : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        // Stops before touching the currency table when the base setup skipped or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(usa_datos_programa());
        for (const char* k : {"deci", "decp", "decu"})
            ajusta(k, 2);
    }
    void ajusta(const char* clave, int32_t v)
    {
        ASSERT_EQ(m_doc.cabecera().pon_valor_entero(clave, v), 0) << ultimo_error;
    }
    // Stores the price with Cdato_doble(precio, -1) directly in the table, so it is not converted.
    int32_t concepto(const char* codigo, double precio)
    {
        const int32_t ide = m_doc.conceptos().crea(2, 0, codigo);
        EXPECT_GT(ide, 0) << ultimo_error;
        EXPECT_EQ(m_doc.conceptos().graba_campo_ide(ide, "pre", Cdato::Cdato_doble(precio, -1)), 0);
        return ide;
    }
    // Reads the raw stored value through the table. valor_campo, by contrast, converts prices into
    // the display currency.
    double guardado(const char* tabla, const char* campo, int32_t ide)
    {
        Cdato v;
        EXPECT_EQ(m_doc.tabla(tabla)->lee_valor(campo, ide, v), 0) << ultimo_error;
        return v.real();
    }
    // Header settings are rows of cab keyed by cod, with the value as text in res.
    int32_t cabecera(const char* clave)
    {
        return texto_a_entero(
            consulta_valorf(m_doc, "select res from cab where cod='%s'", clave).texto_temporal());
    }
};

TEST_P(Monedas, ConversionsWithAndWithoutDisplayCurrency)
{
    struct Caso {
        const char* id;
        int32_t visible, origen, destino;
        int clase;
        double valor, esperado;
    };
    const Caso casos[] = {
        {"1.1", 0, 0, 0, MONEDA_PRECIO, 12.345, 12.35}, // base, rounded to decp
        {"1.2", 0, EUR, ESP, MONEDA_PRECIO, 10, 1664},  // column 4 of the peseta: 0
        {"1.3", 0, ESP, EUR, MONEDA_PRECIO, 1664, 10},  // 10.0009 with decp
        {"1.4", 0, EUR, EUR, MONEDA_IMPORTE, 2.345, 2.35},
        {"1.5", 0, NINGUNA, EUR, MONEDA_PRECIO, 5.555, 5.555}, // invalid: unchanged
        {"1.6", 0, EUR, NINGUNA, MONEDA_PRECIO, 5.555, 5.555},
        {"1.7", 0, EUR, 0, MONEDA_PRECIO, 10, 10},     // 0 is the base when nothing is shown
        {"2.1", ESP, 0, 0, MONEDA_PRECIO, 10, 1664},   // base to display
        {"2.2", ESP, 0, EUR, MONEDA_PRECIO, 1664, 10}, // display to a currency
        {"2.3", ESP, EUR, 0, MONEDA_IMPORTE, 10, 1664},
        {"2.4", ESP, ESP, ESP, MONEDA_PRECIO, 10.4, 10}, // not the base: its own decimals
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // The display currency is set per case because origin or destination 0 means the display
        // currency when one is set, and the base otherwise.
        pon_moneda_visible(m_doc, c.visible);
        EXPECT_DOUBLE_EQ(convierte_moneda(c.origen, c.destino, m_doc, c.clase, c.valor),
                         c.esperado);
    }
    pon_moneda_visible(m_doc, ESP);
    // Currency 0 is the display currency (pesetas) here, formatted with thousands separators and 0
    // decimals.
    EXPECT_STREQ(texto_moneda(0, m_doc, MONEDA_PRECIO, 10), real_texto_miles(1664, 0));
    EXPECT_STREQ(texto_moneda(EUR, m_doc, MONEDA_PRECIO, 1664), real_texto_miles(10, 2));
    EXPECT_STREQ(texto_moneda(NINGUNA, m_doc, MONEDA_PRECIO, 10), "");
}

TEST_P(Monedas, AmountInWords)
{
    // Joins the whole units to the cents.
    const std::string con = " CON ";
    struct Caso {
        const char* id;
        int32_t origen, destino;
        int clase;
        double valor;
        std::string esperado;
    };
    const Caso casos[] = {
        {"1", EUR, EUR, MONEDA_IMPORTE, 1, l_real(1, 0, true) + " EURO"},
        {"2.50", EUR, EUR, MONEDA_IMPORTE, 2.5,
         l_real(2, 0, true) + " EUROS" + con + l_entero(50, true) + " C\xC9NTIMOS"},
        {"0.01", EUR, EUR, MONEDA_IMPORTE, 0.01, l_entero(1, true) + " C\xC9NTIMO"},
        {"1.01", EUR, EUR, MONEDA_IMPORTE, 1.01,
         l_real(1, 0, true) + " EURO" + con + l_entero(1, true) + " C\xC9NTIMO"},
        {"0", EUR, EUR, MONEDA_IMPORTE, 0, ""},
        {"0.004", EUR, EUR, MONEDA_IMPORTE, 0.004, ""}, // rounds to nothing
        {"pesetas", EUR, ESP, MONEDA_IMPORTE, 1, l_real(166, 0, false) + " PESETAS"},
        {"3 decimales", KWD, KWD, MONEDA_IMPORTE, 2.125,
         l_real(2.125, 3, true) + " DINARES KUWAIT\xCD"
                                  "ES"},
        {"sin moneda", NINGUNA, EUR, MONEDA_IMPORTE, 2.5, l_real(2.5, 6, true)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(importe_letras(c.origen, c.destino, m_doc, c.clase, c.valor), c.esperado);
    }
    // With decp 6, a price's fraction is named in millionths.
    ajusta("decp", 6); // millionths
    EXPECT_EQ(importe_letras(EUR, EUR, m_doc, MONEDA_PRECIO, 1.000001),
              l_real(1, 0, true) + " EURO" + con + l_entero(1, false) + " MILLONESIMA");
    // Unlike the amount case "0.01", the zero whole part is written out here as CERO EUROS.
    EXPECT_EQ(importe_letras(EUR, EUR, m_doc, MONEDA_PRECIO, 0.000002),
              "CERO EUROS" + con + l_entero(2, false) + " MILLONESIMAS");
}

TEST_P(Monedas, StoredValuesReadInTheDisplayCurrency)
{
    const int32_t a = concepto("A", 10);
    Ccontab& con = m_doc.conceptos();
    Cdato v;
    ASSERT_EQ(con.valor_campo("pre", a, v), 0);
    EXPECT_DOUBLE_EQ(v.real(), 10);

    // The first choice turns the display currency on and takes its decimals, which is 0 for
    // pesetas.
    elige_moneda_visible(m_doc, ESP);
    EXPECT_TRUE(m_doc.ajustes().moneda_activa);
    EXPECT_EQ(m_doc.ajustes().decp_efectivo(), 0);
    EXPECT_EQ(moneda_mostrada(m_doc), ESP);
    ASSERT_EQ(con.valor_campo("pre", a, v), 0);
    EXPECT_DOUBLE_EQ(v.real(), 1664);
    EXPECT_DOUBLE_EQ(guardado("con", "pre", a), 10); // stored data do not change
    Cdato res;
    ASSERT_EQ(con.valor_campo("cod", a, res), 0);
    EXPECT_STREQ(res.texto_temporal(), "A"); // texts pass untouched

    elige_moneda_visible(m_doc, ESP); // the same choice twice: back to the base currency
    EXPECT_FALSE(m_doc.ajustes().moneda_activa);
    EXPECT_EQ(m_doc.ajustes().decp_efectivo(), 2);
    ASSERT_EQ(con.valor_campo("pre", a, v), 0);
    EXPECT_DOUBLE_EQ(v.real(), 10);

    pon_moneda_visible(m_doc, EUR); // shown currency equal to the base: nothing converted
    ASSERT_EQ(con.valor_campo("pre", a, v), 0);
    EXPECT_DOUBLE_EQ(v.real(), 10);

    pon_moneda_visible(m_doc, ESP);
    reabre(); // reading the settings clears the display currency
    EXPECT_FALSE(m_doc.ajustes().moneda_activa);
    EXPECT_EQ(moneda_mostrada(m_doc), EUR);
}

// Converting 12.34 at 0 decimals gives 2053, 0.5 gives 83 and 7.77 gives 1293. Converting back and
// rounding to 2 decimals restores the original prices.
TEST_P(Monedas, BaseCurrencyRoundTrip)
{
    const int32_t a = concepto("A", 12.34), b = concepto("B", 0.5), c = concepto("C", 0);
    const int32_t l = m_doc.tabla("rcc")->crea_relacion(a, b);
    ASSERT_GT(l, 0) << ultimo_error;
    ASSERT_EQ(m_doc.tabla("rcc")->graba_campo_ide(l, "pre", Cdato::Cdato_doble(7.77, -1)), 0);

    ASSERT_EQ(m_doc.cambia_moneda_base(ESP), 0) << ultimo_error;
    EXPECT_EQ(m_doc.ajustes().monb, ESP);
    // A 0-decimal base sets all three counts to 0.
    EXPECT_EQ(m_doc.ajustes().deci + m_doc.ajustes().decp + m_doc.ajustes().decu, 0);
    EXPECT_EQ(cabecera("monb"), ESP);
    EXPECT_DOUBLE_EQ(guardado("con", "pre", a), 2053); // 2053.20 in pesetas of 0 decimals
    EXPECT_DOUBLE_EQ(guardado("con", "pre", b), 83);
    EXPECT_DOUBLE_EQ(guardado("con", "pre", c), 0);
    EXPECT_DOUBLE_EQ(guardado("rcc", "pre", l), 1293);

    ASSERT_EQ(m_doc.cambia_moneda_base(EUR), 0) << ultimo_error;
    EXPECT_EQ(m_doc.ajustes().monb, EUR);
    // Packs the three decimal counts into one number: 2, 2, 2 gives 222.
    EXPECT_EQ(cabecera("deci") * 100 + cabecera("decp") * 10 + cabecera("decu"), 222);
    EXPECT_DOUBLE_EQ(guardado("con", "pre", a), 12.34);
    EXPECT_DOUBLE_EQ(guardado("con", "pre", b), 0.5);
    EXPECT_DOUBLE_EQ(guardado("rcc", "pre", l), 7.77);

    ASSERT_EQ(m_doc.cambia_moneda_base(EUR), 0); // already the base: nothing
    // Asking for a base with no factor fails and leaves the base and the prices as they were.
    EXPECT_NE(m_doc.cambia_moneda_base(NINGUNA), 0);
    EXPECT_STREQ(ultimo_error, "Factor nulo");
    EXPECT_EQ(m_doc.ajustes().monb, EUR);
    EXPECT_DOUBLE_EQ(guardado("con", "pre", a), 12.34);
}

// A failure halfway leaves the project as it was: the concepts' prices (converted before the
// decomposition lines), the settings rows and their copy. The failure is a unique index that
// the second line's converted price breaks (7.77 and 7.7701 both become 1293 pesetas).
TEST_P(Monedas, BaseCurrencyChangeRolledBackOnFailure)
{
    const int32_t a = concepto("A", 12.34), b = concepto("B", 0.5);
    Ctabla& rcc = *m_doc.tabla("rcc");
    const int32_t l1 = rcc.crea_relacion(a, b), l2 = rcc.crea_relacion(a, b);
    ASSERT_GT(l1 * l2, 0) << ultimo_error;
    ASSERT_EQ(rcc.graba_campo_ide(l1, "pre", Cdato::Cdato_doble(7.77, -1)), 0);
    ASSERT_EQ(rcc.graba_campo_ide(l2, "pre", Cdato::Cdato_doble(7.7701, -1)), 0);
    // Marks the project as calculated, so the test can check that the flag survives the rollback.
    ajusta("calculado", 1);
    ASSERT_EQ(ejecuta_sql("create unique index falla_rcc on rcc (pre)", m_doc), 0) << ultimo_error;
    // A copy taken before the attempt, to compare with the settings in memory afterwards.
    const Cajustes antes = m_doc.ajustes();

    EXPECT_NE(m_doc.cambia_moneda_base(ESP), 0);
    EXPECT_EQ(m_doc.ajustes().monb, antes.monb);
    EXPECT_EQ(m_doc.ajustes().deci, antes.deci);
    EXPECT_EQ(m_doc.ajustes().calculado, 1);
    EXPECT_DOUBLE_EQ(guardado("con", "pre", a), 12.34);
    EXPECT_DOUBLE_EQ(guardado("rcc", "pre", l1), 7.77);
    EXPECT_DOUBLE_EQ(guardado("rcc", "pre", l2), 7.7701);
    // Reopening reads the settings back from storage, which shows that the saved rows were rolled
    // back too.
    reabre();
    EXPECT_EQ(m_doc.ajustes().monb, EUR);
    EXPECT_EQ(m_doc.ajustes().deci, 2);
    EXPECT_EQ(m_doc.ajustes().calculado, 1);
    EXPECT_DOUBLE_EQ(guardado("con", "pre", a), 12.34);
    EXPECT_DOUBLE_EQ(guardado("con", "pre", b), 0.5);
}

MOTORES_BD(Monedas);
