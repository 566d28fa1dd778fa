// Polygon sets: the integer set `Cpoligonos` and the double-precision set `Cconjunto_poligonos`
// (kept in groups by `Cgrupo_poligonos`), with the clean-up of sets that describe regions drawn
// side by side: vertices closer than a tolerance, polygons that cancel out, neighbours sharing
// a stretch of boundary and islands hanging from a bridge. No Qt.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/graphics/geoplano.h"
#include "framework/graphics/rec.h"

class Cdibdc;
class Clis;
class Clistex;

/// Tolerance of the double set's comparisons.
inline constexpr double TOL_POLIGONOS = 0.00001;

/// A ring of integer points and its box (izq <= der, sup <= inf).
struct Cpoligono {
    std::vector<Cpun> v;
    Crec caja;
    void recalcula_caja();
};

/// A ring of double points and its box (x1 left, y1 bottom, x2 right, y2 top).
struct Cpoligonod {
    std::vector<Cpund> v;
    Crectd caja;
    void recalcula_caja();
};

/// The integer polygon set. Polygons are addressed by position; element access wraps.
class Cpoligonos
{
public:
    std::vector<Cpoligono> poligonos;
    Crec caja;

    int numero() const { return static_cast<int>(poligonos.size()); }
    /// Polygon i, wrapped into range; the set must not be empty.
    Cpoligono& poligono(int i);
    void recalcula_caja();
    void agrega(const Cpoligono& p);
    /// Replaces polygon i by a copy of p.
    void reemplaza(int i, const Cpoligono& p);
    /// Deletes up to n polygons from position i.
    void elimina(int i, int n);
    void copia(const Cpoligonos& otro);
    void agrega_conjunto(const Cpoligonos& otro);
    /// Appends the polygon count (int32) and each polygon: its vertex count (int32) and its
    /// x, y pairs (int32).
    void escribe(Clis& bytes) const;
    /// Reads a set written by `escribe` at `pos` (advanced past it); 0, or nonzero after
    /// recording "Conjunto de polígonos dañado" (the polygons read so far stay).
    [[nodiscard]] int lee(const Clis& bytes, int& pos);

    /// Removes vertices closer than `tolerancia` to both neighbours, and polygons left with
    /// fewer than 3 vertices (without `compartido`, also those smaller than the tolerance).
    /// With `compartido` a vertex shared with another polygon goes from both, and only when
    /// both see the same neighbours. Report lines go to `informe`. 0, or the progress
    /// window's nonzero answer when the person stopped it.
    int depura_puntos(double tolerancia, Clistex& informe, bool compartido);
    /// Cancels pairs of polygons that are the same ring in opposite directions, merges
    /// neighbours that share a stretch of boundary and separates islands joined by a bridge.
    /// 0, or the progress window's nonzero answer.
    int depura_poligonos(Clistex& informe);
};

/// The double-precision polygon set.
class Cconjunto_poligonos
{
public:
    std::vector<Cpoligonod> poligonos;
    int32_t entero = 0; // carried along by copies
    Crectd caja;

    int numero() const { return static_cast<int>(poligonos.size()); }
    /// The union of the polygons' boxes (all zero without polygons).
    void recalcula_caja();
    /// The same skipping polygons without vertices (unchanged when every polygon is empty).
    void recalcula_caja_con_vertices();
    /// Deletes up to n polygons from position i.
    void elimina(int i, int n);
    void inserta(int i, const Cpoligonod& p);
    void agrega(const Cpoligonod& p);
    void copia(const Cconjunto_poligonos& otro);
    void agrega_conjunto(const Cconjunto_poligonos& otro);
    /// Appends the polygon count (int32) and each polygon: vertex count (int32) and x, y
    /// pairs (doubles).
    void escribe(Clis& bytes) const;
    /// Clears the set and reads it at `pos` (advanced); 0, or nonzero after recording
    /// "Conjunto de polígonos dañado" (the polygons read so far stay).
    [[nodiscard]] int lee(const Clis& bytes, int& pos);

    /// Draws the polygons that meet `mundo` mapped onto `vista` (device), in one poly-polygon
    /// call; `abierta` draws the rings as open lines.
    int dibuja(Cdibdc& dc, const Crectd& mundo, const Crec& vista, bool abierta) const;
    /// A point inside polygon i suited for a label (the middle of the widest inside strip of a
    /// horizontal line through its box centre, holes of other polygons counted).
    Cpund punto_interior(int i) const;
    /// Positions of the polygons containing q, smaller boxes first. `modo` is the answer of
    /// the containment test for a point on an edge.
    void poligonos_en_punto(Cpund q, std::vector<int>& posiciones, int modo) const;
    /// 1-based position of the last polygon within `distancia` of q (inside counts unless
    /// `modo` is 1: only near its outline); 0 when none or q is outside the set's box.
    int ultimo_en_punto(Cpund q, double distancia, int modo) const;
    /// The vertex nearest to q within `distancia` (no limit when 0 or less); true with the
    /// polygon and vertex positions when one was found.
    bool vertice_cercano(Cpund q, int& poligono, int& vertice, double distancia = 0) const;

    /// As in Cpoligonos, with tolerant vertex equality and point passes repeated until one
    /// removes nothing.
    int depura_puntos(double tolerancia, Clistex& informe, bool compartido);
    int depura_poligonos(Clistex& informe);
};

/// Polygon sets kept together (one per layer, for instance).
class Cgrupo_poligonos
{
public:
    struct Cposicion {
        int conjunto = 0;
        int poligono = 0;
    };
    std::vector<Cconjunto_poligonos> conjuntos;
    Crectd caja;

    void recalcula_caja();
    void agrega(const Cconjunto_poligonos& c);
    void inserta(int i, const Cconjunto_poligonos& c);
    void elimina(int i, int n);
    /// The polygons of every set containing q, smaller boxes first.
    void poligonos_en_punto(Cpund q, std::vector<Cposicion>& posiciones, int modo) const;
};

/// 1 when q lies inside the ring, 0 outside, `en_borde` on an edge (within the tolerance).
int dentro_poligono_d(const std::vector<Cpund>& v, Cpund q, int en_borde);
/// Distance from q to the nearest edge of the ring.
double distancia_borde_d(const std::vector<Cpund>& v, Cpund q);
