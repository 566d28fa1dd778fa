/*
 * Brings budget amounts to targets by scaling prices and quantities.
 * Cajuste_presupuesto::construye groups the basic concepts (those that never appear as `com` in
 * rcc) by type, class and optional nature, and sums total quantity times price per group.
 * edita_modificado, edita_factor and ajusta_total then change each row's price and yield factors
 * in memory only. ajusta writes them through aplica in one transaction, then rebuilds the table
 * and refits it. ajusta_seleccion spreads a target amount down one concept's decomposition through
 * ajusta_descompuesto and ajusta_simple, while calcula_ajuste_precio iterates on a decomposition
 * loaded in memory and graba_ajuste_precio writes what it proposed.
 */
#include "app/works/ajuste.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/medlin.h"
#include "app/budget/totales.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/works/propiedades.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/patron.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"
#include "platform/ado/Valor.h"

namespace
{

bool nulo_aj(double x)
{
    // The tolerance applies to both signs, so -0.000005 also counts as zero.
    return std::fabs(x) < CERO_AJUSTE;
}

// A factor that changes something: neither 0 nor 1.
bool cambia_aj(double f)
{
    // A factor of 1.000001 counts as 1, so aplica writes nothing for it.
    return !nulo_aj(f) && !nulo_aj(f - 1);
}

double lee_real_aj(Cpresupuesto& doc, const char* tabla, int32_t ide, const char* campo)
{
    Ctabla* t = doc.tabla(tabla);
    // A missing table reads as 0, which callers then treat as a null value.
    return t ? t->lee_campo(ide, campo).real() : 0;
}

int graba_real_aj(Cpresupuesto& doc, const char* tabla, int32_t ide, const char* campo, double x)
{
    Ctabla* t = doc.tabla(tabla);
    if (!t)
        return error_mensaje("%s (%s)", LEN("No encontrada la tabla"), tabla);
    Cdato d;
    d.pon_real(x, -1);
    return t->modifica_campo(ide, campo, d, nullptr);
}

int32_t cuenta_aj(Cpresupuesto& doc, const char* sql, int32_t ide)
{
    const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
    // Runs the query with the single integer parameter bound and returns its integer result;
    // naturaleza_de uses it to read `nat`, not only to count.
    return entero_sql(doc, sql, p);
}

int32_t padres_aj(Cpresupuesto& doc, int32_t ide)
{
    // Counts the relations in which the concept is the component (`des`), that is, how many
    // parents use it; callers change a shared price only when this is below 2.
    return cuenta_aj(doc, "select count(*) from rcc where des=?", ide);
}

std::string texto_aj(const Cdato& d)
{
    const char* t = d.texto();
    // The text is copied by its length rather than up to a terminator.
    return t ? std::string(t, static_cast<size_t>(d.longitud())) : std::string();
}

// Whether the relation carries measurement lines in the current phase.
bool con_medicion_aj(Cpresupuesto& doc, int32_t rcc)
{
    Ctabla* t = doc.tabla("rcc");
    return t && t->lee_campo(rcc, "med").longitud() > 0;
}

// Keeps the message of a failure over whatever the rollback records.
int deshace_aj(Ctransaccion& tr, int e)
{
    // The message is copied before deshace, because the rollback may record its own message over
    // it.
    const std::string m = ultimo_error;
    tr.deshace();
    error_pon(m.c_str());
    return e;
}

} // namespace

// The table.

double Cfila_ajuste::modificado() const
{
    // A zero factor is skipped, not applied. Example: presupuesto 100, fac_pre 1.1, fac_ren 0.9
    // gives 99; fac_pre 1, fac_ren 0 gives 100.
    double m = presupuesto;
    if (!nulo_aj(fac_pre))
        m *= fac_pre;
    if (!nulo_aj(fac_ren))
        m *= fac_ren;
    return m;
}

double Cajuste_presupuesto::total_presupuesto() const
{
    double t = 0;
    for (const Cfila_ajuste& f : filas)
        t += f.presupuesto;
    return t;
}

double Cajuste_presupuesto::total_modificado() const
{
    double t = 0;
    for (const Cfila_ajuste& f : filas)
        t += f.modificado();
    return t;
}

int32_t Cajuste_presupuesto::naturaleza_de(int32_t ide, int32_t tipo)
{
    // Only type 7 is split by nature, and only with `naturalezas`; every other concept goes to the
    // row of nature 0.
    if (!naturalezas || tipo != 7)
        return 0;
    return cuenta_aj(m_doc, "select nat from rec where ide=?", ide);
}

const Cfila_ajuste* Cajuste_presupuesto::grupo(int32_t tipo, int32_t clase,
                                               int32_t naturaleza) const
{
    // Linear search returning the first row with that key; construye never creates two rows with
    // the same key.
    for (const Cfila_ajuste& f : filas)
        if (f.tipo == tipo && f.clase == clase && f.naturaleza == naturaleza)
            return &f;
    return nullptr;
}

int Cajuste_presupuesto::construye(int32_t raiz, int32_t relacion, bool seleccion)
{
    // The arguments are kept so that ajusta can rebuild the same table after writing.
    m_raiz = raiz, m_relacion = relacion, m_seleccion = seleccion;
    filas.clear();
    Cproceso_persona proceso(LEN("Calculando"));
    std::vector<Ctotal> totales;
    if (const int e = cantidades_totales(m_doc, totales, raiz, -1, false, false, false))
        return e;
    const double multiplica =
        relacion > 0 && raiz != 1 ? lee_real_aj(m_doc, "rcc", relacion, "can") : 1.0;
    std::unordered_map<int32_t, double> cantidad;
    for (const Ctotal& t : totales)
        cantidad[t.ide] = t.can * multiplica;

    Clis ides(4);
    if (const int e = consulta_enteros(
            "select ide from con where ide not in (select com from rcc) order by tip,cla,cod",
            m_doc, ides))
        return e;
    Ccontab& con = m_doc.conceptos();
    const Cajustes& a = m_doc.ajustes();
    const int n = ides.numero();
    for (int i = 0; i < n; ++i) {
        // A nonzero return from the progress notice means the user interrupted, which ends the
        // build with an error.
        if (aviso_avance(i, n, "%d / %d", i + 1, n))
            return error_pon(LEN("Proceso interrumpido"));
        const int32_t ide = *ides.elemento<int32_t>(i);
        const auto q = cantidad.find(ide);
        // Concepts outside the root, or with a zero total quantity, add nothing.
        if (q == cantidad.end() || nulo_aj(q->second))
            continue;
        double p = redondea(con.lee_campo(ide, "pre").real(), a.decp_efectivo());
        if (nulo_aj(p))
            continue;
        // coeci is a percentage added to the price. Example: price 10 and coeci 5 give 10.5.
        if (!nulo_aj(a.coeci))
            p *= 1 + a.coeci / 100;
        const int32_t tipo = con.tip(ide), clase = con.cla(ide);
        const int32_t nat = naturaleza_de(ide, tipo);
        // grupo is const, so its result is cast to accumulate into the row. After push_back, f is
        // taken again from filas.back() because the vector may have reallocated.
        Cfila_ajuste* f = const_cast<Cfila_ajuste*>(grupo(tipo, clase, nat));
        if (!f) {
            Cfila_ajuste nueva;
            nueva.tipo = tipo, nueva.clase = clase, nueva.naturaleza = nat;
            // Type 7 classes 1 and 2 start adjusted by yield only (fac_pre 0, fac_ren 1); every
            // other row keeps the defaults 1 and 0 and is adjusted by price.
            if (tipo == 7 && (clase == 1 || clase == 2))
                nueva.fac_pre = 0, nueva.fac_ren = 1;
            if (nat > 0) {
                const ado::Valor v[] = {ado::Valor(static_cast<int>(nat))};
                nueva.rotulo =
                    texto_aj(consulta_valor(m_doc, "select cod from rot where ide=?", v));
            }
            filas.push_back(nueva);
            f = &filas.back();
        }
        ++f->numero;
        f->presupuesto += q->second * p;
    }
    if (!seleccion)
        std::erase_if(filas, [](const Cfila_ajuste& f) { return nulo_aj(f.presupuesto); });
    // Rows are ordered by type, class, then caption. A row's key is unique, so rows that tie here
    // differ only in nature and keep their creation order.
    std::stable_sort(filas.begin(), filas.end(), [](const Cfila_ajuste& x, const Cfila_ajuste& y) {
        if (x.tipo != y.tipo)
            return x.tipo < y.tipo;
        if (x.clase != y.clase)
            return x.clase < y.clase;
        return compara_texto(x.rotulo.c_str(), y.rotulo.c_str(), 0) < 0;
    });
    return 0;
}

void Cajuste_presupuesto::edita_modificado(int fila, double m)
{
    // The row one past the last is the TOTAL, fitted as a whole by ajusta_total.
    if (fila == static_cast<int>(filas.size())) {
        (void)ajusta_total(m);
        return;
    }
    if (fila < 0 || fila > static_cast<int>(filas.size()))
        return;
    Cfila_ajuste& f = filas[static_cast<size_t>(fila)];
    const double o = f.modificado();
    // With one factor at zero, the ratio goes entirely to the other factor. Example: modified 100
    // and target 120 give 1.2. With both at zero, neither factor is touched.
    if (nulo_aj(f.fac_pre) || nulo_aj(f.fac_ren)) {
        const double t = o != 0 ? m / o : 0;
        if (nulo_aj(t))
            return;
        if (!nulo_aj(f.fac_pre))
            f.fac_pre *= t;
        if (!nulo_aj(f.fac_ren))
            f.fac_ren *= t;
        return;
    }
    // With both factors set, the square root of the ratio goes to each. Example: 100 to 400 gives
    // s = 2, and doubling both factors quadruples the amount. fabs drops the sign of the ratio.
    const double s = o != 0 ? std::sqrt(std::fabs(m / o)) : 0;
    if (!nulo_aj(s))
        f.fac_pre *= s, f.fac_ren *= s;
}

double Cajuste_presupuesto::ajusta_total(double x)
{
    // T sums the modified amounts of rows with any factor and L those with exactly one. A row with
    // no factor stays at its presupuesto, which is taken off the target.
    double T = 0, L = 0;
    for (const Cfila_ajuste& f : filas) {
        const bool p = !nulo_aj(f.fac_pre), r = !nulo_aj(f.fac_ren);
        if (!p && !r) {
            x -= f.presupuesto;
            continue;
        }
        T += f.modificado();
        if (p != r)
            L += f.modificado();
    }
    double c = 0;
    // Multiplying both factors by c scales a two-factor row by c² and a one-factor row by c.
    // Example: T 200, L 100, x 300 gives a = 100 and c ≈ 1.303, so 100·1.697 + 100·1.303 = 300.
    const double a = T - L;
    if (nulo_aj(a)) {
        // With no two-factor rows the equation is linear; with L also zero, c stays 0 and nothing
        // changes.
        c = L != 0 ? x / L : 0;
    } else {
        const double disc = L * L + 4 * a * x;
        // A negative discriminant leaves c at 0, so the table stays as it was.
        if (disc >= 0) {
            const double r1 = (-L + std::sqrt(disc)) / (2 * a);
            const double r2 = (-L - std::sqrt(disc)) / (2 * a);
            c = std::max(r1, r2);
        }
    }
    if (nulo_aj(c))
        return 0;
    for (Cfila_ajuste& f : filas) {
        if (nulo_aj(f.presupuesto))
            continue;
        if (!nulo_aj(f.fac_pre))
            f.fac_pre *= c;
        if (!nulo_aj(f.fac_ren))
            f.fac_ren *= c;
    }
    return c;
}

void Cajuste_presupuesto::edita_factor(int fila, Cfactor_ajuste columna, double v)
{
    // Returns a reference to the factor of the chosen column, so it can be both read and assigned.
    const auto factor = [columna](Cfila_ajuste& f) -> double& {
        return columna == Cfactor_ajuste::precio ? f.fac_pre : f.fac_ren;
    };
    if (fila >= 0 && fila < static_cast<int>(filas.size())) {
        factor(filas[static_cast<size_t>(fila)]) = v;
        return;
    }
    // Negative rows and rows past the TOTAL are ignored.
    if (fila != static_cast<int>(filas.size()))
        return;
    const double S = total_modificado();
    double H = 0;
    for (Cfila_ajuste& f : filas)
        if (!nulo_aj(factor(f)))
            H += f.modificado();
    // Rows that carry the column are scaled by d so the total becomes v·S, while the other rows (S
    // - H) stay fixed. Example: S 200, H 100, v 1.1 gives d = 1.2 and a new total of 100 + 120 =
    // 220.
    const double d = H != 0 ? (v * S - (S - H)) / H : 0;
    for (Cfila_ajuste& f : filas)
        if (!nulo_aj(factor(f)))
            factor(f) *= d;
}

int Cajuste_presupuesto::ajusta()
{
    // The target is taken before writing, because the rebuild resets the factors to their
    // defaults.
    const double objetivo = total_modificado();
    {
        // This block closes the transaction and the progress notice before the rebuild.
        Cproceso_persona proceso(LEN("Modificando precios y cantidades"));
        Ctransaccion tr(m_doc);
        if (const int e = tr.inicia())
            return e;
        if (const int e = aplica())
            return deshace_aj(tr, e);
        if (const int e = tr.confirma())
            return e;
    }
    m_doc.conceptos().olvida();
    if (const int e = construye(m_raiz, m_relacion, m_seleccion))
        return e;
    (void)ajusta_total(objetivo);
    return 0;
}

int Cajuste_presupuesto::aplica()
{
    // The "calculado" flag is written inside the transaction, so a rollback restores it too.
    if (m_doc.calculo_automatico())
        if (const int e = graba_propiedad(m_doc, "calculado", Cdato::Cdato_entero(0)))
            return e;
    Clis ides(4);
    if (const int e = consulta_enteros(
            "select ide from con where ide not in (select com from rcc) order by tip,cla,cod",
            m_doc, ides))
        return e;
    Ccontab& con = m_doc.conceptos();
    Ctabla* rcc = m_doc.tabla("rcc");
    if (!rcc)
        return error_mensaje("%s (%s)", LEN("No encontrada la tabla"), "rcc");
    int32_t hechos = 0;
    for (int i = 0; i < ides.numero(); ++i) {
        const int32_t ide = *ides.elemento<int32_t>(i);
        (void)aviso_texto("%d", i + 1);
        const int32_t tipo = con.tip(ide), clase = con.cla(ide);
        // The row is looked up with the same key as construye; a concept without a row is left
        // unchanged.
        const Cfila_ajuste* f = grupo(tipo, clase, naturaleza_de(ide, tipo));
        if (!f)
            continue;
        // The test hook counts only concepts that have a row.
        if (falla_tras > 0 && hechos++ >= falla_tras)
            return error_pon("ajusta: fallo provocado");
        if (cambia_aj(f->fac_pre)) {
            const double p = con.lee_campo(ide, "pre").real();
            if (nulo_aj(p))
                continue; // no price: its yields stay too
            if (const int e = graba_real_aj(m_doc, "con", ide, "pre", f->fac_pre * p))
                return e;
        }
        if (!cambia_aj(f->fac_ren))
            continue;
        // The relations in which this concept is the component.
        Clis rel(4);
        const ado::Valor v[] = {ado::Valor(static_cast<int>(ide))};
        if (const int e = consulta_enteros("select ide from rcc where des=?", m_doc, rel, v))
            return e;
        for (int j = 0; j < rel.numero(); ++j) {
            const int32_t r = *rel.elemento<int32_t>(j);
            // With measurement lines, the line's factor `fac` is scaled (0 is read as 1) instead
            // of the quantity. Example: fac 0 and fac_ren 1.2 write 1.2.
            if (con_medicion_aj(m_doc, r)) {
                double fac = rcc->lee_campo(r, "fac").real();
                if (nulo_aj(fac))
                    fac = 1;
                if (const int e = graba_real_aj(m_doc, "rcc", r, "fac", f->fac_ren * fac))
                    return e;
            } else {
                const double can = rcc->lee_campo(r, "can").real();
                if (nulo_aj(can))
                    continue;
                if (const int e = graba_real_aj(m_doc, "rcc", r, "can", f->fac_ren * can))
                    return e;
            }
        }
    }
    return 0;
}

// The selection.

double ajusta_simple(Cpresupuesto& doc, int32_t c, int32_t r, double t, int& estado)
{
    Ccontab& con = doc.conceptos();
    const Cajustes& a = doc.ajustes();
    const int32_t clase = con.cla(c);
    // Class 4 is neither written nor counted.
    if (clase == 4)
        return 0;
    double precio = con.lee_campo(c, "pre").real();
    double cantidad = lee_real_aj(doc, "rcc", r, "can");
    // Classes 1 and 2 get quantity = t / price, clamped at 0 and rounded to decr. Example: t 50
    // and price 20 give 2.5. A zero price writes nothing.
    if (clase == 1 || clase == 2) {
        if (nulo_aj(precio))
            return precio * cantidad;
        cantidad = redondea(std::max(t / precio, 0.0), a.decr);
        if (const int e = graba_real_aj(doc, "rcc", r, "can", cantidad))
            estado = estado ? estado : e;
    } else if (padres_aj(doc, c) < 2) {
        if (nulo_aj(cantidad))
            return precio * cantidad;
        precio = redondea(std::max(t / cantidad, 0.0), a.decdes);
        if (const int e = graba_real_aj(doc, "con", c, "pre", precio))
            estado = estado ? estado : e;
    }
    return precio * cantidad;
}

double ajusta_descompuesto(Cpresupuesto& doc, int32_t a, int32_t r, double p, int d,
                           std::string& traza, int& estado)
{
    Ccontab& con = doc.conceptos();
    char linea[512];
    std::snprintf(linea, sizeof linea, "%s (rcc.ide=%d|con.ide=%d) imp=%.6f\n",
                  texto_aj(con.lee_campo(a, "cod")).c_str(), r, a, p);
    traza += linea;

    // The components: chapters below are gone through.
    std::vector<Cpar_ides> componentes;
    // Breadth-first walk in which chapters (type 1) are opened into their children, up to 50
    // levels; every other child is a component.
    std::vector<int32_t> pendientes{a};
    for (int nivel = 0; nivel < 50 && !pendientes.empty(); ++nivel) {
        std::vector<int32_t> siguientes;
        for (const int32_t padre : pendientes) {
            Clis pares(sizeof(Cpar_ides));
            const ado::Valor v[] = {ado::Valor(static_cast<int>(padre))};
            if (const int e = consulta_pares("select des, ide from rcc where com=? order by pos",
                                             doc, pares, v)) {
                estado = estado ? estado : e;
                return 0;
            }
            for (int i = 0; i < pares.numero(); ++i) {
                const Cpar_ides x = *pares.elemento<Cpar_ides>(i);
                if (con.tip(x.primero) == 1)
                    siguientes.push_back(x.primero);
                else
                    componentes.push_back(x);
            }
        }
        pendientes = std::move(siguientes);
    }
    const Cajustes& aj = doc.ajustes();
    // A concept with no components gets the price p itself, clamped at 0 and rounded to decu.
    if (componentes.empty()) {
        const double nuevo = redondea(std::max(p, 0.0), aj.decu);
        if (const int e = graba_real_aj(doc, "con", a, "pre", nuevo))
            estado = estado ? estado : e;
        return nuevo;
    }
    struct Ccomp {
        Cpar_ides x;
        bool ajustable;
        double can, pre;
        int32_t tip, cla;
    };
    std::vector<Ccomp> l;
    double E = 0;
    for (const Cpar_ides& x : componentes) {
        Ccomp c{x,
                false,
                lee_real_aj(doc, "rcc", x.segundo, "can"),
                con.lee_campo(x.primero, "pre").real(),
                con.tip(x.primero),
                con.cla(x.primero)};
        // A component is adjustable when it has fewer than two parents, or when it is type 7 of
        // class 4, 1 or 2.
        c.ajustable = padres_aj(doc, x.primero) < 2 ||
                      (c.tip == 7 && (c.cla == 4 || c.cla == 1 || c.cla == 2));
        l.push_back(c);
        if (c.ajustable && !(c.tip == 7 && c.cla == 4))
            E += c.can * c.pre;
    }
    // Each adjustable type 7 class 4 component adds its quantity times the running E, so several
    // of them compound.
    for (const Ccomp& c : l)
        if (c.ajustable && c.tip == 7 && c.cla == 4)
            E += c.can * E;
    // With no adjustable amount nothing is written; the trace records it and the function returns
    // 0.
    if (nulo_aj(E)) {
        traza += "NO se puede actualizar\n";
        return 0;
    }
    // The part of the current price that is not adjustable stays fixed. Example: price 150 and E
    // 100 give fijo 50; target p 170 then leaves 120 for the adjustable components.
    const double fijo = con.lee_campo(a, "pre").real() - E;
    const double objetivo = p - fijo;
    for (const Ccomp& c : l) {
        if (!c.ajustable)
            continue;
        // Each adjustable component gets a share of the target in proportion to its amount.
        // Resources receive it as an amount; other components recurse with it as a price (share /
        // quantity), skipping zero quantities, down to depth 20.
        const double parte = c.can * c.pre / E * objetivo;
        if (c.tip == 7)
            (void)ajusta_simple(doc, c.x.primero, c.x.segundo, parte, estado);
        else if (d + 1 <= 20 && !nulo_aj(c.can))
            (void)ajusta_descompuesto(doc, c.x.primero, c.x.segundo, parte / c.can, d + 1, traza,
                                      estado);
    }
    // Returns the sum of all components, re-read after the writes, including the ones that are not
    // adjustable.
    double suma = 0;
    for (const Ccomp& c : l)
        suma +=
            lee_real_aj(doc, "rcc", c.x.segundo, "can") * con.lee_campo(c.x.primero, "pre").real();
    return suma;
}

int ajusta_seleccion(Cpresupuesto& doc, int32_t a, int32_t r, double x, std::string& traza)
{
    Ctransaccion tr(doc);
    if (const int e = tr.inicia())
        return e;
    int estado = 0;
    Ccontab& con = doc.conceptos();
    // A resource with a single parent is set directly. Anything else is turned into a unit price
    // with the indirect cost removed. Example: x 300 and quantity 2 give 150; with coeci 5, 7.5
    // comes off, giving 142.5.
    if (con.tip(a) == 7 && padres_aj(doc, a) < 2) {
        (void)ajusta_simple(doc, a, r, x, estado);
    } else {
        const double can = lee_real_aj(doc, "rcc", r, "can");
        if (nulo_aj(can))
            return deshace_aj(tr, error_pon(LEN("Cantidad nula")));
        double p = x / can;
        const Cajustes& aj = doc.ajustes();
        if (!nulo_aj(aj.coeci))
            p -= redondea(p * aj.coeci / 100, aj.decp);
        p = redondea(p, aj.deci);
        (void)ajusta_descompuesto(doc, a, r, p, 0, traza, estado);
    }
    // The first recorded write error undoes every change of the selection.
    if (estado)
        return deshace_aj(tr, estado);
    return tr.confirma();
}

// The decomposition price.

namespace
{

struct Cmascara_aj {
    int32_t tipo = 0, clase = 0;
    std::string patron;
    bool valida = false;
};

Cmascara_aj lee_mascara_aj(Cpresupuesto& doc, const std::string& texto)
{
    Cmascara_aj m;
    // A blank mask is invalid, so it selects no line.
    if (texto.find_first_not_of(" ") == std::string::npos)
        return m;
    Csilencio s;
    // A mask is valid only if it parses and yields a non-empty pattern.
    m.valida = lee_tipo_clase(texto.c_str(), m.tipo, m.clase, m.patron, &doc.tipos()) == 0 &&
               !m.patron.empty();
    return m;
}

bool selecciona_aj(const Cmascara_aj& m, const Clinmed& l)
{
    // The code must match the pattern; a type or class of 0 matches any value.
    return m.valida && coincide_expresion(l.cod.c_str(), m.patron.c_str(), false) == 0 &&
           (m.tipo == 0 || m.tipo == l.tip) && (m.clase == 0 || m.clase == l.cla);
}

double coste_aj(const Cajustes& a, double p, bool coste)
{
    // Cost mode adds coeci as a percentage rounded to decp, then rounds to deci. Example: 100 with
    // coeci 13 gives 113.
    if (!coste)
        return p;
    if (!nulo_aj(a.coeci))
        p += redondea(p * a.coeci / 100, a.decp);
    return redondea(p, a.deci);
}

} // namespace

double valor_ajuste_precio(Cpresupuesto& doc, int32_t con, bool coste)
{
    return coste_aj(doc.ajustes(), doc.conceptos().lee_campo(con, "pre").real(), coste);
}

int calcula_ajuste_precio(Cpresupuesto& doc, int32_t con, const std::string& precios,
                          const std::string& rendimientos, double t, bool coste,
                          std::vector<Ccambio_ajuste>& cambios)
{
    if (nulo_aj(t))
        return error_pon(LEN("No se puede ajustar un precio nulo"));
    Cmedlin m(doc);
    if (const int e = m.carga(con, EXPANDE_NADA))
        return e;
    if (nulo_aj(t - m.precio))
        return error_pon(LEN("El precio a ajustar es el mismo"));
    const Cmascara_aj mp = lee_mascara_aj(doc, precios), mr = lee_mascara_aj(doc, rendimientos);
    std::vector<char> de_precio(m.lineas.size()), de_rendimiento(m.lineas.size());
    for (size_t i = 0; i < m.lineas.size(); ++i) {
        const Clinmed& l = m.lineas[i];
        // Price lines need a mask match, no percentage, a component with no components of its own,
        // and exactly one parent.
        de_precio[i] = selecciona_aj(mp, l) && !l.porcentaje() &&
                       cuenta_aj(doc, "select count(*) from rcc where com=?", l.des) == 0 &&
                       padres_aj(doc, l.des) == 1;
        // Yield lines need a mask match and no measurement lines.
        de_rendimiento[i] = selecciona_aj(mr, l) && !con_medicion_aj(doc, l.rcc);
    }
    const Cajustes& a = doc.ajustes();
    // Scales the selected prices (rounded to decp) and quantities (rounded to decr) of the lines
    // in memory.
    const auto multiplica = [&](double k) {
        for (size_t i = 0; i < m.lineas.size(); ++i) {
            if (de_precio[i])
                m.lineas[i].pre_des = redondea(m.lineas[i].pre_des * k, a.decp);
            if (de_rendimiento[i])
                m.lineas[i].can0 = redondea(m.lineas[i].can0 * k, a.decr);
        }
    };
    // The last factor is kept so that a pass that overshoots can be undone.
    double anterior = 0, ultimo = 1;
    // A bound on the passes: each one either gets closer or stops.
    for (int paso = 0; paso < 200; ++paso) {
        const double P = coste_aj(a, m.precio, coste);
        if (nulo_aj(P))
            return error_pon(LEN("No se puede ajustar un precio nulo"));
        // The loop stops when the target is reached or the price no longer changes.
        if (nulo_aj(P - t) || nulo_aj(P - anterior))
            break;
        // From the third pass on, if the previous price was at least as close to the target, the
        // last scaling is undone and the loop stops.
        if (paso >= 2 && std::fabs(anterior - t) <= std::fabs(P - t)) {
            multiplica(1 / ultimo);
            break;
        }
        // A line selected both ways counts twice. The step is linear: P 100, t 110, A 50 give k =
        // 1.2.
        double A = 0;
        for (size_t i = 0; i < m.lineas.size(); ++i)
            A += (de_precio[i] ? m.lineas[i].importe : 0) +
                 (de_rendimiento[i] ? m.lineas[i].importe : 0);
        if (nulo_aj(A))
            return error_pon(LEN("No hay descompuestos que cumplan las máscaras"));
        const double k = 1 + (t - P) / A;
        if (nulo_aj(k))
            break;
        multiplica(k);
        ultimo = k;
        anterior = P;
        // Recomputing makes the next pass see the new price and line amounts.
        m.calcula(doc.ambito_actual());
    }
    // Price changes come first in the list, followed by quantity changes.
    cambios.clear();
    for (size_t i = 0; i < m.lineas.size(); ++i)
        if (de_precio[i])
            cambios.push_back({true, m.lineas[i].des, m.lineas[i].pre_des, m.lineas[i].cod});
    for (size_t i = 0; i < m.lineas.size(); ++i)
        if (de_rendimiento[i])
            cambios.push_back({false, m.lineas[i].rcc, m.lineas[i].can0, m.lineas[i].cod});
    return 0;
}

std::string texto_cambios_ajuste(Cpresupuesto& doc, const std::vector<Ccambio_ajuste>& cambios)
{
    const Cajustes& a = doc.ajustes();
    std::string t = LEN("Quiere modificar los siguientes valores:");
    for (const Ccambio_ajuste& c : cambios) {
        char v[64];
        // Prices use decp decimals and quantities decr.
        std::snprintf(v, sizeof v, "%.*f", c.precio ? a.decp : a.decr, c.valor);
        t += "\n";
        t += c.precio ? LEN("Precio") : LEN("Cantidad");
        t += std::string(": ") + v + " (" + c.codigo + ")";
    }
    return t;
}

int graba_ajuste_precio(Cpresupuesto& doc, const std::vector<Ccambio_ajuste>& cambios)
{
    Ctransaccion tr(doc);
    if (const int e = tr.inicia())
        return e;
    // The first failed write undoes every earlier one.
    for (const Ccambio_ajuste& c : cambios)
        if (const int e = graba_real_aj(doc, c.precio ? "con" : "rcc", c.ide,
                                        c.precio ? "pre" : "can", c.valor))
            return deshace_aj(tr, e);
    return tr.confirma();
}
