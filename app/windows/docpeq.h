// Small operations the document window, its command handler and its panels share: the order
// of the page buttons, the quick-search history entries, the level prefix of the automatic
// organisation and the minimising of a document window's own windows. No database access.
#pragma once
#include <cstdint>
#include <string>

class Cinterfaz_lista;
class Clis;
class Clistex;

/// Whether the command moves to the next (previous) sibling: 1001 (1000) in the normal
/// order, the other one when the setting modoSIGANTsig of estado swaps the page buttons.
bool es_siguiente(std::int32_t orden);
bool es_anterior(std::int32_t orden);
/// The page buttons as layout text: "PANT PSIG", or "PSIG PANT" when swapped.
const char* orden_botones_pagina();

/// One quick-search history entry.
struct Centrada_historia {
    std::int32_t tipo = 0;
    std::int32_t clase = 0;
    std::string codigo;  // code mask, at most 255 characters
    std::string resumen; // summary mask, at most 255 characters
};
/// Most entries kept (keys "bushis1" .. "bushis25" of section pan).
inline constexpr int MAXIMO_HISTORIA = 25;
/// The non-empty entries of the history, in key order, into `lista` (emptied first).
void lee_historia(Clistex& lista);
/// "%d~%d~%s~%s" of an entry (temporary text).
const char* formatea_historia(std::int32_t tipo, std::int32_t clase, const char* codigo,
                              const char* resumen);
/// An entry from its text; missing fields stay zero or empty.
Centrada_historia analiza_historia(const char* texto);

/// The code of the chapter one level above `codigo` by the runs of equal characters of
/// `mascara`: "." for the root, null when the code is "." or holds "%" (temporary text).
const char* prefijo_nivel(const char* mascara, const char* codigo);

/// The ids of a list's selected rows into `seleccion` (emptied first); the current row
/// when none is selected.
void lee_seleccion_lista(Cinterfaz_lista& lista, Clis& seleccion);

/// Minimises (or restores) the program's top-level windows whose title begins with
/// `prefijo` (ignoring case) and has a "-" after a blank, except `excepto`. 0.
int minimiza_ventanas(const char* prefijo, const void* excepto, bool restaura);
