/*
 * Tests the RTF layer over a QTextEdit. rtf_carga loads a buffer as RTF or as verbatim text, into
 * the whole document or over the selection, and rtf_texto_lista writes the document or the
 * selection back as RTF or plain text. Formatting calls set bold, superscript, alignment and
 * indent. rtf_busca_siguiente finds and replaces, reporting through the installed persona, whose
 * scripted answers also drive the save and open dialogs. rtf_dibuja and rtf_mide_alto lay the text
 * out on a bitmap page. Written RTF is checked by parsing it with lee_rtf and comparing structure,
 * not bytes.
 */
#include "framework/ui/richedit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/persona_terminal.h"
#include "framework/core/rtf.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/sys/Archivo.h"

namespace
{

// Bold, a paragraph break and a tab.
const char* const FIXTURE = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                            "\\f0\\fs20 Hola {\\b negrita}\\par mundo\\tab x}";

// Keeps the messages; answers dialogs from its script.
class Cpersona_mensajes : public Cpersona_terminal
{
public:
    // A null text is kept as an empty string, so every message adds exactly one entry, and
    // answering 0 lets the operation go on.
    int mensaje(Ctipo_mensaje, const char*, const char* texto, const char*, const char*) override
    {
        mensajes.emplace_back(texto ? texto : "");
        return 0;
    }
    std::vector<std::string> mensajes;
};

// Copies the bytes into a list of one-byte elements.
Clis lista(const std::string& s)
{
    Clis l(1);
    l.inserta(0, static_cast<int>(s.size()), s.data());
    return l;
}

std::string texto(const Clis& l)
{
    // A list with no data reads as an empty string.
    return std::string(l.datos() ? l.datos() : "", static_cast<std::size_t>(l.numero()));
}

void selecciona(QTextEdit& e, int a, int z)
{
    // The anchor goes at a and the cursor at z, so the selection runs from a to z.
    QTextCursor c(e.document());
    c.setPosition(a);
    c.setPosition(z, QTextCursor::KeepAnchor);
    e.setTextCursor(c);
}

std::string temporal(const char* nombre)
{
    return std::string(::testing::TempDir()) + nombre;
}

} // namespace

TEST(RichEdit, RtfFixtureRoundTripsThroughTheEditor)
{
    QTextEdit e;
    ASSERT_EQ(rtf_carga(&e, lista(FIXTURE), 1, 0), 0);
    // Paragraphs come back joined by "\r\n", and the tab is kept as a character.
    EXPECT_EQ(texto_documento(*e.document()), "Hola negrita\r\nmundo\tx");

    Crtf_documento leido;
    ASSERT_EQ(lee_rtf(FIXTURE, -1, leido), 0);
    Clis rtf(1);
    ASSERT_EQ(rtf_texto_lista(&e, rtf, 0, 0), 0);
    Crtf_documento escrito;
    // Parsing the editor's own output with the same reader that parsed the fixture lets the two be
    // compared by structure.
    ASSERT_EQ(lee_rtf(texto(rtf).c_str(), -1, escrito), 0);
    // Same paragraphs, runs and formats as the fixture (the font keeps its name).
    ASSERT_EQ(escrito.parrafos.size(), 2u);
    ASSERT_EQ(escrito.parrafos[0].tramos.size(), 2u);
    EXPECT_EQ(escrito.parrafos[0].tramos[1].texto, "negrita");
    EXPECT_TRUE(escrito.parrafos[0].tramos[1].formato.negrita);
    EXPECT_FALSE(escrito.parrafos[0].tramos[0].formato.negrita);
    EXPECT_EQ(escrito.parrafos[0].tramos[0].formato.medios_puntos, 20);
    EXPECT_EQ(escrito.parrafos[1].tramos[0].texto, "mundo\tx");
    EXPECT_EQ(escrito.fuentes[0].nombre, "Arial");
    EXPECT_EQ(texto_de_documento(escrito), texto_de_documento(leido));

    // Reloading what was written changes nothing.
    QTextEdit otra;
    ASSERT_EQ(rtf_carga(&otra, rtf, 1, 0), 0);
    Clis rtf2(1);
    rtf_texto_lista(&otra, rtf2, 0, 0);
    // Loading the written RTF and writing it again must give the same bytes.
    EXPECT_EQ(texto(rtf2), texto(rtf));

    Clis plano(1);
    rtf_texto_lista(&e, plano, 1, 0);
    EXPECT_EQ(texto(plano), "Hola negrita\r\nmundo\tx");
    // Positions 5 to 12 cover "negrita".
    selecciona(e, 5, 12);
    rtf_texto_lista(&e, plano, 1, 1);
    EXPECT_EQ(texto(plano), "negrita");
}

TEST(RichEdit, BufferKindAndSelectionLoads)
{
    QTextEdit e;
    // A buffer that opens with an RTF header is parsed, even in upper case, while other text loads
    // as it stands, braces included.
    rtf_carga(&e, lista("{\\RTF1 Hola}"), 0, 0);
    EXPECT_EQ(texto_documento(*e.document()), "Hola");
    rtf_carga(&e, lista("hola {\\b x}"), 1, 0);
    EXPECT_EQ(texto_documento(*e.document()), "hola {\\b x}");
    selecciona(e, 0, 4);
    const std::int32_t rango[2] = {0, 5};
    // Replaces only the selected "hola" with the parsed "adios". The inserted text ends up
    // selected, and the load leaves the document unmodified.
    rtf_carga(&e, lista("{\\rtf1 {\\i adios}}"), 1, 1, rango);
    EXPECT_EQ(texto_documento(*e.document()), "adios {\\b x}");
    EXPECT_EQ(e.textCursor().selectedText().toStdString(), "adios");
    EXPECT_FALSE(e.document()->isModified());
}

TEST(RichEdit, EffectsFollowTheSelectionsFirstCharacter)
{
    QTextEdit e;
    rtf_carga(&e, lista(FIXTURE), 1, 0);
    // Counts the bold characters in [a, z). A cursor at i + 1 reports the format of character i.
    auto negritas = [&](int a, int z) {
        int n = 0;
        for (int i = a; i < z; ++i) {
            QTextCursor c(e.document());
            c.setPosition(i + 1);
            n += c.charFormat().fontWeight() >= QFont::Bold;
        }
        return n;
    };
    // Bold is set or cleared for the whole selection depending on its first character.
    selecciona(e, 3, 7); // "a ne": starts plain
    rtf_efectos(&e, 1);
    EXPECT_EQ(negritas(3, 7), 4);
    selecciona(e, 6, 10); // "egri": starts bold
    rtf_efectos(&e, 1);
    EXPECT_EQ(negritas(6, 10), 0);
    selecciona(e, 0, 4);
    rtf_indice(&e, 1, 60);
    QTextCursor c(e.document());
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // A second call on the same selection turns superscript off again.
    rtf_indice(&e, 1, 60);
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().verticalAlignment(), QTextCharFormat::AlignNormal);
    rtf_alinea(&e, 1);
    EXPECT_TRUE(e.document()->begin().blockFormat().alignment() & Qt::AlignHCenter);
    rtf_sangria(&e, 0, 300);
    // 300 twips is 15 points, which is 20 pixels at 96 dpi.
    EXPECT_DOUBLE_EQ(e.document()->begin().blockFormat().leftMargin(), 20.0);
    // A call with mode 1 and 600 brings the margin back to 0.
    rtf_sangria(&e, 1, 600);
    EXPECT_DOUBLE_EQ(e.document()->begin().blockFormat().leftMargin(), 0.0);
}

TEST(RichEdit, ReplaceAllReportsItsCount)
{
    Cpersona_mensajes p;
    Cinstala_persona instala(p);
    const struct {
        const char* texto;
        std::uint32_t orden;
        const char* mensaje;
        const char* resultado;
    } casos[] = {
        {"uno dos uno tres uno", FR_REPLACEALL, "La cadena se ha reemplazado 3 veces.",
         "1 dos 1 tres 1"},
        {"uno dos", FR_REPLACEALL, "La cadena se ha reemplazado 1 vez.", "1 dos"},
        {"dos", FR_REPLACEALL, "La cadena buscada no se encuentra.", "dos"},
        {"dos", FR_FINDNEXT, "La cadena buscada no se encuentra.", "dos"},
        {"uno", FR_REPLACE, "", "1"},
    };
    // Each case loads fresh plain text, then checks the resulting text and the single message
    // expected. A replace-all reports its count, singular for one. A search that finds nothing
    // reports that. A single replace that succeeds reports nothing.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QTextEdit e;
        rtf_carga(&e, lista(c.texto), 0, 0);
        p.mensajes.clear();
        Cbusca_rtf b;
        b.banderas = c.orden | FR_DOWN;
        b.busca = "uno";
        b.reemplaza = "1";
        rtf_busca_siguiente(&e, nullptr, b);
        EXPECT_EQ(texto_documento(*e.document()), c.resultado);
        if (*c.mensaje) {
            ASSERT_EQ(p.mensajes.size(), 1u);
            EXPECT_EQ(p.mensajes[0], c.mensaje);
        } else {
            EXPECT_TRUE(p.mensajes.empty());
        }
    }
    // A plain find selects the next occurrence after the selection.
    QTextEdit e;
    rtf_carga(&e, lista("uno dos uno"), 0, 0);
    Cbusca_rtf b;
    b.banderas = FR_FINDNEXT | FR_DOWN;
    b.busca = "UNO";
    // Without FR_MATCHCASE, "UNO" matches "uno". The first search selects offset 0, and the next
    // one starts after that selection and finds offset 8.
    rtf_busca_siguiente(&e, nullptr, b);
    EXPECT_EQ(e.textCursor().selectionStart(), 0);
    rtf_busca_siguiente(&e, nullptr, b);
    EXPECT_EQ(e.textCursor().selectionStart(), 8);
    b.banderas |= FR_MATCHCASE;
    p.mensajes.clear();
    // With case matching there is no match left, which produces one message.
    rtf_busca_siguiente(&e, nullptr, b);
    EXPECT_EQ(p.mensajes.size(), 1u);
}

TEST(RichEdit, SaveAsAndReadThroughTheDialogs)
{
    Cpersona_mensajes p;
    Cinstala_persona instala(p);
    QTextEdit e;
    rtf_carga(&e, lista(FIXTURE), 1, 0);
    const std::string sin = temporal("nota");
    // The earlier file is removed, so the read below cannot pass on a file left by an earlier run.
    std::remove((sin + ".rtf").c_str());
    p.agrega_respuesta(3, sin.c_str(), "grabar"); // all files: no extension added
    ASSERT_EQ(rtf_graba_como(&e, 0), 0);
    Clis l(1);
    ASSERT_EQ(arclee((sin + ".rtf").c_str(), l), 0);
    EXPECT_EQ(texto(l).substr(0, 5), "{\\rtf");

    const std::string txt = temporal("nota.txt");
    // Named .txt, the document is saved as plain text.
    p.agrega_respuesta(0, txt.c_str(), "grabar");
    ASSERT_EQ(rtf_graba_como(&e, 0), 0);
    ASSERT_EQ(arclee(txt.c_str(), l), 0);
    EXPECT_EQ(texto(l), "Hola negrita\r\nmundo\tx");

    QTextEdit otra;
    p.agrega_respuesta(0, (sin + ".rtf").c_str(), "abrir");
    ASSERT_EQ(rtf_lee_archivo(&otra, 0), 0);
    // Documents are compared by their RTF form after opening the saved file.
    EXPECT_EQ(rtf_documento(*otra.document()), rtf_documento(*e.document()));
    p.agrega_respuesta(1, nullptr, "abrir");
    // The second open gets the answer 1 and no name. It still returns 0 and consumes the scripted
    // answer.
    EXPECT_EQ(rtf_lee_archivo(&otra, 0), 0);
    EXPECT_EQ(p.respuestas_pendientes(), 0);
}

TEST(RichEdit, RangesFitOrTellWhereTheNextPageStarts)
{
    QTextEdit e;
    std::string largo;
    // Forty short lines need more than a 100-pixel-high page.
    for (int i = 0; i < 40; ++i)
        largo += "Línea de texto número " + std::to_string(i) + "\r\n";
    rtf_carga(&e, lista(largo), 0, 0);
    Cdibdc dc;
    ASSERT_EQ(dc.bitmap(800, 800, false, 96), 0);
    const int pequeno[4] = {0, 0, 600, 100};
    // With a page too small for everything, the return value is the offset where the next page
    // starts: inside the text and at a line start.
    const int siguiente = rtf_dibuja(&e, dc, pequeno, 0, 0, -1);
    EXPECT_GT(siguiente, 0);
    EXPECT_LT(siguiente, e.document()->characterCount());
    EXPECT_EQ(e.document()->findBlock(siguiente).position(), siguiente); // a line start
    const int grande[4] = {0, 0, 600, 100000};
    // -1 means everything from the start up to the end limit fitted. That is the case on a tall
    // page, or when the limit is only 20 characters.
    EXPECT_EQ(rtf_dibuja(&e, dc, grande, 1, 0, -1), -1);
    EXPECT_EQ(rtf_dibuja(&e, dc, pequeno, 1, 0, 20), -1);
    const int alto = rtf_mide_alto(&e, dc, 600, 0, -1);
    EXPECT_GT(alto, 100);
    // Measuring only the first 20 characters gives a smaller height than measuring the whole text.
    EXPECT_LT(rtf_mide_alto(&e, dc, 600, 0, 20), alto);
}

TEST(RichEdit, FontFamiliesSortedWithSizes)
{
    Clista_fuentes l;
    ASSERT_EQ(l.enumera(), 0);
    ASSERT_FALSE(l.m_familias.empty());
    // Families must come out sorted by name.
    for (std::size_t i = 1; i < l.m_familias.size(); ++i)
        EXPECT_LE(l.m_familias[i - 1].nombre, l.m_familias[i].nombre);
    const int i = l.busca(l.m_familias[0].nombre.c_str());
    // busca gives 1-based positions, with 0 for a name not in the list.
    EXPECT_EQ(i, 1);
    EXPECT_EQ(l.busca("No existe"), 0);
    if (l.m_familias[0].tipo == 4) {
        EXPECT_EQ(l.posicion_tamano(1, 13), 6); // 14
        EXPECT_EQ(l.posicion_tamano(1, 100), 16);
        EXPECT_EQ(std::string(fuente_nombre(l.m_familias[0], 1)).substr(0, 4), "(T) ");
    }
}
