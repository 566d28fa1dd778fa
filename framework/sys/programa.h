// Where the program lives: the public folder (installation data), the private folder
// (the user's data), the program name, the reports folder and the library mode that
// start-up sets, the user's name, and the XDG folders these default to. No Qt.
#pragma once
#include <string>

/// Set once by start-up. Folders are 1252 paths; empty ones keep their defaults.
void pon_programa(const char* publica, const char* privada, const char* nombre);
/// Public folder: the install tree (the folder of the program file by default).
const char* carpeta_publica();
/// Private folder: $XDG_DATA_HOME/cubrel by default (~/.local/share/cubrel).
const char* carpeta_privada();
/// Program name, the stem of its settings and help files ("cubrel" by default).
const char* nombre_programa();
/// Reports folder read at start-up (setting "directorio" of section "imprime").
void pon_carpeta_informes(const char* carpeta);
const char* carpeta_informes();
/// Library mode: no settings files are written.
void pon_modo_biblioteca(bool si);
bool modo_biblioteca();

/// The logged-on user's name as a temporary text.
const char* usuario_windows();

/// XDG base folders (1252 paths, without the program's sub-folder).
std::string xdg_datos();
std::string xdg_configuracion();
