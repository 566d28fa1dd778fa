/*
 * Implements Variant values, their type conversions and Arreglo arrays. Conversions go through
 * cambia_tipo, which runs convierte_vt into a local Variant and assigns the result only on
 * success. convierte_vt settles the structural cases itself: empty, null, arrays, object and error
 * types, and a dispatch object's value property. Every other scalar source is reduced to a Fuente,
 * which a_escalar_vt turns into the target type. A Variant owns one reference on a held object and
 * a deep copy of its array, and suelta gives these back before each setter stores a new value.
 * Text is held as UTF-16 and read and written in code page 1252.
 */
#include "platform/automation/Variant.h"

#include "framework/core/utf8.h"
#include "platform/automation/Despacho.h"
#include "platform/automation/fecha_ole.h"
#include "platform/automation/intern/numero.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

using automation_intern::Numero;

namespace
{

// Bounds the recursion in convierte_vt through DISPID_VALUE: depths 0 to 3 may read a value
// property, and depth 4 fails. An object whose value is itself therefore cannot loop forever.
constexpr int PROFUNDIDAD_MAX_VALOR = 4; // objects whose value is an object, and so on

bool es_entero_vt(uint16_t vt)
{
    switch (vt) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}

bool es_escalar_vt(uint16_t vt)
{
    return es_entero_vt(vt) || vt == VT_R4 || vt == VT_R8 || vt == VT_CY || vt == VT_DATE ||
           vt == VT_BSTR || vt == VT_BOOL || vt == VT_DECIMAL;
}

// The element types an Arreglo accepts and a VT_ARRAY target may name. Any other type makes
// Arreglo fall back to VT_VARIANT.
bool es_elemento_vt(uint16_t vt)
{
    return es_escalar_vt(vt) || vt == VT_ERROR || vt == VT_DISPATCH || vt == VT_UNKNOWN ||
           vt == VT_VARIANT;
}

// min is only read for signed types. max is unsigned, so UINT64_MAX fits.
struct LimitesVt {
    bool con_signo;
    int64_t min;
    uint64_t max;
};

// VT_INT shares the limits of VT_I4, and VT_UINT those of VT_UI4. Any other type gets the VT_UI8
// limits.
LimitesVt limites_de(uint16_t vt)
{
    switch (vt) {
    case VT_I1:
        return {true, INT8_MIN, INT8_MAX};
    case VT_I2:
        return {true, INT16_MIN, INT16_MAX};
    case VT_I4:
    case VT_INT:
        return {true, INT32_MIN, INT32_MAX};
    case VT_I8:
        return {true, INT64_MIN, INT64_MAX};
    case VT_UI1:
        return {false, 0, UINT8_MAX};
    case VT_UI2:
        return {false, 0, UINT16_MAX};
    case VT_UI4:
    case VT_UINT:
        return {false, 0, UINT32_MAX};
    default:
        return {false, 0, UINT64_MAX};
    }
}

// Stores an integer already known to fit (or, from a truth value, cut to the width).
void pon_entero_vt(Variant& r, uint16_t vt, uint64_t bits)
{
    switch (vt) {
    case VT_I1:
        r.pon_i1(static_cast<int8_t>(bits));
        break;
    case VT_I2:
        r.pon_i2(static_cast<int16_t>(bits));
        break;
    case VT_I4:
        r.pon_i4(static_cast<int32_t>(bits));
        break;
    case VT_INT:
        r.pon_int(static_cast<int32_t>(bits));
        break;
    case VT_I8:
        r.pon_i8(static_cast<int64_t>(bits));
        break;
    case VT_UI1:
        r.pon_ui1(static_cast<uint8_t>(bits));
        break;
    case VT_UI2:
        r.pon_ui2(static_cast<uint16_t>(bits));
        break;
    case VT_UI4:
        r.pon_ui4(static_cast<uint32_t>(bits));
        break;
    case VT_UINT:
        r.pon_uint(static_cast<uint32_t>(bits));
        break;
    default:
        r.pon_ui8(bits);
        break;
    }
}

// A scalar source reduced to what the conversions work on.
struct Fuente {
    // The class says which field holds the value: i for ENTERO and LOGICO, u for NATURAL, d for
    // REAL, n for EXACTO and texto for TEXTO.
    enum class Clase { ENTERO, NATURAL, LOGICO, REAL, EXACTO, TEXTO } clase = Clase::ENTERO;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    // de_r4 selects 7-digit text and the 7-digit decimal path. de_fecha sends text conversion
    // through date formatting.
    bool de_r4 = false;
    bool de_fecha = false;
    Numero n;
    std::string texto;
};

int32_t fuente_de(const Variant& s, Fuente& f)
{
    using C = Fuente::Clase;
    switch (s.tipo()) {
    // Empty reads as the integer 0 (i keeps its default), so it converts to 0 or to false.
    case VT_EMPTY:
        f.clase = C::ENTERO;
        break;
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
        f.clase = C::ENTERO;
        f.i = s.i8();
        break;
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
        f.clase = C::NATURAL;
        f.u = s.ui8();
        break;
    case VT_BOOL:
        f.clase = C::LOGICO;
        f.i = s.vbool();
        break;
    case VT_R4:
        f.clase = C::REAL;
        f.d = s.r4();
        f.de_r4 = true;
        break;
    case VT_R8:
        f.clase = C::REAL;
        f.d = s.r8();
        break;
    case VT_DATE:
        f.clase = C::REAL;
        f.d = s.fecha();
        f.de_fecha = true;
        break;
    // Currency becomes an exact number with four places. Its sign is negated in unsigned
    // arithmetic, as in magnitud_de, so INT64_MIN does not overflow.
    case VT_CY:
        f.clase = C::EXACTO;
        f.n = automation_intern::numero_de_entero(s.moneda() < 0,
                                                  s.moneda() < 0
                                                      ? 0 - static_cast<uint64_t>(s.moneda())
                                                      : static_cast<uint64_t>(s.moneda()),
                                                  4);
        break;
    case VT_DECIMAL:
        f.clase = C::EXACTO;
        if (!automation_intern::numero_de_decimal(s.decimal(), f.n))
            return E_INVALIDARG;
        break;
    case VT_BSTR:
        f.clase = C::TEXTO;
        f.texto = s.texto();
        break;
    // VT_NULL, VT_ERROR, objects and any other type have no scalar reading here.
    default:
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

// Text to a number for the numeric targets.
int32_t numero_de_texto_vt(Fuente& f, const Regional& reg)
{
    // Only text is touched. Once it parses, the class switches to EXACTO, so the later switches
    // treat it like a decimal.
    if (f.clase != Fuente::Clase::TEXTO)
        return S_OK;
    if (!automation_intern::lee_numero(f.texto, reg, f.n))
        return DISP_E_TYPEMISMATCH;
    f.clase = Fuente::Clase::EXACTO;
    return S_OK;
}

// Callers turn text into EXACTO first, because the default branch reads n. Integers above 2^53 may
// round when cast.
int32_t doble_de_fuente(const Fuente& f, double& v)
{
    using C = Fuente::Clase;
    switch (f.clase) {
    case C::ENTERO:
    case C::LOGICO:
        v = static_cast<double>(f.i);
        return S_OK;
    case C::NATURAL:
        v = static_cast<double>(f.u);
        return S_OK;
    case C::REAL:
        v = f.d;
        return S_OK;
    default:
        return automation_intern::numero_a_doble(f.n, v) ? S_OK : DISP_E_OVERFLOW;
    }
}

// Works out the bits and whether the value fits the target's limits, and stores nothing unless it
// fits.
int32_t a_entero_vt(const Fuente& f, uint16_t vt, Variant& r)
{
    using C = Fuente::Clase;
    const LimitesVt lim = limites_de(vt);
    uint64_t bits = 0;
    bool cabe = false;
    switch (f.clase) {
    case C::LOGICO: // a truth value is cut to the width, never an overflow (VARIANT_TRUE is ~0)
        bits = static_cast<uint64_t>(f.i);
        cabe = true;
        break;
    case C::ENTERO:
        bits = static_cast<uint64_t>(f.i);
        // Signed targets compare within int64. Unsigned targets reject any negative value: -1 to
        // VT_UI1 overflows, and so does 300 to VT_I1.
        cabe = lim.con_signo ? f.i >= lim.min && f.i <= static_cast<int64_t>(lim.max)
                             : f.i >= 0 && static_cast<uint64_t>(f.i) <= lim.max;
        break;
    case C::NATURAL:
        bits = f.u;
        cabe = f.u <= lim.max;
        break;
    case C::REAL: {
        if (std::isnan(f.d))
            return DISP_E_OVERFLOW;
        const double x = std::nearbyint(f.d); // half to even, as VarI4FromR8
        if (lim.con_signo) {
            // INT64_MAX rounds up to 2^63 as a double, so <= would admit 2^63, which does not fit;
            // a strict < 2^63 is used instead. The same holds for UINT64_MAX and 2^64. Infinities
            // fail the bounds. After rounding, 2.5 stores 2 and 3.5 stores 4.
            cabe = x >= static_cast<double>(lim.min) &&
                   (lim.max == INT64_MAX ? x < 9223372036854775808.0
                                         : x <= static_cast<double>(lim.max));
            if (cabe)
                bits = static_cast<uint64_t>(static_cast<int64_t>(x));
        } else {
            cabe = x >= 0 && (lim.max == UINT64_MAX ? x < 18446744073709551616.0
                                                    : x <= static_cast<double>(lim.max));
            if (cabe)
                bits = static_cast<uint64_t>(x);
        }
        break;
    }
    default:
        if (lim.con_signo) {
            int64_t v;
            cabe = automation_intern::entero_de_numero(f.n, v) && v >= lim.min &&
                   v <= static_cast<int64_t>(lim.max);
            bits = static_cast<uint64_t>(v);
        } else {
            uint64_t v;
            cabe = automation_intern::natural_de_numero(f.n, v) && v <= lim.max;
            bits = v;
        }
        break;
    }
    if (!cabe)
        return DISP_E_OVERFLOW;
    pon_entero_vt(r, vt, bits);
    return S_OK;
}

// Zero, including -0, prints as "0". A value that came from a float is formatted as a float with 7
// digits, so 0.1f prints as "0.1" and not as its widened binary tail. Doubles get 15 digits, and
// 1e20 prints as "1E+20". If to_chars fails, the text is empty.
std::string texto_de_doble(double v, bool de_r4, char decimal)
{
    if (v == 0)
        return "0";
    char buf[64];
    const auto [fin, ec] =
        de_r4 ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v),
                              std::chars_format::general, 7)
              : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::string s(buf, ec == std::errc() ? fin : buf);
    for (char& c : s) {
        if (c == 'e')
            c = 'E';
        else if (c == '.')
            c = decimal;
    }
    return s;
}

// Drops blanks and tabs anywhere in the text, not only at the ends, and lowercases ASCII only: " T
// rue" becomes "true".
std::string minusculas_vt(std::string_view t)
{
    std::string r;
    for (char c : t)
        if (c != ' ' && c != '\t')
            r += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return r;
}

// For a truth value, VARIANT_LOCALBOOL takes precedence over VARIANT_ALPHABOOL. Without either
// flag the stored number is printed, which for true is -1 (VARIANT_TRUE being ~0).
int32_t a_texto_vt(const Fuente& f, uint16_t banderas, const Regional& reg, Variant& r)
{
    using C = Fuente::Clase;
    std::string s;
    switch (f.clase) {
    case C::ENTERO:
        s = std::to_string(f.i);
        break;
    case C::NATURAL:
        s = std::to_string(f.u);
        break;
    case C::LOGICO:
        if (banderas & VARIANT_LOCALBOOL)
            s = f.i ? "Verdadero" : "Falso";
        else if (banderas & VARIANT_ALPHABOOL)
            s = f.i ? "True" : "False";
        else
            s = std::to_string(f.i);
        break;
    case C::REAL:
        if (f.de_fecha) {
            s = fecha_ole_a_texto(f.d);
            // An empty date text means the day could not be formatted, which is reported as
            // DISP_E_OVERFLOW.
            if (s.empty())
                return DISP_E_OVERFLOW;
        } else {
            s = texto_de_doble(f.d, f.de_r4, reg.decimal);
        }
        break;
    case C::EXACTO:
        s = automation_intern::numero_a_texto(f.n, reg.decimal);
        break;
    case C::TEXTO:
        s = f.texto;
        break;
    }
    r.pon_texto(s);
    return S_OK;
}

// The words true, verdadero, false and falso are accepted in any case and with blanks inside. Any
// other text is read as a number, so "0.0" gives false, and text that is not a number is a type
// mismatch.
int32_t a_logico_vt(Fuente& f, const Regional& reg, Variant& r)
{
    using C = Fuente::Clase;
    bool v = false;
    switch (f.clase) {
    case C::ENTERO:
    case C::LOGICO:
        v = f.i != 0;
        break;
    case C::NATURAL:
        v = f.u != 0;
        break;
    case C::REAL:
        v = f.d != 0;
        break;
    case C::EXACTO:
        v = !f.n.es_cero();
        break;
    case C::TEXTO: {
        const std::string p = minusculas_vt(f.texto);
        if (p == "true" || p == "verdadero") {
            v = true;
        } else if (p == "false" || p == "falso") {
            v = false;
        } else {
            if (const int32_t hr = numero_de_texto_vt(f, reg); hr != S_OK)
                return hr;
            v = !f.n.es_cero();
        }
        break;
    }
    }
    r.pon_logico(v);
    return S_OK;
}

// Text, truth values and dates are handled first because they have their own text readings. Every
// other numeric target parses text as a number before it converts.
int32_t a_escalar_vt(Fuente& f, uint16_t vt, uint16_t banderas, const Regional& reg, Variant& r)
{
    using C = Fuente::Clase;
    if (vt == VT_BSTR)
        return a_texto_vt(f, banderas, reg, r);
    if (vt == VT_BOOL)
        return a_logico_vt(f, reg, r);
    if (vt == VT_DATE) {
        double d;
        if (f.clase == C::TEXTO) {
            if (fecha_ole_de_texto(f.texto, d) != S_OK)
                return DISP_E_TYPEMISMATCH;
        } else if (const int32_t hr = doble_de_fuente(f, d); hr != S_OK) {
            return hr;
        }
        // The open bounds one day outside FECHA_OLE_MIN and FECHA_OLE_MAX admit any time of day on
        // the boundary days. NaN fails both comparisons.
        if (!(d > FECHA_OLE_MIN - 1 && d < FECHA_OLE_MAX + 1))
            return DISP_E_OVERFLOW;
        r.pon_fecha(d);
        return S_OK;
    }
    if (const int32_t hr = numero_de_texto_vt(f, reg); hr != S_OK)
        return hr;
    if (es_entero_vt(vt))
        return a_entero_vt(f, vt, r);
    switch (vt) {
    case VT_R8: {
        double d;
        if (const int32_t hr = doble_de_fuente(f, d); hr != S_OK)
            return hr;
        r.pon_r8(d);
        return S_OK;
    }
    case VT_R4: {
        float x;
        if (f.clase == C::EXACTO) {
            if (!automation_intern::numero_a_flotante(f.n, x))
                return DISP_E_OVERFLOW;
        } else {
            double d;
            if (const int32_t hr = doble_de_fuente(f, d); hr != S_OK)
                return hr;
            // Only a finite value beyond FLT_MAX overflows. Infinities and NaN pass through to the
            // float unchanged.
            if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
                return DISP_E_OVERFLOW;
            x = static_cast<float>(d);
        }
        r.pon_r4(x);
        return S_OK;
    }
    case VT_CY: {
        int64_t cy;
        int32_t hr = S_OK;
        switch (f.clase) {
        case C::ENTERO:
        case C::LOGICO:
            hr = moneda_de_entero(f.i, cy);
            break;
        case C::NATURAL:
            // A natural above INT64_MAX cannot be a currency count at all. Any smaller value is
            // still checked when moneda_de_entero multiplies it by 10000.
            hr =
                f.u > INT64_MAX ? DISP_E_OVERFLOW : moneda_de_entero(static_cast<int64_t>(f.u), cy);
            break;
        case C::REAL:
            hr = moneda_de_doble(f.d, cy);
            break;
        default:
            hr = automation_intern::moneda_de_numero(f.n, cy) ? S_OK : DISP_E_OVERFLOW;
            break;
        }
        if (hr == S_OK)
            r.pon_moneda(cy);
        return hr;
    }
    case VT_DECIMAL: {
        Decimal d;
        int32_t hr = S_OK;
        switch (f.clase) {
        case C::ENTERO:
        case C::LOGICO:
            d = decimal_de_entero(f.i);
            break;
        case C::NATURAL:
            d = decimal_de_natural(f.u);
            break;
        case C::REAL:
            // A value that came from a float goes back to float and keeps 7 significant digits
            // instead of 15.
            hr = f.de_r4 ? decimal_de_flotante(static_cast<float>(f.d), d)
                         : decimal_de_doble(f.d, d);
            break;
        default:
            hr = automation_intern::decimal_de_numero(f.n, d) ? S_OK : DISP_E_OVERFLOW;
            break;
        }
        if (hr == S_OK)
            r.pon_decimal(d);
        return hr;
    }
    default:
        return DISP_E_BADVARTYPE;
    }
}

// The target may carry only VT_ARRAY and type bits, so any VT_BYREF target is rejected. The source
// is followed through at most one reference, and a null reference or a reference to a reference
// fails.
int32_t convierte_vt(Variant& r, const Variant& o, uint16_t vt, uint16_t banderas,
                     const Regional& reg, int profundidad)
{
    if ((vt & ~(VT_ARRAY | VT_TYPEMASK)) != 0)
        return DISP_E_BADVARTYPE;
    const Variant* s = &o;
    if (s->tipo() & VT_BYREF) {
        s = s->referencia();
        if (!s || (s->tipo() & VT_BYREF))
            return DISP_E_TYPEMISMATCH;
    }
    const uint16_t st = s->tipo();
    // An empty target always succeeds and clears r, whatever the source.
    if (vt == VT_EMPTY) {
        r.limpia();
        return S_OK;
    }
    if (vt == VT_NULL) {
        // Only an empty or null source becomes null.
        if (st != VT_EMPTY && st != VT_NULL)
            return DISP_E_TYPEMISMATCH;
        r.pon_nulo();
        return S_OK;
    }
    if (vt & VT_ARRAY) {
        if (!es_elemento_vt(vt & VT_TYPEMASK))
            return DISP_E_BADVARTYPE;
        // An array of the same type is copied deeply. A text becomes a VT_UI1 array of its raw
        // bytes, with an odd length kept through bytes(). Any other array conversion fails.
        if (st == vt) {
            r = *s;
            return S_OK;
        }
        if (vt == (VT_ARRAY | VT_UI1) && st == VT_BSTR) {
            Arreglo a(VT_UI1);
            a.bytes() = s->bytes();
            r.pon_arreglo(std::move(a));
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }
    // VT_VARIANT is valid only as an array element type.
    if (vt == VT_VARIANT ||
        !(es_escalar_vt(vt) || vt == VT_ERROR || vt == VT_DISPATCH || vt == VT_UNKNOWN))
        return DISP_E_BADVARTYPE;
    // The same type is copied as is, and copying an object adds a reference.
    if (st == vt) {
        r = *s;
        return S_OK;
    }
    if (st & VT_ARRAY) {
        // The reverse of the byte case above: a VT_UI1 array becomes a text holding its bytes, two
        // per character.
        if (vt == VT_BSTR && st == (VT_ARRAY | VT_UI1)) {
            r.pon_bytes(s->arreglo()->bytes());
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }
    switch (vt) {
    case VT_DISPATCH: {
        if (st != VT_UNKNOWN)
            return DISP_E_TYPEMISMATCH;
        // A null unknown gives a null dispatch. A non-null object that is not a Despacho is a type
        // mismatch.
        Despacho* d = dynamic_cast<Despacho*>(s->desconocido());
        if (!d && s->desconocido())
            return DISP_E_TYPEMISMATCH;
        r.pon_despacho(d);
        return S_OK;
    }
    case VT_UNKNOWN:
        if (st != VT_DISPATCH)
            return DISP_E_TYPEMISMATCH;
        r.pon_desconocido(s->despacho());
        return S_OK;
    // An error code can only be made from VT_I4 or VT_INT.
    case VT_ERROR:
        if (st != VT_I4 && st != VT_INT)
            return DISP_E_TYPEMISMATCH;
        r.pon_error(s->i4());
        return S_OK;
    default:
        break;
    }
    if (st == VT_DISPATCH) {
        Despacho* d = s->despacho();
        // To reach a scalar, an object's value property is read with no arguments and the result
        // is converted one level deeper. VARIANT_NOVALUEPROP, a null object or the depth limit
        // make it a type mismatch.
        if ((banderas & VARIANT_NOVALUEPROP) || !d || profundidad >= PROFUNDIDAD_MAX_VALOR)
            return DISP_E_TYPEMISMATCH;
        Variant valor;
        if (d->invoca(DISPID_VALUE, DISPATCH_PROPERTYGET, Parametros{}, &valor, nullptr) != S_OK)
            return DISP_E_TYPEMISMATCH;
        return convierte_vt(r, valor, vt, banderas, reg, profundidad + 1);
    }
    // An error keeps its code when read as VT_I4, and only as that type.
    if (st == VT_ERROR && vt == VT_I4) {
        r.pon_i4(s->error());
        return S_OK;
    }
    Fuente f;
    if (const int32_t hr = fuente_de(*s, f); hr != S_OK)
        return hr;
    // Empty becomes an empty text, not the "0" that the integer route through a_escalar_vt would
    // produce.
    if (st == VT_EMPTY && vt == VT_BSTR) {
        r.pon_bstr(u"");
        return S_OK;
    }
    return a_escalar_vt(f, vt, banderas, reg, r);
}

} // namespace

Variant::Variant() noexcept = default;

// The array is copied element by element, and a held object gains a reference for the copy.
Variant::Variant(const Variant& otro)
    : m_tipo(otro.m_tipo), m_v(otro.m_v), m_bstr(otro.m_bstr), m_impar(otro.m_impar),
      m_arreglo(otro.m_arreglo ? std::make_unique<Arreglo>(*otro.m_arreglo) : nullptr)
{
    if ((m_tipo == VT_DISPATCH || m_tipo == VT_UNKNOWN) && m_v.obj)
        m_v.obj->agrega_ref();
}

// Leaves the source empty, so its destructor releases nothing this value now owns.
Variant::Variant(Variant&& otro) noexcept
    : m_tipo(otro.m_tipo), m_v(otro.m_v), m_bstr(std::move(otro.m_bstr)), m_impar(otro.m_impar),
      m_arreglo(std::move(otro.m_arreglo))
{
    otro.m_tipo = VT_EMPTY;
    otro.m_v.i = 0;
    otro.m_bstr.clear();
    otro.m_impar = false;
}

// Copies first and then moves, so a copy that throws leaves this value as it was.
Variant& Variant::operator=(const Variant& otro)
{
    if (this != &otro) {
        Variant copia(otro);
        *this = std::move(copia);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& otro) noexcept
{
    if (this != &otro) {
        suelta();
        m_tipo = otro.m_tipo;
        m_v = otro.m_v;
        m_bstr = std::move(otro.m_bstr);
        m_impar = otro.m_impar;
        m_arreglo = std::move(otro.m_arreglo);
        otro.m_tipo = VT_EMPTY;
        otro.m_v.i = 0;
        otro.m_bstr.clear();
        otro.m_impar = false;
    }
    return *this;
}

Variant::~Variant()
{
    suelta();
}

void Variant::suelta()
{
    // m_v.obj only names an object for VT_DISPATCH and VT_UNKNOWN. For every other type m_v holds
    // raw value bits and nothing is released.
    Objeto* o = (m_tipo == VT_DISPATCH || m_tipo == VT_UNKNOWN) ? m_v.obj : nullptr;
    m_tipo = VT_EMPTY;
    m_v.i = 0;
    m_bstr.clear();
    m_impar = false;
    m_arreglo.reset();
    if (o)
        o->libera(); // last: the object may hold this value
}

Variant Variant::de_i4(int32_t v)
{
    Variant r;
    r.pon_i4(v);
    return r;
}

Variant Variant::de_r8(double v)
{
    Variant r;
    r.pon_r8(v);
    return r;
}

Variant Variant::de_logico(bool v)
{
    Variant r;
    r.pon_logico(v);
    return r;
}

Variant Variant::de_texto(std::string_view cp1252)
{
    Variant r;
    r.pon_texto(cp1252);
    return r;
}

void Variant::limpia()
{
    suelta();
}

void Variant::pon_nulo()
{
    suelta();
    m_tipo = VT_NULL;
}

// Integer types are stored widened to 64 bits: pon_i1(-5) stores -5, and pon_ui1(200) stores 200.
void Variant::pon_crudo(uint16_t vt, int64_t v)
{
    suelta();
    m_tipo = vt;
    m_v.i = v;
}

void Variant::pon_i1(int8_t v)
{
    pon_crudo(VT_I1, v);
}
void Variant::pon_ui1(uint8_t v)
{
    pon_crudo(VT_UI1, v);
}
void Variant::pon_i2(int16_t v)
{
    pon_crudo(VT_I2, v);
}
void Variant::pon_ui2(uint16_t v)
{
    pon_crudo(VT_UI2, v);
}
void Variant::pon_i4(int32_t v)
{
    pon_crudo(VT_I4, v);
}
void Variant::pon_ui4(uint32_t v)
{
    pon_crudo(VT_UI4, v);
}
void Variant::pon_i8(int64_t v)
{
    pon_crudo(VT_I8, v);
}
void Variant::pon_ui8(uint64_t v)
{
    // VT_UI8 keeps its bit pattern, so 2^64-1 is stored as -1.
    pon_crudo(VT_UI8, static_cast<int64_t>(v));
}
void Variant::pon_int(int32_t v)
{
    pon_crudo(VT_INT, v);
}
void Variant::pon_uint(uint32_t v)
{
    pon_crudo(VT_UINT, v);
}
void Variant::pon_moneda(int64_t cy)
{
    pon_crudo(VT_CY, cy);
}
void Variant::pon_bool(int16_t v)
{
    pon_crudo(VT_BOOL, v);
}
void Variant::pon_error(int32_t codigo)
{
    pon_crudo(VT_ERROR, codigo);
}

void Variant::pon_r4(float v)
{
    suelta();
    m_tipo = VT_R4;
    m_v.r4 = v;
}

void Variant::pon_r8(double v)
{
    suelta();
    m_tipo = VT_R8;
    m_v.r8 = v;
}

void Variant::pon_fecha(double dia)
{
    suelta();
    m_tipo = VT_DATE;
    m_v.r8 = dia;
}

void Variant::pon_logico(bool v)
{
    pon_bool(v ? VARIANT_TRUE : VARIANT_FALSE);
}

// An omitted argument is represented as VT_ERROR with DISP_E_PARAMNOTFOUND.
void Variant::pon_omitido()
{
    pon_error(DISP_E_PARAMNOTFOUND);
}

void Variant::pon_decimal(const Decimal& d)
{
    suelta();
    m_tipo = VT_DECIMAL;
    m_v.dec = d;
}

void Variant::pon_bstr(std::u16string texto)
{
    suelta();
    m_tipo = VT_BSTR;
    m_bstr = std::move(texto);
}

void Variant::pon_texto(std::string_view cp1252)
{
    pon_bstr(utf16_de_1252(cp1252));
}

// Packs two bytes per UTF-16 unit, low byte first. An odd length leaves a zero high byte and sets
// m_impar, so bytes() drops it again: "ABC" becomes 0x4241 and 0x0043. m_impar is set after
// pon_bstr because suelta clears it.
void Variant::pon_bytes(std::string_view bytes)
{
    std::u16string u((bytes.size() + 1) / 2, u'\0');
    for (size_t k = 0; k < bytes.size(); ++k) {
        const auto b = static_cast<char16_t>(static_cast<unsigned char>(bytes[k]));
        u[k / 2] = static_cast<char16_t>(u[k / 2] | (k % 2 ? b << 8 : b));
    }
    pon_bstr(std::move(u));
    m_impar = bytes.size() % 2 != 0;
}

void Variant::pon_despacho(Despacho* d)
{
    if (d)
        d->agrega_ref(); // before letting go of the old one, which may be the same
    suelta();
    m_tipo = VT_DISPATCH;
    m_v.obj = d;
}

// The new reference is taken before suelta, as in pon_despacho.
void Variant::pon_desconocido(Objeto* o)
{
    if (o)
        o->agrega_ref();
    suelta();
    m_tipo = VT_UNKNOWN;
    m_v.obj = o;
}

// The array is moved into its new storage before suelta, and the type becomes VT_ARRAY combined
// with the element type.
void Variant::pon_arreglo(Arreglo a)
{
    auto nuevo = std::make_unique<Arreglo>(std::move(a));
    suelta();
    m_tipo = VT_ARRAY | nuevo->tipo_elemento();
    m_arreglo = std::move(nuevo);
}

// Holds destino without owning it: suelta ignores it, so destino must outlive this value.
void Variant::pon_referencia(Variant* destino)
{
    suelta();
    m_tipo = VT_BYREF | VT_VARIANT;
    m_v.ref = destino;
}

// Characters with no 1252 byte come back as '?'.
std::string Variant::texto() const
{
    return a_1252_de_utf16(m_bstr);
}

// Undoes pon_bytes: each unit gives its low byte then its high byte, and the padding byte is
// dropped when m_impar is set.
std::string Variant::bytes() const
{
    std::string s;
    s.reserve(m_bstr.size() * 2);
    for (char16_t c : m_bstr) {
        s += static_cast<char>(c & 0xFF);
        s += static_cast<char>(c >> 8);
    }
    if (m_impar && !s.empty())
        s.pop_back();
    return s;
}

Despacho* Variant::despacho() const
{
    // The static_cast relies on pon_despacho being the only setter of VT_DISPATCH, so the stored
    // pointer is a Despacho.
    return m_tipo == VT_DISPATCH ? static_cast<Despacho*>(m_v.obj) : nullptr;
}

Arreglo::Arreglo(uint16_t tipo_elemento, size_t numero, int32_t inferior)
    : m_tipo(es_elemento_vt(tipo_elemento) ? tipo_elemento : VT_VARIANT), m_inferior(inferior)
{
    redimensiona(numero);
}

size_t Arreglo::numero() const
{
    // VT_UI1 arrays keep raw bytes in m_bytes; every other type keeps Variants.
    return m_tipo == VT_UI1 ? m_bytes.size() : m_elementos.size();
}

void Arreglo::redimensiona(size_t numero)
{
    if (m_tipo == VT_UI1) {
        m_bytes.resize(numero, '\0');
        return;
    }
    // New elements start as the zero of the element type: an empty text, a null object, empty for
    // VT_VARIANT, or 0 converted for the others (false for VT_BOOL, 0 for VT_DATE and VT_ERROR).
    // Shrinking drops elements from the end.
    Variant cero;
    if (m_tipo == VT_BSTR)
        cero.pon_bstr(u"");
    else if (m_tipo == VT_DISPATCH)
        cero.pon_despacho(nullptr);
    else if (m_tipo == VT_UNKNOWN)
        cero.pon_desconocido(nullptr);
    else if (m_tipo != VT_VARIANT)
        (void)cambia_tipo(cero, Variant::de_i4(0), m_tipo);
    m_elementos.resize(numero, cero);
}

int32_t Arreglo::lee(int32_t indice, Variant& valor) const
{
    // The offset is computed in 64 bits so that indice - inferior cannot overflow. With inferior
    // 1, index 0 gives k = -1 and DISP_E_BADINDEX.
    const int64_t k = static_cast<int64_t>(indice) - m_inferior;
    if (k < 0 || static_cast<uint64_t>(k) >= numero())
        return DISP_E_BADINDEX;
    if (m_tipo == VT_UI1)
        valor.pon_ui1(static_cast<uint8_t>(m_bytes[static_cast<size_t>(k)]));
    else
        valor = m_elementos[static_cast<size_t>(k)];
    return S_OK;
}

int32_t Arreglo::pon(int32_t indice, const Variant& valor)
{
    const int64_t k = static_cast<int64_t>(indice) - m_inferior;
    if (k < 0 || static_cast<uint64_t>(k) >= numero())
        return DISP_E_BADINDEX;
    // Variant arrays store any value as is. Typed arrays convert with default flags, and a failed
    // conversion leaves the element unchanged.
    if (m_tipo == VT_VARIANT) {
        m_elementos[static_cast<size_t>(k)] = valor;
        return S_OK;
    }
    Variant c;
    if (const int32_t hr = cambia_tipo(c, valor, m_tipo); hr != S_OK)
        return hr;
    if (m_tipo == VT_UI1)
        m_bytes[static_cast<size_t>(k)] = static_cast<char>(c.ui1());
    else
        m_elementos[static_cast<size_t>(k)] = std::move(c);
    return S_OK;
}

int32_t cambia_tipo(Variant& destino, const Variant& origen, uint16_t vt, uint16_t banderas,
                    const Regional& regional)
{
    // Converts into a local first, so destino keeps its value on failure and may be the same
    // object as origen.
    Variant r;
    const int32_t hr = convierte_vt(r, origen, vt, banderas, regional, 0);
    if (hr == S_OK)
        destino = std::move(r);
    return hr;
}

std::u16string utf16_de_1252(std::string_view cp1252)
{
    std::u16string u;
    u.reserve(cp1252.size());
    for (char c : cp1252)
        u += static_cast<char16_t>(unicode_1252(static_cast<unsigned char>(c)));
    return u;
}

std::string a_1252_de_utf16(std::u16string_view utf16)
{
    std::string s;
    s.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A character beyond the BMP (its pair taken whole) or a lone half: not in 1252.
            if (c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                utf16[i + 1] <= 0xDFFF)
                ++i;
            s += '?';
            continue;
        }
        // A byte of 0 for a nonzero character means it has no 1252 byte, so it becomes '?'. Only
        // NUL maps to 0.
        const unsigned char b = byte_1252(c);
        s += (b != 0 || c == 0) ? static_cast<char>(b) : '?';
    }
    return s;
}
