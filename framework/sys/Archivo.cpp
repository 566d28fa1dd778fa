/*
 * Wraps a stdio stream in Archivo for binary and text input and output, reporting failures through
 * error_mensaje. Reads through lee and the line and field readers, and writes through graba, pass
 * bytes through the optional OEM/ANSI translation. graba_lista writes a 4-byte count and then the
 * raw elements, the layout lee_lista reads back, and the Clistex pair of lists is stored the same
 * way. arclee reads a whole file in one call, and arcgraba and arcagrega write one; a replacing
 * write first goes to a seguro::Temporal that is only put in place after a clean close. pon_clave
 * and quita_clave shift bytes by an additive sequence, behind a key prefix that names the
 * sequence, and Carchivos saves and restores the global output targets.
 */
#include "framework/sys/Archivo.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/intern/caminos.h"
#include "framework/sys/intern/nativo.h"
#include "framework/sys/seguro.h"

namespace
{

// Scrambler keys and sequence: two file keys and the library key, which ends in CR LF.
constexpr const char* CLAVE_ARCHIVO_1 = "CUBRELK01";
constexpr const char* CLAVE_ARCHIVO_2 = "CUBRELK02";
constexpr const char* CLAVE_BIBLIOTECA = "CUBRELCLAVE\r\n";

// An additive byte sequence: sumando is added to the current byte and then grows by paso, both
// wrapping modulo 256.
struct Secuencia {
    uint8_t sumando;
    uint8_t paso;
};

// Derived from the signed sum of the key's chars: a sum of 300 gives sumando 300%251+17 = 66 and
// paso 300%13+3 = 4, so successive bytes shift by 66, 70, 74 and so on.
Secuencia secuencia_de(const char* clave)
{
    int32_t s = 0;
    for (const char* p = clave; *p; ++p)
        s += static_cast<signed char>(*p);
    // Chars above 127 count as negative, so the sum can be negative; its absolute value keeps both
    // moduli non-negative.
    const uint32_t u = static_cast<uint32_t>(s < 0 ? -s : s);
    return {static_cast<uint8_t>(u % 251 + 17), static_cast<uint8_t>(u % 13 + 3)};
}

// Creates the last folder level of a name about to be written, as the whole-file savers do.
int crea_carpeta_de(const char* nombre)
{
    auto c = caminos::carpeta_de(nombre, true);
    // Nothing to create when the name has no folder part or the folder is a bare two-character
    // drive such as "C:".
    if (!c || c->empty() || (c->size() == 2 && (*c)[1] == ':'))
        return 0;
    // A folder that already exists counts as success, so repeated saves into it do not fail.
    if (direxiste(c->c_str()))
        return 0;
    return dircrea(c->c_str(), false);
}

} // namespace

Archivo::Archivo() = default;

Archivo::~Archivo()
{
    // The global output target must never point at a destroyed object.
    if (salida_archivo == this)
        salida_archivo = nullptr;
    cierra();
}

// Reports a use without an open stream; callers pass __LINE__ so the message locates the call.
// Always returns 1.
int Archivo::sin_abrir(int linea)
{
    error_mensaje("%s\n%s : %d", "!fp", "Archivo", linea);
    return 1;
}

void Archivo::traduce_bytes(char* texto, int64_t n)
{
    // A negative n means the text is zero-terminated and is passed on as -1. When both modes are
    // set, only the OEM-to-ANSI direction applies.
    if (n == 0 || !texto)
        return;
    const int largo = n < 0 ? -1 : static_cast<int>(n);
    if (modo_oem_ansi)
        oem_ansi(texto, largo, modo_oem_ansi);
    else if (modo_ansi_oem)
        ansi_oem(texto, largo, modo_ansi_oem);
}

int Archivo::abre(const char* nombre, const char* modo, int comparte)
{
    // Any open stream is closed first, so an Archivo holds at most one file, and a failed open
    // leaves it closed with its modes reset. comparte is only recorded here; fopen takes no
    // sharing flag.
    cierra();
    if (!nombre || !*nombre || !modo || !*modo)
        return error_mensaje("%s (%s)", LEN("Al abrir archivo"), nombre ? nombre : "");
    FILE* f = std::fopen(nativo::ruta(nombre).c_str(), modo);
    if (!f)
        return error_mensaje("%s (%s)", LEN("Al abrir archivo"), nombre);
    m_fp = f;
    m_nombre = nombre;
    m_modo = modo;
    m_comparte = comparte;
    return 0;
}

// In the four openers, c true asks for COMPARTE_NADA and false for COMPARTE_LECTURA; "r+b" needs
// an existing file, "a+b" writes at the end, and "w+b" creates or truncates.
int Archivo::abre_lectura(const char* n, bool c)
{
    return abre(n, "rb", c ? COMPARTE_NADA : COMPARTE_LECTURA);
}
int Archivo::abre_modifica(const char* n, bool c)
{
    return abre(n, "r+b", c ? COMPARTE_NADA : COMPARTE_LECTURA);
}
int Archivo::abre_agrega(const char* n, bool c)
{
    return abre(n, "a+b", c ? COMPARTE_NADA : COMPARTE_LECTURA);
}
int Archivo::abre_nuevo(const char* n, bool c)
{
    return abre(n, "w+b", c ? COMPARTE_NADA : COMPARTE_LECTURA);
}

int Archivo::crea(const char* nombre, bool c)
{
    if (nombre && *nombre && nativo::existe(nombre)) {
        cierra();
        return error_mensaje("%s (%s)", LEN("Existe el archivo"), nombre);
    }
    // An exclusive create, so a file made meanwhile is not truncated either.
    if (int e = abre(nombre, "w+bx", c ? COMPARTE_NADA : COMPARTE_LECTURA)) {
        // When the exclusive open fails because the file now exists, the generic open error is
        // replaced by "Existe el archivo".
        if (nombre && *nombre && nativo::existe(nombre))
            return error_mensaje("%s (%s)", LEN("Existe el archivo"), nombre);
        return e;
    }
    return 0;
}

int Archivo::abre_o_crea(const char* nombre, bool c)
{
    {
        // First tries the existing file read-write without truncating it; abre_nuevo creates the
        // file only when that attempt fails.
        Csilencio s;
        if (abre_modifica(nombre, c) == 0)
            return 0;
    }
    return abre_nuevo(nombre, c);
}

int Archivo::cierra()
{
    int r = 0;
    // The result is fclose's own: 0, or nonzero on failure. A failure with a disk-full errno goes
    // to seguro::error_escritura instead of the generic message.
    if (m_fp) {
        r = std::fclose(m_fp);
        if (r != 0 && seguro::es_disco_lleno(errno))
            seguro::error_escritura(m_nombre.c_str(), errno);
        else if (r != 0)
            error_mensaje("%s (%s)", LEN("Al cerrar archivo"), m_nombre.c_str());
    }
    // State is reset even after a failed close, so the object is reusable; the translation modes
    // are cleared too and must be set again after each open.
    m_fp = nullptr;
    m_nombre.clear();
    m_modo = nullptr;
    m_comparte = 0;
    modo_oem_ansi = 0;
    modo_ansi_oem = 0;
    return r;
}

int Archivo::escribe_salida(const char* texto)
{
    return imprime("%s", texto ? texto : "");
}

int Archivo::escribe_salida_bytes(const void* datos, int n)
{
    return graba(datos, n);
}

// Returns the count read, which is 0 at end of file or when n <= 0, or a negative value after a
// stream error. A short read without ferror is simply end of file, and only the bytes actually
// read are translated.
int64_t Archivo::lee(void* buffer, int64_t n)
{
    if (!m_fp)
        return sin_abrir(__LINE__);
    if (n <= 0)
        return 0;
    const size_t leidos = std::fread(buffer, 1, static_cast<size_t>(n), m_fp);
    if (leidos < static_cast<size_t>(n) && std::ferror(m_fp)) {
        std::clearerr(m_fp);
        return error_mensaje("fread (%s)", m_nombre.c_str());
    }
    traduce_bytes(static_cast<char*>(buffer), static_cast<int64_t>(leidos));
    return static_cast<int64_t>(leidos);
}

// Success means exactly n bytes. A short read on an open stream is reported as a wrong end of
// file; a stream error passes its negative value through, and a closed file yields -1.
int Archivo::lee_exacto(void* buffer, int64_t n)
{
    const int64_t r = lee(buffer, n);
    if (r == n)
        return 0;
    if (r >= 0 && m_fp)
        return error_mensaje("%s (%s)", LEN("Fin de archivo incorrecto"), m_nombre.c_str());
    return r < 0 ? static_cast<int>(r) : -1;
}

// Reads a 4-byte count, then that many elements of lista.tam() bytes into a temporary; lista is
// only changed by the final traspasa.
int Archivo::lee_lista(Clis& lista)
{
    int32_t n = 0;
    if (int e = lee_exacto(&n, 4))
        return e;
    // The count comes from the file: check it against what the file still holds.
    const int64_t queda = longitud() - posicion();
    // With tam 4, a count of 10 needs 40 bytes still in the file. A negative or larger count is
    // rejected before anything is allocated.
    if (n < 0 || static_cast<int64_t>(n) * lista.tam() > queda)
        return error_mensaje("%s (%s)", LEN("Archivo de tamaño incorrecto o insuficiente"),
                             m_nombre.c_str());
    Clis leida(lista.tam());
    if (leida.numero(n))
        return -1;
    if (int e = lee_exacto(leida.datos(), static_cast<int64_t>(n) * lista.tam()))
        return e;
    return lista.traspasa(leida);
}

// Reads every whole element left. With 10 bytes left and tam 4, it reads 2 elements (8 bytes), and
// the trailing partial element stays unread.
int Archivo::lee_resto(Clis& lista)
{
    if (!m_fp)
        return sin_abrir(__LINE__);
    const int64_t queda = longitud() - posicion();
    if (queda < 0)
        return -1;
    const int64_t n = queda / lista.tam();
    if (n > INT32_MAX)
        return error_mensaje("%s (%s)", LEN("Archivo de tamaño incorrecto o insuficiente"),
                             m_nombre.c_str());
    Clis leida(lista.tam());
    if (leida.numero(static_cast<int>(n)))
        return -1;
    if (int e = lee_exacto(leida.datos(), n * lista.tam()))
        return e;
    return lista.traspasa(leida);
}

// Returns 0 with the byte, 1 at end of file, or a negative value after a stream error. It does not
// check m_fp, so callers must check it first.
int Archivo::lee_byte(unsigned char& c)
{
    const int v = getc_unlocked(m_fp);
    if (v == EOF) {
        if (std::ferror(m_fp)) {
            std::clearerr(m_fp);
            return error_mensaje("fread (%s)", m_nombre.c_str());
        }
        return 1;
    }
    c = static_cast<unsigned char>(v);
    return 0;
}

// Steps back one byte so that a separator just read is read again by the next call.
int Archivo::atras()
{
    return std::fseek(m_fp, -1, SEEK_CUR) == 0 ? 0 : -1;
}

// Reads up to '\n', a zero byte or end of file, and drops one trailing '\r'. Returns 1 only when
// end of file arrives before any byte; an empty line gives 0 and "".
int Archivo::lee_linea(char* buffer, int tam)
{
    if (!m_fp)
        return error_mensaje("%s", LEN("Archivo no encontrado"));
    int i = 0;
    bool algo = false;
    for (;;) {
        unsigned char c;
        const int r = lee_byte(c);
        if (r < 0)
            return -1;
        if (r > 0 || c == '\n' || c == 0) {
            if (r == 0)
                algo = true;
            break;
        }
        algo = true;
        // Checked before each store, so the buffer is never overrun.
        if (i >= tam)
            return error_mensaje("%s (%s)", LEN("Archivo de tamaño incorrecto o insuficiente"),
                                 m_nombre.c_str());
        buffer[i++] = static_cast<char>(c);
    }
    if (i > 0 && buffer[i - 1] == '\r')
        --i;
    // The terminator also needs room: with tam 5, "abcd" fits but "abcde" fails, and "abcd\r" fits
    // once the '\r' is dropped.
    if (i >= tam)
        return error_mensaje("%s (%s)", LEN("Archivo de tamaño incorrecto o insuficiente"),
                             m_nombre.c_str());
    if (tam > 0)
        buffer[i] = 0;
    if (!algo)
        return 1;
    traduce_bytes(buffer, -1);
    return 0;
}

// Has no length limit and stops only at '\n' or end of file; returns 1 when end of file arrives
// before any byte.
int Archivo::lee_linea_lista(Clis& lista)
{
    lista.numero(0);
    if (!m_fp)
        return sin_abrir(__LINE__);
    bool algo = false;
    for (;;) {
        unsigned char c;
        const int r = lee_byte(c);
        if (r < 0)
            return -1;
        if (r > 0)
            break;
        algo = true;
        if (c == '\n')
            break;
        if (lista.agrega(&c))
            return -1;
    }
    if (!algo)
        return 1;
    // Trim bytes 1-32 at both ends.
    char* d = lista.datos();
    int n = lista.numero(), a = 0;
    while (a < n && d && static_cast<unsigned char>(d[a]) >= 1 &&
           static_cast<unsigned char>(d[a]) <= 32)
        ++a;
    while (n > a && static_cast<unsigned char>(d[n - 1]) >= 1 &&
           static_cast<unsigned char>(d[n - 1]) <= 32)
        --n;
    if (a > 0)
        lista.elimina(0, a);
    lista.numero(n - a);
    traduce_bytes(lista.datos(), -1);
    return 0;
}

// Returns the index in seps of the separator that ended the field, or nseps (1 when seps is null)
// when reading stops. With seps ",;" and input "ab;c", the result is "ab" and 1.
int Archivo::lee_campo(Clis& lista, const char* seps)
{
    lista.numero(0);
    if (!m_fp)
        return sin_abrir(__LINE__);
    const int nseps = seps ? static_cast<int>(std::strlen(seps)) : 1;
    int resultado;
    for (;;) {
        unsigned char c;
        const int r = lee_byte(c);
        if (r != 0) {
            resultado = nseps;
            break;
        }
        if (seps) {
            // A zero byte is excluded because strchr would match the string's own terminator.
            const char* s = c ? std::strchr(seps, c) : nullptr;
            if (s) {
                resultado = static_cast<int>(s - seps);
                // Only separator 0 is consumed; any other separator is pushed back, so the caller
                // reads it next.
                if (resultado != 0)
                    ungetc(c, m_fp);
                break;
            }
        } else if (c == 0) {
            resultado = 0;
            break;
        }
        if (lista.agrega(&c))
            return -1;
    }
    traduce_bytes(lista.datos(), -1);
    return resultado;
}

// Skips to the first delimiter, then collects up to the next one, which is pushed back so it can
// open the following field. With '"' on x"ab"cd", the first call gives ab and the second gives cd.
int Archivo::lee_delimitado(Clis& lista, char delimitador)
{
    lista.numero(0);
    if (!m_fp)
        return sin_abrir(__LINE__);
    unsigned char c;
    for (;;) {
        if (lee_byte(c) != 0)
            return 1;
        if (c == static_cast<unsigned char>(delimitador))
            break;
    }
    bool algo = false;
    for (;;) {
        if (lee_byte(c) != 0)
            break;
        if (c == static_cast<unsigned char>(delimitador)) {
            ungetc(c, m_fp);
            algo = true;
            break;
        }
        algo = true;
        if (lista.agrega(&c))
            return -1;
    }
    // Nothing after the opening delimiter gives 1; two delimiters in a row give 0 and an empty
    // field.
    if (!algo)
        return 1;
    traduce_bytes(lista.datos(), -1);
    return 0;
}

// Works like lee_campo without storing the bytes: returns the separator's index and steps back
// over any separator but the first. Returns -1 when the file ends first.
int Archivo::salta_hasta(const char* seps)
{
    if (!m_fp)
        return sin_abrir(__LINE__);
    for (;;) {
        unsigned char c;
        if (lee_exacto(&c, 1) != 0)
            return -1;
        if (seps) {
            const char* s = c ? std::strchr(seps, c) : nullptr;
            if (s) {
                const int i = static_cast<int>(s - seps);
                if (i != 0)
                    atras();
                return i;
            }
        } else if (c == 0) {
            return 0;
        }
    }
}

// Counts '\n' bytes over the whole file, whatever the current position, and then restores that
// position. A last line without '\n' is not counted: "a\nb" gives 1.
int Archivo::cuenta_lineas()
{
    if (!m_fp)
        return 0;
    const int64_t pos = posicion();
    std::rewind(m_fp);
    int n = 0;
    char b[4096];
    size_t leidos;
    while ((leidos = std::fread(b, 1, sizeof b, m_fp)) > 0)
        for (size_t i = 0; i < leidos; ++i)
            n += b[i] == '\n';
    // The scan ends at end of file; clearing that flag keeps it from affecting later reads.
    std::clearerr(m_fp);
    posiciona(pos, SEEK_SET);
    return n;
}

int Archivo::graba(const void* buffer, int64_t n)
{
    if (!m_fp)
        return error_mensaje("%s", LEN("Archivo no encontrado"));
    if (n <= 0)
        return 0;
    const char* datos = static_cast<const char*>(buffer);
    std::vector<char> copia;
    // Translation works on a copy, so the caller's buffer is left unchanged.
    if (modo_oem_ansi || modo_ansi_oem) {
        copia.assign(datos, datos + n);
        traduce_bytes(copia.data(), n);
        datos = copia.data();
    }
    if (std::fwrite(datos, 1, static_cast<size_t>(n), m_fp) != static_cast<size_t>(n)) {
        if (seguro::es_disco_lleno(errno))
            return seguro::error_escritura(m_nombre.c_str(), errno);
        return error_mensaje("fwrite (%s d>%lld)", m_nombre.c_str(), static_cast<long long>(n));
    }
    return 0;
}

int Archivo::graba_cadena(const char* texto)
{
    return texto ? graba(texto, static_cast<int64_t>(std::strlen(texto))) : 0;
}

int Archivo::graba_datos(const Clis& lista)
{
    return graba(lista.datos(), static_cast<int64_t>(lista.numero()) * lista.tam());
}

int Archivo::graba_lista(const Clis& lista)
{
    // The count is written in native byte order as 4 bytes, followed by the elements: the layout
    // lee_lista expects.
    const int32_t n = lista.numero();
    if (graba(&n, 4) != 0 || graba_datos(lista) != 0)
        return 1;
    return 0;
}

int Archivo::imprime(const char* formato, ...)
{
    // Formatted text is cut to 1023 bytes by vsnprintf.
    char b[1024];
    va_list ap;
    va_start(ap, formato);
    std::vsnprintf(b, sizeof b, formato ? formato : "", ap);
    va_end(ap);
    return graba(b, static_cast<int64_t>(std::strlen(b)));
}

int Archivo::imprime_linea(const char* formato, ...)
{
    if (formato && *formato) {
        int r;
        // Only a string containing '%' is formatted, into at most 4095 bytes; literal text of any
        // length is written whole.
        if (std::strchr(formato, '%')) {
            char b[4096];
            va_list ap;
            va_start(ap, formato);
            std::vsnprintf(b, sizeof b, formato, ap);
            va_end(ap);
            r = graba(b, static_cast<int64_t>(std::strlen(b)));
        } else {
            r = graba(formato, static_cast<int64_t>(std::strlen(formato)));
        }
        if (r)
            return r;
    }
    // Every line ends in CR LF; a null or empty format writes just CR LF.
    return graba("\r\n", 2);
}

int Archivo::vacia()
{
    // Flushes the stdio buffer and then fsyncs, so the data reaches the device; a closed file
    // counts as an error.
    if (!m_fp || std::fflush(m_fp) != 0)
        return error_mensaje("fflush");
    if (::fsync(fileno(m_fp)) != 0)
        return error_mensaje("commit");
    return 0;
}

int Archivo::posiciona(int64_t desplazamiento, int origen)
{
    if (!m_fp)
        return sin_abrir(__LINE__);
    if (fseeko(m_fp, static_cast<off_t>(desplazamiento), origen) != 0)
        return error_mensaje("fseek (%s %lld %d)", m_nombre.c_str(),
                             static_cast<long long>(desplazamiento), origen);
    return 0;
}

int64_t Archivo::posicion()
{
    if (!m_fp)
        return sin_abrir(__LINE__);
    const off_t p = ftello(m_fp);
    if (p < 0)
        return error_mensaje("ftell (%s)", m_nombre.c_str());
    return p;
}

int64_t Archivo::longitud()
{
    if (!m_fp)
        return 0;
    // Flushes first, so buffered writes are included in the size fstat reports. A closed file
    // gives 0.
    std::fflush(m_fp);
    struct stat st;
    if (::fstat(fileno(m_fp), &st) != 0)
        return error_mensaje("filelength (%s)", m_nombre.c_str());
    return st.st_size;
}

int Archivo::abre_actual(const char* nombre)
{
    // cierra acts on this object's own stream. If the open fails, salida_archivo is left null.
    if (salida_archivo)
        cierra();
    salida_archivo = this;
    const int r = abre_nuevo(nombre, false);
    if (r)
        salida_archivo = nullptr;
    return r;
}

int Archivo::cierra_actual()
{
    // Closes this object's stream only when some output file is set, then clears all three global
    // targets.
    int r = 0;
    if (salida_archivo)
        r = cierra();
    salida_archivo = nullptr;
    salida_lista = nullptr;
    salida_ventana = nullptr;
    return r;
}

Carchivos::Carchivos() = default;
Carchivos::~Carchivos()
{
    restaura();
}

// Stashes the three global targets and clears them. Until a new target is set, nothing is output.
void Carchivos::guarda()
{
    m_archivo = salida_archivo;
    m_lista = salida_lista;
    m_ventana = salida_ventana;
    salida_archivo = nullptr;
    salida_lista = nullptr;
    salida_ventana = nullptr;
    m_guardado = true;
}

void Carchivos::restaura()
{
    // Acts once per guarda. Closes the member archivo and reinstates the saved file and list, but
    // leaves salida_ventana null. Also run by the destructor.
    if (!m_guardado)
        return;
    if (salida_archivo == &archivo)
        salida_archivo = nullptr;
    archivo.cierra();
    salida_archivo = m_archivo;
    salida_lista = m_lista;
    salida_ventana = nullptr;
    m_guardado = false;
}

// Reads the whole file as elements of lista.tam(), dropping any trailing partial element: with 10
// bytes, tam 4 and no version, it reads 2 elements. When version is given, the first largo_version
// bytes (at most 255) must match it and are not part of the data.
int arclee(const char* nombre, Clis& lista, int modo_clave, const char* version, int largo_version)
{
    lista.numero(0);
    Archivo a;
    if (a.abre_lectura(nombre, true))
        return -1;
    int64_t largo = a.longitud();
    if (largo < 0)
        return -1;
    if (version) {
        char leida[256];
        const int n = largo_version < 0 ? 0 : (largo_version > 255 ? 255 : largo_version);
        if (a.lee_exacto(leida, n))
            return -1;
        leida[n] = 0;
        if (std::strncmp(leida, version, static_cast<size_t>(n)) != 0)
            return error_mensaje("%s (%s : %s != %s)", LEN("En versión"), nombre, leida, version);
        largo -= n;
    }
    const int64_t elementos = largo / lista.tam();
    if (elementos > INT32_MAX)
        return error_mensaje("%s (%s)", LEN("Archivo de tamaño incorrecto o insuficiente"), nombre);
    Clis leida(lista.tam());
    if (leida.numero(static_cast<int>(elementos)))
        return -1;
    if (a.lee_exacto(leida.datos(), elementos * lista.tam()))
        return -1;
    a.cierra();
    // Keys apply only to byte lists. CLAVE_EXIGIDA returns 1 when no key matches, yet still leaves
    // the bytes as read in lista. CLAVE_OPCIONAL keeps them unchanged when no key matches.
    if (modo_clave == CLAVE_EXIGIDA && lista.tam() == 1) {
        if (quita_clave(leida, nullptr)) {
            // The message is copied before the new error is built from it.
            const std::string motivo = ultimo_error;
            lista.traspasa(leida);
            error_mensaje("%s (%s)", motivo.c_str(), nombre);
            return 1;
        }
    } else if (modo_clave == CLAVE_OPCIONAL && lista.tam() == 1) {
        Csilencio s;
        (void)quita_clave(leida, nullptr);
    }
    return lista.traspasa(leida);
}

int arclee_nombre(const char* nombre, Clis& lista)
{
    return arclee(nombre, lista);
}

namespace
{

// A negative n means bytes is zero-terminated text. With clave, a copy is scrambled and written
// through a recursive call without clave, so the header comes first and is never scrambled.
int graba_entero(const char* nombre, const void* bytes, int64_t n, bool clave, const char* cabecera,
                 int largo_cabecera, bool agrega)
{
    if (n < 0)
        n = bytes ? static_cast<int64_t>(std::strlen(static_cast<const char*>(bytes))) : 0;
    if (int e = crea_carpeta_de(nombre))
        return e;
    if (clave) {
        Clis copia(1);
        if (copia.escribe(bytes, static_cast<int>(n), -2) || pon_clave(copia, nullptr))
            return -1;
        return graba_entero(nombre, copia.datos(), copia.numero(), false, cabecera, largo_cabecera,
                            agrega);
    }
    Archivo a;
    // Appending writes straight into the target file.
    if (agrega) {
        if (a.abre_agrega(nombre, false))
            return -1;
        if ((cabecera && a.graba(cabecera, largo_cabecera)) || a.graba(bytes, n) || a.cierra() != 0)
            return -1;
        return 0;
    }
    // A replacing write goes to a temporary; t.coloca touches nombre only after every write and
    // the close succeeded.
    seguro::Temporal t(nombre);
    if (t.estado())
        return -1;
    if (a.abre_nuevo(t.nombre(), false))
        return -1;
    if ((cabecera && a.graba(cabecera, largo_cabecera)) || a.graba(bytes, n))
        return -1;
    if (a.cierra() != 0)
        return -1;
    return t.coloca() ? -1 : 0;
}

} // namespace

int arcgraba_bytes(const char* nombre, const void* bytes, int64_t n, bool clave,
                   const char* cabecera, int largo_cabecera)
{
    return graba_entero(nombre, bytes, n, clave, cabecera, largo_cabecera, false);
}

int arcgraba(const char* nombre, const Clis& lista, bool clave, const char* cabecera,
             int largo_cabecera)
{
    return arcgraba_bytes(nombre, lista.datos(), static_cast<int64_t>(lista.numero()) * lista.tam(),
                          clave, cabecera, largo_cabecera);
}

int arcgraba_nombre(const char* nombre, const Clis& lista)
{
    return arcgraba(nombre, lista);
}

int arcagrega_bytes(const char* nombre, const void* bytes, int64_t n, bool clave,
                    const char* cabecera, int largo_cabecera)
{
    return graba_entero(nombre, bytes, n, clave, cabecera, largo_cabecera, true);
}

int arcagrega(const char* nombre, const Clis& lista, bool clave, const char* cabecera,
              int largo_cabecera)
{
    return arcagrega_bytes(nombre, lista.datos(),
                           static_cast<int64_t>(lista.numero()) * lista.tam(), clave, cabecera,
                           largo_cabecera);
}

// Gives -1 when the file cannot be opened, otherwise the '\n' count from cuenta_lineas.
int arclineas(const char* nombre)
{
    Archivo a;
    if (a.abre_lectura(nombre, true))
        return -1;
    return a.cuenta_lineas();
}

// A checksum: each byte times a weight that cycles from 1 to 32, summed modulo 2^32. Bytes 10 and
// 20 give 10*1+20*2 = 50. An empty name gives 0 and an unopenable file gives -1.
int32_t arcsuma(const char* nombre)
{
    if (!nombre || !*nombre)
        return 0;
    Archivo a;
    if (a.abre_lectura(nombre, true))
        return -1;
    uint32_t suma = 0, peso = 1;
    unsigned char b[4096];
    for (;;) {
        const int64_t n = a.lee(b, sizeof b);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        for (int64_t i = 0; i < n; ++i) {
            suma += b[i] * peso;
            peso = peso == 32 ? 1 : peso + 1;
        }
    }
    return static_cast<int32_t>(suma);
}

int64_t arctamano(int descriptor)
{
    // Descriptor 0 returns 0 without calling fstat.
    if (descriptor == 0)
        return 0;
    struct stat st;
    if (::fstat(descriptor, &st) != 0)
        return error_mensaje("arctamano");
    return st.st_size;
}

// Shifts every byte in place by the key's sequence, then inserts the key text at the front so that
// quita_clave can recognise which sequence to undo. A null key uses the library key.
int pon_clave(Clis& lista, const char* clave)
{
    if (!clave)
        clave = CLAVE_BIBLIOTECA;
    Secuencia s = secuencia_de(clave);
    unsigned char* d = reinterpret_cast<unsigned char*>(lista.datos());
    const int64_t n = static_cast<int64_t>(lista.numero()) * lista.tam();
    for (int64_t i = 0; i < n; ++i) {
        d[i] = static_cast<unsigned char>(d[i] + s.sumando);
        s.sumando = static_cast<uint8_t>(s.sumando + s.paso);
    }
    const int largo = static_cast<int>(std::strlen(clave));
    return lista.inserta(0, largo / lista.tam(), clave);
}

// A given key is the only one tried; otherwise the two file keys and then the library key are
// tried, and the first prefix match wins. When nothing matches, lista is left unchanged and "Clave
// incorrecta" is reported.
int quita_clave(Clis& lista, const char* clave)
{
    const char* datos = lista.datos() ? lista.datos() : "";
    const int64_t n = static_cast<int64_t>(lista.numero()) * lista.tam();
    auto empieza = [&](const char* k) {
        const size_t l = std::strlen(k);
        return static_cast<int64_t>(l) <= n && std::memcmp(datos, k, l) == 0;
    };
    const char* hallada = nullptr;
    if (clave) {
        if (empieza(clave))
            hallada = clave;
    } else {
        for (const char* k : {CLAVE_ARCHIVO_1, CLAVE_ARCHIVO_2, CLAVE_BIBLIOTECA})
            if (empieza(k)) {
                hallada = k;
                break;
            }
    }
    if (!hallada)
        return error_mensaje("%s", LEN("Clave incorrecta"));
    const int largo = static_cast<int>(std::strlen(hallada));
    if (lista.elimina(0, largo / lista.tam()))
        return -1;
    // Subtracts the same sequence pon_clave added: a byte stored as b+66 comes back as b.
    Secuencia s = secuencia_de(hallada);
    unsigned char* d = reinterpret_cast<unsigned char*>(lista.datos());
    const int64_t m = static_cast<int64_t>(lista.numero()) * lista.tam();
    for (int64_t i = 0; i < m; ++i) {
        d[i] = static_cast<unsigned char>(d[i] - s.sumando);
        s.sumando = static_cast<uint8_t>(s.sumando + s.paso);
    }
    return 0;
}

// Reads the 4-byte offsets and then the byte pool, each as a length-prefixed list. lista changes
// only after every offset has passed the check.
int Archivo::lee_clistex(Clistex& lista)
{
    Clis desplazamientos(4), pool(1);
    if (lee_lista(desplazamientos) || lee_lista(pool))
        return 1;
    // Every offset must point inside the pool.
    for (int i = 0; i < desplazamientos.numero(); ++i) {
        const int32_t d = *desplazamientos.elemento<int32_t>(i);
        // A 5-byte pool allows offsets 0 to 4.
        if (d < 0 || d >= pool.numero()) {
            error_mensaje("%s (%s)", LEN("Archivo de tamaño incorrecto o insuficiente"),
                          m_nombre.c_str());
            return 1;
        }
    }
    if (lista.desplazamientos().traspasa(desplazamientos) || lista.pool().traspasa(pool))
        return 1;
    return 0;
}

int Archivo::graba_clistex(const Clistex& lista)
{
    // Written in the same order lee_clistex reads: offsets first, then the pool.
    if (graba_lista(lista.desplazamientos()) || graba_lista(lista.pool()))
        return 1;
    return 0;
}
