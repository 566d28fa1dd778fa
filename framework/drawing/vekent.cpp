// Entity and geometry operations of the drawing, and the selection helpers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/transforma.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"

namespace
{

// Passes the failed condition text and the caller's line to condicion_rota under the tag "vekent"
// and returns its result, so a check can end a method in one statement.
int roto_e(const char* c, int linea)
{
    return condicion_rota(c, "vekent", linea);
}

// Stores the message through error_pon and returns -1. The creation and adjustment methods return
// this value on bad input.
int falla(const char* t)
{
    error_pon(t);
    return -1;
}

} // namespace

// Layer indices are 1-based. With three layers, only 1 to 3 pass; 0 and 4 fail. The macro reads
// `capl`, so it only works inside Cdibujo members.
#define CAPA_VALIDA(ci) ((ci) >= 1 && (ci) <= static_cast<int>(capl.size()))
// The same 1-based rule applies to the geometry list of the given layer.
#define GEO_VALIDA(cap, gi) ((gi) >= 1 && (gi) <= static_cast<int>((cap).geol.size()))

// Reads datum di of geometry gi in layer ci into ent, after clearing ent. It stamps ci, gi, pi and
// propiedad 2. When fuente is set and the geometry has a nonzero geoi, it replaces ent with the
// matching datum of geometry geoi in the same layer. It returns 0 on success, and the roto_e
// result when an index is out of range or no match exists.
int Cdibujo::lee_entidad(Centidad& ent, int ci, int gi, int di, int pi, bool fuente)
{
    ent.limpia();
    if (!CAPA_VALIDA(ci))
        return roto_e("ci<1 || ci>capl.num()", __LINE__);
    Ccap& cap = capl[ci - 1];
    if (!GEO_VALIDA(cap, gi))
        return roto_e("gi<1 || gi>cap.geol.num()", __LINE__);
    Cgeo& geo = cap.geol[gi - 1];
    if (di < 1 || di > geo.numero_datos())
        return roto_e("di<1 || di>geo.datl.num", __LINE__);
    // Cgeo data are addressed from 0, while di stays 1-based for callers.
    int r = ent.lee(geo, di - 1);
    ent.ci = ci;
    ent.gi = gi;
    ent.pi = pi;
    ent.propiedad = 2;
    // The search in the linked geometry runs only after a successful read, when fuente was asked
    // for and geoi is nonzero.
    if (r != 0 || !fuente || geo.geoi == 0)
        return r;
    // geoi is used as a 1-based index into the same layer's geometry list, so it gets the same
    // range check.
    int e = geo.geoi;
    if (!GEO_VALIDA(cap, e))
        return roto_e("gi<1 || gi>cap.geol.num()", __LINE__);
    Cpunto recordado;
    bool hay = false;
    // Keeps the contour point that pi names, so its position can be found again in the matched
    // datum, whose contour may have more points.
    if (pi) {
        Cpuntos c;
        ent.contorno(c);
        if (pi >= 1 && pi <= static_cast<int>(c.size())) {
            recordado = c[pi - 1];
            hay = true;
        }
    }
    const Cgeo& g2 = cap.geol[e - 1];
    Centidad x;
    // A datum matches when it has the same first point and closure flag and contains all of ent's
    // points in order. For example, ent A,C against x A,B,C gives k = 2 = ent.punl.size(), so it
    // matches. This lets a thinned copy lead back to its fuller datum.
    for (int da = 0; da < g2.numero_datos(); ++da) {
        if (x.lee(g2, da) != 0 || !(x.punl[0] == ent.punl[0]) || x.cerrada != ent.cerrada)
            continue;
        size_t k = 0;
        for (const Cpunto& p : x.punl)
            if (k < ent.punl.size() && p == ent.punl[k])
                ++k;
        if (k != ent.punl.size())
            continue;
        x.ci = ci;
        x.gi = e;
        x.propiedad = 2;
        x.pi = 0;
        // pi becomes the 1-based position of the remembered point in the matched contour. It stays
        // 0 when that point is not there.
        if (hay) {
            Cpuntos c;
            x.contorno(c);
            auto it = std::find(c.begin(), c.end(), recordado);
            if (it != c.end())
                x.pi = static_cast<int32_t>(it - c.begin()) + 1;
        }
        ent = x;
        return 0;
    }
    // Reached when no datum in the linked geometry matched.
    return roto_e("i==geo2.datl.num", __LINE__);
}

// Returns the 1-based index of a non-derived geometry (geoi 0) in layer ci that has the given tip
// and bloi. Without p it returns the first such geometry. With p it returns the one whose box
// centre is nearest by squared distance. It returns 0 for a zero tip, a bad layer, or 'B' with a
// bad bloi. When nothing matches and crea is set, it appends a default Cgeo and returns its new
// index.
int Cdibujo::busca_geometria(int ci, char tip, int bloi, bool crea, const Cpunto* p)
{
    if (!tip || !CAPA_VALIDA(ci))
        return 0;
    if (tip == 'B' && (bloi < 1 || bloi > static_cast<int>(blol.size())))
        return 0;
    Ccap& cap = capl[ci - 1];
    int mejor = 0;
    int64_t md = 0;
    for (size_t i = 0; i < cap.geol.size(); ++i) {
        const Cgeo& g = cap.geol[i];
        if (g.geoi != 0 || g.tip != tip || g.bloi != bloi)
            continue;
        if (!p)
            return static_cast<int>(i) + 1;
        // The centre is computed in 64 bits so that x1 - x0 cannot overflow. For example, x0 =
        // -2e9 and x1 = 2e9 give 4e9 / 2 + x0 = 0.
        Cpunto c{static_cast<int32_t>((int64_t(g.rec.x1) - g.rec.x0) / 2 + g.rec.x0),
                 static_cast<int32_t>(g.rec.y0 + (int64_t(g.rec.y1) - g.rec.y0) / 2)};
        int64_t d = distancia2(c, *p);
        // The first candidate is always taken. The strict comparison then keeps the earlier
        // geometry when two centres are equally near.
        if (!mejor || d < md) {
            mejor = static_cast<int>(i) + 1;
            md = d;
        }
    }
    if (mejor || !crea)
        return mejor;
    cap.geol.push_back(Cgeo());
    return static_cast<int>(cap.geol.size());
}

// Stores ent in the layer's geometry whose centre is nearest ent's middle point, creating a
// geometry if needed. It then reads the stored datum back, so ent reflects what the geometry
// holds. ent.ci must be a valid layer, otherwise busca_geometria gives 0. A negative insertion
// result is returned as 1.
int Cdibujo::agrega_entidad(Centidad& ent)
{
    Cpunto m = ent.medio();
    int gi = busca_geometria(ent.ci, ent.tip, ent.bloi, true, &m);
    if (!gi)
        return roto_e("!gi", __LINE__);
    Cgeo& g = capl[ent.ci - 1].geol[gi - 1];
    int da = g.inserta(ent, true);
    if (da < 0)
        return 1;
    // ci and pi are saved here and restored after the reread, so reading the datum back cannot
    // change them.
    int ci = ent.ci, pi = ent.pi;
    ent.lee(g, da);
    ent.ci = ci;
    ent.gi = gi;
    ent.pi = pi;
    ent.propiedad = 2;
    // Every successful change to the drawing increments modificado.
    ++modificado;
    return 0;
}

// Appends pl as points of the geometry named by ent.ci and ent.gi. A nonzero result from
// Cgeo::agrega_puntos is returned unchanged.
int Cdibujo::agrega_puntos(Centidad& ent, const Cpuntos& pl, bool cerrada, const char* texto)
{
    if (!CAPA_VALIDA(ent.ci))
        return roto_e("ci<1 || ci>capl.num()", __LINE__);
    if (!GEO_VALIDA(capl[ent.ci - 1], ent.gi))
        return roto_e("gi<1 || gi>cap.geol.num()", __LINE__);
    Cgeo& g = capl[ent.ci - 1].geol[ent.gi - 1];
    int antes = g.numero_datos();
    if (int r = g.agrega_puntos(pl, cerrada, texto, false))
        return r;
    // ent is reloaded from the last datum only when the datum count grew. Otherwise ent keeps its
    // previous content.
    if (g.numero_datos() > antes) {
        int ci = ent.ci, gi = ent.gi;
        ent.lee(g, g.numero_datos() - 1);
        ent.ci = ci;
        ent.gi = gi;
    }
    ++modificado;
    return 0;
}

// Checks ci, gi and di, all 1-based, and returns from the enclosing method on the first failure.
// It expands to several unbraced statements, so it must stand as a whole statement and never as
// the body of an unbraced if.
#define COMPRUEBA_ENT(ent)                                                                         \
    if (!CAPA_VALIDA((ent).ci))                                                                    \
        return roto_e("ci<1 || ci>capl.num()", __LINE__);                                          \
    if (!GEO_VALIDA(capl[(ent).ci - 1], (ent).gi))                                                 \
        return roto_e("gi<1 || gi>cap.geol.num()", __LINE__);                                      \
    if ((ent).di < 1 || (ent).di > capl[(ent).ci - 1].geol[(ent).gi - 1].numero_datos())           \
        return roto_e("di<1 || di>geo.datl.num", __LINE__);

// Removes datum di. On success it empties ent's points and text, so ent no longer describes stored
// data. ci, gi and di are left as they were.
int Cdibujo::elimina_entidad(Centidad& ent)
{
    COMPRUEBA_ENT(ent);
    Cgeo& g = capl[ent.ci - 1].geol[ent.gi - 1];
    if (int r = g.elimina(ent.di - 1, true))
        return r;
    ent.punl.clear();
    ent.tex.clear();
    ent.hay_texto = false;
    ++modificado;
    return 0;
}

// Stops at the first failure. Entities earlier in the list are already removed by then.
int Cdibujo::elimina_entidades(std::vector<Centidad>& l)
{
    for (Centidad& e : l)
        if (int r = elimina_entidad(e))
            return r;
    return 0;
}

// Replaces the points of datum di with pl, passing cerrada through to pon_puntos. ajusta_entidad
// passes -1 here. The datum is then read back. For 'L', pi is clamped to the new point count: pi 7
// on a line that now has 5 points becomes 5.
int Cdibujo::cambia_puntos(Centidad& ent, const Cpuntos& pl, int cerrada)
{
    COMPRUEBA_ENT(ent);
    Cgeo& g = capl[ent.ci - 1].geol[ent.gi - 1];
    if (int r = g.pon_puntos(ent.di - 1, pl, cerrada))
        return r;
    int ci = ent.ci, gi = ent.gi, pi = ent.pi;
    ent.lee(g, ent.di - 1);
    ent.ci = ci, ent.gi = gi;
    ent.pi = ent.tip == 'L' ? std::min(pi, ent.punn()) : pi;
    ent.propiedad = 2;
    ++modificado;
    return 0;
}

// Writes each entity's current points back into the drawing. The copy keeps the list handed to
// cambia_puntos apart from e.punl, which the reread replaces.
int Cdibujo::cambia_puntos_lista(std::vector<Centidad>& l)
{
    for (Centidad& e : l) {
        Cpuntos p = e.punl;
        if (int r = cambia_puntos(e, p, e.cerrada ? 1 : 0))
            return r;
    }
    return 0;
}

// Replaces the text of datum di and reads the datum back. ci, gi and pi are kept across the
// reread.
int Cdibujo::cambia_texto(Centidad& ent, const char* texto)
{
    COMPRUEBA_ENT(ent);
    Cgeo& g = capl[ent.ci - 1].geol[ent.gi - 1];
    if (int r = g.pon_texto(ent.di - 1, texto))
        return r;
    int ci = ent.ci, gi = ent.gi, pi = ent.pi;
    ent.lee(g, ent.di - 1);
    ent.ci = ci, ent.gi = gi, ent.pi = pi;
    ent.propiedad = 2;
    ++modificado;
    return 0;
}

// Moves an entity to layer capi2 by adding a copy there and then removing the original. It does
// nothing for the same layer, or when ent.geoi is nonzero. Clearing gi and ide lets agrega_entidad
// choose or create a geometry in the new layer. Adding comes first, so a failed add leaves the
// original in place and ent restored.
int Cdibujo::cambia_capa(Centidad& ent, int capi2)
{
    if (capi2 == ent.ci || ent.geoi != 0)
        return 0;
    if (capi2 <= 0 || capi2 > static_cast<int>(capl.size()))
        return roto_e("capi2<=0 || capi2>capl.num()", __LINE__);
    Centidad viejo = ent;
    ent.ci = capi2;
    ent.gi = 0;
    ent.ide = 0;
    if (int r = agrega_entidad(ent)) {
        ent = viejo;
        return r;
    }
    return elimina_entidad(viejo);
}

// Applies only to 'B' entities. The points are resized to the new block's box before the entity is
// added under bloi2 and the old one is removed, following the same add-then-remove order as
// cambia_capa.
int Cdibujo::cambia_bloque(Centidad& ent, int bloi2)
{
    if (bloi2 == ent.bloi || ent.tip != 'B')
        return 0;
    if (bloi2 < 1 || bloi2 > static_cast<int>(blol.size()))
        return roto_e("bloi2<1 || bloi2>blol.num()", __LINE__);
    Centidad viejo = ent;
    ent.bloi = bloi2;
    ent.gi = 0;
    ent.ide = 0;
    const Crecv& r = blol[bloi2 - 1].rec;
    redimensiona_puntos(ent.punl, ancho_rec(r), alto_rec(r));
    if (int e = agrega_entidad(ent)) {
        ent = viejo;
        return e;
    }
    return elimina_entidad(viejo);
}

// geo is cleared first, so it is empty whenever the indices fail.
int Cdibujo::lee_geometria_entidad(Cgeo& geo, const Centidad& ent) const
{
    geo.limpia();
    if (!CAPA_VALIDA(ent.ci))
        return roto_e("ent.ci<1 || ent.ci>capl.num()", __LINE__);
    if (!GEO_VALIDA(capl[ent.ci - 1], ent.gi))
        return roto_e("ent.gi<1 || ent.gi>cap.geol.num()", __LINE__);
    geo.copia(capl[ent.ci - 1].geol[ent.gi - 1]);
    return 0;
}

// Checks only ci and gi of a Cind, reporting under the tag "vekgeo".
#define COMPRUEBA_IND(ind)                                                                         \
    if (!CAPA_VALIDA((ind).ci))                                                                    \
        return condicion_rota("ind.ci<1 || ind.ci>capl.num()", "vekgeo", __LINE__);                \
    if (!GEO_VALIDA(capl[(ind).ci - 1], (ind).gi))                                                 \
        return condicion_rota("ind.gi<1 || ind.gi>cap.geol.num()", "vekgeo", __LINE__);

int Cdibujo::lee_geometria(Cgeo& geo, const Cind& ind) const
{
    COMPRUEBA_IND(ind);
    geo.copia(capl[ind.ci - 1].geol[ind.gi - 1]);
    return 0;
}

int Cdibujo::limpia_geometria(const Cind& ind)
{
    COMPRUEBA_IND(ind);
    capl[ind.ci - 1].geol[ind.gi - 1].limpia();
    ++modificado;
    return 0;
}

// Writes the level both into the stored geometry and into ind, so the caller's copy stays in step.
// Values outside the int8_t range do not survive the cast.
int Cdibujo::pon_emin(Cind& ind, int v)
{
    COMPRUEBA_IND(ind);
    capl[ind.ci - 1].geol[ind.gi - 1].emin = static_cast<int8_t>(v);
    ind.emin = static_cast<int8_t>(v);
    ++modificado;
    return 0;
}

int Cdibujo::pon_emax(Cind& ind, int v)
{
    COMPRUEBA_IND(ind);
    capl[ind.ci - 1].geol[ind.gi - 1].emax = static_cast<int8_t>(v);
    ind.emax = static_cast<int8_t>(v);
    ++modificado;
    return 0;
}

// Moves the content of the geometry into a new entry appended to layer capi, then points ind at
// it. The source entry is not erased from its layer's list, so the other indices there do not
// shift. capi may equal ind.ci, in which case the geometry is appended to the same layer.
int Cdibujo::mueve_geometria(Cind& ind, int capi)
{
    if (!CAPA_VALIDA(capi))
        return condicion_rota("capi<1 || capi>capl.num()", "vekgeo", __LINE__);
    COMPRUEBA_IND(ind);
    Cgeo nueva;
    nueva.traspasa(capl[ind.ci - 1].geol[ind.gi - 1]);
    capl[capi - 1].geol.push_back(std::move(nueva));
    ind.ci = capi;
    ind.gi = static_cast<int32_t>(capl[capi - 1].geol.size());
    ++modificado;
    return 0;
}

// Sets the block index on both the stored geometry and ind, after checking it against blol.
int Cdibujo::pon_bloque_geometria(Cind& ind, int bloi)
{
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return condicion_rota("bloi<1 || bloi>blol.num()", "vekgeo", __LINE__);
    COMPRUEBA_IND(ind);
    capl[ind.ci - 1].geol[ind.gi - 1].bloi = bloi;
    ind.bloi = bloi;
    ++modificado;
    return 0;
}

// Lists the layer's geometries with their 1-based positions. Derived ones (geoi nonzero) are
// included only with derivadas. A bad layer gives an empty list and still returns 0.
int Cdibujo::lista_geometrias(int ci, std::vector<Cind>& l, bool derivadas) const
{
    l.clear();
    if (!CAPA_VALIDA(ci))
        return 0;
    const Ccap& c = capl[ci - 1];
    for (size_t i = 0; i < c.geol.size(); ++i) {
        if (c.geol[i].geoi != 0 && !derivadas)
            continue;
        Cind x;
        c.geol[i].lee_ind(x);
        x.ci = ci;
        x.gi = static_cast<int32_t>(i) + 1;
        l.push_back(x);
    }
    return 0;
}

// Lists every layer geometry whose block is bloi, or is a block that directly holds a geometry of
// bloi. Only one level of nesting is followed. For example, if block 5 holds block 3, asking for 3
// also lists the geometries that place block 5.
int Cdibujo::lista_geometrias_bloque(int bloi, std::vector<Cind>& l) const
{
    l.clear();
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return 0;
    // One extra slot lets 1-based block numbers index the table directly; slot 0 stays unused.
    std::vector<char> contiene(blol.size() + 1, 0);
    contiene[bloi] = 1;
    for (size_t b = 0; b < blol.size(); ++b)
        for (const Cgeo& g : blol[b].geol)
            if (g.bloi == bloi)
                contiene[b + 1] = 1;
    for (size_t ci = 0; ci < capl.size(); ++ci)
        for (size_t gi = 0; gi < capl[ci].geol.size(); ++gi) {
            const Cgeo& g = capl[ci].geol[gi];
            if (g.bloi >= 1 && g.bloi <= static_cast<int>(blol.size()) && contiene[g.bloi]) {
                Cind x;
                g.lee_ind(x);
                x.ci = static_cast<int32_t>(ci) + 1;
                x.gi = static_cast<int32_t>(gi) + 1;
                l.push_back(x);
            }
        }
    return 0;
}

// For each selected entity, lists its geometry and, with derivadas, every geometry in the same
// layer whose geoi equals that gi. A geometry appears once for each selected entity that lies in
// it.
int Cdibujo::lista_geometrias_seleccion(std::vector<Cind>& l, bool derivadas) const
{
    l.clear();
    for (const Centidad& e : seleccion) {
        if (!CAPA_VALIDA(e.ci) || !GEO_VALIDA(capl[e.ci - 1], e.gi))
            continue;
        const Ccap& c = capl[e.ci - 1];
        Cind x;
        c.geol[e.gi - 1].lee_ind(x);
        x.ci = e.ci;
        x.gi = e.gi;
        l.push_back(x);
        if (derivadas)
            for (size_t i = 0; i < c.geol.size(); ++i)
                if (c.geol[i].geoi == e.gi) {
                    Cind y;
                    c.geol[i].lee_ind(y);
                    y.ci = e.ci;
                    y.gi = static_cast<int32_t>(i) + 1;
                    l.push_back(y);
                }
    }
    return 0;
}

// Builds a new entity after normalising its points for the type. A zero tip returns 0 and does
// nothing. Errors come from falla, or from error_mensaje when the photo is not found.
int Cdibujo::crea_entidad(Centidad& ent, char tip, int anai, int ci, int bloi, const Cpuntos& pl,
                          const char* texto)
{
    if (!tip)
        return 0;
    // Drops consecutive repeated points, so A,A,B,B,A becomes A,B,A.
    Cpuntos q;
    for (const Cpunto& p : pl)
        if (q.empty() || !(q.back() == p))
            q.push_back(p);
    if (tip == 'L') {
        if (q.size() < 2)
            return falla(LEN("Pocos puntos"));
    } else {
        if (q.empty())
            return falla(LEN("Pocos puntos"));
        // With more than three points, the first, third and fourth are kept; for rectangle corners
        // p0..p3 that gives p0,p2,p3.
        if (q.size() > 3)
            q = {q[0], q[2], q[3]};
        // A third point that has the second's x and the first's y is dropped. For example,
        // (0,0),(10,5),(10,0) becomes (0,0),(10,5).
        if (q.size() == 3 && q[2].x == q[1].x && q[2].y == q[0].y)
            q.pop_back();
    }
    if (tip == 'T') {
        if (!texto || !*texto)
            return falla(LEN("Texto nulo"));
        // A single point becomes a box centred on it. The height h is the layer's font height
        // rounded. The width is 0.8·h per byte of text. With h 100 and "abc", w is 240 and the
        // first corner is offset by -120 and -50.
        if (q.size() == 1) {
            if (!CAPA_VALIDA(ci))
                return falla(LEN("Capa incorrecta"));
            int32_t h = redondea(capl[ci - 1].estilo.fonalt());
            if (h == 0)
                return falla(LEN("Capa sin altura"));
            int32_t w = redondea(std::strlen(texto) * 0.8 * h);
            Cpunto a = desplaza_punto(q[0], -(w / 2), -(h / 2));
            q = {a, desplaza_punto(a, w, h)};
        }
    } else if (tip == 'B') {
        if (bloi < 1 || bloi > static_cast<int>(blol.size()) || blol[bloi - 1].libre())
            return falla(LEN("Bloque incorrecto"));
        // A single point becomes a box of the block's own size, centred on that point.
        if (q.size() == 1) {
            const Crecv& r = blol[bloi - 1].rec;
            const int64_t w = ancho_rec(r), h = alto_rec(r);
            Cpunto a = desplaza_punto(q[0], -(w / 2), -(h / 2));
            q = {a, desplaza_punto(a, w, h)};
        }
    } else if (tip == 'C') {
        if (q.size() < 2)
            return falla(LEN("Pocos puntos"));
        q.resize(2);
        q[1].y = acota(int64_t(q[0].y) + q[1].x - q[0].x);
    } else if (tip == 'F') {
        if (!texto || !*texto)
            return falla(LEN("Ortofoto nula"));
        if (q.size() < 2)
            return falla(LEN("Pocos puntos"));
        q.resize(2);
        if (archivo_foto(texto).empty())
            return error_mensaje("%s (%s)", LEN("Ortofoto no encontrada"), texto);
    }
    return ent.crea(tip, anai, ci, bloi, q, texto);
}

// Recomputes the points for the type. 'T' and 'B' are resized to the layer's text size or the
// block's box. 'C' is forced to equal x and y spans. 'F' is only checked. The change is written to
// the drawing through cambia_puntos only when something changed and di is at least 1. ent's points
// are set to the result in every successful case.
int Cdibujo::ajusta_entidad(Centidad& ent)
{
    Cpuntos q = ent.punl;
    bool cambio = false;
    if (ent.tip == 'T') {
        if (!CAPA_VALIDA(ent.ci))
            return falla(LEN("Capa incorrecta"));
        if (!q.empty()) {
            if (q.size() > 3)
                q.resize(3);
            int32_t h = redondea(capl[ent.ci - 1].estilo.fonalt());
            if (h == 0)
                return falla(LEN("Capa sin altura"));
            // Uses the stored text's byte count with the same 0.8·h rule as crea_entidad.
            int32_t w = redondea(ent.tex.size() * 0.8 * h);
            redimensiona_puntos(q, w, h);
            cambio = true;
        }
    } else if (ent.tip == 'B') {
        if (ent.bloi < 1 || ent.bloi > static_cast<int>(blol.size()))
            return falla(LEN("Bloque incorrecto"));
        if (!q.empty()) {
            if (q.size() > 3)
                q.resize(3);
            const Crecv& r = blol[ent.bloi - 1].rec;
            redimensiona_puntos(q, ancho_rec(r), alto_rec(r));
            cambio = true;
        }
    } else if (ent.tip == 'C') {
        if (q.size() < 2)
            return falla(LEN("Pocos puntos"));
        q.resize(2);
        // Marked as a change only when the corrected y differs, so an already square entity causes
        // no write.
        if (q[1].y != acota(int64_t(q[0].y) + q[1].x - q[0].x)) {
            q[1].y = acota(int64_t(q[0].y) + q[1].x - q[0].x);
            cambio = true;
        }
    } else if (ent.tip == 'F') {
        if (!ent.texto())
            return falla(LEN("Ortofoto nula"));
        if (q.size() < 2)
            return falla(LEN("Pocos puntos"));
        if (archivo_foto(ent.texto()).empty())
            return error_mensaje("%s (%s)", LEN("Ortofoto no encontrada"), ent.texto());
    }
    if (cambio && ent.di >= 1)
        if (int r = cambia_puntos(ent, q, -1))
            return r;
    ent.pon_puntos(q);
    return 0;
}

// Returns the resolved path only when arcidentidad accepts it. Otherwise, and for a null or empty
// name, it returns an empty string.
std::string Cdibujo::archivo_foto(const char* nombre) const
{
    if (!nombre || !*nombre)
        return std::string();
    const std::string c = ruta_dibujo(nombre);
    if (c.empty() || !arcidentidad(c.c_str()))
        return std::string();
    return c;
}

std::string Cdibujo::ruta_dibujo(const char* nombre) const
{
    if (!nombre || !*nombre)
        return std::string();
    // The drawing's file stands for its folder even before it is first saved.
    std::string base = arc;
    // When arcidentidad rejects arc, the base becomes arccamino's result plus "/". If arccamino
    // returns null, there is no base and camino_absoluto gets nullptr.
    if (!base.empty() && !arcidentidad(base.c_str())) {
        const char* carpeta = arccamino(base.c_str(), true);
        base = carpeta ? std::string(carpeta) + "/" : std::string();
    }
    const char* c = camino_absoluto(base.empty() ? nullptr : base.c_str(), nombre, nullptr);
    return c ? c : std::string();
}

// Builds a label from the type character when con_tipo is set, then the block code when bloi is
// valid, then the datum's text, with the separator byte after each of the first two parts. A
// geometry with a zero tip gives an empty string.
std::string Cdibujo::texto_dato(const Cgeo& geo, int da, bool con_tipo) const
{
    if (!geo.tip)
        return std::string();
    std::string r;
    if (con_tipo) {
        r += geo.tip;
        r += "\xB7";
    }
    if (geo.bloi >= 1 && geo.bloi <= static_cast<int>(blol.size())) {
        r += blol[geo.bloi - 1].cod;
        r += "\xB7";
    }
    if (const char* t = geo.texto(da))
        r += t;
    return r;
}

// Positions here are 0-based, and an out-of-range index is ignored.
void Cdibujo::quita_seleccion(int i)
{
    if (i >= 0 && i < static_cast<int>(seleccion.size()))
        seleccion.erase(seleccion.begin() + i);
}

// Prints a line of 20 dashes, the title if given, then the 0-based position and indices of each
// selected entity.
void Cdibujo::traza_seleccion(const char* titulo) const
{
    imprime_salida("%s\r\n", std::string(20, '-').c_str());
    if (titulo)
        imprime_salida("%s\r\n", titulo);
    for (size_t i = 0; i < seleccion.size(); ++i) {
        const Centidad& e = seleccion[i];
        imprime_salida("%d: ci:%d gi:%d di:%d pi:%d\r\n", static_cast<int>(i), e.ci, e.gi, e.di,
                       e.pi);
    }
}

// Returns 2 as soon as p lies within tolerancia of a contour vertex of a selected entity, after
// setting that entity's pi to the vertex's 1-based position. It returns 1 when no vertex is hit
// but p is near an outline or inside an entity, and 0 otherwise. Squares are compared in 64 bits:
// a tolerance of 50000 squares to 2.5e9.
int Cdibujo::toca_vertice_seleccion(Cpunto p, int32_t tolerancia)
{
    const int64_t t2 = int64_t(tolerancia) * tolerancia;
    int r = 0;
    for (Centidad& e : seleccion) {
        Cpuntos c;
        e.contorno(c);
        for (size_t i = 0; i < c.size(); ++i)
            if (distancia2(c[i], p) <= t2) {
                e.pi = static_cast<int32_t>(i) + 1;
                return 2;
            }
        double d;
        Cpunto q;
        // The scan continues after a body hit, because a later entity may still have a vertex
        // within reach.
        if (!r && ((e.busca(p, true, d, q) && d <= tolerancia) || e.dentro(p, 0)))
            r = 1;
    }
    return r;
}

// Returns 2 with no selection, with modo_edicion at most 1, or with no hit. On a vertex hit it
// returns 5 when the first selected entity is 'L'. It returns 8 for a single selected entity held
// by corner 1 to 4 of a four-point contour, and 3 otherwise. A body hit gives 3.
int Cdibujo::toca_seleccion(Cpunto p, int32_t tolerancia, Cpunto& ancla)
{
    if (seleccion.empty() || modo_edicion <= 1)
        return 2;
    int r = toca_vertice_seleccion(p, tolerancia);
    if (r == 2) {
        const Centidad& e = seleccion[0];
        if (e.tip == 'L')
            return 5;
        if (seleccion.size() == 1 && e.pi >= 1 && e.pi <= 4 && e.punn() > 1) {
            Cpuntos c;
            if (e.contorno(c) != 4)
                return 2;
            // The anchor is the opposite corner: pi 1 gives c[2], and pi 4 gives c[1].
            ancla = c[(e.pi - 1 + 2) % 4];
            return 8;
        }
        return 3;
    }
    return r == 1 ? 3 : 2;
}
