/*
 * Tests the concept search composer and its runner. compone_sql turns a Ccriterios_busqueda into a
 * Cconsulta_busqueda. The result holds a shown text (texto) and a filter whose sql uses "?"
 * placeholders bound to parametros. ejecuta_busqueda then runs that filter and fills a Clis with
 * ides. The quick fields cover code, summary, date, price, type and class. The advanced conditions
 * follow field paths such as con.uni/uni.cod, adding tables, aliases and joins. The file also
 * checks valida_busqueda, the parsing of stored search records by lee_busquedas_programadas, and
 * camino_menu.
 */
#include "app/navigation/busqueda_conceptos.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "app/budget/tabtip.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "navegacion_prueba.h"

using BusquedaConceptos = Obra;

namespace
{

// The ordering that every quick search ends with: type, class, then code. The shown text uses
// newline and tab layout, so expected texts must match it byte for byte.
constexpr const char* ORDEN_BUS = "\norder by\tcon.tip,con.cla,con.cod";

// Builds one advanced condition from a field path, an operator number and a value text.
Ccriterios_busqueda::Ccondicion condicion_bus(const char* campo, int operador, const char* valor)
{
    Ccriterios_busqueda::Ccondicion c;
    c.campo = campo;
    c.operador = operador;
    c.valor = valor;
    return c;
}

std::vector<int32_t> ides_busqueda(const Clis& l)
{
    std::vector<int32_t> v;
    for (int i = 0; i < l.numero(); ++i)
        v.push_back(*l.elemento<int32_t>(i));
    return v;
}

} // namespace

// Each case starts from a default Ccriterios_busqueda, lets a lambda set fields on it, then checks
// the shown text and the bound values in order. Any text that fails leaves the rest of the loop
// unaffected, since each case has its own query object.
TEST_P(BusquedaConceptos, ComposesTheShownTextAndBindsTypedTexts)
{
    const char* tipo2 = m_doc.tipos().codigo(2, 0, false);
    ASSERT_NE(tipo2, nullptr);
    const std::string t2 = tipo2;
    struct Caso {
        const char* id;
        Ccriterios_busqueda c;
        std::string texto;
        std::vector<std::string> valores; // the bound texts, in order
    };
    std::vector<Caso> casos;
    auto caso = [&](const char* id, auto prepara, std::string texto,
                    std::vector<std::string> valores = {}) {
        Caso k{id, {}, std::move(texto), std::move(valores)};
        prepara(k.c);
        casos.push_back(std::move(k));
    };
    caso(
        "vacio", [](auto&) {}, std::string("select\tcon.ide\nfrom\tcon") + ORDEN_BUS);
    // "#" becomes "_" and no "%" is added, because the text already holds a wildcard. With
    // comodines false, the same "E0#" is treated as a prefix: it gets "E0_%".
    caso("comodin", [](auto& c) { c.codigo = "E0#"; },
         std::string("select\tcon.ide\nfrom\tcon\nwhere\tcon.cod like \"E0_\"") + ORDEN_BUS,
         {"E0_"});
    caso("prefijo", [](auto& c) { c.codigo = " E01 "; },
         std::string("select\tcon.ide\nfrom\tcon\nwhere\tcon.cod like \"E01%\"") + ORDEN_BUS,
         {"E01%"});
    caso("sin_comodines", [](auto& c) { c.codigo = "E0#", c.comodines = false; },
         std::string("select\tcon.ide\nfrom\tcon\nwhere\tcon.cod like \"E0_%\"") + ORDEN_BUS,
         {"E0_%"});
    caso("entre_comillas", [](auto& c) { c.codigo = "\"E*\""; },
         std::string("select\tcon.ide\nfrom\tcon\nwhere\tcon.cod like \"E%\"") + ORDEN_BUS, {"E%"});
    // A leading operator writes the quoted literal into the text as it stands and binds nothing,
    // so this case expects zero "?".
    caso(
        "operador", [](auto& c) { c.codigo = ">\"E011\""; },
        std::string("select\tcon.ide\nfrom\tcon\nwhere\tcon.cod>\"E011\"") + ORDEN_BUS);
    caso("resumen", [](auto& c) { c.resumen = "horm"; },
         std::string("select\tcon.ide\nfrom\tcon\nwhere\tcon.res like \"%horm%\"") + ORDEN_BUS,
         {"%horm%"});
    // A month and year gives the range 20240301 to 20240331. A full day gives one equality.
    caso(
        "mes", [](auto& c) { c.fecha = "3/2024"; },
        std::string("select\tcon.ide\nfrom\tcon\nwhere\tcon.fec>=20240301 and con.fec<=20240331") +
            ORDEN_BUS);
    caso(
        "dia", [](auto& c) { c.fecha = "15/3/2024"; },
        std::string("select\tcon.ide\nfrom\tcon\nwhere\tcon.fec=20240315") + ORDEN_BUS);
    caso(
        "precio", [](auto& c) { c.precio = "1250"; },
        std::string("select\tcon.ide\nfrom\tcon\nwhere\tcon.pre=1250") + ORDEN_BUS);
    caso(
        "precio_operador", [](auto& c) { c.precio = "<10"; },
        std::string("select\tcon.ide\nfrom\tcon\nwhere\tcon.pre<10") + ORDEN_BUS);
    // tipo 2 joins the type table named by tipos().codigo(2, 0, false), and eleccion_clase 1 adds
    // con.cla=0.
    caso(
        "tipo_clase", [](auto& c) { c.tipo = 2, c.eleccion_clase = 1; },
        "select\tcon.ide\nfrom\tcon," + t2 + "\nwhere\tcon.tip=2 and con.ide=" + t2 +
            ".ide and con.cla=0" + ORDEN_BUS);
    // The label after ": " is dropped, and the path step con.uni brings in uni with the join
    // con.uni=uni.ide.
    caso("camino",
         [](auto& c) {
             c.avanzada = true;
             c.condiciones[0] = condicion_bus("con.uni/uni.cod: Código", 0, "M2");
         },
         std::string("select\tcon.ide\nfrom\tcon,uni\nwhere\tcon.uni=uni.ide and uni.cod=M2") +
             ORDEN_BUS,
         {"M2"});
    // A path that starts at rcc selects rcc.ide. The concept reached through rcc.com becomes con2,
    // and con links back by con.ide=rcc.des. ordenes[0] replaces the default ordering.
    caso("relaciones",
         [](auto& c) {
             c.avanzada = true;
             c.condiciones[0] = condicion_bus("rcc.com/con.cod", 0, "C01");
             c.ordenes[0].campo = "con.cod";
         },
         "select\trcc.ide\nfrom\tcon,rcc,con as con2\nwhere\trcc.com=con2.ide and con2.cod=C01 "
         "and con.ide=rcc.des \norder by\tcon.cod",
         {"C01"});
    // rot appears twice, so its second use is rot2, and the field mod is written as [mod].
    // Operator 3 shows as "<=". With operator 0, "horm*" becomes a like on 'horm%'. Both texts are
    // bound in condition order.
    caso("alias_y_reservadas",
         [](auto& c) {
             c.avanzada = true;
             c.condiciones[0] = condicion_bus("rcc.com/con.uni/rot.mod/rot.cod", 3, "*x");
             c.condiciones[1] = condicion_bus("con.res", 0, "horm*");
             c.ordenes[1].campo = "con.pre";
             c.ordenes[1].descendente = true;
         },
         "select\trcc.ide\nfrom\tcon,rcc,con as con2,rot,rot as rot2\nwhere\trcc.com=con2.ide"
         " and con2.uni=rot.ide and rot.[mod]=rot2.ide and rot2.cod<=%x and con.res like "
         "'horm%' and con.ide=rcc.des \norder by\tcon.pre desc",
         {"%x", "horm%"});
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.id);
        Cconsulta_busqueda q;
        ASSERT_EQ(compone_sql(m_doc, k.c, q), 0) << ultimo_error;
        EXPECT_EQ(q.texto, k.texto);
        std::vector<std::string> v;
        for (const ado::Valor& p : q.filtro.parametros)
            v.push_back(p.bytes());
        EXPECT_EQ(v, k.valores);
        // Every bound value is one "?" more than the shown text has.
        EXPECT_EQ(std::count(q.filtro.sql.begin(), q.filtro.sql.end(), '?'),
                  static_cast<long>(k.valores.size()));
    }
    // 31/2/2024 is no calendar date, so compone_sql fails. It must leave the earlier q.texto
    // unchanged.
    Ccriterios_busqueda mal;
    mal.fecha = "31/2/2024";
    Cconsulta_busqueda q;
    q.texto = "previo";
    EXPECT_NE(compone_sql(m_doc, mal, q), 0);
    EXPECT_EQ(q.texto, "previo");
}

// e015's summary gets an apostrophe, so the "apostrofo" case shows that summary texts reach the
// query as values. E01 finds e011 and e015, E0#1 finds only e011, and the code text with quotes
// and "or 1=1" matches no concept.
TEST_P(BusquedaConceptos, RunsTheComposedSearches)
{
    struct Caso {
        const char* id;
        const char* codigo;
        const char* resumen;
        std::vector<int32_t> esperado;
    };
    ASSERT_EQ(m_doc.conceptos().pon_resumen(e015, "Hormigón d'Or"), 0);
    const Caso casos[] = {
        {"prefijo", "E01", "", {e011, e015}},
        {"comodin", "E0#1", "", {e011}},
        {"apostrofo", "", "d'or", {e015}},
        {"inyeccion", "x\" or 1=1 or cod like \"", "", {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.id);
        Ccriterios_busqueda c;
        c.codigo = k.codigo;
        c.resumen = k.resumen;
        Cconsulta_busqueda q;
        ASSERT_EQ(compone_sql(m_doc, c, q), 0) << ultimo_error;
        Clis ides{4};
        ASSERT_EQ(ejecuta_busqueda(m_doc, q.filtro, ides), 0) << ultimo_error << q.filtro.sql;
        EXPECT_EQ(ides_busqueda(ides), k.esperado);
    }
    // Through the lines: the decomposition lines of C01.
    Ccriterios_busqueda c;
    c.avanzada = true;
    c.condiciones[0] = condicion_bus("rcc.com/con.cod", 0, "C01");
    Cconsulta_busqueda q;
    ASSERT_EQ(compone_sql(m_doc, c, q), 0) << ultimo_error;
    // A path through rcc sets relaciones, because the ides returned are C01's two decomposition
    // lines rather than concepts.
    EXPECT_TRUE(q.relaciones);
    Clis ides{4};
    ASSERT_EQ(ejecuta_busqueda(m_doc, q.filtro, ides), 0) << ultimo_error << q.filtro.sql;
    EXPECT_EQ(ides.numero(), 2);
}

TEST_P(BusquedaConceptos, ProgrammedSearchesRunAsOneReadOnlyQuery)
{
    const int32_t antes = cuenta("select count(*) from con");
    struct Caso {
        const char* sql;
        bool vale;
    };
    // One select is accepted even with blanks around it and a trailing semicolon. Two statements,
    // a delete, a select into, and an empty text are rejected, while "into" inside a quoted value
    // does not count.
    const Caso casos[] = {
        {"select ide from con where cod='E011'", true},
        {"  SELECT ide from con;  ", true},
        {"select ide from con; delete from con", false},
        {"delete from con", false},
        {"select ide into otra from con", false},
        {"select ide from con where res='into'", true},
        {"", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.sql);
        EXPECT_EQ(valida_busqueda(k.sql) == 0, k.vale);
        Cfiltro_ruta f;
        f.sql = k.sql;
        Clis ides{4};
        // Every rejected text must also fail here. The con count taken before and after shows that
        // none of them changed the table.
        const int e = ejecuta_busqueda(m_doc, f, ides);
        if (!k.vale) {
            EXPECT_NE(e, 0);
        }
    }
    EXPECT_EQ(cuenta("select count(*) from con"), antes);
}

MOTORES_BD(BusquedaConceptos);

TEST(BusquedasProgramadas, FileRecordsNeedThreeFields)
{
    struct Caso {
        const char* id;
        const char* texto;
        std::vector<std::string> rotulos;
    };
    // A record starts at "~" and needs three "|"-separated fields: label, title and query, each
    // trimmed. Text before the first "~" is ignored, and a record with two fields is dropped. In
    // "campos_de_mas", a fourth field does not drop record A.
    const Caso casos[] = {
        {"libre_y_uno",
         "Texto libre | con barras\n~ Uno | Primeras | select ide from con \n~ Dos | solo dos\n",
         {"Uno"}},
        {"sin_tilde", "Uno|Dos|select 1", {}},
        {"vacio", "", {}},
        {"campos_de_mas", "~A|B|select 1|extra~B|C|select 2", {"A", "B"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.id);
        const std::vector<Cbusqueda_programada> b = lee_busquedas_programadas(k.texto);
        std::vector<std::string> r;
        for (const Cbusqueda_programada& p : b)
            r.push_back(p.rotulo);
        EXPECT_EQ(r, k.rotulos);
    }
    const auto b = lee_busquedas_programadas("x~ Uno | Primeras | select ide from con ");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].titulo, "Primeras");
    EXPECT_EQ(b[0].consulta, "select ide from con");
}

// Keeps each item's text up to the colon and joins the items with "/". It then appends the last
// item's label after the colon, and an empty list gives "".
TEST(CaminoMenu, JoinsTheOpeningItemsCutAtTheColon)
{
    EXPECT_EQ(camino_menu({"con.uni: Unidad de medida", "rot.cod: Código"}),
              "con.uni/rot.cod: Código");
    EXPECT_EQ(camino_menu({"con.cod: Código"}), "con.cod: Código");
    EXPECT_EQ(camino_menu({}), "");
}
