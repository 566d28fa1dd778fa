// SQL functions registered on every SQLite connection: the Jet functions that the
// system's SQL uses (MID, LEN, LEFT, RIGHT, MEMO_A_TEXTO, NZ, UCASE, LCASE, INSTR, VAL,
// CSTR, CLNG, CINT, CDBL, INT, FIX, SGN, SPACE; IIF is SQLite's own), a LIKE with Jet's
// wildcards, and collations with the program's text order. Texts are handled as 1252:
// one character, one byte. Internal to platform/ado.
#pragma once
#include <string_view>

struct sqlite3;

namespace ado::intern
{

/// Collation names: the program's order (capital before small letter, accented after its
/// base letter, Ñ between N and O), and the same with letter case folded.
inline constexpr const char* COLACION = "CUBREL";
inline constexpr const char* COLACION_SIN_CASO = "CUBREL_NOCASE";

/// Registers them on `db`. SQLITE_OK or an SQLite error code.
int registra_funciones(sqlite3* db);

/// Jet LIKE on 1252 texts: '*' or '%' any run, '?' or '_' one character, '#' one digit,
/// "[a-z]" and "[!a-z]" sets (ranges in the program's order); letters match without regard
/// to case, accents count. `escape` (0: none) makes the next character literal.
bool coincide_like(std::string_view texto, std::string_view patron, char escape = 0);

} // namespace ado::intern
