// The bc4 exchange: a budget as an XML document (settings, concepts, decomposition tree with
// quantities and measurement lines), written from a project and read into a new one. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cpresupuesto;
class Cxml;

/// Type and class of a concept read from its `tip` text. Chapters ("0" and "CN") come back
/// as chapters of type 1.
void bc4_tipo_clase(const char* tip, int32_t& tipo, int32_t& clase);
/// The `tip` text of a concept of that type and class.
const char* bc4_texto_tipo(int32_t tipo, int32_t clase);

/// Builds the document of the budget in `xml` (replacing what it held) and saves it to `ruta`
/// when it is not empty; `relaciones` (decomposition-line ides) limits it to those lines and
/// what hangs from them (null: every line of the root). Shows "XML Generado %s" with the
/// time taken. 0, or the status of the query listing the root's lines or of the save.
[[nodiscard]] int exporta_bc4(const std::vector<int32_t>* relaciones, Cxml& xml, Cpresupuesto& doc,
                              const char* ruta);
/// Loads the bc4 file into `xml` and reads it into the open project, then recalculates.
/// 0 (problems inside the document do not stop it); 1 for a file without a root element.
[[nodiscard]] int bc4_importa_archivo(Cxml& xml, Cpresupuesto& doc, const char* ruta);
/// Creates the project beside the bc4 file (its extension made "qub"), asking "Existe
/// archivo" before replacing one, and imports the file into it. 0 also when the user
/// declined (then `proyecto` stays empty); the project path in `proyecto` (may be null).
[[nodiscard]] int importa_bc4(Cxml& xml, const char* ruta, std::string* proyecto);
