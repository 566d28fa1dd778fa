// The backups window "Copias de seguridad existentes" of a document window: the numbered
// backups of its project, the chosen one opened in the window's place. Window framework
// (Qt Widgets).
#pragma once
#include <cstdint>
#include <memory>

#include "framework/ui/ven.h"

class Clistex;
class venDOC;

class venCOPSEG : public Cventana
{
public:
    explicit venCOPSEG(venDOC& ventana);
    ~venCOPSEG() override;

    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    /// Opens the backup of the current row in the document window, without a new automatic
    /// backup; the backup file is kept. 0, or -1 when nothing was opened (error shown).
    int recupera_copia();
    const Clistex& copias() const { return *m_copias; }

private:
    void refresca();
    venDOC& m_ventana;
    std::unique_ptr<Clistex> m_copias;
};

/// Opens the window of a document window, or brings the open one forward. Null after
/// recording the error.
venCOPSEG* abre_copias(venDOC& ventana);
