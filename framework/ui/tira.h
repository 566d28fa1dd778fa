// Bitmaps with pictures on a magenta background (`Ctira`): cutting, scaling, masks, drawing
// without the magenta (in colour, in grey or embossed as disabled), icons made from them; the
// scope `Cgditemp` that deletes the temporary bitmaps of such work; and the two icons of a
// top-level window: the small icon and the product's 32 x 32 icon with it stamped in the
// middle. Bitmaps are the program's handles (mapa.h); icons are ARGB images.
#pragma once
#include <QImage>
#include <cstdint>
#include <vector>

#include "framework/graphics/mapa.h"
#include "framework/ui/mensajes.h"

class QPainter;

class Ctira
{
public:
    explicit Ctira(HBITMAP mapa = 0);
    ~Ctira(); // libera
    Ctira(const Ctira&) = delete;
    Ctira& operator=(const Ctira&) = delete;

    /// Every field zero. 0.
    int limpia();
    /// Takes the bitmap when not yet bound and not null: its size is read. 0.
    int toma(HBITMAP mapa);
    /// Deletes the bitmap unless borrowed, then `limpia`.
    void libera();
    /// An own copy of another's bitmap; 1 when there is none.
    int copia_de(const Ctira& otra);
    /// New bitmaps the caller owns: a part (w or h 0: to the edge); stretched (null for a zero
    /// size); the mask (white where magenta, black elsewhere); the picture with black for
    /// magenta.
    HBITMAP recorte(int x, int y, int w, int h) const;
    HBITMAP escala(int w, int h, bool suave) const;
    HBITMAP mascara() const;
    HBITMAP color_icono() const;
    /// Draws the whole bitmap; without the magenta pixels (mode 0 colour, 1 embossed disabled,
    /// 2 grey: this bitmap itself turns grey); embossed disabled.
    void dibuja(QPainter& p, int x, int y) const;
    void dibuja_transparente(QPainter& p, int x, int y, int modo);
    void dibuja_inhabilitado(QPainter& p, int x, int y) const;
    /// The icon of the bitmap (alpha from the mask); at 32 x 32; at 32 x 32 with an overlay
    /// stamped on its middle 16 x 16.
    QImage icono() const;
    QImage icono32() const;
    QImage icono32_marca(const Ctira* marca) const;
    /// Redraws a region of an image through this bitmap's transparent drawing.
    void procesa_zona(QImage& destino, int x, int y, int w, int h, int modo, bool suave);

    char nombre[256] = {};
    std::int32_t atada = 0;
    std::int32_t prestada = 0;
    HBITMAP mapa = 0;
    std::int32_t celda = 0;
    std::int32_t ancho = 0, alto = 0;

private:
    const QImage* imagen() const { return imagen_mapa(mapa); }
};

/// Temporary bitmaps of one drawing or conversion, deleted when the scope ends.
class Cgditemp
{
public:
    Cgditemp() = default;
    ~Cgditemp(); // libera
    Cgditemp(const Cgditemp&) = delete;
    Cgditemp& operator=(const Cgditemp&) = delete;
    /// A bitmap of w x h, in colour or monochrome; recorded for deletion with the flag.
    HBITMAP mapa(int w, int h, bool color, bool registra);
    /// Deletes every recorded bitmap.
    void libera();

private:
    std::vector<HBITMAP> m_mapas;
};

/// The luminance the grey and disabled drawings use: green x 59 / 100 + red x 30 / 100 +
/// blue x 11 / 100, each term truncated.
int luminancia_tira(QRgb c);
/// The product icon of a program name: "CUBREL" the main product's cell of MULTIMED, any
/// other name the generic one.
const char* icono_producto(const char* programa);
/// Sets the window's two icons from an icon reference (and an overlay reference, or the
/// product icon with the reference as overlay). 0, also when the reference is empty.
int pon_icono_ventana(Hventana h, const char* icono, const char* marca);
/// Destroys and forgets the window's icons.
void destruye_iconos_ventana(Hventana h);
/// The icons a window keeps: big and small (null images when none).
const QImage* icono_grande_ventana(Hventana h);
const QImage* icono_pequeno_ventana(Hventana h);
