/*
 * Loads, checks and writes one bitmap held in a Cimadib. lee chooses by extension, takes the bytes
 * from memory or a file, decompresses ".diz", and hands them to lee_bytes. lee_bytes parses a
 * 12-byte core header or a 40, 108 or 124-byte info header and checks its sizes against the bytes.
 * It then records the dimensions, row step, colour masks and the offset of the pixel bits.
 * empaquetado and en_archivo convert between file and packed form by dropping or rebuilding the
 * 14-byte file header; graba writes file form, compressed for ".diz", and informacion sums up the
 * header as text.
 */
#include "base/Cimadib.h"

#include <cmath>
#include <cstring>

#include "framework/core/lis.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/comprime.h"

namespace
{
// Reads in host byte order; callers check the length before reading.
uint32_t u32(const std::string& d, size_t i)
{
    uint32_t v = 0;
    std::memcpy(&v, d.data() + i, 4);
    return v;
}
uint16_t u16(const std::string& d, size_t i)
{
    uint16_t v = 0;
    std::memcpy(&v, d.data() + i, 2);
    return v;
}
void pon_u32(std::string& d, uint32_t v)
{
    d.append(reinterpret_cast<const char*>(&v), 4);
}

// Returns the lowercased text after the last '.', or empty when there is no dot or the dot lies in
// a directory part. Examples: "IMG.BMP" gives "bmp"; "a.b/img" gives empty.
std::string extension(const char* nombre)
{
    const char* p = std::strrchr(nombre, '.');
    const char* b = std::strrchr(nombre, '/');
    if (!p || (b && b > p))
        return {};
    std::string e = p + 1;
    for (char& c : e)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return e;
}

int desconocido(Cimadib& im)
{
    im.vacia();
    return error_mensaje("%s", LEN("No es un DIB conocido"));
}
} // namespace

// Resets every field by assigning a default-built object.
void Cimadib::vacia()
{
    *this = Cimadib{};
}

int Cimadib::lee_bytes(std::string d, bool empaquetado)
{
    // Clearing first means every refusal leaves defaults. Empty input returns 0 with forma still
    // 0.
    vacia();
    if (d.empty())
        return 0;
    size_t h = 0;
    if (!empaquetado) {
        if (d.size() < 2 || d[0] != 'B' || d[1] != 'M')
            return error_mensaje("%s (%.2s)", LEN("No es un DIB"), d.c_str());
        // h is the offset of the information header: 14 in file form, 0 in packed form.
        h = 14;
    }
    datos = std::move(d);
    if (datos.size() < h + 4)
        return desconocido(*this);
    const uint32_t tam = u32(datos, h);
    int64_t w = 0, a = 0, colores = 0, tam_color = 4;
    // The core header has 16-bit sizes, no compression field and 3-byte palette entries. Example:
    // 8 bits gives 256 colours.
    if (tam == 12 && datos.size() >= h + 12) {
        w = u16(datos, h + 4);
        // Height is signed. A negative value marks top-down rows, which decides the sign of
        // paso_signo.
        a = static_cast<int16_t>(u16(datos, h + 6));
        planos = u16(datos, h + 8);
        cuenta_bits = u16(datos, h + 10);
        compresion = 0;
        colores = cuenta_bits <= 8 ? (1 << cuenta_bits) : 0;
        colores_usados = colores_importantes = static_cast<int32_t>(colores);
        tam_color = 3;
    } else if ((tam == 40 || tam == 108 || tam == 124) && datos.size() >= h + tam) {
        w = static_cast<int32_t>(u32(datos, h + 4));
        a = static_cast<int32_t>(u32(datos, h + 8));
        planos = u16(datos, h + 12);
        cuenta_bits = u16(datos, h + 14);
        compresion = static_cast<int32_t>(u32(datos, h + 16));
        tam_imagen = static_cast<int32_t>(u32(datos, h + 20));
        colores = u32(datos, h + 32);
        // A zero count with 8 or fewer bits means a full palette; 4 bits gives 16.
        if (colores == 0 && cuenta_bits <= 8)
            colores = int64_t{1} << cuenta_bits;
        colores_usados = static_cast<int32_t>(colores);
        colores_importantes = static_cast<int32_t>(u32(datos, h + 36));
        if (colores_importantes == 0)
            colores_importantes = colores_usados;
    } else
        return desconocido(*this);
    // The header's numbers against the bytes that are there.
    if (w <= 0 || w > 1 << 16 || a == 0 || a < -(1 << 16) || a > 1 << 16 || planos != 1 ||
        cuenta_bits <= 0 || cuenta_bits > 32 || colores < 0 || colores > 1 << 16 || tam_imagen < 0)
        return desconocido(*this);
    // The pixel bits follow the header and the palette. Example: file form, 40-byte header, 256
    // colours of 4 bytes gives 14 + 40 + 1024 = 1078.
    int64_t inicio = static_cast<int64_t>(h) + tam + colores * tam_color;
    // For bitfields, a 40-byte header keeps its three masks right after the palette, and the bits
    // start 12 bytes later. Larger headers hold the masks inside, at h + 40.
    if (compresion == 3) {
        if (tam == 40) {
            if (static_cast<int64_t>(datos.size()) < inicio + 12)
                return desconocido(*this);
            for (int k = 0; k < 3; ++k)
                mascaras[k] = u32(datos, static_cast<size_t>(inicio) + 4 * k);
            inicio += 12;
        } else
            for (int k = 0; k < 3; ++k)
                mascaras[k] = u32(datos, h + 40 + 4 * k);
    }
    ancho = static_cast<int32_t>(w);
    alto = static_cast<int32_t>(a < 0 ? -a : a);
    bits_pixel = cuenta_bits * planos;
    // Rows are padded to 4 bytes. Example: width 10 at 24 bits is 240 bits, so (240 + 31) / 32 * 4
    // = 32 bytes.
    paso = static_cast<int32_t>((int64_t{cuenta_bits} * w + 31) / 32 * 4);
    // A negative step walks bottom-up rows (positive height); a positive step walks top-down rows.
    paso_signo = a < 0 ? paso : -paso;
    const int64_t filas = int64_t{alto} * paso * planos;
    if (tam_imagen == 0)
        tam_imagen = static_cast<int32_t>(filas);
    // Run-length bits may be shorter than the rows; plain bits must cover them all.
    const int64_t necesarios = (compresion == 1 || compresion == 2) ? tam_imagen : filas;
    // The subtraction is done only after inicio ≤ size holds, so it cannot go negative.
    if (inicio > static_cast<int64_t>(datos.size()) ||
        necesarios > static_cast<int64_t>(datos.size()) - inicio)
        return desconocido(*this);
    // forma is set only once every check has passed.
    forma = empaquetado ? 2 : 1;
    cabecera_info = h;
    bits = static_cast<size_t>(inicio);
    return 0;
}

std::string Cimadib::empaquetado() const
{
    if (forma == 1)
        return datos.substr(14);
    return datos;
}

std::string Cimadib::en_archivo() const
{
    if (forma != 2)
        return datos;
    // The file header is "BM", the total size, a zero 32-bit field, and the offset of the bits.
    // bits counts from the packed start, hence the +14. Example: 1000 packed bytes with bits at 40
    // give size 1014 and offset 54.
    std::string r = "BM";
    pon_u32(r, static_cast<uint32_t>(datos.size() + 14));
    pon_u32(r, 0);
    pon_u32(r, static_cast<uint32_t>(bits + 14));
    return r + datos;
}

int Cimadib::lee(const char* nombre, const std::string* memoria)
{
    vacia();
    const std::string e = extension(nombre ? nombre : "");
    if (e.empty())
        return 0;
    if (e != "dib" && e != "bmp" && e != "rle" && e != "diz")
        return error_mensaje("%s", LEN("Formato no soportado"));
    Clis l{1};
    if (memoria) {
        // Empty memory leaves the list empty, and lee_bytes then returns 0 with an empty image.
        if (!memoria->empty() && l.inserta(0, static_cast<int>(memoria->size()), memoria->data()))
            return -1;
    } else if (const int r = arclee(nombre, l))
        return r;
    if (e == "diz")
        if (const int r = descomprime_lista(l))
            return r;
    // Always parsed in file form, so ".diz" content must decompress to bytes starting with "BM".
    return lee_bytes(std::string(l.datos() ? l.datos() : "", static_cast<size_t>(l.numero())),
                     false);
}

int Cimadib::graba(const char* nombre, std::string& salida, bool a_archivo) const
{
    if (forma == 0)
        return error_mensaje("%s", LEN("No hay imagen"));
    const std::string e = extension(nombre ? nombre : "");
    if (e.empty())
        return error_mensaje("%s", LEN("No hay extensión"));
    if (e != "dib" && e != "bmp" && e != "rle" && e != "diz")
        return error_mensaje("%s", LEN("Formato no soportado"));
    // Every accepted extension writes file form; only ".diz" is compressed afterwards.
    salida = en_archivo();
    if (e == "diz") {
        Clis c{1};
        if (const int r = comprime_bytes(salida.data(), static_cast<int64_t>(salida.size()), c, 0))
            return r;
        salida.assign(c.datos() ? c.datos() : "", static_cast<size_t>(c.numero()));
    }
    if (a_archivo)
        return arcgraba_bytes(nombre, salida.data(), static_cast<int64_t>(salida.size()));
    return 0;
}

std::string Cimadib::informacion() const
{
    const bool bf = compresion == 3;
    std::string palabra;
    switch (cuenta_bits) {
    case 1:
    case 2:
        palabra = cuenta_bits == 1 ? "*1" : "*2";
        break;
    case 4:
        palabra = compresion == 2 ? "*4_RLE" : "*4";
        break;
    case 8:
        palabra = compresion == 1 ? "*8_RLE" : "*8";
        break;
    case 16:
        palabra = bf ? "*16_BF" : "*16_RGB555";
        break;
    case 24:
        palabra = "*24";
        break;
    case 32:
        palabra = bf ? "*32_BF" : "*32_RGB888";
        break;
    default:
        // Only bit counts without a case reach here, and then only bitfield masks can name a
        // format.
        if (bf) {
            if (mascaras[0] == 0x7C00 && mascaras[1] == 0x3E0 && mascaras[2] == 0x1F)
                palabra = "*16_RGB555";
            else if (mascaras[0] == 0xF800 && mascaras[1] == 0x7E0 && mascaras[2] == 0x1F)
                palabra = "*16_RGB565";
            else if (mascaras[0] == 0xFF0000 && mascaras[1] == 0xFF00 && mascaras[2] == 0xFF)
                palabra = "*32_RGB888";
        }
    }
    // Kilobytes are rounded to nearest: 1536 bytes give 2. The ratio is stored bits as a
    // percentage of width × height × bits. Example: 10 × 10 × 24 is 2400 bits; 320 stored bytes
    // are 2560 bits, giving 107.
    const int k = (tam_imagen + 512) / 1024;
    const double prod = static_cast<double>(ancho) * alto * bits_pixel;
    const long razon = prod < 0.00001 ? 0 : std::lround(tam_imagen * 8.0 * 100.0 / prod);
    std::string a, b;
    // Below 1 K, only the format appears in parentheses, or nothing if there is no format.
    if (k >= 1) {
        a = palabra.empty() ? "" : "(" + palabra;
        b = formatea("%s%dK %ld%%)", palabra.empty() ? "(" : " - ", k, razon);
    } else if (!palabra.empty()) {
        a = "(" + palabra;
        b = ")";
    }
    return formatea("%d x %d x %d %s%s", ancho, alto, bits_pixel, a.c_str(), b.c_str());
}
