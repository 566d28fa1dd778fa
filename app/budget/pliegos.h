// Specification sections and texts without the panel: the sections (labels of type 10,
// the default one coded "."), the concepts a text refers to, the concepts whose texts
// refer to one, and the move of a text row to another section. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Cbasedatos;
class Clis;
class Ctabla;

/// Label type of the specification sections.
inline constexpr int32_t TIPO_SECCION = 10;
/// Label type of the text scopes.
inline constexpr int32_t TIPO_AMBITO_TEXTO = 12;
/// Code of the default section (paragraphs, texts without a section).
inline constexpr const char* SECCION_DEFECTO = ".";

/// The section (label of type 10) with that code, by mode (BUSCA, BUSCA_CREA); 0 when
/// missing, or after recording the error.
int32_t busca_seccion(Cbasedatos& doc, const char* codigo, int modo);
/// The sections ordered by code, as 4-byte ides into `lista`. 0 or the error.
[[nodiscard]] int lista_secciones(Cbasedatos& doc, Clis& lista);

/// Appends to `lista` (4-byte ides), in text order, every existing concept named by a
/// reference of the text (no chain, no texts read).
void referencias_texto(const char* texto, Cbasedatos& doc, Clis& lista);
/// The concepts whose text in the section refers to concept `concepto` in the three-field
/// form, ordered by type, class and code, into `lista`. 0 or the error.
[[nodiscard]] int conceptos_que_refieren(Cbasedatos& doc, int32_t seccion, int32_t concepto,
                                         Clis& lista);
/// The reference text the system writes for a concept: "«type·class·code»".
std::string texto_referencia(int32_t tipo, int32_t clase, const char* codigo);

/// Moves the text row (concept, `desde`) to section `hacia` when the concept has none in
/// `hacia`: 1 moved, 0 nothing to move (no row in `desde`, or one in `hacia` already), or
/// a negative status after recording the error.
int mueve_texto_seccion(Cbasedatos& doc, int32_t concepto, int32_t desde, int32_t hacia);
/// Appends a line to the plain text of the row (concept, section), the row created when
/// missing; a non-empty text gets CR LF before the line. 0 or the error.
[[nodiscard]] int agrega_linea_texto(Cbasedatos& doc, int32_t concepto, int32_t seccion,
                                     const char* linea);
