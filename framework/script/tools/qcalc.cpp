// qcalc: evaluates formulas of the formula language given on the command line, one context
// for all of them, and prints each result. A tool for tests and people, not part of the
// program. Arguments and output are UTF-8.
//
//   qcalc [--formato 0|1|2] [--separadores DECIMAL MILES] [--estricto] [--base1] [--traza]
//         [--tipo] FORMULA...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/utf8.h"
#include "framework/script/Cexpresion.h"

namespace
{

int uso()
{
    std::fputs("uso: qcalc [--formato 0|1|2] [--separadores DECIMAL MILES] [--estricto] "
               "[--base1] [--traza] [--tipo] FORMULA...\n",
               stderr);
    return 2;
}

/// The value on top of the stack as the evaluator writes it for the number syntax.
std::string texto_valor(const Cexpresion& x)
{
    const Cvalexp* v = x.dato_pila(-1);
    if (!v)
        return "";
    switch (v->tipo) {
    case 'i':
        return formatea("%d", v->valor.entero);
    case 'd':
        return x.formato_numeros == EXP_REGIONAL ? real_texto_miles(v->valor.real, v->decimales)
                                                 : real_texto(v->valor.real, v->decimales);
    case 's':
        return v->valor.texto ? v->valor.texto : "";
    default:
        return "";
    }
}

} // namespace

int main(int argc, char** argv)
{
    Cexpresion x;
    Clis traza(1);
    bool con_tipo = false;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string o = argv[i];
        if (o == "--formato" && i + 1 < argc) {
            x.formato_numeros = static_cast<uint8_t>(std::atoi(argv[++i]));
        } else if (o == "--separadores" && i + 2 < argc) {
            pon_separadores(argv[i + 1], argv[i + 2]);
            i += 2;
        } else if (o == "--estricto") {
            x.estricto = 1;
        } else if (o == "--base1") {
            x.indices_base1 = 1;
        } else if (o == "--traza") {
            x.traza = &traza;
        } else if (o == "--tipo") {
            con_tipo = true;
        } else {
            return uso();
        }
    }
    if (i >= argc)
        return uso();
    int estado = 0;
    for (; i < argc && !estado; ++i) {
        estado = x.calcula(de_utf8(argv[i]).c_str());
        if (estado)
            break;
        std::string linea = texto_valor(x);
        if (con_tipo) {
            const Cvalexp* v = x.dato_pila(-1);
            const char t = v && v->tipo ? v->tipo : '-';
            linea = std::string(1, t) + formatea("(%d) ", v ? v->decimales : -1) + linea;
        }
        std::printf("%s\n", a_utf8(linea).c_str());
    }
    std::fputs(a_utf8(traza.texto()).c_str(), stdout);
    std::fflush(stdout);
    if (estado) {
        std::fprintf(stderr, "ERROR: %s\n", a_utf8(ultimo_error).c_str());
        return 1;
    }
    return 0;
}
