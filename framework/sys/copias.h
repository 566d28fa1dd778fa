// File and folder copies (plain, with DOS/Windows code-page conversion, appending, in
// place), numbered backups of project files, the file filters of the utilities window,
// and splitting a file into numbered parts and joining them again. Names are 1252 texts
// in the Windows forms. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Clistex;

/// Copies a file. Without modes and appending: a plain copy that replaces the target
/// (through a temporary file) and leaves it writable. With a mode: the bytes converted
/// (DOS to Windows, Windows to DOS) into a new target (refused when it exists), or in
/// place when there is no target or it is the source; with `agrega` appended to the
/// target. 0, or nonzero after recording the error.
int arccopia(const char* origen, const char* destino, int dos_a_windows = 0, int windows_a_dos = 0,
             bool agrega = false);
int copia_ruta(const char* origen, const char* destino);
/// Copies a file, a folder (into a sub-folder of its name) or a wildcard path into a
/// folder. 0; 1 when the user interrupted; nonzero on failure.
int copia_directorio(const char* origen, const char* destino);

/// Makes a new numbered backup "<name>_bak_%04d.qub" of a project file in the backup
/// folder (section "copSegur"), keeps at most "numMaxCopias" earlier ones and zips it
/// to ".quz" when "copComprimida" is set. The backup's name (".qub") goes to `salida`.
/// 0, or -1 on failure or when the file has not changed since the last backup. `copia`
/// makes the copy in place of a plain file copy (an open database's own backup).
using Fcopia_seguridad = int (*)(const char* origen, const char* destino);
int copia_seguridad(const char* archivo, std::string& salida, Fcopia_seguridad copia = nullptr);
/// The file's existing backups, plain and compressed, in number order. 0.
int lista_copias_seguridad(const char* archivo, Clistex& lista);
/// Files named as the template's stem and digits with its extension, in number order.
int dirlee_copias(const char* plantilla, Clistex& lista);
/// The same with the extensions "qub" and "quz".
int dirlee_copias_todas(const char* plantilla, Clistex& lista);

/// Filters that rewrite a file (through a temporary file renamed over it): printer
/// escape sequences, control characters, repeated lines. `cuenta` gets the bytes (or
/// lines) removed. 0; 1 when interrupted (file untouched); -1 on failure.
int quita_escapes_pcl(const char* archivo, int32_t& cuenta);
int quita_caracteres_especiales(const char* archivo, int32_t& cuenta);
int quita_lineas_duplicadas(const char* archivo, int32_t& cuenta);

/// Splits a file into the numbered parts name1.ext, name2.ext ... of at most `tam`
/// bytes: at FIEBDC-3 records ("~"), at whole lines, or at any byte. 0; 1 when
/// interrupted; -1 on failure.
int divide_fiebdc(const char* archivo, int32_t tam);
int divide_texto(const char* archivo, int32_t tam);
int divide_binario(const char* archivo, int32_t tam);
/// Joins the numbered parts of a file into its plain name (refused when it exists).
/// A missing part 1, a part that cannot be read, or a gap before a later part is an
/// error and leaves no joined file. 0; 1 when interrupted; nonzero on failure.
int une_archivos(const char* archivo);

namespace copias_intern
{
/// dirlee_copias on plain vectors (full paths).
std::vector<std::string> numeradas(const char* plantilla, bool todas);
} // namespace copias_intern
