// Blocks of the drawing.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/transforma.h"

namespace
{

// Reports a broken condition through condicion_rota, tagged with this module and the caller's
// line, and returns its result so that callers can write `return roto_blo(...)` directly.
int roto_blo(const char* c, int linea)
{
    return condicion_rota(c, "vekblo", linea);
}

// Replaces every '|', carriage return and line feed in place with a space. These characters act as
// separators in the text header that lee_geometrias_bloque builds, so summaries and properties are
// kept free of them.
void sin_barras(std::string& s)
{
    std::replace_if(
        s.begin(), s.end(), [](char x) { return x == '|' || x == '\r' || x == '\n'; }, ' ');
}

} // namespace

// Looks up a block by its trimmed code among the occupied slots of blol and returns its 1-based
// index, or 0. modo chooses a side effect: negative deletes a found block and still returns its
// now freed index, positive creates a missing block, and zero only looks. Example: modo=1 with an
// unknown code "P1" calls crea_bloque("P1", "P1", nullptr, orden) and returns the new index.
int Cdibujo::busca_bloque(const char* cod, int modo, bool orden)
{
    std::string c = recortado(cod ? cod : "");
    // An empty code finds nothing, but only creation mode reports it as an error.
    if (c.empty()) {
        if (modo > 0)
            error_pon(LEN("Código nulo"));
        return 0;
    }
    int k = 0;
    for (size_t i = 0; i < blol.size(); ++i)
        if (!blol[i].libre() && compara_texto(blol[i].cod.c_str(), c.c_str(), 1) == 0) {
            // Indices are 1-based so that 0 can mean "no block" across the whole block API.
            k = static_cast<int>(i) + 1;
            break;
        }
    if (modo < 0 && k)
        elimina_bloque(k, false, orden);
    else if (modo > 0 && !k)
        k = crea_bloque(c.c_str(), c.c_str(), nullptr, orden);
    return k;
}

// Checks the code, then fills the first free slot or appends one, so the indices of existing
// blocks never shift. Returns the 1-based index, or 0 after reporting an error. The summary falls
// back to the code when res is null or empty, and pro is stored only when it is non-null.
int Cdibujo::crea_bloque(const char* cod, const char* res, const char* pro, bool orden)
{
    std::string c = recortado(cod ? cod : "");
    if (c.empty())
        return error_pon(LEN("Código nulo")), 0;
    // Mode 0 makes the duplicate check a pure lookup, with no creation or deletion.
    if (busca_bloque(c.c_str(), 0, false))
        return error_mensaje("%s (%s)", LEN("Código repetido"), c.c_str()), 0;
    // Unlike summaries, codes containing separators are rejected rather than cleaned.
    if (c.find_first_of("|\r\n") != std::string::npos)
        return error_mensaje("%s (%s)", LEN("Código con caracteres no válidos"), c.c_str()), 0;
    auto libre = std::find_if(blol.begin(), blol.end(), [](const Cblo& b) { return b.libre(); });
    if (libre == blol.end())
        libre = blol.insert(blol.end(), Cblo());
    libre->cod = c;
    libre->res = res && *res ? res : c;
    sin_barras(libre->res);
    if (pro) {
        libre->pro = pro;
        sin_barras(libre->pro);
    }
    // The index comes from the slot's position. Reusing the slot at offset 2, for example, gives
    // k=3.
    int k = static_cast<int>(libre - blol.begin()) + 1;
    ++modificado;
    // With orden, the new index is appended to orden_bloques and bloques_cambiados is notified.
    // Without it, the order list is left as it is.
    if (orden) {
        Centrada e;
        e.indice = k;
        orden_bloques.agrega(e);
        bloques_cambiados();
    }
    return k;
}

// Without conserva the slot is reset to an empty Cblo, which crea_bloque can reuse. In both cases,
// every layer geometry in capl that references the index is cleared with limpia. Returns 0, or the
// roto_blo result for an index out of range.
int Cdibujo::elimina_bloque(int bloi, bool conserva, bool orden)
{
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return roto_blo("bloi<1 || bloi>blol.num()", __LINE__);
    if (!conserva)
        blol[bloi - 1] = Cblo();
    if (orden) {
        orden_bloques.quita_indice(bloi, false);
        bloques_cambiados();
    }
    ++modificado;
    for (Ccap& c : capl)
        for (Cgeo& g : c.geol)
            if (g.bloi == bloi)
                g.limpia();
    return 0;
}

// Points every layer geometry that references block a at block b instead. Neither block's content
// changes, and a stays in blol.
int Cdibujo::sustituye_bloque(int a, int b)
{
    if (a < 1 || a > static_cast<int>(blol.size()))
        return roto_blo("orii<1 || orii>blol.num()", __LINE__);
    if (b < 1 || b > static_cast<int>(blol.size()))
        return roto_blo("desi<1 || desi>blol.num()", __LINE__);
    for (Ccap& c : capl)
        for (Cgeo& g : c.geol)
            if (g.bloi == a)
                g.bloi = b;
    ++modificado;
    return 0;
}

// Applies the same checks as crea_bloque, except that the code may already belong to bloi itself,
// so setting a block's own code again succeeds.
int Cdibujo::pon_codigo_bloque(int bloi, const char* cod)
{
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return roto_blo("bloi<1 || bloi>blol.num()", __LINE__);
    std::string c = recortado(cod ? cod : "");
    if (c.empty())
        return error_pon(LEN("Código nulo"));
    int otro = busca_bloque(c.c_str(), 0, false);
    if (otro && otro != bloi)
        return error_mensaje("%s (%s)", LEN("Código repetido"), c.c_str());
    if (c.find_first_of("|\r\n") != std::string::npos)
        return error_mensaje("%s (%s)", LEN("Código con caracteres no válidos"), c.c_str());
    blol[bloi - 1].cod = c;
    ++modificado;
    return 0;
}

// A null summary becomes empty, and separator characters become spaces.
int Cdibujo::pon_resumen_bloque(int bloi, const char* res)
{
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return roto_blo("bloi<1 || bloi>blol.num()", __LINE__);
    blol[bloi - 1].res = res ? res : "";
    sin_barras(blol[bloi - 1].res);
    ++modificado;
    return 0;
}

// A null property becomes empty. simbolo_bloque reads the first character as a shape letter and
// the rest as a size.
int Cdibujo::pon_propiedad_bloque(int bloi, const char* pro)
{
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return roto_blo("bloi<1 || bloi>blol.num()", __LINE__);
    blol[bloi - 1].pro = pro ? pro : "";
    sin_barras(blol[bloi - 1].pro);
    ++modificado;
    return 0;
}

// Replaces the block's geometry list with a copy of l and recomputes its bounding rectangle.
// Placements already on layers are not refitted; reencaja_bloque does that.
int Cdibujo::pon_geometrias_bloque(int bloi, const std::vector<Cgeo>& l)
{
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return roto_blo("bloi<1 || bloi>blol.num()", __LINE__);
    blol[bloi - 1].geol = l;
    extension_bloque(blol[bloi - 1]);
    ++modificado;
    return 0;
}

// Builds the union of the rec of each geometry whose extension() returns 0, starting from an empty
// accumulator flagged by vacio. Other geometries are left out, and a block with none left gets a
// default Crecv.
void Cdibujo::extension_bloque(Cblo& b)
{
    bool vacio = true;
    Crecv r;
    for (Cgeo& g : b.geol)
        if (g.extension() == 0)
            une_rec(r, vacio, g.rec);
    b.rec = r;
}

// Counts direct references to bloi from layers and from other blocks, one level only, with no
// multiplication through nesting. With datos, each reference counts its data items instead of 1.
// bloi 0 returns 0, since 0 means "no block".
int Cdibujo::usos_bloque(int bloi, bool datos) const
{
    if (bloi == 0)
        return 0;
    int n = 0;
    auto cuenta = [&](const std::vector<Cgeo>& l) {
        for (const Cgeo& g : l)
            if (g.bloi == bloi)
                n += datos ? g.numero_datos() : 1;
    };
    for (const Ccap& c : capl)
        cuenta(c.geol);
    for (const Cblo& b : blol)
        cuenta(b.geol);
    return n;
}

// Computes total uses per block, including uses through nesting. Layer references seed the counts.
// Then, in rounds, a block not referenced by any unfinished block has a final count, and it adds
// that count times each reference's weight to the blocks it references. Example: a layer uses A
// twice and A holds one reference to B, so l[A]=2, then round one gives l[B]=2. After 32 rounds,
// blocks still waiting keep the count gathered so far.
void Cdibujo::usos_bloques(std::vector<int32_t>& l, bool datos) const
{
    int nb = static_cast<int>(blol.size());
    l.assign(nb, 0);
    for (const Ccap& c : capl)
        for (const Cgeo& g : c.geol)
            if (g.bloi >= 1 && g.bloi <= nb)
                l[g.bloi - 1] += datos ? g.numero_datos() : 1;
    // hecho marks blocks whose count has already been passed on to the blocks they reference.
    std::vector<char> hecho(nb, 0);
    for (int ronda = 0; ronda < 32; ++ronda) {
        // marcado is rebuilt each round from the blocks not yet done.
        std::vector<char> marcado(nb, 0);
        for (int i = 0; i < nb; ++i)
            if (!hecho[i])
                for (const Cgeo& g : blol[i].geol)
                    if (g.bloi >= 1 && g.bloi <= nb)
                        marcado[g.bloi - 1] = 1;
        // A block no pending block references has its final count: pass it on.
        bool pendiente = false;
        for (int i = 0; i < nb; ++i) {
            if (hecho[i])
                continue;
            if (marcado[i]) {
                pendiente = true;
                continue;
            }
            for (const Cgeo& g : blol[i].geol)
                if (g.bloi >= 1 && g.bloi <= nb && g.bloi - 1 != i)
                    l[g.bloi - 1] += l[i] * (datos ? g.numero_datos() : 1);
            hecho[i] = 1;
        }
        // Stops once a round leaves no block waiting.
        if (!pendiente)
            break;
    }
}

int Cdibujo::selecciona_bloque(int bloi, const Crecv& r, bool todos)
{
    seleccion.clear();
    for (size_t ci = 0; ci < capl.size(); ++ci)
        for (size_t gi = 0; gi < capl[ci].geol.size(); ++gi) {
            const Cgeo& g = capl[ci].geol[gi];
            if (g.bloi != bloi || !(todos || se_solapan(g.rec, r)))
                continue;
            Centidad e;
            for (int da = 0; da < g.numero_datos(); ++da) {
                if (e.lee(g, da) != 0 || !(todos || se_solapan(e.limite(), r)))
                    continue;
                e.ci = static_cast<int32_t>(ci) + 1;
                e.gi = static_cast<int32_t>(gi) + 1;
                seleccion.push_back(e);
            }
        }
    return 0;
}

int Cdibujo::ajusta_bloque(int bloi, bool todos)
{
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return roto_blo("bloi<1 || bloi>blol.num()", __LINE__);
    const Crecv& br = blol[bloi - 1].rec;
    const int64_t w = ancho_rec(br), h = alto_rec(br);
    int n = 0;
    for (Ccap& c : capl)
        for (Cgeo& g : c.geol) {
            if (g.tip != 'B' || g.bloi != bloi)
                continue;
            // When aviso_texto, called with the running count, returns nonzero, the method returns
            // 0 at once. Placements rebuilt so far stay as they are, and modificado is not
            // incremented.
            if (aviso_texto("%d", ++n))
                return 0;
            // A fresh geometry receives the identity fields and the rebuilt items. Items that fail
            // to read are dropped from it.
            Cgeo nueva;
            nueva.tip = g.tip;
            nueva.bloi = g.bloi;
            nueva.emin = g.emin, nueva.emax = g.emax, nueva.ide = g.ide, nueva.geoi = g.geoi;
            Centidad e;
            for (int da = 0; da < g.numero_datos(); ++da) {
                if (e.lee(g, da) != 0)
                    continue;
                Cpunto m = e.medio();
                if (e.punn() <= 2 || todos) {
                    Cpunto a = desplaza_punto(m, -redondea(w / 2.0), -redondea(h / 2.0));
                    e.punl = {a, desplaza_punto(a, w, h)};
                } else if (e.punn() == 3) {
                    Crecta base(e.punl[0], e.punl[2]);
                    Crecta par = base.paralela(m);
                    // Integer division truncates toward zero: w=5 gives -2, and w + w/-2 gives 3,
                    // so f and gq end up exactly w apart.
                    Cpunto f = par.a_distancia(w / -2);
                    Cpunto gq = par.a_distancia(w + w / -2);
                    const int64_t k = h / 2;
                    Crecta fg(f, gq), gf(gq, f);
                    e.punl = {fg.perpendicular_a(k), gf.perpendicular_a(k),
                              gf.perpendicular_a(k - h)};
                }
                e.cerrada = false;
                nueva.inserta(e, false);
            }
            nueva.extension();
            // The old geometry is replaced only after all its items have been rebuilt.
            g = std::move(nueva);
        }
    ++modificado;
    return 0;
}

// Uses the transitive counts, so a block referenced only by unused blocks receives 0 from them and
// is deleted in the same pass. Each deletion already notifies bloques_cambiados, and one more
// notification follows when anything was deleted.
int Cdibujo::elimina_bloques_sin_uso()
{
    std::vector<int32_t> usos;
    usos_bloques(usos, false);
    bool alguno = false;
    for (int i = static_cast<int>(blol.size()); i >= 1; --i)
        if (!blol[i - 1].libre() && usos[i - 1] == 0) {
            elimina_bloque(i, false, true);
            alguno = true;
        }
    if (alguno)
        bloques_cambiados();
    return 0;
}

// Recomputes the block's rectangle. If it changed, each 'B' placement of bloi in blocks and layers
// is remapped: t maps the old corners L, R, D onto the placement's points, and applying t to the
// new corners gives the new points. Placements for which triangulo returns nonzero stay unchanged.
int Cdibujo::reencaja_bloque(int bloi)
{
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return roto_blo("bloi<1 || bloi>blol.num()", __LINE__);
    Crecv viejo = blol[bloi - 1].rec;
    extension_bloque(blol[bloi - 1]);
    Crecv nuevo = blol[bloi - 1].rec;
    if (viejo == nuevo)
        return 0;
    Cpunto L{viejo.x0, viejo.y0}, R{viejo.x1, viejo.y1}, D{viejo.x1, viejo.y0};
    Cpunto L2{nuevo.x0, nuevo.y0}, R2{nuevo.x1, nuevo.y1}, D2{nuevo.x1, nuevo.y0};
    auto remapea = [&](Cgeo& g) {
        if (g.tip != 'B' || g.bloi != bloi)
            return;
        int pos = 0;
        for (int da = 0; da < g.numero_datos(); ++da) {
            // Data counts can be negative (simbolo_bloque stores -4 and -3), so abs gives the
            // point count, and pos walks across the points in punl.
            int n = std::abs(g.datl[da]);
            Cpunto* p = g.punl.data() + pos;
            Ctransforma t;
            // For a two-point placement, {p1.x, p0.y} supplies the third point that matches corner
            // D.
            if (n == 2 && !t.triangulo(L, R, D, p[0], p[1], {p[1].x, p[0].y})) {
                p[0] = t.aplica(L2);
                p[1] = t.aplica(R2);
            } else if (n == 3 && !t.triangulo(L, R, D, p[0], p[1], p[2])) {
                p[0] = t.aplica(L2);
                p[1] = t.aplica(R2);
                p[2] = t.aplica(D2);
            }
            pos += n;
        }
        g.extension();
    };
    for (size_t i = 0; i < blol.size(); ++i) {
        bool tiene = false;
        for (Cgeo& g : blol[i].geol)
            if (g.tip == 'B' && g.bloi == bloi) {
                remapea(g);
                tiene = true;
            }
        // Blocks that contain placements get their rectangle recomputed. bloi itself was already
        // recomputed above.
        if (tiene && static_cast<int>(i) + 1 != bloi)
            extension_bloque(blol[i]);
    }
    for (Ccap& c : capl)
        for (Cgeo& g : c.geol)
            remapea(g);
    ++modificado;
    return 0;
}

// Runs a depth-first search over block references from bloi and returns true when some path leads
// back to it. visto is sized nb+1 for the 1-based indices, so each block is explored only once.
// References out of range, including 0, are ignored.
bool Cdibujo::bloque_ciclico(int bloi) const
{
    int nb = static_cast<int>(blol.size());
    std::vector<char> visto(nb + 1, 0);
    std::function<bool(int)> alcanza = [&](int b) {
        for (const Cgeo& g : blol[b - 1].geol) {
            if (g.bloi < 1 || g.bloi > nb)
                continue;
            if (g.bloi == bloi)
                return true;
            if (!visto[g.bloi]) {
                visto[g.bloi] = 1;
                if (alcanza(g.bloi))
                    return true;
            }
        }
        return false;
    };
    return bloi >= 1 && bloi <= nb && alcanza(bloi);
}

namespace
{

// Copies block b2 of `otro` into `d`, with its nested blocks; `camino` holds the blocks being
// copied, so that a cycle of references is cut instead of recursing forever.
int copia_bloque_guardado(Cdibujo& d, const Cdibujo& otro, int b2, bool reemplaza,
                          std::vector<int>& camino)
{
    // Returns the index in d, or 0, in which case the caller drops the referencing geometry.
    if (b2 < 1 || b2 > static_cast<int>(otro.blol.size())) {
        roto_blo("bloi2<1 || bloi2>vek2.blol.num()", __LINE__);
        return 0;
    }
    // A block already on the path returns 0, which cuts the cycle by dropping that reference.
    if (std::find(camino.begin(), camino.end(), b2) != camino.end())
        return 0;
    const Cblo& ob = otro.blol[b2 - 1];
    if (ob.libre())
        return 0;
    int k = d.busca_bloque(ob.cod.c_str(), 0, false);
    // An existing block with the same code is reused untouched. Nested calls always pass
    // reemplaza=false.
    if (k && !reemplaza)
        return k;
    if (!k) {
        k = d.crea_bloque(ob.cod.c_str(), ob.res.c_str(), ob.pro.c_str(), true);
        if (!k)
            return 0;
    }
    // The block stays on the path only while its own references are being copied.
    camino.push_back(b2);
    std::vector<Cgeo> l;
    for (const Cgeo& g : ob.geol) {
        Cgeo c = g;
        if (c.tip == 'B' || c.bloi) {
            int n = copia_bloque_guardado(d, otro, c.bloi, false, camino);
            if (!n)
                continue;
            c.bloi = n;
        }
        l.push_back(std::move(c));
    }
    camino.pop_back();
    // The geometries are stored after the nested copies, so the references already hold indices in
    // d.
    d.pon_geometrias_bloque(k, l);
    return k;
}

// Layer or block geometries of `otro` copied into `d`, nested references copied too.
std::vector<Cgeo> copia_geometrias(Cdibujo& d, const Cdibujo& otro, const std::vector<Cgeo>& gl,
                                   std::vector<int>& camino)
{
    // Geometries with bloi 0 are copied as they are. Others are kept only when their block could
    // be copied, with their index translated to d.
    std::vector<Cgeo> l;
    for (const Cgeo& g : gl) {
        Cgeo c = g;
        if (c.bloi) {
            int n = copia_bloque_guardado(d, otro, c.bloi, false, camino);
            if (!n)
                continue;
            c.bloi = n;
        }
        l.push_back(std::move(c));
    }
    return l;
}

} // namespace

int Cdibujo::copia_bloque(const Cdibujo& otro, int bloi2, bool reemplaza)
{
    std::vector<int> camino;
    // Copying from the same drawing returns bloi2 unchanged, without checking it.
    if (&otro == this) {
        return bloi2;
    }
    return copia_bloque_guardado(*this, otro, bloi2, reemplaza, camino);
}

// Clears destino, then builds one layer named after the block. Its style comes from the first
// layer that uses the block, and its geometries are copied together with their nested blocks.
// Starting camino with bloi drops any reference back to the block itself.
int Cdibujo::exporta_bloque(int bloi, Cdibujo& destino) const
{
    if (&destino == this)
        return error_pon(LEN("No se puede copiar un dibujo sobre sí mismo"));
    // destino is cleared before the index check, so an invalid index also leaves it empty.
    destino.libera();
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return roto_blo("bloi<1 || bloi>blol.num()", __LINE__);
    const Cblo& b = blol[bloi - 1];
    Ccap c;
    c.cod = b.cod;
    c.res = b.res;
    for (const Ccap& x : capl) {
        bool usa = std::any_of(x.geol.begin(), x.geol.end(),
                               [&](const Cgeo& g) { return g.bloi == bloi; });
        if (usa) {
            c.estilo = x.estilo;
            break;
        }
    }
    destino.capl.push_back(c);
    std::vector<int> camino{bloi};
    destino.capl.back().geol = copia_geometrias(destino, *this, b.geol, camino);
    destino.calcula();
    return 0;
}

// Takes a code and a summary from otro's file name: the directory and extension are stripped, and
// the rest is split at the first space. "dir/P12 Pilar.vek" gives code "P12" and summary "Pilar".
// With bloi 0, that code is looked up or created. All of otro's layers are merged into one list.
// Returns the block index, or 0.
int Cdibujo::importa_bloque(const Cdibujo& otro, int bloi)
{
    if (&otro == this)
        return 0;
    std::string nombre = otro.arc;
    size_t barra = nombre.find_last_of("/\\");
    if (barra != std::string::npos)
        nombre = nombre.substr(barra + 1);
    size_t punto = nombre.rfind('.');
    if (punto != std::string::npos)
        nombre = nombre.substr(0, punto);
    size_t blanco = nombre.find(' ');
    std::string cod = nombre.substr(0, blanco);
    std::string res = blanco == std::string::npos ? std::string() : nombre.substr(blanco + 1);
    if (bloi == 0) {
        bloi = busca_bloque(cod.c_str(), 0, false);
        if (!bloi)
            bloi = crea_bloque(cod.c_str(), res.c_str(), nullptr, false);
        if (!bloi)
            return 0;
    }
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return 0;
    // The summary is overwritten only when the name carries one or the block has none.
    if (!res.empty() || blol[bloi - 1].res.empty())
        pon_resumen_bloque(bloi, res.c_str());
    std::vector<Cgeo> todas;
    std::vector<int> camino;
    for (const Ccap& c : otro.capl) {
        std::vector<Cgeo> l = copia_geometrias(*this, otro, c.geol, camino);
        for (Cgeo& g : l)
            todas.push_back(std::move(g));
    }
    pon_geometrias_bloque(bloi, todas);
    return bloi;
}

// Replaces the block's geometries with a symbol described by its property: the first letter gives
// the shape and the rest is a size scaled by 1000. "R2.5" gives s=2500 and a closed four-point
// square. C gives a two-point circle, T a triangle, and X two crossing segments. Any other letter,
// or a size of 0 or less, leaves the block empty. The property is cleared in every case.
int Cdibujo::simbolo_bloque(int bloi)
{
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return roto_blo("bloi<1 || bloi>blol.num()", __LINE__);
    const std::string pro = blol[bloi - 1].pro;
    std::vector<Cgeo> l;
    if (!pro.empty()) {
        char letra = static_cast<char>(std::toupper(static_cast<unsigned char>(pro[0])));
        int32_t s = redondea(std::atof(pro.c_str() + 1) * 1000);
        if (s > 0) {
            Cgeo g;
            if (letra == 'C') {
                g.tip = 'C';
                g.punl = {{0, 0}, {s, s}};
                g.datl = {2};
                l.push_back(g);
            } else if (letra == 'R' || letra == 'T' || letra == 'X') {
                g.tip = 'L';
                if (letra == 'R') {
                    g.punl = {{0, 0}, {0, s}, {s, s}, {s, 0}};
                    g.datl = {-4};
                } else if (letra == 'T') {
                    g.punl = {{0, 0}, {s / 2, s}, {s, 0}};
                    g.datl = {-3};
                } else {
                    g.punl = {{0, 0}, {s, s}, {0, s}, {s, 0}};
                    g.datl = {2, 2};
                }
                l.push_back(g);
            }
        }
    }
    pon_propiedad_bloque(bloi, "");
    return pon_geometrias_bloque(bloi, l);
}

// Turns pl into the placement points of the block's rectangle and returns 1, or returns 0 for an
// invalid index or empty pl. One point becomes the centre. With two points, the lowest one, then
// the leftmost, becomes the lower-left corner.
int Cdibujo::encaja_bloque(int bloi, Cpuntos& pl) const
{
    if (bloi < 1 || bloi > static_cast<int>(blol.size()) || pl.empty())
        return 0;
    const Crecv& r = blol[bloi - 1].rec;
    const int64_t w = ancho_rec(r), h = alto_rec(r);
    if (pl.size() == 1) {
        Cpunto a{redondea(pl[0].x - w / 2.0), redondea(pl[0].y - h / 2.0)};
        pl = {a, desplaza_punto(a, w, h)};
        return 1;
    }
    auto menor = [](Cpunto a, Cpunto b) { return a.y < b.y || (a.y == b.y && a.x < b.x); };
    Cpunto P = *std::min_element(pl.begin(), pl.end(), menor);
    if (pl.size() == 2) {
        pl = {P, desplaza_punto(P, w, h)};
        return 1;
    }
    // U is the rightmost point and V the leftmost, with ties going to the lower y.
    Cpunto U = *std::max_element(pl.begin(), pl.end(), [](Cpunto a, Cpunto b) {
        return a.x < b.x || (a.x == b.x && a.y > b.y);
    });
    Cpunto V = *std::min_element(pl.begin(), pl.end(), [](Cpunto a, Cpunto b) {
        return a.x < b.x || (a.x == b.x && a.y > b.y);
    });
    int32_t a = redondea(std::sqrt(double(distancia2(P, V))));
    int32_t b = redondea(std::sqrt(double(distancia2(P, U))));
    Crecta pu(P, U);
    Cpunto U2, G, tercero;
    // A square, or a wide block whose PU side is at least as long as PV, lays its width along PU.
    // Otherwise, its height lies along PU.
    if (w == h || (w > h && b >= a)) {
        U2 = pu.a_distancia(w);
        G = pu.perpendicular_a(-h);
        tercero = U2;
    } else {
        U2 = pu.a_distancia(h);
        G = pu.perpendicular_a(-w);
        tercero = G;
    }
    // The opposite corner U2 + G - P is summed in 64 bits, then bounded by acota.
    Cpunto Q{acota(int64_t(U2.x) + G.x - P.x), acota(int64_t(U2.y) + G.y - P.y)};
    // Two points suffice when the third one adds no new coordinate. Otherwise, all three are kept.
    if (tercero.x == Q.x || tercero.y == P.y)
        pl = {P, Q};
    else
        pl = {P, Q, tercero};
    return 1;
}

// Splits a selector into a type letter and, for 'B', a block code. Returns 1 only when a code is
// given but not found. An empty code leaves bloi 0, and null text gives tip 0.
int Cdibujo::lee_selector(const char* texto, char& tip, int& bloi)
{
    tip = texto && *texto ? texto[0] : 0;
    bloi = 0;
    if (tip == 'B') {
        // tip 'B' means texto has at least one character, so texto+1 points inside the string.
        std::string c = recortado(texto + 1);
        if (!c.empty()) {
            bloi = busca_bloque(c.c_str(), 0, false);
            if (!bloi) {
                error_mensaje("%s: %s", LEN("Bloque no encontrado"), c.c_str());
                return 1;
            }
        }
    }
    return 0;
}

// Exports into a temporary drawing and saves it. An export error is returned without saving.
int Cdibujo::graba_bloque(int bloi, const char* nombre) const
{
    Cdibujo d;
    if (int r = exporta_bloque(bloi, d))
        return r;
    return d.graba(nombre);
}

// Returns the importer's error if reading the file fails. Otherwise, it returns importa_bloque's
// block index, or 0.
int Cdibujo::lee_bloque(const char* nombre, int bloi)
{
    Cdibujo o;
    if (int r = o.importa(nombre, nullptr, nullptr))
        return r;
    return importa_bloque(o, bloi);
}

int Cdibujo::lee_geometrias_bloque(int bloi, const char* texto)
{
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return roto_blo("bloi<1 || bloi>blol.num()", __LINE__);
    // The lines are read as the body of a one-block file, with every check of the reader.
    std::string t = "VEK20020929\r\nB|B||\r\n";
    t += texto ? texto : "";
    Cdibujo o;
    if (int r = o.lee_vek(t.data(), t.size()))
        return r;
    // If parsing yields no block, the block's geometries are cleared.
    return pon_geometrias_bloque(bloi, o.blol.empty() ? std::vector<Cgeo>() : o.blol[0].geol);
}

// Everything up to and including the first line feed is dropped, leaving the lines that
// lee_geometrias_bloque expects after its own header. An invalid index, or text with no line feed,
// gives an empty string.
std::string Cdibujo::texto_geometrias_bloque(int bloi) const
{
    if (bloi < 1 || bloi > static_cast<int>(blol.size()))
        return std::string();
    std::string t;
    graba_bloque_texto(t, blol[bloi - 1]);
    size_t fin = t.find('\n');
    return fin == std::string::npos ? std::string() : t.substr(fin + 1);
}
