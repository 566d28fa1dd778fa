// Purchase statistics of resources: lines, total quantity, weighted average and highest net
// price of the delivery notes or the invoices received, partial to the current phase or to
// origin. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <vector>

class Cpresupuesto;

/// The statistic of one component.
struct Cestadistica_compra {
    int32_t componente = 0;
    int32_t lineas = 0;
    double cantidad = 0;
    double medio = 0;  // weighted average net price
    double maximo = 0; // highest net price
};

/// The statistics of every component (`componente` 0) or of one, from invoices received
/// (`facturas`) or delivery notes received, to origin or partial to the current phase; in
/// type, class and code order. Lines of quantity 0 are not counted. 0 or the error.
[[nodiscard]] int estadistica_compras(Cpresupuesto& doc, std::vector<Cestadistica_compra>& lista,
                                      bool facturas, bool origen, int32_t componente);
/// The statistic of one component; zeroed when it is 0 or has no lines. 0 or the error.
[[nodiscard]] int estadistica_recurso(Cpresupuesto& doc, int32_t componente, bool facturas,
                                      bool origen, Cestadistica_compra& r);
