/*
 * Splits the SVG text into groups at each "</g", takes the name and code attributes of a group and
 * the d data of its first path, and turns that path's move, relative line and close commands into
 * closed outlines of one line geometry, each labelled "code·name". Coordinates are gathered as
 * whole units with y negated. The drawing is then computed to find its lower corner, a reference
 * point is set from it, and every point is rewritten in thousandths relative to that reference
 * before a second computation.
 */
#include "framework/drawing/veksvg.h"

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "framework/core/lis.h"
#include "framework/drawing/dibujo.h"
#include "framework/sys/Archivo.h"

namespace
{

// The value of an attribute (its name, "=" and the opening quote) up to the next quote;
// `hay` false when the attribute is absent. A value without a closing quote runs to the end.
std::string_view atributo_svg(std::string_view g, const char* nombre, bool& hay)
{
    // The quote is part of the key, so a name is only found when followed directly by "=" and a
    // quoted value.
    std::string clave = std::string(nombre) + "=\"";
    size_t i = g.find(clave);
    hay = i != std::string_view::npos;
    if (!hay)
        return {};
    i += clave.size();
    size_t f = g.find('"', i);
    return g.substr(i, f == std::string_view::npos ? std::string_view::npos : f - i);
}

// Leading white space, an optional sign and the leading digits; 0 without digits.
double numero_svg(std::string_view t, bool decimal)
{
    size_t i = 0;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i])))
        ++i;
    bool negativo = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negativo = t[i++] == '-';
    double v = 0;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i)
        v = v * 10 + (t[i] - '0');
    // Only values read with `decimal` keep a fraction: " -12.75" gives -12.75 with it and -12
    // without.
    if (decimal && i < t.size() && t[i] == '.') {
        double f = 0.1;
        for (++i; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, f /= 10)
            v += (t[i] - '0') * f;
    }
    return negativo ? -v : v;
}

// One path scan: the geometry receiving closed outlines, the group's label, the points of the
// outline not yet closed, the previous absolute point, the x waiting for its y, and the points
// since the last move.
struct Ctrazo_svg {
    Cgeo* geo;
    std::string texto;
    Cpuntos puntos;
    double px = 0, py = 0, x = 0;
    int cuenta = 0;
};

// Handles the text before each M, comma, l or Z as one number. The first point after M is absolute
// and later ones are relative to the previous point; e.g. "M10,20l5,5Z" gives (10,-20), then
// (15,-25), closed as one outline of two points.
void camino_svg(std::string_view d, Ctrazo_svg& t)
{
    size_t inicio = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        const char c = d[i];
        if (c != 'M' && c != ',' && c != 'l' && c != 'Z')
            continue;
        std::string_view token = d.substr(inicio, i - inicio);
        inicio = i + 1;
        if (c == 'M') {
            t.cuenta = 0;
            t.px = t.py = 0;
        } else if (c == ',') {
            t.x = numero_svg(token, true);
        } else {
            // SVG y grows downward, so y is negated; it is read without a fraction.
            double y = -std::trunc(numero_svg(token, false));
            double x = t.x;
            // cuenta is 0 only right after M, which makes that point absolute.
            if (t.cuenta) {
                x += t.px;
                y += t.py;
            }
            t.px = x, t.py = y;
            // Whole metres for now; the closing step turns them into millimetres.
            t.puntos.push_back({redondea(x), redondea(y)});
            ++t.cuenta;
            if (c == 'Z') {
                t.geo->punl.insert(t.geo->punl.end(), t.puntos.begin(), t.puntos.end());
                // The outline is stored as a datum with a negative point count, and texl is grown
                // to the datum count so the label sits at the datum's index.
                t.geo->datl.push_back(-static_cast<int32_t>(t.puntos.size()));
                t.geo->texl.resize(t.geo->datl.size());
                t.geo->texl.back() = t.texto;
                t.puntos.clear();
            }
        }
    }
}

} // namespace

int importa_svg(const char* texto, size_t n, Cdibujo& d)
{
    d.libera();
    d.capl.push_back(Ccap());
    Ccap& capa = d.capl.back();
    capa.cod = "SVG";
    capa.geol.push_back(Cgeo());
    Cgeo& geo = capa.geol.back();
    geo.tip = 'L';

    // A null text reads as empty, so no group is found and only the empty layer and geometry are
    // set up.
    std::string_view s(texto ? texto : "", texto ? n : 0);
    size_t p = 0;
    for (;;) {
        size_t fin = s.find("</g", p);
        if (fin == std::string_view::npos)
            break;
        std::string_view segmento = s.substr(p, fin - p);
        p = fin + 3;
        // A group is the text from its last "<g" up to its closing "</g"; its attributes are
        // looked up in all of that text, the inner path included.
        size_t g = segmento.rfind("<g");
        if (g == std::string_view::npos)
            break;
        std::string_view grupo = segmento.substr(g + 2);
        bool hay_nombre, hay_codigo;
        std::string_view nombre = atributo_svg(grupo, "NOMBRE", hay_nombre);
        std::string_view codigo = atributo_svg(grupo, "PROVMUN", hay_codigo);
        // The code is the first of PROVMUN, COD_PROV and CODCOMU present; with none it is empty
        // and the label starts with the separator.
        if (!hay_codigo)
            codigo = atributo_svg(grupo, "COD_PROV", hay_codigo);
        if (!hay_codigo)
            codigo = atributo_svg(grupo, "CODCOMU", hay_codigo);
        size_t camino = grupo.find("<path ");
        // A group without a path or a complete d value ends the whole scan; the groups already
        // read stay.
        if (camino == std::string_view::npos)
            break;
        std::string_view resto = grupo.substr(camino);
        size_t datos = resto.find("d=\"");
        if (datos == std::string_view::npos)
            break;
        size_t cierre = resto.find('"', datos + 3);
        if (cierre == std::string_view::npos)
            break;
        // A fresh state per group, so points of an outline that Z never closes are dropped.
        Ctrazo_svg t{&geo, std::string(codigo) + "\xB7" + std::string(nombre), {}};
        camino_svg(resto.substr(datos + 3, cierre - datos - 3), t);
    }

    Centrada e;
    e.nivel = 0;
    e.expandido = -1;
    e.indice = 1;
    d.orden_capas.agrega(e);
    (void)d.calcula();
    // The first calcula gives the bounds in whole units; the reference is the lower corner divided
    // by 1000 and rounded, e.g. x0 = 432150 gives refx 432, and a point at 432200 becomes (432200
    // - 432000) * 1000 = 200000.
    const double ox = d.rec.x0 / 1000.0, oy = d.rec.y0 / 1000.0;
    d.refx = redondea(ox);
    d.refy = redondea(oy);
    // The bounds are computed again once every point is converted.
    for (Cpunto& q : geo.punl)
        q = {redondea((q.x - 1000.0 * d.refx) * 1000.0),
             redondea((q.y - 1000.0 * d.refy) * 1000.0)};
    (void)d.calcula();
    ++d.modificado;
    return 0;
}

int lee_svg(const char* archivo, Cdibujo& d)
{
    // The drawing is emptied before reading, so it is left empty when the file cannot be read.
    d.libera();
    Clis texto(1);
    if (int e = arclee(archivo, texto))
        return e;
    return importa_svg(texto.datos(), static_cast<size_t>(texto.numero()), d);
}
