// The bridge between the engine's values and the automation values: Variant <-> script
// value, script objects as proxies with automation rules, script arrays as enumerable
// dispatch objects. Internal to the host.
#pragma once
#include "duktape.h"
#include "platform/automation/Despacho.h"

class Cscript;

/// Prepares the heap's stash (proxy handler, member prototype); once per engine.
void puente_inicia(duk_context* ctx);
/// The host function that marks the value of a put with arguments (REESCRIBE_PON).
duk_ret_t puente_marca_pon(duk_context* ctx);
/// Replaces the function on top of the stack by a proxy of it whose property reads, other
/// than the function's own, read the property of the value the function returns, and whose
/// property writes write the value's property.
void puente_global_valor(duk_context* ctx);
/// Pushes the script value of a Variant (arrays built through the engine API).
void puente_empuja(duk_context* ctx, const Variant& v);
/// The Variant of the value at `idx`: integral numbers within int32 are VT_I4, other
/// numbers VT_R8, Date VT_DATE, undefined VT_EMPTY, null VT_NULL, arrays and host objects
/// VT_DISPATCH.
void puente_lee(duk_context* ctx, duk_idx_t idx, Variant& v);
/// Throws the script error of a failed call (never returns).
[[noreturn]] void puente_lanza(duk_context* ctx, int32_t hr, const char* detalle);
/// The text of a status code as the script sees it.
const char* descripcion_hresult(int32_t hr);
