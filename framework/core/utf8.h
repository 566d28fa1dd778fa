// The one boundary between the 1252 texts held in memory and the UTF-8 spoken outside
// (Qt, SQLite, ODBC, the script engine, file names, terminal). No Qt.
#pragma once
#include <string>
#include <string_view>

/// Windows-1252 bytes to UTF-8. Every byte maps; the five codes 1252 leaves undefined
/// (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass as the C1 controls of the same number.
std::string a_utf8(std::string_view cp1252);

/// UTF-8 to Windows-1252. A character 1252 cannot hold, and any malformed sequence,
/// becomes "?"; nothing else is lost.
std::string de_utf8(std::string_view utf8);

/// The code point of a 1252 byte.
char32_t unicode_1252(unsigned char c);

/// The 1252 byte of a code point, or 0 when 1252 has none (the point 0 maps to 0 too).
unsigned char byte_1252(char32_t u);
