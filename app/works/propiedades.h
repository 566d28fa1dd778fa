// Project properties: the rows of the header table `cab` (one per key, the value kept as
// text with its type) and the copy the open project keeps of the keys every calculation
// reads (monb, the decimals keys, coeci, calculado) and of the lock-system date
// (bloqueo). Whoever writes a property through here keeps the copy right. Texts are 1252.
// No Qt.
#pragma once
#include <string>

class Cdato;
class Cpresupuesto;

/// Whether the project keeps a copy of the key.
bool propiedad_en_cache(const char* clave);
/// The value of a property: a cached key from the project's copy, any other from its row
/// (an absent row gives empty). 0 or the error.
[[nodiscard]] int lee_propiedad(Cpresupuesto& doc, const char* clave, Cdato& valor);
/// Writes a property (creating its row) and the project's copy with it. 0 or the error.
[[nodiscard]] int graba_propiedad(Cpresupuesto& doc, const char* clave, const Cdato& valor);

/// The indirect-costs percentage: a value within 0.00001 of the current one does nothing;
/// while the budget is calculated the change is asked ("La modificación de este valor ...").
/// In an exclusive scope `calculado` is cleared, `coeci` stored and a budget that had been
/// calculated is calculated again. `refresco` gets the window's refresh reason (0: nothing
/// changed). 0 (also for a "no") or the error.
[[nodiscard]] int cambia_costes_indirectos(Cpresupuesto& doc, double valor, int& refresco);
/// The SQL page's query: the typed text, one statement that reads rows and nothing else,
/// run on the project; `salida` gets the column names and the rows, tab-separated, one a
/// line. Refused while the project has an edit password. 0 or the error.
[[nodiscard]] int consulta_sql_proyecto(Cpresupuesto& doc, const char* texto, std::string& salida);
/// The SQL page's command: refused while the project has an edit password; in an exclusive
/// scope and with the right "ADM", the typed text runs as one statement. 0 or the error.
[[nodiscard]] int orden_sql_proyecto(Cpresupuesto& doc, const char* texto);
/// Each concept takes as its code the number of a line that holds it (after the automatic
/// numbering was written), in one transaction. 0 or the error.
[[nodiscard]] int recodifica_con_numeracion(Cpresupuesto& doc);
