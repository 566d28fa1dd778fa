/*
 * Records, reads, stores and plays back page pictures. `Cemf` and `Cwmf` open a recording context
 * with `graba_inicio`; `cierra` turns the recorded operations, their bounds and the reference
 * metrics into a shared `Cmetarchivo`, and writes it to the named file if one was given. Pictures
 * also come from files, byte lists or the clipboard: bytes that begin with the page tag are
 * deserialized, and any other bytes go to `lee_metarchivo`. Playback maps the picture's frame onto
 * a target rectangle through the context's `reproduce`. `Cdibbmp` selects a bitmap into its bound
 * context and restores the displaced one in `libera`.
 */
#include "framework/graphics/emf.h"

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/intern/pintor.h"
#include "framework/sys/Archivo.h"

namespace
{

// Our page pictures: a tag, a version, then frame, reference device and operations.
constexpr quint32 MARCA_PAGINA = 0x31475043; // "CPG1"
constexpr quint32 VERSION_PAGINA = 1;
const char* const MIME_PAGINA = "application/x-cubrel-pagina";

// The order is tag, version, frame, both resolutions, seven reference fields as qint32, then the
// operations. `deserializa` reads the same order, so any new field must be appended in both places
// and the version raised.
QByteArray serializa(const Cmetarchivo& m)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << MARCA_PAGINA << VERSION_PAGINA << m.marco << m.referencia.ppp_x << m.referencia.ppp_y
      << qint32(m.referencia.ancho) << qint32(m.referencia.alto)
      << qint32(m.referencia.fisico_ancho) << qint32(m.referencia.fisico_alto)
      << qint32(m.referencia.desplaza_x) << qint32(m.referencia.desplaza_y)
      << qint32(m.referencia.tecnologia) << m.operaciones;
    return b;
}

bool es_pagina(const QByteArray& b)
{
    // Only the leading tag is checked here, and eight bytes cover the tag and the version.
    // `deserializa` checks the version and completeness.
    if (b.size() < 8)
        return false;
    QDataStream s(b);
    quint32 marca;
    s >> marca;
    return marca == MARCA_PAGINA;
}

int deserializa(const QByteArray& b, Cmetarchivo& m)
{
    QDataStream s(b);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 marca, version;
    qint32 ancho, alto, fa, fl, dx, dy, tec;
    // The fields are read into a local picture, which is moved into `m` only after the stream
    // reports no error, so a failed read leaves `m` as it was.
    Cmetarchivo r;
    s >> marca >> version;
    if (marca != MARCA_PAGINA || version != VERSION_PAGINA)
        return error_mensaje("%s (EMF)", LEN("Formato de página desconocido"));
    s >> r.marco >> r.referencia.ppp_x >> r.referencia.ppp_y >> ancho >> alto >> fa >> fl >> dx >>
        dy >> tec >> r.operaciones;
    if (s.status() != QDataStream::Ok)
        return error_mensaje("%s (EMF)", LEN("Página incompleta"));
    r.referencia.ancho = ancho;
    r.referencia.alto = alto;
    r.referencia.fisico_ancho = fa;
    r.referencia.fisico_alto = fl;
    r.referencia.desplaza_x = dx;
    r.referencia.desplaza_y = dy;
    r.referencia.tecnologia = tec;
    m = std::move(r);
    return 0;
}

QByteArray bytes_de(const Clis& l)
{
    // A list with no data gives an empty array. The size is the element count times the element
    // size.
    return QByteArray(l.datos() ? l.datos() : "", l.numero() * l.tam());
}

// A picture drawn on a white image of its frame's size (what other programs get).
QImage imagen_de(const Cmetarchivo& m)
{
    // Each side is capped at 8000 independently, so the aspect ratio can change: a 10000×600 frame
    // gives an 8000×600 image. An empty frame gives a null image, which `copia_portapapeles`
    // leaves out.
    QSize t = m.marco.size().toSize().boundedTo(QSize(8000, 8000));
    if (t.isEmpty())
        return QImage();
    HBITMAP h = crea_mapa(QImage(t, QImage::Format_RGB32));
    imagen_mapa(h)->fill(Qt::white);
    {
        // The context lives only in this block, so it is gone before the image is copied and the
        // bitmap deleted.
        auto dc = Chdc::de_mapa(h);
        if (dc)
            dc->reproduce(m.operaciones, m.marco, Crec(0, 0, t.width(), t.height()));
    }
    QImage r = imagen_mapa(h)->copy();
    borra_mapa(h);
    return r;
}

} // namespace

Cemf::~Cemf()
{
    libera();
}

HDC Cemf::graba_inicio(const char* archivo, HDC referencia, const Crec* marco)
{
    // Any earlier recording or picture is dropped first. The requested frame has its corners
    // included, so izq 0 and der 99 give a width of 100.
    libera();
    Cmetricas m = referencia ? referencia->metricas() : metricas_pantalla();
    m_grabacion = Chdc::grabacion(m);
    m_archivo = archivo ? archivo : "";
    m_marco_fijo = marco != nullptr;
    if (marco)
        m_marco_pedido = QRectF(marco->izq, marco->sup, marco->der - marco->izq + 1,
                                marco->inf - marco->sup + 1);
    return m_grabacion.get();
}

int Cemf::cierra()
{
    // Without an open recording this does nothing and returns 0.
    if (!m_grabacion)
        return 0;
    auto m = std::make_shared<Cmetarchivo>();
    m->operaciones = m_grabacion->grabador()->datos();
    m->marco = m_marco_fijo ? m_marco_pedido : m_grabacion->grabador()->limites();
    m->referencia = m_grabacion->metricas();
    m_grabacion.reset();
    m_meta = m;
    if (!m_archivo.empty()) {
        // The pending name is cleared before writing, so the result of `graba` is returned but the
        // name is not kept whatever happens.
        std::string archivo = m_archivo;
        m_archivo.clear();
        return graba(archivo.c_str());
    }
    return 0;
}

int Cemf::libera()
{
    m_grabacion.reset();
    m_archivo.clear();
    m_meta.reset();
    return 0;
}

int Cemf::copia_de(HENHMETAFILE m)
{
    libera();
    if (!m)
        return error_mensaje("%s\n%s : %d", "!hemf", "emf", __LINE__);
    // The picture is shared with the caller, not copied.
    m_meta = m;
    return 0;
}

int Cemf::lee(const char* archivo)
{
    // The old picture is dropped first, so a failed read leaves no picture.
    libera();
    if (!archivo)
        return 0;
    Clis l(1);
    if (arclee(archivo, l) != 0)
        return -1;
    Clis bytes(1);
    bytes.copia_de(l);
    return lee_emf(bytes);
}

int Cemf::lee_emf(const Clis& lista)
{
    libera();
    if (lista.numero() == 0)
        return 0;
    QByteArray b = bytes_de(lista);
    auto m = std::make_shared<Cmetarchivo>();
    // Our own page format is recognised by its tag; any other bytes are parsed as a Windows
    // metafile.
    int r = es_pagina(b) ? deserializa(b, *m) : lee_metarchivo(b, *m);
    if (r != 0)
        return -1;
    m_meta = m;
    return 0;
}

int Cemf::lee_wmf(const Clis& lista)
{
    return lee_emf(lista);
}

int Cemf::pega()
{
    libera();
    QClipboard* c = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
    const QMimeData* d = c ? c->mimeData() : nullptr;
    if (!d)
        return error_mensaje("%s", LEN("Al abrir bandeja"));
    QByteArray b;
    // Our page format is preferred. Otherwise the metafile types are tried in the listed order,
    // and the first one present is used.
    if (d->hasFormat(MIME_PAGINA))
        b = d->data(MIME_PAGINA);
    else
        for (const char* tipo : {"image/x-emf", "image/emf", "image/x-wmf", "image/wmf"})
            if (d->hasFormat(tipo)) {
                b = d->data(tipo);
                break;
            }
    if (b.isEmpty())
        return error_mensaje("%s", LEN("No hay datos en el portapapeles"));
    auto m = std::make_shared<Cmetarchivo>();
    int r = es_pagina(b) ? deserializa(b, *m) : lee_metarchivo(b, *m);
    if (r != 0)
        return error_mensaje("%s (WMF > EMF", LEN("Al convertir"));
    m_meta = m;
    return 0;
}

int Cemf::copia_portapapeles()
{
    if (!m_meta)
        return error_mensaje("%s (EMF)", LEN("Archivo no encontrado"));
    QClipboard* c = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
    if (!c)
        return error_mensaje("%s", LEN("Al abrir bandeja"));
    // The clipboard takes ownership of the mime data once it is set.
    auto* d = new QMimeData();
    d->setData(MIME_PAGINA, serializa(*m_meta));
    QImage img = imagen_de(*m_meta);
    if (!img.isNull())
        d->setImageData(img);
    c->setMimeData(d);
    return 0;
}

int Cemf::dibuja(HDC hdc, const Crec& r)
{
    if (m_meta && hdc)
        hdc->reproduce(m_meta->operaciones, m_meta->marco, r);
    return 0;
}

int Cemf::bytes(Clis& lista) const
{
    if (!m_meta)
        return 0;
    // A metafile that was read gives back its original bytes unchanged. Our own recordings are
    // serialized.
    QByteArray b = m_meta->original.isEmpty() ? serializa(*m_meta) : m_meta->original;
    Clis l(1);
    if (l.escribe(b.constData(), static_cast<int>(b.size()), -2) != 0)
        return -1;
    return lista.copia_de(l);
}

int Cemf::graba(const char* archivo) const
{
    if (!m_meta || !archivo || !*archivo)
        return 0;
    Clis l(1);
    if (bytes(l) != 0)
        return -1;
    return arcgraba(archivo, l);
}

Crec Cemf::marco() const
{
    if (!m_meta || m_meta->marco.isEmpty())
        return Crec();
    const QRectF& m = m_meta->marco;
    // A file's frame may reach past int32 (as doubles): clamp before converting.
    auto entero = [](double v) {
        return static_cast<int32_t>(std::clamp(v, double{INT32_MIN}, double{INT32_MAX}));
    };
    // Floor on the left and top, and ceil minus one on the right and bottom, gives
    // corners-included integers: left 0.5 and right 100.0 give izq 0 and der 99.
    return Crec(entero(std::floor(m.left())), entero(std::floor(m.top())),
                entero(std::ceil(m.right()) - 1), entero(std::ceil(m.bottom()) - 1));
}

// Old-style metafile.

Cwmf::~Cwmf()
{
    libera();
}

HDC Cwmf::graba_inicio(const char* archivo)
{
    libera();
    // The recording is measured on fixed 1024×768 metrics, not on a real device.
    Cmetricas m;
    m.ancho = 1024;
    m.alto = 768;
    m_grabacion = Chdc::grabacion(m);
    m_archivo = archivo ? archivo : "";
    return m_grabacion.get();
}

int Cwmf::cierra()
{
    if (!m_grabacion)
        return 0;
    auto m = std::make_shared<Cmetarchivo>();
    m->operaciones = m_grabacion->grabador()->datos();
    m->marco = m_grabacion->grabador()->limites();
    m->referencia = m_grabacion->metricas();
    m_grabacion.reset();
    m_meta = m;
    if (!m_archivo.empty()) {
        // Unlike `Cemf`, the file receives WMF bytes, and the frame is always the bounds of what
        // was drawn.
        QByteArray b = wmf_de_grabacion(*m);
        std::string archivo = m_archivo;
        m_archivo.clear();
        if (arcgraba_bytes(archivo.c_str(), b.constData(), b.size()) != 0)
            return -1;
    }
    return 0;
}

int Cwmf::bytes(Clis& lista) const
{
    if (!m_meta)
        return 0;
    QByteArray b = wmf_de_grabacion(*m_meta);
    Clis l(1);
    if (l.escribe(b.constData(), static_cast<int>(b.size()), -2) != 0)
        return -1;
    return lista.copia_de(l);
}

int Cwmf::libera()
{
    m_grabacion.reset();
    m_meta.reset();
    m_archivo.clear();
    return 0;
}

// Bitmap selection.

int Cdibbmp::alta(HBITMAP h)
{
    // Selecting the bitmap that is already selected does nothing. Otherwise `libera` first
    // restores whatever the previous selection displaced.
    if (tipo == 1 && mapa == h)
        return 0;
    if (libera() != 0)
        return -1;
    tipo = 1;
    mapa = h;
    // Without a bound context the bitmap is only recorded. When the selection fails, the state is
    // reset to nothing selected.
    if (dc && dc->hdc) {
        HBITMAP antes = dc->hdc->mapa();
        if (!imagen_mapa(h) || !antes) {
            tipo = 0;
            mapa = 0;
            return error_mensaje("dibbmp:alta SelectBitmap");
        }
        dc->hdc->SelectBitmap(h);
        desplazado = antes;
    }
    return 0;
}

int Cdibbmp::libera()
{
    int r = 0;
    // The displaced bitmap is restored only when there is a bound context and something was
    // displaced. The state is reset even when restoring fails.
    if (dc && dc->hdc && desplazado) {
        if (!imagen_mapa(desplazado) || dc->hdc->SelectBitmap(desplazado) == 0)
            r = error_mensaje("dibbmp:libera SelectBitmap");
    }
    tipo = 0;
    mapa = 0;
    desplazado = 0;
    return r;
}
