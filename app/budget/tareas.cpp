/*
 * Keeps the weights of the tasks of one activity adding up to 100. Ctabtar::graba_descriptor
 * stores a field write through the base table; for writes of rcc or pes it reads the stored values
 * back and calls reparte_pesos_tareas. That function loads the activity's tasks in start order,
 * gives the edited task its weight, and rescales the tasks after it, writing pes directly through
 * escribe_peso.
 */
#include "app/budget/tareas.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "app/db/Cbasedatos.h"
#include "app/db/Cconsulta.h"
#include "framework/core/Cdato.h"
#include "framework/core/redondeo.h"

namespace
{

// Tolerance for weights: a weight below it counts as zero, and a sum difference below it as none.
constexpr double CERO_PESO = 0.00001;

struct Peso_tarea {
    int32_t ide;
    double peso;
};

int escribe_peso(Ctabla& tar, int32_t ide, double peso)
{
    return tar.graba_campo_ide(ide, "pes", Cdato::Cdato_doble(peso, -1));
}

} // namespace

int Ctabtar::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    // For an rcc write, the task's previous activity must be read before the base write replaces
    // it.
    const bool es_rcc = std::strcmp(campo.nombre, "rcc") == 0;
    const bool es_pes = std::strcmp(campo.nombre, "pes") == 0;
    int32_t anterior = 0;
    if (es_rcc) {
        Cdato d;
        if (const int e = lee_valor("rcc", ide, d))
            return e;
        anterior = d.entero();
    }
    if (const int e = Ctabent::graba_descriptor(ide, campo, valor))
        return e;
    if (!es_rcc && !es_pes)
        return 0;
    // Reads the stored values back instead of using `valor`, so the rebalance sees what the base
    // write actually kept.
    Cdato rcc, pes;
    if (const int e = lee_valor("rcc", ide, rcc))
        return e;
    if (const int e = lee_valor("pes", ide, pes))
        return e;
    // A task moved from activity 5 to 7 first passes activity 5 with no task singled out, then
    // activity 7 with its own weight.
    if (es_rcc && anterior != 0 && anterior != rcc.entero())
        if (const int e = reparte_pesos_tareas(base(), anterior, 0, 0))
            return e;
    if (rcc.entero() == 0)
        return 0;
    return reparte_pesos_tareas(base(), rcc.entero(), ide, pes.real());
}

int reparte_pesos_tareas(Cbasedatos& doc, int32_t actividad, int32_t tarea, double peso)
{
    Ctabla* tar = doc.busca_tabla("tar");
    if (!tar)
        return 0;
    std::vector<Peso_tarea> tareas;
    {
        Cconsulta q(doc);
        // Ordering by ini gives the start order that decides which tasks come "after" the edited
        // one; a query failure returns -1.
        if (q.ejecutaf("select ide,pes from tar where rcc=%d order by ini", actividad) != 0)
            return -1;
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato ide, pes;
            if (q.lee_columna(0, ide) != 0 || q.lee_columna(1, pes) != 0)
                return -1;
            tareas.push_back({ide.entero(), pes.real()});
        }
    }
    if (tareas.empty())
        return 0;
    // A lone task is always set to 100, whatever weight was asked.
    if (tareas.size() == 1) {
        if (std::fabs(tareas[0].peso - 100) >= CERO_PESO)
            return escribe_peso(*tar, tareas[0].ide, 100);
        return 0;
    }
    // S1: the weights up to and including the task (all when it is not among them), S2
    // those after it.
    size_t pos = tareas.size();
    for (size_t i = 0; i < tareas.size(); ++i) {
        if (std::fabs(tareas[i].peso) < CERO_PESO)
            tareas[i].peso = 100;
        if (tareas[i].ide == tarea && pos == tareas.size()) {
            tareas[i].peso = peso;
            pos = i;
        }
    }
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < tareas.size(); ++i)
        (i <= pos || pos == tareas.size() ? s1 : s2) += tareas[i].peso;
    const double d = 100 - s1 - s2;
    if (std::fabs(d) < CERO_PESO)
        return 0;
    // Weights 30, 30, 40 with the last task set to 50: s1 = 110, d = -10, so it is written as 40,
    // that is 100 minus the others.
    if (pos == tareas.size() - 1)
        return escribe_peso(*tar, tarea, d + peso);
    // s2 is zero when the task is absent or tarea is 0; then no weight is written.
    if (std::fabs(s2) < CERO_PESO)
        return 0;
    // The tasks after it keep their proportions within what is left; the last one takes the
    // rounding remainder.
    const double r = 100 - s1;
    double resto = r;
    // Weights 20, 30, 50 with the first task set to 40: s1 = 40, s2 = 80, r = 60; the middle task
    // gets 60 × 30 / 80 = 22.5 and the last 60 − 22.5 = 37.5.
    for (size_t k = pos + 1; k + 1 < tareas.size(); ++k) {
        const double w = redondea(r * tareas[k].peso / s2, 2);
        if (const int e = escribe_peso(*tar, tareas[k].ide, w))
            return e;
        resto -= w;
    }
    return escribe_peso(*tar, tareas.back().ide, resto);
}
