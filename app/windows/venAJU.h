// The adjustment windows of a budget window: "Ajusta presupuesto" and "Ajusta selección"
// (groups of basic concepts with their factors, fitted and applied), and "Ajusta precio"
// (the current decomposition brought to a price by masks). The fitting is Cajuste_presupuesto
// and calcula_ajuste_precio (app/works/ajuste.h). Window framework (Qt Widgets).
#pragma once
#include <cstdint>

#include "app/works/ajuste.h"
#include "framework/ui/ven.h"

class venPRE;

class venMOD : public Cventana
{
public:
    /// The budget (`seleccion` false) or selection adjustment of `doc` (borrowed).
    venMOD(venPRE& doc, bool seleccion);
    ~venMOD() override;

    int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    /// Rebuilds the table. 0 or the error (shown).
    int refresca();
    /// "Ajusta": the question, the safety copy when ticked, the adjustment. 0 or the error.
    int ajusta();

    Cajuste_presupuesto& tabla() { return m_tabla; }

private:
    int celda(void* c);
    int cambio(void* c);

    venPRE& m_doc;
    bool m_seleccion;
    Cajuste_presupuesto m_tabla;
    std::int32_t m_relacion = 0;
};

class venAJU : public Cventana
{
public:
    explicit venAJU(venPRE& doc);
    ~venAJU() override;

    int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    /// Shows the current concept and its value.
    void refresca();
    /// "Ajusta": the list of new values asked, then written. 0 (also for a "no") or error.
    int ajusta();

private:
    venPRE& m_doc;
    std::int32_t m_concepto = 0;
    bool m_coste = false;
};

/// Opens or brings forward the windows of commands 8203 (budget), 8802 (selection) and 8102
/// (decomposition price). The window, or null after recording the error.
venMOD* abre_ajuste_presupuesto(venPRE& doc, bool seleccion);
venAJU* abre_ajuste_precio(venPRE& doc);
