/*
 * Tests cuenta_registros, which fills one row per table with its record count and size, then a
 * final total row. Higher categories come first, with the concept table leading, and a closed
 * database gives no rows. ProyectoPrueba supplies the project, and MOTORES_BD runs every test on
 * each engine.
 */
#include "app/windows/nucleo/informacion_bd.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "app/budget/tests/proyecto_prueba.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"

using InformacionBd = ProyectoPrueba;

TEST_P(InformacionBd, CountsSortsAndTotals)
{
    Ccontab& con = m_doc.conceptos();
    // C01 gets three children linked through rcc, so the rcc table holds at least three records.
    const int32_t c = con.crea(1, 0, "C01");
    for (const char* cod : {"E01", "E02", "E03"}) {
        const int32_t u = con.crea(2, 0, cod);
        ASSERT_GT(crea_registro_bd(*m_doc.tabla("rcc"), Cdato::Cdato_entero(c), u), 0);
    }
    std::vector<Cfila_informacion> f;
    ASSERT_EQ(cuenta_registros(f, m_doc), 0) << ultimo_error;
    ASSERT_GE(f.size(), 3u);
    const Cfila_informacion& total = f.back();
    EXPECT_TRUE(total.total);
    int64_t registros = 0, bytes = 0;
    double porcentaje = 0;
    // All rows but the last are checked. Their counts and bytes_fila must add up to the total row,
    // and their shares of the total size must add up to 100 within 0.01.
    for (size_t i = 0; i + 1 < f.size(); ++i) {
        const Cfila_informacion& r = f[i];
        SCOPED_TRACE(r.tabla);
        EXPECT_GT(r.registros, 0);
        EXPECT_GT(r.tamano, 0);
        registros += r.registros;
        bytes += bytes_fila(r);
        porcentaje +=
            100.0 * static_cast<double>(bytes_fila(r)) / static_cast<double>(total.tamano);
        // Higher categories first.
        if (i > 0) {
            EXPECT_LE(r.categoria, f[i - 1].categoria);
        }
    }
    EXPECT_EQ(total.registros, registros);
    EXPECT_EQ(total.tamano, bytes);
    EXPECT_NEAR(porcentaje, 100.0, 0.01);
    // The concept table leads; the lines are counted below it.
    EXPECT_STREQ(f[0].tabla, "con");
    // The concept count is checked against a direct SQL count.
    EXPECT_EQ(f[0].registros, entero_sql(m_doc, "select count(*) from con"));
    bool rcc = false;
    for (const Cfila_informacion& r : f)
        if (r.tabla && std::strcmp(r.tabla, "rcc") == 0)
            rcc = r.registros >= 3;
    EXPECT_TRUE(rcc);
}

TEST_P(InformacionBd, ClosedDatabaseGivesNoRows)
{
    ASSERT_EQ(m_doc.cierra(), 0);
    // f starts with one row to show that the call clears it.
    std::vector<Cfila_informacion> f(1);
    EXPECT_EQ(cuenta_registros(f, m_doc), 0);
    EXPECT_TRUE(f.empty());
    // The project is reopened so the fixture is left with an open project, as it was at the start.
    reabre();
}

MOTORES_BD(InformacionBd);
