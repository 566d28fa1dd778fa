// The factor table of the budget adjustment ("Ajusta importe de la selección"): groups of
// elementary concepts by type, class and nature, each with a price factor and a
// performance factor, the modified amount that follows from them, the cells and edits of
// grid 500 (with the solver for a target total) and the structure queries over "rcc" that
// decide which concepts may be adjusted. The window is only its view. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <vector>

#include "app/windows/listas/Clisreg.h"

class Cpresupuesto;
class Cbd;

/// Factors below this (in magnitude) count as not applied.
inline constexpr double FACTOR_MINIMO = 0.00001;
/// Grid of the factor table and its columns.
inline constexpr int32_t REJILLA_AJUSTE = 500;
inline constexpr int32_t COL_MODIFICADO = 510;
inline constexpr int32_t COL_FAC_PRECIO = 511;
inline constexpr int32_t COL_FAC_RENDIMIENTO = 512;
/// Deepest level the structure descent visits.
inline constexpr int PROFUNDIDAD_MAXIMA = 50;

/// A group of the table (the last one of the list is the total row).
struct Clinaju {
    int32_t tipo = 0;
    int32_t clase = 0;
    int32_t naturaleza = 0; // ide of the nature label, 0 none
    int32_t numero = 0;     // concepts in the group
    double importe = 0;
    double factor_precio = 0;      // 0: not applied
    double factor_rendimiento = 0; // 0: not applied
    double importe_ajustable = 0;
    double factor_precio_ajustable = 0;
    double factor_rendimiento_ajustable = 0;
};

/// What an edit asks the view to repaint.
enum class Crepinta_ajuste { nada, total, todo };

/// The table's state as the window keeps it.
struct Cventana_ajuste {
    Cpresupuesto* documento = nullptr; // borrowed
    std::vector<Clinaju> grupos;       // display order, total row last
    int32_t filtra_naturalezas = 0;    // "Filtrar por naturalezas"
    Crepinta_ajuste repinta = Crepinta_ajuste::nada;
};

/// Modified amount of group i (the total row: the sum of the others).
double importe_grupo(const Cventana_ajuste& ventana, int i);
/// Changes the factors of every group so that the total becomes `objetivo`.
void ajusta_total(Cventana_ajuste& ventana, double objetivo);
/// Cell of grid 500. 0.
int celda_ajuste(Csolicitud_celda& solicitud, Cventana_ajuste& ventana);
/// An edited cell of grid 500: 0 handled, -1 for a row outside the table or a negative
/// action.
int evento_ajuste(const Cevento_celda& evento, Cventana_ajuste& ventana);
/// Group order: type, class, then nature name without regard to case.
int compara_grupos(const Clinaju& a, const Clinaju& b, Cpresupuesto& proyecto);
/// Saves the nature filter ("panmod", "filnat") when the window closes.
void cierra_ajuste(Cventana_ajuste& ventana);

/// True when fewer than two decomposition lines use the concept.
bool usado_una_vez(Cbd& proyecto, int32_t concepto);
/// Collects (concept, decomposition id) pairs below a concept into `salida` (8-byte pairs),
/// at most PROFUNDIDAD_MAXIMA levels deep.
void recoge_descendientes(Cbd& proyecto, Clis& salida, int profundidad, bool solo_partidas,
                          int32_t concepto, int32_t relacion);
/// True when every line that uses the concept is in `conjunto`, or when no parent of the
/// lines outside it is a concept of `conjunto`.
bool es_exclusivo(Cbd& proyecto, int32_t concepto, const Clis& conjunto);
