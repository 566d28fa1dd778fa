// Navigation in the budget window on a real project: descending into a chapter and back,
// the sibling moves, the path buttons, the tree list, the grids' values (percentage and
// information letters), a typed quantity with its recalculation, the deletion guard of
// measured lines, the quick search and the look of the tree, path bar and grids.
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/db/Creferencias.h"
#include "app/db/Ctabla.h"
#include "app/db/confianza.h"
#include "app/db/consultas.h"
#include "app/exchange/importa.h"
#include "app/exchange/tests/anclas.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "app/navigation/eleccion.h"
#include "app/navigation/historia.h"
#include "app/navigation/navegacion.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/venCONSEL.h"
#include "app/windows/venPRE.h"
#include "framework/core/Cdato.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/persona_terminal.h"
#include "framework/sys/regini.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/venVCAM.h"
#include "app/windows/tests/obra_ancla.h"
#include "platform/ado/Valor.h"

namespace
{

// The rows the headless resolver gives for a path, as "code" texts.
std::vector<std::string> filas_camino(Cpresupuesto& doc, const std::string& camino)
{
    Creferencias r(doc);
    Cnavegador n(doc, r);
    std::string c = camino;
    std::vector<std::string> v;
    if (n.carga_camino(c) != 0)
        return v;
    for (int i = 0; i < r.entradas.numero(); ++i)
        v.push_back(elemento_camino(doc, r.concepto(i)));
    return v;
}

std::vector<std::string> filas_ventana(venDOC& v)
{
    std::vector<std::string> f;
    Creferencias& r = v.referencias();
    for (int i = 0; i < v.lista_numero(500); ++i)
        f.push_back(elemento_camino(v.documento(), r.concepto(i)));
    return f;
}

// The value the grid shows in a cell, as text.
std::string celda(venDOC& v, std::int32_t fila, std::int32_t clave)
{
    auto* g = dynamic_cast<venVCAM*>(v.busca_id(500));
    if (!g)
        return "?";
    const int j = g->indice_clave(clave);
    const Cdato* d = j >= 0 ? g->valor(j, fila) : nullptr;
    if (!d || d->tipo() == DATO_VACIO)
        return "";
    if (const char* t = d->texto())
        return t;
    return formatea("%g", d->real());
}

std::string compara_control(venDOC& v, std::int32_t id, const char* nombre)
{
    const char* antes = std::getenv("CUBREL_DATOS_PRUEBA");
    const std::string guardado = antes ? antes : "";
    setenv("CUBREL_DATOS_PRUEBA", DATOS_VENTANAS, 1);
    procesa_pendientes();
    const std::string r = compara_con_referencia(captura(v.hwnd_hijo(id)), nombre, 0.04);
    setenv("CUBREL_DATOS_PRUEBA", guardado.c_str(), 1);
    return r;
}

} // namespace

// Each test: the anchor project and a frame of its own.
class NavegacionVentana : public ::testing::Test
{
protected:
    void SetUp() override { REQUIERE_ANCLA(obra); }

    Cobra_ancla obra;
    Cmarco_ventanas m;
};

TEST_F(NavegacionVentana, DescendsUpAndSiblingsAsTheToolResolves)
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", "20 20 1100 640"), 0)
        << ultimo_error;
    auto* v = dynamic_cast<venPRE*>(ventana_documento(&m.marco, 0));
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(espera_mostrada(v->m_hwnd));
    Cpresupuesto& doc = v->documento();
    const std::vector<std::string> raiz = filas_ventana(*v);
    ASSERT_GE(raiz.size(), 2u);
    EXPECT_EQ(raiz, filas_camino(doc, ""));

    // Into the first chapter: its rows are what the path lists headless.
    (void)v->lista_pon_actual(500, 0);
    v->entra_fila(false);
    EXPECT_EQ(v->camino(), "\\" + raiz[0]);
    EXPECT_EQ(filas_ventana(*v), filas_camino(doc, v->camino()));
    EXPECT_GT(v->lista_numero(500), 0);
    EXPECT_EQ(v->referencias().dueno, doc.conceptos().busca(raiz[0].c_str()));
    // Descending into the level already open changes nothing.
    EXPECT_EQ(v->entra_concepto(raiz[0]), 0);
    EXPECT_EQ(v->camino(), "\\" + raiz[0]);

    // Back up: the root's rows, standing on the chapter left.
    EXPECT_EQ(v->sube(false), 0);
    EXPECT_EQ(v->camino(), "");
    EXPECT_EQ(filas_ventana(*v), raiz);
    EXPECT_EQ(v->referencias().actual, 0);

    // Next sibling from the first chapter, and nothing after the last one.
    (void)v->lista_pon_actual(500, 0);
    v->entra_fila(false);
    EXPECT_EQ(v->hermano_siguiente(false), 0);
    EXPECT_EQ(v->camino(), "\\" + raiz[1]);
    EXPECT_EQ(v->hermano_anterior(false), 0);
    EXPECT_EQ(v->camino(), "\\" + raiz[0]);
    (void)v->sube(false);
    (void)v->lista_pon_actual(500, static_cast<int>(raiz.size()) - 1);
    v->entra_fila(false);
    const std::string ultimo = v->camino();
    EXPECT_EQ(v->hermano_siguiente(false), 0);
    EXPECT_EQ(v->camino(), ultimo);

    // A path button goes back to its level; the tree starts from the root, expanded.
    v->barra_camino();
    EXPECT_EQ(v->primer_boton(), 0);
    EXPECT_EQ(v->texto_id(450), std::string("."));
    Cmensaje boton(v->m_hwnd, WM_USER, 0, 0, 450);
    (void)v->mensaje(boton);
    EXPECT_EQ(v->camino(), "");
    EXPECT_EQ(v->lista_numero(600), 1 + static_cast<int>(raiz.size()));
    EXPECT_EQ(v->arbol_conmuta(1), 0);
    EXPECT_GT(v->lista_numero(600), 1 + static_cast<int>(raiz.size()));
    EXPECT_EQ(v->arbol_conmuta(1), 0);
    EXPECT_EQ(v->lista_numero(600), 1 + static_cast<int>(raiz.size()));
}

TEST_F(NavegacionVentana, BudgetCellsEditsAndDeletionGuard)
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    auto* v = dynamic_cast<venPRE*>(ventana_documento(&m.marco, 0));
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    v->actualiza(4);
    (void)v->lista_pon_actual(500, 0);
    v->entra_fila(false);
    Creferencias& r = v->referencias();
    ASSERT_GT(r.entradas.numero(), 0);

    // The percentage of a row is its amount over the chapter's price, one decimal.
    const std::int32_t capitulo = r.dueno;
    const std::int32_t l0 = r.ide(0);
    ASSERT_GT(l0, 0);
    const double total = doc.conceptos().pre(capitulo);
    const double importe = doc.tabla("rcc")->lee_campo(l0, "_imp").real();
    ASSERT_GT(std::fabs(total), 0.00001);
    ASSERT_GT(std::fabs(importe), 0.00001);
    EXPECT_EQ(celda(*v, 0, 1225),
              formatea("%s %%", real_texto_miles(std::fabs(importe / total) * 100, 1)));
    // A unit item in a chapter is a component of it: letter c (or C) among the letters.
    EXPECT_NE(celda(*v, 0, 1213).find_first_of("cC"), std::string::npos);

    // A typed quantity is written and the chapter recalculated upward.
    Ccambio_celda e;
    e.fila = 0;
    e.columna = 1221;
    const ado::Valor p[] = {ado::Valor(l0)};
    const bool medida = entero_sql(doc, "select count(*) from rcc where ide=? and med is not null", p) > 0;
    if (medida)
        persona().agrega_respuesta(0, "", "dia");
    e.texto = "5";
    EXPECT_EQ(v->evento_celda(e), 0) << ultimo_error;
    EXPECT_NEAR(doc.tabla("rcc")->lee_campo(l0, "can").real(), 5.0, 1e-9);

    // With measurement lines, a product goes to the factor and keeps them; a plain number
    // asks first to remove them, and "no" writes nothing.
    const Cdato lineas = Cdato::Cdato_texto("x\t1\t2\t3\t4\t");
    ASSERT_EQ(doc.tabla("rcc")->graba_campo_ide(l0, "med", lineas), 0) << ultimo_error;
    Cdato med;
    ASSERT_EQ(doc.tabla("rcc")->valor_campo("_med", l0, med), 0);
    ASSERT_NE(med.real(), 0.0);
    {
        e.texto = "2*3";
        EXPECT_EQ(v->evento_celda(e), 0) << ultimo_error;
        EXPECT_EQ(entero_sql(doc, "select count(*) from rcc where ide=? and med is not null", p), 1);
        EXPECT_NE(doc.tabla("rcc")->lee_campo(l0, "fac").real(), 0.0);
        const double antes_can = doc.tabla("rcc")->lee_campo(l0, "can").real();
        persona().agrega_respuesta(1, "", "dia");
        e.texto = "7";
        EXPECT_EQ(v->evento_celda(e), -1);
        EXPECT_EQ(doc.tabla("rcc")->lee_campo(l0, "can").real(), antes_can);
    }
    // Deleting a row with measurement lines asks first; "no" keeps everything.
    const int antes = r.entradas.numero();
    persona().agrega_respuesta(1, "", "dia");
    (void)v->lista_pon_actual(500, 0);
    Ccambio_celda borra;
    borra.fila = 0;
    borra.columna = VCAM_ELIMINA;
    EXPECT_EQ(v->evento_celda(borra), -1);
    EXPECT_EQ(r.entradas.numero(), antes);
    EXPECT_EQ(entero_sql(doc, "select count(*) from rcc where ide=?", p), 1);
}

TEST_F(NavegacionVentana, QuickSearchShowsTheMatchesAndKeepsTheHistory)
{
    for (int i = 1; i <= MAX_HISTORIA_BUSQUEDA; ++i)
        (void)inigraba("pan", formatea("bushis%d", i), "");
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    // Every concept of type 2 whose code starts with that of the first unit item found.
    const ado::Valor sin[] = {ado::Valor(2)};
    Cdato& d = consulta_valor(doc, "select cod from con where tip=? order by cod", sin);
    ASSERT_NE(d.texto(), nullptr);
    const std::string prefijo = std::string(d.texto()).substr(0, 2);
    (void)v->pon_texto_id(203, "");
    // Type 2, every class.
    int n = 0;
    for (const Cclase_reg& c : doc.tipos().clases()) {
        if (c.tipo == 2 && c.clase == 0)
            break;
        ++n;
    }
    Cmensaje elige(v->m_hwnd, WM_USER, 0, 0, 1501 + n);
    (void)v->mensaje(elige);
    (void)v->pon_texto_id(202, prefijo.c_str());
    Cmensaje busca(v->m_hwnd, WM_USER, 0, 0, 204);
    (void)v->mensaje(busca);
    const ado::Valor q[] = {ado::Valor::texto(prefijo + "%")};
    EXPECT_EQ(v->lista_numero(500), entero_sql(doc, "select count(*) from con where tip=2 and cod like ?", q));
    EXPECT_EQ(v->referencias().modo, Creferencias::CONCEPTOS);
    EXPECT_EQ(std::string(inilee("pan", "bushis1", "")), formatea("2~0~%s*~", prefijo.c_str()));
    (void)v->mensaje(busca);
    EXPECT_EQ(std::string(inilee("pan", "bushis2", "")), "");
}

TEST_F(NavegacionVentana, LooksOfTheTreePathBarAndGrids)
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", "20 20 1100 640"), 0)
        << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(espera_mostrada(v->m_hwnd));
    // The tree panel open on a quarter of the window.
    if (Ccontrol* d = v->busca_id(74))
        (void)d->pon_marca(2500);
    (void)v->arbol_conmuta(1);
    (void)v->lista_pon_actual(500, 0);
    v->entra_fila(false);
    procesa_pendientes();
    if (std::getenv("NAV_VOLCADO"))
        (void)captura(v->m_hwnd).save("navega_ventana.png");
    EXPECT_EQ(compara_control(*v, 600, "navega_arbol.png"), "");
    EXPECT_EQ(compara_control(*v, 40, "navega_barra.png"), "");
    // The budget's own columns in view: code, summary, quantity, amount, % and letters.
    if (auto* g = dynamic_cast<venVCAM*>(v->busca_id(500)); g && g->m_cabecera) {
        for (int j = 0; j < g->m_cabecera->numero(); ++j) {
            const std::int32_t k = g->clave_columna(j);
            const bool ver = k == 1104 || k == 1106 || k == 1221 || k == 1219 || k == 1225 ||
                             k == 1213;
            int& a = g->m_cabecera->m_anchos[static_cast<size_t>(j)];
            a = !ver ? 0 : k == 1106 ? 170 : a < 60 ? 70 : a;
        }
        g->repinta(1);
    }
    EXPECT_EQ(compara_control(*v, 500, "navega_presupuesto.png"), "");
    (void)v->sube(false);
    procesa_pendientes();
    EXPECT_EQ(compara_control(*v, 500, "navega_componentes.png"), "");
}

TEST_F(NavegacionVentana, ConceptSelectionTakesOneOrAsksAmongSeveral)
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    Ccontab& con = doc.conceptos();
    const std::int32_t c01 = con.busca("C01"), c03 = con.busca("C03");
    ASSERT_GT(c01, 0);
    EXPECT_EQ(elige_concepto(v->m_hwnd, doc, 1, 0, "C01", ELIGE_CODIGO, 0, ""), c01);
    // "C0" names every chapter C0n: the dialog lists them and the third row is taken.
    persona().agrega_respuesta(2, "", "panconsel");
    EXPECT_EQ(elige_concepto(v->m_hwnd, doc, 1, 0, "C0", ELIGE_CODIGO, 0, ""), c03);
    persona().agrega_respuesta(-1, "", "panconsel");
    EXPECT_EQ(elige_concepto(v->m_hwnd, doc, 1, 0, "C0", ELIGE_CODIGO, 0, ""), 0);
    Clis ides{4};
    (void)ides.agrega(&c01);
    persona().agrega_respuesta(0, "", "panconsel");
    EXPECT_EQ(elige_de_lista(v->m_hwnd, ides, doc), c01);

    // A code typed into the new row of a chapter hangs that concept there.
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    v->actualiza(4);
    (void)v->lista_pon_actual(500, 0);
    v->entra_fila(false);
    Creferencias& r = v->referencias();
    const int filas = r.entradas.numero();
    Ccambio_celda nueva;
    nueva.fila = filas;
    nueva.columna = VCAM_INSERTA;
    (void)v->evento_celda(nueva);
    Ccambio_celda codigo;
    codigo.fila = filas;
    codigo.columna = 1104;
    codigo.texto = "C03";
    EXPECT_EQ(v->evento_celda(codigo), 0) << ultimo_error;
    ASSERT_EQ(r.entradas.numero(), filas + 1);
    EXPECT_EQ(r.concepto(filas), c03);
    const ado::Valor p[] = {ado::Valor(r.dueno), ado::Valor(c03)};
    EXPECT_EQ(entero_sql(doc, "select count(*) from rcc where com=? and des=?", p), 1);
}

TEST_F(NavegacionVentana, PriceThatFailsKeepsTheDecomposition)
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    auto* v = dynamic_cast<venPRE*>(ventana_documento(&m.marco, 0));
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    if (doc.num_fases() != 0)
        GTEST_SKIP() << "the anchor has phases: no decomposition question";
    v->actualiza(4);
    Creferencias& r = v->referencias();
    const std::int32_t capitulo = r.concepto(0), linea = r.ide(0);
    ASSERT_GT(capitulo, 0);
    const ado::Valor p[] = {ado::Valor(capitulo)};
    const std::int32_t hijos = entero_sql(doc, "select count(*) from rcc where com=?", p);
    ASSERT_GT(hijos, 0);
    // The price write is refused by the database once the decomposition is gone.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(obra.ruta().c_str(), &db), SQLITE_OK);
    const std::string disparadores =
        "create trigger falla_rcc before update on rcc when old.ide=" + std::to_string(linea) +
        " begin select raise(abort,'inyectado'); end; create trigger falla_con before update on "
        "con when old.ide=" + std::to_string(capitulo) +
        " begin select raise(abort,'inyectado'); end;";
    ASSERT_EQ(sqlite3_exec(db, disparadores.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    persona().agrega_respuesta(0, "", "dia"); // yes, delete the decomposition
    Ccambio_celda e;
    e.fila = 0;
    e.columna = 1220;
    e.texto = "100";
    EXPECT_NE(v->evento_celda(e), 0);
    EXPECT_EQ(entero_sql(doc, "select count(*) from rcc where com=?", p), hijos)
        << "the decomposition stays when the price cannot be written";
}

TEST_F(NavegacionVentana, TheParallelWindowFollowsOnTheSameConcept)
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 1, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* a = ventana_documento(&m.marco, 0);
    venDOC* b = ventana_documento(&m.marco, 1);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->paralela(), b);
    (void)a->lista_pon_actual(500, 0);
    (void)b->lista_pon_actual(500, 0);
    a->entra_fila(true);
    EXPECT_EQ(b->camino(), a->camino());
    EXPECT_EQ(a->hermano_siguiente(true), 0);
    EXPECT_EQ(b->camino(), a->camino());
    EXPECT_EQ(a->sube(true), 0);
    EXPECT_EQ(b->camino(), "");
    // On different rows only the active window moves.
    (void)a->lista_pon_actual(500, 0);
    (void)b->lista_pon_actual(500, 1);
    a->entra_fila(true);
    EXPECT_NE(a->camino(), "");
    EXPECT_EQ(b->camino(), "");
}

TEST_F(NavegacionVentana, ColumnSetFromTheFolderHeaders)
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    // The root's column set: a read-only relation column, a concept column, an unknown route,
    // and 37 more definitions of which only 32 in all are taken.
    std::string t = "raiz>Cantidad:-@rcc.can\nraiz>con.res\nraiz>Nada:con.nocampo\n";
    for (int i = 0; i < 37; ++i)
        t += "raiz>X" + std::to_string(i) + ":con.cod\n";
    ASSERT_EQ(doc.cabecera().pon_valor_texto("carcab", t.c_str()), 0) << ultimo_error;
    v->actualiza(3);
    EXPECT_EQ(v->titulo_columna(0), "Cantidad");
    EXPECT_TRUE(v->columna_relacion(0));
    EXPECT_FALSE(v->columna_relacion(1));
    EXPECT_EQ(v->titulo_columna(2), "\xBFNada?");
    EXPECT_EQ(v->titulo_columna(31), "X28");
    auto* g = dynamic_cast<venVCAM*>(v->busca_id(500));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->columna(g->indice_clave(1300))->editable, 0);
    EXPECT_EQ(g->columna(g->indice_clave(1301))->editable, 1);
    // The relation column reads the row's quantity; the concept column its summary.
    Creferencias& r = v->referencias();
    const std::int32_t l0 = r.ide(0), c0 = r.concepto(0);
    EXPECT_EQ(celda(*v, 0, 1300), formatea("%g", doc.tabla("rcc")->lee_campo(l0, "can").real()));
    EXPECT_EQ(celda(*v, 0, 1301), std::string(doc.conceptos().res(c0)));
    EXPECT_EQ(celda(*v, 0, 1302), "");
}

TEST_F(NavegacionVentana, AProgramFolderRunsItsTextOnceTheProjectIsTrusted)
{
    olvida_confianza_sesion();
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    const std::int32_t f = doc.conceptos().crea(1, 2, "PROGRAMA");
    ASSERT_GT(f, 0) << ultimo_error;
    ASSERT_GT(crea_registro_bd(*doc.tabla("rcc"), Cdato::Cdato_entero(1), f), 0) << ultimo_error;
    v->actualiza(3);
    std::int32_t fila = -1;
    for (std::int32_t i = 0; i < v->lista_numero(500); ++i)
        if (v->referencias().concepto(i) == f)
            fila = i;
    ASSERT_GE(fila, 0);
    const auto valor = [&doc] {
        const std::int32_t h = doc.cabecera().busca_codigo("prueba", 0);
        const char* t = h > 0 ? doc.cabecera().lee_campo(h, "res").texto() : nullptr;
        return std::string(t ? t : "");
    };

    struct Caso {
        const char* texto;
        std::int32_t confia; // answer to the trust question; -1 none asked
        const char* valor;
        const char* error;
    };
    const Caso casos[] = {
        {"base.cab.prueba = 'uno';", 1, "", "Programas del proyecto no autorizados"},
        {"base.cab.prueba = 'dos';", 0, "dos", ""},
        {"base.cab.prueba = 'tres'; error('Falla el programa');", -1, "tres",
         "Falla el programa"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ASSERT_EQ(doc.graba_campo("car", f, "tex", Cdato::Cdato_texto(c.texto)), 0) << ultimo_error;
        Cpersona_terminal p;
        Cinstala_persona instala(p);
        if (c.confia >= 0) {
            olvida_confianza_sesion(); // a no holds for the rest of the run
            p.agrega_respuesta(c.confia);
        }
        p.agrega_respuesta(0); // the error dialog, when one shows
        ultimo_error[0] = 0;
        EXPECT_EQ(v->activa_fila(fila), 0);
        EXPECT_EQ(valor(), c.valor);
        EXPECT_NE(std::string(ultimo_error).find(c.error), std::string::npos) << ultimo_error;
        if (!*c.error) {
            EXPECT_STREQ(ultimo_error, "");
        }
        // Opening a program folder runs it in place: the path stays where it was.
        EXPECT_EQ(v->camino(), "");
    }
    olvida_confianza_sesion();
}

TEST_F(NavegacionVentana, AFolderOfSlidesShowsItsRowsAsThumbnails)
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    EXPECT_EQ(v->vista(), 0);
    const std::vector<std::string> raiz = filas_ventana(*v);
    ASSERT_GE(raiz.size(), 2u);
    // A folder of slides holding the root's first two chapters.
    const std::int32_t f = doc.conceptos().crea(1, 0, "DIAPOS");
    ASSERT_GT(f, 0) << ultimo_error;
    Ctabla& rcc = *doc.tabla("rcc");
    ASSERT_GT(crea_registro_bd(rcc, Cdato::Cdato_entero(1), f), 0) << ultimo_error;
    for (std::int32_t i = 0; i < 2; ++i)
        ASSERT_GT(crea_registro_bd(rcc, Cdato::Cdato_entero(f), v->referencias().concepto(i)), 0)
            << ultimo_error;
    ASSERT_EQ(doc.graba_campo("car", f, "dia", Cdato::Cdato_entero(1)), 0) << ultimo_error;
    v->actualiza(3);
    std::int32_t fila = -1;
    for (std::int32_t i = 0; i < v->lista_numero(500); ++i)
        if (v->referencias().concepto(i) == f)
            fila = i;
    ASSERT_GE(fila, 0);

    (void)v->activa_fila(fila);
    EXPECT_EQ(v->camino(), "\\DIAPOS");
    ASSERT_EQ(v->vista(), 1);
    EXPECT_EQ(v->mosaico().m_numero, 2);
    EXPECT_FALSE(ventana_visible(v->hwnd_hijo(500)));
    EXPECT_TRUE(ventana_visible(v->hwnd_hijo(800)));
    EXPECT_EQ(filas_ventana(*v), (std::vector<std::string>{raiz[0], raiz[1]}));

    // Next walks the cells; past the last one it goes to the folder's next sibling.
    // Previous and next walk the cells; past the last one they go to the folder's next
    // sibling, and the folder is the root's last child: nothing is left selected.
    ASSERT_EQ(v->seleccion().numero(), 1);
    v->referencias().actual = *v->seleccion().elemento<std::int32_t>(0);
    ASSERT_EQ(v->referencias().actual, 1);
    (void)v->anterior();
    EXPECT_EQ(v->referencias().actual, 0);
    (void)v->siguiente();
    EXPECT_EQ(v->referencias().actual, 1);
    (void)v->siguiente();
    EXPECT_EQ(v->camino(), "\\DIAPOS");
    EXPECT_EQ(v->seleccion().numero(), 0);
    EXPECT_EQ(v->referencias().actual, -1);
    (void)v->siguiente();
    EXPECT_EQ(v->referencias().actual, 0);
    procesa_pendientes();
    const std::string dir = (std::filesystem::temp_directory_path() / "cubrel_nav").string();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(captura(v->m_hwnd).save(QString::fromStdString(dir + "/mosaico.png")));

    // Opening a cell descends as the grid does; going up shows the grid again.
    v->activa_celda(0);
    EXPECT_EQ(v->camino(), "\\DIAPOS\\" + raiz[0]);
    EXPECT_EQ(v->vista(), 0);
    (void)v->sube(false);
    EXPECT_EQ(v->vista(), 1);
    (void)v->sube(false);
    EXPECT_EQ(v->vista(), 0);
    EXPECT_TRUE(ventana_visible(v->hwnd_hijo(500)));
}

TEST_F(NavegacionVentana, AFolderOfDoubleHeightRowsDoublesTheGridRows)
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    auto* g = dynamic_cast<venVCAM*>(v->busca_id(500));
    ASSERT_NE(g, nullptr);
    const std::int32_t alto = g->m_lista->m_alto_fila;
    ASSERT_GT(alto, 0);
    const std::int32_t f = doc.conceptos().crea(1, 0, "DOBLE");
    ASSERT_GT(f, 0) << ultimo_error;
    Ctabla& rcc = *doc.tabla("rcc");
    ASSERT_GT(crea_registro_bd(rcc, Cdato::Cdato_entero(1), f), 0) << ultimo_error;
    ASSERT_GT(crea_registro_bd(rcc, Cdato::Cdato_entero(f), v->referencias().concepto(0)), 0)
        << ultimo_error;
    ASSERT_EQ(doc.graba_campo("car", f, "dob", Cdato::Cdato_entero(1)), 0) << ultimo_error;
    v->pon_camino("\\DOBLE");
    v->actualiza(3);
    EXPECT_EQ(g->m_lista->m_alto_fila, 2 * alto);
    // Going up and in again keeps the height right: never doubled twice.
    (void)v->sube(false);
    EXPECT_EQ(g->m_lista->m_alto_fila, alto);
    v->pon_camino("\\DOBLE");
    v->actualiza(3);
    v->actualiza(3);
    EXPECT_EQ(g->m_lista->m_alto_fila, 2 * alto);
}

TEST_F(NavegacionVentana, TheTypeOfTheNewRowGoesToTheConceptsCreatedThere)
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    (void)inigraba("nue", "pideconf", "0");
    Creferencias& r = v->referencias();
    // The root's rows are chapters: without a pending pair a new code would be one too.
    struct Caso {
        const char* tipo; // typed into the type cell of the new row
        const char* codigo;
        std::int32_t tip, cla;
    };
    const Caso casos[] = {
        {"7 0", "NUEVO7", 7, 0},
        {"2·1", "NUEVO21", 2, 1},
        {"7 0", "2·PREFIJO", 2, 0}, // a typed prefix wins over the pending pair
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const std::int32_t fila = r.entradas.numero();
        Ccambio_celda e;
        e.fila = fila;
        e.columna = VCAM_INSERTA;
        EXPECT_EQ(v->evento_celda(e), 0);
        e.columna = 1202;
        e.texto = c.tipo;
        EXPECT_EQ(v->evento_celda(e), 0) << ultimo_error;
        EXPECT_EQ(v->tipo_clase(), std::atoi(c.tipo) * 100 + std::atoi(c.tipo + 2));
        e.columna = 1104;
        e.texto = c.codigo;
        EXPECT_EQ(v->evento_celda(e), 0) << ultimo_error;
        const std::int32_t k = r.concepto(fila);
        ASSERT_GT(k, 0) << ultimo_error;
        EXPECT_EQ(doc.conceptos().tip(k), c.tip);
        EXPECT_EQ(doc.conceptos().cla(k), c.cla);
    }
}

TEST_F(NavegacionVentana, DraggingThumbnailsCopiesTheirSelectionInEditModeOnly)
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    const std::int32_t f = doc.conceptos().crea(1, 0, "DIAPOS");
    ASSERT_GT(f, 0) << ultimo_error;
    Ctabla& rcc = *doc.tabla("rcc");
    ASSERT_GT(crea_registro_bd(rcc, Cdato::Cdato_entero(1), f), 0) << ultimo_error;
    std::int32_t hijos[2] = {};
    for (std::int32_t i = 0; i < 2; ++i) {
        hijos[i] = v->referencias().concepto(i);
        ASSERT_GT(crea_registro_bd(rcc, Cdato::Cdato_entero(f), hijos[i]), 0) << ultimo_error;
    }
    ASSERT_EQ(doc.graba_campo("car", f, "dia", Cdato::Cdato_entero(1)), 0) << ultimo_error;
    v->pon_camino("\\DIAPOS");
    v->actualiza(3);
    ASSERT_EQ(v->vista(), 1);
    // The second cell is selected in the thumbnails, whatever the hidden grid holds.
    Clis& seleccion = *v->mosaico().m_seleccion;
    ASSERT_EQ(&seleccion, &v->seleccion());
    seleccion.libera();
    const std::int32_t segunda = 1;
    (void)seleccion.agrega(&segunda);
    (void)v->lista_pon_actual(500, 0);
    const auto arrastra = [&](int codigo) {
        Cmensaje c = Cmensaje::comando(v->hwnd_hijo(800), WM_COMMAND, codigo, 800, 0);
        return v->mosaico_evento(c);
    };
    portapapeles().reinicia();
    EXPECT_EQ(arrastra(513), 0) << ultimo_error;
    ASSERT_FALSE(portapapeles().vacio());
    ASSERT_EQ(portapapeles().ides2.numero(), 1);
    EXPECT_EQ(*portapapeles().ides2.elemento<std::int32_t>(0), hijos[1]);
    EXPECT_EQ(arrastra(512), 0);
    // Outside edit mode the drag is refused.
    ASSERT_EQ(doc.cambia_modo(0, 0), 0) << ultimo_error;
    EXPECT_EQ(arrastra(513), 1);
    EXPECT_EQ(arrastra(512), 1);
    portapapeles().reinicia();
}

TEST_F(NavegacionVentana, TheTagColumnTellsTheTagNameUnderThePointer)
{
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    auto* g = dynamic_cast<venVCAM*>(v->busca_id(500));
    ASSERT_NE(g, nullptr);
    const int j = g->indice_clave(1226);
    ASSERT_GE(j, 0);
    const std::vector<int> b = g->m_cabecera->posiciones(2);
    ASSERT_LT(static_cast<size_t>(j), b.size());
    const int x = (j ? b[static_cast<size_t>(j) - 1] : 0) + 2 - g->m_cabecera->origen();
    const std::int32_t l0 = v->referencias().ide(0);
    ASSERT_GT(l0, 0);
    struct Caso {
        std::int32_t marca;
        const char* nombre; // the settings row's summary, "" for none
        const char* consejo;
    };
    const Caso casos[] = {
        {3, "", "AMARILLA"}, {7, "", "OK"}, {1, "Urgente", "Urgente"}, {0, "", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.marca);
        ASSERT_EQ(doc.tabla("rcc")->graba_campo_ide(l0, "mrc", Cdato::Cdato_entero(c.marca)), 0)
            << ultimo_error;
        if (*c.nombre) {
            ASSERT_EQ(doc.cabecera().pon_valor_texto("mrcRoja", c.nombre), 0) << ultimo_error;
        }
        EXPECT_EQ(g->consejo_celda(0, x), c.consejo);
    }
    // Another column has no tooltip.
    EXPECT_EQ(g->consejo_celda(0, 1), "");
}
