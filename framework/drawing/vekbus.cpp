// What lies under the pointer: nearest entity, entity within the picking distance, snapping,
// entities in a window, closed entities around a point; the selection list and its texts.
// Distances are drawing units; the view converts its 8 pixels before asking.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "framework/core/colacion.h"
#include "framework/core/mem.h"
#include "framework/drawing/dibujo.h"

namespace
{

// True only for codes that begin with 'E' and that compara_texto, in mode 0, reports equal to
// "ERROR"; checking the first byte first means most codes never reach the compare. Every search
// skips layers that match.
bool es_capa_error(const std::string& cod)
{
    return !cod.empty() && cod[0] == 'E' && compara_texto(cod.c_str(), "ERROR", 0) == 0;
}

// Calls f(ci, gi, geometry) for every geometry the searches walk; f answers true to stop.
template <class F> bool recorre(const Cdibujo& d, bool grises, F f)
{
    // Layers are visited in display order (orden_capas), not in capl order. An entry's indice is
    // 1-based into capl, and entries out of range or marked inactiva are passed over.
    for (const Centrada& e : d.orden_capas.l) {
        if (e.indice < 1 || e.indice > static_cast<int>(d.capl.size()) || e.inactiva)
            continue;
        // Entries marked difusa or reserva2 are searched only when grises is true.
        if (!grises && (e.difusa || e.reserva2))
            continue;
        const Ccap& c = d.capl[e.indice - 1];
        // Free layer slots and layers matched by es_capa_error are never searched.
        if (c.libre() || es_capa_error(c.cod))
            continue;
        for (size_t g = 0; g < c.geol.size(); ++g) {
            const Cgeo& x = c.geol[g];
            if ((x.geoi && !d.todo) || (x.tip == 'T' && !d.mtex) || (x.tip == 'B' && !d.mblo))
                continue;
            // f receives 1-based layer and geometry indices. A true answer stops the whole walk
            // and makes recorre return true, which the callers take to mean aborted.
            if (f(e.indice, static_cast<int>(g) + 1, x))
                return true;
        }
    }
    return false;
}

Crecv cuadro(Cpunto p, int64_t d)
{
    // Square of half-side d centred on p, with each coordinate passed through acota. For example
    // p=(100,200) and d=8 give (92,192)-(108,208).
    return {acota(p.x - d), acota(p.y - d), acota(p.x + d), acota(p.y + d)};
}

bool contiene(const Crecv& a, const Crecv& b)
{
    // Edges count as inside, so b equal to a is contained. busca_ventana uses this to demand that
    // an entity lies wholly in the window.
    return b.x0 >= a.x0 && b.x1 <= a.x1 && b.y0 >= a.y0 && b.y1 <= a.y1;
}

bool contiene_punto(const Crecv& a, Cpunto p)
{
    // Inclusive on all four edges, so a point on the border is inside.
    return p.x >= a.x0 && p.x <= a.x1 && p.y >= a.y0 && p.y <= a.y1;
}

// Nearest vertex of the entity's outline (or its points) to p: 1-based index, squared distance.
int vertice_cercano(const Centidad& e, Cpunto p, int64_t& d2)
{
    Cpuntos c;
    // A line's own points are used directly. Every other type is measured against the points
    // contorno gives.
    if (e.tip == 'L')
        c = e.punl;
    else
        e.contorno(c);
    int k = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        int64_t d = distancia2(c[i], p);
        // k == 0 makes the first vertex the starting best, and the strict < keeps the earlier
        // vertex on a tie. With no points the result is 0 and d2 is left untouched.
        if (k == 0 || d < d2) {
            k = static_cast<int>(i) + 1;
            d2 = d;
        }
    }
    return k;
}

} // namespace

// Has no distance limit. It returns how many times the best hit improved, not how many entities
// were seen, and r holds the last improvement, which is the nearest one.
int Cdibujo::busca_cercano(Cpunto p, Creferencia& r, bool grises)
{
    // Starts at the largest float value, so the first measured hit always wins.
    double mejor2 = 3.4028234663852886e38;
    // D is the best distance so far, rounded to whole units. -1 means no hit yet, so no geometry
    // is pruned until the first hit.
    int64_t D = -1;
    int n = 0;
    Centidad e;
    recorre(*this, grises, [&](int ci, int gi, const Cgeo& g) {
        // A geometry whose box, grown by the best distance so far, does not hold p cannot hold
        // anything nearer. It is skipped without reading its entities.
        if (D >= 0 && !contiene_punto(Crecv{acota(g.rec.x0 - D), acota(g.rec.y0 - D),
                                            acota(g.rec.x1 + D), acota(g.rec.y1 + D)},
                                      p))
            return false;
        int pos = 0;
        // The absolute value of datl[d] is the point count of datum d, and pos adds these up to
        // give its offset in the geometry's points. For datl {3,-4}, pos is 0 and then 3.
        for (int d = 0; d < g.numero_datos(); pos += std::abs(g.datl[d]), ++d) {
            // A datum that lee cannot read is skipped, not treated as an error.
            if (e.lee(g, d, pos) != 0)
                continue;
            double dist;
            Cpunto q;
            // A nonzero k is stored as the reference's point index, and dist is the distance from
            // p.
            int k = e.busca(p, true, dist, q);
            // Squares are compared so that this metric matches mejor2.
            if (k && dist * dist < mejor2) {
                mejor2 = dist * dist;
                // d + 1 makes the datum index 1-based, as lee_referencia expects.
                r = Creferencia{ci, gi, d + 1, k, g.ide, 0, 0};
                D = std::llround(dist);
                ++n;
            }
        }
        return false;
    });
    return n;
}

// Looks only within tolerance t. A square box filters candidates, and the true distance then
// decides. On success p moves to the hit: the nearest point on the entity when segmentos is set,
// otherwise its nearest vertex.
int Cdibujo::busca_proximo(int32_t t, Cpunto& p, Creferencia& r, bool segmentos,
                           const Faborta* aborta, bool grises)
{
    const Cpunto origen = p;
    const Crecv area = cuadro(origen, t);
    // Only hits strictly nearer than t count. With t=8, a vertex at exactly 8 (d2=64) is rejected.
    double mejor2 = double(t) * t;
    int n = 0;
    Centidad e;
    bool abortado = recorre(*this, grises, [&](int ci, int gi, const Cgeo& g) {
        // aborta is polled once per geometry. When it answers true, a line is printed and the walk
        // stops.
        if (aborta && *aborta && (*aborta)()) {
            imprime_salida("winmousemove1\r\n");
            return true;
        }
        if (!se_solapan(g.rec, area))
            return false;
        int pos = 0;
        for (int d = 0; d < g.numero_datos(); pos += std::abs(g.datl[d]), ++d) {
            const int m = std::abs(g.datl[d]);
            // For lines, the datum's own points are boxed before the entity is read, which avoids
            // a costly read. This is done only when pos+m stays within the geometry's points.
            if (g.tip == 'L' && pos + m <= g.numero_puntos() &&
                !se_solapan(caja_puntos(g.punl.data() + pos, m), area))
                continue;
            // The entity's own limit is the second, tighter filter.
            if (e.lee(g, d, pos) != 0 || !se_solapan(e.limite(), area))
                continue;
            if (segmentos) {
                double dist;
                Cpunto q;
                // Distances are taken from origen, because p already moves to each better hit.
                int k = e.busca(origen, true, dist, q);
                if (k && dist * dist < mejor2) {
                    mejor2 = dist * dist;
                    r = Creferencia{ci, gi, d + 1, k, g.ide, 0, 0};
                    p = q;
                    ++n;
                }
            } else {
                int64_t d2 = 0;
                int k = vertice_cercano(e, origen, d2);
                // The vertex distance is squared, like mejor2, so t bounds both modes the same
                // way.
                if (k && double(d2) < mejor2) {
                    mejor2 = double(d2);
                    r = Creferencia{ci, gi, d + 1, k, g.ide, 0, 0};
                    // The outline is rebuilt because vertice_cercano returns only the index, not
                    // the coordinates.
                    Cpuntos c;
                    if (e.tip == 'L')
                        c = e.punl;
                    else
                        e.contorno(c);
                    p = c[k - 1];
                    ++n;
                }
            }
        }
        return false;
    });
    // An abort restores p and reports 0 even when hits were found. r may still hold one of them.
    if (abortado) {
        p = origen;
        return 0;
    }
    return n;
}

// Snaps p to a vertex in this drawing first, with greyed layers included. Only when nothing lies
// within t is the linked drawing tried.
void Cdibujo::ajusta_punto(int32_t t, Cpunto& p)
{
    Creferencia r;
    if (busca_proximo(t, p, r, false, nullptr, true))
        return;
    // With no linked drawing, or one linked to itself, p stays as it is.
    if (!enlazado || enlazado == this)
        return;
    // The offset between the two reference origins in point units. One unit of refx is 1000000
    // point units (see coordenadas), so refx 5 against 3 gives ox = 2000000.
    const int64_t ox = (int64_t(enlazado->refx) - refx) * 1000000;
    const int64_t oy = (int64_t(enlazado->refy) - refy) * 1000000;
    // p is moved into the linked drawing's frame, searched there, and the hit is moved back. On a
    // miss p is unchanged, because only the copy q was searched.
    Cpunto q = desplaza_punto(p, -ox, -oy);
    if (enlazado->busca_proximo(t, q, r, false, nullptr, true))
        p = desplaza_punto(q, ox, oy);
}

// Appends every entity whose limit lies wholly inside v, with point index 0. l is not cleared, so
// the count returned includes any entries already in it.
int Cdibujo::busca_ventana(const Crecv& v, std::vector<Creferencia>& l, bool grises,
                           const Faborta* aborta)
{
    Centidad e;
    bool abortado = recorre(*this, grises, [&](int ci, int gi, const Cgeo& g) {
        if (aborta && *aborta && (*aborta)()) {
            imprime_salida("winescape\r\n");
            return true;
        }
        if (!se_solapan(g.rec, v))
            return false;
        int pos = 0;
        for (int d = 0; d < g.numero_datos(); pos += std::abs(g.datl[d]), ++d)
            if (e.lee(g, d, pos) == 0 && contiene(v, e.limite()))
                l.push_back(Creferencia{ci, gi, d + 1, 0, g.ide, 0, 0});
        return false;
    });
    // After an abort, 0 is returned but the entries already appended stay in l.
    return abortado ? 0 : static_cast<int>(l.size());
}

// Collects every entity for which dentro(p, 0) holds. Each gets its vertex nearest p as the point
// index and the absolute value of its area. The list is then sorted so the smallest area comes
// first.
int Cdibujo::busca_contenedores(Cpunto p, std::vector<Creferencia>& l, const Faborta* aborta,
                                bool grises)
{
    Centidad e;
    bool abortado = recorre(*this, grises, [&](int ci, int gi, const Cgeo& g) {
        if (aborta && *aborta && (*aborta)()) {
            imprime_salida("winmousemove2\r\n");
            return true;
        }
        // p must lie in the geometry's box before any of its data is read.
        if (!contiene_punto(g.rec, p))
            return false;
        int pos = 0;
        for (int d = 0; d < g.numero_datos(); pos += std::abs(g.datl[d]), ++d) {
            const int n = std::abs(g.datl[d]);
            // The same cheap per-datum box test as in busca_proximo, used only while pos+n stays
            // in range.
            if (g.tip == 'L' && pos + n <= g.numero_puntos() &&
                !contiene_punto(caja_puntos(g.punl.data() + pos, n), p))
                continue;
            if (e.lee(g, d, pos) != 0 || !e.dentro(p, 0))
                continue;
            int64_t d2 = 0;
            l.push_back(Creferencia{ci, gi, d + 1, vertice_cercano(e, p, d2), g.ide, 0,
                                    std::fabs(e.area())});
        }
        return false;
    });
    if (abortado)
        return 0;
    // The stable sort keeps walk order among equal areas. Entries already in l are sorted along
    // with the new ones.
    std::stable_sort(l.begin(), l.end(),
                     [](const Creferencia& a, const Creferencia& b) { return a.area < b.area; });
    return static_cast<int>(l.size());
}

// Picks the container with the smallest area. l starts empty, so l[0] comes from this search
// alone.
int Cdibujo::busca_contenedor(Cpunto p, Creferencia& r, const Faborta* aborta, bool grises)
{
    std::vector<Creferencia> l;
    if (!busca_contenedores(p, l, aborta, grises))
        return 0;
    r = l[0];
    return 1;
}

int Cdibujo::lee_referencia(Centidad& e, const Creferencia& r)
{
    // The final true is handed on to lee_entidad, and its result code is returned unchanged.
    return lee_entidad(e, r.ci, r.gi, r.di, r.pi, true);
}

// Returns 0 in every case. An entity with a type but no layer or no points is ignored unless its
// propiedad is 4. Picking one already selected (same propiedad, ci, gi, ide, di) only updates its
// pi, so clicking again moves its current point instead of adding it twice.
int Cdibujo::agrega_seleccion(const Centidad& e)
{
    if (e.propiedad != 4 && e.tip && (e.ci == 0 || e.punl.empty()))
        return 0;
    for (Centidad& s : seleccion)
        if (s.propiedad == e.propiedad && s.tip && e.tip && s.ci == e.ci && s.gi == e.gi &&
            s.ide == e.ide && s.di == e.di) {
            s.pi = e.pi;
            return 0;
        }
    seleccion.push_back(e);
    return 0;
}

int Cdibujo::pon_seleccion(const std::vector<Centidad>& l)
{
    // Replaces the whole selection; no entity is checked.
    seleccion = l;
    return 0;
}

int Cdibujo::selecciona_referencia(const Creferencia& r)
{
    Centidad e;
    // A read failure returns lee_referencia's code and leaves the selection untouched.
    if (int x = lee_referencia(e, r))
        return x;
    return agrega_seleccion(e);
}

int Cdibujo::selecciona_referencias(const std::vector<Creferencia>& l)
{
    // The old selection is always dropped. References that cannot be read are skipped silently,
    // and the result is always 0.
    seleccion.clear();
    for (const Creferencia& r : l) {
        Centidad e;
        if (lee_referencia(e, r) == 0)
            seleccion.push_back(e);
    }
    return 0;
}

int Cdibujo::selecciona_en_punto(int32_t t, Cpunto p, bool en_trabajo, bool mayusculas)
{
    const bool grises = en_trabajo;
    Creferencia r;
    Cpunto q = p;
    // Tries, in order: a segment within t, then the smallest enclosing entity, then the nearest
    // entity at any distance. The || stops at the first that succeeds. q is a copy, so p stays
    // unmoved for the later searches.
    bool hay = busca_proximo(t, q, r, true, nullptr, grises) ||
               busca_contenedor(p, r, nullptr, grises) || busca_cercano(p, r, grises);
    if (en_trabajo)
        return hay ? (lee_referencia(trabajo, r) == 0 ? 1 : 0) : 0;
    // With mayusculas the selection becomes every entity around p, greyed layers excluded,
    // whatever the first searches found.
    if (mayusculas) {
        std::vector<Creferencia> l;
        if (!busca_contenedores(p, l, nullptr, false))
            return 0;
        return selecciona_referencias(l) == 0 ? 1 : 0;
    }
    // Otherwise the single hit is added to, or updated in, the selection.
    return hay && selecciona_referencia(r) == 0 ? 1 : 0;
}

int Cdibujo::selecciona_cercano(Cpunto p)
{
    Creferencia r;
    // Succeeds whenever any searchable entity exists, because busca_cercano has no limit.
    return busca_cercano(p, r, false) && selecciona_referencia(r) == 0 ? 1 : 0;
}

int Cdibujo::lee_en_punto(int32_t t, Cpunto p, Centidad& e, const Faborta* aborta)
{
    Creferencia r;
    Cpunto q = p;
    // Unlike selecciona_en_punto there is no nearest-at-any-distance fallback, so a click far from
    // everything returns 0.
    if (!busca_proximo(t, q, r, true, aborta, false) && !busca_contenedor(p, r, aborta, false))
        return 0;
    return lee_referencia(e, r) == 0 ? 1 : 0;
}

int Cdibujo::punto_actual(Cpunto& p, const Centidad* e) const
{
    // With no entity given, the last selected one is used. The result is 1 when there is none or
    // its pi falls outside its outline, and 0 on success.
    if (!e) {
        if (seleccion.empty())
            return 1;
        e = &seleccion.back();
    }
    Cpuntos c;
    e->contorno(c);
    // pi is 1-based into the outline from contorno.
    if (e->pi < 1 || e->pi > static_cast<int>(c.size()))
        return 1;
    p = c[e->pi - 1];
    return 0;
}

int Cdibujo::coordenadas_punto_actual(double& x, double& y, const Centidad* e, int modo) const
{
    Cpunto p;
    // Returns 1 when there is no current point, leaving x and y untouched.
    if (punto_actual(p, e))
        return 1;
    coordenadas(p, modo, x, y);
    return 0;
}

int Cdibujo::selecciona_datos(const Cind& ind, int di)
{
    // A nonzero di selects just that datum. Zero selects data 1 to ind.datos one by one, and their
    // result codes are summed.
    if (di)
        return selecciona_referencia(Creferencia{ind.ci, ind.gi, di, 0, ind.ide, 0, 0});
    int s = 0;
    for (int k = 1; k <= ind.datos; ++k)
        s += selecciona_referencia(Creferencia{ind.ci, ind.gi, k, 0, ind.ide, 0, 0});
    return s;
}

Crecv Cdibujo::limite_seleccion() const
{
    // vacio lets une_rec start from the first box, so an empty selection returns a
    // default-constructed Crecv.
    Crecv r;
    bool vacio = true;
    for (const Centidad& e : seleccion)
        une_rec(r, vacio, e.propiedad == 4 ? Crecv{e.posx, e.posy, e.posx, e.posy} : e.limite());
    return r;
}

std::string Cdibujo::describe_entidad(const Centidad& e, int modo) const
{
    // An entity with an out-of-range layer gives an empty text for every mode.
    if (e.ci < 1 || e.ci > static_cast<int>(capl.size()))
        return std::string();
    // The number uses ide, or gi when ide is 0. Then come di, pi when set (each after byte 0xB7),
    // and the point count in brackets. For example gi 7, di 2, pi 3 with 5 points gives 7, 2, 3
    // and " [5]".
    std::string numero = formatea("%d", e.ide ? e.ide : e.gi);
    numero += formatea("\xB7%d", e.di);
    if (e.pi)
        numero += formatea("\xB7%d", e.pi);
    numero += formatea(" [%d]", e.punn());
    // A closed line is reported as type 'P'. A block adds its block code when bloi is in range.
    std::string tipo(1, e.tip == 'L' && e.cerrada ? 'P' : e.tip);
    if (e.tip == 'B' && e.bloi >= 1 && e.bloi <= static_cast<int>(blol.size()))
        tipo += formatea(" %s", blol[e.bloi - 1].cod.c_str());
    std::string texto = e.texto() ? e.texto() : "";
    // Modes 1, 2 and 3 return only the number, the type or the text. Any other mode gives "layer:
    // number : type", with " : text" when there is one.
    switch (modo) {
    case 1:
        return numero;
    case 2:
        return tipo;
    case 3:
        return texto;
    default:
        break;
    }
    std::string r = capl[e.ci - 1].cod + ": " + numero + " : " + tipo;
    if (!texto.empty())
        r += " : " + texto;
    return r;
}

void Cdibujo::describe_seleccion(std::vector<std::string>& l) const
{
    // Appends and never clears. Every item after the first starts with "; ", so joining the
    // strings gives one list.
    for (size_t i = 0; i < seleccion.size(); ++i)
        l.push_back((i ? "; " : "") + describe_entidad(seleccion[i], 0));
}

void Cdibujo::coordenadas(Cpunto p, int modo, double& x, double& y) const
{
    // A negative modo falls back to the drawing's mxyz.
    if (modo < 0)
        modo = mxyz;
    // Mode 2 gives raw units over 1000. Mode 1 is relative to the drawing box's lower-left corner.
    // Any other mode adds the reference origin: refx=3 and p.x=1500 give x=3001.5.
    if (modo == 2) {
        x = p.x / 1000.0;
        y = p.y / 1000.0;
    } else if (modo == 1) {
        x = (double(p.x) - rec.x0) / 1000.0;
        y = (double(p.y) - rec.y0) / 1000.0;
    } else {
        x = refx * 1000.0 + p.x / 1000.0;
        y = refy * 1000.0 + p.y / 1000.0;
    }
}

// The inverse of coordenadas. With refx=3, x=3001.5 gives 3001500-3000000=1500.
Cpunto Cdibujo::punto_mundo(double x, double y, int modo) const
{
    if (modo < 0)
        modo = mxyz;
    if (modo == 2)
        return {redondea(x * 1000), redondea(y * 1000)};
    if (modo == 1)
        return {redondea(x * 1000 + rec.x0), redondea(y * 1000 + rec.y0)};
    return {redondea(x * 1000 - refx * 1000000.0), redondea(y * 1000 - refy * 1000000.0)};
}
