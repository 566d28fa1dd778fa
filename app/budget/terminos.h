// Thesaurus terms of the concepts: the automatic indexing of the concepts' texts through the
// term dictionary and its undoing, and the manual terms of a concept written as a text.
// Texts are 1252. No Qt; questions and progress go through the installed person.
#pragma once
#include <cstdint>
#include <string>

class Cdiccionario;
class Cpresupuesto;

/// Origin of a key typed by hand (`tip` of `rct`).
inline constexpr int32_t CLAVE_MANUAL = 109; // 'm'

/// Separator of a concept mask: "<type>·<code pattern>" ("2·E0%"); an empty mask means
/// every concept. The pattern is compared with like, as a bound value.
inline constexpr char SEPARADOR_MASCARA = '\xB7';

/// Text sources of the indexing (the dialog's check boxes), any sum of them.
inline constexpr int INDIZA_RESUMENES = 1;       // summary
inline constexpr int INDIZA_DESCRIPCIONES = 2;   // long text and parametric text
inline constexpr int INDIZA_TIPOS = 4;           // summaries of the type and the class
inline constexpr int INDIZA_CLASIFICACIONES = 8; // codes of the labels the record holds
inline constexpr int INDIZA_TEXTOS = 16;         // every text of the concept (extended)
inline constexpr int INDIZA_PROPIEDADES = 32;    // text fields of the typed record (extended)

/// Status of an operation the person stopped.
inline constexpr int TERMINOS_INTERRUMPIDO = 2;

/// Deletes, in one transaction, the automatic links of the concepts in the mask (`todos`
/// true: every link, manual ones too), then every term left without links. 0; nonzero
/// after recording the error ("Sin tipo (%s)" for a mask without separator or type),
/// TERMINOS_INTERRUMPIDO when stopped: on any failure nothing changes.
[[nodiscard]] int desindiza_terminos(Cpresupuesto& doc, const char* mascara, bool todos);

/// Indexes the concepts in the mask: first desindiza_terminos(mask, false), then stores
/// `modo` and `fuentes` as the settings `tabter.que` and `tabter.qui`, then passes the texts
/// of the sources (INDIZA_* sum) of every concept through indiza_texto. `modo` is the
/// dictionary's normalising flags (Cdiccionario::normaliza). 0, nonzero after recording
/// the error, or TERMINOS_INTERRUMPIDO; it stops at the first failure keeping the links
/// written so far.
[[nodiscard]] int indiza_terminos(Cpresupuesto& doc, const Cdiccionario& dic, const char* mascara,
                                  int modo, int fuentes);

/// Links the concept to every term the dictionary finds in the text, creating terms and
/// links as needed; the links get `tip` 'a', or 'e' when `extendida`. 0; 1 when a term or
/// a link cannot be made; the error of a failed write.
[[nodiscard]] int indiza_texto(Cpresupuesto& doc, const Cdiccionario& dic, int modo,
                               int32_t concepto, const char* texto, bool extendida);

/// Replaces every link of the concept (manual and automatic) by manual links to the words
/// of the text (split at blanks, tabs and line breaks; a repeated word links once). A word
/// that is not a term asks "Nuevo término" first; no skips it. 0, or 1 after recording the
/// error; on failure nothing changes.
[[nodiscard]] int pon_terminos(const char* texto, Cpresupuesto& doc, int32_t concepto);

/// The codes of the concept's terms in code order, joined by two blanks; "" for none.
std::string texto_terminos(Cpresupuesto& doc, int32_t concepto);
