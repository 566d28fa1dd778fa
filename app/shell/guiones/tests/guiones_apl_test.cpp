// The application's script host and objects, run on a budget made by the test: names in any
// case, strict argument types, stop and failure, puts with arguments, arrays as values, the
// forms of `base`, the embedder's globals and the dialog answered without a person.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/db/consultas.h"
#include "app/shell/guiones/Cscriptapl.h"
#include "app/shell/guiones/servicios.h"
#include "app/works/tests/obra_prueba.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/persona_terminal.h"
#include "platform/ado/Valor.h"

// Fixture over the ObraPrueba test project; every test sends script text through corre and
// compares the text it returns, so a script reports its outcome only through RetVal.
class GuionApl : public ObraPrueba
{
protected:
    // Runs a script text on the project; its RetVal, or "ERROR:<state>:<error>" when it
    // gave none. A failure the script caught still leaves the run failed (state 2).
    std::string corre(const std::string& texto, Cglobales_guion* extra = nullptr,
                      int* estado = nullptr)
    {
        // The options are rebuilt on each call; codigo points into texto, which lives until corre
        // returns, after the run is over.
        Cguion_opciones o;
        o.archivo = "prueba";
        o.codigo = texto.c_str();
        o.globales = extra;
        Cguion_resultado r;
        // st is the host's own status; r.estado tells a stop (3, SCRIPT_PARADO in
        // AStopIsNotCaughtAFailureIs) from a caught failure (SCRIPT_FALLO), and the caller can
        // read it through estado either way.
        const int st = ejecuta_guion_proyecto(m_doc, o, &r);
        if (estado)
            *estado = r.estado;
        // A caught failure that still called RetVal gets past this test and returns its value,
        // while estado keeps the failure; only a nonzero status or a run with no RetVal gives the
        // error form.
        if (st != 0 || !r.hay_retval)
            return "ERROR:" + std::to_string(r.estado) + ":" + ultimo_error;
        return r.retval;
    }
};
// The tests below run once per engine parameter; CheckAndCompaction and
// TrasladaCopiesARecordIntoAnotherProject skip unless GetParam() is "sqlite".
MOTORES_BD(GuionApl);

TEST_P(GuionApl, NamesInAnyCaseAndTheFForms)
{
    // Each case is a separate run. 'miembros' shows that Con/con and COD/codF resolve alike. 'sin
    // clave' gives 0 and undefined although 'defecto' ran just before, so a default record does
    // not carry over between runs.
    struct Caso {
        const char* id;
        std::string guion, esperado;
    } casos[] = {
        {"tabla", "RetVal(base.tabla('CON').filnum())", "8"},
        {"miembros",
         "RetVal(base.Con.COD(" + std::to_string(m_c1) + ") + base.con.codF(" +
             std::to_string(m_c2) + "))",
         "C1C2"},
        {"defecto", "base.defecto(" + std::to_string(m_p[0]) + "); RetVal(base.con.cod())", "P1"},
        {"sin clave", "RetVal(base.con.cod() + '/' + base.con.campo('cod'))", "0/undefined"},
        {"campo", "RetVal(base.tabla('con').campof('cod', " + std::to_string(m_p[1]) + "))", "P2"},
        {"referencia", "RetVal(base.rcc.desf(" + std::to_string(m_r_c1p1) + "))", "P1 \xB7 "},
        {"tabnum", "RetVal(base.tabla(base.tabnum()) === undefined ? 'nada' : 'algo')", "nada"},
        {"cab", "base.cab.prueba = 'v1'; RetVal(base.cab.prueba)", "v1"},
#ifdef CUBREL_INFORMES
        {"dibujo", "var d = base.Cvek(); d.capa('A').rectangulo(0, 0, 10, 20);"
                   "RetVal(d.capn() + '/' + d.capa(1).geol(0).entl(0).punl().join(' '))",
         "1/0 0 0 20 10 20 10 0"},
        {"imagen", "var i = base.Cima(); RetVal(i.tip() + '/' + i.esdibima() + '/' + (i.gralee(0) != 0))",
         "0/1/true"},
#endif
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(corre(c.guion), c.esperado);
    }
}

TEST_P(GuionApl, ArgumentsAreStrict)
{
    // A boolean where a number or name is expected is refused, and so is a real with a fraction. A
    // real with no fraction (2.0) passes as an integer. A window member such as panabre answers
    // with the bad-argument message when no window is present.
    struct Caso {
        const char* id;
        const char* guion;
        const char* esperado;
    } casos[] = {
        {"booleano", "try { base.tabla(true); RetVal('si'); } catch (e) { RetVal(e.message); }",
         "Número de argumentos no válido"},
        {"booleano en clave", "try { base.con.cod(false); } catch (e) { RetVal('no'); }", "no"},
        {"real no entero", "try { base.defecto(1.5); } catch (e) { RetVal('no'); }", "no"},
        {"real entero", "base.defecto(2.0); RetVal('si')", "si"},
        {"desconocido", "try { base.nada(); } catch (e) { RetVal(e.message); }",
         "El objeto no acepta esta propiedad o método"},
        {"sin ventana", "try { panabre('x'); } catch (e) { RetVal(e.message); }",
         "Número de argumentos no válido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(corre(c.guion), c.esperado);
    }
}

TEST_P(GuionApl, AStopIsNotCaughtAFailureIs)
{
    // A failing query is a run-time error the script may catch; the run stays failed.
    int estado = 0;
    EXPECT_EQ(corre("try { base.busca('select * from nada'); } catch (e) { RetVal('cogido'); }",
                    nullptr, &estado),
              "cogido");
    EXPECT_EQ(estado, SCRIPT_FALLO);
    // The DAO object stops the run: the handler never runs, nor what follows.
    const std::string r = corre("try { base.dbdao(); } catch (e) { RetVal('cogido'); }\n"
                                "RetVal('sigue');",
                                nullptr, &estado);
    // The later RetVal('sigue') never ran either, so no value was left; corre falls back to its
    // error form with state 3 and the message the stop recorded.
    EXPECT_EQ(estado, SCRIPT_PARADO);
    EXPECT_EQ(r, "ERROR:3:No soportado en versión 8");
}

TEST_P(GuionApl, PutsWithArgumentsWriteTheField)
{
    const std::string p = std::to_string(m_p[2]);
    // Both t.campo('res', ide) = ... and t.res(ide) = ... assign through a call that takes an
    // argument. The read in between sees the first write, and the final read through a fresh
    // base.con sees the second.
    EXPECT_EQ(corre("var t = base.con;\nt.campo('res', " + p +
                    ") = 'uno';\n"
                    "var a = t.res(" +
                    p + ");\nt.res(" + p +
                    ") = 'dos';\n"
                    "RetVal(a + '/' + base.con.res(" +
                    p + "));"),
              "uno/dos");
    // The value is read back through the C++ table, which shows the put reached the project and
    // not only the script object.
    Cdato d;
    ASSERT_EQ(m_doc.tabla("con")->valor_campo("res", m_p[2], d), 0);
    EXPECT_STREQ(d.texto(), "dos");
}

TEST_P(GuionApl, BuscaNBuildsArraysWhateverTheTextsHold)
{
    const std::string p = std::to_string(m_p[3]);
    // Quotes, a backslash and a line end: none of them changes the array.
    const std::string resumen = "a\\\"b'c\\\\d\\n";
    EXPECT_EQ(corre("base.con.res(" + p + ") = \"" + resumen +
                    "\";\n"
                    "var a = base.buscaN('select res from con where ide=" +
                    p +
                    "');\n"
                    "var b = base.buscaN('select ide, res, pre from con where ide=" +
                    p +
                    "');\n"
                    "RetVal(a.length + '|' + (a[0] === b[0][1]) + '|' + b[0][0] + '|' + "
                    "b[0][2] + '|' + a[0].length)"),
              "1|true|" + p + "|" + std::to_string(10 * m_p[3]) + "|8");
    // A query that finds no rows gives an empty array, not undefined.
    EXPECT_EQ(corre("RetVal(base.buscaN('select ide from con where ide<0').length)"), "0");
}

TEST_P(GuionApl, BaseOpensOtherDatabasesOrAnswersNothing)
{
    // Called as a function, base opens the project at a path (here the test's own, with 8 rows in
    // con). A missing path answers undefined, and so does base(1) in this windowless run, while
    // base(2) throws.
    struct Caso {
        const char* id;
        std::string guion, esperado;
    } casos[] = {
        {"archivo", "RetVal(base(" + std::string("'") + m_ruta + "').tabla('con').filnum())", "8"},
        {"falta", "RetVal(base('/no/existe/obra') === undefined ? 'nada' : 'algo')", "nada"},
        {"paralela", "RetVal(base(1) === undefined ? 'nada' : 'algo')", "nada"},
        {"dos", "try { base(2); } catch (e) { RetVal('no'); }", "no"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(corre(c.guion), c.esperado);
    }
}

TEST_P(GuionApl, QuantitiesAndCurrency)
{
    // num() counts 8 quantities. cani(c.num()) uses an index one past the last and gives 0 rather
    // than throwing, whereas base.moneda(99) throws its out-of-range message.
    EXPECT_EQ(corre("var c = base.cantidades();\n"
                    "RetVal(c.num() + '|' + c.can(" +
                    std::to_string(m_p[0]) +
                    ") + '|' + "
                    "c.cani(c.num()))"),
              "8|4|0");
    EXPECT_EQ(corre("try { base.moneda(99); } catch (e) { RetVal(e.message); }"),
              "Índice de moneda fuera de límites");
}

namespace
{
// An embedder's global: `cuenta(n)` adds n to a counter it keeps.
struct Globales_prueba : Cglobales_guion {
    // Running sum kept in the object, so the test can check it after the script is done.
    int32_t total = 0;
    // Resolves only the name "cuenta", to ID_GLOBAL_EXTRA_MIN; any other name answers
    // DISP_E_MEMBERNOTFOUND.
    int32_t busca(std::string_view nombre, int32_t& id) override
    {
        if (nombre != "cuenta")
            return DISP_E_MEMBERNOTFOUND;
        id = ID_GLOBAL_EXTRA_MIN;
        return S_OK;
    }
    int32_t invoca(Cscript&, int32_t, uint16_t, const Parametros& p, Variant* r) override
    {
        // The id is not checked because busca hands out only one. Any call without exactly one
        // 32-bit integer answers DISP_E_BADPARAMCOUNT.
        if (p.numero() != 1 || p.arg(0).tipo() != VT_I4)
            return DISP_E_BADPARAMCOUNT;
        total += p.arg(0).i4();
        // The result is written only when the caller asks for one.
        if (r)
            r->pon_i4(total);
        return S_OK;
    }
};
} // namespace

TEST_P(GuionApl, RetValAndTheEmbeddersGlobals)
{
    Globales_prueba g;
    // cuenta(2) brings the total to 2 and cuenta(3) brings it to 5; the second call's answer
    // becomes the returned value.
    EXPECT_EQ(corre("cuenta(2); RetVal(cuenta(3));", &g), "5");
    EXPECT_EQ(g.total, 5);
    // Run directly rather than through corre, which would turn a missing value into its error
    // text. RetVal() with no argument after RetVal(1) leaves no value, even though the run
    // succeeds.
    Cguion_opciones o;
    o.archivo = "prueba";
    o.codigo = "RetVal(1); RetVal();";
    Cguion_resultado r;
    ASSERT_EQ(ejecuta_guion_proyecto(m_doc, o, &r), 0) << ultimo_error;
    EXPECT_FALSE(r.hay_retval);
}

TEST_P(GuionApl, DialogAnsweredWithoutAPerson)
{
    Cpersona_terminal p;
    Cinstala_persona instala(p);
    const std::string guion = "var d = dialogo();\n"
                              "d.campo(10, 'Nombre', 20);\n"
                              "d.opcion(50, 'uno;dos;tres');\n"
                              "d.opcion(60, 'Marca');\n"
                              "d.valor(10, 'antes');\n"
                              "var r = d.crea('Datos', 'prueba');\n"
                              "RetVal(r + '|' + d.valor(10) + '|' + d.valor(50) + '|' + "
                              "d.valor(60));";
    // Answer 0 with tab-separated "id=value" pairs fills controls 10, 50 and 60; crea returns 0
    // and valor reads back what was answered.
    p.agrega_respuesta(0, "10=Juan\t50=2\t60=1", "prueba");
    EXPECT_EQ(corre(guion), "0|Juan|2|1");
    // Answer 1 with no text: crea returns 1, field 10 keeps 'antes', which was set before crea,
    // and both options read 0.
    p.agrega_respuesta(1, nullptr, "prueba");
    EXPECT_EQ(corre(guion), "1|antes|0|0");
    // opcion with control id 0 throws, while ids 50 and 60 above are accepted.
    EXPECT_EQ(corre("try { dialogo().opcion(0, 'x'); } catch (e) { RetVal('no'); }"), "no");
}

TEST_P(GuionApl, ParametricFamilyThroughGespar)
{
    Ccontab& con = m_doc.conceptos();
    const int32_t mo = con.crea(7, 1, "MO1"), mt = con.crea(7, 3, "MT1");
    const int32_t f = con.crea(2, 0, "MURO$");
    ASSERT_GT(f, 0) << ultimo_error;
    // Component prices 10 and 2 feed the derived price below: 24 = 10·2 for MO1 plus 2·2 for MT1
    // once option 2 of ESPESOR is chosen.
    sql("update con set pre=10 where ide=" + std::to_string(mo));
    sql("update con set pre=2 where ide=" + std::to_string(mt));
    const ado::Valor v[] = {ado::Valor(static_cast<int>(f)),
                            ado::Valor::texto("\\ESPESOR\\10 cm\\20 cm\\\n"
                                              "MO1 : %A\nMT1 : 2\n\\R\\Muro de $A\\\n")};
    ASSERT_EQ(ejecuta_sql("insert into conpar (ide,pro) values (?,?)", m_doc, v), 0)
        << ultimo_error;
    const std::string ide = std::to_string(f);
    // gespar before any lee has nothing read, so parnum throws.
    EXPECT_EQ(corre("var g = base.gespar();\n"
                    "var antes = '';\n"
                    "try { g.parnum(); } catch (e) { antes = e.message; }\n"
                    "RetVal(antes)"),
              "No hay paramétrico leido");
    // codigo is asked before calcula and throws. calcula(1) chooses "20 cm", so $ in MURO$ becomes
    // b and $A in the summary becomes "20 cm"; the join lists each answer in order.
    EXPECT_EQ(corre("var g = base.Cpar();\n"
                    "var l = g.lee(" +
                    ide +
                    ");\n"
                    "var sin = '';\n"
                    "try { g.codigo(); } catch (e) { sin = e.message; }\n"
                    "var c = g.calcula(1);\n"
                    "var d = g.descom();\n"
                    "RetVal([l, g.parnum(), g.parrot(0), g.opcnum(0), g.opcrot(0, 1), g.opctot(),\n"
                    "        g.opcval(), sin, c, g.codigo(), g.resumen(), g.precio(), d.length,\n"
                    "        d[1] === undefined, d[0].split('|')[0]].join('/'))"),
              "0/1/ESPESOR/2/20 cm/2/-1/No hay derivado calculado/0/MUROb/Muro de 20 cm/24/3/"
              "true/MO1");
}

TEST_P(GuionApl, TypesDecompositionsAndTheWindowlessMembers)
{
    const std::string c1 = std::to_string(m_c1), p1 = std::to_string(m_p[0]);
    // 'descompuestos' for C1 gives two rows, with column 4 the quantity 2 and column 6 P2's price
    // (ten times its ide). The windowless members answer 0 or an empty list, and pregunta returns
    // without throwing.
    struct Caso {
        const char* id;
        std::string guion, esperado;
    } casos[] = {
        {"tipos",
         "RetVal(base.tipcod(1) + '|' + base.tiptab(1).filnum() + '|' + "
         "(base.tipnum() > 5 ? 'si' : 'no'))",
         "car|2|si"},
        {"descompuestos",
         "var d = base.descompuestos(" + c1 +
             ", 0);\n"
             "RetVal(d.length + '|' + d[0][0] + '|' + d[0][4] + '|' + d[1][6])",
         "2|P1|2|" + std::to_string(10 * m_p[1])},
        {"sin ventana",
         "RetVal(base.actual() + '|' + base.actuales(0).length + '|' + "
         "base.rcg_principal(" +
             p1 + "))",
         "0|0|0"},
        {"pregunta", "try { base.pregunta(1, 'x'); RetVal('si'); } catch (e) { RetVal('no'); }",
         "si"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(corre(c.guion), c.esperado);
    }
    int estado = 0;
    // actuales with a second argument needs a selection; this project has none, which stops the
    // run with state 3.
    EXPECT_EQ(corre("base.actuales(0, 1); RetVal('sigue')", nullptr, &estado),
              "ERROR:3:La base no tiene selección");
    // A recalculation through the project object writes the chapter's price (P1 is two of
    // M1, and the chapter two of P1 and two of P2).
    sql("update con set pre=0 where ide=" + c1);
    // The chapter's price is zeroed first, so only the recalculation can produce 2·(2·10·m_m1) +
    // 2·(10·m_p[1]), each price being ten times its ide.
    EXPECT_EQ(corre("base.recalcula(); RetVal(base.con.pre(" + c1 + "))"),
              std::to_string(2 * (2 * 10 * m_m1) + 2 * 10 * m_p[1]));
}

TEST_P(GuionApl, DefinitionsOfTablesFieldsAndIndexes)
{
    // deftab, defcam and defind describe the rcc table, its can field and its indpos index; a
    // field number out of range gives undefined.
    EXPECT_EQ(corre("var t = base.tabla('rcc');\n"
                    "var d = t.deftab(), c = t.defcam('can'), i = t.defind('indpos');\n"
                    "RetVal([d.cod(), d.cod1(), d.tab2(), d.deftip(), c.cod(), c.tip(),\n"
                    "        t.defcam(999) === undefined, i.cod()].join('/'))"),
              "rcc/com/con/7/can/7/true/indpos");
    // val() on a field definition throws.
    EXPECT_EQ(corre("try { base.tabla('con').defcam('cod').val(); } catch (e) { RetVal('no'); }"),
              "no");
}

TEST_P(GuionApl, ExchangeAndPhasesThroughTheProjectObject)
{
    const std::string bc3 = m_ruta + ".exportado.bc3", nuevo = m_ruta + ".nuevo.bc3";
    {
        std::FILE* f = std::fopen(nuevo.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // A minimal FIEBDC-3 file with a single concept X1, for importa to read.
        std::fputs("~V|SOFT S.A.|FIEBDC-3/2020|PRUEBA|\r\n~C|X1|u|Nuevo|5|010101|3|\r\n", f);
        std::fclose(f);
    }
    // Both exporta and importa answer 0; counting X1 in con confirms that the import reached the
    // project.
    EXPECT_EQ(corre("var e = base.exporta('" + bc3 +
                    "');\n"
                    "var i = base.importa('" +
                    nuevo +
                    "');\n"
                    "RetVal(e + '|' + i + '|' + base.busca1(\"select count(*) from con where "
                    "cod='X1'\"))"),
              "0|0|1");
    std::FILE* f = std::fopen(bc3.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Four bytes with the last one zero, so the three bytes read form a terminated string for
    // EXPECT_STREQ.
    char cabeza[4] = {};
    EXPECT_EQ(std::fread(cabeza, 1, 3, f), 3u);
    std::fclose(f);
    EXPECT_STREQ(cabeza, "~V|");
    std::remove(bc3.c_str());
    std::remove(nuevo.c_str());
    // An .inx name is refused with a thrown error.
    EXPECT_EQ(corre("try { base.importa('x.inx'); } catch (e) { RetVal('no'); }"), "no");
    // fascrea works without a window, while faselimina throws; revprecios(0) gives an empty text.
    EXPECT_EQ(corre("var n = base.fascrea('Primera');\n"
                    "var s = ''; try { base.faselimina(1); } catch (e) { s = 'sin ventana'; }\n"
                    "RetVal(n + '|' + base.fasnum() + '|' + s + '|' + base.revprecios(0))"),
              "1|1|sin ventana|");
}

TEST_P(GuionApl, ConceptsAndLabelsFoundOrCreatedBySummary)
{
    // A second concreasino with the same type and code returns the first concept even though its
    // summary differs. conresbusca and rotresbusca find by summary, and a boolean in place of the
    // number throws.
    EXPECT_EQ(
        corre("var a = base.concreasino(2, 0, 'NUEVA', 'Partida nueva');\n"
              "var b = base.concreasino(2, 0, 'NUEVA', 'Otra');\n"
              "var c = base.conresbusca(2, 0, 'Partida nueva');\n"
              "var l = base.rotrescrea(3, 'Etiqueta');\n"
              "var m = base.rotresbusca(3, 'Etiqueta');\n"
              "var s = ''; try { base.concreasino(2, true, 'X', 'Y'); } catch (e) { s = 'no'; }\n"
              "RetVal([a > 0, a == b, a == c, l > 0, l == m, s].join('/'))"),
        "true/true/true/true/true/no");
}

TEST_P(GuionApl, CheckAndCompaction)
{
    if (GetParam() != std::string("sqlite"))
        GTEST_SKIP() << "compaction writes a file copy of an SQLite project";
    const std::string copia = m_ruta + ".compacta.qub";
    // Removed first because compacta refuses an existing target, as the second call shows.
    std::remove(copia.c_str());
    EXPECT_EQ(corre("RetVal(base.compacta('" + copia + "'))"), "0");
    int estado = 0;
    // The copy made by the first call now exists, so this call stops the run.
    EXPECT_EQ(corre("base.compacta('" + copia + "'); RetVal('sigue')", nullptr, &estado),
              "ERROR:3:No puede compactar sobre un archivo existente");
    std::remove(copia.c_str());
    // The project of the test is not open exclusive: the object may not ask for it.
    ASSERT_EQ(m_doc.modo_exclusivo, 0);
    // A stop is not caught: the try around the assignment does not keep RetVal('x') from being
    // skipped.
    EXPECT_EQ(corre("try { base.exclusivo = 1; } catch (e) {} RetVal('x')", nullptr, &estado),
              "ERROR:3:Necesita estar en exclusivo");
}

TEST_P(GuionApl, ParametricConversionStopsOnFailureAndWritesItsLog)
{
    // The test program has no data folder, so the library script cannot be found.
    const std::string log = m_ruta + ".parconvertir.log";
    int estado = 0;
    EXPECT_EQ(corre("base.parconvertir('', '" + log + "'); RetVal('sigue')", nullptr, &estado),
              "ERROR:3:No se encuentra el archivo (libpar.xjs)");
    // The log file exists even though the conversion stopped.
    std::FILE* f = std::fopen(log.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    if (f)
        std::fclose(f);
    std::remove(log.c_str());
    // A number in place of the text arguments throws.
    EXPECT_EQ(corre("try { base.parconvertir(1); } catch (e) { RetVal('no'); }"), "no");
}

TEST_P(GuionApl, CopiesOfConceptsAndRecordsIntoAnotherDatabase)
{
    const std::string p1 = std::to_string(m_p[0]);
    // creacopia gives a new ide above P1's, with code P5 and P1's summary. The expected summary is
    // read through C++, and a null from lee_resumen counts as empty text.
    EXPECT_EQ(corre("var t = base.con;\n"
                    "var c = t.creacopia(" +
                    p1 +
                    ");\n"
                    "var s = ''; try { base.rcc.creacopia(1); } catch (e) { s = 'no'; }\n"
                    "RetVal((c > " +
                    p1 + ") + '|' + t.cod(c) + '|' + t.res(c) + '|' + s)"),
              "true|P5|" +
                  std::string(m_doc.tabla("con")->lee_resumen(m_p[0])
                                  ? m_doc.tabla("con")->lee_resumen(m_p[0])
                                  : "") +
                  "|no");
    // traslada with a number where the other project object goes throws.
    EXPECT_EQ(corre("try { base.con.traslada(1, " + p1 + "); } catch (e) { RetVal('no'); }"), "no");
}

TEST_P(GuionApl, TrasladaCopiesARecordIntoAnotherProject)
{
    if (GetParam() != std::string("sqlite"))
        GTEST_SKIP() << "the other project is an SQLite file";
    const std::string otra = m_ruta + ".otra.qub";
    {
        // The other project is created and closed inside its own scope, so the script opens it
        // afresh by path.
        Cpresupuesto doc;
        ASSERT_EQ(doc.crea(otra.c_str()), 0) << ultimo_error;
        ASSERT_EQ(doc.cierra(), 0);
    }
    // The code P2 read through o.con shows that the copied record landed in the other project.
    EXPECT_EQ(corre("var o = base('" + otra +
                    "');\n"
                    "o.edicion = 1;\n"
                    "var i = base.con.traslada(o, " +
                    std::to_string(m_p[1]) +
                    ");\n"
                    "RetVal((i > 0) + '|' + o.con.cod(i))"),
              "true|P2");
    std::filesystem::remove(otra);
}
