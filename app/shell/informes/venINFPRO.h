// The report program window of the reports catalogue: the program text of the catalogue's
// selected report in the code editor (letter R), saved on every change when the reports
// folder can be written, printed to the preview or the printer with the failing line
// selected. Qt Widgets through the window framework.
#pragma once
#include <string>

#include "framework/ui/ven.h"

class venINF;

class venINFPRO : public Cventana
{
public:
    /// `otra`: a further window ("Nueva ventana"), without next, previous and copy.
    venINFPRO(venINF& catalogo, bool otra);
    ~venINFPRO() override;
    int abre(Hventana dueno);
    /// Shows the program of the catalogue's selected report.
    void carga();
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Saves the editor's text: a "////" first line gives the entry its description, else
    /// the description is put in front. 0 or the error.
    int guarda(const std::string& texto);
    const std::string& codigo() const { return m_codigo; }

private:
    venINF& m_catalogo;
    bool m_otra;
    std::string m_codigo, m_descripcion;
    bool m_cargando = false;
};
