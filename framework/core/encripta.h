// Protected text sections: stretches of a script stored as hexadecimal lines with a CRC-32
// of their plain text, opened by "/*ENCRIPTA_INICIO_" and closed by "*/". They hide the text
// from casual reading and expose hand edits; they are no protection against a determined
// reader (the key is fixed). No Qt.
#pragma once
#include <cstddef>
#include <cstdint>

class Clis;

/// Opening of a protected section (18 characters).
constexpr const char* ENCRIPTA_INICIO = "/*ENCRIPTA_INICIO_";

/// Standard CRC-32 (zip's) of n bytes, started from 0.
uint32_t crc32_datos(const void* datos, std::size_t n);
/// CRC-32 of the first n bytes of an array (n = -1: all its bytes).
uint32_t crc_lis(const Clis& lista, int n = -1);

/// Writes into `cuerpo` (one-byte array, emptied first) the encoded body of `plano`: two
/// upper-case hex digits a byte, "\n" after every 32nd byte. With `crc`, stores there the
/// CRC-32 of the plain text up to its first zero byte. Returns 0 or the array's status.
[[nodiscard]] int codifica_seccion(const Clis& plano, Clis& cuerpo, uint32_t* crc = nullptr);
/// Decodes a body into `plano` (emptied first); CR and LF are skipped. With `crc`, the
/// decoded text must have that CRC-32, else "Error de CRC. Programa corrupto. Se ha
/// modificado manualmente" is recorded and -1 returned (also for a broken body).
[[nodiscard]] int decodifica_seccion(const Clis& cuerpo, Clis& plano,
                                     const uint32_t* crc = nullptr);
/// Writes into `seccion` a whole protected section for the plain text.
[[nodiscard]] int cifra_seccion(const Clis& plano, Clis& seccion);
/// Copies `texto` into `resultado` with every protected section replaced by its plain text.
/// With no section, 0 and `resultado` empty (the caller uses the text itself). -1 after
/// recording the error of the first section that fails, or of an opening without "*/";
/// the sections before it stay replaced.
[[nodiscard]] int descifra_secciones(const char* texto, Clis& resultado);
