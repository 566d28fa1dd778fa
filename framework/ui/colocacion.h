// Top-level windows at run time: the list of shown windows, disable counts of modal
// windows, exclusive windows, dragging a window with the mouse, sizing to a client area and
// bringing windows forward. Showing, moving and closing are Cventana's (ven.h).
#pragma once
#include <cstdint>
#include <vector>

#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"

class Cventana;
struct Cmensaje;

/// The shown windows, sorted by pointer.
const std::vector<Cventana*>& ventanas_mostradas();
/// The window of the last shown window (null when none).
Hventana ultima_ventana();
/// 1-based position in the shown list, 0 when absent; the same for the top-level ancestor.
int indice_ventana(Hventana h);
int indice_ventana_raiz(Hventana h);
/// Focuses a control of a shown window even while the window is disabled. 0, or nonzero
/// after recording "Ventana no encontrada".
int activa_control(Hventana control);
/// Adjusts the disable count of every shown window but one: disabling adds 1 (the window
/// goes disabled at 1), enabling subtracts 1 (enabled again at 0).
void deshabilita_ventanas(bool habilita, const Cventana* excepto);
/// repinta on every shown window.
void repinta_ventanas(int borra);

/// A holder of an exclusive window: the windows it disabled.
struct Cexclusiva {
    Hventana ventana = nullptr;
    std::vector<Hventana> deshabilitadas;
};
/// Makes a window the one enabled framework window (the holder's previous one released
/// first); holders nest through the disable counts.
void pon_ventana_exclusiva(Cexclusiva& titular, Hventana ventana);
void quita_ventana_exclusiva(Cexclusiva& titular);

/// Dragging a top-level window with the mouse: start (captures), whether active, follow
/// (moves at 10 pixels or more), end.
void inicia_arrastre(Hventana ventana, const Cmensaje& m);
bool arrastrando();
void arrastra_ventana(Hventana ventana, const Cmensaje& m);
void termina_arrastre();

/// The client rectangle grown by the window's scroll bars.
Crect_sis rect_cliente_total(Hventana h);
/// Sizes a window so that its client area has the size.
void ajusta_a_cliente(Hventana h, int ancho, int alto);
/// Restores and raises a window; whether it is the active window afterwards.
bool trae_al_frente(Hventana h);
/// The first framework top-level window whose title equals the text (ignoring case).
Hventana busca_ventana_titulo(const char* texto);
/// A companion program's window by title (class and title default to the file's name);
/// null after recording "Servidor no encontrado".
Hventana busca_servidor(const char* archivo, const char* clase, const char* titulo);
