// Record routes, the search of a filled-in search form, the property-form generator and the
// undo history, on a new project of each engine.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/db/Cdeshacer.h"
#include "app/db/Cdocumento.h"
#include "app/db/Cruta.h"
#include "app/db/consultas.h"
#include "app/db/formulario.h"
#include "framework/core/Cdato.h"
#include "framework/core/entorno.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "motores_bd.h"

namespace
{

// Settings store keyed as "section/key". lee and pon read and write it once SetUp installs them as
// entorno_nucleo's settings hooks, and SetUp clears it so no test sees another test's settings.
std::map<std::string, std::string> g_ajustes;

// Gives an empty string for a key that was never set, never null. The pointer is into the map's
// stored string, so it stays valid until that entry is written again or the map is cleared.
const char* lee(const char* s, const char* c)
{
    auto it = g_ajustes.find(std::string(s) + "/" + c);
    return it == g_ajustes.end() ? "" : it->second.c_str();
}
// Always reports success (0); a second write to a key replaces the first value.
int pon(const char* s, const char* c, const char* v)
{
    g_ajustes[std::string(s) + "/" + c] = v;
    return 0;
}

/// Controls of a search form: texts and states by id.
struct Controles : Ccontroles_ruta {
    // Keeps every text and state the routes set on a search form so the tests can read them back.
    // texto and marca go through operator[], so an id never set reads as "" or 0 and gains an
    // entry in the map.
    std::map<int32_t, std::string> textos;
    std::map<int32_t, int32_t> marcas;
    int errores = 0;
    std::string texto(int32_t id) override { return textos[id]; }
    int32_t marca(int32_t id) override { return marcas[id]; }
    void pon_texto(int32_t id, const char* t) override { textos[id] = t; }
    void pon_marca(int32_t id, int32_t v) override { marcas[id] = v; }
    // A selection is stored in the same map as a check mark, so marca reads back either one.
    void pon_seleccion(int32_t id, int32_t v) override { marcas[id] = v; }
    bool pon_valor(int32_t id, const Cdato& v) override
    {
        // texto_formato may give null, which is stored as an empty text; txt below does the same.
        const char* t = v.texto_formato(true, true, false);
        textos[id] = t ? t : "";
        return true;
    }
    // Always fails, so no value is ever read from a control as a Cdato.
    bool valor(int32_t, Cdato&) override { return false; }
    // Only counts calls; the form expansion test checks that the count stays 0.
    void muestra_error() override { ++errores; }
    void habilita(int32_t id, bool si) override { habilitados[id] = si; }
    std::map<int32_t, bool> habilitados;
};

// Turns a Cdato into the same text a control would show, so expected values can be compared as
// strings.
std::string txt(const Cdato& d)
{
    const char* t = d.texto_formato(true, true, false);
    return t ? t : "";
}

} // namespace

// Each test gets a new project: a file in a temporary folder named after the process id and the
// test, or the server connection text on PostgreSQL. SetUp also adds the units m2 and m3 in rot
// with type 1, and two concepts: A1 (muro) measured in m2 and B1 (suelo) in m3.
class Rutas : public PruebaBd
{
protected:
    void SetUp() override
    {
        PruebaBd::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_ajustes.clear();
        // The hooks are installed before the project is created, so every setting read or written
        // from then on goes to g_ajustes. TearDown sets them back to null.
        entorno_nucleo.lee_ajuste = lee;
        entorno_nucleo.pon_ajuste = pon;
        m_dir = std::filesystem::temp_directory_path() /
                ("cubrel_rutas_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes whatever an earlier run with the same process id and test name left behind.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        const std::string ruta = es_pg() ? m_texto : (m_dir / "obra.qub").string();
        ASSERT_EQ(m_doc.crea(ruta.c_str()), 0) << ultimo_error;
        con = m_doc.tabla("con");
        rot = m_doc.tabla("rot");
        ASSERT_TRUE(con && rot);
        // busca_clave2(1, code, BUSCA_CREA) finds or creates the rot record with type 1 and that
        // code. This is why the reference filter below searches rot with tip=1.
        m2 = rot->busca_clave2(1, "m2", BUSCA_CREA);
        m3 = rot->busca_clave2(1, "m3", BUSCA_CREA);
        ASSERT_GT(m2, 0) << ultimo_error;
        ASSERT_EQ(rot->pon_resumen(m2, "metro cuadrado"), 0) << ultimo_error;
        ASSERT_EQ(rot->pon_resumen(m3, "metro cúbico"), 0) << ultimo_error;
        muro = concepto("A1", "muro de ladrillo", m2);
        suelo = concepto("B1", "solera de hormigón", m3);
    }
    void TearDown() override
    {
        (void)m_doc.cierra();
        entorno_nucleo.lee_ajuste = nullptr;
        entorno_nucleo.pon_ajuste = nullptr;
        std::filesystem::remove_all(m_dir);
        PruebaBd::TearDown();
    }
    // Finds or creates the concept with type 0, class 0 and the given code, then writes its
    // summary and its uni reference; a unit of 0 leaves the concept without one. EXPECT lets a
    // failure go on and still return the ide.
    int32_t concepto(const char* cod, const char* res, int32_t uni)
    {
        const int32_t ide = con->busca_clave3(0, cod, 0, BUSCA_CREA);
        EXPECT_GT(ide, 0) << ultimo_error;
        EXPECT_EQ(con->pon_resumen(ide, res), 0) << ultimo_error;
        Cdato u = Cdato::Cdato_entero(uni);
        EXPECT_EQ(con->modifica_campo(ide, "uni", u, nullptr), 0) << ultimo_error;
        return ide;
    }
    // Runs the filter's SQL with its bound parameters and gathers the resulting ides. The list has
    // 4-byte elements to match the int32_t values read back, and on failure the SQL text is shown
    // with the error.
    std::vector<int32_t> busca(const Cfiltro_ruta& f)
    {
        Clis l(4);
        EXPECT_EQ(consulta_enteros(f.sql.c_str(), m_doc, l, f.parametros), 0) << ultimo_error
                                                                            << "\n" << f.sql;
        std::vector<int32_t> r;
        for (int i = 0; i < l.numero(); ++i)
            r.push_back(*l.elemento<int32_t>(i));
        return r;
    }

    std::filesystem::path m_dir;
    Cproyecto m_doc;
    Ctabla* con = nullptr;
    Ctabla* rot = nullptr;
    int32_t m2 = 0, m3 = 0, muro = 0, suelo = 0;
};

TEST_P(Rutas, analiza_y_lee_y_graba_por_la_ruta)
{
    Cruta r;
    // The route has two steps: from con through the uni reference to rot's res. It ends on a plain
    // field, so it has no destination table, and the control id 7 is kept as given.
    ASSERT_EQ(r.analiza(m_doc, "con.uni.res", 7), 0) << ultimo_error;
    EXPECT_EQ(r.numero, 2);
    EXPECT_EQ(r.texto(), "con.uni.res");
    EXPECT_EQ(r.control, 7);
    EXPECT_EQ(r.destino, nullptr);
    Cdato v;
    ASSERT_EQ(r.valor(muro, v), 0) << ultimo_error;
    EXPECT_EQ(txt(v), "metro cuadrado");
    // Writing through the route writes the unit's summary.
    ASSERT_EQ(r.graba_texto(muro, "metro cuadrado útil", nullptr), 0) << ultimo_error;
    // The text written through muro's route lands on the m2 record, so it also changes what every
    // other concept measured in m2 shows.
    EXPECT_STREQ(rot->lee_resumen(m2), "metro cuadrado útil");
    // With key 0, reading succeeds with an empty value but writing fails with "No hay datos".
    EXPECT_EQ(r.valor(0, v), 0);
    EXPECT_EQ(v.tipo(), DATO_VACIO);
    EXPECT_NE(r.graba_texto(0, "x", nullptr), 0);
    EXPECT_STREQ(ultimo_error, "No hay datos");

    // A reference shows code and summary; what is typed names the record, or clears it.
    Cruta u;
    // Parsed relative to con, the route "uni" ends on a reference, so its destination is rot and
    // its value is shown as code, separator and summary.
    ASSERT_EQ(u.analiza_en(*con, "uni", 1), 0) << ultimo_error;
    ASSERT_EQ(u.destino, rot);
    ASSERT_EQ(u.texto_valor(suelo, v), 0);
    EXPECT_EQ(txt(v), "m3 \xB7 metro cúbico");
    // The trailing blanks are ignored, so "m2  " still names m2. The text "nadie" names no unit,
    // and the reference is set to 0 rather than the write failing.
    ASSERT_EQ(u.pon_texto(suelo, "m2  ", nullptr), 0) << ultimo_error;
    EXPECT_EQ(con->lee_campo(suelo, "uni").entero(), m2);
    ASSERT_EQ(u.pon_texto(suelo, "nadie", nullptr), 0) << ultimo_error;
    EXPECT_EQ(con->lee_campo(suelo, "uni").entero(), 0);
    // In summary mode only the summary is shown, here the one written through r above.
    u.modo = RUTA_RESUMEN;
    ASSERT_EQ(u.texto_valor(muro, v), 0);
    EXPECT_EQ(txt(v), "metro cuadrado útil");

    // A folder's summary is found in its base table; wrong routes fail with their message.
    Cruta c;
    // car is not con, yet the route's last step resolves to the con table.
    EXPECT_EQ(c.analiza(m_doc, "car.res", 0), 0) << ultimo_error;
    EXPECT_EQ(c.ultimo->tabla, con);
    // res is not a reference, so the route cannot go on to cod. A failed analysis leaves the route
    // with no steps.
    EXPECT_NE(c.analiza(m_doc, "con.res.cod", 0), 0);
    EXPECT_EQ(c.numero, 0);
    EXPECT_NE(c.analiza(m_doc, "con.nada", 0), 0);
    EXPECT_NE(std::string(ultimo_error).find("Campo no encontrado"), std::string::npos);
    EXPECT_NE(c.analiza(m_doc, "tablaquenoesta.res", 0), 0);
}

TEST_P(Rutas, registro_fijo_por_codigo_crea_la_fila_al_grabar)
{
    Ctabla* valtip = m_doc.tabla("valtip");
    ASSERT_TRUE(valtip);
    const int32_t altura = valtip->busca_codigo("ALTURA", BUSCA_CREA);
    ASSERT_GT(altura, 0) << ultimo_error;
    Cruta r;
    // A route of the form table|CODE.field fixes the record: fijo holds the valtip ide of ALTURA,
    // whatever key the route is later read with.
    ASSERT_EQ(r.analiza(m_doc, "val|ALTURA.val1", 0), 0) << ultimo_error;
    EXPECT_EQ(r.fijo, altura);
    Cdato v;
    // The value row for muro and ALTURA does not exist yet, so the read succeeds with an empty
    // value. The write then creates the row, and "250" reads back as the integer 250.
    ASSERT_EQ(r.valor(muro, v), 0);
    EXPECT_EQ(v.tipo(), DATO_VACIO);
    ASSERT_EQ(r.graba_texto(muro, "250", nullptr), 0) << ultimo_error;
    ASSERT_EQ(r.valor(muro, v), 0);
    EXPECT_EQ(v.entero(), 250);
    ASSERT_EQ(valtip->pon_resumen(altura, "Altura libre"), 0);
    Cruta t;
    ASSERT_EQ(t.analiza(m_doc, "con.ALTURA", 0), 0) << ultimo_error; // a value type by code
    EXPECT_EQ(t.tipo_valor, altura);
    // The label comes from the valtip summary set just before.
    EXPECT_EQ(t.etiqueta_final(), "Altura libre");
    // The failed analysis names the unknown code in its message.
    EXPECT_NE(r.analiza(m_doc, "val|NOHAY.val1", 0), 0);
    EXPECT_NE(std::string(ultimo_error).find("NOHAY"), std::string::npos);
}

TEST_P(Rutas, un_control_se_habilita_si_la_ruta_llega_a_un_registro)
{
    ASSERT_GT(m_doc.tabla("valtip")->busca_codigo("ALTURA", BUSCA_CREA), 0) << ultimo_error;
    const int32_t sin_unidad = concepto("C1", "sin unidad", 0);
    Controles w;
    Crutas f(&w, 0);
    for (const char* t : {"con.res", "con.uni.res", "val|ALTURA.val1"}) {
        Cruta r;
        // The control ids are 10, 11 and 12, in the order the routes are added.
        ASSERT_EQ(r.analiza(m_doc, t, 10 + static_cast<int32_t>(f.rutas.size())), 0) << t;
        f.rutas.push_back(r);
    }
    struct Caso {
        int32_t clave;
        bool pagina;
        bool res, unidad, valor;
    };
    // The fixed value row does not exist yet: the write makes it.
    const Caso casos[] = {{muro, true, true, true, true},
                          {sin_unidad, true, true, false, true},
                          {muro, false, false, false, false},
                          {0, true, false, false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave);
        // Every route is enabled or disabled again for each case, so no value is carried over from
        // the case before.
        for (int i = 0; i < 3; ++i)
            f.habilita(i, c.clave, c.pagina);
        EXPECT_EQ(w.habilitados[10], c.res);
        EXPECT_EQ(w.habilitados[11], c.unidad);
        EXPECT_EQ(w.habilitados[12], c.valor);
    }
}

TEST_P(Rutas, filtro_de_codigo_y_resumen_con_parametros)
{
    Controles v;
    Crutas rs(&v, 0);
    rs.principal = con;
    Cruta r;
    // The text of _codres is split at the separator: "A" becomes a prefix pattern on cod and
    // "muro" a contains pattern on res. Both are bound as parameters, and the pattern text is
    // checked only on SQLite, while the search must find muro on both engines.
    ASSERT_EQ(r.analiza_en(*con, "_codres", 10), 0) << ultimo_error;
    rs.rutas.push_back(r);
    v.textos[10] = "A \xB7 muro";
    Cfiltro_ruta f;
    ASSERT_EQ(rs.filtro(f), 0) << ultimo_error;
    // The base set comes from principal as "ide in (select ide from con)", and every condition is
    // added after it with "and".
    EXPECT_EQ(f.sql, "select ide from con where ide in (select ide from con) and cod like ? and "
                     "res like ? order by cod");
    ASSERT_EQ(f.parametros.size(), 2u);
    if (!es_pg()) {
        EXPECT_EQ(f.parametros[0].bytes(), "A*");
        EXPECT_EQ(f.parametros[1].bytes(), "*muro*");
    }
    EXPECT_EQ(busca(f), std::vector<int32_t>{muro});

    // Nothing typed: no search.
    v.textos[10] = "  ";
    // A text of only blanks succeeds with empty SQL, so a caller has to test sql before running
    // it.
    ASSERT_EQ(rs.filtro(f), 0);
    EXPECT_TRUE(f.sql.empty());
}

TEST_P(Rutas, filtro_de_referencias_y_numeros)
{
    Controles v;
    Crutas rs(&v, 0);
    rs.principal = con;
    Cruta u, pre;
    ASSERT_EQ(u.analiza_en(*con, "uni", 20), 0) << ultimo_error;
    rs.rutas.push_back(u);
    v.textos[20] = "m3";
    Cfiltro_ruta f;
    ASSERT_EQ(rs.filtro(f), 0) << ultimo_error;
    // A code typed into a reference control becomes a subquery over the referenced table, limited
    // to type 1 and matched with like. With "m3" it finds only suelo.
    EXPECT_EQ(f.sql, "select ide from con where ide in (select ide from con) and ide in (select "
                     "ide from con where uni in (select ide from rot where tip=1 and cod like ?)) "
                     "order by cod");
    EXPECT_EQ(busca(f), std::vector<int32_t>{suelo});
    // One description entry for the one filled control.
    EXPECT_EQ(f.descripcion.size(), 1u);
    // A summary with an operator compares the summaries of the units.
    v.textos[20] = "\xB7 =metro cúbico";
    // The part after the separator starts with an operator, so res is compared with = instead of
    // like.
    ASSERT_EQ(rs.filtro(f), 0) << ultimo_error;
    EXPECT_NE(f.sql.find("tip=1 and res=?"), std::string::npos) << f.sql;
    EXPECT_EQ(busca(f), std::vector<int32_t>{suelo});
    // "=0" looks for concepts without a unit.
    v.textos[20] = "=0";
    ASSERT_EQ(rs.filtro(f), 0);
    EXPECT_EQ(f.sql, "select ide from con where ide in (select ide from con where uni=0) order by cod");
    // A new project holds the root concept plus A1 (m2) and B1 (m3); only the root has uni 0.
    EXPECT_EQ(busca(f).size(), 1u); // the root concept

    // A number is parsed and bound; what is not a number is refused before any statement.
    rs.rutas.clear();
    // tip is a plain numeric field, so the operator text is parsed as a number and bound.
    ASSERT_EQ(pre.analiza_en(*con, "tip", 30), 0) << ultimo_error;
    rs.rutas.push_back(pre);
    v.textos[30] = ">=0";
    ASSERT_EQ(rs.filtro(f), 0) << ultimo_error;
    EXPECT_NE(f.sql.find("where tip>=?"), std::string::npos) << f.sql;
    // All three concepts of the project have tip of 0 or more.
    EXPECT_EQ(busca(f).size(), 3u);
    // The text after "=" is not a number, so filtro fails, and its message quotes the rejected
    // text.
    v.textos[30] = "=0; drop table con";
    EXPECT_NE(rs.filtro(f), 0);
    EXPECT_NE(std::string(ultimo_error).find("0; drop table con"), std::string::npos);
}

TEST_P(Rutas, comillas_y_sentencias_escritas_solo_cambian_la_busqueda)
{
    Controles v;
    Crutas rs(&v, 0);
    rs.principal = con;
    Cruta r, u;
    ASSERT_EQ(r.analiza_en(*con, "_codres", 10), 0);
    ASSERT_EQ(u.analiza_en(*con, "uni", 20), 0);
    rs.rutas.push_back(r);
    rs.rutas.push_back(u);
    // Counting before and after shows that none of the typed texts ran as a statement.
    const int64_t antes = entero_sql(m_doc, "select count(*) from con");
    for (const char* t : {"A' or '1'='1", "'; drop table con; --", "x\xB7'); drop table rot; --",
                          "=x'; drop table con", "<'"}) {
        SCOPED_TRACE(t);
        v.textos[10] = t;
        v.textos[20] = t;
        Cfiltro_ruta f;
        ASSERT_EQ(rs.filtro(f), 0) << ultimo_error;
        // The typed text goes only into bound parameters, never into the SQL text, so "drop"
        // cannot appear in it.
        EXPECT_EQ(f.sql.find("drop"), std::string::npos);
        EXPECT_TRUE(busca(f).empty());
    }
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from con"), antes);
    EXPECT_GT(entero_sql(m_doc, "select count(*) from rot"), 0);
}

TEST_P(Rutas, expansion_de_formularios)
{
    // Each case gives the version5 setting, the form markup, its expected expansion and the number
    // of routes it adds. A quoted text after the field name replaces the field's label, and the
    // unknown field nada adds nothing. An unclosed CAMPO is left as written with no route, and
    // with version5 "2" a reference field gives two routes instead of one.
    struct Caso {
        const char* version5;
        const char* entrada;
        const char* salida;
        size_t rutas;
    } casos[] = {
        {"", "CAMPO(res)", "20000:E,,-5  S,'Resumen',-3:2m", 1},
        {"", "1 CAMPO(uni,300;4)\n",
         "1 300:EA1,,-4  20000:T,,-4\n20000  303:S,'Unidad de medida',:2m  "
         "302:BBf0b2a1,:'\xA1\xA1" "00001010BAR10':'Clasificación por Unidad de medida',16,16\n",
         1},
        {"2", "CAMPO(uni,300;4)",
         "300:EA1,,-1  301:EA1,,-3  20000:T,,-4\n20000  303:S,'Unidad de medida',:2m  "
         "302:BBf0b2a1,:'\xA1\xA1" "00001010BAR10':'Clasificación por Unidad de medida',16,16",
         2},
        {"", "NUM(6)CAMPO(res)", "20000:E,,-6  S,'Resumen',-2:2m", 1},
        {"", "CAMPO(res 'Texto corto')", "20000:E,,-5  S,'Texto corto',-3:2m", 1},
        {"", "CAMPO(nada) TIT(res) CAM(res,40)", " 'Resumen' 40", 1},
        {"", "1 CAMPO(res", "1 CAMPO(res", 0},
        {"", "", "", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        // Written straight into g_ajustes, where lee finds it when the expansion reads the
        // setting.
        g_ajustes["estado/version5"] = c.version5;
        Controles v;
        Crutas rs(&v, 0);
        std::string t = c.entrada;
        ASSERT_EQ(expande_formulario(*con, t, rs), 0) << ultimo_error;
        EXPECT_EQ(t, c.salida);
        EXPECT_EQ(rs.rutas.size(), c.rutas);
    }
    // The two halves of a code-and-summary pair show each its part.
    g_ajustes["estado/version5"] = "2";
    Controles v;
    Crutas rs(&v, 0);
    std::string t = "CAMPO(uni,300;4)";
    ASSERT_EQ(expande_formulario(*con, t, rs), 0);
    ASSERT_EQ(rs.rutas.size(), 2u);
    // Both halves use control 300 as declared in the markup: the code goes to 300 and the summary
    // to 301.
    EXPECT_EQ(rs.muestra_control(300, muro), 0);
    EXPECT_EQ(v.textos[300], "m2");
    EXPECT_EQ(v.textos[301], "metro cuadrado");
    // Writing a code into the code box refreshes the summary box.
    Ccambio_control cambio;
    // The change names the code box; toma writes the reference and then shows the new unit's
    // summary in 301.
    cambio.id = 300;
    cambio.texto = "m3";
    EXPECT_EQ(rs.toma(cambio, muro), 0);
    EXPECT_EQ(v.textos[301], "metro cúbico");
    // No call to muestra_error means every step of showing and taking succeeded.
    EXPECT_EQ(v.errores, 0);
}

TEST_P(Rutas, historia_de_deshacer)
{
    Cdeshacer h;
    h.vincula(&m_doc);
    // Inactive by default: the first undo asks to activate it and undoes nothing.
    persona().vacia_respuestas();
    // The queued answer 0 is taken by the activation question, and the activation is saved through
    // pon as deshace/activado.
    persona().agrega_respuesta(0);
    EXPECT_EQ(h.deshacer(), 0);
    EXPECT_EQ(h.activo(), 1);
    EXPECT_EQ(std::string(lee("deshace", "activado")), "1");

    // 101 changes, but the history keeps 100. Each entry holds the value before its change, so
    // once the first entry is dropped the oldest one left holds "resumen 0", the value before
    // change 1.
    for (int i = 0; i <= 100; ++i)
        ASSERT_EQ(con->pon_resumen(muro, ("resumen " + std::to_string(i)).c_str()), 0);
    ASSERT_EQ(h.deshechos().size(), 100u);
    EXPECT_EQ(txt(h.deshechos().front()->valor), "resumen 0"); // the first change went
    // Two undos go from "resumen 100" to 99 and then 98, and one redo goes back to 99, leaving 99
    // undo entries and 1 redo entry.
    ASSERT_EQ(h.deshaz(nullptr), 0) << ultimo_error;
    ASSERT_EQ(h.deshaz(nullptr), 0) << ultimo_error;
    EXPECT_STREQ(con->lee_resumen(muro), "resumen 98");
    ASSERT_EQ(h.rehaz(nullptr), 0) << ultimo_error;
    EXPECT_STREQ(con->lee_resumen(muro), "resumen 99");
    EXPECT_EQ(h.rehechos().size(), 1u);
    EXPECT_EQ(h.deshechos().size(), 99u);
    // A new change empties the redo list.
    ASSERT_EQ(con->pon_resumen(muro, "nuevo"), 0);
    // rehacer, unlike rehaz, reports an empty list as an error with a message.
    EXPECT_TRUE(h.rehechos().empty());
    EXPECT_NE(h.rehacer(), 0);
    EXPECT_STREQ(ultimo_error, "No Hay nada que rehacer");

    // The description of a long text; the undo entries of a deleted row go with it.
    ASSERT_EQ(con->pon_resumen(suelo, std::string(80, 'x').c_str()), 0);
    // Undoing "corto" restores the 80-character text. The description has three texts: the code B1
    // first, and last the restored text cut to 60 characters with "..." added.
    ASSERT_EQ(con->pon_resumen(suelo, "corto"), 0);
    Clistex d;
    ASSERT_EQ(h.deshaz(&d), 0);
    ASSERT_EQ(d.numero(), 3);
    EXPECT_STREQ(d.texto(0), "B1");
    EXPECT_EQ(std::string(d.texto(2)), std::string(60, 'x') + "...");
    const size_t n = h.deshechos().size();
    ASSERT_EQ(con->elimina_fisico(suelo), 0) << ultimo_error;
    EXPECT_EQ(h.deshechos().size(), n - 2); // both changes of its summary
    // vacia empties the history, and deshacer then fails with its message.
    h.vacia();
    EXPECT_TRUE(h.deshechos().empty());
    EXPECT_NE(h.deshacer(), 0);
    EXPECT_STREQ(ultimo_error, "No Hay nada que deshacer");
}

MOTORES_BD(Rutas);
