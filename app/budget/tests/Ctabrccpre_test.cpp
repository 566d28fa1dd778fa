/*
 * Runs the parameterised fixture Lineas, instantiated through MOTORES_BD, to check how Ctabrccpre
 * reads, writes, locks, copies and deletes budget lines and their per-phase rows in fasrcc. SetUp
 * fixes every decimal setting to 2 except decr at 3, and removes indirect costs so expected texts
 * stay stable. Helpers create concepts with the same price in con and fascon, link them, and read
 * a column through valor_campo as comparable text. Other helpers read or write either the line's
 * own row or the row of one phase. Tests move the current phase with pon_fase_actual and compare
 * the budget row with the phase rows.
 */
#include "app/budget/Ctabrccpre.h"

#include <string>

#include <gtest/gtest.h>

#include "app/budget/fases_relacion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "platform/ado/Valor.h"
#include "proyecto_prueba.h"

namespace
{
// Wraps an identifier as an int Valor, the form every SQL parameter in these tests takes.
const ado::Valor V(int32_t x)
{
    return ado::Valor(static_cast<int>(x));
}
} // namespace

class Lineas : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        // Stops when the base setup skipped or failed, so settings are only changed on a document
        // that was set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        comodines_activos = 1;
        Cajustes& a = m_doc.ajustes();
        a.decm = 2;
        a.decr = 3;
        a.decc = 2;
        a.decdfs = 2;
        a.deci = a.decu = a.decp = a.decdec = a.decdes = 2;
        // Indirect costs stay at 0 here; only the indirect-cost test raises them.
        a.coeci = 0;
    }
    Ctabrccpre& rcc() { return *static_cast<Ctabrccpre*>(m_doc.tabla("rcc")); }
    Ccontab& con() { return m_doc.conceptos(); }
    int32_t concepto(int32_t tipo, int32_t clase, const char* codigo, double precio = 0)
    {
        const int32_t c = con().crea(tipo, clase, codigo);
        EXPECT_GT(c, 0) << ultimo_error;
        const ado::Valor p[] = {ado::Valor(precio), V(c)};
        EXPECT_EQ(ejecuta_sql("update con set pre=? where ide=?", m_doc, p), 0);
        // Phases start with the budget price, as phase creation copies it.
        EXPECT_EQ(ejecuta_sql("update fascon set pre=? where con=?", m_doc, p), 0);
        return c;
    }
    int32_t linea(int32_t padre, int32_t hijo)
    {
        // Creating the link is expected to succeed; a failure is reported but the test goes on
        // with the returned identifier.
        const int32_t r = rcc().crea_relacion(padre, hijo);
        EXPECT_GT(r, 0) << ultimo_error;
        return r;
    }
    /// The value of a column as the tests compare it: a text, or a number with its decimals.
    std::string lee(int32_t l, const char* campo, bool ver = false, uint8_t* etiqueta = nullptr)
    {
        Cdato v;
        // Attribute 1 picks the displayed form (1) or the plain form (0), and attribute 2 comes
        // back as the label handed out through etiqueta. Empty values read as <nada> so they
        // differ from an empty text, and reals are printed with the decimals the value carries, so
        // 3 and 3.000 are distinct results.
        v.pon_atributo1(ver ? 1 : 0);
        EXPECT_EQ(rcc().valor_campo(campo, l, v), 0) << ultimo_error;
        if (etiqueta)
            *etiqueta = v.atributo2();
        if (v.tipo() == DATO_TEXTO)
            return v.texto() ? std::string(v.texto(), static_cast<size_t>(v.longitud())) : "";
        if (v.tipo() == DATO_VACIO)
            return "<nada>";
        if (v.tipo() == DATO_ENTERO)
            return std::to_string(v.entero());
        return real_texto(v.real(), v.decimales());
    }
    int escribe(int32_t l, const char* campo, const char* texto)
    {
        return rcc().modifica_campo_texto(l, texto, nullptr, campo);
    }
    int escribe_real(int32_t l, const char* campo, double x)
    {
        // Writes a number instead of text through modifica_campo, so no formula parsing takes
        // place.
        Cdato v = Cdato::Cdato_doble(x, -1);
        return rcc().modifica_campo(l, campo, v, nullptr);
    }
    double sql_real(const char* sql, int32_t a, int32_t b = 0)
    {
        const ado::Valor p[] = {V(a), V(b)};
        // With b left at 0 only the first parameter is passed, which suits queries with one
        // placeholder; a real second value of 0 cannot be sent.
        return consulta_valor(m_doc, sql, std::span(p, b ? 2 : 1)).real();
    }
    double rcc_campo(int32_t l, const char* campo)
    {
        return rcc().lee_campo_ide_dato(l, campo).real();
    }
    double fase_campo(int32_t l, int32_t fase, const char* campo)
    {
        // Looks up the phase row without asking for it to be created; a missing row fails the
        // expectation.
        const int32_t fila = fila_fase(m_doc, l, fase, false);
        EXPECT_GT(fila, 0);
        return m_doc.tabla("fasrcc")->lee_campo_ide_dato(fila, campo).real();
    }
    void pon_fase(int32_t l, int32_t fase, const char* campo, double x)
    {
        // Lets fila_fase create the row when absent, then writes directly into the fasrcc table
        // rather than through the line table.
        const int32_t fila = fila_fase(m_doc, l, fase, true);
        ASSERT_GT(fila, 0) << ultimo_error;
        ASSERT_EQ(m_doc.tabla("fasrcc")->graba_campo_ide(fila, campo, Cdato::Cdato_doble(x, -1)),
                  0);
    }
    void pon_rcc(int32_t l, const char* campo, double x)
    {
        ASSERT_EQ(rcc().graba_campo_ide(l, campo, Cdato::Cdato_doble(x, -1)), 0);
    }
    int32_t filas_fase(int32_t l)
    {
        const ado::Valor p[] = {V(l)};
        // Counts the phase rows hanging from one line, used to check creation and deletion.
        return entero_sql(m_doc, "select count(*) from fasrcc where rcc=?", p);
    }
};

TEST_P(Lineas, TypedQuantitiesInTheBudget)
{
    const int32_t u = concepto(2, 0, "U1");
    const int32_t mo = concepto(7, 1, "MO1", 10);
    const int32_t gratis = concepto(7, 1, "MO2", 0);
    const int32_t l = linea(u, mo);
    const int32_t l0 = linea(u, gratis);
    struct Caso {
        const char* id;
        int32_t linea;
        const char* texto;
        double fac, can;
    };
    // Worked cases: "2x3" gives factor 2 and quantity 3; a lone "4" resets the factor to 0; "=150"
    // divided by price 10 gives 15 but stays 150 when the price is 0; "2*(3+1)" stores factor 2
    // and quantity 4; surrounding spaces are ignored; "(1+2)/4" has no factor and stores 0.75.
    const Caso casos[] = {
        {"2x3", l, "2x3", 2, 3},
        {"4", l, "4", 0, 4},
        {"=150 priced", l, "=150", 0, 15},
        {"=150 unpriced", l0, "=150", 0, 150},
        {"formula", l, "2*(3+1)", 2, 4},
        {"sign", l, " 1.5 \xD7 2 ", 1.5, 2},
        {"quantity formula", l, "(1+2)/4", 0, 0.75},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(escribe(c.linea, "_can", c.texto), 0) << ultimo_error;
        EXPECT_DOUBLE_EQ(rcc_campo(c.linea, "fac"), c.fac);
        EXPECT_DOUBLE_EQ(rcc_campo(c.linea, "can"), c.can);
    }
    // Writing a plain number also resets the factor to 0.
    ASSERT_EQ(escribe_real(l, "_can", 7), 0);
    EXPECT_DOUBLE_EQ(rcc_campo(l, "fac"), 0);
    EXPECT_DOUBLE_EQ(rcc_campo(l, "can"), 7);
    // A broken formula is refused and leaves the line as it was.
    EXPECT_NE(escribe(l, "_can", "2x3*("), 0);
    EXPECT_DOUBLE_EQ(rcc_campo(l, "can"), 7);
}

TEST_P(Lineas, QuantityTextsAndColumns)
{
    const int32_t u = concepto(2, 0, "U1");
    const int32_t mo = concepto(7, 1, "MO1", 10.004);
    const int32_t l = linea(u, mo);
    ASSERT_EQ(escribe(l, "_can", "3"), 0);
    uint8_t e = 0;
    EXPECT_EQ(lee(l, "_canf", true, &e), "3.000"); // decr: a resource under a unit
    EXPECT_EQ(e, ETIQUETA_LINEA_CANTIDAD);
    EXPECT_EQ(lee(l, "_canf"), "3");
    // The full quantity 3.12345 is stored; the displayed form rounds the factor to 2 decimals and
    // the quantity to decr's 3, while the plain form keeps every digit.
    ASSERT_EQ(escribe(l, "_canf", "2x3.12345"), 0);
    EXPECT_EQ(lee(l, "_canf", true), "2.00\xD7"
                                     "3.123");
    EXPECT_EQ(lee(l, "_canf"), "2.00\xD7"
                               "3.12345");
    EXPECT_EQ(lee(l, "_can"), "6.246"); // 3.123 x 2
    EXPECT_EQ(lee(l, "_imp"), "62.46"); // the price to its 2 decimals, 10.00 x 6.246
    EXPECT_EQ(lee(l, "_pre"), "10");
    EXPECT_EQ(lee(l, "_pre", true), "10.00");
    // The exchange-file columns use bc3can and the child's bc3pre.
    pon_rcc(l, "bc3can", 2);
    const ado::Valor p[] = {V(mo)};
    ASSERT_EQ(ejecuta_sql("update con set bc3pre=7 where ide=?", m_doc, p), 0);
    EXPECT_EQ(lee(l, "_bc3can"), "4.000"); // with the factor 2
    EXPECT_EQ(lee(l, "_bc3pre"), "7");
    EXPECT_EQ(lee(l, "_bc3imp"), "28.00");
    // Quantity 0 leaves the displayed _canf empty, while _can and _imp print 0.
    ASSERT_EQ(escribe_real(l, "_can", 0), 0);
    EXPECT_EQ(lee(l, "_canf", true), "<nada>");
    EXPECT_EQ(lee(l, "_can"), "0");
    EXPECT_EQ(lee(l, "_imp"), "0");
}

TEST_P(Lineas, ChaptersHangOnlyFromChapters)
{
    // Two phases are set before any link, so each new line gets two phase rows.
    m_doc.pon_num_fases(2);
    const int32_t u = concepto(2, 0, "U1");
    const int32_t c = concepto(1, 0, "C1");
    EXPECT_EQ(rcc().crea_relacion(u, c), 0);
    EXPECT_STREQ(ultimo_error, "Una carpeta no puede colgar de una no carpeta");
    const int32_t padre = concepto(1, 0, "C0");
    for (int32_t clase = 0; clase <= 4; ++clase) {
        SCOPED_TRACE(clase);
        const int32_t h = concepto(1, clase, ("CH" + std::to_string(clase)).c_str());
        const int32_t l = linea(padre, h);
        // Only chapters of class 0 and 3 start with quantity 1, in the budget and in both phases;
        // the other classes start at 0.
        const double esperada = clase == 0 || clase == 3 ? 1 : 0;
        EXPECT_DOUBLE_EQ(rcc_campo(l, "can"), esperada);
        EXPECT_EQ(filas_fase(l), 2);
        EXPECT_DOUBLE_EQ(fase_campo(l, 1, "can"), esperada);
        EXPECT_DOUBLE_EQ(fase_campo(l, 2, "can"), esperada);
    }
    // An item under an item gets its phase rows without quantity.
    const int32_t l = linea(u, concepto(7, 1, "MO1"));
    EXPECT_EQ(filas_fase(l), 2);
    EXPECT_DOUBLE_EQ(fase_campo(l, 2, "can"), 0);
}

TEST_P(Lineas, LocksRefuseWrites)
{
    m_doc.pon_num_fases(3);
    const int32_t l = linea(concepto(2, 0, "U1"), concepto(7, 1, "MO1"));
    // Phases up to 2 are locked, and the budget, phase 0, is refused along with them.
    m_doc.pon_ultima_fase_bloqueada(2);
    for (int32_t f : {0, 1, 2}) {
        SCOPED_TRACE(f);
        m_doc.pon_fase_actual(f);
        EXPECT_NE(escribe(l, "_can", "5"), 0);
        EXPECT_STREQ(ultimo_error, "No se pueden modificar relaciones en fases bloqueadas");
    }
    // Phase 3 is open: the value goes to its phase row while the budget quantity stays 0.
    m_doc.pon_fase_actual(3);
    ASSERT_EQ(escribe(l, "_can", "5"), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(fase_campo(l, 3, "can"), 5);
    EXPECT_DOUBLE_EQ(rcc_campo(l, "can"), 0);

    m_doc.pon_ultima_fase_bloqueada(0);
    // The header lock refuses writes in the budget, even to ter, but phase 1 still accepts a
    // quantity.
    m_doc.cabecera().bloqueo = 1;
    m_doc.pon_fase_actual(0);
    EXPECT_NE(escribe(l, "ter", "1"), 0);
    EXPECT_STREQ(ultimo_error, "No se pueden modificar relaciones en el proyecto, está bloqueado");
    m_doc.pon_fase_actual(1);
    EXPECT_EQ(escribe(l, "_can", "2"), 0) << ultimo_error;
    m_doc.cabecera().bloqueo = 0;

    // A line with quantities in a phase keeps its concepts.
    m_doc.pon_fase_actual(0);
    // The line now has quantity 2 in phase 1, so pointing des at another concept is refused.
    const int32_t otro = concepto(7, 1, "MO2");
    Cdato d = Cdato::Cdato_entero(otro);
    EXPECT_NE(rcc().modifica_campo(l, "des", d, nullptr), 0);
    EXPECT_STREQ(ultimo_error, "No se pueden modificar relaciones utilizadas en otras fases");
}

TEST_P(Lineas, PhaseQuantitiesAccumulate)
{
    m_doc.pon_num_fases(3);
    const int32_t l = linea(concepto(2, 0, "U1"), concepto(7, 1, "MO1", 2));
    // Phase 2 holds 10, so the partial 5 typed into _can2 in phase 3 stores a total of 15. _imp2
    // is that partial 5 at price 2, giving 10.00.
    pon_fase(l, 2, "can", 10);
    m_doc.pon_fase_actual(3);
    ASSERT_EQ(escribe(l, "_can2", "5"), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(fase_campo(l, 3, "can"), 15);
    EXPECT_EQ(lee(l, "_can2"), "5.000");
    EXPECT_EQ(lee(l, "_can2f", true), "5.000");
    EXPECT_EQ(lee(l, "_can"), "15.000");
    EXPECT_EQ(lee(l, "_imp2"), "10.00");
    // In phase 1 the partial quantity is the quantity itself.
    m_doc.pon_fase_actual(1);
    ASSERT_EQ(escribe(l, "_can2", "4"), 0);
    EXPECT_DOUBLE_EQ(fase_campo(l, 1, "can"), 4);
    EXPECT_EQ(lee(l, "_can2"), "4.000");
    // _can0 writes the budget whatever phase is current.
    ASSERT_EQ(escribe(l, "_can0", "8"), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(rcc_campo(l, "can"), 8);
    EXPECT_EQ(m_doc.fase_actual(), 1);
    EXPECT_EQ(lee(l, "_can0"), "8.000");
    // Reading _can0 must not switch the current phase either.
    EXPECT_EQ(m_doc.fase_actual(), 1);
}

TEST_P(Lineas, StoredFieldsFollowThePhase)
{
    m_doc.pon_num_fases(2);
    const int32_t l = linea(concepto(2, 0, "U1"), concepto(7, 1, "MO1"));
    pon_rcc(l, "fac", 3);
    m_doc.pon_fase_actual(2);
    // In phase 2, fac, can and amb go to the phase row, while mrc lands on the line. The budget
    // row therefore keeps fac 3 and can 0.
    ASSERT_EQ(escribe_real(l, "fac", 1.5), 0) << ultimo_error;
    ASSERT_EQ(escribe_real(l, "can", 6), 0);
    ASSERT_EQ(escribe(l, "amb", "v1a2"), 0);
    ASSERT_EQ(escribe(l, "mrc", "1"), 0); // not a phase field: the line itself
    EXPECT_DOUBLE_EQ(fase_campo(l, 2, "fac"), 1.5);
    EXPECT_DOUBLE_EQ(fase_campo(l, 2, "can"), 6);
    EXPECT_EQ(lee(l, "amb"), "v1a2");
    EXPECT_EQ(lee(l, "fac"), "1.5");
    EXPECT_DOUBLE_EQ(rcc_campo(l, "fac"), 3);
    EXPECT_DOUBLE_EQ(rcc_campo(l, "can"), 0);
    EXPECT_DOUBLE_EQ(rcc_campo(l, "mrc"), 1);
    EXPECT_EQ(lee(l, "_can"), "9.000"); // 6 x 1.50
    m_doc.pon_fase_actual(0);
    // Back in the budget, the line's own fac 3 and can 0 are read again.
    EXPECT_EQ(lee(l, "fac"), "3");
    EXPECT_EQ(lee(l, "_can"), "0");
}

TEST_P(Lineas, QuantitiesWithTheUsersSeparators)
{
    // The separators are global: they are saved, switched to comma decimals and dot thousands, and
    // restored before any assertion, so a failing ASSERT cannot leave them changed for later
    // tests.
    const char decimal = separador_decimal, miles = separador_miles;
    separador_decimal = ',';
    separador_miles = '.';
    const int32_t l = linea(concepto(2, 0, "U1"), concepto(7, 1, "MO1", 1234.5));
    const int e = escribe(l, "_canf", "1,5x2,25");
    const std::string canf = lee(l, "_canf", true);
    const std::string pref = lee(l, "_pref", true);
    separador_decimal = decimal;
    separador_miles = miles;
    ASSERT_EQ(e, 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(rcc_campo(l, "fac"), 1.5);
    EXPECT_DOUBLE_EQ(rcc_campo(l, "can"), 2.25);
    // "1,5x2,25" parsed with comma decimals gives factor 1.5 and quantity 2.25, and the price
    // 1234.5 is shown with a thousands separator.
    EXPECT_EQ(canf, "1,50\xD7"
                    "2,250");
    EXPECT_EQ(pref, "1.234,50");
}

TEST_P(Lineas, PercentagesAndAmountsTyped)
{
    m_doc.pon_num_fases(1);
    const int32_t mo = concepto(7, 1, "MO1", 25);
    const int32_t l = linea(concepto(2, 0, "U1"), mo);
    pon_rcc(l, "can", 2);
    pon_rcc(l, "fac", 1.5);
    m_doc.pon_fase_actual(1);
    // In phase 1, "%40" takes 40 percent of the budget's 2 times factor 1.5, that is 3, storing
    // 1.2; in the budget the same text stores 40.
    ASSERT_EQ(escribe(l, "_can", "%40"), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(fase_campo(l, 1, "can"), 1.2);
    m_doc.pon_fase_actual(0);
    ASSERT_EQ(escribe(l, "_can", "%40"), 0);
    EXPECT_DOUBLE_EQ(rcc_campo(l, "can"), 40);

    // "=300" is an amount: 300 divided by price 25 gives quantity 12. Typed into _pre, the same
    // "=300" is divided by quantity 12 and leaves the price at 25; "=600" into _pref gives 50, and
    // a plain 30 sets the price outright.
    ASSERT_EQ(escribe(l, "_can", "=300"), 0);
    EXPECT_DOUBLE_EQ(rcc_campo(l, "can"), 12);
    ASSERT_EQ(escribe(l, "_pre", "=300"), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(sql_real("select pre from con where ide=?", mo), 25);
    ASSERT_EQ(escribe(l, "_pref", "=600"), 0);
    EXPECT_DOUBLE_EQ(sql_real("select pre from con where ide=?", mo), 50);
    ASSERT_EQ(escribe(l, "_pre", "30"), 0);
    EXPECT_DOUBLE_EQ(sql_real("select pre from con where ide=?", mo), 30);
}

TEST_P(Lineas, MeasuredQuantityCannotChange)
{
    m_doc.pon_num_fases(1);
    const int32_t l = linea(concepto(2, 0, "U1"), concepto(7, 1, "MO1"));
    pon_rcc(l, "can", 4);
    // With measurement lines present, _med reads 1 and can is labelled as an amount. The quantity
    // then only accepts its current value 4.
    ASSERT_EQ(rcc().graba_campo_ide(l, "med", Cdato::Cdato_texto("lineas")), 0);
    EXPECT_EQ(lee(l, "_med"), "1");
    uint8_t e = 0;
    EXPECT_EQ(lee(l, "can", true, &e), "4.000");
    EXPECT_EQ(e, ETIQUETA_LINEA_IMPORTE);
    EXPECT_NE(escribe(l, "_can", "5"), 0);
    EXPECT_STREQ(ultimo_error, "No se puede cambiar una cantidad desglosada");
    EXPECT_EQ(escribe(l, "_can", "4"), 0) << ultimo_error;
    // In a phase with measurement lines the typed value is compared with the budget's.
    const int32_t fila = fila_fase(m_doc, l, 1, true);
    ASSERT_EQ(m_doc.tabla("fasrcc")->graba_campo_ide(fila, "med", Cdato::Cdato_texto("x")), 0);
    m_doc.pon_fase_actual(1);
    EXPECT_NE(escribe(l, "_can", "3"), 0);
    EXPECT_EQ(escribe(l, "_can", "4"), 0);
    EXPECT_DOUBLE_EQ(fase_campo(l, 1, "can"), 4);
}

TEST_P(Lineas, RealisedAndPendingColumns)
{
    m_doc.pon_num_fases(4);
    const int32_t l = linea(concepto(2, 0, "U1"), concepto(7, 1, "MO1", 10));
    // Budget 8 with 2 in phase 1 gives 25 % realised, 75 % pending, pending quantity 6, and
    // pending amount 60 at price 10.
    pon_rcc(l, "can", 8);
    pon_fase(l, 1, "can", 2);
    m_doc.pon_fase_actual(1);
    EXPECT_EQ(lee(l, "_porrea"), "25.00");
    EXPECT_EQ(lee(l, "_porpen"), "75.00");
    EXPECT_EQ(lee(l, "_canpen"), "6.00");
    EXPECT_EQ(lee(l, "_imppen"), "60.00");
    EXPECT_EQ(lee(l, "_cantp"), "6.00"); // no trend: the budget quantity
    // Nothing realised: the pending amount is the budget amount.
    m_doc.pon_fase_actual(2);
    EXPECT_EQ(lee(l, "_imp"), "0");
    EXPECT_EQ(lee(l, "_imppen"), "80.00");
    EXPECT_EQ(lee(l, "_porrea"), "<nada>");
    // The trend of an earlier phase carries on.
    pon_fase(l, 2, "canten", 9);
    m_doc.pon_fase_actual(4);
    EXPECT_EQ(lee(l, "_cant"), "9.00");
    uint8_t e = 0;
    EXPECT_EQ(lee(l, "_impt", false, &e), "90.00");
    EXPECT_EQ(e, ETIQUETA_LINEA_IMPORTE);
    m_doc.pon_fase_actual(1);
    EXPECT_EQ(lee(l, "_cant"), "0.00");
    EXPECT_EQ(lee(l, "_impt", false, &e), "80.00"); // the budget amount
    EXPECT_EQ(e, ETIQUETA_LINEA_PREVISTA);
    m_doc.pon_fase_actual(0);
    EXPECT_EQ(lee(l, "_cant"), "0.00");
    // _cant is written into the phase row; the budget has none.
    EXPECT_NE(escribe(l, "_cant", "3"), 0);
    m_doc.pon_fase_actual(3);
    ASSERT_EQ(escribe(l, "_cant", "3"), 0);
    EXPECT_DOUBLE_EQ(fase_campo(l, 3, "canten"), 3);
}

TEST_P(Lineas, ChapterTrendSumsItsLines)
{
    m_doc.pon_num_fases(1);
    const int32_t c1 = concepto(1, 0, "C1");
    const int32_t u = concepto(2, 0, "U1", 10);
    const int32_t lc = linea(1, c1);
    const int32_t lu = linea(c1, u);
    pon_rcc(lu, "can", 3);
    pon_fase(lu, 1, "canten", 5);
    m_doc.pon_fase_actual(1);
    uint8_t e = 0;
    // The chapter's trend amount is the unit line's trend 5 times price 10, giving 50, and one
    // cache entry is recorded for the chapter line.
    EXPECT_EQ(lee(lc, "_impt", false, &e), "50.00");
    EXPECT_EQ(e, ETIQUETA_LINEA_IMPORTE);
    ASSERT_EQ(m_doc.tendencias().size(), 1u);
    EXPECT_EQ(m_doc.tendencias()[0].rcc, lc);
    // The cache answers until it is emptied.
    pon_fase(lu, 1, "canten", 6);
    EXPECT_EQ(lee(lc, "_impt"), "50.00");
    m_doc.tendencias().clear();
    EXPECT_EQ(lee(lc, "_impt"), "60.00");
}

TEST_P(Lineas, FinishedLinesShowTheirMark)
{
    m_doc.pon_num_fases(3);
    const int32_t l = linea(concepto(2, 0, "U1"), concepto(7, 1, "MO1"));
    for (int32_t f = 1; f <= 3; ++f)
        pon_fase(l, f, "can", 2);
    m_doc.pon_fase_actual(2);
    // alterna_terminada stores the current phase 2 in ter. Phases from 2 onward then show the
    // quantity behind a mark, phase 1 shows it plain, and the budget shows nothing.
    ASSERT_EQ(alterna_terminada(m_doc, l), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(rcc_campo(l, "ter"), 2);
    const struct {
        int32_t fase;
        const char* texto;
    } casos[] = {{1, "2.000"},
                 {2, "T\x02"
                     "2.000"},
                 {3, "T\x02"
                     "2.000"},
                 {0, "<nada>"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fase);
        m_doc.pon_fase_actual(c.fase);
        EXPECT_EQ(lee(l, "_canf", true), c.texto);
    }
    // Flagged in phase 2, the command in phase 3 moves the flag; twice it clears it.
    m_doc.pon_fase_actual(3);
    ASSERT_EQ(alterna_terminada(m_doc, l), 0);
    EXPECT_DOUBLE_EQ(rcc_campo(l, "ter"), 3);
    ASSERT_EQ(alterna_terminada(m_doc, l), 0);
    EXPECT_DOUBLE_EQ(rcc_campo(l, "ter"), 0);
}

TEST_P(Lineas, IndirectCostsUnderPlainChapters)
{
    // With 5 % indirect costs, price 100 under the class 0 chapter shows 105 with _ind 5; e starts
    // at 9 to prove the label 0 is really written. Under the class 3 chapter nothing is added.
    m_doc.ajustes().coeci = 5;
    const int32_t plano = concepto(1, 0, "C1");
    const int32_t neto = concepto(1, 3, "C2");
    const int32_t u = concepto(2, 0, "U1", 100);
    const int32_t lp = linea(plano, u);
    const int32_t ln = linea(neto, u);
    uint8_t e = 9;
    EXPECT_EQ(lee(lp, "_pref", true, &e), "105.00");
    EXPECT_EQ(e, 0);
    EXPECT_EQ(lee(lp, "_ind"), "5.00");
    EXPECT_EQ(lee(lp, "_pre", true), "105.00");
    EXPECT_EQ(lee(ln, "_pref", true), "100.00");
    EXPECT_EQ(lee(ln, "_ind"), "0");
    EXPECT_EQ(lee(ln, "_pref"), "100");
    // A decomposed child is tagged.
    linea(u, concepto(7, 1, "MO1", 1));
    EXPECT_EQ(lee(ln, "_pref", true, &e), "100.00");
    EXPECT_EQ(e, ETIQUETA_LINEA_IMPORTE);
}

TEST_P(Lineas, DeletionTakesThePhaseRows)
{
    m_doc.pon_num_fases(2);
    const int32_t u = concepto(2, 0, "U1");
    const int32_t l1 = linea(u, concepto(7, 1, "MO1"));
    const int32_t l2 = linea(u, concepto(7, 1, "MO2"));
    const int32_t l3 = linea(u, concepto(7, 1, "MO3"));
    // Deleting one line removes only its own phase rows.
    ASSERT_EQ(rcc().elimina(l1, ELIMINA_FILA), 0) << ultimo_error;
    EXPECT_EQ(filas_fase(l1), 0);
    EXPECT_EQ(filas_fase(l2), 2);
    // A refused deletion keeps the phase rows of the line.
    const int32_t t = concepto(12, 0, "T1");
    const ado::Valor p[] = {V(l2), V(t)};
    // A tar row pointing at l2 makes a deletion that requires no references fail; the reference is
    // then cleared so the whole decomposition can go.
    ASSERT_EQ(ejecuta_sql("update tar set rcc=? where ide=?", m_doc, p), 0);
    EXPECT_NE(rcc().elimina(l2, ELIMINA_SIN_REFERENCIAS), 0);
    EXPECT_EQ(filas_fase(l2), 2);
    ASSERT_EQ(ejecuta_sql("update tar set rcc=0 where ide=?", m_doc, std::span(p + 1, 1)), 0);
    // A whole decomposition goes without orphan phase rows.
    ASSERT_EQ(rcc().elimina_descomposicion(u), 0) << ultimo_error;
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from rcc"), 0);
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from fasrcc"), 0);
    EXPECT_EQ(filas_fase(l3), 0);
    // Deleting identifier 0 returns 0.
    EXPECT_EQ(rcc().elimina(0, ELIMINA_FILA), 0);
}

TEST_P(Lineas, UsedInPhases)
{
    m_doc.pon_num_fases(3);
    const int32_t l = linea(concepto(2, 0, "U1"), concepto(7, 1, "MO1"));
    EXPECT_EQ(rcc_con_fases(m_doc, l), 0);
    // A phase quantity of 0.000005 does not count as use, while 3 in phase 2 does. Seen from phase
    // 1, the result is that phase 2 row.
    pon_fase(l, 1, "can", 0.000005);
    m_doc.pon_fase_actual(1);
    EXPECT_EQ(rcc_con_fases(m_doc, l), 0);
    pon_fase(l, 2, "can", 3);
    EXPECT_EQ(rcc_con_fases(m_doc, l), fila_fase(m_doc, l, 2, false));
    m_doc.pon_fase_actual(2);
    EXPECT_EQ(rcc_con_fases(m_doc, l), 1);
    m_doc.pon_fase_actual(0);
    EXPECT_GT(rcc_con_fases(m_doc, l), 0);
    m_doc.pon_num_fases(0);
    // With the number of phases set to 0, the line is no longer reported as used.
    EXPECT_EQ(rcc_con_fases(m_doc, l), 0);
}

// Instantiates Lineas through MOTORES_BD, the parameter source of every TEST_P in this file.
MOTORES_BD(Lineas);
