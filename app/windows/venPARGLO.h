// The global parametric window of a document window: the options of the project's global
// family (concept 1), chosen once for the whole project and written to `par_glo`, its
// program, the project's parametric library name and the two script libraries every family
// runs with. Window framework (Qt Widgets, QScintilla).
#pragma once
#include <cstdint>
#include <memory>

#include "framework/ui/ven.h"

class venDOC;
class Cpresupuesto;
class Cfuente_proyecto;
class gespar;
class Cparametrico;
struct Ccelda;

class venPARGLO : public Cventana
{
public:
    /// The window of `ventana` (borrowed: it deletes the window before it goes).
    explicit venPARGLO(venDOC& ventana);
    /// Clears the owner's pointer; the manager and the evaluator go with it.
    ~venPARGLO() override;

    /// Builds, fills and shows the window at `posicion` (may be null). 0, or 1 after
    /// recording the error (the caller deletes the object).
    [[nodiscard]] int crea(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Any notification of the document window: permissions decided again, then `carga`.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;

    /// Fills the window: 0 or the status of the library load (below -100: the faulty line
    /// of the global program is -100 - status).
    int carga();
    void rejilla_parametros(const Cparametrico& familia);
    int pinta_celda(Ccelda& c);
    /// A click on option `opcion` (from 0) of global parameter `parametro`.
    int elige_opcion(int parametro, int opcion);

    gespar& gestor() { return *m_gestor; }
    Cparametrico& evaluador() { return *m_par; }

private:
    int comando(std::int32_t id, std::intptr_t valor);
    int muestra_error(int estado);
    void permisos();

    venDOC& m_ventana;
    Cpresupuesto& m_doc;
    std::unique_ptr<Cfuente_proyecto> m_fuente;
    std::unique_ptr<gespar> m_gestor;
    std::unique_ptr<Cparametrico> m_par;
    bool m_programa = false;
    bool m_libreria = false;
};

/// Shows the global parametric window of `ventana`, created at `posicion` when it has none.
/// The window, or null after recording the error.
venPARGLO* abre_parametros_globales(venDOC& ventana, const char* posicion);
