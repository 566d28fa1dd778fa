// The project settings: the header table `cab` (one row per named setting, its value kept
// as text with its value type), the copy of the budget's settings that every calculation
// reads (decimals, coefficient, base currency, automatic calculation), the decimal rules
// by concept type, and the global parametric choices. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <vector>

#include "app/db/Ctabcod.h"

class Clis;

/// The settings the budget keeps in memory; a missing row reads as 0.
struct Cajustes {
    int32_t monb = 1;        // base currency (row of the currency table); 0 reads as 1
    int32_t deci = 0;        // amounts of chapters and of the budget total
    int32_t decp = 0;        // amounts of auxiliaries and resources
    int32_t decu = 0;        // prices of unit items
    int32_t decc = 0;        // quantities of chapters
    int32_t decm = 0;        // quantities of unit items
    int32_t decr = 0;        // yields of auxiliaries and resources
    int32_t decdfs = 0;      // measurement factors
    int32_t decdec = 0;      // prices of auxiliaries
    int32_t decdes = 0;      // prices of resources
    int32_t decdn = 0;       // units of measurement lines
    int32_t decd = 0;        // dimensions of measurement lines
    int32_t decs = 0;        // subtotals of measurement lines
    double coeci = 0;        // indirect costs, a percentage
    int32_t calculado = 0;   // automatic calculation
    bool presupuesto = true; // a budget; a plain database document uses decc and deci/decp

    // The display currency (its decimals replace deci, decp and decu while active); set
    // through pon_moneda_visible (monedas.h), which keeps the three in step.
    bool moneda_activa = false;
    int32_t moneda_visible = 0;     // its row of the currency table (0: none)
    int32_t moneda_dec_precio = 0;  // column 4 of its row
    int32_t moneda_dec_importe = 0; // column 5 of its row

    int32_t deci_efectivo() const { return moneda_activa ? moneda_dec_importe : deci; }
    int32_t decp_efectivo() const { return moneda_activa ? moneda_dec_precio : decp; }
    int32_t decu_efectivo() const { return moneda_activa ? moneda_dec_precio : decu; }
    /// Decimals of the quantity of a line from a parent of type `tp` to a child of type `tc`.
    int32_t dec_cantidad(int32_t tp, int32_t tc) const;
    /// Decimals of the price of a concept of type `t`.
    int32_t dec_precio(int32_t t) const;
};

/// The header table. The settings copy lives here, so every reader sees the value written
/// last through the table.
class Ctabcab : public Ctabcod
{
public:
    Ctabcab(Cbasedatos& bd, const Cdeftab& def) : Ctabcod(bd, def) {}

    /// Reads the settings into the copy (clears the display currency). 0.
    int inicia() override;
    /// After each open: the settings of that database.
    int reabre() override { return inicia(); }
    /// `_val`: `res` converted to the type in `tip` (none for 0).
    int valor_calculado(int32_t clave, const char* nombre, Cdato& valor) override;
    /// `_val`: `tip` takes the value's type, `res` its text; a cached setting follows.
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;

    const Cajustes& ajustes() const { return m_ajustes; }
    Cajustes& ajustes() { return m_ajustes; }
    /// Lock state of the project, kept by the table.
    int32_t bloqueo = 0;

private:
    void toma(const char* codigo, const Cdato& valor);
    Cajustes m_ajustes;
};

/// `_val` of the row with that code (empty when missing) into `valor`. 0 or the error.
[[nodiscard]] int valor(Ctabcod& tabla, const char* codigo, Cdato& valor);
/// `res` of the row (temporary text); null when missing.
const char* res(Ctabcod& tabla, const char* codigo);
/// `res` of the row into a byte list (long texts); 0 when the row is missing.
int res_lis(Ctabcod& tabla, const char* codigo, Clis& lista);

/// The chosen options of the global parameters (row par_glo, "3;;2" gives 3, 0, 2).
void lee_parametros_globales(Ctabcod& tabla, std::vector<int32_t>& lista);
/// Writes them; an empty list deletes the row. 0 or the error.
[[nodiscard]] int graba_parametros_globales(const std::vector<int32_t>& lista, Ctabcod& tabla);
[[nodiscard]] int borra_parametros_globales(Ctabcod& tabla);
