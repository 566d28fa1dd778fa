// A device context with the drawing rules of Windows GDI (selected pen, brush and font, text
// colours and alignment, mapping modes, clipping, raster operations, the exclusive right and
// bottom edges of shapes) drawn with QPainter on an image, a widget being painted, a printer
// or PDF page, or recorded as a page picture. Everything the program draws passes here.
#pragma once
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/gdi.h"
#include "framework/graphics/mapa.h"
#include "framework/graphics/rec.h"

class QPainter;
class QPaintDevice;
class Cpintor;
class Cgrabador;

class Chdc;
using HDC = Chdc*;

/// The extents and resolution of a device.
struct Cmetricas {
    double ppp_x = 96; // pixels per inch
    double ppp_y = 96;
    int ancho = 0;        // HORZRES
    int alto = 0;         // VERTRES
    int fisico_ancho = 0; // PHYSICALWIDTH (0: as HORZRES)
    int fisico_alto = 0;
    int desplaza_x = 0; // PHYSICALOFFSETX
    int desplaza_y = 0;
    int tecnologia = DT_RASDISPLAY;
};

/// A brush: its Windows description and, for patterns, the pattern image (a 1-bit image takes
/// the text and background colours of the context where it is used).
struct Cbrocha_dc {
    LOGBRUSH lb;
    QImage patron;
};

class Chdc
{
public:
    ~Chdc();
    Chdc(const Chdc&) = delete;
    Chdc& operator=(const Chdc&) = delete;

    /// Draws on the bitmap (a memory context). Null when the handle is unknown.
    static std::unique_ptr<Chdc> de_mapa(HBITMAP mapa, double ppp = 96);
    /// Opens a QPainter on the device (a widget in its paint event, a printer, a PDF writer).
    /// Null when the painter cannot start.
    static std::unique_ptr<Chdc> de_dispositivo(QPaintDevice* d, const Cmetricas& m);
    /// Draws with a painter the caller keeps active.
    static std::unique_ptr<Chdc> de_pintor(QPainter* p, const Cmetricas& m);
    /// Records a page picture with the metrics of the reference device.
    static std::unique_ptr<Chdc> grabacion(const Cmetricas& referencia);
    /// Metrics only: drawing goes nowhere.
    static std::unique_ptr<Chdc> informacion(const Cmetricas& m);

    const Cmetricas& metricas() const;
    int GetDeviceCaps(int indice) const;
    /// The recorder of a recording context, else null.
    Cgrabador* grabador() const;
    /// The bitmap a memory context draws on, else 0.
    HBITMAP mapa() const;
    /// Selects another bitmap into a memory context; the previous one, or 0 when this is not a
    /// memory context or the handle is unknown.
    HBITMAP SelectBitmap(HBITMAP h);

    // Objects and attributes. Each returns what it replaced.
    LOGPEN SelectPen(const LOGPEN& p);
    Cbrocha_dc SelectBrush(const Cbrocha_dc& b);
    LOGFONT SelectFont(const LOGFONT& f);
    const LOGPEN& pen() const;
    const Cbrocha_dc& brush() const;
    const LOGFONT& font() const;
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const;
    int SetBkMode(int modo);
    int GetBkMode() const;
    int SetROP2(int rop);
    int SetPolyFillMode(int modo);
    int SetStretchBltMode(int modo);
    uint32_t SetTextAlign(uint32_t flags);
    uint32_t GetTextAlign() const;
    int SetTextCharacterExtra(int extra);
    /// Spreads `extra` pixels over the next `cuenta` break characters written.
    int SetTextJustification(int extra, int cuenta);

    // Mapping from logical to device units.
    int SetMapMode(int modo);
    int GetMapMode() const;
    void SetWindowOrgEx(double x, double y);
    void SetWindowExtEx(double x, double y);
    void SetViewportOrgEx(double x, double y);
    void SetViewportExtEx(double x, double y);
    /// The world transform of the advanced mode (applied before the window-viewport mapping).
    void SetWorldTransform(const QTransform& t);
    QTransform GetWorldTransform() const;
    /// Logical to device and back.
    QPointF LPtoDP(QPointF p) const;
    QPointF DPtoLP(QPointF p) const;
    Cpun dispositivo(double x, double y) const;
    int SaveDC();
    /// Restores a saved state: a positive level, or a negative count back from the last.
    bool RestoreDC(int nivel);

    // Clipping (rectangles in logical units, exclusive right and bottom).
    void IntersectClipRect(int l, int t, int r, int b);
    void ExcludeClipRect(int l, int t, int r, int b);
    /// Replaces the clipping by a device region; null removes it.
    void SelectClipPath(const QPainterPath* region);
    /// The region that limits every drawing (a paint event's update area), device units.
    void pon_recorte_sistema(const QPainterPath* region);
    /// The box of the drawable area in logical units.
    Crec GetClipBox() const;

    // Lines and shapes. Coordinates are logical; shapes leave out their right and bottom edges.
    void MoveToEx(int x, int y, Cpun* antes = nullptr);
    Cpun posicion() const;
    void LineTo(int x, int y);
    void Polyline(const Cpun* p, int n);
    void PolylineTo(const Cpun* p, int n);
    void Polygon(const Cpun* p, int n);
    void PolyPolygon(const Cpun* p, const int* cuentas, int partes);
    void PolyPolyline(const Cpun* p, const int* cuentas, int partes);
    void PolyBezier(const Cpun* p, int n);
    void PolyBezierTo(const Cpun* p, int n);
    void Rectangle(int l, int t, int r, int b);
    void RoundRect(int l, int t, int r, int b, int w, int h);
    void Ellipse(int l, int t, int r, int b);
    void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    void Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    void Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    COLORREF SetPixel(int x, int y, COLORREF c);
    /// The pixel of an image-backed context; 0xFFFFFFFF elsewhere.
    COLORREF GetPixel(int x, int y) const;
    void FillRect(const Crec& r, const Cbrocha_dc& b);
    /// A rectangle with the selected brush and a raster operation (PATCOPY, DSTINVERT...).
    void PatBlt(int x, int y, int w, int h, uint32_t rop);
    /// A gradient between two colours over [l, r) x [t, b).
    void GradientFillRect(const Crec& r, COLORREF c1, COLORREF c2, bool vertical);

    // Block transfers.
    void BitBlt(int x, int y, int w, int h, const Chdc* fuente, int sx, int sy, uint32_t rop);
    void StretchBlt(int x, int y, int w, int h, const Chdc* fuente, int sx, int sy, int sw, int sh,
                    uint32_t rop);
    /// Draws part of an image (device pixels of the image) into a logical rectangle.
    void DrawImage(int x, int y, int w, int h, const QImage& img, int sx, int sy, int sw, int sh,
                   uint32_t rop);

    // Text. Texts are 1252 bytes; n = -1 takes the whole text.
    void TextOut(int x, int y, const char* t, int n);
    void ExtTextOut(int x, int y, uint32_t opciones, const Crec* r, const char* t, int n,
                    const int* dx);
    /// Text already in Unicode (metafile records).
    void ExtTextOutW(int x, int y, uint32_t opciones, const Crec* r, const QString& t,
                     const int* dx);
    /// Width (with character extra) and height of a one-line text.
    Cpun GetTextExtentPoint32(const char* t, int n) const;
    Cpun GetTextExtentW(const QString& t) const;
    void GetTextMetrics(TEXTMETRIC& tm) const;
    /// DrawText with the DT_ formats; the height of the text. With DT_CALCRECT the rectangle
    /// grows to the text instead of drawing.
    int DrawText(const char* t, int n, Crec& r, uint32_t formato);

    /// Plays a page recording into the device rectangle [r.izq, r.der) x [r.sup, r.inf), the
    /// recorded frame `marco` (device units of the recording) mapped onto it. 0 or -1.
    int reproduce(const QByteArray& datos, const QRectF& marco, const Crec& r);

    /// Strokes and/or fills a path already in device units with the selected pen and brush.
    void DrawPath(const QPainterPath& dispositivo, bool pluma, bool relleno);

    /// The painter of a live context, else null (for code that paints with Qt directly).
    QPainter* pintor() const;
    /// The width of the text in device pixels, as layout code measures it.
    double ancho_dispositivo(const QString& t) const;

private:
    struct Estado;
    struct Datos;
    Chdc();
    std::unique_ptr<Datos> m_d;

    void envia_modo();
    void traza(const QPainterPath& p, bool con_pluma, bool con_relleno);
    void texto_q(int x, int y, uint32_t opciones, const Crec* r, const QString& t, const int* dx);
    void imagen_q(const QRectF& destino, const QImage& img, const QRect& origen, uint32_t rop);
    QRectF caja_disp(int l, int t, int r, int b) const;
    double escala_x() const;
    double escala_y() const;
    void realiza_fuente() const;
};

/// 1252 bytes to a QString (n = -1: the whole text).
QString qtexto(const char* t, int n = -1);
/// A QString back to 1252 bytes.
std::string texto_1252(const QString& q);
