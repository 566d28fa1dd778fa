// Waiting in the desktop tests while the event loop serves the bus.
#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

/// Waits up to `ms` for a process to end; true when it ended.
inline bool espera_proceso(QProcess& p, int ms)
{
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(5);
    }
    return p.state() == QProcess::NotRunning;
}

/// Serves events for `ms`.
inline void gira_eventos(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
