/*
 * Covers part of the drawing model: reading and rewriting fields of a layer style text, editing
 * ordered entry lists (Corden) that count each change in cambios, whole-drawing operations on
 * Cdibujo, and two box and point helpers. A style text is a "|"-separated record whose eighth
 * field is a comma-separated font description. Cdibujo::libera empties the lists and orders and
 * ends with inicia, which clears the file name and current settings. copia and traspasa call
 * libera before taking another drawing's content and settings; renombra and recorta change the
 * drawing in place and raise modificado.
 */
#include "framework/drawing/dibujo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/drawing/transforma.h"

int condicion_rota(const char* condicion, const char* fuente, int linea)
{
    // Shows the failed condition with its source file and line through error_mensaje, then returns
    // 1.
    error_mensaje("%s\n%s : %d", condicion, fuente, linea);
    return 1;
}

// --- Cestilo_capa ---------------------------------------------------------------------------

namespace
{

// Position just after the n-th "|" of a style text (npos when there are fewer).
size_t tras_barra(const std::string& t, int n)
{
    // For example, with "a|b|c", n = 2 gives 4, the start of "c", and n = 0 gives 0.
    size_t i = 0;
    for (int k = 0; k < n; ++k) {
        i = t.find('|', i);
        if (i == std::string::npos)
            return i;
        ++i;
    }
    return i;
}

} // namespace

void Cestilo_capa::pon_texto(const std::string& t)
{
    texto = t;
}

int32_t Cestilo_capa::brutip() const
{
    // atoi stops at the next "|", so "s|t|u|12|..." gives 12; a text with fewer than three bars
    // gives 0.
    size_t i = tras_barra(texto, 3);
    return i == std::string::npos ? 0 : std::atoi(texto.c_str() + i);
}

double Cestilo_capa::fonalt() const
{
    // The font text follows the seventh field; its 17th comma-separated value is the height.
    size_t i = tras_barra(texto, 7);
    if (i == std::string::npos)
        return 0;
    // The font text runs to the next bar or to the end of the text.
    size_t f = texto.find('|', i);
    std::string fuente = texto.substr(i, f == std::string::npos ? std::string::npos : f - i);
    size_t p = 0;
    // Fewer than sixteen commas means there is no height, and 0 is returned.
    for (int k = 0; k < 16; ++k) {
        p = fuente.find(',', p);
        if (p == std::string::npos)
            return 0;
        ++p;
    }
    return std::atof(fuente.c_str() + p);
}

void Cestilo_capa::pon_fonalt(double alto)
{
    std::string t = texto;
    // Appends "0|" until there are seven bars, so there is always a place after the seventh bar
    // for the font field.
    while (std::count(t.begin(), t.end(), '|') < 7)
        t += "0|";
    size_t i = tras_barra(t, 7);
    size_t f = t.find('|', i);
    std::string fuente = t.substr(i, f == std::string::npos ? std::string::npos : f - i);
    std::vector<std::string> c;
    size_t p = 0;
    while (true) {
        size_t q = fuente.find(',', p);
        c.push_back(fuente.substr(p, q == std::string::npos ? std::string::npos : q - p));
        if (q == std::string::npos)
            break;
        p = q + 1;
    }
    // Missing values up to the seventeenth are filled with "0" so the height can be written at
    // index 16.
    while (c.size() < 17)
        c.push_back("0");
    // %.15g writes up to 15 significant digits, so 2.5 is written as "2.5".
    c[16] = formatea("%.15g", alto);
    std::string n;
    for (size_t k = 0; k < c.size(); ++k)
        n += (k ? "," : "") + c[k];
    // The new text is everything up to the seventh bar, then the rebuilt font values, then one
    // closing bar.
    texto = t.substr(0, i) + n + "|";
}

// --- Corden ---------------------------------------------------------------------------------

void Corden::elimina(int pos)
{
    // An index out of range is ignored and counts no change.
    if (pos < 0 || pos >= static_cast<int>(l.size()))
        return;
    l.erase(l.begin() + pos);
    ++cambios;
}

void Corden::inserta(int pos, const Centrada* e)
{
    // Clamping makes any position valid: below 0 inserts first, and past the end appends. A null
    // entry inserts a default Centrada.
    pos = std::clamp(pos, 0, static_cast<int>(l.size()));
    l.insert(l.begin() + pos, e ? *e : Centrada());
    ++cambios;
}

int Corden::intercambia(int a, int b)
{
    const int n = static_cast<int>(l.size());
    // Fails with -1, changing nothing, when either index is out of range.
    if (a < 0 || a >= n || b < 0 || b >= n)
        return -1;
    std::swap(l[a], l[b]);
    ++cambios;
    return 0;
}

int Corden::quita_indice(int indice, bool renumera)
{
    int r = -1;
    // Only the first entry with this index is removed.
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].indice == indice) {
            l.erase(l.begin() + i);
            ++cambios;
            r = 0;
            break;
        }
    // Renumbering runs even when nothing was removed; for example, removing index 3 turns 4 and 5
    // into 3 and 4.
    if (renumera)
        for (Centrada& e : l)
            if (e.indice > indice)
                --e.indice;
    return r;
}

int Corden::sincroniza(const std::vector<int32_t>& existentes)
{
    // Working on a copy lets each matched index be zeroed, so a second entry with the same index
    // finds no match and is dropped.
    std::vector<int32_t> copia = existentes;
    std::vector<Centrada> nueva;
    for (Centrada& e : l) {
        // Entries with index 0 are always kept, and an expandido of -1 on them becomes 0.
        if (e.indice == 0) {
            if (e.expandido == -1)
                e.expandido = 0;
            nueva.push_back(std::move(e));
            continue;
        }
        auto it = std::find(copia.begin(), copia.end(), e.indice);
        if (it != copia.end()) {
            // A kept entry loses its nombre and gets expandido -1.
            e.nombre.clear();
            e.expandido = -1;
            *it = 0;
            nueva.push_back(std::move(e));
        } else {
            ++cambios;
        }
    }
    // Indices that no entry matched are appended in the given order, each counting two changes.
    // For example, entries {0, 2, 5} with existentes {2, 3} become {0, 2, 3}, and cambios rises by
    // 3.
    for (int32_t i : copia)
        if (i != 0) {
            Centrada e;
            e.indice = i;
            nueva.push_back(e);
            cambios += 2;
        }
    l = std::move(nueva);
    return 0;
}

void Corden::ordena(const std::vector<std::string>& nombres)
{
    // Index k names nombres[k - 1]; an index outside 1..size sorts as an empty name.
    auto nombre = [&](const Centrada& e) -> const char* {
        return e.indice >= 1 && e.indice <= static_cast<int>(nombres.size())
                   ? nombres[e.indice - 1].c_str()
                   : "";
    };
    size_t i = 0;
    while (i < l.size()) {
        // Entries with index 0 stay where they are and split the list into runs, and each run is
        // sorted on its own.
        if (l[i].indice == 0) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < l.size() && l[j].indice != 0)
            ++j;
        std::stable_sort(l.begin() + i, l.begin() + j, [&](const Centrada& a, const Centrada& b) {
            const char* x = nombre(a);
            const char* y = nombre(b);
            // The first bytes compare as unsigned values, and only when they match does
            // compara_texto, with third argument 1, decide. stable_sort keeps tied entries in
            // their order.
            if (*x != *y)
                return static_cast<unsigned char>(*x) < static_cast<unsigned char>(*y);
            return compara_texto(x, y, 1) < 0;
        });
        i = j;
    }
    // Counted as one change even when no entry moves.
    ++cambios;
}

// --- Cdibujo model --------------------------------------------------------------------------

void Cdibujo::inicia()
{
    arc.clear();
    texto_ajustes.clear();
    modificado = 0;
    codigo_actual = capa_actual = bloque_actual = 0;
    texto_actual.clear();
    puntos_actuales.clear();
    zoom_actual = Crecv();
}

void Cdibujo::libera()
{
    capl.clear();
    blol.clear();
    anal.clear();
    orden_capas.limpia();
    orden_bloques.limpia();
    orden_codigos.limpia();
    seleccion.clear();
    trabajo.limpia();
    libera_fotos();
    rec = Crecv();
    libera_fotos();
    // inicia comes last, so the file name and current settings are reset along with the lists.
    inicia();
}

namespace
{

void copia_ajustes(Cdibujo& d, const Cdibujo& o)
{
    // Copies the scalar settings and rec, but none of the lists or orders; copia and traspasa
    // handle those themselves.
    d.refx = o.refx;
    d.refy = o.refy;
    d.mfon = o.mfon, d.mbyn = o.mbyn, d.mbro = o.mbro, d.mxyz = o.mxyz, d.meje = o.meje;
    d.mtex = o.mtex, d.mrtf = o.mrtf, d.mblo = o.mblo, d.msel = o.msel, d.mref = o.mref;
    d.mcal = o.mcal, d.reserva = o.reserva;
    d.margen1 = o.margen1, d.margen2 = o.margen2;
    d.rejx = o.rejx, d.rejy = o.rejy, d.rejc = o.rejc;
    d.todo = o.todo;
    d.rec = o.rec;
}

} // namespace

int Cdibujo::copia(const Cdibujo& o)
{
    if (&o == this) // copying a drawing onto itself would release it first
        return error_pon(LEN("No se puede copiar un dibujo sobre sí mismo"));
    // Releasing first drops this drawing's content. Because libera ends in inicia, the file name
    // and current settings are not taken from o.
    libera();
    capl = o.capl;
    blol = o.blol;
    anal = o.anal;
    seleccion = o.seleccion;
    orden_capas = o.orden_capas;
    orden_bloques = o.orden_bloques;
    orden_codigos = o.orden_codigos;
    copia_ajustes(*this, o);
    // modificado is set to 1 whatever count it had before.
    modificado = 1;
    return 0;
}

int Cdibujo::traspasa(Cdibujo& o)
{
    if (&o == this)
        return error_pon(LEN("No se puede copiar un dibujo sobre sí mismo"));
    libera();
    capl = std::move(o.capl);
    blol = std::move(o.blol);
    anal = std::move(o.anal);
    seleccion = std::move(o.seleccion);
    orden_capas = std::move(o.orden_capas);
    orden_bloques = std::move(o.orden_bloques);
    orden_codigos = std::move(o.orden_codigos);
    // The moved-from containers are cleared explicitly, so o is left empty whatever state moving
    // leaves them in.
    o.capl.clear();
    o.blol.clear();
    o.anal.clear();
    o.seleccion.clear();
    o.orden_capas.limpia();
    o.orden_bloques.limpia();
    o.orden_codigos.limpia();
    // Settings are copied, not moved, so o keeps them.
    copia_ajustes(*this, o);
    modificado = 1;
    return 0;
}

int Cdibujo::renombra(const char* prefijo, int selector)
{
    // An empty prefix or a zero selector changes nothing and leaves modificado as it was.
    if (!prefijo || !*prefijo || !selector)
        return 0;
    std::string p = prefijo;
    std::string nombre = arc;
    size_t barra = nombre.find_last_of("/\\");
    if (barra != std::string::npos)
        nombre = nombre.substr(barra + 1);
    size_t punto = nombre.rfind('.');
    if (punto != std::string::npos)
        nombre = nombre.substr(0, punto);
    // Prefix forms, for a file base name "zona-norte": ">-" takes the part after the first '-',
    // giving "norte", or nothing when there is no '-'. "<-" takes the part before it, giving
    // "zona", or the whole name when there is no '-'. ">" alone, or any other text starting with
    // '<', uses "zona-norte", and any other prefix is used as given.
    if (p.size() == 2 && p[0] == '>') {
        size_t k = nombre.find(p[1]);
        p = k == std::string::npos ? std::string() : nombre.substr(k + 1);
    } else if (p.size() == 2 && p[0] == '<') {
        size_t k = nombre.find(p[1]);
        p = k == std::string::npos ? nombre : nombre.substr(0, k);
    } else if (p == ">" || p[0] == '<') {
        p = nombre;
    }
    // Bit 1 of selector renames layers and bit 2 renames blocks; only slots where libre() is false
    // are renamed. For example, a layer "muros" with prefix "norte" becomes "norte_muros".
    if (selector & 1)
        for (Ccap& c : capl)
            if (!c.libre())
                c.cod = p + "_" + c.cod;
    if (selector & 2)
        for (Cblo& b : blol)
            if (!b.libre())
                b.cod = p + "_" + b.cod;
    ++modificado;
    return 0;
}

int Cdibujo::recorta(const Crecv& r)
{
    for (Ccap& c : capl) {
        for (Cgeo& g : c.geol)
            g.recorta(r);
        // Geometries left with tip 0 after clipping are removed.
        c.geol.erase(
            std::remove_if(c.geol.begin(), c.geol.end(), [](const Cgeo& g) { return g.tip == 0; }),
            c.geol.end());
    }
    rec = r;
    // anal, orden_codigos and the selection are cleared rather than adjusted.
    anal.clear();
    orden_codigos.limpia();
    seleccion.clear();
    // A layer left with no geometry is replaced by a default Ccap.
    for (size_t i = 0; i < capl.size(); ++i)
        if (!capl[i].libre() && capl[i].geol.empty())
            capl[i] = Ccap();
    bool alguno = true;
    // Passes repeat until one finds no unused block, since each pass recounts usos after its
    // removals. usos is indexed from 0, while elimina_bloque takes a number counted from 1.
    while (alguno) {
        alguno = false;
        std::vector<int32_t> usos;
        usos_bloques(usos, false);
        for (size_t i = 0; i < blol.size(); ++i)
            if (!blol[i].libre() && usos[i] == 0) {
                elimina_bloque(static_cast<int>(i) + 1, false, true);
                alguno = true;
            }
    }
    ++modificado;
    return 0;
}

Crecv alinea_caja(Crecv r, int b)
{
    if (b == 0)
        return r;
    // b + 9 gives a column k % 3 and a row k / 3. Column 1 shifts x by -w/2, column 2 by -w and
    // column 0 not at all; row 3 leaves y, row 4 shifts it by -h/2 and row 2 by +h/2. For example,
    // b = 4 gives k = 13, column 1 and row 4, moving the box back by half its width and half its
    // height.
    int k = b + 9;
    int64_t w = ancho_rec(r), h = alto_rec(r);
    int64_t mx = (k % 3 != 0) ? (k % 3) * w / -2 : 0;
    int64_t my = (k / 3 != 3) ? (k / 3 - 3) * h / -2 : 0;
    return {acota(r.x0 + mx), acota(r.y0 + my), acota(r.x1 + mx), acota(r.y1 + my)};
}

void redimensiona_puntos(Cpuntos& pl, int64_t w, int64_t h)
{
    // A single point is treated as a centre: it is moved back by integer halves of w and h and
    // becomes the first of two corners that are w by h apart. For example, w = 41 moves it by -20
    // in x.
    if (pl.size() == 1) {
        Cpunto a = desplaza_punto(pl[0], -(w / 2), -(h / 2));
        pl = {a, desplaza_punto(a, w, h)};
    } else if (pl.size() == 2) {
        // With two points, only the second moves, to the first point offset by (w, h).
        pl[1] = desplaza_punto(pl[0], w, h);
    } else if (pl.size() == 3) {
        // With three points, the third is put at distance w along the line from the first. The
        // second is then taken from perpendicular_a(h) on the line from that new point back to the
        // first. Lists of any other size are left as they are.
        Crecta r(pl[0], pl[2]);
        pl[2] = r.a_distancia(w);
        Crecta s(pl[2], pl[0]);
        pl[1] = s.perpendicular_a(h);
    }
}
