// Helpers of the window framework's tests: pumping, driving modal dialogs from inside their
// loop, answer-script scopes and picture comparison.
#pragma once
#include <QImage>
#include <functional>
#include <string>

#include "framework/ui/mensajes.h"
#include "framework/ui/respuestas.h"

/// Dispatches events for about `ms` milliseconds.
void bombea_prueba(int ms);

/// While alive, questions wait for a "person" (the test) and the given function runs once
/// inside the next modal loop with its window.
class Cpersona
{
public:
    explicit Cpersona(std::function<void(Hventana)> accion);
    ~Cpersona();
    Cpersona(const Cpersona&) = delete;
    Cpersona& operator=(const Cpersona&) = delete;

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

/// The test data folder, given by CTest. Captures that differ go to the folder the tests run in.
std::string datos_prueba();

/// The window as the user would see it.
QImage captura(Hventana h);
/// Compares a grab with the reference PNG of tests/datos (writing it to the current folder
/// when it differs): the share of pixels whose channels differ by more than 48 stays under
/// `tolerancia`. An empty text when equal, else what differs.
std::string compara_con_referencia(const QImage& imagen, const char* nombre, double tolerancia);

/// Queues a key press and release for the focused control of a window (the window itself
/// when nothing inside it has the focus), as typing would.
void pulsa_tecla(Hventana ventana, int vk, unsigned modificadores = 0);
