// The cells and edits of the currency window's grids (500 "Definición de monedas", 600
// "Actual en monedas"), the choice of a document's active currency, and the cells of the
// report-parameter list. The windows are only their views. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/windows/listas/Clisreg.h"

class Cpresupuesto;

/// Refresh level the owner document window gets after a change of active currency.
inline constexpr int32_t REFRESCO_MONEDA = 4;

/// The currency window's state as the grids use it.
struct Cventana_monedas {
    Cpresupuesto* documento = nullptr; // borrowed
    bool en_edicion = false;           // the document is in edit state: no currency change
    int32_t concepto = 0;              // current concept, its type and price
    int32_t tipo = 0;
    double precio = 0;
    int32_t refresco = 0; // out: refresh level asked of the owner window (0 none)
};

/// Makes row `fila` (0-based) the active currency, or none when it already is or is outside
/// the table; nothing while the document is in edit state.
void moneda_conmuta(int32_t fila, Cventana_monedas& ventana);
/// Grid 600 activation of a whole row (column -1). 0.
int moneda_activa_fila(const Cevento_celda& evento, Cventana_monedas& ventana);
/// Cells of grid 500. 0.
int celda_moneda(Csolicitud_celda& solicitud, Cventana_monedas& ventana);
/// Edits of grid 500: 0, or -1 for a row outside the table and the row after it.
int edita_celda_moneda(const Cevento_celda& evento, Cventana_monedas& ventana);
/// Cells of grid 600: the current concept's price in every currency. 0.
int celda_moneda_actual(Csolicitud_celda& solicitud, Cventana_monedas& ventana);

/// One parameter of a report.
struct Cparametro_informe {
    std::string nombre, rotulo, valor, grupo;
    int32_t tipo = 0; // 0 number, 1 text, 3 yes/no
};
/// Cells of the report-parameter list (`grupo`: the group chosen in the window). 0.
int celda_parametro(Csolicitud_celda& solicitud, const std::vector<Cparametro_informe>& parametros,
                    const std::string& grupo);
