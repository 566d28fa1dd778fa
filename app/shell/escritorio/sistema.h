// The system-information page of the configuration dialog: a report of the running system
// read from its own sources (uname, os-release, /proc, the screens through Qt) and the file
// identity of every file of the public folder. Lines are 1252 texts.
#pragma once
#include <string>
#include <vector>

/// The report's sections in order: "uname:", "os-release:", "/proc:", "QScreen:" (one block
/// a screen), "QStyleHints:", then one line "%32s: %u.%u.%u" per file of `carpeta` (name;
/// device, high and low halves of the inode). A source that cannot be read gives its
/// section a line "ERROR: %s" with the reason.
std::vector<std::string> informe_sistema(const std::string& carpeta);

/// The identity lines of the files of a folder, sorted by name (no sub-folders).
std::vector<std::string> identidad_archivos(const std::string& carpeta);

/// "KEY=value" lines of an os-release text: the values of NAME, VERSION, ID and
/// PRETTY_NAME, unquoted, as ".KEY: value" lines in that order (missing keys left out).
std::vector<std::string> lineas_os_release(const std::string& texto);
