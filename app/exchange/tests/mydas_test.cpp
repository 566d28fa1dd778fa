// The Mydas ASCII converter: a fixture of every tag against its golden FIEBDC-3 file, the
// single-record rules, the file check and unreadable lines.
#include "app/exchange/mydas.h"

#include <string>

#include <gtest/gtest.h>

#include "app/exchange/tests/conversor_prueba.h"
#include "framework/core/mem.h"

namespace
{

using prueba_conversor::convierte;
using prueba_conversor::datos;
using prueba_conversor::lista;

// The converted text of one file of lines (CR LF), without the three header lines.
std::string cuerpo(const std::string& lineas)
{
    prueba_bc3::Ccarpeta c;
    std::string salida;
    EXPECT_EQ(convierte(convierte_mydas, lista({c.archivo("xasci.txt", lineas)}), salida), 0)
        << ultimo_error;
    size_t p = 0;
    for (int i = 0; i < 3; ++i)
        p = salida.find("\r\n", p) + 2;
    return salida.substr(p);
}

} // namespace

TEST(Mydas, FixtureGivesGoldenFile)
{
    std::string salida;
    ASSERT_EQ(convierte(convierte_mydas, lista({datos("mydas/obraasci.txt")}), salida), 0)
        << ultimo_error;
    // The program's name and version stand in the header.
    const size_t a = salida.find("FIEBDC-3/95|") + 12, b = salida.find("|PRECIOS");
    salida.replace(a, b - a, "PROGRAMA");
    EXPECT_EQ(salida, prueba_conversor::lee(datos("mydas/esperado.bc3")));
}

TEST(Mydas, SingleRecords)
{
    struct Caso {
        const char* id;
        const char* entrada;
        const char* salida;
    };
    const Caso casos[] = {
        {"codigo vacio", "**UNI|3|12|m3|Arena|x||4|4\r\n0\r\n",
         "~C|U03012|m3|Arena|4\\|\r\n~Y|U03#|U03012\\\\\\|\r\n"},
        {"unidad %", "**UNI|3|12|%|Medios|x||4|4\r\n0\r\n",
         "~C|%03012|%|Medios|4\\|\r\n~Y|U03#|%03012\\\\\\|\r\n"},
        {"codigo dado con %", "**UNI|3|12|%|Medios|x|MA|4|4.000001\r\n0\r\n",
         "~C|%MA|%|Medios|4\\|\r\n~Y|U03#|%MA\\\\\\|\r\n"},
        {"dos precios", "**UNI|1|1|h|Oficial|x|O1|10|12\r\n0\r\n",
         "~C|O1|h|Oficial|10\\12\\|\r\n~Y|U01#|O1\\\\\\|\r\n"},
        {"componente %", "**DES|4|1|u|Muro|D1|0\r\n1\r\n3|13||%|5\r\n0\r\n",
         "~C|D1|u|Muro||\r\n~Y|D04#|D1\\\\\\|\r\n~D|D1|%03013\\\\0.05\\|\r\n"},
        {"LIN sin PAR", "**LIN|Zona\r\n1\r\n2\r\n0\r\n4\r\n", "~N|\\|||\\Zona\\1\\2\\\\4\\|\r\n"},
        {"barra en texto", "**UNI|1|1|h|Ofi\\cial|x|O1|10|10\r\n1\r\n'a\\b~c'\r\n",
         "~C|O1|h|Ofi?cial|10\\|\r\n~Y|U01#|O1\\\\\\|\r\n~T|O1|a?b?c|\r\n"},
        // A count line missing abandons the rest of the record: no components, no text.
        {"bloque cortado", "**DES|4|1|u|Muro|D1|2", "~C|D1|u|Muro|2|\r\n~Y|D04#|D1\\\\\\|\r\n"},
        {"LIN cortada", "**LIN|Zona\r\n1\r\n2\r\n", ""},
        {"etiquetas ignoradas", "**REMARK|x\r\n**XYZ|1\r\n", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(cuerpo(c.entrada), c.salida);
    }
}

TEST(Mydas, LongTextIsWrittenWhole)
{
    // A text block of 1,100 characters: the record keeps its text and its closing bar.
    const std::string t(1100, 'L');
    const std::string s = cuerpo("**DES|4|1|u|Muro|D1|2\r\n0\r\n1\r\n'" + t + "'\r\n");
    EXPECT_NE(s.find("~T|D1|" + t + "|\r\n"), std::string::npos);
}

TEST(Mydas, FileCheckAndMissingFile)
{
    prueba_bc3::Ccarpeta c;
    const std::string a = c.archivo("obraasci.txt", "");
    const std::string b = c.archivo("otroASCI.txt", "");
    const std::string mal = c.archivo("obra.txt", "");
    const std::string otra = c.archivo("masasci.dat", "");
    EXPECT_EQ(comprueba_mydas(lista({a, b})), 0);
    EXPECT_NE(comprueba_mydas(Clistex()), 0);
    EXPECT_STREQ(ultimo_error, "No hay archivos");
    EXPECT_NE(comprueba_mydas(lista({a, mal})), 0);
    EXPECT_STREQ(ultimo_error, "Algún archivo seleccionado es incorrecto");
    EXPECT_NE(comprueba_mydas(lista({a, otra})), 0);
    std::string salida;
    EXPECT_NE(convierte(convierte_mydas, lista({a, c.ruta() + "/faltaasci.txt"}), salida), 0);
}
