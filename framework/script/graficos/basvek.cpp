/*
 * Runs the script drawing object basVEK, which owns one Cdibujo, along with the factory for image
 * and drawing objects and the one-time registration of every graphic member name. invoca first
 * offers the id to ajuste, so display settings are read or set as plain integers; otherwise it
 * switches on the id. Layers and blocks are handed out as new vekcap objects through nueva_capa,
 * using 1-based numbers. Changes made here add to the drawing's modificado counter. The colour
 * helpers build the lists that serie turns into styled layers.
 */
#include "framework/script/graficos/basvek.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/drawing/pinta/vista.h"
#include "framework/graphics/dibobj.h"
#include "framework/script/convenciones.h"
#include "framework/script/graficos/basima.h"
#include "framework/ui/gescol.h"

namespace
{

// Ids switched on in invoca. The display settings 201 to 212 have no names here and are resolved
// by ajuste instead.
enum : int32_t {
    VEK_ARC = 0,
    VEK_CAPA = 101,
    VEK_CAPN = 102,
    VEK_CAPL = 103,
    VEK_SERIE = 110,
    VEK_BLOQUE = 121,
    VEK_BLON = 122,
    VEK_BLOL = 123,
    VEK_REF = 221,
    VEK_REC = 222,
    VEK_VAR_ELIMINA = 300,
    VEK_VAR_ACAPAS = 301,
    VEK_VAR_AMAPAS = 302,
    VEK_ENVOLVENTE = 400,
    VEK_LEE = 500,
    VEK_GRABA = 501,
    VEK_COPIA = 502,
    VEK_AGREGA = 503,
    VEK_CALCULA = 510,
    VEK_LIBERA = 512,
};

constexpr Cbas::Miembro MIEMBROS_VEK[] = {
    {"esdib", ID_ESDIB},
    {"arc", VEK_ARC},
    {"capa", VEK_CAPA},
    {"capn", VEK_CAPN},
    {"capl", VEK_CAPL},
    {"serie", VEK_SERIE},
    {"bloque", VEK_BLOQUE},
    {"blon", VEK_BLON},
    {"blol", VEK_BLOL},
    {"lee", VEK_LEE},
    {"graba", VEK_GRABA},
    {"copia", VEK_COPIA},
    {"agrega", VEK_AGREGA},
    {"calcula", VEK_CALCULA},
    {"libera", VEK_LIBERA},
    {"mfon", 201},
    {"mbyn", 202},
    {"mbro", 203},
    {"mxyz", 204},
    {"meje", 205},
    {"mtex", 207},
    {"mrtf", 208},
    {"mblo", 209},
    {"msel", 210},
    {"mref", 211},
    {"mcal", 212},
    {"ref", VEK_REF},
    {"rec", VEK_REC},
    {"pro_envolvente", VEK_ENVOLVENTE},
    {"var_elimina", VEK_VAR_ELIMINA},
    {"var_acapas", VEK_VAR_ACAPAS},
    {"var_amapas", VEK_VAR_AMAPAS},
};

// The display setting of a member id (201 to 212, no 206).
int32_t* ajuste(Cdibujo& d, int32_t id)
{
    // A null answer tells invoca the id is not a setting, so invoca goes on to its switch.
    switch (id) {
    case 201:
        return &d.mfon;
    case 202:
        return &d.mbyn;
    case 203:
        return &d.mbro;
    case 204:
        return &d.mxyz;
    case 205:
        return &d.meje;
    case 207:
        return &d.mtex;
    case 208:
        return &d.mrtf;
    case 209:
        return &d.mblo;
    case 210:
        return &d.msel;
    case 211:
        return &d.mref;
    case 212:
        return &d.mcal;
    default:
        return nullptr;
    }
}

COLORREF de_rrggbb(uint32_t v)
{
    // Splits 0xRRGGBB into its three bytes, so 0x336699 gives RGB(0x33, 0x66, 0x99). Bits above
    // the low 24 are dropped.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

} // namespace

Despacho* crea_objeto_grafico(Cscript* host, int32_t id)
{
    // Uses nothrow new, so both an unknown id and a failed allocation give nullptr.
    if (id == ID_CIMA)
        return new (std::nothrow) Cbasima(host);
    if (id == ID_CVEK)
        return new (std::nothrow) basVEK(host);
    return nullptr;
}

void registra_miembros_graficos()
{
    // The static's initialiser runs once, on the first call, and C++ keeps that to once even
    // across threads. Sample objects of each kind are built with no owner, each from its parent
    // (layer from drawing, geometry from layer, entity from geometry), only to reach their member
    // tables. Each parent gets agrega_ref before its child is built.
    static const bool hecho = [] {
        Cbasima ima(nullptr);
        basVEK vek(nullptr);
        vek.agrega_ref();
        Cbas::registra_miembros(ima.miembros());
        Cbas::registra_miembros(vek.miembros());
        vekcap cap(vek, 1, 0);
        Cbas::registra_miembros(cap.miembros());
        cap.agrega_ref();
        vekgeo geo(cap, 0);
        Cbas::registra_miembros(geo.miembros());
        geo.agrega_ref();
        vekent ent(geo, Centidad());
        Cbas::registra_miembros(ent.miembros());
        return true;
    }();
    (void)hecho;
}

// ---------------------------------------------------------------------------------------
// Colours

std::vector<COLORREF> serie_grises(int n)
{
    // From 223 down to the darkest level ((128 / n) + 95), evenly spaced and rounded: five
    // colours give 223, 197, 172, 146, 120.
    std::vector<COLORREF> l;
    // Any n of 0 or less gives an empty list. The max keeps the darkest level's division away from
    // zero.
    const int claro = 223, oscuro = 128 / std::max(n, 1) + 95;
    for (int i = 0; i < n; ++i) {
        // The grey falls linearly from claro at i = 0 to oscuro at i = n - 1. It is rounded to
        // nearest by adding n - 1, half the divisor 2(n - 1), before dividing.
        const int g =
            n == 1 ? claro
                   : (2 * claro * (n - 1) + 2 * i * (oscuro - claro) + (n - 1)) / (2 * (n - 1));
        l.push_back(RGB(g, g, g));
    }
    return l;
}

std::vector<COLORREF> serie_nombrada(const char* prefijo)
{
    // The colour table is loaded first, and the status of the load is ignored.
    Ctabla_colores& t = tabla_colores();
    (void)t.carga();
    const std::string p = prefijo ? prefijo : "";
    struct Clave {
        int32_t numero;
        int posicion;
        COLORREF color;
    };
    std::vector<Clave> l;
    for (int i = 0; i < t.numero(); ++i) {
        const Ccolor* c = t.color(i);
        // A colour joins when its series name starts with the prefix under compara_texto with mode
        // 1. The digits after the prefix give its place in the series.
        if (c->serie.size() < p.size() ||
            compara_texto(c->serie.c_str(), p.c_str(), 1, static_cast<int>(p.size())) != 0)
            continue;
        // atoi of a non-numeric rest gives 0, so such colours sort first. An empty prefix lets
        // every colour in, numbered by its whole series name.
        l.push_back({std::atoi(c->serie.c_str() + p.size()), i, de_rrggbb(c->valor)});
    }
    // Orders by series number, then by table position. With prefix "A", the names A2, A10, A1 come
    // out as A1, A2, A10.
    std::stable_sort(l.begin(), l.end(), [](const Clave& a, const Clave& b) {
        return a.numero != b.numero ? a.numero < b.numero : a.posicion < b.posicion;
    });
    std::vector<COLORREF> r;
    for (const Clave& k : l)
        r.push_back(k.color);
    return r;
}

COLORREF color_de_argumentos(const Parametros& p)
{
    Cargumentos a(p);
    // Three arguments are red, green and blue, each cut to its low byte. One integer is read as
    // 0xRRGGBB, and one text is a colour name.
    if (a.n() == 3)
        return RGB(a.valor(0) & 0xFF, a.valor(1) & 0xFF, a.valor(2) & 0xFF);
    if (a.n() != 1)
        return 0;
    if (a.es_entero(0))
        return de_rrggbb(static_cast<uint32_t>(a.entero(0)));
    if (!a.es_texto(0))
        return 0;
    const std::string nombre = a.texto(0);
    Ctabla_colores& t = tabla_colores();
    (void)t.carga();
    for (int i = 0; i < t.numero(); ++i) {
        const Ccolor* c = t.color(i);
        // A name matches either the English or the Spanish name of a table entry, and the first
        // match in table order wins.
        if (compara_texto(c->ingles.c_str(), nombre.c_str(), 1) == 0 ||
            compara_texto(c->espanol.c_str(), nombre.c_str(), 1) == 0)
            return de_rrggbb(c->valor);
    }
    // No match, and any other argument shape, gives 0, which is the same value as black.
    return 0;
}

// ---------------------------------------------------------------------------------------
// The drawing object

basVEK::basVEK(Cscript* dueno)
    : Cbas(ETIQUETA_DIBUJABLE, dueno), m_dibujo(std::make_unique<Cdibujo>())
{
}

basVEK::~basVEK()
{
    m_dibujo->libera();
}

std::span<const Cbas::Miembro> basVEK::miembros() const
{
    return MIEMBROS_VEK;
}

int32_t basVEK::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_VEK, nombre, id);
}

int32_t basVEK::nueva_capa(int capa, int bloque, Variant* r)
{
    // Callers in this file pass one 1-based number and 0 for the other.
    return da_objeto(r, new (std::nothrow) vekcap(*this, capa, bloque));
}

std::vector<int32_t> basVEK::serie(const std::vector<COLORREF>& colores)
{
    Cdibujo& d = *m_dibujo;
    std::vector<int32_t> capas;
    const size_t n = colores.size();
    for (size_t i = 0; i < n; ++i) {
        // Layer i + 1 is coded S1, S2 and so on. When missing, it is created with the localised
        // name "Serie" plus the same number, so calling serie again restyles the same layers.
        const std::string cod = formatea("S%d", static_cast<int>(i + 1));
        int k = d.busca_capa(cod.c_str(), 0, false);
        if (!k) {
            const std::string res = formatea("%s %d", LEN("Serie"), static_cast<int>(i + 1));
            k = d.crea_capa(cod.c_str(), res.c_str(), true);
        }
        // A layer that can be neither found nor created ends the loop, so fewer layer numbers than
        // colours may come back.
        if (!k)
            break;
        Cestilo e;
        // The layer's existing style text is kept as the base, and only the colours and the brush
        // type are overwritten.
        if (!d.capl[k - 1].estilo.texto.empty())
            e.de_texto(d.capl[k - 1].estilo.texto.c_str());
        e.brurgb1 = colores[i];
        e.color_texto = colores[i];
        // The pen colour is the next colour in the series. The last layer gets color_oscuro of its
        // own colour when it is alone, and otherwise color_reflejo of the previous colour and its
        // own.
        if (i + 1 < n)
            e.penrgb = colores[i + 1];
        else if (n == 1)
            e.penrgb = color_oscuro(colores[i]);
        else
            e.penrgb = color_reflejo(colores[i - 1], colores[i]);
        e.brutip = 1;
        d.capl[k - 1].estilo.pon_texto(e.a_texto());
        ++d.modificado;
        // The returned numbers are 1-based, which is why capl is indexed with k - 1.
        capas.push_back(k);
    }
    return capas;
}

int32_t basVEK::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    Cdibujo& d = *m_dibujo;
    Cargumentos a(p);
    const size_t n = a.n();
    const int capas = static_cast<int>(d.capl.size());
    const int bloques = static_cast<int>(d.blol.size());
    // For display settings, no argument reads the value, and one integer stores it and counts as a
    // modification. The store returns S_OK without writing r.
    if (int32_t* m = ajuste(d, id)) {
        if (n == 0)
            return da_entero(r, *m);
        if (n != 1 || !a.es_entero(0))
            return DISP_E_BADPARAMCOUNT;
        *m = a.entero(0);
        ++d.modificado;
        return S_OK;
    }
    switch (id) {
    case VEK_ARC:
        return da_texto(r, d.arc);
    case VEK_CAPA:
    case VEK_BLOQUE: {
        const bool capa = id == VEK_CAPA;
        const int total = capa ? capas : bloques;
        // An integer selects an existing item by its 1-based number and must come alone; a number
        // out of range is a parameter error.
        if (n >= 1 && a.es_entero(0)) {
            const int k = a.entero(0);
            if (n != 1 || k < 1 || k > total)
                return DISP_E_BADPARAMCOUNT;
            return capa ? nueva_capa(k, 0, r) : nueva_capa(0, k, r);
        }
        // By name, a layer takes a name and an optional second text, and a block takes up to a
        // third. The item is looked up and created when missing.
        if (n < 1 || n > (capa ? 2u : 3u) || !a.es_texto(0) || (n >= 2 && !a.es_texto(1)) ||
            (n >= 3 && !a.es_texto(2)))
            return DISP_E_BADPARAMCOUNT;
        const std::string nombre = a.texto(0), res = a.texto(1), pro = a.texto(2);
        int k = capa ? d.busca_capa(nombre.c_str(), 0, false)
                     : d.busca_bloque(nombre.c_str(), 0, false);
        if (!k)
            k = capa ? d.crea_capa(nombre.c_str(), res.c_str(), true)
                     : d.crea_bloque(nombre.c_str(), res.c_str(), pro.c_str(), true);
        if (k <= 0)
            return DISP_E_BADPARAMCOUNT;
        return capa ? nueva_capa(k, 0, r) : nueva_capa(0, k, r);
    }
    case VEK_CAPN:
        return da_entero(r, capas);
    case VEK_BLON:
        return da_entero(r, bloques);
    case VEK_CAPL:
    case VEK_BLOL: {
        const int total = id == VEK_CAPL ? capas : bloques;
        if (n != 1 || !a.es_entero(0) || a.entero(0) < 0 || a.entero(0) >= total)
            return DISP_E_BADPARAMCOUNT;
        // capl and blol take 0-based indices, so capl(0) is layer 1.
        const int k = a.entero(0) + 1;
        return id == VEK_CAPL ? nueva_capa(k, 0, r) : nueva_capa(0, k, r);
    }
    case VEK_SERIE: {
        if (n > 1)
            return DISP_E_BADPARAMCOUNT;
        std::vector<COLORREF> colores;
        // An integer gives that many greys and a text gives the named series with that prefix. No
        // argument, or an argument of another type, gives five greys.
        if (n == 1 && a.es_entero(0))
            colores = serie_grises(a.entero(0));
        else if (n == 1 && a.es_texto(0))
            colores = serie_nombrada(a.texto(0).c_str());
        else
            colores = serie_grises(5);
        return da_enteros(r, serie(colores));
    }
    case VEK_LEE:
        if (n != 1 || !a.es_texto(0))
            return DISP_E_BADPARAMCOUNT;
        return da_entero(r, d.importa(a.texto(0).c_str(), nullptr, nullptr));
    case VEK_GRABA:
        if (n < 1 || n > 2 || !a.es_texto(0))
            return DISP_E_BADPARAMCOUNT;
        return da_entero(r, d.graba(a.texto(0).c_str()));
    case VEK_COPIA:
    case VEK_AGREGA: {
        // The optional second integer asks for a move instead of a copy. copia then uses traspasa
        // instead of copia, and agrega uses agrega instead of fusiona.
        if (n < 1 || n > 2 || (n == 2 && !a.es_entero(1)))
            return DISP_E_BADPARAMCOUNT;
        const bool mueve = n == 2 && a.entero(1) != 0;
        if (id == VEK_AGREGA && a.es_texto(0)) {
            if (n != 1)
                return DISP_E_BADPARAMCOUNT;
            // A file name for agrega is imported into a temporary drawing and then merged. An
            // import failure returns its status without touching this drawing.
            Cdibujo otro;
            int st = otro.importa(a.texto(0).c_str(), nullptr, nullptr);
            return da_entero(r, st != 0 ? st : d.fusiona(otro));
        }
        // Only drawing objects: image and chart objects carry the same tag.
        auto* otro = dynamic_cast<basVEK*>(a.objeto(0));
        if (!otro)
            return DISP_E_BADPARAMCOUNT;
        // The engine refuses the drawing itself (it would empty it): a status, not a loss.
        int st;
        if (id == VEK_COPIA)
            st = mueve ? d.traspasa(otro->dibujo()) : d.copia(otro->dibujo());
        else
            st = mueve ? d.agrega(otro->dibujo()) : d.fusiona(otro->dibujo());
        return da_entero(r, st);
    }
    // The status of calcula is dropped, and the call always returns S_OK.
    case VEK_CALCULA:
        (void)d.calcula();
        return S_OK;
    case VEK_LIBERA:
        d.libera();
        return S_OK;
    case VEK_REF:
    case VEK_REC: {
        const bool ref = id == VEK_REF;
        // No argument returns refx, refy or x0, y0, x1, y1. One integer list of exactly 2 or 4
        // values replaces them and counts as a modification.
        if (n == 0)
            return da_enteros(r,
                              ref ? std::vector<int32_t>{d.refx, d.refy}
                                  : std::vector<int32_t>{d.rec.x0, d.rec.y0, d.rec.x1, d.rec.y1});
        std::vector<int32_t> v;
        if (n != 1 || a.enteros(0, v) != 0 || v.size() != (ref ? 2u : 4u))
            return DISP_E_BADPARAMCOUNT;
        if (ref) {
            d.refx = v[0];
            d.refy = v[1];
        } else {
            d.rec = Crecv{v[0], v[1], v[2], v[3]};
        }
        ++d.modificado;
        return S_OK;
    }
    case VEK_ENVOLVENTE:
        if (n < 2 || n > 3 || !a.es_texto(0) || !a.es_texto(1) || (n == 3 && !a.es_texto(2)))
            return DISP_E_BADPARAMCOUNT;
        return da_entero(r,
                         d.envolvente(a.texto(0).c_str(), a.texto(1).c_str(), a.texto(2).c_str()));
    case VEK_VAR_ELIMINA:
    case VEK_VAR_ACAPAS:
    case VEK_VAR_AMAPAS: {
        if (n != 1 || !a.es_texto(0))
            return DISP_E_BADPARAMCOUNT;
        const std::string v = a.texto(0);
        if (id == VEK_VAR_ELIMINA)
            return da_entero(r, d.elimina_variable(v.c_str()));
        if (id == VEK_VAR_ACAPAS)
            return da_entero(r, d.variable_a_capas(v.c_str()));
        // The maps go beside the drawing's file: a drawing never saved has no folder, and
        // the working folder of the program is no place to write into.
        if (d.arc.empty())
            return da_entero(r, error_pon(LEN("El dibujo no tiene archivo")));
        return da_entero(r, d.variable_a_mapas(v.c_str()));
    }
    case ID_ESDIB:
    default:
        // esdib is found by name, but invoking it on a drawing returns DISP_E_BADPARAMCOUNT.
        // Unknown ids give DISP_E_MEMBERNOTFOUND.
        return id == ID_ESDIB ? DISP_E_BADPARAMCOUNT : DISP_E_MEMBERNOTFOUND;
    }
}

int basVEK::alto_para_ancho(Cdibdc&, int ancho)
{
    const Crecv& e = m_dibujo->rec;
    // A zero-width extent gives 0 instead of dividing by zero. The sides are taken in double, so
    // subtracting two large coordinates cannot overflow.
    if (e.x1 == e.x0)
        return 0;
    return alto_proporcional(double(e.y1) - e.y0, double(e.x1) - e.x0, ancho);
}

int basVEK::dibuja(Cdibdc& dc, const Crec& r)
{
    ::dibuja(*m_dibujo, dc, m_dibujo->rec, r);
    return 0;
}
