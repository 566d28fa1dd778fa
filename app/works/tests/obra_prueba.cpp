#include "obra_prueba.h"

#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"

void ObraPrueba::SetUp()
{
    ProyectoPrueba::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    Ccontab& con = m_doc.conceptos();
    m_c1 = con.crea(1, 0, "C1");
    m_c2 = con.crea(1, 0, "C2");
    const char* codigos[] = {"P1", "P2", "P3", "P4"};
    for (int i = 0; i < 4; ++i)
        m_p[i] = con.crea(2, 0, codigos[i]);
    m_m1 = con.crea(7, 0, "M1");
    ASSERT_GT(m_m1, 0) << ultimo_error;
    Ctabla& rcc = *m_doc.tabla("rcc");
    ASSERT_GT(rcc.crea_relacion(1, m_c1), 0) << ultimo_error;
    ASSERT_GT(rcc.crea_relacion(1, m_c2), 0);
    m_r_c1p1 = rcc.crea_relacion(m_c1, m_p[0]);
    ASSERT_GT(rcc.crea_relacion(m_c1, m_p[1]), 0);
    ASSERT_GT(rcc.crea_relacion(m_c2, m_p[2]), 0);
    ASSERT_GT(rcc.crea_relacion(m_c2, m_p[3]), 0);
    m_r_p1m1 = rcc.crea_relacion(m_p[0], m_m1);
    ASSERT_GT(m_r_p1m1, 0);
    sql("update con set pre=10*ide where tip>1");
    sql("update con set pre=999 where tip=1");
    sql("update rcc set can=2, fac=1, pre=7");
    sql("update con set fec=20100331 where ide=1");
}

void ObraPrueba::sql(const std::string& texto)
{
    ASSERT_EQ(ejecuta_sql(texto.c_str(), m_doc), 0) << texto << ": " << ultimo_error;
}

int32_t ObraPrueba::entero(const std::string& texto)
{
    return entero_sql(m_doc, texto.c_str());
}

double ObraPrueba::real(const std::string& texto)
{
    return consulta_valor(m_doc, texto.c_str()).real();
}
