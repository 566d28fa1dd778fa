// Statistical charts (lines, bars, stacked bars, pie) of a few series over a list of
// categories, drawn on any drawing context into a rectangle: value scale with a rounded step,
// title, axis captions, plot, value labels and legend. Texts are 1252.
#pragma once
#include <string>
#include <vector>

#include "framework/graphics/gdi.h"
#include "framework/graphics/rec.h"

class Cdibdc;

struct Cserie {
    std::string nombre;
    std::string color; // RRGGBB in hexadecimal, or empty for the palette
    std::vector<double> valores;
};

/// The chart record that the chart object of scripts fills.
struct Cgrafico {
    int32_t tipo = 0;    // 0 and 1 lines, 2 bars, 3 pie, 4 stacked bars
    int32_t encolor = 0; // 0 black and white
    int32_t leyenda = 1;
    int32_t leyenda_puntos = 0; // font size of the legend texts, 0 keeps the font
    int32_t guiashor = 0;
    int32_t guiasver = 0;
    COLORREF colorfondo = RGB(255, 255, 255);
    int32_t rotval = 0;        // value labels: 0 none, 1 values, 3 series at line ends, 4 %
    int32_t rotval_puntos = 0; // font size of the labels
    int32_t rotejetam = 0;     // font size of the category captions
    int32_t ejeymax = 0;
    int32_t grueso_eje = 4; // value-axis gap in 1/1024 of the rectangle's width
    int32_t hueco_eje = 0;
    double espacio = 0; // margin, points (millimetres x 2.835)
    int32_t espacio_dispositivo = 0;
    int32_t incluye_cero = 0;
    std::string rotuloX;
    std::string rotuloY;
    std::string rotuloG;
    std::vector<std::string> categorias;
    std::vector<std::string> categorias2;
    std::vector<Cserie> series;
    Crec rect;
    Crec trazado;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0, ypaso = 0;

    /// Empties series and categories and restores every default.
    void libera();
    /// The background from a hexadecimal text.
    void pon_fondo(const char* texto);
    /// The margin in millimetres.
    void pon_espacio(double milimetros);
    int32_t x_pixel(double x) const;
    int32_t y_pixel(double y) const;
};

/// Draws the chart into the rectangle. 0.
int dibuja_grafico(Cgrafico& g, Cdibdc& dc, const Crec& r);
/// A rounded step near x: 1, 2 or 5 times a power of ten.
double paso_redondo(double x);
/// The grey of series i of n (black and white charts).
int gris_serie(int i, int n);
/// Palette colour of series i of n.
COLORREF color_serie(int i, int n);
double minimo_lista(const std::vector<double>& v);
double maximo_lista(const std::vector<double>& v);
