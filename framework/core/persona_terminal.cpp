/*
 * Implements Cpersona for a run without a window. Progress is one line of a stream redrawn in
 * place, messages are printed as a word and a text, and questions go to the answer point of
 * Cpersona. Progress scopes nest through a counter, and only the outermost one sets and clears the
 * title. Progress calls answer 1 once m_parada is set, which the signal handler installed by
 * interrupcion_pide_parada asks for through pide_parada; closing the outermost scope clears it.
 */
#include "framework/core/persona_terminal.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>

#include <unistd.h>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

namespace
{

long long ms_terminal()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Redrawing a terminal line costs; a bar changes at most this often unless its share moves.
constexpr long long PAUSA_BARRA_MS = 100;
constexpr int ANCHO_BARRA = 20;

// The terminal the signal handler tells to stop; each call of interrupcion_pide_parada replaces
// it.
Cpersona_terminal* g_interrumpida = nullptr;

// Ctrl+C, a polite kill and a closed terminal stop the work the same way; the same signal a
// second time ends the program.
constexpr int SENALES_PARADA[] = {SIGINT, SIGTERM, SIGHUP};

void al_interrumpir(int senal)
{
    if (g_interrumpida)
        g_interrumpida->pide_parada();
    // The handler removes itself, so the next signal of the same kind gets the default action,
    // which ends the process.
    std::signal(senal, SIG_DFL);
}

const char* palabra_mensaje(Ctipo_mensaje tipo)
{
    switch (tipo) {
    case Ctipo_mensaje::informa:
        return LEN("INFORMACIÓN");
    case Ctipo_mensaje::avisa:
        return LEN("AVISO");
    case Ctipo_mensaje::error:
        return LEN("ERROR");
    case Ctipo_mensaje::pregunta:
        break;
    }
    // Questions, and any value outside the enum, get the question word.
    return LEN("PREGUNTA");
}

} // namespace

Cpersona_terminal::Cpersona_terminal(const Copciones_terminal& opciones) : m_opciones(opciones) {}

Cpersona_terminal::~Cpersona_terminal()
{
    termina_linea();
    if (g_interrumpida == this)
        g_interrumpida = nullptr;
}

std::FILE* Cpersona_terminal::flujo() const
{
    return m_opciones.flujo ? m_opciones.flujo : stderr;
}

bool Cpersona_terminal::con_barra() const
{
    switch (m_opciones.barra) {
    case Cbarra_terminal::siempre:
        return true;
    case Cbarra_terminal::nunca:
        return false;
    case Cbarra_terminal::automatica:
        break;
    }
    // In automatic mode the bar is drawn only when the stream is a terminal, so redirected output
    // gets no carriage returns or escape codes.
    return ::isatty(fileno(flujo())) == 1;
}

void Cpersona_terminal::abre_proceso(const char* titulo)
{
    // Nested scopes only count. The outermost sets the title and hides the bar with m_por_mil = -1
    // until avance gives a share.
    if (m_ambitos++ == 0) {
        m_titulo = titulo ? titulo : "";
        m_detalle.clear();
        m_por_mil = -1;
    }
}

void Cpersona_terminal::cierra_proceso()
{
    // An unmatched close is ignored, so the counter never drops below zero.
    if (m_ambitos == 0)
        return;
    if (--m_ambitos == 0) {
        termina_linea();
        m_titulo.clear();
        m_detalle.clear();
        m_por_mil = -1;
        // Clears a stop request so that it does not stop the next operation.
        m_parada.store(false);
    }
}

int Cpersona_terminal::titulo(const char* texto)
{
    m_titulo = texto ? texto : "";
    m_detalle.clear();
    // A new heading is drawn at once, past the throttle.
    dibuja(true);
    return m_parada.load() ? 1 : 0;
}

int Cpersona_terminal::texto(const char* texto)
{
    m_detalle = texto ? texto : "";
    dibuja(false);
    return m_parada.load() ? 1 : 0;
}

int Cpersona_terminal::avance(double hecho, double total, const char* texto)
{
    // Example: 45 of 100 gives 450 per mille; a total of 0 or less gives an empty bar.
    const double parte = total > 0 ? std::clamp(hecho / total, 0.0, 1.0) : 0.0;
    const int por_mil = static_cast<int>(parte * 1000);
    // A redraw is forced only when the whole percent changes, so a move from 450 to 459 waits for
    // the throttle.
    const bool movida = por_mil / 10 != m_por_mil / 10;
    m_por_mil = por_mil;
    // A null text keeps the previous detail.
    if (texto)
        m_detalle = texto;
    dibuja(movida);
    return m_parada.load() ? 1 : 0;
}

int Cpersona_terminal::tecla_pulsada(int tecla)
{
    // Both keys report the same stop request; no key state is read.
    return (tecla == TECLA_ESCAPE || tecla == TECLA_CANCELAR) && m_parada.load() ? 1 : 0;
}

// One line: "titulo [#####.....]  45% detalle", cut to the width and redrawn in place.
void Cpersona_terminal::dibuja(bool forzado)
{
    if (!con_barra())
        return;
    const long long ahora = ms_terminal();
    // The throttle applies only to an open line, so the first draw always happens.
    if (!forzado && m_linea_abierta && ahora - m_dibujado_ms < PAUSA_BARRA_MS)
        return;
    m_dibujado_ms = ahora;
    std::string l = m_titulo;
    if (m_por_mil >= 0) {
        // Example: 450 per mille fills 450 * 20 / 1000 = 9 of the 20 cells and shows " 45%".
        const int llenas = m_por_mil * ANCHO_BARRA / 1000;
        if (!l.empty())
            l += ' ';
        l += '[';
        l.append(static_cast<std::size_t>(llenas), '#');
        l.append(static_cast<std::size_t>(ANCHO_BARRA - llenas), '.');
        l += formatea("] %3d%%", m_por_mil / 10);
    }
    if (!m_detalle.empty()) {
        if (!l.empty())
            l += ' ';
        l += m_detalle;
    }
    // A line break would spoil the in-place redraw, so each becomes a blank.
    std::replace_if(
        l.begin(), l.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    // The cut counts 1252 bytes, one per character, before the conversion to UTF-8; the width is
    // never below 10.
    const std::size_t ancho = static_cast<std::size_t>(std::max(10, m_opciones.columnas));
    if (l.size() > ancho)
        l.resize(ancho);
    // "\r" returns to the start of the line, and ESC [K clears what a longer previous line left
    // behind.
    std::fprintf(flujo(), "\r%s\033[K", a_utf8(l).c_str());
    std::fflush(flujo());
    m_linea_abierta = true;
}

void Cpersona_terminal::termina_linea()
{
    if (!m_linea_abierta)
        return;
    // Ends the progress line, so the next output starts on a line of its own.
    std::fputc('\n', flujo());
    std::fflush(flujo());
    m_linea_abierta = false;
}

int Cpersona_terminal::mensaje(Ctipo_mensaje tipo, const char* titulo, const char* texto,
                               const char* b0, const char* b1)
{
    (void)b0;
    (void)b1;
    // Buttons are not shown. A question goes to the answer point as window "dia", and the answer
    // stays RESPUESTA_CERRADA if responde does not set it.
    if (tipo == Ctipo_mensaje::pregunta) {
        termina_linea();
        Cpregunta p;
        p.ventana = "dia";
        p.titulo = titulo;
        p.texto = texto;
        std::int32_t v = RESPUESTA_CERRADA;
        responde(p, v);
        return v;
    }
    termina_linea();
    const char* palabra = palabra_mensaje(tipo);
    // Example: title "Copia" and text "hecho" print the word, then "Copia: hecho"; the output
    // channel gets the word and the text without the title.
    const std::string linea = titulo && *titulo ? formatea("%s: %s", titulo, texto ? texto : "")
                                                : std::string(texto ? texto : "");
    std::fprintf(flujo(), "%s: %s\n", a_utf8(palabra).c_str(), a_utf8(linea).c_str());
    std::fflush(flujo());
    imprime_salida("%s: %s\n", palabra, texto ? texto : "");
    return 0;
}

int Cpersona_terminal::presenta_texto(const Clis& lineas)
{
    return salida_clis(lineas);
}

int Cpersona_terminal::salida(const char* linea)
{
    // Without echo the line is dropped and 0 is answered as success.
    if (!m_opciones.eco_salida || !linea)
        return 0;
    termina_linea();
    std::string t = a_utf8(linea);
    // CR LF endings become LF on the stream.
    t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
    std::fputs(t.c_str(), flujo());
    std::fflush(flujo());
    return 0;
}

void interrupcion_pide_parada(Cpersona_terminal& terminal)
{
    // The handlers stay installed after this terminal is destroyed; a signal then only restores
    // the default action.
    g_interrumpida = &terminal;
    for (const int senal : SENALES_PARADA)
        std::signal(senal, al_interrumpir);
}
