// The property-form generator: expands the field macros of a panel's layout text (NUM, TIT,
// CAM, RUTA, CAMPOS, CAMPO) into the controls that show and edit each field, appending the
// record route of every control to the panel's route list. Texts are 1252. No Qt.
#pragma once
#include <string>

class Ctabla;
class Crutas;

/// First automatic control id of an expansion (ids advance by 10).
inline constexpr int ID_FORMULARIO = 20000;

/// Expands the macros of `texto` in place for the panel's table; the routes go to `rutas`
/// (whose main table becomes the panel's). 0, or the error of a failed append.
[[nodiscard]] int expande_formulario(Ctabla& tabla, std::string& texto, Crutas& rutas);
