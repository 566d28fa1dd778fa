/*
 * Geometry helpers and the operations of Cgeo and Centidad on integer millimetre coordinates. A
 * Cgeo keeps all its data's points in one list, with datl giving each datum's count (negative when
 * closed, 0 for an empty slot), so desplaza sums earlier counts to find a datum. Centidad::lee
 * copies one datum out. inserta, reemplaza, pon_puntos and elimina write changes back and refresh
 * rec through extension, which empties data whose extent fails limite_valido. Centidad's
 * measurements turn two or three defining points into a corner outline through contorno before
 * measuring.
 */
#include "framework/drawing/vekgeo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/transforma.h"

namespace
{

// LIMITE bounds each coordinate and each width or height; REPARO is where repara_limite puts a
// side that breaks it.
constexpr int32_t LIMITE = 2000000000;
constexpr int32_t REPARO = 1000000000;

// Both report a broken condition with the module name and line through condicion_rota and pass its
// value on.
int roto_geo(const char* c, int linea)
{
    return condicion_rota(c, "vekgeo", linea);
}

int roto_ent(const char* c, int linea)
{
    return condicion_rota(c, "vekent", linea);
}

// Records the error and answers -1, the value normaliza_puntos returns for too few points.
int pocos_puntos()
{
    error_pon(LEN("Pocos puntos"));
    return -1;
}

} // namespace

int32_t redondea(double v)
{
    // NaN is the only value unequal to itself; it rounds to 0.
    if (!(v == v))
        return 0;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The clamp is symmetric, so
    // -2147483648 is never produced.
    double r = v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
    if (r > 2147483647.0)
        return 2147483647;
    if (r < -2147483647.0)
        return -2147483647;
    return static_cast<int32_t>(r);
}

bool limite_valido(const Crecv& r)
{
    auto fuera = [](int32_t v) { return v < -LIMITE || v > LIMITE; };
    if (fuera(r.x0) || fuera(r.y0) || fuera(r.x1) || fuera(r.y1))
        return false;
    // Widths are taken in 64 bits. x0 -2000000000 and x1 2000000000 are each in range, but their
    // width of 4000000000 fails.
    int64_t w = int64_t(r.x1) - r.x0, h = int64_t(r.y1) - r.y0;
    return w >= 0 && w <= LIMITE && h >= 0 && h <= LIMITE;
}

int repara_limite(Crecv& r)
{
    int n = 0;
    auto fuera = [](int32_t v) { return v < -LIMITE || v > LIMITE; };
    // Each out-of-range side is one repair; lower sides go to -REPARO, upper ones to +REPARO.
    if (fuera(r.x0))
        r.x0 = -REPARO, ++n;
    if (fuera(r.y0))
        r.y0 = -REPARO, ++n;
    if (fuera(r.x1))
        r.x1 = REPARO, ++n;
    if (fuera(r.y1))
        r.y1 = REPARO, ++n;
    int64_t w = int64_t(r.x1) - r.x0, h = int64_t(r.y1) - r.y0;
    // An inverted or too wide span resets both sides and counts one more repair. For example, x0 5
    // and x1 -5 give width -10, so they become -1000000000 and 1000000000, whose width equals
    // LIMITE and passes.
    if (w < 0 || w > LIMITE)
        r.x0 = -REPARO, r.x1 = REPARO, ++n;
    if (h < 0 || h > LIMITE)
        r.y0 = -REPARO, r.y1 = REPARO, ++n;
    return n;
}

bool se_solapan(const Crecv& a, const Crecv& b)
{
    // Intervals are closed, so rectangles sharing only an edge or corner overlap.
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

void une_rec(Crecv& a, bool& a_vacio, const Crecv& b)
{
    // The first extent is copied, so an unset a never adds its zeros to the union.
    if (a_vacio) {
        a = b;
        a_vacio = false;
        return;
    }
    a.x0 = std::min(a.x0, b.x0);
    a.y0 = std::min(a.y0, b.y0);
    a.x1 = std::max(a.x1, b.x1);
    a.y1 = std::max(a.y1, b.y1);
}

Crecv caja_puntos(const Cpunto* p, int n)
{
    Crecv r;
    // No points gives the all-zero rectangle.
    if (n <= 0)
        return r;
    r = {p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < n; ++i) {
        r.x0 = std::min(r.x0, p[i].x);
        r.y0 = std::min(r.y0, p[i].y);
        r.x1 = std::max(r.x1, p[i].x);
        r.y1 = std::max(r.y1, p[i].y);
    }
    return r;
}

double area_puntos(const Cpunto* p, int n)
{
    // Shoelace in double: products of real coordinates overflow 32 bits.
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const Cpunto& a = p[i];
        // The last vertex pairs with the first to close the ring.
        const Cpunto& b = p[(i + 1) % n];
        s += double(a.x) * b.y - double(b.x) * a.y;
    }
    // The raw shoelace sum is positive for counterclockwise rings, and negating it makes clockwise
    // positive: (0,0),(0,1),(1,1),(1,0) sums to -2 and gives 1.
    return -s / 2; // positive for a clockwise ring with y up
}

double longitud_puntos(const Cpunto* p, int n, bool cerrada)
{
    double l = 0;
    for (int i = 1; i < n; ++i)
        l += std::sqrt(double(distancia2(p[i - 1], p[i])));
    // Two points get no closing segment, which would repeat the only one.
    if (cerrada && n > 2)
        l += std::sqrt(double(distancia2(p[n - 1], p[0])));
    return l;
}

int64_t distancia2(Cpunto a, Cpunto b)
{
    int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
}

int normaliza_puntos(char tip, Cpuntos& pl, bool& cerrada)
{
    Cpuntos q;
    q.reserve(pl.size());
    for (const Cpunto& p : pl)
        if (q.empty() || !(q.back() == p))
            q.push_back(p);
    // Only consecutive repeats were dropped above. Kinds 'T' and 'B' need one point, the others
    // two.
    size_t minimo = (tip == 'T' || tip == 'B') ? 1 : 2;
    if (q.size() < minimo) {
        pl.clear();
        return pocos_puntos();
    }
    // A line whose last point repeats its first becomes closed, with the repeat dropped. Fewer
    // than three remaining points cannot be closed. Otherwise cerrada keeps the caller's value.
    if (tip == 'L') {
        if (q.size() > 1 && q.back() == q.front()) {
            q.pop_back();
            cerrada = true;
        }
        if (q.size() < 2) {
            pl.clear();
            return pocos_puntos();
        }
        if (q.size() < 3)
            cerrada = false;
    } else {
        // Other kinds keep points 0, 2 and 3 of a longer list. A third point lying at (second x,
        // first y) is then dropped, since two points already define it.
        if (q.size() > 3)
            q = {q[0], q[2], q[3]};
        if (q.size() == 3 && q[2].x == q[1].x && q[2].y == q[0].y)
            q.pop_back();
        // Kind 'C' with three points becomes a square of side d, the distance of the first and
        // third points, centred between the first two. For example, (0,0), (10,0), (6,8) give d
        // 10, centre (5,0) and corners (0,-5), (10,5).
        if (tip == 'C' && q.size() == 3) {
            int32_t d = redondea(std::sqrt(double(distancia2(q[0], q[2]))));
            Cpunto c{static_cast<int32_t>((int64_t(q[0].x) + q[1].x) / 2),
                     static_cast<int32_t>((int64_t(q[0].y) + q[1].y) / 2)};
            Cpunto a = desplaza_punto(c, -(d / 2), -(d / 2));
            q = {a, desplaza_punto(a, d, d)};
        }
    }
    pl = std::move(q);
    return 0;
}

// --- Cgeo -----------------------------------------------------------------------------------

void Cgeo::limpia()
{
    *this = Cgeo();
}

void Cgeo::copia(const Cgeo& o)
{
    // gmin and gmax belong to this geometry and survive the copy.
    int8_t a = gmin, b = gmax;
    *this = o;
    gmin = a;
    gmax = b;
}

void Cgeo::traspasa(Cgeo& o)
{
    int8_t a = gmin, b = gmax;
    *this = std::move(o);
    gmin = a;
    gmax = b;
    // o is left as a fresh default geometry.
    o.limpia();
}

// Sums the absolute counts before da, with empty slots adding 0: with datl {3,-4,0,2}, desplaza(3)
// is 7. da must name an existing datum, so desplaza(numero_datos()) fails.
int Cgeo::desplaza(int da) const
{
    if (da < 0 || da >= numero_datos()) {
        roto_geo("da<0 || da>=datl.num", __LINE__);
        return -1;
    }
    int s = 0;
    for (int i = 0; i < da; ++i)
        s += std::abs(datl[i]);
    return s;
}

int Cgeo::depura()
{
    // Lines with all points inside the limits skip the per-datum pass.
    if (tip == 'L' && !punl.empty()) {
        // When a line's whole box passes the check, no per-datum pass is needed, since every
        // datum's box lies inside it.
        Crecv r = caja_puntos(punl.data(), numero_puntos());
        if (limite_valido(r)) {
            rec = r;
            return 0;
        }
    }
    int quitados = 0;
    bool vacio = true;
    Crecv total;
    Centidad e;
    // Empty slots and unreadable data are skipped. A datum whose extent fails is emptied in place,
    // keeping the indices of the rest.
    for (int da = 0; da < numero_datos(); ++da) {
        if (e.lee(*this, da) != 0)
            continue;
        Crecv r = e.limite();
        if (!limite_valido(r)) {
            elimina(da, true);
            ++quitados;
            continue;
        }
        une_rec(total, vacio, r);
    }
    // With no valid datum left, rec becomes all zero.
    if (vacio) {
        rec = Crecv();
        return -1;
    }
    rec = total;
    return quitados;
}

int Cgeo::extension()
{
    return depura() < 0 ? -1 : 0;
}

int Cgeo::inserta(const Centidad& ent, bool reusa)
{
    // The first datum gives an empty geometry its kind and block; later ones must match both.
    if (punl.empty()) {
        tip = ent.tip;
        bloi = ent.bloi;
    } else if (tip != ent.tip || bloi != ent.bloi) {
        roto_geo("tip!=ent.tip || bloi!=ent.bloi", __LINE__);
        return -1;
    }
    int32_t cuenta = ent.cerrada ? -ent.punn() : ent.punn();
    int da = -1;
    // With reusa, the first empty slot takes the datum; its points go where the slot's zero-length
    // range sits, ahead of the following data.
    if (reusa)
        for (int i = 0; i < numero_datos(); ++i)
            if (datl[i] == 0) {
                da = i;
                break;
            }
    if (da >= 0) {
        int pos = desplaza(da);
        punl.insert(punl.begin() + pos, ent.punl.begin(), ent.punl.end());
        datl[da] = cuenta;
    } else {
        punl.insert(punl.end(), ent.punl.begin(), ent.punl.end());
        datl.push_back(cuenta);
        da = numero_datos() - 1;
    }
    // texl grows only as far as a text needs; a datum stored without text clears any text left in
    // its slot.
    if (ent.texto()) {
        if (static_cast<int>(texl.size()) <= da)
            texl.resize(da + 1);
        texl[da] = ent.tex;
    } else if (da < static_cast<int>(texl.size())) {
        texl[da].clear();
    }
    // extension's result is not used; the answer is the datum index.
    extension();
    return da;
}

int Cgeo::reemplaza(int da, const Centidad& ent)
{
    if (da < 0 || da >= numero_datos())
        return roto_geo("da<0 || da>=datl.num", __LINE__);
    if (tip != ent.tip || bloi != ent.bloi)
        return roto_geo("tip!=ent.tip || bloi!=ent.bloi", __LINE__);
    int pos = desplaza(da);
    // The old points are removed before the new ones are inserted at the same position, so the
    // other data's counts stay valid.
    int viejo = std::abs(datl[da]);
    punl.erase(punl.begin() + pos, punl.begin() + pos + viejo);
    punl.insert(punl.begin() + pos, ent.punl.begin(), ent.punl.end());
    datl[da] = ent.cerrada ? -ent.punn() : ent.punn();
    if (static_cast<int>(texl.size()) <= da)
        texl.resize(da + 1);
    texl[da] = ent.texto() ? ent.tex : std::string();
    extension();
    return 0;
}

int Cgeo::pon_puntos(int da, const Cpuntos& pl, int cerrada)
{
    Centidad e;
    if (da < 0 || da >= numero_datos() || e.lee(*this, da) < 0)
        return roto_geo("ent0.lee (*this, da)", __LINE__);
    // A cerrada below 0 keeps the datum's current flag; otherwise a nonzero value closes it.
    bool c = cerrada < 0 ? e.cerrada : cerrada != 0;
    Cpuntos q = pl;
    bool c2 = false;
    // Points that fail normalisation leave the datum with no points, turning it into an empty
    // slot.
    if (normaliza_puntos(tip, q, c2) != 0) {
        e.punl.clear();
        e.cerrada = false;
    } else {
        e.punl = q;
        e.cerrada = tip == 'L' && (c || c2) && q.size() > 2;
    }
    e.tip = tip;
    e.bloi = bloi;
    reemplaza(da, e);
    return 0;
}

int Cgeo::agrega_puntos(const Cpuntos& pl, bool cerrada, const char* texto, bool reusa)
{
    Cpuntos q = pl;
    // Closing is expressed by repeating the first point, so that normaliza_puntos drops it and
    // reports c.
    if (cerrada && tip == 'L' && !q.empty())
        q.push_back(q.front());
    bool c = false;
    if (normaliza_puntos(tip, q, c) != 0)
        return 0;
    Centidad e;
    e.propiedad = 2;
    e.tip = tip;
    e.bloi = bloi;
    e.punl = std::move(q);
    e.cerrada = c && e.punn() > 2;
    e.pon_texto(texto);
    return inserta(e, reusa) < 0 ? 1 : 0;
}

int Cgeo::elimina(int da, bool conserva)
{
    if (da < 0 || da >= numero_datos())
        return roto_geo("da<0 || da>=datl.num", __LINE__);
    int pos = desplaza(da);
    punl.erase(punl.begin() + pos, punl.begin() + pos + std::abs(datl[da]));
    // Keeping the slot zeroes its count and trims trailing empty texts and empty slots, so datl
    // never ends in an empty slot.
    if (conserva) {
        datl[da] = 0;
        if (da < static_cast<int>(texl.size()))
            texl[da].clear();
        while (!texl.empty() && texl.back().empty())
            texl.pop_back();
        while (!datl.empty() && datl.back() == 0)
            datl.pop_back();
        extension();
    } else {
        // Without conserva, later data move down one index; removing the last datum resets the
        // geometry, kind included.
        datl.erase(datl.begin() + da);
        if (da < static_cast<int>(texl.size()))
            texl.erase(texl.begin() + da);
        if (datl.empty())
            limpia();
        else
            extension();
    }
    return 0;
}

int Cgeo::pon_texto(int da, const char* texto)
{
    if (da < 0 || da >= numero_datos())
        return roto_geo("da<0 || da>=datl.num", __LINE__);
    std::string t = texto ? texto : "";
    std::replace(t.begin(), t.end(), '|', ';');
    // Kind 'T' refuses an empty text. A two-point datum that had a text gets its width scaled by
    // new over old length: x from 0 to 100 with 4 characters becoming 2 gives b.x 50.
    if (tip == 'T') {
        if (t.empty()) {
            error_pon(LEN("No hay texto"));
            return -1;
        }
        const char* viejo = this->texto(da);
        if (viejo && std::strlen(viejo) != t.size() && std::abs(datl[da]) == 2) {
            int pos = desplaza(da);
            Cpunto& a = punl[pos];
            Cpunto& b = punl[pos + 1];
            double w = (double(b.x) - a.x) * double(t.size()) / double(std::strlen(viejo));
            b.x = redondea(a.x + w);
            extension();
        }
    }
    if (static_cast<int>(texl.size()) <= da)
        texl.resize(da + 1);
    texl[da] = t;
    return 0;
}

const char* Cgeo::texto(int da) const
{
    if (da < 0 || da >= static_cast<int>(texl.size()) || texl[da].empty())
        return nullptr;
    return texl[da].c_str();
}

void Cgeo::recorta(const Crecv& r)
{
    // Nothing to do when rec already lies inside r.
    if (r.x0 <= rec.x0 && r.y0 <= rec.y0 && r.x1 >= rec.x1 && r.y1 >= rec.y1)
        return;
    Centidad e;
    // The walk runs backwards because elimina without conserva shifts later indices; empty slots
    // are removed too.
    for (int da = numero_datos() - 1; da >= 0; --da) {
        if (e.lee(*this, da) != 0 || !se_solapan(e.limite(), r))
            elimina(da, false);
        // tip becomes 0 once the last datum is removed and the geometry reset.
        if (tip == 0)
            return;
    }
}

int Cgeo::une(const Cgeo& o)
{
    // A geometry with no data takes a copy of the other whole, keeping gmin and gmax.
    if (datl.empty()) {
        copia(o);
        return 0;
    }
    if (tip != o.tip || bloi != o.bloi)
        return roto_geo("tip!=geo.tip || bloi!=geo.bloi", __LINE__);
    // Texts are padded to this geometry's count first, so the other's texts line up with its data.
    if (!o.texl.empty())
        texl.resize(datl.size());
    punl.insert(punl.end(), o.punl.begin(), o.punl.end());
    datl.insert(datl.end(), o.datl.begin(), o.datl.end());
    texl.insert(texl.end(), o.texl.begin(), o.texl.end());
    extension();
    return 0;
}

void Cgeo::copia_desde(const Cgeo& o, int n)
{
    copia(o);
    if (n <= 0)
        return;
    // Dropping all data leaves the copied kind, block and extent in place, with empty lists.
    if (n >= numero_datos()) {
        punl.clear();
        datl.clear();
        texl.clear();
        return;
    }
    int pos = desplaza(n);
    punl.erase(punl.begin(), punl.begin() + pos);
    datl.erase(datl.begin(), datl.begin() + n);
    // texl may be shorter than datl, so its trim is bounded by its size.
    texl.erase(texl.begin(), texl.begin() + std::min<size_t>(n, texl.size()));
    extension();
}

// This geometry takes the data from n on and o keeps the first n. When n reaches o's count, this
// geometry ends empty and o is untouched.
void Cgeo::parte(Cgeo& o, int n)
{
    copia_desde(o, n);
    if (n >= o.numero_datos())
        return;
    int pos = o.desplaza(n);
    o.punl.resize(pos);
    o.datl.resize(n);
    if (o.texl.size() > static_cast<size_t>(n))
        o.texl.resize(n);
    o.extension();
}

void Cgeo::lee_ind(Cind& ind) const
{
    ind.ide = ide;
    ind.tip = tip;
    ind.emin = emin;
    ind.emax = emax;
    ind.gmin = gmin;
    ind.gmax = gmax;
    ind.bloi = bloi;
    ind.geoi = geoi;
    ind.datos = numero_datos();
    ind.puntos = numero_puntos();
    ind.rec = rec;
}

// --- Centidad -------------------------------------------------------------------------------

char Centidad::tipo() const
{
    if (punl.empty())
        return 'N';
    // A closed line reports 'P' instead of its kind.
    if (tip == 'L' && cerrada)
        return 'P';
    return tip;
}

void Centidad::pon_posicion(Cpunto p)
{
    limpia();
    propiedad = 4;
    posx = p.x;
    posy = p.y;
}

void Centidad::invierte()
{
    std::reverse(punl.begin(), punl.end());
}

int Centidad::lee(const Cgeo& geo, int da, int pos)
{
    if (da < 0 || da >= geo.numero_datos()) {
        limpia();
        return -1;
    }
    // ci and gi survive the reset; di is da plus 1.
    int32_t c1 = ci, g1 = gi;
    limpia();
    ci = c1;
    gi = g1;
    tip = geo.tip;
    bloi = geo.bloi;
    ide = geo.ide;
    geoi = geo.geoi;
    di = da + 1;
    if (pos < 0)
        pos = geo.desplaza(da);
    int n = std::abs(geo.datl[da]);
    // A count running past the point list reads as an empty slot.
    if (pos < 0 || pos + n > geo.numero_puntos())
        n = 0; // a count beyond the points is read as an empty slot
    else
        punl.assign(geo.punl.begin() + pos, geo.punl.begin() + pos + n);
    const char* t = geo.texto(da);
    if (t) {
        tex = t;
        hay_texto = true;
    }
    // A negative count marks a closed datum, honoured only with more than two points.
    cerrada = geo.datl[da] < 0 && n > 2;
    propiedad = 1;
    return n == 0 ? 1 : 0;
}

int Centidad::crea(char tip1, int anai1, int ci1, int bloi1, const Cpuntos& pl1, const char* t)
{
    limpia();
    // After the reset, a missing kind or missing points answer roto_ent's value.
    if (!tip1 || pl1.empty())
        return roto_ent("!tip1 || !pl1.num", __LINE__);
    anai = anai1;
    ci = ci1;
    bloi = bloi1;
    propiedad = 2;
    tip = tip1;
    punl = pl1;
    pon_texto(t);
    // A line repeating its first point as its last is stored closed, without the repeat.
    if (tip == 'L' && punl.size() > 1 && punl.back() == punl.front()) {
        punl.pop_back();
        cerrada = true;
    }
    pi = punl.empty() ? 0 : 1;
    return 0;
}

void Centidad::pon_texto(const char* t)
{
    // A null text and an empty text both mean no text.
    hay_texto = t != nullptr && *t != 0;
    tex = hay_texto ? t : "";
}

namespace
{

void esquinas(const Cpuntos& p, Cpuntos& s)
{
    // Three points p0, p1, p2 get the fourth corner p0 + p1 - p2, in the order p0, q, p1, p2:
    // (0,0), (10,10), (10,0) give q (0,10). Two points are opposite corners of an axis-aligned
    // box; other counts pass through.
    if (p.size() >= 3) {
        Cpunto q{acota(int64_t(p[0].x) + p[1].x - p[2].x),
                 acota(int64_t(p[0].y) + p[1].y - p[2].y)};
        s = {p[0], q, p[1], p[2]};
    } else if (p.size() == 2) {
        s = {p[0], {p[0].x, p[1].y}, p[1], {p[1].x, p[0].y}};
    } else {
        s = p;
    }
}

Cpunto punto_en(const Cpuntos& p, bool cerrada, double d)
{
    int n = static_cast<int>(p.size());
    if (n < 2)
        return Cpunto();
    // Walks the segments until the running length reaches d and interpolates there, passing over
    // zero-length segments. A d beyond the total gives the last point, or the first when closed.
    int tramos = cerrada ? n : n - 1;
    double acum = 0;
    for (int i = 0; i < tramos; ++i) {
        Cpunto a = p[i], b = p[(i + 1) % n];
        double l = std::sqrt(double(distancia2(a, b)));
        if (acum + l >= d && l > 0) {
            double f = (d - acum) / l;
            return {redondea(a.x + f * (double(b.x) - a.x)),
                    redondea(a.y + f * (double(b.y) - a.y))};
        }
        acum += l;
    }
    return cerrada ? p[0] : p[n - 1];
}

} // namespace

bool dentro_poligono(const Cpuntos& p, Cpunto q)
{
    bool in = false;
    size_t n = p.size();
    // Counts the edges crossing the horizontal line through q to the right of q; an odd count
    // means inside.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        if ((p[i].y > q.y) != (p[j].y > q.y)) {
            double x = double(p[j].x - double(p[i].x)) * (double(q.y) - p[i].y) /
                           (double(p[j].y) - p[i].y) +
                       p[i].x;
            if (q.x < x)
                in = !in;
        }
    }
    return in;
}

int Centidad::contorno(Cpuntos& sal, const Ctransforma* t) const
{
    sal.clear();
    if (tip == 'L') {
        // Lines give no outline through a transform.
        if (t)
            return 0;
        sal = punl;
    } else {
        esquinas(punl, sal);
        if (t)
            for (Cpunto& p : sal)
                p = t->aplica(p);
    }
    return static_cast<int>(sal.size());
}

Crecv Centidad::limite() const
{
    // Lines and entities of up to two points use their own points. With more, the corner outline
    // is used, so the derived fourth corner lies inside the extent.
    if (punl.size() <= 2 || tip == 'L')
        return caja_puntos(punl.data(), punn());
    Cpuntos c;
    contorno(c);
    return caja_puntos(c.data(), static_cast<int>(c.size()));
}

Cpunto Centidad::centroide() const
{
    int n = punn();
    if (n == 0)
        return Cpunto();
    if (n == 1)
        return punl[0];
    if (tip == 'L') {
        if (cerrada) {
            // Uses the polygon centroid formula, where a is twice the signed area, hence the
            // division by 3a. An area within TOLERANCIA answers the first point.
            double a = 0, cx = 0, cy = 0;
            for (int i = 0; i < n; ++i) {
                const Cpunto& p = punl[i];
                const Cpunto& q = punl[(i + 1) % n];
                double f = double(p.x) * q.y - double(q.x) * p.y;
                a += f;
                cx += (double(p.x) + q.x) * f;
                cy += (double(p.y) + q.y) * f;
            }
            if (std::fabs(a) > TOLERANCIA)
                return {redondea(cx / (3 * a)), redondea(cy / (3 * a))};
            return punl[0];
        }
        // An open line answers the point halfway along its length.
        return punto_en(punl, false, longitud_puntos(punl.data(), n, false) / 2);
    }
    // Other kinds answer the midpoint of their first two points.
    return punto_medio(punl[0], punl[1]);
}

Cpunto Centidad::interior() const
{
    int n = punn();
    if (n == 0)
        return Cpunto();
    if (n == 1)
        return punl[0];
    if (tip == 'L') {
        // An open line answers its middle vertex.
        if (!cerrada)
            return punl[n / 2];
        Cpunto c = centroide();
        if (dentro_poligono(punl, c))
            return c;
        // The midpoint of the widest crossing of the horizontal line through the centroid.
        std::vector<double> xs;
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const Cpunto& a = punl[i];
            const Cpunto& b = punl[j];
            if ((a.y > c.y) != (b.y > c.y))
                xs.push_back(a.x + (double(b.x) - a.x) * (double(c.y) - a.y) / (double(b.y) - a.y));
        }
        // Sorted crossings pair into entry and exit, so each pair is a span inside the polygon.
        std::sort(xs.begin(), xs.end());
        double mejor = -1;
        Cpunto r = c;
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            if (xs[i + 1] - xs[i] > mejor) {
                mejor = xs[i + 1] - xs[i];
                r = {redondea((xs[i] + xs[i + 1]) / 2), c.y};
            }
        return r;
    }
    return punto_medio(punl[0], punl[1]);
}

Cpunto Centidad::medio() const
{
    int n = punn();
    if (n == 0)
        return Cpunto();
    if (n == 1)
        return punl[0];
    // A line of three or more points answers its box centre.
    if (tip == 'L' && n > 2) {
        Crecv r = caja_puntos(punl.data(), n);
        return punto_medio({r.x0, r.y0}, {r.x1, r.y1});
    }
    return punto_medio(punl[0], punl[1]);
}

Cpunto Centidad::distancia(double d) const
{
    if (tip == 'L' && punn() >= 2)
        return punto_en(punl, false, d);
    return Cpunto();
}

double Centidad::perimetro() const
{
    int n = punn();
    if (n < 2)
        return 0;
    double dx = std::fabs(double(punl[1].x) - punl[0].x),
           dy = std::fabs(double(punl[1].y) - punl[0].y);
    // Lengths are in millimetres, divided by 1000 for metres. Kind 'C' takes the x span of its
    // first two points as the diameter, so dx 2000 gives 6.283.
    if (tip == 'C')
        return dx * M_PI / 1000;
    if (tip == 'L')
        return longitud_puntos(punl.data(), n, cerrada) / 1000;
    if (n == 2)
        return (2 * dx + 2 * dy) / 1000;
    Cpuntos c;
    contorno(c);
    return longitud_puntos(c.data(), static_cast<int>(c.size()), false) / 1000;
}

double Centidad::area() const
{
    int n = punn();
    if (n < 2)
        return 0;
    double dx = double(punl[1].x) - punl[0].x, dy = double(punl[1].y) - punl[0].y;
    if (tip == 'C')
        return (dx / 2) * (dx / 2) * M_PI / 1000000;
    // Lines keep the sign of area_puntos, positive when clockwise.
    if (tip == 'L')
        return area_puntos(punl.data(), n) / 1000000;
    // A two-point outline is an axis-aligned box, so its area is the absolute product of its
    // spans.
    if (n == 2)
        return std::fabs(dx * dy) / 1000000;
    Cpuntos c;
    contorno(c);
    return area_puntos(c.data(), static_cast<int>(c.size())) / 1000000;
}

int Centidad::busca(Cpunto p, bool cerrado, double& dist, Cpunto& cerca) const
{
    Cpuntos c;
    bool cierra = false;
    if (tip == 'L') {
        c = punl;
        cierra = cerrado && cerrada;
    } else {
        contorno(c);
        cierra = cerrado;
    }
    int n = static_cast<int>(c.size());
    if (n == 0)
        return 0;
    // A single point answers segment 1 with its distance.
    if (n == 1) {
        dist = std::sqrt(double(distancia2(p, c[0])));
        cerca = c[0];
        return 1;
    }
    int mejor = 0;
    double md = 0;
    int tramos = cierra ? n : n - 1;
    for (int i = 0; i < tramos; ++i) {
        Cpunto a = c[i], b = c[(i + 1) % n];
        double vx = double(b.x) - a.x, vy = double(b.y) - a.y;
        double l2 = vx * vx + vy * vy;
        // p is projected on each segment and clamped to its ends. The answer is the 1-based
        // nearest segment, the earlier one on ties, with cerca its nearer end point rather than
        // the projection.
        double f = l2 > 0 ? ((double(p.x) - a.x) * vx + (double(p.y) - a.y) * vy) / l2 : 0;
        f = std::clamp(f, 0.0, 1.0);
        double qx = a.x + f * vx - p.x, qy = a.y + f * vy - p.y;
        double d = std::sqrt(qx * qx + qy * qy);
        if (mejor == 0 || d < md) {
            mejor = i + 1;
            md = d;
            cerca = distancia2(p, a) <= distancia2(p, b) ? a : b;
        }
    }
    dist = md;
    return mejor;
}

bool Centidad::dentro(Cpunto p, double tolerancia) const
{
    if (punn() < 2)
        return false;
    // An open line is never inside.
    if (tip == 'L') {
        if (!cerrada)
            return false;
        if (dentro_poligono(punl, p))
            return true;
    } else {
        Cpuntos c;
        contorno(c);
        if (dentro_poligono(c, p))
            return true;
    }
    double d;
    Cpunto q;
    // A point outside the shape still counts when it lies within tolerancia of the closed outline.
    return tolerancia > 0 && busca(p, true, d, q) && d <= tolerancia;
}

void ordena_por_texto(std::vector<Centidad>& l)
{
    // strcmp compares bytes; stable_sort keeps the order of equal texts.
    std::stable_sort(l.begin(), l.end(), [](const Centidad& a, const Centidad& b) {
        return std::strcmp(a.tex.c_str(), b.tex.c_str()) < 0;
    });
}

void ordena_por_area(std::vector<Centidad>& l)
{
    // Each absolute area is computed once into clave before sorting.
    for (Centidad& e : l)
        e.clave = std::fabs(e.area());
    std::stable_sort(l.begin(), l.end(),
                     [](const Centidad& a, const Centidad& b) { return a.clave < b.clave; });
}
