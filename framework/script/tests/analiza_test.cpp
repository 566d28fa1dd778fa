// The parser: statements, normalisation, grouping, primaries and prefixes.
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/script/Cexpresion.h"
#include "framework/script/tests/apoyo.h"

// Each row runs in a fresh context with "." as decimal point and "," between items. The rows cover
// precedence, prefixes, number literals, strings, parentheses, the if function and the words y/o.
// A failure row is compared against the whole message, so rewording any parser error breaks these
// rows.
TEST(Analiza, GroupingAndPrimaries)
{
    // Worked numbers: "10-4-3" gives 3, so minus groups to the left. "2^3^2" gives 64, so power
    // also groups to the left, as (2^3)^2, and yields a real. "3*-2" fails but "3*(-2)" gives -6,
    // so a sign right after "*" needs its own parentheses.
    const CasoFormula casos[] = {
        {"1.1", "2+3*4", 'i', "14"},
        {"1.2", "(2+3)*4", 'i', "20"},
        {"1.3", "10-4-3", 'i', "3"},
        {"1.4", "2^3^2", 'd', "64"},
        {"1.5", "((7))", 'i', "7"},
        {"1.6", "1 + 2 *\t3\r", 'i', "7"},
        {"2.1", "3*-2", '!', "2º Operando incorrecto (3 * )"},
        {"2.2", "3*(-2)", 'i', "-6"},
        {"2.3", "a=-3\na<-1", 'i', "1"},
        {"2.4", "-2*3", 'i', "-6"},
        {"2.5", "!0", 'i', "1"},
        {"2.6", "!\"\"", '!', "Comillas incorrectas (!\"\")"},
        {"2.7", "+5", 'i', "5"},
        {"2.8", "-", '!', "Tipo de dato incompatible con operador '-'(-)"},
        {"2.9", "t=\"a\"\n-t", '!', "Tipo de dato incompatible con operador '-'(-t)"},
        {"3.1", "1.5", 'd', "1.5"},
        {"3.2", "1.5E+3", 'd', "1500"},
        {"3.3", "2e-2", 'd', "0.02"},
        {"3.4", "1.5E3", 0, ""},
        {"3.5", "2147483647", 'd', "2147483647"},
        {"3.6", "999999999", 'i', "999999999"},
        {"3.7", "0000000001", 'd', "1"},
        {"3.8", "a?b", '!', "Caracter incorrecto (a?b)?"},
        {"4.1", "\"texto\"", 's', "texto"},
        {"4.2", "\"\"", 's', ""},
        {"4.3", "\"a\\\"b\"", 's', "a\\\"b"},
        {"4.4", "\"dos\nlineas\"", 's', "dos\nlineas"},
        {"4.5", "\"abc", '!', "Comillas incorrectas (\"abc)"},
        {"4.6", "x\"a\"", '!', "Comillas incorrectas (x\"a\")"},
        {"5.1", "(1", '!', "Paréntesis incorrectos ((1)"},
        {"5.2", "sqrt(4)2", '!', "Paréntesis incorrectos (sqrt(4)2)"},
        {"5.3", "SQRT(4)", 'd', "2"},
        {"5.4", "-sqrt(4)", '!', "Función desconocida o parámetros incorrectos (-sqrt) 1"},
        {"5.5", "0-sqrt(4)", 'd', "-2"},
        {"5.6", "!sqrt(4)", 'i', "0"},
        {"5.7", "!(0)", 'i', "1"},
        {"6.1", "if(0,error(\"no\"),1)", 'i', "1"},
        {"6.2", "IF(1,2,3)", 'i', "2"},
        {"6.3", "if(0.4,1,2)", 'i', "2"},
        {"6.4", "if(0.5,1,2)", 'i', "1"},
        {"6.5", "0.4||0", 'i', "1"},
        {"6.6", "if(1,\"a,b\",2)", 's', "a,b"},
        {"6.7", "if(1,2)", '!', "Función desconocida o parámetros incorrectos IF(1,2...)"},
        {"6.8", "!if(1,0,error(\"ambas\"))", '!', "ambas"},
        {"6.9", "if(1,2,3)+1", 'i', "3"},
        {"6.10", "!if(0.4,0,1)", 'i', "1"}, // the function form takes 0.4 as true
        {"7.1", "a=1\nb=0\na y b", 'i', "0"},
        {"7.2", "a=1\nb=0\na o b", 'i', "1"},
        {"7.3", "a=1\nb=0\na Y b", 'i', "0"},
        {"7.4", "y=2\ny", 'i', "2"},
        {"7.5", "y=2\no=3\ny+o", 'i', "5"},
        {"7.6", "a=1\nb=0\na\ty\tb", 'i', "0"},
        {"7.7", "y=2\n1 + y + 1", '!', "2º Operando incorrecto (1 + )"}, // y is "and" here
    };
    // A new context per row keeps variables such as a, b, t and y from leaking into the next row.
    for (const CasoFormula& c : casos) {
        Cexpresion x;
        x.formato_numeros = EXP_PUNTO_COMA;
        comprueba_formula(x, c);
    }
}

TEST(Analiza, StatementsLeaveTheirValuesInOrder)
{
    Cexpresion x;
    x.formato_numeros = EXP_PUNTO_COMA;
    // Commas and line breaks both end a statement, and each statement pushes one value. The blank
    // line pushes nothing, and the quoted text keeps its line break. So four values are left: 1,
    // 2, "a\nb" and 3, at positions 0 to 3.
    ASSERT_EQ(x.calcula("1,2\n\n\"a\nb\"\r\n3"), 0);
    ASSERT_EQ(x.numero_pila(), 4);
    EXPECT_STREQ(x.dato_pila(2)->valor.texto, "a\nb");
    EXPECT_EQ(x.dato_pila(3)->valor.entero, 3);

    // A failing statement stops the evaluation; earlier values stay.
    EXPECT_NE(x.calcula("5\n1+\n7"), 0);
    // The new call's text is "5\n1+\n7". The 7 after the failing "1+" is never evaluated.
    EXPECT_EQ(x.numero_pila(), 2);
}

TEST(Analiza, TheCallersTextIsNotChanged)
{
    Cexpresion x;
    x.formato_numeros = EXP_PUNTO_COMA;
    // The long name and the upper-case MAX give the evaluator a reason to rewrite the text. The
    // test requires that it works without writing into the caller's buffer.
    const std::string texto = "abcdefghijklmnopq=3\nMAX(1,2) + abcdefghijklmnopq*0 == 2 y 1";
    std::string copia = texto;
    ASSERT_EQ(x.calcula(copia.c_str()), 0) << ultimo_error;
    EXPECT_EQ(copia, texto);
    // busca_variable returns a position plus one, so nonzero means found. The 17-character name is
    // found under its first 13 characters.
    EXPECT_NE(x.busca_variable("abcdefghijklm"), 0);
}

TEST(Analiza, SeparatorsFollowTheNumberSyntax)
{
    // These separators apply until the end of the test: ',' is the decimal mark, '.' the thousands
    // mark and ';' separates list items.
    Cseparadores s(',', '.', ';');
    struct Fila {
        int formato;
        const char* texto;
        char tipo;
        const char* valor;
    };
    // Worked row: "2*(3,5+1,25)*0,4" is 2*4.75*0.4 = 3.8. Under EXP_PUNTO_COMA, "1,2" is two
    // statements and the top value is 2. Under EXP_PUNTO_DOS_PUNTOS, ':' separates arguments, so
    // "if(0:1:2)" gives 2.
    const Fila filas[] = {
        {EXP_REGIONAL, "2*(3,5+1,25)*0,4", 'd', "3.8"},
        {EXP_REGIONAL, "max(1;2,5)", 'd', "2.5"},
        {EXP_REGIONAL, "1,5E+2", 'd', "150"},
        {EXP_REGIONAL, "1.5", 0, ""}, // "." is no decimal point here but a name character
        {EXP_PUNTO_COMA, "max(1,2.5)", 'd', "2.5"},
        {EXP_PUNTO_COMA, "1,2", 'i', "2"},
        {EXP_PUNTO_DOS_PUNTOS, "max(1:2.5)", 'd', "2.5"},
        {EXP_PUNTO_DOS_PUNTOS, "if(0:1:2)", 'i', "2"},
    };
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.texto);
        const Resultado r = evalua(f.texto, f.formato);
        ASSERT_EQ(r.estado, 0) << r.error;
        EXPECT_EQ(r.tipo, f.tipo);
        EXPECT_EQ(r.valor, f.valor);
    }
    // With the default regional separators "." is the decimal point and ";" the list.
    Cseparadores defecto('.', ',', ';');
    // defecto is built while s is alive, so its separators replace those of s for the rest of the
    // test.
    EXPECT_EQ(evalua("max(1;2.5)", EXP_REGIONAL).valor, "2.5");
    EXPECT_EQ(evalua("1,5", EXP_REGIONAL).estado != 0, true);
}

TEST(Analiza, ArraysAreDeclaredAndIndexed)
{
    Cexpresion x;
    x.formato_numeros = EXP_PUNTO_COMA;
    // "x{2,3}" declares a 2-by-3 array with no values. That is why its type is 0 and its third
    // dimension slot reads 0.
    ASSERT_EQ(x.calcula("x{2,3}"), 0);
    // busca_variable counts from one and dato_variable from zero, hence the -1.
    const Cvalexp* v = x.dato_variable(x.busca_variable("x") - 1);
    EXPECT_EQ(v->tipo, 0);
    EXPECT_EQ(v->dimensiones[0], 2);
    EXPECT_EQ(v->dimensiones[1], 3);
    EXPECT_EQ(v->dimensiones[2], 0);

    // All rows share the context x, so each row works on whatever x the row itself declares. In
    // row 8, with zero-based indices and values stored row by row, x[1,0] is element 1*2+0 = 2,
    // which holds the value 3.
    const CasoFormula casos[] = {
        {"1", "x{0}", '!', "Dimensiones fuera de límites (x{0})"},
        {"2", "x{32767}", '!', "Dimensiones fuera de límites (x{32767})"},
        {"3", "x{1,1,1,1,1,1}", '!', "Número de dimensiones incorrectas (x{1,1,1,1,1,1})"},
        {"4", "x{}", '!', "Número de dimensiones incorrectas (x{})"},
        {"5", "x{q}", '!', "Dimensiones de tipo incorrecto (x{q})"},
        {"6", "x{2", '!', "Llaves incorrectas (x{2)"},
        {"7", "x{2,2}=1,2,3,4\nx[0,0]", 'i', "1"},
        {"8", "x{2,2}=1,2,3,4\nx[1,0]", 'i', "3"},
        {"9", "x{2,2}=1,2,3,4\n-x[1,1]", 'i', "-4"},
        {"10", "x{2,2}=1,2,3,4\nx[2,0]", '!', "Dimensiones fuera de límites (x[2,0])"},
        {"11", "x{2,2}=1,2,3,4\nx[0]", '!', "Número de dimensiones incorrectas (x[0])"},
        {"12", "zz[0]", '!', "Variable indefinida (zz[0])"},
        {"13", "x{2}\nx[0]", '!', "Tipo sin dimensiones (x[0])"},
        {"14", "x{2}=\"a\",\"b\"\nx[1]", 's', "b"},
        {"15", "x{2}=1,2\nx[0", '!', "Corchetes incorrectos (x[0)"},
        // Naming an array without brackets empties it into a plain variable.
        {"16", "x{2}=1,2\nx", 0, ""},
        {"17", "x{2}=1,2\nx\nx=5", 'i', "5"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(x, c);

    Cexpresion b;
    b.formato_numeros = EXP_PUNTO_COMA;
    // With base-one indices, x[1,1]+x[2,2] is 1+4 = 5, and index 0 goes out of bounds. The second
    // row uses the array left in b by the first row.
    b.indices_base1 = 1;
    comprueba_formula(b, {"base 1", "x{2,2}=1,2,3,4\nx[1,1]+x[2,2]", 'i', "5"});
    comprueba_formula(b, {"base 1 cero", "x[0,1]", '!', "Dimensiones fuera de límites (x[0,1])"});
}

TEST(Analiza, StrictModeTightensTheLanguage)
{
    Cexpresion x;
    x.formato_numeros = EXP_PUNTO_COMA;
    x.estricto = 1;
    // Under strict mode, upper-case function names and max are unknown. Names longer than 13
    // characters are rejected, as are an empty item between commas and a parenthesised list on the
    // right of an assignment.
    const CasoFormula casos[] = {
        {"1", "IF(1,2,3)", '!', "Función desconocida o parámetros incorrectos (if) 3"},
        {"2", "if(1,2,3)", 'i', "2"},
        {"3", "abcdefghijklmn=1", '!',
         "MODO ESTRICTO: Nombre de variable incorrecto (abcdefghijklmn)"},
        {"4", "abcdefghijklm=1", 'i', "1"},
        {"5", "max(1,2)", '!', "Función desconocida o parámetros incorrectos (max) 2"},
        {"6", "1,,2", '!', "MODO ESTRICTO: Dato nulo (,2)"},
        {"7", "x=(1,2)", '!', "MODO ESTRICTO: Parámetros incorrectos (x=(1,2))"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(x, c);
}

// Each row gets a fresh context from the one-argument helper. A closer inside quotes does not end
// its group. Row 4 is max(1,2)+len("[{") = 2+2 = 4, and row 9 stores 5 in a[1] and reads back 5*2
// = 10.
TEST(Analiza, GroupsAreClosedByTheirOwnCloser)
{
    // Quotes, escapes and apostrophes inside groups, at several depths.
    const CasoFormula casos[] = {
        {"1", "(\"(a\")", 's', "(a"},
        {"2", "((\"a)b\"))", 's', "a)b"},
        {"3", "(\"a\\\"b\")", 's', "a\\\"b"},
        {"4", "max((1),(2))+len(\"[{\")", 'i', "4"},
        {"5", "if((1),(\")\"),(\"(\"))", 's', ")"},
        {"6", "(it's)", '!', "Apóstrofo sin cerrar ((it's))"},
        {"7", "(1+(2)", '!', "Paréntesis incorrectos ((1+(2))"},
        {"8", "(1+\\(2))", '!', "Paréntesis incorrectos ((1+\\(2)))"},
        {"9", "a{2}=(1),(2)\na[(1)]=(5)\n(a[((1))])*(2)", 'i', "10"},
        {"10", "((1)))", '!', "Paréntesis incorrectos (((1))))"},
    };
    for (const CasoFormula& c : casos)
        comprueba_formula(c);
}

TEST(Analiza, DeepNestingFailsInsteadOfExhaustingTheStack)
{
    // 2500 nested parentheses must end in an error, not a crash. The rfind call at position 0
    // checks that the message starts with the given words.
    const std::string profundo = std::string(2500, '(') + "1" + std::string(2500, ')');
    const Resultado r = evalua(profundo.c_str());
    EXPECT_NE(r.estado, 0);
    EXPECT_EQ(r.error.rfind("Expresión demasiado compleja", 0), 0u);

    // A flat chain of 1500 additions has no nesting and must still give 1501.
    std::string suma = "1";
    for (int i = 0; i < 1500; ++i)
        suma += "+1";
    EXPECT_EQ(evalua(suma.c_str()).valor, "1501");
}
