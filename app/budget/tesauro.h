// Thesaurus keys without the window: the terms `ter`, the concept-term relation `rct` with
// the origin of each key (97 automatic, 101 extended, others by hand), the indexing options
// kept in the settings `tabter.que` and `tabter.qui`, and the natural-language query built
// from normalised words. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cbasedatos;
class Cdiccionario;

/// Origins of a key (`tip` of `rct`).
inline constexpr int32_t CLAVE_AUTOMATICA = 97; // 'a'
inline constexpr int32_t CLAVE_EXTENDIDA = 101; // 'e'
/// Declared length of a term.
inline constexpr int LARGO_TERMINO = 24;

/// The term with that code (validated as a code), by mode (BUSCA, BUSCA_CREA); 0 when
/// missing, or after recording the error.
int32_t busca_termino(Cbasedatos& doc, const char* codigo, int modo);
/// Finds or creates the key (concept, term); a new key gets the origin `tipo` (0 leaves it
/// unset). Its ide, or 0 after recording the error.
int32_t pon_termino_concepto(Cbasedatos& doc, int32_t concepto, int32_t termino, int32_t tipo);

/// The indexing options: extraction bits (`tabter.que`) and source bits (`tabter.qui`);
/// 0 or absent give the defaults 15 and 2.
void lee_opciones_tesauro(Cbasedatos& doc, int32_t& que, int32_t& qui);
[[nodiscard]] int graba_opciones_tesauro(Cbasedatos& doc, int32_t que, int32_t qui);

/// The natural-language query of normalised words: every word must be a term of the
/// concept; "o" between two words makes them alternatives; the normal query ignores keys of
/// type 101. The words are bound parameters (`parametros`, in order); with `comodines` a
/// word holding any of "#?*[]%_" is compared with like. False for no words ("No
/// encontrados términos" recorded).
bool consulta_terminos(const std::vector<std::string>& palabras, bool extendida, bool comodines,
                       std::string& sql, std::vector<std::string>& parametros);

/// A typed query: its words normalised by the dictionary with the extraction bits `que`
/// (query mode: "o" kept), into `palabras`, then the query of those words as above. False
/// for no words ("No encontrados términos" recorded).
bool consulta_lenguaje_natural(const Cdiccionario& dic, const char* texto, int32_t que,
                               bool extendida, bool comodines, std::vector<std::string>& palabras,
                               std::string& sql, std::vector<std::string>& parametros);

/// The dictionary file of the thesaurus: the language of the settings (`lenguaje` of
/// `estado`) with the extension "tes" when that file exists, else "español.tes" of the data
/// folder "Util".
std::string archivo_diccionario();
