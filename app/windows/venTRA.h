// The transfer modes window "Modos Traslada": edits the program's transfer options in place
// (every change applies to the next transfer), reads and writes mode files, and stores the
// options as the mode "actual" when closed with its button. One for the whole program.
// Window framework (Qt Widgets).
#pragma once
#include <cstdint>

#include "framework/ui/ven.h"

class venDOC;

class venTRA : public Cventana
{
public:
    /// `ventana` the document window whose project takes the graphics import mode.
    explicit venTRA(venDOC& ventana);
    ~venTRA() override;

    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Sets every control from the program's transfer options.
    void muestra_modos();

private:
    venDOC& m_ventana;
};

/// Opens the window, or brings the open one forward; nothing in viewer mode. Null when
/// nothing was opened (error recorded when it failed).
venTRA* abre_modos_traslada(venDOC& ventana);
