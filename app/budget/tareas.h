// Tasks of the works planning: the task table (concept type 12 over `tar`) whose field write
// keeps the weights of the tasks of one activity adding up to 100, and the rebalancing
// itself. No Qt.
#pragma once
#include <cstdint>

#include "app/db/Ctabent.h"

class Cbasedatos;

/// The task table: writes of `rcc` or `pes` rebalance the weights of the activities they
/// touch (reparte_pesos_tareas); direct column writes bypass the rule.
class Ctabtar : public Ctabent
{
public:
    Ctabtar(Cbasedatos& bd, const Cdeftab& def) : Ctabent(bd, def, 12) {}
    /// The rule over the stored write. 0 or the failing write's status.
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;
};

/// Rebalances the weights of the tasks of `actividad` (by start date) so that they add up to
/// 100, task `tarea` taking `peso` (0: no task): the tasks after it are scaled, the last one
/// taking the remainder; when it is the last, it absorbs the difference. A stored weight
/// below 0.00001 counts as 100. Writes the column directly. 0 or the failing status.
[[nodiscard]] int reparte_pesos_tareas(Cbasedatos& doc, int32_t actividad, int32_t tarea,
                                       double peso);
