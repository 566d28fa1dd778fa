/*
 * Turns picture bytes into a JPEG that fills a given box, and DXF drawings into SVG, for the
 * graphics table, painting with Qt through the framework's device context. a_jpeg chooses a path
 * from the lowercased extension. Drawings and metafiles are drawn by vectorial at FACTOR_VECTORIAL
 * times the box and then scaled down. Raster formats are read by QImageReader and centred by
 * encuadra. Both paths end as an RGB888 JPEG. dxf_a_svg reads the DXF text, measures its extents
 * and draws it into a QSvgGenerator whose longer side is LADO_SVG. instala_rasterizador_qt keeps
 * one static service and installs it only when no rasterizer is installed yet.
 */
#include "app/budget/pinta/rasterizador_qt.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/drawing/dxf.h"
#include "framework/drawing/pinta/dxfpinta.h"
#include "framework/drawing/pinta/ima.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/caminos.h"

namespace
{

// The spec'd vector path: drawn at four times the thumbnail box before scaling down.
constexpr int FACTOR_VECTORIAL = 4;
// Side in SVG units of the longer side of a drawing.
constexpr int LADO_SVG = 1000;

QByteArray qbytes(const Clis& l)
{
    // The length is passed explicitly, so binary picture data holding zero bytes is copied whole.
    return QByteArray(l.datos() ? l.datos() : "", l.numero());
}

std::string extension_min(const char* nombre)
{
    // Gives the extension without its dot, in lowercase: "Plano.DXF" gives "dxf". A null name or a
    // name with no extension gives an empty string.
    const char* e = nombre ? arcextension(nombre) : nullptr;
    std::string s = e ? e : "";
    if (!s.empty() && s[0] == '.')
        s.erase(0, 1);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Draws `imagen` (scaled, centred, proportions kept) over the background into ancho x alto.
QImage encuadra(const QImage& imagen, int ancho, int alto, bool blanco)
{
    // The output is filled first, so the bands left by keeping the proportions take the background
    // colour.
    QImage salida(ancho, alto, QImage::Format_RGB32);
    salida.fill(blanco ? Qt::white : Qt::black);
    QPainter p(&salida);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 2000 x 1000 image put into 96 x 96 becomes 96 x 48, drawn at y = (96 - 48) / 2 = 24.
    const QSize s = imagen.size().scaled(ancho, alto, Qt::KeepAspectRatio);
    p.drawImage(QRect((ancho - s.width()) / 2, (alto - s.height()) / 2, s.width(), s.height()),
                imagen);
    return salida;
}

// A picture the image object reads (metafiles, drawings) drawn into w x h.
int vectorial(const Clis& bytes, const char* nombre, int w, int h, bool blanco, QImage& salida)
{
    Cima origen;
    if (origen.lee_memoria(nombre, bytes) != 0)
        return -1;
    // This is the picture's own extent. A side of zero or less means the picture could not be
    // measured, and that is reported as an unknown format.
    const Crec e = origen.tamano_rec();
    if (e.ancho() <= 0 || e.alto() <= 0)
        return error_mensaje("%s (%s)", LEN("Formato gráfico desconocido"), nombre ? nombre : "");
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(blanco ? Qt::white : Qt::black);
    {
        // The painter lives in its own block, so painting is finished before img is copied to
        // salida.
        QPainter p(&img);
        Cmetricas m;
        m.ancho = w;
        m.alto = h;
        std::unique_ptr<Chdc> hdc = Chdc::de_pintor(&p, m);
        Cdibdc dc(hdc.get());
        Crec destino(0, 0, w, h);
        destino.proporciona(e, 1, false);
        // Once destino has taken e's proportions, the space left over in the box is split evenly
        // on both sides, which centres the drawing.
        const int dx = (w - destino.ancho()) / 2, dy = (h - destino.alto()) / 2;
        (void)origen.dibuja(dc, e, Crec(dx, dy, dx + destino.ancho(), dy + destino.alto()));
    }
    salida = img;
    return 0;
}

} // namespace

int Crasterizador_qt::a_jpeg(const Clis& bytes, const char* nombre, int32_t ancho, int32_t alto,
                             bool fondo_blanco, int calidad, std::string& jpeg)
{
    // Each side must be from 1 to 10000 pixels. Anything else is refused before any decoding
    // starts.
    if (ancho <= 0 || alto <= 0 || ancho > 10000 || alto > 10000)
        return error_mensaje("%s (%d x %d)", LEN("Tamaño de imagen incorrecto"), ancho, alto);
    const std::string ext = extension_min(nombre);
    QImage salida;
    if (ext == "dxf" || ext == "emf" || ext == "wmf" || ext == "vek") {
        QImage grande;
        if (const int e = vectorial(bytes, nombre, ancho * FACTOR_VECTORIAL,
                                    alto * FACTOR_VECTORIAL, fondo_blanco, grande))
            return e;
        // Ignoring the aspect ratio is harmless here, because grande is exactly four times the box
        // and so already has the box's proportions.
        salida = grande.scaled(ancho, alto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        QByteArray datos = qbytes(bytes);
        QBuffer b(&datos);
        // An empty extension gives a null format, which lets the reader guess the format from the
        // content.
        QImageReader lector(&b, ext.empty() ? QByteArray() : QByteArray(ext.c_str()));
        // Orientation tags stored in the file are not applied, so the picture keeps the
        // orientation of its stored pixels.
        lector.setAutoTransform(false);
        QImage img = lector.read();
        if (img.isNull()) {
            // The extension may lie: let the reader look at the content.
            QBuffer b2(&datos);
            // A fresh buffer and a reader with no format hint make the second attempt depend on
            // the content alone.
            QImageReader otro(&b2);
            img = otro.read();
        }
        if (img.isNull())
            return error_mensaje("%s (%s)", LEN("Formato gráfico desconocido"),
                                 nombre ? nombre : "");
        salida = encuadra(img, ancho, alto, fondo_blanco);
    }
    QByteArray sal;
    QBuffer b(&sal);
    b.open(QIODevice::WriteOnly);
    // The image is converted to 24-bit RGB before encoding. calidad is passed to Qt as the JPEG
    // quality.
    if (!salida.convertToFormat(QImage::Format_RGB888).save(&b, "JPEG", calidad))
        return error_mensaje("%s (%s)", LEN("No se pudo codificar la imagen"), nombre ? nombre : "");
    jpeg.assign(sal.constData(), static_cast<size_t>(sal.size()));
    return 0;
}

int Crasterizador_qt::dxf_a_svg(const Clis& dxf, bool fondo_blanco, std::string& svg)
{
    Cdxf d;
    std::string t(dxf.datos() ? dxf.datos() : "", static_cast<size_t>(dxf.numero()));
    if (const int e = d.lee_texto(t))
        return e;
    // Frozen layers are hidden before the extents are measured, so xmin..ymax are filled for the
    // visible drawing.
    d.oculta_congeladas = 1;
    d.calcula_extension(-1);
    d.mfon = fondo_blanco ? 1 : 0;
    const double v[4] = {d.xmin, d.ymin, d.xmax, d.ymax};
    const double w = v[2] - v[0], h = v[3] - v[1];
    // A drawing with extents 200 x 100 keeps a width of 1000 and gets a height of 1000 * 100 / 200
    // + 0.5, which rounds to 500. Extents that are empty or flat keep a 1000 x 1000 square.
    int ancho = LADO_SVG, alto = LADO_SVG;
    if (w > 0 && h > 0) {
        if (w >= h)
            alto = std::max(1, static_cast<int>(LADO_SVG * h / w + 0.5));
        else
            ancho = std::max(1, static_cast<int>(LADO_SVG * w / h + 0.5));
    }
    QByteArray sal;
    QBuffer b(&sal);
    b.open(QIODevice::WriteOnly);
    QSvgGenerator g;
    g.setOutputDevice(&b);
    g.setSize(QSize(ancho, alto));
    g.setViewBox(QRect(0, 0, ancho, alto));
    g.setResolution(96);
    {
        QPainter p(&g);
        p.fillRect(QRect(0, 0, ancho, alto), fondo_blanco ? Qt::white : Qt::black);
        Cmetricas m;
        m.ancho = ancho;
        m.alto = alto;
        std::unique_ptr<Chdc> hdc = Chdc::de_pintor(&p, m);
        Cdibdc dc(hdc.get());
        (void)dibuja_dxf(d, dc, v, Crec(1, 1, ancho - 1, alto - 1), 0);
    }
    svg.assign(sal.constData(), static_cast<size_t>(sal.size()));
    return 0;
}

Crasterizador* instala_rasterizador_qt()
{
    // The service is a function-local static and lives for the whole program. When another
    // rasterizer is already installed, that one is returned and this one stays unused.
    static Crasterizador_qt servicio;
    if (Crasterizador* r = rasterizador())
        return r;
    (void)instala_rasterizador(&servicio);
    return &servicio;
}
