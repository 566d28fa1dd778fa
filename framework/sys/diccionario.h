// The term dictionary of the thesaurus: sorted terms with a type letter and a main term,
// inflection rules, a lookup tolerant of case, accents, inflections and the usual Spanish
// spelling slips, the normaliser and the corrector; stored as a plain file (".dic"), a
// stream "TER" of a compound file (".dat", ".tes") or a text of "~" records (".bc3").
// Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

#include "framework/core/lis.h"

class Clistex;

/// A term: pool offsets of its text and of its main term's text (0: none), its type letter
/// (0 or one of "DSAEV") and seven bytes kept zero.
struct Ctermino {
    std::int32_t texto = 0;
    std::int32_t principal = 0;
    char tipo = 0;
    char reservado[7] = {};
};
static_assert(sizeof(Ctermino) == 16);

/// An inflection rule: pool offsets of its origin and destination patterns.
struct Cregla {
    std::int32_t origen = 0;
    std::int32_t destino = 0;
};
static_assert(sizeof(Cregla) == 8);

/// What a lookup found beside the term: how the word differs from it.
struct Cforma {
    char caso = 0;   // 0, "P" first letter, "T" all capitals, "E" other case differences
    char acento = 0; // 0, "M" on a capital, "E" on a small letter
    int regla = 0;   // 1-based rule that led to the term, 0 none
    char cambio = 0; // the letter of the word that a spelling variant changed, 0 none
};

class Cdiccionario
{
public:
    Cdiccionario();
    Cdiccionario(const Cdiccionario&) = delete;
    Cdiccionario& operator=(const Cdiccionario&) = delete;

    /// Frees the three lists and empties the file name.
    void vacia();
    /// Reads a dictionary by its ending (".dic", ".dat", ".tes", ".bc3"). 0 with the name
    /// recorded; -1 after recording the error, the dictionary left empty; 1 when an import
    /// was interrupted.
    [[nodiscard]] int lee(const char* nombre);
    /// Writes it by its ending (the text form does not record the name). 0 or -1.
    [[nodiscard]] int graba(const char* nombre);
    /// Loads the text form (scrambled or not), logging each bad record to "diccionario.log"
    /// in the private folder. 0, 1 when interrupted, -1 when the file cannot be read.
    [[nodiscard]] int importa(const char* nombre);
    /// Writes the text form, scrambled. 0 or -1.
    [[nodiscard]] int exporta(const char* nombre) const;

    /// 1-based index of the best term equal to the word ignoring case and accents, or 0;
    /// `pos` gets the term's position or the insertion point; `forma` its case and accent.
    int busca(const char* palabra, Cforma* forma = nullptr, int* pos = nullptr) const;
    /// The best term through the word itself (unless `sin_palabra`) or through any rule.
    int busca_con_reglas(const char* palabra, Cforma* forma, bool sin_palabra = false) const;
    /// busca_con_reglas, then the spelling variants (B/V, G/J, C/Z, S/X, H).
    int busca_sugerencia(const char* palabra, Cforma* forma) const;
    /// busca_sugerencia of the trimmed word; `normal` (when asked) gets the text to propose as
    /// a temporary text, or null when the word needs no change.
    int busca_normal(const char* palabra, const char** normal = nullptr,
                     Cforma* forma = nullptr) const;
    /// Index of the main term at the end of the term's chain (the term reached when the chain
    /// breaks, with the message in `mensaje` when asked).
    int sinonimo_principal(int indice, std::string* mensaje = nullptr) const;
    /// Index of the descriptor that indexes for the term, or 0.
    int termino_indice(int indice, std::string* mensaje = nullptr) const;

    /// Adds a term; its 1-based index, or 0 after recording the error.
    int alta(const char* termino, const char* tipo, const char* principal);
    /// Changes a term; its (possibly new) index, or 0 after recording the error.
    int modifica(int indice, const char* termino, const char* tipo, const char* principal);
    /// Deletes a term. 0, or -1 after recording the error.
    int baja(int indice);

    /// Appends the dictionary forms of the text's words. Flags: 1 drops unknown words, 2 drops
    /// words without type, 4 takes main terms and drops empty words; `consulta`: words split
    /// at blanks, patterns kept, "u"/"o" kept as "o".
    void normaliza(const char* texto, int indicadores, Clistex& salida, bool consulta) const;
    /// Reports to the output channel each word with its proposal ("<prefijo>word -> proposal")
    /// or unknown ("<prefijo>word") when `prefijo` is given; collects the 0-based indices of the
    /// terms (their descriptors unless `sin_descriptor`) in the int32 list `indices`, sorted.
    void corrige_texto(bool sin_descriptor, const char* prefijo, const char* texto,
                       Clis* indices) const;
    /// Removes duplicates and sorts rules and terms: the number of changes, -1 when
    /// interrupted.
    int ordena();

    int numero() const { return m_terminos.numero(); }
    int numero_reglas() const { return m_reglas.numero(); }
    /// Text, type and main-term text of the 1-based term (null outside the list).
    const char* texto(int indice) const;
    char tipo(int indice) const;
    const char* principal(int indice) const;
    const char* nombre() const { return m_nombre.c_str(); }

private:
    const char* pool(std::int32_t desplazamiento) const;
    std::int32_t agrega_pool(const char* texto);
    const Ctermino& termino(int i) const { return *m_terminos.elemento<Ctermino>(i); }
    int comprueba_tipo(const char* termino, std::string& tipo, const char* principal,
                       std::int32_t& desplazamiento) const;
    int de_imagen(const Clis& bytes);
    void a_imagen(Clis& bytes) const;
    int carga_texto(const char* texto);

    std::string m_nombre;
    Clis m_terminos{sizeof(Ctermino)};
    Clis m_reglas{sizeof(Cregla)};
    Clis m_pool{1};
};

/// Rewrites the word by the rule (origin and destination patterns) in place, keeping its case
/// pattern. 0, or -1 when the word does not match the origin (word unchanged).
int aplica_regla(const char* origen, const char* destino, std::string& palabra);
/// Appends the words of a text: runs of letters, digits and "$%@#-/" holding a letter; modo 0
/// takes only runs of letters, 1 every run, 2 only runs with digits or those characters.
void separa_palabras(const char* texto, Clistex& salida, int modo);
/// The next run of at least two letters only, from `cursor` (advanced past it); false at the
/// end.
bool siguiente_palabra(const char*& cursor, std::string& palabra);
/// The stream "TEX\<nombre>" of a compound file, read into or written from a one-byte list
/// (an empty list deletes the stream). 0 or -1.
int lee_texto_tesauro(const char* archivo, const char* nombre, Clis& lista);
int graba_texto_tesauro(const char* archivo, const char* nombre, const Clis& lista);
