// Folder listings on 1252 names, for the listing routines and the numbered copies.
#pragma once
#include <string>
#include <sys/stat.h>
#include <vector>

namespace listado
{

struct Entrada {
    std::string nombre; // 1252
    bool carpeta = false;
    struct stat st {
    };
};

/// Entries of a folder ("." and ".." skipped), sorted by name bytes. False when the
/// folder cannot be read.
bool lee(const std::string& carpeta, std::vector<Entrada>& salida);
/// Whole-name wildcard match ("*", "?", "[set]") ignoring case.
bool coincide(const std::string& nombre, const std::string& patron);

} // namespace listado
