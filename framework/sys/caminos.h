// Paths, file names and the program's special folders. Paths are 1252 texts in the
// Windows forms the system stores: both "\" and "/" are accepted, "/" is produced.
// Results are temporary texts of the scratch area (valid until later requests wear
// them out), or null where said. No Qt.
#pragma once
#include <string>
#include <string_view>

class Clis;

/// Folder part without its final separator, after the drive when asked; null when the
/// path has no folder part.
const char* arccamino(const char* ruta, bool con_unidad);
/// File name without or with its extension; null when the path has none.
const char* arcnombre(const char* ruta, bool con_extension);
const char* arc_nombre(const char* ruta, bool con_extension);
/// The file name without folder and extension as a text of its own; a leading dot belongs
/// to the name (".xjs" stays), and the path's bytes are kept as they are.
std::string nombre_sin_extension(std::string_view ruta);
/// Extension without its dot; null when there is none.
const char* arcextension(const char* ruta);
/// Trailing digits of the file name; null when there are none.
const char* arcnumero(const char* ruta);
/// File name without extension and trailing digits.
const char* arcraiz(const char* ruta);
/// The path with the base cut off when it starts with it (ignoring case), else itself.
const char* arcrelativo(const char* ruta, const char* base);
/// "X:" of a path with a drive, the share of a network path, else null.
const char* arcunidad(const char* ruta);

/// The path of the pieces; with a base, a relative folder is resolved against the
/// base's folder (".\" skipped, "..\" going up). Null pieces are absent.
const char* compone_camino(const char* base, const char* unidad, const char* carpeta,
                           const char* nombre, const char* extension);
/// Full path of a name against a base (an existing file as base stands for its folder);
/// the extension, when given, replaces the name's.
const char* camino_absoluto(const char* base, const char* nombre, const char* extension);
/// Numbered file name: stem change "+x" appends, "-x" replaces the end, other text
/// replaces the stem; number "*" is the first free one, "+n"/"-n" shift the name's own,
/// other text sets it ("0" gives the plain name). Null when nothing is left to name.
const char* camino_numerado(const char* base, const char* nombre, const char* cambio,
                            const char* numero, const char* extension);
/// Item i of a file dialog's multiple selection (texts separated by zero bytes).
const char* arc_de_seleccion(const char* seleccion, int i);
/// Long form of a path; there are no short names here, so the path itself, or null
/// with the system error when a name holding "~" does not exist.
const char* arclargo(const char* ruta);
/// Short form of a path: the path itself when it exists, else null.
const char* arccorto(const char* ruta);
/// Title of a report or macro file: its first line starting with "TIT", prefixed with
/// "&n " and followed by a tab and the file's name unless only the title is asked.
const char* titulo_archivo(int numero, const char* archivo, bool solo_titulo);
/// The part after the first blank, or after the last tab that follows it.
const char* texto_tras_blanco(const char* texto);

/// Data sub-folder of the private folder when it exists there, else of the public one; a
/// file the program wrote for the person (`camino_carpeta_escritura`) comes before both.
const char* camino_carpeta(const char* subcarpeta, const char* archivo, const char* extension);
/// Where the program writes a file of a data sub-folder (print configurations, column
/// tables): "<XDG config>/<program>/<subfolder>", created when missing, since the program
/// folder may be read-only; a sub-folder given as an absolute path the person may write is
/// written there. Null when the folder cannot be made.
const char* camino_carpeta_escritura(const char* subcarpeta, const char* archivo,
                                     const char* extension);
const char* camino_informes(const char* archivo, const char* extension);
/// `camino_carpeta_escritura` of the reports folder and of the macros folder.
const char* camino_informes_escritura(const char* archivo, const char* extension);
const char* camino_macros_escritura(const char* archivo, const char* extension);
/// Window-layout folder of the screen resolution; null without a screen.
const char* camino_ventanas(const char* archivo, const char* extension);
const char* camino_ejemplos(const char* archivo, const char* extension);
const char* camino_graficos(const char* archivo, const char* extension);
const char* camino_macros(const char* archivo, const char* extension);
const char* camino_util(const char* archivo, const char* extension);
/// The temporary folder (created when missing, private to the user) joined with the
/// file and extension; null when it cannot be made.
const char* dirtemporal(const char* archivo, const char* extension);
/// Parks `lista`'s bytes in the file `nombre` of the temporary folder and records the current
/// last error followed by "(Grabado en: <path>)". Returns -1.
int error_graba_lista(const char* nombre, const Clis& lista);
