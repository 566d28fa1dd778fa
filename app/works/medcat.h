// The two helper lists of the measurement windows, kept in the user's data folder: the
// measurement catalogue "medcat.dat" (named values, 24-byte records) and the line headers
// "medcab.dat" (prepared alternative headings with a formula, 256-byte records). Records
// are kept as their bytes, so a list read and written unchanged gives the same file. Also
// the texts of header lines ('C') and the catalogue tag of a comment. Texts are 1252. No Qt.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/works/gesmed.h"

inline constexpr int TAM_REG_MEDCAT = 24;
inline constexpr int TAM_REG_MEDCAB = 256;
/// Most characters of a catalogue code.
inline constexpr int MEDCAT_CODIGO = 14;

/// One catalogue entry: a code ended by a zero byte in 16 bytes, a little-endian double.
struct Centrada_medcat {
    std::array<char, TAM_REG_MEDCAT> bytes{};

    std::string codigo() const;
    double valor() const;
    /// Blanks removed and cut to MEDCAT_CODIGO characters; the rest of the field zeroed.
    void pon_codigo(const std::string& texto);
    void pon_valor(double x);
};

/// Fields of a header record, in file order.
enum class Ccampo_medcab { comentario, unidades, largo, ancho, alto, expresion };

/// One line header: comment (64 bytes), units, length, width, height (32 each) and
/// expression (64), each a text ended by a zero byte.
struct Ccabecera_med {
    std::array<char, TAM_REG_MEDCAB> bytes{};

    std::string texto(Ccampo_medcab campo) const;
    /// Trimmed at both ends and cut to the field's length less its end byte.
    void pon_texto(Ccampo_medcab campo, const std::string& texto);
};

/// Full paths of the two files (1252), in the user's data folder.
std::string camino_medcat();
std::string camino_medcab();

/// Reads the whole file; a missing file gives an empty list, a partial last record is not a
/// record. 0, or the read's error (the list unchanged).
[[nodiscard]] int lee_medcat(std::vector<Centrada_medcat>& lista);
[[nodiscard]] int lee_medcab(std::vector<Ccabecera_med>& lista);
/// Writes the whole file: the catalogue sorted by code (collation order), entries without
/// code dropped; the headers in their order. 0 or the write's error.
[[nodiscard]] int graba_medcat(const std::vector<Centrada_medcat>& lista);
[[nodiscard]] int graba_medcab(const std::vector<Ccabecera_med>& lista);

/// The entries whose code contains `texto` (case and accents ignored), in file order.
std::vector<Centrada_medcat> coincidencias_medcat(const std::vector<Centrada_medcat>& lista,
                                                  const std::string& texto);
/// Whether a typed cell text is a catalogue word: it holds a character outside
/// "0123456789eE+-., ".
bool es_palabra_catalogo(const std::string& texto);
/// The comment with the tag "(X)code" of column `columna` (1 length .. 3 height; 0 units)
/// in place of an earlier tag of that column.
std::string pon_etiqueta_catalogo(const std::string& texto, int columna, const std::string& codigo);

/// Heading `indice` (0 comment .. 4 height) of a 'C' line; false when the line is not a
/// header or has fewer than five headings (the last one runs to the end of the text).
bool cabecera(const gesmed::Clinmed& linea, int indice, std::string& salida);
/// Replaces heading `indice` of a 'C' line by the text trimmed at both ends; missing
/// headings become empty. Other kinds are left unchanged.
void pon_cabecera(gesmed::Clinmed& linea, int indice, const std::string& texto);
/// Inserts the header at line `fila` (the end when outside the list): a 'C' line with the
/// five headings and, when it has a formula, an 'E' line after it. Lines inserted.
int inserta_cabecera(gesmed& medicion, const Ccabecera_med& c, int fila);
