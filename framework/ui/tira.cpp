/*
 * Manipulates bitmaps whose magenta pixels mean "no picture", and turns them into window icons.
 * Ctira binds a handle through toma and reads its size. libera deletes that handle unless prestada
 * is set. Each cut, scale, mask or colour variant is a new handle the caller owns, often wrapped
 * in another Ctira so that its destructor frees it. Icons are ARGB images: colour comes from
 * color_icono, and alpha is cleared where mascara is white. pon_icono_ventana keeps each window's
 * large and small images in a map, and a destruction observer empties that map.
 */
#include "framework/ui/tira.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstring>
#include <map>
#include <utility>

#include "framework/core/colacion.h"
#include "framework/graphics/icono.h"
#include "framework/sys/programa.h"
#include "framework/ui/sisven.h"

namespace
{

// Alpha is ignored, so 0xFFFF00FF and 0x00FF00FF both count as background.
bool es_magenta(QRgb c)
{
    return (c & 0x00FFFFFF) == 0x00FF00FF;
}

void olvida_iconos(Hventana h);

// The icons every window keeps, forgotten when the window goes.
std::map<Hventana, std::pair<QImage, QImage>>& iconos_ventanas()
{
    static std::map<Hventana, std::pair<QImage, QImage>> m;
    // The observer is registered on first use only, so olvida_iconos runs for destroyed windows
    // once any code has touched the map.
    static bool observado = false;
    if (!observado) {
        observado = true;
        agrega_observador_destruccion(olvida_iconos);
    }
    return m;
}

// Runs from the destruction observer; erasing a window with no entry does nothing.
void olvida_iconos(Hventana h)
{
    iconos_ventanas().erase(h);
}

// Bitmap and cell of a reference; borrowed when it names a bitmap held elsewhere.
HBITMAP celda_de(const char* ref)
{
    int sx = 0, sy = 0, w = 0, h = 0;
    const HBITMAP m = mapa_de_icono(ref, &sx, &sy, &w, &h, nullptr);
    // An unknown reference gives 0, which a Ctira treats as no bitmap.
    if (!m)
        return 0;
    Ctira t(m);
    t.prestada = ref[0] == '>' || static_cast<unsigned char>(ref[0]) == 0xBB;
    const HBITMAP celda = t.recorte(sx, sy, w, h);
    // The handle came from mapa_de_icono and is given back by libera_mapa_de_icono on the next
    // line, so prestada is forced to 1 to stop t's destructor deleting it as well; only the cut
    // cell leaves, owned by the caller.
    t.prestada = 1;
    libera_mapa_de_icono(ref, m);
    return celda;
}

} // namespace

int luminancia_tira(QRgb c)
{
    // Each weighted term is truncated on its own, so white (255,255,255) gives 150 + 76 + 28 =
    // 254, never 255.
    return qGreen(c) * 59 / 100 + qRed(c) * 30 / 100 + qBlue(c) * 11 / 100;
}

Ctira::Ctira(HBITMAP m)
{
    limpia();
    toma(m);
}

Ctira::~Ctira()
{
    libera();
}

int Ctira::limpia()
{
    nombre[0] = 0;
    atada = prestada = 0;
    mapa = 0;
    celda = ancho = alto = 0;
    return 0;
}

int Ctira::toma(HBITMAP m)
{
    // A Ctira binds once: a second toma is ignored until libera clears atada, and a handle without
    // an image leaves it unbound.
    if (atada || !m)
        return 0;
    const QImage* i = imagen_mapa(m);
    if (!i)
        return 0;
    atada = 1;
    mapa = m;
    ancho = i->width();
    alto = i->height();
    return 0;
}

void Ctira::libera()
{
    // Borrowed handles are left to their owner; either way every field is reset.
    if (mapa && !prestada)
        (void)borra_mapa(mapa);
    limpia();
}

int Ctira::copia_de(const Ctira& otra)
{
    // The copy is taken before libera, so a failed copy returns 1 and leaves this Ctira as it was.
    const HBITMAP c = copia_mapa_bits(otra.mapa);
    if (!c)
        return 1;
    libera();
    return toma(c);
}

HBITMAP Ctira::recorte(int x, int y, int w, int h) const
{
    const QImage* i = imagen();
    if (!i)
        return 0;
    // A zero size runs to the edge: with ancho 64 and x 16, w becomes 48; a negative size, or an
    // origin at or past the edge, gives 0.
    if (w == 0)
        w = ancho - x;
    if (h == 0)
        h = alto - y;
    if (w <= 0 || h <= 0)
        return 0;
    return crea_mapa(i->copy(x, y, w, h));
}

HBITMAP Ctira::escala(int w, int h, bool suave) const
{
    const QImage* i = imagen();
    if (!i || w <= 0 || h <= 0)
        return 0;
    // Aspect ratio is ignored, so a 16 x 32 bitmap scaled to 32 x 32 is stretched sideways.
    return crea_mapa(i->scaled(w, h, Qt::IgnoreAspectRatio,
                               suave ? Qt::SmoothTransformation : Qt::FastTransformation));
}

HBITMAP Ctira::mascara() const
{
    const QImage* i = imagen();
    if (!i)
        return 0;
    QImage m(i->size(), QImage::Format_RGB32);
    for (int y = 0; y < i->height(); ++y)
        for (int x = 0; x < i->width(); ++x)
            m.setPixel(x, y, es_magenta(i->pixel(x, y)) ? 0xFFFFFFFF : 0xFF000000);
    return crea_mapa(m);
}

HBITMAP Ctira::color_icono() const
{
    const QImage* i = imagen();
    if (!i)
        return 0;
    QImage c = i->convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (es_magenta(c.pixel(x, y)))
                c.setPixel(x, y, 0xFF000000);
    return crea_mapa(c);
}

void Ctira::dibuja(QPainter& p, int x, int y) const
{
    if (const QImage* i = imagen())
        p.drawImage(x, y, *i);
}

void Ctira::dibuja_transparente(QPainter& p, int x, int y, int modo)
{
    if (modo == 1) {
        dibuja_inhabilitado(p, x, y);
        return;
    }
    QImage* i = imagen_mapa(mapa);
    if (!i)
        return;
    // Mode 2 rewrites the bound image in place, so the bitmap stays grey for later draws; magenta
    // pixels are kept so the transparency pass below still finds them.
    if (modo == 2)
        for (int yy = 0; yy < i->height(); ++yy)
            for (int xx = 0; xx < i->width(); ++xx) {
                const QRgb c = i->pixel(xx, yy);
                if (!es_magenta(c)) {
                    const int g = luminancia_tira(c);
                    i->setPixel(xx, yy, qRgb(g, g, g));
                }
            }
    // A pixel value of 0 is fully transparent in ARGB32, so magenta vanishes while every other
    // pixel stays opaque.
    QImage t = i->convertToFormat(QImage::Format_ARGB32);
    for (int yy = 0; yy < t.height(); ++yy)
        for (int xx = 0; xx < t.width(); ++xx)
            if (es_magenta(t.pixel(xx, yy)))
                t.setPixel(xx, yy, 0);
    p.drawImage(x, y, t);
}

void Ctira::dibuja_inhabilitado(QPainter& p, int x, int y) const
{
    const QImage* i = imagen();
    if (!i)
        return;
    QImage claro(i->size(), QImage::Format_ARGB32), oscuro(i->size(), QImage::Format_ARGB32);
    claro.fill(0);
    oscuro.fill(0);
    for (int yy = 0; yy < i->height(); ++yy)
        for (int xx = 0; xx < i->width(); ++xx) {
            const QRgb c = i->pixel(xx, yy);
            // Only dark pixels, with luminance under 150, are drawn; light pixels and magenta
            // leave nothing, so a mostly white picture shows almost empty.
            if (!es_magenta(c) && luminancia_tira(c) < 150) {
                claro.setPixel(xx, yy, qRgb(192, 192, 192));  // LTGRAY_BRUSH
                oscuro.setPixel(xx, yy, qRgb(128, 128, 128)); // GRAY_BRUSH
            }
        }
    // The light copy, one pixel down and right, is drawn first and the dark copy on top, which
    // gives the embossed look.
    p.drawImage(x + 1, y + 1, claro);
    p.drawImage(x, y, oscuro);
}

QImage Ctira::icono() const
{
    const QImage* i = imagen();
    if (!i)
        return {};
    Cgditemp temporal;
    // Both intermediate handles are owned here and deleted before the image is returned.
    const HBITMAP m = mascara(), c = color_icono();
    QImage r = imagen_mapa(c)->convertToFormat(QImage::Format_ARGB32);
    const QImage& mm = *imagen_mapa(m);
    // Pixels that are white in the mask, the magenta ones, get alpha 0; the rest keep the opaque
    // colour from color_icono.
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (mm.pixel(x, y) == 0xFFFFFFFF)
                r.setPixel(x, y, 0);
    (void)borra_mapa(m);
    (void)borra_mapa(c);
    return r;
}

QImage Ctira::icono32() const
{
    // An exact 32 x 32 bitmap skips scaling; any other size is stretched quickly into a temporary
    // Ctira that deletes the handle on return.
    if (ancho == 32 && alto == 32)
        return icono();
    Ctira copia(escala(32, 32, false));
    return copia.icono();
}

QImage Ctira::icono32_marca(const Ctira* marca) const
{
    // trabajo always owns its handle, a copy or a scaled one, so stamping the overlay never
    // changes this bitmap.
    Ctira trabajo(ancho == 32 && alto == 32 ? copia_mapa_bits(mapa) : escala(32, 32, false));
    if (!trabajo.mapa)
        return {};
    if (marca && marca->mapa) {
        Ctira m(copia_mapa_bits(marca->mapa));
        // The overlay copy is drawn into the middle 16 x 16 of the 32 x 32 work image, in colour
        // mode with smooth scaling, changing that image in place through its handle.
        m.procesa_zona(*imagen_mapa(trabajo.mapa), 8, 8, 16, 16, 0, true);
    }
    return trabajo.icono();
}

void Ctira::procesa_zona(QImage& destino, int x, int y, int w, int h, int modo, bool suave)
{
    if (!mapa || w <= 0 || h <= 0)
        return;
    const Qt::TransformationMode t = suave ? Qt::SmoothTransformation : Qt::FastTransformation;
    // The region is enlarged to this bitmap's own size so the bitmap is drawn at 1:1: with a 32 x
    // 32 overlay and a 16 x 16 region, the region is doubled, painted over, then halved again.
    QImage zona = destino.copy(x, y, w, h).scaled(ancho, alto, Qt::IgnoreAspectRatio, t);
    {
        QPainter p(&zona);
        dibuja_transparente(p, 0, 0, modo);
    }
    QPainter p(&destino);
    // Source mode replaces the region's pixels, alpha included, instead of blending over the old
    // ones.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRect(x, y, w, h), zona.scaled(w, h, Qt::IgnoreAspectRatio, t));
}

Cgditemp::~Cgditemp()
{
    libera();
}

HBITMAP Cgditemp::mapa(int w, int h, bool color, bool registra)
{
    if (w <= 0 || h <= 0)
        return 0;
    // Colour bitmaps start opaque black; monochrome ones start with all bits zero.
    QImage i(w, h, color ? QImage::Format_RGB32 : QImage::Format_Mono);
    i.fill(color ? 0xFF000000u : 0u);
    const HBITMAP m = crea_mapa(std::move(i));
    // Unregistered bitmaps belong to the caller; registered ones are deleted by libera or by the
    // destructor.
    if (registra && m)
        m_mapas.push_back(m);
    return m;
}

void Cgditemp::libera()
{
    for (HBITMAP m : m_mapas)
        (void)borra_mapa(m);
    m_mapas.clear();
}

const char* icono_producto(const char* programa)
{
    // Picks one of two fixed references by comparing the program name with "CUBREL"; a null name
    // gets the second.
    if (programa && compara_texto(programa, "CUBREL", 2) == 0)
        return "¡¡00023232MULTIMED";
    return "¡¡00033232MULTIMED";
}

int pon_icono_ventana(Hventana h, const char* icono, const char* marca)
{
    if (!icono || !*icono)
        return 0;
    const char* base = icono;
    const char* sobre = marca;
    // Without an overlay, the product icon becomes the base and the given reference is stamped on
    // it.
    if (!marca) {
        base = icono_producto(nombre_programa());
        sobre = icono;
    }
    Ctira celda_base(celda_de(base));
    // An empty overlay reference gives an unbound Ctira, so only the large icon is built.
    Ctira celda_sobre(sobre && *sobre ? celda_de(sobre) : 0);
    // The old icons are dropped before the new ones are built, so a reference that fails leaves
    // the window with one icon or none.
    destruye_iconos_ventana(h);
    QImage pequeno = celda_sobre.mapa ? celda_sobre.icono32() : QImage();
    QImage grande = celda_base.mapa
                        ? celda_base.icono32_marca(celda_sobre.mapa ? &celda_sobre : nullptr)
                        : QImage();
    QIcon qi;
    if (!grande.isNull())
        qi.addPixmap(QPixmap::fromImage(grande));
    // The small image is kept at 32 x 32 in the map and scaled to 16 x 16 only for the QIcon.
    if (!pequeno.isNull())
        qi.addPixmap(QPixmap::fromImage(pequeno.scaled(16, 16)));
    if (QWidget* w = widget_ventana(h))
        w->setWindowIcon(qi);
    // Stored even when both images are null, and 0 is returned whatever happened.
    iconos_ventanas()[h] = {grande, pequeno};
    return 0;
}

void destruye_iconos_ventana(Hventana h)
{
    iconos_ventanas().erase(h);
    if (QWidget* w = widget_ventana(h))
        w->setWindowIcon(QIcon());
}

const QImage* icono_grande_ventana(Hventana h)
{
    auto it = iconos_ventanas().find(h);
    // The pointer refers into the map entry and stays valid until that entry is erased by
    // destruction or destruye_iconos_ventana.
    return it == iconos_ventanas().end() ? nullptr : &it->second.first;
}

const QImage* icono_pequeno_ventana(Hventana h)
{
    auto it = iconos_ventanas().find(h);
    return it == iconos_ventanas().end() ? nullptr : &it->second.second;
}
