// The reports catalogue without its window: the index files "carpetas.prg" and
// "favoritos.prg" of the reports folder, the merge of the index with the report files of the
// folder, the folder states, the favourites list, and the report variables (the prelude) a
// run of the catalogue or of the selection dialog gets. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// One row of the catalogue: a folder (empty code) or a report.
struct Centrada_informe {
    int32_t nivel = 0;   // depth in the outline from 1; 0 for reports added from the folder
    int32_t estado = -1; // a folder's expanded state; -1 for reports
    int32_t icono = 0;   // 0: the default icon
    std::string codigo;  // the report's file name without extension; empty for a folder
    std::string descripcion;
    bool carpeta() const { return codigo.empty(); }
};

/// The current and the older first line of an index file.
inline constexpr const char* MAGICO_INDICE = "IMPIND20010305";
inline constexpr const char* MAGICO_INDICE_VIEJO = "IMPIND211097";
inline constexpr const char* INDICE_CATALOGO = "carpetas.prg";
inline constexpr const char* INDICE_FAVORITOS = "favoritos.prg";

/// Reads an index file (path 1252). 0 with the entries; -1 with "Formato incorrecto" or the
/// file layer's error recorded (the list is left as it was).
[[nodiscard]] int lee_indice_informes(const char* archivo, std::vector<Centrada_informe>& lista);
/// Writes an index file: "|" in codes and descriptions becomes "¶"; entries with neither
/// code nor description are left out; `favoritos` writes every level as 1. 0 or -1.
[[nodiscard]] int graba_indice_informes(const char* archivo,
                                        const std::vector<Centrada_informe>& lista, bool favoritos);
/// A description translated, keeping its trailing run of '-', '~' and ' ' as it is.
std::string traduce_descripcion(const std::string& descripcion);
/// The description a report file gives on a first line "////..." (trimmed); empty when none.
std::string descripcion_de_informe(const char* archivo);

/// Loads the catalogue of the reports folder `carpeta`: the index, less the reports whose
/// file is gone, plus the files "*.xjs" not yet listed, each at its place in the listing
/// (level 0, description from its "////" line or its name). A missing index reads as empty.
/// 0, or the index's error.
[[nodiscard]] int carga_catalogo(const char* carpeta, std::vector<Centrada_informe>& lista);
/// The favourites of the reports folder (a missing file is an empty list). 0 or the error.
[[nodiscard]] int carga_favoritos(const char* carpeta, std::vector<Centrada_informe>& lista);

/// Adds the reports not yet listed to "favoritos.prg" of `carpeta` (or removes the listed
/// ones) and writes it; `cambiados` counts the entries added (removed). A folder among them
/// stops with "No se pueden seleccionar carpetas al imprimir". 0 or -1.
[[nodiscard]] int agrega_favoritos(const char* carpeta, const std::vector<Centrada_informe>& sel,
                                   int& cambiados);
[[nodiscard]] int elimina_favoritos(const char* carpeta, const std::vector<Centrada_informe>& sel,
                                    int& cambiados);

/// The folder states: settings section "imprime", key the folder path, "%d|" per folder in
/// catalogue order; applied only when their count is the number of folders.
void aplica_estados_carpetas(const char* carpeta, std::vector<Centrada_informe>& lista);
int graba_estados_carpetas(const char* carpeta, const std::vector<Centrada_informe>& lista);

/// The report variables typed in the catalogue or the selection dialog.
struct Cvariables_informe {
    std::string raiz;    // root code
    std::string mascara; // code mask; the catalogue turns "*" into "%"
    std::string fecini;  // dates as typed
    std::string fecfin;
    std::string pagact;  // first page number; empty: not set
    std::string paginas; // pages to print "n-n"
};

/// "n-m" as the first and last page (0 when missing).
void lee_paginas(const std::string& texto, int32_t& pagpri, int32_t& pagult);
/// The period of a date typed in "Fecha Inicial": a day, a month (m/a) or a year (a) gives
/// its first day and the day after its last day. false when the text is no date.
bool lee_periodo(const std::string& texto, int32_t& inicio, int32_t& fin);
/// The catalogue's prelude: "var destino=%d;", raiz, mascara (with "*" as "%"), fecini,
/// fecfin, pagact (only when given), pagpri and pagult, one a line. Texts reach the script
/// as literals, never as code.
std::string preludio_catalogo(int destino, const Cvariables_informe& v);
/// The selection dialog's prelude: "\r\nvar destino=%d;" then the same variables (pagact 1
/// when empty, the mask as typed) then the caller's prelude.
std::string preludio_seleccion(int destino, const Cvariables_informe& v, const std::string& antes);
