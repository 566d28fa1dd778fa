// The drawing context every window, control, printer page, memory bitmap and page picture of
// the program is drawn through: it knows how its device context was obtained and gives it
// back the same way, keeps the page extents and resolution, and embeds one pen, brush, font,
// bitmap selection, page recorder and palette. Also the text writers and icon drawing on it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/dibobj.h"
#include "framework/graphics/emf.h"
#include "framework/graphics/hdc.h"
#include "framework/graphics/rec.h"

class QPaintDevice;
class QPagedPaintDevice;
class Clistex;

/// What a window gives the drawing layer; the window framework implements it on its widget.
class Cventana_dib
{
public:
    virtual ~Cventana_dib() = default;
    /// The widget, which only accepts painting inside its paint event.
    virtual QPaintDevice* superficie() = 0;
    virtual Crec cliente() const = 0;
    /// A client point in screen coordinates.
    virtual Cpun a_pantalla(Cpun p) const = 0;
    /// Schedules a repaint of the whole window.
    virtual void invalida() = 0;
    virtual double ppp() const { return 96; }
    /// Shows (or hides again) inverted feedback over a client rectangle.
    virtual void invierte(const Crec&) {}
};
using HWND = Cventana_dib*;

/// The part of the window a paint event repaints.
struct PAINTSTRUCT {
    Crec rcPaint;
    bool fErase = false;
};

/// The public settings of a printer's device mode.
struct Cmodo_impresora {
    int16_t orientacion = 1; // 1 portrait, 2 landscape
    int16_t papel = 9;       // DMPAPER_: 9 A4, 1 letter, 8 A3, 11 A5, 5 legal
    int16_t copias = 1;
    int16_t color = 2; // 1 monochrome, 2 colour
    int16_t duplex = 1;
};

/// How a context was obtained.
enum : uint8_t {
    DC_NINGUNO = 0,
    DC_PRESTADO = 1,
    DC_VENTANA = 2,
    DC_PINTURA = 3,
    DC_PANTALLA = 4,
    DC_IMPRESORA = 5,
    DC_MAPA = 6,
    DC_METARCHIVO = 7,
};

class Cdibdc
{
public:
    /// Empty; with a context, borrows it.
    explicit Cdibdc(HDC hdc = nullptr);
    ~Cdibdc();
    Cdibdc(const Cdibdc&) = delete;
    Cdibdc& operator=(const Cdibdc&) = delete;

    uint8_t tipo = DC_NINGUNO;
    HDC hdc = nullptr;
    HWND hwnd = nullptr;
    PAINTSTRUCT* pintura = nullptr;
    HBITMAP mapa = 0;  // the bitmap of a memory context (owned)
    Crec pagina;       // device units
    Crec imprimible;   // equal to the page except on printers
    double ppmm_x = 0; // pixels per millimetre
    double ppmm_y = 0;
    Cdibpen pen;
    Cdibbru bru;
    Cdibfon fon;
    Cdibbmp bmp;
    Cemf emf;
    Cdibpal pal;

    // Taking a context: each first gives back the current one; 0, or -1 after recording why.
    int contex(HDC h);
    int window(HWND w);
    int paint(HWND w, PAINTSTRUCT* ps);
    int pantalla(bool informacion);
    /// A printer by name (the print dialog's choice when null, through the installed hook).
    int impresora(const char* nombre, bool informacion, const Cmodo_impresora* modo);
    /// A paged device the caller owns (a printer or PDF writer the printing code set up).
    int documento(QPagedPaintDevice* d, bool informacion);
    /// A memory bitmap of width x height (black), at the screen's resolution or `ppp`.
    int bitmap(int ancho, int alto, bool compatible_pantalla, double ppp = 0);
    /// Records a page picture into the file (memory when null), measured as `referencia`.
    int metarchivo(const char* archivo, HDC referencia);

    /// Releases pen, brush, font and palette and the bitmap selection; ends a recording. 1
    /// when a step failed.
    int cierra();
    /// cierra, then gives the context back as its kind demands. 1 when a step failed.
    int libera();
    int libera_objetos();
    /// Reads page, printable area and resolution (0 screen-like, 1 printer, 2 keep the page).
    void extension(int modo);
    /// The device a printer context draws on (to start pages), else null.
    QPagedPaintDevice* dispositivo() const;

    // Drawing primitives: 1 without a context, 0 after drawing. Rectangles include both corners.
    int punto(int x, int y, COLORREF c);
    int linea(int x1, int y1, int x2, int y2);
    int linea_puntos(Cpun a, Cpun b) { return linea(a.x, a.y, b.x, b.y); }
    int aspa(int x, int y, int r);
    int rectangulo(int x1, int y1, int x2, int y2, bool solo_contorno);
    int rectangulo_rec(const Crec& r, bool solo_contorno);
    int rectangulo_redondo(int x1, int y1, int x2, int y2, int ancho, int alto);
    int elipse(int x1, int y1, int x2, int y2);
    int arco(int x1, int y1, int x2, int y2, int xa, int ya, int xb, int yb);
    int sector(int x1, int y1, int x2, int y2, int xa, int ya, int xb, int yb);
    int sector_rec(const Crec& r, int xa, int ya, int xb, int yb);
    int degradado(const Crec& r, COLORREF c1, COLORREF c2, bool vertical);
    void vuelca(int x, int y, int ancho, int alto, HDC fuente, int sx, int sy, uint32_t rop);
    void copia_mapa(HBITMAP m, int x, int y, int ancho, int alto, int sx, int sy, int sancho,
                    int salto, uint32_t rop);
    int marco(int l, int t, int r, int b, int tipo_marco);
    int marco_pestana(int l, int t, int r, int b, bool reducido, bool resalta);
    int marco_cliente();
    int bandas(bool blanco, const Crec* fuera, const Crec* dentro);

    // Text writers (option texts h v j o s f).
    int escribe(int x, int y, const char* texto, const char* opciones, uint32_t formato);
    int escribe_caja(const Crec& caja, const char* texto, const char* opciones, uint32_t formato);
    int escribe_alineado(int x, int y, const char* texto, int h, int v, int f);
    int escribe_rect(Crec& r, const char* texto, uint32_t formato);

    // Icons given by reference texts; `datos` is image data or null; `tipo_dibujo` 0 normal,
    // 1 disabled, 2 grey, 3 grey and light.
    int icono(const char* ref, int x, int y, int ancho, int alto, int sx, int sy, const Clis* datos,
              int tipo_dibujo);
    int icono_apagado(const char* ref, int x, int y, int ancho, int alto, int sx, int sy,
                      const Clis* datos);
    int icono_rect(const Crec& r, const char* ref, int h, int v, const Clis* datos,
                   int tipo_dibujo);
    int icono_rect_apagado(const Crec& r, const char* ref, int h, int v, const Clis* datos);
    int icono_rop(const char* ref, int x, int y, int ancho, int alto, int sx, int sy, int sancho,
                  int salto, const Clis* datos, uint32_t rop);
    int icono_mascara(const char* ref, int x, int y, int ancho, int alto, int sx, int sy,
                      const Clis* datos);
    int icono_archivo(const char* archivo, int x, int y);
    /// Draws part of a bitmap with magenta transparent; types 2 and 3 grey the bitmap itself.
    int dibuja_transparente(HBITMAP m, int x, int y, int ancho, int alto, int sx, int sy,
                            int tipo_dibujo);
    int dibuja_apagado(HBITMAP m, int x, int y, int ancho, int alto, int sx, int sy);

private:
    struct Propio; // the context, printer and scratch bitmap this object owns
    std::unique_ptr<Propio> m_propio;
};

/// Polyline (flag) or polygon of |n| points, drawn in one call however long. 0, 1 without a
/// context.
int dibuja_poligono(const Cpun* p, int n, Cdibdc& dc, bool abierta);
/// Several parts at once (`total` points in all), in one call.
int dibuja_polipoligono(Cdibdc& dc, const Cpun* p, int total, const int* cuentas, int partes,
                        bool abierta);
/// Points mapped from the window onto the view, culled, then drawn when 2 or more remain.
int dibuja_en_vista(const Cpun* p, int n, Cdibdc& dc, const Crec& ventana, const Crec& vista,
                    bool abierta);

/// Thickness of one side of a frame type: 0, 1 for type 1, 2 above.
int grosor_marco(int tipo);
/// Inverted feedback over a client rectangle of a window (redrawing it twice restores it).
void invierte_rectangulo(HWND w, int x1, int y1, int x2, int y2);

/// The number of the visual theme in use (0 none), set by the framework's look.
int tema_visual();
void pon_tema_visual(int tema);
/// A colour of the theme by name ("general.linborde", "boton.dl_let" ...); the default when
/// the look has none.
COLORREF color_tema(const char* nombre, COLORREF defecto);
/// The look installs where theme colours come from.
void pon_colores_tema(COLORREF (*lector)(const char* nombre, COLORREF defecto));

/// The print dialog the window framework installs: fills the printer name (and mode) and
/// returns 0, or a nonzero status when cancelled.
using Fdialogo_impresora = int (*)(const char* titulo, std::string& nombre, Cmodo_impresora& m);
void pon_dialogo_impresora(Fdialogo_impresora f);
