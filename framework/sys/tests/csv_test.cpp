/*
 * Tests Ccsv tables: how fields are quoted when written, how a numeric first field sets the
 * header-row count, how searches and row access stay inside the table, how reals follow the user's
 * separators, and when a table is written back on close. It also checks clipboard calls failing
 * without a window layer and graba_linea_csv creating and appending single lines.
 */
#include "framework/sys/csv.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/sys/tests/carpeta_prueba.h"

TEST(Csv, QuotingRoundTrip)
{
    CarpetaPrueba t;
    {
        Ccsv c;
        // Fields 0, 1 and 3 are set; field 2 is written as an empty field between the separators.
        Ccsvfila* f = c.nueva_fila();
        f->texto(0, "a;b");
        f->texto(1, "dice \"hola\"");
        f->texto(3, "con\r\nsalto");
        ASSERT_EQ(c.graba((t / "c.csv").c_str()), 0);
    }
    // Fields with a separator, a quote or a line break are quoted with inner quotes doubled; the
    // CRLF inside field 3 is written as a bare LF.
    EXPECT_EQ(t.lee("c.csv"), "\"a;b\";\"dice \"\"hola\"\"\";;\"con\nsalto\"\r\n");
    Ccsv c;
    ASSERT_EQ(c.lee((t / "c.csv").c_str()), 0);
    ASSERT_EQ(c.numero(), 1);
    EXPECT_STREQ(c.fila(0)->texto(0), "a;b");
    EXPECT_STREQ(c.fila(0)->texto(1), "dice \"hola\"");
    EXPECT_STREQ(c.fila(0)->texto(2), "");
    EXPECT_STREQ(c.fila(0)->texto(3), "con\nsalto"); // the CR is lost
    // Fields past the end of a row read as empty.
    EXPECT_STREQ(c.fila(0)->texto(9), "");
    EXPECT_FALSE(c.modificado());
}

TEST(Csv, HeaderRowsSearchAndLastLine)
{
    CarpetaPrueba t;
    t.escribe("h.csv", "2;cab\nx;y\na;uno\nb;dos\nc;tres");
    Ccsv c;
    ASSERT_EQ(c.lee((t / "h.csv").c_str()), 0);
    EXPECT_EQ(c.primera(), 2);
    // numero counts the header rows too, while fila(0) is the first row after them.
    EXPECT_EQ(c.numero(), 5); // the last line without a line feed is kept
    EXPECT_STREQ(c.fila(0)->texto(0), "a");
    // busca gives the 1-based data row: c;tres is data row 2, so 3; 0 means not found.
    EXPECT_EQ(c.busca("tres"), 3);
    EXPECT_EQ(c.busca("y"), 0); // header rows are not searched
    // Reading and closing does not rewrite an unchanged table.
    EXPECT_EQ(c.cierra(), 0);
    EXPECT_EQ(t.lee("h.csv"), "2;cab\nx;y\na;uno\nb;dos\nc;tres");
}

TEST(Csv, HeaderCountOutOfRangeIsClamped)
{
    // A negative first field made the header count negative and busca read row -1.
    struct Caso {
        const char* id;
        const char* texto;
        int primera;
        int encontrada; // busca("uno")
    };
    constexpr Caso CASOS[] = {
        {"1", "-1;uno\nb;dos\n", 0, 1},
        {"2", "-2147483648;uno\n", 0, 1},
        {"3", "-99999999999;uno\n", 0, 1},
        {"4", "99999999999;uno\nb;dos\n", 2147483647, 0},
    };
    CarpetaPrueba t;
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        t.escribe("n.csv", c.texto);
        Ccsv csv;
        ASSERT_EQ(csv.lee((t / "n.csv").c_str()), 0);
        EXPECT_EQ(csv.primera(), c.primera);
        EXPECT_EQ(csv.busca("uno"), c.encontrada);
        for (int n : {0, 1, 2147483647}) // wrapped, never out of the table
            EXPECT_NE(csv.fila(n), nullptr);
    }
}

TEST(Csv, NumbersAndModifiedTablesAreWrittenOnClose)
{
    CarpetaPrueba t;
    t.escribe("n.csv", "0\n");
    {
        Ccsv c;
        ASSERT_EQ(c.lee((t / "n.csv").c_str()), 0);
        Ccsvfila* f = c.nueva_fila();
        const int32_t v = -12;
        const double d = 2.5;
        // entero and doble store the value and return it.
        EXPECT_EQ(f->entero(0, &v), -12);
        EXPECT_DOUBLE_EQ(f->doble(1, &d), 2.5);
    }
    EXPECT_EQ(t.lee("n.csv"), "0\r\n-12;2.5\r\n");
    // Fields that need no quotes come back as given.
    EXPECT_STREQ(campo_csv("llano"), "llano");
    EXPECT_STREQ(campo_csv(nullptr), "");
}

// Reals are written and read as the user's number texts.
TEST(Csv, RealsUseTheSeparators)
{
    const char decimal = separador_decimal;
    const char miles = separador_miles;
    separador_decimal = ',';
    separador_miles = '.';
    Ccsvfila f;
    const double d = -1234567.25;
    const double escrito = f.doble(0, &d);
    const std::string texto = f.texto(0);
    f.texto(1, "2.345,75");
    const double leido = f.doble(1);
    // Globals are restored before the checks, so the separators are back whatever the outcome.
    separador_decimal = decimal;
    separador_miles = miles;
    EXPECT_EQ(texto, "-1.234.567,25");
    EXPECT_DOUBLE_EQ(escrito, d);
    EXPECT_DOUBLE_EQ(leido, 2345.75);
}

TEST(Csv, ClipboardWithoutWindowLayerFails)
{
    Clis l(1);
    l.escribe("x", 1, -1);
    EXPECT_NE(bandeja_lee(l, 1), 0);
    EXPECT_STREQ(ultimo_error, "No hay información en la bandeja");
    // A failed read leaves the list empty.
    EXPECT_EQ(l.numero(), 0);
    EXPECT_NE(bandeja_graba(l, 1), 0);
    EXPECT_STREQ(ultimo_error, "Al abrir bandeja");
}

TEST(Csv, AppendedLinesQuoteAndKeepLongFields)
{
    CarpetaPrueba t;
    const std::string largo(5000, 'x'); // beyond a formatted line's 4095 characters
    Clistex uno, dos;
    ASSERT_EQ(uno.agrega("a;b"), 0);
    ASSERT_EQ(uno.agrega("llano"), 0);
    ASSERT_EQ(dos.agrega(largo.c_str()), 0);
    ASSERT_EQ(graba_linea_csv((t / "l.csv").c_str(), uno), 0); // creates the file
    ASSERT_EQ(graba_linea_csv((t / "l.csv").c_str(), dos), 0); // appends
    EXPECT_EQ(t.lee("l.csv"), "\"a;b\";llano\r\n" + largo + "\r\n");
    Ccsv c;
    ASSERT_EQ(c.lee((t / "l.csv").c_str()), 0);
    ASSERT_EQ(c.numero(), 2);
    EXPECT_STREQ(c.fila(0)->texto(0), "a;b");
    EXPECT_EQ(std::string(c.fila(1)->texto(0)), largo);
}

TEST(Csv, AppendingToAMissingFolderFails)
{
    CarpetaPrueba t;
    Clistex l;
    ASSERT_EQ(l.agrega("a"), 0);
    EXPECT_NE(graba_linea_csv((t / "no/hay/l.csv").c_str(), l), 0);
}
