// Totals of the lines of a purchase or sales document: net prices and amounts of every line,
// percentage lines (concepts of type 7, class 4) priced at the sum of the amounts before
// them. No Qt.
#pragma once
#include <cstdint>
#include <vector>

class Cpresupuesto;

/// One line of a document, in summing order.
struct Clinea_documento {
    int32_t linea = 0; // `ide` of its `doclin` row
    int32_t tipo = 0;  // type and class of its concept
    int32_t clase = 0;
    double cantidad = 0;
    double precio = 0;    // replaced for percentage lines
    double descuento = 0; // percentage
    double neto = 0;      // out
    double importe = 0;   // out
};

/// Works out the lines in place and answers the sum of their amounts (not rounded again).
/// A percentage line's base is the sum of the amounts before it; when it differs from its
/// price by 0.00001 or more and the document is in edit mode, it is written as `pre` of its
/// `doclin` row (a failed write is ignored). Net prices and amounts are rounded with the
/// document's decimals (those of the display currency when one is shown). A reader that
/// only shows the values passes `graba` false: nothing is written.
double suma_lineas_documento(std::vector<Clinea_documento>& lineas, Cpresupuesto& doc,
                             bool graba = true);
/// The lines of a document (concept `documento`) as its `doclin` rows hold them, in order.
/// 0 or the error of the query.
[[nodiscard]] int lee_lineas_documento(Cpresupuesto& doc, int32_t documento,
                                       std::vector<Clinea_documento>& lineas);
