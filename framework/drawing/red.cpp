// Line networks on polyline sets: joining at shared ends, rebuilding as a network, faces.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/drawing/vekgeo.h"

namespace
{

// Orders by x, then by y; every sorted point vector and binary search below relies on this order.
bool menor_xy(Cpunto a, Cpunto b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// Side of r relative to u->v: positive to the right.
double lado(Cpunto r, Cpunto u, Cpunto v)
{
    // Computed in double so that products of int32 coordinates do not overflow.
    return (double(v.y) - u.y) * r.x + (double(u.x) - v.x) * r.y + double(v.x) * u.y -
           double(u.x) * v.y;
}

int signo(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

} // namespace

int carga_lineas(Cgeo& geo, Cpoligonal& set, bool reinicia)
{
    Centidad e;
    // Appends to the set and keeps its existing lines. Data that lee rejects are skipped, and a
    // closed entity gets its first point repeated at the end.
    for (int da = 0; da < geo.numero_datos(); ++da) {
        if (e.lee(geo, da) != 0)
            continue;
        Cpuntos p = e.punl;
        if (e.cerrada)
            p.push_back(p.front());
        set.lineas.push_back(std::move(p));
    }
    if (reinicia) {
        geo.limpia();
        geo.tip = 'L';
    }
    return 0;
}

void descarga_lineas(const Cpoligonal& set, Cgeo& geo, bool reinicia)
{
    if (reinicia) {
        geo.limpia();
        geo.tip = 'L';
    }
    for (const Cpuntos& l : set.lineas) {
        int n = static_cast<int>(l.size());
        // A closed line is stored without its repeated point and with a negative count: a square
        // of 5 points becomes 4 points with count -4. Single points and 2-point lines whose two
        // points are equal are dropped.
        if (n > 2 && l.front() == l.back()) {
            geo.punl.insert(geo.punl.end(), l.begin(), l.end() - 1);
            geo.datl.push_back(-(n - 1));
        } else if (n > 1 && !(n == 2 && l[0] == l[1])) {
            geo.punl.insert(geo.punl.end(), l.begin(), l.end());
            geo.datl.push_back(n);
        }
    }
    // rec is recomputed only when geo was emptied first.
    if (reinicia)
        geo.rec = set.limite();
}

int Cpoligonal::une_extremos(int limite)
{
    // Nodes hold each distinct end point, its first two end references and how many ends meet
    // there; the reference is i + 1 for the start of line i and -(i + 1) for its end.
    struct Nodo {
        Cpunto p;
        int32_t r1 = 0, r2 = 0, n = 0;
    };
    std::vector<Nodo> nodos;
    aviso_titulo("%s", LEN("Montando puntos"));
    auto inserta = [&](Cpunto p, int32_t ref) {
        auto it = std::lower_bound(nodos.begin(), nodos.end(), p,
                                   [](const Nodo& a, Cpunto b) { return menor_xy(a.p, b); });
        if (it != nodos.end() && it->p == p) {
            if (++it->n == 2)
                it->r2 = ref;
        } else {
            Nodo x;
            x.p = p;
            x.r1 = ref;
            x.n = 1;
            nodos.insert(it, x);
        }
    };
    for (size_t i = 0; i < lineas.size(); ++i) {
        if (aviso_texto("%d", static_cast<int>(i)))
            return 1;
        if (lineas[i].empty())
            continue;
        int32_t r = static_cast<int32_t>(i) + 1;
        inserta(lineas[i].front(), r);
        inserta(lineas[i].back(), -r);
    }
    aviso_titulo("%s", LEN("Uniendo polilíneas"));
    for (size_t q = 0; q < nodos.size(); ++q) {
        if (aviso_texto("%d", static_cast<int>(q)))
            return 1;
        int32_t r1 = nodos[q].r1, r2 = nodos[q].r2;
        // Only points where exactly two ends meet are joined; r1 == -r2 means both ends belong to
        // one line.
        if (nodos[q].n != 2 || r1 == -r2 || r1 == 0 || r2 == 0)
            continue;
        Cpuntos& A = lineas[std::abs(r1) - 1];
        Cpuntos& B = lineas[std::abs(r2) - 1];
        if (&A == &B)
            continue;
        if (limite && static_cast<int>(A.size() + B.size()) > limite)
            continue;
        // The far ends of A and B become the ends of the merged line in A's slot, so later nodes
        // are relabelled: A's far end becomes +|r1| and B's far end becomes -|r1|.
        for (size_t k = q + 1; k < nodos.size(); ++k)
            for (int32_t* r : {&nodos[k].r1, &nodos[k].r2}) {
                if (*r == -r1)
                    *r = std::abs(r1);
                else if (*r == -r2)
                    *r = -std::abs(r1);
            }
        if (r1 > 0)
            std::reverse(A.begin(), A.end());
        if (r2 < 0)
            std::reverse(B.begin(), B.end());
        if (!A.empty() && !B.empty() && A.back() == B.front()) {
            A.insert(A.end(), B.begin() + 1, B.end());
            B.clear();
        }
    }
    lineas.erase(
        std::remove_if(lineas.begin(), lineas.end(), [](const Cpuntos& l) { return l.empty(); }),
        lineas.end());
    return 0;
}

int Cpoligonal::red(int t, bool alterna, Cpuntos* sueltos)
{
    // 1. Vertices: points within t of a kept vertex become that vertex.
    std::vector<Cpunto> vert;
    aviso_titulo("%s", LEN("Montando puntos"));
    // Finds a vertex within tol in both x and y (a square) by scanning from the first vertex with
    // x >= p.x - tol. It returns the first match in sorted order, not the nearest one.
    auto busca = [&](Cpunto p, int tol) -> int {
        auto it = std::lower_bound(vert.begin(), vert.end(),
                                   Cpunto{acota(int64_t(p.x) - tol), INT32_MIN}, menor_xy);
        for (; it != vert.end() && it->x <= int64_t(p.x) + tol; ++it)
            if (std::llabs(int64_t(it->y) - p.y) <= tol)
                return static_cast<int>(it - vert.begin());
        return -1;
    };
    for (size_t i = 0; i < lineas.size(); ++i) {
        if (aviso_texto("%s: %d / %d", LEN("Puntos"), static_cast<int>(i),
                        static_cast<int>(lineas.size())))
            return 1;
        // Points are rewritten in place to the vertex they snap to; snapping is greedy, in line
        // order.
        for (Cpunto& p : lineas[i]) {
            int k = busca(p, t);
            if (k >= 0) {
                p = vert[k];
            } else {
                vert.insert(std::lower_bound(vert.begin(), vert.end(), p, menor_xy), p);
            }
        }
    }
    // 3. Segments, kept ordered.
    std::map<std::pair<int, int>, int> segs;
    aviso_titulo("%s", LEN("Montando líneas"));
    for (size_t i = 0; i < lineas.size(); ++i) {
        if (aviso_texto("%s: %d / %d", LEN("Líneas"), static_cast<int>(i),
                        static_cast<int>(lineas.size())))
            return 1;
        const Cpuntos& l = lineas[i];
        for (size_t k = 1; k < l.size(); ++k) {
            // vert has stopped growing, so these indices stay valid, and exact lookups work
            // because every point now equals a vertex. Segments collapsed onto one vertex are
            // dropped.
            int a = busca(l[k - 1], 0), b = busca(l[k], 0);
            if (a < 0 || b < 0 || a == b)
                continue;
            std::pair<int, int> s{std::min(a, b), std::max(a, b)};
            auto it = segs.find(s);
            // Segments are stored once and undirected. With alterna a repeat removes the segment,
            // so two squares sharing an edge leave only their outer outline.
            if (it == segs.end())
                segs.emplace(s, 0);
            else if (alterna)
                segs.erase(it);
        }
    }
    std::vector<std::pair<int, int>> sl;
    for (auto& s : segs)
        sl.push_back(s.first);
    // 4. Segments at each vertex.
    struct Cvert {
        int32_t r[2] = {0, 0};
        int32_t n = 0;
    };
    std::vector<Cvert> vr(vert.size());
    // Each vertex counts its segments and keeps the first two, +ref when the vertex is the
    // segment's lower index.
    for (size_t s = 0; s < sl.size(); ++s) {
        int32_t ref = static_cast<int32_t>(s) + 1;
        for (int lado_v = 0; lado_v < 2; ++lado_v) {
            Cvert& v = vr[lado_v == 0 ? sl[s].first : sl[s].second];
            if (v.n < 2)
                v.r[v.n] = lado_v == 0 ? ref : -ref;
            ++v.n;
        }
    }
    // 5. Maximal lines between vertices that do not have exactly two segments.
    aviso_titulo("%s", LEN("Uniendo polilíneas"));
    std::vector<char> usado(sl.size(), 0);
    lineas.clear();
    // Walks through vertices with exactly two segments, always taking the segment other than the
    // one just used, and stops at any other vertex or at a used segment.
    auto extiende = [&](std::vector<int>& l, bool adelante, int seg) {
        int actual = seg;
        while (true) {
            int v = adelante ? l.back() : l.front();
            if (vr[v].n != 2)
                return;
            int32_t otra = std::abs(vr[v].r[0]) - 1 == actual ? vr[v].r[1] : vr[v].r[0];
            int s = std::abs(otra) - 1;
            if (usado[s])
                return;
            int lejos = sl[s].first == v ? sl[s].second : sl[s].first;
            if (adelante)
                l.push_back(lejos);
            else
                l.insert(l.begin(), lejos);
            usado[s] = 1;
            actual = s;
        }
    };
    // Each unused segment seeds a line grown both ways. A ring comes out closed: triangle A-B-C
    // gives B, C, A, B.
    for (size_t s = 0; s < sl.size(); ++s) {
        if (usado[s])
            continue;
        if (aviso_texto("%d / %d", static_cast<int>(s), static_cast<int>(sl.size())))
            return 1;
        usado[s] = 1;
        std::vector<int> l{sl[s].first, sl[s].second};
        extiende(l, false, static_cast<int>(s));
        extiende(l, true, static_cast<int>(s));
        Cpuntos p;
        for (int v : l)
            p.push_back(vert[v]);
        lineas.push_back(std::move(p));
    }
    // Receives vertices with one segment; isolated points are not included.
    if (sueltos)
        for (size_t v = 0; v < vert.size(); ++v)
            if (vr[v].n == 1)
                sueltos->push_back(vert[v]);
    return 0;
}

int Cpoligonal::caras(bool inverso)
{
    int n = static_cast<int>(lineas.size());
    std::vector<char> usado_ad(n, 0), usado_at(n, 0);
    std::vector<Cpuntos> res;
    struct Cdir {
        int l;
        bool ad;
    };
    auto inicio = [&](Cdir d) { return d.ad ? lineas[d.l].front() : lineas[d.l].back(); };
    auto fin = [&](Cdir d) { return d.ad ? lineas[d.l].back() : lineas[d.l].front(); };
    auto antes_fin = [&](Cdir d) {
        const Cpuntos& l = lineas[d.l];
        return d.ad ? l[l.size() - 2] : l[1];
    };
    auto siguiente = [&](Cdir d) {
        const Cpuntos& l = lineas[d.l];
        return d.ad ? l[1] : l[l.size() - 2];
    };
    // The directed lines by their start point, in line order: each step looks up only the
    // lines leaving its end point.
    std::map<std::pair<int32_t, int32_t>, std::vector<Cdir>> salen;
    for (int k = 0; k < n; ++k) {
        if (lineas[k].size() < 2)
            continue;
        for (int s2 = 0; s2 < 2; ++s2) {
            Cdir c{k, s2 == 0};
            Cpunto a = inicio(c);
            salen[{a.x, a.y}].push_back(c);
        }
    }
    // Lines of fewer than 2 points are never walked or reached, so antes_fin and siguiente always
    // find two points. Such lines end up among the kept unused lines.
    for (int j = 0; j < n; ++j) {
        if (aviso_texto("%d / %d", j, n))
            return 1;
        if (lineas[j].size() < 2)
            continue;
        for (int sentido = 0; sentido < 2; ++sentido) {
            bool ad = sentido == 0;
            if (ad ? usado_ad[j] : usado_at[j])
                continue;
            std::vector<Cdir> camino{{j, ad}};
            Cpunto inicio_p = inicio(camino[0]);
            bool cerrado = false;
            while (true) {
                Cdir ult = camino.back();
                Cpunto D = fin(ult), P = antes_fin(ult);
                if (D == inicio_p) {
                    cerrado = true;
                    break;
                }
                bool hay = false;
                Cdir elegido{0, true};
                auto cand = salen.find({D.x, D.y});
                if (cand != salen.end()) {
                    for (const Cdir& c : cand->second) {
                        // Neither direction of the line just walked is a candidate, so a walk
                        // never turns straight back; a single closed line reaches its start at
                        // once.
                        if (c.l == ult.l)
                            continue;
                        if (!hay) {
                            elegido = c;
                            hay = true;
                            continue;
                        }
                        // Keeps the most clockwise continuation: a right turn beats going
                        // straight, which beats a left turn. Coming east into the origin,
                        // south-west beats south-east, and north-east beats north-west.
                        Cpunto B = siguiente(elegido), N = siguiente(c);
                        int sb = signo(lado(B, P, D)), sn = signo(lado(N, P, D));
                        bool gana;
                        if (sb == sn)
                            gana = lado(N, D, B) > 0;
                        else if (sn == 0)
                            gana = sb < 0;
                        else
                            gana = sn > 0;
                        if (gana)
                            elegido = c;
                    }
                }
                // The walk fails on a dead end, on a direction that is already in a kept face, or
                // on a loop that does not return to its start.
                if (!hay || (elegido.ad ? usado_ad[elegido.l] : usado_at[elegido.l]))
                    break;
                bool repetido = false;
                for (const Cdir& x : camino)
                    if (x.l == elegido.l && x.ad == elegido.ad)
                        repetido = true;
                if (repetido)
                    break;
                camino.push_back(elegido);
            }
            if (!cerrado)
                continue;
            // Each directed line adds its points after the first, so the ring starts at the first
            // line's second point and the pushed front closes it.
            Cpuntos cara;
            for (const Cdir& d : camino) {
                Cpuntos l = lineas[d.l];
                if (!d.ad)
                    std::reverse(l.begin(), l.end());
                cara.insert(cara.end(), l.begin() + 1, l.end());
            }
            if (cara.empty())
                continue;
            cara.push_back(cara.front());
            double a = area_puntos(cara.data(), static_cast<int>(cara.size()));
            if (inverso)
                a = -a;
            // Faces of the wrong area sign are dropped and leave their directions free for later
            // walks.
            if (a > 0) {
                res.push_back(cara);
                for (const Cdir& d : camino)
                    (d.ad ? usado_ad : usado_at)[d.l] = 1;
            }
        }
    }
    // Lines used in no direction are kept; a line used in only one direction disappears.
    for (int j = 0; j < n; ++j)
        if (!usado_ad[j] && !usado_at[j])
            res.push_back(lineas[j]);
    if (inverso)
        for (Cpuntos& l : res)
            std::reverse(l.begin(), l.end());
    lineas = std::move(res);
    return 0;
}

int Cpoligonal::ordena_areas()
{
    // Smallest absolute area first; the sort is stable, so equal areas keep their order.
    std::stable_sort(lineas.begin(), lineas.end(), [](const Cpuntos& a, const Cpuntos& b) {
        return std::abs(area_puntos(a.data(), static_cast<int>(a.size()))) <
               std::abs(area_puntos(b.data(), static_cast<int>(b.size())));
    });
    return 0;
}

int Cpoligonal::repasa()
{
    const int n = numero();
    double suma = 0;
    for (int i = 0; i < n; ++i) {
        if (aviso_texto("%d / %d", i, n))
            return 1;
        suma += area_puntos(lineas[size_t(i)].data(), static_cast<int>(lineas[size_t(i)].size()));
    }
    (void)suma;
    return 0;
}

int Cpoligonal::cierra_bordes()
{
    for (Cpuntos& l : lineas) {
        if (l.size() < 2 || l.front() == l.back())
            continue;
        Cpunto a = l.front(), b = l.back();
        // Ends sharing an x or a y are closed by a straight step back to the start.
        if (a.x == b.x || a.y == b.y) {
            l.push_back(a);
            continue;
        }
        Crecv r = caja_puntos(l.data(), static_cast<int>(l.size()));
        auto borde_x = [&](int32_t x) { return x == r.x0 || x == r.x1; };
        auto borde_y = [&](int32_t y) { return y == r.y0 || y == r.y1; };
        int32_t x, y;
        bool hx = true, hy = true;
        // Otherwise a box corner is added when one end lies on a vertical box side and one on a
        // horizontal side. From (0, 5) to (10, 0) in box 0..10 by 0..10, (0, 0) and then (0, 5)
        // are appended.
        if (borde_x(a.x))
            x = a.x;
        else if (borde_x(b.x))
            x = b.x;
        else
            hx = false;
        if (borde_y(a.y))
            y = a.y;
        else if (borde_y(b.y))
            y = b.y;
        else
            hy = false;
        if (hx && hy) {
            l.push_back({x, y});
            l.push_back(a);
        }
    }
    return 0;
}

Crecv Cpoligonal::limite() const
{
    Crecv r;
    bool vacio = true;
    // With no nonempty line, the default Crecv is returned.
    for (const Cpuntos& l : lineas)
        if (!l.empty())
            une_rec(r, vacio, caja_puntos(l.data(), static_cast<int>(l.size())));
    return r;
}

int Cpoligonal::toma(Cpoligonal& otra)
{
    if (&otra == this)
        return 0;
    lineas = std::move(otra.lineas);
    // Cleared explicitly because a moved-from vector is only valid, with unspecified contents.
    otra.lineas.clear();
    return 0;
}
