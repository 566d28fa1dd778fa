// The one pop-up tip window of the program: a small yellow window over the anchor's
// top-level window showing one text centred; showing a tip replaces the previous one.
#pragma once
#include <string>

#include "framework/ui/mensajes.h"

class venP
{
public:
    venP() = default;
    ~venP(); // hides the tip
    venP(const venP&) = delete;
    venP& operator=(const venP&) = delete;

    /// Shows the text (one pair of enclosing quotes or brackets removed) near the point
    /// (x, y) of the anchor's client area, hiding what it showed before. 0, 1 when the
    /// window cannot be made.
    int muestra(Hventana ancla, const char* texto, int x, int y);
    /// Frees the text and destroys the window.
    void oculta();
    /// Paints the tip (WM_PAINT).
    void pinta();

    Hventana m_ventana = nullptr; // null when hidden
    std::string m_texto;
};

/// The process-wide tip: venP::muestra on the one instance.
int muestra_tip(Hventana ancla, const char* texto, int x, int y);
/// Hides the tip.
void oculta_tip();
/// The window of the tip shown now, or null.
Hventana ventana_tip();
/// The text of the tip shown now, or null.
const char* texto_tip();
int registra_venP();
