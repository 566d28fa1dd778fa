// What the converters of older formats into FIEBDC-3 share: the input lines with their length
// limit, fields, cleaned texts, numbers as the records write them and the output file. No Qt.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/lis.h"

namespace conversor
{

/// Statuses of Clineas::siguiente.
inline constexpr int LINEA_LEIDA = 0;
inline constexpr int LINEA_FIN = 1;   // no more lines
inline constexpr int LINEA_LARGA = 2; // above the limit (consumed)

/// The lines of a whole file read into memory.
class Clineas
{
public:
    /// Reads the file (1252 path). 0 or the file layer's status.
    [[nodiscard]] int abre(const char* archivo);
    /// The next line without its LF (and the CR before it); a line of more than 4,094
    /// characters, the CR counted, is LINEA_LARGA.
    int siguiente(std::string& linea);

private:
    Clis m_bytes{1};
    size_t m_pos = 0;
};

/// The line cut at '|', each field trimmed of blanks.
std::vector<std::string> campos(std::string_view linea);
/// Field i, or the empty text when missing.
std::string campo(const std::vector<std::string>& c, size_t i);
/// Trimmed of blanks (spaces and tabs) at both ends.
std::string recorta(std::string_view t);
/// Every blank and control character removed.
std::string sin_blancos(std::string_view t);
/// Runs of blanks collapsed into one.
std::string colapsa(std::string_view t);
/// Each tilde and each backslash made a question mark.
std::string limpia(std::string_view t);
/// The decimal number at the start of the text (0 when none).
double numero_cnv(const std::string& t);
/// The shortest decimal form; the empty text for zero.
std::string real_campo(double x);
/// The part of the file name after the last folder separator ('/' or '\').
std::string nombre_archivo(const std::string& ruta);
/// ASCII lower case.
std::string minusculas(std::string t);

/// The FIEBDC-3 file being written.
class Csalida
{
public:
    Csalida() = default;
    ~Csalida();
    Csalida(const Csalida&) = delete;
    Csalida& operator=(const Csalida&) = delete;
    /// Creates the file (1252 path). 0, or -1 after recording "Al grabar archivo".
    [[nodiscard]] int crea(const char* archivo);
    /// Writes the text as it is. 0, or -1 after recording the error.
    [[nodiscard]] int escribe(std::string_view texto);
    /// Closes it. 0, or -1 when the last bytes could not be written.
    [[nodiscard]] int cierra();

private:
    std::FILE* m_f = nullptr;
    std::string m_ruta;
};

/// Asks the person's progress line to show `texto`: true when the user asks to stop.
bool progreso(const std::string& texto);

} // namespace conversor

class Clistex;
class Cpresupuesto;

namespace conversor
{

/// Converts with `convierte` into "defecto.bc3" of the temporary folder under the progress
/// `titulo`, then imports that file into the project with the program's transfer modes.
[[nodiscard]] int importa_convertido(Cpresupuesto& doc, const Clistex& archivos, Clistex* log,
                                     int (*convierte)(const Clistex&, const char*),
                                     const char* titulo);

} // namespace conversor
