/*
 * Keeps the project edit password as a libsodium Argon2id hash string in the header property
 * claveedi and checks typed texts against it. Texts are cut to LARGO_CLAVE both before hashing and
 * before verifying, so both sides see the same bytes. An empty stored value means no lock.
 * Changing the password and entering edit mode check the stored hash first, and changes and
 * removal write through graba_propiedad.
 */
#include "app/works/clave.h"

#include <cstring>

#include <sodium.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cedicion.h"
#include "app/works/propiedades.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

// Start of the text crypto_pwhash_str writes; a stored value without it is treated as a hash this
// code cannot verify.
constexpr const char* PREFIJO_CLAVE = "$argon2id$";

bool inicia_sodio()
{
    // The local static makes sodium_init run once; a negative result is failure, while 0 and 1
    // both count as ready.
    static const bool hecho = sodium_init() >= 0;
    return hecho;
}

std::string clave_guardada(Cpresupuesto& doc)
{
    const char* t = doc.lee_cabecera("claveedi");
    return t ? t : "";
}

std::string recorta_clave(const char* clave)
{
    std::string s = clave ? clave : "";
    // A 300-character text keeps its first 255 characters, so two texts that differ only after
    // that match the same hash.
    if (s.size() > LARGO_CLAVE)
        s.resize(LARGO_CLAVE);
    return s;
}

} // namespace

int clave_edicion(const char* clave, std::string& hash)
{
    const std::string c = recorta_clave(clave);
    // An empty password gives an empty hash, which cambia_clave_edicion stores to remove the lock.
    if (c.empty()) {
        hash.clear();
        return 0;
    }
    if (!inicia_sodio())
        return error_pon(LEN("No se puede iniciar la biblioteca criptográfica"));
    char texto[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(texto, c.data(), c.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return error_pon(LEN("No hay memoria suficiente para proteger la contraseña"));
    hash = texto;
    return 0;
}

bool clave_coincide(const char* clave, const std::string& hash)
{
    // Checking the prefix first keeps a hash of another form away from crypto_pwhash_str_verify,
    // so such a hash never matches.
    if (hash.empty() || hash.compare(0, std::strlen(PREFIJO_CLAVE), PREFIJO_CLAVE) != 0 ||
        !inicia_sodio())
        return false;
    const std::string c = recorta_clave(clave);
    return crypto_pwhash_str_verify(hash.c_str(), c.data(), c.size()) == 0;
}

bool tiene_clave_edicion(Cpresupuesto& doc)
{
    return !clave_guardada(doc).empty();
}

bool clave_antigua(Cpresupuesto& doc)
{
    const std::string h = clave_guardada(doc);
    return !h.empty() && h.compare(0, std::strlen(PREFIJO_CLAVE), PREFIJO_CLAVE) != 0;
}

int cambia_clave_edicion(Cpresupuesto& doc, const char* anterior, const char* nueva,
                         const char* confirmacion)
{
    const std::string actual = clave_guardada(doc);
    // With no stored hash, the old password is not checked.
    if (!actual.empty() && !clave_coincide(anterior, actual))
        return error_pon(LEN("La contraseña anterior no es correcta"));
    // Compared after the cut, so a new password and a confirmation that are equal in their first
    // 255 characters are accepted.
    if (recorta_clave(nueva) != recorta_clave(confirmacion))
        return error_pon(LEN("Las contraseña nueva y la confirmación no coinciden\nNo se han "
                             "hecho cambios"));
    std::string hash;
    if (const int e = clave_edicion(nueva, hash))
        return e;
    return graba_propiedad(doc, "claveedi", Cdato::Cdato_texto(hash.c_str()));
}

int borra_clave_edicion(Cpresupuesto& doc)
{
    if (!tiene_permiso("ADM"))
        return error_pon(LEN("No tiene permisos para realizar esta acción"));
    return graba_propiedad(doc, "claveedi", Cdato::Cdato_texto(""));
}

int entra_edicion(Cpresupuesto& doc, const char* clave)
{
    const std::string h = clave_guardada(doc);
    if (!h.empty() && !clave_coincide(clave, h))
        return error_pon(LEN("La contraseña no es correcta.\nNo se puede activar el modo edición"));
    // Already in edit mode: only the password is checked, and nothing else changes.
    if (doc.modo_edicion)
        return 0;
    return doc.cambia_modo(1, doc.modo_exclusivo);
}

int comprueba_sin_clave(Cpresupuesto& doc)
{
    if (!tiene_clave_edicion(doc))
        return 0;
    return error_pon(
        LEN("Esta opción no está disponible.\nEl archivo esta bloqueado para edición"));
}
