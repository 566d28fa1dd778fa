// The colour manager: conversions between RGB, HSV and the AutoCAD Color Index, the shared
// colour table "CSV\colores.csv" with its series (the drawing style record `Cestilo` is the
// graphics layer's). Colours are COLORREF (red in the low byte) unless said.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/gdi.h"

struct Cbgr {
    std::uint8_t azul = 0, verde = 0, rojo = 0;
};

int luminancia(const Cbgr& c);
COLORREF color_medio(COLORREF a, COLORREF b);
COLORREF color_claro(COLORREF c);
COLORREF color_oscuro(COLORREF c);
COLORREF color_reflejo(COLORREF a, COLORREF b);
/// "%d · %d · %d" (temporary text).
const char* color_rgb_texto(COLORREF c);
/// The 256 colours of the ACI palette.
const COLORREF* paleta_aci();
/// Index of the exact colour in the ACI palette, -1 when absent.
int indice_aci(COLORREF c);
/// The ACI index nearest in HSV (0..255 each; lowest index on ties).
int aci_cercano(COLORREF c);
/// r, g, b in 0..1 to h in degrees (-1 for greys), s and v in 0..1; and back.
void rgb_hsv(double r, double g, double b, double& h, double& s, double& v);
void hsv_rgb(double h, double s, double v, double& r, double& g, double& b);
/// The same on 0..255 integers (hue scaled by 255/360), rounded half away from zero.
void rgb_hsv_255(int r, int g, int b, int& h, int& s, int& v);
void hsv_rgb_255(int h, int s, int v, int& r, int& g, int& b);
/// The rainbow palette: column 0..47, row 0..16 (row 0 white, 8 pure hues, 16 black).
COLORREF color_arco_iris(int columna, int fila);

/// A named colour of the table; the value in HTML order (0xRRGGBB).
struct Ccolor {
    std::uint32_t valor = 0;
    std::int32_t aci = 0;
    std::string seguro, ingles, espanol, serie, comentario;
};

/// The program's colour table, read once from "CSV/colores.csv" of the macros folder.
class Ctabla_colores
{
public:
    /// 0, or the read error (the table stays empty).
    int carga();
    /// Reads a table text (header line first).
    void lee(const std::string& texto);
    /// Colour n, the index wrapped; null when empty.
    const Ccolor* color(int n) const;
    int numero() const { return static_cast<int>(m_colores.size()); }
    /// The series, built once: indices of colours sharing the series name up to its last
    /// blank, fewest colours first, then by name.
    const std::vector<std::vector<int>>& series();

private:
    std::vector<Ccolor> m_colores;
    bool m_cargada = false;
    bool m_con_series = false;
    std::vector<std::vector<int>> m_series;
};
Ctabla_colores& tabla_colores();
