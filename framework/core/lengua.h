// Message translation: the Spanish text of a message is the key of the language files.
// Until the language tables are loaded every text is its own translation. No Qt.
#pragma once

/// The translation of `texto` (1252) followed by `sufijo`. Returns `texto` itself, or a
/// temporary text of the scratch area when a suffix is added; null gives null.
const char* traduce(const char* texto, const char* sufijo = nullptr);

/// A user text: the translation base builder finds the texts by this call.
#define LEN(texto) traduce(texto)
