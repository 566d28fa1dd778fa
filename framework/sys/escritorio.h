// The desktop in place of the Windows shell: shortcuts as desktop entries (".desktop"
// files), documents and programs opened with the desktop's program for them (xdg-open),
// the program that opens a file, folders in place of shell item lists, and the version
// note of our own program files (nota_version.h) in place of version resources.
// Failures are recorded as the last error. Texts are 1252. No Qt.
#pragma once
#include <cstdint>

class Cadena;

/// Writes a desktop entry at `acceso` (a ".lnk" name becomes ".desktop") that starts
/// `destino` in its folder with the arguments (command-line text) and the icon file when
/// given. 0, or -1 after recording the error.
int crea_acceso(const char* destino, const char* acceso, const char* argumentos, const char* icono);
/// Opens a document, a folder or a URL with the desktop's program for it, or starts a
/// program with the parameters (command-line text, split as a command line is, no shell);
/// the verb is ignored (the desktop has one action). 0 once started; an empty name does
/// nothing; otherwise the error status after recording "No encontrado archivo o ejecutable
/// (<file>)". Surrounding double quotes of the name are dropped.
int abre_asociado(const Cadena& archivo, const char* parametros, const char* verbo);
/// The program that opens the file (the file itself when it is a program) as a temporary
/// text, or null after recording the same message as abre_asociado.
const char* ejecutable_asociado(const Cadena& archivo);
/// The icon (a theme name or a path, 1252) of the desktop entry that opens the file, as a
/// temporary text; null when the file, its program or the icon is missing.
const char* icono_programa_asociado(const Cadena& archivo);
/// Tells the desktop that the program's desktop entries changed. 0.
int notifica_asociaciones();
/// Folders stand for shell item lists: the absolute path of an existing file or folder as a
/// temporary text, or null after recording the OLE error text (error_ole).
const char* pidl_de_camino(const char* camino);
/// The path of a folder chosen in a folder browser, as a temporary text; null after
/// recording "Error al seleccionar directorio" for a null or empty one.
const char* camino_de_pidl(const char* lista);
/// The version note of a program file: 0 with its high and low parts, or -1 after
/// recording the error (both outs are 0 first).
int version_archivo(const Cadena& archivo, std::uint32_t& alto, std::uint32_t& bajo);
/// The four 16-bit parts; the status of version_archivo (all 0 on failure).
int version_archivo_partes(const Cadena& archivo, int& mayor, int& menor, int& compilacion,
                           int& revision);
/// "major.minor.build" when the low byte of `corto` is nonzero, else with the revision too;
/// a temporary text, or null on failure.
const char* texto_version(const Cadena& archivo, int corto);
/// The version note found in the bytes of an ELF file: 0 with the parts, -1 when there is
/// none or the file is damaged (nothing recorded; the outs untouched).
int lee_nota_version(const char* bytes, std::int64_t tam, std::uint32_t& alto, std::uint32_t& bajo);
