// The text catalogue file: a Clistex saved whole in one binary file ("CATDIS161294"
// header) and readable entry by entry without loading it. No Qt.
#pragma once
#include <cstdint>

#include "framework/sys/Archivo.h"

class Clis;
class Clistex;

/// Writes the list as a catalogue file: a 64-byte header holding "CATDIS161294", u32 n
/// (texts), u32 m (pool bytes), n int32 offsets and the pool, all little-endian. The file
/// is written beside the target and renamed over it, so a failure leaves the old file
/// whole. 0, or the first failure (recorded).
[[nodiscard]] int graba_catalogo(const Clistex& lista, const char* nombre);
/// Reads a whole catalogue file into the list. A header of another text is refused with
/// "Dato fuera de límites (CATDIS161294 <> ...)"; counts beyond the file or offsets
/// outside the pool with "Archivo de tamaño incorrecto o insuficiente". 0, or the
/// failure with the list as it was.
[[nodiscard]] int lee_catalogo(Clistex& lista, const char* nombre);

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
