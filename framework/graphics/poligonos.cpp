/*
 * Cleans, stores, draws and hit-tests polygon sets in two coordinate kinds, integer points
 * (Cpoligonos) and double points (Cconjunto_poligonos). The clean-up algorithms are written once
 * as templates over a traits struct (Centeros or Cdobles) that supplies point equality, distances,
 * boxes and areas. Every polygon keeps its own bounding box and every set keeps the union of those
 * boxes; the fast rejections in the clean-up, drawing and hit tests trust those boxes, so each
 * method that changes vertices recalculates them before returning. Sets are stored as raw bytes:
 * counts, then coordinate pairs.
 */
#include "framework/graphics/poligonos.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/graphics/Cdibdc.h"

namespace
{

// What the clean-up needs of a point type: equality, squared distance, boxes and areas.
struct Centeros {
    using Punto = Cpun;
    using Caja = Crec;
    using Poligono = Cpoligono;
    // Integer points match only when exactly equal.
    static bool iguales(Cpun a, Cpun b) { return a.x == b.x && a.y == b.y; }
    static double distancia2(Cpun a, Cpun b)
    {
        // Differences are taken in double so large integer coordinates cannot overflow when
        // squared.
        const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
        return dx * dx + dy * dy;
    }
    static Crec caja(const std::vector<Cpun>& v)
    {
        return caja_puntos(v.data(), static_cast<int>(v.size()));
    }
    static bool cruzan(const Crec& a, const Crec& b) { return a.cruza(b, true) != 0; }
    static double diagonal2(const Crec& c)
    {
        const double dx = double(c.der) - c.izq, dy = double(c.inf) - c.sup;
        return dx * dx + dy * dy;
    }
    static double area(const std::vector<Cpun>& v)
    {
        return area_puntos(v.data(), static_cast<int>(v.size()));
    }
    // Integer points get one removal walk per polygon, while doubles repeat the walk until it
    // removes nothing.
    static constexpr bool REPITE = false; // one pass of the point walk per polygon
};

struct Cdobles {
    using Punto = Cpund;
    using Caja = Crectd;
    using Poligono = Cpoligonod;
    // Doubles match when both axes differ by less than TOL_POLIGONOS, so points a rounding error
    // apart count as the same vertex.
    static bool iguales(Cpund a, Cpund b)
    {
        return std::fabs(a.x - b.x) < TOL_POLIGONOS && std::fabs(a.y - b.y) < TOL_POLIGONOS;
    }
    static double distancia2(Cpund a, Cpund b)
    {
        const double dx = a.x - b.x, dy = a.y - b.y;
        return dx * dx + dy * dy;
    }
    static Crectd caja(const std::vector<Cpund>& v)
    {
        return caja_puntos_d(v.data(), static_cast<int>(v.size()));
    }
    static bool cruzan(const Crectd& a, const Crectd& b) { return a.cruza(b, true) != 0; }
    static double diagonal2(const Crectd& c)
    {
        const double dx = c.x2 - c.x1, dy = c.y2 - c.y1;
        return dx * dx + dy * dy;
    }
    static double area(const std::vector<Cpund>& v)
    {
        return area_puntos_d(v.data(), static_cast<int>(v.size()));
    }
    static constexpr bool REPITE = true;
};

// C++ % keeps the sign of the dividend, so -1 with n = 5 gives -1, corrected to 4; n must be
// nonzero.
int envuelve(int i, int n)
{
    i %= n;
    return i < 0 ? i + n : i;
}

// `formato` is translated already; a count that stayed 0 writes no line.
void informa(Clistex& informe, const char* formato, int cuenta)
{
    if (cuenta != 0)
        (void)informe.agrega(formatea(formato, cuenta));
}

// Whether vertex k of polygon i may go in shared mode; on yes, the one matching vertex of
// another polygon (if any) in `otro`, `otro_v`.
template <class G>
bool puede_quitarse(const std::vector<typename G::Poligono>& lista, int i, int k, int& otro,
                    int& otro_v)
{
    using P = typename G::Punto;
    // The box of the vertex and its two neighbours limits the search to polygons that could hold a
    // matching vertex.
    const auto& v = lista[i].v;
    const int n = static_cast<int>(v.size());
    const P pk = v[k], antes = v[envuelve(k - 1, n)], despues = v[envuelve(k + 1, n)];
    const typename G::Caja c = G::caja({antes, pk, despues});
    otro = -1;
    otro_v = -1;
    int iguales = 0;
    for (int j = 0; j < static_cast<int>(lista.size()); ++j) {
        const auto& w = lista[j].v;
        const int nw = static_cast<int>(w.size());
        if (j != i && !G::cruzan(lista[j].caja, c))
            continue;
        for (int m = 0; m < nw; ++m) {
            if ((j == i && m == k) || !G::iguales(w[m], pk))
                continue;
            // A vertex that repeats in its own ring, or that is shared by three or more rings,
            // must stay.
            if (++iguales > 1 || j == i)
                return false; // a second equal vertex keeps it
            const P tras = w[envuelve(m + 1, nw)], previo = w[envuelve(m - 1, nw)];
            // The other ring must run through the same two neighbours (in either order), so it
            // shares both edges and can lose its copy of the vertex without the two borders
            // drifting apart.
            const bool bien_tras = G::iguales(tras, antes) || G::iguales(tras, despues);
            const bool bien_previo = G::iguales(previo, antes) || G::iguales(previo, despues);
            if (!bien_tras || !bien_previo)
                return false;
            otro = j;
            otro_v = m;
        }
    }
    // True with otro = -1 when no other polygon has this vertex.
    return true;
}

template <class G>
int depura_puntos_t(std::vector<typename G::Poligono>& lista, double tolerancia, Clistex& informe,
                    bool compartido)
{
    // Squared distances are compared throughout, so no square roots are needed.
    const double t2 = tolerancia * tolerancia;
    int puntos = 0, borrados = 0;
    for (int i = 0; i < static_cast<int>(lista.size());) {
        // A nonzero answer from the progress call ends the work and is returned; polygons already
        // walked keep their changes, and the final sweep and the report lines are skipped.
        if (int r = aviso_texto("%d / %d", i + 1, static_cast<int>(lista.size())))
            return r;
        auto& p = lista[i];
        // Outside shared mode a whole polygon goes when its box diagonal is under tolerance times
        // √2: with tolerance 1, a 1 × 0.9 box has diagonal² 1.81 < 2 and is dropped. i does not
        // advance, because the erase shifted the next polygon into place.
        if (!compartido && G::diagonal2(p.caja) < 2 * t2) {
            lista.erase(lista.begin() + i);
            ++borrados;
            continue;
        }
        bool quito;
        do {
            quito = false;
            // The walk stops once the ring is down to fewer than 3 vertices.
            for (int k = 0; k < static_cast<int>(p.v.size()) && p.v.size() >= 3;) {
                const int n = static_cast<int>(p.v.size());
                // Vertex k+1 has this long edge before it, so it cannot qualify either and is
                // skipped.
                if (G::distancia2(p.v[k], p.v[envuelve(k + 1, n)]) > t2) {
                    k += 2; // the next vertex has this long side before it
                    continue;
                }
                // Only a vertex whose edges on both sides are within tolerance is removed.
                if (G::distancia2(p.v[k], p.v[envuelve(k - 1, n)]) > t2) {
                    ++k;
                    continue;
                }
                int otro = -1, otro_v = -1;
                if (compartido && !puede_quitarse<G>(lista, i, k, otro, otro_v)) {
                    ++k;
                    continue;
                }
                // k is not advanced, so the vertex that slides into position k is tested next; the
                // other ring loses its matching vertex at the same time, keeping the shared border
                // identical in both.
                p.v.erase(p.v.begin() + k);
                if (otro >= 0) {
                    auto& q = lista[otro];
                    q.v.erase(q.v.begin() + otro_v);
                    q.recalcula_caja();
                }
                ++puntos;
                quito = true;
            }
        } while (G::REPITE && quito && p.v.size() >= 3);
        p.recalcula_caja();
        ++i;
    }
    // Walks backwards so erasing does not skip unvisited entries; this also catches rings that
    // fell below 3 vertices when another ring's removal reached them.
    for (int i = static_cast<int>(lista.size()) - 1; i >= 0; --i)
        if (lista[i].v.size() < 3) {
            lista.erase(lista.begin() + i);
            ++borrados;
        }
    informa(informe, LEN("%d Puntos eliminados"), puntos);
    informa(informe, LEN("%d Polígonos eliminados"), borrados);
    return 0;
}

// A stretch that two rings share, found from vertex s of q: q runs start..last forward while
// m runs first..end forward the other way round.
struct Ctramo {
    // inicio..ultimo is the shared run in q walked forward, fin..primero the same run in m walked
    // forward, and largo is the number of matched vertices.
    int inicio = 0, fin = 0, ultimo = 0, primero = 0, largo = 0;
};

template <class G>
bool tramo_comun(const std::vector<typename G::Punto>& q, const std::vector<typename G::Punto>& m,
                 Ctramo& t)
{
    const int nq = static_cast<int>(q.size()), nm = static_cast<int>(m.size());
    // Capping the growth at the shorter ring's size stops the walks from wrapping round forever
    // when whole rings match.
    const int b = std::min(nq, nm);
    for (int s = 0; s < nq; ++s) {
        int i = 0;
        while (i < nm && !G::iguales(m[i], q[s]))
            ++i;
        if (i == nm)
            continue;
        Ctramo r{s, i, s, i, 1};
        // q is walked backward while m is walked forward, because two neighbouring rings with the
        // same orientation traverse their common border in opposite directions. Example: q = A B C
        // D, m = C B E F: B matches at m[1]; A against E fails; C against C matches, giving inicio
        // 1, ultimo 2, fin 1, primero 0, largo 2.
        while (r.largo < b &&
               G::iguales(q[envuelve(r.inicio - 1, nq)], m[envuelve(r.fin + 1, nm)])) {
            r.inicio = envuelve(r.inicio - 1, nq);
            r.fin = envuelve(r.fin + 1, nm);
            ++r.largo;
        }
        while (r.largo < b &&
               G::iguales(q[envuelve(r.ultimo + 1, nq)], m[envuelve(r.primero - 1, nm)])) {
            r.ultimo = envuelve(r.ultimo + 1, nq);
            r.primero = envuelve(r.primero - 1, nm);
            ++r.largo;
        }
        // A single common vertex is only a touching point, not a shared stretch.
        if (r.largo > 1) {
            t = r;
            return true;
        }
    }
    return false;
}

// The vertices of v from `desde` forward to `hasta`, both included (wrapping).
template <class P>
void copia_vuelta(const std::vector<P>& v, int desde, int hasta, std::vector<P>& r)
{
    const int n = static_cast<int>(v.size());
    for (int i = desde;; i = envuelve(i + 1, n)) {
        r.push_back(v[i]);
        if (i == hasta)
            break;
    }
}

// The same up to before `hasta`; nothing when they are equal.
template <class P>
void copia_hasta(const std::vector<P>& v, int desde, int hasta, std::vector<P>& r)
{
    const int n = static_cast<int>(v.size());
    // When desde equals hasta nothing is copied, whereas copia_vuelta would copy one vertex.
    for (int i = desde; i != hasta; i = envuelve(i + 1, n))
        r.push_back(v[i]);
}

template <class G>
int depura_poligonos_t(std::vector<typename G::Poligono>& lista, Clistex& informe)
{
    using Pol = typename G::Poligono;
    int duplicados = 0, colindantes = 0, islas = 0;
    for (int q = 0; q < static_cast<int>(lista.size());) {
        bool cambio = false;
        // After any change the scan of m restarts for the same q, because q's vertices have
        // changed and the later indices have shifted.
        for (int m = q + 1; m < static_cast<int>(lista.size()); ++m) {
            const int total = static_cast<int>(lista.size());
            if (int r = aviso_texto("1: %d / %d / %d", q + 1, m + 1, total))
                return r;
            if (!G::cruzan(lista[q].caja, lista[m].caja))
                continue;
            Ctramo t;
            if (!tramo_comun<G>(lista[q].v, lista[m].v, t))
                continue;
            const int nq = static_cast<int>(lista[q].v.size());
            const int nm = static_cast<int>(lista[m].v.size());
            // When the stretch covers every vertex of two rings of equal size, both are removed; m
            // is erased first so index q stays valid, and the ring that slides into q is compared
            // next.
            if (t.largo == std::min(nq, nm) && nq == nm) {
                lista.erase(lista.begin() + m);
                lista.erase(lista.begin() + q);
                ++duplicados;
            } else {
                Pol unido;
                // The merged ring is q from ultimo round to inicio, followed by m after fin up to
                // before primero. With the example above this is C D A B followed by E F, so the
                // shared edge B–C disappears inside C D A B E F.
                copia_vuelta(lista[q].v, t.ultimo, t.inicio, unido.v);
                copia_hasta(lista[m].v, envuelve(t.fin + 1, nm), t.primero, unido.v);
                unido.recalcula_caja();
                lista[q] = std::move(unido);
                lista.erase(lista.begin() + m);
                ++colindantes;
            }
            cambio = true;
            break;
        }
        if (!cambio)
            ++q;
    }

    for (int p = 0; p < static_cast<int>(lista.size());) {
        if (int r = aviso_texto("2: %d / %d", p + 1, static_cast<int>(lista.size())))
            return r;
        const auto& v = lista[p].v;
        const int n = static_cast<int>(v.size());
        Ctramo t;
        bool hallado = false;
        // This second pass looks for a ring that meets itself and then runs back along its own
        // path, as a ring does where it goes out to an island and returns.
        for (int l = 0; l < n && !hallado; ++l) {
            for (int i = l + 1; i < n && !hallado; ++i) {
                if (!G::iguales(v[i], v[l]))
                    continue;
                Ctramo r{l, i, l, i, 1};
                while (r.largo < n &&
                       G::iguales(v[envuelve(r.inicio - 1, n)], v[envuelve(r.fin + 1, n)])) {
                    r.inicio = envuelve(r.inicio - 1, n);
                    r.fin = envuelve(r.fin + 1, n);
                    ++r.largo;
                }
                while (r.largo < n &&
                       G::iguales(v[envuelve(r.ultimo + 1, n)], v[envuelve(r.primero - 1, n)])) {
                    r.ultimo = envuelve(r.ultimo + 1, n);
                    r.primero = envuelve(r.primero - 1, n);
                    ++r.largo;
                }
                if (r.largo > 1) {
                    t = r;
                    hallado = true;
                }
                // For each l only the first later vertex equal to it is examined.
                break; // only the first later equal vertex is tried
            }
        }
        if (!hallado) {
            ++p;
            continue;
        }
        Pol interior, exterior;
        // The part between the two runs becomes a separate polygon appended at the end, so the
        // loop examines it too; it is kept only with more than 2 vertices and an area of at least
        // TOL_POLIGONOS.
        if (t.primero != t.inicio) {
            copia_hasta(v, t.ultimo, t.primero, interior.v);
            if (interior.v.size() > 2 && std::fabs(G::area(interior.v)) >= TOL_POLIGONOS) {
                interior.recalcula_caja();
                lista.push_back(std::move(interior));
            }
        }
        // The outer part replaces the ring and is examined again at the same position, since it
        // may meet itself elsewhere; when fin equals ultimo the ring stays as it is and the scan
        // moves on.
        if (t.fin != t.ultimo) {
            copia_hasta(lista[p].v, t.fin, t.inicio, exterior.v);
            exterior.recalcula_caja();
            lista[p] = std::move(exterior);
            ++islas;
            continue; // the same position again
        }
        ++p;
    }
    informa(informe, LEN("%d Polígonos duplicados"), duplicados);
    informa(informe, LEN("%d Polígonos colindantes"), colindantes);
    informa(informe, LEN("%d Islas"), islas);
    return 0;
}

// Writes the value's raw bytes in the host's byte order, so stored sets read back correctly only
// on a machine with the same order and sizes.
template <class T> void pon_bytes(Clis& bytes, const T& valor)
{
    (void)bytes.escribe(&valor, sizeof(T), -1);
}

template <class T> bool toma_bytes(const Clis& bytes, int& pos, T& valor)
{
    // Checks that the position is valid and that enough bytes remain before copying; memcpy avoids
    // unaligned reads.
    if (pos < 0 || bytes.numero() - pos < static_cast<int>(sizeof(T)))
        return false;
    std::memcpy(&valor, bytes.datos() + pos, sizeof(T));
    pos += sizeof(T);
    return true;
}

int danado()
{
    return error_pon(LEN("Conjunto de polígonos dañado"));
}

// Reads `cuenta` x, y pairs of type T; false when the bytes run out first.
template <class T, class P>
bool toma_vertices(const Clis& bytes, int& pos, int32_t cuenta, std::vector<P>& v)
{
    // Checks the remaining bytes against the count before resizing, so a damaged count cannot
    // force a huge allocation; dividing instead of multiplying keeps the test from overflowing.
    if (cuenta < 0 || (bytes.numero() - pos) / static_cast<int>(2 * sizeof(T)) < cuenta)
        return false;
    v.resize(cuenta);
    for (auto& p : v) {
        T x, y;
        if (!toma_bytes(bytes, pos, x) || !toma_bytes(bytes, pos, y))
            return false;
        // The stored values are converted to the point's own coordinate type.
        p.x = x;
        p.y = y;
    }
    return true;
}

// The byte form of a set: the polygon count (int32), then each polygon's vertex count (int32)
// and its x, y pairs in the set's own coordinate type.
template <class P> void escribe_poligonos(const std::vector<P>& lista, Clis& bytes)
{
    pon_bytes(bytes, static_cast<int32_t>(lista.size()));
    for (const auto& p : lista) {
        pon_bytes(bytes, static_cast<int32_t>(p.v.size()));
        for (const auto& q : p.v)
            pon_bytes(bytes, q.x), pon_bytes(bytes, q.y);
    }
}

// Appends the polygons read at `pos`; those read before a failure stay.
template <class T, class P> int lee_poligonos(std::vector<P>& lista, const Clis& bytes, int& pos)
{
    int32_t cuenta = 0;
    // A negative polygon count is treated as damage, just like truncated bytes.
    if (!toma_bytes(bytes, pos, cuenta) || cuenta < 0)
        return danado();
    for (int32_t i = 0; i < cuenta; ++i) {
        int32_t nv = 0;
        P p;
        if (!toma_bytes(bytes, pos, nv) || !toma_vertices<T>(bytes, pos, nv, p.v))
            return danado();
        p.recalcula_caja();
        lista.push_back(std::move(p));
    }
    return 0;
}

double diagonal2_d(const Crectd& c)
{
    return Cdobles::diagonal2(c);
}

// Sorts positions so that smaller boxes come first, as the swap-and-step-back sort does.
template <class T, class F> void ordena_por_caja(std::vector<T>& lista, F caja_de)
{
    // A gnome sort: swap backwards while the earlier box is clearly larger. The TOL_POLIGONOS
    // margin leaves nearly equal boxes in their found order, so the sort is stable.
    for (size_t i = 1; i < lista.size();) {
        if (i > 0 &&
            diagonal2_d(caja_de(lista[i])) + TOL_POLIGONOS < diagonal2_d(caja_de(lista[i - 1]))) {
            std::swap(lista[i], lista[i - 1]);
            if (i > 1)
                --i;
        } else {
            ++i;
        }
    }
}

int32_t a_dispositivo(double x)
{
    return entero_redondo(x);
}

} // namespace

void Cpoligono::recalcula_caja()
{
    caja = Centeros::caja(v);
}

void Cpoligonod::recalcula_caja()
{
    caja = Cdobles::caja(v);
}

// Cpoligonos

Cpoligono& Cpoligonos::poligono(int i)
{
    // The index wraps, so -1 is the last polygon.
    return poligonos[envuelve(i, numero())];
}

void Cpoligonos::recalcula_caja()
{
    caja = Crec();
    // The flag is false only for the first polygon's first corner; every later corner passes true.
    for (size_t i = 0; i < poligonos.size(); ++i)
        caja.extiende_punto(poligonos[i].caja.p1(), i > 0),
            caja.extiende_punto(poligonos[i].caja.p2(), true);
}

void Cpoligonos::agrega(const Cpoligono& p)
{
    poligonos.push_back(p);
}

void Cpoligonos::reemplaza(int i, const Cpoligono& p)
{
    poligono(i) = p;
}

void Cpoligonos::elimina(int i, int n)
{
    if (i < 0 || i >= numero() || n <= 0)
        return;
    // A count that runs past the end is cut at the end.
    poligonos.erase(poligonos.begin() + i, poligonos.begin() + std::min(numero(), i + n));
}

void Cpoligonos::copia(const Cpoligonos& otro)
{
    if (this != &otro)
        *this = otro;
}

void Cpoligonos::agrega_conjunto(const Cpoligonos& otro)
{
    // Copies first so that appending a set to itself works; inserting a vector's own range into
    // itself is not allowed.
    const std::vector<Cpoligono> copia = otro.poligonos;
    poligonos.insert(poligonos.end(), copia.begin(), copia.end());
}

void Cpoligonos::escribe(Clis& bytes) const
{
    escribe_poligonos(poligonos, bytes);
}

int Cpoligonos::lee(const Clis& bytes, int& pos)
{
    // Appends to the polygons already held, unlike the double version, which clears first.
    const int estado = lee_poligonos<int32_t>(poligonos, bytes, pos);
    recalcula_caja();
    return estado;
}

int Cpoligonos::depura_puntos(double tolerancia, Clistex& informe, bool compartido)
{
    int r = depura_puntos_t<Centeros>(poligonos, tolerancia, informe, compartido);
    recalcula_caja();
    return r;
}

int Cpoligonos::depura_poligonos(Clistex& informe)
{
    int r = depura_poligonos_t<Centeros>(poligonos, informe);
    recalcula_caja();
    return r;
}

// Cconjunto_poligonos

void Cconjunto_poligonos::recalcula_caja()
{
    caja = Crectd();
    for (const auto& p : poligonos)
        caja.extiende(p.caja);
}

// Polygons with no vertices are left out; when the list is not empty but every polygon in it is
// empty, the previous box is kept unchanged.
void Cconjunto_poligonos::recalcula_caja_con_vertices()
{
    bool alguno = false;
    Crectd c;
    for (const auto& p : poligonos) {
        if (p.v.empty())
            continue;
        if (!alguno)
            c = p.caja;
        else
            c.extiende(p.caja);
        alguno = true;
    }
    if (poligonos.empty())
        caja = Crectd();
    else if (alguno)
        caja = c;
}

void Cconjunto_poligonos::elimina(int i, int n)
{
    if (i < 0 || i >= numero() || n <= 0)
        return;
    poligonos.erase(poligonos.begin() + i, poligonos.begin() + std::min(numero(), i + n));
}

void Cconjunto_poligonos::inserta(int i, const Cpoligonod& p)
{
    // Positions outside 0..numero() are clamped, so -1 inserts at the front and any large value
    // appends.
    poligonos.insert(poligonos.begin() + std::clamp(i, 0, numero()), p);
}

void Cconjunto_poligonos::agrega(const Cpoligonod& p)
{
    poligonos.push_back(p);
}

void Cconjunto_poligonos::copia(const Cconjunto_poligonos& otro)
{
    if (this != &otro)
        *this = otro;
}

void Cconjunto_poligonos::agrega_conjunto(const Cconjunto_poligonos& otro)
{
    const std::vector<Cpoligonod> copia = otro.poligonos;
    poligonos.insert(poligonos.end(), copia.begin(), copia.end());
}

void Cconjunto_poligonos::escribe(Clis& bytes) const
{
    escribe_poligonos(poligonos, bytes);
}

int Cconjunto_poligonos::lee(const Clis& bytes, int& pos)
{
    poligonos.clear();
    const int estado = lee_poligonos<double>(poligonos, bytes, pos);
    recalcula_caja();
    return estado;
}

int Cconjunto_poligonos::dibuja(Cdibdc& dc, const Crectd& mundo, const Crec& vista,
                                bool abierta) const
{
    // The window corners may be given in any order.
    Crectd m(std::min(mundo.x1, mundo.x2), std::min(mundo.y1, mundo.y2),
             std::max(mundo.x1, mundo.x2), std::max(mundo.y1, mundo.y2));
    const double ax = m.x2 - m.x1, ay = m.y2 - m.y1;
    // device = world * factor + offset; y grows downwards on the device.
    const double fx = ax != 0 ? (vista.der - vista.izq) / ax : 0;
    // With world 0..100 on both axes and view izq 0, der 200, sup 0, inf 100: fx = 2, fy = -1, ox
    // = 0, oy = 100, so the world point (50, 25) lands on device (100, 75) and world y = 0 lands
    // on the bottom edge. A window of zero width or height gives factor 0, and every point then
    // lands on the offset.
    const double fy = ay != 0 ? (vista.sup - vista.inf) / ay : 0;
    const double ox = vista.izq - m.x1 * fx, oy = vista.inf - m.y1 * fy;
    auto mapea = [&](Cpund p) {
        return Cpun{a_dispositivo(p.x * fx + ox), a_dispositivo(p.y * fy + oy)};
    };
    std::vector<Cpun> puntos;
    std::vector<int> cuentas;
    for (const auto& p : poligonos) {
        if (!p.caja.cruza(m, true))
            continue;
        if (p.v.empty()) {
            // A polygon with no vertices is drawn as a small 2 × 2 square centred on its box.
            const Cpun c = mapea({(p.caja.x1 + p.caja.x2) / 2, (p.caja.y1 + p.caja.y2) / 2});
            for (Cpun d : {Cpun{c.x - 1, c.y - 1}, Cpun{c.x - 1, c.y + 1}, Cpun{c.x + 1, c.y + 1},
                           Cpun{c.x + 1, c.y - 1}})
                puntos.push_back(d);
            cuentas.push_back(4);
            continue;
        }
        // Runs of vertices beyond one side of the window keep only their ends.
        auto lado = [&](Cpund q) {
            // x is tested first, so points in the corner regions count as left (1) or right (2); 3
            // is above y1, 4 is below y2.
            return q.x < m.x1 ? 1 : q.x > m.x2 ? 2 : q.y < m.y1 ? 3 : q.y > m.y2 ? 4 : 0;
        };
        const size_t antes = puntos.size();
        const int n = static_cast<int>(p.v.size());
        for (int i = 0; i < n; ++i) {
            const int l = lado(p.v[i]);
            // A vertex is dropped only when both neighbours lie beyond the same side; the first
            // and last vertices are always kept, so the outline still crosses the window where it
            // should.
            if (l != 0 && i > 0 && i + 1 < n && lado(p.v[i - 1]) == l && lado(p.v[i + 1]) == l)
                continue;
            puntos.push_back(mapea(p.v[i]));
        }
        const int hechos = static_cast<int>(puntos.size() - antes);
        // A polygon that keeps only one point, or none, is taken back out of the buffer.
        if (hechos > 1)
            cuentas.push_back(hechos);
        else
            puntos.resize(antes);
    }
    if (cuentas.empty())
        return 0;
    // All rings go to the device in one call, with one count per ring.
    return dibuja_polipoligono(dc, puntos.data(), static_cast<int>(puntos.size()), cuentas.data(),
                               static_cast<int>(cuentas.size()), abierta);
}

Cpund Cconjunto_poligonos::punto_interior(int a) const
{
    const Cpoligonod& pa = poligonos.at(a);
    const Crectd& c = pa.caja;
    // Starts at the box centre and casts a horizontal line at height y through the box, collecting
    // crossings with every polygon whose box meets a's, so islands and neighbours split a's inside
    // intervals too.
    Cpund r{(c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2};
    struct Ccruce {
        double x;
        int poligono;
    };
    std::vector<Ccruce> cruces;
    double y = r.y;
    for (int intento = 0; intento < 1000; ++intento) {
        cruces.clear();
        bool en_vertice = false;
        for (int j = 0; j < numero() && !en_vertice; ++j) {
            const auto& p = poligonos[j];
            if (!p.caja.cruza(c, true))
                continue;
            const int n = static_cast<int>(p.v.size());
            for (int i = 0; i < n; ++i) {
                const Cpund u = p.v[i], w = p.v[envuelve(i + 1, n)];
                if (std::max(u.x, w.x) < c.x1 - TOL_POLIGONOS ||
                    std::min(u.x, w.x) > c.x2 + TOL_POLIGONOS)
                    continue;
                if (std::min(u.y, w.y) > y + TOL_POLIGONOS ||
                    std::max(u.y, w.y) < y - TOL_POLIGONOS)
                    continue;
                // A line through a vertex makes the crossings ambiguous, so the whole scan is
                // repeated higher up; this also guarantees w.y - u.y is more than 2 ×
                // TOL_POLIGONOS in the division below.
                if (std::fabs(u.y - y) < TOL_POLIGONOS || std::fabs(w.y - y) < TOL_POLIGONOS) {
                    en_vertice = true;
                    break;
                }
                const double x = std::fabs(u.x - w.x) < TOL_POLIGONOS
                                     ? u.x
                                     : u.x + (y - u.y) * (w.x - u.x) / (w.y - u.y);
                cruces.push_back({x, j});
            }
        }
        if (!en_vertice)
            break;
        // The step is a thousandth of the box width (0.01 for a width of 10), for at most 1000
        // tries.
        y += (c.x2 - c.x1) / 1000; // a line through a vertex moves up
        if (c.x2 - c.x1 <= 0)
            break;
    }
    // The last height tried is used even when the tries ran out.
    r.y = y;
    std::stable_sort(cruces.begin(), cruces.end(),
                     [](const Ccruce& a, const Ccruce& b) { return a.x < b.x; });
    for (size_t i = 0; i + 1 < cruces.size();) {
        // Crossings closer than TOL_POLIGONOS merge into one, keeping the crossing that belongs to
        // polygon a.
        if (cruces[i + 1].x - cruces[i].x < TOL_POLIGONOS)
            cruces.erase(cruces.begin() + (cruces[i].poligono == a ? i + 1 : i));
        else
            ++i;
    }
    bool dentro = false;
    double ancho = -1;
    for (size_t i = 0; i < cruces.size(); ++i) {
        // Parity flips only on a's own crossings; among the intervals that lie inside a and touch
        // a crossing of a, the widest gives r.x as its midpoint, otherwise r.x stays at the box
        // centre.
        if (cruces[i].poligono == a)
            dentro = !dentro;
        if (dentro && i + 1 < cruces.size() &&
            (cruces[i].poligono == a || cruces[i + 1].poligono == a)) {
            const double w = cruces[i + 1].x - cruces[i].x;
            if (w > ancho) {
                ancho = w;
                r.x = (cruces[i].x + cruces[i + 1].x) / 2;
            }
        }
    }
    return r;
}

void Cconjunto_poligonos::poligonos_en_punto(Cpund q, std::vector<int>& posiciones, int modo) const
{
    posiciones.clear();
    // The set's box rejects far-away points before any polygon is tested.
    if (!caja.contiene_punto(q.x, q.y, true))
        return;
    for (int i = 0; i < numero(); ++i)
        if (dentro_poligono_d(poligonos[i].v, q, modo))
            posiciones.push_back(i);
    // The smallest boxes come first, so an island is listed before the polygon around it.
    ordena_por_caja(posiciones, [this](int i) -> const Crectd& { return poligonos[i].caja; });
}

int Cconjunto_poligonos::ultimo_en_punto(Cpund q, double distancia, int modo) const
{
    if (!caja.contiene_punto(q.x, q.y, true))
        return 0;
    // Searches from the last polygon backwards and returns a 1-based position, with 0 for none. In
    // mode 1 only the distance to the edge counts; otherwise a point inside the polygon (a border
    // counts as inside) also matches.
    for (int i = numero() - 1; i >= 0; --i) {
        const auto& v = poligonos[i].v;
        if (v.empty())
            continue;
        if ((modo != 1 && dentro_poligono_d(v, q, 1)) || distancia_borde_d(v, q) <= distancia)
            return i + 1;
    }
    return 0;
}

bool Cconjunto_poligonos::vertice_cercano(Cpund q, int& poligono, int& vertice,
                                          double distancia) const
{
    // A distance of 0 or less means no limit (the float maximum); <= lets a later vertex at the
    // same distance win, and the output arguments are left untouched when nothing qualifies.
    double mejor = distancia > 0 ? distancia : 3.4028234663852886e38;
    bool alguno = false;
    for (int i = 0; i < numero(); ++i) {
        const auto& v = poligonos[i].v;
        for (int k = 0; k < static_cast<int>(v.size()); ++k) {
            const double d = std::sqrt(Cdobles::distancia2(v[k], q));
            if (d <= mejor) {
                mejor = d;
                poligono = i;
                vertice = k;
                alguno = true;
            }
        }
    }
    return alguno;
}

int Cconjunto_poligonos::depura_puntos(double tolerancia, Clistex& informe, bool compartido)
{
    int r = depura_puntos_t<Cdobles>(poligonos, tolerancia, informe, compartido);
    recalcula_caja();
    return r;
}

int Cconjunto_poligonos::depura_poligonos(Clistex& informe)
{
    int r = depura_poligonos_t<Cdobles>(poligonos, informe);
    recalcula_caja();
    return r;
}

// Cgrupo_poligonos

void Cgrupo_poligonos::recalcula_caja()
{
    caja = Crectd();
    for (const auto& c : conjuntos)
        caja.extiende(c.caja);
}

void Cgrupo_poligonos::agrega(const Cconjunto_poligonos& c)
{
    conjuntos.push_back(c);
    recalcula_caja();
}

void Cgrupo_poligonos::inserta(int i, const Cconjunto_poligonos& c)
{
    conjuntos.insert(conjuntos.begin() + std::clamp(i, 0, static_cast<int>(conjuntos.size())), c);
    recalcula_caja();
}

void Cgrupo_poligonos::elimina(int i, int n)
{
    const int total = static_cast<int>(conjuntos.size());
    if (i < 0 || i >= total || n <= 0)
        return;
    conjuntos.erase(conjuntos.begin() + i, conjuntos.begin() + std::min(total, i + n));
    recalcula_caja();
}

void Cgrupo_poligonos::poligonos_en_punto(Cpund q, std::vector<Cposicion>& posiciones,
                                          int modo) const
{
    posiciones.clear();
    if (!caja.contiene_punto(q.x, q.y, true))
        return;
    std::vector<int> una;
    for (int c = 0; c < static_cast<int>(conjuntos.size()); ++c) {
        conjuntos[c].poligonos_en_punto(q, una, modo);
        for (int p : una)
            posiciones.push_back({c, p});
    }
    ordena_por_caja(posiciones, [this](const Cposicion& p) -> const Crectd& {
        return conjuntos[p.conjunto].poligonos[p.poligono].caja;
    });
}

int dentro_poligono_d(const std::vector<Cpund>& v, Cpund q, int en_borde)
{
    const int n = static_cast<int>(v.size());
    if (n == 0)
        return 0;
    // A point within TOL_POLIGONOS of the border returns the caller's en_borde value, whatever it
    // is.
    if (distancia_borde_d(v, q) < TOL_POLIGONOS)
        return en_borde;
    bool dentro = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const Cpund a = v[i], b = v[j];
        // Even-odd ray casting; the division runs only when a.y and b.y lie on opposite sides of
        // q.y, so it never divides by zero.
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
            dentro = !dentro;
    }
    return dentro ? 1 : 0;
}

double distancia_borde_d(const std::vector<Cpund>& v, Cpund q)
{
    const int n = static_cast<int>(v.size());
    double mejor = DBL_MAX;
    for (int i = 0; i < n; ++i) {
        const Cpund a = v[i], b = v[envuelve(i + 1, n)];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        // The projection is clamped to the segment; an edge of zero length measures from its
        // single point. An empty ring returns DBL_MAX.
        double t = l2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = a.x + t * dx - q.x, ey = a.y + t * dy - q.y;
        mejor = std::min(mejor, std::sqrt(ex * ex + ey * ey));
    }
    return mejor;
}
