// The project centre's catalogue: a text file ("quc") listing the user's projects and other
// files in an outline of folders, each project with a snapshot of its title, amount, date
// and works type refreshed by opening it. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Entry states.
inline constexpr int32_t CENTRAL_ACTIVO = 0;
inline constexpr int32_t CENTRAL_NO_ENCONTRADO = 1;
inline constexpr int32_t CENTRAL_BLOQUEADO = 2;

struct Centrada_central {
    int32_t niv = 1;  // outline level (1 to 7)
    int32_t abi = -1; // folder expanded 1 / collapsed 0; -1 for an entry with a file
    std::string des;  // caption in the tree
    std::string arc;  // path relative to the catalogue's folder; empty for a folder
    std::string res;  // summary of the project's root concept
    double pre = 0;   // its price
    int32_t fec = 0;  // its date
    std::string cla;  // code and summary of the works type, joined by a middle dot
    int32_t est = CENTRAL_ACTIVO;
};

struct Ccentral {
    std::string archivo; // the catalogue file
    std::string titulo;
    std::vector<Centrada_central> entradas;
    int modificado = 0;
};

/// The state text of an entry ("Activo", "No encontrado", "Bloqueado").
const char* texto_estado_central(int32_t estado);
/// The absolute path of an entry's file (against the catalogue's folder).
std::string ruta_entrada(const Ccentral& c, const Centrada_central& e);
/// Reads a catalogue (both magics: the older one has no class and takes the description
/// from the title); every entry with a file gets its state by whether the file exists.
/// '|' inside a field comes back from its stored form. 0, or "Archivo de versión
/// incorrecta" (nothing loaded) or the reading's error.
[[nodiscard]] int lee_central(Ccentral& c, const char* archivo);
/// Writes the catalogue with the current magic (lines CR LF; a '|' inside a field is
/// stored as the pilcrow, as report indexes do) and clears the modified flag. 0 or the
/// error.
[[nodiscard]] int graba_central(Ccentral& c);
/// Refreshes the snapshot of entries [desde, hasta): each project is opened read-only;
/// a missing file is "No encontrado", one that cannot be opened "Bloqueado". Escape stops
/// between entries. The catalogue is marked modified.
void actualiza_central(Ccentral& c, size_t desde, size_t hasta);
/// Adds files below entry `fila` (at the end when outside): paths relative to the
/// catalogue's folder, a file already listed (case ignored) skipped, files that are not
/// projects named after their file; the new entries are refreshed. The number added.
int agrega_archivos(Ccentral& c, const std::vector<std::string>& archivos, int fila);
