// Message translation. Every user text is written in Spanish as LEN("...") (or LC(...) for a
// Cadena); the Spanish text, in 1252, is the key of the language files ".len", whose table
// the translator looks up. Beside the lookup: the language table `Clengua` with its reading,
// writing, merging and importing for the translation workflow. No Qt.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class Cadena;
class Clis;

/// The translation of `texto` (1252) from the active language, followed by `sufijo`. A "·"
/// (0xB7) ends the translated part: what follows it is appended untranslated after the
/// suffix. Returns `texto` itself, a translation of the active table (valid until the table is
/// emptied) or a temporary text of the scratch area; null gives null, "" gives "".
const char* traduce(const char* texto, const char* sufijo = nullptr);
/// As `traduce`, as a Cadena; the untranslated tail after "·" follows the suffix after a blank.
Cadena traduce_cadena(const char* texto, const char* sufijo = nullptr);
/// A label: a number passed in place of a text gives "<n>"; a text starting with "·" gives
/// the rest untranslated; "a·b" gives the translation of "a", a blank and "b".
const char* traduce_marcado(const char* etiqueta);
const char* traduce_marcado(int32_t numero);

/// A user text: the translation base builder finds the texts by these calls, so the first
/// argument is always a literal. LEN gives a `const char*`, LC a `Cadena`.
#define LEN(...) traduce(__VA_ARGS__)
#define LC(...) traduce_cadena(__VA_ARGS__)

/// Called by the start-up once the settings and folders are installed (entorno.h): from then
/// on texts are looked up (before it they come back untranslated). The language is the
/// setting "lenguaje" of "estado", its file "<name>.len" in the "Util" folder, loaded by the
/// next translation.
void inicia_lengua();
/// Back to the state before start-up (no lookups, active table emptied).
void termina_lengua();
/// The user picked another language: the next translation loads it.
void cambia_lengua();

// ---------------------------------------------------------------------------------------
// Language tables and files.

/// Magic line of a language file, and of the old binary form (read only).
constexpr const char* LENGUA_VERSION = "VORNIK20020719";
constexpr const char* LENGUA_VERSION_ANTIGUA = "VORNIK20001126";

/// An entry of a language table. The texts belong to the table.
struct Ctraduccion {
    char tipo = 0;                    // 0 entry; 'C' comment (file heading); 'O' obsolete
    const char* clave = nullptr;      // the Spanish text
    const char* traduccion = nullptr; // may be empty; null only during a merge
    const char* normal = nullptr;     // normalised key, set by the merge
};

/// Entry kinds.
constexpr char TRADUCCION_COMENTARIO = 'C';
constexpr char TRADUCCION_OBSOLETA = 'O';

/// A language table: the entries of a language file, or of a base being merged.
class Clengua
{
public:
    Clengua() = default;
    ~Clengua() = default;
    Clengua(const Clengua&) = delete;
    Clengua& operator=(const Clengua&) = delete;

    /// Empties the table (entries, texts, index and name).
    void vacia();
    /// Loads a language file (either version). 0; -1 after recording the file's error, or
    /// "Versión incorrecta" for a wrong header (the table is then empty).
    [[nodiscard]] int lee(const char* camino);
    /// Writes every entry in table order ("~" of the texts become "-", in the table too).
    [[nodiscard]] int graba(const char* camino);
    /// Writes the translated entries only, sorted for the lookup.
    [[nodiscard]] int graba_traducidas(const char* camino);
    /// Binary search in key order: entry number + 1 when found (`posicion` = the entry),
    /// else 0 (`posicion` = the insertion place).
    int busca(const char* texto, int* posicion = nullptr) const;
    /// The translation (possibly "") of a key, or the text itself.
    const char* traduce(const char* texto) const;
    /// Run on an empty table: loads the base "español.len" beside the old table's file and
    /// carries the old translations into it, by key and then by normalised key ("COMPARA
    /// BRUTOS: n" to the output channel); the rest become obsolete entries after a heading
    /// "OBSOLETOS". The old table is emptied. 0, or the error of loading the base.
    [[nodiscard]] int actualiza(Clengua& antigua);
    /// Takes the translations of another language file, by normalised key, into entries whose
    /// translation is empty (all matching ones with `sobrescribe`). Needs the index left by
    /// `actualiza`. 0, or the error of loading the file.
    [[nodiscard]] int importa(const char* camino, bool sobrescribe);
    /// Removes entry n (nothing for an invalid n) and renumbers the index.
    void elimina(int n);

    /// Appends an entry with copies of the texts; returns its number.
    int agrega(char tipo, const char* clave, const char* traduccion);
    /// Sorts the entries in key order.
    void ordena();
    /// Sets an entry's translation, key or kind (copies of the texts). 0, or -1 for a bad n.
    int pon_traduccion(int n, const char* texto);
    int pon_clave(int n, const char* texto);
    int pon_tipo(int n, char tipo);

    int numero() const { return static_cast<int>(m_entradas.size()); }
    const Ctraduccion& entrada(int n) const { return m_entradas[static_cast<size_t>(n)]; }
    /// Path last loaded or saved; "" when nothing; "undefined" for the active table when no
    /// language file applies.
    const char* nombre() const { return m_nombre.c_str(); }
    void pon_nombre(const char* nombre);
    /// Entry numbers in key or normalised-key order (merge and import).
    const std::vector<int32_t>& indice() const { return m_indice; }

private:
    const char* copia(const char* texto);
    void indice_por_clave();
    void indice_por_normal();

    std::string m_nombre;
    std::string m_contenido;          // the loaded file, cut in place; entries point into it
    std::deque<std::string> m_copias; // texts set after loading (stable addresses)
    std::vector<Ctraduccion> m_entradas;
    std::vector<int32_t> m_indice;

    friend int busca_clave(const Clengua&, const char*);
    friend int busca_clave_normalizada(const Clengua&, const char*);
};

/// The table of the running program.
Clengua& lengua_activa();

/// Key order of the language files: first characters as signed bytes, then the collation
/// order (mode 0); null first.
int compara_clave(const char* a, const char* b);
/// Entry number of a key (or of a normalised text) through the table's index, or -1.
int busca_clave(const Clengua& tabla, const char* texto);
int busca_clave_normalizada(const Clengua& tabla, const char* texto);
/// The text folded to capital base letters, keeping only A-Z and 0-9 (temporary text).
const char* clave_normalizada(const char* texto);
/// In place: each "~" becomes "-"; each "'" becomes "´". Return the text.
char* quita_separador(char* texto);
char* cambia_apostrofes(char* texto);
/// 0 when the stored word and the searched text have the same length and differ at most in
/// case and accents, else -1. `caso` and `acento` tell how they differ (see the dictionary).
int compara_forma(const char* palabra, const char* texto, char* caso, char* acento);
/// Rewrites an old binary language file as the current text form into `lista`. 0, or -1
/// after recording the error (a broken file included).
[[nodiscard]] int convierte_lengua_antigua(const char* camino, Clis& lista);
