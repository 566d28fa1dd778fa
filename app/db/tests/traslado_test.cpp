/*
 * Tests copying records between databases with Copciones_traslado. SetUp fills a source SQLite
 * file o with the unit M2, the concepts P, H1 and H2, and the relations P to H1 (quantity 3) and P
 * to H2; H1 also gets M2 as its unit and a price of 7.5. Each test copies from o into m_db while
 * switching the options crea, sobrescribe, sigue_referencias and conserva_ide, and checks the
 * result together with the existia flag the copy sets. The cases cover relations, concepts by
 * code, duplication within one file, lines with their owners, refused copies and extension records
 * keyed by their base ide.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/db/Ctabla.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "tablas_prueba.h"

namespace
{

// Records copied from an SQLite file into this test's database.
class Traslado : public PruebaTablas
{
protected:
    void SetUp() override
    {
        PruebaTablas::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // o is always an SQLite file in the test folder, even when m_db is on the server.
        abre_archivo(o, "origen.qub");
        m2 = o.uni.busca_codigo("M2", BUSCA_CREA);
        p = concepto(o, "P");
        h1 = concepto(o, "H1");
        h2 = concepto(o, "H2");
        ASSERT_EQ(o.con.graba_campo_ide(h1, "uni", Cdato::Cdato_entero(m2)), 0);
        ASSERT_EQ(o.con.graba_campo_ide(h1, "pre", Cdato::Cdato_doble(7.5, -1)), 0);
        ph1 = o.rcc.busca_relacion(p, h1, BUSCA_CREA);
        ph2 = o.rcc.busca_relacion(p, h2, BUSCA_CREA);
        ASSERT_EQ(o.rcc.graba_campo_ide(ph1, "can", Cdato::Cdato_doble(3, -1)), 0);
    }
    // An absent summary reads as an empty string.
    std::string res(Cbd_prueba& bd, int32_t ide)
    {
        const char* t = bd.con.lee_resumen(ide);
        return t ? t : "";
    }

    Cbd_prueba o;
    int32_t m2 = 0, p = 0, h1 = 0, h2 = 0, ph1 = 0, ph2 = 0;
    // One options object per test; each step changes some of its fields and keeps the others from
    // earlier steps.
    Copciones_traslado op;
};
MOTORES_BD(Traslado);

// A decomposition line copied into another file creates the concepts it joins once,
// reuses those present without overwriting them, and goes to the end of its parent.
TEST_P(Traslado, DecompositionLineIntoAnotherFile)
{
    // P already exists in the destination with its own summary and a first child X, so the copied
    // lines must reuse P and come after X.
    const int32_t dp = concepto(m_db, "P");
    ASSERT_EQ(m_db.con.graba_campo_ide(dp, "res", Cdato::Cdato_texto("el del destino")), 0);
    const int32_t primera = m_db.rcc.busca_relacion(dp, concepto(m_db, "X"), BUSCA_CREA);
    op.crea = 1;
    // The first copy creates H1 and the relation, so existia is 0. Copying ph1 again returns l1
    // with existia 1 and makes no second line.
    const int32_t l1 = m_db.rcc.copia_registro(o.rcc, ph1, op);
    ASSERT_GT(l1, 0) << ultimo_error;
    EXPECT_EQ(op.existia, 0);
    const int32_t l2 = m_db.rcc.copia_registro(o.rcc, ph2, op);
    ASSERT_GT(l2, 0) << ultimo_error;
    EXPECT_EQ(m_db.rcc.copia_registro(o.rcc, ph1, op), l1);
    EXPECT_EQ(op.existia, 1);

    EXPECT_EQ(m_db.rcc.entero_clave1(l1), dp);
    EXPECT_EQ(res(m_db, dp), "el del destino");
    EXPECT_EQ(m_db.con.cuenta(nullptr), 4); // P, X, H1, H2
    const int32_t dh1 = m_db.rcc.entero_clave2(l1);
    EXPECT_EQ(res(m_db, dh1), "H1");
    // X's line has pos 512; each copied line goes after the last one, so l1 is after 512 and l2
    // after l1.
    EXPECT_EQ(m_db.rcc.lee_campo_ide_dato(primera, "pos").entero(), 512);
    EXPECT_GT(m_db.rcc.lee_campo_ide_dato(l1, "pos").entero(), 512);
    EXPECT_GT(m_db.rcc.lee_campo_ide_dato(l2, "pos").entero(),
              m_db.rcc.lee_campo_ide_dato(l1, "pos").entero());
    EXPECT_DOUBLE_EQ(m_db.rcc.lee_campo_ide_dato(l1, "can").real(), 3);
    Clis hijos(4);
    ASSERT_EQ(m_db.rcc.relaciones_de(dp, hijos, nullptr, nullptr), 0);
    ASSERT_EQ(hijos.numero(), 3);
    EXPECT_EQ(*hijos.elemento<int32_t>(2), l2);
}

TEST_P(Traslado, ConceptByCode)
{
    const int32_t dh1 = concepto(m_db, "H1");
    ASSERT_EQ(m_db.con.graba_campo_ide(dh1, "res", Cdato::Cdato_texto("propio")), 0);
    // Present and overwrite off: nothing written.
    op.crea = 1;
    EXPECT_EQ(m_db.con.copia_registro(o.con, h1, op), dh1);
    EXPECT_EQ(op.existia, 1);
    EXPECT_EQ(res(m_db, dh1), "propio");
    // Overwrite without following references: plain fields copied, the reference 0.
    op.sobrescribe = 1;
    // With sobrescribe the plain fields are copied from the source. The reference is not followed,
    // so uni is set to 0 rather than keeping the source ide.
    EXPECT_EQ(m_db.con.copia_registro(o.con, h1, op), dh1);
    EXPECT_EQ(res(m_db, dh1), "H1");
    EXPECT_DOUBLE_EQ(m_db.con.lee_campo_ide_dato(dh1, "pre").real(), 7.5);
    EXPECT_EQ(m_db.con.lee_campo_ide_dato(dh1, "uni").entero(), 0);
    EXPECT_STREQ(m_db.con.texto_clave1(dh1), "H1");
    // Following references: the unit is found or created by its code.
    op.sigue_referencias = 1;
    // The unit is looked up by its code M2 in the destination's uni table, and created there since
    // it was missing.
    EXPECT_EQ(m_db.con.copia_registro(o.con, h1, op), dh1);
    const int32_t du = m_db.con.lee_campo_ide_dato(dh1, "uni").entero();
    EXPECT_EQ(du, m_db.uni.busca_codigo("M2", BUSCA));
    EXPECT_GT(du, 0);
    // Missing and create off: 0.
    op.crea = 0;
    // H2 was never created in the destination, and with crea off the copy returns 0.
    EXPECT_EQ(m_db.con.copia_registro(o.con, h2, op), 0);
    EXPECT_EQ(op.existia, 0);
}

TEST_P(Traslado, DuplicateWithinOneFileKeepsReferences)
{
    const int32_t u = m_db.uni.busca_codigo("M2", BUSCA_CREA);
    const int32_t c09 = concepto(m_db, "C09");
    ASSERT_GT(concepto(m_db, "C10"), 0);
    ASSERT_EQ(m_db.con.graba_campo_ide(c09, "uni", Cdato::Cdato_entero(u)), 0);
    // C09 and C10 exist, so the duplicate gets C11. Its summary is copied as "C09", and its uni
    // reference keeps the same ide because the unit is in the same file.
    const int32_t c11 = m_db.con.duplica(c09, op);
    ASSERT_GT(c11, 0) << ultimo_error;
    EXPECT_STREQ(m_db.con.texto_clave1(c11), "C11");
    EXPECT_EQ(res(m_db, c11), "C09");
    EXPECT_EQ(m_db.con.lee_campo_ide_dato(c11, "uni").entero(), u);
}

TEST_P(Traslado, LineWithItsOwnerAndRefusals)
{
    const int32_t linea = o.lin.crea_ide(ph1);
    ASSERT_EQ(o.lin.graba_campo_ide(linea, "com", Cdato::Cdato_texto("medida")), 0);
    op.crea = 1;
    // The line brings its owner: the relation to H1 is found or created in the destination,
    // together with the concepts it joins.
    const int32_t d = m_db.lin.copia_registro(o.lin, linea, op);
    ASSERT_GT(d, 0) << ultimo_error;
    const int32_t rel = m_db.lin.entero_clave1(d);
    EXPECT_STREQ(m_db.con.texto_clave1(m_db.rcc.entero_clave2(rel)), "H1");
    EXPECT_STREQ(m_db.lin.lee_campo_ide_dato(d, "com").texto_temporal(), "medida");

    // The error is cleared so the next check sees only the refusal's message.
    error_pon("");
    EXPECT_EQ(m_db.con.copia_registro(o.uni, m2, op), 0);
    EXPECT_STREQ(ultimo_error,
                 "Traslado: Las tablas origen y destino son de distinto tipo (con <> uni)");
    // With editing off the copy is refused; editing is turned back on so the rest of the test is
    // not affected.
    m_db.modo_edicion = 0;
    EXPECT_EQ(m_db.con.copia_registro(o.con, h1, op), 0);
    EXPECT_STREQ(ultimo_error, "La base de datos destino no está en edición");
    m_db.modo_edicion = 1;
}

} // namespace

namespace
{

// An extension of con named car with one real field. Each test creates its table in both databases
// with crea_tabla.
const Cdeftab DEF_CAR{"Característica", "con", "car"};
const Ccampo CAMPOS_CAR[] = {{"Valor", nullptr, "val", TC_REAL}, {}};

// Extension records keep their base record's ide; by ide or by the given one.
TEST_P(Traslado, ExtensionRecordsByIde)
{
    Ctabext oc(o, DEF_CAR), dc(m_db, DEF_CAR);
    oc.pon_campos(CAMPOS_CAR);
    dc.pon_campos(CAMPOS_CAR);
    ASSERT_EQ(oc.crea_tabla(), 0) << ultimo_error;
    ASSERT_EQ(dc.crea_tabla(), 0) << ultimo_error;
    // An extension record takes its base record's ide rather than a new one.
    ASSERT_EQ(oc.crea_ide(h1), h1);
    ASSERT_EQ(oc.graba_campo_ide(h1, "val", Cdato::Cdato_doble(4.25, -1)), 0);

    op.crea = 1;
    // copia_ide writes the record at the given ide, 40. The second call finds that record and,
    // with overwrite off, leaves the 1 written in between.
    EXPECT_EQ(dc.copia_ide(oc, h1, op, 40), 40);
    EXPECT_EQ(op.existia, 0);
    EXPECT_DOUBLE_EQ(dc.lee_campo_ide_dato(40, "val").real(), 4.25);
    ASSERT_EQ(dc.graba_campo_ide(40, "val", Cdato::Cdato_doble(1, -1)), 0);
    EXPECT_EQ(dc.copia_ide(oc, h1, op, 40), 40); // present, overwrite off: untouched
    EXPECT_EQ(op.existia, 1);
    EXPECT_DOUBLE_EQ(dc.lee_campo_ide_dato(40, "val").real(), 1);

    // Keeping the ide reuses a destination record with the source's ide; a missing one
    // gets a new ide.
    op.conserva_ide = 1;
    // With conserva_ide the destination record that has the source's ide h1 is reused, and existia
    // is 1.
    ASSERT_EQ(dc.crea_ide(h1), h1);
    EXPECT_EQ(dc.copia_registro(oc, h1, op), h1);
    EXPECT_EQ(op.existia, 1);
    ASSERT_EQ(oc.crea_ide(99), 99);
    const int32_t nuevo = dc.copia_registro(oc, 99, op);
    EXPECT_EQ(op.existia, 0);
    // Source ide 99 has no record in the destination, so a new ide is given: 41, the next one
    // after the 40 written above.
    EXPECT_EQ(nuevo, 41);
}

} // namespace
