// Shapefiles (ESRI main file ".shp" with its dBase table ".dbf") read into a document and
// imported into a drawing as one layer; text dumps and summaries of them. No Qt.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Cdibujo;
class Cdbf;

/// One shape record: points of every kind as (x, y); Z and M values are not kept.
struct Cshpreg {
    int32_t numero = 0;
    int32_t longitud = 0; // content length in 16-bit words
    int32_t tipo = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<int32_t> partes; // start index of each part
    std::vector<std::pair<double, double>> puntos;
    std::string atributos; // "name=value;" pairs, 1252 bytes
};

class Cshp
{
public:
    int32_t codigo = 0;
    int32_t longitud = 0; // file length in 16-bit words
    int32_t version = 0;
    int32_t tipo = 0;
    double limites[8] = {}; // x min, y min, x max, y max, z min, z max, m min, m max
    std::vector<Cshpreg> registros;
    std::string nombre; // file name without folder and extension, for messages

    void limpia();
    /// Reads the file and, unless `sin_atributos`, the dBase table beside it. 0, or the
    /// error of opening the main file. A truncated or damaged file keeps its whole records.
    [[nodiscard]] int lee(const char* archivo, bool sin_atributos);
    /// The same from bytes already in memory, with the table when given (borrowed).
    [[nodiscard]] int lee_bytes(const uint8_t* datos, size_t tam, const Cdbf* tabla);
    /// Adds the document to the drawing as one new layer named `capa`. 0, or the drawing's
    /// error when the layer cannot be created.
    [[nodiscard]] int a_dibujo(Cdibujo& d, const char* capa) const;
    /// Appends a full text dump, one line per text.
    void vuelca(std::vector<std::string>& l) const;
};

/// The big-endian signed 32-bit integer of four bytes.
int32_t numero_be(const uint8_t* b);
/// "Point", "PolygonZ" ... or "type %d".
std::string nombre_tipo_shp(int32_t tipo);
/// Position 0..13 of a named type (14 for others) and back (32 for other positions).
int32_t posicion_tipo_shp(int32_t tipo);
int32_t tipo_shp_posicion(int32_t posicion);
/// Reads the shapefile with its table into the drawing as a layer named after the file, then
/// computes the drawing. The first nonzero status, else 0.
[[nodiscard]] int importa_shp(Cdibujo& d, const char* archivo);
/// Imports into a new drawing and saves it beside the file with the extension "vek".
[[nodiscard]] int shp2vek(const char* archivo);
/// One summary of a document: mode 0 column heads, 1 a table row, 2 a text line.
void resumen_shp(std::vector<std::string>& l, const Cshp& s, const char* nombre, int modo);
/// The distinct values of each field of a table (records flagged deleted left out).
void analiza_dbf(std::vector<std::string>& l, const Cdbf& t);
/// The report on one shapefile (its summary line and the analysis of its dBase table), shown
/// in the person's text viewer. 0 (also when the person stops it), or the error of reading
/// either file.
[[nodiscard]] int analiza_shp(const char* archivo);
/// The report on every shapefile of a folder: with `tabla` one table row each, otherwise the
/// summary line and the table analysis of each. Stopping shows what was gathered. 0, or the
/// first reading error (no report then).
[[nodiscard]] int analiza_directorio_shp(const char* carpeta, bool tabla);
