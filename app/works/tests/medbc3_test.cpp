/*
 * Tests converting measurement lists to and from BC3 exchange text: line groups written by
 * exporta_bc3, ~M records that carry the total, reading both back with importa_bc3, and
 * texto_a_bc3 turning tab-separated rows into a record. Each line group holds six fields, each
 * ended by a backslash: type, text, units and three dimensions. TextoM calculates a list before
 * exporting it, because the record carries the total, and sets two decimals for dimensions and
 * partials. SeparadorDecimal swaps the program-wide decimal separator for one scope, so a case
 * that uses a comma leaves the others unaffected.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/works/gesmed.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"

namespace
{

using Linea = gesmed::Clinmed;

// Builds a line from its type, its text and the four column values in mask order: units, length,
// width and height.
Linea linea_bc(char tipo, const char* texto, double u, double l = 0, double a = 0, double h = 0)
{
    Linea x;
    x.tipo = tipo;
    x.texto = texto;
    x.valor[0] = u, x.valor[1] = l, x.valor[2] = a, x.valor[3] = h;
    return x;
}

// The decimal separator of the program for one test.
class SeparadorDecimal
{
public:
    // Saves the separator before replacing it. The destructor puts it back even when an ASSERT
    // leaves the test early.
    explicit SeparadorDecimal(char c) : m_antes(separador_decimal) { separador_decimal = c; }
    ~SeparadorDecimal() { separador_decimal = m_antes; }

private:
    char m_antes;
};

} // namespace

class TextoM : public ::testing::Test
{
protected:
    void SetUp() override { m_doc.ajustes().decd = m_doc.ajustes().decs = 2; }
    // Calculates the list first so that partials and the total exist. registro asks for a whole ~M
    // record instead of bare line groups.
    std::string exporta(uint8_t mascara, std::vector<Linea> lineas, bool registro = false)
    {
        gesmed m(&m_doc);
        m.mascara = mascara;
        m.lineas = std::move(lineas);
        (void)m.calcula();
        std::string s;
        EXPECT_EQ(m.exporta_bc3(s, registro), 0);
        return s;
    }
    Cpresupuesto m_doc;
};

TEST_F(TextoM, WritesLineGroups)
{
    struct Caso {
        const char* id;
        uint8_t mascara;
        Linea linea;
        const char* texto;
    };
    // Types P, T and E are written as 1, 2 and 3. Any other type letter leaves the type field
    // empty and goes before the text between two marker bytes. A pipe, a tilde or a backslash
    // inside a text is replaced by another byte, so it cannot split the fields.
    const Caso CASOS[] = {
        // Width and height are empty because they are 0; length with decd decimals.
        {"1.1", MED_TODAS, linea_bc(0, "Muro", 2, 3.456), "\\Muro\\2\\3.46\\\\\\"},
        // Units not in use: 1 on every line; unused dimensions empty.
        {"1.2", MED_LARGO, linea_bc(0, "x", 0, 2, 5), "\\x\\1\\2.00\\\\\\"},
        {"1.3", MED_TODAS, linea_bc(0, "", 0), "\\\\0\\\\\\\\"},
        {"2.1", MED_TODAS, linea_bc('P', "parcial", 0), "1\\parcial\\0\\\\\\\\"},
        {"2.2", MED_TODAS, linea_bc('T', "", 0), "2\\\\0\\\\\\\\"},
        {"2.3", MED_TODAS, linea_bc('S', "sub", 0), "\\\xB7S\xB7sub\\0\\\\\\\\"},
        {"2.4", MED_TODAS, linea_bc('G', "g1 g2", 0), "\\\xB7G\xB7g1 g2\\0\\\\\\\\"},
        {"2.5", MED_TODAS, linea_bc('C', "a|b|c", 0),
         "\\\xB7"
         "C\xB7"
         "a\xDE"
         "b\xDE"
         "c\\0\\\\\\\\"},
        {"3.1", MED_TODAS, linea_bc(0, "a~b\\c", 1),
         "\\a\xDE"
         "b\xDE"
         "c\\1\\\\\\\\"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(exporta(c.mascara, {c.linea}), c.texto);
    }
    // The formula goes out with '.' whatever the program's decimal separator.
    SeparadorDecimal coma(',');
    EXPECT_EQ(exporta(MED_TODAS, {linea_bc('E', "a*2,5", 2)}), "3\\a*2.5\\2\\\\\\\\");
}

TEST_F(TextoM, ShortRecordCarriesTheTotal)
{
    // A record is ~M with empty code fields, the units total 3.5 and then the line groups. An
    // empty list still writes every field, left empty.
    EXPECT_EQ(exporta(MED_UNIDADES, {linea_bc(0, "", 2), linea_bc(0, "", 1.5)}, true),
              "~M|||3.5|\\\\2\\\\\\\\\\\\1.5\\\\\\\\|");
    EXPECT_EQ(exporta(MED_UNIDADES, {}, true), "~M|||||");
}

TEST_F(TextoM, ReadsLineGroups)
{
    // With a comma as the program separator, reading turns the formula's 2.5 into 2,5 and keeps
    // the rest of the text.
    SeparadorDecimal coma(',');
    gesmed m(&m_doc);
    // Type fields and values are trimmed. 1, 2 and 3 give P, T and E, and s gives S. A text that
    // starts with @, or with a letter between marker bytes, sets that line kind and loses the
    // prefix. That is how the empty-typed groups become G, S and C.
    ASSERT_EQ(m.importa_bc3("1\\a\\1\\\\\\\\ 2 \\\\\\\\\\\\3\\a*2.5\\ 4 \\\\\\\\"
                            "s\\b\\\\\\\\\\g\\@g1\\\\\\\\\\\\@g2 g3\\\\\\\\\\"
                            "\\\xB7S\xB7sub\\\\\\\\\\x\\\xB7"
                            "C\xB7h\\\\\\\\\\",
                            false),
              0);
    ASSERT_EQ(m.lineas.size(), 8u);
    struct Esperado {
        char tipo;
        const char* texto;
        double u;
    };
    const Esperado E[] = {{'P', "a", 1},  {'T', "", 0},      {'E', "a*2,5", 4}, {'S', "b", 0},
                          {'G', "g1", 0}, {'G', "g2 g3", 0}, {'S', "sub", 0},   {'C', "h", 0}};
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.lineas[i].tipo, E[i].tipo);
        EXPECT_EQ(m.lineas[i].texto, E[i].texto);
        EXPECT_DOUBLE_EQ(m.lineas[i].valor[0], E[i].u);
    }
    // The mask comes from the columns that hold values; here only units do.
    EXPECT_EQ(m.mascara, MED_UNIDADES);

    // A type letter the reader does not know gives a normal line; a prefix with another
    // kind letter stays in the text.
    ASSERT_EQ(m.importa_bc3("Q\\\xB7X\xB7y\\\\ \\ 3\\\\", false), 0);
    ASSERT_EQ(m.lineas.size(), 1u);
    EXPECT_EQ(m.lineas[0].tipo, 0);
    EXPECT_EQ(m.lineas[0].texto, "\xB7X\xB7y");
    // The 3 in the width field brings width into the mask, and the unknown letter X stays inside
    // the text.
    EXPECT_EQ(m.mascara, MED_UNIDADES | MED_ANCHO);
}

TEST_F(TextoM, ReadsRecords)
{
    gesmed m(&m_doc);
    // Only the record's line groups become lines; the code fields before them do not.
    ASSERT_EQ(m.importa_bc3("~M|C1\\U1|1\\2\\|9|\\x\\2\\\\\\\\|", true), 0);
    ASSERT_EQ(m.lineas.size(), 1u);
    EXPECT_EQ(m.lineas[0].tipo, 0);
    EXPECT_EQ(m.lineas[0].texto, "x");
    EXPECT_DOUBLE_EQ(m.lineas[0].valor[0], 2);
    EXPECT_EQ(m.mascara, MED_UNIDADES);

    // Not a ~M record: refused, the list as it was.
    EXPECT_NE(m.importa_bc3("~C|x||", true), 0);
    // Any record other than ~M fails with this message and leaves the current lines as they were.
    EXPECT_STREQ(ultimo_error, "BDC Incorrecto");
    EXPECT_EQ(m.lineas.size(), 1u);
    // A bare ~M is a valid record with no lines, so it empties the list.
    ASSERT_EQ(m.importa_bc3("~M", true), 0);
    EXPECT_TRUE(m.lineas.empty());
}

TEST_F(TextoM, LinesReadBackAsWritten)
{
    gesmed m(&m_doc);
    m.mascara = MED_TODAS;
    m.lineas = {linea_bc('G', "g1", 0),
                linea_bc('C', "A B C D E", 0),
                linea_bc(0, "Muro", 2, 3.25, 0.4, 3),
                linea_bc('E', "a*b*2", 1, 2),
                linea_bc(0, "", 1, 1.5),
                linea_bc('P', "", 0),
                linea_bc('S', "sub", 0),
                linea_bc('T', "tot", 0)};
    (void)m.calcula();
    std::string s;
    // Every kind of line is written as a record and read back. Types, texts, values, partials and
    // the total must match, and exporting again must give the same text.
    ASSERT_EQ(m.exporta_bc3(s, true), 0);

    gesmed l(&m_doc);
    ASSERT_EQ(l.importa_bc3(s, true), 0);
    (void)l.calcula();
    ASSERT_EQ(l.lineas.size(), m.lineas.size());
    for (size_t i = 0; i < m.lineas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l.lineas[i].tipo, m.lineas[i].tipo);
        EXPECT_EQ(l.lineas[i].texto, m.lineas[i].texto);
        for (int j = 0; j < 4; ++j)
            EXPECT_DOUBLE_EQ(l.lineas[i].valor[j], m.lineas[i].valor[j]);
        EXPECT_DOUBLE_EQ(l.lineas[i].parcial, m.lineas[i].parcial);
    }
    EXPECT_DOUBLE_EQ(l.total, m.total);
    std::string s2;
    ASSERT_EQ(l.exporta_bc3(s2, true), 0);
    EXPECT_EQ(s2, s);
}

TEST(texto_a_bc3, TabSeparatedRows)
{
    struct Caso {
        const char* id;
        const char* texto;
        const char* registro;
    };
    // Each row becomes one line group: its text, then up to four numbers. CRLF and LF both end a
    // row. Thousands commas are dropped, an empty cell followed by others becomes 0, and a sixth
    // cell is dropped. An empty text gives a record with no groups, while a single line end gives
    // one empty group.
    constexpr Caso CASOS[] = {
        {"1.1", "Muro\t2\t3.5\t0.4", "~M||||\\Muro\\2\\3.5\\0.4\\\\|"},
        {"1.2", "x", "~M||||\\x\\\\\\\\\\|"},
        {"1.3", "a\t1\r\nb\t1,000.5\t\t2\t9\t8\n", "~M||||\\a\\1\\\\\\\\\\b\\1000.5\\0\\2\\9\\|"},
        {"1.4", "\n", "~M||||\\\\\\\\\\\\|"},
        {"1.5", "", "~M|||||"},
        {"2.1", "a|b\\c\t1",
         "~M||||\\a\xDE"
         "b\xDE"
         "c\\1\\\\\\\\|"}, // separators in a cell
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        std::string t = c.texto;
        texto_a_bc3(t);
        EXPECT_EQ(t, c.registro);
    }
    std::string t = "Muro\t2\t3.5\t0.4";
    texto_a_bc3(t);
    gesmed m(nullptr);
    ASSERT_EQ(m.importa_bc3(t, true), 0);
    ASSERT_EQ(m.lineas.size(), 1u);
    EXPECT_DOUBLE_EQ(m.lineas[0].valor[2], 0.4);
    // Once read, the record yields a mask that covers the three columns the row filled.
    EXPECT_EQ(m.mascara, MED_UNIDADES | MED_LARGO | MED_ANCHO);
}
