/*
 * Rounds decimal amounts with fixed tolerances, computes integer padding and powers, solves
 * quadratics and answers plane-geometry questions on lines and point arrays, and sorts items it
 * reaches only through callbacks. The anonymous-namespace helpers are shared by the public
 * routines: squared distances let comparisons skip the square root until a result is returned, and
 * templates give the real and integer point arrays one farthest-point and diameter search. Most
 * line routines evaluate the same cross-product expression V; the integer variants widen to 64 or
 * 128 bits so their intermediate products keep more range. Nothing here keeps state between calls.
 */
#include "framework/core/redondeo.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace
{

// 10^k by repeated multiplication, eight decimals at a time, as stored amounts were rounded.
double potencia_diez(int k)
{
    // k <= 0 gives 1. For k = 10 there is one 1e8 step and then two ×10 steps, giving 1e10.
    double p = 1.0;
    while (k >= 8) {
        p *= 1e8;
        k -= 8;
    }
    while (k-- > 0)
        p *= 10.0;
    return p;
}

double distancia2(double ax, double ay, double bx, double by)
{
    const double dx = ax - bx;
    const double dy = ay - by;
    return dx * dx + dy * dy;
}

// The coordinate differences are taken in 64 bits, so two int32 values far apart do not wrap
// before they are squared.
int64_t distancia2_entera(int64_t ax, int64_t ay, int64_t bx, int64_t by)
{
    const int64_t dx = ax - bx;
    const int64_t dy = ay - by;
    return dx * dx + dy * dy;
}

// Integer points are measured exactly in int64 and converted to double only at the end. The
// PuntoReal specialisation below promotes the floats to double instead.
template <class P> double dist2_de(const P& a, const P& b)
{
    return static_cast<double>(distancia2_entera(a.x, a.y, b.x, b.y));
}
template <> double dist2_de<PuntoReal>(const PuntoReal& a, const PuntoReal& b)
{
    return distancia2(a.x, a.y, b.x, b.y);
}

// dmax starts at 0 and the test is strict, so the first of several equally far points wins. An
// empty array, or one where every point sits on (x, y), gives 0.
template <class P> int mas_lejano(double x, double y, const P* p, int n)
{
    int mejor = 0;
    double dmax = 0;
    for (int k = 0; k < n; ++k) {
        const double d = distancia2(x, y, p[k].x, p[k].y);
        if (d > dmax) {
            dmax = d;
            mejor = k;
        }
    }
    return mejor;
}

// Tests all n·(n-1)/2 pairs. With fewer than two points no pair is seen, so both indexes stay 0
// and the result is sqrt(0) = 0.
template <class P> double diametro_total(const P* p, int n, int* i, int* j)
{
    int a = 0;
    int b = 0;
    double dmax = 0;
    for (int k = 0; k < n; ++k)
        for (int m = k + 1; m < n; ++m) {
            const double d = dist2_de(p[k], p[m]);
            // The first pair (0, 1) is always recorded, even at distance 0. This way coincident
            // points still report two distinct indexes.
            if (d > dmax || (k == 0 && m == 1)) {
                dmax = d;
                a = k;
                b = m;
            }
        }
    if (i)
        *i = a;
    if (j)
        *j = b;
    return std::sqrt(dmax);
}

// Orders the pair so that *i <= *j. Either output pointer may be null.
void pon_par(int a, int b, int* i, int* j)
{
    if (a > b)
        std::swap(a, b);
    if (i)
        *i = a;
    if (j)
        *j = b;
}

// atan2 answers in -π..π; negative angles get 2π added, giving 0..2π. For example dx = 0, dy = -1
// gives -π/2, which becomes 3π/2.
double angulo_positivo(double dx, double dy)
{
    double a = std::atan2(dy, dx);
    if (a < 0)
        a += 2 * std::numbers::pi;
    return a;
}

int signo(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

} // namespace

double redondea(double x, int n)
{
    return redondea_modo(x, n, false);
}

// n >= 0 rounds to n decimals, and n <= -2 rounds to halves of the (-n - 1)-th decimal. Every
// branch works on |x|, so rounding is symmetric about zero and the sign is put back at the end.
// arriba is ignored in halves mode.
double redondea_modo(double x, int n, bool arriba)
{
    if (n == -1)
        return x;
    // Halves example: n = -3 gives k = 2. Then 1.234 scales to 123.4, f = 0.4 lands in the middle
    // band, r = 123.5, and the result is 1.235.
    const bool mitades = n <= -2;
    const int k = mitades ? -n - 1 : n;
    const double p = potencia_diez(k);
    const double m = std::fabs(x) * p;
    // Also catches a NaN or infinite x, which is returned unchanged.
    if (!std::isfinite(m))
        return x; // too large to scale: no decimals left to round
    double entera = 0;
    const double f = std::modf(m, &entera);
    double r = entera;
    if (mitades) {
        // Thresholds a hair below 3/4 and 1/4 absorb binary representation errors.
        if (f > 0.74999)
            r = entera + 1;
        else if (f > 0.24999)
            r = entera + 0.5;
    } else if (arriba) {
        // 1.231 with n = 2 scales to 123.1; f = 0.1 exceeds the tolerance, so r = 124 and the
        // result is 1.24 (-1.231 gives -1.24). A dropped part of at most 0.00001 units is treated
        // as representation noise and truncated.
        if (f > 0.00001)
            r = entera + 1;
    } else if (f > 0.49999) {
        r = entera + 1;
    }
    if (x < 0)
        r = -r;
    return r / p;
}

// k is the smallest count of ×10 steps (at most 400) for which |x| / 10^k <= 1. For 123456, k = 6;
// with n = 2 the scale is 10^4, 12.3456 rounds to 12, and the result is 120000. Any |x| <= 1 keeps
// k = 0, so n is simply the number of decimals.
double redondea_significativas(double x, int n, bool arriba)
{
    const double a = std::fabs(x);
    int k = 0;
    double p = 1.0;
    while (a / p > 1.0 && k < 400) {
        p *= 10.0;
        ++k;
    }
    // When all n digits fit in the integer part and beyond, the remaining n - k digits are kept as
    // decimals.
    if (n >= k)
        return redondea_modo(x, n - k, arriba);
    const double escala = potencia_diez(k - n);
    return redondea_modo(x / escala, 0, arriba) * escala;
}

// Unlike redondea, this uses the exact 0.5 threshold. A negative n divides instead: 1234 with n =
// -2 gives y = 12.34, which rounds to 12 and is then multiplied back to 1200.
double redondea_mitad(double x, int n)
{
    if (n == -1)
        return x;
    const double p = potencia_diez(n >= 0 ? n : -n);
    const double y = n >= 0 ? std::fabs(x) * p : std::fabs(x) / p;
    if (!std::isfinite(y))
        return x; // too large to scale: no decimals left to round
    double entera = 0;
    const double f = std::modf(y, &entera);
    double r = f >= 0.5 ? entera + 1 : entera;
    r = n >= 0 ? r / p : r * p;
    return x < 0 ? -r : r;
}

int32_t relleno(int32_t a, int32_t b)
{
    if (b <= 0)
        return 0;
    // Adding b before the second modulo makes the remainder non-negative even for negative a. For
    // a = -3, b = 5: -3 % 5 = -3, then (-3 + 5) % 5 = 2, so the answer is 3. For a = 7, b = 4 the
    // answer is 1.
    const int32_t resto = ((a % b) + b) % b;
    return resto == 0 ? 0 : b - resto;
}

int32_t potencia_entera(int32_t a, int32_t n)
{
    // The product is accumulated in unsigned 32-bit arithmetic, where wrapping is defined, and
    // converted back at the end.
    uint32_t r = 1;
    for (int32_t k = 0; k < n; ++k)
        r *= static_cast<uint32_t>(a);
    return static_cast<int32_t>(r);
}

double potencia_real(double x, int32_t n)
{
    double r = 1.0;
    for (int32_t k = 0; k < n; ++k)
        r *= x;
    return r;
}

double resuelve_cuadratica(double a, double b, double c, double* otra)
{
    double mayor = 0;
    double menor = 0;
    if (a != 0) {
        const double disc = b * b - 4 * a * c;
        // A negative discriminant leaves both roots at 0.
        if (disc >= 0) {
            const double r = std::sqrt(disc);
            mayor = (-b + r) / (2 * a);
            menor = (-b - r) / (2 * a);
            // With a < 0 the "+r" root is the smaller one, so the pair is swapped to keep mayor >=
            // menor.
            if (menor > mayor)
                std::swap(mayor, menor);
        }
    } else if (b != 0) {
        mayor = menor = -c / b;
    }
    if (otra)
        *otra = menor;
    return mayor;
}

int lado_de_recta(double x1, double y1, double x2, double y2, double x, double y)
{
    // V is the cross product of (point 2 - point 1) with (point - point 1); its sign says on which
    // side of the directed line the point lies.
    const double v = (y2 - y1) * x + (x1 - x2) * y + (y1 * x2 - x1 * y2);
    if (std::fabs(v) < 0.00001)
        return 0;
    return signo(v);
}

int lado_de_recta_entero(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y)
{
    // Every term is formed in 64 bits, so the sign is exact and needs no tolerance.
    const int64_t v =
        (int64_t{y2} - y1) * x + (int64_t{x1} - x2) * y + (int64_t{y1} * x2 - int64_t{x1} * y2);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// V divided by the segment's length is the signed perpendicular distance. For the line
// (0,0)-(10,0) and the point (5,3): V = (0-10)·3 = -30 and l = 10, so *d = -3.
int distancia_a_recta(double x1, double y1, double x2, double y2, double x, double y, double* d)
{
    const double l = std::sqrt(distancia2(x1, y1, x2, y2));
    if (l < 0.00001)
        return GEO_SIN_RESULTADO;
    const double v = (y2 - y1) * x + (x1 - x2) * y + (y1 * x2 - x1 * y2);
    if (d)
        *d = v / l;
    return 0;
}

int distancia_a_recta_entera(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y,
                             int32_t* d)
{
    // std::round rounds the length half away from zero. Only lengths below 0.5 round to 0, and
    // between integer points that means the two points coincide.
    const double l = std::round(std::sqrt(static_cast<double>(distancia2_entera(x1, y1, x2, y2))));
    if (l < 1)
        return GEO_SIN_RESULTADO;
    const int64_t v =
        (int64_t{y2} - y1) * x + (int64_t{x1} - x2) * y + (int64_t{y1} * x2 - int64_t{x1} * y2);
    // 64-bit division truncates toward zero, so -7 / 2 gives -3.
    if (d)
        *d = static_cast<int32_t>(v / static_cast<int64_t>(l));
    return 0;
}

int interseccion_rectas(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, double* x, double* y)
{
    // det is the cross product of the two direction vectors. The coordinates come from Cramer's
    // rule, using a and b, the cross terms of each line.
    const double det = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    if (std::fabs(det) < 0.00001)
        return GEO_SIN_RESULTADO;
    const double a = x1 * y2 - y1 * x2;
    const double b = x3 * y4 - y3 * x4;
    if (x)
        *x = (a * (x3 - x4) - (x1 - x2) * b) / det;
    if (y)
        *y = (a * (y3 - y4) - (y1 - y2) * b) / det;
    return 0;
}

int interseccion_rectas_entera(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                               int32_t y3, int32_t x4, int32_t y4, int32_t* x, int32_t* y)
{
    // 128-bit intermediates: the numerators are products of three coordinates.
    using G = __int128;
    const G det =
        G(x1 - int64_t{x2}) * (y3 - int64_t{y4}) - G(y1 - int64_t{y2}) * (x3 - int64_t{x4});
    // With exact integers, only truly parallel or degenerate lines are rejected; there is no
    // tolerance.
    if (det == 0)
        return GEO_SIN_RESULTADO;
    const G a = G(x1) * y2 - G(y1) * x2;
    const G b = G(x3) * y4 - G(y3) * x4;
    if (x)
        *x = static_cast<int32_t>((a * (x3 - int64_t{x4}) - G(x1 - int64_t{x2}) * b) / det);
    if (y)
        *y = static_cast<int32_t>((a * (y3 - int64_t{y4}) - G(y1 - int64_t{y2}) * b) / det);
    return 0;
}

// dx is scaled so that dx² + dy² = d² along slope m, and it takes the sign of x2 - x1. For (0,0)
// towards (3,4) with d = 10: m = 4/3, sqrt(1 + m²) = 5/3, dx = 6 and dy = 8.
int punto_a_distancia(double x1, double y1, double x2, double y2, double d, double* x, double* y)
{
    if (x1 == x2 && y1 == y2)
        return GEO_SIN_RESULTADO;
    double dx = 0;
    double dy = d;
    // A vertical line keeps dx = 0 and dy = d, whatever side point 2 is on.
    if (x1 != x2) {
        const double m = (y2 - y1) / (x2 - x1);
        dx = d / std::sqrt(1 + m * m);
        if (x2 < x1)
            dx = -dx;
        dy = m * dx;
    }
    if (x)
        *x = x1 + dx;
    if (y)
        *y = y1 + dy;
    return 0;
}

int punto_a_distancia_entero(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d, int32_t* x,
                             int32_t* y)
{
    double px = 0;
    double py = 0;
    // Moves point 1 to the origin so the real routine works on differences only. The casts below
    // then truncate the offsets toward zero.
    if (punto_a_distancia(0, 0, double(x2) - x1, double(y2) - y1, d, &px, &py) != 0)
        return GEO_SIN_RESULTADO;
    if (x)
        *x = x1 + static_cast<int32_t>(px);
    if (y)
        *y = y1 + static_cast<int32_t>(py);
    return 0;
}

double angulo_segmento(double x1, double y1, double x2, double y2)
{
    return angulo_positivo(x2 - x1, y2 - y1);
}

double angulo_entre(double x0, double y0, double x1, double y1, double x2, double y2)
{
    // The difference is not normalised, so it ranges over -2π..2π.
    return angulo_positivo(x2 - x0, y2 - y0) - angulo_positivo(x1 - x0, y1 - y0);
}

// A strict comparison keeps the first of equals. An empty array returns 0.
int punto_mas_cercano(double x, double y, const PuntoReal* p, int n)
{
    int mejor = 0;
    for (int k = 1; k < n; ++k)
        if (distancia2(x, y, p[k].x, p[k].y) < distancia2(x, y, p[mejor].x, p[mejor].y))
            mejor = k;
    return mejor;
}

int punto_mas_cercano_entero(int32_t x, int32_t y, const PuntoEntero* p, int n)
{
    // Only points within the old 16-bit reach of a pick count.
    int mejor = 0;
    // Because the search starts at 32767, a result of 0 cannot be told apart from "no point in
    // reach" unless the caller checks point 0 itself.
    int64_t dmin = 32767;
    for (int k = 0; k < n; ++k) {
        const int64_t d = distancia2_entera(x, y, p[k].x, p[k].y);
        if (d < dmin) {
            dmin = d;
            mejor = k;
        }
    }
    return mejor;
}

int punto_mas_lejano(double x, double y, const PuntoReal* p, int n)
{
    return mas_lejano(x, y, p, n);
}

// Same search as mas_lejano, but with exact int64 distances.
int punto_mas_lejano_entero(int32_t x, int32_t y, const PuntoEntero* p, int n)
{
    int mejor = 0;
    int64_t dmax = 0;
    for (int k = 0; k < n; ++k) {
        const int64_t d = distancia2_entera(x, y, p[k].x, p[k].y);
        if (d > dmax) {
            dmax = d;
            mejor = k;
        }
    }
    return mejor;
}

double diametro(const PuntoReal* p, int n, int* i, int* j)
{
    return diametro_total(p, n, i, j);
}

double diametro_entero(const PuntoEntero* p, int n, int* i, int* j)
{
    return diametro_total(p, n, i, j);
}

// Costs about five O(n) scans instead of the O(n²) pair test. The result is always the distance of
// a real pair, so it never exceeds the true diameter. Fewer than two points get the exact
// routine's answers.
double diametro_aproximado(const PuntoReal* p, int n, int* i, int* j)
{
    if (n < 2)
        return diametro_total(p, n, i, j);
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int k = 1; k < n; ++k) {
        x0 = std::min<double>(x0, p[k].x);
        x1 = std::max<double>(x1, p[k].x);
        y0 = std::min<double>(y0, p[k].y);
        y1 = std::max<double>(y1, p[k].y);
    }
    const double esquinas[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    int a = 0;
    int b = 0;
    // Starting at -1 makes the first corner record a pair even when all points coincide.
    double dmax = -1;
    for (const auto& e : esquinas) {
        const int c = punto_mas_cercano(e[0], e[1], p, n);
        const int l = mas_lejano(p[c].x, p[c].y, p, n);
        const double d = dist2_de(p[c], p[l]);
        if (d > dmax) {
            dmax = d;
            a = c;
            b = l;
        }
    }
    // One more farthest-point step from the best far end can only lengthen the pair.
    const int r = mas_lejano(p[b].x, p[b].y, p, n);
    const double d = dist2_de(p[b], p[r]);
    if (d > dmax) {
        dmax = d;
        a = b;
        b = r;
    }
    pon_par(a, b, i, j);
    return std::sqrt(dmax);
}

double diametro_aproximado_entero(const PuntoEntero* p, int n, int* i, int* j)
{
    if (n < 2)
        return diametro_total(p, n, i, j);
    int32_t x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int k = 1; k < n; ++k) {
        x0 = std::min(x0, p[k].x);
        x1 = std::max(x1, p[k].x);
        y0 = std::min(y0, p[k].y);
        y1 = std::max(y1, p[k].y);
    }
    // The sum is taken in 64 bits so two large int32 bounds do not overflow before halving.
    const auto cx = static_cast<int32_t>((int64_t{x0} + x1) / 2);
    const auto cy = static_cast<int32_t>((int64_t{y0} + y1) / 2);
    // Three hops: the point farthest from the centre, then the point farthest from it, then the
    // point farthest from that. Only the last pair is kept.
    const int a = punto_mas_lejano_entero(cx, cy, p, n);
    const int b = punto_mas_lejano_entero(p[a].x, p[a].y, p, n);
    const int c = punto_mas_lejano_entero(p[b].x, p[b].y, p, n);
    pon_par(b, c, i, j);
    return std::sqrt(dist2_de(p[b], p[c]));
}

void gira_puntos(double grados, PuntoReal* p, int n)
{
    // The results are narrowed to float. With 90°, (1, 0) becomes (0, -1).
    const double t = grados * std::numbers::pi / 180.0;
    const double c = std::cos(t);
    const double s = std::sin(t);
    for (int k = 0; k < n; ++k) {
        const double x = p[k].x;
        const double y = p[k].y;
        p[k].x = static_cast<float>(x * c + y * s);
        p[k].y = static_cast<float>(y * c - x * s);
    }
}

void gira_puntos_entero(double grados, PuntoEntero* p, int n, int bits)
{
    if (n < 1 || bits < 1 || bits > 30)
        return;
    const double t = grados * std::numbers::pi / 180.0;
    // cos and sin are scaled by 2^bits and truncated toward zero; bits up to 30 keep the scaled
    // values within int64 range.
    const double unidad = static_cast<double>(int64_t{1} << bits);
    const auto c = static_cast<int64_t>(std::cos(t) * unidad);
    const auto s = static_cast<int64_t>(std::sin(t) * unidad);
    const int64_t medio = int64_t{1} << (bits - 1);
    for (int k = 0; k < n; ++k) {
        const int64_t x = p[k].x;
        const int64_t y = p[k].y;
        // Adding half a unit and then shifting rounds half up; the right shift of a negative int64
        // floors. With bits = 14 and 90°, point (100, 0) gives c = 0 and s = 16384, so x' = 8192
        // >> 14 = 0 and y' = (-1638400 + 8192) >> 14 = -100.
        p[k].x = static_cast<int32_t>((x * c + y * s + medio) >> bits);
        p[k].y = static_cast<int32_t>((y * c - x * s + medio) >> bits);
    }
}

// The callbacks always receive positions (primero + k·paso), never the internal 0-based k. With
// primero = 10 and paso = 2, k = 3 reaches position 16; a negative paso walks backwards.
void ordena_indices(int primero, int n, int paso, ComparaIndices compara,
                    IntercambiaIndices intercambia, void* datos)
{
    if (n < 2 || paso == 0 || !compara || !intercambia)
        return;
    auto pos = [&](int k) { return primero + k * paso; };
    auto mayor = [&](int a, int b) { return compara(pos(a), pos(b), datos) > 0; };
    auto cambia = [&](int a, int b) {
        if (a != b)
            intercambia(pos(a), pos(b), datos);
    };
    // Smaller part first, larger kept: the pending stack never exceeds log2(n) segments.
    struct Tramo {
        int lo, hi;
    };
    // Thirty-two pending segments cover any int n, given the log2(n) bound.
    Tramo pila[32];
    int cima = 0;
    int lo = 0;
    int hi = n - 1;
    for (;;) {
        if (hi - lo + 1 > 8) {
            // The middle item is moved to lo as the pivot, which avoids the quadratic case on
            // input that is already sorted.
            cambia((lo + hi) / 2, lo);
            int i = lo;
            int j = hi + 1;
            for (;;) {
                // i stops at the first item not smaller than the pivot, bounded by hi. j stops at
                // the first item not larger than it; the pivot at lo always stops j, so j never
                // falls below lo.
                do
                    ++i;
                while (i <= hi && mayor(lo, i));
                do
                    --j;
                while (mayor(j, lo));
                if (i >= j)
                    break;
                cambia(i, j);
            }
            // Puts the pivot at j, its final place. Items before j are not larger and items after
            // it are not smaller.
            cambia(lo, j);
            Tramo menor{lo, j - 1};
            Tramo grande{j + 1, hi};
            if (menor.hi - menor.lo > grande.hi - grande.lo)
                std::swap(menor, grande);
            pila[cima++] = grande;
            lo = menor.lo;
            hi = menor.hi;
            continue;
        }
        // Short segment: move the largest item to the end, repeatedly.
        for (int fin = hi; fin > lo; --fin) {
            // Selection step: find the largest item in lo..fin; ties keep the first one found.
            int m = lo;
            for (int k = lo + 1; k <= fin; ++k)
                if (mayor(k, m))
                    m = k;
            cambia(m, fin);
        }
        // An empty stack means every segment is sorted.
        if (cima == 0)
            break;
        --cima;
        lo = pila[cima].lo;
        hi = pila[cima].hi;
    }
}
