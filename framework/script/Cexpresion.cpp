/*
 * Keeps the state of an expression evaluator: a list of named variables and a value stack, both of
 * Cvalexp records that own their texts and blocks until libera_valor frees them. calcula
 * normalises each line of a script into a working buffer, dropping blanks and turning
 * two-character and word operators into single code bytes, and hands each statement to
 * analiza_expresion. The evalua methods run calcula and then pop the top of the stack with the
 * matching saca method, which converts through a_logico, a_entero, a_doble or a_texto; the lee and
 * pon methods do the same on variables. estricto and formato_numeros decide which conversions are
 * allowed and how numbers are read and written.
 */
#include "framework/script/Cexpresion.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/script/intern/lexico.h"

namespace
{

// A real whose magnitude is below this counts as false in a_logico.
constexpr double CASI_CERO = 0.00001;

int64_t elementos_de(const Cvalexp& v)
{
    // Product of the leading non-zero dimensions: dimensions 3, 4, 0 give 12, and a scalar (first
    // dimension 0) gives 1.
    int64_t n = 1;
    for (int k = 0; k < EXP_DIMENSIONES && v.dimensiones[k]; ++k)
        n *= v.dimensiones[k];
    return n;
}

int8_t decimales_de(int n)
{
    // Clamps to the int8_t range: 300 becomes 127 and -200 becomes -128.
    return static_cast<int8_t>(n < -128 ? -128 : (n > 127 ? 127 : n));
}

int evalua_formula(const char* formula, double& valor)
{
    // A fresh evaluator per call, so formulas evaluated this way share no variables.
    Cexpresion x;
    return x.evalua_doble(formula, valor) ? EXP_FALLO : 0;
}

// The registration runs during static initialisation of this file, with no explicit call needed.
const bool g_formulas_instaladas = (inicia_formulas(), true);

void copia_nombre(Cvalexp& v, const char* nombre)
{
    // The name is cut at EXP_LARGO_NOMBRE characters and always terminated, which needs
    // EXP_LARGO_NOMBRE + 1 bytes in nombre.
    std::strncpy(v.nombre, nombre ? nombre : "", EXP_LARGO_NOMBRE);
    v.nombre[EXP_LARGO_NOMBRE] = 0;
}

} // namespace

void inicia_formulas()
{
    pon_evaluador_formulas(evalua_formula);
}

void libera_valor(Cvalexp& v)
{
    // 's' owns one text, 'S' one text per element plus the block holding them, 'I' and 'D' a
    // block; other types own nothing. The record ends typeless and zeroed, so a second call frees
    // nothing.
    switch (v.tipo) {
    case 's':
        alibera(&v.valor.texto);
        break;
    case 'S':
        if (v.valor.bloque) {
            char** textos = static_cast<char**>(v.valor.bloque);
            const int64_t n = elementos_de(v);
            for (int64_t i = 0; i < n; ++i)
                alibera(&textos[i]);
        }
        alibera(&v.valor.bloque);
        break;
    case 'I':
    case 'D':
        alibera(&v.valor.bloque);
        break;
    default:
        break;
    }
    v.tipo = 0;
    v.valor.real = 0;
}

int numero_dimensiones(const Cvalexp& v)
{
    // Counts leading non-zero dimensions: 0 for a scalar.
    int n = 0;
    while (n < EXP_DIMENSIONES && v.dimensiones[n])
        ++n;
    return n;
}

Cexpresion::Cexpresion() = default;

Cexpresion::~Cexpresion()
{
    limpia();
}

int Cexpresion::funcion_externa(char*, int)
{
    return EXP_NO_ES_MIO;
}

int Cexpresion::variable_externa(const char*)
{
    return EXP_NO_ES_MIO;
}

char Cexpresion::sep_decimal() const
{
    // Only the regional format uses the regional decimal separator; every other format reads and
    // writes '.'.
    return formato_numeros == EXP_REGIONAL ? separador_decimal : '.';
}

char Cexpresion::sep_lista() const
{
    // EXP_PUNTO_COMA lists with ',', EXP_PUNTO_DOS_PUNTOS with ':', and other formats with the
    // regional list separator.
    switch (formato_numeros) {
    case EXP_PUNTO_COMA:
        return ',';
    case EXP_PUNTO_DOS_PUNTOS:
        return ':';
    default:
        return separador_lista;
    }
}

// ---------------------------------------------------------------------------------------
// Evaluation

int Cexpresion::calcula(const char* texto)
{
    // The one edge where the std containers of the evaluator can throw.
    try {
        return calcula_lineas(texto);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // A memory failure is reported and traced like any other error, and its code is returned.
    const int e = error_mensaje("%s", LEN("Error memoria"));
    escribe_traza(texto ? texto : "", e);
    return e;
}

int Cexpresion::calcula_lineas(const char* texto)
{
    // Unless conserva_pila is set, each run starts on an empty stack; an empty text then returns
    // 0.
    if (!conserva_pila)
        limpia_pila();
    if (!texto || !*texto)
        return 0;

    // One working copy, normalised statement by statement into the same buffer.
    const std::size_t largo = std::strlen(texto);
    // Short texts use the stack buffer. No rewrite below emits more bytes than it consumes, so the
    // input length plus one is always enough.
    char local[256];
    std::unique_ptr<char[]> grande;
    char* trabajo = local;
    if (largo >= sizeof local) {
        grande = std::make_unique<char[]>(largo + 1);
        trabajo = grande.get();
    }
    const char decimal = sep_decimal();
    auto blanco = [](char c) { return c == ' ' || c == '\t'; };
    auto digito = [](char c) { return c >= '0' && c <= '9'; };

    int estado = 0;
    bool comillas = false;
    char* w = trabajo;
    for (std::size_t i = 0;; ++i) {
        const char c = texto[i];
        // A line feed outside quotes or the end of the text closes a statement; each non-empty one
        // is analysed in turn and the first error stops the run.
        if (c == 0 || (c == '\n' && !comillas)) {
            // An unclosed quote at the end is an error, and the pending statement is not analysed.
            if (c == 0 && comillas) {
                estado = error_mensaje("%s (%s)", LEN("Comillas incorrectas"), texto);
                break;
            }
            *w = 0;
            if (w != trabajo) {
                estado = analiza_expresion(trabajo);
                if (estado)
                    break;
            }
            w = trabajo;
            if (c == 0)
                break;
            continue;
        }
        // A quote toggles quoting unless a backslash precedes it; quoted characters, blanks
        // included, are copied unchanged.
        if (c == '"' && (i == 0 || texto[i - 1] != '\\')) {
            comillas = !comillas;
            *w++ = c;
            continue;
        }
        if (comillas) {
            *w++ = c;
            continue;
        }
        // Blanks outside quotes are dropped, so word operators are recognised from the blanks
        // around them in the original text.
        if (c == ' ' || c == '\r' || c == '\t')
            continue;
        const char s = texto[i + 1];
        // A lone y or o between blanks becomes '&' or '|': "a y b" is written as "a&b".
        if (i > 0 && blanco(texto[i - 1]) && blanco(s)) {
            if (c == 'y' || c == 'Y') {
                *w++ = '&';
                continue;
            }
            if (c == 'o' || c == 'O') {
                *w++ = '|';
                continue;
            }
        }
        // Each two-character operator becomes one byte: "||", "&&", "==", "!=" and "<>", the two
        // spellings of "<=" and of ">=", the compound assignments "+=" to "/=" as codes 1 to 4,
        // and an exponent sign after a mantissa as 21 or 22. In "1.5e-3" the 'e' follows a digit
        // and precedes "-3", so "e-" becomes 22 and no separate '-' remains.
        char codigo = 0;
        if (c == '|' && s == '|')
            codigo = '|';
        else if (c == '&' && s == '&')
            codigo = '&';
        else if (c == '=' && s == '=')
            codigo = '~';
        else if ((c == '!' && s == '=') || (c == '<' && s == '>'))
            codigo = '#';
        else if ((c == '<' && s == '=') || (c == '=' && s == '<'))
            codigo = static_cast<char>(0xAB);
        else if ((c == '>' && s == '=') || (c == '=' && s == '>'))
            codigo = static_cast<char>(0xBB);
        else if (s == '=' && (c == '+' || c == '-' || c == '*' || c == '/'))
            codigo = c == '+' ? 1 : c == '-' ? 2 : c == '*' ? 3 : 4;
        else if ((c == 'E' || c == 'e') && (s == '+' || s == '-') && digito(texto[i + 2]) &&
                 i > 0 && (digito(texto[i - 1]) || texto[i - 1] == decimal))
            codigo = s == '+' ? 21 : 22;
        if (codigo) {
            *w++ = codigo;
            // Skips the second character of the pair just encoded.
            ++i;
            continue;
        }
        *w++ = c;
    }
    // The whole text is traced once, with the final status.
    escribe_traza(texto, estado);
    return estado;
}

void Cexpresion::escribe_traza(const char* texto, int estado)
{
    // With no trace list nothing is written. An error writes the last error message; a success is
    // traced only when the text holds an operator or a parenthesis.
    if (!traza)
        return;
    const char* linea;
    if (estado) {
        linea = formatea("%s: %s\r\n", LEN("ERROR"), ultimo_error);
    } else {
        if (!std::strpbrk(texto, "!=<>|&+-*%/("))
            return;
        std::string izquierda;
        // The left part shows the top of the stack as "name[dims] = value"; it is padded with dots
        // to 32 columns, so "x = 5" gets 27 dots, and the first 64 characters of the text follow.
        if (numero_pila() > 0) {
            const Cvalexp& v = *registro_pila(numero_pila() - 1);
            if (v.nombre[0]) {
                izquierda = v.nombre;
                if (v.dimensiones[0]) {
                    izquierda += '[';
                    for (int k = 0; k < EXP_DIMENSIONES && v.dimensiones[k]; ++k)
                        izquierda += formatea("%s%d", k ? "," : "", v.dimensiones[k]);
                    izquierda += ']';
                }
                izquierda += " = ";
            }
            switch (v.tipo) {
            case 'i':
                izquierda += formatea("%d", v.valor.entero);
                break;
            case 'd':
                izquierda += real_texto_miles(v.valor.real, 4, false);
                break;
            case 's':
                izquierda += formatea("\"%.64s\"", v.valor.texto ? v.valor.texto : "");
                break;
            default:
                break;
            }
            if (izquierda.size() > 255)
                izquierda.resize(255);
        }
        const int puntos = 32 - static_cast<int>(izquierda.size());
        const std::string relleno(puntos > 0 ? puntos : 0, '.');
        linea = formatea("%s %s \"%.*s\"\r\n", izquierda.c_str(), relleno.c_str(), 64, texto);
    }
    traza->escribe(linea, static_cast<int>(std::strlen(linea)), -1);
}

int Cexpresion::evalua_logico(const char* texto, bool& valor)
{
    // The result is reset first, so a failure leaves false or 0; a failed conversion is reported
    // together with the text.
    valor = false;
    if (const int e = calcula(texto))
        return e;
    if (saca_logico(valor))
        return error_con_ultimo("%s (%s)", texto);
    return 0;
}

int Cexpresion::evalua_entero(const char* texto, int32_t& valor)
{
    valor = 0;
    if (const int e = calcula(texto))
        return e;
    if (saca_entero(valor))
        return error_con_ultimo("%s (%s)", texto);
    return 0;
}

int Cexpresion::evalua_doble(const char* texto, double& valor, int* decimales)
{
    valor = 0;
    if (decimales)
        *decimales = -1;
    if (const int e = calcula(texto))
        return e;
    if (saca_doble(valor, -1, decimales))
        return error_con_ultimo("%s (%s)", texto);
    return 0;
}

int Cexpresion::evalua_texto_buffer(const char* texto, char* buffer, int tam)
{
    if (buffer && tam > 0)
        buffer[0] = 0;
    // Unlike its siblings, this returns EXP_FALLO rather than calcula's own error code.
    if (calcula(texto))
        return EXP_FALLO;
    if (saca_texto_buffer(buffer, tam))
        return error_con_ultimo("%s (%s)", texto);
    return 0;
}

int Cexpresion::evalua_texto(const char* texto, Clis& valor)
{
    valor.libera();
    if (const int e = calcula(texto))
        return e;
    if (saca_texto(valor))
        return error_con_ultimo("%s (%s)", texto);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Variables

int Cexpresion::busca_variable(const char* nombre) const
{
    // Returns the 1-based position, 0 when absent, so callers subtract one; the first-character
    // test skips most names before compara_texto runs.
    if (!nombre || !*nombre)
        return 0;
    const int n = m_variables.numero();
    const Cvalexp* v = reinterpret_cast<const Cvalexp*>(m_variables.datos());
    for (int i = 0; i < n; ++i)
        if (v[i].nombre[0] == nombre[0] && compara_texto(v[i].nombre, nombre, 0) == 0)
            return i + 1;
    return 0;
}

int Cexpresion::variable_en_texto(char* nombre, int* posicion)
{
    // Every character must pass caracter_de_nombre. A name that is too long is an error in strict
    // mode and otherwise truncated in place, which is why the text is writable.
    if (!nombre || !*nombre)
        return error_mensaje("%s (%s)", LEN("Nombre de variable incorrecto"), "");
    std::size_t largo = 0;
    for (const char* p = nombre; *p; ++p, ++largo)
        if (!caracter_de_nombre(static_cast<unsigned char>(*p)))
            return error_mensaje("%s (%s)", LEN("Nombre de variable incorrecto"), nombre);
    if (largo > EXP_LARGO_NOMBRE) {
        if (estricto)
            return error_mensaje("%s: %s (%s)", LEN("MODO ESTRICTO"),
                                 LEN("Nombre de variable incorrecto"), nombre);
        nombre[EXP_LARGO_NOMBRE] = 0;
    }
    if (const int i = busca_variable(nombre)) {
        if (posicion)
            *posicion = i - 1;
        return 0;
    }
    // An unknown name is an error when sin_creacion is set; otherwise an untyped variable with
    // decimals -1 is appended.
    if (sin_creacion)
        return error_mensaje("%s (%s)", LEN("No existe la variable"), nombre);
    Cvalexp v{};
    copia_nombre(v, nombre);
    v.decimales = -1;
    if (m_variables.agrega(&v))
        return EXP_FALLO;
    if (posicion)
        *posicion = m_variables.numero() - 1;
    return 0;
}

int Cexpresion::variable(const char* nombre, int* posicion)
{
    // Works on a copy so the caller's text is not truncated.
    std::string copia(nombre ? nombre : "");
    return variable_en_texto(copia.data(), posicion);
}

int Cexpresion::pon_valor(const char* nombre, const Cvalexp& v, int* posicion)
{
    int i = 0;
    if (const int e = variable(nombre, &i))
        return e;
    Cvalexp& var = *registro_variable(i);
    // The old value is freed and the new one taken over by copying the union, so any text in v now
    // belongs to the variable, which also becomes a scalar.
    libera_valor(var);
    var.dimensiones[0] = 0;
    var.tipo = v.tipo;
    var.decimales = v.decimales;
    var.valor = v.valor;
    if (posicion)
        *posicion = i;
    return 0;
}

int Cexpresion::pon_entero(const char* nombre, int32_t valor, int* posicion)
{
    Cvalexp v{};
    v.tipo = 'i';
    v.decimales = -1;
    v.valor.entero = valor;
    return pon_valor(nombre, v, posicion);
}

int Cexpresion::pon_doble(const char* nombre, double valor, int decimales, int* posicion)
{
    Cvalexp v{};
    v.tipo = 'd';
    v.decimales = decimales_de(decimales);
    v.valor.real = valor;
    return pon_valor(nombre, v, posicion);
}

int Cexpresion::pon_texto(const char* nombre, const char* texto, int* posicion)
{
    Cvalexp v{};
    v.tipo = 's';
    v.decimales = -1;
    // A null or empty text stores a null pointer; the duplicate is freed again if storing fails,
    // because the variable did not take it.
    if (texto && *texto && !(v.valor.texto = duplica_texto(texto)))
        return EXP_FALLO;
    const int e = pon_valor(nombre, v, posicion);
    if (e)
        alibera(&v.valor.texto);
    return e;
}

const Cvalexp* Cexpresion::variable_leida(const char* nombre)
{
    const int i = busca_variable(nombre);
    if (!i) {
        // A missing variable sets an error message and yields null.
        error_mensaje("No existe (%s)", nombre ? nombre : "");
        return nullptr;
    }
    return registro_variable(i - 1);
}

int Cexpresion::lee_logico(const char* nombre, bool& valor)
{
    valor = false;
    const Cvalexp* v = variable_leida(nombre);
    if (!v)
        return EXP_FALLO;
    // Only integers pass in strict mode: a real is refused too.
    if (v->tipo != 'i' && estricto)
        return error_tipo(*v, true);
    return a_logico(*v, valor, true);
}

int Cexpresion::lee_entero(const char* nombre, int32_t& valor)
{
    valor = 0;
    const Cvalexp* v = variable_leida(nombre);
    return v ? a_entero(*v, valor, true) : EXP_FALLO;
}

int Cexpresion::lee_doble(const char* nombre, double& valor, int* decimales)
{
    valor = 0;
    if (decimales)
        *decimales = -1;
    const Cvalexp* v = variable_leida(nombre);
    return v ? a_doble(*v, valor, decimales, true) : EXP_FALLO;
}

int Cexpresion::lee_texto_buffer(const char* nombre, char* buffer, int tam)
{
    if (buffer && tam > 0)
        buffer[0] = 0;
    const Cvalexp* v = variable_leida(nombre);
    const char* t = nullptr;
    if (!v || a_texto(*v, t, true))
        return EXP_FALLO;
    if (buffer && tam > 0) {
        // Copies at most tam - 1 characters and always terminates the buffer.
        std::strncpy(buffer, t, static_cast<std::size_t>(tam - 1));
        buffer[tam - 1] = 0;
    }
    return 0;
}

int Cexpresion::lee_texto(const char* nombre, Clis& valor)
{
    valor.libera();
    const Cvalexp* v = variable_leida(nombre);
    const char* t = nullptr;
    if (!v || a_texto(*v, t, true))
        return EXP_FALLO;
    return valor.escribe(t, static_cast<int>(std::strlen(t)), -2);
}

int Cexpresion::tipo_variable(const char* nombre)
{
    const int i = busca_variable(nombre);
    if (!i)
        return error_mensaje("%s (%s)", LEN("No existe"), nombre ? nombre : "");
    // The type character as an unsigned value, or the error code when the variable is missing.
    return static_cast<unsigned char>(registro_variable(i - 1)->tipo);
}

const Cvalexp* Cexpresion::dato_variable(int posicion) const
{
    // Null for any position outside the list.
    if (posicion < 0 || posicion >= m_variables.numero())
        return nullptr;
    return m_variables.elemento<Cvalexp>(posicion);
}

// ---------------------------------------------------------------------------------------
// Conversions

int Cexpresion::error_tipo(const Cvalexp& v, bool lectura) const
{
    // lectura is set by the lee methods and clear when popping the stack; reading reports no
    // variable name, and strict mode prefixes its own tag to both messages.
    if (lectura)
        return estricto
                   ? error_mensaje("%s: %s", LEN("MODO ESTRICTO"), LEN("Tipo de dato incorrecto"))
                   : error_pon(LEN("Tipo de dato incorrecto"));
    if (estricto)
        return error_mensaje("%s: %s (%s)", LEN("MODO ESTRICTO"), LEN("Tipo de dato incorrecto"),
                             v.nombre);
    return error_mensaje("%s (%s)", LEN("Tipo de dato incorrecto"), v.nombre);
}

int Cexpresion::a_logico(const Cvalexp& v, bool& valor, bool lectura) const
{
    switch (v.tipo) {
    case 'i':
        valor = v.valor.entero != 0;
        return 0;
    case 'd':
        // 0.000005 reads as false; a null or empty text is false as well.
        valor = std::fabs(v.valor.real) >= CASI_CERO;
        return 0;
    case 's':
        valor = v.valor.texto && *v.valor.texto;
        return 0;
    default:
        return error_tipo(v, lectura);
    }
}

int Cexpresion::a_entero(const Cvalexp& v, int32_t& valor, bool lectura) const
{
    switch (v.tipo) {
    case 'i':
        valor = v.valor.entero;
        return 0;
    case 'd':
        // Reals are rounded with redondea_entero; texts are parsed with atol32 and are refused in
        // strict mode.
        valor = redondea_entero(v.valor.real);
        return 0;
    case 's':
        if (estricto)
            return error_tipo(v, lectura);
        valor = atol32(v.valor.texto);
        return 0;
    default:
        return error_tipo(v, lectura);
    }
}

int Cexpresion::a_doble(const Cvalexp& v, double& valor, int* decimales, bool lectura) const
{
    switch (v.tipo) {
    case 'i':
        // Integers report decimals -1 and reals their stored count; texts are parsed by the
        // regional parser or by atof0 depending on the number format, a null text giving 0.
        valor = v.valor.entero;
        if (decimales)
            *decimales = -1;
        return 0;
    case 'd':
        valor = v.valor.real;
        if (decimales)
            *decimales = v.decimales;
        return 0;
    case 's':
        if (estricto)
            return error_tipo(v, lectura);
        if (!v.valor.texto)
            valor = 0;
        else
            valor = formato_numeros == EXP_REGIONAL ? texto_a_real(v.valor.texto)
                                                    : atof0(v.valor.texto);
        if (decimales)
            *decimales = -1;
        return 0;
    default:
        return error_tipo(v, lectura);
    }
}

int Cexpresion::a_texto(const Cvalexp& v, const char*& texto, bool lectura) const
{
    switch (v.tipo) {
    case 'i':
        if (estricto)
            return error_tipo(v, lectura);
        texto = formatea("%d", v.valor.entero);
        return 0;
    case 'd': {
        if (estricto)
            return error_tipo(v, lectura);
        // Popping formats a real with its stored decimals, reading a variable with -1; strict mode
        // refuses to turn any number into text.
        const int n = lectura ? -1 : v.decimales;
        texto = formato_numeros == EXP_REGIONAL ? real_texto_miles(v.valor.real, n, false)
                                                : real_texto(v.valor.real, n);
        return 0;
    }
    case 's':
        texto = v.valor.texto ? v.valor.texto : "";
        return 0;
    default:
        return error_tipo(v, lectura);
    }
}

// ---------------------------------------------------------------------------------------
// Stack

int Cexpresion::indice_pila(int posicion) const
{
    const int n = m_pila.numero();
    // Negative positions count from the top: with 3 entries, -1 is index 2 and -4 fails; callers
    // treat any negative result as failure.
    const int i = posicion < 0 ? n + posicion : posicion;
    if (i < 0 || i >= n)
        return error_pon(LEN("No hay datos en la pila"));
    return i;
}

int Cexpresion::tipo_pila(int posicion) const
{
    const int i = indice_pila(posicion);
    return i < 0 ? EXP_FALLO : static_cast<unsigned char>(m_pila.elemento<Cvalexp>(i)->tipo);
}

const Cvalexp* Cexpresion::dato_pila(int posicion) const
{
    // Same mapping as indice_pila, but silent: null instead of an error.
    const int n = m_pila.numero();
    const int i = posicion < 0 ? n + posicion : posicion;
    return i < 0 || i >= n ? nullptr : m_pila.elemento<Cvalexp>(i);
}

void Cexpresion::quita(int indice)
{
    // Frees the record's owned value before removing it from the stack.
    libera_valor(*registro_pila(indice));
    m_pila.elimina(indice, 1);
}

void Cexpresion::suelta(int indice)
{
    // Removes the record without freeing its value, so ownership must already lie elsewhere.
    m_pila.elimina(indice, 1);
}

int Cexpresion::quita_pila(int posicion)
{
    const int i = indice_pila(posicion);
    if (i < 0)
        return EXP_FALLO;
    quita(i);
    return 0;
}

int Cexpresion::saca_logico(bool& valor, int posicion)
{
    valor = false;
    const int i = indice_pila(posicion);
    // The value is converted before removal, so a failed conversion leaves the entry on the stack.
    if (i < 0 || a_logico(*registro_pila(i), valor, false))
        return EXP_FALLO;
    quita(i);
    return 0;
}

int Cexpresion::saca_entero(int32_t& valor, int posicion)
{
    valor = 0;
    const int i = indice_pila(posicion);
    if (i < 0 || a_entero(*registro_pila(i), valor, false))
        return EXP_FALLO;
    quita(i);
    return 0;
}

int Cexpresion::saca_doble(double& valor, int posicion, int* decimales)
{
    valor = 0;
    if (decimales)
        *decimales = -1;
    const int i = indice_pila(posicion);
    if (i < 0 || a_doble(*registro_pila(i), valor, decimales, false))
        return EXP_FALLO;
    quita(i);
    return 0;
}

int Cexpresion::saca_texto_buffer(char* buffer, int tam, int posicion)
{
    if (buffer && tam > 0)
        buffer[0] = 0;
    const int i = indice_pila(posicion);
    const char* t = nullptr;
    if (i < 0 || a_texto(*registro_pila(i), t, false))
        return EXP_FALLO;
    if (buffer && tam > 0) {
        std::strncpy(buffer, t, static_cast<std::size_t>(tam - 1));
        buffer[tam - 1] = 0;
    }
    quita(i);
    return 0;
}

int Cexpresion::saca_texto(Clis& valor, int posicion)
{
    valor.libera();
    const int i = indice_pila(posicion);
    const char* t = nullptr;
    if (i < 0 || a_texto(*registro_pila(i), t, false))
        return EXP_FALLO;
    Cvalexp& v = *registro_pila(i);
    if (v.tipo == 's' && v.valor.texto) {
        valor.toma_texto(&v.valor.texto); // the owned text moves, no copy
        quita(i);
        return 0;
    }
    // For non-text entries the converted text is copied into the list.
    if (valor.escribe(t, static_cast<int>(std::strlen(t)), -2))
        return EXP_FALLO;
    quita(i);
    return 0;
}

int Cexpresion::saca_dato(Cdato& valor, int posicion)
{
    valor.libera();
    const int i = indice_pila(posicion);
    if (i < 0)
        return EXP_FALLO;
    const Cvalexp& v = *registro_pila(i);
    // Only integer, real and text entries can be popped as data; any other type is an error and
    // stays on the stack.
    switch (v.tipo) {
    case 'i':
        valor.pon_entero(v.valor.entero);
        break;
    case 'd':
        valor.pon_real(v.valor.real, v.decimales);
        break;
    case 's':
        if (valor.pon_texto(v.valor.texto ? v.valor.texto : ""))
            return EXP_FALLO;
        break;
    default:
        return error_tipo(v, false);
    }
    quita(i);
    return 0;
}

int Cexpresion::apila(const Cvalexp& v)
{
    return m_pila.agrega(&v) ? EXP_FALLO : 0;
}

int Cexpresion::apila_entero(int32_t valor)
{
    Cvalexp v{};
    v.tipo = 'i';
    v.decimales = -1;
    v.valor.entero = valor;
    return apila(v);
}

int Cexpresion::apila_doble(double valor, int decimales, bool escala)
{
    // With escala set and unidades 1 or 2, the value is divided by 1000 or 1000000 and its
    // decimals forced to 0: 2500000 with unidades 2 pushes 2.5.
    if (escala && (unidades == 1 || unidades == 2)) {
        valor /= unidades == 1 ? 1000.0 : 1000000.0;
        decimales = 0;
    }
    Cvalexp v{};
    v.tipo = 'd';
    v.decimales = decimales_de(decimales);
    v.valor.real = valor;
    return apila(v);
}

int Cexpresion::apila_texto(const char* texto)
{
    // Texts longer than EXP_TEXTO_MAXIMO are refused; a null text pushes a text entry with a null
    // pointer, and the duplicate is freed if the push fails.
    if (texto && std::strlen(texto) > static_cast<std::size_t>(EXP_TEXTO_MAXIMO))
        return error_mensaje("%s (%.64s...)", LEN("Texto demasiado largo"), texto);
    Cvalexp v{};
    v.tipo = 's';
    v.decimales = -1;
    if (texto && !(v.valor.texto = duplica_texto(texto, true)))
        return EXP_FALLO;
    if (apila(v)) {
        alibera(&v.valor.texto);
        return EXP_FALLO;
    }
    return 0;
}

int Cexpresion::apila_dato(const Cdato& dato)
{
    // The integer group of Cdato (dates yyyymmdd, times hhmmss, flags, bytes) pushes
    // integers; the real group its value with its decimals; the rest its text.
    switch (dato.tipo()) {
    case DATO_CORTO:
    case DATO_ENTERO:
    case DATO_LOGICO:
    case DATO_BYTE:
    case DATO_BYTE_SIN_SIGNO:
    case DATO_FECHA:
    case DATO_HORA:
        return apila_entero(dato.entero());
    case DATO_REAL4:
    case DATO_REAL:
    case DATO_FECHA_HORA:
        return apila_doble(dato.real(), dato.decimales());
    default:
        return apila_texto(dato.texto());
    }
}

void Cexpresion::limpia_variables()
{
    const int n = m_variables.numero();
    // Every value is freed before the count drops to 0, so the records' texts and blocks do not
    // outlive the list entries.
    for (int i = 0; i < n; ++i)
        libera_valor(*registro_variable(i));
    m_variables.numero(0);
}

void Cexpresion::limpia_pila()
{
    const int n = m_pila.numero();
    for (int i = 0; i < n; ++i)
        libera_valor(*registro_pila(i));
    m_pila.numero(0);
}

void Cexpresion::limpia()
{
    // Called by the destructor, so every owned text and block is released when the evaluator goes.
    limpia_variables();
    limpia_pila();
}
