// Map topology: free texts attached to the elements they label and back, text boxes refitted,
// repeated texts merged, texts centred on symbols, islands, line networks and faces, layers by
// label and theme layers. Problems become error symbols in the layer "ERROR".
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/drawing/dibujo.h"

namespace
{

// Sets field k (0-based, '|'-separated) of a style text.
void pon_campo_estilo(Cestilo_capa& e, int k, const std::string& v)
{
    // Pads the text to at least eight separators so fields 0 to 8 exist; field k starts after the
    // k-th '|'. E.g. "a|b" with k = 2 and "v" becomes "a|b|v||||||".
    std::string t = e.texto;
    while (std::count(t.begin(), t.end(), '|') < 8)
        t += "|";
    size_t a = 0;
    for (int i = 0; i < k; ++i)
        a = t.find('|', a) + 1;
    size_t b = t.find('|', a);
    t.replace(a, b - a, v);
    e.pon_texto(t);
}

Cgeo geometria_nueva(char tip)
{
    Cgeo g;
    g.tip = tip;
    return g;
}

// Text box of n characters of height h from p.
Cpuntos caja_texto(Cpunto p, size_t n, double h, double f)
{
    // f scales the height to a character width; e.g. 5 characters, h = 2000 and f = 0.8 give a box
    // from p to p + (8000, 2000).
    return {p, desplaza_punto(p, redondea(double(n) * h * f), redondea(h))};
}

void agrega_texto_libre(Cgeo& g, Cpunto p, const char* t, double h, double f)
{
    // One two-point datum, the box; texl is grown only when there is text, so the text keeps the
    // datum's index.
    Cpuntos c = caja_texto(p, t ? std::strlen(t) : 0, h, f);
    g.punl.insert(g.punl.end(), c.begin(), c.end());
    g.datl.push_back(2);
    if (t && *t) {
        g.texl.resize(g.datl.size());
        g.texl.back() = t;
    }
}

std::string clave_texto(const char* t)
{
    // Bytes 1 to 32 (controls and space) are dropped and the others mapped through row 3 of the
    // comparison tables, cut to 254 bytes; a null text gives an empty key, so texts differing only
    // in dropped bytes share a key.
    std::string k;
    for (const char* p = t ? t : ""; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 1 && c <= 32)
            continue;
        k += static_cast<char>(tablas_comparacion[3][c]);
    }
    if (k.size() > 254)
        k.resize(254);
    return k;
}

bool tiene_textos(const Cgeo& g)
{
    for (const std::string& t : g.texl)
        if (!t.empty())
            return true;
    return false;
}

// The title of a topology step, then the drawing packed (its report dropped). Nonzero to
// stop.
int empieza_topologia(Cdibujo& d, const char* titulo)
{
    if (aviso_titulo("%s", titulo))
        return 1;
    std::vector<std::string> borrador;
    return d.empaqueta(borrador);
}

} // namespace

// Leaves a layer and a block named ERROR: an existing layer loses all its geometries, so marks of
// an earlier step go, and a new one gets style fields 2 and 5 set to "255:0:0". A missing block is
// made as a cross of two diagonals of side width/50 of the drawing's bounds, at least 1, e.g.
// 10000 wide gives 200. Always 0.
int Cdibujo::asegura_error()
{
    if (int k = busca_capa("ERROR", 0, false)) {
        capl[k - 1].geol.clear();
    } else if ((k = crea_capa("ERROR", "ERROR", true))) {
        pon_campo_estilo(capl[k - 1].estilo, 2, "255:0:0");
        pon_campo_estilo(capl[k - 1].estilo, 5, "255:0:0");
    }
    if (!busca_bloque("ERROR", 0, false)) {
        if (int b = crea_bloque("ERROR", "ERROR", nullptr, true)) {
            // A drawing narrower than 50 units still gets a visible cross.
            const int32_t c = std::max<int32_t>(1, static_cast<int32_t>(ancho_rec(rec) / 50));
            Cgeo g = geometria_nueva('L');
            g.punl = {{0, 0}, {c, c}, {0, c}, {c, 0}};
            g.datl = {2, 2};
            g.extension();
            blol[b - 1].geol.push_back(std::move(g));
            extension_bloque(blol[b - 1]);
        }
    }
    return 0;
}

// Adds one symbol centred on p: a datum of two points, the block's half size before and after p,
// in the layer's first block geometry referencing the ERROR block, created when absent. -1 when
// asegura_error has not provided the layer or the block.
int Cdibujo::marca_error(Cpunto p)
{
    int k = busca_capa("ERROR", 0, false);
    if (!k)
        return error_pon(LEN("Sin capa de ERROR")), -1;
    int b = busca_bloque("ERROR", 0, false);
    if (!b)
        return error_pon(LEN("Sin bloque de ERROR")), -1;
    Ccap& c = capl[k - 1];
    Cgeo* g = nullptr;
    for (Cgeo& x : c.geol)
        if (x.tip == 'B' && x.bloi == b) {
            g = &x;
            break;
        }
    if (!g) {
        Cgeo n = geometria_nueva('B');
        n.bloi = b;
        c.geol.push_back(std::move(n));
        g = &c.geol.back();
    }
    const Crecv& r = blol[b - 1].rec;
    const int32_t hx = redondea(double(ancho_rec(r)) / 2), hy = redondea(double(alto_rec(r)) / 2);
    g->punl.push_back(desplaza_punto(p, -int64_t(hx), -int64_t(hy)));
    g->punl.push_back(desplaza_punto(p, hx, hy));
    g->datl.push_back(2);
    g->extension();
    return 0;
}

// Finds in layer capi the element a text at p labels, skipping text geometries, geometries whose
// bounds miss the square of half side a, and data that already carry a text. 2 with the
// smallest-area datum that dentro reports as containing p (pi 0), else 1 with the open-line vertex
// nearest p (pi its index), else 0; indices in r are 1-based.
int Cdibujo::busca_elemento(int capi, Cpunto p, Creferencia& r, int32_t a) const
{
    r = Creferencia();
    const Crecv cuadro{acota(int64_t(p.x) - a), acota(int64_t(p.y) - a), acota(int64_t(p.x) + a),
                       acota(int64_t(p.y) + a)};
    // Squared distances are compared, so a vertex must lie strictly closer than a.
    double mejor = double(a) * a;
    int res = 0;
    const Ccap& c = capl[capi - 1];
    Centidad e;
    for (size_t g = 0; g < c.geol.size(); ++g) {
        const Cgeo& x = c.geol[g];
        if (x.tip == 'T' || !se_solapan(x.rec, cuadro))
            continue;
        for (int d = 0; d < x.numero_datos(); ++d) {
            if (e.lee(x, d) != 0 || e.texto())
                continue;
            if (e.tip == 'L' && !e.cerrada) {
                // Once a containing datum is found, open lines are no longer looked at:
                // containment wins over nearness.
                if (res >= 2 || !se_solapan(e.limite(), cuadro))
                    continue;
                for (int k = 0; k < e.punn(); ++k) {
                    double d2 = double(distancia2(e.punl[k], p));
                    if (d2 < mejor) {
                        mejor = d2;
                        r.gi = static_cast<int32_t>(g) + 1;
                        r.di = d + 1;
                        r.pi = k + 1;
                        r.area = 0;
                        res = 1;
                        // A vertex at rounded distance 0 is an exact hit and ends the search at
                        // once.
                        if (std::llround(std::sqrt(d2)) == 0)
                            return 1;
                    }
                }
            } else if (e.dentro(p, 1)) {
                double ar = e.area();
                // A later container of equal or smaller area replaces the current one, so the
                // innermost wins.
                if (res == 2 && ar > r.area)
                    continue;
                r.gi = static_cast<int32_t>(g) + 1;
                r.di = d + 1;
                r.pi = 0;
                r.area = ar;
                res = 2;
            }
        }
    }
    return res;
}

// Turns every element text of the layer into a free text at the element's interior point, width
// factor 0.65, in one new text geometry, and clears those element texts.
int Cdibujo::descompone_capa(int capi)
{
    if (capi < 1 || capi > static_cast<int>(capl.size()))
        return condicion_rota("capi<1 || capi>capl.num()", "vektop", __LINE__);
    Ccap& c = capl[capi - 1];
    if (int r = aviso_texto("%s", c.cod.c_str()))
        return r;
    double h = c.estilo.fonalt();
    // Without a font height the layer gets its drawing's height/1000 rounded (500000 gives 500),
    // stored even when the layer is empty.
    if (h == 0) {
        h = redondea(double(alto_rec(rec)) / 1000);
        c.estilo.pon_fonalt(h);
    }
    if (c.geol.empty())
        return 0;
    // The text geometry is added last and nt stops the loop before it.
    c.geol.push_back(geometria_nueva('T'));
    const size_t nt = c.geol.size() - 1;
    Centidad e;
    for (size_t g = 0; g < nt; ++g) {
        Cgeo& x = c.geol[g];
        // Derived geometries repeat their source's data; their texts would come out twice.
        if (x.tip == 'T' || x.geoi != 0 || !tiene_textos(x))
            continue;
        for (int d = 0; d < x.numero_datos(); ++d)
            if (e.lee(x, d) == 0 && e.texto())
                agrega_texto_libre(c.geol[nt], e.interior(), e.texto(), h, 0.65);
        x.texl.clear();
    }
    c.geol[nt].extension();
    return 0;
}

int Cdibujo::descompone_visibles()
{
    if (aviso_titulo("%s", LEN("Descomponiendo referencias")))
        return 1;
    // Clears the marks of an earlier step; the first layer that fails or is stopped ends the loop
    // with its status and the drawing is not marked modified.
    asegura_error();
    for (int ci : capas_visibles())
        if (int r = descompone_capa(ci))
            return r;
    ++modificado;
    return 0;
}

int Cdibujo::descompone_referencias()
{
    if (aviso_titulo("%s", LEN("Descomponiendo referencias")))
        return 1;
    // Every non-free layer is handled, visible or not, and error marks are not cleared.
    for (size_t ci = 1; ci <= capl.size(); ++ci)
        if (!capl[ci - 1].libre())
            if (int r = descompone_capa(static_cast<int>(ci)))
                return r;
    ++modificado;
    return 0;
}

// Attaches each free text of the visible layers to the element its first point falls in or next to
// within a. Texts that find no element and elements left without text are marked; a layer with any
// mark keeps its free texts, otherwise its text geometries are removed. Stopping returns 0 with
// the drawing marked modified.
int Cdibujo::compone_referencias(int32_t a)
{
    if (int r = empieza_topologia(*this, LEN("Componiendo referencias")))
        return r;
    asegura_error();
    for (int ci : capas_visibles()) {
        if (aviso_texto("%s", capl[ci - 1].cod.c_str()))
            break;
        // Element texts of an earlier run go back to free texts first, so nothing is lost.
        bool hay = false;
        for (const Cgeo& g : capl[ci - 1].geol)
            hay = hay || (g.tip != 'T' && tiene_textos(g));
        if (hay)
            descompone_capa(ci);
        Ccap& c = capl[ci - 1];
        for (Cgeo& g : c.geol)
            if (g.tip != 'T')
                g.texl.clear();
        int errores = 0;
        const int ng = static_cast<int>(c.geol.size());
        Centidad e;
        for (int g = 0; g < ng; ++g) {
            if (c.geol[g].tip != 'T')
                continue;
            if (aviso_texto("%s: %d / %d", c.cod.c_str(), g, ng))
                return ++modificado, 0;
            for (int d = 0; d < c.geol[g].numero_datos(); ++d) {
                if (e.lee(c.geol[g], d) != 0)
                    continue;
                Creferencia r;
                // busca_elemento skips data that already have a text, so each element takes at
                // most one; a second text near it goes to another element or is marked.
                if (busca_elemento(ci, e.punl[0], r, a))
                    c.geol[r.gi - 1].pon_texto(r.di - 1, e.texto() ? e.texto() : "");
                else {
                    marca_error(e.medio());
                    ++errores;
                }
            }
        }
        for (Cgeo& g : c.geol) {
            if (g.tip == 'T')
                continue;
            for (int d = 0; d < g.numero_datos(); ++d)
                if (e.lee(g, d) == 0 && !e.texto()) {
                    marca_error(e.medio());
                    ++errores;
                }
        }
        // With marks the element texts are dropped again, so the free texts stay the only copy and
        // a later run can retry.
        if (errores) {
            for (Cgeo& g : c.geol)
                if (g.tip != 'T')
                    g.texl.clear();
        } else {
            c.geol.erase(std::remove_if(c.geol.begin(), c.geol.end(),
                                        [](const Cgeo& g) { return g.tip == 'T'; }),
                         c.geol.end());
        }
    }
    ++modificado;
    return 0;
}

// Rebuilds each text box of the visible layers from its first point, 0.8 h wide per character;
// layers without a positive font height are skipped.
int Cdibujo::ajusta_textos()
{
    if (aviso_titulo("%s", LEN("Ajustando textos")))
        return 1;
    const std::vector<int> capas = capas_visibles();
    for (size_t o = 0; o < capas.size(); ++o) {
        Ccap& c = capl[capas[o] - 1];
        if (aviso_texto("%s", c.cod.c_str()))
            return ++modificado, 0;
        const double h = c.estilo.fonalt();
        if (!(h > 0))
            continue;
        for (size_t g = 0; g < c.geol.size(); ++g) {
            Cgeo& x = c.geol[g];
            if (x.tip != 'T')
                continue;
            Centidad e;
            for (int d = x.numero_datos() - 1; d >= 0; --d) {
                if (aviso_texto("%d - %d - %d", static_cast<int>(o), static_cast<int>(g), d))
                    return ++modificado, 0;
                if (e.lee(x, d) != 0)
                    continue;
                std::string t = e.texto() ? e.texto() : "";
                if (t.empty()) {
                    // An empty text becomes "?", so its box is one character wide rather than
                    // zero.
                    t = "?";
                    x.pon_texto(d, "?");
                }
                x.pon_puntos(d, caja_texto(e.punl[0], t.size(), h, 0.8), -1);
            }
            x.extension();
        }
    }
    ++modificado;
    return 0;
}

// Merges text data with the same clave_texto key within each text geometry of the visible layers
// into the first of them, moved so its middle is the mean of all merged middles.
int Cdibujo::elimina_textos_iguales()
{
    if (int r = empieza_topologia(*this, LEN("Eliminando textos iguales")))
        return r;
    for (int ci : capas_visibles()) {
        if (aviso_texto("%s", capl[ci - 1].cod.c_str()))
            break;
        for (Cgeo& x : capl[ci - 1].geol) {
            if (x.tip != 'T')
                continue;
            std::map<std::string, std::pair<int, int>> tabla; // key: first datum, count
            Centidad ef, ei;
            for (int i = 0; i < x.numero_datos();) {
                std::string k = clave_texto(x.texto(i));
                // Per key, the first datum's index and how many are merged into it. On a merge i
                // stays, since the next datum moves into the erased place, and the first index
                // stays valid because it lies before i.
                auto [it, nuevo] = tabla.try_emplace(k, i, 1);
                if (nuevo || ef.lee(x, it->second.first) != 0 || ei.lee(x, i) != 0) {
                    ++i;
                    continue;
                }
                const int c = it->second.second;
                const Cpunto m = ef.medio(), n = ei.medio();
                // With m already averaging c data and a new middle n, the mean is (m*c + n)/(c+1);
                // e.g. m = (0,0), c = 1, n = (100,0) gives (50,0), and a third at (200,0) then
                // gives (100,0).
                const Cpunto a{
                    redondea(double(redondea(double(m.x) * c) + int64_t(n.x)) / (c + 1)),
                    redondea(double(redondea(double(m.y) * c) + int64_t(n.y)) / (c + 1))};
                Cpuntos p = ef.punl;
                for (Cpunto& q : p)
                    q = desplaza_punto(q, int64_t(a.x) - m.x, int64_t(a.y) - m.y);
                x.pon_puntos(it->second.first, p, -1);
                ++it->second.second;
                x.elimina(i, false);
            }
        }
    }
    ++modificado;
    return 0;
}

// Moves each text of the visible layers so its first point lands on the centre of the nearest
// block datum of its layer, when that centre is within a on both axes; each centre then leaves the
// list, so it takes at most one text. a = 0 is refused with -1.
int Cdibujo::centra_textos(int32_t a)
{
    if (a == 0)
        return error_pon(LEN("No hay márgen de búsqueda")), -1;
    if (int r = empieza_topologia(*this, LEN("Centrando textos en bloques cercanos")))
        return r;
    for (int ci : capas_visibles()) {
        if (aviso_texto("%s", capl[ci - 1].cod.c_str()))
            break;
        Ccap& c = capl[ci - 1];
        Cpuntos centros;
        Centidad e;
        for (const Cgeo& g : c.geol)
            if (g.tip == 'B')
                for (int d = 0; d < g.numero_datos(); ++d)
                    if (e.lee(g, d) == 0) {
                        Crecv r = e.limite();
                        // The half extent is computed in 64 bits.
                        centros.push_back({acota(r.x0 + (int64_t(r.x1) - r.x0) / 2),
                                           acota(r.y0 + (int64_t(r.y1) - r.y0) / 2)});
                    }
        for (Cgeo& g : c.geol) {
            if (g.tip != 'T')
                continue;
            for (int d = 0; d < g.numero_datos() && !centros.empty(); ++d) {
                if (e.lee(g, d) != 0)
                    continue;
                const Cpunto p = e.punl[0];
                size_t k = 0;
                for (size_t j = 1; j < centros.size(); ++j)
                    if (distancia2(centros[j], p) < distancia2(centros[k], p))
                        k = j;
                const int64_t dx = int64_t(centros[k].x) - p.x, dy = int64_t(centros[k].y) - p.y;
                if (std::llabs(dx) > a || std::llabs(dy) > a)
                    continue;
                // desplaza gives where the datum's points start in punl, so the whole box moves.
                const int pos = g.desplaza(d);
                for (int j = 0; j < e.punn(); ++j)
                    g.punl[pos + j] = desplaza_punto(g.punl[pos + j], dx, dy);
                centros.erase(centros.begin() + static_cast<long>(k));
            }
        }
    }
    ++modificado;
    return 0;
}

// In each line geometry of the visible layers, closed data with negative area are first reversed.
// Then each closed datum inside a larger closed one gets a reversed copy, negative in area, with
// the text of the smallest such container; copies are added after the scan so indices stay valid.
// The drawing is not marked modified.
int Cdibujo::monta_islas()
{
    if (aviso_titulo("%s", LEN("Montando islas")))
        return 1;
    for (int ci : capas_visibles()) {
        if (aviso_texto("%s", capl[ci - 1].cod.c_str()))
            break;
        Ccap& c = capl[ci - 1];
        for (size_t gi = 0; gi < c.geol.size(); ++gi) {
            Cgeo& g = c.geol[gi];
            if (g.tip != 'L')
                continue;
            Centidad e;
            for (int d = 0; d < g.numero_datos(); ++d)
                if (e.lee(g, d) == 0 && e.cerrada && e.area() < 0) {
                    e.invierte();
                    g.pon_puntos(d, e.punl, -1);
                }
            const int n = g.numero_datos();
            std::vector<Centidad> datos(n);
            std::vector<double> areas(n, 0);
            for (int d = 0; d < n; ++d)
                if (datos[d].lee(g, d) == 0 && datos[d].cerrada)
                    areas[d] = datos[d].area();
            std::vector<Centidad> islas;
            for (int o = 0; o < n; ++o) {
                if (int r = aviso_texto("%d: %d / %d", static_cast<int>(gi) + 1, o + 1, n))
                    return r;
                if (!datos[o].cerrada)
                    continue;
                const Crecv R = datos[o].limite();
                const Cpunto q = datos[o].interior();
                int mejor = -1;
                for (int j = 0; j < n; ++j) {
                    // A container must be strictly larger, overlap the bounds and contain the
                    // datum's interior point.
                    if (j == o || !datos[j].cerrada || areas[j] <= areas[o] ||
                        !se_solapan(datos[j].limite(), R) || !dentro_poligono(datos[j].punl, q))
                        continue;
                    if (mejor < 0 || areas[j] < areas[mejor])
                        mejor = j;
                }
                if (mejor >= 0) {
                    Centidad h = datos[o];
                    h.invierte();
                    h.pon_texto(datos[mejor].texto());
                    islas.push_back(std::move(h));
                }
            }
            for (const Centidad& h : islas)
                g.inserta(h, false);
            g.extension();
        }
    }
    return 0;
}

// Removes closed data with negative area, which after monta_islas are the copies it added; walking
// backwards keeps removal from skipping any.
int Cdibujo::desmonta_islas()
{
    if (aviso_titulo("%s", LEN("Desmontando islas")))
        return 1;
    for (int ci : capas_visibles()) {
        if (aviso_texto("%s", capl[ci - 1].cod.c_str()))
            break;
        for (Cgeo& g : capl[ci - 1].geol) {
            if (g.tip != 'L')
                continue;
            Centidad e;
            for (int d = g.numero_datos() - 1; d >= 0; --d)
                if (e.lee(g, d) == 0 && e.cerrada && e.area() < 0)
                    g.elimina(d, false);
        }
    }
    return 0;
}

namespace
{

// Loads every line geometry of the layer into one set, removing them.
int carga_capa(Ccap& c, Cpoligonal& set)
{
    for (size_t g = 0; g < c.geol.size();) {
        if (c.geol[g].tip != 'L') {
            // g is not advanced after an erase, since the next geometry takes its place.
            ++g;
            continue;
        }
        if (int r = carga_lineas(c.geol[g], set, false))
            return r;
        c.geol.erase(c.geol.begin() + static_cast<long>(g));
    }
    return 0;
}

// The set rebuilt as a network into a new line geometry of the layer.
int red_capa(Ccap& c, Cpoligonal& set, int32_t t, bool alterna, Cpuntos& sueltos)
{
    // An empty set adds no geometry; loose ends found are left in sueltos for marking.
    if (set.lineas.empty())
        return 0;
    c.geol.push_back(geometria_nueva('L'));
    if (int r = set.red(t, alterna, &sueltos))
        return r;
    descarga_lineas(set, c.geol.back(), true);
    c.geol.back().extension();
    return 0;
}

// Every line geometry of the layer replaced by its faces; open lines left are flagged.
int caras_capa(Cdibujo& d, Ccap& c, int& errores)
{
    // Each geometry is rebuilt from its own set, so faces never join lines of two geometries; the
    // open data are flagged over all of them after.
    for (Cgeo& g : c.geol) {
        if (g.tip != 'L')
            continue;
        Cpoligonal set;
        if (int r = carga_lineas(g, set, false))
            return r;
        if (int r = set.caras(false))
            return r;
        descarga_lineas(set, g, true);
        g.extension();
    }
    Centidad e;
    for (Cgeo& g : c.geol)
        if (g.tip == 'L')
            for (int k = 0; k < g.numero_datos(); ++k)
                if (e.lee(g, k) == 0 && !e.cerrada) {
                    d.marca_error(e.medio());
                    ++errores;
                }
    return 0;
}

} // namespace

int Cdibujo::monta_curvas(int32_t t, bool alterna)
{
    // Element texts are freed first because carga_capa erases the line geometries they hang on;
    // its status is not checked. Each visible layer then becomes one network built with t and
    // alterna, its loose ends marked; stopping returns 0.
    descompone_visibles();
    if (int r = empieza_topologia(*this, LEN("Montando curvas")))
        return r;
    asegura_error();
    for (int ci : capas_visibles()) {
        if (aviso_texto("%s", capl[ci - 1].cod.c_str()))
            return 0;
        Cpoligonal set;
        Cpuntos sueltos;
        if (int r = carga_capa(capl[ci - 1], set))
            return r;
        if (int r = red_capa(capl[ci - 1], set, t, alterna, sueltos))
            return r;
        ++modificado;
        for (Cpunto p : sueltos)
            marca_error(p);
    }
    return 0;
}

int Cdibujo::monta_poligonos(int32_t t, bool alterna)
{
    // The status of the network step is not checked; the faces are built on whatever it left.
    monta_curvas(t, alterna);
    if (aviso_titulo("%s", LEN("Buscando polígonos")))
        return 1;
    // The loose ends flagged by the network stay; the faces add the open lines.
    if (!busca_capa("ERROR", 0, false) || !busca_bloque("ERROR", 0, false))
        asegura_error();
    if (int r = aviso_texto("%s", LEN("Montando polígonos")))
        return r;
    for (int ci : capas_visibles()) {
        if (aviso_texto("%s", capl[ci - 1].cod.c_str()))
            return 0;
        int errores = 0;
        // The count of open lines is not used here.
        if (int r = caras_capa(*this, capl[ci - 1], errores))
            return r;
        ++modificado;
    }
    return 0;
}

// Moves each datum of the first layer's text-bearing line geometries to the first line geometry of
// the layer named by its text's first character, e.g. "A12" to layer "A"; limpia is then called on
// the source geometry whether or not all its data moved, and geometries of tip 0 are erased.
int Cdibujo::distribuye_capas()
{
    asegura_error();
    if (aviso_titulo("%s", LEN("Buscando capas")))
        return 1;
    // No layers gives 1, as a stop does.
    if (capl.empty())
        return 1;
    for (int g = static_cast<int>(capl[0].geol.size()) - 1; g >= 0; --g) {
        Cgeo& x = capl[0].geol[g];
        if (x.tip != 'L' || !tiene_textos(x))
            continue;
        for (int d = static_cast<int>(x.texl.size()) - 1; d >= 0; --d) {
            const char* t = x.texto(d);
            if (!t)
                continue;
            const char cod[2] = {t[0], 0};
            int k = busca_capa(cod, 0, false);
            if (k <= 1)
                continue;
            Centidad e;
            if (e.lee(capl[0].geol[g], d) != 0)
                continue;
            Ccap& c = capl[k - 1];
            Cgeo* dst = nullptr;
            for (Cgeo& y : c.geol)
                if (y.tip == 'L') {
                    dst = &y;
                    break;
                }
            if (!dst) {
                c.geol.push_back(geometria_nueva('L'));
                dst = &c.geol.back();
            }
            dst->inserta(e, false);
            dst->extension();
        }
        capl[0].geol[g].limpia();
    }
    capl[0].geol.erase(std::remove_if(capl[0].geol.begin(), capl[0].geol.end(),
                                      [](const Cgeo& x) { return x.tip == 0; }),
                       capl[0].geol.end());
    calcula();
    return 0;
}

// Builds a theme in the first layer, renamed TEMA: line texts of every other non-free, non-ERROR
// layer with geometries get that layer's code and "·" in front, their geometries move into TEMA,
// line texts become free texts 0.8 h wide, and the lines are rebuilt as one network. 1 when loose
// ends were marked.
int Cdibujo::monta_tema(int32_t t)
{
    asegura_error();
    if (capl.empty())
        return 1;
    if (aviso_titulo("%s", LEN("Buscando curvas")))
        return 1;
    Ccap& tema = capl[0];
    tema.cod = tema.res = "TEMA";
    const double h = tema.estilo.fonalt();
    if (int r = aviso_texto("%s", LEN("Compactando capas")))
        return r;
    for (size_t ci = 1; ci < capl.size(); ++ci) {
        Ccap& c = capl[ci];
        if (c.libre() || c.cod == "ERROR" || c.geol.empty())
            continue;
        for (Cgeo& g : c.geol)
            if (g.tip == 'L')
                for (size_t d = 0; d < g.texl.size(); ++d)
                    if (!g.texl[d].empty())
                        g.texl[d] = c.cod + "\xB7" + g.texl[d];
        for (Cgeo& g : c.geol)
            capl[0].geol.push_back(std::move(g));
        c.geol.clear();
    }
    if (int r = aviso_texto("%s", LEN("Descomponiendo temas")))
        return r;
    Ccap& tm = capl[0];
    // The bound grows as text geometries are appended, but those are of type 'T' and skipped.
    for (size_t g = 0; g < tm.geol.size(); ++g) {
        if (tm.geol[g].tip != 'L' || !tiene_textos(tm.geol[g]))
            continue;
        Cgeo nueva = geometria_nueva('T');
        Centidad e;
        for (int d = 0; d < tm.geol[g].numero_datos(); ++d)
            if (e.lee(tm.geol[g], d) == 0 && e.texto())
                agrega_texto_libre(nueva, e.interior(), e.texto(), h, 0.8);
        nueva.extension();
        tm.geol[g].texl.clear();
        tm.geol.push_back(std::move(nueva));
    }
    if (int r = aviso_texto("%s: %s", LEN("Montando curvas"), tm.cod.c_str()))
        return r;
    Cpoligonal set;
    Cpuntos sueltos;
    if (int r = carga_capa(tm, set))
        return r;
    if (int r = red_capa(tm, set, t, false, sueltos))
        return r;
    pon_campo_estilo(tm.estilo, 1, "0");
    ++modificado;
    for (Cpunto p : sueltos)
        marca_error(p);
    return sueltos.empty() ? 0 : 1;
}

int Cdibujo::poligonos_tema()
{
    asegura_error();
    if (aviso_titulo("%s", LEN("Buscando polígonos")))
        return 1;
    if (capl.empty())
        return 1;
    if (int r = aviso_texto("%s", LEN("Montando polígonos")))
        return r;
    int errores = 0;
    if (int r = caras_capa(*this, capl[0], errores))
        return r;
    pon_campo_estilo(capl[0].estilo, 3, "4");
    pon_campo_estilo(capl[0].estilo, 1, "0");
    ++modificado;
    if (errores)
        return 1;
    calcula();
    return 0;
}

// Matches the first layer's free texts to the polygons of its line geometries in the order
// ordena_areas leaves: each text goes to the first polygon containing its first point, and a
// second text for a polygon adds a copy of it. Lost texts and polygons without text are marked and
// 1 returned with the layer unchanged; otherwise the layer becomes one line geometry with the
// texts by position.
int Cdibujo::textos_tema()
{
    asegura_error();
    if (aviso_titulo("%s", LEN("Buscando temas")))
        return 1;
    if (capl.empty())
        return 1;
    if (int r = aviso_texto("%s", LEN("Montando temas")))
        return r;
    Ccap& c = capl[0];
    Cpoligonal set;
    for (Cgeo& g : c.geol)
        if (g.tip == 'L')
            if (int r = carga_lineas(g, set, false))
                return r;
    set.ordena_areas();
    const size_t n = set.lineas.size();
    std::vector<std::string> textos(n);
    std::vector<char> asignado(n, 0);
    Cpuntos perdidos;
    for (Cgeo& g : c.geol) {
        if (g.tip != 'T')
            continue;
        Centidad e;
        for (int d = 0; d < g.numero_datos(); ++d) {
            if (e.lee(g, d) != 0)
                continue;
            const Cpunto p = e.punl[0];
            size_t k = 0;
            while (k < n && !dentro_poligono(set.lineas[k], p))
                ++k;
            if (k == n) {
                perdidos.push_back(p);
            } else if (!asignado[k]) {
                asignado[k] = 1;
                textos[k] = e.texto() ? e.texto() : "";
            } else {
                // Copies go past n, and searches stop at n, so a copy is never matched again.
                set.lineas.push_back(set.lineas[k]);
                textos.push_back(e.texto() ? e.texto() : "");
            }
        }
    }
    ++modificado;
    const bool libres = std::find(asignado.begin(), asignado.end(), 0) != asignado.end();
    if (!perdidos.empty() || libres) {
        for (Cpunto p : perdidos)
            marca_error(p);
        for (size_t k = 0; k < n; ++k)
            if (!asignado[k]) {
                Centidad e;
                e.tip = 'L';
                e.punl = set.lineas[k];
                marca_error(e.centroide());
            }
        return 1;
    }
    c.geol.clear();
    Cgeo g = geometria_nueva('L');
    descarga_lineas(set, g, false);
    g.texl = textos;
    g.extension();
    c.geol.push_back(std::move(g));
    calcula();
    return 0;
}
