// Bank accounts and their lines: the period a bank panel shows (all, year, month or day
// around a reference date), the moves of its buttons, the lines of the period and the
// running balance of each line. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Cpresupuesto;

/// Period modes.
inline constexpr int BANCO_TODO = 0, BANCO_ANUAL = 1, BANCO_MENSUAL = 2, BANCO_DIARIO = 3;

/// A period: its first day and the day after its last (0 and 0 for all), and its caption.
struct Cperiodo_banco {
    int32_t primero = 0, fin = 0;
    std::string titulo;
};
/// The period of a mode around the reference date (yyyymmdd).
Cperiodo_banco periodo_banco(int modo, int32_t referencia);
/// The reference date after a button: 1008 "Incial", 1009 "Anterior", 1010 "Siguiente",
/// 1011 "Final"; unchanged for other buttons and modes.
int32_t mueve_referencia_banco(int modo, int32_t referencia, int32_t boton);

/// The ids of the lines of the period, of bank `banco` or of every bank (`todos`), by date
/// and id. 0 or the error.
[[nodiscard]] int lineas_banco(Cpresupuesto& doc, int32_t banco, bool todos,
                               const Cperiodo_banco& p, std::vector<int32_t>& lineas);
/// The balance of each line of the period of a bank (the amounts dated before the period
/// plus those of the period up to the line), as pairs (line, balance) sorted by line. 0 or
/// the error (the list keeps the rows read).
[[nodiscard]] int saldos_banco(Cpresupuesto& doc, int32_t banco, const Cperiodo_banco& p,
                               std::vector<std::pair<int32_t, double>>& saldos);
/// The balance paired with a line; false when none.
bool saldo_linea(const std::vector<std::pair<int32_t, double>>& saldos, int32_t linea,
                 double& saldo);
/// The first bank line that pays or collects a document; 0 when none.
int32_t apunte_documento(Cpresupuesto& doc, int32_t documento);
