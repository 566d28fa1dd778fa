/*
 * Converts values between the core's Cdato and the automation Variant, and between VARIANT dates
 * and the core's day numbers. Reading a variant first follows one by-reference VT_VARIANT link,
 * then maps each VT type to a Cdato setter. 64-bit and decimal integers stay integers only when
 * they fit in 32 bits. Writing has two forms: a_variante gives each Cdato kind its own VT type,
 * while a_variante_conserva uses the Cvariante setters and folds dates and times into VT_I4 and
 * VT_R8. Texts cross as 8-bit 1252 bytes.
 */
#include "platform/automation/Cvariante.h"

#include <cmath>
#include <string>

#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"

namespace
{

// Integers that fit 32 bits stay integers; the rest become reals, so nothing is cut.
void pon_entero_largo(Cdato& d, long double v)
{
    // The bounds are inclusive: 2147483647 stays an integer, while 2147483648 and 3.5 become
    // reals.
    if (v >= -2147483648.0L && v <= 2147483647.0L && v == std::trunc(v))
        d.pon_entero(static_cast<int32_t>(v));
    else
        d.pon_real(static_cast<double>(v), -1);
}

// The variant a by-reference variant points to, or the variant itself.
const Variant& desreferencia(const Variant& v)
{
    // Only one level is followed, and a null reference returns the by-reference variant itself.
    if (v.tipo() == (VT_BYREF | VT_VARIANT) && v.referencia())
        return *v.referencia();
    return v;
}

} // namespace

void Cvariante::pon_tipo(uint16_t vt)
{
    // The same type keeps the value: pon_tipo(VT_I4) on an I4 holding 7 leaves 7.
    if (tipo() == vt)
        return;
    switch (vt) {
    case VT_I1:
        Variant::pon_i1(0);
        break;
    case VT_UI1:
        Variant::pon_ui1(0);
        break;
    case VT_I2:
        Variant::pon_i2(0);
        break;
    case VT_UI2:
        Variant::pon_ui2(0);
        break;
    case VT_I4:
        Variant::pon_i4(0);
        break;
    case VT_UI4:
        Variant::pon_ui4(0);
        break;
    case VT_INT:
        Variant::pon_int(0);
        break;
    case VT_UINT:
        Variant::pon_uint(0);
        break;
    case VT_R4:
        Variant::pon_r4(0);
        break;
    case VT_R8:
        Variant::pon_r8(0);
        break;
    case VT_DATE:
        Variant::pon_fecha(0);
        break;
    case VT_BOOL:
        Variant::pon_bool(0);
        break;
    case VT_BSTR:
        Variant::pon_bstr(std::u16string());
        break;
    case VT_NULL:
        Variant::pon_nulo();
        break;
    // Types with no case here, VT_EMPTY and VT_I8 among them, go to limpia().
    default:
        limpia();
        break;
    }
}

void Cvariante::pon_logico(bool v)
{
    Variant::pon_bool(v ? 1 : 0);
}

void Cvariante::pon_byte(uint8_t v)
{
    Variant::pon_ui1(v);
}

void Cvariante::pon_corto(int16_t v)
{
    Variant::pon_i2(v);
}

void Cvariante::pon_entero(int32_t v)
{
    Variant::pon_i4(v);
}

void Cvariante::pon_real4(float v)
{
    Variant::pon_r4(v);
}

void Cvariante::pon_real(double v)
{
    Variant::pon_r8(v);
}

void Cvariante::pon_texto(std::string_view cp1252)
{
    Variant::pon_bytes(cp1252);
}

int32_t fecha_de_variant(const Variant& variante, bool mediodia)
{
    const Variant* v = &desreferencia(variante);
    if (v->tipo() == VT_DATE)
        return dia_de_fecha_hora(v->fecha(), mediodia);
    // VT_ERROR with DISP_E_PARAMNOTFOUND is how an omitted optional argument arrives, so it counts
    // as no date, as null and empty do.
    if (v->tipo() == VT_NULL || v->tipo() == VT_EMPTY ||
        (v->tipo() == VT_ERROR && v->error() == DISP_E_PARAMNOTFOUND))
        return 0;
    Variant fecha;
    // Any status other than S_OK gives 0 rather than an error.
    if (cambia_tipo(fecha, *v, VT_DATE) != S_OK)
        return 0;
    return dia_de_fecha_hora(fecha.fecha(), mediodia);
}

void variant_de_fecha(Variant& variante, int32_t fecha)
{
    variante.pon_fecha(dia_numero_fecha(fecha));
}

// ---------------------------------------------------------------------------------------
// The Variant members of Cdato.

Cdato Cdato::Cdato_variant(const Variant& variante)
{
    Cdato d;
    d.de_variante(variante);
    return d;
}

int Cdato::pon_bstr(std::u16string_view texto)
{
    // The UTF-16 text is converted to 1252 and stored as an 8-bit text through pon_memoria.
    const std::string t = a_1252_de_utf16(texto);
    return pon_memoria(t.data(), static_cast<int32_t>(t.size()));
}

int Cdato::a_variante(Variant& variante) const
{
    // The variant is cleared first, so kinds without a case leave it cleared. The result is always
    // 0.
    variante.limpia();
    switch (m_tipo) {
    case DATO_CORTO:
        variante.pon_i2(static_cast<int16_t>(m_valor.entero));
        break;
    case DATO_ENTERO:
        variante.pon_i4(m_valor.entero);
        break;
    case DATO_REAL4:
        variante.pon_r4(static_cast<float>(m_valor.real));
        break;
    case DATO_REAL:
        variante.pon_r8(m_valor.real);
        break;
    case DATO_FECHA_HORA:
        variante.pon_fecha(m_valor.real);
        break;
    case DATO_LOGICO:
        variante.pon_bool(m_valor.entero != 0 ? 1 : 0);
        break;
    // DATO_BYTE goes out signed as VT_I1 and the unsigned kind as VT_UI1. Dates and times get
    // VT_UI4 and VT_UINT, so they stay distinct from plain integers.
    case DATO_BYTE:
        variante.pon_i1(static_cast<int8_t>(m_valor.entero));
        break;
    case DATO_BYTE_SIN_SIGNO:
        variante.pon_ui1(static_cast<uint8_t>(m_valor.entero));
        break;
    case DATO_FECHA:
        variante.pon_ui4(static_cast<uint32_t>(m_valor.entero));
        break;
    case DATO_HORA:
        variante.pon_uint(static_cast<uint32_t>(m_valor.entero));
        break;
    case DATO_TEXTO:
        // The text goes with its stored length, not up to a zero byte.
        variante.pon_texto(
            std::string_view(m_valor.texto ? m_valor.texto : "", static_cast<size_t>(m_longitud)));
        break;
    default:
        break;
    }
    return 0;
}

int Cdato::a_variante_conserva(Cvariante& variante) const
{
    switch (m_tipo) {
    // Dates and times become plain VT_I4 here, and date-times become VT_R8. Read back through
    // de_variante, they arrive as an integer and a real.
    case DATO_ENTERO:
    case DATO_FECHA:
    case DATO_HORA:
        variante.pon_entero(m_valor.entero);
        break;
    case DATO_CORTO:
        variante.pon_corto(static_cast<int16_t>(m_valor.entero));
        break;
    case DATO_REAL4:
        variante.pon_real4(static_cast<float>(m_valor.real));
        break;
    case DATO_REAL:
    case DATO_FECHA_HORA:
        variante.pon_real(m_valor.real);
        break;
    case DATO_LOGICO:
        variante.pon_logico(m_valor.entero != 0);
        break;
    case DATO_BYTE:
    case DATO_BYTE_SIN_SIGNO:
        variante.pon_byte(static_cast<uint8_t>(m_valor.entero));
        break;
    case DATO_TEXTO:
        variante.pon_texto(
            std::string_view(m_valor.texto ? m_valor.texto : "", static_cast<size_t>(m_longitud)));
        break;
    default:
        variante.pon_tipo(VT_EMPTY);
        break;
    }
    return 0;
}

int Cdato::de_variante(const Variant& variante)
{
    const Variant* v = &desreferencia(variante);
    switch (v->tipo()) {
    case VT_BOOL:
        return pon_logico(v->logico() ? 1 : 0);
    case VT_I1:
        return pon_byte(v->i1());
    case VT_UI1:
        return pon_byte_sin_signo(v->ui1());
    // Both 16-bit kinds read the same bits as signed, so VT_UI2 65535 becomes -1.
    case VT_I2:
    case VT_UI2:
        return pon_corto(static_cast<int16_t>(v->ui2()));
    case VT_I4:
    case VT_INT:
        return pon_entero(v->i4());
    // VT_UI4 and VT_UINT reinterpret 32 bits as signed and differ only in the setter, so
    // 4294967295 is passed as -1.
    case VT_UI4:
        return pon_sin_signo(static_cast<int32_t>(v->ui4()));
    case VT_UINT:
        return pon_natural(static_cast<int32_t>(v->ui4()));
    // 64-bit integers go through pon_entero_largo: 5 stays an integer, and 3000000000 becomes the
    // real 3e9.
    case VT_I8:
        pon_entero_largo(*this, static_cast<long double>(v->i8()));
        return 0;
    case VT_UI8:
        pon_entero_largo(*this, static_cast<long double>(v->ui8()));
        return 0;
    case VT_DECIMAL: {
        // The whole value, not the low word of the mantissa: 1234.56 stays 1234.56.
        const Decimal& d = v->decimal();
        int64_t entero = 0;
        double x = 0;
        // Only a decimal with no scale is tried as an integer. One that fails is tried as a
        // double, and if that also fails, libera() is called.
        if (d.escala == 0 && decimal_a_entero(d, entero) == S_OK)
            pon_entero_largo(*this, static_cast<long double>(entero));
        else if (decimal_a_doble(d, x) == S_OK)
            pon_real(x, -1);
        else
            libera();
        return 0;
    }
    case VT_CY:
        return pon_real(moneda_a_doble(v->moneda()), -1);
    case VT_R4:
        return pon_real(v->r4(), -1);
    case VT_R8:
        return pon_real(v->r8(), -1);
    case VT_DATE:
        return pon_fecha_hora(v->fecha());
    case VT_BSTR: {
        const std::string t = v->texto();
        return pon_memoria(t.data(), static_cast<int32_t>(t.size()));
    }
    case VT_ARRAY | VT_UI1: {
        // A byte array carries the 8-bit text as it is.
        const Arreglo* a = v->arreglo();
        const std::string& b = a ? a->bytes() : std::string();
        return pon_memoria(b.data(), static_cast<int32_t>(b.size()));
    }
    // VT_EMPTY, VT_NULL and every other unlisted type end in libera(), and the result is 0.
    default:
        libera();
        return 0;
    }
}
