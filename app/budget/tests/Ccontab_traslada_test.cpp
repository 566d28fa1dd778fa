// Ccontab::traslada: concepts copied from another project with their related rows.
#include <string>

#include <gtest/gtest.h>

#include "app/budget/Ccontab.h"
#include "app/budget/traslada.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "monedas_prueba.h"
#include "proyecto_prueba.h"

// Fixture with a second budget, the source, holding chapter C1 over unit U1 over resource R1;
// concepts are copied from it into the project under test.
class Traslado : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        // Stops when the base fixture skipped or failed, so no source file is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(usa_datos_programa());
        // The source is a separate file in the test folder, closed again in TearDown before the
        // base teardown.
        ASSERT_EQ(m_origen.crea((m_dir / "origen.qub").string().c_str()), 0) << ultimo_error;
        // Source: chapter C1 with unit U1 (line quantity 2), U1 with resource R1 (3).
        c1 = crea(m_origen, 1, "C1", "Capitulo", 100);
        u1 = crea(m_origen, 2, "U1", "Unidad", 30);
        r1 = crea(m_origen, 7, "R1", "Recurso", 10);
        linea(m_origen, "rcc", c1, u1, 2);
        linea(m_origen, "rcc", u1, r1, 3);
    }
    void TearDown() override
    {
        (void)m_origen.cierra();
        ProyectoPrueba::TearDown();
    }

    // Creates a concept of class 0 and writes its summary and price; the checks count against
    // whichever test calls it.
    static int32_t crea(Cpresupuesto& d, int32_t tipo, const char* cod, const char* res, double pre)
    {
        const int32_t ide = d.conceptos().crea(tipo, 0, cod);
        EXPECT_GT(ide, 0) << ultimo_error;
        EXPECT_EQ(d.conceptos().graba_campo_ide(ide, "res", Cdato::Cdato_texto(res)), 0);
        EXPECT_EQ(d.conceptos().graba_campo_ide(ide, "pre", Cdato::Cdato_doble(pre, -1)), 0);
        return ide;
    }
    // Creates a relation row in table tabla from com to des; a negative quantity skips the can
    // field, as rel needs.
    static int32_t linea(Cpresupuesto& d, const char* tabla, int32_t com, int32_t des, double can)
    {
        const int32_t l = d.tabla(tabla)->crea_relacion(com, des);
        EXPECT_GT(l, 0) << ultimo_error;
        if (can >= 0) { // rel has no quantity
            EXPECT_EQ(d.tabla(tabla)->graba_campo_ide(l, "can", Cdato::Cdato_doble(can, -1)), 0);
        }
        return l;
    }
    static void graba(Cpresupuesto& d, const char* tabla, int32_t ide, const char* campo,
                      const Cdato& v)
    {
        ASSERT_EQ(d.tabla(tabla)->graba_campo_ide(ide, campo, v), 0) << ultimo_error;
    }
    /// Copies the source concept `cod` into the project; its ide there.
    int32_t copia(const Ctraslada& modos, const char* cod)
    {
        // The copy options are derived from the modes. The source concept is found by code and
        // copied into this project, and the ide it gets here is returned.
        Copciones_traslado op = opciones_traslado(modos);
        const int32_t o = m_origen.conceptos().busca(cod);
        EXPECT_GT(o, 0);
        const int32_t d = m_doc.conceptos().copia_registro(m_origen.conceptos(), o, op);
        EXPECT_GT(d, 0) << ultimo_error;
        return d;
    }
    int32_t ide(const char* cod) { return m_doc.conceptos().busca(cod); }
    /// Codes of the children of a concept of the project, in line order ("U1,X").
    std::string hijos(const char* tabla, const char* cod)
    {
        Clistex l;
        // Children are ordered by pos then ide and joined by commas, e.g. "X,U1" when an old line
        // comes before a copied one.
        EXPECT_EQ(consulta_textosf(l, m_doc,
                                   "select con.cod from %s,con where %s.com=%d and "
                                   "con.ide=%s.des order by %s.pos,%s.ide",
                                   tabla, tabla, ide(cod), tabla, tabla, tabla),
                  0);
        std::string r;
        for (int i = 0; i < l.numero(); ++i)
            r += (i ? "," : "") + std::string(l.texto(i));
        return r;
    }
    std::string texto(const char* tabla, const char* campo, int32_t id)
    {
        Cdato v;
        EXPECT_EQ(m_doc.tabla(tabla)->lee_valor(campo, id, v), 0);
        // Only text values are returned, with their stored length; anything else reads as empty.
        return v.tipo() == DATO_TEXTO && v.texto()
                   ? std::string(v.texto(), static_cast<size_t>(v.longitud()))
                   : std::string();
    }
    void vacia_proyecto()
    {
        // Rows of the related tables are deleted before the concepts, and ide 1, the root, is
        // kept; olvida follows the raw deletes.
        for (const char* sql : {"delete from rcc", "delete from car", "delete from var",
                                "delete from rec", "delete from con where ide>1"})
            ASSERT_EQ(ejecuta_sql(sql, m_doc), 0) << ultimo_error;
        m_doc.conceptos().olvida();
    }

    Cpresupuesto m_origen;
    int32_t c1 = 0, u1 = 0, r1 = 0;
};

TEST_P(Traslado, DecompositionsByMode)
{
    // mdes is the decomposition mode; the case also gives the expected children of C1 and U1 and
    // whether R1 was brought.
    struct Caso {
        int32_t mdes;
        const char* de_c1;
        const char* de_u1;
        bool r1;
    };
    // Mode 1 copies the whole tree, mode 2 only the chapter's lines, and mode 0 no lines at all.
    const Caso casos[] = {
        {1, "U1", "R1", true},
        {2, "U1", "", false}, // a chapter's decomposition, not a unit's
        {0, "", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mdes);
        vacia_proyecto();
        Ctraslada modos;
        modos.mdes = c.mdes;
        const int32_t d = copia(modos, "C1");
        EXPECT_EQ(m_doc.conceptos().tip(d), 1);
        EXPECT_STREQ(m_doc.conceptos().res(d), "Capitulo");
        EXPECT_EQ(hijos("rcc", "C1"), c.de_c1);
        EXPECT_EQ(hijos("rcc", "U1"), c.de_u1);
        EXPECT_EQ(ide("R1") > 0, c.r1);
    }
    // The quantity of the line came along.
    EXPECT_EQ(entero_sql(m_doc, formatea("select count(*) from rcc where can=2")), 0);
    // A default Ctraslada copies the full tree, so both quantities, 2 and 3, arrive.
    vacia_proyecto();
    (void)copia(Ctraslada(), "C1");
    EXPECT_EQ(entero_sql(m_doc, formatea("select count(*) from rcc where can=2")), 1);
    EXPECT_EQ(entero_sql(m_doc, formatea("select count(*) from rcc where can=3")), 1);
}

TEST_P(Traslado, PreviousRelationsDeletedFirstOnlyWithMeli)
{
    // meli 1 deletes the project concept's previous lines before the copy; meli 0 keeps X and
    // appends U1 after it.
    for (int32_t meli : {1, 0}) {
        SCOPED_TRACE(meli);
        vacia_proyecto();
        const int32_t c = crea(m_doc, 1, "C1", "Viejo", 1);
        const int32_t x = crea(m_doc, 2, "X", "Otro", 1);
        linea(m_doc, "rcc", c, x, 1);
        Ctraslada modos;
        modos.meli = meli;
        EXPECT_EQ(copia(modos, "C1"), c); // the existing concept is rewritten
        EXPECT_EQ(hijos("rcc", "C1"), meli ? "U1" : "X,U1");
        EXPECT_STREQ(m_doc.conceptos().res(c), "Capitulo");
    }
}

TEST_P(Traslado, ExtensionLineAndRelationTables)
{
    // Kind 5: the chapter's folder row and its parametric definition.
    graba(m_origen, "car", c1, "cab", Cdato::Cdato_texto("cabecera origen"));
    // conpar rows share the concept's ide, so crea_ide is given c1 and must return c1.
    ASSERT_EQ(m_origen.tabla("conpar")->crea_ide(c1), c1) << ultimo_error;
    graba(m_origen, "conpar", c1, "pro", Cdato::Cdato_texto("programa"));
    // Kind 7 besides the decomposition: a related concept.
    linea(m_origen, "rel", c1, r1, -1);
    // Kind 6: the lines of a bank, whose owner is the bank table.
    const int32_t b = crea(m_origen, 11, "B1", "Banco", 0);
    // Two bank lines, each with its own com text and an amount of 5.
    for (const char* com : {"l1", "l2"}) {
        const int32_t l = m_origen.tabla("banlin")->crea_ide(b);
        ASSERT_GT(l, 0) << ultimo_error;
        graba(m_origen, "banlin", l, "com", Cdato::Cdato_texto(com));
        graba(m_origen, "banlin", l, "imp", Cdato::Cdato_doble(5, -1));
    }

    Ctraslada modos;
    // With mpar and mrel at 0 the parametric row and the rel relations are left out, while the car
    // row is still copied.
    modos.mpar = 0;
    modos.mrel = 0;
    const int32_t d = copia(modos, "C1");
    EXPECT_EQ(texto("car", "cab", d), "cabecera origen");
    EXPECT_EQ(entero_sql(m_doc, formatea("select count(*) from conpar where ide=%d", d)), 0);
    EXPECT_EQ(hijos("rel", "C1"), "");

    // A second copy onto the same concept with both modes on adds them.
    modos.mpar = 1;
    modos.mrel = 1;
    (void)copia(modos, "C1");
    EXPECT_EQ(texto("conpar", "pro", d), "programa");
    EXPECT_EQ(hijos("rel", "C1"), "R1");

    // The project bank has one line of its own. Copying B1 replaces it with the two source lines,
    // in source order.
    const int32_t bd = crea(m_doc, 11, "B1", "Banco", 0);
    const int32_t vieja = m_doc.tabla("banlin")->crea_ide(bd);
    ASSERT_GT(vieja, 0);
    EXPECT_EQ(copia(Ctraslada(), "B1"), bd);
    Clistex l;
    ASSERT_EQ(consulta_textosf(l, m_doc, "select com from banlin where ban=%d order by ide", bd),
              0);
    ASSERT_EQ(l.numero(), 2); // the old line replaced
    EXPECT_STREQ(l.texto(0), "l1");
    EXPECT_STREQ(l.texto(1), "l2");

    modos = Ctraslada();
    modos.mpro = 0; // properties off: the folder row is left alone
    // The source folder text changes, but with mpro 0 the project keeps the text of the earlier
    // copy.
    graba(m_origen, "car", c1, "cab", Cdato::Cdato_texto("cambiada"));
    (void)copia(modos, "C1");
    EXPECT_EQ(texto("car", "cab", d), "cabecera origen");
}

TEST_P(Traslado, FieldModesFamilyAndCurrency)
{
    // Sets deci, decp and decu to 2 in the project header; the converted price below is rounded to
    // these.
    for (const char* k : {"deci", "decp", "decu"})
        ASSERT_EQ(m_doc.cabecera().pon_valor_entero(k, 2), 0);
    const int32_t d = crea(m_doc, 2, "U1", "Propio", 1);
    graba(m_origen, "con", u1, "codpar", Cdato::Cdato_texto("FAM$"));
    graba(m_origen, "con", u1, "pre", Cdato::Cdato_doble(12.345, -1));
    Ctraslada modos;
    modos.mres = 0;
    modos.mdes = 0;
    // An existing code is rewritten in place, so the copy returns the project's own U1.
    EXPECT_EQ(copia(modos, "U1"), d);
    EXPECT_STREQ(m_doc.conceptos().res(d), "Propio");   // summaries off
    EXPECT_DOUBLE_EQ(m_doc.conceptos().pre(d), 12.345); // same currency: copied as it is
    EXPECT_EQ(texto("con", "codpar", d), "");           // no such family here

    crea(m_doc, 2, "FAM$", "Familia", 0);
    ASSERT_EQ(m_origen.cabecera().pon_valor_entero("monb", 2), 0); // pesetas
    graba(m_origen, "con", u1, "pre", Cdato::Cdato_doble(1663.86, -1));
    modos.mres = 1;
    (void)copia(modos, "U1");
    EXPECT_STREQ(m_doc.conceptos().res(d), "Unidad");
    EXPECT_DOUBLE_EQ(m_doc.conceptos().pre(d), 10); // into euros with price decimals
    EXPECT_EQ(texto("con", "codpar", d), "FAM$");

    // With mpre 0 the later price of 99 in the source is not copied, and 10 stays.
    modos.mpre = 0;
    graba(m_origen, "con", u1, "pre", Cdato::Cdato_doble(99, -1));
    (void)copia(modos, "U1");
    EXPECT_DOUBLE_EQ(m_doc.conceptos().pre(d), 10);
}

TEST_P(Traslado, OntoItselfChangesNothing)
{
    const int32_t c = crea(m_doc, 1, "C1", "Propio", 1);
    const int32_t x = crea(m_doc, 2, "X", "Otro", 1);
    linea(m_doc, "rcc", c, x, 1);
    const Ctraslada modos;
    Copciones_traslado op = opciones_traslado(modos);
    // existia marks the target as existing. traslada from a concept onto itself in the same table
    // returns 0 and leaves its line to X.
    op.existia = 1;
    EXPECT_EQ(m_doc.conceptos().traslada(c, m_doc.conceptos(), c, op, nullptr), 0);
    EXPECT_EQ(hijos("rcc", "C1"), "X");
}

MOTORES_BD(Traslado);
