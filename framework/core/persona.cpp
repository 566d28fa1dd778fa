/*
 * Holds what every Cpersona shares: the script of answers used when no person is present, the
 * answers given without a desktop, and the choice of the installed person. persona() returns the
 * installed person, or a Cpersona_terminal built on first use when none is installed. Questions
 * reach responde, which takes answers strictly from the front of the script that agrega_respuesta
 * and carga_respuestas fill. The aviso_ functions format their text and hand it to whichever
 * person is installed at the time of the call.
 */
#include "framework/core/persona.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/core/utf8.h"

// The script: answers in arrival order and the count of questions that found none.
struct Cpersona::Cguion {
    struct Crespuesta {
        std::string ventana;
        std::int32_t valor = 0;
        std::string texto;
        // Tells an answer with an empty text apart from one that gives no text; for the latter
        // responde leaves the caller's text alone.
        bool con_texto = false;
    };
    std::deque<Crespuesta> respuestas;
    int sin_respuesta = 0;
};

namespace
{

// Null while none is installed; persona() then falls back to the headless terminal.
Cpersona* g_persona = nullptr;

Cpersona& persona_sin_pantalla()
{
    // Built on the first call and kept until the program ends.
    static Cpersona_terminal terminal;
    return terminal;
}

// An empty window name or "*" lets an answer fit any question.
bool es_cualquier_ventana(const std::string& v)
{
    return v.empty() || v == "*";
}

constexpr int LARGO_AVISO_PERSONA = 8192;

// Formats a progress text and hands it to `destino`; a null format gives an empty text.
template <class F> int pasa_aviso_persona(F&& destino, const char* formato, va_list ap)
{
    // vsnprintf cuts longer texts to LARGO_AVISO_PERSONA - 1 bytes.
    char b[LARGO_AVISO_PERSONA];
    std::vsnprintf(b, sizeof b, formato ? formato : "", ap);
    return destino(b);
}

} // namespace

Cpersona::Cpersona() : m_guion(std::make_unique<Cguion>()) {}

Cpersona::~Cpersona()
{
    // Forgets itself when installed, so persona() does not hand out this object after it is
    // destroyed.
    if (g_persona == this)
        g_persona = nullptr;
}

std::int32_t Cpersona::elige_fecha(std::int32_t)
{
    return error_mensaje("%s", LEN("El selector de fechas no está disponible"));
}

bool Cpersona::resolucion(int&, int&)
{
    return false;
}

int Cpersona::bandeja_abre(void*)
{
    return -1;
}

void Cpersona::bandeja_cierra() {}

bool Cpersona::bandeja_disponible(std::uint32_t)
{
    return false;
}

int Cpersona::bandeja_lee(std::uint32_t, Clis&)
{
    return -1;
}

int Cpersona::bandeja_graba(std::uint32_t, const Clis&)
{
    return -1;
}

bool Cpersona::responde(const Cpregunta& pregunta, std::int32_t& valor, std::string* texto)
{
    // With a person the caller asks her, and the script is untouched.
    if (hay_persona())
        return false;
    const std::string ventana = pregunta.ventana ? pregunta.ventana : "";
    auto& cola = m_guion->respuestas;
    // Only the front answer is examined. An answer meant for another window leaves this question
    // unanswered and stays queued for a later one.
    if (!cola.empty() &&
        (es_cualquier_ventana(cola.front().ventana) || cola.front().ventana == ventana)) {
        const Cguion::Crespuesta r = cola.front();
        cola.pop_front();
        valor = r.valor;
        if (texto && r.con_texto)
            *texto = r.texto;
        return true;
    }
    ++m_guion->sin_respuesta;
    const char* linea =
        formatea("%s: %s: %s: %s", LEN("Pregunta sin respuesta"), ventana.c_str(),
                 pregunta.titulo ? pregunta.titulo : "", pregunta.texto ? pregunta.texto : "");
    error_pon(linea);
    std::fprintf(stderr, "ERROR: %s\n", a_utf8(linea).c_str());
    std::fflush(stderr);
    imprime_salida("ERROR: %s\n", linea);
    // Answering true with RESPUESTA_CERRADA lets the caller go on as if the window had been
    // closed, instead of waiting for input.
    valor = RESPUESTA_CERRADA;
    return true;
}

void Cpersona::agrega_respuesta(std::int32_t valor, const char* texto, const char* ventana)
{
    Cguion::Crespuesta r;
    r.ventana = ventana ? ventana : "";
    r.valor = valor;
    r.con_texto = texto != nullptr;
    r.texto = texto ? texto : "";
    m_guion->respuestas.push_back(std::move(r));
}

int Cpersona::carga_respuestas(const char* texto)
{
    if (!texto)
        return 0;
    const char* p = texto;
    int numero = 0;
    while (*p) {
        const char* fin = p;
        while (*fin && *fin != '\n')
            ++fin;
        std::string linea(p, fin);
        // Steps past the newline, or stays on the terminator after the last line.
        p = *fin ? fin + 1 : fin;
        ++numero;
        // Blank lines are counted too, so an error names the line as written; the CR of CR LF
        // endings is dropped.
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        if (linea.find_first_not_of(" \t") == std::string::npos)
            continue;
        const std::size_t a = linea.find('|');
        if (a == std::string::npos)
            return error_mensaje("%s (%d: %s)", LEN("Respuesta incorrecta"), numero, linea.c_str());
        const std::size_t b = linea.find('|', a + 1);
        // Only the first two bars split the line, so the text may hold bars: "dia|1|a|b" gives
        // window "dia", value 1 and text "a|b".
        const std::string valor = linea.substr(a + 1, b == std::string::npos ? b : b - a - 1);
        char* resto = nullptr;
        const long v = std::strtol(valor.c_str(), &resto, 10);
        // The value must be a whole decimal number, so "|x" and "|3 " are rejected, though strtol
        // skips leading blanks.
        if (valor.empty() || (resto && *resto))
            return error_mensaje("%s (%d: %s)", LEN("Respuesta incorrecta"), numero, linea.c_str());
        Cguion::Crespuesta r;
        r.ventana = linea.substr(0, a);
        r.valor = static_cast<std::int32_t>(v);
        if (b != std::string::npos) {
            r.con_texto = true;
            r.texto = linea.substr(b + 1);
        }
        m_guion->respuestas.push_back(std::move(r));
    }
    return 0;
}

void Cpersona::vacia_respuestas()
{
    m_guion->respuestas.clear();
    m_guion->sin_respuesta = 0;
}

int Cpersona::respuestas_pendientes() const
{
    return static_cast<int>(m_guion->respuestas.size());
}

int Cpersona::preguntas_sin_respuesta() const
{
    return m_guion->sin_respuesta;
}

Cpersona& persona()
{
    return g_persona ? *g_persona : persona_sin_pantalla();
}

Cpersona* instala_persona(Cpersona* nueva)
{
    Cpersona* antes = g_persona;
    // Installing the headless person is stored as null, so callers get null back for it.
    g_persona = nueva == &persona_sin_pantalla() ? nullptr : nueva;
    return antes;
}

int aviso_titulo(const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    const int r =
        pasa_aviso_persona([](const char* t) { return persona().titulo(t); }, formato, ap);
    va_end(ap);
    return r;
}

int aviso_texto(const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    const int r = pasa_aviso_persona([](const char* t) { return persona().texto(t); }, formato, ap);
    va_end(ap);
    return r;
}

int aviso_avance(double hecho, double total, const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    const int r = pasa_aviso_persona(
        [&](const char* t) { return persona().avance(hecho, total, t); }, formato, ap);
    va_end(ap);
    return r;
}
