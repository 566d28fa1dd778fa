// Ready-made list and text windows built from layout text: the selection-list dialog
// "strsel", the list-selection dialog "dialissel" with the pattern search on top of it, and
// the modeless text display "diadat", information window "diainf" and file viewer "diafil".
// Without a person the answer point answers the modal ones with the chosen row.
#pragma once
#include <cstdint>

#include "framework/ui/mensajes.h"

class Clis;
class Clistex;
class Cventana;

/// The selection-list dialog: the chosen row, or the negative result of the modal loop (-3
/// cancelled). With `seleccion` several rows may be chosen (the list is refilled with them);
/// `iconos` gives one icon reference per row.
std::int32_t lista_seleccion(const char* titulo, const Clistex& textos, const Clistex* iconos,
                             Clis* seleccion, bool primera, int* aceptado);
/// The last answer of `lista_seleccion`.
std::int32_t ultima_seleccion();

/// The list-selection dialog over a grid: the chosen index (also into `actual`), or -1.
std::int32_t dialogo_lista(Hventana dueno, const Clistex& textos, std::int32_t* actual,
                           const char* cabecera);
/// The index of the text matching the pattern: the pattern, then with "*" after it, then
/// between stars (only itself when it has wildcards); several matches go to the dialog (or the
/// first with `primera`). -1 when none or cancelled.
std::int32_t selecciona_patron(Hventana dueno, const Clistex& textos, const char* patron,
                               const char* cabecera, bool primera);

/// The list dialog "dialis": the texts one per row with an optional icon in front, single or
/// (with `seleccion`) multiple selection. 0 accepted (the chosen rows, in the order they were
/// chosen, into `seleccion`), 1 cancelled; without `seleccion` the chosen row, -1 cancelled.
std::int32_t dialogo_lista_texto(Hventana dueno, const char* titulo, const char* cabecera,
                                 const Clistex& textos, Clis* seleccion, const char* icono,
                                 const char* ayuda, const char* opciones);

/// The modeless text display held in `titular` (updated when it is already open). 0.
int ventana_datos(Cventana** titular, Hventana dueno, const char* titulo, const char* cabecera,
                  int ancho, int alto, const char* ayuda, const char* opciones,
                  const char* texto);
/// Sets the text of an open display; -1 without one.
int ventana_datos_texto(Cventana* ventana, const char* texto);
/// The modeless information window: 0, -1 when it could not be made.
int ventana_informa(Hventana dueno, const char* titulo, const char* texto, const char* ayuda,
                    const char* opciones);
/// The modeless file viewer held in `titular`. 0.
int ventana_archivo(Cventana** titular, Hventana dueno, const char* titulo,
                    const char* cabecera, int ancho, int alto, const char* ayuda,
                    const char* opciones, const char* archivo, int modo);
/// Loads another file into an open viewer; -1 without one.
int ventana_archivo_lee(Cventana* ventana, const char* archivo, int modo);
/// The modeless step window "diasig": each notification (message 1042) carries a text that
/// is shown, then waits for Next (0) or Close (1), which the notification answers. The
/// window, or null.
Hventana ventana_seguimiento(Hventana dueno, const char* titulo, const char* cabecera, int ancho,
                             int alto, const char* ayuda, const char* opciones);
/// Deletes the window held and clears the holder. 0.
int cierra_ventana_guardada(Cventana** titular);
