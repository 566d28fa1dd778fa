// The database information panel "paninf" of a document window: the tables of the open
// project with their records, record size, bytes and share, and a total row. Named by its
// window-state key: the reports catalogue already holds the name venINF. Window framework
// (Qt Widgets).
#pragma once
#include <cstdint>
#include <vector>

#include "app/windows/nucleo/informacion_bd.h"
#include "framework/ui/ven.h"

class venDOC;
struct Ccelda;

class venIFO : public Cventana
{
public:
    /// For the document window `ventana` (borrowed; it points back while the panel lives).
    explicit venIFO(venDOC& ventana);
    /// Clears the owner's pointer.
    ~venIFO() override;

    /// Builds the window, counts and shows it. 0, or 1 after recording the error.
    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Code 1 counts again (an interrupted count shows its message); others change nothing.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;

    const std::vector<Cfila_informacion>& filas() const { return m_filas; }
    /// The cell of grid 500 (column keys 501 to 508). 0.
    int celda(Ccelda& c);

private:
    venDOC& m_ventana;
    std::vector<Cfila_informacion> m_filas;
};

/// Brings the window's information panel forward, or creates it: the panel, or null.
venIFO* abre_informacion(venDOC& ventana);
