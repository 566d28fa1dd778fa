// The print configuration dialog: picks and saves the ".cni" configurations of the reports
// folder and edits one (printer, the printer's settings, five fonts, five margins); every
// change is written to its file at once.
#pragma once

#include "framework/ui/mensajes.h"

/// Opens the dialog on the configuration `configuracion` (null: the last one chosen). With
/// `titular` it is modeless: *titular receives its window (cleared when it closes) and the
/// call returns at once; without it the call returns when the dialog closes. `letras` are
/// the labels of fonts 0 to 4; a null label leaves its font out. 0, or -1 after recording why.
int abre_configuracion_impresion(Hventana* titular, const char* titulo, const char* ayuda,
                                 const char* const letras[5], const char* configuracion);
/// The same with the usual font labels "Letra0", "Letra1*", "Letra2" ... (translated word).
int configura_impresion(Hventana* titular, const char* titulo, const char* ayuda,
                        const char* configuracion);
