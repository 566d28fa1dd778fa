/*
 * Emulates a Windows GDI style device context on top of Qt. Chdc keeps the selectable drawing
 * state (pen, brush, font, colours, mapping mode, clip) in Estado, and its output target and
 * caches in Datos. The output target is a QPainter-backed Cpintor, a Cgrabador or a Cpintor_nulo.
 * Each drawing call maps logical coordinates through the world transform and then the
 * window/viewport mapping into rounded device pixels, and builds a QPainterPath. traza then sets
 * up the pen and fill, and envia_modo sends the raster op, background and combined clip only when
 * they changed. Text goes through realiza_fuente, which caches the realised font and its metrics
 * until fuente_lista is cleared; SaveDC/RestoreDC copy whole Estado values to and from a stack.
 */
#include "framework/graphics/hdc.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "framework/core/utf8.h"
#include "framework/graphics/fuentes.h"
#include "framework/graphics/intern/pintor.h"

namespace
{

// Used for every degree/radian conversion, in arc angles and text escapement.
constexpr double PI_HDC = 3.14159265358979323846;

// Colour channels come from the COLORREF macros; alpha is the QColor default, fully opaque.
QColor color_qt(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The 8 x 8 hatches of Windows, one byte per row, the high bit leftmost.
const uint8_t TRAMAS[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00}, // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xff, 0x08, 0x08, 0x08}, // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
};

// Builds an 8 x 8 tile with hatch pixels in colour c and every other pixel transparent, so a
// hatched brush leaves the background showing between the lines.
QImage imagen_trama(int trama, COLORREF c)
{
    // Function-local cache keyed by hatch index and colour; entries are only ever added, so it
    // grows by one tile per distinct pair used.
    static QHash<quint64, QImage> cache;
    // Out-of-range hatch styles are clamped so the row index stays inside the six-entry table,
    // e.g. 9 uses row 5 and -1 uses row 0.
    int t = std::clamp(trama, 0, 5);
    // Style goes in the upper 32 bits and the colour in the lower 32, e.g. style 2 with colour
    // 0x0000FF gives key 0x2000000FF.
    quint64 clave = (static_cast<quint64>(t) << 32) | c;
    auto it = cache.find(clave);
    if (it != cache.end())
        return it.value();
    QImage img(8, 8, QImage::Format_ARGB32);
    // Starts fully transparent so only the set bits are painted.
    img.fill(0);
    // Forces alpha to 0xFF so the hatch ink is opaque.
    QRgb tinta = 0xFF000000u | color_qt(c).rgb();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (TRAMAS[t][y] & (0x80 >> x))
                img.setPixel(x, y, tinta);
    cache.insert(clave, img);
    return img;
}

// A 1-bit pattern takes the text colour for 0 and the background colour for 1.
QImage colorea_patron(const QImage& p, COLORREF texto, COLORREF fondo)
{
    // Patterns that are not 1-bit keep their own colours and are only converted to ARGB32.
    if (p.format() != QImage::Format_Mono && p.format() != QImage::Format_MonoLSB)
        return p.convertToFormat(QImage::Format_ARGB32);
    QImage r(p.size(), QImage::Format_ARGB32);
    QRgb c0 = 0xFF000000u | color_qt(texto).rgb(), c1 = 0xFF000000u | color_qt(fondo).rgb();
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            r.setPixel(x, y, p.pixelIndex(x, y) ? c1 : c0);
    return r;
}

// A fixed 1 x 1 device for QFontMetrics, so text measurement does not depend on the resolution of
// the current output target.
QImage& imagen_medida()
{
    static QImage img(1, 1, QImage::Format_RGB32);
    return img;
}

int redondo(double v)
{
    return entero_redondo(v);
}

} // namespace

// A null pointer gives an empty string; a negative n means the text is NUL-terminated. The bytes
// pass through a_utf8 before being decoded as UTF-8.
QString qtexto(const char* t, int n)
{
    if (!t)
        return QString();
    size_t l = n < 0 ? std::strlen(t) : static_cast<size_t>(n);
    return QString::fromUtf8(a_utf8(std::string_view(t, l)));
}

// The reverse of qtexto: the QString's UTF-8 bytes are handed to de_utf8.
std::string texto_1252(const QString& q)
{
    return de_utf8(q.toUtf8().toStdString());
}

// Everything here is copied by SaveDC and restored by RestoreDC. Defaults: black text, opaque
// white background, R2_COPYPEN, ALTERNATE fill, MM_TEXT with identity mapping and no clip.
struct Chdc::Estado {
    LOGPEN pluma;
    Cbrocha_dc brocha;
    LOGFONT fuente;
    COLORREF texto = 0;
    COLORREF fondo = RGB(255, 255, 255);
    int modo_fondo = OPAQUE;
    int rop2 = R2_COPYPEN;
    int relleno = ALTERNATE;
    int estira = BLACKONWHITE;
    uint32_t alinea = 0;
    int extra = 0;
    int just_extra = 0;
    int just_cuenta = 0;
    QPointF pos;
    int mapa = MM_TEXT;
    QPointF vorg, porg;
    // Extents start 1:1, so an isotropic or anisotropic scale is 1 until both extents are set.
    QSizeF vext{1, 1}, pext{1, 1};
    QTransform mundo;
    // When false, region is ignored by envia_modo and GetClipBox.
    bool recorte = false;
    QPainterPath region; // device space
    // The default brush is solid white and the default font is 11 logical units high (negative
    // lfHeight) at weight 400.
    Estado()
    {
        brocha.lb.lbStyle = BS_SOLID;
        brocha.lb.lbColor = RGB(255, 255, 255);
        fuente.lfHeight = -11;
        fuente.lfWeight = 400;
        std::strcpy(fuente.lfFaceName, "MS Sans Serif");
    }
};

// Output target plus caches. Its members outside Estado, such as the system clip, are not affected
// by SaveDC/RestoreDC.
struct Chdc::Datos {
    Cmetricas m;
    // Owned painter, used for bitmaps and for de_dispositivo; pintor then points at it.
    std::unique_ptr<QPainter> pintor_propio;
    // Not owning: for de_pintor it belongs to the caller.
    QPainter* pintor = nullptr;
    std::unique_ptr<Cpintor> salida;
    // Non-owning alias of salida, set only by grabacion.
    Cgrabador* grabador = nullptr;
    // Handle of the selected bitmap, 0 when none is selected.
    HBITMAP mapa = 0;
    // Resolution applied to every bitmap this dc selects; 96 unless de_mapa gives another.
    double ppp_mapa = 96;
    Estado e;
    // Saved states; save level n lives at index n - 1.
    std::vector<Estado> pila;
    // System clip set by pon_recorte_sistema; it is intersected with the dc clip whenever both are
    // on.
    bool sistema = false;
    QPainterPath region_sistema;
    // Last mode sent to salida; modo_enviado is cleared whenever salida is replaced or a replay
    // may have changed the output's mode, forcing the next envia_modo to send again.
    bool modo_enviado = false;
    Cmodo_salida ultimo;
    // The realised font of the current selection and mapping.
    mutable bool fuente_lista = false;
    mutable Cfuente_qt fq;
    mutable QFont medida;
    // Device-pixel metrics of medida, filled by realiza_fuente.
    mutable int asc = 0, desc = 0, lead = 0, media = 0, maxima = 0, em = 0;
};

Chdc::Chdc() : m_d(std::make_unique<Datos>()) {}

// The own painter is ended before the bitmap is unmarked, so the image is no longer being painted
// when it is released.
Chdc::~Chdc()
{
    if (m_d->pintor_propio && m_d->pintor_propio->isActive())
        m_d->pintor_propio->end();
    if (m_d->mapa)
        marca_mapa_seleccionado(m_d->mapa, false);
}

// Returns null when the handle has no image or the selection fails; SelectBitmap then sets size
// and resolution from the bitmap.
std::unique_ptr<Chdc> Chdc::de_mapa(HBITMAP mapa, double ppp)
{
    QImage* img = imagen_mapa(mapa);
    if (!img)
        return nullptr;
    std::unique_ptr<Chdc> dc(new Chdc());
    dc->m_d->ppp_mapa = ppp;
    dc->m_d->m.tecnologia = DT_RASDISPLAY;
    dc->SelectBitmap(mapa);
    // SelectBitmap leaves mapa at 0 when the painter cannot begin, which this check catches.
    if (dc->m_d->mapa != mapa)
        return nullptr;
    return dc;
}

// The dc owns its painter; if begin fails the partly built dc is destroyed and its destructor
// finds the painter inactive.
std::unique_ptr<Chdc> Chdc::de_dispositivo(QPaintDevice* d, const Cmetricas& m)
{
    if (!d)
        return nullptr;
    std::unique_ptr<Chdc> dc(new Chdc());
    dc->m_d->m = m;
    dc->m_d->pintor_propio = std::make_unique<QPainter>();
    if (!dc->m_d->pintor_propio->begin(d))
        return nullptr;
    dc->m_d->pintor = dc->m_d->pintor_propio.get();
    dc->m_d->salida = std::make_unique<Cpintor_qt>(dc->m_d->pintor);
    return dc;
}

// The painter is borrowed: only a raw pointer is kept, so the caller must keep it active and alive
// for as long as the dc draws.
std::unique_ptr<Chdc> Chdc::de_pintor(QPainter* p, const Cmetricas& m)
{
    if (!p || !p->isActive())
        return nullptr;
    std::unique_ptr<Chdc> dc(new Chdc());
    dc->m_d->m = m;
    dc->m_d->pintor = p;
    dc->m_d->salida = std::make_unique<Cpintor_qt>(p);
    return dc;
}

// No painter or bitmap; salida owns the Cgrabador, and grabador() returns a pointer that is valid
// only while this dc lives.
std::unique_ptr<Chdc> Chdc::grabacion(const Cmetricas& referencia)
{
    std::unique_ptr<Chdc> dc(new Chdc());
    dc->m_d->m = referencia;
    auto g = std::make_unique<Cgrabador>();
    dc->m_d->grabador = g.get();
    dc->m_d->salida = std::move(g);
    return dc;
}

// No painter or bitmap, so GetPixel returns 0xFFFFFFFF and SelectBitmap may still give it a bitmap
// later.
std::unique_ptr<Chdc> Chdc::informacion(const Cmetricas& m)
{
    std::unique_ptr<Chdc> dc(new Chdc());
    dc->m_d->m = m;
    dc->m_d->salida = std::make_unique<Cpintor_nulo>();
    return dc;
}

const Cmetricas& Chdc::metricas() const
{
    return m_d->m;
}

int Chdc::GetDeviceCaps(int i) const
{
    const Cmetricas& m = m_d->m;
    switch (i) {
    case TECHNOLOGY:
        return m.tecnologia;
    case HORZSIZE:
        return redondo(m.ancho * 25.4 / m.ppp_x);
    case VERTSIZE:
        return redondo(m.alto * 25.4 / m.ppp_y);
    case HORZRES:
        return m.ancho;
    case VERTRES:
        return m.alto;
    case BITSPIXEL:
        return 32;
    case LOGPIXELSX:
        return redondo(m.ppp_x);
    case LOGPIXELSY:
        return redondo(m.ppp_y);
    case PHYSICALWIDTH:
        return m.fisico_ancho ? m.fisico_ancho : m.ancho;
    case PHYSICALHEIGHT:
        return m.fisico_alto ? m.fisico_alto : m.alto;
    case PHYSICALOFFSETX:
        return m.desplaza_x;
    case PHYSICALOFFSETY:
        return m.desplaza_y;
    default:
        return 0;
    }
}

Cgrabador* Chdc::grabador() const
{
    return m_d->grabador;
}

HBITMAP Chdc::mapa() const
{
    return m_d->mapa;
}

QPainter* Chdc::pintor() const
{
    return m_d->pintor;
}

// Refused (returns 0) for a handle without an image, and for a dc that paints on a painter without
// a bitmap, as made by de_dispositivo or de_pintor. Otherwise returns the previously selected
// handle, or 0.
HBITMAP Chdc::SelectBitmap(HBITMAP h)
{
    QImage* img = imagen_mapa(h);
    if (!img || (m_d->pintor && !m_d->mapa))
        return 0;
    HBITMAP antes = m_d->mapa;
    // The old painter must end before its image is unmarked or another image is begun.
    if (m_d->pintor_propio && m_d->pintor_propio->isActive())
        m_d->pintor_propio->end();
    if (antes)
        marca_mapa_seleccionado(antes, false);
    // The image behind the handle is itself replaced, so every selected bitmap ends up in one of
    // these three 32-bit formats.
    if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32 &&
        img->format() != QImage::Format_ARGB32_Premultiplied)
        *img = img->convertToFormat(QImage::Format_RGB32);
    // Resolution in dots per metre, e.g. 96 / 0.0254 = 3779.5, rounded to 3780.
    int dpm = redondo(m_d->ppp_mapa / 0.0254);
    img->setDotsPerMeterX(dpm);
    img->setDotsPerMeterY(dpm);
    m_d->pintor_propio = std::make_unique<QPainter>();
    // On failure the dc is left with no bitmap, no painter and a Cpintor_nulo output, yet still
    // returns the old handle.
    if (!m_d->pintor_propio->begin(img)) {
        m_d->pintor = nullptr;
        m_d->mapa = 0;
        m_d->salida = std::make_unique<Cpintor_nulo>();
        return antes;
    }
    marca_mapa_seleccionado(h, true);
    m_d->mapa = h;
    m_d->pintor = m_d->pintor_propio.get();
    m_d->salida = std::make_unique<Cpintor_qt>(m_d->pintor);
    // The new output object has received no mode yet.
    m_d->modo_enviado = false;
    // Device metrics follow the bitmap, so GetDeviceCaps and GetClipBox see its size and
    // resolution.
    m_d->m.ppp_x = m_d->m.ppp_y = m_d->ppp_mapa;
    m_d->m.ancho = img->width();
    m_d->m.alto = img->height();
    return antes;
}

LOGPEN Chdc::SelectPen(const LOGPEN& p)
{
    // Like GDI selection, each Select call returns the previous value.
    return std::exchange(m_d->e.pluma, p);
}

Cbrocha_dc Chdc::SelectBrush(const Cbrocha_dc& b)
{
    return std::exchange(m_d->e.brocha, b);
}

LOGFONT Chdc::SelectFont(const LOGFONT& f)
{
    // A new font needs realising again before the next measurement or text output.
    m_d->fuente_lista = false;
    return std::exchange(m_d->e.fuente, f);
}

const LOGPEN& Chdc::pen() const
{
    return m_d->e.pluma;
}
const Cbrocha_dc& Chdc::brush() const
{
    return m_d->e.brocha;
}
const LOGFONT& Chdc::font() const
{
    return m_d->e.fuente;
}

COLORREF Chdc::SetTextColor(COLORREF c)
{
    return std::exchange(m_d->e.texto, c);
}

COLORREF Chdc::GetTextColor() const
{
    return m_d->e.texto;
}

COLORREF Chdc::SetBkColor(COLORREF c)
{
    return std::exchange(m_d->e.fondo, c);
}

COLORREF Chdc::GetBkColor() const
{
    return m_d->e.fondo;
}

int Chdc::SetBkMode(int modo)
{
    // Values other than OPAQUE and TRANSPARENT are ignored, and the current mode is returned.
    if (modo == OPAQUE || modo == TRANSPARENT)
        return std::exchange(m_d->e.modo_fondo, modo);
    return m_d->e.modo_fondo;
}

int Chdc::GetBkMode() const
{
    return m_d->e.modo_fondo;
}

int Chdc::SetROP2(int rop)
{
    // Out-of-range raster ops are ignored in the same way.
    if (rop >= R2_BLACK && rop <= R2_WHITE)
        return std::exchange(m_d->e.rop2, rop);
    return m_d->e.rop2;
}

int Chdc::SetPolyFillMode(int modo)
{
    if (modo == ALTERNATE || modo == WINDING)
        return std::exchange(m_d->e.relleno, modo);
    return m_d->e.relleno;
}

int Chdc::SetStretchBltMode(int modo)
{
    // Not checked; only HALFTONE has an effect, turning on smooth scaling in envia_modo.
    return std::exchange(m_d->e.estira, modo);
}

uint32_t Chdc::SetTextAlign(uint32_t flags)
{
    // Not checked; texto_q reads the horizontal and vertical bits and TA_UPDATECP.
    return std::exchange(m_d->e.alinea, flags);
}

uint32_t Chdc::GetTextAlign() const
{
    return m_d->e.alinea;
}

int Chdc::SetTextCharacterExtra(int extra)
{
    // The extra spacing is in logical units and realiza_fuente scales it into device pixels.
    m_d->fuente_lista = false;
    return std::exchange(m_d->e.extra, extra);
}

int Chdc::SetTextJustification(int extra, int cuenta)
{
    // A count of zero or less clears justification entirely; the call always reports success.
    m_d->e.just_extra = cuenta > 0 ? extra : 0;
    m_d->e.just_cuenta = cuenta > 0 ? cuenta : 0;
    return 1;
}

// Returns the previous mode, or 0 without change for an out-of-range mode. Entering isotropic or
// anisotropic from any other mode resets both extents to 1:1; switching between those two keeps
// them.
int Chdc::SetMapMode(int modo)
{
    int a = m_d->e.mapa;
    if (modo < MM_TEXT || modo > MM_ANISOTROPIC)
        return 0;
    if ((modo == MM_ISOTROPIC || modo == MM_ANISOTROPIC) && a != MM_ISOTROPIC &&
        a != MM_ANISOTROPIC) {
        m_d->e.vext = QSizeF(1, 1);
        m_d->e.pext = QSizeF(1, 1);
    }
    m_d->e.mapa = modo;
    m_d->fuente_lista = false;
    return a;
}

int Chdc::GetMapMode() const
{
    return m_d->e.mapa;
}

void Chdc::SetWindowOrgEx(double x, double y)
{
    // Origins only shift positions, so the realised font stays valid.
    m_d->e.vorg = QPointF(x, y);
}

void Chdc::SetWindowExtEx(double x, double y)
{
    // Ignored outside the isotropic and anisotropic modes, and for zero sizes, which would make
    // escala_x/escala_y divide by zero.
    if (x != 0 && y != 0 && (m_d->e.mapa == MM_ISOTROPIC || m_d->e.mapa == MM_ANISOTROPIC)) {
        m_d->e.vext = QSizeF(x, y);
        m_d->fuente_lista = false;
    }
}

void Chdc::SetViewportOrgEx(double x, double y)
{
    m_d->e.porg = QPointF(x, y);
}

void Chdc::SetViewportExtEx(double x, double y)
{
    if (x != 0 && y != 0 && (m_d->e.mapa == MM_ISOTROPIC || m_d->e.mapa == MM_ANISOTROPIC)) {
        m_d->e.pext = QSizeF(x, y);
        m_d->fuente_lista = false;
    }
}

void Chdc::SetWorldTransform(const QTransform& t)
{
    m_d->e.mundo = t;
    m_d->fuente_lista = false;
}

QTransform Chdc::GetWorldTransform() const
{
    return m_d->e.mundo;
}

// Device pixels per logical unit along x. E.g. MM_LOMETRIC at 300 dpi gives 300 / 254 = 1.18 px
// per 0.1 mm. MM_ISOTROPIC takes the smaller magnitude of the two axis ratios and keeps the sign
// of the x ratio.
double Chdc::escala_x() const
{
    const Estado& e = m_d->e;
    switch (e.mapa) {
    case MM_LOMETRIC:
        return m_d->m.ppp_x / 254.0;
    case MM_HIMETRIC:
        return m_d->m.ppp_x / 2540.0;
    case MM_LOENGLISH:
        return m_d->m.ppp_x / 100.0;
    case MM_HIENGLISH:
        return m_d->m.ppp_x / 1000.0;
    case MM_TWIPS:
        return m_d->m.ppp_x / 1440.0;
    case MM_ISOTROPIC: {
        double sx = e.pext.width() / e.vext.width(), sy = e.pext.height() / e.vext.height();
        double m = std::min(std::fabs(sx), std::fabs(sy));
        return sx < 0 ? -m : m;
    }
    case MM_ANISOTROPIC:
        return e.pext.width() / e.vext.width();
    default:
        return 1;
    }
}

// Same as escala_x, but the fixed metric and English modes are negative because logical y grows
// upward there, e.g. MM_TWIPS at 96 dpi gives -96 / 1440 = -0.0667.
double Chdc::escala_y() const
{
    const Estado& e = m_d->e;
    switch (e.mapa) {
    case MM_LOMETRIC:
        return -m_d->m.ppp_y / 254.0;
    case MM_HIMETRIC:
        return -m_d->m.ppp_y / 2540.0;
    case MM_LOENGLISH:
        return -m_d->m.ppp_y / 100.0;
    case MM_HIENGLISH:
        return -m_d->m.ppp_y / 1000.0;
    case MM_TWIPS:
        return -m_d->m.ppp_y / 1440.0;
    case MM_ISOTROPIC: {
        double sx = e.pext.width() / e.vext.width(), sy = e.pext.height() / e.vext.height();
        double m = std::min(std::fabs(sx), std::fabs(sy));
        return sy < 0 ? -m : m;
    }
    case MM_ANISOTROPIC:
        return e.pext.height() / e.vext.height();
    default:
        return 1;
    }
}

// World transform first, then subtract the window origin, scale, and add the viewport origin. E.g.
// MM_LOENGLISH at 100 dpi with viewport origin (0, 500): logical (100, 200) maps to (100, -200 +
// 500) = (100, 300).
QPointF Chdc::LPtoDP(QPointF p) const
{
    const Estado& e = m_d->e;
    QPointF q = e.mundo.map(p);
    return QPointF((q.x() - e.vorg.x()) * escala_x() + e.porg.x(),
                   (q.y() - e.vorg.y()) * escala_y() + e.porg.y());
}

// Undoes LPtoDP in reverse order; a world transform that cannot be inverted is replaced by the
// identity, as QTransform::inverted does.
QPointF Chdc::DPtoLP(QPointF p) const
{
    const Estado& e = m_d->e;
    double sx = escala_x(), sy = escala_y();
    QPointF q((p.x() - e.porg.x()) / sx + e.vorg.x(), (p.y() - e.porg.y()) / sy + e.vorg.y());
    return e.mundo.inverted().map(q);
}

// Rounding here snaps every shape built from it to whole device pixels.
Cpun Chdc::dispositivo(double x, double y) const
{
    QPointF d = LPtoDP(QPointF(x, y));
    return {redondo(d.x()), redondo(d.y())};
}

// Returns the new depth, so the first save is level 1.
int Chdc::SaveDC()
{
    m_d->pila.push_back(m_d->e);
    return static_cast<int>(m_d->pila.size());
}

// A positive level restores that save and discards it and every later one; a negative level counts
// back from the top. E.g. with 3 saves, -1 gives destino 3, restores pila[2] and leaves 2 saves. 0
// and levels beyond the stack fail.
bool Chdc::RestoreDC(int nivel)
{
    int n = static_cast<int>(m_d->pila.size());
    int destino = nivel < 0 ? n + nivel + 1 : nivel;
    if (destino < 1 || destino > n)
        return false;
    m_d->e = m_d->pila[static_cast<size_t>(destino - 1)];
    m_d->pila.resize(static_cast<size_t>(destino - 1));
    // The restored state may carry a different font, mapping or extra spacing.
    m_d->fuente_lista = false;
    return true;
}

namespace
{

QPainterPath camino_rect(const QRectF& r)
{
    QPainterPath p;
    p.addRect(r);
    return p;
}

// Dash patterns of the pen styles: in widths for a wide pen, in pixels for the one-pixel pen
// that Windows draws by hand. Empty for a solid pen.
QVector<qreal> trazos_pluma(int estilo, bool geometrica)
{
    switch (estilo) {
    case PS_DASH:
        return geometrica ? QVector<qreal>{3, 1} : QVector<qreal>{18, 6};
    case PS_DOT:
        return geometrica ? QVector<qreal>{1, 1} : QVector<qreal>{3, 3};
    case PS_DASHDOT:
        return geometrica ? QVector<qreal>{3, 1, 1, 1} : QVector<qreal>{9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return geometrica ? QVector<qreal>{3, 1, 1, 1, 1, 1} : QVector<qreal>{9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

} // namespace

// The rectangle is mapped to device space now, so later mapping changes do not move the clip. With
// no clip active, the rectangle alone becomes the clip.
void Chdc::IntersectClipRect(int l, int t, int r, int b)
{
    QPainterPath p = camino_rect(caja_disp(l, t, r, b));
    Estado& e = m_d->e;
    e.region = e.recorte ? e.region.intersected(p) : p;
    e.recorte = true;
}

void Chdc::ExcludeClipRect(int l, int t, int r, int b)
{
    QPainterPath p = camino_rect(caja_disp(l, t, r, b));
    Estado& e = m_d->e;
    // With no clip active, a rectangle 2e7 device pixels wide centred on the origin stands for the
    // whole surface before the hole is cut out.
    QPainterPath todo = e.recorte ? e.region : camino_rect(QRectF(-1e7, -1e7, 2e7, 2e7));
    e.region = todo.subtracted(p);
    e.recorte = true;
}

// The path is taken as device space; null removes the dc clip but leaves the system clip.
void Chdc::SelectClipPath(const QPainterPath* region)
{
    m_d->e.recorte = region != nullptr;
    m_d->e.region = region ? *region : QPainterPath();
}

// Kept outside Estado, so SelectClipPath, SaveDC and RestoreDC never change it.
void Chdc::pon_recorte_sistema(const QPainterPath* region)
{
    m_d->sistema = region != nullptr;
    m_d->region_sistema = region ? *region : QPainterPath();
}

// The device bounds are narrowed by the bounding boxes of the active clips and mapped back to
// logical units, with min/max because mapping can flip axes. E.g. MM_LOENGLISH at 100 dpi on 850 x
// 1100 px gives (0, -1100, 850, 0).
Crec Chdc::GetClipBox() const
{
    QRectF r(0, 0, m_d->m.ancho, m_d->m.alto);
    if (m_d->e.recorte)
        r = r.intersected(m_d->e.region.boundingRect());
    if (m_d->sistema)
        r = r.intersected(m_d->region_sistema.boundingRect());
    QPointF a = DPtoLP(r.topLeft()), b = DPtoLP(r.bottomRight());
    return Crec(redondo(std::min(a.x(), b.x())), redondo(std::min(a.y(), b.y())),
                redondo(std::max(a.x(), b.x())), redondo(std::max(a.y(), b.y())));
}

// Both corners are rounded to pixels and then ordered, so a flipped y axis still gives a rectangle
// of positive size.
QRectF Chdc::caja_disp(int l, int t, int r, int b) const
{
    Cpun a = dispositivo(l, t), c = dispositivo(r, b);
    return QRectF(QPointF(std::min(a.x, c.x), std::min(a.y, c.y)),
                  QPointF(std::max(a.x, c.x), std::max(a.y, c.y)));
}

// Builds the complete mode each time, intersecting the dc and system clips when both are on. It is
// sent only if it differs from the last one sent, so repeated drawing with unchanged state sends
// it once.
void Chdc::envia_modo()
{
    const Estado& e = m_d->e;
    Cmodo_salida m;
    m.rop2 = e.rop2;
    m.opaco = e.modo_fondo == OPAQUE;
    m.fondo = color_qt(e.fondo);
    m.suave = e.estira == HALFTONE;
    if (e.recorte && m_d->sistema) {
        m.recorte = true;
        m.region = e.region.intersected(m_d->region_sistema);
    } else if (e.recorte) {
        m.recorte = true;
        m.region = e.region;
    } else if (m_d->sistema) {
        m.recorte = true;
        m.region = m_d->region_sistema;
    }
    if (m_d->modo_enviado && m == m_d->ultimo)
        return;
    m_d->salida->modo(m);
    m_d->ultimo = m;
    m_d->modo_enviado = true;
}

// Turns the current pen and brush into a Cpluma and a Crelleno and sends the path with them;
// con_pluma and con_relleno let callers use only one of the two.
void Chdc::traza(const QPainterPath& camino, bool con_pluma, bool con_relleno)
{
    const Estado& e = m_d->e;
    Cpluma pl;
    // The low four bits hold the dash style; the bits above hold the geometric flag, end cap and
    // join.
    int estilo = static_cast<int>(e.pluma.lopnStyle & 0xF);
    if (con_pluma && estilo != PS_NULL) {
        pl.nula = false;
        pl.color = color_qt(e.pluma.lopnColor);
        // A pen counts as wide if it is flagged geometric or is more than 1 unit wide, and is kept
        // wide only if its scaled width reaches 1.5 px. E.g. width 10 in MM_LOMETRIC at 300 dpi
        // gives 11.8, drawn 12 px; width 1 there gives 1.18 and falls back to the one-pixel pen.
        bool geometrica = (e.pluma.lopnStyle & PS_GEOMETRIC) != 0 || e.pluma.lopnWidth > 1;
        double ancho = std::fabs(e.pluma.lopnWidth * escala_x());
        if (geometrica && ancho >= 1.5) {
            pl.ancho = std::round(ancho);
            int fin = static_cast<int>(e.pluma.lopnStyle & 0xF00);
            // Flat maps to 0 and square to 1; any other cap, round included, maps to 2. The join
            // bits map the same way: miter 0, bevel 1, others 2.
            pl.extremo = fin == PS_ENDCAP_FLAT ? 0 : (fin == PS_ENDCAP_SQUARE ? 1 : 2);
            int un = static_cast<int>(e.pluma.lopnStyle & 0xF000);
            pl.union_ = un == PS_JOIN_MITER ? 0 : (un == PS_JOIN_BEVEL ? 1 : 2);
            pl.trazos = trazos_pluma(estilo, true);
        } else {
            // The one-pixel pen of Windows leaves out the end point of each line.
            pl.ancho = 0;
            // Zero width with flat ends is the one-pixel case, with its dash pattern in pixels.
            pl.extremo = 0;
            pl.trazos = trazos_pluma(estilo, false);
        }
    }
    Crelleno re;
    if (con_relleno) {
        const Cbrocha_dc& b = e.brocha;
        // Solid and hatched brushes use their own colour; pattern brushes take their colours from
        // the current text and background colours at draw time. Other styles leave tipo 0, meaning
        // no fill.
        switch (b.lb.lbStyle) {
        case BS_SOLID:
            re.tipo = 1;
            re.color = color_qt(b.lb.lbColor);
            break;
        case BS_HATCHED:
            re.tipo = 2;
            re.patron = imagen_trama(b.lb.lbHatch, b.lb.lbColor);
            break;
        case BS_PATTERN:
        case BS_DIBPATTERN:
            if (!b.patron.isNull()) {
                re.tipo = 2;
                re.patron = colorea_patron(b.patron, e.texto, e.fondo);
            }
            break;
        default:
            break;
        }
    }
    // If the pen stays null and no fill type was chosen, nothing is sent, not even the mode.
    if (pl.nula && re.tipo == 0)
        return;
    envia_modo();
    QPainterPath p = camino;
    // The fill rule is set on a copy, so the caller's path is left unchanged.
    p.setFillRule(e.relleno == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    m_d->salida->camino(p, pl, re);
}

// The current position is kept in logical units; the previous one is reported rounded.
void Chdc::MoveToEx(int x, int y, Cpun* antes)
{
    if (antes)
        *antes = {redondo(m_d->e.pos.x()), redondo(m_d->e.pos.y())};
    m_d->e.pos = QPointF(x, y);
}

Cpun Chdc::posicion() const
{
    return {redondo(m_d->e.pos.x()), redondo(m_d->e.pos.y())};
}

// Draws from the current position with the pen only, then moves the position to the end point
// whether or not anything was drawn.
void Chdc::LineTo(int x, int y)
{
    Cpun a = dispositivo(m_d->e.pos.x(), m_d->e.pos.y()), b = dispositivo(x, y);
    QPainterPath p;
    p.moveTo(a.x, a.y);
    p.lineTo(b.x, b.y);
    traza(p, true, false);
    m_d->e.pos = QPointF(x, y);
}

void Chdc::Polyline(const Cpun* pts, int n)
{
    // Fewer than two points draw nothing.
    if (!pts || n < 2)
        return;
    QPainterPath p;
    for (int i = 0; i < n; ++i) {
        Cpun d = dispositivo(pts[i].x, pts[i].y);
        if (i == 0)
            p.moveTo(d.x, d.y);
        else
            p.lineTo(d.x, d.y);
    }
    traza(p, true, false);
}

// Starts at the current position, so a single point already draws a segment; the position ends on
// the last point.
void Chdc::PolylineTo(const Cpun* pts, int n)
{
    if (!pts || n < 1)
        return;
    QPainterPath p;
    Cpun a = dispositivo(m_d->e.pos.x(), m_d->e.pos.y());
    p.moveTo(a.x, a.y);
    for (int i = 0; i < n; ++i) {
        Cpun d = dispositivo(pts[i].x, pts[i].y);
        p.lineTo(d.x, d.y);
    }
    traza(p, true, false);
    m_d->e.pos = QPointF(pts[n - 1].x, pts[n - 1].y);
}

void Chdc::Polygon(const Cpun* pts, int n)
{
    // Delegates to PolyPolygon with one part of n points.
    if (!pts || n < 2)
        return;
    int cuenta = n;
    PolyPolygon(pts, &cuenta, 1);
}

// Points are read in order across all parts, k running on from part to part, so pts must hold the
// sum of the counts. Each non-empty part is closed, and the fill rule applies to the whole path,
// so overlapping parts interact.
void Chdc::PolyPolygon(const Cpun* pts, const int* cuentas, int partes)
{
    if (!pts || !cuentas || partes < 1)
        return;
    QPainterPath p;
    int k = 0;
    for (int j = 0; j < partes; ++j) {
        for (int i = 0; i < cuentas[j]; ++i, ++k) {
            Cpun d = dispositivo(pts[k].x, pts[k].y);
            if (i == 0)
                p.moveTo(d.x, d.y);
            else
                p.lineTo(d.x, d.y);
        }
        if (cuentas[j] > 0)
            p.closeSubpath();
    }
    traza(p, true, true);
}

// Like PolyPolygon, but the parts stay open and unfilled; a part of one point only moves the pen.
void Chdc::PolyPolyline(const Cpun* pts, const int* cuentas, int partes)
{
    if (!pts || !cuentas || partes < 1)
        return;
    QPainterPath p;
    int k = 0;
    for (int j = 0; j < partes; ++j)
        for (int i = 0; i < cuentas[j]; ++i, ++k) {
            Cpun d = dispositivo(pts[k].x, pts[k].y);
            if (i == 0)
                p.moveTo(d.x, d.y);
            else
                p.lineTo(d.x, d.y);
        }
    traza(p, true, false);
}

// Takes a start point followed by groups of three (two controls and an end). Leftover points are
// ignored, e.g. n = 6 draws one curve from pts 0 to 3 and drops pts 4 and 5.
void Chdc::PolyBezier(const Cpun* pts, int n)
{
    if (!pts || n < 4)
        return;
    QPainterPath p;
    Cpun a = dispositivo(pts[0].x, pts[0].y);
    p.moveTo(a.x, a.y);
    for (int i = 1; i + 2 < n; i += 3) {
        Cpun c1 = dispositivo(pts[i].x, pts[i].y), c2 = dispositivo(pts[i + 1].x, pts[i + 1].y),
             e = dispositivo(pts[i + 2].x, pts[i + 2].y);
        p.cubicTo(c1.x, c1.y, c2.x, c2.y, e.x, e.y);
    }
    traza(p, true, false);
}

// Starts from the current position and moves it to the end of each complete curve; leftover points
// are ignored.
void Chdc::PolyBezierTo(const Cpun* pts, int n)
{
    if (!pts || n < 3)
        return;
    QPainterPath p;
    Cpun a = dispositivo(m_d->e.pos.x(), m_d->e.pos.y());
    p.moveTo(a.x, a.y);
    for (int i = 0; i + 2 < n; i += 3) {
        Cpun c1 = dispositivo(pts[i].x, pts[i].y), c2 = dispositivo(pts[i + 1].x, pts[i + 1].y),
             e = dispositivo(pts[i + 2].x, pts[i + 2].y);
        p.cubicTo(c1.x, c1.y, c2.x, c2.y, e.x, e.y);
        m_d->e.pos = QPointF(pts[i + 2].x, pts[i + 2].y);
    }
    traza(p, true, false);
}

namespace
{

// The rectangle Windows outlines for shape corners (l, t)-(r, b): its right and bottom edges
// lie one pixel inside r and b.
QRectF forma(const QRectF& d)
{
    // E.g. corners (10, 10)-(20, 20) give a 9 x 9 rectangle whose outline covers pixels 10 to 19.
    return QRectF(d.left(), d.top(), std::max(0.0, d.width() - 1), std::max(0.0, d.height() - 1));
}

} // namespace

// A box less than one pixel wide or high draws nothing.
void Chdc::Rectangle(int l, int t, int r, int b)
{
    QRectF d = caja_disp(l, t, r, b);
    if (d.width() < 1 || d.height() < 1)
        return;
    traza(camino_rect(forma(d)), true, true);
}

// Corner sizes are full ellipse diameters, halved into radii in device pixels and capped at half
// the box so the corners cannot overlap.
void Chdc::RoundRect(int l, int t, int r, int b, int w, int h)
{
    QRectF d = forma(caja_disp(l, t, r, b));
    double rx = std::fabs(w * escala_x()) / 2, ry = std::fabs(h * escala_y()) / 2;
    QPainterPath p;
    p.addRoundedRect(d, std::min(rx, d.width() / 2), std::min(ry, d.height() / 2));
    traza(p, true, true);
}

void Chdc::Ellipse(int l, int t, int r, int b)
{
    QPainterPath p;
    p.addEllipse(forma(caja_disp(l, t, r, b)));
    traza(p, true, true);
}

namespace
{

// Start angle and sweep (degrees, counter-clockwise as seen) of an arc given by its box and
// two radial points, as Windows draws them.
void angulos_arco(const QRectF& caja, QPointF a, QPointF b, double& inicio, double& barrido)
{
    QPointF c = caja.center();
    // Scaling each offset by the box's other dimension gives the parametric ellipse angle that
    // arcTo expects, with y negated because device y grows downward. E.g. a 200 x 100 box centred
    // at (100, 50) and the point (200, 0) give atan2(50 * 200, 100 * 100) = 45 degrees.
    double a1 = std::atan2(-(a.y() - c.y()) * caja.width(), (a.x() - c.x()) * caja.height());
    double a2 = std::atan2(-(b.y() - c.y()) * caja.width(), (b.x() - c.x()) * caja.height());
    inicio = a1 * 180 / PI_HDC;
    barrido = (a2 - a1) * 180 / PI_HDC;
    // The sweep is brought into (0, 360], so equal radial directions give a full ellipse.
    while (barrido <= 0)
        barrido += 360;
    while (barrido > 360)
        barrido -= 360;
}

} // namespace

// Outline only, always swept counter-clockwise as seen from the start radial to the end radial.
void Chdc::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    QRectF d = forma(caja_disp(l, t, r, b));
    double ini, bar;
    angulos_arco(d, LPtoDP(QPointF(x1, y1)), LPtoDP(QPointF(x2, y2)), ini, bar);
    QPainterPath p;
    p.arcMoveTo(d, ini);
    p.arcTo(d, ini, bar);
    traza(p, true, false);
}

void Chdc::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    QRectF d = forma(caja_disp(l, t, r, b));
    double ini, bar;
    angulos_arco(d, LPtoDP(QPointF(x1, y1)), LPtoDP(QPointF(x2, y2)), ini, bar);
    QPainterPath p;
    // arcTo joins the centre to the arc start with a line, and closing adds the second radius.
    p.moveTo(d.center());
    p.arcTo(d, ini, bar);
    p.closeSubpath();
    traza(p, true, true);
}

void Chdc::Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    QRectF d = forma(caja_disp(l, t, r, b));
    double ini, bar;
    angulos_arco(d, LPtoDP(QPointF(x1, y1)), LPtoDP(QPointF(x2, y2)), ini, bar);
    QPainterPath p;
    p.arcMoveTo(d, ini);
    p.arcTo(d, ini, bar);
    // Closing joins the arc ends with a straight chord.
    p.closeSubpath();
    traza(p, true, true);
}

// Paints a 1 x 1 device rectangle through the normal fill path, with no pen, a default brush
// coloured c and R2_COPYPEN. The whole state is restored afterwards, and the requested colour is
// returned rather than a value read back.
COLORREF Chdc::SetPixel(int x, int y, COLORREF c)
{
    Cpun d = dispositivo(x, y);
    Estado guarda = m_d->e;
    m_d->e.pluma.lopnStyle = PS_NULL;
    m_d->e.brocha = Cbrocha_dc();
    m_d->e.brocha.lb.lbColor = c;
    m_d->e.rop2 = R2_COPYPEN;
    traza(camino_rect(QRectF(d.x, d.y, 1, 1)), false, true);
    m_d->e = guarda;
    return c;
}

// Reads only from the selected bitmap; with no bitmap, or a point outside it, it returns
// 0xFFFFFFFF.
COLORREF Chdc::GetPixel(int x, int y) const
{
    QImage* img = imagen_mapa(m_d->mapa);
    Cpun d = dispositivo(x, y);
    if (!img || !img->rect().contains(d.x, d.y))
        return 0xFFFFFFFF;
    QRgb p = img->pixel(d.x, d.y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Unlike Rectangle, the box is not shrunk by a pixel, so r.der - r.izq pixels are filled. The
// brush and raster op are swapped in only for this call.
void Chdc::FillRect(const Crec& r, const Cbrocha_dc& b)
{
    QRectF d = caja_disp(r.izq, r.sup, r.der, r.inf);
    if (d.isEmpty())
        return;
    Cbrocha_dc antes = m_d->e.brocha;
    int rop = m_d->e.rop2;
    m_d->e.brocha = b;
    m_d->e.rop2 = R2_COPYPEN;
    traza(camino_rect(d), false, true);
    m_d->e.brocha = antes;
    m_d->e.rop2 = rop;
}

// PATCOPY becomes a plain FillRect. Other raster ops send a 1 x 1 black source with the brush
// colour, and salida combines them over the box.
void Chdc::PatBlt(int x, int y, int w, int h, uint32_t rop)
{
    QRectF d = caja_disp(x, y, x + w, y + h);
    if (d.isEmpty())
        return;
    if (rop == PATCOPY) {
        FillRect(Crec(x, y, x + w, y + h), m_d->e.brocha);
        return;
    }
    QImage uno(1, 1, QImage::Format_RGB32);
    uno.fill(Qt::black);
    QColor brocha = color_qt(m_d->e.brocha.lb.lbColor);
    envia_modo();
    m_d->salida->imagen(d, uno, QRect(0, 0, 1, 1), rop, brocha);
}

// Linear gradient from the top-left corner to the bottom-left (vertical) or top-right corner,
// filled with no pen.
void Chdc::GradientFillRect(const Crec& r, COLORREF c1, COLORREF c2, bool vertical)
{
    QRectF d = caja_disp(r.izq, r.sup, r.der, r.inf);
    if (d.isEmpty())
        return;
    Crelleno re;
    re.tipo = 3;
    re.color = color_qt(c1);
    re.color2 = color_qt(c2);
    re.g1 = d.topLeft();
    re.g2 = vertical ? d.bottomLeft() : d.topRight();
    envia_modo();
    QPainterPath p = camino_rect(d);
    m_d->salida->camino(p, Cpluma(), re);
}

// Empty images or rectangles are ignored before the mode is sent.
void Chdc::imagen_q(const QRectF& destino, const QImage& img, const QRect& origen, uint32_t rop)
{
    if (img.isNull() || destino.isEmpty() || origen.isEmpty())
        return;
    envia_modo();
    m_d->salida->imagen(destino, img, origen, rop, color_qt(m_d->e.brocha.lb.lbColor));
}

void Chdc::BitBlt(int x, int y, int w, int h, const Chdc* fuente, int sx, int sy, uint32_t rop)
{
    // Same-size copy: the source size equals the destination size.
    StretchBlt(x, y, w, h, fuente, sx, sy, w, h, rop);
}

void Chdc::StretchBlt(int x, int y, int w, int h, const Chdc* fuente, int sx, int sy, int sw,
                      int sh, uint32_t rop)
{
    // The source must be a dc with a selected bitmap; without one, only raster ops that need no
    // source are carried out, through PatBlt.
    QImage* img = fuente ? imagen_mapa(fuente->m_d->mapa) : nullptr;
    QRectF d = caja_disp(x, y, x + w, y + h);
    if (!img) {
        if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY || rop == DSTINVERT)
            PatBlt(x, y, w, h, rop);
        return;
    }
    // The source rectangle is mapped with the source dc's own mapping; the -1 is needed because
    // QRect's bottom-right corner is inclusive, e.g. (0, 0)-(10, 10) gives a 10 x 10 QRect.
    Cpun a = fuente->dispositivo(sx, sy), b = fuente->dispositivo(sx + sw, sy + sh);
    QRect o(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
            QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
    // A source reaching past the bitmap copies only what lies on it.
    QRect dentro = o.intersected(img->rect());
    if (dentro.isEmpty())
        return;
    if (dentro != o) {
        // The destination is cut in the same proportion. E.g. o = (-5, 0, 20 x 10) on an image
        // starting at x 0 gives dentro (0, 0, 15 x 10); with a 40 px wide destination fx = 2, so
        // it moves 10 px right and becomes 30 px wide.
        double fx = d.width() / o.width(), fy = d.height() / o.height();
        d = QRectF(d.left() + (dentro.left() - o.left()) * fx,
                   d.top() + (dentro.top() - o.top()) * fy, dentro.width() * fx,
                   dentro.height() * fy);
    }
    // The source may be the bitmap being drawn on: copy what is read first.
    imagen_q(d, img->copy(dentro), QRect(QPoint(0, 0), dentro.size()), rop);
}

// The source rectangle is in image pixels with no mapping, and negative sizes are normalised; only
// the destination goes through the dc mapping.
void Chdc::DrawImage(int x, int y, int w, int h, const QImage& img, int sx, int sy, int sw, int sh,
                     uint32_t rop)
{
    QRect o(sx, sy, sw, sh);
    QRect dentro = o.normalized().intersected(img.rect());
    if (dentro.isEmpty())
        return;
    QRectF d = caja_disp(x, y, x + w, y + h);
    o = o.normalized();
    if (dentro != o) {
        double fx = d.width() / o.width(), fy = d.height() / o.height();
        d = QRectF(d.left() + (dentro.left() - o.left()) * fx,
                   d.top() + (dentro.top() - o.top()) * fy, dentro.width() * fx,
                   dentro.height() * fy);
    }
    imagen_q(d, img, dentro, rop);
}

// Realises the current LOGFONT at the current scale and caches the QFont and its integer metrics.
// Heights are logical times |escala_y|; a non-zero height that rounds to 0 becomes -1 or 1 with
// its sign kept. A zero height leaves the choice to em_de_altura, with 12 points at the device
// resolution as the default, e.g. 16 px at 96 dpi.
void Chdc::realiza_fuente() const
{
    if (m_d->fuente_lista)
        return;
    const LOGFONT& lf = m_d->e.fuente;
    double sy = std::fabs(escala_y()), sx = std::fabs(escala_x());
    Cfuente_qt f;
    f.familia = familia_fuente(lf.lfFaceName, lf.lfPitchAndFamily);
    f.peso = lf.lfWeight > 0 ? lf.lfWeight : 400;
    f.cursiva = lf.lfItalic != 0;
    f.subrayada = lf.lfUnderline != 0;
    f.tachada = lf.lfStrikeOut != 0;
    int alto = lf.lfHeight == 0 ? 0 : redondo(lf.lfHeight * sy);
    if (lf.lfHeight != 0 && alto == 0)
        alto = lf.lfHeight < 0 ? -1 : 1;
    int defecto = std::max(1, redondo(m_d->m.ppp_y * 12 / 72));
    f.pixeles = em_de_altura(f.familia, f.peso, f.cursiva, alto, defecto);
    QFont q = fuente_de(f);
    QFontMetricsF fm(q, &imagen_medida());
    // A requested width turns into a stretch percentage of the natural average width, clamped to
    // 1..4000, e.g. 10 px wanted over an 8 px average gives 125.
    if (lf.lfWidth != 0) {
        double media = fm.averageCharWidth();
        double quiere = std::fabs(lf.lfWidth * sx);
        if (media > 0)
            f.estiramiento = std::clamp(redondo(100 * quiere / media), 1, 4000);
        q = fuente_de(f);
        fm = QFontMetricsF(q, &imagen_medida());
    }
    // Integer metrics are stored, with negative leading clamped to 0.
    QFontMetrics fi(q, &imagen_medida());
    m_d->medida = q;
    m_d->asc = fi.ascent();
    m_d->desc = fi.descent();
    m_d->lead = std::max(0, fi.leading());
    m_d->media = fi.averageCharWidth();
    m_d->maxima = fi.maxWidth();
    m_d->em = f.pixeles;
    // Extra spacing per character, in device pixels.
    f.espacio = m_d->e.extra * sx;
    m_d->fq = f;
    m_d->fuente_lista = true;
}

double Chdc::ancho_dispositivo(const QString& t) const
{
    realiza_fuente();
    QFontMetricsF fm(m_d->medida, &imagen_medida());
    // The extra spacing is added once per UTF-16 unit of the string.
    return fm.horizontalAdvance(t) + m_d->fq.espacio * t.size();
}

// Device-pixel metrics are divided back into logical units, and the division is skipped at scale
// 1. E.g. MM_TWIPS at 96 dpi (scale 0.0667) turns an ascent of 13 px into 195. Internal leading is
// the cell height minus the em size, e.g. 13 + 3 - 13 = 3.
void Chdc::GetTextMetrics(TEXTMETRIC& tm) const
{
    realiza_fuente();
    double sy = std::fabs(escala_y()), sx = std::fabs(escala_x());
    auto ly = [&](int v) { return sy == 1 ? v : redondo(v / sy); };
    auto lx = [&](int v) { return sx == 1 ? v : redondo(v / sx); };
    TEXTMETRIC t;
    t.tmAscent = ly(m_d->asc);
    t.tmDescent = ly(m_d->desc);
    t.tmHeight = ly(m_d->asc + m_d->desc);
    t.tmInternalLeading = std::max(0, ly(m_d->asc + m_d->desc - m_d->em));
    t.tmExternalLeading = ly(m_d->lead);
    t.tmAveCharWidth = lx(m_d->media);
    t.tmMaxCharWidth = lx(m_d->maxima);
    t.tmWeight = m_d->e.fuente.lfWeight ? m_d->e.fuente.lfWeight : 400;
    t.tmItalic = m_d->e.fuente.lfItalic;
    t.tmUnderlined = m_d->e.fuente.lfUnderline;
    t.tmStruckOut = m_d->e.fuente.lfStrikeOut;
    t.tmBreakChar = ' ';
    t.tmPitchAndFamily = m_d->e.fuente.lfPitchAndFamily;
    tm = t;
}

Cpun Chdc::GetTextExtentW(const QString& t) const
{
    double w = ancho_dispositivo(t);
    const Estado& e = m_d->e;
    // Justification adds the whole extra amount once, and only if the text has a space.
    if (e.just_cuenta > 0 && t.contains(QChar(' ')))
        w += e.just_extra;
    double sx = std::fabs(escala_x()), sy = std::fabs(escala_y());
    // Both results are magnitudes in logical units; the height is the full cell, ascent plus
    // descent.
    return {redondo(w / sx), redondo((m_d->asc + m_d->desc) / sy)};
}

Cpun Chdc::GetTextExtentPoint32(const char* t, int n) const
{
    return GetTextExtentW(qtexto(t, n));
}

void Chdc::TextOut(int x, int y, const char* t, int n)
{
    if (!t)
        return;
    texto_q(x, y, 0, nullptr, qtexto(t, n), nullptr);
}

void Chdc::ExtTextOut(int x, int y, uint32_t opciones, const Crec* r, const char* t, int n,
                      const int* dx)
{
    // A null pointer still runs texto_q with empty text, so ETO_OPAQUE still fills the rectangle.
    texto_q(x, y, opciones, r, t ? qtexto(t, n) : QString(), dx);
}

void Chdc::ExtTextOutW(int x, int y, uint32_t opciones, const Crec* r, const QString& t,
                       const int* dx)
{
    texto_q(x, y, opciones, r, t, dx);
}

// Text output: an optional opaque box, an optional temporary clip, then scaling, justification,
// alignment and rotation, and finally the opaque cell and the glyphs.
void Chdc::texto_q(int x, int y, uint32_t opciones, const Crec* r, const QString& t, const int* dx)
{
    Estado& e = m_d->e;
    // The box is filled even when the text is empty.
    if ((opciones & ETO_OPAQUE) && r) {
        Cbrocha_dc b;
        b.lb.lbColor = e.fondo;
        FillRect(*r, b);
    }
    if (t.isEmpty())
        return;
    // ETO_CLIPPED narrows the clip only for this call; the previous clip is restored at the end.
    bool recorta = (opciones & ETO_CLIPPED) && r;
    bool recorte_antes = e.recorte;
    QPainterPath region_antes = e.region;
    if (recorta)
        IntersectClipRect(r->izq, r->sup, r->der, r->inf);
    realiza_fuente();
    const Cfuente_qt& f = m_d->fq;
    double natural = ancho_dispositivo(t);
    double escala = 1;
    double sx = std::fabs(escala_x());
    double ancho = natural;
    // Reads one advance per UTF-16 unit, so dx must hold t.size() entries. The text is stretched
    // only if the total differs from the natural width by at least one pixel, e.g. natural 100, dx
    // sum 55 at scale 2 gives 110 and escala 1.1.
    if (dx) {
        double suma = 0;
        for (int i = 0; i < t.size(); ++i)
            suma += dx[i];
        double quiere = suma * sx;
        if (natural > 0 && quiere > 0 && std::fabs(quiere - natural) >= 1) {
            escala = quiere / natural;
            ancho = quiere;
        }
    }
    // Justification spreads its pixels over the break characters, the first ones taking the
    // remainder.
    int roturas = 0;
    if (e.just_cuenta > 0)
        roturas = static_cast<int>(t.count(QChar(' ')));
    if (roturas > 0)
        ancho += e.just_extra;
    // lfEscapement is in tenths of a degree. gira rotates baseline offsets counter-clockwise as
    // seen on the y-down device, e.g. 90 degrees turns (u, 0) into (0, -u), pointing up the
    // screen.
    double angulo = e.fuente.lfEscapement / 10.0;
    double rad = angulo * PI_HDC / 180;
    double co = std::cos(rad), si = std::sin(rad);
    auto gira = [&](double u, double v) { return QPointF(u * co + v * si, -u * si + v * co); };
    bool cp = (e.alinea & TA_UPDATECP) != 0;
    // With TA_UPDATECP the current position is used and x, y are ignored.
    QPointF p = cp ? LPtoDP(e.pos) : LPtoDP(QPointF(x, y));
    p = QPointF(redondo(p.x()), redondo(p.y()));
    // Centred text moves back by half its width rounded down, e.g. 101 gives -50. Top alignment
    // (value 0) moves the baseline down by the ascent, bottom alignment moves it up by the
    // descent, and baseline alignment leaves it.
    uint32_t h = e.alinea & 6, v = e.alinea & 24;
    double ox = h == TA_CENTER ? -std::floor(ancho / 2) : (h == TA_RIGHT ? -ancho : 0);
    double oy = v == TA_BASELINE ? 0 : (v == TA_BOTTOM ? -m_d->desc : m_d->asc);
    QPointF base = p + gira(ox, oy);
    // The opaque cell runs from ascent above to descent below the baseline, over the full width,
    // turned with the text. It is filled with the background colour while the state is swapped and
    // restored.
    if (e.modo_fondo == OPAQUE) {
        QPainterPath celda;
        celda.moveTo(base + gira(0, -m_d->asc));
        celda.lineTo(base + gira(ancho, -m_d->asc));
        celda.lineTo(base + gira(ancho, m_d->desc));
        celda.lineTo(base + gira(0, m_d->desc));
        celda.closeSubpath();
        Estado guarda = e;
        e.pluma.lopnStyle = PS_NULL;
        e.brocha = Cbrocha_dc();
        e.brocha.lb.lbColor = e.fondo;
        e.rop2 = R2_COPYPEN;
        traza(celda, false, true);
        e = guarda;
    }
    envia_modo();
    QColor color = color_qt(e.texto);
    if (roturas == 0) {
        m_d->salida->texto(base, t, f, color, angulo, escala);
    } else {
        // Only the first just_cuenta spaces get extra pixels, the first resto of them one more.
        // E.g. 7 extra over 3 spaces gives 3, 2, 2.
        int cuenta = std::min(roturas, e.just_cuenta);
        int por = e.just_extra / cuenta, resto = e.just_extra % cuenta;
        double u = 0;
        int inicio = 0, vista = 0;
        for (int i = 0; i <= t.size(); ++i) {
            if (i < t.size() && t[i] != QChar(' '))
                continue;
            QString trozo = t.mid(inicio, i - inicio);
            if (!trozo.isEmpty())
                m_d->salida->texto(base + gira(u, 0), trozo, f, color, angulo, escala);
            // Each word and each space advance by their scaled natural width.
            u += ancho_dispositivo(trozo) * escala;
            if (i < t.size()) {
                u += ancho_dispositivo(QStringLiteral(" ")) * escala;
                if (vista < cuenta)
                    u += por + (vista < resto ? 1 : 0);
                ++vista;
            }
            inicio = i + 1;
        }
    }
    // The current position moves along the baseline by the width: forward for left alignment, back
    // for right, not at all for centred. It is stored back in logical units.
    if (cp)
        e.pos = DPtoLP(p + gira(h == TA_RIGHT ? -ancho : (h == TA_CENTER ? 0 : ancho), 0));
    if (recorta) {
        e.recorte = recorte_antes;
        e.region = region_antes;
    }
}

// Draws or measures text in a box. It removes prefix ampersands, expands tabs, splits and
// word-wraps lines, adds ellipses, then aligns each line and draws it through texto_q with
// top-left alignment.
int Chdc::DrawText(const char* t, int n, Crec& r, uint32_t formato)
{
    if (!t)
        return 0;
    QString q = qtexto(t, n);
    if (!(formato & DT_NOPREFIX)) {
        QString s;
        for (int i = 0; i < q.size(); ++i) {
            // An ampersand is dropped and the next character kept, so "&&" leaves one "&"; a final
            // lone ampersand is kept.
            if (q[i] == QChar('&') && i + 1 < q.size()) {
                ++i;
            }
            s += q[i];
        }
        q = s;
    }
    TEXTMETRIC tm;
    GetTextMetrics(tm);
    if (formato & DT_EXPANDTABS) {
        // Tab stops every 8 average character widths, in logical units. E.g. with an average of 7
        // the stops fall every 56; text 30 wide is padded with spaces up to 56.
        int paso = std::max(1, tm.tmAveCharWidth * 8);
        QString s;
        for (QChar c : q) {
            if (c == QChar('\t')) {
                int w = GetTextExtentW(s).x;
                int hasta = (w / paso + 1) * paso;
                while (GetTextExtentW(s).x < hasta)
                    s += QChar(' ');
            } else {
                s += c;
            }
        }
        q = s;
    }
    int ancho_caja = r.der - r.izq;
    std::vector<QString> lineas;
    if (formato & DT_SINGLELINE) {
        QString s = q;
        // Single-line mode turns line breaks into spaces.
        s.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' '));
        lineas.push_back(s);
    } else {
        QString actual;
        for (int i = 0; i <= q.size(); ++i) {
            if (i == q.size() || q[i] == QChar('\n') || q[i] == QChar('\r')) {
                lineas.push_back(actual);
                actual.clear();
                // CR LF counts as one break; a lone CR or LF is a break of its own.
                if (i < q.size() && q[i] == QChar('\r') && i + 1 < q.size() &&
                    q[i + 1] == QChar('\n'))
                    ++i;
            } else {
                actual += q[i];
            }
        }
        if (formato & DT_WORDBREAK) {
            std::vector<QString> partidas;
            for (const QString& l : lineas) {
                QString linea;
                int i = 0;
                while (i < l.size()) {
                    int j = i;
                    while (j < l.size() && l[j] == QChar(' '))
                        ++j;
                    while (j < l.size() && l[j] != QChar(' '))
                        ++j;
                    QString palabra = l.mid(i, j - i);
                    // Each word carries its leading spaces. A word that does not fit starts the
                    // next line with those spaces trimmed. The first word on a line is always
                    // taken, so a word wider than the box stays whole.
                    if (!linea.isEmpty() && GetTextExtentW(linea + palabra).x > ancho_caja) {
                        partidas.push_back(linea);
                        linea = palabra.trimmed();
                    } else {
                        linea += palabra;
                    }
                    i = j;
                }
                partidas.push_back(linea);
            }
            lineas.swap(partidas);
        }
    }
    // When bit 0x200 of the format is set, external leading is added to each line's height.
    int alto_linea = tm.tmHeight + ((formato & 0x200) ? tm.tmExternalLeading : 0);
    int alto = alto_linea * static_cast<int>(lineas.size());
    int maximo = 0;
    for (QString& l : lineas) {
        int w = GetTextExtentW(l).x;
        if ((formato & DT_END_ELLIPSIS) && w > ancho_caja) {
            // Characters are chopped until the line plus "..." fits, which may leave only "...".
            while (!l.isEmpty() && GetTextExtentW(l + QStringLiteral("...")).x > ancho_caja)
                l.chop(1);
            l += QStringLiteral("...");
            w = GetTextExtentW(l).x;
        }
        maximo = std::max(maximo, w);
    }
    // Vertical centring and bottom placement apply only to single-line text.
    int y = r.sup;
    if (formato & DT_SINGLELINE) {
        if (formato & DT_VCENTER)
            y = r.sup + (r.inf - r.sup - alto_linea) / 2;
        else if (formato & DT_BOTTOM)
            y = r.inf - alto_linea;
    }
    // Only measures. The width is set to the widest line unless lines were word-wrapped, and the
    // returned height is the line height times the line count.
    if (formato & DT_CALCRECT) {
        if ((formato & DT_SINGLELINE) || !(formato & DT_WORDBREAK))
            r.der = r.izq + maximo;
        r.inf = r.sup + alto;
        return alto;
    }
    Estado& e = m_d->e;
    bool recorte_antes = e.recorte;
    QPainterPath region_antes = e.region;
    // Clips to the box unless DT_NOCLIP; the clip and alignment are restored after the loop.
    if (!(formato & DT_NOCLIP))
        IntersectClipRect(r.izq, r.sup, r.der, r.inf);
    uint32_t alinea = e.alinea;
    e.alinea = TA_TOP | TA_LEFT;
    for (const QString& l : lineas) {
        int w = GetTextExtentW(l).x;
        int x = r.izq;
        if (formato & DT_CENTER)
            x = r.izq + (ancho_caja - w) / 2;
        else if (formato & DT_RIGHT)
            x = r.der - w;
        texto_q(x, y, 0, nullptr, l, nullptr);
        y += alto_linea;
    }
    e.alinea = alinea;
    e.recorte = recorte_antes;
    e.region = region_antes;
    if ((formato & DT_SINGLELINE) && (formato & (DT_VCENTER | DT_BOTTOM)))
        return y - r.sup;
    return alto;
}

void Chdc::DrawPath(const QPainterPath& dispositivo, bool pluma, bool relleno)
{
    // The path is already in device space and skips the logical mapping.
    traza(dispositivo, pluma, relleno);
}

// Replays recorded data, mapping marco onto the device box of r. E.g. marco (0, 0, 1000, 500) onto
// (10, 20, 200 x 100) sends (500, 250) to (110, 70). Returns reproduce_grabacion's result, or 0
// for an empty frame or box.
int Chdc::reproduce(const QByteArray& datos, const QRectF& marco, const Crec& r)
{
    QRectF d = caja_disp(r.izq, r.sup, r.der, r.inf);
    if (marco.width() <= 0 || marco.height() <= 0 || d.isEmpty())
        return 0;
    QTransform t;
    t.translate(d.left(), d.top());
    t.scale(d.width() / marco.width(), d.height() / marco.height());
    t.translate(-marco.left(), -marco.top());
    envia_modo();
    const Cmodo_salida& m = m_d->ultimo;
    // The replay is clipped to the clip just sent, if any.
    int estado = reproduce_grabacion(datos, *m_d->salida, t, m.recorte ? &m.region : nullptr);
    m_d->salida->transformacion(QTransform());
    // The output transform is reset and the mode resent afterwards, whatever the replay left in
    // salida.
    m_d->modo_enviado = false;
    envia_modo();
    return estado;
}
