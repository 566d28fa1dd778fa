/*
 * Holds one typed value: an integer kind (short, integer, logical, byte, unsigned byte, date,
 * hour) in an int32, a real kind (real4, real, date-time) in a double, or a text of bytes with a
 * length that is either owned (an amalloc block ending in a zero) or borrowed (m_prestado set,
 * never freed here). Every setter goes through cambia_valor, which frees any owned text before the
 * new type is set, while copia, asigna_prestado, traspasa and the toma_ functions decide whether a
 * text is copied, borrowed or handed over. Readers such as entero, real and convierte work across
 * kinds and read a text through a zero-terminated temporary copy, because a borrowed text may be a
 * slice without a terminator.
 */
#include "framework/core/Cdato.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/Cadena.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"

namespace
{

// Absolute tolerance shared by cerca and es_cero: 1.000004 and 1.000009 differ by 0.000005 and
// count as equal, while for large magnitudes it is as strict as exact comparison.
constexpr double CERO_REAL = 0.00001;

int32_t redondea_entero(double x)
{
    if (std::isnan(x))
        return 0;
    // Clamping before adding 0.5 keeps the cast below away from values an int32 cannot hold.
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483647.0)
        return -2147483647;
    const double r = x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
    if (r > 2147483647.0)
        return 2147483647;
    if (r < -2147483647.0)
        return -2147483647;
    return static_cast<int32_t>(r);
}

bool cerca(double a, double b)
{
    return std::fabs(a - b) < CERO_REAL;
}

// The integer of a type: bytes and shorts sign-extended or not as their type says.
int32_t ajusta_entero(uint8_t tipo, int64_t v)
{
    // Keeps only the bits the type has: 300 as DATO_BYTE or DATO_BYTE_SIN_SIGNO gives 44, 200 as
    // DATO_BYTE gives -56, 40000 as DATO_CORTO gives -25536.
    switch (tipo) {
    case DATO_CORTO:
        return static_cast<int16_t>(v);
    case DATO_BYTE:
        return static_cast<int8_t>(v);
    case DATO_BYTE_SIN_SIGNO:
        return static_cast<uint8_t>(v);
    default:
        return static_cast<int32_t>(v);
    }
}

// A number as a script or SQL literal; null for a text or an empty value.
const char* literal_numero(const Cdato& d)
{
    // DATO_HORA and DATO_VACIO are not listed, so they fall through to null like a text.
    switch (d.tipo()) {
    case DATO_CORTO:
    case DATO_ENTERO:
    case DATO_LOGICO:
    case DATO_BYTE:
    case DATO_BYTE_SIN_SIGNO:
    case DATO_FECHA:
        return formatea("%d", d.entero());
    case DATO_REAL4:
    case DATO_REAL:
    case DATO_FECHA_HORA:
        return real_texto(d.real(), -1);
    default:
        return nullptr;
    }
}

} // namespace

// DATO_VACIO counts here, so callers that need a stored integer also test m_tipo != DATO_VACIO, as
// suma and convierte do.
bool es_tipo_entero(uint8_t tipo)
{
    switch (tipo) {
    case DATO_VACIO:
    case DATO_CORTO:
    case DATO_ENTERO:
    case DATO_LOGICO:
    case DATO_BYTE:
    case DATO_BYTE_SIN_SIGNO:
    case DATO_FECHA:
    case DATO_HORA:
        return true;
    default:
        return false;
    }
}

bool es_tipo_real(uint8_t tipo)
{
    return tipo == DATO_REAL4 || tipo == DATO_REAL || tipo == DATO_FECHA_HORA;
}

// The moved-from value is left empty; a borrowed text stays borrowed in the new owner.
Cdato::Cdato(Cdato&& otro) noexcept
{
    traspasa(otro);
}

Cdato& Cdato::operator=(Cdato&& otro) noexcept
{
    if (this != &otro)
        traspasa(otro);
    return *this;
}

Cdato Cdato::Cdato_entero(int32_t i)
{
    Cdato d;
    d.pon_entero(i);
    return d;
}

Cdato Cdato::Cdato_doble(double x, int n)
{
    Cdato d;
    d.pon_real(x, n);
    return d;
}

Cdato Cdato::Cdato_byte(int8_t b)
{
    Cdato d;
    d.pon_byte(b);
    return d;
}

// Borrows: the caller keeps `texto` alive for as long as this value reads it.
Cdato Cdato::Cdato_texto(const char* texto)
{
    Cdato d;
    d.presta_texto(texto);
    return d;
}

// Borrows the list's bytes (numero * tam of them); the list must outlive the value and not be
// reallocated meanwhile.
Cdato Cdato::Cdato_lis(const Clis& lista)
{
    Cdato d;
    d.presta_lis(lista);
    return d;
}

Cdato Cdato::Cdato_cadena(const Cadena& cadena)
{
    Cdato d;
    d.pon_cadena(cadena);
    return d;
}

// A text is borrowed from `otro`, not copied; other kinds are copied.
Cdato Cdato::Cdato_copia(const Cdato& otro)
{
    Cdato d;
    d.asigna_prestado(otro);
    return d;
}

// Only an owned text is freed; limpia then resets the rest but leaves m_atributo1 and m_atributo2
// as they were, so attributes survive every setter.
void Cdato::libera()
{
    if (m_tipo == DATO_TEXTO && !m_prestado && m_valor.texto)
        alibera(&m_valor.texto);
    limpia();
}

void Cdato::limpia()
{
    m_tipo = DATO_VACIO;
    m_prestado = 0;
    m_decimales = 0;
    m_longitud = 0;
    m_valor.real = 0;
    m_valor.texto = nullptr;
}

// Freeing before the type changes is what lets each setter overwrite m_valor without leaking the
// previous owned text.
void Cdato::cambia_valor(uint8_t tipo)
{
    libera();
    m_tipo = tipo;
}

int Cdato::pon_logico(uint8_t bandera)
{
    cambia_valor(DATO_LOGICO);
    m_valor.entero = bandera;
    return 0;
}

int Cdato::pon_byte(int8_t b)
{
    cambia_valor(DATO_BYTE);
    m_valor.entero = b;
    return 0;
}

int Cdato::pon_byte_sin_signo(uint8_t b)
{
    cambia_valor(DATO_BYTE_SIN_SIGNO);
    m_valor.entero = b;
    return 0;
}

int Cdato::pon_corto(int16_t s)
{
    cambia_valor(DATO_CORTO);
    m_valor.entero = s;
    return 0;
}

int Cdato::pon_entero(int32_t i)
{
    cambia_valor(DATO_ENTERO);
    m_valor.entero = i;
    return 0;
}

// The value is rounded to n decimals by redondea and n is kept in m_decimales, which texto_formato
// uses when asked for the value's own decimals.
int Cdato::pon_real4(double x, int n)
{
    cambia_valor(DATO_REAL4);
    m_valor.real = redondea(x, n);
    m_decimales = static_cast<int8_t>(n);
    return 0;
}

int Cdato::pon_real(double x, int n)
{
    cambia_valor(DATO_REAL);
    m_valor.real = redondea(x, n);
    m_decimales = static_cast<int8_t>(n);
    return 0;
}

// Stores a DATO_FECHA integer.
int Cdato::pon_sin_signo(int32_t fecha)
{
    cambia_valor(DATO_FECHA);
    m_valor.entero = fecha;
    return 0;
}

// Stores a DATO_HORA integer.
int Cdato::pon_natural(int32_t hora)
{
    cambia_valor(DATO_HORA);
    m_valor.entero = hora;
    return 0;
}

int Cdato::pon_fecha_hora(double x)
{
    cambia_valor(DATO_FECHA_HORA);
    m_valor.real = x;
    return 0;
}

// Allocates n + 1 bytes so the owned copy always ends in a zero, which texto_terminado and
// traspasa_a_lis rely on; n <= 0 gives an empty owned text with a null pointer, and a refused
// allocation leaves an empty text and returns -1.
int Cdato::pon_memoria(const void* bytes, int32_t n)
{
    // A source inside the own text is copied before that text is freed.
    char* nuevo = nullptr;
    if (n > 0) {
        amalloc(&nuevo, static_cast<size_t>(n) + 1);
        if (nuevo) {
            if (bytes)
                std::memcpy(nuevo, bytes, static_cast<size_t>(n));
            nuevo[n] = '\0';
        }
    }
    cambia_valor(DATO_TEXTO);
    if (n > 0 && !nuevo)
        return -1;
    m_valor.texto = nuevo;
    m_longitud = n > 0 ? n : 0;
    return 0;
}

int Cdato::pon_texto(const char* texto)
{
    return pon_memoria(texto, texto ? static_cast<int32_t>(std::strlen(texto)) : 0);
}

int Cdato::pon_lis(const Clis& lista)
{
    return pon_memoria(lista.datos(), lista.numero() * lista.tam());
}

int Cdato::pon_cadena(const Cadena& cadena)
{
    return pon_memoria(cadena.texto(), cadena.longitud());
}

// No copy is made: m_prestado stops libera from freeing the bytes, and the length is 0 when n <= 0
// or `bytes` is null.
int Cdato::presta(const char* bytes, int32_t n)
{
    cambia_valor(DATO_TEXTO);
    m_prestado = 1;
    m_valor.texto = n > 0 ? const_cast<char*>(bytes) : nullptr;
    m_longitud = n > 0 && bytes ? n : 0;
    return 0;
}

int Cdato::presta_texto(const char* texto)
{
    return presta(texto, texto ? static_cast<int32_t>(std::strlen(texto)) : 0);
}

int Cdato::presta_lis(const Clis& lista)
{
    return presta(lista.datos(), lista.numero() * lista.tam());
}

// Ownership of the block moves here and the caller's pointer is nulled so it is not freed twice;
// libera later frees it with alibera, and texto_terminado reads it as is, so it should end in a
// zero after n bytes.
int Cdato::toma_memoria(char** bloque, int32_t n)
{
    cambia_valor(DATO_TEXTO);
    if (!bloque)
        return 0;
    m_valor.texto = *bloque;
    m_longitud = *bloque && n > 0 ? n : 0;
    *bloque = nullptr;
    return 0;
}

int Cdato::toma_texto(char** texto)
{
    const int32_t n = texto && *texto ? static_cast<int32_t>(std::strlen(*texto)) : 0;
    return toma_memoria(texto, n);
}

// One-byte lists hand their block over through entrega_texto without copying; other lists with
// bytes are copied and then released, so in every successful path the list ends up empty.
int Cdato::toma_lis(Clis& lista)
{
    const int32_t n = lista.numero() * lista.tam();
    char* bloque = nullptr;
    if (lista.tam() == 1) {
        if (const int r = lista.entrega_texto(&bloque); r != 0)
            return r;
    } else if (n > 0) {
        // Only one-byte lists hand their block over as a text: copy the bytes.
        const int r = pon_memoria(lista.datos(), n);
        lista.libera();
        return r;
    }
    return toma_memoria(&bloque, n);
}

// A text is always deep-copied, so a borrowed one becomes owned; on that path m_decimales and the
// attributes are not taken from `otro`, while other kinds copy every field.
int Cdato::copia(const Cdato& otro)
{
    if (this == &otro)
        return 0;
    if (otro.m_tipo == DATO_TEXTO)
        return pon_memoria(otro.m_valor.texto, otro.m_longitud);
    libera();
    m_tipo = otro.m_tipo;
    m_decimales = otro.m_decimales;
    m_atributo1 = otro.m_atributo1;
    m_atributo2 = otro.m_atributo2;
    m_longitud = otro.m_longitud;
    m_valor = otro.m_valor;
    return 0;
}

// The lender `otro` must keep its text alive while this value borrows it.
int Cdato::asigna_prestado(const Cdato& otro)
{
    if (this == &otro)
        return 0;
    if (otro.m_tipo == DATO_TEXTO)
        return presta(otro.m_valor.texto, otro.m_longitud);
    return copia(otro);
}

// Fields move as they are, including m_prestado; otro is cleared with limpia, not libera, because
// its block now belongs here.
int Cdato::traspasa(Cdato& otro)
{
    if (this == &otro)
        return 0;
    libera();
    m_tipo = otro.m_tipo;
    m_prestado = otro.m_prestado;
    m_decimales = otro.m_decimales;
    m_atributo1 = otro.m_atributo1;
    m_atributo2 = otro.m_atributo2;
    m_longitud = otro.m_longitud;
    m_valor = otro.m_valor;
    otro.limpia();
    return 0;
}

// A non-text value leaves the list empty and this value untouched. A borrowed or null text is
// copied into a one-byte list; an owned block is handed over without copying, after limpia so this
// value no longer frees it.
int Cdato::traspasa_a_lis(Clis& lista)
{
    if (m_tipo != DATO_TEXTO) {
        lista.libera();
        return 0;
    }
    lista.libera();
    lista.inicia(1);
    if (m_prestado || !m_valor.texto) {
        const int r = lista.escribe(m_valor.texto, m_longitud, -2);
        limpia();
        return r;
    }
    // The block keeps its terminator after the text, as one-byte lists need.
    void* bloque = m_valor.texto;
    const int32_t n = m_longitud;
    limpia();
    lista.toma_memoria(&bloque, n);
    return 0;
}

// The text is copied into the string, then this value is emptied whatever its kind; a non-text
// leaves `cadena` unchanged.
int Cdato::traspasa_a_cadena(Cadena& cadena)
{
    if (m_tipo == DATO_TEXTO)
        cadena.asigna(m_valor.texto ? m_valor.texto : "", m_longitud, false);
    libera();
    return 0;
}

// Reals round half away from zero ("2.5" as a real gives 3); texts are parsed from their
// terminated form by texto_a_entero; other kinds give 0.
int32_t Cdato::entero() const
{
    if (es_tipo_entero(m_tipo))
        return m_tipo == DATO_VACIO ? 0 : m_valor.entero;
    if (es_tipo_real(m_tipo))
        return redondea_entero(m_valor.real);
    if (m_tipo == DATO_TEXTO)
        return texto_a_entero(texto_terminado());
    return 0;
}

double Cdato::real() const
{
    if (es_tipo_entero(m_tipo))
        return m_tipo == DATO_VACIO ? 0 : m_valor.entero;
    if (es_tipo_real(m_tipo))
        return m_valor.real;
    if (m_tipo == DATO_TEXTO)
        return m_valor.texto ? texto_a_real_expresion(texto_terminado()) : 0;
    return 0;
}

// For a borrowed text each call yields a fresh temporary copy rather than the borrowed bytes.
const char* Cdato::texto_terminado() const
{
    // An owned block always ends in a zero; a borrowed text may be a slice of a larger one.
    if (!m_prestado || !m_valor.texto)
        return m_valor.texto;
    return texto_temporal();
}

// m_longitud + 1 bytes are requested so even an empty text yields "" rather than null; null comes
// back only for non-texts or when memoria_temporal fails.
const char* Cdato::texto_temporal() const
{
    if (m_tipo != DATO_TEXTO)
        return nullptr;
    char* t = static_cast<char*>(memoria_temporal(m_longitud + 1, -1));
    if (!t)
        return nullptr;
    if (m_longitud > 0)
        std::memcpy(t, m_valor.texto, static_cast<size_t>(m_longitud));
    t[m_longitud] = '\0';
    return t;
}

// The message carries the requested destination and the numeric type code; the result is what
// error_mensaje returns.
int Cdato::error_tipo(const char* destino) const
{
    return error_mensaje("%s (%s<>%d)", LEN("Error en tipo de dato"), destino, m_tipo);
}

// Truncates to tam - 1 bytes and always terminates: "hello" with tam 4 gives "hel". An empty value
// gives "" and 0; any kind other than text is a type error.
int Cdato::a_texto(char* buffer, int tam) const
{
    if (!buffer || tam <= 0)
        return 0;
    buffer[0] = '\0';
    if (m_tipo == DATO_VACIO)
        return 0;
    if (m_tipo != DATO_TEXTO)
        return error_tipo("char*");
    const int32_t n = m_longitud < tam - 1 ? m_longitud : tam - 1;
    if (n > 0)
        std::memcpy(buffer, m_valor.texto, static_cast<size_t>(n));
    buffer[n > 0 ? n : 0] = '\0';
    return 0;
}

// Copies exactly n bytes without a terminator; n = 0 does nothing, and n beyond the text's length
// is a type error.
int Cdato::a_memoria(void* buffer, int32_t n) const
{
    if (!buffer || n == 0)
        return 0;
    if (m_tipo != DATO_TEXTO || m_longitud < n || n < 0)
        return error_tipo("void*");
    std::memcpy(buffer, m_valor.texto, static_cast<size_t>(n));
    return 0;
}

int Cdato::a_cadena(Cadena& cadena) const
{
    if (m_tipo == DATO_TEXTO) {
        cadena.asigna(m_valor.texto ? m_valor.texto : "", m_longitud, false);
        return 0;
    }
    cadena.libera();
    return m_tipo == DATO_VACIO ? 0 : error_tipo("Cadena");
}

// Builds a list of one-byte items holding a copy of the text; an empty value leaves the list empty
// without error.
int Cdato::a_lis(Clis& lista) const
{
    lista.libera();
    if (m_tipo == DATO_TEXTO) {
        lista.inicia(1);
        return lista.escribe(m_valor.texto, m_longitud, -2);
    }
    return m_tipo == DATO_VACIO ? 0 : error_tipo("Clis*");
}

// Any integer kind reports 4 bytes, even a byte or a logical, because all are held in an int32.
int32_t Cdato::tamano() const
{
    if (m_tipo == DATO_VACIO)
        return 0;
    if (es_tipo_entero(m_tipo))
        return 4;
    if (es_tipo_real(m_tipo))
        return 8;
    return m_tipo == DATO_TEXTO ? m_longitud : 0;
}

// For a text this is the stored pointer, which may be borrowed and need not end in a zero; use
// tamano for its length.
const void* Cdato::puntero() const
{
    if (m_tipo == DATO_VACIO)
        return nullptr;
    if (es_tipo_entero(m_tipo))
        return &m_valor.entero;
    if (es_tipo_real(m_tipo))
        return &m_valor.real;
    return m_tipo == DATO_TEXTO ? m_valor.texto : nullptr;
}

int Cdato::alineacion() const
{
    return m_tipo == DATO_FECHA_HORA || m_tipo == DATO_TEXTO ? ALINEA_IZQUIERDA : ALINEA_DERECHA;
}

// Kinds outside integer, real and text count as zero.
bool Cdato::es_cero() const
{
    if (m_tipo == DATO_VACIO)
        return true;
    if (es_tipo_entero(m_tipo))
        return m_valor.entero == 0;
    if (es_tipo_real(m_tipo))
        return std::fabs(m_valor.real) < CERO_REAL;
    if (m_tipo == DATO_TEXTO)
        return m_longitud == 0;
    return true;
}

// Same kinds compare exactly (integers), within CERO_REAL (reals) or bytewise (texts). Mixed kinds
// follow the first numeric side: integer 3 against real 3.4 rounds 3.4 to 3 and is equal, while
// real 3.4 against integer 3 compares 3.4 with 3.0 and is not.
bool Cdato::igual(const Cdato& otro) const
{
    if (m_tipo == otro.m_tipo) {
        if (es_tipo_entero(m_tipo))
            return entero() == otro.entero();
        if (es_tipo_real(m_tipo))
            return cerca(m_valor.real, otro.m_valor.real);
        if (m_tipo == DATO_TEXTO)
            return m_longitud == otro.m_longitud &&
                   (m_longitud == 0 || std::memcmp(m_valor.texto, otro.m_valor.texto,
                                                   static_cast<size_t>(m_longitud)) == 0);
        return false;
    }
    if (es_tipo_entero(m_tipo))
        return entero() == otro.entero();
    if (es_tipo_real(m_tipo))
        return cerca(m_valor.real, otro.real());
    if (es_tipo_entero(otro.m_tipo))
        return otro.entero() == entero();
    if (es_tipo_real(otro.m_tipo))
        return cerca(otro.m_valor.real, real());
    return false;
}

// Texts order by length first, then by bytes, so "zz" comes before "aaa". Mixed kinds follow the
// same side rule as igual.
bool Cdato::menor(const Cdato& otro) const
{
    if (m_tipo == otro.m_tipo) {
        if (es_tipo_entero(m_tipo))
            return entero() < otro.entero();
        if (es_tipo_real(m_tipo))
            return m_valor.real < otro.m_valor.real;
        if (m_tipo == DATO_TEXTO) {
            if (m_longitud != otro.m_longitud)
                return m_longitud < otro.m_longitud;
            return m_longitud > 0 && std::memcmp(m_valor.texto, otro.m_valor.texto,
                                                 static_cast<size_t>(m_longitud)) < 0;
        }
        return false;
    }
    if (es_tipo_entero(m_tipo))
        return entero() < otro.entero();
    if (es_tipo_real(m_tipo))
        return m_valor.real < otro.real();
    if (es_tipo_entero(otro.m_tipo))
        return entero() < otro.entero();
    if (es_tipo_real(otro.m_tipo))
        return real() < otro.m_valor.real;
    return false;
}

// Only integer and real kinds add; an empty or text value is left as is. The sum is not fitted to
// the kind, so DATO_BYTE 127 plus 1 stores 128.
Cdato& Cdato::suma(const Cdato& otro)
{
    if (es_tipo_entero(m_tipo) && m_tipo != DATO_VACIO) {
        // Wraps as 32-bit arithmetic does instead of overflowing.
        m_valor.entero = static_cast<int32_t>(static_cast<uint32_t>(m_valor.entero) +
                                              static_cast<uint32_t>(otro.entero()));
    } else if (es_tipo_real(m_tipo)) {
        m_valor.real += otro.real();
    }
    return *this;
}

// Integer kinds are only retagged among themselves without fitting the value; integer to real sets
// m_decimales to -1; real to integer rounds via redondea_entero; an empty source or unknown target
// empties the value instead of giving the requested type.
int Cdato::convierte(uint8_t tipo, bool crudo)
{
    if (tipo == m_tipo)
        return 0;
    const bool a_entero = es_tipo_entero(tipo) && tipo != DATO_VACIO;
    const bool a_real = es_tipo_real(tipo);
    if (es_tipo_entero(m_tipo) && m_tipo != DATO_VACIO) {
        const int32_t v = m_valor.entero;
        if (a_entero) {
            m_tipo = tipo;
        } else if (a_real) {
            cambia_valor(tipo);
            m_valor.real = v;
            m_decimales = -1;
        } else if (tipo == DATO_TEXTO) {
            return pon_texto(formatea("%d", v));
        } else {
            libera();
        }
        return 0;
    }
    if (es_tipo_real(m_tipo)) {
        const double x = m_valor.real;
        if (a_entero) {
            cambia_valor(tipo);
            m_valor.entero = redondea_entero(x);
        } else if (a_real) {
            m_tipo = tipo;
        } else if (tipo == DATO_TEXTO) {
            return pon_texto(real_texto(x, -1));
        } else {
            libera();
        }
        return 0;
    }
    if (m_tipo != DATO_TEXTO) {
        libera();
        return 0;
    }
    // From a text: the text is read from a terminated copy (it may not end in a zero).
    const char* t = texto_temporal();
    // A null text pointer passes null to the parsers rather than an empty text.
    const char* leido = m_valor.texto ? t : nullptr;
    switch (tipo) {
    case DATO_CORTO:
    case DATO_ENTERO:
    case DATO_BYTE:
    case DATO_BYTE_SIN_SIGNO:
    case DATO_LOGICO: {
        // With `crudo` plain atol/atof are used; otherwise texto_a_entero and
        // texto_a_real_expresion, the same readers entero and real use.
        const int64_t v = crudo ? (leido ? std::atol(leido) : 0) : texto_a_entero(leido);
        cambia_valor(tipo);
        if (tipo == DATO_LOGICO)
            m_valor.entero = (crudo ? static_cast<uint8_t>(v) : v) != 0 ? 1 : 0;
        else
            m_valor.entero = ajusta_entero(tipo, v);
        return 0;
    }
    case DATO_REAL4:
    case DATO_REAL: {
        const double x = crudo ? (leido ? std::atof(leido) : 0) : texto_a_real_expresion(leido);
        cambia_valor(tipo);
        m_valor.real = x;
        m_decimales = -1;
        return 0;
    }
    case DATO_FECHA_HORA: {
        const double x = leido ? dia_numero_de_texto(leido, 0) : 0;
        cambia_valor(tipo);
        m_valor.real = x;
        return 0;
    }
    case DATO_FECHA: {
        const int32_t f = leido ? lee_fecha(leido, -1, true) : 0;
        // An unreadable date returns -1 with the text left unchanged.
        if (f < 0)
            return -1;
        cambia_valor(tipo);
        m_valor.entero = f;
        return 0;
    }
    case DATO_HORA: {
        const int32_t h = leido ? lee_hora(leido) : 0;
        cambia_valor(tipo);
        m_valor.entero = h;
        return 0;
    }
    default:
        libera();
        return 0;
    }
}

// Parses through a temporary that borrows `texto`, then moves the result here while keeping this
// value's attributes; a target that conversion cannot reach empties this value, and a failed date
// returns -1 leaving it unchanged.
int Cdato::de_texto(uint8_t tipo, const char* texto, bool presta_texto_)
{
    if (tipo == DATO_TEXTO)
        return presta_texto_ ? presta_texto(texto) : pon_texto(texto);
    Cdato d;
    d.presta_texto(texto);
    if (d.convierte(tipo, false) != 0)
        return -1;
    if (d.m_tipo != tipo) {
        libera();
        return 0;
    }
    const uint8_t a1 = m_atributo1;
    const uint8_t a2 = m_atributo2;
    traspasa(d);
    m_atributo1 = a1;
    m_atributo2 = a2;
    return 0;
}

// For a text target `presta_` takes over the list's block through toma_lis rather than borrowing
// it. Other kinds copy the bytes into a std::string so parsing sees a terminated text; a zero byte
// inside ends it.
int Cdato::de_lis(uint8_t tipo, Clis& lista, bool presta_)
{
    if (tipo == DATO_TEXTO)
        return presta_ ? toma_lis(lista) : pon_lis(lista);
    const std::string t(lista.datos() ? lista.datos() : "",
                        static_cast<size_t>(lista.numero() * lista.tam()));
    return de_texto(tipo, t.c_str(), false);
}

// Without `ceros` a zero number yields ""; `propios` uses the stored m_decimales, otherwise -1
// decimals are passed.
const char* Cdato::texto_formato(bool propios, bool sin_miles, bool ceros) const
{
    switch (m_tipo) {
    case DATO_CORTO:
    case DATO_ENTERO:
    case DATO_LOGICO:
    case DATO_BYTE:
    case DATO_BYTE_SIN_SIGNO:
        if (!ceros && m_valor.entero == 0)
            return "";
        return sin_miles ? entero_texto(m_valor.entero) : entero_texto_miles(m_valor.entero);
    case DATO_REAL4:
    case DATO_REAL: {
        if (!ceros && m_valor.real == 0)
            return "";
        const int n = propios ? m_decimales : -1;
        return sin_miles ? real_texto(m_valor.real, n) : real_texto_miles(m_valor.real, n, false);
    }
    case DATO_FECHA_HORA:
        return fecha_hora_texto(m_valor.real, 0);
    case DATO_FECHA:
        return fecha_texto(m_valor.entero, nullptr);
    case DATO_HORA:
        return hora_texto(m_valor.entero, nullptr);
    case DATO_TEXTO: {
        const char* t = texto_temporal();
        return t ? t : "";
    }
    default:
        return "";
    }
}

// The :: prefix calls the free texto_temporal, which the member of the same name would otherwise
// hide.
const char* Cdato::literal_script() const
{
    if (const char* n = literal_numero(*this))
        return n;
    if (m_tipo != DATO_TEXTO)
        return "\"\"";
    // Escaped so that no text can end the literal and change the script.
    std::string s = "\"";
    for (int32_t i = 0; i < m_longitud; ++i) {
        const unsigned char c = static_cast<unsigned char>(m_valor.texto[i]);
        switch (c) {
        case '\\':
            s += "\\\\";
            break;
        case '"':
            s += "\\\"";
            break;
        case '\r':
            s += "\\r";
            break;
        case '\n':
            s += "\\n";
            break;
        case '\t':
            s += "\\t";
            break;
        default:
            // Remaining control codes become \x escapes (code 1 gives \x01); bytes from 0x80 up,
            // the 1252 letters, pass unchanged.
            if (c < 0x20) {
                char b[8];
                std::snprintf(b, sizeof b, "\\x%02x", c);
                s += b;
            } else {
                s += static_cast<char>(c);
            }
            break;
        }
    }
    s += '"';
    return ::texto_temporal(s.c_str());
}

// Quotes are doubled ("O'Neil" gives 'O''Neil') and the first zero byte ends the literal; the flag
// is not read.
const char* Cdato::literal_sql(bool) const
{
    if (const char* n = literal_numero(*this))
        return n;
    if (m_tipo != DATO_TEXTO)
        return "''";
    std::string s = "'";
    for (int32_t i = 0; i < m_longitud; ++i) {
        const char c = m_valor.texto[i];
        if (c == '\0')
            break;
        s += c;
        if (c == '\'')
            s += '\'';
    }
    s += '\'';
    return ::texto_temporal(s.c_str());
}
