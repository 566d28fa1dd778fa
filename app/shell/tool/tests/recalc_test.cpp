#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/ambitos.h"
#include "app/works/fases.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "platform/ado/Valor.h"
#include "app/shell/tests/ejecuta_programa.h"
#include "app/shell/tool/tests/herramienta_prueba.h"

namespace
{

// Runs cubrel-tool with the arguments.
Cejecucion ejecuta_herramienta(const std::filesystem::path& dir, std::vector<std::string> args)
{
    return ejecuta_programa(dir, CUBREL_TOOL, std::move(args));
}

std::vector<std::string> divide(const std::string& s, char c)
{
    std::vector<std::string> r(1);
    for (char x : s) {
        if (x == c)
            r.emplace_back();
        else
            r.back() += x;
    }
    return r;
}

} // namespace

class Herramienta : public Cprueba_herramienta
{
protected:

    // root -> C1 (2) -> U1 (3) -> MO1 (4, price 10); two phases, MO1 priced 11 in phase 2.
    void crea_obra()
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        const auto concepto = [&](const char* cod, int32_t tip, int32_t cla, double pre) {
            return Cprueba_herramienta::concepto(doc, cod, tip, cla, pre);
        };
        const int32_t c1 = concepto("C1", 1, 0, 0);
        const int32_t u1 = concepto("U1", 2, 1, 0);
        const int32_t mo = concepto("MO1", 7, 1, 10);
        int32_t rcc = 0;
        for (const auto& [com, des, can] :
             {std::tuple{1, c1, 2.0}, std::tuple{c1, u1, 3.0}, std::tuple{u1, mo, 4.0}}) {
            const ado::Valor p[] = {ado::Valor(++rcc), ado::Valor(static_cast<int>(com)),
                                    ado::Valor(static_cast<int>(des)), ado::Valor(rcc * 512),
                                    ado::Valor(can)};
            ASSERT_EQ(ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac) values (?,?,?,?,?,0)",
                                  doc, p),
                      0)
                << ultimo_error;
        }
        ASSERT_EQ(ejecuta_sql("insert into fas (ide,res) values (1,'F1')", doc), 0) << ultimo_error;
        ASSERT_EQ(ejecuta_sql("insert into fas (ide,res) values (2,'F2')", doc), 0) << ultimo_error;
        const ado::Valor p[] = {ado::Valor(static_cast<int>(mo))};
        ASSERT_EQ(ejecuta_sql("insert into fascon (ide,fas,con,pre) values (1,2,?,11)", doc, p), 0)
            << ultimo_error;
        ASSERT_EQ(doc.cierra(), 0);
    }

};

TEST_F(Herramienta, RecalcDumpsEveryConceptSorted)
{
    crea_obra();
    if (HasFatalFailure())
        return;
    const Cejecucion r = ejecuta_herramienta(m_dir, {"recalc", m_ruta, "--dump"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    std::vector<std::string> lineas = divide(r.salida, '\n');
    ASSERT_EQ(lineas.back(), ""); // every line ends
    lineas.pop_back();
    ASSERT_EQ(lineas.size(), 5u) << r.salida;
    EXPECT_EQ(lineas[0], "clave\ttip\tcla\tpre\tamb\t_can\t_acu\t_impcan\t_impacu\t_num\tfase1\tfase2");
    // Sorted by key text in the program's byte order; the key text in UTF-8.
    const char* claves[] = {".",
                            "2\xC2\xB7"
                            "1\xC2\xB7U1",
                            "7\xC2\xB7"
                            "1\xC2\xB7MO1",
                            "C1"};
    for (size_t i = 1; i < lineas.size(); ++i) {
        const std::vector<std::string> c = divide(lineas[i], '\t');
        ASSERT_EQ(c.size(), 12u) << lineas[i];
        EXPECT_EQ(c[0], claves[i - 1]);
    }
    const std::vector<std::string> mo = divide(lineas[3], '\t');
    EXPECT_EQ(mo[1], "7");
    EXPECT_EQ(mo[2], "1");
    EXPECT_EQ(mo[3], "10");
    EXPECT_EQ(mo[10], "");   // no row in phase 1
    EXPECT_EQ(mo[11], "11"); // phase 2
    // 2 x 3 x 4 along the only path.
    EXPECT_EQ(mo[5], "24");
    EXPECT_EQ(mo[6], "24");

    // Without --dump nothing goes to the standard output.
    const Cejecucion s = ejecuta_herramienta(m_dir, {"recalc", m_ruta});
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(s.salida, "");
}

TEST_F(Herramienta, BadArgumentsAndMissingProjects)
{
    struct Caso {
        const char* id;
        std::vector<std::string> args;
        int estado;
        const char* mensaje;
    };
    const std::string falta = (m_dir / "no_existe.qub").string();
    const Caso casos[] = {
        {"sin orden", {}, 2, "uso: cubrel-tool ORDEN"},
        {"orden desconocida", {"recalcula"}, 2, "Orden desconocida: recalcula"},
        {"sin proyecto", {"recalc"}, 2, "uso: cubrel-tool recalc PROYECTO [--dump]"},
        {"opción desconocida", {"recalc", "x.qub", "--volcado"}, 2, "uso: cubrel-tool recalc"},
        {"proyecto ausente", {"recalc", falta}, 1, "No se puede abrir el proyecto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const Cejecucion r = ejecuta_herramienta(m_dir, c.args);
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_NE(r.errores.find(c.mensaje), std::string::npos) << r.errores;
        EXPECT_EQ(r.salida, "");
    }
    EXPECT_FALSE(std::filesystem::exists(falta)); // a missing project is not created
}

namespace
{

// Writes a field through its table's rules (typed quantities, price rules, scopes).
void escribe(Cpresupuesto& doc, const char* tabla, int32_t ide, const char* campo,
             const char* texto)
{
    Cdato d;
    ASSERT_EQ(d.pon_texto(texto), 0);
    ASSERT_EQ(doc.tabla(tabla)->modifica_campo(ide, campo, d, nullptr), 0)
        << tabla << "." << campo << "=" << texto << ": " << ultimo_error;
}

} // namespace

// The example budget, built through the engine as a user would:
//   root "." -> C1 (plain chapter, quantity 2) -> U1 (unit item, type 2 class 1, quantity 3)
//   U1 -> MO001 labour 10.004, typed "1.5x4"; MT001 material 5.5, quantity 2;
//         %CI 0.05 and %MA 0.02 (percentages of every line above them);
//   coeci 5; decimals 2 everywhere but decr 3; numbering masks C##.###;
//   scopes 1 and 2, MT001 typed at 6 in scope 1; phases 1..3 with U1 done 1, +1, then 3.
TEST_F(Herramienta, ExampleBudgetGivesThePricesAmountsNumbersAndPhases)
{
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(m_ruta.c_str()), 0) << ultimo_error;
        Ctabcab& cab = doc.cabecera();
        for (const char* d : {"deci", "decp", "decu", "decc", "decm", "decdfs", "decdec", "decdes"})
            ASSERT_EQ(cab.pon_valor_entero(d, 2), 0) << d;
        ASSERT_EQ(cab.pon_valor_entero("decr", 3), 0);
        ASSERT_EQ(cab.pon_valor_doble("coeci", 5), 0);
        ASSERT_EQ(cab.pon_valor_texto("calnummas1", "C##.###"), 0);
        ASSERT_EQ(cab.pon_valor_texto("calnummas2", "C##.###"), 0);

        Ccontab& con = doc.conceptos();
        const int32_t c1 = con.crea(1, 0, "C1");
        const int32_t u1 = con.crea(2, 1, "U1");
        const int32_t mo = con.crea(7, 1, "MO001");
        const int32_t mt = con.crea(7, 3, "MT001");
        const int32_t ci = con.crea(7, 0, "%CI"); // the code makes it a percentage, 7·4
        const int32_t ma = con.crea(7, 0, "%MA");
        for (int32_t c : {c1, u1, mo, mt, ci, ma})
            ASSERT_GT(c, 0) << ultimo_error;
        ASSERT_EQ(con.cla(ci), 4);
        escribe(doc, "con", mo, "pre", "10.004");
        escribe(doc, "con", mt, "pre", "5.5");

        Ctabla& rcc = *doc.tabla("rcc");
        const auto linea = [&](int32_t padre, int32_t hijo, const char* cantidad) {
            const int32_t l = rcc.crea_relacion(padre, hijo);
            EXPECT_GT(l, 0) << ultimo_error;
            escribe(doc, "rcc", l, "_can", cantidad);
            return l;
        };
        linea(1, c1, "2");
        const int32_t l_u1 = linea(c1, u1, "3");
        linea(u1, mo, "1.5x4");
        linea(u1, mt, "2");
        linea(u1, ci, "0.05");
        linea(u1, ma, "0.02");

        Ctabamb& amb = *static_cast<Ctabamb*>(doc.tabla("amb"));
        ASSERT_GT(amb.anade("Tienda"), 0) << ultimo_error;
        ASSERT_GT(amb.anade("Obra"), 0) << ultimo_error;
        doc.pon_ambito_actual(1);
        escribe(doc, "con", mt, "pre", "6");
        doc.pon_ambito_actual(0);

        for (int32_t f : {20260131, 20260228, 20260331})
            ASSERT_EQ(crea_fase(doc, nullptr, f), 0) << ultimo_error;
        ASSERT_EQ(pon_fase_actual(doc, 1), 0);
        escribe(doc, "rcc", l_u1, "_can", "1");
        ASSERT_EQ(pon_fase_actual(doc, 2), 0);
        escribe(doc, "rcc", l_u1, "_can2", "1"); // one more: 2 accumulated
        ASSERT_EQ(pon_fase_actual(doc, 3), 0);
        escribe(doc, "rcc", l_u1, "_can", "3");
        ASSERT_EQ(pon_fase_actual(doc, 0), 0);
        ASSERT_EQ(doc.cierra(), 0) << ultimo_error;
    }

    // Automatic calculation is off: the tool recalculates every phase and switches it on.
    const Cejecucion r = ejecuta_herramienta(m_dir, {"recalc", m_ruta, "--dump"});
    ASSERT_EQ(r.estado, 0) << r.errores;
    // How each figure follows (decimals 2, decr 3, coeci 5):
    // U1: MO001 10.004 -> 10.00 x (1.5 x 4 = 6.000) = 60.00; MT001 5.50 x 2 = 11.00;
    //     %CI 0.05 x (60 + 11) = 3.55; %MA 0.02 x (60 + 11 + 3.55 = 74.55) = 1.491 -> 1.49;
    //     price 60 + 11 + 3.55 + 1.49 = 76.04.
    //     Scope 1 (MT001 at 6): 60 + 12 + 3.60 + 0.02 x 75.60 = 1.51 -> 77.11.
    // C1: a unit under a plain chapter carries coeci: 76.04 + 5 % (3.802 -> 3.80) = 79.84,
    //     x 3 = 239.52; scope 1: 77.11 + 3.86 = 80.97 x 3 = 242.91.
    // Root: 2 x 239.52 = 479.04; scope 1: 2 x 242.91 = 485.82. Scope 2 equals the base: no
    //     entries.
    // Totals: C1 2, U1 2 x 3 = 6, MO001 6 x 6 = 36, MT001 6 x 2 = 12; the percentages raise
    //     the lines above them in T': MO001 6 x 6 x 1.05 x 1.02 = 38.556, MT001 12.852; a
    //     percentage's own T is its amount per parent unit: %CI 6 x 3.55 = 21.3,
    //     %MA 6 x 1.49 = 8.94, and its T' is 0.
    // Amounts: T x price rounded to decu, to deci decimals: MO001 36 x 10.00 = 360, T'
    //     385.56; MT001 66 and 12.852 x 5.5 = 70.686 -> 70.69; percentages have no price of
    //     their own (0; none for T' 0).
    // pre reads with the price decimals of the type (MO001 10.004 -> 10.00); the phase
    //     columns show the stored prices.
    // Numbers (mask C##.###): the chapter C01, the unit C01.001; resources are not numbered.
    // Phases: phase 1 copies the budget prices of everything but chapters, and the measured
    //     line C1 -> U1 starts empty; U1 done 1, 2 and 3 gives C1 79.84, 159.68, 239.52 and
    //     the root twice that (its line to C1 keeps its 2).
    const char* esperado =
        "clave\ttip\tcla\tpre\tamb\t_can\t_acu\t_impcan\t_impacu\t_num\tfase1\tfase2\tfase3\n"
        ".\t1\t0\t479.04\ta1v485.82\t1\t1\t479.04\t479.04\t\t159.68\t319.36\t479.04\n"
        "2\xC2\xB7"
        "1\xC2\xB7U1\t2\t1\t76.04\ta1v77.11\t6\t6\t456.24\t456.24\tC01.001\t76.04\t76.04\t76.04\n"
        "7\xC2\xB7"
        "1\xC2\xB7MO001\t7\t1\t10\t\t36\t38.556\t360\t385.56\t\t10.004\t10.004\t10.004\n"
        "7\xC2\xB7"
        "3\xC2\xB7MT001\t7\t3\t5.5\ta1v6\t12\t12.852\t66\t70.69\t\t5.5\t5.5\t5.5\n"
        "7\xC2\xB7"
        "4\xC2\xB7%CI\t7\t4\t0\t\t21.3\t0\t0\t\t\t0\t0\t0\n"
        "7\xC2\xB7"
        "4\xC2\xB7%MA\t7\t4\t0\t\t8.94\t0\t0\t\t\t0\t0\t0\n"
        "C1\t1\t0\t239.52\ta1v242.91\t2\t2\t479.04\t479.04\tC01\t79.84\t159.68\t239.52\n";
    EXPECT_EQ(r.salida, esperado);
}

// A measurement read from a FIEBDC-3 record becomes the line's quantity, in the budget and
// in a phase, and reads back as the same record.
TEST_F(Herramienta, MeasurementFromARecordSetsTheQuantity)
{
    crea_obra();
    if (HasFatalFailure())
        return;
    const std::filesystem::path archivo = m_dir / "medicion.bc3";
    {
        std::ofstream f(archivo, std::ios::binary);
        f << "~M|C1\\U1|1\\1\\|10|\\Muro norte\\2\\3\\\\\\\\Muro sur\\1\\4\\\\\\|\r\n";
    }
    Cejecucion r = ejecuta_herramienta(
        m_dir, {"medicion", m_ruta, "C1", "2\xC2\xB7" "1\xC2\xB7U1", "--lee", archivo.string()});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("Muro norte"), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("Total\t10\n"), std::string::npos) << r.salida; // 2 x 3 + 1 x 4
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.abre(m_ruta.c_str(), 0, 0), 0) << ultimo_error;
        EXPECT_DOUBLE_EQ(consulta_valor(doc, "select can from rcc where ide=2").real(), 10);
        ASSERT_EQ(doc.cierra(), 0);
    }
    // Shown again without a file: the same record.
    const Cejecucion otra = ejecuta_herramienta(m_dir, {"medicion", m_ruta, "C1", "U1"});
    ASSERT_EQ(otra.estado, 0) << otra.errores;
    EXPECT_EQ(otra.salida, r.salida);

    // In phase 2 (its row of the line made as phase creation would).
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.abre(m_ruta.c_str(), 1, 0), 0) << ultimo_error;
        ASSERT_EQ(ejecuta_sql("insert into fasrcc (ide,fas,rcc,can) values (1,2,2,0)", doc), 0)
            << ultimo_error;
        ASSERT_EQ(doc.cierra(), 0);
    }
    r = ejecuta_herramienta(
        m_dir, {"medicion", m_ruta, "C1", "U1", "--fase", "2", "--lee", archivo.string()});
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("Total\t10\n"), std::string::npos) << r.salida;
    {
        Cpresupuesto doc;
        ASSERT_EQ(doc.abre(m_ruta.c_str(), 0, 0), 0) << ultimo_error;
        EXPECT_DOUBLE_EQ(consulta_valor(doc, "select can from fasrcc where ide=1").real(), 10);
        ASSERT_EQ(doc.cierra(), 0);
    }

    struct Caso {
        std::vector<std::string> args;
        int estado;
        const char* mensaje;
    };
    const Caso casos[] = {
        {{"medicion", m_ruta, "C1"}, 2, "uso: cubrel-tool medicion"},
        {{"medicion", m_ruta, "C1", "MO1"}, 1, "(C1 - MO1)"},
        {{"medicion", m_ruta, "C1", "U1", "--fase", "7"}, 1, "No hay fase seleccionada"},
    };
    for (const Caso& c : casos) {
        const Cejecucion e = ejecuta_herramienta(m_dir, c.args);
        EXPECT_EQ(e.estado, c.estado);
        EXPECT_NE(e.errores.find(c.mensaje), std::string::npos) << e.errores;
    }
}
