/*
 * Tests the decomposition-line calculator Cmedlin and the scope-price reader precio_ambito, first
 * on lines held in memory and then on a project database. The in-memory tests build lines with
 * linea_ml, set the rounding decimals with decimales_ml, call calcula and check prices, amounts,
 * percentage bases and scope texts against worked numbers. The Descomposicion fixture writes
 * concepts into con and decomposition lines into rcc by SQL. Its tests load them with lee or
 * carga, write results back with aplica, and read the stored rows again. The phase test adds
 * fascon and fasrcc rows and reads with phase 2 instead of 0.
 */
#include "app/budget/medlin.h"

#include <tuple>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"
#include "proyecto_prueba.h"

namespace
{

// Leaves every other Clinmed field at its default. A factor of 0 leaves the quantity as given:
// MAT1 below keeps 1, while MO1's factor 1.5 turns 4 into 6.
Clinmed linea_ml(const char* cod, int32_t tip, int32_t cla, double pre, double can, double fac = 0,
                 const char* amb = "")
{
    Clinmed l;
    l.cod = cod;
    l.tip = tip;
    l.cla = cla;
    l.pre_des = pre;
    l.amb_des = amb;
    l.can0 = can;
    l.fac = fac;
    return l;
}

// The expected values in the tests rely on these counts. For example, 10.004 survives at decdes 3
// while amounts round at decp 2, so 60.024 becomes 60.02.
void decimales_ml(Cajustes& a)
{
    a.deci = a.decp = a.decu = a.decdfs = 2;
    a.decdes = a.decr = a.decm = 3;
    a.decdec = 2;
}

// A unit item: labour 10.004 x 4 x 1.5, a material, MO%CI 5 % and %MA 2 %.
void unidad_ml(Cmedlin& m)
{
    m.tip = 2, m.cla = 1, m.cod = "U1";
    // The two percentage lines (type 7, class 4) come last because a percentage takes its base
    // only from the lines above it. Their can0 holds the rate as a fraction.
    m.lineas = {linea_ml("MO1", 7, 1, 10.004, 4, 1.5), linea_ml("MAT1", 7, 3, 20, 1, 0, "a1v25"),
                linea_ml("MO%CI", 7, 4, 0, 0.05), linea_ml("%MA", 7, 4, 0, 0.02)};
}

} // namespace

// Scope text is a run of "a<n>v<value>" entries, and an "r" after the v marks a hand-typed value.
// When there is no usable entry for the scope, the base price passed in (7) comes back. "a11v4"
// shows that scope 11 is not read as scope 1.
TEST(precio_ambito, Casos)
{
    struct Caso {
        const char* texto;
        int32_t ambito;
        double esperado;
        bool tecleado;
    };
    constexpr Caso CASOS[] = {
        {"a1v12.5a3vr14", 1, 12.5, false},
        {"a1v12.5a3vr14", 3, 14, true},
        {"a1v12.5a3vr14", 2, 7, false},
        {"a1v12.5a3vr14", 0, 7, false}, // scope 0: the base
        {"", 1, 7, false},
        {"a2v-3.5", 2, -3.5, false},
        {"a3v5a1v9", 1, 7, false}, // a decreasing scope number is dropped
        {"a3v5a1v9", 3, 5, false},
        {"a11v4", 1, 7, false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(std::string(c.texto) + " " + std::to_string(c.ambito));
        // The flag starts as the opposite of the expected result, so the check below proves that
        // precio_ambito writes it rather than leaving it alone.
        bool r = !c.tecleado;
        EXPECT_DOUBLE_EQ(precio_ambito(c.texto, c.ambito, 7, &r), c.esperado);
        EXPECT_EQ(r, c.tecleado);
    }
}

TEST(Cmedlin, UnitItemWithFactorAndPercentages)
{
    Cpresupuesto doc;
    decimales_ml(doc.ajustes());
    Cmedlin m(doc);
    unidad_ml(m);
    m.calcula(0);
    // MO1: 10.004 at decdes 3; quantity 1.5 x 4 = 6; amount 60.024 at decp -> 60.02.
    EXPECT_DOUBLE_EQ(m.lineas[0].precio, 10.004);
    EXPECT_DOUBLE_EQ(m.lineas[0].can, 6);
    EXPECT_DOUBLE_EQ(m.lineas[0].importe, 60.02);
    EXPECT_DOUBLE_EQ(m.lineas[1].importe, 20);
    // MO%CI applies to the MO lines: 0.05 x 60.02 = 3.001 -> 3.00.
    EXPECT_DOUBLE_EQ(m.lineas[2].base, 60.02);
    EXPECT_DOUBLE_EQ(m.lineas[2].importe, 3);
    // %MA applies to every line above: 0.02 x 83.02 = 1.6604 -> 1.66.
    EXPECT_DOUBLE_EQ(m.lineas[3].base, 83.02);
    EXPECT_DOUBLE_EQ(m.lineas[3].importe, 1.66);
    // 60.02 + 20 + 3.00 + 1.66 = 84.68.
    EXPECT_DOUBLE_EQ(m.precio, 84.68);

    // A percentage placed first has nothing above it.
    std::swap(m.lineas[0], m.lineas[3]);
    m.calcula(0);
    EXPECT_DOUBLE_EQ(m.lineas[0].base, 0);
    EXPECT_DOUBLE_EQ(m.lineas[0].importe, 0);
}

// With coeci 5, a unit line inside a plain chapter (class 0) gets 5 % added to its rounded price.
// A subchapter line and a chapter of class 3 do not.
TEST(Cmedlin, PlainChapterAddsIndirectCosts)
{
    Cpresupuesto doc;
    decimales_ml(doc.ajustes());
    doc.ajustes().coeci = 5;
    Cmedlin m(doc);
    m.tip = 1, m.cla = 0;
    m.lineas = {linea_ml("U1", 2, 1, 10.004, 3), linea_ml("C2", 1, 0, 10.004, 2)};
    m.calcula(0);
    EXPECT_DOUBLE_EQ(m.lineas[0].precio, 10.5); // 10.00 + 0.50
    EXPECT_DOUBLE_EQ(m.lineas[0].importe, 31.5);
    EXPECT_DOUBLE_EQ(m.lineas[1].precio, 10); // a subchapter carries none; deci 2
    // 31.50 from the unit plus 10 x 2 = 20 from the subchapter.
    EXPECT_DOUBLE_EQ(m.precio, 51.5);
    m.cla = 3; // a net chapter carries none
    m.calcula(0);
    EXPECT_DOUBLE_EQ(m.lineas[0].precio, 10);
}

TEST(Cmedlin, ScopesKeepHandTypedPricesAndSkipEqualOnes)
{
    Cpresupuesto doc;
    decimales_ml(doc.ajustes());
    doc.pon_num_ambitos(3);
    Cmedlin m(doc);
    unidad_ml(m);
    // The stored text holds a stale automatic entry for scope 2 and a hand-typed 99 for scope 3.
    m.amb_guardado = "a2v1a3vr99";
    m.calcula(-1);
    // Scope 1: the material at 25 gives 60.02 + 25 + 3.00 + 0.02 x 88.02 (1.76) = 89.78;
    // scope 2 equals the base (no entry, the stale one goes); scope 3 was typed by hand.
    EXPECT_DOUBLE_EQ(m.pre_base, 84.68);
    EXPECT_EQ(m.amb_calc, "a1v89.78a3vr99");
    // The %MA base in scope 1 is 60.02 + 25 + 3.00 = 88.02. It is kept as scope text, while base
    // holds the scope-0 value 83.02.
    EXPECT_EQ(m.lineas[3].amb_calc, "a1v88.02");
    // MO%CI's base of 60.02 is the same in every scope, so it gets no entry.
    EXPECT_EQ(m.lineas[2].amb_calc, "");
    EXPECT_DOUBLE_EQ(m.lineas[3].base, 83.02);
}

TEST(Cmedlin, ExpansionFoldsPercentagesAndSorts)
{
    Cpresupuesto doc;
    decimales_ml(doc.ajustes());
    Cmedlin m(doc);
    unidad_ml(m);
    m.lineas.push_back(linea_ml("CERO", 7, 3, 0, 5)); // no amount: dropped
    // This expansion folds each percentage into the quantities of the lines it applies to, removes
    // the percentage lines and drops lines with no amount.
    m.calcula(0, EXPANDE_PORCENTAJES);
    ASSERT_EQ(m.lineas.size(), 2u);
    // MAT1 now comes before MO1 although it followed it in the input.
    EXPECT_EQ(m.lineas[0].cod, "MAT1");
    EXPECT_DOUBLE_EQ(m.lineas[0].can, 1.02);     // %MA
    // 6 x (1 + 0.05 + 0.02) = 6.42. MO1 gets both percentages, while MAT1 (1 x 1.02) only gets
    // %MA.
    EXPECT_DOUBLE_EQ(m.lineas[1].can, 6 * 1.07); // MO%CI and %MA
    EXPECT_DOUBLE_EQ(m.lineas[1].importe, 6 * 1.07 * 10.004);
}

class Descomposicion : public ProyectoPrueba
{
protected:
    // Creates the record through crea_registro and then sets pre and amb by SQL. amb is stored as
    // null when it is not given. Returns the new ide.
    int32_t concepto(const char* cod, int32_t tip, int32_t cla, double pre,
                     const char* amb = nullptr)
    {
        Cdato c;
        (void)c.pon_texto(cod);
        const int32_t ide = m_doc.crea_registro("con", c, tip, cla);
        EXPECT_GT(ide, 0) << cod << ultimo_error;
        const ado::Valor p[] = {ado::Valor(pre), amb ? ado::Valor::texto(amb) : ado::Valor(),
                                ado::Valor(static_cast<int>(ide))};
        EXPECT_EQ(ejecuta_sql("update con set pre=?, amb=? where ide=?", m_doc, p), 0);
        return ide;
    }
    // The ide is m_rcc pre-incremented, so the first line is 1001. pos = ide x 512 keeps the
    // positions ascending in insertion order, which the phase test and the decomposition text rely
    // on.
    void linea(int32_t com, int32_t des, double can, double fac = 0)
    {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(++m_rcc)),
                                ado::Valor(static_cast<int>(com)),
                                ado::Valor(static_cast<int>(des)),
                                ado::Valor(static_cast<int>(m_rcc * 512)),
                                ado::Valor(can),
                                ado::Valor(fac)};
        ASSERT_EQ(
            ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac) values (?,?,?,?,?,?)", m_doc, p),
            0)
            << ultimo_error;
    }
    double real(const char* sql, int32_t ide)
    {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
        return consulta_valor(m_doc, sql, p).real();
    }
    // Start value, so that rcc ids run 1001, 1002 and so on.
    int32_t m_rcc = 1000;
};

TEST_P(Descomposicion, ApplyWritesOnlyWhatChanged)
{
    decimales_ml(m_doc.ajustes());
    // Two scopes, so MAT1's "a1v25" gives U1 a scope-1 price of 89.78.
    m_doc.pon_num_ambitos(2);
    const int32_t u = concepto("U1", 2, 1, 0);
    const int32_t mo = concepto("MO1", 7, 1, 10.004);
    const int32_t mat = concepto("MAT1", 7, 3, 20, "a1v25");
    const int32_t ci = concepto("MO%CI", 7, 4, 0);
    const int32_t ma = concepto("%MA", 7, 4, 0);
    linea(u, mo, 4, 1.5);
    linea(u, mat, 1);
    linea(u, ci, 0.05);
    linea(u, ma, 0.02);

    Cmedlin m(m_doc);
    ASSERT_EQ(m.lee(u, 0), 0) << ultimo_error;
    ASSERT_EQ(m.lineas.size(), 4u);
    bool cambiado = false;
    std::string log;
    // LOG_CAMBIOS sets cambiado and adds a line to the log for each value that differs from the
    // stored one.
    ASSERT_EQ(m.aplica(LOG_CAMBIOS, cambiado, &log), 0) << ultimo_error;
    EXPECT_TRUE(cambiado);
    EXPECT_DOUBLE_EQ(real("select pre from con where ide=?", u), 84.68);
    EXPECT_STREQ(consulta_valorf(m_doc, "select amb from con where ide=%d", u).texto(), "a1v89.78");
    // A percentage line's rcc.pre stores its base: 83.02 for %MA and 60.02 for MO%CI.
    EXPECT_DOUBLE_EQ(real("select pre from rcc where des=?", ma), 83.02);
    EXPECT_DOUBLE_EQ(real("select pre from rcc where des=?", ci), 60.02);
    // Format of a change line: code, old stored price, ">>>", then the new price.
    EXPECT_NE(log.find("ERROR U1: 0 >>> 84.68\n"), std::string::npos) << log;

    // Nothing changes the second time: no write, no log line.
    Cmedlin n(m_doc);
    ASSERT_EQ(n.lee(u, 0), 0);
    cambiado = false;
    log.clear();
    ASSERT_EQ(n.aplica(LOG_CAMBIOS, cambiado, &log), 0);
    EXPECT_FALSE(cambiado);
    EXPECT_EQ(log, "");

    std::string texto;
    ASSERT_EQ(texto_descomposicion(m_doc, u, texto, EXPANDE_NADA), 0);
    EXPECT_EQ(texto.rfind("['MO1',1001,", 0), 0u) << texto;
    // Matches 7, the quantity 4 x 1.5 = 6 at three decimals, the price 10.004 and the amount 60.02
    // of MO1.
    EXPECT_NE(texto.find(",7,6.000,10.004,60.02]"), std::string::npos) << texto;
}

TEST_P(Descomposicion, BasicExpansionMultipliesThroughLevels)
{
    decimales_ml(m_doc.ajustes());
    const int32_t c = concepto("C1", 1, 0, 0);
    const int32_t u = concepto("U1", 2, 1, 0);
    const int32_t mo = concepto("MO1", 7, 1, 10);
    const int32_t mat = concepto("MAT1", 7, 3, 2);
    linea(c, u, 3);
    linea(c, mat, 1);
    linea(u, mo, 2);
    linea(u, mat, 5);
    bool cambiado = false;
    Cmedlin m(m_doc);
    ASSERT_EQ(m.lee(u, 0), 0);
    ASSERT_EQ(m.aplica(LOG_NADA, cambiado, nullptr), 0);
    Cmedlin x(m_doc);
    // Expanding to basic items multiplies quantities through each level and merges repeated items.
    // MAT1 gets 3 x 5 from U1 plus 1 directly, which at price 2 gives 32. MO1 gets 3 x 2 = 6.
    ASSERT_EQ(x.carga(c, EXPANDE_BASICOS), 0) << ultimo_error;
    ASSERT_EQ(x.lineas.size(), 2u);
    EXPECT_EQ(x.lineas[0].cod, "MAT1");
    EXPECT_DOUBLE_EQ(x.lineas[0].can, 16); // 3 x 5 + 1, merged
    EXPECT_DOUBLE_EQ(x.lineas[0].importe, 32);
    EXPECT_DOUBLE_EQ(x.lineas[1].can, 6);
}

TEST_P(Descomposicion, PhaseReadsAndWritesThePhaseRows)
{
    decimales_ml(m_doc.ajustes());
    const int32_t u = concepto("U1", 2, 1, 0);
    const int32_t mo = concepto("MO1", 7, 1, 10);
    const int32_t ma = concepto("%MA", 7, 4, 0);
    linea(u, mo, 4);
    linea(u, ma, 0.1);
    // Phase 2: its own prices and quantities.
    for (const auto& [ide, con, pre] : {std::tuple{1, u, 0.0}, {2, mo, 12.0}, {3, ma, 0.0}}) {
        const ado::Valor p[] = {ado::Valor(ide), ado::Valor(con), ado::Valor(pre)};
        ASSERT_EQ(ejecuta_sql("insert into fascon (ide,fas,con,pre) values (?,2,?,?)", m_doc, p), 0)
            << ultimo_error;
    }
    // Phase-2 quantities keyed by rcc id: 1001 is U1 to MO1 and 1002 is U1 to %MA.
    for (const auto& [ide, rcc, can] : {std::tuple{1, 1001, 3.0}, {2, 1002, 0.1}}) {
        const ado::Valor p[] = {ado::Valor(ide), ado::Valor(rcc), ado::Valor(can)};
        ASSERT_EQ(
            ejecuta_sql("insert into fasrcc (ide,fas,rcc,can,fac) values (?,2,?,?,0)", m_doc, p), 0)
            << ultimo_error;
    }
    Cmedlin m(m_doc);
    ASSERT_EQ(m.lee(u, 2), 0) << ultimo_error;
    bool cambiado = false;
    std::string log;
    ASSERT_EQ(m.aplica(LOG_TRAZA, cambiado, &log), 0) << ultimo_error;
    // 3 x 12 = 36, and 10 % of it: 39.60 in the phase; the budget row is untouched.
    EXPECT_DOUBLE_EQ(real("select pre from fascon where ide=?", 1), 39.6);
    // As with rcc, the percentage row stores its base, 36.
    EXPECT_DOUBLE_EQ(real("select pre from fasrcc where ide=?", 2), 36);
    EXPECT_DOUBLE_EQ(real("select pre from con where ide=?", u), 0);
    // LOG_TRAZA writes "code: price x quantity" for each line, then a separator with the resulting
    // price.
    EXPECT_EQ(log, "MO1: 12 x 3\n%MA: 36 x 0.1\n-------- U1: 39.6\n");
}

MOTORES_BD(Descomposicion);
