// The utilities window: the companion programs, code-page conversion, splitting and joining
// files, and renaming groups of files by wildcard patterns.
#pragma once

#include <QDialog>

class QLineEdit;

class venUTI : public QDialog
{
public:
    explicit venUTI(QWidget* padre = nullptr);
    QLineEdit* origen() const { return m_origen; }
    QLineEdit* destino() const { return m_destino; }
    /// "Prueba" (true) or "Ejecuta" of the renaming. 0 or the error (shown).
    int renombra(bool prueba);
    /// Starts a companion program of the "Util" folder unless it is running already
    /// (its bus name "org.cubrel.<Nombre>" or its lock file in the runtime folder). 0 or
    /// the error (shown).
    static int companero(const char* nombre);

private:
    void convierte(bool a_windows);
    void divide(int modo);
    void une();
    QLineEdit* m_origen = nullptr;
    QLineEdit* m_destino = nullptr;
};

/// Opens the window (not in viewing mode), or brings the open one forward; null when it
/// does not open.
venUTI* abre_utilidades();
/// The open window, or null.
venUTI* utilidades_abierto();
