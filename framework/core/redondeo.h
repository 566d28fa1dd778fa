// Decimal rounding with the tolerances every stored price and quantity relies on, integer
// helpers, and plane geometry on lines and point arrays. Depends on nothing.
#pragma once
#include <cstdint>

/// A point of the real point arrays (single precision, as the drawings keep them).
struct PuntoReal {
    float x;
    float y;
};

/// A point of the integer point arrays.
struct PuntoEntero {
    int32_t x;
    int32_t y;
};

/// Answer of the line routines when there is no result (coincident points, parallel lines).
constexpr int GEO_SIN_RESULTADO = -1;

// Rounding

/// Rounds half away from zero to n decimals with the threshold 0.49999, so 2.345 gives 2.35.
/// n = -1 returns x; n <= -2 rounds to halves of the (|n| - 1)-th decimal (1.23, -2 gives 1.25).
double redondea(double x, int n);
/// As `redondea`; with arriba set and n >= 0 the magnitude goes up as soon as the dropped part
/// exceeds 0.00001 of the last kept unit.
double redondea_modo(double x, int n, bool arriba);
/// Rounds to n significant digits of the integer part (0.12345, 2 gives 0.12; 123456 gives 120000).
double redondea_significativas(double x, int n, bool arriba);
/// n = -1 returns x; n >= 0 rounds to n decimals, n < 0 to multiples of 10^|n|; the magnitude
/// is rounded half up with the exact threshold 0.5 and the sign kept.
double redondea_mitad(double x, int n);

// Integer helpers

/// Units to add to a to reach the next multiple of b (0 when a already is one, or b <= 0).
int32_t relleno(int32_t a, int32_t b);
/// a^n by repeated multiplication, wrapping as 32-bit arithmetic does; 1 for n <= 0.
int32_t potencia_entera(int32_t a, int32_t n);
/// x^n by repeated multiplication; 1 for n <= 0.
double potencia_real(double x, int32_t n);

// Equations and lines. A line is given by two points (x1, y1) and (x2, y2); V(x, y) is
// (y2 - y1)·x + (x1 - x2)·y + (y1·x2 - x1·y2).

/// The larger real root of a·x² + b·x + c = 0, the smaller in *otra (when not null). a = 0 and
/// b != 0: -c/b (also in *otra). No real root, or a = b = 0: 0 and *otra = 0.
double resuelve_cuadratica(double a, double b, double c, double* otra);
/// -1, 0 or 1: the sign of V(x, y); 0 when |V| < 0.00001.
int lado_de_recta(double x1, double y1, double x2, double y2, double x, double y);
/// -1, 0 or 1: the sign of V(x, y), computed exactly.
int lado_de_recta_entero(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y);
/// *d = V(x, y) divided by the segment's length (positive where `lado_de_recta` gives 1).
/// 0, or GEO_SIN_RESULTADO (d untouched) when the length is below 0.00001.
int distancia_a_recta(double x1, double y1, double x2, double y2, double x, double y, double* d);
/// The same with integers: the length rounded half away from zero, the quotient truncated.
/// GEO_SIN_RESULTADO when the length rounds to 0.
int distancia_a_recta_entera(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y,
                             int32_t* d);
/// Intersection of the line through 1 and 2 with the line through 3 and 4 in (*x, *y).
/// 0, or GEO_SIN_RESULTADO when the determinant is below 0.00001 in magnitude (parallel).
int interseccion_rectas(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, double* x, double* y);
/// The same with integers and integer division; GEO_SIN_RESULTADO only when exactly parallel.
int interseccion_rectas_entera(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                               int32_t y3, int32_t x4, int32_t y4, int32_t* x, int32_t* y);
/// The point at distance d from point 1 on the line towards point 2 (on point 2's side along x);
/// for a vertical line the point d above point 1. GEO_SIN_RESULTADO when the points coincide.
int punto_a_distancia(double x1, double y1, double x2, double y2, double d, double* x, double* y);
/// The same with integers, the offsets truncated.
int punto_a_distancia_entero(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d, int32_t* x,
                             int32_t* y);
/// Angle of the segment from point 1 to point 2, in radians from 0 up to 2π.
double angulo_segmento(double x1, double y1, double x2, double y2);
/// Angle of point 2 seen from point 0 minus that of point 1, each in 0..2π (so in -2π..2π).
double angulo_entre(double x0, double y0, double x1, double y1, double x2, double y2);

// Point arrays (n points; the arrays are borrowed)

/// Index of the point nearest to (x, y), the first of equals; 0 for an empty array.
int punto_mas_cercano(double x, double y, const PuntoReal* p, int n);
/// The same, but only points at a squared distance below 32767 count; 0 when none does.
int punto_mas_cercano_entero(int32_t x, int32_t y, const PuntoEntero* p, int n);
/// Index of the farthest point, the first of equals; 0 when every distance is 0.
int punto_mas_lejano(double x, double y, const PuntoReal* p, int n);
int punto_mas_lejano_entero(int32_t x, int32_t y, const PuntoEntero* p, int n);
/// The largest distance between two points, testing every pair; *i < *j receive the pair.
/// With fewer than two points: 0, and both indexes 0.
double diametro(const PuntoReal* p, int n, int* i, int* j);
double diametro_entero(const PuntoEntero* p, int n, int* i, int* j);
/// An estimate of the diameter from the corners of the bounding box; same answers.
double diametro_aproximado(const PuntoReal* p, int n, int* i, int* j);
/// An estimate from the centre of the bounding box by three farthest-point steps.
double diametro_aproximado_entero(const PuntoEntero* p, int n, int* i, int* j);
/// Rotates the points in place by `grados` degrees: x' = x·cos + y·sin, y' = y·cos − x·sin.
void gira_puntos(double grados, PuntoReal* p, int n);
/// The same in fixed point with 2^bits as unit (cos and sin scaled and truncated, each sum
/// rounded by adding 2^(bits-1) before the shift). Nothing for n < 1 or bits outside 1..30.
void gira_puntos_entero(double grados, PuntoEntero* p, int n, int bits);

// Sorting through callbacks

/// > 0 when item i sorts after item j.
using ComparaIndices = int (*)(int i, int j, void* datos);
/// Exchanges items i and j.
using IntercambiaIndices = void (*)(int i, int j, void* datos);
/// Sorts the n items at positions primero, primero + paso, ... with an iterative quicksort.
/// Nothing for n < 2 or paso 0.
void ordena_indices(int primero, int n, int paso, ComparaIndices compara,
                    IntercambiaIndices intercambia, void* datos);
