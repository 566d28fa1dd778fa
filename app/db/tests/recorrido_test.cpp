// The road of the database layer from end to end, on a project file (SQLite) and on the
// PostgreSQL server: DDL from a table definition, new records in a transaction, the seeks
// with their messages, a logged UPDATE, a rollback that leaves nothing, Escape ending a
// long query, and the data still there after reopening.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/db/Cbd.h"
#include "app/db/Cconexion.h"
#include "app/db/Cconsulta.h"
#include "app/db/Cdeftabla.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/db/dialsql.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "motores_bd.h"

namespace
{

class Recorrido : public PruebaBd
{
protected:
    void SetUp() override
    {
        PruebaBd::SetUp();
        if (HasFatalFailure() || IsSkipped() || es_pg())
            return;
        // SQLite: a project file made and opened as the document layers do.
        m_archivo = (std::filesystem::temp_directory_path() /
                     ("cubrel_recorrido_" + std::to_string(getpid()) + ".qub"))
                        .string();
        std::filesystem::remove(m_archivo);
        const Cconexion c(m_archivo.c_str(), "", "");
        m_texto = c.texto_conexion();
        ASSERT_EQ(m_bd.crea_archivo(m_texto.c_str()), 0) << ultimo_error;
        ASSERT_EQ(m_bd.abre_conexion(m_texto.c_str(), nullptr, false), 0) << ultimo_error;
        m_bd.abierto = 1;
    }
    void TearDown() override
    {
        salida_lista = nullptr;
        PruebaBd::TearDown();
        if (!m_archivo.empty())
            for (const char* fin : {"", "-wal", "-shm"})
                std::filesystem::remove(m_archivo + fin);
    }

    std::string m_archivo;
};
MOTORES_BD(Recorrido);

TEST_P(Recorrido, FromDefinitionToReopening)
{
    Clis log(1);
    salida_lista = &log;

    // 1. The table from its definition: one column of each kind, a (com, pos) key.
    Cdeftabla rcc(&m_bd, "rcc");
    rcc.clase = 3;
    rcc.clave_a = "com";
    rcc.clave_b = "pos";
    rcc.clave_unica = 1;
    rcc.campos = {{"ide", "", CLASE_ENTERO, 0, "", CAMPO_NO_NULO},
                  {"com", "", CLASE_ENTERO, 0, "", 0},
                  {"pos", "", CLASE_ENTERO, 0, "", 0},
                  {"tip", "", CLASE_CORTO, 0, "", 0},
                  {"can", "", CLASE_REAL, 0, "", 0},
                  {"fec", "", CLASE_FECHA, 0, "", 0},
                  {"cod", "", CLASE_TEXTO, 20, "", 0},
                  {"bin", "", CLASE_BINARIO, 0, "", 0},
                  {"tex", "", CLASE_MEMO, 0, "", 0}};
    m_bd.registra_tabla(&rcc);
    Clis ddl(1);
    ASSERT_EQ(texto_create_table(ddl, rcc, m_bd.dialecto()), 0);
    ASSERT_EQ(m_bd.ejecuta(ddl.texto(), nullptr, true, true), 0) << ultimo_error;
    Clistex indices;
    ASSERT_EQ(textos_indices(indices, rcc, m_bd.dialecto()), 0);
    for (int i = 0; i < indices.numero(); ++i)
        ASSERT_EQ(m_bd.ejecuta(indices.texto(i), nullptr, true, true), 0) << indices.texto(i);

    // 2. Records through the index, in one transaction.
    {
        Ctransaccion t(m_bd);
        ASSERT_EQ(t.inicia(), 0) << ultimo_error;
        Cconsulta q(m_bd, "rcc", "compos");
        for (int i = 1; i <= 5; ++i) {
            ASSERT_EQ(q.graba(), 0) << ultimo_error;
            ASSERT_EQ(q.graba_campo(Cdato::Cdato_entero(i), "ide"), 0);
            ASSERT_EQ(q.graba_campo(Cdato::Cdato_entero(i <= 3 ? 7 : 9), "com"), 0);
            ASSERT_EQ(q.graba_campo(Cdato::Cdato_entero(i), "pos"), 0);
            ASSERT_EQ(q.graba_campo(Cdato::Cdato_entero(1), "tip"), 0);
            ASSERT_EQ(q.actualiza(), 0) << ultimo_error;
        }
        ASSERT_EQ(t.confirma(), 0) << ultimo_error;
    }

    // 3. The seeks and their messages.
    {
        Cconsulta q(m_bd, "rcc", "compos");
        EXPECT_EQ(q.busca_anterior(7), BD_NO_ENCONTRADO);
        EXPECT_STREQ(ultimo_error, "No encontrado registro con (7,0)");
        ASSERT_EQ(q.busca_desde(8), 0);
        EXPECT_EQ(q.ide().entero(), 4);
        ASSERT_EQ(q.anterior(), 0); // in index order
        EXPECT_EQ(q.ide().entero(), 3);
    }

    // 4. A logged UPDATE.
    log.libera();
    int32_t cuenta = 0;
    ASSERT_EQ(m_bd.ejecuta("update rcc set tip=2 where com=7", &cuenta, true, true), 0);
    EXPECT_STREQ(log.texto(), "SQL>\tupdate rcc set tip=2 where com=7 \t...\tOK\t3 cambios.\r\n");

    // 5. A rollback leaves nothing behind.
    {
        Ctransaccion t(m_bd);
        ASSERT_EQ(t.inicia(), 0);
        ASSERT_EQ(rcc.vacia(), 0) << ultimo_error;
        ASSERT_EQ(ejecuta_sql("insert into rcc (ide, com, pos) values (10, 1, 1)", m_bd), 0);
        EXPECT_EQ(entero_sql(m_bd, "select count(*) from rcc"), 1);
        ASSERT_EQ(t.deshace(), 0) << ultimo_error;
    }
    EXPECT_EQ(entero_sql(m_bd, "select count(*) from rcc"), 5);
    EXPECT_EQ(entero_sql(m_bd, "select count(*) from rcc where ide=10"), 0);

    // 6. Escape ends a long query.
    Cpersona_terminal escape;
    escape.pide_parada();
    auto instalada = std::make_unique<Cinstala_persona>(escape);
    Cconsulta larga(m_bd);
    EXPECT_EQ(larga.abre("select count(*) from (with recursive c(x) as (select 1 union all "
                         "select x + 1 from c where x < 2000000000) select x from c) t",
                         ado::CursorType::OpenForwardOnly, ado::LockType::LockReadOnly,
                         ESPERA_TECLA, false),
              -1);
    EXPECT_STREQ(ultimo_error, "Operación cancelada");
    instalada.reset();

    // 7. Everything is still there after reopening.
    m_bd.cierra();
    ASSERT_EQ(m_bd.abre_conexion(texto().c_str(), nullptr, false), 0) << ultimo_error;
    m_bd.abierto = 1;
    EXPECT_EQ(entero_sql(m_bd, "select count(*) from rcc where tip=2"), 3);
    EXPECT_EQ(entero_sql(m_bd, "select count(*) from rcc"), 5);
}

} // namespace
