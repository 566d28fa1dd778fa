/*
 * Maps section-and-key settings calls onto the store returned by ini_programa(), whose entries use
 * flat keys. Every function builds the key with clave_de, calls the matching reader or writer and
 * returns its result. A few wrappers adapt how callers pass values: a Cadena is copied into a
 * zero-terminated text, a caller's buffer is filled within its size, and the _en readers use the
 * value already in place as the default.
 */
#include "framework/sys/regini.h"

#include <cstring>
#include <string>

#include "framework/core/Cadena.h"
#include "framework/core/mem.h"
#include "framework/sys/Cini.h"

namespace
{

// Section and key are joined with "_", and a null part counts as empty: ("imprime", "directorio")
// gives "imprime_directorio", and (null, "x") gives "_x".
std::string clave_de(const char* seccion, const char* clave)
{
    return std::string(seccion ? seccion : "") + "_" + (clave ? clave : "");
}

} // namespace

const char* inilee(const char* s, const char* c, const char* defecto)
{
    return ini_programa().lee(clave_de(s, c).c_str(), defecto);
}

int inigraba(const char* s, const char* c, const char* texto)
{
    return ini_programa().pon(clave_de(s, c).c_str(), texto);
}

int inigraba_cadena(const char* s, const char* c, const Cadena& texto)
{
    // A borrowed string need not end in a zero byte: take exactly its characters.
    const std::string t(texto.texto(), static_cast<size_t>(texto.longitud()));
    return inigraba(s, c, t.c_str());
}

// A null buffer or a size that is not positive does nothing. At most tam - 1 bytes are copied and
// the last byte is always zero, so a longer value is cut. A missing setting leaves an empty text,
// and 0 is always returned.
int inilee_buffer(const char* s, const char* c, char* buffer, int tam)
{
    if (!buffer || tam <= 0)
        return 0;
    const char* v = inilee(s, c, "");
    std::strncpy(buffer, v, static_cast<size_t>(tam - 1));
    buffer[tam - 1] = 0;
    return 0;
}

int32_t inilee_entero(const char* s, const char* c, int32_t defecto)
{
    return ini_programa().lee_entero(clave_de(s, c).c_str(), defecto);
}

int inigraba_entero(const char* s, const char* c, int32_t valor)
{
    return ini_programa().pon_entero(clave_de(s, c).c_str(), valor);
}

double inilee_real(const char* s, const char* c, double defecto)
{
    return ini_programa().lee_real(clave_de(s, c).c_str(), defecto);
}

int inigraba_real(const char* s, const char* c, double valor)
{
    return ini_programa().pon_real(clave_de(s, c).c_str(), valor);
}

int inilee_entero_en(const char* s, const char* c, int32_t* valor)
{
    // The current *valor is the default, so it stays unchanged when the setting is missing. A null
    // pointer is ignored, and 0 is always returned.
    if (valor)
        *valor = inilee_entero(s, c, *valor);
    return 0;
}

int inilee_real_en(const char* s, const char* c, double* valor)
{
    // Same rule for reals: a missing setting keeps the value already there.
    if (valor)
        *valor = inilee_real(s, c, *valor);
    return 0;
}

int inilee_enteros(const char* s, const char* c, Clis& l)
{
    // This and the list readers and writers below pass the list through unchanged and return the
    // store's result.
    return ini_programa().lee_enteros(clave_de(s, c).c_str(), l);
}
int inigraba_enteros(const char* s, const char* c, const Clis& l)
{
    return ini_programa().pon_enteros(clave_de(s, c).c_str(), l);
}
int inilee_datos(const char* s, const char* c, void* b, int n)
{
    return ini_programa().lee_datos(clave_de(s, c).c_str(), b, n);
}
int inigraba_datos(const char* s, const char* c, const void* b, int n)
{
    return ini_programa().pon_datos(clave_de(s, c).c_str(), b, n);
}
int inilee_datos_lista(const char* s, const char* c, Clis& l)
{
    return ini_programa().lee_datos_lista(clave_de(s, c).c_str(), l);
}
int inigraba_datos_lista(const char* s, const char* c, const Clis& l)
{
    return ini_programa().pon_datos_lista(clave_de(s, c).c_str(), l);
}
int inilee_cortos(const char* s, const char* c, Clis& l)
{
    return ini_programa().lee_cortos(clave_de(s, c).c_str(), l);
}
int inigraba_cortos(const char* s, const char* c, const Clis& l)
{
    return ini_programa().pon_cortos(clave_de(s, c).c_str(), l);
}
int inilee_bytes(const char* s, const char* c, Clis& l)
{
    return ini_programa().lee_bytes(clave_de(s, c).c_str(), l);
}
int inigraba_bytes(const char* s, const char* c, const Clis& l)
{
    return ini_programa().pon_bytes(clave_de(s, c).c_str(), l);
}
int inilee_textos_enteros(const char* s, const char* c, Clistex& n, Clis& v)
{
    return ini_programa().lee_textos_enteros(clave_de(s, c).c_str(), n, v);
}
int inigraba_textos_enteros(const char* s, const char* c, const Clistex& n, const Clis& v)
{
    return ini_programa().pon_textos_enteros(clave_de(s, c).c_str(), n, v);
}
