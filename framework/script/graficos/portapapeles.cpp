/*
 * Moves pictures between the system clipboard and PNG bytes through Qt. Putting decodes the bytes
 * first, so only a readable PNG is offered, and then hands it over both as raw image/png data and
 * as an image. Taking prefers raw PNG bytes and otherwise re-encodes whatever image the clipboard
 * holds; an empty result means there is no picture.
 */
#include "framework/script/graficos/portapapeles.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{
constexpr const char* MIME_PNG = "image/png";

QClipboard* bandeja()
{
    // A clipboard exists only under a QGuiApplication, so a plain core application, or none at
    // all, gives null and the callers record an error.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}
} // namespace

int pon_png_portapapeles(const std::string& png)
{
    QClipboard* c = bandeja();
    if (!c)
        return error_pon(LEN("Al abrir bandeja"));
    QByteArray b(png.data(), static_cast<qsizetype>(png.size()));
    QImage i;
    if (!i.loadFromData(b, "PNG"))
        return error_pon(LEN("No hay imagen"));
    auto* d = new QMimeData(); // the clipboard takes it
    d->setData(MIME_PNG, b);
    d->setImageData(i);
    c->setMimeData(d);
    return 0;
}

int toma_png_portapapeles(std::string& png)
{
    QClipboard* c = bandeja();
    const QMimeData* d = c ? c->mimeData() : nullptr;
    QByteArray b;
    if (d && d->hasFormat(MIME_PNG)) {
        b = d->data(MIME_PNG);
    } else if (d && d->hasImage()) {
        QImage i = qvariant_cast<QImage>(d->imageData());
        QBuffer f(&b);
        // A null image or a failed encode clears the buffer, so the empty check below reports that
        // there is no picture.
        if (i.isNull() || !f.open(QIODevice::WriteOnly) || !i.save(&f, "PNG"))
            b.clear();
    }
    if (b.isEmpty())
        return error_pon(LEN("No hay imágenes en el portapapeles"));
    png.assign(b.constData(), static_cast<size_t>(b.size()));
    return 0;
}
