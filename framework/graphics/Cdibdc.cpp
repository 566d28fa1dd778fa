/*
 * Cdibdc draws through one Chdc at a time, opened on a borrowed handle, a window, a paint event,
 * screen metrics, a printer, a paged document, a bitmap or a metafile. Each opener first calls
 * libera() to release the previous target, then sets tipo and hdc, and most set pagina, imprimible
 * and the pixels per millimetre through extension(). The pen, brush, font, bitmap and palette
 * objects hold a pointer back to the context and are released with it. Drawing calls return 1 when
 * no context is open. Process-wide hooks give a theme number, a reader of named theme colours and
 * a printer dialog.
 */
#include "framework/graphics/Cdibdc.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstdlib>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/graphics/dibimp.h"
#include "framework/graphics/geoplano.h"
#include "framework/graphics/intern/pintor.h"

namespace
{

// A nonzero theme makes marco and marco_pestana draw flat coloured outlines instead of system
// bevels.
int g_tema = 0;
// Reader of named theme colours; while null, color_tema returns the default it is given.
COLORREF (*g_lector_tema)(const char*, COLORREF) = nullptr;
// Called by impresora when no printer name is given; while null, that call fails.
Fdialogo_impresora g_dialogo_impresora = nullptr;

COLORREF mezcla_colores_sistema()
{
    // Averages each channel of the two system colours with integer division. Example: 255 and 240
    // give 247.
    COLORREF a = GetSysColor(COLOR_BTNHIGHLIGHT), b = GetSysColor(COLOR_BTNFACE);
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
               (GetBValue(a) + GetBValue(b)) / 2);
}

Cmetricas metricas_paginado(QPagedPaintDevice* d)
{
    Cmetricas m;
    // The horizontal resolution converts both page rectangles to pixels; the vertical one is only
    // reported.
    int ppp = d->logicalDpiX();
    m.ppp_x = ppp;
    m.ppp_y = d->logicalDpiY();
    QPageLayout pl = d->pageLayout();
    QRect todo = pl.fullRectPixels(ppp);
    QRect dibujable = pl.paintRectPixels(ppp);
    m.fisico_ancho = todo.width();
    m.fisico_alto = todo.height();
    m.ancho = dibujable.width();
    m.alto = dibujable.height();
    // The offset is where the paintable area starts inside the full sheet, used as the physical
    // offset by extension(1).
    m.desplaza_x = dibujable.left();
    m.desplaza_y = dibujable.top();
    m.tecnologia = DT_RASPRINTER;
    return m;
}

} // namespace

QPageSize papel_qt(int16_t papel)
{
    // Codes 1, 5, 8 and 11 map to their sizes; any other code, including 9, gives A4.
    switch (papel) {
    case 1:
        return QPageSize(QPageSize::Letter);
    case 5:
        return QPageSize(QPageSize::Legal);
    case 8:
        return QPageSize(QPageSize::A3);
    case 11:
        return QPageSize(QPageSize::A5);
    default:
        return QPageSize(QPageSize::A4);
    }
}

int16_t papel_de_qt(const QPageSize& papel)
{
    // Inverse of papel_qt with every other size reported as 9, so an unknown code such as 3
    // becomes A4 and comes back as 9.
    switch (papel.id()) {
    case QPageSize::Letter:
        return 1;
    case QPageSize::Legal:
        return 5;
    case QPageSize::A3:
        return 8;
    case QPageSize::A5:
        return 11;
    default:
        return 9;
    }
}

// hdc and impresora are owned; documento is borrowed from the caller and libera only forgets it;
// ventana is the scratch bitmap of window mode.
struct Cdibdc::Propio {
    std::unique_ptr<Chdc> hdc;
    std::unique_ptr<QPagedPaintDevice> impresora;
    QPagedPaintDevice* documento = nullptr;
    HBITMAP ventana = 0;
};

int tema_visual()
{
    return g_tema;
}

void pon_tema_visual(int tema)
{
    g_tema = tema;
}

COLORREF color_tema(const char* nombre, COLORREF defecto)
{
    return g_lector_tema ? g_lector_tema(nombre, defecto) : defecto;
}

void pon_colores_tema(COLORREF (*lector)(const char*, COLORREF))
{
    g_lector_tema = lector;
}

void pon_dialogo_impresora(Fdialogo_impresora f)
{
    g_dialogo_impresora = f;
}

Cdibdc::Cdibdc(HDC h) : m_propio(std::make_unique<Propio>())
{
    // The back pointers are set before any context is opened so the objects can select themselves
    // into it; a null handle leaves the context closed.
    pen.dc = this;
    bru.dc = this;
    fon.dc = this;
    bmp.dc = this;
    pal.dc = this;
    if (h)
        contex(h);
}

Cdibdc::~Cdibdc()
{
    // libera() also releases the objects through cierra(); the later calls release them once more,
    // the metafile included.
    libera();
    pal.libera();
    emf.libera();
    bmp.libera();
    fon.libera();
    bru.libera();
    pen.libera();
}

int Cdibdc::contex(HDC h)
{
    // A failed release of the previous target stops every opener with -1.
    if (libera() != 0)
        return -1;
    if (!h)
        return error_mensaje("dibdc:contex");
    // The borrowed handle is not owned: p.hdc stays empty, so libera only forgets it.
    tipo = DC_PRESTADO;
    hdc = h;
    extension(0);
    return 0;
}

int Cdibdc::window(HWND w)
{
    if (libera() != 0)
        return -1;
    if (!w)
        return error_mensaje("dibdc:window (%d)", 0);
    // Drawing outside a paint event cannot reach the widget: it goes to a scratch image and
    // the window is asked to repaint itself when the context is given back.
    Crec c = w->cliente();
    Propio& p = *m_propio;
    // The scratch image is at least 1 by 1 pixel, so an empty client area still gives a valid
    // context.
    p.ventana =
        crea_mapa(QImage(std::max(1, c.ancho()), std::max(1, c.alto()), QImage::Format_RGB32));
    p.hdc = Chdc::de_mapa(p.ventana, w->ppp());
    if (!p.hdc) {
        // The scratch bitmap is freed on failure so nothing is left held.
        borra_mapa(p.ventana);
        p.ventana = 0;
        return error_mensaje("dibdc:window (%d)", 1);
    }
    tipo = DC_VENTANA;
    hwnd = w;
    hdc = p.hdc.get();
    extension(0);
    return 0;
}

int Cdibdc::paint(HWND w, PAINTSTRUCT* ps)
{
    if (libera() != 0)
        return -1;
    if (!w)
        return error_mensaje("dibdc:paint (%d %ld)", 0, 0L);
    Cmetricas m;
    // Metrics come from the window's resolution and client size.
    m.ppp_x = m.ppp_y = w->ppp();
    Crec c = w->cliente();
    m.ancho = c.ancho();
    m.alto = c.alto();
    Propio& p = *m_propio;
    p.hdc = Chdc::de_dispositivo(w->superficie(), m);
    if (!p.hdc)
        return error_mensaje("dibdc:paint (%d %ld)", 1, ps ? 1L : 0L);
    // With a paint request, drawing is clipped to its invalid rectangle.
    if (ps) {
        QPainterPath zona;
        zona.addRect(
            QRectF(ps->rcPaint.izq, ps->rcPaint.sup, ps->rcPaint.ancho(), ps->rcPaint.alto()));
        p.hdc->pon_recorte_sistema(&zona);
    }
    tipo = DC_PINTURA;
    hwnd = w;
    pintura = ps;
    hdc = p.hdc.get();
    extension(0);
    return 0;
}

// Opens measuring-only metrics of the screen; the flag is not used.
int Cdibdc::pantalla(bool)
{
    if (libera() != 0)
        return -1;
    Propio& p = *m_propio;
    p.hdc = Chdc::informacion(metricas_pantalla());
    if (!p.hdc)
        return error_corto("%s (DISPLAY)", LEN("Impresora incorrecta"));
    tipo = DC_PANTALLA;
    hdc = p.hdc.get();
    extension(0);
    return 0;
}

int Cdibdc::impresora(const char* nombre, bool informacion, const Cmodo_impresora* modo)
{
    if (libera() != 0)
        return -1;
    std::string elegida;
    Cmodo_impresora m = modo ? *modo : Cmodo_impresora();
    // The dialog may change both the chosen name and the mode; its nonzero result is returned
    // unchanged, and nombre then points into elegida, which lives to the end of the call.
    if (!nombre) {
        if (!g_dialogo_impresora)
            return error_mensaje("%s (%s)", LEN("Impresora incorrecta"), "");
        int r = g_dialogo_impresora(LEN("Imprimir actual"), elegida, m);
        if (r != 0)
            return r;
        nombre = elegida.c_str();
    }
    QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromUtf8(a_utf8(nombre)));
    if (info.isNull())
        return error_mensaje("%s (%s)", LEN("Impresora incorrecta"), nombre);
    auto impresora = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Orientation 2 is landscape and anything else portrait; copies are at least 1; colour 1 is
    // greyscale; duplex 2 binds on the long side, 3 on the short side, other values are simplex.
    impresora->setPageOrientation(m.orientacion == 2 ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait);
    impresora->setPageSize(papel_qt(m.papel));
    impresora->setCopyCount(std::max<int>(1, m.copias));
    impresora->setColorMode(m.color == 1 ? QPrinter::GrayScale : QPrinter::Color);
    impresora->setDuplex(m.duplex == 2   ? QPrinter::DuplexLongSide
                         : m.duplex == 3 ? QPrinter::DuplexShortSide
                                         : QPrinter::DuplexNone);
    Propio& p = *m_propio;
    Cmetricas met = metricas_paginado(impresora.get());
    // With informacion the context only measures; otherwise it paints on the printer.
    p.hdc = informacion ? Chdc::informacion(met) : Chdc::de_dispositivo(impresora.get(), met);
    if (!p.hdc)
        return error_mensaje("%s (%s)", LEN("Impresora incorrecta"), nombre);
    // The printer is kept only after the context exists, so it lives as long as the context that
    // draws on it.
    p.impresora = std::move(impresora);
    tipo = DC_IMPRESORA;
    hdc = p.hdc.get();
    // Mode 1 takes the physical sheet as the page and the drawable area as the printable part.
    extension(1);
    return 0;
}

int Cdibdc::documento(QPagedPaintDevice* d, bool informacion)
{
    if (libera() != 0)
        return -1;
    if (!d)
        return error_mensaje("%s (%s)", LEN("Impresora incorrecta"), "");
    Propio& p = *m_propio;
    Cmetricas met = metricas_paginado(d);
    // Same as impresora, but on a device owned by the caller, kept only as a borrowed pointer.
    p.hdc = informacion ? Chdc::informacion(met) : Chdc::de_dispositivo(d, met);
    if (!p.hdc)
        return error_mensaje("%s (%s)", LEN("Impresora incorrecta"), "PDF");
    p.documento = d;
    tipo = DC_IMPRESORA;
    hdc = p.hdc.get();
    extension(1);
    return 0;
}

QPagedPaintDevice* Cdibdc::dispositivo() const
{
    // The owned printer comes first, then the borrowed document; with neither, null.
    return m_propio->impresora ? m_propio->impresora.get() : m_propio->documento;
}

int Cdibdc::bitmap(int ancho, int alto, bool, double ppp)
{
    if (libera() != 0)
        return -1;
    // tipo is set before the checks, and on a bad size an info context from the screen is still
    // installed, so measuring calls keep working while the error is returned.
    tipo = DC_MAPA;
    Propio& p = *m_propio;
    if (ancho <= 0 || alto <= 0) {
        p.hdc = Chdc::informacion(metricas_pantalla());
        hdc = p.hdc.get();
        return error_mensaje("%s (%ldx%ld)", LEN("Al crear mapa de bits"), static_cast<long>(ancho),
                             static_cast<long>(alto));
    }
    QImage img(ancho, alto, QImage::Format_RGB32);
    if (img.isNull()) {
        p.hdc = Chdc::informacion(metricas_pantalla());
        hdc = p.hdc.get();
        return error_mensaje("%s (%ldx%ld)", LEN("Al crear mapa de bits"), static_cast<long>(ancho),
                             static_cast<long>(alto));
    }
    // The new bitmap starts black; a resolution of 0 or less takes the screen's.
    img.fill(Qt::black);
    mapa = crea_mapa(img);
    p.hdc = Chdc::de_mapa(mapa, ppp > 0 ? ppp : metricas_pantalla().ppp_x);
    if (!p.hdc)
        return error_mensaje("dibdc:bitmap SelectBitmap");
    hdc = p.hdc.get();
    // pagina is set here because extension(2) copies it into imprimible.
    pagina = Crec(0, 0, ancho, alto);
    extension(2);
    return 0;
}

int Cdibdc::metarchivo(const char* archivo, HDC referencia)
{
    if (libera() != 0)
        return -1;
    // The metafile context gets no extension call, so pagina and imprimible keep their values.
    hdc = emf.graba_inicio(archivo, referencia);
    if (!hdc)
        return error_mensaje("%s (%s)", LEN("Al crear archivo"), archivo ? archivo : "");
    tipo = DC_METARCHIVO;
    return 0;
}

int Cdibdc::libera_objetos()
{
    // Every object is released even if an earlier one fails; the results are joined and reduced to
    // 0 or 1.
    int r = 0;
    r |= pen.libera();
    r |= bru.libera();
    r |= fon.libera();
    r |= pal.libera();
    return r ? 1 : 0;
}

int Cdibdc::cierra()
{
    int r = libera_objetos();
    if (bmp.libera() != 0)
        r = 1;
    // Closing a metafile finishes the file and drops its handle; tipo is left for libera.
    if (tipo == DC_METARCHIVO && hdc) {
        if (emf.cierra() != 0)
            r = 1;
        hdc = nullptr;
    }
    return r;
}

int Cdibdc::libera()
{
    int r = cierra();
    Propio& p = *m_propio;
    // The context is dropped before the printer it may draw on.
    p.hdc.reset();
    p.impresora.reset();
    p.documento = nullptr;
    if (p.ventana) {
        borra_mapa(p.ventana);
        p.ventana = 0;
    }
    if (mapa) {
        if (borra_mapa(mapa) != 0) {
            error_mensaje("dibdc:libera DeleteObject bitmap");
            r = 1;
        }
        mapa = 0;
    }
    // Window mode drew on a scratch image, so the window is asked to repaint itself.
    if (tipo == DC_VENTANA && hwnd)
        hwnd->invalida();
    if (tipo == DC_METARCHIVO)
        emf.libera();
    // Returns the context to DC_NINGUNO, with every handle null, whatever happened above; the
    // result is 1 if any release failed.
    hdc = nullptr;
    hwnd = nullptr;
    pintura = nullptr;
    tipo = DC_NINGUNO;
    return r;
}

void Cdibdc::extension(int modo)
{
    if (!hdc)
        return;
    // Mode 0 makes page and printable area the drawable size. Mode 1 uses the physical sheet and
    // places the drawable size at the physical offset: width 4961, offset 100 and drawable 4761
    // give imprimible 100 to 4861. Other modes copy pagina into imprimible.
    if (modo == 0) {
        pagina = imprimible = Crec(0, 0, hdc->GetDeviceCaps(HORZRES), hdc->GetDeviceCaps(VERTRES));
    } else if (modo == 1) {
        pagina = Crec(0, 0, hdc->GetDeviceCaps(PHYSICALWIDTH), hdc->GetDeviceCaps(PHYSICALHEIGHT));
        int ox = hdc->GetDeviceCaps(PHYSICALOFFSETX), oy = hdc->GetDeviceCaps(PHYSICALOFFSETY);
        imprimible =
            Crec(ox, oy, hdc->GetDeviceCaps(HORZRES) + ox, hdc->GetDeviceCaps(VERTRES) + oy);
    } else {
        imprimible = pagina;
    }
    // Dots per inch divided by 25.4: 600 dpi gives about 23.6 pixels per millimetre.
    ppmm_x = hdc->GetDeviceCaps(LOGPIXELSX) / 25.4;
    ppmm_y = hdc->GetDeviceCaps(LOGPIXELSY) / 25.4;
}

int Cdibdc::punto(int x, int y, COLORREF c)
{
    if (!hdc)
        return 1;
    hdc->SetPixel(x, y, c);
    return 0;
}

int Cdibdc::linea(int x1, int y1, int x2, int y2)
{
    if (!hdc)
        return 1;
    // Dashed pens with a unit are drawn by hand, only on horizontal or vertical lines; diagonals
    // fall through to a plain line. Each dash is u·m long and followed by a gap of u: PS_DOT uses
    // m=1, PS_DASHDOTDOT always 2, PS_DASHDOT alternates 2,1 and other styles repeat 2,1,1.
    if (pen.unidad && pen.estilo_trazo && (y1 == y2 || x1 == x2)) {
        bool horizontal = y1 == y2;
        int a = horizontal ? std::min(x1, x2) : std::min(y1, y2);
        int b = horizontal ? std::max(x1, x2) : std::max(y1, y2);
        int pos = a;
        for (int i = 0; pos < b; ++i) {
            int m;
            switch (pen.estilo_trazo) {
            case PS_DOT:
                m = 1;
                break;
            case PS_DASHDOTDOT:
                m = 2;
                break;
            case PS_DASHDOT:
                m = (i % 2 == 0) ? 2 : 1;
                break;
            default:
                m = (i % 3 == 0) ? 2 : 1;
                break;
            }
            int u = pen.unidad;
            // A negative unit draws nothing and still returns 0.
            if (u <= 0)
                break;
            if (horizontal) {
                hdc->MoveToEx(pos, y1);
                // The last dash is not cut at the end point. Example: u=3, PS_DASHDOT from 0 to 20
                // draws 0–6, 9–12 and 15–21.
                hdc->LineTo(pos + u * m, y1);
            } else {
                hdc->MoveToEx(x1, pos);
                hdc->LineTo(x1, pos + u * m);
            }
            pos += u * m + u;
        }
        return 0;
    }
    hdc->MoveToEx(x1, y1);
    hdc->LineTo(x2, y2);
    return 0;
}

int Cdibdc::aspa(int x, int y, int r)
{
    if (!hdc)
        return 1;
    // The strokes end one pixel beyond x±r and y±r.
    linea(x - r, y - r, x + r + 1, y + r + 1);
    linea(x + r, y - r, x - r - 1, y + r + 1);
    return 0;
}

int Cdibdc::rectangulo(int x1, int y1, int x2, int y2, bool solo_contorno)
{
    if (!hdc)
        return 1;
    int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    // Outlines and dashed pens go through linea so the dash pattern applies; otherwise right and
    // bottom get +1 so the corners r, b are covered.
    if (solo_contorno || (pen.unidad && pen.estilo_trazo)) {
        linea(l, t, l, b);
        linea(l, b, r, b);
        linea(r, b, r, t);
        linea(r, t, l, t);
        return 0;
    }
    hdc->Rectangle(l, t, r + 1, b + 1);
    return 0;
}

int Cdibdc::rectangulo_rec(const Crec& r, bool solo_contorno)
{
    return rectangulo(r.izq, r.sup, r.der, r.inf, solo_contorno);
}

int Cdibdc::rectangulo_redondo(int x1, int y1, int x2, int y2, int ancho, int alto)
{
    if (!hdc)
        return 1;
    int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    // A negative size is a divisor of the box side: width 100 with ancho -4 gives 25.
    if (ancho < 0)
        ancho = std::abs(r - l) / std::abs(ancho);
    if (alto < 0)
        alto = std::abs(b - t) / std::abs(alto);
    hdc->RoundRect(l, t, r + 1, b + 1, ancho, alto);
    return 0;
}

int Cdibdc::elipse(int x1, int y1, int x2, int y2)
{
    if (!hdc)
        return 1;
    hdc->Ellipse(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1);
    return 0;
}

int Cdibdc::arco(int x1, int y1, int x2, int y2, int xa, int ya, int xb, int yb)
{
    if (!hdc)
        return 1;
    int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    // Boxes 2 pixels or narrower in either direction draw nothing and return 1.
    if (r - l <= 2 || b - t <= 2)
        return 1;
    hdc->Arc(l, t, r + 1, b + 1, xa, ya, xb, yb);
    return 0;
}

int Cdibdc::sector(int x1, int y1, int x2, int y2, int xa, int ya, int xb, int yb)
{
    if (!hdc)
        return 1;
    int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    if (r - l <= 2 || b - t <= 2)
        return 1;
    hdc->Pie(l, t, r + 1, b + 1, xa, ya, xb, yb);
    return 0;
}

int Cdibdc::sector_rec(const Crec& r, int xa, int ya, int xb, int yb)
{
    return sector(r.izq, r.sup, r.der, r.inf, xa, ya, xb, yb);
}

int Cdibdc::degradado(const Crec& r, COLORREF c1, COLORREF c2, bool vertical)
{
    if (!hdc)
        return 1;
    hdc->GradientFillRect(Crec(r.izq, r.sup, r.der + 1, r.inf + 1), c1, c2, vertical);
    return 0;
}

void Cdibdc::vuelca(int x, int y, int ancho, int alto, HDC fuente, int sx, int sy, uint32_t rop)
{
    if (!hdc)
        return;
    // Negative destination or source origins move both origins by the same amount and shrink the
    // size. Example: x -5, width 20, sx 0 give x 0, sx 5, width 15. Right and bottom edges are not
    // clipped here.
    if (x < 0) {
        ancho += x;
        sx -= x;
        x = 0;
    }
    if (y < 0) {
        alto += y;
        sy -= y;
        y = 0;
    }
    if (sx < 0) {
        ancho += sx;
        x -= sx;
        sx = 0;
    }
    if (sy < 0) {
        alto += sy;
        y -= sy;
        sy = 0;
    }
    if (ancho > 0 && alto > 0)
        hdc->BitBlt(x, y, ancho, alto, fuente, sx, sy, rop);
}

void Cdibdc::copia_mapa(HBITMAP m, int x, int y, int ancho, int alto, int sx, int sy, int sancho,
                        int salto, uint32_t rop)
{
    QImage* img = imagen_mapa(m);
    if (!hdc || !img)
        return;
    // A negative size takes the bitmap's own; -2 centres the image on that coordinate and -3
    // aligns its far edge with it. Example: width 40, ancho -2, x 100 give x 80.
    if (ancho < 0 || alto < 0) {
        int bw = img->width(), bh = img->height();
        if (ancho == -2)
            x -= bw / 2;
        else if (ancho == -3)
            x -= bw;
        if (alto == -2)
            y -= bh / 2;
        else if (alto == -3)
            y -= bh;
        if (ancho < 0)
            ancho = bw;
        if (alto < 0)
            alto = bh;
    }
    // The source rectangle keeps its own size only when both sizes are nonzero and both differ
    // from the destination; otherwise it takes the destination size.
    if (sancho != 0 && salto != 0 && sancho != ancho && salto != alto)
        hdc->DrawImage(x, y, ancho, alto, *img, sx, sy, sancho, salto, rop);
    else
        hdc->DrawImage(x, y, ancho, alto, *img, sx, sy, ancho, alto, rop);
}

int Cdibdc::marco(int l, int t, int r, int b, int tipo_marco)
{
    if (!hdc)
        return 1;
    // Type 0 draws nothing; type 1 is a one-pixel outline in the blended system colour with no
    // fill. The pen and brush set here stay selected afterwards.
    if (tipo_marco == 0)
        return 0;
    if (tipo_marco == 1) {
        pen.alta(PS_SOLID, 1, mezcla_colores_sistema(), 0);
        bru.alta_stock(NULL_BRUSH);
        rectangulo(l, t, r - 1, b - 1, false);
        return 0;
    }
    // Types 2 and 3 under a theme become a flat outline inset by one pixel.
    if ((tipo_marco == 2 || tipo_marco == 3) && tema_visual() != 0) {
        pen.alta(PS_SOLID, 1, tipo_marco == 2 ? RGB(192, 192, 224) : RGB(224, 224, 250), 0);
        bru.alta_stock(NULL_BRUSH);
        rectangulo(l + 1, t + 1, r - 2, b - 2, true);
        return 0;
    }
    static const int COLORES[3][4] = {
        {COLOR_BTNHIGHLIGHT, COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNFACE},
        {COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT, COLOR_BTNFACE},
        {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
    };
    // The row is |tipo_marco| - 2; columns give outer top-left, inner top-left, outer bottom-right
    // and inner bottom-right colours. Out-of-range types use colour index 0 for all four.
    int k = std::abs(tipo_marco) - 2;
    int c[4] = {0, 0, 0, 0};
    if (k >= 0 && k < 3)
        for (int i = 0; i < 4; ++i)
            c[i] = COLORES[k][i];
    pen.alta(PS_SOLID, 1, GetSysColor(c[0]), 0);
    linea(l, t, r - 1, t);
    linea(l, t, l, b - 1);
    // Negative types draw only the outer pair of lines. Example: -3 draws row 1 one pixel wide.
    if (tipo_marco > 0) {
        pen.alta(PS_SOLID, 1, GetSysColor(c[1]), 0);
        linea(l + 1, t + 1, r - 2, t + 1);
        linea(l + 1, t + 1, l + 1, b - 2);
    }
    pen.alta(PS_SOLID, 1, GetSysColor(c[2]), 0);
    linea(l, b - 1, r, b - 1);
    linea(r - 1, t, r - 1, b);
    if (tipo_marco > 0) {
        pen.alta(PS_SOLID, 1, GetSysColor(c[3]), 0);
        linea(l + 1, b - 2, r - 1, b - 2);
        linea(r - 2, t + 1, r - 2, b - 1);
    }
    return 0;
}

int Cdibdc::marco_pestana(int l, int t, int r, int b, bool reducido, bool resalta)
{
    if (!hdc)
        return 1;
    // Under a theme only the top and both sides are drawn, leaving the bottom open toward the page
    // below.
    if (tema_visual() != 0) {
        bru.alta_stock(NULL_BRUSH);
        pen.alta(PS_SOLID, 1,
                 resalta ? RGB(192, 192, 224) : color_tema("general.linborde", RGB(160, 160, 160)),
                 0);
        linea(l + 2, t, r - 1, t);
        linea(l + 1, t + 1, l + 1, b);
        linea(r - 1, t + 1, r - 1, b);
        return 0;
    }
    // The reduced form draws only a shadow line on the right edge.
    if (reducido) {
        pen.alta(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW), 0);
        linea(r - 1, t + 4, r - 1, b - 2);
        return 0;
    }
    // Light top and left with cut corners, face colour one pixel inside, shadow on the right, then
    // face inside the shadow.
    pen.alta(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT), 0);
    linea(l + 2, t, r - 2, t);
    linea(l, t + 2, l + 2, t);
    linea(l, t + 2, l, b);
    pen.alta(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE), 0);
    linea(l + 3, t + 1, r - 3, t + 1);
    linea(l + 1, t + 3, l + 3, t + 1);
    linea(l + 1, t + 3, l + 1, b - 1);
    pen.alta(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW), 0);
    linea(r - 1, t + 2, r - 3, t);
    linea(r - 1, t + 2, r - 1, b);
    pen.alta(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE), 0);
    linea(r - 2, t + 3, r - 4, t + 1);
    linea(r - 2, t + 3, r - 2, b - 1);
    return 0;
}

int Cdibdc::marco_cliente()
{
    if (!hdc || !hwnd)
        return 1;
    // Uses the current pen and brush, so the client area is filled unless the pen is dashed.
    return rectangulo_rec(hwnd->cliente(), false);
}

int Cdibdc::bandas(bool blanco, const Crec* fuera, const Crec* dentro)
{
    if (!hdc)
        return 1;
    // No pen is used, so only the brush paints; the pen is released at the end but the brush stays
    // selected.
    pen.alta_stock(NULL_PEN);
    bru.alta_stock(blanco ? WHITE_BRUSH : BLACK_BRUSH);
    // Without fuera only window contexts paint, covering the whole client area.
    if (!fuera) {
        if (hwnd)
            rectangulo_rec(hwnd->cliente(), false);
    } else if (dentro) {
        const Crec& o = *fuera;
        const Crec& i = *dentro;
        // Paints four bands around dentro inside fuera; the full-height side bands overlap the top
        // and bottom bands at the corners. Example: fuera 0,0,100,100 and dentro 10,10,90,90 paint
        // top and bottom strips 10 high and side strips 10 wide.
        rectangulo_rec(Crec(o.izq, o.sup, o.der, i.sup), false);
        rectangulo_rec(Crec(o.izq, i.inf, o.der, o.inf), false);
        rectangulo_rec(Crec(o.izq, o.sup, i.izq, o.inf), false);
        rectangulo_rec(Crec(i.der, o.sup, o.der, o.inf), false);
    } else {
        rectangulo_rec(*fuera, false);
    }
    pen.libera();
    return 0;
}

int dibuja_poligono(const Cpun* p, int n, Cdibdc& dc, bool abierta)
{
    if (!dc.hdc)
        return 1;
    // A negative count is taken as its absolute value.
    if (abierta)
        dc.hdc->Polyline(p, std::abs(n));
    else
        dc.hdc->Polygon(p, std::abs(n));
    return 0;
}

int dibuja_polipoligono(Cdibdc& dc, const Cpun* p, int total, const int* cuentas, int partes,
                        bool abierta)
{
    if (!dc.hdc)
        return 1;
    // An empty total or no parts draws nothing and returns 0.
    if (total <= 0 || partes <= 0)
        return 0;
    if (abierta)
        dc.hdc->PolyPolyline(p, cuentas, partes);
    else
        dc.hdc->PolyPolygon(p, cuentas, partes);
    return 0;
}

int dibuja_en_vista(const Cpun* p, int n, Cdibdc& dc, const Crec& ventana, const Crec& vista,
                    bool abierta)
{
    if (!dc.hdc)
        return 1;
    std::vector<Cpun> v = puntos_en_vista(p, n, ventana, vista, abierta);
    // Fewer than two points left after puntos_en_vista draw nothing and return 0.
    if (v.size() < 2)
        return 0;
    return dibuja_poligono(v.data(), static_cast<int>(v.size()), dc, abierta);
}

int grosor_marco(int tipo)
{
    // Types 0 and below give 0, type 1 gives 1 and any larger type 2.
    if (tipo <= 0)
        return 0;
    return tipo == 1 ? 1 : 2;
}

void invierte_rectangulo(HWND w, int x1, int y1, int x2, int y2)
{
    // Corners are put in order first; a null window is ignored.
    if (w)
        w->invierte(Crec(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)));
}
