/*
 * Builds the work plan and works on it. carga_planificacion expands the budget tree from concept 1
 * into rows depth-first (expande_filas), attaches each row's tasks and its hour-unit resources,
 * and lists resource rows under one header per class. monta_tareas replaces every task with one
 * per row whose type is not 1 and spreads the working days among them by weight.
 * calcula_recursos_mensual and calcula_recursos_anual fill the per-day or per-month figures from
 * availability and task demand, then add them into the headers. mueve_tareas moves or stretches
 * task dates from a chosen date. Rows and resources are found through sorted (key, index) vectors
 * with binary search.
 */
#include "app/works/planificacion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/medlin.h"
#include "app/budget/totales.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/works/fases.h"
#include "app/works/festivos.h"
#include "app/works/turnos.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"

namespace
{

// Factors, totals and demand figures below this size are treated as zero.
constexpr double CERO_PLAN = 0.00001;

struct Linea_plan {
    int32_t linea, concepto, tipo, clase;
    double cantidad;
};

/// Rounds half away from zero to an integer, clamped to the 32-bit range.
int32_t entero_redondeado(double x)
{
    // Clamps to plus or minus INT32_MAX, so the range is symmetric and INT32_MIN is never
    // returned.
    const double r = redondea(x, 0);
    if (r > INT32_MAX)
        return INT32_MAX;
    if (r < -INT32_MAX)
        return -INT32_MAX;
    return static_cast<int32_t>(r);
}

/// a * b / c rounded to the nearest integer, halves away from zero; 0 when c is 0.
int32_t multiplica_divide(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return 0;
    // Computed in double, so the int32 product cannot overflow; for example (3, 5, 2) gives 7.5,
    // which rounds to 8.
    return entero_redondeado(static_cast<double>(a) * b / c);
}

/// b - a in days (signed).
int32_t diferencia_dias(int32_t a, int32_t b)
{
    // Goes through day numbers, truncated, so the difference is correct across month and year
    // ends.
    return static_cast<int32_t>(std::trunc(dia_numero_fecha(b)) - std::trunc(dia_numero_fecha(a)));
}

/// Index of the rows by line, sorted.
using Indice_lineas = std::vector<std::pair<int32_t, size_t>>;

Indice_lineas indice_lineas(const std::vector<Cfila_planificacion>& filas)
{
    // Pairs of (line, row index) are sorted so busca_fila can binary search them; when a line
    // repeats, the lowest row index comes first.
    Indice_lineas r;
    r.reserve(filas.size());
    for (size_t i = 0; i < filas.size(); ++i)
        r.emplace_back(filas[i].linea, i);
    std::sort(r.begin(), r.end());
    return r;
}

/// The row of a line; -1 when none.
long busca_fila(const Indice_lineas& indice, int32_t linea)
{
    // Searching with index 0 lands on the first pair of that line.
    auto it = std::lower_bound(indice.begin(), indice.end(), std::make_pair(linea, size_t{0}));
    return it != indice.end() && it->first == linea ? static_cast<long>(it->second) : -1;
}

int escribe_fecha_tarea(Ctabla& tar, int32_t ide, const char* campo, int32_t fecha)
{
    Cdato v = Cdato::Cdato_entero(fecha);
    return tar.modifica_campo(ide, campo, v, nullptr);
}

/// The resource rows of each resource, sorted by resource.
std::vector<std::pair<int32_t, size_t>> indice_recursos(const Cplanificacion& plan)
{
    // Only rows with clase_fila 2 (resources) are indexed; headers are left out.
    std::vector<std::pair<int32_t, size_t>> r;
    for (size_t i = 0; i < plan.recursos.size(); ++i)
        if (plan.recursos[i].clase_fila == 2)
            r.emplace_back(plan.recursos[i].recurso, i);
    std::sort(r.begin(), r.end());
    return r;
}

/// Class headers add the figures of the resources that follow them; `saltar` tells the
/// figures a header leaves out.
template <typename F> void suma_cabeceras(Cplanificacion& plan, int n, F saltar)
{
    // Rows before the first header are added nowhere. Headers are not zeroed here, so the callers
    // clear every row's values first.
    Cfila_recurso* cabecera = nullptr;
    for (Cfila_recurso& f : plan.recursos) {
        if (f.clase_fila == 1) {
            cabecera = &f;
            continue;
        }
        if (!cabecera)
            continue;
        for (int k = 0; k < n; ++k)
            if (!saltar(k))
                cabecera->valores[k] += f.valores[k];
    }
}

bool contiene(const Clis& lista, int32_t x)
{
    // The list is read as sorted int32 values; every caller fills it from a query with a matching
    // order by.
    const auto* p = reinterpret_cast<const int32_t*>(lista.texto());
    const int32_t n = lista.numero();
    return std::binary_search(p, p + n, x);
}

} // namespace

int expande_filas(Cpresupuesto& doc, std::vector<Cfila_planificacion>& filas, int32_t padre,
                  int nivel, double multiplicador)
{
    std::vector<Linea_plan> lineas;
    {
        // The query lives only inside this block, so it is finished before the recursion below
        // opens its own.
        Cconsulta q(doc);
        if (q.ejecutaf("select rcc.ide,rcc.fac,rcc.can,con.ide,con.tip,con.cla from rcc,con "
                       "where rcc.com=%d and rcc.can<>0 and con.ide=rcc.des order by rcc.pos",
                       padre) != 0)
            return -1;
        const int decdfs = doc.ajustes().decdfs;
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato d[6];
            for (int i = 0; i < 6; ++i)
                if (q.lee_columna(i, d[i]) != 0)
                    return -1;
            double c = d[2].real();
            const double fac = d[1].real();
            // A factor near zero means there is none. Otherwise the factor is rounded to decdfs
            // decimals and multiplies the quantity: with 2 decimals, a factor of 1.234 becomes
            // 1.23, and a quantity of 10 gives 12.3 before the multiplier.
            if (std::fabs(fac) >= CERO_PLAN)
                c = redondea(fac, decdfs) * c;
            lineas.push_back(
                {d[0].entero(), d[3].entero(), d[4].entero(), d[5].entero(), c * multiplicador});
        }
    }
    for (const Linea_plan& l : lineas) {
        Cfila_planificacion f;
        f.nivel = nivel;
        f.expandible = l.tipo == 1 ? 1 : -1;
        f.linea = l.linea;
        f.concepto = l.concepto;
        f.tipo = l.tipo;
        f.clase = l.clase;
        f.cantidad = l.cantidad;
        filas.push_back(std::move(f));
        // Children are pushed right after their parent, so a row's descendants follow it. The
        // multiplier carries the parent's quantity, so nested quantities build up: a parent of 2
        // with a child line of 3 gives 6. Recursion stops past NIVELES_PLANIFICACION.
        if (l.tipo == 1 && nivel + 1 <= NIVELES_PLANIFICACION)
            if (const int e = expande_filas(doc, filas, l.concepto, nivel + 1, l.cantidad))
                return e;
    }
    return 0;
}

int32_t unidad_hora(Cpresupuesto& doc)
{
    Cconsulta q(doc);
    // Takes the first unit with tip 1 and code 'h'. It gives 0 when there is none or the read
    // fails, and callers treat 0 as having no hour unit.
    if (q.ejecuta("select ide from rot where tip=1 and cod='h' order by ide") != 0 || q.fin())
        return 0;
    Cdato d;
    return q.lee_columna(0, d) == 0 ? d.entero() : 0;
}

int carga_planificacion(Cpresupuesto& doc, Cplanificacion& plan)
{
    // Clearing first keeps repeated loads from piling up rows.
    plan.libera();
    if (const int e = expande_filas(doc, plan.filas, 1, 1, 1))
        return e;
    const Indice_lineas indice = indice_lineas(plan.filas);
    {
        Cconsulta q(doc);
        // Only tasks tied to a line are read, and those whose line has no row are dropped. Because
        // of the order by, each row's tasks arrive by start, then end.
        if (q.ejecuta("select ide,ini,fin,rcc,pes from tar where rcc<>0 order by rcc,ini,fin") != 0)
            return -1;
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato d[5];
            for (int i = 0; i < 5; ++i)
                if (q.lee_columna(i, d[i]) != 0)
                    return -1;
            const long f = busca_fila(indice, d[3].entero());
            if (f >= 0)
                plan.filas[static_cast<size_t>(f)].tareas.push_back(
                    {d[0].entero(), d[1].entero(), d[2].entero(), d[4].real()});
        }
    }
    const int32_t hora = unidad_hora(doc);
    // Without an hour unit, no resources are loaded, and the load still succeeds.
    if (hora == 0)
        return 0;
    {
        Cconsulta q(doc);
        if (q.ejecutaf("select ide,cla from con where tip=7 and uni=%d order by cla,cod", hora) !=
            0)
            return -1;
        // INT32_MIN makes the first class open a header; the query's order by class gives each
        // class a single header.
        int32_t clase = INT32_MIN;
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato ide, cla;
            if (q.lee_columna(0, ide) != 0 || q.lee_columna(1, cla) != 0)
                return -1;
            if (cla.entero() != clase) {
                clase = cla.entero();
                Cfila_recurso c;
                c.clase_fila = 1;
                c.clase = clase;
                plan.recursos.push_back(c);
            }
            Cfila_recurso r;
            r.clase_fila = 2;
            r.hoja = -1;
            r.recurso = ide.entero();
            r.clase = clase;
            plan.recursos.push_back(r);
        }
    }
    Cconsulta q(doc);
    // For each plan line, lists the hour-unit resources that hang directly from the line's
    // concept, with their quantity and factor.
    if (q.ejecutaf("select rcc1.ide,rcc2.des,rcc2.can,rcc2.fac from rcc rcc1, rcc rcc2 where "
                   "rcc2.des in (select ide from con where tip=7 and uni=%d) and "
                   "rcc1.des=rcc2.com order by rcc1.des",
                   hora) != 0)
        return -1;
    const int decdfs = doc.ajustes().decdfs;
    for (; !q.fin(); (void)q.siguiente()) {
        Cdato d[4];
        for (int i = 0; i < 4; ++i)
            if (q.lee_columna(i, d[i]) != 0)
                return -1;
        const long f = busca_fila(indice, d[0].entero());
        if (f < 0)
            continue;
        double c = d[2].real();
        // As in expande_filas, a non-zero factor is rounded to decdfs decimals and multiplies the
        // quantity.
        if (std::fabs(d[3].real()) >= CERO_PLAN)
            c *= redondea(d[3].real(), decdfs);
        plan.filas[static_cast<size_t>(f)].recursos.push_back({d[1].entero(), c});
    }
    return 0;
}

int monta_tareas(Cpresupuesto& doc, const std::vector<Cfila_planificacion>& filas, int32_t primero,
                 int32_t ultimo, bool sin_sabados, bool sin_domingos, int modo)
{
    Ccontab& con = doc.conceptos();
    Ctabla* tar = doc.tabla("tar");
    if (!tar)
        return error_mensaje("%s (tar)", LEN("No encontrada la tabla"));
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    // Precedences, then the tasks through the concept deletion (their dependents go too).
    if (const int e = ejecuta_sql("delete from tarpre", doc))
        return e;
    Clis viejas(4);
    if (const int e = consulta_enteros("select ide from tar order by ide", doc, viejas))
        return e;
    for (int32_t i = 0; i < viejas.numero(); ++i)
        if (const int e =
                con.elimina(reinterpret_cast<const int32_t*>(viejas.texto())[i], ELIMINA_BD))
            return e < 0 ? e : -1;
    Clis horarios(4);
    const int32_t hora = unidad_hora(doc);
    // The concepts measured in hours, sorted, which contiene later binary searches.
    if (hora != 0)
        if (const int e = consulta_enterosf(horarios, doc,
                                            "select ide from con where uni=%d order by ide", hora))
            return e;
    const Cajustes& aj = doc.ajustes();
    struct Peso {
        int32_t tarea;
        double w;
    };
    std::vector<Peso> pesos;
    persona().abre_proceso(LEN("Montando todas las tareas"));
    // Closes the progress process on every return path once it has been opened.
    struct Cierra {
        ~Cierra() { persona().cierra_proceso(); }
    } cierra;
    bool parado = false;
    const int n_filas = static_cast<int>(filas.size());
    for (int n = 0; n < n_filas; ++n) {
        // A stop keeps the tasks already made but skips the dating below. Those tasks keep
        // `primero` as both start and end, and they are still confirmed.
        if (aviso_avance(n, n_filas, "%d / %d", n, n_filas)) {
            parado = true;
            break;
        }
        const Cfila_planificacion& f = filas[static_cast<size_t>(n)];
        // Rows of type 1 get no task.
        if (f.tipo == 1)
            continue;
        // Tasks are concepts of type 12 and class 0, coded "000001", "000002" and so on in order
        // of creation.
        const std::string codigo = formatea("%06d", static_cast<int>(pesos.size() + 1));
        const int32_t t = con.crea(12, 0, codigo.c_str());
        if (t <= 0)
            return -1;
        const std::string res = con.res(f.concepto) ? con.res(f.concepto) : "";
        if (const int e = con.graba_campo_ide(t, "res", Cdato::Cdato_texto(res.c_str())))
            return e;
        const char* nombres[] = {"rcc", "pes", "ini", "fin"};
        // Each task starts with weight 100, and `primero` as both its start and its end until the
        // dating pass.
        const Cdato valores[] = {Cdato::Cdato_entero(f.linea), Cdato::Cdato_doble(100, -1),
                                 Cdato::Cdato_entero(primero), Cdato::Cdato_entero(primero)};
        if (const int e = tar->graba_campos_ide(t, nombres, valores))
            return e;
        double w = 1;
        // MONTA_HORAS weighs a row by its hour lines times the row quantity, and weighs it 0
        // without an hour unit. MONTA_IMPORTES weighs it by price times quantity. Any other mode
        // gives each task weight 1.
        if (modo == MONTA_HORAS) {
            w = 0;
            if (hora != 0) {
                Cmedlin m(doc);
                if (const int e = m.carga(f.concepto, EXPANDE_NADA))
                    return e;
                for (const Clinmed& l : m.lineas)
                    if (contiene(horarios, l.des))
                        w += redondea(l.can * f.cantidad, aj.decr);
            }
        } else if (modo == MONTA_IMPORTES)
            w = redondea(con.pre(f.concepto) * f.cantidad, aj.deci_efectivo());
        pesos.push_back({t, w});
    }
    const int creadas = static_cast<int>(pesos.size());
    double total = 0;
    for (const Peso& p : pesos)
        total += p.w;
    const int32_t dias = dias_habiles(primero, ultimo, sin_sabados, sin_domingos);
    // Dates are spread only when not stopped, the total weight is non-zero and there are working
    // days.
    if (!parado && std::fabs(total) >= CERO_PLAN && dias > 0) {
        // r is working days per unit of weight. The weight before a task gives its start offset,
        // and its own weight minus 1 gives its length. With weights 1, 1 and 2 over 8 days, r is
        // 2, and the tasks start at offsets 0, 2 and 4, lasting 2, 2 and 4 days.
        const double r = dias / total;
        double c = 0;
        for (const Peso& p : pesos) {
            const int32_t s = entero_redondeado(c * r);
            const int32_t ini =
                s > 0 ? suma_dias_habiles(primero, s, sin_sabados, sin_domingos) : primero;
            const int32_t e = entero_redondeado(p.w * r) - 1;
            // A weight that rounds to one day or less gives a one-day task.
            const int32_t fin = e > 0 ? suma_dias_habiles(ini, e, sin_sabados, sin_domingos) : ini;
            const char* nombres[] = {"ini", "fin"};
            const Cdato valores[] = {Cdato::Cdato_entero(ini), Cdato::Cdato_entero(fin)};
            if (const int st = tar->graba_campos_ide(p.tarea, nombres, valores))
                return st;
            c += p.w;
        }
    }
    if (const int e = tr.confirma())
        return e;
    // The count of tasks created, also when stopped, not 0.
    return creadas;
}

int consumos_tarea(Cpresupuesto& doc, int32_t tarea, std::vector<Crecurso_cantidad>& lista)
{
    lista.clear();
    Cconsulta q(doc);
    // Reads the task's weight and the descendant concept of its line. A missing task or line gives
    // 0 with an empty list.
    if (q.ejecutaf("select tar.pes,rcc.des from tar,rcc where tar.ide=%d and rcc.ide=tar.rcc",
                   tarea) != 0)
        return -1;
    if (q.fin())
        return 0;
    Cdato pes, des;
    if (q.lee_columna(0, pes) != 0 || q.lee_columna(1, des) != 0)
        return -1;
    const int32_t unidad = des.entero();
    // The task's share of the concept's whole budget quantity, with `pes` as a percentage: 200
    // units at 25 gives 50.
    const double total = cantidad_total_presupuesto(doc, unidad) * pes.real() / 100;
    if (std::fabs(total) < CERO_PLAN)
        return 0;
    Cconsulta l(doc);
    if (l.ejecutaf("select des,can,fac from rcc where com=%d order by pos", unidad) != 0)
        return -1;
    for (; !l.fin(); (void)l.siguiente()) {
        Cdato d[3];
        for (int i = 0; i < 3; ++i)
            if (l.lee_columna(i, d[i]) != 0)
                return -1;
        double c = d[1].real();
        // Unlike the load, the factor here multiplies unrounded.
        if (std::fabs(d[2].real()) >= CERO_PLAN)
            c *= d[2].real();
        lista.push_back({d[0].entero(), c * total});
    }
    return 0;
}

int asocia_actividad_tarea(Cpresupuesto& doc, int32_t tarea, int32_t relacion)
{
    if (relacion <= 0)
        return error_mensaje("%s", LEN("No hay actividad actual"));
    Ctabla* rcc = doc.tabla("rcc");
    Ctabla* tar = doc.tabla("tar");
    if (!rcc || !tar)
        return error_mensaje("%s", LEN("No hay actividad actual"));
    Cdato com, des;
    if (rcc->lee_valor("com", relacion, com) || rcc->lee_valor("des", relacion, des))
        return -1;
    Ccontab& con = doc.conceptos();
    // The relation is accepted only when its parent is non-zero and of type 1 and its child is of
    // type 2.
    if (com.entero() == 0 || con.tip(com.entero()) != 1 || con.tip(des.entero()) != 2)
        return error_mensaje("%s", LEN("La relacción actual no es una actividad"));
    Cdato v = Cdato::Cdato_entero(relacion);
    return tar->modifica_campo(tarea, "rcc", v, nullptr);
}

namespace
{

// Each resource row of a person or piece of equipment that has its own record, with the table
// of that record ("per" or "equ"); the first failure ends the walk.
int recorre_disponibles(Cpresupuesto& doc, Cplanificacion& plan,
                        const std::function<int(const char*, Cfila_recurso&)>& disponibilidad)
{
    Clis personas(4), equipos(4);
    if (const int e = consulta_enteros("select distinct rec from per order by rec", doc, personas))
        return e;
    if (const int e = consulta_enteros("select distinct rec from equ order by rec", doc, equipos))
        return e;
    for (Cfila_recurso& f : plan.recursos) {
        if (f.clase_fila != 2)
            continue;
        // Resource rows of class 1 are looked up among the people, and those of class 2 among the
        // equipment.
        const char* tabla = f.clase == 1 && contiene(personas, f.recurso)  ? "per"
                            : f.clase == 2 && contiene(equipos, f.recurso) ? "equ"
                                                                           : nullptr;
        if (tabla)
            if (const int e = disponibilidad(tabla, f))
                return e;
    }
    return 0;
}

} // namespace

int calcula_recursos_mensual(Cpresupuesto& doc, Cplanificacion& plan, int32_t fecha,
                             bool sin_sabados, bool sin_domingos, int modo)
{
    for (Cfila_recurso& f : plan.recursos)
        std::fill(std::begin(f.valores), std::end(f.valores), 0.0);
    // Turns a yyyymmdd date into the first of its month by replacing the last two digits with 01.
    const int32_t primero = fecha / 100 * 100 + 1;
    const int32_t n_dias = dias_mes_fecha(primero);
    const int32_t ultimo = primero + n_dias - 1;
    const int32_t semana = dia_semana(primero);
    // Day k of the month is weekday (semana + k) mod 7 counted from the weekday of the first; the
    // code treats 5 as Saturday and 6 as Sunday.
    auto excluido = [&](int k) {
        const int32_t ds = (semana + k) % 7;
        return (sin_sabados && ds == 5) || (sin_domingos && ds == 6);
    };
    if (modo & RECURSOS_DISPONIBLES) {
        char tipos[DIAS_TABLA_MES];
        tipos_dia_mes(doc, primero, tipos);
        if (const int e = recorre_disponibles(doc, plan, [&](const char* tabla, Cfila_recurso& f) {
                return disponibilidad_mes(doc, tabla, f.recurso, primero, f.valores, tipos);
            }))
            return e;
    }
    if (modo & RECURSOS_DEMANDA) {
        const auto recursos = indice_recursos(plan);
        for (const Cfila_planificacion& f : plan.filas) {
            if (f.recursos.empty())
                continue;
            for (const Ctarea_fila& t : f.tareas) {
                if (t.ini > ultimo || t.fin < primero)
                    continue;
                // Demand is spread evenly over the task's dias_entre length; tasks where that is 0
                // are skipped.
                const int32_t n = dias_entre(t.ini, t.fin);
                if (n == 0)
                    continue;
                // Zero-based day-of-month indexes of the overlap, taken from the last two digits
                // of the yyyymmdd dates.
                const int desde = std::max(t.ini, primero) % 100 - 1;
                const int hasta = std::min(t.fin, ultimo) % 100 - 1;
                for (const Crecurso_cantidad& rc : f.recursos) {
                    // Hours per day: weight 50, row quantity 10, resource quantity 8 and 4 days
                    // give 50*10/100*8/4 = 10.
                    double h = t.pes * f.cantidad / 100 * rc.cantidad / n;
                    if (std::fabs(h) < CERO_PLAN)
                        continue;
                    if (modo & RECURSOS_DISPONIBLES)
                        h = -h;
                    auto it = std::lower_bound(recursos.begin(), recursos.end(),
                                               std::make_pair(rc.recurso, size_t{0}));
                    // Every resource row of that resource gets the figure; excluded weekdays get
                    // nothing.
                    for (; it != recursos.end() && it->first == rc.recurso; ++it)
                        for (int k = desde; k <= hasta; ++k)
                            if (!excluido(k))
                                plan.recursos[it->second].valores[k] += h;
                }
            }
        }
    }
    if (modo != 0)
        suma_cabeceras(plan, 31, [&](int k) { return k >= n_dias || excluido(k); });
    return 0;
}

int calcula_recursos_anual(Cpresupuesto& doc, Cplanificacion& plan, int32_t anyo, int modo)
{
    for (Cfila_recurso& f : plan.recursos)
        std::fill(std::begin(f.valores), std::end(f.valores), 0.0);
    if (modo & RECURSOS_DISPONIBLES) {
        char tipos[DIAS_TABLA_ANYO];
        tipos_dia_anyo(doc, anyo, tipos);
        if (const int e = recorre_disponibles(doc, plan, [&](const char* tabla, Cfila_recurso& f) {
                return disponibilidad_meses(doc, tabla, f.recurso, anyo, f.valores, tipos);
            }))
            return e;
    }
    if (modo & RECURSOS_DEMANDA) {
        const auto recursos = indice_recursos(plan);
        const int32_t primero = anyo * 10000 + 101, ultimo = anyo * 10000 + 1231;
        for (const Cfila_planificacion& f : plan.filas)
            for (const Ctarea_fila& t : f.tareas) {
                // Each task's whole demand is booked in the month of its end date; tasks ending
                // outside the year are skipped.
                if (t.fin < primero || t.fin > ultimo)
                    continue;
                const int mes = t.fin / 100 % 100 - 1;
                for (const Crecurso_cantidad& rc : f.recursos) {
                    double h = t.pes * f.cantidad / 100 * rc.cantidad;
                    if (std::fabs(h) < CERO_PLAN)
                        continue;
                    if (modo & RECURSOS_DISPONIBLES)
                        h = -h;
                    auto it = std::lower_bound(recursos.begin(), recursos.end(),
                                               std::make_pair(rc.recurso, size_t{0}));
                    for (; it != recursos.end() && it->first == rc.recurso; ++it)
                        plan.recursos[it->second].valores[mes] += h;
                }
            }
    }
    if (modo != 0)
        suma_cabeceras(plan, 13, [](int) { return false; });
    return 0;
}

void tramo_capitulo(const Cplanificacion& plan, size_t fila, int32_t& ini, int32_t& fin)
{
    // The span covers the tasks of the rows after `fila` up to the next chapter row; it is 0, 0
    // when there are none.
    ini = fin = 0;
    for (size_t i = fila + 1; i < plan.filas.size() && !plan.filas[i].capitulo(); ++i)
        for (const Ctarea_fila& t : plan.filas[i].tareas) {
            if (ini == 0 || t.ini < ini)
                ini = t.ini;
            if (fin == 0 || t.fin > fin)
                fin = t.fin;
        }
}

int32_t cierre_fase_actual(Cpresupuesto& doc)
{
    // 0 when there is no current phase, which leaves every date after it open.
    return doc.fase_actual() > 0 ? fecha_fase(doc, doc.fase_actual()) : 0;
}

bool fecha_editable_planificacion(Cpresupuesto& doc, int32_t fecha)
{
    // Dates can be edited only in edit mode and, with a current phase, only after its closing
    // date.
    if (doc.edicion() == 0)
        return false;
    const int32_t cierre = cierre_fase_actual(doc);
    return cierre == 0 || fecha > cierre;
}

int mueve_tareas(Cpresupuesto& doc, const Cplanificacion& plan, size_t fila, int32_t c, bool mover)
{
    // Rows out of range and dates that cannot be edited are ignored, and the call still gives 0.
    if (fila >= plan.filas.size() || !fecha_editable_planificacion(doc, c))
        return 0;
    Ctabla* tar = doc.tabla("tar");
    if (!tar)
        return 0;
    const Cfila_planificacion& f = plan.filas[fila];
    if (!f.capitulo()) {
        const Ctarea_fila* cercana = nullptr;
        int32_t distancia = 0;
        for (const Ctarea_fila& t : f.tareas) {
            // A date inside a task moves the nearer end to it; with `mover` the other end shifts
            // by the same amount. When s is 1, the start goes to the next day and the shift
            // becomes 1.
            if (t.ini <= c && c <= t.fin) {
                int32_t s = dias_entre(t.ini, c), e = dias_entre(c, t.fin);
                if (s < e) {
                    if (s == 1) {
                        c = suma_fecha(c, 1);
                        s = 2;
                    }
                    if (const int st = escribe_fecha_tarea(*tar, t.tarea, "ini", c))
                        return st;
                    return mover
                               ? escribe_fecha_tarea(*tar, t.tarea, "fin", suma_fecha(t.fin, s - 1))
                               : 0;
                }
                if (e == 1) {
                    c = suma_fecha(c, -1);
                    e = 2;
                }
                if (const int st = escribe_fecha_tarea(*tar, t.tarea, "fin", c))
                    return st;
                return mover ? escribe_fecha_tarea(*tar, t.tarea, "ini", suma_fecha(t.ini, 1 - e))
                             : 0;
            }
            // A date outside every task acts on the task whose nearer end is closest; ties keep
            // the first task.
            const int32_t d = t.fin < c ? dias_entre(t.fin, c) : dias_entre(c, t.ini);
            if (!cercana || d < distancia) {
                cercana = &t;
                distancia = d;
            }
        }
        if (!cercana)
            return 0;
        // The task is extended or moved to reach the date, with the shift measured from the end
        // when the date is after it and from the start otherwise.
        if (cercana->fin < c) {
            if (const int st = escribe_fecha_tarea(*tar, cercana->tarea, "fin", c))
                return st;
            return mover ? escribe_fecha_tarea(
                               *tar, cercana->tarea, "ini",
                               suma_fecha(cercana->ini, diferencia_dias(cercana->fin, c)))
                         : 0;
        }
        if (const int st = escribe_fecha_tarea(*tar, cercana->tarea, "ini", c))
            return st;
        return mover
                   ? escribe_fecha_tarea(*tar, cercana->tarea, "fin",
                                         suma_fecha(cercana->fin, diferencia_dias(cercana->ini, c)))
                   : 0;
    }
    int32_t m, d;
    // A chapter row acts on every task of its rows together, using the span of their dates.
    tramo_capitulo(plan, fila, m, d);
    if (m == 0)
        return 0;
    std::vector<std::pair<int32_t, int32_t>> nuevas; // per task: new start, new end
    std::vector<const Ctarea_fila*> tareas;
    for (size_t i = fila + 1; i < plan.filas.size() && !plan.filas[i].capitulo(); ++i)
        for (const Ctarea_fila& t : plan.filas[i].tareas)
            tareas.push_back(&t);
    if (!mover) {
        // Stretches the span linearly so its nearer end lands on c and the farther end stays put.
        // With the start 4 days before c and the end 6 days after, a task at 1 day after c maps to
        // 3 days after.
        int32_t o0 = diferencia_dias(c, m), o1 = diferencia_dias(c, d), b0, b1;
        if (std::abs(o0) < std::abs(o1)) {
            if (c == m)
                o0 = -1;
            b0 = 0;
            b1 = o1;
        } else {
            if (c == d)
                o1 = 1;
            b0 = o0;
            b1 = 0;
        }
        auto nueva = [&](int32_t fecha) {
            const int32_t x = diferencia_dias(c, fecha);
            const int32_t y = o0 == o1 ? b0 : b0 - multiplica_divide(o0 - x, b0 - b1, o0 - o1);
            return suma_fecha(c, y);
        };
        for (const Ctarea_fila* t : tareas)
            nuevas.emplace_back(nueva(t->ini), nueva(t->fin));
    } else {
        const int32_t p = dias_entre(m, c), q = dias_entre(c, d);
        // Moving shifts all tasks by p-1 days forward when c is nearer the start, or by q-1 days
        // back otherwise, and by at least one day.
        const int32_t paso = p < q ? (p == 1 ? 1 : p - 1) : -(q == 1 ? 1 : q - 1);
        for (const Ctarea_fila* t : tareas)
            nuevas.emplace_back(suma_fecha(t->ini, paso), suma_fecha(t->fin, paso));
    }
    // All new dates are computed before any write. The first failed write stops the loop, and the
    // dates written before it stay.
    for (size_t i = 0; i < tareas.size(); ++i) {
        if (const int st = escribe_fecha_tarea(*tar, tareas[i]->tarea, "ini", nuevas[i].first))
            return st;
        if (const int st = escribe_fecha_tarea(*tar, tareas[i]->tarea, "fin", nuevas[i].second))
            return st;
    }
    return 0;
}
