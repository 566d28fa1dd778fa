/*
 * Bridges a QTextEdit and the program's RTF model. carga_documento reads RTF or plain text into a
 * Crtf_documento and replays its paragraphs and runs into a QTextDocument. documento_rtf walks
 * blocks and fragments back into that model for rtf_documento and texto_documento. The rtf_*
 * functions format the selection (or the word under the caret), load and save files through the
 * common dialogs, and run a modeless find/replace dialog. They also measure or paint a character
 * range on a Cdibdc by laying out a separate copy of it.
 */
#include "framework/ui/richedit.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/rtf.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/programa.h"
#include "framework/ui/diacom.h"
#include "framework/ui/sisven.h"

namespace
{

// This character property marks protected text. rtf_efectos toggles it and the font dialog clears
// it; formato_rtf does not carry it into the model.
constexpr int PROPIEDAD_PROTEGIDO = QTextFormat::UserProperty + 1;
// Qt's line break inside a paragraph. The model's runs carry it as '\v', and both directions
// convert it.
constexpr char16_t SALTO_LINEA = 0x2028;

// Program strings are in 1252. qr and tr1252 pass them through UTF-8 to and from QString.
QString qr(const std::string& s)
{
    return QString::fromStdString(a_utf8(s));
}

std::string tr1252(const QString& s)
{
    return de_utf8(s.toStdString());
}

// Twips and the pixels of the document's layout (96 per inch).
double px_twips(std::int32_t twips)
{
    // There are 1440 twips and 96 layout pixels per inch, giving 15 twips per pixel. For example,
    // 720 twips (half an inch) is 48 px, and twips_px rounds 48 px back to 720.
    return twips / 15.0;
}
std::int32_t twips_px(double pixeles)
{
    return static_cast<std::int32_t>(std::lround(pixeles * 15.0));
}

QTextCharFormat formato_qt(const Crtf_documento& d, const Crtf_formato& f)
{
    QTextCharFormat c;
    const Crtf_fuente* fuente = nullptr;
    // The last font with a matching number wins. An unknown number leaves the family unset, so the
    // document's default family applies.
    for (const Crtf_fuente& x : d.fuentes)
        if (x.numero == f.fuente)
            fuente = &x;
    if (fuente && !fuente->nombre.empty())
        c.setFontFamilies({qr(fuente->nombre)});
    // medios_puntos are half-points, so 24 becomes 12 pt.
    c.setFontPointSize(f.medios_puntos / 2.0);
    c.setFontWeight(f.negrita ? QFont::Bold : QFont::Normal);
    c.setFontItalic(f.cursiva);
    c.setFontUnderline(f.subrayado);
    c.setFontStrikeOut(f.tachado);
    c.setVerticalAlignment(f.vertical > 0   ? QTextCharFormat::AlignSuperScript
                           : f.vertical < 0 ? QTextCharFormat::AlignSubScript
                                            : QTextCharFormat::AlignNormal);
    auto color = [&](int32_t i, bool fondo) {
        // Index 0, an out-of-range index and an automatic entry all leave the colour unset, so the
        // text inherits it.
        if (i <= 0 || i >= static_cast<int32_t>(d.colores.size()) || d.colores[i].automatico)
            return;
        const Crtf_color& k = d.colores[i];
        const QColor q(k.rojo, k.verde, k.azul);
        if (fondo)
            c.setBackground(q);
        else
            c.setForeground(q);
    };
    color(f.color, false);
    color(f.fondo, true);
    return c;
}

QTextBlockFormat parrafo_qt(const Crtf_parrafo& p)
{
    QTextBlockFormat b;
    switch (p.alineacion) {
    case Alineacion::CENTRO:
        b.setAlignment(Qt::AlignHCenter);
        break;
    case Alineacion::DERECHA:
        b.setAlignment(Qt::AlignRight);
        break;
    case Alineacion::JUSTIFICADA:
        b.setAlignment(Qt::AlignJustify);
        break;
    default:
        b.setAlignment(Qt::AlignLeft);
        break;
    }
    b.setLeftMargin(px_twips(p.sangria_izquierda));
    b.setRightMargin(px_twips(p.sangria_derecha));
    b.setTextIndent(px_twips(p.sangria_primera));
    b.setTopMargin(px_twips(p.espacio_antes));
    b.setBottomMargin(px_twips(p.espacio_despues));
    return b;
}

// Builds the tables of a document as its runs are read back.
struct Ctablas {
    Crtf_documento& doc;
    QString defecto;
    std::map<QString, int32_t> fuentes;

    // An empty name falls back to the document's default family, so runs without a family share
    // its number. A new family gets the next number, equal to its position in doc.fuentes.
    int32_t fuente(QString nombre)
    {
        if (nombre.isEmpty())
            nombre = defecto;
        auto it = fuentes.find(nombre);
        if (it != fuentes.end())
            return it->second;
        Crtf_fuente f;
        f.numero = static_cast<int32_t>(doc.fuentes.size());
        f.nombre = tr1252(nombre);
        doc.fuentes.push_back(f);
        fuentes[nombre] = f.numero;
        return f.numero;
    }
    int32_t color(const QColor& q)
    {
        Crtf_color c;
        c.automatico = false;
        c.rojo = static_cast<uint8_t>(q.red());
        c.verde = static_cast<uint8_t>(q.green());
        c.azul = static_cast<uint8_t>(q.blue());
        // The search starts at 1 because documento_rtf reserves entry 0. Equal colours share one
        // entry.
        for (std::size_t i = 1; i < doc.colores.size(); ++i)
            if (doc.colores[i] == c)
                return static_cast<int32_t>(i);
        doc.colores.push_back(c);
        return static_cast<int32_t>(doc.colores.size() - 1);
    }
};

Crtf_formato formato_rtf(const QTextCharFormat& c, Ctablas& t, double puntos_defecto)
{
    Crtf_formato f;
    const QStringList familias = c.fontFamilies().toStringList();
    f.fuente = t.fuente(familias.isEmpty() ? QString() : familias.first());
    // Qt reports an unset point size as 0 or less, in which case the document default is used. For
    // example, 10.5 pt becomes 21 half-points.
    const double pt = c.fontPointSize() > 0 ? c.fontPointSize() : puntos_defecto;
    f.medios_puntos = static_cast<int32_t>(std::lround(pt * 2));
    f.negrita = c.fontWeight() >= QFont::Bold;
    f.cursiva = c.fontItalic();
    f.subrayado = c.fontUnderline();
    f.tachado = c.fontStrikeOut();
    f.vertical = c.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                 : c.verticalAlignment() == QTextCharFormat::AlignSubScript ? -1
                                                                            : 0;
    // Only a brush that is explicitly set, and not NoBrush, produces a colour index. Otherwise the
    // Crtf_formato defaults stay.
    if (c.hasProperty(QTextFormat::ForegroundBrush) && c.foreground().style() != Qt::NoBrush)
        f.color = t.color(c.foreground().color());
    if (c.hasProperty(QTextFormat::BackgroundBrush) && c.background().style() != Qt::NoBrush)
        f.fondo = t.color(c.background().color());
    return f;
}

Crtf_parrafo parrafo_rtf(const QTextBlockFormat& b)
{
    Crtf_parrafo p;
    const Qt::Alignment a = b.alignment();
    // Centre wins over right, and right over justify. Any other alignment, plain left or none
    // included, becomes IZQUIERDA.
    p.alineacion = (a & Qt::AlignHCenter)   ? Alineacion::CENTRO
                   : (a & Qt::AlignRight)   ? Alineacion::DERECHA
                   : (a & Qt::AlignJustify) ? Alineacion::JUSTIFICADA
                                            : Alineacion::IZQUIERDA;
    p.sangria_izquierda = twips_px(b.leftMargin());
    p.sangria_derecha = twips_px(b.rightMargin());
    p.sangria_primera = twips_px(b.textIndent());
    p.espacio_antes = twips_px(b.topMargin());
    p.espacio_despues = twips_px(b.bottomMargin());
    return p;
}

Crtf_documento documento_rtf(const QTextDocument& d, int desde, int hasta)
{
    Crtf_documento doc;
    // Reserves colour entry 0, which formato_qt never applies and Ctablas::color never matches, so
    // real colours are numbered from 1.
    doc.colores.push_back(Crtf_color());
    const QStringList familias = d.defaultFont().families();
    Ctablas t{doc, familias.isEmpty() ? d.defaultFont().family() : familias.first(), {}};
    // The point size falls back to 12 when the default font has only a pixel size (pointSizeF ≤
    // 0).
    const double puntos = d.defaultFont().pointSizeF() > 0 ? d.defaultFont().pointSizeF() : 12;
    // Registered first, so the default family gets number 0 and is the document's default font.
    doc.fuente_defecto = t.fuente(QString());
    // characterCount includes the final paragraph separator, so one less is the end of the text. A
    // negative hasta means the end.
    const int fin = hasta < 0 ? d.characterCount() - 1 : hasta;
    for (QTextBlock b = d.findBlock(desde); b.isValid(); b = b.next()) {
        // A range that ends where a paragraph starts leaves that paragraph out.
        if (b.position() > fin || (hasta >= 0 && b.position() == fin && b.position() > desde))
            break;
        Crtf_parrafo p = parrafo_rtf(b.blockFormat());
        // Each fragment is clipped to [desde, fin). For example, with desde 3 and fin 7, a
        // fragment at 0 with length 10 yields positions 3 to 6. Adjacent runs with equal formats
        // merge, so the model gets one run per change of format.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const int a = std::max(desde, fr.position());
            const int z = std::min(fin, fr.position() + fr.length());
            if (z <= a)
                continue;
            QString s = fr.text().mid(a - fr.position(), z - a);
            s.replace(QChar(SALTO_LINEA), QChar('\v'));
            Crtf_tramo tr;
            tr.texto = tr1252(s);
            tr.formato = formato_rtf(fr.charFormat(), t, puntos);
            if (!p.tramos.empty() && p.tramos.back().formato == tr.formato)
                p.tramos.back().texto += tr.texto;
            else
                p.tramos.push_back(std::move(tr));
        }
        doc.parrafos.push_back(std::move(p));
    }
    return doc;
}

// With no selection, the word under the caret is the target, so a format command on a bare caret
// inside a word formats that word.
QTextCursor cursor_seleccion(QTextEdit* e)
{
    QTextCursor c = e->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    return c;
}

// The format of the selection's first character.
QTextCharFormat formato_primero(QTextEdit* e, const QTextCursor& c)
{
    QTextCursor k(e->document());
    // A cursor's charFormat is the format of the character before its position. Hence +1 reads the
    // first selected character, clamped to the last valid position.
    k.setPosition(std::min(c.selectionStart() + 1, e->document()->characterCount() - 1));
    return k.charFormat();
}

// Returns 1 for a null editor, else 0. Merging changes only the properties set in f, so one call
// can toggle bold without touching size or colour.
int aplica_formato(QTextEdit* e, const QTextCharFormat& f)
{
    if (!e)
        return 1;
    QTextCursor c = cursor_seleccion(e);
    c.mergeCharFormat(f);
    // Without a real selection, the current format is merged too, so text typed next takes the new
    // format.
    if (!e->textCursor().hasSelection())
        e->mergeCurrentCharFormat(f);
    return 0;
}

template <class F> int por_parrafo(QTextEdit* e, F cambia)
{
    if (!e)
        return 1;
    QTextCursor c = e->textCursor();
    QTextDocument* d = e->document();
    const int a = c.selectionStart(), z = c.selectionEnd();
    // Every block the selection touches is changed, including the block holding its end (position
    // ≤ z). With no selection, only the caret's block is changed.
    for (QTextBlock b = d->findBlock(a); b.isValid() && b.position() <= z; b = b.next()) {
        QTextCursor k(b);
        QTextBlockFormat f = b.blockFormat();
        cambia(f);
        k.setBlockFormat(f);
    }
    return 0;
}

void informa_busqueda(const char* texto)
{
    persona().mensaje(Ctipo_mensaje::informa, nombre_programa(), texto);
}

} // namespace

// ----------------------------------------------------------------------------------------
// The document model.

int carga_documento(QTextDocument& d, const char* texto, int n, QTextCursor* en)
{
    // A null text is taken as empty, and a negative n means the text ends at its NUL.
    if (!texto)
        texto = "";
    if (n < 0)
        n = static_cast<int>(std::strlen(texto));
    Crtf_documento doc;
    // The opening is checked case-insensitively. Any other text goes through documento_de_texto as
    // plain text. A failed RTF read returns -1 before the document is touched.
    if (n >= 5 && strncasecmp(texto, "{\\rtf", 5) == 0) {
        // The reader wants the opening in small letters.
        std::string rtf(texto, static_cast<std::size_t>(n));
        rtf.replace(0, 5, "{\\rtf");
        if (lee_rtf(rtf.data(), n, doc) != 0)
            return -1;
    } else {
        doc = documento_de_texto(std::string(texto, static_cast<std::size_t>(n)).c_str());
    }
    // Without a cursor, the document is cleared, filled from the start, and given the model's
    // default family. With a cursor, the content goes in at that cursor, insertText replaces any
    // selection, and the document's default font is kept.
    QTextCursor c = en ? *en : QTextCursor(&d);
    if (!en) {
        d.clear();
        c = QTextCursor(&d);
        for (const Crtf_fuente& f : doc.fuentes)
            if (f.numero == doc.fuente_defecto && !f.nombre.empty()) {
                QFont defecto = d.defaultFont();
                defecto.setFamilies({qr(f.nombre)});
                d.setDefaultFont(defecto);
            }
    }
    // A single edit block makes the whole load one undo step.
    c.beginEditBlock();
    for (std::size_t i = 0; i < doc.parrafos.size(); ++i) {
        const Crtf_parrafo& p = doc.parrafos[i];
        // The first paragraph reuses the cursor's current block, and its format is set only when
        // not inserting over a selection. Each later paragraph starts a new block with its own
        // format.
        if (i > 0)
            c.insertBlock(parrafo_qt(p));
        else if (!en || !en->hasSelection())
            c.setBlockFormat(parrafo_qt(p));
        for (const Crtf_tramo& t : p.tramos) {
            QString s = qr(t.texto);
            s.replace(QChar('\v'), QChar(SALTO_LINEA));
            c.insertText(s, formato_qt(doc, t.formato));
        }
    }
    c.endEditBlock();
    return 0;
}

std::string rtf_documento(const QTextDocument& d, int desde, int hasta)
{
    return escribe_rtf(documento_rtf(d, desde, hasta));
}

std::string texto_documento(const QTextDocument& d, int desde, int hasta)
{
    return texto_de_documento(documento_rtf(d, desde, hasta));
}

// ----------------------------------------------------------------------------------------
// Selection formatting.

int rtf_efectos(QTextEdit* e, int bits)
{
    // Bits are 1 bold, 2 italic, 4 underline, 8 strike-out and 16 protected. Each bit is toggled
    // against the first selected character, so a mixed selection all takes the opposite of that
    // character's state. For example, bits 3 on a selection that starts bold and upright makes it
    // all non-bold and italic.
    if (!e)
        return 1;
    const QTextCursor c = cursor_seleccion(e);
    const QTextCharFormat ahora = formato_primero(e, c);
    QTextCharFormat f;
    if (bits & 1)
        f.setFontWeight(ahora.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    if (bits & 2)
        f.setFontItalic(!ahora.fontItalic());
    if (bits & 4)
        f.setFontUnderline(!ahora.fontUnderline());
    if (bits & 8)
        f.setFontStrikeOut(!ahora.fontStrikeOut());
    if (bits & 16)
        f.setProperty(PROPIEDAD_PROTEGIDO, !ahora.boolProperty(PROPIEDAD_PROTEGIDO));
    return aplica_formato(e, f);
}

int rtf_indice(QTextEdit* e, int subir, int)
{
    if (!e)
        return 1;
    const QTextCharFormat ahora = formato_primero(e, cursor_seleccion(e));
    // Asking for the vertical position the text already has returns it to normal. The third
    // parameter is ignored.
    const auto pedido = subir ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript;
    QTextCharFormat f;
    f.setVerticalAlignment(ahora.verticalAlignment() == pedido ? QTextCharFormat::AlignNormal
                                                               : pedido);
    return aplica_formato(e, f);
}

int rtf_letra(QTextEdit* e, const char* cara)
{
    QTextCharFormat f;
    f.setFontFamilies({qr(cara ? cara : "")});
    return aplica_formato(e, f);
}

int rtf_tamano(QTextEdit* e, int puntos)
{
    QTextCharFormat f;
    f.setFontPointSize(puntos);
    return aplica_formato(e, f);
}

int rtf_color(QTextEdit* e, COLORREF color)
{
    QTextCharFormat f;
    f.setForeground(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    return aplica_formato(e, f);
}

int rtf_alinea(QTextEdit* e, int alineacion)
{
    return por_parrafo(e, [&](QTextBlockFormat& f) {
        // 1 is centre, 2 is right, and any other value is left; justification is not offered here.
        f.setAlignment(alineacion == 1 ? Qt::AlignHCenter
                                       : (alineacion == 2 ? Qt::AlignRight : Qt::AlignLeft));
    });
}

int rtf_vinetas(QTextEdit* e, int desplazamiento)
{
    if (!e)
        return 1;
    QTextCursor c = e->textCursor();
    // Inside a list this toggles the list off: the selection's blocks leave it and the caret
    // block's indents are zeroed. Otherwise a disc list at indent 1 is created, with a hanging
    // first line of desplazamiento twips; for example, 360 twips gives a text indent of -24 px.
    if (QTextList* l = c.currentList()) {
        for (QTextBlock b = e->document()->findBlock(c.selectionStart());
             b.isValid() && b.position() <= c.selectionEnd(); b = b.next())
            l->remove(b);
        QTextBlockFormat f = c.blockFormat();
        f.setIndent(0);
        f.setTextIndent(0);
        c.setBlockFormat(f);
        return 0;
    }
    QTextListFormat f;
    f.setStyle(QTextListFormat::ListDisc);
    f.setIndent(1);
    c.createList(f);
    QTextBlockFormat b = c.blockFormat();
    b.setTextIndent(-px_twips(desplazamiento));
    c.setBlockFormat(b);
    return 0;
}

int rtf_sangria_relativa(QTextEdit* e, int izquierda, int cantidad)
{
    // A nonzero izquierda moves left. For example, 720 twips is 48 px, so the first-line indent
    // changes by -48 or +48 px.
    const double d = px_twips(izquierda ? -cantidad : cantidad);
    return por_parrafo(e, [&](QTextBlockFormat& f) { f.setTextIndent(f.textIndent() + d); });
}

int rtf_sangria(QTextEdit* e, int izquierda, int cantidad)
{
    const double d = px_twips(izquierda ? -cantidad : cantidad);
    // The left margin is moved by the same amount but never below 0.
    return por_parrafo(
        e, [&](QTextBlockFormat& f) { f.setLeftMargin(std::max(0.0, f.leftMargin() + d)); });
}

int rtf_dialogo_letra(QTextEdit* e)
{
    if (!e)
        return 1;
    // The dialog's description is filled from the first selected character, falling back to the
    // document's default family and size. Sizes are in tenths of a point, so 12 pt is 120, and
    // weight 700 stands for bold.
    const QTextCharFormat ahora = formato_primero(e, cursor_seleccion(e));
    Cdescripcion_letra l;
    const QStringList familias = ahora.fontFamilies().toStringList();
    const std::string cara =
        tr1252(familias.isEmpty() ? e->document()->defaultFont().family() : familias.first());
    std::snprintf(l.lf.lfFaceName, sizeof l.lf.lfFaceName, "%s", cara.c_str());
    const double pt = ahora.fontPointSize() > 0 ? ahora.fontPointSize()
                                                : e->document()->defaultFont().pointSizeF();
    l.tamano = static_cast<std::int32_t>(std::lround(pt * 10));
    l.lf.lfWeight = ahora.fontWeight() >= QFont::Bold ? 700 : 400;
    l.lf.lfItalic = ahora.fontItalic();
    l.lf.lfUnderline = ahora.fontUnderline();
    l.lf.lfStrikeOut = ahora.fontStrikeOut();
    const int r = dialogo_letra(ventana_widget(e->window()), nullptr, l, nullptr, nullptr, false);
    // A nonzero dialog result leaves the text unchanged and still returns 0.
    if (r != 0)
        return 0;
    QTextCharFormat f;
    f.setFontFamilies({qr(l.lf.lfFaceName)});
    f.setFontPointSize(l.tamano / 10.0);
    f.setFontWeight(l.lf.lfWeight >= 700 ? QFont::Bold : QFont::Normal);
    f.setFontItalic(l.lf.lfItalic);
    f.setFontUnderline(l.lf.lfUnderline);
    f.setFontStrikeOut(l.lf.lfStrikeOut);
    // Applying a font through the dialog also clears protection.
    f.setProperty(PROPIEDAD_PROTEGIDO, false);
    return aplica_formato(e, f);
}

// ----------------------------------------------------------------------------------------
// Set-up and files.

int rtf_crea_ventana(Hventana padre, QTextEdit** titular)
{
    // Does nothing when the holder is null or already holds an editor. Otherwise the editor is
    // created zero-sized as a child of padre's widget. It returns 0 in every case.
    if (!titular || *titular)
        return 0;
    QWidget* w = widget_ventana(padre);
    *titular = new QTextEdit(w);
    (*titular)->resize(0, 0);
    return 0;
}

void rtf_destruye_ventana(QTextEdit** titular)
{
    if (!titular || !*titular)
        return;
    delete *titular;
    *titular = nullptr;
}

void rtf_prepara(QTextEdit* e, int ajusta)
{
    if (!e)
        return;
    // Clearing and resetting the first block's format drops any margins, alignment or list left
    // from earlier content.
    e->clear();
    e->setAcceptDrops(true);
    e->setAcceptRichText(true);
    QTextCursor c(e->document());
    c.setBlockFormat(QTextBlockFormat());
    e->setLineWrapMode(ajusta ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

int rtf_carga(QTextEdit* e, const Clis& texto, int, int seleccion, const std::int32_t* rango)
{
    if (!e)
        return -1;
    // Progress is reported per 4096-byte chunk, every 100 chunks (409600 bytes); for example, a 1
    // MB text reports at 409600 and 819200 bytes. A nonzero aviso_avance returns 1 before the
    // editor is touched.
    Cespera_persona espera;
    const char* datos = texto.numero() > 0 ? texto.datos() : "";
    // The size is the list's item count times its item size, so the whole buffer is taken as the
    // text.
    const int n = texto.numero() * texto.tam();
    // Handed over in the chunks a stream would take, with the progress every 100 of them.
    constexpr int TROZO = 4096;
    for (int hecho = 0, trozos = 0; hecho < n;) {
        hecho += std::min(TROZO, n - hecho);
        if (++trozos % 100 == 0 && aviso_avance(hecho, n, "Total: %d Bytes / %d Bytes", hecho, n))
            return 1;
    }
    e->setUpdatesEnabled(false);
    QTextCursor c = e->textCursor();
    // With seleccion, the text goes in at the caret and replaces its selection. Without it, the
    // document is replaced and the caret returns to the start unless rango is given.
    const int r = carga_documento(*e->document(), datos, n, seleccion ? &c : nullptr);
    if (!seleccion && !rango)
        e->moveCursor(QTextCursor::Start);
    // rango holds a start and an end, where a negative end means the end of the text, and both are
    // clamped to the text. For example, {5, -1} selects from position 5 to the end.
    if (rango) {
        QTextCursor s(e->document());
        const int maximo = e->document()->characterCount() - 1;
        s.setPosition(std::clamp(rango[0], 0, maximo));
        s.setPosition(std::clamp(rango[1] < 0 ? maximo : rango[1], 0, maximo),
                      QTextCursor::KeepAnchor);
        e->setTextCursor(s);
    }
    // A fresh load counts as unmodified even when carga_documento failed, whose result is still
    // returned.
    e->document()->setModified(false);
    e->setUpdatesEnabled(true);
    e->update();
    return r;
}

int rtf_texto_lista(QTextEdit* e, Clis& salida, int texto_plano, int seleccion)
{
    // The output is emptied first, so a null editor or empty document yields an empty list and 0.
    salida.numero(0);
    if (!e || e->document()->isEmpty())
        return 0;
    int desde = 0, hasta = -1;
    // With seleccion only the selected range is exported; otherwise the whole document (hasta -1).
    if (seleccion) {
        const QTextCursor c = e->textCursor();
        desde = c.selectionStart();
        hasta = c.selectionEnd();
    }
    const std::string s = texto_plano ? texto_documento(*e->document(), desde, hasta)
                                      : rtf_documento(*e->document(), desde, hasta);
    if (!s.empty())
        salida.inserta(0, static_cast<int>(s.size()), s.data());
    return 0;
}

namespace
{
// Pairs of description and pattern separated by bars, with a closing bar.
const char* const FILTRO_RTF = "Archivo RTF|*.rtf|Archivo TXT|*.txt|Todos los archivos|*.*|";
}

int rtf_lee_archivo(QTextEdit* e, int seleccion)
{
    char nombre[1024] = "";
    const Hventana dueno = e ? ventana_widget(e->window()) : nullptr;
    const int r =
        dialogo_abrir(dueno, LEN("Lee"), FILTRO_RTF, nullptr, nombre, sizeof nombre, nullptr, false);
    // A result of 1 returns 0 without reading, and any other nonzero result passes through. A file
    // that cannot be read gives -1.
    if (r == 1)
        return 0;
    if (r)
        return r;
    Clis l(1);
    if (arclee(nombre, l) != 0)
        return -1;
    return rtf_carga(e, l, 0, seleccion);
}

int rtf_graba_como(QTextEdit* e, int seleccion)
{
    char nombre[1024] = "";
    const Hventana dueno = e ? ventana_widget(e->window()) : nullptr;
    const int r = dialogo_grabar(dueno, LEN("Graba como"), FILTRO_RTF, nullptr, nombre,
                                 sizeof nombre, nullptr);
    if (r == 1)
        return 0;
    if (r)
        return r;
    // ".rtf" is added only when the name after the last slash or backslash has no dot. For
    // example, "c:\dir.v\nota" becomes "c:\dir.v\nota.rtf".
    std::string n = nombre;
    const auto barra = n.find_last_of("\\/");
    if (n.find('.', barra == std::string::npos ? 0 : barra + 1) == std::string::npos)
        n += ".rtf";
    // Only a name ending in ".rtf", in any case, is written as RTF; any other extension, such as
    // ".txt", gets plain text.
    const bool rtf = n.size() >= 4 && strcasecmp(n.c_str() + n.size() - 4, ".rtf") == 0;
    Clis l(1);
    rtf_texto_lista(e, l, rtf ? 0 : 1, seleccion);
    return arcgraba(n.c_str(), l);
}

// ----------------------------------------------------------------------------------------
// Find and replace.

class Cdialogo_busca : public QDialog
{
public:
    Cdialogo_busca(QTextEdit* e, Cdialogo_busca** titular, bool reemplazar)
        : QDialog(e ? e->window() : nullptr), m_editor(e), m_titular(titular)
    {
        // The dialog deletes itself on close, and its destructor clears the holder, so
        // rtf_busca_dialogo can open a new one afterwards.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(qr(reemplazar ? LEN("Reemplazar") : LEN("Buscar")));
        auto* g = new QGridLayout(this);
        g->addWidget(new QLabel(qr(LEN("Buscar:"))), 0, 0);
        g->addWidget(m_busca = new QLineEdit, 0, 1);
        if (reemplazar) {
            g->addWidget(new QLabel(qr(LEN("Reemplazar por:"))), 1, 0);
            g->addWidget(m_reemplaza = new QLineEdit, 1, 1);
        }
        g->addWidget(m_palabra = new QCheckBox(qr(LEN("Sólo palabras completas"))), 2, 0, 1, 2);
        g->addWidget(m_mayusculas = new QCheckBox(qr(LEN("Coincidir mayúsculas"))), 3, 0, 1, 2);
        // Each button passes its FR_ order to envia, which adds the direction and the two check
        // boxes to the flags.
        auto boton = [&](const char* t, int fila, std::uint32_t orden) {
            auto* b = new QPushButton(qr(t));
            g->addWidget(b, fila, 2);
            connect(b, &QPushButton::clicked, this, [this, orden] { envia(orden); });
        };
        boton(LEN("Buscar siguiente"), 0, FR_FINDNEXT);
        if (reemplazar) {
            boton(LEN("Reemplazar"), 1, FR_REPLACE);
            boton(LEN("Reemplazar todo"), 2, FR_REPLACEALL);
        }
        auto* cerrar = new QPushButton(qr(LEN("Cerrar")));
        g->addWidget(cerrar, 3, 2);
        connect(cerrar, &QPushButton::clicked, this, &QDialog::close);
    }
    ~Cdialogo_busca() override
    {
        if (m_titular && *m_titular == this)
            *m_titular = nullptr;
    }

private:
    void envia(std::uint32_t orden)
    {
        Cbusca_rtf b;
        // The search always runs downward, and the dialog shows no direction choice.
        b.banderas = orden | FR_DOWN | FR_HIDEUPDOWN;
        if (m_palabra->isChecked())
            b.banderas |= FR_WHOLEWORD;
        if (m_mayusculas->isChecked())
            b.banderas |= FR_MATCHCASE;
        b.busca = tr1252(m_busca->text());
        if (m_reemplaza)
            b.reemplaza = tr1252(m_reemplaza->text());
        rtf_busca_siguiente(m_editor, m_titular, b);
        // Finding moves the editor's selection, and the dialog is activated again so the user can
        // go on from it.
        activateWindow();
    }

    QTextEdit* m_editor;
    Cdialogo_busca** m_titular;
    QLineEdit* m_busca = nullptr;
    QLineEdit* m_reemplaza = nullptr;
    QCheckBox* m_palabra = nullptr;
    QCheckBox* m_mayusculas = nullptr;
};

void rtf_busca_dialogo(QTextEdit* e, Cdialogo_busca** titular, int reemplazar, int)
{
    // A holder keeps at most one dialog. The fourth parameter is ignored.
    if (!titular || *titular)
        return;
    *titular = new Cdialogo_busca(e, titular, reemplazar != 0);
    (*titular)->show();
}

int rtf_busca_siguiente(QTextEdit* e, Cdialogo_busca** titular, const Cbusca_rtf& b)
{
    // A dialog-end notice only clears the holder.
    if (b.banderas & FR_DIALOGTERM) {
        if (titular)
            *titular = nullptr;
        return 0;
    }
    if (!e || b.busca.empty())
        return 0;
    QTextDocument* d = e->document();
    QTextDocument::FindFlags ff;
    if (b.banderas & FR_MATCHCASE)
        ff |= QTextDocument::FindCaseSensitively;
    if (b.banderas & FR_WHOLEWORD)
        ff |= QTextDocument::FindWholeWords;
    const QString busca = qr(b.busca), por = qr(b.reemplaza);
    const QTextCursor sel = e->textCursor();
    const bool reemplazar = b.banderas & (FR_REPLACE | FR_REPLACEALL);
    // A replace starts at the selection's start, so a selection that already is the match gets
    // replaced. A plain find starts at its end, so repeated finds step forward.
    int desde = reemplazar ? sel.selectionStart() : sel.selectionEnd();
    int cuenta = 0;
    // Replace-all continues each search after the inserted text and finally selects the last
    // replacement. cuenta then picks the message shown.
    if (b.banderas & FR_REPLACEALL) {
        Cespera_persona espera;
        QTextCursor ultimo;
        for (;;) {
            QTextCursor c = d->find(busca, desde, ff);
            if (c.isNull())
                break;
            c.insertText(por);
            desde = c.position();
            ultimo = c;
            ++cuenta;
        }
        if (!ultimo.isNull())
            e->setTextCursor(ultimo);
    } else {
        // A found match is selected. A replace substitutes it and then selects the next match, or
        // stays on the replaced text when there is none. Either way it returns without a message;
        // only a miss falls through to the "not found" message.
        QTextCursor c = d->find(busca, desde, ff);
        if (!c.isNull()) {
            e->setTextCursor(c);
            if (b.banderas & FR_REPLACE) {
                c.insertText(por);
                ++cuenta;
                const QTextCursor siguiente = d->find(busca, c.position(), ff);
                e->setTextCursor(siguiente.isNull() ? c : siguiente);
            }
            return cuenta;
        }
    }
    // These texts are shown as they stand.
    if (cuenta == 0)
        informa_busqueda("La cadena buscada no se encuentra.");
    else if (b.banderas & FR_REPLACEALL)
        informa_busqueda(formatea("La cadena se ha reemplazado %ld %s.", static_cast<long>(cuenta),
                                  cuenta > 1 ? "veces" : "vez"));
    return cuenta;
}

// ----------------------------------------------------------------------------------------
// Measuring and drawing a range.

namespace
{

// Copies the range from primero to ultimo into a new document with the same default font and no
// margin. A negative ultimo means the end, and an end before the start gives an empty range.
std::unique_ptr<QTextDocument> copia_rango(QTextEdit* e, int primero, int ultimo)
{
    QTextDocument* d = e->document();
    const int maximo = d->characterCount() - 1;
    const int fin = ultimo < 0 ? maximo : std::min(ultimo, maximo);
    QTextCursor c(d);
    c.setPosition(std::clamp(primero, 0, maximo));
    c.setPosition(std::max(fin, c.position()), QTextCursor::KeepAnchor);
    auto r = std::make_unique<QTextDocument>();
    r->setDefaultFont(d->defaultFont());
    r->setDocumentMargin(0);
    QTextCursor(r.get()).insertFragment(c.selection());
    return r;
}

// Device units and twips: value x 1440 / 25.4 / units per millimetre.
std::int32_t a_twips(int valor, double ppmm)
{
    // For example, at 10 units per mm, 100 units is 100 × 1440 / 25.4 / 10 ≈ 5669 twips, and
    // de_twips reverses this. A ppmm of 0 or less passes values through unchanged.
    return ppmm > 0 ? static_cast<std::int32_t>(std::lround(valor * 1440.0 / 25.4 / ppmm)) : valor;
}
int de_twips(std::int32_t t, double ppmm)
{
    return ppmm > 0 ? static_cast<int>(std::lround(t * 25.4 / 1440.0 * ppmm)) : t;
}

} // namespace

int rtf_mide_alto(QTextEdit* e, Cdibdc& dc, int ancho, int primero, int ultimo)
{
    if (!e)
        return 0;
    auto d = copia_rango(e, primero, ultimo);
    // The width goes from device units to twips to layout pixels, and the laid-out height comes
    // back the same way in vertical units.
    d->setTextWidth(px_twips(a_twips(ancho, dc.ppmm_x)));
    return de_twips(twips_px(d->size().height()), dc.ppmm_y);
}

// rect holds left, top, right and bottom in device units.
int rtf_dibuja(QTextEdit* e, Cdibdc& dc, const int rect[4], int dibuja, int primero, int ultimo)
{
    if (!e)
        return -1;
    auto d = copia_rango(e, primero, ultimo);
    const double ancho = px_twips(a_twips(rect[2] - rect[0], dc.ppmm_x));
    const double alto = px_twips(a_twips(rect[3] - rect[1], dc.ppmm_y));
    d->setTextWidth(ancho);
    QAbstractTextDocumentLayout* capa = d->documentLayout();
    int siguiente = -1;
    double usado = alto;
    // Finds the first line whose bottom passes the rect's height, allowing 0.01 px of slack. That
    // line's position, offset by primero, is returned as the start of the next page, and usado
    // cuts the drawing just above it. The result is -1 when everything fits.
    for (QTextBlock b = d->begin(); b.isValid() && siguiente < 0; b = b.next()) {
        const double y0 = capa->blockBoundingRect(b).top();
        const QTextLayout* l = b.layout();
        for (int i = 0; l && i < l->lineCount(); ++i) {
            const QTextLine linea = l->lineAt(i);
            if (y0 + linea.y() + linea.height() > alto + 0.01) {
                siguiente = std::max(primero, 0) + b.position() + linea.textStart();
                usado = y0 + linea.y();
                break;
            }
        }
    }
    // Painting happens only when asked and when a painter exists; the result is the same either
    // way, so dibuja 0 just finds the break.
    if (dibuja && dc.hdc) {
        if (QPainter* p = dc.hdc->pintor()) {
            // Scales 96-per-inch layout pixels to device units. For example, a 600-dpi device has
            // ppmm ≈ 23.62, giving a scale of 6.25.
            const double escala_x = dc.ppmm_x > 0 ? dc.ppmm_x * 25.4 / 96.0 : 1.0;
            const double escala_y = dc.ppmm_y > 0 ? dc.ppmm_y * 25.4 / 96.0 : 1.0;
            p->save();
            p->translate(rect[0], rect[1]);
            p->scale(escala_x, escala_y);
            d->drawContents(p, QRectF(0, 0, ancho, usado));
            p->restore();
        }
    }
    return siguiente;
}

// ----------------------------------------------------------------------------------------
// Font families.

int Clista_fuentes::enumera()
{
    m_familias.clear();
    // Scalable families get this fixed list of sizes and type 4; other families get their own
    // point sizes and type 1. The result is sorted by the bytes of the 1252 names.
    static const int TRUETYPE[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    for (const QString& f : QFontDatabase::families()) {
        Cfamilia_fuente x;
        x.nombre = tr1252(f);
        if (QFontDatabase::isScalable(f)) {
            x.tipo = 4;
            x.tamanos.assign(std::begin(TRUETYPE), std::end(TRUETYPE));
        } else {
            x.tipo = 1;
            for (int t : QFontDatabase::pointSizes(f))
                x.tamanos.push_back(t);
        }
        m_familias.push_back(std::move(x));
    }
    std::sort(m_familias.begin(), m_familias.end(),
              [](const Cfamilia_fuente& a, const Cfamilia_fuente& b) { return a.nombre < b.nombre; });
    return 0;
}

int Clista_fuentes::busca(const char* nombre) const
{
    // Returns a 1-based index, or 0 when the name is null or not found.
    for (std::size_t i = 0; i < m_familias.size(); ++i)
        if (nombre && m_familias[i].nombre == nombre)
            return static_cast<int>(i) + 1;
    return 0;
}

int Clista_fuentes::posicion_tamano(int entrada, int tamano) const
{
    // Returns 0 for an entry outside 1 to the number of families. Otherwise it gives the 1-based
    // place of the first size ≥ tamano, or the last place. With the fixed list, 13 gives 6 (14 pt)
    // and 100 gives 16.
    if (entrada < 1 || entrada > static_cast<int>(m_familias.size()))
        return 0;
    const std::vector<int>& t = m_familias[static_cast<std::size_t>(entrada - 1)].tamanos;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] >= tamano)
            return static_cast<int>(i) + 1;
    return static_cast<int>(t.size());
}

const char* fuente_nombre(const Cfamilia_fuente& f, int prefijo)
{
    if (!prefijo)
        return formatea("%s", f.nombre.c_str());
    // Type 4 gets "(T) ", type 1 gets "(R) ", and any other type gets "(D) ".
    const char* p = f.tipo == 4 ? "(T) " : (f.tipo == 1 ? "(R) " : "(D) ");
    return formatea("%s%s", p, f.nombre.c_str());
}

void simula_asterisco_intro()
{
    // Posts the keypad multiply key and then Enter, in that order.
    publica_tecla(VK_MULTIPLY);
    publica_tecla(VK_RETURN);
}
