// Project properties: the rows of the header table `cab` (one per key, the value kept as
// text with its type) and the copy the open project keeps of the keys every calculation
// reads (monb, the decimals keys, coeci, calculado) and of the lock-system date
// (bloqueo). Whoever writes a property through here keeps the copy right. Texts are 1252.
// No Qt.
#pragma once

class Cdato;
class Cpresupuesto;

/// Whether the project keeps a copy of the key.
bool propiedad_en_cache(const char* clave);
/// The value of a property: a cached key from the project's copy, any other from its row
/// (an absent row gives empty). 0 or the error.
[[nodiscard]] int lee_propiedad(Cpresupuesto& doc, const char* clave, Cdato& valor);
/// Writes a property (creating its row) and the project's copy with it. 0 or the error.
[[nodiscard]] int graba_propiedad(Cpresupuesto& doc, const char* clave, const Cdato& valor);
