/*
 * Tests the project maintenance routines: compaction through a temporary file, the integrity check
 * with its log and text, and the repair of every project file in a folder. The Mantenimiento
 * fixture points both program folders at a scratch folder and creates an empty project there, so
 * each test starts with an open document. TearDown closes it and clears the folders. Questions
 * asked during compaction are answered from the queue of the installed Cpersona_terminal, in the
 * order the answers were added. llena_y_vacia leaves deleted space in the file for compaction to
 * reclaim.
 */
#include "app/windows/nucleo/mantenimiento.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/db/Cdocumento.h"
#include "app/windows/nucleo/tests/conceptos_archivo.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/sys/programa.h"
#include "framework/sys/tests/carpeta_prueba.h"

class Mantenimiento : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pon_programa(t.ruta().c_str(), t.ruta().c_str(), "cubrel");
        ASSERT_EQ(doc.crea(obra.c_str()), 0) << ultimo_error;
    }
    void TearDown() override
    {
        (void)doc.cierra();
        // Empty folders and a null program name undo SetUp, so no later test inherits this scratch
        // folder.
        pon_programa("", "", nullptr);
    }
    // Fills the file with concepts and deletes most of them again, leaving free pages.
    void llena_y_vacia()
    {
        std::vector<int32_t> ides;
        // Creates 300 concepts coded C0000 to C0299. Deleting from index 10 removes 290 of them
        // and keeps the first 10.
        for (int i = 0; i < 300; ++i)
            ides.push_back(doc.crea_registro(
                "con", Cdato::Cdato_texto(formatea("C%04d", i)), 0, 0));
        for (size_t i = 10; i < ides.size(); ++i)
            ASSERT_EQ(doc.elimina_registro("con", ides[i]), 0) << ultimo_error;
    }

    CarpetaPrueba t;
    std::string obra = t / "obra.qub";
    Cdocumento doc;
    Cpersona_terminal p;
    Cinstala_persona instala{p};
};

TEST(NombreCompactacion, TheLastQubOfThePathIsReplaced)
{
    // The number is inserted as "_tmp<n>" before the last ".qub", matched in any case:
    // "a.qub.b.QUB" with 7 becomes "a.qub.b_tmp7.qub", written lower case. A path without that
    // extension gives an empty name.
    EXPECT_EQ(nombre_compactacion("/d/obra.qub", 42), "/d/obra_tmp42.qub");
    EXPECT_EQ(nombre_compactacion("/d/a.qub.b.QUB", 7), "/d/a.qub.b_tmp7.qub");
    EXPECT_EQ(nombre_compactacion("/d/obra.db", 7), "");
    // kb_miles divides bytes by 1024, dropping the remainder, and groups thousands with dots. So
    // 1023 bytes gives "0", and 1234567·1024+5 bytes gives "1.234.567".
    EXPECT_EQ(kb_miles(1023), "0");
    EXPECT_EQ(kb_miles(1234567 * 1024LL + 5), "1.234.567");
}

TEST_F(Mantenimiento, CompactionShrinksTheProjectAndReopensIt)
{
    llena_y_vacia();
    const int32_t conceptos = conceptos_archivo(obra);
    Ccompactacion m;
    p.agrega_respuesta(0); // "Confirmación": yes
    // The last argument is the number in the temporary name, which is why obra_tmp5.qub must be
    // gone afterwards. m receives the file sizes before and after.
    ASSERT_EQ(compacta_proyecto(doc, true, &m, 5), 0) << ultimo_error;
    EXPECT_LT(m.despues, m.antes);
    EXPECT_TRUE(doc.abierta());
    EXPECT_EQ(conceptos_archivo(obra), conceptos);
    EXPECT_FALSE(std::filesystem::exists(t / "obra_tmp5.qub"));
    // Checks that the one queued answer was consumed, so exactly the confirmation was asked.
    EXPECT_EQ(p.preguntas_sin_respuesta(), 0);
}

TEST_F(Mantenimiento, DeclinedCompactionDoesNothing)
{
    p.agrega_respuesta(1);
    // An unchanged count of openings shows the declined compaction never closed and reopened the
    // file.
    const int antes = doc.aperturas();
    EXPECT_EQ(compacta_proyecto(doc, true, nullptr, 5), 0);
    EXPECT_EQ(doc.aperturas(), antes);
}

TEST_F(Mantenimiento, AFailedCompactionLeavesTheProjectIntact)
{
    llena_y_vacia();
    const int32_t conceptos = conceptos_archivo(obra);
    // Something already sits under the temporary name: the compaction cannot write there.
    std::filesystem::create_directory(t / "obra_tmp9.qub");
    // No answer is queued here, unlike the test that passes true, so this call must not need one.
    // The blocking directory under obra_tmp9.qub makes it fail.
    EXPECT_NE(compacta_proyecto(doc, false, nullptr, 9), 0);
    // The error names the temporary path that could not be written. The document stays open with
    // all its concepts, and the directory is left in place.
    EXPECT_NE(std::string(ultimo_error).find("obra_tmp9.qub"), std::string::npos) << ultimo_error;
    EXPECT_TRUE(doc.abierta());
    EXPECT_EQ(conceptos_archivo(obra), conceptos);
    EXPECT_TRUE(std::filesystem::is_directory(t / "obra_tmp9.qub"));
}

TEST_F(Mantenimiento, CompactionNeedsAnOpenProjectFile)
{
    (void)doc.cierra();
    EXPECT_NE(compacta_proyecto(doc, false), 0);
    // With the document closed, compaction fails before doing any work and sets this message.
    EXPECT_STREQ(ultimo_error, "No hay base de datos abierta");
}

// Up to four log lines are copied after the header. From five on, the text points to the log with
// its line count and sets abre. With zero lines the text reads "¡CORRECTO!". 75 seconds is shown
// as 1m15s.
TEST(TextoChequeo, FewLinesAreShownManyAreCounted)
{
    struct Caso {
        int64_t segundos;
        int lineas;
        const char* contenido;
        bool abre;
        const char* texto;
    } casos[] = {
        {75, 0, "", false, "CHEQUEADO ARCHIVO: 1m15s\n(obra.qub)\n\n¡CORRECTO!"},
        {3, 4, "a\nb\nc\nd", false, "CHEQUEADO ARCHIVO: 0m3s\n(obra.qub)\n\na\nb\nc\nd"},
        {3, 5, "a\nb\nc\nd\ne", true,
         "CHEQUEADO ARCHIVO: 0m3s\n(obra.qub)\n\nAvisos en: /t/chequea.log (5)"},
    };
    for (const Caso& c : casos) {
        // abre starts opposite to the expected value, so the check proves texto_chequeo writes it
        // in both directions.
        bool abre = !c.abre;
        EXPECT_EQ(texto_chequeo(c.segundos, "obra.qub", c.lineas, c.contenido, "/t/chequea.log",
                                abre),
                  c.texto);
        EXPECT_EQ(abre, c.abre) << c.lineas;
    }
}

TEST_F(Mantenimiento, TheCheckWritesItsLog)
{
    Cchequeo r;
    ASSERT_EQ(chequea_proyecto(doc, r), 0) << ultimo_error;
    EXPECT_EQ(std::filesystem::path(r.log).filename(), "chequea.log");
    EXPECT_TRUE(std::filesystem::exists(r.log));
    EXPECT_NE(r.texto.find("CHEQUEADO ARCHIVO"), std::string::npos) << r.texto;
    EXPECT_TRUE(doc.abierta());
}

TEST_F(Mantenimiento, RepairReportsEachFileAndGoesOn)
{
    (void)doc.cierra();
    // The broken file sits beside obra.qub, so the listing finds two files.
    t.escribe("roto.qub", "no es una base de datos");
    const std::vector<std::string> archivos = archivos_proyecto(t.ruta().c_str());
    ASSERT_EQ(archivos.size(), 2u);
    std::vector<std::string> informe;
    // Each file yields a "Reparando: " line and then a result line, so two files give four lines.
    // The second file's result is not "\tReparado", yet the call still returns 0: one failure does
    // not stop the run.
    EXPECT_EQ(repara_archivos(archivos, informe), 0);
    ASSERT_EQ(informe.size(), 4u);
    EXPECT_EQ(informe[0].rfind("Reparando: ", 0), 0u) << informe[0];
    EXPECT_EQ(informe[1], "\tReparado");
    EXPECT_NE(informe[2].find("roto.qub"), std::string::npos);
    EXPECT_NE(informe[3], "\tReparado");
}
