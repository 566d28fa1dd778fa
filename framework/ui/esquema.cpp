/*
 * Keeps an outline over the rows of a Clis. Each row carries a level from 1 to 7 and an expansion
 * flag, stored at the offsets m_desp_nivel and m_desp_desplegado; a negative flag marks a leaf, 0
 * a collapsed heading and a positive value an expanded one. reconstruye turns these fields into
 * m_visibles, a list of 1-based row numbers (0 for a blank slot) that maps each view position to a
 * row, and fila_de and visible_de translate between the two. Toggling, indenting, moving and
 * deleting change the rows, call the change hooks, rebuild, and then tell the venVCAM view its new
 * count, current position or repaint range. Expanded headings can be saved and restored under a
 * key.
 */
#include "framework/ui/esquema.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/regini.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/interfaces.h"
#include "framework/ui/ven.h"
#include "framework/ui/venVCAM.h"

Cesquema::Cesquema(Clis* filas) : m_filas(filas) {}

// With no list or an out-of-range index, this returns the shared m_sobrante, so callers can read
// and write without checking first; desplegado does the same for the flag.
std::int32_t* Cesquema::nivel(std::int32_t i)
{
    if (!m_filas || i < 0 || i >= m_filas->numero())
        return &m_sobrante;
    return reinterpret_cast<std::int32_t*>(static_cast<char*>(m_filas->elemento(i)) + m_desp_nivel);
}

std::int32_t* Cesquema::desplegado(std::int32_t i)
{
    if (!m_filas || i < 0 || i >= m_filas->numero())
        return &m_sobrante;
    return reinterpret_cast<std::int32_t*>(static_cast<char*>(m_filas->elemento(i)) +
                                           m_desp_desplegado);
}

// Only a venVCAM view that has a list is repainted, starting from the position clamped to 0.
void Cesquema::repinta_desde(std::int32_t posicion)
{
    if (auto* g = dynamic_cast<venVCAM*>(m_vista); g && g->m_lista)
        g->m_lista->redibuja(std::max(0, posicion), true);
}

void Cesquema::pon_numero_vista(std::int32_t actual)
{
    if (m_vista)
        m_vista->pon_numero(m_visibles.numero(), actual, 1);
}

// Normalizes every level while listing the visible rows. A heading may sit at most one level below
// the last heading (ultimo), and a leaf is always put exactly one below it, so leaves before any
// heading get level 1. oculto[k] says whether rows at level k are hidden. A shown heading sets
// every deeper level to hidden if collapsed or shown if expanded; a hidden row changes nothing.
// Example: a collapsed level-1 heading, a leaf and an expanded level-1 heading give visibles {1,
// 3}.
void Cesquema::reconstruye()
{
    m_visibles.numero(0);
    std::int32_t ultimo = 0;
    bool oculto[9] = {};
    const std::int32_t n = numero_filas();
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t nv = std::clamp(*nivel(i), 1, 7);
        nv = std::min(nv, ultimo + 1);
        const std::int32_t d = *desplegado(i);
        if (d >= 0)
            ultimo = nv;
        else
            nv = std::min(ultimo + 1, 7);
        *nivel(i) = nv;
        if (!oculto[nv]) {
            if (d >= 0 && nv < 7)
                for (int k = nv + 1; k <= 7; ++k)
                    oculto[k] = d == 0;
            const std::int32_t v = i + 1;
            m_visibles.agrega(&v);
        }
    }
}

std::int32_t Cesquema::visible_de(std::int32_t fila) const
{
    for (int p = 0; p < m_visibles.numero(); ++p)
        if (*m_visibles.elemento<std::int32_t>(p) == fila + 1)
            return p;
    return -1;
}

// Blank slots hold 0, so they map to row -1, the same as out-of-range positions.
std::int32_t Cesquema::fila_de(std::int32_t posicion) const
{
    if (posicion < 0 || posicion >= m_visibles.numero())
        return -1;
    return *m_visibles.elemento<std::int32_t>(posicion) - 1;
}

// A blank slot maps to row -1, so it never matches a non-negative fila.
std::int32_t Cesquema::primera_visible(std::int32_t fila) const
{
    for (int p = 0; p < m_visibles.numero(); ++p)
        if (*m_visibles.elemento<std::int32_t>(p) - 1 >= fila)
            return p;
    return m_visibles.numero();
}

// Returns a row index, not a position: the nearest visible row before posicion, only leaves when
// solo_hojas is set, wrapping round to the end when vuelta is set. It returns -1 when no row
// qualifies.
std::int32_t Cesquema::anterior(std::int32_t posicion, bool solo_hojas, bool vuelta)
{
    const std::int32_t n = m_visibles.numero();
    for (std::int32_t p = posicion - 1; p >= 0; --p) {
        const std::int32_t f = fila_de(p);
        if (f >= 0 && (!solo_hojas || *desplegado(f) < 0))
            return f;
    }
    if (vuelta)
        for (std::int32_t p = n - 1; p > posicion; --p) {
            const std::int32_t f = fila_de(p);
            if (f >= 0 && (!solo_hojas || *desplegado(f) < 0))
                return f;
        }
    return -1;
}

std::int32_t Cesquema::siguiente(std::int32_t posicion, bool solo_hojas, bool vuelta)
{
    const std::int32_t n = m_visibles.numero();
    for (std::int32_t p = posicion + 1; p < n; ++p) {
        const std::int32_t f = fila_de(p);
        if (f >= 0 && (!solo_hojas || *desplegado(f) < 0))
            return f;
    }
    if (vuelta)
        for (std::int32_t p = 0; p < posicion && p < n; ++p) {
            const std::int32_t f = fila_de(p);
            if (f >= 0 && (!solo_hojas || *desplegado(f) < 0))
                return f;
        }
    return -1;
}

// Each earlier heading with a lower level than the last one found is the next ancestor, so the
// walk ends once level 1 is reached. Collapsed ancestors are opened and reported through
// desplegado_cambiado. The result is the topmost row opened, or fila when all were already open.
std::int32_t Cesquema::despliega_hasta(std::int32_t fila)
{
    std::int32_t arriba = fila;
    std::int32_t nv = *nivel(fila);
    for (std::int32_t i = fila - 1; i >= 0 && nv > 1; --i) {
        if (*desplegado(i) >= 0 && *nivel(i) < nv) {
            nv = *nivel(i);
            if (*desplegado(i) == 0) {
                *desplegado(i) = 1;
                desplegado_cambiado(i);
                arriba = i;
            }
        }
    }
    return arriba;
}

// marca is ignored. With fila -1 this only rebuilds and reports the count with no current
// position.
void Cesquema::refresca(std::int32_t fila, int marca)
{
    (void)marca;
    if (fila >= 0)
        despliega_hasta(fila);
    reconstruye();
    pon_numero_vista(fila >= 0 ? visible_de(fila) : -1);
}

// Leaves and blank slots are not toggled. A nonzero marca reports -1 as the current position. The
// open headings are saved only once lee_estado has set a key.
void Cesquema::conmuta(std::int32_t posicion, int marca)
{
    confirma_edicion_foco();
    const std::int32_t f = fila_de(posicion);
    if (f < 0 || *desplegado(f) < 0)
        return;
    *desplegado(f) = *desplegado(f) ? 0 : 1;
    desplegado_cambiado(f);
    reconstruye();
    pon_numero_vista(marca ? -1 : posicion);
    if (!m_clave.empty())
        guarda_estado();
}

// Indenting needs a previous row at the same or a deeper level, and outdenting needs a level above
// 1. An indent is also capped at one level below the nearest preceding heading.
void Cesquema::cambia_nivel(std::int32_t posicion, bool sangra)
{
    const std::int32_t f = fila_de(posicion);
    if (f < 0 || *desplegado(f) < 0)
        return;
    const std::int32_t viejo = *nivel(f);
    if (!sangra && viejo <= 1)
        return;
    if (sangra && (f == 0 || *nivel(f - 1) < viejo))
        return;
    std::int32_t nuevo = std::clamp(viejo + (sangra ? 1 : -1), 1, 7);
    if (sangra) {
        for (std::int32_t i = f - 1; i >= 0; --i)
            if (*desplegado(i) >= 0) {
                nuevo = std::min(nuevo, *nivel(i) + 1);
                break;
            }
    }
    // desde, where the repaint starts, is the nearest visible row above at or above the shallower
    // of the two levels; it stays posicion when none is visible.
    const std::int32_t menor = std::min(viejo, nuevo);
    std::int32_t desde = posicion;
    for (std::int32_t i = f - 1; i >= 0; --i)
        if (*nivel(i) <= menor) {
            const std::int32_t v = visible_de(i);
            if (v >= 0) {
                desde = v;
                break;
            }
        }
    // Example: indenting a level-7 row clamps back to 7, so nothing changes.
    if (nuevo == viejo)
        return;
    *nivel(f) = nuevo;
    nivel_cambiado(f);
    // The hook may undo the change; then neither the descendants nor the view are touched.
    if (*nivel(f) == viejo)
        return;
    const std::int32_t paso = nuevo - viejo;
    // Descendants are the following rows deeper than the old level, and they shift by the same
    // step. Example: a level-2 row with children at 3 and 4, indented to 3, moves them to 4 and 5.
    for (std::int32_t i = f + 1; i < numero_filas() && *nivel(i) > viejo; ++i) {
        *nivel(i) = std::clamp(*nivel(i) + paso, 1, 7);
        nivel_cambiado(i);
    }
    // After an indent the row may fall under a collapsed heading. Walking back over visible rows
    // with falling levels opens collapsed ancestors and stops at the first open one. If any were
    // opened, the visible count changes, so the view gets a new count rather than a repaint.
    if (sangra) {
        bool alguno = false;
        std::int32_t ultimo = nuevo;
        for (std::int32_t p = posicion - 1; p >= 0; --p) {
            const std::int32_t i = fila_de(p);
            if (i < 0 || *nivel(i) >= ultimo)
                continue;
            ultimo = *nivel(i);
            if (*desplegado(i) == 0) {
                *desplegado(i) = 1;
                desplegado_cambiado(i);
                alguno = true;
            } else if (*desplegado(i) > 0) {
                break;
            }
        }
        if (alguno) {
            reconstruye();
            pon_numero_vista(visible_de(f));
            return;
        }
    }
    reconstruye();
    repinta_desde(desde);
    if (m_vista)
        m_vista->pon_actual(visible_de(f));
}

// Positions become rows up front because every change rebuilds m_visibles and shifts positions.
// Row 0 and blank slots are skipped.
void Cesquema::cambia_nivel_filas(const Clis& posiciones, bool sangra)
{
    std::vector<std::int32_t> filas;
    for (int k = 0; k < posiciones.numero(); ++k)
        filas.push_back(fila_de(*posiciones.elemento<std::int32_t>(k)));
    for (std::int32_t f : filas)
        if (f > 0)
            cambia_nivel(visible_de(f), sangra);
}

// A position past the last visible row means the end of the list. A blank slot takes the next
// visible row, wrapping round, or the end if there is none.
void Cesquema::mueve(std::int32_t destino_pos, const Clis& posiciones)
{
    const std::int32_t n = numero_filas();
    std::int32_t destino;
    if (destino_pos >= m_visibles.numero()) {
        destino = n;
    } else {
        destino = fila_de(destino_pos);
        if (destino < 0) {
            const std::int32_t s = siguiente(destino_pos, false, true);
            destino = s >= 0 ? s : n;
        }
    }
    // A collapsed heading drags its hidden descendants along. The destination row itself is never
    // part of the block.
    std::vector<char> marcada(static_cast<std::size_t>(n), 0);
    for (int k = 0; k < posiciones.numero(); ++k) {
        const std::int32_t f = fila_de(*posiciones.elemento<std::int32_t>(k));
        if (f < 0)
            continue;
        marcada[static_cast<std::size_t>(f)] = 1;
        if (*desplegado(f) == 0)
            for (std::int32_t i = f + 1; i < n && *nivel(i) > *nivel(f); ++i)
                marcada[static_cast<std::size_t>(i)] = 1;
    }
    std::vector<std::int32_t> bloque;
    for (std::int32_t i = 0; i < n; ++i)
        if (marcada[static_cast<std::size_t>(i)] && i != destino)
            bloque.push_back(i);
    if (bloque.empty())
        return;
    const std::int32_t n_antes = m_visibles.numero();
    const std::int32_t primera = std::min(bloque.front(), destino);
    std::int32_t arriba = 0;
    for (std::int32_t i : bloque)
        if (i < destino)
            ++arriba;
    // The block is taken to start at destino minus the block rows above it. Example: rows {1, 2}
    // moved to row 5 give inicio 3.
    const std::int32_t inicio = destino - arriba;
    Clis indices(4);
    for (std::int32_t i : bloque)
        indices.agrega(&i);
    const std::int32_t d = destino;
    indices.agrega(&d);
    m_filas->mueve_seleccion(indices);
    Cmovimiento_esquema mv{inicio, static_cast<std::int32_t>(bloque.size()), destino};
    filas_movidas(mv);
    reconstruye();
    // The current position follows the moved block, falling back to the destination row and then
    // to the old position when they are hidden.
    std::int32_t actual = visible_de(inicio);
    if (actual < 0)
        actual = visible_de(destino);
    if (actual < 0)
        actual = destino_pos;
    if (m_vista) {
        if (m_visibles.numero() == n_antes)
            m_vista->pon_actual(actual);
        else
            pon_numero_vista(actual);
    }
    // Repainting starts at the earlier of the first affected row and the current position.
    const std::int32_t p = visible_de(primera);
    repinta_desde(std::min(p < 0 ? actual : p, actual));
}

// Returns -1 for a position outside the view; a blank slot is only dropped from the view.
int Cesquema::elimina(std::int32_t posicion, int marca)
{
    if (posicion < 0 || posicion >= m_visibles.numero())
        return -1;
    const std::int32_t f = fila_de(posicion);
    if (f < 0) {
        m_visibles.elimina(posicion, 1);
    } else {
        const bool hoja = *desplegado(f) < 0;
        m_filas->elimina(f, 1);
        // Removing a leaf only shifts the later row numbers down by one, and blank 0 entries stay
        // 0. A removed heading may uncover hidden rows, so it needs a full rebuild.
        if (hoja) {
            m_visibles.elimina(posicion, 1);
            for (int p = posicion; p < m_visibles.numero(); ++p) {
                std::int32_t* v = m_visibles.elemento<std::int32_t>(p);
                if (*v > 0)
                    --*v;
            }
        } else {
            reconstruye();
        }
    }
    // When the view is emptied, the current position becomes -1.
    if (marca)
        pon_numero_vista(std::min(posicion, m_visibles.numero() - 1));
    return 0;
}

void Cesquema::inserta_vacia(std::int32_t posicion, int marca)
{
    const std::int32_t cero = 0;
    m_visibles.inserta(std::clamp(posicion, 0, m_visibles.numero()), 1, &cero);
    if (marca)
        pon_numero_vista(posicion);
}

// Returns the x where the row content starts, 20 pixels per level past celda.izq; for example,
// level 2 gives izq + 40. It returns izq for a blank slot or when there is no painter.
int Cesquema::dibuja_lineas(const Ccelda& celda, std::int32_t posicion)
{
    const std::int32_t f = fila_de(posicion);
    int x = celda.izq;
    if (f < 0 || !celda.dc || !celda.dc->hdc)
        return x;
    QPainter* p = celda.dc->hdc->pintor();
    if (!p)
        return x;
    const int y_mid = (celda.sup + celda.inf) / 2;
    const std::int32_t nv = *nivel(f);
    const std::int32_t n = numero_filas();
    p->save();
    p->setPen(QPen(Qt::black, 1, Qt::DotLine));
    // A level s gets a full vertical line when a later row at level s comes before any shallower
    // row. At the row's own level with no later sibling, the line stops at the middle.
    for (std::int32_t s = 1; s <= nv; ++s) {
        bool sigue = false;
        for (std::int32_t i = f + 1; i < n; ++i) {
            if (*nivel(i) < s)
                break;
            if (*nivel(i) == s) {
                sigue = true;
                break;
            }
        }
        if (sigue)
            p->drawLine(x + 10, celda.sup, x + 10, celda.inf);
        else if (s == nv)
            p->drawLine(x + 10, celda.sup, x + 10, y_mid);
        x += 20;
    }
    p->drawLine(x - 10, y_mid, x + 10, y_mid);
    // The expand/collapse icon appears only when the next row is deeper, and its image depends on
    // whether the row is open.
    if (f + 1 < n && *nivel(f + 1) > nv)
        dibuja_icono_ref(*p, *desplegado(f) > 0 ? "¡¡10011616BAR3" : "¡¡10001616BAR3",
                         QRect(x - 18, y_mid - 7, 16, 16), 0);
    p->restore();
    return x;
}

void Cesquema::guarda_estado()
{
    if (m_clave.empty())
        return;
    Clis lista(4);
    for (std::int32_t i = 0; i < numero_filas(); ++i)
        if (*desplegado(i) > 0)
            lista.agrega(&i);
    inigraba_enteros("estado", m_clave.c_str(), lista);
}

// On a read error, the code is returned unchanged and the old key is kept. Listed rows that are in
// range and collapsed are opened. The key is stored only on success. m_visibles is not rebuilt
// here, so a later reconstruye or refresca shows the result.
int Cesquema::lee_estado(const char* clave)
{
    Clis lista(4);
    const int r = inilee_enteros("estado", clave ? clave : "", lista);
    if (r != 0)
        return r;
    for (int k = 0; k < lista.numero(); ++k) {
        const std::int32_t i = *lista.elemento<std::int32_t>(k);
        if (i >= 0 && i < numero_filas() && *desplegado(i) == 0)
            *desplegado(i) = 1;
    }
    m_clave = clave ? clave : "";
    return 0;
}
