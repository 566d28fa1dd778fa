// The works-control records on a project: line rules and totals, contract state and the
// documents mounted from it, cost-centre situation, amortisation, purchase statistics and
// bank balances.
#include "app/works/documentos.h"

#include <string>

#include <gtest/gtest.h>

#include "app/budget/Ctabdoc.h"
#include "app/works/bancos.h"
#include "app/works/centros.h"
#include "app/works/compras.h"
#include "app/works/fases.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "obra_prueba.h"

// Fixture over the shared test project for works-control records. con, lin and cec give the typed
// tables. concepto, documento and linea create concepts, documents and lines. escribe writes
// through modifica_campo, so the line table's rules apply to every value. col reads the stored
// column by SQL, while leido reads through lee_campo, which also serves fields such as _net and
// _canori.
class Registros : public ObraPrueba
{
protected:
    Ccontab& con() { return m_doc.conceptos(); }
    Ctabdoclin& lin() { return *static_cast<Ctabdoclin*>(m_doc.tabla("doclin")); }
    Ctabcec& cec() { return *static_cast<Ctabcec*>(m_doc.tabla("cec")); }

    int32_t concepto(int32_t tipo, int32_t clase, const char* codigo, int32_t fecha = 0)
    {
        const int32_t c = con().crea(tipo, clase, codigo);
        EXPECT_GT(c, 0) << ultimo_error;
        // A date of 0 leaves the date the concept was created with.
        if (fecha)
            sql(formatea("update con set fec=%d where ide=%d", fecha, c));
        return c;
    }
    /// A document of a class, optionally of a contract, dated.
    int32_t documento(int32_t clase, const char* codigo, int32_t fecha, int32_t contrato = 0)
    {
        const int32_t d = concepto(TIPO_DOCUMENTO, clase, codigo, fecha);
        // With contract 0 the document is not tied to any contract.
        if (contrato)
            sql(formatea("update doc set cnt=%d where ide=%d", contrato, d));
        return d;
    }
    /// A line written through the checked write.
    int32_t linea(int32_t padre, int32_t componente, double can, double pre = -1, double dsc = 0)
    {
        const int32_t l = lin().crea_linea(padre, componente);
        EXPECT_GT(l, 0) << ultimo_error;
        escribe(l, "can", can);
        // The default negative price skips the price write, so the line keeps the price it got
        // when created.
        if (pre >= 0)
            escribe(l, "pre", pre);
        if (dsc != 0)
            escribe(l, "dsc", dsc);
        return l;
    }
    void escribe(int32_t l, const char* campo, double x)
    {
        Cdato v = Cdato::Cdato_doble(x, -1);
        // An ASSERT inside this void helper returns only from the helper. The calling test goes
        // on, but the failure is recorded.
        ASSERT_EQ(lin().modifica_campo(l, campo, v, nullptr), 0) << campo << ": " << ultimo_error;
    }
    double col(int32_t l, const char* campo)
    {
        return real(formatea("select %s from doclin where ide=%d", campo, l));
    }
    // Unlike col, this shows the value as the table reads it, after its own rules.
    double leido(int32_t l, const char* campo) { return lin().lee_campo(l, campo).real(); }

    void SetUp() override
    {
        ObraPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Two decimals for prices and amounts, as a new project of the program has.
        m_doc.ajustes().decp = 2;
        m_doc.ajustes().deci = 2;
    }
};

TEST_P(Registros, ContractStatePendingAndTheDeliveryNoteMountedFromIt)
{
    const int32_t r = concepto(TIPO_RECURSO, 3, "R");
    const int32_t almacen = concepto(TIPO_CEC, 1, "ALM");
    // Sets the default cost centre in slot 2; the mounted line below is sent to it.
    ASSERT_EQ(cec().pon_defecto(2, almacen), 0) << ultimo_error; // materials
    const int32_t k = concepto(TIPO_CONTRATO, 1, "K");
    const int32_t ent = concepto(TIPO_ENTIDAD, 4, "PROV");
    sql(formatea("update cnt set ent=%d where ide=%d", ent, k));
    // The contract's own line for R: 100 units at 12.5.
    linea(k, r, 100, 12.5);
    linea(documento(DOC_PEDIDO, "P1", 20240110, k), r, 60);
    linea(documento(DOC_ALBARAN, "A1", 20240115, k), r, 50);

    std::vector<Cestado_contrato> e;
    ASSERT_EQ(estado_contrato(m_doc, k, e), 0) << ultimo_error;
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].componente, r);
    EXPECT_DOUBLE_EQ(e[0].contratado, 100);
    EXPECT_DOUBLE_EQ(e[0].pedido, 60);
    EXPECT_DOUBLE_EQ(e[0].albaranado, 50);
    EXPECT_DOUBLE_EQ(e[0].facturado, 0);
    // Each document class is measured against the one before it. Orders: 100 contracted less 60
    // ordered is 40. Delivery notes: 60 ordered less 50 delivered is 10. Invoices: 50 delivered
    // less 0 invoiced is 50.
    EXPECT_DOUBLE_EQ(pendiente_contrato(e[0], DOC_PEDIDO), 40);
    EXPECT_DOUBLE_EQ(pendiente_contrato(e[0], DOC_ALBARAN), 10);
    EXPECT_DOUBLE_EQ(pendiente_contrato(e[0], DOC_FACTURA), 50);

    int32_t nuevo = 0;
    // Mounting a delivery note creates a document tied to the contract and to the contract's
    // supplier. It gets one line of the 10 pending at the contract price, sent to the default
    // centre, and the document's total is 10 x 12.5 = 125.
    ASSERT_EQ(monta_pendiente(m_doc, k, e, DOC_ALBARAN, crea_automatico, nuevo), 0) << ultimo_error;
    ASSERT_GT(nuevo, 0);
    EXPECT_EQ(con().tip(nuevo), TIPO_DOCUMENTO);
    EXPECT_EQ(con().cla(nuevo), DOC_ALBARAN);
    EXPECT_EQ(entero(formatea("select cnt from doc where ide=%d", nuevo)), k);
    EXPECT_EQ(entero(formatea("select ent from doc where ide=%d", nuevo)), ent);
    const int32_t l = entero(formatea("select ide from doclin where com=%d", nuevo));
    EXPECT_DOUBLE_EQ(col(l, "can"), 10);
    EXPECT_DOUBLE_EQ(col(l, "pre"), 12.5);
    EXPECT_EQ(entero(formatea("select cecdes from doclin where ide=%d", l)), almacen);
    EXPECT_DOUBLE_EQ(real(formatea("select pre from con where ide=%d", nuevo)), 125);
    // The default cost centre reads as empty in a delivery note unless the value is asked.
    EXPECT_EQ(lin().lee_campo(l, "cecdes").entero(), 0);
    // A component found only in the documents has contracted 0 and is never mounted.
    const int32_t otro = concepto(TIPO_RECURSO, 3, "R2");
    linea(documento(DOC_PEDIDO, "P2", 20240112, k), otro, 5);
    ASSERT_EQ(estado_contrato(m_doc, k, e), 0);
    ASSERT_EQ(e.size(), 2u);
    // 0 contracted less 5 ordered gives -5.
    EXPECT_DOUBLE_EQ(pendiente_contrato(e[1], DOC_PEDIDO), -5);
}

TEST_P(Registros, AFailedMountLeavesNothingBehind)
{
    const int32_t r = concepto(TIPO_RECURSO, 3, "R");
    const int32_t k = concepto(TIPO_CONTRATO, 1, "K");
    linea(k, r, 100, 12.5);
    std::vector<Cestado_contrato> e;
    ASSERT_EQ(estado_contrato(m_doc, k, e), 0);
    const int32_t conceptos = entero("select count(*) from con");
    const int32_t lineas = entero("select count(*) from doclin");
    // A second entry whose line cannot be made ("Campo índice 0"), after the first one was.
    Cestado_contrato perdido;
    perdido.componente = 0;
    perdido.contratado = 5;
    e.push_back(perdido);
    int32_t nuevo = 0;
    EXPECT_NE(monta_pendiente(m_doc, k, e, DOC_PEDIDO, crea_automatico, nuevo), 0);
    EXPECT_EQ(nuevo, 0);
    EXPECT_EQ(entero("select count(*) from con"), conceptos);
    EXPECT_EQ(entero("select count(*) from doclin"), lineas);
    EXPECT_EQ(entero("select count(*) from doc"), 0);
    EXPECT_STREQ(ultimo_error, "Campo índice 0");
}

TEST_P(Registros, NothingPendingAsksFirst)
{
    const int32_t k = concepto(TIPO_CONTRATO, 1, "K");
    int32_t nuevo = 0;
    // With nothing pending the call asks before creating an empty document, and a no creates
    // nothing.
    persona().agrega_respuesta(1); // no
    ASSERT_EQ(monta_pendiente(m_doc, k, {}, DOC_PEDIDO, crea_automatico, nuevo), 0);
    EXPECT_EQ(nuevo, 0);
    persona().agrega_respuesta(0); // yes: an empty document tied to the contract
    ASSERT_EQ(monta_pendiente(m_doc, k, {}, DOC_PEDIDO, crea_automatico, nuevo), 0);
    ASSERT_GT(nuevo, 0);
    EXPECT_EQ(entero(formatea("select cnt from doc where ide=%d", nuevo)), k);
    EXPECT_EQ(entero(formatea("select count(*) from doclin where com=%d", nuevo)), 0);
}

TEST_P(Registros, LineRules)
{
    const int32_t r = concepto(TIPO_RECURSO, 3, "R");
    const int32_t k = concepto(TIPO_CONTRATO, 1, "K");
    linea(k, r, 100, 12.5);

    // Quantity to origin: 100 typed after 60 in an earlier delivery note stores 40; a
    // document without a contract stores nothing and shows 0.
    linea(documento(DOC_ALBARAN, "A1", 20240110, k), r, 60);
    const int32_t l2 = linea(documento(DOC_ALBARAN, "A2", 20240120, k), r, 0);
    // The earlier note A1 already has 60 of R for the same contract. A quantity to origin of 100
    // therefore stores 100 - 60 = 40, while _canori reads back 100 and _cancnt the contracted 100.
    escribe(l2, "_canori", 100);
    EXPECT_DOUBLE_EQ(col(l2, "can"), 40);
    EXPECT_DOUBLE_EQ(leido(l2, "_canori"), 100);
    EXPECT_DOUBLE_EQ(leido(l2, "_cancnt"), 100);
    // This note has no contract, so the typed origin quantity is ignored.
    const int32_t suelta = linea(documento(DOC_ALBARAN, "A3", 20240120), r, 7);
    escribe(suelta, "_canori", 100);
    EXPECT_DOUBLE_EQ(col(suelta, "can"), 7);
    EXPECT_DOUBLE_EQ(leido(suelta, "_canori"), 0);

    // The contract's price is imposed on orders, not on offers.
    struct Caso {
        int32_t clase;
        double esperado;
    };
    const Caso casos[] = {
        {DOC_PEDIDO, 12.5}, {DOC_FACTURA, 12.5}, {DOC_OFERTA, 99}, {DOC_OFERTA_VENTA, 99}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        const int32_t l = linea(documento(c.clase, formatea("D%d", ++n), 20240120, k), r, 1);
        // On orders and invoices the typed 99 is replaced by the contract's 12.5; offers keep 99.
        escribe(l, "pre", 99);
        EXPECT_DOUBLE_EQ(col(l, "pre"), c.esperado);
    }

    // "=1500" on the price of a line of quantity 3 stores 500; on the quantity of a line of
    // price 0 the text is written as typed.
    const int32_t d = documento(DOC_OFERTA, "O1", 20240120);
    const int32_t l = linea(d, r, 3, 0);
    // The text is read as an amount and divided by the quantity: 1500 / 3 = 500. The spaces around
    // it are accepted.
    ASSERT_EQ(lin().modifica_campo_texto(l, " =1500 ", nullptr, "pre"), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(col(l, "pre"), 500);
    const int32_t l0 = linea(d, r, 0, 0);
    ASSERT_EQ(lin().modifica_campo_texto(l0, "4", nullptr, "can"), 0);
    // The quantity 4 was written as typed, so =10 gives 10 / 4 = 2.5. The document total is the
    // two line amounts, 1500 + 10.
    ASSERT_EQ(lin().modifica_campo_texto(l0, "=10", nullptr, "pre"), 0);
    EXPECT_DOUBLE_EQ(col(l0, "pre"), 2.5);
    EXPECT_DOUBLE_EQ(real(formatea("select pre from con where ide=%d", d)), 1500 + 10);

    // Net price and amount: discount 100 gives 0, a negative discount raises the price.
    escribe(l, "dsc", 100);
    EXPECT_DOUBLE_EQ(leido(l, "_net"), 0);
    EXPECT_DOUBLE_EQ(leido(l, "_imp"), 0);
    escribe(l, "dsc", -10);
    EXPECT_DOUBLE_EQ(leido(l, "_net"), 550);
    EXPECT_DOUBLE_EQ(leido(l, "_imp"), 1650);

    // The delivery date: the document's date plus the term; typing the document's own date
    // stores a term of 0.
    Cdato f = Cdato::Cdato_texto("30/01/2024");
    // The document is dated 20/01/2024, so a delivery date of 30/01 stores a term of 10 days. _pla
    // reads back the full date.
    ASSERT_EQ(lin().modifica_campo(l, "_pla", f, nullptr), 0) << ultimo_error;
    EXPECT_EQ(entero(formatea("select pla from doclin where ide=%d", l)), 10);
    EXPECT_EQ(lin().lee_campo(l, "_pla").entero(), 20240130);
    Cdato g = Cdato::Cdato_texto("20/01/2024");
    ASSERT_EQ(lin().modifica_campo(l, "_pla", g, nullptr), 0);
    EXPECT_EQ(entero(formatea("select pla from doclin where ide=%d", l)), 0);
}

TEST_P(Registros, AnAuxiliaryMeansLineIsPricedAtTheAmountsAboveIt)
{
    const int32_t r = concepto(TIPO_RECURSO, 3, "R");
    const int32_t aux = concepto(TIPO_RECURSO, 4, "MAU");
    const int32_t d = documento(DOC_ALBARAN, "A", 20240110);
    // The class-4 resource line starts at price 0. Moved to the end and recalculated, it takes the
    // sum of the amounts above it, 1 x 100 + 2 x 25 = 150, so the document totals 300.
    const int32_t a = linea(d, aux, 1);
    EXPECT_DOUBLE_EQ(col(a, "pre"), 0);
    linea(d, r, 1, 100);
    linea(d, r, 2, 25);
    ASSERT_EQ(lin().pon_al_final(a, d), 0) << ultimo_error;
    ASSERT_EQ(lin().recalcula_documento(d), 0);
    EXPECT_DOUBLE_EQ(col(a, "pre"), 150);
    EXPECT_DOUBLE_EQ(real(formatea("select pre from con where ide=%d", d)), 300);
    // Deleting a line recalculates the total.
    ASSERT_EQ(lin().elimina(a, ELIMINA_FILA), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(real(formatea("select pre from con where ide=%d", d)), 150);
}

TEST_P(Registros, CurrencyChangeOnADocumentWithLinesAsksFirst)
{
    const int32_t r = concepto(TIPO_RECURSO, 3, "R");
    const int32_t d = documento(DOC_PEDIDO, "P", 20240110);
    Ctabla& t = *m_doc.tabla("doc");
    Cdato v = Cdato::Cdato_texto("usd");
    // The currency code is stored in upper case.
    ASSERT_EQ(t.modifica_campo(d, "moncod", v, nullptr), 0) << ultimo_error;
    EXPECT_EQ(t.lee_campo(d, "moncod").texto_temporal(), std::string("USD"));
    sql(formatea("update doc set monfac=2 where ide=%d", d));
    linea(d, r, 1, 10);
    // Once the document has lines, changing the currency asks first. Answering no keeps both the
    // code and the factor.
    persona().agrega_respuesta(1, nullptr, "*"); // no
    Cdato w = Cdato::Cdato_texto("gbp");
    ASSERT_EQ(t.modifica_campo(d, "moncod", w, nullptr), 0);
    EXPECT_EQ(t.lee_campo(d, "moncod").texto_temporal(), std::string("USD"));
    EXPECT_DOUBLE_EQ(real(formatea("select monfac from doc where ide=%d", d)), 2);
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
}

TEST_P(Registros, NextDocumentFromAReceivedOrderCopiesLinesAndDefaultOriginCentres)
{
    const int32_t mat = concepto(TIPO_RECURSO, 3, "MAT");
    const int32_t mdo = concepto(TIPO_RECURSO, 1, "MDO");
    const int32_t c1 = concepto(TIPO_CEC, 1, "C1"), c2 = concepto(TIPO_CEC, 4, "C2");
    ASSERT_EQ(cec().pon_defecto(2, c1), 0);
    ASSERT_EQ(cec().pon_defecto(0, c2), 0);
    // The header keeps one slot per index: slot 0 holds c2, slot 2 holds c1, and the rest hold 0.
    // MAT then takes c1 as its origin and MDO takes c2.
    EXPECT_EQ(m_doc.lee_cabecera("tabcecdef"), std::string(formatea("%d 0 %d 0 0 ", c2, c1)));
    const int32_t ped = documento(DOC_PEDIDO_VENTA, "PV", 20240110);
    linea(ped, mat, 3, 10);
    linea(ped, mdo, 2, 20);
    int32_t nuevo = 0;
    // A received sales order mounts a sales delivery note that copies both lines; its total is 3 x
    // 10 + 2 x 20 = 70.
    ASSERT_EQ(monta_documento(m_doc, ped, true, 0, crea_automatico, nuevo), 0) << ultimo_error;
    ASSERT_GT(nuevo, 0);
    EXPECT_EQ(con().cla(nuevo), DOC_ALBARAN_VENTA);
    const std::string q = formatea("from doclin where com=%d", nuevo);
    EXPECT_EQ(entero("select count(*) " + q), 2);
    EXPECT_EQ(entero("select cecori " + q + formatea(" and des=%d", mat)), c1);
    EXPECT_EQ(entero("select cecori " + q + formatea(" and des=%d", mdo)), c2);
    EXPECT_DOUBLE_EQ(real("select sum(can) " + q), 5);
    EXPECT_DOUBLE_EQ(real(formatea("select pre from con where ide=%d", nuevo)), 70);
    // An invoice has no next class.
    ASSERT_EQ(monta_documento(m_doc, documento(DOC_FACTURA, "F", 20240110), true, 0,
                              crea_automatico, nuevo),
              0);
    EXPECT_EQ(nuevo, 0);
}

TEST_P(Registros, CostCentreSituationInAPhase)
{
    ASSERT_EQ(crea_fase(m_doc, "Uno", 20240131), 0) << ultimo_error;
    const int32_t r = concepto(TIPO_RECURSO, 3, "R");
    const int32_t c = concepto(TIPO_CEC, 1, "ALM");
    std::vector<Csituacion_cec> s;
    ASSERT_EQ(situacion_cec(m_doc, c, false, s), 0);
    // In phase 0 there is no situation.
    EXPECT_TRUE(s.empty()); // phase 0
    ASSERT_EQ(pon_fase_actual(m_doc, 1), 0) << ultimo_error;
    const int32_t l = linea(documento(DOC_ALBARAN, "A", 20240115), r, 10, 5, 10);
    sql(formatea("update doclin set cecdes=%d where ide=%d", c, l));
    // Dated after the phase's closing date of 31/01/2024, so it is not counted.
    linea(documento(DOC_ALBARAN, "A2", 20240201), r, 99, 5); // after the phase
    ASSERT_EQ(situacion_cec(m_doc, c, false, s), 0) << ultimo_error;
    ASSERT_EQ(s.size(), 1u);
    EXPECT_DOUBLE_EQ(s[0].can[SIT_ALBARAN_COMPRA], 10);
    // 10 x 5 less the 10 discount gives 45.
    EXPECT_DOUBLE_EQ(s[0].imp[SIT_ALBARAN_COMPRA], 45);
    EXPECT_DOUBLE_EQ(s[0].consumos(), 10);
    EXPECT_EQ(porcentaje_diferencia(0, s[0].consumos()), "");
    // (10 - 8) / 8 = 25 %; with a base of 0 the text is empty.
    EXPECT_EQ(porcentaje_diferencia(8, 10), "25.00 %");
}

TEST_P(Registros, AmortisationOfAPhase)
{
    ASSERT_EQ(crea_fase(m_doc, "Uno", 20240131), 0) << ultimo_error;
    ASSERT_EQ(crea_fase(m_doc, "Dos", 20240229), 0) << ultimo_error;
    ASSERT_EQ(pon_fase_actual(m_doc, 2), 0);
    const int32_t r = concepto(TIPO_RECURSO, 2, "MAQ");
    const int32_t obra = concepto(TIPO_CEC, 4, "OBRA");
    struct Caso {
        double per, coe, entra, sale, an, an1, b, cantidad, precio;
    };
    const Caso casos[] = {
        {10, 0, 1000, 950, 40000, 10000, 100000, 50, -1},
        {0, 0.02, 1, 0, 40000, 10000, 100000, 1, 600},
        {0, 0, 400, 0, 35000, 10000, 100000, 100, -1},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(n);
        ++n;
        const int32_t cuenta = concepto(TIPO_CEC, 2, formatea("CUP%d", n));
        // Each case gets its own account, tied to the OBRA centre and carrying the case's period
        // and coefficient.
        sql(formatea("update cec set uni=%d, per=%.15g, coe=%.15g where ide=%d", obra, c.per, c.coe,
                     cuenta));
        const int32_t a =
            linea(documento(DOC_ALBARAN, formatea("E%d", n), 20240115), r, c.entra, 2);
        sql(formatea("update doclin set cecdes=%d where ide=%d", cuenta, a));
        if (c.sale > 0) {
            const int32_t m =
                linea(documento(DOC_MOVIMIENTO, formatea("S%d", n), 20240120), r, c.sale, 2);
            sql(formatea("update doclin set cecori=%d where ide=%d", cuenta, m));
        }
        // Replaces concept 1's phase amounts for phases 1 and 2 and its price in each case, so
        // that every case sees only its own figures. The rows with fixed ides can be inserted
        // again after the delete.
        sql("delete from fascon where con=1");
        sql(formatea("insert into fascon (ide, con, fas, pre) values (9001, 1, 1, %.15g)", c.an1));
        sql(formatea("insert into fascon (ide, con, fas, pre) values (9002, 1, 2, %.15g)", c.an));
        sql(formatea("update con set pre=%.15g where ide=1", c.b));
        std::vector<Camortizacion> l;
        std::string texto;
        // Computes phase 2 and picks the entry of this case's account from the result. The entry
        // must name OBRA as its destination, and the text must list the account with the resource.
        ASSERT_EQ(calcula_amortizacion(m_doc, 2, l, texto, m_doc), 0) << ultimo_error;
        const Camortizacion* e = nullptr;
        for (const Camortizacion& x : l)
            if (x.cuenta == cuenta)
                e = &x;
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->destino, obra);
        EXPECT_DOUBLE_EQ(e->cantidad, c.cantidad);
        if (c.precio >= 0) {
            EXPECT_DOUBLE_EQ(e->precio, c.precio);
        }
        EXPECT_NE(texto.find(formatea("CUP%d - MAQ : ", n)), std::string::npos) << texto;
    }
    // The movement of the phase: made once, then emptied and refilled.
    int32_t mov = 0, otra = 0;
    // The movement is dated 20240228, a day before phase 2 closes, with one line per account. A
    // second call returns the same document with the same number of lines.
    ASSERT_EQ(monta_amortizacion(m_doc, crea_automatico, mov), 0) << ultimo_error;
    ASSERT_GT(mov, 0);
    EXPECT_EQ(con().cla(mov), DOC_MOVIMIENTO);
    EXPECT_EQ(entero(formatea("select fec from con where ide=%d", mov)), 20240228);
    const int32_t lineas = entero(formatea("select count(*) from doclin where com=%d", mov));
    EXPECT_EQ(lineas, 3);
    ASSERT_EQ(monta_amortizacion(m_doc, crea_automatico, otra), 0) << ultimo_error;
    EXPECT_EQ(otra, mov);
    EXPECT_EQ(entero(formatea("select count(*) from doclin where com=%d", mov)), lineas);
    // Errors.
    ASSERT_EQ(m_doc.graba_cabecera("amoven", "1"), 0);
    EXPECT_NE(monta_amortizacion(m_doc, crea_automatico, otra), 0);
    EXPECT_STREQ(ultimo_error, "No se ha especificado archivo para venta");
    ASSERT_EQ(m_doc.graba_cabecera("amoven", "0"), 0);
    ASSERT_EQ(pon_fase_actual(m_doc, 0), 0);
    EXPECT_NE(monta_amortizacion(m_doc, crea_automatico, otra), 0);
    EXPECT_STREQ(ultimo_error, "Solo se puede amortizar en fases");
}

TEST_P(Registros, PurchaseStatistics)
{
    const int32_t r = concepto(TIPO_RECURSO, 3, "R");
    linea(documento(DOC_ALBARAN, "A1", 20240110), r, 10, 5);
    linea(documento(DOC_ALBARAN, "A2", 20240112), r, 30, 7);
    // The line with quantity 0 is left out. The average of the two notes is (10 x 5 + 30 x 7) / 40
    // = 260 / 40 = 6.5, and the maximum is 7.
    linea(documento(DOC_ALBARAN, "A3", 20240112), r, 0, 100); // not counted
    linea(documento(DOC_FACTURA, "F1", 20240112), r, 3, 8);
    Cestadistica_compra e;
    ASSERT_EQ(estadistica_recurso(m_doc, r, false, true, e), 0) << ultimo_error;
    EXPECT_EQ(e.lineas, 2);
    EXPECT_DOUBLE_EQ(e.cantidad, 40);
    EXPECT_DOUBLE_EQ(e.medio, 6.5);
    EXPECT_DOUBLE_EQ(e.maximo, 7);
    // With the flags swapped only the invoice counts: one line at 8.
    ASSERT_EQ(estadistica_recurso(m_doc, r, true, false, e), 0);
    EXPECT_EQ(e.lineas, 1);
    EXPECT_DOUBLE_EQ(e.medio, 8);
    std::vector<Cestadistica_compra> todas;
    ASSERT_EQ(estadistica_compras(m_doc, todas, false, true, 0), 0);
    ASSERT_EQ(todas.size(), 1u);
    EXPECT_EQ(todas[0].componente, r);
}

TEST_P(Registros, BankBalancesByPeriod)
{
    const int32_t b = concepto(TIPO_BANCO, 0, "B1");
    const int32_t otro = concepto(TIPO_BANCO, 0, "B2");
    struct Linea {
        int32_t ide, banco, fec;
        double imp;
    };
    // Bank B1 has 100 on 15/1, 50 on 5/3, 20 and -30 on 10/3, and 1000 on 1/4. B2 has 7 on 10/3.
    const Linea lineas[] = {{1, b, 20240115, 100}, {2, b, 20240310, 20},   {3, b, 20240305, 50},
                            {4, b, 20240310, -30}, {5, b, 20240401, 1000}, {6, otro, 20240310, 7}};
    for (const Linea& l : lineas)
        sql(formatea("insert into banlin (ide, ban, fec, imp) values (%d, %d, %d, %.15g)", l.ide,
                     l.banco, l.fec, l.imp));
    // The month of 31/03 runs from 1/3 up to 1/4 exclusive, so the line of 1/4 is left out.
    const Cperiodo_banco marzo = periodo_banco(BANCO_MENSUAL, 20240331);
    EXPECT_EQ(marzo.primero, 20240301);
    EXPECT_EQ(marzo.fin, 20240401);
    std::vector<int32_t> ides;
    ASSERT_EQ(lineas_banco(m_doc, b, false, marzo, ides), 0) << ultimo_error;
    // Lines come in date order, and the two lines of 10/3 follow their ides.
    EXPECT_EQ(ides, (std::vector<int32_t>{3, 2, 4}));
    std::vector<std::pair<int32_t, double>> saldos;
    ASSERT_EQ(saldos_banco(m_doc, b, marzo, saldos), 0) << ultimo_error;
    EXPECT_EQ(saldos, (std::vector<std::pair<int32_t, double>>{{2, 170}, {3, 150}, {4, 140}}));
    double s = 0;
    EXPECT_FALSE(saldo_linea(saldos, 1, s));
    ASSERT_TRUE(saldo_linea(saldos, 4, s));
    EXPECT_DOUBLE_EQ(s, 140);
    // All: no opening balance, every line of the bank; every bank with the flag.
    const Cperiodo_banco todo = periodo_banco(BANCO_TODO, 20240331);
    // The whole period has no opening balance and takes all five lines of B1, ending at 100 + 50 +
    // 20 - 30 + 1000 = 1140.
    ASSERT_EQ(saldos_banco(m_doc, b, todo, saldos), 0);
    ASSERT_EQ(saldos.size(), 5u);
    EXPECT_DOUBLE_EQ(saldos[0].second, 100);
    EXPECT_DOUBLE_EQ(saldos[4].second, 1140);
    // With the flag, B2's March line is added to B1's three.
    ASSERT_EQ(lineas_banco(m_doc, b, true, marzo, ides), 0);
    EXPECT_EQ(ides.size(), 4u);

    struct Mueve {
        int modo;
        int32_t boton, esperado;
    };
    // The date each mode and button should move 31/03/2024 to; with BANCO_TODO the date stays.
    const Mueve mueve[] = {{BANCO_MENSUAL, 1008, 20240131}, {BANCO_MENSUAL, 1011, 20241231},
                           {BANCO_MENSUAL, 1009, 20240229}, {BANCO_DIARIO, 1008, 20240301},
                           {BANCO_DIARIO, 1010, 20240401},  {BANCO_ANUAL, 1008, 20230331},
                           {BANCO_TODO, 1009, 20240331}};
    for (const Mueve& m : mueve)
        EXPECT_EQ(mueve_referencia_banco(m.modo, 20240331, m.boton), m.esperado)
            << m.modo << " " << m.boton;
}

TEST_P(Registros, ContractSplitAndQuantitiesPendingToContract)
{
    // The budget needs 8 of M1 (2 x 2 x 2 down the fixture's tree).
    const int32_t k = concepto(TIPO_CONTRATO, 1, "K");
    const int32_t r2 = concepto(TIPO_RECURSO, 3, "R2");
    const int32_t l1 = linea(k, m_m1, 5, 10);
    const int32_t l2 = linea(k, r2, 7, 3);
    std::vector<Ccantidad_recurso> sin;
    // The budget needs 8 of M1 and K contracts 5, leaving 3. R2 is not in the budget, so it is not
    // listed.
    ASSERT_EQ(recursos_sin_contratar(m_doc, sin), 0) << ultimo_error;
    ASSERT_EQ(sin.size(), 1u);
    EXPECT_EQ(sin[0].concepto, m_m1);
    EXPECT_DOUBLE_EQ(sin[0].cantidad, 3);
    const int32_t otro = concepto(TIPO_CONTRATO, 1, "K2");
    linea(otro, m_m1, 1, 10);
    // K's M1 line is set to the need less other contracts: 8 - 1 = 7.
    ASSERT_EQ(recalcula_pendiente_contratar(m_doc, k), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(col(l1, "can"), 7); // 8 less the other contract's 1
    linea(otro, m_m1, 4, 10);
    ASSERT_EQ(recalcula_pendiente_contratar(m_doc, k), 0);
    // The other contract now has 5, so 8 - 5 = 3 would lower the line, and the line stays at 7.
    EXPECT_DOUBLE_EQ(col(l1, "can"), 7); // never lowered
    // A contract of class 2 is refused.
    EXPECT_NE(recalcula_pendiente_contratar(m_doc, concepto(TIPO_CONTRATO, 2, "V")), 0);

    // Splitting the R2 line: a new contract and a new order with the R2 lines.
    const int32_t ped = documento(DOC_PEDIDO, "P1", 20240110, k);
    linea(ped, m_m1, 2);
    linea(ped, r2, 4);
    int32_t nuevo = 0;
    // Splitting moves line l2 into a new contract of class 1. The order's R2 line moves into a new
    // order of that contract with the same date. The new contract totals 7 x 3 = 21, and K keeps
    // only its M1 line.
    ASSERT_EQ(desglosa_contrato(m_doc, k, {l2}, crea_automatico, nuevo), 0) << ultimo_error;
    ASSERT_GT(nuevo, 0);
    EXPECT_EQ(con().cla(nuevo), 1);
    EXPECT_EQ(entero(formatea("select com from doclin where ide=%d", l2)), nuevo);
    EXPECT_EQ(entero(formatea("select count(*) from doclin where com=%d", k)), 1);
    const int32_t ped2 = entero(formatea("select ide from doc where cnt=%d", nuevo));
    ASSERT_GT(ped2, 0);
    EXPECT_EQ(con().cla(ped2), DOC_PEDIDO);
    EXPECT_EQ(entero(formatea("select fec from con where ide=%d", ped2)), 20240110);
    EXPECT_EQ(entero(formatea("select des from doclin where com=%d", ped2)), r2);
    EXPECT_EQ(entero(formatea("select count(*) from doclin where com=%d", ped)), 1);
    EXPECT_DOUBLE_EQ(real(formatea("select pre from con where ide=%d", nuevo)), 21);
}

MOTORES_BD(Registros);
