// What core routines need from the layers above them: the settings store and the program's
// data folders. The framework's start-up installs them; without them no setting is found,
// none is kept, and the folders are the current one. Texts and paths are 1252. No Qt.
#pragma once
#include <string>

struct Centorno_nucleo {
    /// Value of a setting (section, key), "" when absent. The text may be temporary.
    const char* (*lee_ajuste)(const char* seccion, const char* clave) = nullptr;
    /// Stores a setting. 0, or nonzero after recording the error.
    int (*pon_ajuste)(const char* seccion, const char* clave, const char* valor) = nullptr;
    /// Writes the settings file at once. 0, or nonzero after recording the error.
    int (*graba_ajustes)() = nullptr;
    std::string carpeta_util;  // data sub-folder "Util": the language files
    std::string carpeta_datos; // data folder: data origins are kept relative to it
    std::string carpeta_base;  // base folder: the pick lists
};
extern Centorno_nucleo entorno_nucleo;

/// The setting through the installed store; "" without one.
const char* lee_ajuste(const char* seccion, const char* clave);
/// Stores a setting; "No hay archivo de configuración" (-1) without a store.
[[nodiscard]] int pon_ajuste(const char* seccion, const char* clave, const char* valor);
/// Writes the settings file; 0 without a store (nothing to write).
[[nodiscard]] int graba_ajustes();
