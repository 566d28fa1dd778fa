/*
 * Reads a picture's width, height and bits per pixel from the header bytes of JPEG, PNG, GIF, BMP
 * and TIFF data, and keeps the process-wide pointer to the rasterising service. lee_medidas_imagen
 * settles vector formats by extension alone, then tries each header parser in turn; a parser may
 * fill some measures before it fails, so they are copied out only on success.
 */
#include "app/budget/imagenes.h"

#include <cstring>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/caminos.h"

namespace
{

// The installed service; null until instala_rasterizador sets one.
Crasterizador* g_rasterizador = nullptr;

uint32_t be16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}
uint32_t be32(const unsigned char* p)
{
    return be16(p) << 16 | be16(p + 2);
}
uint32_t le16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[1]) << 8 | p[0];
}
// The higher half comes from p+2 and p+3, so bytes 90 01 00 00 give 400.
uint32_t le32(const unsigned char* p)
{
    return le16(p + 2) << 16 | le16(p);
}

bool jpeg(const unsigned char* p, size_t n, Cmedidas_imagen& m)
{
    // Needs the start-of-image marker, then walks segments until the first frame header.
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    size_t i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF) {
            ++i;
            continue;
        }
        const unsigned char marca = p[i + 1];
        // Repeated FF bytes are fill before a marker code.
        if (marca == 0xFF) {
            ++i;
            continue;
        }
        // SOI, TEM and RST0 to RST7 carry no length, so only the two marker bytes are passed.
        if (marca == 0xD8 || marca == 0x01 || (marca >= 0xD0 && marca <= 0xD7)) {
            i += 2;
            continue;
        }
        const size_t largo = be16(p + i + 2);
        // C4, C8 and CC fall in the frame range but are other segments.
        const bool sof = marca >= 0xC0 && marca <= 0xCF && marca != 0xC4 && marca != 0xC8 &&
                         marca != 0xCC;
        if (sof) {
            if (i + 10 > n)
                return false;
            // Height is at +5, width at +7 and the component count at +9; depth is 8 per
            // component, so three components give 24.
            m.alto = static_cast<int32_t>(be16(p + i + 5));
            m.ancho = static_cast<int32_t>(be16(p + i + 7));
            m.profundidad = 8 * p[i + 9];
            return m.ancho > 0 && m.alto > 0;
        }
        // A length below 2 cannot cover its own field and would stop the walk from advancing.
        if (largo < 2)
            return false;
        i += 2 + largo;
    }
    return false;
}

bool png(const unsigned char* p, size_t n, Cmedidas_imagen& m)
{
    static const unsigned char firma[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n < 29 || std::memcmp(p, firma, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return false;
    m.ancho = static_cast<int32_t>(be32(p + 16));
    m.alto = static_cast<int32_t>(be32(p + 20));
    // Channels by PNG colour type (gray, RGB, palette, gray with alpha, RGBA); unknown types count
    // one, so 8-bit RGBA gives 32.
    const int canales[] = {1, 0, 3, 1, 2, 0, 4};
    const unsigned tipo = p[25];
    m.profundidad = p[24] * (tipo < 7 ? canales[tipo] : 1);
    return m.ancho > 0 && m.alto > 0;
}

bool gif(const unsigned char* p, size_t n, Cmedidas_imagen& m)
{
    if (n < 11 || std::memcmp(p, "GIF8", 4) != 0)
        return false;
    m.ancho = static_cast<int32_t>(le16(p + 6));
    m.alto = static_cast<int32_t>(le16(p + 8));
    // Depth is not read from the GIF header.
    m.profundidad = 8;
    return m.ancho > 0 && m.alto > 0;
}

bool bmp(const unsigned char* p, size_t n, Cmedidas_imagen& m)
{
    if (n < 26 || p[0] != 'B' || p[1] != 'M')
        return false;
    // A 12-byte info header has 16-bit sizes; any other size is read with 32-bit signed ones.
    const uint32_t cabecera = le32(p + 14);
    if (cabecera == 12) {
        m.ancho = static_cast<int32_t>(le16(p + 18));
        m.alto = static_cast<int32_t>(le16(p + 20));
        m.profundidad = static_cast<int32_t>(le16(p + 24));
    } else {
        if (n < 30)
            return false;
        m.ancho = static_cast<int32_t>(le32(p + 18));
        const int32_t alto = static_cast<int32_t>(le32(p + 22));
        // A negative height marks rows stored top-down.
        m.alto = alto < 0 ? -alto : alto;
        m.profundidad = static_cast<int32_t>(le16(p + 28));
    }
    return m.ancho > 0 && m.alto > 0;
}

// Baseline TIFF: the first directory's width (256), height (257), bits per sample (258) and
// samples per pixel (277). Every offset is checked against the bytes.
bool tiff(const unsigned char* p, size_t n, Cmedidas_imagen& m)
{
    if (n < 8)
        return false;
    const bool ii = p[0] == 'I' && p[1] == 'I' && p[2] == 42 && p[3] == 0;
    const bool mm = p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 42;
    if (!ii && !mm)
        return false;
    auto u16 = [&](size_t i) { return ii ? le16(p + i) : be16(p + i); };
    auto u32 = [&](size_t i) { return ii ? le32(p + i) : be32(p + i); };
    const size_t dir = u32(4);
    // The directory must leave room for its 2-byte count, and all its 12-byte entries must fit
    // after it.
    if (dir > n || n - dir < 2)
        return false;
    const size_t entradas = u16(dir);
    if ((n - dir - 2) / 12 < entradas)
        return false;
    int32_t bits = 1, muestras = 1;
    for (size_t k = 0; k < entradas; ++k) {
        const size_t e = dir + 2 + 12 * k;
        const uint32_t etiqueta = u16(e), tipo = u16(e + 2), cuenta = u32(e + 4);
        // SHORT values sit in the first half of the value field, LONG fill it.
        const uint32_t valor = tipo == 3 ? u16(e + 8) : u32(e + 8);
        // With three or more samples the bit counts no longer fit the value field, so 8 is
        // assumed; a bits entry not of type SHORT leaves 1.
        if (etiqueta == 256)
            m.ancho = static_cast<int32_t>(valor);
        else if (etiqueta == 257)
            m.alto = static_cast<int32_t>(valor);
        else if (etiqueta == 258 && tipo == 3)
            bits = static_cast<int32_t>(cuenta <= 2 ? valor : 8);
        else if (etiqueta == 277)
            muestras = static_cast<int32_t>(valor);
    }
    m.profundidad = bits * muestras;
    return m.ancho > 0 && m.alto > 0;
}

} // namespace

int Crasterizador::dxf_a_svg(const Clis&, bool, std::string&)
{
    // Default for services without a vector writer: the message is recorded and its status
    // returned.
    return error_mensaje("%s", LEN("Conversión no disponible"));
}

bool lee_medidas_imagen(const Clis& bytes, const char* nombre, Cmedidas_imagen& medidas)
{
    Cmedidas_imagen m;
    const char* ext = nombre ? arcextension(nombre) : "";
    // Vector formats are decided by extension; the bytes are not read and the sizes stay zero.
    if (ext && (compara_texto(ext, "emf", 1) == 0 || compara_texto(ext, "wmf", 1) == 0 ||
                compara_texto(ext, "dxf", 1) == 0 || compara_texto(ext, "svg", 1) == 0)) {
        m.vectorial = true;
        medidas = m;
        return true;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.datos());
    // No data gives length zero, which every parser refuses before reading.
    const size_t n = p ? static_cast<size_t>(bytes.numero()) : 0;
    // The first parser to recognise its signature decides; medidas stays untouched when all fail.
    if (!jpeg(p, n, m) && !png(p, n, m) && !gif(p, n, m) && !bmp(p, n, m) && !tiff(p, n, m))
        return false;
    medidas = m;
    return true;
}

Crasterizador* instala_rasterizador(Crasterizador* r)
{
    // The previous service is returned so a caller can put it back.
    Crasterizador* antes = g_rasterizador;
    g_rasterizador = r;
    return antes;
}

Crasterizador* rasterizador()
{
    return g_rasterizador;
}
