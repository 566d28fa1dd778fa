// The FIEBDC-3 writer: the open project, or a selection of it, as a "FIEBDC-3/2007" file
// (records V K C D M P E T L A G), optionally in code page 850, with the graphic files copied
// beside it; the BCZ packing and the selection exports of the export commands. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cpresupuesto;
class Ctraslada;

/// The TYPE field of a concept: type 7 with class 1, 2, 3, 4 gives "1", "2", "3", "%"; type 2
/// with class 1 or 2 "EU" or "EA"; all else "".
const char* tipo_bc3(int32_t tipo, int32_t clase);

/// In place: '~' and '|' made the byte 0xDE (a field text); the list form also '\' (a
/// subfield text).
void limpia_separadores_bc3(std::string& texto);
void limpia_separadores_lista_bc3(std::string& texto);

/// The date of a yyyymmdd number as FIEBDC-3 writes it: day x 10000 + month x 100 + year
/// mod 100 ("%d": five digits for a day below 10).
int32_t fecha_bc3(int32_t fecha);

/// The SQL conditions of the transfer modes' code filter (`mcod`: lines of an optional type
/// and class, each followed by the middle dot, and a code pattern, "!" in front to leave out)
/// on the concept table alias `alias`: "" or " and (...)". Quotes of the patterns doubled.
std::string filtro_codigos_sql(const Ctraslada& opciones, const char* alias);
/// The code filter, plus the parametric families ("...$") when `mpar` is off and the
/// entities (type 5) on request.
std::string filtro_exportacion_sql(const Ctraslada& opciones, const char* alias,
                                   bool sin_entidades);

/// Statuses of exporta_bc3 besides 0 and the failing step's status.
inline constexpr int EXPORTA_INTERRUMPIDA = 1; // the person asked to stop

/// Writes the project to `ruta` (1252 path) as FIEBDC-3. Null options: a new record with its
/// defaults. `codigos`: comma-separated codes of chapters whose branches are left out (null
/// or empty: none; codes naming nothing are skipped). `relaciones` and `conceptos` (null:
/// the whole project) are parallel lists of the selected decomposition lines and their
/// concepts (a line of 0 for a concept picked from a list); the file's root then totals the
/// selection. Graphic files go beside the file, or with `mbcz` to the folder named after the
/// project file. 0; EXPORTA_INTERRUMPIDA; else the failing step's status with its error
/// recorded (the records written before it stay in the file).
[[nodiscard]] int exporta_bc3(Cpresupuesto& proyecto, const char* ruta, Ctraslada* opciones,
                              const char* codigos = nullptr,
                              const std::vector<int32_t>* relaciones = nullptr,
                              const std::vector<int32_t>* conceptos = nullptr);

/// The BCZ export of the whole project to `bcz`: the FIEBDC-3 text written at that path
/// (with `mbcz` set for its duration), copied as "<name>.bc3" into the staging folder named
/// after the BCZ file beside the project file, and the folder packed over `bcz` (item names
/// in code page 850, "/" separators). `error_exporta` gets the export's status, which does
/// not stop the packing. 0, or the packing's status with its error recorded.
[[nodiscard]] int exporta_bcz(Cpresupuesto& proyecto, const char* bcz, Ctraslada& opciones,
                              int* error_exporta = nullptr);

/// The whole-project export to the file the person chose: written as "<name>.bc3" inside a
/// folder "<name>" made beside the chosen path, so that the copied graphics travel with it.
/// The path written goes to `escrito`. exporta_bc3's status.
[[nodiscard]] int exporta_bc3_carpeta(Cpresupuesto& proyecto, const char* elegido,
                                      Ctraslada& opciones, std::string* escrito = nullptr);

/// Output of a selection export.
enum class Csalida_seleccion {
    archivo,  // the path given
    bandeja,  // the text, put on the clipboard; the temporary file removed
    temporal, // "<project name><yyyymmdd>.bc3" in the temporary folder
};

/// Exports a selection (mbcz cleared): to `ruta` (archivo), to a temporary file "tmp<date>
/// <n>.bc3" read back into `texto` and deleted (bandeja: the caller puts it on the clipboard),
/// or to the temporary file of the project (temporal). `salida` gets the path written (empty
/// for bandeja). exporta_bc3's status; the text read is returned even after a failure.
[[nodiscard]] int exporta_seleccion_bc3(Cpresupuesto& proyecto, Ctraslada& opciones,
                                        Csalida_seleccion modo, const char* ruta,
                                        const std::vector<int32_t>& relaciones,
                                        const std::vector<int32_t>& conceptos, std::string& salida,
                                        std::string* texto = nullptr);
