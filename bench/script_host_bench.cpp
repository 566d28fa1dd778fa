// The script host's cost per call: a script loop of 1,000,000 calls of a built-in, and of
// 1,000,000 property reads of a C++ object (the time object's `hors`), beside the same loop
// calling a plain Duktape C function on a bare engine. Prints the ratios (goal <= 3).
#include <cstdio>

#include "bench/informe.h"
#include "duktape.h"
#include "framework/core/mem.h"
#include "framework/script/Cscript.h"

namespace
{
// VUELTAS must equal the loop count written into the script texts, because main divides each
// whole-call time by it to give the per-call time.
constexpr int VUELTAS = 1000000;

// Host is a Cscript whose fin_ejecucion override does nothing, so the benchmarks can create one
// directly.
struct Host : Cscript {
    void fin_ejecucion() override {}
};

// The engine is started and the preparation script run once, outside the timed loop. Each
// iteration then evaluates only the short call text, so one iteration is one call of f() and its
// one million inner calls.
void corre(benchmark::State& st, const char* preparacion, const char* bucle)
{
    Host h;
    if (h.arranca_motor_script() != 0 || h.ejecuta(preparacion, "bench") != 0) {
        st.SkipWithError(ultimo_error);
        return;
    }
    for (auto _ : st) {
        if (h.evalua_texto(bucle, "bench") != 0) {
            st.SkipWithError(ultimo_error);
            return;
        }
    }
}

void BM_incorporada(benchmark::State& st)
{
    corre(st, "function f() { var s = 0; for (var i = 0; i < 1000000; i++) s += hoy(); return s; }",
          "f()");
}

void BM_propiedad(benchmark::State& st)
{
    corre(st,
          "var h = Chor(7, 0, 0);\n"
          "function f() { var s = 0; for (var i = 0; i < 1000000; i++) s += h.hors; return s; }",
          "f()");
}

// nada pushes a constant integer; returning 1 tells Duktape that the top of the stack is the
// function's result.
duk_ret_t nada(duk_context* ctx)
{
    duk_push_int(ctx, 20240101);
    return 1;
}

void BM_c_duktape(benchmark::State& st)
{
    duk_context* ctx = duk_create_heap_default();
    // DUK_VARARGS turns off argument-count checking, so the call does as little work as the engine
    // allows.
    duk_push_c_function(ctx, nada, DUK_VARARGS);
    duk_put_global_string(ctx, "nada");
    duk_eval_string_noresult(
        ctx, "function f() { var s = 0; for (var i = 0; i < 1000000; i++) s += nada(); return s; }");
    for (auto _ : st) {
        // duk_eval_string leaves f()'s result on the value stack. Reading it keeps the call from
        // being optimised away, and the pop keeps the stack from growing on every iteration.
        duk_eval_string(ctx, "f()");
        benchmark::DoNotOptimize(duk_get_number(ctx, -1));
        duk_pop(ctx);
    }
    duk_destroy_heap(ctx);
}

BENCHMARK(BM_incorporada)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_propiedad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_c_duktape)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    // Each time is for one f() call, that is VUELTAS inner calls: 0.050 s for a run gives 0.050 us
    // per call.
    const double b = informe.segundos("BM_incorporada"), p = informe.segundos("BM_propiedad"),
                 c = informe.segundos("BM_c_duktape");
    // Each time must be positive before main prints anything, because a missing run would leave a
    // per-call time or a ratio meaningless.
    if (b > 0 && p > 0 && c > 0) {
        std::printf("\n%d calls: built-in %.3f us, property read %.3f us, plain C function %.3f us\n",
                    VUELTAS, b * 1e6 / VUELTAS, p * 1e6 / VUELTAS, c * 1e6 / VUELTAS);
        std::printf("ratio built-in / plain %.2f, property / plain %.2f (goal <= 3)\n", b / c, p / c);
    }
    benchmark::Shutdown();
    return 0;
}
