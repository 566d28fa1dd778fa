/*
 * Tests the paragraph helpers: justifying a line, breaking text into a Clistex, formatting a
 * paragraph into CR LF lines, centring and abbreviating. lineas turns a Clistex into strings, and
 * lineas_crlf splits formatted text, so results compare as vectors. Several cases check the
 * 255-character limit on results. Others check the null returned for a length, indent or width out
 * of range.
 */
#include "framework/core/parrafo.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/listex.h"

namespace
{

// Copies each text of the list in order, for comparison with a vector.
std::vector<std::string> lineas(const Clistex& l)
{
    std::vector<std::string> v;
    for (int i = 0; i < l.numero(); ++i)
        v.emplace_back(l.texto(i));
    return v;
}

std::vector<std::string> lineas_crlf(const char* t)
{
    std::vector<std::string> v;
    // A null text gives no lines; a last piece without CR LF fails the expectation and is dropped.
    std::string s = t ? t : "";
    size_t p = 0;
    while (p < s.size()) {
        const size_t f = s.find("\r\n", p);
        EXPECT_NE(f, std::string::npos) << "every line ends in CR LF";
        if (f == std::string::npos)
            break;
        v.push_back(s.substr(p, f - p));
        p = f + 2;
    }
    return v;
}

using V = std::vector<std::string>;

} // namespace

TEST(Justifica, Casos)
{
    struct Caso {
        const char* id;
        const char* texto;
        int n;
        int ancho;
        const char* esperado;
    };
    // Only the first n characters are justified, with blanks added to the inner gaps until the
    // width is reached: in "ab c d" to 10, 4 blanks over 2 gaps give 3 and 3. Leading blanks stay
    // and trailing ones go (case 6). A text already wider than the width comes back unchanged.
    const Caso casos[] = {
        {"1", "ab c d", 6, 10, "ab   c   d"},
        {"2", "ab cd e", 7, 10, "ab  cd   e"}, // the remainder goes to the last gap
        {"3", "- item list", 11, 14, "- item    list"},
        {"4", "a b c", 5, 9, "a b     c"},
        {"5", "abcdef", 6, 10, "abcdef"}, // no inner blank
        {"6", "  ab cd   ", 10, 10, "  ab    cd"},
        {"7", "ab cd", 5, 4, "ab cd"}, // longer than the width
        {"8", "ab cd ef", 5, 8, "ab    cd"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(justifica(c.texto, c.n, c.ancho), c.esperado);
    }
    // A width beyond 255 is cut to 255 characters.
    EXPECT_EQ(std::string(justifica("ab c", 4, 1000)).size(), 255u);
}

TEST(ParteEnLineas, BreaksAtBlanksAndCutsLongWords)
{
    Clistex l = Clistex();
    ASSERT_EQ(l.agrega("viejo"), 0);
    // The list is emptied first, so "viejo" is gone. The arguments are the text, the justify flag,
    // indent 2 and width 10, leaving 8 characters of text per line.
    ASSERT_EQ(parte_en_lineas("uno dos tres cuatro cinco", 0, 2, 10, l), 0);
    EXPECT_EQ(lineas(l), (V{"  uno dos", "  tres", "  cuatro", "  cinco"}));
    for (const auto& s : lineas(l))
        EXPECT_LE(s.size(), 10u);

    // The 12-letter word is cut at the 8 characters that fit after the indent.
    ASSERT_EQ(parte_en_lineas("abcdefghijkl mn", 0, 2, 10, l), 0);
    EXPECT_EQ(lineas(l), (V{"  abcdefgh", "  ijkl mn"}));

    // With justify on, the first line is widened to 8, but the last line before the newline is
    // not.
    ASSERT_EQ(parte_en_lineas("a b c d e f g h\nx\tz", 1, 0, 8, l), 0);
    EXPECT_EQ(lineas(l), (V{"a b c  d", "e f g h", "x", "z"})); // tab stops every 8

    // Empty text, an indent equal to the width, or a width of 256 each leave the list empty while
    // still returning 0.
    ASSERT_EQ(parte_en_lineas("", 0, 0, 10, l), 0);
    EXPECT_EQ(l.numero(), 0);
    ASSERT_EQ(l.agrega("x"), 0);
    ASSERT_EQ(parte_en_lineas("abc", 0, 10, 10, l), 0);
    EXPECT_EQ(l.numero(), 0);
    ASSERT_EQ(parte_en_lineas("abc", 0, 0, 256, l), 0);
    EXPECT_EQ(l.numero(), 0);
}

TEST(FormateaParrafo, WrapsMessagesAtColumnEighty)
{
    // 100 characters: words of 9 letters and blanks.
    std::string m;
    // Letters change every 10 characters; the trailing blank is then replaced by z, so the text is
    // exactly 100 characters and ends in a word.
    while (m.size() < 100)
        m += std::string(9, char('a' + m.size() / 10)) + " ";
    m.resize(99);
    m += 'z';
    const V l = lineas_crlf(formatea_parrafo(m.c_str(), 100, 0, 0, 80, 0));
    ASSERT_EQ(l.size(), 2u);
    // Blanks sit at 9, 19, ... 79 and 89. The last one within the first 81 characters is at 79, so
    // line one holds 79 characters and line two starts at 80.
    const size_t ultimo_blanco = m.substr(0, 81).rfind(' ');
    EXPECT_EQ(l[0], m.substr(0, ultimo_blanco));
    EXPECT_EQ(l[1], m.substr(ultimo_blanco + 1));

    const std::string largo(90, 'x');
    // A word with no blank is cut at 81 characters, one past column 80.
    const V c = lineas_crlf(formatea_parrafo(largo.c_str(), 90, 0, 0, 80, 0));
    EXPECT_EQ(c, (V{std::string(81, 'x'), std::string(9, 'x')}));
}

TEST(FormateaParrafo, ParagraphsIndentsAndJustification)
{
    const char* t = "uno  dos\ttres cuatro@ cinco seis";
    // The double blank and the tab collapse to one blank. '@' ends a paragraph, so the line after
    // it takes the first-line indent of 4 again; other lines get 2.
    EXPECT_EQ(lineas_crlf(formatea_parrafo(t, 100, 0, 2, 12, 4)),
              (V{"    uno dos", "  tres cuatro", "    cinco", "  seis"})); // 11 = 12 - 2 + 1 fit
    // The line before '@' and the last line are left unjustified.
    EXPECT_EQ(lineas_crlf(formatea_parrafo(t, 100, 1, 0, 12, 0)),
              (V{"uno dos  tres", "cuatro", "cinco seis"})); // justified to 13
    EXPECT_EQ(lineas_crlf(formatea_parrafo("ab cd ef gh", 11, 1, 0, 8, 0)), (V{"ab cd  ef", "gh"}));
    EXPECT_EQ(lineas_crlf(formatea_parrafo("ab cd efg hi", 12, 1, 0, 7, 0)),
              (V{"ab    cd", "efg hi"}));
    // The length argument limits what is read, so only "abc" is formatted.
    EXPECT_STREQ(formatea_parrafo("abc def", 3, 0, 0, 80, 0), "abc\r\n");
    // A zero length, an indent of 80 in a width of 80, or a width of 300 gives null instead of
    // text.
    EXPECT_EQ(formatea_parrafo("abc", 0, 0, 0, 80, 0), nullptr);
    EXPECT_EQ(formatea_parrafo("abc", 3, 0, 80, 80, 0), nullptr);
    EXPECT_EQ(formatea_parrafo("abc", 3, 0, 0, 300, 0), nullptr);
}

TEST(CentraTexto, Casos)
{
    EXPECT_STREQ(centra_texto("ab", 6), "  ab  ");
    // The odd blank goes to the right: 3 blanks around 2 letters leave 1 before and 2 after.
    EXPECT_STREQ(centra_texto("ab", 5), " ab  ");
    EXPECT_STREQ(centra_texto("abcdef", 3), "abc");
    EXPECT_STREQ(centra_texto("ab", 0), "");
    EXPECT_EQ(std::string(centra_texto("x", 999)).size(), 255u);
}

TEST(AbreviaPalabras, Casos)
{
    const char* corto = "Partida";
    // A text that already fits comes back as the same pointer, not a copy.
    EXPECT_EQ(abrevia_palabras(corto, 10), corto); // the same pointer
    struct Caso {
        const char* id;
        const char* texto;
        int max;
        const char* esperado;
    };
    // Words are cut to three letters and a dot until the text fits: in case 1, "Pre." and "gen."
    // bring 30 characters down to 19, and the rest is kept. When that is not enough the text is
    // cut and "..." added, so the result never passes max, or 3 when max is smaller.
    const Caso casos[] = {
        {"1", "Presupuesto general de la obra", 20, "Pre.gen. de la obra"}, // rest as is
        {"2", "Excavación manual en zanja", 18, "Exc.man. en zanja"},
        {"3", "Excavación manual en zanja", 12, "Excavaci..."}, // stops at max - 4
        {"4", "Hormigón armado, vertido", 16, "Hor.arm.,ver..."},
        {"5", "Supercalifragilisticoespialidoso", 12, "Supercal..."},
        {"6", "abcdef", 4, "..."},
        {"7", "a b c d e f g h i j", 10, "a b c..."},
        {"8", "abc d efghijk", 9, "abc..."}, // a lone letter at the end goes
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        const char* r = abrevia_palabras(c.texto, c.max);
        EXPECT_STREQ(r, c.esperado);
        EXPECT_LE(std::string(r).size(), std::max<size_t>(size_t(c.max), 3));
    }
}
