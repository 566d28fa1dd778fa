// The project centre's catalogue: both file forms against golden files, '|' inside a field,
// and the refresh of three projects (present, missing, unreadable).
#include "app/windows/nucleo/central.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"

namespace
{

// Reads the whole file in binary so that CR LF bytes compare exactly. A file that cannot be opened
// reads as empty.
std::string lee(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class Central : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One folder per process and test name, so concurrent runs and separate tests never share
        // files. Any leftover from an earlier run is removed first.
        m_dir = std::filesystem::temp_directory_path() /
                ("central_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};

} // namespace

TEST_F(Central, BothFormsLoadAndSaveAsTheGoldenFiles)
{
    struct Caso {
        const char* entrada;
        const char* dorado;
    };
    // Each case loads a copy, saves it in place and compares the result with a golden file. For
    // the old form, the saved result is compared with a separate golden file, not with its input.
    for (const Caso& c : {Caso{"central.quc", "central.quc"},
                          Caso{"central_antigua.quc", "central_antigua_grabada.quc"}}) {
        SCOPED_TRACE(c.entrada);
        const std::filesystem::path copia = m_dir / c.entrada;
        // A copy is used because graba_central writes back to the file lee_central read, as the
        // comparison of copia below relies on.
        std::filesystem::copy_file(std::filesystem::path(DATOS_CENTRAL) / c.entrada, copia,
                                   std::filesystem::copy_options::overwrite_existing);
        Ccentral cen;
        ASSERT_EQ(lee_central(cen, copia.c_str()), 0) << ultimo_error;
        ASSERT_EQ(graba_central(cen), 0) << ultimo_error;
        EXPECT_EQ(lee(copia), lee(std::filesystem::path(DATOS_CENTRAL) / c.dorado));
    }
    // What the old form means: no classes, descriptions from the titles, the line without
    // level skipped; a file listed but absent is not found.
    Ccentral vieja;
    ASSERT_EQ(lee_central(vieja, (std::string(DATOS_CENTRAL) + "/central_antigua.quc").c_str()), 0);
    ASSERT_EQ(vieja.entradas.size(), 2u);
    EXPECT_EQ(vieja.entradas[0].des, "Casa en la playa");
    EXPECT_EQ(vieja.entradas[0].est, CENTRAL_NO_ENCONTRADO);
    EXPECT_EQ(vieja.entradas[1].abi, 1);
    // A '|' typed in a description survives the round trip.
    Ccentral nueva;
    ASSERT_EQ(lee_central(nueva, (std::string(DATOS_CENTRAL) + "/central.quc").c_str()), 0);
    ASSERT_EQ(nueva.entradas.size(), 3u);
    // The literal is split so that "a" is not read as another hex digit of "\xed". The text is
    // 1252.
    EXPECT_EQ(nueva.entradas[1].des, "Casa con tuber\xed"
                                     "a a | b");
    EXPECT_EQ(nueva.entradas[1].cla, "RES\xb7Residencial");
    EXPECT_DOUBLE_EQ(nueva.entradas[1].pre, 1500.25);
}

TEST_F(Central, WrongMagicLoadsNothing)
{
    const std::filesystem::path p = m_dir / "mala.quc";
    // This first line is not an accepted magic. lee_central fails and leaves the catalogue
    // untouched, as the unchanged titulo shows.
    std::ofstream(p, std::ios::binary) << "QUC19990101\r\nT\r\na.qub|t|0|0|1|-1|||\r\n";
    Ccentral c;
    c.titulo = "antes";
    EXPECT_NE(lee_central(c, p.c_str()), 0);
    EXPECT_STREQ(ultimo_error, "Archivo de versión incorrecta");
    EXPECT_EQ(c.titulo, "antes");
}

TEST_F(Central, RefreshGivesActiveMissingAndLocked)
{
    {
        // The inner scope closes the project file before the catalogue reads it.
        Cpresupuesto p;
        ASSERT_EQ(p.crea((m_dir / "buena.qub").c_str()), 0) << ultimo_error;
        Cdato res;
        (void)res.pon_texto("Obra buena");
        ASSERT_EQ(p.tabla("con")->modifica_campo(1, "res", res, nullptr), 0) << ultimo_error;
        ASSERT_EQ(p.cierra(), 0);
    }
    // Not a database, so this entry is expected to come out "Bloqueado".
    std::ofstream(m_dir / "rota.qub", std::ios::binary) << "esto no es una base de datos";
    Ccentral c;
    c.archivo = (m_dir / "obras.quc").string();
    c.titulo = "Obras";
    // An empty catalogue is saved first so that lee_central has a file to load.
    ASSERT_EQ(graba_central(c), 0);
    ASSERT_EQ(lee_central(c, c.archivo.c_str()), 0);
    // Entries follow the order of the paths given. "falta.qub" is still added, as "No encontrado",
    // and each new entry's description is taken from its project's "res" field.
    EXPECT_EQ(agrega_archivos(c,
                              {(m_dir / "buena.qub").string(), (m_dir / "falta.qub").string(),
                               (m_dir / "rota.qub").string(), (m_dir / "BUENA.qub").string()},
                              -1),
              3); // the same file in other letter case is not added again
    ASSERT_EQ(c.entradas.size(), 3u);
    EXPECT_EQ(c.entradas[0].arc, "buena.qub");
    EXPECT_EQ(c.entradas[0].res, "Obra buena");
    EXPECT_EQ(c.entradas[0].des, "Obra buena");
    const char* estados[] = {"Activo", "No encontrado", "Bloqueado"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_STREQ(texto_estado_central(c.entradas[i].est), estados[i]) << i;
    // Adding entries marks the catalogue as modified.
    EXPECT_NE(c.modificado, 0);
}
