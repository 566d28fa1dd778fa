/*
 * Tests abre_por_extension, lista_serie and es_archivo_compuesto through a fake window.
 * Ventana_falsa hands out a Capertura whose callbacks only record their arguments, so each test
 * checks what the opening asked the window to do. Answers to the questions the opening asks are
 * queued beforehand on the Cpersona_terminal that the fixture installs. Every file lives in a
 * CarpetaPrueba folder, and paths are compared as built with the folder's "/" operator.
 */
#include "app/windows/nucleo/apertura.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/sys/intern/zipfac.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{

// A window that records what the opening asks of it.
struct Ventana_falsa {
    // Both lists keep the calls in order. importados joins each call's two arguments as
    // "source>target".
    std::vector<std::string> abiertos, importados;
    int cierres = 0;
    // When this is nonzero, every abre fails with "No se abre", which drives the opening into its
    // fallbacks.
    int resultado_abre = 0;
    // abierto names the project the window reports as open; empty means none. The lambdas capture
    // this, so a Capertura must not outlive its Ventana_falsa.
    Capertura capertura(const std::string& abierto = {})
    {
        Capertura c;
        c.abre = [this](const char* a) {
            abiertos.push_back(a);
            return resultado_abre ? error_pon("No se abre") : 0;
        };
        c.cierra = [this] {
            ++cierres;
            return 0;
        };
        c.importa = [this](const char* a, const char* d) {
            importados.push_back(std::string(a) + ">" + d);
            return 0;
        };
        c.abierto = abierto;
        return c;
    }
};

// nombre is the name stored inside the archive and may differ from origen; the escaping test
// stores "../evil". A failed ASSERT here returns only from this helper, not from the test.
void zip_de(const std::string& zip, const std::string& origen, const char* nombre)
{
    zipfac::Escritor w;
    ASSERT_EQ(w.crea(zip), 0);
    ASSERT_EQ(w.agrega_archivo(origen, nombre), 0);
    ASSERT_EQ(w.cierra(), 0);
}

} // namespace

class Apertura : public ::testing::Test
{
protected:
    CarpetaPrueba t;
    Ventana_falsa v;
    Cpersona_terminal p;
    // Declared after p so that p exists when it is installed. From then on the opening's questions
    // take their answers from p's queue.
    Cinstala_persona instala{p};
};

TEST_F(Apertura, UnknownKindsAreRefused)
{
    // Every kind is refused without calling abre. Only the ".quc" case gets a message pointing to
    // the project centre instead of "Extensión desconocida".
    for (const char* a : {"nota.txt", "sin_extension", "cat.QUC"}) {
        SCOPED_TRACE(a);
        Capertura c = v.capertura();
        EXPECT_NE(abre_por_extension((t / a).c_str(), c), 0);
    }
    Capertura c = v.capertura();
    EXPECT_NE(abre_por_extension((t / "nota.txt").c_str(), c), 0);
    EXPECT_STREQ(ultimo_error, "Extensión desconocida");
    EXPECT_NE(abre_por_extension((t / "cat.quc").c_str(), c), 0);
    EXPECT_NE(std::string(ultimo_error).find("centro de proyectos"), std::string::npos);
    EXPECT_TRUE(v.abiertos.empty());
}

TEST_F(Apertura, ASeriesIsOrderedByItsNumber)
{
    // OBRAS1.qub has a different stem and OBRA3.bc3 a different extension, so neither belongs to
    // the series. The expected order puts 10 after 2, so entries are sorted by number, not as
    // text, with the unnumbered file first.
    for (const char* a : {"OBRA10.qub", "OBRA.qub", "OBRA2.qub", "OBRA1.qub", "OBRAS1.qub",
                          "OBRA3.bc3"})
        t.escribe(a, "");
    const std::vector<std::string> s = lista_serie((t / "OBRA1.qub").c_str());
    std::vector<std::string> nombres;
    for (const std::string& a : s)
        nombres.push_back(std::filesystem::path(a).filename().string());
    EXPECT_EQ(nombres, (std::vector<std::string>{"OBRA.qub", "OBRA1.qub", "OBRA2.qub",
                                                 "OBRA10.qub"}));
}

TEST_F(Apertura, AProjectOpensAndAnOldDatabaseIsNamed)
{
    t.escribe("nueva.qub", "SQLite format 3");
    Capertura c = v.capertura();
    EXPECT_EQ(abre_por_extension((t / "nueva.qub").c_str(), c), 0);
    EXPECT_EQ(v.abiertos, std::vector<std::string>{t / "nueva.qub"});

    // These header bytes are what es_archivo_compuesto accepts; "rota.qub" lacks them.
    t.escribe("vieja.qub", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "resto");
    t.escribe("rota.qub", "nada");
    EXPECT_TRUE(es_archivo_compuesto((t / "vieja.qub").c_str()));
    EXPECT_FALSE(es_archivo_compuesto((t / "rota.qub").c_str()));
    // With abre failing, the file carrying the header fails with the "versión anterior" text. The
    // file without it keeps abre's own error.
    v.resultado_abre = -1;
    EXPECT_NE(abre_por_extension((t / "vieja.qub").c_str(), c), 0);
    EXPECT_NE(std::string(ultimo_error).find("versión anterior"), std::string::npos);
    EXPECT_NE(abre_por_extension((t / "rota.qub").c_str(), c), 0);
    EXPECT_STREQ(ultimo_error, "No se abre"); // the first attempt's failure stands
}

TEST_F(Apertura, ACompressedCopyIsUnpackedAndOpened)
{
    // Unpacking Y.quz writes Y.qub beside it, then opens that file.
    t.escribe("origen.qub", "proyecto Y");
    zip_de(t / "Y.quz", t / "origen.qub", "Y.qub");
    Capertura c = v.capertura();
    ASSERT_EQ(abre_por_extension((t / "Y.quz").c_str(), c), 0) << ultimo_error;
    EXPECT_EQ(t.lee("Y.qub"), "proyecto Y");
    EXPECT_EQ(v.abiertos, std::vector<std::string>{t / "Y.qub"});

    // Over the project open in the window: two questions, then it is closed and replaced.
    t.escribe("Y.qub", "antiguo");
    // Two yes answers are queued because abierta reports the target as open. Both questions are
    // answered, and the window is closed exactly once before the file is replaced.
    p.agrega_respuesta(0);
    p.agrega_respuesta(0);
    Capertura abierta = v.capertura(t / "Y.qub");
    ASSERT_EQ(abre_por_extension((t / "Y.quz").c_str(), abierta), 0) << ultimo_error;
    EXPECT_EQ(v.cierres, 1);
    EXPECT_EQ(t.lee("Y.qub"), "proyecto Y");

    // A no keeps the file.
    t.escribe("Y.qub", "antiguo");
    // This uses c, which reports no open project. A "no" to overwriting still returns 0, and the
    // old file stays. No question is left without an answer.
    p.agrega_respuesta(1);
    EXPECT_EQ(abre_por_extension((t / "Y.quz").c_str(), c), 0);
    EXPECT_EQ(t.lee("Y.qub"), "antiguo");
    EXPECT_EQ(p.preguntas_sin_respuesta(), 0);
}

TEST_F(Apertura, ACompressedCopyEscapingItsFolderIsRefused)
{
    std::filesystem::create_directories(t / "dentro");
    t.escribe("x.qub", "malo");
    // The stored name "../evil" would land outside "dentro". The opening must fail, write nothing
    // outside, keep the old Z.qub, open nothing, and leave no file whose name starts with ".quz".
    zip_de(t / "dentro/Z.quz", t / "x.qub", "../evil");
    t.escribe("dentro/Z.qub", "bueno");
    p.agrega_respuesta(0); // overwrite Z.qub: yes
    Capertura c = v.capertura();
    EXPECT_NE(abre_por_extension((t / "dentro/Z.quz").c_str(), c), 0);
    EXPECT_FALSE(std::filesystem::exists(t / "evil"));
    EXPECT_EQ(t.lee("dentro/Z.qub"), "bueno"); // a failed unpacking keeps the old project
    EXPECT_TRUE(v.abiertos.empty());
    for (const auto& e : std::filesystem::directory_iterator(t / "dentro"))
        EXPECT_NE(e.path().filename().string().rfind(".quz", 0), 0u) << e.path();
}

TEST_F(Apertura, AnExchangeFileIsImportedIntoItsProject)
{
    // X.bcz imports into X.qub beside it. Because X.qub exists, a question is asked first. A "no"
    // returns 0 without importing; a "yes" imports, then opens X.qub.
    t.escribe("X.bcz", "");
    t.escribe("X.qub", "antiguo");
    p.agrega_respuesta(1); // "Existe archivo": no
    Capertura c = v.capertura();
    EXPECT_EQ(abre_por_extension((t / "X.bcz").c_str(), c), 0);
    EXPECT_TRUE(v.importados.empty());
    p.agrega_respuesta(0);
    EXPECT_EQ(abre_por_extension((t / "X.bcz").c_str(), c), 0);
    EXPECT_EQ(v.importados, std::vector<std::string>{t / "X.bcz" + ">" + t / "X.qub"});
    EXPECT_EQ(v.abiertos, std::vector<std::string>{t / "X.qub"});
}

TEST_F(Apertura, OldDatabasesGoThroughTheConverterAloneOrAsASeries)
{
    const std::string vieja = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "resto";
    for (const char* a : {"OBRA1.qub", "OBRA2.qub", "OBRAS1.qub"})
        t.escribe(a, vieja);
    // A converter that writes the twin exchange file, and one that fails.
    t.escribe("conv.sh", "#!/bin/sh\nprintf '~V|x|FIEBDC-3/2016|\\n' > \"${1%.*}.bc3\"\n");
    t.escribe("falla.sh", "#!/bin/sh\nexit 3\n");
    for (const char* s : {"conv.sh", "falla.sh"})
        std::filesystem::permissions(t / s, std::filesystem::perms::owner_all);
    std::vector<std::string> series;
    Capertura c = v.capertura();
    c.importa_serie = [&](const std::vector<std::string>& l, const char* d) {
        for (const std::string& a : l) {
            EXPECT_TRUE(std::filesystem::exists(a)) << a;
            series.push_back(std::filesystem::path(a).filename().string());
        }
        series.push_back(std::string(">") + std::filesystem::path(d).filename().string());
        return 0;
    };
    // The old files do not open as projects; the converted ones do.
    c.abre = [&](const char* a) {
        v.abiertos.push_back(a);
        return std::string(a).find("_v8_") == std::string::npos ? error_pon("No se abre") : 0;
    };
    c.convertidor = t / "conv.sh";

    // A series, declined: only the chosen file, imported under its new name.
    p.agrega_respuesta(1);
    ASSERT_EQ(abre_por_extension((t / "OBRA2.qub").c_str(), c), 0) << ultimo_error;
    ASSERT_EQ(v.importados.size(), 1u);
    EXPECT_EQ(v.importados[0], (t / "OBRA_v8_2.bc3") + ">" + (t / "OBRA_v8_2.qub"));
    EXPECT_TRUE(series.empty());

    // Accepted: every file converted, imported into one project, the exchange files gone.
    p.agrega_respuesta(0);
    ASSERT_EQ(abre_por_extension((t / "OBRA1.qub").c_str(), c), 0) << ultimo_error;
    EXPECT_EQ(series, (std::vector<std::string>{"OBRA1.bc3", "OBRA2.bc3", ">OBRA_v8_.qub"}));
    EXPECT_FALSE(std::filesystem::exists(t / "OBRA1.bc3"));
    EXPECT_EQ(v.abiertos.back(), t / "OBRA_v8_.qub");
    EXPECT_EQ(p.respuestas_pendientes(), 0);

    // A converter exiting nonzero makes the opening fail with a message containing "Error al
    // convertir".
    c.convertidor = t / "falla.sh";
    EXPECT_NE(abre_por_extension((t / "OBRAS1.qub").c_str(), c), 0);
    EXPECT_NE(std::string(ultimo_error).find("Error al convertir"), std::string::npos)
        << ultimo_error;
}
