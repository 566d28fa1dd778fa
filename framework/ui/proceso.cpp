/*
 * Runs the single progress window and the functions that write to it, plus the wait cursor and the
 * "W" block bar control. Only the outermost Cproceso builds a window, from a layout text, and
 * publishes it in g_actual; nested scopes own nothing. Each proceso_* function goes through
 * g_actual: it answers 0 with no scope open and 1 when the window is gone, and otherwise writes,
 * pumps input through comprueba_interrupcion and answers 1 once an interruption has changed
 * resultado_modal. The complete layout adds an elapsed clock, a percentage, the bar and an
 * end-time estimate, which valores recomputes from hecho and total.
 */
#include "framework/ui/proceso.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "framework/core/Cadena.h"
#include "framework/core/campos.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/utf8.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/estilos.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/marco.h"
#include "framework/ui/reloj.h"
#include "framework/ui/sisven.h"

namespace
{

std::uint32_t reloj_defecto()
{
    return milisegundos();
}

std::int32_t hora_defecto()
{
    const std::time_t t = std::time(nullptr);
    const std::tm l = hora_local(&t);
    // Packs the local time as hhmmss, for example 14:05:09 becomes 140509.
    return l.tm_hour * 10000 + l.tm_min * 100 + l.tm_sec;
}

int segundos_dia(std::int32_t hhmmss)
{
    // Converts a packed time to seconds since midnight: 140509 gives 14*3600 + 5*60 + 9 = 50709.
    return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
}

std::int32_t hhmmss_de(long segundos)
{
    // Wraps into one day, so 90000 seconds gives 010000 and -60 gives 86340, which is 235900.
    segundos %= 86400;
    if (segundos < 0)
        segundos += 86400;
    return static_cast<std::int32_t>(segundos / 3600 * 10000 + segundos / 60 % 60 * 100 +
                                     segundos % 60);
}

const char* texto_hora(std::int32_t h)
{
    return formatea("%02d:%02d:%02d", h / 10000, h / 100 % 100, h % 100);
}

// Timer id that lets mensaje tell the once-a-second clock refresh apart from other timers.
constexpr std::uintptr_t TEMPORIZADOR_PROCESO = 13;

class Cventana_proceso;

// What the scopes share: the current window (null once it is gone) and whether one is open.
struct Cactual {
    Cventana_proceso* ventana = nullptr;
    Hventana hwnd = nullptr;
};
// Set by the scope that opened the window and cleared when that scope closes. The window pointer
// goes null if the window is destroyed first while hwnd stays set, so callers test both.
Cactual* g_actual = nullptr;

class Cventana_proceso : public Cventana
{
public:
    ~Cventana_proceso() override
    {
        // Stops the animation and the timer, then removes itself from the shared record so later
        // calls see the window as gone.
        m_reloj.reset();
        if (m_hwnd)
            quita_temporizador(m_hwnd, TEMPORIZADOR_PROCESO);
        if (g_actual && g_actual->ventana == this)
            g_actual->ventana = nullptr;
    }

    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje == WM_TIMER && m.wparam == TEMPORIZADOR_PROCESO) {
            muestra_horas();
            return 0;
        }
        // Control 1000 is the interrupt button. An answer of 0 to the confirmation sets
        // resultado_modal to 1, which responde_proceso then reports as a stop, and records the
        // error text.
        if (m.mensaje >= WM_USER && m.id == 1000) {
            const int r =
                ::pregunta(m_hwnd, LEN("Confirmación"), LEN("¿Desea interrumpir el proceso?"));
            if (r == 0) {
                resultado_modal = 1;
                error_pon(LEN("Proceso interrumpido"));
            }
            return 0;
        }
        return 1;
    }

    void muestra_horas()
    {
        // Only the complete layout has the clock labels. For example, a start at 10:00:00 with
        // 3725000 ms elapsed shows "10:00:00  ( 01:02:05 )" in 402.
        if (!m_completa)
            return;
        const std::uint32_t ms = reloj_proceso_ms() - m_tic_inicio;
        const std::uint32_t s = ms / 1000;
        pon_texto_id(402, formatea("%s  ( %02u:%02u:%02u )", texto_hora(m_inicio), s / 3600,
                                   s / 60 % 60, s % 60));
        if (m_fin) {
            std::int32_t ahora = hora_proceso();
            // Times earlier than the start, as after midnight, are treated as the start.
            if (ahora < m_inicio)
                ahora = m_inicio;
            long resto = segundos_dia(m_fin) - segundos_dia(ahora);
            // Once the estimated end has passed, the end is pinned to now and the remaining time
            // is no longer shown.
            if (resto <= 0) {
                m_fin = ahora;
                resto = 0;
            }
            pon_texto_id(411, LEN("Fin estimado"));
            if (resto > 0)
                pon_texto_id(
                    412, formatea("%s  ( %s )", texto_hora(m_fin), texto_hora(hhmmss_de(resto))));
            else
                pon_texto_id(412, formatea("%s", texto_hora(m_fin)));
        }
    }

    // Detail line (or, with `linea` 200, the heading): widen, show, pump, answer.
    int escribe(const char* texto, int linea, int fuente)
    {
        if (m_completa) {
            // Each write flips the image of control 400, so activity stays visible between
            // progress values.
            m_led = !m_led;
            pon_texto_id(400, m_led ? "¡¡01021616LEDS" : "¡¡00021616LEDS");
        }
        const Hventana h = linea == 200 ? m_cabecera : m_detalle;
        const int largo = static_cast<int>(std::strlen(texto));
        // The window widens only for text longer, in bytes, than any before it (the heading's
        // length at first) whose pixel width plus length plus 4 exceeds the control. It grows on
        // both sides, at most 500 per side: a need of 700 against a 600-wide control gives mitad
        // 50, so it moves left 50 and grows by 100.
        if (largo > 0 && largo > m_largo_max && h) {
            const QFontMetrics fm(letra_marco(fuente).fuente);
            const int ancho = fm.horizontalAdvance(QString::fromStdString(a_utf8(texto)));
            const int necesario = ancho + largo + 4;
            const Crect_sis c = rect_ventana(h);
            if (necesario > c.ancho) {
                const int mitad = std::min((necesario - c.ancho + 1) / 2, 500);
                const Crect_sis r = rect_ventana(m_hwnd);
                mueve(r.x - mitad, r.y, r.ancho + 2 * mitad, r.alto, true, false);
            }
            m_largo_max = largo;
        }
        pon_texto_ventana(h, texto);
        return 0;
    }

    bool m_completa = false;
    bool m_interrumpible = true;
    int m_largo_max = 0;
    Hventana m_cabecera = nullptr;
    Hventana m_detalle = nullptr;
    std::unique_ptr<Creloj> m_reloj;
    bool m_led = false;
    std::int32_t m_inicio = 0;
    std::int32_t m_fin = 0;
    std::int32_t m_ultima = 0;
    std::uint32_t m_tic_inicio = 0;
    // Starts at -1 so the first values normally count as a new total and restart the timing.
    double m_hecho = -1;
    double m_total = -1;
    Cnativo* m_barra = nullptr;
};

// Common end of every progress call: pump, keep a stop code, answer.
int responde_proceso()
{
    // Pumps input first, which may run the interrupt confirmation and change resultado_modal.
    comprueba_interrupcion();
    if (!g_actual)
        return 0;
    Cventana_proceso* v = g_actual->ventana;
    if (!v || !es_ventana(g_actual->hwnd))
        return 1;
    // A stop is reported only for interruptible windows, and only once resultado_modal has left
    // the MODAL_PENDIENTE set by the constructor.
    return v->m_interrumpible && resultado_modal != MODAL_PENDIENTE ? 1 : 0;
}

int texto_proceso(const char* texto)
{
    if (!g_actual)
        return 0;
    Cventana_proceso* v = g_actual->ventana;
    if (!v || !es_ventana(g_actual->hwnd))
        return 1;
    if (texto)
        v->escribe(texto, 300, 1);
    return responde_proceso();
}

void valores(Cventana_proceso* v, double hecho, double total)
{
    if (!v->m_completa)
        return;
    // With a total of about zero, hecho is taken as a fraction: 0.25 becomes 25%.
    double pct = std::fabs(total) < 0.00001 ? hecho * 100 : hecho * 100 / total;
    v->pon_texto_id(421, formatea("%s%%", real_texto_miles(pct, 0)));
    // The constructor hides the bar, so it is looked up, ranged and shown on the first value.
    if (!v->m_barra) {
        v->m_barra = dynamic_cast<Cnativo*>(v->busca_id(420));
        if (v->m_barra) {
            v->m_barra->rango(1, 100);
            muestra_ventana_sis(v->m_barra->m_hwnd, true, false);
            v->redibuja();
        }
    }
    // Progress that goes backwards, or a changed total, restarts the clock and clears the
    // estimate.
    if (hecho < v->m_hecho || total != v->m_total) {
        if (v->m_barra)
            v->m_barra->rango(1, 100);
        v->m_inicio = hora_proceso();
        v->m_ultima = 0;
        v->m_fin = 0;
        v->m_tic_inicio = reloj_proceso_ms();
    }
    v->m_hecho = hecho;
    v->m_total = total;
    if (v->m_barra)
        v->m_barra->posicion(static_cast<std::int32_t>(pct));
    // No estimate is made while at most 5% is done within the first 2 seconds.
    if (pct <= 5 && reloj_proceso_ms() - v->m_tic_inicio <= 2000)
        return;
    std::int32_t ahora = hora_proceso();
    if (ahora < v->m_inicio)
        ahora = v->m_inicio;
    // At most one estimate per second of wall time.
    if (ahora == v->m_ultima)
        return;
    v->m_ultima = ahora;
    const long transcurrido = segundos_dia(ahora) - segundos_dia(v->m_inicio);
    if (transcurrido == 0)
        return;
    // Remaining = elapsed × (100 − pct) / pct, so 60 s at 20% gives 240 s and the end is now + 240
    // s. Below 0.00001% the division is skipped.
    double resto = static_cast<double>(transcurrido) * (100 - pct);
    if (pct >= 0.00001)
        resto /= pct;
    v->m_fin = hhmmss_de(segundos_dia(ahora) + static_cast<long>(std::ceil(resto)));
    v->muestra_horas();
}

} // namespace

// Replaceable clock sources: a millisecond counter and the packed local time.
std::uint32_t (*reloj_proceso_ms)() = reloj_defecto;
std::int32_t (*hora_proceso)() = hora_defecto;

Cproceso::Cproceso(const char* titulo, const char* cabecera, int interrumpible)
{
    // Only the outermost scope opens a window. A nested one keeps m_propia false, so closing it
    // does nothing.
    if (g_actual)
        return;
    m_propia = true;
    // Saved here and restored when the scope closes.
    m_guardado = resultado_modal;
    auto* actual = new Cactual;
    // The complete layout is used unless Control is held or no theme is active.
    const bool completa = !tecla_pulsada(VK_CONTROL) && tema_activo();
    std::string t = titulo ? std::string(titulo).substr(0, 255) : std::string();
    std::string c = cabecera && *cabecera ? cabecera : (!t.empty() ? t : LEN("Procesando"));
    // The layout quotes its text fields with apostrophes, so any apostrophe in the heading is
    // replaced by the byte 0xB4.
    for (char& ch : c)
        if (ch == '\'')
            ch = static_cast<char>(0xB4);
    const char* boton = interrumpible ? LEN("Interrupción") : LEN("No interrumpible");
    std::string lineas;
    if (completa) {
        lineas += formatea("1,TH 45:SB,'%s',18,18  200:Sl2e1,'%s',50x:m S\n", "¡¡05001616BAR1",
                           c.c_str());
        lineas += "1  195:TVb2m4,,,:2\n";
        lineas += "195,TH,,,:m  300:Sj1,'...',,2y\n";
        lineas += "1  196:TVb2m4\n";
        lineas += formatea("196,TH 400:SB,'%s',18,18 S,'%s',14x:2\t Sc1,,:m\n", "¡¡00021616LEDS",
                           LEN("Inicio"));
        lineas += "196,TH 410:S,,18,18\t\t S,,14x:2\t Sc1,,:m\n";
        lineas += "196,TH 420:W,,,6 Sl0c1j,,9x0:3:0\n";
    } else {
        lineas += "1  100:SI\n";
        lineas += formatea("1  200:Sj1,'%s'\n", c.c_str());
        lineas += "1  300:Sj1,'...',,:m\n";
        lineas += "1  SH,,,:m:m\n";
    }
    lineas += formatea("1,Tl0  1000:B,'%s':%s", boton, "¡¡13001616BAR2");
    auto* v = new Cventana_proceso;
    v->m_completa = completa;
    v->m_interrumpible = interrumpible != 0;
    v->m_largo_max = static_cast<int>(c.size());
    // On failure nothing is published and this scope owns nothing, so progress calls keep
    // answering 0.
    if (v->crea_ventana(ventana_propietaria(nullptr, false), completa ? "Pm4" : "Pb1t-1", "diaint",
                        lineas.c_str(), 8) != 0) {
        delete v;
        delete actual;
        m_propia = false;
        return;
    }
    pon_texto_ventana_sis(v->m_hwnd, t.c_str());
    if (Ccontrol* x = v->busca_id(200))
        v->m_cabecera = x->m_hwnd;
    if (Ccontrol* x = v->busca_id(300))
        v->m_detalle = x->m_hwnd;
    actual->ventana = v;
    actual->hwnd = v->m_hwnd;
    g_actual = actual;
    // Complete layout: the bar stays hidden until the first value, the window is centred on its
    // parent, and the animation and the 1-second clock timer start.
    if (completa) {
        if (Ccontrol* barra = v->busca_id(420))
            muestra_ventana_sis(barra->m_hwnd, false);
        v->muestra();
        centra_ventana(v->m_hwnd, padre_ventana(v->m_hwnd));
        v->m_reloj = std::make_unique<Creloj>(v->m_hwnd, 45, 0);
        v->m_reloj->inicia();
        v->m_tic_inicio = reloj_proceso_ms();
        v->m_inicio = hora_proceso();
        v->muestra_horas();
        pon_temporizador(v->m_hwnd, TEMPORIZADOR_PROCESO, 1000);
    } else {
        if (Ccontrol* icono = v->busca_id(100))
            envia_mensaje(icono->m_hwnd, STM_SETICON, ICONO_INFORMACION, 0);
        v->muestra();
    }
    // No stop yet; the interrupt confirmation changes it.
    resultado_modal = MODAL_PENDIENTE;
}

Cproceso::~Cproceso()
{
    cierra_ambito();
}

void Cproceso::cierra_ambito()
{
    // Runs once, for the owning scope only. It destroys the window unless it is already gone and
    // frees the shared record.
    if (!m_propia || m_cerrado)
        return;
    m_cerrado = true;
    Cactual* a = g_actual;
    g_actual = nullptr;
    if (a) {
        if (a->ventana)
            delete a->ventana;
        delete a;
    }
    // The scope keeps the result it ends with; the global one gets its saved value back.
    std::swap(m_guardado, resultado_modal);
}

void Cproceso::abre(Cproceso*& titular, const char* titulo, const char* cabecera)
{
    // Always interruptible. The holder gets an object even when nested, though it then owns
    // nothing.
    titular = new Cproceso(titulo, cabecera, 1);
}

void Cproceso::cierra(Cproceso*& titular)
{
    delete titular;
    titular = nullptr;
}

void Cproceso::borra(Cproceso* proceso)
{
    delete proceso;
}

int proceso_texto(const char* formato, ...)
{
    if (!g_actual)
        return 0;
    if (!formato)
        return texto_proceso(nullptr);
    // Formatted text is cut at 8191 bytes by the buffer; a null format only pumps.
    char buffer[8192];
    va_list a;
    va_start(a, formato);
    std::vsnprintf(buffer, sizeof buffer, formato, a);
    va_end(a);
    return texto_proceso(buffer);
}

int proceso_texto_fijo(const char* texto)
{
    if (!g_actual)
        return 0;
    if (!texto)
        return texto_proceso(nullptr);
    // Fixed text gets the same 8191-byte limit as formatted text.
    return texto_proceso(std::string(texto).substr(0, 8191).c_str());
}

int proceso_avance(double hecho, double total, const char* formato, ...)
{
    if (!g_actual)
        return 0;
    char buffer[8192];
    buffer[0] = 0;
    if (formato) {
        va_list a;
        va_start(a, formato);
        std::vsnprintf(buffer, sizeof buffer, formato, a);
        va_end(a);
    }
    // Values reach the window only while it exists; the text then goes the same way as in
    // proceso_texto.
    if (Cventana_proceso* v = g_actual->ventana; v && es_ventana(g_actual->hwnd))
        valores(v, hecho, total);
    return texto_proceso(formato ? buffer : nullptr);
}

int proceso_avance_fijo(double hecho, double total, const char* texto)
{
    if (!g_actual)
        return 0;
    if (Cventana_proceso* v = g_actual->ventana; v && es_ventana(g_actual->hwnd))
        valores(v, hecho, total);
    return texto_proceso(texto ? std::string(texto).substr(0, 8191).c_str() : nullptr);
}

int proceso_titulo_fijo(const char* texto)
{
    if (!g_actual)
        return 0;
    Cventana_proceso* v = g_actual->ventana;
    if (!v || !es_ventana(g_actual->hwnd))
        return 1;
    const std::string t = std::string(texto ? texto : "").substr(0, 8191);
    // The new heading also resets the detail line to "...".
    v->escribe(t.c_str(), 200, 2);
    v->escribe("...", 300, 1);
    return responde_proceso();
}

int proceso_titulo(const char* formato, ...)
{
    if (!g_actual)
        return 0;
    char buffer[8192];
    va_list a;
    va_start(a, formato);
    std::vsnprintf(buffer, sizeof buffer, formato ? formato : "", a);
    va_end(a);
    return proceso_titulo_fijo(buffer);
}

char** proceso_titulo_guarda(char** titular, const char* formato, ...)
{
    if (!titular)
        return titular;
    // Saves the current heading into *titular when the window has one, then shows the new heading;
    // proceso_titulo_restaura writes the saved text back and frees it.
    if (g_actual && g_actual->ventana && g_actual->ventana->m_cabecera)
        asigna_texto(titular, texto_ventana(g_actual->ventana->m_cabecera), true);
    char buffer[8192];
    va_list a;
    va_start(a, formato);
    std::vsnprintf(buffer, sizeof buffer, formato ? formato : "", a);
    va_end(a);
    proceso_titulo_fijo(buffer);
    return titular;
}

void proceso_titulo_restaura(char** titular)
{
    if (!titular || !*titular)
        return;
    if (g_actual && g_actual->ventana && g_actual->ventana->m_cabecera)
        pon_texto_ventana(g_actual->ventana->m_cabecera, *titular);
    alibera(titular);
}

void proceso_rotulo(const char* formato, ...)
{
    if (!g_actual || !g_actual->ventana)
        return;
    // The window caption is cut to 255 bytes by the buffer.
    char buffer[256];
    va_list a;
    va_start(a, formato);
    std::vsnprintf(buffer, sizeof buffer, formato ? formato : "", a);
    va_end(a);
    pon_texto_ventana_sis(g_actual->hwnd, buffer);
}

void proceso_rotulo_cad(const Cadena& texto)
{
    if (!g_actual || !g_actual->ventana)
        return;
    pon_texto_ventana_sis(g_actual->hwnd, std::string(texto.texto()).substr(0, 255).c_str());
}

void proceso_cierra()
{
    // Destroys the window early but keeps the record, so later calls answer 1 until the scope
    // closes.
    Cactual* a = g_actual;
    if (!a)
        return;
    if (a->ventana) {
        Cventana_proceso* v = a->ventana;
        a->ventana = nullptr;
        delete v;
    }
}

Hventana ventana_proceso()
{
    // Null once the window is gone, even while its scope is still open.
    return g_actual && g_actual->ventana ? g_actual->hwnd : nullptr;
}

// ---------------------------------------------------------------------------------------

Cespera::Cespera(Hventana ventana) : m_ventana(ventana)
{
    // Shows the wait cursor and, when a window is given, captures the mouse to it until
    // destruction.
    pon_cursor(Ccursor::espera);
    if (ventana)
        captura_raton(ventana);
}

Cespera::~Cespera()
{
    // Restores the arrow cursor and releases the capture taken by the constructor.
    pon_cursor(Ccursor::flecha);
    if (m_ventana)
        libera_raton();
}

// ---------------------------------------------------------------------------------------
// Cnativo

namespace
{

std::intptr_t Cnativo_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    // Messages go to the Cnativo stored in the window's data; other windows get default
    // processing.
    auto* n = dynamic_cast<Cnativo*>(control_de(h));
    if (!n || n->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, n->m_id);
    return n->procesa_ventana(r);
}

} // namespace

Cnativo::Cnativo() : Ccontrol('W', 'W') {}

int Cnativo::crea(Ccontenedor* padre, std::int32_t id, const char* letras)
{
    m_padre = padre;
    m_id = id;
    m_borde = static_cast<char>(lee_opcion(letras ? letras : "", 'b', 2, 2));
    m_hwnd = crea_ventana_ex(0, "Cnativo", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    return 0;
}

void Cnativo::mide()
{
    // Unset requested sizes become -1, and the control takes no focus.
    if (m_ancho_pedido == SIN_MEDIDA)
        m_ancho_pedido = -1;
    if (m_alto_pedido == SIN_MEDIDA)
        m_alto_pedido = -1;
    m_foco = 0;
}

void Cnativo::rango(std::int32_t minimo, std::int32_t maximo)
{
    m_minimo = minimo;
    m_maximo = maximo;
    // Resets the drawn count, so the next paint covers the whole bar.
    m_dibujados = 0;
    invalida_ventana(m_hwnd);
}

void Cnativo::posicion(std::int32_t valor)
{
    m_posicion = valor;
    // Only the area to the right of the blocks already drawn is invalidated: with a block of 10
    // and 5 drawn, x is 60.
    const int x = (m_bloque + 2) * m_dibujados;
    const Crect_sis c = rect_cliente(m_hwnd);
    invalida_rect(m_hwnd, x, 0, std::max(0, c.ancho - x), c.alto);
}

void Cnativo::color(std::uint32_t color)
{
    m_color = color;
    invalida_ventana(m_hwnd);
}

std::intptr_t Cnativo::procesa_ventana(Cmensaje& m)
{
    switch (m.mensaje) {
    case WM_SIZE:
        // The client width and the block width (client height minus 2) come from the size message.
        m_ancho_cliente = x_de(m.lparam) & 0xFFFF;
        m_bloque = (y_de(m.lparam) & 0xFFFF) - 2;
        return 0;
    case WM_PAINT: {
        QPainter* p = pintor_ventana(m_hwnd);
        if (!p || m_bloque < 0)
            return 0;
        const Crect_sis c = rect_cliente(m_hwnd);
        p->fillRect(0, 0, c.ancho, c.alto, QColor(240, 240, 240));
        const int rango = m_maximo - m_minimo;
        if (rango <= 0)
            return 0;
        // Fill is proportional to the position. With range 1..100, position 51 and width 300,
        // lleno is 50*300/99 = 151, and with paso 12 that rounds up to 13 blocks.
        const long lleno = static_cast<long>(m_posicion - m_minimo) * m_ancho_cliente / rango;
        const int paso = m_bloque + 2;
        const int bloques = paso > 0 ? static_cast<int>((lleno + paso - 1) / paso) : 0;
        for (int i = 0; i < bloques; ++i) {
            const QRect r(1 + i * paso, 1, m_bloque, c.alto - 2);
            if (tema_activo()) {
                QLinearGradient g(r.topLeft(), r.bottomLeft());
                g.setColorAt(0, qcolor(0xff8080));
                g.setColorAt(1, qcolor(0x800000));
                p->fillRect(r, g);
            } else {
                p->fillRect(r, qcolor(m_color));
            }
        }
        // Remembered so that posicion can invalidate only the undrawn part.
        m_dibujados = bloques;
        return 0;
    }
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

Ccontrol* nuevo_Cnativo(Ccontenedor* padre, std::int32_t id, const char* letras, const char*)
{
    auto* n = new Cnativo;
    // Answers null if the window cannot be created.
    if (n->crea(padre, id, letras) != 0) {
        delete n;
        return nullptr;
    }
    return n;
}

int registra_Cnativo()
{
    // Registers the "W" layout letter, then the window class; the class registration's result is
    // returned.
    registra_creador("W", nuevo_Cnativo);
    return registra_clase("Cnativo", Cnativo_wndproc, 0);
}
