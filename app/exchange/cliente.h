// The client-firm exchange (the cost system BRUX of Telm): the export of the whole budget or
// of the selection as a FIEBDC-3 file or, through the script "expTelm", as a workbook, its
// settings and checks, and the import through the script "imptelm". No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cpresupuesto;

/// Output formats.
inline constexpr int32_t TELM_NINGUNO = 0;
inline constexpr int32_t TELM_FIEBDC = 1;
inline constexpr int32_t TELM_EXCEL = 2;
/// Contents.
inline constexpr int32_t TELM_SELECCION = 0;   // the selection, as the dialog was opened
inline constexpr int32_t TELM_TODOS = 1;       // all chapters
inline constexpr int32_t TELM_SELECCION_2 = 2; // "Selección actual" chosen in the dialog

/// The settings of section "Telm".
struct Cajustes_telm {
    int32_t formatosalida = TELM_NINGUNO;
    std::string dirdefecto; // folder, name and extension (1252); default the program's folder
    int32_t conImpCero = 0;
};
[[nodiscard]] Cajustes_telm lee_ajustes_telm();
void graba_ajustes_telm(const Cajustes_telm& a);
/// "bc3" or "xls" for the format (empty for none).
const char* extension_telm(int32_t formato);
/// The path with its extension made that of the format ("%s\\%s.%s" of folder, name and
/// extension; '/' kept when the path uses it).
std::string ruta_formato_telm(const std::string& ruta, int32_t formato);

/// Writes the FIEBDC-3 file of the lines (decomposition lines and their component concepts)
/// into a temporary file, with `codigo_padre` (may be empty) as the exported parent's code.
/// 0 with its path in `ruta`, or nonzero after recording the error.
using Cexporta_seleccion_telm = int (*)(Cpresupuesto& doc, const std::vector<int32_t>& lineas,
                                        const std::vector<int32_t>& conceptos,
                                        const std::string& codigo_padre, std::string& ruta);

/// Runs a script of the client-firm exchange on the project: `nombre` labels it, `codigo` is
/// its text and `prefijo` the variables put before it. 0, or nonzero with the error recorded.
/// The program hands the project's script run (the host with the project's objects); null
/// runs a plain script host.
using Cguion_telm = int (*)(Cpresupuesto& doc, const char* nombre, const std::string& codigo,
                            const std::string& prefijo);

/// What the export is given.
struct Cexportacion_telm {
    std::string destino;            // path (1252) with name and extension
    int32_t formato = TELM_NINGUNO; // TELM_FIEBDC or TELM_EXCEL
    int32_t contenido = TELM_TODOS; // TELM_TODOS, TELM_SELECCION or TELM_SELECCION_2
    bool con_cero = false;          // "Incluir capítulos con importe a cero"
    std::vector<int32_t> seleccion; // selected decomposition lines
    // The FIEBDC-3 selection writer; null: the project's own writer (a temporary file).
    Cexporta_seleccion_telm exporta_seleccion = nullptr;
    // Script texts in place of the files of the "Macros" folder (tests); empty: the files.
    std::string guion_exportacion;
    // The script run; null: a plain script host.
    Cguion_telm ejecuta_guion = nullptr;
};

/// Concepts of type 2 or 7 without unit under a concept of type 1, by type, class, code.
[[nodiscard]] int conceptos_sin_unidad_telm(Cpresupuesto& doc, std::vector<int32_t>& conceptos);
/// The lines the FIEBDC-3 output takes, with their concepts, and the exported parent's code
/// for a single selected line. 0 or the query's error.
[[nodiscard]] int lineas_telm(Cpresupuesto& doc, const Cexportacion_telm& e,
                              std::vector<int32_t>& lineas, std::vector<int32_t>& conceptos,
                              std::string& codigo_padre);
/// The variables handed to the script "expTelm".
[[nodiscard]] std::string prefijo_telm(Cpresupuesto& doc, const Cexportacion_telm& e);
/// The export (the dialog's command 1000). 0 when the dialog may close; otherwise the error
/// recorded and shown: "Necesita especificar un nombre", "Debe especificar un formato de
/// salida", the unit check (those concepts in `sin_unidad`, may be null), a declined
/// overwrite, or the failure of the writer or the script.
[[nodiscard]] int exporta_telm(Cpresupuesto& doc, const Cexportacion_telm& e,
                               std::vector<int32_t>* sin_unidad);
/// Runs the script "imptelm" of the "Macros" folder (`codigo`, when not null, in its place)
/// through `ejecuta` (null: a plain script host). 0 or the script's error.
[[nodiscard]] int importa_telm(Cpresupuesto& doc, const char* codigo = nullptr,
                               Cguion_telm ejecuta = nullptr);
