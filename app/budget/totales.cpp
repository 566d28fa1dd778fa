/*
 * Computes, for a root concept, the total quantity of every concept reached down the
 * decomposition, for the budget (phase 0) or for one phase. lee_filas_tot reads the decomposition
 * rows ordered by parent, applying factors and percentage rows. totales_fase_tot groups the rows
 * by parent and gives each group a level above the levels of all its children's groups, stopping
 * with a circular-structure report when no pass can progress. It then pushes quantities down from
 * the highest level into an ide-ordered list. cantidades_totales subtracts the previous phase for
 * a partial phase, cantidad_total walks upward from a concept to concept 1, ordena_totales sorts
 * the result, and calcula_totales_presupuesto stores it in doc.totales(). Progress messages can
 * cancel the long loops.
 */
#include "app/budget/totales.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/medlin.h"
#include "app/db/Cconsulta.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"
#include "platform/ado/Valor.h"

namespace
{

// The level passes give up here: a deeper structure is taken for a circular one.
constexpr int MAX_VUELTAS_TOT = 30;

// One decomposition row as the totals read it.
struct Cfila_tot {
    // com is the parent's ide and des the child's.
    int32_t com = 0;
    int32_t des = 0;
    double q = 0;  // quantity
    double qp = 0; // quantity with percentages
    // The child's type, class and code, used for decimals, percentage rows and sorting.
    int32_t tip_des = 0;
    int32_t cla_des = 0;
    std::string cod;
    int grupo = -1; // the group whose parent is the child; -1 when the child has none
};

// Consecutive rows of one parent.
struct Cgrupo_tot {
    // primero and ultimo are inclusive indexes into the row vector.
    int32_t com = 0;
    int primero = 0;
    int ultimo = 0;
    int nivel = 0; // 0: not yet assigned
};

// "" for a non-text value or a null text pointer.
std::string texto_tot(const Cdato& d)
{
    if (d.tipo() != DATO_TEXTO || !d.texto())
        return {};
    return std::string(d.texto(), static_cast<size_t>(d.longitud()));
}

// Records the cancellation message and returns its status.
int cancelado_tot()
{
    return error_mensaje("%s", LEN("Operación cancelada"));
}

// Whether a percentage code (its part before the first '%' or '&') applies to `otro`.
bool aplica_porcentaje_tot(const std::string& porcentaje, const std::string& otro)
{
    // For example, "MO%" compares only "MO", so it applies to "MO12" but not to "MA1". A code
    // without '%' or '&' applies to any code it is a prefix of, and "%" applies to every code.
    const size_t p = porcentaje.find_first_of("%&");
    const size_t n = p == std::string::npos ? porcentaje.size() : p;
    return otro.compare(0, n, porcentaje, 0, n) == 0;
}

// Reads the decomposition rows of the budget or of a phase, ordered by parent and position.
int lee_filas_tot(Cpresupuesto& doc, std::vector<Cfila_tot>& filas, int32_t fase,
                  bool solo_capitulos, bool tendencia)
{
    // Phase 0 reads rcc quantities. A phase reads its fasrcc rows, taking the canten column when
    // tendencia is set. Zero quantities are excluded in the query itself.
    std::string sql;
    if (fase == 0) {
        sql = "select com, des, rcc.can, rcc.fac, rcc.pre, con1.tip, con1.cla, con2.tip, "
              "con2.cla, con2.cod from rcc, con con1, con con2 where rcc.can<>0 "
              "and con1.ide=com and con2.ide=des ";
    } else {
        const std::string c = tendencia ? "canten" : "can";
        sql = "select com, des, fasrcc." + c +
              ", fasrcc.fac, fasrcc.pre, con1.tip, con1.cla, con2.tip, con2.cla, con2.cod "
              "from rcc, fasrcc, con con1, con con2 where fasrcc.rcc=rcc.ide and "
              "fasrcc.fas=? and fasrcc." +
              c + "<>0 and con1.ide=com and con2.ide=des ";
    }
    if (solo_capitulos)
        sql += "and con1.tip=1 ";
    sql += "order by com, pos";
    // The phase parameter is bound only in the phase query.
    const ado::Valor p[] = {ado::Valor(static_cast<int>(fase))};
    Cconsulta q(doc);
    if (const int e = fase ? q.ejecuta(sql.c_str(), p) : q.ejecuta(sql.c_str()))
        return e;
    const Cajustes& a = doc.ajustes();
    int n = 0;
    for (; !q.fin();) {
        // Every 100 rows a progress message is shown, and a non-zero return means the user
        // cancelled.
        if (++n % 100 == 0 && aviso_avance(n, 0, "%d", n) != 0)
            return cancelado_tot();
        Cdato d[10];
        for (int i = 0; i < 10; ++i)
            if (const int e = q.lee_columna(i, d[i]))
                return e;
        Cfila_tot f;
        f.com = d[0].entero();
        f.des = d[1].entero();
        const double fac = d[3].real();
        const double pre = d[4].real();
        const int32_t tip_com = d[5].entero();
        f.tip_des = d[7].entero();
        f.cla_des = d[8].entero();
        f.cod = texto_tot(d[9]);
        // The quantity is rounded to the decimals for the parent's and child's types. A non-zero
        // factor multiplies it, so can 2.5 with factor 3 gives 7.5.
        const int32_t dc = a.dec_cantidad(tip_com, f.tip_des);
        f.q = redondea(d[2].real(), dc);
        if (std::fabs(fac) >= CERO_PRESUPUESTO)
            f.q = redondea(fac * f.q, dc);
        f.qp = f.q;
        // For a percentage row (child type 7, class 4), the walk goes back only over rows of the
        // same parent, so rows after it are untouched. A second applicable percentage compounds on
        // the already grown qp: for example, qp 10 becomes 10.5 at rate 0.05.
        if (f.tip_des == 7 && f.cla_des == 4) {
            // The rows above it of the same parent that it applies to grow by its rate.
            for (size_t j = filas.size(); j-- > 0 && filas[j].com == f.com;)
                if (aplica_porcentaje_tot(f.cod, filas[j].cod))
                    filas[j].qp += filas[j].qp * f.q;
            // Its own quantity becomes price times rate, and qp 0 keeps it out of the accumulated
            // totals.
            f.q = redondea(pre * f.q, a.deci_efectivo());
            f.qp = 0;
        }
        filas.push_back(std::move(f));
        if (const int e = q.siguiente())
            return e;
    }
    return 0;
}

// Shows the parents that no level could be given and records the circular message.
void informa_circular_tot(Cpresupuesto& doc, const std::vector<Cgrupo_tot>& grupos)
{
    (void)error_mensaje("%s", LEN("La estructura de conceptos tiene referencias circulares"));
    std::string texto = "ERROR: ";
    texto += ultimo_error;
    texto += "\r\n";
    for (const Cgrupo_tot& g : grupos)
        if (g.nivel == 0) {
            texto += doc.conceptos().descripcion(g.com, 1);
            texto += "\r\n";
        }
    (void)persona().presenta_texto(Clis::Clis_texto(texto.c_str()));
}

// The totals of one phase (or the budget), not partial.
int totales_fase_tot(Cpresupuesto& doc, std::vector<Ctotal>& lista, int32_t raiz, int32_t fase,
                     bool solo_capitulos, bool tendencia)
{
    // The list is emptied first, so every error return before the final pass leaves it empty.
    lista.clear();
    std::vector<Cfila_tot> filas;
    if (const int e = lee_filas_tot(doc, filas, fase, solo_capitulos, tendencia && fase != 0))
        return e;

    if (aviso_texto("%s", LEN("Ordenando ...")) != 0)
        return cancelado_tot();
    std::vector<Cgrupo_tot> grupos;
    // The rows arrive ordered by com, so each parent's rows form one run.
    for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
        if (grupos.empty() || grupos.back().com != filas[i].com)
            grupos.push_back({filas[i].com, i, i, 0});
        grupos.back().ultimo = i;
    }
    // Each row is linked to the group whose parent is its child, found by bisection over groups in
    // com order.
    for (Cfila_tot& f : filas) {
        auto it = std::lower_bound(grupos.begin(), grupos.end(), f.des,
                                   [](const Cgrupo_tot& g, int32_t i) { return g.com < i; });
        f.grupo =
            it != grupos.end() && it->com == f.des ? static_cast<int>(it - grupos.begin()) : -1;
    }

    // Pass u gives level u to each unassigned group whose children are leaves or sit in groups
    // with levels below u. For a chain A→B→C, pass 1 gives B's group 1 and pass 2 gives A's group
    // 2. A's group is not ready in pass 1 even if B's was assigned earlier in that same pass,
    // because B's level 1 is not below 1.
    size_t pendientes = grupos.size();
    int niveles = 0;
    for (int u = 1; pendientes > 0; ++u) {
        bool asignado = false;
        // Passes 1 to 29 can assign levels. A 30th pass, or any pass that assigns nothing, reports
        // the circular structure and returns 0 with an empty list.
        if (u < MAX_VUELTAS_TOT) {
            if (aviso_texto("%s %d", LEN("Ordenando"), u) != 0)
                return cancelado_tot();
            for (size_t i = grupos.size(); i-- > 0;) {
                Cgrupo_tot& g = grupos[i];
                if (g.nivel != 0)
                    continue;
                bool listo = true;
                for (int r = g.primero; r <= g.ultimo && listo; ++r) {
                    const int h = filas[r].grupo;
                    listo = h < 0 || (grupos[h].nivel != 0 && grupos[h].nivel < u);
                }
                if (listo) {
                    g.nivel = u;
                    asignado = true;
                    --pendientes;
                }
            }
        }
        if (!asignado) {
            informa_circular_tot(doc, grupos);
            lista.clear();
            return 0;
        }
        niveles = u;
    }

    // Every concept that can get an entry, ordered by ide, so that entries are found by
    // bisection and never inserted in the middle; the list takes those reached.
    std::vector<int32_t> ides{raiz};
    for (const Cfila_tot& f : filas)
        ides.push_back(f.des);
    std::sort(ides.begin(), ides.end());
    ides.erase(std::unique(ides.begin(), ides.end()), ides.end());
    // The position of an ide in ides. For an ide not in ides it is the insertion point, which
    // callers check.
    const auto indice = [&](int32_t ide) {
        return static_cast<size_t>(std::lower_bound(ides.begin(), ides.end(), ide) - ides.begin());
    };
    // There is one entry per possible concept, and presente marks the ones reached. vuelca moves
    // the reached entries into the list in ide order, and busca and the phase merge rely on that
    // order.
    std::vector<Ctotal> entradas(ides.size());
    std::vector<char> presente(ides.size(), 0);
    for (size_t i = 0; i < ides.size(); ++i)
        entradas[i].ide = ides[i];
    const auto vuelca = [&]() {
        for (size_t i = 0; i < ides.size(); ++i)
            if (presente[i])
                lista.push_back(std::move(entradas[i]));
    };

    // The root always has an entry, with quantity and accumulated quantity 1.
    const size_t r = indice(raiz);
    presente[r] = 1;
    entradas[r].tip = doc.conceptos().tip(raiz);
    entradas[r].can = entradas[r].acu = 1;

    const int32_t decr = doc.ajustes().decr;
    // Levels are processed from the highest down. Every parent of a group has a higher level than
    // the group, so a concept's totals are complete before they are passed to its children.
    for (int nivel = niveles; nivel >= 1; --nivel) {
        if (aviso_texto("%s %d", LEN("Calculando"), nivel) != 0) {
            // On cancellation, the entries reached so far are still moved into the list before the
            // cancel status is returned.
            vuelca();
            return cancelado_tot();
        }
        for (const Cgrupo_tot& g : grupos) {
            if (g.nivel != nivel)
                continue;
            const size_t p = indice(g.com);
            // Groups not reached from the root are skipped, so concepts outside the root's tree
            // never get entries.
            if (p >= ides.size() || ides[p] != g.com || !presente[p])
                continue;
            Ctotal& padre = entradas[p];
            // Only parents get a level. Leaves are never written here, which is what solo_basicos
            // filters on.
            padre.nivel = nivel;
            for (int i = g.primero; i <= g.ultimo; ++i) {
                const Cfila_tot& f = filas[i];
                const size_t h = indice(f.des);
                presente[h] = 1;
                Ctotal& hijo = entradas[h];
                hijo.tip = f.tip_des;
                // For example, a parent with can 2 and a row q of 3.5 adds 7 to the child, rounded
                // to decr. Several parents add up.
                hijo.can += redondea(padre.can * f.q, decr);
                hijo.acu += redondea(padre.acu * f.qp, decr);
            }
        }
    }
    vuelca();
    return 0;
}

// The upward walk; `camino` holds the concepts of the current path, so that a circular
// structure ends the path instead of recursing for ever.
double total_arriba_tot(Cpresupuesto& doc, int32_t concepto, int32_t fase, double m,
                        std::vector<int32_t>& camino)
{
    // All parent rows are collected and the query is closed before any recursive call.
    std::vector<std::tuple<int32_t, double, double>> padres;
    {
        Cconsulta q(doc);
        const ado::Valor pp[] = {ado::Valor(static_cast<int>(fase)),
                                 ado::Valor(static_cast<int>(concepto))};
        const int e = fase ? q.ejecuta("select com,fasrcc.can,fasrcc.fac from fasrcc,rcc where "
                                       "fasrcc.fas=? and fasrcc.rcc=rcc.ide and des=?",
                                       pp)
                           : q.ejecuta("select com,can,fac from rcc where des=?", {pp + 1, 1});
        // A query failure makes this concept contribute 0.
        if (e)
            return 0;
        for (; !q.fin();) {
            Cdato d[3];
            for (int i = 0; i < 3; ++i)
                if (q.lee_columna(i, d[i]) != 0)
                    return 0;
            padres.emplace_back(d[0].entero(), d[1].real(), d[2].real());
            if (q.siguiente() != 0)
                return 0;
        }
    }
    const Cajustes& a = doc.ajustes();
    Ccontab& con = doc.conceptos();
    const int32_t tip = con.tip(concepto);
    camino.push_back(concepto);
    double suma = 0;
    for (const auto& [com, can, fac] : padres) {
        if (std::fabs(can) < CERO_PRESUPUESTO)
            continue;
        // A parent already on the path records the circular message and is skipped, so the walk
        // still ends.
        if (std::find(camino.begin(), camino.end(), com) != camino.end()) {
            (void)error_mensaje("%s",
                                LEN("La estructura de conceptos tiene referencias circulares"));
            continue;
        }
        // For example, can 2 with factor 1.5 gives 3, which is rounded by types and then
        // multiplied by m. Concept 1 ends the path, so m 3 adds 9.
        double q = can;
        if (std::fabs(fac) >= CERO_PRESUPUESTO)
            q = redondea(fac, a.decdfs) * q;
        q = redondea(q, a.dec_cantidad(con.tip(com), tip));
        const double v = q * m;
        suma += com == 1 ? v : total_arriba_tot(doc, com, fase, v, camino);
    }
    // The concept is removed again, so sibling paths may pass through it.
    camino.pop_back();
    return suma;
}

// Sort data of every concept: class, code and the resource's nature.
struct Cclave_tot {
    int32_t cla = 0;
    std::string cod;
    int32_t nat = 0;
};

} // namespace

// filas must be ordered by ide. Returns null when the ide is absent.
const Ctotal* Clista_totales::busca(int32_t ide) const
{
    auto it = std::lower_bound(filas.begin(), filas.end(), ide,
                               [](const Ctotal& t, int32_t i) { return t.ide < i; });
    return it != filas.end() && it->ide == ide ? &*it : nullptr;
}

int cantidades_totales(Cpresupuesto& doc, std::vector<Ctotal>& lista, int32_t raiz, int32_t fase,
                       bool parcial, bool solo_capitulos, bool tendencia)
{
    doc.tendencias().clear();
    lista.clear();
    // A negative phase means the current phase.
    if (fase < 0)
        fase = doc.fase_actual();
    // A phase of 1 or below has no previous phase to subtract, so its totals are returned as
    // computed.
    if (!parcial || fase <= 1)
        return totales_fase_tot(doc, lista, raiz, fase, solo_capitulos, tendencia);

    // Phase quantities are kept accumulated from the start of the works: the phase alone
    // is the difference with the phase before it.
    if (const int e = totales_fase_tot(doc, lista, raiz, fase, solo_capitulos, tendencia))
        return e;
    std::vector<Ctotal> antes;
    if (const int e = totales_fase_tot(doc, antes, raiz, fase - 1, solo_capitulos, tendencia))
        return e;
    // Both lists are ordered by ide: one merge.
    std::vector<Ctotal> fase_sola;
    fase_sola.reserve(lista.size() + antes.size());
    // Merge by ide. An entry only in the current phase is kept, one only in the previous phase is
    // negated, and one in both gets the difference: for example, 10 now and 7 before gives 3.
    size_t i = 0, j = 0;
    while (i < lista.size() || j < antes.size()) {
        if (j == antes.size() || (i < lista.size() && lista[i].ide < antes[j].ide)) {
            fase_sola.push_back(std::move(lista[i++]));
        } else if (i == lista.size() || antes[j].ide < lista[i].ide) {
            Ctotal t = std::move(antes[j++]);
            t.can = -t.can;
            t.acu = -t.acu;
            fase_sola.push_back(std::move(t));
        } else {
            Ctotal t = std::move(lista[i++]);
            t.can -= antes[j].can;
            t.acu -= antes[j++].acu;
            fase_sola.push_back(std::move(t));
        }
    }
    lista = std::move(fase_sola);
    return 0;
}

double cantidad_total(Cpresupuesto& doc, int32_t concepto, int32_t fase, double multiplicador)
{
    if (fase < 0)
        fase = doc.fase_actual();
    std::vector<int32_t> camino;
    return total_arriba_tot(doc, concepto, fase, multiplicador, camino);
}

double cantidad_total_presupuesto(Cpresupuesto& doc, int32_t concepto)
{
    return cantidad_total(doc, concepto, 0, 1);
}

// Keeps only the entries that were never a parent (level 0).
void solo_basicos(std::vector<Ctotal>& lista)
{
    std::erase_if(lista, [](const Ctotal& t) { return t.nivel != 0; });
}

// modo 1 sorts by code alone. modo 2 sorts by nature rank, then nature, then code, where only type
// 7 concepts carry a nature. Any other modo sorts by type, class and code. stable_sort keeps the
// incoming order for ties.
int ordena_totales(std::vector<Ctotal>& lista, Cpresupuesto& doc, int modo)
{
    std::map<int32_t, Cclave_tot> claves;
    {
        Cconsulta q(doc);
        if (const int e = q.ejecuta("select ide, cla, cod from con"))
            return e;
        for (; !q.fin();) {
            Cdato d[3];
            for (int i = 0; i < 3; ++i)
                if (const int e = q.lee_columna(i, d[i]))
                    return e;
            Cclave_tot& c = claves[d[0].entero()];
            c.cla = d[1].entero();
            c.cod = texto_tot(d[2]);
            if (const int e = q.siguiente())
                return e;
        }
    }
    // Labels of type 7001 ranked in code order. A concept with no nature, or a nature not among
    // them, gets key 0 and sorts first.
    std::map<int32_t, int32_t> orden_nat; // label ide -> its place in code order, from 1
    if (modo == 2) {
        {
            Cconsulta q(doc);
            const ado::Valor p[] = {ado::Valor(7001)};
            if (const int e = q.ejecuta("select ide from rot where tip=? order by cod", p))
                return e;
            for (int32_t n = 1; !q.fin(); ++n) {
                Cdato d;
                if (const int e = q.lee_columna(0, d))
                    return e;
                orden_nat[d.entero()] = n;
                if (const int e = q.siguiente())
                    return e;
            }
        }
        Cconsulta q(doc);
        if (const int e = q.ejecuta("select ide, nat from rec"))
            return e;
        for (; !q.fin();) {
            Cdato d[2];
            for (int i = 0; i < 2; ++i)
                if (const int e = q.lee_columna(i, d[i]))
                    return e;
            // Natures are recorded only for concepts present in `con`.
            if (auto it = claves.find(d[0].entero()); it != claves.end())
                it->second.nat = d[1].entero();
            if (const int e = q.siguiente())
                return e;
        }
    }
    // A concept missing from `con` sorts with an empty code, class 0 and nature 0.
    const Cclave_tot vacia;
    const auto clave_de = [&](int32_t ide) -> const Cclave_tot& {
        auto it = claves.find(ide);
        return it != claves.end() ? it->second : vacia;
    };
    for (Ctotal& t : lista) {
        const Cclave_tot& c = clave_de(t.ide);
        // Every entry gets its code. The key is reset to 0 first, so keys from an earlier modo 2
        // call do not stay.
        t.cod = c.cod;
        t.clave = 0;
        if (modo == 2 && t.tip == 7 && c.nat != 0) {
            auto it = orden_nat.find(c.nat);
            t.clave = it != orden_nat.end() ? it->second : 0;
        }
    }
    std::stable_sort(lista.begin(), lista.end(), [&](const Ctotal& x, const Ctotal& y) {
        if (modo == 1)
            return x.cod < y.cod;
        const Cclave_tot& a = clave_de(x.ide);
        const Cclave_tot& b = clave_de(y.ide);
        if (modo == 2) {
            const int32_t na = x.tip == 7 ? a.nat : 0;
            const int32_t nb = y.tip == 7 ? b.nat : 0;
            return std::tie(x.clave, na, x.cod) < std::tie(y.clave, nb, y.cod);
        }
        return std::tie(x.tip, a.cla, x.cod) < std::tie(y.tip, b.cla, y.cod);
    });
    return 0;
}

// Totals from root concept 1 for the current phase, over all concepts and without tendency. On
// failure fase and modo are left unchanged.
int calcula_totales_presupuesto(Cpresupuesto& doc, bool parcial)
{
    Clista_totales& t = doc.totales();
    t.vacia();
    if (const int e = cantidades_totales(doc, t.filas, 1, -1, parcial, false, false))
        return e;
    t.fase = doc.fase_actual();
    t.modo = parcial ? 1 : 2;
    return 0;
}
