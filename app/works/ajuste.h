// Bringing a budget, the selected part of it or one decomposition to a target amount: the
// table of basic concepts grouped by type, class and nature with a price factor and a yield
// factor per group, the fitting of those factors, and their application to prices and
// quantities; the selection's adjustment down its decomposition; the decomposition price
// adjustment by masks. The windows that show them are the window layer's. Texts are 1252.
// No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cpresupuesto;

/// Below this a factor, price or amount counts as zero.
inline constexpr double CERO_AJUSTE = 0.00001;

/// One group of basic concepts.
struct Cfila_ajuste {
    int32_t tipo = 0, clase = 0;
    int32_t naturaleza = 0; // label of the resource nature; 0 unless natures are filtered
    std::string rotulo;     // the nature's caption
    int32_t numero = 0;     // concepts
    double presupuesto = 0; // sum of total quantity x price
    double fac_pre = 1;     // "Fac.Pre."; 0: not adjusted by it
    double fac_ren = 0;     // "Fac.Ren"
    double modificado() const;
};

/// Columns of the factors.
enum class Cfactor_ajuste { precio, rendimiento };

/// The table of one adjustment window.
class Cajuste_presupuesto
{
public:
    explicit Cajuste_presupuesto(Cpresupuesto& doc) : m_doc(doc) {}

    /// Builds the rows from the totals under `raiz` (1: the whole budget) in the current
    /// phase; with `relacion` (the selection's line) every total is multiplied by its
    /// quantity. Rows without amount are removed unless `seleccion`. 0 or the error.
    [[nodiscard]] int construye(int32_t raiz = 1, int32_t relacion = 0, bool seleccion = false);
    /// Edits: a target modified amount of row `fila` (the TOTAL, row filas.size(), fits
    /// every row), or a factor (on the TOTAL a factor that scales the total through the
    /// rows that carry it).
    void edita_modificado(int fila, double objetivo);
    void edita_factor(int fila, Cfactor_ajuste columna, double valor);
    /// The common factor c that brings the TOTAL to `objetivo` (larger real root of
    /// (T - L) c^2 + L c - x = 0), applied to every row with an amount. Returns c (0: none).
    double ajusta_total(double objetivo);
    /// Writes the factors into prices and quantities, all in one transaction after the
    /// project is flagged as not calculated: nothing changes on failure. Then the table is
    /// rebuilt and fitted again to the modified total it had. 0 or the error.
    [[nodiscard]] int ajusta();

    double total_presupuesto() const;
    double total_modificado() const;

    bool naturalezas = false;        // group resources by nature ("filnat")
    std::vector<Cfila_ajuste> filas; // the groups (the TOTAL is computed)
    int32_t falla_tras = 0;          // tests: the write after that many concepts fails

private:
    const Cfila_ajuste* grupo(int32_t tipo, int32_t clase, int32_t naturaleza) const;
    int32_t naturaleza_de(int32_t ide, int32_t tipo);
    int aplica();

    Cpresupuesto& m_doc;
    int32_t m_raiz = 1, m_relacion = 0;
    bool m_seleccion = false;
};

/// Sets the quantity (classes 1, 2) or the price (class 3 and above, single parent) of a
/// resource `c` under relation `r` so that its amount is `t`. The new amount, 0 for class 4.
double ajusta_simple(Cpresupuesto& doc, int32_t c, int32_t r, double t, int& estado);
/// Brings the price of concept `a` (under `r`) to `p` through its adjustable components,
/// down to 20 levels; a trace line per concept goes to `traza`. The new sum of the
/// components, with the first failed write in `estado`.
double ajusta_descompuesto(Cpresupuesto& doc, int32_t a, int32_t r, double p, int d,
                           std::string& traza, int& estado);
/// The selection adjustment: concept `a` under relation `r` to amount `x`, in one
/// transaction. 0 or the error.
[[nodiscard]] int ajusta_seleccion(Cpresupuesto& doc, int32_t a, int32_t r, double x,
                                   std::string& traza);

/// One value the decomposition adjustment proposes.
struct Ccambio_ajuste {
    bool precio = true; // the component's price; else the line's quantity
    int32_t ide = 0;    // concept (price) or relation (quantity)
    double valor = 0;
    std::string codigo; // the component's code
};

/// The decomposition price adjustment of concept `con`: masks "type·class·pattern", the
/// target price (cost with `coste`). The values to write go to `cambios`; nothing is
/// written. 0, or nonzero with "No se puede ajustar un precio nulo", "El precio a ajustar
/// es el mismo", "No hay descompuestos que cumplan las máscaras" or a load error.
[[nodiscard]] int calcula_ajuste_precio(Cpresupuesto& doc, int32_t con, const std::string& precios,
                                        const std::string& rendimientos, double objetivo,
                                        bool coste, std::vector<Ccambio_ajuste>& cambios);
/// The question's list: "Precio: new (code)" and "Cantidad: new (code)" lines.
std::string texto_cambios_ajuste(Cpresupuesto& doc, const std::vector<Ccambio_ajuste>& cambios);
/// Writes the values through the checked field writes, in one transaction. 0 or the error.
[[nodiscard]] int graba_ajuste_precio(Cpresupuesto& doc,
                                      const std::vector<Ccambio_ajuste>& cambios);
/// The current value the window shows: the price, or in cost mode the price with the
/// indirect costs.
double valor_ajuste_precio(Cpresupuesto& doc, int32_t con, bool coste);
