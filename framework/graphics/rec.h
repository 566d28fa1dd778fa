// Integer rectangles and points in device units, rectangles of doubles in world units, and the
// mappings and fittings between them. Plain values; no Qt.
#pragma once
#include <cstdint>
#include <vector>

/// Rounds half away from zero and clamps to plus or minus 2147483647.
int32_t entero_redondo(double x);
/// a * b / c with a 64-bit product, rounded half away from zero (Windows' MulDiv); -1 when c
/// is 0 or the result leaves the int32 range.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

struct Cpun {
    int32_t x = 0;
    int32_t y = 0;
};

struct Crec {
    int32_t izq = 0; // left
    int32_t sup = 0; // top
    int32_t der = 0; // right
    int32_t inf = 0; // bottom

    Crec() = default;
    Crec(int32_t l, int32_t t, int32_t r, int32_t b) : izq(l), sup(t), der(r), inf(b) {}
    /// From two corner points.
    static Crec Crec_puntos(Cpun a, Cpun b) { return Crec(a.x, a.y, b.x, b.y); }

    int32_t ancho() const { return der - izq; }
    int32_t alto() const { return inf - sup; }
    Cpun p1() const { return {izq, sup}; }
    Cpun p2() const { return {der, inf}; }

    /// This := r mapped linearly from the range `origen` onto `destino` (MulDiv rounding);
    /// a coordinate pair whose source range is empty becomes 0.
    void mapea(const Crec& origen, const Crec& destino, const Crec& r);
    void mapea_en(const Crec& origen, const Crec& destino) { mapea(origen, destino, *this); }
    /// Grows or shrinks about the centre by the factor.
    void amplia(double factor);
    /// Moves this rectangle, keeping its size, so that its centre matches the other's.
    void centra(const Crec& otro);
    /// Fits this rectangle to the reference's aspect ratio. Mode -1 keeps the width, -2 the
    /// height, -3 takes the reference's size, 0 encloses, any other fits inside; `ancla` keeps
    /// the top-left corner instead of the centre.
    void proporciona(const Crec& ref, int modo, bool ancla);
    /// 1 when the rectangles overlap or touch; without `ordenados` each is ordered first.
    int cruza(const Crec& otro, bool ordenados) const;
    int contiene_punto(Cpun p, bool ordenado) const;
    int contiene(const Crec& otro, bool ordenado) const;
    /// This := the box of a and b. 0.
    int une(const Crec& a, const Crec& b);
    /// This := the overlap of a and b and 0; all zero and 1 when they do not meet.
    int interseca(const Crec& a, const Crec& b);
    /// With `union_` this grows to include the other, else becomes it.
    void extiende(const Crec& otro, bool union_);
    void extiende_punto(Cpun p, bool union_);
    /// Corner 0 (left, top), 1 (right, top), 2 (right, bottom), 3 (left, bottom).
    Cpun vertice(int i) const;
    /// The list becomes left, top, right, bottom.
    void a_lista(std::vector<int32_t>& lista) const;
    /// Four integers give the corners; any other list is read as x, y pairs and gives their box.
    void de_lista(const std::vector<int32_t>& lista);
    int igual(const Crec& otro) const;
    /// sqrt(width² + height²).
    double diagonal() const;
};

/// -1, 0, 1 by x, then by y.
int compara_puntos(Cpun p, Cpun q);
/// 0 when both coordinates are within the tolerance; otherwise the order of x when x is
/// within it (1 when p.y > q.y for equal x, else -1), else 1 when p.x > q.x, else -1.
int compara_puntos_tolerancia(Cpun p, Cpun q, int32_t tolerancia);
double distancia(Cpun p, Cpun q);
/// The point at distance d from p towards q.
Cpun punto_hacia(Cpun p, Cpun q, double d);
/// The point at distance d from q at right angles to p-q.
Cpun punto_perpendicular(Cpun p, Cpun q, double d);
/// The fourth corner of the parallelogram a, b, c, d with d opposite c: b + a - c.
Cpun cuarto_vertice(Cpun a, Cpun b, Cpun c);
/// The rectangle p0, p1, p2 (p2 adjacent to both) turned about p0 so that p0-p2 points to t.
void paralelogramo(const Cpun p[3], Cpun t, Cpun salida[4]);
/// The point plus the rectangle's first corner.
Cpun punto_mas_origen(Cpun p, const Crec& r);

/// A rectangle of doubles in the caller's units; comparisons use a tolerance of 0.00001.
struct Crectd {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    Crectd() = default;
    Crectd(double a, double b, double c, double d) : x1(a), y1(b), x2(c), y2(d) {}
    static Crectd Crectd_puntos(double ax, double ay, double bx, double by)
    {
        return Crectd(ax, ay, bx, by);
    }

    void de_rect(const Crec& r);
    Crec a_rec() const;
    double ancho() const;
    double alto() const;
    double diagonal() const;
    void mapea(const Crectd& origen, const Crectd& destino, const Crectd& r);
    void mapea_en(const Crectd& origen, const Crectd& destino) { mapea(origen, destino, *this); }
    void amplia(double factor);
    void centra(const Crectd& otro);
    /// As `Crec::proporciona` on doubles, always about the centre.
    void proporciona(const Crectd& ref, int modo);
    int cruza(const Crectd& otro, bool ordenados) const;
    int contiene_punto(double x, double y, bool ordenado) const;
    int contiene(const Crectd& otro, bool ordenado) const;
    int une(const Crectd& a, const Crectd& b);
    int interseca(const Crectd& a, const Crectd& b);
    /// The all-zero box becomes the other; otherwise the union.
    void extiende(const Crectd& otro);
    void extiende_punto(double x, double y);
    void alrededor(double x, double y, double r);
    /// Where the segment held in this rectangle (its two end points) crosses the edges of r;
    /// the crossing in (x, y) and the edge code: 1 at r.x1, 3 at r.x2, 4 at r.y1, 2 at r.y2, 0
    /// none.
    int corta_segmento(const Crectd& r, double& x, double& y) const;
};
