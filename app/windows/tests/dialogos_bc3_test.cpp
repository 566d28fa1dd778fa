// The export commands of the document window answered through the answer point: the files
// they write, a cancelled dialog, and the selection on the clipboard.
#include "app/windows/dialogos_bc3.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabmon.h"
#include "app/budget/traslada.h"
#include "app/exchange/importa.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/arczip.h"
#include "framework/sys/caminos.h"

namespace fs = std::filesystem;

namespace
{

// Each test gets a fresh folder with obras and salida and a project created in obras, filled by
// importing exporta_obra.bc3. The answer queue is emptied so a test sees only the answers it
// queues.
class DialogosBc3 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("cubrel_diabc3_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "obras");
        fs::create_directories(dir_ / "salida");
        const std::string ruta = (dir_ / "obras" / "obra.qub").string();
        ASSERT_EQ(doc_.crea(ruta.c_str()), 0) << ultimo_error;
        Clistex archivos, log;
        (void)archivos.agrega((std::string(DATOS_IMPORTA) + "/exporta_obra.bc3").c_str());
        ASSERT_EQ(
            importa_bc3(doc_, archivos, nullptr, false, false, &log, nullptr, nullptr, false, 0), 0)
            << ultimo_error;
        persona().vacia_respuestas();
    }
    void TearDown() override
    {
        (void)doc_.cierra();
        // Fails any test that queues an answer its dialog never asked for.
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
        persona().vacia_respuestas();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    Cpresupuesto doc_;
    Ctraslada modos_;
};

TEST_F(DialogosBc3, WholeProjectGoesIntoAFolderNamedLikeTheFile)
{
    // Answer 0 with a path accepts the save dialog. The export is written into a folder named
    // after the file's stem, not beside the chosen path.
    persona().agrega_respuesta(0, (dir_ / "salida" / "obra.bc3").c_str(), "grabar");
    EXPECT_EQ(dialogo_exporta_bc3(nullptr, doc_, modos_), 0);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "salida" / "obra" / "obra.bc3"));
    EXPECT_FALSE(fs::exists(dir_ / "salida" / "obra.bc3"));
    // Answer 1 with no path cancels, and the dialog returns 1.
    persona().agrega_respuesta(1, nullptr, "grabar");
    EXPECT_EQ(dialogo_exporta_bc3(nullptr, doc_, modos_), 1);
}

TEST_F(DialogosBc3, BczPacksTheStagingFolderBesideTheProject)
{
    persona().agrega_respuesta(0, (dir_ / "salida" / "copia.bcz").c_str(), "grabar");
    EXPECT_EQ(dialogo_exporta_bcz(nullptr, doc_, modos_), 0);
    EXPECT_EQ(modos_.mbcz, 0);
    // The staging folder is made under obras beside the project and named after the chosen file.
    // The archive at the chosen path holds its .bc3.
    EXPECT_TRUE(fs::is_regular_file(dir_ / "obras" / "copia" / "copia.bc3"));
    Carczip zip;
    ASSERT_EQ(zip.abre((dir_ / "salida" / "copia.bcz").c_str()), 0);
    EXPECT_GE(zip.busca("copia.bc3"), 0);
}

TEST_F(DialogosBc3, SelectionModes)
{
    const int32_t mt = doc_.conceptos().busca("MT01");
    const std::vector<int32_t> rel{0}, con{mt};
    persona().agrega_respuesta(0, (dir_ / "salida" / "sel.bc3").c_str(), "grabar");
    const char* r = dialogo_exporta_seleccion(nullptr, doc_, modos_, rel, con, SELECCION_ARCHIVO);
    ASSERT_NE(r, nullptr);
    // SELECCION_ARCHIVO returns the chosen path, or nullptr when cancelled.
    EXPECT_EQ(std::string(r), (dir_ / "salida" / "sel.bc3").string());
    persona().agrega_respuesta(1, nullptr, "grabar");
    EXPECT_EQ(dialogo_exporta_seleccion(nullptr, doc_, modos_, rel, con, SELECCION_ARCHIVO),
              nullptr);
    // No answer is queued, and TearDown would catch an unanswered question, so the temporary mode
    // asks nothing and returns a file the test removes.
    const char* t = dialogo_exporta_seleccion(nullptr, doc_, modos_, rel, con, SELECCION_TEMPORAL);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(fs::is_regular_file(t));
    fs::remove(t);

    // The clipboard: the window framework has none without a desktop, so the copy's failure
    // is shown; no temporary file stays behind either way.
    const auto temporales = [] {
        int n = 0;
        for (const auto& e :
             fs::directory_iterator(fs::path(dirtemporal("x", "bc3")).parent_path()))
            n += e.path().filename().string().rfind("tmp", 0) == 0;
        return n;
    };
    const int antes = temporales();
    persona().agrega_respuesta(0, nullptr, "dia");
    EXPECT_EQ(dialogo_exporta_seleccion(nullptr, doc_, modos_, rel, con, SELECCION_BANDEJA),
              nullptr);
    EXPECT_EQ(temporales(), antes);
    EXPECT_STREQ(ultimo_error, "Al abrir bandeja");
}

} // namespace
