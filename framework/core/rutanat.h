// The hook through which core turns a program path (1252, Windows forms) into the native
// UTF-8 file name it opens. Core sits below the file layer, so the path layer of sys
// installs its own mapping (both separators, drive letters, the second look-up that ignores
// case) when it is linked into the program; until then core converts with a_utf8 and turns
// "\" into "/". No Qt.
#pragma once
#include <string>
#include <string_view>

/// Maps a 1252 path to the native UTF-8 name.
using Fruta_nativa = std::string (*)(std::string_view ruta1252);

/// Installs the mapping (null: the default) and returns the one it replaces. The hook is
/// initialised at compile time, so installing it from a static initialiser is safe.
Fruta_nativa pon_ruta_nativa(Fruta_nativa mapa);
/// The native name of a 1252 path through the installed mapping ("" for "").
std::string ruta_nativa(std::string_view ruta1252);
/// The default mapping: a_utf8 with every "\" turned into "/".
std::string ruta_nativa_basica(std::string_view ruta1252);
