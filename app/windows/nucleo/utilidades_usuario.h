// The user utilities of a project: concepts listed as utilities of the current concept in
// the concept context menu (commands 9851 + n). A folder (class 1) takes the navigation
// into it; a program (class 2) runs its text, but only once the person trusts the project
// that carries it. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class Cdocumento;

inline constexpr int32_t UTILIDAD_CARPETA = 1;
inline constexpr int32_t UTILIDAD_PROGRAMA = 2;

/// A utility concept as the command reads it.
struct Cutilidad_usuario {
    int32_t ide = 0;
    int32_t clase = 0;  // field cla
    std::string codigo; // field cod
    std::string texto;  // field tex: the program of class 2
};

/// Reads the utility concept `ide`. 0 or the error; `u` written only on success.
[[nodiscard]] int lee_utilidad_usuario(Cdocumento& doc, int32_t ide, Cutilidad_usuario& u);

/// Class 1: the navigation path with a backslash and the element "<code>¡<concepto>"
/// appended into `nuevo`. 0, or "Camino demasiado largo" when it would reach 256 characters
/// (`nuevo` untouched).
[[nodiscard]] int camino_utilidad(const std::string& camino, const Cutilidad_usuario& u,
                                  int32_t concepto, std::string& nuevo);

/// Runs a program text with a name (the script host of the window); 0 or the error.
using Fejecuta_programa = std::function<int(const char* texto, const char* nombre)>;
/// Class 2: asks for trust in the project file of `doc` when it is not yet trusted, then
/// runs the utility's text named by its code. 0 (also for a class that runs nothing), the
/// error of the run, or -1 with "Programas del proyecto no autorizados" when not trusted.
[[nodiscard]] int ejecuta_utilidad_programa(const Cdocumento& doc, const Cutilidad_usuario& u,
                                            const Fejecuta_programa& ejecuta);
