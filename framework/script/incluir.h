// Script includes and saved parameter values. No Qt.
#pragma once
#include <string>

/// Merges the values of a parameter text ("var name = value //// label" lines) into a script
/// text in place: each name's last declaration with "////" (never on the first line) gets the
/// value after "=". 0; 1 when storage failed; -1 with "No se encontró ////" for a target whose
/// "=" stands after its "////".
int mezcla_parametros(std::string& guion, const std::string& parametros);
