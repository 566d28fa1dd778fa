/*
 * Plane geometry on integer points (Cpun) and double points (Cpund): boxes, areas, lengths,
 * centroids, an interior point, point-in-polygon by ray crossings, nearest vertex or edge,
 * outlines around segments, sorted point lists searched with a tolerance, mapping from a window to
 * a view, 3×3 matrices and least-squares fits. Every point count is taken by absolute value; only
 * longitud_puntos reads a negative count as a closed line. Polygon loops pair vertex i with vertex
 * i-1, with index 0 wrapping to the last vertex, so the closing edge is always included.
 * busca_punto, quita_punto and pon_punto share one binary search and need the list kept ordered by
 * compara_puntos_tolerancia.
 */
#include "framework/graphics/geoplano.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace
{

// Threshold for degenerate lengths, for distance ties in mas_cercano, and for equality in
// compara_puntos_d.
constexpr double TOL_GEO = 0.00001;

// Squared distance, worked out in double so that differences of large int32 coordinates cannot
// overflow.
double d2(Cpun a, Cpun b)
{
    double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// A point seen along ray direction k, turned so that the ray runs along +x.
void gira_rayo(int k, int64_t x, int64_t y, int64_t& rx, int64_t& ry)
{
    // Only order comparisons against the turned query point matter, so swaps and sign flips do the
    // job. Case 1 sends +y to +x, case 2 sends -x to +x, and case 3 sends -y to +x.
    switch (k & 3) {
    case 0:
        rx = x, ry = y;
        break;
    case 1:
        rx = y, ry = x;
        break;
    case 2:
        rx = -x, ry = y;
        break;
    default:
        rx = -y, ry = x;
        break;
    }
}

bool sobre_segmento(Cpun a, Cpun b, Cpun q)
{
    // Cross product in 64 bits: zero means q lies on the line through a and b, and the range test
    // then keeps it within the segment.
    int64_t cx = static_cast<int64_t>(b.x - a.x) * (q.y - a.y) -
                 static_cast<int64_t>(b.y - a.y) * (q.x - a.x);
    if (cx != 0)
        return false;
    return q.x >= std::min(a.x, b.x) && q.x <= std::max(a.x, b.x) && q.y >= std::min(a.y, b.y) &&
           q.y <= std::max(a.y, b.y);
}

// 1 odd, 0 even, 2 the ray passes through a vertex, 3 the point is on an edge.
int cuenta_cruces(const Cpun* p, int n, Cpun q, int k)
{
    int64_t px, py;
    gira_rayo(k, q.x, q.y, px, py);
    int cruces = 0;
    for (int i = 0; i < n; ++i) {
        Cpun a = p[i == 0 ? n - 1 : i - 1], b = p[i];
        if (sobre_segmento(a, b, q))
            return 3;
        int64_t ax, ay, bx, by;
        gira_rayo(k, a.x, a.y, ax, ay);
        gira_rayo(k, b.x, b.y, bx, by);
        // A vertex on the ray beyond q makes the parity ambiguous, so the caller must try another
        // direction.
        if ((ay == py && ax > px) || (by == py && bx > px))
            return 2;
        // Only edges strictly straddling the ray's line are counted; horizontal edges never are.
        if ((ay < py && by > py) || (ay > py && by < py)) {
            // x of the crossing compared with px without division
            double x = ax + static_cast<double>(py - ay) * (bx - ax) / static_cast<double>(by - ay);
            if (x > px)
                ++cruces;
        }
    }
    // Even-odd rule. For the square (0,0),(10,0),(10,10),(0,10) and q=(5,5), only the edge at x=10
    // crosses: 1, inside.
    return cruces & 1;
}

bool segmentos_cruzan(Cpun a, Cpun b, Cpun c, Cpun d)
{
    auto lado = [](Cpun u, Cpun v, Cpun w) {
        int64_t s = static_cast<int64_t>(v.x - u.x) * (w.y - u.y) -
                    static_cast<int64_t>(v.y - u.y) * (w.x - u.x);
        return s > 0 ? 1 : (s < 0 ? -1 : 0);
    };
    int l1 = lado(a, b, c), l2 = lado(a, b, d), l3 = lado(c, d, a), l4 = lado(c, d, b);
    // A proper crossing: each segment's endpoints lie on opposite sides of the other's line.
    if (l1 != l2 && l3 != l4)
        return true;
    // Touching or collinear overlap: an endpoint lying on the other segment counts as crossing.
    return (l1 == 0 && sobre_segmento(a, b, c)) || (l2 == 0 && sobre_segmento(a, b, d)) ||
           (l3 == 0 && sobre_segmento(c, d, a)) || (l4 == 0 && sobre_segmento(c, d, b));
}

// Least-squares line y = a + b·x. It returns 1 and leaves r untouched with fewer than two points
// or with all x equal, where the denominator is zero.
int sumas_regresion(const std::vector<Cpund>& v, Cregresion& r)
{
    double n = static_cast<double>(v.size());
    if (v.size() < 2)
        return 1;
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    for (const Cpund& q : v) {
        sx += q.x;
        sy += q.y;
        sxx += q.x * q.x;
        sxy += q.x * q.y;
        syy += q.y * q.y;
    }
    double den = n * sxx - sx * sx;
    if (std::fabs(den) < 1e-300)
        return 1;
    Cregresion o;
    // For (0,1),(1,3),(2,5): n=3, sx=3, sy=9, sxx=5, sxy=13, den=6, b=(39-27)/6=2, a=(9-6)/3=1.
    o.b = (n * sxy - sx * sy) / den;
    o.a = (sy - sx * o.b) / n;
    double syy_c = syy - sy * sy / n, sxy_c = sxy - sx * sy / n;
    // Explained over total variation. In the example syy_c=8 and sxy_c=4, so r2=4·2/8=1. Constant
    // y gives 1.
    o.r2 = syy_c != 0 ? sxy_c * o.b / syy_c : 1;
    double residuo = syy_c - sxy_c * o.b;
    // Standard error with n-2 degrees of freedom; it is 0 for two points. A residue pushed
    // negative by rounding is clamped to 0.
    o.s = v.size() > 2 ? std::sqrt(std::max(0.0, residuo) / (n - 2)) : 0;
    r = o;
    return 0;
}

} // namespace

// n=0 returns a default Crec. The first point is passed with false and the rest with true.
Crec caja_puntos(const Cpun* p, int n)
{
    n = std::abs(n);
    Crec c;
    for (int i = 0; i < n; ++i)
        c.extiende_punto(p[i], i > 0);
    return c;
}

// Shoelace sum in trapezoid form, whose sign depends on vertex order. The square
// (0,0),(10,0),(10,10),(0,10) gives -100, and the reversed order gives +100.
double area_puntos(const Cpun* p, int n)
{
    n = std::abs(n);
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const Cpun& a = p[i == 0 ? n - 1 : i - 1];
        const Cpun& b = p[i];
        s += (static_cast<double>(a.y) + b.y) * (static_cast<double>(b.x) - a.x);
    }
    return s / 2;
}

double longitud_puntos(const Cpun* p, int n)
{
    int m = std::abs(n);
    double s = 0;
    for (int i = 1; i < m; ++i)
        s += distancia(p[i - 1], p[i]);
    // A negative n adds the closing side. For n=-3 on a triangle, the perimeter includes the side
    // from the last point to the first.
    if (n < 0 && m > 1)
        s += distancia(p[m - 1], p[0]);
    return s;
}

Cpun punto_a_distancia(const Cpun* p, int n, double d)
{
    n = std::abs(n);
    if (n == 0)
        return {};
    if (n == 1)
        return p[0];
    int i = 0;
    double l = distancia(p[0], p[1]);
    // Whole segments are subtracted while d exceeds them. A d beyond the total length stays on the
    // last segment and lands past its end.
    while (d > l && i + 2 < n) {
        d -= l;
        ++i;
        l = distancia(p[i], p[i + 1]);
    }
    // A zero-length segment returns its start point, so there is no division by zero.
    if (l < TOL_GEO)
        return p[i];
    return {entero_redondo(p[i].x + d * (static_cast<double>(p[i + 1].x) - p[i].x) / l),
            entero_redondo(p[i].y + d * (static_cast<double>(p[i + 1].y) - p[i].y) / l)};
}

Cpun media_puntos(const Cpun* p, int n)
{
    n = std::abs(n);
    if (n == 0)
        return {};
    double sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        sx += p[i].x;
        sy += p[i].y;
    }
    return {entero_redondo(sx / n), entero_redondo(sy / n)};
}

namespace
{

// For each edge, ax and ay sum its midpoint y times dx and midpoint x times dy, i.e. the signed
// swept areas. nx and ny weight those terms by the midpoint x or y, squared in the quadratic case,
// whose result is the root of the weighted mean.
Cpun centroide(const Cpun* p, int n, bool cuadratico)
{
    n = std::abs(n);
    double ax = 0, ay = 0, nx = 0, ny = 0;
    for (int i = 0; i < n; ++i) {
        const Cpun& a = p[i == 0 ? n - 1 : i - 1];
        const Cpun& b = p[i];
        double mx = (static_cast<double>(a.x) + b.x) / 2, my = (static_cast<double>(a.y) + b.y) / 2;
        double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
        ax += dx * my;
        ay += mx * dy;
        nx += (cuadratico ? mx * mx : mx) * dx * my;
        ny += (cuadratico ? my * my : my) * mx * dy;
    }
    // Zero swept area (no points, one point, or collinear points) falls back to the plain mean of
    // the vertices.
    if (ax == 0 && ay == 0)
        return media_puntos(p, n);
    Cpun c;
    // A zero area in only one direction leaves that coordinate at 0.
    if (ax != 0)
        c.x = entero_redondo(cuadratico ? std::sqrt(std::max(0.0, nx / ax)) : nx / ax);
    if (ay != 0)
        c.y = entero_redondo(cuadratico ? std::sqrt(std::max(0.0, ny / ay)) : ny / ay);
    return c;
}

} // namespace

Cpun centroide_puntos(const Cpun* p, int n)
{
    return centroide(p, n, false);
}

Cpun centroide_cuadratico(const Cpun* p, int n)
{
    return centroide(p, n, true);
}

// Scans the horizontal line through the centroid and returns the middle of the widest inside span.
// A line that meets a vertex is moved down one unit and scanned again.
Cpun punto_interior(const Cpun* p, int n)
{
    n = std::abs(n);
    Cpun c = centroide_puntos(p, n);
    // Fewer than three points return the centroid unchanged.
    if (n < 3)
        return c;
    int64_t y = c.y;
    std::vector<int64_t> cruces;
    // Each restart moves past one vertex level, so n + 1 rounds always end.
    for (int vuelta = 0; vuelta <= n; ++vuelta, ++y) {
        cruces.clear();
        bool por_vertice = false;
        for (int i = 0; i < n && !por_vertice; ++i) {
            const Cpun& a = p[i == 0 ? n - 1 : i - 1];
            const Cpun& b = p[i];
            // Checking only b suffices, since every vertex is some edge's b.
            if (b.y == y) {
                por_vertice = true;
                break;
            }
            if ((a.y < y && b.y > y) || (a.y > y && b.y < y)) {
                double x = a.x + static_cast<double>(y - a.y) * (static_cast<double>(b.x) - a.x) /
                                     (static_cast<double>(b.y) - a.y);
                cruces.push_back(entero_redondo(x));
            }
        }
        if (!por_vertice)
            break;
    }
    std::sort(cruces.begin(), cruces.end());
    int64_t mejor = -1;
    // Sorted crossings pair up as spans that are inside by the even-odd rule. If no pair exists, c
    // stays the centroid.
    for (size_t i = 0; i + 1 < cruces.size(); i += 2) {
        int64_t ancho = cruces[i + 1] - cruces[i];
        if (ancho > mejor) {
            mejor = ancho;
            c.x = entero_redondo((static_cast<double>(cruces[i]) + cruces[i + 1]) / 2);
            c.y = static_cast<int32_t>(y);
        }
    }
    return c;
}

int dentro_poligono(const Cpun* p, int n, Cpun q, int en_borde, int direccion)
{
    n = std::abs(n);
    if (n == 0)
        return 0;
    // Only the first direction does the quick box rejection; callers that start later skip it.
    if (direccion == 0 && !caja_puntos(p, n).contiene_punto(q, true))
        return 0;
    // Returns 1 inside and 0 outside, or en_borde for a point on an edge. Each vertex hit moves on
    // to the next ray direction, and 1 is returned if every remaining direction hits a vertex.
    for (int k = direccion; k < 4; ++k) {
        int r = cuenta_cruces(p, n, q, k);
        if (r == 3)
            return en_borde;
        if (r != 2)
            return r;
    }
    return 1;
}

int poligono_cruza_caja(const Cpun* p, int n, const Crec& caja, int en_borde)
{
    n = std::abs(n);
    // Cheap tests go first: disjoint boxes, then a vertex inside the box, then a box corner inside
    // the polygon, then edge crossings.
    if (n == 0 || !caja_puntos(p, n).cruza(caja, false))
        return 0;
    for (int i = 0; i < n; ++i)
        if (caja.contiene_punto(p[i], false))
            return 1;
    for (int i = 0; i < 4; ++i)
        if (dentro_poligono(p, n, caja.vertice(i), en_borde))
            return 1;
    // A polygon may cross the box with no vertex and no corner inside the other.
    for (int i = 0; i < n; ++i) {
        Cpun a = p[i == 0 ? n - 1 : i - 1], b = p[i];
        for (int j = 0; j < 4; ++j)
            if (segmentos_cruzan(a, b, caja.vertice(j), caja.vertice(j + 1)))
                return 1;
    }
    return 0;
}

// Returns the 1-based index of the closest vertex, or 0 if nothing beats the starting best. Modes:
// 0 checks vertices only, 1 also the open segments, 2 or more also the closing segment. Distances
// are squared, and *mejor is read and written in those units.
int mas_cercano(const Cpun* p, int n, Cpun q, int modo, double* mejor)
{
    n = std::abs(n);
    double best = mejor ? *mejor : FLT_MAX;
    int indice = 0;
    auto prueba = [&](double d, int i) {
        // On a near tie, a q inside the polygon raises best so that the new candidate wins, while
        // an outside q penalises the candidate so that the earlier one stays.
        if (std::fabs(d - best) < TOL_GEO) {
            if (dentro_poligono(p, n, q, 1))
                best += 1;
            else
                d += 1;
        }
        if (d < best) {
            best = d;
            indice = i;
        }
    };
    for (int i = 0; i < n; ++i)
        prueba(d2(p[i], q), i + 1);
    if (modo >= 1) {
        int segmentos = modo >= 2 ? n : n - 1;
        for (int i = 0; i < segmentos; ++i) {
            Cpun a = p[i], b = p[(i + 1) % n];
            double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
            double l2 = dx * dx + dy * dy;
            if (l2 < TOL_GEO)
                continue;
            double t =
                ((static_cast<double>(q.x) - a.x) * dx + (static_cast<double>(q.y) - a.y) * dy) /
                l2;
            // Only a perpendicular foot within the segment counts. Otherwise the endpoints,
            // already tried as vertices, are closer.
            if (t < 0 || t > 1)
                continue;
            double fx = a.x + t * dx - q.x, fy = a.y + t * dy - q.y;
            // A segment hit reports its nearer endpoint. For segment (0,0)-(10,0) and q=(3,4):
            // t=0.3, squared distance 16, index of (0,0).
            int cerca = d2(a, q) <= d2(b, q) ? i + 1 : (i + 1) % n + 1;
            prueba(fx * fx + fy * fy, cerca);
        }
    }
    if (mejor)
        *mejor = best;
    return indice;
}

void recorta_segmento(Cpun& a, Cpun& b, double porcentaje)
{
    double l = distancia(a, b);
    // Keeps porcentaje percent of the length, centred. For l=100 and 60%, m=20 is passed for each
    // end.
    double m = (l - l * porcentaje / 100) / 2;
    Cpun na = punto_hacia(a, b, m);
    Cpun nb = punto_hacia(b, a, m);
    a = na;
    b = nb;
}

namespace
{

// Unit direction of a-b and its normal; (1, 0) for a degenerate segment.
void direccion(Cpun a, Cpun b, double& ux, double& uy)
{
    double l = distancia(a, b);
    if (l < TOL_GEO) {
        ux = 1, uy = 0;
        return;
    }
    ux = (static_cast<double>(b.x) - a.x) / l;
    uy = (static_cast<double>(b.y) - a.y) / l;
}

Cpun desplaza(Cpun p, double ux, double uy, double a, double nx, double ny, double b)
{
    return {entero_redondo(p.x + ux * a + nx * b), entero_redondo(p.y + uy * a + ny * b)};
}

} // namespace

void contorno_segmento(std::vector<Cpun>& lista, Cpun a, Cpun b, double e, double w)
{
    double ux, uy;
    direccion(a, b, ux, uy);
    // (nx, ny) is the direction turned a quarter turn, so w offsets sideways.
    double nx = -uy, ny = ux;
    // A rectangle: e beyond each end and w to each side, corners in order around it.
    lista.push_back(desplaza(a, ux, uy, -e, nx, ny, w));
    lista.push_back(desplaza(b, ux, uy, e, nx, ny, w));
    lista.push_back(desplaza(b, ux, uy, e, nx, ny, -w));
    lista.push_back(desplaza(a, ux, uy, -e, nx, ny, -w));
}

void contorno_flecha(std::vector<Cpun>& lista, Cpun a, Cpun b, double e, double w)
{
    double ux, uy;
    direccion(a, b, ux, uy);
    double nx = -uy, ny = ux;
    // Six points: the contorno_segmento outline with the b end not extended, plus the midpoints b
    // and a-e of the short sides as extra vertices.
    lista.push_back(desplaza(a, ux, uy, -e, nx, ny, w));
    lista.push_back(desplaza(b, ux, uy, 0, nx, ny, w));
    lista.push_back(b);
    lista.push_back(desplaza(b, ux, uy, 0, nx, ny, -w));
    lista.push_back(desplaza(a, ux, uy, -e, nx, ny, -w));
    lista.push_back(desplaza(a, ux, uy, -e, nx, ny, 0));
}

void invierte_puntos(Cpun* p, int n)
{
    // Reversing flips the sign of area_puntos.
    std::reverse(p, p + std::abs(n));
}

void puntos_de_enteros(const std::vector<int32_t>& enteros, std::vector<Cpun>& puntos)
{
    puntos.clear();
    // An odd trailing value is dropped.
    for (size_t i = 0; i + 1 < enteros.size(); i += 2)
        puntos.push_back({enteros[i], enteros[i + 1]});
}

void enteros_de_puntos(const std::vector<Cpun>& puntos, std::vector<int32_t>& enteros)
{
    enteros.clear();
    for (const Cpun& q : puntos) {
        enteros.push_back(q.x);
        enteros.push_back(q.y);
    }
}

void limpia_fuera(std::vector<Cpun>& puntos, const Crec& caja)
{
    size_t n = puntos.size();
    if (n == 0)
        return;
    std::vector<char> quita(n, 0);
    // Each point outside the box removes itself and its two cyclic neighbours. With five points
    // and point 2 outside, points 1, 2 and 3 go.
    for (size_t i = 0; i < n; ++i)
        if (!caja.contiene_punto(puntos[i], false)) {
            quita[(i + n - 1) % n] = 1;
            quita[i] = 1;
            quita[(i + 1) % n] = 1;
        }
    std::vector<Cpun> quedan;
    for (size_t i = 0; i < n; ++i)
        if (!quita[i])
            quedan.push_back(puntos[i]);
    puntos.swap(quedan);
}

std::vector<Cpun> combina_lineas(const std::vector<Cpun>& a, const std::vector<Cpun>& b)
{
    // On equal sizes a counts as the longer line. The result has the longer line's size, and an
    // empty shorter line returns the longer one as is.
    const std::vector<Cpun>& largo = a.size() >= b.size() ? a : b;
    const std::vector<Cpun>& corto = a.size() >= b.size() ? b : a;
    std::vector<Cpun> r;
    if (corto.empty())
        return largo;
    int n = static_cast<int>(largo.size());
    for (int i = 0; i < n; ++i) {
        Cpun o;
        // Ends are paired with ends. Each inner point is averaged with the nearest vertex of the
        // shorter line; mas_cercano is 1-based, hence the -1.
        if (i == 0)
            o = corto.front();
        else if (i == n - 1)
            o = corto.back();
        else
            o = corto[mas_cercano(corto.data(), static_cast<int>(corto.size()), largo[i], 0,
                                  nullptr) -
                      1];
        r.push_back({entero_redondo((static_cast<double>(largo[i].x) + o.x) / 2),
                     entero_redondo((static_cast<double>(largo[i].y) + o.y) / 2)});
    }
    return r;
}

namespace
{

// First index whose point does not sort before q.
size_t cota_punto(const std::vector<Cpun>& lista, Cpun q, int32_t tol)
{
    // Lower bound: the first index not sorting before q.
    size_t lo = 0, hi = lista.size();
    while (lo < hi) {
        size_t m = (lo + hi) / 2;
        if (compara_puntos_tolerancia(lista[m], q, tol) < 0)
            lo = m + 1;
        else
            hi = m;
    }
    return lo;
}

} // namespace

// The index found, or -1.
int busca_punto(const std::vector<Cpun>& lista, Cpun q, int32_t tol)
{
    size_t i = cota_punto(lista, q, tol);
    if (i < lista.size() && compara_puntos_tolerancia(lista[i], q, tol) == 0)
        return static_cast<int>(i);
    return -1;
}

// 0 when removed, 1 when absent.
int quita_punto(std::vector<Cpun>& lista, Cpun q, int32_t tol)
{
    int i = busca_punto(lista, q, tol);
    if (i < 0)
        return 1;
    lista.erase(lista.begin() + i);
    return 0;
}

int pon_punto(std::vector<Cpun>& lista, Cpun q, int32_t tol)
{
    // Inserts at the lower bound, which keeps the order. It returns 1 without inserting when an
    // equal point within tol is already there.
    size_t i = cota_punto(lista, q, tol);
    if (i < lista.size() && compara_puntos_tolerancia(lista[i], q, tol) == 0)
        return 1;
    lista.insert(lista.begin() + static_cast<std::ptrdiff_t>(i), q);
    return 0;
}

std::vector<Cpun> puntos_en_vista(const Cpun* p, int n, const Crec& w, const Crec& v, bool abierta)
{
    n = std::abs(n);
    // Outcode bits: 1 left, 2 right, 4 above (smaller y), 8 below, against the window whichever
    // way its edges are given.
    auto lados = [&](Cpun q) {
        int c = 0;
        if (q.x < std::min(w.izq, w.der))
            c |= 1;
        if (q.x > std::max(w.izq, w.der))
            c |= 2;
        if (q.y < std::min(w.sup, w.inf))
            c |= 4;
        if (q.y > std::max(w.sup, w.inf))
            c |= 8;
        return c;
    };
    // A window with no width or height has scale 0, which maps every point to the view's izq or
    // sup.
    double fx = w.der != w.izq
                    ? (static_cast<double>(v.der) - v.izq) / (static_cast<double>(w.der) - w.izq)
                    : 0;
    double fy = w.inf != w.sup
                    ? (static_cast<double>(v.inf) - v.sup) / (static_cast<double>(w.inf) - w.sup)
                    : 0;
    std::vector<Cpun> r;
    r.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int c = lados(p[i]);
        if (c != 0) {
            bool extremo = abierta && (i == 0 || i == n - 1);
            if (!extremo && n > 2) {
                int ca = lados(p[i == 0 ? n - 1 : i - 1]);
                int cb = lados(p[i == n - 1 ? 0 : i + 1]);
                // An outside point whose two neighbours share one of its outside sides adds
                // nothing visible and is dropped. Open lines keep their ends, and lines of two
                // points or fewer keep every point.
                if ((c & ca & cb) != 0)
                    continue;
            }
        }
        r.push_back({entero_redondo(v.izq + (static_cast<double>(p[i].x) - w.izq) * fx),
                     entero_redondo(v.sup + (static_cast<double>(p[i].y) - w.sup) * fy)});
    }
    return r;
}

Crectd caja_puntos_d(const Cpund* p, int n)
{
    n = std::abs(n);
    if (n == 0)
        return {};
    // n=0 returns a default Crectd.
    Crectd c(p[0].x, p[0].y, p[0].x, p[0].y);
    for (int i = 1; i < n; ++i) {
        c.x1 = std::min(c.x1, p[i].x);
        c.y1 = std::min(c.y1, p[i].y);
        c.x2 = std::max(c.x2, p[i].x);
        c.y2 = std::max(c.y2, p[i].y);
    }
    return c;
}

double area_puntos_d(const Cpund* p, int n)
{
    n = std::abs(n);
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const Cpund& a = p[i == 0 ? n - 1 : i - 1];
        s += (a.y + p[i].y) * (p[i].x - a.x);
    }
    return s / 2;
}

Cpund media_puntos_d(const Cpund* p, int n)
{
    n = std::abs(n);
    Cpund m;
    for (int i = 0; i < n; ++i) {
        m.x += p[i].x;
        m.y += p[i].y;
    }
    if (n > 0) {
        m.x /= n;
        m.y /= n;
    }
    return m;
}

int compara_puntos_d(Cpund p, Cpund q)
{
    // x decides first, then y; differences under TOL_GEO count as equal.
    if (std::fabs(p.x - q.x) >= TOL_GEO)
        return p.x < q.x ? -1 : 1;
    if (std::fabs(p.y - q.y) >= TOL_GEO)
        return p.y < q.y ? -1 : 1;
    return 0;
}

double distancia_recta2(Cpund a, Cpund b, Cpund p)
{
    double dx = b.x - a.x, dy = a.y - b.y;
    // Twice the signed triangle area. e²/l is the squared distance from p to the line through a
    // and b. For a=(0,0), b=(10,0), p=(3,4): e=40, l=100, result 16. Coincident a and b give 0.
    double e = dx * p.y + dy * p.x + (a.x * b.y - a.y * b.x);
    double l = dx * dx + dy * dy;
    if (e == 0 || l == 0)
        return 0;
    return e * e / l;
}

void matriz_cero(double m[9])
{
    std::fill(m, m + 9, 0.0);
}

void matriz_identidad(double m[9])
{
    matriz_cero(m);
    m[0] = m[4] = m[8] = 1;
}

void matriz_traspuesta(const double m[9], double r[9])
{
    // Matrices are row-major: m[i*3+j] is row i, column j.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[j * 3 + i] = m[i * 3 + j];
}

double matriz_determinante(const double m[9])
{
    // Rule of Sarrus.
    return m[0] * m[4] * m[8] + m[1] * m[5] * m[6] + m[2] * m[3] * m[7] - m[2] * m[4] * m[6] -
           m[0] * m[5] * m[7] - m[1] * m[3] * m[8];
}

void aplica_afin(const double t[6], double x, double y, double& sx, double& sy)
{
    // t is a row-major 2×3 affine matrix.
    double nx = t[0] * x + t[1] * y + t[2];
    double ny = t[3] * x + t[4] * y + t[5];
    sx = nx;
    sy = ny;
}

void acumula_caja(Cacumulado& c, double x, double y)
{
    // The first point sets the box; numero counts all points added.
    if (c.numero == 0) {
        c.caja = Crectd(x, y, x, y);
    } else {
        c.caja.x1 = std::min(c.caja.x1, x);
        c.caja.y1 = std::min(c.caja.y1, y);
        c.caja.x2 = std::max(c.caja.x2, x);
        c.caja.y2 = std::max(c.caja.y2, y);
    }
    ++c.numero;
}

int regresion_lineal(const Cpund* p, int n, Cregresion& r)
{
    std::vector<Cpund> v(p, p + std::abs(n));
    return sumas_regresion(v, r);
}

int regresion_potencial(const Cpund* p, int n, Cregresion& r)
{
    std::vector<Cpund> v;
    // Fits ln y = a + b·ln x, i.e. y = eᵃ·xᵇ. Points with x or y not positive are dropped, so
    // fewer than two remaining gives 1.
    for (int i = 0; i < std::abs(n); ++i)
        if (p[i].x > 0 && p[i].y > 0)
            v.push_back({std::log(p[i].x), std::log(p[i].y)});
    return sumas_regresion(v, r);
}

int regresion_exponencial(const Cpund* p, int n, Cregresion& r)
{
    std::vector<Cpund> v;
    for (int i = 0; i < std::abs(n); ++i)
        if (p[i].y > 0)
            v.push_back({p[i].x, std::log(p[i].y)});
    return sumas_regresion(v, r);
}
