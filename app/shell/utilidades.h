// The file tools of the utilities window: renaming groups of files by a pair of wildcard
// patterns, and converting text files between the DOS and Windows code pages. No Qt.
#pragma once
#include <string>
#include <vector>

/// Maps every file that matches `origen` (a path whose name may hold "*" and "?") through
/// `destino`. With `prueba` nothing is renamed and `lista` gets "old > new" per file;
/// otherwise each file is renamed at once, the first failure stopping the run (files
/// handled before it keep their new names). 0, or the error.
int renombra_archivos(const char* origen, const char* destino, bool prueba,
                      std::vector<std::string>& lista);
/// Converts the files in place, DOS (850) to Windows (`a_windows`) or back; stops at the
/// first failure. 0, or the error.
int convierte_archivos(const std::vector<std::string>& archivos, bool a_windows);
