// The print preview: a window that shows the pages of a report run with destino 0 as the
// report produces them. While a page is shown the report waits in the window's own event
// loop; asking for a page not yet produced lets the report go on. Closing the window stops
// the report. Qt Widgets.
#pragma once
#include <QWidget>
#include <vector>

#include "framework/graphics/emf.h"
#include "framework/script/informes/impdis.h"

class QEventLoop;
class QLabel;
class QPushButton;

class Cpreliminar : public QWidget, public Cvista_previa
{
public:
    /// A window over the measuring page's page rectangle `pagina` (device units).
    Cpreliminar(const Crec& pagina, const Crec& imprimible, const std::string& configuracion);
    ~Cpreliminar() override;

    int pagina(HENHMETAFILE hoja, int numero, bool final, const char* informe) override;
    int termina() override;

    void siguiente();
    void anterior();
    void primera();
    void ultima();
    void cierra_previa();
    /// Zoom mode: 0 fit the window, 1 the width, 2 the height, 3 actual size; kept in the
    /// settings for the next preview.
    void pon_modo(int modo);
    int modo() const { return m_modo; }
    /// Prints the page on show on the report's configuration, after asking. 0 or the error.
    int imprime_hoja();
    /// Copies the page on show to the clipboard. 0 or -1.
    int copia_hoja();

    int actual() const { return m_actual; }
    int grabada() const { return m_grabada; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    int espera();
    void refresca();
    void sal(int resultado);

    Crec m_pagina, m_imprimible;
    std::vector<HENHMETAFILE> m_hojas; // page n at n - 1; the oldest are dropped past 1000
    int m_primera = 0, m_ultima = 0, m_actual = 0, m_grabada = 0;
    int m_modo = 0;
    bool m_limites = false;
    bool m_al_final = false;
    bool m_final = false;
    bool m_cerrada = false;
    int m_resultado = 0;
    QEventLoop* m_bucle = nullptr;
    QPushButton* m_boton_ant = nullptr;
    QPushButton* m_boton_sig = nullptr;
    QWidget* m_lienzo = nullptr;
    std::string m_informe;
    std::string m_configuracion;
};

/// The maker the program installs with pon_fabrica_previa: one preview window per report.
std::unique_ptr<Cvista_previa> crea_preliminar(Cimp& dispositivo);
