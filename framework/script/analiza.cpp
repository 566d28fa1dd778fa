// The parser of the formula language: splits a normalised statement at its weakest
// operator and evaluates primaries (numbers, texts, names, calls, arrays), in place.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/script/Cexpresion.h"
#include "framework/script/intern/lexico.h"

namespace
{

// Deep enough for any formula a person writes; a long chain of one operator recurses once
// per operator, so the limit also bounds the stack a generated formula can take.
constexpr int PROFUNDIDAD_MAXIMA = 2000;

/// Binding level of a binary operator character (higher binds weaker); 0 when it is none.
/// A sign at the start of the text or of a list element is a prefix, not an operator.
int nivel_operador(unsigned char c, bool primero)
{
    // Level 11 binds weakest, so '|' is split off before '&', comparisons and arithmetic; '^' at
    // level 1 binds tightest. Bytes 1 to 4 and '~', '#' share level 6, and 0xAB and 0xBB share
    // level 5 with '<' and '>'.
    switch (c) {
    case '|':
        return 11;
    case '&':
        return 10;
    case '~':
    case '#':
    case 1:
    case 2:
    case 3:
    case 4:
        return 6;
    case '<':
    case '>':
    case 0xAB:
    case 0xBB:
        return 5;
    case '+':
    case '-':
        // Returning 0 for a leading sign keeps it out of the operator search, so analiza_nombre or
        // analiza_elemento later reads it as a prefix.
        return primero ? 0 : 4;
    case '*':
    case '%':
    case '/':
        return 3;
    case '^':
        return 1;
    default:
        return 0;
    }
}

// Raises the shared depth counter on construction and lowers it on destruction, so every return
// path of analiza_expresion leaves m_profundidad as it found it.
class Cnivel
{
public:
    explicit Cnivel(int& n) : m_n(++n) {}
    ~Cnivel() { --m_n; }
    Cnivel(const Cnivel&) = delete;
    Cnivel& operator=(const Cnivel&) = delete;

private:
    int& m_n;
};

// Offsets of the closers of the groups of a statement, in one pass. The statement level
// knows no escapes and opens only " ( [ {, as analiza_expresion reads it; inside a group the
// rules are strcie's (nested units, apostrophes, a backslash escapes the next character),
// so every closer found equals strcie's. A group left open keeps -1, and strcie is then
// asked, for its message.
void busca_cierres(const char* t, std::size_t n, std::vector<int32_t>& cierres)
{
    // Example: for a(b"x)"c) this gives cierres[1] = 8 and cierres[3] = 6. The ')' at 5 lies
    // inside the text and is skipped, and every other offset stays -1.
    cierres.assign(n, -1);
    std::vector<int32_t> abiertos;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = t[i];
        // Outside any group only openers count. A stray closer or backslash at statement level is
        // ignored here, as analiza_expresion ignores it.
        if (abiertos.empty()) {
            if (c == '"' || c == '(' || c == '[' || c == '{')
                abiertos.push_back(static_cast<int32_t>(i));
            continue;
        }
        if (c == '\\') {
            // A trailing backslash inside a group ends the scan, and the groups still open keep
            // -1.
            if (i + 1 >= n)
                break;
            ++i;
            continue;
        }
        // The closer expected is the innermost open group's. A matching character closes only that
        // group, so the groups nest strictly.
        const char esperado = cierre_de_apertura(t[abiertos.back()]);
        if (c == esperado) {
            cierres[static_cast<std::size_t>(abiertos.back())] = static_cast<int32_t>(i);
            abiertos.pop_back();
        } else if (esperado != '"' && esperado != '\'' && cierre_de_apertura(c)) {
            abiertos.push_back(static_cast<int32_t>(i));
        }
    }
}

void minusculas(char* texto)
{
    // Rewrites each byte in place through row 1 of the comparison tables, up to the terminating
    // zero. Nothing is copied, so the caller's buffer changes.
    for (unsigned char* p = reinterpret_cast<unsigned char*>(texto); *p; ++p)
        *p = tablas_comparacion[1][*p];
}

} // namespace

// Builds the closer table for the whole of `texto` in one pass, then parses with it. Nested calls
// on offsets inside the same buffer then reuse the table instead of rescanning each group.
int Cexpresion::analiza_con_cierres(char* texto)
{
    const std::size_t n = std::strlen(texto);
    // Closer offsets are stored as int32, so a longer text is refused before any table is built.
    if (n > static_cast<std::size_t>(INT32_MAX))
        return error_mensaje("%s (%.64s...)", LEN("Expresión demasiado compleja"), texto);
    // Saves the previous base, length and table and puts them back on every exit. A parse started
    // on a different buffer therefore leaves the outer parse's table intact.
    struct Restaura {
        Cexpresion& x;
        char* base;
        std::size_t largo;
        std::vector<int32_t> cierres;
        ~Restaura()
        {
            x.m_base = base;
            x.m_largo = largo;
            if (base)
                x.m_cierres.swap(cierres);
        }
    } restaura{*this, m_base, m_largo, {}};
    // The outer table is moved into the saver only when one exists. The destructor swaps it back
    // under the same test.
    if (m_base)
        m_cierres.swap(restaura.cierres);
    m_base = nullptr; // no table while it is built
    busca_cierres(texto, n, m_cierres);
    m_base = texto;
    m_largo = n;
    return analiza_expresion(texto);
}

char* Cexpresion::cierre_grupo(char* p)
{
    // The subtraction is unsigned, so a pointer before m_base wraps to a huge value and fails the
    // `i < m_largo` test just like one past the end.
    const std::uintptr_t i =
        reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(m_base);
    if (m_base && i < m_largo && m_cierres[i] >= 0)
        return m_base + m_cierres[i];
    // Any group without a recorded closer, or outside the table, goes to strcie. For an unclosed
    // group it returns null, and the caller reports strcie's last error.
    return strcie(p, true);
}

int Cexpresion::analiza_expresion(char* texto)
{
    // An empty or null text pushes nothing and succeeds.
    if (!texto || !*texto)
        return 0;
    // A text outside the current table's buffer, or any text when there is no table, first gets
    // its own table.
    if (!m_base ||
        reinterpret_cast<std::uintptr_t>(texto) - reinterpret_cast<std::uintptr_t>(m_base) >=
            m_largo)
        return analiza_con_cierres(texto);
    if (m_profundidad >= PROFUNDIDAD_MAXIMA)
        return error_mensaje("%s (%.64s...)", LEN("Expresión demasiado compleja"), texto);
    Cnivel nivel_actual(m_profundidad);

    const char lista = sep_lista();
    char* inicio = texto;
    char* candidato = nullptr;
    int nivel = 0;
    char* grupo = nullptr; // opener of the first group, and its closer
    char* cierre = nullptr;
    // One pass finds the element boundaries, the weakest operator and the first group. Operators
    // inside groups are never seen because p jumps to each group's closer.
    for (char* p = inicio; *p; ++p) {
        const char c = *p;
        if (c == '"' || c == '(' || c == '[' || c == '{') {
            char* fin = cierre_grupo(p);
            if (!fin)
                return error_con_ultimo("%s (%s)", inicio);
            if (!grupo) {
                grupo = p;
                cierre = fin;
            }
            p = fin;
            continue;
        }
        // The first '=' outside groups hands everything from the element start to evalua_operador,
        // list separators after it included. It therefore outranks every other operator.
        if (c == '=')
            return evalua_operador(inicio, static_cast<int>(p - inicio));
        // Each list element is cut off with a temporary zero, parsed recursively, and the
        // separator is written back before any return.
        if (c == lista) {
            *p = 0;
            const int n0 = numero_pila();
            const int e = analiza_expresion(inicio);
            *p = c;
            if (e)
                return e;
            // In strict mode each element must leave exactly one value, so an empty element such
            // as the one between two separators is refused.
            if (estricto && numero_pila() - n0 != 1)
                return error_mensaje("%s: %s (%s)", LEN("MODO ESTRICTO"), LEN("Dato nulo"), inicio);
            inicio = p + 1;
            candidato = nullptr;
            nivel = 0;
            grupo = cierre = nullptr;
            continue;
        }
        const int l = nivel_operador(static_cast<unsigned char>(c), p == inicio);
        // `nivel <= l` lets a later operator of the same level replace an earlier one, so the
        // split falls at the rightmost weakest operator. Example: a-b-c splits at the second '-'
        // and parses as (a-b)-c.
        if (l > 0 && nivel <= l) {
            candidato = p;
            nivel = l;
        }
    }
    // A trailing separator leaves an empty last element, which pushes nothing.
    if (!*inicio)
        return 0;
    char* ultimo = inicio + std::strlen(inicio) - 1;
    // Parentheses are stripped only when the element's first group spans all of it. (a+b) becomes
    // a+b, but in (a)+(b) the first closer is not the last character, so the '+' is split instead.
    if (grupo == inicio && *grupo == '(' && cierre == ultimo) {
        *ultimo = 0;
        const int e = analiza_expresion(inicio + 1);
        *ultimo = ')';
        return e;
    }
    if (candidato)
        return evalua_operador(inicio, static_cast<int>(candidato - inicio));
    return analiza_primario(inicio, grupo, cierre);
}

int Cexpresion::analiza_primario(char* texto, char* grupo, char* cierre)
{
    char* ultimo = texto + std::strlen(texto) - 1;
    // Without any group the element is a number, a name or empty.
    if (!grupo)
        return analiza_nombre(texto);
    switch (*grupo) {
    case '"': {
        // A text is valid only when one quoted group spans the whole element. "a"b and x"a" are
        // rejected.
        if (grupo != texto || cierre != ultimo)
            return error_mensaje("%s (%s)", LEN("Comillas incorrectas"), texto);
        *ultimo = 0;
        const int e = apila_texto(texto + 1);
        *ultimo = '"';
        return e;
    }
    case '(': {
        if (cierre != ultimo)
            return error_mensaje("%s (%s)", LEN("Paréntesis incorrectos"), texto);
        *grupo = 0;
        if (!estricto)
            minusculas(texto);
        if (std::strcmp(texto, "if") == 0) {
            *grupo = '(';
            return analiza_si(grupo + 1, ultimo);
        }
        *ultimo = 0;
        const int n0 = numero_pila();
        int e = analiza_expresion(grupo + 1);
        *ultimo = ')';
        if (!e)
            e = llama_funcion(texto, numero_pila() - n0) ? 1 : 0;
        *grupo = '(';
        return e;
    }
    case '{':
        return analiza_declaracion(texto, grupo, cierre);
    default:
        return analiza_elemento(texto, grupo, cierre);
    }
}

// Evaluates lazily: only the condition and the branch it selects are parsed. With a condition of
// 0, the second argument is never evaluated, so its errors and calls never happen.
int Cexpresion::analiza_si(char* argumentos, char* cierre)
{
    const char lista = sep_lista();
    *cierre = 0;
    char* partes[3] = {};
    int n = 0;
    char* lectura = argumentos;
    while (char* elemento = siguiente_elemento(&lectura, lista)) {
        if (n < 3)
            partes[n] = elemento;
        ++n;
        // A null read position means the last element was taken.
        if (!lectura)
            break;
    }
    // The splitting wrote zeros over the separators: put them back when done.
    auto restaura = [&] {
        for (char* p = argumentos; p < cierre; ++p)
            if (!*p)
                *p = lista;
    };
    // Exactly three arguments are required. Extra ones are still counted so that four arguments
    // fail too.
    if (n != 3) {
        restaura();
        const int e = error_mensaje(
            "%s IF(%s...)", LEN("Función desconocida o parámetros incorrectos"), argumentos);
        *cierre = ')';
        return e;
    }
    const int n0 = numero_pila();
    int e = analiza_expresion(partes[0]);
    // A condition that pushes nothing is an error rather than being read as false.
    if (!e && numero_pila() == n0)
        e = error_pon(LEN("No hay datos en la pila"));
    int32_t condicion = 0;
    if (!e)
        e = saca_entero(condicion);
    if (!e)
        e = analiza_expresion(partes[condicion ? 1 : 2]);
    restaura();
    *cierre = ')';
    return e;
}

int Cexpresion::analiza_declaracion(char* texto, char* grupo, char* cierre)
{
    char* ultimo = texto + std::strlen(texto) - 1;
    if (cierre != ultimo)
        return error_mensaje("%s (%s)", LEN("Llaves incorrectas"), texto);
    *grupo = 0;
    // Finds or creates the variable named before '{'. Its index is used after the dimension values
    // are evaluated.
    int iv = 0;
    int e = variable_en_texto(texto, &iv);
    *grupo = '{';
    if (e)
        return e;
    *ultimo = 0;
    const int n0 = numero_pila();
    e = analiza_expresion(grupo + 1);
    *ultimo = '}';
    if (e)
        return e;
    const int n = numero_pila() - n0;
    // Each value inside the braces is one dimension, so {3,4} declares a 3 by 4 array. From 1 to
    // EXP_DIMENSIONES values are allowed.
    if (n < 1 || n > EXP_DIMENSIONES)
        return error_mensaje("%s (%s)", LEN("Número de dimensiones incorrectas"), texto);
    Cvalexp* var = registro_variable(iv);
    libera_valor(*var);
    std::memset(var->dimensiones, 0, sizeof var->dimensiones);
    uint16_t tamanos[EXP_DIMENSIONES] = {};
    // The last dimension is on top of the stack, so sizes are popped from the last to the first.
    for (int k = n - 1; k >= 0; --k) {
        int32_t d = 0;
        if (saca_entero(d))
            return error_mensaje("%s (%s)", LEN("Dimensiones de tipo incorrecto"), texto);
        if (d < 1 || d > EXP_TAMANO_MAXIMO)
            return error_mensaje("%s (%s)", LEN("Dimensiones fuera de límites"), texto);
        tamanos[k] = static_cast<uint16_t>(d);
    }
    var = registro_variable(iv);
    std::memcpy(var->dimensiones, tamanos, sizeof tamanos);
    // The declared variable itself is pushed as the statement's value.
    return apila(*var); // kind 0 owns nothing: a plain copy
}

int Cexpresion::analiza_elemento(char* texto, char* grupo, char* cierre)
{
    char* ultimo = texto + std::strlen(texto) - 1;
    if (cierre != ultimo)
        return error_mensaje("%s (%s)", LEN("Corchetes incorrectos"), texto);
    char prefijo = 0;
    char* nombre = texto;
    if (*nombre == '!' || *nombre == '-')
        prefijo = *nombre++;
    *grupo = 0;
    // busca_variable answers the index plus one and 0 for an unknown name, hence the iv - 1 below.
    const int iv = busca_variable(nombre);
    *grupo = '[';
    if (!iv)
        return error_mensaje("%s (%s)", LEN("Variable indefinida"), texto);
    *ultimo = 0;
    const int n0 = numero_pila();
    int e = analiza_expresion(grupo + 1);
    *ultimo = ']';
    if (e)
        return e;
    const int n = numero_pila() - n0;
    const Cvalexp* var = registro_variable(iv - 1);
    if (n != numero_dimensiones(*var))
        return error_mensaje("%s (%s)", LEN("Número de dimensiones incorrectas"), texto);
    int32_t indices[EXP_DIMENSIONES] = {};
    // Indices come off the stack last first. With indices_base1 they are shifted to start at 0
    // before the bounds check.
    for (int k = n - 1; k >= 0; --k) {
        if (saca_entero(indices[k]))
            return error_mensaje("%s (%s)", LEN("Dimensiones de tipo incorrecto"), texto);
        if (indices_base1)
            --indices[k];
        if (indices[k] < 0 || indices[k] >= var->dimensiones[k])
            return error_mensaje("%s (%s)", LEN("Dimensiones fuera de límites"), texto);
    }
    int64_t lugar = 0; // a declared array may be larger than 32 bits count
    // Row-major position. For dimensions {3,4} and indices {1,2}: (0*3+1)*4+2 = 6.
    for (int k = 0; k < n; ++k)
        lugar = lugar * var->dimensiones[k] + indices[k];
    Cvalexp r{};
    // The element keeps the array's name and its own indices in `dimensiones`.
    std::memcpy(r.nombre, var->nombre, sizeof r.nombre);
    for (int k = 0; k < n; ++k)
        r.dimensiones[k] = static_cast<uint16_t>(indices[k]);
    r.decimales = -1;
    // An array kind in upper case yields an element of the matching lower-case scalar kind. Any
    // other kind has no elements.
    switch (var->tipo) {
    case 'D':
        r.tipo = 'd';
        r.decimales = var->decimales;
        r.valor.real = static_cast<const double*>(var->valor.bloque)[lugar];
        break;
    case 'I':
        r.tipo = 'i';
        r.valor.entero = static_cast<const int32_t*>(var->valor.bloque)[lugar];
        break;
    case 'S': {
        r.tipo = 's';
        const char* t = static_cast<char* const*>(var->valor.bloque)[lugar];
        if (t && !(r.valor.texto = duplica_texto(t, true)))
            return EXP_FALLO;
        break;
    }
    default:
        return error_mensaje("%s (%s)", LEN("Tipo sin dimensiones"), texto);
    }
    // If the push fails, the element's own text copy is freed here.
    if (apila(r)) {
        libera_valor(r);
        return EXP_FALLO;
    }
    return aplica_prefijo(prefijo, texto);
}

int Cexpresion::analiza_nombre(char* texto)
{
    char prefijo = 0;
    char* s = texto;
    if (*s == '+' || *s == '-' || *s == '!')
        prefijo = *s++;
    // The grade only rises, and a name character sets NOMBRE for good. 12 is ENTERO, 1 followed by
    // the decimal separator and 5 is REAL, and x1 is NOMBRE.
    enum { VACIO, ENTERO, REAL, NOMBRE } grado = VACIO;
    bool codigos = false;
    const char decimal = sep_decimal();
    for (const char* p = s; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= '0' && c <= '9') {
            if (grado < ENTERO)
                grado = ENTERO;
        } else if (c == static_cast<unsigned char>(decimal)) {
            if (grado < REAL)
                grado = REAL;
        } else if (c == 21 || c == 22) {
            if (grado < REAL)
                grado = REAL;
            codigos = true;
        } else if (caracter_de_nombre(c)) {
            grado = NOMBRE;
        } else {
            return error_mensaje("%s (%s)%c", LEN("Caracter incorrecto"), texto, c);
        }
    }
    int e = 0;
    const std::size_t largo = std::strlen(s);
    if (grado == VACIO) {
        Cvalexp v{};
        v.decimales = -1;
        e = apila(v);
    } else if (grado == ENTERO && largo < 10) {
        e = apila_entero(atol32(s));
    } else if (grado == ENTERO || grado == REAL) {
        std::string numero;
        const char* t = s;
        if (codigos) {
            numero.reserve(largo + 2);
            for (const char* p = s; *p; ++p) {
                if (*p == 21 || *p == 22) {
                    numero += 'E';
                    numero += *p == 21 ? '+' : '-';
                } else {
                    numero += *p;
                }
            }
            t = numero.c_str();
        }
        e = apila_doble(formato_numeros == EXP_REGIONAL ? texto_a_real(t) : atof0(t), -1);
    } else {
        // External names are looked up with conserva_pila set to 1, and the previous setting is
        // restored right after.
        const int guarda = conserva_pila;
        conserva_pila = 1;
        const int n0 = numero_pila();
        const int r = variable_externa(s);
        conserva_pila = guarda;
        if (r == EXP_FALLO)
            return EXP_FALLO;
        // When the external lookup pushed nothing, the name is a local variable. variable_en_texto
        // finds or creates it, and a copy is pushed.
        if (numero_pila() == n0) {
            int iv = 0;
            e = variable_en_texto(s, &iv);
            if (!e)
                e = apila_copia_variable(iv);
        }
    }
    if (e)
        return e;
    return aplica_prefijo(prefijo, texto);
}

int Cexpresion::apila_copia_variable(int indice)
{
    Cvalexp* var = registro_variable(indice);
    if (var->tipo == 'I' || var->tipo == 'D' || var->tipo == 'S') {
        // Naming an array without brackets empties it: it is a plain variable again.
        libera_valor(*var);
        var->dimensiones[0] = 0;
    }
    // The copy shares the variable's text pointer until it is replaced here. The stack then owns
    // its own string, and an empty text becomes null.
    Cvalexp r = *var;
    if (r.tipo == 's') {
        const char* t = var->valor.texto;
        r.valor.texto = nullptr;
        if (t && *t && !(r.valor.texto = duplica_texto(t)))
            return EXP_FALLO;
    }
    if (apila(r)) {
        libera_valor(r);
        return EXP_FALLO;
    }
    return 0;
}

int Cexpresion::aplica_prefijo(char prefijo, const char* texto)
{
    if (!prefijo || prefijo == '+')
        return 0;
    // The prefix acts on the value the primary just pushed, on top of the stack.
    Cvalexp& v = *registro_pila(numero_pila() - 1);
    if (prefijo == '-') {
        switch (v.tipo) {
        case 'i':
            // Negating INT32_MIN would overflow int32, so the result becomes the real
            // 2147483648.0.
            if (v.valor.entero == INT32_MIN) {
                v.tipo = 'd';
                v.decimales = -1;
                v.valor.real = 2147483648.0;
            } else {
                v.valor.entero = -v.valor.entero;
            }
            return 0;
        case 'd':
            v.valor.real *= -1;
            return 0;
        default:
            // A '-' on a text or an empty value reports the message and answers 1.
            error_mensaje("%s '-'(%s)", LEN("Tipo de dato incompatible con operador"), texto);
            return 1;
        }
    }
    // '!' turns any value into an int32 of 0 or 1. Integer 0, a real below 0.00001 in magnitude
    // (so !0.000001 is 1) and a null or empty text give 1, and a text's buffer is freed.
    int32_t r = 0;
    switch (v.tipo) {
    case 'i':
        r = v.valor.entero == 0;
        break;
    case 'd':
        r = std::fabs(v.valor.real) < 0.00001;
        break;
    case 's':
        r = !v.valor.texto || !*v.valor.texto;
        alibera(&v.valor.texto);
        break;
    default:
        error_mensaje("%s '!'(%s)", LEN("Tipo de dato incompatible con operador"), texto);
        return 1;
    }
    v.tipo = 'i';
    v.decimales = -1;
    v.valor.entero = r;
    return 0;
}
