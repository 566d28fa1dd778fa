// New concepts in series: the request a chooser or a panel hands to the "Nuevo" dialog
// (Celige), the proposals before it opens and the creation of one or several concepts
// with sequential codes, optionally copies of a model and hung from the current parent.
// The dialog itself is the window layer's. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cpresupuesto;
class Creferencias;
class Ctraslada;

/// The request and its answer.
struct Celige {
    explicit Celige(Cpresupuesto* proyecto, int32_t tipo = 0, int32_t clase = 0);

    Cpresupuesto* proyecto;  // borrowed
    int32_t pide_fecha = 1;  // show the date field
    int32_t varios = 1;      // offer the number of new concepts
    int32_t copia = 1;       // offer, and on return say, whether the model is copied
    int32_t cuelga = 1;      // offer "Cuelga" (above 1: starts set); on return whether hung
    int32_t cambia_tipo = 1; // offer the type and class button
    int32_t actual = 1;      // make the last one current afterwards
    int32_t automatico = 0;  // create at once without showing the dialog
    int32_t fecha;           // yyyymmdd, the working date at first
    std::string codigo;      // proposed code
    std::string resumen;     // proposed summary
    std::string nota;        // shown above the fields when not empty
    int32_t tipo, clase;
    int32_t modelo = 0;                  // concept whose properties are copied; 0 none
    int32_t numero = 1;                  // concepts to create (the dialog's "Nº")
    std::vector<int32_t> creados;        // ids created, in order
    int32_t resultado = 0;               // 0 accepted, 1 cancelled
    Creferencias* referencias = nullptr; // the document's list the new concepts hang in
    const Ctraslada* modos = nullptr;    // the program's transfer modes (null: defaults)
};

/// Fills type, class, code and summary from the model where missing and makes the code
/// free for the type and class (an empty or wildcard code gets the type's next code).
void prepara_nuevo(Celige& e);
/// A code made free: increased while a concept of that type, class and code exists.
std::string codigo_libre(Cpresupuesto& doc, int32_t tipo, int32_t clase, std::string codigo);
/// Creates `numero` concepts from the request's code on (its trailing number increased
/// each time), each with the summary and date; copies of the model with `copia`, hung at
/// the reference list's current position with `cuelga`. "Código con caracteres de
/// búsqueda" and "Código existente (code)" refuse before anything is made. 0 (also when
/// the person stops it, keeping what was made), 1 when a concept could not be made, or
/// the error; the ids made stay in `creados` on every path.
[[nodiscard]] int crea_nuevos(Celige& e);
/// The last concept of the type (and class when not 0) whose summary matches the pattern
/// `resumen` (wildcards), as the summary field proposes: its code and summary with their
/// trailing numbers increased. False when none.
bool propone_por_resumen(Cpresupuesto& doc, int32_t tipo, int32_t clase, const std::string& resumen,
                         std::string& codigo, std::string& resumen_nuevo);
/// Whether a code holds one of the search characters "#?*[]%_" while wildcards are on.
bool codigo_con_comodines(const std::string& codigo);
