/*
 * Checks the 1252 and UTF-8 conversions: all 256 bytes survive a round trip, source literals are
 * 1252, and de_utf8 turns characters 1252 lacks, and malformed sequences, into '?'.
 */
#include "framework/core/utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, EveryByteRoundTrips)
{
    std::string todos;
    // The bytes include the five that 1252 leaves undefined; they travel as C1 controls and must
    // still come back.
    for (int c = 0; c < 256; ++c)
        todos += static_cast<char>(c);
    const std::string u = a_utf8(todos);
    EXPECT_EQ(de_utf8(u), todos);
}

TEST(Utf8, LiteralsAre1252)
{
    // Sources are UTF-8, narrow literals are compiled to 1252.
    EXPECT_EQ(std::string("Año"), std::string("A\xF1o"));
    EXPECT_EQ(a_utf8("Año"), std::string("A\xC3\xB1o"));
    EXPECT_EQ(a_utf8("\x80"), std::string("\xE2\x82\xAC"));   // euro sign
    EXPECT_EQ(a_utf8("\xB7"), std::string("\xC2\xB7"));       // middle dot
}

TEST(Utf8, CharactersOutside1252BecomeQuestionMarks)
{
    struct Caso { const char* id; std::string utf8; std::string esperado; };
    // "overlong" C0 AF would decode to 0x2F and "surrogate" to 0xD800, and both are refused; "nul"
    // checks that an embedded zero byte is kept.
    const Caso casos[] = {
        {"greek", "\xCE\xB1\xCE\xB2", "??"},
        {"cjk", "a\xE4\xB8\xAD" "b", "a?b"},
        {"emoji", "\xF0\x9F\x98\x80", "?"},
        {"euro", "\xE2\x82\xAC", "\x80"},
        {"oe", "\xC5\x93", "\x9C"},
        {"truncated", "a\xC3", "a?"},
        {"lone continuation", "\x80z", "?z"},
        {"overlong", "\xC0\xAF", "?"},
        {"surrogate", "\xED\xA0\x80", "?"},
        {"nul", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(de_utf8(c.utf8), c.esperado);
    }
}
