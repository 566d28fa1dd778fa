/*
 * Builds the shared works budget and the ObraPrueba helpers. construye_obra makes the concepts,
 * then the lines between them, then fixes prices and quantities by SQL, returning false at the
 * first failure it checks. SetUp copies the resulting ides into the fixture's members.
 */
#include "obra_prueba.h"

#include <cstdlib>

#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"

const char* datos_obra()
{
    const char* d = std::getenv("CUBREL_DATOS_PRUEBA");
    // An unset or empty variable falls back to DATOS_OBRA.
    return d && *d ? d : DATOS_OBRA;
}

bool construye_obra(Cpresupuesto& doc, Obra& o)
{
    Ccontab& con = doc.conceptos();
    o.c1 = con.crea(1, 0, "C1");
    o.c2 = con.crea(1, 0, "C2");
    const char* codigos[] = {"P1", "P2", "P3", "P4"};
    for (int i = 0; i < 4; ++i)
        o.p[i] = con.crea(2, 0, codigos[i]);
    o.m1 = con.crea(7, 0, "M1");
    if (o.m1 <= 0)
        return false;
    Ctabla& rcc = *doc.tabla("rcc");
    // Concept 1 takes both chapters.
    if (rcc.crea_relacion(1, o.c1) <= 0 || rcc.crea_relacion(1, o.c2) <= 0)
        return false;
    o.r_c1p1 = rcc.crea_relacion(o.c1, o.p[0]);
    if (o.r_c1p1 <= 0 || rcc.crea_relacion(o.c1, o.p[1]) <= 0 ||
        rcc.crea_relacion(o.c2, o.p[2]) <= 0 || rcc.crea_relacion(o.c2, o.p[3]) <= 0)
        return false;
    o.r_p1m1 = rcc.crea_relacion(o.p[0], o.m1);
    if (o.r_p1m1 <= 0)
        return false;
    // Every line ends with quantity 2, factor 1 and price 7, so P1 counts 2 x 2 = 4 times through
    // C1. Concepts of kind above 1 cost ten times their ide, and kind 1 costs 999.
    for (const char* sql :
         {"update con set pre=10*ide where tip>1", "update con set pre=999 where tip=1",
          "update rcc set can=2, fac=1, pre=7", "update con set fec=20100331 where ide=1"})
        if (ejecuta_sql(sql, doc) != 0)
            return false;
    return true;
}

void ObraPrueba::SetUp()
{
    ProyectoPrueba::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    Obra o;
    ASSERT_TRUE(construye_obra(m_doc, o)) << ultimo_error;
    m_c1 = o.c1;
    m_c2 = o.c2;
    for (int i = 0; i < 4; ++i)
        m_p[i] = o.p[i];
    m_m1 = o.m1;
    m_r_c1p1 = o.r_c1p1;
    m_r_p1m1 = o.r_p1m1;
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
