// Raster pictures (`Cimacx`) over QImage: picture types by extension, reading and decoding
// with size and integrity checks, saving and encoding with the bit-depth, JPEG quality and
// TIFF compression options, drawing (stretched, natural, blended), the clipboard, the
// description text, the filter language with its catalogue, and the octree colour
// quantiser. DWG conversion has no converter here and fails with its message.
#pragma once
#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/hdc.h"
#include "framework/graphics/rec.h"

class Clis;

/// Picture types by extension: 0 unsupported, 1 BMP, 2 GIF, 3 JPEG, 4 PNG, 5 ICO, 6 TIFF,
/// 7 TGA, 8 PCX, 9 WBMP, 10 WMF.
int tipo_imagen(const char* nombre);
/// The name of a TIFF compression code ("LZW", "" for 1, the number when unknown).
std::string nombre_compresion(int codigo);
/// The TIFF code of compression option 0..7 (6 gives 7, 7 gives 32766).
int opcion_compresion(int opcion);
/// Catalogue entry 0..24: syntax (que 0), default arguments (1), translated description (2);
/// null for any other index or que.
const char* filtro_catalogo(int indice, int que);
/// Largest picture accepted, in pixels (and 32768 on either side).
constexpr int64_t MAXIMO_PIXELES = 100'000'000;

/// Stretch mode 0..4 (process-wide) and the transparency switch.
void pon_modo_estirado(int modo);
int modo_estirado();
void pon_transparencia(bool activa);
bool transparencia();

class Cimacx
{
public:
    Cimacx() = default;
    ~Cimacx() = default;
    Cimacx(const Cimacx&) = delete;
    Cimacx& operator=(const Cimacx&) = delete;

    char nombre[256] = {};
    int32_t tamano = 0; // bytes of the file or buffer read; 0 otherwise

    /// Reads a file by its extension. 0; -1 after recording "Formato no soportado", a
    /// damaged or truncated picture or one too large ("Imagen demasiado grande").
    [[nodiscard]] int lee(const char* archivo);
    /// Decodes bytes, type from the name. An empty name or list gives 0 and no picture.
    [[nodiscard]] int lee_memoria(const char* nombre, const Clis& bytes);
    /// Saves (options p bits, q JPEG quality, c TIFF compression). A failed save removes the
    /// partial file. 0 or -1.
    [[nodiscard]] int graba(const char* archivo, const char* opciones);
    /// Encodes into the list (contents replaced on success only).
    [[nodiscard]] int codifica(const char* nombre, Clis& bytes, const char* opciones);
    /// Runs a filter text; with `salida` the result goes there and this picture stays.
    [[nodiscard]] int filtro(const char* texto, Cimacx* salida = nullptr);
    /// Copies pixels, palette, alpha, transparency, name and size. 0.
    int copia(const Cimacx& otra);
    /// From a bitmap of the drawing layer (the bitmap stays the caller's). 0.
    int de_mapa_bits(HBITMAP mapa);
    /// From an image (kept at its depth: 1, 8 indexed, 24 or 32 bits).
    void de_imagen(const QImage& img);
    void libera();

    int pega();
    int copia_portapapeles() const;
    bool tiene_transparencia() const;
    /// Draws the source part (pixels, top-down) into the destination rectangle. 0, 1 when a
    /// blended drawing drew nothing.
    int dibuja(HDC hdc, const Crec& origen, const Crec& destino, uint32_t rop);
    int dibuja_natural(HDC hdc, int x, int y);
    /// Blends into the context (transparent colour and alpha); w or h negative: own size.
    int dibuja_transparente(HDC hdc, int x, int y, int w, int h);
    /// "%d x %d x %d %s %s (%dKB %d%%)", or null without pixels (temporary text).
    const char* info();
    /// "c%d(%s)" for a picture read from a TIFF file, else "".
    std::string compresion() const;

    bool hay_pixeles() const { return !m_img.isNull(); }
    int ancho() const { return m_img.width(); }
    int alto() const { return m_img.height(); }
    /// 1, 4, 8, 24 or 32.
    int bits() const { return m_bits; }
    const QImage& imagen() const { return m_img; }
    /// The pixel as 0xRRGGBB (palette looked up).
    uint32_t pixel(int x, int y) const;
    /// The transparent palette index (-1 none) and colour.
    int32_t transparente = -1;
    QRgb color_transparente = 0;
    int32_t tipo_archivo = 0; // type it was read with
    int32_t codec = 0;        // TIFF compression code, GIF coding
    int32_t calidad = 0;      // JPEG quality

private:
    QImage m_img;
    int m_bits = 0;
    int opciones(int tipo, const char* o);
    int decodifica(int tipo, const QByteArray& datos);
    QImage a_color() const;
    void pon_color(const QImage& color);
};

/// Octree colour quantiser (Gervautz and Purgathofer).
class Ccuantizador
{
public:
    Ccuantizador(int maximo, int bits);
    ~Ccuantizador();
    Ccuantizador(const Ccuantizador&) = delete;
    Ccuantizador& operator=(const Ccuantizador&) = delete;
    void agrega(QRgb c);
    /// Every pixel of an image.
    void agrega_imagen(const QImage& img);
    /// The palette (at most the requested colours).
    std::vector<QRgb> paleta() const;
    int hojas() const { return m_hojas; }

private:
    struct Nodo;
    std::unique_ptr<Nodo> m_raiz;
    int m_hojas = 0, m_maximo, m_pedidos, m_bits;
    std::vector<Nodo*> m_reducibles[9];
    /// Merges the children of the deepest reducible node; false when none is left.
    bool reduce();
};

/// Converts between DWG and DXF: no converter is installed here, so it records "Conversión
/// no instalada o parámetros incorrectos" and returns -1.
int convierte_dwg(const char* origen, const char* destino, int version);
