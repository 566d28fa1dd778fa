/*
 * Lays out and paints a chart of categories and series on a device context: line charts (tipo 0
 * and 1), grouped bars (2), stacked bars (4) and a pie (3) of the first series. dibuja_grafico
 * drives everything. It defaults the rectangle, calls escala to fix the y range and step, then
 * distribuye to carve the plotting area out of the rectangle. x_pixel and y_pixel read xmin, xmax,
 * ymin, ymax and trazado, so they give meaningful pixels only after both have run. Frame, captions
 * and ticks are drawn first, then the series shapes, then the collected value labels, then the
 * legend; temporary font sizes go through Ctamano_fuente, which restores the previous font when
 * its scope ends.
 */
#include "framework/graphics/grafico.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/colores.h"

namespace
{

// Below this magnitude a step, a remainder, a value or a total counts as zero; it also absorbs
// rounding when ticks are stepped by repeated addition.
constexpr double TOL_GRAF = 0.00001;
constexpr double PI_GRAF = 3.14159265358979323846;

// A number as the user reads it, with the separators of the settings.
std::string numero_miles(double x, int decimales)
{
    return real_texto_miles(x, decimales);
}

// Decimals shown for a step: the fewest k >= 1 that make step x 10^k have an integer part.
int decimales_paso(double paso)
{
    // Steps of 1 or more get no decimals; e.g. 0.05 gives k=1 (0.5, integer part 0), then k=2 (5),
    // so 2; a zero step tries every k and returns 0.
    double a = std::fabs(paso);
    if (a >= 1 || a > 1e12)
        return 0;
    for (int k = 1; k < 16; ++k)
        if (std::trunc(a * std::pow(10.0, k)) != 0)
            return k;
    return 0;
}

// Moves base by factors of ten while the next power is closer to d, first upward, then downward;
// e.g. base 2, d 37: 20 is nearer than 2, 200 is not, so 20.
double familia_cercana(double base, double d)
{
    double m = base;
    while (std::fabs(m * 10 - d) < std::fabs(m - d))
        m *= 10;
    while (std::fabs(m / 10 - d) < std::fabs(m - d))
        m /= 10;
    return m;
}

// Width in device units of the text in the font currently selected, so callers set the font size
// first.
int ancho_texto(Cdibdc& dc, const std::string& t)
{
    return dc.hdc->GetTextExtentPoint32(t.c_str(), static_cast<int>(t.size())).x;
}

// Height of one line including external leading in the current font.
int interlinea(Cdibdc& dc)
{
    TEXTMETRIC tm;
    dc.hdc->GetTextMetrics(tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

// Monochrome charts use gris_serie; coloured ones use a series' own hex colour when it has one,
// except for the pie, where i counts categories rather than series; otherwise the palette.
COLORREF color_de(const Cgrafico& g, int i, int n)
{
    if (!g.encolor) {
        int v = gris_serie(i, n);
        return RGB(v, v, v);
    }
    if (i >= 0 && i < static_cast<int>(g.series.size()) && g.tipo != 3 &&
        !g.series[static_cast<size_t>(i)].color.empty())
        return color_hex(g.series[static_cast<size_t>(i)].color.c_str());
    return color_serie(i, n);
}

// Temporarily a font size in points for a group of texts.
class Ctamano_fuente
{
public:
    // Copies the current LOGFONT before changing it; a size of 0 or less leaves the font alone and
    // makes the destructor a no-op.
    Ctamano_fuente(Cdibdc& dc, int puntos) : m_dc(dc), m_lf(dc.fon.lf), m_activo(puntos > 0)
    {
        if (m_activo)
            m_dc.fon.modifica(formatea("p%d", puntos));
    }
    // Restores the saved LOGFONT and reselects it, so nested or later font changes see the font as
    // it was before construction.
    ~Ctamano_fuente()
    {
        if (m_activo) {
            m_dc.fon.lf = m_lf;
            m_dc.fon.alta();
        }
    }

private:
    Cdibdc& m_dc;
    LOGFONT m_lf;
    bool m_activo;
};

// Requires at least one series, which dibuja_grafico checks; x runs from 0.5 to n + 0.5 so
// category i (1-based) sits at the centre of its slot.
void escala(Cgrafico& g)
{
    g.xmin = 0.5;
    g.xmax = static_cast<double>(g.series[0].valores.size()) + 0.5;
    double mn = DBL_MAX, mx = -DBL_MAX;
    // Stacked bars must fit the sum of each category, not the single values.
    if (g.tipo == 4) {
        size_t n = g.categorias.size();
        for (size_t c = 0; c < n; ++c) {
            double s = 0;
            for (const Cserie& se : g.series)
                if (c < se.valores.size())
                    s += se.valores[c];
            mn = std::min(mn, s);
            mx = std::max(mx, s);
        }
    } else {
        for (const Cserie& se : g.series)
            for (double v : se.valores) {
                mn = std::min(mn, v);
                mx = std::max(mx, v);
            }
    }
    // No values at all leave mn > mx; the range collapses to 0.
    if (mn > mx)
        mn = mx = 0;
    // ejeymax can only raise the top, never lower it below the data.
    if (g.ejeymax != 0 && g.ejeymax > mx)
        mx = g.ejeymax;
    if (g.incluye_cero) {
        if (mn > 0)
            mn = 0;
        else if (mx < 0)
            mx = 0;
    }
    // Aims at about six steps. E.g. 0 to 37 gives 37/6 ≈ 6.17, rounded to 5; mx becomes 40 then
    // 41.25 after the quarter-step margin, and for line charts mn becomes -1.25.
    double paso = paso_redondo((mx - mn) / 6);
    if (std::fabs(paso) < TOL_GRAF)
        paso = 1;
    // Rounds mx up to the next multiple of the step unless it already is one within the tolerance.
    double r = std::fmod(mx, paso);
    if (std::fabs(r) >= TOL_GRAF)
        mx = mx + paso - std::fabs(r);
    mx += paso / 4;
    r = std::fmod(mn, paso);
    if (std::fabs(r) >= TOL_GRAF)
        mn -= std::fabs(r);
    // A quarter step below keeps lines and the lowest value off the frame's bottom edge.
    if (g.tipo == 0 || g.tipo == 1 || (g.incluye_cero && mn < 0))
        mn -= paso / 4;
    // A whole extra step leaves room above for labels when type 1 is drawn or when bar labels have
    // a font size.
    if (g.tipo == 1 || ((g.tipo == 2 || g.tipo == 4) && g.rotval_puntos)) {
        mx += paso;
        if (g.incluye_cero && mn < 0)
            mn -= paso;
    }
    g.ymin = mn;
    g.ymax = mx;
    g.ypaso = paso;
}

// Works in units of rect.der/1024, so gaps scale with the width; returns false when the margins
// leave no plotting area, and dibuja_grafico then draws nothing.
bool distribuye(Cgrafico& g, Cdibdc& dc, int L)
{
    Crec& c = g.rect;
    // espacio holds points (pon_espacio), truncated and scaled like grueso_eje; e.g. 14 with
    // rect.der 2048 gives 28.
    g.espacio_dispositivo = static_cast<int32_t>(std::trunc(g.espacio)) * c.der / 1024;
    g.hueco_eje = g.grueso_eje * c.der / 1024;
    int esp = g.espacio_dispositivo;
    Crec t = c;
    // The pie gets a centred square, less one line plus a gap at the top for the title and a gap
    // on the right for the legend.
    if (g.tipo == 3) {
        int lado = std::min(t.ancho(), t.alto());
        t = Crec(t.izq + (t.ancho() - lado) / 2, t.sup + (t.alto() - lado) / 2,
                 t.izq + (t.ancho() - lado) / 2 + lado, t.sup + (t.alto() - lado) / 2 + lado);
        if (!g.rotuloG.empty())
            t.sup += esp + L;
        if (g.leyenda)
            t.der -= esp;
    } else {
        // The left margin fits the label of ymax at the step's decimals, plus tick gap and caption
        // line.
        int decs = decimales_paso(g.ypaso);
        int ancho_rot = ancho_texto(dc, numero_miles(g.ymax, decs));
        t.der -= esp;
        t.izq += g.hueco_eje + 2 * esp + ancho_rot + L;
        t.sup += esp + L;
        // The bottom keeps two lines (category captions and the X caption) with their gaps.
        t.inf -= 2 * (esp + L) + g.hueco_eje;
    }
    // The legend names are measured in the legend's own size, and the right edge moves left so the
    // widest fits.
    if (g.leyenda) {
        Ctamano_fuente f(dc, g.leyenda_puntos);
        int maximo = 0;
        if (g.tipo == 3)
            for (const std::string& s : g.categorias)
                maximo = std::max(maximo, ancho_texto(dc, s));
        else
            for (const Cserie& s : g.series)
                maximo = std::max(maximo, ancho_texto(dc, s.nombre));
        t.der = std::min(t.der, c.der - esp - maximo);
    }
    g.trazado = t;
    return t.ancho() > 0 && t.alto() > 0;
}

// Draws with a black pen and a white brush, so a label over a shape stays readable.
void etiqueta(Cdibdc& dc, int x, int y, const std::string& t)
{
    dc.pen.alta_stock(BLACK_PEN);
    dc.bru.alta_stock(WHITE_BRUSH);
    dc.escribe(x, y, t.c_str(), "h1v1f1", DT_NOCLIP);
}

} // namespace

// Every field returns to its default by assigning a freshly built object.
void Cgrafico::libera()
{
    *this = Cgrafico();
}

void Cgrafico::pon_fondo(const char* texto)
{
    colorfondo = color_hex(texto);
}

// Millimetres to points (2.835 ≈ 72/25.4), clamped to the float range.
void Cgrafico::pon_espacio(double mm)
{
    double p = mm * 2.835;
    espacio = std::clamp(p, static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MAX));
}

// Linear map of [xmin, xmax] onto [trazado.izq, trazado.der]; e.g. xmin 0.5, xmax 4.5, izq 100,
// der 500: x=1 gives 150. A zero range gives 0.
int32_t Cgrafico::x_pixel(double x) const
{
    if (xmax == xmin)
        return 0;
    return entero_redondo(trazado.izq + (x - xmin) * (trazado.der - trazado.izq) / (xmax - xmin));
}

// Screen y grows downward, so ymin maps to trazado.inf and ymax to trazado.sup.
int32_t Cgrafico::y_pixel(double y) const
{
    if (ymax == ymin)
        return 0;
    return entero_redondo(trazado.inf - (y - ymin) * (trazado.inf - trazado.sup) / (ymax - ymin));
}

// Picks the nearest of 1, 2 or 5 times a power of ten to |x|, ties going to the earlier family;
// e.g. 37 yields 10, 20 and 50, and 50 is nearest. The result is positive, except that magnitudes
// over 1e12 return x as it is.
double paso_redondo(double x)
{
    double d = std::fabs(x);
    if (d < TOL_GRAF)
        return 1;
    if (d > 1e12)
        return x;
    double r = familia_cercana(1, d);
    double dos = familia_cercana(2, d);
    if (std::fabs(dos - d) < std::fabs(r - d))
        r = dos;
    double cinco = familia_cercana(5, d);
    if (std::fabs(cinco - d) < std::fabs(r - d))
        r = cinco;
    return r;
}

// Up to seven series use fixed levels from the table; beyond that levels spread linearly, e.g. n
// 9, i 8: 8*256/8 = 256, capped at 255.
int gris_serie(int i, int n)
{
    static const int TABLAS[7][7] = {
        {128},
        {128, 224},
        {128, 192, 224},
        {128, 192, 224, 255},
        {0, 128, 192, 224, 255},
        {0, 128, 160, 192, 224, 255},
        {0, 64, 128, 160, 192, 224, 255},
    };
    // An index outside 0..n-1 gives 0.
    if (n <= 0 || i < 0 || i >= n)
        return 0;
    if (n <= 7)
        return TABLAS[n - 1][i];
    return std::min(255, i * 256 / (n - 1));
}

// A fixed palette of 14 colours, reused modulo 14; an index outside 0..n-1 takes the first entry.
COLORREF color_serie(int i, int n)
{
    static const COLORREF PALETA[14] = {
        RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),     RGB(255, 255, 0), RGB(0, 255, 255),
        RGB(255, 0, 255), RGB(128, 0, 0),   RGB(0, 128, 0),     RGB(0, 0, 128),   RGB(128, 128, 0),
        RGB(0, 128, 128), RGB(128, 0, 128), RGB(255, 255, 255), RGB(0, 0, 0)};
    if (i < 0 || i >= n)
        i = 0;
    return PALETA[i % 14];
}

// An empty list gives 0 rather than an error, here and in maximo_lista.
double minimo_lista(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

double maximo_lista(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Returns 0 on every path, drawing or not.
int dibuja_grafico(Cgrafico& g, Cdibdc& dc, const Crec& r)
{
    if (!dc.hdc || g.categorias.empty() || g.series.empty())
        return 0;
    // A count mismatch only shows a message; drawing goes on, with each series drawn from its own
    // values.
    for (const Cserie& s : g.series)
        if (s.valores.size() != g.categorias.size())
            error_mensaje(
                "%s", LEN("El número de categorías difiere\n del número de valores de las series"));
    // A zero right edge means 1024 units wide, a zero bottom three quarters of the width.
    g.rect = r;
    if (g.rect.der == 0)
        g.rect.der = 1024;
    if (g.rect.inf == 0)
        g.rect.inf = g.rect.der * 3 / 4;
    escala(g);
    // L is the line height of the font used for the title and the X caption; distribuye reserves
    // space with it.
    dc.fon.modifica("n");
    int L = interlinea(dc);
    dc.fon.modifica("n0");
    if (!distribuye(g, dc, L))
        return 0;
    const Crec& c = g.rect;
    const Crec& t = g.trazado;
    int esp = g.espacio_dispositivo;
    // Tick length, at least 3 units, growing with the width.
    int marca = std::max(3, c.der / 256);
    int ns = static_cast<int>(g.series.size());
    int nc = static_cast<int>(g.categorias.size());
    dc.hdc->SetBkMode(TRANSPARENT);
    if (!g.rotuloG.empty()) {
        dc.fon.modifica("n");
        dc.escribe((c.izq + c.der) / 2, c.sup, g.rotuloG.c_str(), "h1", DT_NOCLIP);
        dc.fon.modifica("n0");
    }
    int y_cero = t.inf;
    if (g.tipo != 3) {
        dc.pen.alta_stock(BLACK_PEN);
        dc.bru.alta(g.colorfondo);
        dc.rectangulo_rec(t, false);
        // Category captions and ticks.
        {
            Ctamano_fuente f(dc, g.rotejetam);
            // If any caption is wider than its slot, all are shortened: four characters keep the
            // last two ("abcd" becomes "cd"), longer ones the first three plus a dot.
            int parte = t.ancho() / std::max(1, nc);
            bool caben = true;
            for (const std::string& s : g.categorias)
                if (ancho_texto(dc, s) > parte)
                    caben = false;
            for (int i = 0; i < nc; ++i) {
                std::string s = g.categorias[static_cast<size_t>(i)];
                if (!caben) {
                    if (s.size() == 4)
                        s = s.substr(2);
                    else if (s.size() > 3)
                        s = s.substr(0, 3) + ".";
                }
                int x = g.x_pixel(i + 1);
                dc.escribe(x, t.inf + marca, s.c_str(), "h1", DT_NOCLIP);
                dc.linea(x, t.inf, x, t.inf + marca);
            }
        }
        // Guides exactly on the frame's sides are skipped, since the frame already draws them.
        if (g.guiasver) {
            dc.pen.alta_texto("r1");
            for (int i = 0; i < nc; ++i) {
                int x = g.x_pixel(i + 1);
                if (x > t.izq && x < t.der)
                    dc.linea(x, t.sup, x, t.inf);
            }
            dc.pen.alta_texto("r");
        }
        int decs = decimales_paso(g.ypaso);
        auto marca_valor = [&](double v) {
            int y = g.y_pixel(v);
            dc.pen.alta_stock(BLACK_PEN);
            dc.linea(t.izq - marca, y, t.izq, y);
            dc.escribe(t.izq - marca - g.hueco_eje, y, numero_miles(v, decs).c_str(), "h2v1",
                       DT_NOCLIP);
            if (g.guiashor && y > t.sup && y < t.inf) {
                dc.pen.alta_texto("r1");
                dc.linea(t.izq, y, t.der, y);
                dc.pen.alta_texto("r");
            }
        };
        // Ticks start at zero and step up, then step down from -paso, so zero always gets a tick
        // even when ymin is not a multiple of the step; e.g. -1.25 to 41.25 by 5 gives 0 to 40 and
        // nothing below.
        if (g.incluye_cero) {
            y_cero = g.y_pixel(0);
            if (g.ymin != 0) {
                dc.pen.alta_stock(BLACK_PEN);
                dc.linea(t.izq, y_cero, t.der, y_cero);
            }
            for (double v = 0; v <= g.ymax + TOL_GRAF; v += g.ypaso)
                marca_valor(v);
            for (double v = -g.ypaso; v > g.ymin - TOL_GRAF; v -= g.ypaso)
                marca_valor(v);
        } else {
            // Without zero, ticks start at ymin itself; e.g. -1.25 by 5 gives -1.25, 3.75 and so
            // on.
            for (double v = g.ymin; v <= g.ymax + TOL_GRAF; v += g.ypaso)
                marca_valor(v);
        }
        dc.fon.modifica("n");
        dc.escribe((t.izq + t.der) / 2, c.inf, g.rotuloX.c_str(), "h1v2", DT_NOCLIP);
        // Written with TextOut centred at the rectangle's left edge, and the previous text
        // alignment restored afterwards.
        if (!g.rotuloY.empty()) {
            dc.fon.modifica("i90");
            uint32_t antes = dc.hdc->SetTextAlign(TA_TOP | TA_CENTER);
            dc.hdc->TextOut(c.izq, (t.sup + t.inf) / 2, g.rotuloY.c_str(), -1);
            dc.hdc->SetTextAlign(antes);
        }
        dc.fon.modifica("i0n0");
    }
    // Series.
    auto pluma_serie = [&](int i) {
        if (g.encolor)
            dc.pen.alta(PS_SOLID, 1, color_de(g, i, ns), 0);
        else
            dc.pen.alta(PS_SOLID, ns - i, 0, 0);
    };
    // Labels are collected and drawn after all shapes so that no later shape covers them.
    std::vector<std::pair<Cpun, std::string>> etiquetas;
    if (g.tipo == 0 || g.tipo == 1) {
        // Series go from last to first, so series 0 is drawn over the others.
        for (int s = ns - 1; s >= 0; --s) {
            const Cserie& se = g.series[static_cast<size_t>(s)];
            std::vector<Cpun> p;
            for (size_t i = 0; i < se.valores.size(); ++i)
                p.push_back({g.x_pixel(static_cast<double>(i) + 1), g.y_pixel(se.valores[i])});
            pluma_serie(s);
            dibuja_poligono(p.data(), static_cast<int>(p.size()), dc, true);
            for (size_t i = 0; i < p.size(); ++i) {
                // rotval 1 or 4 labels each point with its value, 3 puts the series number at both
                // ends only, 2 and above 4 at every point, and 0 or less adds none.
                if (g.rotval == 1 || g.rotval == 4)
                    etiquetas.push_back({p[i], numero_miles(se.valores[i], -1)});
                else if (g.rotval == 3 && (i == 0 || i + 1 == p.size()))
                    etiquetas.push_back({p[i], std::to_string(s + 1)});
                else if (g.rotval > 1 && g.rotval != 3 && g.rotval != 4)
                    etiquetas.push_back({p[i], std::to_string(s + 1)});
            }
        }
    } else if (g.tipo == 2 || g.tipo == 4) {
        // Pixels per category; bars take two thirds of it, split among the series for grouped
        // bars, never under 6; e.g. 100 and 3 series give 22 each.
        int unidad = g.x_pixel(1) - g.x_pixel(0);
        int w = g.tipo == 2 ? std::max(6, unidad * 2 / 3 / ns) : std::max(6, unidad * 2 / 3);
        dc.pen.alta_stock(BLACK_PEN);
        for (int i = 0; i < nc; ++i) {
            int cx = g.x_pixel(i + 1);
            double acumulado = 0;
            for (int s = 0; s < ns; ++s) {
                const Cserie& se = g.series[static_cast<size_t>(s)];
                if (static_cast<size_t>(i) >= se.valores.size())
                    continue;
                double v = se.valores[static_cast<size_t>(i)];
                // Zero values give neither bar nor label, and in a stack they leave the running
                // sum unchanged.
                if (std::fabs(v) < TOL_GRAF)
                    continue;
                int x0, y0, y1;
                if (g.tipo == 2) {
                    // Grouped bars sit side by side, the group centred on the category.
                    x0 = cx - w * ns / 2 + s * w;
                    y0 = g.incluye_cero ? y_cero : t.inf;
                    y1 = g.y_pixel(v);
                } else {
                    x0 = cx - w / 2;
                    // The first stacked segment starts at the frame's bottom unless zero is on the
                    // axis; later ones start where the previous ended.
                    y0 = acumulado == 0 && !g.incluye_cero ? t.inf : g.y_pixel(acumulado);
                    y1 = g.y_pixel(acumulado + v);
                    acumulado += v;
                }
                dc.bru.alta(color_de(g, s, ns));
                // min and max let negative values draw downward from their base.
                dc.rectangulo(x0, std::min(y0, y1), x0 + w, std::max(y0, y1), false);
                // rotval 1, 3 or 4 shows the value, others the series number; the label sits at
                // the bar's end.
                std::string rot = g.rotval == 1 || g.rotval == 3 || g.rotval == 4
                                      ? numero_miles(v, -1)
                                      : std::to_string(s + 1);
                if (g.rotval)
                    etiquetas.push_back({{x0 + w / 2, y1}, rot});
            }
        }
    } else if (g.tipo == 3) {
        // Only the first series is used; slices go clockwise from the top, each sweeping its share
        // of the total.
        const Cserie& se = g.series[0];
        double total = 0;
        for (double v : se.valores)
            total += v;
        int lado = std::min(t.ancho(), t.alto());
        int d = static_cast<int>(lado * 0.9);
        int cx = (t.izq + t.der) / 2, cy = (t.sup + t.inf) / 2;
        Crec disco(cx - d / 2, cy - d / 2, cx - d / 2 + d, cy - d / 2 + d);
        double radio = d / 2.0;
        double a = PI_GRAF / 2;
        dc.pen.alta_stock(BLACK_PEN);
        if (std::fabs(total) >= TOL_GRAF) {
            for (size_t i = 0; i < se.valores.size(); ++i) {
                double v = se.valores[i];
                // Slices under 0.1% of the total are not drawn and do not move the angle.
                if (std::fabs(v) < TOL_GRAF || std::fabs(v / total) < 0.001)
                    continue;
                double barrido = v * 2 * PI_GRAF / total;
                double fin = a - barrido;
                auto punto = [&](double ang) {
                    return Cpun{entero_redondo(cx + radio * std::cos(ang)),
                                entero_redondo(cy - radio * std::sin(ang))};
                };
                Cpun pa = punto(fin), pb = punto(a);
                dc.bru.alta(color_de(g, static_cast<int>(i), nc));
                // A single slice spans the whole turn, its two end points coincide, so it is drawn
                // as a full ellipse.
                if (std::fabs(barrido - 2 * PI_GRAF) < 1e-9)
                    dc.elipse(disco.izq, disco.sup, disco.der, disco.inf);
                else
                    dc.sector_rec(disco, pa.x, pa.y, pb.x, pb.y);
                // Labels only for slices over 1%, placed at 1.1 radius on the right half and 0.9
                // on the left.
                if (g.rotval && std::fabs(v / total) > 0.01) {
                    double medio = a - barrido / 2;
                    double k = std::cos(medio) < 0 ? 0.9 : 1.1;
                    Cpun pe{entero_redondo(cx + k * radio * std::cos(medio)),
                            entero_redondo(cy - k * radio * std::sin(medio))};
                    std::string rot;
                    // rotval 4 gives the percentage with one decimal: 25 of 200 shows 12.5
                    // followed by "%".
                    if (g.rotval == 1 || g.rotval == 3)
                        rot = numero_miles(v, -1);
                    else if (g.rotval == 4)
                        rot = numero_miles(v * 100 / total, 1) + "%";
                    else
                        rot = std::to_string(i + 1);
                    etiquetas.push_back({pe, rot});
                }
                a = fin;
            }
        }
    }
    {
        // All value labels share the rotval_puntos size.
        Ctamano_fuente f(dc, g.rotval_puntos);
        for (const auto& e : etiquetas)
            etiqueta(dc, e.first.x, e.first.y, e.second);
    }
    // The legend fills the column right of the plot, one entry per category for the pie and per
    // series otherwise.
    if (g.leyenda) {
        Ctamano_fuente f(dc, g.leyenda_puntos);
        int Lf = interlinea(dc);
        int n = g.tipo == 3 ? nc : ns;
        int izq = t.der + esp, der = c.der;
        int columna = der - izq;
        int alto = std::min(columna / 4, (t.alto() - n * Lf) / std::max(1, n)) + Lf;
        // Entries are stacked and centred vertically on the plot.
        int y = (t.sup + t.inf) / 2 - alto * n / 2;
        int cx = (izq + der) / 2;
        for (int i = 0; i < n; ++i) {
            int muestra = alto - Lf;
            // Sample side at least 4; lines show a stroke of twice the side, other types a square.
            int lado = std::max(4, std::min(muestra * 2 / 3, columna / 2));
            int ym = y + muestra / 2;
            if (g.tipo == 0 || g.tipo == 1) {
                pluma_serie(i);
                dc.linea(cx - lado, ym, cx + lado, ym);
                // The number matches the one placed along the lines when rotval is above 1.
                if (g.rotval > 1) {
                    dc.pen.alta_stock(BLACK_PEN);
                    etiqueta(dc, cx, ym, std::to_string(i + 1));
                }
            } else {
                dc.pen.alta_stock(BLACK_PEN);
                dc.bru.alta(color_de(g, i, n));
                dc.rectangulo(cx - lado / 2, ym - lado / 2, cx + lado / 2, ym + lado / 2, false);
            }
            const std::string& nombre = g.tipo == 3 ? g.categorias[static_cast<size_t>(i)]
                                                    : g.series[static_cast<size_t>(i)].nombre;
            dc.escribe(cx, y + muestra, nombre.c_str(), "h1", DT_NOCLIP);
            y += alto;
        }
    }
    return 0;
}
