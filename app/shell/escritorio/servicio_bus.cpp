/*
 * Puts the program on the session bus and hands out automation objects. publica registers this
 * object and the name, and arms a watcher for departing clients. Crea or CreaPara builds a
 * Capp_bus child at a numbered path and records its owner in m_objetos. Libera, or suelta when the
 * watcher fires, unregisters and deletes it. Every slot first passes admite, which answers only
 * callers with this process's user id. When the map empties in an activated run, revisa_ocio
 * starts the single-shot idle timer, whose timeout may quit the program, and crea_para stops it.
 */
#include "app/shell/escritorio/servicio_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusServiceWatcher>

#include <unistd.h>

#include "app/shell/escritorio/automatizacion.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/shell/registro.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

// Starts at 1, so an activated run closes when idle; the timer's timeout reads both flags again
// before quitting.
uint8_t cierra_sin_uso = 1;
bool ventana_de_usuario = false;

namespace
{

std::string de_qt(const QString& t)
{
    return de_utf8(t.toStdString());
}

} // namespace

Cservicio_bus::Cservicio_bus(bool activado, QObject* padre) : QObject(padre), m_activado(activado)
{
    // Single shot: each start gives one chance to quit, and a new object stops it.
    m_ocio.setSingleShot(true);
    connect(&m_ocio, &QTimer::timeout, this, [this] {
        // The flag and the windows are read afresh: a client may have cleared it meanwhile.
        if (m_objetos.empty() && cierra_sin_uso && !ventana_de_usuario)
            QCoreApplication::quit();
    });
}

Cservicio_bus::~Cservicio_bus()
{
    // Nothing to undo when the bus never connected; otherwise the automation paths are dropped
    // before the main path and the name.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    for (const auto& [camino, dueno] : m_objetos)
        bus.unregisterObject(camino);
    bus.unregisterObject(CAMINO_BUS);
    (void)bus.unregisterService(NOMBRE_BUS);
}

bool Cservicio_bus::publica()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The watcher exists before the name is taken, so crea_para can add owners at once; it reports
    // only departures.
    m_vigia = new QDBusServiceWatcher(this);
    m_vigia->setConnection(bus);
    m_vigia->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_vigia, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& s) { suelta(s); });
    // A false here or from registerService makes publica fail, for instance when another process
    // already owns the name.
    if (!bus.registerObject(CAMINO_BUS, this,
                            QDBusConnection::ExportScriptableSlots |
                                QDBusConnection::ExportAllSlots))
        return false;
    if (!bus.registerService(NOMBRE_BUS))
        return false;
    // An activated run that no client has reached yet begins its idle wait here, so it quits if no
    // object is created within ESPERA_OCIOSA.
    revisa_ocio();
    return true;
}

bool Cservicio_bus::admite()
{
    // Calls made from inside the program are always admitted.
    if (!calledFromDBus())
        return true;
    // Asks the bus daemon for the user id behind the caller's unique name; a failed lookup counts
    // as another user.
    const QDBusReply<uint> uid = connection().interface()->serviceUid(message().service());
    if (uid.isValid() && uid.value() == static_cast<uint>(getuid()))
        return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Cubrel: otro usuario"));
    return false;
}

QDBusObjectPath Cservicio_bus::Crea()
{
    if (!admite())
        return {};
    // A local call gets an empty owner, so its object is not watched and stays until Libera.
    return crea_para(calledFromDBus() ? message().service() : QString());
}

QDBusObjectPath Cservicio_bus::CreaPara(const QString& cliente)
{
    if (!admite())
        return {};
    if (calledFromDBus()) {
        // The owner must be on the bus and be the same user: its departure frees the object.
        const QDBusReply<QString> dueno = connection().interface()->serviceOwner(cliente);
        const QDBusReply<uint> uid = connection().interface()->serviceUid(cliente);
        if (!dueno.isValid() || !uid.isValid() || uid.value() != static_cast<uint>(getuid())) {
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Cubrel: cliente desconocido"));
            return {};
        }
        // Records the resolved owner, for example a unique name such as ':1.42' behind a
        // well-known name. The object then goes when that connection leaves, and only that
        // connection passes Libera's owner check.
        return crea_para(dueno.value());
    }
    return crea_para(cliente);
}

QDBusObjectPath Cservicio_bus::crea_para(const QString& dueno)
{
    // Paths never repeat within a run because m_siguiente only grows: after App/1 is freed, the
    // next object is still App/2.
    const QString camino = QString("%1/App/%2").arg(CAMINO_BUS).arg(m_siguiente++);
    // Parented to the service, so findChild finds it by its object name (the path), and the
    // service's destruction deletes it.
    auto* app = new Capp_bus(this);
    app->setObjectName(camino);
    QDBusConnection::sessionBus().registerObject(
        camino, app, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
    m_objetos[camino] = dueno;
    if (!dueno.isEmpty())
        m_vigia->addWatchedService(dueno);
    // A new object cancels any pending idle quit.
    m_ocio.stop();
    return QDBusObjectPath(camino);
}

void Cservicio_bus::Libera(const QDBusObjectPath& objeto)
{
    if (!admite())
        return;
    auto i = m_objetos.find(objeto.path());
    // Unknown paths and objects of other clients are ignored, with no error reply.
    if (i == m_objetos.end() || (calledFromDBus() && i->second != message().service()))
        return;
    QDBusConnection::sessionBus().unregisterObject(i->first);
    // Deleted later on the event loop; its destructor then rolls back any pending transaction.
    if (QObject* o = findChild<QObject*>(i->first))
        o->deleteLater();
    m_objetos.erase(i);
    revisa_ocio();
}

void Cservicio_bus::suelta(const QString& dueno)
{
    // Frees every object recorded for the departed name; one client may own several.
    for (auto i = m_objetos.begin(); i != m_objetos.end();) {
        if (i->second == dueno) {
            QDBusConnection::sessionBus().unregisterObject(i->first);
            if (QObject* o = findChild<QObject*>(i->first))
                o->deleteLater();
            i = m_objetos.erase(i);
        } else
            ++i;
    }
    // Stops watching the name, even when it owned nothing.
    m_vigia->removeWatchedService(dueno);
    revisa_ocio();
}

void Cservicio_bus::revisa_ocio()
{
    // A run not started by activation never idles out; a cleared SeCierra or a user window also
    // keeps the program alive.
    if (m_activado && m_objetos.empty() && cierra_sin_uso && !ventana_de_usuario)
        m_ocio.start(ESPERA_OCIOSA);
}

void Cservicio_bus::RunAutoArq()
{
    if (admite() && principal)
        (void)principal->ejecuta_auto_arq();
}

void Cservicio_bus::SetActual(const QString& base, const QString& codigo)
{
    if (!admite() || !principal)
        return;
    // A nonzero result sends ultimo_error's text back, but only to bus callers.
    if (principal->selecciona(de_qt(base), de_qt(codigo).c_str()) != 0 && calledFromDBus())
        sendErrorReply(QDBusError::Failed, QString::fromStdString(a_utf8(ultimo_error)));
}

QString Cservicio_bus::GetActual()
{
    if (!admite() || !principal)
        return {};
    // informa_actual's text is converted to UTF-8 for Qt.
    return QString::fromStdString(a_utf8(principal->informa_actual()));
}

void Cservicio_bus::Raise()
{
    if (admite() && principal)
        principal->al_frente();
}

void Cservicio_bus::Lower()
{
    if (admite() && principal)
        principal->al_fondo();
}

void Cservicio_bus::UpdateState(int estado)
{
    if (admite() && principal)
        principal->estado_actualizacion(estado);
}

void Cservicio_bus::ForwardCall(const QString& texto)
{
    if (admite() && principal)
        principal->reenvia(de_qt(texto));
}
