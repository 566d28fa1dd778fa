/*
 * Reads a decomposed concept and its decomposition lines from con and rcc, or from their phase
 * rows in fascon and fasrcc, prices every line for one scope and sums the line amounts into the
 * concept's price. lee fills Cmedlin, calcula_uno prices one scope, and calcula either runs one
 * scope and expands the result or runs the base and every scope, building the a<n>v<value> scope
 * texts that precio_ambito reads back. aplica calls calcula(-1) and, through escribe, writes the
 * percentage lines' and the concept's prices and scope texts where they differ from what lee read.
 * carga and texto_descomposicion read and compute without writing.
 */
#include "app/budget/medlin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cconsulta.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"
#include "platform/ado/Valor.h"

namespace
{

// Tolerance comparison: 1.000001 and 1.000009 differ by less than CERO_PRESUPUESTO and count as
// equal.
bool distinto_ml(double a, double b)
{
    return std::fabs(a - b) >= CERO_PRESUPUESTO;
}

// Only a non-null text value yields characters; any other type gives an empty string. The stored
// length bounds the copy, not a terminator.
std::string texto_dato_ml(const Cdato& d)
{
    if (d.tipo() != DATO_TEXTO || !d.texto())
        return {};
    return std::string(d.texto(), static_cast<size_t>(d.longitud()));
}

// The budget or phase lines of a concept, children's scope texts from con in both.
constexpr const char* LINEAS_PRESUPUESTO =
    "select rcc.ide, 0, rcc.can, rcc.fac, rcc.pre, con.ide, 0, con.tip, con.cla, con.cod, "
    "con.pre, rcc.amb, con.amb from rcc,con where rcc.com=? and con.ide=rcc.des order by pos";
// Its three placeholders are concept, phase, phase. Prices and the relation's scope text come from
// the phase tables, while the component's own scope text still comes from con. The budget query
// puts 0 in the two phase-id columns, so both queries share one column layout.
constexpr const char* LINEAS_FASE =
    "select rcc.ide, fasrcc.ide, fasrcc.can, fasrcc.fac, fasrcc.pre, con.ide, fascon.ide, "
    "con.tip, con.cla, con.cod, fascon.pre, fasrcc.amb, con.amb from rcc, con, fasrcc, fascon "
    "where rcc.com=? and con.ide=rcc.des and fasrcc.fas=? and fasrcc.rcc=rcc.ide and "
    "fascon.fas=? and fascon.con=con.ide order by pos";

} // namespace

// Scans entries of the form a<scope>v[r]<value>. With ambito 3 and "a1v12.5a3vr14", the scope-1
// entry becomes the last scope seen and is passed over; the next entry matches, so 14 is returned
// with *tecleado true. With ambito 2 the scope-3 entry is already past it, so the scan stops and
// base is returned. Scope 0, a null text or an empty text give base at once.
double precio_ambito(const char* texto, int32_t ambito, double base, bool* tecleado)
{
    if (tecleado)
        *tecleado = false;
    if (ambito == 0 || !texto || !*texto)
        return base;
    const char* p = texto;
    long anterior = 0;
    while ((p = std::strchr(p, 'a')) != nullptr) {
        char* fin = nullptr;
        const long n = std::strtol(p + 1, &fin, 10);
        // An 'a' not followed by digits and a 'v' does not start an entry, so step one character
        // and search again.
        if (fin == p + 1 || *fin != 'v') {
            ++p;
            continue;
        }
        const char* v = fin + 1;
        const bool r = *v == 'r';
        if (r)
            ++v;
        char* fin_valor = nullptr;
        const double x = std::strtod(v, &fin_valor);
        // Resume after the parsed number, or just after the v or r when no number could be read.
        p = fin_valor && fin_valor != v ? fin_valor : v;
        // anterior is not updated here, so each later entry is compared with the last accepted
        // scope.
        if (n <= anterior) // out of order: dropped
            continue;
        anterior = n;
        if (n == ambito) {
            if (tecleado)
                *tecleado = r;
            return x;
        }
        // Accepted scopes only increase, so once the scan is past the wanted scope it cannot
        // appear later.
        if (n > ambito)
            break;
    }
    return base;
}

std::string texto_real(double x)
{
    char buf[40];
    // %.15g keeps 15 significant digits and drops trailing zeros, so 12.5 is written as 12.5 and 3
    // as 3.
    std::snprintf(buf, sizeof buf, "%.15g", x);
    return buf;
}

// The code up to its first '%' or '&' is a prefix that the other code must begin with. With cod
// "MO%", any code starting "MO" matches; with no wildcard, the whole code must be a prefix of
// otro; a code starting with '%' matches every line.
bool Clinmed::aplica_a(const std::string& otro) const
{
    const size_t p = cod.find_first_of("%&");
    const size_t n = p == std::string::npos ? cod.size() : p;
    return otro.compare(0, n, cod, 0, n) == 0;
}

void Cmedlin::limpia()
{
    padre = tip = cla = fascon = fase = 0;
    cod.clear();
    pre_guardado = pre_base = precio = 0;
    amb_guardado.clear();
    amb_calc.clear();
    lineas.clear();
}

// Loads in three steps: the concept row from con; then, in a phase, its fascon row, which
// overrides the stored price and scope text; then every line, in position order. limpia runs
// first, so a failure leaves only what was read before it.
int Cmedlin::lee(int32_t ide, int32_t fase_leida)
{
    limpia();
    padre = ide;
    fase = fase_leida;
    {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
        Cconsulta q(m_doc);
        if (const int e = q.ejecuta("select tip,cla,cod,pre,amb from con where ide=?", p))
            return e;
        if (q.fin())
            return error_mensaje("%s (%d)", LEN("No encontrado concepto"), ide);
        Cdato d[5];
        for (int i = 0; i < 5; ++i)
            if (const int e = q.lee_columna(i, d[i]))
                return e;
        tip = d[0].entero();
        cla = d[1].entero();
        cod = texto_dato_ml(d[2]);
        pre_guardado = d[3].real();
        amb_guardado = texto_dato_ml(d[4]);
    }
    if (fase) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(fase)),
                                ado::Valor(static_cast<int>(ide))};
        Cconsulta q(m_doc);
        if (const int e = q.ejecuta("select ide,pre,amb from fascon where fas=? and con=?", p))
            return e;
        Cdato d[3];
        // With no fascon row for this concept, the columns are not read. fascon, the stored price
        // and the scope text are then taken from unread Cdato objects instead of keeping the con
        // values.
        if (!q.fin()) {
            for (int i = 0; i < 3; ++i)
                if (const int e = q.lee_columna(i, d[i]))
                    return e;
        }
        fascon = d[0].entero();
        pre_guardado = d[1].real();
        amb_guardado = texto_dato_ml(d[2]);
    }
    // The three values match the concept, phase and phase placeholders of LINEAS_FASE; in the
    // budget only the first is passed.
    const ado::Valor pp[] = {ado::Valor(static_cast<int>(ide)), ado::Valor(static_cast<int>(fase)),
                             ado::Valor(static_cast<int>(fase))};
    Cconsulta q(m_doc);
    if (const int e = fase ? q.ejecuta(LINEAS_FASE, pp) : q.ejecuta(LINEAS_PRESUPUESTO, {pp, 1}))
        return e;
    int n = 0;
    // The status of siguiente is discarded, and the loop ends on fin. Every hundredth row reports
    // progress, and a non-zero answer cancels the read.
    for (; !q.fin(); (void)q.siguiente()) {
        if (++n % 100 == 0 && aviso_avance(n, 0, "%d", n) != 0)
            return error_mensaje("%s", LEN("Operación cancelada"));
        Cdato d[13];
        for (int i = 0; i < 13; ++i)
            if (const int e = q.lee_columna(i, d[i]))
                return e;
        // Column order follows both line queries: relation ids, stored quantity, factor and row
        // price, then the component's id, phase id, type, class, code, price and the two scope
        // texts.
        Clinmed l;
        l.rcc = d[0].entero();
        l.fasrcc = d[1].entero();
        l.can0 = d[2].real();
        l.fac = d[3].real();
        l.pre_rel = d[4].real();
        l.des = d[5].entero();
        l.fascon = d[6].entero();
        l.tip = d[7].entero();
        l.cla = d[8].entero();
        l.cod = texto_dato_ml(d[9]);
        l.pre_des = d[10].real();
        l.amb_rel = texto_dato_ml(d[11]);
        l.amb_des = texto_dato_ml(d[12]);
        lineas.push_back(std::move(l));
    }
    return 0;
}

// Reads in the document's current phase and computes its active scope; calcula already drops zero
// amounts and folds in percentage lines for both expansion modes. EXPANDE_BASICOS then replaces
// each line whose component has its own lines by that component's expanded lines, scaled by the
// line's quantity, and merges lines of one component. For example, a line with quantity 2 of a
// component that holds 3 of X gives 6 of X, and a direct line with 1 of X makes it 7.
int Cmedlin::carga(int32_t ide, int modo_expansion)
{
    if (const int e = lee(ide, m_doc.fase_actual()))
        return e;
    calcula(m_doc.ambito_actual(), modo_expansion);
    if (modo_expansion == EXPANDE_BASICOS) {
        std::vector<Clinmed> r;
        for (Clinmed& l : lineas) {
            const ado::Valor p[] = {ado::Valor(static_cast<int>(l.des))};
            const int32_t hijos = entero_sql(m_doc, "select count(*) from rcc where com=?", p);
            // A negative count is treated as a failed query.
            if (hijos < 0)
                return -1;
            std::vector<Clinmed> partes;
            // A line pointing back at the concept itself is kept as a leaf rather than loaded
            // again.
            if (hijos > 0 && l.des != ide) {
                Cmedlin sub(m_doc);
                if (const int e = sub.carga(l.des, EXPANDE_BASICOS))
                    return e;
                for (Clinmed& s : sub.lineas) {
                    s.can *= l.can;
                    partes.push_back(std::move(s));
                }
            } else {
                partes.push_back(std::move(l));
            }
            for (Clinmed& s : partes) {
                auto it = std::find_if(r.begin(), r.end(),
                                       [&](const Clinmed& x) { return x.des == s.des; });
                // Amounts of merged lines are recomputed as quantity times price, without
                // rounding.
                if (it == r.end()) {
                    s.importe = s.can * s.precio;
                    r.push_back(std::move(s));
                } else {
                    it->can += s.can;
                    it->importe = it->can * it->precio;
                }
            }
        }
        lineas = std::move(r);
        // Stable sort by type, then code; lines equal in both keep their merged order.
        std::stable_sort(lineas.begin(), lineas.end(), [](const Clinmed& x, const Clinmed& y) {
            return x.tip != y.tip ? x.tip < y.tip : x.cod < y.cod;
        });
    }
    return 0;
}

// Prices every line for one scope, then fills the percentage lines from the amounts above them,
// then sums all amounts into precio. Each price, quantity and amount is rounded to the decimals
// the settings give for the parent's and the line's types.
void Cmedlin::calcula_uno(int32_t ambito, const Cajustes& a)
{
    const bool capitulo = tip == 1 && cla == 0;
    for (Clinmed& l : lineas) {
        // Percentage lines read their own row's price and scope text; other lines read the
        // component's.
        double p = l.porcentaje() ? precio_ambito(l.amb_rel.c_str(), ambito, l.pre_rel)
                                  : precio_ambito(l.amb_des.c_str(), ambito, l.pre_des);
        int32_t d;
        if (capitulo && l.tip != 1) {
            // Unit items inside a plain chapter carry the indirect costs.
            p = redondea(p, a.decp_efectivo());
            // A price of 100 with coeci 3 adds 3 and gives 103; each part is rounded to the
            // effective price decimals before the final rounding to the unit decimals.
            if (a.coeci != 0)
                p += redondea(p * a.coeci / 100, a.decp_efectivo());
            d = a.decu_efectivo();
        } else {
            d = l.tip == 2 ? a.decdec : a.dec_precio(l.tip);
        }
        l.precio = redondea(p, d);
        const int32_t dc = a.dec_cantidad(tip, l.tip);
        // A quantity of 2 with factor 1.5 becomes 3: the factor is rounded to decdfs decimals,
        // multiplied, and the product rounded again to the quantity decimals.
        l.can = redondea(l.can0, dc);
        if (std::fabs(l.fac) >= CERO_PRESUPUESTO)
            l.can = redondea(redondea(l.fac, a.decdfs) * l.can, dc);
        // In a parent of type 2, lines of other types get amounts with the effective price
        // decimals; otherwise the parent's type decides.
        const int32_t di = tip == 2 && l.tip != 2 ? a.decp_efectivo() : a.dec_precio(tip);
        l.importe = redondea(l.can * l.precio, di);
    }
    // Runs after the first loop, so every earlier line's amount, including that of an earlier
    // percentage line, is final when it is summed.
    for (size_t i = 0; i < lineas.size(); ++i) {
        Clinmed& l = lineas[i];
        if (!l.porcentaje())
            continue;
        // With MO1 at 100 and MO2 at 50 above a line "MO%" of quantity 0.03, the base and the
        // price become 150 and the amount 4.5. Only lines above the percentage line count.
        double suma = 0;
        for (size_t j = 0; j < i; ++j)
            if (l.aplica_a(lineas[j].cod))
                suma += lineas[j].importe;
        l.base = suma;
        // The amount with the parent's price decimals whether or not the base moved: a second
        // calculation over the base the first one wrote gives the same amount.
        if (distinto_ml(suma, l.precio))
            l.precio = suma;
        l.importe = redondea(l.can * l.precio, a.dec_precio(tip));
    }
    // Sums the line amounts; only a parent of type 2 rounds the total.
    precio = 0;
    for (const Clinmed& l : lineas)
        precio += l.importe;
    if (tip == 2)
        precio = redondea(precio, a.dec_precio(2));
}

// With a scope of 0 or more, computes that scope and expands it as modo_expansion says. With -1,
// computes the base, keeps its price in pre_base and keeps the percentage bases, then computes
// scopes 1 to num_ambitos. It records in amb_calc, and in each percentage line's amb_calc, only
// the scopes that differ from the base; no expansion is applied on this path.
void Cmedlin::calcula(int32_t ambito, int modo_expansion)
{
    const Cajustes& a = m_doc.ajustes();
    if (ambito >= 0) {
        calcula_uno(ambito, a);
        expande(modo_expansion, a);
        return;
    }
    calcula_uno(0, a);
    pre_base = precio;
    amb_calc.clear();
    for (Clinmed& l : lineas) {
        l.amb_calc.clear();
        // After calcula_uno, a percentage line's price equals its base within the tolerance; later
        // scopes are compared with that price.
        if (l.porcentaje())
            l.base = l.precio;
    }
    std::vector<double> bases;
    for (const Clinmed& l : lineas)
        bases.push_back(l.base);
    for (int32_t n = 1; n <= m_doc.num_ambitos(); ++n) {
        calcula_uno(n, a);
        double w = precio;
        bool r = false;
        // A value marked r in the stored scope text wins over the computed one and is written
        // again with its r, so a typed scope price survives recalculation. With a base of 100,
        // scope 2 computing 110 and a stored "a3vr95", amb_calc becomes "a2v110a3vr95", in the
        // increasing order that precio_ambito needs.
        const double guardado = precio_ambito(amb_guardado.c_str(), n, 0, &r);
        if (r)
            w = guardado;
        if (distinto_ml(w, pre_base))
            amb_calc += "a" + std::to_string(n) + "v" + (r ? "r" : "") + texto_real(w);
        for (size_t i = 0; i < lineas.size(); ++i) {
            Clinmed& l = lineas[i];
            if (l.porcentaje() && distinto_ml(l.precio, bases[i]))
                l.amb_calc += "a" + std::to_string(n) + "v" + texto_real(l.precio);
        }
    }
    // Only the bases and the concept's price go back to the base scope; line prices and amounts
    // keep the values of the last scope computed.
    for (size_t i = 0; i < lineas.size(); ++i)
        lineas[i].base = bases[i];
    precio = pre_base;
}

// Drops lines with a zero amount, then folds each percentage line into the lines above it that it
// applies to. Each such line's quantity rises by the rate times its original quantity rounded to
// decdfs decimals: MO1 with quantity 10 under "MO%" with quantity 0.03 ends at 10.3. The
// percentage lines themselves leave the list.
void Cmedlin::expande(int modo, const Cajustes& a)
{
    if (modo == EXPANDE_NADA)
        return;
    std::vector<double> recordada;
    std::vector<Clinmed> r;
    for (Clinmed& l : lineas)
        if (std::fabs(l.importe) >= CERO_PRESUPUESTO)
            r.push_back(std::move(l));
    // Quantities are taken before folding, so two percentage lines on one line both scale the
    // original quantity, not one that was already raised.
    for (const Clinmed& l : r)
        recordada.push_back(l.can);
    std::vector<Clinmed> salida;
    std::vector<double> rec_salida;
    for (size_t i = 0; i < r.size(); ++i) {
        if (!r[i].porcentaje()) {
            salida.push_back(std::move(r[i]));
            rec_salida.push_back(recordada[i]);
            continue;
        }
        const double tasa = r[i].can;
        for (size_t j = 0; j < salida.size(); ++j)
            if (r[i].aplica_a(salida[j].cod)) {
                salida[j].can += redondea(rec_salida[j], a.decdfs) * tasa;
                // The amount is recomputed without rounding.
                salida[j].importe = salida[j].can * salida[j].precio;
            }
    }
    lineas = std::move(salida);
    std::stable_sort(lineas.begin(), lineas.end(), [](const Clinmed& x, const Clinmed& y) {
        return x.tip != y.tip ? x.tip < y.tip : x.cod < y.cod;
    });
}

// Table and column names are formatted into the statement; only the value and the id are
// parameters. With texto, an empty text is sent as a default Valor and any other text as text;
// without texto, the real x is sent.
int Cmedlin::escribe(const char* tabla, const char* campo, int32_t ide, double x,
                     const std::string* texto)
{
    char sql[96];
    std::snprintf(sql, sizeof sql, "update %s set %s=? where ide=?", tabla, campo);
    const ado::Valor p[] = {texto ? (texto->empty() ? ado::Valor() : ado::Valor::texto(*texto))
                                  : ado::Valor(x),
                            ado::Valor(static_cast<int>(ide))};
    return ejecuta_sql(sql, m_doc, p);
}

// Recomputes every scope, then writes percentage lines to fasrcc or rcc and the concept to fascon
// or con, each column only when it differs from what lee read. The first failing write ends the
// call with its status, and writes done before it stay. cambiado is only ever set, never cleared,
// and only for the concept itself.
int Cmedlin::aplica(int modo_log, bool& cambiado, std::string* log)
{
    calcula(-1);
    const auto escribe_log = [&](const std::string& s) {
        if (log)
            *log += s;
    };
    const auto entre = [](const std::string& s) { return s.empty() ? s : "(" + s + ")"; };
    if (modo_log == LOG_TRAZA)
        for (const Clinmed& l : lineas) {
            const bool por = l.porcentaje();
            escribe_log(
                l.cod + ": " + texto_real(por ? l.base : l.pre_des) +
                entre(por ? l.amb_calc : l.amb_des) + " x " + texto_real(l.can0) +
                (std::fabs(l.fac) >= CERO_PRESUPUESTO ? "(" + texto_real(l.fac) + ")" : "") + "\n");
        }
    const auto cambio = [&](const std::string& c, const std::string& viejo,
                            const std::string& nuevo) {
        if (modo_log == LOG_CAMBIOS)
            escribe_log("ERROR " + c + ": " + viejo + " >>> " + nuevo + "\n");
    };
    for (const Clinmed& l : lineas) {
        if (!l.porcentaje())
            continue;
        const char* tabla = fase ? "fasrcc" : "rcc";
        const int32_t ide = fase ? l.fasrcc : l.rcc;
        if (distinto_ml(l.base, l.pre_rel)) {
            if (const int e = escribe(tabla, "pre", ide, l.base, nullptr))
                return e;
            cambio(l.cod, texto_real(l.pre_rel), texto_real(l.base));
        }
        if (l.amb_calc != l.amb_rel) {
            if (const int e = escribe(tabla, "amb", ide, 0, &l.amb_calc))
                return e;
            cambio(l.cod, l.amb_rel, l.amb_calc);
        }
    }
    if (modo_log == LOG_TRAZA)
        escribe_log("-------- " + cod + ": " + texto_real(pre_base) + entre(amb_calc) + "\n");
    const char* tabla = fase ? "fascon" : "con";
    const int32_t ide = fase ? fascon : padre;
    if (distinto_ml(pre_base, pre_guardado)) {
        if (const int e = escribe(tabla, "pre", ide, pre_base, nullptr))
            return e;
        cambio(cod, texto_real(pre_guardado), texto_real(pre_base));
        cambiado = true;
    }
    if (amb_calc != amb_guardado) {
        if (const int e = escribe(tabla, "amb", ide, 0, &amb_calc))
            return e;
        cambio(cod, amb_guardado, amb_calc);
        cambiado = true;
    }
    return 0;
}

// Each line becomes ['code',rcc,component,type,quantity,price,amount], joined by commas. The
// quantity has decr decimals, the price is written with texto_real and the amount has the
// effective price decimals. snprintf cuts any line that does not fit the 512-byte buffer. texto is
// only replaced on success.
int texto_descomposicion(Cpresupuesto& doc, int32_t ide, std::string& texto, int modo_expansion)
{
    Cmedlin m(doc);
    if (const int e = m.carga(ide, modo_expansion))
        return e;
    const Cajustes& a = doc.ajustes();
    std::string t;
    char buf[512];
    for (size_t i = 0; i < m.lineas.size(); ++i) {
        const Clinmed& l = m.lineas[i];
        std::snprintf(buf, sizeof buf, "%s['%s',%d,%d,%d,%.*f,%s,%.*f]", i ? "," : "",
                      l.cod.c_str(), l.rcc, l.des, l.tip, a.decr, l.can,
                      texto_real(l.precio).c_str(), a.decp_efectivo(), l.importe);
        t += buf;
    }
    texto = std::move(t);
    return 0;
}
