// The bitmap image of the library build: one device-independent bitmap held in memory,
// read and written as bitmap files (".bmp", ".dib", ".rle") or as a compressed bitmap file
// (".diz"). Nothing here draws or reaches a display. Every size in a header is checked
// against the bytes before it is used.
#pragma once
#include <cstdint>
#include <string>

class Cimadib
{
public:
    /// Takes a bitmap: in file form (the 14-byte file header first) or in packed form (the
    /// information header first). 0, or nonzero after recording; a refused bitmap leaves
    /// the image empty.
    int lee_bytes(std::string datos, bool empaquetado);
    /// Reads by the extension of `nombre`: from `memoria` when given, else from the file.
    int lee(const char* nombre, const std::string* memoria = nullptr);
    /// Writes by the extension of `nombre` into `salida`, and to the file when `a_archivo`.
    int graba(const char* nombre, std::string& salida, bool a_archivo) const;
    /// The bytes in packed form, or in file form.
    std::string empaquetado() const;
    std::string en_archivo() const;
    /// "W x H x B (format - sizeK ratio%)".
    std::string informacion() const;
    void vacia();

    int32_t forma = 0; // 0 empty, 1 file form, 2 packed form
    std::string datos;
    size_t cabecera_info = 0, bits = 0; // offsets in `datos`
    int32_t colores_usados = 0, colores_importantes = 0;
    int32_t ancho = 0, alto = 0, bits_pixel = 0, planos = 0, cuenta_bits = 0;
    int32_t compresion = 0, tam_imagen = 0, paso = 0, paso_signo = 0;
    uint32_t mascaras[3] = {};
};
