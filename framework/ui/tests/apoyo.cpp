/*
 * Test helpers that pump the Qt event loop, run a test's action inside the next modal loop, set
 * how questions get answered, compare window grabs with reference images and queue key presses.
 * Cpersona_prueba stores its action in g_accion and installs al_modal as the modal hook; al_modal
 * takes the action out once, and a five-second single-shot timer destroys a modal window that
 * nobody closes. Each wait goes through procesa_pendientes, which also purges the widgets of
 * destroyed windows.
 */
#include "apoyo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <filesystem>

#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"

namespace
{

// Action waiting for the next modal loop; empty when there is none.
std::function<void(Hventana)> g_accion;

void al_modal(Hventana h, void*)
{
    // The action is taken out and the global cleared before it runs, so nested or later modal
    // loops find nothing and it runs only once.
    auto accion = std::move(g_accion);
    g_accion = nullptr;
    if (accion)
        accion(h);
}

} // namespace

// The condition is checked before the deadline, so even a deadline of 0 tests it once after
// pumping.
bool espera_hasta(const std::function<bool()>& condicion, int plazo_ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        procesa_pendientes();
        if (condicion())
            return true;
        if (t.elapsed() >= plazo_ms)
            return false;
        // Processes events for up to 10 ms before the next check.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}

bool espera_mostrada(Hventana h)
{
    return espera_hasta([h] {
        // The top-level window is checked because a child's own visibility says nothing about its
        // frame being exposed on screen.
        QWidget* w = widget_ventana(h);
        if (w)
            w = w->window();
        return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
    });
}

void procesa_pendientes()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Deletes the widgets of windows destroyed during the pumping that could not be deleted at
    // once.
    purga_ventanas();
}

// The answer mode in force is kept in m_antes and restored by the destructor.
Cpersona_prueba::Cpersona_prueba(std::function<void(Hventana)> accion) : m_antes(modo_respuestas())
{
    g_accion = std::move(accion);
    pon_modo_respuestas(Cmodo_respuestas::persona);
    pon_gancho_modal(al_modal, nullptr);
    // A dialog the test fails to answer must not hang the run: it goes after 5 seconds.
    m_vigia = new QTimer;
    m_vigia->setSingleShot(true);
    QObject::connect(m_vigia, &QTimer::timeout, [] {
        if (ventana_modal)
            destruye_ventana(ventana_modal);
    });
    m_vigia->start(5000);
}

Cpersona_prueba::~Cpersona_prueba()
{
    // The watchdog is deleted first so that it cannot fire while the hook and mode are being
    // reset.
    delete m_vigia;
    pon_gancho_modal(nullptr, nullptr);
    g_accion = nullptr;
    pon_modo_respuestas(m_antes);
}

Cguion::Cguion()
{
    pon_modo_respuestas(Cmodo_respuestas::guion);
    // Answers left over from an earlier scope are dropped, so one test's script does not feed the
    // next.
    persona().vacia_respuestas();
}

Cguion::~Cguion()
{
    persona().vacia_respuestas();
}

QImage captura(Hventana h)
{
    QWidget* w = widget_ventana(h);
    if (!w)
        return {};
    // Converted to RGB32, as the reference is, so that pixels compare by channel.
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::string compara_con_referencia(const QImage& imagen, const char* nombre, double tolerancia)
{
    const std::string referencia = std::string(DATOS_PRUEBA) + "/" + nombre;
    const std::string salida = std::string(SALIDA_PRUEBA) + "/" + nombre;
    QImage esperada(QString::fromStdString(referencia));
    // With no reference, the grab is saved to the output folder and the test gets a failure text.
    if (esperada.isNull()) {
        imagen.save(QString::fromStdString(salida));
        return "falta la referencia " + referencia + " (captura en " + salida + ")";
    }
    esperada = esperada.convertToFormat(QImage::Format_RGB32);
    if (esperada.size() != imagen.size()) {
        imagen.save(QString::fromStdString(salida));
        return "tamaño distinto (captura en " + salida + ")";
    }
    long distintos = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
            const QRgb a = imagen.pixel(x, y), b = esperada.pixel(x, y);
            // A pixel counts as different when any channel differs by more than 48: 100 against
            // 140 passes, 100 against 150 does not.
            if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
                std::abs(qBlue(a) - qBlue(b)) > 48)
                ++distintos;
        }
    // For example, 150 different pixels in a 200 by 100 grab give 0.0075, within a tolerance of
    // 0.01.
    const double parte = static_cast<double>(distintos) / (imagen.width() * imagen.height());
    if (parte > tolerancia) {
        imagen.save(QString::fromStdString(salida));
        return "difieren " + std::to_string(distintos) + " píxeles (captura en " + salida + ")";
    }
    return {};
}

void pulsa_tecla(Hventana ventana, int vk, unsigned modificadores)
{
    // The focused window gets the key only when it lies inside `ventana`.
    Hventana destino = foco_actual();
    if (!destino || !es_descendiente(destino, ventana))
        destino = ventana;
    QWidget* w = widget_ventana(destino);
    if (!w)
        return;
    Qt::KeyboardModifiers m;
    if (modificadores & MK_SHIFT)
        m |= Qt::ShiftModifier;
    if (modificadores & MK_CONTROL)
        m |= Qt::ControlModifier;
    int tecla = 0;
    QString texto;
    // Unlisted virtual keys are sent with key 0 and no text.
    if (vk == VK_ESCAPE) {
        tecla = Qt::Key_Escape;
        texto = QString(QChar(27));
    } else if (vk == VK_RETURN) {
        tecla = Qt::Key_Return;
        texto = "\r";
    } else if (vk == VK_TAB) {
        tecla = (modificadores & MK_SHIFT) ? Qt::Key_Backtab : Qt::Key_Tab;
    } else if (vk >= VK_F1 && vk <= VK_F12) {
        tecla = Qt::Key_F1 + (vk - VK_F1);
    } else if (vk >= 'A' && vk <= 'Z') {
        tecla = Qt::Key_A + (vk - 'A');
        // Letters always carry lower-case text, even with Shift.
        texto = QString(QChar(vk)).toLower();
    } else if (vk == VK_SPACE) {
        tecla = Qt::Key_Space;
        texto = " ";
    }
    // Posted, not sent: they arrive when the events are next processed.
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, tecla, m, texto));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, tecla, m, texto));
}
