// Analysis codes and layers of the drawing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/drawing/dibujo.h"

namespace
{

// Trims bytes up to 32 (spaces, tabs, CR and LF) from both ends. A null pointer gives an empty
// string, and "  A1 \t" gives "A1".
std::string recorta_texto(const char* t)
{
    std::string s = t ? t : "";
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= 32 && s[a] != 0)
        ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32)
        --b;
    return s.substr(a, b - a);
}

bool igual(const std::string& a, const std::string& b)
{
    // Layer codes are compared with compara_texto in mode 1, the same mode busca_codigo uses for
    // analysis codes.
    return compara_texto(a.c_str(), b.c_str(), 1) == 0;
}

// Sets the error and returns -1. Callers that must return 0 discard the -1 with the comma
// operator.
int codigo_nulo()
{
    error_pon(LEN("Código nulo"));
    return -1;
}

int codigo_repetido(const std::string& c)
{
    error_mensaje("%s (%s)", LEN("Código repetido"), c.c_str());
    return -1;
}

// Names end up in "|"-separated records: a bar, CR or LF in one would break the file.
bool nombre_valido(const std::string& c)
{
    if (c.find_first_of("|\r\n") == std::string::npos)
        return true;
    error_mensaje("%s (%s)", LEN("Código con caracteres no válidos"), c.c_str());
    return false;
}

} // namespace

int Cdibujo::busca_codigo(const char* texto) const
{
    // Returns the 1-based index of the first non-free code that matches, or 0 for a null, empty or
    // unknown text. The text is not trimmed here.
    if (!texto || !*texto)
        return 0;
    for (size_t i = 0; i < anal.size(); ++i)
        if (!anal[i].libre() && compara_texto(anal[i].cod.c_str(), texto, 1) == 0)
            return static_cast<int>(i) + 1;
    return 0;
}

int Cdibujo::crea_codigo(const char* texto)
{
    // Rejects, in turn, an empty code, a duplicate and a forbidden character, returning 0 for
    // each. On success it returns the new 1-based index.
    std::string c = recorta_texto(texto);
    if (c.empty())
        return codigo_nulo(), 0;
    if (busca_codigo(c.c_str()))
        return codigo_repetido(c), 0;
    if (!nombre_valido(c))
        return 0;
    // The first free slot is reused before the list grows, so the indices of the other codes never
    // change.
    auto libre = std::find_if(anal.begin(), anal.end(), [](const Cana& a) { return a.libre(); });
    if (libre == anal.end())
        libre = anal.insert(anal.end(), Cana());
    libre->cod = c;
    ++modificado;
    return static_cast<int>(libre - anal.begin()) + 1;
}

// Keys other than cod, res and pro change nothing but still mark the drawing modified and return
// 0.
int Cdibujo::pon_campo_codigo(int anai, const char* clave, const char* valor)
{
    if (anai <= 0 || anai > static_cast<int>(anal.size()))
        return condicion_rota("anai<=0 || anai>anal.num()", "vekana", __LINE__);
    std::string k = clave ? clave : "";
    if (k == "cod") {
        std::string c = recorta_texto(valor);
        if (c.empty())
            return codigo_nulo();
        int otro = busca_codigo(c.c_str());
        // A code may be set to its current value, because a match on anai itself is allowed.
        if (otro && otro != anai)
            return codigo_repetido(c);
        if (!nombre_valido(c))
            return -1;
        anal[anai - 1].cod = c;
    } else if (k == "res") {
        anal[anai - 1].res = valor ? valor : "";
    } else if (k == "pro") {
        anal[anai - 1].pro = valor ? valor : "";
    }
    ++modificado;
    return 0;
}

int Cdibujo::elimina_codigo(int ide)
{
    if (ide < 1 || ide > static_cast<int>(anal.size()))
        return condicion_rota("ide<1 || ide>anal.num()", "vekana", __LINE__);
    // The slot is cleared, not erased, so later indices stay valid. Only trailing free slots are
    // removed: with [A, free, C], deleting 3 leaves [A].
    anal[ide - 1] = Cana();
    while (!anal.empty() && anal.back().libre())
        anal.pop_back();
    ++modificado;
    return 0;
}

// modo 0 only looks the layer up. A negative modo deletes the layer if found, yet still returns
// its old index. A positive modo creates a missing layer, with the code as its summary. An empty
// code raises an error only when modo > 0.
int Cdibujo::busca_capa(const char* cod, int modo, bool orden)
{
    std::string c = recorta_texto(cod);
    if (c.empty()) {
        if (modo > 0)
            codigo_nulo();
        return 0;
    }
    int k = 0;
    for (size_t i = 0; i < capl.size(); ++i)
        if (!capl[i].libre() && igual(capl[i].cod, c)) {
            k = static_cast<int>(i) + 1;
            break;
        }
    if (modo < 0 && k)
        elimina_capa(k, false, orden);
    else if (modo > 0 && !k)
        k = crea_capa(c.c_str(), c.c_str(), orden);
    return k;
}

int Cdibujo::crea_capa(const char* cod, const char* res, bool orden)
{
    std::string c = recorta_texto(cod);
    if (c.empty())
        return codigo_nulo(), 0;
    // The lookup uses modo 0, so a duplicate is reported, never deleted or created.
    if (busca_capa(c.c_str(), 0, false))
        return codigo_repetido(c), 0;
    if (!nombre_valido(c))
        return 0;
    auto libre = std::find_if(capl.begin(), capl.end(), [](const Ccap& a) { return a.libre(); });
    if (libre == capl.end())
        libre = capl.insert(capl.end(), Ccap());
    libre->cod = c;
    // The summary defaults to the code. Unlike the code, a summary holding a bar, CR or LF is not
    // rejected; those characters become spaces.
    libre->res = res && *res ? res : c;
    std::replace_if(
        libre->res.begin(), libre->res.end(),
        [](char x) { return x == '|' || x == '\r' || x == '\n'; }, ' ');
    int k = static_cast<int>(libre - capl.begin()) + 1;
    // orden appends the new layer to the display order. Otherwise it stays out of every search
    // until added there.
    if (orden) {
        Centrada e;
        e.indice = k;
        orden_capas.agrega(e);
    }
    ++modificado;
    return k;
}

int Cdibujo::elimina_capa(int capi, bool solo_geometrias, bool orden)
{
    if (capi < 1 || capi > static_cast<int>(capl.size()))
        return condicion_rota("capi<1 || capi>capl.num()", "vekcap", __LINE__);
    // solo_geometrias keeps the layer and its code and empties only its geometries. Otherwise the
    // slot is freed, not removed, so other layer indices stay put.
    if (solo_geometrias)
        capl[capi - 1].geol.clear();
    else
        capl[capi - 1] = Ccap();
    ++modificado;
    // With orden the layer also leaves the display order, and capas_cambiadas' result is returned.
    if (orden) {
        orden_capas.quita_indice(capi, false);
        return capas_cambiadas();
    }
    return 0;
}

int Cdibujo::mueve_capa(int orii, int desi, const char* selector)
{
    if (orii <= 0 || orii > static_cast<int>(capl.size()))
        return condicion_rota("orii<=0 || orii>capl.num()", "vekcap", __LINE__);
    if (desi <= 0 || desi > static_cast<int>(capl.size()))
        return condicion_rota("desi<=0 || desi>capl.num()", "vekcap", __LINE__);
    if (orii == desi)
        return 0;
    Ccap& o = capl[orii - 1];
    Ccap& d = capl[desi - 1];
    // With no selector every geometry moves and the source ends empty.
    if (!selector || !*selector) {
        for (Cgeo& g : o.geol)
            d.geol.push_back(std::move(g));
        o.geol.clear();
    } else {
        char tip = 0;
        int bloi = 0;
        // lee_selector gives the type and block index. A parse failure returns -1 with nothing
        // moved.
        if (lee_selector(selector, tip, bloi))
            return -1;
        // The block index restricts the match only for 'B' when text follows the selector's first
        // character.
        bool con_bloque = tip == 'B' && !recorta_texto(selector + 1).empty();
        for (Cgeo& g : o.geol)
            if (g.tip == tip && (!con_bloque || g.bloi == bloi)) {
                // The matching geometry is copied and limpia is called on the source entry, which
                // stays in o.geol.
                d.geol.push_back(g);
                g.limpia();
            }
    }
    ++modificado;
    return 0;
}

int Cdibujo::pon_codigo_capa(int capi, const char* cod)
{
    if (capi < 1 || capi > static_cast<int>(capl.size()))
        return condicion_rota("capi<1 || capi>capl.num()", "vekcap", __LINE__);
    // The same rules as crea_capa. Keeping the layer's own current code is allowed.
    std::string c = recorta_texto(cod);
    if (c.empty())
        return codigo_nulo();
    int otro = busca_capa(c.c_str(), 0, false);
    if (otro && otro != capi)
        return codigo_repetido(c);
    if (!nombre_valido(c))
        return -1;
    capl[capi - 1].cod = c;
    ++modificado;
    return 0;
}

int Cdibujo::pon_resumen_capa(int capi, const char* res)
{
    if (capi < 1 || capi > static_cast<int>(capl.size()))
        return condicion_rota("capi<1 || capi>capl.num()", "vekcap", __LINE__);
    capl[capi - 1].res = res ? res : "";
    // Bars, CR and LF become spaces so the summary fits the "|"-separated records.
    std::replace_if(
        capl[capi - 1].res.begin(), capl[capi - 1].res.end(),
        [](char x) { return x == '|' || x == '\r' || x == '\n'; }, ' ');
    ++modificado;
    return 0;
}

int Cdibujo::cuenta_capa(int capi, int que, bool derivadas) const
{
    // An out-of-range index reports the broken condition and counts 0.
    if (capi < 1 || capi > static_cast<int>(capl.size())) {
        condicion_rota("capi<1 || capi>capl.num()", "vekcap", __LINE__);
        return 0;
    }
    int n = 0;
    for (const Cgeo& g : capl[capi - 1].geol) {
        if (g.geoi != 0 && !derivadas)
            continue;
        // que 0 counts geometries, 1 counts data and any other value counts points. Derived
        // geometries count only with derivadas.
        n += que == 0 ? 1 : que == 1 ? g.numero_datos() : g.numero_puntos();
    }
    return n;
}

void Cdibujo::cuenta_capas(std::vector<int32_t>& l, int que, bool derivadas) const
{
    l.clear();
    // One entry per slot, free slots included, so l[i] always belongs to layer i+1.
    for (size_t i = 0; i < capl.size(); ++i)
        l.push_back(cuenta_capa(static_cast<int>(i) + 1, que, derivadas));
}

int Cdibujo::ordena_capa(int capi)
{
    if (capi < 1 || capi > static_cast<int>(capl.size()))
        return condicion_rota("capi<1 || capi>capl.num()", "vekcap", __LINE__);
    // Each geometry is rebuilt with its entities sorted by text. Entities that lee cannot read are
    // left out of the rebuilt geometry.
    for (Cgeo& g : capl[capi - 1].geol) {
        std::vector<Centidad> l;
        Centidad e;
        for (int da = 0; da < g.numero_datos(); ++da)
            if (e.lee(g, da) == 0)
                l.push_back(e);
        std::stable_sort(l.begin(), l.end(), [](const Centidad& a, const Centidad& b) {
            // The first byte is compared as unsigned before compara_texto decides, so an empty
            // text (0) comes before any other.
            unsigned char x = a.tex.empty() ? 0 : a.tex[0], y = b.tex.empty() ? 0 : b.tex[0];
            if (x != y)
                return x < y;
            return compara_texto(a.tex.c_str(), b.tex.c_str(), 1) < 0;
        });
        Cgeo n;
        n.tip = g.tip;
        // Only these attributes carry over to the rebuilt geometry. The entities are re-inserted
        // with false, in sorted order.
        n.emin = g.emin, n.emax = g.emax, n.gmin = g.gmin, n.gmax = g.gmax;
        n.ide = g.ide, n.bloi = g.bloi, n.geoi = g.geoi;
        for (const Centidad& x : l)
            n.inserta(x, false);
        g = std::move(n);
    }
    ++modificado;
    return 0;
}

int Cdibujo::elimina_capas_vacias()
{
    bool alguna = false;
    // Removes, highest index first, every non-free layer that has no geometries, taking each out
    // of the display order too. capas_cambiadas runs once more at the end when any went, and the
    // drawing is marked modified even when none did.
    for (int i = static_cast<int>(capl.size()); i >= 1; --i)
        if (!capl[i - 1].libre() && capl[i - 1].geol.empty()) {
            elimina_capa(i, false, true);
            alguna = true;
        }
    if (alguna)
        capas_cambiadas();
    ++modificado;
    return 0;
}

int Cdibujo::analiza_capa(int capi, int que, int alineacion, Fmide_texto mide)
{
    // que 3 runs codes with alignment 10, then summaries with alignment -2, and stops at the first
    // failure.
    if (que == 3) {
        if (int r = analiza_capa(capi, 1, 10, mide))
            return r;
        return analiza_capa(capi, 2, -2, mide);
    }
    // Index 0 is rejected along with out-of-range values.
    if (capi < 0 || capi > static_cast<int>(capl.size()) || capi == 0)
        return condicion_rota("capi<0 || capi>capl.num()", "vekcap", __LINE__);
    int fuente = capi;
    std::string d = capl[capi - 1].cod;
    // When the part before the first '_' names a layer, that layer is the source. Running on
    // "X_COD" therefore reads X again and rebuilds X_COD instead of making "X_COD_COD".
    size_t guion = d.find('_');
    if (guion != std::string::npos) {
        int k = busca_capa(d.substr(0, guion).c_str(), 0, false);
        if (k) {
            fuente = k;
            d = d.substr(0, guion);
        }
    }
    std::string cod = d + (que == 1 ? "_COD" : "_RES");
    int destino = busca_capa(cod.c_str(), 0, false);
    // A missing target layer is created without joining the order directly. It is then inserted
    // through orden_capas.inserta at i+1, where i is the source's 0-based position, so it sits
    // next to its source.
    if (!destino) {
        std::string res = capl[fuente - 1].res + (que == 1 ? LEN(". Códigos") : LEN(". Resúmenes"));
        destino = crea_capa(cod.c_str(), res.c_str(), false);
        if (!destino)
            return 1;
        for (size_t i = 0; i < orden_capas.l.size(); ++i)
            if (orden_capas.l[i].indice == fuente) {
                Centrada e;
                e.indice = destino;
                orden_capas.inserta(static_cast<int>(i) + 1, &e);
                break;
            }
    }
    Ccap& dest = capl[destino - 1];
    // The target is wiped on every run and gets a single text geometry.
    dest.geol.clear();
    dest.geol.push_back(Cgeo());
    Cgeo& t = dest.geol.back();
    t.tip = 'T';
    double h = dest.estilo.fonalt();
    // With no font height in the target's style, 1/500 of the drawing height is used, rounded to
    // two significant digits. A height of 1234567 gives 2469.13; e = 10^(3-1) = 100 and
    // round(24.69) = 25, so h is 2500.
    if (h == 0) {
        double alto = (double(rec.y1) - rec.y0) / 500;
        if (alto > 0) {
            double e = std::pow(10.0, std::floor(std::log10(alto)) - 1);
            alto = std::round(alto / e) * e;
        }
        h = alto;
        dest.estilo.pon_fonalt(h);
    }
    const Ccap& src = capl[fuente - 1];
    Centidad e;
    for (const Cgeo& g : src.geol) {
        // Texts and 'F' geometries are never labelled.
        if (g.tip == 'T' || g.tip == 'F')
            continue;
        for (int da = 0; da < g.numero_datos(); ++da) {
            if (e.lee(g, da) != 0 || !e.texto())
                continue;
            // Closed lines whose signed area from area_puntos is negative are skipped.
            if (e.tip == 'L' && e.cerrada && area_puntos(e.punl.data(), e.punn()) < 0)
                continue;
            std::string texto = e.tex;
            size_t b = texto.find(' ');
            // Codes take the text before the first space and summaries the rest. "A12 Parque
            // norte" gives "A12" or "Parque norte". A text with no space has an empty summary, and
            // a blank part is skipped.
            std::string parte =
                que == 1 ? texto.substr(0, b)
                         : (b == std::string::npos ? std::string() : texto.substr(b + 1));
            size_t a = parte.find_first_not_of(' '), z = parte.find_last_not_of(' ');
            if (a == std::string::npos)
                continue;
            parte = parte.substr(a, z - a + 1);
            // Without mide, the width is 0.8*h per byte: "A12" at h=2500 is 6000 wide.
            double w = mide ? mide(parte.c_str(), dest.estilo, h) : parte.size() * 0.8 * h;
            Cpunto c = e.centroide();
            // The box starts at the centroid, is w by h, and is then placed by alinea_caja with
            // the alignment.
            Crecv caja{c.x, c.y, redondea(c.x + w), redondea(c.y + h)};
            caja = alinea_caja(caja, alineacion);
            Centidad x;
            x.tip = 'T';
            x.punl = {{caja.x0, caja.y0}, {caja.x1, caja.y1}};
            x.pon_texto(parte.c_str());
            t.inserta(x, false);
        }
    }
    // extension runs once, after all the inserts done with false.
    t.extension();
    ++modificado;
    return 0;
}
