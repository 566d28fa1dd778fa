// WM_GETTEXT for the framework's own windows: a caption copied into the caller's buffer.
#pragma once
#include <cstdint>

class Cadena;
struct Cmensaje;

/// Copies `texto` into the buffer of a WM_GETTEXT message (wparam its size in bytes, lparam
/// the buffer), cut to fit and zero-terminated. The bytes copied; 0 without a buffer.
std::intptr_t copia_texto_mensaje(const Cadena& texto, const Cmensaje& m);
