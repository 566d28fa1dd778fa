/*
 * Tests text wrapping, hyphenation and drawing. parte_texto is called without a context, and its
 * wrapped output, widest line, line count and the length up to the k-th break are checked. The
 * Spanish syllable and letter helpers are checked next. Drawing is checked on a white bitmap, by
 * ink boxes for placement, background and framing. Justification and leaders are checked through a
 * recording context that is replayed into a spy painter, which keeps each text run with its start
 * x and extra spacing.
 */
#include "framework/graphics/texto.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/intern/pintor.h"
#include "framework/graphics/tests/prueba.h"

namespace
{

struct Partido {
    std::string texto;
    int lineas = 0;
    int ancha = 0;
    int largo_k = 0;
};

// The first argument to parte_texto is null. Widths here behave as character counts: "uno dos"
// exactly fills 7.
Partido parte(int modo, const char* texto, int ancho, int k = 1)
{
    Clis salida(1);
    Partido p;
    EXPECT_EQ(parte_texto(nullptr, modo, texto, ancho, salida, &p.ancha, &p.lineas, &p.largo_k, k),
              0);
    p.texto = salida.texto();
    return p;
}

// Collects the text runs a context sends to its output.
class Cespia : public Cpintor
{
public:
    // One text run as replayed: the run's text, its baseline x, and the per-character spacing
    // carried by the font.
    struct Trozo {
        QString texto;
        qreal x;
        qreal espacio;
    };
    std::vector<Trozo> trozos;
    void transformacion(const QTransform&) override {}
    void modo(const Cmodo_salida&) override {}
    void camino(const QPainterPath&, const Cpluma&, const Crelleno&) override {}
    // Only text calls are recorded; paths, images and mode changes are ignored.
    void texto(QPointF base, const QString& t, const Cfuente_qt& f, const QColor&, qreal,
               qreal) override
    {
        trozos.push_back({t, base.x(), f.espacio});
    }
    void imagen(const QRectF&, const QImage&, const QRect&, uint32_t, const QColor&) override {}
};

} // namespace

TEST(parte_texto, WrapsAtBlanks)
{
    // With k = 1, largo_k counts up to and including the first break: 7 characters plus '\n' gives
    // 8.
    Partido p = parte(0, "uno dos tres", 7, 1);
    EXPECT_EQ(p.texto, "uno dos\ntres");
    EXPECT_EQ(p.lineas, 2);
    EXPECT_EQ(p.ancha, 7);
    EXPECT_EQ(p.largo_k, 8); // up to the first break
    p = parte(0, "uno\ndos  ", 20, 5);
    // An existing newline comes out as "\r\n" and the trailing blanks are dropped, so "uno\r\ndos"
    // is 8 long.
    EXPECT_EQ(p.texto, "uno\r\ndos");
    EXPECT_EQ(p.largo_k, 8); // fewer lines than k: the whole output
    p = parte(0, "superlargapalabra corta", 5);
    EXPECT_EQ(p.texto, "superlargapalabra\ncorta"); // the first word of a line stays whole
    // A width of 0 turns wrapping off.
    p = parte(0, "no se parte", 0);
    EXPECT_EQ(p.texto, "no se parte");
    EXPECT_EQ(p.lineas, 1);
}

TEST(parte_texto, EllipsisAndHyphenation)
{
    // Mode 2 cuts with "..." inside the width, and mode 1 hyphenates at a syllable: "a cons-" is 7
    // wide.
    Partido p = parte(2, "uno dos tres", 10);
    EXPECT_EQ(p.texto, "uno dos...");
    p = parte(1, "a construir", 7);
    EXPECT_EQ(p.texto, "a cons-\ntruir");
    EXPECT_EQ(p.lineas, 2);
    p = parte(1, "x hablar", 6);
    EXPECT_EQ(p.texto, "x ha-\nblar");
    p = parte(1, "a tab\tla12", 5); // not all letters: no hyphen
    EXPECT_EQ(p.texto, "a tab\nla12");
}

TEST(parte_texto, SyllableRule)
{
    struct Caso {
        const char* palabra;
        int posicion;
        int corte;
    };
    // The pointer is placed at the letter before which a cut is tested, and 1 allows the cut. In
    // "hablar", "bl" stays together, so the cut goes before it and not inside it.
    constexpr Caso CASOS[] = {
        {"casa", 2, 1},      // ca-sa
        {"padre", 2, 1},     // pa-dre
        {"acto", 2, 1},      // ac-to
        {"hablar", 3, 0},    // not hab-lar
        {"hablar", 2, 1},    // ha-blar
        {"construir", 4, 1}, // cons-truir
        {"casa", 1, 0},      // before a vowel
        {"ÁRBOL", 2, 1},     // ÁR-BOL, accents folded
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.palabra);
        EXPECT_EQ(corte_silaba(c.palabra + c.posicion), c.corte);
    }
    const char* t = "ñandú1";
    EXPECT_EQ(son_letras(t, t + 5), 1);
    EXPECT_EQ(son_letras(t, t + 6), 0);
}

TEST(Cdibdc_escribe, PlacementAndBackground)
{
    Cdibdc dc;
    lienzo_blanco(dc, 200, 150);
    dc.fon.lf.lfHeight = -13;
    std::strcpy(dc.fon.lf.lfFaceName, "Arial");
    dc.fon.alta();
    TEXTMETRIC tm;
    dc.hdc->GetTextMetrics(tm);
    dc.hdc->SetBkMode(OPAQUE);
    // "v3" puts the baseline at y, so the lowest inked row is 99, just above it.
    ASSERT_EQ(dc.escribe(20, 100, "HHH", "v3", 0), 0); // baseline at 100
    QRect t = caja_tinta(imagen_de(dc));
    EXPECT_EQ(t.bottom(), 99);
    EXPECT_EQ(dc.hdc->GetBkMode(), TRANSPARENT); // without "o" the background is transparent
    lienzo_blanco(dc, 200, 150);
    dc.fon.alta();
    dc.escribe(100, 50, "HHH", "h1v1", 0);
    t = caja_tinta(imagen_de(dc));
    EXPECT_NEAR(t.center().x(), 100, 1);
    EXPECT_NEAR(t.center().y(), 50, 3);
    // An empty text, or a context without a bitmap, returns 1.
    EXPECT_EQ(dc.escribe(0, 0, "", "h1", 0), 1);
    Cdibdc sin;
    EXPECT_EQ(sin.escribe(0, 0, "x", "", 0), 1);
    // f1 frames the text with the current pen and brush.
    lienzo_blanco(dc, 200, 150);
    dc.fon.alta();
    // A black pen with a null brush draws an unfilled outline, so the frame's ink box is wider
    // than the text's.
    dc.pen.alta_stock(BLACK_PEN);
    dc.bru.alta_stock(NULL_BRUSH);
    dc.escribe(100, 50, "HHH", "h1v1f1", 0);
    QRect marco = caja_tinta(imagen_de(dc));
    EXPECT_LT(marco.left(), t.left() - 2);
    EXPECT_GT(marco.width(), t.width() + 4);
}

TEST(Cdibfon_escribe, JustifiesBySpacingCharacters)
{
    auto g = Chdc::grabacion(Cmetricas{}); // the borrowed context outlives its wrapper
    Cdibdc dc;
    dc.contex(g.get());
    dc.fon.lf.lfHeight = -13;
    std::strcpy(dc.fon.lf.lfFaceName, "Courier New");
    dc.fon.alta();
    const char* diez = "abcdefghij";
    int ancho = dc.hdc->GetTextExtentPoint32(diez, -1).x;
    // The "j" width asks for 20 pixels more over ten characters, that is 2 per character. Asking
    // for 15 splits the text into two runs with different spacing.
    dc.fon.escribe(0, 0, diez, formatea("j%d", ancho + 20));
    dc.fon.escribe(0, 30, diez, formatea("j%d", ancho + 15));
    dc.fon.escribe(0, 60, "  abcdefghij ", formatea("j%d", ancho + 20));
    Cespia espia;
    // Replaying the recording gives four runs: one, then two, then one.
    reproduce_grabacion(g->grabador()->datos(), espia, QTransform(), nullptr);
    ASSERT_EQ(espia.trozos.size(), 4u);
    EXPECT_EQ(espia.trozos[0].texto, QStringLiteral("abcdefghij"));
    EXPECT_DOUBLE_EQ(espia.trozos[0].espacio, 2);
    EXPECT_EQ(espia.trozos[1].texto, QStringLiteral("abcde")); // 15 = 5 x 1 + 5 x 2
    EXPECT_DOUBLE_EQ(espia.trozos[1].espacio, 1);
    EXPECT_EQ(espia.trozos[2].texto, QStringLiteral("fghij"));
    EXPECT_DOUBLE_EQ(espia.trozos[2].espacio, 2);
    // Blanks around are dropped: the text moves right by two blanks.
    int blanco = dc.hdc->GetTextExtentPoint32(" ", 1).x;
    EXPECT_EQ(espia.trozos[3].texto, QStringLiteral("abcdefghij"));
    // Only the two leading blanks shift the start; the trailing blank has no effect.
    EXPECT_DOUBLE_EQ(espia.trozos[3].x, 2 * blanco);
}

TEST(Cdibfon_escribe_caja, LeadersAndThreePartLines)
{
    auto g = Chdc::grabacion(Cmetricas{}); // the borrowed context outlives its wrapper
    Cdibdc dc;
    dc.contex(g.get());
    dc.fon.lf.lfHeight = -13;
    std::strcpy(dc.fon.lf.lfFaceName, "Courier New");
    dc.fon.alta();
    int c = dc.hdc->GetTextExtentPoint32(".", 1).x;
    Crec caja(0, 0, 20 * c, 100);
    // '.' fills the rest of the box with leaders: "Total" takes 5 of the 20 dot widths, one width
    // is left as a gap, and the 14 dots start at 6 widths.
    dc.fon.escribe_caja(caja, "Total", 0, 0, 0, '.');
    // Backspace characters split the line into left, centred and right-aligned parts. The centre
    // part starts half its width before the middle, 10 dot widths in, and the right part ends at
    // the box edge.
    dc.fon.escribe_caja(caja,
                        "izq\x08"
                        "centro\x08"
                        "der",
                        0, 0, 0, 0);
    Cespia espia;
    reproduce_grabacion(g->grabador()->datos(), espia, QTransform(), nullptr);
    ASSERT_EQ(espia.trozos.size(), 5u);
    EXPECT_EQ(espia.trozos[0].texto, QString(14, QChar('.'))); // 20 - 5 - 1 leaders
    EXPECT_DOUBLE_EQ(espia.trozos[0].x, 6 * c);
    EXPECT_EQ(espia.trozos[1].texto, QStringLiteral("Total"));
    EXPECT_EQ(espia.trozos[2].texto, QStringLiteral("izq"));
    int centro = dc.hdc->GetTextExtentPoint32("centro", -1).x;
    int der = dc.hdc->GetTextExtentPoint32("der", -1).x;
    EXPECT_DOUBLE_EQ(espia.trozos[3].x, 10 * c - centro / 2);
    EXPECT_DOUBLE_EQ(espia.trozos[4].x, 20 * c - der);
}
