/*
 * Reads and reshapes zero-terminated texts: numbers and colours after option letters, fields and
 * elements taken one at a time through a char** cursor, matching quotes and brackets forwards or
 * backwards, trimming, key=value lookups and small selectors. Element reading hands each opening
 * quote or bracket to strcie, and quita_delimitadores uses strcie to test whether a whole text is
 * one unit. Matching uses Pila_cierres to track the characters still expected. An unbalanced text
 * records an error through error_mensaje and yields null. Copies that outlive the call come from
 * the scratch area through texto_temporal, temporal_n and formatea.
 */
#include "framework/core/campos.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "framework/core/busca.h"
#include "framework/core/intern/texto.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"

using intern::es_blanco;
using intern::es_digito;

namespace
{

// The reverse of cierre_de_apertura for closing characters; a quote opens and closes itself.
char apertura_de(char c)
{
    switch (c) {
    case '"':
        return '"';
    case '\'':
        return '\'';
    case ')':
        return '(';
    case ']':
        return '[';
    case '}':
        return '{';
    default:
        return 0;
    }
}

bool es_comilla(char c)
{
    return c == '"' || c == '\'';
}

// Records the message for an unclosed quote or bracket, by its closing character.
char* sin_cerrar(char cierre)
{
    const char* m;
    // '(' and '[' arrive from strcie_atras, whose stack holds openers; the default takes both
    // braces and any other character.
    switch (cierre) {
    case '"':
        m = LEN("Comillas incorrectas");
        break;
    case '\'':
        m = LEN("Apóstrofo sin cerrar");
        break;
    case ')':
    case '(':
        m = LEN("Paréntesis incorrectos");
        break;
    case ']':
    case '[':
        m = LEN("Corchetes incorrectos");
        break;
    default:
        m = LEN("Llaves incorrectas");
        break;
    }
    // Always returns null, so a caller can return this call directly.
    error_mensaje("%s", m);
    return nullptr;
}

char* caracter_inicial_incorrecto()
{
    error_mensaje("strcie: %s", LEN("En caracter inicial"));
    return nullptr;
}

// The characters still expected while walking nested quotes and brackets; deep nesting
// spills into the heap instead of recursing.
class Pila_cierres
{
public:
    // The first 64 characters stay in m_local; later ones go to m_resto, so the stack index m_n
    // decides which store holds each one.
    void pon(char c)
    {
        if (m_n < static_cast<int>(sizeof m_local))
            m_local[m_n] = c;
        else
            m_resto.agrega(&c);
        ++m_n;
    }
    // Call only when the stack is not empty; indexes from 64 up are read from m_resto.
    char cima() const
    {
        const int i = m_n - 1;
        return i < static_cast<int>(sizeof m_local) ? m_local[i] : *m_resto.elemento<char>(-1);
    }
    void quita()
    {
        // After the decrement, a count still at 64 or more means the removed character was in
        // m_resto. For example, 65 becomes 64 and one spilled character is dropped.
        if (--m_n >= static_cast<int>(sizeof m_local))
            m_resto.numero(m_resto.numero() - 1);
    }
    bool vacia() const { return m_n == 0; }

private:
    char m_local[64];
    Clis m_resto{1};
    int m_n = 0;
};

std::int32_t lee_numero_opcion(const char* p, const char** fin)
{
    char* f;
    errno = 0;
    // long can be wider than 32 bits, so the value is clamped to the int32 range. With no digits,
    // strtol leaves f at p.
    long v = std::strtol(p, &f, 10);
    if (v > INT32_MAX)
        v = INT32_MAX;
    else if (v < INT32_MIN)
        v = INT32_MIN;
    if (fin)
        *fin = f;
    return static_cast<std::int32_t>(v);
}

// Moves past `campo` runs of digits (and minus signs when `signo`), each ending in a colon;
// null when another character stops a run.
const char* salta_campos(const char* p, int campo, bool signo)
{
    // campo 0 returns p unchanged. In "w120:40", starting after 'w', campo 1 skips "120:" and
    // lands on "40".
    for (int k = 0; k < campo; ++k) {
        while (es_digito(*p) || (signo && *p == '-'))
            ++p;
        if (*p != ':')
            return nullptr;
        ++p;
    }
    return p;
}

bool es_separador_blanco(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// The closing character of an opening quote or bracket; 0 for any other character.
char cierre_de_apertura(char c)
{
    switch (c) {
    case '"':
        return '"';
    case '\'':
        return '\'';
    case '(':
        return ')';
    case '[':
        return ']';
    case '{':
        return '}';
    default:
        return 0;
    }
}

std::int32_t lee_opcion(const char* texto, char letra, std::int32_t ausente, std::int32_t solo,
                        std::int32_t minimo, std::int32_t maximo, int campo)
{
    if (!texto || !*texto)
        return ausente;
    const char* p = busca_caracter(texto, letra, 0, -1, 0);
    if (!p)
        return ausente;
    // A letter whose requested field is missing gives ausente. With "w" and campo 1, the character
    // after 'w' is not a colon.
    p = salta_campos(p + 1, campo, true);
    if (!p)
        return ausente;
    // A letter followed by anything other than a digit or minus, as in "B w h2", gives solo.
    if (!es_digito(*p) && *p != '-')
        return solo;
    std::int32_t v = lee_numero_opcion(p, nullptr);
    // Minimum first, then maximum: "w-5" with minimo 1 gives 1.
    if (minimo != 0 && v < minimo)
        v = minimo;
    if (maximo != 0 && v > maximo)
        v = maximo;
    return v;
}

std::int32_t lee_opcion_color(const char* texto, char letra, std::int32_t ausente, int campo)
{
    if (!texto || !*texto)
        return ausente;
    const char* p = busca_caracter(texto, letra, 0, -1, 0);
    if (!p)
        return ausente;
    // Always skips one more run than campo, so one "n:" field comes before red. In "c0:255:128:0",
    // red 255, green 128 and blue 0 give 0x0080FF.
    p = salta_campos(p + 1, campo + 1, false);
    if (!p)
        return ausente;
    const std::int32_t rojo = lee_numero_opcion(p, &p);
    std::int32_t verde, azul;
    if (*p != ':') {
        if (rojo > 255)
            return rojo; // a whole colour value
        // A lone 100 gives the grey 0x646464.
        verde = azul = rojo;
    } else {
        verde = lee_numero_opcion(p + 1, &p);
        // Without a blue field, blue repeats green.
        azul = *p == ':' ? lee_numero_opcion(p + 1, nullptr) : verde;
    }
    return static_cast<std::int32_t>(((azul & 255) << 16) | ((verde & 255) << 8) | (rojo & 255));
}

char* siguiente_campo(char** lectura, char separador, char* buffer, int tam)
{
    if (buffer) {
        if (tam < 1)
            return nullptr;
        // Cleared first, so the early returns below leave an empty buffer.
        buffer[0] = 0;
    }
    if (!lectura || !*lectura)
        return nullptr;
    char* p = *lectura;
    if (separador == 0)
        while (es_separador_blanco(*p))
            ++p;
    if (!*p) {
        *lectura = nullptr;
        return buffer;
    }
    // Separator 0 splits at any of blank, tab, CR or LF. An empty field is still returned: in
    // "a,,b" with ',' the second call gives "".
    char* sep = separador ? std::strchr(p, separador) : std::strpbrk(p, " \t\r\n");
    const char hallado = sep ? *sep : 0;
    char* resto = nullptr;
    if (sep) {
        *sep = 0;
        resto = sep + 1;
    }
    char* campo = p;
    bool entero = true;
    if (buffer) {
        const std::size_t n = std::strlen(p);
        if (n < static_cast<std::size_t>(tam)) {
            std::memcpy(buffer, p, n + 1);
        } else if (tam >= 2) {
            // An overlong field comes in pieces: the next call goes on where this one stopped.
            std::memcpy(buffer, p, static_cast<std::size_t>(tam - 1));
            buffer[tam - 1] = 0;
            // The cursor stays inside the field, and entero stays false so a piece never loses a
            // final CR.
            resto = p + tam - 1;
            entero = false;
        }
        // A one-byte buffer cannot hold any piece: the field is skipped rather than read
        // again and again.
        if (sep)
            *sep = hallado;
        campo = buffer;
    }
    *lectura = resto;
    // Without a separator found, a '\n' separator means the last line, which also loses its CR.
    // "a\r\nb" read by '\n' gives "a" and then "b".
    if (entero && (sep ? hallado == '\n' : separador == '\n')) {
        const std::size_t n = std::strlen(campo);
        if (n > 0 && campo[n - 1] == '\r')
            campo[n - 1] = 0;
    }
    return campo;
}

char* siguiente_campo_recortado(char** lectura, char separador, char* buffer, int tam)
{
    // Blanks are skipped on the cursor itself, so *lectura also moves past them.
    if (lectura && *lectura)
        while (es_blanco(**lectura))
            ++*lectura;
    return recorta_derecha(siguiente_campo(lectura, separador, buffer, tam));
}

char* siguiente_elemento(char** lectura, char separador)
{
    if (!lectura || !*lectura)
        return nullptr;
    char* p = *lectura;
    if (separador == 0)
        while (es_blanco(*p))
            ++p;
    if (!*p) {
        *lectura = nullptr;
        return nullptr;
    }
    char* inicio = p;
    for (;;) {
        const char c = *p;
        if (!c)
            break;
        // The backslash and the character after it stay in the element; they only keep that
        // character from ending it.
        if (c == '\\') {
            if (!p[1])
                break;
            p += 2;
            continue;
        }
        if (cierre_de_apertura(c)) {
            // An unbalanced opener stops the loop, and the rest of the text becomes the element. A
            // closing character with no opener is an ordinary character. "f(a,b),c" read by ','
            // gives "f(a,b)" and then "c".
            char* q = strcie(p, true);
            if (!q)
                break;
            p = q + 1;
            continue;
        }
        if (separador ? c == separador : es_separador_blanco(c)) {
            *p = 0;
            *lectura = p + 1;
            return inicio;
        }
        ++p;
    }
    *lectura = nullptr;
    return inicio;
}

char* siguiente_elemento_recortado(char** lectura, char separador)
{
    if (lectura && *lectura)
        while (es_blanco(**lectura))
            ++*lectura;
    return recorta_derecha(siguiente_elemento(lectura, separador));
}

char* strcie(const char* texto, bool anidado)
{
    if (!texto)
        return caracter_inicial_incorrecto();
    const char cierre = cierre_de_apertura(texto[0]);
    if (!cierre)
        return caracter_inicial_incorrecto();
    // Here only the opener's own kind counts. A quote returns at its first unescaped twin, while
    // "(a(b)c)" returns its last ')' and "(a[)]" returns the ')' at index 3.
    if (!anidado || es_comilla(cierre)) {
        int profundidad = 1;
        for (const char* p = texto + 1; *p; ++p) {
            if (*p == '\\') {
                if (!p[1])
                    break;
                ++p;
                continue;
            }
            if (*p == cierre) {
                if (profundidad == 1)
                    return const_cast<char*>(p);
                --profundidad;
            } else if (*p == texto[0]) {
                ++profundidad;
            }
        }
        return sin_cerrar(cierre);
    }
    Pila_cierres pila;
    pila.pon(cierre);
    for (const char* p = texto + 1; *p; ++p) {
        if (*p == '\\') {
            if (!p[1])
                break;
            ++p;
            continue;
        }
        // Inside quotes the top is a quote, so brackets there open nothing. A closer of another
        // kind than the one expected is passed over.
        const char esperado = pila.cima();
        if (*p == esperado) {
            pila.quita();
            if (pila.vacia())
                return const_cast<char*>(p);
            continue;
        }
        if (!es_comilla(esperado) && cierre_de_apertura(*p))
            pila.pon(cierre_de_apertura(*p));
    }
    // The message names the innermost character still expected.
    return sin_cerrar(pila.cima());
}

char* strcie_atras(const char* cierre, const char* inicio, bool anidado)
{
    if (!cierre || !inicio || cierre < inicio)
        return caracter_inicial_incorrecto();
    const char abre = apertura_de(*cierre);
    if (!abre)
        return caracter_inicial_incorrecto();
    if (es_comilla(abre))
        anidado = false;
    Pila_cierres pila; // here: the opening characters still expected
    pila.pon(abre);
    for (const char* q = cierre - 1; q >= inicio; --q) {
        // The character just after a backslash is skipped together with it.
        if (q > inicio && q[-1] == '\\') {
            --q; // an escaped character goes with its backslash
            continue;
        }
        const char esperado = pila.cima();
        if (*q == esperado) {
            pila.quita();
            if (pila.vacia())
                return const_cast<char*>(q);
            continue;
        }
        if (es_comilla(esperado))
            continue;
        if (anidado) {
            if (apertura_de(*q))
                pila.pon(apertura_de(*q));
        } else if (*q == *cierre) {
            pila.pon(abre);
        }
    }
    return sin_cerrar(pila.cima());
}

char* quita_delimitadores(char* texto)
{
    if (!texto)
        return nullptr;
    recorta_derecha(texto);
    char* s = salta_blancos(texto);
    const std::size_t n = std::strlen(s);
    // recorta_derecha ran first, so the unit's closer must be the final character. "(a)(b)" is
    // left alone because its first unit closes at index 2.
    if (n >= 2 && cierre_de_apertura(*s)) {
        Csilencio silencio; // an unbalanced text is simply left as it is
        if (strcie(s, true) == s + n - 1) {
            // The move goes to the start of texto, so leading blanks go too: "  (a b) " becomes "a
            // b".
            std::memmove(texto, s + 1, n - 2);
            texto[n - 2] = 0;
        }
    }
    return texto;
}

char* recorta_derecha(char* texto)
{
    if (!texto)
        return nullptr;
    std::size_t n = std::strlen(texto);
    while (n > 0 && es_blanco(texto[n - 1]))
        --n;
    texto[n] = 0;
    return texto;
}

char* salta_blancos(const char* texto)
{
    if (!texto)
        return nullptr;
    while (es_blanco(*texto))
        ++texto;
    return const_cast<char*>(texto);
}

char* recorta_izquierda(char* texto)
{
    if (!texto)
        return nullptr;
    const char* s = salta_blancos(texto);
    if (s != texto)
        std::memmove(texto, s, std::strlen(s) + 1);
    return texto;
}

char* quita_blancos(char* texto)
{
    if (!texto)
        return nullptr;
    char* d = texto;
    // Blanks anywhere are dropped and the rest is packed together: " a b " becomes "ab".
    for (const char* p = texto; *p; ++p)
        if (!es_blanco(*p))
            *d++ = *p;
    *d = 0;
    return texto;
}

const char* normaliza_blancos(const char* texto, bool colapsa)
{
    if (!texto || !*texto)
        return texto;
    char* t = texto_temporal(texto);
    if (!t)
        return texto;
    char* d = t;
    for (const char* p = t; *p; ++p) {
        // The original is never changed; all work is done on the scratch copy. A plain char above
        // 127 may be negative and is kept as it is.
        const char c = (*p >= 1 && *p <= 31) ? ' ' : *p;
        // d[-1] is checked, so leading blanks shrink to one but are not removed. With colapsa,
        // "a\t\t b" becomes "a b".
        if (colapsa && c == ' ' && d > t && d[-1] == ' ')
            continue;
        *d++ = c;
    }
    *d = 0;
    return recorta_derecha(t);
}

const char* una_linea(const char* texto)
{
    // No copy is made when there is nothing to replace.
    if (!texto || !std::strpbrk(texto, "\t\r\n"))
        return texto;
    char* t = texto_temporal(texto);
    if (!t)
        return texto;
    for (char* p = t; *p; ++p)
        if (*p == '\t' || *p == '\r' || *p == '\n')
            *p = ' ';
    return t;
}

const char* valor_texto_clave(const char* texto, const char* clave, const char* terminadores,
                              const char* defecto)
{
    if (!texto || !*texto || !clave || !*clave || !terminadores || !*terminadores)
        return defecto;
    const char* patron = formatea("%s=", clave);
    const char* p = busca_texto(texto, patron, 1, -1, 0);
    if (!p)
        return defecto;
    p += std::strlen(patron);
    std::size_t n = 0;
    // The value is cut at 255 characters. "a=1;b=22;" with key "b" and terminators ";" gives "22".
    while (p[n] && n < 255 && !std::strchr(terminadores, p[n]))
        ++n;
    return intern::temporal_n(p, n);
}

std::int32_t valor_entero_clave(const char* texto, const char* clave, std::int32_t defecto)
{
    if (!texto || !*texto || !clave || !*clave)
        return defecto;
    const char* patron = formatea("%s=", clave);
    const char* p = busca_texto(texto, patron, 1, -1, 0);
    if (!p)
        return defecto;
    return texto_a_entero(p + std::strlen(patron));
}

const char* elige_texto(int n, ...)
{
    if (n < 0)
        return nullptr;
    va_list ap;
    va_start(ap, n);
    const char* t = nullptr;
    // Reads n + 1 arguments unless a null comes first. elige_texto(1, "x", "y", nullptr) gives
    // "y"; with 3 the null ends the list and null is returned.
    for (int i = 0; i <= n; ++i) {
        t = va_arg(ap, const char*);
        if (!t)
            break;
    }
    va_end(ap);
    return t;
}

std::int32_t elige_entero(int n, const std::int32_t (&valores)[16])
{
    return n >= 0 && n < 16 ? valores[n] : 0;
}

std::string recortado(std::string_view texto)
{
    size_t a = 0, b = texto.size();
    // The comparison is unsigned, so only codes 0 to 32 are trimmed and bytes above 127 stay.
    while (a < b && static_cast<unsigned char>(texto[a]) <= ' ')
        ++a;
    while (b > a && static_cast<unsigned char>(texto[b - 1]) <= ' ')
        --b;
    return std::string(texto.substr(a, b - a));
}

int valor_hex(char c)
{
    // 'B' gives 11, '7' gives 7.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
