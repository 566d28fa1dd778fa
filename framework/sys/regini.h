// Settings shortcuts: section and key joined as "section_key" on the program's settings
// store; and, once the registry layer is there, registry access by path text and the
// file-type associations. Texts are 1252. No Qt.
#pragma once
#include <cstdint>

class Cadena;
class Clis;
class Clistex;

/// A temporary text; the default when absent or empty.
const char* inilee(const char* seccion, const char* clave, const char* defecto);
int inigraba(const char* seccion, const char* clave, const char* texto);
/// inigraba of the string's characters; an empty string stores the empty text.
int inigraba_cadena(const char* seccion, const char* clave, const Cadena& texto);
/// The text copied into the buffer, cut to its size; "" when absent. 0.
int inilee_buffer(const char* seccion, const char* clave, char* buffer, int tam);
int32_t inilee_entero(const char* seccion, const char* clave, int32_t defecto);
int inigraba_entero(const char* seccion, const char* clave, int32_t valor);
double inilee_real(const char* seccion, const char* clave, double defecto);
int inigraba_real(const char* seccion, const char* clave, double valor);
/// The pointed value is the default and receives the result. 0.
int inilee_entero_en(const char* seccion, const char* clave, int32_t* valor);
int inilee_real_en(const char* seccion, const char* clave, double* valor);
int inilee_enteros(const char* seccion, const char* clave, Clis& lista);
int inigraba_enteros(const char* seccion, const char* clave, const Clis& lista);
int inilee_datos(const char* seccion, const char* clave, void* buffer, int n);
int inigraba_datos(const char* seccion, const char* clave, const void* buffer, int n);
int inilee_datos_lista(const char* seccion, const char* clave, Clis& lista);
int inigraba_datos_lista(const char* seccion, const char* clave, const Clis& lista);
int inilee_cortos(const char* seccion, const char* clave, Clis& lista);
int inigraba_cortos(const char* seccion, const char* clave, const Clis& lista);
int inilee_bytes(const char* seccion, const char* clave, Clis& lista);
int inigraba_bytes(const char* seccion, const char* clave, const Clis& lista);
int inilee_textos_enteros(const char* seccion, const char* clave, Clistex& nombres, Clis& valores);
int inigraba_textos_enteros(const char* seccion, const char* clave, const Clistex& nombres,
                            const Clis& valores);
