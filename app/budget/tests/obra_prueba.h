// Fixture of the totals and numbering tests: concepts, decomposition lines and phase rows
// written with plain SQL on a new budget project.
#pragma once
#include <cstdint>
#include <string>

#include "proyecto_prueba.h"

class ObraPrueba : public ProyectoPrueba
{
protected:
    void SetUp() override;
    /// A concept with its price; its ide.
    int32_t concepto(const char* cod, int32_t tip, int32_t cla, double pre = 0);
    /// A decomposition line (the next position, and ide from 1001); its ide.
    int32_t linea(int32_t com, int32_t des, double can, double fac = 0, double pre = 0);
    /// The phase row of a line.
    void linea_fase(int32_t fas, int32_t rcc, double can, double canten = 0);
    /// A header setting stored as text or as an integer.
    void ajuste(const char* cod, const char* texto);
    void ajuste(const char* cod, int32_t valor);

    int32_t m_rcc = 1000;
    int32_t m_fasrcc = 0;
};
