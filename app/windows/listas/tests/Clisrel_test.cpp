/*
 * Tests of the relation lists (Clisrel and Clislin) over a project's tables, driven through the
 * test window, panel and grid. Each test lays out columns with disposicion_columnas, lists the
 * rows of one owner with lista, and then sends cell events, paints cells, copies or pastes. It
 * checks the fields stored in the tables, the painted texts and the texts the list writes into the
 * panel. The two helpers build the cell events and paint requests that every test sends, and the
 * fixtures share one project holding a document concept.
 */
#include "app/windows/listas/Clisrel.h"

#include <gtest/gtest.h>

#include "app/budget/tabmon.h"
#include "app/db/Ctabla.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/listas/Clistas.h"
#include "app/windows/listas/tests/panel_prueba.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/csv.h"

using namespace prueba_listas;

namespace
{
// Grid id that the fixtures register in the panel; every column id below is counted from it.
constexpr int32_t G = 800;
// Entries of the default line layout.
constexpr int32_t DES = G + 2 + 1, TEX = G + 2 + 2, CAN = G + 2 + 3, PRE = G + 2 + 5;

// Builds one cell event and returns what the list answers. The action is either a column id,
// meaning the text is typed into that column, or an EVENTO_ code such as an insertion; the tests
// treat 0 as accepted.
int edita_celda(Clisreg& m, int32_t fila, int32_t accion, const char* t)
{
    Cevento_celda e;
    e.fila = fila;
    e.accion = accion;
    e.texto = t;
    return m.evento(e);
}

// Asks for a cell with pintando set, so the answer is the display text rather than the sort value.
// When salida is given, the alignment and background are copied into it, and a missing text comes
// back as an empty string.
std::string pinta(Clisreg& m, int32_t fila, int32_t columna, Csolicitud_celda* salida = nullptr)
{
    Csolicitud_celda s;
    s.fila = fila;
    s.columna = columna;
    s.pintando = true;
    // This check is non-fatal so that the helper can still return the text to the caller's own
    // expectation.
    EXPECT_EQ(m.celda(s), 0);
    if (salida) {
        salida->alineacion = s.alineacion;
        salida->fondo = s.fondo;
    }
    return s.valor.texto() ? s.valor.texto() : "";
}
} // namespace

// A new project, the test grid and window, and m_doc: the document "DOC1" once made.
class ObraLineas : public ::testing::Test
{
protected:
    Cpresupuesto& doc() { return m_obra.doc(); }
    // It uses ASSERT inside a void helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // SetUp when the document cannot be made.
    void crea_documento()
    {
        m_doc = doc().conceptos().crea(9, 0, "DOC1");
        ASSERT_GT(m_doc, 0) << ultimo_error;
    }

    // Members are built in declaration order, and that order is needed: the project takes the
    // folder, and the window takes the project's document.
    prueba_bc3::Ccarpeta m_carpeta;
    prueba_proyecto::Cobra_prueba m_obra{m_carpeta};
    Crejilla_prueba m_rejilla;
    Cpanel_prueba m_panel;
    Cventana_prueba m_ventana{m_obra.doc()};
    int32_t m_doc = 0;
};

class LineasMoneda : public ObraLineas
{
protected:
    // Decimal comma and dot thousands, so that typed texts such as 12,50 read as 12.5 and totals
    // print as 100,00; TearDown puts the separators back the other way round.
    void SetUp() override
    {
        ASSERT_TRUE(m_obra.creada()) << ultimo_error;
        pon_separadores(",", ".");
        // Without this entry the lists have no grid to draw into for id G.
        m_panel.rejillas[G] = &m_rejilla;
        doc().ajustes().deci = 2;
        ASSERT_NO_FATAL_FAILURE(crea_documento());
        // R1 is the type 7 concept that every line points to by typing its code in the description
        // column.
        ASSERT_GT(doc().conceptos().crea(7, 0, "R1"), 0) << ultimo_error;
        // The stored total of the document (the works layer keeps it; no user writes it).
        ASSERT_EQ(doc().conceptos().graba_campo_ide(m_doc, "pre", Cdato::Cdato_doble(100, 2)), 0)
            << ultimo_error;
    }
    void TearDown() override { pon_separadores(".", ","); }
    // Writes the document's currency code and its factor; the factor is stored with precision -1.
    void moneda(const char* codigo, double factor)
    {
        ASSERT_EQ(doc().graba_campo("doc", m_doc, "moncod", Cdato::Cdato_texto(codigo)), 0)
            << ultimo_error;
        ASSERT_EQ(doc().graba_campo("doc", m_doc, "monfac", Cdato::Cdato_doble(factor, -1)), 0)
            << ultimo_error;
    }
};

// Worked numbers: factor 1.25 on the stored total 100 gives 125,00 $. A typed price of 12,50 in
// dollars stores 12.5 / 1.25 = 10 as the base price. Quantity 3 then gives 3 × 10 = 30 base and
// 37,50 converted.
TEST_F(LineasMoneda, PriceCellShowsBothCurrenciesAndTheTotalFollowsEdits)
{
    moneda("USD", 1.25);
    Clislin m(*doc().busca_tabla("doclin"), m_ventana, m_panel, 0, 0, 0);
    Clis s(1);
    ASSERT_EQ(m.disposicion_columnas(s, 5, G, "Lineas", nullptr, 0), 0);
    ASSERT_EQ(m.lista(m_doc, nullptr), 0);
    // Panel text G + 21 holds the document total with the currency's name, its converted amount
    // and the base amount in brackets.
    EXPECT_EQ(m_panel.textos[G + 21], "(Dólares estadounidenses)  125,00 $ [100,00 \x80]");
    ASSERT_EQ(edita_celda(m, 0, EVENTO_INSERTA, ""), 0);
    ASSERT_EQ(edita_celda(m, 0, DES, "R1"), 0) << ultimo_error;
    // The first row of the list holds the ide of the line just created.
    const int32_t linea = *m.filas.elemento<int32_t>(0);
    ASSERT_GT(linea, 0);

    // A price typed in the document's currency keeps it and stores the base price.
    m_panel.textos.clear();
    ASSERT_EQ(edita_celda(m, 0, PRE, "12,50"), 0) << ultimo_error;
    Ctabla& lineas = *doc().busca_tabla("doclin");
    EXPECT_DOUBLE_EQ(lineas.lee_campo(linea, "premon").real(), 12.5);
    EXPECT_DOUBLE_EQ(lineas.lee_campo(linea, "pre").real(), 10.0);
    EXPECT_EQ(m_panel.textos.count(G + 21), 1u);

    Csolicitud_celda c;
    EXPECT_EQ(pinta(m, 0, PRE, &c), "12,50 $ [10,00 \x80]");
    EXPECT_EQ(c.alineacion, 2);
    EXPECT_EQ(c.fondo, 0x01E0E0E0u);
    // A currency without symbol shows its code.
    fila_moneda(tabla_monedas(), tabla_monedas().busca("USD"))->texto(MON_SIMBOLO, "");
    EXPECT_EQ(pinta(m, 0, PRE), "12,50 USD [10,00 \x80]");
    // The value the grid sorts by is the foreign price alone.
    Csolicitud_celda v;
    v.fila = 0;
    v.columna = PRE;
    ASSERT_EQ(m.celda(v), 0);
    EXPECT_STREQ(v.valor.texto(), "12,50");

    // The total is shown again after can, pre and dsc, not after other columns.
    m_panel.textos.clear();
    ASSERT_EQ(edita_celda(m, 0, TEX, "texto"), 0);
    EXPECT_EQ(m_panel.textos.count(G + 21), 0u);
    ASSERT_EQ(edita_celda(m, 0, CAN, "3"), 0);
    // The quantity recalculated the document: 3 at 10.
    EXPECT_EQ(m_panel.textos[G + 21], "(Dólares estadounidenses)  37,50 USD [30,00 \x80]");

    // A factor of 0 leaves the converted total empty (changing the code of a document with
    // lines is asked first).
    persona().agrega_respuesta(0);
    moneda("USD", 0);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    m.muestra_total();
    EXPECT_EQ(m_panel.textos[G + 21], "(Dólares estadounidenses)   USD [30,00 \x80]");
}

// With no currency code the total is the bare amount and a price cell has no bracketed base price,
// so the typed 7,5 is stored as is.
TEST_F(LineasMoneda, WithoutCurrencyCellsAndTotalArePlain)
{
    doc().ajustes().decp = 2;
    Clislin m(*doc().busca_tabla("doclin"), m_ventana, m_panel, 0, 0, 0);
    Clis s(1);
    ASSERT_EQ(m.disposicion_columnas(s, 5, G, "Lineas", nullptr, 0), 0);
    ASSERT_EQ(m.lista(m_doc, nullptr), 0);
    EXPECT_EQ(m_panel.textos[G + 21], "100,00");
    ASSERT_EQ(edita_celda(m, 0, EVENTO_INSERTA, ""), 0);
    ASSERT_EQ(edita_celda(m, 0, DES, "R1"), 0) << ultimo_error;
    ASSERT_EQ(edita_celda(m, 0, PRE, "7,5"), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(
        doc().busca_tabla("doclin")->lee_campo(*m.filas.elemento<int32_t>(0), "pre").real(), 7.5);
    EXPECT_EQ(pinta(m, 0, PRE).find('['), std::string::npos);
}

TEST_F(LineasMoneda, NetAndAmountColumnsAreTheDocumentTotals)
{
    ASSERT_GT(doc().conceptos().crea(7, 4, "%GG"), 0) << ultimo_error;
    doc().ajustes().decp = 2;
    Clislin m(*doc().busca_tabla("doclin"), m_ventana, m_panel, 0, 0, 0);
    Clis s(1);
    ASSERT_EQ(m.disposicion_columnas(s, 5, G, "Lineas", nullptr, 0), 0);
    ASSERT_EQ(m.lista(m_doc, nullptr), 0);
    const struct {
        const char* codigo;
        const char* cantidad;
        const char* precio;
    } lineas[] = {{"R1", "1", "120"}, {"R1", "2", "40"}, {"%GG", "0,05", ""}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(edita_celda(m, i, EVENTO_INSERTA, ""), 0);
        ASSERT_EQ(edita_celda(m, i, DES, lineas[i].codigo), 0) << ultimo_error;
        ASSERT_EQ(edita_celda(m, i, CAN, lineas[i].cantidad), 0) << ultimo_error;
        if (*lineas[i].precio)
            ASSERT_EQ(edita_celda(m, i, PRE, lineas[i].precio), 0) << ultimo_error;
    }
    constexpr int32_t NET = G + 2 + 7, IMP = G + 2 + 8;
    EXPECT_EQ(pinta(m, 1, NET), "40,00");
    EXPECT_EQ(pinta(m, 1, IMP), "80,00");
    // The percentage line is priced at the amounts before it; a paint writes nothing.
    Ctabla& doclin = *doc().busca_tabla("doclin");
    const int32_t p = *m.filas.elemento<int32_t>(2);
    // The stored price is forced to 0, so the 200 painted below must be computed during painting;
    // the last check proves the paint left the field at 0.
    ASSERT_EQ(doclin.graba_campo_ide(p, "pre", Cdato::Cdato_doble(0, -1)), 0);
    EXPECT_EQ(pinta(m, 2, NET), "200,00");
    EXPECT_EQ(pinta(m, 2, IMP), "10,00");
    EXPECT_DOUBLE_EQ(doclin.lee_campo(p, "pre").real(), 0);
}

// A filter field must exist and must be a reference field. Both failures set ultimo_error and
// leave campo_filtro null.
TEST_F(LineasMoneda, FilterFieldMustBeAReference)
{
    Clisrel m(*doc().busca_tabla("doclin"), m_ventana, m_panel, 0, 0, 0);
    EXPECT_NE(m.lista_por_campo(m_doc, 1, "nada", nullptr), 0);
    EXPECT_STREQ(ultimo_error, "Campo no encotrado (nada)");
    EXPECT_NE(m.lista_por_campo(m_doc, 1, "can", nullptr), 0);
    EXPECT_STREQ(ultimo_error, "El campo definido no es índice (can)");
    EXPECT_EQ(m.campo_filtro, nullptr);
}

class Relaciones : public ObraLineas
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_obra.creada()) << ultimo_error;
        m_panel.rejillas[G] = &m_rejilla;
        portapapeles().reinicia();
        ASSERT_NO_FATAL_FAILURE(crea_documento());
    }
    Ctabla& lineas() { return *doc().busca_tabla("doclin"); }
    // Destination concepts of the document's lines in position order, which lets the tests check
    // both what was created and where it went.
    std::vector<int32_t> destinos()
    {
        std::vector<int32_t> v;
        for (int32_t id : ides(doc(), "select ide from doclin where com=? order by pos",
                               {ado::Valor(static_cast<int>(m_doc))}))
            v.push_back(lineas().lee_campo(id, "des").entero());
        return v;
    }
};

TEST_F(Relaciones, ListsThatCannotCreateOrEdit)
{
    const int32_t r = doc().conceptos().crea(7, 0, "R1");
    ASSERT_GT(r, 0);
    // Owner on the second side showing both reference columns: rows are never created.
    Clisrel ambos(lineas(), m_ventana, m_panel, 2, 0, 0);
    Clis s(1);
    ASSERT_EQ(ambos.disposicion_columnas(s, 5, G, nullptr, "com,6 des,6", 0), 0);
    EXPECT_EQ(ambos.columnas.size(), 2u);
    ASSERT_EQ(ambos.lista(r, nullptr), 0);
    ASSERT_EQ(edita_celda(ambos, 0, EVENTO_INSERTA, ""), 0);
    ASSERT_EQ(edita_celda(ambos, 0, G + 2, "DOC1"), 0);
    EXPECT_TRUE(destinos().empty());

    // A column reached through a link creates nothing; all widths with "-": read-only.
    Clisrel fijo(lineas(), m_ventana, m_panel, 0, 0, 0);
    Clis s2(1);
    // Every width is negative, so the list becomes read-only: editable and the grid mode are 0,
    // typing creates nothing and deletion is refused.
    ASSERT_EQ(fijo.disposicion_columnas(s2, 5, G, nullptr, "des.res,-6 can,-2", 0), 0);
    EXPECT_EQ(fijo.editable, 0);
    ASSERT_EQ(fijo.lista(m_doc, nullptr), 0);
    EXPECT_EQ(m_rejilla.modo, 0);
    ASSERT_EQ(edita_celda(fijo, 0, EVENTO_INSERTA, ""), 0);
    ASSERT_EQ(edita_celda(fijo, 0, G + 2, "R1"), 0);
    EXPECT_TRUE(destinos().empty());
    EXPECT_EQ(edita_celda(fijo, 0, EVENTO_ELIMINA, ""), LISTA_RECHAZADO);
    EXPECT_EQ(fijo.solo_lectura(), 0); // an ordered relation accepts drops ...
    EXPECT_EQ(fijo.pega(1), 0);        // ... but a read-only list pastes nothing
}

// U is given children M7 (type 7), A2 (type 2) and P1 (type 1) with quantities 1, 2 and 3. Copying
// its decomposition and pasting it into the document's lines keeps only the type 7 and type 2
// children, and each keeps its quantity.
TEST_F(Relaciones, PastesFromDecompositionsAndFromTheListedTable)
{
    std::map<std::string, int32_t> c;
    const std::pair<const char*, int> conceptos[] = {{"U", 1}, {"M7", 7}, {"A2", 2}, {"P1", 1}};
    for (const auto& [codigo, tipo] : conceptos)
        ASSERT_GT(c[codigo] = doc().conceptos().crea(tipo, 0, codigo), 0) << ultimo_error;
    Ctabla& rcc = *doc().busca_tabla("rcc");
    double cantidad = 1;
    for (const char* h : {"M7", "A2", "P1"}) {
        const int32_t l = doc().crea_registro("rcc", Cdato::Cdato_entero(c["U"]), c[h], 0);
        ASSERT_GT(l, 0) << ultimo_error;
        Cdato can = Cdato::Cdato_doble(cantidad++, -1);
        ASSERT_EQ(rcc.modifica_campo(l, "can", can, nullptr), 0) << ultimo_error;
    }
    Clisrel descomposicion(rcc, m_ventana, m_panel, 0, 0, 0);
    Clis s(1);
    ASSERT_EQ(descomposicion.disposicion_columnas(s, 5, G, nullptr, "des,6", 0), 0);
    ASSERT_EQ(descomposicion.lista(c["U"], nullptr), 0);
    ASSERT_EQ(descomposicion.copia(1), 0);

    Clisrel m(lineas(), m_ventana, m_panel, 0, 0, 0);
    Clis s2(1);
    ASSERT_EQ(m.disposicion_columnas(s2, 5, G, nullptr, "des,6 can,2", 0), 0);
    ASSERT_EQ(m.lista(m_doc, nullptr), 0);
    // Only the children of types 7 and 2 come, with their quantities.
    ASSERT_EQ(m.pega(1), 0) << ultimo_error;
    EXPECT_EQ(destinos(), (std::vector<int32_t>{c["M7"], c["A2"]}));
    EXPECT_EQ(lineas().lee_campo(*m.filas.elemento<int32_t>(1), "can").real(), 2);

    // Concepts of this project pasted into the lines must meet the paste condition.
    Cliscon lista(m_ventana, m_panel, 0, 0);
    Clis s3(1);
    ASSERT_EQ(lista.disposicion_columnas(s3, 5, G, nullptr, nullptr, 0), 0);
    ASSERT_EQ(lista.lista(1, "select ide from con where cod in ('M7','P1') order by cod"), 0);
    ASSERT_EQ(lista.copia(1), 0);
    // With the condition tip=7, only M7 of the two copied concepts passes. Because the active row
    // is 0, the pasted line lands before the existing ones, as the expected order shows.
    m.condicion = "tip=7";
    m_rejilla.act = 0;
    ASSERT_EQ(m.pega(1), 0) << ultimo_error;
    EXPECT_EQ(destinos(), (std::vector<int32_t>{c["M7"], c["M7"], c["A2"]}));
}
