/*
 * Unit tests of the expression evaluator: stack conversions between integers, reals, texts and
 * typed data; variable naming and reading; whole evaluations; the trace; the text cap; and the
 * hooks for external names and functions. Each test builds its own context, and most compare
 * results and the last error message exactly. Two subclasses drive the hooks: one supplies a named
 * value or fails, the other throws an allocation failure or evaluates a nested formula from inside
 * a function.
 */
#include "framework/script/Cexpresion.h"

#include <cstring>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/script/tests/apoyo.h"

namespace
{

/// A context whose name hook answers "ancho" with 2.5 and fails on "roto".
class Cmedicion : public Cexpresion
{
public:
    int variable_externa(const char* nombre) override
    {
        ++preguntas;
        // Records conserva_pila as seen inside the hook, so the test can check it is set during
        // the lookup and restored afterwards.
        conserva_durante = conserva_pila;
        if (std::strcmp(nombre, "ancho") == 0)
            return apila_doble(2.5, 2);
        if (std::strcmp(nombre, "roto") == 0)
            return error_pon("sin medida");
        // Any other name is declined, so the evaluator treats it as an ordinary variable.
        return EXP_NO_ES_MIO;
    }
    int preguntas = 0;
    int conserva_durante = 0;
};

/// A context whose function hook runs into an allocation failure ("agota") or evaluates
/// its text argument in a nested evaluation ("sub").
class Cgancho_funciones : public Cexpresion
{
public:
    int funcion_externa(char* nombre, int argumentos) override
    {
        if (std::strcmp(nombre, "agota") == 0)
            throw std::bad_alloc();
        if (std::strcmp(nombre, "sub") != 0 || argumentos != 1)
            return EXP_NO_ES_MIO;
        Clis t(1);
        if (saca_texto(t))
            return EXP_FALLO;
        // The nested calcula would otherwise empty the stack the outer evaluation is still using;
        // the previous setting is put back after it.
        const int guarda = conserva_pila;
        conserva_pila = 1;
        const int e = calcula(t.texto());
        conserva_pila = guarda;
        return e;
    }
};

} // namespace

// Halves round away from zero and values outside the range clamp to ±2147483647, the low end
// included.
TEST(Cexpresion, TakingARealAsAnIntegerRoundsAndClamps)
{
    struct Caso {
        double x;
        int32_t esperado;
    };
    const Caso casos[] = {
        {2.5, 3}, {-2.5, -3}, {2.49, 2}, {3000000000.0, 2147483647}, {-3000000000.0, -2147483647}};
    Cexpresion x;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.x);
        ASSERT_EQ(x.apila_doble(c.x), 0);
        int32_t v = 0;
        ASSERT_EQ(x.saca_entero(v), 0);
        EXPECT_EQ(v, c.esperado);
    }
    EXPECT_EQ(x.numero_pila(), 0);
}

// Values below the tolerance read as false, the tolerance itself as true, and an empty text as
// false.
TEST(Cexpresion, TakingALogicalUsesTheTolerance)
{
    Cexpresion x;
    bool v = true;
    ASSERT_EQ(x.apila_doble(0.000009), 0);
    ASSERT_EQ(x.saca_logico(v), 0);
    EXPECT_FALSE(v);
    ASSERT_EQ(x.apila_doble(0.00001), 0);
    ASSERT_EQ(x.saca_logico(v), 0);
    EXPECT_TRUE(v);
    ASSERT_EQ(x.apila_texto(""), 0);
    ASSERT_EQ(x.saca_logico(v), 0);
    EXPECT_FALSE(v);
}

// Only the number at the front of a text is read: "12abc" gives 12, and under EXP_PUNTO_DOS_PUNTOS
// "1,5" stops at the comma and gives 1.
TEST(Cexpresion, TextsBecomeNumbersByTheNumberSyntaxUnlessStrict)
{
    Cseparadores s(',', '.', ';');
    struct Caso {
        int formato;
        const char* texto;
        double valor;
    };
    const Caso casos[] = {{EXP_REGIONAL, "1.234,5", 1234.5},
                          {EXP_REGIONAL, "12abc", 12},
                          {EXP_PUNTO_COMA, "1.5xyz", 1.5},
                          {EXP_PUNTO_DOS_PUNTOS, "1,5", 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        Cexpresion x;
        x.formato_numeros = static_cast<uint8_t>(c.formato);
        ASSERT_EQ(x.apila_texto(c.texto), 0);
        double v = 0;
        ASSERT_EQ(x.saca_doble(v), 0);
        EXPECT_DOUBLE_EQ(v, c.valor);
    }
    Cexpresion x;
    x.estricto = 1;
    ASSERT_EQ(x.apila_texto("12"), 0);
    double v = 7;
    EXPECT_NE(x.saca_doble(v), 0);
    EXPECT_STREQ(ultimo_error, "MODO ESTRICTO: Tipo de dato incorrecto ()");
    // The strict refusal still zeroes the output and leaves the value on the stack.
    EXPECT_EQ(v, 0);               // zeroed before anything else
    EXPECT_EQ(x.numero_pila(), 1); // the value stays
}

TEST(Cexpresion, RealsBecomeTextsWithTheirDecimals)
{
    Cseparadores s(',', '.', ';');
    struct Caso {
        int formato;
        double x;
        int decimales;
        const char* tomado; // taken: with its decimals
        const char* leido;  // read from a variable: the shortest form
    };
    const Caso casos[] = {{EXP_PUNTO_COMA, 1234.5, 2, "1234.50", "1234.5"},
                          {EXP_REGIONAL, 1234.5, 2, "1.234,50", "1.234,5"},
                          {EXP_REGIONAL, 2, -1, "2", "2"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tomado);
        Cexpresion x;
        x.formato_numeros = static_cast<uint8_t>(c.formato);
        ASSERT_EQ(x.apila_doble(c.x, c.decimales), 0);
        char b[32];
        ASSERT_EQ(x.saca_texto_buffer(b, sizeof b), 0);
        EXPECT_STREQ(b, c.tomado);
        ASSERT_EQ(x.pon_doble("v", c.x, c.decimales), 0);
        Clis t(1);
        ASSERT_EQ(x.lee_texto("v", t), 0);
        EXPECT_STREQ(t.texto(), c.leido);
    }
}

// A 4-byte buffer gets 3 characters and the terminator.
TEST(Cexpresion, BuffersAreCutAndTerminated)
{
    Cexpresion x;
    ASSERT_EQ(x.apila_texto("abcdef"), 0);
    char b[4] = {'x', 'x', 'x', 'x'};
    ASSERT_EQ(x.saca_texto_buffer(b, sizeof b), 0);
    EXPECT_STREQ(b, "abc");
}

// Positions from 0 count from the bottom and negative ones from the top, -1 being the top; with i,
// s, d stacked, 3 and -4 are both out of range.
TEST(Cexpresion, StackPositionsCountFromBothEnds)
{
    Cexpresion x;
    ASSERT_EQ(x.apila_entero(1), 0);
    ASSERT_EQ(x.apila_texto("dos"), 0);
    ASSERT_EQ(x.apila_doble(3.5, 1), 0);
    EXPECT_EQ(x.tipo_pila(0), 'i');
    EXPECT_EQ(x.tipo_pila(-1), 'd');
    EXPECT_EQ(x.tipo_pila(-2), 's');
    EXPECT_EQ(x.tipo_pila(3), EXP_FALLO);
    EXPECT_STREQ(ultimo_error, "No hay datos en la pila");
    int32_t v = 0;
    EXPECT_NE(x.saca_entero(v, -4), 0);
    ASSERT_EQ(x.saca_entero(v, 0), 0);
    EXPECT_EQ(v, 1);
    // After the integer is taken only "dos" and 3.5 remain, so position 0 is the text and -1 the
    // real.
    ASSERT_EQ(x.quita_pila(0), 0);
    double d = 0;
    int decimales = 0;
    ASSERT_EQ(x.saca_doble(d, -1, &decimales), 0);
    EXPECT_EQ(d, 3.5);
    EXPECT_EQ(decimales, 1);
    EXPECT_EQ(x.numero_pila(), 0);
}

// Names are cut to 13 characters, accept characters such as $, @, ':', '.' and non-ASCII letters,
// and are case-sensitive.
TEST(Cexpresion, VariablesAreNamedWithinTheAlphabetAndThirteenCharacters)
{
    Cexpresion x;
    int pos = -1;
    ASSERT_EQ(x.variable("abcdefghijklmnop", &pos), 0);
    EXPECT_STREQ(x.dato_variable(pos)->nombre, "abcdefghijklm");
    EXPECT_EQ(x.busca_variable("abcdefghijklm"), pos + 1);
    ASSERT_EQ(x.variable("Año_$@:.µ", &pos), 0);
    EXPECT_EQ(x.busca_variable("año_$@:.µ"), 0); // case counts

    for (const char* mal : {"a b", "a-b", "", "a!"}) {
        SCOPED_TRACE(mal);
        EXPECT_NE(x.variable(mal), 0);
        EXPECT_EQ(std::string(ultimo_error),
                  std::string("Nombre de variable incorrecto (") + mal + ")");
    }
    // Under the strict mode a long name is refused instead of cut; sin_creacion refuses unknown
    // names, so the count stays at the two made before.
    x.estricto = 1;
    EXPECT_NE(x.variable("nopqrstuvwxyzab"), 0);
    EXPECT_STREQ(ultimo_error, "MODO ESTRICTO: Nombre de variable incorrecto (nopqrstuvwxyzab)");
    x.estricto = 0;
    x.sin_creacion = 1;
    EXPECT_NE(x.variable("nueva"), 0);
    EXPECT_STREQ(ultimo_error, "No existe la variable (nueva)");
    EXPECT_EQ(x.numero_variables(), 2);
}

// Integers report -1 decimals; 2.25 read as an integer gives 2.
TEST(Cexpresion, VariablesAreSetAndReadConverted)
{
    Cexpresion x;
    ASSERT_EQ(x.pon_entero("n", 7), 0);
    ASSERT_EQ(x.pon_doble("r", 2.25, 2), 0);
    ASSERT_EQ(x.pon_texto("t", ""), 0);
    EXPECT_EQ(x.dato_variable(2)->valor.texto, nullptr); // an empty text is kept as null
    double d = 0;
    int decimales = 0;
    ASSERT_EQ(x.lee_doble("n", d, &decimales), 0);
    EXPECT_EQ(decimales, -1);
    ASSERT_EQ(x.lee_doble("r", d, &decimales), 0);
    EXPECT_EQ(decimales, 2);
    int32_t i = 0;
    ASSERT_EQ(x.lee_entero("r", i), 0);
    EXPECT_EQ(i, 2);
    bool l = true;
    ASSERT_EQ(x.lee_logico("t", l), 0);
    EXPECT_FALSE(l);
    EXPECT_EQ(x.tipo_variable("r"), 'd');

    EXPECT_NE(x.lee_entero("nada", i), 0);
    EXPECT_STREQ(ultimo_error, "No existe (nada)");
    EXPECT_EQ(x.tipo_variable("nada"), EXP_FALLO);
    EXPECT_STREQ(ultimo_error, "No existe (nada)");

    x.estricto = 1;
    EXPECT_NE(x.lee_logico("r", l), 0); // strict reading of a flag takes integers only
    EXPECT_STREQ(ultimo_error, "MODO ESTRICTO: Tipo de dato incorrecto");
    EXPECT_EQ(x.lee_logico("n", l), 0);
    // Under the strict mode an integer is not read into a text buffer, and the buffer comes back
    // empty.
    char b[8];
    EXPECT_NE(x.lee_texto_buffer("n", b, sizeof b), 0);
    EXPECT_STREQ(b, "");
}

// The scaling applies only when the third argument is true: 1500 becomes 1.5 with units 1, and
// 3000000 becomes 3 with units 2.
TEST(Cexpresion, ScaledRealsFollowTheUnits)
{
    Cexpresion x;
    x.unidades = 1;
    ASSERT_EQ(x.apila_doble(1500, 2, true), 0);
    EXPECT_EQ(x.dato_pila(-1)->valor.real, 1.5);
    EXPECT_EQ(x.dato_pila(-1)->decimales, 0);
    x.unidades = 2;
    ASSERT_EQ(x.apila_doble(3000000, 2, true), 0);
    EXPECT_EQ(x.dato_pila(-1)->valor.real, 3);
    ASSERT_EQ(x.apila_doble(1500, 2, false), 0);
    EXPECT_EQ(x.dato_pila(-1)->valor.real, 1500);
}

TEST(Cexpresion, TypedValuesGoInAndOut)
{
    Cexpresion x;
    Cdato fecha, hora, real, texto, vacio;
    fecha.pon_sin_signo(20240315);
    hora.pon_natural(143000);
    real.pon_real(2.345, 2);
    texto.pon_texto("abc");
    for (const Cdato* d : {&fecha, &hora, &real, &texto, &vacio})
        ASSERT_EQ(x.apila_dato(*d), 0);
    EXPECT_EQ(x.tipo_pila(0), 'i');
    EXPECT_EQ(x.dato_pila(0)->valor.entero, 20240315);
    EXPECT_EQ(x.tipo_pila(1), 'i');
    EXPECT_EQ(x.dato_pila(1)->valor.entero, 143000);
    EXPECT_EQ(x.tipo_pila(2), 'd');
    EXPECT_EQ(x.dato_pila(2)->decimales, 2);
    EXPECT_EQ(x.tipo_pila(3), 's');
    // An empty typed datum enters as a text.
    EXPECT_EQ(x.tipo_pila(4), 's');

    Cdato salida;
    salida.pon_texto("antes");
    ASSERT_EQ(x.saca_dato(salida, 4), 0);
    EXPECT_EQ(salida.tipo(), DATO_TEXTO);
    EXPECT_STREQ(salida.texto() ? salida.texto() : "", "");
    ASSERT_EQ(x.saca_dato(salida, 2), 0);
    EXPECT_EQ(salida.tipo(), 5);
    EXPECT_EQ(salida.decimales(), 2);
    // 2.345 comes back as 2.35 with its 2 decimals.
    EXPECT_DOUBLE_EQ(salida.real(), 2.35);
    ASSERT_EQ(x.saca_dato(salida, 0), 0);
    EXPECT_EQ(salida.entero(), 20240315);
}

TEST(Cexpresion, EvaluationsTakeTheLastValue)
{
    Cexpresion x;
    x.formato_numeros = EXP_PUNTO_COMA;
    int32_t i = 0;
    // Statements are separated by line breaks, and the result is the last one's value.
    ASSERT_EQ(x.evalua_entero("a=2\na*3", i), 0);
    EXPECT_EQ(i, 6);
    EXPECT_EQ(x.numero_pila(), 1); // the first statement's value stays
    double d = 0;
    int decimales = 0;
    ASSERT_EQ(x.evalua_doble("round(2.345,2)", d, &decimales), 0);
    EXPECT_DOUBLE_EQ(d, 2.35);
    EXPECT_EQ(decimales, 2);
    bool l = false;
    ASSERT_EQ(x.evalua_logico("1<2", l), 0);
    EXPECT_TRUE(l);
    Clis t(1);
    ASSERT_EQ(x.evalua_texto("\"ab\"+\"cd\"", t), 0);
    EXPECT_STREQ(t.texto(), "abcd");
    char b[3] = {'x', 'x', 'x'};
    // A failed evaluation leaves the buffer empty.
    EXPECT_NE(x.evalua_texto_buffer("1+", b, sizeof b), 0);
    EXPECT_STREQ(b, "");

    EXPECT_NE(x.evalua_entero("", i), 0);
    EXPECT_STREQ(ultimo_error, "No hay datos en la pila ()");
    x.estricto = 1;
    EXPECT_NE(x.evalua_entero("\"a\"", i), 0);
    EXPECT_STREQ(ultimo_error, "MODO ESTRICTO: Tipo de dato incorrecto () (\"a\")");
}

// Each calcula empties the stack first unless conserva_pila is set, so the third result stays
// beside the second.
TEST(Cexpresion, TheStackIsEmptiedUnlessKept)
{
    Cexpresion x;
    ASSERT_EQ(x.calcula("1"), 0);
    ASSERT_EQ(x.calcula("2"), 0);
    EXPECT_EQ(x.numero_pila(), 1);
    x.conserva_pila = 1;
    ASSERT_EQ(x.calcula("3"), 0);
    EXPECT_EQ(x.numero_pila(), 2);
}

TEST(Cexpresion, TheNameHookSuppliesValuesWithoutMakingVariables)
{
    Cmedicion x;
    x.formato_numeros = EXP_PUNTO_COMA;
    // ancho yields a value without becoming a variable, while b becomes a variable without value
    // and stops the evaluation.
    const Resultado r = evalua(x, "2*ancho+b");
    EXPECT_NE(r.estado, 0); // b is a variable without value
    EXPECT_EQ(x.busca_variable("ancho"), 0);
    EXPECT_NE(x.busca_variable("b"), 0);
    EXPECT_EQ(x.conserva_durante, 1);
    EXPECT_EQ(x.conserva_pila, 0);

    // With b=1: -2.5*2+1 gives -4, carrying ancho's 2 decimals.
    const Resultado s = evalua(x, "b=1\n-ancho*2+b");
    ASSERT_EQ(s.estado, 0) << s.error;
    EXPECT_EQ(s.valor, "-4");
    EXPECT_EQ(s.decimales, 2);

    const Resultado f = evalua(x, "1+roto");
    EXPECT_NE(f.estado, 0);
    EXPECT_EQ(f.error, "sin medida");
}

TEST(Cexpresion, TheTraceWritesOneLinePerEvaluation)
{
    Clis traza(1);
    Cexpresion x;
    x.formato_numeros = EXP_PUNTO_COMA;
    x.traza = &traza;
    ASSERT_EQ(x.calcula("x=2*3"), 0);
    // An assignment line shows the name, the value, dot padding and the quoted formula, ending in
    // a carriage return and line feed.
    EXPECT_STREQ(traza.texto(), "x = 6 ........................... \"x=2*3\"\r\n");

    traza.libera();
    ASSERT_EQ(x.calcula("7"), 0); // no operator: no line
    // 1.5 joins the text as the integer 2, and the array assignment's line shows the name with its
    // index and no value.
    ASSERT_EQ(x.calcula("\"abc\"+1.5"), 0);
    ASSERT_EQ(x.calcula("v{2}=1.5,2"), 0);
    ASSERT_EQ(x.calcula("round(10000,2)*1"), 0);
    EXPECT_NE(x.calcula("1+"), 0);
    EXPECT_STREQ(traza.texto(), "\"abc2\" .......................... \"\"abc\"+1.5\"\r\n"
                                "v[2] =  ......................... \"v{2}=1.5,2\"\r\n"
                                "10,000.0000 ..................... \"round(10000,2)*1\"\r\n"
                                "ERROR: 2º Operando incorrecto (1 + )\r\n");
}

TEST(Cexpresion, FormulasTypedAsNumbersUseTheEvaluator)
{
    inicia_formulas();
    EXPECT_DOUBLE_EQ(texto_a_real_expresion("2*3"), 6);
    // A failing formula gives 0 and leaves its message in ultimo_error; with the separators set by
    // s, commas are decimal points.
    EXPECT_DOUBLE_EQ(texto_a_real_expresion("-3"), -3);
    EXPECT_DOUBLE_EQ(texto_a_real_expresion("1e-5"), 0.00001);
    EXPECT_DOUBLE_EQ(texto_a_real_expresion("2*"), 0);
    EXPECT_STREQ(ultimo_error, "2º Operando incorrecto (2 * )");
    Cseparadores s(',', '.', ';');
    EXPECT_DOUBLE_EQ(texto_a_real_expresion("2*(3,5+1,25)*0,4"), 3.8);
}

TEST(Cexpresion, TextResultsAreCapped)
{
    // Forty doublings of a text grew it without limit until the process died.
    std::string cuarenta = "a=\"x\"";
    // Each line doubles a, so forty doublings must run into the text cap.
    for (int i = 0; i < 40; ++i)
        cuarenta += "\na=a+a";
    Cexpresion x;
    x.formato_numeros = EXP_PUNTO_COMA;
    const Resultado r = evalua(x, cuarenta.c_str());
    EXPECT_NE(r.estado, 0);
    EXPECT_EQ(r.error.rfind("Texto demasiado largo", 0), 0u) << r.error;

    // The last doubling that fits is kept: exactly the cap, which one more byte passes.
    const Resultado tope = evalua(x, "len(a+\"\")");
    ASSERT_EQ(tope.estado, 0) << tope.error;
    EXPECT_EQ(tope.valor, std::to_string(EXP_TEXTO_MAXIMO));
    for (const char* mas : {"a+\"y\"", "a+1", "1+a"}) {
        SCOPED_TRACE(mas);
        const Resultado m = evalua(x, mas);
        EXPECT_NE(m.estado, 0);
        EXPECT_EQ(m.error.rfind("Texto demasiado largo", 0), 0u) << m.error;
    }
}

TEST(Cexpresion, AllocationFailuresBecomeTheEvaluatorsError)
{
    Cgancho_funciones x;
    x.formato_numeros = EXP_PUNTO_COMA;
    // The exception thrown inside the function hook must surface as the evaluation's error, "Error
    // memoria".
    const Resultado r = evalua(x, "(1+(2*agota(3)))");
    EXPECT_NE(r.estado, 0);
    EXPECT_EQ(r.error, "Error memoria");
    // The context is usable afterwards, nesting included.
    const Resultado s = evalua(x, "((1+2))*(3)");
    ASSERT_EQ(s.estado, 0) << s.error;
    EXPECT_EQ(s.valor, "9");
}

TEST(Cexpresion, NestedEvaluationsFromAHookKeepTheirOwnGroups)
{
    Cgancho_funciones x;
    x.formato_numeros = EXP_PUNTO_COMA;
    // The nested formula gives (2+3)*4 = 20, so the whole is (1+20)*2 + max(1,3) = 45.
    const Resultado r = evalua(x, "(1+sub(\"((2+3))*(4)\"))*(2)+(max(1,(3)))");
    ASSERT_EQ(r.estado, 0) << r.error;
    EXPECT_EQ(r.valor, "45");
}
