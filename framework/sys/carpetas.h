// Folders, file information and the file-system operations that are not reading or
// writing: kind, size, dates and identity of a file, renaming, deleting and moving,
// creating, deleting and listing folders, disk space, a scoped change of folder.
// Names are 1252 texts in the Windows forms (both separators, drive letters), mapped
// onto the Linux file system by the path layer. No Qt.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

class Clis;
class Clistex;

/// Kinds answered by `arctipo`.
constexpr int ARCTIPO_CARPETA = 100;
constexpr int ARCTIPO_ARCHIVO = 45;

/// Attribute bits of a find record, in the Windows numbering.
constexpr uint32_t ATRIBUTO_SOLO_LECTURA = 0x01;
constexpr uint32_t ATRIBUTO_OCULTO = 0x02;
constexpr uint32_t ATRIBUTO_CARPETA = 0x10;
constexpr uint32_t ATRIBUTO_ARCHIVO = 0x20;

/// Find record: what a folder listing knows of an entry (times in seconds since 1970).
struct Cbusqueda {
    uint32_t atributos;
    int64_t creacion;
    int64_t acceso;
    int64_t escritura;
    uint64_t tamano;
    char nombre[260];      // long name, 1252
    char nombre_corto[14]; // the same cut to 13 characters: there are no 8.3 names here
};

/// Size in bytes; 0 for an empty name; -1 with "Al abrir archivo" when it cannot be read.
int64_t arclongitud(const char* nombre);
/// ARCTIPO_CARPETA, ARCTIPO_ARCHIVO, 0 for anything else; -1 with "Al abrir archivo".
int arctipo(const char* nombre);
/// Last modification in seconds since 1970; -1 with "Al abrir archivo".
int64_t arcfecha_modificacion(const char* nombre);
/// Last modification broken down in local time (a temporary record), or null.
std::tm* arcfecha(const char* nombre);
/// Sets access and modification times; 0 or -1 with "Al abrir archivo".
int arcpon_fecha(const char* nombre, int64_t hora);
/// Gives the target the source's access and modification times; 0 or -1.
int arccopia_fecha(const char* origen, const char* destino);
/// "%u.%u.%u": device, high and low half of the inode (unique on the machine) as a
/// temporary text; null with the system error when the file cannot be reached.
const char* arcidentidad(const char* nombre);
/// The find record of the first match of a name or wildcard; 0 or -1.
int arcbusca(const char* nombre, Cbusqueda& registro);
/// 1 when the path names an existing folder (a bare drive "X:" counts), else 0.
int direxiste(const char* ruta);

/// 0, or -1 with "Al renombrar archivo".
int arcrenombra(const char* antiguo, const char* nuevo);
/// 0, or -1 with "Al eliminar archivo".
int arcelimina(const char* nombre);
/// Moves a file, across file systems when needed; an existing target is replaced only
/// when asked. 0, or -1 with "Moviendo".
int arcmueve(const char* antiguo, const char* nuevo, bool reemplaza);
/// 0 when the folder exists or was made (with its parents when asked); -1 otherwise.
int dircrea(const char* ruta, bool con_padres);
/// Mode 0: the empty folder; 1: its files too; 2: everything below it. 0 or -1.
int direlimina(const char* ruta, int modo);
/// Lists a wildcard path into `salida`, sorted. Type 0 names without extension, 1 names
/// with extension, 2 full paths; kind 0 files, 1 folders, 2 both, 3 files of the folder
/// and of every sub-folder. 0, or nonzero on an error of the list.
int dirlee(const char* ruta, Clistex& salida, int tipo, int clase);
/// Appends the find records (a Clis of Cbusqueda) of a folder's entries, sorted by name.
/// Kind 0 files, 1 folders, other values both.
int dirlee_registros(const char* ruta, Clis& registros, int clase);
/// Appends the names of a folder's entries.
int dirlee_nombres(const char* ruta, Clistex& nombres, int clase);
/// The path on the first "drive" where it exists: here there is one root, so the path
/// from the root when it exists there; null otherwise.
const char* busca_en_unidades(const char* ruta, char letra, int tipo);
/// Total and free space of the path's file system in megabytes; 0 or -1.
int espacio_disco(const char* ruta, int32_t& total, int32_t& libre);

/// Makes a folder current for the life of the scope and restores the previous one.
class Ccambiadir
{
public:
    explicit Ccambiadir(const char* ruta);
    ~Ccambiadir();
    Ccambiadir(const Ccambiadir&) = delete;
    Ccambiadir& operator=(const Ccambiadir&) = delete;
    /// 0 when the change was made; -1 after recording the failure.
    int estado() const { return m_estado; }

private:
    std::string m_ruta;
    std::string m_anterior;
    int m_estado = 0;
};
