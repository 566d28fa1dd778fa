/*
 * Measures and draws single-line and boxed texts on the DIB device context, and wraps texts into
 * lines for the report drivers. Cdibdc::escribe turns an anchor point and option letters into a
 * box the size of the measured block and hands it to escribe_caja, which maps the same letters
 * onto DrawText flags and draws frame decorations or an embossed copy. Cdibfon draws with TextOut
 * and does its own alignment, justification by character spacing and fill-character padding.
 * parte_texto builds the wrapped output, asking corte_silaba and son_letras for hyphenation
 * points; every width goes through ancho_de, which counts characters when no device context is
 * given.
 */
#include "framework/graphics/texto.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/graphics/Cdibdc.h"

namespace
{

// Only the space counts as a blank; parte_texto turns tabs, CRs and character 26 into spaces
// before it asks.
bool es_blanco(unsigned char c)
{
    return c == ' ';
}

// A character counts as a letter when tables 1 and 2 of tablas_comparacion give it different
// values.
bool es_letra(unsigned char c)
{
    return tablas_comparacion[1][c] != tablas_comparacion[2][c];
}

// The character is folded through table 3 first, so any character that table maps onto one of the
// five uppercase vowels counts as a vowel.
bool es_vocal(unsigned char c)
{
    unsigned char b = tablas_comparacion[3][c];
    return b == 'A' || b == 'E' || b == 'I' || b == 'O' || b == 'U';
}

bool es_grupo(unsigned char a, unsigned char b)
{
    // Consonant pairs that are not split between syllables; each entry is two letters and a space,
    // which is why the scan below steps by 3.
    static const char* const GRUPOS = "CH BL CL FL GL KL LL PL BR CR DR FR GR KR PR RR TR ";
    // Both letters are folded through table 3 before the comparison, so the list needs only one
    // spelling of each pair.
    char par[3] = {static_cast<char>(tablas_comparacion[3][a]),
                   static_cast<char>(tablas_comparacion[3][b]), 0};
    for (const char* g = GRUPOS; *g; g += 3)
        if (g[0] == par[0] && g[1] == par[1])
            return true;
    return false;
}

// Width of a 1252 text in device units or characters.
int ancho_de(HDC hdc, const char* t, int n)
{
    // With no device context the width is the character count, e.g. "abc" measures 3; n of 0 or
    // less measures 0.
    if (n <= 0)
        return 0;
    return hdc ? hdc->GetTextExtentPoint32(t, n).x : n;
}

// Lines of a text: the widest width and the count, as the block writers measure them.
void mide_lineas(HDC hdc, const char* t, int& ancho, int& lineas)
{
    // Each CR, LF or CR LF ends a line, and a terminator at the very end does not open an empty
    // line: "a\nbc\n" gives ancho 2 (in characters) and lineas 2, while an empty text gives one
    // line of width 0.
    ancho = 0;
    lineas = 0;
    const char* p = t;
    while (true) {
        const char* fin = p;
        while (*fin && *fin != '\n' && *fin != '\r')
            ++fin;
        ancho = std::max(ancho, ancho_de(hdc, p, static_cast<int>(fin - p)));
        ++lineas;
        if (!*fin)
            break;
        // A CR LF pair is consumed as a single terminator, so it is not counted as two line ends.
        if (*fin == '\r' && fin[1] == '\n')
            ++fin;
        p = fin + 1;
        if (!*p)
            break;
    }
}

// A single-line text drawn with the decorations of the option letter "f".
void decora(Cdibdc& dc, int f, int l, int t, int r, int b)
{
    // Kinds 1 and 2 frame the text with a rectangle or rounded rectangle widened on each side by a
    // quarter of the height and by one pixel above and below; a 20-pixel-high text gets 5 extra
    // pixels left and right. Kind 3 draws a circle, other kinds draw nothing here.
    if (f == 1 || f == 2) {
        int q = (b - t) / 4;
        if (f == 1)
            dc.rectangulo(l - q, t - 1, r + q, b + 1, false);
        else
            dc.rectangulo_redondo(l - q, t - 1, r + q, b + 1, -2, -2);
    } else if (f == 3) {
        int w = r - l, h = b - t;
        int lado = std::max(w, h);
        int cx = l + w / 2, cy = t + h / 2;
        int d = std::abs(w - h);
        // The circle's side is the larger of width and height plus a margin: 3 for a square box, 2
        // when the sides differ by 2 or 3, and 1 when they differ by more than 3. A 40 x 12 text
        // gets a circle 42 across, centred on the text.
        int m = d <= 3 ? 3 - d / 2 : 1;
        int x0 = cx - lado / 2 - m, y0 = cy - lado / 2 - m;
        dc.elipse(x0, y0, x0 + lado + 2 * m, y0 + lado + 2 * m);
    }
}

} // namespace

int Cdibdc::escribe(int x, int y, const char* texto, const char* opciones, uint32_t formato)
{
    // Returns 1 without a context or with an empty text, otherwise the result of escribe_caja.
    if (!hdc || !texto || !*texto)
        return 1;
    int ancho, lineas;
    mide_lineas(hdc, texto, ancho, lineas);
    TEXTMETRIC tm;
    hdc->GetTextMetrics(tm);
    // Block height: lines times the line pitch; 3 lines with tmHeight 16 and leading 2 give 54.
    int alto = lineas * (tm.tmHeight + tm.tmExternalLeading);
    int v = lee_opcion(opciones, 'v', 0, 1, 0, 3);
    int h = lee_opcion(opciones, 'h', 0, 1, 0, 2);
    int j = lee_opcion(opciones, 'j', 0, 0, 0, 10000);
    // v places the block relative to y: 0 top, 1 middle, 2 bottom, 3 puts y on the first baseline.
    // With the 54-pixel block above, v 1 moves y up by 27 and down by the leading of 2.
    if (v == 0)
        y += tm.tmExternalLeading;
    else if (v == 1)
        y += tm.tmExternalLeading - alto / 2;
    else if (v == 2)
        y += tm.tmExternalLeading - alto;
    else
        y -= tm.tmAscent;
    // h 1 centres the block on x, h 2 makes x its right edge.
    if (h == 1)
        x -= ancho / 2;
    else if (h == 2)
        x -= ancho;
    bool justificado = false;
    // j is the width to justify to. Leading blanks are dropped and their width moves x right and
    // comes off both j and the measured width, so only the inner spaces are stretched: j 200,
    // width 150 and 5 spaces leave 50 pixels for SetTextJustification to share among 5 breaks.
    if (j > 0) {
        int blancos = 0;
        while (texto[blancos] == ' ')
            ++blancos;
        int salto = ancho_de(hdc, texto, blancos);
        texto += blancos;
        x += salto;
        j -= salto;
        ancho -= salto;
        int n = 0;
        for (const char* p = texto; *p; ++p)
            if (*p == ' ')
                ++n;
        // A text without inner spaces cannot be stretched and is drawn at its natural width.
        if (n > 0) {
            hdc->SetTextJustification(j - ancho, n);
            justificado = true;
        }
    }
    // The box matches the measured block, so DrawText's alignment inside it lands on the anchor
    // computed above.
    int r = escribe_caja(Crec(x, y, x + ancho, y + alto), texto, opciones, formato);
    // Justification is reset after drawing so it does not carry over to later text on the same
    // context.
    if (justificado)
        hdc->SetTextJustification(0, 0);
    return r;
}

int Cdibdc::escribe_caja(const Crec& caja, const char* texto, const char* opciones,
                         uint32_t formato)
{
    if (!hdc || !texto || !*texto)
        return 1;
    // The same h letter that shifted the anchor in escribe also sets the DrawText alignment, so
    // centred text stays centred inside the box.
    int h = lee_opcion(opciones, 'h', 0, 1, 0, 2);
    if (h == 1)
        formato |= DT_CENTER;
    else if (h == 2)
        formato |= DT_RIGHT;
    // s chooses single-line placement: 0 top, 1 vertically centred, 2 bottom; -1 leaves the format
    // as passed.
    int s = lee_opcion(opciones, 's', -1, 1, -1, 2);
    if (s == 0)
        formato |= DT_SINGLELINE;
    else if (s == 1)
        formato |= DT_SINGLELINE | DT_VCENTER;
    else if (s == 2)
        formato |= DT_SINGLELINE | DT_BOTTOM;
    int o = lee_opcion(opciones, 'o', 0, 1, 0, 1);
    // The background mode is set on every call, so an opaque mode left by an earlier call does not
    // persist.
    hdc->SetBkMode(o ? OPAQUE : TRANSPARENT);
    int f = lee_opcion(opciones, 'f', 0, 1, 0, 5);
    // Decorations are drawn before the text so the text lies on top of them.
    decora(*this, f, caja.izq, caja.sup, caja.der, caja.inf);
    Crec r = caja;
    // Kinds 4 and 5 draw the same embossed text: a highlight copy one pixel right and down, then
    // the shadow colour at the true position. Colours come from the visual theme when one is
    // active, and the previous text colour is restored.
    if (f == 4 || f == 5) {
        COLORREF antes = hdc->GetTextColor();
        bool tema = tema_visual() != 0;
        COLORREF luz = tema ? color_tema("boton.ds_let", GetSysColor(COLOR_BTNHIGHLIGHT))
                            : GetSysColor(COLOR_BTNHIGHLIGHT);
        COLORREF sombra = tema ? color_tema("boton.dl_let", GetSysColor(COLOR_BTNSHADOW))
                               : GetSysColor(COLOR_BTNSHADOW);
        Crec movido(r.izq + 1, r.sup + 1, r.der + 1, r.inf + 1);
        hdc->SetTextColor(luz);
        hdc->DrawText(texto, -1, movido, formato);
        hdc->SetTextColor(sombra);
        hdc->DrawText(texto, -1, r, formato);
        hdc->SetTextColor(antes);
        return 0;
    }
    hdc->DrawText(texto, -1, r, formato);
    return 0;
}

int Cdibdc::escribe_alineado(int x, int y, const char* texto, int h, int v, int f)
{
    // Options become a string such as "h1f2" for h 1, v 0, f 2; zero values are left out, and the
    // text is always drawn with DT_NOCLIP and DT_EXPANDTABS.
    const char* oh = h ? formatea("h%d", h) : "";
    std::string o = oh;
    if (v)
        o += formatea("v%d", v);
    if (f)
        o += formatea("f%d", f);
    return escribe(x, y, texto, o.c_str(), DT_NOCLIP | DT_EXPANDTABS);
}

int Cdibdc::escribe_rect(Crec& r, const char* texto, uint32_t formato)
{
    // Unlike the other writers, an empty text still reaches DrawText; only a missing context or
    // text returns 1.
    if (!hdc || !texto)
        return 1;
    hdc->DrawText(texto, -1, r, formato);
    return 0;
}

void Cdibfon::escribe(int x, int y, const char* texto, const char* opciones)
{
    // Draws with TextOut at the given point; h and v (0 to 2) shift it by the text extent, o 1
    // makes the background opaque, o 2 transparent and o 0 leaves the mode as it is.
    if (!dc || !dc->hdc || !texto || !*texto)
        return;
    HDC hdc = dc->hdc;
    int h = lee_opcion(opciones, 'h', 0, 1, 0, 2);
    int v = lee_opcion(opciones, 'v', 0, 1, 0, 2);
    int j = lee_opcion(opciones, 'j', 0, 0, 0, 0);
    int o = lee_opcion(opciones, 'o', 0, 1, 0, 2);
    int f = lee_opcion(opciones, 'f', 0, 1, 0, 5);
    if (o)
        hdc->SetBkMode(o == 1 ? OPAQUE : TRANSPARENT);
    int n = static_cast<int>(std::strlen(texto));
    Cpun med{0, 0};
    // The extent is measured only when an option needs it; otherwise it stays 0 x 0.
    if (h || v || j || f) {
        med = hdc->GetTextExtentPoint32(texto, n);
        if (h == 1)
            x -= med.x / 2;
        else if (h == 2)
            x -= med.x;
        if (v == 1)
            y -= med.y / 2;
        else if (v == 2)
            y -= med.y;
    }
    // j is the width to fill. Leading and trailing blanks are trimmed, each leading blank moving x
    // right by the width of one space; a text of blanks only draws nothing.
    if (j) {
        int i = 0;
        while (i < n && texto[i] == ' ')
            ++i;
        int fin = n;
        while (fin > i && texto[fin - 1] == ' ')
            --fin;
        if (fin == i)
            return;
        if (i > 0 || fin < n) {
            int blanco = hdc->GetTextExtentPoint32(" ", 1).x;
            x += blanco * i;
            texto += i;
            n = fin - i;
            med = hdc->GetTextExtentPoint32(texto, n);
        }
        // The missing width is spread as character spacing: e per character, and the last k
        // characters get one more. j 110, width 100 and 4 characters give extra 10, e 2 and k 2:
        // the first two characters are drawn with 2 extra and the last two, placed after the
        // measured width of the first part, with 3.
        int extra = j - med.x;
        // When the text already reaches j, no spacing is added and it is drawn normally below,
        // with decorations.
        if (extra > 0) {
            int e = extra / n, k = extra % n;
            int antes = hdc->SetTextCharacterExtra(e);
            hdc->TextOut(x, y, texto, n - k);
            if (k > 0) {
                int primera = hdc->GetTextExtentPoint32(texto, n - k).x;
                hdc->SetTextCharacterExtra(e + 1);
                hdc->TextOut(x + primera, y, texto + n - k, k);
            }
            // Character spacing is set back to 0 after drawing.
            hdc->SetTextCharacterExtra(0);
            (void)antes;
            return;
        }
    }
    decora(*dc, f, x, y, x + med.x, y + med.y);
    // Kind 4 draws a highlight copy one pixel right and down and the shadow colour on top; kind 5
    // draws the shadow copy offset and black on top. The previous text colour is restored.
    if (f == 4 || f == 5) {
        COLORREF antes = hdc->GetTextColor();
        hdc->SetTextColor(GetSysColor(f == 4 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
        hdc->TextOut(x + 1, y + 1, texto, n);
        hdc->SetTextColor(f == 4 ? GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0));
        hdc->TextOut(x, y, texto, n);
        hdc->SetTextColor(antes);
        return;
    }
    hdc->TextOut(x, y, texto, n);
}

void Cdibfon::escribe_alineado(int x, int y, const char* texto, int h, int v, int j)
{
    // Builds the option string like the Cdibdc version, but the third number becomes the j
    // (justify) letter.
    std::string o;
    if (h)
        o += formatea("h%d", h);
    if (v)
        o += formatea("v%d", v);
    if (j)
        o += formatea("j%d", j);
    escribe(x, y, texto, o.c_str());
}

void Cdibfon::escribe_rect(Crec& r, const char* texto, uint32_t formato)
{
    if (!dc || !dc->hdc || !texto || !*texto)
        return;
    dc->hdc->DrawText(texto, -1, r, formato);
}

void Cdibfon::escribe_caja(const Crec& b, const char* texto, int a, int v, int m, char c)
{
    if (!dc || !dc->hdc || !texto)
        return;
    HDC hdc = dc->hdc;
    // The fill character's width. For an empty text, a row of as many fill characters as fit in
    // the box is drawn at its top-left: a 100-pixel box with a 7-pixel character gets 14.
    int ancho_c = c ? hdc->GetTextExtentPoint32(&c, 1).x : 0;
    if (!*texto) {
        if (c && ancho_c > 0) {
            int n = (b.der - b.izq) / ancho_c;
            if (n >= 1)
                hdc->TextOut(b.izq, b.sup, std::string(static_cast<size_t>(n), c).c_str(), n);
        }
        return;
    }
    // The line pitch is computed by metricas on first use, while interlinea is still 0.
    if (interlinea == 0)
        metricas();
    // Lines split at CR, LF or CR LF, remembering which ended with a bare line feed.
    struct Clinea {
        std::string t;
        bool salto = false;
    };
    std::vector<Clinea> lineas;
    const char* p = texto;
    while (true) {
        const char* fin = p;
        while (*fin && *fin != '\r' && *fin != '\n')
            ++fin;
        Clinea l;
        l.t.assign(p, fin);
        // salto is set only for a bare LF; lines ending in CR, CR LF or the end of the text get
        // false, which matters to justification mode 1 below.
        l.salto = *fin == '\n';
        lineas.push_back(l);
        if (!*fin)
            break;
        if (*fin == '\r' && fin[1] == '\n')
            ++fin;
        p = fin + 1;
        if (!*p)
            break;
    }
    // The block is all lines at the fixed pitch; v 1 centres it in the box and v 2 puts it on the
    // bottom edge.
    int alto_bloque = interlinea * static_cast<int>(lineas.size());
    int y = b.sup;
    if (v == 1)
        y = b.sup + (b.inf - b.sup) / 2 - alto_bloque / 2;
    else if (v == 2)
        y = b.inf - alto_bloque;
    // A text containing a backspace is drawn as one row at the first line's position: the part
    // before the first backspace at the left edge, the part up to the second centred, and the rest
    // flush right; a missing second backspace leaves the right part empty. Alignment,
    // justification and fill are ignored here.
    if (std::strchr(texto, 8)) {
        std::string t = texto;
        size_t i = t.find('\x08');
        size_t k = t.find('\x08', i + 1);
        std::string izq = t.substr(0, i);
        std::string medio = t.substr(i + 1, k == std::string::npos ? std::string::npos : k - i - 1);
        std::string der = k == std::string::npos ? "" : t.substr(k + 1);
        hdc->TextOut(b.izq, y, izq.c_str(), static_cast<int>(izq.size()));
        int wm = hdc->GetTextExtentPoint32(medio.c_str(), static_cast<int>(medio.size())).x;
        hdc->TextOut(b.izq + (b.der - b.izq) / 2 - wm / 2, y, medio.c_str(),
                     static_cast<int>(medio.size()));
        int wd = hdc->GetTextExtentPoint32(der.c_str(), static_cast<int>(der.size())).x;
        hdc->TextOut(b.der - wd, y, der.c_str(), static_cast<int>(der.size()));
        return;
    }
    int caja = b.der - b.izq;
    for (const Clinea& l : lineas) {
        int n = static_cast<int>(l.t.size());
        int w = hdc->GetTextExtentPoint32(l.t.c_str(), n).x;
        // m 2 justifies every line and m 1 only lines that ended with a bare LF, both to the full
        // box width through escribe's j option.
        if (m == 2 || (m == 1 && l.salto)) {
            escribe(b.izq, y, l.t.c_str(), formatea("j%d", caja));
        } else if (!c || ancho_c <= 0) {
            int x = a == 1 ? b.izq + caja / 2 - w / 2 : (a == 2 ? b.der - w : b.izq);
            hdc->TextOut(x, y, l.t.c_str(), n);
        } else {
            // Fill characters that fit beside the text, less one as a gap: box 100, text 60 and an
            // 8-pixel fill character give 4.
            int k = (caja - w) / ancho_c - 1;
            // Left alignment: text at the left edge and k fill characters flush right.
            if (a == 0) {
                if (k > 0) {
                    std::string r(static_cast<size_t>(k), c);
                    hdc->TextOut(b.der - k * ancho_c, y, r.c_str(), k);
                }
                hdc->TextOut(b.izq, y, l.t.c_str(), n);
            } else if (a == 1) {
                // Centring uses k - 1 fill characters split around the text with a space on each
                // side, the smaller half first: k 4 gives 1 before and 2 after, drawn from the
                // left edge.
                if (k - 1 > 0) {
                    int antes = (k - 1) / 2;
                    std::string s = std::string(static_cast<size_t>(antes), c) + " " + l.t + " " +
                                    std::string(static_cast<size_t>(k - 1 - antes), c);
                    hdc->TextOut(b.izq, y, s.c_str(), static_cast<int>(s.size()));
                } else {
                    hdc->TextOut(b.izq, y, l.t.c_str(), n);
                }
            } else {
                // Right alignment: k fill characters at the left edge and the text flush right.
                if (k > 0) {
                    std::string r(static_cast<size_t>(k), c);
                    hdc->TextOut(b.izq, y, r.c_str(), k);
                }
                hdc->TextOut(b.der - w, y, l.t.c_str(), n);
            }
        }
        // Every line advances by the same pitch whatever branch drew it.
        y += interlinea;
    }
}

int son_letras(const char* inicio, const char* fin)
{
    // An empty range yields 1.
    for (const char* p = inicio; p < fin; ++p)
        if (!es_letra(static_cast<unsigned char>(*p)))
            return 0;
    return 1;
}

int corte_silaba(const char* p)
{
    // Reads the characters before and after p, so p must not be the first character of the word
    // and p[1] must exist.
    unsigned char a = static_cast<unsigned char>(p[-1]), c = static_cast<unsigned char>(p[0]),
                  n = static_cast<unsigned char>(p[1]);
    // A word is never cut before a vowel.
    if (es_vocal(c))
        return 0;
    bool va = es_vocal(a), vn = es_vocal(n);
    // Vowel-consonant-vowel: cut before the consonant.
    if (va && vn)
        return 1;
    // Vowel then two consonants: cut before the first only when they form a group, as in "o-bra";
    // otherwise the cut falls one place later, as in "ar-te".
    if (va)
        return es_grupo(c, n) ? 1 : 0;
    // Two consonants then a vowel: cut before the second unless the pair is a group, so "ob-ra" is
    // refused.
    if (vn)
        return es_grupo(a, c) ? 0 : 1;
    // Three consonants: cut before the middle one when it starts a group with the next, as in
    // "hom-bre".
    return es_grupo(c, n) ? 1 : 0;
}

int parte_texto(HDC hdc, int modo, const char* texto, int ancho, Clis& salida, int* mas_ancha,
                int* lineas, int* largo_k, int k)
{
    // salida is emptied by copying an empty list into it; a failing copy returns -1 before any
    // out-parameter is written.
    Clis vacia(1);
    if (salida.copia_de(vacia) != 0)
        return -1;
    if (mas_ancha)
        *mas_ancha = 0;
    if (lineas)
        *lineas = 0;
    if (largo_k)
        *largo_k = 0;
    // Mode 2 reserves the width of three dots for the ellipsis.
    if (modo == 2)
        ancho -= 3 * ancho_de(hdc, ".", 1);
    std::string t = texto ? texto : "";
    // Tabs, CRs and character 26 become blanks, so a CR LF arrives as a blank and a line feed, and
    // that blank is trimmed below.
    for (char& ch : t)
        if (ch == '\t' || ch == '\r' || ch == 26)
            ch = ' ';
    // Blanks before each line feed and at the end go.
    std::string limpio;
    for (char ch : t) {
        if (ch == '\n')
            while (!limpio.empty() && limpio.back() == ' ')
                limpio.pop_back();
        limpio += ch;
    }
    while (!limpio.empty() && limpio.back() == ' ')
        limpio.pop_back();
    std::string r;
    int cuenta = 0, maximo = 0, hasta_k = -1;
    int L = 0;
    // Appends a break marker and counts it; when the k-th break is written, the output length
    // including that marker is kept for largo_k.
    auto rompe = [&](const char* marca) {
        r += marca;
        ++cuenta;
        if (cuenta == k)
            hasta_k = static_cast<int>(r.size());
    };
    size_t i = 0;
    bool terminado = false;
    while (i < limpio.size() && !terminado) {
        // An explicit line feed becomes "\r\n"; in mode 2 the first one ends the output with
        // "...".
        if (limpio[i] == '\n') {
            maximo = std::max(maximo, L);
            if (modo == 2) {
                r += "...";
                terminado = true;
                break;
            }
            rompe("\r\n");
            L = 0;
            ++i;
            continue;
        }
        // A word carries the blanks before it, so its width includes them; they are dropped only
        // when the word moves to a new line.
        size_t j = i;
        while (j < limpio.size() && es_blanco(static_cast<unsigned char>(limpio[j])))
            ++j;
        size_t ini_letras = j;
        while (j < limpio.size() && limpio[j] != ' ' && limpio[j] != '\n')
            ++j;
        std::string palabra = limpio.substr(i, j - i);
        int ww = ancho_de(hdc, palabra.c_str(), static_cast<int>(palabra.size()));
        // Wrapping happens only when the line already holds something, so a word wider than ancho
        // alone stays on its own line; ancho of 0 or less turns wrapping off.
        if (L > 0 && ancho > 0 && L + ww > ancho) {
            bool cortada = false;
            size_t nb = ini_letras - i; // leading blanks of the word
            const char* base = palabra.c_str();
            int largo = static_cast<int>(palabra.size());
            // Only mode 1 hyphenates, and only words of 5 or more characters after their blanks;
            // the last character is left out of the letter check, so trailing punctuation does not
            // stop the cut.
            if (modo == 1 && largo - static_cast<int>(nb) >= 5 &&
                son_letras(base + nb, base + largo - 1)) {
                int guion = ancho_de(hdc, "-", 1);
                // Cut points are tried from the right, keeping at least 3 characters after the cut
                // and 2 before; the first syllable break whose head and hyphen still fit wins. For
                // " hombre" on a full line, p 4 cuts " hom-", and "bre" starts the next line.
                for (int p = largo - 3; p >= static_cast<int>(nb) + 2; --p) {
                    if (!corte_silaba(base + p))
                        continue;
                    if (L + ancho_de(hdc, base, p) + guion <= ancho) {
                        r.append(base, static_cast<size_t>(p));
                        r += "-";
                        maximo = std::max(maximo, L + ancho_de(hdc, base, p) + guion);
                        rompe("\n");
                        std::string resto = palabra.substr(static_cast<size_t>(p));
                        r += resto;
                        L = ancho_de(hdc, resto.c_str(), static_cast<int>(resto.size()));
                        cortada = true;
                        break;
                    }
                }
            }
            if (cortada) {
                i = j;
                continue;
            }
            // Mode 2 does not wrap: the first overflow appends "..." and stops.
            if (modo == 2) {
                maximo = std::max(maximo, L);
                r += "...";
                terminado = true;
                break;
            }
            // Plain wrap: the break goes in, the word loses its leading blanks and starts the new
            // line.
            maximo = std::max(maximo, L);
            rompe("\n");
            palabra = palabra.substr(nb);
            ww = ancho_de(hdc, palabra.c_str(), static_cast<int>(palabra.size()));
            L = 0;
        }
        r += palabra;
        L += ww;
        i = j;
    }
    // The last line counts towards the widest width.
    maximo = std::max(maximo, L);
    if (salida.escribe(r.c_str(), static_cast<int>(r.size()), -2) != 0)
        return -1;
    if (mas_ancha)
        *mas_ancha = maximo;
    // Lines are the breaks plus one, so an empty text reports one line.
    if (lineas)
        *lineas = cuenta + 1;
    // When fewer than k breaks were written, largo_k is the whole output length.
    if (largo_k)
        *largo_k = hasta_k >= 0 ? hasta_k : static_cast<int>(r.size());
    return 0;
}
