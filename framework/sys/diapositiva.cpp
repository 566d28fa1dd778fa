/*
 * Converts a slide to and from its stored form, a 24-byte little-endian header followed by the
 * JPEG bytes, and formats a one-line summary of the full picture. graba packs the header fields
 * with pon16 and pon32, writes the content after them into a scratch list, and only then copies
 * that list into the caller's. lee reverses this with lee16 and lee32 and takes every byte after
 * the header as content.
 */
#include "framework/sys/diapositiva.h"

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"

namespace
{

// Only the low 16 bits are kept, low byte first, so a width above 65535 does not come back
// unchanged.
void pon16(std::uint8_t* p, int32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// The value goes through unsigned so that shifting a negative number is well defined; byte i holds
// bits 8i to 8i+7.
void pon32(std::uint8_t* p, int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// No sign extension: the result is always 0 to 65535.
int32_t lee16(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

int32_t lee32(const std::uint8_t* p)
{
    return static_cast<int32_t>(
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

} // namespace

void Cdiapositiva::libera()
{
    *this = Cdiapositiva{};
}

int Cdiapositiva::graba(Clis& bytes) const
{
    std::uint8_t c[CABECERA_DIAPOSITIVA] = {};
    pon16(c, ancho);
    pon16(c + 2, estado);
    pon32(c + 4, alto);
    pon32(c + 8, ancho_total);
    pon32(c + 12, alto_total);
    pon32(c + 16, bits);
    pon32(c + 20, tamano);
    Clis r(1);
    // On a failed write the function returns before touching `bytes`, so the caller's list keeps
    // its old contents. Empty content skips the second write.
    if (r.escribe(c, CABECERA_DIAPOSITIVA, -2) ||
        (!contenido.empty() &&
         r.escribe(contenido.data(), static_cast<int>(contenido.size()), -1)))
        return -1;
    return bytes.copia_de(r);
}

int Cdiapositiva::lee(const Clis& bytes)
{
    if (bytes.numero() < CABECERA_DIAPOSITIVA) {
        // A short input clears every field, so no values from an earlier slide remain.
        libera();
        (void)error_mensaje("%s", LEN("Diapositiva incorrecta"));
        return -1;
    }
    const auto* c = reinterpret_cast<const std::uint8_t*>(bytes.datos());
    ancho = lee16(c);
    estado = lee16(c + 2);
    alto = lee32(c + 4);
    ancho_total = lee32(c + 8);
    alto_total = lee32(c + 12);
    bits = lee32(c + 16);
    tamano = lee32(c + 20);
    // The content is whatever follows the header; `tamano` is not checked against its length.
    contenido.assign(reinterpret_cast<const char*>(c) + CABECERA_DIAPOSITIVA,
                     static_cast<size_t>(bytes.numero() - CABECERA_DIAPOSITIVA));
    return 0;
}

const char* Cdiapositiva::info() const
{
    if (bits == 0)
        return nullptr;
    // The product is taken in double so large pictures do not overflow int32.
    const double producto = static_cast<double>(ancho_total) * alto_total * bits;
    // The result is the stored size in bits as a percentage of the raw picture bits (8 bits times
    // 100). Example: 100 x 100 x 24 gives 240000; tamano 3000 gives 3000 * 800 / 240000 = 10,
    // shown as "10%". A zero product uses tamano * 800 directly.
    const double p = producto < 0.00001 ? static_cast<double>(tamano) * 800
                                        : static_cast<double>(tamano) * 800 / producto;
    // Rounds half away from zero.
    const int porcentaje = static_cast<int>(p < 0 ? p - 0.5 : p + 0.5);
    // The size in K is rounded to the nearest 1024: tamano 3000 gives (3000 + 512) / 1024 = 3,
    // shown as "3K".
    return formatea("%d x %d x %d (%sK %d%%)", ancho_total, alto_total, bits,
                    entero64_texto_miles((static_cast<std::int64_t>(tamano) + 512) / 1024),
                    porcentaje);
}
