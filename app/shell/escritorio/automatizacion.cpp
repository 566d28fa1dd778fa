/*
 * Serves the program's session-bus automation methods through Capp_bus. Each public method wraps
 * its work in a closure and passes it to atiende. atiende refuses callers of another user, runs
 * the closure at once when the program is idle, and otherwise queues it with a delayed reply;
 * vacia_cola_auto later runs the queued closures in order and sends their replies. corre_auto
 * clears and records the last error around each run, so Error reports the latest call's failure.
 * Script methods run report texts on the first document window's project, and each Capp_bus holds
 * at most one transaction.
 */
#include "app/shell/escritorio/automatizacion.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>
#include <system_error>

#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cdocumento.h"
#include "app/db/Ctransaccion.h"
#include "app/shell/escritorio/autolog.h"
#include "app/shell/escritorio/servicio_bus.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/shell/guiones/Cscriptapl.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/script/incorporadas.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/ui/marco.h"

namespace
{

// Name id of the host's `RetVal`.
constexpr int32_t ID_RETVAL_AUTO = 3901;

// Depth of nested Cocupado_auto guards; while it is above zero, bus calls are queued.
int g_ocupado = 0;
// Set by PonNoVentanas and read by NoVentanas; it only ever holds 0 or 1.
uint8_t g_no_ventanas = 0;
std::string g_error_auto; // the last failure of an automation call (1252)

// One queued bus call: the message to answer, the connection to reply on, a pointer that becomes
// null if the receiving Capp_bus is destroyed, and the work itself.
struct Cllamada_auto {
    QDBusMessage mensaje;
    QDBusConnection conexion;
    QPointer<QObject> objeto;
    std::function<uint32_t()> hacer;
};
// A function-local static, so the queue is built on first use.
std::deque<Cllamada_auto>& cola_auto()
{
    static std::deque<Cllamada_auto> cola;
    return cola;
}

std::string de_qt_auto(const QString& t)
{
    return de_utf8(t.toStdString());
}
QString a_qt_auto(const std::string& t)
{
    return QString::fromStdString(a_utf8(t));
}

// The qobject_cast prevents asking for a modal widget when the application object is not a
// QApplication.
bool ocupado_auto()
{
    // A script of the program's own, the framework's modal loop, or a Qt modal dialog.
    if (g_ocupado > 0 || ventana_modal != nullptr)
        return true;
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QApplication::activeModalWidget() != nullptr;
}

// Eight upper-case hex digits, zero-padded: 5 gives "00000005".
QString hex_auto(uint32_t r)
{
    return QString("%1").arg(r, 8, 16, QChar('0')).toUpper();
}

// The error text of a failed call, e.g. "0x00000005: " followed by the recorded failure.
QString mensaje_error_auto(uint32_t r)
{
    return "0x" + hex_auto(r) + ": " + a_qt_auto(g_error_auto);
}

// Runs one call: the last error is cleared first and kept for `Error` after.
uint32_t corre_auto(const std::function<uint32_t()>& hacer)
{
    // The program counts as busy while the work runs, so bus calls that arrive meanwhile are
    // queued. When the outermost guard ends, any queued calls are scheduled.
    Cocupado_auto ocupado;
    ultimo_error[0] = 0;
    g_error_auto.clear();
    const uint32_t r = hacer();
    // Only a failure copies ultimo_error; a success leaves g_error_auto empty.
    if (r != 0)
        g_error_auto = ultimo_error;
    return r;
}

void vacia_cola_auto();

// The timer fires from the event loop, so the queue is never drained inside the call that
// schedules it.
void programa_vaciado_auto(int ms)
{
    QTimer::singleShot(ms, [] { vacia_cola_auto(); });
}

void vacia_cola_auto()
{
    auto& cola = cola_auto();
    while (!cola.empty()) {
        if (ocupado_auto()) { // a modal window gives no sign when it closes: look again
            programa_vaciado_auto(50);
            return;
        }
        // Taken off the queue before it runs, so llamadas_en_espera_auto no longer counts it.
        Cllamada_auto c = std::move(cola.front());
        cola.pop_front();
        // The Capp_bus that received the call was destroyed while the call waited, so an
        // UnknownObject error is returned instead of running the work.
        if (!c.objeto) {
            c.conexion.send(c.mensaje.createErrorReply(QDBusError::UnknownObject,
                                                       QStringLiteral("Cubrel: objeto liberado")));
            continue;
        }
        const uint32_t r = corre_auto(c.hacer);
        c.conexion.send(
            r == 0 ? c.mensaje.createReply()
                   : c.mensaje.createErrorReply(nombre_error_auto(r), mensaje_error_auto(r)));
    }
}

// Automation acts on the main frame's first document window; the result is null when there is no
// frame or no window.
Cventana_documento* ventana_auto()
{
    return principal ? principal->primera_ventana_documento() : nullptr;
}

// Records the message for Error and gives AUTO_SIN_VENTANA for the caller to return.
uint32_t sin_ventana_auto()
{
    (void)error_mensaje("%s", LEN("No hay ninguna ventana de documento abierta"));
    return AUTO_SIN_VENTANA;
}

// A host of automation runs with `RetVal` keeping the value's type.
template <class Base> class Cretorno_auto : public Base
{
public:
    using Base::Base;
    // Answers "RetVal" in any letter case with ID_RETVAL_AUTO and passes other names to the base
    // host. The size test avoids the copy for names that cannot match.
    int32_t busca_nombre(std::string_view nombre, int32_t& id) override
    {
        if (nombre.size() == 6) {
            std::string n(nombre);
            for (char& c : n)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (n == "retval") {
                id = ID_RETVAL_AUTO;
                return S_OK;
            }
        }
        return Base::busca_nombre(nombre, id);
    }
    // With one argument, RetVal stores it in valor_retorno_auto. With none or one, the stored
    // value is given back when a result is asked for. Two or more arguments get
    // DISP_E_BADPARAMCOUNT.
    int32_t invoca_funcion_script(int32_t id, uint16_t modo, const Parametros& p,
                                  Variant* r) override
    {
        if (id != ID_RETVAL_AUTO)
            return Base::invoca_funcion_script(id, modo, p, r);
        if (p.numero() > 1)
            return DISP_E_BADPARAMCOUNT;
        if (p.numero() == 1)
            valor_retorno_auto() = Cdato::Cdato_variant(p.arg(0));
        if (r)
            (void)valor_retorno_auto().a_variante(*r);
        return S_OK;
    }
};

// Runs a report text on the window's project: `nombre` labels it, `preludio` runs first,
// `pdf` (UTF-8) is the PDF device's file. A script stopped by error() is a failure.
int corre_informe_auto(Cventana_documento& d, const char* nombre, const std::string& codigo,
                       const std::string& preludio, const std::string& pdf)
{
    archivo_pdf_pendiente().clear();
    // The application's host (or a plain report host when the window has no project) with
    // the automation's typed `RetVal` in front of the host's own.
    std::unique_ptr<Cscrimp> host;
    // A window with a project gets the application host bound to that project and its file;
    // otherwise a plain report host.
    if (Cdocumento* p = d.proyecto())
        host = std::make_unique<Cretorno_auto<Cscriptapl>>(*p, d.archivo());
    else
        host = std::make_unique<Cretorno_auto<Cscrimp>>();
    host->archivo_salida = pdf;
    // A nonzero result of ejecuta_informe is returned as it is; a run that returns 0 can still
    // have ended in error(), which the state check below catches.
    const int r = host->ejecuta_informe(nombre, codigo.c_str(), preludio.c_str(), nullptr, nullptr);
    if (r != 0)
        return r;
    if (host->estado() == SCRIPT_FALLO || host->estado() == SCRIPT_PARADO)
        return -1; // stopped by error(): the message is recorded
    return 0;
}

// Reads a script file: 0 with its text, or AUTO_LECTURA after telling the person.
uint32_t lee_guion_auto(const std::string& archivo, std::string& texto)
{
    Clis bytes(1);
    // The message is copied, shown, and set again with error_pon, so it stays the last error that
    // corre_auto records for Error.
    if (arclee(archivo.c_str(), bytes) != 0) {
        (void)error_mensaje("%s (%s)", LEN("Error al leer el fichero"), archivo.c_str());
        const std::string e = ultimo_error;
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, e.c_str());
        (void)error_pon(e.c_str());
        return AUTO_LECTURA;
    }
    // The length comes from the byte list, not from a terminating zero.
    texto.assign(bytes.texto(), static_cast<size_t>(bytes.numero()));
    return 0;
}

// The destination of ImprimeStr and ImprimeFic: 1 when none is given.
int destino_auto(const QDBusVariant& v)
{
    // An invalid or null variant, a text that is not a whole number after trimming, or a value
    // that will not convert gives 1. For example, " 3 " gives 3 and "a" gives 1.
    const QVariant x = v.variant();
    if (!x.isValid() || x.isNull())
        return 1;
    if (x.typeId() == QMetaType::QString) {
        bool bien = false;
        const int n = x.toString().trimmed().toInt(&bien);
        return bien ? n : 1;
    }
    bool bien = false;
    const int n = x.toInt(&bien);
    return bien ? n : 1;
}

// When no absolute path can be formed, the path is returned as given.
std::string absoluto_auto(const std::string& ruta)
{
    std::error_code e;
    const std::filesystem::path p = std::filesystem::absolute(a_utf8(ruta), e);
    return e ? a_utf8(ruta) : p.string();
}

} // namespace

QString nombre_error_auto(uint32_t hresult)
{
    return "org.cubrel.App1.Error.E_" + hex_auto(hresult);
}

// One value for the whole program, shared by every host's RetVal and by the bus property RetVal;
// it keeps its last value between calls.
Cdato& valor_retorno_auto()
{
    static Cdato valor;
    return valor;
}

int llamadas_en_espera_auto()
{
    return static_cast<int>(cola_auto().size());
}

Cocupado_auto::Cocupado_auto()
{
    ++g_ocupado;
}

Cocupado_auto::~Cocupado_auto()
{
    // Leaving the outermost guard with calls waiting schedules a drain on the next turn of the
    // event loop.
    if (--g_ocupado == 0 && !cola_auto().empty())
        programa_vaciado_auto(0);
}

Capp_bus::Capp_bus(QObject* padre) : QObject(padre) {}

Capp_bus::~Capp_bus()
{
    // A pending transaction is rolled back only while its project is still the one in the first
    // document window; otherwise the object is released without being destroyed.
    if (!m_transaccion)
        return;
    if (proyecto_transaccion()) {
        anota_auto("Release. Deshace la transaccion pendiente");
        (void)m_transaccion->deshace();
        m_transaccion.reset();
    } else
        (void)m_transaccion.release(); // its database is gone: nothing left to roll back
}

bool Capp_bus::en_transaccion() const
{
    return m_transaccion && m_transaccion->estado() == Ctransaccion::PENDIENTE;
}

// Gives the transaction's project only while the first document window still shows that same
// project, compared by address; otherwise null.
Cdocumento* Capp_bus::proyecto_transaccion() const
{
    Cventana_documento* d = ventana_auto();
    return d && d->proyecto() == m_proyecto_trans ? m_proyecto_trans : nullptr;
}

template <typename F> void Capp_bus::atiende(F hacer)
{
    // Bus callers must run as this process's user; direct C++ calls skip the check.
    if (calledFromDBus()) {
        const QDBusReply<uint> uid = connection().interface()->serviceUid(message().service());
        if (!uid.isValid() || uid.value() != static_cast<uint>(getuid())) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Cubrel: otro usuario"));
            return;
        }
    }
    // A call also waits when others are already queued, so calls run in the order they arrived.
    // setDelayedReply stops Qt from replying on return, and vacia_cola_auto sends an empty reply
    // or an error later.
    if (calledFromDBus() && (ocupado_auto() || !cola_auto().empty())) {
        setDelayedReply(true);
        cola_auto().push_back({message(), connection(), QPointer<QObject>(this), hacer});
        programa_vaciado_auto(0);
        return;
    }
    // Runs at once. A failure is kept for Error and, for a bus caller, is also sent as an error
    // reply named by nombre_error_auto.
    const uint32_t r = corre_auto(hacer);
    if (r != 0 && calledFromDBus())
        sendErrorReply(nombre_error_auto(r), mensaje_error_auto(r));
}

// Properties answer at once: they never run a script.

int Capp_bus::Visible()
{
    int valor = 0;
    atiende([&valor]() -> uint32_t {
        anota_auto("getVisible. Inicio");
        Cventana_documento* d = ventana_auto();
        if (!d)
            return sin_ventana_auto();
        QWidget* w = d->ventana();
        valor = w && w->isVisible() ? 1 : 0;
        anota_auto("getVisible. Fin");
        return 0;
    });
    return valor;
}

void Capp_bus::PonVisible(int valor)
{
    atiende([valor]() -> uint32_t {
        anota_auto_formato("%s. (%d)", "putVisible . Inicio", valor);
        Cventana_documento* d = ventana_auto();
        if (!d)
            return sin_ventana_auto();
        if (QWidget* w = d->ventana()) {
            // 0 hides the window, 2 shows it without taking focus, and any other value shows it
            // normally. The attribute is cleared after show so later shows activate the window
            // again.
            if (valor == 0)
                w->hide();
            else if (valor == 2) {
                w->setAttribute(Qt::WA_ShowWithoutActivating);
                w->show();
                w->setAttribute(Qt::WA_ShowWithoutActivating, false);
            } else
                w->showNormal();
        }
        anota_auto("putVisible. Fin");
        return 0;
    });
}

bool Capp_bus::SeCierra()
{
    atiende([]() -> uint32_t {
        anota_auto("getSeCierra. Inicio");
        anota_auto("getSeCierra");
        return 0;
    });
    return cierra_sin_uso != 0;
}

void Capp_bus::PonSeCierra(bool si)
{
    atiende([si]() -> uint32_t {
        anota_auto_formato("%s. (%d)", "putSeCierra . Inicio", si ? 1 : 0);
        cierra_sin_uso = si ? 1 : 0;
        anota_auto("putSeCierra");
        return 0;
    });
}

QString Capp_bus::Error()
{
    // The one read that leaves the last failure as it is.
    anota_auto("getError. Inicio");
    const QString t = a_qt_auto(g_error_auto);
    anota_auto("getError. Fin");
    return t;
}

QDBusVariant Capp_bus::RetVal()
{
    // Reading RetVal clears the last error, so a following Error is empty.
    ultimo_error[0] = 0;
    g_error_auto.clear();
    const Cdato& v = valor_retorno_auto();
    QVariant x;
    // Texts map to strings; real, single and date-time values map to doubles; the empty value maps
    // to an empty string; every other type maps to its integer value.
    switch (v.tipo()) {
    case DATO_TEXTO:
        x = a_qt_auto(v.texto() ? v.texto() : "");
        break;
    case DATO_REAL:
    case DATO_REAL4:
    case DATO_FECHA_HORA:
        x = v.real();
        break;
    case DATO_VACIO:
        x = QString(); // D-Bus has no empty value: an empty text stands for it
        break;
    default:
        x = v.entero();
    }
    return QDBusVariant(x);
}

int Capp_bus::Version()
{
    atiende([]() -> uint32_t {
        anota_auto_formato("%s (%d)", "getVersion. Inicio", VERSION_AUTO);
        anota_auto("getVersion. Fin");
        return 0;
    });
    return VERSION_AUTO;
}

int Capp_bus::NoVentanas()
{
    atiende([]() -> uint32_t {
        anota_auto("getNoVentanas. Inicio");
        if (!ventana_auto())
            return sin_ventana_auto();
        anota_auto("getNoVentanas. Fin");
        return 0;
    });
    return g_no_ventanas;
}

void Capp_bus::PonNoVentanas(int valor)
{
    atiende([valor]() -> uint32_t {
        anota_auto_formato("%s. (%d)", "putNoVentanas . Inicio", valor);
        if (!ventana_auto())
            return sin_ventana_auto();
        // Any nonzero value is stored as 1.
        g_no_ventanas = valor != 0 ? 1 : 0;
        anota_auto("putNoVentanas. Fin");
        return 0;
    });
}

void Capp_bus::Abre(const QString& conexion)
{
    const std::string c = de_qt_auto(conexion);
    QPointer<Capp_bus> yo(this);
    // The text is copied before any queuing, and the QPointer turns a call whose object has since
    // been destroyed into a plain 0.
    atiende([yo, c]() -> uint32_t { return yo ? yo->abre(c) : 0; });
}

uint32_t Capp_bus::abre(const std::string& conexion)
{
    anota_auto("Abre. Inicio");
    Cventana_documento* d = ventana_auto();
    if (!d)
        return sin_ventana_auto();
    // Keeps at most 2047 bytes, then trims spaces, tabs and line ends from both sides; an
    // all-blank text becomes empty.
    std::string t = conexion.substr(0, 2047);
    const size_t i = t.find_first_not_of(" \t\r\n");
    t = i == std::string::npos ? std::string() : t.substr(i, t.find_last_not_of(" \t\r\n") - i + 1);
    anota_auto(" Conexion= " + t);
    // Reopening would pull the database from under a pending transaction.
    if (d->proyecto() && d->proyecto()->transaccion_activa()) {
        (void)error_mensaje("%s", LEN("Hay una transacción pendiente"));
        return AUTO_ABRE;
    }
    if (d->abre(t) != 0)
        return AUTO_ABRE;
    anota_auto("Abre. Fin");
    return 0;
}

void Capp_bus::Quit()
{
    atiende([]() -> uint32_t {
        anota_auto("Quit. Inicio");
        // Also without a document window: the program ends either way.
        if (principal)
            cierra_principal();
        else
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        anota_auto("Quit. Fin");
        return 0;
    });
}

void Capp_bus::EjecutaStr(const QString& codigo)
{
    const std::string c = de_qt_auto(codigo);
    QPointer<Capp_bus> yo(this);
    atiende([yo, c]() -> uint32_t { return yo ? yo->ejecuta_texto("EjecutaStr", c) : 0; });
}

uint32_t Capp_bus::ejecuta_texto(const char* metodo, const std::string& codigo)
{
    anota_auto(std::string(metodo) + ". Inicio");
    Cventana_documento* d = ventana_auto();
    if (!d)
        return sin_ventana_auto();
    anota_auto(" Str= " + codigo);
    // Runs under the name "COM", with no prelude and no PDF file.
    if (corre_informe_auto(*d, "COM", codigo, {}, {}) != 0)
        return AUTO_EJECUCION;
    anota_auto(std::string(metodo) + ". Fin");
    return 0;
}

void Capp_bus::EjecutaFic(const QString& archivo, const QDBusVariant& parametro)
{
    const std::string a = de_qt_auto(archivo);
    const std::string p = de_qt_auto(parametro.variant().toString());
    QPointer<Capp_bus> yo(this);
    atiende([yo, a, p]() -> uint32_t { return yo ? yo->ejecuta_archivo(a, p) : 0; });
}

uint32_t Capp_bus::ejecuta_archivo(const std::string& archivo, const std::string& parametro)
{
    anota_auto("EjecutaFic. Inicio");
    Cventana_documento* d = ventana_auto();
    if (!d)
        return sin_ventana_auto();
    anota_auto(" Str= " + archivo + "  Par=" + parametro);
    std::string texto;
    if (uint32_t r = lee_guion_auto(archivo, texto)) {
        anota_auto(" ERROR al leer fichero (" + archivo + ")");
        return r;
    }
    // A read failure has already told the person; here a run failure is logged with the recorded
    // message.
    if (corre_informe_auto(*d, archivo.c_str(), texto, {}, {}) != 0) {
        anota_auto(std::string(" ERROR al ejecutar (") + ultimo_error + ")");
        return AUTO_EJECUCION;
    }
    anota_auto("EjecutaFic. Fin");
    return 0;
}

void Capp_bus::ImprimeStr(const QString& codigo, const QDBusVariant& destino)
{
    const std::string c = de_qt_auto(codigo);
    const int n = destino_auto(destino);
    QPointer<Capp_bus> yo(this);
    atiende([yo, c, n]() -> uint32_t { return yo ? yo->imprime("ImprimeStr", c, n, false) : 0; });
}

void Capp_bus::ImprimeFic(const QString& archivo, const QDBusVariant& destino)
{
    const std::string a = de_qt_auto(archivo);
    const int n = destino_auto(destino);
    QPointer<Capp_bus> yo(this);
    atiende([yo, a, n]() -> uint32_t { return yo ? yo->imprime("ImprimeFic", a, n, true) : 0; });
}

uint32_t Capp_bus::imprime(const char* metodo, const std::string& fuente, int destino,
                           bool de_archivo)
{
    std::string texto = fuente;
    std::string nombre = "COM";
    // The prelude sets the destination, e.g. destination 3 gives "destino=3;".
    std::string preludio = formatea("destino=%d;", destino);
    if (de_archivo) {
        if (!ventana_auto())
            return sin_ventana_auto();
        if (uint32_t r = lee_guion_auto(fuente, texto))
            return r;
        // A file runs under its path as the name; a text runs under "COM".
        nombre = fuente;
        // The name reaches the script as a literal, never as code.
        preludio += std::string(" informe=") +
                    Cdato::Cdato_texto(nombre_sin_extension(fuente).c_str()).literal_script() +
                    "; ";
    }
    anota_auto(std::string(metodo) + ". Inicio");
    Cventana_documento* d = ventana_auto();
    if (!d)
        return sin_ventana_auto();
    anota_auto(formatea(" Str= %s destino=%d", fuente.c_str(), destino));
    if (corre_informe_auto(*d, nombre.c_str(), texto, preludio, {}) != 0)
        return AUTO_EJECUCION;
    anota_auto(std::string(metodo) + ". Fin");
    return 0;
}

void Capp_bus::PdfStr(const QString& codigo, const QString& pdf)
{
    const std::string c = de_qt_auto(codigo);
    const std::string p = de_qt_auto(pdf);
    QPointer<Capp_bus> yo(this);
    atiende([yo, c, p]() -> uint32_t { return yo ? yo->pdf("PdfStr", c, p, false) : 0; });
}

void Capp_bus::PdfFic(const QString& archivo, const QString& pdf)
{
    const std::string a = de_qt_auto(archivo);
    const std::string p = de_qt_auto(pdf);
    QPointer<Capp_bus> yo(this);
    atiende([yo, a, p]() -> uint32_t { return yo ? yo->pdf("PdfFic", a, p, true) : 0; });
}

uint32_t Capp_bus::pdf(const char* metodo, const std::string& fuente, const std::string& pdf,
                       bool de_archivo)
{
    anota_auto(std::string(metodo) + ". Inicio");
    Cventana_documento* d = ventana_auto();
    if (!d)
        return sin_ventana_auto();
    anota_auto(" Str= " + fuente + "   Pdf=" + pdf);
    std::string texto = fuente;
    std::string nombre = "COM";
    if (de_archivo) {
        if (uint32_t r = lee_guion_auto(fuente, texto))
            return r;
        nombre = fuente;
    }
    if (pdf.empty()) {
        (void)error_mensaje("%s", LEN("Parámetro/s inválido/s"));
        return AUTO_ARG_INVALIDO;
    }
    // The report writes the PDF itself; an old file of that name must not pass for its work.
    const std::string salida = absoluto_auto(pdf);
    std::error_code e;
    // The error code absorbs the case of no such file.
    std::filesystem::remove(salida, e);
    if (de_archivo)
        anota_auto(std::string(metodo) + ". impejecuta (inicio)");
    // Destination 2, with the absolute path handed to the host as its output file.
    const int r = corre_informe_auto(*d, nombre.c_str(), texto, formatea("destino=%d;", 2), salida);
    if (de_archivo)
        anota_auto(std::string(metodo) + ". impejecuta (fin)");
    if (r != 0)
        return AUTO_EJECUCION;
    // The run counts only when a non-empty regular file now stands at that path.
    if (!std::filesystem::is_regular_file(salida, e) ||
        std::filesystem::file_size(salida, e) == 0) {
        (void)error_mensaje("%s (%s)", LEN("El informe no ha creado el archivo PDF"), pdf.c_str());
        return AUTO_EJECUCION;
    }
    anota_auto(std::string(metodo) + ". Fin");
    return 0;
}

void Capp_bus::TransInicia()
{
    QPointer<Capp_bus> yo(this);
    atiende([yo]() -> uint32_t { return yo ? yo->trans_inicia() : 0; });
}

void Capp_bus::TransTermina()
{
    QPointer<Capp_bus> yo(this);
    atiende([yo]() -> uint32_t { return yo ? yo->trans_cierra(true) : 0; });
}

void Capp_bus::TransAborta()
{
    QPointer<Capp_bus> yo(this);
    atiende([yo]() -> uint32_t { return yo ? yo->trans_cierra(false) : 0; });
}

uint32_t Capp_bus::trans_inicia()
{
    anota_auto("TransInicia. Inicio");
    Cventana_documento* d = ventana_auto();
    if (!d)
        return sin_ventana_auto();
    // Starting again drops the earlier transaction: it is rolled back while its project is still
    // shown, and released otherwise.
    if (m_transaccion) {
        if (proyecto_transaccion())
            (void)m_transaccion->deshace();
        else
            (void)m_transaccion.release();
        m_transaccion.reset();
    }
    Cdocumento* p = d->proyecto();
    if (!p) {
        (void)error_mensaje("%s", LEN("No hay ningún proyecto abierto"));
        return AUTO_TRANS_INICIA;
    }
    // One pending transaction in the program: a second client's work would otherwise live or
    // die with the first client's transaction while its own commit reported success.
    if (p->transaccion_activa()) {
        (void)error_mensaje("%s", LEN("Hay otra transacción pendiente"));
        return AUTO_TRANS_INICIA;
    }
    m_transaccion = std::make_unique<Ctransaccion>(*p);
    // The project is remembered so proyecto_transaccion can later tell whether the window still
    // shows it.
    m_proyecto_trans = p;
    if (m_transaccion->inicia() != 0)
        return AUTO_TRANS_INICIA;
    anota_auto("TransInicia. Fin");
    return 0;
}

uint32_t Capp_bus::trans_cierra(bool confirma)
{
    const char* metodo = confirma ? "TransTermina" : "TransAborta";
    const uint32_t fallo = confirma ? AUTO_TRANS_TERMINA : AUTO_TRANS_ABORTA;
    anota_auto_formato("%s. Inicio", metodo);
    if (!m_transaccion) {
        (void)error_mensaje("%s", LEN("No hay ninguna transacción iniciada"));
        return AUTO_SIN_TRANSACCION;
    }
    if (!ventana_auto())
        return sin_ventana_auto();
    // When the window now shows another project, or none, the transaction is released without
    // commit or rollback, and the call fails.
    if (!proyecto_transaccion()) {
        (void)m_transaccion.release();
        (void)error_mensaje("%s", LEN("El proyecto de la transacción ya no está abierto"));
        return fallo;
    }
    const int r = confirma ? m_transaccion->confirma() : m_transaccion->deshace();
    // Reset whatever the outcome, so a failed commit or rollback still ends this client's
    // transaction.
    m_transaccion.reset();
    if (r != 0)
        return fallo;
    anota_auto_formato("%s. Fin", metodo);
    return 0;
}
