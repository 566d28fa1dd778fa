// The summary sheet window of a budget window: the sheet of the current phase in a grid,
// edited line by line, saved into the phase, exchanged with template files (".res") and
// handed to the parallel window. The sheet itself is Chof (app/works/hoja.h). Window
// framework (Qt Widgets).
#pragma once
#include <cstdint>

#include "app/works/hoja.h"
#include "framework/ui/ven.h"

class venPRE;

class venHOF : public Cventana
{
public:
    /// The sheet window of `doc` (borrowed; it registers as doc's summary window).
    explicit venHOF(venPRE& doc);
    /// Saves pending changes and unregisters.
    ~venHOF() override;

    /// Builds and shows the window (at `inicio`, "x y w h", when given). 0, or 1 after
    /// recording the error (the caller deletes the object).
    [[nodiscard]] int crea(const char* inicio);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// 1 reloads the sheet of the current phase (after saving pending changes); 0 nothing.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;

    /// Saves pending changes into the phase. The count of changes is cleared only when the
    /// save succeeds; a failure shows the error and is returned. Unless `sin_refresco` the
    /// window reloads after a save.
    int guarda_cambios(bool sin_refresco);
    /// Reads a template file into the sheet (a change). 0 or the error.
    [[nodiscard]] int importa(const char* archivo);
    /// Writes the sheet as a template file. 0 or the error.
    [[nodiscard]] int exporta(const char* archivo);
    /// Hands the sheet to the summary window of the parallel window. 0 or the error.
    [[nodiscard]] int traslada();

    Chof& hoja() { return m_hof; }
    int cambios() const { return m_cambios; }

private:
    int celda(void* c);
    int cambio(void* c);
    void refresca_rejilla();

    venPRE& m_doc;
    Chof m_hof;
    int m_cambios = 0;
};

/// Opens or brings forward the summary sheet window of command 8204. The window, or null
/// after recording the error.
venHOF* abre_hoja_resumen(venPRE& doc, const char* inicio);
