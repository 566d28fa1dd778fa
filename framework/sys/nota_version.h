// The version note that our program files carry in place of a version resource: an ELF note
// (owner "Cubrel", type 1) in the section ".note.cubrel.version" whose two 32-bit words are the
// version's high part (major, minor) and low part (build, revision). No Qt.
#pragma once
#include <cstdint>

/// The note as it lies in the file.
struct Cnota_version {
    std::uint32_t tam_nombre; // 7: "Cubrel" and its zero
    std::uint32_t tam_datos;  // 8
    std::uint32_t tipo;       // NOTA_VERSION_TIPO
    char nombre[8];           // padded to 4 bytes
    std::uint32_t alto;       // major << 16 | minor
    std::uint32_t bajo;       // build << 16 | revision
};

constexpr std::uint32_t NOTA_VERSION_TIPO = 1;
constexpr const char* NOTA_VERSION_SECCION = ".note.cubrel.version";

/// Puts the note into the program file whose source holds it (once per program).
#define CUBREL_NOTA_VERSION(mayor, menor, compilacion, revision)                                   \
    [[gnu::section(".note.cubrel.version"), gnu::used,                                             \
      gnu::aligned(4)]] constexpr Cnota_version nota_version_programa                              \
    {                                                                                              \
        7, 8, NOTA_VERSION_TIPO, "Cubrel", (std::uint32_t(mayor) << 16) | std::uint32_t(menor),    \
            (std::uint32_t(compilacion) << 16) | std::uint32_t(revision)                           \
    }
