/*
 * Keeps a budget's concept prices either on the concept row or, when a phase is current, on that
 * concept's `fascon` row, and per price scope as "a<n>v..." entries inside the `amb` text.
 * `graba_precio` edits those entries, and `fila_fase_concepto` finds and caches the phase row used
 * by reading, writing and deletion. `olvida` drops that cache when the table starts again and
 * after a deletion. Creation, deletion and copying each run in one `Ctransaccion` and add or
 * remove the concept's `fascon` rows and `rcc` relations. Price writes call `marca_cambio` and
 * `marca_padres`, which feed the recalculation queues kept in `m_colas`.
 */
#include "app/budget/Ctabconpre.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/fases_relacion.h"
#include "app/budget/medlin.h"
#include "app/budget/numeracion.h"
#include "app/budget/precios.h"
#include "app/budget/tabtip.h"
#include "app/budget/totales.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"
#include "platform/ado/Valor.h"

namespace
{

// Display tags of the budget lists: a scope price, and a computed one.
constexpr uint8_t ETIQUETA_AMBITO_CP = 3;
constexpr uint8_t ETIQUETA_CALCULADO_CP = 2;

// Prices closer together than CERO_PRESUPUESTO count as equal, both here and in every difference
// test below.
bool es_cero_cp(double x)
{
    return std::fabs(x) < CERO_PRESUPUESTO;
}

// Builds the string from the stored length, so the text is not cut at an embedded null; a non-text
// value or a null text gives an empty string.
std::string texto_cp(const Cdato& d)
{
    return d.tipo() == DATO_TEXTO && d.texto()
               ? std::string(d.texto(), static_cast<size_t>(d.longitud()))
               : std::string();
}

// A field with a null name never matches, so it falls through to the plain concept table's
// handling.
bool es_nombre_cp(const char* n, const char* m)
{
    return n && std::strcmp(n, m) == 0;
}

// One "a<n>v..." entry of a scope text: where it starts and ends.
struct Centrada_cp {
    // Number read by atoi right after the 'a'; an entry with no digits there reads as 0.
    int32_t ambito;
    // Half-open range [desde, hasta) of the entry, running up to the next 'a' or the end of the
    // text.
    size_t desde, hasta;
};

// Splits at every 'a', and any text before the first 'a' belongs to no entry. For example,
// "a1v10a3vr5" gives {1,0,5} and {3,5,10}.
std::vector<Centrada_cp> entradas_cp(const std::string& t)
{
    std::vector<Centrada_cp> r;
    size_t p = t.find('a');
    while (p != std::string::npos) {
        const size_t q = t.find('a', p + 1);
        // atoi stops at the 'v', so only the scope number is read.
        r.push_back({std::atoi(t.c_str() + p + 1), p, q == std::string::npos ? t.size() : q});
        p = q;
    }
    return r;
}

} // namespace

// An empty or all-blank value is stored as 0 in scope 0 and removes the entry in any other scope.
// The base price `pre` is the reference: a scope value equal to it is never kept as an entry.
int graba_precio(const Cdato& valor, Ctabla& tabla, int32_t registro, int32_t ambito,
                 bool descompuesto, bool bc3)
{
    const bool vacio =
        valor.tipo() == DATO_VACIO ||
        (valor.tipo() == DATO_TEXTO && texto_cp(valor).find_first_not_of(' ') == std::string::npos);
    const double x = vacio ? 0 : valor.real();
    if (ambito == 0) {
        if (bc3) {
            const char* const campos[] = {"bc3pre", "pre"};
            const Cdato v[] = {Cdato::Cdato_doble(x, -1), Cdato::Cdato_doble(x, -1)};
            return tabla.graba_campos_ide(registro, campos, v);
        }
        return tabla.graba_campo_ide(registro, "pre", Cdato::Cdato_doble(x, -1));
    }
    // The scope entries only hold values that differ from this base price of the same row.
    const double pre = tabla.lee_campo_ide_dato(registro, "pre").real();
    std::string amb = texto_cp(tabla.lee_campo_ide_dato(registro, "amb"));
    const std::vector<Centrada_cp> e = entradas_cp(amb);
    const Centrada_cp* hallada = nullptr;
    // If the text holds the same scope twice, the last entry wins.
    for (const Centrada_cp& c : e)
        if (c.ambito == ambito)
            hallada = &c;
    // If there is nothing to remove, 0 is returned without any write.
    if (vacio || es_cero_cp(x - pre)) {
        if (!hallada)
            return 0;
        amb.erase(hallada->desde, hallada->hasta - hallada->desde);
    } else {
        // For example, scope 2 on a decomposed concept gives "a2vr" followed by texto_real of the
        // value.
        const std::string nueva =
            "a" + std::to_string(ambito) + "v" + (descompuesto ? "r" : "") + texto_real(x);
        if (hallada) {
            // When precio_ambito already resolves this scope to x from the current text and `pre`,
            // nothing is written.
            if (es_cero_cp(precio_ambito(amb.c_str(), ambito, pre) - x))
                return 0;
            amb.replace(hallada->desde, hallada->hasta - hallada->desde, nueva);
        } else {
            // Entries stay sorted by scope: the new one goes before the first entry with a larger
            // scope, else at the end. For example, scope 2 into "a1v..a3v.." lands at the start of
            // the a3 entry.
            size_t donde = amb.size();
            for (const Centrada_cp& c : e)
                if (c.ambito > ambito) {
                    donde = c.desde;
                    break;
                }
            amb.insert(donde, nueva);
        }
    }
    // An empty `amb` is written as an empty Cdato rather than an empty text.
    Cdato v;
    if (!amb.empty())
        (void)v.pon_texto(amb.c_str());
    return tabla.graba_campo_ide(registro, "amb", v);
}

Cpresupuesto& Ctabconpre::documento()
{
    // Only the budget project's table factory makes this table.
    return static_cast<Cpresupuesto&>(base());
}

// Resets the concept and phase keys to -1, which no request can match, so the next
// fila_fase_concepto always queries.
void Ctabconpre::olvida()
{
    Ccontab::olvida();
    m_fila_con = m_fila_fas = -1;
    m_fila = 0;
}

int Ctabconpre::inicia()
{
    // The queues and the cached row are emptied before the base start, so no entry from the
    // earlier contents survives it.
    m_colas.clear();
    olvida();
    return Ccontab::inicia();
}

int Ctabconpre::reabre()
{
    m_colas.clear();
    olvida();
    return Ccontab::reabre();
}

// Returns 0 without a query in the budget (phase 0) or for a concept ≤ 0. A lookup that finds
// nothing is cached as 0 too, until olvida.
int32_t Ctabconpre::fila_fase_concepto(int32_t concepto)
{
    const int32_t fase = documento().fase_actual();
    if (fase == 0 || concepto <= 0)
        return 0;
    if (concepto == m_fila_con && fase == m_fila_fas)
        return m_fila;
    const ado::Valor p[] = {ado::Valor(static_cast<int>(concepto)),
                            ado::Valor(static_cast<int>(fase))};
    // Results ≤ 0 are taken as "no row".
    const int32_t f = entero_sql(base(), "select ide from fascon where con=? and fas=?", p);
    m_fila_con = concepto;
    m_fila_fas = fase;
    m_fila = f > 0 ? f : 0;
    return m_fila;
}

// The phase rows are made through crea_relacion(ide, f) for phases 1..num_fases. Any failure
// returns 0 before confirma is called; the new ide is returned only when confirma gives 0.
int32_t Ctabconpre::crea(int32_t tipo, int32_t clase, const char* codigo)
{
    Ctransaccion tr(base());
    if (tr.inicia() != 0)
        return 0;
    const int32_t ide = Ccontab::crea(tipo, clase, codigo);
    if (ide <= 0)
        return 0;
    Cpresupuesto& d = documento();
    if (d.num_fases() > 0) {
        Ctabla* fc = d.tabla("fascon");
        if (!fc) {
            error_mensaje("%s (fascon)", LEN("No encontrada tabla"));
            return 0;
        }
        for (int32_t f = 1; f <= d.num_fases(); ++f)
            if (fc->crea_relacion(ide, f) <= 0)
                return 0;
    }
    return tr.confirma() == 0 ? ide : 0;
}

int32_t Ctabconpre::busca(const char* clave)
{
    int32_t t = 0, k = 0;
    std::string c;
    // The type and class parsed from the key are not used in the search, only the code.
    if (::lee_tipo_clase(clave, t, k, c, &documento().tipos()) != 0)
        return 0;
    // The code "." maps straight to record 1.
    if (c == ".")
        return 1;
    const ado::Valor p[] = {ado::Valor::texto(c)};
    // Ordered by ide, so that of several concepts sharing the code the lowest ide comes first.
    const int32_t r = entero_sql(base(), "select ide from con where cod=? order by ide", p);
    return r > 0 ? r : 0;
}

int Ctabconpre::elimina(int32_t ide, int modo)
{
    Cpresupuesto& d = documento();
    // The guards of the plain deletion answer before anything is touched.
    const int32_t t = tip(ide);
    // Record 1, blocked concepts, and concepts whose type is unknown to the type list outside
    // exclusive mode go straight to the plain deletion.
    if (ide == 1 || blo(ide) != 0 ||
        (t != 0 && d.tipos().indice_tipo(t) < 0 && base().modo_exclusivo != 1))
        return Ccontab::elimina(ide, modo);
    Ctransaccion tr(base());
    if (tr.inicia() != 0)
        return -1;
    const int32_t fase = d.fase_actual();
    // With automatic calculation on, a nonzero price of the concept is zeroed and its parents are
    // marked. This happens while the `rcc` relations that link them still exist.
    if (d.calculo_automatico()) {
        int etiqueta = 0;
        const int32_t fila = fase ? fila_fase_concepto(ide) : ide;
        Ctabla* tabla = fase ? d.tabla("fascon") : this;
        if (fila > 0 && tabla && !es_cero_cp(precio_registro(*tabla, fila, 0, etiqueta))) {
            if (const int e = tabla->graba_campo_ide(fila, "pre", Cdato::Cdato_doble(0, -1)))
                return e;
            marca_padres(ide, fase);
        }
    }
    Clis rel(4);
    const ado::Valor p2[] = {ado::Valor(static_cast<int>(ide)), ado::Valor(static_cast<int>(ide))};
    // Collects every relation where the concept is either parent (com) or component (des). They
    // are then deleted one by one through the `rcc` table, stopping at the first error.
    if (const int e = consulta_enteros("select ide from rcc where com=? or des=?", base(), rel, p2))
        return e;
    if (rel.numero()) {
        Ctabla* rcc = d.tabla("rcc");
        if (!rcc)
            return error_mensaje("%s (rcc)", LEN("No encontrada tabla"));
        for (int i = 0; i < rel.numero(); ++i)
            if (const int e = rcc->elimina(*rel.elemento<int32_t>(i), ELIMINA_BD))
                return e;
    }
    const ado::Valor p1[] = {ado::Valor(static_cast<int>(ide))};
    // The phase rows go by plain SQL; the olvida call further down drops any cached row that
    // pointed at one of them.
    if (const int e = ejecuta_sql("delete from fascon where con=?", base(), p1))
        return e;
    // The `conpar` row is deleted only when modo is nonzero.
    if (modo != 0)
        if (const int e = ejecuta_sql("delete from conpar where ide=?", base(), p1))
            return e;
    if (const int e = Ccontab::elimina(ide, modo))
        return e;
    olvida();
    // Deleting its own lines queued the concept itself; it is gone now.
    for (auto& cola : m_colas)
        std::erase(cola, ide);
    return tr.confirma();
}

// Dispatches on the field name. `_num` gives the concept number, `_pre0` gives the budget price,
// and `amb` in a phase comes from `fascon`. Price fields and total fields are computed; everything
// else goes to the base.
int Ctabconpre::valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    const char* n = campo.nombre;
    Cpresupuesto& d = documento();
    const Cajustes& a = d.ajustes();
    const bool muestra = valor.atributo1() != 0; // read for display
    if (es_nombre_cp(n, "_num")) {
        (void)valor.pon_texto(numero_concepto(d.numeracion(), clave).c_str());
        return 0;
    }
    if (es_nombre_cp(n, "_pre0")) {
        Ccampo* pre = busca_campo("pre");
        if (!pre)
            return error_campo(clave, "pre", valor);
        // The `pre` read is made while this Cfase_temporal for phase 0 is alive, so `_pre0` gives
        // the price outside any phase.
        Cfase_temporal cero(d, 0);
        return valor_descriptor(clave, *pre, valor);
    }
    if (es_nombre_cp(n, "amb") && d.fase_actual() != 0) {
        Ctabla* fc = d.tabla("fascon");
        const int32_t f = fila_fase_concepto(clave);
        // A concept without a row in the current phase shows an empty `amb`.
        if (!fc || f == 0) {
            valor.libera();
            return 0;
        }
        return fc->lee_valor("amb", f, valor);
    }
    const bool precio = es_nombre_cp(n, "pre") || es_nombre_cp(n, "_pref") ||
                        es_nombre_cp(n, "_cos") || es_nombre_cp(n, "_impcan") ||
                        es_nombre_cp(n, "_impacu");
    const bool total = es_nombre_cp(n, "_can") || es_nombre_cp(n, "_acu");
    if (!precio && !total)
        return Ccontab::valor_descriptor(clave, campo, valor);

    const int32_t t = tip(clave);
    const int32_t dt = a.dec_precio(t);
    int etiqueta = 0;
    // A nonzero etiqueta from precio_visible gives the scope tag. Otherwise, only when displaying,
    // types 6, 8 and 9 or a concept with lines in `rcc` get the computed tag. The count query runs
    // only on that display path.
    const double p = precio ? precio_visible(etiqueta, d, clave) : 0;
    uint8_t marca = 0;
    if (etiqueta != 0) {
        marca = ETIQUETA_AMBITO_CP;
    } else if (muestra) {
        const ado::Valor q[] = {ado::Valor(static_cast<int>(clave))};
        if (t == 6 || t == 8 || t == 9 ||
            entero_sql(base(), "select count(*) from rcc where com=?", q) > 0)
            marca = ETIQUETA_CALCULADO_CP;
    }
    // The tag is set only when displaying and only when there is a nonzero tag.
    const auto etiqueta_muestra = [&](uint8_t m) {
        if (muestra && m)
            valor.pon_atributo2(m);
    };
    if (es_nombre_cp(n, "pre")) {
        // A zero price is given as 0 with no decimals and no tag.
        if (es_cero_cp(p)) {
            (void)valor.pon_real(0, 0);
        } else {
            (void)valor.pon_real(p, dt);
            etiqueta_muestra(marca);
        }
        return 0;
    }
    // On display the text is grouped in thousands with dt decimals and gets the "R" prefix when
    // etiqueta is 2. Otherwise it is the plain texto_real text.
    if (es_nombre_cp(n, "_pref")) {
        if (es_cero_cp(p)) {
            (void)valor.pon_texto("");
        } else if (muestra) {
            std::string s = etiqueta == 2 ? std::string("R\x02") : std::string();
            s += real_texto_miles(p, dt);
            (void)valor.pon_texto(s.c_str());
            etiqueta_muestra(marca);
        } else {
            (void)valor.pon_texto(texto_real(p).c_str());
        }
        return 0;
    }
    if (es_nombre_cp(n, "_cos")) {
        if (es_cero_cp(p)) {
            (void)valor.pon_real(0, 0);
            return 0;
        }
        double c = p;
        int32_t dc = dt;
        // Type 1 keeps the unrounded price. Other types round to dt, add coeci percent rounded to
        // dt, and show decu_efectivo decimals. For example, p=10.004, dt=2, coeci=3 gives 10.00 +
        // 0.30 = 10.30.
        if (t != 1) {
            c = redondea(p, dt);
            if (a.coeci != 0)
                c += redondea(c * a.coeci / 100, dt);
            dc = a.decu_efectivo();
        }
        (void)valor.pon_real(c, dc);
        etiqueta_muestra(marca);
        return 0;
    }
    // A concept without a totals entry shows empty.
    const Ctotal* e = d.totales().busca(clave);
    const bool acumulado = es_nombre_cp(n, "_acu") || es_nombre_cp(n, "_impacu");
    if (!e) {
        valor.libera();
        return 0;
    }
    const double cantidad = acumulado ? e->acu : e->can;
    // `_can` and `_acu` show the quantity with decr decimals. The amounts multiply it by the price
    // rounded to decu_efectivo; for example, 2.5 × 4.13 (from 4.126) = 10.325, shown with
    // deci_efectivo decimals. A zero quantity gives an empty amount.
    if (total) {
        (void)valor.pon_real(cantidad, a.decr);
    } else {
        if (es_cero_cp(cantidad)) {
            valor.libera();
            return 0;
        }
        (void)valor.pon_real(cantidad * redondea(p, a.decu_efectivo()), a.deci_efectivo());
    }
    etiqueta_muestra(ETIQUETA_CALCULADO_CP);
    return 0;
}

// `_pre0` is written as `pre` with phase 0. Price fields go through the type, decomposition and
// phase rules into graba_precio. `amb` in a phase goes straight to `fascon`, and other fields go
// to the base.
int Ctabconpre::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    const char* n = campo.nombre;
    Cpresupuesto& d = documento();
    if (es_nombre_cp(n, "_pre0")) {
        Ccampo* pre = busca_campo("pre");
        if (!pre)
            return error_campo(ide, "pre", valor);
        Cfase_temporal cero(d, 0);
        return graba_descriptor(ide, *pre, valor);
    }
    const int32_t fase = d.fase_actual();
    if (es_nombre_cp(n, "pre") || es_nombre_cp(n, "_pref")) {
        const int32_t t = tip(ide), k = cla(ide);
        // Type 7 class 4 silently ignores price writes and returns 0. Types 8 and 9 are refused
        // with an error.
        if (t == 7 && k == 4)
            return 0;
        if (t == 8 || t == 9)
            return error_mensaje("%s", LEN("No se puede cambiar el precio de un documento"));
        const ado::Valor q[] = {ado::Valor(static_cast<int>(ide))};
        const int32_t lineas = entero_sql(base(), "select count(*) from rcc where com=?", q);
        const bool descompuesto = lineas > 0;
        const int32_t ambito = d.ambito_actual();
        // A concept with lines in `rcc` can only take a scope price, stored with the "r" mark; its
        // base price is refused.
        if (descompuesto && ambito == 0)
            return error_mensaje("%s", LEN("No se puede cambiar el precio de un descompuesto"));
        Ctabla* tabla = fase ? d.tabla("fascon") : this;
        const int32_t fila = fase ? fila_fase_concepto(ide) : ide;
        if (!tabla || fila <= 0)
            return error_mensaje("%s (%d)", LEN("No encontrado concepto de fase"), ide);
        // bc3 is false here, so `bc3pre` is never touched by this path.
        if (const int e = graba_precio(valor, *tabla, fila, ambito, descompuesto, false))
            return e;
        marca_cambio(ide, fase);
        marca_padres(ide, fase);
        return 0;
    }
    if (es_nombre_cp(n, "amb") && fase != 0) {
        Ctabla* fc = d.tabla("fascon");
        const int32_t fila = fila_fase_concepto(ide);
        if (!fc || fila <= 0)
            return error_mensaje("%s (%d)", LEN("No encontrado concepto de fase"), ide);
        // Written as given: unlike graba_precio, the entries are not sorted or checked against
        // `pre`.
        return fc->graba_campo_ide(fila, "amb", valor);
    }
    if (const int e = Ccontab::graba_descriptor(ide, campo, valor))
        return e;
    // Parents are marked only after the base write succeeded.
    if (es_nombre_cp(n, "tip") || es_nombre_cp(n, "cla") ||
        (es_nombre_cp(n, "cod") && tip(ide) == 7 && cla(ide) == 4))
        marca_padres(ide, fase);
    return 0;
}

// With phases and a code given, an existing concept with the normalized key is returned as it is,
// and nothing is copied. Otherwise the plain copy runs, missing phase rows are created, and the
// price fields are copied phase by phase.
int32_t Ctabconpre::copia_codigo(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                                 const char* codigo, int32_t tipo, int32_t clase)
{
    Cpresupuesto& d = documento();
    const int32_t fases = d.num_fases();
    if (fases > 0 && codigo) {
        std::string c = codigo;
        int32_t t = tipo, k = clase;
        if (normaliza_codigo(c, t, k, false) == 0) {
            const int32_t h = busca_normalizado(c, t, k);
            if (h > 0)
                return h;
        }
    }
    const int32_t ide = Ccontab::copia_codigo(origen, ide_origen, opciones, codigo, tipo, clase);
    if (ide <= 0)
        return ide;
    // A source that is not a budget has no phases, so its current phase counts as 0 and it has no
    // `fascon` table.
    auto* fuente = dynamic_cast<Cpresupuesto*>(&origen.base());
    const int32_t fase_fuente = fuente ? fuente->fase_actual() : 0;
    Ctabla* fc = d.tabla("fascon");
    Ctabla* fc_fuente = fuente ? fuente->tabla("fascon") : nullptr;
    const auto fila_de = [](Cbd& bd, int32_t con, int32_t fas) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(con)),
                                ado::Valor(static_cast<int>(fas))};
        const int32_t f = entero_sql(bd, "select ide from fascon where con=? and fas=?", p);
        return f > 0 ? f : 0;
    };
    // Copies pre, amb and bc3pre of a source row (con or fascon) into a destination row.
    const auto copia_fila = [](Ctabla& de, int32_t fila_de, Ctabla& a, int32_t fila_a) {
        for (const char* campo : {"pre", "amb", "bc3pre"}) {
            Cdato v;
            if (const int e = de.lee_valor(campo, fila_de, v))
                return e;
            if (const int e = a.graba_campo_ide(fila_a, campo, v))
                return e;
        }
        return 0;
    };
    Ctransaccion tr(base());
    if (tr.inicia() != 0)
        return 0;
    // Creates only the phase rows not already present; the loop is skipped when there is no
    // `fascon` table.
    for (int32_t f = 1; f <= fases && fc; ++f)
        if (fila_de(base(), ide, f) == 0 && fc->crea_relacion(ide, f) <= 0)
            return 0;
    if (fases > 0 || fase_fuente != 0) {
        // Each phase takes the source's row of that phase, else the source's current price.
        const int32_t actual =
            fase_fuente && fc_fuente ? fila_de(*fuente, ide_origen, fase_fuente) : 0;
        // Phase 0 is the concept row itself. Each phase takes, in order, the source's row of the
        // same phase, then the source's current phase row, then the source concept row (skipped
        // for phase 0). For example, a source in phase 3 fills phases 1 and 2 from its rows 1 and
        // 2, and the concept row from its phase-3 row.
        for (int32_t f = 0; f <= fases; ++f) {
            Ctabla* destino = f ? fc : this;
            const int32_t fila = f ? fila_de(base(), ide, f) : ide;
            int32_t de = fc_fuente && f ? fila_de(*fuente, ide_origen, f) : 0;
            Ctabla* tabla_de = de ? fc_fuente : nullptr;
            if (!tabla_de && actual) {
                tabla_de = fc_fuente;
                de = actual;
            }
            if (!tabla_de && f == 0)
                continue; // the plain copy already wrote the budget price
            if (!tabla_de) {
                tabla_de = &origen;
                de = ide_origen;
            }
            // Any failing read or write abandons the copy and returns 0 before confirma.
            if (destino && fila > 0)
                if (copia_fila(*tabla_de, de, *destino, fila) != 0)
                    return 0;
        }
    } else if (!es_cero_cp(lee_campo_ide_dato(ide, "pre").real())) {
        marca_padres(ide, fase_fuente);
    }
    return tr.confirma() == 0 ? ide : 0;
}
