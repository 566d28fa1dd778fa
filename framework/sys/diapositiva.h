// The slide `Cdiapositiva`: a small JPEG thumbnail behind a 24-byte little-endian header that
// describes the full picture, stored as one block of bytes. No Qt.
#pragma once
#include <cstdint>
#include <string>

#include "framework/core/lis.h"

/// Bytes of the stored header.
inline constexpr int CABECERA_DIAPOSITIVA = 24;

class Cdiapositiva
{
public:
    /// Frees the content and zeroes the header.
    void libera();
    /// The stored form (header, then content) into the list. 0, or -1 without memory.
    int graba(Clis& bytes) const;
    /// From a stored form of at least 24 bytes; a shorter one frees the slide and records
    /// "Diapositiva incorrecta" (-1).
    int lee(const Clis& bytes);
    /// "%d x %d x %d (%sK %d%%)" of the full picture; null when its bits are 0.
    const char* info() const;

    // Header: width and state are 16 bits in the stored form.
    int32_t ancho = 0;  // thumbnail width
    int32_t estado = 0; // 1 a thumbnail follows, 2 the picture is small (none stored)
    int32_t alto = 0;   // thumbnail height
    int32_t ancho_total = 0, alto_total = 0, bits = 0, tamano = 0;
    std::string contenido; // the JPEG bytes
};
