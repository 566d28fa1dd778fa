/*
 * Tests an hours, minutes and seconds value in two kinds: time of day and interval. Time of day
 * wraps into a day, while an interval keeps its sign on all three fields. The tests check
 * normalising, integers packed as hhmmss, decimal hours and text in several forms.
 */
#include "framework/graphics/sexagesimal.h"

#include <string>

#include <gtest/gtest.h>

namespace
{

// Normalises before returning, so each test sees the stored fields in their carried form.
Csexagesimal valor(int h, int m, int s, bool intervalo)
{
    Csexagesimal v;
    v.horas = h;
    v.minutos = m;
    v.segundos = s;
    v.intervalo = intervalo ? 1 : 0;
    v.normaliza();
    return v;
}

} // namespace

TEST(Csexagesimal, Normaliza)
{
    struct Caso {
        const char* id;
        int h, m, s;
        bool intervalo;
        int rh, rm, rs;
    };
    // Time of day wraps past 24 but keeps exactly 24:00:00, so 25 gives 1, 48 gives 24, and -1:30
    // gives 23:30. An interval puts the total's sign on every field: -7200 + 1830 = -5370 s gives
    // -1:-29:-30. The last case, 2000000000 s, splits by division into 555555 h and 2000 s, that
    // is 33 min 20 s.
    constexpr Caso CASOS[] = {
        {"hora 25", 25, 0, 0, false, 1, 0, 0},
        {"hora 24 se queda", 24, 0, 0, false, 24, 0, 0},
        {"hora 48", 48, 0, 0, false, 24, 0, 0},
        {"23:59:60", 23, 59, 60, false, 24, 0, 0},
        {"-1:30", -1, 30, 0, false, 23, 30, 0},
        {"intervalo 0:-90", 0, -90, 0, true, -1, -30, 0},
        {"intervalo 1:-30", 1, -30, 0, true, 0, 30, 0},
        {"intervalo largo", 0, 0, 90061, true, 25, 1, 1},
        {"intervalo negativo con positivos", -2, 30, 30, true, -1, -29, -30},
        {"enorme sin bucles", 0, 0, 2000000000, true, 555555, 33, 20},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        Csexagesimal v = valor(c.h, c.m, c.s, c.intervalo);
        EXPECT_EQ(v.horas, c.rh);
        EXPECT_EQ(v.minutos, c.rm);
        EXPECT_EQ(v.segundos, c.rs);
    }
}

TEST(Csexagesimal, EnterosYDecimales)
{
    Csexagesimal v;
    v.intervalo = 1;
    // The integer packs hours, minutes and seconds as decimal digits: -13045 reads as -1:-30:-45.
    v.de_entero(-13045);
    EXPECT_EQ(v.horas, -1);
    EXPECT_EQ(v.minutos, -30);
    EXPECT_EQ(v.segundos, -45);
    EXPECT_EQ(v.a_entero(), -13045);
    EXPECT_DOUBLE_EQ(v.a_decimal(), -(1 + 30 / 60.0 + 45 / 3600.0));

    Csexagesimal d;
    // As a time of day, -1:30:45 wraps to 24:00:00 − 1:30:45 = 22:29:15.
    d.de_entero(-13045); // time of day
    EXPECT_EQ(d.horas, 22);
    EXPECT_EQ(d.minutos, 29);
    EXPECT_EQ(d.segundos, 15);

    d.de_decimal(1.5);
    EXPECT_EQ(d.horas, 1);
    EXPECT_EQ(d.minutos, 30);
    EXPECT_EQ(d.segundos, 0);
    // 0.999999 h is 3599.9964 s.
    d.de_decimal(0.999999); // 59.9964 seconds round up and carry
    EXPECT_EQ(d.horas, 1);
    EXPECT_EQ(d.minutos, 0);
    EXPECT_EQ(d.segundos, 0);
    v.de_decimal(-2.25);
    // -2.25 h is -2:-15:00, packed as -21500.
    EXPECT_EQ(v.a_entero(), -21500);
}

TEST(Csexagesimal, Texto)
{
    struct Caso {
        const char* id;
        int h, m, s;
        bool intervalo;
        int forma;
        char sep;
        const char* texto;
    };
    // Form 0 shows only the fields that are needed, form 1 shows all three, form 2 shows hours and
    // minutes, and form 3 shows hours alone. Positive values get a leading blank where negative
    // ones get '-', and a nonzero separator replaces ':'.
    constexpr Caso CASOS[] = {
        {"automatico horas", 8, 0, 0, false, 0, 0, " 8"},
        {"automatico minutos", 0, -90, 0, true, 0, 0, "-1:30"},
        {"completo", 0, -90, 0, true, 1, 0, "-1:30:00"},
        {"automatico segundos", 1, 2, 3, true, 0, '.', " 1.02.03"},
        {"horas y minutos", 1, 2, 3, true, 2, 0, " 1:02"},
        {"solo horas", 1, 2, 3, true, 3, 0, " 1"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        const char* t = valor(c.h, c.m, c.s, c.intervalo).texto(c.forma, c.sep);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(std::string(t), c.texto);
    }
    // A zero interval in the automatic form yields no text at all.
    EXPECT_EQ(valor(0, 0, 0, true).texto(0, 0), nullptr);
}
