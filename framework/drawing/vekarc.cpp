// The native drawing file: its text (four versions read, the current one written), the
// compressed container, and the load and save dispatchers.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/dxf.h"
#include "framework/drawing/vekshp.h"
#include "framework/drawing/veksvg.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/comprime.h"

namespace
{

// The header graba_vek always writes as the first line; lee_vek accepts it and three older
// headers, each mapped to one Cversion value, and rejects any other first line.
constexpr const char* VERSION_ACTUAL = "VEK20020929";

// ACTUAL and REALES share the G layout (a header with four sub-fields, then data counts, points
// and texts); REALES differs only in its H record. FORMA2 and FORMA1 use the older layout, where
// each datum has its own fields.
enum class Cversion { ACTUAL, REALES, FORMA2, FORMA1 };

// Fields of one record: pieces between "|" (a final empty piece after a closing bar is not a
// field).
std::vector<std::string_view> campos(std::string_view l)
{
    // Example: "C|a||b|" gives "C", "a", "", "b". After the closing bar i equals the size, find
    // fails and i < size is false, so no empty piece is added. An empty line gives no fields, and
    // lee_vek skips it.
    std::vector<std::string_view> c;
    size_t i = 0;
    while (i <= l.size()) {
        size_t j = l.find('|', i);
        if (j == std::string_view::npos) {
            if (i < l.size())
                c.push_back(l.substr(i));
            break;
        }
        c.push_back(l.substr(i, j - i));
        i = j + 1;
    }
    return c;
}

// atoi over a view: optional blanks and sign, digits; anything else stops; 0 for none.
int32_t entero(std::string_view s)
{
    // Leading blanks are skipped and anything after the digits is ignored: "  -12abc" reads -12,
    // and "abc" reads 0.
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        neg = s[i++] == '-';
    int64_t v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i++] - '0');
        // The clamp keeps long digit runs from overflowing int64. The result then wraps to 32
        // bits, so "4294967295" and "9999999999" both read -1, and "3000000000" reads -1294967296.
        if (v > 4294967295LL)
            v = 4294967295LL;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(neg ? -v : v));
}

// Sub-fields separated by ";" (missing ones read 0).
std::vector<int32_t> enteros(std::string_view s, size_t minimo)
{
    // Example: "5;7" with minimo 3 gives {5, 7, 0}. An empty view gives no entries before the
    // padding. A final ";" adds no entry, because the loop stops when i reaches the size.
    std::vector<int32_t> r;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find(';', i);
        r.push_back(
            entero(s.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i)));
        if (j == std::string_view::npos)
            break;
        i = j + 1;
    }
    if (r.size() < minimo)
        r.resize(minimo, 0);
    return r;
}

double real(std::string_view s)
{
    // The copy supplies the terminating null that atof needs; a view need not end in one.
    std::string t(s);
    return std::atof(t.c_str());
}

// Numbers each followed by ";"; a trailing number without ";" is taken only when `ultimo`.
void numeros_con_punto_y_coma(std::string_view s, std::vector<int32_t>& sal, bool ultimo)
{
    // Example: "1;2;3" gives {1, 2} when ultimo is false and {1, 2, 3} when it is true. Anything
    // between the digits and the next ";" is skipped, and an empty piece such as ";;" pushes 0.
    // Only spaces are skipped before a number.
    const char* p = s.data();
    const char* fin = p + s.size();
    while (p < fin) {
        while (p < fin && *p == ' ')
            ++p;
        const char* q = p;
        bool neg = false;
        if (q < fin && (*q == '-' || *q == '+'))
            neg = *q++ == '-';
        int64_t v = 0;
        while (q < fin && *q >= '0' && *q <= '9') {
            v = v * 10 + (*q++ - '0');
            if (v > 4294967295LL)
                v = 4294967295LL;
        }
        while (q < fin && *q != ';')
            ++q;
        int32_t n = static_cast<int32_t>(static_cast<uint32_t>(neg ? -v : v));
        if (q < fin) {
            sal.push_back(n);
            p = q + 1;
        } else {
            // q > p keeps an empty tail, or one made only of blanks, from being taken as a 0.
            if (ultimo && q > p)
                sal.push_back(n);
            break;
        }
    }
}

// Reverses texto_dato_escrito. A backslash followed by "/" becomes CR LF, and any other backslash
// is kept as it is.
std::string texto_dato_leido(std::string_view s)
{
    std::string t;
    t.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '/') {
            t += "\r\n";
            ++i;
        } else {
            t += s[i];
        }
    return t;
}

// A "|" would split the record, so it is written as ";". A CR LF pair becomes the two characters
// backslash and "/", and a CR or LF on its own becomes a blank. Example: "a\r\nb" is written a\/b
// and read back as "a\r\nb".
void texto_dato_escrito(std::string& sal, const std::string& t)
{
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == '|')
            sal += ';';
        else if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
            sal += "\\/";
            ++i;
        } else if (c == '\r' || c == '\n')
            sal += ' ';
        else
            sal += c;
    }
}

// A name, summary or property text in a "|" record: the bars and line ends that names must
// not hold are written as blanks, so that no record can be split or joined.
void nombre_escrito(std::string& sal, const std::string& t)
{
    for (char c : t)
        sal += (c == '|' || c == '\r' || c == '\n') ? ' ' : c;
}

void num(std::string& sal, int64_t v)
{
    char b[24];
    auto r = std::to_chars(b, b + sizeof b, v);
    sal.append(b, r.ptr);
}

// Layout: C|cod|res|emin|emax|style|. Line ends in the style become blanks but its bars are kept.
// For that reason lee_vek takes the style as everything after the fifth bar instead of as one
// field.
void linea_c(std::string& sal, const Ccap& c)
{
    sal += "C|";
    nombre_escrito(sal, c.cod);
    sal += '|';
    nombre_escrito(sal, c.res);
    sal += '|';
    num(sal, c.emin);
    sal += '|';
    num(sal, c.emax);
    sal += '|';
    for (char x : c.estilo.texto)
        sal += (x == '\r' || x == '\n') ? ' ' : x;
    sal += "|\r\n";
}

// The B record is left without a line end. Callers add the block box (modes above 0) and then
// "\r\n".
void linea_b(std::string& sal, const Cblo& b)
{
    sal += "B|";
    nombre_escrito(sal, b.cod);
    sal += '|';
    nombre_escrito(sal, b.res);
    sal += '|';
    nombre_escrito(sal, b.pro);
    sal += '|';
}

void cabecera_g(std::string& sal, const Cgeo& g)
{
    // Writes the type letter and then emin;emax;bloi;geoi, the four sub-fields that lee_vek reads
    // with enteros(campo(2), 4).
    sal += g.tip;
    sal += '|';
    num(sal, g.emin);
    sal += ';';
    num(sal, g.emax);
    sal += ';';
    num(sal, g.bloi);
    sal += ';';
    num(sal, g.geoi);
    sal += '|';
}

void cuerpo_g(std::string& sal, const Cgeo& g)
{
    // Each count and coordinate is followed by ";". The reader calls numeros_con_punto_y_coma with
    // ultimo false, so a final number without ";" would be lost.
    for (int32_t d : g.datl) {
        num(sal, d);
        sal += ';';
    }
    sal += '|';
    for (const Cpunto& p : g.punl) {
        num(sal, p.x);
        sal += ';';
        num(sal, p.y);
        sal += ';';
    }
    sal += '|';
    // Each text ends with "|". The last bar leaves an empty final piece, which campos does not
    // count as a field, so reading adds no extra text.
    for (const std::string& t : g.texl) {
        texto_dato_escrito(sal, t);
        sal += '|';
    }
}

void linea_g(std::string& sal, const Cgeo& g)
{
    // A geometry without points is not written at all.
    if (g.punl.empty())
        return;
    sal += "G|";
    cabecera_g(sal, g);
    cuerpo_g(sal, g);
    sal += "\r\n";
}

void linea_g_resumen(std::string& sal, const Cgeo& g)
{
    if (g.punl.empty())
        return;
    sal += "G|";
    cabecera_g(sal, g);
    // In place of the body, writes the number of data, the number of points and the box rec.
    sal += formatea("%d;%d|%d;%d;%d;%d|\r\n", g.numero_datos(), g.numero_puntos(), g.rec.x0,
                    g.rec.y0, g.rec.x1, g.rec.y1);
}

// Script literal forms (modes -1 and -2): quotes become byte 180.
std::string literal(const std::string& t)
{
    // Quotes are replaced so that a text placed inside the single-quoted literals cannot end one
    // early.
    std::string r = t;
    for (char& c : r)
        if (c == '\'' || c == '"')
            c = static_cast<char>(180);
    return r;
}

void geometrias_literal(std::string& sal, const std::vector<Cgeo>& gl, int modo)
{
    bool primera = true;
    for (const Cgeo& g : gl) {
        if (g.punl.empty())
            continue;
        if (!primera)
            sal += ",";
        primera = false;
        // Mode -2 writes each geometry in the line form, separated by commas. Other negative modes
        // write a nested list.
        if (modo == -2) {
            cabecera_g(sal, g);
            cuerpo_g(sal, g);
            sal += "\r\n";
            continue;
        }
        sal += formatea("['%c',%d,%d,%d,%d,[\r\n", g.tip, g.emin, g.emax, g.bloi, g.geoi);
        int pos = 0;
        // Points are taken in sequence: pos moves on by |count| for each datum. Example: datl {-3,
        // 2} gives a datum flagged 1 (negative count) with points 0 to 2, then a datum flagged 0
        // with points 3 and 4.
        for (int da = 0; da < g.numero_datos(); ++da) {
            int n = std::abs(g.datl[da]);
            if (da)
                sal += ",";
            sal += formatea("[%d,[", g.datl[da] < 0 ? 1 : 0);
            for (int i = 0; i < n; ++i)
                sal += formatea("%s[%d,%d]", i ? "," : "", g.punl[pos + i].x, g.punl[pos + i].y);
            // A null text is written as an empty literal.
            const char* t = g.texto(da);
            sal += "],'" + literal(t ? t : "") + "']\r\n";
            pos += n;
        }
        sal += formatea("],%d,[%d,%d,%d,%d]]\r\n", g.numero_puntos(), g.rec.x0, g.rec.y0, g.rec.x1,
                        g.rec.y1);
    }
}

// Checks that a geometry's counts match its points, so that no datum is read past them.
bool coherente(const Cgeo& g)
{
    // The sum is kept in int64 so that many large counts cannot overflow it. Example: datl {-3, 2}
    // matches 5 points and fails with 4.
    int64_t s = 0;
    for (int32_t d : g.datl)
        s += std::abs(int64_t(d));
    return s == static_cast<int64_t>(g.punl.size());
}

} // namespace

int Cdibujo::lee_vek(const char* texto, size_t n)
{
    // The current drawing is cleared first. A null texto reads as empty and fails with the version
    // message.
    libera();
    std::string_view todo(texto ? texto : "", texto ? n : 0);
    size_t pos = 0;
    // Splits on "\n" and trims bytes 1 to 32 from both ends, which removes the CR of CR LF and any
    // indentation. Lines left empty are skipped, so siguiente returns only non-empty lines or
    // false at the end.
    auto siguiente = [&](std::string_view& l) {
        while (pos < todo.size()) {
            size_t f = todo.find('\n', pos);
            if (f == std::string_view::npos)
                f = todo.size();
            l = todo.substr(pos, f - pos);
            pos = f + 1;
            while (!l.empty() && static_cast<unsigned char>(l.front()) >= 1 &&
                   static_cast<unsigned char>(l.front()) <= 32)
                l.remove_prefix(1);
            while (!l.empty() && static_cast<unsigned char>(l.back()) >= 1 &&
                   static_cast<unsigned char>(l.back()) <= 32)
                l.remove_suffix(1);
            if (!l.empty())
                return true;
        }
        return false;
    };
    std::string_view l;
    if (!siguiente(l))
        return error_mensaje("%s (%s)", LEN("Versión incorrecta"), "");
    std::string v(l);
    Cversion version;
    if (compara_texto(v.c_str(), "VEK20020929", 1) == 0)
        version = Cversion::ACTUAL;
    else if (compara_texto(v.c_str(), "VEK20020528", 1) == 0)
        version = Cversion::REALES;
    else if (compara_texto(v.c_str(), "VEK20020520", 1) == 0)
        version = Cversion::FORMA2;
    else if (compara_texto(v.c_str(), "VEK20011205", 1) == 0)
        version = Cversion::FORMA1;
    else
        return error_mensaje("%s (%s)", LEN("Versión incorrecta"), v.substr(0, 64).c_str());

    // G lines go to the geometries of the last C or B record. Before the first such record they
    // are ignored.
    std::vector<Cgeo>* destino = nullptr;
    // Collects a message for each dropped geometry and is passed to chequea at the end.
    std::vector<std::string> informe;
    char letra = 'C';    // the target of G lines, for the report: layer or block
    int geos_leidas = 0; // G lines read for the current target
    while (siguiente(l)) {
        std::vector<std::string_view> c = campos(l);
        if (c.empty() || c[0].empty())
            continue;
        auto campo = [&](size_t i) { return i < c.size() ? c[i] : std::string_view(); };
        char r = c[0][0];
        if (r == 'H') {
            if (version == Cversion::REALES) {
                // REALES keeps the reference as reals in thousandths, which are divided by 1000
                // and passed to redondea. Its grid values sit in fields 4 to 6.
                refx = redondea(real(campo(1)) / 1000);
                refy = redondea(real(campo(2)) / 1000);
                rejx = entero(campo(4));
                rejy = entero(campo(5));
                rejc = entero(campo(6));
            } else {
                // The writer leaves the grid fields of H empty, so they read as 0 here. The M
                // record that follows then sets the grid.
                std::vector<int32_t> o = enteros(campo(1), 2), g = enteros(campo(2), 3);
                refx = o[0], refy = o[1];
                rejx = g[0], rejy = g[1], rejc = g[2];
            }
        } else if (r == 'M') {
            std::string_view valores = campo(1), texto_m = campo(2);
            // A missing or empty values field is replaced by the default list, and the settings
            // text is cleared.
            if (c.size() < 2 || (c.size() == 2 && c[1].empty())) {
                valores = "0 0 0 0 0  1 1 0 0 0  0 2 2 0 0 0  0 0 0";
                texto_m = "";
            }
            int32_t m[20] = {0};
            std::string s(valores);
            const char* p = s.c_str();
            // Values are separated by runs of blanks, and at most 20 are read. Any value not
            // present stays 0.
            for (int k = 0; k < 20 && *p; ++k) {
                while (*p == ' ')
                    ++p;
                if (!*p)
                    break;
                m[k] = entero(p);
                while (*p && *p != ' ')
                    ++p;
            }
            mfon = m[0], mbyn = m[1], mbro = m[2], mxyz = m[3], meje = m[4];
            // Bit 4 of mtex is always cleared on reading.
            mtex = m[5] & ~4, mblo = m[6], msel = m[7], mref = m[8], mcal = m[9];
            reserva = m[10], margen1 = m[11], margen2 = m[12];
            rejx = m[13], rejy = m[14], rejc = m[15];
            mrtf = m[16], escala1 = m[17], escala2 = m[18], iman = m[19];
            // Both margins at 0 become 2, and a grid that is all zero becomes 10, 10, 1.
            if (margen1 == 0 && margen2 == 0)
                margen1 = margen2 = 2;
            if (rejx == 0 && rejy == 0 && rejc == 0)
                rejx = 10, rejy = 10, rejc = 1;
            texto_ajustes = texto_m;
        } else if (r == 'C') {
            Ccap cap;
            cap.cod = campo(1);
            cap.res = campo(2);
            // The level values are truncated to 8 bits.
            cap.emin = static_cast<int8_t>(entero(campo(3)));
            cap.emax = static_cast<int8_t>(entero(campo(4)));
            // The style is the rest of the line after field 4, less the record's closing bar.
            size_t k = 0, barras = 0;
            // Finds the fifth bar. Example: "C|cod|res|1|9|a|b|" gives the style "a|b".
            while (k < l.size() && barras < 5)
                if (l[k++] == '|')
                    ++barras;
            std::string_view resto = barras == 5 ? l.substr(k) : std::string_view();
            if (!resto.empty() && resto.back() == '|')
                resto.remove_suffix(1);
            cap.estilo.texto = resto;
            capl.push_back(std::move(cap));
            // destino is set again after each push_back, because growing capl can move the earlier
            // layers.
            destino = &capl.back().geol;
            letra = 'C';
            geos_leidas = 0;
        } else if (r == 'B') {
            Cblo b;
            b.cod = campo(1);
            b.res = campo(2);
            b.pro = campo(3);
            blol.push_back(std::move(b));
            destino = &blol.back().geol;
            letra = 'B';
            geos_leidas = 0;
        } else if (r == 'A') {
            // A records do not change destino, so G lines after an A still go to the previous
            // layer or block.
            Cana a;
            a.cod = campo(1);
            a.res = campo(2);
            a.pro = campo(3);
            anal.push_back(std::move(a));
        } else if (r == 'O' || r == 'Q') {
            // Q or "OB" goes to the block order and "OA" to the code order. Any other O record,
            // such as "OC", goes to the layer order.
            Corden* o = &orden_capas;
            if (r == 'Q' || (c[0].size() > 1 && c[0][1] == 'B'))
                o = &orden_bloques;
            else if (c[0].size() > 1 && c[0][1] == 'A')
                o = &orden_codigos;
            Centrada e;
            e.nivel = entero(campo(1));
            e.expandido = entero(campo(2));
            e.reserva1 = entero(campo(3));
            e.indice = entero(campo(4));
            // A name is kept only for entries with index 0, as the writer does.
            if (e.indice == 0)
                e.nombre = campo(5);
            e.inactiva = entero(campo(6));
            e.difusa = entero(campo(7));
            e.reserva2 = entero(campo(8));
            o->agrega(e);
        } else if (r == 'G') {
            if (!destino)
                continue;
            ++geos_leidas;
            Cgeo g;
            std::string_view k = campo(1);
            char tip = k.empty() ? 0 : k[0];
            if (version == Cversion::ACTUAL || version == Cversion::REALES) {
                // In the current formats E is read as L and R as B.
                if (tip == 'E')
                    tip = 'L';
                else if (tip == 'R')
                    tip = 'B';
                g.tip = tip;
                std::vector<int32_t> h = enteros(campo(2), 4);
                g.emin = static_cast<int8_t>(h[0]);
                g.emax = static_cast<int8_t>(h[1]);
                // bloi passes through 16 bits, so 65536 reads 0 and -1 reads 65535.
                g.bloi = static_cast<int32_t>(static_cast<uint16_t>(h[2]));
                g.geoi = h[3];
                numeros_con_punto_y_coma(campo(3), g.datl, false);
                std::vector<int32_t> xy;
                xy.reserve(campo(4).size() / 6);
                numeros_con_punto_y_coma(campo(4), xy, false);
                // With an odd number of coordinates the last one is dropped.
                g.punl.resize(xy.size() / 2);
                for (size_t i = 0; i < g.punl.size(); ++i)
                    g.punl[i] = {xy[2 * i], xy[2 * i + 1]};
                // Each field from 5 on is one datum text.
                for (size_t i = 5; i < c.size(); ++i)
                    g.texl.push_back(texto_dato_leido(c[i]));
            } else {
                // P marks every datum as closed and is stored as L. The header has three
                // sub-fields and no bloi.
                bool cerrada_todas = tip == 'P';
                if (tip == 'P')
                    tip = 'L';
                g.tip = tip;
                std::vector<int32_t> h = enteros(campo(2), 3);
                g.emin = static_cast<int8_t>(h[0]);
                g.emax = static_cast<int8_t>(h[1]);
                g.geoi = h[2];
                size_t f = 3;
                // FORMA2, and block geometries in either old format, have one extra field before
                // the data; for B it holds bloi.
                if (version == Cversion::FORMA2 || tip == 'B') {
                    if (tip == 'B')
                        g.bloi = static_cast<int32_t>(static_cast<uint16_t>(entero(campo(f))));
                    ++f;
                }
                bool cerrada = cerrada_todas;
                bool con_texto = tip == 'T' || tip == 'E';
                // Each datum is a leading field followed by a point field. In FORMA1 only T and E
                // have the leading field, which holds their text. In later versions every datum
                // has it: text for T and E, the closed flag for L (unless the type was P), and it
                // is ignored otherwise.
                while (f < c.size()) {
                    std::string_view t;
                    bool hay_texto = false;
                    if (version == Cversion::FORMA1) {
                        if (con_texto) {
                            t = campo(f++);
                            hay_texto = true;
                        }
                    } else {
                        std::string_view x = campo(f++);
                        if (con_texto) {
                            t = x;
                            hay_texto = true;
                        } else if (!cerrada_todas && tip == 'L') {
                            cerrada = entero(x) != 0;
                        }
                    }
                    // A text field with no point field after it ends the geometry.
                    if (f >= c.size() && hay_texto)
                        break;
                    std::vector<int32_t> xy;
                    numeros_con_punto_y_coma(campo(f++), xy, true);
                    int np = static_cast<int>(xy.size() / 2);
                    // A datum without a full point pair is skipped, together with its text.
                    if (np < 1)
                        continue;
                    for (int i = 0; i < np; ++i)
                        g.punl.push_back({xy[2 * i], xy[2 * i + 1]});
                    // A closed datum is stored as a negative count: 4 closed points give -4.
                    g.datl.push_back(cerrada ? -np : np);
                    if (hay_texto) {
                        // texl is grown to the number of data so that each text index matches its
                        // datum. Earlier data without text get empty strings.
                        g.texl.resize(g.datl.size());
                        g.texl.back() = texto_dato_leido(t);
                    }
                }
                // E is a line with texts, as the current format reads it.
                if (g.tip == 'E')
                    g.tip = 'L';
            }
            // A count that does not match the points would make data read past them.
            if (!coherente(g)) {
                // Example: "C3-G7: ..." is the seventh G line of the third layer read, since the
                // count is taken after the layer was pushed.
                informe.push_back(
                    formatea("%c%d-G%d: %s", letra,
                             static_cast<int>(letra == 'C' ? capl.size() : blol.size()),
                             geos_leidas, LEN("Datos incoherentes. Eliminado")));
                continue;
            }
            destino->push_back(std::move(g));
        }
    }
    // Codes with an empty code are reset to defaults.
    for (Cana& a : anal)
        if (a.cod.empty())
            a = Cana();
    chequea(&informe);
    // After loading, the drawing counts as unmodified.
    modificado = 0;
    return 0;
}

// Cleans the lists before writing. Unnamed layers, blocks and codes are removed from the last to
// the first, so that erasing does not shift indices not yet visited. Their 1-based order entries
// are removed and higher indices move down. Example: with layers 1 to 4 and layer 2 unnamed,
// entries 3 and 4 become 2 and 3.
void Cdibujo::prepara()
{
    // 1. Layers without a code go, with their order entries.
    for (int i = static_cast<int>(capl.size()); i >= 1; --i)
        if (capl[i - 1].cod.empty()) {
            capl.erase(capl.begin() + (i - 1));
            // quita_indice is repeated until it returns nonzero, so every entry for i is removed.
            while (orden_capas.quita_indice(i, false) == 0) {
            }
            for (Centrada& e : orden_capas.l)
                if (e.indice > i)
                    --e.indice;
        }
    // 2. New block numbers.
    std::vector<int32_t> nuevo(blol.size() + 1, 0);
    // The map is built before any block is removed. It maps each old 1-based index to its new one,
    // and unnamed blocks to 0. Example: blocks A, "", C give nuevo {0, 1, 0, 2}. renumera also
    // gives 0 for indices out of range.
    int k = 0;
    for (size_t i = 0; i < blol.size(); ++i)
        if (!blol[i].cod.empty())
            nuevo[i + 1] = ++k;
    auto renumera = [&](int32_t b) {
        return b >= 1 && b < static_cast<int32_t>(nuevo.size()) ? nuevo[b] : 0;
    };
    // 3. Blocks and codes without a code go.
    for (int i = static_cast<int>(blol.size()); i >= 1; --i)
        if (blol[i - 1].cod.empty()) {
            blol.erase(blol.begin() + (i - 1));
            while (orden_bloques.quita_indice(i, false) == 0) {
            }
            for (Centrada& e : orden_bloques.l)
                if (e.indice > i)
                    --e.indice;
        }
    for (int i = static_cast<int>(anal.size()); i >= 1; --i)
        if (anal[i - 1].cod.empty()) {
            anal.erase(anal.begin() + (i - 1));
            while (orden_codigos.quita_indice(i, false) == 0) {
            }
            for (Centrada& e : orden_codigos.l)
                if (e.indice > i)
                    --e.indice;
        }
    // 4. Block references inside blocks.
    for (Cblo& b : blol)
        for (Cgeo& g : b.geol)
            g.bloi = renumera(g.bloi);
    // 5 and 6. Empty data and geometries go; derived geometries follow their sources.
    for (Ccap& c : capl) {
        // Data with a count of 0 are removed, except in geometries of type 0, which are dropped
        // whole below.
        for (Cgeo& g : c.geol)
            for (int da = g.numero_datos() - 1; da >= 0; --da)
                if (g.datl[da] == 0 && g.tip != 0)
                    g.elimina(da, false);
        // kk is the 1-based position the geometry held in the list, and geoi refers to source
        // geometries by that position. When a geometry goes, those with geoi == kk after it go
        // too, and higher geoi drop by one. Example: [g1 empty, g2, g3 with geoi 2] becomes [g2,
        // g3 with geoi 1].
        int kk = 0;
        for (size_t i = 0; i < c.geol.size();) {
            ++kk;
            Cgeo& g = c.geol[i];
            g.bloi = renumera(g.bloi);
            if (g.tip == 0 || g.datl.empty() || g.punl.empty()) {
                c.geol.erase(c.geol.begin() + i);
                for (size_t j = i; j < c.geol.size();) {
                    if (c.geol[j].geoi == kk) {
                        c.geol.erase(c.geol.begin() + j);
                        continue;
                    }
                    if (c.geol[j].geoi > kk)
                        --c.geol[j].geoi;
                    ++j;
                }
                // kk goes back one so that the next geometry's kk equals its new position.
                --kk;
                continue;
            }
            ++i;
        }
    }
}

void Cdibujo::graba_capa(std::string& sal, const Ccap& c) const
{
    // The full layer record and its geometries, as graba_vek writes them in mode 0.
    linea_c(sal, c);
    for (const Cgeo& g : c.geol)
        linea_g(sal, g);
}

void Cdibujo::graba_bloque_texto(std::string& sal, const Cblo& b) const
{
    // The block record is ended at once, with no box, as in mode 0.
    linea_b(sal, b);
    sal += "\r\n";
    for (const Cgeo& g : b.geol)
        linea_g(sal, g);
}

int Cdibujo::graba_vek(std::string& sal, int modo)
{
    // prepara changes the drawing itself, so writing removes unnamed entries and empty geometries.
    prepara();
    // The reserve counts only layer points, about 16 bytes each plus a margin. The text is
    // appended to whatever sal already holds.
    size_t puntos = 0;
    for (const Ccap& c : capl)
        for (const Cgeo& g : c.geol)
            puntos += g.punl.size();
    sal.reserve(sal.size() + puntos * 16 + 4096);
    sal += VERSION_ACTUAL;
    sal += "\r\n";
    // H leaves the grid fields empty; the grid is written in M.
    sal += formatea("H|%d;%d|||\r\n", refx, refy);
    sal += formatea("M|%d %d %d %d %d  %d %d %d %d %d  %d %d %d %d %d %d  %d %d %d %d|", mfon, mbyn,
                    mbro, mxyz, meje, mtex, mblo, msel, mref, mcal, reserva, margen1, margen2, rejx,
                    rejy, rejc, mrtf, escala1, escala2, iman);
    nombre_escrito(sal, texto_ajustes);
    sal += "|\r\n";
    // Negative modes write the literal forms. Mode 0 writes full records, mode 1 writes summaries
    // with block boxes, and mode 2 writes only the layer and block records, with block boxes. A
    // records and order entries are written in every mode.
    if (modo < 0) {
        for (const Ccap& c : capl) {
            sal += "['" + literal(c.cod) + "','" + literal(c.res) + "',[\r\n";
            geometrias_literal(sal, c.geol, modo);
            sal += formatea("],%d,%d,'", c.emin, c.emax) + literal(c.estilo.texto) + "']";
        }
        for (const Cblo& b : blol) {
            sal += "['" + literal(b.cod) + "','" + literal(b.res) + "',[\r\n";
            geometrias_literal(sal, b.geol, modo);
            sal += "],'" + literal(b.pro) +
                   formatea("',[%d,%d,%d,%d]]", b.rec.x0, b.rec.y0, b.rec.x1, b.rec.y1);
        }
    } else {
        for (const Ccap& c : capl) {
            linea_c(sal, c);
            if (modo != 2)
                for (const Cgeo& g : c.geol)
                    modo == 0 ? linea_g(sal, g) : linea_g_resumen(sal, g);
        }
        for (const Cblo& b : blol) {
            linea_b(sal, b);
            if (modo > 0)
                sal += formatea("%d;%d;%d;%d|", b.rec.x0, b.rec.y0, b.rec.x1, b.rec.y1);
            sal += "\r\n";
            if (modo != 2)
                for (const Cgeo& g : b.geol)
                    modo == 0 ? linea_g(sal, g) : linea_g_resumen(sal, g);
        }
    }
    for (const Cana& a : anal) {
        sal += "A|";
        nombre_escrito(sal, a.cod);
        sal += '|';
        nombre_escrito(sal, a.res);
        sal += '|';
        nombre_escrito(sal, a.pro);
        sal += "|\r\n";
    }
    // A name is written only for entries with index 0, which is the form lee_vek reads back.
    auto entradas = [&](const Corden& o, const char* r) {
        for (const Centrada& e : o.l) {
            sal += formatea("%s|%d|%d|%d|%d|", r, e.nivel, e.expandido, e.reserva1, e.indice);
            nombre_escrito(sal, e.indice == 0 ? e.nombre : std::string());
            sal += formatea("|%d|%d|%d|\r\n", e.inactiva, e.difusa, e.reserva2);
        }
    };
    entradas(orden_capas, "OC");
    entradas(orden_bloques, "OB");
    entradas(orden_codigos, "OA");
    return 0;
}

namespace
{

std::string extension_de(const char* nombre)
{
    // Returns the lowercased text after the last dot, or an empty string when there is no dot or
    // the dot lies in a directory part. Example: "dir.x/plan.VEK" gives "vek", and "dir.x/plan"
    // gives "".
    std::string n = nombre ? nombre : "";
    size_t barra = n.find_last_of("/\\");
    size_t punto = n.rfind('.');
    if (punto == std::string::npos || (barra != std::string::npos && punto < barra))
        return "";
    std::string e = n.substr(punto + 1);
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

} // namespace

int Cdibujo::importa(const char* nombre, const std::string* bytes, const Copciones_importa* op)
{
    // DXF and DWG are read from bytes or from the file. SHP, SVG, JGW and TFW are read only from a
    // named file, so with bytes they reach the unsupported-extension error.
    libera();
    std::string ext = extension_de(nombre);
    if (ext == "dxf" || ext == "dwg") {
        if (int e = importa_dxf(*this, nombre, bytes, op))
            return e;
        arc = nombre ? nombre : "";
        // For DXF the layer filter is skipped, because capas is false; the other options still
        // apply.
        if (op)
            aplica_opciones(*op, false);
        return 0;
    }
    if (!bytes && (ext == "shp" || ext == "svg")) {
        if (int e = ext == "shp" ? importa_shp(*this, nombre) : lee_svg(nombre, *this))
            return e;
        // arc is set only after a successful read.
        arc = nombre ? nombre : "";
        if (op)
            aplica_opciones(*op, true);
        return 0;
    }
    if (!bytes && (ext == "jgw" || ext == "tfw"))
        return importa_ortofotos(nombre);
    if (ext != "vek")
        return error_mensaje("%s (%s)", LEN("Extensión no soportada"), ext.c_str());
    modificado = 0;
    Clis leida(1);
    const char* datos;
    int64_t tam;
    // VEK data come from the given bytes or from the file, and are decompressed before they are
    // parsed.
    if (bytes) {
        datos = bytes->data();
        tam = static_cast<int64_t>(bytes->size());
    } else {
        if (arclee(nombre, leida))
            return -1;
        datos = leida.datos() ? leida.datos() : "";
        tam = leida.numero();
    }
    Clis texto(1);
    if (descomprime_bytes(datos, tam, texto))
        return -1;
    if (int e = lee_vek(texto.datos() ? texto.datos() : "", static_cast<size_t>(texto.numero())))
        return e;
    arc = nombre ? nombre : "";
    if (op)
        aplica_opciones(*op, true);
    return 0;
}

void Cdibujo::aplica_opciones(const Copciones_importa& o, bool capas)
{
    const Copciones_importa* op = &o;
    // Names are compared with compara_texto, as the version headers are.
    auto en = [](const std::vector<std::string>& l, const std::string& c) {
        return std::any_of(l.begin(), l.end(), [&](const std::string& x) {
            return compara_texto(x.c_str(), c.c_str(), 1) == 0;
        });
    };
    // Layers are removed from the last to the first so that the remaining indices stay valid. A
    // layer goes when conserva is not empty and does not list it, or when quita lists it. With
    // capas false the loop does not run.
    for (int i = capas ? static_cast<int>(capl.size()) : 0; i >= 1; --i) {
        const std::string& c = capl[i - 1].cod;
        if (c.empty())
            continue;
        if ((!op->conserva.empty() && !en(op->conserva, c)) || en(op->quita, c))
            elimina_capa(i, false, true);
    }
    // After the layer filter come empty layers, unused blocks and prefix renaming, in that order.
    if (op->vacias)
        elimina_capas_vacias();
    if (op->sin_uso)
        elimina_bloques_sin_uso();
    if (!op->prefijo.empty())
        renombra(op->prefijo.c_str(), 1);
}

int Cdibujo::codifica(std::string& bytes)
{
    // The full mode 0 text, compressed. It is the same form importa reads back through
    // descomprime_bytes.
    std::string texto;
    if (int e = graba_vek(texto, 0))
        return e;
    Clis sal(1);
    if (comprime_bytes(texto.data(), static_cast<int64_t>(texto.size()), sal, 0))
        return -1;
    bytes.assign(sal.datos() ? sal.datos() : "", static_cast<size_t>(sal.numero()));
    modificado = 0;
    return 0;
}

int Cdibujo::graba(const char* nombre)
{
    std::string ext = extension_de(nombre);
    // DXF is written directly, DWG is refused, and VEK goes through codifica and then a file
    // write, which returns -1 if it fails.
    if (ext == "dxf") {
        if (int e = graba_dxf_dibujo(*this, nombre))
            return e;
        modificado = 0;
        return 0;
    }
    if (ext == "dwg")
        return error_mensaje("%s", LEN("No se pueden grabar archivos DWG: use DXF"));
    if (ext != "vek")
        return error_mensaje("%s (%s)", LEN("Extensión no soportada"), ext.c_str());
    std::string bytes;
    if (int e = codifica(bytes))
        return e;
    if (arcgraba_bytes(nombre, bytes.data(), static_cast<int64_t>(bytes.size())))
        return -1;
    modificado = 0;
    return 0;
}
