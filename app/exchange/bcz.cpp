/*
 * Extracts a BCZ zip archive into a folder and picks its FIEBDC-3 file, and builds paths for the
 * files that records name beside that file. extrae_bcz reads the item list twice. The first pass
 * adds up the declared sizes and refuses the whole archive before anything is written. The second
 * pass extracts the items, reports unsafe names and collects the FIEBDC-3 candidates. ruta_adjunta
 * applies the same name check as extraction.
 */
#include "app/exchange/bcz.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/arczip.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"

namespace
{

// Largest size of the items of an archive once extracted, and largest expansion of an item
// above BCZ_SIN_RAZON bytes (FIEBDC-3 text packs about ten to one).
constexpr uint64_t BCZ_TAMANO_MAXIMO = uint64_t{1} << 30;
// Items up to 16 MiB skip the ratio test. A 32 MiB item compressed to 100 KiB gives 33554432/200 =
// 167772, which is over 102400, so it is refused.
constexpr uint64_t BCZ_SIN_RAZON = uint64_t{16} << 20;
constexpr uint64_t BCZ_RAZON_MAXIMA = 200;

// Only '/' counts as a separator. "a/obra.BC3" gives "BC3", while "dir.v2/obra" gives "" because
// its last dot lies before the last slash.
std::string extension_bcz(const std::string& nombre)
{
    const size_t barra = nombre.find_last_of('/');
    const size_t punto = nombre.find_last_of('.');
    if (punto == std::string::npos || (barra != std::string::npos && punto < barra))
        return "";
    return nombre.substr(punto + 1);
}

} // namespace

int extrae_bcz(const char* archivo, const char* carpeta, std::string& bc3, Clistex* rechazados)
{
    Carczip zip;
    if (zip.abre(archivo) != 0)
        return error_mensaje("%s (%s)", LEN("El archivo BCZ está dañado o no es un archivo zip"),
                             archivo);
    // With a null folder, extraction goes into the current folder.
    const std::string destino = carpeta ? carpeta : ".";
    if (!direxiste(destino.c_str()) && dircrea(destino.c_str(), true) != 0)
        return -1;
    const char* n = arcnombre(archivo, false);
    const std::string raiz = n ? n : "";
    // The sizes the archive declares bound what extraction writes: checked for every item
    // before any is written.
    uint64_t total = 0;
    for (int i = 0; i < zip.numero(); ++i) {
        Citemzip it;
        if (zip.item(i, it) != 0)
            return -1;
        // Folders write no data, and unsafe names are skipped again in the second pass, so neither
        // adds to the total.
        if (it.carpeta || !nombre_zip_seguro(it.nombre))
            continue;
        total += it.tamano;
        const bool hinchado = it.tamano > BCZ_SIN_RAZON &&
                              it.tamano / BCZ_RAZON_MAXIMA > std::max<uint64_t>(it.comprimido, 1);
        if (it.tamano > BCZ_TAMANO_MAXIMO || total > BCZ_TAMANO_MAXIMO || hinchado)
            return error_mensaje("%s (%s: %s)", LEN("El archivo BCZ es demasiado grande"), archivo,
                                 it.nombre.c_str());
    }
    std::string propio, unico;
    int candidatos = 0;
    for (int i = 0; i < zip.numero(); ++i) {
        Citemzip it;
        if (zip.item(i, it) != 0)
            return -1;
        if (!nombre_zip_seguro(it.nombre)) {
            if (rechazados)
                rechazados->agrega_formato("%s (%s)", LEN("Nombre de elemento no válido"),
                                           it.nombre.c_str());
            continue;
        }
        const std::string ruta = destino + "/" + it.nombre;
        // Folder items are extracted as well, which creates them, and are only then passed over
        // for the extension checks.
        if (zip.extrae(i, ruta.c_str()) != 0)
            return error_mensaje("%s: %s", LEN("El archivo BCZ está dañado"), ultimo_error);
        if (it.carpeta)
            continue;
        const std::string ext = extension_bcz(it.nombre);
        if (compara_texto(ext.c_str(), "bc3", 1) == 0 ||
            compara_texto(ext.c_str(), "bdc", 1) == 0) {
            ++candidatos;
            unico = ruta;
        }
        // The match is against the whole item name, so an item inside a subfolder never counts as
        // the archive's own file.
        if (compara_texto(it.nombre.c_str(), (raiz + ".bc3").c_str(), 1) == 0)
            propio = ruta;
    }
    // Several candidates without the archive's own file are ambiguous. "obra.bcz" holding "a.bc3"
    // and "b.bdc" fails, but holding "obra.bc3" and "b.bdc" succeeds.
    if (propio.empty() && candidatos != 1)
        return error_mensaje("%s (%s)", LEN("El archivo BCZ no contiene un archivo FIEBDC-3"),
                             archivo);
    bc3 = propio.empty() ? unico : propio;
    return 0;
}

int ruta_adjunta(const char* bc3, const char* nombre, std::string& ruta)
{
    std::string n = nombre ? nombre : "";
    for (char& c : n)
        if (c == '\\')
            c = '/';
    if (n.empty() || !nombre_zip_seguro(n))
        return error_mensaje("%s (%s)", LEN("Nombre de archivo no permitido"),
                             nombre ? nombre : "");
    // When the FIEBDC-3 path has no folder, the checked name is returned as it stands, relative to
    // the current folder.
    const char* carpeta = arccamino(bc3 ? bc3 : "", true);
    ruta = carpeta && *carpeta ? std::string(carpeta) + "/" + n : n;
    return 0;
}
