// Scale levels of the drawing: thinning, generalised copies for the coarser display levels,
// packing and balancing geometries, splitting long lines and joining lines that meet.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/drawing/dibujo.h"

// Scale denominators in steps of 1, 2.5 and 5. A level number from 0 to 23 indexes this table, and
// emin and emax hold such levels.
const int32_t NIVELES_ESCALA[24] = {1,       5,       10,       25,       50,       100,
                                    250,     500,     1000,     2500,     5000,     10000,
                                    25000,   50000,   100000,   250000,   500000,   1000000,
                                    2500000, 5000000, 10000000, 25000000, 50000000, 100000000};

// Returns the first level whose value exceeds escala, or 23. For example, 300 gives 7, 1 gives 1,
// and 0.5 gives 0.
int nivel_escala(double escala)
{
    for (int i = 0; i < 23; ++i)
        if (NIVELES_ESCALA[i] > escala)
            return i;
    return 23;
}

double tolerancia_nivel(int nivel)
{
    return NIVELES_ESCALA[std::clamp(nivel, 0, 23)] * 0.125;
}

namespace
{

// Squared distance of p to the line through a and b; 0 on it or when a and b coincide.
double distancia2_recta(Cpunto p, Cpunto a, Cpunto b)
{
    // The line is la·x + lb·y + lc = 0, and the squared distance is v²/(la² + lb²), all in
    // doubles. For a = (0,0), b = (10,0) and p = (5,3), v = -30 and n = 100, giving 9.
    double la = double(b.y) - a.y, lb = double(a.x) - b.x;
    double lc = double(a.y) * b.x - double(b.y) * a.x;
    double n = la * la + lb * lb;
    if (n == 0)
        return 0;
    double v = la * p.x + lb * p.y + lc;
    return v * v / n;
}

void informe_capa(std::vector<std::string>& informe, const char* que, const Ccap& c, int n)
{
    // Adds a line only for a nonzero count on a layer that has a code.
    if (n && !c.cod.empty())
        informe.push_back(formatea("%s: %s (%d geos)", que, c.cod.c_str(), n));
}

// Shows the step's title and opens its part of the report. Nonzero to stop.
int encabeza_informe(std::vector<std::string>& informe, const char* que)
{
    if (aviso_titulo("%s", que))
        return 1;
    informe.push_back(formatea("*** %s", que));
    return 0;
}

void informe_total(std::vector<std::string>& informe, const char* que, int n)
{
    // Zero totals add nothing to the report.
    if (n)
        informe.push_back(formatea("%s: %d geos", que, n));
}

// The error layer holds the symbols of the last topology run: no batch walk touches it.
bool es_error(const Ccap& c)
{
    return c.cod == "ERROR";
}

int puntos_geo(const Cgeo& g)
{
    return g.numero_puntos();
}

} // namespace

// Keeps removing interior points whose squared distance to the line through their neighbours is
// below t. It repeats until a whole pass removes nothing. For example, (0,0),(5,1),(10,0) with t =
// 4 loses (5,1), since its squared distance is 1. The end points of an open list are never
// removed.
void adelgaza_puntos(Cpuntos& pl, double t, bool cerrada)
{
    for (bool quito = true; quito;) {
        quito = false;
        for (size_t i = 1; i + 1 < pl.size(); ++i)
            if (distancia2_recta(pl[i], pl[i - 1], pl[i + 1]) < t) {
                pl.erase(pl.begin() + static_cast<long>(i));
                quito = true; // the next point (now at i) is skipped
            }
        // In a closed list, the last point is also tested against its neighbour and the first
        // point. The first point is never removed.
        if (cerrada && pl.size() > 2 &&
            distancia2_recta(pl.back(), pl[pl.size() - 2], pl.front()) < t) {
            pl.pop_back();
            quito = true;
        }
    }
}

namespace
{

// The datum variant: a datum down to two points loses its second when they are closer than t.
void adelgaza_dato(Cpuntos& pl, double t, bool cerrada)
{
    adelgaza_puntos(pl, t, cerrada);
    // With t = 100, two points 6 apart (36 < 100) collapse to one.
    if (pl.size() == 2 && double(distancia2(pl[0], pl[1])) < t)
        pl.pop_back();
}

// Rebuilds a line geometry from its data, each through `f` (false drops the datum).
template <class F> void filtra_datos(Cgeo& g, F f)
{
    // The three arrays are rebuilt in step. Data that fail to read, or that f rejects, vanish from
    // all three.
    Cpuntos punl;
    std::vector<int32_t> datl;
    std::vector<std::string> texl;
    bool textos = false;
    Centidad e;
    for (int da = 0; da < g.numero_datos(); ++da) {
        if (e.lee(g, da) != 0)
            continue;
        Cpuntos p = e.punl;
        bool cerrada = e.cerrada;
        if (!f(p, cerrada))
            continue;
        punl.insert(punl.end(), p.begin(), p.end());
        int n = static_cast<int>(p.size());
        // A closed datum is stored with a negative count only above two points. A closed
        // five-point datum gives -5, while a closed two-point datum is stored as 2.
        datl.push_back(cerrada && n > 2 ? -n : n);
        texl.push_back(e.texto() ? e.tex : std::string());
        textos = textos || e.texto();
    }
    g.punl = std::move(punl);
    g.datl = std::move(datl);
    // The text list is dropped entirely when no kept datum had text.
    g.texl = textos ? std::move(texl) : std::vector<std::string>();
    g.extension();
}

} // namespace

// Only lines are changed. Data whose box is under x/2 in both width and height are dropped; with x
// = 3125, a datum 1000 by 1500 goes. The others are thinned with the squared tolerance, and those
// left with fewer than two points are dropped.
void Cgeo::adelgaza(double x)
{
    if (tip != 'L')
        return;
    const double t = x * x;
    filtra_datos(*this, [&](Cpuntos& p, bool& cerrada) {
        Crecv r = caja_puntos(p.data(), static_cast<int>(p.size()));
        if (ancho_rec(r) < x / 2 && alto_rec(r) < x / 2)
            return false;
        adelgaza_dato(p, t, cerrada);
        return p.size() >= 2;
    });
}

// Copies the header of o and sets geoi to o.ide, linking the copy to o. The level range is zeroed.
// Only line geometries get points, thinned like adelgaza but without texts. rec is reset to o's
// box after thinning.
void Cgeo::copia_adelgazada(const Cgeo& o, double x)
{
    limpia();
    tip = o.tip;
    bloi = o.bloi;
    rec = o.rec;
    ide = o.ide;
    geoi = o.ide;
    emin = emax = 0;
    if (o.tip != 'L')
        return;
    Cgeo c;
    c.copia(o);
    c.texl.clear();
    const double t = x * x;
    filtra_datos(c, [&](Cpuntos& p, bool& cerrada) {
        Crecv r = caja_puntos(p.data(), static_cast<int>(p.size()));
        if (ancho_rec(r) < x / 2 && alto_rec(r) < x / 2)
            return false;
        adelgaza_dato(p, t, cerrada);
        return p.size() > 1;
    });
    punl = std::move(c.punl);
    datl = std::move(c.datl);
    rec = o.rec;
}

// Splits a geometry into level versions. A line is thinned again at each level from a to b.
// Whenever the thinned copy has under a quarter of the current version's points, it becomes a new
// version in sal, starting at that level, and the previous version ends one level earlier. Other
// types only get emax from their largest datum size. A geometry with ide 0 is left untouched.
void Cgeo::generaliza(std::vector<Cgeo>& sal, int a, int b)
{
    if (ide == 0)
        return;
    if (b == 0)
        b = 24;
    emin = 0;
    emax = 24;
    if (tip == 'L') {
        Cgeo c;
        c.copia(*this);
        c.texl.clear();
        size_t iv = 0; // the current version: this geometry, or sal[iv - 1]
        int L = a;
        for (; L < b; ++L) {
            c.adelgaza(tolerancia_nivel(L));
            if (c.punl.empty())
                break;
            // e is the current version's point count and d the copy's. For example, 1000 against
            // 200 gives a new version because 1000 > 800.
            int e = puntos_geo(iv ? sal[iv - 1] : *this), d = puntos_geo(c);
            if (e > 4 * d) {
                c.extension();
                c.geoi = ide;
                c.emin = static_cast<int8_t>(L);
                (iv ? sal[iv - 1] : *this).emax = static_cast<int8_t>(L - 1);
                sal.push_back(c);
                iv = sal.size();
            } else if (L < 23 && e < 2 * d) {
                ++L;
            }
        }
        (iv ? sal[iv - 1] : *this).emax = static_cast<int8_t>(std::min(L, 24));
        return;
    }
    // Datum sizes for non-lines: one point counts as 3000, two points as the larger of |dx| and
    // |dy|, and more points as the longer of the distances p0–p2 and p2–p1. For example,
    // (0,0),(600,200) gives 600, then 4 · 600 = 2400, which is level 9 (2500).
    int64_t m = 0;
    Centidad e;
    for (int da = 0; da < numero_datos(); ++da) {
        if (e.lee(*this, da) != 0)
            continue;
        const Cpuntos& p = e.punl;
        int64_t s = 0;
        if (p.size() == 1)
            s = 3000;
        else if (p.size() == 2)
            s = std::max(std::llabs(int64_t(p[1].x) - p[0].x),
                         std::llabs(int64_t(p[1].y) - p[0].y));
        else
            s = static_cast<int64_t>(std::max(std::sqrt(double(distancia2(p[0], p[2]))),
                                              std::sqrt(double(distancia2(p[2], p[1])))));
        m = std::max(m, s);
    }
    int n = nivel_escala(4.0 * double(m));
    emax = static_cast<int8_t>(std::clamp(n, a, std::max(a, b)));
}

// Closes the open data of a line geometry and returns how many were closed. Ends that are equal
// lose the duplicate point. Ends sharing an x or a y are just marked closed. Otherwise, if each
// coordinate can be taken from an end lying on the geometry's box, that corner is appended.
int Cgeo::cierra_bordes()
{
    if (tip != 'L')
        return 0;
    // The box comes from all points before any datum changes, so every datum sees the same box.
    Crecv caja = caja_puntos(punl.data(), numero_puntos());
    int cerrados = 0;
    filtra_datos(*this, [&](Cpuntos& p, bool& cerrada) {
        if (cerrada || p.size() < 2)
            return true;
        Cpunto a = p.front(), z = p.back();
        if (a == z) {
            p.pop_back();
            cerrada = p.size() > 2;
        } else if (a.x == z.x || a.y == z.y) {
            cerrada = true;
        } else {
            bool hx = true, hy = true;
            // For example, with a box from 0 to 100, a = (0,40) and z = (60,100) give q = (0,100):
            // x from a on x0 and y from z on y1.
            Cpunto q;
            if (a.x == caja.x0 || a.x == caja.x1)
                q.x = a.x;
            else if (z.x == caja.x0 || z.x == caja.x1)
                q.x = z.x;
            else
                hx = false;
            if (a.y == caja.y0 || a.y == caja.y1)
                q.y = a.y;
            else if (z.y == caja.y0 || z.y == caja.y1)
                q.y = z.y;
            else
                hy = false;
            if (!hx || !hy)
                return true;
            p.push_back(q);
            cerrada = true;
        }
        cerrados += cerrada;
        return true;
    });
    return cerrados;
}

// capi and gi are 1-based and are not checked here. A zero ide becomes gi, so generaliza runs and
// its versions get geoi equal to that number. The new versions are appended to the same layer.
void Cdibujo::escala_geometria(int capi, int gi)
{
    Ccap& c = capl[capi - 1];
    Cgeo& g = c.geol[gi - 1];
    if (g.ide == 0)
        g.ide = gi;
    std::vector<Cgeo> l;
    g.generaliza(l, escala1, escala2);
    for (Cgeo& x : l)
        c.geol.push_back(std::move(x));
}

// Resets every geometry outside the error layer to levels 0 to 24 and erases the derived ones. The
// loop walks backwards so an erase never shifts an entry still to be visited.
int Cdibujo::desescala(std::vector<std::string>& informe)
{
    ++modificado;
    if (encabeza_informe(informe, LEN("Desescalando")))
        return 1;
    int total = 0;
    for (Ccap& c : capl) {
        if (es_error(c))
            continue;
        int n = 0;
        for (int g = static_cast<int>(c.geol.size()) - 1; g >= 0; --g) {
            c.geol[g].emin = 0;
            c.geol[g].emax = 24;
            if (c.geol[g].geoi) {
                c.geol.erase(c.geol.begin() + g);
                ++n;
            }
        }
        informe_capa(informe, LEN("Desescalados"), c, n);
        total += n;
    }
    informe_total(informe, LEN("Desescalados"), total);
    return 0;
}

// Removes old versions first, then generalises each geometry that existed before the pass. ng is
// read before the inner loop, so appended versions are not generalised again. Stopping through
// aviso_texto returns 1 and keeps the work done so far.
int Cdibujo::escala(std::vector<std::string>& informe)
{
    if (int r = desescala(informe))
        return r;
    if (encabeza_informe(informe, LEN("Escalando")))
        return 1;
    int total = 0;
    const int nc = static_cast<int>(capl.size());
    for (int ci = 1; ci <= nc; ++ci) {
        if (es_error(capl[ci - 1]))
            continue;
        const int ng = static_cast<int>(capl[ci - 1].geol.size());
        for (int gi = 1; gi <= ng; ++gi) {
            if (aviso_texto("%s: %d/%d %d/%d", LEN("Escalando"), ci, nc, gi, ng))
                return 1;
            escala_geometria(ci, gi);
        }
        int n = static_cast<int>(capl[ci - 1].geol.size()) - ng;
        informe_capa(informe, LEN("Escalados"), capl[ci - 1], n);
        total += n;
    }
    informe_total(informe, LEN("Escalados"), total);
    ++modificado;
    return 0;
}

// Does nothing when escala1 is 0. Otherwise it thins every line geometry at escala1's tolerance
// and reports the point counts before and after with thousands separators. modificado is raised
// only when the totals differ.
int Cdibujo::simplifica_originales(std::vector<std::string>& informe)
{
    if (escala1 == 0)
        return 0;
    if (encabeza_informe(informe, LEN("Originales")))
        return 1;
    int64_t antes = 0, despues = 0;
    const int nc = static_cast<int>(capl.size());
    for (int ci = 1; ci <= nc; ++ci) {
        if (es_error(capl[ci - 1]))
            continue;
        const int ng = static_cast<int>(capl[ci - 1].geol.size());
        for (int gi = 1; gi <= ng; ++gi) {
            if (aviso_texto("%s: %d/%d %d/%d", LEN("Originales"), ci, nc, gi, ng))
                return 1;
            Cgeo& g = capl[ci - 1].geol[gi - 1];
            if (g.tip != 'L')
                continue;
            antes += g.numero_puntos();
            g.adelgaza(tolerancia_nivel(escala1));
            despues += g.numero_puntos();
        }
    }
    if (antes != despues) {
        std::string a = entero64_texto_miles(antes), b = entero64_texto_miles(despues);
        informe.push_back(formatea("%s: %s - %s = %s", LEN("Originales"), a.c_str(), b.c_str(),
                                   entero64_texto_miles(antes - despues)));
        ++modificado;
    }
    return 0;
}

// Counts, for each layer, the non-derived geometries that have an earlier non-derived geometry
// with the same tip and bloi. These are the geometries empaqueta would merge.
int Cdibujo::cuenta_empaquetables(std::vector<std::string>& informe)
{
    if (encabeza_informe(informe, LEN("Equilibrados")))
        return 1;
    int total = 0;
    for (const Ccap& c : capl) {
        if (es_error(c))
            continue;
        int n = 0;
        for (size_t k = 0; k < c.geol.size(); ++k) {
            if (c.geol[k].geoi)
                continue;
            for (size_t j = 0; j < k; ++j)
                if (!c.geol[j].geoi && c.geol[j].tip == c.geol[k].tip &&
                    c.geol[j].bloi == c.geol[k].bloi) {
                    ++n;
                    break;
                }
        }
        informe_capa(informe, LEN("Equilibrados"), c, n);
        total += n;
    }
    informe_total(informe, LEN("Equilibrados"), total);
    return 0;
}

// Removes derived versions, then merges each geometry into the nearest earlier one with the same
// tip and bloi and erases it. k is not advanced after an erase, because the next geometry moves
// into k. Afterwards each tip and bloi pair appears in only one geometry per layer, at the place
// of its first occurrence.
int Cdibujo::empaqueta(std::vector<std::string>& informe)
{
    if (int r = desescala(informe))
        return r;
    if (encabeza_informe(informe, LEN("Empaquetando")))
        return 1;
    int total = 0;
    for (Ccap& c : capl) {
        if (es_error(c))
            continue;
        int n = 0;
        for (size_t k = 0; k < c.geol.size();) {
            size_t j = k;
            while (j > 0 &&
                   !(c.geol[j - 1].tip == c.geol[k].tip && c.geol[j - 1].bloi == c.geol[k].bloi))
                --j;
            if (j > 0) {
                c.geol[j - 1].une(c.geol[k]);
                c.geol.erase(c.geol.begin() + static_cast<long>(k));
                ++n;
            } else {
                ++k;
            }
        }
        informe_capa(informe, LEN("Empaquetados"), c, n);
        total += n;
    }
    informe_total(informe, LEN("Empaquetados"), total);
    calcula();
    ++modificado;
    return 0;
}

// After packing, a geometry above 1024 data or 8192 points is split by each datum's middle point
// into four quadrants around its box centre. The first non-empty quadrant replaces it in place and
// the others are appended. The same index is examined again until it is small enough, or until
// every datum falls in one quadrant.
int Cdibujo::equilibra(std::vector<std::string>& informe)
{
    if (int r = empaqueta(informe))
        return r;
    if (encabeza_informe(informe, LEN("Equilibrando")))
        return 1;
    int total = 0;
    const int nc = static_cast<int>(capl.size());
    for (int ci = 1; ci <= nc; ++ci) {
        if (es_error(capl[ci - 1]))
            continue;
        Ccap& c = capl[ci - 1];
        int n = 0;
        for (size_t k = 0; k < c.geol.size();) {
            if (aviso_texto("%s: %d/%d %d/%d", LEN("Equilibrando"), ci, nc, static_cast<int>(k) + 1,
                            static_cast<int>(c.geol.size())))
                return 1;
            Cgeo& g = c.geol[k];
            if (g.numero_datos() <= 1024 && g.numero_puntos() <= 8192) {
                ++k;
                continue;
            }
            const int32_t cx = acota((int64_t(g.rec.x0) + g.rec.x1) / 2);
            const int32_t cy = acota((int64_t(g.rec.y0) + g.rec.y1) / 2);
            Cgeo cuad[4];
            Centidad e;
            for (int da = 0; da < g.numero_datos(); ++da) {
                if (e.lee(g, da) != 0)
                    continue;
                Cpunto m = e.medio();
                // With the centre at (0,0): (5,5) goes to 0, (5,0) to 1, (0,-1) to 2, and (0,0) to
                // 3.
                int q = m.x > cx ? (m.y > cy ? 0 : 1) : (m.y < cy ? 2 : 3);
                cuad[q].inserta(e, false);
            }
            // An empty copy of g, so every part keeps g's type, block and levels.
            Cgeo plantilla;
            plantilla.copia(g);
            plantilla.punl.clear();
            plantilla.datl.clear();
            plantilla.texl.clear();
            int usados = 0;
            std::vector<Cgeo> nuevas;
            for (Cgeo& q : cuad) {
                if (q.datl.empty())
                    continue;
                q.extension();
                Cgeo x;
                x.copia(plantilla);
                x.punl = std::move(q.punl);
                x.datl = std::move(q.datl);
                x.texl = std::move(q.texl);
                x.rec = q.rec;
                if (usados++ == 0)
                    g.traspasa(x);
                else
                    nuevas.push_back(std::move(x));
            }
            if (nuevas.empty()) {
                ++k;
                continue;
            }
            for (Cgeo& x : nuevas)
                c.geol.push_back(std::move(x));
            ++n; // the same geometry is examined again
        }
        informe_capa(informe, LEN("Equilibrados"), c, n);
        total += n;
    }
    informe_total(informe, LEN("Equilibrados"), total);
    ++modificado;
    return 0;
}

int Cdibujo::parte_curvas(std::vector<std::string>& informe, int limite)
{
    // A limit below 3 would split two-point pieces into two-point pieces for ever.
    if (limite < 3)
        return error_mensaje("%s (%d)", LEN("Límite de puntos incorrecto"), limite), -1;
    if (aviso_titulo("%s (%dp)", LEN("Partiendo curvas"), limite))
        return 1;
    informe.push_back(formatea("*** %s (%dp)", LEN("Partiendo curvas"), limite));
    int partidos = 0;
    for (Ccap& c : capl) {
        if (es_error(c))
            continue;
        if (aviso_texto("%s", c.cod.c_str()))
            return 1;
        for (Cgeo& g : c.geol) {
            if (g.tip != 'L' || !g.texl.empty())
                continue;
            bool cambia = false;
            // Only positive counts reach the limit. Closed data, stored with negative counts, are
            // copied unchanged, and geometries with texts are skipped.
            for (int32_t n : g.datl)
                cambia = cambia || n >= limite;
            if (!cambia)
                continue;
            Cpuntos punl;
            std::vector<int32_t> datl;
            size_t pos = 0;
            for (int32_t n : g.datl) {
                const size_t m = static_cast<size_t>(std::abs(n));
                if (n < limite) {
                    punl.insert(punl.end(), g.punl.begin() + pos, g.punl.begin() + pos + m);
                    datl.push_back(n);
                } else {
                    // Split in halves, the first half again at once, then the second.
                    std::vector<std::pair<size_t, size_t>> pila{{pos, pos + m}};
                    while (!pila.empty()) {
                        auto [a, b] = pila.back();
                        pila.pop_back();
                        const size_t k = b - a;
                        if (k < static_cast<size_t>(limite)) {
                            punl.insert(punl.end(), g.punl.begin() + a, g.punl.begin() + b);
                            datl.push_back(static_cast<int32_t>(k));
                            continue;
                        }
                        // The halves share point a+h, so the pieces stay connected. With a limit
                        // of 5, points 0 to 7 become 0–2, 2–4 and 4–7 after two splits. A limit of
                        // at least 3 makes each piece shorter than its parent.
                        const size_t h = k / 2;
                        ++partidos;
                        pila.push_back({a + h, b});
                        pila.push_back({a, a + h + 1});
                    }
                }
                pos += m;
            }
            g.punl = std::move(punl);
            g.datl = std::move(datl);
            ++modificado;
        }
    }
    if (partidos)
        informe.push_back(formatea("%s: %d geos", LEN("Partidos"), partidos));
    return 0;
}

namespace
{

// Rebuilds the lines of g through Cpoligonal. red uses the tolerance for curves, and une_extremos
// uses a fixed 256 otherwise. It returns the number of points removed, or the nonzero code from
// the set's call.
int une_geometria(Cgeo& g, int tolerancia, bool curvas)
{
    Cpoligonal set;
    carga_lineas(g, set, false);
    int antes = g.numero_puntos();
    if (int r = curvas ? set.red(tolerancia, false, nullptr) : set.une_extremos(256))
        return r;
    descarga_lineas(set, g, true);
    return antes - g.numero_puntos();
}

} // namespace

// Packs first. Then it joins lines in every layer except the error layer, and in every block.
// Layer geometries with texts are skipped, while block geometries are joined even with texts. A
// negative tolerancia selects plain joining, which is what une uses. A negative result from
// une_geometria stops the whole pass.
int Cdibujo::une_curvas(std::vector<std::string>& informe, int tolerancia)
{
    if (int r = empaqueta(informe))
        return r;
    const bool curvas = tolerancia >= 0;
    if (curvas ? aviso_titulo("%s (%dmm)", LEN("Uniendo curvas"), tolerancia)
               : aviso_titulo("%s", LEN("Uniendo")))
        return 1;
    informe.push_back(curvas ? formatea("*** %s (%dmm)", LEN("Uniendo curvas"), tolerancia)
                             : formatea("*** %s", LEN("Uniendo")));
    int total = 0;
    auto pasa = [&](std::vector<Cgeo>& geol, const std::string& cod, bool con_textos) -> int {
        int n = 0;
        for (Cgeo& g : geol) {
            if (g.tip != 'L' || (!con_textos && !g.texl.empty()) || g.datl.empty())
                continue;
            int r = une_geometria(g, std::max(tolerancia, 0), curvas);
            if (r < 0)
                return r;
            n += r;
        }
        if (n && !cod.empty())
            informe.push_back(formatea("%s: %s (%d geos)", LEN("Unidos"), cod.c_str(), n));
        total += n;
        return 0;
    };
    for (Ccap& c : capl) {
        if (es_error(c))
            continue;
        if (aviso_texto("%s", c.cod.c_str()))
            return 1;
        if (int r = pasa(c.geol, c.cod, false))
            return r;
    }
    for (Cblo& b : blol)
        if (int r = pasa(b.geol, b.cod, true))
            return r;
    informe_total(informe, LEN("Unidos"), total);
    ++modificado;
    calcula();
    return 0;
}

int Cdibujo::une(std::vector<std::string>& informe)
{
    return une_curvas(informe, -1);
}

// Adds one layer to tabla, which the caller zeroes. In rows 0 to 23, column 0 counts points
// visible at that level, column 1 points whose range starts there, and column 2 points whose range
// ends there. Rows 24, 25 and 26 hold points, data and geometries, split into originals and
// derived versions. For example, emin 3 and emax 7 with 100 points add 100 to rows 3–6 in column
// 0, row 3 in column 1, and row 7 in column 2.
int Cdibujo::cuenta_niveles_capa(int capi, int32_t tabla[27][3])
{
    const Ccap& c = capl[capi - 1];
    for (size_t g = 0; g < c.geol.size(); ++g) {
        if (aviso_texto("%d / %d", capi, static_cast<int>(g) + 1))
            return 1;
        const Cgeo& x = c.geol[g];
        const int pts = x.numero_puntos(), n = x.numero_datos();
        // emax 0 is read as 24. Row 23 also collects ranges that end at 24.
        const int a = std::clamp<int>(x.emin, 0, 23),
                  b = x.emax == 0 ? 24 : std::clamp<int>(x.emax, 0, 24);
        tabla[a][1] += pts;
        tabla[std::min(b, 23)][2] += pts;
        for (int l = a; l < b && l < 24; ++l)
            tabla[l][0] += pts;
        const int col = x.geoi ? 1 : 0;
        tabla[24][col] += pts;
        tabla[25][col] += n;
        tabla[26][col] += 1;
    }
    return 0;
}

// Counts only valid, active, non-diffuse layers, in orden_capas order. It writes the totals, then
// one row for each level where some range starts or ends. Returns true when the count was stopped
// partway; the rows then hold only what was counted.
bool Cdibujo::informe_niveles(std::vector<std::string>& informe)
{
    int32_t t[27][3] = {};
    bool interrumpido = false;
    for (const Centrada& e : orden_capas.l)
        if (e.indice >= 1 && e.indice <= static_cast<int>(capl.size()) && !e.inactiva &&
            !e.difusa && cuenta_niveles_capa(e.indice, t)) {
            interrumpido = true;
            break;
        }
    auto m = [](int32_t v) { return std::string(entero_texto_miles(v)); };
    informe.push_back(
        formatea("%-24s:%12s%12s", LEN("Geos"), m(t[26][0]).c_str(), m(t[26][1]).c_str()));
    informe.push_back(
        formatea("%-24s:%12s%12s", LEN("Entes"), m(t[25][0]).c_str(), m(t[25][1]).c_str()));
    informe.push_back(
        formatea("%-24s:%12s%12s", LEN("Puntos"), m(t[24][0]).c_str(), m(t[24][1]).c_str()));
    informe.push_back(std::string(61, '-'));
    for (int l = 0; l < 24; ++l)
        if (t[l][1] || t[l][2]) {
            std::string et = formatea("%s %d#%d", LEN("Escala"), l, NIVELES_ESCALA[l]);
            informe.push_back(formatea("%-24s:%12s%12s%12s", et.c_str(), m(t[l][0]).c_str(),
                                       m(t[l][1]).c_str(), m(t[l][2]).c_str()));
        }
    return interrumpido;
}
