// The one drag state of the program: a drag between controls started by a control's own
// mouse loop, the owners' permission and data through command notifications (513 start,
// 512 over, 514 drop), the target under the pointer and the pointer to show.
#pragma once
#include <cstdint>

#include "framework/core/Cadena.h"
#include "framework/core/lis.h"

class Ccontrol;
struct Cmensaje;

class Carrastre
{
public:
    Carrastre() = default;
    Carrastre(const Carrastre&) = delete;
    Carrastre& operator=(const Carrastre&) = delete;

    /// Empties the state and asks the source's owner (513) for the data. 0 when the drag
    /// proceeds; 1 without source, owner or data.
    int inicia(const Cmensaje& pulsacion, Ccontrol* origen);
    /// Finds the target under the pointer of a mouse move and whether it may take a drop.
    void mueve(const Cmensaje& movimiento);
    /// Tells the target's owner about the drop (514) when one is possible.
    void suelta();
    /// 1 when the drop moves (allowed, possible, and Ctrl held or onto the source).
    bool es_movimiento() const;
    /// The pointer's resource name: "NADA.CUR", "MUEVE.CUR", "COPIA.CUR"; at the end
    /// "cruz" for a graphics window source, else null (the arrow).
    const char* puntero(bool final) const;
    /// Frees what the owners filled and clears the state.
    void vacia();
    /// A control that goes away is forgotten as source and target.
    void olvida(const Ccontrol* control);

    Ccontrol* origen = nullptr;
    bool mover = false;
    Clis indices{4}; // indices of the dragged items
    Clis datos{1};   // bytes the source's owner gives
    Cadena texto;    // a text the source's owner gives
    Ccontrol* destino = nullptr;
    bool soltar = false;
    std::int32_t x = 0, y = 0; // pointer in the target's client coordinates
    std::int32_t elemento_destino = -1;
    std::int32_t elemento_origen = -1;
};

/// The program's drag state.
Carrastre& estado_arrastre_controles();

/// The list item under a client point of a list control (installed by the list controls);
/// -1 when none.
extern std::int32_t (*gancho_elemento_en_punto)(Ccontrol* lista, int x, int y);
