/*
 * Double-precision plane geometry over point arrays and polylines: rounding and clamping of
 * transformed coordinates, arcs from a centre or a bulge, perimeter and centroids,
 * point-in-polygon by ray parity, an interior label point, the nearest vertex or segment, line and
 * segment crossings, perpendicular feet, and the joining of polylines at shared ends. Point arrays
 * are read as closed rings whose first edge runs from the last point to the first, and nearly
 * every comparison goes through the 0.00001 tolerance. The line routines all rest on corte_rectas:
 * corte_lineas turns point pairs into line coefficients, pie_perpendicular meets a line with its
 * perpendicular through a point, and the segment variants add fuera_de_rango tests.
 * Cpoligonald::une_extremos_d sorts end points with mayor_d and merges polylines whose ends meet.
 */
#include "framework/drawing/vekgeod.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/core/lengua.h"
#include "framework/core/persona.h"
#include "framework/drawing/transforma.h"

namespace
{

// Tolerance behind igual_d and the near-zero tests: determinants, chord lengths, bulges and slopes
// below it count as zero.
constexpr double EPS_D = 0.00001;
constexpr double PI_D = 3.141592653589793;

// Rounds half away from zero by rounding the magnitude and restoring the sign: 2.5 gives 3 and
// -2.5 gives -3.
int64_t redondo64_d(double v)
{
    return static_cast<int64_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Clamps in double before converting, so the int32 cast never sees an out-of-range value. NaN
// fails v == v and gives 0. Example: 3e9 with limite 2147483647 gives 2147483647.
int32_t acota_d(double v, double limite)
{
    if (!(v == v))
        return 0;
    if (v > limite)
        return static_cast<int32_t>(limite);
    if (v < -limite)
        return static_cast<int32_t>(-limite);
    return static_cast<int32_t>(redondo64_d(v));
}

// Sums over each edge a→b its midpoint (mx, my) and deltas (dx, dy). ax and ay collect area terms,
// and nx and ny the same terms weighted by mx or my, or by their squares in quadratic mode, which
// then takes a square root. Unit square (0,0),(1,0),(1,1),(0,1): ax = -1, nx = -0.5, ay = 1, ny =
// 0.5, so the result is (0.5, 0.5). A coordinate whose area sum is under EPS_D keeps its raw
// numerator.
Cpuntod centroide_d(const Cpuntod* p, int n, bool cuadratico)
{
    n = std::abs(n);
    double ax = 0, ay = 0, nx = 0, ny = 0;
    for (int i = 0; i < n; ++i) {
        const Cpuntod& a = p[i == 0 ? n - 1 : i - 1];
        const Cpuntod& b = p[i];
        double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        double dx = b.x - a.x, dy = b.y - a.y;
        ax += dx * my;
        ay += mx * dy;
        nx += (cuadratico ? mx * mx : mx) * dx * my;
        ny += (cuadratico ? my * my : my) * mx * dy;
    }
    Cpuntod c{nx, ny};
    if (std::fabs(ax) >= EPS_D)
        c.x = cuadratico ? std::sqrt(std::max(0.0, nx / ax)) : nx / ax;
    if (std::fabs(ay) >= EPS_D)
        c.y = cuadratico ? std::sqrt(std::max(0.0, ny / ay)) : ny / ay;
    return c;
}

bool igual_d(double a, double b)
{
    return std::fabs(a - b) < EPS_D;
}

} // namespace

// Each row of the matrix is applied as an affine form, and the result is clamped before rounding.
// A huge or NaN result therefore becomes the limit or 0 instead of overflowing the integer.
void aplica_matriz(const Cmatriz& m, double x, double y, int32_t& sx, int32_t& sy)
{
    sx = acota_d(m.m[0] * x + m.m[1] * y + m.m[2], 2147483647.0);
    sy = acota_d(m.m[3] * x + m.m[4] * y + m.m[5], 2147483647.0);
}

// The clamp at ±32767 keeps the narrowing cast to int16 within range.
void aplica_matriz_corto(const Cmatriz& m, double x, double y, int16_t& sx, int16_t& sy)
{
    sx = static_cast<int16_t>(acota_d(m.m[0] * x + m.m[1] * y + m.m[2], 32767.0));
    sy = static_cast<int16_t>(acota_d(m.m[3] * x + m.m[4] * y + m.m[5], 32767.0));
}

Carcod arco_por_centro(double cx, double cy, double r, double a1, double a2)
{
    // Converts degrees to radians. The box is the full circle's square, not the arc's own extent.
    const double k = PI_D / 180;
    return {cx - r,
            cy - r,
            cx + r,
            cy + r,
            cx + r * std::cos(a1 * k),
            cy + r * std::sin(a1 * k),
            cx + r * std::cos(a2 * k),
            cy + r * std::sin(a2 * k)};
}

// t is the signed distance from the chord midpoint to the centre along the chord's left normal,
// (c/2) / tan(θ/2), where 2b/(1-b²) = tan(θ/2). Example: P1 (0,0), P2 (2,0), b 0.5 gives t = 0.75,
// r = 1.25 and centre (1, 0.75). When |b| is 1, the arc is a semicircle centred on the midpoint.
int arco_por_bulge(double x1, double y1, double x2, double y2, double b, Carcod& arco)
{
    if (std::fabs(b) < EPS_D)
        return -1;
    const double dx = x2 - x1, dy = y2 - y1, c = std::sqrt(dx * dx + dy * dy);
    if (c < EPS_D)
        return -1;
    const double t = std::fabs(std::fabs(b) - 1) < EPS_D ? 0 : (c / 2) / (2 * b / (1 - b * b));
    const double r = std::sqrt(c * c / 4 + t * t);
    const double cx = (x1 + x2) / 2 - dy * t / c, cy = (y1 + y2) / 2 + dx * t / c;
    double a = std::atan2(y1 - cy, x1 - cx) * 180 / PI_D;
    double z = std::atan2(y2 - cy, x2 - cx) * 180 / PI_D;
    // Both angles are brought into [0, 360).
    if (a < 0)
        a += 360;
    if (z < 0)
        z += 360;
    // A negative bulge swaps the ends, so the arc still runs counterclockwise from its start angle
    // to its end angle.
    arco = b > 0 ? arco_por_centro(cx, cy, r, a, z) : arco_por_centro(cx, cy, r, z, a);
    return 0;
}

// Sums n edge lengths, including the closing edge. A single point gives 0 because its only edge
// has zero length.
double perimetro_puntos_d(const Cpuntod* p, int n)
{
    n = std::abs(n);
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const Cpuntod& a = p[i == 0 ? n - 1 : i - 1];
        s += std::hypot(p[i].x - a.x, p[i].y - a.y);
    }
    return s;
}

Cpuntod centroide_puntos_d(const Cpuntod* p, int n)
{
    return centroide_d(p, n, false);
}

Cpuntod centroide_cuadratico_d(const Cpuntod* p, int n)
{
    return centroide_d(p, n, true);
}

// Walks from the end so that an erase never shifts a point still to be visited. The size guard
// keeps at least one point. Index 0 compares with the current last point, which may have changed.
// Example: [A, A, B] keeps B, erases the second A, and keeps the first A because it differs from
// B; the result is 1.
int quita_repetidos_d(Cpuntosd& l)
{
    int quitados = 0;
    for (size_t i = l.size(); i-- > 0 && l.size() > 1;) {
        const Cpuntod& a = l[i == 0 ? l.size() - 1 : i - 1];
        if (iguales_d(a, l[i])) {
            l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
            ++quitados;
        }
    }
    return quitados;
}

// Counts crossings of a ray from q. Directions are tried from the clamped direccion up to 3. An
// edge whose end lies on the ray's line within EPS_D returns en_borde if that end coincides with
// q. Otherwise it abandons this direction and tries the next. Starting at 3 therefore gives only
// one chance before the fallback of 1.
int dentro_poligono_d(const Cpuntod* p, int n, Cpuntod q, int en_borde, int direccion)
{
    n = std::abs(n);
    for (int d = std::clamp(direccion, 0, 3); d <= 3; ++d) {
        const bool horizontal = d < 2;
        // s is the ray's sign along the a axis: positive for 0 and 2, negative for 1 and 3.
        const double s = (d == 0 || d == 2) ? 1 : -1;
        // a: along the ray, b: across it.
        auto a_de = [&](const Cpuntod& v) { return horizontal ? v.x : v.y; };
        auto b_de = [&](const Cpuntod& v) { return horizontal ? v.y : v.x; };
        const double qa = a_de(q), qb = b_de(q);
        int cuenta = 0;
        bool abandona = false;
        for (int i = 0; i < n && !abandona; ++i) {
            const Cpuntod& u = p[i == 0 ? n - 1 : i - 1];
            const Cpuntod& v = p[i];
            const double ua = a_de(u), va = a_de(v), ub = b_de(u), vb = b_de(v);
            // Both ends lie strictly behind q along the ray.
            if ((ua - qa) * s < 0 && (va - qa) * s < 0)
                continue; // behind
            if ((ub > qb + EPS_D && vb > qb + EPS_D) || (ub < qb - EPS_D && vb < qb - EPS_D))
                continue; // does not reach across the ray's line
            if (igual_d(ub, qb) || igual_d(vb, qb)) {
                const Cpuntod& w = igual_d(ub, qb) ? u : v;
                if (igual_d(a_de(w), qa))
                    return en_borde;
                abandona = true;
                break;
            }
            // Where the edge crosses the ray's line, interpolated on the across coordinate. An
            // edge parallel to the ray gets 0.
            const double c = igual_d(ub, vb) ? 0 : ua + (qb - ub) * (va - ua) / (vb - ub);
            if (igual_d(c, qa))
                return en_borde;
            // A crossing behind q, or outside the edge's span along the ray, is not counted.
            if ((c - qa) * s < 0 || c < std::min(ua, va) - EPS_D || c > std::max(ua, va) + EPS_D)
                continue;
            ++cuenta;
        }
        // Odd parity means inside.
        if (!abandona)
            return cuenta % 2;
    }
    return 1;
}

// Intersects a horizontal line at the quadratic centroid's y with every edge, keeping the
// crossings sorted. It returns the midpoint of the widest of the intervals 0–1, 2–3 and so on.
// When the line passes within EPS_D of a vertex, the line moves up a hundredth of the height and
// tries again, at most n+101 times. Fewer than three points return the centroid unchanged.
Cpuntod punto_interior_d(const Cpuntod* p, int n)
{
    n = std::abs(n);
    Cpuntod c = centroide_cuadratico_d(p, n);
    if (n < 3)
        return c;
    double ymin = p[0].y, ymax = p[0].y;
    for (int i = 1; i < n; ++i)
        ymin = std::min(ymin, p[i].y), ymax = std::max(ymax, p[i].y);
    const double paso = (ymax - ymin) / 100;
    double y = c.y;
    std::vector<double> cruces;
    // Each restart moves the line up by a hundredth of the height; a flat outline stops.
    for (int vuelta = 0; vuelta <= n + 100; ++vuelta) {
        cruces.clear();
        bool por_vertice = false;
        for (int i = 0; i < n; ++i) {
            const Cpuntod& a = p[i == 0 ? n - 1 : i - 1];
            const Cpuntod& b = p[i];
            if (igual_d(b.y, y)) {
                por_vertice = true;
                break;
            }
            if ((a.y > y && b.y > y) || (a.y < y && b.y < y))
                continue;
            double xc = a.y == b.y ? 0 : a.x - (a.y - y) * (a.x - b.x) / (a.y - b.y);
            cruces.insert(std::upper_bound(cruces.begin(), cruces.end(), xc), xc);
        }
        if (!por_vertice || paso <= 0)
            break;
        y += paso;
    }
    // Starting at -1 lets the first pair win even with zero width. With no pair, x stays the
    // centroid's.
    double mejor = -1;
    for (size_t i = 0; i + 1 < cruces.size(); i += 2)
        if (cruces[i + 1] - cruces[i] > mejor) {
            mejor = cruces[i + 1] - cruces[i];
            c.x = (cruces[i] + cruces[i + 1]) / 2;
        }
    c.y = y;
    return c;
}

// Compares squared distances against *mejor, or TECHO_FLOTANTE when there is none. On a tie within
// EPS_D, a q inside the polygon (ray +x) raises m by 1 so this vertex wins; otherwise d rises and
// it loses. With modo ≥ 1, a segment whose perpendicular foot lies on it and is nearer replaces
// the answer with its endpoint nearer q.
int mas_cercano_d(const Cpuntod* p, int n, Cpuntod q, int modo, double* mejor)
{
    n = std::abs(n);
    double m = mejor ? *mejor : TECHO_FLOTANTE;
    int r = 0;
    for (int i = 0; i < n; ++i) {
        double d = (p[i].x - q.x) * (p[i].x - q.x) + (p[i].y - q.y) * (p[i].y - q.y);
        if (igual_d(d, m)) {
            if (dentro_poligono_d(p, n, q, 0, 0))
                m += 1;
            else
                d += 1;
        }
        if (d < m) {
            m = d;
            r = i + 1;
        }
    }
    if (modo >= 1)
        for (int i = 1; i < n + (modo >= 2 ? 1 : 0); ++i) {
            const Cpuntod& a = p[i - 1];
            // i % n wraps to point 0 only for the closing segment, where i equals n in modo 2.
            const Cpuntod& b = p[i % n];
            Cpuntod f;
            if (pie_en_segmento(a, b, q, f))
                continue;
            double d = (f.x - q.x) * (f.x - q.x) + (f.y - q.y) * (f.y - q.y);
            if (d < m) {
                m = d;
                double da = std::hypot(a.x - q.x, a.y - q.y), db = std::hypot(b.x - q.x, b.y - q.y);
                // i is the 1-based index of a, and (i % n) + 1 that of b.
                r = da < db ? i : (i % n) + 1;
            }
        }
    if (mejor && r)
        *mejor = m;
    return r;
}

void invierte_puntos_d(Cpuntosd& l)
{
    std::reverse(l.begin(), l.end());
}

// Flags are all computed on the original list before any removal, so one removal cannot change
// another point's neighbour test. Window corners may come in either order. An outside point next
// to an inside one stays, so edges entering the window keep both ends.
void limpia_fuera_d(Cpuntosd& l, double x0, double y0, double x1, double y1)
{
    const size_t n = l.size();
    if (n == 0)
        return;
    auto fuera = [&](const Cpuntod& p) {
        return p.x < std::min(x0, x1) || p.x > std::max(x0, x1) || p.y < std::min(y0, y1) ||
               p.y > std::max(y0, y1);
    };
    std::vector<char> quita(n, 0);
    for (size_t i = 0; i < n; ++i)
        quita[i] = fuera(l[i]) && fuera(l[(i + n - 1) % n]) && fuera(l[(i + 1) % n]);
    Cpuntosd r;
    for (size_t i = 0; i < n; ++i)
        if (!quita[i])
            r.push_back(l[i]);
    l.swap(r);
}

// Cramer's rule. A determinant under EPS_D counts as parallel.
int corte_rectas(double a1, double b1, double c1, double a2, double b2, double c2, Cpuntod& r)
{
    const double d = a1 * b2 - b1 * a2;
    if (std::fabs(d) < EPS_D) {
        r = {TECHO_FLOTANTE, TECHO_FLOTANTE};
        return -1;
    }
    r = {(b1 * c2 - c1 * b2) / d, (c1 * a2 - a1 * c2) / d};
    return 0;
}

int corte_lineas(Cpuntod p1, Cpuntod p2, Cpuntod p3, Cpuntod p4, Cpuntod& r)
{
    // The line through p1 and p2 is written as (y1-y2)x + (x2-x1)y + (x1y2 - y1x2) = 0.
    return corte_rectas(p1.y - p2.y, p2.x - p1.x, p1.x * p2.y - p1.y * p2.x, p3.y - p4.y,
                        p4.x - p3.x, p3.x * p4.y - p3.y * p4.x, r);
}

// Each segment is tested on one coordinate: y for a vertical segment, x otherwise. Verticality is
// judged by exact equality here, not by EPS_D.
int corte_segmentos(Cpuntod p1, Cpuntod p2, Cpuntod p3, Cpuntod p4, Cpuntod& r)
{
    if (corte_lineas(p1, p2, p3, p4, r))
        return -1;
    bool fuera;
    if (p1.x == p2.x)
        fuera = fuera_de_rango(p1.y, p2.y, r.y) || fuera_de_rango(p3.x, p4.x, r.x);
    else if (p3.x != p4.x)
        fuera = fuera_de_rango(p1.x, p2.x, r.x) || fuera_de_rango(p3.y, p4.y, r.y);
    else
        fuera = fuera_de_rango(p3.y, p4.y, r.y) || fuera_de_rango(p1.x, p2.x, r.x);
    return fuera ? 1 : 0;
}

// A vertical line has no single y, so the answer is TECHO_FLOTANTE.
double y_en_recta(Cpuntod p1, Cpuntod p2, double x)
{
    if (std::fabs(p2.x - p1.x) < EPS_D)
        return TECHO_FLOTANTE;
    return p1.y + (p2.y - p1.y) / (p2.x - p1.x) * (x - p1.x);
}

// A vertical line gives p1.x for every y. A slope under EPS_D gives TECHO_FLOTANTE.
double x_en_recta(Cpuntod p1, Cpuntod p2, double y)
{
    if (std::fabs(p2.x - p1.x) < EPS_D)
        return p1.x;
    const double m = (p2.y - p1.y) / (p2.x - p1.x);
    if (std::fabs(m) < EPS_D)
        return TECHO_FLOTANTE;
    return p1.x + (y - p1.y) / m;
}

int y_en_segmento(Cpuntod p1, Cpuntod p2, double x, double& y)
{
    if (std::fabs(p2.x - p1.x) < EPS_D) {
        y = TECHO_FLOTANTE;
        return -1;
    }
    y = y_en_recta(p1, p2, x);
    return fuera_de_rango(p1.x, p2.x, x);
}

int x_en_segmento(Cpuntod p1, Cpuntod p2, double y, double& x)
{
    const bool vertical = std::fabs(p2.x - p1.x) < EPS_D;
    if (!vertical && std::fabs((p2.y - p1.y) / (p2.x - p1.x)) < EPS_D) {
        x = TECHO_FLOTANTE;
        return -1;
    }
    x = x_en_recta(p1, p2, y);
    return fuera_de_rango(p1.y, p2.y, y);
}

// The perpendicular through p has coefficients (cb, -ca, ca·py - cb·px). When a equals b, both
// lines degenerate and the foot is TECHO_FLOTANTE.
Cpuntod pie_perpendicular(Cpuntod a, Cpuntod b, Cpuntod p)
{
    const double ca = a.y - b.y, cb = b.x - a.x, cc = a.x * b.y - a.y * b.x;
    Cpuntod r;
    (void)corte_rectas(ca, cb, cc, cb, -ca, ca * p.y - cb * p.x, r);
    return r;
}

int pie_en_segmento(Cpuntod a, Cpuntod b, Cpuntod p, Cpuntod& pie)
{
    pie = pie_perpendicular(a, b, p);
    if (a.x == b.x)
        return fuera_de_rango(a.y, b.y, pie.y);
    return fuera_de_rango(a.x, b.x, pie.x);
}

// Off the segment, the nearer end is chosen by its distance from the foot along the tested
// coordinate, with verticality judged within EPS_D.
int distancia_segmento2(Cpuntod a, Cpuntod b, Cpuntod p, double& d2)
{
    Cpuntod f = pie_perpendicular(a, b, p);
    const bool vertical = std::fabs(a.x - b.x) < EPS_D;
    const bool fuera = vertical ? fuera_de_rango(a.y, b.y, f.y) : fuera_de_rango(a.x, b.x, f.x);
    auto d = [&](Cpuntod u) { return (u.x - p.x) * (u.x - p.x) + (u.y - p.y) * (u.y - p.y); };
    if (!fuera) {
        d2 = d(f);
        return 0;
    }
    const double ta = vertical ? std::fabs(f.y - a.y) : std::fabs(f.x - a.x);
    const double tb = vertical ? std::fabs(f.y - b.y) : std::fabs(f.x - b.x);
    d2 = d(ta <= tb ? a : b);
    return 1;
}

// The interval is closed: endpoints count as inside, and a and b may come in either order.
int fuera_de_rango(double a, double b, double v)
{
    return v < std::min(a, b) || v > std::max(a, b) ? 1 : 0;
}

int iguales_d(Cpuntod p, Cpuntod q)
{
    return igual_d(p.x, q.x) && igual_d(p.y, q.y) ? 1 : 0;
}

int distintos_d(Cpuntod p, Cpuntod q)
{
    return iguales_d(p, q) ? 0 : 1;
}

// Lexicographic order with tolerance. une_extremos_d uses it as a strict less-than for its sorted
// nodes.
int mayor_d(Cpuntod p, Cpuntod q)
{
    if (!igual_d(p.x, q.x))
        return q.x > p.x ? 1 : 0;
    return !igual_d(p.y, q.y) && q.y > p.y ? 1 : 0;
}

// First pass: every polyline's first point is stored with reference +k and its last with -k (k
// 1-based) in nodes sorted by mayor_d. The first two hits fill r1 and r2. Second pass: each node
// shared by exactly two ends of different polylines joins B onto A, so the shared point becomes
// A's last and B's first; B is then emptied. References in later nodes are rewritten to follow the
// moved ends. A nonzero progress answer stops and returns it.
int Cpoligonald::une_extremos_d(int limite)
{
    struct Nodo {
        Cpuntod p;
        int32_t r1 = 0, r2 = 0, n = 0;
    };
    std::vector<Nodo> nodos;
    auto menor = [](const Nodo& a, Cpuntod b) { return mayor_d(a.p, b) == 1; };
    aviso_titulo("%s", LEN("Montando puntos"));
    auto inserta = [&](Cpuntod p, int32_t ref) {
        auto it = std::lower_bound(nodos.begin(), nodos.end(), p, menor);
        if (it != nodos.end() && iguales_d(it->p, p)) {
            // A third or later hit only raises n, which makes the node skipped in the joining
            // pass.
            if (++it->n == 2)
                it->r2 = ref;
        } else {
            Nodo x;
            x.p = p;
            x.r1 = ref;
            x.n = 1;
            nodos.insert(it, x);
        }
    };
    for (size_t i = 0; i < lineas.size(); ++i) {
        if (int e = aviso_texto("%d", static_cast<int>(i)))
            return e;
        if (lineas[i].empty())
            continue;
        int32_t r = static_cast<int32_t>(i) + 1;
        inserta(lineas[i].front(), r);
        inserta(lineas[i].back(), -r);
    }
    aviso_titulo("%s", LEN("Uniendo polilíneas"));
    for (size_t q = 0; q < nodos.size(); ++q) {
        if (int e = aviso_texto("%d", static_cast<int>(q)))
            return e;
        int32_t r1 = nodos[q].r1, r2 = nodos[q].r2;
        // r1 == -r2 means both ends of one polyline meet, so it is already a ring.
        if (nodos[q].n != 2 || r1 == -r2 || r1 == 0 || r2 == 0)
            continue;
        Cpuntosd& A = lineas[size_t(std::abs(r1)) - 1];
        Cpuntosd& B = lineas[size_t(std::abs(r2)) - 1];
        // After rewrites, both references can name the same polyline. A combined size over limite
        // also skips the join.
        if (&A == &B || (limite && static_cast<int>(A.size() + B.size()) > limite))
            continue;
        for (size_t k = q + 1; k < nodos.size(); ++k)
            for (int32_t* r : {&nodos[k].r1, &nodos[k].r2}) {
                // A's far end becomes its start (+|r1|) whatever its orientation was, and B's far
                // end becomes A's end (-|r1|).
                if (*r == -r1)
                    *r = std::abs(r1);
                else if (*r == -r2)
                    *r = -std::abs(r1);
            }
        if (r1 > 0)
            std::reverse(A.begin(), A.end());
        if (r2 < 0)
            std::reverse(B.begin(), B.end());
        // B is appended without its first point, which duplicates A's last, and is emptied only
        // when the two really meet.
        if (!A.empty() && !B.empty() && iguales_d(A.back(), B.front())) {
            A.insert(A.end(), B.begin() + 1, B.end());
            B.clear();
        }
    }
    lineas.erase(
        std::remove_if(lineas.begin(), lineas.end(), [](const Cpuntosd& l) { return l.empty(); }),
        lineas.end());
    return 0;
}
