/*
 * Tests of the budget concept table Ctabconpre over a project with fixed decimals. They cover
 * price writes by kind of concept with their scope entries in amb, and fascon phase rows that
 * replace con while a phase is current. They also cover computed columns read through valor_campo
 * with display and tag attributes, the delete cascade with its locks and recalculation queue, and
 * copies from a budget with phases. A plain test drives graba_precio on a new file for each case.
 */
#include "app/budget/Ctabconpre.h"

#include <string>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/precios.h"
#include "app/budget/totales.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"
#include "proyecto_prueba.h"

class ConceptosPresupuesto : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        comodines_activos = 1;
        Cajustes& a = m_doc.ajustes();
        // Fixed decimals keep the read-back texts stable: 2 for most prices and amounts, 3 for
        // type 7 prices and line quantities.
        a.deci = a.decp = a.decu = a.decdfs = a.decdec = 2;
        a.decdes = a.decr = a.decm = 3;
    }
    Ctabconpre& con() { return static_cast<Ctabconpre&>(m_doc.conceptos()); }
    int32_t cuenta(const std::string& sql) { return entero_sql(m_doc, sql.c_str()); }
    std::string texto(const std::string& sql)
    {
        const Cdato& d = consulta_valor(m_doc, sql.c_str());
        return d.texto() ? std::string(d.texto(), static_cast<size_t>(d.longitud())) : "";
    }
    double real(const std::string& sql) { return consulta_valor(m_doc, sql.c_str()).real(); }
    int32_t concepto(int32_t tip, int32_t cla, const char* cod, double pre = 0)
    {
        const int32_t ide = con().crea(tip, cla, cod);
        EXPECT_GT(ide, 0) << cod << " " << ultimo_error;
        if (pre != 0) {
            EXPECT_EQ(ejecuta_sqlf(m_doc, "update con set pre=%.6f where ide=%d", pre, ide), 0);
        }
        return ide;
    }
    void linea(int32_t com, int32_t des, double can)
    {
        // Lines are inserted by SQL with ides from 5001 up and pos values 512 apart, so they sort
        // in creation order.
        const ado::Valor p[] = {ado::Valor(static_cast<int>(++m_rcc)),
                                ado::Valor(static_cast<int>(com)),
                                ado::Valor(static_cast<int>(des)),
                                ado::Valor(static_cast<int>(m_rcc * 512)), ado::Valor(can)};
        ASSERT_EQ(
            ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac) values (?,?,?,?,?,0)", m_doc, p),
            0)
            << ultimo_error;
    }
    void fases(int n)
    {
        for (int f = 1; f <= n; ++f)
            ASSERT_EQ(ejecuta_sqlf(m_doc, "insert into fas (ide,res) values (%d,'F%d')", f, f), 0)
                << ultimo_error;
        // pon_num_fases follows the raw inserts into fas, so the document knows the phase count.
        m_doc.pon_num_fases(n);
    }
    int graba(int32_t ide, const char* campo, Cdato v)
    {
        return con().modifica_campo(ide, campo, v, nullptr);
    }
    std::string lee(int32_t ide, const char* campo, bool muestra = false, int* marca = nullptr)
    {
        Cdato v;
        // Attribute 1 asks for the display form; attribute 2 starts at 255, so an untouched tag
        // can be told from one the read writes.
        v.pon_atributo1(muestra ? 1 : 0);
        v.pon_atributo2(255);
        EXPECT_EQ(con().valor_campo(campo, ide, v), 0) << campo << " " << ultimo_error;
        if (marca)
            *marca = v.atributo2();
        if (v.tipo() == DATO_TEXTO)
            return std::string(v.texto(), static_cast<size_t>(v.longitud()));
        if (v.tipo() == DATO_VACIO)
            return "<vacío>";
        char b[64];
        // Numbers are printed with the decimals the value carries, or with 6 when it carries none.
        std::snprintf(b, sizeof b, "%.*f", v.decimales() < 0 ? 6 : v.decimales(), v.real());
        return b;
    }
    int32_t m_rcc = 5000;
};

TEST(graba_precio, ScopeEntriesKeepTheirOrder)
{
    // Scope entries on a plain row set: inserted in order, replaced, removed when equal to
    // the base price or empty; nothing written when already there.
    struct Caso {
        const char* id;
        const char* antes;
        int32_t ambito;
        const char* valor; // null: empty text
        bool descompuesto;
        const char* despues;
    };
    // Entries a<scope>v<value> stay sorted by scope, so scope 2 goes between 1 and 3. A value
    // equal to pre (10), or an empty one, drops the entry, and a decomposed price is written as
    // vr.
    constexpr Caso CASOS[] = {
        {"1.1", "", 2, "12.5", false, "a2v12.5"},
        {"1.2", "a1v3a3v4", 2, "12.5", false, "a1v3a2v12.5a3v4"},
        {"1.3", "a1v3", 5, "7", true, "a1v3a5vr7"},
        {"2.1", "a1v3a2v9a3v4", 2, "8", false, "a1v3a2v8a3v4"},
        {"2.2", "a1v3a2v9a3v4", 2, "10", false, "a1v3a3v4"}, // equals pre (10)
        {"2.3", "a1v3a2v9", 2, nullptr, false, "a1v3"},
        {"2.4", "a1v3", 2, nullptr, false, "a1v3"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        // Each case uses a new file budget, so no amb carries over to the next case.
        Cpresupuesto doc;
        const std::string ruta = testing::TempDir() + "graba_precio.qub";
        std::remove(ruta.c_str());
        ASSERT_EQ(doc.crea(ruta.c_str()), 0) << ultimo_error;
        Ccontab& con = doc.conceptos();
        const int32_t x = con.crea(7, 1, "X");
        ASSERT_GT(x, 0);
        ASSERT_EQ(ejecuta_sqlf(doc, "update con set pre=10, amb='%s' where ide=%d", c.antes, x), 0);
        Cdato v = Cdato::Cdato_texto(c.valor ? c.valor : "");
        ASSERT_EQ(graba_precio(v, con, x, c.ambito, c.descompuesto, false), 0) << ultimo_error;
        const Cdato& d = consulta_valorf(doc, "select amb from con where ide=%d", x);
        EXPECT_EQ(d.texto() ? std::string(d.texto()) : std::string(), c.despues);
        // pre itself stays 10 in every case; only amb changes.
        EXPECT_DOUBLE_EQ(consulta_valorf(doc, "select pre from con where ide=%d", x).real(), 10);
        ASSERT_EQ(doc.cierra(), 0);
        std::remove(ruta.c_str());
    }
}

TEST_P(ConceptosPresupuesto, PriceRulesByKindOfConcept)
{
    const int32_t u = concepto(2, 1, "U1");
    const int32_t mo = concepto(7, 1, "MO1", 10);
    const int32_t doc = concepto(9, 0, "DOC1", 3);
    linea(u, mo, 2);
    // Two scopes exist but none is current, so the decomposed unit refuses a typed price.
    m_doc.pon_num_ambitos(2);

    EXPECT_NE(graba(u, "pre", Cdato::Cdato_doble(50, -1)), 0);
    EXPECT_STREQ(ultimo_error, "No se puede cambiar el precio de un descompuesto");
    EXPECT_NE(graba(doc, "_pref", Cdato::Cdato_texto("4")), 0);
    EXPECT_STREQ(ultimo_error, "No se puede cambiar el precio de un documento");

    // With a scope active the decomposed price is typed by hand into its entry.
    m_doc.pon_ambito_actual(2);
    ASSERT_EQ(graba(u, "pre", Cdato::Cdato_doble(50, -1)), 0) << ultimo_error;
    EXPECT_EQ(texto("select amb from con where cod='U1'"), "a2vr50");
    // The display form tags the decomposed price with R and \x02 before the two-decimal value; the
    // plain read gives 50.
    EXPECT_EQ(lee(u, "_pref", true), "R\x02"
                                     "50.00");
    EXPECT_EQ(lee(u, "_pref"), "50");
    // The same price as the base one removes the entry of scope 2.
    ASSERT_EQ(graba(mo, "pre", Cdato::Cdato_doble(11, -1)), 0);
    EXPECT_EQ(texto("select amb from con where cod='MO1'"), "a2v11");
    ASSERT_EQ(graba(mo, "pre", Cdato::Cdato_doble(10, -1)), 0);
    EXPECT_EQ(texto("select amb from con where cod='MO1'"), "");
    EXPECT_DOUBLE_EQ(real("select pre from con where cod='MO1'"), 10);

    // A percentage concept: its code makes it one, and it ignores typed prices.
    const int32_t ci = con().crea(2, 1, "MO%CI");
    ASSERT_GT(ci, 0);
    EXPECT_EQ(con().tip(ci) * 10 + con().cla(ci), 74);
    m_doc.pon_ambito_actual(0);
    EXPECT_EQ(graba(ci, "pre", Cdato::Cdato_doble(5, -1)), 0);
    EXPECT_DOUBLE_EQ(real("select pre from con where cod='MO%CI'"), 0);
}

TEST_P(ConceptosPresupuesto, PhaseRowsFollowTheConcept)
{
    // Each new concept gets one fascon row per phase.
    fases(3);
    const int32_t mo = concepto(7, 1, "MO1", 10);
    EXPECT_EQ(cuenta("select count(*) from fascon where con=" + std::to_string(mo)), 3);
    // With phase 2 current, the price and amb writes land in that phase's fascon row and reads
    // come from it. _pre0 still reads the con price, and the current phase stays 2.
    m_doc.pon_fase_actual(2);
    ASSERT_EQ(graba(mo, "pre", Cdato::Cdato_doble(12, -1)), 0) << ultimo_error;
    ASSERT_EQ(graba(mo, "amb", Cdato::Cdato_texto("a1v13")), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(real("select pre from fascon where fas=2 and con=" + std::to_string(mo)), 12);
    EXPECT_EQ(texto("select amb from fascon where fas=2 and con=" + std::to_string(mo)), "a1v13");
    EXPECT_EQ(lee(mo, "pre"), "12.000");
    EXPECT_EQ(lee(mo, "amb"), "a1v13");
    EXPECT_EQ(lee(mo, "_pre0"), "10.000"); // the budget price, phase kept
    EXPECT_EQ(m_doc.fase_actual(), 2);
    // Back at phase 0, con still holds the price of 10 it had from creation.
    m_doc.pon_fase_actual(0);
    EXPECT_DOUBLE_EQ(real("select pre from con where ide=" + std::to_string(mo)), 10);
    EXPECT_EQ(lee(mo, "pre"), "10.000");
}

TEST_P(ConceptosPresupuesto, ComputedColumnsFromPricesAndTotals)
{
    // coeci 5 makes _cos 5 percent above the rounded price: 10.00 becomes 10.50.
    m_doc.ajustes().coeci = 5;
    const int32_t u = concepto(2, 1, "U1", 10.004);
    const int32_t c = concepto(1, 0, "C1", 30);
    linea(c, u, 3);
    int marca = 0;
    EXPECT_EQ(lee(u, "pre", true, &marca), "10.00");
    EXPECT_EQ(marca, 255); // a unit without lines carries no tag
    EXPECT_EQ(lee(c, "pre", true, &marca), "30.00");
    EXPECT_EQ(marca, 2);                  // decomposed
    EXPECT_EQ(lee(u, "_cos"), "10.50");   // 10.00 + 5 %
    EXPECT_EQ(lee(u, "_can"), "<vacío>"); // no totals yet
    // Totals rows are set directly. With modo 1, _can and _acu read 3 and 3.3, and their amounts
    // use the rounded price: 10.00 × 3 = 30.00 and 10.00 × 3.3 = 33.00.
    m_doc.totales().filas = {Ctotal{u, 2, 0, 0, 3, 3.3, ""}, Ctotal{c, 1, 0, 0, 1, 1, ""}};
    m_doc.totales().modo = 1;
    EXPECT_EQ(lee(u, "_can", true, &marca), "3.000");
    EXPECT_EQ(marca, 2);
    EXPECT_EQ(lee(u, "_acu"), "3.300");
    EXPECT_EQ(lee(u, "_impcan"), "30.00");
    EXPECT_EQ(lee(u, "_impacu"), "33.00");
    EXPECT_EQ(lee(u, "_pref", true), "10.00");
    EXPECT_EQ(lee(u, "_pref"), "10.004");
    // A resource with no price reads _pref as empty text and pre as 0.
    const int32_t z = concepto(7, 3, "Z");
    EXPECT_EQ(lee(z, "_pref"), "");
    EXPECT_EQ(lee(z, "pre"), "0");
}

TEST_P(ConceptosPresupuesto, DeletionCascadeAndItsGuards)
{
    fases(2);
    m_doc.ajustes().calculado = 1;
    const int32_t u = concepto(2, 1, "U1", 20);
    const int32_t mo = concepto(7, 1, "MO1", 10);
    const int32_t c = concepto(1, 0, "C1");
    linea(u, mo, 2);
    linea(c, u, 1);
    // The conpar row for U1 gives the cascade a parametric row to remove.
    ASSERT_EQ(ejecuta_sqlf(m_doc, "insert into conpar (ide) values (%d)", u), 0) << ultimo_error;
    const std::string de_u = std::to_string(u);
    // estado packs U1's lines, phase rows, conpar rows and price. Before the delete it reads 2
    // lines (one up, one down), 2 phase rows, 1 conpar row and a price of 20.
    const auto estado = [&]() {
        return std::to_string(
                   cuenta("select count(*) from rcc where com=" + de_u + " or des=" + de_u)) +
               "|" + std::to_string(cuenta("select count(*) from fascon where con=" + de_u)) + "|" +
               std::to_string(cuenta("select count(*) from conpar where ide=" + de_u)) + "|" +
               std::to_string(real("select pre from con where ide=" + de_u));
    };
    const std::string antes = estado();
    EXPECT_EQ(antes, "2|2|1|20.000000");

    // A locked concept keeps everything, the queues included.
    ASSERT_EQ(ejecuta_sqlf(m_doc, "update con set blo=20240101 where ide=%d", u), 0);
    con().olvida();
    // ELIMINA_BD on a locked concept fails before anything changes, so no queue entry appears.
    EXPECT_NE(con().elimina(u, ELIMINA_BD), 0);
    EXPECT_STREQ(ultimo_error, "NO SE PUEDE ELIMINAR UN CONCEPTO BLOQUEADO");
    EXPECT_EQ(estado(), antes);
    EXPECT_TRUE(con().colas().empty());
    EXPECT_NE(con().elimina(1, ELIMINA_BD), 0);
    EXPECT_STREQ(ultimo_error, "No se puede eliminar el concepto raíz");

    ASSERT_EQ(ejecuta_sqlf(m_doc, "update con set blo=0 where ide=%d", u), 0);
    con().olvida();
    // Once unlocked, the delete removes the con row together with its lines, phase rows and conpar
    // row.
    ASSERT_EQ(con().elimina(u, ELIMINA_BD), 0) << ultimo_error;
    EXPECT_EQ(cuenta("select count(*) from con where ide=" + de_u), 0);
    EXPECT_EQ(estado().substr(0, 6), "0|0|0|");
    // Its parent was queued for recalculation.
    ASSERT_FALSE(con().colas().empty());
    // The first queue entry holds only C1, the parent of U1.
    EXPECT_EQ(con().colas()[0], std::vector<int32_t>{c});
}

TEST_P(ConceptosPresupuesto, CopyFromAnotherBudgetWithPhases)
{
    if (es_pg())
        GTEST_SKIP() << "the source budget is a SQLite file";
    Cpresupuesto fuente;
    const std::string ruta = (m_dir / "fuente.qub").string();
    ASSERT_EQ(fuente.crea(ruta.c_str()), 0) << ultimo_error;
    ASSERT_EQ(ejecuta_sqlf(fuente, "insert into fas (ide,res) values (1,'F1')"), 0);
    fuente.pon_num_fases(1);
    const int32_t x = fuente.conceptos().crea(7, 1, "MO1");
    ASSERT_GT(x, 0);
    ASSERT_EQ(ejecuta_sqlf(fuente, "update con set pre=10 where ide=%d", x), 0);
    // Source phase 1 gets its own price and amb, distinct from the con price of 10.
    ASSERT_EQ(ejecuta_sqlf(fuente, "update fascon set pre=11, amb='a1v12' where con=%d", x), 0);

    fases(2);
    Copciones_traslado op;
    op.crea = 1;
    // With crea set the copy makes a new concept. Phase 1 takes the source phase row and phase 2,
    // absent in the source, takes the base price.
    const int32_t y = con().copia_registro(fuente.conceptos(), x, op);
    ASSERT_GT(y, 0) << ultimo_error;
    const std::string de_y = std::to_string(y);
    EXPECT_DOUBLE_EQ(real("select pre from con where ide=" + de_y), 10);
    EXPECT_DOUBLE_EQ(real("select pre from fascon where fas=1 and con=" + de_y), 11);
    EXPECT_EQ(texto("select amb from fascon where fas=1 and con=" + de_y), "a1v12");
    EXPECT_DOUBLE_EQ(real("select pre from fascon where fas=2 and con=" + de_y), 10);
    // With phases an existing concept is answered as it is.
    ASSERT_EQ(ejecuta_sqlf(fuente, "update con set pre=99 where ide=%d", x), 0);
    op.sobrescribe = 1;
    EXPECT_EQ(con().copia_registro(fuente.conceptos(), x, op), y);
    EXPECT_DOUBLE_EQ(real("select pre from con where ide=" + de_y), 10);
    ASSERT_EQ(fuente.cierra(), 0);
}

MOTORES_BD(ConceptosPresupuesto);
