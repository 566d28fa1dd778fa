/*
 * Tests of copying decomposition rows between two projects: A is imported from an anchor file and
 * B starts empty. SetUp picks the first concept of A with at least three children as the list's
 * owner and clears the queued answers and the clipboard, so each test starts with no copies
 * remembered. The tests paste across projects, where concepts must be copied once and then reused,
 * repeat rows with F3 into the selected concepts, and send rows with F6 to the parallel window,
 * which works only when both panels show the same tab.
 */
#include <gtest/gtest.h>

#include "app/db/Ctabla.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/listas/Clisrel.h"
#include "app/windows/listas/tests/panel_prueba.h"
#include "framework/core/persona.h"

using namespace prueba_listas;

// Two projects: A imported from a real FIEBDC-3 file, B new; a relation list over the
// decomposition of a concept in each.
class CopiaFilas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without anchor files there is nothing to import, so the whole fixture is skipped rather
        // than failed.
        if (anclaje().empty())
            GTEST_SKIP() << "sin archivos de anclaje";
        ASSERT_TRUE(m_a.creada() && m_b.creada()) << ultimo_error;
        ASSERT_EQ(importa(a(), anclaje()), 0) << ultimo_error;
        // Picks the lowest concept id with at least three decomposition rows, so the tests can
        // choose rows 0 to 2.
        const auto padres = ides(a(), "select com from rcc group by com having count(*)>=3 "
                                      "order by com");
        ASSERT_FALSE(padres.empty());
        m_x = padres.front();
        m_tipo = a().conceptos().tip(m_x);
        m_panel_a.rejillas[800] = &m_rejilla_a;
        m_panel_b.rejillas[800] = &m_rejilla_b;
        // Queued answers, the clipboard state and the remembered copies are cleared, so no earlier
        // paste changes what this one reuses.
        persona().vacia_respuestas();
        portapapeles().reinicia();
        portapapeles().olvida_copias();
    }
    void TearDown() override { persona().vacia_respuestas(); }
    Cpresupuesto& a() { return m_a.doc(); }
    Cpresupuesto& b() { return m_b.doc(); }
    int32_t cuenta(Cpresupuesto& d, const char* sql) { return entero_sql(d, sql); }
    // Child concepts of c in position order, read through the des field of each rcc row.
    std::vector<int32_t> hijos(Cpresupuesto& d, int32_t c)
    {
        std::vector<int32_t> v;
        for (int32_t id : ides(d, "select ide from rcc where com=? order by pos",
                               {ado::Valor(static_cast<int>(c))}))
            v.push_back(d.busca_tabla("rcc")->lee_campo(id, "des").entero());
        return v;
    }

    prueba_bc3::Ccarpeta m_carpeta;
    prueba_proyecto::Cobra_prueba m_a{m_carpeta, "a.qub"};
    prueba_proyecto::Cobra_prueba m_b{m_carpeta, "b.qub"};
    Crejilla_prueba m_rejilla_a, m_rejilla_b;
    Cpanel_prueba m_panel_a, m_panel_b;
    Cventana_prueba m_ventana_a{m_a.doc()}, m_ventana_b{m_b.doc()};
    int32_t m_x = 0, m_tipo = 0;
};

TEST_F(CopiaFilas, PastedRowsCopyTheirConceptsOnceBetweenProjects)
{
    Clisrel la(*a().busca_tabla("rcc"), m_ventana_a, m_panel_a, 0, 0, 0);
    Clis s(1);
    ASSERT_EQ(la.disposicion_columnas(s, 5, 800, nullptr, "des,6 can,2", 0), 0);
    ASSERT_EQ(la.lista(m_x, nullptr), 0);
    ASSERT_GE(la.filas.numero(), 3);
    // With argument 0, the copy takes the grid's chosen rows, here the first two, as the two
    // pasted children show.
    m_rejilla_a.elige({0, 1});
    ASSERT_EQ(la.copia(0), 0);
    const std::vector<int32_t> todos = hijos(a(), m_x);
    const std::vector<int32_t> copiados(todos.begin(), todos.begin() + 2);

    const int32_t y = b().conceptos().crea(m_tipo, 0, "DESTINO");
    ASSERT_GT(y, 0) << ultimo_error;
    Clisrel lb(*b().busca_tabla("rcc"), m_ventana_b, m_panel_b, 0, 0, 0);
    Clis s2(1);
    ASSERT_EQ(lb.disposicion_columnas(s2, 5, 800, nullptr, "des,6 can,2", 0), 0);
    ASSERT_EQ(lb.lista(y, nullptr), 0);

    // First paste: from the file of A, opened for the paste after the question.
    persona().agrega_respuesta(0);
    ASSERT_EQ(lb.pega(1), 0) << ultimo_error;
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    const int32_t conceptos = cuenta(b(), "select count(*) from con");
    ASSERT_EQ(hijos(b(), y).size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_STREQ(b().conceptos().texto_clave1(hijos(b(), y)[i]),
                     std::string(a().conceptos().texto_clave1(copiados[i])).c_str());
    EXPECT_EQ(lb.filas.numero(), 2);

    // Second paste, from the parallel window: the copies are reused.
    m_ventana_b.par = &m_ventana_a;
    ASSERT_EQ(lb.pega(1), 0) << ultimo_error;
    EXPECT_EQ(cuenta(b(), "select count(*) from con"), conceptos);
    const auto despues = hijos(b(), y);
    ASSERT_EQ(despues.size(), 4u);
    EXPECT_EQ(despues[0], despues[2]);
    EXPECT_EQ(despues[1], despues[3]);
}

TEST_F(CopiaFilas, F3RepeatsTheSelectedRowsInTheSelectedConcepts)
{
    std::vector<int32_t> otros;
    for (const char* c : {"REP1", "REP2", "REP3"})
        otros.push_back(a().conceptos().crea(m_tipo, 0, c));
    // A concept of another type, never of m_tipo, which F3 must leave without rows.
    const int32_t ajeno = a().conceptos().crea(m_tipo == 1 ? 2 : 1, 0, "AJENO");
    Clisrel m(*a().busca_tabla("rcc"), m_ventana_a, m_panel_a, 0, 0, 0);
    Clis s(1);
    ASSERT_EQ(m.disposicion_columnas(s, 5, 800, nullptr, "des,6 can,2", 0), 0);
    ASSERT_EQ(m.lista(m_x, nullptr), 0);
    m_rejilla_a.elige({0, 2});
    const auto h = hijos(a(), m_x);
    // The selection also holds the listed concept itself, whose rows must stay the same and not be
    // doubled.
    m_ventana_a.selecciona({m_x, otros[0], ajeno, otros[1], otros[2]});
    persona().agrega_respuesta(0);
    Cmensaje_lista f3{800, MENSAJE_TECLA, TECLA_F3, 0, false, false};
    EXPECT_EQ(m.mensaje(f3), 0);
    EXPECT_TRUE(m_panel_a.errores.empty()) << m_panel_a.errores.front();
    for (int32_t c : otros)
        EXPECT_EQ(hijos(a(), c), (std::vector<int32_t>{h[0], h[2]}));
    EXPECT_TRUE(hijos(a(), ajeno).empty());
    EXPECT_EQ(hijos(a(), m_x), h);
    // With Ctrl held the key is not the list's.
    Cmensaje_lista con_control{800, MENSAJE_TECLA, TECLA_F3, 0, true, false};
    EXPECT_EQ(m.mensaje(con_control), 1);
}

TEST_F(CopiaFilas, F6SendsToTheParallelPanelOnlyOnTheSameTab)
{
    const int32_t y = b().conceptos().crea(m_tipo, 0, "PARALELO");
    Clisrel la(*a().busca_tabla("rcc"), m_ventana_a, m_panel_a, 0, 0, 0);
    Clisrel lb(*b().busca_tabla("rcc"), m_ventana_b, m_panel_b, 0, 0, 0);
    Clis s(1), s2(1);
    ASSERT_EQ(la.disposicion_columnas(s, 5, 800, nullptr, "des,6", 0), 0);
    ASSERT_EQ(lb.disposicion_columnas(s2, 5, 800, nullptr, "des,6", 0), 0);
    ASSERT_EQ(la.lista(m_x, nullptr), 0);
    ASSERT_EQ(lb.lista(y, nullptr), 0);
    // Each window names the other as its parallel window, and each panel is registered under the
    // concept type, so F6 can find B's list and its current concept y.
    m_ventana_a.par = &m_ventana_b;
    m_ventana_b.par = &m_ventana_a;
    m_ventana_a.paneles[m_tipo] = &m_panel_a;
    m_ventana_b.paneles[m_tipo] = &m_panel_b;
    m_panel_b.modelos[800] = &lb;
    m_panel_b.actual = y;
    // Different tab numbers make F6 report an error and write nothing. Once the tabs are equal,
    // chosen row 1 is sent as one row and B's panel is notified once.
    m_panel_a.pag = 1;
    m_panel_b.pag = 2;
    m_rejilla_a.elige({1});
    Cmensaje_lista f6{800, MENSAJE_TECLA, TECLA_F6, 0, false, false};
    EXPECT_EQ(la.mensaje(f6), 0);
    ASSERT_EQ(m_panel_a.errores.size(), 1u);
    EXPECT_EQ(m_panel_a.errores[0], "Distinta pestaña en archivo paralelo");
    EXPECT_TRUE(hijos(b(), y).empty());

    m_panel_b.pag = 1;
    EXPECT_EQ(la.mensaje(f6), 0);
    EXPECT_EQ(m_panel_a.errores.size(), 1u);
    ASSERT_EQ(hijos(b(), y).size(), 1u);
    EXPECT_STREQ(b().conceptos().texto_clave1(hijos(b(), y)[0]),
                 std::string(a().conceptos().texto_clave1(hijos(a(), m_x)[1])).c_str());
    EXPECT_EQ(m_panel_b.notificaciones, 1);

    // Without a parallel window the reason is given.
    m_ventana_a.par = nullptr;
    EXPECT_NE(la.a_paralelo(), 0);
    EXPECT_STREQ(ultimo_error, "No está abierto el archivo paralelo");
}
