// The rewriting of Jet SQL, as the database layer writes it, for the dialects that rewrite
// every statement (SQLite, PostgreSQL), by words: text constants, quoted names and comments
// are never changed. Whatever differs between dialects is asked of Cdialecto; this file only
// knows Jet's grammar. Texts are 1252. No Qt.
//
// What changes:
// - "delete * from t", "delete t.* from t"            -> "delete from t"
// - "select [distinct] top n ..."                     -> "select ... limit n" (in subqueries too)
// - "distinctrow"                                     -> "distinct"
// - #y/m/d h:m:s# and #m/d/y# dates                   -> Cdialecto::fecha_sql
// - "x = null", "x <> null" outside SET assignments   -> "x IS NULL", "x IS NOT NULL"
// - "update a, b set a.x = b.y where ..."             -> "update a set x = b.y from b where ..."
// - "text" constants                                  -> 'text'
// - the & operator                                    -> ||
// - [name]                                            -> "name" (Cdialecto::nombres_entre_comillas)
// - function names                                    -> Cdialecto::funcion
// - NZ IIF INSTR without the engine's own             -> COALESCE CASE STRPOS (funciones_jet)
// - LIKE without Jet's patterns                       -> ILIKE, or ~* '^regex$' (like_jet)
#pragma once
#include <string>
#include <string_view>

class Cdialecto;
struct Cfecha_sql;

/// Rewrites one Jet statement for the dialect. 0 with `salida`; -1 with the reason in
/// `motivo` for what cannot be rewritten (an open quote, a wrong date, TOP n PERCENT, a
/// multi-table UPDATE that sets columns of a second table, IIF without three arguments).
[[nodiscard]] int traduce_jet(std::string_view sql, const Cdialecto& dialecto, std::string& salida,
                              std::string& motivo);
/// A Jet pattern as an ILIKE pattern ('*' '%', '?' '_'); false when it needs a regular
/// expression ('#' or sets).
bool patron_ilike(std::string_view patron, std::string& salida);
/// The day number of a date and time (days since 1899-12-30, the time as the fraction).
double dia_de_fecha_sql(const Cfecha_sql& f);
/// The shortest text of a real that reads back as the same number.
std::string texto_real_sql(double v);
