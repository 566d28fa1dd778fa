// Translation base builder: collects the user texts of the program's sources (the calls
// LEN("...") and LC("...")), report scripts and ".prg" text files into the base
// "español.len", with a log "español.log" and a test language "prueba.len". No Qt.
#pragma once
#include <string>
#include <vector>

class Clis;

/// Progress of the build: receives the title "Montando base", then "n / total : path" before
/// each file; answers true to stop the build.
using Fprogreso_base = bool (*)(const char* texto);

/// The lists of a build. Texts are 1252.
struct Clistas_base {
    std::vector<std::string> base;   // texts in the order first met, with file headings
    std::vector<std::string> vistos; // every text met, in key order
    std::vector<int32_t> cuentas;    // parallel to `vistos`: source files holding it
    std::string registro;            // the log being written
};

/// A file heading of the base list: the byte 1, "c" and the file name.
std::string cabecera_base(const char* nombre_archivo);

/// Builds the base from a folder list (one folder a line; the first is the output folder).
/// `camino` holds the list's path and receives the base's path. 0 done, 1 stopped by the
/// progress callback, -1 after recording the error (the base is then not written).
[[nodiscard]] int monta_base(std::string& camino, Fprogreso_base progreso = nullptr);
/// The same from the folders themselves.
[[nodiscard]] int monta_base_carpetas(const std::vector<std::string>& carpetas, std::string& camino,
                                      Fprogreso_base progreso = nullptr);
/// Adds the texts of the translator calls of a source file (UTF-8 or 1252) to the lists.
[[nodiscard]] int extrae_textos(const char* camino, Clistas_base& listas);
/// Adds the texts of a ".prg" file to the lists.
[[nodiscard]] int extrae_textos_prg(const char* camino, Clistas_base& listas);
/// The user texts of a ".prg" file: the third "|" field of each line after the first, up to
/// the first line without one. 0, or -1 after recording the error.
[[nodiscard]] int lee_textos_prg(const char* camino, std::vector<std::string>& textos);
/// Writes "prueba.len" beside a base, every translation the key between "$". 0 or -1.
[[nodiscard]] int crea_lengua_prueba(const char* camino_base);
/// Removes the /* */ and // comments found outside double quotes, in place. Returns 0.
int quita_comentarios(Clis& lista);
void quita_comentarios(std::string& texto);
/// First occurrence of `patron` outside double-quoted parts (a quote escaped by a backslash,
/// or written as the character literal '"', does not count), or null.
const char* busca_fuera_de_comillas(const char* texto, const char* patron);
/// In place: "\n" written as two characters becomes a line feed, CR goes, tabs become blanks,
/// and blanks at the start, before a blank, a line feed or the end, and after a line feed go.
/// Null for a null or empty text.
char* normaliza_texto(char* texto);
/// Past the leading ASCII letters, digits and underscores.
const char* salta_identificador(const char* texto);
