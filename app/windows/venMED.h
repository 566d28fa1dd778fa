// The measurement window ("panmed") and the certification window ("pancer") of a budget
// window: the grids of the measurement lines of its current relation (and, certifying, of
// the project measurement above), their cells, edits and commands. What they do with the
// lines is Cmedven (app/works/medven.h); this is the window. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/works/medven.h"
#include "framework/ui/ven.h"

class venPRE;
class venMEDCAT;
struct Ccabecera_med;

class venMED : public Cventana
{
public:
    /// For the budget window `doc` (borrowed, outlives the window); registers itself there.
    venMED(venPRE& doc, bool certificacion);
    /// Saves, then clears its pointer in the budget window.
    ~venMED() override;

    /// Makes the window at `posicion` (may be null) and loads it. 0, or 1 after recording
    /// the error (the caller deletes).
    int crea(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// 1111 and the others: reloads from the budget window's current relation.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    /// Saves and reloads from the budget window's current relation; refreshes the controls.
    void refresca();
    /// The window's commands (ids of the layout); 0 when handled.
    int comando(std::int32_t id);
    /// Shows the grids again after a change of the lines.
    void muestra_lineas();

    /// Inserts a line header at the current row (the headers window's transfer). 0.
    int inserta_cabecera(const Ccabecera_med& c);
    /// A catalogue or headers window going away.
    void olvida_lista(venMEDCAT* v);

    Cmedven& modelo() { return m_med; }
    /// The open catalogue and headers windows (null when closed).
    venMEDCAT* ventana_catalogo() const { return m_catalogo; }
    venMEDCAT* ventana_cabeceras() const { return m_cabeceras; }
    bool certificacion() const { return m_med.certificacion; }

private:
    int celda(std::int32_t rejilla, void* celda);
    int cambio(void* cambio);
    int guarda_visible();
    int copia_portapapeles();
    int pega_portapapeles(int destino);
    void refresca_lineas(std::int32_t fila);
    int tipo_linea();
    int formato();
    int factor();
    int exporta();
    int importa();
    venMED* paralela();
    void lee_seleccion();

    venPRE& m_doc;
    Cmedven m_med;
    bool m_guardando = false;          // a save is running (activation changes do not nest)
    bool m_largo = false;              // the long description is shown
    std::int32_t m_arrastre = -1;      // grid row a drag started on
    std::vector<int32_t> m_arrastrada; // the selection it carries
    venMEDCAT* m_catalogo = nullptr;   // owned by its window
    venMEDCAT* m_cabeceras = nullptr;  // owned by its window
};

/// Opens (or brings forward) the measurement window, or the certification window, of a
/// budget window. The window, or null after recording the error.
venMED* abre_medicion(venPRE& doc, const char* posicion);
venMED* abre_certificacion(venPRE& doc);
