// Clis: the one container of the class library, a growable array of fixed-size elements
// stored back to back in one C-heap block. Untyped: an element is a run of bytes. No Qt.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

class Cadena;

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
        // Inline fast path while there is room; growing goes through escribe.
        if (m_numero + 1 + (m_tam == 1) > m_capacidad)
            return escribe(elem, 1, -1);
        char* d = m_datos + static_cast<std::ptrdiff_t>(m_numero) * m_tam;
        std::memmove(d, elem, static_cast<std::size_t>(m_tam));
        if (m_tam == 1)
            d[1] = 0;
        ++m_numero;
        return 0;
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

private:
    void* elemento_vacio() const;
    bool dentro(const void* p) const;
    int selecciona(Clis& indices, bool mueve);

    std::int32_t m_numero = 0;
    std::int32_t m_capacidad = 0;
    std::int32_t m_tam;
    char* m_datos = nullptr;
};
