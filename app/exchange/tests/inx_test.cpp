// The INX exchange: a project written, read into another and written again with the same
// records; the keys by table kind; bad records reported by line and skipped.
#include "app/exchange/inx.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/traslada.h"
#include "app/exchange/importa.h"
#include "app/exchange/tests/conversor_prueba.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"

namespace
{

constexpr const char* OBRA_INX = "~V||FIEBDC-3/2007|prueba||ANSI|\r\n"
                                 "~C|OBRA##||Obra|0||0|\r\n"
                                 "~C|C1#||Cap\xEDtulo uno|||0|\r\n"
                                 "~C|P1|m2|Solado|10||0|\r\n"
                                 "~C|MO|h|Oficial|18.5||1|\r\n"
                                 "~C|MT|kg|Cemento|0.12||3|\r\n"
                                 "~T|P1|Solado de baldosa,\r\ncon rodapi\xE9.|\r\n"
                                 "~D|OBRA##|C1#\\1\\1\\|\r\n"
                                 "~D|C1#|P1\\1\\2\\|\r\n"
                                 "~D|P1|MO\\1\\0.25\\MT\\1\\12\\MO\\1\\0.5\\|\r\n";

// Splits on '\n' and sorts, so two exports compare equal whatever order their records come in; the
// '\r' stays on each line in both.
std::vector<std::string> lineas_ordenadas(const std::string& t)
{
    std::vector<std::string> v;
    std::istringstream s(t);
    for (std::string l; std::getline(s, l);)
        v.push_back(l);
    std::sort(v.begin(), v.end());
    return v;
}

// Joins the messages one per line, so a test can search them with find and print them all when a
// check fails.
std::string mensajes_texto(const Clistex& m)
{
    std::string t;
    for (int i = 0; i < m.numero(); ++i)
        t += std::string(m.texto(i)) + "\n";
    return t;
}

} // namespace

TEST(Inx, RoundTripKeepsTheRecords)
{
    prueba_bc3::Ccarpeta c;
    // Both paths live in folder c, which outlives the inner block, so a.inx can still be read
    // after the first project is gone.
    const std::string primero = c.ruta() + "/a.inx", segundo = c.ruta() + "/b.inx";
    {
        // Scoped to the block, so this project is destroyed before its export is read and a second
        // project is filled from it.
        prueba_proyecto::Cobra_prueba obra(c);
        ASSERT_TRUE(obra.creada()) << ultimo_error;
        Clistex archivos;
        (void)archivos.agrega(c.archivo("obra.bc3", OBRA_INX).c_str());
        ASSERT_EQ(importa_bc3(obra.doc(), archivos, nullptr, false, false, nullptr, nullptr,
                              nullptr, false, 0),
                  0)
            << ultimo_error;
        ASSERT_EQ(exporta_inx(obra.doc(), primero.c_str()), 0) << ultimo_error;
    }
    const std::string texto = prueba_conversor::lee(primero);
    // rfind from position 0 only matches at the start, so this checks that the text begins with
    // the header.
    EXPECT_EQ(texto.rfind("~inx|19990917\r\n", 0), 0u);
    // Keys by kind: type·class·code, type·code of labels, two dots in relations.
    const size_t p1 = texto.find("\r\n~con|2\xB7"
                                 "0\xB7P1|");
    ASSERT_NE(p1, std::string::npos) << texto;
    // The search is cut at the next record start, looked for from p1 + 2 so that P1's own leading
    // CR LF is skipped; the unit must belong to P1's record and not to a later one.
    EXPECT_NE(texto.substr(p1, texto.find("\r\n~", p1 + 2) - p1).find("|uni|1\xB7m2|"),
              std::string::npos);
    // The relation key carries the chapter's code as C1, without the '#' it has in the source.
    EXPECT_NE(texto.find("\r\n~rcc|1\xB7"
                         "0\xB7"
                         "C1\xB7\xB7"
                         "2\xB7"
                         "0\xB7P1|"),
              std::string::npos);
    // A text that spans a CR LF in the source must come out unchanged.
    EXPECT_NE(texto.find("con rodapi\xE9."), std::string::npos);

    prueba_bc3::Ccarpeta d;
    prueba_proyecto::Cobra_prueba otra(d);
    ASSERT_TRUE(otra.creada()) << ultimo_error;
    Clistex archivos, mensajes;
    (void)archivos.agrega(primero.c_str());
    const Ctraslada modos;
    ASSERT_EQ(importa_inx(otra.doc(), archivos, &modos, mensajes), 0) << ultimo_error;
    // 5 relations come from the source: OBRA## to C1#, C1# to P1, and three in P1's decomposition,
    // with MO counted twice.
    EXPECT_NE(mensajes_texto(mensajes).find("Importados 5 registros de la tabla rcc"),
              std::string::npos)
        << mensajes_texto(mensajes);
    ASSERT_EQ(exporta_inx(otra.doc(), segundo.c_str()), 0) << ultimo_error;
    // Writing the imported project again gives the same lines as the first export.
    EXPECT_EQ(lineas_ordenadas(prueba_conversor::lee(segundo)), lineas_ordenadas(texto));
}

TEST(Inx, BadRecordsAreReportedAndSkipped)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    const std::string largo(101, 'X');
    // The first line is junk and the header is upper case; line numbers in the messages count the
    // junk line as 1.
    const std::string inx =
        c.archivo("m.inx", "basura antes\r\n~INX|19990917\r\n"
                           "~con|\r\n" // line 3: no key
                           "~con|" +
                               largo +
                               "\r\n"        // line 4
                               "~nada|1\r\n" // line 5
                               "~rcc|2\xB7"
                               "0\xB7P9|can|2\r\n" // line 6: no separator
                               "~con|2\xB7"
                               "0\xB7P9|res|uno\xB6"
                               "dos|nocampo|x\r\n" // line 7
                               "~con|2\xB7"
                               "0\xB7P8|fec|timems2fec( 1704110400000 )\r\n" // line 8
                               "~con|2\xB7"
                               "0\xB7P9|+res|tres\r\n"); // line 9
    Clistex archivos, mensajes;
    (void)archivos.agrega(inx.c_str());
    Ctraslada modos;
    // Bad records are reported and skipped, and the import as a whole still returns 0.
    ASSERT_EQ(importa_inx(obra.doc(), archivos, &modos, mensajes), 0) << ultimo_error;
    const std::string m = mensajes_texto(mensajes);
    EXPECT_NE(m.find("3: Sin identificador, ignorado (con)"), std::string::npos) << m;
    EXPECT_NE(m.find("4: Código demasiado largo, ignorado (" + std::string(100, 'X') + ")"),
              std::string::npos);
    EXPECT_NE(m.find("5: No encontrada tabla (nada)"), std::string::npos);
    EXPECT_NE(m.find("6: No encontrado (rcc|2\xB7"
                     "0\xB7P9)"),
              std::string::npos);
    EXPECT_NE(m.find("7: No encontrado campo (nocampo)"), std::string::npos);
    Ccontab& con = obra.doc().conceptos();
    EXPECT_STREQ(con.res(con.busca("P9")), "uno\xB6"
                                           "dos\r\ntres");
    // 2024-01-01 12:00 UTC counts as the next day.
    EXPECT_EQ(con.lee_campo_ide_dato(con.busca("P8"), "fec").entero(), 20240102);

    // Without creating: the relation's error text, and an unknown row is not written.
    modos.mcre = 0;
    // Cleared, so the second run's messages are checked on their own.
    mensajes.libera();
    ASSERT_EQ(importa_inx(obra.doc(), archivos, &modos, mensajes), 0);
    EXPECT_NE(mensajes_texto(mensajes).find("6: Registro NN sin separador (2\xB7"
                                            "0\xB7P9) (rcc|2\xB7"
                                            "0\xB7P9)"),
              std::string::npos)
        << mensajes_texto(mensajes);

    // A file whose header tag is bc3 is refused, and the error names that tag.
    const std::string malo = c.archivo("v.inx", "~bc3|x\r\n");
    EXPECT_NE(importa_archivo_inx(obra.doc(), malo.c_str(), &modos, mensajes), 0);
    EXPECT_STREQ(ultimo_error, "Versión incorrecta (bc3)");
}
