/*
 * Tests coincide_patron, coincide_expresion, aplica_comodines and patron_comun against fixed
 * cases. coincide_patron returns 0 on a match, and with contiene set it looks for the pattern
 * anywhere in the text. Its optional last argument reports where the first star's match ended.
 * coincide_expresion combines such patterns with and, or, xor and not, written in Spanish, English
 * or symbols. aplica_comodines rewrites a name from one wildcard pattern to another, and
 * patron_comun narrows a pattern held in a buffer until it covers every name given.
 */
#include "framework/core/patron.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// contiene is passed straight to coincide_patron; coincide tells whether 0 is expected.
struct CasoPatron {
    const char* id;
    const char* texto;
    const char* patron;
    bool contiene;
    bool coincide;
};

// Patterns use stars, '?', sets in brackets with ranges and '!' for negation, and braces for a run
// of characters from a set; a '!' at the start negates the whole pattern. In 2.12 the run of
// non-dashes is empty and the final '-' matches the dash.
constexpr CasoPatron CASOS_PATRON[] = {
    {"1.1", "a.txt", "*.txt", false, true},
    {"1.2", ".txt", "*.txt", false, true},
    {"1.3", "a.txt.bak", "*.txt", false, false},
    {"1.4", "abbc", "a*b*c", false, true}, // backtracking
    {"1.5", "x", "?x", false, false},
    {"1.6", "aaab", "*aab", false, true}, // restart one past the failed attempt
    {"1.7", "abxc", "a*bc", false, false},
    {"1.8", "", "*", false, true},
    {"1.9", "", "?", false, false},
    {"1.10", "abc", "a*", false, true},
    {"2.1", "b1", "[a-c]1", false, true},
    {"2.2", "b1", "[!a-c]1", false, false},
    {"2.3", "d1", "[!a-c]1", false, true},
    {"2.4", "file.dat", "file{0-9}.dat", false, true},
    {"2.5", "file123.dat", "file{0-9}.dat", false, true},
    {"2.6", "d12", "d{0-9}", false, true},
    {"2.7", "d", "d{0-9}", false, true}, // a run may be empty at the end
    {"2.8", "]", "[]x]", false, true},   // first character of a set is literal
    {"2.9", "x", "[]x]", false, true},
    {"2.10", "a", "[a", false, false},    // unclosed set matches nothing
    {"2.11", "ñ", "[a-z]", false, false}, // ranges compare signed bytes
    {"2.12", "ab-", "ab{!-}-", false, true},
    {"2.13", "b", "*{a}", false, true},
    {"3.1", "presupuesto", "sup", true, true},
    {"3.2", "presupuesto", "sup", false, false},
    {"3.3", "presupuesto", "s?p", true, true},
    {"3.4", "presupuesto", "s?x", true, false},
    {"3.5", "abc", "ABC", false, false}, // case matters
    {"4.1", "informe.doc", "!*.tmp", false, true},
    {"4.2", "informe.tmp", "!*.tmp", false, false},
};

} // namespace

TEST(CoincidePatron, Casos)
{
    for (const auto& c : CASOS_PATRON) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(coincide_patron(c.texto, c.patron, c.contiene) == 0, c.coincide);
    }
}

TEST(CoincidePatron, NullTextAnswersContiene)
{
    // With no text the answer is 0 when contiene is false and nonzero when it is true.
    EXPECT_EQ(coincide_patron(nullptr, "*", false), 0);
    EXPECT_NE(coincide_patron(nullptr, "*", true), 0);
}

TEST(CoincidePatron, PlainPatternGivesTheOrder)
{
    // A pattern with no wildcards compares like a string comparison, giving the sign of the first
    // difference.
    EXPECT_EQ(coincide_patron("abc", "abc", false), 0);
    EXPECT_LT(coincide_patron("abc", "abd", false), 0);
    EXPECT_GT(coincide_patron("b", "a", false), 0);
    EXPECT_LT(coincide_patron("Árbol", "arco", false), 0); // first bytes signed
}

TEST(CoincidePatron, HastaMarksTheEndOfTheFirstStar)
{
    const char* texto = "plano.dwg";
    const char* hasta = nullptr;
    // In "*.dwg" the star covered "plano", so hasta points at the dot, 5 bytes in; a lone star
    // reaches the end at 9.
    ASSERT_EQ(coincide_patron(texto, "*.dwg", false, &hasta), 0);
    EXPECT_EQ(hasta, texto + 5);
    ASSERT_EQ(coincide_patron(texto, "*", false, &hasta), 0);
    EXPECT_EQ(hasta, texto + 9);
    ASSERT_EQ(coincide_patron(texto, "*o*g", false, &hasta), 0);
    // In "*o*g" the first star stops at the 'o' of "plano", 4 bytes in; a pattern with no star
    // sets hasta to null.
    EXPECT_EQ(hasta, texto + 4);
    ASSERT_EQ(coincide_patron(texto, "plano.dwg", false, &hasta), 0);
    EXPECT_EQ(hasta, nullptr);
}

TEST(CoincideExpresion, Casos)
{
    struct Caso {
        const char* id;
        const char* texto;
        const char* expresion;
        bool coincide;
    };
    // "o", "y" and "xor" have the English forms OR and AND and the symbols |, &, ^, || and &&; "!"
    // negates. Blanks, tabs and newlines separate terms, and upper case "O" is accepted.
    const Caso casos[] = {
        {"1", "cuadro.dwg", "*.dxf o *.dwg", true},
        {"2", "cuadro.dwg", "*.dxf y *.dwg", false},
        {"3", "abc", "(a* o b*) y !*x", true},
        {"4", "abx", "(a* o b*) y !*x", false},
        {"5", "cbc", "(a* o b*) y !*x", false},
        {"6", "bz", "(a* OR b*) AND !*x", true},
        {"7", "ab", "a* xor *b", false},
        {"8", "ac", "a* ^ *b", true},
        {"9", "ac", "a* && *b || c*", false}, // and binds tighter than or
        {"10", "cc", "a* && *b || c*", true},
        {"11", "ab", "!(a* | x*)", false},
        {"12", "zz", "!(a* | x*) & z*", true},
        {"13", "x.tmp", "!*.tmp y *.t*", false},
        {"14", "x.txt", "!*.tmp\ty *.t*", true},
        {"15", "b", "a* O\nb*", true},
        {"16", "x", "(a* o b*", true}, // unbalanced: lets everything through
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(coincide_expresion(c.texto, c.expresion, false) == 0, c.coincide);
    }
    // A null text or a null expression gives 1, no match. contiene also applies to each term of an
    // expression.
    EXPECT_EQ(coincide_expresion(nullptr, "*", false), 1);
    EXPECT_EQ(coincide_expresion("a", nullptr, false), 1);
    EXPECT_EQ(coincide_expresion("presupuesto", "sup o xyz", true), 0);
    // evalua_patron gives 1 for an empty expression; the second call passes a two-term string with
    // byte 2 between the patterns, and "b" matches.
    EXPECT_EQ(evalua_patron("a", "", false), 1);
    EXPECT_EQ(evalua_patron("b",
                            "a*\x02"
                            "b*",
                            false),
              0);
}

TEST(AplicaComodines, MapsStarsAndQuestionMarks)
{
    struct Caso {
        const char* de;
        const char* a;
        const char* nombre;
        const char* esperado; // null: no result
    };
    const Caso casos[] = {
        {"*.dwg", "*.bak", "plano.dwg", "plano.bak"},
        {"a?", "b?", "a1", "b1"},
        {"*.dwg", "*.bak", "plano.dxf", nullptr},
        {"abc", "x", "a", nullptr}, // the whole name must match
        {"*_*.txt", "*-*.old", "obra_12.txt", "obra-12.old"},
        {"a*", "z*", "a", "z"},
        {"??*", "*?x?", "abcd", "cdaxb"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const char* r = aplica_comodines(c.de, c.a, c.nombre);
        if (!c.esperado)
            EXPECT_EQ(r, nullptr);
        else
            EXPECT_STREQ(r, c.esperado);
    }
}

TEST(PatronComun, NarrowsToCoverEveryName)
{
    // The pattern starts empty, so the first name is taken whole with a star added. Each later
    // name cuts it back to the prefix they share: "informe22" gives "informe*", and "informe"
    // after "inf*" changes nothing.
    char patron[16] = "";
    EXPECT_STREQ(patron_comun(patron, sizeof patron, "informe1"), "informe1*");
    EXPECT_STREQ(patron_comun(patron, sizeof patron, "informe22"), "informe*");
    EXPECT_STREQ(patron_comun(patron, sizeof patron, "inf"), "inf*");
    EXPECT_STREQ(patron_comun(patron, sizeof patron, "informe"), "inf*");
    char exacto[16] = "abc";
    // A pattern with no star is treated as a prefix and gains one.
    EXPECT_STREQ(patron_comun(exacto, sizeof exacto, "abcd"), "abc*");
    char corto[6] = "";
    EXPECT_STREQ(patron_comun(corto, sizeof corto, "informe"), "infor"); // cut to the buffer
}
