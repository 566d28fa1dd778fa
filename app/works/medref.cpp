// References between measurements: the reference text, analytic groups, expansion, and the
// maintenance of both ends of every reference when a measurement is written.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/works/gesmed.h"
#include "app/works/intern/medtexto.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/patron.h"

namespace
{

// Separates the quantity, the relation and the group pattern in the text of an 'R' or 'r' line.
constexpr char PUNTO_MEDIO = '\xB7';
// Quantities closer than this count as equal, and smaller ones are written as an empty quantity.
constexpr double CERO_REF = 0.00001;

bool es_blanco_ref(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

bool mismo_patron(const std::string& a, const std::string& b)
{
    // An empty pattern matches only an empty one.
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    return compara_texto(a.c_str(), b.c_str(), 0) == 0;
}

// Whether the list holds a line of that kind naming that relation with that pattern.
bool existe_referencia(const gesmed& lista, char tipo, int32_t relacion, const std::string& patron)
{
    return busca_referencia(lista, patron, tipo, relacion) != 0;
}

} // namespace

int32_t lee_referencia(std::string_view texto, std::string* patron)
{
    if (patron)
        patron->clear();
    // The text is "<quantity>·<relation>·<pattern>". For example, "·347·muros" gives 347 and
    // "muros". Without a dot the result is 0; without a second dot the pattern stays empty.
    const size_t p = texto.find(PUNTO_MEDIO);
    if (p == std::string_view::npos)
        return 0;
    std::string_view resto = texto.substr(p + 1);
    const int32_t relacion = medicion::lee_entero(resto.substr(0, resto.find(PUNTO_MEDIO)));
    const size_t q = resto.find(PUNTO_MEDIO);
    if (patron && q != std::string_view::npos) {
        std::string_view g = resto.substr(q + 1);
        while (!g.empty() && es_blanco_ref(g.front()))
            g.remove_prefix(1);
        while (!g.empty() && es_blanco_ref(g.back()))
            g.remove_suffix(1);
        patron->assign(g);
    }
    return relacion;
}

bool grupo_coincide(std::string_view nombres, const std::string& patron)
{
    // A pattern holding any of "*?[( " is matched as an expression against each name; otherwise
    // each name must equal it under compara_texto. Names are the blank-separated words of the 'G'
    // text, and the first match decides.
    const bool expresion = patron.find_first_of("*?[( ") != std::string::npos;
    size_t i = 0;
    while (i < nombres.size()) {
        while (i < nombres.size() && es_blanco_ref(nombres[i]))
            ++i;
        size_t j = i;
        while (j < nombres.size() && !es_blanco_ref(nombres[j]))
            ++j;
        if (j > i) {
            const std::string nombre(nombres.substr(i, j - i));
            if (expresion ? coincide_expresion(nombre.c_str(), patron.c_str(), false) == 0
                          : compara_texto(nombre.c_str(), patron.c_str(), 0) == 0)
                return true;
        }
        i = j;
    }
    return false;
}

int busca_referencia(const gesmed& lista, const std::string& patron, char tipo, int32_t relacion)
{
    std::string p;
    for (size_t i = 0; i < lista.lineas.size(); ++i) {
        const gesmed::Clinmed& l = lista.lineas[i];
        if (l.tipo == tipo && lee_referencia(l.texto, &p) == relacion && mismo_patron(p, patron))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void pon_referencia(gesmed::Clinmed& linea, double cantidad, char tipo, int32_t relacion,
                    const std::string& patron)
{
    if (tipo != 'R' && tipo != 'r')
        return;
    linea.tipo = tipo;
    // A near-zero quantity leaves the text starting with the dot, which lee_real then reads as 0.
    linea.texto = std::fabs(cantidad) < CERO_REF ? std::string() : real_texto(cantidad, -1);
    linea.texto += PUNTO_MEDIO;
    linea.texto += std::to_string(relacion);
    linea.texto += PUNTO_MEDIO;
    linea.texto += patron;
}

void gesmed::filtra_grupo(const char* patron)
{
    if (!patron || !*patron)
        return;
    const std::string p(patron);
    bool dentro = false;
    std::vector<Clinmed> r;
    // Each 'G' line switches dentro, so a matching group is kept from its 'G' line to the next
    // 'G'. Lines before the first 'G' are dropped. A null or empty pattern keeps every line.
    for (Clinmed& l : lineas) {
        if (l.tipo == 'G')
            dentro = grupo_coincide(l.texto, p);
        if (dentro)
            r.push_back(std::move(l));
    }
    lineas = std::move(r);
}

double gesmed::suma_grupo(const char* patron) const
{
    if (!patron || !*patron)
        return total;
    const std::string p(patron);
    bool dentro = false;
    double s = 0;
    // 'G' lines, lines before the first 'G', and kinds 'P', 'S' and 'T' add nothing. Without a
    // pattern, the stored total is returned instead.
    for (const Clinmed& l : lineas) {
        if (l.tipo == 'G') {
            dentro = grupo_coincide(l.texto, p);
            continue;
        }
        if (dentro && l.tipo != 'P' && l.tipo != 'S' && l.tipo != 'T')
            s += l.parcial;
    }
    return s;
}

int gesmed::expande(int profundidad)
{
    // Columns off in the mask get their defaults (column 0 as 1, the others as 0), and after that
    // every column counts.
    for (Clinmed& l : lineas)
        for (int j = 0; j < 4; ++j)
            if (!(mascara & (1 << j)))
                l.valor[j] = j == 0 ? 1 : 0;
    mascara = MED_TODAS;
    size_t i = 0;
    while (i < lineas.size()) {
        if (lineas[i].tipo == 'r') {
            lineas.erase(lineas.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (lineas[i].tipo != 'R') {
            ++i;
            continue;
        }
        std::string patron;
        const int32_t relacion = lee_referencia(lineas[i].texto, &patron);
        gesmed otra(m_doc, -1);
        if (const int e = otra.lee(relacion))
            return e;
        otra.filtra_grupo(patron.c_str());
        // Below the depth limit the referenced lines are expanded first. At the limit, their own
        // 'R' lines are inserted as they are.
        if (profundidad + 1 < MED_PROFUNDIDAD)
            if (const int e = otra.expande(profundidad + 1))
                return e;
        lineas.erase(lineas.begin() + static_cast<std::ptrdiff_t>(i));
        const size_t n = otra.lineas.size();
        lineas.insert(lineas.begin() + static_cast<std::ptrdiff_t>(i),
                      std::make_move_iterator(otra.lineas.begin()),
                      std::make_move_iterator(otra.lineas.end()));
        // Skips the inserted lines so they are not expanded again at this level. For [A, R, B]
        // with three referenced lines, the list becomes [A, x1, x2, x3, B] and i moves from 1 to
        // 4.
        i += n;
    }
    return 0;
}

int gesmed::refalta(int indice)
{
    if (indice < 0 || static_cast<size_t>(indice) >= lineas.size() ||
        lineas[static_cast<size_t>(indice)].tipo != 'R')
        return 0;
    std::string patron;
    const int32_t b = lee_referencia(lineas[static_cast<size_t>(indice)].texto, &patron);
    if (b == 0) {
        error_pon("gesmed::refalta:!rcc");
        return MED_SIN_RELACION;
    }
    gesmed otra(m_doc, -1);
    if (const int e = otra.lee(b))
        return e;
    Clinmed r;
    // The back-reference names this measurement with the same pattern and a zero quantity, which
    // refactualiza later fills.
    pon_referencia(r, 0, 'r', m_relacion, patron);
    otra.lineas.push_back(std::move(r));
    return otra.graba(0, true, true);
}

int gesmed::refbaja(int indice)
{
    if (indice < 0 || static_cast<size_t>(indice) >= lineas.size())
        return 0;
    const char tipo = lineas[static_cast<size_t>(indice)].tipo;
    if (tipo != 'R' && tipo != 'r')
        return 0;
    std::string patron;
    const int32_t b = lee_referencia(lineas[static_cast<size_t>(indice)].texto, &patron);
    if (b == 0) {
        error_pon("gesmed::refbaja:!rcc");
        return MED_SIN_RELACION;
    }
    gesmed otra(m_doc, -1);
    if (const int e = otra.lee(b))
        return e;
    // The other end holds the opposite kind. When that end is the 'R' line, removing it changes
    // the other measurement's results, so it is recalculated before writing.
    const char opuesto = tipo == 'R' ? 'r' : 'R';
    const int k = busca_referencia(otra, patron, opuesto, m_relacion);
    if (k == 0) {
        error_pon("gesmed::refbusca:!rcc");
        return MED_SIN_RELACION;
    }
    (void)otra.elimina(k - 1);
    if (opuesto == 'R') {
        otra.calcula(0, true);
        return otra.graba(0, true, false);
    }
    return otra.graba(0, true, true);
}

int gesmed::refactualiza(int indice, int profundidad)
{
    std::vector<Ceslabon> cadena{{m_relacion, this}};
    return refactualiza_cadena(indice, profundidad, cadena);
}

// `cadena` holds the measurements written on the way from the one under maintenance (in
// memory, first) to this one. Passing a quantity to one of them again is a loop: it has
// settled when that measurement already holds the quantity, and is circular otherwise. A
// measurement reached twice along different ways (two references to one) is no loop.
int gesmed::refactualiza_cadena(int indice, int profundidad, std::vector<Ceslabon>& cadena)
{
    const auto circular = [&] {
        error_mensaje("%s (%s)", LEN("Referencia circular"),
                      medicion::rotulo_relacion(*m_doc, m_relacion).c_str());
        return MED_CIRCULAR;
    };
    // The depth test comes before the line checks, so going too deep counts as circular even for a
    // line that would be ignored.
    if (profundidad > MED_PROFUNDIDAD)
        return circular();
    if (indice < 0 || static_cast<size_t>(indice) >= lineas.size() ||
        lineas[static_cast<size_t>(indice)].tipo != 'r')
        return 0;
    std::string patron;
    const int32_t a = lee_referencia(lineas[static_cast<size_t>(indice)].texto, &patron);
    if (a == 0) {
        error_pon("doctabmed::refactualiza:!rcc");
        return MED_SIN_RELACION;
    }
    // The group sum is what the measurement at `a` should hold. Nothing is passed on when the 'r'
    // line already records it.
    const double q = suma_grupo(patron.c_str());
    if (std::fabs(q - medicion::lee_real(lineas[static_cast<size_t>(indice)].texto)) < CERO_REF)
        return 0;
    const auto en_cadena = std::find_if(cadena.begin(), cadena.end(),
                                        [a](const Ceslabon& e) { return e.relacion == a; });
    if (en_cadena != cadena.end()) {
        // The first link is this measurement in memory. Later links were already written, so they
        // are read back from storage with their new quantities.
        gesmed guardada(m_doc, -1);
        const gesmed* otra = en_cadena->lista;
        if (!otra) {
            if (const int e = guardada.lee(a))
                return e;
            otra = &guardada;
        }
        const int k = busca_referencia(*otra, patron, 'R', m_relacion);
        if (k == 0 || std::fabs(medicion::lee_real(otra->lineas[static_cast<size_t>(k - 1)].texto) -
                                q) >= CERO_REF)
            return circular();
        pon_referencia(lineas[static_cast<size_t>(indice)], q, 'r', a, patron);
        return 0;
    }
    // The quantity is recorded here before the other end is written, so a loop that comes back
    // finds it settled.
    pon_referencia(lineas[static_cast<size_t>(indice)], q, 'r', a, patron);
    gesmed otra(m_doc, -1);
    if (const int e = otra.lee(a))
        return e;
    if (busca_referencia(otra, patron, 'R', m_relacion) == 0) {
        error_pon("doctabmed::refactualiza:!lin");
        return MED_SIN_RELACION;
    }
    // Every line of that reference receives the quantity: with two of them, the first
    // alone would be updated twice and the second never.
    std::string p;
    for (Clinmed& l : otra.lineas)
        if (l.tipo == 'R' && lee_referencia(l.texto, &p) == m_relacion && mismo_patron(p, patron))
            pon_referencia(l, q, 'R', m_relacion, patron);
    otra.calcula(0, true);
    if (const int e = otra.graba(0, true, false))
        return e;
    // Pushed only for the recursion and popped after it, so the chain stays the path from the
    // start. Each 'r' line of `a` then passes the new totals on to the measurements that use `a`,
    // stopping at the first error.
    cadena.push_back({a, nullptr});
    int estado = 0;
    for (size_t j = 0; j < otra.lineas.size() && estado == 0; ++j)
        if (otra.lineas[j].tipo == 'r')
            estado = otra.refactualiza_cadena(static_cast<int>(j), profundidad + 1, cadena);
    cadena.pop_back();
    return estado;
}

int gesmed::mantiene_referencias(int32_t relacion)
{
    if (relacion == 0)
        return 0;
    // The stored version is compared with this one in memory to find the references that were
    // added or removed.
    gesmed viejo(m_doc, -1);
    if (const int e = viejo.lee(relacion))
        return e;
    std::string patron;
    for (size_t i = 0; i < viejo.lineas.size(); ++i) {
        const Clinmed& l = viejo.lineas[i];
        if (l.tipo != 'R' && l.tipo != 'r')
            continue;
        const int32_t otra = lee_referencia(l.texto, &patron);
        // An 'R' or 'r' line gone from the new version loses its other end; failures there are not
        // reported.
        if (!existe_referencia(*this, l.tipo, otra, patron))
            (void)viejo.refbaja(static_cast<int>(i));
    }
    for (size_t i = 0; i < lineas.size(); ++i) {
        const Clinmed& l = lineas[i];
        if (l.tipo != 'R')
            continue;
        const int32_t otra = lee_referencia(l.texto, &patron);
        // A new 'R' line gets its back-reference in the referenced measurement, and an error stops
        // the maintenance.
        if (!existe_referencia(viejo, 'R', otra, patron))
            if (const int e = refalta(static_cast<int>(i)))
                return e;
    }
    for (size_t i = 0; i < lineas.size();) {
        if (lineas[i].tipo != 'r') {
            ++i;
            continue;
        }
        std::vector<Ceslabon> cadena{{relacion, this}};
        const int e = refactualiza_cadena(static_cast<int>(i), 0, cadena);
        // A loop aborts with -1, its message already recorded. Any other failure drops that 'r'
        // line and goes on without advancing i.
        if (e == MED_CIRCULAR)
            return -1;
        if (e != 0) {
            lineas.erase(lineas.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    return 0;
}
