/*
 * Reads shapefiles (.shp) and their .dbf attribute tables, places their records into a Cdibujo
 * layer, and writes text reports on one file or a folder of them. Cshp::lee loads the bytes and,
 * if wanted, the .dbf beside them. lee_bytes then parses the 100-byte header (big-endian code and
 * length; little-endian version, type and eight bounds) and each record, bounding every count by
 * the bytes present. a_dibujo turns point classes into references to a PUNTO block and part
 * classes into open or closed polylines. resumen_shp and analiza_dbf build report lines, and
 * presenta_shp shows them.
 */
#include "framework/drawing/vekshp.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/dxf.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/dbf.h"

namespace
{

// Little-endian read byte by byte, so host byte order and alignment do not matter.
int32_t le32_shp(const uint8_t* b)
{
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}

// The eight little-endian bytes form an IEEE double, moved with memcpy to avoid aliasing.
double led_shp(const uint8_t* b)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | b[i];
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

// Kinds of what a type reads: 0 nothing, 1 a point, 2 parts, 3 points.
int clase_shp(int32_t tipo)
{
    // Only x and y are read for Z and M variants. Type 31 and unknown codes give 0, so their
    // records carry no geometry.
    switch (tipo) {
    case 1:
    case 11:
    case 21:
        return 1;
    case 3:
    case 5:
    case 13:
    case 15:
    case 23:
    case 25:
        return 2;
    case 8:
    case 18:
    case 28:
        return 3;
    default:
        return 0;
    }
}

bool es_poligono_shp(int32_t tipo)
{
    return tipo == 5 || tipo == 15 || tipo == 25;
}

// The order matches the names in nombre_tipo_shp. Position 14 stands for an unknown type.
const int32_t TIPOS_SHP[14] = {0, 1, 11, 21, 3, 13, 23, 5, 15, 25, 8, 18, 28, 31};

// Drops the folder and the last extension: "a/b/c.shp" gives "c".
std::string sin_carpeta_shp(const char* archivo)
{
    std::string n = archivo ? archivo : "";
    size_t b = n.find_last_of("/\\");
    if (b != std::string::npos)
        n = n.substr(b + 1);
    size_t p = n.rfind('.');
    if (p != std::string::npos)
        n = n.substr(0, p);
    return n;
}

// An extension is replaced only when its dot follows the last separator: "d.x/f" gives
// "d.x/f.dbf".
std::string cambia_extension_shp(const char* archivo, const char* ext)
{
    std::string n = archivo ? archivo : "";
    size_t b = n.find_last_of("/\\");
    size_t p = n.rfind('.');
    if (p != std::string::npos && (b == std::string::npos || p > b))
        n.resize(p);
    return n + "." + ext;
}

// The palette colour of the n-th layer (1 red, 2 yellow, ...).
void color_capa_shp(int n, int& r, int& g, int& b)
{
    // Red sits in the low byte of the colour value, then green, then blue.
    const COLORREF_DXF c = rgb_aci(n);
    r = static_cast<int>(c & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
    b = static_cast<int>((c >> 16) & 0xFF);
}

std::string formato_shp(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string formato_shp(const char* f, ...)
{
    // Output longer than 1023 characters is truncated.
    char b[1024];
    va_list a;
    va_start(a, f);
    std::vsnprintf(b, sizeof b, f, a);
    va_end(a);
    return b;
}

// Record numbers are 1-based, so row numero-1. Each field adds "name=value;": D as an integer, N
// and F with %.15g, and C, L and M quoted, for example AREA=12.5;NAME="X";. Empty values and other
// types are skipped.
void atributos_shp(Cshpreg& r, const Cdbf& t)
{
    for (int c = 0; c < t.numero_campos && c < static_cast<int>(t.campos.size()); ++c) {
        std::string v = t.valor(r.numero - 1, c);
        if (v.empty())
            continue;
        const Ccampodbf& k = t.campos[static_cast<size_t>(c)];
        switch (k.tipo) {
        case 'D':
            r.atributos += formato_shp("%s=%d;", k.nombre, std::atoi(v.c_str()));
            break;
        case 'N':
        case 'F':
            r.atributos += formato_shp("%s=%.15g;", k.nombre, std::strtod(v.c_str(), nullptr));
            break;
        case 'C':
        case 'L':
        case 'M':
            r.atributos += std::string(k.nombre) + "=\"" + v + "\";";
            break;
        default:
            break;
        }
    }
}

// The geometry of one record's content (c, n bytes, n >= 4). Counts and part starts are
// bounded by the content: false when they do not fit.
bool geometria_shp(Cshpreg& r, const uint8_t* c, size_t n)
{
    // Offsets: type at 0 and a point's x and y at 4 and 12. The part class has its box at 4–35,
    // part count at 36, point count at 40, part starts from 44, then 16-byte points.
    switch (clase_shp(r.tipo)) {
    case 1:
        if (n < 20)
            return false;
        // A point record gets a single part starting at 0.
        r.partes.push_back(0);
        r.puntos.emplace_back(led_shp(c + 4), led_shp(c + 12));
        return true;
    case 2: {
        if (n < 44)
            return false;
        r.x1 = led_shp(c + 4), r.y1 = led_shp(c + 12), r.x2 = led_shp(c + 20),
        r.y2 = led_shp(c + 28);
        int32_t np = le32_shp(c + 36), nq = le32_shp(c + 40);
        // The sizes are checked in 64 bits so large counts cannot overflow, and n - 44 cannot wrap
        // after the n < 44 check.
        if (np < 0 || nq < 0 || uint64_t(np) * 4 + uint64_t(nq) * 16 > n - 44)
            return false;
        for (int32_t i = 0; i < np; ++i) {
            int32_t s = le32_shp(c + 44 + 4 * i);
            // Starts must lie below the point count (0 allowed when there are no points) and must
            // not decrease.
            if (s < 0 || s >= std::max(nq, 1) || (i && s < r.partes.back()))
                return false;
            r.partes.push_back(s);
        }
        const uint8_t* p = c + 44 + 4 * size_t(np);
        for (int32_t i = 0; i < nq; ++i)
            r.puntos.emplace_back(led_shp(p + 16 * i), led_shp(p + 16 * i + 8));
        return true;
    }
    case 3: {
        if (n < 40)
            return false;
        r.x1 = led_shp(c + 4), r.y1 = led_shp(c + 12), r.x2 = led_shp(c + 20),
        r.y2 = led_shp(c + 28);
        int32_t nq = le32_shp(c + 36);
        if (nq < 0 || uint64_t(nq) * 16 > n - 40)
            return false;
        for (int32_t i = 0; i < nq; ++i)
            r.puntos.emplace_back(led_shp(c + 40 + 16 * i), led_shp(c + 48 + 16 * i));
        return true;
    }
    default:
        return true;
    }
}

// Subtracts the reference scaled by 1000 and scales by 1000: v 523456.7891 with ref 523 gives
// 456789.1, passed to redondea.
int32_t coordenada_shp(double v, int32_t ref)
{
    return redondea((v - 1000.0 * ref) * 1000.0);
}

} // namespace

// Big-endian: the header's code and length and each record's number and length use this order.
int32_t numero_be(const uint8_t* b)
{
    return static_cast<int32_t>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 |
                                uint32_t(b[3]));
}

std::string nombre_tipo_shp(int32_t tipo)
{
    static const char* const NOMBRES[14] = {"Null",        "Point",     "PointZ",     "PointM",
                                            "Polyline",    "PolylineZ", "PolylineM",  "Polygon",
                                            "PolygonZ",    "PolygonM",  "MultiPoint", "MultiPointZ",
                                            "MultiPointM", "MultiPatch"};
    int32_t p = posicion_tipo_shp(tipo);
    // An unknown type is named "type N".
    return p < 14 ? NOMBRES[p] : formato_shp("type %d", tipo);
}

int32_t posicion_tipo_shp(int32_t tipo)
{
    for (int32_t i = 0; i < 14; ++i)
        if (TIPOS_SHP[i] == tipo)
            return i;
    return 14;
}

int32_t tipo_shp_posicion(int32_t posicion)
{
    // A position outside 0–13 gives 32.
    return posicion >= 0 && posicion < 14 ? TIPOS_SHP[posicion] : 32;
}

void Cshp::limpia()
{
    codigo = longitud = version = tipo = 0;
    std::fill(std::begin(limites), std::end(limites), 0.0);
    registros.clear();
}

// The table is used only when its lee returns 0, and it is read while a Csilencio is in scope.
// nombre is set before lee_bytes, which keeps it across its own limpia.
int Cshp::lee(const char* archivo, bool sin_atributos)
{
    limpia();
    Clis bytes(1);
    if (int e = arclee(archivo, bytes))
        return e;
    Cdbf tabla;
    bool con_tabla = false;
    if (!sin_atributos) {
        Csilencio s;
        con_tabla = tabla.lee(cambia_extension_shp(archivo, "dbf").c_str()) == 0;
    }
    nombre = sin_carpeta_shp(archivo);
    return lee_bytes(reinterpret_cast<const uint8_t*>(bytes.datos()),
                     static_cast<size_t>(bytes.numero()), con_tabla ? &tabla : nullptr);
}

int Cshp::lee_bytes(const uint8_t* datos, size_t tam, const Cdbf* tabla)
{
    std::string n = nombre;
    limpia();
    nombre = n;
    if (tam < 100)
        return error_mensaje("%s (%s)", LEN("Archivo SHP corrupto"), nombre.c_str());
    codigo = numero_be(datos);
    longitud = numero_be(datos + 24);
    version = le32_shp(datos + 28);
    tipo = le32_shp(datos + 32);
    for (int i = 0; i < 8; ++i)
        limites[i] = led_shp(datos + 36 + 8 * i);
    // The stated length never reaches past the bytes there are.
    const uint64_t fin = std::min<uint64_t>(tam, longitud > 0 ? uint64_t(longitud) * 2 : 0);
    uint64_t pos = 100;
    while (pos + 8 <= fin) {
        int32_t num = numero_be(datos + pos);
        int32_t lon = numero_be(datos + pos + 4);
        // Record lengths also count words. At least 2 words are needed to hold the type, and a
        // record reaching past fin ends the parse. Example: lon 10 means 20 content bytes, enough
        // for a point.
        if (lon < 2 || pos + 8 + uint64_t(lon) * 2 > fin)
            break;
        const uint8_t* c = datos + pos + 8;
        const size_t n = size_t(lon) * 2;
        pos += 8 + n;
        Cshpreg r;
        r.numero = num;
        r.longitud = lon;
        r.tipo = le32_shp(c);
        // Null shapes are skipped, but pos has already moved past them.
        if (r.tipo == 0)
            continue;
        if (tabla && num >= 1)
            atributos_shp(r, *tabla);
        // A record of an unknown type is still kept with its attributes but without geometry.
        if (!clase_shp(r.tipo))
            imprime_salida("SHP ERROR %s: Shape %d\r\n", nombre.c_str(), r.tipo);
        else if (!geometria_shp(r, c, n))
            break; // counts that do not fit the record: the file is damaged from here on
        registros.push_back(std::move(r));
    }
    return 0;
}

// When no layer is in use yet, the reference becomes the lower-left bound divided by 1000 and
// rounded. The layer colour comes from the count of used layers, including the new one.
// Consecutive records of the same kind share one Cgeo, and a change of kind starts another. A
// point datum has count 1; a part datum has its point count, negative for polygon rings.
int Cshp::a_dibujo(Cdibujo& d, const char* capa) const
{
    if (registros.empty())
        return 0;
    bool sin_capas =
        std::none_of(d.capl.begin(), d.capl.end(), [](const Ccap& c) { return !c.libre(); });
    if (sin_capas) {
        d.refx = redondea(limites[0] / 1000.0);
        d.refy = redondea(limites[1] / 1000.0);
    }
    int ci = d.crea_capa(capa, capa, true);
    if (!ci)
        return -1;
    int usadas = static_cast<int>(
        std::count_if(d.capl.begin(), d.capl.end(), [](const Ccap& c) { return !c.libre(); }));
    int r, g, b;
    color_capa_shp(usadas, r, g, b);
    std::string rgb = formato_shp("%d:%d:%d", r, g, b);
    d.capl[size_t(ci) - 1].estilo.pon_texto("0|1|" + rgb + "|0|0|" + rgb + "|" + rgb + "|");

    auto punto = [&](const std::pair<double, double>& p) {
        return Cpunto{coordenada_shp(p.first, d.refx), coordenada_shp(p.second, d.refy)};
    };
    Cgeo* geo = nullptr;
    int bloque = 0;
    for (const Cshpreg& s : registros) {
        int clase = clase_shp(s.tipo);
        if (!clase)
            continue;
        // Point and multipoint classes become block references ('B'), and part classes become
        // lines ('L').
        char tip = clase == 2 ? 'L' : 'B';
        if (tip == 'B' && !bloque) {
            bloque = d.busca_bloque("PUNTO", 0, true);
            if (!bloque)
                bloque = d.crea_bloque("PUNTO", "PUNTO", "C5", true);
            if (!bloque)
                return -1;
        }
        Ccap& c = d.capl[size_t(ci) - 1];
        if (!geo || geo->tip != tip) {
            c.geol.push_back(Cgeo());
            geo = &c.geol.back();
            geo->tip = tip;
            geo->bloi = tip == 'B' ? bloque : 0;
        }
        if (tip == 'B') {
            for (size_t i = 0; i < s.puntos.size(); ++i) {
                geo->punl.push_back(punto(s.puntos[i]));
                geo->datl.push_back(1);
                geo->texl.resize(geo->datl.size());
                if (i == 0)
                    geo->texl.back() = s.atributos;
            }
            continue;
        }
        const int32_t np = static_cast<int32_t>(s.puntos.size());
        for (size_t k = 0; k < s.partes.size(); ++k) {
            int32_t a = s.partes[k];
            // A part ends at the next part's start or at the point count, clamped to the points
            // read.
            int32_t z = k + 1 < s.partes.size() ? s.partes[k + 1] : np;
            z = std::min(z, np);
            bool cerrada = es_poligono_shp(s.tipo);
            // Example: a ring of 5 points whose last repeats the first is stored as 4 points with
            // count -4.
            if (cerrada && z - a >= 2)
                --z; // the ring repeats its first point
            if (z <= a)
                continue;
            for (int32_t i = a; i < z; ++i)
                geo->punl.push_back(punto(s.puntos[size_t(i)]));
            geo->datl.push_back(cerrada ? -(z - a) : z - a);
            geo->texl.resize(geo->datl.size());
            if (k == 0)
                geo->texl.back() = s.atributos;
        }
    }
    for (Cgeo& gg : d.capl[size_t(ci) - 1].geol)
        (void)gg.extension();
    ++d.modificado;
    return 0;
}

// Dumps the header fields, the eight bounds, and for each record its counts, its points and its
// attributes on a following line.
void Cshp::vuelca(std::vector<std::string>& l) const
{
    l.push_back(formato_shp("cod:\t%d", codigo));
    l.push_back(formato_shp("tam:\t%d", longitud));
    l.push_back(formato_shp("ver:\t%d", version));
    l.push_back(formato_shp("tip:\t%d", tipo));
    static const char* const ETIQ[8] = {"x1", "y1", "x2", "y2", "z1", "z2", "m1", "m2"};
    for (int i = 0; i < 8; ++i)
        l.push_back(formato_shp("%s:\t%.15g", ETIQ[i], limites[i]));
    for (size_t i = 0; i < registros.size(); ++i) {
        const Cshpreg& r = registros[i];
        std::string t = formato_shp("r%d:%d(%d)\tt:%d\tan:%d\tpn:%d\t", static_cast<int>(i),
                                    r.numero, r.longitud, r.tipo, static_cast<int>(r.partes.size()),
                                    static_cast<int>(r.puntos.size()));
        for (const auto& p : r.puntos) {
            t += real_texto_miles(p.first, -1);
            t += ", ";
            t += real_texto_miles(p.second, -1);
            t += "; ";
        }
        l.push_back(t);
        l.push_back(r.atributos);
    }
}

// Reads with attributes into a layer named after the file without its folder, then runs d.calcula.
int importa_shp(Cdibujo& d, const char* archivo)
{
    Cshp s;
    if (int e = s.lee(archivo, false))
        return e;
    if (int e = s.a_dibujo(d, sin_carpeta_shp(archivo).c_str()))
        return e;
    return d.calcula();
}

int shp2vek(const char* archivo)
{
    Cdibujo d;
    if (int e = importa_shp(d, archivo))
        return e;
    // The drawing is saved beside the input with the .vek extension.
    return d.graba(cambia_extension_shp(archivo, "vek").c_str());
}

namespace
{

// Clamps to int32 for the formatter. With vacio set, zero prints as empty.
std::string cuenta_shp(int64_t v, bool vacio)
{
    if (vacio && v == 0)
        return "";
    return entero_texto_miles(
        static_cast<int32_t>(std::clamp<int64_t>(v, -2147483647, 2147483647)));
}

std::string real_shp(double v, bool vacio)
{
    // Rounding to thousandths first lets a value like 0.0004 count as zero when vacio is set.
    v = std::round(v * 1000.0) / 1000.0;
    if (vacio && v == 0)
        return "";
    return real_texto_miles(v, -1);
}

std::string relleno_shp(const std::string& t)
{
    // Pads to tab stops: up to 7 characters get two tabs, up to 15 one, and longer ones none.
    return t.size() <= 7 ? "\t\t" : (t.size() <= 15 ? "\t" : "");
}

} // namespace

// Mode 0 adds only the header row. Mode 1 adds a tab-separated row with zeros blank. Mode 2 adds a
// "T|name||" line of labelled values. Z and M bounds appear only for types 11 to 31.
void resumen_shp(std::vector<std::string>& l, const Cshp& s, const char* nombre, int modo)
{
    if (modo == 0) {
        l.push_back("Archivo\tTipo\tRegs\tDatos\tPuntos\tBytes\tX1\tX2\tY1\tY2\tZ1\tZ2\tM1\tM2\tCod"
                    "\tVer");
        return;
    }
    int64_t nd = 0, np = 0;
    for (const Cshpreg& r : s.registros)
        nd += static_cast<int64_t>(r.partes.size()), np += static_cast<int64_t>(r.puntos.size());
    // longitud counts 16-bit words, so it is doubled into bytes and divided by 1024.
    const int64_t kb = int64_t(s.longitud) * 2 / 1024;
    const bool vacio = modo == 1;
    const bool zm = s.tipo >= 11 && s.tipo <= 31;
    const std::string tn = nombre_tipo_shp(s.tipo);
    const int64_t nr = static_cast<int64_t>(s.registros.size());
    const double* b = s.limites;
    if (modo == 1) {
        std::string t = std::string(nombre ? nombre : "") + "\t" + tn;
        for (int64_t v : {nr, nd, np, kb})
            t += "\t" + cuenta_shp(v, vacio);
        for (int i : {0, 2, 1, 3})
            t += "\t" + real_shp(b[i], vacio);
        if (zm)
            for (int i : {4, 5, 6, 7})
                t += "\t" + real_shp(b[i], vacio);
        t += formato_shp("\t%d\t%d", s.codigo, s.version);
        l.push_back(t);
        return;
    }
    std::string t = formato_shp("T|%s||", nombre ? nombre : "");
    std::string r = t + relleno_shp(t) + "\t|" + tn + " nr:" + cuenta_shp(nr, false) +
                    " nd:" + cuenta_shp(nd, false) + " np:" + cuenta_shp(np, false) +
                    " kb:" + cuenta_shp(kb, false);
    r += " x1:" + real_shp(b[0], false) + " x2:" + real_shp(b[2], false);
    r += " y1:" + real_shp(b[1], false) + " y2:" + real_shp(b[3], false);
    if (zm) {
        r += " z1:" + real_shp(b[4], false) + " z2:" + real_shp(b[5], false);
        r += " m1:" + real_shp(b[6], false) + " m2:" + real_shp(b[7], false);
    }
    r += formato_shp(" cod:%d ver:%d", s.codigo, s.version);
    l.push_back(r);
}

// For each field, collects distinct values from records that are not deleted: numbers, with D as
// integers, or texts in list order. Collection stops once 17 are held. One value prints "== v",
// more than 16 print the first and last of those collected, and otherwise all are listed.
void analiza_dbf(std::vector<std::string>& l, const Cdbf& t)
{
    std::vector<std::string> unicos;
    for (int c = 0; c < t.numero_campos && c < static_cast<int>(t.campos.size()); ++c) {
        const Ccampodbf& k = t.campos[size_t(c)];
        const bool numerico = k.tipo == 'D' || k.tipo == 'N' || k.tipo == 'F';
        std::set<double> nums;
        // Texts in the order of sorted text lists: first characters as signed bytes, then
        // the framework's sort order.
        auto menor = [](const std::string& a, const std::string& b) {
            return compara_lista(a.c_str(), b.c_str()) < 0;
        };
        std::set<std::string, decltype(menor)> textos(menor);
        bool mas = false;
        for (int r = 0; r < t.numero_registros && !mas; ++r) {
            if (t.borrado(r))
                continue;
            std::string v = t.valor(r, c);
            if (k.tipo == 'D')
                nums.insert(std::atoi(v.c_str()));
            else if (numerico)
                nums.insert(std::strtod(v.c_str(), nullptr));
            else
                textos.insert(v);
            mas = nums.size() + textos.size() > 16;
        }
        std::vector<std::string> vals;
        for (double v : nums)
            vals.push_back(k.tipo == 'D' ? formato_shp("%d", static_cast<int>(v))
                                         : formato_shp("%.15g", v));
        for (const std::string& v : textos)
            vals.push_back("'" + v + "'");
        std::string parte;
        if (vals.size() == 1)
            parte = "== " + vals[0];
        else if (mas)
            parte = "= " + vals.front() + " ... " + vals.back();
        else
            for (size_t i = 0; i < vals.size(); ++i)
                parte += (i ? ", " : "= ") + vals[i];
        std::string cab = formato_shp("C|%s||%s", k.nombre, vals.size() == 1 ? "-" : "");
        std::string linea = cab + relleno_shp(cab) +
                            formato_shp("\t|%02d %c %d.%d ", c, k.tipo, k.longitud, k.decimales) +
                            parte;
        (vals.size() == 1 ? unicos : l).push_back(linea);
    }
    // Fields holding a single value go after all the others.
    l.insert(l.end(), unicos.begin(), unicos.end());
}

namespace
{

// The report as one text (lines ended by CR LF) for the text viewer of the person.
int presenta_shp(const std::vector<std::string>& l)
{
    std::string t;
    for (const std::string& x : l)
        t += x + "\r\n";
    return persona().presenta_texto(Clis::Clis_texto(t.c_str()));
}

} // namespace

// A nonzero progress answer ends with 0, while a read error is returned. The .shp is read without
// attributes, and the .dbf is read separately and must exist.
int analiza_shp(const char* archivo)
{
    Cproceso_persona proceso(LEN("Analizando archivo SHP"));
    if (aviso_texto("%s", LEN("Leyendo SHP")))
        return 0;
    Cshp s;
    if (int e = s.lee(archivo, true))
        return e;
    if (aviso_texto("%s", LEN("Leyendo DBF")))
        return 0;
    Cdbf t;
    if (int e = t.lee(cambia_extension_shp(archivo, "dbf").c_str()))
        return e;
    if (aviso_texto("%s", LEN("Analizando SHP")))
        return 0;
    std::vector<std::string> l;
    resumen_shp(l, s, sin_carpeta_shp(archivo).c_str(), 2);
    if (aviso_texto("%s", LEN("Analizando DBF")))
        return 0;
    analiza_dbf(l, t);
    (void)presenta_shp(l);
    return 0;
}

// In table mode, each file gives one row under a header. Otherwise each file gives a full report,
// separated by an empty line. A progress stop breaks out and still shows what was gathered, while
// a read error returns without showing anything.
int analiza_directorio_shp(const char* carpeta, bool tabla)
{
    Cproceso_persona proceso(LEN("Analizando directorio SHP"));
    std::string patron = carpeta ? carpeta : ".";
    if (!patron.empty() && patron.back() != '/' && patron.back() != '\\')
        patron += '/';
    patron += "*.shp";
    Clistex archivos;
    if (int e = dirlee(patron.c_str(), archivos, 2, 0))
        return e;
    std::vector<std::string> l;
    if (tabla)
        resumen_shp(l, Cshp(), nullptr, 0);
    const int n = archivos.numero();
    for (int i = 0; i < n; ++i) {
        const char* ruta = archivos.texto(i);
        const std::string nombre = sin_carpeta_shp(ruta);
        if (aviso_texto("%s: %d / %d", nombre.c_str(), i + 1, n))
            break;
        if (i > 0)
            l.emplace_back();
        Cshp s;
        if (int e = s.lee(ruta, true))
            return e;
        if (tabla) {
            resumen_shp(l, s, nombre.c_str(), 1);
            continue;
        }
        resumen_shp(l, s, nombre.c_str(), 2);
        Cdbf t;
        if (int e = t.lee(cambia_extension_shp(ruta, "dbf").c_str()))
            return e;
        analiza_dbf(l, t);
    }
    (void)presenta_shp(l);
    return 0;
}
