// What the host relies on in our Duktape build: the execution check stops a loop that
// catches every error, and integers stay exact (fast integers).
#include <gtest/gtest.h>

#include <string>

#include "duktape.h"
#include "platform/scripting/vigia.h"

namespace
{
struct Vigia : cubrel_vigia {
    int llamadas = 0;
    int hasta = 0;
};

int para_tras(cubrel_vigia* v)
{
    auto* w = static_cast<Vigia*>(v);
    return ++w->llamadas >= w->hasta;
}

std::string corre(duk_context* ctx, const char* codigo)
{
    if (duk_peval_string(ctx, codigo) != 0) {
        std::string e = duk_safe_to_string(ctx, -1);
        duk_pop(ctx);
        return "ERR " + e;
    }
    std::string r = duk_safe_to_string(ctx, -1);
    duk_pop(ctx);
    return r;
}
} // namespace

TEST(motor, la_comprobacion_de_ejecucion_para_un_bucle)
{
    Vigia v;
    v.parar = para_tras;
    v.hasta = 3;
    duk_context* ctx = duk_create_heap(nullptr, nullptr, nullptr, &v, nullptr);
    std::string r = corre(ctx, "var n = 0; while (true) { try { n++; } catch (e) {} } n");
    // The check raised inside the try until it hit outside it; the loop ended either way.
    EXPECT_EQ(r.rfind("ERR RangeError", 0), 0u) << r;
    EXPECT_GE(v.llamadas, 3);
    duk_destroy_heap(ctx);
}

TEST(motor, sin_vigia_no_para)
{
    duk_context* ctx = duk_create_heap(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(corre(ctx, "var s = 0; for (var i = 0; i < 300000; i++) s += i; s"), "44999850000");
    duk_destroy_heap(ctx);
}
