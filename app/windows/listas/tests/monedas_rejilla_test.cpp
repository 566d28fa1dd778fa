/*
 * Tests the currency grid model against a project created in a test folder. The tests cover the
 * cells of the currency table, the price of a concept in each currency, switching the active
 * currency and its effect on the document's decimals, and edits to table rows. A last test covers
 * the cells of report parameters. The fixture points the window record at the project's document
 * and sets three different decimal counts, so a test can tell when an active currency overrides
 * them. The helper celda builds a cell request and returns its value as text, and edita sends a
 * cell event to edita_celda_moneda.
 */
#include "app/windows/listas/monedas_rejilla.h"

#include <gtest/gtest.h>

#include "app/budget/tabmon.h"
#include "app/windows/listas/decimales_documento.h"
#include "app/windows/listas/tests/panel_prueba.h"
#include "framework/core/numtex.h"
#include "framework/sys/csv.h"

using namespace prueba_listas;

class Monedas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the whole test when the project could not be created, and reports the last error
        // text.
        ASSERT_TRUE(m_obra.creada()) << ultimo_error;
        m_v.documento = &m_obra.doc();
        Cajustes& a = m_obra.doc().ajustes();
        // The three decimal counts differ so that each one can be told apart after a currency is
        // switched on and back off.
        a.deci = 2, a.decp = 3, a.decu = 4;
    }
    std::string celda(int32_t fila, int32_t columna, bool pinta = false,
                      Csolicitud_celda* s = nullptr)
    {
        Csolicitud_celda c;
        c.fila = fila;
        c.columna = columna;
        c.pintando = pinta;
        // Columns from 600 up are the concept-price columns and go to celda_moneda_actual; lower
        // columns go to celda_moneda. Both must answer 0.
        EXPECT_EQ(columna >= 600 ? celda_moneda_actual(c, m_v) : celda_moneda(c, m_v), 0);
        if (s) {
            s->negrita = c.negrita;
            s->color_marco = c.color_marco;
        }
        // A text value is returned as is. Otherwise a value with a type is returned as its integer
        // in decimal, and an untyped value (an empty cell) gives "".
        if (c.valor.texto())
            return c.valor.texto();
        return c.valor.tipo() ? std::to_string(c.valor.entero()) : "";
    }
    int edita(int32_t fila, int32_t accion, const char* t, int32_t columna = 0)
    {
        Cevento_celda e;
        e.fila = fila;
        e.accion = accion;
        e.columna = columna;
        e.texto = t;
        return edita_celda_moneda(e, m_v);
    }

    // m_carpeta is declared before m_obra because members are built in declaration order, so the
    // folder exists before the project is created in it.
    prueba_bc3::Ccarpeta m_carpeta;
    prueba_proyecto::Cobra_prueba m_obra{m_carpeta};
    Cventana_monedas m_v;
};

TEST_F(Monedas, CellsActiveCurrencyAndDecimals)
{
    // Row 2 of the test project's currency table has rate 1.08 and 2 decimals, as the later cells
    // show.
    EXPECT_EQ(celda(2, 501), "3");
    EXPECT_EQ(celda(2, 503), "USD");
    EXPECT_EQ(celda(2, 504), "Dólares estadounidenses");
    EXPECT_EQ(celda(2, 505), "1.08");
    EXPECT_EQ(celda(2, 507), "2");
    // A row far past the end of the table gives an empty cell, not an error.
    EXPECT_EQ(celda(99, 502), "");
    EXPECT_EQ(deci(m_obra.doc()), 2);
    EXPECT_EQ(decu(m_obra.doc()), 4);

    // Activating a row makes it the active currency; its decimals rule; again: none.
    moneda_conmuta(1, m_v);
    EXPECT_EQ(m_v.refresco, REFRESCO_MONEDA);
    // With row 1 active, both the amount and the price decimals come from that currency, which has
    // 0 decimals.
    EXPECT_EQ(deci(m_obra.doc()), 0);
    EXPECT_EQ(decp(m_obra.doc()), 0);
    Csolicitud_celda s;
    celda(1, 502, true, &s);
    EXPECT_TRUE(s.negrita);
    moneda_conmuta(1, m_v);
    EXPECT_EQ(deci(m_obra.doc()), 2);
    EXPECT_EQ(decp(m_obra.doc()), 3);
    // In edit state nothing changes.
    m_v.en_edicion = true;
    // The window is in edit state, so the toggle is ignored and no currency becomes active.
    moneda_conmuta(2, m_v);
    EXPECT_FALSE(m_obra.doc().ajustes().moneda_activa);
}

TEST_F(Monedas, EditsOfTheCurrencyTable)
{
    Ccsv& t = tabla_monedas();
    const int32_t n = num_monedas(t);
    // Row n is the blank row after the last currency. Typing there is accepted but adds no row,
    // while row n + 1 is out of range and gives -1.
    EXPECT_EQ(edita(n, 502, "X"), 0); // the empty line after the last: nothing
    EXPECT_EQ(num_monedas(t), n);
    EXPECT_EQ(edita(n + 1, 502, "X"), -1);
    ASSERT_EQ(edita(n, EVENTO_INSERTA, ""), 0);
    ASSERT_EQ(num_monedas(t), n + 1);
    // The code loses all its spaces (" N Z D " becomes "NZD"), but the name is only trimmed at
    // both ends.
    ASSERT_EQ(edita(n, 503, " N Z D "), 0);
    ASSERT_EQ(edita(n, 504, "  Dólares neozelandeses "), 0);
    ASSERT_EQ(edita(n, 505, "1.75"), 0);
    ASSERT_EQ(edita(n, 507, "2"), 0);
    EXPECT_EQ(celda(n, 503), "NZD");
    EXPECT_EQ(celda(n, 504), "Dólares neozelandeses");
    EXPECT_EQ(celda(n, 505), "1.75");
    EXPECT_EQ(celda(n, 507), "2");
    EXPECT_TRUE(t.modificado());
    Csolicitud_celda s;
    ASSERT_EQ(edita(n, 503, ""), 0);
    celda(n, 502, true, &s);
    // A row whose code was cleared gets frame colour 0.
    EXPECT_EQ(s.color_marco, 0); // a row without code
    ASSERT_EQ(edita(n, EVENTO_ELIMINA, ""), 0);
    EXPECT_EQ(num_monedas(t), n);
}

TEST_F(Monedas, ConceptPriceInEveryCurrency)
{
    m_v.precio = 100;
    m_v.tipo = 2;
    // For row 2, price 100 at rate 1.08 gives 108.00, shown with that currency's 2 decimals.
    EXPECT_EQ(celda(2, 605), "108.00");
    EXPECT_EQ(celda(1, 605), "16,639");
    // A reference currency with rate 0 shows the price unconverted.
    fila_moneda(tabla_monedas(), 1)->texto(MON_CAMBIO, "0");
    EXPECT_EQ(celda(2, 605), "100.00");
}

TEST(ParametrosInforme, Cells)
{
    const std::vector<Cparametro_informe> ps = {
        {"a", "Ancho", "1234.5", "G1", 0},
        {"t", "Titulo", "'Hola'", "G1", 1},
        {"s", "Resumen", "1", "G2", 3},
    };
    struct Caso {
        int32_t fila, columna;
        const char* texto;
    };
    // Column 501 shows the parameter name. Column 503 shows the formatted value: a thousands
    // separator for the number, the quotes dropped from the text, and "Si" for the type-3 value
    // "1". Column 504 shows the group. Row 3 is past the end and comes back empty.
    const Caso casos[] = {{0, 501, "a"},  {0, 503, "1,234.5"}, {1, 503, "Hola"},
                          {2, 503, "Si"}, {2, 504, "G2"},      {3, 501, ""}};
    for (const Caso& c : casos) {
        Csolicitud_celda s;
        s.fila = c.fila;
        s.columna = c.columna;
        s.pintando = true;
        ASSERT_EQ(celda_parametro(s, ps, "G1"), 0);
        EXPECT_STREQ(s.valor.texto() ? s.valor.texto() : "", c.texto) << c.fila << c.columna;
        // Only row 2, whose group G2 differs from the "G1" passed in, is expected to get a top
        // line and frame colour 0; the other rows keep frame colour -1.
        EXPECT_EQ(s.linea_superior, c.fila == 2 ? 0x01C0C0C0u : 0u);
        EXPECT_EQ(s.color_marco, c.fila == 2 ? 0 : -1);
    }
}
