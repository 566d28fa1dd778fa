// venTIP, the small topmost pop-up that shows the whole text of a list cell, and the one
// open tip of the program: opened by the hover logic of the lists, closed by the next mouse
// move, button, wheel turn or by time. The clock the hover logic reads can be replaced
// (tests). Texts are 1252.
#pragma once
#include <QFont>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ui/ven.h"

class venTIP : public Ccontrol
{
public:
    /// A hidden tip in `color` (COLORREF) owned by the window; with `derecha` it starts at
    /// the point, else it ends there.
    venTIP(std::uint32_t color, Hventana dueno, int derecha);
    ~venTIP() override;

    /// Shows the text (at most 1024 characters) at the screen point (or the last one), in
    /// the font given (or Arial of 11 pixels). 0.
    int muestra(const char* texto, const int* punto, const QFont* fuente);
    void mide() override;
    std::intptr_t procesa_ventana(Cmensaje& m);

    Hventana m_dueno = nullptr;
    QFont m_fuente;
    std::string m_texto;
    std::vector<std::string> m_lineas;
    std::int32_t m_alto_linea = 0;
    std::int32_t m_x = 0, m_y = 0;
    std::uint32_t m_color = 0;
    std::int32_t m_derecha = 1;

private:
    void pinta();
};

/// Splits a tip text into its lines: at LF, and at the first blank after more than 100
/// characters since the last break; CR becomes a blank and a tab four blanks.
std::vector<std::string> lineas_tip(const char* texto);

/// The program's one tip state.
struct Cestado_tip {
    venTIP* abierto = nullptr; // owned while open
    bool captura = false;      // the mouse was captured for the tip
    std::uint32_t inicio = 0;  // when the last hover started (clock milliseconds)
    bool con_inicio = false;
    int x = -1, y = -1; // last mouse position seen by a list (its client coordinates)
};
Cestado_tip& estado_tip();
/// Closes the open tip and releases the capture taken for it.
void cierra_tip();
/// The clock of the hover logic (milliseconds); null restores the system's.
using Freloj_tip = std::uint32_t (*)();
void pon_reloj_tip(Freloj_tip reloj);
std::uint32_t reloj_tip();
/// Registers the window class and the wheel watch that closes the tip.
int registra_venTIP();
