// The parametric utilities window: a small tool window kept above the others with the batch
// operations on the current family and on every family of the project, and the searches
// that fill the project's selection list. One at a time. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>

#include "framework/core/listex.h"
#include "framework/ui/ven.h"

class Cparametrico;
class venDOC;

class venPARUTI : public Cventana
{
public:
    /// Creates (or brings up) the window for `familia` (the parametric window's evaluator)
    /// and `ventana`, both borrowed: their windows close this one before they go. The
    /// window, or null after recording the error.
    static venPARUTI* crea(Cparametrico& familia, venDOC& ventana);
    /// The window open now, or null.
    static venPARUTI* actual();
    ~venPARUTI() override;

    std::intptr_t mensaje(Cmensaje& m) override;
    Cparametrico& familia() const { return m_familia; }

private:
    venPARUTI(Cparametrico& familia, venDOC& ventana);
    Cparametrico& m_familia;
    venDOC& m_ventana;
};

/// Closes the utilities window when it works on `familia` (null: whatever it works on).
void cierra_utilidades_parametricas(const Cparametrico* familia);

/// The commands 410 to 495 the utilities and global parametric windows share, on
/// `ventana`'s project and the family `familia`, with `dueno`'s dialogs. 0 when handled
/// (failures shown), 1 for another id.
int orden_utilidades_par(std::int32_t id, venDOC& ventana, Cparametrico& familia, Ccontrol& dueno);

/// A text, or a list of lines, shown as a text report (nothing when empty).
void presenta_texto_par(const std::string& texto);
void presenta_lineas(const Clistex& lineas);
