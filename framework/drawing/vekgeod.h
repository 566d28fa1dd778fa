// Double-precision point lists and line routines for pictures in real (world) coordinates:
// measures, point in polygon, nearest vertex or segment, label point, line and segment
// crossings, feet of perpendiculars, bulge arcs and the joining of polylines at shared ends.
// Two values within 0.00001 count as equal. No Qt.
#pragma once
#include <cstdint>
#include <vector>

struct Cmatriz;

struct Cpuntod {
    double x = 0, y = 0;
};
using Cpuntosd = std::vector<Cpuntod>;

/// The largest single-precision value: the answer of line routines without a finite one.
constexpr double TECHO_FLOTANTE = 3.4028234663852886e38;

/// (m0 x + m1 y + m2, m3 x + m4 y + m5) rounded half away from zero, clamped to 32 bits.
void aplica_matriz(const Cmatriz& m, double x, double y, int32_t& sx, int32_t& sy);
/// The same clamped to +-32767.
void aplica_matriz_corto(const Cmatriz& m, double x, double y, int16_t& sx, int16_t& sy);

/// An arc's box and end points.
struct Carcod {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // box
    double xa = 0, ya = 0, xb = 0, yb = 0; // start and end points
};
/// The arc of the circle (cx, cy, r) from angle a1 to a2 (degrees, counterclockwise).
Carcod arco_por_centro(double cx, double cy, double r, double a1, double a2);
/// The arc from P1 to P2 with the bulge b (tan of a quarter of the included angle;
/// positive counterclockwise). 0, or -1 for a straight segment (arc untouched).
[[nodiscard]] int arco_por_bulge(double x1, double y1, double x2, double y2, double b,
                                 Carcod& arco);

/// Perimeter including the closing segment.
double perimetro_puntos_d(const Cpuntod* p, int n);
/// Strip centroid (the first edge from the last point to the first), and its quadratic form.
Cpuntod centroide_puntos_d(const Cpuntod* p, int n);
Cpuntod centroide_cuadratico_d(const Cpuntod* p, int n);
/// Removes each point equal to its predecessor (the first compared with the last); the count.
int quita_repetidos_d(Cpuntosd& l);
/// 1 inside, 0 outside, `en_borde` on an edge; rays tried from direction `direccion` (0 +x,
/// 1 -x, 2 +y, 3 -y), a ray through a vertex trying the next; 1 when every ray was abandoned.
int dentro_poligono_d(const Cpuntod* p, int n, Cpuntod q, int en_borde, int direccion);
/// A point inside the polygon for a label.
Cpuntod punto_interior_d(const Cpuntod* p, int n);
/// 1-based index of the nearest vertex (modo 0), trying segments too (1) and the closing one
/// (2); 0 when nothing beats *mejor (squared; read and written when not null).
int mas_cercano_d(const Cpuntod* p, int n, Cpuntod q, int modo, double* mejor);
void invierte_puntos_d(Cpuntosd& l);
/// Removes the points outside the window whose two neighbours (before any removal, wrapping)
/// lie outside too.
void limpia_fuera_d(Cpuntosd& l, double x0, double y0, double x1, double y1);

/// Where a1 x + b1 y + c1 = 0 meets a2 x + b2 y + c2 = 0: 0, or -1 for parallel lines (the
/// point is then the float ceiling).
int corte_rectas(double a1, double b1, double c1, double a2, double b2, double c2, Cpuntod& r);
int corte_lineas(Cpuntod p1, Cpuntod p2, Cpuntod p3, Cpuntod p4, Cpuntod& r);
/// -1 parallel, 1 the crossing lies outside a segment, 0 on both.
int corte_segmentos(Cpuntod p1, Cpuntod p2, Cpuntod p3, Cpuntod p4, Cpuntod& r);
double y_en_recta(Cpuntod p1, Cpuntod p2, double x);
double x_en_recta(Cpuntod p1, Cpuntod p2, double y);
/// -1 vertical (y the ceiling), 1 x outside the segment, 0 inside.
int y_en_segmento(Cpuntod p1, Cpuntod p2, double x, double& y);
/// -1 horizontal, 1 y outside the segment, 0 inside.
int x_en_segmento(Cpuntod p1, Cpuntod p2, double y, double& x);
Cpuntod pie_perpendicular(Cpuntod a, Cpuntod b, Cpuntod p);
/// The foot into `pie`; 0 when it lies within the segment, else 1.
int pie_en_segmento(Cpuntod a, Cpuntod b, Cpuntod p, Cpuntod& pie);
/// Squared distance to the segment: 0 to the foot, 1 to the nearer end.
int distancia_segmento2(Cpuntod a, Cpuntod b, Cpuntod p, double& d2);
/// 1 when v lies outside the closed interval between a and b.
int fuera_de_rango(double a, double b, double v);
int iguales_d(Cpuntod p, Cpuntod q);
int distintos_d(Cpuntod p, Cpuntod q);
/// 1 when q comes after p by x then y.
int mayor_d(Cpuntod p, Cpuntod q);

/// A set of polylines of double points.
class Cpoligonald
{
public:
    std::vector<Cpuntosd> lineas;
    /// Appends a copy of a point list as a new polyline. 0.
    int agrega_copia(const Cpuntosd& l)
    {
        lineas.push_back(l);
        return 0;
    }
    void vacia() { lineas.clear(); }
    /// Joins polylines whose ends meet (at most `limite` points each, 0 no limit); empty ones
    /// are removed. 0, or the progress answer when the person stops it.
    int une_extremos_d(int limite);
};
