// Name checks shared by the database classes. No Qt.
#pragma once
#include <string>

/// True when `n` is a plain SQL identifier (a letter or '_', then letters, digits or '_'),
/// safe to place in a statement as it is.
bool es_nombre_sql(const std::string& n);
