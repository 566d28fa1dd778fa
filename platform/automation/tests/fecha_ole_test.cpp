/*
 * Tests conversion between FechaOle parts and OLE day numbers, and between day numbers and text.
 * Valid cases round-trip from parts to day and back. Invalid parts, and days that are out of range
 * or NaN, return E_INVALIDARG. Fractions round to the nearest second, and text is both written and
 * parsed, with each parser failure giving DISP_E_TYPEMISMATCH.
 */
#include "platform/automation/fecha_ole.h"
#include "platform/automation/hresult.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{

// Formats every field at fixed width, so a whole date compares as one string and prints readably
// on failure.
std::string describe(const FechaOle& f)
{
    char b[64];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", f.anio, f.mes, f.dia, f.hora,
                  f.minuto, f.segundo);
    return b;
}

} // namespace

TEST(FechaOle, PartsAndDayNumbers)
{
    struct Caso {
        const char* id;
        FechaOle f;
        double dia;
    };
    const Caso casos[] = {
        {"epoch", {1899, 12, 30, 0, 0, 0}, 0},      {"day 1", {1899, 12, 31, 0, 0, 0}, 1},
        {"before", {1899, 12, 29, 6, 0, 0}, -1.25}, // the fraction adds time before day 0 too
        {"1900", {1900, 1, 1, 0, 0, 0}, 2},         {"2000", {2000, 1, 1, 0, 0, 0}, 36526},
        {"leap", {2024, 2, 29, 12, 0, 0}, 45351.5}, {"2024", {2024, 12, 31, 18, 0, 0}, 45657.75},
        {"first", {100, 1, 1, 0, 0, 0}, -657434},   {"last", {9999, 12, 31, 0, 0, 0}, 2958465},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // This value matches no expected day, so a call that returns S_OK without writing d fails
        // the next check.
        double d = -1e9;
        ASSERT_EQ(fecha_ole_de_partes(c.f, d), S_OK);
        EXPECT_DOUBLE_EQ(d, c.dia);
        FechaOle f;
        // Converting the expected day back must give the same parts, so each case checks both
        // directions.
        ASSERT_EQ(partes_de_fecha_ole(c.dia, f), S_OK);
        EXPECT_EQ(describe(f), describe(c.f));
    }
}

TEST(FechaOle, InvalidPartsAndDays)
{
    const FechaOle malas[] = {
        {2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0}, {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60},
        {2024, 1, 0, 0, 0, 0},
    };
    for (const FechaOle& f : malas) {
        // The sentinel 7 checks that a rejected call leaves the output day unchanged.
        double d = 7;
        EXPECT_EQ(fecha_ole_de_partes(f, d), E_INVALIDARG) << describe(f);
        EXPECT_EQ(d, 7);
    }
    // These are one day before the first day and one day after the last day that the first test
    // accepts.
    for (double d : {-657435.0, 2958466.0, std::numeric_limits<double>::quiet_NaN()}) {
        FechaOle f;
        EXPECT_EQ(partes_de_fecha_ole(d, f), E_INVALIDARG) << d;
    }
}

TEST(FechaOle, RoundsToTheNearestSecond)
{
    struct Caso {
        double dia;
        const char* esperado;
    };
    // 0.4/86400 of a day is 0.4 s and rounds down. 0.9999999 of a day falls 0.00864 s short of
    // midnight and rounds into the next day. -1.9999999 is day -1 plus 0.9999999, so it rounds to
    // midnight of day 0.
    const Caso casos[] = {
        {45657 + 0.4 / 86400, "2024-12-31 00:00:00"},
        {45657 + 0.6 / 86400, "2024-12-31 00:00:01"},
        {45657.9999999, "2025-01-01 00:00:00"}, // carried to the next day
        {-1.9999999, "1899-12-30 00:00:00"},
        {-0.5, "1899-12-30 12:00:00"}, // OLE reads -0.5 as 0.5
    };
    for (const Caso& c : casos) {
        FechaOle f;
        ASSERT_EQ(partes_de_fecha_ole(c.dia, f), S_OK) << c.dia;
        EXPECT_EQ(describe(f), c.esperado) << c.dia;
    }
}

TEST(FechaOle, Text)
{
    struct Caso {
        double dia;
        const char* texto;
    };
    const Caso escritos[] = {
        {45657, "31/12/2024"},
        {45657.5, "31/12/2024 12:00:00"},
        {45000 + (8 * 3600 + 5 * 60 + 9) / 86400.0, "15/03/2023 8:05:09"},
        {0.25, "6:00:00"},
        {0, "0:00:00"},
        {-1.25, "29/12/1899 6:00:00"},
    };
    // A zero fraction drops the time. Day 0 drops the date, even at midnight. Hours carry no
    // leading zero.
    for (const Caso& c : escritos)
        EXPECT_EQ(fecha_ole_a_texto(c.dia), c.texto) << c.dia;
    // 3e6 lies past the last valid day, so the writer returns an empty string.
    EXPECT_EQ(fecha_ole_a_texto(3e6), "");

    struct CasoL {
        const char* texto;
        int32_t estado;
        double dia;
    };
    // Two-digit years split at 30: "1/1/30" is 1930 (day 10959) and "1/1/29" is 2029 (day 47119).
    const CasoL leidos[] = {
        {"31/12/2024", S_OK, 45657},
        {" 31.12.2024 18:00 ", S_OK, 45657.75},
        {"31-12-2024 6:00:00", S_OK, 45657.25},
        {"2024-12-31T18:00:00", S_OK, 45657.75},
        {"2024/12/31", S_OK, 45657},
        {"1/1/30", S_OK, 10959},
        {"1/1/29", S_OK, 47119},
        {"18:00", S_OK, 0.75},
        {"31/12", DISP_E_TYPEMISMATCH, 0},
        {"32/01/2024", DISP_E_TYPEMISMATCH, 0},
        {"29/02/2023", DISP_E_TYPEMISMATCH, 0},
        {"31/12-2024", DISP_E_TYPEMISMATCH, 0},
        {"12:60", DISP_E_TYPEMISMATCH, 0},
        {"31/12/2024 x", DISP_E_TYPEMISMATCH, 0},
        {"31/12/2024x", DISP_E_TYPEMISMATCH, 0},
        {"45657", DISP_E_TYPEMISMATCH, 0},
        {"", DISP_E_TYPEMISMATCH, 0},
    };
    for (const CasoL& c : leidos) {
        SCOPED_TRACE(c.texto);
        double d = -5;
        EXPECT_EQ(fecha_ole_de_texto(c.texto, d), c.estado);
        // On failure, d must keep its sentinel -5.
        EXPECT_DOUBLE_EQ(d, c.estado == S_OK ? c.dia : -5);
    }
}
