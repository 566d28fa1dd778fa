/*
 * Decodes device-independent bitmaps into QImage, and keeps a bitmap file's bytes in Cdib.
 * lee_info checks an info header and gathers its size, depth, compression, masks and palette;
 * dib_a_imagen uses it to convert the rows, passing RLE streams to decodifica_rle. Cdib::analiza
 * rewrites a file's header in place into the 40-byte form and records the offsets cabecera, tabla
 * and bits, which the size accessors, the palette, the lazy imagen() and drawing all read through.
 * Cfondo loads a window background texture named in the settings, falling back to a colour, and
 * the pinta_fondo functions tile it or fill plainly.
 */
#include "framework/graphics/dib.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/graphics/colores.h"
#include "framework/graphics/icono.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/regini.h"

namespace
{

// Compression codes as stored in the info header's compression field.
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
// Larger pictures are refused rather than allocated (about 256 MB of pixels).
constexpr int64_t PIXELES_MAXIMOS = 64LL * 1024 * 1024;

// Little-endian reads and writes byte by byte, so neither host byte order nor alignment matters.
uint16_t u16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t u32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Signed view of a field: a negative height marks rows stored top-down.
int32_t i32(const uint8_t* p)
{
    return static_cast<int32_t>(u32(p));
}
void pon16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void pon32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

int incompleto(size_t hay, size_t hace_falta)
{
    // Reports the bytes present against the bytes needed and returns whatever error_mensaje gives.
    return error_mensaje("%s (%zu/%zu)", LEN("DIB incompleto"), hay, hace_falta);
}

// Channel value of a masked pixel, widened to 8 bits.
int canal(uint32_t v, uint32_t mascara)
{
    // A zero mask has no set bit, so the shifting loop below would never end; the channel is 0
    // instead.
    if (!mascara)
        return 0;
    // Mask and value shift right together until the mask's lowest set bit reaches bit 0, then the
    // mask's width is counted.
    int corre = 0;
    while (!(mascara & 1)) {
        mascara >>= 1;
        v >>= 1;
        ++corre;
    }
    uint32_t x = v & mascara;
    int bits = 0;
    while (mascara & 1) {
        mascara >>= 1;
        ++bits;
    }
    // Channels of 8 bits or more keep their top 8 bits, so a 10-bit value of 1023 gives 1023>>2 =
    // 255.
    if (bits >= 8)
        return static_cast<int>(x >> (bits - 8));
    // Narrower channels are scaled with rounding: a 6-bit green of 63 gives (63*255+31)/63 = 255,
    // and 1 gives 286/63 = 4.
    return static_cast<int>((x * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
}

// Header values gathered by lee_info: a signed height, masks used only for 16 and 32 bits, and the
// palette already in QRgb.
struct Cinfo_dib {
    int32_t ancho = 0, alto = 0;
    int bits = 0;
    uint32_t compresion = 0;
    uint32_t rojo = 0, verde = 0, azul = 0;
    std::vector<QRgb> tabla;
};

// Reads a BITMAPINFO within its size.
int lee_info(const uint8_t* info, size_t tam, Cinfo_dib& r)
{
    // The header's own size field needs 4 bytes.
    if (tam < 4)
        return incompleto(tam, 4);
    uint32_t tam_cab = u32(info);
    size_t tabla;
    size_t entrada;
    uint32_t usados = 0;
    // A 12-byte core header holds unsigned 16-bit width and height, so its rows are always
    // bottom-up, and 3-byte palette entries.
    if (tam_cab == 12) {
        if (tam < 12)
            return incompleto(tam, 12);
        r.ancho = u16(info + 4);
        r.alto = u16(info + 6);
        r.bits = u16(info + 10);
        tabla = 12;
        entrada = 3;
    } else if (tam_cab >= 40 && tam_cab <= 124) {
        if (tam < tam_cab)
            return incompleto(tam, tam_cab);
        r.ancho = i32(info + 4);
        r.alto = i32(info + 8);
        r.bits = u16(info + 14);
        r.compresion = u32(info + 16);
        usados = u32(info + 32);
        tabla = tam_cab;
        entrada = 4;
        // Headers of 52 bytes or more hold the masks inside, at offset 40. Smaller ones have them
        // after the header, so the palette moves 12 bytes further.
        if (r.compresion == BI_BITFIELDS) {
            size_t m = tam_cab >= 52 ? 40 : tam_cab;
            if (tam < m + 12)
                return incompleto(tam, m + 12);
            r.rojo = u32(info + m);
            r.verde = u32(info + m + 4);
            r.azul = u32(info + m + 8);
            if (tam_cab < 52)
                tabla += 12;
        }
    } else {
        return error_mensaje("%s", LEN("No es un DIB conocido"));
    }
    // INT32_MIN is refused because std::abs of it overflows in dib_a_imagen.
    if (r.ancho <= 0 || r.alto == 0 || r.alto == INT32_MIN)
        return error_mensaje("%s (%dx%d)", LEN("Tamaño de imagen incorrecto"), r.ancho, r.alto);
    // The product is taken in 64 bits: 10000x10000 = 100,000,000 exceeds 67,108,864 and is
    // refused.
    if (static_cast<int64_t>(r.ancho) * std::abs(static_cast<int64_t>(r.alto)) > PIXELES_MAXIMOS)
        return error_mensaje("%s (%dx%d)", LEN("Imagen demasiado grande"), r.ancho, r.alto);
    if (r.bits != 1 && r.bits != 4 && r.bits != 8 && r.bits != 16 && r.bits != 24 && r.bits != 32)
        return error_mensaje("%s (%d)", LEN("Bits por píxel incorrectos"), r.bits);
    bool rle = r.compresion == BI_RLE8 || r.compresion == BI_RLE4;
    // RLE needs its matching depth and bottom-up rows, bitfields need 16 or 32 bits, and every
    // code above 3 is refused.
    if (r.compresion > BI_BITFIELDS || (r.compresion == BI_RLE8 && r.bits != 8) ||
        (r.compresion == BI_RLE4 && r.bits != 4) ||
        (r.compresion == BI_BITFIELDS && r.bits != 16 && r.bits != 32) || (rle && r.alto < 0))
        return error_mensaje("%s (%u)", LEN("Compresión no admitida"), r.compresion);
    size_t n = 0;
    if (r.bits <= 8) {
        // A colours-used count of 0 means the full 2^bits; a larger count is refused.
        n = usados ? usados : (1u << r.bits);
        if (n > (1u << r.bits))
            return error_mensaje("%s (%zu)", LEN("Tabla de colores incorrecta"), n);
    }
    // The palette must lie within tam: an 8-bit image with a 40-byte header needs 40+256*4 = 1064
    // bytes.
    if (tabla + n * entrada > tam)
        return incompleto(tam, tabla + n * entrada);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = info + tabla + i * entrada;
        // Entries are stored blue, green, red (then a reserved byte for 4-byte entries).
        r.tabla.push_back(qRgb(e[2], e[1], e[0]));
    }
    // Without bitfields, 16 bits means 5-5-5 and 32 bits means 8-8-8 in the low 24 bits.
    if (r.compresion != BI_BITFIELDS && r.bits == 16) {
        r.rojo = 0x7C00;
        r.verde = 0x03E0;
        r.azul = 0x001F;
    } else if (r.compresion != BI_BITFIELDS && r.bits == 32) {
        r.rojo = 0xFF0000;
        r.verde = 0xFF00;
        r.azul = 0xFF;
    }
    return 0;
}

QRgb de_tabla(const Cinfo_dib& r, uint32_t i)
{
    // An index past a short palette gives black instead of reading beyond the table.
    return i < r.tabla.size() ? r.tabla[i] : qRgb(0, 0, 0);
}

int decodifica_rle(const Cinfo_dib& r, const uint8_t* bits, size_t tam, QImage& img)
{
    // Pixels skipped by deltas or an early end keep palette entry 0. Rows start at the bottom
    // (alto-1), since lee_info allows RLE only with a positive height.
    img.fill(de_tabla(r, 0));
    int x = 0, y = r.alto - 1;
    size_t i = 0;
    bool cuatro = r.compresion == BI_RLE4;
    // Pixels outside the image are dropped, but x still advances so the run stays in step.
    auto pon = [&](uint32_t indice) {
        if (x < r.ancho && y >= 0 && y < r.alto)
            img.setPixel(x, y, de_tabla(r, indice));
        ++x;
    };
    // A stream that ends without an end-of-bitmap code keeps what was decoded and still returns 0.
    while (i + 1 < tam) {
        uint8_t a = bits[i], b = bits[i + 1];
        i += 2;
        // An encoded run of a pixels. In RLE4 the two nibbles alternate, high nibble first: a=5,
        // b=0x12 gives 1,2,1,2,1.
        if (a > 0) {
            for (int k = 0; k < a; ++k)
                pon(cuatro ? ((k & 1) ? (b & 15) : (b >> 4)) : b);
        } else if (b == 0) {
            x = 0;
            --y;
        } else if (b == 1) {
            return 0;
        } else if (b == 2) {
            if (i + 1 >= tam)
                break;
            x += bits[i];
            y -= bits[i + 1];
            i += 2;
        } else {
            // An absolute run of b pixels takes ocupa bytes and is padded to an even count: RLE4
            // with b=5 reads 3 bytes and advances 4.
            size_t ocupa = cuatro ? (b + 1) / 2 : b;
            if (i + ocupa > tam)
                return incompleto(tam, i + ocupa);
            for (int k = 0; k < b; ++k) {
                uint8_t v = bits[i + (cuatro ? k / 2 : k)];
                pon(cuatro ? ((k & 1) ? (v & 15) : (v >> 4)) : v);
            }
            i += (ocupa + 1) & ~static_cast<size_t>(1);
        }
        // Once y passes the top row no later pixel can land, so decoding stops.
        if (y < 0)
            return 0;
    }
    return 0;
}

} // namespace

int dib_a_imagen(const uint8_t* info, size_t tam_info, const uint8_t* bits, size_t tam_bits,
                 QImage& salida)
{
    Cinfo_dib r;
    // -1 when the header is refused; lee_info has already reported why.
    if (!info || lee_info(info, tam_info, r) != 0)
        return -1;
    int alto = std::abs(r.alto);
    QImage img(r.ancho, alto, QImage::Format_RGB32);
    // QImage is null when its pixel buffer cannot be allocated.
    if (img.isNull())
        return error_mensaje("%s (%dx%d)", LEN("Imagen demasiado grande"), r.ancho, alto);
    if (r.compresion == BI_RLE8 || r.compresion == BI_RLE4) {
        // Missing bits count as a zero-length stream, which leaves the image filled with palette
        // entry 0.
        if (decodifica_rle(r, bits, bits ? tam_bits : 0, img) != 0)
            return -1;
        salida = img;
        return 0;
    }
    // Rows are padded to 4 bytes: 24 bits at width 3 gives (72+31)/32*4 = 12 bytes.
    size_t paso = ((static_cast<size_t>(r.bits) * r.ancho + 31) / 32) * 4;
    size_t hace_falta = paso * alto;
    if (!bits || tam_bits < hace_falta)
        return incompleto(bits ? tam_bits : 0, hace_falta);
    for (int f = 0; f < alto; ++f) {
        // A positive height stores rows bottom-up, so image row f comes from stored row alto-1-f.
        const uint8_t* s = bits + paso * (r.alto > 0 ? alto - 1 - f : f);
        auto* d = reinterpret_cast<QRgb*>(img.scanLine(f));
        for (int x = 0; x < r.ancho; ++x) {
            switch (r.bits) {
            case 1:
                // 1-bit pixels take the most significant bit first.
                d[x] = de_tabla(r, (s[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                d[x] = de_tabla(r, (x & 1) ? (s[x / 2] & 15) : (s[x / 2] >> 4));
                break;
            case 8:
                d[x] = de_tabla(r, s[x]);
                break;
            case 16: {
                uint32_t v = u16(s + 2 * x);
                d[x] = qRgb(canal(v, r.rojo), canal(v, r.verde), canal(v, r.azul));
                break;
            }
            case 24:
                d[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
                break;
            // Only 32 bits reaches here, since lee_info accepts no other depth.
            default: {
                uint32_t v = u32(s + 4 * x);
                d[x] = qRgb(canal(v, r.rojo), canal(v, r.verde), canal(v, r.azul));
                break;
            }
            }
        }
    }
    salida = img;
    return 0;
}

int bmp_a_imagen(const uint8_t* datos, size_t tam, QImage& salida)
{
    // A file starts with the 14-byte file header marked "BM", and the info header follows at 14.
    if (!datos || tam < 2 || datos[0] != 'B' || datos[1] != 'M')
        return error_mensaje("%s (%.2s)", LEN("No es un DIB"),
                             datos && tam >= 2 ? reinterpret_cast<const char*>(datos) : "");
    // 18 bytes covers the file header plus the info header's size field.
    if (tam < 18)
        return incompleto(tam, 18);
    Cinfo_dib r;
    if (lee_info(datos + 14, tam - 14, r) != 0)
        return -1;
    uint32_t tam_cab = u32(datos + 14);
    size_t tabla = tam_cab == 12 ? 3 : 4;
    // The pixels are taken to start right after the masks and palette; the file header's data
    // offset is not read.
    size_t fin_info = 14 + tam_cab + (r.compresion == BI_BITFIELDS && tam_cab < 52 ? 12 : 0) +
                      r.tabla.size() * tabla;
    if (fin_info > tam)
        return incompleto(tam, fin_info);
    return dib_a_imagen(datos + 14, fin_info - 14, datos + fin_info, tam - fin_info, salida);
}

// Cdib.

Cdib::~Cdib()
{
    libera();
}

void Cdib::limpia()
{
    // Offsets of -1 mean no parsed bitmap, which every accessor checks. The name is cleared here
    // too, so callers that keep it save it first.
    nombre[0] = 0;
    cabecera_archivo = cabecera = tabla = bits = -1;
    paleta.reset();
    cabecera_indices.clear();
    m_imagen = QImage();
    m_decodificada = false;
}

void Cdib::libera()
{
    // Releases the bytes as well, which limpia leaves alone.
    bytes.libera();
    paleta.reset();
    cabecera_indices.clear();
    limpia();
}

int Cdib::lee(const char* archivo)
{
    libera();
    std::strncpy(nombre, archivo ? archivo : "", sizeof(nombre) - 1);
    // An empty file returns 0 with no header parsed.
    if (arclee(archivo, bytes) != 0)
        return -1;
    if (bytes.numero() == 0)
        return 0;
    std::string guarda = nombre;
    // On every failure analiza empties the object, name included; the name is put back only on
    // success.
    int r = analiza();
    if (r == 0)
        std::strncpy(nombre, guarda.c_str(), sizeof(nombre) - 1);
    return r;
}

int32_t Cdib::ancho() const
{
    // Width, height and bits are read live from the info header at cabecera, so they follow any
    // rewrite of the bytes.
    return cabecera < 0 ? 0 : i32(reinterpret_cast<const uint8_t*>(bytes.datos()) + cabecera + 4);
}

int32_t Cdib::alto() const
{
    return cabecera < 0 ? 0 : i32(reinterpret_cast<const uint8_t*>(bytes.datos()) + cabecera + 8);
}

int32_t Cdib::bits_pixel() const
{
    return cabecera < 0 ? 0 : u16(reinterpret_cast<const uint8_t*>(bytes.datos()) + cabecera + 14);
}

int32_t Cdib::colores() const
{
    if (cabecera < 0)
        return 0;
    // After analiza, this field holds the real palette count; direct-colour images without one
    // give 0.
    uint32_t usados = u32(reinterpret_cast<const uint8_t*>(bytes.datos()) + cabecera + 32);
    if (usados)
        return static_cast<int32_t>(usados);
    return bits_pixel() <= 8 ? (1 << bits_pixel()) : 0;
}

int32_t Cdib::tamano_imagen() const
{
    const int64_t fila = ((static_cast<int64_t>(bits_pixel()) * ancho() + 31) / 32) * 4;
    const int64_t filas = std::abs(static_cast<int64_t>(alto()));
    // A file's width, depth and height can multiply past 64 bits: clamp before multiplying.
    if (filas != 0 && std::abs(fila) > INT32_MAX / filas)
        return fila > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<int32_t>(fila * filas);
}

int Cdib::analiza(Clis* lista, bool toma)
{
    // With a list, its bytes replace the content (moved when toma, else copied) while the name is
    // kept.
    if (lista) {
        std::string guarda = nombre;
        libera();
        std::strncpy(nombre, guarda.c_str(), sizeof(nombre) - 1);
        if (toma)
            bytes.traspasa(*lista);
        else
            bytes.copia_de(*lista);
    }
    size_t n = static_cast<size_t>(bytes.numero());
    if (n == 0)
        return 0;
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.datos());
    if (n < 2 || d[0] != 'B' || d[1] != 'M') {
        char dos[3] = {static_cast<char>(d[0]), static_cast<char>(n > 1 ? d[1] : 0), 0};
        libera();
        return error_mensaje("%s (%.2s)", LEN("No es un DIB"), dos);
    }
    if (n < 18) {
        libera();
        return incompleto(n, 18);
    }
    uint32_t tam_cab = u32(d + 14);
    // A 12-byte core header is rewritten as a 40-byte info header: the 16-bit sizes are widened,
    // the 3-byte palette becomes 4-byte entries, and the count is stored in both colour-count
    // fields. For 8 bits, 780 bytes at offset 14 become 1064, and the data offset becomes 54+1024
    // = 1078.
    if (tam_cab == 12) {
        if (n < 26) {
            libera();
            return incompleto(n, 26);
        }
        uint16_t bc = u16(d + 24);
        uint32_t cuenta = bc <= 8 ? (1u << bc) : 0;
        size_t fin_tabla = 26 + 3 * static_cast<size_t>(cuenta);
        if (fin_tabla > n) {
            libera();
            return incompleto(n, fin_tabla);
        }
        std::vector<uint8_t> nuevo(40 + cuenta * 4, 0);
        pon32(&nuevo[0], 40);
        pon32(&nuevo[4], u16(d + 18));
        pon32(&nuevo[8], u16(d + 20));
        pon16(&nuevo[12], u16(d + 22));
        pon16(&nuevo[14], bc);
        pon32(&nuevo[32], cuenta);
        pon32(&nuevo[36], cuenta);
        for (uint32_t i = 0; i < cuenta; ++i) {
            nuevo[40 + 4 * i] = d[26 + 3 * i];
            nuevo[41 + 4 * i] = d[27 + 3 * i];
            nuevo[42 + 4 * i] = d[28 + 3 * i];
        }
        bytes.sustituye(14, static_cast<int>(fin_tabla - 14), nuevo.data(),
                        static_cast<int>(nuevo.size()));
        auto* w = reinterpret_cast<uint8_t*>(bytes.datos());
        // cabecera is set before tamano_imagen, which reads width, height and bits through it,
        // fills the image-size field at offset 34.
        cabecera = 14;
        pon32(w + 2, static_cast<uint32_t>(bytes.numero()));
        pon32(w + 6, 0);
        pon32(w + 10, 54 + cuenta * 4);
        pon32(w + 34, static_cast<uint32_t>(tamano_imagen()));
    } else if (tam_cab == 40) {
        if (n < 54) {
            libera();
            return incompleto(n, 54);
        }
    } else {
        libera();
        return error_mensaje("%s", LEN("No es un DIB conocido"));
    }
    auto* w = reinterpret_cast<uint8_t*>(bytes.datos());
    n = static_cast<size_t>(bytes.numero());
    cabecera_archivo = 0;
    cabecera = 14;
    // Bits, compression and colours used of the info header at offset 14.
    uint16_t bc = u16(w + 28);
    uint32_t compresion = u32(w + 30);
    uint32_t usados = u32(w + 46);
    if (bc <= 8 && usados > (1u << bc)) {
        libera();
        return error_mensaje("%s (%u)", LEN("Tabla de colores incorrecta"), usados);
    }
    uint32_t cuenta = usados ? usados : (bc <= 8 ? (1u << bc) : 0);
    size_t mascaras = compresion == BI_BITFIELDS ? 12 : 0;
    // The pixel offset is computed from masks and palette, not read from the file header.
    size_t inicio_bits = 54 + mascaras + 4 * static_cast<size_t>(cuenta);
    if (inicio_bits > n) {
        libera();
        return incompleto(n, inicio_bits);
    }
    // The real count is written back so colores() returns it directly.
    pon32(w + 46, cuenta);
    tabla = 54;
    bits = static_cast<int32_t>(inicio_bits);
    // Only uncompressed data has a known length; RLE streams are checked while decoding.
    if (compresion == BI_RGB || compresion == BI_BITFIELDS) {
        pon32(w + 34, static_cast<uint32_t>(tamano_imagen()));
        size_t hace_falta = inicio_bits + static_cast<size_t>(tamano_imagen());
        if (hace_falta > n) {
            libera();
            return incompleto(n, hace_falta);
        }
    }
    // crea_paleta returns 0 on every path, so success rests on the checks above.
    return crea_paleta();
}

int Cdib::crea_paleta()
{
    paleta.reset();
    cabecera_indices.clear();
    if (cabecera < 0)
        return 0;
    // Indexed images take the colour table at tabla. 24-bit images get a fixed cube of 8 red, 8
    // green and 4 blue levels: i=255 gives 224, 224, 192. Other depths get no palette.
    int32_t n = colores();
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.datos());
    if (n > 0) {
        paleta = std::make_unique<Cpaleta>();
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* e = d + tabla + 4 * i;
            paleta->colores.push_back(RGB(e[2], e[1], e[0]));
        }
    } else if (bits_pixel() == 24) {
        paleta = std::make_unique<Cpaleta>();
        for (int i = 0; i < 256; ++i)
            paleta->colores.push_back(RGB((i % 8) * 32, ((i / 8) % 8) * 32, (i / 64) * 64));
        return 0;
    } else {
        return 0;
    }
    // Only with a colour table: a copy of the 40-byte header followed by 16-bit little-endian
    // indices 0 to n-1, a header whose table refers to palette entries instead of colours.
    cabecera_indices.assign(d + cabecera, d + cabecera + 40);
    for (int32_t i = 0; i < n; ++i) {
        cabecera_indices.push_back(static_cast<uint8_t>(i));
        cabecera_indices.push_back(static_cast<uint8_t>(i >> 8));
    }
    return 0;
}

const QImage& Cdib::imagen()
{
    if (!m_decodificada && cabecera >= 0) {
        // The flag is set first, so a failed decode is not retried and leaves a null image. The
        // info size bits-cabecera spans header, masks and palette.
        m_decodificada = true;
        const auto* d = reinterpret_cast<const uint8_t*>(bytes.datos());
        size_t n = static_cast<size_t>(bytes.numero());
        if (dib_a_imagen(d + cabecera, static_cast<size_t>(bits - cabecera), d + bits,
                         n - static_cast<size_t>(bits), m_imagen) != 0)
            m_imagen = QImage();
    }
    return m_imagen;
}

int Cdib::dibuja(HDC hdc, const Crec& origen, const Crec& destino)
{
    if (bytes.numero() == 0 || !hdc)
        return 0;
    const QImage& img = imagen();
    if (img.isNull())
        return 0;
    // The source is clipped to the image. Drawing is skipped when the clip is empty or the mapped
    // destination has zero width or height; the result is 0 either way.
    Crec o(std::max(0, origen.izq), std::max(0, origen.sup), std::min(img.width(), origen.der),
           std::min(img.height(), origen.inf));
    Crec d;
    d.mapea(origen, destino, o);
    if (o.ancho() <= 0 || o.alto() <= 0 || d.ancho() == 0 || d.alto() == 0)
        return 0;
    hdc->DrawImage(d.izq, d.sup, d.ancho(), d.alto(), img, o.izq, o.sup, o.ancho(), o.alto(),
                   SRCCOPY);
    return 0;
}

int Cdib::dibuja_natural(HDC hdc)
{
    // The height is made positive because a top-down file stores it negative.
    Crec r(0, 0, ancho(), std::abs(alto()));
    return dibuja(hdc, r, r);
}

HBITMAP Cdib::a_mapa_bits()
{
    if (cabecera < 0 || ancho() == 0 || alto() == 0)
        return 0;
    const QImage& img = imagen();
    // 0 when nothing is parsed or decoding fails; otherwise the image goes to crea_mapa in RGB32.
    return img.isNull() ? 0 : crea_mapa(img.convertToFormat(QImage::Format_RGB32));
}

int Cdib::de_mapa_bits(HDC, HBITMAP mapa)
{
    libera();
    QImage* img = imagen_mapa(mapa);
    if (!img)
        return error_mensaje("GetObject");
    QImage c = img->convertToFormat(QImage::Format_RGB32);
    int w = c.width(), h = c.height();
    // A 32-bit bottom-up file. Its rows are 4*w bytes, already a multiple of 4, so they need no
    // padding.
    size_t tam = 54 + static_cast<size_t>(w) * 4 * h;
    std::vector<uint8_t> b(tam, 0);
    b[0] = 'B';
    b[1] = 'M';
    pon32(&b[2], static_cast<uint32_t>(tam));
    pon32(&b[10], 54);
    pon32(&b[14], 40);
    pon32(&b[18], static_cast<uint32_t>(w));
    pon32(&b[22], static_cast<uint32_t>(h));
    // One plane and 32 bits; compression stays 0 from the zero fill.
    pon16(&b[26], 1);
    pon16(&b[28], 32);
    pon32(&b[34], static_cast<uint32_t>(w * 4 * h));
    for (int y = 0; y < h; ++y) {
        // Row y of the file takes image row h-1-y, written blue, green, red with a zero fourth
        // byte.
        const auto* s = reinterpret_cast<const QRgb*>(c.constScanLine(h - 1 - y));
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &b[54 + (static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(qBlue(s[x]));
            p[1] = static_cast<uint8_t>(qGreen(s[x]));
            p[2] = static_cast<uint8_t>(qRed(s[x]));
        }
    }
    bytes.escribe(b.data(), static_cast<int>(b.size()), -2);
    // The built file goes through analiza like a read one, which sets the offsets.
    return analiza();
}

// Backgrounds.

Cfondo::~Cfondo()
{
    libera();
}

void Cfondo::carga()
{
    if (m_cargado)
        return;
    // The flag is set first, so a failing load is not retried until libera.
    m_cargado = true;
    // Index 0 reads the keys "fondo_textura" and "fondo_color"; index 1 reads them with the suffix
    // "2".
    const char* sufijo = m_indice ? "2" : "";
    std::string clave = std::string("fondo_textura") + sufijo;
    const char* nombre =
        inilee("estado", clave.c_str(), m_indice ? "fondo_granito02" : "fondo_naranjasuave");
    if (nombre && *nombre) {
        std::string camino = camino_graficos(nombre, "bmp");
        Csilencio silencio;
        if (m_dib.lee(camino.c_str()) == 0 && m_dib.ancho() > 0) {
            m_ancho = m_dib.ancho();
            m_alto = std::abs(m_dib.alto());
            m_mapa = m_dib.a_mapa_bits();
            // Once the texture is loaded, the fallback colour is not read.
            if (m_mapa)
                return;
        }
    }
    std::string clave_color = std::string("fondo_color") + sufijo;
    // The setting is read with ':' as the separator, as in "200:200:200"; the default name gives
    // the button face colour.
    m_color = lee_color(inilee("estado", clave_color.c_str(), "COLOR_BTNFACE"), ':');
}

void Cfondo::libera()
{
    // Frees the texture and resets the state, so the next carga reads the settings again.
    if (m_mapa)
        borra_mapa(m_mapa);
    m_mapa = 0;
    m_dib.libera();
    m_cargado = false;
    m_ancho = m_alto = 0;
    m_color = 0;
}

Cfondo& fondo_ventanas(int indice)
{
    // Two function-local objects created on first use; any nonzero index gives the second.
    static Cfondo general(0), segundo(1);
    return indice ? segundo : general;
}

void libera_fondos()
{
    fondo_ventanas(0).libera();
    fondo_ventanas(1).libera();
}

namespace
{

int modulo_positivo(int a, int b)
{
    // A non-negative remainder: (-5, 64) gives 59; a divisor of 0 or less gives 0.
    return b > 0 ? ((a % b) + b) % b : 0;
}

void relleno_liso(Cdibdc& dc, const Crec& r, COLORREF color)
{
    // A null pen, so only the brush fills (solo_contorno false).
    dc.pen.alta_stock(NULL_PEN);
    dc.bru.alta(color);
    dc.rectangulo_rec(r, false);
}

void mosaico(Cdibdc& dc, const Cfondo& f, int x0, int y0, int hasta_x, int hasta_y)
{
    // Tiles from (x0, y0) until the limits are passed, so the first tile may start left of or
    // above the origin.
    for (int y = y0; y < hasta_y; y += f.alto())
        for (int x = x0; x < hasta_x; x += f.ancho())
            dc.copia_mapa(f.textura(), x, y, f.ancho(), f.alto(), 0, 0, 0, 0, SRCCOPY);
}

} // namespace

void pinta_fondo(bool segundo, Cdibdc& dc, const Crec& r, COLORREF color)
{
    Cfondo& f = fondo_ventanas(segundo ? 1 : 0);
    f.carga();
    // An explicit colour wins. Without a texture, window or texture size, the area gets the
    // background colour plainly.
    if (color != 0 || !f.textura() || !dc.hwnd || f.ancho() <= 0 || f.alto() <= 0) {
        relleno_liso(dc, r, color ? color : f.color());
        return;
    }
    // Tiles align to the screen origin so that neighbouring windows continue the pattern: a client
    // origin at screen x=100 with a 64-wide texture starts at x=-36. Tiling covers r's width and
    // height from the client origin, not r's position.
    Cpun s = dc.hwnd->a_pantalla({0, 0});
    mosaico(dc, f, -modulo_positivo(s.x, f.ancho()), -modulo_positivo(s.y, f.alto()), r.ancho(),
            r.alto());
}

void pinta_fondo_ventana(bool segundo, HWND w, Cdibdc& dc, const Crec& r, COLORREF color)
{
    Cfondo& f = fondo_ventanas(segundo ? 1 : 0);
    f.carga();
    // Under a visual theme the fill is plain, using the theme's "general.fondo" colour with the
    // background colour as default.
    if (color != 0 || tema_visual() != 0 || !f.textura() || !w) {
        COLORREF c =
            color ? color
                  : (tema_visual() != 0 ? color_tema("general.fondo", f.color()) : f.color());
        relleno_liso(dc, r, c);
        return;
    }
    Cpun s = w->a_pantalla({0, 0});
    mosaico(dc, f, -modulo_positivo(s.x, f.ancho()), -modulo_positivo(s.y, f.alto()), r.ancho(),
            r.alto());
}

void pinta_fondo_recortado(HWND w, Cdibdc& dc, const Crec& r, COLORREF color)
{
    Cfondo& f = fondo_ventanas(0);
    f.carga();
    if (color != 0 || tema_visual() != 0 || !f.textura() || !w || !dc.hdc) {
        COLORREF c =
            color ? color
                  : (tema_visual() != 0 ? color_tema("general.fondo", f.color()) : f.color());
        relleno_liso(dc, r, c);
        return;
    }
    // The clip is narrowed to r and restored afterwards by RestoreDC(-1). The tile offset is taken
    // from r's top-left in screen coordinates, and tiling runs to r's right and bottom edges.
    dc.hdc->SaveDC();
    dc.hdc->IntersectClipRect(r.izq, r.sup, r.der, r.inf);
    Cpun s = w->a_pantalla(r.p1());
    mosaico(dc, f, -modulo_positivo(s.x, f.ancho()), -modulo_positivo(s.y, f.alto()), r.der, r.inf);
    dc.hdc->RestoreDC(-1);
}

void mosaico_icono(Cdibdc& dc, const Crec& r, const char* ref)
{
    int sx = 0, sy = 0, w = 0, h = 0;
    // The icon's cell (sx, sy, w, h) is tiled over r's width and height from 0,0 and then handed
    // back with the same reference.
    HBITMAP m = mapa_de_icono(ref, &sx, &sy, &w, &h, nullptr);
    if (!m || w <= 0 || h <= 0)
        return;
    for (int y = 0; y < r.alto(); y += h)
        for (int x = 0; x < r.ancho(); x += w)
            dc.copia_mapa(m, x, y, w, h, sx, sy, 0, 0, SRCCOPY);
    libera_mapa_de_icono(ref, m);
}
