// OLE compound files through libgsf. libgsf cannot update a compound file in place, so
// a file is read whole into a tree of storages and streams, changed in memory and
// written back whole (to a temporary file renamed over the original). Names here are
// 1252 texts; libgsf sees UTF-8. No Qt.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace compuesto
{

// The STG_E results of the Windows storage interfaces, kept as the status values.
enum Resultado : uint32_t {
    S_OK_ALMACEN = 0,
    STG_E_INVALIDFUNCTION = 0x80030001,
    STG_E_FILENOTFOUND = 0x80030002,
    STG_E_PATHNOTFOUND = 0x80030003,
    STG_E_TOOMANYOPENFILES = 0x80030004,
    STG_E_ACCESSDENIED = 0x80030005,
    STG_E_INVALIDHANDLE = 0x80030006,
    STG_E_INSUFFICIENTMEMORY = 0x80030008,
    STG_E_INVALIDPOINTER = 0x80030009,
    STG_E_NOMOREFILES = 0x80030012,
    STG_E_DISKISWRITEPROTECTED = 0x80030013,
    STG_E_SEEKERROR = 0x80030019,
    STG_E_WRITEFAULT = 0x8003001D,
    STG_E_READFAULT = 0x8003001E,
    STG_E_SHAREVIOLATION = 0x80030020,
    STG_E_LOCKVIOLATION = 0x80030021,
    STG_E_FILEALREADYEXISTS = 0x80030050,
    STG_E_INVALIDPARAMETER = 0x80030057,
    STG_E_MEDIUMFULL = 0x80030070,
    STG_E_ABNORMALAPIEXIT = 0x800300FA,
    STG_E_INVALIDHEADER = 0x800300FB,
    STG_E_INVALIDNAME = 0x800300FC,
    STG_E_UNKNOWN = 0x800300FD,
    STG_E_UNIMPLEMENTEDFUNCTION = 0x800300FE,
    STG_E_INVALIDFLAG = 0x800300FF,
    STG_E_INUSE = 0x80030100,
    STG_E_NOTCURRENT = 0x80030101,
    STG_E_REVERTED = 0x80030102,
    STG_E_CANTSAVE = 0x80030103,
    STG_E_OLDFORMAT = 0x80030104,
    STG_E_OLDDLL = 0x80030105,
    STG_E_SHAREREQUIRED = 0x80030106,
    STG_E_NOTFILEBASEDSTORAGE = 0x80030107,
    STG_E_EXTANTMARSHALLINGS = 0x80030108,
};

/// The Spanish text of a storage result ("Desconocido" for any other).
const char* texto_resultado(uint32_t r);

/// Longest element name a compound file holds.
constexpr size_t NOMBRE_MAXIMO = 31;

struct Nodo {
    std::string nombre; // 1252
    bool almacen = false;
    std::vector<unsigned char> datos;             // streams
    std::vector<std::unique_ptr<Nodo>> hijos;     // storages, in creation order
    Nodo* busca(const std::string& nombre) const; // ignores case, as compound files do
    /// Detaches the child of that name; null when absent.
    std::unique_ptr<Nodo> quita(const std::string& nombre);
    std::unique_ptr<Nodo> copia() const;
};

/// Reads a whole compound file (native path) into `raiz`. A result code.
uint32_t lee(const std::string& nativo, Nodo& raiz);
/// Writes the tree as a compound file: a temporary file beside the target, then renamed.
uint32_t graba(const std::string& nativo, const Nodo& raiz);
/// True when the file starts with the compound-file signature.
bool es_compuesto(const std::string& nativo);

} // namespace compuesto
