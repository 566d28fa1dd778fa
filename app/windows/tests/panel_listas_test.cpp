// The test panel with real list models on the anchor project: a panel of unit items that
// lists the unit items (Cliscon) and the decomposition of the one it shows (Clisrel), driven
// by the document window's notifications; a quantity edited in the grid; two rows copied and
// pasted into a second project in window 1; and the look of the panel with and without a
// display currency.
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "app/budget/monedas.h"
#include "app/db/consultas.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/listas/Clisrel.h"
#include "app/windows/listas/Clistas.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/tests/panel_prueba.h"
#include "app/windows/venPRE.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr std::int32_t ELEMENTO_LISTAS = 2;
constexpr std::int32_t REJILLA_CONCEPTOS = 600;
constexpr std::int32_t REJILLA_RELACION = 700;
constexpr const char* CONSULTA_ELEMENTOS = "select ide from con where tip=2 order by cod";

// A panel of unit items with the two lists.
panPRU* panel_elementos(venDOC& v)
{
    auto listas = [&v](panPRU& p, Clis& salida, std::int32_t pagina) {
        auto con =
            std::make_unique<Cliscon>(v.ventana_lista(), p.panel_lista(), ELEMENTO_LISTAS, 0);
        (void)con->disposicion_columnas(salida, pagina, REJILLA_CONCEPTOS, LEN("Unidades"), "pre,8",
                                        0);
        p.agrega_modelo(std::move(con), CONSULTA_ELEMENTOS);
        auto rel = std::make_unique<Clisrel>(*v.documento().tabla("rcc"), v.ventana_lista(),
                                             p.panel_lista(), 0, 0, 0);
        (void)rel->disposicion_columnas(salida, pagina, REJILLA_RELACION, LEN("Descomposición"),
                                        "des,10 can,8", 0);
        p.agrega_modelo(std::move(rel));
    };
    auto* p = new panPRU(v, ELEMENTO_LISTAS, "CAMPO(con.uni)", listas);
    if (p->construye() != 0) {
        delete p;
        return nullptr;
    }
    p->muestra();
    if (QWidget* w = widget_ventana(p->m_hwnd))
        p->mueve(w->x(), w->y(), 640, 480, true, true);
    p->muestra_listas();
    return p;
}

Clisreg& relacion(panPRU& p)
{
    return *p.modelos[1];
}

// A cell of a grid as the panel answers it.
std::string celda(panPRU& p, std::int32_t rejilla, std::int32_t fila, std::int32_t columna)
{
    Ccelda c;
    c.fila = fila;
    c.clave = rejilla + columna;
    Cmensaje m = Cmensaje::comando(p.m_hwnd, WM_COMMAND, VCAM_CELDA, rejilla,
                                   reinterpret_cast<std::intptr_t>(&c));
    (void)p.mensaje(m);
    return c.valor.texto() ? c.valor.texto() : "";
}

// An edit typed into a cell of the grid.
std::intptr_t edita(panPRU& p, std::int32_t rejilla, std::int32_t fila, std::int32_t columna,
                    const char* texto)
{
    Ccambio_celda c;
    c.fila = fila;
    c.columna = rejilla + columna;
    c.texto = texto;
    Cmensaje m = Cmensaje::comando(p.m_hwnd, WM_COMMAND, VCAM_CAMBIO, rejilla,
                                   reinterpret_cast<std::intptr_t>(&c));
    return p.mensaje(m);
}

std::int32_t entero(Cpresupuesto& doc, const char* sql, std::int32_t k)
{
    const ado::Valor p[] = {ado::Valor(k)};
    return entero_sql(doc, sql, p);
}

// The first concept of a type, by code.
std::int32_t conceptos_tipo_listas(Cpresupuesto& doc, std::int32_t tipo)
{
    return entero(doc, "select ide from con where tip=? order by cod", tipo);
}

} // namespace

TEST(PanelListas, UnitItemsAndDecompositionCopiedIntoASecondProject)
{
    Cobra_ancla a;
    REQUIERE_ANCLA(a);
    // Project B: one unit item of its own, nothing else.
    prueba_bc3::Ccarpeta carpeta_b;
    std::string ruta_b;
    std::int32_t z = 0;
    {
        prueba_proyecto::Cobra_prueba b(carpeta_b, "b.qub");
        ASSERT_TRUE(b.creada()) << ultimo_error;
        z = b.doc().conceptos().crea(ELEMENTO_LISTAS, 0, "Z1");
        ASSERT_GT(z, 0) << ultimo_error;
        ruta_b = b.ruta();
    }
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, a.ruta().c_str(), "", ""), 0) << ultimo_error;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 1, ruta_b.c_str(), "", ""), 0) << ultimo_error;
    venDOC* va = ventana_documento(&m.marco, 0);
    venDOC* vb = ventana_documento(&m.marco, 1);
    Cpresupuesto& da = va->documento();
    Cpresupuesto& db = vb->documento();
    ASSERT_EQ(da.cambia_modo(1, 0), 0);
    ASSERT_EQ(db.cambia_modo(1, 0), 0);
    va->actualiza(4);
    vb->actualiza(4);
    panPRU* p = panel_elementos(*va);
    ASSERT_NE(p, nullptr) << ultimo_error;

    // Two unit items with a decomposition of at least two rows.
    Clis con{4};
    ASSERT_EQ(consulta_enteros("select r.com from rcc r inner join con c on c.ide=r.com where "
                               "c.tip=2 group by r.com having count(*)>=2 order by r.com",
                               da, con),
              0);
    ASSERT_GE(con.numero(), 2);
    const std::int32_t x = *con.elemento<std::int32_t>(0);
    const std::int32_t y = *con.elemento<std::int32_t>(1);
    const char* filas_de = "select count(*) from rcc where com=?";

    // 0: the window's current concept; the unit-item list holds every unit item.
    va->situa_concepto(x);
    EXPECT_EQ(p->concepto(), x);
    EXPECT_EQ(p->lista_numero(REJILLA_CONCEPTOS),
              entero_sql(da, "select count(*) from con where tip=2"));
    EXPECT_EQ(p->lista_numero(REJILLA_RELACION), entero(da, filas_de, x));
    EXPECT_EQ(compara_panel(*p, "panel_elementos.png"), "");
    // 2222: another unit item, fixed.
    ASSERT_EQ(va->muestra_concepto(y, true, false), 1);
    EXPECT_EQ(p->concepto(), y);
    EXPECT_EQ(p->lista_numero(REJILLA_RELACION), entero(da, filas_de, y));
    // A page button lets it go; 3333: the first as the current relation.
    EXPECT_EQ(p->concepto_fijo(), y);
    Cmensaje pagina(p->m_hwnd, WM_ORDEN, 1000, 0, 1000);
    (void)p->mensaje(pagina);
    EXPECT_EQ(p->concepto_fijo(), 0);
    ASSERT_EQ(va->muestra_relacion(x, true, false), 1);
    EXPECT_EQ(p->concepto(), x);
    EXPECT_EQ(relacion(*p).propietario, x);

    // A quantity typed into the decomposition (column 3: icon, component, quantity).
    const std::int32_t linea = *relacion(*p).filas.elemento<std::int32_t>(0);
    // Typed and shown with the person's decimal separator.
    const std::string dos_y_medio = std::string("2") + separador_decimal + "5";
    ASSERT_EQ(edita(*p, REJILLA_RELACION, 0, 3, dos_y_medio.c_str()), 0) << ultimo_error;
    Cdato can;
    ASSERT_EQ(da.tabla("rcc")->valor_campo("can", linea, can), 0);
    EXPECT_DOUBLE_EQ(can.real(), 2.5);
    EXPECT_NE(celda(*p, REJILLA_RELACION, 0, 3).find("2.5"), std::string::npos);

    // With a display currency the price follows it.
    va->situa_concepto(x);
    ASSERT_EQ(p->concepto(), x);
    const std::string sin_moneda = p->texto_id(5);
    pon_moneda_visible(da, 3); // USD, row 3 of the currency table
    va->actualiza(4);
    ASSERT_EQ(p->concepto(), x);
    EXPECT_NE(std::string(p->texto_id(5)), sin_moneda);
    EXPECT_EQ(compara_panel(*p, "panel_elementos_usd.png"), "");
    pon_moneda_visible(da, 0);

    // Two rows copied from A and pasted into B's unit item.
    const std::int32_t r0 = *relacion(*p).filas.elemento<std::int32_t>(0);
    const std::int32_t r1 = *relacion(*p).filas.elemento<std::int32_t>(1);
    (void)p->lista_selecciona(REJILLA_RELACION, 0, 1);
    (void)p->lista_selecciona(REJILLA_RELACION, 1, 1);
    portapapeles().reinicia();
    ASSERT_EQ(relacion(*p).copia(0), 0) << ultimo_error;
    ASSERT_EQ(portapapeles().ides.numero(), 2);
    panPRU* q = panel_elementos(*vb);
    ASSERT_NE(q, nullptr) << ultimo_error;
    vb->situa_concepto(z);
    ASSERT_EQ(q->concepto(), z);
    EXPECT_EQ(q->lista_numero(REJILLA_RELACION), 0);
    ASSERT_EQ(relacion(*q).pega(1), 0) << ultimo_error;
    q->refresca();
    EXPECT_EQ(entero(db, filas_de, z), 2);
    EXPECT_EQ(q->lista_numero(REJILLA_RELACION), 2);
    // The components came with their codes and quantities.
    for (std::int32_t r : {r0, r1}) {
        const std::string codigo =
            da.conceptos().texto_clave1(entero(da, "select des from rcc where ide=?", r));
        const ado::Valor pc[] = {ado::Valor::texto(codigo.c_str()), ado::Valor(z)};
        EXPECT_EQ(entero_sql(db,
                             "select count(*) from rcc r inner join con c on c.ide=r.des "
                             "where c.cod=? and r.com=?",
                             pc),
                  1)
            << codigo;
    }
    // Pasting again reuses the concepts copied before.
    const std::int32_t conceptos = entero_sql(db, "select count(*) from con");
    ASSERT_EQ(relacion(*q).pega(1), 0) << ultimo_error;
    EXPECT_EQ(entero(db, filas_de, z), 4);
    EXPECT_EQ(entero_sql(db, "select count(*) from con"), conceptos);
}

namespace
{

// A panel of type `tipo` whose page of lists holds one model made by `modelo`.
panPRU* panel_lineas(venDOC& v, std::int32_t tipo, std::int32_t pagina,
                     std::function<void(panPRU&, Clis&, std::int32_t)> modelo)
{
    auto* p = new panPRU(v, tipo, "", std::move(modelo));
    p->pagina_listas = pagina;
    if (p->construye() != 0) {
        delete p;
        return nullptr;
    }
    p->muestra();
    p->muestra_listas();
    return p;
}

// A new empty row inserted by the grid itself, as the insert key does.
int nueva_fila(panPRU& p, std::int32_t rejilla, std::int32_t fila)
{
    auto* g = dynamic_cast<venVCAM*>(p.hijo(rejilla));
    return g ? g->inserta_fila(fila, nullptr) : -1;
}

} // namespace

TEST(PanelListas, BankLinesAndDocumentLinesAreTypedIntoNewRows)
{
    Cobra_ancla a;
    REQUIERE_ANCLA(a);
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, a.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0);
    v->actualiza(4);

    // Bank lines: the bank-line layout on its page 902, grid 2100.
    const std::int32_t banco = doc.conceptos().crea(11, 0, "B1");
    ASSERT_GT(banco, 0) << ultimo_error;
    panPRU* b = panel_lineas(*v, 11, 902, [v](panPRU& p, Clis& salida, std::int32_t) {
        auto t = std::make_unique<Clistab>(*v->documento().tabla("banlin"), v->ventana_lista(),
                                           p.panel_lista());
        (void)disposicion_lineas_banco(*t, salida);
        p.agrega_modelo(std::move(t));
    });
    ASSERT_NE(b, nullptr) << ultimo_error;
    EXPECT_NE(b->disposicion.find("2100 '\xB7',-1 'Fecha',2"), std::string::npos);
    v->situa_concepto(banco);
    ASSERT_EQ(b->concepto(), banco);
    const char* lineas_banco = "select count(*) from banlin where ban=?";
    // A blank text in the new row creates nothing; a comment creates the line.
    ASSERT_EQ(nueva_fila(*b, 2100, 0), 0);
    EXPECT_EQ(edita(*b, 2100, 0, 7, "  "), 0);
    EXPECT_EQ(entero(doc, lineas_banco, banco), 0);
    ASSERT_EQ(edita(*b, 2100, 0, 7, "Cobro de la obra"), 0) << ultimo_error;
    EXPECT_EQ(entero(doc, lineas_banco, banco), 1);
    ASSERT_EQ(edita(*b, 2100, 0, 10, "100"), 0) << ultimo_error;
    Cdato imp;
    ASSERT_EQ(doc.tabla("banlin")->valor_campo(
                  "imp", *b->modelos[0]->filas.elemento<std::int32_t>(0), imp),
              0);
    EXPECT_DOUBLE_EQ(imp.real(), 100);
    b->refresca();
    EXPECT_EQ(b->lista_numero(2100), 1);
    if (QWidget* w = widget_ventana(b->m_hwnd))
        b->mueve(w->x(), w->y(), 760, 320, true, true);
    EXPECT_EQ(compara_panel(*b, "panel_banco.png"), "");

    // Document lines: the priced-line list with its default columns.
    const std::int32_t documento = doc.conceptos().crea(9, 0, "D1");
    ASSERT_GT(documento, 0) << ultimo_error;
    // A resource that is not an auxiliary means (class 4 lines are priced by the total).
    const std::int32_t recurso =
        entero(doc, "select ide from con where tip=? and cla<>4 order by cod", 7);
    ASSERT_GT(recurso, 0);
    panPRU* d = panel_lineas(*v, 9, 0, [v](panPRU& p, Clis& salida, std::int32_t pagina) {
        auto l = std::make_unique<Clislin>(*v->documento().tabla("doclin"), v->ventana_lista(),
                                           p.panel_lista(), 0, 0, 0);
        (void)l->disposicion_columnas(salida, pagina, 2200, LEN("Líneas"), nullptr, 0);
        p.agrega_modelo(std::move(l));
    });
    ASSERT_NE(d, nullptr) << ultimo_error;
    v->situa_concepto(documento);
    ASSERT_EQ(d->concepto(), documento);
    ASSERT_EQ(nueva_fila(*d, 2200, 0), 0);
    // Columns: icon, unit, resource (3), text, quantity (5), plan, price (7) ...
    ASSERT_EQ(edita(*d, 2200, 0, 3, doc.conceptos().texto_clave1(recurso)), 0) << ultimo_error;
    const std::int32_t linea = entero(doc, "select ide from doclin where com=?", documento);
    ASSERT_GT(linea, 0);
    EXPECT_EQ(entero(doc, "select des from doclin where ide=?", linea), recurso);
    ASSERT_EQ(edita(*d, 2200, 0, 5, "3"), 0) << ultimo_error;
    ASSERT_EQ(edita(*d, 2200, 0, 7, "10"), 0) << ultimo_error;
    Cdato can, pre;
    ASSERT_EQ(doc.tabla("doclin")->valor_campo("can", linea, can), 0);
    ASSERT_EQ(doc.tabla("doclin")->valor_campo("pre", linea, pre), 0);
    EXPECT_DOUBLE_EQ(can.real(), 3);
    EXPECT_DOUBLE_EQ(pre.real(), 10);
}
