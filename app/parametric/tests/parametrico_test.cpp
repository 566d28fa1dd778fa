// Parametric families: option letters and combinations, the statement language, its
// translation into a script program (checked against the interpreter on every combination),
// the restricted script host, pricing, and the real families of the exchange-file anchors.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/exchange/tests/anclas.h"
#include "app/parametric/Cparametrico.h"
#include "app/parametric/Cparint.h"
#include "app/parametric/catalogo.h"
#include "app/parametric/fuente_bc3.h"
#include "app/parametric/gespar.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"

namespace
{

// The shipped data folder as the program's public folder: the library script of the
// script engine is the one the program ships.
class Cdatos_par : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* d = std::getenv("CUBREL_DATOS_PRUEBA");
        ASSERT_TRUE(d && *d) << "CUBREL_DATOS_PRUEBA not set";
        const std::filesystem::path privada =
            std::filesystem::temp_directory_path() / ("cubrel_par_" + std::to_string(getpid()));
        std::filesystem::create_directories(privada);
        pon_programa(d, privada.string().c_str(), "cubrel");
    }
};
[[maybe_unused]] ::testing::Environment* const DATOS_PAR =
    ::testing::AddGlobalTestEnvironment(new Cdatos_par);

struct Cderivado {
    int estado = 0;
    std::string error, codigo, resumen, texto;
    double precio = 0;
    std::vector<std::string> lineas;
};

Cderivado deriva(Cfuente_bc3& fuente, const std::string& codigo)
{
    gespar g(fuente);
    Cderivado r;
    EXPECT_EQ(g.carga_libreria(), 0) << ultimo_error;
    Cparametrico f(&g, 0);
    r.estado = g.lee_derivado(f, codigo);
    if (r.estado)
        r.error = ultimo_error;
    r.codigo = f.resultado().codigo;
    r.resumen = f.resultado().resumen;
    r.texto = f.resultado().texto;
    r.precio = f.precio();
    r.lineas = f.lineas();
    return r;
}

// The statement program translated into a script program, through a family loaded alone.
std::string traduce(const std::string& programa)
{
    Cparametrico f(nullptr, 0);
    Cparint motor(f);
    EXPECT_EQ(motor.define(programa), 0) << ultimo_error;
    std::string js;
    EXPECT_EQ(motor.traduce_js(js, nullptr), 0);
    return js;
}

// A family with three parameters, constants, number and text arrays, conditional yields,
// percentage lines, an error rule and a derived component of a second family.
const char* const MURO = "#Muro de bloques\n"
                         "\\ESPESOR\\10 cm\\15 cm\\20 cm\\\n"
                         "\\ACABADO \\ Liso\\Rugoso\\\n"
                         "\\ALTURA\\Baja\\Media\\Alta\\\n"
                         "%K(3)=1.5,2,\n"
                         "   2.5\n"
                         "$L(2)=\"liso\",\"rugoso\"\n"
                         "$E=\"Combinación no permitida\"\n"
                         "%E=(%A=c)&(%C=a)\n"
                         "%M=%K(%A)*2\n"
                         "MAT01 :%K(%A)*(%B=a)+0.5\n"
                         "MAT02 :%K(%A)*1.1*(%B==b)\n"
                         "MO%C : 0.25*%C\n"
                         "BLQ%B : %M\n"
                         "%% : 3\n"
                         "%% : 0.5*(%C=c)\n"
                         "\\RESUMEN\\Muro de $A $L(%B) altura $C (%A%B%C)\\\n"
                         "\\TEXTO\\Muro $A,\n"
                         "acabado $L(%B).\\\n";

const char* const BLOQUE = "\\TIPO\\Liso\\Rugoso\\\n"
                           "%P(2)=12.5,18.75\n"
                           ":: %P(%A)*1\n"
                           "\\R\\Bloque $A\\\n";

void llena_muro(Cfuente_bc3& f, const std::string& muro, const std::string& bloque)
{
    f.agrega_concepto(".", "", "Raíz", 0, 1);
    f.agrega_concepto("MAT01", "ud", "Bloque liso", 1.23, 3);
    f.agrega_concepto("MAT02", "ud", "Bloque rugoso", 2.35, 3);
    f.agrega_concepto("MOa", "h", "Oficial", 20.5, 3);
    f.agrega_concepto("MOb", "h", "Oficial 2", 21.75, 3);
    f.agrega_concepto("MOc", "h", "Oficial 3", 23.1, 3);
    f.agrega_concepto("%", "%", "Medios auxiliares", 0, 7);
    f.agrega_concepto("MURO$", "m2", "Muro", 0, 2);
    f.agrega_concepto("BLQ$", "ud", "Bloque", 0, 2);
    f.pon_programa("MURO$", muro);
    f.pon_programa("BLQ$", bloque);
}

// A private folder for catalogue files, removed at the end of the test.
class Ccarpeta
{
public:
    Ccarpeta()
        : m_ruta(std::filesystem::temp_directory_path() /
                 ("cubrel_cat_" + std::to_string(getpid()) + "_" + std::to_string(++s_n)))
    {
        std::filesystem::create_directories(m_ruta);
    }
    ~Ccarpeta() { std::filesystem::remove_all(m_ruta); }
    std::string ruta() const { return m_ruta.string(); }

private:
    static inline int s_n = 0;
    std::filesystem::path m_ruta;
};

void graba(const std::string& ruta, const std::string& bytes)
{
    std::FILE* f = std::fopen(ruta.c_str(), "wb");
    ASSERT_TRUE(f);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

// The catalogue of the translated MURO and BLQ families (with the project library script
// the script engine runs), appended to a few template bytes.
std::string catalogo_muro(const std::string& libreria, std::string bytes = "MZ plantilla")
{
    std::vector<Cfamilia_cat> fam;
    for (const auto& [cod, pro] : {std::pair{"BLQ", BLOQUE}, std::pair{"MURO", MURO}})
        fam.push_back({cod, quita_comentarios(traduce(pro).substr(2)), 0, {}});
    EXPECT_EQ(escribe_catalogo(bytes, quita_comentarios(libreria), fam), 0) << ultimo_error;
    return bytes;
}

} // namespace

TEST(Cparametrico, OptionLettersAndCombinations)
{
    struct Caso {
        int n;
        char letra;
    };
    for (const Caso& c : {Caso{1, 'a'}, Caso{26, 'z'}, Caso{27, 'A'}, Caso{52, 'Z'}, Caso{53, '0'},
                          Caso{62, '9'}, Caso{63, 0}, Caso{0, 0}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(letra_de_opcion(c.n), c.letra);
        if (c.letra) {
            EXPECT_EQ(opcion_de_letra(c.letra), c.n);
        }
    }
    EXPECT_EQ(opcion_de_letra('-'), 0);

    Cparametrico f(nullptr, 0);
    EXPECT_EQ(f.combinaciones(), 1);
    f.pon_codigo("F");
    EXPECT_EQ(f.codigo_derivado(), "F");
    ASSERT_EQ(f.agrega_parametro("A", {"x", "y"}), 0);
    ASSERT_EQ(f.agrega_parametro("B", {"1", "2", "3"}), 0);
    f.prepara_opciones();
    EXPECT_EQ(f.codigo_derivado(), ""); // no code while a choice is unset
    EXPECT_EQ(f.combinaciones(), 6);
    f.pon_combinacion(0);
    EXPECT_EQ(f.codigo_derivado(), "Faa");
    f.pon_combinacion(1); // the last parameter varies fastest
    EXPECT_EQ(f.codigo_derivado(), "Fab");
    f.pon_combinacion(5);
    EXPECT_EQ(f.codigo_derivado(), "Fbc");
    EXPECT_EQ(f.texto_opcion(f.indice_opcion(1, 2)), "3");

    // Dynamic sizes with a clear limit: too many options or parameters are refused.
    std::vector<std::string> muchas(63, "o");
    EXPECT_NE(f.agrega_parametro("C", muchas), 0);
    EXPECT_NE(std::string(ultimo_error).find("Demasiadas opciones"), std::string::npos);
    Cparametrico g(nullptr, 0);
    for (int i = 0; i < PAR_MAX_PARAMETROS; ++i)
        ASSERT_EQ(g.agrega_parametro("P", {"a"}), 0);
    EXPECT_NE(g.agrega_parametro("P", {"a"}), 0);
    EXPECT_NE(std::string(ultimo_error).find("Demasiados parámetros"), std::string::npos);
}

TEST(Cparint, ParsingErrors)
{
    struct Caso {
        const char* id;
        const char* programa;
        const char* error; // null: accepted
    };
    const Caso casos[] = {
        {"1", "\\R\\a\\\n\\RESUMEN\\b\\\n", "Resumen duplicado"},
        {"2", "A :: 3\n", "Precio incorrecto"},
        {"3", "X:1\n::3\n", "Precio y descomposición a la vez"},
        {"4", "::3\n::4\n", "Precio duplicado"},
        {"5", "$A=\"abc\n", "Comillas sin cerrar"},
        {"6", "\\TEXTO\\abc\n", "Barras inclinadas a la izquierda sin cerrar"},
        {"7", "%K=(1+2\n", "Paréntesis sin cerrar"},
        {"8",
         "\\P1\\a\\\n\\P2\\a\\\n\\P3\\a\\\n\\P4\\a\\\n\\P5\\a\\\n\\P6\\a\\\n\\P7\\a\\\n"
         "\\P8\\a\\\n\\P9\\a\\\n",
         "Demasiados parámetros"},
        {"10", "%X(32766,32766)=1\n", "Matriz demasiado grande"},
        {"9", "%K=1+\n2\n::%K\n", nullptr}, // joined after the operator
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cparametrico f(nullptr, 0);
        Cparint m(f);
        const int r = m.define(c.programa);
        if (!c.error) {
            EXPECT_EQ(r, 0) << ultimo_error;
            continue;
        }
        EXPECT_NE(r, 0);
        EXPECT_NE(std::string(ultimo_error).find(c.error), std::string::npos) << ultimo_error;
    }
    Cparametrico f(nullptr, 0);
    Cparint m(f);
    ASSERT_EQ(m.define("\\ESPESOR\\10\\15\\20\\\n%K=1+\n2\n%J=3\n%J\n"), 0);
    ASSERT_EQ(f.parametros(), 1);
    EXPECT_EQ(f.etiqueta(0), "ESPESOR");
    EXPECT_EQ(f.opciones(0), 3);
    ASSERT_EQ(m.sentencias().size(), 3u); // "%K=1+2", "%J=3", "%J"
    EXPECT_EQ(m.tipos()[0], SENT_CONSTANTE);
}

TEST(Cparint, TranslationShape)
{
    const std::string js = traduce(MURO);
    EXPECT_EQ(js.compare(0, 4, "js\r\n"), 0);
    EXPECT_NE(js.find("var K=[1.5,2,2.5]\r\n"), std::string::npos) << js;
    EXPECT_NE(js.find("\tif (E) return \"Combinación no permitida\";\r\n\tif (valida) return;"),
              std::string::npos)
        << js;
    EXPECT_NE(js.find("bdc_porcentaje(3)"), std::string::npos) << js;
    const std::string sin_error = traduce("\\A\\x\\y\\\n::1\n");
    EXPECT_NE(sin_error.find("{\r\n\tE=0;\r\n\tif (valida) return;\r\n"), std::string::npos)
        << sin_error;
}

// Every combination of the fixture family: the interpreter, its translation and the
// catalogue built from the translation give the same status, derived code, summary, text,
// price and priced decomposition.
TEST(Cparint, ThreeEnginesPriceEveryCombinationAlike)
{
    Cfuente_bc3 interprete, guion, catalogo;
    llena_muro(interprete, MURO, BLOQUE);
    llena_muro(guion, traduce(MURO), traduce(BLOQUE));
    Ccarpeta dir;
    {
        gespar gg(guion);
        ASSERT_EQ(gg.carga_libreria(), 0) << ultimo_error;
        graba(dir.ruta() + "/MUROS.dll", catalogo_muro(gg.libreria_proyecto()));
    }
    llena_muro(catalogo, "DLL", "dll");
    catalogo.pon_ajuste("par_dll", "MUROS");
    catalogo.pon_carpeta(dir.ruta());
    // The same catalogue after the program's own library (a private Macros folder holds the
    // shipped copy): the manager loads it and its families answer through the library.
    Cfuente_bc3 libreria;
    llena_muro(libreria, "DLL", "dll");
    libreria.pon_ajuste("par_dll", "PROPIA");
    libreria.pon_carpeta(dir.ruta());
    const std::filesystem::path macros = std::filesystem::path(carpeta_privada()) / "Macros";
    std::error_code ec;
    std::filesystem::copy(std::filesystem::path(carpeta_publica()) / "Macros", macros,
                          std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    struct Cborra {
        std::filesystem::path p;
        ~Cborra()
        {
            std::error_code ec;
            std::filesystem::remove_all(p, ec);
        }
    } borra{macros};
    std::filesystem::copy_file(BASE_SO, macros / "libbase.so",
                               std::filesystem::copy_options::overwrite_existing);
    {
        gespar gg(guion);
        ASSERT_EQ(gg.carga_libreria(), 0) << ultimo_error;
        std::ifstream base(BASE_SO, std::ios::binary);
        const std::string codigo((std::istreambuf_iterator<char>(base)),
                                 std::istreambuf_iterator<char>());
        graba(dir.ruta() + "/PROPIA.dll", catalogo_muro(gg.libreria_proyecto(), codigo));
        gespar gl(libreria);
        ASSERT_EQ(gl.carga_libreria(), 0) << ultimo_error;
        EXPECT_TRUE(gl.libreria().abierta());
        gespar gc(catalogo); // a catalogue without our code in front stays data
        ASSERT_EQ(gc.carga_libreria(), 0) << ultimo_error;
        EXPECT_FALSE(gc.libreria().abierta());
    }
    gespar g(interprete);
    ASSERT_EQ(g.carga_libreria(), 0) << ultimo_error;
    Cparametrico f(&g, 0);
    ASSERT_EQ(g.lee(f, interprete.ide_codigo("MURO$")), 0) << ultimo_error;
    ASSERT_EQ(f.combinaciones(), 18);
    int validas = 0;
    for (int64_t n = 0; n < f.combinaciones(); ++n) {
        f.pon_combinacion(n);
        const std::string codigo = f.codigo_derivado();
        SCOPED_TRACE(codigo);
        const Cderivado a = deriva(interprete, codigo);
        for (Cfuente_bc3* otra : {&guion, &catalogo, &libreria}) {
            SCOPED_TRACE(otra == &guion ? "guion" : otra == &catalogo ? "catalogo" : "libreria");
            const Cderivado b = deriva(*otra, codigo);
            EXPECT_EQ(a.estado, b.estado) << a.error << " / " << b.error;
            EXPECT_EQ(a.error, b.error);
            EXPECT_EQ(a.codigo, b.codigo);
            EXPECT_EQ(a.resumen, b.resumen);
            EXPECT_EQ(a.texto, b.texto);
            EXPECT_DOUBLE_EQ(a.precio, b.precio);
            EXPECT_EQ(a.lineas, b.lineas);
        }
        if (a.estado == 0)
            ++validas;
        else
            EXPECT_EQ(a.error, "Combinación no permitida");
    }
    EXPECT_EQ(validas, 16); // ESPESOR 20 cm with ALTURA Baja is refused
}

// The global parameters (O, P ...) reach both engines with the project's saved choices.
TEST(Cparint, GlobalParametersReachBothEngines)
{
    const std::string global = "\\ZONA\\Norte\\Sur\\\n::1\n";
    const std::string familia = "\\TIPO\\x\\y\\\nMO1:%O*%A\n\\R\\$A en $O\\\n";
    for (const std::string& glo : {std::string("2"), std::string("1;1"), std::string()}) {
        SCOPED_TRACE(glo);
        Cderivado r[2];
        for (int k = 0; k < 2; ++k) {
            Cfuente_bc3 f;
            f.agrega_concepto("MO1", "h", "Oficial", 10, 3);
            f.agrega_concepto("F$", "ud", "F", 0, 2);
            f.pon_programa("", k ? traduce(global) : global);
            f.pon_programa("F$", k ? traduce(familia) : familia);
            f.pon_ajuste("par_glo", glo);
            r[k] = deriva(f, "Fb");
            ASSERT_EQ(r[k].estado, 0) << r[k].error;
        }
        // Saved choices for another number of global parameters are ignored.
        const bool sur = glo == "2";
        EXPECT_EQ(r[0].resumen, sur ? "y en Sur" : "y en Norte");
        EXPECT_DOUBLE_EQ(r[0].precio, sur ? 40 : 20);
        EXPECT_EQ(r[0].resumen, r[1].resumen);
        EXPECT_EQ(r[0].lineas, r[1].lineas);
    }
}

TEST(Cparint, OneCombinationPricedByHand)
{
    Cfuente_bc3 fuente;
    llena_muro(fuente, MURO, BLOQUE);
    // 15 cm, rugoso, alta: K=2, M=4.
    const Cderivado d = deriva(fuente, "MURObbc");
    ASSERT_EQ(d.estado, 0) << d.error;
    EXPECT_EQ(d.codigo, "MURObbc");
    EXPECT_EQ(d.resumen, "Muro de 15 cm rugoso altura Alta (bbc)");
    EXPECT_EQ(d.texto, "Muro 15 cm,\r\nacabado rugoso.");
    ASSERT_EQ(d.lineas.size(), 6u);
    // MAT01 0.5 x 1.23 = 0.62 (rounded half away); MAT02 2.2 x 2.35 = 5.17;
    // MOc 0.75 x 23.10 = 17.33 (17.325); BLQb 4 x 18.75 = 75.00: 98.12;
    // % 0.03 (3 hundredths) x 98.12 = 2.94; % 0.5 (kept: not above 1) x 101.06 = 50.53.
    EXPECT_EQ(d.lineas[0], "MAT01|0.5|0|2|ud|Bloque liso|1.23");
    EXPECT_EQ(d.lineas[3], "BLQb|4|0|-9|ud|Bloque Rugoso|18.75");
    EXPECT_EQ(d.lineas[4], "%|0.03|0|7|%|Medios auxiliares|98.12");
    EXPECT_EQ(d.lineas[5], "%|0.5|0|7|%|Medios auxiliares|101.06");
    EXPECT_NEAR(d.precio, 151.59, 1e-9);
}

TEST(Cparjs, FamilyScriptsCannotReachFilesOrPrograms)
{
    for (const char* llamada : {"arclee(\"/etc/passwd\")", "programa(\"ls\")", "winejecuta(\"sh\")",
                                "dirlee(\"/\")", "incluir(\"a.xjs\")"}) {
        SCOPED_TRACE(llamada);
        Cfuente_bc3 f;
        f.agrega_concepto(".", "", "", 0, 1);
        f.agrega_concepto("F$", "ud", "F", 0, 2);
        f.pon_programa("F$", std::string("js\nfunction BdcDefine(){return \"P|x|y\";}\n"
                                         "function BdcCalcula(o){ ") +
                                 llamada + "; return \"\"; }\n");
        const Cderivado d = deriva(f, "Fa");
        EXPECT_NE(d.estado, 0);
        EXPECT_NE(d.error.find("Función no permitida en un paramétrico"), std::string::npos)
            << d.error;
    }
    // The formula helpers stay reachable.
    Cfuente_bc3 f;
    f.agrega_concepto(".", "", "", 0, 1);
    f.agrega_concepto("F$", "ud", "F", 0, 2);
    f.pon_programa("F$", "js\nfunction BdcDefine(){return \"P|x|y\";}\n"
                         "function BdcCalcula(o){ return \"\"; }\n"
                         "function BdcResumen(){ return letra(1) + \"/\" + bdc_codigo; }\n"
                         "function BdcPrecio(){ return \"12.5\"; }\n");
    const Cderivado d = deriva(f, "Fb");
    ASSERT_EQ(d.estado, 0) << d.error;
    EXPECT_EQ(d.resumen, "UN/F$"); // letra() writes a number in words
    EXPECT_DOUBLE_EQ(d.precio, 12.5);
}

TEST(Cparjs, ScriptsThatLoopStopAndOutsideTextsStayTexts)
{
    Cfuente_bc3 f;
    f.agrega_concepto(".", "", "", 0, 1);
    f.agrega_concepto("F$", "ud", "a\"b\\\nc');x=(", 0, 2);
    f.agrega_concepto("G$", "ud", "G", 0, 2);
    f.pon_programa("F$", "js\nfunction BdcDefine(){return \"P|x\";}\n"
                         "function BdcCalcula(o){ return \"\"; }\n"
                         "function BdcResumen(){ return bdc_resumen; }\n");
    f.pon_programa("G$", "js\nfunction BdcDefine(){return \"P|x\";}\n"
                         "function BdcCalcula(o){ for (;;) {} }\n");
    gespar g(f);
    ASSERT_EQ(g.carga_libreria(), 0) << ultimo_error;
    g.pon_limite_guion(200);
    Cparametrico p(&g, 0);
    ASSERT_EQ(g.lee_derivado(p, "Fa"), 0) << ultimo_error;
    EXPECT_EQ(p.resultado().resumen, "a\"b\\\nc');x=(");
    EXPECT_NE(g.lee_derivado(p, "Ga"), 0);
    EXPECT_NE(std::string(ultimo_error).find("Tiempo de ejecución agotado"), std::string::npos)
        << ultimo_error;
}

TEST(gespar, PricingRules)
{
    Cfuente_bc3 f;
    f.agrega_concepto(".", "", "", 0, 1);
    f.agrega_concepto("MO1", "h", "Oficial", 10, 3);
    f.agrega_concepto("MO2", "h", "Peón", 8, 3);
    f.agrega_concepto("MT1", "kg", "Acero", 2, 3);
    f.agrega_concepto("MO%", "%", "Herramientas", 0, 7);
    f.agrega_concepto("%CI", "%", "Costes indirectos", 0, 7);
    gespar g(f);
    Cparfam cache(g);
    std::vector<std::string> l = {
        "MO1|2", "MT1|0.000001", "MO2|1|1.000001", "MT1|3|2", "MO%|0.1", "%CI|0.06", "|x"};
    double total = 0;
    ASSERT_EQ(g.precio_descompuesto(l, total, 0, cache, false), 0) << ultimo_error;
    ASSERT_EQ(l.size(), 6u); // the zero yield line is gone; a line without code stays
    EXPECT_EQ(l[1], "MO2|1|0|3|h|Peón|8.00");            // a factor within 0.00001 of 1 is none
    EXPECT_EQ(l[3], "MO%|0.1|0|5|%|Herramientas|28.00"); // only the MO lines
    EXPECT_EQ(l[4], "%CI|0.06|0|6|%|Costes indirectos|42.80"); // everything before
    EXPECT_NEAR(total, 20 + 8 + 12 + 2.8 + 2.57, 1e-9);

    std::vector<std::string> nada = {"NOEXISTE1|1"};
    EXPECT_NE(g.precio_descompuesto(nada, total, 0, cache, false), 0);
    EXPECT_NE(std::string(ultimo_error).find("Código no encontrado"), std::string::npos);

    for (int i = 0; i < static_cast<int>(Cparfam::MAX_CACHE); ++i)
        cache.guarda_precio("C" + std::to_string(i), i, i);
    EXPECT_EQ(cache.en_cache(), Cparfam::MAX_CACHE);
    cache.guarda_precio("otro", 1, 1);
    EXPECT_EQ(cache.en_cache(), 1u);
}

TEST(gespar, ResolvesTheLongestFamilyPrefix)
{
    Cfuente_bc3 f;
    f.agrega_concepto(".", "", "", 0, 1);
    f.agrega_concepto("AB$", "", "", 0, 2);
    f.agrega_concepto("ABC$", "", "", 0, 2);
    f.pon_programa("AB$", "\\Q\\x\\y\\\n::1\n");
    f.pon_programa("ABC$", "\\Q\\x\\y\\\n::2\n");
    std::vector<int32_t> op;
    EXPECT_EQ(familia_por_prefijo(f, "ABCb", &op), f.ide_codigo("ABC$"));
    EXPECT_EQ(op, std::vector<int32_t>{2});
    EXPECT_EQ(familia_por_prefijo(f, "ABa", nullptr), f.ide_codigo("AB$"));
    EXPECT_EQ(familia_por_prefijo(f, "A%b", nullptr), 0);
    EXPECT_EQ(deriva(f, "ABCb").precio, 2);
    EXPECT_EQ(deriva(f, "ABb").precio, 1);
    EXPECT_EQ(deriva(f, "XYa").estado, 1); // no family
}

// Real families of an open FIEBDC-3 tool's examples.
class Anclas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = carpeta_anclas();
        if (m_dir.empty() || !std::filesystem::is_directory(m_dir))
            GTEST_SKIP() << "no están los archivos FIEBDC-3 de referencia (" << m_dir << ")";
    }
    // The price of a derived code with the interpreter and with the translated program.
    void precios(const char* archivo, const std::string& codigo, const char* familia, Cderivado& a,
                 Cderivado& b)
    {
        Cfuente_bc3 f;
        ASSERT_EQ(f.lee((m_dir + "/" + archivo).c_str()), 0) << ultimo_error;
        a = deriva(f, codigo);
        std::string pro;
        ASSERT_EQ(f.programa(f.ide_codigo(familia), pro), 0);
        f.pon_programa(familia, traduce(pro));
        b = deriva(f, codigo);
    }
    std::string m_dir;
};

TEST_F(Anclas, Parametric01)
{
    // "<6 m" (b), Diurno (a), Volumen escaso (b), "i < 3 horas" (c).
    Cderivado a, b;
    precios("pycost__test_parametric_01.bc3", "AAA010babc", "AAA010$", a, b);
    ASSERT_EQ(a.estado, 0) << a.error;
    ASSERT_EQ(b.estado, 0) << b.error;
    EXPECT_EQ(a.lineas, b.lineas);
    EXPECT_EQ(a.resumen, "Apeo de estructuras c/metal <6 m. (D/<3/E)");
    EXPECT_EQ(a.resumen, b.resumen);
    // The reference 7 237.44 is 96 m2 (4 x 2 x 12) at 75.39. Here each line's yield is
    // rounded to decr (3) half away from zero and its amount to decp (2): oficial 1.105 h x
    // 21.51 = 23.77, peón 0.553 h x 19.92 = 11.02, ayudante 1.105 h x 20.42 = 22.56, equipo
    // 1.94: 59.29; volumen escaso 20 % = 11.86; indirect costs 6 % of 71.15 = 4.27: 75.42,
    // so 7 240.32. The reference rounds the peón's yield 0.5*0.85*1.3, held in binary as
    // 0.55249999..., down to 0.552 and rounds no amount: 59.26849 x 1.2 x 1.06 = 75.3895.
    EXPECT_NEAR(a.precio, 75.42, 1e-9);
    EXPECT_DOUBLE_EQ(a.precio, b.precio);
    EXPECT_NEAR(a.precio * 4 * 2 * 12, 7240.32, 1e-6);
}

TEST_F(Anclas, Parametric05)
{
    Cderivado a, b;
    precios("pycost__test_parametric_05.bc3", "SAA010b", "SAA010$", a, b);
    ASSERT_EQ(a.estado, 0) << a.error;
    ASSERT_EQ(b.estado, 0) << b.error;
    EXPECT_EQ(a.resumen, "Casco de seguridad ajustable rueda.");
    EXPECT_EQ(a.lineas, b.lineas);
    // 10.64 + 6 % indirect costs (0.64) = 11.28. The reference 11.20 equals 10.64 / 0.95,
    // a 5 % margin on the sale price, which is not what the family's 6 % line says.
    EXPECT_NEAR(a.precio, 11.28, 1e-9);
    EXPECT_DOUBLE_EQ(a.precio, b.precio);
}

TEST(Ccatalogo_par, CommentsGoOutsideStringsOnly)
{
    struct Caso {
        const char* entrada;
        const char* salida;
    };
    const Caso casos[] = {
        {"a=1; // x\nb=2;", "a=1; \nb=2;"},
        {"s=\"http://x\"; // y", "s=\"http://x\"; // y"}, // a comment on the last line stays
        {"s='//no'; t=1;//c\n", "s='//no'; t=1;\n"},
        {"a/* b */c", "ac"},
        {"q=\"\\\"/*\";/*x*/", "q=\"\\\"/*\";"},
        {"a /* sin cierre", "a /* sin cierre"},
        {"r = /\\/\\//g; x = a / b; // c\n", "r = /\\/\\//g; x = a / b; \n"},
        {"return /[/]/.test(s);//c\n", "return /[/]/.test(s);\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(quita_comentarios(c.entrada), c.salida);
    }
}

TEST(Ccatalogo_par, LayoutAndCodeLimits)
{
    std::string b = "BASE";
    std::vector<Cfamilia_cat> fam = {{".", "g()", 0, {}}, {"ABCDEFGHIJK", "f()", 2, {0, 1, 1, 0}}};
    ASSERT_EQ(escribe_catalogo(b, "lib()", fam), 0) << ultimo_error;
    Ccatalogo_par c;
    ASSERT_EQ(c.abre_datos(b), 0) << ultimo_error;
    EXPECT_EQ(c.posicion_libreria(), 4u); // the template stays in front
    EXPECT_EQ(b.compare(0, 4, "BASE"), 0);
    EXPECT_EQ(c.libreria(), "lib()");
    ASSERT_EQ(c.indice().size(), 2u);
    Cfamilia_cat f;
    ASSERT_EQ(c.familia("ABCDEFGHIJK$x", f), 0); // the code is cut at "$"
    EXPECT_EQ(f.guion, "f()");
    EXPECT_EQ(f.tipo, 2);
    EXPECT_EQ(f.lista, (std::vector<int8_t>{0, 1, 1, 0}));
    EXPECT_EQ(c.familia("ZZ", f), 1);

    // A twelve-character code is refused and nothing is written.
    std::string v = "BASE";
    fam.push_back({"ABCDEFGHIJKL", "", 0, {}});
    EXPECT_NE(escribe_catalogo(v, "", fam), 0);
    EXPECT_NE(std::string(ultimo_error).find("más de 11 caracteres"), std::string::npos);
    EXPECT_EQ(v, "BASE");

    // No family: an index of 0 entries, still followed by the trailer.
    std::string vacio;
    ASSERT_EQ(escribe_catalogo(vacio, "", {}), 0);
    ASSERT_EQ(c.abre_datos(vacio), 0) << ultimo_error;
    EXPECT_TRUE(c.indice().empty());
}

// A damaged catalogue is refused with a message, whether opened alone or named by a project.
TEST(Ccatalogo_par, DamagedCataloguesAreRefused)
{
    Cfuente_bc3 guion;
    llena_muro(guion, traduce(MURO), traduce(BLOQUE));
    gespar gg(guion);
    ASSERT_EQ(gg.carga_libreria(), 0) << ultimo_error;
    const std::string buena = catalogo_muro(gg.libreria_proyecto());
    Ccatalogo_par c;
    ASSERT_EQ(c.abre_datos(buena), 0);
    const uint32_t l = c.posicion_libreria(), i = c.posicion_indice();
    Cfamilia_cat f;
    ASSERT_EQ(c.familia("MURO", f), 0);

    struct Caso {
        const char* nombre;
        std::string bytes;
        const char* parte;
    };
    std::string cola = buena;
    cola[cola.size() - 1] = '\x7f'; // I past the end
    std::string indice = buena;
    indice[i + 3] = '\x7f'; // more entries than the file holds after the count
    std::string lib = buena;
    lib[l + 12] = static_cast<char>(lib[l + 12] ^ 0x5a); // inside the implode stream
    std::string trunc = buena.substr(0, buena.size() - 3);
    std::vector<Caso> casos = {
        {"truncado", trunc, "final"},
        {"cola", cola, "final"},
        {"indice", indice, "índice"},
        {"corto", "1234567", "final"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_NE(c.abre_datos(k.bytes), 0);
        EXPECT_NE(std::string(ultimo_error).find("Catálogo paramétrico dañado"), std::string::npos)
            << ultimo_error;
        EXPECT_NE(std::string(ultimo_error).find(k.parte), std::string::npos) << ultimo_error;
    }
    // A bad compressed block: the library when opening, or a family's script when read.
    if (c.abre_datos(lib) == 0) {
        EXPECT_NE(c.libreria(), gg.libreria_proyecto());
    } else {
        EXPECT_NE(std::string(ultimo_error).find("bloque comprimido"), std::string::npos)
            << ultimo_error;
    }
    std::string fam = buena;
    const uint32_t pos = c.abre_datos(buena) == 0 ? c.indice()[1].second : 0;
    for (uint32_t k = pos + 10; k < pos + 16; ++k)
        fam[k] = '\xff';
    ASSERT_EQ(c.abre_datos(fam), 0) << ultimo_error;
    EXPECT_NE(c.familia("MURO", f), 0);
    EXPECT_NE(std::string(ultimo_error).find("bloque comprimido"), std::string::npos)
        << ultimo_error;

    // A catalogue script runs in the same restricted host as a project's scripts.
    {
        Ccarpeta d;
        std::string b;
        ASSERT_EQ(escribe_catalogo(b, "",
                                   {{"F",
                                     "function BdcDefine(){return \"P|x\";}\n"
                                     "function BdcCalcula(o){ programa(\"ls\"); return \"\"; }\n",
                                     0,
                                     {}}}),
                  0);
        graba(d.ruta() + "/LIB.dll", b);
        Cfuente_bc3 p;
        p.agrega_concepto(".", "", "", 0, 1);
        p.agrega_concepto("F$", "ud", "F", 0, 2);
        p.pon_programa("F$", "DLL");
        p.pon_ajuste("par_dll", "LIB");
        p.pon_carpeta(d.ruta());
        const Cderivado r = deriva(p, "Fa");
        EXPECT_NE(r.estado, 0);
        EXPECT_NE(r.error.find("Función no permitida en un paramétrico"), std::string::npos)
            << r.error;
    }

    // Named by a project: the manager refuses to load.
    Ccarpeta dir;
    graba(dir.ruta() + "/MAL.dll", trunc);
    Cfuente_bc3 p;
    llena_muro(p, "DLL", "DLL");
    p.pon_ajuste("par_dll", "MAL");
    p.pon_carpeta(dir.ruta());
    gespar g(p);
    EXPECT_NE(g.carga_libreria(), 0);
    EXPECT_NE(std::string(ultimo_error).find("Catálogo paramétrico dañado"), std::string::npos)
        << ultimo_error;
    // A library name that leaves the project's folder is refused before any file is read.
    p.pon_ajuste("par_dll", "../MAL");
    EXPECT_NE(g.carga_libreria(), 0);
    EXPECT_NE(std::string(ultimo_error).find("Nombre de librería paramétrica no permitido"),
              std::string::npos)
        << ultimo_error;
}
