/*
 * Carries out the window framework's person by passing each Cpersona call on to the
 * progress-window functions, the standard dialogs, the keyboard and paint pumps, or the date
 * selector. Progress windows opened through it are kept on a stack, so cierra_proceso closes the
 * newest one and the destructor closes any still open. The answer mode and the modal hook are
 * file-scope state shared by all callers; if no mode has been set, it is chosen by checking the
 * platform. Input detection installs a Qt application event filter on first use and keeps it until
 * destruction.
 */
#include "framework/ui/persona_ui.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QObject>
#include <cstdlib>
#include <optional>
#include <string>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/bomba.h"
#include "framework/ui/calendario.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/marco.h"
#include "framework/ui/proceso.h"
#include "framework/ui/sisven.h"

namespace
{

// Empty until pon_modo_respuestas runs; once set, it overrides the platform check from then on.
std::optional<Cmodo_respuestas> g_modo;
Fgancho_modal g_gancho = nullptr;
void* g_gancho_datos = nullptr;

// Qt's platform name can be empty before a QGuiApplication exists, so in that case the environment
// variable that Qt reads is checked instead.
bool sin_pantalla()
{
    const QString p = QGuiApplication::platformName();
    if (!p.isEmpty())
        return p == "offscreen" || p == "minimal";
    const char* e = std::getenv("QT_QPA_PLATFORM");
    return e && (std::string(e) == "offscreen" || std::string(e) == "minimal");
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

// Notes the user's key presses and mouse buttons as the application delivers them.
class Cpersona_ventanas::Cfiltro_entrada : public QObject
{
public:
    bool vista = false;

protected:
    // Only records that input was seen; it returns the base result, so the event still reaches its
    // target.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            vista = true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(objeto, evento);
    }
};

Cpersona_ventanas::Cpersona_ventanas() = default;

Cpersona_ventanas::~Cpersona_ventanas()
{
    // The person is a function-local static destroyed at program exit, possibly after the
    // application, so the filter is removed only while an application instance still exists.
    if (m_filtro && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_filtro.get());
    // Closes the remaining progress windows, newest first.
    while (!m_procesos.empty())
        cierra_proceso();
}

void Cpersona_ventanas::abre_proceso(const char* titulo)
{
    Cproceso* p = nullptr;
    Cproceso::abre(p, titulo, nullptr);
    m_procesos.push_back(p);
}

void Cpersona_ventanas::cierra_proceso()
{
    // A close with nothing open does nothing.
    if (m_procesos.empty())
        return;
    Cproceso* p = m_procesos.back();
    m_procesos.pop_back();
    Cproceso::cierra(p);
}

int Cpersona_ventanas::titulo(const char* texto)
{
    return proceso_titulo_fijo(texto);
}

int Cpersona_ventanas::texto(const char* texto)
{
    return proceso_texto_fijo(texto);
}

int Cpersona_ventanas::avance(double hecho, double total, const char* texto)
{
    return proceso_avance_fijo(hecho, total, texto);
}

int Cpersona_ventanas::tecla_pulsada(int tecla)
{
    procesa_teclado();
    // Only the escape and cancel keys can read as pressed. They do so when a progress window
    // exists and proceso_texto_fijo(nullptr), which pumps without writing, returns its stop code.
    if (tecla != TECLA_ESCAPE && tecla != TECLA_CANCELAR)
        return 0;
    return ventana_proceso() && proceso_texto_fijo(nullptr) ? 1 : 0;
}

void Cpersona_ventanas::bombea()
{
    procesa_pintado_temporizador();
}

bool Cpersona_ventanas::entrada_pendiente()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Created and installed on the first call only.
    if (!m_filtro) {
        m_filtro = std::make_unique<Cfiltro_entrada>();
        app->installEventFilter(m_filtro.get());
    }
    // Cleared before dispatching, so the answer covers only the events processed by this call.
    m_filtro->vista = false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return m_filtro->vista;
}

void Cpersona_ventanas::descarta_teclado()
{
    procesa_teclado();
}

// Each activating call pushes a wait object and each deactivating call drops the newest one; a
// deactivation with none active is ignored.
void Cpersona_ventanas::espera(bool activa)
{
    if (activa)
        m_esperas.push_back(std::make_unique<Cespera>());
    else if (!m_esperas.empty())
        m_esperas.pop_back();
}

int Cpersona_ventanas::mensaje(Ctipo_mensaje tipo, const char* titulo, const char* texto,
                               const char* b0, const char* b1)
{
    switch (tipo) {
    case Ctipo_mensaje::informa:
        return informa(nullptr, titulo, texto, b0, b1);
    case Ctipo_mensaje::avisa:
        return avisa(nullptr, titulo, texto, b0, b1);
    case Ctipo_mensaje::error:
        // Error messages show only the text, passed through "%s" so that percent signs in it are
        // not read as a format; the title and buttons are not used.
        return dialogo_error(nullptr, "%s", texto ? texto : "");
    case Ctipo_mensaje::pregunta:
        break;
    }
    // Questions, and any value not handled above, go to pregunta.
    return pregunta(nullptr, titulo, texto, b0, b1);
}

int Cpersona_ventanas::presenta_texto(const Clis& lineas)
{
    return ::presenta_texto(lineas);
}

int Cpersona_ventanas::salida(const char*)
{
    // The line is discarded and 0 is returned.
    return 0;
}

bool Cpersona_ventanas::resolucion(int& ancho, int& alto)
{
    // Without an application it answers false and leaves ancho and alto untouched.
    if (!qApp)
        return false;
    const Crect_sis r = rect_pantalla();
    ancho = r.ancho;
    alto = r.alto;
    return true;
}

std::int32_t Cpersona_ventanas::elige_fecha(std::int32_t inicial)
{
    return selecciona_fecha(nullptr, inicial);
}

bool Cpersona_ventanas::hay_persona() const
{
    return modo_respuestas() == Cmodo_respuestas::persona;
}

Cpersona_ventanas& persona_ventanas()
{
    static Cpersona_ventanas p;
    return p;
}

int Csalida_ventana::escribe_salida(const char* texto)
{
    // Answers -1 once the window no longer exists; otherwise the text replaces the window's text
    // and the window is updated at once.
    if (!es_ventana(m_ventana))
        return -1;
    pon_texto_ventana(m_ventana, texto);
    actualiza_ventana(m_ventana);
    return 0;
}

int Csalida_ventana::escribe_salida_bytes(const void* datos, int n)
{
    // A negative count is treated as zero. The bytes are copied into a string so the text is
    // terminated; an embedded zero byte ends the text there.
    return escribe_salida(std::string(static_cast<const char*>(datos), n > 0 ? n : 0).c_str());
}
