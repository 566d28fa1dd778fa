/*
 * Saves a Clistex as one catalogue file and reads it back, either whole through lee_catalogo or
 * one text at a time through Ccatalogo. Both readers go through lee_cabecera_catalogo, which
 * checks the mark and the counts n and m against the file's length before anything is allocated or
 * followed. Counts and offsets are stored as little-endian u32 by pon_u32_cat and read back by
 * u32_cat, so the file reads the same on any byte order. Ccatalogo keeps the file open between
 * calls and seeks to the offset table and the pool on each lee.
 */
#include "framework/sys/catalogo.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/seguro.h"

namespace
{

constexpr const char* MARCA_CATALOGO = "CATDIS161294";
constexpr int CABECERA_CATALOGO = 64;
// Texts start at byte 72: the 64-byte header, then n and m at 4 bytes each; the offset table
// follows, and the pool after it.
constexpr int64_t DATOS_CATALOGO = CABECERA_CATALOGO + 8; // header, n and m

void pon_u32_cat(unsigned char* b, uint32_t v)
{
    // Least significant byte first: 0x01020304 is stored as 04 03 02 01.
    for (int k = 0; k < 4; ++k)
        b[k] = static_cast<unsigned char>((v >> (8 * k)) & 0xFF);
}

uint32_t u32_cat(const void* p)
{
    const auto* u = static_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24);
}

int tam_catalogo(const char* nombre)
{
    return error_mensaje("%s (%s)", LEN("Archivo de tamaño incorrecto o insuficiente"),
                         nombre ? nombre : "");
}

// Reads and checks the header of an open catalogue, then n and m, which must fit the
// file. 0, or the failure (recorded); the file is left open.
int lee_cabecera_catalogo(Archivo& a, const char* nombre, uint32_t& n, uint32_t& m)
{
    // One byte longer than the header and zero-filled, so the header that was read is always
    // terminated for the comparison and for the message.
    char cabecera[CABECERA_CATALOGO + 1] = {};
    if (a.lee_exacto(cabecera, CABECERA_CATALOGO))
        return -1;
    if (cabecera[0] != MARCA_CATALOGO[0] || compara_texto(cabecera, MARCA_CATALOGO, 0) != 0)
        return error_mensaje("%s (%s <> %s)", LEN("Dato fuera de límites"), MARCA_CATALOGO,
                             cabecera);
    unsigned char nm[8];
    if (a.lee_exacto(nm, 8))
        return -1;
    n = u32_cat(nm);
    m = u32_cat(nm + 4);
    // n is limited to INT32_MAX/4 so that 4*n still fits an int32. The whole data must then fit
    // the file: with n 3 and m 20 the file needs at least 72 + 12 + 20 = 104 bytes.
    if (n > INT32_MAX / 4 || m > INT32_MAX ||
        DATOS_CATALOGO + 4LL * n + static_cast<int64_t>(m) > a.longitud())
        return tam_catalogo(nombre);
    return 0;
}

} // namespace

int graba_catalogo(const Clistex& lista, const char* nombre)
{
    const Clis& pool = lista.pool();
    const int n = lista.numero();
    // Zero-filled, so the 64-byte header is the mark with its terminator followed by zeros.
    std::vector<unsigned char> cabecera(DATOS_CATALOGO + 4LL * n, 0);
    std::memcpy(cabecera.data(), MARCA_CATALOGO, std::strlen(MARCA_CATALOGO) + 1);
    pon_u32_cat(&cabecera[CABECERA_CATALOGO], static_cast<uint32_t>(n));
    pon_u32_cat(&cabecera[CABECERA_CATALOGO + 4], static_cast<uint32_t>(pool.numero()));
    for (int i = 0; i < n; ++i)
        pon_u32_cat(&cabecera[DATOS_CATALOGO + 4 * i],
                    static_cast<uint32_t>(*lista.desplazamientos().elemento<int32_t>(i)));

    // The catalogue is written under a temporary name and placed over the target only at the end,
    // by coloca.
    seguro::Temporal t(nombre);
    if (t.estado())
        return -1;
    Archivo a;
    if (a.abre_nuevo(t.nombre(), false))
        return -1;
    int e = a.graba(cabecera.data(), static_cast<int64_t>(cabecera.size()));
    if (e == 0)
        e = a.graba(pool.datos(), pool.numero());
    // The file is closed even after a write failure, and the write's status is reported before the
    // close's.
    const int c = a.cierra();
    if (e != 0)
        return e;
    if (c != 0)
        return c;
    return t.coloca();
}

int lee_catalogo(Clistex& lista, const char* nombre)
{
    Archivo a;
    if (a.abre_lectura(nombre, true))
        return -1;
    uint32_t n = 0, m = 0;
    if (int e = lee_cabecera_catalogo(a, nombre, n, m))
        return e;
    // Read into local lists and handed to the target only after every offset has passed the check,
    // so a failure leaves the list as it was.
    Clis desplazamientos(4), pool(1);
    if (desplazamientos.numero(static_cast<int>(n)) || pool.numero(static_cast<int>(m)))
        return -1;
    if (a.lee_exacto(desplazamientos.datos(), 4LL * n) || a.lee_exacto(pool.datos(), m))
        return -1;
    for (uint32_t i = 0; i < n; ++i) {
        // Each offset is converted in place from its stored bytes to a native int32 before it is
        // checked.
        int32_t* d = desplazamientos.elemento<int32_t>(static_cast<int>(i));
        *d = static_cast<int32_t>(u32_cat(d));
        // texto() reads at pool + offset: an offset outside the pool is a broken file.
        if (*d < 0 || static_cast<uint32_t>(*d) >= m)
            return tam_catalogo(nombre);
    }
    lista.desplazamientos().traspasa(desplazamientos);
    lista.pool().traspasa(pool);
    return 0;
}

int Ccatalogo::abre(const char* nombre)
{
    // Closing first resets n and the pool size, so a failed open leaves the reader closed and lee
    // refuses every index.
    cierra();
    if (m_archivo.abre_lectura(nombre, true))
        return -1;
    uint32_t n = 0, m = 0;
    if (int e = lee_cabecera_catalogo(m_archivo, nombre, n, m)) {
        cierra();
        return e;
    }
    // Only the counts are kept; the offset table and the pool stay in the file and are read on
    // demand.
    m_numero = static_cast<int>(n);
    m_pool = m;
    return 0;
}

int Ccatalogo::lee(int i, Clis& texto)
{
    if (!m_archivo.abierto() || i < 0 || i >= m_numero)
        return -1;
    unsigned char d[4];
    // Entry i of the offset table lies at 72 + 4*i.
    if (m_archivo.posiciona(DATOS_CATALOGO + 4LL * i, SEEK_SET) || m_archivo.lee_exacto(d, 4))
        return -1;
    const uint32_t desp = u32_cat(d);
    if (desp >= m_pool)
        return error_mensaje("%s", LEN("Fuera de límites"));
    // The pool starts after the n offsets: with n 3 and offset 5, the text is read at 72 + 12 + 5
    // = 89.
    if (m_archivo.posiciona(DATOS_CATALOGO + 4LL * m_numero + desp, SEEK_SET))
        return -1;
    Clis t(1);
    if (m_archivo.lee_campo(t, nullptr) < 0)
        return -1;
    // A text that runs to the end of the pool ends there, as lee_catalogo reads it, not in
    // whatever follows the pool in the file.
    if (t.numero() > m_pool - desp && t.numero(static_cast<int>(m_pool - desp)))
        return -1;
    return texto.traspasa(t);
}

const char* Ccatalogo::texto(int i)
{
    Clis t(1);
    if (lee(i, t))
        return "";
    // The text is copied into a temporary text before the local list is freed.
    return texto_temporal(t.texto());
}

void Ccatalogo::cierra()
{
    m_archivo.cierra();
    m_numero = 0;
    m_pool = 0;
}
