// Binary operators and assignments of the formula language.
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/script/Cexpresion.h"

namespace
{

// Two reals closer than this count as equal in opera_reales: 1.000005 ~ 1 gives 1, and then
// 1.000005 > 1 gives 0.
constexpr double TOLERANCIA = 0.00001;
// Single-byte codes for the two comparison operators that have no ASCII character of their own;
// they share the char type with the other operator codes.
constexpr unsigned char MENOR_IGUAL = 0xAB;
constexpr unsigned char MAYOR_IGUAL = 0xBB;

// Codes 1 to 4 mark compound assignments, which opera_enteros and opera_reales store back into the
// left variable instead of only pushing a result.
bool es_compuesta(unsigned char op)
{
    return op >= 1 && op <= 4;
}

// The value of a compound assignment (codes 1 to 4: +=, -=, *=, /=); dividing by zero gives 0.
template <class T> T calcula_compuesta(unsigned char op, T a, T b)
{
    switch (op) {
    case 1:
        return a + b;
    case 2:
        return a - b;
    case 3:
        return a * b;
    default:
        return b == 0 ? 0 : a / b;
    }
}

// Tells opera_enteros whether a result computed in 64 bits still fits the language's 32-bit
// integers.
bool cabe_en_32(int64_t v)
{
    return v >= INT32_MIN && v <= INT32_MAX;
}

/// 1 or 0 for a comparison operator applied to a three-way result.
int32_t compara_resultado(unsigned char op, int c)
{
    // c only needs its sign, so any three-way result can be passed; an operator not listed gives
    // 0.
    switch (op) {
    case '>':
        return c > 0;
    case '<':
        return c < 0;
    case MAYOR_IGUAL:
        return c >= 0;
    case MENOR_IGUAL:
        return c <= 0;
    case '~':
        return c == 0;
    case '#':
        return c != 0;
    default:
        return 0;
    }
}

} // namespace

int Cexpresion::evalua_operador(char* texto, int posicion)
{
    // The operator character is overwritten with 0 so that texto ends at the left operand, and it
    // is written back on every return path after that, so the caller's text comes back unchanged.
    char* p = texto + posicion;
    const unsigned char op = static_cast<unsigned char>(*p);
    char* derecha = p + 1;
    *p = 0;
    // n0 is the stack size before the left side, so the left value, if any, lands at index n0; a
    // successful parse that pushes nothing counts as a bad operand.
    const int n0 = numero_pila();
    int e = analiza_expresion(texto);
    if (!e && numero_pila() == n0)
        e = error_mensaje("1º %s (%s %c %s)", LEN("Operando incorrecto"), texto, op, derecha);
    if (e) {
        *p = static_cast<char>(op);
        return e;
    }
    // Short circuit: saca_logico takes the left value off the stack, and if it already decides the
    // result (true for '|', false for '&') the right side is never evaluated.
    if (op == '|' || op == '&') {
        bool izquierdo = false;
        if (saca_logico(izquierdo, n0)) {
            *p = static_cast<char>(op);
            return EXP_FALLO;
        }
        if (izquierdo == (op == '|')) {
            *p = static_cast<char>(op);
            return apila_entero(izquierdo ? 1 : 0);
        }
    }
    // n1 is where the right value lands; for '|' and '&' the left value has already been taken, so
    // the right side starts where the left one was.
    const int n1 = numero_pila();
    e = analiza_expresion(derecha);
    if (!e && numero_pila() == n1)
        e = error_mensaje("2º %s (%s %c %s)", LEN("Operando incorrecto"), texto, op, derecha);
    *p = static_cast<char>(op);
    if (e)
        return e;

    // Reached only when the left side did not decide, so the right side's truth alone is the
    // result: false|x and true&x both give x.
    if (op == '|' || op == '&') {
        bool derecho = false;
        if (saca_logico(derecho, n1))
            return EXP_FALLO;
        return apila_entero(derecho ? 1 : 0);
    }
    if (op == '=')
        return asigna(texto, n0, n1);

    // Both operands are read before any is removed; type 0 is a named variable that holds no value
    // yet.
    const Cvalexp& izq = *registro_pila(n0);
    const Cvalexp& der = *registro_pila(n1);
    if (izq.tipo == 0)
        return error_mensaje("%s (%.*s)", LEN("Variable no asignada"), posicion, texto);
    if (der.tipo == 0)
        return error_mensaje("%s (%s)", LEN("Variable no asignada"), derecha);
    const bool ti = izq.tipo == 's';
    const bool td = der.tipo == 's';
    if (ti && td)
        return opera_textos(static_cast<char>(op), n0, n1, texto);
    if (ti || td)
        return opera_texto_numero(static_cast<char>(op), n0, n1, texto);
    // Division and power of two integers go to reals, so 7/2 gives 3.5 rather than 3.
    if (izq.tipo == 'i' && der.tipo == 'i' && op != '/' && op != '^')
        return opera_enteros(static_cast<char>(op), n0, n1, texto);
    return opera_reales(static_cast<char>(op), n0, n1, texto);
}

// ---------------------------------------------------------------------------------------
// Assignment

int Cexpresion::asigna(char* texto, int n0, int n1)
{
    // The left side must arrive with a variable name; busca_variable gives a 1-based index, so 0
    // means none.
    const Cvalexp& destino = *registro_pila(n0);
    const int iv = destino.nombre[0] ? busca_variable(destino.nombre) : 0;
    if (!iv)
        return error_mensaje("%s (%s)", LEN("Asignación incorrecta"), texto);
    Cvalexp& var = *registro_variable(iv - 1);
    // A first size of 0 marks a plain (non-array) variable.
    if (var.dimensiones[0] == 0) {
        // Under the strict mode a plain assignment must leave exactly one value on the right, so
        // x=1,2 is refused.
        if (estricto && numero_pila() - n1 != 1)
            return error_mensaje("%s: %s (%s)", LEN("MODO ESTRICTO"), LEN("Parámetros incorrectos"),
                                 texto);
        // The old value is released first, because the union below overwrites it, text pointer
        // included.
        libera_valor(var);
        Cvalexp& valor = *registro_pila(n1);
        switch (valor.tipo) {
        case 'd':
            var.valor.real = valor.valor.real;
            var.decimales = valor.decimales;
            break;
        case 'i':
            var.valor.entero = valor.valor.entero;
            var.decimales = -1;
            break;
        case 's':
            // An empty text is kept as null; only a non-empty one is copied, so the variable owns
            // a copy apart from the stack's value.
            var.valor.texto = nullptr;
            if (valor.valor.texto && *valor.valor.texto &&
                !(var.valor.texto = duplica_texto(valor.valor.texto)))
                return EXP_FALLO;
            break;
        default:
            return error_mensaje("%s (%s)", LEN("Expresión incorrecta"), texto);
        }
        var.tipo = valor.tipo;
        // The result is the assigned value, named after the variable.
        std::memcpy(valor.nombre, var.nombre, sizeof valor.nombre);
        // Once the left entry at n0 is removed, the right value, renamed and stripped of indices,
        // becomes the statement's result.
        std::memset(valor.dimensiones, 0, sizeof valor.dimensiones);
        quita(n0);
        return 0;
    }
    // A typed left side is one indexed element; an untyped one is the whole array, filled from the
    // list of values on the right.
    if (destino.tipo != 0)
        return asigna_elemento(texto, n0, iv - 1);
    return asigna_matriz(texto, n1, iv - 1);
}

// The element's indices arrive in the dimensiones of the left stack entry; the value to store is
// the stack's top entry.
int Cexpresion::asigna_elemento(char* texto, int n0, int ivar)
{
    const Cvalexp& var = *registro_variable(ivar);
    if (var.tipo != 'D' && var.tipo != 'I' && var.tipo != 'S')
        return error_mensaje("%s (%s)", LEN("Expresión incorrecta"), texto);
    Cvalexp& destino = *registro_pila(n0);
    int32_t lugar = 0;
    // Each index must be below its size; the flat place is row-major, e.g. sizes {3,4} and indices
    // {2,1} give (0*3+2)*4+1 = 9.
    for (int k = 0; k < numero_dimensiones(var); ++k) {
        if (destino.dimensiones[k] >= var.dimensiones[k])
            return error_mensaje("%s (%s)", LEN("Dimensiones fuera de límites"), texto);
        lugar = lugar * var.dimensiones[k] + destino.dimensiones[k];
    }
    // The left entry is reused as the result, so its own content is released before it is
    // overwritten.
    libera_valor(destino);
    const int tope = numero_pila() - 1;
    switch (var.tipo) {
    case 'D': {
        double x = 0;
        int decimales = -1;
        if (saca_doble(x, tope, &decimales))
            return EXP_FALLO;
        static_cast<double*>(var.valor.bloque)[lugar] = x;
        Cvalexp& r = *registro_pila(n0);
        r.tipo = 'd';
        r.valor.real = x;
        // The result carries the array's decimals, not those of the stored value.
        r.decimales = var.decimales;
        return 0;
    }
    case 'I': {
        int32_t x = 0;
        if (saca_entero(x, tope))
            return EXP_FALLO;
        static_cast<int32_t*>(var.valor.bloque)[lugar] = x;
        Cvalexp& r = *registro_pila(n0);
        r.tipo = 'i';
        r.valor.entero = x;
        r.decimales = var.decimales;
        return 0;
    }
    default: {
        Clis t(1);
        if (saca_texto(t, tope))
            return EXP_FALLO;
        char* nuevo = nullptr;
        if (t.numero() && !(nuevo = duplica_texto(t.texto())))
            return EXP_FALLO;
        // The old element text is freed and replaced by the new copy; the result gets yet another
        // copy, so the array and the stack never share a text.
        char*& elemento = static_cast<char**>(var.valor.bloque)[lugar];
        alibera(&elemento);
        elemento = nuevo;
        Cvalexp& r = *registro_pila(n0);
        r.tipo = 's';
        r.decimales = var.decimales;
        r.valor.texto = nullptr;
        if (nuevo && !(r.valor.texto = duplica_texto(nuevo)))
            return EXP_FALLO;
        return 0;
    }
    }
}

// Replaces the whole array: the values from n1 to the top of the stack must number exactly the
// product of the sizes.
int Cexpresion::asigna_matriz(char* texto, int n1, int ivar)
{
    Cvalexp& var = *registro_variable(ivar);
    int64_t total = 1; // five sizes of 32766 do not fit 32 bits
    for (int k = 0; k < numero_dimensiones(var); ++k)
        total *= var.dimensiones[k];
    // Every stack entry from n1 to the top counts as one datum of the list, e.g. v{2}=1.5,2 pushes
    // two.
    const int64_t n = numero_pila() - n1;
    if (n != total)
        return error_mensaje("%s (%s)%ld<>%ld", LEN("Número de datos <> número de dimensiones"),
                             texto, static_cast<long>(n), static_cast<long>(total));
    libera_valor(var);
    const Cvalexp& primero = *registro_pila(n1);
    const char k0 = primero.tipo;
    const int8_t decimales = primero.decimales;
    // All values must share the first one's type, except that integers and reals may mix; texts
    // cannot mix with numbers.
    for (int i = n1 + 1; i < numero_pila(); ++i) {
        const char k = registro_pila(i)->tipo;
        const bool numeros = (k0 == 'd' || k0 == 'i') && (k == 'd' || k == 'i');
        if (k != k0 && !numeros)
            return error_mensaje("%s (%s)", LEN("Datos de tipo heterogéneo"), texto);
    }
    // The first value picks the element type, so 1,2.5 makes an integer array and 2.5 is then
    // converted by saca_entero.
    char tipo = 0;
    std::size_t tam = 0;
    switch (k0) {
    case 'd':
        tipo = 'D';
        tam = sizeof(double);
        break;
    case 'i':
        tipo = 'I';
        tam = sizeof(int32_t);
        break;
    case 's':
        tipo = 'S';
        tam = sizeof(char*);
        break;
    default:
        return error_mensaje("%s (%s)", LEN("Expresión incorrecta"), texto);
    }
    void* bloque = nullptr;
    if (amalloc(&bloque, tam * static_cast<std::size_t>(total)))
        return EXP_FALLO;
    var.valor.bloque = bloque;
    var.tipo = tipo;
    // Only a real array keeps decimals, those of the first value.
    var.decimales = tipo == 'D' ? decimales : -1;
    // Taken from the top: the last value fills the last element.
    for (int64_t i = total - 1; i >= 0; --i) {
        const int tope = numero_pila() - 1;
        if (tipo == 'D') {
            double x = 0;
            if (saca_doble(x, tope))
                return EXP_FALLO;
            static_cast<double*>(bloque)[i] = x;
        } else if (tipo == 'I') {
            int32_t x = 0;
            if (saca_entero(x, tope))
                return EXP_FALLO;
            static_cast<int32_t*>(bloque)[i] = x;
        } else {
            // Texts are not copied: the pointer passes to the array and the stack slot is emptied
            // before suelta, so the same text is not released twice.
            Cvalexp& v = *registro_pila(tope);
            static_cast<char**>(bloque)[i] = v.valor.texto; // the owned text moves
            v.valor.texto = nullptr;
            suelta(tope);
        }
    }
    return 0;
}

// Finds the variable a compound assignment writes to; it returns the 0-based index, and the
// callers take any negative return as the error.
int Cexpresion::variable_compuesta(int n0, const char* texto)
{
    const Cvalexp& izq = *registro_pila(n0);
    const int iv = izq.nombre[0] ? busca_variable(izq.nombre) : 0;
    if (!iv)
        return error_mensaje("%s (%s)", LEN("Asignación incorrecta"), texto);
    return iv - 1;
}

// ---------------------------------------------------------------------------------------
// Operands by kind

int Cexpresion::opera_textos(char op, int n0, int n1, const char* texto)
{
    const unsigned char o = static_cast<unsigned char>(op);
    const Cvalexp& izq = *registro_pila(n0);
    const Cvalexp& der = *registro_pila(n1);
    // Null texts stand for empty ones, so "" and an unset text pointer behave alike.
    const char* a = izq.valor.texto ? izq.valor.texto : "";
    const char* b = der.valor.texto ? der.valor.texto : "";
    if (o == '+') {
        // Refused before the copy: a doubled text would double the memory first.
        if (std::strlen(a) + std::strlen(b) > static_cast<std::size_t>(EXP_TEXTO_MAXIMO))
            return error_mensaje("%s (%.64s...)", LEN("Texto demasiado largo"), texto);
        std::string r(a);
        r += b;
        quita(n1);
        quita(n0);
        return apila_texto(r.c_str());
    }
    if (o != '>' && o != '<' && o != MAYOR_IGUAL && o != MENOR_IGUAL && o != '~' && o != '#')
        return error_mensaje("%s (%s)", LEN("Operador entre valores no numéricos"), texto);
    int c;
    // When both texts start with different characters, the first bytes decide as signed chars, so
    // bytes from 0x80 sort before ASCII; otherwise compara_texto decides.
    if (*a && *b && *a != *b)
        c = static_cast<signed char>(*a) < static_cast<signed char>(*b) ? -1 : 1;
    else
        c = compara_texto(a, b, 0);
    quita(n1);
    quita(n0);
    // '#' pushes the three-way result itself, so two unequal texts can give -1 as well as 1; the
    // other comparisons give 1 or 0.
    return apila_entero(o == '#' ? c : compara_resultado(o, c));
}

// A text and a number are never compared by value: the text counts as greater, so "a" > 5 gives 1
// and 5 > "a" gives 0; '#' always gives 1 and '~' always 0.
int Cexpresion::opera_texto_numero(char op, int n0, int n1, const char* texto)
{
    const unsigned char o = static_cast<unsigned char>(op);
    const bool texto_a_la_izquierda = registro_pila(n0)->tipo == 's';
    const int it = texto_a_la_izquierda ? n0 : n1;
    const int in = texto_a_la_izquierda ? n1 : n0;
    int32_t numero = 0;
    // The number is taken as an integer, so "abc"+1.5 gives "abc2".
    if (a_entero(*registro_pila(in), numero, false))
        return EXP_FALLO;
    const Cvalexp& t = *registro_pila(it);
    // The text is copied because both stack entries are removed before the result is built from
    // it.
    const std::string cadena(t.valor.texto ? t.valor.texto : "");
    int32_t logico = -1;
    switch (o) {
    case '*':
        break;
    case '+':
        break;
    case '>':
    case MAYOR_IGUAL:
        logico = texto_a_la_izquierda ? 1 : 0;
        break;
    case '<':
    case MENOR_IGUAL:
        logico = texto_a_la_izquierda ? 0 : 1;
        break;
    case '#':
        logico = 1;
        break;
    case '~':
        logico = 0;
        break;
    default:
        return error_mensaje("%s (%s)",
                             texto_a_la_izquierda ? LEN("Operador precedido por valor no numérico")
                                                  : LEN("Operador seguido por valor no numérico"),
                             texto);
    }
    quita(n1);
    quita(n0);
    if (logico >= 0)
        return apila_entero(logico);
    // '*' keeps the text when the number is nonzero and empties it when it is 0.
    if (o == '*')
        return apila_texto(numero ? cadena.c_str() : "");
    // '+' writes the number on the side where it stood: 3+"x" gives "3x".
    const char* n = formatea("%d", numero);
    return apila_texto(texto_a_la_izquierda ? (cadena + n).c_str() : (n + cadena).c_str());
}

int Cexpresion::opera_enteros(char op, int n0, int n1, const char* texto)
{
    const unsigned char o = static_cast<unsigned char>(op);
    // Both operands are widened to 64 bits so that sums and products of 32-bit values cannot
    // overflow here; 65536*65536 gives 4294967296, pushed as a real.
    const int64_t a = registro_pila(n0)->valor.entero;
    const int64_t b = registro_pila(n1)->valor.entero;
    // 32-bit results that do not fit become reals instead of wrapping.
    auto resultado = [this](int64_t r) {
        return cabe_en_32(r) ? apila_entero(static_cast<int32_t>(r))
                             : apila_doble(static_cast<double>(r), -1);
    };
    // A compound assignment makes the variable plain (size 0) and integer, or real when the result
    // leaves the 32-bit range.
    if (es_compuesta(o)) {
        const int iv = variable_compuesta(n0, texto);
        if (iv < 0)
            return EXP_FALLO;
        const int64_t r = calcula_compuesta(o, a, b);
        quita(n1);
        quita(n0);
        Cvalexp& var = *registro_variable(iv);
        libera_valor(var);
        var.dimensiones[0] = 0;
        if (cabe_en_32(r)) {
            var.tipo = 'i';
            var.decimales = -1;
            var.valor.entero = static_cast<int32_t>(r);
        } else {
            var.tipo = 'd';
            var.decimales = -1;
            var.valor.real = static_cast<double>(r);
        }
        return resultado(r);
    }
    quita(n1);
    quita(n0);
    switch (o) {
    case '*':
        return resultado(a * b);
    case '+':
        return resultado(a + b);
    case '-':
        return resultado(a - b);
    case '%':
        // A zero divisor gives 0; in 64 bits, INT32_MIN % -1 is 0 without fault.
        return apila_entero(b == 0 ? 0 : static_cast<int32_t>(a % b));
    case '>':
    case '<':
    case MAYOR_IGUAL:
    case MENOR_IGUAL:
    case '~':
    case '#':
        return apila_entero(compara_resultado(o, a < b ? -1 : (a > b ? 1 : 0)));
    default:
        return apila_entero(0);
    }
}

// Handles every pair not caught before: any real, or an integer '/' or '^'; a_doble converts both
// sides and reports their decimals.
int Cexpresion::opera_reales(char op, int n0, int n1, const char* texto)
{
    const unsigned char o = static_cast<unsigned char>(op);
    double a = 0, b = 0;
    int da = -1, db = -1;
    if (a_doble(*registro_pila(n0), a, &da, false) || a_doble(*registro_pila(n1), b, &db, false))
        return EXP_FALLO;
    // The result keeps the larger decimals: 1.5 (1) + 2.25 (2) has 2; integers report -1.
    const int decimales = da > db ? da : db;
    if (es_compuesta(o)) {
        const int iv = variable_compuesta(n0, texto);
        if (iv < 0)
            return EXP_FALLO;
        const double r = calcula_compuesta(o, a, b);
        quita(n1);
        quita(n0);
        Cvalexp& var = *registro_variable(iv);
        libera_valor(var);
        var.dimensiones[0] = 0;
        var.tipo = 'd';
        var.decimales = static_cast<int8_t>(decimales);
        var.valor.real = r;
        return apila_doble(r, decimales);
    }
    quita(n1);
    quita(n0);
    const double d = a - b;
    // Equality and the four ordered comparisons all go through the tolerance, so '>' and '<' give
    // 0 for nearly equal values.
    const bool igual = std::fabs(d) < TOLERANCIA;
    switch (o) {
    case '^':
        return apila_doble(std::pow(a, b), decimales);
    case '*':
        return apila_doble(a * b, decimales);
    case '+':
        return apila_doble(a + b, decimales);
    case '-':
        return apila_doble(a - b, decimales);
    case '/':
        // A divisor the language holds equal to zero gives 0.
        // Only a zero divisor gives 0; a small one divides (1/0,000005 is 200000).
        return apila_doble(b == 0 ? 0 : a / b, decimales);
    case '%':
        // fmod keeps the sign of a: -7 % 3 gives -1.
        return apila_doble(b == 0 ? 0 : std::fmod(a, b), decimales);
    case '~':
        return apila_entero(igual);
    case '#':
        return apila_entero(!igual);
    case '>':
        return apila_entero(!igual && a > b);
    case '<':
        return apila_entero(!igual && a < b);
    case MAYOR_IGUAL:
        return apila_entero(igual || a > b);
    case MENOR_IGUAL:
        return apila_entero(igual || a < b);
    default:
        return apila_entero(0);
    }
}
