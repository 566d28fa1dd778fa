// The DXF image: a DXF file held in memory almost as the file states it (header variables,
// line types, layers, styles, blocks with their entity records), its reader and completion,
// the entity geometry and measurements, the conversion into a drawing and the release-12
// writer. No Qt; the picture rendering is in framework/drawing/pinta/dxfpinta.h.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/drawing/transforma.h"
#include "framework/drawing/vekgeod.h"

class Cdibujo;
struct Copciones_importa;

using COLORREF_DXF = uint32_t; // red in the low byte

/// Entity kinds.
enum : int16_t {
    DXF_POINT,
    DXF_LINE,
    DXF_XLINE,
    DXF_MLINE,
    DXF_RAY,
    DXF_CIRCLE,
    DXF_ELLIPSE,
    DXF_ARC,
    DXF_TRACE,
    DXF_SOLID,
    DXF_TEXT,
    DXF_MTEXT,
    DXF_SHAPE,
    DXF_INSERT,
    DXF_ATTDEF,
    DXF_ATTRIB,
    DXF_POLYLINE,
    DXF_VERTEX,
    DXF_SPLINE,
    DXF_3DLINE,
    DXF_3DFACE,
    DXF_3DSOLID,
    DXF_DIMENSION,
    DXF_HATCH
};

struct Cdxfvar {
    std::string nombre, texto;
    int32_t entero = 0;
    double x = 0, y = 0, z = 0;
};

struct Cdxftip {
    std::string nombre, descripcion;
    uint8_t flags = 0, alineacion = 0, n = 0;
    double total = 0;
    double trazos[8] = {0};
};

struct Cdxfcap {
    std::string nombre;
    int16_t tlin = 0, color = 0, grosor = 0;
    uint8_t flags = 0, oculta = 0;
    int32_t usos = 0;
};

struct Cdxfest {
    std::string nombre, fuente, truetype, grande;
    uint8_t flags = 0, generacion = 0;
    double alto = 0, factor = 0, ultimo = 0, oblicuo = 0;
};

/// One line of a hatch pattern as a HATCH record gives it (already scaled and turned): its
/// angle in degrees, base point, offset to the next line of the family and dash lengths
/// (positive drawn, negative gaps, 0 dots).
struct Cdxflinpat {
    double angulo = 0, x = 0, y = 0, dx = 0, dy = 0;
    std::vector<double> trazos;
};

struct Cdxfver {
    double x = 0, y = 0, z = 0, a0 = 0, a1 = 0, combado = 0;
    uint8_t flags = 0;
    int16_t cara[4] = {0, 0, 0, 0};
};

/// One entity record; the fields a kind uses (coordinates in x, y, z):
/// POINT x[0] (a50 x-axis angle); LINE kinds x[0] -> x[1]; CIRCLE centre x[0], r;
/// ELLIPSE centre x[0], major-axis end x[1], ratio r, parameters a50 -> a51 (radians);
/// ARC centre x[0], r, a50 -> a51 (degrees); TRACE, SOLID, 3DFACE four corners (flags);
/// TEXT x[0], x[1], alto, i41 (thousandths), i50, i51 (tenths of degree), texto, estilo,
/// generacion, jh, jv; MTEXT x[0], alto, ancho, jh (attachment), jv (direction), texto,
/// estilo, direction x[1], c42, a50 (radians); SHAPE x[0], alto, ancho (x scale), a50, a51,
/// nombre; INSERT x[0], escala[3], a50 (degrees), nombre, bloque, atributos; ATTDEF/ATTRIB
/// x[0], x[1], alto, ancho, a51, texto, nombre (tag), prompt, estilo, jv (field length),
/// flags, jh, rot8; POLYLINE ancho (constant width), flags, elevacion, ligera, ver; SPLINE
/// flags, grado, nudos, ver (control points); DIMENSION x[0] (12/22), nombre, bloque; HATCH
/// nombre (pattern), bordes (closed polylines), arcos, elipses, splines, patron (lines).
struct Cdxfent {
    int16_t tip = 0, tlin = 256, capa = 0, color = 256, papel = 0, grosor = 0;
    double espesor = 0, ext[3] = {0, 0, 0};
    double x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0}, z[4] = {0, 0, 0, 0};
    double r = 0, alto = 0, ancho = 0, c42 = 0, a50 = 0, a51 = 0, elevacion = 0;
    double escala[3] = {0, 0, 0};
    int32_t i41 = 0, i50 = 0, i51 = 0, bloque = 0, ligera = 0, grado = 3;
    int16_t estilo = 0;
    uint8_t flags = 0, generacion = 0, jh = 0, jv = 0, atributos = 0, rot8 = 0;
    std::string texto, nombre, prompt;
    std::vector<Cdxfver> ver;
    std::vector<double> nudos;
    std::vector<Cdxfent> bordes, arcos, elipses, splines;
    std::vector<Cdxflinpat> patron;
    /// Copies the fields every kind shares.
    void copia_comunes(const Cdxfent& o);
};

struct Cdxfblo {
    std::string nombre;
    double x = 0, y = 0, z = 0, elevacion = 0, espesor = 0;
    uint8_t flags = 0;
    int16_t capa = 0, tlin = 256, color = 256;
    int32_t usos = 0;
    std::vector<Cdxfent> entl;
};

/// A point list of two doubles per point.
class Cdxf
{
public:
    std::string texto; // the file text
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int32_t mfon = 0, mbyn = 0, mlim = 0;
    int32_t oculta_congeladas = 0; // renderer: skip frozen layers
    std::vector<Cdxfvar> varl;
    std::vector<Cdxftip> tipl;
    std::vector<Cdxfcap> capl;
    std::vector<Cdxfest> estl;
    std::vector<Cdxfblo> blol; // block 0 is the model space "#"
    /// The import log: what was ignored, refused or could not be converted.
    std::vector<std::string> registro;

    Cdxf() { inicia(); }
    void inicia();
    void libera();
    int64_t bytes_texto() const { return static_cast<int64_t>(texto.size()); }
    void cuenta_usos();
    int busca_tipo_linea(const std::string& nombre, bool agrega);
    int busca_capa(const std::string& nombre, bool agrega);
    int busca_estilo(const std::string& nombre, bool agrega);
    int busca_variable(const std::string& nombre) const;
    int busca_bloque(const std::string& nombre) const;
    std::string nombre_tipo_linea(int i) const;
    COLORREF_DXF rgb_color(int indice) const;
    COLORREF_DXF color_entidad(int bloque, const Cdxfent& e, int capa_insercion,
                               bool& trazos) const;
    COLORREF_DXF color_capa(int i) const;
    COLORREF_DXF color_bloque(int i) const;

    // Reader.
    /// Reads a DXF file; a DWG is refused with a message. 0 or the error (recorded).
    int lee_archivo(const char* ruta);
    /// The same for file contents in memory, the format from the extension of `ruta`.
    int lee_memoria(const char* ruta, const std::string& bytes);
    /// Empties the image, takes over the text (left empty) and reads it.
    int lee_texto(std::string& t);

    // Extents (in the coordinates of the block at the top of the walk).
    /// Extents of a block and its nested blocks (block -1: model space) into the image.
    int calcula_extension(int bloque);
    /// The extents of one block, the image's left as they are. 0, or 1 when nothing was found.
    int extension_de(int bloque, double caja[4]);
    /// Extents of every block (element 0: the image's); 0 or 1 when interrupted.
    int extensiones_bloques(std::vector<std::array<double, 4>>& l);

    // Measurements of one entity (0-based indexes); 0, or -1 for a kind not measured or an
    // entity that does not exist.
    bool existe(int b, int e) const;
    int sin_espesor(int b, int e, double& espesor) const;
    int longitud(int b, int e, double& l) const;
    int area(int b, int e, double& a) const;
    /// Nearest entity to (x, y) in block b: 1 found, 0 none, other the search's result.
    int entidad_cercana(int b, double x, double y, int& bloque, int& entidad);

private:
    friend class Cdxf_extension;
    int busca_cercana(int b, int todas, double x, double y, int& bloque, int& entidad,
                      double& mejor, const Cmatriz& m, int profundidad);
};

/// Deepest nesting of inserted blocks followed; deeper ones are logged and skipped.
constexpr int DXF_PROFUNDIDAD = 64;

const char* nombre_entidad_dxf(int tipo, int corto);
const char* nombre_color(int indice);
COLORREF_DXF rgb_aci(int indice);
/// Colour from text; turns the text to upper case in place as it compares.
int color_dxf(std::string& texto);
/// The colour index nearest to a colour (of the 256 of rgb_aci).
int indice_color_cercano(COLORREF_DXF c);

/// The parse and the completion of the text the image holds: 0, -1 stopped in the parse,
/// 1 stopped in the completion, or an error.
int lee_dxf(Cdxf& d);
std::string& traduce_texto_dxf(std::string& t);
std::string& limpia_mtext(std::string& t);
int lee_extension_dxf(const std::string& texto, double r[4]);

// Entity geometry.
void ejes_ocs(const double n[3], double ax[3], double ay[3]);
void ocs_a_wcs(const double n[3], double& x, double& y, double& z);
int angulo_ocs_entero(const double n[3], int32_t& angulo);
int arco_de_combado(double x1, double y1, double x2, double y2, double combado, Cdxfent& arco);
void puntos_arco(const Cdxfent& arco, std::vector<Cdxfver>& l);
bool polilinea_de_arco(const Cdxfent& arco, Cdxfent& pol);
bool polilinea_de_circulo(const Cdxfent& circulo, Cdxfent& pol);
bool polilinea_de_elipse(const Cdxfent& elipse, Cdxfent& pol);
bool polilinea_de_spline(const Cdxfent& spline, Cdxfent& pol);
void desarrolla_combados(Cdxfent& pol);
void punto_elipse(const Cdxfent& e, double t, double& x, double& y);
double base_bspline(int i, int k, const std::vector<double>& nudos, double u);
/// Box (x min, y min, x max, y max), then start and end points. marco_arco answers 1, writing
/// nothing, for a radius below the tolerance; the others 0. A circle's points are 0.
int marco_arco(const Cdxfent& arco, double m[8]);
int marco_circulo(const Cdxfent& circulo, double m[8]);
int marco_elipse(const Cdxfent& elipse, double m[8]);
/// The exact extremes of an arc, circle or ellipse as mapped by `m`: every point where the
/// mapped curve turns in x or y within its sweep, and its two ends, through `agrega`.
void extremos_curva(const Cdxfent& e, const Cmatriz& m, void (*agrega)(void*, double, double),
                    void* dato);
/// Turns a rectangle (left, top, right, bottom) for a text at `angulo` tenths of a degree.
void gira_rectangulo(int32_t r[4], int32_t angulo);
/// A polyline's points with its bulged segments expanded.
void puntos_polilinea(const Cdxfent& pol, std::vector<Cpuntod>& l);
/// Most lines a hatch pattern keeps, and most dashes of one line.
constexpr int DXF_LINEAS_PATRON = 256;
constexpr int DXF_TRAZOS_PATRON = 32;
/// The pieces of pattern line `l` inside the outlines (even-odd rule: a path inside another is
/// an island), with the line's dashes applied; a dot is a piece of no length. Each piece goes
/// to `traza` as two points. Stops after `limite` pieces and answers 1 then, else 0.
int trazos_patron(const std::vector<Cpuntosd>& contornos, const Cdxflinpat& l, long limite,
                  void (*traza)(void*, const Cpuntod&, const Cpuntod&), void* dato);

// Conversion into a drawing and writing.
/// Converts a read and completed image into the drawing (emptied first); the log lines are
/// appended to the image's log. 0 or the first error.
int dxf_a_dibujo(Cdxf& d, Cdibujo& dib, const Copciones_importa* op);
/// Reads a DXF file into the drawing (the drawing's load by extension uses it).
int importa_dxf(Cdibujo& dib, const char* nombre, const std::string* bytes,
                const Copciones_importa* op, std::vector<std::string>* registro = nullptr);
/// Writes the drawing as an ASCII DXF of release 12. 0, 1 stopped, or the error.
int graba_dxf_dibujo(Cdibujo& dib, const char* ruta);
/// The DXF text of the drawing.
int texto_dxf_dibujo(Cdibujo& dib, std::string& sal);
std::string numero_dxf(double v);
/// Converts the DXF file `ruta` into the native drawing file named like it with the extension
/// "vek", asking before replacing one. 0, 1 when the person kept the old file, or the error.
int dxf2vek(const char* ruta, const Copciones_importa* op);
/// Writes the native drawing file named like `ruta` with the extension "vek" as the DXF file
/// named like it with the extension "dxf". 0 or the first error.
int vek2dxf(const char* ruta);
