// SQL dialects: the database kinds, and for each dialect the column types, defaults, DDL
// texts (CREATE TABLE, ALTER TABLE, CREATE and DROP INDEX, the index plan of a table) and
// the rewriting of the SQL that the system writes in Jet's form. Besides Jet, SQL Server,
// Oracle and ODBC, two dialects stand for the engines that run here: SQLite for project
// files and PostgreSQL for ODBC sources whose server is PostgreSQL; both rewrite every
// statement from Jet's form. Every difference between engines is a function of Cdialecto;
// nothing else in the program asks which engine it runs on. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class Cbd;
class Cdeftabla;
struct Cdefcampo;
class Clis;
class Clistex;

// Database kinds of a connection and of a connection description.
inline constexpr int32_t BD_NINGUNA = 0; // closed
inline constexpr int32_t BD_JET = 1;     // a database file (SQLite here)
inline constexpr int32_t BD_SQLSERVER = 2;
inline constexpr int32_t BD_ORACLE = 4;
inline constexpr int32_t BD_ODBC = 5;

// Dialects: the kinds, and the engines that stand in for them here.
inline constexpr int DIALECTO_ACCESS = 1;
inline constexpr int DIALECTO_SQLSERVER = 2;
inline constexpr int DIALECTO_ORACLE = 4;
inline constexpr int DIALECTO_ODBC = 5;
inline constexpr int DIALECTO_SQLITE = 6;     // the engine of database files (kind 1)
inline constexpr int DIALECTO_POSTGRESQL = 7; // ODBC sources served by PostgreSQL

/// The dialect of a database kind as written in a description: database files run on
/// SQLite; the other kinds keep their own.
int dialecto_de_tipo(int32_t tipo);
/// "ACCESS", "SQLSERVER", "ORACLE", "ODBC", "SQLITE", "POSTGRESQL"; "" for others.
const char* nombre_dialecto(int dialecto);

/// A date and time as a Jet date literal (#...#) gives it.
struct Cfecha_sql {
    int anio = 1899, mes = 12, dia = 30;
    int hora = 0, minuto = 0, segundo = 0;
};

/// How MEMO_A_TEXTO(x, n) is written: a call by another name, DBMS_LOB.SUBSTR(x, n, 1) or
/// CAST(x AS VARCHAR(n)).
enum class Cforma_memo { llamada, dbms_lob, cast };

/// Every difference between dialects, one function each.
class Cdialecto
{
public:
    explicit Cdialecto(int dialecto) : m_d(dialecto) {}
    int numero() const { return m_d; }

    /// SQL type of a column kind; empty when the kind has none.
    std::string tipo_columna(int clase, int tamano) const;
    /// DEFAULT value of a column kind; empty when none.
    std::string valor_defecto(int clase) const;
    /// A table or column name as DDL writes it: [x], x or "x".
    std::string nombre(std::string_view n) const;
    /// Start of CREATE TABLE, up to the parenthesis.
    std::string cabeza_create(std::string_view tabla) const;
    /// Column-level primary key of `ide` (Oracle); empty elsewhere.
    std::string clave_columna(std::string_view columna) const;
    /// Table-level primary key constraint on `ide`; empty where there is none.
    std::string restriccion_clave(std::string_view tabla) const;
    /// "ADD ..." or "ALTER COLUMN ..." of ALTER TABLE; empty when the dialect cannot change
    /// a column's type in place.
    std::string alter_columna(std::string_view columna, bool agrega) const;
    /// Longest index name; 0 when unlimited.
    size_t largo_indice() const;
    /// DROP INDEX.
    std::string drop_index(std::string_view indice, std::string_view tabla) const;
    /// Statement that deletes every row.
    std::string borra_todo(std::string_view tabla) const;
    /// After CREATE DATABASE: the statement that sets simple recovery; empty when none.
    std::string recuperacion_simple(std::string_view base) const;
    /// Whether every statement must be rewritten from Jet's form to run at all.
    bool reescribe_siempre() const;
    /// Whether a name in Jet's brackets becomes a "quoted" name; else it keeps its brackets.
    bool nombres_entre_comillas() const;
    /// The text of a Jet date literal: a day number, or a TIMESTAMP constant.
    std::string fecha_sql(const Cfecha_sql& f) const;
    /// This dialect's name for a Jet function called in a statement (`jet` in capitals);
    /// null when the call keeps its name.
    const char* funcion(std::string_view jet) const;
    /// How MEMO_A_TEXTO(x, n) is written (when funcion() does not rename it).
    Cforma_memo forma_memo_a_texto() const;
    /// Whether the engine runs NZ, IIF and INSTR itself, with Jet's rules; else the
    /// rewriting makes them COALESCE, CASE and STRPOS.
    bool funciones_jet() const;
    /// Whether LIKE keeps Jet's patterns (* ? # [sets]); else it becomes ILIKE or a
    /// regular expression.
    bool like_jet() const;
    /// A Jet LIKE pattern given as a parameter value, for a rewritten statement ("LIKE ?"
    /// becomes "ILIKE ? ESCAPE ''" where like_jet() is false: '*' and '?' become '%' and
    /// '_'). 0 with `salida`; -1 after recording the error for '#' or sets, which only a
    /// constant pattern can carry there.
    [[nodiscard]] int patron_like(std::string_view patron, std::string& salida) const;
    /// The statement as it runs on this dialect: with `funciones`, MID, LEN and
    /// MEMO_A_TEXTO rewritten; comparisons with NULL always become IS [NOT] NULL; quoted
    /// texts and names never change. 0, or -1 after recording why it cannot be rewritten.
    [[nodiscard]] int reescribe(std::string_view sql, bool funciones, std::string& salida) const;

private:
    int m_d;
};

/// SQL type of a column kind and size (temporary text); null for kinds without one.
const char* tipo_columna_sql(int dialecto, int clase, int tamano);
/// DEFAULT text of a column kind (temporary text); null for none.
const char* valor_defecto_sql(int clase, int dialecto);
/// CREATE TABLE of a definition into `salida` (emptied first). 0, or -1 after recording
/// "Tipo de columna sin SQL" for a column whose kind has no type.
[[nodiscard]] int texto_create_table(Clis& salida, const Cdeftabla& tabla, int dialecto);
/// ALTER TABLE that adds a column (`agrega`) or changes its type. 0, or -1 after recording
/// the error (a kind without type; a change SQLite cannot make in place).
[[nodiscard]] int texto_alter_table(int dialecto, const Cdefcampo& campo, Clis& salida, bool agrega,
                                    const char* tabla);
/// CREATE [UNIQUE] INDEX on the '|'-separated columns; `nombre` (may be null) replaces
/// the joined column names after "tabla_".
int texto_create_index(Clis& salida, const char* nombre, const char* tabla, const char* columnas,
                       bool unico, int dialecto);
/// Appends every CREATE INDEX the table needs to `textos`, in plan order. 0.
int textos_indices(Clistex& textos, const Cdeftabla& tabla, int dialecto);
/// DROP INDEX for the connection's dialect (temporary text).
const char* texto_drop_index(const char* indice, const char* tabla, const Cbd& bd);
/// The statement for the dialect: itself when nothing changes, else a rewritten temporary
/// copy; null after recording the error when it cannot be rewritten.
const char* traduce_sql(const char* sql, int dialecto);
