// The client-firm workbook scripts through cubrel-tool: "expTelm" with the variables the
// export dialog puts before it, and "imptelm" reading back what it wrote into a fresh project.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/exchange/tests/anclas.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "app/shell/tool/tests/herramienta_prueba.h"

namespace fs = std::filesystem;

namespace
{

// Root folder of expTelm.xjs and imptelm.xjs, which the tests read and run as script text.
const fs::path MACROS_TELM = fs::path(CUBREL_MACROS);

// Chapter B has nothing in it (amount zero); the root adds up to 55.
constexpr const char* OBRA_TELM = "~V||FIEBDC-3/2020|t||ANSI|\r\n"
                                  "~C|OBRA##||Obra|||0|\r\n"
                                  "~C|A#||Capitulo A|||0|\r\n"
                                  "~C|B#||Capitulo B|||0|\r\n"
                                  "~C|Z#||Capitulo Z|||0|\r\n"
                                  "~C|P1|m2|Partida uno|10||0|\r\n"
                                  "~C|P2|ud|Partida dos|2.5||0|\r\n"
                                  "~C|P3|m|Partida tres|4||0|\r\n"
                                  "~T|P3|Texto largo de la partida tres|\r\n"
                                  "~D|OBRA##|A#\\1\\1\\B#\\1\\1\\Z#\\1\\1\\|\r\n"
                                  "~D|A#|P1\\1\\3\\P2\\1\\2\\|\r\n"
                                  "~D|Z#|P3\\1\\5\\|\r\n";

// Reads the data rows of a workbook back as "level:code:quantity:amount" joined by spaces.
constexpr const char* LEE_LIBRO = "var l = libro();\n"
                                  "if (l.abre(ruta) != 0) error();\n"
                                  "var s = [];\n"
                                  "for (var f = 3; f < l.filnum(); f++)\n"
                                  "    if (l.lee(f, 2) != '')\n"
                                  "        s.push(l.lee(f, 0) + ':' + l.lee(f, 2) + ':' + "
                                  "l.lee(f, 5) + ':' + l.lee(f, 7));\n"
                                  "RetVal(s.join(' ') + '|' + l.lee(l.filnum() - 1, 7));\n";

// Reads the whole file as bytes, without newline conversion. A file that cannot be opened gives an
// empty string.
std::string lee_texto(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Chapters (type 1) with their prices, from a project's dump.
std::map<std::string, std::string> capitulos(const std::string& volcado)
{
    // Keyed by code, so comparing two dumps ignores the order of their rows.
    std::map<std::string, std::string> r;
    std::istringstream s(volcado);
    std::string l;
    // con is true only while inside the [con] section. Any line starting with '[' resets it.
    bool con = false;
    while (std::getline(s, l)) {
        if (!l.empty() && l[0] == '[')
            con = l == "[con]";
        // Rows count only when tip=1 appears as a whole tab-delimited field.
        if (!con || l.find("\ttip=1\t") == std::string::npos)
            continue;
        // The key runs from the fifth character to the first tab. The price is the text after
        // "\tpre=" up to the next tab, so "\tpre=35\t" gives "35".
        const size_t p = l.find("\tpre=");
        r[l.substr(4, l.find('\t') - 4)] = l.substr(p + 5, l.find('\t', p + 1) - p - 5);
    }
    return r;
}

} // namespace

class Telm : public Cprueba_herramienta
{
protected:
    Cejecucion herramienta(std::vector<std::string> args)
    {
        return ejecuta_programa(m_dir, CUBREL_TOOL, std::move(args), /*aislado=*/true);
    }
    // A project made from a FIEBDC-3 text.
    std::string proyecto(const std::string& nombre, const std::string& bc3)
    {
        // The FIEBDC text is written as bytes to nombre.bc3 and imported to nombre.qub beside it.
        // The path is returned even if the import failed, and that failure is recorded.
        const fs::path f = m_dir / (nombre + ".bc3");
        std::ofstream(f, std::ios::binary) << bc3;
        const std::string q = (m_dir / (nombre + ".qub")).string();
        const Cejecucion r = herramienta({"import", f.string(), "--project", q});
        EXPECT_EQ(r.estado, 0) << r.errores;
        return q;
    }
    // A script text run on a project; its RetVal, or "ERROR: " and the messages.
    std::string corre(const std::string& qub, const std::string& texto,
                      std::vector<std::string> extra = {})
    {
        // Every call overwrites the same guion.xjs, so one run must end before the next file is
        // written.
        const fs::path x = m_dir / "guion.xjs";
        std::ofstream(x, std::ios::binary) << texto;
        std::vector<std::string> args{"script", qub, x.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const Cejecucion r = herramienta(args);
        std::string s = r.salida;
        if (!s.empty() && s.back() == '\n')
            s.pop_back();
        // The "ERROR: " prefix lets callers check for failure by searching for ERROR, whatever the
        // tool's messages say.
        return r.estado == 0 ? s : "ERROR: " + r.errores;
    }
    // The export script with the dialog's variables before it, as the program runs it.
    std::string exporta(const std::string& qub, const std::string& libro, int nocap0, int todo,
                        const std::string& padre = "", const std::string& sels = "")
    {
        // The variables go in front of the macro text. sels is pasted in as code, so it must be a
        // whole statement such as "var sels=[1,2];" or empty. Calls that leave padre and sels out
        // get codPadExe as an empty string.
        const std::string prefijo = "var nocap0=" + std::to_string(nocap0) +
                                    "; opcExc=3; var todo=" + std::to_string(todo) +
                                    "; var miFile=\"" + libro + "\"; var codPadExe=\"" + padre +
                                    "\"; " + sels;
        return corre(qub, prefijo + lee_texto(MACROS_TELM / "expTelm.xjs"));
    }
    // Uses LEE_LIBRO on the workbook: each row from 3 on whose column 2 is not empty becomes
    // level:code:quantity:amount. After "|" comes column 7 of the last row.
    std::string filas(const std::string& qub, const std::string& libro)
    {
        return corre(qub, "var ruta=\"" + libro + "\";\n" + LEE_LIBRO);
    }
    // Answers, as text, the rcc ide of the line whose child concept has code hijo. Those ids fill
    // sels.
    std::string linea(const std::string& qub, const char* hijo)
    {
        return corre(qub, std::string("RetVal(base.busca1(\"select r.ide from rcc r, con c where "
                                      "c.ide=r.des and c.cod='") +
                              hijo + "'\"));");
    }
};

// Worked amounts: A = P1 3×10 = 30 plus P2 2×2.5 = 5, giving 35. Z = P3 5×4 = 20. B is 0, so the
// root is 35 + 0 + 20 = 55.
TEST_F(Telm, ExportChoosesChaptersAndLines)
{
    const std::string q = proyecto("obra", OBRA_TELM);
    const std::string libro = (m_dir / "libro.xls").string();
    struct Caso {
        const char* que;
        int nocap0, todo;
        std::string padre, sels, filas;
    };
    // The line ids are looked up once, since the exports do not change the project's lines.
    const std::string a = linea(q, "A"), p2 = linea(q, "P2"), p3 = linea(q, "P3");
    const Caso casos[] = {
        {"todo sin ceros", 1, 1, "", "", "1:A:1:35 2:P1:3:30 2:P2:2:5 1:Z:1:20 2:P3:5:20|55"},
        {"todo con ceros", 0, 1, "", "",
         "1:A:1:35 2:P1:3:30 2:P2:2:5 1:B:1:0 1:Z:1:20 2:P3:5:20|55"},
        {"una línea: su descomposición", 1, 0, "A", "var sels=[" + a + "];",
         "1:P1:3:30 1:P2:2:5|35"},
        {"varias líneas en orden", 1, 2, "", "var sels=[" + p2 + "," + p3 + "];",
         "1:P2:2:5 1:P3:5:20|25"},
    };
    for (const Caso& c : casos) {
        // The workbook is removed before each export, so a case never reads rows left by the
        // previous one.
        fs::remove(libro);
        const std::string total = exporta(q, libro, c.nocap0, c.todo, c.padre, c.sels);
        // The export's answer must equal the text after '|' in the expected rows, that is, the
        // last row's amount.
        EXPECT_EQ(total, c.filas.substr(c.filas.find('|') + 1)) << c.que;
        EXPECT_EQ(filas(q, libro), c.filas) << c.que;
    }
    // A selection that is not a list of line numbers is refused, not run.
    EXPECT_NE(exporta(q, libro, 1, 2, "", "var sels=['1 or 1=1', 2];").find("ERROR"),
              std::string::npos);
}

TEST_F(Telm, ImportReadsWhatExportWrote)
{
    const std::string q = proyecto("obra", OBRA_TELM);
    const std::string libro = (m_dir / "libro.xls").string();
    // Zero chapters are kept, so this export writes six data rows: A, P1, P2, B, Z and P3.
    ASSERT_EQ(exporta(q, libro, 0, 1), "55");
    // A header-only FIEBDC text gives a project with no chapters to receive the import.
    const std::string nueva = proyecto("nueva", "~V||FIEBDC-3/2020|t||ANSI|\r\n");
    const std::string imp = lee_texto(MACROS_TELM / "imptelm.xjs");
    // Cancelled: nothing comes in.
    EXPECT_EQ(corre(nueva, imp, {"--edicion", "--respuesta", "imptelm|1"}), "");
    // The cancelled run must leave no chapter A behind.
    EXPECT_EQ(capitulos(herramienta({"dump", nueva}).salida).count("A"), 0u);
    // The answer "imptelm|0|100=" plus the path accepts the dialog with the workbook named. The
    // result "6" matches the six rows written.
    ASSERT_EQ(corre(nueva, imp, {"--edicion", "--respuesta", "imptelm|0|100=" + libro}), "6");
    const std::string volcado = herramienta({"dump", nueva}).salida;
    // Every chapter and price, including B at zero, must equal those of the source project.
    EXPECT_EQ(capitulos(volcado), capitulos(herramienta({"dump", q}).salida)) << volcado;
    // The long text of P3 must also survive the round trip through the workbook.
    EXPECT_NE(volcado.find("Texto largo de la partida tres"), std::string::npos);
}

TEST_F(Telm, ImportRefusesWhatIsNotItsWorkbook)
{
    const std::string q = proyecto("obra", OBRA_TELM);
    const std::string imp = lee_texto(MACROS_TELM / "imptelm.xjs");
    const std::string otro = (m_dir / "otro.xls").string();
    // Builds a genuine workbook with a "Presupuesto" sheet holding only 'x', so only the header
    // check can refuse it.
    ASSERT_EQ(corre(q, "var l = libro(); l.crea(\"" + otro +
                           "\"); l.hoja(\"Presupuesto\"); l.escribe(0, 0, 'x'); "
                           "RetVal(l.cierra());"),
              "0");
    const std::string texto = (m_dir / "texto.xls").string();
    // A plain text file given an .xls name.
    std::ofstream(texto) << "Nivel;Tipo;Código\r\n";
    const struct {
        std::string libro, error;
    } casos[] = {
        {otro, "no tiene la cabecera"},
        {texto, "no es un libro de c"},
        {"", "Necesita especificar un nombre"},
    };
    for (const auto& c : casos) {
        const std::string r =
            corre(q, imp, {"--edicion", "--respuesta", "imptelm|0|100=" + c.libro});
        // Each case must fail, and it must fail with its own message, not just any error.
        EXPECT_NE(r.find("ERROR"), std::string::npos) << c.libro << ": " << r;
        EXPECT_NE(r.find(c.error), std::string::npos) << c.libro << ": " << r;
    }
}

TEST_F(Telm, AnchorBudgetRoundTripKeepsItsAmounts)
{
    const fs::path bc3 = fs::path(carpeta_anclas()) / "fparra00__pres.bc3";
    // Skipped when the anchor folder is unset or the file is missing.
    if (carpeta_anclas().empty() || !fs::exists(bc3))
        GTEST_SKIP() << "sin archivos de anclaje";
    const Cejecucion r = herramienta({"import", bc3.string(), "--project", m_ruta});
    ASSERT_EQ(r.estado, 0) << r.errores;
    const std::string libro = (m_dir / "pres.xls").string();
    const auto origen = capitulos(herramienta({"dump", m_ruta}).salida);
    // The export total must equal the price of the root chapter, keyed "." in the dump.
    ASSERT_EQ(exporta(m_ruta, libro, 0, 1), origen.at("."));
    const std::string nueva = proyecto("nueva", "~V||FIEBDC-3/2020|t||ANSI|\r\n");
    const std::string imp = lee_texto(MACROS_TELM / "imptelm.xjs");
    const std::string n = corre(nueva, imp, {"--edicion", "--respuesta", "imptelm|0|100=" + libro});
    ASSERT_EQ(n.find("ERROR"), std::string::npos) << n;
    // The whole chapter map, codes and prices, must come back unchanged.
    EXPECT_EQ(capitulos(herramienta({"dump", nueva}).salida), origen);
}
