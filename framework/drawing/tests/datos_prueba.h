// The test drawings folder, given to the tests as CUBREL_DATOS_PRUEBA.
#pragma once
#include <cstdlib>
#include <string>

inline std::string dato_prueba(const char* nombre)
{
    const char* d = std::getenv("CUBREL_DATOS_PRUEBA");
    return std::string(d ? d : ".") + "/" + nombre;
}
