// Cadena, the string of the class library: a 1252 text and its length, able to borrow a
// text that belongs to someone else until the first change; Ccadenas, a list of them; and the
// ring of 32 temporaries behind the concatenation operators. No Qt.
#pragma once
#include <cstdint>

#include "framework/core/lis.h"

/// A text (1252, zero-terminated) and a length. A negative length marks a borrowed text of
/// that many characters: it is read where it lies and copied into an owned buffer by the
/// first change (the in-place case conversions excepted: they convert a borrowed text where
/// it lies). The lender keeps a borrowed text alive. An empty string borrows nothing.
///
/// Positions: a negative position p stands for p + length + 1 (-1 is the end); a range (i, j)
/// is valid when 0 <= i <= j <= length. Invalid ranges change nothing.
class Cadena
{
public:
    Cadena() = default;
    /// `texto`'s first n characters (n < 0: all), copied or, with `presta`, borrowed.
    explicit Cadena(const char* texto, int n = -1, bool presta = false);
    /// Cadena_copia: as copia(otra, presta).
    Cadena(const Cadena& otra, bool presta);
    Cadena(const Cadena& otra); // copia(otra, false): a borrower stays a borrower
    Cadena(Cadena&& otra) noexcept;
    /// asigna_toma: a ring temporary is taken over, any other string copied.
    Cadena& operator=(const Cadena& otra) { return asigna_toma(otra); }
    Cadena& operator=(Cadena&& otra) noexcept { return toma(otra); }
    ~Cadena() { libera(); }

    static Cadena Cadena_entero(std::int32_t i);
    static Cadena Cadena_real(double x); // shortest form, 14 significant digits

    /// Frees an owned buffer (a borrowed text is only forgotten); the string becomes empty.
    void libera();
    int longitud() const { return m_longitud < 0 ? -m_longitud : m_longitud; }
    /// The text, "" when empty: never null.
    const char* texto() const { return m_longitud == 0 ? "" : m_texto; }
    /// Address of character i (negative: from the end, -1 the last); outside the text, the
    /// address of one process-wide spare character.
    char* caracter(int i);
    bool igual(const Cadena& otra) const { return compara(otra, -1) == 0; }
    bool distinta(const Cadena& otra) const { return !igual(otra); }
    bool no_vacia() const { return texto()[0] != 0; }
    /// Copies at most `max` characters (max < 0: 255) into `buffer` and terminates it there.
    char* copia_a(char* buffer, int max) const;

    Cadena& asigna(const char* texto, int n = -1, bool presta = false);
    /// Assignment from another string; a borrowing one, or any with `presta`, is borrowed.
    Cadena& copia(const Cadena& otra, bool presta = false);
    /// Takes over the other's text as it is (owned or borrowed); the other is left empty.
    Cadena& toma(Cadena& otra);
    Cadena& asigna_toma(const Cadena& otra);
    Cadena& asigna_entero(std::int32_t i);
    Cadena& asigna_real(double x);
    /// The characters of `fuente` from i up to j; bad bounds leave this string unchanged.
    Cadena& asigna_subcadena(const Cadena& fuente, int i, int j);
    /// Sets the length (n < 0 adds |n|; 0 releases the text). A borrowed text is dropped, not
    /// copied. Returns the buffer; null when released or when the heap refuses (the string is
    /// then empty).
    char* pon_longitud(int n);

    /// Appends n characters of `texto` (n < 0: all).
    Cadena& agrega(const char* texto, int n = -1);
    Cadena& agrega_cadena(const Cadena& otra);
    Cadena& agrega_caracter(char c);
    Cadena& agrega_entero(std::int32_t i);
    Cadena& agrega_real(double x);

    /// Deletes from i up to j. 0, or 1 after recording the internal-condition message.
    int elimina(int i, int j);
    Cadena& reemplaza_rango(int i, int j, const Cadena& otra);
    /// Replaces the first occurrence of `que` (exact) by `con`; with `todos`, every one.
    Cadena& reemplaza(const Cadena& que, const Cadena& con, bool todos);
    Cadena& reemplaza_caracter(char c1, char c2);
    /// Removes blanks (codes 1 to 32): 0 at the start, 1 both ends, 2 at the end, 3 everywhere.
    Cadena& recorta(int modo);
    /// Maps every character through table n (1 small, 2 capital, 3 base letter); 0 nothing.
    Cadena& convierte(int n);
    Cadena& convierte_tabla2() { return convierte(2); }
    Cadena& minusculas();
    Cadena& mayusculas();
    Cadena& sin_acentos();

    /// `resultado` receives the characters from i up to j, or becomes empty.
    Cadena& subcadena(Cadena& resultado, int i, int j) const;
    /// A new owned string with the characters from i up to j.
    Cadena extrae(int i, int j = -1) const;
    /// A new string with the trailing number (its last six digits at most) one higher, written
    /// with at least as many digits ("A09" "A10", "A" "A1"); with `antes_extension` the number
    /// before the last "." ("plano.dwg" "plano1.dwg"). This string is left unchanged.
    Cadena incrementa(bool antes_extension) const;
    /// The characters before the first digit (with `puntuacion`, also before the first of
    /// ".,:;-_+*'´").
    Cadena& parte_no_numerica(Cadena& resultado, bool puntuacion) const;

    // Searches: a position, or -1. Exact comparison; the skipping kinds are those of busca.h.
    int busca_caracter(char c, int desde = 0, int salto = 0) const;
    int busca_caracter_atras(char c) const;
    int busca_texto(const Cadena& otra, int desde = 0, int salto = 0) const;
    int busca_texto_atras(const Cadena& otra) const;
    int busca_alguno(const Cadena& conjunto, int desde = 0) const;
    int busca_alguno_atras(const Cadena& conjunto) const;
    /// Position of the character closing the quote or bracket at `desde`.
    int cierre(int desde, bool anidado) const;
    /// <0, 0, >0: differing first characters decide as signed bytes; otherwise compara_texto
    /// mode 0 over n characters (-1: whole).
    int compara(const Cadena& otra, int n = -1) const;
    /// How many leading characters the two texts share (exact bytes).
    int prefijo_comun(const Cadena& otra, bool palabras) const;

    /// Whether this string is one of the 32 ring temporaries.
    bool es_temporal() const;

private:
    friend class Clis;
    bool hace_propio();
    bool dentro(const char* p) const;

    char* m_texto = nullptr;
    std::int32_t m_longitud = 0; // < 0: borrowed
};

/// A list of strings, each owning or borrowing its text. Not copyable.
class Ccadenas
{
public:
    Ccadenas() = default;
    ~Ccadenas() { libera(); }
    Ccadenas(const Ccadenas&) = delete;
    Ccadenas& operator=(const Ccadenas&) = delete;

    int numero() const { return m_elementos.numero(); }
    /// Element i, wrapped as Clis::elemento; an empty list yields an empty scratch string.
    Cadena& elemento(int i);
    Cadena& operator[](int i) { return elemento(i); }
    /// Appends empty strings up to n, or releases those beyond n. 0 or the list's failure.
    int pon_numero(int n);
    /// Appends a copy of the string (a borrower stays a borrower); returns the new element.
    Cadena& agrega(const Cadena& cadena);
    /// Empties the list, then appends each piece of `texto` between separators (trimmed at
    /// both ends with `recorta`); a final separator yields a last empty piece.
    void separa(const char* texto, char separador, bool recorta);
    /// `resultado` becomes every element followed by the separator.
    Cadena& une(Cadena& resultado, char separador) const;
    /// `resultado` becomes the leading characters shared by every element; with `quita` each
    /// element loses them.
    Cadena& prefijo_comun(Cadena& resultado, bool palabras, bool quita);
    /// Releases every element and frees the list.
    void libera();

private:
    Cadena m_plantilla; // always empty: what new elements are made of
    Clis m_elementos{sizeof(Cadena)};
};

/// The next of the 32 ring temporaries, emptied; it keeps its text during the next 31 requests.
Cadena& cadena_temporal();

// Concatenation: each builds its result in the next ring temporary and returns an owned copy.
Cadena concatena_texto_cadena(const char* a, const Cadena& b);
Cadena concatena_caracter_cadena(char a, const Cadena& b);
Cadena concatena_entero_cadena(std::int32_t a, const Cadena& b);
Cadena concatena_cadenas(const Cadena& a, const Cadena& b);
Cadena concatena_cadena_texto(const Cadena& a, const char* b);
Cadena concatena_cadena_caracter(const Cadena& a, char b);
Cadena concatena_cadena_entero(const Cadena& a, std::int32_t b);

inline Cadena operator+(const char* a, const Cadena& b)
{
    return concatena_texto_cadena(a, b);
}
inline Cadena operator+(char a, const Cadena& b)
{
    return concatena_caracter_cadena(a, b);
}
inline Cadena operator+(std::int32_t a, const Cadena& b)
{
    return concatena_entero_cadena(a, b);
}
inline Cadena operator+(const Cadena& a, const Cadena& b)
{
    return concatena_cadenas(a, b);
}
inline Cadena operator+(const Cadena& a, const char* b)
{
    return concatena_cadena_texto(a, b);
}
inline Cadena operator+(const Cadena& a, char b)
{
    return concatena_cadena_caracter(a, b);
}
inline Cadena operator+(const Cadena& a, std::int32_t b)
{
    return concatena_cadena_entero(a, b);
}
