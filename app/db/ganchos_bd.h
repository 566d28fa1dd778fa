// What the database layer needs of a person while it waits: the keyboard (Escape stops a
// long query), paint messages, the wait pointer and the warning dialog. The application
// installs these from the window layer at start-up; without them nothing is pumped, no key
// is ever pressed, and a warning goes to the output channel as an "AVISO: " line. Progress
// texts go through framework/sys/ganchos.h. No Qt.
#pragma once

/// Virtual key codes asked of `tecla_pulsada`.
inline constexpr int TECLA_CANCELAR = 0x03; // Ctrl+Break
inline constexpr int TECLA_ESCAPE = 0x1B;

struct Cganchos_bd {
    /// 1 while the key is held down, else 0.
    int (*tecla_pulsada)(int tecla) = nullptr;
    /// Dispatches the pending paint messages, then the pending timer messages.
    void (*atiende_pintura)() = nullptr;
    /// Removes the pending keyboard messages.
    void (*atiende_teclado)() = nullptr;
    /// Shows (1) or ends (0) the wait pointer.
    void (*puntero_espera)(int activo) = nullptr;
    /// The warning dialog with a title and a text; returns the button chosen.
    int (*avisa)(const char* titulo, const char* texto) = nullptr;
    /// The yes/no question with a title and a text; 1 for yes.
    int (*pregunta)(const char* titulo, const char* texto) = nullptr;
};
extern Cganchos_bd ganchos_bd;

/// 1 when the key is held down (never without the hook).
int tecla_pulsada_bd(int tecla);
void atiende_pintura_bd();
void atiende_teclado_bd();
/// Shows the wait pointer while it lives.
class Cespera_bd
{
public:
    Cespera_bd();
    ~Cespera_bd();
    Cespera_bd(const Cespera_bd&) = delete;
    Cespera_bd& operator=(const Cespera_bd&) = delete;
};
/// Shows a warning (both texts 1252) through the hook, else prints "AVISO: %s\n" with the
/// text to the output channel. Returns the button chosen, 0 without a window layer.
int avisa_bd(const char* titulo, const char* texto);
/// Asks a yes/no question (both texts 1252) through the hook: 1 for yes. Without a window
/// layer nobody can answer, so the answer is no (0) and the question goes to the output
/// channel as a "PREGUNTA: " line.
int pregunta_bd(const char* titulo, const char* texto);
