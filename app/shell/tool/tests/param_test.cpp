// cubrel-tool param: a family of a project and a family of a FIEBDC-3 file priced headless.
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/parametric/convierte.h"
#include "framework/core/listex.h"
#include "app/exchange/tests/anclas.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "app/shell/tool/tests/herramienta_prueba.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

// cubrel-tool param with the arguments, its output and errors captured.
Cejecucion corre_param(const std::filesystem::path& dir, std::vector<std::string> args)
{
    // Callers pass only the project or exchange file, the family code and its options; "param" is
    // prepended here.
    args.insert(args.begin(), "param");
    return ejecuta_programa(dir, CUBREL_TOOL, std::move(args));
}

} // namespace

// crea_obra writes the project at m_ruta; its ASSERTs only leave the helper, so each test checks
// HasFatalFailure before going on.
class Param : public Cprueba_herramienta
{
protected:
    // MO1 (10 per hour), MT1 (2 per kg) and the family MURO$ of thickness 10 or 20.
    void crea_obra()
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        const auto concepto = [&](const char* cod, int32_t tip, int32_t cla, double pre) {
            return Cprueba_herramienta::concepto(doc, cod, tip, cla, pre);
        };
        (void)concepto("MO1", 7, 1, 10);
        (void)concepto("MT1", 7, 3, 2);
        const int32_t f = concepto("MURO$", 2, 0, 0);
        // The conpar row holds the family's statement program: one option list ESPESOR with labels
        // 10 cm and 20 cm, MO1 taking the chosen option as quantity, MT1 fixed at 2, and a summary
        // built from the chosen label. Option b gives MO1 2, summary Muro de 20 cm and price 2 x
        // 10 + 2 x 2 = 24.
        const ado::Valor p[] = {ado::Valor(static_cast<int>(f)),
                                ado::Valor::texto("\\ESPESOR\\10 cm\\20 cm\\\n"
                                                  "MO1 : %A\nMT1 : 2\n\\R\\Muro de $A\\\n")};
        ASSERT_EQ(ejecuta_sql("insert into conpar (ide,pro) values (?,?)", doc, p), 0)
            << ultimo_error;
        ASSERT_EQ(doc.cierra(), 0);
    }
};

TEST_F(Param, PricesAFamilyOfAProject)
{
    crea_obra();
    if (HasFatalFailure())
        return;
    // The same second option is picked by its number, its label and its letter; each must give
    // derived code MUROb.
    for (const char* opcion : {"2", "20 cm", "b"}) {
        SCOPED_TRACE(opcion);
        const Cejecucion r = corre_param(m_dir, {m_ruta, "MURO", opcion});
        ASSERT_EQ(r.estado, 0) << r.errores;
        EXPECT_NE(r.salida.find("digo\tMUROb\n"), std::string::npos) << r.salida;
        EXPECT_NE(r.salida.find("Resumen\tMuro de 20 cm\n"), std::string::npos) << r.salida;
        EXPECT_NE(r.salida.find("Precio\t24"), std::string::npos) << r.salida; // 2x10 + 2x2
        EXPECT_NE(r.salida.find("MO1\t2\t"), std::string::npos) << r.salida;
    }
}

TEST_F(Param, RefusesBadOptions)
{
    crea_obra();
    if (HasFatalFailure())
        return;
    // A label that is not among the options exits with status 1.
    Cejecucion r = corre_param(m_dir, {m_ruta, "MURO", "30 cm"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("mero de opciones incorrectas"), std::string::npos) << r.errores;
    // Without an option the tool exits with status 2 and prints the numbered choices on standard
    // error.
    r = corre_param(m_dir, {m_ruta, "MURO"});
    EXPECT_EQ(r.estado, 2);
    EXPECT_NE(r.errores.find("1=10 cm 2=20 cm"), std::string::npos) << r.errores;
    // An unknown family code exits with 1.
    r = corre_param(m_dir, {m_ruta, "NADA", "1"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("digo no encontrado"), std::string::npos) << r.errores;
}

TEST_F(Param, PricesAFamilyOfAnExchangeFile)
{
    const std::string carpeta = carpeta_anclas();
    const std::string ruta =
        carpeta.empty() ? std::string() : carpeta + "/pycost__test_parametric_05.bc3";
    if (ruta.empty() || !std::filesystem::exists(ruta))
        GTEST_SKIP() << "no están los archivos FIEBDC-3 de referencia (../shared/anchors/bc3)";
    // The exchange file is priced directly, with no project and no import.
    const Cejecucion r = corre_param(m_dir, {ruta, "SAA010", "2"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("digo\tSAA010b\n"), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("Precio\t11.28\n"), std::string::npos) << r.salida;
}

namespace
{

// Returns an empty string when the value has no text, so comparisons never see a null pointer.
std::string texto_sql(Cpresupuesto& doc, const char* sql, std::span<const ado::Valor> p)
{
    const Cdato& d = consulta_valor(doc, sql, p);
    return d.texto() ? d.texto() : "";
}

// Like corre_param, but the caller names the subcommand.
Cejecucion corre(const std::filesystem::path& dir, std::vector<std::string> args)
{
    return ejecuta_programa(dir, CUBREL_TOOL, std::move(args));
}

// A script family answering a decomposition: MO1 1 or 2 hours and 2 kg of MT1.
const char* const MURO_JS =
    "js\r\n// muro\r\n"
    "function BdcDefine(){ return \"ESPESOR|10 cm|20 cm\"; }\r\n"
    "var e = 0; /* elegida */\r\n"
    "function BdcCalcula(o){ e = o[0]; return \"\"; }\r\n"
    "function BdcValida(o){ return \"\"; }\r\n"
    "function BdcResumen(){ return \"Muro de \" + (e ? \"20\" : \"10\") "
    "+ \" cm\"; }\r\n"
    "function BdcPrecio(){ return \"MO1|\" + (e + 1) + \"|1\\nMT1|2|1\"; }\r\n";

} // namespace

// The library builder end to end: a project with a script family and a statement family
// is compiled into obra.dll, then priced, checked, reported and dumped through it.
TEST_F(Param, CompiledLibraryPricesAsTheScripts)
{
    crea_obra();
    if (HasFatalFailure())
        return;
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.abre(m_ruta.c_str(), 1, 0), 0) << ultimo_error;
        // PARED$ gets the script program MURO_JS, so the project holds one statement family and
        // one script family.
        const int32_t f = concepto(doc, "PARED$", 2, 0, 0);
        const ado::Valor p[] = {ado::Valor(static_cast<int>(f)), ado::Valor::texto(MURO_JS)};
        ASSERT_EQ(ejecuta_sql("insert into conpar (ide,pro) values (?,?)", doc, p), 0)
            << ultimo_error;
        ASSERT_EQ(doc.cierra(), 0);
    }
    // Option 2 reaches BdcCalcula as o[0] = 1, so MO1 takes e + 1 = 2 hours: 2 x 10 + 2 x 2 = 24.
    // This output is the reference the compiled library must reproduce.
    const Cejecucion antes = corre_param(m_dir, {m_ruta, "PARED", "2"});
    ASSERT_EQ(antes.estado, 0) << antes.errores;
    EXPECT_NE(antes.salida.find("Precio\t24"), std::string::npos) << antes.salida;

    // Compiling writes obra.dll beside the project and lists PARED$ among the families compiled
    // from script; no obra.dll.tmp may remain afterwards.
    Cejecucion r = corre(m_dir, {"parametricos", m_ruta, "compila"});
    ASSERT_EQ(r.estado, 0) << r.salida << r.errores;
    EXPECT_NE(r.salida.find("COMPILADOS DESDE JS:\nPARED$\n"), std::string::npos) << r.salida;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "obra.dll"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "obra.dll.tmp"));
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.abre(m_ruta.c_str(), 0, 0), 0) << ultimo_error;
        const ado::Valor p[] = {ado::Valor::texto("PARED$")};
        // The compiled script family's program text becomes DLL, while the statement family MURO$
        // keeps its own program.
        EXPECT_EQ(
            texto_sql(doc, "select pro from conpar where ide=(select ide from con where cod=?)", p),
            "DLL");
        const ado::Valor q[] = {ado::Valor::texto("MURO$")};
        EXPECT_EQ(
            texto_sql(doc, "select pro from conpar where ide=(select ide from con where cod=?)", q)
                .compare(0, 8, "\\ESPESOR"),
            0); // a statement family keeps its program
        ASSERT_EQ(doc.cierra(), 0);
    }
    const Cejecucion despues = corre_param(m_dir, {m_ruta, "PARED", "2"});
    ASSERT_EQ(despues.estado, 0) << despues.errores;
    // Pricing through the library must print exactly what the script printed.
    EXPECT_EQ(despues.salida, antes.salida);

    // informe, volcado and chequea each work on the compiled project; the checks look for one
    // report line, the dumped labels and derived codes, and the check counts.
    r = corre(m_dir, {"parametricos", m_ruta, "informe"});
    ASSERT_EQ(r.estado, 0) << r.salida << r.errores;
    EXPECT_NE(r.salida.find("PARED\t1\t2\t2\n"), std::string::npos) << r.salida;
    r = corre(m_dir, {"parametricos", m_ruta, "volcado"});
    ASSERT_EQ(r.estado, 0) << r.salida << r.errores;
    EXPECT_NE(r.salida.find("OpcRotulo(0,1):20 cm\nPAREDa:2\nPAREDb:2\n"), std::string::npos)
        << r.salida;
    r = corre(m_dir, {"parametricos", m_ruta, "chequea"});
    ASSERT_EQ(r.estado, 0) << r.salida << r.errores;
    EXPECT_NE(r.salida.find("(2/2)"), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("DERIVADOS CHEQUEADOS (4)"), std::string::npos) << r.salida;

    // A damaged library is refused with a message.
    std::filesystem::resize_file(m_dir / "obra.dll",
                                 std::filesystem::file_size(m_dir / "obra.dll") - 5);
    // With the last 5 bytes cut off, the library is refused with status 1 and a message naming
    // obra.dll.
    r = corre_param(m_dir, {m_ruta, "PARED", "2"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("trico da"), std::string::npos) << r.errores;
    EXPECT_NE(r.errores.find("obra.dll: final"), std::string::npos) << r.errores;
}

// Importing a file with family programs rewrites the derived concepts it brings.
TEST_F(Param, ImportRecalculatesDerivedConcepts)
{
    // The file defines MUROb with an outdated summary; because MURO$ brings a program, import must
    // rewrite MUROb from option b and link it to its family through codpar.
    const std::filesystem::path bc3 = m_dir / "muro.bc3";
    std::ofstream(bc3, std::ios::binary)
        << "~V|SOFT S.A.|FIEBDC-3/2020|PRUEBA|\r\n"
           "~C|MO1|h|Oficial|10|010101|1|\r\n"
           "~C|MURO$|m2|Muro|0|010101|0|\r\n"
           "~C|MUROb|m2|Resumen viejo|0|010101|0|\r\n"
           "~P|MURO$|\\ESPESOR\\10 cm\\20 cm\\\r\nMO1 : %A\r\n\\R\\Muro de $A\\\r\n|\r\n";
    const Cejecucion r = corre(m_dir, {"import", bc3.string(), "--project", m_ruta});
    ASSERT_EQ(r.estado, 0) << r.salida << r.errores;
    EXPECT_NE(r.salida.find("Recalculando derivados param"), std::string::npos) << r.salida;
    Cpresupuesto doc;
    ASSERT_EQ(doc.abre(m_ruta.c_str(), 0, 0), 0) << ultimo_error;
    const ado::Valor p[] = {ado::Valor::texto("MUROb")};
    EXPECT_EQ(texto_sql(doc, "select res from con where cod=?", p), "Muro de 20 cm");
    EXPECT_EQ(texto_sql(doc, "select codpar from con where cod=?", p), "MURO$");
    ASSERT_EQ(doc.cierra(), 0);
}

// A decomposition naming a derived code the file does not define creates it from its family
// (after a second import into the same project too, where the family is already there).
TEST_F(Param, ImportCreatesMissingDerivedConceptsFromTheirFamily)
{
    // No ~C record defines MUROb; only the ~D decomposition of OBRA## names it. Import must create
    // it from MURO$ with the 20 cm summary, and the rcc line must point at it.
    const std::filesystem::path bc3 = m_dir / "muro.bc3";
    std::ofstream(bc3, std::ios::binary)
        << "~V|SOFT S.A.|FIEBDC-3/2020|PRUEBA|\r\n"
           "~C|OBRA##||Obra|0||0|\r\n"
           "~C|MO1|h|Oficial|10|010101|1|\r\n"
           "~C|MURO$|m2|Muro|0|010101|0|\r\n"
           "~P|MURO$|\\ESPESOR\\10 cm\\20 cm\\\r\nMO1 : %A\r\n\\R\\Muro de $A\\\r\n|\r\n"
           "~D|OBRA##|MUROb\\1\\3\\|\r\n";
    const Cejecucion r = corre(m_dir, {"import", bc3.string(), "--project", m_ruta});
    ASSERT_EQ(r.estado, 0) << r.salida << r.errores;
    Cpresupuesto doc;
    ASSERT_EQ(doc.abre(m_ruta.c_str(), 0, 0), 0) << ultimo_error;
    const ado::Valor p[] = {ado::Valor::texto("MUROb")};
    EXPECT_EQ(texto_sql(doc, "select res from con where cod=?", p), "Muro de 20 cm");
    EXPECT_EQ(texto_sql(doc, "select codpar from con where cod=?", p), "MURO$");
    EXPECT_EQ(texto_sql(doc, "select c.res from rcc r, con c where r.des=c.ide and c.cod=?", p),
              "Muro de 20 cm");
    ASSERT_EQ(doc.cierra(), 0);
}

// The families of the reference files, translated into scripts and compiled into a library
// (the shipped base with the catalogue appended), answer through the library client as the
// statement interpreter does in process.
TEST_F(Param, CompiledReferenceFamiliesPriceThroughTheLoadedLibrary)
{
    const std::string carpeta = carpeta_anclas();
    if (carpeta.empty() || !std::filesystem::exists(carpeta + "/pycost__test_parametric_01.bc3"))
        GTEST_SKIP() << "no están los archivos FIEBDC-3 de referencia (../shared/anchors/bc3)";
    // Each case gives a reference file, a family, its options in order, the derived code they name
    // and the expected price.
    struct Caso {
        const char* archivo;
        const char* familia;
        std::vector<std::string> opciones;
        const char* derivado;
        const char* precio;
    };
    // The derived code is the family code followed by the option letters: AAA010 with b, a, b, c
    // gives AAA010babc.
    const Caso casos[] = {
        {"pycost__test_parametric_01.bc3", "AAA010", {"b", "a", "b", "c"}, "AAA010babc", "75.42"},
        {"pycost__test_parametric_05.bc3", "SAA010", {"2"}, "SAA010b", "11.28"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        const std::string bc3 = carpeta + "/" + c.archivo;
        // Each case starts without a project or library; removing a file that doesn't exist just
        // returns false.
        std::filesystem::remove(m_ruta);
        std::filesystem::remove(m_dir / "obra.dll");
        std::vector<std::string> a = {bc3, c.familia};
        a.insert(a.end(), c.opciones.begin(), c.opciones.end());
        // The in-process interpreter prices the exchange file directly, giving the reference
        // output.
        const Cejecucion interno = corre_param(m_dir, a);
        ASSERT_EQ(interno.estado, 0) << interno.errores;
        EXPECT_NE(interno.salida.find(std::string("Precio\t") + c.precio + "\n"), std::string::npos)
            << interno.salida;

        Cejecucion r = corre(m_dir, {"import", bc3, "--project", m_ruta});
        ASSERT_EQ(r.estado, 0) << r.salida << r.errores;
        {
            Cpresupuesto doc;
            // Opened for writing so the library script can be stored in header field par_lib and
            // the families converted to scripts before compiling.
            ASSERT_EQ(doc.abre(m_ruta.c_str(), 1, 0), 0) << ultimo_error;
            // The tool's library script, as the program's data folder holds it.
            std::ifstream lib(std::filesystem::path(CUBREL_TOOL).parent_path() / "Macros" /
                              "libpar.xjs", std::ios::binary);
            std::stringstream texto;
            texto << lib.rdbuf();
            ASSERT_EQ(doc.cabecera().pon_valor_texto("par_lib", texto.str().c_str()), 0);
            Clistex log;
            // Conversion rewrites the imported statement families as scripts, which the compile
            // step below then builds into obra.dll.
            ASSERT_EQ(convierte_parametricos_js(doc, nullptr, log), 0) << ultimo_error;
            ASSERT_EQ(doc.cierra(), 0);
        }
        r = corre(m_dir, {"parametricos", m_ruta, "compila"});
        ASSERT_EQ(r.estado, 0) << r.salida << r.errores;
        // The library is an ELF object: the shipped base leads the file.
        std::ifstream dll(m_dir / "obra.dll", std::ios::binary);
        // A zero-filled buffer and a checked read make a short file fail here instead of comparing
        // garbage.
        char magico[4] = {};
        ASSERT_TRUE(dll.read(magico, 4));
        EXPECT_EQ(std::string(magico, 4), "\x7f" "ELF");

        // bdc loads obra.dll and prices the derived code with prices from the exchange file.
        // Output is compared from the first digo heading on, so any lines before it may differ.
        const Cejecucion cargada =
            corre(m_dir, {"bdc", (m_dir / "obra.dll").string(), c.derivado, "--precios", bc3});
        ASSERT_EQ(cargada.estado, 0) << cargada.salida << cargada.errores;
        const size_t i = interno.salida.find("digo\t"), j = cargada.salida.find("digo\t");
        ASSERT_NE(j, std::string::npos) << cargada.salida;
        EXPECT_EQ(cargada.salida.substr(j), interno.salida.substr(i));

        // The same by options, and without prices the library's own decomposition.
        a = {"bdc", (m_dir / "obra.dll").string(), c.familia};
        // Options are appended after the family code; with no --precios the decomposition comes
        // from the library alone.
        a.insert(a.end(), c.opciones.begin(), c.opciones.end());
        r = corre(m_dir, a);
        ASSERT_EQ(r.estado, 0) << r.salida << r.errores;
        EXPECT_NE(r.salida.find(std::string("digo\t") + c.derivado + "\n"), std::string::npos)
            << r.salida;
        EXPECT_NE(r.salida.find("Descomposici"), std::string::npos) << r.salida;
    }
}

// A library built for Windows is not loaded; an unknown code is refused with a message.
TEST_F(Param, BdcRefusesForeignLibrariesAndUnknownCodes)
{
    // The file is not a loadable library for this platform, so bdc must refuse it with status 1.
    std::ofstream(m_dir / "ajena.dll", std::ios::binary) << "MZ\x90" << std::string(200, '\0');
    Cejecucion r = corre(m_dir, {"bdc", (m_dir / "ajena.dll").string(), "ABC123bc"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("no es una librer"), std::string::npos) << r.errores;
    // Omitting the code is a usage error, status 2.
    r = corre(m_dir, {"bdc", (m_dir / "ajena.dll").string()});
    EXPECT_EQ(r.estado, 2);
}
