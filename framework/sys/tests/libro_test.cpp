// Workbooks: what the writer puts in comes back through the reader, a workbook written by
// another program (inline and rich strings, cells without references) reads alike, and
// what is not a workbook is refused with the same message.
#include "framework/sys/libro.h"

#include <string>

#include <gtest/gtest.h>

#include "carpeta_prueba.h"
#include "framework/core/mem.h"
#include "framework/sys/intern/zipfac.h"

namespace
{

// Returns a marker text for a missing cell, so a failed comparison shows the absence instead of
// dereferencing null.
std::string texto_de(const Clibro_lectura& l, int32_t f, int32_t c)
{
    const Ccelda_libro* x = l.celda(f, c);
    return x ? x->texto : "<vacía>";
}

} // namespace

TEST(Libro, WrittenCellsReadBack)
{
    // Writing needs libxlsxwriter; without it the test is skipped rather than failed.
    if (!libro_disponible())
        GTEST_SKIP() << "sin libxlsxwriter";
    CarpetaPrueba c;
    const std::string ruta = c / "libro.xls";
    Clibro_escritura w;
    ASSERT_EQ(w.crea(ruta.c_str()), 0) << ultimo_error;
    ASSERT_EQ(w.hoja("Presupuesto"), 0) << ultimo_error;
    ASSERT_EQ(w.texto(0, 0, "Código", Cestilo_libro::negrita), 0);
    ASSERT_EQ(w.numero(1, 0, 1234.5678, Cestilo_libro::importe), 0);
    ASSERT_EQ(w.texto(1, 3, "Año \"2"), 0);
    // filas() below is 2, so this empty text at row 5 adds no row to the read sheet.
    ASSERT_EQ(w.texto(5, 1, ""), 0); // an empty text stays empty
    ASSERT_EQ(w.ancho(2, 40), 0);
    // A negative row is refused with a non-zero return.
    EXPECT_NE(w.numero(-1, 0, 1), 0);
    ASSERT_EQ(w.hoja("Otra"), 0);
    ASSERT_EQ(w.numero(2, 2, -3), 0);
    ASSERT_EQ(w.cierra(), 0) << ultimo_error;

    Clibro_lectura l;
    ASSERT_EQ(l.abre(ruta.c_str()), 0) << ultimo_error;
    ASSERT_EQ(l.hojas().size(), 2u);
    EXPECT_EQ(l.hojas()[0], "Presupuesto");
    ASSERT_EQ(l.elige(0), 0) << ultimo_error;
    // Sizes count from the last used cell: row 1 gives 2 rows, and column 3 gives 4 columns.
    EXPECT_EQ(l.filas(), 2);
    EXPECT_EQ(l.columnas(), 4);
    EXPECT_EQ(texto_de(l, 0, 0), "Código");
    ASSERT_NE(l.celda(1, 0), nullptr);
    EXPECT_TRUE(l.celda(1, 0)->numero);
    EXPECT_DOUBLE_EQ(l.celda(1, 0)->valor, 1234.5678);
    EXPECT_EQ(texto_de(l, 1, 3), "Año \"2");
    EXPECT_EQ(l.celda(1, 1), nullptr);
    ASSERT_EQ(l.elige(1), 0);
    EXPECT_DOUBLE_EQ(l.celda(2, 2)->valor, -3);
    // Only two sheets were written, so index 2 is refused.
    EXPECT_NE(l.elige(2), 0);
}

TEST(Libro, ForeignWorkbookForms)
{
    CarpetaPrueba c;
    c.escribe("p/xl/workbook.xml",
              "<workbook xmlns:r='rel'><sheets><sheet name='H' r:id='r9'/></sheets></workbook>");
    c.escribe("p/xl/_rels/workbook.xml.rels",
              "<Relationships><Relationship Id='r9' Target='/xl/worksheets/x.xml'/>"
              "</Relationships>");
    c.escribe("p/xl/sharedStrings.xml",
              "<sst><si><r><t>Pri</t></r><r><t>mero</t></r><rPh><t>no</t></rPh></si></sst>");
    c.escribe("p/xl/worksheets/x.xml",
              "<x:worksheet xmlns:x='m'><x:sheetData>"
              "<x:row r='2'><x:c t='s'><x:v>0</x:v></x:c><x:c t='inlineStr'><x:is><x:t>B2"
              "</x:t></x:is></x:c><x:c t='b'><x:v>1</x:v></x:c><x:c s='3'/></x:row>"
              "<x:row><x:c r='AA3'><x:v>2.5e1</x:v></x:c></x:row>"
              "</x:sheetData></x:worksheet>");
    zipfac::Escritor z;
    ASSERT_EQ(z.crea(c / "ajeno.xlsx"), 0);
    for (const char* n : {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                          "xl/worksheets/x.xml"})
        ASSERT_EQ(z.agrega_archivo(c / (std::string("p/") + n), n), 0) << n;
    ASSERT_EQ(z.cierra(), 0);

    Clibro_lectura l;
    ASSERT_EQ(l.abre((c / "ajeno.xlsx").c_str()), 0) << ultimo_error;
    ASSERT_EQ(l.elige(0), 0) << ultimo_error;
    EXPECT_EQ(texto_de(l, 1, 0), "Primero");
    EXPECT_EQ(texto_de(l, 1, 1), "B2");
    EXPECT_DOUBLE_EQ(l.celda(1, 2)->valor, 1);
    // A cell with only a style and no value reads as absent.
    EXPECT_EQ(l.celda(1, 3), nullptr);
    EXPECT_DOUBLE_EQ(l.celda(2, 26)->valor, 25);
    EXPECT_EQ(l.filas(), 3);
    EXPECT_EQ(l.columnas(), 27);
}

TEST(Libro, NotAWorkbookIsRefused)
{
    CarpetaPrueba c;
    c.escribe("texto.xls", "Código;Importe\r\n1;2\r\n");
    c.escribe("w/xl/workbook.xml", "<workbook><sheets><sheet name='H' id='r1'/>");
    zipfac::Escritor z;
    ASSERT_EQ(z.crea(c / "roto.xlsx"), 0);
    ASSERT_EQ(z.agrega_archivo(c / "w/xl/workbook.xml", "xl/workbook.xml"), 0);
    ASSERT_EQ(z.cierra(), 0);
    // Plain text under a workbook name, a zip with a broken workbook.xml, and a missing file all
    // fail with the same message.
    for (const std::string n : {"texto.xls", "roto.xlsx", "falta.xlsx"}) {
        Clibro_lectura l;
        EXPECT_NE(l.abre((c / n).c_str()), 0) << n;
        EXPECT_NE(std::string(ultimo_error).find("no es un libro de cálculo"), std::string::npos)
            << n << ": " << ultimo_error;
    }
}
