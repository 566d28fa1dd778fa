// The concept search of the search panel without its window: the query composed from the
// criteria (type, class, code, summary, date, price, and in the advanced form two conditions
// and two sort keys on field paths), the field lists of the path menus, the programmed
// searches file and the run of a search. Typed texts reach the statement as bound values;
// operator texts and programmed searches run only as one statement that changes nothing.
// Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/db/Cruta.h"

class Clis;
class Cpresupuesto;

/// Rows of the operator lists of the advanced conditions.
inline constexpr const char* OPERADORES_BUSQUEDA[] = {"=", "<>", ">=", "<=", "<", ">"};
inline constexpr int NUM_OPERADORES_BUSQUEDA = 6;

/// What the panel's controls hold.
struct Ccriterios_busqueda {
    std::int32_t tipo = 0;           // 0: any
    std::int32_t eleccion_clase = 0; // 0: any class, else the class + 1
    std::string codigo, resumen, fecha, precio;
    bool avanzada = false;
    bool comodines = true; // the program-wide wildcard switch
    struct Ccondicion {
        std::string campo;          // field path ("con.uni/rot.cod: Unidad")
        std::int32_t operador = -1; // row of OPERADORES_BUSQUEDA; -1 none
        std::string valor;
    } condiciones[2];
    struct Corden {
        std::string campo;
        bool descendente = false;
    } ordenes[2];
};

/// A composed search: the text the panel shows and the statement that runs.
struct Cconsulta_busqueda {
    std::string texto;       // values written in, as the panel's edit box shows them
    Cfiltro_ruta filtro;     // the same query with the typed texts bound
    bool relaciones = false; // it lists decomposition lines (rcc ides)
};

/// Composes the query of the criteria on `doc` (type codes and field dictionaries). 0, or -1
/// with the error recorded (a date that is not one); `salida` is written only on success.
[[nodiscard]] int compone_sql(Cpresupuesto& doc, const Ccriterios_busqueda& c,
                              Cconsulta_busqueda& salida);

/// One item of a field menu: "tabla.campo: etiqueta", the table it leads to (empty for a
/// plain field), or a separator (empty text).
struct Citem_campo {
    std::string texto;
    std::string tabla_ref;
};

/// The items of a field menu on table `tabla`: the parent table's first, then a separator,
/// then the table's own fields not beginning with "_"; for sort keys (`orden`) no binary or
/// memo fields. Empty when the table is not found.
std::vector<Citem_campo> campos_menu(Cpresupuesto& doc, const char* tabla, bool orden);
/// The path of a chosen item: the texts of the items that opened each submenu, outermost
/// first, each cut at ":", then the chosen item's text, joined with "/".
std::string camino_menu(const std::vector<std::string>& items);

/// A programmed search of the searches file.
struct Cbusqueda_programada {
    std::string rotulo, titulo, consulta;
};
/// The records of a searches file's text: after the first "~", records separated by "~",
/// fields by "|", trimmed; records of fewer than three fields are left out.
std::vector<Cbusqueda_programada> lee_busquedas_programadas(const char* texto);
/// The searches file of the program ("panbus.mac", or "panbusv.mac" in viewer mode) in the
/// Macros folder; empty when missing.
std::vector<Cbusqueda_programada> busquedas_programadas(bool visor);
/// The path of that file; empty when there is no Macros folder.
std::string archivo_busquedas(bool visor);

/// 0 when `sql` is one SELECT statement (a final ";" allowed, no INTO); else -1 with "Sólo se
/// admite una consulta de selección" recorded.
[[nodiscard]] int valida_busqueda(const std::string& sql);
/// Runs a search's statement inside a transaction that is undone, the patterns of its bound
/// LIKE values converted for engines without Jet's LIKE; the first column into `ides`
/// (int32). 0, or the error of the check or of the query.
[[nodiscard]] int ejecuta_busqueda(Cpresupuesto& doc, const Cfiltro_ruta& filtro, Clis& ides);
