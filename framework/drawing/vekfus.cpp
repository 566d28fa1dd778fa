// Merging another drawing into this one.
#include <algorithm>
#include <cstdlib>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/drawing/dibujo.h"

namespace
{

// Coordinates stay within the limit check's range, so a merge never wraps a 32-bit value.
constexpr int64_t LIMITE_FUSION = 2000000000;

} // namespace

// Merges o into this drawing and leaves o in place. Blocks whose code already exists here are
// reused, and layers whose code exists receive o's geometries. Anything else is appended, and o's
// block numbers are rewritten to this drawing's numbering. Every check runs before the first
// change, so a refused merge leaves this drawing untouched.
int Cdibujo::fusiona(const Cdibujo& o)
{
    if (&o == this) // merging a drawing into itself would double it and then empty it
        return error_pon(LEN("No se puede agregar un dibujo a sí mismo"));
    // A drawing with no layers and a zero reference takes o by copia instead of a merge.
    if (capl.empty() && refx == 0 && refy == 0)
        return copia(o);
    // The offset and every moved point must stay within the coordinate limits.
    int64_t dx = (int64_t(refx) - o.refx) * 1000000, dy = (int64_t(refy) - o.refy) * 1000000;
    // The reference difference is scaled by 1000000 and subtracted from o's points: refx 5 and
    // o.refx 3 give dx 2000000, so a point at x 100 ends at -1999900.
    bool mover = dx != 0 || dy != 0;
    if (mover) {
        if (std::llabs(dx) > LIMITE_FUSION || std::llabs(dy) > LIMITE_FUSION)
            return error_pon(LEN("Orígenes demasiado alejados para agregar el dibujo"));
        // Each point of o is checked in 64 bits, so each moved coordinate fits the 32-bit casts
        // below.
        for (const Ccap& c : o.capl)
            for (const Cgeo& g : c.geol)
                for (const Cpunto& p : g.punl)
                    if (std::llabs(p.x - dx) > LIMITE_FUSION ||
                        std::llabs(p.y - dy) > LIMITE_FUSION)
                        return error_pon(LEN("Orígenes demasiado alejados para agregar el dibujo"));
    }
    ++modificado;
    // mapa[i + 1] holds this drawing's 1-based number for o's block i + 1; slot 0 and freed blocks
    // stay 0.
    std::vector<int32_t> mapa(o.blol.size() + 1, 0);
    bool cabecera = false;
    size_t primero_nuevo = blol.size();
    for (size_t i = 0; i < o.blol.size(); ++i) {
        const Cblo& b = o.blol[i];
        if (b.libre())
            continue;
        // A block whose code already exists here is used as it is; o's copy of it is not added.
        int k = busca_bloque(b.cod.c_str(), 0, false);
        if (!k) {
            // One index-0 entry named by LEN("Agregado") heads the new entries in orden_bloques,
            // added once and only when some block is new.
            if (!cabecera) {
                Centrada e;
                e.indice = 0;
                e.expandido = 0;
                e.nombre = LEN("Agregado");
                orden_bloques.agrega(e);
                cabecera = true;
            }
            blol.push_back(b);
            k = static_cast<int>(blol.size());
            Centrada e;
            e.indice = k;
            orden_bloques.agrega(e);
        }
        mapa[i + 1] = k;
    }
    // Block numbers outside o's range, including 0, translate to 0.
    auto traduce_bloque = [&](int32_t b) {
        return b >= 1 && b < static_cast<int32_t>(mapa.size()) ? mapa[b] : 0;
    };
    cabecera = false;
    for (size_t i = 0; i < o.capl.size(); ++i) {
        const Ccap& oc = o.capl[i];
        if (oc.libre() || oc.geol.empty())
            continue;
        int k = busca_capa(oc.cod.c_str(), 0, false);
        size_t desde = 0;
        // desde marks where o's geometries begin in an existing layer, so only they are renumbered
        // and moved below.
        if (k) {
            desde = capl[k - 1].geol.size();
            capl[k - 1].geol.insert(capl[k - 1].geol.end(), oc.geol.begin(), oc.geol.end());
        } else {
            if (!cabecera) {
                Centrada e;
                e.indice = 0;
                e.expandido = 0;
                e.nombre = LEN("Agregado");
                orden_capas.agrega(e);
                cabecera = true;
            }
            capl.push_back(oc);
            k = static_cast<int>(capl.size());
            Centrada e;
            e.indice = k;
            // The new layer takes the inactiva and difusa flags from o's order entry for the same
            // layer, when one exists.
            for (const Centrada& x : o.orden_capas.l)
                if (x.indice == static_cast<int>(i) + 1) {
                    e.inactiva = x.inactiva;
                    e.difusa = x.difusa;
                    break;
                }
            orden_capas.agrega(e);
        }
        std::vector<Cgeo>& gl = capl[k - 1].geol;
        for (size_t g = desde; g < gl.size(); ++g) {
            gl[g].bloi = traduce_bloque(gl[g].bloi);
            // Only geometries with a kind and points are shifted.
            if (mover && gl[g].tip && !gl[g].punl.empty())
                for (Cpunto& p : gl[g].punl) {
                    p.x = static_cast<int32_t>(p.x - dx);
                    p.y = static_cast<int32_t>(p.y - dy);
                }
        }
    }
    // Blocks appended from o may hold geometries naming o's blocks; only those new blocks are
    // renumbered.
    for (size_t i = primero_nuevo; i < blol.size(); ++i)
        for (Cgeo& g : blol[i].geol)
            g.bloi = traduce_bloque(g.bloi);
    chequea();
    return 0;
}

// Moves o into this drawing. An empty target takes it by traspasa. Otherwise fusiona runs and o is
// freed only on success, so a failed merge leaves o as it was.
int Cdibujo::agrega(Cdibujo& o)
{
    if (&o == this)
        return error_pon(LEN("No se puede agregar un dibujo a sí mismo"));
    if (capl.empty() && refx == 0 && refy == 0)
        return traspasa(o);
    int r = fusiona(o);
    if (r == 0)
        o.libera();
    return r;
}
