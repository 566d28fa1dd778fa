// The works-control record windows from the budget window on the anchor project: a supplier
// entity made through the "Nuevo" dialog, a purchase order of two resources typed into the
// document window's lines, the delivery note mounted from it by its button, and the
// resource window's purchase valuation showing it; the bank panel's period balances.
#include "app/windows/fichas_obra.h"

#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabdoc.h"
#include "app/db/consultas.h"
#include "app/windows/tests/obra_ancla.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// A new empty row inserted by the grid itself, as the insert key does.
int nueva_fila_fo(venCON& p, std::int32_t rejilla, std::int32_t fila)
{
    // Returns -1 when the child is not a grid, otherwise inserta_fila's result (0 on success).
    auto* g = dynamic_cast<venVCAM*>(p.hijo(rejilla));
    return g ? g->inserta_fila(fila, nullptr) : -1;
}

// An edit typed into a cell of a grid.
std::intptr_t edita_fo(venCON& p, std::int32_t rejilla, std::int32_t fila, std::int32_t columna,
                       const char* texto)
{
    Ccambio_celda c;
    c.fila = fila;
    // Column ids are offset by the grid id, so the resource column of the lines grid is
    // REJILLA_LINEAS + 3.
    c.columna = rejilla + columna;
    c.texto = texto;
    // The change reaches the window as a VCAM_CAMBIO command from the grid, with the change record
    // in lparam. An answer of 0 means it was accepted.
    Cmensaje m = Cmensaje::comando(p.m_hwnd, WM_COMMAND, VCAM_CAMBIO, rejilla,
                                   reinterpret_cast<std::intptr_t>(&c));
    return p.mensaje(m);
}

// A click on a button of a window.
void pulsa_fo(venCON& p, std::int32_t id)
{
    // A missing or hidden button fails the test with its id instead of clicking nothing. Pending
    // events are processed after the click so its effects are visible to the next check.
    QWidget* w = widget_ventana(p.hwnd_hijo(id));
    ASSERT_NE(w, nullptr) << id;
    ASSERT_TRUE(w->isVisible()) << id;
    QTest::mouseClick(w, Qt::LeftButton);
    procesa_pendientes();
}

// Pending events are processed first so the capture shows the latest state. The image is saved
// only when CUBREL_CAPTURAS is set.
void graba_captura(venCON& p, const char* nombre)
{
    procesa_pendientes();
    if (const char* c = std::getenv("CUBREL_CAPTURAS")) {
        EXPECT_TRUE(captura(p.m_hwnd).save(QString::fromStdString(std::string(c) + "/" + nombre)));
    }
}

// Runs a query with a single integer parameter k and returns its integer result.
std::int32_t entero_fo(Cpresupuesto& doc, const char* sql, std::int32_t k)
{
    const ado::Valor p[] = {ado::Valor(k)};
    return entero_sql(doc, sql, p);
}

} // namespace

// The anchor project is opened for editing. When it fails to open, every test returns early
// instead of failing.
class FichasObra : public Cventana_ancla<>
{
protected:
    void SetUp() override
    {
        abre_en_edicion("");
        if (!abierta())
            return;
        persona().vacia_respuestas();
    }
    Cpresupuesto& doc() { return v->documento(); }
    // Shows the concept in the main window, then takes the window registered for the type, cast to
    // P. The result is null when that window is not a P. A found panel is resized to 760x480 so
    // captures are comparable.
    template <class P> P* panel(std::int32_t concepto, std::int32_t tipo)
    {
        EXPECT_EQ(v->muestra_concepto(concepto, true, true), 1) << ultimo_error;
        auto* p = dynamic_cast<P*>(doc().tipos().ventana(tipo));
        if (p) {
            EXPECT_TRUE(espera_mostrada(p->m_hwnd));
            if (QWidget* w = widget_ventana(p->m_hwnd))
                p->mueve(w->x(), w->y(), 760, 480, true, true);
        }
        return p;
    }
    // Switches container 900 to the page, then updates pages and refreshes so the page's controls
    // are filled before they are read.
    void pagina(venCON& p, std::int32_t id)
    {
        (void)p.contenedor_pon(900, id);
        p.actualiza_paginas();
        p.refresca();
        procesa_pendientes();
    }
    // Creates a resource of class 3 with the code and sets its pre field to the given price.
    std::int32_t recurso(const char* codigo, double precio)
    {
        const std::int32_t r = doc().conceptos().crea(TIPO_RECURSO, 3, codigo);
        EXPECT_GT(r, 0) << ultimo_error;
        Cdato p = Cdato::Cdato_doble(precio, -1);
        EXPECT_EQ(doc().conceptos().modifica_campo(r, "pre", p, nullptr), 0) << ultimo_error;
        return r;
    }
};

TEST_F(FichasObra, SupplierOrderDeliveryNoteAndPurchaseValuation)
{
    if (!abierta())
        return;
    // A supplier made by the "Nuevo" dialog of the window (mode 10: one concept).
    persona().agrega_respuesta(0, nullptr, "pannue");
    const std::int32_t ent =
        pide_nuevo_concepto_texto(*v, TIPO_ENTIDAD, 4, 10, 0, "PROV1", "Suministros Norte");
    ASSERT_GT(ent, 0) << ultimo_error;
    EXPECT_EQ(doc().conceptos().cla(ent), 4);
    auto* pe = panel<venENT>(ent, TIPO_ENTIDAD);
    ASSERT_NE(pe, nullptr);
    EXPECT_EQ(pe->concepto(), ent);
    EXPECT_TRUE(ventana_visible(pe->hwnd_hijo(100))); // families of resources: a supplier
    graba_captura(*pe, "ficha_entidad.png");

    const std::int32_t m1 = recurso("MATA", 5), m2 = recurso("MATB", 7);
    persona().agrega_respuesta(0, nullptr, "pannue");
    const std::int32_t ped = pide_nuevo_concepto_texto(*v, TIPO_DOCUMENTO, DOC_PEDIDO, 10, 20240110,
                                                       "PED1", "Pedido de materiales");
    ASSERT_GT(ped, 0) << ultimo_error;
    Cdato e = Cdato::Cdato_entero(ent);
    // The supplier is stored on the order, and the delivery note mounted from it must carry the
    // same entity, as checked below.
    ASSERT_EQ(doc().tabla("doc")->modifica_campo(ped, "ent", e, nullptr), 0) << ultimo_error;

    auto* pd = panel<venDOCUM>(ped, TIPO_DOCUMENTO);
    ASSERT_NE(pd, nullptr);
    pagina(*pd, venDOCUM::PAGINA_LINEAS);
    // Columns: icon, unit, resource (3), ..., quantity (8).
    const std::int32_t g = venDOCUM::REJILLA_LINEAS;
    ASSERT_EQ(nueva_fila_fo(*pd, g, 0), 0);
    ASSERT_EQ(edita_fo(*pd, g, 0, 3, "MATA"), 0) << ultimo_error;
    ASSERT_EQ(edita_fo(*pd, g, 0, 8, "10"), 0) << ultimo_error;
    ASSERT_EQ(nueva_fila_fo(*pd, g, 1), 0);
    ASSERT_EQ(edita_fo(*pd, g, 1, 3, "MATB"), 0) << ultimo_error;
    ASSERT_EQ(edita_fo(*pd, g, 1, 8, "30"), 0) << ultimo_error;
    EXPECT_EQ(entero_fo(doc(), "select count(*) from doclin where com=?", ped), 2);
    // 10 of MATA at 5 plus 30 of MATB at 7 gives 50 + 210 = 260.
    EXPECT_DOUBLE_EQ(doc().conceptos().pre(ped), 260);
    pd->refresca();
    graba_captura(*pd, "ficha_pedido.png");

    // "Montar Albarán recibido" makes the delivery note with the order's lines.
    EXPECT_STREQ(pd->texto_id(venDOCUM::MONTA_SIGUIENTE), "Montar Albarán recibido");
    persona().agrega_respuesta(0, nullptr, "pannue");
    pulsa_fo(*pd, venDOCUM::MONTA_SIGUIENTE);
    // The button asks exactly one "pannue" question, the one queued just above.
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    const ado::Valor c[] = {ado::Valor(TIPO_DOCUMENTO), ado::Valor(DOC_ALBARAN)};
    // The delivery note is found as the newest concept of its type and class. The window then
    // switches to it.
    const std::int32_t alb = entero_sql(doc(), "select max(ide) from con where tip=? and cla=?", c);
    ASSERT_GT(alb, 0);
    EXPECT_EQ(pd->concepto(), alb);
    EXPECT_EQ(entero_fo(doc(), "select ent from doc where ide=?", alb), ent);
    EXPECT_EQ(entero_fo(doc(), "select count(*) from doclin where com=?", alb), 2);
    EXPECT_DOUBLE_EQ(doc().conceptos().pre(alb), 260);
    pagina(*pd, venDOCUM::PAGINA_LINEAS);
    graba_captura(*pd, "ficha_albaran.png");

    // The resource window's valuation: one delivery note of 30 at 7.
    auto* pr = panel<venREC>(m2, TIPO_RECURSO);
    ASSERT_NE(pr, nullptr);
    pagina(*pr, venREC::PAGINA_VALORACION);
    // One delivery note, quantity 30 at price 7, as typed into the order's second line.
    EXPECT_STREQ(pr->texto_id(710), "1");
    EXPECT_STREQ(pr->texto_id(711), "30");
    EXPECT_STREQ(pr->texto_id(712), "7");
    EXPECT_STREQ(pr->texto_id(720), ""); // no invoices
    graba_captura(*pr, "ficha_recurso.png");
    pagina(*pr, venREC::PAGINA_PRECIOS);
    // Button 871 fills the price list: two entries, with the second for MATB and the first
    // averaging MATA's price 5.
    pulsa_fo(*pr, 871);
    ASSERT_EQ(pr->precios().size(), 2u);
    EXPECT_EQ(pr->precios()[1].componente, m2);
    EXPECT_DOUBLE_EQ(pr->precios()[0].medio, 5);
    graba_captura(*pr, "ficha_recurso_precios.png");
    (void)m1;
}

TEST_F(FichasObra, BankPanelShowsTheMonthWithRunningBalances)
{
    if (!abierta())
        return;
    const std::int32_t b = doc().conceptos().crea(TIPO_BANCO, 0, "BANCO1");
    ASSERT_GT(b, 0) << ultimo_error;
    // Lines of 100 on 15 January, 50 on 5 March and -30 on 10 March.
    for (const char* s : {"insert into banlin (ide, ban, fec, imp) values (1, %d, 20240115, 100)",
                          "insert into banlin (ide, ban, fec, imp) values (2, %d, 20240305, 50)",
                          "insert into banlin (ide, ban, fec, imp) values (3, %d, 20240310, -30)"})
        ASSERT_EQ(ejecuta_sqlf(doc(), s, b), 0) << ultimo_error;
    auto* pb = panel<venBAN>(b, TIPO_BANCO);
    ASSERT_NE(pb, nullptr);
    // The reference of 31 March is set before the page is shown, so the monthly view opens on
    // March.
    pb->pon_referencia(20240331);
    pagina(*pb, venBAN::PAGINA_LINEAS);
    pulsa_fo(*pb, 1014); // monthly
    EXPECT_STREQ(pb->texto_id(200), "Marzo de 2024");
    ASSERT_EQ(pb->saldos().size(), 2u);
    // Two March lines; the second running balance is 100 + 50 - 30 = 120.
    EXPECT_DOUBLE_EQ(pb->saldos()[1].second, 120);
    graba_captura(*pb, "ficha_banco.png");
    pulsa_fo(*pb, 1008); // "Incial": the same day in January
    EXPECT_EQ(pb->referencia(), 20240131);
    EXPECT_STREQ(pb->texto_id(200), "Enero de 2024");
    // Only the January line falls in the new month.
    ASSERT_EQ(pb->saldos().size(), 1u);
}

TEST_F(FichasObra, ContractAndCostCentreWindows)
{
    if (!abierta())
        return;
    Ccontab& con = doc().conceptos();
    const std::int32_t r = recurso("MATC", 12.5);
    const std::int32_t k = con.crea(TIPO_CONTRATO, 1, "CNT1");
    ASSERT_GT(k, 0);
    auto& lin = *static_cast<Ctabdoclin*>(doc().tabla("doclin"));
    // The contract gets one line of 100 units of the resource priced 12.5.
    const std::int32_t l = lin.crea_linea(k, r);
    Cdato q = Cdato::Cdato_doble(100, -1);
    ASSERT_EQ(lin.modifica_campo(l, "can", q, nullptr), 0);
    auto* pc = panel<venCNT>(k, TIPO_CONTRATO);
    ASSERT_NE(pc, nullptr);
    pagina(*pc, 908);
    ASSERT_EQ(pc->estado().size(), 1u);
    EXPECT_DOUBLE_EQ(pc->estado()[0].contratado, 100);
    graba_captura(*pc, "ficha_contrato.png");
    persona().agrega_respuesta(0, nullptr, "pannue");
    pulsa_fo(*pc, 891); // "Nuevo Pedido..." with the pending 100
    const ado::Valor c[] = {ado::Valor(k)};
    // The new order is the newest document linked to the contract. Its price is 100 pending units
    // at 12.5 = 1250.
    const std::int32_t ped = entero_sql(doc(), "select max(ide) from doc where cnt=?", c);
    ASSERT_GT(ped, 0);
    EXPECT_EQ(con.cla(ped), DOC_PEDIDO);
    EXPECT_DOUBLE_EQ(con.pre(ped), 1250);

    // "Recursos sin contratar": the budget's resources, none of them in a contract yet.
    pagina(*pc, 905);
    // On page 905, button 590 fills the main window's lines with the budget's resources.
    pulsa_fo(*pc, 590);
    EXPECT_GT(v->lineas().numero(), 0);
    procesa_pendientes();
    if (const char* c = std::getenv("CUBREL_CAPTURAS")) {
        EXPECT_TRUE(captura(v->m_hwnd).save(QString::fromStdString(std::string(c) + "/rec2.png")));
    }
    graba_captura(*pc, "ficha_contrato_recursos.png");

    const std::int32_t cec = con.crea(TIPO_CEC, 1, "ALM1");
    auto* pe = panel<venCEC>(cec, TIPO_CEC);
    ASSERT_NE(pe, nullptr);
    QWidget* mat = widget_ventana(pe->hwnd_hijo(102));
    ASSERT_NE(mat, nullptr);
    // Clicking control 102 makes this cost centre the default at index 2 of the cec table.
    QTest::mouseClick(mat, Qt::LeftButton);
    procesa_pendientes();
    EXPECT_EQ(static_cast<Ctabcec*>(doc().tabla("cec"))->defecto(2), cec);
    graba_captura(*pe, "ficha_centro.png");
}
