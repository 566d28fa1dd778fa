// The project database schema as static data: the 35 table definitions in build order,
// their classes and document table kinds, and the field dictionaries and extra index lists
// of every table; and the effective dictionary of a table (class fields, generic
// dictionary, own dictionary, project dictionary) with the DDL definition built from it.
// No Qt, no table objects.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/db/Ctabla.h"

class Cdeftabla;

// Field kinds of the dictionaries.
inline constexpr uint16_t CAMPO_CORTO = 2;
inline constexpr uint16_t CAMPO_ENTERO = 4;
inline constexpr uint16_t CAMPO_REAL = 7;
inline constexpr uint16_t CAMPO_TEXTO = 10;
inline constexpr uint16_t CAMPO_BINARIO = 11;
inline constexpr uint16_t CAMPO_MEMO = 12;
inline constexpr uint16_t CAMPO_FECHA = 1000;
inline constexpr uint16_t CAMPO_PRECIO = 1003;
inline constexpr uint16_t CAMPO_IMPORTE = 1004;
inline constexpr uint16_t CAMPO_CANTIDAD = 1005;
inline constexpr uint16_t CAMPO_BANDERA = 1006;
inline constexpr uint16_t CAMPO_OPCION = 1007;

// Attribute bits of a field descriptor.
inline constexpr uint32_t ATR_REQUERIDO = CAMPO_REQUERIDO;             // required reference
inline constexpr uint32_t ATR_CODIGO = CAMPO_REQUERIDO | CAMPO_CODIGO; // key code field

// Attribute words of an index definition.
inline constexpr int32_t IND_UNICO = INDICE_CLAVE;
inline constexpr int32_t IND_IDE = INDICE_IDE;
inline constexpr int32_t IND_REFERENCIA = INDICE_REFERENCIA;

/// The class of a table object.
enum class Clase_tabla {
    simple,    // the plain table (amb, fas)
    ordenada,  // Ctabla::crea_ordenada
    codigo,    // Ctabcod
    tipcod,    // Ctabtipcod (rot)
    tipcla,    // Ctabtipcla (con)
    extension, // Ctabent
    lineas,    // Ctablin
    relacion,  // Ctabrel
    relcon,    // Ctabrelcon
    rellin,    // Ctabrellin
};

// Document table kinds.
inline constexpr int32_t DOC_RELACION_CONCEPTO = 1;
inline constexpr int32_t DOC_AUXILIAR = 4;
inline constexpr int32_t DOC_LINEAS = 7;
inline constexpr int32_t DOC_EXTENSION_CLASE = 8;
inline constexpr int32_t DOC_ENTIDAD = 9;
inline constexpr int32_t DOC_CONCEPTO = 10;

/// One table of the schema: its definition, class, document table kind and concept type,
/// and its dictionaries and extra index lists (arrays ended by a null name; null: none).
struct Ctabla_esq {
    Cdeftab def;
    Clase_tabla clase;
    int32_t tipo_documento;
    int32_t tipo_concepto; // extension tables; -1 for the others
    bool par_unico;        // relations whose pair index is unique
    const Ccampo* generico;
    const Ccampo* propio;
    const Cindice* indices;
    // What the project (Cproyecto) adds or replaces.
    const Ccampo* proyecto;
    const Cindice* indices_proyecto;
    const char* etiqueta_proyecto; // null: the label stays

    const char* nombre() const { return def.nombre; }
    /// Layout type of the class (TABLA_*).
    int32_t disposicion() const;
};

/// The 35 tables in build order.
std::span<const Ctabla_esq> tablas_esquema();
/// The table named `nombre` (ignoring case); null for none.
const Ctabla_esq* busca_tabla_esquema(const char* nombre);

/// A descriptor of an effective dictionary.
struct Ccampo_def {
    std::string etiqueta;
    std::string tabla_ref;
    std::string nombre;
    uint16_t clase = 0;
    int32_t parametro = 0;
    uint32_t atributos = 0;
    std::string dominio;

    bool calculado() const { return !nombre.empty() && nombre[0] == '_'; }
};

struct Cindice_def {
    std::string nombre;
    std::string campos;
    int32_t atributos = 0;
};

/// The effective dictionary and index list of a table.
struct Cdiccionario_campos {
    std::string etiqueta;
    std::vector<Ccampo_def> campos;
    std::vector<Cindice_def> indices;

    /// The first descriptor named `nombre` (ignoring case); null for none.
    const Ccampo_def* busca(const char* nombre) const;
};

/// Builds the effective dictionary of a table as its table object does: the class's
/// fields and indexes, then the generic, own and (with `proyecto`) project dictionaries,
/// each entry replacing a descriptor of the same name whole; a new stored reference field
/// gets the index "ind<name>" with attribute 12; then the extra index lists, merged by name.
void diccionario_tabla(const Ctabla_esq& tabla, bool proyecto, Cdiccionario_campos& salida);
/// Fills a DDL definition from an effective dictionary: the stored fields with their base
/// kind, and every index whose field list is not "ide".
void define_sql(const char* nombre, const Cdiccionario_campos& dic, Cdeftabla& salida);
