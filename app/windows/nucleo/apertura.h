// Opening a file by its extension, as the budget window does it: a project ("qub"), a
// compressed project copy ("quz"), a FIEBDC-3 file ("bc3", "bcz"), a project catalogue
// ("quc"). The window hands over its own operations; nothing here needs a display. Paths
// are 1252 texts. No Qt.
#pragma once
#include <functional>
#include <string>
#include <vector>

/// What the window lends to the opening.
struct Capertura {
    /// Opens a project file in the window. 0 or the error.
    std::function<int(const char* archivo)> abre;
    /// Closes the window's project. 0 or the error.
    std::function<int()> cierra;
    /// Imports a FIEBDC-3 file (".bc3" or ".bcz") into the new project `destino`, replacing an
    /// existing one only when the import succeeded. 0 or the error.
    std::function<int(const char* archivo, const char* destino)> importa;
    /// Imports FIEBDC-3 files into the new project `destino`, each into the phase of its
    /// series number, replacing an existing one only when the import succeeded. 0 or the
    /// error.
    std::function<int(const std::vector<std::string>& archivos, const char* destino)>
        importa_serie;
    /// The project open in the window (empty for none).
    std::string abierto;
    /// The converter of databases of earlier versions; empty: ruta_convertidor().
    std::string convertidor;
};

/// The converter "qub5abc3" beside the running program when it is there and may be run;
/// empty otherwise.
std::string ruta_convertidor();
/// Runs the converter on an old database, waiting for it: 0 when it ended with 0 and wrote
/// the file's FIEBDC-3 twin (same path, extension "bc3"), or the error.
[[nodiscard]] int ejecuta_convertidor(const std::string& convertidor, const std::string& archivo);

/// Opens `archivo` by its extension (case ignored). Questions go to the person; a question
/// answered no answers 0 with nothing done. 0 or the error ("Extensión desconocida" for an
/// extension of none of the kinds).
[[nodiscard]] int abre_por_extension(const char* archivo, Capertura& ventana);

/// True when the file starts with the signature of a compound (structured-storage) file,
/// the container of the databases of earlier versions.
bool es_archivo_compuesto(const char* archivo);

/// The numbered series of a file: the files of its folder with its extension and the same
/// root (the name without its trailing digits, case ignored), full paths ordered by their
/// number read as an integer (no digits counts as 0).
std::vector<std::string> lista_serie(const char* archivo);
