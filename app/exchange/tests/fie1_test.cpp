// The FIE-1 converter: a set of prefix files against its golden FIEBDC-3 file, the line
// rules, chapter codes from file names and the file check.
#include "app/exchange/fie1.h"

#include <string>

#include <gtest/gtest.h>

#include "app/exchange/tests/conversor_prueba.h"
#include "framework/core/mem.h"

namespace
{

using prueba_conversor::convierte;
using prueba_conversor::datos;
using prueba_conversor::lista;

// The header that every conversion writes first: uno checks for it and strips it.
constexpr const char* CABECERA_FIE = "~V||FIEBDC-3/95|CUBREL4||850|\r\n";

// Converts one file called `nombre` that holds `lineas`, in a fresh folder. The name matters
// because it picks how the lines are read: in the cases below mat gives ~C type 3, mdo gives 1 and
// maq gives 2, whether the extension is .bas or .x.
std::string uno(const char* nombre, const std::string& lineas)
{
    prueba_bc3::Ccarpeta c;
    std::string salida;
    EXPECT_EQ(convierte(convierte_fie1, lista({c.archivo(nombre, lineas)}), salida), 0)
        << ultimo_error;
    EXPECT_EQ(salida.rfind(CABECERA_FIE, 0), 0u);
    return salida.substr(std::string(CABECERA_FIE).size());
}

} // namespace

// The list repeats des.bas after the empty cap08.bas, so the output shows where the conversion
// stops.
TEST(Fie1, FixtureGivesGoldenFile)
{
    // The empty chapter file cap08 ends the conversion: the last des.bas is not read again.
    std::string salida;
    ASSERT_EQ(
        convierte(convierte_fie1,
                  lista({datos("fie1/mat.bas"), datos("fie1/MDO.BAS"), datos("fie1/maq.bas"),
                         datos("fie1/aux.bas"), datos("fie1/des.bas"), datos("fie1/cap07.bas"),
                         datos("fie1/cap08.bas"), datos("fie1/des.bas")}),
                  salida),
        0)
        << ultimo_error;
    EXPECT_EQ(salida, prueba_conversor::lee(datos("fie1/esperado.bc3")));
}

// A summary longer than 32 characters is also written whole in a ~T record. An mdo summary is cut
// to 39 characters. Two prices are joined with a backslash, a price ends at ~, and "**" as the
// unit makes the code a chapter with #.
TEST(Fie1, Lines)
{
    const std::string t32(32, 'a'), t33(33, 'b'), t45(45, 'c');
    struct Caso {
        const char* id;
        const char* archivo;
        std::string entrada;
        std::string salida;
    };
    const Caso casos[] = {
        {"32 caracteres", "mat.bas", "M1|kg|" + t32 + "|3\r\n", "~C|M1|kg|" + t32 + "|3||3|\r\n"},
        {"33 caracteres", "mat.bas", "M1|kg|" + t33 + "|3\r\n",
         "~C|M1|kg|" + t33 + "|3||3|\r\n~T|M1|" + t33 + "|\r\n"},
        {"resumen de 39", "mdo.bas", "O1|h|" + t45 + "|3\r\n",
         "~C|O1|h|" + t45.substr(0, 39) + "|3||1|\r\n~T|O1|" + t45 + "|\r\n"},
        {"dos precios", "maq.x", "Q1|h|Pala|10|12\r\n", "~C|Q1|h|Pala|10\\12||2|\r\n"},
        {"precio hasta tilde", "mat.x", "M1|kg|Acero|10~nota|9\r\n", "~C|M1|kg|Acero|10||3|\r\n"},
        {"capitulo", "mat.x", "C1|**|Capitulo\r\n", "~C|C1#||Capitulo|||3|\r\n"},
        {"solo porcentaje", "des.x", "D1|u|Muro|3\r\n",
         "~C|D1|u|Muro||||\r\n~D|D1|%\\\\0.03\\|\r\n"},
        {"MAUX", "aux.x", "X1|u|Aux||MAUX|2\r\n", "~C|X1|u|Aux|||10|\r\n~D|X1|%\\\\2\\|\r\n"},
        {"tilde y barra", "des.x", "D~1|u|a\\b\r\n", "~C|D?1|u|a?b||||\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(uno(c.archivo, c.entrada), c.salida);
    }
}

TEST(Fie1, ChapterCodeFromFileName)
{
    // The chapter code comes from the digits of the file name: lower case, a trailing # and spaces
    // around the digits all give 07#. The first line is the chapter's title, and each numbered
    // line becomes a ~Y under raiz## plus a ~M.
    for (const char* nombre : {"cap07.bas", "cap07#.bas", "CAP 07 .bas"}) {
        SCOPED_TRACE(nombre);
        EXPECT_EQ(
            uno(nombre, "Titulo\r\n3|U1|a|1|2|3|4\r\n"),
            "~C|07#||Titulo|\r\n~Y|raiz##|07#\\\\1\\|\r\n~M|07#\\U1|1||\\a\\1\\2\\3\\4\\|\r\n");
    }
}

// comprueba_fie1 accepts known names whatever their case. It refuses an empty list and a wrong
// extension with the messages shown, and an unknown stem with a nonzero status. Converting a list
// that names a missing mdo.bas fails.
TEST(Fie1, FileCheck)
{
    prueba_bc3::Ccarpeta c;
    const std::string a = c.archivo("mat.bas", ""), b = c.archivo("DES.BAS", "");
    EXPECT_EQ(comprueba_fie1(lista({a, b})), 0);
    EXPECT_NE(comprueba_fie1(Clistex()), 0);
    EXPECT_STREQ(ultimo_error, "No hay archivos");
    EXPECT_NE(comprueba_fie1(lista({a, c.archivo("des.txt", "")})), 0);
    EXPECT_STREQ(ultimo_error, "Algún archivo seleccionado es incorrecto");
    EXPECT_NE(comprueba_fie1(lista({a, c.archivo("xyz.bas", "")})), 0);
    std::string salida;
    EXPECT_NE(convierte(convierte_fie1, lista({a, c.ruta() + "/mdo.bas"}), salida), 0);
}
