/*
 * Tests of the concept lists: Clisrut, a route list that links concepts of one type to an owner
 * through a reference field, and Cliscon, a list of the concepts of one type. The fixture creates
 * a project, registers the test grid at id GC and empties the queued answers before and after each
 * test, so an answer left unused cannot reach the next test. The tests check linking by typed
 * code, deletions that keep the concept or survive a failed deletion, activation, the icon
 * column's paint and sort values, copying to the clipboard and pasting rows into another project.
 */
#include "app/windows/listas/Clistas.h"

#include <gtest/gtest.h>

#include "app/db/Ctabla.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/listas/tests/panel_prueba.h"
#include "framework/core/persona.h"

using namespace prueba_listas;

namespace
{
constexpr int32_t GC = 800;

// Sends one cell event, either a typed text for a column or an EVENTO_ action, and returns the
// list's answer.
int evento(Clisreg& m, int32_t fila, int32_t accion, const char* t = "")
{
    Cevento_celda e;
    e.fila = fila;
    e.accion = accion;
    e.texto = t;
    return m.evento(e);
}
} // namespace

class ListasConceptos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_obra.creada()) << ultimo_error;
        m_panel.rejillas[GC] = &m_rejilla;
        persona().vacia_respuestas();
    }
    void TearDown() override { persona().vacia_respuestas(); }
    Cpresupuesto& doc() { return m_obra.doc(); }

    prueba_bc3::Ccarpeta m_carpeta;
    prueba_proyecto::Cobra_prueba m_obra{m_carpeta};
    Crejilla_prueba m_rejilla;
    Cpanel_prueba m_panel;
    Cventana_prueba m_ventana{m_obra.doc()};
};

TEST_F(ListasConceptos, RouteListLinksByCodeAndUnlinksOnDelete)
{
    const int32_t contrato = doc().conceptos().crea(8, 0, "CNT1");
    const int32_t d1 = doc().conceptos().crea(9, 0, "D1");
    const int32_t d2 = doc().conceptos().crea(9, 0, "D2");
    ASSERT_GT(contrato * d1 * d2, 0) << ultimo_error;
    // The spec doc.cnt makes the list show type 9 concepts whose cnt field points to a type 8
    // owner.
    Clisrut m(m_ventana, m_panel, "doc.cnt", 0);
    EXPECT_EQ(m.tipo, 9);
    EXPECT_EQ(m.tipo_propio, 8);
    Clis s(1);
    ASSERT_EQ(m.disposicion_columnas(s, 5, GC, nullptr, "obs,4", 0), 0);
    EXPECT_NE(texto(s).find(" *',-6 'Observaciones',4\r\n"), std::string::npos) << texto(s);
    ASSERT_EQ(m.lista(contrato, nullptr), 0);
    ASSERT_EQ(evento(m, 0, EVENTO_INSERTA), 0);
    ASSERT_EQ(evento(m, 0, GC + 2, "D1"), 0) << ultimo_error;
    EXPECT_EQ(filas(m), std::vector<int32_t>{d1});
    // A code typed over a row that shows a concept links that one too.
    ASSERT_EQ(evento(m, 0, GC + 2, "D2"), 0) << ultimo_error;
    ASSERT_EQ(m.lista(contrato, nullptr), 0);
    EXPECT_EQ(filas(m), (std::vector<int32_t>{d1, d2}));
    // Deleting a row keeps the concept and clears only its link.
    persona().agrega_respuesta(0);
    ASSERT_EQ(evento(m, 0, EVENTO_ELIMINA), 0);
    EXPECT_EQ(filas(m), std::vector<int32_t>{d2});
    EXPECT_EQ(doc().conceptos().busca("D1"), d1);
    EXPECT_EQ(doc().busca_tabla("doc")->lee_campo(d1, "cnt").entero(), 0);
    // Copy puts the concepts in both lists of the clipboard.
    m_rejilla.elige({0});
    ASSERT_EQ(m.copia(0), 0);
    EXPECT_EQ(portapapeles().ides2.numero(), 1);
    EXPECT_EQ(portapapeles().tabla, "doc");
}

TEST_F(ListasConceptos, ConceptListRemovesTheRowEvenWhenDeletionFails)
{
    const int32_t r1 = doc().conceptos().crea(7, 0, "R1");
    const int32_t r2 = doc().conceptos().crea(7, 0, "R2");
    ASSERT_GT(r1 * r2, 0) << ultimo_error;
    // Setting blo on R1 makes its deletion fail: the row still leaves the list, one error reaches
    // the panel and the concept remains.
    ASSERT_EQ(doc().conceptos().graba_campo_ide(r1, "blo", Cdato::Cdato_entero(1)), 0);
    Cliscon m(m_ventana, m_panel, 7, 0);
    Clis s(1);
    ASSERT_EQ(m.disposicion_columnas(s, 5, GC, "Recursos", "uni,2", 0), 0);
    ASSERT_EQ(m.lista(1, "select ide from con where tip=7 order by cod"), 0);
    ASSERT_EQ(filas(m), (std::vector<int32_t>{r1, r2}));
    Csolicitud_celda c;
    c.fila = 1;
    c.columna = GC + 2;
    ASSERT_EQ(m.celda(c), 0);
    ASSERT_NE(c.valor.texto(), nullptr);
    EXPECT_EQ(std::string(c.valor.texto()).rfind("R2", 0), 0u) << c.valor.texto();
    persona().agrega_respuesta(0);
    ASSERT_EQ(evento(m, 0, EVENTO_ELIMINA), 0);
    EXPECT_EQ(filas(m), std::vector<int32_t>{r2});
    EXPECT_EQ(m_panel.errores.size(), 1u);
    EXPECT_EQ(doc().conceptos().busca("R1"), r1);
    // Read-only lists refuse deletions.
    m.editable = 0;
    EXPECT_EQ(evento(m, 0, EVENTO_ELIMINA), LISTA_RECHAZADO);
    // Activation makes the row's concept current.
    EXPECT_EQ(evento(m, 0, EVENTO_ACTIVA), 0);
    EXPECT_EQ(m_panel.activados.back(), r2);
}

// Column GC + 1 is the icon column. Painting it returns the type's small icon, while the sort
// value is type × 1000 + class, which is 2 × 1000 + 0 = 2000 here, together with an icon width of
// 20.
TEST_F(ListasConceptos, UnitItemIconColumnDrawsTheTypesSmallIconAndSortsByTypeAndClass)
{
    const int32_t u = doc().conceptos().crea(2, 0, "U1");
    ASSERT_GT(u, 0) << ultimo_error;
    Cliscon m(m_ventana, m_panel, 2, 0);
    Clis s(1);
    ASSERT_EQ(m.disposicion_columnas(s, 5, GC, "Unidades", "pre,2", 0), 0);
    ASSERT_EQ(m.lista(1, "select ide from con where tip=2 order by cod"), 0);
    ASSERT_EQ(filas(m), std::vector<int32_t>{u});
    // Painting: the type's 16-pixel icon, neither the overlay form nor the large one.
    Csolicitud_celda c;
    c.columna = GC + 1;
    c.pintando = true;
    ASSERT_EQ(m.celda(c), 0);
    ASSERT_NE(c.icono, nullptr);
    const std::string icono = c.icono;
    EXPECT_EQ(icono, doc().tipos().icono(2, 0, ICONO_PEQUENO));
    EXPECT_NE(icono.find("1616icotip16"), std::string::npos) << icono;
    EXPECT_NE(icono[0], '*');
    // Sorting: type x 1000 + class, with the icon column's width.
    Csolicitud_celda o;
    o.columna = GC + 1;
    ASSERT_EQ(m.celda(o), 0);
    EXPECT_EQ(o.valor.entero(), 2000);
    EXPECT_EQ(o.ancho_icono, 20);
}

// Pasting route rows into another project copies the concepts and points their cnt field at that
// project's owner. A second paste finds the concepts by code and adds none, so the concept count
// stays the same.
TEST_F(ListasConceptos, RouteRowsPastedIntoAnotherProjectAreLinkedToItsOwner)
{
    const int32_t contrato = doc().conceptos().crea(8, 0, "CNT1");
    for (const char* c : {"D1", "D2"}) {
        const int32_t d = doc().conceptos().crea(9, 0, c);
        ASSERT_EQ(doc().graba_campo("doc", d, "cnt", Cdato::Cdato_entero(contrato)), 0)
            << ultimo_error;
    }
    Clisrut origen(m_ventana, m_panel, "doc.cnt", 0);
    Clis s(1);
    ASSERT_EQ(origen.disposicion_columnas(s, 5, GC, nullptr, nullptr, 0), 0);
    ASSERT_EQ(origen.lista(contrato, nullptr), 0);
    ASSERT_EQ(origen.filas.numero(), 2);
    portapapeles().reinicia();
    ASSERT_EQ(origen.copia(1), 0);

    // A second project in the same folder, with its own grid, panel and window.
    prueba_proyecto::Cobra_prueba otra{m_carpeta, "b.qub"};
    ASSERT_TRUE(otra.creada()) << ultimo_error;
    Cpresupuesto& b = otra.doc();
    const int32_t destino = b.conceptos().crea(8, 0, "CNT2");
    Crejilla_prueba rejilla;
    Cpanel_prueba panel;
    panel.rejillas[GC] = &rejilla;
    Cventana_prueba ventana{b};
    Clisrut m(ventana, panel, "doc.cnt", 0);
    Clis s2(1);
    ASSERT_EQ(m.disposicion_columnas(s2, 5, GC, nullptr, nullptr, 0), 0);
    ASSERT_EQ(m.lista(destino, nullptr), 0);
    persona().agrega_respuesta(0); // "Pegar": the other project is opened for it
    ASSERT_EQ(m.pega(1), 0) << ultimo_error;
    ASSERT_EQ(m.lista(destino, nullptr), 0);
    ASSERT_EQ(m.filas.numero(), 2);
    const int32_t conceptos = entero_sql(b, "select count(*) from con");
    for (const char* c : {"D1", "D2"})
        EXPECT_EQ(b.busca_tabla("doc")->lee_campo(b.conceptos().busca(c), "cnt").entero(), destino);
    persona().agrega_respuesta(0);
    ASSERT_EQ(m.pega(1), 0) << ultimo_error;
    EXPECT_EQ(entero_sql(b, "select count(*) from con"), conceptos);
}
