// Binary operators and assignments.
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/script/Cexpresion.h"
#include "framework/script/tests/apoyo.h"

// The cases expect division or remainder by exactly zero to give 0 rather than an error, and
// 32-bit integer results that overflow to come back as reals ('d').
TEST(Operador, Arithmetic)
{
    const CasoFormula casos[] = {
        {"1.1", "7/2", 'd', "3.5"},
        {"1.2", "7%2", 'i', "1"},
        {"1.3", "-7%2", 'i', "-1"},
        {"1.4", "7.5%2", 'd', "1.5"},
        {"1.5", "5/0", 'd', "0"},
        {"1.6", "5%0", 'i', "0"},
        {"1.7", "1/0.000005", 'd', "200000"}, // a small divisor divides; only 0 gives 0
        {"1.7b", "fmod(0.000004,0.00001)", 'd', "0.000002"},
        {"1.8", "5.0%0", 'd', "0"},
        {"1.9", "2^10", 'd', "1024"},
        {"1.10", "2.5*2", 'd', "5"},
        {"1.11", "round(2.345,2)+1", 'd', "3.35", 2},
        {"1.12", "round(1,3)*round(1,1)", 'd', "1", 3},
        {"1.13", "4-10", 'i', "-6"},
        // 32-bit results that overflow become reals instead of wrapping.
        {"2.1", "2147483647+1", 'd', "2147483648"}, // 2147483647 is a real already
        {"2.2", "65536*65536", 'd', "4294967296"},
        {"2.3", "n=999999999\nn*3", 'd', "2999999997"},
        {"2.4", "n=-999999999\nn-999999999-999999999", 'd', "-2999999997"},
        {"2.5", "n=-999999999\nn*2+n*0", 'i', "-1999999998"},
        {"2.6", "n=999999999*3\nn", 'd', "2999999997"},
        {"2.7", "n=99999\nn*=99999\nn", 'd', "9999800001"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c);
}

// Reals compare within a small tolerance: 1.000005 counts as equal to 1, while 1.00002 is greater,
// and 0.1+0.2==0.3 holds. A number sorts before any text.
TEST(Operador, ComparisonsAndLogic)
{
    const CasoFormula casos[] = {
        {"1.1", "0.1+0.2==0.3", 'i', "1"},
        {"1.2", "1.000005>1", 'i', "0"},
        {"1.3", "1.00002>1", 'i', "1"},
        {"1.4", "1.000005>=1", 'i', "1"},
        {"1.5", "1.000005<=1", 'i', "1"},
        {"1.6", "1.000005!=1", 'i', "0"},
        {"1.7", "1.000005<>1", 'i', "0"},
        {"1.8", "2=<3", 'i', "1"},
        {"1.9", "2=>3", 'i', "0"},
        {"1.10", "3>2==1", 'i', "1"},
        {"2.1", "\"b\">\"a\"", 'i', "1"},
        {"2.2", "\"b\"==\"a\"", 'i', "0"},
        {"2.3", "\"b\"!=\"a\"", 'i', "1"},
        {"2.4", "\"a\"!=\"b\"", 'i', "-1"},
        {"2.5", "\"ab\"==\"ab\"", 'i', "1"},
        {"2.6", "\"ab\"<\"abc\"", 'i', "1"},
        {"2.7", "\"abc\">5", 'i', "1"},
        {"2.8", "5>\"abc\"", 'i', "0"},
        {"2.9", "5<\"abc\"", 'i', "1"},
        {"2.10", "\"abc\"==5", 'i', "0"},
        {"2.11", "\"abc\"!=5", 'i', "1"},
        {"3.1", "1||error(\"no\")", 'i', "1"},
        {"3.2", "0&&error(\"no\")", 'i', "0"},
        {"3.3", "0||0.00001", 'i', "1"},
        {"3.4", "1&&\"\"", 'i', "0"},
        {"3.5", "1&error(\"si\")", '!', "si"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c);
}

// '+' with a text concatenates, formatting the number side, so 2.5 becomes "3". Other operators on
// texts fail, and the message names the side that is not numeric.
TEST(Operador, TextsAndNumbers)
{
    const CasoFormula casos[] = {
        {"1", "\"abc\"+12", 's', "abc12"},
        {"2", "12+\"abc\"", 's', "12abc"},
        {"3", "\"abc\"+2.5", 's', "abc3"},
        {"4", "\"abc\"*0", 's', ""},
        {"5", "\"abc\"*2.6", 's', "abc"},
        {"6", "0.4*\"abc\"", 's', ""},
        {"7", "\"ab\"+\"cd\"", 's', "abcd"},
        {"8", "\"ab\"-\"cd\"", '!', "Operador entre valores no numéricos (\"ab\"-\"cd\")"},
        {"9", "\"ab\"-1", '!', "Operador precedido por valor no numérico (\"ab\"-1)"},
        {"10", "1-\"ab\"", '!', "Operador seguido por valor no numérico (1-\"ab\")"},
        {"11", "q+1", '!', "Variable no asignada (q)"},
        {"12", "1+q", '!', "Variable no asignada (q)"},
        {"13", "1+", '!', "2º Operando incorrecto (1 + )"},
        {"14", "*1", '!', "1º Operando incorrecto ( * 1)"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c);
}

// Only a plain name may stand left of '='. /= keeps integer division on integers (7/2 gives 3),
// and dividing by 0 gives 0.
TEST(Operador, Assignments)
{
    const CasoFormula casos[] = {
        {"1.1", "x=5", 'i', "5"},
        {"1.2", "a=b=5\na+b", 'i', "10"},
        {"1.3", "x=2.5", 'd', "2.5"},
        {"1.4", "t=\"\"\nt+\"z\"", 's', "z"},
        {"1.5", "3=4", '!', "Asignación incorrecta (3=4)"},
        {"1.6", "a=1\nb=2\na+b=3", '!', "Asignación incorrecta (a+b=3)"},
        {"1.7", "x=q", '!', "Expresión incorrecta (x=q)"},
        {"2.1", "n=3\nn+=2", 'i', "5"},
        {"2.2", "n=3\nn+=2\nn", 'i', "5"},
        {"2.3", "n=3\nn-=5\nn", 'i', "-2"},
        {"2.4", "n=3\nn*=2.5\nn", 'd', "7.5"},
        {"2.5", "n=7\nn/=2\nn", 'i', "3"},
        {"2.6", "n=7.0\nn/=2\nn", 'd', "3.5"},
        {"2.7", "n=3\nn/=0\nn", 'i', "0"},
        {"2.8", "3+=1", '!',
         "Asignación incorrecta (3\x01"
         "1)"},
        {"3.1", "x{3}=1,2.5,3\nx[1]", 'i', "3"},
        {"3.2", "x{3}=1.0,2,3\nx[1]", 'd', "2"},
        {"3.3", "x{2}=1,2,3", '!', "Número de datos <> número de dimensiones (x{2}=1,2,3)3<>2"},
        {"3.4", "abc=\"t\"\nx{2}=1,abc", '!', "Datos de tipo heterogéneo (x{2}=1,abc)"},
        {"3.5", "x{2,2}=1,2,3,4\nx[1,0]", 'i', "3"},
        {"3.6", "x{2,2}=1,2,3,4\nx[0,1]=9", 'i', "9"},
        {"3.7", "x{2,2}=1,2,3,4\nx[0,1]=9\nx[0,1]+x[1,1]", 'i', "13"},
        {"3.8", "x{2}=\"a\",\"b\"\nx[0]=\"zz\"\nx[0]+x[1]", 's', "zzb"},
        {"3.9", "x{2}=1.5,2\nx[1]=7\nx[1]", 'd', "7"},
        {"3.10", "x{2}=1,2\nx[1]=7.6\nx[1]", 'i', "8"},
        {"3.11", "x{2}=q,q", '!', "Expresión incorrecta (x{2}=q,q)"},
        {"3.12", "x{32766,32766,32766}=1,2", '!',
         "Número de datos <> número de dimensiones (x{32766,32766,32766}=1,2)2<>35177930031096"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c);
}

TEST(Operador, AssignmentLeavesTheNamedValue)
{
    Cexpresion x;
    x.formato_numeros = EXP_PUNTO_COMA;
    // calcula returns 0 on success. Afterwards the stack holds a single entry, named after the
    // assigned variable.
    ASSERT_EQ(x.calcula("x=5"), 0);
    ASSERT_EQ(x.numero_pila(), 1);
    EXPECT_STREQ(x.dato_pila(-1)->nombre, "x");
    ASSERT_EQ(x.calcula("y=x+1"), 0);
    EXPECT_STREQ(x.dato_pila(-1)->nombre, "y");
    EXPECT_EQ(x.dato_pila(-1)->valor.entero, 6);
    // A list on the right leaves its further values above the assigned one.
    ASSERT_EQ(x.calcula("z=(7,8)"), 0);
    // dato_pila(0) counts from the bottom and -1 is the top: z holds 7 at the bottom, and 8 sits
    // above it.
    ASSERT_EQ(x.numero_pila(), 2);
    EXPECT_STREQ(x.dato_pila(0)->nombre, "z");
    EXPECT_EQ(x.dato_pila(1)->valor.entero, 8);
    // Compound assignments push an unnamed value.
    ASSERT_EQ(x.calcula("x+=1"), 0);
    EXPECT_STREQ(x.dato_pila(-1)->nombre, "");
    int32_t v = 0;
    // x was 5 before x+=1; lee_entero reads the variable back by name.
    ASSERT_EQ(x.lee_entero("x", v), 0);
    EXPECT_EQ(v, 6);
    // A whole array leaves its target, without value, with the sizes.
    ASSERT_EQ(x.calcula("m{2,2}=1,2,3,4"), 0);
    ASSERT_EQ(x.numero_pila(), 1);
    // The whole-array assignment leaves an entry of type 0 carrying the sizes; the variable itself
    // reports 'I', not the scalar 'i'.
    EXPECT_EQ(x.dato_pila(-1)->tipo, 0);
    EXPECT_EQ(x.dato_pila(-1)->dimensiones[1], 2);
    EXPECT_EQ(x.tipo_variable("m"), 'I');
}
