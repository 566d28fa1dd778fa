/*
 * Tests the automatic backup. copia_seguridad_bd copies the open project into the configured
 * folder as numbered "_bak_" files, keeps at most the configured count, and returns -1 when
 * nothing changed. The tests also cover copia_comprimida packing a snapshot of an open project,
 * copia_sqlite on a missing source, the switch and interval settings, and databases without a
 * file. The fixture points the program settings at the test folder and creates obra.qub. TearDown
 * closes it and clears the program settings.
 */
#include "app/windows/nucleo/copia_auto.h"

#include <gtest/gtest.h>

#include "app/db/Cconsulta.h"
#include "app/db/Cdocumento.h"
#include "app/db/tests/motores_bd.h"
#include "app/windows/nucleo/tests/conceptos_archivo.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/sys/Cini.h"
#include "framework/sys/arczip.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/programa.h"
#include "framework/sys/tests/carpeta_prueba.h"

class CopiaAuto : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program folders point to the test folder, so these settings stay inside it: two
        // copies at most, uncompressed.
        pon_programa(t.ruta().c_str(), t.ruta().c_str(), "cubrel");
        ini_programa().pon("copSegur_directorio", (t / "copias").c_str());
        ini_programa().pon("copSegur_numMaxCopias", "2");
        ini_programa().pon("copSegur_copComprimida", "0");
        std::filesystem::create_directories(t / "copias");
        ASSERT_EQ(doc.crea((t / "obra.qub").c_str()), 0) << ultimo_error;
    }
    void TearDown() override
    {
        (void)doc.cierra();
        pon_programa("", "", nullptr);
    }
    int32_t nuevo_concepto(const char* codigo)
    {
        // The new record's number is returned, so a result above zero means it was created.
        return doc.crea_registro("con", Cdato::Cdato_texto(codigo), 0, 0);
    }

    CarpetaPrueba t;
    Cdocumento doc;
};

TEST_F(CopiaAuto, BacksUpTheOpenProjectWithWhatItHoldsNow)
{
    ASSERT_GT(nuevo_concepto("A1"), 0) << ultimo_error;
    std::string salida;
    ASSERT_EQ(copia_seguridad_bd(doc, salida), 0) << ultimo_error;
    // The copy is named from the project's stem plus the first number, 0001.
    EXPECT_EQ(salida, t / "copias/obra_bak_0001.qub");
    // The write-ahead log is part of the snapshot: the new concept is in the copy.
    EXPECT_EQ(conceptos_archivo(salida), 2);
    // No temporary file is left beside the finished copy.
    EXPECT_FALSE(std::filesystem::exists(salida + ".tmp"));
    EXPECT_TRUE(doc.abierta());
    EXPECT_GT(nuevo_concepto("A2"), 0) << ultimo_error; // the project is still writable
}

TEST_F(CopiaAuto, UnchangedProjectsAreNotCopiedAgainAndOldCopiesGo)
{
    std::string salida;
    ASSERT_EQ(copia_seguridad_bd(doc, salida), 0) << ultimo_error;
    // A second call with no change in between returns -1.
    EXPECT_EQ(copia_seguridad_bd(doc, salida), -1);
    for (const char* c : {"B1", "B2", "B3"}) {
        ASSERT_GT(nuevo_concepto(c), 0);
        // The file times have a resolution of a second.
        const int64_t antes = arcfecha_modificacion(salida.c_str());
        ASSERT_EQ(arcpon_fecha((t / "obra.qub").c_str(), antes + 10), 0);
        ASSERT_EQ(copia_seguridad_bd(doc, salida), 0) << ultimo_error;
    }
    // Three more copies take numbers 0002 to 0004. With two kept at most, 0001 is removed.
    EXPECT_EQ(salida, t / "copias/obra_bak_0004.qub");
    EXPECT_EQ(conceptos_archivo(salida), 4);
    EXPECT_FALSE(std::filesystem::exists(t / "copias/obra_bak_0001.qub"));
}

TEST_F(CopiaAuto, CompressedSafetyCopyHoldsASnapshotOfTheOpenProject)
{
    ASSERT_GT(nuevo_concepto("Z1"), 0) << ultimo_error;
    const std::string quz = t / "obra.quz";
    std::filesystem::create_directories(t / "viejo");
    // "viejo" is the extraction target. The archive must hold one entry named obra.qub, and the
    // obra.qub_tmp snapshot must be gone afterwards.
    ASSERT_EQ(copia_comprimida((t / "obra.qub").c_str(), quz.c_str()), 0) << ultimo_error;
    EXPECT_FALSE(std::filesystem::exists(t / "obra.qub_tmp"));
    Carczip z;
    ASSERT_EQ(z.abre(quz.c_str()), 0);
    ASSERT_EQ(z.numero(), 1);
    ASSERT_EQ(z.extrae_nombre("obra.qub", (t / "viejo/obra.qub").c_str()), 0) << ultimo_error;
    (void)z.cierra();
    EXPECT_EQ(conceptos_archivo(t / "viejo/obra.qub"), 2);

    // The snapshot's own name is refused.
    EXPECT_NE(copia_comprimida((t / "obra.qub").c_str(), (t / "obra.qub_tmp").c_str()), 0);
    EXPECT_STREQ(ultimo_error, "No se puede generar el nuevo archivo (tienen el mismo nombre)");
    EXPECT_TRUE(doc.abierta());
}

TEST_F(CopiaAuto, ServerOrClosedDatabasesDoNotApply)
{
    Cdocumento cerrado;
    std::string salida = "x";
    // A Cdocumento that was never opened gives COPIA_NO_APLICA, and salida is left as it was.
    EXPECT_EQ(copia_seguridad_bd(cerrado, salida), COPIA_NO_APLICA);
    EXPECT_EQ(salida, "x");
    EXPECT_NE(std::string(ultimo_error).find("sólo se aplica"), std::string::npos);
}

TEST_F(CopiaAuto, CopyOfAMissingDatabaseFailsAndLeavesNothing)
{
    // The failure leaves neither the target nor its ".tmp" beside it.
    EXPECT_NE(copia_sqlite((t / "no.qub").c_str(), (t / "copia.qub").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(t / "copia.qub"));
    EXPECT_FALSE(std::filesystem::exists(t / "copia.qub.tmp"));
}

TEST(CopiaAutomatica, SwitchAndInterval)
{
    struct Caso {
        const char* automatica;
        const char* minutos;
        bool activa;
        int32_t ms;
    };
    // With both settings empty, the backup is on every 15 minutes. "0" turns it off but the
    // interval is still read. Zero or negative minutes become 1 minute, e.g. "-5" gives 60000 ms,
    // and "2" gives 120000.
    const Caso casos[] = {
        {nullptr, nullptr, true, 15 * 60000},
        {"0", "30", false, 30 * 60000},
        {"1", "1", true, 60000},
        {"1", "0", true, 60000},
        {"1", "-5", true, 60000},
        {"1", "2", true, 120000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.minutos ? c.minutos : "-");
        // A null case writes an empty value, which yields the defaults.
        ini_programa().pon("copSegur_copAutomatica", c.automatica ? c.automatica : "");
        ini_programa().pon("copSegur_minutosIntervalo", c.minutos ? c.minutos : "");
        EXPECT_EQ(copia_automatica_activa(), c.activa);
        EXPECT_EQ(intervalo_copia_ms(), c.ms);
    }
}

// A server database (and an in-memory one) has no project file: the automatic backup says
// it does not apply instead of copying anything.
class CopiaAutoMotores : public PruebaBd
{
};

// Runs once for each engine registered by MOTORES_BD. m_bd comes from PruebaBd.
TEST_P(CopiaAutoMotores, DatabasesWithoutAFileDoNotApply)
{
    std::string salida = "x";
    EXPECT_EQ(copia_seguridad_bd(m_bd, salida), COPIA_NO_APLICA);
    EXPECT_EQ(salida, "x");
    EXPECT_STREQ(ultimo_error,
                 "La copia de seguridad automática sólo se aplica a archivos de proyecto");
}

MOTORES_BD(CopiaAutoMotores);
