// The generated FIEBDC-3 file of the exchange benchmarks: 50,000 concepts, 150,000
// decomposition lines and 100,000 measurement lines (100 chapters of 250 unit items, each of
// 5 resources, and a four-line measurement per unit item), about 8.5 MB. Std C++ only.
#pragma once
#include <cstddef>
#include <string>

namespace bc3_generado
{

inline constexpr int CAPITULOS = 100, UNIDADES = 250, RECURSOS_UNIDAD = 5, LINEAS_MEDICION = 4;
inline constexpr int RECURSOS = 50000 - 1 - CAPITULOS - CAPITULOS * UNIDADES; // 24,899

std::string codigo_unidad(int c, int u);
std::string codigo_recurso(int r);
/// Writes the file; its size in bytes, 0 when it cannot be written.
size_t genera_bc3(const std::string& ruta);

} // namespace bc3_generado
