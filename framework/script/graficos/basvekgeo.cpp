/*
 * Serves the script members of one geometry and of the entities read out of it. A geometry object
 * holds its layer or block object and a 0-based index, and looks its record up again on each call,
 * failing once the record is gone. "entl" copies one entity into an entity object and tags it with
 * 1-based layer, geometry and entity numbers, so that "cambia" can find it in the drawing. An
 * entity object answers its geometric queries from that copy.
 */
#include <new>
#include <string>

#include "framework/script/convenciones.h"
#include "framework/script/graficos/basvek.h"

namespace
{

enum : int32_t {
    GEO_IDE = 0,
    GEO_TIP = 1,
    GEO_EMIN = 2,
    GEO_EMAX = 3,
    GEO_GMIN = 4,
    GEO_GMAX = 5,
    GEO_BLOI = 6,
    GEO_GEOI = 7,
    GEO_REC = 8,
    GEO_ENTN = 101,
    GEO_ENTL = 102,
    GEO_ELIMINA = 110,
};

// The "esvek..." names with id 999 only let `id_de_nombre` succeed, which is how entity appends
// recognise an entity object.
constexpr Cbas::Miembro MIEMBROS_GEO[] = {
    {"esvekgeo", 999},        {"ide", GEO_IDE},   {"tip", GEO_TIP},   {"emin", GEO_EMIN},
    {"emax", GEO_EMAX},       {"gmin", GEO_GMIN}, {"gmax", GEO_GMAX}, {"bloi", GEO_BLOI},
    {"geoi", GEO_GEOI},       {"rec", GEO_REC},   {"entn", GEO_ENTN}, {"entl", GEO_ENTL},
    {"elimina", GEO_ELIMINA},
};

enum : int32_t {
    ENT_TEX = 0,
    ENT_PUNN = 1,
    ENT_PUNL = 2,
    ENT_CERRADA = 3,
    ENT_LIMITE = 10,
    ENT_CENTROIDE = 11,
    ENT_INTERIOR = 12,
    ENT_MEDIO = 13,
    ENT_DISTANCIA = 14,
    ENT_PERIMETRO = 15,
    ENT_AREA = 16,
    ENT_BUSCA = 17,
    ENT_DENTRO = 18,
    ENT_CAMBIA = 20,
};

constexpr Cbas::Miembro MIEMBROS_ENT[] = {
    {"esvekent", 999},
    {"tex", ENT_TEX},
    {"punn", ENT_PUNN},
    {"punl", ENT_PUNL},
    {"cerrada", ENT_CERRADA},
    {"limite", ENT_LIMITE},
    {"centroide", ENT_CENTROIDE},
    {"interior", ENT_INTERIOR},
    {"medio", ENT_MEDIO},
    {"distancia", ENT_DISTANCIA},
    {"perimetro", ENT_PERIMETRO},
    {"area", ENT_AREA},
    {"busca", ENT_BUSCA},
    {"dentro", ENT_DENTRO},
    {"cambia", ENT_CAMBIA},
};

// A point as the array [x, y].
int32_t da_punto(Variant* r, Cpunto p)
{
    return da_enteros(r, {p.x, p.y});
}

// A rectangle as the array [x0, y0, x1, y1].
int32_t da_rec(Variant* r, const Crecv& e)
{
    return da_enteros(r, {e.x0, e.y0, e.x1, e.y1});
}

} // namespace

// ---------------------------------------------------------------------------------------
// Geometry

vekgeo::vekgeo(vekcap& cap, int indice) : Cbas("vekgeo", cap.dueno()), m_cap(&cap), m_indice(indice)
{
}

std::span<const Cbas::Miembro> vekgeo::miembros() const
{
    return MIEMBROS_GEO;
}

int32_t vekgeo::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_GEO, nombre, id);
}

// Null when the layer or block is gone or the index is past the end of its list.
Cgeo* vekgeo::geometria() const
{
    std::vector<Cgeo>* l = m_cap->geometrias();
    return l && m_indice >= 0 && m_indice < static_cast<int>(l->size()) ? &(*l)[m_indice] : nullptr;
}

int32_t vekgeo::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    Cgeo* g = geometria();
    if (!g)
        return DISP_E_BADPARAMCOUNT;
    Cargumentos a(p);
    const size_t n = a.n();
    // Only "entl" and "elimina" take arguments; every other member takes none.
    if (id != GEO_ENTL && id != GEO_ELIMINA && n != 0)
        return DISP_E_BADPARAMCOUNT;
    switch (id) {
    case GEO_IDE:
        return da_entero(r, g->ide);
    case GEO_TIP:
        return da_texto(r, std::string(1, g->tip));
    case GEO_EMIN:
        return da_entero(r, g->emin);
    case GEO_EMAX:
        return da_entero(r, g->emax);
    case GEO_GMIN:
        return da_entero(r, g->gmin);
    case GEO_GMAX:
        return da_entero(r, g->gmax);
    case GEO_BLOI:
        return da_entero(r, g->bloi);
    case GEO_GEOI:
        return da_entero(r, g->geoi);
    case GEO_REC:
        return da_rec(r, g->rec);
    case GEO_ENTN:
        return da_entero(r, g->numero_datos());
    case GEO_ENTL: {
        if (n != 1 || !a.es_entero(0) || a.entero(0) < 0 || a.entero(0) >= g->numero_datos())
            return DISP_E_BADPARAMCOUNT;
        Centidad e;
        if (e.lee(*g, a.entero(0)) < 0)
            return DISP_E_BADPARAMCOUNT;
        // Its place in the drawing, so that "cambia" finds it again.
        e.ci = m_cap->capa();
        e.gi = m_indice + 1;
        e.di = a.entero(0) + 1;
        e.propiedad = 2;
        return da_objeto(r, new (std::nothrow) vekent(*this, e));
    }
    case GEO_ELIMINA:
        if (n == 0) {
            // With no argument the whole geometry is cleared. With one index, that entity is
            // removed and `elimina`'s status is returned, with `modificado` bumped before the call
            // either way.
            g->limpia();
            ++m_cap->dibujo().modificado;
            return da_entero(r, 0);
        }
        if (n != 1 || !a.es_entero(0) || a.entero(0) < 0 || a.entero(0) >= g->numero_datos())
            return DISP_E_BADPARAMCOUNT;
        ++m_cap->dibujo().modificado;
        return da_entero(r, g->elimina(a.entero(0), false));
    default: // the sign member has no behaviour
        return DISP_E_BADPARAMCOUNT;
    }
}

// ---------------------------------------------------------------------------------------
// Entity

vekent::vekent(vekgeo& geo, const Centidad& entidad)
    : Cbas("vekent", geo.dueno()), m_geo(&geo), m_entidad(entidad)
{
}

std::span<const Cbas::Miembro> vekent::miembros() const
{
    return MIEMBROS_ENT;
}

int32_t vekent::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_ENT, nombre, id);
}

int32_t vekent::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    const Centidad& e = m_entidad;
    Cargumentos a(p);
    const size_t n = a.n();
    // A point argument: an array of exactly two integers.
    auto punto = [&](Cpunto& q) {
        std::vector<int32_t> v;
        if (n < 1 || n > 2 || a.enteros(0, v) != 0 || v.size() != 2)
            return false;
        q = {v[0], v[1]};
        return true;
    };
    // The flag is the second argument when it is an integer, else 0.
    const int32_t bandera = a.es_entero(1) ? a.entero(1) : 0;
    switch (id) {
    case ENT_TEX:
        return n == 0 ? da_texto(r, e.texto() ? e.texto() : "") : DISP_E_BADPARAMCOUNT;
    case ENT_PUNN:
        return n == 0 ? da_entero(r, e.punn()) : DISP_E_BADPARAMCOUNT;
    case ENT_PUNL: {
        // With no argument the points come back flat, as x0, y0, x1, y1 and so on; one index gives
        // that point.
        if (n == 0) {
            std::vector<int32_t> v;
            for (const Cpunto& q : e.punl) {
                v.push_back(q.x);
                v.push_back(q.y);
            }
            return da_enteros(r, v);
        }
        if (n != 1 || !a.es_entero(0) || a.entero(0) < 0 || a.entero(0) >= e.punn())
            return DISP_E_BADPARAMCOUNT;
        return da_punto(r, e.punl[static_cast<size_t>(a.entero(0))]);
    }
    case ENT_CERRADA:
        return n == 0 ? da_entero(r, e.cerrada ? 1 : 0) : DISP_E_BADPARAMCOUNT;
    case ENT_LIMITE:
        return n == 0 ? da_rec(r, e.limite()) : DISP_E_BADPARAMCOUNT;
    case ENT_CENTROIDE:
        return n == 0 ? da_punto(r, e.centroide()) : DISP_E_BADPARAMCOUNT;
    case ENT_INTERIOR:
        return n == 0 ? da_punto(r, e.interior()) : DISP_E_BADPARAMCOUNT;
    case ENT_MEDIO:
        return n == 0 ? da_punto(r, e.medio()) : DISP_E_BADPARAMCOUNT;
    case ENT_DISTANCIA: {
        // The distance in internal units; any number is taken, more arguments are refused.
        if (n > 1 || (n == 1 && !a.es_real(0) && !a.es_entero(0)))
            return DISP_E_BADPARAMCOUNT;
        // Without an argument this is half the perimeter, times 1000. Only lines with at least two
        // points are measured; any other entity gives a default point.
        const double d = n == 1 ? a.numero(0) : e.perimetro() * 1000 * 0.5;
        return da_punto(r, e.tip == 'L' && e.punn() >= 2 ? e.distancia(d) : Cpunto{});
    }
    case ENT_PERIMETRO:
        return n == 0 ? da_numero(r, e.perimetro()) : DISP_E_BADPARAMCOUNT;
    case ENT_AREA:
        return n == 0 ? da_numero(r, e.area()) : DISP_E_BADPARAMCOUNT;
    case ENT_BUSCA: {
        Cpunto q;
        if (!punto(q))
            return DISP_E_BADPARAMCOUNT;
        // Mode 0 for flag 0; otherwise 2 for a closed line or another kind, 1 for an open line.
        const int modo = bandera == 0 ? 0 : (e.tip == 'L' && !e.cerrada ? 1 : 2);
        double dist = 0;
        Cpunto cerca;
        // Only mode 2 changes the call, so flag 1 on an open line acts as flag 0. The distance and
        // the nearest point are discarded.
        return da_entero(r, e.busca(q, modo == 2, dist, cerca));
    }
    case ENT_DENTRO: {
        Cpunto q;
        if (!punto(q))
            return DISP_E_BADPARAMCOUNT;
        return da_entero(r, e.dentro(q, bandera) ? 1 : 0);
    }
    case ENT_CAMBIA: {
        Cdibujo& d = dibujo();
        // One text argument changes the entity's text.
        if (n == 1 && a.es_texto(0))
            return da_entero(r, d.cambia_texto(m_entidad, a.texto(0).c_str()));
        std::vector<int32_t> v;
        if (n < 1 || n > 2 || a.enteros(0, v) != 0 || (n == 2 && !a.es_entero(1)))
            return DISP_E_BADPARAMCOUNT;
        Cpuntos pl;
        for (size_t i = 0; i + 1 < v.size(); i += 2)
            pl.push_back({v[i], v[i + 1]});
        // Otherwise an integer array of point pairs, with an optional integer that defaults to -1.
        // The drawing's status goes into the result while the call itself returns S_OK.
        const int st = d.cambia_puntos(m_entidad, pl, n == 2 ? a.entero(1) : -1);
        if (r)
            r->pon_i4(st);
        return S_OK;
    }
    default:
        return DISP_E_BADPARAMCOUNT;
    }
}
