// Byte images of arrays (u32 byte length + data, little-endian) and of arrays of arrays,
// appended to a byte buffer and read back with every length checked against the buffer;
// and the text catalogue file "CATDIS161294", readable entry by entry. No Qt.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/sys/Archivo.h"

class Clis;

/// Appends the array's image to a one-byte buffer. 0 or the buffer's status.
int graba_imagen(const Clis& lista, Clis& buffer);
/// Reads an image at `pos` into the array (emptied first) and advances `pos`. A length
/// or block that runs past the buffer fails with "Fuera de límites", `pos` unchanged.
int lee_imagen(Clis& lista, const Clis& buffer, int32_t& pos);
/// u32 number of arrays, then each array's image.
int graba_imagen_listas(const std::vector<Clis>& listas, Clis& buffer);
/// Every array comes back with element size 4 (images carry no element size).
int lee_imagen_listas(std::vector<Clis>& listas, const Clis& buffer, int32_t& pos);

/// Texts written as a catalogue file: 64-byte header "CATDIS161294", u32 n, u32 pool
/// size, n int32 offsets, the pool of zero-terminated texts. 0 or the first failure.
int graba_catalogo(const char* nombre, const std::vector<const char*>& textos);

/// Reads a catalogue entry by entry without loading it.
class Ccatalogo
{
public:
    Ccatalogo() = default;
    Ccatalogo(const Ccatalogo&) = delete;
    Ccatalogo& operator=(const Ccatalogo&) = delete;
    /// Opens the file and checks its header; 0 or -1.
    int abre(const char* nombre);
    /// Text i into a one-byte list; -1 when closed, out of range or on a read failure.
    int lee(int i, Clis& texto);
    /// Text i as a temporary text ("" on failure).
    const char* texto(int i);
    void cierra();
    int numero() const { return m_numero; }

private:
    Archivo m_archivo;
    int m_numero = 0;
    int64_t m_pool = 0;
};
