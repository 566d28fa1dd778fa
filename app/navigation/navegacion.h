// The navigation path of a document window and the list it names: a path of codes
// separated by backslashes resolved into a reference list (children, parents, a folder's
// search, a typed search), with the search texts' prompts "<<name>>", the placeholder
// "<ide>" and the date macros "[[name]]"; the path edits of descending, going up and
// moving to a sibling. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Clis;
class Cpresupuesto;
class Creferencias;

/// Longest navigation path.
inline constexpr size_t LARGO_CAMINO = 255;
/// carga_camino: the path was cut back to a parent that could be loaded.
inline constexpr int CAMINO_RECORTADO = -1;
/// carga_camino: no concept has the path's last code.
inline constexpr int CAMINO_SIN_CONCEPTO = 1;
/// Deepest fall-back to parent paths.
inline constexpr int PROFUNDIDAD_CAMINO = 100;

/// The answer to one prompt of a search text: 0 with the text typed, nonzero when
/// cancelled. The default asks through the answer point ("Parámetro").
using Fpide_parametro = int (*)(const char* nombre, std::string& respuesta);
int pide_parametro_persona(const char* nombre, std::string& respuesta);

/// The selection a path ".." names.
struct Cseleccion_camino {
    const Clis* ides = nullptr; // int32 entries (concepts negated); null: the query
    const char* sql = nullptr;  // else this query text
    int32_t dueno = 0;
};

class Cnavegador
{
public:
    /// Loads into `lista` (borrowed) from `doc` (borrowed).
    Cnavegador(Cpresupuesto& doc, Creferencias& lista) : m_doc(doc), m_lista(lista) {}

    /// ORDER BY and extra condition of the relation lists (the program's own SQL).
    const char* orden = nullptr;
    const char* condicion = nullptr;
    Fpide_parametro pide = pide_parametro_persona;
    Cseleccion_camino seleccion;
    /// Working date of the date macros (0: fecha_trabajo()).
    int32_t fecha = 0;

    /// Loads the list a path names; the path (at most LARGO_CAMINO bytes) gets the answers
    /// given to a folder's prompts. 0; CAMINO_SIN_CONCEPTO (list untouched);
    /// CAMINO_RECORTADO when the last level failed and a parent path was loaded; or the
    /// error.
    [[nodiscard]] int carga_camino(std::string& camino, int profundidad = 0);
    /// The list of a concept or folder; `respuestas` ('\xBF'-separated) feed its prompts.
    /// A failed folder search leaves the list as it was. 0 or the error.
    [[nodiscard]] int carga_concepto(int32_t ide, const char* respuestas);
    /// The decomposition lines whose child is `ide` (mode 1). 0 or the error.
    [[nodiscard]] int carga_padres(int32_t ide);
    /// The result of a search text typed by the user: a SELECT (one read-only statement)
    /// or a JavaScript search defining sqljs(). 0 or the error.
    [[nodiscard]] int carga_texto(const char* texto);

private:
    int carga_busqueda(const std::string& texto, bool guardada, const char* respuestas,
                       std::string* recogidas);
    Cpresupuesto& m_doc;
    Creferencias& m_lista;
};

/// The concepts listed under concept `ide` (its decomposition or folder list, `orden` as in
/// Cnavegador), entries without a concept left out. 0 or the error of the load.
[[nodiscard]] int hijos_concepto(Cpresupuesto& doc, int32_t ide, const char* orden,
                                 std::vector<int32_t>& hijos);

/// The concepts whose typed record points to concept `ide` (by code, or by type, class and
/// code when several types refer to it), into `salida` (int32). 0 or the error.
[[nodiscard]] int carga_referidos(Cpresupuesto& doc, int32_t ide, Clis& salida);

/// Value of a date macro ("hoy", "hoymes-1", "hoyano-1", "hoymes1", "hoymes2", "hoyano1",
/// "hoyano2", case ignored) on working date `fecha`. The month and year before keep the day,
/// clamped to the last day of that month. 0, or the error ("Parámetro desconocido").
[[nodiscard]] int macro_fecha(const char* nombre, int32_t fecha, int32_t& valor);

/// Appends an element to a path: nothing when it is already the last one; "Camino
/// demasiado largo" (path unchanged) beyond LARGO_CAMINO. 0 or the error.
[[nodiscard]] int entra_camino(std::string& camino, const std::string& elemento);
/// The path one level up (cut at its last backslash and trimmed; empty without one).
std::string camino_padre(const std::string& camino);
/// The path of the next (previous) sibling of the open concept of `doc`'s list `actual`:
/// 0 with `camino` changed, 1 when there is none (last or first child, or no parent),
/// or "Camino demasiado largo".
[[nodiscard]] int camino_hermano(Cpresupuesto& doc, const Creferencias& actual, std::string& camino,
                                 bool siguiente, const char* orden);
/// The path element of a concept: its code for a plain chapter, "type·code", or
/// "type·class·code".
std::string elemento_camino(Cpresupuesto& doc, int32_t ide);
