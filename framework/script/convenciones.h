// How the script objects take their arguments and give their results: the argument kinds
// of the member tables ("integer", "value", "number", "text", "object", "array"), the
// result conversions, the internal "no result" value and the unit change of drawing sizes.
// Every member failure is DISP_E_BADPARAMCOUNT. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/Despacho.h"

/// Inside the members this value stands for "no result" and turns into the failure.
constexpr int32_t SIN_RESULTADO = 1111;

/// The arguments of a member in script order (0 is the first the script wrote).
class Cargumentos
{
public:
    explicit Cargumentos(const Parametros& p) : m_p(p) {}

    size_t n() const { return m_p.numero(); }
    const Variant& a(size_t i) const { return m_p.arg(i); }
    /// "integer": a VT_I4 (a number with a fraction arrives as VT_R8 and is no integer).
    bool es_entero(size_t i) const;
    bool es_texto(size_t i) const;  // VT_BSTR
    bool es_objeto(size_t i) const; // VT_DISPATCH
    bool es_real(size_t i) const;   // VT_R8
    /// The VT_I4 value of an "integer" argument.
    int32_t entero(size_t i) const;
    /// "value": any argument converted to an integer without a type check; 0 when absent.
    int32_t valor(size_t i) const;
    /// "number": any argument converted to a real; 0 when absent.
    double numero(size_t i) const;
    /// "text" as 1252 bytes (empty for a null text or another kind).
    std::string texto(size_t i) const;
    /// "object": the object of a VT_DISPATCH, or null.
    Despacho* objeto(size_t i) const;
    /// "array": a script array read into integers (objects skipped, other elements converted
    /// as "value"). 0, or nonzero when the argument is not an array.
    int enteros(size_t i, std::vector<int32_t>& v) const;

private:
    const Parametros& m_p;
};

/// Results. Each answers S_OK (a missing result slot stores nothing), except that the
/// integer SIN_RESULTADO and a null object answer DISP_E_BADPARAMCOUNT.
int32_t da_entero(Variant* r, int32_t v);
/// An integral number as VT_I4 when it fits, otherwise VT_R8.
int32_t da_numero(Variant* r, double v);
int32_t da_texto(Variant* r, std::string_view texto);
/// A list of integers as a script array (built as a value, never as script text).
int32_t da_enteros(Variant* r, const std::vector<int32_t>& v);
/// A new object (count 0) as VT_DISPATCH with one reference for the caller; without a
/// result slot the object goes at once.
int32_t da_objeto(Variant* r, Despacho* o);

/// A size in drawing units to the internal unit (thousandths): x 1000, halves away from
/// zero, clamped to +-2147483647.
int32_t a_milesimas(double v);
/// The internal unit back to drawing units.
inline double de_milesimas(int32_t v)
{
    return v / 1000.0;
}
/// A real rounded half away from zero and clamped to the 32-bit range (below -2147483647
/// gives -2147483647).
int32_t redondea_acotado(double v);
