// BMP images held as their file bytes (`Cdib`), the decoding of device-independent bitmaps
// shared with the metafile reader, and the textured backgrounds of windows (`Cfondo`).
#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/lis.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/rec.h"

/// Decodes a BITMAPINFO (40-, 108- or 124-byte header, or the 12-byte core header, with its
/// colour table) and its bits into an image. Every size is checked against the bytes given;
/// 0, or -1 after recording why. The input is never changed.
int dib_a_imagen(const uint8_t* info, size_t tam_info, const uint8_t* bits, size_t tam_bits,
                 QImage& salida);
/// The same for a whole BMP file's bytes (file header first).
int bmp_a_imagen(const uint8_t* datos, size_t tam, QImage& salida);

class Cdib
{
public:
    Cdib() = default;
    ~Cdib();
    Cdib(const Cdib&) = delete;
    Cdib& operator=(const Cdib&) = delete;

    char nombre[256] = {};
    Clis bytes{1};
    /// Offsets into the bytes (valid while they do not change): file header, information
    /// header, colour table, bits; -1 when empty.
    int32_t cabecera_archivo = -1;
    int32_t cabecera = -1;
    int32_t tabla = -1;
    int32_t bits = -1;
    std::unique_ptr<Cpaleta> paleta;
    /// The information header followed by 16-bit indices 0..n-1 (bitmaps of 8 bits or fewer).
    std::vector<uint8_t> cabecera_indices;

    void limpia();
    void libera();
    /// Reads a BMP file. 0 or the read or check status.
    int lee(const char* archivo);
    /// Checks and normalises the bytes (taken from `lista` when given: moved with `toma`,
    /// copied otherwise). 0, also without bytes; -1 after recording why (the bytes are freed).
    int analiza(Clis* lista = nullptr, bool toma = false);
    int crea_paleta();
    /// Draws the source part (pixels, top-down) into the destination rectangle. 0.
    int dibuja(HDC hdc, const Crec& origen, const Crec& destino);
    int dibuja_natural(HDC hdc);
    /// A new bitmap with the image; 0 without a header or with a zero size.
    HBITMAP a_mapa_bits();
    /// Replaces the contents by a 32-bit BMP of the bitmap. 0 or -1.
    int de_mapa_bits(HDC hdc, HBITMAP mapa);

    int32_t ancho() const;
    int32_t alto() const;
    int32_t bits_pixel() const;
    /// Colour-table entries: biClrUsed, else 2^bits for 8 bits or fewer, else 0.
    int32_t colores() const;
    /// ((bits x width + 31) / 32) x 4 x height.
    int32_t tamano_imagen() const;
    /// The decoded image (empty when there are no bytes).
    const QImage& imagen();

private:
    QImage m_imagen;
    bool m_decodificada = false;
};

/// One of the two window backgrounds: a texture from the graphics folder or a plain colour.
class Cfondo
{
public:
    explicit Cfondo(int indice) : m_indice(indice) {}
    ~Cfondo();
    Cfondo(const Cfondo&) = delete;
    Cfondo& operator=(const Cfondo&) = delete;

    /// Reads the texture or the colour once (a failure is not retried until `libera`).
    void carga();
    void libera();
    int indice() const { return m_indice; }
    COLORREF color() const { return m_color; }
    HBITMAP textura() const { return m_mapa; }
    int ancho() const { return m_ancho; }
    int alto() const { return m_alto; }

private:
    int m_indice;
    Cdib m_dib;
    COLORREF m_color = 0;
    bool m_cargado = false;
    HBITMAP m_mapa = 0;
    int m_ancho = 0;
    int m_alto = 0;
};

/// The general (0) and second (1) backgrounds.
Cfondo& fondo_ventanas(int indice);
void libera_fondos();
/// Paints the rectangle with the background (the second one with the flag): a passed colour,
/// or the texture tiled from the screen position of the context's window.
void pinta_fondo(bool segundo, Cdibdc& dc, const Crec& r, COLORREF color);
/// The same for a given window, honouring the visual style.
void pinta_fondo_ventana(bool segundo, HWND w, Cdibdc& dc, const Crec& r, COLORREF color);
/// The general background into a rectangle, clipped to it, tiles aligned to the screen.
void pinta_fondo_recortado(HWND w, Cdibdc& dc, const Crec& r, COLORREF color);
/// Fills the rectangle with copies of the picture named by an icon reference.
void mosaico_icono(Cdibdc& dc, const Crec& r, const char* ref);
