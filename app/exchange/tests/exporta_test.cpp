// The FIEBDC-3 writer: a fixture project against its golden files (ANSI and code page 850),
// the small writing rules, selections, left-out branches, long texts and the BCZ packing.
#include "app/exchange/exporta.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tests/monedas_prueba.h"
#include "app/budget/traslada.h"
#include "app/db/Cconsulta.h"
#include "app/exchange/importa.h"
#include "app/exchange/tests/prueba_bc3.h"
#include "app/works/fases.h"
#include "framework/core/fecha.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/persona_terminal.h"
#include "framework/sys/arczip.h"
#include "platform/ado/Valor.h"

namespace fs = std::filesystem;

namespace
{

// Reads the whole file in binary mode, so the CR LF ends of the exported records reach the
// comparisons untouched.
std::string lee_exp(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string dato_exp(const char* nombre)
{
    return std::string(DATOS_IMPORTA) + "/" + nombre;
}

// The record lines of a file that start with `prefijo`.
std::vector<std::string> registros(const std::string& texto, const std::string& prefijo)
{
    // Splits only at CR LF, so a lone LF stays inside its line. A last line with no CR LF is still
    // taken, and p = f + 2 past the end stops the loop. The rfind(prefijo, 0) == 0 test is a
    // starts-with check.
    std::vector<std::string> r;
    size_t p = 0;
    while (p < texto.size()) {
        size_t f = texto.find("\r\n", p);
        if (f == std::string::npos)
            f = texto.size();
        const std::string l = texto.substr(p, f - p);
        if (l.rfind(prefijo, 0) == 0)
            r.push_back(l);
        p = f + 2;
    }
    return r;
}

/// The fixture project: the fixture file imported into a new project, with the working date
/// fixed so that the header record is stable.
class Exporta : public ::testing::Test
{
protected:
    // The ASSERTs in SetUp end the test when the program data, the new project or the import
    // fails. The project file lives in the test's own folder, and importa_bc3 reads the single
    // fixture with every optional input left null or false.
    void SetUp() override
    {
        ASSERT_TRUE(usa_datos_programa());
        (void)fecha_trabajo(20240315);
        ruta_ = carpeta_.ruta() + "/obra.qub";
        ASSERT_EQ(doc_.crea(ruta_.c_str()), 0) << ultimo_error;
        Clistex archivos, log;
        (void)archivos.agrega(dato_exp("exporta_obra.bc3").c_str());
        ASSERT_EQ(
            importa_bc3(doc_, archivos, nullptr, false, false, &log, nullptr, nullptr, false, 0), 0)
            << ultimo_error;
    }
    void TearDown() override { (void)doc_.cierra(); }

    // Every call overwrites the same salida.bc3. The status is checked with EXPECT, so a failed
    // export does not stop the test and the file's content is still returned for the comparisons.
    // The null arguments ask for the whole project with default options.
    std::string exporta(Ctraslada* op = nullptr, const char* codigos = nullptr,
                        const std::vector<int32_t>* rel = nullptr,
                        const std::vector<int32_t>* con = nullptr)
    {
        const std::string salida = carpeta_.ruta() + "/salida.bc3";
        EXPECT_EQ(exporta_bc3(doc_, salida.c_str(), op, codigos, rel, con), 0) << ultimo_error;
        return lee_exp(salida);
    }
    // busca gives the concept's id for a code, and the tests treat a value above 0 as found.
    int32_t ide(const char* clave) { return doc_.conceptos().busca(clave); }

    prueba_bc3::Ccarpeta carpeta_;
    std::string ruta_;
    Cpresupuesto doc_;
};

// The golden files carry "@VERSION@" where the program's version goes.
std::string esperado(const char* nombre)
{
    // Only the first "@VERSION@" is replaced, and a file without the mark is returned as it is.
    std::string t = lee_exp(dato_exp(nombre));
    const std::string marca = "@VERSION@";
    if (const size_t p = t.find(marca); p != std::string::npos)
        t.replace(p, marca.size(), CUBREL_VERSION);
    return t;
}

// The default options give the ANSI golden file, and setting moem to 1 switches the same project
// to the code page 850 golden file.
TEST_F(Exporta, WholeProjectMatchesGoldenFiles)
{
    EXPECT_EQ(exporta(), esperado("exporta_obra.esperado.bc3"));
    Ctraslada oem;
    oem.moem = 1;
    const std::string t850 = exporta(&oem);
    EXPECT_EQ(t850, esperado("exporta_obra_850.esperado.bc3"));
    // The middle dot of the exchange codes and the accents in their code-page 850 forms.
    EXPECT_NE(t850.find("~C|7\xFA"
                        "3\xFA"
                        "DUP|"),
              std::string::npos);
    EXPECT_NE(t850.find("Sal\xA2n"), std::string::npos);
}

// Two phases are created, dated 15 February and 15 March 2024, and the second is made current
// before exporting.
TEST_F(Exporta, CertificationOfAPhase)
{
    // Information type 3 in phase 2 dated 15 March 2024: the certification fields of "~V".
    ASSERT_EQ(doc_.cabecera().pon_valor_entero("tipoFichero", 3), 0);
    ASSERT_EQ(crea_fase(doc_, "Primera", 20240215), 0) << ultimo_error;
    ASSERT_EQ(crea_fase(doc_, "Segunda", 20240315), 0) << ultimo_error;
    ASSERT_EQ(pon_fase_actual(doc_, 2), 0) << ultimo_error;
    const std::string t = exporta();
    const std::string v = registros(t, "~V")[0];
    // The 14 characters "|3|2|15032024|" are the last three header fields: information type 3,
    // phase 2, and the phase date 20240315 written day first.
    EXPECT_EQ(v.substr(v.size() - 14), "|3|2|15032024|");
    // The prices and lines of the phase are read from the phase tables.
    EXPECT_EQ(registros(t, "~C|MO01|").size(), 1u);
    EXPECT_FALSE(registros(t, "~D|P01|").empty());
}

// Stops the running operation at its first decomposition record.
class Cpersona_para : public Cpersona_terminal
{
public:
    // A terminal person whose only change is the answer to texto.
    explicit Cpersona_para(const Copciones_terminal& o) : Cpersona_terminal(o) {}
    int texto(const char* t) override
    {
        // Answers 1 to a progress text that begins with "D: ", which stops the operation. Every
        // other text goes to the normal terminal handling.
        return std::strncmp(t, "D: ", 3) == 0 ? 1 : Cpersona_terminal::texto(t);
    }
};

// The bar is set to nunca so no progress bar is drawn. Cinstala_persona makes the stopping person
// current for the rest of the test.
TEST_F(Exporta, InterruptLeavesTheOldFileAndNoHalf)
{
    Copciones_terminal o;
    o.barra = Cbarra_terminal::nunca;
    Cpersona_para para(o);
    Cinstala_persona instala(para);
    const std::string salida = carpeta_.ruta() + "/salida.bc3";
    // An earlier file is written first, so the test can show that the interrupted export leaves it
    // exactly as it was.
    std::ofstream(salida, std::ios::binary) << "~V|anterior|";
    EXPECT_EQ(exporta_bc3(doc_, salida.c_str(), nullptr), EXPORTA_INTERRUMPIDA);
    EXPECT_EQ(lee_exp(salida), "~V|anterior|");
    // No temporary file with ".~cubrel-" in its name may stay in the folder after the
    // interruption.
    for (const auto& e : std::filesystem::directory_iterator(carpeta_.ruta()))
        EXPECT_EQ(e.path().filename().string().find(".~cubrel-"), std::string::npos) << e.path();
}

// The single text record of P01 is longer than 1100 characters and still ends with its closing
// separator, so it is not cut short.
TEST_F(Exporta, LongTextsAreWrittenWhole)
{
    const std::vector<std::string> t = registros(exporta(), "~T|P01|");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_GT(t[0].size(), 1100u);
    EXPECT_EQ(t[0].back(), '|');
}

// Turning each option to 0 removes its kind of record: decompositions, texts, lists and the ~A
// records. The ~C records keep their code and the fields that remain.
TEST_F(Exporta, OptionsChooseTheRecords)
{
    Ctraslada op;
    op.mres = op.mfec = op.mamb = 0;
    op.mdes = 0;
    op.mdsc = op.mtex = op.mter = 0;
    const std::string t = exporta(&op);
    EXPECT_TRUE(registros(t, "~D").empty());
    EXPECT_TRUE(registros(t, "~T").empty());
    EXPECT_TRUE(registros(t, "~L").empty());
    EXPECT_TRUE(registros(t, "~A").empty());
    // Only prices: empty unit, summary and date; the current scope alone (none: empty).
    EXPECT_EQ(registros(t, "~C|MO01|")[0], "~C|MO01|||18.3||1|");
    EXPECT_EQ(registros(t, "~C|P02|")[0], "~C|P02||||||");
    // The first `|\|` in the header must be the one directly before "ANSI|".
    EXPECT_EQ(registros(t, "~V")[0].find("|\\|ANSI|"), registros(t, "~V")[0].find("|\\|"));
    // Without decompositions the quantity of a unit item travels in its measurement record.
    EXPECT_EQ(registros(t, "~M|CAP1#\\2\xB7"
                           "0\xB7"
                           "DUP|"),
              std::vector<std::string>{"~M|CAP1#\\2\xB7"
                                       "0\xB7"
                                       "DUP|1\\2|1.000||"});
    // With mnoe and mres set, each of the two exchange codes gets exactly one ~C record.
    op.mnoe = 1;
    op.mres = 1;
    const std::string n = exporta(&op);
    EXPECT_EQ(registros(n, "~C|7\xB7"
                           "3\xB7"
                           "DUP|")
                  .size(),
              1u);
    EXPECT_EQ(registros(n, "~C|2\xB7"
                           "DUP|")
                  .size(),
              1u);
}

// Selecting a decomposition line exports a synthetic root, R_A_I_Z##, that holds only the picked
// lines, together with the concepts they reach.
TEST_F(Exporta, SelectionTotalsTheRootAndListsTheLines)
{
    // The line CAP1 -> P01 (quantity 10) picked in the decomposition of CAP1.
    const int32_t cap1 = ide("CAP1"), p01 = ide("P01");
    ASSERT_GT(cap1, 0);
    ASSERT_GT(p01, 0);
    Cconsulta q(doc_);
    // The query finds the rcc row that links CAP1 to P01, and its ide is the line's id.
    ASSERT_EQ(q.ejecutaf("select ide from rcc where com=%d and des=%d", cap1, p01), 0);
    ado::Valor v;
    ASSERT_EQ(q.valor_columna_n(0, v), 0);
    // rel and con are read in pairs: each entry pairs a line id with the concept picked at that
    // position.
    const std::vector<int32_t> rel{static_cast<int32_t>(v.entero())}, con{p01};
    const std::string t = exporta(nullptr, nullptr, &rel, &con);
    // The root's base price is P01's price times 10, the line's quantity, formatted by real_texto
    // as the exporter does.
    const double total = doc_.conceptos().pre(p01) * 10;
    // The base price is the selection's total; the root's scope prices follow it.
    EXPECT_EQ(registros(t, "~C|R_A_I_Z##|")[0], "~C|R_A_I_Z##||Obra de ca\xF1"
                                                "a|" +
                                                    std::string(real_texto(total, -1)) +
                                                    "\\159.04\\|10224||");
    // The root's one line repeats the picked quantity, 10.000, with its factor left empty.
    EXPECT_EQ(registros(t, "~D|R_A_I_Z##|"),
              std::vector<std::string>{"~D|R_A_I_Z##|P01\\\\10.000\\|"});
    EXPECT_TRUE(registros(t, "~C|P02|").empty());
    EXPECT_EQ(registros(t, "~C|MO01|").size(), 1u); // in the closure of P01
    EXPECT_EQ(registros(t, "~M|R_A_I_Z##\\P01|").size(), 1u);

    // Two items picked from a concept list: one more root line, factor and quantity empty.
    const std::vector<int32_t> sin{0, 0}, dos{ide("MO01"), ide("MQ01")};
    const std::string l = exporta(nullptr, nullptr, &sin, &dos);
    EXPECT_EQ(registros(l, "~D|R_A_I_Z##|"),
              std::vector<std::string>{"~D|R_A_I_Z##|MO01\\\\\\MQ01\\\\\\|"});
    EXPECT_NE(registros(l, "~C|R_A_I_Z##|")[0].find("|63.3\\"), std::string::npos);
}

// The codes are given as a comma list. CAP2 is left out together with P02, which hangs only from
// it. The unknown NADA changes nothing, because exporta still expects status 0.
TEST_F(Exporta, LeftOutBranchesAndUnknownCodes)
{
    const std::string t = exporta(nullptr, "CAP2, NADA");
    EXPECT_TRUE(registros(t, "~C|CAP2#|").empty());
    EXPECT_TRUE(registros(t, "~C|P02|").empty());
    EXPECT_TRUE(registros(t, "~D|CAP2#|").empty());
    EXPECT_EQ(registros(t, "~C|P01|").size(), 1u);
    // MO01 hangs from P01 only, which CAP2 does not dominate.
    EXPECT_EQ(registros(t, "~C|MO01|").size(), 1u);
}

// The bandeja output puts the whole FIEBDC-3 text, starting with its ~V header, into `texto` and
// leaves `salida` empty. The temporal output writes a real file and returns its path.
TEST_F(Exporta, SelectionToTheClipboardLeavesNoFile)
{
    Ctraslada op;
    std::string salida, texto;
    const std::vector<int32_t> sin{0}, uno{ide("MT01")};
    ASSERT_EQ(exporta_seleccion_bc3(doc_, op, Csalida_seleccion::bandeja, nullptr, sin, uno, salida,
                                    &texto),
              0);
    EXPECT_TRUE(salida.empty());
    EXPECT_EQ(texto.rfind("~V|", 0), 0u);
    EXPECT_NE(texto.find("~C|MT01|kg|Cemento gris|0.12||3|"), std::string::npos);
    ASSERT_EQ(
        exporta_seleccion_bc3(doc_, op, Csalida_seleccion::temporal, nullptr, sin, uno, salida), 0);
    // The temporary file is named after the project file plus today's date, and it is removed
    // afterwards so the test leaves nothing behind.
    EXPECT_EQ(fs::path(salida).filename().string(), "obra" + std::to_string(fecha_hoy()) + ".bc3");
    EXPECT_TRUE(fs::exists(salida));
    fs::remove(salida);
}

// exporta_bcz returns 0 in its exportacion status and leaves op.mbcz at 0. The .bc3 goes into a
// folder named after the .bcz, and the archive holds only that file under the .bcz's name.
TEST_F(Exporta, BczHoldsTheFileUnderItsName)
{
    Ctraslada op;
    const std::string bcz = carpeta_.ruta() + "/copia.bcz";
    int exportacion = -1;
    ASSERT_EQ(exporta_bcz(doc_, bcz.c_str(), op, &exportacion), 0) << ultimo_error;
    EXPECT_EQ(exportacion, 0);
    EXPECT_EQ(op.mbcz, 0);
    EXPECT_TRUE(fs::is_regular_file(carpeta_.ruta() + "/copia/copia.bc3"));
    Carczip zip;
    ASSERT_EQ(zip.abre(bcz.c_str()), 0);
    std::vector<std::string> nombres;
    zip.lista(nombres);
    EXPECT_EQ(nombres, std::vector<std::string>{"copia.bc3"});
    // The whole-project command writes inside a folder named like the chosen file.
    std::string escrito;
    fs::create_directories(carpeta_.ruta() + "/salida");
    ASSERT_EQ(
        exporta_bc3_carpeta(doc_, (carpeta_.ruta() + "/salida/obra.bc3").c_str(), op, &escrito), 0);
    EXPECT_EQ(escrito, carpeta_.ruta() + "/salida/obra/obra.bc3");
}

// A path inside folders that do not exist fails the export and leaves a non-empty message in
// ultimo_error.
TEST_F(Exporta, MissingFolderIsAFailure)
{
    const std::string ruta = carpeta_.ruta() + "/no/existe/x.bc3";
    EXPECT_NE(exporta_bc3(doc_, ruta.c_str(), nullptr), 0);
    EXPECT_STRNE(ultimo_error, "");
}

// A second fixture with entities, families and graphics is imported into its own project and
// exported into a subfolder, so that copied graphics can be checked next to the output.
TEST(ExportaCompleto, EntitiesFamiliesAndGraphicCopies)
{
    ASSERT_TRUE(usa_datos_programa());
    prueba_bc3::Ccarpeta carpeta;
    Cpresupuesto doc;
    ASSERT_EQ(doc.crea((carpeta.ruta() + "/obra.qub").c_str()), 0) << ultimo_error;
    Clistex archivos, log;
    (void)archivos.agrega(dato_exp("completo.bc3").c_str());
    ASSERT_EQ(importa_bc3(doc, archivos, nullptr, false, false, &log, nullptr, nullptr, false, 0),
              0)
        << ultimo_error;
    fs::create_directories(carpeta.ruta() + "/salida");
    const std::string salida = carpeta.ruta() + "/salida/o.bc3";
    ASSERT_EQ(exporta_bc3(doc, salida.c_str(), nullptr), 0) << ultimo_error;
    std::string t = lee_exp(salida);
    EXPECT_EQ(registros(t, "~E|"),
              std::vector<std::string>{
                  "~E|EMP1|Empresa de prueba|Nombre largo de la empresa|C\\Oficina central\\"
                  "Calle Mayor 1\\28001\\Madrid\\Madrid\\\\910000000\\910000001\\Ana\\|"
                  "B12345678\\www.ejemplo.es\\info@ejemplo.es\\|"});
    // With a library the families carry no program and the global one is not written.
    EXPECT_EQ(registros(t, "~P|"),
              (std::vector<std::string>{"~P|||biblioteca.dll|", "~P|FAM001$||"}));
    EXPECT_EQ(registros(t, "~G|"), std::vector<std::string>{"~G|P01|FOTO.PNG\\FALTA.png\\|"});
    // The graphic FOTO.PNG is copied next to the written file. FALTA.png is still listed in the ~G
    // record.
    EXPECT_TRUE(fs::is_regular_file(carpeta.ruta() + "/salida/FOTO.PNG"));

    // A graphic whose code would leave the folder is listed but never written outside it.
    ASSERT_EQ(doc.ejecuta("update gra set cod='../fuera.png' where cod='FOTO.PNG'"), 0);
    ASSERT_EQ(exporta_bc3(doc, salida.c_str(), nullptr), 0) << ultimo_error;
    t = lee_exp(salida);
    EXPECT_EQ(registros(t, "~G|"), std::vector<std::string>{"~G|P01|../fuera.png\\FALTA.png\\|"});
    EXPECT_FALSE(fs::exists(carpeta.ruta() + "/fuera.png"));
    (void)doc.cierra();
}

// tipo_bc3 maps each tip and cla pair to the type text of a ~C record and gives an empty text for
// the pairs it does not know. fecha_bc3 writes a date as a day-month-year number, so 20240105
// becomes 50124 once its leading zero is lost, and 0 stays 0.
TEST(EscribeBc3, SmallRules)
{
    struct Caso {
        int32_t tip, cla;
        const char* tipo;
    };
    constexpr Caso CASOS[] = {{7, 1, "1"}, {7, 2, "2"},  {7, 3, "3"},  {7, 4, "%"}, {7, 5, ""},
                              {2, 0, ""},  {2, 1, "EU"}, {2, 2, "EA"}, {1, 0, ""},  {5, 1, ""}};
    for (const Caso& c : CASOS)
        EXPECT_STREQ(tipo_bc3(c.tip, c.cla), c.tipo) << c.tip << "/" << c.cla;
    EXPECT_EQ(fecha_bc3(20240315), 150324);
    EXPECT_EQ(fecha_bc3(20240105), 50124);
    EXPECT_EQ(fecha_bc3(0), 0);
    // limpia_separadores_bc3 replaces ~ and | but keeps the backslash. The list variant replaces
    // the backslash as well, using the same byte.
    std::string a = "a~b|c\\d", b = a;
    limpia_separadores_bc3(a);
    limpia_separadores_lista_bc3(b);
    EXPECT_EQ(a, "a\xDE"
                 "b\xDE"
                 "c\\d");
    EXPECT_EQ(b, "a\xDE"
                 "b\xDE"
                 "c\xDE"
                 "d");
}

TEST(EscribeBc3, CodeFilterQuotesItsPatterns)
{
    Ctraslada op;
    op.mcod = "2\xB7"
              "1\xB7"
              "E*\r\n!X'; drop table con; --";
    // mcod holds patterns separated by CR LF. The first pattern becomes tip, cla and code
    // conditions, with * turned into %. The second pattern, which starts with !, becomes a not
    // like, and its quote is doubled so the whole pattern stays a single SQL string literal.
    EXPECT_EQ(filtro_codigos_sql(op, "con"),
              " and (con.tip=2 and con.cla=1 and con.cod like 'E%' or con.cod not like "
              "'X''; drop table con; --')");
    op.mcod.clear();
    op.mpar = 0;
    // With no codes given and mpar at 0, the filter still leaves out codes ending in $ and
    // concepts with tip 5, and it uses the alias it is given.
    EXPECT_EQ(filtro_exportacion_sql(op, "con1", true),
              " and con1.cod not like '%$' and con1.tip<>5");
}

} // namespace
