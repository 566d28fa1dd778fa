// The backups window ("Copias de seguridad existentes") of a document window: the numbered
// backups of its database, and the one chosen opened in its place. Window framework (Qt
// Widgets).
#pragma once
#include <cstdint>

#include "framework/core/listex.h"
#include "framework/ui/ven.h"

class venDOC;

class venCOP : public Cventana
{
public:
    explicit venCOP(venDOC& ventana);
    ~venCOP() override;
    /// Builds and shows the window with the backups of the open database. 0 or the error.
    int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    /// Opens the selected backup in the document window: 0, or -1 when nothing was opened
    /// ("Seleccione una copia de seguridad", or the open's error).
    int recupera_copia();
    const Clistex& copias() const { return m_copias; }

private:
    venDOC& m_ventana;
    Clistex m_copias;
};

/// The backups window of a document window, brought forward or created; null after
/// recording the error.
venCOP* abre_copias(venDOC& ventana);
/// Closes the backups window of a document window that goes.
void cierra_copias(venDOC& ventana);
