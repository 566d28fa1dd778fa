// Where the program's Windows-style 1252 paths meet the Linux file system: separators,
// drive letters, UTF-8 names and the second look-up that ignores case. No Qt.
#pragma once
#include <string>
#include <string_view>

namespace nativo
{

enum class Tipo { NADA, ARCHIVO, CARPETA, OTRO };

/// The UTF-8 name of a 1252 path: "\" becomes "/", a leading drive "X:" is dropped
/// (drive letters name no root here), an empty path stays empty. When the path does
/// not exist as written, each missing component is looked up once more in its folder
/// without regard to case (Windows names ignore case); a component still not found is
/// kept as written, so the name can be used to create it.
std::string ruta(std::string_view ruta1252);
/// The same without the second look-up.
std::string ruta_exacta(std::string_view ruta1252);
/// Kind of the entry a 1252 path names (symbolic links followed).
Tipo tipo(std::string_view ruta1252);
bool existe(std::string_view ruta1252);
/// Byte-wise equality ignoring case over the 1252 letters.
bool igual_sin_caso(std::string_view a, std::string_view b);

/// Makes core's file-name hook (rutanat.h) use `ruta`, so that the files core opens by name
/// are found as Archivo finds them. Done at static initialisation of this file, which every
/// file service of this layer links in; start-up (pon_programa) calls it again so that it
/// holds in any program that starts up, whatever else it links. Idempotent.
void instala();

} // namespace nativo
