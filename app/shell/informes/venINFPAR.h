// The report parameters window of the reports catalogue: the parameters of the catalogue's
// selected report, changed by a double click and written back into the program. Qt Widgets
// through the window framework.
#pragma once
#include "app/shell/informes/parinf.h"
#include "framework/ui/ven.h"

class venINF;

class venINFPAR : public Cventana
{
public:
    explicit venINFPAR(venINF& catalogo);
    ~venINFPAR() override;
    int abre(Hventana dueno);
    /// Loads the parameters of the catalogue's selected report.
    void carga();
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Changes parameter `i` as a double click does (yes/no toggles; others ask). 0 or the
    /// error.
    int edita(size_t i);
    /// Writes the default of every parameter. 0 or the first error.
    int defectos();
    const Cparametros_informe& parametros() const { return m_parametros; }

private:
    venINF& m_catalogo;
    Cparametros_informe m_parametros;
    std::string m_codigo;
};
