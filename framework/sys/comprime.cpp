/*
 * Compresses and expands byte blocks, lists and files with the dcl implode and explode routines,
 * and marks compressed data with four magic bytes at the start. Every entry point first looks for
 * the mark, so compressing marked data or expanding unmarked data ends in a copy instead of a
 * second pass. The file forms stream through por_archivos into a temporary file that replaces the
 * destination only after success. Errors pass through error_pk, which also consults
 * error_envoltorio_pk; the write callback sets that value when the output cannot be written.
 */
#include "framework/sys/comprime.h"

#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/copias.h"
#include "framework/sys/intern/caminos.h"
#include "framework/sys/intern/nativo.h"
#include "framework/sys/seguro.h"
#include "platform/dcl/dcl.h"

// Reset to 0 before each library run. Only the write callback in por_archivos sets it.
int32_t error_envoltorio_pk = 0;

namespace
{

constexpr unsigned char MAGICO[4] = {0x15, 0xCD, 0x5B, 0x07};
constexpr int ERROR_ESCRITURA_PK = 6;
constexpr size_t BLOQUE_PK = 4096;

// A nonzero mode picks the text coding, zero the binary one.
int coding(int modo)
{
    return modo ? dcl::TEXTO : dcl::BINARIO;
}

// Moves a one-byte list's data into a list of any element size.
int traspasa_a(Clis& destino, Clis& bytes)
{
    if (destino.tam() == 1) {
        destino.traspasa(bytes);
        return 0;
    }
    return destino.traspasa(bytes);
}

// File form shared by both directions: the destination goes through a temporary file.
template <class Proceso>
int por_archivos(const char* origen, const char* destino, bool comprimir, Proceso proceso)
{
    Archivo de;
    if (de.abre_lectura(origen, true))
        return -1;
    unsigned char cabecera[4];
    if (int e = de.lee_exacto(cabecera, 4))
        return e;
    // Only the first four bytes are looked at, so any file that starts with the mark counts as
    // compressed.
    const bool ya = std::memcmp(cabecera, MAGICO, 4) == 0;
    if (ya == comprimir) {
        // Already in the wanted form: a copy (nothing to do onto itself).
        de.cierra();
        // Source and target are compared after normalising and ignoring case, so the same file
        // named in two ways is not copied onto itself.
        if (nativo::igual_sin_caso(caminos::normaliza(origen), caminos::normaliza(destino)))
            return 0;
        return copia_ruta(origen, destino);
    }
    // Compressing needs the whole source, so the read goes back to byte 0. Expanding stays after
    // the mark, so explode sees only the stream.
    if (comprimir && de.posiciona(0, SEEK_SET))
        return -1;
    seguro::Temporal t(destino);
    Archivo a;
    if (t.estado() || a.abre_nuevo(t.nombre(), false))
        return -1;
    // The compressed output starts with the mark, before any byte of the stream.
    if (comprimir && a.graba(MAGICO, 4))
        return -1;
    error_envoltorio_pk = 0;
    // Reads straight from the source; a negative count from the file becomes -1 for the library.
    dcl::Lector lee = [&](uint8_t* b, size_t max) -> std::ptrdiff_t {
        const int64_t n = de.lee(b, static_cast<int64_t>(max));
        return n < 0 ? -1 : static_cast<std::ptrdiff_t>(n);
    };
    // A failed write sets code 6 and stops the library, so error_pk reports the write failure
    // instead of the library's own code.
    dcl::Escritor graba = [&](const uint8_t* b, size_t n) {
        if (a.graba(b, static_cast<int64_t>(n))) {
            error_envoltorio_pk = ERROR_ESCRITURA_PK;
            return false;
        }
        return true;
    };
    if (int e = error_pk(proceso(lee, graba)))
        return e;
    // The output is closed and checked before the destination is replaced; the source is closed
    // after that, and coloca runs last.
    if (a.cierra() != 0)
        return -1;
    de.cierra();
    return t.coloca();
}

} // namespace

int es_comprimido(const void* bytes, int64_t tam)
{
    return bytes && tam >= 4 && std::memcmp(bytes, MAGICO, 4) == 0 ? 1 : 0;
}

int error_pk(int codigo)
{
    // A wrapper error wins over the library's code. Codes 1 to 5 get a message; any other nonzero
    // code, 6 among them, returns -1 without a new message.
    const int c = error_envoltorio_pk ? error_envoltorio_pk : codigo;
    const char* texto = nullptr;
    switch (c) {
    case 0:
        return 0;
    case 1:
        texto = LEN("Tamaño de diccionario no válido");
        break;
    case 2:
        texto = LEN("Modo no válido");
        break;
    case 3:
        texto = LEN("Error en datos");
        break;
    case 4:
        texto = LEN("Proceso cancelado");
        break;
    case 5:
        texto = LEN("Memoria insuficiente");
        break;
    default:
        return -1; // the failing write has recorded its own error
    }
    return error_mensaje("pk: %s", texto);
}

int comprime_bytes(const void* bytes, int64_t tam, Clis& salida, int modo)
{
    // Marked input is copied as it is, so compressing twice never nests one stream inside another.
    if (es_comprimido(bytes, tam)) {
        Clis copia(1);
        if (tam > 0 && copia.escribe(bytes, static_cast<int>(tam), -2))
            return -1;
        return traspasa_a(salida, copia);
    }
    error_envoltorio_pk = 0;
    std::vector<uint8_t> comprimido;
    // The dictionary size is fixed at 1024 for every block.
    const int r = dcl::implode(static_cast<const uint8_t*>(bytes), static_cast<size_t>(tam),
                               comprimido, coding(modo), dcl::DICC_1024);
    if (int e = error_pk(r))
        return e;
    Clis b(1);
    // The mark is written first and the stream is appended after it.
    if (b.escribe(MAGICO, 4, -2) ||
        b.escribe(comprimido.data(), static_cast<int>(comprimido.size()), -1))
        return -1;
    return traspasa_a(salida, b);
}

int descomprime_bytes(const void* bytes, int64_t tam, Clis& salida)
{
    if (!es_comprimido(bytes, tam)) {
        Clis copia(1);
        if (tam > 0 && copia.escribe(bytes, static_cast<int>(tam), -2))
            return -1;
        return traspasa_a(salida, copia);
    }
    error_envoltorio_pk = 0;
    std::vector<uint8_t> expandido;
    // The four mark bytes are skipped, so explode gets only the stream, tam - 4 bytes long.
    const int r = dcl::explode(static_cast<const uint8_t*>(bytes) + 4, static_cast<size_t>(tam - 4),
                               expandido);
    if (int e = error_pk(r))
        return e;
    Clis b(1);
    // An empty expansion leaves an empty one-byte list.
    if (!expandido.empty() && b.escribe(expandido.data(), static_cast<int>(expandido.size()), -2))
        return -1;
    return traspasa_a(salida, b);
}

int comprime_lista(Clis& lista, int modo)
{
    // The list's byte length is its element count times the element size: 10 int32 elements give
    // 40 bytes.
    const int64_t tam = static_cast<int64_t>(lista.numero()) * lista.tam();
    if (es_comprimido(lista.datos(), tam))
        return 0;
    Clis b(1);
    if (int e = comprime_bytes(lista.datos(), tam, b, modo))
        return e;
    return lista.traspasa(b);
}

int descomprime_lista(Clis& lista)
{
    const int64_t tam = static_cast<int64_t>(lista.numero()) * lista.tam();
    if (!es_comprimido(lista.datos(), tam))
        return 0;
    Clis b(1);
    if (int e = descomprime_bytes(lista.datos(), tam, b))
        return e;
    // The expanded bytes must fill whole elements: 40 bytes fit a 4-byte list and 42 do not, and
    // in that case the list stays compressed.
    if (lista.tam() != 1 && (b.numero() % lista.tam()) != 0)
        return error_mensaje("%s", LEN("Tamaño incorrecto o insuficiente"));
    return lista.traspasa(b);
}

int comprime_archivo(const char* origen, const char* destino, int modo)
{
    return por_archivos(origen, destino, true,
                        [modo](const dcl::Lector& l, const dcl::Escritor& g) {
                            return dcl::implode(l, g, coding(modo), dcl::DICC_1024);
                        });
}

int descomprime_archivo(const char* origen, const char* destino)
{
    return por_archivos(origen, destino, false, [](const dcl::Lector& l, const dcl::Escritor& g) {
        return dcl::explode(l, g);
    });
}

int comprime_archivo_en_sitio(const char* nombre, int modo)
{
    // Source and destination are the same name. por_archivos writes through a temporary file, so
    // the source is read whole before it is replaced.
    return comprime_archivo(nombre, nombre, modo);
}

int descomprime_archivo_en_sitio(const char* nombre)
{
    return descomprime_archivo(nombre, nombre);
}

int es_archivo_comprimido(const char* nombre)
{
    Archivo a;
    if (a.abre_lectura(nombre, true))
        return -1;
    unsigned char b[4];
    // A file of fewer than four bytes returns -1, not 0.
    if (a.lee(b, 4) != 4)
        return -1;
    return std::memcmp(b, MAGICO, 4) == 0 ? 1 : 0;
}
