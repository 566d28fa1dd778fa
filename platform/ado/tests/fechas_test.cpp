/*
 * Checks conversion both ways between calendar dates and fractional day numbers counted from 30
 * December 1899, including the time-of-day fraction, a day before the origin, and a round trip to
 * the second.
 */
#include "platform/ado/intern/fechas.h"

#include <gtest/gtest.h>

using ado::intern::dia_de_fecha;
using ado::intern::fecha_de_dia;
using ado::intern::FechaHora;

namespace
{

TEST(Fechas, DayNumbersCountFrom18991230)
{
    struct Caso {
        FechaHora f;
        double dia;
    };
    // Traced: 1 March 1900 is 2 + 31 + 28 = 61, so no 29 February 1900 is counted; 18:00 on 29
    // December is day -1 plus 0.75, giving -0.25.
    const Caso casos[] = {
        {{1899, 12, 30, 0, 0, 0}, 0},       {{1899, 12, 31, 0, 0, 0}, 1},
        {{1900, 3, 1, 0, 0, 0}, 61},        {{1970, 1, 1, 0, 0, 0}, 25569},
        {{2000, 2, 29, 12, 0, 0}, 36585.5}, {{2024, 1, 1, 18, 0, 0}, 45292.75},
        {{1899, 12, 29, 18, 0, 0}, -0.25},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dia);
        EXPECT_DOUBLE_EQ(dia_de_fecha(c.f), c.dia);
        const FechaHora r = fecha_de_dia(c.dia);
        EXPECT_EQ(r.anio, c.f.anio);
        EXPECT_EQ(r.mes, c.f.mes);
        EXPECT_EQ(r.dia, c.f.dia);
        EXPECT_EQ(r.hora, c.f.hora);
    }
    const FechaHora s = fecha_de_dia(dia_de_fecha({2031, 7, 15, 23, 59, 59}));
    EXPECT_EQ(s.minuto, 59);
    EXPECT_EQ(s.segundo, 59);
}

} // namespace
