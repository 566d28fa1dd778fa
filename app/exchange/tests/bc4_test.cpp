// The bc4 exchange: type texts both ways, a budget written, read into a new project and
// written again unchanged, the settings element, and the questions and failures of the import.
#include "app/exchange/bc4.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/exchange/importa.h"
#include "app/exchange/tests/conversor_prueba.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/xml.h"

namespace
{

// Two chapters sharing an item with a decomposition and measurement lines.
constexpr const char* OBRA_BC4 = "~V||FIEBDC-3/2007|prueba||ANSI|\r\n"
                                 "~C|OBRA##||Obra|0||0|\r\n"
                                 "~C|C1#||Cap\xEDtulo uno|||0|\r\n"
                                 "~C|C2#||Cap\xEDtulo dos|||0|\r\n"
                                 "~C|P1|m2|Solado|10||0|\r\n"
                                 "~C|P2|m3|Hormig\xF3n|20||0|\r\n"
                                 "~C|MO|h|Oficial|18.5||1|\r\n"
                                 "~C|MT|kg|Cemento|0.12||3|\r\n"
                                 "~D|OBRA##|C1#\\1\\1\\C2#\\1\\1\\|\r\n"
                                 "~D|C1#|P1\\1\\2\\P2\\1\\3\\|\r\n"
                                 "~D|C2#|P1\\1\\4\\|\r\n"
                                 "~D|P1|MO\\1\\0.25\\MT\\1\\12\\|\r\n"
                                 "~M|C1#\\P1|1\\1|2|\\Zona A\\2\\1.5\\\\\\\\Zona B\\1\\\\\\\\|\r\n";

// The search resumes one character past the start of each match, so overlapping matches count:
// "aa" in "aaa" gives 2.
int cuenta(const std::string& t, const std::string& s)
{
    int n = 0;
    for (size_t p = t.find(s); p != std::string::npos; p = t.find(s, p + 1))
        ++n;
    return n;
}

} // namespace

// The first table converts each type and class pair to text and the text back again. Pairs that
// have no text give "" and read back as type 0, class 0, as {7,5} and {5,1} show.
TEST(Bc4, TypeTexts)
{
    struct Caso {
        int32_t tipo, clase;
        const char* texto;
        int32_t tipo_leido, clase_leida;
    };
    const Caso casos[] = {
        {1, 0, "0", 1, 0}, // chapters come back as chapters
        {1, 3, "CN", 1, 3}, {2, 1, "EC", 2, 1}, {2, 2, "EA", 2, 2}, {2, 0, "EU", 2, 0},
        {7, 1, "1", 7, 1},  {7, 2, "2", 7, 2},  {7, 3, "3", 7, 3},  {7, 4, "%", 7, 4},
        {7, 5, "", 0, 0},   {5, 1, "", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_STREQ(bc4_texto_tipo(c.tipo, c.clase), c.texto);
        // Both outputs start at -1, so the test sees that bc4_tipo_clase writes them even for
        // texts it does not know.
        int32_t t = -1, k = -1;
        bc4_tipo_clase(c.texto, t, k);
        EXPECT_EQ(t, c.tipo_leido);
        EXPECT_EQ(k, c.clase_leida);
    }
    // This table is only read. Numeric codes and the letters H, Q and M, none of them written by
    // bc4_texto_tipo, still map to pairs. "E" and "P" both give 2,0, and "EF" gives the same pair
    // as "EC". "C" and "X" give 0,0.
    const struct {
        const char* texto;
        int32_t tipo, clase;
    } leidos[] = {{"21", 5, 4}, {"40", 1, 0}, {"41", 1, 1}, {"42", 3, 0}, {"99", 0, 0},
                  {"H", 7, 1},  {"Q", 7, 2},  {"M", 7, 3},  {"EF", 2, 1}, {"E", 2, 0},
                  {"P", 2, 0},  {"C", 0, 0},  {"X", 0, 0}};
    for (const auto& c : leidos) {
        SCOPED_TRACE(c.texto);
        int32_t t = -1, k = -1;
        bc4_tipo_clase(c.texto, t, k);
        EXPECT_EQ(t, c.tipo);
        EXPECT_EQ(k, c.clase);
    }
}

TEST(Bc4, RoundTripGivesTheSameDocument)
{
    prueba_bc3::Ccarpeta c;
    std::string bc4, proyecto;
    {
        prueba_proyecto::Cobra_prueba obra(c);
        ASSERT_TRUE(obra.creada()) << ultimo_error;
        Clistex archivos;
        (void)archivos.agrega(c.archivo("obra.bc3", OBRA_BC4).c_str());
        // The FIEBDC-3 text is imported into the fresh project with every option off. The project
        // is destroyed when this block ends, so the second half works on a project of its own.
        ASSERT_EQ(importa_bc3(obra.doc(), archivos, nullptr, false, false, nullptr, nullptr,
                              nullptr, false, 0),
                  0)
            << ultimo_error;
        Cxml xml;
        bc4 = c.ruta() + "/obra.bc4";
        ASSERT_EQ(exporta_bc4(nullptr, xml, obra.doc(), bc4.c_str()), 0) << ultimo_error;
    }
    const std::string primero = prueba_conversor::lee(bc4);
    // A concept used twice is listed once in cons and twice in the tree.
    EXPECT_EQ(cuenta(primero, "<con cod=\"P1\" tip=\"EU\""), 1);
    EXPECT_EQ(cuenta(primero, "<con cod=\"P1\" can="), 2);
    // The chapter code loses its trailing "#" and gets type text "0". Its summary is re-encoded:
    // the accented letter takes two bytes here and one in OBRA_BC4.
    EXPECT_NE(primero.find("<con cod=\"C1\" tip=\"0\" res=\"Cap\xC3\xADtulo uno\">"),
              std::string::npos);
    // The measurement keeps its empty fields and backslashes, and 1.5 is written as 1.50.
    EXPECT_NE(primero.find("med=\"\\Zona A\\2\\1.50\\\\\\\\Zona B\\1\\\\\\\\\""), std::string::npos)
        << primero;

    // Read into a new project in another folder and written again.
    prueba_bc3::Ccarpeta d;
    // The copy goes into another folder. importa_bc4 creates the project beside the file, with the
    // same name and the .qub extension.
    const std::string copia = d.archivo("copia.bc4", primero);
    ASSERT_TRUE(usa_datos_programa());
    Cxml xml;
    ASSERT_EQ(importa_bc4(xml, copia.c_str(), &proyecto), 0) << ultimo_error;
    ASSERT_EQ(proyecto, d.ruta() + "/copia.qub");
    Cpresupuesto doc;
    // The project is opened from the path importa_bc4 returned. C1 must be read back as type 1,
    // class 0, from its text "0".
    ASSERT_EQ(doc.abre(proyecto.c_str(), 0, 0), 0) << ultimo_error;
    EXPECT_EQ(doc.conceptos().tip(doc.conceptos().busca("C1")), 1);
    EXPECT_EQ(doc.conceptos().cla(doc.conceptos().busca("C1")), 0);
    const std::string segundo_ruta = d.ruta() + "/segunda.bc4";
    ASSERT_EQ(exporta_bc4(nullptr, xml, doc, segundo_ruta.c_str()), 0) << ultimo_error;
    (void)doc.cierra();
    // The second export must equal the first byte for byte, so reading and rewriting lost or
    // changed nothing.
    EXPECT_EQ(prueba_conversor::lee(segundo_ruta), primero);
}

TEST(Bc4, SettingsAndPricesRead)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    // The <otro/> element before cab is not among the expected ones, yet the import must still
    // succeed. GG is not checked here.
    const std::string ruta =
        c.archivo("a.bc4", "<bc4><otro/><cab><GG>15.5</GG><DRC>7</DRC><DS>4</DS><DC>3</DC></cab>"
                           "<cons><con cod=\"A\" tip=\"EC\" res=\"Uno\"><precio>0</precio></con>"
                           "<con cod=\"B\" tip=\"1\" res=\"Dos\"><precio>12.5</precio></con></cons>"
                           "<raiz><con cod=\"A\" can=\"2\"><con cod=\"B\" can=\"3\"/></con>"
                           "<con cod=\"NADA\" can=\"1\"/></raiz></bc4>");
    Cxml xml;
    ASSERT_EQ(bc4_importa_archivo(xml, obra.doc(), ruta.c_str()), 0) << ultimo_error;
    Cpresupuesto& doc = obra.doc();
    // decm comes from DS = 4 and deci from DC = 3.
    EXPECT_EQ(doc.ajustes().decm, 4); // from DS; DRC is not read
    EXPECT_EQ(doc.ajustes().deci, 3);
    const int32_t a = doc.conceptos().busca("A");
    ASSERT_GT(a, 0);
    // A's text "EC" gives type 2, class 1, as in TypeTexts.
    EXPECT_EQ(doc.conceptos().tip(a), 2);
    EXPECT_EQ(doc.conceptos().cla(a), 1);
    EXPECT_DOUBLE_EQ(doc.conceptos().pre(doc.conceptos().busca("B")), 12.5);
    // The raiz element builds lines: A under the root and B under A. NADA, which is absent from
    // cons, is not checked.
    EXPECT_NE(obra.linea(".", "A"), 0);
    EXPECT_NE(obra.linea("A", "B"), 0);
}

TEST(Bc4, ImportAsksBeforeReplacingAndRefusesBadXml)
{
    ASSERT_TRUE(usa_datos_programa());
    prueba_bc3::Ccarpeta c;
    const std::string ruta = c.archivo("x.bc4", "<bc4><cons><con cod=\"A\" tip=\"EU\" res=\"\"/>"
                                                "</cons></bc4>");
    const std::string existente = c.archivo("x.qub", "no es un proyecto");
    Cxml xml;
    std::string proyecto;
    // Answers are queued ahead of the import's question, and answer 1 means no. Declining returns
    // 0 without an error, leaves the project path empty and leaves the existing file untouched.
    persona().vacia_respuestas();
    persona().agrega_respuesta(1, nullptr, "dia"); // no
    ASSERT_EQ(importa_bc4(xml, ruta.c_str(), &proyecto), 0);
    EXPECT_TRUE(proyecto.empty());
    EXPECT_EQ(prueba_conversor::lee(existente), "no es un proyecto");
    // With answer 0 (yes), the existing x.qub is replaced and its path is returned.
    persona().agrega_respuesta(0, nullptr, "dia"); // yes
    ASSERT_EQ(importa_bc4(xml, ruta.c_str(), &proyecto), 0) << ultimo_error;
    EXPECT_EQ(proyecto, existente);
    // The queue is cleared so no leftover answer reaches a later test.
    persona().vacia_respuestas();

    // <cons> is never closed, so the XML is malformed and the import must fail.
    const std::string mala = c.archivo("mala.bc4", "<bc4>\n<cons>\n</bc4>");
    EXPECT_NE(importa_bc4(xml, mala.c_str(), &proyecto), 0);
}
