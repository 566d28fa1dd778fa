// Concepts named by a typed text: the searches behind the concept selection (a code, a
// summary, a code and a summary joined by a middle dot, or a whole query), the code-entry
// form with its type and class prefix, and the next free code of "++". Typed texts reach the
// queries as bound values; a typed query runs as one statement that changes nothing. Texts
// are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Clis;
class Cpresupuesto;

/// Wildcard characters of typed patterns.
inline constexpr const char* COMODINES_BUSQUEDA = "#?*[]%_";

/// Whether a text holds a wildcard character.
bool tiene_comodin(const std::string& t);

/// What restricts a search.
struct Cfiltro_concepto {
    int32_t tipo = 0;   // 0: any
    int32_t clase = 0;  // counts only with a type
    std::string extra;  // the program's own SQL condition, replacing type and class
    bool comodines = true; // the program-wide wildcard switch
};

/// Search modes.
inline constexpr int ELIGE_CODIGO = 0;
inline constexpr int ELIGE_RESUMEN = 1;
inline constexpr int ELIGE_COMBINADO = 2;

/// The concepts a text names (mode: code, summary or combined; "ref2" 1 makes a combined
/// text without separator a summary), ordered by type, class and code, into `ides`
/// (int32). `mostrar_unico` (may be null) tells when even one match goes to the dialog.
/// 0 or the error of the query.
[[nodiscard]] int busca_conceptos_texto(Cpresupuesto& doc, const char* texto, int modo,
                                        const Cfiltro_concepto& f, Clis& ides,
                                        bool* mostrar_unico = nullptr, int ref2 = 0);

/// The code-entry search: a "type·class·" prefix read first (mode 0), "++" proposing the
/// next free code (`propuesta` and `resumen_propuesto` filled, no query), else code (or
/// summary) equality or LIKE. `actual` is the current concept (0 none); `abierto` the
/// open concept of the window's list. `tipo` and `clase` come back with the prefix's (or
/// the current) type and class; `con_prefijo` says whether the text gave one.
struct Centrada_codigo {
    std::string propuesta, resumen_propuesto;
    int32_t tipo = 0, clase = 0;
    bool con_prefijo = false, siguiente = false;
};
[[nodiscard]] int busca_concepto_codigo(Cpresupuesto& doc, const char* texto, int modo,
                                        int32_t actual, int32_t abierto, bool comodines,
                                        Clis& ides, Centrada_codigo& salida);
