/*
 * Implements the colour helpers declared in gescol.h: per-channel blends, the 256-entry ACI
 * palette, HSV conversions in doubles and in 0..255 integers, the rainbow grid, and the shared
 * colour table read from a semicolon-separated text. The palette is built on the first call to
 * paleta_aci, and indice_aci and aci_cercano search it. The table loads at most once, because
 * carga sets its flag before reading. series() builds its groups on the first call and then
 * returns the cached result, and lee clears both the rows and that cache.
 */
#include "framework/ui/gescol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/colacion.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/graphics/colores.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"

namespace
{

// Keeps a computed channel inside 0..255. color_reflejo needs this because 2*y - x ranges from
// -255 to 510.
int limita_canal(int v)
{
    return std::clamp(v, 0, 255);
}

// Applies f to each red, green and blue pair and packs the results again. Callers that pass 0 as b
// ignore the second argument.
COLORREF por_canal(COLORREF a, COLORREF b, int (*f)(int, int))
{
    return RGB(f(GetRValue(a), GetRValue(b)), f(GetGValue(a), GetGValue(b)),
               f(GetBValue(a), GetBValue(b)));
}

// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
int redondea_hsv(double x)
{
    return static_cast<int>(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5));
}

// Fills entries 0-9 with fixed colours, 10-249 with a computed hue wheel and 250-255 with greys.
// The array is static, so the returned pointer stays valid.
const COLORREF* construye_aci()
{
    static COLORREF t[256];
    const COLORREF fijos[10] = {RGB(0, 0, 0),       RGB(255, 0, 0),   RGB(255, 255, 0),
                                RGB(0, 255, 0),     RGB(0, 255, 255), RGB(0, 0, 255),
                                RGB(255, 0, 255),   RGB(255, 255, 255), 0x808080, 0xC0C0C0};
    for (int i = 0; i < 10; ++i)
        t[i] = fijos[i];
    // The hue wheel: 24 hues, each in five values, full and half saturated.
    static const int VALORES[5] = {255, 165, 127, 76, 38};
    for (int i = 10; i < 250; ++i) {
        // The integer division gives ten entries per hue, so indices 10-19 have hue 0, 20-29 have
        // hue 15, and so on up to 240-249 at 345 degrees.
        const double h = ((i - 10) / 10) * 15.0;
        // Each pair of entries shares a value, so i = 12 and i = 13 both take 165.
        const int v = VALORES[(i % 10) / 2];
        const bool palido = i % 2;
        // Odd entries are pale, with a floor of half the value (integer division). Trace for i =
        // 23: h is 15, v is 165 and minimo is 82. Then x is 0.25, the sector is 0 and f is 0.25,
        // so sube is 102.75 and the entry is RGB(165, 102, 82).
        const double minimo = palido ? v / 2 : 0;
        const double x = h / 60.0;
        // The sector picks which channel sits at v and which channel rises or falls across the 60
        // degrees.
        const int sector = static_cast<int>(x) % 6;
        const double f = x - std::floor(x);
        const double sube = minimo + (v - minimo) * f, baja = v - (v - minimo) * f;
        double r = 0, g = 0, b = 0;
        switch (sector) {
        case 0: r = v, g = sube, b = minimo; break;
        case 1: r = baja, g = v, b = minimo; break;
        case 2: r = minimo, g = v, b = sube; break;
        case 3: r = minimo, g = baja, b = v; break;
        case 4: r = sube, g = minimo, b = v; break;
        default: r = v, g = minimo, b = baja; break;
        }
        // The channels are truncated here, not rounded.
        t[i] = RGB(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
    }
    static const int GRISES[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        t[250 + i] = RGB(GRISES[i], GRISES[i], GRISES[i]);
    return t;
}

} // namespace

// Uses integer percentage weights of 30, 59 and 11. Pure red 255 gives 7650 / 100 = 76.
int luminancia(const Cbgr& c)
{
    return (c.verde * 59 + c.rojo * 30 + c.azul * 11) / 100;
}

COLORREF color_medio(COLORREF a, COLORREF b)
{
    // The shift halves the sum and rounds down, so 255 and 0 give 127.
    return por_canal(a, b, [](int x, int y) { return (x + y) >> 1; });
}

COLORREF color_claro(COLORREF c)
{
    // Lightens each channel by 32. Anything at 224 or above goes to 255, since 224 + 32 would
    // overflow to 256.
    return por_canal(c, 0, [](int x, int) { return x >= 224 ? 255 : x + 32; });
}

COLORREF color_oscuro(COLORREF c)
{
    // Darkens each channel by 32, and values below 32 go to 0.
    return por_canal(c, 0, [](int x, int) { return x < 32 ? 0 : x - 32; });
}

COLORREF color_reflejo(COLORREF a, COLORREF b)
{
    // Reflects a about b on each channel. For a = 100 and b = 200 the raw 300 is clamped to 255,
    // and for a = 200 and b = 100 the result is 0.
    return por_canal(a, b, [](int x, int y) { return limita_canal(2 * y - x); });
}

const char* color_rgb_texto(COLORREF c)
{
    return formatea("%d \xB7 %d \xB7 %d", GetRValue(c), GetGValue(c), GetBValue(c));
}

const COLORREF* paleta_aci()
{
    // The function-local static runs construye_aci only on the first call.
    static const COLORREF* t = construye_aci();
    return t;
}

int indice_aci(COLORREF c)
{
    const COLORREF* t = paleta_aci();
    // A linear scan, so a colour present twice yields its lower index.
    for (int i = 0; i < 256; ++i)
        if (t[i] == c)
            return i;
    return -1;
}

// Compares in 0..255 HSV by squared distance. Hue is not wrapped, so hues 250 and 5 count as 245
// apart. Greys carry hue -1 (from -1 * 255 / 360 rounded), and the strict < keeps the lowest index
// on ties.
int aci_cercano(COLORREF c)
{
    int h, s, v;
    rgb_hsv_255(GetRValue(c), GetGValue(c), GetBValue(c), h, s, v);
    const COLORREF* t = paleta_aci();
    int mejor = 0;
    // -1 means no candidate yet, so entry 0 is always taken first.
    long distancia = -1;
    for (int i = 0; i < 256; ++i) {
        int h2, s2, v2;
        rgb_hsv_255(GetRValue(t[i]), GetGValue(t[i]), GetBValue(t[i]), h2, s2, v2);
        const long d = static_cast<long>(h - h2) * (h - h2) + static_cast<long>(s - s2) * (s - s2) +
                       static_cast<long>(v - v2) * (v - v2);
        if (distancia < 0 || d < distancia) {
            distancia = d;
            mejor = i;
        }
    }
    return mejor;
}

void rgb_hsv(double r, double g, double b, double& h, double& s, double& v)
{
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    v = mx;
    // For black the hue is undefined. For greys d is 0, which makes s 0 and h -1.
    if (v < 0.00001) {
        s = 0;
        h = -1;
        return;
    }
    s = (mx - mn) / mx;
    const double d = mx - mn;
    if (d <= 0) {
        h = -1;
        return;
    }
    // The maximum channel decides the sector, checked red first on ties. For r = 1, g = 0.5, b = 0
    // the result is 0.5 * 60 = 30 degrees.
    if (r == mx)
        h = (g - b) / d;
    else if (g == mx)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h *= 60;
    // When red is the maximum and blue exceeds green, the result is negative: r = 1, g = 0, b =
    // 0.5 gives -30, which becomes 330.
    if (h < 0)
        h += 360;
}

void hsv_rgb(double h, double s, double v, double& r, double& g, double& b)
{
    // Zero saturation is a grey of v whatever h is, so the -1 hue from rgb_hsv converts back
    // cleanly.
    if (s < 0.00001) {
        r = g = b = v;
        return;
    }
    const double x = h / 60.0;
    const int i = static_cast<int>(std::floor(x));
    const double f = x - i;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // Wraps negative sectors into 0..5. For h = -30, i is -1 and f is 0.5, which selects sector 5.
    switch (((i % 6) + 6) % 6) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
}

void rgb_hsv_255(int r, int g, int b, int& h, int& s, int& v)
{
    double hh, ss, vv;
    rgb_hsv(r / 255.0, g / 255.0, b / 255.0, hh, ss, vv);
    // Maps degrees onto 0..255: 180 degrees gives 127.5, which rounds to 128.
    h = redondea_hsv(hh * 255.0 / 360.0);
    s = redondea_hsv(ss * 255.0);
    v = redondea_hsv(vv * 255.0);
}

void hsv_rgb_255(int h, int s, int v, int& r, int& g, int& b)
{
    double rr, gg, bb;
    // Undoes the 255/360 hue scaling before the double conversion.
    hsv_rgb(h * 360.0 / 255.0, s / 255.0, v / 255.0, rr, gg, bb);
    r = redondea_hsv(rr * 255.0);
    g = redondea_hsv(gg * 255.0);
    b = redondea_hsv(bb * 255.0);
}

COLORREF color_arco_iris(int c, int fila)
{
    int r, g, b;
    // Column c walks the hue circle in steps of 32 per channel, with 256 at the peaks. The red,
    // green and blue ramps are offset by 16 columns each.
    r = c < 8 ? 256 : c < 16 ? (16 - c) * 32 : c < 32 ? 0 : c < 40 ? (c - 32) * 32 : 256;
    g = c < 8 ? c * 32 : c < 24 ? 256 : c < 32 ? (32 - c) * 32 : 0;
    b = c < 16 ? 0 : c < 24 ? (c - 16) * 32 : c < 40 ? 256 : (48 - c) * 32;
    // The row shifts every channel by d. Row 0 (d = 255) clamps to white and row 16 (d = -257) to
    // black. At row 8 (d = -1), column 4 gives r 256 - 1 = 255, g 128 - 1 = 127 and b 0.
    const int d = 255 - 32 * fila;
    return RGB(limita_canal(r + d), limita_canal(g + d), limita_canal(b + d));
}


Ctabla_colores& tabla_colores()
{
    // One table is shared by every caller through this function-local static.
    static Ctabla_colores t;
    return t;
}

int Ctabla_colores::carga()
{
    if (m_cargada)
        return 0;
    // The flag is set before reading, so after a failed read later calls return 0 and the table
    // stays empty.
    m_cargada = true;
    Clis l(1);
    const char* camino = camino_macros("CSV/colores.csv", nullptr);
    if (!camino || arclee(camino, l) != 0)
        return -1;
    // Null data stands for an empty file, which leaves no rows.
    lee(std::string(l.datos() ? l.datos() : "", static_cast<std::size_t>(l.numero())));
    return 0;
}

void Ctabla_colores::lee(const std::string& texto)
{
    m_colores.clear();
    m_series.clear();
    m_con_series = false;
    bool cabecera = true;
    // Splits the text on \n and drops a trailing \r. When the last line has no newline, a becomes
    // size + 1 and the loop ends.
    for (std::size_t a = 0; a < texto.size();) {
        std::size_t z = texto.find('\n', a);
        if (z == std::string::npos)
            z = texto.size();
        std::string linea = texto.substr(a, z - a);
        a = z + 1;
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        // The first line is a header and is skipped.
        if (cabecera) {
            cabecera = false;
            continue;
        }
        std::vector<std::string> c;
        for (std::size_t p = 0;;) {
            const std::size_t q = linea.find(';', p);
            // Each field is cut to at most 255 characters.
            c.push_back(linea.substr(p, std::min<std::size_t>(q == std::string::npos ? linea.size() - p : q - p, 255)));
            if (q == std::string::npos)
                break;
            p = q + 1;
        }
        // Blank or single-field lines are skipped.
        if (c.size() < 2)
            continue;
        Ccolor k;
        // Column 0 is the 0xRRGGBB value in decimal, and text that is not a number gives 0.
        // Columns 8 and 10-14 fill the other members, columns 1-7 and 9 are not read, and missing
        // columns become empty.
        k.valor = static_cast<std::uint32_t>(std::strtoul(c[0].c_str(), nullptr, 10));
        auto campo = [&](std::size_t i) { return i < c.size() ? c[i] : std::string(); };
        k.aci = std::atoi(campo(8).c_str());
        k.seguro = campo(10);
        k.ingles = campo(11);
        k.espanol = campo(12);
        k.serie = campo(13);
        k.comentario = campo(14);
        m_colores.push_back(std::move(k));
    }
}

const Ccolor* Ctabla_colores::color(int n) const
{
    if (m_colores.empty())
        return nullptr;
    const int t = static_cast<int>(m_colores.size());
    // Wraps the index both ways: with 10 colours, -1 gives 9 and 12 gives 2.
    return &m_colores[static_cast<std::size_t>(((n % t) + t) % t)];
}

const std::vector<std::vector<int>>& Ctabla_colores::series()
{
    if (m_con_series)
        return m_series;
    m_con_series = true;
    // Names that are empty or start with different characters compare as plain strings. Names with
    // the same first character go to compara_texto.
    auto compara = [](const std::string& a, const std::string& b) {
        if (a.empty() || b.empty() || a[0] != b[0])
            return a < b;
        return compara_texto(a.c_str(), b.c_str(), 0) < 0;
    };
    // The series base is the name before its last blank: "Rojo 3" gives "Rojo", and a name without
    // a blank stays whole.
    auto base = [](const std::string& s) {
        const auto p = s.rfind(' ');
        return p == std::string::npos ? s : s.substr(0, p);
    };
    std::vector<int> con;
    for (int i = 0; i < numero(); ++i)
        if (!m_colores[static_cast<std::size_t>(i)].serie.empty())
            con.push_back(i);
    // The stable sort keeps file order among equal names.
    std::stable_sort(con.begin(), con.end(), [&](int a, int b) {
        return compara(m_colores[static_cast<std::size_t>(a)].serie,
                       m_colores[static_cast<std::size_t>(b)].serie);
    });
    std::string anterior;
    // Runs of equal base in the sorted order form one group, so a base that returns after a
    // different one starts another group.
    for (int i : con) {
        const std::string b = base(m_colores[static_cast<std::size_t>(i)].serie);
        if (m_series.empty() || b != anterior)
            m_series.emplace_back();
        m_series.back().push_back(i);
        anterior = b;
    }
    // Groups with fewer colours come first. Groups of equal size are ordered by the base name of
    // their first member.
    std::stable_sort(m_series.begin(), m_series.end(), [&](const auto& a, const auto& b) {
        if (a.size() != b.size())
            return a.size() < b.size();
        return compara(base(m_colores[static_cast<std::size_t>(a[0])].serie),
                       base(m_colores[static_cast<std::size_t>(b[0])].serie));
    });
    return m_series;
}

