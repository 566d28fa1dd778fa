// Small text helpers of the ADO layer: names, numbers, statement scanning. Internal.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/textosql.h"

namespace ado::intern
{

using ado::igual_sin_caso;
using ado::lee_entero;
using ado::mayusculas;
using ado::recorta;
using ado::texto_real;

/// `a` begins with `b`, ignoring ASCII letter case.
bool empieza_sin_caso(std::string_view a, std::string_view b);

/// A name that may be put in SQL as a quoted identifier: 1 to 128 letters, digits and
/// underscores (ASCII) not starting with a digit.
bool nombre_valido(std::string_view s);
/// The name between double quotes (it must be valid).
std::string cita(std::string_view nombre);

/// A whole text read as a real (blanks around allowed, '.' or ',' decimals).
bool lee_real(std::string_view s, double& v);

/// The words of an SQL text: names (quoted names without their quotes), a "'" for each
/// text constant, and each other sign alone. Blanks and comments are dropped.
std::vector<std::string> fichas_sql(std::string_view sql);

/// The first keyword of a statement in upper case (comments, blanks and '(' skipped).
std::string primera_palabra(std::string_view sql);
/// Number of '?' parameter markers outside quotes, brackets and comments.
int cuenta_marcas(std::string_view sql);
/// True when the text holds at most one statement: nothing but blanks, comments and ';'
/// after the first ';' found outside quotes, brackets and comments.
bool una_sentencia(std::string_view sql);

} // namespace ado::intern
