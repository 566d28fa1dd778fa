// `Variant`, the OLE Automation value (VARIANT) with the VT numbering, its arrays
// (SAFEARRAY of one dimension) and the change of type in the manner of VariantChangeType.
// Texts are UTF-16 as BSTRs are; the 1252 forms convert through framework/core/utf8.h. No Qt.
#pragma once
#include "platform/automation/Decimal.h"
#include "platform/automation/hresult.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Objeto;
class Despacho;

// Variant types, with the VARIANT numbers.
constexpr uint16_t VT_EMPTY = 0;
constexpr uint16_t VT_NULL = 1;
constexpr uint16_t VT_I2 = 2;
constexpr uint16_t VT_I4 = 3;
constexpr uint16_t VT_R4 = 4;
constexpr uint16_t VT_R8 = 5;
constexpr uint16_t VT_CY = 6;
constexpr uint16_t VT_DATE = 7;
constexpr uint16_t VT_BSTR = 8;
constexpr uint16_t VT_DISPATCH = 9;
constexpr uint16_t VT_ERROR = 10;
constexpr uint16_t VT_BOOL = 11;
constexpr uint16_t VT_VARIANT = 12;
constexpr uint16_t VT_UNKNOWN = 13;
constexpr uint16_t VT_DECIMAL = 14;
constexpr uint16_t VT_I1 = 16;
constexpr uint16_t VT_UI1 = 17;
constexpr uint16_t VT_UI2 = 18;
constexpr uint16_t VT_UI4 = 19;
constexpr uint16_t VT_I8 = 20;
constexpr uint16_t VT_UI8 = 21;
constexpr uint16_t VT_INT = 22;
constexpr uint16_t VT_UINT = 23;
constexpr uint16_t VT_ARRAY = 0x2000;
constexpr uint16_t VT_BYREF = 0x4000;
constexpr uint16_t VT_TYPEMASK = 0x0FFF;

// VARIANT_BOOL: true is -1 (all bits set). Some callers store 1; any nonzero is true.
constexpr int16_t VARIANT_TRUE = -1;
constexpr int16_t VARIANT_FALSE = 0;

// Flags of `cambia_tipo`.
constexpr uint16_t VARIANT_NOVALUEPROP = 0x01; // an object is not read through its value
constexpr uint16_t VARIANT_ALPHABOOL = 0x02;   // a truth value becomes "True" or "False"
constexpr uint16_t VARIANT_LOCALBOOL = 0x10;   // ... or "Verdadero" or "Falso"

class Arreglo;

/// One value. Copies are deep (texts, arrays) and take their own reference on objects;
/// the accessors read the field of the current kind (another kind gives its raw bits, or an
/// empty text).
class Variant
{
public:
    Variant() noexcept;
    Variant(const Variant& otro);
    Variant(Variant&& otro) noexcept;
    Variant& operator=(const Variant& otro);
    Variant& operator=(Variant&& otro) noexcept;
    ~Variant(); // VariantClear: frees the text and array, releases the object

    static Variant de_i4(int32_t v);
    static Variant de_r8(double v);
    static Variant de_logico(bool v);
    /// A BSTR from a 1252 text.
    static Variant de_texto(std::string_view cp1252);

    uint16_t tipo() const { return m_tipo; }
    bool vacio() const { return m_tipo == VT_EMPTY; }

    /// VT_EMPTY.
    void limpia();
    void pon_nulo();
    void pon_i1(int8_t v);
    void pon_ui1(uint8_t v);
    void pon_i2(int16_t v);
    void pon_ui2(uint16_t v);
    void pon_i4(int32_t v);
    void pon_ui4(uint32_t v);
    void pon_i8(int64_t v);
    void pon_ui8(uint64_t v);
    void pon_int(int32_t v);   // VT_INT
    void pon_uint(uint32_t v); // VT_UINT
    void pon_r4(float v);
    void pon_r8(double v);
    /// VT_CY in ten-thousandths (1234.56 is 12345600).
    void pon_moneda(int64_t cy);
    /// VT_DATE: an OLE day number (fecha_ole.h).
    void pon_fecha(double dia);
    /// VT_BOOL holding VARIANT_TRUE or VARIANT_FALSE.
    void pon_logico(bool v);
    /// VT_BOOL holding the 16-bit word as given (1 for true where a caller wants it).
    void pon_bool(int16_t v);
    /// VT_ERROR with a status code.
    void pon_error(int32_t codigo);
    /// The sign of an omitted optional argument: VT_ERROR with DISP_E_PARAMNOTFOUND.
    void pon_omitido();
    void pon_decimal(const Decimal& d);
    void pon_bstr(std::u16string texto);
    /// A BSTR from a 1252 text (each byte its UTF-16 character).
    void pon_texto(std::string_view cp1252);
    /// A BSTR whose bytes are these bytes as they are (SysAllocStringByteLen), odd counts too.
    void pon_bytes(std::string_view bytes);
    /// VT_DISPATCH; the value takes a reference of its own (null is allowed).
    void pon_despacho(Despacho* d);
    /// VT_UNKNOWN; the value takes a reference of its own.
    void pon_desconocido(Objeto* o);
    /// VT_ARRAY | the array's element type.
    void pon_arreglo(Arreglo a);
    /// VT_BYREF | VT_VARIANT: borrows `destino`, which must outlive this value.
    void pon_referencia(Variant* destino);

    int8_t i1() const { return static_cast<int8_t>(m_v.i); }
    uint8_t ui1() const { return static_cast<uint8_t>(m_v.i); }
    int16_t i2() const { return static_cast<int16_t>(m_v.i); }
    uint16_t ui2() const { return static_cast<uint16_t>(m_v.i); }
    /// VT_I4 and VT_INT.
    int32_t i4() const { return static_cast<int32_t>(m_v.i); }
    /// VT_UI4 and VT_UINT.
    uint32_t ui4() const { return static_cast<uint32_t>(m_v.i); }
    int64_t i8() const { return m_v.i; }
    uint64_t ui8() const { return static_cast<uint64_t>(m_v.i); }
    float r4() const { return m_v.r4; }
    double r8() const { return m_v.r8; }
    int64_t moneda() const { return m_v.i; }
    double fecha() const { return m_v.r8; }
    /// The VARIANT_BOOL word as stored.
    int16_t vbool() const { return static_cast<int16_t>(m_v.i); }
    bool logico() const { return vbool() != 0; }
    int32_t error() const { return static_cast<int32_t>(m_v.i); }
    const Decimal& decimal() const { return m_v.dec; }
    /// The BSTR's UTF-16 text (empty for other kinds).
    const std::u16string& bstr() const { return m_bstr; }
    /// The BSTR as 1252; characters 1252 lacks become "?".
    std::string texto() const;
    /// The BSTR's bytes (SysStringByteLen of them): UTF-16LE, or the bytes given to `pon_bytes`.
    std::string bytes() const;
    Despacho* despacho() const;
    Objeto* desconocido() const { return m_tipo == VT_UNKNOWN ? m_v.obj : nullptr; }
    const Arreglo* arreglo() const { return m_arreglo.get(); }
    Arreglo* arreglo() { return m_arreglo.get(); }
    Variant* referencia() const { return m_tipo & VT_BYREF ? m_v.ref : nullptr; }

private:
    void suelta();
    void pon_crudo(uint16_t vt, int64_t v);

    uint16_t m_tipo = VT_EMPTY;
    union Valor {
        int64_t i; // every integer kind (extended), VT_BOOL, VT_ERROR and VT_CY
        float r4;
        double r8; // VT_R8 and VT_DATE
        Decimal dec;
        Objeto* obj;
        Variant* ref;
    } m_v{};
    std::u16string m_bstr;
    bool m_impar = false; // a byte BSTR of odd length: the last unit holds one byte
    std::unique_ptr<Arreglo> m_arreglo;
};

/// A SAFEARRAY of one dimension: elements of one type (a scalar kind, VT_BSTR, VT_DISPATCH,
/// VT_UNKNOWN or VT_VARIANT; any other type is taken as VT_VARIANT) indexed from a lower bound.
/// Elements of VT_UI1 are kept as plain bytes.
class Arreglo
{
public:
    explicit Arreglo(uint16_t tipo_elemento = VT_VARIANT, size_t numero = 0, int32_t inferior = 0);

    uint16_t tipo_elemento() const { return m_tipo; }
    int32_t inferior() const { return m_inferior; }
    size_t numero() const;
    /// New elements are zero, empty texts or VT_EMPTY, by the element type.
    void redimensiona(size_t numero);
    /// SafeArrayGetElement: S_OK, or DISP_E_BADINDEX with `valor` untouched.
    [[nodiscard]] int32_t lee(int32_t indice, Variant& valor) const;
    /// SafeArrayPutElement: the value converted to the element type (`cambia_tipo`, whose
    /// failure is returned); DISP_E_BADINDEX outside the bounds.
    [[nodiscard]] int32_t pon(int32_t indice, const Variant& valor);
    /// The elements of a VT_UI1 array.
    const std::string& bytes() const { return m_bytes; }
    std::string& bytes() { return m_bytes; }

private:
    uint16_t m_tipo;
    int32_t m_inferior;
    std::vector<Variant> m_elementos;
    std::string m_bytes;
};

/// VariantChangeType(Ex): `origen` converted to `vt` into `destino` (which may be `origen`
/// itself); `destino` is written only on success. Integers take doubles, currency and decimals
/// rounded half to even; texts are read and written with the separators of `regional` and the
/// dates of fecha_ole.h. An object becomes a scalar through its value property (DISPID_VALUE)
/// unless VARIANT_NOVALUEPROP. DISP_E_TYPEMISMATCH when the kinds do not convert,
/// DISP_E_OVERFLOW when the value does not fit, DISP_E_BADVARTYPE for an unknown `vt`.
[[nodiscard]] int32_t cambia_tipo(Variant& destino, const Variant& origen, uint16_t vt,
                                  uint16_t banderas = 0, const Regional& regional = {});

/// UTF-16 of a 1252 text (convierte_unicode).
std::u16string utf16_de_1252(std::string_view cp1252);
/// 1252 of a UTF-16 text (convierte_ansi); characters 1252 lacks become "?".
std::string a_1252_de_utf16(std::u16string_view utf16);
