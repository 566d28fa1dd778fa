#include "app/budget/cantidad.h"

#include <cstring>

#include "framework/core/campos.h"
#include "framework/core/numtex.h"
#include "framework/script/Cexpresion.h"

namespace
{

// The multiplication signs of a typed quantity: the 1252 "×" (0xD7), "x", "X" and "*".
constexpr const char* SIGNOS_POR = "\xD7xX*";

} // namespace

int lee_cantidad(const char* texto, double& valor)
{
    if (!texto || !*texto || !std::strpbrk(texto + 1, "+-*/^()")) {
        valor = texto_a_real(texto);
        return 0;
    }
    // The evaluator of the script layer reads the formula; installing it here makes sure
    // that linking the budget engine is enough to have it.
    inicia_formulas();
    double v = 0;
    Cexpresion x;
    if (x.evalua_doble(texto, v) != 0)
        return -1; // the evaluator recorded why
    valor = v;
    return 0;
}

double evalua_cantidad(const char* texto)
{
    double v = 0;
    return lee_cantidad(texto, v) == 0 ? v : 0;
}

Ccantidad_tecleada separa_cantidad(const char* texto)
{
    const std::string t = recortado(texto ? texto : "");
    Ccantidad_tecleada r;
    const size_t p = t.find_first_of(SIGNOS_POR);
    if (p == std::string::npos) {
        r.cantidad = t;
        return r;
    }
    r.factor = recortado(t.substr(0, p));
    r.cantidad = recortado(t.substr(p + 1));
    return r;
}
