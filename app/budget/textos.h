// Texts of concepts: the text table `tex` (one row per concept and specification section,
// the plain text `tex` and the editor's text `rtf` kept in step, `rtf` always stored
// compressed), the current section (project setting `tex_actual`), the two operations the
// rest of the system reads and writes a text row with, and the expansion of concept
// references («type·class·code») inside texts. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

#include "app/db/Ctabent.h"

class Cbasedatos;
class Cdato;
class Clis;

/// Longest reference: the distance from « to » in bytes.
inline constexpr int LARGO_REFERENCIA = 40;

/// The text table: `rtf` read decompressed and unescaped, `_tex` and `_rtf` with the
/// references expanded; writing `tex` or `rtf` keeps the other column in step.
class Ctabtex : public Ctabrelcon
{
public:
    Ctabtex(Cbasedatos& bd, const Cdeftab& def) : Ctabrelcon(bd, def) {}

    /// Reloads the current section from `tex_actual`. 0.
    int inicia() override;
    int reabre() override;
    /// `rtf`: decompressed, RTF hex escapes made characters; `_tex`, `_rtf`: the same after
    /// the reference expansion (the chain starting with the row's concept); else stored.
    int valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor) override;
    /// `tex`: also `rtf` with the same text compressed; `rtf`: stored compressed, and its
    /// plain text (an RTF value reduced) into `tex`. The first failing status, else 0.
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;

    /// The current specification section (a label of type 10; 0 none).
    int32_t seccion_actual() const { return m_seccion; }
    /// Makes `seccion` current; in edit mode also writes `tex_actual`. 0, or the error of
    /// that write.
    [[nodiscard]] int pon_seccion_actual(int32_t seccion);

private:
    int32_t m_seccion = 0;
};

/// The text table of a project (its `tex` table object); null when the document has none
/// of this class.
Ctabtex* tabla_textos(Cbasedatos& doc);

/// Writes field `campo` ("tex" or "rtf") of the row (concept, section): zero concept or
/// section does nothing (0); an empty value deletes the row (0); otherwise the row is found
/// or created (1 when it cannot be) and written through the checked write, whose status is
/// returned. The value is `n` bytes (n < 0: a C string).
[[nodiscard]] int pon_texto_concepto(Ctabla& tabla, int32_t concepto, int32_t seccion,
                                     const char* campo, const char* valor, int32_t n = -1);
/// Reads field `campo` (stored or computed) of the row (concept, section) into the
/// one-byte list; without such a row the list is emptied and the result is 0.
[[nodiscard]] int lee_texto_concepto(Ctabla& tabla, int32_t concepto, int32_t seccion,
                                     const char* campo, Clis& salida);

/// Expands the references of a text (a one-byte list, changed in place) for one section:
/// a reference to a concept with a text in that section is replaced by that text,
/// expanded in turn; a concept already in `cadena` (4-byte ides, grown and never
/// shortened) gives the mark "¡¡¡REFERENCIA CIRCULAR (t·c·code)!!!"; an unknown or
/// over-long reference stays. In RTF mode CR LF of a replacement becomes "\par ". Never
/// fails.
void expande_referencias(Cbasedatos& doc, int32_t seccion, Clis& texto, Clis& cadena, bool rtf);

/// The parts of a reference body (the bytes between « and »): "type·code" (class 0) or
/// "type·class·code[·ignored]", each trimmed. False when it has no middle dot.
bool lee_referencia(const char* cuerpo, int32_t n, int32_t& tipo, int32_t& clase,
                    std::string& codigo);
