/*
 * Tests that chequea_tabla_sql compares the live "con" table with its definition, recreates what
 * is missing, fills defaults and logs each step. The tests also cover repara_nulos and
 * regenera_indices. SetUp builds the dictionary of "con" from the schema, turns it into the SQL
 * definition m_def, registers m_def with m_bd and creates the tables. TearDown removes m_def from
 * the registry before the base teardown. MOTORES_BD runs every test once per database engine.
 */
#include "app/db/chequeo.h"

#include <string>

#include <gtest/gtest.h>

#include "app/db/Cdeftabla.h"
#include "app/db/esquema.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "motores_bd.h"

class Chequeo : public PruebaBd
{
protected:
    void SetUp() override
    {
        PruebaBd::SetUp();
        // When the base fixture skipped this engine or failed, there is no database to build on.
        if (IsSkipped() || HasFatalFailure())
            return;
        diccionario_tabla(*busca_tabla_esquema("con"), true, m_dic);
        define_sql("con", m_dic, m_def);
        m_bd.registra_tabla(&m_def);
        // The first creation must succeed; a second call on existing tables fails, as shown below.
        ASSERT_EQ(m_bd.crea_tablas(true, false), 0) << ultimo_error;
    }
    void TearDown() override
    {
        m_bd.quita_tabla(&m_def);
        PruebaBd::TearDown();
    }

    Cdiccionario_campos m_dic;
    Cdeftabla m_def{&m_bd, "con"};
};

TEST_P(Chequeo, RepairsADroppedColumnAndMissingIndexesThenMatches)
{
    // Two indexes and the niv column are dropped, and a row is then inserted without niv, so the
    // check has to add the column and supply its default for existing data.
    ejecuta("drop index con_indniv");
    ejecuta("drop index con_indfec");
    ejecuta("ALTER TABLE con DROP COLUMN niv");
    ejecuta("insert into con (ide,tip,cla,cod) values (1,1,0,'.')");
    {
        CapturaSalida log;
        ASSERT_EQ(chequea_tabla_sql(m_def), 0) << ultimo_error;
        const std::string t = log.texto();
        EXPECT_NE(t.find("con.niv: Campo no existe. Se va a crear...Creado.\n"), std::string::npos)
            << t;
        EXPECT_NE(t.find("con: Índice no existe (con_indfec). Se va a crear...Creado.\n"),
                  std::string::npos)
            << t;
        EXPECT_NE(t.find("con: Índice no existe (con_indniv). Se va a crear...Creado.\n"),
                  std::string::npos)
            << t;
    }
    // The row inserted before the column existed now holds the default 0.
    EXPECT_EQ(entero("select count(*) from con where niv = 0"), 1); // the default filled in
    CapturaSalida otra;
    // A second check finds nothing left to repair and writes nothing.
    ASSERT_EQ(chequea_tabla_sql(m_def), 0) << ultimo_error;
    EXPECT_EQ(otra.texto(), ""); // the schema now matches the dictionary
}

TEST_P(Chequeo, MissingTableIsCreatedAndExistingTableStopsCreation)
{
    ejecuta("drop table con");
    {
        CapturaSalida log;
        ASSERT_EQ(chequea_tabla_sql(m_def), 0) << ultimo_error;
        // A missing table is created whole in one step, with no separate column or index messages.
        EXPECT_EQ(log.texto(), "con: Tabla no existe.Creada OK.\n");
    }
    // Creation refuses to run over an existing table, and the error starts with "AVISO".
    EXPECT_NE(m_bd.crea_tablas(true, false), 0);
    EXPECT_EQ(std::string(ultimo_error).rfind("AVISO: No se puede crear la Base de datos", 0), 0u)
        << ultimo_error;
}

TEST_P(Chequeo, NullNumericCellsBecomeTheDefault)
{
    ejecuta("insert into con (ide,tip,cla,cod,pre) values (1,1,0,'.',NULL)");
    CapturaSalida log;
    // The single NULL in pre is replaced by 0. The message reports 1 row found and 1 change made.
    ASSERT_EQ(repara_nulos(m_def, "pre"), 0) << ultimo_error;
    EXPECT_EQ(log.texto(), "con.pre Tiene filas con valor NULL (1) <- 0  [1 Cambios realizados]\n");
    EXPECT_EQ(entero("select count(*) from con where pre = 0"), 1);
}

TEST_P(Chequeo, IndexRebuildKeepsThePrimaryKeyAndTouchesOneTable)
{
    CapturaSalida log;
    // The table name is matched regardless of letter case. The primary key index con_indide is
    // left alone, while the other indexes are dropped and built again.
    ASSERT_EQ(m_bd.regenera_indices(false, "CON"), 0) << ultimo_error;
    const std::string t = log.texto();
    EXPECT_EQ(t.find("con_indide:"), std::string::npos) << t;
    EXPECT_NE(t.find("con.con_indtipclacod: Eliminando índice... OK\n"), std::string::npos) << t;
    EXPECT_NE(t.find("Creación de nuevos índices"), std::string::npos) << t;
    EXPECT_EQ(t.find("Error"), std::string::npos) << t;
    CapturaSalida otra;
    // After the rebuild the indexes match the definition exactly.
    ASSERT_EQ(chequea_tabla_sql(m_def), 0);
    EXPECT_EQ(otra.texto(), "");
}

MOTORES_BD(Chequeo);
