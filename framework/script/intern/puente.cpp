/*
 * Converts values between the Duktape stack and automation Variants, and exposes Despacho objects
 * to scripts. A host object is pushed as a proxy whose target holds the Despacho* under a hidden
 * key and owns one reference, which a finalizer releases. The get/set/has traps map names to
 * dispatch ids through id_de_nombre: reads yield member functions and writes become one-argument
 * puts. Every member call goes through invoca_y_empuja, which reads the arguments with puente_lee,
 * calls invoca, and then pushes the result with puente_empuja or throws through puente_lanza.
 * puente_inicia must run once per heap before any object is pushed, because the traps and the
 * member prototype are read from the heap stash.
 */
#include "framework/script/intern/puente.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/script/Cscript.h"
#include "framework/script/intern/motor.h"

namespace
{
// Hidden keys (Duktape's hidden symbols start with 0xFF).
const char K_OBJ[] = "\xFF" "obj";   // on a proxy target: the Despacho*
const char K_ID[] = "\xFF" "id";     // on a member function: its id (when it does not fit magic)
const char K_DUENO[] = "\xFF" "dno"; // on a member function: the proxy target it belongs to
const char K_PTR[] = "\xFF" "ptr";   // on a member function: that target's Despacho*
// K_MANEJADOR, K_PROTO, K_MANEJADOR_TABLA and K_MANEJADOR_GLOBAL are heap-stash keys, each filled
// once by puente_inicia.
const char K_MANEJADOR[] = "\xFF" "manejador";
const char K_PROTO[] = "\xFF" "proto";
const char K_MANEJADOR_TABLA[] = "\xFF" "manejador_tabla";
const char K_PON[] = "\xFF" "pon"; // on a put marker: the value put
const char K_MANEJADOR_GLOBAL[] = "\xFF" "manejador_global";

// Each UTF-16 unit is encoded on its own, so a surrogate pair becomes two three-byte sequences
// rather than one four-byte sequence; e.g. u'é' (0xE9) gives 0xC3 0xA9.
std::string a_u8(const std::u16string& s)
{
    // CESU-8: Duktape's own form (a surrogate is three bytes).
    std::string r;
    r.reserve(s.size());
    for (char16_t c : s) {
        if (c < 0x80)
            r += static_cast<char>(c);
        else if (c < 0x800) {
            r += static_cast<char>(0xC0 | (c >> 6));
            r += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            r += static_cast<char>(0xE0 | (c >> 12));
            r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return r;
}

// Decodes UTF-8 and, because lone surrogates decode as three-byte units, Duktape's CESU-8 too.
// Continuation bytes are only masked, not checked, and a sequence cut off by the end of the buffer
// is built from the bytes that are present.
std::u16string de_u8(const char* s, size_t n)
{
    std::u16string r;
    r.reserve(n);
    size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t u;
        int extra;
        if (c < 0x80) {
            u = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            u = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            u = c & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte, or a lead byte from 0xF8 upward, yields one '?' per byte.
            r += u'?';
            ++i;
            continue;
        }
        ++i;
        for (int k = 0; k < extra && i < n; ++k, ++i)
            u = (u << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        // Code points above the BMP are split into a pair: U+1F600 minus 0x10000 is 0xF600, which
        // gives high 0xD83D and low 0xDE00.
        if (u >= 0x10000) {
            u -= 0x10000;
            r += static_cast<char16_t>(0xD800 + (u >> 10));
            r += static_cast<char16_t>(0xDC00 + (u & 0x3FF));
        } else
            r += static_cast<char16_t>(u);
    }
    return r;
}

// Milliseconds per day, and the day count between the automation date origin and the script time
// origin, so automation date 25569.5 maps to 43200000 ms.
constexpr double MS_DIA = 86400000.0;
constexpr double DIAS_1899_A_1970 = 25569.0;

Despacho* despacho_de_objetivo(duk_context* ctx, duk_idx_t idx)
{
    // duk_get_prop_string pushes even on a miss, so the pop below always balances it; the result
    // is null if the key is absent or the finalizer cleared it.
    duk_get_prop_string(ctx, idx, K_OBJ);
    auto* d = static_cast<Despacho*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    return d;
}

Cscript* host_de(duk_context* ctx)
{
    return puente_host(ctx);
}

// A script array seen from C++: a snapshot of its elements that enumerates.
class Cenumera_js : public Enumerador
{
public:
    // Shares the element vector with the Cmatriz_js that made it, so the enumerator stays usable
    // after that object is released.
    explicit Cenumera_js(std::shared_ptr<std::vector<Variant>> v) : m_v(std::move(v)) {}
    int32_t siguiente(Variant& valor) override
    {
        if (m_i >= m_v->size())
            return S_FALSE;
        valor = (*m_v)[m_i++];
        return S_OK;
    }
    int32_t salta(uint32_t n) override
    {
        // May move past the end; the position then stays beyond size, and siguiente returns
        // S_FALSE from then on.
        m_i += n;
        return m_i <= m_v->size() ? S_OK : S_FALSE;
    }
    int32_t reinicia() override
    {
        m_i = 0;
        return S_OK;
    }

private:
    std::shared_ptr<std::vector<Variant>> m_v;
    size_t m_i = 0;
};
} // namespace

// Dispatch view of a script array: "length", in any case, is id 1, and a decimal index k is id
// 1000+k. All members are argument-free gets, plus DISPID_NEWENUM for enumeration.
class Cmatriz_js : public Despacho
{
public:
    Cmatriz_js() : elementos(std::make_shared<std::vector<Variant>>()) {}
    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override
    {
        // E.g. "Length" gives 1 and "3" gives 1003; "-1", "1.5" and names of nine or more digits
        // are unknown, which keeps 1000+k within int32.
        if (nombre.size() == 6 && compara_longitud(nombre)) {
            id = 1;
            return S_OK;
        }
        if (!nombre.empty() && nombre.find_first_not_of("0123456789") == std::string_view::npos &&
            nombre.size() < 9) {
            id = 1000 + std::stoi(std::string(nombre));
            return S_OK;
        }
        return DISP_E_UNKNOWNNAME;
    }
    int32_t invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*) override
    {
        if (id == DISPID_NEWENUM) {
            if (r)
                r->pon_desconocido(new Cenumera_js(elementos));
            return S_OK;
        }
        // Any argument is rejected, so a parameterized read such as a(0) fails with a bad
        // parameter count.
        if (p.numero() != 0)
            return DISP_E_BADPARAMCOUNT;
        if (id == 1) {
            if (r)
                r->pon_i4(static_cast<int32_t>(elementos->size()));
            return S_OK;
        }
        // An index past the end is member-not-found: with 3 elements, id 1003 fails.
        if (id >= 1000 && static_cast<size_t>(id - 1000) < elementos->size()) {
            if (r)
                *r = (*elementos)[static_cast<size_t>(id - 1000)];
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    std::shared_ptr<std::vector<Variant>> elementos;

private:
    // The caller guarantees exactly 6 characters; the comparison is case-insensitive.
    static bool compara_longitud(std::string_view n)
    {
        const char* l = "length";
        for (size_t i = 0; i < 6; ++i)
            if (std::tolower(static_cast<unsigned char>(n[i])) != l[i])
                return false;
        return true;
    }
};

const char* descripcion_hresult(int32_t hr)
{
    // Statuses that are not listed fall back to the general text; each text passes through LEN.
    switch (hr) {
    case DISP_E_BADPARAMCOUNT:
        return LEN("Número de argumentos no válido");
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME:
        return LEN("El objeto no acepta esta propiedad o método");
    case DISP_E_TYPEMISMATCH:
        return LEN("No coinciden los tipos");
    case DISP_E_OVERFLOW:
        return LEN("Desbordamiento");
    case E_OUTOFMEMORY:
        return LEN("Memoria insuficiente");
    case E_NOTIMPL:
        return LEN("No implementado");
    default:
        return LEN("Error no especificado");
    }
}

// The thrown Error carries detalle, or the status text when detalle is null, as its message. The
// calling script's line and file go into hidden properties that the host can read.
void puente_lanza(duk_context* ctx, int32_t hr, const char* detalle)
{
    // The position is the calling script's, not this function's.
    int32_t linea = 0;
    std::string archivo;
    // Entry -2 is the frame below the running C function, i.e. the script that called it. Without
    // such a frame the value is not an object, so the line stays 0 and the file stays empty.
    duk_inspect_callstack_entry(ctx, -2);
    if (duk_is_object(ctx, -1)) {
        // Each duk_get_prop_string pushes a value whether or not it finds the key, so every lookup
        // is matched by one pop, and the pop after the if removes the entry itself.
        linea = duk_get_prop_string(ctx, -1, "lineNumber") ? duk_get_int(ctx, -1) : 0;
        duk_pop(ctx);
        if (duk_get_prop_string(ctx, -1, "function")) {
            if (duk_get_prop_string(ctx, -1, "fileName") && duk_is_string(ctx, -1))
                archivo = duk_get_string(ctx, -1);
            duk_pop(ctx);
        }
        duk_pop(ctx);
    }
    duk_pop(ctx);
    // The "%s" format keeps any '%' in the text literal instead of treating it as a format
    // directive.
    std::string texto = a_utf8(detalle ? detalle : descripcion_hresult(hr));
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", texto.c_str());
    duk_push_int(ctx, linea);
    duk_put_prop_string(ctx, -2, "\xFF" "linea");
    duk_push_string(ctx, archivo.c_str());
    duk_put_prop_string(ctx, -2, "\xFF" "archivo");
    duk_throw(ctx);
    std::abort(); // duk_throw does not return
}

namespace
{
// The object and id of the member function at `idx`.
Despacho* despacho_de_funcion(duk_context* ctx, duk_idx_t idx, int32_t& id)
{
    // Normalized because the pushes below would shift a negative index.
    idx = duk_normalize_index(ctx, idx);
    duk_int_t magia = duk_get_magic(ctx, idx);
    // INT16_MIN in magic marks an id that did not fit in the 16-bit magic; the full id is then
    // read from K_ID.
    if (magia == INT16_MIN) {
        duk_get_prop_string(ctx, idx, K_ID);
        id = duk_get_int(ctx, -1);
        duk_pop(ctx);
    } else
        id = magia;
    duk_get_prop_string(ctx, idx, K_PTR);
    auto* d = static_cast<Despacho*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    return d;
}

Despacho* despacho_de_miembro(duk_context* ctx, int32_t& id)
{
    // The running function is a member function built by empuja_miembro.
    duk_push_current_function(ctx);
    Despacho* d = despacho_de_funcion(ctx, -1, id);
    duk_pop(ctx);
    return d;
}

// Expects the n arguments at stack indices 0..n-1. It always pushes one result and returns 1, or
// else throws. The host state is checked before and after invoca, so a stop that arrives during
// the call ends the script with E_FAIL.
duk_ret_t invoca_y_empuja(duk_context* ctx, Despacho* d, int32_t id, uint16_t modo, duk_idx_t n)
{
    Cscript* host = host_de(ctx);
    if (host && host->estado() >= SCRIPT_PARADO)
        puente_lanza(ctx, E_FAIL, "");
    // A last argument marked by the rewrite of `o.m(args) = v` makes the call a put.
    if (n > 0 && duk_is_object(ctx, n - 1) && !duk_is_function(ctx, n - 1) &&
        duk_has_prop_string(ctx, n - 1, K_PON)) {
        duk_get_prop_string(ctx, n - 1, K_PON);
        duk_replace(ctx, n - 1);
        modo = DISPATCH_PROPERTYPUT;
    }
    std::vector<Variant> valores(static_cast<size_t>(n)); // no allocation for none
    for (duk_idx_t i = 0; i < n; ++i)
        puente_lee(ctx, i, valores[static_cast<size_t>(n - 1 - i)]);
    Variant r;
    Excepcion ex;
    // A null Despacho, for example one cleared by the finalizer, fails with E_FAIL.
    int32_t hr = d ? d->invoca(id, modo, Parametros{valores}, &r, &ex) : E_FAIL;
    if (host && host->estado() >= SCRIPT_PARADO)
        puente_lanza(ctx, E_FAIL, "");
    if (fallo_hr(hr)) {
        // A member that failed the run (state 2) recorded why: the script's error says it.
        if (ex.descripcion.empty() && hr == E_FAIL && host && host->estado() == SCRIPT_FALLO &&
            *ultimo_error)
            ex.descripcion = ultimo_error;
        puente_lanza(ctx, hr, ex.descripcion.empty() ? nullptr : ex.descripcion.c_str());
    }
    if (r.tipo() == VT_I4) { // the common case, without the general conversion
        duk_push_int(ctx, r.i4());
        return 1;
    }
    puente_empuja(ctx, r);
    return 1;
}

// A member called: o.m(args).
duk_ret_t miembro_llama(duk_context* ctx)
{
    int32_t id;
    Despacho* d = despacho_de_miembro(ctx, id);
    // METHOD together with PROPERTYGET lets o.m() reach members that are properties as well as
    // methods.
    return invoca_y_empuja(ctx, d, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, duk_get_top(ctx));
}

// A member used as a value: its valueOf/toString (this = the member function).
duk_ret_t miembro_valor(duk_context* ctx)
{
    // `this` is the member function when called as f.valueOf(), f.toString() or through
    // Symbol.toPrimitive; any other receiver is a TypeError.
    duk_push_this(ctx);
    if (!duk_is_function(ctx, -1))
        return DUK_RET_TYPE_ERROR;
    int32_t id;
    Despacho* d = despacho_de_funcion(ctx, -1, id);
    duk_pop(ctx);
    return invoca_y_empuja(ctx, d, id, DISPATCH_PROPERTYGET, 0);
}

// Placeholder for toString/valueOf on objects that do not know those names.
duk_ret_t objeto_texto(duk_context* ctx)
{
    duk_push_string(ctx, "[object]");
    return 1;
}


// A member function of the object whose proxy target is at `objetivo`.
void empuja_miembro(duk_context* ctx, duk_idx_t objetivo, Despacho* d, int32_t id)
{
    objetivo = duk_normalize_index(ctx, objetivo);
    duk_push_c_function(ctx, miembro_llama, DUK_VARARGS);
    duk_set_magic(ctx, -1, id >= INT16_MIN + 1 && id <= INT16_MAX ? id : INT16_MIN);
    duk_push_int(ctx, id);
    duk_put_prop_string(ctx, -2, K_ID);
    duk_dup(ctx, objetivo);
    duk_put_prop_string(ctx, -2, K_DUENO);
    duk_push_pointer(ctx, d);
    duk_put_prop_string(ctx, -2, K_PTR);
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, K_PROTO);
    // The stack is function, stash, prototype: the prototype goes onto the function at -3, then
    // the stash is popped.
    duk_set_prototype(ctx, -3);
    duk_pop(ctx);
}

// get(target, key, receiver)
duk_ret_t trampa_get(duk_context* ctx)
{
    // Of all symbols, only K_OBJ is answered, from the target, so puente_lee can find the Despacho
    // through the proxy. Every other symbol and any non-string key reads as undefined.
    if (duk_is_symbol(ctx, 1)) {
        duk_size_t n;
        const char* k = duk_get_lstring(ctx, 1, &n);
        if (n == sizeof(K_OBJ) - 1 && !std::memcmp(k, K_OBJ, n)) {
            duk_get_prop_string(ctx, 0, K_OBJ);
            return 1;
        }
    }
    if (!duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1)) {
        duk_push_undefined(ctx);
        return 1;
    }
    duk_size_t largo;
    const char* clave = duk_get_lstring(ctx, 1, &largo);
    // Members already asked for, by their spelling: the cached function.
    char cache[128];
    // The cache key is 0xFF 'm' plus the name, stored as a hidden property on the target. Names of
    // 125 bytes or more are not cached. Spellings differing only in case get separate entries even
    // when they map to one id.
    bool cacheable = largo + 3 < sizeof cache;
    if (cacheable) {
        cache[0] = '\xFF';
        cache[1] = 'm';
        std::memcpy(cache + 2, clave, largo);
        // On a miss the pushed undefined is popped below.
        if (duk_get_prop_lstring(ctx, 0, cache, largo + 2))
            return 1;
        duk_pop(ctx);
    }
    Despacho* d = despacho_de_objetivo(ctx, 0);
    int32_t id = 0;
    std::string nombre = de_utf8(clave);
    // An unknown name, or a cleared Despacho, throws member-not-found. The exceptions are
    // toString/valueOf, which return "[object]", and toJSON, then, constructor and inspect, which
    // read as undefined.
    if (!d || fallo_hr(d->id_de_nombre(nombre, id))) {
        if (!std::strcmp(clave, "toString") || !std::strcmp(clave, "valueOf")) {
            duk_push_c_function(ctx, objeto_texto, 0);
            return 1;
        }
        if (!std::strcmp(clave, "toJSON") || !std::strcmp(clave, "then") ||
            !std::strcmp(clave, "constructor") || !std::strcmp(clave, "inspect")) {
            duk_push_undefined(ctx);
            return 1;
        }
        puente_lanza(ctx, DISP_E_MEMBERNOTFOUND, nullptr);
    }
    // Members reported as values are read at once with a get, after the stack is emptied so there
    // are no arguments. They are not cached, so each read calls again.
    if (auto* bas = dynamic_cast<Cbas*>(d); bas && bas->miembro_es_valor(id)) {
        duk_set_top(ctx, 0);
        return invoca_y_empuja(ctx, d, id, DISPATCH_PROPERTYGET, 0);
    }
    empuja_miembro(ctx, 0, d, id);
    if (cacheable) {
        duk_dup(ctx, -1);
        duk_put_prop_lstring(ctx, 0, cache, largo + 2);
    }
    return 1;
}

// set(target, key, value, receiver): a put is a one-argument call.
duk_ret_t trampa_set(duk_context* ctx)
{
    // Value-only assignment: the value moves to index 0 and the stack is cut to it. The put's
    // pushed result is ignored, and true is returned so the assignment counts as done; a failed
    // put throws instead.
    if (!duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1))
        return DUK_RET_TYPE_ERROR;
    Despacho* d = despacho_de_objetivo(ctx, 0);
    int32_t id = 0;
    if (!d || fallo_hr(d->id_de_nombre(de_utf8(duk_get_string(ctx, 1)), id)))
        puente_lanza(ctx, DISP_E_MEMBERNOTFOUND, nullptr);
    duk_dup(ctx, 2);
    duk_replace(ctx, 0);
    duk_set_top(ctx, 1);
    invoca_y_empuja(ctx, d, id, DISPATCH_PROPERTYPUT, 1);
    duk_push_true(ctx);
    return 1;
}

// `in` is true only when id_de_nombre knows the name; the target's own properties do not count.
duk_ret_t trampa_has(duk_context* ctx)
{
    Despacho* d = despacho_de_objetivo(ctx, 0);
    int32_t id = 0;
    duk_push_boolean(ctx, d && duk_is_string(ctx, 1) && !duk_is_symbol(ctx, 1) &&
                              !fallo_hr(d->id_de_nombre(de_utf8(duk_get_string(ctx, 1)), id)));
    return 1;
}

// Undoes the agrega_ref of empuja_objeto. The pointer is cleared first, so a second run or a later
// read sees null instead of a released object.
duk_ret_t finaliza_objeto(duk_context* ctx)
{
    duk_get_prop_string(ctx, 0, K_OBJ);
    auto* d = static_cast<Despacho*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    if (d) {
        duk_push_pointer(ctx, nullptr);
        duk_put_prop_string(ctx, 0, K_OBJ);
        d->libera();
    }
    return 0;
}

// A Cmatriz_js goes back as a new script array copied from its elements, with no proxy. Any other
// object becomes a proxy around a target that holds one reference.
void empuja_objeto(duk_context* ctx, Despacho* d)
{
    if (auto* m = dynamic_cast<Cmatriz_js*>(d)) {
        duk_idx_t a = duk_push_array(ctx);
        duk_uarridx_t i = 0;
        for (const Variant& e : *m->elementos) {
            puente_empuja(ctx, e);
            duk_put_prop_index(ctx, a, i++);
        }
        return;
    }
    duk_idx_t objetivo = duk_push_object(ctx);
    d->agrega_ref();
    duk_push_pointer(ctx, d);
    duk_put_prop_string(ctx, -2, K_OBJ);
    duk_push_c_function(ctx, finaliza_objeto, 1);
    duk_set_finalizer(ctx, -2);
    // An object with a member table gets its members bound once, as plain properties that
    // are read without a trap (the compiler writes member names as the tables do).
    auto* bas = dynamic_cast<Cbas*>(d);
    // With a member table, every member is bound once as a property of the target, and the table
    // handler has no get trap. Reads therefore reach those properties directly, and names outside
    // the table read as ordinary missing properties.
    std::span<const Cbas::Miembro> tabla = bas ? bas->miembros() : std::span<const Cbas::Miembro>{};
    for (const Cbas::Miembro& m : tabla) {
        std::string n = a_utf8(m.nombre);
        empuja_miembro(ctx, objetivo, d, m.id);
        duk_put_prop_lstring(ctx, objetivo, n.data(), n.size());
    }
    duk_push_heap_stash(ctx);
    // The stack is target, handler, which duk_push_proxy replaces with the proxy.
    duk_get_prop_string(ctx, -1, tabla.empty() ? K_MANEJADOR : K_MANEJADOR_TABLA);
    duk_remove(ctx, -2);
    duk_push_proxy(ctx, 0);
}
} // namespace

namespace
{
// get(target, key, receiver) of a global read as its value.
duk_ret_t trampa_global_get(duk_context* ctx)
{
    // The target is a function. Symbols and properties it has, inherited ones included (such as
    // call or apply), come from it. Any other key calls it with no arguments and reads the key
    // from the result, or gives undefined if the result is not an object: g.x reads g().x.
    bool propia = duk_is_symbol(ctx, 1);
    if (!propia) {
        duk_dup(ctx, 1);
        propia = duk_has_prop(ctx, 0);
    }
    if (propia) {
        duk_dup(ctx, 1);
        duk_get_prop(ctx, 0);
        return 1;
    }
    duk_dup(ctx, 0);
    duk_call(ctx, 0);
    if (!duk_is_object(ctx, -1)) {
        duk_push_undefined(ctx);
        return 1;
    }
    duk_dup(ctx, 1);
    duk_get_prop(ctx, -2);
    return 1;
}
// set(target, key, value, receiver) of a global read as its value: the value's property.
duk_ret_t trampa_global_set(duk_context* ctx)
{
    // Each write calls the function again; a non-object result is a TypeError.
    duk_dup(ctx, 0);
    duk_call(ctx, 0);
    if (!duk_is_object(ctx, -1))
        return DUK_RET_TYPE_ERROR;
    duk_dup(ctx, 1);
    duk_dup(ctx, 2);
    duk_put_prop(ctx, -3);
    duk_push_true(ctx);
    return 1;
}
} // namespace

void puente_global_valor(duk_context* ctx)
{
    // Stack: function, handler; the proxy replaces both.
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, K_MANEJADOR_GLOBAL);
    duk_remove(ctx, -2);
    duk_push_proxy(ctx, 0);
}

duk_ret_t puente_marca_pon(duk_context* ctx)
{
    // Wraps argument 0 in an object under K_PON; invoca_y_empuja recognizes it only as the last
    // argument of a member call.
    duk_push_object(ctx);
    duk_dup(ctx, 0);
    duk_put_prop_string(ctx, -2, K_PON);
    return 1;
}

// Fills the stash with the three proxy handlers and the member-function prototype, all read later
// by key.
void puente_inicia(duk_context* ctx)
{
    duk_push_heap_stash(ctx);
    duk_push_object(ctx);
    duk_push_c_function(ctx, trampa_get, 3);
    duk_put_prop_string(ctx, -2, "get");
    duk_push_c_function(ctx, trampa_set, 4);
    duk_put_prop_string(ctx, -2, "set");
    duk_push_c_function(ctx, trampa_has, 2);
    duk_put_prop_string(ctx, -2, "has");
    duk_put_prop_string(ctx, -2, K_MANEJADOR);
    // Objects with a member table: puts are calls; reads go to the bound members.
    duk_push_object(ctx);
    duk_push_c_function(ctx, trampa_set, 4);
    duk_put_prop_string(ctx, -2, "set");
    duk_push_c_function(ctx, trampa_has, 2);
    duk_put_prop_string(ctx, -2, "has");
    duk_put_prop_string(ctx, -2, K_MANEJADOR_TABLA);
    duk_push_object(ctx);
    duk_push_c_function(ctx, trampa_global_get, 3);
    duk_put_prop_string(ctx, -2, "get");
    duk_push_c_function(ctx, trampa_global_set, 4);
    duk_put_prop_string(ctx, -2, "set");
    duk_put_prop_string(ctx, -2, K_MANEJADOR_GLOBAL);
    // Prototype of member functions: Function.prototype plus valueOf/toString that invoke.
    duk_push_object(ctx);
    // Member functions inherit Function.prototype, so call/apply/bind still work, while this
    // prototype's valueOf/toString shadow Function's and return the member's value.
    duk_get_global_string(ctx, "Function");
    duk_get_prop_string(ctx, -1, "prototype");
    duk_remove(ctx, -2);
    duk_set_prototype(ctx, -2);
    duk_push_c_function(ctx, miembro_valor, 0);
    duk_put_prop_string(ctx, -2, "valueOf");
    duk_push_c_function(ctx, miembro_valor, 0);
    duk_put_prop_string(ctx, -2, "toString");
    // Found first by every conversion to a primitive, before the chain is walked.
    duk_get_global_string(ctx, "Symbol");
    duk_get_prop_string(ctx, -1, "toPrimitive");
    duk_remove(ctx, -2);
    // The toPrimitive hint is accepted as the one argument but not read.
    duk_push_c_function(ctx, miembro_valor, 1);
    // The stack is prototype, key, function, so the put goes onto the prototype at -3.
    duk_put_prop(ctx, -3);
    duk_put_prop_string(ctx, -2, K_PROTO);
    duk_pop(ctx);
}

// A by-reference value pushes what it points to. Arrays become script arrays indexed from 0
// whatever their lower bound, so with lower bound 1 element 1 lands at index 0; elements that
// cannot be read become undefined.
void puente_empuja(duk_context* ctx, const Variant& v)
{
    uint16_t t = v.tipo();
    if (t & VT_BYREF) {
        if (Variant* r = v.referencia())
            puente_empuja(ctx, *r);
        else
            duk_push_undefined(ctx);
        return;
    }
    if (t & VT_ARRAY) {
        duk_idx_t a = duk_push_array(ctx);
        if (const Arreglo* arr = v.arreglo()) {
            for (size_t i = 0; i < arr->numero(); ++i) {
                Variant e;
                if (arr->lee(arr->inferior() + static_cast<int32_t>(i), e) == S_OK)
                    puente_empuja(ctx, e);
                else
                    duk_push_undefined(ctx);
                duk_put_prop_index(ctx, a, static_cast<duk_uarridx_t>(i));
            }
        }
        return;
    }
    switch (t) {
    case VT_EMPTY:
    case VT_ERROR:
        duk_push_undefined(ctx);
        return;
    case VT_NULL:
        duk_push_null(ctx);
        return;
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_INT:
        duk_push_int(ctx, v.i4());
        return;
    case VT_UI4:
    case VT_UINT:
        duk_push_uint(ctx, v.ui4());
        return;
    case VT_I8:
        // 64-bit integers become doubles, which are exact only up to 2^53.
        duk_push_number(ctx, static_cast<double>(v.i8()));
        return;
    case VT_UI8:
        duk_push_number(ctx, static_cast<double>(v.ui8()));
        return;
    case VT_R4:
        duk_push_number(ctx, v.r4());
        return;
    case VT_R8:
        duk_push_number(ctx, v.r8());
        return;
    case VT_BOOL:
        duk_push_boolean(ctx, v.logico());
        return;
    case VT_BSTR: {
        std::string s = a_u8(v.bstr());
        duk_push_lstring(ctx, s.data(), s.size());
        return;
    }
    case VT_DATE:
        duk_get_global_string(ctx, "Date");
        // E.g. 25570.0 gives (25570-25569)*86400000 = 86400000 ms, rounded to whole milliseconds.
        duk_push_number(ctx, std::round((v.fecha() - DIAS_1899_A_1970) * MS_DIA));
        duk_new(ctx, 1);
        return;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        // VT_UNKNOWN is pushed as an object only if it is also a Despacho, and as null otherwise.
        Despacho* d = t == VT_DISPATCH ? v.despacho() : dynamic_cast<Despacho*>(v.desconocido());
        if (d)
            empuja_objeto(ctx, d);
        else
            duk_push_null(ctx);
        return;
    }
    default: {
        // Any other type is tried as a double through cambia_tipo, and is undefined if that fails.
        Variant r;
        if (cambia_tipo(r, v, VT_R8) == S_OK)
            duk_push_number(ctx, r.r8());
        else
            duk_push_undefined(ctx);
    }
    }
}

void puente_lee(duk_context* ctx, duk_idx_t idx, Variant& v)
{
    // Normalized so that the pushes in the object branches do not shift idx.
    idx = duk_normalize_index(ctx, idx);
    switch (duk_get_type(ctx, idx)) {
    case DUK_TYPE_UNDEFINED:
    case DUK_TYPE_NONE:
        v.limpia();
        return;
    case DUK_TYPE_NULL:
        v.pon_nulo();
        return;
    case DUK_TYPE_BOOLEAN:
        v.pon_logico(duk_get_boolean(ctx, idx));
        return;
    case DUK_TYPE_NUMBER: {
        double x = duk_get_number(ctx, idx);
        // 3.0 becomes I4 3, while 3.5 and 2147483648 become R8; -0 stays R8 so its sign survives.
        if (x == std::floor(x) && x >= -2147483648.0 && x <= 2147483647.0 &&
            !(x == 0 && std::signbit(x)))
            v.pon_i4(static_cast<int32_t>(x));
        else
            v.pon_r8(x);
        return;
    }
    case DUK_TYPE_STRING: {
        duk_size_t n;
        const char* s = duk_get_lstring(ctx, idx, &n);
        v.pon_bstr(de_u8(s, n));
        return;
    }
    case DUK_TYPE_OBJECT:
        break;
    default:
        v.limpia();
        return;
    }
    // A host object: its target holds the Despacho.
    if (duk_is_function(ctx, idx)) {
        // A member function taken as a value: its value.
        if (duk_has_prop_string(ctx, idx, K_PTR)) {
            int32_t id;
            Despacho* d = despacho_de_funcion(ctx, idx, id);
            Variant r;
            if (d && !fallo_hr(d->invoca(id, DISPATCH_PROPERTYGET, Parametros{}, &r, nullptr))) {
                v = std::move(r);
                return;
            }
        }
        v.limpia();
        return;
    }
    if (duk_is_array(ctx, idx)) {
        // The elements are copied recursively into a new object, so later script changes to the
        // array are not seen from C++.
        auto* m = new Cmatriz_js;
        duk_size_t n = duk_get_length(ctx, idx);
        m->elementos->resize(n);
        for (duk_size_t i = 0; i < n; ++i) {
            duk_get_prop_index(ctx, idx, static_cast<duk_uarridx_t>(i));
            puente_lee(ctx, -1, (*m->elementos)[i]);
            duk_pop(ctx);
        }
        v.pon_despacho(m);
        return;
    }
    // Date objects: their time value.
    duk_get_global_string(ctx, "Date");
    bool es_fecha = duk_instanceof(ctx, idx, -1);
    duk_pop(ctx);
    if (es_fecha) {
        duk_get_prop_string(ctx, idx, "getTime");
        duk_dup(ctx, idx);
        duk_call_method(ctx, 0);
        double ms = duk_get_number(ctx, -1);
        duk_pop(ctx);
        // The inverse of the push: 0 ms gives 25569.0.
        v.pon_fecha(ms / MS_DIA + DIAS_1899_A_1970);
        return;
    }
    // A proxy of ours: the Despacho behind it (read through the get trap of the hidden key).
    if (duk_get_prop_string(ctx, idx, K_OBJ) && duk_is_pointer(ctx, -1)) {
        auto* d = static_cast<Despacho*>(duk_get_pointer(ctx, -1));
        duk_pop(ctx);
        v.pon_despacho(d);
        return;
    }
    // Pops the failed lookup; any other object arrives as an empty array object, with length 0.
    duk_pop(ctx);
    v.pon_despacho(new Cmatriz_js);
}
