// Plane geometry on lists of integer points (drawings, outlines, measured areas) and a few
// double-precision routines: matrices, affine transforms, regressions. No Qt.
//
// A point list is given as a pointer and a count; a negative count means a closed polygon
// whose last point joins the first, the absolute value being the number of points.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/graphics/rec.h"

/// A point of doubles.
struct Cpund {
    double x = 0;
    double y = 0;
};

/// Bounding box; all zero for no points.
Crec caja_puntos(const Cpun* p, int n);
/// Signed area: the sum of (y[i-1] + y[i]) (x[i] - x[i-1]) / 2, the first point's previous
/// being the last (a square traced clockwise on screen is negative).
double area_puntos(const Cpun* p, int n);
/// Sum of the segment lengths; a negative count adds the closing segment.
double longitud_puntos(const Cpun* p, int n);
/// The point at distance d along the line from its first point (past the end when the line is
/// shorter); (0, 0) for no points.
Cpun punto_a_distancia(const Cpun* p, int n, double d);
/// Mean of the vertices, rounded; (0, 0) for no points.
Cpun media_puntos(const Cpun* p, int n);
/// Centroid by strips under the edges; the vertex mean when the outline encloses nothing.
Cpun centroide_puntos(const Cpun* p, int n);
/// The same with quadratic means.
Cpun centroide_cuadratico(const Cpun* p, int n);
/// A point inside the polygon, suited for a label: the middle of the widest inside run of the
/// horizontal line through the centroid.
Cpun punto_interior(const Cpun* p, int n);
/// 1 inside, 0 outside, `en_borde` when the point lies on an edge. `direccion` (0 to 3) is the
/// first ray direction tried; a ray through a vertex retries with the next one.
int dentro_poligono(const Cpun* p, int n, Cpun q, int en_borde, int direccion = 0);
/// 1 when the polygon and the rectangle meet.
int poligono_cruza_caja(const Cpun* p, int n, const Crec& caja, int en_borde);
/// 1-based index of the nearest vertex (modo 0), or of the nearer end of the nearest segment
/// (modo 1 also tries the segments, 2 the closing one too); 0 when nothing is nearer than
/// *mejor (squared, read and written when not null; the largest float otherwise).
int mas_cercano(const Cpun* p, int n, Cpun q, int modo, double* mejor);
/// Keeps the given percentage of the segment's length about its middle.
void recorta_segmento(Cpun& a, Cpun& b, double porcentaje);
/// Appends the four corners of the rectangle around the segment a-b, extended by `extension`
/// beyond both ends and by `semiancho` to both sides.
void contorno_segmento(std::vector<Cpun>& lista, Cpun a, Cpun b, double extension,
                       double semiancho);
/// Appends six points outlining the segment extended at its start, `semiancho` to both sides,
/// passing through its end point.
void contorno_flecha(std::vector<Cpun>& lista, Cpun a, Cpun b, double extension, double semiancho);
void invierte_puntos(Cpun* p, int n);
/// Point list from x, y pairs, and back.
void puntos_de_enteros(const std::vector<int32_t>& enteros, std::vector<Cpun>& puntos);
void enteros_de_puntos(const std::vector<Cpun>& puntos, std::vector<int32_t>& enteros);
/// Removes every point outside the rectangle together with both its neighbours (wrapping).
void limpia_fuera(std::vector<Cpun>& puntos, const Crec& caja);
/// For each point of the longer list the midpoint between it and a point of the other: first
/// with first, last with last, the others with the nearest vertex.
std::vector<Cpun> combina_lineas(const std::vector<Cpun>& a, const std::vector<Cpun>& b);
/// A list kept in the order of `compara_puntos_tolerancia`: index of the point or -1.
int busca_punto(const std::vector<Cpun>& lista, Cpun q, int32_t tolerancia);
/// 0 removed, 1 absent.
int quita_punto(std::vector<Cpun>& lista, Cpun q, int32_t tolerancia);
/// 1 already present, 0 inserted.
int pon_punto(std::vector<Cpun>& lista, Cpun q, int32_t tolerancia);
/// The points mapped linearly from the window onto the view, without the runs that lie beyond
/// one side of the window (their first and last points stay, so lines still enter and leave).
std::vector<Cpun> puntos_en_vista(const Cpun* p, int n, const Crec& ventana, const Crec& vista,
                                  bool abierta);

// Double precision.

Crectd caja_puntos_d(const Cpund* p, int n);
double area_puntos_d(const Cpund* p, int n);
Cpund media_puntos_d(const Cpund* p, int n);
/// -1, 0, 1 by x then y, equal within 0.00001.
int compara_puntos_d(Cpund p, Cpund q);
/// Squared distance from p to the line through a and b; 0 when a and b coincide.
double distancia_recta2(Cpund a, Cpund b, Cpund p);

/// 3 x 3 matrices of doubles by rows.
void matriz_cero(double m[9]);
void matriz_identidad(double m[9]);
/// r := the transpose of m (r may not be m).
void matriz_traspuesta(const double m[9], double r[9]);
double matriz_determinante(const double m[9]);
/// x' = a x + b y + c, y' = d x + e y + f with t = {a, b, c, d, e, f}.
void aplica_afin(const double t[6], double x, double y, double& sx, double& sy);

/// A bounding box with the number of points it has seen.
struct Cacumulado {
    Crectd caja;
    int32_t numero = 0;
};
/// Counts the point and widens the box (the first point sets it).
void acumula_caja(Cacumulado& c, double x, double y);

/// A fitted line y = a + b x with its coefficient of determination and standard error.
struct Cregresion {
    double a = 0;
    double b = 0;
    double r2 = 0;
    double s = 0;
};
/// 0, or 1 when there are fewer than two usable points or x has no spread (r untouched).
int regresion_lineal(const Cpund* p, int n, Cregresion& r);
/// On the natural logarithms of x and y (points with x or y <= 0 are left out).
int regresion_potencial(const Cpund* p, int n, Cregresion& r);
/// On x and the natural logarithm of y (points with y <= 0 are left out).
int regresion_exponencial(const Cpund* p, int n, Cregresion& r);
