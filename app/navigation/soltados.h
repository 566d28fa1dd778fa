// Files dropped on a budget window: internet shortcuts (".url", and ".desktop" links)
// resolved by downloading their document, browser copies ".bc3.txt" given their name back,
// and any other file made a reference concept that points to it. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Cpresupuesto;
class Creferencias;

/// The address of a shortcut's text: the value of key "URL" of a ".url" file, or of a
/// ".desktop" entry of type "Link" (`escritorio`); trimmed of blanks and control
/// characters. Empty when there is none.
std::string url_acceso(const std::string& texto, bool escritorio);

/// What one dropped entry becomes before it is handled: a leading "*" dropped; a
/// shortcut's document downloaded (the address as given, certificates checked) into the
/// temporary folder; "name.bc3.txt" renamed "name.bc3" (an older "name.bc3" replaced).
/// 0 with `archivo` set, or the error (a failed download, a shortcut without address).
[[nodiscard]] int prepara_soltado(const std::string& entrada, std::string& archivo);

/// The code pattern of a reference to a file: its name without extension, cut at the
/// first blank.
std::string patron_referencia(const std::string& archivo);

/// Makes `archivo` a reference concept (type 3, class 0, code from its pattern, summary
/// the file's name, field "arc" the path, relative to the project's file when under it),
/// linked under the list's open concept before line `antes` (0: after the last) for a
/// decomposition, appended to a list of concepts. 0 with `ide`, or the error.
[[nodiscard]] int crea_referencia(Cpresupuesto& doc, const std::string& archivo,
                                  Creferencias& lista, int32_t antes, int32_t& ide);
