// The client-firm export dialog: settings shown and kept, the format changing the path's
// extension, and the export's refusals leaving the dialog open.
#include "app/windows/venTELM.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/exchange/importa.h"
#include "app/exchange/tests/conversor_prueba.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/libro.h"
#include "framework/sys/regini.h"
#include "framework/ui/venB.h"

namespace
{

// A small FIEBDC-3 project: a root, chapter 1#, and concept A with an empty unit field, placed
// once under the chapter.
constexpr const char* OBRA_TELM = "~V||FIEBDC-3/2007|prueba||ANSI|\r\n"
                                  "~C|OBRA##||Obra|0||0|\r\n~C|1#||Todo|||0|\r\n"
                                  "~C|A||Sin unidad|1||0|\r\n~D|1#|A\\1\\1\\|\r\n"
                                  "~D|OBRA##|1#\\1\\1\\|\r\n";

} // namespace

// Settings saved before the dialog opens are what it shows. The default path is split into folder
// (182), name (180) and extension (181), and three checks read set.
TEST(venTELM, SettingsShownAndFormatChangesTheExtension)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    Cajustes_telm a;
    a.formatosalida = TELM_FIEBDC;
    a.dirdefecto = c.ruta() + "/obra.bc3";
    a.conImpCero = 1;
    // The settings must be saved before abre_exportacion_telm, which reads them when the dialog
    // opens.
    graba_ajustes_telm(a);

    venTELM* v = abre_exportacion_telm(nullptr, obra.doc(), false, {});
    ASSERT_NE(v, nullptr) << ultimo_error;
    EXPECT_STREQ(v->texto_id(182), c.ruta().c_str());
    EXPECT_STREQ(v->texto_id(180), "obra");
    EXPECT_STREQ(v->texto_id(181), ".bc3");
    EXPECT_EQ(v->lee_marca_id(110), 1);
    EXPECT_EQ(v->lee_marca_id(211), 1);
    EXPECT_EQ(v->lee_marca_id(300), 1);

    auto* excel = dynamic_cast<venB*>(v->busca_id(111));
    ASSERT_NE(excel, nullptr);
    // Pressing control 111 switches the format to Excel. The extension shown and the saved default
    // path both change at once, from "/obra.bc3" to "/obra.xls".
    excel->pulsa();
    EXPECT_EQ(v->formato(), TELM_EXCEL);
    EXPECT_STREQ(v->texto_id(181), ".xls");
    const Cajustes_telm b = lee_ajustes_telm();
    EXPECT_EQ(b.formatosalida, TELM_EXCEL);
    EXPECT_EQ(b.dirdefecto, c.ruta() + "/obra.xls");
    auto* todos = dynamic_cast<venB*>(v->busca_id(210));
    ASSERT_NE(todos, nullptr);
    todos->pulsa();
    EXPECT_EQ(v->contenido(), TELM_TODOS);
    // The caller owns the dialog returned by abre_exportacion_telm.
    delete v;
}

TEST(venTELM, RefusalsKeepTheDialogOpen)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    Clistex f;
    (void)f.agrega(c.archivo("t.bc3", OBRA_TELM).c_str());
    ASSERT_EQ(
        importa_bc3(obra.doc(), f, nullptr, false, false, nullptr, nullptr, nullptr, false, 0), 0);
    Cajustes_telm a;
    a.formatosalida = TELM_FIEBDC;
    // The default path is just a folder, so the name is empty and the first export is refused.
    a.dirdefecto = c.ruta();
    graba_ajustes_telm(a);
    venTELM* v = abre_exportacion_telm(nullptr, obra.doc(), true, {});
    ASSERT_NE(v, nullptr) << ultimo_error;
    EXPECT_NE(v->exporta(), 0);
    EXPECT_STREQ(ultimo_error, "Necesita especificar un nombre");
    (void)v->pon_texto_id(180, "salida");
    // The concept without unit under the chapter blocks the export and is reported.
    EXPECT_EQ(v->comando(1000), 0);
    EXPECT_FALSE(v->m_cerrado);
    ASSERT_EQ(v->m_sin_unidad.size(), 1u);
    EXPECT_EQ(v->m_sin_unidad[0], obra.doc().conceptos().busca("A"));
    EXPECT_FALSE(std::filesystem::exists(c.ruta() + "/salida.bc3"));
    // Command 1001 closes the dialog.
    EXPECT_EQ(v->comando(1001), 0);
    EXPECT_TRUE(v->m_cerrado);
    delete v;
}

TEST(venTELM, ExcelExportRunsTheShippedScriptOnTheProject)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    Clistex f;
    (void)f.agrega(c.archivo("t.bc3", "~V||FIEBDC-3/2007|prueba||ANSI|\r\n"
                                      "~C|OBRA##||Obra|0||0|\r\n~C|1#||Todo|||0|\r\n"
                                      "~C|A|m2|Con unidad|4||0|\r\n~D|1#|A\\1\\2.5\\|\r\n"
                                      "~D|OBRA##|1#\\1\\1\\|\r\n")
                       .c_str());
    ASSERT_EQ(
        importa_bc3(obra.doc(), f, nullptr, false, false, nullptr, nullptr, nullptr, false, 0), 0);
    Cajustes_telm a;
    a.formatosalida = TELM_EXCEL;
    a.dirdefecto = c.ruta() + "/libro.xls";
    graba_ajustes_telm(a);
    venTELM* v = abre_exportacion_telm(nullptr, obra.doc(), true, {});
    ASSERT_NE(v, nullptr) << ultimo_error;
    EXPECT_EQ(v->comando(1000), 0);
    // The dialog closes only when the export succeeds.
    EXPECT_TRUE(v->m_cerrado) << ultimo_error;
    delete v;
    Clibro_lectura l;
    ASSERT_EQ(l.abre((c.ruta() + "/libro.xls").c_str()), 0) << ultimo_error;
    ASSERT_EQ(l.elige(0), 0);
    // Chapter "1" holds A: 2.5 x 4.
    ASSERT_NE(l.celda(3, 2), nullptr);
    EXPECT_EQ(l.celda(3, 2)->texto, "A");
    ASSERT_NE(l.celda(3, 7), nullptr);
    EXPECT_DOUBLE_EQ(l.celda(3, 7)->valor, 10);
    // The last row's column 7 also holds 10, since A is the project's only priced line.
    EXPECT_DOUBLE_EQ(l.celda(l.filas() - 1, 7)->valor, 10);
}
