// The parametric window of a document window: the option grid of the current concept's
// family with its exclusions, the calculated derivative (code, price, texts, decomposition),
// the family's program, its valid combinations and its featured derivatives; dragging
// derivatives onto a document list, transfer and location in the parallel document. Window
// framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/parametric/gespar.h"
#include "framework/ui/ven.h"

class venDOC;
class Cpresupuesto;
class Cfuente_proyecto;
struct Ccelda;

/// A derivative of the valid-combination and featured lists: one option per parameter of
/// its family (counted from 1, sized to the family), the derived code (at most 23
/// characters), its summary (at most 255) and price.
using Cderivado_par = Cparfam::Cderivado;

/// Notification codes of the parametric windows.
inline constexpr std::uintptr_t AVISO_PAR_CAMBIO = 0;
inline constexpr std::uintptr_t AVISO_PAR_REFRESCA = 1;
inline constexpr std::uintptr_t AVISO_PAR_FIJA = 2222;
inline constexpr std::uintptr_t AVISO_PAR_RELACION = 3333;

class venPAR : public Cventana
{
public:
    /// The window of `ventana` (borrowed: it deletes its panels before it goes). The handle
    /// comes with `crea`.
    explicit venPAR(venDOC& ventana);
    /// Clears the owner's pointer and the pending drag when it came from here.
    ~venPAR() override;

    /// Builds the window, loads the current concept and shows it at `posicion` (may be
    /// null). 0, or 1 after recording the error (the caller deletes the object).
    [[nodiscard]] int crea(const char* posicion);

    std::intptr_t mensaje(Cmensaje& m) override;
    /// Codes: 0 the document's concept changed, 1 refresh, 2222 pin the concept pointed to
    /// by `valor` (an int32_t*), 3333 show it for this notification only. The status of
    /// the page filling, or 0.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;

    // Filling (0 or the first failing status, recorded).
    [[nodiscard]] int carga_todo();
    [[nodiscard]] int carga_concepto();
    [[nodiscard]] int muestra_resultado();
    [[nodiscard]] int carga_pagina();
    void calcula_combinaciones();
    [[nodiscard]] int lee_destacados();
    [[nodiscard]] int graba_destacados();
    [[nodiscard]] int deshace();
    void rejilla_parametros();
    void rejilla_combinaciones(std::int32_t contenedor, std::int32_t rejilla);
    std::string texto_opciones(const std::vector<std::int32_t>& opciones) const;
    /// The cell request of grids 500, 600, 400 and 700: 0 with a value, 1 when drawn here
    /// or empty.
    int pinta_celda(Ccelda& c);
    void pon_estado();
    void selecciona_actual(std::int32_t rejilla);
    int busca_destacado(const std::string& codigo) const;
    int busca_combinacion(const std::string& codigo) const;

    // Commands and operations of the window.
    /// A click on option `opcion` (from 0) of parameter `parametro` of grid 500.
    int elige_opcion(int parametro, int opcion);
    /// Double click on row `fila` of grid `rejilla` (600, 400 or 700).
    int doble_clic(std::int32_t rejilla, std::int32_t fila);
    /// Adds (114) or removes (115) featured derivatives on the page shown. 0 or the error.
    [[nodiscard]] int agrega_destacados();
    [[nodiscard]] int elimina_destacados();
    /// The codes of the selected rows (grid 600 on page 902, else 400) into the dragged
    /// list, which then names this window as its source.
    void copia_derivados();
    [[nodiscard]] int traspasa();
    /// Makes the family of a derived code the shown concept and sets the choices from the
    /// code: 0, or 1 when it has no family here.
    int situa_derivado(const std::string& codigo);

    venDOC& ventana() const { return m_ventana; }
    Cparametrico& evaluador() { return *m_par; }
    std::int32_t concepto() const { return m_concepto; }
    std::int32_t fijo() const { return m_fijo; }
    const std::vector<Cderivado_par>& combinaciones() const { return m_combinaciones->derivados; }
    std::int32_t concepto_combinaciones() const { return m_concepto_lista; }
    std::vector<Cderivado_par>& destacados() { return m_destacados; }
    const std::string& copia_deshacer() const { return m_deshacer; }

private:
    int comando(std::int32_t id, std::intptr_t valor);
    int pinta_opcion(Ccelda& c);
    int pinta_derivado(Ccelda& c, bool destacados);
    int pinta_linea(Ccelda& c);
    void encabezados_opciones();
    int muestra_error(int estado);
    int lee_campo(const char* campo, std::string& texto);
    void pon_programa(const std::string& programa);

    venDOC& m_ventana;
    Cpresupuesto& m_doc;
    std::int32_t m_fijo = 0;
    std::int32_t m_relacion = 0;
    std::int32_t m_concepto = 0;
    bool m_proyecto_editable = false;
    bool m_concepto_editable = false;
    std::unique_ptr<Cfuente_proyecto> m_fuente;
    std::unique_ptr<gespar> m_gestor;
    std::unique_ptr<Cparametrico> m_par;
    std::unique_ptr<Cparfam> m_combinaciones; // its derivatives: the valid combinations
    std::int32_t m_concepto_lista = 0;
    std::vector<Cderivado_par> m_destacados;
    std::string m_deshacer;
    bool m_cortas = false;
};

/// Shows the parametric window of `ventana` (created at `posicion` when it has none). The
/// window, or null after recording the error.
venPAR* abre_ventana_parametrico(venDOC& ventana, const char* posicion);
/// The parametric window of a document window, or null.
venPAR* ventana_parametrico(venDOC& ventana);

/// The codes being dragged out of a parametric window, and that window (null when none).
std::vector<std::string>& derivados_arrastrados();
venPAR* origen_derivados();
/// Creates in `destino`'s project the dragged derived codes, each linked under the current
/// parent of its list: 0, or the error ("El archivo paralelo no está en edición") with the
/// codes kept pending.
[[nodiscard]] int pega_derivados(venDOC& destino);
/// Locates a derived code in the parametric window of the parallel document window of
/// `ventana`, opening `camino` there first when given: that window's evaluator, or null.
Cparametrico* situa_derivado_paralelo(venDOC& ventana, const std::string& codigo,
                                      const std::string& camino);
