// Data origins kept in the settings ("origenData", keys "data<n>"), as another program or a
// person may leave them: each input line is one key's value. They are read, written back
// and read again. Broken properties: an origin whose path leaves nothing to find, an origin
// that does not read back as it was written.
#include "framework/core/origenes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "framework/core/entorno.h"
#include "framework/core/mem.h"
#include "fuzz/apoyo.h"

namespace
{

std::map<std::string, std::string> g_ajustes;

const char* lee(const char* seccion, const char* clave)
{
    const auto it = g_ajustes.find(std::string(seccion) + "_" + clave);
    return it == g_ajustes.end() ? "" : it->second.c_str();
}

int pon(const char* seccion, const char* clave, const char* valor)
{
    g_ajustes[std::string(seccion) + "_" + clave] = valor;
    return 0;
}

int graba()
{
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    // The data folder of the process that runs the inputs, with two files an origin may name.
    static const bool listo = [] {
        std::filesystem::create_directories(fuzz::carpeta() + "/obras");
        std::ofstream(fuzz::carpeta() + "/obras/obra.xls") << "x";
        std::ofstream(fuzz::carpeta() + "/precios.mdb") << "x";
        entorno_nucleo.lee_ajuste = lee;
        entorno_nucleo.pon_ajuste = pon;
        entorno_nucleo.graba_ajustes = graba;
        entorno_nucleo.carpeta_datos = fuzz::carpeta();
        return true;
    }();
    (void)listo;
    g_ajustes.clear();
    const std::string texto = fuzz::texto(datos, tam);
    const auto lineas = fuzz::partes(texto, "\n");
    for (size_t i = 0; i < lineas.size() && i < 64; ++i)
        g_ajustes["origenData_data" + std::to_string(i)] = std::string(lineas[i]);
    Ctextos t;
    for (int i = 0; i < 64; ++i)
        (void)t.lee(i);
    for (int i = 0; i < t.numero(); ++i)
        if (!*t.camino(i))
            fuzz::fallo("an origin without a path");
    const int n = t.numero();
    std::vector<std::string> caminos, nombres;
    for (int i = 0; i < n; ++i) {
        caminos.emplace_back(t.camino(i));
        nombres.emplace_back(t.texto2(i));
    }
    g_ajustes.clear();
    t.cierra();
    Ctextos r;
    for (int i = 0; i < 64; ++i)
        (void)r.lee(i);
    if (r.numero() != n)
        fuzz::fallo("the origins written do not read back");
    for (int i = 0; i < n; ++i)
        if (caminos[static_cast<size_t>(i)] != r.camino(i) ||
            nombres[static_cast<size_t>(i)] != r.texto2(i))
            fuzz::fallo("an origin reads back changed");
    return 0;
}
