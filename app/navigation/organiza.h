// Reshaping the chapter tree from the concepts' codes: ordering the components by code,
// building the chapters of a code mask, and bringing the chain of chapters above a concept
// from another project. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Cpresupuesto;

/// Step between the order values the orderings give.
inline constexpr int32_t PASO_ORDEN_CODIGO = 50;

/// The code of the chapter one level above `codigo` under the mask (runs of equal
/// characters are the levels): "." for the first level; false for "." and codes with '%'.
bool prefijo_nivel(const char* mascara, const char* codigo, std::string& prefijo);

/// Orders the components of concept `padre` by their codes (50, 100, ...). 0 or the error.
[[nodiscard]] int ordena_por_codigo(Cpresupuesto& doc, int32_t padre);
/// The same for every chapter; 0 (also when the person stopped it) or the error.
[[nodiscard]] int ordena_estructura(Cpresupuesto& doc);
/// Builds the chapter tree of `mascara` over every concept (`codigo` null or empty) or over
/// one code; new chapters take the summary of the same code in `otro` (may be null).
/// One transaction. 0, or the error (nothing changed).
[[nodiscard]] int organiza_por_mascara(Cpresupuesto& doc, const char* mascara, const char* codigo,
                                       Cpresupuesto* otro);
/// Creates in `destino` the concept above `codigo` in `origen` (found by dropping final
/// characters) and the chain of its first parents, with code, type, class and summary
/// (and long texts when `textos`). 0 or the error.
[[nodiscard]] int copia_ascendientes(Cpresupuesto& origen, const char* codigo,
                                     Cpresupuesto& destino, bool textos);
/// Copies the ancestors of `codigo` and of each of its components (as they are in
/// `destino`) from `origen`, organising each by `mascara` when it is not empty. 0 or the
/// first error.
[[nodiscard]] int copia_con_componentes(Cpresupuesto& destino, Cpresupuesto& origen,
                                        const char* codigo, const char* mascara, bool textos);
/// Copies into `destino` the parametric definitions and long texts along the ancestors of
/// `codigo` in `origen`: the first concept above it (found by dropping final characters,
/// preferring a chapter with long texts) and then its chain of first parents that have long
/// texts, each created in `destino` when missing; the texts go with a definition that was
/// copied. One transaction. 0 or the error.
[[nodiscard]] int copia_textos_ascendientes(Cpresupuesto& origen, const char* codigo,
                                            Cpresupuesto& destino);
