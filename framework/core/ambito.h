// Small mechanisms shared by the application layers: a scope that gives variables temporary
// values, the integer rectangle, a bit of a flag byte, an owned-object holder and the shared
// typed-value cell. No Qt.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "framework/core/redondeo.h"

/// Gives variables temporary values and writes the saved values back, first registered
/// first, when it ends (so a variable registered twice ends with the value its first
/// registration gave it). Holds 32-bit variables and pointers.
class Ctemporal
{
public:
    template <class T> Ctemporal(T* variable, T valor) { (void)pon(variable, valor); }
    ~Ctemporal();
    Ctemporal(const Ctemporal&) = delete;
    Ctemporal& operator=(const Ctemporal&) = delete;

    /// Saves the variable's value and assigns the new one. 0, or -1 after recording the error
    /// (the variable is then not changed).
    template <class T> [[nodiscard]] int pon(T* variable, T valor)
    {
        static_assert(std::is_trivially_copyable_v<T> && (sizeof(T) == 4 || sizeof(T) == 8),
                      "32-bit variables and pointers");
        uint64_t guardado = 0;
        std::memcpy(&guardado, variable, sizeof(T));
        if (guarda(variable, guardado, sizeof(T)) != 0)
            return -1;
        *variable = valor;
        return 0;
    }

private:
    struct Cguardado {
        void* direccion;
        uint64_t valor;
        uint32_t tam;
    };
    int guarda(void* direccion, uint64_t valor, uint32_t tam);

    std::vector<Cguardado> m_guardados;
};

/// Integer rectangle of drawing, layout and printing, in device units.
struct Crec {
    int32_t izquierda = 0;
    int32_t arriba = 0;
    int32_t derecha = 0;
    int32_t abajo = 0;

    /// From the top-left and the bottom-right points.
    static Crec Crec_puntos(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        return Crec{x1, y1, x2, y2};
    }
    static Crec Crec_copia(const PuntoEntero& a, const PuntoEntero& b)
    {
        return Crec{a.x, a.y, b.x, b.y};
    }
    Crec& copia(const Crec& otro) { return *this = otro; }
    bool operator==(const Crec&) const = default;
};

/// The byte with bit n (taken mod 32) set or cleared; numbers 8 to 31 change nothing.
uint8_t pon_bit(uint8_t byte, int32_t bit, bool activo);

/// An object pointer and whether the holder owns it.
template <class T> struct Cpropio {
    T* objeto = nullptr;
    int32_t propio = 0;
};

/// Deletes the object when set and owned, then clears both fields.
template <class T> void libera_propio(Cpropio<T>& p)
{
    if (p.objeto && p.propio)
        delete p.objeto;
    p.objeto = nullptr;
    p.propio = 0;
}

/// The process-wide 8-byte typed-value cell after storing the integer as a byte, a 16-bit or a
/// 32-bit value in its first bytes (the rest keeps what it held).
void* celda_byte(int32_t valor);
void* celda_corto(int32_t valor);
void* celda_entero(int32_t valor);
