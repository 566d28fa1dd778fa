// Points, geometries, entities and polyline sets of the vector drawing: the integer-millimetre
// records every drawing operation works on, their own operations and measurements. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// A point in millimetres from the drawing origin.
struct Cpunto {
    int32_t x = 0, y = 0;
    friend bool operator==(const Cpunto&, const Cpunto&) = default;
};

/// An extent: smallest x, smallest y, largest x, largest y.
struct Crecv {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const Crecv&, const Crecv&) = default;
    bool vacio() const { return x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0; }
};

using Cpuntos = std::vector<Cpunto>;

/// A 64-bit sum of coordinates clamped to +-2147483647: file data may hold any 32-bit
/// value, and no sum of two of them may wrap.
inline int32_t acota(int64_t v)
{
    return v > 2147483647 ? 2147483647 : (v < -2147483647 ? -2147483647 : static_cast<int32_t>(v));
}
/// The point moved by (dx, dy), clamped.
inline Cpunto desplaza_punto(Cpunto p, int64_t dx, int64_t dy)
{
    return {acota(p.x + dx), acota(p.y + dy)};
}
/// Width and height of an extent in 64 bits.
inline int64_t ancho_rec(const Crecv& r)
{
    return int64_t(r.x1) - r.x0;
}
inline int64_t alto_rec(const Crecv& r)
{
    return int64_t(r.y1) - r.y0;
}

/// Real to coordinate: nearest integer, halves away from zero, clamped to +-2147483647.
int32_t redondea(double v);
/// Coordinate-limit check: true when the rectangle is valid (every coordinate within
/// +-2,000,000,000, width and height between 0 and 2,000,000,000).
bool limite_valido(const Crecv& r);
/// The repairing form: out-of-range sides are moved to +-1,000,000,000; returns the repairs.
int repara_limite(Crecv& r);
/// True when the rectangles overlap (touching edges count).
bool se_solapan(const Crecv& a, const Crecv& b);
/// Union of two extents, either of which may be unset (`a_vacio`).
void une_rec(Crecv& a, bool& a_vacio, const Crecv& b);
/// Bounding box of a point list; all 0 for none.
Crecv caja_puntos(const Cpunto* p, int n);
/// Signed area of a ring in square millimetres (positive when clockwise in drawing
/// coordinates, y up), in double so real coordinates never overflow.
double area_puntos(const Cpunto* p, int n);
/// Length of a polyline (with the closing segment when `cerrada`).
double longitud_puntos(const Cpunto* p, int n, bool cerrada);
/// Squared distance of two points, in 64 bits.
int64_t distancia2(Cpunto a, Cpunto b);

/// Removes points whose squared distance to their neighbours' line is below t.
void adelgaza_puntos(Cpuntos& pl, double t, bool cerrada);
/// Point in polygon (a point on an edge counts as outside).
bool dentro_poligono(const Cpuntos& p, Cpunto q);

/// Normalises a point list for a kind (drops repeated points, box points, circles by three
/// points). `cerrada` receives the closed flag of a line. 0, or -1 after recording "Pocos
/// puntos" with the list emptied.
int normaliza_puntos(char tip, Cpuntos& pl, bool& cerrada);

class Centidad;
struct Cind;

/// A geometry: data of one kind and one block, all their points in one list.
struct Cgeo {
    char tip = 0;
    int8_t emin = 0, emax = 24, gmin = 0, gmax = 24;
    int32_t ide = 0, bloi = 0, geoi = 0;
    Cpuntos punl;                  // the points of all data, datum after datum
    std::vector<int32_t> datl;     // per datum its count, negative when closed, 0 empty slot
    std::vector<std::string> texl; // per datum its text; may be shorter than datl
    Crecv rec;

    void limpia();
    /// Copies everything but gmin and gmax.
    void copia(const Cgeo& otra);
    void traspasa(Cgeo& otra);
    int numero_datos() const { return static_cast<int>(datl.size()); }
    int numero_puntos() const { return static_cast<int>(punl.size()); }
    /// Position in punl of datum da's first point; -1 (recorded) when da is outside.
    int desplaza(int da) const;
    /// Recomputes rec (dropping data whose extent fails the limit check). 0, or -1 when no
    /// valid datum remains.
    int extension();
    /// As extension, answering the number of data dropped, or -1 when none valid remains.
    int depura();
    /// Stores an entity as a datum (reusing the first empty slot with `reusa`). The 0-based
    /// datum index, or -1 after recording the failure.
    int inserta(const Centidad& ent, bool reusa);
    /// Replaces datum da by the entity's points and text. 0 or 1.
    int reemplaza(int da, const Centidad& ent);
    /// Replaces datum da's points (normalised); `cerrada` < 0 keeps the closed flag. 0 or 1.
    int pon_puntos(int da, const Cpuntos& pl, int cerrada);
    /// Appends a datum built from the points. 0, or 1 on failure.
    int agrega_puntos(const Cpuntos& pl, bool cerrada, const char* texto, bool reusa);
    /// Removes datum da (keeping its slot with `conserva`). 0 or 1.
    int elimina(int da, bool conserva);
    /// Sets datum da's text ("|" becomes ";"; a text box is rescaled). 0, 1 or -1.
    int pon_texto(int da, const char* texto);
    /// Datum da's text, null when none or empty.
    const char* texto(int da) const;
    /// Removes every datum whose extent does not overlap the rectangle.
    void recorta(const Crecv& r);
    /// Appends the other's data (same kind and block). 0 or 1.
    int une(const Cgeo& otra);
    /// Copies the other and drops its first n data.
    void copia_desde(const Cgeo& otra, int n);
    /// Moves the data from n on into this geometry, truncating the other.
    void parte(Cgeo& otra, int n);
    void lee_ind(Cind& ind) const;
    /// Thinning with tolerance x: data smaller than x/2 go, the rest lose points closer
    /// than x to their neighbours' line.
    void adelgaza(double x);
    void copia_adelgazada(const Cgeo& otra, double x);
    /// Generalised copies for levels a..b (b 0: 24) appended to `sal`; sets emin and emax.
    void generaliza(std::vector<Cgeo>& sal, int a, int b);
    /// Closes open line data whose ends meet or lie on the box. The number closed.
    int cierra_bordes();
};

/// Summary of one geometry.
struct Cind {
    int32_t ci = 0, gi = 0, ide = 0;
    char tip = 0;
    int8_t emin = 0, emax = 0, gmin = 0, gmax = 0;
    int32_t bloi = 0, geoi = 0, datos = 0, puntos = 0;
    Crecv rec;
};

class Ctransforma;

/// The working copy of one datum. It always owns copies of its points and text.
class Centidad
{
public:
    int32_t propiedad = 0; // 0 blank, 1 read from a geometry, 2 built, 4 bare position
    char tip = 0;
    int32_t bloi = 0, ide = 0, geoi = 0, anai = 0;
    int32_t ci = 0, gi = 0, di = 0, pi = 0;
    int32_t posx = 0, posy = 0; // bare position (ownership 4)
    Cpuntos punl;
    std::string tex;
    bool hay_texto = false;
    bool cerrada = false;
    double clave = 0;

    void limpia() { *this = Centidad(); }
    /// 'N' without points, 'P' for a closed line, else tip.
    char tipo() const;
    int punn() const { return static_cast<int>(punl.size()); }
    const char* texto() const { return hay_texto && !tex.empty() ? tex.c_str() : nullptr; }
    void pon_posicion(Cpunto p);
    void invierte();
    /// Reads datum da (0-based). 0, 1 for an empty slot, -1 when da is outside (blank).
    /// `pos`, when known, is the datum's first point in the geometry's list (walks that
    /// keep a running position avoid summing the counts before every datum).
    int lee(const Cgeo& geo, int da, int pos = -1);
    /// Builds an entity. 0, or 1 (recorded) for no kind or no points.
    int crea(char tip, int anai, int ci, int bloi, const Cpuntos& pl, const char* texto);
    void pon_puntos(const Cpuntos& pl) { punl = pl; }
    void pon_texto(const char* t);
    /// The outline points (a line its own; a box four corners), through `t` when given
    /// (lines then give nothing). The number of points.
    int contorno(Cpuntos& sal, const Ctransforma* t = nullptr) const;
    Crecv limite() const;
    Cpunto centroide() const;
    Cpunto interior() const;
    Cpunto medio() const;
    Cpunto distancia(double d) const;
    double perimetro() const; // metres
    double area() const;      // square metres
    /// Nearest segment (1-based, 0 none) to p; its distance and nearest vertex.
    int busca(Cpunto p, bool cerrado, double& dist, Cpunto& cerca) const;
    bool dentro(Cpunto p, double tolerancia) const;
};

/// Sorts entities by text (bytes) or by ascending absolute area.
void ordena_por_texto(std::vector<Centidad>& l);
void ordena_por_area(std::vector<Centidad>& l);

/// A set of integer polylines (the line networks work on it).
class Cpoligonal
{
public:
    std::vector<Cpuntos> lineas;

    int agrega_copia(const Cpuntos& pl)
    {
        lineas.push_back(pl);
        return 0;
    }
    void vacia() { lineas.clear(); }
    int numero() const { return static_cast<int>(lineas.size()); }
    /// Joins polylines at shared end points (limit of points, 0 none). 0, or 1 interrupted.
    int une_extremos(int limite);
    /// Rebuilds the set as a network with vertex tolerance t; with `alterna` a segment given
    /// an even number of times disappears; loose ends appended to `sueltos` when given.
    int red(int tolerancia, bool alterna, Cpuntos* sueltos);
    /// Replaces the set by the closed faces of the network plus the lines bounding none.
    int caras(bool inverso);
    int ordena_areas();
    int cierra_bordes();
    Crecv limite() const;
    int toma(Cpoligonal& otra);
    /// A pass that only reports its progress ("%d / %d") and measures each polyline's area
    /// without using it. 0, or 1 when the person stops it.
    int repasa();
};

/// The line data of a geometry as polylines (closed ones with the first point repeated);
/// with `reinicia` the geometry is cleared and becomes a line geometry.
int carga_lineas(Cgeo& geo, Cpoligonal& set, bool reinicia);
/// The polylines back into a geometry.
void descarga_lineas(const Cpoligonal& set, Cgeo& geo, bool reinicia);
