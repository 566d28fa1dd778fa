// Lists of 1252 texts: Clistex keeps every text in one pool addressed by offsets (the shape of
// the settings store and of loaded text files); Ccopias keeps one heap copy per text. Both
// sort and search in the same text order. No Qt.
#pragma once
#include "framework/core/lis.h"

class Cadena;

#include <cstdint>
#include <string>

/// The order of every list sort and search: first characters as signed bytes (so 0x80 and up
/// come first), then the collation order (compara_texto mode 0) over n characters (-1: whole
/// texts). A null text counts as empty. -1, 0 or 1.
int compara_lista(const char* a, const char* b, int n = -1);

/// Answer of Clistex::agrega_indice when the text could not be added.
constexpr int LISTEX_FALLO = -1;

/// List of texts held in one pool: text i is the zero-terminated text at pool + offset i.
/// Several entries may share a text. Replacing or deleting never removes pool bytes; the pool
/// only grows until `compacta`. A pointer returned by `texto` is valid until the next change.
class Clistex
{
public:
    /// `vacio_compartido`: pool offset 0 holds one empty text shared by every empty entry.
    explicit Clistex(bool vacio_compartido = false) : m_vacio_compartido(vacio_compartido) {}

    /// Number of entries.
    int numero() const { return m_desplazamientos.numero(); }
    /// Text i, i wrapped as in Clis::elemento (-1 the last); null when the list is empty.
    const char* texto(int i) const;
    bool vacio_compartido() const { return m_vacio_compartido; }
    /// The two arrays: int32 offsets and the one-byte pool (for the byte image and the
    /// settings store).
    Clis& desplazamientos() { return m_desplazamientos; }
    const Clis& desplazamientos() const { return m_desplazamientos; }
    Clis& pool() { return m_pool; }
    const Clis& pool() const { return m_pool; }

    /// Binary search of a sorted list over n characters (-1: whole texts). Found: position + 1
    /// and *pos; not found: 0 and *pos the insertion position.
    int busca(const char* texto, int* pos = nullptr, int n = -1) const;
    /// Appends to the int32 array `salida` the positions of the texts that match the pattern
    /// expression; for a single pattern with a literal prefix only that prefix's range of the
    /// sorted list is tested. 0; 1 when an append failed; -1 after recording "Tamaño incorrecto
    /// o insuficiente" when `salida` is not an int32 array.
    int busca_patron(const char* patron, Clis& salida) const;

    /// Appends a copy of the text (null counts as empty). 0, or 1 on failure.
    int agrega(const char* texto);
    /// Appends the printf-formatted text (at most 255 characters); a null or empty format
    /// appends nothing. 0, or 1 on failure.
    int agrega_formato(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    /// Appends the text and returns its position. With the shared empty text an empty list
    /// first gets entry 0 (the empty text), and a null or empty text returns 0 adding nothing.
    /// LISTEX_FALLO when the append failed.
    int agrega_indice(const char* texto);
    int agrega_indice_formato(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    /// Switches the shared empty text on and sets the count of entries; new entries read as
    /// the empty text. 0, or -1 on failure.
    int numero(int n);
    /// Points entry i at a copy of the text. -1 with "Dato fuera de límites" when i is not an
    /// entry.
    int pon(int i, const char* texto);
    /// Inserts an entry for a copy of the text at i (0..count; otherwise nothing, 0).
    int inserta(int i, const char* texto);
    /// Deletes entry i (the pool keeps the bytes).
    int elimina(int i);
    /// Sorted lists: deletes the text. 0 deleted, 1 not found (*pos: insertion position),
    /// -1 on failure.
    int elimina_clave(const char* texto, int* pos = nullptr);
    /// Sorted lists: inserts the text at its place unless present: 1 present, 0 inserted,
    /// -1 on failure; *pos the position.
    int agrega_unico(const char* texto, int* pos = nullptr);
    /// Sorted lists: modo -1 deletes when present, 1 inserts when absent, 2 toggles, 0 finds.
    /// Position + 1 when present or inserted, else 0 (-1 on failure); *pos the position, or -1
    /// when the list changed.
    int alterna(const char* texto, int modo, int* pos = nullptr);
    /// Appends every entry of another list.
    int agrega_lista(const Clistex& otra);
    /// Makes this list a copy of another (offsets, pool and flag). 0, or -1 on failure.
    int copia(const Clistex& otra);
    /// Rebuilds the pool with only the texts the entries point at, in entry order. 0 or 1.
    int compacta();
    /// Sorts the entries by the text order and sets the process-wide sort direction.
    int ordena(bool descendente = false);
    /// Empties both arrays, freeing their blocks; the flag stays.
    void libera();

    /// Unless `agrega`, empties the list; then appends the fields of the text between
    /// separators (0: line feed), trimmed of blanks at both ends. An empty field between two
    /// separators is an empty text; the end right after a separator adds none. 0 or 1.
    int separa(const char* texto, char separador, bool agrega = false);
    /// Takes the one-byte array over as the pool (it is left empty), turning each separator
    /// into a zero byte: one entry per piece, untrimmed.
    int separa_en_sitio(Clis& texto, char separador);
    /// Appends all texts to the one-byte array `dest`, separated by the character or by
    /// "\r\n" when it is 0.
    int une(Clis& dest, char separador) const;

    /// Appends the byte image: the image of the offsets array, then that of the pool
    /// (Clis::graba_imagen). 0, or -1 with the buffer as it was.
    [[nodiscard]] int graba_imagen(Clis& buffer) const;
    /// Reads an image at pos and advances pos. When either part fails to read, or an offset
    /// points outside the pool ("Fuera de límites"), both arrays are freed, pos is left as it
    /// was and -1 is returned.
    [[nodiscard]] int lee_imagen(const Clis& buffer, int32_t& pos);

    /// Text-file form (1252 bytes; the name a 1252 path mapped by ruta_nativa of rutanat.h):
    /// one text per CR LF line; CR LF inside a text is written as "\/", a lone CR or LF as a
    /// blank. Reading trims every line, turns "\/" into CR LF and the byte 0xF6 into a
    /// backslash. Writing goes to a temporary file renamed over the old one. 0, or -1 after
    /// recording the failure (a failed read leaves the list empty); reading also answers 1 when
    /// an append failed.
    int lee_archivo(const char* nombre);
    int graba_archivo(const char* nombre) const;

private:
    int agrega_pool(const char* texto, int32_t& desplazamiento);
    int vacio(int32_t& desplazamiento);

    Clis m_desplazamientos{4};
    Clis m_pool{1};
    bool m_vacio_compartido;
};

/// List of separately owned texts: every entry is a heap copy (duplica_texto) or null, and the
/// list frees them. With `rechaza_vacios` null and empty texts are not stored.
class Ccopias
{
public:
    explicit Ccopias(bool rechaza_vacios = false) : m_rechaza_vacios(rechaza_vacios) {}
    ~Ccopias() { libera(); }
    Ccopias(const Ccopias&) = delete;
    Ccopias& operator=(const Ccopias&) = delete;

    int numero() const { return m_textos.numero(); }
    /// Text i, wrapped as in Clis::elemento; may be null; null for an empty list.
    const char* texto(int i) const;
    /// The array of owned text pointers.
    const Clis& textos() const { return m_textos; }

    /// Appends a copy and returns it; null when the text is refused or the heap refuses.
    const char* agrega(const char* texto);
    /// Appends the formatted text (at most 255 characters). 0, or -1 when it was not stored.
    int agrega_formato(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    /// Replaces entry i by a copy (the old one freed); an i at or beyond the count first pads
    /// the list with nulls. On a list that refuses empty texts an empty text is stored as
    /// null, and a position beyond the count fails with "Dato fuera de límites".
    int pon(int i, const char* texto);
    /// Pads as pon does, then inserts a copy at i (a refused text inserts nothing).
    int inserta(int i, const char* texto);
    /// Inserts each text of the pointer array at i, i + 1, ...
    int inserta_lista(int i, const Clis& textos);
    /// Unless `agrega`, frees every entry; then appends every piece between separators, the
    /// one after the last included (empty when the text ends with it); separator 0: the
    /// whole text. No trimming.
    int separa(const char* texto, char separador, bool agrega = false);
    /// The same with the text of a string.
    int separa(const Cadena& texto, char separador, bool agrega = false);
    /// Frees every entry, then appends copies of the texts of a pointer array.
    int copia_de(const Clis& textos);
    /// Appends copies of the texts of a pointer array.
    int agrega_lista(const Clis& textos);
    /// The sorted-list operations of Clistex, with the same answers; deleting frees the copy.
    int busca(const char* texto, int* pos = nullptr, int n = -1) const;
    int elimina_clave(const char* texto, int* pos = nullptr);
    int agrega_unico(const char* texto, int* pos = nullptr);
    int alterna(const char* texto, int modo, int* pos = nullptr);
    int busca_patron(const char* patron, Clis& salida) const;
    /// Appends all texts to the one-byte array `dest` (null as empty), separated by the
    /// character or "\r\n".
    int une(Clis& dest, char separador) const;
    /// Sorts by the text order and sets the process-wide sort direction.
    int ordena(bool descendente = false);
    /// Frees every entry, then takes over the block of an array of owned text pointers,
    /// which is left empty.
    int toma(Clis& textos);
    /// Frees every entry and the array.
    void libera() { m_textos.libera_elementos(); }

private:
    char* copia_de_texto(const char* texto) const;
    int inserta_copia(int i, const char* texto);
    int separa_texto(const std::string& texto, char separador, bool agrega);

    Clis m_textos{sizeof(char*)};
    bool m_rechaza_vacios;
};
