// Batch rewrites of the text fields of selected concepts: a shortened long text copied
// into the summary, the case of the summary and long text, and the display colours (`format`).
// Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Case modes.
inline constexpr int CASO_MINUSCULAS = 0;
inline constexpr int CASO_MAYUSCULAS = 1;
inline constexpr int CASO_CAPITALIZA = 2;

class Cpresupuesto;

/// The text in the mode's case (the program's 1252 tables). Capitalising lower-cases all,
/// then raises the first character, the first after a tab or line end, and the first after
/// a full stop followed by a blank, tab or line end (the blank passed over).
std::string convierte_caso(const std::string& texto, int modo);
/// The long text made at most `maximo` characters: abbreviated word by word, or cut there
/// and, when the cut holds a blank, ended with "..." from its last blank on.
std::string recorta_texto(const std::string& texto, int maximo, bool abrevia);

/// The summary of every concept with a long text from recorta_texto (`maximo` at least 16:
/// "Tamaño demasiado pequeño (>=16)"). Stops at the first failed write. 0 or the error.
[[nodiscard]] int copia_resumenes(Cpresupuesto& doc, const std::vector<int32_t>& ides,
                                  int maximo, bool abrevia);
/// The summary and/or long text of every concept in the mode's case, each concept in a
/// transaction of its own. 0, or the error (the concepts before it stay converted).
[[nodiscard]] int convierte_textos(Cpresupuesto& doc, const std::vector<int32_t>& ides, int modo,
                                   bool resumen, bool texto);
/// Colours of every concept: mode 1 the text colour, 2 the background (`color` six
/// hexadecimal digits, red first, or "0"), 3 cleared. 0 or the first error.
[[nodiscard]] int pon_colores(Cpresupuesto& doc, const std::vector<int32_t>& ides, int modo,
                              const std::string& color);
