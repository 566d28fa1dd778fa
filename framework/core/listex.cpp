/*
 * Implements two text lists that share one binary search, pattern filter, join and split logic:
 * Clistex keeps every text zero-terminated in one byte pool indexed by an int32 offset array,
 * while Ccopias keeps an array of separately allocated copies. Adding writes at the end of the
 * pool or duplicates the text. Keyed operations (busca, agrega_unico, elimina_clave, alterna)
 * expect the list already sorted by ordena and use the insertion position the search reports.
 * Replacing or removing a Clistex entry only rewrites offsets, so old bytes stay in the pool until
 * compacta rebuilds it. Clistex also converts to and from byte images and line files, the latter
 * written through a temporary file and a rename.
 */
#include "framework/core/listex.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/Cadena.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lisord.h"
#include "framework/core/mem.h"
#include "framework/core/patron.h"
#include "framework/core/rutanat.h"

namespace
{

// Longest output the formatted adders keep: formatea_corto formats into a buffer of this size plus
// the terminator, so longer output is cut to 255 bytes.
constexpr int MAX_FORMATO_LISTA = 255;

// Bytes 1 to 32 (controls and space) count as blanks for trimming; the zero terminator never does.
bool es_blanco_lista(unsigned char c)
{
    return c >= 1 && c <= 32;
}

// Text order with a fast path: equal bytes have equal ranks (the rank table is a permutation
// and the terminator ranks 0), so only the first differing byte is looked up.
inline int compara_rapido(const char* a, const char* b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    // When the first bytes differ, the signed byte values decide and the rank table is not used;
    // equal first bytes fall through to the rank comparison.
    if (x[0] != y[0])
        return static_cast<signed char>(x[0]) < static_cast<signed char>(y[0]) ? -1 : 1;
    if (!x[0])
        return 0;
    size_t k = 1;
    while (x[k] == y[k]) {
        if (!x[k])
            return 0;
        ++k;
    }
    const auto& rango = tablas_comparacion[0];
    return rango[x[k]] < rango[y[k]] ? -1 : 1;
}

// The binary search of the lists: exclusive bounds, the probe rounded towards zero, the
// insertion position is the upper bound.
template <class F> int busca_en(int numero, F&& texto_en, const char* texto, int n, int* pos)
{
    // Example with numero 3 and a key above every entry: m 1, so bajo becomes 1; m 2, so bajo
    // becomes 2; m (2+3)/2 = 2 equals bajo, so the loop stops with alto 3 as the insertion
    // position. An empty list gives m (-1+0)/2 = 0 = alto at once, so pos is 0.
    int bajo = -1;
    int alto = numero;
    for (;;) {
        const int m = (bajo + alto) / 2;
        if (m == bajo || m == alto)
            break;
        const int r = compara_lista(texto_en(m), texto, n);
        if (r == 0) {
            if (pos)
                *pos = m;
            // A match returns its index plus one, so a match at index 0 still reads as true; 0
            // means absent.
            return m + 1;
        }
        if (r > 0)
            alto = m;
        else
            bajo = m;
    }
    if (pos)
        *pos = alto;
    return 0;
}

// The range of a sorted list worth testing against a pattern: a single pattern that starts
// with a literal prefix followed by a wildcard only matches texts with that prefix.
template <class F>
void rango_patron(int numero, F&& texto_en, const char* patron, int& desde, int& hasta)
{
    desde = 0;
    hasta = numero - 1;
    // A null pattern, or any of these characters in it, keeps the whole list in range.
    if (!patron || std::strpbrk(patron, " \t\r\n(!"))
        return;
    const size_t l = std::strcspn(patron, "*?[{");
    // A pattern that starts with a wildcard, or has none, gives no usable prefix.
    if (l == 0 || !patron[l])
        return;
    const std::string prefijo(patron, l);
    int p = 0;
    busca_en(numero, texto_en, prefijo.c_str(), -1, &p);
    // One entry before the prefix's insertion point is kept as a margin.
    desde = p > 0 ? p - 1 : 0;
    // The upper end is where the prefix followed by two 0xFF bytes would be inserted, capped at
    // the last index.
    busca_en(numero, texto_en, (prefijo + "\xFF\xFF").c_str(), -1, &p);
    hasta = std::min(p, numero - 1);
}

int formatea_corto(std::string& s, const char* formato, va_list args)
{
    char buf[MAX_FORMATO_LISTA + 1];
    // vsnprintf cuts longer output to fit the buffer; only a negative return counts as an error.
    const int n = std::vsnprintf(buf, sizeof buf, formato, args);
    if (n < 0)
        return -1;
    s.assign(buf);
    return 0;
}

int fuera_de_limites(int i, int numero)
{
    return error_mensaje("%s (%d<%d)", LEN("Dato fuera de límites"), i, numero);
}

int tam_incorrecto()
{
    return error_pon(LEN("Tamaño incorrecto o insuficiente"));
}

int une_textos(Clis& dest, char separador, int numero, const std::vector<const char*>& textos)
{
    // Joining is byte-wise, so the destination must hold 1-byte elements.
    if (dest.tam() != 1)
        return tam_incorrecto();
    for (int i = 0; i < numero; ++i) {
        if (i > 0) {
            // A zero separator puts CRLF between texts. Null or empty texts still get their
            // separators, so three texts always give two.
            const char* sep = separador ? &separador : "\r\n";
            if (const int st = dest.escribe(sep, separador ? 1 : 2, -1); st != 0)
                return st;
        }
        const char* t = textos[static_cast<size_t>(i)];
        if (t && *t)
            if (const int st = dest.escribe(t, static_cast<int>(std::strlen(t)), -1); st != 0)
                return st;
    }
    return 0;
}

// Reads a whole file as bytes. 0, or -1 after recording the failure.
int lee_bytes(const char* nombre, std::string& datos)
{
    const std::string ruta = ruta_nativa(nombre ? nombre : "");
    FILE* f = ruta.empty() ? nullptr : std::fopen(ruta.c_str(), "rb");
    // errno may be zero, for instance when the path was empty and fopen was never called; ENOENT
    // is reported then.
    if (!f)
        return error_sistema(formatea("%s (%s)", LEN("Al abrir archivo"), nombre ? nombre : ""),
                             errno ? errno : ENOENT);
    char buf[65536];
    size_t n = 0;
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        datos.append(buf, n);
    const bool mal = std::ferror(f) != 0;
    // errno is saved before fclose, which may overwrite it.
    const int e = errno;
    std::fclose(f);
    if (mal)
        return error_sistema(formatea("%s (%s)", LEN("Fin de archivo incorrecto"), nombre), e);
    return 0;
}

// Writes the bytes to a temporary file beside the target and renames it over the target, so
// that a failure never leaves a half-written file. 0, or -1 after recording the failure.
int graba_bytes(const char* nombre, const std::string& datos)
{
    const std::string ruta = ruta_nativa(nombre ? nombre : "");
    if (ruta.empty())
        return error_mensaje("%s (%s)", LEN("Al abrir archivo"), "");
    std::string temporal;
    int fd = -1;
    // O_EXCL never reuses an existing file. An existing name moves on to the next attempt, and any
    // other open error ends the loop.
    for (int intento = 0; intento < 100 && fd < 0; ++intento) {
        temporal = ruta + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(intento);
        fd = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return error_sistema(formatea("%s (%s)", LEN("Al abrir archivo"), nombre), errno);
    struct stat st {
    };
    // Without an existing target, the file keeps 0666 less the process umask.
    if (::stat(ruta.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777); // keep the old file's permissions
    size_t hecho = 0;
    while (hecho < datos.size()) {
        // write may store fewer bytes than asked, so the loop resumes at hecho. EINTR is retried,
        // and a zero return counts as a failure.
        const ssize_t n = ::write(fd, datos.data() + hecho, datos.size() - hecho);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int e = errno;
            ::close(fd);
            ::unlink(temporal.c_str());
            return error_sistema(formatea("fwrite (%s d>%d)", nombre, int(datos.size())), e);
        }
        hecho += static_cast<size_t>(n);
    }
    // fsync runs before the rename so the new name never points at data still unwritten; each
    // failure removes the temporary.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int e = errno;
        ::unlink(temporal.c_str());
        return error_sistema(formatea("%s (%s)", LEN("Al cerrar archivo"), nombre), e);
    }
    // The temporary lies in the target's directory, so rename replaces the target in one step.
    if (::rename(temporal.c_str(), ruta.c_str()) != 0) {
        const int e = errno;
        ::unlink(temporal.c_str());
        return error_sistema(formatea("%s (%s)", LEN("Al cerrar archivo"), nombre), e);
    }
    return 0;
}

} // namespace

int compara_lista(const char* a, const char* b, int n)
{
    // Null texts compare as empty.
    if (!a)
        a = "";
    if (!b)
        b = "";
    // n equal to -1 takes the rank-table fast path.
    if (n == -1)
        return compara_rapido(a, b);
    // With any other nonzero n, differing first bytes decide by signed value before compara_texto
    // is called; n 0 always goes to compara_texto.
    if (n != 0 && *a != *b)
        return static_cast<signed char>(*a) < static_cast<signed char>(*b) ? -1 : 1;
    return compara_texto(a, b, 0, n);
}

// ------------------------------------------------------------------------------ Clistex

const char* Clistex::texto(int i) const
{
    // An empty list gives null instead of indexing the offsets.
    if (numero() <= 0)
        return nullptr;
    return m_pool.datos() + *m_desplazamientos.elemento<int32_t>(i);
}

int Clistex::busca(const char* texto, int* pos, int n) const
{
    const char* pool = m_pool.datos();
    const auto* d = reinterpret_cast<const int32_t*>(m_desplazamientos.datos());
    return busca_en(
        numero(), [&](int i) { return pool + d[i]; }, texto, n, pos);
}

int Clistex::busca_patron(const char* patron, Clis& salida) const
{
    // Matches are stored as int32 indexes, so the output needs 4-byte elements.
    if (salida.tam() != 4)
        return tam_incorrecto();
    auto texto_en = [&](int i) { return texto(i); };
    int desde = 0;
    int hasta = 0;
    // Only the prefix range is scanned. A failed append stops with 1 and leaves the matches found
    // so far in salida.
    rango_patron(numero(), texto_en, patron, desde, hasta);
    for (int32_t i = desde; i <= hasta; ++i)
        if (coincide_expresion(texto(i), patron, false) == 0 && salida.agrega(&i) != 0)
            return 1;
    return 0;
}

int Clistex::agrega_pool(const char* texto, int32_t& desplazamiento)
{
    if (!texto)
        texto = "";
    // The offset is the pool size before the write, which is where the text's first byte lands;
    // the write includes the terminator.
    desplazamiento = m_pool.numero();
    // Clis::escribe copies safely from inside the pool itself.
    return m_pool.escribe(texto, static_cast<int>(std::strlen(texto)) + 1, -1);
}

int Clistex::vacio(int32_t& desplazamiento)
{
    // A pool whose first byte is zero already holds the empty text at offset 0, so that text is
    // reused instead of growing the pool.
    if (m_pool.numero() > 0 && m_pool.datos()[0] == '\0') {
        desplazamiento = 0;
        return 0;
    }
    return agrega_pool("", desplazamiento);
}

int Clistex::agrega(const char* texto)
{
    int32_t d = 0;
    // Either failed write gives 1; a failed offset append leaves the text's bytes in the pool.
    if (agrega_pool(texto, d) != 0)
        return 1;
    return m_desplazamientos.agrega(&d) == 0 ? 0 : 1;
}

int Clistex::agrega_formato(const char* formato, ...)
{
    // A null or empty format adds nothing and still returns 0.
    if (!formato || !*formato)
        return 0;
    std::string s;
    va_list args;
    va_start(args, formato);
    const int st = formatea_corto(s, formato, args);
    va_end(args);
    return st == 0 ? agrega(s.c_str()) : 1;
}

int Clistex::agrega_indice(const char* texto)
{
    // In shared-empty mode (set by numero(n)), index 0 is reserved for the empty text, and an
    // empty or null text returns that index without adding anything.
    if (m_vacio_compartido) {
        if (numero() == 0) {
            // Entry 0 is the empty text at pool offset 0.
            m_pool.libera();
            int32_t d = 0;
            if (agrega_pool("", d) != 0 || m_desplazamientos.agrega(&d) != 0)
                return LISTEX_FALLO;
        }
        if (!texto || !*texto)
            return 0;
    }
    // No lookup is made, so adding the same text twice gives two indexes. Example on a fresh
    // shared list: agrega_indice("x") creates entry 0 as empty and returns 1, and a second call
    // returns 2.
    if (agrega(texto) != 0)
        return LISTEX_FALLO;
    return numero() - 1;
}

int Clistex::agrega_indice_formato(const char* formato, ...)
{
    std::string s;
    // A null or empty format adds the empty text, which in shared mode returns 0.
    if (formato && *formato) {
        va_list args;
        va_start(args, formato);
        const int st = formatea_corto(s, formato, args);
        va_end(args);
        if (st != 0)
            return LISTEX_FALLO;
    }
    return agrega_indice(s.c_str());
}

int Clistex::numero(int n)
{
    // Any call to this method switches the list into shared-empty mode for agrega_indice and
    // compacta.
    m_vacio_compartido = true;
    const int antes = numero();
    // An empty list first gets entry 0 as the empty text at pool offset 0, so even numero(0)
    // leaves the pool starting with a zero byte.
    if (antes == 0) {
        m_pool.libera();
        int32_t d = 0;
        if (agrega_pool("", d) != 0 || m_desplazamientos.agrega(&d) != 0)
            return -1;
    }
    // Shrinking only cuts offsets, and a negative n empties the list.
    if (n <= numero())
        return m_desplazamientos.numero(n < 0 ? 0 : n);
    // New entries read as the empty text: offset 0 when the pool starts with it.
    int32_t d = 0;
    if (vacio(d) != 0)
        return -1;
    const int desde = numero();
    if (m_desplazamientos.numero(n) != 0)
        return -1;
    // Example: numero(3) on an empty list creates entry 0, grows the array from 1 to 3 and gives
    // entries 1 and 2 offset 0.
    for (int i = desde; i < n; ++i)
        *m_desplazamientos.elemento<int32_t>(i) = d;
    return 0;
}

int Clistex::pon(int i, const char* texto)
{
    // The new text is always appended, and the replaced text's bytes stay in the pool until
    // compacta runs.
    if (i < 0 || i >= numero())
        return fuera_de_limites(i, numero());
    int32_t d = 0;
    if (agrega_pool(texto, d) != 0)
        return -1;
    *m_desplazamientos.elemento<int32_t>(i) = d;
    return 0;
}

int Clistex::inserta(int i, const char* texto)
{
    // Valid positions run from 0 to numero(), and the last one appends; any other i inserts
    // nothing and returns 0.
    if (i < 0 || i > numero())
        return 0;
    int32_t d = 0;
    if (agrega_pool(texto, d) != 0)
        return -1;
    return m_desplazamientos.inserta(i, 1, &d);
}

int Clistex::elimina(int i)
{
    // Only the offset is removed; the bytes stay in the pool.
    return m_desplazamientos.elimina(i, 1);
}

int Clistex::elimina_clave(const char* texto, int* pos)
{
    int p = 0;
    // Needs the list sorted by ordena. pos receives the match or, when the text is absent, the
    // insertion position.
    const int r = busca(texto, &p);
    if (pos)
        *pos = p;
    // 1 means the key was absent, 0 that it was removed, -1 that the removal failed.
    if (!r)
        return 1;
    return elimina(p) == 0 ? 0 : -1;
}

int Clistex::agrega_unico(const char* texto, int* pos)
{
    int p = 0;
    const int r = busca(texto, &p);
    if (pos)
        *pos = p;
    // 1 reports an existing entry at *pos; otherwise the text goes in at its sorted place.
    if (r)
        return 1;
    return inserta(p, texto) == 0 ? 0 : -1;
}

int Clistex::alterna(const char* texto, int modo, int* pos)
{
    // modo -1 removes a present text, 1 adds an absent one, 2 toggles. The return is the text's
    // index plus one, or 0 when it is absent and not added; *pos is -1 when the list changed, else
    // the index or insertion point. Example on {"a","c"} with modo 2: "b" goes in at 1 and returns
    // 2 with pos -1; "c" is removed from 1 and also returns 2 with pos -1.
    int p = 0;
    const int r = busca(texto, &p);
    if (r) {
        if (modo == -1 || modo == 2) {
            if (elimina(p) != 0)
                return -1;
            p = -1;
        }
    } else if (modo == 1 || modo == 2) {
        if (inserta(p, texto) != 0)
            return -1;
        if (pos)
            *pos = -1;
        return p + 1;
    }
    if (pos)
        *pos = p;
    return r;
}

int Clistex::agrega_lista(const Clistex& otra)
{
    // Copies first: the other list may be this one.
    std::vector<int32_t> d(static_cast<size_t>(otra.numero()));
    if (!d.empty())
        std::memcpy(d.data(), otra.m_desplazamientos.datos(), d.size() * 4);
    // The other pool is taken as raw bytes, so every terminator comes along.
    const std::string pool(otra.m_pool.datos() ? otra.m_pool.datos() : "",
                           static_cast<size_t>(otra.m_pool.numero()));
    // The other list's offsets are shifted by this pool's size: with a 10-byte pool, offsets {0,
    // 4} become {10, 14}.
    const int32_t base = m_pool.numero();
    for (int32_t& x : d)
        x += base;
    if (!pool.empty())
        if (const int st = m_pool.escribe(pool.data(), static_cast<int>(pool.size()), -1))
            return st;
    return d.empty() ? 0 : m_desplazamientos.escribe(d.data(), static_cast<int>(d.size()), -1);
}

int Clistex::copia(const Clistex& otra)
{
    if (&otra == this)
        return 0;
    if (m_desplazamientos.copia_de(otra.m_desplazamientos) != 0 ||
        m_pool.copia_de(otra.m_pool) != 0)
        return -1;
    // The flag is copied too, so agrega_indice and compacta treat the copy like the source.
    m_vacio_compartido = otra.m_vacio_compartido;
    return 0;
}

int Clistex::compacta()
{
    // The pool is rebuilt in local arrays, so any failure returns 1 with the list untouched. Only
    // referenced texts are copied, once per entry, so duplicate texts are not merged.
    Clis pool(1);
    Clis desplazamientos(4);
    // In shared-empty mode the new pool starts with the empty text, and every empty entry maps to
    // offset 0.
    if (m_vacio_compartido && pool.escribe("", 1, -1) != 0)
        return 1;
    for (int i = 0; i < numero(); ++i) {
        const char* t = texto(i);
        int32_t d = 0;
        if (!(m_vacio_compartido && !*t)) {
            d = pool.numero();
            if (pool.escribe(t, static_cast<int>(std::strlen(t)) + 1, -1) != 0)
                return 1;
        }
        if (desplazamientos.agrega(&d) != 0)
            return 1;
    }
    // The new arrays are moved in only as the last step.
    m_pool.traspasa(pool);
    m_desplazamientos.traspasa(desplazamientos);
    return 0;
}

int Clistex::ordena(bool descendente)
{
    // The direction is set even when there is nothing to sort.
    pon_orden_descendente(descendente);
    if (numero() < 2)
        return 0;
    const char* pool = m_pool.datos();
    auto* d = reinterpret_cast<int32_t*>(m_desplazamientos.datos());
    // Only the offsets move; the pool is untouched. std::sort is not stable, and indexes handed
    // out earlier, as by agrega_indice, no longer match their texts.
    if (descendente)
        std::sort(d, d + numero(),
                  [pool](int32_t a, int32_t b) { return compara_rapido(pool + a, pool + b) > 0; });
    else
        std::sort(d, d + numero(),
                  [pool](int32_t a, int32_t b) { return compara_rapido(pool + a, pool + b) < 0; });
    return 0;
}

void Clistex::libera()
{
    m_pool.libera_par(m_desplazamientos);
}

int Clistex::separa(const char* texto, char separador, bool agrega)
{
    const std::string t = texto ? texto : ""; // the text may lie in this list's pool
    if (!agrega)
        libera();
    // A zero separator splits on LF.
    if (!separador)
        separador = '\n';
    const char* p = t.c_str();
    while (*p) {
        const char* fin = std::strchr(p, separador);
        const char* q = fin ? fin : p + std::strlen(p);
        const char* a = p;
        // Each piece is trimmed of bytes 1 to 32 at both ends, and empty pieces become empty
        // entries. Example: "a, b" on ',' gives "a" and "b"; "a\n" gives only "a", because the
        // loop ends at the terminator after the last separator.
        while (a < q && es_blanco_lista(static_cast<unsigned char>(*a)))
            ++a;
        while (q > a && es_blanco_lista(static_cast<unsigned char>(q[-1])))
            --q;
        // this-> reaches the member agrega, which the parameter of the same name hides.
        if (this->agrega(std::string(a, q).c_str()) != 0)
            return 1;
        if (!fin)
            break;
        p = fin + 1;
    }
    return 0;
}

int Clistex::separa_en_sitio(Clis& texto, char separador)
{
    // The texts are not copied: the byte buffer is moved into the pool and cut in place.
    m_desplazamientos.libera();
    if (texto.tam() != 1)
        return tam_incorrecto();
    if (const int st = m_pool.traspasa(texto); st != 0)
        return st;
    const int n = m_pool.numero();
    if (n == 0)
        return 0;
    char* datos = m_pool.datos();
    int32_t inicio = 0;
    if (const int st = m_desplazamientos.agrega(&inicio); st != 0)
        return st;
    // Each separator byte becomes a terminator, and the next text starts right after it: "x;y"
    // with ';' gives offsets {0, 2}. No trimming is done, and the shared-empty flag is left as it
    // is.
    for (int32_t k = 0; k < n; ++k) {
        if (datos[k] != separador)
            continue;
        datos[k] = '\0';
        const int32_t d = k + 1;
        if (const int st = m_desplazamientos.agrega(&d); st != 0)
            return st;
    }
    return 0;
}

int Clistex::une(Clis& dest, char separador) const
{
    std::vector<const char*> t;
    for (int i = 0; i < numero(); ++i)
        t.push_back(texto(i));
    return une_textos(dest, separador, numero(), t);
}

int Clistex::graba_imagen(Clis& buffer) const
{
    const int antes = buffer.numero();
    // Offsets are written before the pool, the order in which lee_imagen reads them.
    if (m_desplazamientos.graba_imagen(buffer) != 0 || m_pool.graba_imagen(buffer) != 0) {
        // A byte buffer is cut back to its earlier length, so a failure adds nothing to it.
        if (buffer.tam() == 1)
            buffer.numero(antes);
        return -1;
    }
    return 0;
}

int Clistex::lee_imagen(const Clis& buffer, int32_t& pos)
{
    int32_t p = pos;
    // Both arrays are read into locals from a copy of pos, so a failure leaves pos unchanged.
    Clis desplazamientos(4), pool(1);
    bool bien = desplazamientos.lee_imagen(buffer, p) == 0 && pool.lee_imagen(buffer, p) == 0;
    // Every offset must point inside the pool, or texto() would read outside it.
    for (int i = 0; bien && i < desplazamientos.numero(); ++i) {
        const int32_t d = *desplazamientos.elemento<int32_t>(i);
        if (d < 0 || d >= pool.numero()) {
            error_mensaje("%s", LEN("Fuera de límites"));
            bien = false;
        }
    }
    // On failure the list is emptied rather than kept as it was.
    if (!bien) {
        libera();
        return -1;
    }
    // pos moves past both images only on success.
    m_desplazamientos.traspasa(desplazamientos);
    m_pool.traspasa(pool);
    pos = p;
    return 0;
}

int Clistex::lee_archivo(const char* nombre)
{
    libera();
    std::string datos;
    if (const int st = lee_bytes(nombre, datos); st != 0)
        return st;
    const char* p = datos.c_str();
    const char* fin_datos = p + datos.size();
    std::string linea;
    // Lines end at LF, and reading stops at a zero byte, including one at the start of a line.
    while (p < fin_datos && *p) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(fin_datos - p)));
        const char* q = lf ? lf : fin_datos;
        if (const char* cero = static_cast<const char*>(std::memchr(p, 0, size_t(q - p))))
            q = cero; // the text ends at a zero byte, as a C text would
        const char* a = p;
        while (a < q && es_blanco_lista(static_cast<unsigned char>(*a)))
            ++a;
        const char* b = q;
        // Trimming also removes the CR of a CRLF line end.
        while (b > a && es_blanco_lista(static_cast<unsigned char>(b[-1])))
            --b;
        linea.clear();
        for (const char* c = a; c < b; ++c) {
            // The two bytes backslash and slash decode to CRLF, and a 0xF6 byte decodes to a
            // backslash; graba_archivo writes only the first form.
            if (c[0] == '\\' && c + 1 < b && c[1] == '/') {
                linea += "\r\n";
                ++c;
            } else if (static_cast<unsigned char>(*c) == 0xF6) {
                linea += '\\';
            } else {
                linea += *c;
            }
        }
        if (agrega(linea.c_str()) != 0) {
            libera();
            return 1;
        }
        // A last line without LF is still added, but a file ending in LF gets no trailing empty
        // entry; a zero byte inside a line ends reading.
        if (!lf || q != lf)
            break;
        p = lf + 1;
    }
    return 0;
}

int Clistex::graba_archivo(const char* nombre) const
{
    std::string datos;
    for (int i = 0; i < numero(); ++i) {
        for (const char* c = texto(i); *c; ++c) {
            // CRLF inside a text becomes backslash and slash, and a lone CR or LF becomes a space,
            // so each entry stays one line. Reading restores only the CRLF and drops the blanks
            // trimmed at both ends.
            if (c[0] == '\r' && c[1] == '\n') {
                datos += "\\/";
                ++c;
            } else if (*c == '\r' || *c == '\n') {
                datos += ' ';
            } else {
                datos += *c;
            }
        }
        // Every entry, the last one too, ends with CRLF.
        datos += "\r\n";
    }
    return graba_bytes(nombre, datos);
}

// ------------------------------------------------------------------------------ Ccopias

const char* Ccopias::texto(int i) const
{
    // Entries are the stored pointers and may be null.
    if (numero() <= 0)
        return nullptr;
    return *m_textos.elemento<char*>(i);
}

char* Ccopias::copia_de_texto(const char* texto) const
{
    // In reject mode null or empty texts give null, so pon stores a null slot for them.
    if (m_rechaza_vacios && (!texto || !*texto))
        return nullptr;
    return duplica_texto(texto, true);
}

const char* Ccopias::agrega(const char* texto)
{
    if (m_rechaza_vacios && (!texto || !*texto))
        return nullptr;
    char* c = duplica_texto(texto, true);
    // A null result is accepted for a null text and stored as it is; for a real text it means the
    // copy failed.
    if (texto && !c)
        return nullptr;
    // On a failed append the copy is freed, so it does not leak.
    if (m_textos.agrega(&c) != 0) {
        alibera(&c);
        return nullptr;
    }
    // Returns the stored copy, or null when the text was refused or a step failed.
    return c;
}

int Ccopias::agrega_formato(const char* formato, ...)
{
    std::string s;
    if (formato) {
        va_list args;
        va_start(args, formato);
        const int st = formatea_corto(s, formato, args);
        va_end(args);
        if (st != 0)
            return -1;
    }
    // A null format adds the empty text.
    return agrega(s.c_str()) ? 0 : -1;
}

int Ccopias::pon(int i, const char* texto)
{
    // Outside reject mode, an index past the end first grows the array to i+1.
    if (i < 0 || (m_rechaza_vacios && i >= numero()))
        return fuera_de_limites(i, numero());
    if (i >= numero() && m_textos.numero(i + 1) != 0)
        return -1;
    char* c = copia_de_texto(texto);
    if (texto && *texto && !c)
        return -1;
    char** hueco = m_textos.elemento<char*>(i);
    // The old text is freed before the slot takes the new copy.
    alibera(hueco);
    *hueco = c;
    return 0;
}

int Ccopias::inserta_copia(int i, const char* texto)
{
    // A refused empty text counts as success and inserts nothing.
    if (m_rechaza_vacios && (!texto || !*texto))
        return 0; // refused: nothing to insert
    char* c = duplica_texto(texto, true);
    if (texto && !c)
        return -1;
    if (m_textos.inserta(i, 1, &c) != 0) {
        alibera(&c);
        return -1;
    }
    return 0;
}

int Ccopias::inserta(int i, const char* texto)
{
    // Outside reject mode, an i beyond the end first grows the array to i, so the text lands at i.
    if (i < 0 || (m_rechaza_vacios && i > numero()))
        return fuera_de_limites(i, numero());
    if (i > numero() && m_textos.numero(i) != 0)
        return -1;
    return inserta_copia(i, texto);
}

int Ccopias::inserta_lista(int i, const Clis& textos)
{
    for (int k = 0; k < textos.numero(); ++k) {
        if (const int st = inserta(i, *textos.elemento<char*>(k)); st != 0)
            return st;
        // i moves forward after each text while it stays within the list, so the texts keep their
        // source order.
        if (numero() > i)
            ++i;
    }
    return 0;
}

int Ccopias::separa(const char* texto, char separador, bool agrega)
{
    // A null text only clears the list, and only when not appending.
    if (!texto) {
        if (!agrega)
            libera();
        return 0;
    }
    return separa_texto(std::string(texto), separador, agrega);
}

int Ccopias::separa(const Cadena& texto, char separador, bool agrega)
{
    // The length is used, so the text need not be zero-terminated.
    return separa_texto(std::string(texto.texto(), static_cast<size_t>(texto.longitud())),
                        separador, agrega);
}

int Ccopias::separa_texto(const std::string& t, char separador, bool agrega)
{
    if (!agrega)
        libera(); // t is a copy: the text may have been one of the entries
    size_t p = 0;
    for (;;) {
        // A zero separator keeps the whole text as one entry, unlike Clistex::separa. Pieces are
        // not trimmed, and empty ones are kept unless rejected: "a,,b," gives "a", "", "b" and "".
        const size_t fin = separador ? t.find(separador, p) : std::string::npos;
        const std::string pieza = t.substr(p, fin == std::string::npos ? fin : fin - p);
        if (!(m_rechaza_vacios && pieza.empty()) && !this->agrega(pieza.c_str()))
            return -1;
        if (fin == std::string::npos)
            break;
        p = fin + 1;
    }
    return 0;
}

int Ccopias::copia_de(const Clis& textos)
{
    // Copying the own array does nothing; otherwise the old texts are freed first.
    if (&textos == &m_textos)
        return 0;
    libera();
    return agrega_lista(textos);
}

int Ccopias::agrega_lista(const Clis& textos)
{
    std::vector<std::string> copia; // the array may be this list's own
    std::vector<bool> nulos;
    for (int k = 0; k < textos.numero(); ++k) {
        const char* t = *textos.elemento<char*>(k);
        copia.emplace_back(t ? t : "");
        // A separate flag keeps null entries null after the string copy.
        nulos.push_back(t == nullptr);
    }
    for (size_t k = 0; k < copia.size(); ++k) {
        const char* t = nulos[k] ? nullptr : copia[k].c_str();
        // In reject mode, empty and null entries are skipped.
        if (m_rechaza_vacios && (!t || !*t))
            continue;
        char* c = duplica_texto(t, true);
        if (t && !c)
            return -1;
        if (m_textos.agrega(&c) != 0) {
            alibera(&c);
            return -1;
        }
    }
    return 0;
}

int Ccopias::busca(const char* texto, int* pos, int n) const
{
    char* const* t = reinterpret_cast<char* const*>(m_textos.datos());
    // The same search as Clistex::busca, run over the stored pointers.
    return busca_en(
        numero(), [&](int i) { return t[i]; }, texto, n, pos);
}

int Ccopias::elimina_clave(const char* texto, int* pos)
{
    int p = 0;
    const int r = busca(texto, &p);
    if (pos)
        *pos = p;
    if (!r)
        return 1;
    // 1 when the text is absent, 0 when removed, -1 when the removal failed.
    return m_textos.elimina_punteros(p, 1) == 0 ? 0 : -1;
}

int Ccopias::agrega_unico(const char* texto, int* pos)
{
    int p = 0;
    const int r = busca(texto, &p);
    if (pos)
        *pos = p;
    if (r)
        return 1;
    return inserta_copia(p, texto) == 0 ? 0 : -1;
}

// Same modes, return values and *pos results as Clistex::alterna.
int Ccopias::alterna(const char* texto, int modo, int* pos)
{
    int p = 0;
    const int r = busca(texto, &p);
    if (r) {
        if (modo == -1 || modo == 2) {
            if (m_textos.elimina_punteros(p, 1) != 0)
                return -1;
            p = -1;
        }
    } else if (modo == 1 || modo == 2) {
        if (inserta_copia(p, texto) != 0)
            return -1;
        if (pos)
            *pos = -1;
        return p + 1;
    }
    if (pos)
        *pos = p;
    return r;
}

int Ccopias::busca_patron(const char* patron, Clis& salida) const
{
    if (salida.tam() != 4)
        return tam_incorrecto();
    // Unlike Clistex::busca_patron, every entry is tested, and null entries are matched as empty
    // text.
    for (int32_t i = 0; i < numero(); ++i) {
        const char* t = texto(i);
        if (coincide_expresion(t ? t : "", patron, false) == 0 && salida.agrega(&i) != 0)
            return 1;
    }
    return 0;
}

int Ccopias::une(Clis& dest, char separador) const
{
    std::vector<const char*> t;
    for (int i = 0; i < numero(); ++i)
        t.push_back(texto(i));
    return une_textos(dest, separador, numero(), t);
}

int Ccopias::ordena(bool descendente)
{
    // The direction is set before the size check, so it holds even for short lists.
    pon_orden_descendente(descendente);
    auto** t = reinterpret_cast<char**>(m_textos.datos());
    auto menor = [](const char* a, const char* b) { return compara_lista(a, b) < 0; };
    if (numero() < 2)
        return 0;
    // The descending order swaps the comparison's arguments.
    if (descendente)
        std::sort(t, t + numero(), [&](const char* a, const char* b) { return menor(b, a); });
    else
        std::sort(t, t + numero(), menor);
    return 0;
}

int Ccopias::toma(Clis& textos)
{
    // Taking the own array does nothing; otherwise the current texts are freed and the array of
    // textos is moved in.
    if (&textos == &m_textos)
        return 0;
    libera();
    return m_textos.traspasa(textos);
}
