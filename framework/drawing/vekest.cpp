// Recalculation, the check after reading, and the statistics of the drawing.
#include <algorithm>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/drawing/dibujo.h"

namespace
{

constexpr const char* TIPOS = "TBLCF";

// Returns the row of a geometry type in TIPOS, or -1 for any other letter. The zero check matters
// because std::strchr also finds the terminating null, which would give row 5.
int fila(char tip)
{
    const char* p = tip ? std::strchr(TIPOS, tip) : nullptr;
    return p ? static_cast<int>(p - TIPOS) : -1;
}

// Labels follow the order of TIPOS. Any row outside 0 to 3 gets the last label.
const char* etiqueta(int f)
{
    switch (f) {
    case 0:
        return LEN("Textos");
    case 1:
        return LEN("Bloques");
    case 2:
        return LEN("Líneas");
    case 3:
        return LEN("Arcos");
    default:
        return LEN("Referencias");
    }
}

// Zero becomes an empty string, so zero cells in the report stay blank.
std::string miles(int32_t n)
{
    return n == 0 ? std::string() : std::string(entero_texto_miles(n));
}

// The widths 4+8+10+12+6, plus the two spaces, add up to 42, which is the length of the dashed
// rule in informe_estadistica.
std::string linea_informe(const char* a, const std::string& b, const std::string& c,
                          const std::string& d, const std::string& e, const char* f)
{
    return formatea("%-4s%8s%10s%12s%6s  %s", a, b.c_str(), c.c_str(), d.c_str(), e.c_str(), f);
}

} // namespace

// Block extents are updated first. The drawing rectangle is then rebuilt from layer geometries,
// and each of the three order lists is synchronised with the 1-based indices of the entries that
// are not free.
int Cdibujo::calcula()
{
    for (Cblo& b : blol)
        extension_bloque(b);
    bool vacio = true;
    // The rectangle r starts default-constructed with vacio true, and both are passed to une_rec
    // for each geometry that counts.
    Crecv r;
    for (Ccap& c : capl) {
        if (c.emax == 0)
            c.emax = 24;
        for (Cgeo& g : c.geol) {
            // Geometries with no type, or whose extension() returns non-zero, are left out of the
            // rectangle and keep their old visible range.
            if (g.tip == 0 || g.extension() != 0)
                continue;
            une_rec(r, vacio, g.rec);
            if (g.emax == 0)
                g.emax = 24;
            // The visible range is the overlap of the geometry's range and the layer's. For
            // example, a geometry 5..30 in a layer 10..24 gets 10..24.
            g.gmin = std::max(g.emin, c.emin);
            g.gmax = std::min(g.emax, c.emax);
        }
    }
    // rec is overwritten even when no geometry qualified.
    rec = r;
    std::vector<int32_t> l;
    for (size_t i = 0; i < capl.size(); ++i)
        if (!capl[i].libre())
            l.push_back(static_cast<int32_t>(i) + 1);
    orden_capas.sincroniza(l);
    l.clear();
    for (size_t i = 0; i < blol.size(); ++i)
        if (!blol[i].libre())
            l.push_back(static_cast<int32_t>(i) + 1);
    orden_bloques.sincroniza(l);
    l.clear();
    for (size_t i = 0; i < anal.size(); ++i)
        if (!anal[i].libre())
            l.push_back(static_cast<int32_t>(i) + 1);
    // Only the result of synchronising the code order is returned.
    return orden_codigos.sincroniza(l);
}

int Cdibujo::chequea(std::vector<std::string>* informe)
{
    persona().abre_proceso(LEN("Chequeando"));
    std::vector<std::string> propio;
    std::vector<std::string>& inf = informe ? *informe : propio;

    // A negative result from depura removes the geometry, and a positive one means data were
    // dropped. The number g counts only the geometries that were kept, so if G1 is removed, the
    // next geometry is also reported as G1.
    auto depura = [&](std::vector<Cgeo>& gl, char letra, int i) {
        int g = 1;
        for (size_t k = 0; k < gl.size();) {
            int r = gl[k].depura();
            if (r < 0) {
                inf.push_back(formatea("%c%d-G%d: %s", letra, i, g, LEN("Sin datos. Eliminado")));
                gl.erase(gl.begin() + k);
                continue;
            }
            if (r > 0)
                inf.push_back(
                    formatea("%c%d-G%d: %s", letra, i, g, LEN("Eliminados datos. Modificado")));
            ++k;
            ++g;
        }
    };
    for (size_t i = 0; i < blol.size(); ++i)
        depura(blol[i].geol, 'B', static_cast<int>(i) + 1);
    // rec is cleared here so that calcula rebuilds it only from the geometries that survive.
    rec = Crecv();
    for (size_t i = 0; i < capl.size(); ++i) {
        if (capl[i].emax == 0)
            capl[i].emax = 24;
        depura(capl[i].geol, 'C', static_cast<int>(i) + 1);
    }
    calcula();
    // All messages are joined with CRLF and shown together as one text, and only when there is at
    // least one.
    if (!inf.empty()) {
        std::string t;
        for (const std::string& s : inf)
            t += s + "\r\n";
        Clis l = Clis::Clis_texto(t.c_str());
        persona().presenta_texto(l);
    }
    persona().cierra_proceso();
    return 0;
}

// Each row uses four slots of e.t: geometries, data, points and zero data. Slots 21 and 22 count
// negative data and the sum of their magnitudes, and slots 23 to 25 repeat the first three for
// geometries with geoi set. For example, datl {3, 0, -4} on an L moves one from slot 9 to slot 11,
// adds 1 to slot 21 and adds 4 to slot 22.
void Cdibujo::acumula(Cestadistica& e, const Cgeo& g)
{
    int f = fila(g.tip);
    if (f < 0)
        return;
    int nd = g.numero_datos(), np = g.numero_puntos();
    if (g.geoi != 0) {
        e.t[23] += 1;
        e.t[24] += nd;
        e.t[25] += np;
    }
    e.t[f * 4] += 1;
    e.t[f * 4 + 1] += nd;
    e.t[f * 4 + 2] += np;
    for (int32_t d : g.datl) {
        if (d == 0) {
            e.t[f * 4 + 1] -= 1;
            e.t[f * 4 + 3] += 1;
        } else if (d < 0) {
            e.t[21] += 1;
            e.t[22] += -d;
        }
    }
}

// Layers are visited in orden_capas order. Out-of-range or free layers are skipped, and so are
// inactive or diffuse entries when salta is set.
int Cdibujo::estadistica(Cestadistica& e, bool salta) const
{
    e = Cestadistica();
    for (const Centrada& o : orden_capas.l) {
        if (o.indice < 1 || o.indice > static_cast<int>(capl.size()))
            continue;
        if (salta && (o.inactiva || o.difusa))
            continue;
        const Ccap& c = capl[o.indice - 1];
        if (c.libre())
            continue;
        for (const Cgeo& g : c.geol)
            acumula(e, g);
    }
    return 0;
}

// An index out of range yields empty statistics and so an empty string. Without derivadas, only
// geometries with geoi 0 are counted.
std::string Cdibujo::resumen_capa(int capi, int columna, bool derivadas) const
{
    Cestadistica e;
    if (capi >= 1 && capi <= static_cast<int>(capl.size()))
        for (const Cgeo& g : capl[capi - 1].geol)
            if (g.geoi == 0 || derivadas)
                acumula(e, g);
    return texto_estadistica(e, columna);
}

void Cdibujo::resumenes_capas(std::vector<std::string>& l, int columna, bool derivadas) const
{
    l.clear();
    for (size_t i = 0; i < capl.size(); ++i)
        l.push_back(resumen_capa(static_cast<int>(i) + 1, columna, derivadas));
}

// c picks one column (0 to 3) from every row, and zero values print nothing. For lines in columns
// 1 and 2, the negative-data share is split out as P: an L value of 10 with slot 21 at 3 gives "L7
// P3". In column 1, "n" and the zero-data count follow directly.
std::string texto_estadistica(const Cestadistica& e, int c)
{
    std::string r;
    auto pon = [&](char letra, int32_t n) {
        if (!n)
            return;
        if (!r.empty())
            r += ' ';
        r += letra;
        r += std::to_string(n);
    };
    for (int f = 0; f < 5; ++f) {
        int32_t v = e.t[f * 4 + c];
        if (!v)
            continue;
        if (TIPOS[f] == 'L' && (c == 1 || c == 2)) {
            pon('L', v - e.t[20 + c]);
            pon('P', e.t[20 + c]);
        } else {
            pon(TIPOS[f], v);
        }
        if (c == 1 && e.t[f * 4 + 3]) {
            r += 'n';
            r += std::to_string(e.t[f * 4 + 3]);
        }
    }
    return r;
}

// Appends to l without clearing it. The order is: the column totals, one line per non-empty row,
// the Lo/Le split when only some counted geometries are derived, and a footer naming the columns.
int Cdibujo::informe_estadistica(std::vector<std::string>& l, bool salta) const
{
    Cestadistica e;
    if (int r = estadistica(e, salta))
        return r;
    int32_t tot[4] = {0};
    for (int f = 0; f < 5; ++f)
        for (int k = 0; k < 4; ++k)
            tot[k] += e.t[f * 4 + k];
    const std::string regla(42, '-');
    l.push_back(linea_informe("G", miles(tot[0]), miles(tot[1]), miles(tot[2]), miles(tot[3]),
                              LEN("TODO")));
    l.push_back(regla);
    for (int f = 0; f < 5; ++f) {
        const int32_t* x = e.t + f * 4;
        if (!x[0])
            continue;
        if (TIPOS[f] == 'L' && e.t[21]) {
            // Points of open lines are all L points minus those of closed lines. For example, 100
            // - 40 gives 60.
            int32_t abiertos = x[2] - e.t[22];
            l.push_back(linea_informe("La", miles(x[0]), miles(x[1] - e.t[21]), miles(abiertos),
                                      miles(x[3]), LEN("Líneas abiertas")));
            // The closed-line count is filled in only when no open points remain.
            l.push_back(linea_informe("Lc", abiertos == 0 ? miles(x[0]) : std::string(),
                                      miles(e.t[21]), miles(e.t[22]), "", LEN("Líneas cerradas")));
            continue;
        }
        char letra[2] = {TIPOS[f], 0};
        l.push_back(
            linea_informe(letra, miles(x[0]), miles(x[1]), miles(x[2]), miles(x[3]), etiqueta(f)));
    }
    if (e.t[23] && e.t[23] != e.t[8]) {
        l.push_back(regla);
        l.push_back(linea_informe("Lo", miles(e.t[8] - e.t[23]), miles(e.t[9] - e.t[24]),
                                  miles(e.t[10] - e.t[25]), "", LEN("Líneas originales")));
        l.push_back(linea_informe("Le", miles(e.t[23]), miles(e.t[24]), miles(e.t[25]), "",
                                  LEN("Líneas escaladas")));
    }
    l.push_back(regla);
    l.push_back(linea_informe("", LEN("geos"), LEN("entes"), LEN("puntos"), LEN("nulos"), ""));
    return 0;
}
