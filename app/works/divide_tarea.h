// Dividing a task into consecutive parts of the same activity: the distributions of the
// parts (even, bell curve, typed by hand) and the division itself. No Qt.
#pragma once
#include <cstdint>
#include <vector>

class Cpresupuesto;

/// Total of the distributions the division uses.
inline constexpr double TOTAL_REPARTO = 1e7;

/// n equal parts of `total` rounded to `decimales`; the last part takes the remainder.
/// 0, or "Parámetros incorrectos" recorded (n < 1 or a total not above 0).
[[nodiscard]] int reparto_uniforme(std::vector<double>& valores, int n, int decimales,
                                   double total);
/// n parts along a bell curve over [-3.9, 3.9], symmetric, adding up to `total`.
[[nodiscard]] int reparto_gauss(std::vector<double>& valores, int n, int decimales, double total);
/// n parts in proportion to the blank-separated numbers of `texto` (missing ones 0).
[[nodiscard]] int reparto_manual(std::vector<double>& valores, int n, const char* texto,
                                 int decimales, double total);

/// Kinds of distribution of a division.
enum class Creparto { uniforme, gauss, manual };

/// Divides task `tarea` into `partes` (2..99) consecutive tasks with `dias` (0..99) days
/// between them, its duration and weight shared by the distribution; the task keeps the first
/// part. One transaction. 0, or nonzero with the error recorded ("Número de divisiones
/// incorrecto", "Número de días entre divisiones incorrecto", ...).
[[nodiscard]] int divide_tarea(Cpresupuesto& doc, int32_t tarea, int partes, int dias,
                               Creparto reparto, const char* manual);
