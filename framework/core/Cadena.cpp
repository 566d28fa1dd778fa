/*
 * Implements Cadena, a byte string whose sign of m_longitud marks ownership. A non-negative value
 * means it owns a heap buffer m_texto of that many bytes plus a terminator. A negative value means
 * it borrows another text of that length: libera drops it without freeing it, and hace_propio
 * turns it into an owned copy before edits. Range-taking methods accept negative positions counted
 * from the end, and searches go through Vista_cadena so helpers see text terminated at the
 * string's length. Ccadenas is a list of Cadena; one static 32-slot instance is a ring of
 * temporaries in which the concatenation functions build results before returning owned copies.
 */
#include "framework/core/Cadena.h"

#include <cstring>
#include <new>
#include <string>

#include "framework/core/busca.h"
#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/intern/texto.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"

using intern::es_blanco;
using intern::es_digito;

namespace
{

// Target returned by caracter for an out-of-range index; it is reset to 0 on each such call, so
// writes through that pointer reach no string.
char g_caracter_sobrante;

// Maps a negative position to one counted from the end, where -1 is the end itself: with longitud
// 6, -1 gives 6 and -3 gives 4; non-negative positions pass unchanged.
int posicion_cadena(int p, int longitud)
{
    return p < 0 ? p + longitud + 1 : p;
}

// True when [i, j) is a valid, possibly empty, range within a string of longitud bytes.
bool rango_cadena(int i, int j, int longitud)
{
    return 0 <= i && i <= j && j <= longitud;
}

// A string's text terminated at its length: a borrowed text may run on past it.
class Vista_cadena
{
public:
    // Uses the text in place when the byte at its length is already zero, otherwise keeps a
    // terminated copy in m_copia, so p() is valid only while this view lives.
    explicit Vista_cadena(const Cadena& c)
    {
        const char* t = c.texto();
        const auto l = static_cast<std::size_t>(c.longitud());
        if (t[l] == 0) {
            m_p = t;
        } else {
            m_copia.assign(t, l);
            m_p = m_copia.c_str();
        }
    }
    const char* p() const { return m_p; }

private:
    std::string m_copia;
    const char* m_p;
};

// Turns a pointer returned by a search helper into an offset from base, with a null result
// becoming -1.
int posicion_de(const char* base, const char* r)
{
    return r ? static_cast<int>(r - base) : -1;
}

// The ring of temporaries, created on first use, and its index.
Ccadenas* anillo_cadenas()
{
    static Ccadenas anillo;
    static bool hecho = false;
    // Sizing is retried on each call until pon_numero succeeds; until then callers get null and
    // fall back to one-off temporaries.
    if (!hecho && anillo.pon_numero(32) == 0)
        hecho = true;
    return hecho ? &anillo : nullptr;
}

// Index of the last slot handed out; starting at -1 makes the first slot 0, and it wraps from 31
// back to 0.
int g_indice_anillo = -1;

// The next temporary, skipping the operands, which may themselves be ring temporaries.
Cadena& siguiente_temporal(const Cadena* a, const Cadena* b)
{
    Ccadenas* anillo = anillo_cadenas();
    // Without a ring, a fresh empty Cadena is constructed in memory from memoria_temporal.
    if (!anillo) {
        void* p = memoria_temporal(sizeof(Cadena), 1);
        return *new (p) Cadena();
    }
    // With 32 slots and at most two skipped, the loop ends within three steps; the chosen slot is
    // emptied, so contents an earlier caller left there are gone.
    for (;;) {
        g_indice_anillo = g_indice_anillo >= 31 ? 0 : g_indice_anillo + 1;
        Cadena& t = anillo->elemento(g_indice_anillo);
        if (&t == a || &t == b)
            continue;
        t.libera();
        return t;
    }
}

// Returns by value a new Cadena built from the temporary's text and length, so callers never hold
// the ring slot, which a later call reuses.
Cadena copia_propia(const Cadena& t)
{
    return Cadena(t.texto(), t.longitud());
}

} // namespace

// --------------------------------------------------------------------------- Cadena

Cadena::Cadena(const char* texto, int n, bool presta)
{
    asigna(texto, n, presta);
}

Cadena::Cadena(const Cadena& otra, bool presta)
{
    copia(otra, presta);
}

Cadena::Cadena(const Cadena& otra)
{
    copia(otra, false);
}

// Takes the pointer and the signed length, so a borrowed text stays borrowed, and leaves the
// source empty.
Cadena::Cadena(Cadena&& otra) noexcept : m_texto(otra.m_texto), m_longitud(otra.m_longitud)
{
    otra.m_texto = nullptr;
    otra.m_longitud = 0;
}

Cadena Cadena::Cadena_entero(std::int32_t i)
{
    Cadena c;
    c.asigna_entero(i);
    return c;
}

Cadena Cadena::Cadena_real(double x)
{
    Cadena c;
    c.asigna_real(x);
    return c;
}

void Cadena::libera()
{
    // Only an owned buffer, with non-negative length, is passed to alibera; a borrowed text is
    // just dropped.
    if (m_longitud >= 0)
        alibera(&m_texto);
    m_texto = nullptr;
    m_longitud = 0;
}

bool Cadena::hace_propio()
{
    if (m_longitud >= 0)
        return true;
    // Example: a borrowed three-byte text has m_longitud -3; it gets a four-byte buffer holding
    // the bytes plus a zero, and m_longitud becomes 3. On allocation failure the string ends empty
    // and false is returned.
    const int n = -m_longitud;
    char* p = nullptr;
    amalloc(&p, static_cast<std::size_t>(n) + 1);
    if (!p) {
        m_texto = nullptr;
        m_longitud = 0;
        return false;
    }
    std::memcpy(p, m_texto, static_cast<std::size_t>(n));
    p[n] = 0;
    m_texto = p;
    m_longitud = n;
    return true;
}

bool Cadena::dentro(const char* p) const
{
    // Also accepts the terminator position; a borrowed or empty string never counts, so only own
    // buffers that pon_longitud may reallocate are detected.
    return m_longitud > 0 && m_texto && p >= m_texto && p <= m_texto + m_longitud;
}

char* Cadena::caracter(int i)
{
    const int l = longitud();
    // Unlike posicion_cadena, -1 here is the last character, not the end: with longitud 4, i = -1
    // gives 3.
    if (i < 0)
        i += l;
    if (i < 0 || i >= l) {
        g_caracter_sobrante = 0;
        return &g_caracter_sobrante;
    }
    return m_texto + i;
}

char* Cadena::copia_a(char* buffer, int max) const
{
    if (!buffer)
        return buffer;
    // A negative max means 255. The buffer must hold max + 1 bytes, as a zero is written after the
    // n copied bytes, n being the smaller of longitud() and max.
    if (max < 0)
        max = 255;
    const int n = longitud() < max ? longitud() : max;
    std::memmove(buffer, texto(), static_cast<std::size_t>(n));
    buffer[n] = 0;
    return buffer;
}

Cadena& Cadena::asigna(const char* texto, int n, bool presta)
{
    // A null text counts as empty and a negative n means the text's strlen.
    if (!texto)
        n = 0;
    else if (n < 0)
        n = static_cast<int>(std::strlen(texto));
    // Borrowing frees any own buffer and stores the pointer with the length negated; with n of 0
    // the string is left empty.
    if (presta) {
        libera();
        if (n > 0) {
            m_texto = const_cast<char*>(texto);
            m_longitud = -n;
        }
        return *this;
    }
    // When the source lies in this string's own buffer, pon_longitud could move it before the
    // copy, so the bytes go through a std::string first.
    if (n > 0 && dentro(texto)) {
        const std::string copia(texto, static_cast<std::size_t>(n));
        return asigna(copia.c_str(), n, false);
    }
    // For n of 0 pon_longitud frees and returns null, so nothing is copied.
    char* d = pon_longitud(n);
    if (d)
        std::memcpy(d, texto, static_cast<std::size_t>(n));
    return *this;
}

Cadena& Cadena::copia(const Cadena& otra, bool presta)
{
    if (&otra == this)
        return *this;
    // Copying a borrowing string borrows the same text again; only an owned source with presta
    // false gets a new buffer.
    if (otra.m_longitud < 0 || presta)
        return asigna(otra.texto(), otra.longitud(), true);
    return asigna(otra.texto(), otra.longitud(), false);
}

Cadena& Cadena::toma(Cadena& otra)
{
    if (&otra == this)
        return *this;
    // The old contents are freed first; the taken buffer keeps its ownership sign, and the other
    // string ends empty.
    libera();
    m_texto = otra.m_texto;
    m_longitud = otra.m_longitud;
    otra.m_texto = nullptr;
    otra.m_longitud = 0;
    return *this;
}

Cadena& Cadena::asigna_toma(const Cadena& otra)
{
    // A ring temporary gives up its buffer instead of being copied, leaving that slot empty.
    if (otra.es_temporal())
        return toma(const_cast<Cadena&>(otra));
    return copia(otra, false);
}

Cadena& Cadena::asigna_entero(std::int32_t i)
{
    return asigna(formatea("%d", i));
}

Cadena& Cadena::asigna_real(double x)
{
    return asigna(real_texto(x, -1));
}

Cadena& Cadena::asigna_subcadena(const Cadena& fuente, int i, int j)
{
    const int l = fuente.longitud();
    i = posicion_cadena(i, l);
    j = posicion_cadena(j, l);
    // An out-of-range request leaves this string unchanged; fuente may be this string, which
    // asigna handles.
    if (!rango_cadena(i, j, l))
        return *this;
    return asigna(fuente.texto() + i, j - i);
}

char* Cadena::pon_longitud(int n)
{
    // A negative n grows by its magnitude: longitud 5 and n of -3 give 8.
    if (n < 0)
        n = longitud() - n;
    if (n == 0) {
        libera();
        return nullptr;
    }
    // Callers that need the borrowed bytes must call hace_propio first, as agrega does.
    if (m_longitud < 0) {
        m_texto = nullptr; // a borrowed text is dropped, not copied
        m_longitud = 0;
    }
    // The buffer is reallocated only when missing or growing; shrinking keeps it and just moves
    // the terminator. Bytes between the old and new length are not set here.
    if (!m_texto || n > m_longitud) {
        arealloc(&m_texto, static_cast<std::size_t>(n) + 1);
        if (!m_texto) {
            m_longitud = 0;
            return nullptr;
        }
    }
    m_texto[n] = 0;
    m_longitud = n;
    return m_texto;
}

Cadena& Cadena::agrega(const char* texto, int n)
{
    if (!texto)
        return *this;
    if (n < 0)
        n = static_cast<int>(std::strlen(texto));
    if (n == 0)
        return *this;
    if (dentro(texto)) {
        // The buffer may move while growing.
        const std::string copia(texto, static_cast<std::size_t>(n));
        return agrega(copia.c_str(), n);
    }
    // Made owned first, since pon_longitud would drop a borrowed text.
    if (!hace_propio())
        return *this;
    const int l = m_longitud;
    // Appends at the old end l: "ab" plus "cd" grows to 4 and copies at offset 2.
    if (pon_longitud(l + n))
        std::memcpy(m_texto + l, texto, static_cast<std::size_t>(n));
    return *this;
}

Cadena& Cadena::agrega_cadena(const Cadena& otra)
{
    return agrega(otra.texto(), otra.longitud());
}

Cadena& Cadena::agrega_caracter(char c)
{
    // Passing length 1 means c needs no terminator.
    return agrega(&c, 1);
}

Cadena& Cadena::agrega_entero(std::int32_t i)
{
    return agrega(formatea("%d", i));
}

Cadena& Cadena::agrega_real(double x)
{
    return agrega(real_texto(x, -1));
}

int Cadena::elimina(int i, int j)
{
    hace_propio();
    const int l = longitud();
    i = posicion_cadena(i, l);
    j = posicion_cadena(j, l);
    // Bad ranges are reported through error_mensaje and return 1; success returns 0.
    if (!rango_cadena(i, j, l)) {
        error_mensaje("%s\n%s : %d", "i<0 || i>j || j>num", "Cadena", 156);
        return 1;
    }
    if (i == j)
        return 0;
    // Removes [i, j), moving the tail with its terminator: "abcdef" with (1, 3) becomes "adef",
    // and (-3, -1) removes the last two bytes.
    std::memmove(m_texto + i, m_texto + j, static_cast<std::size_t>(l - j + 1));
    m_longitud = l - (j - i);
    return 0;
}

Cadena& Cadena::reemplaza_rango(int i, int j, const Cadena& otra)
{
    hace_propio();
    const int l = longitud();
    i = posicion_cadena(i, l);
    j = posicion_cadena(j, l);
    if (!rango_cadena(i, j, l))
        return *this;
    // The other may be this very string.
    const std::string nuevo(otra.texto(), static_cast<std::size_t>(otra.longitud()));
    const int largo = static_cast<int>(nuevo.size());
    // g is the change in length. Example: "abcdef" with [1, 3) replaced by "XYZW" gives g = 2; the
    // buffer grows to 8, "def" moves from 3 to 5, XYZW lands at 1, giving "aXYZWdef".
    const int g = i + largo - j;
    if (g > 0) {
        if (!pon_longitud(l + g))
            return *this;
        // Growing needs no terminator move, as pon_longitud already wrote one at the new length.
        std::memmove(m_texto + j + g, m_texto + j, static_cast<std::size_t>(l - j));
    } else if (g < 0) {
        // Shrinking moves the tail together with its terminator and keeps the buffer.
        std::memmove(m_texto + j + g, m_texto + j, static_cast<std::size_t>(l - j + 1));
        m_longitud = l + g;
    }
    if (largo > 0)
        std::memcpy(m_texto + i, nuevo.data(), nuevo.size());
    return *this;
}

Cadena& Cadena::reemplaza(const Cadena& que, const Cadena& con, bool todos)
{
    // An empty pattern would match everywhere, so it is ignored.
    if (que.longitud() == 0)
        return *this;
    // que and con may be this string or lie within it, so they are copied before the first change.
    const Cadena q(que.texto(), que.longitud());
    const Cadena c(con.texto(), con.longitud());
    for (int desde = 0;;) {
        const int p = busca_texto(q, desde, 0);
        if (p < 0)
            break;
        reemplaza_rango(p, p + q.longitud(), c);
        if (!todos)
            break;
        // Searching resumes after the inserted text, so a replacement containing the pattern is
        // not matched again: "aaa" with "a" to "ba" gives "bababa".
        desde = p + c.longitud();
    }
    return *this;
}

Cadena& Cadena::reemplaza_caracter(char c1, char c2)
{
    // Made owned first so a borrowed text is never written.
    if (!hace_propio())
        return *this;
    for (int i = 0; i < m_longitud; ++i)
        if (m_texto[i] == c1)
            m_texto[i] = c2;
    return *this;
}

// modo 0 trims the left, 2 the right, 1 both ends, 3 removes every blank anywhere; other values
// only make the string owned.
Cadena& Cadena::recorta(int modo)
{
    if (!hace_propio() || m_longitud == 0)
        return *this;
    int l = m_longitud;
    if (modo == 3) {
        int k = 0;
        for (int i = 0; i < l; ++i)
            if (!es_blanco(m_texto[i]))
                m_texto[k++] = m_texto[i];
        m_texto[k] = 0;
        m_longitud = k;
        return *this;
    }
    // The right side is trimmed first so the left-side memmove uses the shortened length, carrying
    // the terminator with it.
    if (modo == 1 || modo == 2) {
        while (l > 0 && es_blanco(m_texto[l - 1]))
            --l;
        m_texto[l] = 0;
        m_longitud = l;
    }
    if (modo == 0 || modo == 1) {
        int k = 0;
        while (k < l && es_blanco(m_texto[k]))
            ++k;
        if (k > 0) {
            std::memmove(m_texto, m_texto + k, static_cast<std::size_t>(l - k + 1));
            m_longitud = l - k;
        }
    }
    return *this;
}

Cadena& Cadena::convierte(int n)
{
    // Only tables 1 to 3 are applied; each of the longitud() bytes, zeros included, is mapped.
    if (n < 1 || n > 3)
        return *this;
    const auto& tabla = tablas_comparacion[static_cast<std::size_t>(n)];
    for (int i = 0, l = longitud(); i < l; ++i)
        m_texto[i] = static_cast<char>(tabla[static_cast<unsigned char>(m_texto[i])]);
    return *this;
}

namespace
{

// Maps bytes up to the first zero, so unlike convierte it stops early at a zero byte within the
// string.
void mapea_cadena(char* p, int tabla)
{
    const auto& t = tablas_comparacion[static_cast<std::size_t>(tabla)];
    for (; p && *p; ++p)
        *p = static_cast<char>(t[static_cast<unsigned char>(*p)]);
}

} // namespace

Cadena& Cadena::minusculas()
{
    // Table 1, the same one convierte(1) applies.
    if (m_longitud != 0)
        mapea_cadena(m_texto, 1);
    return *this;
}

Cadena& Cadena::mayusculas()
{
    if (m_longitud != 0)
        mapea_cadena(m_texto, 2);
    return *this;
}

Cadena& Cadena::sin_acentos()
{
    if (m_longitud != 0)
        mapea_cadena(m_texto, 3);
    return *this;
}

Cadena& Cadena::subcadena(Cadena& resultado, int i, int j) const
{
    const int l = longitud();
    i = posicion_cadena(i, l);
    j = posicion_cadena(j, l);
    // An invalid range empties resultado rather than leaving it as it was. Example: "abcdef" with
    // (2, -1) gives "cdef".
    if (!rango_cadena(i, j, l)) {
        resultado.libera();
        return resultado;
    }
    return resultado.asigna(texto() + i, j - i);
}

Cadena Cadena::extrae(int i, int j) const
{
    Cadena r;
    subcadena(r, i, j);
    return r;
}

Cadena Cadena::incrementa(bool antes_extension) const
{
    return Cadena(incrementa_numero(texto(), antes_extension));
}

Cadena& Cadena::parte_no_numerica(Cadena& resultado, bool puntuacion) const
{
    const char* t = texto();
    int k = 0;
    // Keeps the bytes before the first digit, or with puntuacion before the first listed
    // punctuation byte too: "abc12" gives "abc". As strchr also matches the terminator, a zero
    // byte inside the string stops the scan when puntuacion is set.
    for (const int l = longitud(); k < l; ++k) {
        if (es_digito(t[k]))
            break;
        if (puntuacion && std::strchr(".,:;-_+*'\xB4", t[k]))
            break;
    }
    return resultado.asigna(t, k);
}

int Cadena::busca_caracter(char c, int desde, int salto) const
{
    // A negative start counts as 0; the returned position is from the string's start, not from
    // desde, and -1 means not found.
    if (desde < 0)
        desde = 0;
    if (desde >= longitud())
        return -1;
    const Vista_cadena v(*this);
    return posicion_de(v.p(), ::busca_caracter(v.p() + desde, c, 0, -1, salto));
}

int Cadena::busca_caracter_atras(char c) const
{
    const Vista_cadena v(*this);
    return posicion_de(v.p(), ::busca_caracter_atras(v.p(), c, 0, -1));
}

int Cadena::busca_texto(const Cadena& otra, int desde, int salto) const
{
    if (desde < 0)
        desde = 0;
    if (desde >= longitud())
        return -1;
    // Both this string and the pattern go through Vista_cadena, so a borrowed text running on past
    // its length is cut at it.
    const Vista_cadena v(*this), q(otra);
    return posicion_de(v.p(), ::busca_texto(v.p() + desde, q.p(), 0, -1, salto));
}

int Cadena::busca_texto_atras(const Cadena& otra) const
{
    const Vista_cadena v(*this), q(otra);
    return posicion_de(v.p(), ::busca_texto_atras(v.p(), q.p(), 0, -1));
}

int Cadena::busca_alguno(const Cadena& conjunto, int desde) const
{
    if (desde < 0)
        desde = 0;
    if (desde >= longitud())
        return -1;
    const Vista_cadena v(*this), s(conjunto);
    return posicion_de(v.p(), ::busca_alguno(v.p() + desde, s.p(), 0, -1));
}

int Cadena::busca_alguno_atras(const Cadena& conjunto) const
{
    const Vista_cadena v(*this), s(conjunto);
    return posicion_de(v.p(), ::busca_alguno_atras(v.p(), s.p(), 0, -1));
}

int Cadena::cierre(int desde, bool anidado) const
{
    // A start outside the string gives -1; otherwise strcie's result from desde becomes an offset
    // from the start.
    if (desde < 0 || desde >= longitud())
        return -1;
    const Vista_cadena v(*this);
    return posicion_de(v.p(), strcie(v.p() + desde, anidado));
}

int Cadena::compara(const Cadena& otra, int n) const
{
    const Vista_cadena a(*this), b(otra);
    // The first bytes compare as signed char, so at position 0 a byte from 0x80 up sorts before
    // any ASCII byte; an empty string contributes its terminator. Only a tie reaches
    // compara_texto, with n passed on.
    const auto x = static_cast<signed char>(a.p()[0]);
    const auto y = static_cast<signed char>(b.p()[0]);
    if (x != y)
        return x < y ? -1 : 1;
    return compara_texto(a.p(), b.p(), 0, n);
}

int Cadena::prefijo_comun(const Cadena& otra, bool) const
{
    const char* a = texto();
    const char* b = otra.texto();
    // Counts equal bytes from the start, up to the shorter length: "abcd" and "abxy" give 2.
    const int l = longitud() < otra.longitud() ? longitud() : otra.longitud();
    int k = 0;
    while (k < l && a[k] == b[k])
        ++k;
    return k;
}

bool Cadena::es_temporal() const
{
    Ccadenas* anillo = anillo_cadenas();
    if (!anillo || anillo->numero() == 0)
        return false;
    // A string is a temporary when its address lies within the 32 slots starting at element 0;
    // calling this creates the ring if needed.
    const auto* p = reinterpret_cast<const char*>(this);
    const auto* inicio = reinterpret_cast<const char*>(&anillo->elemento(0));
    return p >= inicio && p < inicio + 32 * sizeof(Cadena);
}

// --------------------------------------------------------------------------- Ccadenas

Cadena& Ccadenas::elemento(int i)
{
    // An empty list yields a fresh empty Cadena in temporary memory rather than an element.
    if (m_elementos.numero() == 0) {
        void* p = memoria_temporal(sizeof(Cadena), 1);
        return *new (p) Cadena();
    }
    return *m_elementos.elemento<Cadena>(i);
}

int Ccadenas::pon_numero(int n)
{
    if (n < 0)
        n = 0;
    const int actual = m_elementos.numero();
    // Strings beyond the new size are freed before the resize so their buffers are not lost; a
    // failed resize returns -1 with those strings already emptied.
    for (int i = n; i < actual; ++i)
        m_elementos.elemento<Cadena>(i)->libera();
    if (m_elementos.numero(n) != 0)
        return -1;
    // Zeroed bytes are an empty string; construct them properly all the same.
    for (int i = actual; i < n; ++i)
        new (m_elementos.elemento(i)) Cadena(m_plantilla);
    return 0;
}

Cadena& Ccadenas::agrega(const Cadena& cadena)
{
    Cadena copia(cadena); // the string may be an element of this list, which may move
    // On failure the first element, or a temporary when the list is empty, is returned; otherwise
    // the new element takes the copy's buffer.
    if (pon_numero(numero() + 1) != 0)
        return elemento(0);
    Cadena& nuevo = *m_elementos.elemento<Cadena>(-1);
    nuevo.toma(copia);
    return nuevo;
}

void Ccadenas::separa(const char* texto, char separador, bool recorta)
{
    pon_numero(0);
    if (!texto || !*texto)
        return;
    // Each separator ends a piece, so empty pieces are kept: "a, b,," split at ',' with recorta
    // gives "a", "b", "" and "". A failed resize stops with the pieces so far.
    for (const char* p = texto;;) {
        const char* fin = std::strchr(p, separador);
        const int n = fin ? static_cast<int>(fin - p) : static_cast<int>(std::strlen(p));
        Cadena pieza(p, n);
        if (recorta)
            pieza.recorta(1);
        if (pon_numero(numero() + 1) != 0)
            return;
        m_elementos.elemento<Cadena>(-1)->toma(pieza);
        // With separator 0 strchr finds the terminator, so the whole text is one piece and the
        // loop must stop rather than step past it.
        if (!fin || separador == 0)
            break;
        p = fin + 1;
    }
}

Cadena& Ccadenas::une(Cadena& resultado, char separador) const
{
    Cadena r;
    // The separator follows every element, the last included: "a" and "b" with ',' give "a,b,".
    // Building in r and taking it at the end lets resultado be one of the elements.
    for (int i = 0; i < numero(); ++i) {
        r.agrega_cadena(*m_elementos.elemento<Cadena>(i));
        r.agrega_caracter(separador);
    }
    return resultado.toma(r);
}

Cadena& Ccadenas::prefijo_comun(Cadena& resultado, bool palabras, bool quita)
{
    const int n = numero();
    if (n == 0) {
        resultado.libera();
        return resultado;
    }
    const Cadena& primera = *m_elementos.elemento<Cadena>(0);
    int k = primera.longitud();
    // k shrinks to the shortest prefix shared with the first element, stopping once it reaches 0:
    // "abcx", "abd", "abce" give "ab".
    for (int i = 1; i < n && k > 0; ++i) {
        const int c = primera.prefijo_comun(*m_elementos.elemento<Cadena>(i), palabras);
        if (c < k)
            k = c;
    }
    // The prefix is copied before quita removes it from every element, the first included.
    Cadena r(primera.texto(), k);
    if (quita && k > 0)
        for (int i = 0; i < n; ++i)
            m_elementos.elemento<Cadena>(i)->elimina(0, k);
    return resultado.toma(r);
}

void Ccadenas::libera()
{
    // Each string's buffer is freed before the container is released.
    for (int i = 0; i < m_elementos.numero(); ++i)
        m_elementos.elemento<Cadena>(i)->libera();
    m_elementos.libera();
}

// --------------------------------------------------------------------------- ring and operators

Cadena& cadena_temporal()
{
    // The slot keeps its contents only until the index comes round again; each siguiente_temporal
    // call advances it by one to three slots.
    return siguiente_temporal(nullptr, nullptr);
}

Cadena concatena_texto_cadena(const char* a, const Cadena& b)
{
    // b is skipped so that emptying the slot cannot destroy an operand.
    Cadena& t = siguiente_temporal(nullptr, &b);
    t.asigna(a);
    t.agrega_cadena(b);
    return copia_propia(t);
}

Cadena concatena_caracter_cadena(char a, const Cadena& b)
{
    Cadena& t = siguiente_temporal(nullptr, &b);
    t.asigna(&a, 1);
    t.agrega_cadena(b);
    return copia_propia(t);
}

Cadena concatena_entero_cadena(std::int32_t a, const Cadena& b)
{
    Cadena& t = siguiente_temporal(nullptr, &b);
    t.asigna_entero(a);
    t.agrega_cadena(b);
    return copia_propia(t);
}

Cadena concatena_cadenas(const Cadena& a, const Cadena& b)
{
    // If a is a ring temporary, asigna_toma moves its buffer into t and leaves a empty.
    Cadena& t = siguiente_temporal(&a, &b);
    t.asigna_toma(a);
    t.agrega_cadena(&b == &a ? t : b); // a taken over: b may have been it
    return copia_propia(t);
}

Cadena concatena_cadena_texto(const Cadena& a, const char* b)
{
    Cadena& t = siguiente_temporal(&a, nullptr);
    t.asigna_toma(a);
    t.agrega(b);
    return copia_propia(t);
}

Cadena concatena_cadena_caracter(const Cadena& a, char b)
{
    Cadena& t = siguiente_temporal(&a, nullptr);
    // b is a plain char, so only a needs skipping.
    t.asigna_toma(a);
    t.agrega_caracter(b);
    return copia_propia(t);
}

Cadena concatena_cadena_entero(const Cadena& a, std::int32_t b)
{
    Cadena& t = siguiente_temporal(&a, nullptr);
    t.asigna_toma(a);
    // The integer is formatted with %d after a's text.
    t.agrega_entero(b);
    return copia_propia(t);
}
