// Helpers of the window framework's tests: pumping, driving modal dialogs from inside their
// loop, answer-script scopes and picture comparison.
#pragma once
#include <QImage>
#include <functional>
#include <string>

#include "framework/ui/mensajes.h"
#include "framework/ui/persona_ui.h"

/// Dispatches events until `condicion` holds, for at most `plazo_ms` milliseconds; whether
/// it held.
bool espera_hasta(const std::function<bool()>& condicion, int plazo_ms = 5000);
/// Dispatches what is pending (posted events and deferred deletions too) without waiting.
void procesa_pendientes();
/// Waits until the top-level window of `h` is shown and exposed; whether it is.
bool espera_mostrada(Hventana h);

/// While alive, questions wait for a "person" (the test) and the given function runs once
/// inside the next modal loop with its window.
class Cpersona_prueba
{
public:
    explicit Cpersona_prueba(std::function<void(Hventana)> accion);
    ~Cpersona_prueba();
    Cpersona_prueba(const Cpersona_prueba&) = delete;
    Cpersona_prueba& operator=(const Cpersona_prueba&) = delete;

private:
    Cmodo_respuestas m_antes;
    class QTimer* m_vigia = nullptr;
};

/// While alive, questions take their answers from the script (emptied at both ends).
class Cguion
{
public:
    Cguion();
    ~Cguion();
    Cguion(const Cguion&) = delete;
    Cguion& operator=(const Cguion&) = delete;
};

/// The window as the user would see it.
QImage captura(Hventana h);
/// Compares a grab with the reference PNG of tests/datos (writing it to the build folder
/// when it differs): the share of pixels whose channels differ by more than 48 stays under
/// `tolerancia`. An empty text when equal, else what differs.
std::string compara_con_referencia(const QImage& imagen, const char* nombre, double tolerancia);

/// Queues a key press and release for the focused control of a window (the window itself
/// when nothing inside it has the focus), as typing would.
void pulsa_tecla(Hventana ventana, int vk, unsigned modificadores = 0);
