/*
 * Maps a world window onto a device rectangle through a matrix and its inverse, then draws points,
 * lines, boxes, ellipses, arcs, texts and polygons by mapping their world coordinates and handing
 * device coordinates to the drawing context. ajusta or pon_ventana must run before any drawing so
 * that the matrix exists. amplia only records a new zoom window, which the next ajusta applies.
 * When aspas is nonzero, each primitive also marks its anchor points with small crosses. A free
 * function draws double point lists straight through a window without the matrix.
 */
#include "framework/drawing/pinta/vistad.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/graphics/geoplano.h"

namespace
{

constexpr double EPS_V = 0.00001;

// Sign of the cross product of u->v with r: 0 when r lies on the line, within EPS_V for world
// coordinates and exactly for device coordinates (which are whole numbers), otherwise -1 or 1 for
// the two sides.
int lado_d(double ux, double uy, double vx, double vy, double rx, double ry, bool mundo)
{
    const double s = (vy - uy) * rx + (ux - vx) * ry + vx * uy - ux * vy;
    if (mundo ? std::fabs(s) < EPS_V : s == 0)
        return 0;
    return s < 0 ? -1 : 1;
}

} // namespace

void Cvistad::matriz_de(const double v[4], double sx, double sy)
{
    Cmatriz m;
    // World (v[0], v[3]), the window's left and top, goes to the device's top-left corner, and the
    // negative y scale flips world y. Example: a 0..100 by 0..50 window onto 200 by 100 pixels at
    // the origin (sx = sy = 2) sends (0, 50) to (0, 0) and (100, 0) to (200, 100).
    m.traslada(-v[0], -v[3]);
    m.escala(sx, -sy);
    m.traslada(dispositivo.izq, dispositivo.sup);
    matriz = m;
}

int Cvistad::ajusta()
{
    // The first call builds level 1 from the range widened by the margins. A positive margin is in
    // world units and a negative one is a percentage: for x range 0..100, left margin -10 gives 0
    // - (-1)*100*(-10)/100 = -10, and left margin 5 gives -5.
    if (nivel == 0) {
        nivel = profundidad = 1;
        const double W = rango[2] - rango[0], H = rango[3] - rango[1];
        auto lado = [](double v, double m, double tam, int signo) {
            if (m > 0)
                return v + signo * m;
            if (m < 0)
                return v - signo * tam * m / 100;
            return v;
        };
        ventanas[0][0] = lado(rango[0], margenes[0], W, -1);
        ventanas[0][1] = lado(rango[1], margenes[1], H, -1);
        ventanas[0][2] = lado(rango[2], margenes[2], W, 1);
        ventanas[0][3] = lado(rango[3], margenes[3], H, 1);
    }
    double* v = ventanas[nivel - 1];
    // The stored window of the current level is itself reshaped against the device rectangle, so
    // amplia and later levels start from the adjusted window.
    if (proporcional) {
        Crectd w(v[0], v[1], v[2], v[3]);
        Crectd d(dispositivo.izq, dispositivo.sup, dispositivo.der, dispositivo.inf);
        w.proporciona(d, 0);
        v[0] = w.x1, v[1] = w.y1, v[2] = w.x2, v[3] = w.y2;
    }
    const double dw = dispositivo.der - dispositivo.izq, dh = dispositivo.inf - dispositivo.sup;
    const double ww = v[2] - v[0], wh = v[3] - v[1];
    // A window with no width or height takes the device size as its scale instead of dividing by
    // zero.
    matriz_de(v, std::fabs(ww) < EPS_V ? dw : dw / ww, std::fabs(wh) < EPS_V ? dh : dh / wh);
    return matriz.inversa(inversa);
}

int Cvistad::pon_ventana(const double w[4], const Crec& d)
{
    // Leaves the levels and zoom windows untouched. The y limits are ordered so that directa[3] is
    // the top that matriz_de pins to the device top.
    directa[0] = w[0], directa[2] = w[2];
    directa[1] = std::min(w[1], w[3]), directa[3] = std::max(w[1], w[3]);
    dispositivo = d;
    const double dw = std::abs(d.der - d.izq), dh = std::abs(d.inf - d.sup);
    const double ww = std::fabs(directa[2] - directa[0]), wh = std::fabs(directa[3] - directa[1]);
    matriz_de(directa, ww < EPS_V ? dw : dw / ww, wh < EPS_V ? dh : dh / wh);
    return matriz.inversa(inversa);
}

void Cvistad::amplia(Crec& r)
{
    // Before ajusta there is no window to zoom from. The level stops at 4, the number of rows in
    // ventanas, so any further zoom overwrites the fourth window.
    if (nivel == 0)
        return;
    if (nivel < 4)
        ++nivel;
    profundidad = nivel;
    if (r.izq > r.der)
        std::swap(r.izq, r.der);
    if (r.sup > r.inf)
        std::swap(r.sup, r.inf);
    double* v = ventanas[nivel - 1];
    // The device bottom-left gives the window's low corner because device y grows downwards; the
    // matrix keeps the old mapping until ajusta runs.
    inversa.aplica(r.izq, r.inf, v[0], v[1]);
    inversa.aplica(r.der, r.sup, v[2], v[3]);
}

Cpun Cvistad::a_dispositivo(double x, double y) const
{
    Cpun p;
    aplica_matriz(matriz, x, y, p.x, p.y);
    return p;
}

void Cvistad::aspa(Cdibdc& dc, Cpun p)
{
    if (aspas)
        dc.aspa(p.x, p.y, 2);
}

int Cvistad::punto(Cdibdc& dc, double x, double y, COLORREF c)
{
    Cpun p = a_dispositivo(x, y);
    int r = dc.punto(p.x, p.y, c);
    aspa(dc, p);
    return r;
}

int Cvistad::linea(Cdibdc& dc, double x1, double y1, double x2, double y2)
{
    Cpun a = a_dispositivo(x1, y1), b = a_dispositivo(x2, y2);
    int r = dc.linea(a.x, a.y, b.x, b.y);
    aspa(dc, a);
    aspa(dc, b);
    return r;
}

int Cvistad::rectangulo(Cdibdc& dc, double x1, double y1, double x2, double y2)
{
    Cpun a = a_dispositivo(x1, y1), b = a_dispositivo(x2, y2);
    int r = dc.rectangulo(a.x, a.y, b.x, b.y, false);
    aspa(dc, a);
    aspa(dc, b);
    return r;
}

int Cvistad::rectangulo_redondo(Cdibdc& dc, double x1, double y1, double x2, double y2, int w,
                                int h)
{
    Cpun a = a_dispositivo(x1, y1), b = a_dispositivo(x2, y2);
    int r = dc.rectangulo_redondo(a.x, a.y, b.x, b.y, w, h);
    aspa(dc, a);
    aspa(dc, b);
    return r;
}

int Cvistad::elipse(Cdibdc& dc, double x1, double y1, double x2, double y2)
{
    Cpun a = a_dispositivo(x1, y1), b = a_dispositivo(x2, y2);
    int r = dc.elipse(a.x, a.y, b.x, b.y);
    aspa(dc, {static_cast<int32_t>((int64_t(a.x) + b.x) / 2),
              static_cast<int32_t>((int64_t(a.y) + b.y) / 2)});
    return r;
}

int Cvistad::circulo(Cdibdc& dc, double cx, double cy, double r)
{
    return elipse(dc, cx - r, cy - r, cx + r, cy + r);
}

int Cvistad::arco(Cdibdc& dc, const Carcod& a)
{
    Cpun b1 = a_dispositivo(a.x1, a.y1), b2 = a_dispositivo(a.x2, a.y2);
    Cpun s = a_dispositivo(a.xa, a.ya), e = a_dispositivo(a.xb, a.yb);
    double cxm = (a.x1 + a.x2) / 2, cym = (a.y1 + a.y2) / 2;
    double cxd = (int64_t(b1.x) + b2.x) / 2, cyd = (int64_t(b1.y) + b2.y) / 2;
    // The box centre is placed against the start-to-end chord in both world and device
    // coordinates. Start and end reach the context swapped when both tests give the same side,
    // that is, when the mapping did not mirror the orientation.
    int lm = lado_d(a.xa, a.ya, a.xb, a.yb, cxm, cym, true);
    int ld = lado_d(s.x, s.y, e.x, e.y, cxd, cyd, false);
    // A centre lying on the chord, as when start and end are diametrically opposite, decides
    // nothing. The point a third of the way along the box diagonal is tried instead; if it also
    // lies on the chord, nothing is drawn and 1 is returned.
    if (lm == 0 || ld == 0) {
        cxm = (2 * a.x1 + a.x2) / 3, cym = (2 * a.y1 + a.y2) / 3;
        cxd = (2 * int64_t(b1.x) + b2.x) / 3, cyd = (2 * int64_t(b1.y) + b2.y) / 3;
        lm = lado_d(a.xa, a.ya, a.xb, a.yb, cxm, cym, true);
        ld = lado_d(s.x, s.y, e.x, e.y, cxd, cyd, false);
        if (lm == 0 || ld == 0)
            return 1;
    }
    if (lm == ld)
        std::swap(s, e);
    aspa(dc, {static_cast<int32_t>((int64_t(b1.x) + b2.x) / 2),
              static_cast<int32_t>((int64_t(b1.y) + b2.y) / 2)});
    return dc.arco(b1.x, b1.y, b2.x, b2.y, s.x, s.y, e.x, e.y);
}

int Cvistad::arco_centro(Cdibdc& dc, double cx, double cy, double r, double a1, double a2)
{
    return arco(dc, arco_por_centro(cx, cy, r, a1, a2));
}

int Cvistad::arco_bulge(Cdibdc& dc, double x1, double y1, double x2, double y2, double b)
{
    Carcod a;
    if (arco_por_bulge(x1, y1, x2, y2, b, a))
        return -1;
    return arco(dc, a);
}

int Cvistad::texto(Cdibdc& dc, double x, double y, const char* t, int h, int v, int j)
{
    Cpun p = a_dispositivo(x, y);
    int r = dc.escribe_alineado(p.x, p.y, t, h, v, j);
    aspa(dc, p);
    return r;
}

int Cvistad::poligono(Cdibdc& dc, const Cpuntosd& l, bool abierta)
{
    std::vector<Cpun> p(l.size());
    for (size_t i = 0; i < l.size(); ++i)
        p[i] = a_dispositivo(l[i].x, l[i].y);
    return dibuja_poligono(p.data(), static_cast<int>(p.size()), dc, abierta);
}

int dibuja_en_vista_d(const Cpuntod* p, int n, Cdibdc& dc, const double v[4], const Crec& vista,
                      bool abierta)
{
    // The sign of n is ignored.
    n = std::abs(n);
    if (n == 0)
        return 0;
    const double ymin = std::min(v[1], v[3]), ymax = std::max(v[1], v[3]);
    // A point is coded by the first side it lies beyond, with x tested before y.
    auto lado = [&](const Cpuntod& q) {
        if (q.x < v[0])
            return 1;
        if (q.x > v[2])
            return 2;
        if (q.y < ymin)
            return 3;
        if (q.y > ymax)
            return 4;
        return 0;
    };
    auto mapea = [&](const Cpuntod& q) {
        const double fx = v[2] - v[0], fy = v[3] - v[1];
        double x = fx == 0 ? vista.izq : vista.izq + (q.x - v[0]) * (vista.der - vista.izq) / fx;
        double y = fy == 0 ? vista.sup : vista.sup + (q.y - v[1]) * (vista.inf - vista.sup) / fy;
        return Cpun{entero_redondo(x), entero_redondo(y)};
    };
    std::vector<Cpun> sal;
    for (int i = 0; i < n; ++i) {
        // A run beyond one side lies in that half-plane, so the straight step from its first point
        // to its last stays outside the window too.
        const int l = lado(p[i]);
        // Inside a run beyond one side only its first and last points stay.
        if (l && i > 0 && i + 1 < n && lado(p[i - 1]) == l && lado(p[i + 1]) == l)
            continue;
        sal.push_back(mapea(p[i]));
    }
    // First and last points are always kept, so only a single point ends here.
    if (sal.size() < 2)
        return 0;
    return dibuja_poligono(sal.data(), static_cast<int>(sal.size()), dc, abierta);
}
