// The object side of automation: reference-counted objects (IUnknown), the dispatch interface
// (IDispatch: names to ids, invoke with positional arguments) and value enumerators
// (IEnumVARIANT). Script objects, the automation object and the parametric family objects
// implement `Despacho`. No Qt.
#pragma once
#include "platform/automation/Variant.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Member ids with a fixed meaning.
constexpr int32_t DISPID_VALUE = 0;
constexpr int32_t DISPID_UNKNOWN = -1;
constexpr int32_t DISPID_PROPERTYPUT = -3;
constexpr int32_t DISPID_NEWENUM = -4;

// How a member is invoked (may be combined: scripts call methods and read properties alike).
constexpr uint16_t DISPATCH_METHOD = 0x1;
constexpr uint16_t DISPATCH_PROPERTYGET = 0x2;
constexpr uint16_t DISPATCH_PROPERTYPUT = 0x4;
constexpr uint16_t DISPATCH_PROPERTYPUTREF = 0x8;

/// A reference-counted object. It starts with count 0; whoever hands it out adds the
/// reference the receiver holds. `libera` deletes it when the count falls to 0, so it is
/// made with `new` and never deleted otherwise (`Ref` does the counting for C++ holders).
class Objeto
{
public:
    Objeto(const Objeto&) = delete;
    Objeto& operator=(const Objeto&) = delete;

    /// AddRef: the new count.
    uint32_t agrega_ref();
    /// Release: the new count; at 0 the object is deleted.
    uint32_t libera();

protected:
    Objeto() = default;
    virtual ~Objeto() = default;

private:
    std::atomic<uint32_t> m_referencias{0};
};

/// Arguments of an invocation, as DISPPARAMS holds them: `valores` in reverse order, so that
/// the first argument of the script is the last element. For a property put, the new value
/// is `valores[0]` (the last argument). Named arguments are not used.
struct Parametros {
    std::span<Variant> valores;

    size_t numero() const { return valores.size(); }
    /// Argument `i` in script order (0 is the first), `i` < numero().
    Variant& arg(size_t i) const { return valores[valores.size() - 1 - i]; }
};

/// EXCEPINFO: what a member tells of a failure it reports as DISP_E_EXCEPTION (texts 1252).
struct Excepcion {
    int32_t codigo = 0;
    std::string fuente;
    std::string descripcion;
};

/// IDispatch.
class Despacho : public Objeto
{
public:
    /// GetIDsOfNames for one name (1252; names compare without regard to case): S_OK with the
    /// id, or DISP_E_UNKNOWNNAME.
    [[nodiscard]] virtual int32_t id_de_nombre(std::string_view nombre, int32_t& id) = 0;
    /// Invoke: runs member `id` the way `modo` says with `parametros`; the result goes to
    /// `resultado` when it is not null, and a failure may be described in `excepcion` (may be
    /// null). S_OK, DISP_E_MEMBERNOTFOUND, DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH,
    /// DISP_E_EXCEPTION or another failure.
    [[nodiscard]] virtual int32_t invoca(int32_t id, uint16_t modo, const Parametros& parametros,
                                         Variant* resultado, Excepcion* excepcion) = 0;
};

/// IEnumVARIANT: what DISPID_NEWENUM hands out (as VT_UNKNOWN or VT_DISPATCH).
class Enumerador : public Objeto
{
public:
    /// Next: S_OK with the next element in `valor`, S_FALSE at the end (`valor` untouched).
    [[nodiscard]] virtual int32_t siguiente(Variant& valor) = 0;
    /// Skip: S_OK, or S_FALSE when the end came first.
    [[nodiscard]] virtual int32_t salta(uint32_t n) = 0;
    /// Reset: back to the first element.
    virtual int32_t reinicia() = 0;
};

/// Holds one reference on an object, taken on construction and given back on destruction.
template <class T> class Ref
{
public:
    Ref() = default;
    explicit Ref(T* p) : m_p(p)
    {
        if (m_p)
            m_p->agrega_ref();
    }
    Ref(const Ref& o) : Ref(o.m_p) {}
    Ref(Ref&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    Ref& operator=(Ref o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~Ref()
    {
        if (m_p)
            m_p->libera();
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};
