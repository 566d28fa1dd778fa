// The Clis text-buffer and number-list members are declared in lis.h and defined in
// listxt.cpp; this header keeps the free helper that turns file wildcards into SQL LIKE
// patterns.
#pragma once

/// File wildcards as a LIKE pattern: when the pattern holds "*", "?" or "#", a temporary copy
/// with "*" as "%" and "?" and "#" as "_"; otherwise the pattern itself.
const char* comodines_sql(const char* patron);
