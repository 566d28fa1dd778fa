/*
 * Tests the lookup and grid editing of auxiliary tables such as gra, ter and rot, on the project
 * that the Obra fixture builds. busca_en_tabla takes a Cbusca_tabla options record. Its dialogo
 * field points at Cdialogo_prueba, which records the pick list and the creation question and gives
 * back preset answers. One test leaves dialogo unset, so the answers come from persona() instead.
 * The grid tests pass edita_celda_auxiliar a Clis of row ides that the call changes on insert and
 * delete. They read cells back with celda_auxiliar and check the stored rows through the fixture's
 * cuenta.
 */
#include "app/navigation/auxiliares.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "navegacion_prueba.h"

using Auxiliares = Obra;

namespace
{

// Copies the int32_t ides of a Clis into a vector, in list order, so whole lists can be compared
// with EXPECT_EQ. An empty Clis gives an empty vector.
std::vector<int32_t> lista_aux(const Clis& l)
{
    std::vector<int32_t> v;
    for (int i = 0; i < l.numero(); ++i)
        v.push_back(*l.elemento<int32_t>(i));
    return v;
}

// A person who records what she is asked and answers as told.
class Cdialogo_prueba : public Cdialogo_tabla
{
public:
    // Records the offered ides and the title, then answers with the ide at position fila. A fila
    // below 0 or at or past numero() answers 0. For example, fila 0 with ides {b1, b2} returns b1.
    int32_t elige(Ctabla&, const Clis& ides, const char* titulo) override
    {
        elegidos = lista_aux(ides);
        titulo_lista = titulo ? titulo : "";
        return fila < 0 || fila >= ides.numero() ? 0 : *ides.elemento<int32_t>(fila);
    }
    // Counts each creation question and keeps its text, so a test can look for the proposed code
    // in it. It writes respuesta into the description and returns acepta, so setting acepta to
    // false declines the creation.
    bool pregunta_alta(const char*, const char* texto, std::string& descripcion) override
    {
        ++preguntas;
        pregunta = texto ? texto : "";
        descripcion = respuesta;
        return acepta;
    }
    // Position in the offered list that elige answers with. The default 0 takes the first row.
    int fila = 0;
    bool acepta = true;
    std::string respuesta;
    // Stays empty until elige is called. Each case uses a fresh dialog, so an empty vector means
    // no pick list was shown.
    std::vector<int32_t> elegidos;
    std::string titulo_lista, pregunta;
    int preguntas = 0;
};

} // namespace

// U1, U2 and U4 exist, so "U+" proposes the first free code, U3, which fills the gap instead of
// following U4. The question text must carry ": U3\n", and the blanks around the answer are
// trimmed before it becomes the summary.
TEST_P(Auxiliares, PlusProposesTheFirstFreeCodeAndCreatesIt)
{
    Ctabla& gra = *m_doc.tabla("gra");
    for (const char* c : {"U1", "U2", "U4"})
        ASSERT_GT(crea_registro_bd(gra, Cdato::Cdato_texto(c), 0), 0) << ultimo_error;
    Cdialogo_prueba d;
    d.respuesta = "  Planta baja ";
    Cbusca_tabla o;
    o.crea = true;
    o.dialogo = &d;
    const int32_t ide = busca_en_tabla(gra, "U+", o);
    ASSERT_GT(ide, 0) << ultimo_error;
    EXPECT_NE(d.pregunta.find(": U3\n"), std::string::npos) << d.pregunta;
    EXPECT_STREQ(gra.texto_clave1(ide), "U3");
    EXPECT_STREQ(gra.lee_resumen(ide), "Planta baja");
    // Declined: nothing is created.
    d.acepta = false;
    // With U1 to U4 now taken, U5 would be proposed. Declining returns 0, and the count shows that
    // no U5 row was written.
    EXPECT_EQ(busca_en_tabla(gra, "U+", o), 0);
    EXPECT_EQ(cuenta("select count(*) from gra where cod='U5'"), 0);
}

// crea is true in every case, yet no case may ask a creation question. The table must still hold
// exactly the three rows at the end.
TEST_P(Auxiliares, SearchFindsChoosesOrNeverCreates)
{
    Ctabla& gra = *m_doc.tabla("gra");
    const int32_t b2 = crea_registro_bd(gra, Cdato::Cdato_texto("AB2"), 0);
    const int32_t b1 = crea_registro_bd(gra, Cdato::Cdato_texto("AB1"), 0);
    const int32_t x = crea_registro_bd(gra, Cdato::Cdato_texto("XAB"), 0);
    ASSERT_GT(x, 0) << ultimo_error;
    ASSERT_EQ(gra.pon_resumen(b1, "Fachada norte"), 0);
    ASSERT_EQ(gra.pon_resumen(x, "O'Brien"), 0);
    struct Caso {
        const char* texto;
        int modo;
        std::vector<int32_t> pick; // rows offered in the pick list; empty: none shown
        int32_t esperado;
    };
    // An exact code returns with no list. "AB" lists b1 before b2, in code order, although b2 was
    // created first. "B" starts no code, yet it offers all three rows. Summary and combined
    // searches ignore case, so "fachada" finds "Fachada norte". A single select statement returns
    // its row. Two statements, blanks, and a wildcard that matches nothing all return 0.
    const Caso casos[] = {
        {"AB1", BUSCA_TABLA_CODIGO, {}, b1},
        {"AB", BUSCA_TABLA_CODIGO, {b1, b2}, b1}, // prefix: the list in code order
        {"B", BUSCA_TABLA_CODIGO, {b1, b2, x}, b1},
        {"norte", BUSCA_TABLA_RESUMEN, {}, b1},
        {"AB\xB7"
         "fachada",
         BUSCA_TABLA_COMBINADO,
         {},
         b1},
        {"o'brien", BUSCA_TABLA_RESUMEN, {}, x},
        {"select ide from gra where cod='XAB'", BUSCA_TABLA_CODIGO, {}, x},
        {"select ide from gra; delete from gra", BUSCA_TABLA_CODIGO, {}, 0},
        {"   ", BUSCA_TABLA_CODIGO, {}, 0},
        {"Z*", BUSCA_TABLA_CODIGO, {}, 0}, // a wildcard never offers creation
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        Cdialogo_prueba d;
        Cbusca_tabla o;
        o.modo = c.modo;
        o.crea = true;
        o.dialogo = &d;
        EXPECT_EQ(busca_en_tabla(gra, c.texto, o), c.esperado);
        // elegidos holds the list that elige received, so it shows whether this text alone
        // produced a pick list.
        EXPECT_EQ(d.elegidos, c.pick);
        EXPECT_EQ(d.preguntas, 0);
    }
    EXPECT_EQ(cuenta("select count(*) from gra"), 3);
}

// No dialog is set, so the loaded answers drive the call. The answer 1 to "panauxsel" picks the
// second offered row, p2, out of P1 and P2. The answer to "dia" becomes the summary of the new Q7.
// The final count shows that no question was left without an answer, and the answers are cleared
// so they do not reach other tests.
TEST_P(Auxiliares, RunsWithoutAWindowThroughTheAnswerPoint)
{
    Ctabla& gra = *m_doc.tabla("gra");
    (void)crea_registro_bd(gra, Cdato::Cdato_texto("P1"), 0);
    const int32_t p2 = crea_registro_bd(gra, Cdato::Cdato_texto("P2"), 0);
    persona().vacia_respuestas();
    ASSERT_EQ(persona().carga_respuestas("panauxsel|1\ndia|0|Sótano"), 0);
    Cbusca_tabla o;
    o.crea = true;
    EXPECT_EQ(busca_en_tabla(gra, "P", o), p2);
    const int32_t nuevo = busca_en_tabla(gra, "Q7", o);
    ASSERT_GT(nuevo, 0) << ultimo_error;
    EXPECT_STREQ(gra.lee_resumen(nuevo), "Sótano");
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    persona().vacia_respuestas();
}

// ides stands for the grid's rows. edita_celda_auxiliar takes a row index and either an operation
// or a column, and it updates ides itself on insert and delete.
TEST_P(Auxiliares, GridEditsKeepTheRowWhenTheDatabaseRefuses)
{
    Ctabla& ter = *m_doc.tabla("ter");
    const int32_t usado = crea_registro_bd(ter, Cdato::Cdato_texto("HORMIGON"), 0);
    ASSERT_GT(usado, 0) << ultimo_error;
    // Links concept e011 to usado through rct, which gives usado one use. That use is what blocks
    // the deletion below.
    ASSERT_GT(crea_registro_bd(*m_doc.tabla("rct"), Cdato::Cdato_entero(e011), usado), 0)
        << ultimo_error;
    Clis ides{4};
    (void)ides.agrega(&usado);
    // A referenced record is not deleted and its row stays.
    EXPECT_NE(edita_celda_auxiliar(ter, ides, 0, OPERACION_AUX_BORRA, nullptr), 0);
    EXPECT_EQ(lista_aux(ides), std::vector<int32_t>{usado});
    EXPECT_EQ(celda_auxiliar(ter, usado, COLUMNA_AUX_USOS), "1");
    // Insert an empty row, type a code into it, then a description.
    ASSERT_EQ(edita_celda_auxiliar(ter, ides, 0, OPERACION_AUX_INSERTA, nullptr), 0);
    ASSERT_EQ(edita_celda_auxiliar(ter, ides, 0, COLUMNA_AUX_RESUMEN, "nada"), 0);
    ASSERT_EQ(edita_celda_auxiliar(ter, ides, 0, COLUMNA_AUX_CODIGO, " ACE RO "), 0)
        << ultimo_error;
    const int32_t nuevo = *ides.elemento<int32_t>(0);
    ASSERT_GT(nuevo, 0);
    ASSERT_EQ(edita_celda_auxiliar(ter, ides, 0, COLUMNA_AUX_RESUMEN, "Acero"), 0);
    EXPECT_EQ(celda_auxiliar(ter, nuevo, COLUMNA_AUX_CODIGO), "ACERO");
    EXPECT_EQ(celda_auxiliar(ter, nuevo, COLUMNA_AUX_RESUMEN), "Acero");
    // The unreferenced one goes, with its row; a row beyond the list is refused.
    ASSERT_EQ(edita_celda_auxiliar(ter, ides, 0, OPERACION_AUX_BORRA, nullptr), 0) << ultimo_error;
    EXPECT_EQ(lista_aux(ides), std::vector<int32_t>{usado});
    EXPECT_EQ(cuenta("select count(*) from ter where cod='ACERO'"), 0);
    // Row 5 lies past the end of a one-row list, so the edit returns -1.
    EXPECT_EQ(edita_celda_auxiliar(ter, ides, 5, COLUMNA_AUX_CODIGO, "X"), -1);
}

// tablas_auxiliares must include gra, rot, ter and valtip and leave out con. For rot, texto_tipcod
// and the computed field _tipcod join the type 1 and the code M2 with the byte 0xB7. _codres joins
// code and summary with that byte set between blanks.
TEST_P(Auxiliares, ListsTheAuxiliaryTables)
{
    std::vector<std::string> n;
    for (Ctabla* t : tablas_auxiliares(m_doc))
        n.push_back(t->nombre_tabla());
    for (const char* t : {"gra", "rot", "ter", "valtip"})
        EXPECT_NE(std::find(n.begin(), n.end(), t), n.end()) << t;
    EXPECT_EQ(std::find(n.begin(), n.end(), "con"), n.end());
    Ctabla& rot = *m_doc.tabla("rot");
    const int32_t r = crea_registro_bd(rot, Cdato::Cdato_texto("M2"), 1);
    ASSERT_GT(r, 0) << ultimo_error;
    EXPECT_EQ(texto_tipcod(rot, r), "1\xB7M2");
    ASSERT_EQ(rot.pon_resumen(r, "Metro cuadrado"), 0);
    Cdato d;
    ASSERT_EQ(rot.valor_campo("_tipcod", r, d), 0) << ultimo_error;
    EXPECT_STREQ(d.texto(), "1\xB7M2");
    ASSERT_EQ(rot.valor_campo("_codres", r, d), 0) << ultimo_error;
    EXPECT_STREQ(d.texto(), "M2 \xB7 Metro cuadrado");
}

// The common project is created and closed inside the block, so its file exists before the search
// reads it. Searching m_doc's rot for KG with o.comun set finds the record there and brings it
// into m_doc's rot, with its summary.
TEST_P(Auxiliares, MissingLabelsComeFromTheCommonDatabase)
{
    const std::string ruta = (m_dir / "comun.qub").string();
    {
        Cpresupuesto comun;
        ASSERT_EQ(comun.crea(ruta.c_str()), 0) << ultimo_error;
        const int32_t r = crea_registro_bd(*comun.tabla("rot"), Cdato::Cdato_texto("KG"), 1);
        ASSERT_GT(r, 0) << ultimo_error;
        ASSERT_EQ(comun.tabla("rot")->pon_resumen(r, "Kilogramo"), 0);
        ASSERT_EQ(comun.cierra(), 0);
    }
    Ctabla& rot = *m_doc.tabla("rot");
    Cdialogo_prueba d;
    Cbusca_tabla o;
    o.tipo = 1;
    o.crea = true;
    o.dialogo = &d;
    o.comun = ruta;
    const int32_t r = busca_en_tabla(rot, "KG", o);
    ASSERT_GT(r, 0) << ultimo_error;
    EXPECT_STREQ(rot.texto_clave1(r), "KG");
    EXPECT_STREQ(rot.lee_resumen(r), "Kilogramo");
    EXPECT_EQ(d.preguntas, 0); // found there: nothing to create
    // Lookup only: neither the common database nor the creation.
    o.solo_busca = true;
    // With solo_busca set, the unknown TN returns 0, and neither a lookup nor a creation question
    // follows.
    EXPECT_EQ(busca_en_tabla(rot, "TN", o), 0);
    EXPECT_EQ(d.preguntas, 0);
}

// Instantiates the TEST_P cases of Auxiliares with the parameters that MOTORES_BD supplies.
MOTORES_BD(Auxiliares);
