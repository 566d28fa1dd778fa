// The DXF image: vocabulary and colours, the pair reader, the completion into plain
// polylines in world coordinates, entity geometry, extents and measurements.
#include "framework/drawing/dxf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/regini.h"

namespace
{

// Angular step used to flatten arcs, circles and ellipses into polylines. A full turn divided by
// it is about 72, so a whole circle comes out as roughly 73 sampled points plus the exact end
// point.
constexpr double SIGMA = 0.08726646259971647; // 5 degrees

// Packs the three channels with red in the low byte, green in the second and blue in the third.
// For example rgb(255, 0, 0) is 0x0000FF and rgb(0, 0, 255) is 0xFF0000; indice_color_cercano
// unpacks them in the same order.
COLORREF_DXF rgb(int r, int g, int b)
{
    return static_cast<COLORREF_DXF>(r) | (static_cast<COLORREF_DXF>(g) << 8) |
           (static_cast<COLORREF_DXF>(b) << 16);
}

// Treats an extrusion vector as the world Z axis when both x and y are within TOLERANCIA and z is
// near 0 or near 1. An all-zero vector therefore counts as plane too. completa uses this to decide
// which entities need no OCS-to-world transform.
bool plana(const double e[3])
{
    return (std::fabs(e[0]) < TOLERANCIA && std::fabs(e[1]) < TOLERANCIA &&
            (std::fabs(e[2]) < TOLERANCIA || std::fabs(e[2] - 1) < TOLERANCIA));
}

// The same test with exact comparisons and no tolerance. The circle, ellipse and spline
// conversions use it to decide whether to warn, rotate or reset the extrusion.
bool exacta_plana(const double e[3])
{
    return e[0] == 0 && e[1] == 0 && (e[2] == 0 || e[2] == 1);
}

/// Longest decimal prefix, blanks skipped; 0 when none.
double numero(const char* s)
{
    // strtod also skips leading blanks and accepts exponents and infinity/NaN spellings. That is
    // why the arc and ellipse samplers check their parameters with isfinite before looping.
    return std::strtod(s, nullptr);
}

// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3. It then saturates at ±2147483647, so
// the cast to int32_t never receives an out-of-range finite value; TEXT rotations and width
// factors pass through here.
int32_t redondo(double v)
{
    double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    if (r > 2147483647.0)
        return 2147483647;
    if (r < -2147483647.0)
        return -2147483647;
    return static_cast<int32_t>(r);
}

// Sorts a name table with compara_texto mode 0. stable_sort keeps file order among names that
// compare equal, and busca_nombre then finds the first of them.
template <class T> void ordena_nombres(std::vector<T>& l)
{
    std::stable_sort(l.begin(), l.end(), [](const T& a, const T& b) {
        return compara_texto(a.nombre.c_str(), b.nombre.c_str(), 0) < 0;
    });
}

// Linear scan for an exact byte match that returns the 1-based position, or 0 when no entry
// matches. Layer, block, style and line-type indices stored in entities are these positions, so
// they are only meaningful for the table order at the time of the lookup.
template <class T> int busca_nombre(const std::vector<T>& l, const std::string& n)
{
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].nombre == n)
            return static_cast<int>(i) + 1;
    return 0;
}

} // namespace

// Copies only the attributes that derived entities inherit: line type, layer, colour, paper-space
// flag, lineweight, thickness and extrusion. Geometry is left untouched, which lets hatch borders,
// mesh edges and converted curves keep their source entity's look.
void Cdxfent::copia_comunes(const Cdxfent& o)
{
    tlin = o.tlin;
    capa = o.capa;
    color = o.color;
    papel = o.papel;
    grosor = o.grosor;
    espesor = o.espesor;
    std::copy(o.ext, o.ext + 3, ext);
}

// Vocabulary and colours.

const char* nombre_entidad_dxf(int tipo, int corto)
{
    // Both tables are indexed by the entity kind number; any kind outside 0..22 returns null. This
    // is why completa names HATCH by hand when it logs an unsupported extrusion.
    static const char* const largos[] = {
        "POINT",    "LINE",   "XLINE",  "MLINE",  "RAY",    "CIRCLE",  "ELLIPSE",  "ARC",
        "TRACE",    "SOLID",  "TEXT",   "MTEXT",  "SHAPE",  "INSERT",  "ATTDEF",   "ATTRIB",
        "POLYLINE", "VERTEX", "SPLINE", "3DLINE", "3DFACE", "3DSOLID", "DIMENSION"};
    static const char* const cortos[] = {"poi", "lin", "xli", "mli", "ray", "cir", "ell", "arc",
                                         "tra", "sol", "tex", "mte", "sha", "ins", "atd", "atr",
                                         "pol", "ver", "spl", "l3d", "f3d", "s3d", "dim"};
    if (tipo < 0 || tipo > 22)
        return nullptr;
    return corto ? cortos[tipo] : largos[tipo];
}

// Sixteen display names for colour indices 0..15; any other index returns null.
const char* nombre_color(int i)
{
    static const char* const n[] = {"blanco",      "rojo",        "amarillo",       "verde",
                                    "cián",        "azul",        "magenta",        "negro",
                                    "gris",        "rojo oscuro", "marrón oscuro",  "verde oscuro",
                                    "cian oscuro", "azul oscuro", "magenta oscuro", "gris oscuro"};
    return i >= 0 && i <= 15 ? n[i] : nullptr;
}

// Maps a colour index 0..255 to a packed colour, returning 0 outside that range. Indices below 10
// come from the base table, 250..255 from a grey ramp, four indices are fixed by hand, and the
// rest are built from a hue wheel.
COLORREF_DXF rgb_aci(int i)
{
    static const int base[10][3] = {{0, 0, 0},       {255, 0, 0},    {255, 255, 0}, {0, 255, 0},
                                    {0, 255, 255},   {0, 0, 255},    {255, 0, 255}, {255, 255, 255},
                                    {128, 128, 128}, {192, 192, 192}};
    if (i < 0 || i > 255)
        return 0;
    if (i < 10)
        return rgb(base[i][0], base[i][1], base[i][2]);
    if (i >= 250) {
        static const int g[] = {51, 91, 132, 173, 214, 255};
        return rgb(g[i - 250], g[i - 250], g[i - 250]);
    }
    switch (i) {
    case 58:
        return rgb(66, 66, 0);
    case 59:
        return rgb(66, 66, 38);
    case 125:
        return rgb(76, 153, 132);
    case 203:
        return rgb(178, 120, 204);
    default:
        break;
    }
    // h picks the hue in 15-degree steps and j the shade within it. valores[j / 2] gives the
    // brightness; an odd j lightens the shade halfway towards that brightness. Worked example,
    // index 10: h 0, j 0, so the result is 255 in the first channel and 0 in the others. Index 11:
    // j 1, giving 255, 127, 127.
    const int h = (i - 10) / 10, j = (i - 10) % 10;
    static const int valores[] = {255, 204, 153, 127, 76};
    const double v = valores[j / 2];
    const double grados = h * 15.0;
    auto canal = [&](double desfase) {
        // The hue wheel: full from -60 to 60 about the channel's hue, ramps over 60 degrees.
        double d = std::fmod(grados - desfase + 540.0, 360.0) - 180.0;
        d = std::fabs(d);
        if (d <= 60)
            return 1.0;
        if (d >= 120)
            return 0.0;
        return (120 - d) / 60.0;
    };
    double f[3] = {canal(0), canal(120), canal(240)};
    int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = static_cast<int>(std::floor(j % 2 == 0 ? v * f[k] : v * (1 + f[k]) / 2));
    return rgb(c[0], c[1], c[2]);
}

// Brute-force search over all 256 indices by squared RGB distance. With strict less-than, a tie
// keeps the lower index, and an exact match ends with distance 0.
int indice_color_cercano(COLORREF_DXF c)
{
    int mejor = 0;
    // -1 marks that no distance has been taken yet, so index 0 always seeds the comparison.
    long md = -1;
    for (int i = 0; i < 256; ++i) {
        COLORREF_DXF a = rgb_aci(i);
        long dr = long(a & 255) - long(c & 255), dg = long((a >> 8) & 255) - long((c >> 8) & 255),
             db = long((a >> 16) & 255) - long((c >> 16) & 255);
        long d = dr * dr + dg * dg + db * db;
        if (md < 0 || d < md) {
            md = d;
            mejor = i;
        }
    }
    return mejor;
}

// Converts a colour field to a colour index. BYLAYER is 256 and BYBLOCK is 0, matched before
// upper-casing and so only in upper case. Named colours match in either language after the
// caller's string is upper-cased in place. Otherwise the leading decimal number is used when it is
// in 0..256 ("12abc" gives 12), and anything else, negatives included, becomes 7.
int color_dxf(std::string& t)
{
    if (t == "BYLAYER" || t == "PORCAPA")
        return 256;
    if (t == "BYBLOCK" || t == "PORBLOQUE")
        return 0;
    for (char& c : t)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const struct {
        const char *a, *b;
        int v;
    } nombres[] = {{"ROJO", "RED", 1},    {"AMARILLO", "YELLOW", 2}, {"VERDE", "GREEN", 3},
                   {"CIANO", "CYAN", 4},  {"AZUL", "BLUE", 5},       {"MAGENTA", "MAGENTA", 6},
                   {"BLANCO", "WHITE", 7}};
    for (const auto& n : nombres)
        if (t == n.a || t == n.b)
            return n.v;
    long v = std::strtol(t.c_str(), nullptr, 10);
    return v >= 0 && v <= 256 ? static_cast<int>(v) : 7;
}

// The image.

void Cdxf::inicia()
{
    // Clears the image and reloads the three display settings from the "dxf" section, 0 when
    // unset. mfon and mbyn steer rgb_color, and mlim makes lee_texto always measure extents
    // instead of trusting the header.
    texto.clear();
    xmin = ymin = xmax = ymax = 0;
    mfon = inilee_entero("dxf", "mfon", 0);
    mbyn = inilee_entero("dxf", "mbyn", 0);
    mlim = inilee_entero("dxf", "mlim", 0);
    oculta_congeladas = 0;
    varl.clear();
    tipl.clear();
    capl.clear();
    estl.clear();
    blol.clear();
    registro.clear();
}

// Empties the tables and the raw text like inicia, but keeps the settings, the extents and
// oculta_congeladas.
void Cdxf::libera()
{
    varl.clear();
    tipl.clear();
    capl.clear();
    estl.clear();
    blol.clear();
    texto.clear();
    registro.clear();
}

// Recounts how many times each layer and block is referenced. Each block's own layer and each
// entity's layer count toward layers; INSERT and DIMENSION entities count toward their target
// block. Indices outside the tables are ignored, so the counts are only right after completa has
// resolved block references.
void Cdxf::cuenta_usos()
{
    for (Cdxfcap& c : capl)
        c.usos = 0;
    for (Cdxfblo& b : blol)
        b.usos = 0;
    auto capa = [&](int i) {
        if (i >= 1 && i <= static_cast<int>(capl.size()))
            ++capl[i - 1].usos;
    };
    for (const Cdxfblo& b : blol) {
        capa(b.capa);
        for (const Cdxfent& e : b.entl) {
            capa(e.capa);
            if ((e.tip == DXF_INSERT || e.tip == DXF_DIMENSION) && e.bloque >= 1 &&
                e.bloque <= static_cast<int>(blol.size()))
                ++blol[e.bloque - 1].usos;
        }
    }
}

// BYLAYER and BYBLOCK return the pseudo-indices 256 and 0, and real line types return their
// 1-based position. With agrega, an unknown name is appended, so an entity naming an undefined
// line type still gets a stable index.
int Cdxf::busca_tipo_linea(const std::string& n, bool agrega)
{
    if (n == "BYLAYER" || n == "PORCAPA")
        return 256;
    if (n == "BYBLOCK" || n == "PORBLOQUE")
        return 0;
    if (int i = busca_nombre(tipl, n))
        return i;
    if (!agrega)
        return 0;
    tipl.emplace_back().nombre = n;
    return static_cast<int>(tipl.size());
}

// A layer created on first reference gets line type 256 and colour 7, the same defaults tablas
// gives a LAYER record before its fields are read.
int Cdxf::busca_capa(const std::string& n, bool agrega)
{
    if (int i = busca_nombre(capl, n))
        return i;
    if (!agrega)
        return 0;
    Cdxfcap c;
    c.nombre = n;
    c.tlin = 256;
    c.color = 7;
    capl.push_back(c);
    return static_cast<int>(capl.size());
}

int Cdxf::busca_estilo(const std::string& n, bool agrega)
{
    if (int i = busca_nombre(estl, n))
        return i;
    if (!agrega)
        return 0;
    estl.emplace_back().nombre = n;
    return static_cast<int>(estl.size());
}

int Cdxf::busca_variable(const std::string& n) const
{
    return busca_nombre(varl, n);
}

int Cdxf::busca_bloque(const std::string& n) const
{
    return busca_nombre(blol, n);
}

// Inverse of busca_tipo_linea. The two pseudo-indices give their keywords, and an unknown index
// gives an empty string.
std::string Cdxf::nombre_tipo_linea(int i) const
{
    if (i == 256)
        return "BYLAYER";
    if (i == 0)
        return "BYBLOCK";
    return i >= 1 && i <= static_cast<int>(tipl.size()) ? tipl[i - 1].nombre : std::string();
}

// Any index outside 1..255, including BYBLOCK 0, BYLAYER 256 and negatives, or any index at all
// when mbyn is set, falls back to 7. Index 7 is white on background mode 0 and 0 otherwise. With
// mfon 2 every channel at 255 drops to 191, so channels 255, 128, 0 become 191, 128, 0.
COLORREF_DXF Cdxf::rgb_color(int i) const
{
    if (i < 1 || i > 255 || mbyn)
        i = 7;
    if (i == 7)
        return mfon == 0 ? rgb(255, 255, 255) : 0;
    COLORREF_DXF c = rgb_aci(i);
    if (mfon == 2) {
        COLORREF_DXF r = 0;
        for (int k = 0; k < 3; ++k) {
            COLORREF_DXF v = (c >> (8 * k)) & 255;
            r |= (v == 255 ? 191u : v) << (8 * k);
        }
        c = r;
    }
    return c;
}

// b is a 0-based block index and ci the 1-based layer of the insert that places it. A BYLAYER line
// type takes the entity layer's type unless that layer is "0" or itself BYLAYER, and then the
// inserting layer's type when that is set. trazos says whether the resolved type has dash entries.
COLORREF_DXF Cdxf::color_entidad(int b, const Cdxfent& e, int ci, bool& trazos) const
{
    auto capa = [&](int i) -> const Cdxfcap* {
        return i >= 1 && i <= static_cast<int>(capl.size()) ? &capl[i - 1] : nullptr;
    };
    const Cdxfcap* ce = capa(e.capa);
    const Cdxfcap* cins = capa(ci);
    const bool cero = ce && ce->nombre == "0";
    int t = e.tlin;
    if (t == 256) {
        int tc = ce ? ce->tlin : 256;
        if (!cero && tc != 256)
            t = tc;
        else
            t = cins && cins->tlin != 256 ? cins->tlin : tc;
    }
    trazos =
        t != 0 && t != 256 && t >= 1 && t <= static_cast<int>(tipl.size()) && tipl[t - 1].n != 0;
    // Colour starts from the entity's layer. In model space or a block without a layer, the
    // entity's own colour wins unless BYLAYER, and BYBLOCK gives 7. Inside a layered block,
    // BYLAYER on layer "0" takes the inserting (or block) layer's colour, and BYBLOCK takes the
    // block's colour. The abs undoes the negative colour stored for layers that are off.
    int color = ce ? ce->color : 7;
    const Cdxfblo* bl = b >= 0 && b < static_cast<int>(blol.size()) ? &blol[b] : nullptr;
    if (!bl || bl->capa == 0) {
        if (e.color != 256)
            color = e.color == 0 ? 7 : e.color;
    } else {
        const Cdxfcap* cb = cins ? cins : capa(bl->capa);
        int g = cb ? cb->color : 7;
        if (e.color == 256) {
            if (cero)
                color = g;
        } else if (e.color == 0)
            color = bl->color == 256 ? g : (bl->color == 0 ? 7 : bl->color);
        else
            color = e.color;
    }
    return rgb_color(std::abs(color));
}

// Takes a 0-based layer index, unlike the 1-based indices stored in entities; out of range gives
// 0.
COLORREF_DXF Cdxf::color_capa(int i) const
{
    return i < 0 || i >= static_cast<int>(capl.size()) ? 0 : rgb_color(capl[i].color);
}

// Takes a 0-based block index; out of range gives 0.
COLORREF_DXF Cdxf::color_bloque(int i) const
{
    return i < 0 || i >= static_cast<int>(blol.size()) ? 0 : rgb_color(blol[i].color);
}

// Text translation.

std::string& traduce_texto_dxf(std::string& t)
{
    // Replaces every occurrence of que by por. After each replacement the scan restarts from the
    // beginning of the text, so a replacement that recreates the pattern is replaced again. The
    // flag picks compara_texto mode 1 or 0.
    auto cambia = [&](const char* que, const char* por, bool mayusculas) {
        const size_t n = std::strlen(que);
        while (true) {
            size_t p = std::string::npos;
            for (size_t i = 0; i + n <= t.size(); ++i)
                if (compara_texto(t.c_str() + i, que, mayusculas ? 1 : 0, static_cast<int>(n)) ==
                    0) {
                    p = i;
                    break;
                }
            if (p == std::string::npos)
                return;
            t.replace(p, n, por);
        }
    };
    // Escapes and control codes become single bytes, and the overline and underline toggles %%o
    // and %%u are removed.
    cambia("\\U+00B0", "\xB0", false);
    cambia("\\U+00B1", "\xB1", false);
    cambia("\\U+2205", "\xF8", false);
    cambia("%%o", "", true);
    cambia("%%u", "", true);
    cambia("%%p", "\xB1", true);
    cambia("%%c", "\xF8", true);
    cambia("%%d", "\xB0", true);
    // Each listed numeric code "%%<n>" becomes the single byte n; for example "%%193" becomes byte
    // 193.
    static const int codigos[] = {193, 194, 201, 205, 209, 210, 211, 218, 220,
                                  225, 226, 233, 237, 241, 242, 243, 250, 252};
    for (int c : codigos) {
        char que[8], por[2] = {static_cast<char>(c), 0};
        std::snprintf(que, sizeof que, "%%%%%d", c);
        cambia(que, por, false);
    }
    // Any "%%" still left is logged and only the two percent signs are removed, so "%%q" becomes
    // "q".
    for (size_t p; (p = t.find("%%")) != std::string::npos;) {
        imprime_salida("2: %s\r\n", t.c_str());
        t.erase(p, 2);
    }
    return t;
}

// Strips MTEXT formatting, then applies the control-code translation. Braces are dropped. \O and
// \L lose both characters. \C, \F, \H, \T, \Q, \W and \A are cut up to and including the next ';',
// or to the end of the text when there is none. \P becomes a line break. Any other backslash is
// kept as text.
std::string& limpia_mtext(std::string& t)
{
    std::string r;
    r.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == '{' || c == '}')
            continue;
        if (c != '\\' || i + 1 >= t.size()) {
            r += c;
            continue;
        }
        char s = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i + 1])));
        if (s == 'O' || s == 'L') {
            ++i;
        } else if (std::strchr("CFHTQWA", s) && s) {
            size_t f = t.find(';', i);
            i = f == std::string::npos ? t.size() : f;
        } else if (s == 'P') {
            r += "\r\n";
            ++i;
        } else if (s == 'S') {
            r += '/';
            size_t j = i + 2;
            while (j < t.size() && t[j] != '^' && t[j] != '#' && t[j] != '\\')
                r += t[j++];
            if (j < t.size()) {
                r += '/';
                ++j;
                while (j < t.size() && t[j] != ';')
                    r += t[j++];
            }
            i = j;
        } else
            r += c;
    }
    t = r;
    return traduce_texto_dxf(t);
}

// Reads the header extents straight from the raw text without parsing the file. It expects the
// lines after "$EXTMIN" and "$EXTMAX" to be code 10, value, code 20, value, in that order. Returns
// 0 with r = xmin, ymin, xmax, ymax, or 1 when a marker is missing or the codes differ.
int lee_extension_dxf(const std::string& t, double r[4])
{
    size_t p = t.find("$EXTMIN");
    if (p == std::string::npos)
        return 1;
    // Each call first skips to the end of the current line and returns the next one without its
    // '\r', so starting at the marker yields the group-code line that follows it.
    auto linea = [&](size_t& q) -> std::string {
        size_t f = t.find('\n', q);
        if (f == std::string::npos)
            return {};
        q = f + 1;
        size_t g = t.find('\n', q);
        std::string l = t.substr(q, g == std::string::npos ? std::string::npos : g - q);
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        return l;
    };
    auto par = [&](size_t& q, int codigo, double& v) {
        if (std::atoi(linea(q).c_str()) != codigo)
            return false;
        v = numero(linea(q).c_str());
        return true;
    };
    if (!par(p, 10, r[0]) || !par(p, 20, r[1]))
        return 1;
    p = t.find("$EXTMAX", p);
    if (p == std::string::npos || !par(p, 10, r[2]) || !par(p, 20, r[3]))
        return 1;
    return 0;
}

// Reader.

int Cdxf::lee_archivo(const char* ruta)
{
    // The extension is the text after the last dot of the whole path, lower-cased. DWG gets its
    // own message, and anything other than dxf is refused with the extension shown.
    std::string n = ruta ? ruta : "";
    size_t punto = n.rfind('.');
    std::string ext = punto == std::string::npos ? "" : n.substr(punto + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "dwg")
        return error_mensaje("%s", LEN("No se pueden leer archivos DWG: guárdelo como DXF"));
    if (ext != "dxf")
        return error_mensaje("%s (%s)", LEN("Extensión no soportada"), ext.c_str());
    Clis l(1);
    // A read failure returns -1. Otherwise the file bytes are copied into a string of the length
    // Clis reports and parsed.
    if (arclee(ruta, l))
        return -1;
    std::string t(l.datos() ? l.datos() : "", static_cast<size_t>(l.numero()));
    return lee_texto(t);
}

// Applies the same extension checks as lee_archivo to a name, then parses a copy of the given
// bytes, which lee_texto consumes.
int Cdxf::lee_memoria(const char* ruta, const std::string& bytes)
{
    std::string n = ruta ? ruta : "";
    size_t punto = n.rfind('.');
    std::string ext = punto == std::string::npos ? "" : n.substr(punto + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "dwg")
        return error_mensaje("%s", LEN("No se pueden leer archivos DWG: guárdelo como DXF"));
    if (ext != "dxf")
        return error_mensaje("%s (%s)", LEN("Extensión no soportada"), ext.c_str());
    std::string t = bytes;
    return lee_texto(t);
}

int Cdxf::lee_texto(std::string& t)
{
    // Block 0, named "#", is the model space, and it must exist before parsing because the
    // ENTITIES section writes into blol[0]. The swap hands the caller's text to the image without
    // copying, leaving the argument empty.
    libera();
    blol.emplace_back().nombre = "#";
    texto.swap(t);
    t.clear();
    int e = lee_dxf(*this);
    // Extents the header leaves unset (equal, or minimum above maximum as some writers put
    // them) are measured.
    if (e == 0 && (!(xmax > xmin) || ymax < ymin || mlim))
        calcula_extension(-1);
    return e;
}

namespace
{

// nombre is the state right after SECTION, waiting for the code 2 pair that names the section.
enum class Seccion { ninguna, nombre, cabecera, tablas, bloques, entidades };

// Parser state machine over the group-code/value pairs of the image text. bloque and ent point
// into the image's vectors and are re-pointed right after every element the parser appends, so
// they are never used across a reallocation.
class Clector
{
public:
    explicit Clector(Cdxf& d) : d(d) {}
    int lee();

private:
    Cdxf& d;
    Seccion sec = Seccion::ninguna;
    int tabla = 0; // 0 none or unknown, 1 LTYPE, 2 LAYER, 3 STYLE, -1 kind to come
    bool en_registro = false;
    Cdxfblo* bloque = nullptr;
    Cdxfent* ent = nullptr;
    // ignora skips the pairs of an unknown object up to the next code 0. vertices turns on once a
    // VERTEX follows a POLYLINE, so later code 10 pairs add vertices. dos marks a DOS code page,
    // whose texts are converted by oem_ansi.
    bool ignora = false, vertices = false, dos = false;
    // The header variable opened by the last code 9; later value pairs fill it until the next one.
    Cdxfvar* var = nullptr;
    // Hatch state.
    int camino = 0;  // 0 none, 1 edge path, 2 polyline path
    int arista = -1; // current edge type
    bool fin_hatch = false;
    bool patron_fuera = false; // past the last pattern line kept

    void cero(const std::string& v);
    void cabecera(int c, std::string& v);
    void tablas(int c, std::string& v);
    void cabecera_bloque(int c, std::string& v);
    void entidad(int c, std::string& v);
    void hatch(int c, const std::string& v);
    void patron_hatch(int c, const std::string& v);
};

// Reads two lines per pair and stops at EOF or at the end of the text; an unpaired last line is
// dropped. Returns -1 only when the progress call asks to stop. Malformed content never fails
// here.
int Clector::lee()
{
    std::string& t = d.texto;
    size_t p = 0, n = t.size();
    long pares = 0;
    auto linea = [&](std::string& sal) {
        if (p >= n)
            return false;
        size_t f = t.find('\n', p);
        size_t fin = f == std::string::npos ? n : f;
        sal.assign(t, p, fin - p);
        if (!sal.empty() && sal.back() == '\r')
            sal.pop_back();
        p = f == std::string::npos ? n : f + 1;
        return true;
    };
    std::string lc, v;
    while (linea(lc) && linea(v)) {
        // Every 100 pairs the byte position out of the text size is reported; a true answer aborts
        // the read.
        if (++pares % 100 == 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%zu / %zu", p, n);
            if (persona().texto(buf))
                return -1;
        }
        const char* s = lc.c_str();
        while (*s == ' ' || *s == '\t')
            ++s;
        // The group code is parsed by hand: blanks are skipped and digits accumulated. The bound
        // stops accumulation after six digits, so the int cannot overflow.
        int c = 0;
        while (*s >= '0' && *s <= '9' && c < 100000)
            c = c * 10 + (*s++ - '0');
        // SECTION, ENDSEC and EOF are recognised in every section before dispatch. ENDSEC drops
        // bloque and ent, so pairs between sections attach to nothing.
        if (c == 0) {
            if (v == "EOF")
                break;
            if (v == "SECTION") {
                sec = Seccion::nombre;
                en_registro = false;
                continue;
            }
            if (v == "ENDSEC") {
                sec = Seccion::ninguna;
                bloque = nullptr;
                ent = nullptr;
                continue;
            }
        }
        switch (sec) {
        case Seccion::ninguna:
            break;
        case Seccion::nombre:
            if (c == 2) {
                if (v == "HEADER")
                    sec = Seccion::cabecera;
                else if (v == "TABLES")
                    sec = Seccion::tablas, tabla = 0;
                else if (v == "BLOCKS") {
                    sec = Seccion::bloques;
                    bloque = nullptr;
                    ent = nullptr;
                    // The code page is checked when BLOCKS opens, and the flag then applies to
                    // texts of this and later sections. The stored variable's text is lower-cased
                    // in place.
                    if (int i = d.busca_variable("$DWGCODEPAGE")) {
                        std::string& cp = d.varl[i - 1].texto;
                        for (char& x : cp)
                            x = static_cast<char>(std::tolower(static_cast<unsigned char>(x)));
                        dos = cp.find("dos") != std::string::npos;
                    }
                } else if (v == "ENTITIES") {
                    sec = Seccion::entidades;
                    // Entities of the ENTITIES section go into block 0, the model space "#".
                    bloque = &d.blol[0];
                    ent = nullptr;
                    ignora = false;
                }
            }
            break;
        case Seccion::cabecera:
            cabecera(c, v);
            break;
        case Seccion::tablas:
            tablas(c, v);
            break;
        case Seccion::bloques:
        case Seccion::entidades:
            // Code 0 opens or ends an object. Pairs of an ignored object are skipped. Pairs before
            // a block's first entity are BLOCK header fields; in ENTITIES, pairs with no open
            // entity are dropped.
            if (c == 0)
                cero(v);
            else if (ignora)
                break;
            else if (!ent) {
                if (bloque && sec == Seccion::bloques)
                    cabecera_bloque(c, v);
            } else
                entidad(c, v);
            break;
        }
    }
    return 0;
}

void Clector::cabecera(int c, std::string& v)
{
    // Code 9 names a new header variable. Its value pairs follow, and codes 10, 40 and 50 all land
    // in x, so a variable keeps only the last of them.
    if (c == 9) {
        d.varl.emplace_back().nombre = v;
        var = &d.varl.back();
        return;
    }
    if (!var)
        return;
    if (c >= 1 && c <= 8)
        var->texto = v;
    else if (c == 10 || c == 40 || c == 50)
        var->x = numero(v.c_str());
    else if (c == 20)
        var->y = numero(v.c_str());
    else if (c == 30)
        var->z = numero(v.c_str());
    else if (c == 62)
        var->entero = color_dxf(v);
    else if (c == 70)
        var->entero = std::atoi(v.c_str());
}

void Clector::tablas(int c, std::string& v)
{
    // Every code 0 ends the current record. TABLE waits for the table name, and ENDTAB sorts the
    // finished table by name, which fixes the 1-based positions later lookups return.
    if (c == 0) {
        en_registro = false;
        if (v == "TABLE") {
            tabla = -1;
            return;
        }
        if (v == "ENDTAB") {
            if (tabla == 1)
                ordena_nombres(d.tipl);
            else if (tabla == 2)
                ordena_nombres(d.capl);
            else if (tabla == 3)
                ordena_nombres(d.estl);
            tabla = 0;
            return;
        }
        static const char* const nombres[] = {"", "LTYPE", "LAYER", "STYLE"};
        // A record opens only when code 0 names the current table's own record kind. Any other
        // object leaves en_registro false, so its pairs are skipped.
        if (tabla > 0 && v == nombres[tabla]) {
            en_registro = true;
            if (tabla == 1)
                d.tipl.emplace_back();
            else if (tabla == 2) {
                Cdxfcap cap;
                cap.tlin = 256;
                cap.color = 7;
                d.capl.push_back(cap);
            } else
                d.estl.emplace_back();
        }
        return;
    }
    // Right after TABLE only the code 2 name matters. An unknown table sets tabla 0, and all its
    // records are skipped.
    if (tabla == -1) {
        if (c == 2)
            tabla = v == "LTYPE" ? 1 : v == "LAYER" ? 2 : v == "STYLE" ? 3 : 0;
        return;
    }
    // A record belongs to the table it was opened in; a table opened again in a later
    // section starts with none.
    if (!en_registro || (tabla == 1 && d.tipl.empty()) || (tabla == 2 && d.capl.empty()) ||
        (tabla == 3 && d.estl.empty()) || tabla < 1 || tabla > 3)
        return;
    // The value is parsed as a number once, for whichever numeric field the code selects.
    const double x = numero(v.c_str());
    if (tabla == 1) {
        Cdxftip& r = d.tipl.back();
        switch (c) {
        case 2:
            r.nombre = v;
            break;
        case 3:
            r.descripcion = v;
            break;
        case 40:
            r.total = x;
            break;
        case 49:
            // Dash lengths fill slots 0..6 while n counts them. The eighth and later lengths keep
            // overwriting slot 7 while n stays at 7.
            r.trazos[std::min<int>(r.n, 7)] = x;
            if (r.n < 7)
                ++r.n;
            break;
        case 70:
            r.flags = static_cast<uint8_t>(std::atoi(v.c_str()));
            break;
        case 72:
            // Code 72 keeps only the value's first character.
            r.alineacion = static_cast<uint8_t>(v.empty() ? 0 : v[0]);
            break;
        default:
            break;
        }
    } else if (tabla == 2) {
        // k is the layer record opened last; the empty-table check above guarantees it exists.
        const size_t k = d.capl.size() - 1;
        switch (c) {
        case 2:
            d.capl[k].nombre = v;
            break;
        case 6: {
            int t = d.busca_tipo_linea(v, true);
            d.capl[k].tlin = static_cast<int16_t>(t);
            break;
        }
        case 62:
            d.capl[k].color = static_cast<int16_t>(color_dxf(v));
            break;
        case 70:
            d.capl[k].flags = static_cast<uint8_t>(std::atoi(v.c_str()));
            break;
        case 370:
            d.capl[k].grosor = static_cast<int16_t>(std::atoi(v.c_str()));
            break;
        default:
            break;
        }
        // A negative colour is read as the layer being off.
        if (c == 62 && !v.empty() && std::atoi(v.c_str()) < 0)
            d.capl[k].color = static_cast<int16_t>(std::atoi(v.c_str()));
    } else {
        Cdxfest& r = d.estl.back();
        switch (c) {
        case 2:
            r.nombre = v;
            break;
        case 3: {
            // The font keeps the text from the last backslash on and is cut before the first
            // ".shx" (compara_texto mode 1). A result starting with 's' or longer than 32
            // characters becomes "romans".
            size_t b = v.rfind('\\');
            std::string f = b == std::string::npos ? v : v.substr(b);
            for (size_t i = 0; i + 4 <= f.size(); ++i)
                if (compara_texto(f.c_str() + i, ".shx", 1, 4) == 0) {
                    f.resize(i);
                    break;
                }
            if ((!f.empty() && f[0] == 's') || f.size() > 32)
                f = "romans";
            r.fuente = f;
            break;
        }
        case 4:
            r.grande = v;
            break;
        case 40:
            r.alto = x;
            break;
        case 41:
            r.factor = x;
            break;
        case 42:
            r.ultimo = x;
            break;
        case 50:
            r.oblicuo = x;
            break;
        case 70:
            r.flags = static_cast<uint8_t>(std::atoi(v.c_str()));
            break;
        case 71:
            r.generacion = static_cast<uint8_t>(std::atoi(v.c_str()));
            break;
        case 1000:
            r.truetype = v;
            break;
        default:
            break;
        }
    }
}

void Clector::cero(const std::string& v)
{
    // Any code 0 clears ignora. BLOCK opens a new block with no entity yet. VERTEX under a
    // POLYLINE only switches on vertex mode. A recognised kind appends a fresh entity and resets
    // the hatch state. Anything else, such as ENDBLK or SEQEND, is skipped with its pairs.
    ignora = false;
    if (sec == Seccion::bloques && v == "BLOCK") {
        d.blol.emplace_back();
        bloque = &d.blol.back();
        ent = nullptr;
        return;
    }
    // Outside BLOCKS and ENTITIES, or before the first BLOCK, nothing is collected.
    if (!bloque)
        return;
    if (v == "VERTEX" && ent && ent->tip == DXF_POLYLINE) {
        vertices = true;
        return;
    }
    static const struct {
        const char* n;
        int16_t t;
    } tipos[] = {{"POINT", DXF_POINT},
                 {"LINE", DXF_LINE},
                 {"XLINE", DXF_XLINE},
                 {"MLINE", DXF_MLINE},
                 {"RAY", DXF_RAY},
                 {"CIRCLE", DXF_CIRCLE},
                 {"ELLIPSE", DXF_ELLIPSE},
                 {"ARC", DXF_ARC},
                 {"TRACE", DXF_TRACE},
                 {"SOLID", DXF_SOLID},
                 {"TEXT", DXF_TEXT},
                 {"MTEXT", DXF_MTEXT},
                 {"SHAPE", DXF_SHAPE},
                 {"INSERT", DXF_INSERT},
                 {"ATTDEF", DXF_ATTDEF},
                 {"ATTRIB", DXF_ATTRIB},
                 {"POLYLINE", DXF_POLYLINE},
                 {"LWPOLYLINE", DXF_POLYLINE},
                 {"SPLINE", DXF_SPLINE},
                 {"3DLINE", DXF_3DLINE},
                 {"3DFACE", DXF_3DFACE},
                 {"3DSOLID", DXF_3DSOLID},
                 {"DIMENSION", DXF_DIMENSION},
                 {"HATCH", DXF_HATCH}};
    for (const auto& t : tipos)
        if (v == t.n) {
            bloque->entl.emplace_back();
            ent = &bloque->entl.back();
            ent->tip = t.t;
            // LWPOLYLINE shares the POLYLINE kind. ligera makes code 10 add vertices directly and
            // makes them take the elevation given by code 38.
            if (t.t == DXF_POLYLINE) {
                vertices = false;
                ent->ligera = v == "LWPOLYLINE";
            }
            camino = 0;
            arista = -1;
            fin_hatch = false;
            patron_fuera = false;
            return;
        }
    ent = nullptr;
    ignora = true;
}

void Clector::cabecera_bloque(int c, std::string& v)
{
    // Fills the BLOCK header; the layer and line type it names are created when unknown.
    Cdxfblo& b = *bloque;
    const double x = numero(v.c_str());
    switch (c) {
    case 2:
        b.nombre = v;
        break;
    case 6:
        b.tlin = static_cast<int16_t>(d.busca_tipo_linea(v, true));
        break;
    case 8:
        b.capa = static_cast<int16_t>(d.busca_capa(v, true));
        break;
    case 10:
        b.x = x;
        break;
    case 20:
        b.y = x;
        break;
    case 30:
        b.z = x;
        break;
    case 38:
        b.elevacion = x;
        break;
    case 39:
        b.espesor = x;
        break;
    case 62:
        b.color = static_cast<int16_t>(color_dxf(v));
        break;
    case 70:
        b.flags = static_cast<uint8_t>(std::atoi(v.c_str()));
        break;
    default:
        break;
    }
}

void Clector::entidad(int c, std::string& v)
{
    // Common codes are handled first and return. Once a POLYLINE has vertices, codes 6, 8 and 62
    // come from the VERTEX records and no longer change the polyline itself.
    Cdxfent& e = *ent;
    const double x = numero(v.c_str());
    const bool pol_con_vertices = e.tip == DXF_POLYLINE && !e.ver.empty();
    switch (c) {
    case 6:
        if (!pol_con_vertices)
            e.tlin = static_cast<int16_t>(d.busca_tipo_linea(v, true));
        return;
    case 8:
        if (!pol_con_vertices)
            e.capa = static_cast<int16_t>(d.busca_capa(v, true));
        return;
    case 62:
        if (!pol_con_vertices)
            e.color = static_cast<int16_t>(color_dxf(v));
        return;
    case 39:
        e.espesor = x;
        return;
    case 67:
        e.papel = static_cast<int16_t>(std::atoi(v.c_str()));
        return;
    case 210:
        e.ext[0] = x;
        return;
    case 220:
        e.ext[1] = x;
        return;
    case 230:
        e.ext[2] = x;
        return;
    case 370:
        e.grosor = static_cast<int16_t>(std::atoi(v.c_str()));
        return;
    default:
        break;
    }
    auto punto = [&](int base) -> bool {
        // Codes base..base+3 for x, +10 for y, +20 for z.
        int k = c - base;
        if (k >= 0 && k < 4) {
            e.x[k] = x;
            return true;
        }
        k = c - base - 10;
        if (k >= 0 && k < 4) {
            e.y[k] = x;
            return true;
        }
        k = c - base - 20;
        if (k >= 0 && k < 4) {
            e.z[k] = x;
            return true;
        }
        return false;
    };
    // Converts from the DOS code page first. MTEXT is then stripped of its formatting, and other
    // texts only get the control-code translation.
    auto texto = [&](bool mtext) {
        if (dos)
            oem_ansi(v.data(), static_cast<int>(v.size()), 1);
        e.texto = v;
        if (mtext)
            limpia_mtext(e.texto);
        else
            traduce_texto_dxf(e.texto);
    };
    switch (e.tip) {
    case DXF_POINT:
        if (c == 50)
            e.a50 = x;
        else if (c == 10 || c == 20 || c == 30)
            punto(10);
        break;
    case DXF_LINE:
    case DXF_XLINE:
    case DXF_MLINE:
    case DXF_RAY:
    case DXF_3DLINE:
        // Only the first two points, codes 10..11 with their y and z, are kept for line-like
        // kinds.
        if ((c >= 10 && c <= 11) || (c >= 20 && c <= 21) || (c >= 30 && c <= 31))
            punto(10);
        break;
    case DXF_CIRCLE:
    case DXF_ARC:
        if (c == 10 || c == 20 || c == 30)
            punto(10);
        else if (c == 40)
            e.r = x;
        else if (c == 50)
            e.a50 = x;
        else if (c == 51)
            e.a51 = x;
        break;
    case DXF_ELLIPSE:
        // For ELLIPSE, point 0 is the centre and point 1 the major-axis end relative to it. r
        // holds the ratio, and a50 and a51 hold the start and end parameters, which are already in
        // radians.
        if ((c >= 10 && c <= 11) || (c >= 20 && c <= 21) || (c >= 30 && c <= 31))
            punto(10);
        else if (c == 40)
            e.r = x;
        else if (c == 41)
            e.a50 = x;
        else if (c == 42)
            e.a51 = x;
        break;
    case DXF_TRACE:
    case DXF_SOLID:
    case DXF_3DFACE:
    case DXF_3DSOLID:
        // Every coordinate also goes to slot 3, and a code 13 arriving after 12 overwrites it.
        // With only three corners given, corner 3 therefore equals corner 2.
        if (punto(10)) {
            // A corner left out equals the last one given.
            if (c >= 10 && c <= 13)
                e.x[3] = x;
            else if (c >= 20 && c <= 23)
                e.y[3] = x;
            else
                e.z[3] = x;
        } else if (c == 70)
            e.flags = static_cast<uint8_t>(std::atoi(v.c_str()));
        break;
    case DXF_TEXT:
        if ((c >= 10 && c <= 11) || (c >= 20 && c <= 21) || (c >= 30 && c <= 31))
            punto(10);
        else if (c == 40)
            e.alto = x;
        else if (c == 41)
            e.i41 = redondo(x * 1000);
        else if (c == 50)
            e.i50 = redondo(x * 10) % 3600;
        else if (c == 51)
            e.i51 = redondo(x * 10) % 3600;
        else if (c == 1)
            texto(false);
        else if (c == 7)
            e.estilo = static_cast<int16_t>(d.busca_estilo(v, true));
        else if (c == 71)
            e.generacion = static_cast<uint8_t>(std::atoi(v.c_str()));
        else if (c == 72)
            e.jh = static_cast<uint8_t>(std::atoi(v.c_str()));
        else if (c == 73)
            e.jv = static_cast<uint8_t>(std::atoi(v.c_str()));
        break;
    case DXF_MTEXT:
        if ((c >= 10 && c <= 11) || (c >= 20 && c <= 21) || (c >= 30 && c <= 31))
            punto(10);
        else if (c == 40)
            e.alto = x;
        else if (c == 41)
            e.ancho = x;
        else if (c == 71)
            e.jh = static_cast<uint8_t>(std::atoi(v.c_str()));
        else if (c == 72)
            e.jv = static_cast<uint8_t>(std::atoi(v.c_str()));
        else if (c == 1)
            texto(true);
        else if (c == 7)
            e.estilo = static_cast<int16_t>(d.busca_estilo(v, true));
        else if (c == 42)
            e.c42 = x;
        else if (c == 50)
            e.a50 = x;
        break;
    case DXF_SHAPE:
        if (c == 10 || c == 20 || c == 30)
            punto(10);
        else if (c == 40)
            e.alto = x;
        else if (c == 41)
            e.ancho = x;
        else if (c == 50)
            e.a50 = x;
        else if (c == 51)
            e.a51 = x;
        else if (c == 2)
            e.nombre = v;
        break;
    case DXF_INSERT:
        if (c == 10 || c == 20 || c == 30)
            punto(10);
        else if (c >= 41 && c <= 43)
            e.escala[c - 41] = x;
        else if (c == 50)
            e.a50 = x;
        else if (c == 2)
            e.nombre = v;
        else if (c == 66)
            e.atributos = static_cast<uint8_t>(std::atoi(v.c_str()));
        break;
    case DXF_ATTDEF:
    case DXF_ATTRIB:
        if ((c >= 10 && c <= 11) || (c >= 20 && c <= 21) || (c >= 30 && c <= 31))
            punto(10);
        else if (c == 40)
            e.alto = x;
        else if (c == 41)
            e.ancho = x;
        else if (c == 51)
            e.a51 = x;
        else if (c == 1)
            e.texto = v;
        else if (c == 2)
            e.nombre = v;
        else if (c == 3 && e.tip == DXF_ATTDEF)
            e.prompt = v;
        else if (c == 7)
            e.estilo = static_cast<int16_t>(d.busca_estilo(v, true));
        else if (c == 73)
            e.jv = static_cast<uint8_t>(std::atoi(v.c_str()));
        else if (c == 70 || c == 71)
            e.flags = static_cast<uint8_t>(std::atoi(v.c_str()));
        else if (c == 72)
            e.jh = static_cast<uint8_t>(std::atoi(v.c_str()));
        else if (c == 50)
            e.rot8 = static_cast<uint8_t>(
                static_cast<int64_t>(std::trunc(std::fmax(-1e18, std::fmin(1e18, x)))) & 255);
        break;
    case DXF_POLYLINE:
        // Before any VERTEX, code 70 sets the polyline's flags. In vertex mode it sets the last
        // vertex's flags, which mark mesh vertices for caras_polilineas. LWPOLYLINE never enters
        // vertex mode, so its 70 always goes to the polyline.
        if (c == 70) {
            if (vertices && !e.ver.empty())
                e.ver.back().flags = static_cast<uint8_t>(std::atoi(v.c_str()));
            else
                e.flags = static_cast<uint8_t>(std::atoi(v.c_str()));
        } else if (c == 38)
            e.elevacion = x;
        else if (c == 43)
            e.ancho = x;
        else if (c == 10) {
            // A heavy polyline's own code 10, which comes before its VERTEX records, adds nothing.
            // Light-polyline vertices take the elevation read earlier from code 38.
            if (vertices || e.ligera) {
                Cdxfver w;
                w.x = x;
                w.z = e.ligera ? e.elevacion : 0;
                e.ver.push_back(w);
            }
        } else if (!e.ver.empty()) {
            Cdxfver& w = e.ver.back();
            if (c == 20)
                w.y = x;
            else if (c == 30 && !e.ligera)
                w.z = x;
            else if (c == 40 && e.ancho == 0)
                w.a0 = x;
            else if (c == 41 && e.ancho == 0)
                w.a1 = x;
            else if (c == 42)
                w.combado = x;
            else if (c >= 71 && c <= 74)
                w.cara[c - 71] = static_cast<int16_t>(std::atoi(v.c_str()));
        }
        break;
    case DXF_SPLINE:
        // Knots (code 40) and control points (codes 10/20/30) are kept; other spline data is not
        // read.
        if (c == 70)
            e.flags = static_cast<uint8_t>(std::atoi(v.c_str()));
        else if (c == 71)
            e.grado = std::atoi(v.c_str());
        else if (c == 40)
            e.nudos.push_back(x);
        else if (c == 10) {
            Cdxfver w;
            w.x = x;
            e.ver.push_back(w);
        } else if (c == 20 && !e.ver.empty())
            e.ver.back().y = x;
        else if (c == 30 && !e.ver.empty())
            e.ver.back().z = x;
        break;
    case DXF_DIMENSION:
        // A DIMENSION keeps only its code 12/22 point and the name of the block that draws it.
        if (c == 12)
            e.x[0] = x;
        else if (c == 22)
            e.y[0] = x;
        else if (c == 2)
            e.nombre = v;
        break;
    case DXF_HATCH:
        hatch(c, v);
        break;
    default:
        break;
    }
}

// The pattern lines that follow the boundary paths of a HATCH.
void Clector::patron_hatch(int c, const std::string& v)
{
    // Once code 75 has closed the boundary data, every pair comes here. Code 53 opens a pattern
    // line, up to DXF_LINEAS_PATRON lines. Codes 43..46 and up to DXF_TRAZOS_PATRON dash lengths
    // fill the last line that was kept.
    std::vector<Cdxflinpat>& l = ent->patron;
    const double x = numero(v.c_str());
    if (c == 53) {
        // Lines past the last one kept are skipped with their values.
        patron_fuera = l.size() >= DXF_LINEAS_PATRON;
        if (!patron_fuera)
            l.emplace_back().angulo = x;
        return;
    }
    if (l.empty() || patron_fuera)
        return;
    Cdxflinpat& p = l.back();
    if (c == 43)
        p.x = x;
    else if (c == 44)
        p.y = x;
    else if (c == 45)
        p.dx = x;
    else if (c == 46)
        p.dy = x;
    else if (c == 49 && p.trazos.size() < DXF_TRAZOS_PATRON)
        p.trazos.push_back(x);
}

void Clector::hatch(int c, const std::string& v)
{
    Cdxfent& e = *ent;
    // fin_hatch, set by code 75, sends every remaining pair of the entity to the pattern reader.
    if (fin_hatch) {
        patron_hatch(c, v);
        return;
    }
    const double x = numero(v.c_str());
    // Each boundary becomes a polyline closed by flag 1, carrying the hatch's layer, colour and
    // other inherited attributes.
    auto nuevo_borde = [&]() {
        Cdxfent p;
        p.copia_comunes(e);
        p.tip = DXF_POLYLINE;
        p.flags = 1;
        e.bordes.push_back(p);
    };
    // Code 2 before the first path is the pattern name; inside paths it is not taken as a name.
    if (c == 2 && camino == 0) {
        e.nombre = v;
        return;
    }
    // Code 92 starts a path. Bit 2 makes it a polyline path with its own border. Otherwise it is
    // an edge path whose edges follow with code 72.
    if (c == 92) {
        const int tipo = std::atoi(v.c_str());
        arista = -1;
        if (tipo & 2) {
            camino = 2;
            nuevo_borde();
        } else
            camino = 1;
        return;
    }
    if (c == 75) {
        fin_hatch = true;
        return;
    }
    // In a polyline path, codes 10/20 add vertices, code 42 sets the last vertex's bulge, and code
    // 73 sets the closed bit, which is already set.
    if (camino == 2) {
        Cdxfent& p = e.bordes.back();
        if (c == 10) {
            Cdxfver w;
            w.x = x;
            p.ver.push_back(w);
        } else if (c == 20 && !p.ver.empty())
            p.ver.back().y = x;
        else if (c == 42 && !p.ver.empty())
            p.ver.back().combado = x;
        else if (c == 73)
            p.flags |= 1;
        return;
    }
    if (camino != 1)
        return;
    // Code 72 reaches here only in edge paths and gives the edge kind. Kind 1 (line) extends the
    // last border, creating one only when there is none, and kind 0 opens a new border. Kinds 2, 3
    // and 4 (arc, ellipse, spline) go to separate lists that completa converts and adds as
    // borders. Any other kind makes later pairs inert.
    if (c == 72) {
        arista = std::atoi(v.c_str());
        Cdxfent n;
        n.copia_comunes(e);
        switch (arista) {
        case 1:
            if (e.bordes.empty())
                nuevo_borde();
            break;
        case 2:
            n.tip = DXF_ARC;
            e.arcos.push_back(n);
            break;
        case 3:
            n.tip = DXF_ELLIPSE;
            e.elipses.push_back(n);
            break;
        case 4:
            n.tip = DXF_SPLINE;
            n.flags = 8;
            e.splines.push_back(n);
            break;
        case 0:
            nuevo_borde();
            break;
        default:
            arista = -1;
            break;
        }
        return;
    }
    switch (arista) {
    case 0:
    case 1: {
        if (e.bordes.empty())
            return;
        std::vector<Cdxfver>& l = e.bordes.back().ver;
        // A line edge appends both its start (10/20) and its end (11/21); a kind-0 border takes
        // only 10/20.
        if (c == 10 || (c == 11 && arista == 1)) {
            Cdxfver w;
            w.x = x;
            l.push_back(w);
        } else if (c == 20 || (c == 21 && arista == 1)) {
            if (l.empty())
                return;
            l.back().y = x;
            // A line edge starting where the previous one ended drops its start point.
            if (c == 20 && arista == 1 && l.size() >= 2 && l[l.size() - 2].x == l.back().x &&
                l[l.size() - 2].y == l.back().y)
                l.pop_back();
        }
        break;
    }
    case 2: {
        Cdxfent& a = e.arcos.back();
        if (c == 10)
            a.x[0] = x;
        else if (c == 20)
            a.y[0] = x;
        else if (c == 40)
            a.r = x;
        else if (c == 50)
            a.a50 = x;
        else if (c == 51)
            a.a51 = x;
        else if (c == 73 && std::atoi(v.c_str()) == 0) {
            double s = a.a50, f = a.a51;
            a.a50 = 360 - f;
            a.a51 = 360 - s;
        }
        break;
    }
    case 3: {
        Cdxfent& a = e.elipses.back();
        if (c == 10)
            a.x[0] = x;
        else if (c == 20)
            a.y[0] = x;
        else if (c == 11)
            a.x[1] = x;
        else if (c == 21)
            a.y[1] = x;
        else if (c == 40)
            a.r = x;
        else if (c == 50)
            a.a50 = x * M_PI / 180;
        else if (c == 51)
            a.a51 = x * M_PI / 180;
        break;
    }
    case 4: {
        Cdxfent& s = e.splines.back();
        // A spline edge takes its degree from code 94 rather than 71.
        if (c == 94)
            s.grado = std::atoi(v.c_str());
        else if (c == 10) {
            Cdxfver w;
            w.x = x;
            s.ver.push_back(w);
        } else if (c == 20 && !s.ver.empty())
            s.ver.back().y = x;
        else if (c == 40)
            s.nudos.push_back(x);
        break;
    }
    default:
        break;
    }
}

// Completion.

bool texto_vacio(const std::string& t)
{
    // True for an empty text or one with only bytes up to 32 (blanks and control characters), so
    // such TEXT and MTEXT entities are dropped.
    for (char c : t)
        if (static_cast<unsigned char>(c) > 32)
            return false;
    return true;
}

// Outlines each straight segment that has a start or end width. Before the vertex itself, it
// inserts a loop from the vertex through the four offset corners and back. Example: (0,0) to
// (10,0) with both widths 2 inserts (0,0), (0,1), (10,1), (10,-1), (0,-1), (0,0), then keeps
// (0,0). Bulged and zero-length segments are left as they are.
void segmentos_anchos(Cdxfent& p)
{
    std::vector<Cdxfver> r;
    const size_t n = p.ver.size();
    for (size_t i = 0; i < n; ++i) {
        const Cdxfver& a = p.ver[i];
        if (i + 1 < n && std::fabs(a.combado) < TOLERANCIA &&
            (a.a0 >= TOLERANCIA || a.a1 >= TOLERANCIA)) {
            const Cdxfver& q = p.ver[i + 1];
            const double dx = a.x - q.x, dy = a.y - q.y, L = std::hypot(dx, dy);
            if (L > 0) {
                const double ka = a.a0 / (2 * L), kb = a.a1 / (2 * L);
                auto pon = [&](double x, double y, double z) {
                    Cdxfver w;
                    w.x = x;
                    w.y = y;
                    w.z = z;
                    r.push_back(w);
                };
                pon(a.x, a.y, a.z);
                pon(a.x + dy * ka, a.y - dx * ka, a.z);
                pon(q.x + dy * kb, q.y - dx * kb, q.z);
                pon(q.x - dy * kb, q.y + dx * kb, q.z);
                pon(a.x - dy * ka, a.y + dx * ka, a.z);
                pon(a.x, a.y, a.z);
            }
        }
        r.push_back(a);
    }
    p.ver.swap(r);
}

/// The edges of a polyface mesh chained into polylines.
void caras_polilineas(const Cdxfent& p, std::vector<Cdxfent>& salida)
{
    // Vertices flagged 64 are the mesh coordinates, numbered from 1 in order; the others are face
    // records holding up to four indices.
    std::vector<std::pair<int, int>> aristas;
    std::vector<const Cdxfver*> malla;
    for (const Cdxfver& v : p.ver)
        if (v.flags & 64)
            malla.push_back(&v);
    for (const Cdxfver& v : p.ver) {
        if (v.flags & 64)
            continue;
        for (int k = 0; k < 4; ++k) {
            int i = v.cara[k];
            if (i <= 0)
                continue;
            // A face lists its corners and wraps back to the first at a 0 or after the fourth.
            // Face 1, 2, 3, 0 gives edges (1,2), (2,3) and (3,1). A slot whose index is not
            // positive starts no edge.
            int j = (k == 3 || v.cara[k + 1] == 0) ? v.cara[0] : v.cara[k + 1];
            aristas.emplace_back(i, std::abs(j));
        }
    }
    if (aristas.empty())
        return;
    // Edges by their first vertex, and the vertices that end some edge: large meshes chain
    // in linear time.
    std::unordered_map<int, std::vector<size_t>> por_inicio;
    std::unordered_set<int> finales;
    for (size_t a = 0; a < aristas.size(); ++a) {
        por_inicio[aristas[a].first].push_back(a);
        finales.insert(aristas[a].second);
    }
    // Chains start at edges whose first vertex ends no edge. When every vertex is also an end, a
    // single chain is built from edge 0, marked closed, and the loop stops after it.
    std::vector<size_t> inicios;
    for (size_t a = 0; a < aristas.size(); ++a)
        if (!finales.count(aristas[a].first))
            inicios.push_back(a);
    const bool sin_inicio = inicios.empty();
    if (sin_inicio)
        inicios.push_back(0);
    std::vector<bool> usada(aristas.size(), false);
    for (size_t s : inicios) {
        if (usada[s])
            continue;
        usada[s] = true;
        std::vector<int> cadena = {aristas[s].first, aristas[s].second};
        for (bool sigue = true; sigue;) {
            sigue = false;
            auto it = por_inicio.find(cadena.back());
            if (it == por_inicio.end())
                break;
            std::vector<size_t>& l = it->second;
            // Used edges at the front of a vertex's list are discarded, so later lookups from the
            // same vertex do not scan them again.
            while (!l.empty() && usada[l.front()])
                l.erase(l.begin());
            for (size_t a : l)
                if (!usada[a]) {
                    usada[a] = true;
                    cadena.push_back(aristas[a].second);
                    sigue = true;
                    break;
                }
        }
        Cdxfent n;
        n.copia_comunes(p);
        n.tip = DXF_POLYLINE;
        // Flag 64 is cleared so the result is treated as a plain polyline afterwards.
        n.flags = static_cast<uint8_t>((p.flags & ~64) | (sin_inicio ? 1 : 0));
        n.ancho = p.ancho;
        // Indices outside the coordinate list are skipped rather than adding a point.
        for (int i : cadena)
            if (i >= 1 && i <= static_cast<int>(malla.size())) {
                Cdxfver w;
                w.x = malla[i - 1]->x;
                w.y = malla[i - 1]->y;
                w.z = malla[i - 1]->z;
                n.ver.push_back(w);
            }
        salida.push_back(n);
        if (sin_inicio)
            break;
    }
}

/// Deletes every reference that would make a block contain itself, with a log line each:
/// walking a cycle would never end.
void quita_ciclos(Cdxf& d)
{
    const int nb = static_cast<int>(d.blol.size());
    std::vector<int> estado(nb, 0); // 0 new, 1 on the path, 2 done
    std::vector<std::pair<int, size_t>> pila;
    // Iterative depth-first walk. State 1 marks blocks on the current path, so an insert reaching
    // one of them closes a cycle.
    auto visita = [&](int raiz) {
        pila.emplace_back(raiz, 0);
        estado[raiz] = 1;
        while (!pila.empty()) {
            // b and i are taken again on every pass, because pushing onto pila may move its
            // elements.
            auto& [b, i] = pila.back();
            std::vector<Cdxfent>& l = d.blol[b].entl;
            if (i >= l.size()) {
                estado[b] = 2;
                pila.pop_back();
                continue;
            }
            Cdxfent& e = l[i++];
            if (e.tip != DXF_INSERT && e.tip != DXF_DIMENSION)
                continue;
            const int h = e.bloque - 1;
            if (h < 0 || h >= nb)
                continue;
            if (estado[h] == 1) {
                d.registro.push_back(std::string(LEN("Bloque cíclico ignorado")) + ": " +
                                     d.blol[b].nombre + " -> " + d.blol[h].nombre);
                // The reference is only marked and is erased after the walk, so the entity
                // positions the stack holds stay valid.
                e.bloque = -1; // deleted below
            } else if (estado[h] == 0) {
                estado[h] = 1;
                pila.emplace_back(h, 0);
            }
        }
    };
    for (int b = 0; b < nb; ++b)
        if (estado[b] == 0)
            visita(b);
    for (Cdxfblo& b : d.blol)
        b.entl.erase(std::remove_if(b.entl.begin(), b.entl.end(),
                                    [](const Cdxfent& e) { return e.bloque == -1; }),
                     b.entl.end());
}

// Steps depend on their order. Names, sorting and pruning fix block positions before references
// are resolved by name. Cycles are removed before usage counts. Curves become polylines before the
// extrusion step, so their points are transformed too. Returns 1 when the progress call aborts.
int completa(Cdxf& d)
{
    // Names, order, empty blocks, references.
    for (size_t i = 1; i < d.blol.size(); ++i)
        if (d.blol[i].nombre.empty())
            d.blol[i].nombre = "\xBF?";
    std::stable_sort(d.blol.begin(), d.blol.end(), [](const Cdxfblo& a, const Cdxfblo& b) {
        return compara_texto(a.nombre.c_str(), b.nombre.c_str(), 0) < 0;
    });
    // The model space "#" sorts first; keep it there whatever else the file named.
    for (size_t i = 0; i < d.blol.size(); ++i)
        if (d.blol[i].nombre == "#") {
            std::rotate(d.blol.begin(), d.blol.begin() + static_cast<long>(i),
                        d.blol.begin() + static_cast<long>(i) + 1);
            break;
        }
    // Walks backwards from the end so erasing never skips a block, and stops above 0 so the model
    // space stays even when empty.
    for (size_t i = d.blol.size(); i-- > 1;)
        if (d.blol[i].entl.empty())
            d.blol.erase(d.blol.begin() + static_cast<long>(i));
    for (Cdxfblo& b : d.blol) {
        auto& l = b.entl;
        for (Cdxfent& e : l)
            if (e.tip == DXF_INSERT || e.tip == DXF_DIMENSION)
                e.bloque = d.busca_bloque(e.nombre);
        l.erase(std::remove_if(
                    l.begin(), l.end(),
                    [&](const Cdxfent& e) {
                        // A bloque of 0 (not found) or 1 (the model space itself) drops the
                        // reference. Only INSERTs are logged; DIMENSIONs go silently.
                        if ((e.tip == DXF_INSERT || e.tip == DXF_DIMENSION) && e.bloque <= 1) {
                            if (e.tip == DXF_INSERT)
                                d.registro.push_back(std::string(LEN("Bloque no encontrado")) +
                                                     ": " + e.nombre);
                            return true;
                        }
                        return false;
                    }),
                l.end());
    }
    quita_ciclos(d);
    // Header.
    bool sin_puntos = false;
    // A $PDMODE equal to 1 makes the conversion below drop every POINT entity.
    if (int i = d.busca_variable("$PDMODE"))
        sin_puntos = d.varl[i - 1].entero == 1;
    // The header extents are taken as they stand; lee_texto measures them again when they are
    // unusable or mlim is set.
    if (int i = d.busca_variable("$EXTMIN")) {
        d.xmin = d.varl[i - 1].x;
        d.ymin = d.varl[i - 1].y;
    }
    if (int i = d.busca_variable("$EXTMAX")) {
        d.xmax = d.varl[i - 1].x;
        d.ymax = d.varl[i - 1].y;
    }
    // Counted after references are resolved and cycles removed, so every counted index names a
    // real block.
    d.cuenta_usos();
    // Polylines.
    char buf[160];
    const int nb = static_cast<int>(d.blol.size());
    for (int bi = 0; bi < nb; ++bi) {
        std::snprintf(buf, sizeof buf, "%s: %d/%d", LEN("Polilíneas"), bi + 1, nb);
        // A true answer from the progress call stops the completion, returning 1.
        if (persona().titulo(buf))
            return 1;
        std::vector<Cdxfent>& l = d.blol[bi].entl;
        std::vector<Cdxfent> nuevas;
        std::vector<bool> borra(l.size(), false);
        // Arcs, ellipses and splines are replaced in place by polylines, and failed conversions
        // are deleted. Blank texts and 3DFACEs whose flags equal 15 are deleted. Polylines get
        // their widths outlined and bulges expanded. Circles are kept as they are.
        for (size_t i = 0; i < l.size(); ++i) {
            Cdxfent& e = l[i];
            switch (e.tip) {
            case DXF_POINT:
                if (sin_puntos)
                    borra[i] = true;
                break;
            case DXF_ELLIPSE:
            case DXF_ARC:
            case DXF_SPLINE: {
                Cdxfent p;
                bool ok = e.tip == DXF_ELLIPSE ? polilinea_de_elipse(e, p)
                          : e.tip == DXF_ARC   ? polilinea_de_arco(e, p)
                                               : polilinea_de_spline(e, p);
                if (ok)
                    e = std::move(p);
                else
                    borra[i] = true;
                break;
            }
            case DXF_TEXT:
            case DXF_MTEXT:
                if (texto_vacio(e.texto))
                    borra[i] = true;
                break;
            case DXF_3DFACE:
                if (e.flags == 15)
                    borra[i] = true;
                break;
            case DXF_POLYLINE:
                segmentos_anchos(e);
                desarrolla_combados(e);
                // A heavy polyline flagged 64 is replaced by its chained edges, which are appended
                // after the block's other entities.
                if (!e.ligera && (e.flags & 64)) {
                    caras_polilineas(e, nuevas);
                    borra[i] = true;
                }
                break;
            case DXF_HATCH: {
                // The hatch's arc, ellipse and spline edges become extra closed borders, the lists
                // are emptied, and every border's bulges are expanded.
                auto pasa = [&](std::vector<Cdxfent>& fuente, auto convierte) {
                    for (const Cdxfent& a : fuente) {
                        Cdxfent p;
                        if (convierte(a, p)) {
                            p.flags |= 1;
                            e.bordes.push_back(std::move(p));
                        }
                    }
                    fuente.clear();
                };
                pasa(e.arcos, polilinea_de_arco);
                pasa(e.elipses, polilinea_de_elipse);
                pasa(e.splines, polilinea_de_spline);
                for (Cdxfent& b : e.bordes)
                    desarrolla_combados(b);
                break;
            }
            // Kinds with nothing to do skip the progress report.
            default:
                continue;
            }
            std::snprintf(buf, sizeof buf, "%d/%zu", static_cast<int>(i) + 1, l.size());
            if (persona().texto(buf))
                return 1;
        }
        // The rebuilt list keeps the surviving entities in order and then the mesh edge polylines.
        std::vector<Cdxfent> r;
        r.reserve(l.size() + nuevas.size());
        for (size_t i = 0; i < l.size(); ++i)
            if (!borra[i])
                r.push_back(std::move(l[i]));
        for (Cdxfent& n : nuevas)
            r.push_back(std::move(n));
        l.swap(r);
    }
    // Extrusion.
    for (int bi = 0; bi < nb; ++bi) {
        std::snprintf(buf, sizeof buf, "%s: %d/%d", LEN("Extrusión"), bi + 1, nb);
        if (persona().titulo(buf))
            return 1;
        std::vector<Cdxfent>& l = d.blol[bi].entl;
        std::vector<bool> borra(l.size(), false);
        for (size_t i = 0; i < l.size(); ++i) {
            Cdxfent& e = l[i];
            // Entities with a plane extrusion are already in world coordinates.
            if (plana(e.ext))
                continue;
            std::snprintf(buf, sizeof buf, "%d/%zu", static_cast<int>(i) + 1, l.size());
            if (persona().texto(buf))
                return 1;
            // Points and lines are kept unchanged. Circles and MTEXT move their base point, solids
            // their four corners, texts both points and their angle, and polylines and splines
            // every vertex, including those added by bulge expansion. Other kinds are logged and
            // deleted.
            switch (e.tip) {
            case DXF_POINT:
            case DXF_LINE:
                break;
            case DXF_CIRCLE:
            case DXF_MTEXT:
                ocs_a_wcs(e.ext, e.x[0], e.y[0], e.z[0]);
                break;
            case DXF_SOLID:
                for (int k = 0; k < 4; ++k)
                    ocs_a_wcs(e.ext, e.x[k], e.y[k], e.z[k]);
                break;
            case DXF_TEXT:
                for (int k = 0; k < 2; ++k)
                    ocs_a_wcs(e.ext, e.x[k], e.y[k], e.z[k]);
                // The text rotation, in tenths of a degree, is recomputed as seen in the world
                // plane.
                angulo_ocs_entero(e.ext, e.i50);
                break;
            case DXF_POLYLINE:
            case DXF_SPLINE:
                for (Cdxfver& w : e.ver)
                    ocs_a_wcs(e.ext, w.x, w.y, w.z);
                break;
            default:
                imprime_salida("Extrusión no soportada: %d (ext: %.15g %.15g %.15g)\n", e.tip,
                               e.ext[0], e.ext[1], e.ext[2]);
                {
                    const char* nombre = nombre_entidad_dxf(e.tip, 0);
                    d.registro.push_back(std::string(LEN("Extrusión no soportada")) + ": " +
                                         (nombre               ? std::string(nombre)
                                          : e.tip == DXF_HATCH ? std::string("HATCH")
                                                               : std::to_string(e.tip)));
                }
                borra[i] = true;
                break;
            }
        }
        std::vector<Cdxfent> r;
        for (size_t i = 0; i < l.size(); ++i)
            if (!borra[i])
                r.push_back(std::move(l[i]));
        l.swap(r);
        // Reports the end of each block's pass; a true answer aborts with 1.
        if (persona().texto(LEN("Fin extrusión")))
            return 1;
    }
    return 0;
}

} // namespace

int lee_dxf(Cdxf& d)
{
    // Ensures the model-space block exists even when called without lee_texto.
    if (d.blol.empty())
        d.blol.emplace_back().nombre = "#";
    Clector l(d);
    // A stopped read returns -1; otherwise completa's 0 or its abort code 1 is returned.
    if (l.lee())
        return -1;
    return completa(d);
}

// Entity geometry.

void ejes_ocs(const double n[3], double ax[3], double ay[3])
{
    // Builds the OCS axes from the normal n, which is not normalised here. When n is within 1/64
    // of the world Z axis in x and y, X = Wy × n, otherwise X = Wz × n, and Y = n × X, both
    // normalised. For n = (0,0,1) this gives X = (1,0,0) and Y = (0,1,0).
    auto cruz = [](const double a[3], const double b[3], double r[3]) {
        r[0] = a[1] * b[2] - a[2] * b[1];
        r[1] = a[2] * b[0] - a[0] * b[2];
        r[2] = a[0] * b[1] - a[1] * b[0];
    };
    static const double wy[3] = {0, 1, 0}, wz[3] = {0, 0, 1};
    if (std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64)
        cruz(wy, n, ax);
    else
        cruz(wz, n, ax);
    cruz(n, ax, ay);
    for (double* v : {ax, ay}) {
        double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (l > 0)
            for (int k = 0; k < 3; ++k)
                v[k] /= l;
    }
}

// Maps an OCS point to world coordinates as x·X + y·Y + z·n. For n = (0,0,-1), X is (-1,0,0), so
// (2,3,0) becomes (-2,3,0).
void ocs_a_wcs(const double n[3], double& x, double& y, double& z)
{
    double ax[3], ay[3];
    ejes_ocs(n, ax, ay);
    const double px = x, py = y, pz = z;
    x = ax[0] * px + ay[0] * py + n[0] * pz;
    y = ax[1] * px + ay[1] * py + n[1] * pz;
    z = ax[2] * px + ay[2] * py + n[2] * pz;
}

// Rotates the unit direction of an angle in tenths of a degree into world coordinates. It then
// measures the angle from the world X axis, negative when y is not positive, so the result lies
// within ±1800. Returns 1 when the vector vanishes.
int angulo_ocs_entero(const double n[3], int32_t& angulo)
{
    const double a = angulo * M_PI / 1800.0;
    double x = std::cos(a), y = std::sin(a), z = 0;
    ocs_a_wcs(n, x, y, z);
    const double l = std::sqrt(x * x + y * y + z * z);
    if (l <= 0)
        return 1;
    double g = std::acos(std::clamp(x / l, -1.0, 1.0)) * 1800.0 / M_PI;
    if (y <= 0)
        g = -g;
    angulo = redondo(g);
    return 0;
}

// The bulge b is the tangent of a quarter of the included angle. s is the signed distance from the
// chord midpoint to the centre, the half chord divided by tan of half the angle, which is 2b / (1
// - b²). A semicircle (|b| = 1) takes s = 0 directly. Example: (0,0)–(2,0) with b = 1 gives centre
// (1,0), radius 1, angles 180 and 0.
int arco_de_combado(double x1, double y1, double x2, double y2, double b, Cdxfent& arco)
{
    arco = Cdxfent();
    arco.tip = DXF_ARC;
    const double dx = x2 - x1, dy = y2 - y1, c = std::hypot(dx, dy);
    if (c < TOLERANCIA || std::fabs(b) < TOLERANCIA)
        return -1;
    const double s = std::fabs(std::fabs(b) - 1) < TOLERANCIA ? 0 : (c / 2) / (2 * b / (1 - b * b));
    arco.r = std::sqrt(c * c / 4 + s * s);
    arco.x[0] = (x1 + x2) / 2 - dy * s / c;
    arco.y[0] = (y1 + y2) / 2 + dx * s / c;
    auto angulo = [&](double x, double y) {
        double a = std::atan2(y - arco.y[0], x - arco.x[0]) * 180 / M_PI;
        return a < 0 ? a + 360 : a;
    };
    arco.a50 = angulo(x1, y1);
    arco.a51 = angulo(x2, y2);
    // The angles run counter-clockwise from a50 to a51, so a negative (clockwise) bulge swaps
    // them. desarrolla_combados later reverses the points so they start at the first vertex.
    if (b < 0)
        std::swap(arco.a50, arco.a51);
    return 0;
}

// Degrees are converted to radians, and the end is raised by whole turns until it is not below the
// start. The sweep is capped at one full turn, and points are sampled every SIGMA followed by the
// exact end. A 90-degree arc yields 19 sampled points plus the end.
void puntos_arco(const Cdxfent& a, std::vector<Cdxfver>& l)
{
    double s = a.a50 * M_PI / 180, f = a.a51 * M_PI / 180;
    if (!std::isfinite(s) || !std::isfinite(f) || !std::isfinite(a.r))
        return;
    if (f < s)
        f += 2 * M_PI * std::ceil((s - f) / (2 * M_PI));
    // Guard against absurd sweeps from bad files: at most one full turn.
    if (f - s > 2 * M_PI + TOLERANCIA)
        f = s + 2 * M_PI;
    const int n = 1 + static_cast<int>(std::floor((f - s) / SIGMA));
    auto pon = [&](double t) {
        Cdxfver w;
        w.x = a.x[0] + a.r * std::cos(t);
        w.y = a.y[0] + a.r * std::sin(t);
        w.z = a.z[0];
        l.push_back(w);
    };
    for (int i = 0; i < n; ++i)
        pon(s + i * SIGMA);
    pon(f);
}

bool polilinea_de_arco(const Cdxfent& a, Cdxfent& p)
{
    p = Cdxfent();
    p.copia_comunes(a);
    p.tip = DXF_POLYLINE;
    puntos_arco(a, p.ver);
    return !p.ver.empty();
}

// A full 0..360 sweep through the arc sampler. A non-plane extrusion is only logged here and not
// applied.
bool polilinea_de_circulo(const Cdxfent& c, Cdxfent& p)
{
    if (!exacta_plana(c.ext))
        imprime_salida("CÍRCULO CON EXTRUSION\r\n");
    Cdxfent a = c;
    a.a50 = 0;
    a.a51 = 360;
    return polilinea_de_arco(a, p);
}

// M is the major-axis vector and the minor axis is the ratio times M turned a quarter turn. The
// point is C + cos t·M + sin t·q·(-my, mx).
void punto_elipse(const Cdxfent& e, double t, double& x, double& y)
{
    const double mx = e.x[1], my = e.y[1], q = e.r;
    x = e.x[0] + std::cos(t) * mx - std::sin(t) * q * my;
    y = e.y[0] + std::sin(t) * q * mx + std::cos(t) * my;
}

bool polilinea_de_elipse(const Cdxfent& e0, Cdxfent& p)
{
    Cdxfent e = e0;
    // For a non-plane extrusion, the centre and axis are projected onto the OCS axes (rows ax, ay,
    // n), and near-zero components are set to 0.
    if (!exacta_plana(e.ext)) {
        double ax[3], ay[3];
        ejes_ocs(e.ext, ax, ay);
        for (int k = 0; k < 2; ++k) {
            const double v[3] = {e.x[k], e.y[k], e.z[k]};
            double r[3];
            for (int j = 0; j < 3; ++j) {
                const double* fila = j == 0 ? ax : j == 1 ? ay : e.ext;
                r[j] = fila[0] * v[0] + fila[1] * v[1] + fila[2] * v[2];
                if (std::fabs(r[j]) < TOLERANCIA)
                    r[j] = 0;
            }
            e.x[k] = r[0];
            e.y[k] = r[1];
            e.z[k] = r[2];
        }
    }
    p = Cdxfent();
    p.copia_comunes(e0);
    p.tip = DXF_POLYLINE;
    double s = e.a50, f = e.a51;
    // Fails only on non-finite parameters. The end gains at most one turn and the sweep is capped
    // at one turn; n + 1 samples plus the exact end are produced.
    if (!std::isfinite(s) || !std::isfinite(f))
        return false;
    if (f < s)
        f += 2 * M_PI;
    if (f - s > 2 * M_PI + TOLERANCIA)
        f = s + 2 * M_PI;
    const int n = static_cast<int>(std::floor((f - s) / SIGMA));
    auto pon = [&](double t) {
        Cdxfver w;
        punto_elipse(e, t, w.x, w.y);
        w.z = std::fabs(e.z[0]) < TOLERANCIA ? 0 : e.z[0];
        p.ver.push_back(w);
    };
    for (int i = 0; i <= n; ++i)
        pon(s + i * SIGMA);
    pon(f);
    return true;
}

// Cox–de Boor recursion for the basis function of order k over the knot vector. Spans of zero
// width contribute nothing, and the half-open test makes u at the last knot give 0.
double base_bspline(int i, int k, const std::vector<double>& t, double u)
{
    const int n = static_cast<int>(t.size());
    if (i < 0 || i + k >= n + (k == 1 ? 0 : 0) || i + 1 >= n)
        return 0;
    if (k <= 1)
        return t[i] <= u && u < t[i + 1] ? 1 : 0;
    double r = 0;
    if (i + k - 1 < n) {
        const double d = t[i + k - 1] - t[i];
        if (d != 0)
            r += (u - t[i]) / d * base_bspline(i, k - 1, t, u);
    }
    if (i + k < n) {
        const double d = t[i + k] - t[i + 1];
        if (d != 0)
            r += (t[i + k] - u) / d * base_bspline(i + 1, k - 1, t, u);
    }
    return r;
}

bool polilinea_de_spline(const Cdxfent& s0, Cdxfent& p)
{
    Cdxfent s = s0;
    // A non-plane extrusion is zeroed, which plana accepts, so completa's extrusion step leaves
    // the sampled spline alone.
    if (!exacta_plana(s.ext))
        s.ext[0] = s.ext[1] = s.ext[2] = 0;
    p = Cdxfent();
    p.copia_comunes(s);
    p.tip = DXF_POLYLINE;
    const int n = static_cast<int>(s.ver.size());
    if (n == 0)
        return false;
    p.ver.push_back(s.ver.front());
    // Orders above the knots make no sense; they also bound the recursion.
    const int k = std::clamp(s.grado + 1, 1, 11);
    // Samples run over j = 1 while j < h - 1, at u0 + (j - 1)·span / h. With 8 control points, h
    // is 4 and the samples are at u0 and u0 + span/4. Without knots, only the two end control
    // points remain.
    const double h = n / 2.0;
    if (!s.nudos.empty()) {
        const double u0 = s.nudos.front();
        const double paso = (s.nudos.back() - u0) / h;
        for (int j = 1; j < h - 1; ++j) {
            const double u = u0 + (j - 1) * paso;
            Cdxfver w;
            // Only the k functions whose support holds u can be nonzero.
            const int tramo = static_cast<int>(std::upper_bound(s.nudos.begin(), s.nudos.end(), u) -
                                               s.nudos.begin()) -
                              1;
            for (int i = std::max(0, tramo - k + 1); i < n && i <= tramo; ++i) {
                const double b = base_bspline(i, k, s.nudos, u);
                w.x += s.ver[i].x * b;
                w.y += s.ver[i].y * b;
                w.z += s.ver[i].z * b;
            }
            // A sample that sums exactly to the origin is not added.
            if (w.x != 0 || w.y != 0 || w.z != 0)
                p.ver.push_back(w);
        }
    }
    Cdxfver u = s.ver.back();
    u.a0 = u.a1 = u.combado = 0;
    p.ver.push_back(u);
    // Widths, bulges and flags are cleared so the result is a plain polyline that
    // desarrolla_combados and segmentos_anchos leave unchanged.
    for (Cdxfver& w : p.ver)
        w.a0 = w.a1 = w.combado = w.flags = 0;
    return true;
}

// Replaces each bulged segment by arc points. A closed polyline wraps its last vertex to the
// first. A segment whose arc cannot be built is kept straight.
void desarrolla_combados(Cdxfent& p)
{
    std::vector<Cdxfver> r;
    const size_t n = p.ver.size();
    const bool cerrada = p.flags & 1;
    for (size_t i = 0; i < n; ++i) {
        const Cdxfver& a = p.ver[i];
        const bool hay_siguiente = i + 1 < n || (cerrada && n > 1);
        if (std::fabs(a.combado) >= TOLERANCIA && hay_siguiente) {
            const Cdxfver& q = p.ver[(i + 1) % n];
            Cdxfent arco;
            if (arco_de_combado(a.x, a.y, q.x, q.y, a.combado, arco) == 0) {
                std::vector<Cdxfver> m;
                puntos_arco(arco, m);
                if (!m.empty()) {
                    // The arc sampler runs counter-clockwise from its start angle, so the points
                    // are reversed when they do not begin at the vertex.
                    if (std::fabs(m.front().x - a.x) >= TOLERANCIA ||
                        std::fabs(m.front().y - a.y) >= TOLERANCIA)
                        std::reverse(m.begin(), m.end());
                    // The arc's last point is dropped because the next vertex supplies it. The arc
                    // points get z 0.
                    m.pop_back();
                    for (Cdxfver& w : m) {
                        w.z = 0;
                        r.push_back(w);
                    }
                    continue;
                }
            }
        }
        r.push_back(a);
    }
    p.ver.swap(r);
}

// m holds the box of the whole circle, not just the swept part, followed by the start and end
// points. Returns 1 for a radius below tolerance.
int marco_arco(const Cdxfent& a, double m[8])
{
    if (a.r < TOLERANCIA)
        return 1;
    m[0] = a.x[0] - a.r;
    m[1] = a.y[0] - a.r;
    m[2] = a.x[0] + a.r;
    m[3] = a.y[0] + a.r;
    m[4] = a.x[0] + a.r * std::cos(a.a50 * M_PI / 180);
    m[5] = a.y[0] + a.r * std::sin(a.a50 * M_PI / 180);
    m[6] = a.x[0] + a.r * std::cos(a.a51 * M_PI / 180);
    m[7] = a.y[0] + a.r * std::sin(a.a51 * M_PI / 180);
    return 0;
}

// Circles have no end points, so slots 4..7 are zero.
int marco_circulo(const Cdxfent& c, double m[8])
{
    m[0] = c.x[0] - c.r;
    m[1] = c.y[0] - c.r;
    m[2] = c.x[0] + c.r;
    m[3] = c.y[0] + c.r;
    m[4] = m[5] = m[6] = m[7] = 0;
    return 0;
}

// The half-sizes use only the x component of the major axis and the ratio; the end points come
// from the start and end parameters.
int marco_elipse(const Cdxfent& e, double m[8])
{
    const double w = std::fabs(e.x[1]), h = std::fabs(e.r * e.x[1]);
    m[0] = e.x[0] - w;
    m[1] = e.y[0] - h;
    m[2] = e.x[0] + w;
    m[3] = e.y[0] + h;
    punto_elipse(e, e.a50, m[4], m[5]);
    punto_elipse(e, e.a51, m[6], m[7]);
    return 0;
}

// Sends the curve's end points and the points where its mapped x or y is extreme. agrega receives
// them unmapped. An ellipse with both parameters 0, and any circle, counts as a full turn.
void extremos_curva(const Cdxfent& e, const Cmatriz& m, void (*agrega)(void*, double, double),
                    void* dato)
{
    // The curve is C + u cos t + v sin t; mapped, its x turns where tan t = v'x / u'x and its
    // y where tan t = v'y / u'y, every half turn.
    double ux, uy, vx, vy, t0 = 0, t1 = 2 * M_PI;
    const double cx = e.x[0], cy = e.y[0];
    if (e.tip == DXF_ELLIPSE) {
        ux = e.x[1], uy = e.y[1];
        vx = -e.r * e.y[1], vy = e.r * e.x[1];
        if (e.a50 != 0 || e.a51 != 0)
            t0 = e.a50, t1 = e.a51;
    } else {
        if (e.r < TOLERANCIA)
            return;
        ux = e.r, uy = 0, vx = 0, vy = e.r;
        if (e.tip == DXF_ARC)
            t0 = e.a50 * M_PI / 180, t1 = e.a51 * M_PI / 180;
    }
    if (!std::isfinite(t0) || !std::isfinite(t1))
        return;
    if (t1 < t0)
        t1 += 2 * M_PI * std::ceil((t0 - t1) / (2 * M_PI));
    if (t1 - t0 > 2 * M_PI)
        t1 = t0 + 2 * M_PI;
    auto punto = [&](double t) {
        agrega(dato, cx + ux * std::cos(t) + vx * std::sin(t),
               cy + uy * std::cos(t) + vy * std::sin(t));
    };
    punto(t0);
    punto(t1);
    // With the matrix's linear part applied, x is extreme where tan t = mvx/mux, every half turn.
    // Each direction contributes up to three values from t0 to t1. For an unrotated full circle
    // these are t = 0, π, 2π for x and π/2, 3π/2 for y.
    const double mux = m.m[0] * ux + m.m[1] * uy, muy = m.m[3] * ux + m.m[4] * uy;
    const double mvx = m.m[0] * vx + m.m[1] * vy, mvy = m.m[3] * vx + m.m[4] * vy;
    for (double fi : {std::atan2(mvx, mux), std::atan2(mvy, muy)}) {
        double t = fi + M_PI * std::ceil((t0 - fi) / M_PI);
        for (int k = 0; k < 3 && t <= t1; ++k, t += M_PI)
            punto(t);
    }
}

// Turns a box given by angle in tenths of a degree and keeps its width and height. 1800 swaps the
// corners. Quarter turns move the first corner exactly: {0,0,10,4} at 900 becomes {3,7,13,11}. The
// int64 arithmetic and the final clamp keep every coordinate in range.
void gira_rectangulo(int32_t r[4], int32_t angulo)
{
    if (angulo == 0)
        return;
    if (angulo == 1800) {
        std::swap(r[0], r[2]);
        std::swap(r[1], r[3]);
        return;
    }
    const int64_t w = int64_t(r[2]) - r[0], h = int64_t(r[3]) - r[1];
    const int64_t cx = r[0] + w / 2, cy = r[1] + h / 2;
    const double hw = std::round(w / 2.0), hh = std::round(h / 2.0);
    int64_t x, y;
    if (angulo == 900) {
        x = cx - int64_t(hh), y = cy + int64_t(hw);
    } else if (angulo == 2700) {
        x = cx + int64_t(hh), y = cy - int64_t(hw);
    } else {
        const double t = angulo / 10.0 * M_PI / 180;
        x = cx - int64_t(std::round(hh * std::sin(t) + hw * std::cos(t)));
        y = cy - int64_t(std::round(hh * std::cos(t) - hw * std::sin(t)));
    }
    auto acota32 = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, -2147483647, 2147483647));
    };
    r[0] = acota32(x);
    r[1] = acota32(y);
    r[2] = acota32(x + w);
    r[3] = acota32(y + h);
}

// Works on a copy, so the entity keeps its bulges, and returns 2D points only.
void puntos_polilinea(const Cdxfent& p, std::vector<Cpuntod>& l)
{
    Cdxfent q = p;
    desarrolla_combados(q);
    for (const Cdxfver& v : q.ver)
        l.push_back({v.x, v.y});
}

// Extents.

class Cdxf_extension
{
public:
    // Walks a block and its inserts with the accumulated placement matrix and grows a box over
    // every point. pila lists the blocks on the current path.
    Cdxf& d;
    double caja[4] = {0, 0, 0, 0};
    long puntos = 0;
    std::vector<int> pila;

    explicit Cdxf_extension(Cdxf& d) : d(d) {}
    // Non-finite points are ignored, and the first accepted point seeds the box.
    void punto(const Cmatriz& m, double x, double y)
    {
        double rx, ry;
        m.aplica(x, y, rx, ry);
        if (!std::isfinite(rx) || !std::isfinite(ry))
            return;
        if (puntos++ == 0) {
            caja[0] = caja[2] = rx;
            caja[1] = caja[3] = ry;
            return;
        }
        caja[0] = std::min(caja[0], rx);
        caja[1] = std::min(caja[1], ry);
        caja[2] = std::max(caja[2], rx);
        caja[3] = std::max(caja[3], ry);
    }
    // Layer 0, meaning no layer, counts as hidden, while other out-of-range indices do not. A real
    // layer is hidden by its oculta mark or bit 1 of its flags unless todas is set.
    bool oculta(int capa, bool todas) const
    {
        if (capa < 1 || capa > static_cast<int>(d.capl.size()))
            return capa != 0 ? false : true;
        const Cdxfcap& c = d.capl[capa - 1];
        return !todas && (c.oculta || (c.flags & 1));
    }
    // b is 0-based, and an invalid index falls back to the model space. A block is skipped when it
    // has no layer, sits on a hidden layer, is already on the path, or would exceed
    // DXF_PROFUNDIDAD. Returns 0, 1 when the progress call stops at this level, or -1 when a
    // nested walk stopped.
    int bloque(int b, bool todas, const Cmatriz& m)
    {
        if (b < 0 || b >= static_cast<int>(d.blol.size()))
            b = 0;
        const Cdxfblo& bl = d.blol[b];
        if (b != 0 && bl.capa == 0)
            return 0;
        if (b != 0 && !todas && oculta(bl.capa, false))
            return 0;
        if (std::find(pila.begin(), pila.end(), b) != pila.end() ||
            static_cast<int>(pila.size()) >= DXF_PROFUNDIDAD)
            return 0;
        if (persona().texto(nullptr))
            return 1;
        pila.push_back(b);
        int r = 0;
        for (const Cdxfent& e : bl.entl) {
            // Paper-space entities, entities with no layer, and entities on hidden layers add
            // nothing.
            if (e.papel || e.capa == 0 || (!todas && oculta(e.capa, false)))
                continue;
            switch (e.tip) {
            case DXF_POINT:
            case DXF_SHAPE:
                punto(m, e.x[0], e.y[0]);
                break;
            case DXF_LINE:
            case DXF_XLINE:
            case DXF_MLINE:
            case DXF_RAY:
            case DXF_3DLINE:
                punto(m, e.x[0], e.y[0]);
                punto(m, e.x[1], e.y[1]);
                break;
            case DXF_CIRCLE:
            case DXF_ARC:
            case DXF_ELLIPSE: {
                std::pair<Cdxf_extension*, const Cmatriz*> z{this, &m};
                extremos_curva(
                    e, m,
                    [](void* p, double x, double y) {
                        auto* q = static_cast<std::pair<Cdxf_extension*, const Cmatriz*>*>(p);
                        q->first->punto(*q->second, x, y);
                    },
                    &z);
                break;
            }
            case DXF_TRACE:
            case DXF_SOLID:
            case DXF_3DFACE:
            case DXF_3DSOLID:
                for (int k = 0; k < 4; ++k)
                    punto(m, e.x[k], e.y[k]);
                break;
            case DXF_TEXT: {
                // Estimated text box: from 0.3 h below the baseline to h above it, and 0.78 h per
                // character wide. Ten characters of height 2 reach 15.6 to the right. A rotated
                // text only adds the point h above its insertion.
                const double h = e.alto;
                const double n = static_cast<double>(e.texto.size());
                punto(m, e.x[0], e.y[0] - 0.3 * h);
                if (e.i50 != 0)
                    punto(m, e.x[0], e.y[0] + h);
                else
                    punto(m, e.x[0] + n * h * 1.3 * 0.6, e.y[0] + h);
                break;
            }
            case DXF_MTEXT:
                punto(m, e.x[0], e.y[0] - e.alto);
                punto(m, e.x[0] + e.ancho, e.y[0]);
                break;
            case DXF_POLYLINE:
                for (const Cdxfver& v : e.ver)
                    punto(m, v.x, v.y);
                break;
            case DXF_HATCH:
                for (const Cdxfent& p : e.bordes)
                    for (const Cdxfver& v : p.ver)
                        punto(m, v.x, v.y);
                break;
            case DXF_INSERT:
            case DXF_DIMENSION: {
                // Self-inserts and invalid targets are skipped. An INSERT places its block by
                // removing the base point, scaling (a near-zero scale counts as 1), rotating by
                // a50 in degrees and moving to the insertion point. A DIMENSION uses the identity.
                if (e.bloque < 1 || e.bloque > static_cast<int>(d.blol.size()) || e.bloque - 1 == b)
                    break;
                Cmatriz t;
                if (e.tip == DXF_INSERT) {
                    const Cdxfblo& ib = d.blol[e.bloque - 1];
                    double sx = std::fabs(e.escala[0]) < TOLERANCIA ? 1 : e.escala[0];
                    double sy = std::fabs(e.escala[1]) < TOLERANCIA ? 1 : e.escala[1];
                    t.insercion(-ib.x, -ib.y, sx, sy, e.a50 * M_PI / 180, e.x[0], e.y[0]);
                }
                if (int x = bloque(e.bloque - 1, todas, Cmatriz::producto(m, t))) {
                    r = x < 0 ? x : -1;
                    pila.pop_back();
                    return r;
                }
                break;
            }
            default:
                break;
            }
        }
        pila.pop_back();
        return r;
    }
};

// b below 0 measures the model space. The stored extents change only when a box was found. Results
// 1 and below return 0.
int Cdxf::calcula_extension(int b)
{
    double c[4];
    int r = extension_de(b, c);
    if (r == 0) {
        xmin = c[0];
        ymin = c[1];
        xmax = c[2];
        ymax = c[3];
    }
    return r > 0 && r != 1 ? r : 0;
}

// The model space respects hidden layers; any other block counts all of them. Returns 1 when there
// are no blocks or no point was found.
int Cdxf::extension_de(int b, double c[4])
{
    if (blol.empty())
        return 1;
    Cdxf_extension x(*this);
    if (b < 0 || b >= static_cast<int>(blol.size()))
        b = 0;
    int r = x.bloque(b, b != 0, Cmatriz());
    if (r)
        return r;
    if (x.puntos == 0)
        return 1;
    std::copy(x.caja, x.caja + 4, c);
    return 0;
}

// Measures each block on its own with identity placement and all layers. Blocks without points
// stay all zeros, and slot 0 takes the drawing's current extents.
int Cdxf::extensiones_bloques(std::vector<std::array<double, 4>>& l)
{
    l.assign(blol.size(), {0, 0, 0, 0});
    for (size_t i = 1; i < blol.size(); ++i) {
        Cdxf_extension x(*this);
        if (int r = x.bloque(static_cast<int>(i), true, Cmatriz()))
            return r;
        std::copy(x.caja, x.caja + 4, l[i].begin());
    }
    if (!l.empty())
        l[0] = {xmin, ymin, xmax, ymax};
    return 0;
}

// Measurements.

bool Cdxf::existe(int b, int e) const
{
    // Both indices are 0-based, unlike the 1-based references stored in entities.
    return b >= 0 && b < static_cast<int>(blol.size()) && e >= 0 &&
           e < static_cast<int>(blol[b].entl.size());
}

int Cdxf::sin_espesor(int b, int e, double& espesor) const
{
    // Returns -1 for an unknown entity, 1 when the absolute thickness is below tolerance, and 0
    // when it has thickness.
    if (!existe(b, e))
        return -1;
    espesor = std::fabs(blol[b].entl[e].espesor);
    return espesor < TOLERANCIA ? 1 : 0;
}

// A POINT reports its thickness. An ellipse reports 0 with success, and kinds with no measure
// return -1.
int Cdxf::longitud(int b, int i, double& l) const
{
    if (!existe(b, i))
        return -1;
    const Cdxfent& e = blol[b].entl[i];
    auto d3 = [](double x1, double y1, double z1, double x2, double y2, double z2) {
        return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1));
    };
    l = 0;
    switch (e.tip) {
    case DXF_POINT:
        l = e.espesor;
        return 0;
    case DXF_LINE:
        l = d3(e.x[0], e.y[0], e.z[0], e.x[1], e.y[1], e.z[1]);
        return 0;
    case DXF_CIRCLE:
        l = 2 * M_PI * e.r;
        return 0;
    case DXF_ARC: {
        // The sweep is raised by whole turns when negative: 350 to 10 degrees gives 20 degrees.
        double s = e.a51 - e.a50;
        if (s < 0)
            s += 360 * std::ceil(-s / 360);
        l = e.r * 2 * M_PI * s / 360;
        return 0;
    }
    case DXF_ELLIPSE:
        return 0;
    // A TRACE measures between the midpoints of its corner pairs 0–1 and 2–3.
    case DXF_TRACE:
        l = std::hypot((e.x[2] + e.x[3]) / 2 - (e.x[0] + e.x[1]) / 2,
                       (e.y[2] + e.y[3]) / 2 - (e.y[0] + e.y[1]) / 2);
        return 0;
    case DXF_SOLID:
    case DXF_3DFACE:
        for (int k = 0; k < 4; ++k) {
            int j = (k + 1) % 4;
            l += d3(e.x[k], e.y[k], e.z[k], e.x[j], e.y[j], e.z[j]);
        }
        return 0;
    case DXF_POLYLINE: {
        const size_t n = e.ver.size();
        // Closed polylines add the segment from the last vertex back to the first.
        const size_t m = (e.flags & 1) ? n : (n ? n - 1 : 0);
        for (size_t k = 0; k < m; ++k) {
            const Cdxfver &a = e.ver[k], &q = e.ver[(k + 1) % n];
            Cdxfent arco;
            // A bulged segment spans an angle of 4·atan|b|, so its length is r times that: chord 2
            // with b = 1 gives radius 1 and length π.
            if (std::fabs(a.combado) >= TOLERANCIA &&
                arco_de_combado(a.x, a.y, q.x, q.y, a.combado, arco) == 0)
                l += arco.r * 4 * std::atan(std::fabs(a.combado));
            else
                l += d3(a.x, a.y, a.z, q.x, q.y, q.z);
        }
        return 0;
    }
    default:
        return -1;
    }
}

int Cdxf::area(int b, int i, double& a) const
{
    if (!existe(b, i))
        return -1;
    const Cdxfent& e = blol[b].entl[i];
    a = 0;
    switch (e.tip) {
    case DXF_CIRCLE:
        a = M_PI * e.r * e.r;
        return 0;
    case DXF_ELLIPSE:
        // π times the ratio times the squared major axis, which is π·a·b with b = ratio·a.
        a = M_PI * e.r * (e.x[1] * e.x[1] + e.y[1] * e.y[1]);
        return 0;
    case DXF_SOLID:
    case DXF_3DFACE:
        for (int k = 0; k < 4; ++k) {
            // Shoelace over the four corners, pairing each corner with the previous one. The sign
            // is kept for solids and faces.
            int j = (k + 3) % 4;
            a += (e.x[k] - e.x[j]) * (e.y[k] + e.y[j]) / 2;
        }
        return 0;
    case DXF_POLYLINE: {
        const size_t n = e.ver.size();
        const size_t m = (e.flags & 1) ? n : (n ? n - 1 : 0);
        // Signed trapezoid sum. The square (0,0), (1,0), (1,1), (0,1), closed, sums to -1, and the
        // final absolute value gives 1. Open polylines use only their n - 1 segments.
        auto trapecio = [](double x1, double y1, double x2, double y2) {
            return (x2 - x1) * (y2 + y1) / 2;
        };
        for (size_t k = 0; k < m; ++k) {
            const Cdxfver &p = e.ver[k], &q = e.ver[(k + 1) % n];
            Cdxfent arco;
            if (std::fabs(p.combado) >= TOLERANCIA &&
                arco_de_combado(p.x, p.y, q.x, q.y, p.combado, arco) == 0) {
                // A bulged segment is replaced by two trapezoids through the arc centre plus the
                // circular sector. The sector takes the sign opposite to the bulge's so it matches
                // the trapezoid sum's orientation.
                const double barrido = 4 * std::atan(std::fabs(p.combado)) * 180 / M_PI;
                double sector = barrido * M_PI * arco.r * arco.r / 360;
                if (p.combado > 0)
                    sector = -sector;
                a += sector + trapecio(p.x, p.y, arco.x[0], arco.y[0]) +
                     trapecio(arco.x[0], arco.y[0], q.x, q.y);
            } else
                a += trapecio(p.x, p.y, q.x, q.y);
        }
        a = std::fabs(a);
        return 0;
    }
    default:
        return -1;
    }
}

// Finds the defining point nearest to (x, y) by squared distance after mapping with m, recursing
// into inserts up to DXF_PROFUNDIDAD. fb and fe name the block and entity that hold the point,
// which inside an insert is the nested entity. Layers are hidden here only by their oculta mark.
int Cdxf::busca_cercana(int b, int todas, double x, double y, int& fb, int& fe, double& mejor,
                        const Cmatriz& m, int profundidad)
{
    if (b < 0 || b >= static_cast<int>(blol.size()) || profundidad > DXF_PROFUNDIDAD)
        return 0;
    const Cdxfblo& bl = blol[b];
    auto oculta = [&](int c) {
        return c >= 1 && c <= static_cast<int>(capl.size()) && capl[c - 1].oculta;
    };
    if (!todas && oculta(bl.capa))
        return 0;
    if (persona().texto(nullptr))
        return 1;
    for (size_t i = 0; i < bl.entl.size(); ++i) {
        const Cdxfent& e = bl.entl[i];
        if (e.papel || (!todas && oculta(e.capa)))
            continue;
        auto prueba = [&](double px, double py) {
            double rx, ry;
            m.aplica(px, py, rx, ry);
            const double d = (rx - x) * (rx - x) + (ry - y) * (ry - y);
            if (d < mejor) {
                mejor = d;
                fb = b;
                fe = static_cast<int>(i);
            }
        };
        switch (e.tip) {
        case DXF_POINT:
        case DXF_SHAPE:
            prueba(e.x[0], e.y[0]);
            break;
        case DXF_LINE:
            prueba(e.x[0], e.y[0]);
            prueba(e.x[1], e.y[1]);
            break;
        case DXF_TRACE:
        case DXF_SOLID:
        case DXF_3DFACE:
            for (int k = 0; k < 4; ++k)
                prueba(e.x[k], e.y[k]);
            break;
        case DXF_POLYLINE:
            // Bulged vertices are not offered as candidates.
            for (const Cdxfver& v : e.ver)
                if (std::fabs(v.combado) < TOLERANCIA)
                    prueba(v.x, v.y);
            break;
        case DXF_INSERT:
            if (e.bloque >= 1 && e.bloque - 1 != b) {
                const Cdxfblo& ib = blol[e.bloque - 1];
                Cmatriz t;
                double sx = std::fabs(e.escala[0]) < TOLERANCIA ? 1 : e.escala[0];
                double sy = std::fabs(e.escala[1]) < TOLERANCIA ? 1 : e.escala[1];
                t.insercion(-ib.x, -ib.y, sx, sy, e.a50 * M_PI / 180, e.x[0], e.y[0]);
                // A stop inside a nested block turns into -1 here.
                if (busca_cercana(e.bloque - 1, todas, x, y, fb, fe, mejor, Cmatriz::producto(m, t),
                                  profundidad + 1))
                    return -1;
            }
            break;
        default:
            break;
        }
    }
    return 0;
}

int Cdxf::entidad_cercana(int b, double x, double y, int& fb, int& fe)
{
    // The search starts from the largest float value, so any finite distance replaces it.
    double mejor = 3.4028234663852886e38;
    fb = fe = -1;
    // todas takes the block index, so the model space (0) respects hidden layers and any other
    // block includes them all. Returns 1 when an entity was found, 0 when none, or the stop code.
    if (int r = busca_cercana(b, b, x, y, fb, fe, mejor, Cmatriz(), 0))
        return r;
    return fe >= 0 ? 1 : 0;
}
