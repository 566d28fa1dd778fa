#include "framework/core/mem.h"

#include <cassert>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"

// Under AddressSanitizer each scratch request gets a heap block of its own (see below).
#if defined(__SANITIZE_ADDRESS__)
#define VIGILA_TEMPORAL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIGILA_TEMPORAL 1
#endif
#endif
#ifndef VIGILA_TEMPORAL
#define VIGILA_TEMPORAL 0
#endif

char ultimo_error[256];
std::int32_t silencio_errores;

Cdestino_salida* salida_archivo;
Clis* salida_lista;
Cdestino_salida* salida_ventana;
Fsalida salida_funcion;

namespace
{

#if !VIGILA_TEMPORAL
alignas(8) char g_zona[TAM_MEMORIA_TEMPORAL];
#endif
int g_posicion;

#if VIGILA_TEMPORAL
// Watched mode: a request gets a heap block of its own, freed once the requests after it have
// used up the 16 KB (alignment and the gap left at a wrap included), which is when the plain
// area would write over it. A text used after that is then reported as a use after free.
// `inicio` is the block's place in the area counted from the first request, laps included.
struct Cvigilado {
    char* bloque;
    std::int64_t inicio;
};
Cvigilado g_vigilados[TAM_MEMORIA_TEMPORAL + 1]; // a ring; a request takes at least one byte
int g_vigilado_primero;
int g_vigilados_vivos;
std::int64_t g_vuelta; // place of the area's start in the current lap

void* vigilado(int posicion, int n)
{
    const std::int64_t inicio = g_vuelta + posicion;
    const std::int64_t fin = inicio + (n > 0 ? n : 1);
    while (g_vigilados_vivos > 0) {
        Cvigilado& v = g_vigilados[g_vigilado_primero];
        // Empty requests take no room: a full ring lets its oldest go.
        if (v.inicio + TAM_MEMORIA_TEMPORAL >= fin && g_vigilados_vivos <= TAM_MEMORIA_TEMPORAL)
            break;
        std::free(v.bloque);
        g_vigilado_primero = (g_vigilado_primero + 1) % (TAM_MEMORIA_TEMPORAL + 1);
        --g_vigilados_vivos;
    }
    char* p = static_cast<char*>(std::malloc(static_cast<std::size_t>(n > 0 ? n : 1)));
    if (!p)
        return nullptr;
    const int i = (g_vigilado_primero + g_vigilados_vivos) % (TAM_MEMORIA_TEMPORAL + 1);
    g_vigilados[i] = {p, inicio};
    ++g_vigilados_vivos;
    return p;
}
#endif

// Requests above the scratch area share one growable block.
char* g_grande;
std::size_t g_grande_tam;
int g_grande_edad;

// A module that is unloaded (a parametric library) gives back the blocks it still holds.
struct Cfin_temporal {
    ~Cfin_temporal()
    {
#if VIGILA_TEMPORAL
        while (g_vigilados_vivos > 0) {
            std::free(g_vigilados[g_vigilado_primero].bloque);
            g_vigilado_primero = (g_vigilado_primero + 1) % (TAM_MEMORIA_TEMPORAL + 1);
            --g_vigilados_vivos;
        }
#endif
        std::free(g_grande);
        g_grande = nullptr;
        g_grande_tam = 0;
        g_grande_edad = 0;
    }
} g_fin_temporal;

// Bounded copy that always terminates: at most `tam` - 1 characters. Source and destination
// may overlap (a caller may record the last error's own text).
void copia_acotada(char* dest, const char* src, std::size_t tam)
{
    if (!src)
        src = "";
    std::size_t n = std::strlen(src);
    if (n > tam - 1)
        n = tam - 1;
    std::memmove(dest, src, n);
    dest[n] = 0;
}

void registra(const char* texto, bool corto)
{
    copia_acotada(ultimo_error, texto, corto ? 241 : sizeof ultimo_error);
}

// The system's text for an errno value, in 1252, without surrounding blanks.
std::string texto_sistema(int codigo)
{
    char buf[256];
    const char* s = strerror_r(codigo, buf, sizeof buf);
    std::string t = de_utf8(s ? s : "");
    std::size_t i = 0;
    while (i < t.size() && static_cast<unsigned char>(t[i]) >= 1 &&
           static_cast<unsigned char>(t[i]) <= 32)
        ++i;
    std::size_t j = t.size();
    while (j > i && static_cast<unsigned char>(t[j - 1]) >= 1 &&
           static_cast<unsigned char>(t[j - 1]) <= 32)
        --j;
    t = t.substr(i, j - i);
    if (t.size() > 255)
        t.resize(255);
    return t;
}

void registra_sistema(const char* texto, int codigo)
{
    if (codigo == 0)
        codigo = errno;
    const std::string sis = texto_sistema(codigo);
    if (!texto || !*texto) {
        registra(sis.c_str(), false);
        return;
    }
    char buf[512];
    int cabe = 253 - static_cast<int>(sis.size());
    if (cabe < 0)
        cabe = 0;
    std::snprintf(buf, sizeof buf, "%.*s\r\n%s", cabe, texto, sis.c_str());
    registra(buf, false);
}

void imprime_error()
{
    imprime_salida("%s: %s\r\n", LEN("ERROR"), ultimo_error);
}

void falla_heap(const char* rutina)
{
    error_sistema(rutina, ENOMEM);
    imprime_salida("ERROR: %s\r\n", ultimo_error);
}

// Formats into `buf`; a null format leaves it empty.
void formatea_va(char* buf, std::size_t tam, const char* formato, va_list ap)
{
    buf[0] = 0;
    if (formato)
        std::vsnprintf(buf, tam, formato, ap);
}

enum class Clase_error { normal, corto, sistema };

// The variadic recorders' common body. Nothing while errors are silenced; a null format records
// an empty text, or nothing when the error is printed as well. `codigo` is the errno value a
// system error shows.
int error_va(Clase_error clase, bool imprime, int codigo, const char* formato, va_list ap)
{
    if (silencio_errores != 0)
        return -1;
    if (formato || !imprime) {
        char buf[256];
        formatea_va(buf, sizeof buf, formato, ap);
        if (clase == Clase_error::sistema)
            registra_sistema(buf, codigo);
        else
            registra(buf, clase == Clase_error::corto);
    }
    if (imprime)
        imprime_error();
    return -1;
}

} // namespace

// --------------------------------------------------------------------------- heap

int amalloc(void** holder, std::size_t n)
{
    if (!holder)
        return 0;
    *holder = nullptr;
    if (n == 0)
        return 0;
    *holder = std::calloc(1, n);
    if (!*holder)
        falla_heap("amalloc");
    return 0;
}

int arealloc(void** holder, std::size_t n)
{
    if (!holder)
        return 0;
    if (n == 0)
        return alibera(holder);
    if (!*holder)
        return amalloc(holder, n);
    void* nuevo = std::realloc(*holder, n);
    if (!nuevo) {
        std::free(*holder);
        *holder = nullptr;
        falla_heap("arealloc");
        return 0;
    }
    *holder = nuevo;
    return 0;
}

int alibera(void** holder)
{
    if (!holder)
        return 0;
    std::free(*holder);
    *holder = nullptr;
    return 0;
}

char* duplica_texto(const char* texto, bool conserva_vacio)
{
    if (!texto || (!*texto && !conserva_vacio))
        return nullptr;
    const std::size_t n = std::strlen(texto) + 1;
    char* p = nullptr;
    amalloc(&p, n);
    if (p)
        std::memcpy(p, texto, n);
    return p;
}

char* asigna_texto(char** holder, const char* texto, bool conserva_vacio)
{
    if (!holder)
        return nullptr;
    alibera(holder);
    *holder = duplica_texto(texto, conserva_vacio);
    return *holder;
}

// --------------------------------------------------------------------------- scratch

void* memoria_temporal(int n, int modo)
{
    if (n < 0)
        return nullptr;
    if (g_grande_edad != 0) {
        const int antes = g_grande_edad++;
        if (antes > 100) {
            alibera(&g_grande);
            g_grande_tam = 0;
            g_grande_edad = 0;
        }
    }
    if (n > TAM_MEMORIA_TEMPORAL) {
        g_grande_edad = 1;
        if (VIGILA_TEMPORAL) { // a new block each time: the plain mode writes over the last
            alibera(&g_grande);
            g_grande_tam = 0;
        }
        const std::size_t tam = static_cast<std::size_t>(n);
        if (tam > g_grande_tam) {
            arealloc(&g_grande, tam);
            if (!g_grande) {
                g_grande_tam = 0;
                g_grande_edad = 0;
                error_mensaje("%s", LEN("Desbordamiento de buffer en memoria"));
                return nullptr;
            }
            std::memset(g_grande + g_grande_tam, 0, tam - g_grande_tam);
            g_grande_tam = tam;
        }
        // Callers that ask for zeroed memory get it here too, not stale bytes.
        if (modo > 0)
            std::memset(g_grande, 0, tam);
        return g_grande;
    }
    if (modo >= 0 && g_posicion % 8 != 0)
        g_posicion += 8 - g_posicion % 8;
    if (g_posicion + n > TAM_MEMORIA_TEMPORAL) {
        g_posicion = 0;
#if VIGILA_TEMPORAL
        g_vuelta += TAM_MEMORIA_TEMPORAL;
#endif
    }
#if VIGILA_TEMPORAL
    char* p = static_cast<char*>(vigilado(g_posicion, n));
    if (!p) {
        error_mensaje("%s", LEN("Desbordamiento de buffer en memoria"));
        return nullptr;
    }
#else
    char* p = g_zona + g_posicion;
#endif
    if (modo > 0)
        std::memset(p, 0, static_cast<std::size_t>(n));
    g_posicion += n;
    return p;
}

char* texto_temporal(const char* texto)
{
    if (!texto)
        texto = "";
    const std::size_t n = std::strlen(texto) + 1;
    char* p = static_cast<char*>(memoria_temporal(static_cast<int>(n), -1));
    if (p)
        std::memcpy(p, texto, n);
    return p;
}

char* formatea(const char* formato, ...)
{
    static char buf[TAM_MEMORIA_TEMPORAL];
    va_list ap;
    va_start(ap, formato);
    formatea_va(buf, sizeof buf, formato, ap);
    va_end(ap);
    return texto_temporal(buf);
}

bool memoria_temporal_vigilada()
{
    return VIGILA_TEMPORAL;
}

int memoria_temporal_edad()
{
    return g_grande_edad;
}

// --------------------------------------------------------------------------- last error

int error_pon(const char* texto)
{
    if (silencio_errores == 0)
        registra(texto, false);
    return -1;
}

int error_pon_corto(const char* texto)
{
    if (silencio_errores == 0)
        registra(texto, true);
    return -1;
}

int error_sistema(const char* texto, int codigo)
{
    const int e = codigo ? codigo : errno;
    if (silencio_errores == 0)
        registra_sistema(texto, e);
    return -1;
}

int error_mensaje(const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    const int r = error_va(Clase_error::normal, false, 0, formato, ap);
    va_end(ap);
    return r;
}

int error_corto(const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    const int r = error_va(Clase_error::corto, false, 0, formato, ap);
    va_end(ap);
    return r;
}

int error_sistema_formato(const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    const int r = error_va(Clase_error::sistema, false, errno, formato, ap);
    va_end(ap);
    return r;
}

int error_fija_corto(const char* texto)
{
    registra(texto, true);
    return -1;
}

int error_imprime(const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    const int r = error_va(Clase_error::normal, true, 0, formato, ap);
    va_end(ap);
    return r;
}

int error_imprime_corto(const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    const int r = error_va(Clase_error::corto, true, 0, formato, ap);
    va_end(ap);
    return r;
}

int error_imprime_sistema(const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    const int r = error_va(Clase_error::sistema, true, errno, formato, ap);
    va_end(ap);
    return r;
}

Csilencio::Csilencio() : m_guardado(silencio_errores)
{
    silencio_errores = 1;
}

Csilencio::~Csilencio()
{
    silencio_errores = m_guardado;
}

// --------------------------------------------------------------------------- output

void imprime_salida(const char* formato, ...)
{
    if (!formato)
        return;
    char buf[1024];
    va_list ap;
    va_start(ap, formato);
    formatea_va(buf, sizeof buf, formato, ap);
    va_end(ap);
    salida_texto(buf);
}

int salida_texto(const char* texto)
{
    // Every line end becomes CR LF, whatever it was; a lone CR disappears.
    std::string linea;
    if (texto) {
        for (const char* p = texto; *p; ++p) {
            if (*p == '\r')
                continue;
            if (*p == '\n')
                linea += '\r';
            linea += *p;
        }
    }
    if (salida_archivo)
        return salida_archivo->escribe_salida(linea.c_str());
    if (salida_lista)
        return salida_lista->escribe(linea.data(), static_cast<int>(linea.size()), -1);
    if (salida_ventana)
        return salida_ventana->escribe_salida(linea.c_str());
    if (salida_funcion)
        return salida_funcion(linea.c_str());
    return persona().salida(linea.c_str());
}

int salida_clis(const Clis& lista)
{
    if (salida_archivo)
        return salida_archivo->escribe_salida_bytes(lista.datos(), lista.numero() * lista.tam());
    if (salida_lista)
        return salida_lista->agrega_de(lista);
    if (salida_ventana)
        return salida_ventana->escribe_salida(lista.texto());
    if (salida_funcion)
        return salida_funcion(lista.texto());
    return persona().salida(lista.texto());
}

// --------------------------------------------------------------------------- Cadena forms

namespace
{

// A string's own characters, terminated: a borrowed text may run on past its length.
std::string texto_de(const Cadena& c)
{
    return std::string(c.texto(), static_cast<std::size_t>(c.longitud()));
}

} // namespace

char* texto_temporal_cadena(const Cadena& cadena)
{
    const int n = cadena.longitud();
    char* p = static_cast<char*>(memoria_temporal(n + 1, -1));
    if (p) {
        std::memmove(p, cadena.texto(), static_cast<std::size_t>(n));
        p[n] = 0;
    }
    return p;
}

int error_pon(const Cadena& texto)
{
    return error_pon(texto_de(texto).c_str());
}

int error_pon_corto(const Cadena& texto)
{
    return error_pon_corto(texto_de(texto).c_str());
}

int error_sistema(const Cadena& texto, int codigo)
{
    const int e = codigo ? codigo : errno;
    return error_sistema(texto_de(texto).c_str(), e);
}

int error_fija_corto(const Cadena& texto)
{
    return error_fija_corto(texto_de(texto).c_str());
}

int error_imprime_cadena(const Cadena& texto)
{
    if (silencio_errores != 0)
        return -1;
    error_pon(texto);
    imprime_error();
    return -1;
}

int error_imprime_corto_cadena(const Cadena& texto)
{
    if (silencio_errores != 0)
        return -1;
    error_pon_corto(texto);
    imprime_error();
    return -1;
}

int error_imprime_sistema_cadena(const Cadena& texto, int codigo)
{
    const int e = codigo ? codigo : errno;
    if (silencio_errores != 0)
        return -1;
    error_sistema(texto, e);
    imprime_error();
    return -1;
}

int salida_texto(const Cadena& texto)
{
    return salida_texto(texto_de(texto).c_str());
}

const char* texto_error_sistema(int codigo)
{
    return texto_temporal(texto_sistema(codigo).c_str());
}
