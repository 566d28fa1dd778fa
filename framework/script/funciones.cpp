// Function calls of the formula language: dispatch by name and argument count over the
// strict and the normal sets, the owner's hook, and the numeric, list and control built-ins.
#include "framework/script/intern/funciones.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"
#include "framework/script/Cexpresion.h"
#include "framework/script/intern/lexico.h"

namespace
{

// Values whose magnitude is below TOL count as zero in min0, med0, ford0 and in '!' negation of
// reals.
constexpr double TOL = 0.00001;
// The trigonometric built-ins take degrees and asin, acos, atan and atan2 answer degrees, through
// these two factors.
constexpr double A_RADIANES = 0.017453292519943295;
constexpr double A_GRADOS = 57.29577951308232;
constexpr int SIN_LIMITE = INT_MAX;

/// The integer part towards minus or plus infinity, held within ±2147483647.
int32_t entero_acotado(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483647.0)
        return -2147483647;
    return static_cast<int32_t>(x);
}

using Freal = double (*)(double);

// Pops one real and pushes F of it. A failed pop answers EXP_FALLO_ARGUMENTO, which llama_funcion
// turns into a message naming the function.
template <Freal F> int fn_real_a_real(Cexpresion& x, int)
{
    double v = 0;
    if (x.saca_doble(v))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_doble(F(v)));
}

double seno(double v)
{
    return std::sin(v * A_RADIANES);
}
double coseno(double v)
{
    return std::cos(v * A_RADIANES);
}
double tangente(double v)
{
    return std::tan(v * A_RADIANES);
}
double arcoseno(double v)
{
    return std::asin(v) * A_GRADOS;
}
double arcocoseno(double v)
{
    return std::acos(v) * A_GRADOS;
}
double arcotangente(double v)
{
    return std::atan(v) * A_GRADOS;
}
double raiz(double v)
{
    return std::sqrt(v);
}
double exponencial(double v)
{
    return std::exp(v);
}
double neperiano(double v)
{
    return std::log(v);
}
double decimal(double v)
{
    return std::log10(v);
}

int fn_abs(Cexpresion& x, int)
{
    // An integer stays an integer. INT32_MIN has no positive int32, so its absolute value is
    // pushed as the real 2147483648. A real keeps its decimal count d.
    if (x.tipo_pila(-1) == 'i') {
        int32_t v = 0;
        if (x.saca_entero(v))
            return EXP_FALLO_ARGUMENTO;
        if (v == INT32_MIN)
            return empuja(x.apila_doble(2147483648.0));
        return empuja(x.apila_entero(v < 0 ? -v : v));
    }
    double v = 0;
    int d = -1;
    if (x.saca_doble(v, -1, &d))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_doble(std::fabs(v), d));
}

int fn_floor(Cexpresion& x, int)
{
    double v = 0;
    if (x.saca_doble(v))
        return EXP_FALLO_ARGUMENTO;
    // The integral result goes through entero_acotado, so floor(-2.5) pushes -3 and floor(1e12)
    // pushes 2147483647.
    return empuja(x.apila_entero(entero_acotado(std::floor(v))));
}

int fn_ceil(Cexpresion& x, int)
{
    double v = 0;
    if (x.saca_doble(v))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_entero(entero_acotado(std::ceil(v))));
}

int fn_atan2(Cexpresion& x, int)
{
    double yy = 0, xx = 0;
    // The last argument is on top, so it is popped first: atan2(1, 1) gives yy=1, xx=1 and pushes
    // 45.
    if (x.saca_doble(xx) || x.saca_doble(yy))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_doble(std::atan2(yy, xx) * A_GRADOS));
}

/// Strict round: the value unchanged, with the decimals given.
int fn_round_estricto(Cexpresion& x, int)
{
    int32_t n = 0;
    double v = 0;
    if (x.saca_entero(n) || x.saca_doble(v))
        return EXP_FALLO_ARGUMENTO;
    // Pops the decimal count, then the value. The value is pushed unchanged with n attached as its
    // decimal count.
    return empuja(x.apila_doble(v, n));
}

int fn_round(Cexpresion& x, int argumentos)
{
    int32_t n = 0;
    double v = 0;
    // With a single argument n stays 0, so round(v) rounds to an integer value through redondea.
    if ((argumentos == 2 && x.saca_entero(n)) || x.saca_doble(v))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_doble(redondea(v, n), n));
}

int fn_fmod(Cexpresion& x, int)
{
    double a = 0, b = 0;
    // b is the second argument and a the first. fmod(3, 10) computes fmod(10, 3) = 1, and a first
    // argument of 0 pushes 0.
    if (x.saca_doble(b) || x.saca_doble(a))
        return EXP_FALLO_ARGUMENTO;
    // The divisor comes first.
    return empuja(x.apila_doble(a == 0 ? 0 : std::fmod(b, a)));
}

int fn_div(Cexpresion& x, int)
{
    int32_t a = 0, b = 0;
    // div(a, b) is a/b, truncated toward zero, and a zero divisor pushes 0. Dividing in 64 bits
    // makes INT32_MIN / -1 give 2147483648, which is clamped to INT32_MAX.
    if (x.saca_entero(b) || x.saca_entero(a))
        return EXP_FALLO_ARGUMENTO;
    if (b == 0)
        return empuja(x.apila_entero(0));
    const int64_t r = static_cast<int64_t>(a) / b;
    return empuja(x.apila_entero(r > INT32_MAX ? INT32_MAX : static_cast<int32_t>(r)));
}

int fn_mod(Cexpresion& x, int)
{
    int32_t a = 0, b = 0;
    if (x.saca_entero(b) || x.saca_entero(a))
        return EXP_FALLO_ARGUMENTO;
    // The 64-bit remainder keeps INT32_MIN % -1 defined. Its sign follows a, so mod(-7, 3) is -1.
    return empuja(x.apila_entero(b == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(a) % b)));
}

template <bool MAXIMO> int fn_max_min(Cexpresion& x, int)
{
    // Only when both top values are integers is the result an integer. Otherwise both are read as
    // reals.
    if (x.tipo_pila(-1) == 'i' && x.tipo_pila(-2) == 'i') {
        int32_t a = 0, b = 0;
        if (x.saca_entero(b) || x.saca_entero(a))
            return EXP_FALLO_ARGUMENTO;
        return empuja(x.apila_entero(MAXIMO ? (a > b ? a : b) : (a < b ? a : b)));
    }
    double a = 0, b = 0;
    if (x.saca_doble(b) || x.saca_doble(a))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_doble(MAXIMO ? (a > b ? a : b) : (a < b ? a : b)));
}

/// Takes n reals, the last first, into v in argument order.
int saca_reales(Cexpresion& x, int n, std::vector<double>& v)
{
    // The top of the stack holds the last argument, so v is filled from the end to keep script
    // order.
    v.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = n - 1; i >= 0; --i)
        if (x.saca_doble(v[static_cast<std::size_t>(i)]))
            return EXP_FALLO_ARGUMENTO;
    return 0;
}

enum class Lista { MIN, MIN0, MAX, MED, MED0 };

template <Lista L> int fn_lista(Cexpresion& x, int n)
{
    std::vector<double> v;
    if (saca_reales(x, n, v))
        return EXP_FALLO_ARGUMENTO;
    // MIN starts at the largest float value and the other kinds at its negative. MED and MED0
    // overwrite r afterwards, and MIN0 relies on hay instead.
    double r = L == Lista::MIN ? 3.4028234663852886e+38 : -3.4028234663852886e+38;
    double suma = 0;
    int cuenta = 0;
    bool hay = false;
    for (double e : v) {
        const bool cero = std::fabs(e) < TOL;
        switch (L) {
        case Lista::MIN:
            r = e < r ? e : r;
            break;
        case Lista::MAX:
            r = e > r ? e : r;
            break;
        case Lista::MIN0:
            // MIN0 skips near-zeros: min0(0, 5, 3) gives 3, and all zeros give 0 through the check
            // below.
            if (!cero && (!hay || e < r)) {
                r = e;
                hay = true;
            }
            break;
        case Lista::MED:
            suma += e;
            ++cuenta;
            break;
        case Lista::MED0:
            if (!cero) {
                suma += e;
                ++cuenta;
            }
            break;
        }
    }
    if (L == Lista::MIN0 && !hay)
        r = 0;
    if (L == Lista::MED || L == Lista::MED0)
        r = cuenta ? suma / cuenta : 0;
    return empuja(x.apila_doble(r));
}

template <bool SIN_CEROS> int fn_ford(Cexpresion& x, int argumentos)
{
    // The first argument is the position k and the rest are the n values. The rank is 1 plus the
    // count of other values strictly below the k-th: ford(1, 5, 3, 8) gives 2, and ties do not
    // raise it.
    const int n = argumentos - 1;
    std::vector<double> v;
    int32_t k = 0;
    if (saca_reales(x, n, v) || x.saca_entero(k))
        return EXP_FALLO_ARGUMENTO;
    if (k < 1 || k > n)
        return error_mensaje("%s FORD(%d,...)", LEN("Posición fuera de límites"), k);
    const double xk = v[static_cast<std::size_t>(k - 1)];
    // ford0 answers 0 when the chosen value is near zero, and near-zero values elsewhere are left
    // out of the count.
    if (SIN_CEROS && std::fabs(xk) < TOL)
        return empuja(x.apila_entero(0));
    int32_t rango = 1;
    for (int i = 0; i < n; ++i) {
        const double e = v[static_cast<std::size_t>(i)];
        if (i == k - 1 || (SIN_CEROS && std::fabs(e) < TOL))
            continue;
        if (e < xk)
            ++rango;
    }
    return empuja(x.apila_entero(rango));
}

int fn_on(Cexpresion& x, int argumentos)
{
    const int n = argumentos - 1;
    // base is the stack index of the selector, the first argument. After popping it, the values
    // sit at base..base+n-1. They are removed from the top down, so lower indices do not shift
    // before they are visited.
    const int base = x.numero_pila() - argumentos;
    int32_t k = 0;
    if (x.saca_entero(k, base))
        return EXP_FALLO_ARGUMENTO;
    // The values now stand at base .. base + n - 1; keep only the k-th.
    for (int i = n - 1; i >= 0; --i)
        if (i != k && x.quita_pila(base + i))
            return EXP_FALLO_ARGUMENTO;
    return 0;
}

int fn_no(Cexpresion& x, int)
{
    bool v = false;
    if (x.saca_logico(v))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_entero(v ? 0 : 1));
}

/// The function form of if: both branches are already evaluated.
int fn_si(Cexpresion& x, int)
{
    bool c = false;
    // The stack holds condition, then-branch and else-branch, with the condition three from the
    // top. Once it is popped, a true condition removes -1 (the else) and a false one removes -2
    // (the then).
    if (x.saca_logico(c, -3))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.quita_pila(c ? -1 : -2));
}

int fn_existe(Cexpresion& x, int)
{
    Clis nombre(1);
    if (x.saca_texto(nombre))
        return EXP_FALLO_ARGUMENTO;
    const int i = x.busca_variable(nombre.texto());
    // busca_variable answers a 1-based index, 0 meaning absent. The result is 1 only for a found
    // variable whose tipo is nonzero.
    const Cvalexp* v = i ? x.dato_variable(i - 1) : nullptr;
    return empuja(x.apila_entero(v && v->tipo ? 1 : 0));
}

int fn_error(Cexpresion& x, int)
{
    Clis texto(1);
    if (x.saca_texto(texto))
        return EXP_FALLO_ARGUMENTO;
    // The script text becomes the error message, and EXP_FALLO stops the evaluation.
    error_pon(texto.texto());
    return EXP_FALLO;
}

const Cfuncion ESTRICTAS[] = {
    {"abs", 1, 1, fn_abs},
    {"sin", 1, 1, fn_real_a_real<seno>},
    {"cos", 1, 1, fn_real_a_real<coseno>},
    {"tan", 1, 1, fn_real_a_real<tangente>},
    {"asin", 1, 1, fn_real_a_real<arcoseno>},
    {"acos", 1, 1, fn_real_a_real<arcocoseno>},
    {"atan", 1, 1, fn_real_a_real<arcotangente>},
    {"sqrt", 1, 1, fn_real_a_real<raiz>},
    {"int", 1, 1, fn_floor},
    {"atof", 1, 1, fn_atof},
    {"ftoa", 1, 1, fn_ftoa},
    {"atan2", 2, 2, fn_atan2},
    {"round", 2, 2, fn_round_estricto},
};

// Fixed counts first: a list function is found only after the fixed functions of its count.
const Cfuncion NUMERICAS[] = {
    {"abs", 1, 1, fn_abs},
    {"sin", 1, 1, fn_real_a_real<seno>},
    {"cos", 1, 1, fn_real_a_real<coseno>},
    {"tan", 1, 1, fn_real_a_real<tangente>},
    {"asin", 1, 1, fn_real_a_real<arcoseno>},
    {"acos", 1, 1, fn_real_a_real<arcocoseno>},
    {"atan", 1, 1, fn_real_a_real<arcotangente>},
    {"sqrt", 1, 1, fn_real_a_real<raiz>},
    {"atan2", 2, 2, fn_atan2},
    {"exp", 1, 1, fn_real_a_real<exponencial>},
    {"ln", 1, 1, fn_real_a_real<neperiano>},
    {"log", 1, 1, fn_real_a_real<decimal>},
    {"int", 1, 1, fn_floor},
    {"floor", 1, 1, fn_floor},
    {"ceil", 1, 1, fn_ceil},
    {"red", 1, 2, fn_round},
    {"round", 1, 2, fn_round},
    {"fmod", 2, 2, fn_fmod},
    {"div", 2, 2, fn_div},
    {"mod", 2, 2, fn_mod},
    {"max", 2, 2, fn_max_min<true>},
    {"min", 2, 2, fn_max_min<false>},
    {"!", 1, 1, fn_no},
    {"if", 3, 3, fn_si},
    {"existe", 1, 1, fn_existe},
    {"error", 1, 1, fn_error},
};

// These match only 3 or more arguments. A two-argument min or max is found first in NUMERICAS and
// keeps that form.
const Cfuncion LISTAS[] = {
    {"min", 3, SIN_LIMITE, fn_lista<Lista::MIN>},   {"min0", 3, SIN_LIMITE, fn_lista<Lista::MIN0>},
    {"max", 3, SIN_LIMITE, fn_lista<Lista::MAX>},   {"med", 3, SIN_LIMITE, fn_lista<Lista::MED>},
    {"med0", 3, SIN_LIMITE, fn_lista<Lista::MED0>}, {"ford", 3, SIN_LIMITE, fn_ford<false>},
    {"ford0", 3, SIN_LIMITE, fn_ford<true>},        {"on", 3, SIN_LIMITE, fn_on},
};

const Cfuncion* busca_en(const Cfuncion* tabla, int numero, const char* nombre, int n)
{
    for (int i = 0; i < numero; ++i) {
        const Cfuncion& f = tabla[i];
        // The first-character test is a cheap filter. A name matches only when the count is within
        // minimo..maximo, otherwise the search goes on to later entries of the same name.
        if (f.nombre[0] == nombre[0] && n >= f.minimo && n <= f.maximo &&
            std::strcmp(f.nombre, nombre) == 0)
            return &f;
    }
    return nullptr;
}

template <std::size_t N> int cuenta(const Cfuncion (&)[N])
{
    return static_cast<int>(N);
}

// Strict mode sees only ESTRICTAS. Otherwise the numeric, text and list tables are searched in
// that order, and the first match wins.
const Cfuncion* busca_funcion(bool estricto, const char* nombre, int n)
{
    if (estricto)
        return busca_en(ESTRICTAS, cuenta(ESTRICTAS), nombre, n);
    const Cfuncion* f = busca_en(NUMERICAS, cuenta(NUMERICAS), nombre, n);
    if (!f)
        f = busca_en(FUNCIONES_TEXTO, NUMERO_FUNCIONES_TEXTO, nombre, n);
    if (!f)
        f = busca_en(LISTAS, cuenta(LISTAS), nombre, n);
    return f;
}

} // namespace

int fn_atof(Cexpresion& x, int)
{
    Clis t(1);
    if (x.saca_texto(t))
        return EXP_FALLO_ARGUMENTO;
    // Regional number format reads through texto_a_real, any other format through atof0.
    const double v = x.formato_numeros == EXP_REGIONAL ? texto_a_real(t.texto()) : atof0(t.texto());
    return empuja(x.apila_doble(v));
}

int fn_ftoa(Cexpresion& x, int argumentos)
{
    // With one argument n stays -1 when passed to real_texto.
    int32_t n = -1;
    double v = 0;
    if ((argumentos == 2 && x.saca_entero(n)) || x.saca_doble(v))
        return EXP_FALLO_ARGUMENTO;
    return empuja(x.apila_texto(real_texto(v, n)));
}

int Cexpresion::llama_funcion(char* nombre, int argumentos)
{
    // A leading '!' runs the function without it, then replaces the top value with 1 when it is
    // zero or empty, and 0 otherwise. A bare '!' leaves an empty name, which funcion_interna
    // accepts as done, so the negation applies straight to the current top.
    const bool niega = *nombre == '!';
    if (niega)
        ++nombre;
    const int e = funcion_interna(nombre, argumentos);
    if (e == EXP_FALLO_ARGUMENTO)
        return error_con_ultimo("%s (%s(..))", nombre);
    if (e || !niega)
        return e;
    Cvalexp& v = *registro_pila(numero_pila() - 1);
    int32_t r = 0;
    switch (numero_pila() ? v.tipo : 0) {
    case 'i':
        r = v.valor.entero == 0;
        break;
    case 'd':
        // A near-zero real negates to 1. A null or empty text negates to 1, and the text is freed
        // before the slot becomes an integer.
        r = std::fabs(v.valor.real) < TOL;
        break;
    case 's':
        r = !v.valor.texto || !*v.valor.texto;
        alibera(&v.valor.texto);
        break;
    default:
        return error_mensaje("%s '!'", LEN("Tipo de dato incompatible con operador"));
    }
    v.tipo = 'i';
    // The negation result is a plain integer with no decimal count.
    v.decimales = -1;
    v.valor.entero = r;
    return 0;
}

int Cexpresion::funcion_interna(char* nombre, int argumentos)
{
    if (!nombre || !*nombre)
        return 0;
    // The caller's buffer is rewritten in place through the second comparison table, so the tables
    // are matched against the mapped name.
    for (unsigned char* p = reinterpret_cast<unsigned char*>(nombre); *p; ++p)
        *p = tablas_comparacion[1][*p];
    if (const Cfuncion* f = busca_funcion(estricto, nombre, argumentos)) {
        // The stack depth is checked only once a built-in is found, so a short stack gives an
        // error instead of a call.
        if (numero_pila() < argumentos)
            return error_pon(LEN("No hay datos en la pila"));
        return f->f(*this, argumentos);
    }
    // The owner's hook runs with conserva_pila forced to 1, and the previous setting is restored
    // whatever the hook answers.
    const int guarda = conserva_pila;
    conserva_pila = 1;
    const int e = funcion_externa(nombre, argumentos);
    conserva_pila = guarda;
    // EXP_NO_ES_MIO means the hook did not take the name. The message then reports the mapped name
    // and the argument count.
    if (e == EXP_NO_ES_MIO)
        return error_mensaje("%s (%s) %d", LEN("Función desconocida o parámetros incorrectos"),
                             nombre, argumentos);
    return e;
}
