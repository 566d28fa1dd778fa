#include <string>

#include <gtest/gtest.h>

#include "app/db/Ctabla.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "tablas_prueba.h"

namespace
{

int g_preguntas = 0;
int g_respuesta = 0;

// Counts the questions and answers yes (the first button) when g_respuesta is 1.
class Cpersona_referencias : public Cpersona_terminal
{
public:
    int mensaje(Ctipo_mensaje tipo, const char*, const char*, const char*, const char*) override
    {
        if (tipo != Ctipo_mensaje::pregunta)
            return 0;
        ++g_preguntas;
        return g_respuesta ? 0 : 1;
    }
};

class Referencias : public PruebaTablas
{
protected:
    void SetUp() override
    {
        PruebaTablas::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        g_preguntas = 0;
        a = concepto(m_db, "A");
        b = concepto(m_db, "B");
        c = concepto(m_db, "C");
        ab = m_db.rcc.busca_relacion(a, b, BUSCA_CREA);
        bc = m_db.rcc.busca_relacion(b, c, BUSCA_CREA);
        linea = m_db.lin.crea_ide(ab);
        ASSERT_GT(linea, 0) << ultimo_error;
        ASSERT_EQ(m_db.lin.graba_campo_ide(linea, "cpt", Cdato::Cdato_entero(b)), 0)
            << ultimo_error;
    }
    void TearDown() override
    {
        PruebaTablas::TearDown();
    }
    bool existe(Ctabla& t, int32_t ide) { return t.valida_ide(ide, BUSCA) == ide; }
    int32_t cpt() { return m_db.lin.lee_campo_ide_dato(linea, "cpt").entero(); }

    int32_t a = 0, b = 0, c = 0, ab = 0, bc = 0, linea = 0;
    Cpersona_referencias m_persona;
    Cinstala_persona m_instala{m_persona};
};
MOTORES_BD(Referencias);

TEST_P(Referencias, CountIgnoresComputedAndCountsEveryTable)
{
    EXPECT_EQ(m_db.con.cuenta_referencias(b), 3); // rcc.des, rcc.com, lin.cpt
    EXPECT_EQ(m_db.con.cuenta_referencias(a), 1);
    EXPECT_EQ(m_db.con.cuenta_referencias(0), 0);
}

// The four delete modes on concept B, referenced by two lines and by a plain field.
TEST_P(Referencias, DeleteModes)
{
    error_pon("");
    EXPECT_NE(m_db.con.elimina(b, ELIMINA_SIN_REFERENCIAS), 0);
    EXPECT_STREQ(ultimo_error, "No se puede eliminar un objeto con referencias (3)");
    EXPECT_TRUE(existe(m_db.con, b));

    g_respuesta = 0;
    EXPECT_EQ(m_db.con.elimina(b, ELIMINA_PREGUNTA), ELIMINA_RECHAZADO);
    EXPECT_EQ(g_preguntas, 1);
    EXPECT_TRUE(existe(m_db.con, b));

    EXPECT_EQ(m_db.con.elimina(b, ELIMINA_FILA), 0) << ultimo_error;
    EXPECT_FALSE(existe(m_db.con, b));
    EXPECT_TRUE(existe(m_db.rcc, ab)); // references left as they were
    EXPECT_EQ(cpt(), b);
}

TEST_P(Referencias, GeneralDeleteRemovesDependentRowsAndClearsReferences)
{
    for (int modo : {ELIMINA_BD, ELIMINA_PREGUNTA}) {
        SCOPED_TRACE(modo);
        g_respuesta = 1;
        const int32_t x = concepto(m_db, modo == ELIMINA_BD ? "X1" : "X2");
        const int32_t ax = m_db.rcc.busca_relacion(a, x, BUSCA_CREA);
        ASSERT_EQ(m_db.lin.graba_campo_ide(linea, "cpt", Cdato::Cdato_entero(x)), 0);
        ASSERT_EQ(m_db.con.elimina(x, modo), 0) << ultimo_error;
        EXPECT_FALSE(existe(m_db.con, x));
        EXPECT_FALSE(existe(m_db.rcc, ax));
        EXPECT_TRUE(existe(m_db.rcc, ab));
        EXPECT_EQ(cpt(), 0);
    }
    // An unreferenced record goes without a question.
    g_preguntas = 0;
    const int32_t libre = concepto(m_db, "LIBRE");
    EXPECT_EQ(m_db.con.elimina(libre, ELIMINA_PREGUNTA), 0);
    EXPECT_EQ(g_preguntas, 0);
    EXPECT_FALSE(existe(m_db.con, libre));
}

// A database that refuses the removal after the references were rewritten (as a lock
// found late would): deletion through the database is all or nothing.
class Cbd_rechaza : public Cbd_prueba
{
public:
    int elimina_registro(Ctabla& tabla, int32_t ide) override
    {
        if (const int e = Cbd_prueba::elimina_registro(tabla, ide))
            return e;
        return error_mensaje("bloqueado");
    }
};

TEST_P(Referencias, DeleteThroughTheDatabaseRollsBackAsAWhole)
{
    m_db.cierra();
    Cbd_rechaza bd;
    abre_misma(bd);
    error_pon("");
    EXPECT_NE(bd.con.elimina(b, ELIMINA_BD), 0);
    EXPECT_STREQ(ultimo_error, "bloqueado");
    EXPECT_TRUE(existe(bd.con, b));
    EXPECT_TRUE(existe(bd.rcc, ab));
    EXPECT_TRUE(existe(bd.rcc, bc));
    EXPECT_EQ(bd.lin.lee_campo_ide_dato(linea, "cpt").entero(), b);
}

TEST_P(Referencias, MovingReferences)
{
    const int32_t y = concepto(m_db, "Y");
    // Mode 1 moves only second and third keys: ab keeps A as its parent.
    const int32_t ya = m_db.rcc.busca_relacion(y, a, BUSCA_CREA);
    ASSERT_EQ(m_db.lin.graba_campo_ide(linea, "cpt", Cdato::Cdato_entero(a)), 0);
    ASSERT_EQ(m_db.con.actualiza_referencias(a, c, 1), 0) << ultimo_error;
    EXPECT_EQ(m_db.rcc.entero_clave1(ab), a);
    EXPECT_EQ(m_db.rcc.entero_clave2(ya), c);
    EXPECT_EQ(cpt(), a);
    // Mode 0 moves them all.
    ASSERT_EQ(m_db.con.actualiza_referencias(a, c, 0), 0);
    EXPECT_EQ(m_db.rcc.entero_clave1(ab), c);
    EXPECT_EQ(cpt(), c);
}

// The check deletes rows whose required reference dangles (0 included), clears dangling
// plain references and never reports a plain 0.
TEST_P(Referencias, RelationCheckRepairs)
{
    const std::string n = std::to_string(m_db.rcc.ultimo_ide());
    const int32_t huerfana = m_db.rcc.ultimo_ide() + 1, ajena = huerfana + 1;
    sql(m_db, "insert into rcc (ide, com, des, pos, rot) values (" + std::to_string(huerfana) +
                  ", " + std::to_string(a) + ", 0, 4096, 0)");
    sql(m_db, "insert into rcc (ide, com, des, pos, rot) values (" + std::to_string(ajena) + ", " +
                  std::to_string(a) + ", " + std::to_string(c) + ", 8192, 999)");
    Clis log(1);
    salida_lista = &log;
    const int r = chequea_relaciones(m_db.rcc);
    salida_lista = nullptr;
    ASSERT_EQ(r, 0) << ultimo_error;
    const std::string t = log.texto();
    EXPECT_NE(t.find("No existe registro en tabla ajena (rcc.des) 0 > ELIMINADO"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("No existe registro en tabla ajena (rcc.rot) 999 > ANULADO"),
              std::string::npos)
        << t;
    EXPECT_EQ(t.find("(rcc.rot) 0"), std::string::npos) << t;
    EXPECT_FALSE(existe(m_db.rcc, huerfana));
    EXPECT_EQ(m_db.rcc.lee_campo_ide_dato(ajena, "rot").entero(), 0);
    EXPECT_EQ(chequea_relaciones_bd(m_db), 0);
}

} // namespace

namespace
{

// An extension of the concepts: its records share the concept's ide.
class Cbd_extension : public Cbd_prueba
{
public:
    Cbd_extension() : car(*this, Cdeftab{"Característica", "con", "car"})
    {
        const Ccampo campos[] = {{"Valor", nullptr, "val", TC_REAL}, {}};
        car.pon_campos(campos);
    }
    Ctabext car;
};

// Counting references to an extension record leaves out fields that reference its base
// table; deleting it rewrites them.
TEST_P(Referencias, ExtensionRecordsAndTheirBaseTable)
{
    m_db.cierra();
    Cbd_extension bd;
    abre_misma(bd);
    ASSERT_EQ(bd.car.crea_tabla(), 0) << ultimo_error;
    ASSERT_EQ(bd.car.crea_ide(c), c);
    EXPECT_EQ(bd.car.cuenta_referencias(c), 0);
    ASSERT_EQ(bd.car.elimina(c, ELIMINA_BD), 0) << ultimo_error;
    EXPECT_FALSE(existe(bd.car, c));
    EXPECT_FALSE(existe(bd.rcc, bc)); // the line that named concept C went too
    EXPECT_TRUE(existe(bd.con, c));
}

} // namespace
