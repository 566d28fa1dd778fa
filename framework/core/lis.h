// Clis: the one container of the class library, a growable array of fixed-size elements
// stored back to back in one C-heap block. Untyped: an element is a run of bytes. No Qt.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

class Cadena;
struct Centero_real;

/// Caller comparisons: < 0, 0, > 0 as a sorts before, with or after b.
using Fcompara = int (*)(const void* a, const void* b);
using FcomparaCon = int (*)(const void* a, const void* b, void* contexto);

/// Growable array of elements of `tam()` bytes. It grows by the larger of 1024 / tam and a
/// tenth of the capacity and never shrinks its block. A one-byte array keeps a zero byte
/// after its last element, so its data is a C text. Elements exposed by growing are zero.
/// Element access wraps the index (-1 is the last element); an empty array yields a scratch
/// element instead of failing. Statuses: 0, or -1 after recording the last error.
///
/// Arrays of owned pointers hold pointer-sized elements pointing to C-heap blocks (amalloc);
/// only the operations named for pointers free what they point to.
class Clis
{
public:
    constexpr explicit Clis(int tam) : m_tam(tam < 1 ? 1 : tam) {}
    Clis(const Clis& otra);            // copia: same element size, copied elements
    Clis& operator=(const Clis& otra); // takes the other's element size and elements
    Clis(Clis&& otra) noexcept;        // takes the block over
    Clis& operator=(Clis&& otra) noexcept;
    ~Clis() { libera(); }

    /// Four-byte elements: integers and offsets.
    static Clis Clis_entero() { return Clis(4); }
    /// Pointer-sized elements.
    static Clis Clis_punteros() { return Clis(sizeof(void*)); }
    /// One-byte array holding a copy of the text (1252).
    static Clis Clis_texto(const char* texto);

    /// Empties the array without freeing (a moved-out block is someone else's) and sets the
    /// element size; 0 keeps it, below 1 becomes 1.
    void inicia(int tam);
    /// Frees the block; count and capacity 0, the element size stays.
    void libera();
    /// Frees `segunda` and then this array: the two arrays of a two-array record.
    void libera_par(Clis& segunda);

    int numero() const { return m_numero; }
    int capacidad() const { return m_capacidad; }
    int tam() const { return m_tam; }
    char* datos() { return m_datos; }
    const char* datos() const { return m_datos; }
    /// The text of a one-byte array ("" when it has no block).
    const char* texto() const { return m_datos ? m_datos : ""; }

    /// Sets the count; n < 0 adds |n|. New elements are zero, dropped ones are zeroed.
    int numero(int n);
    /// Element i without wrap (i < 0: the count); with `crece` the array first grows to
    /// i + 1 elements. Beyond the count: a scratch element.
    void* puntero(int i, bool crece);

    /// Element i, wrapped into 0..count-1; a scratch element (8-aligned, not cleared) when the
    /// array is empty.
    void* elemento(int i)
    {
        if (m_numero <= 0)
            return elemento_vacio();
        if (i < 0 || i >= m_numero) {
            i %= m_numero;
            if (i < 0)
                i += m_numero;
        }
        return m_datos + static_cast<std::ptrdiff_t>(i) * m_tam;
    }
    const void* elemento(int i) const { return const_cast<Clis*>(this)->elemento(i); }
    template <class T> T* elemento(int i) { return static_cast<T*>(elemento(i)); }
    template <class T> const T* elemento(int i) const { return static_cast<const T*>(elemento(i)); }

    /// Writes n elements from src (null: zeros) at pos, growing the count as needed; pos -1
    /// appends, -2 first empties the array. A source inside this array's own block is safe.
    int escribe(const void* src, int n, int pos);
    /// Opens a gap of n elements at pos (< 0: the count) filled from src or with zeros;
    /// n < 0 deletes. "Fuera de límites" when pos > count.
    int inserta(int pos, int n, const void* src);
    /// Deletes n elements at pos; n < 0 inserts zeros. "Fuera de límites" outside the array.
    int elimina(int pos, int n);
    /// Replaces the m elements at pos by the n elements of src.
    int sustituye(int pos, int m, const void* src, int n);
    /// Appends one element.
    int agrega(const void* elem)
    {
        // Inline, and elem reaches no call, so that the caller's element can stay in a
        // register; the usual sizes are copied by fixed-size moves, four-byte ones first.
        if (m_tam == 4) [[likely]]
            return agrega_fijo<std::uint32_t>(elem);
        switch (m_tam) {
        case 1:
            return agrega_fijo<unsigned char>(elem);
        case 8:
            return agrega_fijo<std::uint64_t>(elem);
        default:
            return agrega_general(static_cast<const char*>(elem));
        }
    }
    /// Copies n elements from pos (< 0: from the end) into dest. "Fuera de límites".
    int lee(void* dest, int n, int pos) const;

    /// Replaces the contents by the other's bytes, reinterpreted in this element size
    /// ("Tamaños incompatibles" when they do not divide).
    int copia_de(const Clis& otra);
    /// The same, appending.
    int agrega_de(const Clis& otra);
    /// Frees this block and takes the other's over, converting count and capacity to this
    /// element size; the other is left empty.
    int traspasa(Clis& otra);
    /// Frees this block and adopts *bloque (C heap, `bytes` long); *bloque becomes null.
    void toma_memoria(void** bloque, int bytes);
    /// Frees this block and adopts the heap text *texto as a one-byte array; *texto becomes
    /// null.
    void toma_texto(char** texto);
    /// One-byte arrays: frees *dest and hands it the block; the array is left empty.
    int entrega_texto(char** dest);
    /// Takes over the Cadena's text (made owned first); the Cadena is left empty.
    void toma_cadena(Cadena& cadena);
    /// One-byte arrays: hands the block to the Cadena (its old text freed).
    int entrega_cadena(Cadena& cadena);

    /// Copies n elements from b to a inside the array (ranges may overlap).
    int mueve(int a, int b, int n);
    /// Swaps the n elements at a with the n elements at b. "Fuera de límites".
    int intercambia(int a, int b, int n);
    /// Rotates by k towards the end: the last k elements come first.
    int rota(int k);
    /// Reverses the order of the elements.
    int invierte();
    /// Inserts at a a copy of the n elements at b (positions before the insertion).
    int duplica_rango(int a, int b, int n);
    /// Moves the n elements at b so that they stand at a (a counted before the move).
    int mueve_rango(int a, int b, int n);
    /// Deletes the first element equal to elem; -1 when there is none.
    int elimina_valor(const void* elem);
    /// Eight-byte points (x, y int32) as a closed ring: removes every point equal to the one
    /// before it, the first compared with the last. Returns how many were removed.
    int quita_repetidos_anillo();
    /// Orders two one-byte arrays: smaller count first, then the bytes unsigned.
    int compara(const Clis& otra) const;

    // Selections: `indices` is a four-byte array of element positions.

    /// Deletes the listed elements (invalid and repeated positions are dropped from the list).
    int elimina_seleccion(Clis& indices);
    /// The last entry is the target: the other named elements move, as one block in list
    /// order, before the element at the target (a bad target means the end). Afterwards each
    /// entry but the last holds its element's new position.
    int mueve_seleccion(Clis& indices);
    /// As mueve_seleccion, leaving the originals in place.
    int copia_seleccion(Clis& indices);
    /// Pointer arrays: dest receives, in list order, the non-null pointers at the positions.
    void selecciona_punteros(const Clis& indices, Clis& dest) const;

    // Arrays of owned pointers.

    /// Frees every non-null pointer held, then the block.
    void libera_elementos();
    /// As libera_elementos; used as a destructor.
    void libera_punteros() { libera_elementos(); }
    /// As numero, first freeing the blocks of the elements dropped.
    int numero_punteros(int n);
    /// Frees the blocks of the n elements at pos and deletes them; outside the array: nothing.
    int elimina_punteros(int pos, int n);
    /// Appends the other's pointers and nulls its slots (ownership moves).
    int agrega_punteros(Clis& otra);

    // Arrays of arrays (lisanid.cpp): an array of element size sizeof(Clis) whose elements are
    // Clis arrays. The outer array owns the inner arrays' blocks: free it with libera_listas
    // (its destructor frees only the outer block). A new inner array has element size 4. On an
    // array of another element size these fail with "Tamaño incorrecto o insuficiente".

    /// An empty array of arrays.
    static Clis Clis_listas() { return Clis(sizeof(Clis)); }
    /// Appends a new inner array holding a copy of `lista` (copia_de: a byte length that is no
    /// multiple of 4 fails with "Tamaños incompatibles" and appends nothing).
    [[nodiscard]] int agrega_lista(const Clis& lista);
    /// Appends a new inner array that takes over `lista`'s block (traspasa).
    [[nodiscard]] int agrega_lista_moviendo(Clis& lista);
    /// Inserts at pos (< 0: the end) a new inner array with a copy of `lista`, or with its block
    /// when `mueve`. "Fuera de límites" when pos is beyond the count.
    [[nodiscard]] int inserta_lista(int pos, Clis& lista, bool mueve);
    /// Frees every inner array and the outer block, then appends copies of the other's inner
    /// arrays in order, stopping at the first failure.
    [[nodiscard]] int copia_listas(const Clis& otra);
    /// Appends copies of the other's inner arrays, stopping at the first failure.
    [[nodiscard]] int agrega_listas(const Clis& otra);
    /// Frees every inner array, then takes over the other's outer block (the other is left
    /// empty).
    [[nodiscard]] int traspasa_listas(Clis& otra);
    /// Frees and deletes up to n inner arrays from pos (stopping at the end). "Fuera de
    /// límites" when pos is outside 0..count.
    [[nodiscard]] int elimina_listas(int pos, int n);
    /// Frees every inner array, then the outer block.
    void libera_listas();

    // Records that own a text (lisanid.cpp): Centero_texto and Centeros_texto of lisanid.h, the
    // text a heap copy (duplica_texto, so an empty text is stored as null). The array owns the
    // texts: free it with libera_entero_texto / libera_enteros_texto. On an array of another
    // element size these fail with "Tamaño incorrecto o insuficiente".

    /// Appends {valor, copy of texto}. 0, or -1 (nothing appended).
    [[nodiscard]] int agrega_entero_texto(std::int32_t valor, const char* texto);
    /// Inserts {valor, copy of texto} at pos (< 0: the end). 0, or -1 when the insertion fails.
    [[nodiscard]] int inserta_entero_texto(int pos, std::int32_t valor, const char* texto);
    /// Frees the text of record pos and deletes the record; -1 ("Fuera de límites") when pos is
    /// outside the array.
    [[nodiscard]] int elimina_entero_texto(int pos);
    /// Frees every record's text, then the block.
    void libera_entero_texto();
    /// The same for {primero, segundo, text}.
    [[nodiscard]] int agrega_enteros_texto(std::int32_t primero, std::int32_t segundo,
                                           const char* texto);
    [[nodiscard]] int inserta_enteros_texto(int pos, std::int32_t primero, std::int32_t segundo,
                                            const char* texto);
    [[nodiscard]] int elimina_enteros_texto(int pos);
    void libera_enteros_texto();

    // Byte images (lisanid.cpp), appended to a one-byte buffer and read back from it at a
    // position that the reader advances. Little-endian: u32 byte length, then the elements.
    // A length or a block that runs past the buffer fails with "Fuera de límites"; a failed
    // read leaves the array and the position as they were.

    /// Appends the array's image. 0, or -1 (an array over 2 GB fails with "Tamaño incorrecto o
    /// insuficiente").
    [[nodiscard]] int graba_imagen(Clis& buffer) const;
    /// Replaces the contents by the image at pos: length / element size elements; pos advances
    /// past the whole length.
    [[nodiscard]] int lee_imagen(const Clis& buffer, std::int32_t& pos);
    /// Arrays of arrays: u32 number of inner arrays, then the image of each.
    [[nodiscard]] int graba_imagen_listas(Clis& buffer) const;
    /// Frees the current inner arrays and reads the image; every inner array comes back with
    /// element size 4 (images carry no element size).
    [[nodiscard]] int lee_imagen_listas(const Clis& buffer, std::int32_t& pos);

    /// Standard CRC-32 (zip's) of the first n bytes (n = -1, or more than it holds: all its
    /// bytes); 0 for an array without block (encripta.cpp).
    std::uint32_t crc(int n = -1) const;

    // Sorting and searching (lisord.cpp). A key is a kind (CLAVE_* of lisord.h; n > 0 is n raw
    // bytes, 0 the whole element) and its byte offset in the element. Searches and ordered
    // insertions follow the process-wide direction of the last keyed sort (orden_descendente).

    /// Sorts by the key at `desplazamiento` (for CLAVE_DESPLAZAMIENTO, the address of the text
    /// pool), and sets the process-wide direction. Equal keys end in no defined order. Returns 0;
    /// a kind that is not known is returned unchanged with the order untouched; -1 after
    /// recording "Tamaño incorrecto o insuficiente" when the key does not fit in the element.
    int ordena(int clase, std::intptr_t desplazamiento, bool descendente);
    /// Binary search by (kind, offset) of an array sorted by that key; `clave` points at a record
    /// laid out like an element (for an int32 key at offset 0, at the integer). Position + 1 when
    /// found, else 0; *pos (optional) receives the position found or the insertion position.
    /// Kinds -91, -440 and -441 and unknown kinds answer 0.
    int busca_ordenada(const void* clave, int clase, std::intptr_t desplazamiento,
                       int* pos = nullptr) const;
    /// Nonzero when the int32 `valor` is in the sorted array of int32.
    int busca_entero(std::int32_t valor) const;
    /// Inserts the element at its sorted place unless an equal key exists: 0 inserted, 1 already
    /// present, -1 on failure. *pos receives the position.
    int inserta_ordenado(const void* elemento, int clase, std::intptr_t desplazamiento,
                         int* pos = nullptr);
    /// Deletes the element with an equal key: 0 deleted, 1 absent, -1 on failure; *pos receives
    /// the position found or the insertion position.
    int elimina_clave(const void* clave, int clase, std::intptr_t desplazamiento,
                      int* pos = nullptr);

    /// Sorts ascending by the raw key (`longitud` is the kind), then keeps one element of each run
    /// of equal raw keys of `longitud` bytes (<= 0 or too long: the element; the offset moved back
    /// when the key would pass the element's end).
    int ordena_unicos(int longitud, int desplazamiento);
    /// Appends n elements, then ordena_unicos.
    int agrega_unicos(const void* datos, int n, int longitud, int desplazamiento);
    /// Appends n elements, sorts by the raw key and removes both elements of every pair of equal
    /// neighbours: adding an element twice takes it out again.
    int agrega_alternando(const void* datos, int n, int longitud, int desplazamiento);
    /// Deletes every element whose raw key equals that of any of the n elements at `datos`.
    int elimina_lista(const void* datos, int n, int longitud, int desplazamiento);
    /// Appends to the int32 array `salida` the positions of the elements that match: all for "*";
    /// with longitud -1 those whose text at the offset matches the pattern expression; otherwise
    /// those whose raw key equals the pattern's bytes. 0; 1 when an append failed; -1 after
    /// recording "Tamaño incorrecto o insuficiente" when `salida` is not an int32 array.
    int busca_todos(Clis& salida, const char* patron, int longitud, int desplazamiento) const;

    /// Sorts with a caller comparison (the direction setting is left alone). Returns 0.
    int ordena_funcion(Fcompara compara);
    int ordena_con(FcomparaCon compara, void* contexto);
    /// Binary search with a caller comparison of (element, key); answers as busca_ordenada.
    int busca_con(const void* clave, FcomparaCon compara, void* contexto, int* pos = nullptr) const;
    int busca_funcion(const void* clave, Fcompara compara, int* pos = nullptr) const;

    // Sorted sets of fixed records: pairs, triples and quadruples of int32, and Centero_real
    // (lisord.h). The key argument is a record laid out like an element. Their comparisons
    // follow the process-wide direction too. An array of another element size fails with
    // "Tamaño incorrecto o insuficiente".
    //   ordena_*:  by the set's order.
    //   elimina_*: 0 deleted, 1 absent, -1 on failure (*pos: the position).
    //   agrega_*:  1 present, 0 inserted, -1 on failure (*pos: the position).
    //   alterna_*: modo -1 deletes when present, 1 inserts when absent, 2 both, 0 only finds;
    //              position + 1 when present or inserted, else 0 (-1 on failure); *pos
    //              receives the position, or -1 when the array changed.

    int ordena_pares(bool descendente);
    int elimina_par(const std::int32_t* par, int* pos = nullptr);
    int agrega_par(const std::int32_t* par, int* pos = nullptr);
    int alterna_par(const std::int32_t* par, int modo, int* pos = nullptr);

    int ordena_ternas(bool descendente);
    int elimina_terna(const std::int32_t* terna, int* pos = nullptr);
    int agrega_terna(const std::int32_t* terna, int* pos = nullptr);
    int alterna_terna(const std::int32_t* terna, int modo, int* pos = nullptr);

    int ordena_cuaternas(bool descendente);
    int elimina_cuaterna(const std::int32_t* cuaterna, int* pos = nullptr);
    int agrega_cuaterna(const std::int32_t* cuaterna, int* pos = nullptr);
    int alterna_cuaterna(const std::int32_t* cuaterna, int modo, int* pos = nullptr);

    int ordena_entero_real(bool descendente);
    int elimina_entero_real(const Centero_real& clave, int* pos = nullptr);
    int agrega_entero_real(const Centero_real& elemento, int* pos = nullptr);
    int alterna_entero_real(const Centero_real& clave, int modo, int* pos = nullptr);

    /// Swaps the two int32 of every pair.
    void invierte_pares();

    // Text buffers (listxt.cpp): a one-byte array as a growable 1252 text. Text operations on
    // an array whose element size is not 1 fail with "Tamaño incorrecto o insuficiente".

    /// The array holds exactly the text (its length divided by the element size elements; null
    /// counts as empty).
    int pon_texto(const char* texto);
    /// The array holds exactly the formatted text (at most 4095 characters, longer output cut);
    /// a null or empty format leaves it unchanged.
    int formato(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    /// Appends the text.
    int agrega_texto(const char* texto);
    /// Appends n elements.
    int agrega_elementos(const void* src, int n);
    /// Appends the formatted text (at most 4095 characters); a null or empty format appends
    /// nothing.
    int agrega_formato(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    /// Appends the format, formatted only when it contains "%" (at most 4095 characters), then
    /// "\r\n"; a null or empty format appends only "\r\n".
    int agrega_linea(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    /// Appends the text as a new line: the buffer's trailing blanks and control characters go and,
    /// if anything remains, "\r\n" precedes the text. A null or empty text does nothing.
    int agrega_renglon(const char* texto);
    /// Inserts the text's characters at pos.
    int inserta_texto(int pos, const char* texto);
    /// Replaces the m characters at pos by the text.
    int sustituye_texto(int pos, int m, const char* texto);
    /// Replaces `que` (found with busca_texto in comparison mode `modo`: -1 exact, 0 sort order,
    /// 1 to 3 a comparison table) by `con` (null: nothing); with `todos` every occurrence, the
    /// search resuming after each replacement. An empty `que` does nothing.
    int reemplaza_texto(const char* que, const char* con, bool todos, int modo);

    /// Removes the leading and trailing bytes 1 to 32 in place.
    int recorta();
    /// Removes the trailing bytes 1 to 32.
    int recorta_final();
    /// Tabs, CRs and 0x1A become blanks; the blanks before each LF and at the end go. So CR LF
    /// line ends become LF.
    int normaliza_lineas();
    /// normaliza_lineas, then every LF becomes CR LF.
    int lineas_crlf();
    /// Replaces every tab by blanks up to the next multiple of `ancho` (columns from the last LF).
    /// Nothing for ancho < 1.
    int expande_tabuladores(int ancho);
    /// Rewrites lines of fields separated by `separador` as a table: every field but a line's
    /// last is trimmed, padded to its column's widest field and followed by the separator; every
    /// line ends in CR LF.
    int alinea_columnas(char separador);

    /// The array receives the n bytes with every byte below 32, from 128 to 159, and "#" written
    /// as "#" and the byte plus 32 (LF is "#*", "#" is "#C"), so any bytes travel in a text line.
    int codifica_escapes(const void* datos, int n);
    /// The inverse: when exactly n bytes result they are copied to `dest` (the array is left as it
    /// was); otherwise "Tamaño incorrecto o insuficiente".
    int decodifica_escapes(void* dest, int n) const;

    // Number lists (listxt.cpp): int32 or double arrays to and from their texts.

    /// Appends to the one-byte `dest` the int32 elements in decimal, separated by the character.
    int enteros_a_texto(Clis& dest, char separador) const;
    /// The same for doubles ("%.15g").
    int reales_a_texto(Clis& dest, char separador) const;
    /// The same texts as a new string.
    Cadena enteros_a_cadena(char separador) const;
    Cadena reales_a_cadena(char separador) const;
    /// Unless `agrega`, empties the int32 array; then appends each trimmed field of the text
    /// (separator 0: any blank, tab, CR or LF) read as an integer (atol).
    int enteros_de_texto(const char* texto, char separador, bool agrega = false);
    /// The same into doubles (atof).
    int reales_de_texto(const char* texto, char separador, bool agrega = false);
    /// Appends the numbers of a string: the one at its start, then one after each separator.
    int enteros_de_cadena(const Cadena& cadena, char separador);
    int reales_de_cadena(const Cadena& cadena, char separador);

private:
#pragma GCC diagnostic push
    // Inlined into agrega, the paths of the sizes that the element does not have are never
    // taken, but GCC cannot tell.
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    template <class T> int agrega_fijo(const void* elem)
    {
        T v;
        std::memcpy(&v, elem, sizeof v); // first: growing may move the block elem lies in
        const std::int32_t n = m_numero;
        if (n + 1 + (sizeof v == 1) > m_capacidad) [[unlikely]] {
            char* d = hueco_al_final();
            if (!d)
                return -1;
            std::memcpy(d, &v, sizeof v);
            return 0;
        }
        char* d = m_datos + static_cast<std::ptrdiff_t>(n) * static_cast<std::ptrdiff_t>(sizeof v);
        std::memcpy(d, &v, sizeof v);
        if constexpr (sizeof v == 1)
            d[1] = 0;
        // Stored after the element, so that the next append finds the count in a register.
        m_numero = n + 1;
        return 0;
    }
    int agrega_general(const char* elem)
    {
        // An element of this array is found again by its offset once the block has grown.
        const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(m_capacidad) * m_tam;
        const std::ptrdiff_t desde =
            m_datos && elem >= m_datos && elem < m_datos + bytes ? elem - m_datos : -1;
        const std::int32_t n = m_numero;
        if (n + 1 > m_capacidad) {
            char* d = hueco_al_final();
            if (!d)
                return -1;
            std::memmove(d, desde >= 0 ? m_datos + desde : elem, static_cast<std::size_t>(m_tam));
            return 0;
        }
        std::memmove(m_datos + static_cast<std::ptrdiff_t>(n) * m_tam, elem,
                     static_cast<std::size_t>(m_tam));
        m_numero = n + 1;
        return 0;
    }
#pragma GCC diagnostic pop
    /// Grows the count by one (growth path of agrega): the new element, or null.
    char* hueco_al_final();
    void* elemento_vacio() const;
    bool dentro(const void* p) const;
    int selecciona(Clis& indices, bool mueve);

    std::int32_t m_numero = 0;
    std::int32_t m_capacidad = 0;
    std::int32_t m_tam;
    char* m_datos = nullptr;
};
