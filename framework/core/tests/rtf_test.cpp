/*
 * Tests the RTF support: plain-text extraction, the reader and writer of Crtf_documento, HTML
 * escaping, and colouring of source code as RTF. Plain-text cases go through plano_rtf, which
 * loads an RTF string into a Clis, converts it with texto_rtf and requires the result to sit in
 * the list's own buffer. The reading tests parse one shared fixture with lee_rtf and check its
 * font and colour tables, paragraph settings and runs. The round-trip tests feed escribe_rtf
 * output back to lee_rtf and compare whole documents with ==. The colouring tests turn code into
 * RTF with codigo_rtf; one changes a setting through pon_hay_scilexer and turns it off again
 * before it ends.
 */
#include "framework/core/rtf.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/core/Cadena.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"

namespace
{

std::string texto_rtf_lista(const Clis& l)
{
    // Copies exactly numero() bytes, so the comparison does not depend on a terminating zero and
    // shows any embedded one.
    return std::string(l.texto(), static_cast<size_t>(l.numero()));
}

std::string plano_rtf(const char* rtf)
{
    Clis l = Clis::Clis_texto(rtf);
    const char* t = texto_rtf(l);
    // The pointer check makes texto_rtf prove it converted in place: it must return the list's own
    // text, which the helper then reads back from the list.
    EXPECT_EQ(t, l.texto());
    return texto_rtf_lista(l);
}

// A text as rich-edit controls and word processors write it.
const char* const RTF_FIXTURE =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082"
    "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fprq1\\fcharset0 Courier "
    "New;}{\\f2\\froman\\fcharset0{\\*\\panose 02020603050405020304}Times New Roman;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\r\n"
    "{\\*\\generator Riched20 10.0;}{\\info{\\author x}}\\viewkind4\\uc1\r\n"
    "\\pard\\qc\\sa200\\f0\\fs20 T\\'edtulo \\b negrita\\b0  y {\\i cursiva} fin\\par\r\n"
    "\\pard\\li720\\fi-360\\cf1\\ul rojo\\ulnone\\cf0\\tab {\\f1\\fs18 c\\'f3digo}\\line "
    "l\\u237?nea\\par\r\n"
    "{\\pict\\wmetafile8 0a0b0c}\\pard\\qj\\strike tachado\\strike0  \\super 2\\nosupersub  "
    "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt enlace}}\\par\r\n"
    "}";

TEST(Rtf, PartExamples)
{
    EXPECT_EQ(plano_rtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Hola\\par mundo\\tab x}"),
              "Hola\r\nmundo\tx");
    EXPECT_EQ(plano_rtf("{\\rtf1 a\\\\b\\'e9}"), "a\\b\xE9");
    Clis vacia(1);
    // A list holding no text yields a null pointer rather than an empty string.
    EXPECT_EQ(texto_rtf(vacia), nullptr);
    Clis llana = Clis::Clis_texto("no es {rtf}");
    // A text that does not open with an RTF header comes back unchanged, braces included.
    EXPECT_STREQ(texto_rtf(llana), "no es {rtf}");
}

TEST(Rtf, PlainTextKeepsTextOfFormattingGroups)
{
    EXPECT_EQ(plano_rtf(RTF_FIXTURE), "T\xEDtulo negrita y cursiva fin\r\n"
                                      "rojo\tc\xF3"
                                      "digo\r\nl\xEDnea\r\n"
                                      "tachado 2 enlace");
}

TEST(Rtf, Escapes)
{
    struct Caso {
        const char* id;
        const char* rtf;
        const char* texto;
    };
    const Caso casos[] = {
        {"braces", "{\\rtf1 \\{x\\}}", "{x}"},
        {"unicode with fallback", "{\\rtf1 a\\u8364?b}",
         "a\x80"
         "b"},
        {"unicode not in 1252", "{\\rtf1 \\u20013?z}", "?z"},
        {"negative unicode", "{\\rtf1 \\u-3913?}", "?"},
        {"uc2 skips two", "{\\rtf1\\uc2 \\u241\\'6e\\'7e!}", "\xF1!"},
        {"uc0", "{\\rtf1\\uc0 \\u241 x}", "\xF1x"},
        {"specials", "{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\~}",
         "\x97\x96\x91\x92\x93\x94\xA0"},
        {"symbol hyphen", "{\\rtf1 a\\-b\\_c}", "ab-c"},
        {"binary skipped", "{\\rtf1 a{\\*\\blob\\bin3 }}}}b}", "ab"},
        {"line ends ignored", "{\\rtf1 a\r\nb}", "ab"},
        {"escaped line end is par", "{\\rtf1 a\\\nb}", "a\r\nb"},
        {"unbalanced", "{\\rtf1 a}}b", "ab"},
        {"unclosed", "{\\rtf1 {\\b a", "a"},
        {"word delimiter", "{\\rtf1 \\b1bold}", "bold"},
        {"trailing blanks cut", "{\\rtf1 a \\par \\par}", "a"},
    };
    for (const Caso& c : casos) {
        // SCOPED_TRACE tags any failure with the case id, since one test runs every case.
        SCOPED_TRACE(c.id);
        EXPECT_EQ(plano_rtf(c.rtf), c.texto);
    }
}

TEST(Rtf, ReadsTablesAndFormatting)
{
    Crtf_documento doc;
    // A length of -1 is given for a zero-terminated text; the round-trip test passes the size
    // explicitly.
    ASSERT_EQ(lee_rtf(RTF_FIXTURE, -1, doc), 0);
    ASSERT_EQ(doc.fuentes.size(), 3u);
    EXPECT_EQ(doc.fuentes[1].nombre, "Courier New");
    // \fmodern is read as family 0x30, the high-nibble value that rtf_fuente turns back into
    // \fmodern.
    EXPECT_EQ(doc.fuentes[1].familia, 0x30);
    // The name is found even though a nested {\*\panose ...} group comes before it in the entry.
    EXPECT_EQ(doc.fuentes[2].nombre, "Times New Roman");
    ASSERT_EQ(doc.colores.size(), 3u);
    // The colour table opens with a bare ";", so entry 0 is the automatic colour, \cf1 names red
    // and \cf2 green.
    EXPECT_TRUE(doc.colores[0].automatico);
    EXPECT_EQ(doc.colores[2], (Crtf_color{false, 0, 128, 0}));
    // The fixture has one paragraph per \par: three.
    ASSERT_EQ(doc.parrafos.size(), 3u);

    const Crtf_parrafo& p0 = doc.parrafos[0];
    EXPECT_EQ(p0.alineacion, Alineacion::CENTRO);
    EXPECT_EQ(p0.espacio_despues, 200);
    // A new run starts at each formatting change: "Título ", bold "negrita", " y ", italic
    // "cursiva" and " fin". \fs20 is kept as 20 half-points.
    ASSERT_EQ(p0.tramos.size(), 5u);
    EXPECT_EQ(p0.tramos[0].texto, "T\xEDtulo ");
    EXPECT_EQ(p0.tramos[0].formato.medios_puntos, 20);
    EXPECT_TRUE(p0.tramos[1].formato.negrita);
    EXPECT_TRUE(p0.tramos[3].formato.cursiva);
    EXPECT_FALSE(p0.tramos[4].formato.cursiva); // the group's formatting ends with it

    const Crtf_parrafo& p1 = doc.parrafos[1];
    // \pard resets the alignment to left while the indents after it are set.
    EXPECT_EQ(p1.alineacion, Alineacion::IZQUIERDA);
    EXPECT_EQ(p1.sangria_izquierda, 720);
    EXPECT_EQ(p1.sangria_primera, -360);
    EXPECT_EQ(p1.tramos[0].texto, "rojo");
    EXPECT_EQ(p1.tramos[0].formato.color, 1);
    EXPECT_TRUE(p1.tramos[0].formato.subrayado);
    // Run 2 is the text of the {\f1\fs18 ...} group; run 1, between it and "rojo", holds the tab.
    EXPECT_EQ(p1.tramos[2].formato.fuente, 1);
    EXPECT_EQ(p1.tramos[2].formato.medios_puntos, 18);

    const Crtf_parrafo& p2 = doc.parrafos[2];
    // The picture group is skipped before \pard\qj. Run 1 is the blank after \strike0, and run 2
    // is the superscript "2", with vertical 1.
    EXPECT_EQ(p2.alineacion, Alineacion::JUSTIFICADA);
    EXPECT_TRUE(p2.tramos[0].formato.tachado);
    EXPECT_EQ(p2.tramos[2].formato.vertical, 1);
}

TEST(Rtf, RoundTripKeepsTextAndFormatting)
{
    Crtf_documento doc;
    ASSERT_EQ(lee_rtf(RTF_FIXTURE, -1, doc), 0);
    // Reading the written text must give an equal document, and writing that document again must
    // give the same bytes. Writing and reading therefore reach a fixed point.
    const std::string rtf = escribe_rtf(doc);
    Crtf_documento otra;
    ASSERT_EQ(lee_rtf(rtf.c_str(), static_cast<int>(rtf.size()), otra), 0);
    EXPECT_EQ(otra, doc);
    EXPECT_EQ(escribe_rtf(otra), rtf);

    // Saved as text and read back, the text stays.
    const std::string texto = texto_de_documento(doc);
    // The plain text of the document, turned back into a document, must give the same text, and
    // that document must in turn survive an RTF round trip.
    const Crtf_documento de_texto = documento_de_texto(texto.c_str());
    EXPECT_EQ(texto_de_documento(de_texto), texto);
    const std::string rtf2 = escribe_rtf(de_texto);
    Crtf_documento releida;
    ASSERT_EQ(lee_rtf(rtf2.c_str(), -1, releida), 0);
    EXPECT_EQ(releida, de_texto);
}

// Paragraph settings and runs of a document, readable in a failure message.
std::string resumen_rtf(const Crtf_documento& d)
{
    // Each paragraph becomes "[q.. li.. ri.. fi.. sb.. sa.." followed by its runs, so a failed
    // comparison of two documents shows where they differ.
    std::string s;
    for (const Crtf_parrafo& p : d.parrafos) {
        s += "[q" + std::to_string(static_cast<int>(p.alineacion)) + " li" +
             std::to_string(p.sangria_izquierda) + " ri" + std::to_string(p.sangria_derecha) +
             " fi" + std::to_string(p.sangria_primera) + " sb" + std::to_string(p.espacio_antes) +
             " sa" + std::to_string(p.espacio_despues);
        // A bold run is marked " *"; any other run gets a lone space.
        for (const Crtf_tramo& t : p.tramos)
            s += (t.formato.negrita ? " *" : " ") + t.texto;
        s += "]";
    }
    return s;
}

// Texts from other programs often end without \par: the last paragraph keeps the settings
// in effect at the end of the document, as if it ended in \par.
TEST(Rtf, LastParagraphWithoutParKeepsItsSettings)
{
    struct Caso {
        const char* id;
        const char* cuerpo; // between "{\rtf1" and the closing brace
    };
    const Caso casos[] = {
        {"centred", "\\qc a"},
        {"after a paragraph", "x\\par\\pard\\qc a"},
        {"indents and spacing", "\\pard\\qr\\li720\\ri360\\fi-180\\sb120\\sa240 a"},
        {"bold run", "\\qj {\\b a}b"},
        {"unclosed group", "\\qc a{\\b b"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // For "unclosed group", the appended brace closes {\b b, so the outer group stays open in
        // both forms.
        const std::string sin_par = std::string("{\\rtf1") + c.cuerpo + "}";
        const std::string con_par = std::string("{\\rtf1") + c.cuerpo + "\\par}";
        Crtf_documento sin, con;
        ASSERT_EQ(lee_rtf(sin_par.c_str(), -1, sin), 0);
        ASSERT_EQ(lee_rtf(con_par.c_str(), -1, con), 0);
        ASSERT_FALSE(con.parrafos.empty());
        // Each case sets an alignment other than left, so two documents that both came out
        // left-aligned cannot pass by losing the setting.
        EXPECT_NE(con.parrafos.back().alineacion, Alineacion::IZQUIERDA); // every case sets one
        // The summary of each side is streamed into the failure message.
        EXPECT_EQ(sin, con) << resumen_rtf(sin) << " != " << resumen_rtf(con);
    }
}

TEST(Rtf, WriterEscapes)
{
    // The source literal "é" compiles to the byte 0xE9. The text therefore holds braces, a
    // backslash, a tab, a 1252 letter and an empty line between two CRLFs.
    Crtf_documento doc = documento_de_texto("a{b}\\c\té\r\n\r\nfin");
    const std::string rtf = escribe_rtf(doc);
    EXPECT_NE(rtf.find("a\\{b\\}\\\\c\\tab \\'e9\\par"), std::string::npos);
    Crtf_documento otra;
    ASSERT_EQ(lee_rtf(rtf.c_str(), -1, otra), 0);
    ASSERT_EQ(otra.parrafos.size(), 3u);
    // The empty middle line becomes a paragraph with no runs.
    EXPECT_TRUE(otra.parrafos[1].tramos.empty());
    EXPECT_EQ(texto_de_documento(otra), "a{b}\\c\t\xE9\r\n\r\nfin");
}

TEST(Rtf, NotRtfIsRefused)
{
    Crtf_documento doc = documento_de_texto("x");
    // The last error is cleared first, so the message checked below can only come from lee_rtf.
    error_pon("");
    EXPECT_EQ(lee_rtf("hola", -1, doc), -1);
    EXPECT_STREQ(ultimo_error, "El texto no está en formato RTF");
    // A refused text leaves the document as it was.
    EXPECT_EQ(texto_de_documento(doc), "x");
}

TEST(Rtf, FontEntry)
{
    // The family's high nibble picks the keyword: 0x3x gives \fmodern, 0x2x gives \fswiss, and
    // 0x00 or 0x60 gives \fnil. The low nibble leaves no trace, and the third argument is the font
    // number after \f.
    EXPECT_STREQ(rtf_fuente(0x31, "Courier New", 0), "{\\f0\\fmodern\\fcharset0 Courier New;}");
    EXPECT_STREQ(rtf_fuente(0x22, "Arial", 3), "{\\f3\\fswiss\\fcharset0 Arial;}");
    EXPECT_STREQ(rtf_fuente(0x00, "X", 1), "{\\f1\\fnil\\fcharset0 X;}");
    EXPECT_STREQ(rtf_fuente(0x60, "X", 1), "{\\f1\\fnil\\fcharset0 X;}");
}

TEST(Html, Replacements)
{
    Cadena c;
    // CRLF becomes <br>, and markup characters and the double quote become entities. ñ and Á get
    // named entities, ¿ gets the numeric &#191;, and '$' is dropped, leaving "5 ".
    texto_html("a\r\n<b> & \"ñ\" 5$ ¿Á?", c);
    EXPECT_STREQ(c.texto(), "a<br>&lt;b&gt; &amp; &quot;&ntilde;&quot; 5 &#191;&Aacute;?");
    texto_html("", c);
    // An empty text yields "&nbsp", with no semicolon.
    EXPECT_STREQ(c.texto(), "&nbsp");
    EXPECT_STREQ(cadena_html("é").texto(), "&eacute;");
    // texto_html_temporal gives "-" for both a null and an empty text.
    EXPECT_STREQ(texto_html_temporal(nullptr), "-");
    EXPECT_STREQ(texto_html_temporal(""), "-");
    EXPECT_STREQ(texto_html_temporal("x<y"), "x&lt;y");

    Clis l = Clis::Clis_texto("{\\rtf1 a\\par <b>}");
    // The list's RTF ends up as plain text with HTML escapes: \par becomes <br> and the angle
    // brackets of <b> become entities.
    lis_html(l);
    EXPECT_EQ(texto_rtf_lista(l), "a<br>&lt;b&gt;");
}

TEST(CodigoRtf, WordsAndNumbers)
{
    // es_numero takes a leading minus, a point or a comma as decimal mark, and an exponent. It
    // rejects a bare exponent, trailing letters and a lone sign.
    EXPECT_TRUE(es_numero("1.5e3"));
    EXPECT_TRUE(es_numero("-2,5"));
    EXPECT_FALSE(es_numero("e3"));
    EXPECT_FALSE(es_numero("1x"));
    EXPECT_FALSE(es_numero("+"));
    EXPECT_TRUE(es_palabra_sql("select"));
    // SQL keywords match only in lower case.
    EXPECT_FALSE(es_palabra_sql("SELECT"));
    EXPECT_TRUE(es_palabra_jscript("function"));
    EXPECT_TRUE(es_palabra_funcion("panabre"));
    EXPECT_FALSE(es_palabra_funcion("pan"));
}

TEST(CodigoRtf, ColoursSql)
{
    Clis l = Clis::Clis_texto("select * from con where ide=1");
    ASSERT_EQ(codigo_rtf(l, CODIGO_SQL), 0);
    const std::string rtf = texto_rtf_lista(l);
    // rfind with start 0 can only match at position 0, so this checks that the output begins with
    // the fixed header: Courier New and a colour table whose first real entry is red.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082\\deftab720{\\fonttbl{\\f0"
                        "\\fmodern\\fcharset0 Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;",
                        0),
              0u);
    // Keywords take \cf3 and numbers \cf1, each span closed by \cf0, all at 20 half-points.
    EXPECT_NE(
        rtf.find("\\fs20 \\cf3 select\\cf0  * \\cf3 from\\cf0  con \\cf3 where\\cf0  ide=\\cf1 "
                 "1\\cf0 }"),
        std::string::npos);
    // The colours are ours to read back: the plain text is the code again.
    EXPECT_EQ(plano_rtf(rtf.c_str()), "select * from con where ide=1");

    Clis js = Clis::Clis_texto("select * from con where ide=1");
    ASSERT_EQ(codigo_rtf(js, CODIGO_SCRIPT), 0);
    // In script mode the SQL keywords are not coloured, so no \cf3 appears.
    EXPECT_EQ(texto_rtf_lista(js).find("\\cf3"), std::string::npos);
}

TEST(CodigoRtf, StringsAndComments)
{
    // The code holds a string with an escaped quote and "if" inside it, a line comment containing
    // "if", a newline, and a block comment containing "var".
    const char* codigo = "var s = \"a \\\" if\"; // if x\nif (a) /* var */ b = 'c';";
    Clis l = Clis::Clis_texto(codigo);
    ASSERT_EQ(codigo_rtf(l, CODIGO_SCRIPT), 0);
    const std::string rtf = texto_rtf_lista(l);
    // Strings take \cf1 and comments \cf2, and no keyword inside them is coloured. The RTF doubles
    // the backslash of the escaped quote and writes the newline as "\n\par ", which reads back as
    // CRLF.
    EXPECT_NE(
        rtf.find("\\cf3 var\\cf0  s = \\cf1 \"a \\\\\" if\"\\cf0 ; \\cf2 // if x\\cf0 \n\\par "
                 "\\cf3 if\\cf0  (a) \\cf2 /* var */\\cf0  b = \\cf1 'c'\\cf0 ;}"),
        std::string::npos)
        << rtf;
    EXPECT_EQ(plano_rtf(rtf.c_str()),
              "var s = \"a \\\" if\"; // if x\r\nif (a) /* var */ b = 'c';");
}

TEST(CodigoRtf, NothingWithTheCodeEditorOrAnEmptyText)
{
    Clis vacia(1);
    // An empty list is left empty and still counts as success.
    EXPECT_EQ(codigo_rtf(vacia, CODIGO_SQL), 0);
    EXPECT_EQ(vacia.numero(), 0);
    // With this setting on, codigo_rtf returns success and leaves the text as plain code. It is
    // switched off at the end so later tests run with it off.
    pon_hay_scilexer(true);
    Clis l = Clis::Clis_texto("select 1");
    EXPECT_EQ(codigo_rtf(l, CODIGO_SQL), 0);
    EXPECT_EQ(texto_rtf_lista(l), "select 1");
    pon_hay_scilexer(false);
}

} // namespace
