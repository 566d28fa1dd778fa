// Jet SQL, as the database layer writes it, rewritten for SQLite or PostgreSQL by words:
// text constants, quoted names and comments are never changed. The dialect class of the
// database layer calls it before running a statement. Texts are 1252. No Qt.
//
// What changes (SQLite / PostgreSQL):
// - "delete * from t", "delete t.* from t"            -> "delete from t"
// - "select [distinct] top n ..."                     -> "select ... limit n" (in subqueries too)
// - "distinctrow"                                     -> "distinct"
// - #y/m/d h:m:s# and #m/d/y# dates                   -> a day number / TIMESTAMP '...'
// - "x = null", "x <> null" outside SET assignments   -> "x IS NULL", "x IS NOT NULL"
// - "update a, b set a.x = b.y where ..."             -> "update a set x = b.y from b where ..."
// - "text" constants                                  -> 'text'
// - the & operator                                    -> ||
// - LEFT(, RIGHT( (SQLite keywords)                   -> "left"(, "right"(          (SQLite)
// - [name]                                            -> "name"                     (PostgreSQL)
// - LIKE 'a*b?' with * ? % _                          -> ILIKE 'a%b_' ESCAPE ''     (PostgreSQL)
// - LIKE with # or [sets]                             -> ~* '^regex$'               (PostgreSQL)
// - MID LEN MEMO_A_TEXTO UCASE LCASE NZ IIF INSTR     -> SUBSTR LENGTH LEFT UPPER LOWER
//                                                        COALESCE CASE STRPOS      (PostgreSQL)
// SQLite keeps LIKE, MID, LEN, MEMO_A_TEXTO, NZ and the rest: the connection registers
// them with Jet's rules.
#pragma once
#include <string>
#include <string_view>

namespace ado
{

enum class DestinoSql { sqlite, postgresql };

inline constexpr int ERR_DIALECTO = 3001; // ADO's ErrInvalidArgument

/// Rewrites one Jet statement for `destino`. 0 with `salida`; ERR_DIALECTO with the
/// reason in `motivo` for what cannot be rewritten (an open quote, a wrong date, TOP n
/// PERCENT, a multi-table UPDATE that sets columns of a second table).
[[nodiscard]] int traduce_jet(std::string_view sql, DestinoSql destino, std::string& salida,
                              std::string& motivo);

/// A Jet LIKE pattern given as a parameter value, for a statement rewritten by traduce_jet
/// ("LIKE ?" becomes "ILIKE ? ESCAPE ''" on PostgreSQL): '*' and '?' become '%' and '_'.
/// On SQLite the pattern is unchanged. ERR_DIALECTO when it has '#' or sets, which only a
/// constant pattern can carry to PostgreSQL.
[[nodiscard]] int patron_like(std::string_view patron, DestinoSql destino, std::string& salida);

} // namespace ado
