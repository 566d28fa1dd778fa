// Between the class library and the windows: window texts with line-end repair, the message
// pumps that keep long operations responsive and stop them on Escape, text measuring,
// centring a window, arranging the shown windows, multiple selections and small texts.
#pragma once
#include <cstdint>

#include "framework/ui/mensajes.h"

class Clis;
class QFont;

/// Sets a window's text; lone line feeds get a carriage return first. 0; -1 without window.
int pon_texto_ventana(Hventana h, const char* texto);
/// The window's text into a one-byte list (count = length); the length, -1 without window.
int texto_ventana_lis(Hventana h, Clis& lista);
/// The window's text as a temporary text ("" without window).
const char* texto_ventana(Hventana h);
/// Sets (si) or clears style bits; 0, -1 without window.
int estilo_ventana(Hventana h, std::uint32_t bits, bool si);
/// Sets or clears WS_HSCROLL together with ES_AUTOHSCROLL; 0.
int desplazamiento_horizontal(Hventana h, bool si);

/// Dispatches every pending message (of `ventana_mensajes` only when given). 0, or the last
/// stop code seen: -1 a window closed or the program quits, -2 closed from the system menu,
/// -3 Escape ("Proceso interrumpido" recorded), -4 the watched window is gone (a watched
/// window that went through its own close keeps that close's -1 or -2).
int atiende_mensajes(Hventana vigilada, Hventana ventana_mensajes = nullptr);
/// atiende_mensajes, first waiting up to `ms` milliseconds for a message (the modal loop's
/// step).
int atiende_mensajes_espera(Hventana vigilada, Hventana ventana_mensajes, int ms);
/// Forgets an Escape that the pump running now has seen (a field that used the Escape to
/// undo its edit calls it): its -3 and a global modal result of -3 go back to nothing and -9.
void anula_escape_pendiente();
/// atiende_mensajes for all messages; a nonzero answer also becomes the global modal result.
int comprueba_interrupcion();
/// Dispatches pending messages other than user input; 0.
int bombea_mensajes();
/// Dispatches pending messages and answers 1 when an Escape for the window was among them.
int escape_pendiente(Hventana h);
/// Whether a WM_SIZE, WM_PAINT or mouse move is waiting for the window (Qt keeps no peekable
/// queue: always 0).
int tamano_pendiente(Hventana h);
int pintura_pendiente(Hventana h);
int raton_pendiente(Hventana h);

/// Size of the first n characters of a text (n -1: all) in a font; 0, 1 on failure.
int mide_texto(const QFont& letra, const char* texto, int n, int& ancho, int& alto);
/// Width of the widest line and height = lines x line spacing; 0.
int mide_texto_lineas(const QFont& letra, const char* texto, int& ancho, int& alto);
/// Centres a window over a reference window (or the screen), kept on the screen.
int centra_ventana(Hventana h, Hventana referencia);
/// The computer name (at most 15 characters) as a temporary text.
const char* nombre_equipo();
/// n as upper-case hexadecimal with at least `ancho` digits, a temporary text.
const char* texto_hexadecimal(std::uint32_t n, int ancho);
/// The unsigned value of a hexadecimal text; 0 for null or empty.
std::uint32_t hexadecimal_entero(const char* texto);
/// A colour 0x00BBGGRR as "RRGGBB".
const char* color_hexadecimal(std::uint32_t color);
/// A display form of a path for menus, a temporary text.
const char* camino_corto(const char* camino);
/// Arranges the visible shown windows, snapping near edges; 0.
int ajusta_ventanas();
/// Updates a multiple selection (four-byte indices) for a click on an item.
void selecciona_elemento(Clis& seleccion, std::int32_t elemento, bool rango);
/// The selection as "n n n / total" or "(count) last / total"; null when empty and total 0.
const char* texto_seleccion(const Clis& seleccion, std::int32_t total);
