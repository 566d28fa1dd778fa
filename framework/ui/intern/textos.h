// User texts in tables: the translation base builder finds them by the name of the marker
// (its search matches "LEN(\""); they are translated with traduce where they are shown.
#pragma once

#define TEXTO_LEN(texto) texto
