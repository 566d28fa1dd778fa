/*
 * Keeps the answer script as a queue together with the answer mode. responde takes the front
 * answer when its window name is empty, "*" or equal to the question's. Otherwise it counts the
 * question as unanswered, reports it and answers MODAL_CERRADA. The mode is set explicitly or,
 * until then, derived on every call from the Qt platform name, or from QT_QPA_PLATFORM when that
 * name is empty. The modal hook is a plain function pointer plus its data, stored and called
 * unchanged.
 */
#include "framework/ui/respuestas.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

namespace
{

struct Crespuesta {
    std::string ventana;
    std::int32_t valor = 0;
    std::string texto;
    bool con_texto = false;
};

std::deque<Crespuesta> g_guion;
std::optional<Cmodo_respuestas> g_modo;
// Counts questions that no script entry answered; only vacia_respuestas resets it, loading more
// answers does not.
int g_sin_respuesta = 0;
Fgancho_modal g_gancho = nullptr;
void* g_gancho_datos = nullptr;

bool sin_pantalla()
{
    const QString p = QGuiApplication::platformName();
    if (!p.isEmpty())
        return p == "offscreen" || p == "minimal";
    const char* e = std::getenv("QT_QPA_PLATFORM");
    return e && (std::string(e) == "offscreen" || std::string(e) == "minimal");
}

bool es_cualquiera(const std::string& v)
{
    return v.empty() || v == "*";
}

} // namespace

Cmodo_respuestas modo_respuestas()
{
    if (g_modo)
        return *g_modo;
    return sin_pantalla() ? Cmodo_respuestas::guion : Cmodo_respuestas::persona;
}

void pon_modo_respuestas(Cmodo_respuestas modo)
{
    g_modo = modo;
}

void agrega_respuesta(std::int32_t valor, const char* texto, const char* ventana)
{
    Crespuesta r;
    r.ventana = ventana ? ventana : "";
    r.valor = valor;
    r.con_texto = texto != nullptr;
    r.texto = texto ? texto : "";
    g_guion.push_back(std::move(r));
}

int carga_respuestas(const char* texto)
{
    if (!texto)
        return 0;
    const char* p = texto;
    int numero = 0;
    // Lines split on '\n' and a trailing '\r' is dropped, so both line endings parse. numero
    // counts every line, blank ones included, so error messages give the line's place in the text.
    while (*p) {
        const char* fin = p;
        while (*fin && *fin != '\n')
            ++fin;
        std::string linea(p, fin);
        p = *fin ? fin + 1 : fin;
        ++numero;
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        if (linea.find_first_not_of(" \t") == std::string::npos)
            continue;
        const std::size_t a = linea.find('|');
        if (a == std::string::npos)
            return error_mensaje("%s (%d: %s)", LEN("Respuesta incorrecta"), numero, linea.c_str());
        const std::size_t b = linea.find('|', a + 1);
        // The value lies between the first and second bar, or runs to the end when there is no
        // second bar. For example "dia|2|hola" gives window "dia", value 2 and text "hola", while
        // "*|1" gives value 1 with no text. strtol must consume the whole field, so "2x" or an
        // empty value is rejected.
        const std::string valor = linea.substr(a + 1, b == std::string::npos ? b : b - a - 1);
        char* resto = nullptr;
        const long v = std::strtol(valor.c_str(), &resto, 10);
        if (valor.empty() || (resto && *resto))
            return error_mensaje("%s (%d: %s)", LEN("Respuesta incorrecta"), numero, linea.c_str());
        Crespuesta r;
        r.ventana = linea.substr(0, a);
        r.valor = static_cast<std::int32_t>(v);
        if (b != std::string::npos) {
            r.con_texto = true;
            r.texto = linea.substr(b + 1);
        }
        g_guion.push_back(std::move(r));
    }
    return 0;
}

void vacia_respuestas()
{
    g_guion.clear();
    g_sin_respuesta = 0;
}

int respuestas_pendientes()
{
    return static_cast<int>(g_guion.size());
}

int preguntas_sin_respuesta()
{
    return g_sin_respuesta;
}

bool responde(const Cpregunta& pregunta, std::int32_t& valor, std::string* texto)
{
    if (modo_respuestas() == Cmodo_respuestas::persona)
        return false;
    const std::string ventana = pregunta.ventana ? pregunta.ventana : "";
    // Only the front answer is looked at. An answer meant for another window is not skipped over,
    // so this question goes unanswered and the script stays as it is.
    if (!g_guion.empty() &&
        (es_cualquiera(g_guion.front().ventana) || g_guion.front().ventana == ventana)) {
        const Crespuesta r = g_guion.front();
        g_guion.pop_front();
        valor = r.valor;
        if (texto && r.con_texto)
            *texto = r.texto;
        return true;
    }
    ++g_sin_respuesta;
    const char* linea =
        formatea("%s: %s: %s: %s", LEN("Pregunta sin respuesta"), ventana.c_str(),
                 pregunta.titulo ? pregunta.titulo : "", pregunta.texto ? pregunta.texto : "");
    error_pon(linea);
    std::fprintf(stderr, "ERROR: %s\n", a_utf8(linea).c_str());
    std::fflush(stderr);
    imprime_salida("ERROR: %s\n", linea);
    valor = MODAL_CERRADA;
    return true;
}

void pon_gancho_modal(Fgancho_modal funcion, void* datos)
{
    g_gancho = funcion;
    g_gancho_datos = datos;
}

void avisa_gancho_modal(Hventana ventana)
{
    if (g_gancho)
        g_gancho(ventana, g_gancho_datos);
}
