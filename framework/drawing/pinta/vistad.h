// Plotting pictures given in real (world) coordinates into a drawing context: the plotter
// state `Cvistad` that maps a world window onto a device rectangle, its drawing operations,
// and double point lists drawn through a window. Qt Gui through the drawing context.
#pragma once
#include <cstdint>

#include "framework/drawing/transforma.h"
#include "framework/drawing/vekgeod.h"
#include "framework/graphics/Cdibdc.h"

class Cvistad
{
public:
    Crec dispositivo;
    double rango[4] = {};    // x0, y0, x1, y1
    double margenes[4] = {}; // left, bottom, right, top (> 0 units, < 0 percent)
    Cmatriz matriz, inversa;
    double ventanas[4][4] = {};
    int8_t nivel = 0, profundidad = 0;
    bool proporcional = true;
    int32_t puntos = 0;
    double directa[4] = {};
    int32_t aspas = 0;

    /// Sets up the matrices from the range, margins and zoom windows. 0, or the error of the
    /// inversion ("Matriz sin determinante").
    [[nodiscard]] int ajusta();
    /// Maps the window (x0, y0, x1, y1) straight onto the device rectangle.
    [[nodiscard]] int pon_ventana(const double ventana[4], const Crec& d);
    /// Zooms into the part under a device rectangle (ordered in place), up to 4 levels.
    void amplia(Crec& r);
    /// World to device.
    Cpun a_dispositivo(double x, double y) const;

    int punto(Cdibdc& dc, double x, double y, COLORREF c);
    int linea(Cdibdc& dc, double x1, double y1, double x2, double y2);
    int rectangulo(Cdibdc& dc, double x1, double y1, double x2, double y2);
    int rectangulo_redondo(Cdibdc& dc, double x1, double y1, double x2, double y2, int ancho,
                           int alto);
    int elipse(Cdibdc& dc, double x1, double y1, double x2, double y2);
    int circulo(Cdibdc& dc, double cx, double cy, double r);
    /// An arc of the ellipse in the box between the rays through the start and end points;
    /// 1 when the orientation cannot be decided (nothing drawn).
    int arco(Cdibdc& dc, const Carcod& a);
    int arco_centro(Cdibdc& dc, double cx, double cy, double r, double a1, double a2);
    /// -1 for a straight segment (nothing drawn).
    int arco_bulge(Cdibdc& dc, double x1, double y1, double x2, double y2, double b);
    int texto(Cdibdc& dc, double x, double y, const char* t, int h, int v, int j);
    /// A polyline (flag) or a filled polygon.
    int poligono(Cdibdc& dc, const Cpuntosd& l, bool abierta);

private:
    void matriz_de(const double v[4], double sx, double sy);
    void aspa(Cdibdc& dc, Cpun p);
};

/// The points mapped from the window (x0 to left, y0 to top) onto the rectangle, runs
/// beyond one side shortened, drawn when 2 or more remain. 0 without points.
int dibuja_en_vista_d(const Cpuntod* p, int n, Cdibdc& dc, const double ventana[4],
                      const Crec& vista, bool abierta);
