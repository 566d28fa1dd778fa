/*
 * Exercises the text methods of Clis, a list that holds text when its elements are one byte wide
 * and numbers when they are four or eight. The methods covered are setting, formatting, appending
 * lines, replacing, trimming, line-end and tab handling, column alignment, byte escaping, and
 * parsing numbers from delimited text. The tests also cover comodines_sql, which turns file
 * wildcards into SQL LIKE patterns. The two helpers build a text list and read back exactly its
 * stored bytes. Calling a text method on a list with wider elements returns -1 and records the
 * size error in ultimo_error.
 */
#include "framework/core/listxt.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/Cadena.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"

namespace
{

// Reads exactly numero() bytes, so a comparison sees the stored length, including "\r\n" endings,
// rather than stopping at the first terminator.
std::string bytes(const Clis& l)
{
    return std::string(l.texto(), static_cast<size_t>(l.numero()));
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function, and this
// one returns the list.
Clis texto(const char* t)
{
    Clis l(1);
    EXPECT_EQ(l.pon_texto(t), 0);
    return l;
}

} // namespace

TEST(TextoClis, SettingAndAppending)
{
    Clis l(1);
    ASSERT_EQ(l.pon_texto("abc"), 0);
    EXPECT_EQ(l.numero(), 3);
    // The source points into the list's own block, yet the result must still read correctly after
    // the block is rewritten.
    ASSERT_EQ(l.pon_texto(l.texto() + 1), 0); // from its own block
    EXPECT_STREQ(l.texto(), "bc");
    ASSERT_EQ(l.formato("%d-%s", 7, "x"), 0);
    EXPECT_STREQ(l.texto(), "7-x");
    // A null format leaves the text untouched and still returns 0.
    ASSERT_EQ(l.formato(nullptr), 0);
    EXPECT_STREQ(l.texto(), "7-x");
    // Formatted text is limited to 4095 bytes, so the 5000-character argument is truncated while
    // the call reports success.
    ASSERT_EQ(l.formato("%s", std::string(5000, 'a').c_str()), 0);
    EXPECT_EQ(l.numero(), 4095); // cut without a report
    ASSERT_EQ(l.pon_texto(nullptr), 0);
    EXPECT_EQ(l.numero(), 0);

    ASSERT_EQ(l.agrega_texto("ab"), 0);
    ASSERT_EQ(l.agrega_formato("<%02d>", 5), 0);
    // agrega_linea treats its argument as a format only when it contains "%", so "%%" collapses to
    // "%" before "\r\n" is added.
    ASSERT_EQ(l.agrega_linea("100%%"), 0); // holds "%": formatted
    EXPECT_EQ(bytes(l), "ab<05>100%\r\n");
    Clis largo(1);
    const std::string sin(5000, 'x'); // no "%": written whole, not cut at 4095
    ASSERT_EQ(largo.agrega_linea(sin.c_str()), 0);
    // 5000 bytes written unformatted plus the two bytes of "\r\n" give 5002.
    EXPECT_EQ(largo.numero(), 5002);
    ASSERT_EQ(l.agrega_linea("%s=%d", "n", 1), 0);
    // A null line still appends the bare "\r\n".
    ASSERT_EQ(l.agrega_linea(nullptr), 0);
    EXPECT_EQ(bytes(l), "ab<05>100%\r\nn=1\r\n\r\n");
    const int32_t v[] = {1, 2};
    // An element size of 4 holds int32_t values, so numero() counts elements, not bytes.
    Clis e(4);
    ASSERT_EQ(e.agrega_elementos(v, 2), 0);
    EXPECT_EQ(e.numero(), 2);

    // Inserting "[[" at offset 0 shifts the text, so sustituye_texto(2, 2, "AB") overwrites the
    // old "ab" that now starts at offset 2.
    ASSERT_EQ(l.inserta_texto(0, "[["), 0);
    ASSERT_EQ(l.sustituye_texto(2, 2, "AB"), 0);
    EXPECT_EQ(bytes(l).substr(0, 6), "[[AB<0");
    EXPECT_EQ(e.formato("x"), -1);
    EXPECT_STREQ(ultimo_error, "Tamaño incorrecto o insuficiente");
}

TEST(TextoClis, NewLines)
{
    // agrega_renglon first trims trailing blanks and line breaks from the existing text; if
    // nothing remains, no break is added before the new line.
    Clis l = texto("   \t ");
    ASSERT_EQ(l.agrega_renglon("uno"), 0);
    EXPECT_EQ(bytes(l), "uno"); // only blanks: emptied, no line break
    // An empty line appends nothing, not even a break, as the final "uno\r\ndos" shows.
    ASSERT_EQ(l.agrega_renglon(""), 0);
    ASSERT_EQ(l.agrega_renglon("dos"), 0);
    Clis m = texto("x \r\n");
    ASSERT_EQ(m.agrega_renglon("y"), 0);
    // "x \r\n" loses its trailing blank and break, then gains one "\r\n" before "y".
    EXPECT_EQ(bytes(m), "x\r\ny");
    EXPECT_EQ(bytes(l), "uno\r\ndos");
}

TEST(TextoClis, Replacing)
{
    struct Caso {
        const char* id;
        const char* texto;
        const char* que;
        const char* con;
        bool todos;
        int modo;
        const char* esperado;
    };
    // Case 1 shows that inserted text is not rescanned, case 4 with modo 3 matches despite letter
    // case and accents, cases 5 and 6 leave the text unchanged, and a null replacement deletes
    // each match.
    const Caso casos[] = {
        {"1", "banana", "a", "aa", true, -1, "baanaanaa"}, // ends, doubles every a
        {"2", "banana", "a", "", true, -1, "bnn"},
        {"3", "banana", "an", "AN", false, -1, "bANana"},
        {"4", "Árbol árbol", "ÁRBOL", "X", true, 3, "X X"},
        {"5", "abc", "", "x", true, -1, "abc"},
        {"6", "abc", "z", "x", true, -1, "abc"},
        {"7", "aaa", "a", nullptr, true, -1, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        Clis l = texto(c.texto);
        ASSERT_EQ(l.reemplaza_texto(c.que, c.con, c.todos, c.modo), 0);
        EXPECT_EQ(bytes(l), c.esperado);
    }
    Clis propio = texto("xyx");
    // The search text is the list's own block, so the whole of "xyx" is one match.
    ASSERT_EQ(propio.reemplaza_texto(propio.texto(), "zz", true, -1), 0);
    EXPECT_EQ(bytes(propio), "zz");
}

TEST(TextoClis, CleaningAndReflowing)
{
    Clis l = texto("\t  a b \r\n ");
    // recorta strips blanks, tabs, CR and LF from both ends, while recorta_final strips only the
    // end.
    ASSERT_EQ(l.recorta(), 0);
    EXPECT_EQ(bytes(l), "a b");
    Clis f = texto("  a  ");
    ASSERT_EQ(f.recorta_final(), 0);
    EXPECT_EQ(bytes(f), "  a");
    Clis b = texto("   ");
    ASSERT_EQ(b.recorta(), 0);
    EXPECT_EQ(b.numero(), 0);

    Clis n = texto("palabra\t  \r\nsigue\x1A\r\n\r\n  ");
    // Each line loses its trailing blanks and tabs, the 0x1A byte is dropped, CRLF becomes LF,
    // blank lines are kept, and the trailing blanks after the last break go.
    ASSERT_EQ(n.normaliza_lineas(), 0);
    EXPECT_EQ(bytes(n), "palabra\nsigue\n\n");
    ASSERT_EQ(n.lineas_crlf(), 0);
    EXPECT_EQ(bytes(n), "palabra\r\nsigue\r\n\r\n");

    Clis t = texto("abc\tx\n\ty\t");
    // Tabs advance to the next multiple of 8: "abc" at column 3 gets 5 spaces, and a tab at column
    // 0 or column 1 reaches column 8.
    ASSERT_EQ(t.expande_tabuladores(8), 0);
    EXPECT_EQ(bytes(t), "abc     x\n        y       ");

    Clis c = texto("a;bbb; c\r\nlargo ;x\n\nz");
    // Fields are trimmed and each column is padded to its widest field ("a" padded to the width of
    // "largo"), except the last column; every line, including the empty one, ends in "\r\n".
    ASSERT_EQ(c.alinea_columnas(';'), 0);
    EXPECT_EQ(bytes(c), "a    ;bbb;c\r\nlargo;x\r\n\r\nz\r\n");
}

TEST(TextoClis, EscapesRoundTripEveryByte)
{
    std::string todos;
    for (int b = 0; b < 256; ++b)
        todos += static_cast<char>(b);
    Clis l(1);
    ASSERT_EQ(l.codifica_escapes(todos.data(), 256), 0);
    for (int i = 0; i < l.numero(); ++i) {
        const auto c = static_cast<unsigned char>(l.datos()[i]);
        // Encoded output must contain no control bytes (0–31 or 128–159), so it can travel as a
        // single line of text.
        EXPECT_FALSE(c < 32 || (c >= 128 && c <= 159)) << i; // a clean line of text
    }
    std::string vuelta(256, '\0');
    ASSERT_EQ(l.decodifica_escapes(vuelta.data(), 256), 0);
    EXPECT_EQ(vuelta, todos);

    ASSERT_EQ(l.codifica_escapes("\n#\x85", 3), 0);
    // Each of the three input bytes, '#' included, becomes '#' followed by one byte, giving 6
    // bytes.
    EXPECT_EQ(bytes(l), "#*#C#\xA5");
    char corto[2];
    // The three decoded bytes do not fit in a 2-byte buffer.
    EXPECT_EQ(l.decodifica_escapes(corto, 2), -1);
    EXPECT_STREQ(ultimo_error, "Tamaño incorrecto o insuficiente");
    Clis roto = texto("ab#");
    // A trailing '#' with no byte after it cannot be decoded.
    EXPECT_EQ(roto.decodifica_escapes(corto, 2), -1);
    Clis e(4);
    EXPECT_EQ(e.codifica_escapes("x", 1), -1);
}

TEST(TextoClis, NumbersAndTheirTexts)
{
    Clis e(4);
    // Fields are trimmed and an empty field gives 0, so ";;" yields the 0 between -2 and 30.
    ASSERT_EQ(e.enteros_de_texto(" 1; -2 ;;30", ';'), 0);
    Clis t(1);
    ASSERT_EQ(e.enteros_a_texto(t, ','), 0);
    EXPECT_STREQ(t.texto(), "1,-2,0,30");
    // The third argument true appends to the existing values; separator 0 splits on runs of
    // whitespace, and trailing blanks add no value.
    ASSERT_EQ(e.enteros_de_texto("4\t5\r\n6 ", 0, true), 0);
    EXPECT_STREQ(e.enteros_a_cadena(' ').texto(), "1 -2 0 30 4 5 6");

    Clis r(8);
    ASSERT_EQ(r.reales_de_texto("0.1|2.5e3|-7", '|'), 0);
    EXPECT_STREQ(r.reales_a_cadena(';').texto(), "0.1;2500;-7");

    Clis c(4);
    // A non-numeric field gives 0, and an empty Cadena then leaves the four parsed values in
    // place.
    ASSERT_EQ(c.enteros_de_cadena(Cadena("7|8|x|9"), '|'), 0);
    ASSERT_EQ(c.enteros_de_cadena(Cadena(), '|'), 0);
    EXPECT_STREQ(c.enteros_a_cadena(',').texto(), "7,8,0,9");
    Clis d(8);
    ASSERT_EQ(d.reales_de_cadena(Cadena("1.5;2"), ';'), 0);
    EXPECT_EQ(d.numero(), 2);
    // A list of 8-byte reals rejects integer parsing with -1.
    EXPECT_EQ(d.enteros_de_texto("1", ','), -1);
}

TEST(ComodinesSql, WildcardsBecomeLikePatterns)
{
    const char* sin = "obra_1";
    // Text without wildcards comes back as the same pointer; otherwise '*' becomes '%', and '?'
    // and '#' become '_'.
    EXPECT_EQ(comodines_sql(sin), sin); // the very text, not a copy
    EXPECT_STREQ(comodines_sql("*.bc3"), "%.bc3");
    EXPECT_STREQ(comodines_sql("A?B#C*"), "A_B_C%");
    EXPECT_EQ(comodines_sql(nullptr), nullptr);
}
