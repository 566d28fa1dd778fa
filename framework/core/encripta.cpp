/*
 * Turns plain text into protected sections and back. Each byte is XORed with a key that depends on
 * its position and is written as two hex digits. The header holds a CRC-32 of the plain text, so a
 * section whose text was edited by hand is reported. cifra_seccion builds the header, body and
 * closing through codifica_seccion. descifra_secciones finds each section in a copy of the script,
 * checks and decodes it with decodifica_rango, and splices the plain text in its place. On both
 * sides the CRC covers the text only up to its first zero byte.
 */
#include "framework/core/encripta.h"

#include <cstring>

#include <zlib.h>

#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"

namespace
{

// Encoded bytes per body line; a newline follows every 32nd byte.
constexpr int BYTES_LINEA = 32;
// Length of ENCRIPTA_INICIO; the eight hex digits of the CRC start right after it.
constexpr int LARGO_INICIO = 18;

// Key byte of position i; the sequence repeats every 251 bytes.
unsigned char clave_seccion(int i)
{
    // The product is cut to a byte, so the key depends only on i; encoder and decoder must both
    // count i from 0 at the first byte of the body.
    return static_cast<unsigned char>((i % 251) * 151 + 0x5A);
}

// Records the CRC message and returns its status; a broken body, a bad header digit and a CRC
// mismatch all end here.
int error_crc()
{
    return error_mensaje("%s",
                         LEN("Error de CRC. Programa corrupto. Se ha modificado manualmente"));
}

// Decodes [ini, fin) into plano; false for a digit that is not hexadecimal or an odd count.
bool decodifica_rango(const char* ini, const char* fin, Clis& plano)
{
    // i counts decoded bytes, not characters, so line breaks do not shift the key; alto holds the
    // high nibble until its partner arrives and is -1 between pairs.
    int i = 0;
    int alto = -1;
    for (const char* p = ini; p < fin; ++p) {
        if (*p == '\r' || *p == '\n')
            continue;
        const int v = valor_hex(*p);
        if (v < 0)
            return false;
        if (alto < 0) {
            alto = v;
            continue;
        }
        const unsigned char b = static_cast<unsigned char>((alto << 4 | v) ^ clave_seccion(i++));
        if (plano.agrega(&b) != 0)
            return false;
        alto = -1;
    }
    return alto < 0;
}

uint32_t crc_texto(const char* datos, std::size_t n)
{
    // Stops at the first zero byte, so a terminator kept in the array does not change the CRC:
    // "ab\0" hashes as "ab".
    const void* cero = std::memchr(datos, 0, n);
    if (cero)
        n = static_cast<std::size_t>(static_cast<const char*>(cero) - datos);
    return crc32_datos(datos, n);
}

} // namespace

uint32_t crc32_datos(const void* datos, std::size_t n)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef* p = static_cast<const Bytef*>(datos);
    while (n > 0) {
        // zlib takes lengths as uInt, so buffers over 2^30 bytes are fed in slices; the chained
        // calls give the same CRC as one call over all bytes.
        const uInt trozo = n > 0x40000000u ? 0x40000000u : static_cast<uInt>(n);
        crc = crc32(crc, p, trozo);
        p += trozo;
        n -= trozo;
    }
    return static_cast<uint32_t>(crc);
}

uint32_t Clis::crc(int n) const
{
    const int64_t total = static_cast<int64_t>(m_numero) * m_tam;
    // A negative n, or one past the array's bytes, means all of them.
    const int64_t cuantos = n < 0 || n > total ? total : n;
    return m_datos ? crc32_datos(m_datos, static_cast<std::size_t>(cuantos)) : 0;
}

int codifica_seccion(const Clis& plano, Clis& cuerpo, uint32_t* crc)
{
    cuerpo.libera();
    const int n = plano.numero() * plano.tam();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(plano.datos());
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (int i = 0; i < n; ++i) {
        const unsigned char b = p[i] ^ clave_seccion(i);
        const char par[3] = {HEX[b >> 4], HEX[b & 15], '\n'};
        // Byte i ends a line when i+1 is a multiple of 32, so the first line holds bytes 0 to 31;
        // the last line has no newline unless n is a multiple of 32.
        const int cuantos = (i + 1) % BYTES_LINEA == 0 ? 3 : 2;
        if (const int r = cuerpo.escribe(par, cuantos, -1); r != 0)
            return r;
    }
    if (crc)
        *crc = n > 0 ? crc_texto(plano.datos(), static_cast<std::size_t>(n)) : 0;
    return 0;
}

int decodifica_seccion(const Clis& cuerpo, Clis& plano, const uint32_t* crc)
{
    plano.libera();
    const char* ini = cuerpo.datos();
    const int n = cuerpo.numero() * cuerpo.tam();
    if (n > 0 && !decodifica_rango(ini, ini + n, plano))
        return error_crc();
    if (crc && crc_texto(plano.texto(), static_cast<std::size_t>(plano.numero())) != *crc)
        return error_crc();
    return 0;
}

int cifra_seccion(const Clis& plano, Clis& seccion)
{
    seccion.libera();
    Clis cuerpo(1);
    uint32_t crc = 0;
    if (const int r = codifica_seccion(plano, cuerpo, &crc); r != 0)
        return r;
    const char* cabeza = formatea("%s%08X\n", ENCRIPTA_INICIO, crc);
    if (const int r = seccion.escribe(cabeza, static_cast<int>(std::strlen(cabeza)), -1); r != 0)
        return r;
    if (const int r = seccion.agrega_de(cuerpo); r != 0)
        return r;
    return seccion.escribe("*/", 2, -1);
}

int descifra_secciones(const char* texto, Clis& resultado)
{
    resultado.libera();
    if (!texto || !std::strstr(texto, ENCRIPTA_INICIO))
        return 0;
    if (const int r = resultado.escribe(texto, static_cast<int>(std::strlen(texto)), -2); r != 0)
        return r;
    int desde = 0;
    for (;;) {
        const char* base = resultado.texto();
        // base is taken again on each pass, so positions are measured in the text as it stands
        // after the previous replacement.
        const char* inicio = std::strstr(base + desde, ENCRIPTA_INICIO);
        if (!inicio)
            return 0;
        const char* cabeza = inicio + LARGO_INICIO;
        const char* cierre = std::strstr(cabeza, "*/");
        if (!cierre)
            return error_mensaje("%s", LEN("Sección protegida sin cierre"));
        uint32_t crc = 0;
        for (int i = 0; i < 8; ++i) {
            // A digit is read only before the closing, so a header cut short fails as a CRC error.
            const int v = cabeza + i < cierre ? valor_hex(cabeza[i]) : -1;
            if (v < 0)
                return error_crc();
            crc = crc << 4 | static_cast<uint32_t>(v);
        }
        const char* cuerpo = cabeza + 8;
        // Skips the newline, and any other non-hex characters, between the CRC and the body.
        while (cuerpo < cierre && valor_hex(*cuerpo) < 0)
            ++cuerpo;
        Clis plano(1);
        if (!decodifica_rango(cuerpo, cierre, plano) ||
            crc_texto(plano.texto(), static_cast<std::size_t>(plano.numero())) != crc)
            return error_crc();
        const int pos = static_cast<int>(inicio - base);
        const int largo = static_cast<int>(cierre + 2 - inicio);
        if (const int r = resultado.sustituye(pos, largo, plano.datos(), plano.numero()); r != 0)
            return r;
        // Decoded text may itself hold a section; each replacement shortens the text.
        desde = pos;
    }
}
