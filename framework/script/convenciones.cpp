/*
 * Reads member arguments through Cargumentos and writes results through the da_ functions. Each
 * reader first checks the index against n(), and the typed readers also check the variant type,
 * answering 0, empty text or null when either check fails. Each writer fills the result slot only
 * when one is given, and da_entero and da_objeto refuse SIN_RESULTADO or a null object.
 * redondea_acotado turns a real into a clamped 32-bit integer, and a_milesimas scales by 1000
 * before using it.
 */
#include "framework/script/convenciones.h"

#include <cmath>

#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/script/Cscript.h"

bool Cargumentos::es_entero(size_t i) const
{
    return i < n() && a(i).tipo() == VT_I4;
}

bool Cargumentos::es_texto(size_t i) const
{
    return i < n() && a(i).tipo() == VT_BSTR;
}

bool Cargumentos::es_objeto(size_t i) const
{
    return i < n() && a(i).tipo() == VT_DISPATCH;
}

bool Cargumentos::es_real(size_t i) const
{
    return i < n() && a(i).tipo() == VT_R8;
}

int32_t Cargumentos::entero(size_t i) const
{
    return es_entero(i) ? a(i).i4() : 0;
}

int32_t Cargumentos::valor(size_t i) const
{
    // No type check here, so a text or object argument also yields whatever integer Cdato_variant
    // makes of it.
    return i < n() ? Cdato::Cdato_variant(a(i)).entero() : 0;
}

double Cargumentos::numero(size_t i) const
{
    return i < n() ? Cdato::Cdato_variant(a(i)).real() : 0;
}

std::string Cargumentos::texto(size_t i) const
{
    return es_texto(i) ? a(i).texto() : std::string();
}

Despacho* Cargumentos::objeto(size_t i) const
{
    return es_objeto(i) ? a(i).despacho() : nullptr;
}

int Cargumentos::enteros(size_t i, std::vector<int32_t>& v) const
{
    // A non-object answers 1 before anything is read. A failing script_a_enteros leaves v
    // untouched, because v is cleared only after the conversion succeeds.
    if (!es_objeto(i))
        return 1;
    Clis l(sizeof(int32_t));
    if (int st = script_a_enteros(a(i), l); st != 0)
        return st;
    v.clear();
    for (int k = 0; k < l.numero(); ++k)
        v.push_back(*l.elemento<int32_t>(k));
    return 0;
}

int32_t da_entero(Variant* r, int32_t v)
{
    if (v == SIN_RESULTADO)
        return DISP_E_BADPARAMCOUNT;
    if (r)
        r->pon_i4(v);
    return S_OK;
}

int32_t da_numero(Variant* r, double v)
{
    if (!r)
        return S_OK;
    // 3.0 is stored as VT_I4 3, while 2.5 or 3e9 (beyond int32) is stored as VT_R8.
    if (std::floor(v) == v && v >= -2147483648.0 && v <= 2147483647.0)
        r->pon_i4(static_cast<int32_t>(v));
    else
        r->pon_r8(v);
    return S_OK;
}

int32_t da_texto(Variant* r, std::string_view texto)
{
    if (r)
        r->pon_texto(texto);
    return S_OK;
}

int32_t da_enteros(Variant* r, const std::vector<int32_t>& v)
{
    if (!r)
        return S_OK;
    Clis l(sizeof(int32_t));
    // A failing agrega returns E_OUTOFMEMORY before r is touched, so a partial list never reaches
    // the script.
    for (int32_t x : v)
        if (l.agrega(&x) < 0)
            return E_OUTOFMEMORY;
    enteros_a_script(l, *r);
    return S_OK;
}

int32_t da_objeto(Variant* r, Despacho* o)
{
    if (!o)
        return DISP_E_BADPARAMCOUNT;
    // The reference taken here and dropped after pon_despacho keeps the object counted while it is
    // stored, and the pair leaves the count as pon_despacho leaves it.
    o->agrega_ref();
    if (r)
        r->pon_despacho(o);
    o->libera();
    return S_OK;
}

int32_t redondea_acotado(double v)
{
    if (std::isnan(v))
        return 0;
    // Halves go away from zero: 2.5 gives 3, -2.5 gives -3 and -2.4 gives -2. The lower clamp is
    // -2147483647, not INT32_MIN.
    double x = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    if (x > 2147483647.0)
        return 2147483647;
    if (x < -2147483647.0)
        return -2147483647;
    return static_cast<int32_t>(x);
}

int32_t a_milesimas(double v)
{
    // 1.2345 becomes 1234.5, which rounds to 1235.
    return redondea_acotado(v * 1000.0);
}
