#include "framework/script/informes/imprtf.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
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
        double twip = ppmm * 25.4 / 1440;
        bf.setLeftMargin(p.sangria_izquierda * twip);
        bf.setRightMargin(p.sangria_derecha * twip);
        bf.setTextIndent(p.sangria_primera * twip);
        bf.setTopMargin(p.espacio_antes * twip);
        bf.setBottomMargin(p.espacio_despues * twip);
        if (primero)
            cur.setBlockFormat(bf);
        else
            cur.insertBlock(bf);
        primero = false;
        for (const Crtf_tramo& t : p.tramos) {
            QTextCharFormat cf;
            std::string cara = "Arial";
            int familia = 0x20;
            for (const Crtf_fuente& f : doc.fuentes)
                if (f.numero == t.formato.fuente) {
                    cara = f.nombre;
                    familia = f.familia;
                }
            QFont fuente(familia_fuente(cara.c_str(), familia));
            fuente.setPixelSize(std::max(1, static_cast<int>(std::lround(
                                               t.formato.medios_puntos / 2.0 * ppmm * 25.4 / 72))));
            fuente.setBold(t.formato.negrita);
            fuente.setItalic(t.formato.cursiva);
            fuente.setUnderline(t.formato.subrayado);
            fuente.setStrikeOut(t.formato.tachado);
            cf.setFont(fuente);
            size_t c = static_cast<size_t>(t.formato.color);
            if (c > 0 && c < doc.colores.size() && !doc.colores[c].automatico)
                cf.setForeground(QColor(doc.colores[c].rojo, doc.colores[c].verde,
                                        doc.colores[c].azul));
            QString texto = QString::fromUtf8(a_utf8(t.texto).c_str());
            texto.replace(QChar('\v'), QChar(0x2028));
            cur.insertText(texto, cf);
        }
    }
    return q;
}

} // namespace

int alto_rtf(const char* rtf, int ancho, Cdibdc& dc, int, int* siguiente)
{
    auto q = documento_rtf(rtf, ancho, dc.ppmm_y > 0 ? dc.ppmm_y : 96 / 25.4);
    if (siguiente)
        *siguiente = -1;
    if (!q)
        return 0;
    return static_cast<int>(std::ceil(q->documentLayout()->documentSize().height()));
}

int dibuja_rtf(const char* rtf, Cdibdc& dc, const Crec& caja)
{
    int w = caja.der - caja.izq, h = caja.inf - caja.sup;
    if (w <= 0 || h <= 0 || !dc.hdc)
        return 0;
    auto q = documento_rtf(rtf, w, dc.ppmm_y > 0 ? dc.ppmm_y : 96 / 25.4);
    if (!q)
        return -1;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing);
        q->drawContents(&p, QRectF(0, 0, w, h));
    }
    dc.hdc->DrawImage(caja.izq, caja.sup, w, h, img, 0, 0, w, h, 0x00CC0020);
    return 0;
}
