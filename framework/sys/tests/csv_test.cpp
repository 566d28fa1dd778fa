#include "framework/sys/csv.h"

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

TEST(Csv, QuotingRoundTrip)
{
    CarpetaPrueba t;
    {
        Ccsv c;
        Ccsvfila* f = c.nueva_fila();
        f->texto(0, "a;b");
        f->texto(1, "dice \"hola\"");
        f->texto(3, "con\r\nsalto");
        ASSERT_EQ(c.graba((t / "c.csv").c_str()), 0);
    }
    EXPECT_EQ(t.lee("c.csv"), "\"a;b\";\"dice \"\"hola\"\"\";;\"con\nsalto\"\r\n");
    Ccsv c;
    ASSERT_EQ(c.lee((t / "c.csv").c_str()), 0);
    ASSERT_EQ(c.numero(), 1);
    EXPECT_STREQ(c.fila(0)->texto(0), "a;b");
    EXPECT_STREQ(c.fila(0)->texto(1), "dice \"hola\"");
    EXPECT_STREQ(c.fila(0)->texto(2), "");
    EXPECT_STREQ(c.fila(0)->texto(3), "con\nsalto"); // the CR is lost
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
    EXPECT_EQ(c.numero(), 5); // the last line without a line feed is kept
    EXPECT_STREQ(c.fila(0)->texto(0), "a");
    EXPECT_EQ(c.busca("tres"), 3);
    EXPECT_EQ(c.busca("y"), 0); // header rows are not searched
    // Reading and closing does not rewrite an unchanged table.
    EXPECT_EQ(c.cierra(), 0);
    EXPECT_EQ(t.lee("h.csv"), "2;cab\nx;y\na;uno\nb;dos\nc;tres");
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
        EXPECT_EQ(f->entero(0, &v), -12);
        EXPECT_DOUBLE_EQ(f->doble(1, &d), 2.5);
    }
    EXPECT_EQ(t.lee("n.csv"), "0\r\n-12;2.5\r\n");
    EXPECT_STREQ(campo_csv("llano"), "llano");
    EXPECT_STREQ(campo_csv(nullptr), "");
}

TEST(Csv, ClipboardWithoutWindowLayerFails)
{
    Clis l(1);
    l.escribe("x", 1, -1);
    EXPECT_NE(bandeja_lee(l, 1), 0);
    EXPECT_STREQ(ultimo_error, "No hay información en la bandeja");
    EXPECT_EQ(l.numero(), 0);
    EXPECT_NE(bandeja_graba(l, 1), 0);
    EXPECT_STREQ(ultimo_error, "Al abrir bandeja");
}
