// Day numbers (days since 1899-12-30, time as the fraction) to and from calendar dates.
// Internal to platform/ado; the functions are public in textosql.h.
#pragma once
#include "platform/ado/textosql.h"

namespace ado::intern
{

using ado::dia_de_fecha;
using ado::FechaHora;
using ado::fecha_de_dia;

} // namespace ado::intern
