// Helpers of the fuzz targets: a private temporary folder for readers that take a file name,
// and the cutting of one input into the several files a reader wants. No Qt.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz
{

/// The process's private folder (made on first use, removed at exit by the process that
/// made it); ASCII, so the path is also a 1252 text. Make it in the first input, not at
/// start-up: under afl-fuzz the start-up runs once, before the fork server.
const std::string& carpeta();
/// Writes the bytes to that name inside the folder (replacing the file) and returns its path.
std::string archivo(const char* nombre, std::string_view bytes);
/// Empties the folder, keeping the folder itself.
void vacia_carpeta();
/// The input cut at each occurrence of `separador` (the pieces without it).
std::vector<std::string_view> partes(std::string_view datos, std::string_view separador);
/// Reports a broken property of the reader (a finding) and aborts.
[[noreturn]] void fallo(const char* motivo);
/// The input as a text: the bytes up to the first zero byte.
std::string texto(const uint8_t* datos, size_t tam);

} // namespace fuzz
