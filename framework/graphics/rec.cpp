/*
 * Rectangle arithmetic in integers (Crec, with izq/sup/der/inf) and doubles (Crectd, with
 * x1/y1/x2/y2), plus point helpers for rounding, comparing and building offset points. Crec
 * corners may be unordered, so its tests order copies first unless the caller says they already
 * are. Crectd comparisons allow TOL_REC of slack, and an all-zero Crectd counts as empty when it
 * is extended. Integer scaling goes through entero_redondo and MulDiv, which clamp or return -1
 * instead of overflowing.
 */
#include "framework/graphics/rec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

constexpr double TOL_REC = 0.00001;

Crec ordenado_rec(const Crec& r)
{
    return Crec(std::min(r.izq, r.der), std::min(r.sup, r.inf), std::max(r.izq, r.der),
                std::max(r.sup, r.inf));
}

Crectd ordenado_rectd(const Crectd& r)
{
    return Crectd(std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2),
                  std::max(r.y1, r.y2));
}

bool es_cero_rectd(const Crectd& r)
{
    return r.x1 == 0 && r.y1 == 0 && r.x2 == 0 && r.y2 == 0;
}

} // namespace

// Rounds half away from zero (2.5 gives 3, -2.5 gives -3). NaN gives 0, and results are clamped to
// ±2147483647.
int32_t entero_redondo(double x)
{
    if (std::isnan(x))
        return 0;
    double r = x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
    if (r > 2147483647.0)
        return 2147483647;
    if (r < -2147483647.0)
        return -2147483647;
    return static_cast<int32_t>(r);
}

// a*b/c computed in 64 bits and rounded half away from zero; -1 when c is 0 or the quotient does
// not fit in int32. Example: (-7, 3, 2) gives p=-21, q=-10, r=-1; 2*1 >= 2 and the signs differ,
// so the result is -11.
int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    int64_t q = p / c;
    int64_t r = p % c;
    // Division truncates toward zero, so a remainder of at least half of c moves q one step away
    // from zero.
    if (2 * std::llabs(r) >= std::llabs(static_cast<int64_t>(c)))
        q += ((p < 0) != (c < 0)) ? -1 : 1;
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int32_t>(q);
}

void Crec::mapea(const Crec& s, const Crec& d, const Crec& r)
{
    Crec n;
    if (s.izq != s.der) {
        n.izq = d.izq - MulDiv(s.izq - r.izq, d.izq - d.der, s.izq - s.der);
        n.der = d.izq - MulDiv(s.izq - r.der, d.izq - d.der, s.izq - s.der);
    }
    if (s.sup != s.inf) {
        n.sup = d.sup - MulDiv(s.sup - r.sup, d.sup - d.inf, s.sup - s.inf);
        n.inf = d.sup - MulDiv(s.sup - r.inf, d.sup - d.inf, s.sup - s.inf);
    }
    *this = n;
}

void Crec::amplia(double factor)
{
    // Half of the growth goes to each side. With izq 0, der 100 and factor 1.5, dx=25 and the
    // result is -25..125.
    int32_t dx = entero_redondo((factor - 1) * (der - izq) * 0.5);
    int32_t dy = entero_redondo((factor - 1) * (inf - sup) * 0.5);
    der += dx;
    izq -= dx;
    inf += dy;
    sup -= dy;
}

void Crec::centra(const Crec& o)
{
    // Moves the box so its centre, measured with integer halves, matches o's; its size is
    // unchanged.
    int32_t dx = (o.der - o.izq) / 2 - (der - izq) / 2 + o.izq - izq;
    int32_t dy = (o.inf - o.sup) / 2 - (inf - sup) / 2 + o.sup - sup;
    izq += dx;
    der += dx;
    sup += dy;
    inf += dy;
}

// Reshapes the box to q's proportions. modo -1 derives the height from the width, -2 the width
// from the height, and -3 copies q's size. Otherwise modo 0 grows the short side, so the result
// contains the original, and any other value shrinks the long side.
void Crec::proporciona(const Crec& q, int modo, bool ancla)
{
    int32_t w = der - izq, h = inf - sup;
    int32_t W = q.der - q.izq, H = q.inf - q.sup;
    // Nothing is done for a zero-sized box or a q with zero width or height, so MulDiv never
    // divides by zero here.
    if (w + h == 0 || W == 0 || H == 0)
        return;
    if (modo == -1) {
        inf += MulDiv(H, w, W) - h;
        return;
    }
    if (modo == -2) {
        der += MulDiv(W, h, H) - w;
        return;
    }
    if (modo == -3) {
        der = izq + W;
        inf = sup + H;
        return;
    }
    // True when this box is at least as tall as q relative to its width (w/h <= W/H). Example:
    // w=h=100 with q 200x100 is mas_alto; modo 0 then widens it, and with ancla der moves by
    // 200-100.
    bool mas_alto = static_cast<double>(w) * H <= static_cast<double>(W) * h;
    bool cambia_alto = mas_alto ? modo != 0 : modo == 0;
    if (cambia_alto) {
        // ancla keeps izq/sup fixed and moves only der/inf; otherwise the change is split between
        // both sides, with its sign flipped for an inverted box.
        if (ancla) {
            inf += MulDiv(H, w, W) - h;
        } else {
            int32_t t = entero_redondo((static_cast<double>(w) * H / W - h) / 2);
            if (inf < sup)
                t = -t;
            sup -= t;
            inf += t;
        }
    } else {
        if (ancla) {
            der += MulDiv(W, h, H) - w;
        } else {
            int32_t t = entero_redondo((static_cast<double>(h) * W / H - w) / 2);
            if (der < izq)
                t = -t;
            izq -= t;
            der += t;
        }
    }
}

int Crec::cruza(const Crec& otro, bool ordenados) const
{
    Crec a = ordenados ? *this : ordenado_rec(*this);
    Crec b = ordenados ? otro : ordenado_rec(otro);
    // Edges that only touch count as crossing.
    return a.der >= b.izq && b.der >= a.izq && a.inf >= b.sup && b.inf >= a.sup ? 1 : 0;
}

int Crec::contiene_punto(Cpun p, bool ordenado) const
{
    Crec a = ordenado ? *this : ordenado_rec(*this);
    return p.x >= a.izq && p.x <= a.der && p.y >= a.sup && p.y <= a.inf ? 1 : 0;
}

int Crec::contiene(const Crec& otro, bool ordenado) const
{
    Crec a = ordenado ? *this : ordenado_rec(*this);
    Crec b = ordenado ? otro : ordenado_rec(otro);
    return b.izq >= a.izq && b.der <= a.der && b.sup >= a.sup && b.inf <= a.inf ? 1 : 0;
}

int Crec::une(const Crec& a, const Crec& b)
{
    *this = Crec(std::min(a.izq, b.izq), std::min(a.sup, b.sup), std::max(a.der, b.der),
                 std::max(a.inf, b.inf));
    return 0;
}

int Crec::interseca(const Crec& a, const Crec& b)
{
    // When the boxes are disjoint, the result is a default Crec and 1 is returned.
    if (!a.cruza(b, false)) {
        *this = Crec();
        return 1;
    }
    Crec oa = ordenado_rec(a), ob = ordenado_rec(b);
    *this = Crec(std::max(oa.izq, ob.izq), std::max(oa.sup, ob.sup), std::min(oa.der, ob.der),
                 std::min(oa.inf, ob.inf));
    return 0;
}

void Crec::extiende(const Crec& otro, bool union_)
{
    if (union_)
        une(*this, otro);
    else
        *this = otro;
}

void Crec::extiende_punto(Cpun p, bool union_)
{
    // Without union_, the box restarts as the single point.
    if (!union_) {
        *this = Crec(p.x, p.y, p.x, p.y);
        return;
    }
    izq = std::min(izq, p.x);
    sup = std::min(sup, p.y);
    der = std::max(der, p.x);
    inf = std::max(inf, p.y);
}

Cpun Crec::vertice(int i) const
{
    // i & 3 wraps any index, so -1 gives corner 3 (izq, inf).
    switch (i & 3) {
    case 0:
        return {izq, sup};
    case 1:
        return {der, sup};
    case 2:
        return {der, inf};
    default:
        return {izq, inf};
    }
}

void Crec::a_lista(std::vector<int32_t>& lista) const
{
    lista = {izq, sup, der, inf};
}

void Crec::de_lista(const std::vector<int32_t>& lista)
{
    // Exactly four values are taken as the corners as given, with no ordering. Any other count is
    // read as x, y pairs whose bounding box is kept; a trailing odd value is ignored.
    if (lista.size() == 4) {
        *this = Crec(lista[0], lista[1], lista[2], lista[3]);
        return;
    }
    Crec caja;
    for (size_t i = 0; i + 1 < lista.size(); i += 2)
        caja.extiende_punto({lista[i], lista[i + 1]}, i > 0);
    *this = caja;
}

int Crec::igual(const Crec& o) const
{
    return izq == o.izq && sup == o.sup && der == o.der && inf == o.inf ? 1 : 0;
}

double Crec::diagonal() const
{
    double w = static_cast<double>(der) - izq, h = static_cast<double>(inf) - sup;
    return std::sqrt(w * w + h * h);
}

int compara_puntos(Cpun p, Cpun q)
{
    if (p.x != q.x)
        return p.x < q.x ? -1 : 1;
    if (p.y != q.y)
        return p.y < q.y ? -1 : 1;
    return 0;
}

// Points within tol on both axes compare equal. Otherwise the order is by x, and y decides only
// when the x values are identical.
int compara_puntos_tolerancia(Cpun p, Cpun q, int32_t tol)
{
    int64_t dx = static_cast<int64_t>(p.x) - q.x;
    int64_t dy = static_cast<int64_t>(p.y) - q.y;
    if (std::llabs(dx) <= tol && std::llabs(dy) <= tol)
        return 0;
    if (std::llabs(dx) <= tol) {
        if (p.x != q.x)
            return p.x < q.x ? -1 : 1;
        return p.y > q.y ? 1 : -1;
    }
    return p.x > q.x ? 1 : -1;
}

double distancia(Cpun p, Cpun q)
{
    double dx = static_cast<double>(q.x) - p.x, dy = static_cast<double>(q.y) - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

Cpun punto_hacia(Cpun p, Cpun q, double d)
{
    double l = distancia(p, q);
    // When p and q coincide there is no direction, so the step is taken along +x.
    if (l < TOL_REC)
        return {entero_redondo(p.x + std::round(d)), p.y};
    return {entero_redondo(p.x + entero_redondo(d * (static_cast<double>(q.x) - p.x) / l)),
            entero_redondo(p.y + entero_redondo(d * (static_cast<double>(q.y) - p.y) / l))};
}

// Point at distance d from q, perpendicular to pq: (x - dy/l*d, y + dx/l*d). Example: p(0,0),
// q(0,10), d=5 gives (-5,10). A horizontal or zero-length pq offsets straight along y.
Cpun punto_perpendicular(Cpun p, Cpun q, double d)
{
    double l = distancia(p, q);
    if (p.y == q.y || l < TOL_REC)
        return {q.x, entero_redondo(q.y + static_cast<double>(entero_redondo(d)))};
    return {entero_redondo(q.x - static_cast<double>(
                                     entero_redondo((static_cast<double>(q.y) - p.y) / l * d))),
            entero_redondo(q.y + static_cast<double>(
                                     entero_redondo((static_cast<double>(q.x) - p.x) / l * d)))};
}

// Corner opposite c in the parallelogram whose sides from c run to a and b.
Cpun cuarto_vertice(Cpun a, Cpun b, Cpun c)
{
    return {b.x + a.x - c.x, b.y + a.y - c.y};
}

// Builds a rectangle: c0 to c2 runs from p[0] toward t with length |p0p2|, c1 stands perpendicular
// at c2 with length |p2p1|, and salida[3] = c0 + c1 - c2 closes it. The ring order is c0, c2, c1,
// salida[3].
void paralelogramo(const Cpun p[3], Cpun t, Cpun salida[4])
{
    Cpun c0 = p[0];
    Cpun c2 = punto_hacia(p[0], t, distancia(p[0], p[2]));
    Cpun c1 = punto_perpendicular(c0, c2, distancia(p[2], p[1]));
    salida[0] = c0;
    salida[1] = c1;
    salida[2] = c2;
    salida[3] = cuarto_vertice(c0, c1, c2);
}

Cpun punto_mas_origen(Cpun p, const Crec& r)
{
    return {p.x + r.izq, p.y + r.sup};
}

void Crectd::de_rect(const Crec& r)
{
    *this = Crectd(r.izq, r.sup, r.der, r.inf);
}

Crec Crectd::a_rec() const
{
    return Crec(entero_redondo(x1), entero_redondo(y1), entero_redondo(x2), entero_redondo(y2));
}

double Crectd::ancho() const
{
    return std::fabs(x2 - x1);
}

double Crectd::alto() const
{
    return std::fabs(y2 - y1);
}

double Crectd::diagonal() const
{
    return std::hypot(x2 - x1, y2 - y1);
}

// Same linear per-axis mapping as Crec::mapea, in doubles and without rounding.
void Crectd::mapea(const Crectd& s, const Crectd& d, const Crectd& r)
{
    Crectd n;
    if (s.x1 != s.x2) {
        n.x1 = d.x1 - (s.x1 - r.x1) * (d.x1 - d.x2) / (s.x1 - s.x2);
        n.x2 = d.x1 - (s.x1 - r.x2) * (d.x1 - d.x2) / (s.x1 - s.x2);
    }
    if (s.y1 != s.y2) {
        n.y1 = d.y1 - (s.y1 - r.y1) * (d.y1 - d.y2) / (s.y1 - s.y2);
        n.y2 = d.y1 - (s.y1 - r.y2) * (d.y1 - d.y2) / (s.y1 - s.y2);
    }
    *this = n;
}

void Crectd::amplia(double factor)
{
    double cx = (factor - 1) * (x2 - x1) * 0.5;
    double cy = (factor - 1) * (y2 - y1) * 0.5;
    x1 -= cx;
    x2 += cx;
    y1 -= cy;
    y2 += cy;
}

void Crectd::centra(const Crectd& o)
{
    double dx = (o.x1 + o.x2) / 2 - (x1 + x2) / 2;
    double dy = (o.y1 + o.y2) / 2 - (y1 + y2) / 2;
    x1 += dx;
    x2 += dx;
    y1 += dy;
    y2 += dy;
}

void Crectd::proporciona(const Crectd& q, int modo)
{
    double w = ancho(), h = alto(), W = q.ancho(), H = q.alto();
    // Any side shorter than TOL_REC leaves the box unchanged.
    if (w < TOL_REC || h < TOL_REC || W < TOL_REC || H < TOL_REC)
        return;
    if (modo == -3) {
        x2 = x1 + (x2 < x1 ? -W : W);
        y2 = y1 + (y2 < y1 ? -H : H);
        return;
    }
    bool cambia_alto;
    // Unlike Crec, modes -1 and -2 also split the change between both sides.
    if (modo == -1)
        cambia_alto = true;
    else if (modo == -2)
        cambia_alto = false;
    else
        cambia_alto = (w * H <= W * h) ? modo != 0 : modo == 0;
    if (cambia_alto) {
        double t = (w * H / W - h) / 2;
        if (y2 < y1)
            t = -t;
        y1 -= t;
        y2 += t;
    } else {
        double t = (h * W / H - w) / 2;
        if (x2 < x1)
            t = -t;
        x1 -= t;
        x2 += t;
    }
}

int Crectd::cruza(const Crectd& otro, bool ordenados) const
{
    Crectd a = ordenados ? *this : ordenado_rectd(*this);
    Crectd b = ordenados ? otro : ordenado_rectd(otro);
    // Boxes closer than TOL_REC still count as crossing.
    return a.x2 >= b.x1 - TOL_REC && b.x2 + TOL_REC >= a.x1 && a.y2 >= b.y1 - TOL_REC &&
                   b.y2 + TOL_REC >= a.y1
               ? 1
               : 0;
}

int Crectd::contiene_punto(double x, double y, bool ordenado) const
{
    Crectd a = ordenado ? *this : ordenado_rectd(*this);
    return x >= a.x1 - TOL_REC && x <= a.x2 + TOL_REC && y >= a.y1 - TOL_REC && y <= a.y2 + TOL_REC
               ? 1
               : 0;
}

int Crectd::contiene(const Crectd& otro, bool ordenado) const
{
    Crectd b = ordenado ? otro : ordenado_rectd(otro);
    // Checks both corners of otro, each with the tolerance.
    return contiene_punto(b.x1, b.y1, ordenado) && contiene_punto(b.x2, b.y2, ordenado) ? 1 : 0;
}

int Crectd::une(const Crectd& a, const Crectd& b)
{
    *this = Crectd(std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2),
                   std::max(a.y2, b.y2));
    return 0;
}

int Crectd::interseca(const Crectd& a, const Crectd& b)
{
    // Passes ordenados as true, so both boxes must already have x1 <= x2 and y1 <= y2.
    if (!a.cruza(b, true)) {
        *this = Crectd();
        return 1;
    }
    *this = Crectd(std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2),
                   std::min(a.y2, b.y2));
    return 0;
}

void Crectd::extiende(const Crectd& otro)
{
    // An all-zero box is taken as empty, so a real zero-size box at the origin is replaced rather
    // than joined.
    if (es_cero_rectd(*this))
        *this = otro;
    else
        une(*this, otro);
}

void Crectd::extiende_punto(double x, double y)
{
    if (es_cero_rectd(*this)) {
        *this = Crectd(x, y, x, y);
        return;
    }
    x1 = std::min(x1, x);
    y1 = std::min(y1, y);
    x2 = std::max(x2, x);
    y2 = std::max(y2, y);
}

void Crectd::alrededor(double x, double y, double r)
{
    *this = Crectd(x - r, y - r, x + r, y + r);
}

// Treats this box's ascending diagonal as a segment and finds where it crosses an edge of r. The
// code is 1 for r.x1, 3 for r.x2, 4 for r.y1, 2 for r.y2 and 0 for none, and x, y receive the
// crossing. The strict comparisons rule out division by a zero width or height.
int Crectd::corta_segmento(const Crectd& r, double& x, double& y) const
{
    double x0 = std::min(x1, x2), y0 = std::min(y1, y2);
    double x9 = std::max(x1, x2), y9 = std::max(y1, y2);
    // The line through the segment's diagonal, evaluated at a given x or y.
    auto y_en = [&](double xx) { return y0 - (x0 - xx) * (y0 - y9) / (x0 - x9); };
    auto x_en = [&](double yy) { return x0 - (y0 - yy) * (x0 - x9) / (y0 - y9); };
    int codigo = 0;
    double ya = y0, yb = y9;
    if (r.x1 > x0 && r.x1 < x9) {
        x = r.x1;
        y = y_en(r.x1);
        codigo = 1;
        ya = y; // what remains lies beyond the left edge
    } else if (r.x2 > x0 && r.x2 < x9) {
        x = r.x2;
        y = y_en(r.x2);
        codigo = 3;
        yb = y;
    }
    // Horizontal edges are sought only within the remaining y span, and a hit there replaces the
    // vertical one.
    double lo = std::min(ya, yb), hi = std::max(ya, yb);
    if (r.y1 > lo && r.y1 < hi) {
        y = r.y1;
        x = x_en(r.y1);
        codigo = 4;
    } else if (r.y2 > lo && r.y2 < hi) {
        y = r.y2;
        x = x_en(r.y2);
        codigo = 2;
    }
    return codigo;
}
