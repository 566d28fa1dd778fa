// The budget window's import commands of the other exchange formats: the file dialogs of the
// AllPlan take-offs and of the Mydas, FIE-1 and EPRE converters, then their imports into the
// window's project. Window framework (Qt Widgets).
#pragma once
#include "framework/ui/mensajes.h"

class Cpresupuesto;

/// "Importa mediciones AllPlan": the files chosen (the last one proposed, setting "allplan2"
/// "xca") imported in order; the first failure is shown and ends it. 0, 1 when cancelled, or
/// the failing status.
int dialogo_importa_allplan(Hventana dueno, Cpresupuesto& doc);
/// "Importa Mydas/ASCII", "Importa Formato FIE-1", "Importa Formato EPRE": the files chosen,
/// converted and imported; a failure is shown. 0, 1 when cancelled, or the failing status.
int importa_mydas(Hventana dueno, Cpresupuesto& doc);
int importa_fie1(Hventana dueno, Cpresupuesto& doc);
int importa_epre(Hventana dueno, Cpresupuesto& doc);
