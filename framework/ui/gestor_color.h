// The style editor "Gestor de color": a modeless window that edits a drawing style (pen,
// fill, pattern, letter) with the named colours, their series, the rainbow and ACI palettes,
// the colour dialog and the pattern palette, and tells its owner of every change.
#pragma once
#include <cstdint>

class Cventana;
struct Cestilo;

/// Codes of the application notification (Cventana::notifica) between editor and owner:
/// the editor tells its owner of a change with a pointer to its style; the owner asks the
/// editor with a style record for the fields changed since then (their number back).
constexpr std::uintptr_t GESCOL_CAMBIO = 8888;
/// To an open editor: edit this style (a pointer to it).
constexpr std::uintptr_t GESCOL_ESTILO = 2;

/// Opens the editor for `estilo` (null: a new style) over the owner's window; when
/// `*titular` already holds an open editor it is brought forward and given the style. The
/// holder is cleared when the editor closes. 0, or -1 after recording why.
int gestor_color(Cventana* dueno, Cventana** titular, const Cestilo* estilo);
