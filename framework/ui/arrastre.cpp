/*
 * Keeps the program's single drag state between controls and moves it through its steps. inicia
 * asks the source's owner for the data, mueve runs on each mouse move to find the target and
 * whether it may take a drop, and suelta tells the target's owner. Owners answer through command
 * notifications to their parent, and list item indices come from a hook that the list controls
 * install. On first use the state registers a deletion observer, so a deleted control does not
 * stay as source or target.
 */
#include "framework/ui/arrastre.h"

#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

// Stays null until the list controls install it; until then elemento_en answers -1 for every
// point.
std::int32_t (*gancho_elemento_en_punto)(Ccontrol* lista, int x, int y) = nullptr;

namespace
{

std::int32_t elemento_en(Ccontrol* c, int x, int y)
{
    // Only list controls (letter L) have items; any other control, or a missing hook, gives -1.
    if (!c || c->m_letra != 'L' || !gancho_elemento_en_punto)
        return -1;
    return gancho_elemento_en_punto(c, x, y);
}

void al_borrar(Ccontrol* c)
{
    estado_arrastre_controles().olvida(c);
}

} // namespace

Carrastre& estado_arrastre_controles()
{
    static Carrastre a;
    static bool observado = false;
    if (!observado) {
        observado = true;
        agrega_observador_borrado(al_borrar);
    }
    return a;
}

int Carrastre::inicia(const Cmensaje& pulsacion, Ccontrol* fuente)
{
    vacia();
    if (!fuente || !fuente->m_padre)
        return 1;
    origen = fuente;
    const std::intptr_t r =
        fuente->m_padre->notifica(fuente->m_hwnd, WM_COMMAND, 513, fuente->m_id, 0);
    // notifica runs owner code that may delete the source; the observer then clears origen through
    // olvida, and this comparison catches that.
    if (origen != fuente) // the owner deleted the source meanwhile
        return 1;
    // An answer of 0 from the owner allows a move; any other answer leaves the drag copy-only.
    mover = r == 0;
    // The owner fills indices, datos or texto while it handles 513; when all three are empty there
    // is nothing to drag.
    if (indices.numero() == 0 && datos.numero() == 0 && texto.longitud() == 0) {
        origen = nullptr;
        return 1;
    }
    if (fuente->m_letra == 'L')
        elemento_origen = elemento_en(fuente, x_de(pulsacion.lparam), y_de(pulsacion.lparam));
    return 0;
}

void Carrastre::mueve(const Cmensaje& m)
{
    // Reset first so that every early return leaves no target and no drop allowed.
    destino = nullptr;
    soltar = false;
    elemento_destino = -1;
    if (!origen)
        return;
    int px = x_de(m.lparam), py = y_de(m.lparam);
    cliente_a_pantalla(m.hwnd, px, py);
    const Hventana h = ventana_en_punto(px, py);
    if (!h)
        return;
    // Over the source window no owner is asked: a drop is allowed exactly when the drag may move.
    if (h == origen->m_hwnd) {
        destino = origen;
        soltar = mover;
    } else {
        if (!es_ventana_programa(h))
            return;
        Ccontrol* c = control_de(h);
        if (!c)
            return;
        destino = c;
        if (c->m_padre) {
            int cx = px, cy = py;
            pantalla_a_cliente(h, cx, cy);
            x = cx;
            y = cy;
            // x and y already hold the target point when 512 is sent, so the owner can read them;
            // its answer 0 allows the drop.
            soltar = c->m_padre->notifica(h, WM_COMMAND, 512, c->m_id, 0) == 0;
        }
    }
    if (!destino)
        return;
    int cx = px, cy = py;
    pantalla_a_cliente(destino->m_hwnd, cx, cy);
    x = cx;
    y = cy;
    // Within the same list a drop on the pressed item or on any dragged item is refused, e.g.
    // dragging items 2 and 5 onto item 5 sets soltar to false.
    if (soltar && destino->m_letra == 'L') {
        elemento_destino = elemento_en(destino, cx, cy);
        if (destino == origen) {
            if (elemento_destino == elemento_origen)
                soltar = false;
            for (int i = 0; i < indices.numero() && soltar; ++i)
                if (*indices.elemento<std::int32_t>(i) == elemento_destino)
                    soltar = false;
        }
    }
}

void Carrastre::suelta()
{
    if (origen && destino && soltar && destino->m_padre)
        destino->m_padre->notifica(destino->m_hwnd, WM_COMMAND, 514, destino->m_id, 0);
}

bool Carrastre::es_movimiento() const
{
    // On another control, Ctrl turns an allowed drop into a move; onto the source itself, an
    // allowed drop is always a move.
    return mover && soltar && (tecla_pulsada(VK_CONTROL) || destino == origen);
}

const char* Carrastre::puntero(bool final) const
{
    if (final)
        return origen && origen->m_letra == 'G' ? "cruz" : nullptr;
    if (!soltar)
        return "NADA.CUR";
    return es_movimiento() ? "MUEVE.CUR" : "COPIA.CUR";
}

void Carrastre::vacia()
{
    indices.libera();
    datos.libera();
    texto.libera();
    origen = nullptr;
    destino = nullptr;
    mover = true;
    soltar = false;
    elemento_destino = -1;
    elemento_origen = -1;
}

void Carrastre::olvida(const Ccontrol* control)
{
    if (!control)
        return;
    // Losing the source ends the drag and frees its data; losing only the target clears it until
    // the next mueve looks again.
    if (origen == control)
        vacia();
    if (destino == control) {
        destino = nullptr;
        soltar = false;
    }
}
