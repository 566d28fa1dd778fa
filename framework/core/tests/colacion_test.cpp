/*
 * Tests the collation tables and compara_texto, the 8-bit code page converters, the UTF-16
 * converters and the sentence and line capitalisers. In tablas_comparacion, row 0 holds each
 * byte's sort rank, and rows 1 to 3 hold its lower-case, upper-case and base-letter forms.
 * Expected orders are spelt out literally, so any change to a table shows up as a difference in
 * the test.
 */
#include "framework/core/colacion.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/lis.h"

namespace
{

// A stable sort keeps words that compare equal in their input order, so mode 3 results are
// deterministic.
std::vector<std::string> ordena(std::vector<std::string> v, int modo)
{
    std::stable_sort(v.begin(), v.end(), [modo](const std::string& a, const std::string& b) {
        return compara_texto(a.c_str(), b.c_str(), modo) < 0;
    });
    return v;
}

} // namespace

TEST(Colacion, RankOrderOfTheWholeCharacterSet)
{
    std::string esperado;
    // Expected rank order: bytes 0 to 64 first, in numeric order. Then the letters, upper before
    // lower, with accented forms after their base letter. Then the remaining ASCII punctuation,
    // then every other high byte in numeric order.
    for (int c = 0; c <= 64; ++c)
        esperado += static_cast<char>(c);
    const std::string letras = "AaÀàÁáÂâÃãÄäÅåÆæBbCcÇçDdÐðEeÈèÉéÊêËëFfGgHhIiÌìÍíÎîÏïJjKkLlMmNn"
                               "ÑñOoÒòÓóÔôÕõÖöPpQqRrSsTtUuÙùÚúÛûÜüVvWwXxYyÝýZz";
    esperado += letras;
    esperado += "[\\]^_`{|}~\x7F";
    for (int c = 128; c < 256; ++c)
        if (letras.find(static_cast<char>(c)) == std::string::npos)
            esperado += static_cast<char>(c);
    ASSERT_EQ(esperado.size(), 256u);

    std::string real(256, 0);
    for (int c = 0; c < 256; ++c)
        real[tablas_comparacion[0][c]] = static_cast<char>(c);
    EXPECT_EQ(real, esperado);
}

TEST(Colacion, CaseAndBaseTables)
{
    struct Caso {
        char c, minus, mayus, base;
    };
    // Characters without a case pair map to themselves in every row, as ß and ÿ do. æ has A as its
    // base, while Ñ keeps its own base.
    const Caso casos[] = {
        {'A', 'a', 'A', 'A'}, {'é', 'é', 'É', 'E'}, {'Ñ', 'ñ', 'Ñ', 'Ñ'}, {'æ', 'æ', 'Æ', 'A'},
        {'ç', 'ç', 'Ç', 'C'}, {'ý', 'ý', 'Ý', 'Y'}, {'ß', 'ß', 'ß', 'ß'}, {'ÿ', 'ÿ', 'ÿ', 'ÿ'},
        {'Š', 'Š', 'Š', 'Š'}, {'1', '1', '1', '1'},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.c);
        const auto u = static_cast<unsigned char>(c.c);
        EXPECT_EQ(tablas_comparacion[1][u], static_cast<unsigned char>(c.minus));
        EXPECT_EQ(tablas_comparacion[2][u], static_cast<unsigned char>(c.mayus));
        EXPECT_EQ(tablas_comparacion[3][u], static_cast<unsigned char>(c.base));
    }
}

TEST(Colacion, ComparisonModes)
{
    struct Caso {
        const char* id;
        const char* a;
        const char* b;
        int modo;
        int n;
        int r;
    };
    // Mode 0 uses the ranks, so 'a' sorts after 'A'. Mode 1 ignores case but not accents. Mode 3
    // ignores both, yet ñ stays apart from n. Mode -1 compares signed chars, so bytes from 128 up
    // come before the terminator: "abé" sorts before "ab". n limits how many characters are
    // compared; 0 compares none and a negative n compares everything. A null sorts before "", and
    // two nulls are equal.
    const Caso casos[] = {
        {"1.1", "a", "A", 0, -1, 1},         {"1.2", "a", "A", 1, -1, 0},
        {"1.3", "a", "A", 2, -1, 0},         {"1.4", "a", "A", 3, -1, 0},
        {"1.5", "á", "a", 1, -1, 1},         {"1.6", "á", "a", 3, -1, 0},
        {"2.1", "ñ", "n", 0, -1, 1},         {"2.2", "ñ", "o", 0, -1, -1},
        {"2.3", "ñ", "o", 3, -1, -1},        {"2.4", "ñ", "n", 3, -1, 1},
        {"2.5", "Ñ", "ñ", 1, -1, 0},         {"2.6", "Ç", "c", 3, -1, 0},
        {"3.1", "é", "a", -1, -1, -1},       {"3.2", "abé", "ab", -1, -1, -1},
        {"3.3", "abé", "ab", 0, -1, 1},      {"4.1", "abc", "abd", 0, 2, 0},
        {"4.2", "ab", "abc", 0, 2, 0},       {"4.3", "ab", "abc", 0, 3, -1},
        {"4.4", "x", "y", 0, 0, 0},          {"4.5", "ab", "abc", 0, -5, -1},
        {"5.1", nullptr, "", 0, -1, -1},     {"5.2", "", nullptr, 0, -1, 1},
        {"5.3", nullptr, nullptr, 0, -1, 0}, {"6.1", "Ø", "z", 0, -1, 1},
        {"6.2", "ß", "Ý", 0, -1, 1},         {"6.3", "ÿ", "z", 0, -1, 1},
        {"6.4", "[", "z", 0, -1, 1},         {"6.5", "@", "A", 0, -1, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(compara_texto(c.a, c.b, c.modo, c.n), c.r);
    }
}

TEST(Colacion, GoldenOrders)
{
    const std::vector<std::string> palabras = {"arco", "Árbol", "ñandú", "nube",
                                               "oso",  "Zeta",  "[x]",   "@a"};
    EXPECT_EQ(ordena(palabras, 0), (std::vector<std::string>{"@a", "arco", "Árbol", "nube", "ñandú",
                                                             "oso", "Zeta", "[x]"}));
    // Mode 3 ignores the accent, so "Árbol" now precedes "arco" on 'b' < 'c'. Mode 0 instead put
    // "arco" first because 'a' ranks before 'Á'.
    EXPECT_EQ(ordena(palabras, 3), (std::vector<std::string>{"@a", "Árbol", "arco", "nube", "ñandú",
                                                             "oso", "Zeta", "[x]"}));
    EXPECT_EQ(ordena(palabras, -1), (std::vector<std::string>{"Árbol", "ñandú", "@a", "Zeta", "[x]",
                                                              "arco", "nube", "oso"}));
}

TEST(Colacion, CodePages)
{
    char t[] = "\x82\xA4\xA5";
    // The third argument picks the direction (0 none, 1 one way, -1 back). The second is a count,
    // where -1 means the whole string.
    oem_ansi(t, -1, 0);
    EXPECT_STREQ(t, "\x82\xA4\xA5"); // mode 0: untouched
    oem_ansi(t, -1, 1);
    EXPECT_STREQ(t, "éñÑ");
    oem_ansi(t, -1, -1); // back from Windows to DOS
    EXPECT_STREQ(t, "\x82\xA4\xA5");
    char u[] = "\x82\x82";
    ansi_oem(u, 1, 1);
    EXPECT_STREQ(u, "'\x82"); // n = 1: only the first
    EXPECT_EQ(ansi_oem_caracter('\x80'), '?');
    // A second argument of 0 returns the byte unconverted.
    EXPECT_EQ(ansi_oem_caracter('\x86', 0), '\x86');
    EXPECT_EQ(oem_ansi_caracter('\xC9'), '+');
    EXPECT_EQ(oem_ansi_caracter('\xE8'), '\xD8'); // not the standard Þ
    EXPECT_EQ(ansi_oem_caracter('\xDE'), '\xE8');
    EXPECT_EQ(oem_ansi_caracter('\xED', 1), '\xF8');

    // Every Spanish character survives the round trip.
    char es[] = "áéíóúüÁÉÍÓÚÜñÑ¿¡ºª€";
    // Converting one way and back restores each Spanish character. Any byte the other page lacks
    // returns as '?'.
    ansi_oem(es, -1, 1);
    oem_ansi(es, -1, 1);
    EXPECT_STREQ(es, "áéíóúüÁÉÍÓÚÜñÑ¿¡ºª?"); // the euro sign has no place in 850
}

TEST(Colacion, Utf16)
{
    // convierte_unicode widens the 8-bit text to UTF-16. convierte_ansi narrows it again and turns
    // each character outside the 8-bit set into one '?', a surrogate pair included. Null maps to
    // null both ways.
    const char16_t* w = convierte_unicode("Año €");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::u16string(w), u"Año €");
    EXPECT_STREQ(convierte_ansi(u"Año € \u03B1 \U0001F600"), "Año € ? ?");
    EXPECT_EQ(convierte_unicode(nullptr), nullptr);
    EXPECT_EQ(convierte_ansi(nullptr), nullptr);

    // With a Clis given, the result is written there, and numero counts bytes: "ab" plus
    // terminator is 3 units of 2 bytes, so 6.
    Clis l(1);
    ASSERT_NE(convierte_unicode("ab", &l), nullptr);
    EXPECT_EQ(l.numero(), 6); // three units, terminator included
    Clis m(1);
    EXPECT_STREQ(convierte_ansi(u"xy", &m), "xy");
    EXPECT_EQ(m.numero(), 3);
}

TEST(Colacion, SentenceCase)
{
    struct Caso {
        const char* id;
        const char* texto;
        const char* frases;
        const char* lineas;
    };
    // Both forms lower-case the rest of each word, so "QUE" becomes "Que" or "que".
    // capitaliza_frases also capitalises after a sentence end, while capitaliza_lineas only does
    // so at line starts. Leading blanks and tabs are skipped, and accented letters are upper-cased
    // too.
    const Caso casos[] = {
        {"1", "hola. QUE tal\nbien", "Hola. Que tal\nBien", "Hola. que tal\nBien"},
        {"2", "a\nb\r\nc", "A\nB\r\nC", "A\nB\r\nC"},
        {"3", "uno.  dos", "Uno.  dos", "Uno.  dos"}, // two blanks: the second takes it
        {"4", "\n\télite", "\n\tÉlite", "\n\tÉlite"},
        {"5", "fin.\nsigue", "Fin.\nSigue", "Fin.\nSigue"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        std::string f = c.texto, l = c.texto;
        EXPECT_STREQ(capitaliza_frases(f.data()), c.frases);
        EXPECT_STREQ(capitaliza_lineas(l.data()), c.lineas);
    }
    EXPECT_EQ(capitaliza_frases(nullptr), nullptr);
    EXPECT_STREQ(traducible("Precio"), "Precio");
}
