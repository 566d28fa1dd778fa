// Variables held in datum texts ("name=value;" fields) and envelopes of closed figures: remove
// a variable, move data into layers or drawing files by value, outline layers or values.
#include <algorithm>
#include <cstring>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/drawing/dibujo.h"
#include "framework/sys/caminos.h"

namespace
{

// The name without blanks and control characters, at most 255 bytes.
std::string limpia_nombre(const char* n)
{
    // Bytes at or below 32 (space, tab, control characters) are dropped, while bytes of 128 and up
    // pass because the test is unsigned, so UTF-8 names survive; a null pointer gives an empty
    // name. Example: " a b\t" becomes "ab".
    std::string r;
    for (const char* p = n ? n : ""; *p && r.size() < 255; ++p)
        if (static_cast<unsigned char>(*p) > 32)
            r += *p;
    return r;
}

// End of the field starting at i: the next ';' outside quotes, or the end.
size_t fin_campo(const std::string& t, size_t i)
{
    // Holds the quote character that opened the current quoted run, or 0; a run opened with ' ends
    // only at the next ', so a " inside it is plain text. An unclosed quote runs the field to the
    // end of the text. Example: in "a='x;y';b=1" from 0 the result is 7, not 4.
    char comilla = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (comilla) {
            if (c == comilla)
                comilla = 0;
        } else if (c == '\'' || c == '"') {
            comilla = c;
        } else if (c == ';') {
            return i;
        }
    }
    return t.size();
}

// Trimmed, without one pair of enclosing quotes or brackets.
std::string valor_limpio(const std::string& v)
{
    // Only one pair is stripped, and only when the first and last characters match as a pair:
    // "((x))" gives "(x)", while "(x]" is kept whole.
    std::string s = recortado(v);
    if (s.size() >= 2) {
        char a = s.front(), z = s.back();
        if ((a == '"' && z == '"') || (a == '\'' && z == '\'') || (a == '(' && z == ')') ||
            (a == '[' && z == ']') || (a == '{' && z == '}'))
            s = recortado(s.substr(1, s.size() - 2));
    }
    return s;
}

// A value names a file next to the drawing only when it is one plain name component.
bool componente_seguro(const std::string& v)
{
    // Rejects empty values, the relative names "." and "..", values over 200 bytes, control
    // characters, path separators, the drive colon and wildcard and redirection characters, so the
    // value cannot leave the drawing's folder. Bytes of 128 and up are accepted.
    if (v.empty() || v == "." || v == ".." || v.size() > 200)
        return false;
    for (unsigned char c : v)
        if (c < 32 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '<' ||
            c == '>' || c == '|' || c == '"')
            return false;
    return true;
}

// A trimmed value with the 1-based layer, geometry and datum numbers where it was found.
struct Cvariable {
    std::string valor;
    int ci = 0, gi = 0, di = 0;
};

// Strict order for std::sort, built on compara_variables.
bool menor_variable(const Cvariable& a, const Cvariable& b)
{
    return compara_variables(a.valor, a.ci, a.gi, a.di, b.valor, b.ci, b.gi, b.di) < 0;
}

// The first byte is tested before the full compara_texto against "ERROR", so most codes are
// rejected cheaply.
bool es_error(const std::string& cod)
{
    return !cod.empty() && cod[0] == 'E' && compara_texto(cod.c_str(), "ERROR", 0) == 0;
}

} // namespace

// Finds the first field whose name matches and returns 1; the value is appended to *valor, not
// assigned. With quita the field is cut out of texto. A null or empty name gives 0.
int busca_variable(std::string& texto, const char* nombre, std::string* valor, bool quita)
{
    if (!nombre || !*nombre)
        return 0;
    const size_t ln = std::strlen(nombre);
    for (size_t i = 0; i <= texto.size();) {
        size_t f = fin_campo(texto, i);
        // The name must start the field exactly, with no leading blanks; the first byte is
        // compared as is and the rest through compara_texto. "f - i > ln" keeps texto[i + ln]
        // inside the field, and the value may be empty. Example: in "a=1;b=2" with nombre "b", the
        // second field gives i=4, f=7 and the value "2".
        if (f - i > ln && texto[i] == nombre[0] && texto[i + ln] == '=' &&
            compara_texto(texto.substr(i, ln).c_str(), nombre, 0) == 0) {
            if (valor)
                valor->append(texto, i + ln + 1, f - i - ln - 1);
            if (quita)
                texto.erase(i, f < texto.size() ? f + 1 - i : f - i);
            return 1;
        }
        if (f >= texto.size())
            break;
        i = f + 1;
    }
    return 0;
}

int compara_variables(const std::string& va, int ca, int ga, int da, const std::string& vb, int cb,
                      int gb, int db)
{
    // Values are grouped by their first byte as unsigned before compara_texto ranks them; equal
    // values are then ordered by layer, geometry and datum, which keeps the order of a sort
    // repeatable.
    unsigned char a0 = va.empty() ? 0 : va[0], b0 = vb.empty() ? 0 : vb[0];
    if (a0 != b0)
        return a0 < b0 ? -1 : 1;
    if (int c = compara_texto(va.c_str(), vb.c_str(), 0))
        return c;
    if (ca != cb)
        return ca < cb ? -1 : 1;
    if (ga != gb)
        return ga < gb ? -1 : 1;
    return da < db ? -1 : (da > db ? 1 : 0);
}

// Keeps the order of orden_capas.l and gives 1-based indices into capl, skipping entries out of
// range, inactive or diffuse ones, free layers and layers whose code reads as an error.
std::vector<int> Cdibujo::capas_visibles() const
{
    std::vector<int> r;
    for (const Centrada& e : orden_capas.l)
        if (e.indice >= 1 && e.indice <= static_cast<int>(capl.size()) && !e.inactiva &&
            !e.difusa && !capl[e.indice - 1].libre() && !es_error(capl[e.indice - 1].cod))
            r.push_back(e.indice);
    return r;
}

namespace
{

// Visits the data of the layers taken part, geometries and data from the last; `f` answers
// nonzero to stop. 1 when interrupted.
template <class F> int recorre_datos(Cdibujo& d, F f)
{
    // Geometries and data are walked from last to first so that removing the current datum, or
    // data after it, does not shift those still to visit.
    for (int ci : d.capas_visibles()) {
        for (int gi = static_cast<int>(d.capl[ci - 1].geol.size()); gi >= 1; --gi) {
            for (int di = d.capl[ci - 1].geol[gi - 1].numero_datos(); di >= 1; --di) {
                // A nonzero answer from aviso_texto is taken as a request to stop.
                if (aviso_texto("%s: %d : %d", d.capl[ci - 1].cod.c_str(), gi, di))
                    return 1;
                // Bounds are checked again because an earlier call of f may have shrunk the lists.
                if (gi > static_cast<int>(d.capl[ci - 1].geol.size()) ||
                    di > d.capl[ci - 1].geol[gi - 1].numero_datos())
                    continue;
                // Any nonzero result of f stops the walk and is returned as it stands.
                if (int r = f(ci, gi, di))
                    return r;
            }
        }
    }
    return 0;
}

// The trimmed values of variable `n` in the data taken part, in the order of
// menor_variable. 1 when interrupted.
int valores_variable(Cdibujo& d, const std::string& n, std::vector<Cvariable>& l)
{
    // The text is copied because busca_variable takes a changeable string even when it only reads.
    // Values are trimmed with recortado, not valor_limpio, so quotes and brackets stay.
    int r = recorre_datos(d, [&](int ci, int gi, int di) {
        const char* t = d.capl[ci - 1].geol[gi - 1].texto(di - 1);
        std::string b = t ? t : "", v;
        if (t && busca_variable(b, n.c_str(), &v, false))
            l.push_back({recortado(v), ci, gi, di});
        return 0;
    });
    if (r)
        return r;
    // Sorting puts equal values next to each other; the callers rely on this to handle one run of
    // equal values at a time.
    std::sort(l.begin(), l.end(), menor_variable);
    return 0;
}

} // namespace

int Cdibujo::elimina_variable(const char* nombre)
{
    // A name that cleans to nothing matches no field, so no datum changes. The result is 1 when
    // interrupted, else 0; modificado grows once per datum changed.
    const std::string n = limpia_nombre(nombre);
    return recorre_datos(*this, [&](int ci, int gi, int di) {
        Cgeo& g = capl[ci - 1].geol[gi - 1];
        const char* t = g.texto(di - 1);
        if (!t)
            return 0;
        std::string b = t;
        if (busca_variable(b, n.c_str(), nullptr, true)) {
            g.pon_texto(di - 1, b.c_str());
            ++modificado;
        }
        return 0;
    });
}

int Cdibujo::variable_a_capas(const char* nombre)
{
    // A datum whose cleaned value names a layer that neither exists nor can be created keeps its
    // text and place.
    const std::string n = limpia_nombre(nombre);
    return recorre_datos(*this, [&](int ci, int gi, int di) {
        const char* t = capl[ci - 1].geol[gi - 1].texto(di - 1);
        if (!t)
            return 0;
        std::string b = t, v;
        if (!busca_variable(b, n.c_str(), &v, true))
            return 0;
        v = valor_limpio(v);
        int k = busca_capa(v.c_str(), 0, false);
        // A value with no layer of that name gets a new layer, named after the value.
        if (!k)
            k = crea_capa(v.c_str(), v.c_str(), true);
        // Returning before pon_texto leaves the field in the text when the datum is already in the
        // named layer.
        if (!k || k == ci)
            return 0; // the datum stays where it is, with its text
        Cgeo& g = capl[ci - 1].geol[gi - 1];
        // The text without the field is written before the datum is read, so the moved copy no
        // longer carries the variable; if a later step fails, the datum stays in its layer with
        // the field already removed.
        g.pon_texto(di - 1, b.c_str());
        Centidad e;
        e.ci = ci;
        e.gi = gi;
        if (e.lee(g, di - 1) != 0)
            return 0;
        int gj = busca_geometria(k, g.tip, g.bloi, true, nullptr);
        // gj below 1 means no geometry of the same type and block was found in the target layer.
        if (gj < 1)
            return 0;
        if (capl[k - 1].geol[gj - 1].inserta(e, false) < 0)
            return 0;
        capl[k - 1].geol[gj - 1].extension();
        // The source datum is removed only after the insert succeeded, so a failed move never
        // loses it; removing di - 1 is possible mid-walk because data are visited downwards.
        capl[ci - 1].geol[gi - 1].elimina(di - 1, false);
        ++modificado;
        return 0;
    });
}

int Cdibujo::variable_a_mapas(const char* nombre)
{
    const std::string n = limpia_nombre(nombre);
    std::vector<Cvariable> l;
    if (int r = valores_variable(*this, n, l))
        return r;
    // Every value names a file beside the drawing: refuse the lot before writing any.
    for (const Cvariable& v : l)
        if (!componente_seguro(v.valor))
            return error_mensaje("%s (%s)", LEN("Nombre de archivo no válido"), v.valor.c_str()),
                   -1;
    // Files go into the folder of the drawing's own file, or the working folder when the drawing
    // has none.
    const char* c = arc.empty() ? nullptr : arccamino(arc.c_str(), true);
    const std::string carpeta = c ? c : ".";
    // The copy keeps the layer list, so layer numbers found in this drawing (v.ci) still index
    // w.capl.
    Cdibujo w;
    if (w.copia(*this))
        return -1;
    // Empties every geometry list of the copy but keeps its layers, and clears w.arc, which holds
    // the value of the file being filled.
    auto vacia = [&w] {
        w.arc.clear();
        for (Ccap& x : w.capl)
            x.geol.clear();
    };
    // Writes the data gathered for the current value to "<folder>/<value>.vek" without the
    // variable itself, then empties the copy for the next value. Nothing is written while no value
    // is current.
    auto guarda = [&]() -> int {
        if (w.arc.empty())
            return 0;
        const std::string ruta = carpeta + "/" + w.arc + ".vek";
        w.elimina_variable(n.c_str());
        w.arc.clear();
        if (int e = w.graba(ruta.c_str()))
            return e;
        vacia();
        return 0;
    };
    vacia();
    const int total = static_cast<int>(l.size());
    for (int i = 0; i < total; ++i) {
        const Cvariable& v = l[i];
        if (aviso_texto("%s: %d / %d", v.valor.c_str(), i + 1, total))
            return 1;
        // Because the list is sorted, each change of value closes the previous file. Example:
        // values a, a, b give a.vek with two data, then b.vek with one.
        if (v.valor != w.arc) {
            if (int e = guarda())
                return e;
            w.arc = v.valor;
        }
        Centidad e;
        // Data that cannot be read are skipped; their value still decides the file name.
        if (e.lee(capl[v.ci - 1].geol[v.gi - 1], v.di - 1) != 0)
            continue;
        const Cgeo& g = capl[v.ci - 1].geol[v.gi - 1];
        int gj = w.busca_geometria(v.ci, g.tip, g.bloi, true, nullptr);
        if (gj >= 1) {
            w.capl[v.ci - 1].geol[gj - 1].inserta(e, false);
            w.capl[v.ci - 1].geol[gj - 1].extension();
        }
    }
    // Writes the last group; an empty list writes no file and returns 0.
    return guarda();
}

int agrega_polilinea_red(Cpoligonal& red, const Cpuntos& pl)
{
    return red.agrega_copia(pl);
}

namespace
{

// Builds the network in envelope mode and appends its closed outlines to the geometry.
int vuelca_envolvente(Cpoligonal& red, Cgeo& g, const std::string& texto)
{
    // An empty network returns at once and leaves the geometry as it was.
    if (red.lineas.empty())
        return 0;
    // A nonzero result from building the network stops here, before any outline is added.
    if (int r = red.red(0, true, nullptr))
        return r;
    // Only closed lines, whose first point equals the last, become outlines: the repeated point is
    // dropped and at least three distinct vertices are needed. Example: a square of 5 points is
    // appended as 4; open lines are skipped.
    for (Cpuntos& l : red.lineas) {
        if (l.size() > 1 && l.front() == l.back())
            l.pop_back();
        else
            continue;
        if (l.size() > 2)
            g.agrega_puntos(l, true, texto.empty() ? nullptr : texto.c_str(), false);
    }
    g.extension();
    return 0;
}

void agrega_cerrada(Cpoligonal& red, const Centidad& e)
{
    // Only closed entities with points take part; others are ignored.
    if (!e.cerrada || e.punl.empty())
        return;
    Cpuntos p = e.punl;
    // The first point is repeated at the end so that vuelca_envolvente recognises the line as
    // closed.
    p.push_back(p.front());
    agrega_polilinea_red(red, p);
}

} // namespace

int Cdibujo::envolvente(const char* origen, const char* destino, const char* texto)
{
    const std::string o = limpia_nombre(origen), d = limpia_nombre(destino);
    int co = busca_capa(o.c_str(), 0, false);
    // Returns 1 when the origin layer is not found or the destination cannot be found or made.
    if (!co)
        return 1;
    int cd = busca_capa(d.c_str(), 1, true);
    if (!cd)
        return 1;
    Ccap& dst = capl[cd - 1];
    // Whatever the destination held is discarded before any outline is built.
    dst.geol.clear();
    Cgeo nueva;
    nueva.tip = 'L';
    Cpoligonal red;
    const Ccap& src = capl[co - 1];
    const int ng = static_cast<int>(src.geol.size());
    for (int gi = 0; gi < ng; ++gi) {
        if (aviso_texto("%d / %d", gi + 1, ng))
            return 1;
        const Cgeo& g = src.geol[gi];
        // Only geometries of type 'L' are read.
        if (g.tip != 'L')
            continue;
        Centidad e;
        for (int da = 0; da < g.numero_datos(); ++da)
            if (e.lee(g, da) == 0)
                agrega_cerrada(red, e);
    }
    // A given text is used even if empty; only a null texto falls back to the drawing's file name,
    // or an empty text when the drawing has no file.
    std::string t = texto ? texto : "";
    if (!texto) {
        const char* a = arc.empty() ? nullptr : arcnombre(arc.c_str(), false);
        t = a ? a : "";
    }
    if (int r = vuelca_envolvente(red, nueva, t))
        return r;
    // Exactly one geometry is added, even when no outline was found.
    capl[cd - 1].geol.push_back(std::move(nueva));
    ++modificado;
    return 0;
}

int Cdibujo::envolventes_variable(const char* nombre)
{
    const std::string n = limpia_nombre(nombre);
    // The layer "envolvente" is emptied on every call, so earlier results are replaced.
    int cd = busca_capa("envolvente", 1, true);
    if (!cd)
        return 1;
    capl[cd - 1].geol.clear();
    std::vector<Cvariable> l;
    if (int r = valores_variable(*this, n, l))
        return r;
    Cgeo nueva;
    nueva.tip = 'L';
    Cpoligonal red;
    std::string actual;
    bool hay = false;
    const int total = static_cast<int>(l.size());
    for (int i = 0; i < total; ++i) {
        if (aviso_texto("%d / %d", i + 1, total))
            return 1;
        // Each run of equal values forms one network; when the value changes the previous run is
        // outlined and tagged with "name=value;". Example: values x, x, y give outlines tagged
        // "n=x;" from two data, then "n=y;" from one.
        if (!hay || l[i].valor != actual) {
            if (hay)
                if (int e = vuelca_envolvente(red, nueva, n + "=" + actual + ";"))
                    return e;
            actual = l[i].valor;
            hay = true;
            red.vacia();
            // Only shows the value; its result is not checked.
            aviso_texto("%s", actual.c_str());
        }
        Centidad e;
        if (e.lee(capl[l[i].ci - 1].geol[l[i].gi - 1], l[i].di - 1) == 0)
            agrega_cerrada(red, e);
    }
    // Outlines the last run; with no values the layer ends with one empty geometry.
    if (hay)
        if (int e = vuelca_envolvente(red, nueva, n + "=" + actual + ";"))
            return e;
    capl[cd - 1].geol.push_back(std::move(nueva));
    ++modificado;
    return 0;
}

// Moves every point of every geometry in the visible layers by d.x, d.y; modificado grows once per
// layer, and 1 is returned when interrupted.
int Cdibujo::desplaza_capas(Cpunto d)
{
    for (int ci : capas_visibles()) {
        if (aviso_texto("%s", capl[ci - 1].cod.c_str()))
            return 1;
        for (Cgeo& g : capl[ci - 1].geol) {
            for (Cpunto& p : g.punl)
                p = desplaza_punto(p, d.x, d.y);
            g.extension();
        }
        ++modificado;
    }
    return 0;
}
