// The currency window "Ventana de monedas" of a document window: the price of the current
// concept in every currency (list 600) and the currency table (list 500), editable while the
// project is in edit mode; its button chooses the display currency. Window framework (Qt
// Widgets).
#pragma once
#include <cstdint>
#include <memory>

#include "framework/ui/ven.h"

class venDOC;
struct Cventana_monedas;

class venMON : public Cventana
{
public:
    /// Of `ventana` (borrowed; it deletes its panels before it goes).
    explicit venMON(venDOC& ventana);
    /// Clears the window's pointer.
    ~venMON() override;

    /// Builds the window. 0, or 1 after recording the error (the caller deletes it).
    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Every notification of the owner refreshes.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    void actualiza();
    /// Command 1000 and row activation: the current row's currency becomes the display
    /// currency (or none when it already is); not in edit mode.
    void selecciona(std::int32_t fila);

    const Cventana_monedas& estado() const { return *m_estado; }

private:
    venDOC& m_ventana;
    std::unique_ptr<Cventana_monedas> m_estado;
};
