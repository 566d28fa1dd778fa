/*
 * Draws the blocks of a parsed DXF drawing onto a drawing context, and turns them into a PNG file
 * or EMF bytes. A world-to-device matrix is built from a view window and a device rectangle. A
 * recursive tracer then walks a block's entities, choosing pen, brush and colour for each entity,
 * and follows inserts into other blocks with a composed matrix. The background and black-and-white
 * modes are chosen from the device, set on the drawing for the length of one trace and put back
 * afterwards.
 */
#include "framework/drawing/pinta/dxfpinta.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/graphics/mapa.h"
#include "framework/sys/regini.h"

namespace
{

// A scale factor or window side below this counts as zero: inserts then use scale 1, and the view
// scale falls back to the other side or to 1.
constexpr double TOL = 0.00001;

// Rounds a world coordinate to a device integer, halves away from zero (2.5 gives 3, -2.5 gives
// -3), clamped to the int range; NaN gives 0 because only NaN compares unequal to itself.
int dispositivo(double v)
{
    if (!(v == v))
        return 0;
    v = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0));
}

// Holds the drawing and context for one trace. `pila` lists the blocks now being drawn, so
// recursion through inserts stops on a cycle or at DXF_PROFUNDIDAD. `puntos` is a scratch point
// list that each entity reuses.
class Ctrazador_dxf
{
public:
    Ctrazador_dxf(Cdxf& d, Cdibdc& dc) : d(d), dc(dc) {}
    int bloque(int b, bool todas, int capa_insercion, const Cmatriz& m);

private:
    Cdxf& d;
    Cdibdc& dc;
    std::vector<int> pila;
    std::vector<Cpun> puntos;

    Cpun pon(const Cmatriz& m, double x, double y) const
    {
        double rx, ry;
        m.aplica(x, y, rx, ry);
        return {dispositivo(rx), dispositivo(ry)};
    }
    // A layer index outside 1..capl.size() is hidden even with `todas`. Otherwise, with `todas`
    // false, a layer is hidden when it is switched off, has a negative colour, or is frozen (flag
    // bit 1) while frozen layers are to be hidden.
    bool oculta(int capa, bool todas) const
    {
        if (capa < 1 || capa > static_cast<int>(d.capl.size()))
            return true;
        const Cdxfcap& c = d.capl[capa - 1];
        return !todas && (c.oculta || c.color < 0 || (d.oculta_congeladas && (c.flags & 1)));
    }
    void polilinea(bool cerrada)
    {
        if (puntos.size() < 2)
            return;
        // The first point is repeated at the end so that Polyline draws the closing side.
        if (cerrada)
            puntos.push_back(puntos.front());
        dc.hdc->Polyline(puntos.data(), static_cast<int>(puntos.size()));
    }
    void relleno()
    {
        if (puntos.size() >= 3)
            dc.hdc->Polygon(puntos.data(), static_cast<int>(puntos.size()));
    }
    /// The pen width in device units: the entity's own line weight, else its layer's,
    /// in hundredths of a millimetre divided by 10.
    int ancho_pluma(const Cdxfent& e) const
    {
        int g = e.grosor;
        if (g <= 0 && e.capa >= 1 && e.capa <= static_cast<int>(d.capl.size()))
            g = d.capl[e.capa - 1].grosor;
        // Example: a weight of 35 gives 3; weights under 10 give 0, which callers raise to 1.
        return g > 0 ? g / 10 : 0;
    }
    /// The face of text style `estilo` (1-based) into `lf`: its TrueType face, else its font
    /// file without the extension. Nothing for no style.
    void cara_estilo(int estilo, LOGFONT& lf) const;
    void texto(const Cmatriz& m, const Cdxfent& e);
    void texto_multiple(const Cmatriz& m, const Cdxfent& e);
    void sombreado(const Cmatriz& m, const Cdxfent& e, COLORREF c, int ancho);
};

void Ctrazador_dxf::cara_estilo(int estilo, LOGFONT& lf) const
{
    if (estilo < 1 || estilo > static_cast<int>(d.estl.size()))
        return;
    const Cdxfest& st = d.estl[estilo - 1];
    std::string cara = st.truetype;
    if (cara.empty()) {
        cara = st.fuente;
        // The extension is cut only when the dot is not the first character; the directory part is
        // dropped afterwards, so 'dir/simplex.shx' becomes 'simplex'.
        const size_t punto = cara.rfind('.');
        if (punto != std::string::npos && punto > 0)
            cara.resize(punto);
        const size_t barra = cara.find_last_of("\\/");
        if (barra != std::string::npos)
            cara.erase(0, barra + 1);
    }
    if (cara.empty())
        return;
    // snprintf truncates to the face buffer and always terminates it.
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", cara.c_str());
}

// A single-line text in its style's face and width; one too small to read becomes a line
// as long as the text would be.
void Ctrazador_dxf::texto(const Cmatriz& m, const Cdxfent& e)
{
    const double x = e.x[0], y = e.y[0];
    double x1, y1, x2, y2;
    m.aplica(x, y, x1, y1);
    m.aplica(x, y + e.alto, x2, y2);
    // The text height in device units is the transformed length of a vertical vector as tall as
    // the text, so it follows the matrix scale.
    const double h = std::hypot(x2 - x1, y2 - y1);
    // Written as !(h <= 20000) so that a NaN height is rejected too.
    if (e.texto.empty() || !(h <= 20000))
        return;
    // i50 holds the rotation in tenths of a degree.
    const double grados = e.i50 / 10.0, a = grados * M_PI / 180;
    if (h < 2) {
        // The text length is estimated as 0.8 of the height per character. The four right angles
        // are placed exactly; other angles use cosine and sine.
        const double l = e.alto * 0.8 * static_cast<double>(e.texto.size());
        double fx = x + l, fy = y;
        if (e.i50 == 900)
            fx = x, fy = y + l;
        else if (e.i50 == 1800)
            fx = x - l;
        else if (e.i50 == 2700)
            fx = x, fy = y - l;
        else if (e.i50 != 0) {
            const double t = (e.i50 / 10) * M_PI / 180;
            fx = x + l * std::cos(t), fy = y + l * std::sin(t);
        }
        puntos = {pon(m, x, y), pon(m, fx, fy)};
        polilinea(false);
        return;
    }
    LOGFONT lf = dc.fon.lf;
    cara_estilo(e.estilo, lf);
    // i41 is a width factor in thousandths of the 0.8-height character width. Example: h 50 and
    // i41 1000 give a width of 40; an i41 of 0 keeps the font's own width.
    lf.lfWidth = e.i41 != 0 ? dispositivo(h * e.i41 / 1000.0 * 0.8) : 0;
    // Negated because the matrix flips y, so device angles run the other way.
    lf.lfEscapement = -dispositivo(grados * 10);
    lf.lfOrientation = e.i51;
    // If the font cannot be made, the text is skipped.
    if (dc.fon.alta_altura(lf, h) != 0)
        return;
    const std::string& t = e.texto;
    size_t inicio = 0;
    int linea = 0;
    // The text is split at CRLF, and each further line is set 1.4 heights down along the text's
    // turned direction. The <= test lets a trailing CRLF still yield an empty last line.
    while (inicio <= t.size()) {
        size_t f = t.find("\r\n", inicio);
        std::string l = t.substr(inicio, f == std::string::npos ? std::string::npos : f - inicio);
        const double dy = -1.4 * h * linea;
        dc.hdc->TextOut(dispositivo(x1 - dy * std::sin(a)), dispositivo(y1 - dy * std::cos(a)),
                        l.c_str(), static_cast<int>(l.size()));
        if (f == std::string::npos)
            break;
        inicio = f + 2;
        ++linea;
    }
}

// A formatted multi-line text: a box from the insertion point, the reference width wide (or
// as wide as the text), placed by its attachment point, turned with the text and filled with
// the text broken at words.
void Ctrazador_dxf::texto_multiple(const Cmatriz& m, const Cdxfent& e)
{
    double x1, y1, x2, y2;
    m.aplica(e.x[0], e.y[0], x1, y1);
    m.aplica(e.x[0], e.y[0] + e.alto, x2, y2);
    const double h = std::hypot(x2 - x1, y2 - y1);
    if (h < 2 || h > 20000 || e.texto.empty())
        return;
    // The direction comes from the x-axis vector in x[1], y[1] when one is given; otherwise a50 is
    // used.
    const double a = (e.x[1] != 0 || e.y[1] != 0) ? std::atan2(e.y[1], e.x[1]) : e.a50;
    LOGFONT lf = dc.fon.lf;
    cara_estilo(e.estilo, lf);
    // A width factor near zero keeps the font's own width.
    if (std::fabs(e.c42) >= TOLERANCIA)
        lf.lfWidth = dispositivo(h * e.c42 / 1000 * 0.8);
    if (dc.fon.alta_altura(lf, h) != 0 || dc.fon.inclina(h, a) != 0)
        return;
    const Cpun p = pon(m, e.x[0], e.y[0]);
    Crec caja(p.x, p.y, pon(m, e.x[0] + e.ancho, e.y[0]).x, p.y);
    Crec medida(0, 0, 0, 0);
    // DT_CALCRECT measures without drawing. It gives the box height and, when the reference width
    // is zero, the box width.
    dc.hdc->DrawText(e.texto.c_str(), -1, medida, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    if (caja.der == caja.izq)
        caja.der = caja.izq + medida.ancho();
    caja.inf = caja.sup + medida.alto();
    // The attachment point 1..9 is read as a 3 x 3 grid: the remainder by 3 picks left, centre or
    // right, and the quotient picks top, middle or bottom. Example: 5 gives index 4, so the box
    // moves half its width left and half its height up.
    const int adjunto = std::clamp<int>(e.jh, 1, 9) - 1;
    const int w = caja.ancho(), alto = caja.alto();
    const int dx = adjunto % 3 == 1 ? w / 2 : (adjunto % 3 == 2 ? w : 0);
    const int dy = adjunto / 3 == 1 ? alto / 2 : (adjunto / 3 == 2 ? alto : 0);
    caja = Crec(caja.izq - dx, caja.sup - dy, caja.der - dx, caja.inf - dy);
    int32_t r[4] = {caja.izq, caja.sup, caja.der, caja.inf};
    // The box is turned by the escapement of the context's current font.
    gira_rectangulo(r, dc.fon.lf.lfEscapement);
    Crec girada(r[0], r[1], r[2], r[3]);
    dc.escribe_rect(girada, e.texto.c_str(),
                    DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS | DT_WORDBREAK);
}

// Most pieces of pattern line one hatch draws; a denser pattern is filled with crossed
// diagonals instead.
constexpr long PIEZAS_SOMBREADO = 200000;

// Carries the matrix and the output list through the void* callback of trazos_patron.
struct Cpiezas_patron {
    const Cmatriz* m;
    std::vector<std::array<Cpun, 2>>* l;
};

// Called for each pattern dash. It transforms both ends to device units and keeps the segment; a
// zero-length dash is later drawn as a single dot.
void pieza_patron(void* dato, const Cpuntod& a, const Cpuntod& b)
{
    Cpiezas_patron& p = *static_cast<Cpiezas_patron*>(dato);
    double x1, y1, x2, y2;
    p.m->aplica(a.x, a.y, x1, y1);
    p.m->aplica(b.x, b.y, x2, y2);
    p.l->push_back(
        {Cpun{dispositivo(x1), dispositivo(y1)}, Cpun{dispositivo(x2), dispositivo(y2)}});
}

// A HATCH: SOLID fills its outline with the colour; a pattern draws the pattern lines the
// record carries, clipped to the outline (islands left out) with their dashes; without
// lines, or with more than can be drawn, the outline is filled with crossed diagonals.
void Ctrazador_dxf::sombreado(const Cmatriz& m, const Cdxfent& e, COLORREF c, int ancho)
{
    std::vector<Cpuntosd> contornos;
    for (const Cdxfent& p : e.bordes) {
        contornos.emplace_back();
        puntos_polilinea(p, contornos.back());
    }
    const bool solido = e.nombre == "SOLID";
    if (!solido && !e.patron.empty()) {
        std::vector<std::array<Cpun, 2>> piezas;
        Cpiezas_patron dato{&m, &piezas};
        bool cabe = true;
        // Each line may use only the pieces still left under PIEZAS_SOMBREADO, so the whole hatch
        // stays under that total. A non-zero return from any line abandons the pattern and falls
        // back to the diagonal fill.
        for (const Cdxflinpat& l : e.patron)
            if (trazos_patron(contornos, l, PIEZAS_SOMBREADO - static_cast<long>(piezas.size()),
                              pieza_patron, &dato) != 0) {
                cabe = false;
                break;
            }
        if (cabe) {
            // Pattern lines are drawn solid whatever the entity's dash setting.
            dc.pen.alta(PS_SOLID, std::max(1, ancho), c, 0);
            for (const auto& s : piezas) {
                if (s[0].x == s[1].x && s[0].y == s[1].y)
                    dc.punto(s[0].x, s[0].y, c);
                else
                    dc.hdc->Polyline(s.data(), 2);
            }
            return;
        }
    }
    // The fill has no outline pen, so only the brush shows.
    dc.pen.alta_stock(NULL_PEN);
    if (solido)
        dc.bru.alta(c);
    else
        dc.bru.alta_trama(HS_DIAGCROSS, c);
    auto dibuja = [&](const Cpuntosd& l) {
        puntos.clear();
        for (const Cpuntod& q : l)
            puntos.push_back(pon(m, q.x, q.y));
        relleno();
    };
    // Paths that meet end to end make one outline; otherwise each path is its own polygon.
    Cpoligonald set;
    for (const Cdxfent& p : e.bordes) {
        Cpuntosd l;
        for (const Cdxfver& v : p.ver)
            l.push_back({v.x, v.y});
        set.agrega_copia(l);
    }
    // The borders are joined from their raw vertices and filled as one outline only when they form
    // a single piece. Otherwise each border is filled on its own from the points that
    // puntos_polilinea produced.
    if (e.bordes.size() > 1 && set.une_extremos_d(0) == 0 && set.lineas.size() == 1)
        dibuja(set.lineas[0]);
    else
        for (const Cpuntosd& l : contornos)
            dibuja(l);
    // Leaves the context with the null brush, as dibuja_dxf sets it before tracing.
    dc.bru.alta_stock(NULL_BRUSH);
}

// Draws the entities of block b through matrix m and recurses into inserted blocks. Returns 1 when
// persona().texto(nullptr) is non-zero, -1 when a nested block returned non-zero, and 0 otherwise.
int Ctrazador_dxf::bloque(int b, bool todas, int capa_insercion, const Cmatriz& m)
{
    // An out-of-range index falls back to block 0.
    if (b < 0 || b >= static_cast<int>(d.blol.size()))
        b = 0;
    const Cdxfblo& bl = d.blol[b];
    // Block 0 skips both layer checks. Any other block on layer 0, or on a hidden layer when
    // `todas` is false, draws nothing.
    if (b != 0 && bl.capa == 0)
        return 0;
    if (b != 0 && !todas && oculta(bl.capa, false))
        return 0;
    // A block already on the stack would recurse forever, and the depth cap bounds nesting.
    if (std::find(pila.begin(), pila.end(), b) != pila.end() ||
        static_cast<int>(pila.size()) >= DXF_PROFUNDIDAD)
        return 0;
    if (persona().texto(nullptr))
        return 1;
    pila.push_back(b);
    for (const Cdxfent& e : bl.entl) {
        // Paper-space entities and entities on layer 0 are always skipped; entities on hidden
        // layers are skipped only when `todas` is false.
        if (e.papel || e.capa == 0 || (!todas && oculta(e.capa, false)))
            continue;
        bool trazos = false;
        const COLORREF c = d.color_entidad(b, e, capa_insercion, trazos);
        const int ancho = ancho_pluma(e);
        // The pen is dashed when the colour lookup flags the entity, and its width is at least 1.
        dc.pen.alta(trazos ? PS_DASH : PS_SOLID, std::max(1, ancho), c, 0);
        puntos.clear();
        switch (e.tip) {
        case DXF_POINT:
            dc.punto(pon(m, e.x[0], e.y[0]).x, pon(m, e.x[0], e.y[0]).y, c);
            break;
        case DXF_LINE:
        case DXF_XLINE:
        case DXF_MLINE:
        case DXF_RAY:
        case DXF_3DLINE:
            puntos = {pon(m, e.x[0], e.y[0]), pon(m, e.x[1], e.y[1])};
            polilinea(false);
            break;
        case DXF_CIRCLE:
        case DXF_ARC:
        case DXF_ELLIPSE: {
            Cdxfent p;
            bool ok = e.tip == DXF_CIRCLE ? polilinea_de_circulo(e, p)
                      : e.tip == DXF_ARC  ? polilinea_de_arco(e, p)
                                          : polilinea_de_elipse(e, p);
            if (ok) {
                for (const Cdxfver& v : p.ver)
                    puntos.push_back(pon(m, v.x, v.y));
                polilinea(false);
            }
            break;
        }
        case DXF_TRACE:
        case DXF_SOLID:
            dc.bru.alta(c);
            // The order 0, 1, 3, 2 walks the four corners round the outline.
            puntos = {pon(m, e.x[0], e.y[0]), pon(m, e.x[1], e.y[1]), pon(m, e.x[3], e.y[3]),
                      pon(m, e.x[2], e.y[2])};
            relleno();
            break;
        case DXF_3DFACE:
        case DXF_3DSOLID:
            // Each edge from corner k to k+1 is drawn unless bit k of flags marks it invisible.
            for (int k = 0; k < 4; ++k)
                if (!(e.flags & (1 << k))) {
                    puntos = {pon(m, e.x[k], e.y[k]), pon(m, e.x[(k + 1) % 4], e.y[(k + 1) % 4])};
                    polilinea(false);
                }
            break;
        case DXF_POLYLINE:
            for (const Cdxfver& v : e.ver)
                puntos.push_back(pon(m, v.x, v.y));
            // Bit 1 of flags closes the polyline.
            polilinea(e.flags & 1);
            break;
        case DXF_HATCH:
            sombreado(m, e, c, ancho);
            break;
        case DXF_TEXT:
            dc.hdc->SetTextColor(c);
            texto(m, e);
            break;
        case DXF_MTEXT:
            dc.hdc->SetTextColor(c);
            texto_multiple(m, e);
            break;
        case DXF_INSERT:
        case DXF_DIMENSION: {
            // An invalid reference, or a block that inserts itself, is skipped; longer cycles are
            // caught by the stack check.
            if (e.bloque < 1 || e.bloque > static_cast<int>(d.blol.size()) || e.bloque - 1 == b)
                break;
            Cmatriz t = m;
            if (e.tip == DXF_INSERT) {
                const Cdxfblo& ib = d.blol[e.bloque - 1];
                // A scale within TOL of zero counts as 1. insercion receives the negated block
                // base point, the scales, a50 turned from degrees into radians, and the insertion
                // point.
                const double sx = std::fabs(e.escala[0]) < TOL ? 1 : e.escala[0];
                const double sy = std::fabs(e.escala[1]) < TOL ? 1 : e.escala[1];
                t.insercion(-ib.x, -ib.y, sx, sy, e.a50 * M_PI / 180, e.x[0], e.y[0]);
            }
            // BYBLOCK inside takes the colour this insert gives the block, as the
            // conversion into drawings does.
            Cdxfblo& ib = d.blol[e.bloque - 1];
            // The inserted block's colour is set for the nested call and restored after it, so
            // each insert sees its own colour; an insert with colour 0 passes on the enclosing
            // block's colour.
            const int16_t antes = ib.color;
            ib.color = e.color == 0 ? d.blol[b].color : e.color;
            // The first insert's layer is kept as the insertion layer for every deeper block.
            const int r = bloque(e.bloque - 1, todas, capa_insercion ? capa_insercion : e.capa, t);
            ib.color = antes;
            if (r) {
                // The block is popped before the early return so that the stack stays balanced.
                pila.pop_back();
                return -1;
            }
            break;
        }
        default:
            break;
        }
    }
    pila.pop_back();
    return 0;
}

} // namespace

namespace
{

// Draws block `b` so that the world window fills the device rectangle, in the image's
// colour modes as they stand.
int traza_dxf(Cdxf& d, Cdibdc& dc, const double v[4], const Crec& r, int b)
{
    if (d.blol.empty() || !dc.hdc)
        return 0;
    if (b < 0 || b >= static_cast<int>(d.blol.size()))
        b = 0;
    const double ww = v[2] - v[0], wh = v[3] - v[1];
    const double dw = r.der - r.izq, dh = r.inf - r.sup;
    double s = 1;
    // The scale fits the window inside the rectangle while keeping proportions. A window flat in
    // one direction uses the other side alone, and with both sides flat the scale stays 1.
    // Example: a 200 x 100 window into a 400 x 400 rectangle gives min(2, 4) = 2.
    if (ww > TOL && wh > TOL)
        s = std::min(dw / ww, dh / wh);
    else if (ww > TOL)
        s = dw / ww;
    else if (wh > TOL)
        s = dh / wh;
    // World centre to device centre, y upwards.
    Cmatriz m;
    // Order matters: the world centre goes to the origin, y is flipped and scaled, then the result
    // moves to the device centre.
    m.traslada(-(v[0] + v[2]) / 2, -(v[1] + v[3]) / 2);
    m.escala(s, -s);
    m.traslada(r.izq + dw / 2, r.sup + dh / 2);
    dc.hdc->SetBkMode(TRANSPARENT);
    dc.hdc->SetTextAlign(TA_BASELINE);
    Ctrazador_dxf t(d, dc);
    // `todas` is true for any block but 0, so only block 0 is traced with layer hiding.
    const int e = t.bloque(b, b != 0, 0, m);
    return e > 0 ? 1 : 0;
}

// Gives the image colour modes for the length of a drawing and puts its own back.
class Cmodos_dxf
{
public:
    // The current modes are saved before the new ones are set, and the destructor restores them
    // even when the trace returns early.
    Cmodos_dxf(Cdxf& d, int fondo, int byn) : d(d), fondo(d.mfon), byn(d.mbyn)
    {
        d.mfon = fondo;
        d.mbyn = byn;
    }
    ~Cmodos_dxf()
    {
        d.mfon = fondo;
        d.mbyn = byn;
    }
    Cmodos_dxf(const Cmodos_dxf&) = delete;
    Cmodos_dxf& operator=(const Cmodos_dxf&) = delete;

private:
    Cdxf& d;
    int32_t fondo, byn;
};

} // namespace

// On a printer, or on a device reporting technology 0, the background is not painted. On such a
// device a one-bit depth forces both modes to 1; otherwise a background mode of 0 becomes 1. Mode
// 1 becomes 2 when the 'dxf' 'byn' setting is non-zero. A missing device counts as a display.
int modo_fondo_dxf(const Cdxf& d, Cdibdc& dc, int& fondo, int& byn)
{
    fondo = d.mfon;
    byn = d.mbyn;
    int pinta_fondo = 1;
    const int tecnologia = dc.hdc ? dc.hdc->GetDeviceCaps(TECHNOLOGY) : DT_RASDISPLAY;
    if (tecnologia == 0 || tecnologia == DT_RASPRINTER) {
        if (dc.hdc->GetDeviceCaps(BITSPIXEL) == 1) {
            fondo = 1;
            byn = 1;
        } else if (fondo == 0)
            fondo = 1;
        pinta_fondo = 0;
    }
    if (fondo == 1 && inilee_entero("dxf", "byn", 0) != 0)
        fondo = 2;
    return pinta_fondo;
}

int dibuja_dxf(Cdxf& d, Cdibdc& dc, const double v[4], const Crec& r, int b, const Crec* recorte)
{
    if (d.blol.empty() || !dc.hdc)
        return 0;
    int fondo = 0, byn = 0;
    if (modo_fondo_dxf(d, dc, fondo, byn)) {
        // The image's extents as they fall on the device, or the clip, within the rectangle.
        const double ww = v[2] - v[0], wh = v[3] - v[1];
        const double dw = r.der - r.izq, dh = r.inf - r.sup;
        double s = 1;
        if (ww > TOL && wh > TOL)
            s = std::min(dw / ww, dh / wh);
        const double cx = (v[0] + v[2]) / 2, cy = (v[1] + v[3]) / 2;
        const double ox = r.izq + dw / 2, oy = r.sup + dh / 2;
        // The drawing extents are mapped by the same centre-and-scale as traza_dxf, with y flipped
        // so that ymax gives the top edge.
        Crec caja(dispositivo(ox + (d.xmin - cx) * s), dispositivo(oy - (d.ymax - cy) * s),
                  dispositivo(ox + (d.xmax - cx) * s), dispositivo(oy - (d.ymin - cy) * s));
        if (recorte)
            caja = *recorte;
        const int izq = std::max(caja.izq, r.izq), sup = std::max(caja.sup, r.sup);
        const int der = std::min(caja.der, r.der), inf = std::min(caja.inf, r.inf);
        // The background is painted only where the box overlaps the rectangle.
        if (izq < der && sup < inf) {
            dc.pen.alta_stock(d.mfon ? WHITE_PEN : BLACK_PEN);
            dc.bru.alta_stock(d.mfon ? WHITE_BRUSH : BLACK_BRUSH);
            dc.rectangulo_rec(Crec(izq, sup, der, inf), false);
        }
    }
    // The default pen contrasts with the background, and the null brush leaves shapes unfilled
    // unless an entity sets a brush of its own.
    dc.pen.alta_stock(d.mfon ? BLACK_PEN : WHITE_PEN);
    dc.bru.alta_stock(NULL_BRUSH);
    // The modes hold only until `modos` goes out of scope, after traza_dxf returns.
    Cmodos_dxf modos(d, fondo, byn);
    return traza_dxf(d, dc, v, r, b);
}

int graba_png_dxf(Cdxf& d, int ancho, const char* archivo)
{
    if (ancho < 1 || ancho > 20000)
        return error_mensaje("%s (%d)", LEN("Ancho de imagen incorrecto"), ancho);
    const double v[4] = {d.xmin, d.ymin, d.xmax, d.ymax};
    const double w = v[2] - v[0], h = v[3] - v[1];
    // The height keeps the extents' aspect, clamped to 1..20000. Example: an ancho of 800 over a
    // 200 x 100 extent gives 400. A flat or empty extent gives a square.
    const int alto = w > 0 && h > 0 ? std::clamp(dispositivo(ancho * h / w), 1, 20000) : ancho;
    Cdibdc dc;
    if (dc.bitmap(ancho, alto, false, 96))
        return -1;
    // Colour 7 is white over the dark background of mode 0, black over the others.
    dc.bru.alta(d.mfon == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    // The background rectangle reaches past every edge of the bitmap.
    dc.rectangulo(-1, -1, ancho + 1, alto + 1, false);
    // One pixel inside, so that lines on the extents stay in the picture.
    dibuja_dxf(d, dc, v, Crec(1, 1, ancho - 1, alto - 1), 0, nullptr);
    QImage* img = imagen_mapa(dc.mapa);
    if (!img || !img->save(QString::fromUtf8(archivo ? archivo : ""), "PNG"))
        return error_mensaje("%s (%s)", LEN("No se pudo grabar la imagen"), archivo ? archivo : "");
    return 0;
}

int bytes_emf_dxf(Cdxf& d, Clis& bytes, int b, bool fondo)
{
    if (b < 0 || b >= static_cast<int>(d.blol.size()))
        b = 0;
    double v[4] = {d.xmin, d.ymin, d.xmax, d.ymax};
    // A block whose extent cannot be found gets an all-zero window, which traza_dxf draws at scale
    // 1 about the origin on a 10000 x 10000 picture.
    if (b != 0 && d.extension_de(b, v) != 0)
        v[0] = v[1] = v[2] = v[3] = 0;
    // The picture is 10,000 units across its longer side.
    const double w = v[2] - v[0], h = v[3] - v[1];
    int ancho = 10000, alto = 10000;
    if (w > 0 && h > 0) {
        // Example: a 300 x 100 extent gives 10000 x 3333.
        if (w >= h)
            alto = std::max(1, dispositivo(10000 * h / w));
        else
            ancho = std::max(1, dispositivo(10000 * w / h));
    }
    Cdibdc dc;
    if (dc.metarchivo(nullptr, nullptr))
        return -1;
    if (fondo) {
        dc.pen.alta_stock(NULL_PEN);
        dc.bru.alta(d.mfon == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
        dc.rectangulo(0, 0, ancho, alto, false);
    }
    traza_dxf(d, dc, v, Crec(0, 0, ancho, alto), b);
    // The metafile is closed before its bytes are taken; a failure to close returns -1.
    if (dc.cierra())
        return -1;
    return dc.emf.bytes(bytes);
}

int dxf_a_emf(const Clis& texto, Clis& bytes, int b, bool fondo)
{
    Cdxf d;
    // Null data gives an empty text; the length is taken from numero.
    std::string t(texto.datos() ? texto.datos() : "", static_cast<size_t>(texto.numero()));
    if (int e = d.lee_texto(t))
        return e;
    // Frozen layers are left out of the EMF.
    d.oculta_congeladas = 1;
    return bytes_emf_dxf(d, bytes, b, fondo);
}
