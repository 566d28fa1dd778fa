/*
 * Paints a drawing into a drawing context through a view. Cvista holds the visible world
 * rectangle, the device rectangle and the zoom level, sets the context's mapping and chooses pen,
 * brush and font for each layer pass. Ctrazador walks the geometries of one layer, collects lines,
 * filled polygons and labels in buffers, draws blocks recursively through a transform built from
 * their box, and vuelca sends each buffer to the context in one call. pinta_capas orders the layer
 * passes; pinta, dibuja and graba_png wrap that pass with saving, clipping, paper and mapping of
 * the context. Drag feedback and selection marks reuse the same tracer in outline mode.
 */
#include "framework/drawing/pinta/vista.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/drawing/pinta/fotos.h"
#include "framework/graphics/mapa.h"

namespace
{

// Blocks nested deeper than this are not drawn: a safety net beside the cycle check.
constexpr int PROFUNDIDAD_BLOQUES = 32;
constexpr COLORREF SOMBRA_BOTON = RGB(160, 160, 160);

// A style whose pen and solid brush share one colour; it is the default for a special layer that
// the drawing does not define.
Cestilo estilo_color(COLORREF c)
{
    Cestilo s;
    s.penrgb = c;
    s.brurgb1 = c;
    s.brutip = 1;
    return s;
}

// Without style text the font height is 0, which in Cvista::estilo makes texto_pixeles 0, so the
// layer's labels are then skipped unless mrtf or bit 2 of mtex is set.
Cestilo estilo_de(const Ccap& c)
{
    Cestilo s;
    if (!c.estilo.texto.empty())
        s.de_texto(c.estilo.texto.c_str());
    else
        s.fonalt = 0;
    return s;
}

// The corners come out in the order baseline start, upper start, upper end, baseline end. With
// three points the missing corner is p0 + p1 - p2, placed second: (0,0), (10,5), (10,0) gives
// (0,0), (0,5), (10,5), (10,0). Two points are opposite corners of an axis-aligned box. Fewer
// points are copied as they are, so callers check for four corners.
void esquinas4(const Cpunto* p, int n, Cpuntos& s)
{
    if (n >= 3)
        s = {p[0],
             {acota(int64_t(p[0].x) + p[1].x - p[2].x), acota(int64_t(p[0].y) + p[1].y - p[2].y)},
             p[1],
             p[2]};
    else if (n == 2)
        s = {p[0], {p[0].x, p[1].y}, p[1], {p[1].x, p[0].y}};
    else
        s.assign(p, p + n);
}

// The corners, through the transformation when there is one.
void esquinas4(const Cpunto* p, int n, const Ctransforma* t, Cpuntos& s)
{
    esquinas4(p, n, s);
    if (t)
        for (Cpunto& c : s)
            c = t->aplica(c);
}

// Built on the squared distance, taken to double before the root.
double distancia(Cpunto a, Cpunto b)
{
    return std::sqrt(double(distancia2(a, b)));
}

} // namespace

// --- Cvista ---------------------------------------------------------------------------------

Cvista::Cvista(Cdibujo* d)
    : dibujo(d), sel(estilo_color(RGB(0, 0, 255))), sel2(estilo_color(RGB(0, 255, 0))),
      difusa(estilo_color(SOMBRA_BOTON)), eje(estilo_color(SOMBRA_BOTON))
{
    // A new view shows the whole drawing extent; without a drawing both rectangles stay as
    // constructed.
    if (d)
        total = visible = d->rec;
}

// Drawing units per millimetre of device: visible width over device width times pixels per
// millimetre, with 96 dpi when the context gives none. At 96 dpi, 100000 units on 400 pixels gives
// about 3.78 * 250 = 945. A zero-width device returns the visible width.
int32_t Cvista::escala() const
{
    double ppmm = dc && dc->ppmm_x > 0 ? dc->ppmm_x : 96 / 25.4;
    double vw = double(visible.x1) - visible.x0, dw = dispositivo.ancho();
    return redondea(std::fabs(dw) < TOLERANCIA ? vw : ppmm * vw / dw);
}

// Pixels to drawing units by visible width over device width: with 100000 units on 400 pixels, 2
// pixels are 500 units. A zero-width device returns the pixel count unchanged.
int32_t Cvista::unidades(int px) const
{
    double vw = double(visible.x1) - visible.x0, dw = dispositivo.ancho();
    return redondea(std::fabs(dw) < TOLERANCIA ? px : px * vw / dw);
}

// The inverse of unidades; a zero visible width returns the units unchanged.
int32_t Cvista::pixeles(int u) const
{
    double vw = double(visible.x1) - visible.x0, dw = dispositivo.ancho();
    return redondea(std::fabs(vw) < TOLERANCIA ? u : u * dw / vw);
}

// The window origin is the lower-left visible corner and the viewport origin is the device's lower
// edge, inf. The viewport height sup - inf is negative for a rectangle whose top row is sup, so
// world y grows upward on the device.
void Cvista::mapea_dibujo(Cdibdc* otro)
{
    Cdibdc* c = otro ? otro : dc;
    if (!c || !c->hdc)
        return;
    c->hdc->SetMapMode(MM_ISOTROPIC);
    c->hdc->SetWindowOrgEx(visible.x0, visible.y0);
    c->hdc->SetWindowExtEx(double(visible.x1) - visible.x0, double(visible.y1) - visible.y0);
    c->hdc->SetViewportOrgEx(dispositivo.izq, dispositivo.inf);
    c->hdc->SetViewportExtEx(dispositivo.der - dispositivo.izq, dispositivo.sup - dispositivo.inf);
}

// Back to one unit a pixel with both origins at 0, for work placed in pixels.
void Cvista::mapea_pixeles(Cdibdc* otro)
{
    Cdibdc* c = otro ? otro : dc;
    if (!c || !c->hdc)
        return;
    c->hdc->SetMapMode(MM_TEXT);
    c->hdc->SetWindowOrgEx(0, 0);
    c->hdc->SetViewportOrgEx(0, 0);
}

// The level from the scale table, less the drawing's mcal offset, kept within 0 to 23 and stored
// for the level tests in Ctrazador::geometria.
int32_t Cvista::calcula_nivel()
{
    nivel = std::clamp(nivel_escala(escala()) - (dibujo ? dibujo->mcal : 0), 0, 23);
    return nivel;
}

// The level is computed the same way but not stored; only the size is remembered. A zoom therefore
// keeps answering 1 until calcula_nivel stores the new level, while a size change answers 1 only
// once.
int Cvista::necesita_pintar(int ancho, int alto)
{
    const int32_t ahora = std::clamp(nivel_escala(escala()) - (dibujo ? dibujo->mcal : 0), 0, 23);
    const bool igual = ahora == nivel && ancho == ancho_visto && alto == alto_visto;
    ancho_visto = ancho;
    alto_visto = alto;
    return igual ? 0 : 1;
}

// The first layer whose code matches; null without a drawing or a match.
const Ccap* Cvista::capa_especial(const char* cod) const
{
    if (!dibujo)
        return nullptr;
    for (const Ccap& c : dibujo->capl)
        if (c.cod == cod)
            return &c;
    return nullptr;
}

// Sums run in 64 bits and are clamped by acota, so a large radius near the coordinate limits does
// not wrap. Nothing is drawn without a context.
void Cvista::circulo(Cpunto p, int32_t r)
{
    if (dc && dc->hdc)
        dc->hdc->Ellipse(acota(int64_t(p.x) - r), acota(int64_t(p.y) - r), acota(int64_t(p.x) + r),
                         acota(int64_t(p.y) + r));
}

void Cvista::cuadro(Cpunto p, int32_t a)
{
    if (dc && dc->hdc)
        dc->hdc->Rectangle(acota(int64_t(p.x) - a), acota(int64_t(p.y) - a),
                           acota(int64_t(p.x) + a), acota(int64_t(p.y) + a));
}

// Drawn at once on the context, unlike Ctrazador::aspa, which only queues its two strokes.
void Cvista::aspa(Cpunto p, int32_t a)
{
    if (!dc || !dc->hdc)
        return;
    Cpunto b = desplaza_punto(p, -int64_t(a), -int64_t(a)), c = desplaza_punto(p, a, a);
    dc->hdc->MoveToEx(b.x, b.y);
    dc->hdc->LineTo(c.x, c.y);
    dc->hdc->MoveToEx(c.x, b.y);
    dc->hdc->LineTo(b.x, c.y);
}

void Cvista::rectangulo(const Crecv& r)
{
    if (dc && dc->hdc)
        dc->hdc->Rectangle(r.x0, r.y0, r.x1, r.y1);
}

// Modes 1 to 4 take the style of the special layer _SEL, _DIF, _EJE or _SEL2, or the view's
// default when the drawing lacks it, but keep the passed layer's font and font height. Mode 5
// paints the pen in the fill colour, mode 6 drops the fill, and other modes use the layer style as
// it is.
void Cvista::estilo(const Cestilo& capa, double fonalt, int modo)
{
    Cestilo s;
    static const char* const ESPECIALES[] = {"_SEL", "_DIF", "_EJE", "_SEL2"};
    if (modo >= 1 && modo <= 4) {
        const Ccap* c = capa_especial(ESPECIALES[modo - 1]);
        const Cestilo* defecto[] = {&sel, &difusa, &eje, &sel2};
        s = c ? estilo_de(*c) : *defecto[modo - 1];
        s.fonalt = capa.fonalt;
        s.fuente = capa.fuente;
    } else {
        s = capa;
        if (modo == 5)
            s.penrgb = s.brurgb1;
        else if (modo == 6)
            s.brutip = 0;
    }
    // A colour equal to the paper becomes the contrast colour so it stays visible: on white paper
    // (mfon set) a white pen turns black. mbyn then forces pen and brush to that contrast colour.
    const COLORREF contraste = dibujo && dibujo->mfon ? RGB(0, 0, 0) : RGB(255, 255, 255);
    const COLORREF opuesto = contraste == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    if (s.penrgb == opuesto)
        s.penrgb = contraste;
    if (s.brurgb1 == opuesto)
        s.brurgb1 = contraste;
    if (dibujo && dibujo->mbyn)
        s.penrgb = s.brurgb1 = contraste;
    // Without mbro there is no fill and the pen width is 0; a negative pen width is in pixels and
    // becomes drawing units.
    if (!dibujo || !dibujo->mbro) {
        s.brutip = 0;
        s.pengru = 0;
    } else if (s.pengru < 0) {
        s.pengru = unidades(-s.pengru);
    }
    // The pen, brush and fill rules above are worked out even without a context, but only a
    // context receives them.
    if (!dc || !dc->hdc)
        return;
    s.selecciona(*dc);
    // A negative height is a fixed size in pixels and a positive one is in drawing units: -12
    // gives texto_pixeles 12 and a height of unidades(12). Modes 1 to 4 take the height from the
    // argument, the others from the style.
    double d = modo >= 1 && modo <= 4 ? fonalt : s.fonalt;
    double alto;
    if (d < 0) {
        texto_pixeles = static_cast<int32_t>(-d);
        alto = unidades(static_cast<int>(-d));
    } else {
        alto = d;
        texto_pixeles = pixeles(redondea(d));
    }
    fuente_capa = s.fuente;
    alto_capa = alto;
    // Baseline centred alignment is what the queued labels of Ctrazador::geometria are placed for.
    if (dibujo && dibujo->mtex && texto_pixeles != 0 && alto > 0) {
        dc->fon.alta_altura(s.fuente, alto);
        dc->hdc->SetTextAlign(TA_BASELINE | TA_CENTER);
    }
}

// --- Ctrazador ------------------------------------------------------------------------------

bool Ctrazador::corta(const Cpuntos& p) const
{
    // sin_recorte is set when the geometry lies wholly inside the view, so its pieces need no
    // test.
    if (sin_recorte)
        return false;
    return !se_solapan(caja_puntos(p.data(), static_cast<int>(p.size())), m_vista->visible);
}

// Points are appended to one shared buffer with one count per piece, the layout PolyPolyline and
// PolyPolygon read. Closing repeats the first point: a closed square adds 5 points and a count of
// 5. An empty piece adds nothing, so no count is ever 0.
void Ctrazador::agrega(std::vector<Cpun>& pl, std::vector<int>& cl, const Cpunto* p, int n,
                       bool cierra)
{
    if (n <= 0)
        return;
    for (int i = 0; i < n; ++i)
        pl.push_back({p[i].x, p[i].y});
    if (cierra)
        pl.push_back({p[0].x, p[0].y});
    cl.push_back(n + (cierra ? 1 : 0));
}

void Ctrazador::aspa(Cpunto p, int32_t s)
{
    const Cpunto m = desplaza_punto(p, -int64_t(s), -int64_t(s)), M = desplaza_punto(p, s, s);
    Cpunto a[2] = {m, M};
    Cpunto b[2] = {{M.x, m.y}, {m.x, M.y}};
    agrega(lineas, cuentas_lineas, a, 2, false);
    agrega(lineas, cuentas_lineas, b, 2, false);
}

// The apex is at the upper middle, since y grows upward.
void Ctrazador::triangulo(Cpunto p, int32_t s)
{
    const Cpunto m = desplaza_punto(p, -int64_t(s), -int64_t(s)), M = desplaza_punto(p, s, s);
    Cpunto a[3] = {m, {p.x, M.y}, {M.x, m.y}};
    agrega(lineas, cuentas_lineas, a, 3, true);
}

void Ctrazador::cuadrado(Cpunto p, int32_t s)
{
    const Cpunto m = desplaza_punto(p, -int64_t(s), -int64_t(s)), M = desplaza_punto(p, s, s);
    Cpunto a[4] = {m, {m.x, M.y}, M, {M.x, m.y}};
    agrega(lineas, cuentas_lineas, a, 4, true);
}

// An entity becomes a one-piece geometry whose level range 0 to 24 covers every view level (0 to
// 23), so it is never hidden by level. A closed entity gets a negative point count.
void Ctrazador::entidad(const Centidad& e, const Ctransforma* t)
{
    Cgeo g;
    g.tip = e.tip;
    g.bloi = e.bloi;
    g.emin = 0;
    g.emax = g.gmax = 24;
    g.punl = e.punl;
    g.datl = {e.cerrada ? -e.punn() : e.punn()};
    if (e.texto())
        g.texl = {e.tex};
    geometria(g, t);
}

// Each datl entry is the point count of one piece in punl, negative when closed. A piece whose
// count would run past the points is skipped, and its points are still consumed. Blocks are drawn
// only when mblo is set and their 1-based index is in range.
void Ctrazador::geometria(const Cgeo& g, const Ctransforma* t, int profundidad)
{
    Cdibujo& d = *m_dibujo;
    Cvista& v = *m_vista;
    if (!d.todo && (v.nivel < g.gmin || v.nivel > g.gmax))
        return;
    if (g.tip == 'B') {
        if (d.mblo && g.bloi >= 1 && g.bloi <= static_cast<int>(d.blol.size()))
            bloque(g, t, profundidad);
        return;
    }
    Cdibdc& dc = ctx();
    const int32_t s2 = v.unidades(2);
    int pos = 0;
    Cpuntos tmp;
    for (int da = 0; da < g.numero_datos(); ++da) {
        const int n = std::abs(g.datl[da]);
        const Cpunto* p = g.punl.data() + pos;
        pos += n;
        if (n == 0 || pos > g.numero_puntos())
            continue;
        const bool cerrada = g.datl[da] < 0 && n > 2;
        switch (g.tip) {
        // With a transform the points are moved and not clipped, because bloque already tested the
        // block's box. In outline mode closed pieces become closed lines; otherwise a closed piece
        // of more than two points is filled as a polygon.
        case 'L': {
            const Cpunto* q = p;
            if (t) {
                tmp.resize(n);
                for (int i = 0; i < n; ++i)
                    tmp[i] = t->aplica(p[i]);
                q = tmp.data();
            } else if (!sin_recorte) {
                Crecv r = caja_puntos(p, n);
                if (!se_solapan(r, v.visible))
                    continue;
            }
            if (contorno)
                agrega(lineas, cuentas_lineas, q, n, cerrada);
            else if (cerrada)
                agrega(poligonos, cuentas_poligonos, q, n, false);
            else
                agrega(lineas, cuentas_lineas, q, n, false);
            break;
        }
        case 'T': {
            // Labels need mtex and one of a nonzero screen size, mrtf or bit 2 of mtex.
            if (!d.mtex || !(v.texto_pixeles != 0 || d.mrtf || (d.mtex & 2)))
                break;
            const char* texto = g.texto(da);
            // A single-point label gets a box of its measured text extent centred on the point.
            if (n == 1) {
                Cpunto c = t ? t->aplica(p[0]) : p[0];
                Cpun m =
                    dc.hdc && texto
                        ? dc.hdc->GetTextExtentPoint32(texto, static_cast<int>(std::strlen(texto)))
                        : Cpun{0, 0};
                int32_t w = std::abs(m.x), h = std::abs(m.y);
                const Cpunto a = desplaza_punto(c, -(w / 2), -(h / 2)), b = desplaza_punto(a, w, h);
                m_contorno = {a, {a.x, b.y}, b, {b.x, a.y}};
            } else {
                esquinas4(p, n, t, m_contorno);
            }
            if (m_contorno.size() != 4 || corta(m_contorno))
                break;
            // Outline mode draws only the label's box.
            if (contorno) {
                agrega(lineas, cuentas_lineas, m_contorno.data(), 4, true);
                break;
            }
            if (d.mtex & 2)
                agrega(poligonos, cuentas_poligonos, m_contorno.data(), 4, false);
            if (!(d.mtex & 1))
                break;
            const Cpunto bs = m_contorno[0], ul = m_contorno[1], ur = m_contorno[2],
                         be = m_contorno[3];
            // In mrtf mode a boxed text is written at its box height: height from the box, and the
            // angle from the baseline for a turned box. Text lower than 2 pixels is shown only as
            // its baseline.
            if (d.mrtf && n > 1) {
                double h = n == 2 ? double(ul.y) - bs.y : distancia(bs, ul);
                if (s2 > h) {
                    Cpunto b[2] = {bs, be};
                    agrega(lineas, cuentas_lineas, b, 2, false);
                    break;
                }
                if (!texto || !dc.hdc)
                    break;
                double angulo = n == 2 ? 0 : std::atan2(double(be.y) - bs.y, double(be.x) - bs.x);
                dc.fon.alta_altura(v.fuente_capa, h);
                if (angulo != 0)
                    dc.fon.inclina(h, -angulo); // y points up: turn the other way
                // The previous alignment is restored, as are the layer's font and height
                // afterwards, because later labels of the layer expect them.
                uint32_t antes = dc.hdc->SetTextAlign(TA_BASELINE);
                dc.hdc->TextOut(bs.x, bs.y, texto, static_cast<int>(std::strlen(texto)));
                dc.hdc->SetTextAlign(antes);
                if (v.texto_pixeles != 0 && v.alto_capa > 0)
                    dc.fon.alta_altura(v.fuente_capa, v.alto_capa);
            } else {
                // Otherwise labels have a fixed pixel size. Above 2 pixels each is queued at its
                // box centre with y lowered by half of ascenso minus interno and written in
                // vuelca; at 1 or 2 pixels only the baseline is drawn.
                if (v.texto_pixeles == 0)
                    break;
                if (v.texto_pixeles > 2) {
                    if (texto && *texto)
                        m_textos.push_back({static_cast<int>((int64_t(bs.x) + ur.x) / 2),
                                            static_cast<int>((int64_t(bs.y) + ur.y) / 2 -
                                                             (dc.fon.ascenso - dc.fon.interno) / 2),
                                            texto});
                } else {
                    Cpunto b[2] = {bs, be};
                    agrega(lineas, cuentas_lineas, b, 2, false);
                }
            }
            break;
        }
        // A photo is tried from its picture only without a transform, outside outline mode, with
        // at least two points and a name; if pinta_foto does not report 1, its box outline is
        // drawn.
        case 'F': {
            esquinas4(p, n, t, m_contorno);
            if (m_contorno.size() != 4 || corta(m_contorno))
                break;
            // A photo large enough on screen is drawn from its picture; else its outline.
            if (!t && !contorno && n >= 2 && g.texto(da)) {
                Centidad foto;
                foto.tip = 'F';
                foto.punl.assign(p, p + 2);
                foto.pon_texto(g.texto(da));
                if (pinta_foto(d, v, foto, dc) == 1)
                    break;
            }
            agrega(lineas, cuentas_lineas, m_contorno.data(), 4, true);
            break;
        }
        // A circle is drawn at once, not batched, so it comes before the buffered lines of the
        // same pass. Without a transform the radius is half of p1.x - p0.x: p0 (0,0) and p1
        // (10,10) give radius 5 about (5,5). With one, the centre is the box middle and the radius
        // half of the first side.
        case 'C': {
            if (n == 1) {
                aspa(t ? t->aplica(p[0]) : p[0], v.unidades(0));
                break;
            }
            esquinas4(p, n, t, m_contorno);
            if (m_contorno.size() != 4 || corta(m_contorno))
                break;
            if (contorno) {
                agrega(lineas, cuentas_lineas, m_contorno.data(), 4, true);
                break;
            }
            if (d.mblo & 2)
                agrega(poligonos, cuentas_poligonos, m_contorno.data(), 4, false);
            int32_t cx, cy, r;
            if (t) {
                Cpunto m = punto_medio(m_contorno[0], m_contorno[2]);
                cx = m.x, cy = m.y;
                r = redondea(distancia(m_contorno[0], m_contorno[1]) / 2);
            } else {
                r = static_cast<int32_t>((int64_t(p[1].x) - p[0].x) / 2);
                cx = acota(int64_t(p[0].x) + r);
                cy = static_cast<int32_t>((int64_t(p[0].y) + p[1].y) / 2);
            }
            if (dc.hdc)
                dc.hdc->Ellipse(acota(int64_t(cx) - r), acota(int64_t(cy) - r),
                                acota(int64_t(cx) + r), acota(int64_t(cy) + r));
            break;
        }
        // An unknown type stops the whole geometry, not just the piece.
        default:
            return;
        }
    }
}

void Ctrazador::bloque(const Cgeo& g, const Ctransforma* t, int profundidad)
{
    Cdibujo& d = *m_dibujo;
    Cvista& v = *m_vista;
    // A block that reaches itself through its references is drawn once at each level and
    // then cut, so a cycle in the file cannot recurse without end.
    if (profundidad >= PROFUNDIDAD_BLOQUES ||
        std::find(m_pila.begin(), m_pila.end(), g.bloi) != m_pila.end())
        return;
    const Cblo& b = d.blol[g.bloi - 1];
    bool inserta = true;
    double factor = 0;
    bool es_f = false;
    int32_t s = 0;
    char letra = 0;
    // The block's pro text picks the display. 'F' followed by a factor scales the inserted box
    // about its centre. Other letters draw a symbol of half size s = number * 500 units: C circle,
    // P pixel, R square, T triangle, anything else a cross. A negative number is in pixels, "c-6"
    // giving s = unidades(6). An upper-case symbol letter draws only the symbol; a lower-case one
    // also inserts the contents.
    if (!b.pro.empty()) {
        letra = static_cast<char>(std::toupper(static_cast<unsigned char>(b.pro[0])));
        if (letra == 'F' || letra == '*') {
            factor = std::atof(b.pro.c_str() + 1);
            es_f = letra == 'F';
        } else {
            s = redondea(std::atof(b.pro.c_str() + 1) * 1000 * 0.5);
            if (s == 0)
                s = -3;
            if (s < 0)
                s = v.unidades((-s * 2) / 1000);
            inserta = !std::isupper(static_cast<unsigned char>(b.pro[0]));
        }
    }
    Cdibdc& dc = ctx();
    int pos = 0;
    for (int da = 0; da < g.numero_datos(); ++da) {
        const int n = std::abs(g.datl[da]);
        const Cpunto* p = g.punl.data() + pos;
        pos += n;
        if (n == 0 || pos > g.numero_puntos())
            continue;
        if (letra && letra != 'F' && letra != '*') {
            // The symbol goes at the middle of the first two points or at the single point.
            Cpunto q = n > 1 ? punto_medio(p[0], p[1]) : p[0];
            if (t)
                q = t->aplica(q);
            switch (letra) {
            case 'C':
                if (dc.hdc)
                    dc.hdc->Ellipse(acota(int64_t(q.x) - s), acota(int64_t(q.y) - s),
                                    acota(int64_t(q.x) + s), acota(int64_t(q.y) + s));
                break;
            case 'P':
                if (dc.hdc)
                    dc.hdc->SetPixel(q.x, q.y, dc.hdc->pen().lopnColor);
                break;
            case 'R':
                cuadrado(q, s);
                break;
            case 'T':
                triangulo(q, s);
                break;
            default:
                aspa(q, s);
            }
            if (!inserta)
                continue;
        }
        // A single point inserts the block at its own extent centred on that point.
        if (n == 1) {
            int32_t w2 = redondea((double(b.rec.x1) - b.rec.x0) / 2),
                    h2 = redondea((double(b.rec.y1) - b.rec.y0) / 2);
            Cpunto c = p[0];
            const Cpunto a = desplaza_punto(c, -int64_t(w2), -int64_t(h2)),
                         b = desplaza_punto(c, w2, h2);
            m_contorno = {a, {a.x, b.y}, b, {b.x, a.y}};
            if (t)
                for (Cpunto& x : m_contorno)
                    x = t->aplica(x);
        } else {
            esquinas4(p, n, t, m_contorno);
        }
        if (m_contorno.size() != 4)
            continue;
        // Half width from side 0-3 and half height from side 0-1, times the factor, rebuilt
        // axis-aligned about the centre; any turn of the box is dropped.
        if (es_f) {
            Cpunto m = punto_medio(m_contorno[0], m_contorno[2]);
            int32_t hw = redondea(distancia(m_contorno[0], m_contorno[3]) * 0.5 * factor);
            int32_t hh = redondea(distancia(m_contorno[0], m_contorno[1]) * 0.5 * factor);
            m_contorno = {{m.x - hw, m.y - hh},
                          {m.x - hw, m.y + hh},
                          {m.x + hw, m.y + hh},
                          {m.x + hw, m.y - hh}};
        }
        if (corta(m_contorno))
            continue;
        Cpuntos caja = m_contorno;
        // Bit 2 of mblo fills the box and bit 1 draws the contents; a block without geometries is
        // filled as its box when bit 2 has not already done so.
        if (d.mblo & 2)
            agrega(poligonos, cuentas_poligonos, caja.data(), 4, false);
        if (!(d.mblo & 1))
            continue;
        if (b.geol.empty()) {
            if (!(d.mblo & 2))
                agrega(poligonos, cuentas_poligonos, caja.data(), 4, false);
            continue;
        }
        // Three corners of the block extent are mapped onto box corners 0, 2 and 3; a failing
        // mapping skips the insert.
        Ctransforma tb;
        if (tb.triangulo({b.rec.x0, b.rec.y0}, {b.rec.x1, b.rec.y1}, {b.rec.x1, b.rec.y0}, caja[0],
                         caja[2], caja[3]))
            continue;
        // Inside the block each geometry is clipped again, and the block stays on the stack while
        // its contents are drawn, which is what the cycle test above reads.
        bool antes = sin_recorte;
        sin_recorte = false;
        m_pila.push_back(g.bloi);
        for (const Cgeo& x : b.geol)
            geometria(x, &tb, profundidad + 1);
        m_pila.pop_back();
        sin_recorte = antes;
    }
}

// Fills go first so lines and labels land on top of them. Buffers are emptied even without a
// context, so the tracer can collect the next pass.
void Ctrazador::vuelca()
{
    Cdibdc& dc = ctx();
    if (dc.hdc) {
        if (!cuentas_poligonos.empty())
            dc.hdc->PolyPolygon(poligonos.data(), cuentas_poligonos.data(),
                                static_cast<int>(cuentas_poligonos.size()));
        if (!cuentas_lineas.empty())
            dc.hdc->PolyPolyline(lineas.data(), cuentas_lineas.data(),
                                 static_cast<int>(cuentas_lineas.size()));
        for (const Ctexto& x : m_textos)
            dc.hdc->TextOut(x.x, x.y, x.t.c_str(), static_cast<int>(x.t.size()));
    }
    poligonos.clear();
    cuentas_poligonos.clear();
    lineas.clear();
    cuentas_lineas.clear();
    m_textos.clear();
}

// --- Layer passes ---------------------------------------------------------------------------

void pinta_capa(Cdibujo& d, Cvista& v, const Ccap& c)
{
    // Geometries whose box misses the view are skipped; one wholly inside sets sin_recorte so its
    // pieces are not tested. The whole layer is sent in one vuelca.
    if (c.geol.empty())
        return;
    Ctrazador t(&d, &v);
    const Crecv& vis = v.visible;
    for (const Cgeo& g : c.geol) {
        if (!se_solapan(g.rec, vis))
            continue;
        t.sin_recorte =
            g.rec.x0 >= vis.x0 && g.rec.x1 <= vis.x1 && g.rec.y0 >= vis.y0 && g.rec.y1 <= vis.y1;
        t.geometria(g, nullptr);
    }
    t.vuelca();
}

void pinta_lista(Cdibujo& d, Cvista& v, const std::vector<Cgeo>& l)
{
    Cestilo s;
    // Every geometry of the list is drawn with the default style in mode 0.
    v.estilo(s, s.fonalt, 0);
    Ctrazador t(&d, &v);
    for (const Cgeo& g : l)
        if (se_solapan(g.rec, v.visible))
            t.geometria(g, nullptr);
    t.vuelca();
}

// tipo 0 paints everything, 1 only the fill pass and 2 only the line passes. Each layer's style is
// parsed once, when first needed. vale accepts an entry with a 1-based index in range, active,
// with geometry.
void pinta_capas(Cdibujo& d, Cvista& v, int tipo, const std::vector<Ccap>* capas)
{
    v.calcula_nivel();
    const std::vector<Ccap>& cl = capas ? *capas : d.capl;
    const int nc = static_cast<int>(cl.size());
    std::vector<Cestilo> estilos(nc);
    std::vector<char> leido(nc, 0);
    auto estilo = [&](int i) -> const Cestilo& {
        if (!leido[i]) {
            estilos[i] = estilo_de(cl[i]);
            leido[i] = 1;
        }
        return estilos[i];
    };
    auto vale = [&](const Centrada& e) {
        return e.indice >= 1 && e.indice <= nc && !e.inactiva && !cl[e.indice - 1].geol.empty();
    };
    std::vector<char> rellena(nc, 0);
    // Fill pass: non-diffuse layers with a fill, in mode 5 when mref is 2, marked so the last pass
    // can skip them.
    if (d.mbro && (tipo == 0 || tipo == 1))
        for (const Centrada& e : d.orden_capas.l) {
            if (!vale(e) || e.difusa)
                continue;
            const Cestilo& s = estilo(e.indice - 1);
            if (s.brutip == 0)
                continue;
            rellena[e.indice - 1] = 1;
            v.estilo(s, s.fonalt, d.mref == 2 ? 5 : 0);
            pinta_capa(d, v, cl[e.indice - 1]);
        }
    // Diffuse layers are painted first, in the _DIF style (mode 2), so the other layers lie over
    // them.
    if (tipo == 0 || tipo == 2) {
        for (const Centrada& e : d.orden_capas.l) {
            if (!vale(e) || !e.difusa)
                continue;
            const Cestilo& s = estilo(e.indice - 1);
            v.estilo(s, s.fonalt, 2);
            pinta_capa(d, v, cl[e.indice - 1]);
        }
        for (const Centrada& e : d.orden_capas.l) {
            if (!vale(e) || e.difusa)
                continue;
            const Cestilo& s = estilo(e.indice - 1);
            // With mref 2 the filled layers are painted again without fill to add their outlines;
            // otherwise a layer already drawn in the fill pass is not drawn twice.
            if (d.mref == 2) {
                v.estilo(s, s.fonalt, 6);
            } else {
                if (rellena[e.indice - 1])
                    continue;
                v.estilo(s, s.fonalt, 0);
            }
            pinta_capa(d, v, cl[e.indice - 1]);
        }
    }
}

// With another context the entity is drawn in outline mode only, with no fills.
void pinta_entidad(Cdibujo& d, Cvista& v, const Centidad& e, Cdibdc* otro, const Ctransforma* t)
{
    Ctrazador tr(&d, &v);
    tr.contexto = otro;
    tr.contorno = otro != nullptr;
    tr.entidad(e, t);
    tr.vuelca();
}

void pinta_geometria(Cdibujo& d, Cvista& v, const Cgeo& g, Cdibdc* otro, const Ctransforma* t)
{
    Ctrazador tr(&d, &v);
    tr.contexto = otro;
    tr.contorno = otro != nullptr;
    tr.geometria(g, t);
    tr.vuelca();
}

// Only the outline lines are copied out; vuelca is never called, so nothing buffered is drawn.
void contornos_seleccion(Cdibujo& d, Cvista& v, std::vector<Cpun>& puntos,
                         std::vector<int>& cuentas)
{
    Ctrazador tr(&d, &v);
    tr.contorno = true;
    for (const Centidad& e : d.seleccion)
        tr.entidad(e, nullptr);
    puntos = tr.lineas;
    cuentas = tr.cuentas_lineas;
}

// Returns 1 without a context. The device rectangle is clipped with one pixel more on the right
// and bottom so its edges are included. The selection is outlined in the _SEL style after the
// layers. The result is 0 only when RestoreDC succeeds.
int pinta(Cdibujo& d, Cvista& v, int tipo, const std::vector<Ccap>* capas)
{
    if (!v.dc || !v.dc->hdc)
        return 1;
    Chdc& h = *v.dc->hdc;
    int nivel = h.SaveDC();
    h.IntersectClipRect(v.dispositivo.izq, v.dispositivo.sup, v.dispositivo.der + 1,
                        v.dispositivo.inf + 1);
    v.mapea_dibujo();
    pinta_capas(d, v, tipo, capas);
    if (!d.seleccion.empty()) {
        Cestilo s;
        v.estilo(s, s.fonalt, 1);
        Ctrazador tr(&d, &v);
        tr.contorno = true;
        for (const Centidad& e : d.seleccion)
            tr.entidad(e, nullptr);
        tr.vuelca();
    }
    v.mapea_pixeles();
    v.dc->libera_objetos();
    return h.RestoreDC(nivel) ? 0 : 1;
}

int dibuja(Cdibujo& d, Cdibdc& dc, const Crecv& fuente, const Crec& destino)
{
    if (!dc.hdc)
        return 1;
    Cvista v(&d);
    Crec dest(std::min(destino.izq, destino.der), std::min(destino.sup, destino.inf),
              std::max(destino.izq, destino.der), std::max(destino.sup, destino.inf));
    // The paper: the drawing's extent mapped from the source onto the destination.
    Crecv f = normaliza_rec(fuente);
    double fw = double(f.x1) - f.x0, fh = double(f.y1) - f.y0;
    // A source of no width or height counts as 1 unit wide, which keeps the divisions below
    // finite.
    if (fw <= 0)
        fw = 1;
    if (fh <= 0)
        fh = 1;
    // Fit the source to the destination's aspect, growing the short side about the centre.
    double dw = dest.ancho(), dh = dest.alto();
    if (dw > 0 && dh > 0) {
        // The short side grows about its centre: a source 20000 by 10000 into 400 by 300 keeps x
        // and grows y to 20000 * 300 / 400 = 15000, so y 0 to 10000 becomes -2500 to 12500.
        if (fw / fh < dw / dh) {
            double nw = fh * dw / dh;
            double cx = (double(f.x0) + f.x1) / 2;
            f.x0 = redondea(cx - nw / 2);
            f.x1 = redondea(cx + nw / 2);
        } else {
            double nh = fw * dh / dw;
            double cy = (double(f.y0) + f.y1) / 2;
            f.y0 = redondea(cy - nh / 2);
            f.y1 = redondea(cy + nh / 2);
        }
    }
    v.dispositivo = dest;
    v.visible = f;
    v.dc = &dc;
    // The same mapping the context gets from mapea_dibujo, with y running up from dest.inf; it
    // places the paper, the drawing extent cut to the destination, filled white when mfon is set
    // and black otherwise.
    auto a_disp = [&](int32_t x, int32_t y) {
        double px = dest.izq + (double(x) - f.x0) * dw / (double(f.x1) - f.x0);
        double py = dest.inf - (double(y) - f.y0) * dh / (double(f.y1) - f.y0);
        return Cpun{redondea(px), redondea(py)};
    };
    Cpun a = a_disp(d.rec.x0, d.rec.y1), b = a_disp(d.rec.x1, d.rec.y0);
    Crec papel(std::max(a.x, dest.izq), std::max(a.y, dest.sup), std::min(b.x, dest.der),
               std::min(b.y, dest.inf));
    Chdc& h = *dc.hdc;
    int nivel = h.SaveDC();
    if (papel.der > papel.izq && papel.inf > papel.sup)
        h.FillRect(papel,
                   Cbrocha_dc{{BS_SOLID, d.mfon ? RGB(255, 255, 255) : RGB(0, 0, 0), 0}, {}});
    v.mapea_dibujo();
    pinta_capas(d, v, 0);
    v.mapea_pixeles();
    dc.libera_objetos();
    h.RestoreDC(nivel);
    return 0;
}

// The whole extent is given without aspect fitting, through pinta, so the selection outlines are
// drawn too.
int dibuja_rect(Cdibujo& d, Cdibdc& dc, const Crec& destino)
{
    Cvista v(&d);
    v.dc = &dc;
    v.dispositivo = destino;
    v.visible = d.rec;
    return pinta(d, v, 0);
}

// Drag modes come in groups. 3 and 4 move, with control giving 4. 5 to 7 move a vertex: control 6,
// shift 7, else 5. 8 to 11 stretch: control 10, shift 9, else 8. Any other mode is returned
// unchanged; (5, no control, shift) gives 7.
int refina_arrastre(int modo, bool control, bool mayusculas)
{
    if (modo == 3 || modo == 4)
        return control ? 4 : 3;
    if (modo >= 5 && modo <= 7)
        return control ? 6 : (mayusculas ? 7 : 5);
    if (modo >= 8 && modo <= 11)
        return control ? 10 : (mayusculas ? 9 : 8);
    return modo;
}

void dibuja_arrastre(Cdibujo& d, Cvista& v, Cdibdc& dc, int modo, Cpunto ancla, Cpunto inicio,
                     Cpunto puntero)
{
    if (!dc.hdc || d.seleccion.empty())
        return;
    Chdc& h = *dc.hdc;
    auto linea = [&](Cpunto a, Cpunto b) {
        h.MoveToEx(a.x, a.y);
        h.LineTo(b.x, b.y);
    };
    // Move: each selected entity is drawn as an outline translated by the pointer's offset from
    // the start point. Mode 4 adds a small plus sign 4 pixels wide, offset 5 pixels from the
    // pointer.
    if (modo == 3 || modo == 4) {
        Ctransforma t;
        t.solo_traslacion = true;
        t.tx = puntero.x - inicio.x;
        t.ty = puntero.y - inicio.y;
        t.dx = static_cast<float>(t.tx);
        t.dy = static_cast<float>(t.ty);
        for (const Centidad& e : d.seleccion) {
            Centidad m = e;
            for (Cpunto& p : m.punl)
                p = t.aplica(p);
            pinta_entidad(d, v, m, &dc, nullptr);
        }
        if (modo == 4) {
            int32_t a = v.unidades(4), b = v.unidades(5);
            linea({puntero.x + b, puntero.y - b - a}, {puntero.x + b + 2 * a, puntero.y - b - a});
            linea({puntero.x + b + a, puntero.y - b}, {puntero.x + b + a, puntero.y - b - 2 * a});
        }
    } else if (modo >= 5 && modo <= 7) {
        // Vertex modes act on every vertex equal to the start point. Mode 6 draws a line from the
        // vertex to the pointer; mode 5 redraws both neighbouring edges to the pointer; mode 7
        // redraws the edge before it and the line from the vertex. Open ends have no wrapped
        // neighbour.
        for (const Centidad& e : d.seleccion) {
            const int n = e.punn();
            for (int i = 0; i < n; ++i) {
                if (!(e.punl[i] == inicio))
                    continue;
                const bool cerrada = e.cerrada;
                const bool hay_antes = i > 0 || cerrada;
                const bool hay_despues = i < n - 1 || cerrada;
                Cpunto antes = e.punl[(i + n - 1) % n], despues = e.punl[(i + 1) % n];
                if (modo == 6) {
                    linea(e.punl[i], puntero);
                } else if (modo == 5) {
                    if (hay_antes)
                        linea(antes, puntero);
                    if (hay_despues)
                        linea(puntero, despues);
                } else {
                    if (hay_antes)
                        linea(antes, puntero);
                    linea(e.punl[i], puntero);
                }
            }
        }
    } else if (modo >= 8 && modo <= 11) {
        // The first selected entity is stretched by the mapping of segment ancla-inicio onto
        // ancla-destino. Mode 8 keeps the direction at the pointer's distance from the anchor, 9
        // takes the foot of the perpendicular from the pointer and 10 the pointer itself. Mode 11,
        // or a mapping that fails, draws the entity unchanged.
        Cpunto destino = inicio;
        Crecta r(ancla, inicio);
        if (modo == 8)
            destino = r.a_distancia(std::sqrt(double(distancia2(ancla, puntero))));
        else if (modo == 9)
            r.pie(puntero, destino, false);
        else if (modo == 10)
            destino = puntero;
        Ctransforma t;
        if (modo == 11 || t.segmento(ancla, inicio, ancla, destino))
            pinta_entidad(d, v, d.seleccion[0], &dc, nullptr);
        else
            pinta_entidad(d, v, d.seleccion[0], &dc, &t);
    }
}

// The text is measured once at a height of 10000 and scaled: 5000 wide there gives 100 for a
// height of 200. If the context or font fails, the estimate is 0.8 times the height per byte. Null
// or empty text, or a height of 0 or less, measures 0.
double mide_texto_estilo(const char* texto, const Cestilo_capa& estilo, double alto)
{
    if (!texto || !*texto || alto <= 0)
        return 0;
    Cestilo s;
    if (!estilo.texto.empty())
        s.de_texto(estilo.texto.c_str());
    Cdibdc dc;
    if (dc.pantalla(true) || dc.fon.alta_altura(s.fuente, 10000))
        return std::strlen(texto) * 0.8 * alto;
    Cpun m = dc.hdc->GetTextExtentPoint32(texto, static_cast<int>(std::strlen(texto)));
    return std::abs(m.x) / 10000.0 * alto;
}

// The width must be 1 to 20000. The height keeps the extent's aspect within the same range: 20000
// by 15000 at width 320 gives 240. A degenerate extent gives a square picture.
int graba_png(Cdibujo& d, int ancho, const char* archivo)
{
    if (ancho < 1 || ancho > 20000)
        return error_mensaje("%s (%d)", LEN("Ancho de imagen incorrecto"), ancho);
    double w = double(d.rec.x1) - d.rec.x0, h = double(d.rec.y1) - d.rec.y0;
    int alto = w > 0 && h > 0 ? std::clamp(redondea(ancho * h / w), 1, 20000) : ancho;
    Cdibdc dc;
    if (dc.bitmap(ancho, alto, false, 96))
        return -1;
    dibuja(d, dc, d.rec, Crec(0, 0, ancho, alto));
    QImage* img = imagen_mapa(dc.mapa);
    if (!img || !img->save(QString::fromUtf8(archivo ? archivo : ""), "PNG"))
        return error_mensaje("%s (%s)", LEN("No se pudo grabar la imagen"), archivo ? archivo : "");
    return 0;
}

void pinta_seleccion(Cdibujo& d, Cvista& v, bool cajas)
{
    if (d.seleccion.empty() || !v.dc || !v.dc->hdc)
        return;
    Chdc& h = *v.dc->hdc;
    v.estilo(v.sel, 0, 0);
    // The mark size is sel.fonalt / 1000 pixels or 3 pixels, and never below 1 unit.
    const int32_t a = std::max(1, v.unidades(v.sel.fonalt ? v.sel.fonalt / 1000 : 3));
    auto resalta = [&](const Centidad& e) {
        // An entity with propiedad 4 gets three circles of radius a, 2a and 3a at its position,
        // with no visibility test.
        if (e.propiedad == 4) {
            for (int k = 1; k <= 3; ++k)
                v.circulo({e.posx, e.posy}, a * k);
            return;
        }
        if (!se_solapan(e.limite(), v.visible))
            return;
        Ctrazador tr(&d, &v);
        tr.contorno = true;
        tr.entidad(e, nullptr);
        tr.vuelca();
        Cpuntos c;
        e.contorno(c);
        // The brush is emptied so the marks stay hollow, and put back before each return.
        const Cbrocha_dc antes = h.SelectBrush(Cbrocha_dc{{BS_NULL, 0, 0}, {}});
        // With cajas a circle through the corners of the entity's box replaces the vertex marks.
        if (cajas) {
            const Crecv r = e.limite();
            const double dx = double(r.x1) - r.x0, dy = double(r.y1) - r.y0;
            v.circulo({acota(r.x0 + int64_t(dx / 2)), acota(r.y0 + int64_t(dy / 2))},
                      redondea(std::sqrt(dx * dx + dy * dy) / 2));
            h.SelectBrush(antes);
            return;
        }
        // Every outline point gets a hollow square except the current point pi, counted from 1,
        // which gets a filled square 4/3 as wide.
        for (size_t i = 0; i < c.size(); ++i)
            if (static_cast<int>(i) + 1 != e.pi)
                v.cuadro(c[i], a);
        if (e.pi >= 1 && e.pi <= static_cast<int>(c.size())) {
            Cbrocha_dc b{{BS_SOLID, v.sel.penrgb, 0}, {}};
            const Cpunto p = c[e.pi - 1];
            const int32_t g = a * 4 / 3;
            h.FillRect(Crec(acota(int64_t(p.x) - g), acota(int64_t(p.y) - g),
                            acota(int64_t(p.x) + g), acota(int64_t(p.y) + g)),
                       b);
        }
        h.SelectBrush(antes);
    };
    for (const Centidad& e : d.seleccion) {
        v.estilo(v.sel, 0, 1);
        resalta(e);
    }
    // The working entity is highlighted in the _SEL2 style (mode 4).
    if (d.trabajo.tip) {
        v.estilo(v.sel2, 0, 4);
        resalta(d.trabajo);
    }
    if (d.msel) {
        // The outline points numbered from 1, written in pixels just above each point.
        const double vw = double(v.visible.x1) - v.visible.x0,
                     vh = double(v.visible.y1) - v.visible.y0;
        // Device coordinates are worked out here because the context is switched to pixels; sup -
        // inf is negative, so y turns the same way mapea_dibujo turns it. An empty visible width
        // or height skips the numbers, which keeps the divisions finite.
        const double dw = double(v.dispositivo.der) - v.dispositivo.izq;
        const double dh = double(v.dispositivo.sup) - v.dispositivo.inf;
        v.mapea_pixeles();
        h.SetTextColor(v.sel.penrgb);
        h.SetBkMode(TRANSPARENT);
        for (const Centidad& e : d.seleccion) {
            if (e.propiedad == 4 || !se_solapan(e.limite(), v.visible) || vw == 0 || vh == 0)
                continue;
            Cpuntos c;
            e.contorno(c);
            for (size_t i = 0; i < c.size(); ++i) {
                const int x =
                    redondea(v.dispositivo.izq + (double(c[i].x) - v.visible.x0) * dw / vw);
                const int y =
                    redondea(v.dispositivo.inf + (double(c[i].y) - v.visible.y0) * dh / vh);
                v.dc->escribe_alineado(x + 2, y - 2, formatea("%d", static_cast<int>(i) + 1), 0, 2,
                                       0);
            }
        }
        v.mapea_dibujo();
    }
    v.dc->libera_objetos();
}
