// Fixture of the works-control tests: a budget of two chapters (folders) with four items,
// one of them decomposed into a resource, with prices and quantities.
#pragma once
#include <cstdint>
#include <string>

#include "app/budget/tests/proyecto_prueba.h"

/// The test data folder: CUBREL_DATOS_PRUEBA, else the folder the build names.
const char* datos_obra();

/// The concepts and lines of the fixture's budget.
struct Obra {
    int32_t c1 = 0, c2 = 0, p[4] = {}, m1 = 0;
    int32_t r_c1p1 = 0, r_p1m1 = 0; // a measured line and a yield line
};
/// Builds the fixture's budget in an open project; false after a failure (recorded).
bool construye_obra(Cpresupuesto& doc, Obra& obra);

class ObraPrueba : public ProyectoPrueba
{
protected:
    void SetUp() override;
    /// Runs a statement on the project that must work.
    void sql(const std::string& texto);
    /// The first column of the first row as an integer (0 without rows).
    int32_t entero(const std::string& texto);
    double real(const std::string& texto);

    int32_t m_c1 = 0, m_c2 = 0, m_p[4] = {}, m_m1 = 0;
    int32_t m_r_c1p1 = 0, m_r_p1m1 = 0; // a measured line and a yield line
};
