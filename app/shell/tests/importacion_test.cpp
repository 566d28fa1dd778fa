/*
 * Tests importa_archivo_nuevo, which builds a project from a FIEBDC-3 file or a packed archive,
 * using small importer functions passed in Copciones_importacion::importador. The fixture gives
 * each test a fresh temporary folder holding a source file, and every importer counts its calls in
 * g_llamadas. Each importer plays one part: it succeeds and writes a log, or it fails after
 * writing, or it checks where an archive was unpacked. The tests check that a refused or failed
 * import leaves the old project, its -wal companion and the source untouched. They also check that
 * success replaces the project and writes the log as UTF-8 plus a report, and that a project open
 * elsewhere or read-only is refused before the importer runs.
 */
#include "app/shell/importacion.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/arczip.h"
#include "platform/ado/bloqueo.h"

namespace fs = std::filesystem;

namespace
{

// Reads the whole file as raw bytes, so tests can compare exact contents, line ends included.
std::string lee_imp(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Binary mode keeps "\r\n" as written, and any existing file is truncated.
void escribe_imp(const fs::path& p, const std::string& texto)
{
    std::ofstream(p, std::ios::binary) << texto;
}

// Reset in SetUp, so a test can tell whether the import ever got as far as calling the importer.
int g_llamadas = 0;

// An importer that brings one concept, two log lines and two incidences.
int importa_bien(Cpresupuesto& doc, const Clistex& archivos, Ctraslada* modos, bool, bool,
                 Clistex* log, Clistex*, std::vector<Cincidencia>* incidencias, bool, int32_t)
{
    ++g_llamadas;
    EXPECT_EQ(archivos.numero(), 1);
    EXPECT_EQ(modos->mdes, 2); // the letters reach the transfer modes
    EXPECT_EQ(modos->mmed, 0); // m3: no measurements
    Cdato c;
    (void)c.pon_texto("A1");
    // A failed record creation makes the importer return -1. Otherwise it logs entries that end in
    // "\r\n", in "\n", in nothing, or hold two lines, and the test expects each one as its own
    // "\n"-ended UTF-8 line.
    if (doc.crea_registro("con", c, 0, 0) <= 0)
        return -1;
    (void)log->agrega("Al importar: obra\r\n");
    (void)log->agrega("AVISO: Año \xAB"
                      "dato\xBB");
    (void)log->agrega("una\r\ndos\n");
    (void)log->agrega(std::string(80, '-').c_str());
    (void)log->agrega("Registros 'C':        1     (le\xED"
                      "dos:       1)");
    (void)log->agrega("(0m0s)\r\n");
    // The report shows each incidence as its two texts joined by a space: the first under
    // [Información], the second under [Incidencias].
    incidencias->push_back({1, 0, "Registros 'C':        1", "Leídos:       1"});
    incidencias->push_back({3, 1, "AVISO:", "Año"});
    return 0;
}

// An importer that fails after writing.
int importa_mal(Cpresupuesto& doc, const Clistex&, Ctraslada*, bool, bool, Clistex* log, Clistex*,
                std::vector<Cincidencia>*, bool, int32_t)
{
    // Writes a concept and a log line before failing, so the test can check that the partial
    // project is dropped while the log is kept.
    ++g_llamadas;
    Cdato c;
    (void)c.pon_texto("A1");
    (void)doc.crea_registro("con", c, 0, 0);
    (void)log->agrega("ERROR: Archivo dañado\r\n");
    return error_pon("Archivo dañado");
}

// An importer that checks it reads the FIEBDC-3 file unpacked beside the files it carries.
int importa_bcz(Cpresupuesto&, const Clistex& archivos, Ctraslada*, bool, bool, Clistex*, Clistex*,
                std::vector<Cincidencia>*, bool, int32_t)
{
    ++g_llamadas;
    // The first listed file is the unpacked bc3, not the archive passed to the import.
    const fs::path bc3 = archivos.texto(0);
    EXPECT_EQ(bc3.filename(), "obra.bc3");
    // The folder named after the archive holds the person's own files: a new one is made.
    EXPECT_EQ(bc3.parent_path().filename(), "obra (2)");
    // These contents are the ones packed under obra.bc3 and foto.jpg, so both were unpacked into
    // the same new folder.
    EXPECT_EQ(lee_imp(bc3), "~V|");
    EXPECT_EQ(lee_imp(bc3.parent_path() / "foto.jpg"), "JPEG");
    return 0;
}

} // namespace

class ImportaArchivo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep folders of concurrent or successive tests apart.
        m_dir = fs::temp_directory_path() /
                ("cubrel_imp_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first means a folder left by an aborted run can't add entries to the directory
        // counts the tests make.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_bc3 = m_dir / "obra.bc3";
        m_qub = m_dir / "obra.qub";
        // The source file stays as these exact bytes, which the refusal cases check after each
        // attempt.
        escribe_imp(m_bc3, "~V||FIEBDC-3/2016|||ANSI|\r\n");
        g_llamadas = 0;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir, m_bc3, m_qub;
};

TEST_F(ImportaArchivo, ReplacesAnExistingProjectOnlyAfterSuccess)
{
    // The "-wal" file stands beside the project: it must survive a failed import and vanish with a
    // replaced project.
    escribe_imp(m_qub, "proyecto anterior");
    escribe_imp(m_qub.string() + "-wal", "su diario");
    Copciones_importacion o;
    o.reemplaza = true;
    // With d=2 and m=3, importa_bien expects transfer modes mdes 2 and mmed 0.
    o.letra_d = 2;
    o.letra_m = 3;
    o.log = (m_dir / "obra.log").string();

    o.importador = &importa_mal;
    // Starts non-empty, so the check below shows that a failed import clears the report.
    std::string informe = "x";
    EXPECT_NE(importa_archivo_nuevo(m_bc3.string(), o, informe), 0);
    EXPECT_STREQ(ultimo_error, "Archivo dañado");
    EXPECT_EQ(g_llamadas, 1);
    EXPECT_EQ(informe, "");
    // The old project and its companion are back, untouched; nothing else is left but the
    // log of the failed import.
    EXPECT_EQ(lee_imp(m_qub), "proyecto anterior");
    EXPECT_EQ(lee_imp(m_qub.string() + "-wal"), "su diario");
    EXPECT_EQ(lee_imp(m_dir / "obra.log"), "ERROR: Archivo da\xC3\xB1"
                                           "ado\n");
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir))
        ++n;
    EXPECT_EQ(n, 4u); // bc3, qub, qub-wal, log

    o.importador = &importa_bien;
    std::string proyecto;
    // Same folder and options as the failed run, now with the succeeding importer; the log from
    // the failed run is overwritten, not appended.
    ASSERT_EQ(importa_archivo_nuevo(m_bc3.string(), o, informe, &proyecto), 0) << ultimo_error;
    EXPECT_EQ(proyecto, m_qub.string());
    EXPECT_FALSE(fs::exists(m_qub.string() + "-wal")); // the old diary went with its project
    // No file with ".anterior" in its name may remain after success.
    for (const auto& e : fs::directory_iterator(m_dir))
        EXPECT_EQ(e.path().string().find(".anterior"), std::string::npos) << e.path();
    // The log in UTF-8, one line per entry whether it brought its line end or not.
    EXPECT_EQ(lee_imp(m_dir / "obra.log"), "Al importar: obra\nAVISO: A\xC3\xB1o \xC2\xAB"
                                           "dato\xC2\xBB\nuna\ndos\n" +
                                               std::string(80, '-') +
                                               "\nRegistros 'C':        1     (le\xC3\xAD"
                                               "dos:       1)\n(0m0s)\n");
    Cpresupuesto doc;
    ASSERT_EQ(doc.abre(m_qub.c_str(), 0, 0), 0) << ultimo_error;
    EXPECT_EQ(entero_sql(doc, "select count(*) from con where cod='A1'"), 1);
    (void)doc.cierra();

    // The summary of the log, then the information: its four pages, the census with the two
    // concepts and its total.
    const std::string resumen = std::string(80, '-') + "\nRegistros 'C':        1     (le\xC3\xAD"
                                                       "dos:       1)\n(0m0s)\n\n";
    // The report opens with the last three log entries, from the line of dashes on, followed by a
    // blank line.
    ASSERT_EQ(informe.compare(0, resumen.size(), resumen), 0) << informe;
    informe.erase(0, resumen.size());
    EXPECT_EQ(informe.find("[Informaci\xC3\xB3n]\nRegistros 'C':        1 Le\xC3\xAD"
                           "dos:       1\n"),
              0u)
        << informe;
    EXPECT_NE(informe.find("\n[Incidencias]\nAVISO: A\xC3\xB1o\n"), std::string::npos) << informe;
    EXPECT_NE(informe.find("\n[Decimales]\n"), std::string::npos);
    const size_t conceptos = informe.find("\n[Conceptos]\n");
    ASSERT_NE(conceptos, std::string::npos);
    const std::string censo = informe.substr(conceptos);
    EXPECT_NE(censo.find("\ncon "), std::string::npos) << censo;
    EXPECT_NE(censo.find(" Total "), std::string::npos) << censo;
    // The shares of the rows add up to 100 within rounding; the total row shows 0.
    std::istringstream filas(censo.substr(censo.find("\n", 2) + 1));
    std::string fila;
    std::getline(filas, fila); // heading
    double suma = 0;
    // Adds the last word of each row, stopping at an empty line or at the Total row, which is then
    // left in fila.
    while (std::getline(filas, fila) && !fila.empty() && fila.find(" Total ") == std::string::npos)
        suma += std::stod(fila.substr(fila.rfind(' ') + 1));
    // The tolerance allows for rounding in each row's share.
    EXPECT_NEAR(suma, 100.0, 0.011) << censo;
    EXPECT_EQ(fila.substr(fila.size() - 2), " 0") << fila;
}

TEST_F(ImportaArchivo, RefusesWithoutTouchingAnything)
{
    escribe_imp(m_qub, "proyecto anterior");
    escribe_imp(m_dir / "obra.txt", "~V|");
    struct Caso {
        const char* id;
        fs::path archivo;
        std::string log;
        const char* error;
    };
    // Each case must fail with an error that starts with the given text. The "log fuente" path
    // reaches the source through "x/..", and "log proyecto" names the project itself.
    const Caso casos[] = {
        {"existe", m_bc3, "", "Existe el archivo\n"},
        {"falta", m_dir / "otra.bc3", "", "No encontrado archivo"},
        {"extensión", m_dir / "obra.txt", "", "Extensión desconocida"},
        {"carpeta", m_dir, "", "No encontrado archivo"},
        {"log", m_bc3, (m_dir / "no" / "obra.log").string(), "Al grabar archivo"},
        {"log fuente", m_bc3, (m_dir / "x" / ".." / "obra.bc3").string(),
         "Nombre de archivo no permitido"},
        {"log proyecto", m_bc3, m_qub.string(), "Nombre de archivo no permitido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Copciones_importacion o;
        o.importador = &importa_bien;
        o.log = c.log;
        // Replacement is allowed only in the log cases, so these get past the existing project and
        // are refused over the log path instead.
        o.reemplaza = c.log.empty() ? false : true;
        o.letra_d = 2;
        o.letra_m = 3;
        std::string informe;
        EXPECT_NE(importa_archivo_nuevo(c.archivo.string(), o, informe), 0);
        EXPECT_EQ(std::string(ultimo_error).find(c.error), 0u) << ultimo_error;
        EXPECT_EQ(lee_imp(m_qub), "proyecto anterior");
        EXPECT_EQ(lee_imp(m_bc3), "~V||FIEBDC-3/2016|||ANSI|\r\n");
    }
    // Every refusal happened before the importer was called.
    EXPECT_EQ(g_llamadas, 0);
}

TEST_F(ImportaArchivo, NamesTheProjectAfterTheFile)
{
    // Only the last extension changes; the folder and the case of the name are kept.
    EXPECT_EQ(ruta_cambia_extension("/a/b/Obra.BC3", ".qub"), "/a/b/Obra.qub");
    EXPECT_EQ(ruta_cambia_extension("obra.v2.bc3", ".log"), "obra.v2.log");
    Copciones_importacion o;
    o.importador = &importa_bien;
    o.letra_d = 2;
    o.letra_m = 3;
    // An explicit project name takes precedence over the one derived from the source.
    o.proyecto = (m_dir / "otro.qub").string();
    std::string informe;
    ASSERT_EQ(importa_archivo_nuevo(m_bc3.string(), o, informe), 0) << ultimo_error;
    EXPECT_TRUE(fs::exists(m_dir / "otro.qub"));
    EXPECT_FALSE(fs::exists(m_qub));
    EXPECT_FALSE(fs::exists(m_dir / "obra.log")); // no log asked for
}

TEST_F(ImportaArchivo, ReadsAPackedFileWhereItIsUnpacked)
{
    const fs::path bcz = m_dir / "obra.bcz";
    {
        escribe_imp(m_dir / "o1", "~V|");
        escribe_imp(m_dir / "o2", "JPEG");
        Carczip z;
        ASSERT_EQ(z.crea(bcz.c_str()), 0) << ultimo_error;
        ASSERT_EQ(z.agrega((m_dir / "o1").c_str(), "obra.bc3"), 0) << ultimo_error;
        ASSERT_EQ(z.agrega((m_dir / "o2").c_str(), "foto.jpg"), 0) << ultimo_error;
        ASSERT_EQ(z.cierra(), 0) << ultimo_error;
    }
    // An existing "obra" folder holds the person's own file, so unpacking must pick "obra (2)" and
    // leave this one alone.
    fs::create_directories(m_dir / "obra");
    escribe_imp(m_dir / "obra" / "foto.jpg", "de la persona");
    Copciones_importacion o;
    o.importador = &importa_bcz;
    o.log = (m_dir / "obra.log").string();
    std::string informe;
    ASSERT_EQ(importa_archivo_nuevo(bcz.string(), o, informe), 0) << ultimo_error;
    EXPECT_EQ(g_llamadas, 1);
    EXPECT_TRUE(fs::exists(m_qub));
    EXPECT_EQ(lee_imp(m_dir / "obra" / "foto.jpg"), "de la persona");
    EXPECT_FALSE(fs::exists(m_dir / "obra" / "obra.bc3"));

    // A damaged archive: an error, no importer run and no project.
    fs::remove(m_qub);
    // The successful import left its unpacked folder, so it is removed to restore the earlier
    // state.
    fs::remove_all(m_dir / "obra (2)");
    const std::string datos = lee_imp(bcz);
    // Keeping only the first half of the bytes damages the archive.
    escribe_imp(bcz, datos.substr(0, datos.size() / 2));
    EXPECT_NE(importa_archivo_nuevo(bcz.string(), o, informe), 0);
    EXPECT_EQ(g_llamadas, 1);
    EXPECT_FALSE(fs::exists(m_qub));
    EXPECT_FALSE(fs::exists(m_dir / "obra.log"));
}

TEST_F(ImportaArchivo, NeverReplacesAProjectInUseOrReadOnly)
{
    escribe_imp(m_qub, "proyecto anterior");
    Copciones_importacion o;
    o.importador = &importa_bien;
    o.reemplaza = true;
    o.letra_d = 2;
    o.letra_m = 3;
    std::string informe;

    // Another process has the project open until the pipe closes.
    int listo[2], fin[2];
    // Through listo the child reports whether it opened the project. The child blocks reading fin
    // until the parent closes fin's write end, and then it exits.
    ASSERT_EQ(::pipe(listo), 0);
    ASSERT_EQ(::pipe(fin), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(listo[0]);
        ::close(fin[1]);
        // Holds the project open in the child for as long as it waits on fin.
        ado::Presencia abierto;
        std::string motivo;
        char c = abierto.abre(m_qub.string(), motivo) == 0 ? 'y' : 'n';
        (void)!::write(listo[1], &c, 1);
        (void)!::read(fin[0], &c, 1);
        ::_exit(0);
    }
    ::close(listo[1]);
    ::close(fin[0]);
    char c = 'n';
    EXPECT_EQ(::read(listo[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_NE(importa_archivo_nuevo(m_bc3.string(), o, informe), 0);
    // Kept aside before the child is released, to be checked afterwards.
    const std::string en_uso = ultimo_error;
    ::close(fin[1]);
    ::close(listo[0]);
    ::waitpid(pid, nullptr, 0);
    EXPECT_NE(en_uso.find("en uso por otro proceso"), std::string::npos) << en_uso;
    EXPECT_EQ(g_llamadas, 0); // refused before any work
    EXPECT_EQ(lee_imp(m_qub), "proyecto anterior");

    // A read-only project is the person's to keep.
    fs::permissions(m_qub, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_NE(importa_archivo_nuevo(m_bc3.string(), o, informe), 0);
    EXPECT_NE(std::string(ultimo_error).find("solo lectura"), std::string::npos) << ultimo_error;
    EXPECT_EQ(lee_imp(m_qub), "proyecto anterior");
    EXPECT_EQ(g_llamadas, 0);

    // Nothing else was left beside them.
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir))
        ++n;
    // The refused imports left no new file behind.
    EXPECT_EQ(n, 2u); // bc3, qub
}
