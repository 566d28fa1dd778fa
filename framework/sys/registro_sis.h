// Registry access by path text over the registry substitute: a value is named by one
// text, the key names and the value name joined by backslashes ("a\b\valor"; a final
// backslash names the key's default value). And the file-type association data the
// program keeps there. Texts are 1252. No Qt.
#pragma once
#include <cstdint>

#include "platform/registro/registro.h"

/// Creates or opens a key for all access; the key, or HKEY{0} after recording
/// "Al abrir registro (path)".
HKEY crea_clave_registro(HKEY raiz, const char* camino);
/// Opens a key for reading; the key, or HKEY{0} with "Al abrir registro (path)".
HKEY abre_clave_registro(HKEY raiz, const char* camino);
/// 0, or nonzero with "Al cerrar registro".
int cierra_clave_registro(HKEY clave);
/// Writes a value, creating the keys on the way. 0; 1 when a key cannot be created;
/// -1 with "Al grabar registro (value)".
int graba_registro(HKEY raiz, const char* camino, uint32_t tipo, const void* datos, uint32_t tam);
/// REG_SZ; n = -1: the text's length plus its terminator (a null text writes one zero).
int graba_registro_texto(HKEY raiz, const char* camino, const char* texto, int n = -1);
int graba_registro_entero(HKEY raiz, const char* camino, int32_t valor);
/// Reads a value of the expected type into the buffer (REG_EXPAND_SZ is expanded and
/// counts as REG_SZ). 0; 1 when a key cannot be opened; -1 with "Al leer registro" or
/// "Diferentes tipos al leer registro".
int lee_registro_valor(HKEY raiz, const char* camino, uint32_t tipo, void* buffer, uint32_t tam);
/// The default (cut to the size) overwritten by a REG_SZ value when there is one.
int lee_registro_texto(HKEY raiz, const char* camino, const char* defecto, char* buffer, int tam);
/// With `salida`: stores the value (or the default) and returns the status; without:
/// returns the value or the default.
int32_t lee_registro_entero(HKEY raiz, const char* camino, int32_t defecto,
                            int32_t* salida = nullptr);
/// A REG_SZ value of at most 255 characters as a temporary text, or null.
const char* lee_registro(HKEY raiz, const char* camino);
/// Deletes the key named by the last component. 0; 1 when a key on the way cannot be
/// opened; -1 with the system's text.
int borra_registro(HKEY raiz, const char* camino);

/// Registers (or removes) the association of an extension with a program in the keys
/// the system keeps for it. 0 or the first failing status.
int asocia_extension(const char* programa, const char* extension, bool quita,
                     const char* clase = nullptr, int icono = 0);
/// The program that opens a file with a verb (null: the class's default, else "open"),
/// from the association keys; a temporary text or null.
const char* programa_asociado(const char* archivo, const char* verbo = nullptr);
/// The argument list that opens a file: program and file, each quoted when it holds a
/// blank. For display and logs only: programs are started with an argument vector.
const char* orden_abrir(const char* archivo, const char* verbo = nullptr,
                        const char* programa = nullptr);
/// The registered full path of a program ("App Paths"), or null.
const char* camino_aplicacion(const char* programa);
/// Writes the default value of "CLSID\<id>\<subkey>\" under HKEY_CLASSES_ROOT.
int graba_clsid(const char* clsid, const char* subclave, const char* texto);
