// Number texts of the measurement formats in the C locale whatever the process's locale,
// the scope that makes a list's phase current, and the row that holds a relation's
// measurement. Internal to app/works. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class Cpresupuesto;
class Ctabla;

namespace medicion
{

/// "%.15g" in the C locale.
std::string real_g15(double x);
/// atof in the C locale (leading blanks skipped, the longest number read, 0 for none).
double lee_real(std::string_view texto);
/// atoi: the integer at the start (blanks skipped), held within int32; 0 for none.
int32_t lee_entero(std::string_view texto);

/// The table (rcc in phase 0, fasrcc otherwise) and the row holding the measurement of a
/// relation in the current phase. 0, or -1 after recording the error.
int fila_medicion(Cpresupuesto& doc, int32_t relacion, Ctabla*& tabla, int32_t& ide);
/// "%s - %s": the parent's and the child's codes of a relation.
std::string rotulo_relacion(Cpresupuesto& doc, int32_t relacion);

} // namespace medicion
