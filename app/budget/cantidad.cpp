#include "app/budget/cantidad.h"

#include <cstring>

#include "framework/core/numtex.h"
#include "framework/script/Cexpresion.h"

namespace
{

// The multiplication signs of a typed quantity: the 1252 "×" (0xD7), "x", "X" and "*".
constexpr const char* SIGNOS_POR = "\xD7xX*";

std::string recorta_cantidad(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ')
        ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ')
        --b;
    return s.substr(a, b - a);
}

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
    const std::string t = recorta_cantidad(texto ? texto : "");
    Ccantidad_tecleada r;
    const size_t p = t.find_first_of(SIGNOS_POR);
    if (p == std::string::npos) {
        r.cantidad = t;
        return r;
    }
    r.factor = recorta_cantidad(t.substr(0, p));
    r.cantidad = recorta_cantidad(t.substr(p + 1));
    return r;
}
