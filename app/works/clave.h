// The project edit password: the project keeps only a salted, deliberately slow one-way
// hash of it (Argon2id through libsodium, in its self-describing "$argon2id$..." text) in
// the property `claveedi`; every check verifies a typed text against that hash. The windows
// ask for the texts (masked); these operations never see a dialog. Texts are 1252. No Qt.
#pragma once
#include <string>

class Cpresupuesto;

/// Longest password; longer texts are cut here, as the input line cuts them.
inline constexpr size_t LARGO_CLAVE = 255;

/// The hash of a password into `hash` (empty for an empty password). 0, or the error.
[[nodiscard]] int clave_edicion(const char* clave, std::string& hash);
/// Whether a typed text matches a stored hash. An empty hash never matches anything; a
/// hash not made by `clave_edicion` (an older file's) never matches either.
bool clave_coincide(const char* clave, const std::string& hash);
/// Whether the project is locked for editing (its `claveedi` is not empty).
bool tiene_clave_edicion(Cpresupuesto& doc);
/// Whether the stored hash is of a form this program cannot verify (an older file's).
bool clave_antigua(Cpresupuesto& doc);
/// Sets, changes or removes the password as the properties window's button does: with a
/// password set, `anterior` must match it ("La contraseña anterior no es correcta");
/// `nueva` and `confirmacion` must be equal (else nothing is written); an empty new
/// password removes the lock. 0 or the refusal recorded, `claveedi` unchanged.
[[nodiscard]] int cambia_clave_edicion(Cpresupuesto& doc, const char* anterior, const char* nueva,
                                       const char* confirmacion);
/// Removes an edit password without knowing it, for files whose hash cannot be verified;
/// needs the right "ADM". 0 or the refusal recorded.
[[nodiscard]] int borra_clave_edicion(Cpresupuesto& doc);
/// Enters edit mode, after checking the typed text when the project has a password ("La
/// contraseña no es correcta.\nNo se puede activar el modo edición": it stays read-only).
/// 0 or the error.
[[nodiscard]] int entra_edicion(Cpresupuesto& doc, const char* clave);
/// Refusal of the SQL and database-program commands while the project has a password:
/// 0 when allowed, else the error "Esta opción no está disponible. ..." recorded.
[[nodiscard]] int comprueba_sin_clave(Cpresupuesto& doc);
