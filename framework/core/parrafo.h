// Fixed-width text layout measured in characters: justified lines, line breaking into a list
// or into one paragraph text, centring and word abbreviation. 1252 texts; no Qt.
#pragma once

class Clistex;

/// The first n characters of the text stretched to `ancho` characters by widening its inner
/// blanks (leading blanks and a one-letter label with its blank are kept). n and ancho are
/// limited to 255. The result lives in one static buffer that the next call overwrites.
const char* justifica(const char* texto, int n, int ancho);

/// Breaks the text into lines of at most ancho - sangria characters and appends each, preceded
/// by `sangria` blanks, to `lista`, which is emptied first. Bit 0 of `opciones` justifies the
/// lines broken inside a paragraph. Nothing for a null or empty text, sangria >= ancho or a
/// line width of 256 or more. 0, or the list's failure.
[[nodiscard]] int parte_en_lineas(const char* texto, int opciones, int sangria, int ancho,
                                  Clistex& lista);

/// Re-flows the first n characters into CR LF lines that do not pass column `ancho`, the first
/// line of each paragraph indented by `primera` and the others by `sangria`; "@" starts a new
/// paragraph; bit 0 of `opciones` justifies the broken lines. A temporary text, or null unless
/// n > 0 and both indents are below ancho with line widths below 256.
const char* formatea_parrafo(const char* texto, int n, int opciones, int sangria, int ancho,
                             int primera);

/// A temporary text of `ancho` characters (at most 255) with the text centred; "" for ancho <= 0.
const char* centra_texto(const char* texto, int ancho);

/// The text itself when it has at most `maximo` characters; otherwise a temporary text that
/// fits, its long words cut to three letters and a period and "..." at the end where needed.
/// maximo is limited to 255.
const char* abrevia_palabras(const char* texto, int maximo);
