// The works planning without windows: the planning rows expanded from the budget tree with
// their tasks and hourly resources, the mounting of one task per activity over the works
// period, the expected consumption of a task, the resource figures of the annual and monthly
// calendars (availability from the shifts, demand from the tasks) and the rescheduling of
// tasks by a click on a day. No Qt.
#pragma once
#include <cstdint>
#include <vector>

class Cpresupuesto;

/// A task of a planning row.
struct Ctarea_fila {
    int32_t tarea = 0;
    int32_t ini = 0;
    int32_t fin = 0;
    double pes = 0;
};

/// A resource and its quantity (per unit of the row's concept, or of a task).
struct Crecurso_cantidad {
    int32_t recurso = 0;
    double cantidad = 0;
};

/// One decomposition line reached from the root, in pre-order.
struct Cfila_planificacion {
    int32_t nivel = 0;      // 1 for the lines of the root
    int32_t expandible = 0; // 1 when the child is a chapter, else -1
    int32_t linea = 0;      // rcc
    int32_t concepto = 0;
    int32_t tipo = 0;
    int32_t clase = 0;
    double cantidad = 0; // cumulative through the lines above
    std::vector<Ctarea_fila> tareas;
    std::vector<Crecurso_cantidad> recursos; // hourly resources per unit
    bool capitulo() const { return tipo == 1; }
};

/// A row of the hourly-resource list: a class header or a resource, with 31 figures.
struct Cfila_recurso {
    int32_t clase_fila = 0; // 1 class header, 2 resource
    int32_t hoja = 0;       // 0 header, -1 resource
    int32_t recurso = 0;
    int32_t clase = 0;
    double valores[31] = {};
};

struct Cplanificacion {
    std::vector<Cfila_planificacion> filas;
    std::vector<Cfila_recurso> recursos;
    void libera()
    {
        filas.clear();
        recursos.clear();
    }
};

/// Deepest level of chapters that are expanded.
inline constexpr int NIVELES_PLANIFICACION = 16;

/// Appends the rows below `padre` (recursively, lines with quantity 0 left out). One query
/// per expanded concept. 0 or the failing query's status.
[[nodiscard]] int expande_filas(Cpresupuesto& doc, std::vector<Cfila_planificacion>& filas,
                                int32_t padre, int nivel, double multiplicador);
/// The hour unit: the unit label "h"; 0 when the project has none.
int32_t unidad_hora(Cpresupuesto& doc);
/// Rebuilds the rows from the root, attaches the tasks and hourly resources through a search
/// over the rows sorted by line, and rebuilds the hourly-resource rows. 0 or the status.
[[nodiscard]] int carga_planificacion(Cpresupuesto& doc, Cplanificacion& plan);

/// Ways of mounting tasks.
inline constexpr int MONTA_HORAS = 0;
inline constexpr int MONTA_IMPORTES = 1;
inline constexpr int MONTA_IGUALES = 2;
/// Replaces every task and precedence by one task per non-chapter row, dated one after the
/// other over the working days of [primero, ultimo] in proportion to hours, amounts or
/// equally. One transaction: a failure leaves the tasks as they were. The number of tasks
/// made, -1 when a concept could not be made, or a failing status (negative); when the user
/// stops it, what was made so far is kept.
int monta_tareas(Cpresupuesto& doc, const std::vector<Cfila_planificacion>& filas, int32_t primero,
                 int32_t ultimo, bool sin_sabados, bool sin_domingos, int modo);
/// The expected consumption of a task: each resource of its unit's decomposition with the
/// quantity the task's share of the budget needs. 0 or the query's status.
[[nodiscard]] int consumos_tarea(Cpresupuesto& doc, int32_t tarea,
                                 std::vector<Crecurso_cantidad>& lista);

/// Makes relation `relacion` (a chapter's line to a concept of type 2) the activity of task
/// `tarea` through the checked field write, so weights are rebalanced. 0, or the error
/// recorded ("No hay actividad actual", "La relacción actual no es una actividad").
[[nodiscard]] int asocia_actividad_tarea(Cpresupuesto& doc, int32_t tarea, int32_t relacion);

/// Mode bits of the resource figures.
inline constexpr int RECURSOS_DISPONIBLES = 1;
inline constexpr int RECURSOS_DEMANDA = 2;
/// The day figures of the month of `fecha` (see the calendar page): availability of the
/// people (class 1) and equipment (class 2) of each resource, demand of the tasks (negated
/// when both bits are set), class headers summing their resources. 0 or a query's status.
[[nodiscard]] int calcula_recursos_mensual(Cpresupuesto& doc, Cplanificacion& plan, int32_t fecha,
                                           bool sin_sabados, bool sin_domingos, int modo);
/// The same per month of a year, in the first twelve figures.
[[nodiscard]] int calcula_recursos_anual(Cpresupuesto& doc, Cplanificacion& plan, int32_t anyo,
                                         int modo);

/// The index range of the leaf rows under chapter row `fila`: the rows after it up to the
/// next chapter row. Their tasks' earliest start and latest end in `ini` and `fin` (0 when
/// there is none).
void tramo_capitulo(const Cplanificacion& plan, size_t fila, int32_t& ini, int32_t& fin);
/// Reschedules the tasks of row `fila` by a click on day `fecha`: `mover` moves them
/// (Control), else stretches them (Shift). Nothing happens outside edit mode or on or before
/// the current phase's closing date. Writes through the checked field write. 0 or the status.
[[nodiscard]] int mueve_tareas(Cpresupuesto& doc, const Cplanificacion& plan, size_t fila,
                               int32_t fecha, bool mover);
/// Whether a date may be rescheduled: edit mode and after the current phase's closing date.
bool fecha_editable_planificacion(Cpresupuesto& doc, int32_t fecha);
/// The closing date of the current phase; 0 without a current phase.
int32_t cierre_fase_actual(Cpresupuesto& doc);
