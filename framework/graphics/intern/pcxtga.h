// Our own small codecs for the raster formats Qt has no plugin for: PCX reading and writing
// (run-length coded, 1 to 8 bits per plane, 1 to 4 planes) and TGA writing (uncompressed true
// colour). Every size is checked against the bytes before it is used.
#pragma once
#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>

/// Decodes a PCX picture. 0; 1 for bytes that are not a PCX picture, 2 for a damaged or
/// truncated one, 3 for one larger than `maximo` pixels (or 32768 on a side). `img` is
/// written on success only.
int lee_pcx(const uint8_t* datos, size_t tam, int64_t maximo, QImage& img);
/// Encodes as PCX version 5: palette pictures (up to 8 bits) with the 256-colour palette at
/// the end, others as three 8-bit planes. 0, or 1 for a picture wider or taller than 65535.
int graba_pcx(const QImage& img, QByteArray& sal);
/// Encodes as an uncompressed true-colour TGA (32 bits when the picture has alpha, else 24),
/// rows bottom-up, with the version 2 footer. 0, or 1 for a picture wider or taller than 65535.
int graba_tga(const QImage& img, QByteArray& sal);
