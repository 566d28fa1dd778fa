// What the graphics table needs to know of a picture without decoding it (its format, size
// and colour depth read from the file's header: JPEG, PNG, GIF, BMP), and the one service
// that rasterises a picture into a box as JPEG. The service belongs to a layer that can
// draw (installed at start-up); without one no preview picture is built and the stored
// previews stay empty until a later rebuild. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Clis;

/// Size of a picture as its header tells it.
struct Cmedidas_imagen {
    int32_t ancho = 0;
    int32_t alto = 0;
    int32_t profundidad = 0; // bits per pixel
    bool vectorial = false;  // a metafile or drawing (no header size)
};

/// The header of a picture's bytes; false when the format is not one of the raster formats
/// read here (JPEG, PNG, GIF, BMP, TIFF; a vector format by extension emf, wmf, svg or dxf
/// sets `vectorial` and answers true).
bool lee_medidas_imagen(const Clis& bytes, const char* nombre, Cmedidas_imagen& medidas);

/// Rasterises pictures: the bytes (format from `nombre`'s extension) fitted into a box of
/// `ancho` by `alto` keeping proportions, 24-bit, on a black background (white with
/// `fondo_blanco`), encoded as JPEG at quality `calidad` into `jpeg`. 0 or the error.
class Crasterizador
{
public:
    virtual ~Crasterizador() = default;
    virtual int a_jpeg(const Clis& bytes, const char* nombre, int32_t ancho, int32_t alto,
                       bool fondo_blanco, int calidad, std::string& jpeg) = 0;
    /// The model space of a DXF drawing's text as an SVG picture (the medium resolution of
    /// drawings). 0 or the error; without a vector writer, "Conversión no disponible".
    virtual int dxf_a_svg(const Clis& dxf, bool fondo_blanco, std::string& svg);
};

/// The installed service (null: none). Returns the one installed before.
Crasterizador* instala_rasterizador(Crasterizador* r);
Crasterizador* rasterizador();
