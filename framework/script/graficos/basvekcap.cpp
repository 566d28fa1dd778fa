/*
 * Serves the script members of one layer or block of a drawing. `invoca` routes by member id: ids
 * below 100 read or write the layer's style (layers only), ids 200 to 299 go to `agrega`, which
 * appends entities to the geometry of the matching kind, and the rest read the layer or block
 * text, its geometries and its size. The geometry list is looked up through `geometrias()` on each
 * use, and geometries are held by index, because appending to the list may move its records. Style
 * writes and successful appends bump the drawing's `modificado` counter.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/drawing/pinta/vista.h"
#include "framework/graphics/dibobj.h"
#include "framework/graphics/geoplano.h"
#include "framework/script/convenciones.h"
#include "framework/script/graficos/basvek.h"
#include "framework/ui/gescol.h"

namespace
{

// Member ids by range: below 100 style, 100 to 199 layer or block data, 200 to 299 appends, 301
// geodat. Ids 40 to 52 are font fields; they appear as plain numbers in the table and in `estilo`.
enum : int32_t {
    CAP_ACTIVA = 1,
    CAP_DIFUSA = 2,
    CAP_PENTIP = 10,
    CAP_PENGRU = 11,
    CAP_PENRGB = 12,
    CAP_BRUTIP = 20,
    CAP_BRUOPE = 21,
    CAP_BRURGB1 = 22,
    CAP_BRURGB2 = 23,
    CAP_FONALT = 30,
    CAP_FONCOL = 31,
    CAP_FON_PRIMERO = 40,
    CAP_FON_CARA = 53,
    CAP_DATOS = 100,
    CAP_GEON = 101,
    CAP_GEOL = 102,
    CAP_COD = 103,
    CAP_RES = 104,
    CAP_PRO = 105,
    CAP_TAM = 106,
    CAP_LINEA = 210,
    CAP_TEXTO = 221,
    CAP_TEXTOS = 222,
    CAP_BLOQUE = 223,
    CAP_BLOQUES = 224,
    CAP_TUBO = 240,
    CAP_FLECHA = 241,
    CAP_RECTANGULO = 242,
    CAP_POLIGONO = 243,
    CAP_POLILINEA = 244,
    CAP_CIRCULO = 245,
    CAP_REFERENCIA = 246,
    CAP_ENTIDAD = 247,
    CAP_GEODAT = 301,
};

constexpr Cbas::Miembro MIEMBROS_CAP[] = {
    {"activa", CAP_ACTIVA},
    {"difusa", CAP_DIFUSA},
    {"pentip", CAP_PENTIP},
    {"pengru", CAP_PENGRU},
    {"penrgb", CAP_PENRGB},
    {"brutip", CAP_BRUTIP},
    {"bruope", CAP_BRUOPE},
    {"brurgb1", CAP_BRURGB1},
    {"brurgb2", CAP_BRURGB2},
    {"fonalt", CAP_FONALT},
    {"foncol", CAP_FONCOL},
    {"fon_height", 40},
    {"fon_width", 41},
    {"fon_escapement", 42},
    {"fon_orientation", 43},
    {"fon_weigth", 44},
    {"fon_italic", 45},
    {"fon_underline", 46},
    {"fon_strikeOut", 47},
    {"fon_charSet", 48},
    {"fon_outprecision", 49},
    {"fon_clipprecision", 50},
    {"fon_quality", 51},
    {"fon_pitchandfamily", 52},
    {"fon_faceName", CAP_FON_CARA},
    {"datos", CAP_DATOS},
    {"geon", CAP_GEON},
    {"geol", CAP_GEOL},
    {"cod", CAP_COD},
    {"res", CAP_RES},
    {"pro", CAP_PRO},
    {"tam", CAP_TAM},
    {"linea", CAP_LINEA},
    {"texto", CAP_TEXTO},
    {"textos", CAP_TEXTOS},
    {"bloque", CAP_BLOQUE},
    {"bloques", CAP_BLOQUES},
    {"tubo", CAP_TUBO},
    {"flecha", CAP_FLECHA},
    {"rectangulo", CAP_RECTANGULO},
    {"poligono", CAP_POLIGONO},
    {"polilinea", CAP_POLILINEA},
    {"circulo", CAP_CIRCULO},
    {"referencia", CAP_REFERENCIA},
    {"entidad", CAP_ENTIDAD},
    {"geodat", CAP_GEODAT},
};

// Appends one datum to the geometry as it is given (a closed line keeps every point).
int agrega_dato(Cgeo& g, Cpuntos pl, bool cerrada, const char* texto)
{
    // An empty point list is refused with 1, and nothing is inserted.
    if (pl.empty())
        return 1;
    Centidad e;
    e.propiedad = 2;
    e.tip = g.tip;
    e.bloi = g.bloi;
    e.punl = std::move(pl);
    e.cerrada = cerrada;
    // An empty text is stored as no text at all.
    e.pon_texto(texto && *texto ? texto : nullptr);
    return g.inserta(e, false) < 0 ? 1 : 0;
}

// A point, or a box of w by h from it moved by the alignment code (b = a + 9: b mod 3 half
// widths towards negative x, b / 3 - 3 half heights towards negative y).
int agrega_caja(Cgeo& g, Cpunto p, int64_t w, int64_t h, const char* texto, int alineacion)
{
    // With no size, the alignment is ignored and only the point is stored. Example: alignment 5
    // gives b = 14, so x moves back by 2 * w / 2 = w and y moves back by (4 - 3) * h / 2 = h / 2.
    // Alignment 0 leaves the point as the lower corner.
    if (w == 0 && h == 0)
        return agrega_dato(g, {p}, false, texto);
    int64_t x = p.x, y = p.y;
    if (alineacion != 0) {
        const int b = alineacion + 9;
        x -= (b % 3) * w / 2;
        y -= (b / 3 - 3) * h / 2;
    }
    // The box is stored as two corner points, each coordinate computed in 64 bits and passed
    // through `acota`.
    return agrega_dato(g, {Cpunto{acota(x), acota(y)}, Cpunto{acota(x + w), acota(y + h)}}, false,
                       texto);
}

// Pairs the values as x, y; an odd last value is dropped. Example: {1, 2, 3, 4, 5} gives (1, 2)
// and (3, 4).
Cpuntos puntos_de(const std::vector<int32_t>& v)
{
    Cpuntos pl;
    for (size_t i = 0; i + 1 < v.size(); i += 2)
        pl.push_back({v[i], v[i + 1]});
    return pl;
}

// Splits at each '|' and keeps empty fields. "a||b" gives "a", "" and "b"; an empty text gives one
// empty field; a trailing '|' adds an empty last field.
std::vector<std::string> parte(const std::string& t)
{
    std::vector<std::string> l;
    size_t i = 0;
    while (true) {
        size_t j = t.find('|', i);
        l.push_back(t.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos)
            return l;
        i = j + 1;
    }
}

} // namespace

vekcap::vekcap(basVEK& vek, int32_t capa, int32_t bloque)
    : Cbas("vekcap", vek.dueno()), m_vek(&vek), m_capa(capa), m_bloque(bloque)
{
}

std::span<const Cbas::Miembro> vekcap::miembros() const
{
    return MIEMBROS_CAP;
}

int32_t vekcap::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_CAP, nombre, id);
}

// The layer number wins when positive; otherwise the block number is used. Both are 1-based, and
// any number out of range gives null.
std::vector<Cgeo>* vekcap::geometrias() const
{
    Cdibujo& d = dibujo();
    if (m_capa > 0)
        return m_capa <= static_cast<int>(d.capl.size()) ? &d.capl[m_capa - 1].geol : nullptr;
    return m_bloque > 0 && m_bloque <= static_cast<int>(d.blol.size()) ? &d.blol[m_bloque - 1].geol
                                                                       : nullptr;
}

// Only geometries whose `geoi` is 0 are matched. A new geometry gets only its kind and block
// number. The append may move the list's records, so pointers taken into the list before this call
// must not be used afterwards.
int vekcap::busca_geometria(char tip, int32_t bloi, bool crea)
{
    std::vector<Cgeo>* l = geometrias();
    if (!l)
        return -1;
    for (size_t i = 0; i < l->size(); ++i)
        if ((*l)[i].tip == tip && (*l)[i].bloi == bloi && (*l)[i].geoi == 0)
            return static_cast<int>(i);
    if (!crea)
        return -1;
    Cgeo g;
    g.tip = tip;
    g.bloi = bloi;
    l->push_back(std::move(g));
    return static_cast<int>(l->size()) - 1;
}

// Only layers have a style. A block object, or a layer number past the end, is refused.
int32_t vekcap::estilo(int32_t id, const Parametros& p, Variant* r)
{
    Cdibujo& d = dibujo();
    if (m_capa < 1 || m_capa > static_cast<int>(d.capl.size()))
        return DISP_E_BADPARAMCOUNT;
    Cargumentos a(p);
    const size_t n = a.n();
    // `activa` and `difusa` live in the layer order entry, not in the style text. `activa` reads
    // as the inverse of `inactiva`: writing 0 makes the layer inactive, and any other integer
    // makes it active.
    if (id == CAP_ACTIVA || id == CAP_DIFUSA) {
        Centrada* e = nullptr;
        for (Centrada& x : d.orden_capas.l)
            if (x.indice == m_capa) {
                e = &x;
                break;
            }
        if (!e)
            return DISP_E_BADPARAMCOUNT;
        if (n == 0)
            return da_entero(r, id == CAP_ACTIVA ? (e->inactiva == 0 ? 1 : 0) : e->difusa);
        if (n != 1 || !a.es_entero(0))
            return DISP_E_BADPARAMCOUNT;
        if (id == CAP_ACTIVA)
            e->inactiva = a.entero(0) == 0 ? 1 : 0;
        else
            e->difusa = a.entero(0);
        // A change bumps the order's own change count as well as the drawing's.
        ++d.orden_capas.cambios;
        ++d.modificado;
        return S_OK;
    }
    // The style is parsed from the layer's text, edited as a `Cestilo` and written back as text at
    // the end. A layer without style text starts from the `Cestilo` defaults.
    Ccap& cap = d.capl[m_capa - 1];
    Cestilo e;
    if (!cap.estilo.texto.empty())
        e.de_texto(cap.estilo.texto.c_str());
    LOGFONT& f = e.fuente;
    // The integer fields: font bytes are stored modulo 256.
    int32_t* entero = nullptr;
    uint8_t* byte = nullptr;
    switch (id) {
    case CAP_PENTIP:
        entero = &e.pentip;
        break;
    case CAP_BRUTIP:
        entero = &e.brutip;
        break;
    case CAP_BRUOPE:
        entero = &e.bruope;
        break;
    case 40:
        entero = &f.lfHeight;
        break;
    case 41:
        entero = &f.lfWidth;
        break;
    case 42:
        entero = &f.lfEscapement;
        break;
    case 43:
        entero = &f.lfOrientation;
        break;
    case 44:
        entero = &f.lfWeight;
        break;
    case 45:
        byte = &f.lfItalic;
        break;
    case 46:
        byte = &f.lfUnderline;
        break;
    case 47:
        byte = &f.lfStrikeOut;
        break;
    case 48:
        byte = &f.lfCharSet;
        break;
    case 49:
        byte = &f.lfOutPrecision;
        break;
    case 50:
        byte = &f.lfClipPrecision;
        break;
    case 51:
        byte = &f.lfQuality;
        break;
    case 52:
        byte = &f.lfPitchAndFamily;
        break;
    default:
        break;
    }
    if (n == 0) {               // read
        if (entero && id >= 40) // font fields read through the "no result" value
            return da_entero(r, *entero);
        // `pentip`, `brutip` and `bruope` write the result directly and return S_OK even when
        // there is no result slot.
        if (entero) {
            if (r)
                r->pon_i4(*entero);
            return S_OK;
        }
        if (byte)
            return da_entero(r, *byte);
        switch (id) {
        case CAP_PENGRU:
            return da_numero(r, de_milesimas(e.pengru));
        case CAP_PENRGB:
            return da_entero(r, static_cast<int32_t>(e.penrgb));
        case CAP_BRURGB1:
        case CAP_FONCOL:
            return da_entero(r, static_cast<int32_t>(e.brurgb1));
        case CAP_BRURGB2:
            return da_entero(r, static_cast<int32_t>(e.brurgb2));
        case CAP_FONALT:
            return da_numero(r, de_milesimas(e.fonalt));
        // The 32 bytes are copied into a zeroed 33-byte buffer, so a name that fills the whole
        // field still ends.
        case CAP_FON_CARA: {
            char cara[33] = {};
            std::memcpy(cara, f.lfFaceName, 32);
            return da_texto(r, cara);
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    // write
    if (entero || byte) {
        // Every integer or byte field takes exactly one integer argument.
        if (n != 1 || !a.es_entero(0))
            return DISP_E_BADPARAMCOUNT;
        if (entero)
            *entero = a.entero(0);
        else
            *byte = static_cast<uint8_t>(a.entero(0) & 0xFF);
    } else {
        switch (id) {
        case CAP_PENGRU:
            if (n != 1)
                return DISP_E_BADPARAMCOUNT;
            e.pengru = a_milesimas(a.numero(0));
            break;
        case CAP_FONALT: {
            if (n != 1)
                return DISP_E_BADPARAMCOUNT;
            const double v = a.numero(0);
            // Positive heights are converted with `a_milesimas`. Zero or negative values are only
            // rounded, without that conversion.
            e.fonalt = v > 0 ? a_milesimas(v) : redondea_acotado(v);
            break;
        }
        // Colours take any argument form `color_de_argumentos` accepts, with no count check; a
        // form it rejects gives 0.
        case CAP_PENRGB:
            e.penrgb = color_de_argumentos(p);
            break;
        case CAP_BRURGB1:
        case CAP_FONCOL:
            // Setting the first brush colour also replaces the pen colour with a darker one, so a
            // `penrgb` set before `brurgb1` is lost.
            e.brurgb1 = color_de_argumentos(p);
            e.color_texto = e.brurgb1; // the text colour is the first brush colour
            e.penrgb = color_oscuro(e.brurgb1);
            break;
        case CAP_BRURGB2:
            e.brurgb2 = color_de_argumentos(p);
            break;
        case CAP_FON_CARA: {
            if (n != 1 || !a.es_texto(0))
                return DISP_E_BADPARAMCOUNT;
            const std::string t = a.texto(0);
            std::memset(f.lfFaceName, 0, sizeof f.lfFaceName);
            // The name is cut to 31 bytes over a zeroed field, so it always ends.
            std::memcpy(f.lfFaceName, t.data(), std::min<size_t>(t.size(), 31));
            break;
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    // The whole style is written back as text on every successful write.
    cap.estilo.pon_texto(e.a_texto());
    ++d.modificado;
    return S_OK;
}

int32_t vekcap::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    // Every member fails once the owning script is finished.
    if (dueno_terminado())
        return E_FAIL;
    if (id < 100)
        return m_capa > 0 ? estilo(id, p, r) : DISP_E_BADPARAMCOUNT;
    if (id >= 200 && id < 300)
        return agrega(id, p, r);
    Cdibujo& d = dibujo();
    std::vector<Cgeo>* l = geometrias();
    // This check also keeps the `capl` and `blol` indexing in the cases below in range.
    if (!l)
        return DISP_E_BADPARAMCOUNT;
    Cargumentos a(p);
    const size_t n = a.n();
    switch (id) {
    case CAP_DATOS: {
        std::string t;
        if (m_capa > 0)
            d.graba_capa(t, d.capl[m_capa - 1]);
        else
            d.graba_bloque_texto(t, d.blol[m_bloque - 1]);
        return da_texto(r, t);
    }
    case CAP_GEON:
        return da_entero(r, static_cast<int32_t>(l->size()));
    case CAP_GEOL:
        if (n != 1 || !a.es_entero(0) || a.entero(0) < 0 ||
            a.entero(0) >= static_cast<int32_t>(l->size()))
            return DISP_E_BADPARAMCOUNT;
        // The index is checked now; the geometry object checks it again on each of its own calls.
        return da_objeto(r, new (std::nothrow) vekgeo(*this, a.entero(0)));
    case CAP_COD:
    case CAP_RES:
    case CAP_PRO: {
        // `pro` exists only for blocks. With no argument each of these members reads the text; one
        // text argument writes it through the drawing's setter, whose nonzero status becomes an
        // error.
        if (id == CAP_PRO && m_capa > 0)
            return DISP_E_BADPARAMCOUNT;
        if (n == 0) {
            if (m_capa > 0)
                return da_texto(r, id == CAP_COD ? d.capl[m_capa - 1].cod : d.capl[m_capa - 1].res);
            const Cblo& b = d.blol[m_bloque - 1];
            return da_texto(r, id == CAP_COD ? b.cod : (id == CAP_RES ? b.res : b.pro));
        }
        if (n != 1 || !a.es_texto(0))
            return DISP_E_BADPARAMCOUNT;
        const std::string t = a.texto(0);
        int st;
        if (m_capa > 0)
            st = id == CAP_COD ? d.pon_codigo_capa(m_capa, t.c_str())
                               : d.pon_resumen_capa(m_capa, t.c_str());
        else
            st = id == CAP_COD   ? d.pon_codigo_bloque(m_bloque, t.c_str())
                 : id == CAP_RES ? d.pon_resumen_bloque(m_bloque, t.c_str())
                                 : d.pon_propiedad_bloque(m_bloque, t.c_str());
        return st == 0 ? S_OK : DISP_E_BADPARAMCOUNT;
    }
    case CAP_TAM: {
        if (m_capa > 0)
            return DISP_E_BADPARAMCOUNT;
        const Crecv& e = d.blol[m_bloque - 1].rec;
        // The block's extents as [width, height].
        return da_enteros(r, {acota(ancho_rec(e)), acota(alto_rec(e))});
    }
    default: // geodat has no behaviour
        return DISP_E_BADPARAMCOUNT;
    }
}

int32_t vekcap::agrega(int32_t id, const Parametros& p, Variant* r)
{
    // A layer or block that no longer exists refuses every append.
    Cdibujo& d = dibujo();
    if (!geometrias())
        return DISP_E_BADPARAMCOUNT;
    Cargumentos a(p);
    const size_t n = a.n();
    // The geometry of a kind, found or made now; the reference is taken after every append
    // to the list, since appending may move the records.
    auto geometria = [&](char tip, int32_t bloi) -> Cgeo* {
        int i = busca_geometria(tip, bloi, true);
        return i < 0 ? nullptr : &(*geometrias())[static_cast<size_t>(i)];
    };
    // A failed insertion returns an error without bumping `modificado`. Extents are recomputed
    // only when `calcula` is set, and success puts 0 in the result.
    auto fin = [&](Cgeo& g, int st, bool calcula) {
        if (st != 0)
            return DISP_E_BADPARAMCOUNT;
        if (calcula)
            g.extension();
        ++d.modificado;
        return da_entero(r, 0);
    };
    auto etiqueta = [&](size_t i) { return a.es_texto(i) ? a.texto(i) : std::string(); };
    // A block given by number (as it is) or by name (never created here): 0 when none.
    auto bloque_arg = [&](size_t i) -> int32_t {
        int32_t b = 0;
        if (a.es_entero(i))
            b = a.entero(i);
        else if (a.es_texto(i))
            b = d.busca_bloque(a.texto(i).c_str(), 0, false);
        // A block number out of range also gives 0.
        return b >= 1 && b <= static_cast<int32_t>(d.blol.size()) ? b : 0;
    };
    // The insertion box of a block: its natural size, h by h or scaled to height h.
    auto caja_bloque = [&](int32_t b, double s, bool negativo_es_punto, int64_t& w, int64_t& h) {
        const Crecv& e = d.blol[b - 1].rec;
        const int64_t w0 = ancho_rec(e), h0 = alto_rec(e);
        const double alto = s * 1000;
        // Example: extents 2000 by 1000 with s = 0.5 give alto 500, so h = 500 and w = 500 / 1000
        // * 2000 = 1000. With s = 0 the box is 2000 by 1000. A negative s with `negativo_es_punto`
        // set gives a bare point. A block with flat extents gets a square h by h.
        if (negativo_es_punto && alto < 0) {
            w = h = 0;
        } else if (std::fabs(alto) >= 0.00001) {
            h = redondea(alto);
            w = (w0 == 0 || h0 == 0) ? h : redondea(alto / double(h0) * double(w0));
        } else {
            w = w0;
            h = h0;
        }
    };
    switch (id) {
    case CAP_LINEA: {
        // Takes at least four values, that is two points, read with `valor`.
        if (n < 4)
            return DISP_E_BADPARAMCOUNT;
        std::vector<int32_t> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back(a.valor(i));
        Cpuntos pl = puntos_de(v);
        // A last point equal to the first closes the line and is dropped. Example: 0,0, 10,0,
        // 10,10, 0,0 becomes three points marked closed.
        bool cerrada = pl.size() > 1 && pl.front() == pl.back();
        if (cerrada)
            pl.pop_back();
        Cgeo* g = geometria('L', 0);
        if (!g)
            return DISP_E_BADPARAMCOUNT;
        return fin(*g, agrega_dato(*g, pl, cerrada, nullptr), false);
    }
    case CAP_TEXTO: {
        // Arguments: x, y, text, optional height and alignment.
        if (n < 3 || !a.es_entero(0) || !a.es_entero(1) || !a.es_texto(2))
            return DISP_E_BADPARAMCOUNT;
        const std::string t = a.texto(2);
        int64_t h = n >= 4 ? a_milesimas(a.numero(3)) : 0, w;
        if (m_capa > 0) {
            Ccap& c = d.capl[m_capa - 1];
            // A layer without a font height is given one here, the drawing's height / 500, which
            // changes its style as a side effect.
            if (c.estilo.fonalt() == 0)
                c.estilo.pon_fonalt(redondea(double(alto_rec(d.rec)) / 500));
            if (h == 0)
                h = redondea(c.estilo.fonalt());
            w = redondea(mide_texto_estilo(t.c_str(), c.estilo, double(h)));
        } else {
            if (h == 0)
                h = alto_rec(d.rec) / 500;
            // Without a layer style, the width is estimated as 0.7 x characters x height. Example:
            // "abc" at height 100 gives 210.
            w = redondea(double(t.size()) * double(h) * 0.7);
        }
        Cgeo* g = geometria('T', 0);
        if (!g)
            return DISP_E_BADPARAMCOUNT;
        return fin(*g, agrega_caja(*g, {a.entero(0), a.entero(1)}, w, h, t.c_str(), a.valor(4)),
                   true);
    }
    case CAP_TEXTOS: {
        if (n < 1 || !a.es_texto(0))
            return DISP_E_BADPARAMCOUNT;
        // The text holds x|y|text triples; an incomplete last group is ignored. Example:
        // "100|200|A|300|400|B" adds "A" at (100 + dx, 200 + dy) and "B" at (300 + dx, 400 + dy).
        const std::vector<std::string> campos = parte(a.texto(0));
        int64_t h = n >= 2 ? a_milesimas(a.numero(1)) : 0;
        const int alineacion = a.valor(2);
        const int64_t dx = a_milesimas(a.numero(4)), dy = a_milesimas(a.numero(5));
        Ccap* c = m_capa > 0 ? &d.capl[m_capa - 1] : nullptr;
        if (c) {
            // A layer's default font height here is the drawing's height / 1000, against / 500 for
            // `texto`.
            if (c->estilo.fonalt() == 0)
                c->estilo.pon_fonalt(redondea(double(alto_rec(d.rec)) / 1000));
            if (h == 0)
                h = redondea(c->estilo.fonalt());
        } else if (h == 0) {
            h = alto_rec(d.rec) / 500;
        }
        Cgeo* g = geometria('T', 0);
        if (!g)
            return DISP_E_BADPARAMCOUNT;
        for (size_t i = 0; i + 2 < campos.size(); i += 3) {
            const std::string& t = campos[i + 2];
            const int64_t w = c ? redondea(mide_texto_estilo(t.c_str(), c->estilo, double(h)))
                                : redondea(double(t.size()) * double(h) * 0.7);
            Cpunto q{acota(std::atol(campos[i].c_str()) + dx),
                     acota(std::atol(campos[i + 1].c_str()) + dy)};
            // A failing box stops the loop. The boxes already inserted stay, without an extents
            // update or a `modificado` bump.
            if (agrega_caja(*g, q, w, h, t.c_str(), alineacion) != 0)
                return DISP_E_BADPARAMCOUNT;
        }
        return fin(*g, 0, true);
    }
    case CAP_BLOQUE: {
        // The array form stores all its point pairs as one entity of the block's geometry, with an
        // optional label as its third argument.
        if (n >= 2 && a.es_objeto(0)) { // array of points, block [, label]
            std::vector<int32_t> v;
            const int32_t b = bloque_arg(1);
            if (n > 3 || a.enteros(0, v) != 0 || v.size() < 2 || !b)
                return DISP_E_BADPARAMCOUNT;
            Cgeo* g = geometria('B', b);
            if (!g)
                return DISP_E_BADPARAMCOUNT;
            return fin(*g, agrega_dato(*g, puntos_de(v), false, etiqueta(2).c_str()), true);
        }
        // The box form takes x, y, block, scale and alignment, with the label at argument 6.
        if (n < 3 || !a.es_entero(0) || !a.es_entero(1))
            return DISP_E_BADPARAMCOUNT;
        const int32_t b = bloque_arg(2);
        if (!b)
            return DISP_E_BADPARAMCOUNT;
        int64_t w, h;
        caja_bloque(b, a.valor(3), true, w, h);
        Cgeo* g = geometria('B', b);
        if (!g)
            return DISP_E_BADPARAMCOUNT;
        return fin(
            *g, agrega_caja(*g, {a.entero(0), a.entero(1)}, w, h, etiqueta(6).c_str(), a.valor(4)),
            true);
    }
    case CAP_BLOQUES: {
        if (n < 2 || !a.es_texto(0))
            return DISP_E_BADPARAMCOUNT;
        const int32_t b = bloque_arg(1);
        if (!b)
            return DISP_E_BADPARAMCOUNT;
        int64_t w, h;
        caja_bloque(b, a.valor(2), false, w, h);
        const int alineacion = a.valor(3);
        const int64_t dx = a_milesimas(a.numero(5)), dy = a_milesimas(a.numero(6));
        // The text holds x|y pairs, and dx and dy are subtracted from each point, while `textos`
        // adds them.
        const std::vector<std::string> campos = parte(a.texto(0));
        Cgeo* g = geometria('B', b);
        if (!g)
            return DISP_E_BADPARAMCOUNT;
        for (size_t i = 0; i + 1 < campos.size(); i += 2) {
            Cpunto q{acota(std::atol(campos[i].c_str()) - dx),
                     acota(std::atol(campos[i + 1].c_str()) - dy)};
            if (agrega_caja(*g, q, w, h, nullptr, alineacion) != 0)
                return DISP_E_BADPARAMCOUNT;
        }
        return fin(*g, 0, true);
    }
    case CAP_TUBO:
    case CAP_FLECHA: {
        const bool tubo = id == CAP_TUBO;
        // Both take the two end points (values 0 to 3) and two numbers scaled by 1000 (values 4
        // and 5).
        if (tubo ? n != 6 : n < 7) // an arrow takes seven values, more are not looked at
            return DISP_E_BADPARAMCOUNT;
        Cpun p1{a.valor(0), a.valor(1)}, p2{a.valor(2), a.valor(3)};
        const double e = a.numero(4) * 1000, s = a.numero(5) * 1000;
        std::vector<Cpun> contorno;
        if (tubo) {
            contorno_segmento(contorno, p1, p2, e, s);
        } else {
            const double c = a.numero(6);
            // A nonzero seventh value shortens the segment before the arrow outline is made.
            if (std::fabs(c) >= 0.00001)
                recorta_segmento(p1, p2, c);
            contorno_flecha(contorno, p1, p2, e, s);
        }
        Cpuntos pl;
        for (const Cpun& q : contorno)
            pl.push_back({q.x, q.y});
        Cgeo* g = geometria('L', 0);
        if (!g)
            return DISP_E_BADPARAMCOUNT;
        // The tube's outline is stored closed and the arrow's open, and neither recomputes the
        // extents.
        return fin(*g, agrega_dato(*g, pl, tubo, nullptr), false);
    }
    case CAP_RECTANGULO:
    case CAP_POLIGONO:
    case CAP_POLILINEA: {
        std::vector<int32_t> v;
        size_t sig;
        // A rectangle takes either four integers x0, y0, x1, y1 or one array of four; the other
        // kinds take one array. Each may have one label after these.
        if (id == CAP_RECTANGULO && n >= 4 && a.es_entero(0)) {
            for (size_t i = 0; i < 4; ++i) {
                if (!a.es_entero(i))
                    return DISP_E_BADPARAMCOUNT;
                v.push_back(a.entero(i));
            }
            sig = 4;
        } else {
            if (n < 1 || a.enteros(0, v) != 0)
                return DISP_E_BADPARAMCOUNT;
            sig = 1;
        }
        if (n > sig + 1 || (id == CAP_RECTANGULO && v.size() != 4) || v.size() < 2)
            return DISP_E_BADPARAMCOUNT;
        // Example: 0,0,10,5 gives the corners (0,0), (0,5), (10,5), (10,0), stored closed, as is a
        // polygon; only a polyline stays open.
        Cpuntos pl = id == CAP_RECTANGULO
                         ? Cpuntos{{v[0], v[1]}, {v[0], v[3]}, {v[2], v[3]}, {v[2], v[1]}}
                         : puntos_de(v);
        Cgeo* g = geometria('L', 0);
        if (!g)
            return DISP_E_BADPARAMCOUNT;
        return fin(*g, agrega_dato(*g, pl, id != CAP_POLILINEA, etiqueta(sig).c_str()), true);
    }
    case CAP_CIRCULO:
    case CAP_REFERENCIA: {
        const size_t k = id == CAP_CIRCULO ? 3 : 4;
        if (n < k)
            return DISP_E_BADPARAMCOUNT;
        for (size_t i = 0; i < k; ++i)
            if (!a.es_entero(i))
                return DISP_E_BADPARAMCOUNT;
        Cpuntos pl;
        if (id == CAP_CIRCULO) {
            const int64_t x = a.entero(0), y = a.entero(1), q = a.entero(2);
            // A circle of centre x, y and radius q is stored as the box from (x - q, y - q) to (x
            // + q, y + q) in geometry 'C'. A reference stores its two points in geometry 'F'.
            pl = {{acota(x - q), acota(y - q)}, {acota(x + q), acota(y + q)}};
        } else {
            pl = {{a.entero(0), a.entero(1)}, {a.entero(2), a.entero(3)}};
        }
        Cgeo* g = geometria(id == CAP_CIRCULO ? 'C' : 'F', 0);
        if (!g)
            return DISP_E_BADPARAMCOUNT;
        return fin(*g, agrega_dato(*g, pl, false, nullptr), false);
    }
    case CAP_ENTIDAD: {
        if (n != 1 || !a.es_objeto(0))
            return DISP_E_BADPARAMCOUNT;
        Despacho* o = a.objeto(0);
        int32_t otro = 0;
        // A non-null object must answer the "esvekent" member, and it must be an entity object, or
        // the script is interrupted.
        if (o && o->id_de_nombre("esvekent", otro) != S_OK)
            return DISP_E_BADPARAMCOUNT;
        auto* ent = dynamic_cast<vekent*>(o);
        if (!ent)
            return dueno() ? dueno()->interrumpe(SCRIPT_FALLO) : E_FAIL;
        Centidad e = ent->entidad();
        if (e.tip == 'B') { // the block of this drawing with the same name
            const Cdibujo& od = ent->dibujo();
            if (e.bloi < 1 || e.bloi > static_cast<int>(od.blol.size()))
                return DISP_E_BADPARAMCOUNT;
            // An entity from another drawing finds this drawing's block by its code; within the
            // same drawing the number is kept. A name with no block here is refused.
            e.bloi = &od == &d ? e.bloi : d.busca_bloque(od.blol[e.bloi - 1].cod.c_str(), 0, false);
            if (!e.bloi)
                return DISP_E_BADPARAMCOUNT;
        }
        Cgeo* g = geometria(e.tip, e.tip == 'B' ? e.bloi : 0);
        if (!g)
            return DISP_E_BADPARAMCOUNT;
        e.bloi = g->bloi;
        return fin(*g, agrega_dato(*g, e.punl, e.cerrada, e.texto()), true);
    }
    default:
        return DISP_E_BADPARAMCOUNT;
    }
}
