/*
 * Two- and three-dimensional transform arithmetic for integer drawing points. Ctransforma holds a
 * float 2x2 matrix with offsets applied to row vectors (x' = x*m11 + y*m21 + dx), plus an integer
 * pure-translation shortcut that pon and triangulo switch on. Most of its bool methods return true
 * when they refuse degenerate input. Cmatriz is a row-major 3x3 double matrix for column vectors,
 * and each traslada, escala or rota adds a step after those already held, while Cmatriz3 supplies
 * determinants, cofactors and inverses and zeroes tiny entries in each matrix it builds. Crecta
 * keeps a line through two points as a*x + b*y + c = 0 for intersections and feet, and results
 * return to int32 through redondea.
 */
#include "framework/drawing/transforma.h"

#include <algorithm>
#include <cmath>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"

Cpunto Ctransforma::aplica(Cpunto p) const
{
    // The shortcut adds the integer offsets in double, so points move with no float rounding of
    // their coordinates.
    if (solo_traslacion)
        return {redondea(double(p.x) + tx), redondea(double(p.y) + ty)};
    // Otherwise the coordinates pass through float before the product is formed in double.
    float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    return {redondea(double(x) * m11 + double(y) * m21 + dx),
            redondea(double(x) * m12 + double(y) * m22 + dy)};
}

bool Ctransforma::rotacion(double grados)
{
    // π/180 converts degrees to radians.
    double r = grados * 0.017453292519943295;
    *this = Ctransforma();
    // With row vectors this turns points counterclockwise: x' = x cos - y sin, y' = x sin + y cos.
    m11 = static_cast<float>(std::cos(r));
    m12 = static_cast<float>(std::sin(r));
    m21 = static_cast<float>(-std::sin(r));
    m22 = static_cast<float>(std::cos(r));
    return false;
}

bool Ctransforma::copia(const Ctransforma& o)
{
    // o is refused when its 2x2 part has a zero determinant, and this is left unchanged.
    if (o.m21 * o.m12 == o.m22 * o.m11)
        return true;
    *this = o;
    return false;
}

bool Ctransforma::producto(const Ctransforma& b)
{
    // A singular b is refused, leaving this as it was.
    if (b.m21 * b.m12 == b.m22 * b.m11)
        return true;
    // The result applies this first and then b: this transform's offsets are carried through b's
    // matrix before b's own offsets are added.
    Ctransforma r;
    r.m11 = m11 * b.m11 + m12 * b.m21;
    r.m12 = m11 * b.m12 + m12 * b.m22;
    r.m21 = m21 * b.m11 + m22 * b.m21;
    r.m22 = m21 * b.m12 + m22 * b.m22;
    r.dx = dx * b.m11 + dy * b.m21 + b.dx;
    r.dy = dx * b.m12 + dy * b.m22 + b.dy;
    *this = r;
    return false;
}

bool Ctransforma::inversa()
{
    // The determinant is taken in double from the float entries. Zero means no inverse, and true
    // is returned.
    double d = double(m11) * m22 - double(m21) * m12;
    if (d == 0)
        return true;
    Ctransforma r;
    r.m11 = static_cast<float>(m22 / d);
    r.m12 = static_cast<float>(-m12 / d);
    r.m21 = static_cast<float>(-m21 / d);
    r.m22 = static_cast<float>(m11 / d);
    // The new offsets are the old ones carried through the inverse matrix and negated, so applying
    // the transform and then its inverse gives back the point.
    r.dx = -(dx * r.m11 + dy * r.m21);
    r.dy = -(dx * r.m12 + dy * r.m22);
    *this = r;
    return false;
}

bool Ctransforma::base(Cpunto o, Cpunto p, Cpunto q)
{
    *this = Ctransforma();
    // The rows are the vectors o→p and o→q, and the offset is o, so (1,0) maps to p, (0,1) to q
    // and (0,0) to o.
    m11 = static_cast<float>(double(p.x) - o.x);
    m12 = static_cast<float>(double(p.y) - o.y);
    m21 = static_cast<float>(double(q.x) - o.x);
    m22 = static_cast<float>(double(q.y) - o.y);
    dx = static_cast<float>(o.x);
    dy = static_cast<float>(o.y);
    // Collinearity in exact integers (64 bits) rather than in the floats.
    int64_t a = (int64_t(p.y) - o.y) * (int64_t(q.x) - o.x);
    int64_t b = (int64_t(p.x) - o.x) * (int64_t(q.y) - o.y);
    // The products are exact in 64 bits. The result is true when they differ, that is, when o, p
    // and q are not collinear.
    return a != b;
}

bool Ctransforma::triangulo(Cpunto o, Cpunto p, Cpunto q, Cpunto o2, Cpunto p2, Cpunto q2)
{
    // Built in double and stored as floats, so large coordinates keep their precision.
    int64_t d1 =
        (int64_t(p.x) - o.x) * (int64_t(q.y) - o.y) - (int64_t(p.y) - o.y) * (int64_t(q.x) - o.x);
    int64_t d2 = (int64_t(p2.x) - o2.x) * (int64_t(q2.y) - o2.y) -
                 (int64_t(p2.y) - o2.y) * (int64_t(q2.x) - o2.x);
    // d1 and d2 are twice the signed areas of the two triangles. A zero on either side means no
    // unique map exists, and true is returned before anything changes.
    if (d1 == 0 || d2 == 0)
        return true;
    double a11 = double(p.x) - o.x, a12 = double(p.y) - o.y, a21 = double(q.x) - o.x,
           a22 = double(q.y) - o.y;
    double d = a11 * a22 - a21 * a12;
    double i11 = a22 / d, i12 = -a12 / d, i21 = -a21 / d, i22 = a11 / d;
    // i is the inverse of the map that base(o,p,q) would build, with offsets idx and idy. r below
    // is i followed by the second triangle's map.
    double idx = -(o.x * i11 + o.y * i21), idy = -(o.x * i12 + o.y * i22);
    double b11 = double(p2.x) - o2.x, b12 = double(p2.y) - o2.y, b21 = double(q2.x) - o2.x,
           b22 = double(q2.y) - o2.y, bdx = o2.x, bdy = o2.y;
    double r11 = i11 * b11 + i12 * b21, r12 = i11 * b12 + i12 * b22;
    double r21 = i21 * b11 + i22 * b21, r22 = i21 * b12 + i22 * b22;
    double rdx = idx * b11 + idy * b21 + bdx, rdy = idx * b12 + idy * b22 + bdy;
    *this = Ctransforma();
    m11 = static_cast<float>(r11);
    m12 = static_cast<float>(r12);
    m21 = static_cast<float>(r21);
    m22 = static_cast<float>(r22);
    dx = static_cast<float>(rdx);
    dy = static_cast<float>(rdy);
    // For example, o (0,0), p (1,0), q (0,1) onto o2 (5,5), p2 (6,5), q2 (5,6) gives r as the unit
    // matrix with rdx = rdy = 5, so the shortcut is set with tx = ty = 5.
    if (std::fabs(r11 - 1) < TOLERANCIA && std::fabs(r22 - 1) < TOLERANCIA &&
        std::fabs(r12) < TOLERANCIA && std::fabs(r21) < TOLERANCIA) {
        solo_traslacion = true;
        tx = redondea(rdx);
        ty = redondea(rdy);
    }
    return false;
}

bool Ctransforma::escala(double fx, double fy)
{
    // A zero factor would make the matrix singular, so it is refused with true.
    if (fx == 0 || fy == 0)
        return true;
    // fx multiplies the first row and dx, and fy the second row and dy. pon then re-tests the
    // shortcut.
    pon(m11 * fx, m12 * fx, m21 * fy, m22 * fy, dx * fx, dy * fy);
    return false;
}

void Ctransforma::pon(double a11, double a12, double a21, double a22, double adx, double ady)
{
    *this = Ctransforma();
    // Fields not set here keep the values of a default transform, since the object was just reset.
    m11 = static_cast<float>(a11);
    m12 = static_cast<float>(a12);
    m21 = static_cast<float>(a21);
    m22 = static_cast<float>(a22);
    dx = static_cast<float>(adx);
    dy = static_cast<float>(ady);
    // Entries within TOLERANCIA of the unit matrix let aplica use rounded integer offsets only.
    if (std::fabs(a11 - 1) < TOLERANCIA && std::fabs(a22 - 1) < TOLERANCIA &&
        std::fabs(a12) < TOLERANCIA && std::fabs(a21) < TOLERANCIA) {
        solo_traslacion = true;
        tx = redondea(adx);
        ty = redondea(ady);
    }
}

bool Ctransforma::segmento(Cpunto a, Cpunto b, Cpunto c, Cpunto d)
{
    // The third corner of each triangle is a→b turned a quarter turn and added to a, summed in 64
    // bits before acota. For example, a (0,0) and b (10,0) give a2 (0,-10).
    Cpunto a2{acota(int64_t(a.x) + b.y - a.y), acota(int64_t(a.y) - b.x + a.x)};
    Cpunto c2{acota(int64_t(c.x) + d.y - c.y), acota(int64_t(c.y) - d.x + c.x)};
    // Mapping the two right-angled triangles gives rotation, uniform scale and translation taking
    // a to c and b to d. a == b or c == d gives zero area and true.
    return triangulo(a, b, a2, c, d, c2);
}

bool Ctransforma::rotacion_punto(double grados, double px, double py)
{
    Ctransforma t;
    t.traslada(-px, -py);
    Ctransforma r;
    r.rotacion(grados);
    // producto makes the rotation follow the first traslada, and the second traslada is applied to
    // the combined result.
    t.producto(r);
    t.traslada(px, py);
    *this = t;
    return false;
}

void minmax4(int32_t a, int32_t b, int32_t c, int32_t d, int32_t& mn, int32_t& mx)
{
    mn = std::min({a, b, c, d});
    mx = std::max({a, b, c, d});
}

// Row-major product a times b. With column vectors the result applies b first, then a.
Cmatriz Cmatriz::producto(const Cmatriz& a, const Cmatriz& b)
{
    Cmatriz r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += a.m[i * 3 + k] * b.m[k * 3 + j];
            r.m[i * 3 + j] = s;
        }
    return r;
}

void Cmatriz::traslada(double tx, double ty)
{
    // The step is multiplied on the left, so it acts after everything already in the matrix.
    // escala and rota work the same way.
    Cmatriz t;
    t.m[2] = tx;
    t.m[5] = ty;
    *this = producto(t, *this);
}

void Cmatriz::escala(double sx, double sy)
{
    Cmatriz s;
    s.m[0] = sx;
    s.m[4] = sy;
    *this = producto(s, *this);
}

void Cmatriz::rota(double rad)
{
    // The angle is in radians, counterclockwise for column vectors: x' = x cos - y sin.
    Cmatriz r;
    r.m[0] = std::cos(rad);
    r.m[1] = -std::sin(rad);
    r.m[3] = std::sin(rad);
    r.m[4] = std::cos(rad);
    *this = producto(r, *this);
}

double Cmatriz::determinante() const
{
    // Cofactor expansion along the first row.
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

int Cmatriz::inversa(Cmatriz& r) const
{
    double d = determinante();
    // A near-singular matrix returns the error set by error_pon instead of an inverse, and r is
    // not touched.
    if (std::fabs(d) < TOLERANCIA)
        return error_pon(LEN("Matriz sin determinante"));
    Cmatriz3 a;
    std::copy(m, m + 9, a.m);
    // Inverse by adjugate: the transposed cofactors divided by the determinant.
    Cmatriz3 c = a.cofactores().traspuesta();
    for (int i = 0; i < 9; ++i)
        r.m[i] = c.m[i] / d;
    return 0;
}

void Cmatriz::insercion(double ax, double ay, double sx, double sy, double angulo, double px,
                        double py)
{
    // The existing matrix is kept and multiplied on the right by r, so the insertion steps act
    // before it.
    Cmatriz k = *this;
    Cmatriz r;
    // Steps that would do nothing within TOLERANCIA are skipped. The order is shift by (ax,ay),
    // scale, rotate, then shift by (px,py).
    if (!(std::fabs(ax) < TOLERANCIA && std::fabs(ay) < TOLERANCIA))
        r.traslada(ax, ay);
    // A zero scale is read as 1 rather than collapsing the block.
    if (std::fabs(sx) < TOLERANCIA)
        sx = 1;
    if (std::fabs(sy) < TOLERANCIA)
        sy = 1;
    if (!(std::fabs(sx - 1) < TOLERANCIA && std::fabs(sy - 1) < TOLERANCIA))
        r.escala(sx, sy);
    if (!(std::fabs(angulo) < TOLERANCIA))
        r.rota(angulo);
    if (!(std::fabs(px) < TOLERANCIA && std::fabs(py) < TOLERANCIA))
        r.traslada(px, py);
    *this = producto(k, r);
}

void Cmatriz::aplica(double x, double y, double& rx, double& ry) const
{
    // Only the first two rows are used; the third row is not applied.
    rx = m[0] * x + m[1] * y + m[2];
    ry = m[3] * x + m[4] * y + m[5];
}

double Cvector3::longitud() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void Cvector3::normaliza()
{
    double l = longitud();
    // Vectors shorter than TOLERANCIA are left as they are rather than divided by a near-zero
    // length.
    if (l >= TOLERANCIA)
        x /= l, y /= l, z /= l;
}

Cvector3 Cvector3::vectorial(const Cvector3& a, const Cvector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Cvector3::escalar(const Cvector3& a, const Cvector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double Cvector3::angulo(const Cvector3& a, const Cvector3& b)
{
    double l = a.longitud() * b.longitud();
    // A zero-length vector gives an angle of 0.
    if (l < TOLERANCIA)
        return 0;
    // Clamping keeps a cosine rounded slightly past ±1 from making acos return NaN.
    return std::acos(std::clamp(escalar(a, b) / l, -1.0, 1.0));
}

double Cmatriz3::determinante() const
{
    // Rule of Sarrus.
    return m[0] * m[4] * m[8] + m[1] * m[5] * m[6] + m[2] * m[3] * m[7] - m[2] * m[4] * m[6] -
           m[0] * m[5] * m[7] - m[1] * m[3] * m[8];
}

double Cmatriz3::cofactor(int i, int j) const
{
    // f and c receive the two row and column indexes other than i and j. For example, i = 1 gives
    // rows 0 and 2.
    int f[2], c[2];
    for (int k = 0, n = 0; k < 3; ++k)
        if (k != i)
            f[n++] = k;
    for (int k = 0, n = 0; k < 3; ++k)
        if (k != j)
            c[n++] = k;
    double menor =
        m[f[0] * 3 + c[0]] * m[f[1] * 3 + c[1]] - m[f[0] * 3 + c[1]] * m[f[1] * 3 + c[0]];
    // Sign (-1)^(i+j) applied to the 2x2 minor.
    return ((i + j) % 2 ? -1 : 1) * menor;
}

Cmatriz3 Cmatriz3::producto(const Cmatriz3& p, const Cmatriz3& q)
{
    Cmatriz3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r.m[i * 3 + j] += p.m[i * 3 + k] * q.m[k * 3 + j];
    // Entries below TOLERANCIA become 0.
    r.limpia();
    return r;
}

Cmatriz3 Cmatriz3::traspuesta() const
{
    Cmatriz3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[j * 3 + i] = m[i * 3 + j];
    r.limpia();
    return r;
}

Cmatriz3 Cmatriz3::cofactores() const
{
    Cmatriz3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i * 3 + j] = cofactor(i, j);
    r.limpia();
    return r;
}

Cmatriz3 Cmatriz3::divide(double s) const
{
    Cmatriz3 r = *this;
    // Division by a near-zero value is skipped, so the matrix comes back undivided.
    if (std::fabs(s) >= TOLERANCIA)
        for (double& v : r.m)
            v /= s;
    r.limpia();
    return r;
}

void Cmatriz3::limpia()
{
    for (double& v : m)
        if (std::fabs(v) < TOLERANCIA)
            v = 0;
}

Cmatriz3 Cmatriz3::inversa() const
{
    // For a singular matrix, divide leaves the cofactors undivided, so the result is the
    // transposed cofactor matrix rather than an inverse.
    return cofactores().divide(determinante()).traspuesta();
}

void plano(const Cvector3& p1, const Cvector3& p2, const Cvector3& p3, double& a, double& b,
           double& c, double& d)
{
    auto det = [](double a1, double a2, double a3, double b1, double b2, double b3, double c1,
                  double c2, double c3) {
        Cmatriz3 m{{a1, a2, a3, b1, b2, b3, c1, c2, c3}};
        return m.determinante();
    };
    // (a,b,c) are the components of (p2-p1)×(p3-p1), the normal of the plane a*x + b*y + c*z + d =
    // 0. Collinear points give all three as zero.
    a = det(p1.y, p1.z, 1, p2.y, p2.z, 1, p3.y, p3.z, 1);
    b = -det(p1.x, p1.z, 1, p2.x, p2.z, 1, p3.x, p3.z, 1);
    c = det(p1.x, p1.y, 1, p2.x, p2.y, 1, p3.x, p3.y, 1);
    d = -det(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, p3.x, p3.y, p3.z);
}

void Ccamara::angulos(double ga, double gb, double gc)
{
    a = ga, b = gb, c = gc;
    const double k = M_PI / 180;
    // Sines and cosines are cached here so proyecta needs no trigonometry. The angles are in
    // degrees.
    sa = std::sin(a * k), sb = std::sin(b * k), sc = std::sin(c * k);
    ca = std::cos(a * k), cb = std::cos(b * k), cc = std::cos(c * k);
}

void Ccamara::proyecta(double x, double y, double z, double& u, double& v) const
{
    // Rotates by b in the x-z plane, then by c in the x-y plane, and tilts by a into v. Depth is
    // dropped, with no perspective division.
    double m = x * cb - z * sb;
    u = m * cc + y * sc;
    v = (y * cc - m * sc) * ca + (x * sb + z * cb) * sa;
}

// --- Line helpers ---------------------------------------------------------------------------

Crecta::Crecta(Cpunto q0, Cpunto q1) : p0(q0), p1(q1)
{
    // The coefficients of a*x + b*y + c = 0 are computed in double so products of int32
    // coordinates don't overflow. Both q0 and q1 satisfy the equation.
    a = double(q1.y) - q0.y;
    b = double(q0.x) - q1.x;
    c = double(q0.y) * q1.x - double(q1.y) * q0.x;
}

Crecta Crecta::paralela(Cpunto p) const
{
    // Same direction vector p0→p1, started at p.
    return Crecta(p, {redondea(double(p.x) + p1.x - p0.x), redondea(double(p.y) + p1.y - p0.y)});
}

Crecta Crecta::perpendicular(Cpunto p) const
{
    // The direction turned a quarter turn, (dy, -dx).
    return Crecta(p, {redondea(double(p.x) + p1.y - p0.y), redondea(double(p.y) + p0.x - p1.x)});
}

Cpunto Crecta::a_distancia(double d) const
{
    double vx = double(p1.x) - p0.x, vy = double(p1.y) - p0.y;
    double l = std::sqrt(vx * vx + vy * vy);
    // A zero-length line has no direction, so the distance is taken along x.
    if (l < TOLERANCIA)
        return {redondea(p0.x + d), p0.y};
    return {redondea(p0.x + d / l * vx), redondea(p0.y + d / l * vy)};
}

Cpunto Crecta::perpendicular_a(double d) const
{
    double vx = double(p1.y) - p0.y, vy = double(p0.x) - p1.x;
    double l = std::sqrt(vx * vx + vy * vy);
    // A zero distance returns p0 plus the whole perpendicular, as long as the segment. For
    // example, p0 (0,0) and p1 (10,0) give (0,-5) for d = 5 and (0,-10) for d = 0.
    if (std::fabs(d) < TOLERANCIA || l < TOLERANCIA)
        return {redondea(p0.x + vx), redondea(p0.y + vy)};
    return {redondea(p0.x + d / l * vx), redondea(p0.y + d / l * vy)};
}

int Crecta::corta(const Crecta& o, Cpunto& r, bool segmento) const
{
    double d = a * o.b - o.a * b;
    if (std::fabs(d) < TOLERANCIA) {
        // Parallel or coincident lines set both coordinates to the int32 maximum and return -1.
        r = {2147483647, 2147483647};
        return -1;
    }
    // Cramer's rule on the two line equations, rounded to integers.
    r = {redondea((b * o.c - o.b * c) / d), redondea((c * o.a - o.c * a) / d)};
    if (!segmento)
        return 0;
    auto en = [&](const Crecta& s) {
        return r.x >= std::min(s.p0.x, s.p1.x) && r.x <= std::max(s.p0.x, s.p1.x) &&
               r.y >= std::min(s.p0.y, s.p1.y) && r.y <= std::max(s.p0.y, s.p1.y);
    };
    // With segmento, the rounded point must lie in both segments' bounding boxes. Otherwise 1 is
    // returned, with r still set.
    return en(*this) && en(o) ? 0 : 1;
}

int Crecta::pie(Cpunto p, Cpunto& r, bool segmento) const
{
    Crecta q = perpendicular(p);
    // The foot is where the perpendicular through p meets this line. segmento then tests only this
    // line's box.
    int e = corta(q, r, false);
    if (e || !segmento)
        return e;
    return r.x >= std::min(p0.x, p1.x) && r.x <= std::max(p0.x, p1.x) &&
                   r.y >= std::min(p0.y, p1.y) && r.y <= std::max(p0.y, p1.y)
               ? 0
               : 1;
}

void ajusta_par(Cpunto& a, Cpunto& b, Cpunto v)
{
    // d is half the difference between the current offset b - a and v.
    Cpunto d{redondea((double(b.x) - a.x - v.x) / 2), redondea((double(b.y) - a.y - v.y) / 2)};
    a = desplaza_punto(a, -int64_t(d.x), -int64_t(d.y));
    // b is rebuilt from the moved a and v, not from its old value.
    b = desplaza_punto(a, v.x, v.y);
}

Cpunto divide_punto(Cpunto p, double d)
{
    // A zero divisor returns p unchanged.
    if (d == 0)
        return p;
    return {redondea(p.x / d), redondea(p.y / d)};
}

Cpunto punto_medio(Cpunto a, Cpunto b)
{
    // The sum is formed in 64 bits so two large coordinates don't overflow. Division truncates
    // toward zero, so -3 and 0 give -1.
    return {static_cast<int32_t>((int64_t(a.x) + b.x) / 2),
            static_cast<int32_t>((int64_t(a.y) + b.y) / 2)};
}

Crecv normaliza_rec(Crecv r)
{
    // Swaps so that x0 <= x1 and y0 <= y1.
    if (r.x0 > r.x1)
        std::swap(r.x0, r.x1);
    if (r.y0 > r.y1)
        std::swap(r.y0, r.y1);
    return r;
}

void traslada_puntos(Cpuntos& pl, Cpunto v)
{
    for (Cpunto& p : pl)
        p = desplaza_punto(p, v.x, v.y);
}
