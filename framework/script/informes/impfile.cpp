// The file devices: fixed-width text, RTF tables and HTML tables.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/rtf.h"
#include "framework/graphics/ofimatica.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/script/informes/impdis.h"

namespace
{

// RTF colour index i+1 names entry i: cabeza writes an empty first entry before these 16, and
// color_rtf returns i+1.
constexpr COLORREF COLORES_RTF[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

// Formats one long with a printf pattern into a 64-byte buffer; longer output is cut by snprintf.
// Every pattern passed here takes exactly one %ld.
std::string fmt(const char* f, long v)
{
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// Characters that would change the markup of the output are written as text.
std::string html_seguro(const std::string& t)
{
    // A CR LF pair becomes one <BR>, and a lone LF one <BR>. A lone CR is copied unchanged. For
    // example, "a\r\nb<c" gives "a<BR>b&lt;c".
    std::string r;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == '&')
            r += "&amp;";
        else if (c == '<')
            r += "&lt;";
        else if (c == '>')
            r += "&gt;";
        else if (c == '"')
            r += "&quot;";
        else if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
            r += "<BR>";
            ++i;
        } else if (c == '\n')
            r += "<BR>";
        else
            r += c;
    }
    return r;
}

// Combined with the "\\brdr" prefix in CimpRTF::emite_celda, 1..3 give \brdrs, \brdrdot and
// \brdrdash. Any other value, including 0, negatives and values above 3, gives \brdrnone.
const char* palabra_borde(int v)
{
    return v == 3 ? "dash" : v == 2 ? "dot" : v == 1 ? "s" : "none";
}

} // namespace

// An exact table colour returns at once. Otherwise the score is the absolute channel differences
// weighted 30/59/11, and the first lowest score wins, so ties go to the lower index. For example,
// RGB(250,0,0) scores 150 against red (index 10) and 3660 against maroon (index 2), so it returns
// 10.
int color_rtf(COLORREF c)
{
    int mejor = 1;
    long distancia = -1;
    for (int i = 0; i < 16; ++i) {
        COLORREF t = COLORES_RTF[i];
        if (t == c)
            return i + 1;
        long d = 30L * std::abs(static_cast<int>(GetRValue(c)) - GetRValue(t)) +
                 59L * std::abs(static_cast<int>(GetGValue(c)) - GetGValue(t)) +
                 11L * std::abs(static_cast<int>(GetBValue(c)) - GetBValue(t));
        if (distancia < 0 || d < distancia) {
            distancia = d;
            mejor = i + 1;
        }
    }
    return mejor;
}

// ---------------------------------------------------------------------------------------
// Common

CimpARC::CimpARC(Cscript* host) : Cimp(host) {}

CimpARC::~CimpARC()
{
    vacia_y_cierra();
}

// Reopening an open device closes it first, which writes its pending text to its file.
int CimpARC::abre()
{
    if (abierto)
        cierra();
    abierto = true;
    m_medida = std::make_unique<Cdibimp>(nombre.c_str());
    // RTF opens the measuring page with DIBIMP_INFORMACION because cabeza reads its page and
    // content rectangles. Any nonzero result is returned as it is.
    if (int r = m_medida->abre(tipo == IMP_RTF ? DIBIMP_INFORMACION : DIBIMP_MIDE); r != 0)
        return r;
    // escala is the measuring page's ppmm_x, and hueco is multiplied by it. For example, a gap of
    // 5 at 10 per millimetre becomes 50.
    escala = m_medida->ppmm_x;
    hueco = static_cast<int>(escala * hueco);
    // RTF keeps the real content rectangle because it pages. Text and HTML get one frame as wide
    // as the content, starting at 0, with a height of 99999999 so rows never reach the bottom.
    if (tipo == IMP_RTF) {
        marco = m_medida->contenido;
    } else {
        Crec c = m_medida->contenido;
        marco = Crec(0, 0, c.der - c.izq, 99999999);
    }
    // With at least one column, the width is the frame less the gaps, split evenly. For example, a
    // frame of 0..2000 with 3 columns and a gap of 50 gives (2000-100)/3 = 633.
    columnas = std::max(1, columnas);
    ancho_columna = (marco.der - (columnas - 1) * hueco - marco.izq) / columnas;
    ruta = archivo_salida;
    // With no file named, the first of defecto, defecto1 .. defecto4 with this device's extension
    // that abre_nuevo can create is taken. It is closed at once, and cierra rewrites it. If none
    // can be created, the open fails with -1.
    if (ruta.empty()) {
        // The first of defecto, defecto1 ... defecto4 in the temporary folder.
        for (int i = 0; i < 5 && ruta.empty(); ++i) {
            std::string base = i == 0 ? "defecto" : "defecto" + std::to_string(i);
            const char* c = dirtemporal(base.c_str(), extension());
            Archivo a;
            if (c && a.abre_nuevo(c) == 0) {
                ruta = c;
                a.cierra();
            }
        }
        if (ruta.empty())
            return -1;
    }
    // The buffer is cleared before cabeza so the header is the first text of the file; the base
    // open runs only after that.
    m_texto.clear();
    cabeza();
    return Cimp::abre();
}

// All output lives in m_texto until now; it is written to ruta in one call. cola runs after
// Cimp::cierra, so the closing markup follows whatever that call still appends.
int CimpARC::cierra()
{
    if (!abierto)
        return 0;
    int r = Cimp::cierra();
    cola();
    Archivo a;
    if (a.abre_nuevo(ruta.c_str()) != 0)
        return -1;
    int w = a.escribe_salida_bytes(m_texto.data(), static_cast<int>(m_texto.size()));
    a.cierra();
    m_texto.clear();
    if (m_medida)
        m_medida->libera_impresora();
    // A file of the temporary folder is the person's to see: it opens with the desktop's
    // program. A file the caller named is left to the caller.
    if (archivo_salida.empty() && w >= 0 && persona().hay_persona())
        abre_con_programa(ruta.c_str());
    // The base close's error comes first; otherwise a failed write (negative w) gives -1, else 0.
    return r ? r : (w < 0 ? -1 : 0);
}

// ---------------------------------------------------------------------------------------
// Text

CimpTXT::CimpTXT(Cscript* host) : CimpARC(host)
{
    tipo = IMP_TXT;
}

// Only content rows (tipo 0) with cells are written. Each cell's character width is its share of
// the usable width, so a 500-unit cell in 2000 units at 120 characters gets 30. Each round writes
// one line: a leading space per cell, then text padded to ancho-1. Rounds repeat until every
// cell's text is used, and a blank line ends the row.
int CimpTXT::imprime_fila(int x, int y0, Cimpfila& fila, impTAB& tabla)
{
    (void)tabla;
    if (fila.tipo != 0 || fila.celdas.empty())
        return 0;
    int32_t util = std::max(1, marco.der - marco.izq);
    struct Pieza {
        std::string t;
        size_t pos = 0;
        int ancho = 0;
        int alinea = 0;
    };
    std::vector<Pieza> p;
    for (auto& c : fila.celdas) {
        Pieza q;
        q.t = c->texto_plano();
        q.ancho = static_cast<int>(static_cast<int64_t>(c->f.v[FANCHO]) * caracteres / util);
        q.alinea = std::max(0, c->f.v[FAH]);
        p.push_back(std::move(q));
    }
    bool fin;
    do {
        fin = true;
        for (Pieza& q : p) {
            std::string trozo = " ";
            std::string texto;
            size_t i = q.pos;
            // The loop keeps texto.size() below limite-1, so a 30-character cell (limite 29) takes
            // at most 28 characters. A CR, LF or CR LF ends the line and is skipped.
            size_t limite = q.ancho > 1 ? static_cast<size_t>(q.ancho - 1) : 1;
            while (i < q.t.size() && 1 + texto.size() < limite) {
                char ch = q.t[i];
                if (ch == '\r' || ch == '\n') {
                    ++i;
                    if (ch == '\r' && i < q.t.size() && q.t[i] == '\n')
                        ++i;
                    break;
                }
                texto += ch;
                ++i;
            }
            // A cell too narrow for any text still moves on one character a round.
            if (texto.empty() && i == q.pos && i < q.t.size()) {
                texto += q.t[i];
                ++i;
            }
            // A cell already used up writes only blanks, so the cells to its right stay in their
            // columns.
            bool vacia = q.pos >= q.t.size();
            q.pos = i;
            if (vacia)
                texto.clear();
            int sobra = std::max(0, q.ancho - 1 - static_cast<int>(texto.size()));
            // Alignment 1 centres and 2 right-aligns. For example, sobra 5 centred puts 2 spaces
            // before and 3 after.
            int antes = q.alinea == 1 ? sobra / 2 : (q.alinea == 2 ? sobra : 0);
            trozo += std::string(static_cast<size_t>(antes), ' ') + texto +
                     std::string(static_cast<size_t>(sobra - antes), ' ');
            escribe(trozo);
            if (q.pos < q.t.size())
                fin = false;
        }
        escribe("\r\n");
    } while (!fin);
    escribe("\r\n");
    (void)x;
    (void)y0;
    return 0;
}

// ---------------------------------------------------------------------------------------
// RTF

CimpRTF::CimpRTF(Cscript* host) : CimpARC(host)
{
    tipo = IMP_RTF;
}

// largo/escala gives millimetres, and 2*72/2.54 turns millimetres into twips (1440 per inch). For
// example, 2540 units at escala 10 are 254 mm, or 14400 twips.
int32_t CimpRTF::twips(int32_t largo) const
{
    return redondea_imp(largo / escala * 2 * 72 / 2.54);
}

int CimpRTF::abre()
{
    // m_primera is set before CimpARC::abre because that call runs cabeza, and the first page's
    // header and footer depend on the flag.
    m_primera = true;
    return CimpARC::abre();
}

void CimpRTF::cabeza()
{
    // Fonts f1..f5 come from the measuring page's five fonts, matching the \f index that
    // emite_celda computes as clamp(FLETRA,0,4)+1.
    escribe("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1034{\\fonttbl");
    for (int i = 0; i < 5; ++i) {
        const LOGFONT& lf = m_medida->fuentes[i].lf;
        escribe(rtf_fuente(lf.lfPitchAndFamily, lf.lfFaceName, i + 1));
    }
    // The empty entry after \colortbl takes index 0, so COLORES_RTF[i] is colour i+1, as color_rtf
    // returns.
    escribe("}{\\colortbl;");
    for (COLORREF c : COLORES_RTF)
        escribe(fmt("\\red%ld", GetRValue(c)) + fmt("\\green%ld", GetGValue(c)) +
                fmt("\\blue%ld;", GetBValue(c)));
    escribe("}\\uc1\\pard\\ulnone");
    // Margins are the distances between the page rectangle and the content rectangle, in twips.
    Crec p = m_medida->pagina, c = m_medida->contenido;
    escribe(fmt("\\paperw%ld", twips(p.der - p.izq)) + fmt("\\paperh%ld", twips(p.inf - p.sup)));
    escribe(fmt("\\margl%ld", twips(c.izq)) + fmt("\\margr%ld", twips(p.der - c.der)) +
            fmt("\\margt%ld", twips(c.sup)) + fmt("\\margb%ld", twips(p.inf - c.inf)));
}

void CimpRTF::cola()
{
    // Closes the group that cabeza opened with {\rtf1.
    escribe("}");
}

// Every page resets the frame coordinates and the column. Only the first page measures and writes
// the page header, as an RTF \header group that the word processor repeats on each page. Later
// pages return before that.
int CimpRTF::inicia_pagina()
{
    if (!abierto || pagina_abierta)
        return 0;
    x1 = marco.izq;
    y = marco.sup;
    x2 = marco.der;
    y2 = marco.inf;
    pagina_abierta = true;
    columna = 1;
    if (!m_primera)
        return 0;
    if (mide_cabecera_pagina() != 0)
        return -1;
    if (!cabecera.filas.empty()) {
        escribe("\r\n{\\header");
        cabecera.imprime(x1, y);
        escribe("}\r\n");
    }
    cabecera.limpia_filas();
    return 0;
}

// A stopped script ends the page without counting it.
int CimpRTF::pagtermina(int)
{
    if (!pagina_abierta)
        return 0;
    pagina_abierta = false;
    Cscript* h = dueno();
    if (h && h->estado() == SCRIPT_PARADO)
        return 0;
    // Later pages are counted at once; the first is counted only after its footer has been
    // produced below.
    if (!m_primera)
        ++paginas;
    // The script's pagtermina function, if defined, runs with seccion 3, and the rows it leaves in
    // cabecera are stretched to the frame width. On the first page only, they are written once as
    // a \footer group.
    if (h && h->estado() == 0) {
        seccion = 3;
        h->evalua_texto("if (typeof(pagtermina)!=\"undefined\") pagtermina();", "IMP");
        seccion = 0;
        for (auto& f : cabecera.filas)
            f->f.v[FANCHO] = x2 - x1;
        if (cabecera.mide() != 0)
            return -1;
        if (m_primera) {
            m_primera = false;
            if (!cabecera.filas.empty()) {
                escribe("\r\n{\\footer");
                cabecera.imprime(x1, y2);
                escribe("}\r\n");
            }
            ++paginas;
        }
        cabecera.limpia();
    }
    return 0;
}

void CimpRTF::emite_celda(int& x, Cimpcelda& c, Cimpfila&, impTAB& tabla, int32_t& borde,
                          int32_t suma)
{
    Cimpformato& f = c.f;
    // An explicit FX other than 0 places the cell at that x.
    if (f.v[FX] != FMT_NADA && f.v[FX] != 0)
        x = f.v[FX];
    // A nested table's rows are written before this cell's definition. They are cleared so no
    // later call writes them again.
    if (c.tabla) {
        for (auto& r : c.tabla->filas)
            imprime_fila(x, 0, *r, *c.tabla);
        c.tabla->filas.clear();
    }
    // A cell with a nonzero FANGULO writes nothing.
    if (f.v[FANGULO] != 0)
        return;
    selecciona_fuente(f, *m_medida);
    // The same outer margin pads all four sides of the row; the fl3/ft3/fb3/fr3 words mark the
    // values as twips.
    if (f.v[FEXTERIOR_I] > 0) {
        long m = twips(f.v[FEXTERIOR_I]);
        escribe(fmt("\\trspdl%ld", m) + fmt("\\trspdt%ld", m) + fmt("\\trspdb%ld", m) +
                fmt("\\trspdr%ld", m) + "\\trspdfl3\\trspdft3\\trspdfb3\\trspdfr3");
    }
    escribe(f.v[FAV] == 1 ? "\\clvertalc" : f.v[FAV] == 2 ? "\\clvertalb" : "\\clvertalt");
    // With no border width set, the border is 1 twip; with no border colour set, it uses index 1
    // (black).
    long w = f.v[FBORDE_ANCHO] > 0 ? twips(f.v[FBORDE_ANCHO]) : 1;
    long cb = f.v[FBORDE_COLOR] > 0 ? color_rtf(static_cast<COLORREF>(f.v[FBORDE_COLOR])) : 1;
    auto lado = [&](int v) {
        std::string s = palabra_borde(v);
        if (v > 0 && v <= 3)
            s += fmt("\\brdrw%ld", w) + fmt("\\brdrcf%ld", cb);
        return s;
    };
    // FBORDE_S, _I, _N and _D become the top, left, bottom and right borders, in that order.
    escribe("\\clbrdrt\\brdr" + lado(f.v[FBORDE_S]) + " \\clbrdrl\\brdr" + lado(f.v[FBORDE_I]) +
            " \\clbrdrb\\brdr" + lado(f.v[FBORDE_N]) + " \\clbrdrr\\brdr" + lado(f.v[FBORDE_D]) +
            " ");
    if (f.v[FMARGEN_COLOR] >= 0)
        escribe(fmt("\\clcbpat%ld", color_rtf(static_cast<COLORREF>(f.v[FMARGEN_COLOR]))));
    // \cellx is the running right edge. Top-level rows add raw widths. Nested rows scale each cell
    // to m_ancho_fila by its share of suma: a row width of 3000 with cells of 200 and 400 gives
    // edges at 1000 and 3000. The edge never passes the row width.
    if (tabla.nivel < 2)
        borde += f.v[FANCHO];
    else if (suma > 0)
        borde += static_cast<int32_t>(static_cast<int64_t>(m_ancho_fila) * f.v[FANCHO] / suma);
    borde = std::min(borde, m_ancho_fila);
    escribe(fmt("\\cellx%ld", twips(borde)));
    Cdibfon& fuente = m_medida->fon;
    // FTAMANO is in tenths of a point and \fs in half points, so 105 gives 10.5 pt and \fs21.
    double puntos = f.v[FTAMANO] > 0 ? f.v[FTAMANO] / 10.0 : fuente.tamano / 10.0;
    escribe(fmt("\\pard\\f%ld", std::clamp(f.v[FLETRA], 0, 4) + 1) +
            fmt("\\fs%ld", std::lround(puntos * 2)));
    long li = twips(f.v[FMARGEN_I]), ri = twips(f.v[FMARGEN_D]), sb = twips(f.v[FMARGEN_S]),
         sa = twips(f.v[FMARGEN_N]);
    // \itap gives the nesting depth, and only nested tables write it.
    std::string nivel = tabla.nivel >= 2 ? fmt("\\itap%ld", tabla.nivel) : std::string();
    // A drawable is recorded into a metafile at the cell's inner width, and its bytes are written
    // as hex in a \pict group. If the recording yields no bytes, the cell falls through to the
    // text path.
    if (c.dibujable) {
        Cwmf wmf;
        HDC h = wmf.graba_inicio(nullptr);
        Clis bytes(1);
        if (h) {
            Cdibdc d(h);
            int ancho = f.v[FANCHO] - f.h_izq();
            int alto = c.dibujable->alto_para_ancho(d, ancho);
            c.dibujable->dibuja(d, Crec(0, 0, ancho, std::max(1, alto)));
            d.libera();
            wmf.cierra();
            wmf.bytes(bytes);
        }
        if (bytes.numero() > 0) {
            for (auto [v, k] : {std::pair{li, "\\li%ld"}, {ri, "\\ri%ld"}, {sb, "\\sb%ld"},
                                {sa, "\\sa%ld"}})
                if (v)
                    escribe(fmt(k, v));
            const char* q = f.v[FAH] == 1 ? "c" : f.v[FAH] == 2 ? "r" : "l";
            escribe(std::string("\\pard\\q") + q + "\\intbl" + nivel + "{");
            // \picw and \pich are in hundredths of a millimetre. A 500-unit width at escala 10 is
            // 50 mm, written as 4900.
            long caja_w = std::lround((f.v[FANCHO] - f.h_izq()) / escala);
            long caja_h = std::lround(c.alto / escala);
            escribe(fmt("\\pict\\picw%ld", caja_w * 100 - 100) +
                    fmt("\\pich%ld", caja_h * 100 - 100) + "\\wmetafile8 ");
            static const char* hex = "0123456789abcdef";
            std::string h2;
            h2.reserve(static_cast<size_t>(bytes.numero()) * 2);
            for (int i = 0; i < bytes.numero(); ++i) {
                unsigned char b = static_cast<unsigned char>(bytes.datos()[i]);
                h2 += hex[b >> 4];
                h2 += hex[b & 15];
            }
            escribe(h2 + "}{\\cell}\r\n");
            x += f.v[FANCHO];
            return;
        }
    }
    for (auto [v, k] : {std::pair{li, "\\li%ld"}, {ri, "\\ri%ld"}, {sb, "\\sb%ld"},
                        {sa, "\\sa%ld"}})
        if (v)
            escribe(fmt(k, v));
    // A negative \sl sets an exact line height of 20 twips per point, so 10.5 pt gives 210.
    escribe(fmt("\\sl-%ld", std::lround(puntos * 20)));
    std::string texto = c.tabla ? std::string() : c.texto_plano();
    // An empty value, or empty text with no fill, still writes an empty cell, so the later cells
    // keep their places.
    if (c.valor.tipo() == DATO_VACIO || (texto.empty() && f.v[FRELLENO] <= 0)) {
        escribe("\\intbl" + nivel + "{\\cell}\r\n");
        x += f.v[FANCHO];
        return;
    }
    // FRELLENO is a character: '-' gives a hyphen leader, '_' an underline and anything else dots.
    // Tab stops sit at the inner right edge, and centred text also gets a centre stop at half of
    // it. The \tab words added to cuerpo below put the leader on the matching sides.
    int relleno = f.v[FRELLENO];
    if (relleno > 0) {
        const char* guia = relleno == '-' ? "hyph" : relleno == '_' ? "ul" : "dot";
        long r2 = 2 * (twips(f.v[FEXTERIOR_I]) + twips(f.v[FEXTERIOR_D]));
        long ancho = twips(f.v[FANCHO]);
        if (f.v[FAH] == 1)
            escribe(std::string("\\tqc\\tl") + guia +
                    fmt("\\tx%ld", (ancho - r2 - (li + ri)) / 2) + "\\tqr\\tl" + guia +
                    fmt("\\tx%ld", ancho - r2 - ri));
        else if (f.v[FAH] == 2)
            escribe(std::string("\\tqr\\tl") + guia + fmt("\\tx%ld", ancho - r2 - (li + ri)));
        else
            escribe(std::string("\\ql\\tql\\tl") + guia + fmt("\\tx%ld", ancho - r2 - (li + ri)));
    } else if (f.v[FJUSTIFICA] == 1)
        escribe("\\qj");
    else if (f.v[FJUSTIFICA] == 2)
        escribe("\\qd");
    else
        escribe(f.v[FAH] == 1 ? "\\qc" : f.v[FAH] == 2 ? "\\qr" : "\\ql");
    escribe("\\intbl" + nivel + "{");
    if (f.v[FCOLOR] >= 0)
        escribe(fmt("\\cf%ld ", color_rtf(static_cast<COLORREF>(f.v[FCOLOR]))));
    // Bold, italic, underline and strike also follow the selected font, so a font already bold
    // (weight 700 or more) stays bold.
    if (f.v[FNEGRITA] > 0 || fuente.lf.lfWeight >= 700)
        escribe("\\b ");
    if (f.v[FCURSIVA] > 0 || fuente.lf.lfItalic)
        escribe("\\i ");
    if (f.v[FSUBRAYA] > 0 || fuente.lf.lfUnderline)
        escribe("\\ul ");
    if (f.v[FTACHA] > 0 || fuente.lf.lfStrikeOut)
        escribe("\\strike ");
    std::string cuerpo;
    for (size_t i = 0; i < texto.size(); ++i) {
        char ch = texto[i];
        // CR LF becomes \par; a lone LF becomes a space, because RTF readers skip the line break
        // itself.
        if (ch == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
            cuerpo += "\\par\r\n";
            ++i;
        } else if (ch == '\n')
            cuerpo += " \n";
        else if (ch == '\\' || ch == '{' || ch == '}') {
            // A text never opens a group or a control word of the document.
            cuerpo += '\\';
            cuerpo += ch;
        } else
            cuerpo += ch;
    }
    if (relleno > 0) {
        if (f.v[FAH] == 1)
            cuerpo = "\\tab " + cuerpo + "\\tab ";
        else if (f.v[FAH] == 2)
            cuerpo = "\\tab " + cuerpo;
        else
            cuerpo += "\\tab ";
    }
    escribe(cuerpo + "\\cell}\r\n");
    x += f.v[FANCHO];
}

// Only content rows with a positive width and height are written. A nested row whose cells add up
// to no width is skipped.
int CimpRTF::imprime_fila(int x, int, Cimpfila& fila, impTAB& tabla)
{
    if (fila.tipo != 0 || fila.f.v[FANCHO] <= 0 || fila.alto <= 0)
        return 0;
    int32_t suma = 0;
    for (auto& c : fila.celdas)
        suma += c->f.v[FANCHO];
    if (tabla.nivel >= 2 && suma == 0)
        return 0;
    if (fila.f.v[FX] != FMT_NADA && fila.f.v[FX] != 0)
        x = fila.f.v[FX];
    // A top-level row runs from x to the frame's right edge. m_ancho_fila keeps that width for the
    // clamp and scaling in emite_celda, and nested rows inherit it.
    if (tabla.nivel < 2)
        m_ancho_fila = marco.der - x;
    escribe("\r\n{\r\n\\trowd\\trftsWidth3");
    if (fila.f.v[FALTO] > 0)
        escribe(fmt("\\trrh%ld", twips(fila.f.v[FALTO])));
    if (tabla.nivel < 2)
        escribe(fmt("\\trwWidth%ld", twips(m_ancho_fila)) + "\r\n");
    // A row with no cells still gets one empty cell spanning the row, so the row group has a cell.
    if (fila.celdas.empty())
        escribe(fmt("\\cellx%ld", twips(m_ancho_fila)));
    if (tabla.nivel >= 2)
        escribe(fmt("\\trwWidth%ld", twips(suma)));
    int32_t borde = 0;
    int cx = x;
    for (auto& c : fila.celdas)
        if (c->f.v[FANCHO] > 0)
            emite_celda(cx, *c, fila, tabla, borde, suma);
    if (fila.celdas.empty())
        escribe("\\pard\\intbl{\\cell}\r\n");
    escribe("{\\row}\r\n}");
    return 0;
}

// ---------------------------------------------------------------------------------------
// HTML

CimpHTM::CimpHTM(Cscript* host) : CimpARC(host)
{
    tipo = IMP_HTM;
}

void CimpHTM::etiqueta(const char* t)
{
    // Each line is indented with one tab per nesting level; a negative depth gives no tabs.
    escribe(std::string(static_cast<size_t>(std::max(0, m_profundidad)), '\t') + t + "\r\n");
}

void CimpHTM::cabeza()
{
    escribe("<HTML DIR=\"LTR\">\r\n\t<HEAD>\r\n");
    // The cells are 1252 bytes; without the declaration a browser may read them otherwise.
    escribe("\t\t<META HTTP-EQUIV=\"Content-Type\" "
            "CONTENT=\"text/html; charset=windows-1252\">\r\n");
    escribe("\t</HEAD>\r\n\t<BODY>\r\n");
    escribe("\t\t<TABLE BORDER=\"1\" WIDTH=\"100%\" CELLPADDING=\"0\" CELLSPACING=\"0\">\r\n");
    // m_estado records the last tag: 1 after <TABLE>, 2 after <TR> or </TR>, 3 inside a <TD> and 4
    // after the cell text. The depth changes in imprime_fila depend on it.
    m_estado = 1;
    m_fresca = true;
    m_profundidad = 2;
    m_celdas_previas = 0;
}

void CimpHTM::cola()
{
    escribe("\t\t</TABLE>\r\n\t</BODY>\r\n</HTML>");
}

int CimpHTM::imprime_fila(int x, int, Cimpfila& fila, impTAB& tabla)
{
    (void)tabla;
    if (fila.tipo != 0)
        return 0;
    int n = static_cast<int>(fila.celdas.size());
    // A change in cell count closes the table and opens a new one, so all rows of a table have the
    // same number of cells. m_fresca keeps a table that was just opened from being closed empty.
    if (n != m_celdas_previas && !m_fresca) {
        if (m_estado == 2)
            --m_profundidad;
        etiqueta("</TABLE>");
        etiqueta("<TABLE BORDER=\"1\" WIDTH=\"100%\" CELLPADDING=\"0\" CELLSPACING=\"0\">");
        m_estado = 1;
        m_fresca = true;
    }
    // A row with no cells only has that effect.
    if (n == 0)
        return 0;
    if (m_estado == 1)
        ++m_profundidad;
    etiqueta("<TR>");
    m_estado = 2;
    m_fresca = false;
    m_celdas_previas = n;
    m_ancho_fila = 0;
    for (auto& c : fila.celdas)
        m_ancho_fila += c->f.v[FANCHO];
    int32_t ancho_fila = m_ancho_fila;
    for (auto& c : fila.celdas) {
        // Each cell's width is its percentage of the row: 300 of 1200 gives 25%. A row with no
        // total width gives 0.
        long pc = ancho_fila == 0
                      ? 0
                      : std::lround(static_cast<double>(c->f.v[FANCHO]) * 100 / ancho_fila);
        if (m_estado == 2)
            ++m_profundidad;
        etiqueta(fmt("<TD WIDTH=\"%ld%%\">", pc).c_str());
        m_estado = 3;
        if (c->tabla) {
            ++m_profundidad;
            etiqueta("<TABLE BORDER=\"1\" WIDTH=\"100%\" CELLPADDING=\"0\" CELLSPACING=\"0\">");
            m_estado = 1;
            // The outer cell count is saved and restored around the nested table, and the fresh
            // flag keeps its first row from closing it. The outer row's next comparison is
            // therefore unaffected.
            int previas = m_celdas_previas;
            m_fresca = true;
            for (auto& r : c->tabla->filas)
                imprime_fila(x, 0, *r, *c->tabla);
            c->tabla->filas.clear();
            if (m_estado == 2)
                --m_profundidad;
            etiqueta("</TABLE>");
            m_estado = 1;
            m_celdas_previas = previas;
            m_fresca = false;
        }
        if (m_estado == 3)
            ++m_profundidad;
        // Cell text is escaped so it cannot change the markup.
        etiqueta(c->tabla ? "" : html_seguro(c->texto_plano()).c_str());
        --m_profundidad;
        m_estado = 4;
        etiqueta("</TD>");
        m_estado = 3;
    }
    if (m_estado == 3)
        --m_profundidad;
    etiqueta("</TR>");
    m_estado = 2;
    return 0;
}
