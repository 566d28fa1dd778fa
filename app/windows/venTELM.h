// The client-firm export dialog "panexptelm": output format, destination, contents and the
// zero-amount option, kept in the settings of section "Telm"; its export command runs the
// export of cliente.h. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/exchange/cliente.h"
#include "framework/ui/ven.h"

class Cpresupuesto;

class venTELM : public Cventana
{
public:
    /// For `doc` (borrowed, outlives the dialog) with the contents of the command
    /// (TELM_TODOS or TELM_SELECCION) and the selected decomposition lines.
    venTELM(Cpresupuesto& doc, int32_t contenido, std::vector<int32_t> seleccion);
    ~venTELM() override;

    /// Makes and shows the window with the settings. 0, or 1 after recording the error.
    int abre(Hventana dueno);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Command handler; 0 when handled.
    int comando(int32_t id);
    /// The export (command 1000): 0 when the dialog may close.
    int exporta();

    /// Destination path: folder (edit 182), name (edit 180) and the format's extension.
    std::string destino();
    int32_t formato() const { return m_formato; }
    int32_t contenido() const { return m_contenido; }
    /// The FIEBDC-3 selection writer handed to the export (null: not available).
    Cexporta_seleccion_telm m_exporta_seleccion = nullptr;
    /// Set by a successful export or cancel: the owner closes the dialog.
    bool m_cerrado = false;
    /// Concepts without unit found by the last export (the owner selects them).
    std::vector<int32_t> m_sin_unidad;

private:
    void pon_formato(int32_t formato);
    void guarda_ruta();

    Cpresupuesto& m_doc;
    int32_t m_formato = TELM_NINGUNO;
    int32_t m_contenido = TELM_TODOS;
    std::vector<int32_t> m_seleccion;
};

/// Commands 9393 (the selection) and 9394 (all chapters): opens the dialog; it deletes
/// itself when closed. The dialog, or null after recording the error.
venTELM* abre_exportacion_telm(Hventana dueno, Cpresupuesto& doc, bool todos,
                               std::vector<int32_t> seleccion);
