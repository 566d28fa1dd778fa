/*
 * Maps the program's table and column definitions to the SQL of each dialect, and rewrites
 * Jet-style statements for the server in use. Cdialecto holds one dialect number and answers each
 * piece of DDL: column types, defaults, name quoting, key constraints, ALTER forms, and index and
 * delete statements. The texto_* functions build whole CREATE TABLE, ALTER TABLE, CREATE INDEX and
 * DROP INDEX statements from those pieces, into a Clis or a temporary text. SQLite and PostgreSQL
 * statements go through traduce_jet, with the results cached per thread. For the other dialects,
 * trocea_sql cuts the statement into tokens and RetocaSql changes only function names and
 * comparisons with NULL.
 */
#include "app/db/dialsql.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/db/Cbd.h"
#include "app/db/Cdeftabla.h"
#include "app/db/intern/jet.h"
#include "framework/core/busca.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/regini.h"
#include "platform/ado/textosql.h"

namespace
{

// Column kinds grouped as the DDL texts map them; the field kinds from 1000 up are the
// table layer's.
enum class GrupoSql { ninguno, corto, entero, real, fecha, texto, binario, memo };

// An unlisted kind gives ninguno. tipo_columna then answers with an empty text, which
// texto_create_table and texto_alter_table report as an error.
GrupoSql grupo_de_clase(int clase)
{
    switch (clase) {
    case 2:
    case 1013:
        return GrupoSql::corto;
    case 4:
    case 1010:
    case 1014:
        return GrupoSql::entero;
    case 7:
    case 1000:
    case 1001:
    case 1002:
    case 1008:
    case 1011:
    case 1012:
        return GrupoSql::real;
    case 8:
        return GrupoSql::fecha;
    case 10:
        return GrupoSql::texto;
    case 11:
        return GrupoSql::binario;
    case 12:
        return GrupoSql::memo;
    default:
        return GrupoSql::ninguno;
    }
}

// Lowercases ASCII letters only: bytes of 0x80 and above, such as 1252 accented letters, are left
// as they are.
std::string minusculas_sql(std::string_view n)
{
    std::string r(n);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return r;
}

// The setting is read once per run, as the schema builder expects.
int sin_esquema_dbo()
{
    // A nonzero value makes cabeza_create write SQL Server tables without the dbo. prefix.
    static const int valor = inilee_entero("especial", "nocreaespsql", 0);
    return valor;
}

// Words of a statement, enough to rewrite function calls and NULL comparisons without
// ever touching quoted texts or names.
struct FichaSql {
    // blanco is a run of bytes up to ' '. palabra is a name or number. cita is a quoted text or a
    // bracketed name. signo is one punctuation character or a two-character comparison.
    enum class Tipo { blanco, palabra, cita, signo } tipo;
    std::string s; // what is emitted
    // For '(' this is the depth outside it, and for ')' the depth after closing, so a matching
    // pair carries the same value and the tokens between them carry one more.
    int prof = 0;  // parenthesis depth
};

bool de_palabra_sql(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as word characters, so a name with 1252 accented letters stays one
    // word.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || u >= 0x80;
}

std::vector<FichaSql> trocea_sql(std::string_view sql)
{
    std::vector<FichaSql> r;
    size_t i = 0;
    int prof = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        const size_t ini = i;
        FichaSql f{FichaSql::Tipo::signo, {}, prof};
        if (static_cast<unsigned char>(c) <= ' ') {
            while (i < sql.size() && static_cast<unsigned char>(sql[i]) <= ' ')
                ++i;
            f.tipo = FichaSql::Tipo::blanco;
        } else if (c == '\'' || c == '"' || c == '[') {
            const char cierre = c == '[' ? ']' : c;
            ++i;
            while (i < sql.size()) {
                if (sql[i] == cierre) {
                    // Inside '...' or "..." a doubled quote is an escaped quote and does not close
                    // the token. Brackets have no such escape, so the first ] ends the name.
                    // Example: 'it''s' is one cita token of 7 characters.
                    if (cierre != ']' && i + 1 < sql.size() && sql[i + 1] == cierre) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            f.tipo = FichaSql::Tipo::cita; // an open quote runs to the end: the server says so
        } else if (de_palabra_sql(c)) {
            while (i < sql.size() && de_palabra_sql(sql[i]))
                ++i;
            f.tipo = FichaSql::Tipo::palabra;
        } else {
            const std::string_view dos = sql.substr(i, 2);
            // Only these four pairs are taken as one sign, so compara_nulo sees <> and != whole.
            // Anything else, such as ||, is split into single-character signs.
            i += (dos == "<>" || dos == "!=" || dos == "<=" || dos == ">=") ? 2 : 1;
            if (c == ')')
                f.prof = --prof;
            else if (c == '(')
                ++prof;
        }
        // Each token keeps its exact source text, so joining every s gives back the input, and an
        // edit changes only the tokens it touches.
        f.s.assign(sql.substr(ini, i - ini));
        r.push_back(std::move(f));
    }
    return r;
}

// Edits tokens in place without reparsing. A replacement changes only a token's s, so the
// positions and depths that busca_asignaciones recorded stay valid for the whole pass.
class RetocaSql
{
public:
    RetocaSql(std::vector<FichaSql> f, int dialecto) : m_f(std::move(f)), m_d(dialecto) {}

    /// True when something changed.
    bool retoca(bool funciones);
    std::string texto() const
    {
        std::string r;
        for (const FichaSql& x : m_f)
            r += x.s;
        return r;
    }

private:
    size_t n() const { return m_f.size(); }
    // Returns the index of the next non-blank token, or n() when there is none. Both es and signo
    // treat n() as no match.
    size_t sig(size_t i) const
    {
        for (++i; i < n() && m_f[i].tipo == FichaSql::Tipo::blanco; ++i) {
        }
        return i;
    }
    // Returns the previous non-blank token, or n() at the start of the statement.
    size_t ant(size_t i) const
    {
        while (i > 0)
            if (m_f[--i].tipo != FichaSql::Tipo::blanco)
                return i;
        return n();
    }
    // Matches a word without letter case; signo compares the sign text exactly.
    bool es(size_t i, std::string_view palabra) const
    {
        return i < n() && m_f[i].tipo == FichaSql::Tipo::palabra &&
               ado::igual_sin_caso(m_f[i].s, palabra);
    }
    bool signo(size_t i, std::string_view s) const
    {
        return i < n() && m_f[i].tipo == FichaSql::Tipo::signo && m_f[i].s == s;
    }
    // True only for a token strictly inside a SET clause and at the clause's own depth. So "SET a
    // = NULL" stays an assignment, while "= NULL" inside a parenthesised subquery of that SET is
    // still rewritten.
    bool en_asignacion(size_t i) const
    {
        for (const auto& [desde, hasta] : m_sets)
            if (i > desde && i < hasta && m_f[i].prof == m_f[desde].prof)
                return true;
        return false;
    }
    void busca_asignaciones();
    bool llamada(size_t i);
    bool compara_nulo(size_t i);

    std::vector<FichaSql> m_f;
    int m_d;
    std::vector<std::pair<size_t, size_t>> m_sets; // SET clauses: "= NULL" assigns there
};

// For each UPDATE, looks for SET at the same depth. The clause then runs up to the WHERE at that
// depth, or up to the token that leaves the enclosing parenthesis, or to the end. An UPDATE with
// no SET at its depth adds no range.
void RetocaSql::busca_asignaciones()
{
    for (size_t i = 0; i < n(); ++i) {
        if (!es(i, "UPDATE"))
            continue;
        const int prof = m_f[i].prof;
        size_t k = i + 1;
        while (k < n() && m_f[k].prof >= prof && !(m_f[k].prof == prof && es(k, "SET")))
            ++k;
        if (k >= n() || m_f[k].prof < prof)
            continue;
        size_t fin = k + 1;
        while (fin < n() && m_f[fin].prof >= prof && !(m_f[fin].prof == prof && es(fin, "WHERE")))
            ++fin;
        m_sets.emplace_back(k, fin);
    }
}

// MID, LEN and MEMO_A_TEXTO called at `i`.
bool RetocaSql::llamada(size_t i)
{
    // A name counts as a call only when '(' follows it, blanks allowed, and no '.' comes before
    // it. So t.LEN, or a column named mid with no parenthesis, stays as it is.
    const size_t abre = sig(i);
    if (!signo(abre, "(") || signo(ant(i), "."))
        return false;
    if (!es(i, "MID") && !es(i, "LEN") && !es(i, "MEMO_A_TEXTO"))
        return false;
    const Cdialecto d(m_d);
    // The dialect's name replaces only the name token, and the arguments stay. Example: on Oracle,
    // MID(x,2,3) becomes " SUBSTR(x,2,3)". On SQL Server, LEN has no entry and is kept.
    if (const char* propio = d.funcion(ado::mayusculas(m_f[i].s))) {
        m_f[i].s = propio;
        return true;
    }
    // Access has already renamed MEMO_A_TEXTO to LEFT above, so only Oracle (dbms_lob) and SQL
    // Server (cast) get past this test.
    if (!es(i, "MEMO_A_TEXTO") || d.forma_memo_a_texto() == Cforma_memo::llamada)
        return false;
    // MEMO_A_TEXTO(expression, length): without both parts the call stays as it is.
    const int prof = m_f[abre].prof;
    size_t coma = n(), cierra = n();
    // Looks for the ')' that closes this call, at the depth of its '(', and for the first comma
    // directly inside it, one level deeper. Commas of nested calls are skipped.
    for (size_t k = abre + 1; k < n(); ++k) {
        if (signo(k, ")") && m_f[k].prof == prof) {
            cierra = k;
            break;
        }
        if (signo(k, ",") && m_f[k].prof == prof + 1 && coma == n())
            coma = k;
    }
    if (coma == n() || cierra == n())
        return false;
    // Example: MEMO_A_TEXTO(m, 50) becomes DBMS_LOB.SUBSTR(m, 50, 1) on Oracle and CAST(m AS
    // VARCHAR( 50)) on SQL Server.
    if (d.forma_memo_a_texto() == Cforma_memo::dbms_lob) {
        m_f[i].s = "DBMS_LOB.SUBSTR"; // the text itself, not an empty constant
        m_f[cierra].s = ", 1)";
    } else {
        m_f[i].s = "CAST";
        m_f[coma].s = " AS VARCHAR(";
        m_f[cierra].s = "))";
    }
    return true;
}

// "x = NULL" never holds: it becomes "x IS NULL" (and <> or != "IS NOT NULL").
bool RetocaSql::compara_nulo(size_t i)
{
    // The NULL may follow after blanks. Inside a SET clause "= NULL" is an assignment and stays.
    if (!(signo(i, "=") || signo(i, "<>") || signo(i, "!=")) || !es(sig(i), "NULL") ||
        en_asignacion(i))
        return false;
    // A space is added only where the sign touched its neighbour. Example: "a=NULL" becomes "a IS
    // NULL", and "a <> NULL" becomes "a IS NOT NULL".
    const bool antes = i > 0 && m_f[i - 1].tipo == FichaSql::Tipo::blanco;
    const bool despues = i + 1 < n() && m_f[i + 1].tipo == FichaSql::Tipo::blanco;
    m_f[i].s =
        std::string(antes ? "" : " ") + (m_f[i].s == "=" ? "IS" : "IS NOT") + (despues ? "" : " ");
    return true;
}

bool RetocaSql::retoca(bool funciones)
{
    // The SET ranges are found once, on the tokens before any edit.
    busca_asignaciones();
    bool cambia = false;
    for (size_t i = 0; i < n(); ++i) {
        // Function names are edited only when funciones is set, while NULL comparisons always are.
        // The call sits to the left of ||, so it runs for every token even after an earlier
        // change.
        if (funciones && m_f[i].tipo == FichaSql::Tipo::palabra)
            cambia = llamada(i) || cambia;
        cambia = compara_nulo(i) || cambia;
    }
    return cambia;
}

// Splits a '|' list into column names, dropping empty parts, and joins them with no separator into
// the suffix for the index name. Each name and the suffix are cut to 255 characters. Example:
// "emp|cod" gives the names emp and cod and the suffix "empcod".
std::string columnas_indice(const char* columnas, std::vector<std::string>& nombres)
{
    nombres.clear();
    std::string sufijo;
    std::string actual;
    const std::string_view t = columnas ? columnas : "";
    for (size_t i = 0; i <= t.size(); ++i) {
        if (i == t.size() || t[i] == '|') {
            if (actual.size() > 255)
                actual.resize(255);
            if (!actual.empty())
                nombres.push_back(actual);
            sufijo += actual;
            actual.clear();
        } else {
            actual += t[i];
        }
    }
    if (sufijo.size() > 255)
        sufijo.resize(255);
    return sufijo;
}

int agrega_indice(Clistex& textos, const char* nombre, const std::string& tabla,
                  const std::string& columnas, bool unico, int dialecto)
{
    // The statement is built in a Clis of 1-byte elements, and its text is appended to textos; the
    // list's status is returned.
    Clis texto(1);
    texto_create_index(texto, nombre, tabla.c_str(), columnas.c_str(), unico, dialecto);
    return textos.agrega(texto.texto());
}

} // namespace

// BD_JET takes the SQLite dialect; every other type number is used as the dialect number
// unchanged.
int dialecto_de_tipo(int32_t tipo)
{
    return tipo == BD_JET ? DIALECTO_SQLITE : tipo;
}

const char* nombre_dialecto(int dialecto)
{
    switch (dialecto) {
    case DIALECTO_ACCESS:
        return "ACCESS";
    case DIALECTO_SQLSERVER:
        return "SQLSERVER";
    case DIALECTO_ORACLE:
        return "ORACLE";
    case DIALECTO_ODBC:
        return "ODBC";
    case DIALECTO_SQLITE:
        return "SQLITE";
    case DIALECTO_POSTGRESQL:
        return "POSTGRESQL";
    default:
        // An unknown dialect gives an empty name.
        return "";
    }
}

// Cdialecto

std::string Cdialecto::tipo_columna(int clase, int tamano) const
{
    // Example: a kind of the texto group with size 300 is VARCHAR(255) on Access and VARCHAR(300)
    // elsewhere. With size 0, PostgreSQL gets an unbounded VARCHAR and the others get VARCHAR(0).
    const bool oracle = m_d == DIALECTO_ORACLE, pg = m_d == DIALECTO_POSTGRESQL;
    switch (grupo_de_clase(clase)) {
    case GrupoSql::corto:
        return oracle || pg ? "SMALLINT" : "TINYINT";
    case GrupoSql::entero:
        return "INTEGER";
    case GrupoSql::real:
        return pg ? "DOUBLE PRECISION" : "FLOAT";
    case GrupoSql::fecha:
        return oracle ? "DATE" : pg ? "TIMESTAMP" : "DATETIME";
    case GrupoSql::texto:
        if (m_d == DIALECTO_ACCESS && tamano > 255)
            tamano = 255;
        if (pg && tamano < 1)
            return "VARCHAR";
        return "VARCHAR(" + std::to_string(tamano) + ")";
    case GrupoSql::binario:
        switch (m_d) {
        case DIALECTO_ACCESS:
            return "LONGBINARY";
        case DIALECTO_ORACLE:
        case DIALECTO_SQLITE:
            return "BLOB";
        case DIALECTO_POSTGRESQL:
            return "BYTEA";
        default:
            return "IMAGE";
        }
    case GrupoSql::memo:
        return oracle ? "BLOB" : "TEXT";
    default:
        return {};
    }
}

// An empty result means no DEFAULT clause: the texto_* builders leave it out, and
// valor_defecto_sql returns null.
std::string Cdialecto::valor_defecto(int clase) const
{
    switch (grupo_de_clase(clase)) {
    case GrupoSql::texto:
        return "''";
    case GrupoSql::fecha: // a timestamp has no day 0
        return m_d == DIALECTO_ORACLE || m_d == DIALECTO_POSTGRESQL ? std::string() : "0";
    case GrupoSql::binario:
    case GrupoSql::memo:
        return {};
    default:
        return "0";
    }
}

// Example: "Ide" gives "[ide]" on PostgreSQL, "[Ide]" on SQL Server and "Ide" on Oracle.
std::string Cdialecto::nombre(std::string_view n) const
{
    switch (m_d) {
    case DIALECTO_ORACLE:
        return std::string(n);
    case DIALECTO_POSTGRESQL: // Jet's brackets, which the rewriting turns into quoted names,
        return "[" + minusculas_sql(n) + "]"; // in the lower case unquoted names fold to
    default:
        return "[" + std::string(n) + "]";
    }
}

// Access and SQLite bracket the table name. PostgreSQL goes through nombre, so the name is
// lowercased. Oracle and ODBC get the bare name.
std::string Cdialecto::cabeza_create(std::string_view tabla) const
{
    const std::string t(tabla);
    switch (m_d) {
    case DIALECTO_ACCESS:
    case DIALECTO_SQLITE:
        return "CREATE TABLE [" + t + "] (";
    case DIALECTO_SQLSERVER:
        return sin_esquema_dbo() == 0 ? "CREATE TABLE dbo." + t + " (" : "CREATE TABLE " + t + " (";
    case DIALECTO_POSTGRESQL:
        return "CREATE TABLE " + nombre(t) + " (";
    default:
        return "CREATE TABLE " + t + " (";
    }
}

// Oracle marks the ide column itself as the key. restriccion_clave gives Oracle nothing, so the
// key is declared only once.
std::string Cdialecto::clave_columna(std::string_view columna) const
{
    return m_d == DIALECTO_ORACLE && columna == "ide" ? " PRIMARY KEY" : "";
}

// Names the constraint <table>_indide over ide; Oracle and ODBC get no table constraint.
std::string Cdialecto::restriccion_clave(std::string_view tabla) const
{
    const std::string t(tabla);
    switch (m_d) {
    case DIALECTO_ACCESS:
    case DIALECTO_SQLSERVER:
        return " ,CONSTRAINT [" + t + "_indide] PRIMARY KEY NONCLUSTERED ([ide])";
    case DIALECTO_SQLITE: // SQLite knows no NONCLUSTERED
        return " ,CONSTRAINT [" + t + "_indide] PRIMARY KEY ([ide])";
    case DIALECTO_POSTGRESQL:
        return " ,CONSTRAINT " + nombre(t + "_indide") + " PRIMARY KEY (" + nombre("ide") + ")";
    default:
        return {};
    }
}

// Adding a column looks the same in every dialect. Changing a type differs, and SQLite has no
// form: its empty text is reported as an error by texto_alter_table.
std::string Cdialecto::alter_columna(std::string_view columna, bool agrega) const
{
    if (agrega)
        return "ADD " + nombre(columna);
    switch (m_d) {
    case DIALECTO_ORACLE:
        return "MODIFY " + nombre(columna);
    case DIALECTO_POSTGRESQL:
        return "ALTER COLUMN " + nombre(columna) + " TYPE";
    case DIALECTO_SQLITE:
        return {};
    default:
        return "ALTER COLUMN " + nombre(columna);
    }
}

size_t Cdialecto::largo_indice() const
{
    // 0 means no limit. texto_create_index cuts index names only when this is nonzero.
    return m_d == DIALECTO_ORACLE ? 17 : 0; // Oracle's short identifiers
}

// Example for index i1 on table t: "drop index i1 on t" on Access, "drop index t.i1" on SQL
// Server, and "drop index i1" elsewhere.
std::string Cdialecto::drop_index(std::string_view indice, std::string_view tabla) const
{
    const std::string i(indice), t(tabla);
    switch (m_d) {
    case DIALECTO_ACCESS:
        return "drop index " + i + " on " + t;
    case DIALECTO_SQLSERVER:
        return "drop index " + t + "." + i;
    default:
        return "drop index " + i;
    }
}

// Access and SQLite get Jet's "delete *". SQL Server, Oracle and ODBC get "delete <table>" with no
// FROM.
std::string Cdialecto::borra_todo(std::string_view tabla) const
{
    const std::string t(tabla);
    switch (m_d) {
    case DIALECTO_ACCESS:
    case DIALECTO_SQLITE:
        return "delete * from " + t;
    case DIALECTO_POSTGRESQL:
        return "delete from " + t;
    default:
        return "delete " + t;
    }
}

// Empty except on SQL Server.
std::string Cdialecto::recuperacion_simple(std::string_view base) const
{
    return m_d == DIALECTO_SQLSERVER
               ? "alter database " + std::string(base) + " set recovery simple"
               : std::string();
}

// In these two dialects reescribe hands every statement to traduce_jet; the others only get the
// token edits of RetocaSql.
bool Cdialecto::reescribe_siempre() const
{
    return m_d == DIALECTO_SQLITE || m_d == DIALECTO_POSTGRESQL;
}

bool Cdialecto::nombres_entre_comillas() const
{
    return m_d == DIALECTO_POSTGRESQL;
}

std::string Cdialecto::fecha_sql(const Cfecha_sql& f) const
{
    // PostgreSQL gets a TIMESTAMP literal; every other dialect gets the number from
    // dia_de_fecha_sql written by texto_real_sql.
    if (m_d == DIALECTO_POSTGRESQL)
        return formatea("TIMESTAMP '%04d-%02d-%02d %02d:%02d:%02d'", f.anio, f.mes, f.dia, f.hora,
                        f.minuto, f.segundo);
    return texto_real_sql(dia_de_fecha_sql(f));
}

// The Jet name must already be upper case, since llamada passes ado::mayusculas of the token. Null
// means the name stays.
const char* Cdialecto::funcion(std::string_view jet) const
{
    struct Nombre {
        int dialecto;
        std::string_view jet;
        const char* propio;
    };
    static constexpr Nombre NOMBRES[] = {
        {DIALECTO_ACCESS, "MEMO_A_TEXTO", "LEFT"},
        {DIALECTO_ORACLE, "MID", " SUBSTR"},
        {DIALECTO_ORACLE, "LEN", " LENGTH"},
        {DIALECTO_SQLITE, "LEFT", "\"left\""}, // SQLite keywords: called by name
        {DIALECTO_SQLITE, "RIGHT", "\"right\""},
        {DIALECTO_POSTGRESQL, "MID", "SUBSTR"},
        {DIALECTO_POSTGRESQL, "LEN", "LENGTH"},
        {DIALECTO_POSTGRESQL, "MEMO_A_TEXTO", "LEFT"},
        {DIALECTO_POSTGRESQL, "UCASE", "UPPER"},
        {DIALECTO_POSTGRESQL, "LCASE", "LOWER"},
        {DIALECTO_POSTGRESQL, "NZ", "COALESCE"},
        {DIALECTO_POSTGRESQL, "INSTR", "STRPOS"},
    };
    for (const Nombre& n : NOMBRES)
        if (n.dialecto == m_d && n.jet == jet)
            return n.propio;
    // MID falls back to SUBSTRING only on SQL Server and ODBC. Oracle's entry was found above,
    // Access keeps MID, and SQLite gets null.
    if (jet == "MID" && m_d != DIALECTO_ACCESS && !reescribe_siempre())
        return "SUBSTRING"; // SQL Server, ODBC
    return nullptr;
}

Cforma_memo Cdialecto::forma_memo_a_texto() const
{
    switch (m_d) {
    case DIALECTO_ORACLE:
        return Cforma_memo::dbms_lob;
    case DIALECTO_SQLSERVER:
        return Cforma_memo::cast;
    default:
        return Cforma_memo::llamada;
    }
}

bool Cdialecto::funciones_jet() const
{
    return m_d != DIALECTO_POSTGRESQL; // SQLite's connection registers them
}

bool Cdialecto::like_jet() const
{
    return m_d != DIALECTO_POSTGRESQL; // SQLite's connection registers Jet's LIKE
}

int Cdialecto::patron_like(std::string_view patron, std::string& salida) const
{
    // Where Jet's LIKE is available the pattern passes unchanged. On PostgreSQL, a pattern that
    // patron_ilike cannot convert is reported with the pattern in the message, and salida is left
    // untouched.
    if (like_jet()) {
        salida.assign(patron);
        return 0;
    }
    std::string r;
    if (!patron_ilike(patron, r))
        return error_mensaje("%s: %.*s", LEN("Patrón no admitido como parámetro"),
                             static_cast<int>(patron.size()), patron.data());
    salida = std::move(r);
    return 0;
}

namespace
{

// The rewrites of the statements run most, by dialect: the same texts come back for every
// row of a long task. Bounded; emptied when full.
struct Creescrita {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
constexpr size_t MAX_REESCRITAS = 512;
constexpr size_t MAX_LARGO_REESCRITA = 2000;
// Two maps, SQLite at 0 and PostgreSQL at 1, because the same text rewrites differently in each.
// Being thread_local, they are never shared between threads. The transparent hash and equal_to<>
// let find take a string_view without building a string.
thread_local std::unordered_map<std::string, std::string, Creescrita, std::equal_to<>>
    t_reescritas[2];

} // namespace

int Cdialecto::reescribe(std::string_view sql, bool funciones, std::string& salida) const
{
    if (reescribe_siempre()) {
        auto& hechas = t_reescritas[m_d == DIALECTO_SQLITE ? 0 : 1];
        if (auto it = hechas.find(sql); it != hechas.end()) {
            salida = it->second;
            return 0;
        }
        std::string r, motivo;
        // A failed translation is not cached, so the same text is tried again on its next use.
        if (traduce_jet(sql, *this, r, motivo) != 0)
            return error_mensaje("%s: %s", LEN("Sentencia SQL no admitida"), motivo.c_str());
        // A statement over 2000 characters is translated each time and never kept. Once 512 are
        // stored, the whole map is emptied before the new one goes in.
        if (sql.size() <= MAX_LARGO_REESCRITA) {
            if (hechas.size() >= MAX_REESCRITAS)
                hechas.clear();
            hechas.emplace(std::string(sql), r);
        }
        salida = std::move(r);
        return 0;
    }
    // Other dialects get token edits. When nothing changed, the input is copied as it is.
    RetocaSql r(trocea_sql(sql), m_d);
    if (r.retoca(funciones))
        salida = r.texto();
    else
        salida.assign(sql);
    return 0;
}

// Texts

const char* tipo_columna_sql(int dialecto, int clase, int tamano)
{
    const std::string t = Cdialecto(dialecto).tipo_columna(clase, tamano);
    // The empty text for an unmapped kind becomes null; otherwise the type is copied into a
    // temporary text.
    return t.empty() ? nullptr : texto_temporal(t.c_str());
}

const char* valor_defecto_sql(int clase, int dialecto)
{
    const std::string t = Cdialecto(dialecto).valor_defecto(clase);
    return t.empty() ? nullptr : texto_temporal(t.c_str());
}

// Each column line holds the name, type, DEFAULT, NOT NULL and Oracle's key marker, and the lines
// are joined by ",\n". Example on SQL Server, a not-null column cod of kind 4: "[cod] INTEGER
// DEFAULT 0 NOT NULL". The key constraint is added only when tabla.clase is 1 or more.
int texto_create_table(Clis& salida, const Cdeftabla& tabla, int dialecto)
{
    const Cdialecto d(dialecto);
    std::string t = d.cabeza_create(tabla.nombre_sql());
    bool primera = true;
    for (const Cdefcampo& c : tabla.campos) {
        const std::string tipo = d.tipo_columna(c.clase, c.tamano);
        if (tipo.empty())
            return error_mensaje("%s: %s.%s (%d)", LEN("Tipo de columna sin SQL"),
                                 tabla.nombre_sql().c_str(), c.nombre_sql().c_str(), c.clase);
        if (!primera)
            t += ",\n";
        primera = false;
        t += d.nombre(c.nombre_sql()) + " " + tipo;
        const std::string defecto = d.valor_defecto(c.clase);
        if (!defecto.empty())
            t += " DEFAULT " + defecto;
        if (c.no_nulo())
            t += " NOT NULL";
        t += d.clave_columna(c.nombre_sql());
    }
    if (tabla.clase >= 1)
        t += d.restriccion_clave(tabla.nombre_sql());
    t += " )";
    // salida is emptied only after the text is complete, so on an error it keeps its earlier
    // contents.
    salida.libera();
    return salida.pon_texto(t.c_str());
}

int texto_alter_table(int dialecto, const Cdefcampo& campo, Clis& salida, bool agrega,
                      const char* tabla)
{
    const Cdialecto d(dialecto);
    const std::string tipo = d.tipo_columna(campo.clase, campo.tamano);
    if (tipo.empty())
        return error_mensaje("%s: %s.%s (%d)", LEN("Tipo de columna sin SQL"), tabla ? tabla : "",
                             campo.nombre_sql().c_str(), campo.clase);
    const std::string columna = d.alter_columna(campo.nombre_sql(), agrega);
    if (columna.empty())
        return error_mensaje("%s: %s.%s", LEN("SQLite no cambia el tipo de una columna existente"),
                             tabla ? tabla : "", campo.nombre_sql().c_str());
    // Only an added column gets DEFAULT, NOT NULL and the key marker. Example change of nom to
    // VARCHAR(40): "ALTER TABLE t MODIFY nom VARCHAR(40)" on Oracle, and "ALTER TABLE t ALTER
    // COLUMN [nom] TYPE VARCHAR(40)" on PostgreSQL.
    std::string t = "ALTER TABLE " + std::string(tabla ? tabla : "") + " " + columna + " " + tipo;
    if (agrega) {
        const std::string defecto = d.valor_defecto(campo.clase);
        if (!defecto.empty())
            t += " DEFAULT " + defecto;
        if (campo.no_nulo())
            t += " NOT NULL";
        t += d.clave_columna(campo.nombre_sql());
    }
    salida.libera();
    return salida.pon_texto(t.c_str());
}

int texto_create_index(Clis& salida, const char* nombre, const char* tabla, const char* columnas,
                       bool unico, int dialecto)
{
    const Cdialecto d(dialecto);
    std::vector<std::string> nombres;
    // The index is named <table>_<suffix>. The suffix is the given name, or else the columns
    // joined with no separators, and Oracle cuts the whole name to 17. Example, table art with
    // columns "emp|cod" on SQL Server: CREATE INDEX art_empcod ON art([emp],[cod]).
    std::string sufijo = columnas_indice(columnas, nombres);
    // A given name changes only the index name; the columns still come from `columnas`.
    if (nombre && *nombre)
        sufijo = nombre;
    std::string indice = std::string(tabla ? tabla : "") + "_" + sufijo;
    if (d.largo_indice() && indice.size() > d.largo_indice())
        indice.resize(d.largo_indice());
    std::string t = std::string("CREATE ") + (unico ? "UNIQUE " : "") + "INDEX " + indice + " ON " +
                    (tabla ? tabla : "") + "(";
    for (size_t i = 0; i < nombres.size(); ++i)
        t += (i ? "," : "") + d.nombre(nombres[i]);
    t += ")";
    salida.libera();
    return salida.pon_texto(t.c_str());
}

// Appends in a fixed order: the keys for tabla.clase, then clave_c with clave_d, then the declared
// indices, then one index for each indexed column not already covered. Only the last key of a
// class can be unique, and only when clave_unica is nonzero; class 6 never is.
int textos_indices(Clistex& textos, const Cdeftabla& tabla, int dialecto)
{
    const std::string& t = tabla.nombre_sql();
    const std::string& a = tabla.clave_a;
    const std::string& b = tabla.clave_b;
    const bool u = tabla.clave_unica != 0;
    const std::string ab = a + "|" + b;
    switch (tabla.clase) {
    case 2:
        agrega_indice(textos, nullptr, t, a, u, dialecto);
        break;
    case 3:
        agrega_indice(textos, nullptr, t, a, false, dialecto);
        agrega_indice(textos, nullptr, t, ab, u, dialecto);
        break;
    case 4: // the column emp leads the key of these tables
        agrega_indice(textos, nullptr, t, a, false, dialecto);
        agrega_indice(textos, nullptr, t, ab, false, dialecto);
        // Example with clave_a cod and clave_b lin: indexes on cod, cod|lin, emp|cod and
        // emp|cod|lin, where only the last can be unique.
        agrega_indice(textos, nullptr, t, "emp|" + a, false, dialecto);
        agrega_indice(textos, nullptr, t, "emp|" + ab, u, dialecto);
        break;
    case 6:
        agrega_indice(textos, nullptr, t, a, false, dialecto);
        break;
    case 7:
        agrega_indice(textos, nullptr, t, a, false, dialecto);
        agrega_indice(textos, nullptr, t, b, false, dialecto);
        agrega_indice(textos, nullptr, t, ab, u, dialecto);
        break;
    default:
        break;
    }
    if (!tabla.clave_c.empty())
        agrega_indice(textos, nullptr, t,
                      tabla.clave_d.empty() ? tabla.clave_c : tabla.clave_c + "|" + tabla.clave_d,
                      false, dialecto);
    for (const Cdefindice& ix : tabla.indices)
        agrega_indice(textos, ix.nombre.c_str(), t, ix.columnas,
                      ix.clase == INDICE_UNICO || ix.clase == INDICE_UNICO_13, dialecto);
    for (const Cdefcampo& c : tabla.campos) {
        if (c.indice.empty())
            continue;
        // On Access, a column flagged CAMPO_SIN_INDICE_JET gets no index of its own.
        if (dialecto == DIALECTO_ACCESS && (c.banderas & CAMPO_SIN_INDICE_JET))
            continue;
        const std::string& n = c.nombre_sql();
        // A column gets no extra index when it is a key column or the whole column list of a
        // declared index. Being one column of a multi-column declared index does not count.
        bool ya = n == a || n == b || n == tabla.clave_c || n == tabla.clave_d;
        for (const Cdefindice& ix : tabla.indices)
            ya = ya || n == ix.columnas;
        if (!ya)
            agrega_indice(textos, nullptr, t, n, false, dialecto);
    }
    return 0;
}

const char* texto_drop_index(const char* indice, const char* tabla, const Cbd& bd)
{
    std::string t = Cdialecto(bd.dialecto()).drop_index(indice ? indice : "", tabla ? tabla : "");
    // The text is cut to 255 characters before it is copied into a temporary text.
    if (t.size() > 255)
        t.resize(255);
    return texto_temporal(t.c_str());
}

// Returns the argument pointer itself for a null or empty statement or when nothing changed. A
// failed translation gives null, with the error recorded; anything else is a temporary text.
const char* traduce_sql(const char* sql, int dialecto)
{
    if (!sql || !*sql)
        return sql;
    std::string r;
    if (Cdialecto(dialecto).reescribe(sql, true, r) != 0)
        return nullptr;
    if (r == sql)
        return sql;
    return texto_temporal(r.c_str());
}
