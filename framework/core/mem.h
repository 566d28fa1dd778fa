// Process-wide memory services: heap wrappers, the 16 KB circular scratch area for
// short-lived texts, the last error and the output channel for log lines. No Qt; the file
// and window layers plug their own destinations into the channel's slots.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

class Cadena;
class Clis;

// ---------------------------------------------------------------------------------------
// Heap wrappers. Blocks come from the C heap (calloc, realloc, free). They never throw and
// always return 0: a refusal leaves the holder null, records the last error under the
// routine's name and prints "ERROR: ..." to the output channel. Callers test the holder.

/// Sets *holder to a new zeroed block of n bytes; n = 0 sets it to null. Null holder: no-op.
int amalloc(void** holder, std::size_t n);
/// Resizes *holder's block to n bytes (new bytes not cleared); n = 0 frees it; a null block
/// is served by amalloc. On refusal the old block is freed and the holder becomes null.
int arealloc(void** holder, std::size_t n);
/// Frees *holder's block, if any, and sets the holder to null. Null holder: no-op.
int alibera(void** holder);

template <class T>
requires(!std::is_void_v<T>) int amalloc(T** holder, std::size_t n)
{
    if (!holder)
        return 0;
    void* v = nullptr;
    const int r = amalloc(&v, n);
    *holder = static_cast<T*>(v);
    return r;
}

template <class T>
requires(!std::is_void_v<T>) int arealloc(T** holder, std::size_t n)
{
    if (!holder)
        return 0;
    void* v = const_cast<std::remove_const_t<T>*>(*holder);
    const int r = arealloc(&v, n);
    *holder = static_cast<T*>(v);
    return r;
}

template <class T>
requires(!std::is_void_v<T>) int alibera(T** holder)
{
    if (!holder)
        return 0;
    void* v = const_cast<std::remove_const_t<T>*>(*holder);
    *holder = nullptr;
    return alibera(&v);
}

/// Heap copy of a text (free with alibera). Null for a null text, for an empty text unless
/// `conserva_vacio`, and when the heap refuses.
char* duplica_texto(const char* texto, bool conserva_vacio = false);
/// Frees *holder's text, then stores in it duplica_texto(texto). `texto` must not be the text
/// the holder owns. Returns the new text or null.
char* asigna_texto(char** holder, const char* texto, bool conserva_vacio = false);

// ---------------------------------------------------------------------------------------
// Scratch area. A temporary text stays valid only until later requests have used up the
// rest of the 16 KB; whoever keeps one copies it. One thread only.

constexpr int TAM_MEMORIA_TEMPORAL = 16384;

/// n bytes of scratch. modo -1: unaligned, not cleared (texts); 0: 8-aligned, not cleared;
/// > 0: 8-aligned and zeroed. Above 16384 bytes one growable block serves (freed after 100
/// requests that do not need it). Null, after recording the error, when it cannot be had.
void* memoria_temporal(int n, int modo);
/// Copy of a text in the scratch area; a null text gives "".
char* texto_temporal(const char* texto);
/// Copy of a Cadena's text in the scratch area.
char* texto_temporal_cadena(const Cadena& cadena);
/// printf-style text of at most 16383 characters in the scratch area.
char* formatea(const char* formato, ...) __attribute__((format(printf, 1, 2)));
/// True in sanitizer builds, where each request gets a heap block of its own, freed when the
/// area would have written over it, so that a text used too late is reported.
bool memoria_temporal_vigilada();
/// Age of the large scratch block: 0 when none is kept, else requests since it was handed
/// out plus one.
int memoria_temporal_edad();

// ---------------------------------------------------------------------------------------
// Last error. A failing routine records its message here and returns nonzero (-1), showing
// nothing; whoever shows the failure reads `ultimo_error`. Each recorder returns -1.

extern char ultimo_error[256];        // zero-terminated, at most 255 characters
extern std::int32_t silencio_errores; // nonzero while a Csilencio is alive

/// Records the text, cut to 255 characters.
int error_pon(const char* texto);
int error_pon(const Cadena& texto);
/// Records the text, cut to 240 characters.
int error_pon_corto(const char* texto);
int error_pon_corto(const Cadena& texto);
/// Records the text joined with the system's text for `codigo` (0: the thread's errno).
int error_sistema(const char* texto, int codigo);
int error_sistema(const Cadena& texto, int codigo);
/// The system's text for an errno value, without surrounding blanks; a temporary text.
const char* texto_error_sistema(int codigo);
/// Records the formatted text (at most 255 characters); a null format records "".
int error_mensaje(const char* formato, ...) __attribute__((format(printf, 1, 2)));
/// Records the formatted text cut to 240 characters.
int error_corto(const char* formato, ...) __attribute__((format(printf, 1, 2)));
/// Records the formatted text joined with the system's text of the thread's errno.
int error_sistema_formato(const char* formato, ...) __attribute__((format(printf, 1, 2)));
/// As error_pon_corto, but recorded even while errors are silenced.
int error_fija_corto(const char* texto);
int error_fija_corto(const Cadena& texto);

// Record as the sister above, then print "ERROR: <last error>\r\n" (the word translated) to
// the output channel. While silenced they do nothing at all. A null format reuses the current
// last error.
int error_imprime(const char* formato, ...) __attribute__((format(printf, 1, 2)));
int error_imprime_corto(const char* formato, ...) __attribute__((format(printf, 1, 2)));
int error_imprime_sistema(const char* formato, ...) __attribute__((format(printf, 1, 2)));
int error_imprime_cadena(const Cadena& texto);
int error_imprime_corto_cadena(const Cadena& texto);
int error_imprime_sistema_cadena(const Cadena& texto, int codigo);

/// Scope that suspends the recording of errors; scopes nest.
class Csilencio
{
public:
    Csilencio();
    ~Csilencio();
    Csilencio(const Csilencio&) = delete;
    Csilencio& operator=(const Csilencio&) = delete;

private:
    std::int32_t m_guardado;
};

// ---------------------------------------------------------------------------------------
// Output channel. A line goes to the first slot that is set: the file, the list, the window,
// the callback; with none set it goes to the installed person (persona.h), which drops it
// unless she shows it. Users set and clear the slots directly.

/// A destination that a layer above plugs into the channel (a file, a window).
class Cdestino_salida
{
public:
    virtual ~Cdestino_salida() = default;
    /// Writes a text (line ends already CR LF); returns the destination's status.
    virtual int escribe_salida(const char* texto) = 0;
    /// Writes n raw bytes; returns the destination's status.
    virtual int escribe_salida_bytes(const void* datos, int n) = 0;
};

using Fsalida = int (*)(const char* linea);

extern Cdestino_salida* salida_archivo; // current output file, or null
extern Clis* salida_lista;              // one-byte list that collects the lines, or null
extern Cdestino_salida* salida_ventana; // window whose text shows the line, or null
extern Fsalida salida_funcion;          // callback, or null

/// Formats at most 1023 characters and sends them with salida_texto. Null format: nothing.
void imprime_salida(const char* formato, ...) __attribute__((format(printf, 1, 2)));
/// Sends a text with every line end made CR LF; returns the slot's result (0 when dropped).
int salida_texto(const char* texto);
int salida_texto(const Cadena& texto);
/// Sends a one-byte list's contents as they are, without line-end conversion.
int salida_clis(const Clis& lista);
