// The report selection dialog ("Selección de informes"): the candidate reports with their
// descriptions, the parameters of the selected one and the report variables; the report
// chosen with a printing button is printed with the completed prelude. Qt Widgets through
// the window framework.
#pragma once
#include <string>
#include <vector>

#include "app/shell/informes/impinf.h"
#include "app/shell/informes/parinf.h"
#include "framework/ui/ven.h"

class venINFSEL : public Cventana
{
public:
    /// `candidatos`: full paths of report files (1252).
    venINFSEL(const Cimpresion_informes& c, std::vector<std::string> candidatos,
              std::string preludio);
    int abre(Hventana padre);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// The candidate on the current row; -1 when none.
    int32_t actual();
    /// The code and folder of candidate `i`.
    std::string codigo(size_t i) const;
    std::string carpeta(size_t i) const;
    /// Loads the parameters of the current report into tab 905.
    void carga_parametros();
    /// The prelude for a destination, from the dialog's fields and the caller's prelude.
    std::string preludio(int destino);
    /// What the dialog ended with: the completed prelude and the chosen report.
    std::string m_preludio_final;
    int32_t m_elegido = -1;

private:
    Cimpresion_informes m_c;
    std::vector<std::string> m_candidatos;
    std::vector<std::string> m_descripciones;
    std::string m_preludio;
    Cparametros_informe m_parametros;
};

/// Shows the selection dialog over `padre` and prints the report chosen with a printing
/// button; the printing's result, 0 when cancelled.
int elige_e_imprime(const Cimpresion_informes& c, Hventana padre,
                    const std::vector<std::string>& candidatos, const std::string& preludio);
