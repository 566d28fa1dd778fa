// The image object (`Cima`): the one holder of any picture (raster, page picture or
// metafile, vector drawing), loading it by extension from a file or bytes, drawing,
// measuring, describing, saving, encoding, filtering, rasterising and exchanging it with
// the clipboard. It only dispatches to the raster layer, the metafiles and the drawing
// engine. Qt Gui through the drawing context.
#pragma once
#include <cstdint>
#include <memory>

#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/emf.h"
#include "framework/graphics/imacx.h"

class Cdibujo;
class Clis;

/// Kinds of picture.
enum : int32_t {
    IMA_VACIA = 0,
    IMA_RASTER = 1,
    IMA_METARCHIVO = 2,
    IMA_DXF = 3, // a DXF model another part puts in; loading never gives it
    IMA_DIBUJO = 4,
};

class Cima
{
public:
    Cima();
    ~Cima();
    Cima(const Cima&) = delete;
    Cima& operator=(const Cima&) = delete;

    int32_t tipo = IMA_VACIA;
    char nombre[256] = {};
    int32_t tamano = 0;

    /// Loads a file (or the bytes when given and not empty) by extension. 0, or -1 with the
    /// object empty after the content recorded why.
    [[nodiscard]] int lee(const char* archivo, const Clis* bytes = nullptr);
    /// Loads bytes; the format is the name's extension or the whole name without a dot.
    [[nodiscard]] int lee_memoria(const char* formato, const Clis& bytes);
    /// Saves by extension with the option text; 0 and nothing for an empty object.
    [[nodiscard]] int graba(const char* archivo, const char* opciones);
    /// Encodes into the list (replaced) in the format of the name's extension.
    [[nodiscard]] int codifica(const char* formato, Clis& bytes, const char* opciones);
    [[nodiscard]] int codifica_propia(Clis& bytes, const char* opciones);
    /// An independent copy of the other's content (name and size not copied). 0.
    int copia(const Cima& otra);
    /// Frees the content. 0.
    int libera();
    /// 1 for every kind but raster (the empty object included).
    int es_vectorial() const { return tipo == IMA_RASTER ? 0 : 1; }
    int profundidad() const;
    /// The extent: pixels, the metafile frame, the drawing's extent; all zero when empty.
    Crec tamano_rec() const;
    int ancho() const { return tamano_rec().ancho(); }
    int alto() const { return tamano_rec().alto(); }
    /// A short temporary description, or null when empty.
    const char* info();
    [[nodiscard]] int filtro(const char* texto);
    /// Draws the source part (units of tamano_rec) into the destination rectangle.
    int dibuja(Cdibdc& dc, const Crec& origen, const Crec& destino);
    int dibuja_natural(Cdibdc& dc, int x, int y);
    /// This object becomes a raster picture of the other drawn at the size and depth of the
    /// options x, y, z. 0 (empty for a picture without extent), -1 on failure.
    [[nodiscard]] int rasteriza(Cima& otra, const char* opciones);
    /// A new bitmap with the picture (owned by the caller), fitted inside `destino` when
    /// given; 0 when it cannot be made.
    HBITMAP a_mapa_bits(const Crec* destino);
    int de_mapa_bits(HBITMAP mapa);
    int copia_portapapeles();
    int pega();

    Cimacx* raster() const { return m_raster.get(); }
    Cemf* metarchivo() const { return m_emf.get(); }
    Cdibujo* dibujo() const { return m_dibujo.get(); }

private:
    std::unique_ptr<Cimacx> m_raster;
    std::unique_ptr<Cemf> m_emf;
    std::unique_ptr<Cdibujo> m_dibujo;
    void pon_nombre(const char* n);
};

/// The file-dialog filter text for pictures (for saving with the flag).
const char* filtro_imagenes(bool graba);
