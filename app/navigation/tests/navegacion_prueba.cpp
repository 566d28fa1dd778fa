/*
 * Obra::SetUp builds the shared concept tree on top of ProyectoPrueba. It creates chapters C01 and
 * C02 and the unit items under them, then the folders CARP and SF. It adds the rcc lines that hang
 * them from concept 1, and gives SF a search text with a <<Prefijo>> prompt. The helpers wrap code
 * lookup, line creation, folder text and single-value SQL.
 */
#include "navegacion_prueba.h"

#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"

void Obra::SetUp()
{
    ProyectoPrueba::SetUp();
    // When the base setup skipped or failed, there is no project to fill.
    if (IsSkipped() || HasFatalFailure())
        return;
    comodines_activos = 1;
    Ccontab& con = m_doc.conceptos();
    c01 = con.crea(1, 0, "C01");
    c02 = con.crea(1, 0, "C02");
    e011 = con.crea(2, 0, "E011");
    e015 = con.crea(2, 0, "E015");
    e020 = con.crea(2, 0, "E020");
    carp = con.crea(1, 0, "CARP");
    // SF is created as type 1 class 1.
    sf = con.crea(1, 1, "SF");
    ASSERT_GT(sf, 0) << ultimo_error;
    linea(1, c01);
    linea(1, c02);
    linea(1, carp);
    linea(1, sf);
    linea(c01, e011);
    linea(c01, e015);
    linea(c02, e020);
    texto_carpeta(sf, "select ide from con where tip=2 and cod like '<<Prefijo>>%' order by cod");
}

int32_t Obra::ide(const char* codigo)
{
    return m_doc.conceptos().busca(codigo);
}

// Adds an rcc line from padre to hijo and returns its ide. EXPECT_GT records a failure without
// stopping the caller.
int32_t Obra::linea(int32_t padre, int32_t hijo)
{
    const int32_t l = crea_registro_bd(*m_doc.tabla("rcc"), Cdato::Cdato_entero(padre), hijo);
    EXPECT_GT(l, 0) << ultimo_error;
    return l;
}

void Obra::texto_carpeta(int32_t carpeta, const char* texto)
{
    ASSERT_EQ(m_doc.graba_campo("car", carpeta, "tex", Cdato::Cdato_texto(texto)), 0)
        << ultimo_error;
}

// Returns the single integer of a query. The tests use it both for counts and for fetching one
// ide.
int32_t Obra::cuenta(const std::string& sql)
{
    return entero_sql(m_doc, sql.c_str());
}
