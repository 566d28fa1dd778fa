// Hatch pattern lines clipped to their outlines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/drawing/dxf.h"

namespace
{

constexpr double TOL_PATRON = 0.00001;

// Where the line o + t u crosses the outlines, in order of t. An edge counts when its ends
// lie on different sides, one end on the line counting as above, so that a vertex on the line
// is met once or twice as the outline passes or touches it.
void cortes_linea(const std::vector<Cpuntosd>& contornos, const Cpuntod& o, const Cpuntod& u,
                  std::vector<double>& t)
{
    t.clear();
    const Cpuntod n{-u.y, u.x};
    for (const Cpuntosd& c : contornos) {
        const size_t k = c.size();
        if (k < 2)
            continue;
        for (size_t i = 0; i < k; ++i) {
            const Cpuntod& a = c[i];
            const Cpuntod& b = c[(i + 1) % k];
            const double sa = (a.x - o.x) * n.x + (a.y - o.y) * n.y;
            const double sb = (b.x - o.x) * n.x + (b.y - o.y) * n.y;
            if ((sa >= 0) == (sb >= 0))
                continue;
            const double f = sa / (sa - sb);
            const double x = a.x + (b.x - a.x) * f, y = a.y + (b.y - a.y) * f;
            t.push_back((x - o.x) * u.x + (y - o.y) * u.y);
        }
    }
    std::sort(t.begin(), t.end());
    // Two crossings at one place (the line touches a corner) cancel out: the line goes on.
    std::vector<double> r;
    for (double v : t)
        if (!r.empty() && std::fabs(r.back() - v) <= TOL_PATRON)
            r.pop_back();
        else
            r.push_back(v);
    t.swap(r);
}

} // namespace

int trazos_patron(const std::vector<Cpuntosd>& contornos, const Cdxflinpat& l, long limite,
                  void (*traza)(void*, const Cpuntod&, const Cpuntod&), void* dato)
{
    if (!std::isfinite(l.angulo) || !std::isfinite(l.x) || !std::isfinite(l.y) ||
        !std::isfinite(l.dx) || !std::isfinite(l.dy))
        return 0;
    const double a = l.angulo * M_PI / 180;
    const Cpuntod u{std::cos(a), std::sin(a)}, n{-u.y, u.x};
    // Distance between neighbouring lines and the shift along them.
    const double paso = l.dx * n.x + l.dy * n.y;
    if (std::fabs(paso) < TOL_PATRON)
        return 0;
    double smin = 0, smax = 0;
    bool primero = true;
    for (const Cpuntosd& c : contornos)
        for (const Cpuntod& p : c) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return 0;
            const double s = ((p.x - l.x) * n.x + (p.y - l.y) * n.y) / paso;
            smin = primero ? s : std::min(smin, s);
            smax = primero ? s : std::max(smax, s);
            primero = false;
        }
    if (primero)
        return 0;
    const double kmin = std::floor(smin), kmax = std::ceil(smax);
    if (kmax - kmin > static_cast<double>(limite))
        return 1;
    double periodo = 0;
    for (double d : l.trazos)
        periodo += std::isfinite(d) ? std::fabs(d) : 0;
    const bool continua = l.trazos.empty() || periodo < TOL_PATRON;
    long piezas = 0;
    auto pieza = [&](const Cpuntod& o, double t0, double t1) {
        traza(dato, {o.x + u.x * t0, o.y + u.y * t0}, {o.x + u.x * t1, o.y + u.y * t1});
        return ++piezas < limite;
    };
    std::vector<double> t;
    for (double k = kmin; k <= kmax; ++k) {
        const Cpuntod o{l.x + l.dx * k, l.y + l.dy * k};
        cortes_linea(contornos, o, u, t);
        for (size_t i = 0; i + 1 < t.size(); i += 2) {
            const double t0 = t[i], t1 = t[i + 1];
            // A line that only touches a corner crosses nothing.
            if (t1 - t0 <= TOL_PATRON)
                continue;
            if (continua) {
                if (!pieza(o, t0, t1))
                    return 1;
                continue;
            }
            // The dashes repeat from the line's base point.
            const double inicio = std::floor(t0 / periodo) * periodo;
            const double vueltas = std::ceil((t1 - inicio) / periodo);
            // Each whole period gives at least one piece (a pattern of gaps only gives none):
            // far more periods than pieces allowed is a pattern too fine to draw.
            if (!(vueltas <= 2.0 * static_cast<double>(limite) + 2))
                return 1;
            for (long j = 0; j < static_cast<long>(vueltas); ++j) {
                double p = inicio + periodo * static_cast<double>(j);
                for (double d : l.trazos) {
                    if (!std::isfinite(d))
                        continue;
                    const double q = p + std::fabs(d);
                    const double a0 = std::max(p, t0), a1 = std::min(q, t1);
                    // A dash cut down to nothing at the outline is left out; a dot is kept.
                    if (((d > 0 && a1 - a0 > TOL_PATRON) || (d == 0 && a0 <= a1)) &&
                        !pieza(o, a0, a1))
                        return 1;
                    p = q;
                }
            }
        }
    }
    return 0;
}
