// The print preview: a framework window ("pagpre") that shows the pages of a report run with
// destino 0 as the report produces them, on a graphics window. While a page is shown the
// report waits in the window's modal loop; asking for a page not yet produced lets the report
// go on. Pages already seen are kept as files of a private folder, so that the user can go
// back. Closing the window stops the report. Qt Widgets through the window framework.
#pragma once
#include <memory>
#include <string>

#include "framework/graphics/emf.h"
#include "framework/script/informes/impdis.h"
#include "framework/ui/diacom.h"
#include "framework/ui/ven.h"

class CgraficoL;

class Cpreliminar : public Cventana, public Cvista_previa
{
public:
    /// Pages of the measuring page's rectangle `pagina` (device units, `ppmm` pixels per
    /// millimetre); printable area `imprimible`; print configuration `configuracion`.
    Cpreliminar(const Crec& pagina, const Crec& imprimible, double ppmm,
                const std::string& configuracion);
    /// Deletes the page files and their folder; gives the other windows back.
    ~Cpreliminar() override;

    /// Builds and shows the window. 0, or nonzero after recording why.
    int crea();

    int pagina(HENHMETAFILE hoja, int numero, bool final, const char* informe) override;
    int termina() override;
    std::intptr_t mensaje(Cmensaje& m) override;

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
    /// Saves the page on show under a name the person chooses. 0, 1 cancelled, or the error.
    int exporta();

    int actual() const { return m_actual; }
    int grabada() const { return m_grabada; }
    int primera_pagina() const { return m_primera; }
    /// Whether pages are kept on disk (going back is offered).
    bool guarda_paginas() const { return m_guarda; }
    /// The file of page n (1252), whether or not it exists.
    std::string archivo_pagina(int n) const;

private:
    int espera();
    void refresca();
    void sal(int resultado);
    int guarda_pagina();
    int carga_pagina();
    void ajusta_lienzo();
    void dibuja(CgraficoL& g);

    Crec m_pagina, m_imprimible;
    double m_ppmm = 0;
    Cemf m_hoja;           // the page on show
    std::string m_carpeta; // private folder of the page files (1252); empty when none
    int m_primera = 0, m_ultima = 0, m_actual = 0, m_grabada = 0;
    int m_guardadas = 0;
    int m_modo = 0;
    bool m_guarda = false;
    bool m_limites = false;
    bool m_al_final = false;
    bool m_final = false;
    bool m_cerrada = false;
    std::int32_t m_resultado = 0;
    std::unique_ptr<Cmodal> m_exclusiva;
    std::string m_informe;
    std::string m_configuracion;
};

/// The maker the program installs with pon_fabrica_previa: one preview window per report
/// (null, the pages kept by the device, when the window cannot be made).
std::unique_ptr<Cvista_previa> crea_preliminar(Cimp& dispositivo);
