// Total quantities: for every concept under a root, the sum over every path from the root
// of the product of the quantities along it, in the budget or in a phase; and the total
// of one concept upward through its parents. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cpresupuesto;

/// One concept of a totals list.
struct Ctotal {
    int32_t ide = 0;
    int32_t tip = 0;
    int32_t clave = 0; // sort key
    int32_t nivel = 0; // nonzero once its own decomposition was expanded
    double can = 0;    // T
    double acu = 0;    // T', with percentages
    std::string cod;   // filled in by the sort
};

/// A totals list kept ordered by ide, with the phase and mode it was computed for.
struct Clista_totales {
    std::vector<Ctotal> filas;
    int32_t fase = 0;
    int modo = 0; // 0 not computed, 1 partial, 2 accumulated
    /// The entry of a concept; null when none.
    const Ctotal* busca(int32_t ide) const;
    void vacia()
    {
        filas.clear();
        fase = 0;
        modo = 0;
    }
};

/// Chapter trend amount of a decomposition line (cache of the budget lines).
struct Ctendencia {
    int32_t rcc = 0;
    int etiqueta = 0;
    double importe = 0;
};

/// Totals of every concept under `raiz` (the root included, T = T' = 1). Phase -1 is the
/// current phase, 0 the budget. 0 or a database or interruption status.
[[nodiscard]] int cantidades_totales(Cpresupuesto& doc, std::vector<Ctotal>& lista, int32_t raiz,
                                     int32_t fase, bool parcial, bool solo_capitulos,
                                     bool tendencia);
/// Total quantity of one concept, upward through every parent.
double cantidad_total(Cpresupuesto& doc, int32_t concepto, int32_t fase, double multiplicador);
double cantidad_total_presupuesto(Cpresupuesto& doc, int32_t concepto);
/// Keeps the concepts without a decomposition.
void solo_basicos(std::vector<Ctotal>& lista);
/// Fills the codes and sorts: 0 type, class, code; 1 code; 2 resources by nature. 0 or the error.
[[nodiscard]] int ordena_totales(std::vector<Ctotal>& lista, Cpresupuesto& doc, int modo);
/// The totals of the budget (root 1, current phase) into doc.totales(). 0 or the error.
[[nodiscard]] int calcula_totales_presupuesto(Cpresupuesto& doc, bool parcial);
