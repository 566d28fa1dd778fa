// Fixture of the navigation tests: root "." with chapter C01 (unit items E011 and E015),
// chapter C02 (unit item E020), a plain folder CARP and a search folder SF whose text asks
// for a code prefix.
#pragma once
#include <cstdint>
#include <string>

#include "app/budget/tests/proyecto_prueba.h"

class Obra : public ProyectoPrueba
{
protected:
    void SetUp() override;
    int32_t ide(const char* codigo);
    int32_t linea(int32_t padre, int32_t hijo);
    void texto_carpeta(int32_t carpeta, const char* texto);
    int32_t cuenta(const std::string& sql);

    int32_t c01 = 0, c02 = 0, e011 = 0, e015 = 0, e020 = 0, sf = 0, carp = 0;
};
