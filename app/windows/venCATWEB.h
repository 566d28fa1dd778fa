// The web catalogue window of a document window: a catalogue browser whose file list and
// grid stay empty; it opens a project or FIEBDC-3 file in the program, closes and shows its
// help. A document window holds at most one. Window framework (Qt Widgets).
#pragma once
#include <cstdint>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/ui/ven.h"

class venDOC;

class venCATWEB : public Cventana
{
public:
    /// Registers itself as the window's catalogue window; `crea` builds it.
    explicit venCATWEB(venDOC& ventana);
    /// Clears the owner's pointer.
    ~venCATWEB() override;

    /// Builds and shows the window with the show options text (may be null). 0, or 1 after
    /// recording the error (the caller deletes it).
    [[nodiscard]] int crea(const char* opciones);
    std::intptr_t mensaje(Cmensaje& m) override;
    std::intptr_t notifica(std::uintptr_t, std::intptr_t) override { return 0; }

    /// "Abrir en Cubrel...": asks for a file and opens it in the window. 0 (also when
    /// cancelled), or the error of the open (recorded).
    [[nodiscard]] int abre_en_programa();

private:
    venDOC& m_ventana;
    Clis m_lista{4};
    Clistex m_textos;
};

/// Shows the window's catalogue window (bringing an open one to the front, else creating
/// it). The window, or null after recording the error.
venCATWEB* abre_catalogos_web(venDOC& ventana, const char* opciones);
