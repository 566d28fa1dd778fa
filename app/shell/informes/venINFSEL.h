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

class Cpresupuesto;

/// The report files of the reports folder `carpeta` for concepts of a type and class:
/// "<p>1*.xjs" (one concept) or "<p>2*.xjs" (a set) for the caller's pattern, the class code
/// (class not 0) and the type code, then "con1*"/"con2*"; full paths, each once, in that
/// order.
std::vector<std::string> candidatos_concepto(const std::string& carpeta, Cpresupuesto& doc,
                                             int32_t tipo, int32_t clase, bool varios,
                                             const char* patron);
/// Prints the reports meant for a set of concepts: candidates of the first concept's type
/// and class, the prelude "var actuales=[...];" and its type and class summary as
/// `subtitulo` (unless the caller's prelude sets it). 0 when the list is empty, the first
/// concept has type 0 or nothing was chosen; else the printing's result.
int imprime_conceptos(const Cimpresion_informes& c, Cpresupuesto& doc, Hventana padre,
                      const std::vector<int32_t>& ides, const std::string& preludio,
                      const char* patron = nullptr);
/// The same for one concept ("var actual=<ide>;", its type and class summary as `titulo`,
/// its summary as `subtitulo`). A query concept (type 1, class 1) prints the concepts its
/// query text selects, as a set, with its `cab` as the pattern; the query must be one
/// read-only SELECT.
int imprime_concepto(const Cimpresion_informes& c, Cpresupuesto& doc, Hventana padre, int32_t ide,
                     const std::string& preludio, const char* patron = nullptr);

/// Shows the selection dialog over `padre` and prints the report chosen with a printing
/// button; the printing's result, 0 when cancelled.
int elige_e_imprime(const Cimpresion_informes& c, Hventana padre,
                    const std::vector<std::string>& candidatos, const std::string& preludio);
