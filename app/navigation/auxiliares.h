// Auxiliary code tables: the small tables of codes with a description that a project keeps
// beside its concepts (labels, value types, graphics, terms...), the `_tipcod` text, the
// search of a record by code, description or typed query with its pick list, the lookup of
// labels in the common database and the creation of a missing code, and the row edits of
// the tables' grids. Typed texts reach SQL as bound values; a typed query runs as one
// statement that changes nothing. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Clis;
class Cdocumento;
class Ctabla;

/// The tables of a project listed for editing: those whose name begins with "aux" and
/// those of the auxiliary kind, in the document's table order.
std::vector<Ctabla*> tablas_auxiliares(Cdocumento& doc);

/// "%d·%s" with the record's `tip` and `cod` (empty when the record has no code).
std::string texto_tipcod(Ctabla& tabla, int32_t ide);

/// What the search asks of a person: the pick list and the creation question.
class Cdialogo_tabla
{
public:
    virtual ~Cdialogo_tabla() = default;
    /// The id chosen among `ides` (4-byte, in the order shown) under `titulo`; 0 when
    /// cancelled.
    virtual int32_t elige(Ctabla& tabla, const Clis& ides, const char* titulo) = 0;
    /// Asks `texto` under `titulo` with an input line for a description: true when
    /// accepted, with what was typed in `descripcion`.
    virtual bool pregunta_alta(const char* titulo, const char* texto, std::string& descripcion) = 0;
};

/// The dialog of runs without a window: both questions go to the answer point (the pick
/// list as window "panauxsel" answering a row, the creation as window "dia" answering
/// button 0 to accept, with the description as the answer's text).
class Cdialogo_tabla_persona : public Cdialogo_tabla
{
public:
    int32_t elige(Ctabla& tabla, const Clis& ides, const char* titulo) override;
    bool pregunta_alta(const char* titulo, const char* texto, std::string& descripcion) override;
};

/// Search modes.
inline constexpr int BUSCA_TABLA_CODIGO = 0;
inline constexpr int BUSCA_TABLA_RESUMEN = 1;
inline constexpr int BUSCA_TABLA_COMBINADO = 2; // "code·description"

struct Cbusca_tabla {
    int modo = BUSCA_TABLA_CODIGO;
    bool crea = false;       // offer to create a missing code (code mode only)
    int32_t tipo = 0;        // type of type-and-code tables; ignored by the others
    bool solo_busca = false; // no pick list lookups in the common database, no creation
    bool comodines = true;   // the program-wide wildcard switch
    int ref2 = 0;            // reference mode: 1 makes a text without separator a summary
    /// The person (borrowed); null: Cdialogo_tabla_persona.
    Cdialogo_tabla* dialogo = nullptr;
    /// The common database the labels are looked up in; empty: "comun" of the data folder.
    std::string comun;
};

/// The record a text names in an auxiliary table: found (one row), chosen (several rows,
/// through the pick list), copied from the common database (labels) or created. The id, or
/// 0 when none (an empty text, a failed query, a cancelled choice or a declined creation;
/// the error of a failure is recorded).
int32_t busca_en_tabla(Ctabla& tabla, const char* texto, const Cbusca_tabla& opciones);

/// The pick list's title: the table's label, or for type-and-code tables the type's name.
std::string titulo_tabla(Ctabla& tabla, int32_t tipo);

/// Columns of the auxiliary grids.
inline constexpr int32_t COLUMNA_AUX_ICONO = 500;
inline constexpr int32_t COLUMNA_AUX_CODIGO = 501;
inline constexpr int32_t COLUMNA_AUX_RESUMEN = 502;
inline constexpr int32_t COLUMNA_AUX_USOS = 503;
/// Operations of a cell edit.
inline constexpr int32_t OPERACION_AUX_BORRA = -6;
inline constexpr int32_t OPERACION_AUX_INSERTA = -5;

/// The text a cell of an auxiliary grid shows (empty for a row whose id is 0).
std::string celda_auxiliar(Ctabla& tabla, int32_t ide, int32_t columna);

/// A cell edit of an auxiliary grid on row `fila` of `ides` (4-byte; 0 is an empty row):
/// deletes (with the reference check), inserts an empty row, writes the code or the
/// description, or creates the record typed into an empty row. 0 done (or nothing to do),
/// -1 for a row beyond the list, or the error recorded (the list is left as it was).
[[nodiscard]] int edita_celda_auxiliar(Ctabla& tabla, Clis& ides, int32_t fila, int32_t columna,
                                       const char* texto);
