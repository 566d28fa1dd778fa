/*
 * Computes and edits the factor table of the budget adjustment. A group's modified amount is its
 * stored amount times whichever factors are applied, and the last group is the total row, whose
 * amount is the sum of the others. celda_ajuste formats grid 500's columns from a Cventana_ajuste.
 * evento_ajuste turns an edited amount or factor into new factors, then sets `repinta` so the view
 * knows whether to redraw only the total or every row. Separate helpers query the decomposition
 * table "rcc" and the concept table to count a concept's uses, collect its descendants and test
 * whether its lines lie within a chosen set.
 */
#include "app/windows/listas/ajuste.h"

#include <cmath>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabtip.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/windows/listas/decimales_documento.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"
#include "framework/sys/regini.h"

namespace
{
// A factor counts as applied only when its magnitude reaches FACTOR_MINIMO, so 0 and tiny values
// leave the amount unchanged.
bool aplicado(double f)
{
    return std::fabs(f) >= FACTOR_MINIMO;
}

int num_grupos(const Cventana_ajuste& v)
{
    return static_cast<int>(v.grupos.size());
}

// The name of a nature label (first standard field of the labels table); "" when none.
std::string nombre_naturaleza(Cpresupuesto& doc, int32_t ide)
{
    // A non-positive ide, a missing "rot" table or a null text all give "".
    if (ide <= 0)
        return "";
    Ctabla* rot = doc.busca_tabla("rot");
    if (!rot)
        return "";
    Cdato& d = rot->lee_campo(ide, rot->texto_campo1);
    return d.texto() ? d.texto() : "";
}

// Multiplies every applied factor by m (the price one, the performance one, or both).
void multiplica(Clinaju& g, double m, bool precio, bool rendimiento)
{
    // Zero factors stay zero, so a group without a factor keeps it unapplied even when the total
    // is scaled.
    if (precio && g.factor_precio != 0)
        g.factor_precio *= m;
    if (rendimiento && g.factor_rendimiento != 0)
        g.factor_rendimiento *= m;
}

// Column 511 or 512 on the total row: the total becomes v times the old one, the groups
// without that factor keeping their amounts.
void factor_total(Cventana_ajuste& v, double valor, bool precio)
{
    // S sums the modified amounts of every group except the total row, and H sums only those that
    // have the edited factor. Solving H·d + (S − H) = valor·S gives d. Example: S 100, H 60, valor
    // 1.1 gives d = 70/60 ≈ 1.1667, so the factored groups go from 60 to 70 and the total from 100
    // to 110. An H of 0 gives a d of 0, which changes nothing because no group has that factor.
    double S = 0, H = 0;
    for (int i = 0; i + 1 < num_grupos(v); ++i) {
        const double h = importe_grupo(v, i);
        S += h;
        if ((precio ? v.grupos[i].factor_precio : v.grupos[i].factor_rendimiento) != 0)
            H += h;
    }
    const double d = H != 0 ? (valor * S - (S - H)) / H : 0;
    for (int i = 0; i + 1 < num_grupos(v); ++i)
        multiplica(v.grupos[i], d, precio, !precio);
}

std::string decimal(double x, int n)
{
    return real_texto_miles(x, n);
}
} // namespace

double importe_grupo(const Cventana_ajuste& v, int i)
{
    // Rows outside the table give 0. The last row is the total and sums the others, each computed
    // through the factor rule below.
    const int n = num_grupos(v);
    if (i < 0 || i >= n)
        return 0;
    if (i == n - 1) {
        double s = 0;
        for (int k = 0; k + 1 < n; ++k)
            s += importe_grupo(v, k);
        return s;
    }
    const Clinaju& g = v.grupos[i];
    // Example: amount 200 with price factor 1.1 and performance factor 0 gives 220; with
    // performance 1.2 as well it gives 264.
    double h = g.importe;
    if (aplicado(g.factor_precio))
        h *= g.factor_precio;
    if (aplicado(g.factor_rendimiento))
        h *= g.factor_rendimiento;
    return h;
}

void ajusta_total(Cventana_ajuste& v, double objetivo)
{
    // W starts at the target and loses the fixed amounts of groups without any factor, leaving
    // what the factored groups must sum to. A is those groups' current amount and B the part of it
    // with exactly one factor, so (A − B)x² + Bx = W.
    double W = objetivo, A = 0, B = 0;
    for (int i = 0; i + 1 < num_grupos(v); ++i) {
        const Clinaju& g = v.grupos[i];
        if (g.factor_precio == 0 && g.factor_rendimiento == 0) {
            W -= g.importe;
            continue;
        }
        const double h = importe_grupo(v, i);
        A += h;
        if ((g.factor_precio == 0) != (g.factor_rendimiento == 0))
            B += h;
    }
    // A group with both factors changes by x², one with a single factor by x.
    const double x = resuelve_cuadratica(A - B, B, -W, nullptr);
    // A root below FACTOR_MINIMO in magnitude leaves every factor as it was. Example: A 100, all
    // groups with both factors, W 121 gives 100x² = 121, so x = 1.1 is a root and both factors are
    // multiplied by 1.1.
    if (std::fabs(x) < FACTOR_MINIMO)
        return;
    for (int i = 0; i + 1 < num_grupos(v); ++i) {
        Clinaju& g = v.grupos[i];
        // Groups whose amount is near zero are skipped, both for the scaling and for the
        // adjustable factors.
        if (std::fabs(g.importe) < FACTOR_MINIMO)
            continue;
        multiplica(g, x, true, true);
        // Without an adjustable part there is nothing to divide by: the factors stay.
        if (std::fabs(g.importe_ajustable) < FACTOR_MINIMO)
            continue;
        // y is the multiplier the adjustable part needs so that the non-adjustable part (importe −
        // importe_ajustable) plus it reaches W. It is stored only for the factors the group
        // applies.
        const double y = (W - (g.importe - g.importe_ajustable)) / g.importe_ajustable;
        if (g.factor_precio != 0)
            g.factor_precio_ajustable = y;
        if (g.factor_rendimiento != 0)
            g.factor_rendimiento_ajustable = y;
    }
}

int celda_ajuste(Csolicitud_celda& s, Cventana_ajuste& v)
{
    // The value is cleared first, so rows outside the table, a missing document and unhandled
    // columns all yield an empty cell.
    s.valor.limpia();
    const int n = num_grupos(v);
    if (s.fila < 0 || s.fila >= n || !v.documento)
        return 0;
    Cpresupuesto& doc = *v.documento;
    const Clinaju& g = v.grupos[s.fila];
    // The total row is drawn with color_mas and gets no icons, "TOTAL" in the name column, and a
    // blank class and nature.
    const bool total = s.fila == n - 1;
    if (total)
        s.color_mas = true;
    switch (s.columna) {
    case 501:
    case 503:
    case 505:
        // The icon columns set their width even when not painting. Icons are computed only while
        // painting a non-total row: 501 gives the type icon, 503 the type-and-class icon when
        // there is a class, and 505 the row icon when there is a nature.
        s.ancho_icono = 20;
        if (!s.pintando || total)
            return 0;
        if (s.columna == 501)
            s.icono = doc.tipos().icono(g.tipo, 0, ICONO_PEQUENO);
        else if (s.columna == 503 && g.clase)
            s.icono = doc.tipos().icono(g.tipo, g.clase, ICONO_PEQUENO);
        else if (s.columna == 505 && g.naturaleza)
            s.icono = ICONO_FILA;
        return 0;
    case 502:
        s.valor.pon_texto(total ? LEN("TOTAL") : doc.tipos().resumen(g.tipo, 0, false));
        return 0;
    case 504:
        if (!total && g.clase)
            s.valor.pon_texto(doc.tipos().resumen(g.tipo, g.clase, false));
        return 0;
    case 506:
        if (!total)
            s.valor.pon_texto(nombre_naturaleza(doc, g.naturaleza).c_str());
        return 0;
    case 507:
        s.valor.pon_entero(g.numero);
        return 0;
    case 508: {
        // The group's whole-percent share of the total row's stored amount: an amount of 50
        // against a total of 200 shows 25. A total below FACTOR_MINIMO leaves the cell blank.
        const double t = v.grupos[n - 1].importe;
        if (std::fabs(t) >= FACTOR_MINIMO)
            s.valor.pon_texto(decimal(g.importe * 100 / t, 0).c_str());
        return 0;
    }
    case 509:
        s.valor.pon_texto(decimal(g.importe, deci(doc)).c_str());
        return 0;
    case 510:
        // The modified amount is rounded to the document's decimals before it is formatted.
        s.valor.pon_texto(
            decimal(redondea(importe_grupo(v, s.fila), deci(doc)), deci(doc)).c_str());
        return 0;
    case 511:
        // Factors are shown rounded to six decimals.
        s.valor.pon_texto(real_texto_miles(redondea(g.factor_precio, 6), -1));
        return 0;
    case 512:
        s.valor.pon_texto(real_texto_miles(redondea(g.factor_rendimiento, 6), -1));
        return 0;
    default:
        return 0;
    }
}

int evento_ajuste(const Cevento_celda& e, Cventana_ajuste& v)
{
    const int n = num_grupos(v);
    // Negative actions and rows outside the table answer -1. The edited text is parsed as a real
    // for every action.
    if (e.accion < 0 || e.fila < 0 || e.fila >= n)
        return -1;
    const double valor = texto_a_real(e.texto);
    const bool total = e.fila == n - 1;
    Clinaju& g = v.grupos[e.fila];
    switch (e.accion) {
    case COL_MODIFICADO: {
        if (total) {
            // Editing the total solves for new factors in every group and repaints all rows.
            ajusta_total(v, valor);
            v.repinta = Crepinta_ajuste::todo;
            return 0;
        }
        const double h = importe_grupo(v, e.fila);
        // A group with one factor scales by valor/h. With both factors, each one gets the square
        // root so that their product gives the ratio. Example: h 100, new value 121 and both
        // factors gives each factor ×1.1, for 121. A group with no factor stays unchanged, since
        // multiplica skips zero factors.
        if (g.factor_precio == 0 || g.factor_rendimiento == 0) {
            const double l = h != 0 ? valor / h : 0;
            if (std::fabs(l) >= FACTOR_MINIMO)
                multiplica(g, l, true, true);
        } else {
            const double b = h != 0 ? std::sqrt(std::fabs(valor / h)) : 0;
            if (std::fabs(b) >= FACTOR_MINIMO)
                multiplica(g, b, true, true);
        }
        // A single group's change affects only itself and the total row, so only the total is
        // asked for.
        v.repinta = Crepinta_ajuste::total;
        return 0;
    }
    case COL_FAC_PRECIO:
    case COL_FAC_RENDIMIENTO: {
        const bool precio = e.accion == COL_FAC_PRECIO;
        if (total) {
            factor_total(v, valor, precio);
            v.repinta = Crepinta_ajuste::todo;
            return 0;
        }
        (precio ? g.factor_precio : g.factor_rendimiento) = valor;
        v.repinta = Crepinta_ajuste::total;
        return 0;
    }
    default:
        return 0;
    }
}

int compara_grupos(const Clinaju& a, const Clinaju& b, Cpresupuesto& proyecto)
{
    if (a.tipo != b.tipo)
        return a.tipo < b.tipo ? -1 : 1;
    if (a.clase != b.clase)
        return a.clase < b.clase ? -1 : 1;
    // Ties on type and class fall to the nature. Equal ides are equal; otherwise the names are
    // compared with compara_texto mode 1, and an ide without a name compares as "".
    if (a.naturaleza == b.naturaleza)
        return 0;
    return compara_texto(nombre_naturaleza(proyecto, a.naturaleza).c_str(),
                         nombre_naturaleza(proyecto, b.naturaleza).c_str(), 1);
}

void cierra_ajuste(Cventana_ajuste& v)
{
    (void)inigraba_entero("panmod", "filnat", v.filtra_naturalezas);
    // The filter is saved before the groups are cleared, and the save's result is ignored.
    v.grupos.clear();
}

bool usado_una_vez(Cbd& bd, int32_t concepto)
{
    // Counts the decomposition lines whose child "des" is the concept, answering true for zero or
    // one.
    Clis l(4);
    const ado::Valor p[] = {ado::Valor(static_cast<int>(concepto))};
    (void)consulta_enteros("select ide from rcc where des=?", bd, l, p);
    return l.numero() < 2;
}

void recoge_descendientes(Cbd& bd, Clis& salida, int profundidad, bool solo_partidas,
                          int32_t concepto, int32_t relacion)
{
    // Levels deeper than PROFUNDIDAD_MAXIMA stop the descent, so depths 0 to 50 are visited.
    if (profundidad > PROFUNDIDAD_MAXIMA)
        return;
    const Cpar_ides par{concepto, relacion};
    const ado::Valor p[] = {ado::Valor(static_cast<int>(concepto))};
    // With solo_partidas the starting concept is not added. A descendant whose "tip" is not 1 is
    // added and its subtree is not visited, while one of type 1 is only descended into. Without
    // solo_partidas every visited concept is added with the relation that reached it, the start
    // with `relacion`.
    if (solo_partidas) {
        if (profundidad > 0 && entero_sql(bd, "select tip from con where ide=?", p) != 1) {
            salida.agrega(&par);
            return;
        }
    } else
        salida.agrega(&par);
    Clis hijos(8);
    (void)consulta_pares("select des, ide from rcc where com=?", bd, hijos, p);
    for (int i = 0; i < hijos.numero(); ++i) {
        const Cpar_ides& h = *hijos.elemento<Cpar_ides>(i);
        recoge_descendientes(bd, salida, profundidad + 1, solo_partidas, h.primero, h.segundo);
    }
}

bool es_exclusivo(Cbd& bd, int32_t concepto, const Clis& conjunto)
{
    // The set and the concept's lines are printed to the output before the test.
    imprime_salida("%s\n", std::string(48, '-').c_str());
    imprime_salida("conselpadl\tide:\t rcc:\tconide: %d\n", concepto);
    for (int i = 0; i < conjunto.numero(); ++i) {
        const Cpar_ides& c = *conjunto.elemento<Cpar_ides>(i);
        imprime_salida("\t%d\t\t%d\n", c.primero, c.segundo);
    }
    Clis lineas(8);
    const ado::Valor p[] = {ado::Valor(static_cast<int>(concepto))};
    (void)consulta_pares("select com, ide from rcc where des=?", bd, lineas, p);
    imprime_salida("il\tcom:\t rcc:\tconide: %d\n", concepto);
    for (int i = 0; i < lineas.numero(); ++i) {
        const Cpar_ides& l = *lineas.elemento<Cpar_ides>(i);
        imprime_salida("\t%d\t\t%d\n", l.primero, l.segundo);
    }
    const auto en_conjunto = [&](int32_t valor, bool primero) {
        for (int i = 0; i < conjunto.numero(); ++i) {
            const Cpar_ides& c = *conjunto.elemento<Cpar_ides>(i);
            if ((primero ? c.primero : c.segundo) == valor)
                return true;
        }
        return false;
    };
    // A line already in the set, matched by its rcc ide (the pair's second), is ignored. For any
    // other line, a parent concept that is a first of the set makes the concept not exclusive.
    // Having no lines, or none outside the set with a parent in it, answers true.
    for (int i = 0; i < lineas.numero(); ++i) {
        const Cpar_ides& l = *lineas.elemento<Cpar_ides>(i);
        if (en_conjunto(l.segundo, false))
            continue;
        const ado::Valor q[] = {ado::Valor(static_cast<int>(l.segundo))};
        if (en_conjunto(entero_sql(bd, "select com from rcc where ide=?", q), true))
            return false;
    }
    return true;
}
