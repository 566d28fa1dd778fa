/*
 * Tests Cxml, the document wrapper over pugixml. It covers building a tree and saving it indented
 * with a UTF-8 declaration, then reading it back by path and attribute. It also covers paths that
 * match nothing or cannot compile, parse errors that report a line and keep the previous document,
 * XSLT transforms with file writing forbidden, and attribute values of several Variant types.
 * Texts passed in and out are 1252, while the file on disk is UTF-8.
 */
#include "framework/sys/xml.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"
#include "platform/automation/Variant.h"

TEST(Cxml, BuildSaveIndentedAndReadBack)
{
    CarpetaPrueba t;
    {
        Cxml x;
        ASSERT_EQ(x.crea("bc4"), 1);
        Cnodo_xml r, cab, con;
        ASSERT_EQ(x.raiz(r), 1);
        ASSERT_EQ(x.agrega_hijo(&cab, r, "cab", ""), 1);
        std::string vacio = "x";
        EXPECT_EQ(texto_nodo(cab, vacio), 1); // an empty text still makes a text node
        EXPECT_EQ(vacio, "");
        ASSERT_EQ(x.agrega_hijo(nullptr, cab, "DC", 2), 1);
        ASSERT_EQ(x.agrega_hijo(nullptr, cab, "GG", 13.5), 1);
        ASSERT_EQ(x.agrega_hijo(&con, r, "con", "Año"), 1); // 1252 in, UTF-8 on disk
        // The ampersand and angle brackets must be escaped when saved and restored when read.
        ASSERT_EQ(x.pon_atributo_texto(con, "res", "Baño & <ducha>"), 1);
        ASSERT_EQ(x.graba((t / "a.xml").c_str()), 1);
    }
    const std::string disco = t.lee("a.xml");
    // rfind at position 0 checks that the file starts with the saver's own declaration.
    EXPECT_EQ(disco.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n", 0),
              0u);
    // Each nesting level is indented by two spaces, and cab's empty text node must not break that
    // layout.
    EXPECT_NE(disco.find("\n  <cab>\n    <DC>2</DC>\n"), std::string::npos) << disco;
    // The ñ must appear as its two UTF-8 bytes.
    EXPECT_NE(disco.find("A\xC3\xB1o"), std::string::npos);

    Cxml x;
    ASSERT_EQ(x.abre((t / "a.xml").c_str()), 1);
    std::string s;
    ASSERT_EQ(x.texto_ruta("cab/GG", s), 1);
    EXPECT_EQ(s, "13.5");
    int32_t n = 0;
    Cnodo_xml r;
    ASSERT_EQ(x.raiz(r), 1);
    ASSERT_EQ(texto_hijo(r, "cab/DC", n), 1);
    EXPECT_EQ(n, 2);
    Cnodo_xml c;
    // Finds the first "con" element whose text equals "Año".
    ASSERT_EQ(x.busca_nodo("con", "Año", c), 1);
    ASSERT_EQ(atributo(c, "res", s), 1);
    EXPECT_EQ(s, "Baño & <ducha>");
    // A missing attribute gives 0.
    EXPECT_EQ(atributo(c, "otro", s), 0);
}

TEST(Cxml, PathsThatSelectNothingAndBadPaths)
{
    Cxml x;
    ASSERT_EQ(x.analiza_texto("<a><b>uno</b><c><d/>dos</c></a>"), 1);
    Cnodo_xml r;
    ASSERT_EQ(x.raiz(r), 1);
    std::string s = "x";
    // A path that compiles but selects nothing is success with empty text for texto_hijo, but
    // failure for texto_ruta.
    EXPECT_EQ(texto_hijo(r, "nada", s), 1);
    EXPECT_EQ(s, "");
    EXPECT_EQ(x.texto_ruta("nada", s), 0);
    EXPECT_EQ(texto_hijo(r, "b[", s), 0); // a path that cannot be compiled
    // The first child is an element, the second the text.
    ASSERT_EQ(x.texto_ruta("c", s), 1);
    EXPECT_EQ(s, "dos");
    Cnodos_xml ns;
    // etiquetas searches the whole document, so d is found nested inside c.
    ASSERT_EQ(x.etiquetas("d", ns), 1);
    EXPECT_EQ(ns.size(), 1u);
}

TEST(Cxml, ParseErrorGivesLineAndKeepsPreviousDocument)
{
    Cxml x;
    ASSERT_EQ(x.analiza_texto("<a/>"), 1);
    EXPECT_EQ(x.analiza_texto("<a>\n<b>\n<c></b>\n</a>"), 0);
    EXPECT_NE(std::string(ultimo_error).find("on line 3"), std::string::npos) << ultimo_error;
    Cnodo_xml r;
    // The failed parse did not replace the earlier <a/> document.
    ASSERT_EQ(x.raiz(r), 1);
    EXPECT_STREQ(r.name(), "a");
    CarpetaPrueba t;
    t.escribe("m.xml", "<a>\n<b>\n<c></b>");
    // abre drops the old document before reading, so after this failure there is no root.
    EXPECT_EQ(x.abre((t / "m.xml").c_str()), 0);
    EXPECT_EQ(x.raiz(r), 0);
}

// A stylesheet turns the document into text (1252 both ways); one that tries to write a file
// or read from the network fails and writes nothing.
TEST(Cxml, TransformaConHojaXsl)
{
    CarpetaPrueba t;
    Cxml doc, hoja;
    ASSERT_EQ(doc.analiza_texto("<bc4><con cod=\"A1\">Año</con><con cod=\"B2\">Pie</con></bc4>"),
              1);
    ASSERT_EQ(hoja.analiza_texto("<xsl:stylesheet version=\"1.0\" "
                                 "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                 "<xsl:output method=\"text\"/>"
                                 "<xsl:template match=\"/\"><xsl:for-each select=\"bc4/con\">"
                                 "<xsl:value-of select=\"@cod\"/>=<xsl:value-of select=\".\"/>;"
                                 "</xsl:for-each></xsl:template></xsl:stylesheet>"),
              1);
    std::string r = "x";
    // r starts as "x" to prove the result is replaced rather than appended to.
    ASSERT_EQ(doc.transforma(hoja, r), 1);
    EXPECT_EQ(r, "A1=Año;B2=Pie;");

    const std::string fuera = t / "fuera.txt";
    Cxml escribe;
    ASSERT_EQ(escribe.analiza_texto(("<xsl:stylesheet version=\"1.1\" "
                                     "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                     "<xsl:template match=\"/\"><xsl:document href=\"" +
                                     fuera + "\">x</xsl:document></xsl:template></xsl:stylesheet>")
                                        .c_str()),
              1);
    // xsl:document tries to write a file; the security settings forbid it, so the transform fails
    // and the file is never created.
    EXPECT_EQ(doc.transforma(escribe, r), 0);
    EXPECT_FALSE(std::filesystem::exists(fuera));
    EXPECT_EQ(std::string(ultimo_error).rfind("XSLT: ", 0), 0u) << ultimo_error;

    Cxml vacio, mala;
    // A Cxml with no document cannot be transformed.
    EXPECT_EQ(vacio.transforma(hoja, r), 0);
    ASSERT_EQ(mala.analiza_texto("<raiz/>"), 1); // not a stylesheet
    EXPECT_EQ(doc.transforma(mala, r), 0);
}

TEST(Cxml, AtributoDeCualquierTipo)
{
    Cxml x;
    ASSERT_EQ(x.crea("r"), 1);
    Cnodo_xml r;
    ASSERT_EQ(x.raiz(r), 1);
    const struct {
        Variant v;
        const char* texto;
    } casos[] = {
        {Variant::de_texto("Año"), "Año"},
        {Variant::de_i4(-12), "-12"},
        {Variant::de_r8(2.5), "2.5"},
        {Variant::de_logico(true), "-1"},
        {Variant(), ""},
    };
    for (const auto& c : casos) {
        ASSERT_EQ(pon_atributo(r, "a", c.v), 1);
        std::string t;
        ASSERT_EQ(atributo(r, "a", t), 1);
        EXPECT_EQ(t, c.texto);
    }
    // A null node cannot take an attribute.
    EXPECT_EQ(pon_atributo(Cnodo_xml(), "a", Variant::de_i4(1)), 0);
}
