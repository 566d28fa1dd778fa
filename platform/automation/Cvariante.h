// The bridge between the core's typed values and the VARIANT: the Variant conversions of
// `Cdato` (declared in Cdato.h), `Cvariante` and the VARIANT dates. Part of the automation
// layer, which is built on the core. No Qt.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/automation/Variant.h"

/// A Variant with the typed setters the conversions and the script host use.
class Cvariante : public Variant
{
public:
    Cvariante() = default;

    /// Clears the value only when its type differs from vt; then the type is vt (a new value
    /// is zero).
    void pon_tipo(uint16_t vt);
    /// VT_BOOL holding 1 or 0 (not VARIANT_TRUE).
    void pon_logico(bool v);
    /// VT_UI1, VT_I2, VT_I4, VT_R4, VT_R8.
    void pon_byte(uint8_t v);
    void pon_corto(int16_t v);
    void pon_entero(int32_t v);
    void pon_real4(float v);
    void pon_real(double v);
    /// A string whose bytes are the 8-bit text as it is, as the script host passes texts.
    void pon_texto(std::string_view cp1252);
};

/// The date of a variant: VT_DATE directly (with `mediodia`, 12:00 on is the next day);
/// VT_NULL and an omitted argument give 0; another type is changed to VT_DATE (0 when it
/// does not change) and validated.
int32_t fecha_de_variant(const Variant& variante, bool mediodia = false);
/// The variant set to VT_DATE with the day number of the date.
void variant_de_fecha(Variant& variante, int32_t fecha);
