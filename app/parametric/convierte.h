// The batch conversion of a project's statement families into script programs. No Qt.
#pragma once
#include "framework/core/listex.h"

class Cpresupuesto;

/// convierte_parametricos_js: every family of the project (whose code matches `mascara`,
/// "*" and "?" wildcards; null or empty: all) run by the statement interpreter gets as its
/// program the translation followed by the former statements inside a comment. One log line
/// per family: its code, or "%-16s ERROR: %s" for a family that cannot be loaded. Every
/// program is rewritten in one transaction, after all are translated, so a failure or a stop
/// leaves the project as it was. 0, or the error (the person's stop included).
[[nodiscard]] int convierte_parametricos_js(Cpresupuesto& proyecto, const char* mascara,
                                            Clistex& log);
