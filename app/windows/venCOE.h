// The project properties window "Parámetros generales" of a budget window: pages of the
// project's properties, each control written to the database the moment it changes (no
// accept step), through the property, decimals, lock, password and currency operations.
// Window framework (Qt Widgets).
#pragma once
#include <cstdint>

#include "framework/ui/ven.h"

class venPRE;

class venCOE : public Cventana
{
public:
    explicit venCOE(venPRE& ventana);
    /// Clears the budget window's pointer; closes the revision editors it opened.
    ~venCOE() override;

    /// Builds the window; with `anteriores` the page "Decimales (ANT)" is added. 0, or 1.
    [[nodiscard]] int crea(bool anteriores);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Enables the controls by the edit mode and reloads the shown page.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    /// Fills every control of the shown page from the stored keys.
    void carga_pagina();
    /// Runs the change of control `id` with its new text (edits) or state (checks, lists).
    /// 0, or the error after showing it.
    int cambio(std::int32_t id, const char* texto, std::intptr_t estado);

private:
    int cambia_clave();
    int cambia_moneda(std::int32_t fila);
    int pagina_sql(std::int32_t id);
    void habilita_controles();

    venPRE& m_ventana;
    Cventana* m_revision[3] = {}; // formulas, indices of the Peninsula, of the Canaries
};

/// Opens the properties window of a budget window, or brings the open one forward. Null
/// after recording the error.
venCOE* abre_propiedades(venPRE& ventana, int banderas);
