// Placeholder until the numbering lands.
#include "app/budget/numeracion.h"

void Cnumeracion::vacia() { m_estado = 0; }
int numeracion_calcula(Cnumeracion&, bool) { return 0; }
std::string numero_concepto(Cnumeracion&, int32_t) { return {}; }
std::string numero_relacion(Cnumeracion&, int32_t) { return {}; }
int numeracion_graba(Cnumeracion&, int) { return 0; }
