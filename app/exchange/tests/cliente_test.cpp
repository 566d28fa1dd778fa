// The client-firm export: its checks in order, the lines and variables it hands on, the
// overwrite question, and the destination path following the format.
#include "app/exchange/cliente.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/exchange/importa.h"
#include "app/exchange/tests/conversor_prueba.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

namespace
{

// Chapter "1" holds three items; MAL has no unit when `sin_unidad`.
std::string obra_telm(bool sin_unidad)
{
    // Without a unit flag the project has three items under chapter "1". With sin_unidad, MAL,
    // which has no unit, is added as a fourth.
    return std::string("~V||FIEBDC-3/2007|prueba||ANSI|\r\n"
                       "~C|OBRA##||Obra|0||0|\r\n"
                       "~C|1#||Todo|||0|\r\n"
                       "~C|A|m2|Uno|1||0|\r\n~C|B|m2|Dos|2||0|\r\n~C|C|m2|Tres|3||0|\r\n") +
           (sin_unidad
                ? "~C|MAL||Sin unidad|1||0|\r\n~D|1#|A\\1\\1\\B\\1\\1\\C\\1\\1\\MAL\\1\\1\\|\r\n"
                : "~D|1#|A\\1\\1\\B\\1\\1\\C\\1\\1\\|\r\n") +
           "~D|OBRA##|1#\\1\\1\\|\r\n";
}

// An ASSERT inside this void helper returns only from the helper, so the calling test carries on
// after a failed import.
void importa_telm_bc3(prueba_proyecto::Cobra_prueba& obra, const prueba_bc3::Ccarpeta& c,
                      bool sin_unidad)
{
    Clistex a;
    (void)a.agrega(c.archivo("t.bc3", obra_telm(sin_unidad)).c_str());
    ASSERT_EQ(
        importa_bc3(obra.doc(), a, nullptr, false, false, nullptr, nullptr, nullptr, false, 0), 0)
        << ultimo_error;
}

// What the fake selection writer was given.
std::vector<int32_t> g_lineas;
std::string g_padre;
std::string g_temporal;

// Writer given as exporta_seleccion. It records the lines and the parent code it receives, writes
// a fixed text into g_temporal and returns that path through ruta. The tests then expect exactly
// that text at the destination.
int escribe_prueba(Cpresupuesto&, const std::vector<int32_t>& lineas, const std::vector<int32_t>&,
                   const std::string& padre, std::string& ruta)
{
    g_lineas = lineas;
    g_padre = padre;
    ruta = g_temporal;
    std::FILE* f = std::fopen(ruta.c_str(), "wb");
    std::fputs("~V|nuevo|\r\n", f);
    std::fclose(f);
    return 0;
}

} // namespace

TEST(Telm, PathFollowsTheFormat)
{
    // The extension is replaced by the format's own, .xls for Excel and .bc3 for FIEBDC-3, with
    // backslash and slash paths alike.
    EXPECT_EQ(ruta_formato_telm("C:\\obras\\presu.bc3", TELM_EXCEL), "C:\\obras\\presu.xls");
    EXPECT_EQ(ruta_formato_telm("/tmp/obras/presu.xls", TELM_FIEBDC), "/tmp/obras/presu.bc3");
}

// The checks run in order. A destination ending in "/" fails for the missing name before the
// format is checked. A missing format fails before the units are checked. Last, the ids of the
// concepts without a unit go into faltan and nothing is written.
TEST(Telm, ChecksInOrderAndUnitlessConcepts)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    importa_telm_bc3(obra, c, true);
    Cexportacion_telm e;
    e.destino = c.ruta() + "/";
    e.formato = TELM_FIEBDC;
    EXPECT_NE(exporta_telm(obra.doc(), e, nullptr), 0);
    EXPECT_STREQ(ultimo_error, "Necesita especificar un nombre");
    e.destino = c.ruta() + "/salida.bc3";
    e.formato = TELM_NINGUNO;
    EXPECT_NE(exporta_telm(obra.doc(), e, nullptr), 0);
    EXPECT_STREQ(ultimo_error, "Debe especificar un formato de salida");
    e.formato = TELM_FIEBDC;
    std::vector<int32_t> faltan;
    EXPECT_NE(exporta_telm(obra.doc(), e, &faltan), 0);
    ASSERT_EQ(faltan.size(), 1u);
    EXPECT_EQ(faltan[0], obra.doc().conceptos().busca("MAL"));
    EXPECT_FALSE(std::filesystem::exists(e.destino));
}

// The destination already exists with "antiguo". Answering no fails and leaves it untouched;
// answering yes replaces it with what the writer produced.
TEST(Telm, FiebdcOutputAsksBeforeReplacing)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    importa_telm_bc3(obra, c, false);
    Cexportacion_telm e;
    e.destino = c.archivo("salida.bc3", "antiguo");
    e.formato = TELM_FIEBDC;
    e.exporta_seleccion = escribe_prueba;
    g_temporal = c.ruta() + "/temporal.bc3";
    persona().vacia_respuestas();
    persona().agrega_respuesta(1, nullptr, "dia"); // NO
    EXPECT_NE(exporta_telm(obra.doc(), e, nullptr), 0);
    EXPECT_EQ(prueba_conversor::lee(e.destino), "antiguo");
    persona().agrega_respuesta(0, nullptr, "dia"); // SI
    ASSERT_EQ(exporta_telm(obra.doc(), e, nullptr), 0) << ultimo_error;
    EXPECT_EQ(prueba_conversor::lee(e.destino), "~V|nuevo|\r\n");
    // All chapters: the lines of the concept coded "1".
    EXPECT_EQ(g_lineas.size(), 3u);
    EXPECT_EQ(g_padre, "");
    // One selected line: the lines of its concept, whose code goes to the writer.
    e.contenido = TELM_SELECCION;
    e.seleccion = {obra.linea(".", "1")};
    persona().agrega_respuesta(0, nullptr, "dia");
    ASSERT_EQ(exporta_telm(obra.doc(), e, nullptr), 0) << ultimo_error;
    persona().vacia_respuestas();
    EXPECT_EQ(g_lineas.size(), 3u);
    EXPECT_EQ(g_padre, "1");
}

// When exporta_seleccion is not set, the project's own FIEBDC-3 writer produces the file. The file
// must start with a ~V record and hold all three items.
TEST(Telm, FiebdcOutputThroughTheProjectWriter)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    importa_telm_bc3(obra, c, false);
    Cexportacion_telm e;
    e.destino = c.ruta() + "/salida.bc3";
    e.formato = TELM_FIEBDC;
    ASSERT_EQ(exporta_telm(obra.doc(), e, nullptr), 0) << ultimo_error;
    const std::string t = prueba_conversor::lee(e.destino);
    EXPECT_EQ(t.rfind("~V|", 0), 0u) << t;
    for (const char* codigo : {"~C|A|", "~C|B|", "~C|C|"})
        EXPECT_NE(t.find(codigo), std::string::npos) << codigo << "\n" << t;
}

TEST(Telm, ScriptReceivesSelectionInPositionOrder)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    importa_telm_bc3(obra, c, false);
    const int32_t a = obra.linea("1", "A"), b = obra.linea("1", "B"), k = obra.linea("1", "C");
    Cexportacion_telm e;
    e.destino = c.ruta() + "/libro.xls";
    e.formato = TELM_EXCEL;
    e.contenido = TELM_SELECCION_2;
    e.seleccion = {k, a, b};
    const std::string salida = c.ruta() + "/variables.txt";
    e.guion_exportacion = "arcgraba(\"" + salida +
                          "\", nocap0+\"|\"+opcExc+\"|\"+todo+\"|\"+miFile+\"|\"+codPadExe+\"|\"+"
                          "sels.join(\",\"));";
    ASSERT_EQ(exporta_telm(obra.doc(), e, nullptr), 0) << ultimo_error;
    EXPECT_EQ(prueba_conversor::lee(salida), "1|3|2|" + e.destino + "||" + std::to_string(a) + "," +
                                                 std::to_string(b) + "," + std::to_string(k));
    // prefijo_telm builds the declarations placed before the script.
    const std::string prefijo = prefijo_telm(obra.doc(), e);
    EXPECT_EQ(prefijo.rfind("var nocap0=1; opcExc=3; var todo=2; var miFile=\"", 0), 0u) << prefijo;
}

// The concept's code is changed through SQL to a text with quotes and a call, and the destination
// holds a backslash, a quote and CR LF. Both values must reach the script unchanged as texts, and
// the embedded call must never run.
TEST(Telm, ScriptVariablesCannotBreakOutOfTheirTexts)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    importa_telm_bc3(obra, c, false);
    // The code of the selected line's concept comes from the project's data.
    const char* truco = "X\";arcgraba(\"pwn\",\"1\");\"";
    const int32_t linea = obra.linea("1", "A");
    const ado::Valor p[] = {ado::Valor::texto(truco),
                            ado::Valor(static_cast<int>(obra.doc().conceptos().busca("A")))};
    ASSERT_EQ(ejecuta_sql("update con set cod=? where ide=?", obra.doc(), p), 0) << ultimo_error;
    Cexportacion_telm e;
    e.destino = c.ruta() + "/a\\b\"c\r\nd.xls";
    e.formato = TELM_EXCEL;
    e.contenido = TELM_SELECCION;
    e.seleccion = {linea};
    const std::string salida = c.ruta() + "/variables.txt";
    e.guion_exportacion = "arcgraba(\"" + salida + "\", miFile + \"|\" + codPadExe);";
    ASSERT_EQ(exporta_telm(obra.doc(), e, nullptr), 0) << ultimo_error;
    EXPECT_EQ(prueba_conversor::lee(salida), e.destino + "|" + truco);
    // pwn is a relative path, checked in the working folder, where the embedded call would have
    // written it.
    EXPECT_FALSE(std::filesystem::exists("pwn"));
}

// This budget's chapters are C1 and C2, and no concept is coded "1". Exporting all chapters hands
// the writer the root's chapter lines in order, even C2, which is empty.
TEST(Telm, AllChaptersOfABudgetWithoutChapterOne)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    Clistex a;
    (void)a.agrega(c.archivo("r.bc3", "~V||FIEBDC-3/2007|prueba||ANSI|\r\n~C|OBRA##||Obra|||0|\r\n"
                                      "~C|C1#||Uno|||0|\r\n~C|C2#||Dos|||0|\r\n"
                                      "~C|A|m2|A|1||0|\r\n"
                                      "~D|OBRA##|C1#\\1\\1\\C2#\\1\\1\\|\r\n~D|C1#|A\\1\\2\\|\r\n")
                       .c_str());
    ASSERT_EQ(
        importa_bc3(obra.doc(), a, nullptr, false, false, nullptr, nullptr, nullptr, false, 0), 0)
        << ultimo_error;
    Cexportacion_telm e;
    e.destino = c.ruta() + "/todo.bc3";
    e.formato = TELM_FIEBDC;
    e.exporta_seleccion = escribe_prueba;
    g_temporal = c.ruta() + "/temporal.bc3";
    ASSERT_EQ(exporta_telm(obra.doc(), e, nullptr), 0) << ultimo_error;
    EXPECT_EQ(g_lineas,
              (std::vector<int32_t>{obra.linea(".", "C1"), obra.linea(".", "C2")}));
}
