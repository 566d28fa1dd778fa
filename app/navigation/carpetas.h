// Folders: concepts of type 1 with a record in `car` holding a search, a program or a
// column header name; the column header lines, the folders tied to a concept's type and
// the check of the root folder. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Clis;
class Cpresupuesto;

// Folder classes (the concept's `cla`).
inline constexpr int32_t CARPETA_PLANA = 0;
inline constexpr int32_t CARPETA_BUSQUEDA = 1; // SELECT or JavaScript search
inline constexpr int32_t CARPETA_PROGRAMA = 2; // report program run on request
inline constexpr int32_t CARPETA_CAPITULO = 3; // budget chapter: navigates as a plain one

/// Concept type of folders.
inline constexpr int32_t TIPO_CARPETA = 1;

/// What navigation reads of a folder's record.
struct Ccarpeta {
    int32_t clase = 0;
    std::string tex; // command text
    std::string cab; // column header name of the children list
    int32_t par = 0; // acts on the parallel window's database
    int32_t tip = 0; // associated type x 1000000 + class
};

/// Reads folder `ide` (its class from `con`, the rest from `car`; a missing `car` row
/// leaves them empty). Written only on success. 0 or the error.
[[nodiscard]] int lee_carpeta(Cpresupuesto& doc, int32_t ide, Ccarpeta& carpeta);

/// One column header line: its header name (empty: every header) and column definition.
struct Ccabecera {
    std::string nombre;
    std::string definicion;
};
/// Appends the lines of a header text: "//" comments out, blanks and control characters
/// trimmed, split at the first '>' or else at the first middle dot.
void analiza_cabeceras(const char* texto, std::vector<Ccabecera>& lineas);
/// Reloads the header lines: the project's own ("carpetas particulares", header value
/// "carcab") first, then the common file "tabcar_cabcam.dat" of the Macros folder; when that
/// file cannot be read, the setting cab of section tabcar is taken and written to it (a
/// failed write is ignored). 0.
int lee_cabeceras(Cpresupuesto& doc, std::vector<Ccabecera>& lineas);
/// The definitions of every line whose header name is empty or equal to `nombre`, in order.
std::vector<std::string> campos_cabecera(const std::vector<Ccabecera>& lineas, const char* nombre);

/// The folders associated with the type and class of concept `ide`, by code. 0 or the error.
[[nodiscard]] int carpetas_de_tipo(Cpresupuesto& doc, int32_t ide, Clis& lista);

/// Sorts a list of concept ides (int32) by code in the program's text order (by type and
/// class first with `por_tipo`), the same on every engine.
void ordena_conceptos(Cpresupuesto& doc, Clis& ides, bool por_tipo);

/// Checks the root concept (ide 1: type 1, class 0, code "."), repairing and reporting each
/// fault on the output channel. 0.
int comprueba_carpetas(Cpresupuesto& doc);
