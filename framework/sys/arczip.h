// Zip archives: an archive object with one open archive at a time, extraction of a whole
// archive into a folder, and the archive of the files of a folder that are new or
// changed against a reference archive. Item names are stored in code page 850 with "/"
// separators; names here are 1252 texts. Item names that would leave the target folder
// (absolute, "..", drive letters) are refused. No Qt.
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

class Clis;
class Clistex;

namespace zipfac
{
struct Item;
class Escritor;
class Lector;
} // namespace zipfac

/// An item as the archive describes it, with its name in 1252.
struct Citemzip {
    int indice = 0;
    std::string nombre; // 1252, "/" separators
    unsigned atributos = 0;
    std::tm hora{}; // local time
    bool carpeta = false;
    uint64_t tamano = 0;     // bytes once extracted, as the archive declares them
    uint64_t comprimido = 0; // bytes stored in the archive
};

class Carczip
{
public:
    Carczip();
    ~Carczip(); // closes the archive
    Carczip(const Carczip&) = delete;
    Carczip& operator=(const Carczip&) = delete;

    /// Closes the open archive, if any; 0, or -1 with "Error al cerrar zip".
    int cierra();
    /// Creates a new archive (closing any open one); 0 or -1 with "Error al crear zip".
    [[nodiscard]] int crea(const char* nombre);
    /// Opens an existing archive; 0 or -1 with "Error al abrir zip".
    [[nodiscard]] int abre(const char* nombre);
    /// Index of the item of that name (ignoring case and the separator); -1 when absent.
    int busca(const char* nombre);
    /// Adds a file, or a folder entry when the source is a folder. 0 or -1.
    [[nodiscard]] int agrega(const char* origen, const char* nombre);
    /// Number of items; 0 when no archive is open.
    int numero();
    /// The item record of index i; 0 or -1.
    int item(int i, Citemzip& salida);
    /// Extracts item i to a path (its folders made); a folder item makes the folder.
    /// 0, or -1 ("Índice de elemento inexistente" past the end).
    [[nodiscard]] int extrae(int i, const char* destino);
    [[nodiscard]] int extrae_nombre(const char* nombre, const char* destino);
    /// Appends the names of the items, in index order.
    int lista(std::vector<std::string>& nombres);
    int lista(Clistex& nombres);

private:
    int sin_zip();
    std::unique_ptr<zipfac::Escritor> m_zip;
    std::unique_ptr<zipfac::Lector> m_unz;
};

/// True when the item name may be joined to a target folder: relative, no "..", no drive.
bool nombre_zip_seguro(const std::string& nombre);

/// Extracts every item into the folder. Items that fail are reported in `errores` (a
/// one-byte list of lines) and make the result -1 once the walk is over. 0; -1 when the
/// archive cannot be opened, an item failed, or the user interrupted.
int zip_extrae(const char* archivo, const char* carpeta, Clis* errores = nullptr);
/// The same with report lines ("*** DIR ..." per item) while the folder is current.
int zip_extrae_en_carpeta(const char* archivo, const char* carpeta, Clis* informe = nullptr);
/// Appends the paths of the items that already exist as files in the folder. 0.
int zip_existentes(const char* archivo, const char* carpeta, std::vector<std::string>& lista);
/// True when the archive holds the file and the file on disk is newer than the item.
bool zip_mas_nuevo(const char* archivo, const char* carpeta, const char* nombre);
/// True when the file's last write (local time, to the second) is later than the item's.
bool item_mas_antiguo(const Citemzip& item, const char* ruta);
/// Builds the archive of the files of `origen` (a file or a folder) that are new or
/// changed with respect to a reference archive (used only when its extension is exactly
/// "zip" and it exists). Nothing changed: 0 and no archive. The archive is written whole
/// or not at all; a file that cannot be added makes the result -1. With `muestra` the
/// report is shown to the person (persona.h).
int zip_modificados(const char* archivo, const char* origen,
                    const std::vector<std::string>& excluidos, const char* referencia,
                    bool muestra);
/// The same with the excluded paths in a text list (null: none).
int zip_modificados(const char* archivo, const char* origen, const Clistex* excluidos,
                    const char* referencia, bool muestra);
/// Reads every item of an archive through, checking its data. 0, or -1 with the error.
int zip_verifica(const char* archivo);
/// Appends the relative names of the files and folders under base + sub-path (folders
/// with a final "/"), skipping the excluded paths.
int dirlee_relativo(const char* base, const std::vector<std::string>& excluidos,
                    std::vector<std::string>& salida, const char* subcamino = "");
