// DXF images into drawings, and drawings out as release-12 DXF.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/dxf.h"
#include "framework/sys/Archivo.h"

namespace
{

// Formats a colour as decimal "r:g:b" with red taken from the low byte, so 0x0000FF gives
// "255:0:0"; the writer's layer table reads this same form back with sscanf.
std::string color_rgb(COLORREF_DXF c)
{
    char b[32];
    std::snprintf(b, sizeof b, "%u:%u:%u", c & 255, (c >> 8) & 255, (c >> 16) & 255);
    return b;
}

/// The comma field k of the font part (after the seventh "|") of a style text.
std::string campo_fuente(const std::string& estilo, int k)
{
    // Each pass steps just past one '|', so after seven passes i is at the start of the font part;
    // a style text with fewer than seven bars gives an empty string. With the style text built in
    // convierte, comma field 13 of that part is the face name.
    size_t i = 0;
    for (int n = 0; n < 7; ++n) {
        i = estilo.find('|', i);
        if (i == std::string::npos)
            return {};
        ++i;
    }
    size_t f = estilo.find('|', i);
    std::string fuente = estilo.substr(i, f == std::string::npos ? std::string::npos : f - i);
    size_t p = 0;
    for (int n = 0; n < k; ++n) {
        p = fuente.find(',', p);
        if (p == std::string::npos)
            return {};
        ++p;
    }
    size_t q = fuente.find(',', p);
    return fuente.substr(p, q == std::string::npos ? std::string::npos : q - p);
}

// The '|' field k of a style text, k = 0 being the text before the first bar; missing fields give
// an empty string. The writer uses field 0 (dashed flag) and field 2 (r:g:b colour) of the text
// convierte builds.
std::string campo(const std::string& estilo, int k)
{
    size_t i = 0;
    for (int n = 0; n < k; ++n) {
        i = estilo.find('|', i);
        if (i == std::string::npos)
            return {};
        ++i;
    }
    size_t f = estilo.find('|', i);
    return estilo.substr(i, f == std::string::npos ? std::string::npos : f - i);
}

// Turns a read and completed DXF image into a drawing: convierte sets up layers and blocks, then
// convierte_bloque walks each block's entities and the add methods append integer geometry through
// convierte_punto. Per-layer tallies (colour, face, text height) collected on the way become each
// layer's style text at the end.
class Cdxf2vek
{
public:
    Cdxf2vek(Cdxf& d, Cdibujo& dib, const Copciones_importa* op) : d(d), dib(dib), op(op) {}
    int convierte();

private:
    Cdxf& d;
    Cdibujo& dib;
    const Copciones_importa* op;
    // One flag per DXF block: 1 when its extents exceed ±1000 after scaling; such blocks get no
    // drawing block of their own and are expanded in place at each insert.
    std::vector<uint8_t> explotado;
    // Per layer (0-based), pairs of colour index and number of entities counted with it; the most
    // used colour becomes the layer's colour.
    std::vector<std::vector<std::pair<int, int>>> cuenta;
    // Per layer, the face name of the first text style met on it; empty until then.
    std::vector<std::string> cara;
    // Per layer, the smallest text height met, in thousandths of a unit; 0 until the first text.
    std::vector<double> alto;
    // Picks where geometria appends: the layers' lists, or drawing block bloque_destino - 2, since
    // DXF block i (1-based i+1) becomes drawing block i-1.
    int bloque_destino = 0; // 0: model space into layers; else the 1-based DXF block
    // $PDMODE, chooses the prefix of the point block's text; tam_punto is $PDSIZE or a default.
    int modo_punto = 0;
    double tam_punto = 0;
    // The model-space transform; exploded inserts compose their insert transform into it while
    // their block is walked, and restore it afterwards.
    Cmatriz m;
    // The DXF blocks being walked, outermost first; a block already in it is a cycle, and its
    // length bounds the nesting depth.
    std::vector<int> pila;
    // Drawing block number of the "P" block used for points; 0 until the first point looks it up
    // or creates it.
    int bloque_punto = 0;
    double escala = 1.0;

    Cpunto convierte_punto(double x, double y) const;
    Cgeo& geometria(int capa, char tip, int bloi);
    void cuenta_color(int capa, int color);
    int convierte_bloque(int b);
    void agrega_punto(int capa, double x, double y);
    void agrega_linea(int capa, double x0, double y0, double x1, double y1);
    void agrega_circulo(int capa, double x0, double y0, double x1, double y1);
    void agrega_polilinea(int capa, std::vector<Cpuntod> l, bool cerrada);
    void agrega_insert(int capa, int bloi, const Cmatriz& t);
    void agrega_texto(int capa, double x0, double y0, double x1, double y1, std::string t,
                      double rot);
    void puntos_arco_combado(std::vector<Cpuntod>& l, const Cdxfver& p, const Cdxfver& q);
    int paso_arco(double radio) const;
    void cara_estilo(int capa, int estilo);
};

Cpunto Cdxf2vek::convierte_punto(double x, double y) const
{
    const double s = escala;
    if (bloque_destino == 0) {
        double rx, ry;
        m.aplica(x, y, rx, ry);
        return {redondea((s * rx - 1000.0 * dib.refx) * 1000),
                redondea((s * ry - 1000.0 * dib.refy) * 1000)};
    }
    return {redondea(s * x * 1000), redondea(s * y * 1000)};
}

// Reuses the first geometry of the same kind and block number with geoi 0, else appends a new one.
// The reference points into a vector, so it is valid only until the next geometry is appended to
// that list.
Cgeo& Cdxf2vek::geometria(int capa, char tip, int bloi)
{
    std::vector<Cgeo>& l =
        bloque_destino == 0 ? dib.capl[capa - 1].geol : dib.blol[bloque_destino - 2].geol;
    for (Cgeo& g : l)
        if (g.tip == tip && g.bloi == bloi && g.geoi == 0)
            return g;
    Cgeo g;
    g.tip = tip;
    g.bloi = bloi;
    l.push_back(g);
    return l.back();
}

// A negative colour counts as its absolute value. Colours 0 and 256 count as the layer's first
// tallied colour, which convierte tallies first from the layer's own colour, or 7 when none is
// tallied yet. A layer number out of range is ignored.
void Cdxf2vek::cuenta_color(int capa, int color)
{
    if (capa < 1 || capa > static_cast<int>(cuenta.size()))
        return;
    auto& l = cuenta[capa - 1];
    color = std::abs(color);
    if (color == 0 || color == 256)
        color = l.empty() ? 7 : l.front().first;
    for (auto& p : l)
        if (p.first == color) {
            ++p.second;
            return;
        }
    l.emplace_back(color, 1);
}

void Cdxf2vek::agrega_punto(int capa, double x, double y)
{
    // The "P" block is looked up once and cached; if it cannot be created the point is dropped and
    // the next point tries again.
    if (!bloque_punto) {
        bloque_punto = dib.busca_bloque("P", 0, false);
        if (!bloque_punto) {
            // $PDMODE up to 1 gives prefix "P", 2 gives "X", anything else "C", followed by the
            // point size.
            std::string pro = modo_punto <= 1 ? "P" : modo_punto == 2 ? "X" : "C";
            pro += real_texto_miles(tam_punto, -1);
            bloque_punto = dib.crea_bloque("P", LEN("Punto"), pro.c_str(), false);
            if (!bloque_punto)
                return;
        }
    }
    Cpuntos pl = {convierte_punto(x, y)};
    geometria(capa, 'B', bloque_punto).agrega_puntos(pl, false, nullptr, false);
}

void Cdxf2vek::agrega_linea(int capa, double x0, double y0, double x1, double y1)
{
    // A line whose ends coincide within TOLERANCIA in both x and y is stored as a point.
    if (std::fabs(x0 - x1) < TOLERANCIA && std::fabs(y0 - y1) < TOLERANCIA)
        return agrega_punto(capa, x0, y0);
    Cpuntos pl = {convierte_punto(x0, y0), convierte_punto(x1, y1)};
    geometria(capa, 'L', 0).agrega_puntos(pl, false, nullptr, false);
}

// Callers pass the circle's bounding box corners, centre minus and plus the radius; a radius below
// TOLERANCIA leaves one point.
void Cdxf2vek::agrega_circulo(int capa, double x0, double y0, double x1, double y1)
{
    if (std::fabs(x0 - x1) < TOLERANCIA && std::fabs(y0 - y1) < TOLERANCIA)
        return agrega_punto(capa, x0, y0);
    Cpuntos pl = {convierte_punto(x0, y0), convierte_punto(x1, y1)};
    geometria(capa, 'C', 0).agrega_puntos(pl, false, nullptr, false);
}

// Takes the list by value so it can drop consecutive duplicates; a last point equal to the first
// is removed and closes the line. Example: (0,0),(1,0),(1,0),(0,0) becomes (0,0),(1,0),(0,0), then
// (0,0),(1,0) closed, and with two points it goes out as a plain line.
void Cdxf2vek::agrega_polilinea(int capa, std::vector<Cpuntod> l, bool cerrada)
{
    auto igual = [](const Cpuntod& a, const Cpuntod& b) {
        return std::fabs(a.x - b.x) < TOLERANCIA && std::fabs(a.y - b.y) < TOLERANCIA;
    };
    l.erase(std::unique(l.begin(), l.end(), igual), l.end());
    if (l.size() > 1 && igual(l.back(), l.front())) {
        l.pop_back();
        cerrada = true;
    }
    if (l.empty())
        return;
    if (l.size() == 1)
        return agrega_punto(capa, l[0].x, l[0].y);
    if (l.size() == 2)
        return agrega_linea(capa, l[0].x, l[0].y, l[1].x, l[1].y);
    Cpuntos pl;
    for (const Cpuntod& p : l)
        pl.push_back(convierte_punto(p.x, p.y));
    geometria(capa, 'L', 0).agrega_puntos(pl, cerrada, nullptr, false);
}

// The block is stored by the images of (0,0), (1,1) and (1,0). When (1,0) shares y with the origin
// and x with (1,1), the insert is neither turned nor sheared and two points suffice; otherwise the
// third point carries the turn, which the writer reads back for the INSERT's scales and angle.
void Cdxf2vek::agrega_insert(int capa, int bloi, const Cmatriz& t)
{
    double x[3], y[3];
    t.aplica(0, 0, x[0], y[0]);
    t.aplica(1, 1, x[1], y[1]);
    t.aplica(1, 0, x[2], y[2]);
    Cpunto p0 = convierte_punto(x[0], y[0]), p1 = convierte_punto(x[1], y[1]),
           p2 = convierte_punto(x[2], y[2]);
    Cpuntos pl = {p0, p1};
    if (!(p0.y == p2.y && p1.x == p2.x))
        pl.push_back(p2);
    geometria(capa, 'B', bloi).agrega_puntos(pl, false, nullptr, false);
}

void Cdxf2vek::agrega_texto(int capa, double x0, double y0, double x1, double y1, std::string t,
                            double rot)
{
    // Leading and trailing blanks are cut and a text of blanks only is dropped; '|' becomes ';'.
    size_t a = t.find_first_not_of(" \t\r\n"), b = t.find_last_not_of(" \t\r\n");
    if (a == std::string::npos)
        return;
    t = t.substr(a, b - a + 1);
    std::replace(t.begin(), t.end(), '|', ';');
    // Corners: base (x0,y0), bottom right (x1,y0), top right (x1,y1); the two right corners are
    // turned about the base by rot, which callers give in degrees.
    double px[3] = {x0, x1, x1}, py[3] = {y0, y0, y1};
    if (std::fabs(rot) >= TOLERANCIA) {
        Ctransforma g;
        g.rotacion_punto(rot, x0, y0);
        for (int k = 1; k < 3; ++k) {
            const double xx = px[k], yy = py[k];
            px[k] = g.m11 * xx + g.m21 * yy + g.dx;
            py[k] = g.m12 * xx + g.m22 * yy + g.dy;
        }
    }
    Cpunto p0 = convierte_punto(px[0], py[0]), p1 = convierte_punto(px[1], py[1]),
           p2 = convierte_punto(px[2], py[2]);
    // Stored as base, top right and, when turned, bottom right; the writer takes the height from
    // the last two and the angle from base to bottom right.
    Cpuntos pl = {p0, p2};
    if (!(p0.y == p1.y && p2.x == p1.x))
        pl.push_back(p1);
    geometria(capa, 'T', 0).agrega_puntos(pl, false, t.c_str(), false);
    // The text height is the right edge's length; the layer keeps the smallest non-zero one in
    // thousandths, so a height of 2.5 records 2500.
    const double dist = std::hypot(px[2] - px[1], py[2] - py[1]);
    double& h = alto[capa - 1];
    if (h == 0 || (dist >= TOLERANCIA && dist * 1000 < h))
        h = std::round(dist * 1000);
}

// Angle step in degrees for bulged segments, from the radius against the drawing width W, with A =
// W/100 and B = W/500. With W = 1000 (A 10, B 2): radius 6 gives v 20, step 15; radius 9 gives v
// 13, step 10; radius 10 gives v 10, step 5. A radius below TOLERANCIA gives 15.
int Cdxf2vek::paso_arco(double radio) const
{
    if (std::fabs(radio) < TOLERANCIA)
        return 15;
    const double W = d.xmax - d.xmin, A = W / 100, B = W / 500;
    if (A == B)
        return 5; // a drawing without width: the finest step
    const double v = std::round(10 + 20 * (A - std::fabs(radio)) / (A - B));
    return v > 15 ? 15 : (v >= 11 ? 10 : 5);
}

// Appends the points of the bulged segment from p towards q, leaving q for the caller, which adds
// it as the next vertex. A straight segment, coinciding ends or a failed arco_de_combado add
// nothing.
void Cdxf2vek::puntos_arco_combado(std::vector<Cpuntod>& l, const Cdxfver& p, const Cdxfver& q)
{
    if (std::fabs(p.combado) < TOLERANCIA || std::hypot(q.x - p.x, q.y - p.y) < TOLERANCIA)
        return;
    Cdxfent arco;
    if (arco_de_combado(p.x, p.y, q.x, q.y, p.combado, arco))
        return;
    auto ang = [&](double x, double y) {
        double a = std::atan2(y - arco.y[0], x - arco.x[0]) * 180 / M_PI;
        return a < 0 ? a + 360 : a;
    };
    // Angles in degrees 0 to 360. A positive bulge turns counter-clockwise, so a2 is raised above
    // a1; a negative one raises a1, making F negative. A bulge of 1 gives F = 180, and a step of
    // 15 makes 12 points.
    double a1 = ang(p.x, p.y), a2 = ang(q.x, q.y);
    if (p.combado > 0 && a2 <= a1)
        a2 += 360;
    if (p.combado < 0 && a1 <= a2)
        a1 += 360;
    const double F = std::fmod(a2 - a1, 360.0);
    // A coordinate out of range gives no arc, not a count taken from a NaN.
    if (!std::isfinite(F) || !std::isfinite(a1) || !std::isfinite(arco.r) ||
        !std::isfinite(arco.x[0]) || !std::isfinite(arco.y[0]))
        return;
    const int g = paso_arco(arco.r);
    int n = static_cast<int>(std::round(std::fabs(F))) / g;
    if (n < 1)
        n = 1;
    // i starts at 0, so the first point lies at p's own angle.
    for (int i = 0; i < n; ++i) {
        const double a = (a1 + i * F / n) * M_PI / 180;
        l.push_back({arco.x[0] + arco.r * std::cos(a), arco.y[0] + arco.r * std::sin(a)});
    }
}

// The first style met on a layer fixes its face: the TrueType name when present, else the font
// file, and "?" for a style index out of range. Commas and bars become spaces because the name
// goes into a comma field of the '|'-separated style text built in convierte.
void Cdxf2vek::cara_estilo(int capa, int estilo)
{
    if (capa < 1 || !cara[capa - 1].empty())
        return;
    if (estilo >= 1 && estilo <= static_cast<int>(d.estl.size())) {
        const Cdxfest& e = d.estl[estilo - 1];
        cara[capa - 1] = !e.truetype.empty() ? e.truetype : e.fuente;
    } else
        cara[capa - 1] = "?";
    std::replace(cara[capa - 1].begin(), cara[capa - 1].end(), ',', ' ');
    std::replace(cara[capa - 1].begin(), cara[capa - 1].end(), '|', ' ');
}

// Converts the entities of DXF block b (0 is model space) into the current target. A block already
// being walked, or nesting deeper than DXF_PROFUNDIDAD, is logged and gives 0.
int Cdxf2vek::convierte_bloque(int b)
{
    if (std::find(pila.begin(), pila.end(), b) != pila.end()) {
        d.registro.push_back(std::string(LEN("Bloque cíclico ignorado")) + ": " + d.blol[b].nombre);
        return 0;
    }
    if (static_cast<int>(pila.size()) >= DXF_PROFUNDIDAD) {
        d.registro.push_back(std::string(LEN("Bloques anidados en exceso")) + ": " +
                             d.blol[b].nombre);
        return 0;
    }
    pila.push_back(b);
    Cdxfblo& bl = d.blol[b];
    const int n = static_cast<int>(bl.entl.size());
    for (int i = 0; i < n; ++i) {
        // Progress text every 100 entities, as "100 / 2500".
        if ((i + 1) % 100 == 0) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%d / %d", i + 1, n);
            persona().texto(buf);
        }
        const Cdxfent& e = d.blol[b].entl[i];
        // Entities with layer 0 or in paper space are skipped.
        if (e.capa == 0 || e.papel)
            continue;
        // Colour 0 takes the enclosing block's colour; an entity on layer 1 takes the block's
        // layer when that is 2 or more. Exploded inserts set these block values to the insert's
        // own while they are walked.
        const int color = e.color == 0 ? d.blol[b].color : e.color;
        const int capa = e.capa >= 2 ? e.capa : (d.blol[b].capa >= 2 ? d.blol[b].capa : 1);
        // The import options filter model space only: hidden or frozen layers when asked, layers
        // outside a non-empty keep list, and layers in the remove list.
        if (bloque_destino == 0 && op) {
            const Cdxfcap& cp = d.capl[capa - 1];
            if ((op->sin_ocultas && cp.oculta) || (op->sin_congeladas && (cp.flags & 1)))
                continue;
            const std::string& nc = cp.nombre;
            auto en = [&](const std::vector<std::string>& l) {
                return std::any_of(l.begin(), l.end(), [&](const std::string& x) {
                    return compara_texto(x.c_str(), nc.c_str(), 1) == 0;
                });
            };
            if ((!op->conserva.empty() && !en(op->conserva)) || en(op->quita))
                continue;
        }
        // Whether the entity counts toward its layer's colour tally; kinds not converted clear it.
        bool hecho = true;
        switch (e.tip) {
        case DXF_POINT:
            agrega_punto(capa, e.x[0], e.y[0]);
            break;
        case DXF_LINE:
        case DXF_XLINE:
        case DXF_MLINE:
        case DXF_RAY:
        case DXF_3DLINE:
            agrega_linea(capa, e.x[0], e.y[0], e.x[1], e.y[1]);
            break;
        case DXF_CIRCLE:
            agrega_circulo(capa, e.x[0] - e.r, e.y[0] - e.r, e.x[0] + e.r, e.y[0] + e.r);
            break;
        case DXF_TRACE:
        case DXF_SOLID:
            // Corners in the order 0, 1, 3, 2 make the outline of a TRACE or SOLID.
            agrega_polilinea(
                capa, {{e.x[0], e.y[0]}, {e.x[1], e.y[1]}, {e.x[3], e.y[3]}, {e.x[2], e.y[2]}},
                true);
            break;
        case DXF_3DFACE:
        case DXF_3DSOLID:
            // Bit k of flags hides the edge from corner k to corner k+1.
            for (int k = 0; k < 4; ++k)
                if (!(e.flags & (1 << k)))
                    agrega_linea(capa, e.x[k], e.y[k], e.x[(k + 1) % 4], e.y[(k + 1) % 4]);
            break;
        case DXF_POLYLINE: {
            std::vector<Cpuntod> l;
            const size_t nv = e.ver.size();
            // Each vertex is followed by its bulged points; the closing segment uses the last
            // vertex's bulge back to the first when bit 1 is set.
            for (size_t k = 0; k < nv; ++k) {
                l.push_back({e.ver[k].x, e.ver[k].y});
                if (k + 1 < nv)
                    puntos_arco_combado(l, e.ver[k], e.ver[k + 1]);
                else if (e.flags & 1)
                    puntos_arco_combado(l, e.ver[k], e.ver[0]);
            }
            agrega_polilinea(capa, l, e.flags & 1);
            break;
        }
        case DXF_TEXT: {
            cara_estilo(capa, e.estilo);
            double x1 = e.x[0], y1 = e.y[0], x2 = e.x[1], y2 = e.y[1], h = e.alto;
            int jh = e.jh, jv = e.jv;
            // Alignment 4 is treated as centred with vertical alignment 2.
            if (jh == 4) {
                jh = 1;
                jv = 2;
            }
            // Without a height, it is the distance between the two points, doubled for vertical
            // alignment 2. With a height and a base y of about 0, the base is found from the
            // alignment point: y2 for 1, y2 - h/2 for 2, y2 - h for 3.
            if (h < TOLERANCIA) {
                h = std::fabs(y2 - y1);
                if (jv == 2)
                    h *= 2;
            } else if (std::fabs(y1) < TOLERANCIA) {
                y1 = jv == 1 ? y2 : jv == 2 ? y2 - h / 2 : jv == 3 ? y2 - h : y1;
            }
            const double nc = static_cast<double>(e.texto.size());
            // Width is estimated per character: 0.8 of the height, or i41 thousandths of it.
            // Height 2.5 and "ABCD" with i41 0 give 8. With both points set, centred texts take
            // twice their distance and right-aligned ones that distance.
            double w = e.i41 == 0 ? h * 0.8 * nc : e.i41 * h / 1000 * nc;
            if (std::fabs(x1) < TOLERANCIA && std::fabs(x2) >= TOLERANCIA)
                x1 = jh == 0 ? x2 : jh == 1 ? x2 - w / 2 : jh == 2 ? x2 - w : x1;
            else if (std::fabs(x1) >= TOLERANCIA && std::fabs(x2) >= TOLERANCIA) {
                if (jh == 1)
                    w = 2 * std::fabs(x2 - x1);
                else if (jh == 2)
                    w = std::fabs(x2 - x1);
            }
            agrega_texto(capa, x1, y1, x1 + w, y1 + h, e.texto, e.i50 / 10.0);
            break;
        }
        case DXF_MTEXT:
            cara_estilo(capa, e.estilo);
            // The box hangs below the insertion point by alto and runs ancho to the right; a50
            // goes from radians to degrees.
            agrega_texto(capa, e.x[0], e.y[0] - e.alto, e.x[0] + e.ancho, e.y[0], e.texto,
                         e.a50 * 180 / M_PI);
            break;
        case DXF_INSERT:
        case DXF_DIMENSION: {
            // e.bloque is 1-based; values below 2 point at model space or nothing, and a block
            // inserting itself is skipped.
            if (e.bloque < 2 || e.bloque - 1 == b) {
                hecho = false;
                break;
            }
            const int ib = e.bloque - 1;
            Cmatriz t;
            if (e.tip == DXF_INSERT) {
                // The block's base point goes to the origin, then scale (a factor below TOLERANCIA
                // counts as 1), the turn from degrees and the move to the insertion point. No
                // transform is built for a DIMENSION.
                const double sx = std::fabs(e.escala[0]) < TOLERANCIA ? 1 : e.escala[0];
                const double sy = std::fabs(e.escala[1]) < TOLERANCIA ? 1 : e.escala[1];
                t.insercion(-d.blol[ib].x, -d.blol[ib].y, sx, sy, e.a50 * M_PI / 180, e.x[0],
                            e.y[0]);
            }
            if (!explotado[ib]) {
                agrega_insert(capa, e.bloque - 1, t);
            } else {
                // An exploded block is walked in place with the composed transform, the insert's
                // colour and layer standing in for the block's, all restored after the walk.
                const int16_t color_antes = d.blol[ib].color, capa_antes = d.blol[ib].capa;
                d.blol[ib].color = static_cast<int16_t>(color);
                d.blol[ib].capa = static_cast<int16_t>(capa);
                const Cmatriz antes = m;
                m = Cmatriz::producto(m, t);
                int r = convierte_bloque(ib);
                m = antes;
                d.blol[ib].color = color_antes;
                d.blol[ib].capa = capa_antes;
                if (r) {
                    pila.pop_back();
                    return r;
                }
            }
            break;
        }
        case DXF_ELLIPSE:
            d.registro.push_back("ELLIPSE ignorada");
            hecho = false;
            break;
        case DXF_ARC:
            d.registro.push_back("ARC ignorada");
            hecho = false;
            break;
        case DXF_SPLINE:
            d.registro.push_back("SPLINE ignorada");
            hecho = false;
            break;
        case DXF_HATCH: {
            // The completed boundaries are drawn as closed lines.
            for (const Cdxfent& p : e.bordes) {
                std::vector<Cpuntod> l;
                for (const Cdxfver& v : p.ver)
                    l.push_back({v.x, v.y});
                agrega_polilinea(capa, l, true);
            }
            break;
        }
        default: {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s: %d",
                          LEN("Tipo de otras ENTIDADES ignoradas en la importación"), e.tip);
            d.registro.push_back(buf);
            hecho = false;
            break;
        }
        }
        if (hecho)
            cuenta_color(capa, color);
    }
    pila.pop_back();
    return 0;
}

// Reads the point settings, scale and reference, mirrors the layers and blocks, converts the kept
// blocks and then model space, refits block extents, builds the layer styles and joins lines. An
// extents pass that answers non-zero stops it with that value.
int Cdxf2vek::convierte()
{
    Cproceso_persona proceso(LEN("Importando DXF"));
    if (int i = d.busca_variable("$PDMODE"))
        modo_punto = d.varl[i - 1].entero;
    if (int i = d.busca_variable("$PDSIZE"))
        tam_punto = d.varl[i - 1].x;
    // Without $PDSIZE the point size is a hundredth of the drawing width rounded to hundredths:
    // width 1234 gives 12.34.
    if (tam_punto < TOLERANCIA)
        tam_punto = std::round((d.xmax - d.xmin) / 100 * 100) / 100;
    if (op && op->escala > 0 && std::isfinite(op->escala))
        escala = op->escala;
    dib.libera();
    // The reference is in thousands of units: xmin 12000 at scale 1 gives 12.
    dib.refx = redondea(escala * d.xmin / 1000);
    dib.refy = redondea(escala * d.ymin / 1000);
    const size_t nc = d.capl.size();
    cuenta.assign(nc, {});
    cara.assign(nc, {});
    alto.assign(nc, 0);
    for (size_t i = 0; i < nc; ++i) {
        // Layers keep the DXF order and numbering; an empty name becomes "0", and '|', CR and LF
        // become '_'. Each layer's own colour is tallied before any entity, so it is the colour
        // BYLAYER counts as.
        std::string nombre = d.capl[i].nombre.empty() ? "0" : d.capl[i].nombre;
        std::replace_if(
            nombre.begin(), nombre.end(), [](char c) { return c == '|' || c == '\r' || c == '\n'; },
            '_');
        Ccap c;
        c.cod = nombre;
        c.res = nombre;
        dib.capl.push_back(c);
        Centrada en;
        en.indice = static_cast<int32_t>(dib.capl.size());
        dib.orden_capas.agrega(en);
        cuenta_color(static_cast<int>(i) + 1, d.capl[i].color);
    }
    // DXF block i becomes drawing block i-1; block 0 is model space and gets none.
    for (size_t i = 1; i < d.blol.size(); ++i) {
        Cblo b;
        b.cod = d.blol[i].nombre;
        std::replace_if(
            b.cod.begin(), b.cod.end(), [](char c) { return c == '|' || c == '\r' || c == '\n'; },
            '_');
        b.res = b.cod;
        dib.blol.push_back(b);
        Centrada en;
        en.indice = static_cast<int32_t>(dib.blol.size());
        dib.orden_bloques.agrega(en);
    }
    std::vector<std::array<double, 4>> cajas;
    if (int r = d.extensiones_bloques(cajas))
        return r;
    // A block whose scaled extents pass ±1000 on any side is exploded at each insert instead of
    // kept.
    explotado.assign(d.blol.size(), 0);
    for (size_t i = 1; i < d.blol.size(); ++i) {
        const auto& c = cajas[i];
        if (escala * c[0] < -1000 || escala * c[1] < -1000 || escala * c[2] > 1000 ||
            escala * c[3] > 1000)
            explotado[i] = 1;
    }
    // Kept blocks are filled before model space, each as its own target.
    for (size_t i = 1; i < d.blol.size(); ++i) {
        if (explotado[i])
            continue;
        bloque_destino = static_cast<int>(i) + 1;
        if (int r = convierte_bloque(static_cast<int>(i)))
            return r;
    }
    bloque_destino = 0;
    if (int r = convierte_bloque(0))
        return r;
    // Block extents, bottom up; blocks in a cycle stay as they are.
    std::vector<bool> espera(dib.blol.size(), false);
    for (size_t i = 0; i + 1 < d.blol.size() && i < dib.blol.size(); ++i)
        espera[i] = !explotado[i + 1];
    for (bool avanza = true; avanza;) {
        avanza = false;
        for (size_t i = 0; i < dib.blol.size(); ++i) {
            if (!espera[i])
                continue;
            bool libre = true;
            for (const Cgeo& g : dib.blol[i].geol)
                if (g.tip == 'B' && g.bloi >= 1 && g.bloi <= static_cast<int>(espera.size()) &&
                    espera[g.bloi - 1] && g.bloi - 1 != static_cast<int>(i))
                    libre = false;
            if (!libre)
                continue;
            dib.blol[i].rec = {0, 0, 1000, 1000};
            dib.reencaja_bloque(static_cast<int>(i) + 1);
            espera[i] = false;
            avanza = true;
        }
    }
    // Layer styles from the most used colour.
    for (size_t i = 0; i < nc; ++i) {
        int color = 0, mejor = 0;
        for (const auto& p : cuenta[i])
            if (p.second > mejor) {
                mejor = p.second;
                color = p.first;
            }
        const COLORREF_DXF c = d.rgb_color(color);
        bool trazos = false;
        const int tl = d.capl[i].tlin;
        // A layer whose line type has dashes gets the dashed flag in field 0.
        if (tl >= 1 && tl <= static_cast<int>(d.tipl.size()) && d.tipl[tl - 1].n)
            trazos = true;
        // The DXF line weight is multiplied by 10; values below 1 become 0.
        const int grosor = d.capl[i].grosor * 10 < 1 ? 0 : d.capl[i].grosor * 10;
        char buf[512];
        // Field 0 dashed flag, 1 weight, 2 and 5 the colour as r:g:b, comma field 13 of the font
        // part the face, and the last value the smallest text height.
        std::snprintf(
            buf, sizeof buf,
            "%d|%d|%s|0|13;0|%s|255:255:255|0,0,0,0,400,0,0,0,0,0,0,0,0,%s,0:0:0,0,%.15g|",
            trazos ? 2 : 0, grosor, color_rgb(c).c_str(), color_rgb(c).c_str(), cara[i].c_str(),
            alto[i]);
        dib.capl[i].estilo.pon_texto(buf);
    }
    // Lines joined where their ends meet.
    for (Cblo& b : dib.blol)
        for (Cgeo& g : b.geol) {
            if (g.tip != 'L')
                continue;
            Cpoligonal set;
            Cgeo copia;
            copia.copia(g);
            if (carga_lineas(copia, set, true) == 0 && set.une_extremos(0) == 0)
                descarga_lineas(set, g, true);
        }
    dib.calcula();
    dib.modificado = 0;
    return 0;
}

} // namespace

int dxf_a_dibujo(Cdxf& d, Cdibujo& dib, const Copciones_importa* op)
{
    Cdxf2vek c(d, dib, op);
    return c.convierte();
}

int importa_dxf(Cdibujo& dib, const char* nombre, const std::string* bytes,
                const Copciones_importa* op, std::vector<std::string>* registro)
{
    Cdxf d;
    // The image is read from the bytes when given, else from the file; a read error returns before
    // any conversion.
    d.mlim = 1;
    int e = bytes ? d.lee_memoria(nombre, *bytes) : d.lee_archivo(nombre);
    if (e)
        return e;
    e = dxf_a_dibujo(d, dib, op);
    // The log goes to the caller when asked for, else it is printed.
    if (registro)
        *registro = d.registro;
    else
        for (const std::string& l : d.registro)
            imprime_salida("%s\r\n", l.c_str());
    return e;
}

// Writer.

std::string numero_dxf(double v)
{
    // A value printed without a decimal point gets ".0" so it reads as a real: 3 gives "3.0".
    std::string t = real_texto(v, -1);
    if (t.find('.') == std::string::npos)
        t += ".0";
    return t;
}

namespace
{

// The face name from comma field 13 of the layer style, cut at its first dot, so "arial.ttf" gives
// "arial"; an empty name becomes "STANDARD" only when asked.
std::string estilo_texto(const Ccap& c, bool estandar)
{
    std::string f = campo_fuente(c.estilo.texto, 13);
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i] == '.') {
            f.resize(i);
            break;
        }
    if (f.empty() && estandar)
        f = "STANDARD";
    return f;
}

// Appends the DXF text to s, each line ended by CRLF; par writes a group code line then its value
// line.
class Cescritor
{
public:
    Cescritor(Cdibujo& d, std::string& s) : dib(d), s(s) {}
    int escribe();

private:
    Cdibujo& dib;
    std::string& s;
    void l(const char* t) { s += t, s += "\r\n"; }
    void l(const std::string& t) { l(t.c_str()); }
    void par(const char* codigo, const std::string& v) { l(codigo), l(v); }
    void geometria(const Cgeo& g, const Ccap* capa, bool en_bloque);
};

void Cescritor::geometria(const Cgeo& g, const Ccap* capa, bool en_bloque)
{
    // Only geometries with geoi 0 are written, as in geometria on import.
    if (g.geoi != 0)
        return;
    const std::string nc = capa && !capa->cod.empty() ? capa->cod : "0";
    for (int da = 0; da < g.numero_datos(); ++da) {
        Centidad e;
        if (e.lee(g, da) != 0)
            continue;
        std::vector<Cpuntod> p;
        for (const Cpunto& q : e.punl) {
            // Points go back from thousandths to units; outside blocks the reference (thousands of
            // units) is added back.
            double x = q.x / 1000.0, y = q.y / 1000.0;
            if (!en_bloque) {
                x += dib.refx * 1000.0;
                y += dib.refy * 1000.0;
            }
            p.push_back({x, y});
        }
        switch (g.tip) {
        case 'B': {
            if (g.bloi < 1 || g.bloi > static_cast<int>(dib.blol.size()))
                break;
            const Cblo& b = dib.blol[g.bloi - 1];
            // A single point is written as a POINT.
            if (p.size() == 1) {
                par("  0", "POINT");
                par("  8", nc);
                par(" 10", numero_dxf(p[0].x));
                par(" 20", numero_dxf(p[0].y));
                break;
            }
            if (p.size() != 2 && p.size() != 3)
                break;
            par("  0", "INSERT");
            par("  8", nc);
            par("  2", b.cod);
            const double W = (b.rec.x1 - static_cast<double>(b.rec.x0)) / 1000.0,
                         H = (b.rec.y1 - static_cast<double>(b.rec.y0)) / 1000.0;
            // A block width or height below TOLERANCIA leaves the value undivided.
            auto divide = [](double v, double m) { return m < TOLERANCIA ? v : v / m; };
            // Two points: origin and the (1,1) corner, whose offsets over the block size are the
            // scales. Three: origin, (1,1) and (1,0), so x scale is |(1,0) - origin|, y scale
            // |(1,0) - (1,1)| with a sign from the angles seen from (1,1), and the angle runs from
            // origin to (1,0).
            if (p.size() == 2) {
                par(" 10", numero_dxf(p[0].x));
                par(" 20", numero_dxf(p[0].y));
                par(" 41", numero_dxf(divide(p[1].x - p[0].x, W)));
                par(" 42", numero_dxf(divide(p[1].y - p[0].y, H)));
            } else {
                double a1 = std::atan2(p[0].y - p[1].y, p[0].x - p[1].x);
                if (a1 < 0)
                    a1 += 2 * M_PI;
                double a2 = std::atan2(p[2].y - p[1].y, p[2].x - p[1].x);
                while (a2 < a1)
                    a2 += 2 * M_PI;
                const double sg = a2 <= std::fabs(a1 + M_PI / 2) ? 1 : -1;
                par(" 10", numero_dxf(p[0].x));
                par(" 20", numero_dxf(p[0].y));
                par(" 41", numero_dxf(divide(std::hypot(p[2].x - p[0].x, p[2].y - p[0].y), W)));
                par(" 42",
                    numero_dxf(sg * divide(std::hypot(p[2].x - p[1].x, p[2].y - p[1].y), H)));
                par(" 50", numero_dxf(std::atan2(p[2].y - p[0].y, p[2].x - p[0].x) * 180 / M_PI));
            }
            break;
        }
        case 'L':
            par("  0", "POLYLINE");
            par("  8", nc);
            // Group 66 says VERTEX records follow up to SEQEND; 70 = 1 marks it closed.
            par(" 66", "1");
            if (e.cerrada)
                par(" 70", "1");
            for (const Cpuntod& q : p) {
                par("  0", "VERTEX");
                par("  8", nc);
                par(" 10", numero_dxf(q.x));
                par(" 20", numero_dxf(q.y));
            }
            par("  0", "SEQEND");
            par("  8", nc);
            break;
        case 'T':
            par("  0", "TEXT");
            par("  8", nc);
            // Two points are base and top right, so the height is their y difference; three add
            // the bottom right, giving the height from the right edge and the angle from base to
            // bottom right.
            if (p.size() == 1) {
                par(" 10", numero_dxf(p[0].x));
                par(" 20", numero_dxf(p[0].y));
            } else if (p.size() == 2) {
                par(" 10", numero_dxf(p[0].x));
                par(" 20", numero_dxf(p[0].y));
                par(" 40", numero_dxf(p[1].y - p[0].y));
            } else if (p.size() == 3) {
                par(" 10", numero_dxf(p[0].x));
                par(" 20", numero_dxf(p[0].y));
                par(" 40", numero_dxf(std::hypot(p[2].x - p[1].x, p[2].y - p[1].y)));
                par(" 50", numero_dxf(std::atan2(p[2].y - p[0].y, p[2].x - p[0].x) * 180 / M_PI));
            } else
                imprime_salida("vek2dxf text error\n");
            {
                // One line per TEXT: line breaks would cut the pair structure.
                std::string t = e.tex;
                std::replace(t.begin(), t.end(), '\r', ' ');
                std::replace(t.begin(), t.end(), '\n', ' ');
                par("  1", t);
            }
            // Only layer texts get a style name; block texts have none.
            if (capa)
                par("  7", estilo_texto(*capa, false));
            break;
        default:
            break;
        }
    }
}

int Cescritor::escribe()
{
    // Header, then tables of two line types, layers and styles, blocks when any has a name, and
    // the entities of each layer in order. A non-zero answer from the progress text stops it with
    // 1, leaving the text written so far.
    l("  0\r\nSECTION\r\n  2\r\nHEADER");
    l("  9\r\n$ACADVER\r\n  1\r\nAC1009");
    l("  0\r\nENDSEC");
    l("  0\r\nSECTION\r\n  2\r\nTABLES");
    l("  0\r\nTABLE\r\n  2\r\nLTYPE");
    l("  0\r\nLTYPE\r\n  2\r\nCONTINUOUS\r\n 70\r\n     0\r\n  3\r\nSolid line\r\n 72\r\n    "
      "65\r\n 73\r\n     0\r\n 40\r\n0.0");
    l("  0\r\nLTYPE\r\n  2\r\nACAD_ISO07W100\r\n 70\r\n     0\r\n  3\r\n ISO punto. . . . . . . "
      ". . . . . . . . . . . .\r\n 72\r\n    65\r\n 73\r\n     2\r\n 40\r\n3.0\r\n 49\r\n0.0\r\n "
      "49\r\n-3.0");
    l("  0\r\nENDTAB");
    l("  0\r\nTABLE\r\n  2\r\nLAYER");
    for (const Ccap& c : dib.capl) {
        if (c.cod.empty())
            continue;
        l("  0\r\nLAYER");
        par("  2", c.cod);
        l(" 70\r\n     0");
        COLORREF_DXF rgb = 0;
        {
            // The layer colour is field 2 of its style as r:g:b, mapped to the nearest index;
            // index 0 becomes 7.
            std::string t = campo(c.estilo.texto, 2);
            unsigned r = 0, g = 0, b = 0;
            if (std::sscanf(t.c_str(), "%u:%u:%u", &r, &g, &b) == 3)
                rgb = (r & 255) | ((g & 255) << 8) | ((b & 255) << 16);
        }
        int ic = indice_color_cercano(rgb);
        if (ic == 0)
            ic = 7;
        par(" 62", "     " + std::to_string(ic));
        // A non-zero field 0 gives the dashed line type, else CONTINUOUS.
        par("  6",
            std::atoi(campo(c.estilo.texto, 0).c_str()) != 0 ? "ACAD_ISO07W100" : "CONTINUOUS");
    }
    l("  0\r\nENDTAB");
    l("  0\r\nTABLE\r\n  2\r\nSTYLE");
    // Layers sharing a face name share one STYLE entry.
    std::vector<std::string> hechos;
    for (const Ccap& c : dib.capl) {
        if (c.cod.empty())
            continue;
        std::string n = estilo_texto(c, true);
        if (std::find(hechos.begin(), hechos.end(), n) != hechos.end())
            continue;
        hechos.push_back(n);
        l("  0\r\nSTYLE");
        par("  2", n);
        l(" 70\r\n     0\r\n 40\r\n0.0\r\n 41\r\n1.0\r\n 50\r\n0.0\r\n 71\r\n     0\r\n "
          "42\r\n2.5");
        par("  3", n);
    }
    l("  0\r\nENDTAB");
    l("  0\r\nENDSEC");
    bool bloques = false;
    const int nb = static_cast<int>(dib.blol.size());
    for (int i = 0; i < nb; ++i) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "B: %d / %d", i + 1, nb);
        if (persona().texto(buf))
            return 1;
        const Cblo& b = dib.blol[i];
        if (b.cod.empty())
            continue;
        if (!bloques)
            l("  0\r\nSECTION\r\n  2\r\nBLOCKS");
        bloques = true;
        l("  0\r\nBLOCK");
        par("  2", b.cod);
        l(" 70\r\n     0");
        l(" 10\r\n0.0");
        l(" 20\r\n0.0");
        for (const Cgeo& g : b.geol)
            geometria(g, nullptr, true);
        l("  0\r\nENDBLK");
    }
    if (bloques)
        l("  0\r\nENDSEC");
    l("  0\r\nSECTION\r\n  2\r\nENTITIES");
    const int nc = static_cast<int>(dib.capl.size());
    for (int i = 0; i < nc; ++i) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "C: %d / %d", i + 1, nc);
        if (persona().texto(buf))
            return 1;
        for (const Cgeo& g : dib.capl[i].geol)
            geometria(g, &dib.capl[i], false);
    }
    l("  0\r\nENDSEC");
    l("  0\r\nEOF");
    return 0;
}

} // namespace

int texto_dxf_dibujo(Cdibujo& dib, std::string& sal)
{
    sal.clear();
    // Element texts go out as free texts. The decomposition works on a copy: saving a DXF
    // must not turn the drawing's own element texts into free ones.
    const bool con_textos = std::any_of(dib.capl.begin(), dib.capl.end(), [](const Ccap& c) {
        return std::any_of(c.geol.begin(), c.geol.end(), [](const Cgeo& g) {
            return g.tip != 'T' && g.geoi == 0 && !g.texl.empty();
        });
    });
    if (!con_textos) {
        Cescritor e(dib, sal);
        return e.escribe();
    }
    Cdibujo copia;
    if (int r = copia.copia(dib))
        return r;
    copia.arc = dib.arc;
    if (int r = copia.descompone_referencias())
        return r;
    Cescritor e(copia, sal);
    return e.escribe();
}

int graba_dxf_dibujo(Cdibujo& dib, const char* ruta)
{
    Cproceso_persona proceso(LEN("Grabando"));
    std::string s;
    const int r = texto_dxf_dibujo(dib, s);
    // The file gets what was written, even when the person stopped half way.
    if (arcgraba_bytes(ruta, s.data(), static_cast<int64_t>(s.size())))
        return -1;
    return r;
}

namespace
{

// Replaces the extension after the last slash or backslash only: "a.b/plano" gives
// "a.b/plano.vek", and a null path gives ".vek".
std::string con_extension(const char* ruta, const char* ext)
{
    std::string n = ruta ? ruta : "";
    size_t barra = n.find_last_of("/\\"), punto = n.rfind('.');
    if (punto != std::string::npos && (barra == std::string::npos || punto > barra))
        n.resize(punto);
    return n + "." + ext;
}

// The part after the last slash or backslash, or the whole text.
std::string nombre_archivo(const char* ruta)
{
    std::string n = ruta ? ruta : "";
    size_t barra = n.find_last_of("/\\");
    return barra == std::string::npos ? n : n.substr(barra + 1);
}

} // namespace

int dxf2vek(const char* ruta, const Copciones_importa* op)
{
    const std::string destino = con_extension(ruta, "vek");
    std::error_code ec;
    // An error while checking counts as no file, so no question is asked.
    if (std::filesystem::exists(std::filesystem::path(a_utf8(destino)), ec)) {
        const std::string texto =
            formatea("%s\n(%s)", LEN("Existe el archivo, quiere reescribirlo"), destino.c_str());
        // Any non-zero answer keeps the old file and gives 1.
        if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Existe archivo"), texto.c_str()) != 0)
            return 1;
    }
    Cproceso_persona proceso(formatea("%s: %s", LEN("Leyendo"), nombre_archivo(ruta).c_str()));
    Cdibujo dib;
    if (int e = importa_dxf(dib, ruta, nullptr, op))
        return e;
    return dib.graba(destino.c_str());
}

int vek2dxf(const char* ruta)
{
    Cproceso_persona proceso(formatea("%s: %s", LEN("Grabando"), nombre_archivo(ruta).c_str()));
    const std::string origen = con_extension(ruta, "vek");
    Cdibujo dib;
    // The native file is loaded by its extension and written beside it with the extension "dxf".
    if (int e = dib.importa(origen.c_str(), nullptr, nullptr))
        return e;
    return graba_dxf_dibujo(dib, con_extension(ruta, "dxf").c_str());
}
