/*
 * Tests the clipboard. Rows of a decomposition loaded by Cnavegador into a Creferencias are
 * copied, then pasted in the same project, in a second SQLite project, or from a closed file. A
 * parametric concept is also expanded with its components. copia_referencias records the table,
 * the file, the ids and the source control in the shared Cportapapeles. Cdestino_pegado says where
 * and how to paste, and pega_portapapeles reports what it did through nivel. SetUp clears the
 * shared clipboard before each test so that no test sees another's copy.
 */
#include "app/navigation/portapapeles.h"

#include <gtest/gtest.h>

#include "app/budget/traslada.h"
#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "app/budget/tests/monedas_prueba.h"
#include "app/navigation/combina.h"
#include "app/navigation/navegacion.h"
#include "framework/core/listex.h"
#include "platform/ado/Valor.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "navegacion_prueba.h"

namespace
{

// Builds the Clis of selected row positions passed to the copy calls.
Clis posiciones(std::initializer_list<int32_t> l)
{
    Clis r{4};
    for (int32_t v : l)
        (void)r.agrega(&v);
    return r;
}

// Only the addresses are used, as the source and target control identities.
int32_t control_a, control_b; // identities of two list controls

} // namespace

class Portapapeles : public Obra
{
protected:
    void SetUp() override
    {
        Obra::SetUp();
        // The clipboard outlives each test, so its contents and its remembered copies are cleared
        // first.
        portapapeles().reinicia();
        portapapeles().olvida_copias();
    }
    // The decomposition of `padre` in `doc`.
    void carga(Cpresupuesto& doc, Creferencias& l, int32_t padre)
    {
        // The navigator fills l with the rows of padre.
        Cnavegador n(doc, l);
        ASSERT_EQ(n.carga_concepto(padre, nullptr), 0) << ultimo_error;
    }
    std::vector<int32_t> hijos(Cpresupuesto& doc, int32_t padre)
    {
        // The children of padre in their stored order.
        Clis l{4};
        EXPECT_EQ(doc.tabla("rcc")->destinos_de(padre, l, nullptr), 0);
        std::vector<int32_t> r;
        for (int i = 0; i < l.numero(); ++i)
            r.push_back(*l.elemento<int32_t>(i));
        return r;
    }
    // A second project in a file beside this one (SQLite).
    void otro_proyecto(Cpresupuesto& otro)
    {
        const std::string ruta = (m_dir / "otra.qub").string();
        ASSERT_EQ(otro.crea(ruta.c_str()), 0) << ultimo_error;
    }
};

TEST_P(Portapapeles, CopyKeepsRelationsOrConceptsAndNothingForEmptyRows)
{
    Cportapapeles& p = portapapeles();
    Creferencias l(m_doc);
    carga(m_doc, l, c01);
    // Rows 1 and 0 are recorded in the order given, so ides2 holds e015 before e011.
    ASSERT_EQ(copia_referencias(p, m_doc, l, posiciones({1, 0}), false, &control_a), 0);
    EXPECT_EQ(p.tabla, "rcc");
    EXPECT_EQ(p.archivo, m_doc.archivo);
    ASSERT_EQ(p.ides.numero(), 2);
    EXPECT_EQ(*p.ides2.elemento<int32_t>(0), e015);
    EXPECT_EQ(*p.ides2.elemento<int32_t>(1), e011);
    EXPECT_EQ(p.control_origen, &control_a);

    // In CONCEPTOS mode the entries are negative concept ids. Copying them with an empty selection
    // and true takes every entry, sets the table to con and stores positive ids.
    Creferencias plana(m_doc);
    plana.modo = Creferencias::CONCEPTOS;
    for (int32_t k : {-e020, -c02})
        (void)plana.entradas.agrega(&k);
    ASSERT_EQ(copia_referencias(p, m_doc, plana, posiciones({}), true), 0);
    EXPECT_EQ(p.tabla, "con");
    ASSERT_EQ(p.ides.numero(), 2);
    EXPECT_EQ(*p.ides.elemento<int32_t>(1), c02);
    EXPECT_EQ(*p.ides2.elemento<int32_t>(1), c02);

    // Row 7 does not exist, so the clipboard is left empty. Pasting it returns 0 with nivel 0 and
    // changes nothing.
    ASSERT_EQ(copia_referencias(p, m_doc, l, posiciones({7}), false), 0);
    EXPECT_TRUE(p.vacio());
    Clis sel{4};
    Cdestino_pegado d{m_doc, l, sel};
    EXPECT_EQ(pega_portapapeles(p, d), 0);
    EXPECT_EQ(d.nivel, 0);
    EXPECT_EQ(hijos(m_doc, c01), (std::vector<int32_t>{e011, e015}));
}

TEST_P(Portapapeles, DropOnItsOwnDecompositionMovesTheRows)
{
    const int32_t e030 = m_doc.conceptos().crea(2, 0, "E030");
    linea(c01, e030);
    Cportapapeles& p = portapapeles();
    Creferencias l(m_doc);
    carga(m_doc, l, c01);
    Clis sel = posiciones({2});
    ASSERT_EQ(copia_referencias(p, m_doc, l, sel, false, &control_a), 0);
    // Dropped on one of the dragged rows: nothing.
    p.control_destino = &control_a;
    p.posicion = 2;
    Cdestino_pegado d{m_doc, l, sel, &control_a};
    d.primera = false;
    EXPECT_EQ(pega_portapapeles(p, d), 0);
    EXPECT_EQ(hijos(m_doc, c01), (std::vector<int32_t>{e011, e015, e030}));
    // Dropped on the first row: E030 goes before it, nothing is copied.
    const int32_t conceptos = cuenta("select count(*) from con");
    // A drop on row 0 moves E030 there: nivel 2, the chosen row is 0, and no concept is created.
    p.posicion = 0;
    ASSERT_EQ(pega_portapapeles(p, d), 0) << ultimo_error;
    EXPECT_EQ(d.nivel, 2);
    EXPECT_EQ(d.fila_elegida, 0);
    EXPECT_EQ(hijos(m_doc, c01), (std::vector<int32_t>{e030, e011, e015}));
    EXPECT_EQ(cuenta("select count(*) from con"), conceptos);
}

TEST_P(Portapapeles, PasteByCommandInTheSameProjectLinksAgainBeforeTheCurrentRow)
{
    Cportapapeles& p = portapapeles();
    Creferencias origen(m_doc);
    carga(m_doc, origen, c02);
    // Copies c02's first row. Pasting under c01 at current row 1 links it again before E015 (nivel
    // 3), and no concept is created.
    ASSERT_EQ(copia_referencias(p, m_doc, origen, posiciones({0}), false, &control_a), 0);
    Creferencias destino(m_doc);
    carga(m_doc, destino, c01);
    Clis sel{4};
    Cdestino_pegado d{m_doc, destino, sel, &control_b};
    d.fila_actual = 1;
    const int32_t conceptos = cuenta("select count(*) from con");
    ASSERT_EQ(pega_portapapeles(p, d), 0) << ultimo_error;
    EXPECT_EQ(d.nivel, 3);
    EXPECT_EQ(hijos(m_doc, c01), (std::vector<int32_t>{e011, e020, e015}));
    EXPECT_EQ(cuenta("select count(*) from con"), conceptos);
    EXPECT_FALSE(p.vacio()) << "a paste keeps the clipboard";
}

TEST_P(Portapapeles, TransferToAnotherProjectCopiesOnceAndNeedsEditMode)
{
    if (es_pg())
        GTEST_SKIP() << "a second project file is a SQLite case";
    ASSERT_EQ(m_doc.conceptos().pon_resumen(e011, "Excavación"), 0);
    Cpresupuesto otro;
    otro_proyecto(otro);
    // In otro, B01 hangs from ide 1 and receives the paste.
    const int32_t cap = otro.conceptos().crea(1, 0, "B01");
    ASSERT_GT(crea_registro_bd(*otro.tabla("rcc"), Cdato::Cdato_entero(1), cap), 0);

    Cportapapeles& p = portapapeles();
    Creferencias origen(m_doc);
    carga(m_doc, origen, c01);
    ASSERT_EQ(copia_referencias(p, m_doc, origen, posiciones({0, 1}), false, &control_a), 0);
    Creferencias destino(otro);
    carga(otro, destino, cap);
    Clis sel{4};
    Ctraslada modos;
    modos.mtex = 0;
    Cdestino_pegado d{otro, destino, sel, &control_b};
    // m_doc is given as the open parallel project, so the paste must not ask to open the source
    // file.
    d.paralelo = &m_doc;
    d.modos = &modos;
    d.pregunta = [](const std::string&) {
        ADD_FAILURE() << "the parallel project is not opened again";
        return 1;
    };
    ASSERT_EQ(pega_portapapeles(p, d), 0) << ultimo_error;
    const int32_t k = otro.conceptos().busca("E011");
    ASSERT_GT(k, 0);
    EXPECT_STREQ(otro.conceptos().res(k), "Excavación");
    // E011 arrives with its summary, and E015 is copied beside it.
    EXPECT_EQ(hijos(otro, cap), (std::vector<int32_t>{k, otro.conceptos().busca("E015")}));

    // Again: the copies are reused, only the relations are new.
    const int32_t conceptos = entero_sql(otro, "select count(*) from con");
    carga(otro, destino, cap);
    ASSERT_EQ(pega_portapapeles(p, d), 0) << ultimo_error;
    EXPECT_EQ(entero_sql(otro, "select count(*) from con"), conceptos);
    EXPECT_EQ(hijos(otro, cap).size(), 4u);

    // Outside edit mode in the target, the paste is refused.
    ASSERT_EQ(otro.cambia_modo(0, 0), 0);
    EXPECT_NE(pega_portapapeles(p, d), 0);
    EXPECT_STREQ(ultimo_error, "El archivo no está en edición");
    (void)otro.cierra();
}

TEST_P(Portapapeles, PasteFromAClosedFileAsksFirst)
{
    if (es_pg())
        GTEST_SKIP() << "a second project file is a SQLite case";
    std::string ruta;
    {
        // otro is closed when this scope ends. The clipboard keeps its path and the copied row.
        Cpresupuesto otro;
        otro_proyecto(otro);
        ruta = otro.archivo;
        const int32_t x = otro.conceptos().crea(2, 0, "X01");
        ASSERT_GT(crea_registro_bd(*otro.tabla("rcc"), Cdato::Cdato_entero(1), x), 0);
        Creferencias l(otro);
        carga(otro, l, 1);
        ASSERT_EQ(copia_referencias(portapapeles(), otro, l, posiciones({0}), false), 0);
        (void)otro.cierra();
    }
    Creferencias destino(m_doc);
    carga(m_doc, destino, c01);
    Clis sel{4};
    std::string preguntado;
    Cdestino_pegado d{m_doc, destino, sel};
    // The callback receives the file path. Returning 1 declines and returning 0 lets the paste go
    // ahead.
    d.pregunta = [&](const std::string& r) {
        preguntado = r;
        return 1;
    };
    ASSERT_EQ(pega_portapapeles(portapapeles(), d), 0);
    EXPECT_EQ(preguntado, ruta);
    EXPECT_EQ(ide("X01"), 0) << "declined: nothing pasted";
    d.pregunta = [](const std::string&) { return 0; };
    ASSERT_EQ(pega_portapapeles(portapapeles(), d), 0) << ultimo_error;
    EXPECT_GT(ide("X01"), 0);
    // X01 becomes a third child of c01.
    EXPECT_EQ(hijos(m_doc, c01).size(), 3u);
}

TEST_P(Portapapeles, ExpansionBringsEveryComponentOnce)
{
    if (es_pg())
        GTEST_SKIP() << "a second project file is a SQLite case";
    ASSERT_TRUE(usa_datos_programa()); // the parametric library scripts
    Ccontab& con = m_doc.conceptos();
    // Creates a type 2 concept and stores its program text in conpar.
    const auto programa = [&](const char* cod, const char* pro) {
        const int32_t k = con.crea(2, 0, cod);
        const ado::Valor p[] = {ado::Valor(static_cast<int>(k)), ado::Valor::texto(pro)};
        ASSERT_EQ(ejecuta_sql("insert into conpar (ide,pro) values (?,?)", m_doc, p), 0)
            << ultimo_error;
    };
    const int32_t mo = con.crea(7, 1, "MO1");
    ASSERT_EQ(m_doc.graba_campo("con", mo, "pre", Cdato::Cdato_doble(10, 2)), 0);
    const int32_t mo2 = con.crea(7, 1, "MO2");
    ASSERT_EQ(m_doc.graba_campo("con", mo2, "pre", Cdato::Cdato_doble(7, 2)), 0);
    // MURO$ refers to MO1, MO2 and BLQ with option A, and BLQ$ is a second family.
    programa("MURO$", "\\ESPESOR\\10\\20\\\n\\ACABADO\\a\\b\\\nMO1:%A\nMO2:1\nBLQ%A:1\n"
                      "\\R\\Muro $A\\\n");
    programa("BLQ$", "\\TIPO\\x\\y\\\n::%A*5\n\\R\\Bloque $A\\\n");
    Cpresupuesto otro;
    otro_proyecto(otro);
    // otro already has its own MO2 priced 99. The expansion must leave it unchanged.
    const int32_t propio = otro.conceptos().crea(7, 1, "MO2");
    ASSERT_EQ(otro.graba_campo("con", propio, "pre", Cdato::Cdato_doble(99, 2)), 0);

    // The list of processed codes is cleared so that the count below covers only this expansion.
    codigos_procesados().libera();
    ASSERT_EQ(combina_parametrico(otro, "MURO$", m_doc), 0) << ultimo_error;
    Ccontab& d = otro.conceptos();
    const int32_t k = d.busca("MO1");
    ASSERT_GT(k, 0);
    EXPECT_DOUBLE_EQ(d.pre(k), 10);
    EXPECT_DOUBLE_EQ(d.pre(propio), 99) << "a component already there is not overwritten";
    for (const char* c : {"BLQa", "BLQb"})
        EXPECT_GT(d.busca(c), 0) << c;
    EXPECT_DOUBLE_EQ(d.pre(d.busca("BLQb")), 10);
    EXPECT_EQ(entero_sql(otro, "select count(*) from con where cod='MO1'"), 1);
    EXPECT_EQ(codigos_procesados().numero(), 4) << "MO1, MO2, BLQa, BLQb";
    // An unknown family code is refused.
    EXPECT_NE(combina_parametrico(otro, "NADA$", m_doc), 0);
    (void)otro.cierra();
}

MOTORES_BD(Portapapeles);
