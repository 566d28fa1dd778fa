// The configuration dialog: the program options, each written to the settings the moment
// its control changes (there is no accept step). One at a time, owned by the main frame.
#pragma once

#include <QDialog>

class QTabWidget;

class venOPC : public QDialog
{
public:
    explicit venOPC(QWidget* padre = nullptr);
    QTabWidget* paginas() const { return m_paginas; }

private:
    QWidget* pagina_configuracion();
    QWidget* pagina_visualizacion();
    QWidget* pagina_directorios();
    QWidget* pagina_copias();
    QTabWidget* m_paginas = nullptr;
};

/// Opens the dialog, or brings the open one forward.
venOPC* abre_opciones();
/// The open dialog, or null.
venOPC* opciones_abierto();
