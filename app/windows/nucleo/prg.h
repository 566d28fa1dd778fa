// The report list files of the reports folder ("favoritos.prg", "carpetas.prg"): a format
// line, then one entry "kind|file|title|icon" a line, with '¶' standing for '|'. Texts are
// 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Clistex;

/// The two format lines a report list file may begin with.
inline constexpr const char* PRG_FORMATO_ACTUAL = "IMPIND20010305";
inline constexpr const char* PRG_FORMATO_ANTIGUO = "IMPIND211097";

/// One entry of a report list file.
struct Centrada_prg {
    int32_t tipo = 0;        // kind; 0 for every entry of the older format
    std::string nombre;      // field 2, the report or script file
    std::string titulo;      // field 3 translated (its trailing run of '-', '~', ' ' kept)
    bool con_titulo = false; // the line had a field 3
    int32_t icono = 0;       // field 4, 0 when missing
};

/// Reads a report list file (a full path): the entries in file order into `entradas`.
/// Lines without a second field, and older-format lines whose kind is negative, are
/// skipped. 0; the open error; "Formato incorrecto" for any other first line. `entradas`
/// is written only on success.
[[nodiscard]] int lee_prg(const char* archivo, std::vector<Centrada_prg>& entradas);

/// The translated title of a list entry: the text without its trailing run of '-', '~'
/// and blanks goes through the translator, then that run is appended unchanged.
std::string traduce_titulo_prg(const std::string& titulo);

/// Fills the favourites list from "favoritos.prg" of the reports folder: for every entry
/// its file, then its title (the file's name when the entry has none, so the list is
/// always pairs). Null on success; else the failure's text (also the last error) and the
/// list left empty.
const char* lee_favoritos(Clistex& lista);
/// The same on a given file (tests, other folders).
const char* lee_favoritos_archivo(const char* archivo, Clistex& lista);
