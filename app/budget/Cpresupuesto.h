// The open budget project: the project document with the budget's own table classes
// (the header table with the settings copy), the registry of types and classes rebuilt at
// every open, and the settings every calculation reads. No Qt.
#pragma once
#include <memory>
#include <vector>

#include "app/budget/Ccontab.h"
#include "app/budget/Ctabcab.h"
#include "app/budget/ambitos.h"
#include "app/budget/festivos.h"
#include "app/budget/numeracion.h"
#include "app/budget/tabtip.h"
#include "app/budget/totales.h"
#include "app/db/Cdocumento.h"

class Cpresupuesto : public Cproyecto
{
public:
    Cpresupuesto();

    /// The plain open, then the registry rebuilt. 0 or the error.
    [[nodiscard]] int abre(const char* ruta, int edicion, int exclusivo) override;
    /// The value hook: with a display currency shown, stored prices and amounts are read
    /// converted into it (monedas.h). 0.
    int formato_valor(const Ccampo& campo, Cdato& valor) override;

    /// Makes currency `n` the base currency: every stored price and amount of every table
    /// is converted and rounded to the price decimals of `n`, and the settings take its
    /// decimals, all in one transaction (nothing changes on failure); automatic calculation
    /// is switched off meanwhile and, when it was on, the budget is recalculated after the
    /// commit. 0, "Factor nulo" for a currency without exchange value, or the error.
    [[nodiscard]] int cambia_moneda_base(int32_t n);
    /// Works off the pending recalculation first, then the plain close. 0.
    int cierra() override;

    Ctabtip& tipos() { return m_tipos; }
    Ctabcab& cabecera() { return *m_cab; }
    Ccontab& conceptos() { return *m_con; }
    const Cajustes& ajustes() const { return m_cab->ajustes(); }
    Cajustes& ajustes() { return m_cab->ajustes(); }

    /// Price scopes of the project (1..n; 0 is the base price) and the active one, kept by
    /// the scope table; pon_ambito_actual sets it in memory only (Ctabamb::pon_actual saves).
    Ctabamb& ambitos() { return *m_amb; }
    int32_t num_ambitos() const { return m_amb->numero(); }
    void pon_num_ambitos(int32_t n) { m_amb->pon_numero(n); }
    int32_t ambito_actual() const { return m_amb->actual(); }
    void pon_ambito_actual(int32_t n) { m_amb->fija_actual(n); }
    /// The current phase (0: the budget itself).
    int32_t fase_actual() const { return m_fase; }
    void pon_fase_actual(int32_t n) { m_fase = n; }
    /// Phases of the works (rows of `fas`, 1..N), counted at every open.
    int32_t num_fases() const { return m_num_fases; }
    void pon_num_fases(int32_t n) { m_num_fases = n; }
    /// Project lock (nonzero: locked) and the last locked phase (0: none).
    int32_t bloqueo_proyecto() const { return m_cab->bloqueo; }
    int32_t ultima_fase_bloqueada() const { return m_fase_bloqueada; }
    void pon_ultima_fase_bloqueada(int32_t n) { m_fase_bloqueada = n; }
    /// Reads the phase state: "fasact" (outside 0..n becomes 0), "fasblo", "fasbloP", the
    /// lock-system date "bloqueo" and the rows of fas. Run by abre.
    void carga_fases();
    /// Automatic calculation (setting `calculado`).
    bool calculo_automatico() const { return ajustes().calculado != 0; }

    /// Total quantities of the budget for the computed concept columns.
    Clista_totales& totales() { return m_totales; }
    /// Chapter trend amounts of the decomposition lines, emptied with the totals.
    std::vector<Ctendencia>& tendencias() { return m_tendencias; }
    /// Automatic numbering of concepts and lines.
    Cnumeracion& numeracion() { return *m_numeracion; }
    /// The holiday list (loaded by the works layer on first use; unloaded at every open).
    Clista_festivos& festivos() { return m_festivos; }

private:
    Ctabcab* m_cab; // owned by the document
    Ccontab* m_con; // owned by the document
    Ctabamb* m_amb; // owned by the document
    Ctabtip m_tipos;
    int32_t m_fase = 0;
    int32_t m_num_fases = 0;
    int32_t m_fase_bloqueada = 0;
    Clista_totales m_totales;
    std::vector<Ctendencia> m_tendencias;
    std::unique_ptr<Cnumeracion> m_numeracion;
    Clista_festivos m_festivos;
};

/// The budget's table classes in place of the document's own (cab).
std::unique_ptr<Ctabla> fabrica_presupuesto(Cbasedatos& bd, const Ctabla_esq& esquema,
                                            const Cdeftab& def);
