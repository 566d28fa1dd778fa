/*
 * Extends the decomposition lines for budgets (Cpresupuesto), evaluating every computed column
 * against the current phase. In phase 0 the line's own fields are read; in any other phase they
 * come from the line's `fasrcc` row. The col_* helpers return a Cvalor_linea, valor_descriptor
 * dispatches on the field name to them, and pon_valor writes the result. The "0" fields and the
 * phase differences switch phase for one call through a Cfase_temporal guard. graba_descriptor
 * checks the project and phase locks, then routes quantities, prices and phase fields to
 * graba_cantidad, graba_precio and graba_fase. Creation, copy and deletion run in a Ctransaccion
 * that is confirmed only after every step succeeds.
 */
#include "app/budget/Ctabrccpre.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/budget/cantidad.h"
#include "app/budget/fases_relacion.h"
#include "app/budget/monedas.h"
#include "app/budget/numeracion.h"
#include "app/budget/precios.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"
#include "platform/ado/Valor.h"

/// A computed number of a line: the value, its decimals (-1: all) and its display tag;
/// `nada` leaves the out value empty.
struct Cvalor_linea {
    // Raw value. With dec >= 0 it is stored with those decimals, and v() returns it rounded to
    // them.
    double x = 0;
    int dec = -1;
    uint8_t etiqueta = 0;
    bool nada = false;
    // The rounded value is what one column hands to another as an operand. With dec -1 it is x
    // unchanged.
    double v() const { return dec >= 0 ? redondea(x, dec) : x; }
};

namespace
{

// Same 1e-5 zero tolerance as the base table's lines.
bool cero_pre(double x)
{
    return std::fabs(x) < 0.00001;
}

bool es_n(const char* nombre, const char* buscado)
{
    return nombre && buscado && std::strcmp(nombre, buscado) == 0;
}

// A line's chapter trend sum nests into its child's lines; deeper lines add nothing.
constexpr int MAXIMO_SUMAS_TENDENCIA = 50;

// The 1252 marks a list draws before a value: "R" for a hand-typed scope price and "T" for
// a finished line, each followed by the byte 2.
constexpr const char* PREFIJO_AMBITO_MANUAL = "R\x02";
constexpr const char* PREFIJO_TERMINADA = "T\x02";

Cvalor_linea numero(double x, int dec, uint8_t etiqueta)
{
    Cvalor_linea r;
    r.x = x;
    r.dec = dec;
    r.etiqueta = etiqueta;
    return r;
}

// An empty result: pon_valor frees the out value and writes nothing into it.
Cvalor_linea nada()
{
    Cvalor_linea r;
    r.nada = true;
    return r;
}

// 0 with all its decimals and no tag: the value of a zero operand.
Cvalor_linea cero_todos()
{
    return numero(0, -1, 0);
}

// The value is always freed first, so a nada result or a zero tag leaves no number or tag behind
// from the caller.
void pon_valor(Cdato& d, const Cvalor_linea& v)
{
    d.libera();
    if (v.nada)
        return;
    (void)d.pon_real(v.x, v.dec);
    if (v.etiqueta)
        d.pon_atributo2(v.etiqueta);
}

std::string recorta_pre(const Cdato& d)
{
    // A null text reads as an empty view before trimming.
    return recortado(std::string_view(d.texto() ? d.texto() : "",
                                      static_cast<size_t>(d.texto() ? d.longitud() : 0)));
}

// A number as the user reads it: its decimals with the decimal separator.
std::string texto_numero(double x, int dec)
{
    return aplica_separadores(real_texto(x, dec), true);
}

} // namespace

// Lines, phases and settings

Cpresupuesto* Ctabrccpre::presupuesto()
{
    // Null when the base is not a budget. The public entries check for this; the helpers below
    // dereference it, so they must only run under a budget.
    return dynamic_cast<Cpresupuesto*>(&base());
}

int32_t Ctabrccpre::fila_lectura(int32_t ide)
{
    Cpresupuesto& doc = *presupuesto();
    // A read-only project cannot create the row: its values read as zeros.
    return fila_fase(doc, ide, doc.fase_actual(), base().modo_edicion != 0);
}

double Ctabrccpre::dato_fase(const Clinea_rcc& l, const char* campo)
{
    // Phase 0 reads the field stored on the line. Other phases read the line's fasrcc row, and a
    // row that cannot be found or made reads 0.
    if (presupuesto()->fase_actual() == 0)
        return lee_campo_ide_dato(l.ide, campo).real();
    const int32_t fila = fila_lectura(l.ide);
    return fila ? real_tabla("fasrcc", fila, campo) : 0;
}

// A failed read, or a missing phase row or table, means not decomposed.
bool Ctabrccpre::desglosada(const Clinea_rcc& l)
{
    Cdato d;
    if (presupuesto()->fase_actual() == 0) {
        if (lee_valor("med", l.ide, d) != 0)
            return false;
    } else {
        const int32_t fila = fila_lectura(l.ide);
        Ctabla* t = base().busca_tabla("fasrcc");
        if (!fila || !t || t->lee_valor("med", fila, d) != 0)
            return false;
    }
    // Text counts as a measurement when it is not empty; any other type when it is not zero.
    if (d.tipo() == DATO_TEXTO)
        return d.longitud() > 0;
    return !d.es_cero();
}

uint8_t Ctabrccpre::etiqueta_can(const Clinea_rcc& l)
{
    // A decomposed line's quantity comes from its measurement, so it is tagged like a computed
    // amount rather than as a typed quantity.
    return desglosada(l) ? ETIQUETA_LINEA_IMPORTE : ETIQUETA_LINEA_CANTIDAD;
}

uint8_t Ctabrccpre::etiqueta_precio(const Clinea_rcc& l, int ambito, bool con_ambito)
{
    // A scope price wins when scopes are asked for. The listed child type and class pairs are
    // tagged as computed.
    if (con_ambito && ambito != 0)
        return ETIQUETA_LINEA_AMBITO;
    if ((l.tc == 7 && l.cc == 4) || l.tc == 6 || l.tc == 8 || l.tc == 9)
        return ETIQUETA_LINEA_IMPORTE;
    // Otherwise a child that is itself the parent of any rcc line is also tagged as computed. A
    // plain priced child gets tag 0.
    const ado::Valor p[] = {ado::Valor(static_cast<int>(l.des))};
    if (entero_sql(base(), "select top 1 ide from rcc where com=?", p) != 0)
        return ETIQUETA_LINEA_IMPORTE; // a decomposed child
    return 0;
}

// Computed columns

Cvalor_linea Ctabrccpre::col_can(const Clinea_rcc& l, const char* campo)
{
    const Cajustes& a = ajustes();
    // A zero quantity gives an untagged zero, even when a factor is stored.
    const double q = dato_fase(l, campo);
    if (cero_pre(q))
        return cero_todos();
    const double f = dato_fase(l, "fac");
    const int dec = a.dec_cantidad(l.tp, l.tc);
    // With a factor the result is the product of the rounded operands: q 2.5 and f 4 give 10.
    // Without one, the quantity is kept unrounded.
    const double x = cero_pre(f) ? q : redondea(q, dec) * redondea(f, a.decdfs);
    return numero(x, dec, etiqueta_can(l));
}

Cvalor_linea Ctabrccpre::col_can_fase(const Clinea_rcc& l, int32_t fase)
{
    // Reads the quantity as in phase `fase`, under a Cfase_temporal guard held for the call.
    Cfase_temporal g(*presupuesto(), fase);
    return col_can(l, "can");
}

Cvalor_linea Ctabrccpre::col_pre(const Clinea_rcc& l, bool ver)
{
    Cpresupuesto& doc = *presupuesto();
    const Cajustes& a = ajustes();
    int ambito = 0;
    // precio_relacion also returns the price's scope mark in ambito; here it only feeds the
    // display tag.
    double p = precio_relacion(l.ide, doc, ambito);
    if (cero_pre(p))
        return cero_todos();
    const int dc = a.dec_precio(l.tc);
    int dec = dc;
    if (l.tp == 1 && l.cp == 0 && l.tc != 1) { // a plain chapter adds the indirect costs
        p = redondea(p, dc);
        // Indirect costs on a plain chapter: price 100 with coeci 3 becomes 103. The surcharge is
        // rounded to the child's price decimals, and the total then takes decu_efectivo decimals.
        if (!cero_pre(a.coeci))
            p += redondea(p * a.coeci / 100, dc);
        dec = a.decu_efectivo();
    }
    p = redondea(p, dec);
    // For display the price keeps its decimals and tag. Otherwise it comes back with dec -1 and no
    // tag, as an operand for other columns.
    return numero(p, ver ? dec : -1, ver ? etiqueta_precio(l, ambito, true) : 0);
}

Cvalor_linea Ctabrccpre::col_bc3pre(const Clinea_rcc& l, bool ver)
{
    const Cajustes& a = ajustes();
    Cdato b;
    // `bc3pre` is read through the budget's concept table, and a failed read is a zero price.
    if (presupuesto()->conceptos().valor_campo("bc3pre", l.des, b) != 0)
        return cero_todos();
    double p = b.real();
    if (cero_pre(p))
        return cero_todos();
    const int dc = a.dec_precio(l.tc);
    int dec = dc;
    // Same indirect-cost rule as col_pre, but the tag ignores any scope.
    if (l.tp == 1 && l.cp == 0 && l.tc != 1) {
        p = redondea(p, dc);
        if (!cero_pre(a.coeci))
            p += redondea(p * a.coeci / 100, dc);
        dec = a.decu_efectivo();
    }
    p = redondea(p, dec);
    return numero(p, ver ? dec : -1, ver ? etiqueta_precio(l, 0, false) : 0);
}

Cvalor_linea Ctabrccpre::col_imp(const Clinea_rcc& l)
{
    const Cajustes& a = ajustes();
    // Amount of the current phase: the price times the effective quantity, each already rounded. A
    // zero on either side gives an untagged zero.
    const double p = col_pre(l, false).v();
    const double c = col_can(l, "can").v();
    if (cero_pre(p) || cero_pre(c))
        return cero_todos();
    // Parents of type 2 use decp_efectivo decimals; other parents use their own price decimals.
    const int dec = l.tp == 2 ? a.decp_efectivo() : a.dec_precio(l.tp);
    return numero(p * c, dec, ETIQUETA_LINEA_IMPORTE);
}

Cvalor_linea Ctabrccpre::col_imp_fase(const Clinea_rcc& l, int32_t fase)
{
    Cfase_temporal g(*presupuesto(), fase);
    return col_imp(l);
}

Cvalor_linea Ctabrccpre::col_canacu(const Clinea_rcc& l)
{
    // Accumulated quantity: this line's quantity times the parent concept's `_can`. 3 per unit of
    // a parent measured 4 gives 12.
    const double c = col_can(l, "can").v();
    Cdato padre;
    if (presupuesto()->conceptos().valor_campo("_can", l.com, padre) != 0)
        return cero_todos();
    // A failed parent read, or a zero on either side, gives an untagged zero.
    if (cero_pre(c) || padre.es_cero())
        return cero_todos();
    return numero(c * padre.real(), ajustes().dec_cantidad(l.tp, l.tc), ETIQUETA_LINEA_IMPORTE);
}

Cvalor_linea Ctabrccpre::col_cant(const Clinea_rcc& l)
{
    Cpresupuesto& doc = *presupuesto();
    const int dec = ajustes().dec_precio(l.tp);
    const int32_t f = doc.fase_actual();
    // Phase 0 has no trend, so it gives 0 with the amount tag.
    if (f == 0)
        return numero(0, dec, ETIQUETA_LINEA_IMPORTE);
    double x = dato_fase(l, "canten");
    // While the trend quantity is zero, each earlier phase is tried down to phase 1. Only rows
    // that already exist are read; none are created.
    for (int32_t g = f - 1; g >= 1 && cero_pre(x); --g)
        if (const int32_t fila = fila_fase(doc, l.ide, g, false))
            x = real_tabla("fasrcc", fila, "canten");
    return numero(cero_pre(x) ? 0 : x, dec, ETIQUETA_LINEA_IMPORTE);
}

Cvalor_linea Ctabrccpre::col_impt(const Clinea_rcc& l)
{
    Cpresupuesto& doc = *presupuesto();
    const int dec = ajustes().dec_precio(l.tp);
    // For a chapter child (tc 1) the trend amount is the sum of the child's own lines, computed
    // recursively.
    if (l.tc == 1) {
        // A sum already in the document's tendencias list for this line is returned with its
        // stored tag, without summing again.
        for (const Ctendencia& t : doc.tendencias())
            if (t.rcc == l.ide)
                return numero(t.importe, dec, static_cast<uint8_t>(t.etiqueta));
        if (m_sumas_abiertas >= MAXIMO_SUMAS_TENDENCIA)
            return numero(0, dec, ETIQUETA_LINEA_PREVISTA); // too deep: adds nothing
        Clis lineas(sizeof(int32_t));
        const ado::Valor p[] = {ado::Valor(static_cast<int>(l.des))};
        // A failed query gives an untagged zero, and nothing is added to the list.
        if (consulta_enteros("select ide from rcc where rcc.com=?", base(), lineas, p) != 0)
            return cero_todos();
        double suma = 0;
        bool realizada = false;
        // The depth counter rises around the recursion. Past MAXIMO_SUMAS_TENDENCIA, nested
        // chapters add 0 instead of recursing further.
        ++m_sumas_abiertas;
        for (int i = 0; i < lineas.numero(); ++i) {
            const Cvalor_linea v = col_impt(lee_linea(*lineas.elemento<int32_t>(i)));
            suma += v.v();
            realizada = realizada || v.etiqueta == ETIQUETA_LINEA_IMPORTE;
        }
        --m_sumas_abiertas;
        // The sum is tagged as realised when any child line was, and as foreseen otherwise. It is
        // stored in the list before it is returned.
        const uint8_t etiqueta = realizada ? ETIQUETA_LINEA_IMPORTE : ETIQUETA_LINEA_PREVISTA;
        doc.tendencias().push_back({l.ide, etiqueta, suma});
        return numero(suma, dec, etiqueta);
    }
    const double p = col_pre(l, false).v();
    // A line with a nonzero `ter` uses its current-phase quantity times the price, untagged.
    if (lee_campo_ide_dato(l.ide, "ter").entero() != 0)
        return numero(dato_fase(l, "can") * p, dec, 0);
    // Otherwise the trend quantity is multiplied by the price.
    const double x = col_cant(l).v() * p;
    // A zero trend amount falls back to the phase-0 amount, retagged as foreseen.
    if (cero_pre(x)) {
        Cvalor_linea i0 = col_imp_fase(l, 0);
        i0.etiqueta = ETIQUETA_LINEA_PREVISTA;
        return i0;
    }
    return numero(x, dec, ETIQUETA_LINEA_IMPORTE);
}

int Ctabrccpre::texto_canf(const Clinea_rcc& l, bool ver, Cdato& valor)
{
    Cpresupuesto& doc = *presupuesto();
    const Cajustes& a = ajustes();
    const double q = dato_fase(l, "can");
    const double f = dato_fase(l, "fac");
    std::string t;
    // The display form reads the quantity and factor of the current phase.
    if (ver) {
        const int32_t fase = doc.fase_actual();
        const int32_t ter = lee_campo_ide_dato(l.ide, "ter").entero();
        // A line whose `ter` phase is at or before the current phase gets the finished prefix,
        // even with a zero quantity. Without that prefix, a zero quantity leaves the value empty.
        if (fase != 0 && ter != 0 && ter <= fase)
            t = PREFIJO_TERMINADA;
        else if (cero_pre(q))
            return 0;
        if (!cero_pre(f))
            t += texto_numero(f, a.decdfs) + "\xD7";
        if (!cero_pre(q))
            t += texto_numero(q, a.dec_cantidad(l.tp, l.tc));
        (void)valor.pon_texto(t.c_str());
        valor.pon_atributo2(etiqueta_can(l));
        return 0;
    }
    // The non-display form is empty for a zero quantity.
    if (cero_pre(q))
        return 0;
    // The factor takes decdfs decimals, the quantity all of its decimals, and neither gets
    // separators.
    if (!cero_pre(f))
        t = std::string(real_texto(f, a.decdfs)) + "\xD7";
    t += real_texto(q, -1);
    (void)valor.pon_texto(t.c_str());
    return 0;
}

int Ctabrccpre::texto_pref(const Clinea_rcc& l, bool ver, Cdato& valor)
{
    Cpresupuesto& doc = *presupuesto();
    const Cajustes& a = ajustes();
    int ambito = 0;
    // A zero price gives an empty text, not a zero.
    double p = precio_relacion(l.ide, doc, ambito);
    if (cero_pre(p)) {
        (void)valor.pon_texto("");
        return 0;
    }
    const int dc = a.dec_precio(l.tc);
    int dec = dc;
    // Rounding by type pair: parent and child both of type 2 use decdec, and both of type 1 use
    // deci_efectivo. A plain chapter over any other child adds indirect costs as col_pre does.
    if (l.tp == 2 && l.tc == 2) {
        p = redondea(p, a.decdec);
        dec = a.decdec;
    } else if (l.tp == 1 && l.tc == 1) {
        p = redondea(p, a.deci_efectivo());
        dec = a.deci_efectivo();
    } else if (l.tp == 1 && l.cp == 0) {
        p = redondea(p, dc);
        if (!cero_pre(a.coeci))
            p += redondea(p * a.coeci / 100, dc);
        dec = a.decu_efectivo();
    }
    if (!ver) {
        (void)valor.pon_texto(real_texto(p, -1));
        return 0;
    }
    // Scope mark 2 puts PREFIJO_AMBITO_MANUAL before the digits, which carry thousands separators.
    const std::string t =
        std::string(ambito == 2 ? PREFIJO_AMBITO_MANUAL : "") + real_texto_miles(p, dec);
    (void)valor.pon_texto(t.c_str());
    if (const uint8_t e = etiqueta_precio(l, ambito, true))
        valor.pon_atributo2(e);
    return 0;
}

int Ctabrccpre::valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    Cpresupuesto* doc = presupuesto();
    const char* n = campo.nombre;
    if (!doc || !n)
        return Ctabrcc::valor_descriptor(clave, campo, valor);
    // `_can0`, `_pre0` and `_imp0` read the field named without the trailing 0, as in phase 0. A
    // missing base field is reported through error_campo.
    if (es_n(n, "_can0") || es_n(n, "_pre0") || es_n(n, "_imp0")) {
        const std::string base_nombre(n, std::strlen(n) - 1);
        Ccampo* c = busca_campo(base_nombre.c_str());
        if (!c)
            return error_campo(clave, base_nombre.c_str(), valor);
        // A found field with no owner table is given this one, so the nested read resolves here.
        if (!c->tabla)
            c->tabla = this;
        // Phase 0 is selected only for the nested read.
        Cfase_temporal g(*doc, 0);
        return valor_descriptor(clave, *c, valor);
    }
    const bool ver = valor.atributo1() != 0;
    const int32_t f = doc->fase_actual();
    const Cajustes& a = ajustes();
    // Deferred, so each branch reads the line only when it needs it.
    const auto linea = [&] { return lee_linea(clave); };
    if (es_n(n, "_num")) {
        valor.libera();
        (void)valor.pon_texto(numero_relacion(doc->numeracion(), clave).c_str());
        return 0;
    }
    // Progress compares the current-phase quantity c with the phase-0 quantity c0. With c 30 and
    // c0 120, realised is 25, pending 75 and left 90. `_cantp` subtracts c from the trend quantity
    // instead of c0 when the trend is not zero. A zero on either side leaves the value empty.
    if (es_n(n, "_porrea") || es_n(n, "_porpen") || es_n(n, "_canpen") || es_n(n, "_cantp")) {
        const Clinea_rcc l = linea();
        const double c = col_can(l, "can").v();
        const double c0 = col_can_fase(l, 0).v();
        if (cero_pre(c) || cero_pre(c0)) {
            pon_valor(valor, nada());
        } else if (es_n(n, "_porrea")) {
            pon_valor(valor, numero(c * 100 / c0, 2, ETIQUETA_LINEA_IMPORTE));
        } else if (es_n(n, "_porpen")) {
            pon_valor(valor, numero((c0 - c) * 100 / c0, 2, ETIQUETA_LINEA_IMPORTE));
        } else if (es_n(n, "_canpen")) {
            pon_valor(valor, numero(c0 - c, a.decm, ETIQUETA_LINEA_IMPORTE));
        } else {
            const double t = col_cant(l).v();
            pon_valor(valor, numero((cero_pre(t) ? c0 : t) - c, a.decm, ETIQUETA_LINEA_IMPORTE));
        }
        return 0;
    }
    if (es_n(n, "_imppen")) {
        const Clinea_rcc l = linea();
        const double i = col_imp(l).v();
        const double i0 = col_imp_fase(l, 0).v();
        // Pending amount is the phase-0 amount less the current amount. It is the whole phase-0
        // amount when nothing is done, and 0 when phase 0 has no amount.
        const double x = cero_pre(i) ? i0 : (cero_pre(i0) ? 0 : i0 - i);
        pon_valor(valor, numero(x, a.deci_efectivo(), ETIQUETA_LINEA_IMPORTE));
        return 0;
    }
    if (es_n(n, "_med")) {
        valor.libera();
        (void)valor.pon_entero(desglosada(linea()) ? 1 : 0);
        return 0;
    }
    if (es_n(n, "_canf")) {
        valor.libera();
        return texto_canf(linea(), ver, valor);
    }
    if (es_n(n, "_can") || es_n(n, "_bc3can")) {
        pon_valor(valor, col_can(linea(), es_n(n, "_can") ? "can" : "bc3can"));
        return 0;
    }
    if (es_n(n, "_can2f") || es_n(n, "_can2")) {
        const Clinea_rcc l = linea();
        // In phase 0 or 1 the difference columns equal the plain ones.
        if (f <= 1) {
            if (es_n(n, "_can2")) {
                pon_valor(valor, col_can(l, "can"));
                return 0;
            }
            valor.libera();
            return texto_canf(l, ver, valor);
        }
        const int dec = a.dec_cantidad(l.tp, l.tc);
        // Otherwise the current quantity less the previous phase's: 70 after 50 gives 20, rounded
        // to the quantity decimals. A zero difference shows as empty text in `_can2f`.
        const double d = redondea(col_can(l, "can").v() - col_can_fase(l, f - 1).v(), dec);
        valor.libera();
        if (es_n(n, "_can2")) {
            pon_valor(valor, numero(d, dec, ETIQUETA_LINEA_IMPORTE));
            return 0;
        }
        (void)valor.pon_texto(cero_pre(d) ? "" : texto_numero(d, dec).c_str());
        valor.pon_atributo2(etiqueta_can(l));
        return 0;
    }
    if (es_n(n, "_pref")) {
        valor.libera();
        return texto_pref(linea(), ver, valor);
    }
    if (es_n(n, "_ind")) {
        const Clinea_rcc l = linea();
        // Indirect costs appear only under a plain chapter parent (tp 1, cp 0) with a non-chapter
        // child and a nonzero coeci. Every other case is an untagged zero.
        if (cero_pre(a.coeci) || l.tp != 1 || l.cp != 0 || l.tc == 1) {
            pon_valor(valor, cero_todos());
            return 0;
        }
        int ambito = 0;
        const int dc = a.dec_precio(l.tc);
        // The effective price is rounded first; the surcharge keeps the child's price decimals.
        const double p = redondea(precio_relacion(clave, *doc, ambito), dc);
        pon_valor(valor, numero(p * a.coeci / 100, dc, ETIQUETA_LINEA_IMPORTE));
        return 0;
    }
    if (es_n(n, "_pre")) {
        pon_valor(valor, col_pre(linea(), ver));
        return 0;
    }
    if (es_n(n, "_bc3pre")) {
        pon_valor(valor, col_bc3pre(linea(), ver));
        return 0;
    }
    if (es_n(n, "_imp")) {
        pon_valor(valor, col_imp(linea()));
        return 0;
    }
    if (es_n(n, "_bc3imp")) {
        const Clinea_rcc l = linea();
        const double p = col_bc3pre(l, false).v();
        const double c = col_can(l, "bc3can").v();
        if (cero_pre(p) || cero_pre(c)) {
            pon_valor(valor, cero_todos());
            return 0;
        }
        // Same decimals rule as col_imp, on the bc3 price and the `bc3can` quantity.
        const int dec = l.tp == 2 ? a.decp_efectivo() : a.dec_precio(l.tp);
        pon_valor(valor, numero(p * c, dec, ETIQUETA_LINEA_IMPORTE));
        return 0;
    }
    if (es_n(n, "_imp2")) {
        const Clinea_rcc l = linea();
        if (f <= 1) {
            pon_valor(valor, col_imp(l));
            return 0;
        }
        // Current amount less the previous phase's amount, with the parent's price decimals.
        const double d = col_imp(l).v() - col_imp_fase(l, f - 1).v();
        pon_valor(valor, numero(d, a.dec_precio(l.tp), ETIQUETA_LINEA_IMPORTE));
        return 0;
    }
    if (es_n(n, "_canacu")) {
        pon_valor(valor, col_canacu(linea()));
        return 0;
    }
    if (es_n(n, "_impacu")) {
        const Clinea_rcc l = linea();
        // Accumulated amount: the accumulated quantity times the effective price.
        const double c = col_canacu(l).v();
        const double p = col_pre(l, false).v();
        if (cero_pre(c) || cero_pre(p))
            pon_valor(valor, cero_todos());
        else
            pon_valor(valor, numero(c * p, a.dec_precio(l.tp), ETIQUETA_LINEA_IMPORTE));
        return 0;
    }
    if (es_n(n, "_cant")) {
        pon_valor(valor, col_cant(linea()));
        return 0;
    }
    if (es_n(n, "_impt")) {
        pon_valor(valor, col_impt(linea()));
        return 0;
    }
    // `pre` reads the effective price from precio_relacion, not the line's stored field. Outside
    // display it is unrounded and untagged.
    if (es_n(n, "pre")) {
        const Clinea_rcc l = linea();
        int ambito = 0;
        const double p = precio_relacion(clave, *doc, ambito);
        if (ver)
            pon_valor(valor, numero(p, a.dec_precio(l.tc), etiqueta_precio(l, ambito, true)));
        else
            pon_valor(valor, numero(p, -1, 0));
        return 0;
    }
    // `can` reads the current phase's stored quantity. Only display of a nonzero value adds
    // decimals and a tag.
    if (es_n(n, "can")) {
        const Clinea_rcc l = linea();
        const double q = dato_fase(l, "can");
        if (ver && !cero_pre(q))
            pon_valor(valor, numero(q, a.dec_cantidad(l.tp, l.tc), etiqueta_can(l)));
        else
            pon_valor(valor, numero(q, -1, 0));
        return 0;
    }
    // Outside phase 0 these fields come from the line's fasrcc row. Without a row or the table
    // they read empty with status 0.
    if (f != 0 && (es_n(n, "amb") || es_n(n, "fac") || es_n(n, "med"))) {
        valor.libera();
        const int32_t fila = fila_lectura(clave);
        Ctabla* t = base().busca_tabla("fasrcc");
        if (!fila || !t)
            return 0;
        if (const int e = t->lee_valor(n, fila, valor))
            return e;
        return base().formato_valor(campo, valor); // as a stored field of the line reads
    }
    return Ctabrcc::valor_descriptor(clave, campo, valor);
}

// Writes

int Ctabrccpre::graba_fase(const Clinea_rcc& l, const char* campo, const Cdato& valor)
{
    Cpresupuesto& doc = *presupuesto();
    Ctabla* t = base().busca_tabla("fasrcc");
    // Phase 0, or a missing fasrcc table, is refused with a message.
    if (doc.fase_actual() == 0 || !t)
        return error_mensaje("%s", LEN("No hay fase seleccionada"));
    // A row that fila_fase_relacion does not give back returns -1 before any write.
    const int32_t fila = fila_fase_relacion(doc, l.ide);
    if (fila == 0)
        return -1;
    return t->graba_campo_ide(fila, campo, valor);
}

int Ctabrccpre::graba_cantidad(const Clinea_rcc& l, const char* campo, Cdato& valor)
{
    Cpresupuesto& doc = *presupuesto();
    const Cajustes& a = ajustes();
    const int32_t f = doc.fase_actual();
    double fac = 0, can = 0;
    // A text is trimmed and split into factor and quantity, as in lee_tecleada, with a '%' form
    // added.
    if (valor.tipo() == DATO_TEXTO) {
        const Ccantidad_tecleada t = separa_cantidad(recorta_pre(valor).c_str());
        if (!t.factor.empty() && lee_cantidad(t.factor.c_str(), fac) != 0)
            return -1;
        const std::string& q = t.cantidad;
        // "=amount" divides by the current price: "=150" at 30 gives 5. A zero price keeps 150 as
        // the quantity.
        if (!q.empty() && q[0] == '=') {
            double importe = 0;
            if (lee_cantidad(q.c_str() + 1, importe) != 0)
                return -1;
            const double p = col_pre(l, false).v();
            can = cero_pre(p) ? importe : importe / p;
        } else if (!q.empty() && q[0] == '%') {
            // "%p" in phase 0 stores p itself.
            double por = 0;
            if (lee_cantidad(q.c_str() + 1, por) != 0)
                return -1;
            can = por;
            // In a phase, "%p" takes p percent of the line's phase-0 quantity times its rounded
            // factor. "%25" on can 80 with no factor gives 20.
            if (f != 0) {
                double b = lee_campo_ide_dato(l.ide, "can").real();
                const double bf = lee_campo_ide_dato(l.ide, "fac").real();
                if (!cero_pre(bf))
                    b *= redondea(bf, a.decdfs);
                can = por * b / 100;
            }
        } else if (lee_cantidad(q.c_str(), can) != 0) {
            return -1;
        }
    } else {
        can = valor.real();
    }
    // A decomposed line refuses any quantity that differs by 1e-5 or more from the `can` stored on
    // the line.
    if (desglosada(l) && std::fabs(can - lee_campo_ide_dato(l.ide, "can").real()) >= 0.00001)
        return error_mensaje("%s", LEN("No se puede cambiar una cantidad desglosada"));
    const Cdato dfac = Cdato::Cdato_doble(fac, -1);
    if (f != 0) {
        // The difference columns add back the previous phase's effective quantity: typing 20 after
        // 50 stores 70. With no previous row, nothing is added.
        if ((es_n(campo, "_can2") || es_n(campo, "_can2f")) && f > 1)
            if (const int32_t previa = fila_fase(doc, l.ide, f - 1, false)) {
                const double pc = real_tabla("fasrcc", previa, "can");
                const double pf = real_tabla("fasrcc", previa, "fac");
                can += cero_pre(pf) ? pc : pc * redondea(pf, a.decdfs);
            }
        // `fac` is written before `can`, and the parent is queued only after both succeed.
        if (const int e = graba_fase(l, "fac", dfac))
            return e;
        if (const int e = graba_fase(l, "can", Cdato::Cdato_doble(can, -1)))
            return e;
        marca_linea(l.ide);
        return 0;
    }
    const Cdato dcan = Cdato::Cdato_doble(can, -1);
    if (const int e = graba_campo_ide(l.ide, "fac", dfac))
        return e;
    if (const int e = graba_campo_ide(l.ide, "can", dcan))
        return e;
    // In phase 0, a budget without phases or a child that is not a chapter just queues the parent.
    if (doc.num_fases() == 0 || l.tc != 1) {
        marca_linea(l.ide);
        return 0;
    }
    Ctabla* t = base().busca_tabla("fasrcc");
    // A chapter child writes the same factor and quantity into every existing phase row. Missing
    // rows are skipped, not created.
    for (int32_t i = 1; t && i <= doc.num_fases(); ++i) {
        const int32_t fila = fila_fase(doc, l.ide, i, false);
        if (fila == 0)
            continue;
        if (const int e = t->graba_campo_ide(fila, "fac", dfac))
            return e;
        if (const int e = t->graba_campo_ide(fila, "can", dcan))
            return e;
    }
    // This path marks the parent concept as changed instead of queuing the line.
    doc.conceptos().marca_cambio(l.com);
    return 0;
}

int Ctabrccpre::graba_precio(const Clinea_rcc& l, Cdato& valor)
{
    Cpresupuesto& doc = *presupuesto();
    double p = 0;
    // "=amount" divides by the current effective quantity: "=200" over 8 gives 25. A zero quantity
    // keeps the amount as the price.
    if (valor.tipo() == DATO_TEXTO) {
        const std::string s = recorta_pre(valor);
        if (!s.empty() && s[0] == '=') {
            double importe = 0;
            if (lee_cantidad(s.c_str() + 1, importe) != 0)
                return -1;
            const double c = col_can(l, "can").v();
            p = cero_pre(c) ? importe : importe / c;
        } else if (lee_cantidad(s.c_str(), p) != 0) {
            return -1;
        }
    } else {
        p = valor.real();
    }
    Cdato v = Cdato::Cdato_doble(p, -1);
    // The price goes to the child concept's `pre` through its checked write, not to the line.
    return doc.conceptos().modifica_campo(l.des, "pre", v, nullptr);
}

int Ctabrccpre::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    Cpresupuesto* doc = presupuesto();
    const char* n = campo.nombre;
    if (!doc || !n)
        return Ctabrcc::graba_descriptor(ide, campo, valor);
    const int32_t f = doc->fase_actual();
    // Writes in phase 0 are refused while the project is locked.
    if (doc->bloqueo_proyecto() != 0 && f == 0)
        return error_mensaje(
            "%s", LEN("No se pueden modificar relaciones en el proyecto, está bloqueado"));
    const int32_t bloqueada = doc->ultima_fase_bloqueada();
    // Any phase at or below the last locked one is refused, phase 0 included.
    if (bloqueada != 0 && bloqueada >= f)
        return error_mensaje("%s", LEN("No se pueden modificar relaciones en fases bloqueadas"));
    const bool clave = es_n(n, clave1()) || es_n(n, clave2());
    // Changing a key is refused on a line that rcc_con_fases reports as used in phases.
    if (doc->num_fases() != 0 && clave && rcc_con_fases(*doc, ide) != 0)
        return error_mensaje("%s",
                             LEN("No se pueden modificar relaciones utilizadas en otras fases"));
    // `_can0` is written as `_can`, with phase 0 selected for that call.
    if (es_n(n, "_can0")) {
        Cfase_temporal g(*doc, 0);
        return modifica_campo(ide, "_can", valor, nullptr);
    }
    const Clinea_rcc l = lee_linea(ide);
    if (es_n(n, "_can") || es_n(n, "_can2") || es_n(n, "_canf") || es_n(n, "_can2f") ||
        es_n(n, "_bc3can"))
        return graba_cantidad(l, n, valor);
    // Both price fields go to the child concept through graba_precio.
    if (es_n(n, "_pre") || es_n(n, "_pref"))
        return graba_precio(l, valor);
    // The trend quantity goes to the current phase row, so in phase 0 graba_fase refuses it.
    if (es_n(n, "_cant"))
        return graba_fase(l, "canten", Cdato::Cdato_doble(valor.real(), -1));
    // Outside phase 0 these stored fields go to the phase row instead of the line.
    if (f != 0 && (es_n(n, "pre") || es_n(n, "amb") || es_n(n, "med")))
        return graba_fase(l, n, valor);
    if (f != 0 && (es_n(n, "can") || es_n(n, "fac"))) {
        if (const int e = graba_fase(l, n, valor))
            return e;
        marca_linea(ide);
        return 0;
    }
    const int e = Ctabrcc::graba_descriptor(ide, campo, valor);
    // The remaining writes take the generic path. The parent is queued after a change of key,
    // quantity, factor or order.
    if (e == 0 && (clave || es_n(n, "can") || es_n(n, "fac") || es_n(n, campo_orden())))
        marca_linea(ide);
    return e;
}

// Creation, copy and deletion

int32_t Ctabrccpre::crea_relacion(int32_t padre, int32_t hijo)
{
    Cpresupuesto* doc = presupuesto();
    if (!doc)
        return Ctabrcc::crea_relacion(padre, hijo);
    // The types and class are read from `con`, and a missing concept reads as 0.
    return crea_relacion_tipos(padre, hijo, static_cast<int32_t>(real_tabla("con", padre, "tip")),
                               static_cast<int32_t>(real_tabla("con", hijo, "tip")),
                               static_cast<int32_t>(real_tabla("con", hijo, "cla")));
}

int32_t Ctabrccpre::crea_relacion_tipos(int32_t padre, int32_t hijo, int32_t tp, int32_t tc,
                                        int32_t cc)
{
    Cpresupuesto* doc = presupuesto();
    if (!doc)
        return Ctabrcc::crea_relacion(padre, hijo);
    // A chapter child (tc 1) under a parent of another type is refused with a message and ide 0.
    if (padre != 0 && hijo != 0 && tc == 1 && tp != 1) {
        error_mensaje("%s", LEN("Una carpeta no puede colgar de una no carpeta"));
        return 0;
    }
    Ctransaccion t(base());
    if (t.inicia() != 0)
        return 0;
    const int32_t r = Ctabrcc::crea_relacion(padre, hijo);
    if (r == 0)
        return 0;
    const bool unidad = tc == 1 && (cc == 0 || cc == 3); // a plain or net chapter counts once
    const Cdato uno = Cdato::Cdato_doble(1, -1);
    // Each failure returns 0 before confirma, leaving the transaction unconfirmed.
    if (unidad && graba_campo_ide(r, "can", uno) != 0)
        return 0;
    Ctabla* fases = base().busca_tabla("fasrcc");
    // Each phase from 1 to num_fases gets a fasrcc row for the new line. The chapters counted once
    // also get quantity 1 there.
    for (int32_t i = 1; fases && i <= doc->num_fases(); ++i) {
        const int32_t fila = fila_fase(*doc, r, i, true);
        if (fila == 0)
            return 0;
        if (unidad && fases->graba_campo_ide(fila, "can", uno) != 0)
            return 0;
    }
    return t.confirma() == 0 ? r : 0;
}

int32_t Ctabrccpre::copia_relacion(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                                   int32_t padre, int32_t hijo)
{
    Cpresupuesto* doc = presupuesto();
    if (!doc)
        return Ctabrcc::traslada_relacion(origen, ide_origen, opciones, padre, hijo);
    Ctransaccion t(base());
    if (t.inicia() != 0)
        return 0;
    const int32_t n = doc->num_fases();
    const bool reescribe = opciones.sobrescribe != 0;
    int32_t r = 0;
    // With phases and overwrite, the base copy runs with mmed 0. The caller's mmed is restored at
    // once, so it still decides below whether phase values are copied.
    if (n != 0 && reescribe) {
        // The phase values come from the source below: the copy itself takes none.
        const int32_t mmed = opciones.mmed;
        opciones.mmed = 0;
        r = Ctabrcc::traslada_relacion(origen, ide_origen, opciones, padre, hijo);
        opciones.mmed = mmed;
    } else {
        r = Ctabrcc::traslada_relacion(origen, ide_origen, opciones, padre, hijo);
    }
    if (r == 0)
        return 0;
    // Every phase gets a row for the new line before the phase values are copied.
    for (int32_t i = 1; i <= n; ++i)
        if (fila_fase(*doc, r, i, true) == 0)
            return 0;
    auto* fuente = dynamic_cast<Cdocumento*>(&origen.base());
    // Phase values are copied only with mmed 1 from a Cdocumento source. The last argument is true
    // when not overwriting.
    if (n != 0 && opciones.mmed == 1 && fuente &&
        copia_fases_relacion(*doc, r, *fuente, ide_origen, !reescribe) != 0)
        return 0;
    // The new line's parent concept is marked changed before confirming.
    doc->conceptos().marca_cambio(entero_clave1(r));
    return t.confirma() == 0 ? r : 0;
}

int Ctabrccpre::elimina(int32_t ide, int modo)
{
    Cpresupuesto* doc = presupuesto();
    if (!doc)
        return Ctabrcc::elimina(ide, modo);
    if (ide == 0)
        return 0;
    Ctransaccion t(base());
    if (t.inicia() != 0)
        return -1;
    // With automatic calculation, the parent concept is marked before the line is deleted, while
    // its key can still be read.
    if (doc->calculo_automatico())
        doc->conceptos().marca_cambio(entero_clave1(ide));
    const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
    // The line's phase rows are deleted before the line itself.
    if (const int e = ejecuta_sql("delete from fasrcc where rcc=?", base(), p))
        return e;
    // A refused or declined deletion rolls the phase rows back with it.
    if (const int e = Ctabrcc::elimina(ide, modo))
        return e;
    return t.confirma();
}

int Ctabrccpre::elimina_descomposicion(int32_t padre, int modo)
{
    if (padre == 0)
        return 0;
    Clis lineas(sizeof(int32_t));
    const ado::Valor p[] = {ado::Valor(static_cast<int>(padre))};
    // A failed query returns its error before any deletion.
    if (const int e = consulta_enteros("select ide from rcc where com=?", base(), lineas, p))
        return e;
    Ctransaccion t(base());
    if (t.inicia() != 0)
        return -1;
    // Each line goes through elimina, which opens its own Ctransaccion inside this one. The first
    // error stops the loop, and the outer transaction is not confirmed.
    for (int i = 0; i < lineas.numero(); ++i)
        if (const int e = elimina(*lineas.elemento<int32_t>(i), modo))
            return e;
    return t.confirma();
}

double precio_relacion(int32_t linea, Cpresupuesto& doc, int& etiqueta)
{
    // The scope mark starts at 0. A missing rcc table or a zero line returns price 0 with mark 0.
    etiqueta = 0;
    Ctabla* rcc = doc.tabla("rcc");
    if (!rcc || linea == 0)
        return 0;
    const int32_t des = rcc->entero_clave2(linea);
    Ctabla* con = doc.tabla("con");
    const int32_t tc = con ? con->lee_campo_ide_dato(des, "tip").entero() : 0;
    const int32_t cc = con ? con->lee_campo_ide_dato(des, "cla").entero() : 0;
    // Children other than type 7 class 4 take the concept's visible price, which also sets the
    // mark.
    if (tc != 7 || cc != 4)
        return precio_visible(etiqueta, doc, des);
    // A percentage line keeps its own price, per phase and scope.
    double p = 0;
    if (doc.fase_actual() == 0) {
        p = precio_registro(*rcc, linea, doc.ambito_actual(), etiqueta);
    } else {
        Ctabla* fases = doc.tabla("fasrcc");
        // In a phase, the row is created only in edit mode; a missing row gives 0.
        const int32_t fila = fila_fase(doc, linea, doc.fase_actual(), doc.modo_edicion != 0);
        if (!fases || fila == 0)
            return 0;
        p = precio_registro(*fases, fila, doc.ambito_actual(), etiqueta);
    }
    // With an active currency, the line's own price is converted by convierte_moneda from monb.
    if (doc.ajustes().moneda_activa)
        p = convierte_moneda(doc.ajustes().monb, 0, doc, MONEDA_PRECIO, p);
    return p;
}
