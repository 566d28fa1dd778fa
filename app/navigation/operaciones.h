// The operations that rewrite concepts of an open project as a whole: merge, substitute,
// duplicate, change of code (one code or a group by masks), unhook and delete, change of
// type or class. Each checks every refusal first and changes nothing on failure; the
// questions to the person are the caller's. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cpresupuesto;

/// Moves every reference to `origen` onto `destino` and deletes `origen`, in one
/// transaction. 0, or the error (nothing changed).
[[nodiscard]] int funde_conceptos(Cpresupuesto& doc, int32_t origen, int32_t destino);
/// Puts `destino` in the place of `origen` in every parent (second and third key fields);
/// `origen` keeps its own data. One transaction. 0 or the error.
[[nodiscard]] int sustituye_concepto(Cpresupuesto& doc, int32_t origen, int32_t destino);
/// Copies concept `ide` under `codigo` with its type and class; with `padre` nonzero the
/// copy is hung from it at the end of its decomposition. The new ide, or 0 after recording
/// the error ("Ya existe ... con código ...").
int32_t duplica_concepto(Cpresupuesto& doc, int32_t ide, const char* codigo, int32_t padre);
/// The change-code operation: the code normalised and refused when another concept of the
/// same type and class has it. 0 or the error.
[[nodiscard]] int cambia_codigo(Cpresupuesto& doc, int32_t ide, const char* codigo);
/// Recodes from an answer "[old] new": with an old code and a new one holding '*', '?'
/// or '[', every concept of the type and class of `actual` whose code matches the old
/// mask is renamed through the pair of masks; otherwise one concept (the old code's, or
/// `actual`). Every target is checked before any change and all is one transaction.
/// `cambiados` (may be null) gets the number renamed. 0 or the error.
[[nodiscard]] int recodifica(Cpresupuesto& doc, int32_t actual, const char* respuesta,
                             int32_t* cambiados = nullptr);
/// Decomposition lines that use the concept (as parent or child).
int32_t usos_concepto(Cpresupuesto& doc, int32_t ide);
/// Deletes the concepts in order, stopping at the first failure (those before stay
/// deleted, as each deletion is its own action). 0, 1 when the person stopped it, or the
/// error.
[[nodiscard]] int elimina_conceptos(Cpresupuesto& doc, const std::vector<int32_t>& ides);
/// Removes the decomposition lines in order (the concepts stay). As elimina_conceptos.
[[nodiscard]] int descuelga_lineas(Cpresupuesto& doc, const std::vector<int32_t>& lineas);
/// Gives the concepts type and class (type 8 always class 1). `par` (may be null) is the
/// window's remembered pair, type x 100 + class, updated; turning concepts into chapters
/// with another pair than before switches automatic calculation off. 0 or the first error.
[[nodiscard]] int aplica_tipo_clase(Cpresupuesto& doc, const std::vector<int32_t>& ides,
                                    int32_t tipo, int32_t clase, int32_t* par = nullptr);
