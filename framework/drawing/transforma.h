// Plane and space transforms of the drawing engine: the float affine transform that places
// block contents, homogeneous 3x3 matrices, 3D vectors and matrices, the axonometric camera,
// and the line and point helpers used for boxes, fitting and dragging. No Qt.
#pragma once
#include <cstdint>

#include "framework/drawing/vekgeo.h"

constexpr double TOLERANCIA = 0.00001;

/// Affine transform: (x m11 + y m21 + dx, x m12 + y m22 + dy), or (x + tx, y + ty) when the
/// translation-only flag is set. Operations answer true when they could not be done (the
/// transform is then unchanged).
class Ctransforma
{
public:
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    bool solo_traslacion = false;
    int32_t tx = 0, ty = 0;

    Cpunto aplica(Cpunto p) const;
    bool rotacion(double grados);
    void traslada(double a, double b)
    {
        dx = static_cast<float>(dx + a);
        dy = static_cast<float>(dy + b);
    }
    bool copia(const Ctransforma& o);
    /// this = this x b: this first, then b.
    bool producto(const Ctransforma& b);
    bool inversa();
    /// Basis of O, P, Q; true when the points are not collinear.
    bool base(Cpunto o, Cpunto p, Cpunto q);
    /// Maps (o, p, q) onto (o2, p2, q2).
    bool triangulo(Cpunto o, Cpunto p, Cpunto q, Cpunto o2, Cpunto p2, Cpunto q2);
    /// The similarity sending a to c and b to d.
    bool segmento(Cpunto a, Cpunto b, Cpunto c, Cpunto d);
    bool rotacion_punto(double grados, double px, double py);
    /// Multiplies m11, m12 and dx by fx, and m21, m22 and dy by fy; refused for a zero factor.
    bool escala(double fx, double fy);
    /// The transform (x m11 + y m21 + dx, x m12 + y m22 + dy) given as doubles; sets the
    /// translation-only flag when the linear part is the identity.
    void pon(double a11, double a12, double a21, double a22, double adx, double ady);
};

void minmax4(int32_t a, int32_t b, int32_t c, int32_t d, int32_t& mn, int32_t& mx);

/// Homogeneous 3x3 matrix, row-major, column vectors.
struct Cmatriz {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    static Cmatriz producto(const Cmatriz& a, const Cmatriz& b);
    void traslada(double tx, double ty);
    void escala(double sx, double sy);
    void rota(double radianes);
    /// 0, or nonzero after recording "Matriz sin determinante" (result unset).
    int inversa(Cmatriz& r) const;
    void insercion(double ax, double ay, double sx, double sy, double angulo, double px, double py);
    void aplica(double x, double y, double& rx, double& ry) const;
    double determinante() const;
};

struct Cvector3 {
    double x = 0, y = 0, z = 0;
    double longitud() const;
    void normaliza();
    static Cvector3 vectorial(const Cvector3& a, const Cvector3& b);
    static double escalar(const Cvector3& a, const Cvector3& b);
    /// True angle between the vectors (radians).
    static double angulo(const Cvector3& a, const Cvector3& b);
};

struct Cmatriz3 {
    double m[9] = {0};
    double determinante() const;
    double cofactor(int i, int j) const;
    static Cmatriz3 producto(const Cmatriz3& p, const Cmatriz3& q);
    Cmatriz3 traspuesta() const;
    Cmatriz3 cofactores() const;
    Cmatriz3 divide(double s) const;
    void limpia();
    /// The inverse; a singular matrix gives its transposed cofactors.
    Cmatriz3 inversa() const;
};

/// The plane A x + B y + C z + D = 0 through three points.
void plano(const Cvector3& p1, const Cvector3& p2, const Cvector3& p3, double& a, double& b,
           double& c, double& d);

struct Ccamara {
    double a = 0, b = 0, c = 0, sa = 0, sb = 0, sc = 0, ca = 1, cb = 1, cc = 1;
    void angulos(double ga, double gb, double gc);
    void proyecta(double x, double y, double z, double& u, double& v) const;
};

/// Line through two points: a x + b y + c = 0.
struct Crecta {
    Cpunto p0, p1;
    double a = 0, b = 0, c = 0;
    Crecta() = default;
    Crecta(Cpunto q0, Cpunto q1);
    /// The parallel through p.
    Crecta paralela(Cpunto p) const;
    /// The perpendicular through p.
    Crecta perpendicular(Cpunto p) const;
    /// Point at distance d along p0 -> p1.
    Cpunto a_distancia(double d) const;
    /// Point at perpendicular distance d from p0.
    Cpunto perpendicular_a(double d) const;
    /// Intersection; -1 for parallel lines (point 2147483647, 2147483647); with `segmento`,
    /// 1 unless the point lies within both segments' boxes, then 0.
    int corta(const Crecta& o, Cpunto& r, bool segmento) const;
    /// Foot of the perpendicular from p.
    int pie(Cpunto p, Cpunto& r, bool segmento) const;
};

void ajusta_par(Cpunto& a, Cpunto& b, Cpunto v);
Cpunto divide_punto(Cpunto p, double d);
Cpunto punto_medio(Cpunto a, Cpunto b);
Crecv normaliza_rec(Crecv r);
void traslada_puntos(Cpuntos& pl, Cpunto v);
