/*
 * Tests the handling of files dropped onto the program. The first tests check that an address is
 * read from Windows and desktop link files, and that a reference code is proposed from a file
 * name. The next test checks that a browser copy saved with an extra ".txt" gets its own name
 * back, and that a download that fails is reported. The last test runs on the `Obra` fixture,
 * through the alias SoltadosObra, and creates reference concepts, either at the row under the
 * pointer or after the last row.
 */
#include "app/navigation/soltados.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/db/Creferencias.h"
#include "app/navigation/navegacion.h"
#include "framework/core/mem.h"
#include "navegacion_prueba.h"

TEST(Soltados, ShortcutAddress)
{
    // Each case gives the shortcut text, whether it is a desktop entry rather than an
    // InternetShortcut, and the address expected (empty when none is accepted).
    struct Caso {
        const char* texto;
        bool escritorio;
        const char* url;
    };
    // The cases cover a key in lower case with blanks and a tab around the value, a shortcut with
    // no URL line, and a desktop entry of Type=Application, whose URL is refused even though
    // present.
    const Caso casos[] = {
        {"[InternetShortcut]\r\nURL=https://a.es/p/precios.bc3\r\n", false,
         "https://a.es/p/precios.bc3"},
        {"[InternetShortcut]\nurl = http://a.es/x \t\n", false, "http://a.es/x"},
        {"[InternetShortcut]\nIconIndex=0\n", false, ""},
        {"[Desktop Entry]\nType=Link\nURL=https://a.es/b.bc3\n", true, "https://a.es/b.bc3"},
        {"[Desktop Entry]\nType=Application\nExec=rm -rf ~\nURL=https://a.es/b\n", true, ""},
    };
    for (const Caso& c : casos) {
        // The shortcut text is shown in any failure message, so the failing case can be told
        // apart.
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(url_acceso(c.texto, c.escritorio), c.url);
    }
}

TEST(Soltados, ReferenceCodePattern)
{
    // The pattern is the first word of the file name without its folder: "Mi obra final.dwg" gives
    // "Mi", and a one-word name gives its stem.
    EXPECT_EQ(patron_referencia("/tmp/Mi obra final.dwg"), "Mi");
    EXPECT_EQ(patron_referencia("/tmp/informe.pdf"), "informe");
}

TEST(Soltados, BrowserCopiesGetTheirNameBackAndFailedDownloadsAreReported)
{
    // The folder name carries the process id, so that runs at the same time do not share files.
    const std::filesystem::path d =
        std::filesystem::temp_directory_path() / ("cubrel_soltados_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    // An older "datos.bc3" already exists, so the restored name must replace it rather than stop
    // at it.
    std::ofstream(d / "datos.bc3") << "viejo";
    std::ofstream(d / "datos.bc3.txt") << "~V|nuevo|";
    std::string f;
    // On success `f` receives the path the drop should open.
    ASSERT_EQ(prepara_soltado((d / "datos.bc3.txt").string(), f), 0) << ultimo_error;
    EXPECT_EQ(f, (d / "datos.bc3").string());
    std::ifstream l(f);
    std::string t;
    std::getline(l, t);
    EXPECT_EQ(t, "~V|nuevo|");
    // The ".txt" copy is moved, not duplicated.
    EXPECT_FALSE(std::filesystem::exists(d / "datos.bc3.txt"));

    // A shortcut to an address that answers nothing: the failure is reported.
    std::ofstream(d / "precios.url") << "[InternetShortcut]\r\nURL=http://127.0.0.1:9/precios.bc3\r\n";
    // Both the unreachable address and the shortcut with no address must give a nonzero result;
    // the first must also leave a message in ultimo_error.
    EXPECT_NE(prepara_soltado((d / "precios.url").string(), f), 0);
    EXPECT_NE(std::string(ultimo_error), "");
    std::ofstream(d / "vacio.url") << "[InternetShortcut]\r\n";
    EXPECT_NE(prepara_soltado((d / "vacio.url").string(), f), 0);
    std::filesystem::remove_all(d);
}

using SoltadosObra = Obra;

TEST_P(SoltadosObra, ReferenceGoesBeforeTheRowUnderThePointer)
{
    Creferencias l(m_doc);
    Cnavegador n(m_doc, l);
    // The navigator must hold concept c01 so that `l.ide(1)` names its second row.
    ASSERT_EQ(n.carga_concepto(c01, nullptr), 0);
    const std::string archivo = (m_dir / "informe.pdf").string();
    int32_t k = 0;
    // Passing the ide of row 1 asks for the new reference to go before that row.
    ASSERT_EQ(crea_referencia(m_doc, archivo, l, l.ide(1), k), 0) << ultimo_error;
    // The new concept is of type 3, takes the file name as its summary, and takes the pattern in
    // capitals as its code.
    EXPECT_EQ(m_doc.conceptos().tip(k), 3);
    EXPECT_STREQ(m_doc.conceptos().res(k), "informe.pdf");
    EXPECT_STREQ(m_doc.conceptos().lee_campo_ide_dato(k, "cod").texto(), "INFORME");
    if (!es_pg()) {
        EXPECT_EQ(cuenta("select count(*) from ref where arc='informe.pdf' and ide=" +
                         std::to_string(k)),
                  1)
            << "a file beside the project is stored relative to it";
    }
    Clis h{4};
    // The children of c01, read back from table rcc, show where the new concept was placed: it now
    // sits at index 1, ahead of the row that was there.
    ASSERT_EQ(m_doc.tabla("rcc")->destinos_de(c01, h, nullptr), 0);
    ASSERT_EQ(h.numero(), 3);
    EXPECT_EQ(*h.elemento<int32_t>(1), k);

    // Two more on no row: after the last, in order; codes proposed from the pattern.
    int32_t k2 = 0, k3 = 0;
    // A row of 0 appends at the end, so k2 and k3 land at indices 3 and 4 in the order they were
    // created.
    ASSERT_EQ(crea_referencia(m_doc, "/otra/informe.pdf", l, 0, k2), 0) << ultimo_error;
    ASSERT_EQ(crea_referencia(m_doc, "/otra/Mi obra.dwg", l, 0, k3), 0) << ultimo_error;
    ASSERT_EQ(m_doc.tabla("rcc")->destinos_de(c01, h, nullptr), 0);
    ASSERT_EQ(h.numero(), 5);
    EXPECT_EQ(*h.elemento<int32_t>(3), k2);
    EXPECT_EQ(*h.elemento<int32_t>(4), k3);
    // "INFORME" is already taken by k, so k2 is expected to get a different code.
    EXPECT_STRNE(m_doc.conceptos().lee_campo_ide_dato(k2, "cod").texto(), "INFORME");

    Creferencias plana(m_doc);
    // In CONCEPTOS mode the list is flat, and the new reference is expected as its only entry.
    plana.modo = Creferencias::CONCEPTOS;
    int32_t k4 = 0;
    ASSERT_EQ(crea_referencia(m_doc, "/otra/plano.dxf", plana, 0, k4), 0) << ultimo_error;
    ASSERT_EQ(plana.entradas.numero(), 1);
    EXPECT_EQ(plana.concepto(0), k4);
}

// TEST_P needs an instantiation, and this macro supplies it for the fixture.
MOTORES_BD(SoltadosObra);
