// Maps between integers and owned texts kept in sorted arrays (a Clis of `Centero_texto`
// records), and `Cdoblelis`, a pair of such maps. No Qt.
#pragma once
#include <cstdint>

#include "framework/core/lisanid.h"

/// An empty map (its records are `Centero_texto` of lisanid.h, whose texts the map owns).
inline Clis nuevo_mapa()
{
    return Clis(sizeof(Centero_texto));
}

/// The text of a value in a map sorted by value, or null.
const char* texto_de_entero(int32_t valor, const Clis& mapa);
/// 1 when the value is present already; else {valor, copy of texto} goes to its sorted place
/// (0, or -1 after recording the error).
[[nodiscard]] int agrega_entero_unico(int32_t valor, Clis& mapa, const char* texto);
/// In a map sorted by text: 1 when the text is present (its value replaced); else
/// {valor, copy of texto} goes to its sorted place (0 or -1).
[[nodiscard]] int pon_entero_de_texto(const char* texto, int32_t valor, Clis& mapa);
/// Frees the texts and the records of a map.
void libera_mapa(Clis& mapa);

/// Two maps with their counters.
class Cdoblelis
{
public:
    Cdoblelis() = default;
    ~Cdoblelis() { vacia(); }
    Cdoblelis(const Cdoblelis&) = delete;
    Cdoblelis& operator=(const Cdoblelis&) = delete;

    /// Frees the texts and records of both maps and zeroes both counters.
    void vacia();

    int32_t valor = 0;
    int32_t numero1 = 0;
    Clis lista1 = nuevo_mapa();
    Clis lista2 = nuevo_mapa();
    int32_t numero2 = 0;
};
