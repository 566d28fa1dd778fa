// Function calls: dispatch, the owner's hook, numeric, list and control built-ins.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/script/Cexpresion.h"
#include "framework/script/tests/apoyo.h"

namespace
{

/// Knows "doble" of one argument and "falla", and records what it saw.
class Cpropias : public Cexpresion
{
public:
    // The evaluator calls this for names it does not know itself. It records the name, the
    // argument count and conserva_pila as they are during the call. "doble" takes its argument
    // with saca_doble, which fails with EXP_FALLO_ARGUMENTO when nonzero, and pushes twice the
    // value. EXP_NO_ES_MIO hands the name back so the evaluator can report it as unknown.
    int funcion_externa(char* nombre, int argumentos) override
    {
        visto = nombre;
        vistos = argumentos;
        conserva_durante = conserva_pila;
        if (std::strcmp(nombre, "doble") == 0 && argumentos == 1) {
            double v = 0;
            if (saca_doble(v))
                return EXP_FALLO_ARGUMENTO;
            return apila_doble(2 * v);
        }
        if (std::strcmp(nombre, "falla") == 0)
            return error_pon("fallo propio");
        return EXP_NO_ES_MIO;
    }
    std::string visto;
    int vistos = -1;
    int conserva_durante = 0;
};

} // namespace

TEST(Funciones, Numbers)
{
    // Angles are in degrees: sin(90) is 1 and atan2(-1,-1) is -135. int and floor go down, so -2.5
    // becomes -3, and int caps 1E+20 at 2147483647. div and mod by zero give 0, and mod(-7,2)
    // keeps the sign of -7. max of two integers stays an integer, while three arguments give a
    // real.
    const CasoFormula casos[] = {
        {"1.1", "abs(-3)", 'i', "3"},
        {"1.2", "abs(-2.5)", 'd', "2.5"},
        {"1.3", "abs(round(-2.5,1))", 'd', "2.5", 1},
        {"2.1", "sin(90)", 'd', "1"},
        {"2.2", "cos(180)", 'd', "-1"},
        {"2.3", "tan(45)", 'd', "1"},
        {"2.4", "atan2(1,1)", 'd', "45"},
        {"2.5", "atan2(-1,-1)", 'd', "-135"},
        {"2.6", "asin(1)", 'd', "90"},
        {"2.7", "acos(1)", 'd', "0"}, // the arccosine
        {"2.8", "acos(0)", 'd', "90"},
        {"2.9", "atan(1)", 'd', "45"},
        {"2.10", "sqrt(16)", 'd', "4"},
        {"3.1", "int(-2.5)", 'i', "-3"},
        {"3.2", "floor(-2.5)", 'i', "-3"},
        {"3.3", "ceil(2.1)", 'i', "3"},
        {"3.4", "int(1E+20)", 'i', "2147483647"},
        {"4.1", "round(2.345,2)", 'd', "2.35", 2},
        {"4.2", "red(2.5)", 'd', "3", 0},
        {"4.3", "round(-2.5)", 'd', "-3", 0},
        {"4.4", "round(2.345,-1)", 'd', "2.345"},
        {"4.5", "round(1.23,-2)", 'd', "1.25", -2},
        {"5.1", "fmod(3,10)", 'd', "1"},
        {"5.2", "fmod(0,10)", 'd', "0"},
        {"5.3", "div(7,2)", 'i', "3"},
        {"5.4", "div(7,0)", 'i', "0"},
        {"5.5", "mod(-7,2)", 'i', "-1"},
        {"5.6", "mod(7,0)", 'i', "0"},
        {"6.1", "exp(0)", 'd', "1"},
        {"6.2", "ln(1)", 'd', "0"},
        {"6.3", "log(1000)", 'd', "3"},
        {"7.1", "max(2,3)", 'i', "3"},
        {"7.2", "max(2,3.5)", 'd', "3.5"},
        {"7.3", "min(2,3)", 'i', "2"},
        {"7.4", "max(1,5,3)", 'd', "5"},
        {"7.5", "min(4,-1,3)", 'd', "-1"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c);
}

TEST(Funciones, Lists)
{
    // Worked numbers: min0(0,4,2) is 2 and med0(0,4,2) is (4+2)/2 = 3. med(0,4,2) is 6/3 = 2. on
    // picks from the items after its first argument, counting from 0, so on(1,7,8,9) is 8.
    // on(3,...) lies past the last item, leaves no value, and makes the +1 fail.
    const CasoFormula casos[] = {
        {"1.1", "min0(0,4,2)", 'd', "2"},
        {"1.2", "min0(0,0,0)", 'd', "0"},
        {"1.3", "med0(0,4,2)", 'd', "3"},
        {"1.4", "med0(0,0,0)", 'd', "0"},
        {"1.5", "med(0,4,2)", 'd', "2"},
        {"1.6", "med(1,2)", '!', "Función desconocida o parámetros incorrectos (med) 2"},
        {"2.1", "ford(2,10,30,20)", 'i', "3"},
        {"2.2", "ford(1,10,10,5)", 'i', "2"},
        {"2.3", "ford(4,1,2,3)", '!', "Posición fuera de límites FORD(4,...)"},
        {"2.4", "ford(0,1,2,3)", '!', "Posición fuera de límites FORD(0,...)"},
        {"2.5", "ford0(1,0,5,3)", 'i', "0"},
        {"2.6", "ford0(2,0,5,3)", 'i', "2"},
        {"2.7", "ford0(3,-1,0,3)", 'i', "2"},
        {"3.1", "on(1,7,8,9)", 'i', "8"},
        {"3.2", "on(2,7,\"b\",\"c\")", 's', "c"},
        {"3.3", "on(3,7,8,9)+1", '!', "1º Operando incorrecto (on(3,7,8,9) + 1)"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c);

    Cexpresion x;
    x.formato_numeros = EXP_PUNTO_COMA;
    // A shared context is used here because the check is on the stack count after the call.
    ASSERT_EQ(x.calcula("5,on(-1,7,8,9)"), 0);
    EXPECT_EQ(x.numero_pila(), 1); // every value removed, no result
}

TEST(Funciones, Control)
{
    // A "!" before a function name negates the function's result, as in "!abs(0)", which gives 1.
    // error() turns its text into the failure message, even inside an addition. A wrongly typed
    // argument is named in the message together with the function.
    const CasoFormula casos[] = {
        {"1.1", "!abs(0)", 'i', "1"},
        {"1.2", "!abs(-2)", 'i', "0"},
        {"1.3", "!!(0)", 'i', "0"}, // the function ! negated
        {"1.4", "!!(2)", 'i', "1"},
        {"1.5", "!ftoa(0)", 'i', "0"},
        {"1.6", "!()", '!', "Tipo de dato incompatible con operador '!'"},
        {"2.1", "a=1\nexiste(\"a\")", 'i', "1"},
        {"2.2", "a\nexiste(\"a\")", 'i', "0"}, // mentioned: created without value
        {"2.3", "existe(\"nada\")", 'i', "0"},
        {"2.4", "a=1\n!existe(\"a\")", 'i', "0"},
        {"3.1", "error(\"Medida incorrecta\")", '!', "Medida incorrecta"},
        {"3.2", "1+error(\"x\")", '!', "x"},
        {"4.1", "nada(1,2)", '!', "Función desconocida o parámetros incorrectos (nada) 2"},
        {"4.2", "sqrt(q)", '!', "Tipo de dato incorrecto (q) (sqrt(..))"},
        {"4.3", "SQRT(4)", 'd', "2"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c);
}

TEST(Funciones, StrictSetIsSmall)
{
    // The third argument turns on strict mode. round(2.345,2) then keeps the value 2.345 and
    // records only 2 decimals, where the default mode gives 2.35.
    const CasoFormula casos[] = {
        {"1", "abs(-3)", 'i', "3"},
        {"2", "SQRT(4)", 'd', "2"},
        {"3", "int(2.7)", 'i', "2"},
        {"4", "round(2.345,2)", 'd', "2.345", 2},
        {"5", "atof(\"1.5\")", 'd', "1.5"},
        {"6", "ftoa(1.5)", 's', "1.5"},
        {"7", "atan2(1,1)", 'd', "45"},
        {"8", "exp(0)", '!', "Función desconocida o parámetros incorrectos (exp) 1"},
        {"9", "len(\"a\")", '!', "Función desconocida o parámetros incorrectos (len) 1"},
        {"10", "abs(\"x\")", '!', "MODO ESTRICTO: Tipo de dato incorrecto () (abs(..))"},
        {"11", "ftoa(1.5,1)", '!', "Función desconocida o parámetros incorrectos (ftoa) 2"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c, EXP_PUNTO_COMA, true);
}

TEST(Funciones, TheOwnersHookGetsUnknownFunctions)
{
    // The hook object is reused for all rows, so the checks below see what the latest row
    // recorded.
    Cpropias x;
    x.formato_numeros = EXP_PUNTO_COMA;
    comprueba_formula(x, {"1", "doble(2.5)+1", 'd', "6"});
    EXPECT_EQ(x.visto, "doble");
    EXPECT_EQ(x.vistos, 1);
    // conserva_pila reads 1 during the hook and 0 once the evaluation is over.
    EXPECT_EQ(x.conserva_durante, 1);
    EXPECT_EQ(x.conserva_pila, 0);
    // The name reaches the hook in lower case, so "DOBLE" finds "doble".
    comprueba_formula(x, {"2", "DOBLE(1)", 'd', "2"}); // lowered first
    comprueba_formula(x, {"3", "falla()", '!', "fallo propio"});
    // "falla()" reaches the hook with no arguments.
    EXPECT_EQ(x.vistos, 0);
    comprueba_formula(
        x, {"4", "doble(1,2)", '!', "Función desconocida o parámetros incorrectos (doble) 2"});
    // "doble" with two arguments was handed back, so the evaluator reported it as unknown with its
    // argument count. visto is cleared next so the sqrt row can show the hook was not called.
    x.visto.clear();
    comprueba_formula(x, {"5", "sqrt(4)", 'd', "2"}); // a built-in never reaches the hook
    EXPECT_EQ(x.visto, "");
}
