/*
 * Checks the UTF-8 detector and convierte_juego on tables of byte cases. Cdetector_utf8 takes
 * bytes through agrega in any number of calls and is then asked valido and es_utf8. Each case is
 * fed whole and then byte by byte, so a verdict must not depend on where the blocks split.
 * convierte_juego rewrites a buffer in place from the given Cjuego to Windows-1252 and returns the
 * new length.
 */
#include "app/exchange/juegos.h"

#include <string>

#include <gtest/gtest.h>

TEST(Cdetector_utf8, TellsUtf8FromOtherBytes)
{
    // valido and utf8 differ only for the ASCII case, which is valid yet not reported as UTF-8.
    struct Caso {
        const char* id;
        std::string bytes;
        bool valido;
        bool utf8;
    };
    const Caso casos[] = {
        {"ascii", "~C|A|", true, false},
        {"dos bytes",
         "a\xC3\xB1"
         "b",
         true, true},
        {"tres y cuatro", "\xE2\x82\xAC\xF0\x9F\x98\x80", true, true},
        {"1252", "Hormig\xF3n", false, false},
        {"850", "Hormig\xA2n", false, false},
        {"sobrelargo", "\xC0\xAF", false, false},
        {"E0 corto", "\xE0\x80\x80", false, false},
        {"surrogado", "\xED\xA0\x80", false, false},
        {"mas allá de U+10FFFF", "\xF4\x90\x80\x80", false, false},
        {"cortado al final", "a\xE2\x82", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cdetector_utf8 d;
        d.agrega(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(d.valido(), c.valido);
        EXPECT_EQ(d.es_utf8(), c.utf8);
        // The same bytes one at a time: a sequence may straddle two blocks.
        Cdetector_utf8 e;
        // Only es_utf8 is checked for the one-byte feed.
        for (char b : c.bytes)
            e.agrega(&b, 1);
        EXPECT_EQ(e.es_utf8(), c.utf8);
    }
}

TEST(convierte_juego, ToWindows1252)
{
    struct Caso {
        const char* id;
        Cjuego juego;
        std::string de;
        std::string a;
    };
    // For the utf8 cases the output is shorter than the input, and a character with no 1252 byte,
    // like a cut sequence at the end, becomes '?'.
    const Caso casos[] = {
        {"850", Cjuego::oem850, "a\xA4\x82\x9B\xB5", "a\xF1\xE9\xF8\xC1"},
        {"437", Cjuego::oem437, "a\xA4\x82\x9B\xE1\xE0\xC4", "a\xF1\xE9\xA2\xDF?-"},
        {"ansi", Cjuego::ansi, "\xF1\x80", "\xF1\x80"},
        {"utf8", Cjuego::utf8, "\xC3\xB1\xE2\x82\xAC\xE2\x80\x94\xCE\xB1", "\xF1\x80\x97?"},
        {"utf8 roto", Cjuego::utf8, "a\xC3", "a?"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        std::string t = c.de;
        const int n = convierte_juego(t.data(), static_cast<int>(t.size()), c.juego);
        EXPECT_EQ(std::string(t.data(), static_cast<size_t>(n)), c.a);
        // c_str stops at the first zero, so when the text shrinks the converter must write a zero
        // right after the converted bytes.
        EXPECT_EQ(t.c_str(), c.a);
    }
}
