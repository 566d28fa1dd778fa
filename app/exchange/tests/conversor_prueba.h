// Helpers of the converter tests: the fixtures folder, whole files, and a conversion of
// fixture files into a fresh folder. No Qt.
#pragma once
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "app/exchange/tests/prueba_bc3.h"
#include "framework/core/listex.h"

namespace prueba_conversor
{

inline std::string datos(const std::string& nombre)
{
    return std::string(DATOS_IMPORTA) + "/" + nombre;
}

inline std::string lee(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline Clistex lista(std::initializer_list<std::string> rutas)
{
    Clistex l;
    for (const std::string& r : rutas)
        (void)l.agrega(r.c_str());
    return l;
}

/// Runs `conversor` on the files; the status, and the output in `salida`.
template <class F> int convierte(F conversor, const Clistex& archivos, std::string& salida)
{
    prueba_bc3::Ccarpeta c;
    const std::string destino = c.ruta() + "/defecto.bc3";
    const int r = conversor(archivos, destino.c_str());
    salida = lee(destino);
    return r;
}

} // namespace prueba_conversor
