// Table definition: the name, columns and indexes of a table from which the SQL dialects
// build its DDL texts; the base part of every table object. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cbd;

/// Column flags.
inline constexpr int16_t CAMPO_NO_NULO = INT16_MIN; // highest bit: NOT NULL
inline constexpr int16_t CAMPO_SIN_INDICE_JET = 2;  // no index of its own on Jet
/// Index kinds that make an index unique.
inline constexpr int16_t INDICE_UNICO = 1;
inline constexpr int16_t INDICE_UNICO_13 = 13;

/// A column. Names are at most 24 characters.
struct Cdefcampo {
    std::string nombre;
    std::string nombre_alt; // used when `nombre` is empty
    int16_t clase = 0;      // column kind (Cconsulta.h) or field kind (1000 up)
    int16_t tamano = 0;     // length of a text column
    std::string indice;     // not empty: the column gets an index of its own
    int16_t banderas = 0;   // CAMPO_NO_NULO, CAMPO_SIN_INDICE_JET

    const std::string& nombre_sql() const { return nombre.empty() ? nombre_alt : nombre; }
    bool no_nulo() const { return banderas < 0; }
};

/// An index of the definition.
struct Cdefindice {
    std::string nombre;
    std::string columnas; // column names separated by '|'
    int16_t clase = 0;    // INDICE_UNICO or INDICE_UNICO_13: unique
};

/// Table kinds: how the key texts A to D become indexes (see textos_indices).
inline constexpr int16_t TABLA_SIMPLE = 1;

class Cdeftabla
{
public:
    /// The definition of table `nombre` (cut at 24 characters) of the connection `bd`
    /// (borrowed; may be null for texts only), of kind TABLA_SIMPLE, without columns.
    Cdeftabla(Cbd* bd, const char* nombre);
    /// Leaves the connection's list of registered tables.
    virtual ~Cdeftabla();
    Cdeftabla(const Cdeftabla&) = delete;
    Cdeftabla& operator=(const Cdeftabla&) = delete;

    /// Run by the connection before it closes: table objects release their record sets.
    virtual int libera_consultas() { return 0; }

    /// 1-based position of the first column named `nombre` (ignoring case); 0 for none.
    int indice_campo(const char* nombre) const;
    /// The name, or the alternate name when the name is empty.
    const std::string& nombre_sql() const { return nombre.empty() ? nombre_alt : nombre; }
    /// Deletes every row. "No hay edición" while the connection's edit flag is 0, or the
    /// error of the statement.
    [[nodiscard]] int vacia();

    Cbd* bd;
    int32_t contador1 = 0, contador2 = 0;
    std::string nombre;     // at most 24 characters
    std::string nombre_alt; // used where the name is empty
    int16_t clase = TABLA_SIMPLE;
    std::string clave_a, clave_b; // key columns
    std::string clave_c, clave_d; // extra index columns
    int16_t clave_unica = 0;      // nonzero: the main key index is unique
    std::vector<Cdefcampo> campos;
    std::vector<Cdefindice> indices;
};
