/*
 * Builds budget data for tests on top of the project fixture. SetUp fixes the document's decimal
 * settings once the base fixture has created the project. concepto creates a concept record and
 * then writes its price with SQL. linea and linea_fase insert decomposition and phase rows, taking
 * ides from the fixture's own counters, and ajuste writes header settings. The helpers report
 * failures with EXPECT, so a test goes on and can see later errors too.
 */
#include "obra_prueba.h"

#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

void ObraPrueba::SetUp()
{
    ProyectoPrueba::SetUp();
    // m_doc may not be open when the base setup was skipped or failed, so nothing is touched then.
    if (IsSkipped() || HasFatalFailure())
        return;
    Cajustes& a = m_doc.ajustes();
    a.deci = a.decp = a.decu = a.decdfs = a.decc = 2;
    a.decm = a.decr = 3;
}

int32_t ObraPrueba::concepto(const char* cod, int32_t tip, int32_t cla, double pre)
{
    Cdato c;
    (void)c.pon_texto(cod);
    // The record is created with only the code held in c; its price is written afterwards by the
    // update below.
    const int32_t ide = m_doc.crea_registro("con", c, tip, cla);
    EXPECT_GT(ide, 0) << cod << ultimo_error;
    // Values follow the placeholder order (pre, then ide); the ide is bound as int.
    const ado::Valor p[] = {ado::Valor(pre), ado::Valor(static_cast<int>(ide))};
    EXPECT_EQ(ejecuta_sql("update con set pre=? where ide=?", m_doc, p), 0) << ultimo_error;
    return ide;
}

int32_t ObraPrueba::linea(int32_t com, int32_t des, double can, double fac, double pre)
{
    // m_rcc starts at 1000, so the first line is 1001, then 1002, and so on.
    const int32_t ide = ++m_rcc;
    const ado::Valor p[] = {ado::Valor(static_cast<int>(ide)),
                            ado::Valor(static_cast<int>(com)),
                            ado::Valor(static_cast<int>(des)),
                            ado::Valor(static_cast<int>(ide * 512)),
                            ado::Valor(can),
                            ado::Valor(fac),
                            ado::Valor(pre)};
    EXPECT_EQ(ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac,pre) values (?,?,?,?,?,?,?)",
                          m_doc, p),
              0)
        << ultimo_error;
    return ide;
}

void ObraPrueba::linea_fase(int32_t fas, int32_t rcc, double can, double canten)
{
    // m_fasrcc starts at 0, so phase rows are numbered 1, 2, and so on; fac is always written as 0
    // by the SQL.
    const ado::Valor p[] = {ado::Valor(static_cast<int>(++m_fasrcc)),
                            ado::Valor(static_cast<int>(fas)), ado::Valor(static_cast<int>(rcc)),
                            ado::Valor(can), ado::Valor(canten)};
    EXPECT_EQ(ejecuta_sql("insert into fasrcc (ide,fas,rcc,can,fac,canten) values (?,?,?,?,0,?)",
                          m_doc, p),
              0)
        << ultimo_error;
}

void ObraPrueba::ajuste(const char* cod, const char* texto)
{
    EXPECT_EQ(m_doc.cabecera().pon_valor_texto(cod, texto), 0) << ultimo_error;
}

void ObraPrueba::ajuste(const char* cod, int32_t valor)
{
    EXPECT_EQ(m_doc.cabecera().pon_valor_entero(cod, valor), 0) << ultimo_error;
}
