// Cost centres in the current phase: what entered, left and was consumed in a centre by
// delivery notes, movements and work reports, against the theoretical consumption the
// budget implies; the movement that books the differences; and the phase amortisation of
// amortisation accounts. Mounts are one transaction each. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/works/documentos.h"

class Cpresupuesto;

/// One component of a centre's situation.
struct Csituacion_cec {
    int32_t componente = 0, tipo = 0, clase = 0;
    std::string codigo;
    // Quantities and amounts: received (delivery notes in), sent (delivery notes out),
    // moved in, moved out, reported in, reported out, theoretical.
    double can[7] = {};
    double imp[7] = {};

    double entradas() const { return can[0] + can[2] + can[4]; }
    double salidas() const { return can[1] + can[3] + can[5]; }
    double consumos() const { return entradas() - salidas(); }
    double importe_consumos() const { return imp[0] + imp[2] + imp[4] - imp[1] - imp[3] - imp[5]; }
};
inline constexpr int SIT_ALBARAN_COMPRA = 0, SIT_ALBARAN_VENTA = 1, SIT_MOV_DESTINO = 2,
                     SIT_MOV_ORIGEN = 3, SIT_PARTE_DESTINO = 4, SIT_PARTE_ORIGEN = 5,
                     SIT_TEORICO = 6;

/// The situation of centre `cec` in the current phase (partial, or to origin with
/// `origen`), sorted by type, class and code. Empty in phase 0. 0 or the error.
[[nodiscard]] int situacion_cec(Cpresupuesto& doc, int32_t cec, bool origen,
                                std::vector<Csituacion_cec>& lista);
/// The difference of two values as the situation shows it: "" when either is zero or they
/// do not differ, else 100 × (c − t) / t with two decimals and " %".
std::string porcentaje_diferencia(double t, double c);
/// A movement (class 10) out of the centre with each entry's consumption at its
/// component's price. Its id in `nuevo` (0 when none). 0 or the error.
[[nodiscard]] int monta_diferencias(Cpresupuesto& doc, int32_t cec,
                                    const std::vector<Csituacion_cec>& lista, const Ccreador& crea,
                                    int32_t& nuevo);

/// One account and component of the amortisation.
struct Camortizacion {
    int32_t cuenta = 0, componente = 0, destino = 0;
    double entrada = 0, salida = 0, precio = 0, cantidad = 0;
};
/// The amortisation of every account of phase `fase` of `doc`, with the budget amounts of
/// `presupuesto` (the project itself, or the sale budget), and its explanation. 0 or the
/// error.
[[nodiscard]] int calcula_amortizacion(Cpresupuesto& doc, int32_t fase,
                                       std::vector<Camortizacion>& lista, std::string& texto,
                                       Cpresupuesto& presupuesto);
/// The phase's amortisation movement, made or emptied and refilled. Its id in `nuevo`.
/// 0, or the error ("Solo se puede amortizar en fases", "Nada pendiente de amortizar", "No
/// se ha especificado archivo para venta").
[[nodiscard]] int monta_amortizacion(Cpresupuesto& doc, const Ccreador& crea, int32_t& nuevo);
