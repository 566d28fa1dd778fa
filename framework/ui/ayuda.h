// Help pages, the readme, other programs and documents. Help opens as HTML pages in the
// desktop's browser; documents open with the desktop's program for their type; programs
// start from an argument vector, never through a shell, and only from the program's own
// folders or the PATH.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Clis;

/// The help of a dialog: "PROGRAMA" the program's help, "LEAME" the readme, another text a
/// topic (a page) of the program's help; the user's data folder first, then the program's.
void muestra_ayuda(const char* tema);
/// Opens the first help file of a base path without extension (".htm", ".html", ".rtf",
/// ".wri", ".doc"); with a topic, the page of that name inside the folder of the base path
/// first ('/' and '\\' made '_'). 1 when one was opened, 0 when none exists.
int abre_ayuda(const char* base, const char* tema);

/// The older help entry point by context number: 100000 the readme ("leame" with ".rtf",
/// ".wri", ".doc" in the program's folder), 100001 the program's own document likewise; any
/// other number the help of `archivo` (the program's when null) in the program's folder:
/// its contents for 0, else the page of that number. 1 when something opened, else 0.
int ayuda_contexto(std::int32_t contexto, const char* archivo);
/// The same with a text "context:file"; nothing without ':'.
int ayuda_contexto(const char* contexto_archivo);

/// Starts a program with its arguments (UTF-8 is made of the 1252 texts), without a shell,
/// in the program's folder when it is named with one.
/// Without waiting: 0 once started. Waiting: counts the seconds in the progress window
/// (stopping when it reports an interruption) and answers the exit code. Nonzero after
/// recording "No se pudo crear el proceso" or "No encontrado programa".
int ejecuta_proceso(const char* programa, const std::vector<std::string>& argumentos, bool muestra,
                    bool espera);
/// A program and one file as its argument (the file made absolute against the program's
/// folder when relative; a file named ":name" is looked for in the program's folders,
/// "No encontrado archivo" when it is not there).
int ejecuta_programa(const char* programa, const char* archivo, bool muestra, bool espera);
/// Opens a file with the desktop's program for it; 0 for an empty name.
int abre_documento(const char* archivo);
/// Opens a text file in the desktop's text editor.
int abre_notepad(const char* archivo);
/// Writes the lines to "presenta.txt" in the temporary folder and opens it; 0 for an empty
/// list, -1 when the file cannot be written.
int presenta_texto(const Clis& lineas);
/// Writes "presenta.rtf" and opens it with the desktop's program for RTF.
int presenta_rtf(const Clis& lineas);
int abre_wri(const char* archivo);

/// Opens a file or URL for the user (the desktop's handler); replaced in tests and when no
/// person is at the screen nothing is started. 0, nonzero when it could not be opened.
extern int (*gancho_abre_url)(const char* camino);
