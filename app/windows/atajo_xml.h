// The document window's Ctrl+S and Ctrl+Shift+S: the selected concepts, or with Shift the
// whole project after asking for the target, written as a bc4 XML file. The default target
// is "dicxmlTRES.xml" of the temporary folder; a cancelled dialog writes nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ui/mensajes.h"

class Cpresupuesto;

/// The default target: "dicxmlTRES.xml" in the temporary folder.
std::string destino_xml_defecto();

/// Ctrl+S (`pide_destino` false): the decomposition lines `seleccion` go to the default
/// target. Ctrl+Shift+S: asks "Archivo destino" (window "grabar") proposing the default
/// target and writes the whole project there. 0 written or cancelled (`escrito` tells,
/// may be null); nonzero after recording the writer's error.
[[nodiscard]] int exporta_xml_atajo(Hventana dueno, Cpresupuesto& doc,
                                    const std::vector<int32_t>& seleccion, bool pide_destino,
                                    std::string* escrito = nullptr);
