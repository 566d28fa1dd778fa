// Implode and explode of the PKWARE Data Compression Library stream format: our own codec,
// written from the format. Std C++ only; no Qt, no other module of the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dcl
{

// Statuses, numbered as the library's result codes so that callers map them unchanged.
constexpr int CORRECTO = 0;
constexpr int ERR_DICCIONARIO = 1; ///< dictionary size not 1024, 2048 or 4096
constexpr int ERR_MODO = 2;        ///< coding type neither binary nor text
constexpr int ERR_DATOS = 3;       ///< malformed or truncated stream
constexpr int CANCELADO = 4;       ///< a callback stopped the operation
constexpr int ERR_MEMORIA = 5;     ///< no memory for the work areas

// Coding of literal bytes, written as the first byte of the stream.
constexpr int BINARIO = 0; ///< every literal takes 8 bits
constexpr int TEXTO = 1;   ///< literals take a fixed code that favours ASCII text

/// Dictionary sizes the format knows; the second byte of the stream is 4, 5 or 6.
constexpr int DICC_1024 = 1024;
constexpr int DICC_2048 = 2048;
constexpr int DICC_4096 = 4096;

/// Read callback: copies up to `max` bytes into `buf` and returns how many; 0 at the end of
/// the input, a negative count to cancel (CANCELADO).
using Lector = std::function<std::ptrdiff_t(uint8_t* buf, std::size_t max)>;
/// Write callback: takes `n` bytes from `buf`; false cancels (CANCELADO).
using Escritor = std::function<bool(const uint8_t* buf, std::size_t n)>;

/// Compresses everything `lee` hands out into an implode stream sent to `graba`, with coding
/// `tipo` (BINARIO or TEXTO) and dictionary `dicc` (1024, 2048 or 4096 bytes).
/// CORRECTO, ERR_DICCIONARIO, ERR_MODO, CANCELADO or ERR_MEMORIA.
[[nodiscard]] int implode(const Lector& lee, const Escritor& graba, int tipo, int dicc);

/// Expands an implode stream read through `lee`, sending the bytes to `graba`; it stops at
/// the stream's end code, ignoring whatever input it has read past it. CORRECTO, ERR_DICCIONARIO or
/// ERR_MODO for a bad header, ERR_DATOS for a malformed or truncated stream (the bytes before the
/// fault have been written), CANCELADO or ERR_MEMORIA.
[[nodiscard]] int explode(const Lector& lee, const Escritor& graba);

/// Whole-buffer implode of `n` bytes at `datos` into `sal` (replaced). Statuses as above;
/// `sal` is untouched on failure.
[[nodiscard]] int implode(const uint8_t* datos, std::size_t n, std::vector<uint8_t>& sal, int tipo,
                          int dicc = DICC_1024);
[[nodiscard]] int implode(std::string_view datos, std::string& sal, int tipo, int dicc = DICC_1024);

/// Whole-buffer explode of the stream of `n` bytes at `datos` into `sal` (replaced). Bytes
/// after the end code are ignored. Statuses as above; `sal` is untouched on failure.
[[nodiscard]] int explode(const uint8_t* datos, std::size_t n, std::vector<uint8_t>& sal);
[[nodiscard]] int explode(std::string_view datos, std::string& sal);

} // namespace dcl
