/*
 * Lays out RTF text with Qt so report cells can measure, split and draw rich text. `documento_rtf`
 * parses the text with `lee_rtf` and rebuilds its paragraphs and runs in a QTextDocument whose
 * width and pixel sizes follow the context's pixels per millimetre. `alto_rtf`, `corte_rtf` and
 * `dibuja_rtf` each rebuild that document from scratch, and no state is kept between calls. On it
 * they measure the total height, find a cut point on a line boundary, or draw the lines between
 * two offsets through the context's `Chdc`. The offsets `desde` and `hasta` are device units from
 * the top of the laid-out text. They only line up across calls given the same text, width and
 * context.
 */
#include "framework/script/informes/imprtf.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <memory>

#include "framework/core/rtf.h"
#include "framework/core/utf8.h"
#include "framework/graphics/fuentes.h"

namespace
{

// Returns null for a null pointer or text that `lee_rtf` rejects; callers read that as "not RTF".
std::unique_ptr<QTextDocument> documento_rtf(const char* rtf, int ancho, double ppmm)
{
    Crtf_documento doc;
    if (!rtf || lee_rtf(rtf, -1, doc) != 0)
        return nullptr;
    auto q = std::make_unique<QTextDocument>();
    q->setDocumentMargin(0);
    q->setTextWidth(std::max(1, ancho));
    QTextCursor cur(q.get());
    bool primero = true;
    for (const Crtf_parrafo& p : doc.parrafos) {
        QTextBlockFormat bf;
        switch (p.alineacion) {
        case Alineacion::CENTRO:
            bf.setAlignment(Qt::AlignHCenter);
            break;
        case Alineacion::DERECHA:
            bf.setAlignment(Qt::AlignRight);
            break;
        case Alineacion::JUSTIFICADA:
            bf.setAlignment(Qt::AlignJustify);
            break;
        default:
            bf.setAlignment(Qt::AlignLeft);
        }
        // Converts twips to device pixels; at the 96 dpi fallback, ppmm ≈ 3.78 gives a twip ≈
        // 0.0667 px, so 1440 twips are 96 px.
        double twip = ppmm * 25.4 / 1440;
        bf.setLeftMargin(p.sangria_izquierda * twip);
        bf.setRightMargin(p.sangria_derecha * twip);
        bf.setTextIndent(p.sangria_primera * twip);
        bf.setTopMargin(p.espacio_antes * twip);
        bf.setBottomMargin(p.espacio_despues * twip);
        // A new QTextDocument already holds one empty block, so the first paragraph formats that
        // block; inserting another would leave a blank leading line.
        if (primero)
            cur.setBlockFormat(bf);
        else
            cur.insertBlock(bf);
        primero = false;
        for (const Crtf_tramo& t : p.tramos) {
            QTextCharFormat cf;
            // Runs whose font number is not in the table keep Arial with family 0x20; if a number
            // appears twice, the last entry wins.
            std::string cara = "Arial";
            int familia = 0x20;
            for (const Crtf_fuente& f : doc.fuentes)
                if (f.numero == t.formato.fuente) {
                    cara = f.nombre;
                    familia = f.familia;
                }
            QFont fuente(familia_fuente(cara.c_str(), familia));
            // The size is stored in half-points: 24 half-points = 12 pt, which at 96 dpi is 12 ×
            // 3.78 × 25.4 / 72 ≈ 16 px; the result is never below 1.
            fuente.setPixelSize(std::max(1, static_cast<int>(std::lround(
                                               t.formato.medios_puntos / 2.0 * ppmm * 25.4 / 72))));
            fuente.setBold(t.formato.negrita);
            fuente.setItalic(t.formato.cursiva);
            fuente.setUnderline(t.formato.subrayado);
            fuente.setStrikeOut(t.formato.tachado);
            cf.setFont(fuente);
            size_t c = static_cast<size_t>(t.formato.color);
            // Index 0, an out-of-range index or an automatic color leaves no foreground, and
            // `dibuja_rtf` then draws black.
            if (c > 0 && c < doc.colores.size() && !doc.colores[c].automatico)
                cf.setForeground(QColor(doc.colores[c].rojo, doc.colores[c].verde,
                                        doc.colores[c].azul));
            QString texto = QString::fromUtf8(a_utf8(t.texto).c_str());
            // A vertical tab becomes U+2028 so it breaks the line inside the paragraph without
            // opening a new block; drawing turns it back into a space.
            texto.replace(QChar('\v'), QChar(0x2028));
            cur.insertText(texto, cf);
        }
    }
    return q;
}

} // namespace

namespace
{

// Calls `f` for every laid-out line: its top, height, block and line.
template <class F> void cada_linea(QTextDocument& q, F f)
{
    // Besides the four values named above, the block's x origin is passed last; blocks without a
    // layout are skipped.
    for (QTextBlock b = q.begin(); b.isValid(); b = b.next()) {
        QTextLayout* l = b.layout();
        if (!l)
            continue;
        QPointF o = l->position();
        for (int i = 0; i < l->lineCount(); ++i) {
            QTextLine linea = l->lineAt(i);
            f(o.y() + linea.y(), linea.height(), b, linea, o.x());
        }
    }
}

double ppmm_de(const Cdibdc& dc)
{
    // Without a vertical resolution the context is taken as 96 dpi, ≈ 3.78 pixels per mm.
    return dc.ppmm_y > 0 ? dc.ppmm_y : 96 / 25.4;
}

} // namespace

int alto_rtf(const char* rtf, int ancho, Cdibdc& dc, int desde)
{
    auto q = documento_rtf(rtf, ancho, ppmm_de(dc));
    if (!q)
        return 0;
    // The height is rounded up to whole units, and the part before `desde` is removed, never going
    // below 0.
    int total = static_cast<int>(std::ceil(q->documentLayout()->documentSize().height()));
    return std::max(0, total - desde);
}

int corte_rtf(const char* rtf, int ancho, Cdibdc& dc, int desde, int alto)
{
    auto q = documento_rtf(rtf, ancho, ppmm_de(dc));
    if (!q)
        return desde;
    // Asking for the size forces Qt to run the layout, so line positions are valid before
    // `cada_linea` reads them.
    q->documentLayout()->documentSize();
    double corte = -1, primera = -1;
    cada_linea(*q, [&](double y, double h, const QTextBlock&, const QTextLine&, double) {
        // Lines above `desde` are skipped; the 0.5 tolerance absorbs offsets that earlier calls
        // rounded up with ceil.
        if (y + 0.5 < desde)
            return;
        double fin = y + h;
        if (primera < 0)
            primera = fin;
        // Keeps the end of the last line that still fits; e.g. desde 0, alto 30, lines ending at
        // 14 and 28 and 42 give 28.
        if (fin <= desde + alto)
            corte = fin;
    });
    if (corte < 0)
        corte = primera < 0 ? desde + alto : primera; // a line taller than the room still moves on
    return static_cast<int>(std::ceil(corte));
}

int dibuja_rtf(const char* rtf, Cdibdc& dc, const Crec& caja, int desde, int hasta)
{
    int w = caja.der - caja.izq;
    // A zero-width box or a context without a device draws nothing and reports 0, not the -1 used
    // for non-RTF text.
    if (w <= 0 || !dc.hdc)
        return 0;
    auto q = documento_rtf(rtf, w, ppmm_de(dc));
    if (!q)
        return -1;
    q->documentLayout()->documentSize();
    Chdc& h = *dc.hdc;
    // The font, text color and background mode are saved here and restored after drawing, so the
    // caller's later text is unaffected.
    LOGFONT antes = h.font();
    COLORREF color_antes = h.GetTextColor();
    int modo_antes = h.SetBkMode(TRANSPARENT);
    const QString todo = q->toPlainText();
    cada_linea(*q, [&](double y, double, const QTextBlock& b, const QTextLine& linea, double x0) {
        // Draws a line only when its top lies in [desde, hasta), with the same 0.5 tolerance as
        // `corte_rtf`, so a page draws exactly the lines its cut left to it.
        if (y + 0.5 < desde || (hasta >= 0 && y + 0.5 >= hasta))
            return;
        // The document positions of the line; each format fragment is clipped to them, so a run
        // that wraps is drawn one line at a time.
        int ini = b.position() + linea.textStart();
        int fin = ini + linea.textLength();
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment fr = it.fragment();
            int a = std::max(ini, fr.position()), z = std::min(fin, fr.position() + fr.length());
            if (a >= z)
                continue;
            QTextCharFormat cf = fr.charFormat();
            QFont f = cf.font();
            LOGFONT lf;
            // A negative LOGFONT height asks GDI for that character height in pixels, matching the
            // pixel size set during layout.
            lf.lfHeight = -f.pixelSize();
            lf.lfWeight = f.bold() ? 700 : 400;
            lf.lfItalic = f.italic() ? 1 : 0;
            lf.lfUnderline = f.underline() ? 1 : 0;
            lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
            lf.lfPitchAndFamily = 34;
            std::string cara = de_utf8(f.family().toUtf8().toStdString());
            std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", cara.c_str());
            h.SelectFont(lf);
            QColor c = cf.foreground().style() == Qt::NoBrush ? QColor(Qt::black)
                                                              : cf.foreground().color();
            h.SetTextColor(RGB(c.red(), c.green(), c.blue()));
            // The pieces are cut from the plain text by document position; each block separator
            // there is one character, so the positions line up.
            QString t = todo.mid(a, z - a);
            t.replace(QChar(0x2028), QChar(' '));
            // The x position comes from the cursor offset within the block plus the block origin;
            // y is shifted by `desde`, so that offset lands on the box top.
            double x = x0 + linea.cursorToX(a - b.position());
            h.ExtTextOutW(caja.izq + static_cast<int>(std::lround(x)),
                          caja.sup + static_cast<int>(std::lround(y - desde)), 0, nullptr, t,
                          nullptr);
        }
    });
    h.SelectFont(antes);
    h.SetTextColor(color_antes);
    h.SetBkMode(modo_antes);
    return 0;
}
