// The phases window of a budget window: the values of the current line in every phase, the
// phase definitions (dates, description, update coefficient, locks) with the buttons that
// create, recreate, mount and delete phases, and the lock of the selected phase. Every
// change goes through the phase and lock operations of the works module. Window framework
// (Qt Widgets).
#pragma once
#include <cstdint>

#include "framework/ui/ven.h"

class venPRE;
struct Ccelda;
struct Ccambio_celda;

class venFAS : public Cventana
{
public:
    explicit venFAS(venPRE& ventana);
    /// Clears the budget window's pointer.
    ~venFAS() override;

    /// Builds the window. 0, or 1 after recording the error (the caller deletes it).
    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    /// Takes the current line and phase again and redraws both grids.
    void refresca();
    /// Makes phase `k` current and refreshes the budget window. 0 or the error.
    int selecciona_fase(std::int32_t k);
    /// Locks or unlocks up to phase `k` (the lock operation asks). 0 or the error.
    int bloquea(std::int32_t k);

private:
    int celda(Ccelda& c, std::int32_t rejilla);
    int cambio(Ccambio_celda& c, std::int32_t rejilla);
    /// Runs a phase operation; refreshes after it and shows its error. Its status.
    int ejecuta(int estado);

    venPRE& m_ventana;
    std::int32_t m_relacion = 0;
};

/// Opens the phases window of a budget window, or brings the open one forward. Null after
/// recording the error.
venFAS* abre_fases(venPRE& ventana, const char* posicion);
