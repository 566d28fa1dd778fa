/*
 * Wraps the font, pen, brush and palette of a Cdibdc and converts fonts and styles to and from
 * text. Each alta method returns 0 without touching the device when the same thing is already
 * selected (same tipo and key); otherwise it calls libera, records the new tipo and selects the
 * description on the dc's hdc. Only the first selection after a libera remembers what it
 * displaced, and libera puts that back. Cestilo holds pen, brush and font settings as one '|'
 * separated text and selects them on a Cdibdc. Shared state is limited to a process-wide count of
 * palette copies and a table of eight standard fonts.
 */
#include "framework/graphics/dibobj.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/mem.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/colores.h"
#include "framework/graphics/tramas.h"

namespace
{

// Heights, text heights and scales closer than this count as equal in the font methods.
constexpr double TOL_FON = 0.00001;

// Gives null for a null dc or for a dc without hdc; every selecting method then skips the device
// call but still updates its own fields.
HDC hdc_de(Cdibdc* dc)
{
    return dc ? dc->hdc : nullptr;
}

// The whole 32-char buffer is zeroed before copying at most 31 chars, so the face always ends in a
// terminator; a null origin gives an empty face.
void copia_cara(char (&destino)[32], const char* origen)
{
    std::memset(destino, 0, sizeof(destino));
    if (origen)
        std::strncpy(destino, origen, 31);
}

// The integer behind a modifier letter: its value and whether a '+' came first.
bool lee_entero_tras(const char* p, long& v, bool& mas)
{
    // Returns true only when at least one digit was read; "+12" gives v 12 and mas true, while a
    // lone "+" returns false.
    mas = *p == '+';
    if (mas)
        ++p;
    char* fin = nullptr;
    v = std::strtol(p, &fin, 10);
    return fin != p;
}

// Applies the modifier letters to a description; `tamano` gets "p" in tenths of a point when
// not null, else "p" changes the height by points turned into pixels at `ppmm`.
void aplica_modificadores(LOGFONT& lf, int32_t* tamano, const char* m, double ppmm)
{
    // A null modifier text leaves the description unchanged.
    if (!m)
        return;
    // Only the first occurrence of each letter counts, wherever it sits, so "n0c1" and "c1n0" give
    // the same result.
    auto tras = [&](char letra) -> const char* {
        const char* p = std::strchr(m, letra);
        return p ? p + 1 : nullptr;
    };
    // Any character after 'n' other than '0' (including the end of the text) gives weight 700;
    // 'c', 'u' and 'a' follow the same rule.
    if (const char* p = tras('n'))
        lf.lfWeight = *p == '0' ? 400 : 700;
    if (const char* p = tras('c'))
        lf.lfItalic = *p == '0' ? 0 : 1;
    if (const char* p = tras('u'))
        lf.lfUnderline = *p == '0' ? 0 : 1;
    if (const char* p = tras('a'))
        lf.lfStrikeOut = *p == '0' ? 0 : 1;
    // 'f' needs no value: its presence alone sets the pitch and family to 0x31 and clears the face
    // name.
    if (tras('f')) {
        lf.lfPitchAndFamily = 0x31;
        std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
    }
    long v;
    bool mas;
    // 'i' is in degrees, while escapement and orientation are kept in tenths, so "i90" gives 900
    // for both.
    if (const char* p = tras('i'); p && lee_entero_tras(p, v, mas)) {
        lf.lfEscapement = static_cast<int32_t>(v * 10);
        lf.lfOrientation = static_cast<int32_t>(v * 10);
    }
    if (const char* p = tras('w'); p && lee_entero_tras(p, v, mas))
        lf.lfWidth = static_cast<int32_t>(v);
    // A 'p' of 0 is ignored. With tamano in tenths of a point, "p+2" adds 20, "p-2" adds -20 and
    // "p12" sets 120.
    if (const char* p = tras('p'); p && lee_entero_tras(p, v, mas) && v != 0) {
        if (tamano) {
            int32_t d = static_cast<int32_t>(v * 10);
            *tamano = (mas || d < 0) ? *tamano + d : d;
        } else {
            // Points become pixels through 72/25.4 points per millimetre: "p12" at ppmm 10 gives
            // 12*10/2.835 = 42.3, rounded to 42.
            int32_t px = entero_redondo(v * ppmm / 2.835);
            // A '+' or negative value changes the magnitude and keeps the height's sign, so "p+3"
            // on -40 gives -43 when 3 points make 3 pixels.
            if (mas || px < 0) {
                // A height of 0 takes sign -1 here, so a relative change on 0 gives -px.
                int signo = lf.lfHeight > 0 ? 1 : -1;
                lf.lfHeight = signo * (std::abs(lf.lfHeight) + px);
            } else if (px > 0) {
                // A plain positive value replaces the magnitude and keeps the sign; a zero height
                // stays zero.
                lf.lfHeight = lf.lfHeight > 0 ? px : (lf.lfHeight < 0 ? -px : 0);
            }
        }
    }
}

// Option-text colour after a letter's type: ":r[:g[:b]]", green repeating red and blue green.
bool lee_color_opcion(const char*& p, COLORREF& c)
{
    // The colour must start right at p with ':' and red digits; otherwise false is returned and p
    // is left alone. When it succeeds, p ends after the last component read.
    if (*p != ':')
        return false;
    char* fin = nullptr;
    long r = std::strtol(p + 1, &fin, 10);
    if (fin == p + 1)
        return false;
    p = fin;
    long g = r, b;
    // A ':' without digits after it leaves p on that ':' and repeats the earlier component. ":255"
    // gives 255,255,255 and ":255:0" gives 255,0,0.
    if (*p == ':') {
        g = std::strtol(p + 1, &fin, 10);
        if (fin != p + 1)
            p = fin;
        else
            g = r;
    }
    b = g;
    if (*p == ':') {
        b = std::strtol(p + 1, &fin, 10);
        if (fin != p + 1)
            p = fin;
        else
            b = g;
    }
    c = RGB(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
    return true;
}

// Maps stock brush indices to a colour. Every index without a case here, NULL_BRUSH included, gets
// BS_NULL; the named cases set only the colour and keep the default style of Cbrocha_dc.
Cbrocha_dc brocha_stock(int indice)
{
    Cbrocha_dc b;
    switch (indice) {
    case WHITE_BRUSH:
        b.lb.lbColor = RGB(255, 255, 255);
        break;
    case LTGRAY_BRUSH:
        b.lb.lbColor = RGB(192, 192, 192);
        break;
    case GRAY_BRUSH:
        b.lb.lbColor = RGB(128, 128, 128);
        break;
    case DKGRAY_BRUSH:
        b.lb.lbColor = RGB(64, 64, 64);
        break;
    case BLACK_BRUSH:
        b.lb.lbColor = 0;
        break;
    default:
        b.lb.lbStyle = BS_NULL;
        break;
    }
    return b;
}

// Counts every successful Cdibpal::copia in the process. It is never reset and is read through
// copias_hechas.
int g_copias_paleta = 0;

} // namespace

// Without a Qt application or primary screen the size stays 1024x768 and the dots per inch keep
// the defaults of Cmetricas. Otherwise the logical DPI and the full screen geometry are used.
Cmetricas metricas_pantalla()
{
    Cmetricas m;
    m.ancho = 1024;
    m.alto = 768;
    if (QGuiApplication::instance()) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            m.ppp_x = s->logicalDotsPerInchX();
            m.ppp_y = s->logicalDotsPerInchY();
            m.ancho = s->geometry().width();
            m.alto = s->geometry().height();
        }
    }
    return m;
}

// Font.

Cdibfon::~Cdibfon()
{
    libera();
}

// Puts back the font displaced at the first selection, but only when a dc with hdc exists. lf is
// kept, so alta can select the same description again.
int Cdibfon::libera()
{
    if (m_desplazada && hdc_de(dc))
        dc->hdc->SelectFont(m_desplazado);
    m_desplazada = false;
    prestada = nullptr;
    tipo = 0;
    return 0;
}

namespace
{

// Only the first selection since the last libera records what it displaced, so libera returns to
// the font that was there before all of ours, not to our previous one.
void selecciona_fuente(Cdibdc* dc, const LOGFONT& lf, bool& desplazada, LOGFONT& desplazado)
{
    if (!hdc_de(dc))
        return;
    LOGFONT antes = dc->hdc->SelectFont(lf);
    if (!desplazada) {
        desplazado = antes;
        desplazada = true;
    }
}

} // namespace

// Selects lf as an own font (tipo 2) and then refreshes the metrics; the result is metricas',
// which is 0.
int Cdibfon::alta()
{
    tipo = 2;
    prestada = nullptr;
    selecciona_fuente(dc, lf, m_desplazada, m_desplazado);
    return metricas();
}

// tipo 1 is a borrowed handle, and the same handle again is a no-op. lf is copied from the handle
// so that modifica can start from it; the metrics are not refreshed.
int Cdibfon::alta_objeto(HFONT h)
{
    if (tipo == 1 && prestada == h)
        return 0;
    if (!h)
        return error_mensaje("dibfon:alta SelectFont");
    libera();
    tipo = 1;
    prestada = h;
    lf = *h;
    selecciona_fuente(dc, lf, m_desplazada, m_desplazado);
    return 0;
}

// Measures on h, else on the dc's hdc, else on a temporary information context built from the
// screen metrics that lasts only for this call. lf is selected only for the measurement and the
// previous font is restored.
int Cdibfon::metricas(HDC h)
{
    std::unique_ptr<Chdc> info;
    HDC destino = h ? h : hdc_de(dc);
    if (!destino) {
        info = Chdc::informacion(metricas_pantalla());
        destino = info.get();
    }
    LOGFONT antes = destino->SelectFont(lf);
    TEXTMETRIC tm;
    destino->GetTextMetrics(tm);
    destino->SelectFont(antes);
    externo = tm.tmExternalLeading;
    interno = tm.tmInternalLeading;
    ascenso = tm.tmAscent;
    descenso = tm.tmDescent;
    alto = tm.tmHeight;
    // Cell height without internal leading, and line step with external leading: tmHeight 20,
    // internal 4 and external 2 give 16 and 22.
    alto_caracter = tm.tmHeight - tm.tmInternalLeading;
    interlinea = tm.tmHeight + tm.tmExternalLeading;
    ancho_medio = tm.tmAveCharWidth;
    rotura = tm.tmBreakChar;
    return 0;
}

// With no own or borrowed font (tipo 0), the font now on hdc is the starting point; without hdc
// nothing happens and 0 is returned.
int Cdibfon::modifica(const char* m)
{
    LOGFONT nuevo = lf;
    if (tipo == 0) {
        if (!hdc_de(dc))
            return 0;
        nuevo = dc->hdc->font();
    }
    // The dc's vertical ppmm is passed, so 'p' changes the pixel height. With no dc, 0 is passed.
    aplica_modificadores(nuevo, nullptr, m, dc ? dc->ppmm_y : 0);
    // An own font whose description the modifiers leave unchanged is not selected again.
    if (tipo == 2 && nuevo == lf)
        return 0;
    lf = nuevo;
    return alta();
}

// Derives the pixel height from tamano (tenths of a point). tamano 100 at ppmm 23.622 (600 dpi)
// with divisor 1 gives 10*23.622*25.4/72 = 83.3, so -83. A ppmm of 0 or 1 keeps lf's own height.
int Cdibfon::alta_escala(Cdibdc& dibdc, double divisor)
{
    LOGFONT escala = lf;
    double ppmm = dibdc.ppmm_y;
    if (std::fabs(ppmm) >= TOL_FON && std::fabs(ppmm - 1) >= TOL_FON) {
        // A divisor of 0 is taken as 1.
        double d = divisor == 0 ? 1 : divisor;
        escala.lfHeight = -entero_redondo(tamano / 10.0 * ppmm / d * 25.4 / 72);
    }
    tipo = 2;
    prestada = nullptr;
    // The scaled font is selected on this font's own dc but measured on dibdc's hdc. lf is then
    // given back its unscaled value, so the metrics describe the scaled font while lf does not.
    selecciona_fuente(dc, escala, m_desplazada, m_desplazado);
    LOGFONT guarda = lf;
    lf = escala;
    metricas(dibdc.hdc);
    lf = guarda;
    return 0;
}

// Needs its own dc. The modifiers are applied to a copy of the source with tamano in tenths, so
// 'p' changes the size and not the pixel height. An own font with the same size and description is
// not selected again.
int Cdibfon::copia(const Cdibfon& fuente, const char* m, Cdibdc* dibdc, double divisor)
{
    if (!dc)
        return error_mensaje("Cdibfon");
    LOGFONT nuevo = fuente.lf;
    int32_t t = fuente.tamano;
    aplica_modificadores(nuevo, &t, m, 0);
    if (tipo == 2 && t == tamano && nuevo == lf)
        return 0;
    lf = nuevo;
    tamano = t;
    color = fuente.color;
    // Without dibdc the scale is taken from this font's own dc.
    return alta_escala(dibdc ? *dibdc : *dc, divisor);
}

// The comparison ignores lfHeight because ajusta_altura derives it; text heights within TOL_FON
// count as equal.
int Cdibfon::alta_altura(const LOGFONT& desc, double altura)
{
    LOGFONT comparado = desc;
    comparado.lfHeight = lf.lfHeight;
    if (tipo == 2 && comparado == lf && std::fabs(alto_texto - altura) < TOL_FON)
        return 0;
    lf = desc;
    alto_texto = altura;
    return ajusta_altura();
}

int Cdibfon::inclina(double altura, double angulo)
{
    // angulo is in radians and escapement in negative tenths of a degree, so pi/2 gives -900.
    int32_t esc = -entero_redondo(angulo / 3.14159265358979323846 * 180 * 10);
    if (tipo == 2 && lf.lfEscapement == esc && std::fabs(alto_texto - altura) < TOL_FON)
        return 0;
    alto_texto = altura;
    lf.lfEscapement = esc;
    return ajusta_altura();
}

// First tries a cell of 1.3 times the wanted height, then measures, then rescales once so that
// ascent minus internal leading matches alto_texto. With alto 10 the first try is -13; a measured
// 9 gives -round(13*10/9) = -14.
int Cdibfon::ajusta_altura()
{
    double a = alto_texto * 1.3;
    lf.lfHeight = -entero_redondo(a);
    if (alta() != 0)
        return -1;
    double m = ascenso - interno;
    // The second selection is skipped when the first one already matches or when the measurement
    // is not positive.
    if (std::fabs(m - alto_texto) < TOL_FON || m <= 0)
        return 0;
    lf.lfHeight = -entero_redondo(a * alto_texto / m);
    return alta();
}

// These setters pass straight to hdc and return its previous value, or 0 when there is no hdc.
COLORREF Cdibfon::pon_color(COLORREF c)
{
    return hdc_de(dc) ? dc->hdc->SetTextColor(c) : 0;
}

COLORREF Cdibfon::fondo(COLORREF c)
{
    return hdc_de(dc) ? dc->hdc->SetBkColor(c) : 0;
}

int Cdibfon::opaco(int bandera)
{
    // Only the low byte of bandera decides, so 0x100 gives TRANSPARENT.
    return hdc_de(dc) ? dc->hdc->SetBkMode((bandera & 0xFF) ? OPAQUE : TRANSPARENT) : 0;
}

int Cdibfon::espaciado(int extra)
{
    return hdc_de(dc) ? dc->hdc->SetTextCharacterExtra(extra) : 0;
}

int Cdibfon::justifica(int extra, int cuenta)
{
    return hdc_de(dc) ? dc->hdc->SetTextJustification(extra, cuenta) : 0;
}

uint32_t Cdibfon::alinea(uint32_t flags)
{
    return hdc_de(dc) ? dc->hdc->SetTextAlign(flags) : 0;
}

const char* Cdibfon::texto() const
{
    return describe_fuente(lf, tamano);
}

const char* Cdibfon::graba_texto() const
{
    return fuente_a_texto(lf, color, tamano, alto_texto);
}

// Releases the selection before overwriting lf, color, tamano and alto_texto; nothing is selected
// until alta is called.
void Cdibfon::lee_texto(const char* t)
{
    libera();
    texto_a_fuente(t, lf, color, tamano, alto_texto);
}

// Pen.

Cdibpen::~Cdibpen()
{
    libera();
}

// Also clears unidad and estilo_trazo, so the hand-drawn dash state does not outlive the pen.
int Cdibpen::libera()
{
    unidad = 0;
    estilo_trazo = 0;
    if (m_desplazada && hdc_de(dc))
        dc->hdc->SelectPen(m_desplazado);
    m_desplazada = false;
    prestada = nullptr;
    tipo = 0;
    return 0;
}

namespace
{

void selecciona_pluma(Cdibdc* dc, const LOGPEN& lp, bool& desplazada, LOGPEN& desplazado)
{
    if (!hdc_de(dc))
        return;
    LOGPEN antes = dc->hdc->SelectPen(lp);
    if (!desplazada) {
        desplazado = antes;
        desplazada = true;
    }
}

} // namespace

int Cdibpen::alta_objeto(HPEN h)
{
    if (tipo == 1 && prestada == h)
        return 0;
    if (!h)
        return error_mensaje("dibpen:alta SelectPen");
    libera();
    tipo = 1;
    prestada = h;
    lp = *h;
    selecciona_pluma(dc, lp, m_desplazada, m_desplazado);
    return 0;
}

// Accepts only WHITE_PEN, BLACK_PEN and NULL_PEN; every stock pen has width 0.
int Cdibpen::alta_stock(int indice)
{
    if (tipo == 2 && stock == indice)
        return 0;
    if (indice != WHITE_PEN && indice != BLACK_PEN && indice != NULL_PEN)
        return error_mensaje("dibpen:alta GetStockObject %d", indice);
    libera();
    tipo = 2;
    stock = indice;
    color = indice == WHITE_PEN ? RGB(255, 255, 255) : 0;
    lp = LOGPEN();
    lp.lopnStyle = indice == NULL_PEN ? PS_NULL : PS_SOLID;
    lp.lopnColor = color;
    estilo = static_cast<int32_t>(lp.lopnStyle);
    ancho = 0;
    selecciona_pluma(dc, lp, m_desplazada, m_desplazado);
    return 0;
}

// A nonzero un means hand-drawn dashes: est goes to estilo_trazo, estilo becomes 0 and the device
// pen is solid.
int Cdibpen::alta(int est, int an, COLORREF c, int un)
{
    if (tipo == 3 && estilo == est && ancho == an && color == c && unidad == un)
        return 0;
    libera();
    lp = LOGPEN();
    // Hand-drawn dashes draw their pieces with a solid pen.
    int base = un ? PS_SOLID : est;
    // A width above 1 makes a geometric pen with flat ends; 0 or 1 makes a cosmetic pen of width
    // 0.
    if (an > 1) {
        lp.lopnStyle = static_cast<uint32_t>(base) | PS_GEOMETRIC | PS_ENDCAP_FLAT;
        lp.lopnWidth = an;
    } else {
        lp.lopnStyle = static_cast<uint32_t>(base);
        lp.lopnWidth = 0;
    }
    lp.lopnColor = c;
    if (un) {
        estilo_trazo = est;
        unidad = un;
        estilo = 0;
    } else {
        estilo = est;
    }
    ancho = an;
    color = c;
    tipo = 3;
    selecciona_pluma(dc, lp, m_desplazada, m_desplazado);
    return 0;
}

// Reads "r<type>[:<width>[:colour]]". No 'r' or "r0" gives the null pen, and 'r' followed by
// neither a digit nor ':' gives the black stock pen. "r4:3:255:0:0" gives a red dashed pen of
// width 3.
int Cdibpen::alta_texto(const char* op)
{
    const char* p = op ? std::strchr(op, 'r') : nullptr;
    if (!p)
        return alta_stock(NULL_PEN);
    ++p;
    int t;
    if (*p >= '0' && *p <= '9') {
        char* fin = nullptr;
        t = static_cast<int>(std::strtol(p, &fin, 10));
        p = fin;
        if (t == 0)
            return alta_stock(NULL_PEN);
    } else if (*p == ':') {
        // "r:" with no type means type 5, a solid pen.
        t = 5;
    } else {
        return alta_stock(BLACK_PEN);
    }
    int an = 0;
    COLORREF c = 0;
    // The colour is read only after a width with digits; otherwise the width stays 0 and the
    // colour black.
    if (*p == ':') {
        char* fin = nullptr;
        long w = std::strtol(p + 1, &fin, 10);
        if (fin != p + 1) {
            an = static_cast<int>(w);
            p = fin;
            lee_color_opcion(p, c);
        }
    }
    // Types 1 to 4 are dot, dash-dot-dot, dash-dot and dash; every other type is solid.
    int est =
        t == 1 ? PS_DOT
               : (t == 2 ? PS_DASHDOTDOT : (t == 3 ? PS_DASHDOT : (t == 4 ? PS_DASH : PS_SOLID)));
    return alta(est, an, c, 0);
}

// Brush.

Cdibbru::~Cdibbru()
{
    libera();
}

// Puts back the brush displaced at the first selection, but only when a dc with hdc exists.
int Cdibbru::libera()
{
    if (m_desplazada && hdc_de(dc))
        dc->hdc->SelectBrush(m_desplazado);
    m_desplazada = false;
    prestada = nullptr;
    tipo = 0;
    return 0;
}

namespace
{

void selecciona_brocha(Cdibdc* dc, const Cbrocha_dc& b, bool& desplazada, Cbrocha_dc& desplazado)
{
    if (!hdc_de(dc))
        return;
    Cbrocha_dc antes = dc->hdc->SelectBrush(b);
    if (!desplazada) {
        desplazado = antes;
        desplazada = true;
    }
}

} // namespace

int Cdibbru::alta_objeto(HBRUSH h)
{
    if (tipo == 1 && prestada == h)
        return 0;
    if (!h)
        return error_mensaje("dibbru:alta SelectBrush");
    libera();
    tipo = 1;
    prestada = h;
    b = *h;
    selecciona_brocha(dc, b, m_desplazada, m_desplazado);
    return 0;
}

// Any index in the range is accepted; brocha_stock turns those without a case of their own into a
// null style.
int Cdibbru::alta_stock(int indice)
{
    if (tipo == 2 && stock == indice)
        return 0;
    if (indice < WHITE_BRUSH || indice > NULL_BRUSH)
        return error_mensaje("dibbru:alta GetStockObject %d", indice);
    libera();
    tipo = 2;
    stock = indice;
    b = brocha_stock(indice);
    color = b.lb.lbColor;
    selecciona_brocha(dc, b, m_desplazada, m_desplazado);
    return 0;
}

int Cdibbru::alta(COLORREF c)
{
    if (tipo == 3 && color == c)
        return 0;
    libera();
    tipo = 3;
    color = c;
    b = Cbrocha_dc();
    b.lb.lbColor = c;
    selecciona_brocha(dc, b, m_desplazada, m_desplazado);
    return 0;
}

int Cdibbru::alta_trama(int t, COLORREF c)
{
    if (tipo == 4 && trama == t && color == c)
        return 0;
    libera();
    tipo = 4;
    trama = t;
    color = c;
    b = Cbrocha_dc();
    b.lb.lbStyle = BS_HATCHED;
    b.lb.lbHatch = t;
    b.lb.lbColor = c;
    selecciona_brocha(dc, b, m_desplazada, m_desplazado);
    return 0;
}

// The image behind the bitmap is copied into the brush, so later changes to the bitmap do not
// reach it. An unknown bitmap is an error and leaves the current selection in place.
int Cdibbru::alta_patron(HBITMAP m)
{
    if (tipo == 5 && patron == m)
        return 0;
    QImage* img = imagen_mapa(m);
    if (!img)
        return error_mensaje("dibbru:alta CreatePatternBrush %u", m);
    libera();
    tipo = 5;
    patron = m;
    b = Cbrocha_dc();
    b.lb.lbStyle = BS_PATTERN;
    b.patron = img->copy();
    selecciona_brocha(dc, b, m_desplazada, m_desplazado);
    return 0;
}

// Reads "b<type>[:colour]". No 'b' gives the null brush, and 'b' followed by neither a digit nor
// ':' gives white. "b3:0:0:255" gives a blue HS_FDIAGONAL hatch, and "b2" gives the GRAY_BRUSH
// stock brush.
int Cdibbru::alta_texto(const char* op)
{
    const char* p = op ? std::strchr(op, 'b') : nullptr;
    if (!p)
        return alta_stock(NULL_BRUSH);
    ++p;
    if (!(*p >= '0' && *p <= '9') && *p != ':')
        return alta_stock(WHITE_BRUSH);
    int t = 0;
    if (*p != ':') {
        char* fin = nullptr;
        t = static_cast<int>(std::strtol(p, &fin, 10));
        p = fin;
    }
    COLORREF c = 0;
    if (lee_color_opcion(p, c)) {
        // With a colour, type 0 is a solid brush, 1 to 5 are hatches in TRAMA's order and any
        // other type is HS_DIAGCROSS.
        if (t == 0)
            return alta(c);
        static const int TRAMA[] = {HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL,
                                    HS_CROSS};
        return alta_trama(t >= 1 && t <= 5 ? TRAMA[t - 1] : HS_DIAGCROSS, c);
    }
    // Without a colour, types 1 to 4 are the grey and black stock brushes; every other type, and
    // "b:" with no digits, gives the null brush.
    switch (t) {
    case 1:
        return alta_stock(LTGRAY_BRUSH);
    case 2:
        return alta_stock(GRAY_BRUSH);
    case 3:
        return alta_stock(DKGRAY_BRUSH);
    case 4:
        return alta_stock(BLACK_BRUSH);
    default:
        return alta_stock(NULL_BRUSH);
    }
}

// Palette.

Cdibpal::~Cdibpal()
{
    libera();
}

// An owned copy is destroyed, while a borrowed handle is only forgotten; palettes are never
// selected on hdc here.
int Cdibpal::libera()
{
    tipo = 0;
    paleta = nullptr;
    origen = nullptr;
    m_copia.reset();
    return 0;
}

int Cdibpal::alta(HPALETTE h, bool)
{
    if (tipo == 1 && paleta == h)
        return 0;
    libera();
    tipo = 1;
    paleta = h;
    return 0;
}

// A null source releases the current palette before the error is reported. Asking again for the
// same non-null source makes no new copy.
int Cdibpal::copia(HPALETTE h, bool)
{
    if (tipo == 2 && origen == h && h)
        return 0;
    libera();
    if (!h)
        return error_mensaje("dibpal:copia Paleta nula");
    m_copia = std::make_unique<Cpaleta>(*h);
    ++g_copias_paleta;
    tipo = 2;
    origen = h;
    paleta = m_copia.get();
    return 0;
}

int Cdibpal::copias_hechas()
{
    return g_copias_paleta;
}

// Standard fonts and styles.

Cdibfon& fuente_estandar(int i)
{
    // All eight fonts are built on the first call as Arial of 8 points (tamano 80, height -11)
    // marked own without being selected; font 1 is 10 points with height -13.
    static Cdibfon fuentes[8];
    static bool iniciadas = false;
    if (!iniciadas) {
        iniciadas = true;
        for (Cdibfon& f : fuentes) {
            f.lf.lfHeight = -11;
            f.lf.lfWeight = 400;
            copia_cara(f.lf.lfFaceName, "Arial");
            f.tamano = 80;
            f.tipo = 2;
        }
        fuentes[1].lf.lfHeight = -13;
        fuentes[1].tamano = 100;
    }
    // The index wraps modulo 8, negatives included: -1 gives 7 and 9 gives 1.
    return fuentes[((i % 8) + 8) % 8];
}

Cestilo::Cestilo()
{
    const Cdibfon& f = fuente_estandar(1);
    tamano = f.tamano;
    fuente = f.lf;
    color_texto = f.color;
}

// Produces "pentip|pengru|pen colour|brutip|bruope;no_alterno|brush colour 1|brush colour 2|font
// text|", the layout de_texto reads back.
const char* Cestilo::a_texto() const
{
    std::string t = formatea("%d|%d|%s|", pentip, pengru, ::color_texto(penrgb, ':'));
    t += formatea("%d|%d;%d|%s|", brutip, bruope, no_alterno, ::color_texto(brurgb1, ':'));
    t += formatea("%s|", ::color_texto(brurgb2, ':'));
    t += fuente_a_texto(fuente, color_texto, tamano, fonalt);
    t += "|";
    return texto_temporal(t.c_str());
}

// Splits off the first seven '|' fields; the rest, without one trailing '|', is the
// comma-separated font text. Missing fields come out empty and atoi turns them into 0.
void Cestilo::de_texto(const char* texto)
{
    if (!texto)
        return;
    std::string s = texto;
    std::vector<std::string> campos;
    size_t i = 0;
    for (int k = 0; k < 7; ++k) {
        size_t j = s.find('|', i);
        campos.push_back(s.substr(i, j == std::string::npos ? std::string::npos : j - i));
        i = j == std::string::npos ? s.size() : j + 1;
    }
    std::string resto = s.substr(i);
    if (!resto.empty() && resto.back() == '|')
        resto.pop_back();
    pentip = std::atoi(campos[0].c_str());
    pengru = std::atoi(campos[1].c_str());
    penrgb = lee_color(campos[2].c_str(), ':');
    brutip = std::atoi(campos[3].c_str());
    bruope = std::atoi(campos[4].c_str());
    // Field 4 holds "bruope;no_alterno"; atoi stops at ';', and no_alterno is 0 when there is no
    // ';'.
    size_t pc = campos[4].find(';');
    no_alterno = pc == std::string::npos ? 0 : std::atoi(campos[4].c_str() + pc + 1);
    brurgb1 = lee_color(campos[5].c_str(), ':');
    brurgb2 = lee_color(campos[6].c_str(), ':');
    double alto = 0;
    texto_a_fuente(resto.c_str(), fuente, color_texto, tamano, alto);
    fonalt = entero_redondo(alto);
}

void Cestilo::selecciona(Cdibdc& dc) const
{
    if (!dc.hdc)
        return;
    // A null style gives the null pen, and width 0 in pure black or pure white gives the matching
    // stock pen. Every other case builds a solid or dashed pen.
    if (pentip == PS_NULL) {
        dc.pen.alta_stock(NULL_PEN);
    } else if (pengru == 0 && penrgb == 0) {
        dc.pen.alta_stock(BLACK_PEN);
    } else if (pengru == 0 && penrgb == RGB(255, 255, 255)) {
        dc.pen.alta_stock(WHITE_PEN);
    } else {
        int ancho;
        // In isotropic mapping a non-negative pengru is a width in logical units, and a negative
        // one is in device pixels divided by the size of one logical unit: -4 with one unit = 2
        // pixels gives 2. Other mapping modes turn any nonzero width into 2.
        if (dc.hdc->GetMapMode() == MM_ISOTROPIC) {
            if (pengru >= 0) {
                ancho = pengru;
            } else {
                double escala = std::fabs(dc.hdc->LPtoDP(QPointF(1, 0)).x() -
                                          dc.hdc->LPtoDP(QPointF(0, 0)).x());
                ancho = escala > 0 ? entero_redondo(-pengru / escala) : 0;
            }
        } else {
            ancho = pengru != 0 ? 2 : 0;
        }
        dc.pen.alta(pentip, ancho, penrgb, 0);
    }
    dc.hdc->SetBkMode(TRANSPARENT);
    dc.hdc->SetTextColor(brurgb1);
    // A nonzero no_alterno selects winding fill; 0 selects alternate.
    dc.hdc->SetPolyFillMode(no_alterno ? WINDING : ALTERNATE);
    dc.hdc->SetROP2(R2_COPYPEN);
    // 0 is no fill and 1 a solid brurgb1. 2 to 7 pass brutip-2 (0 to 5) as the hatch style. Any
    // other type uses brurgb2 as background, bruope as raster operation and the tramas() brush for
    // brutip, whose result is ignored.
    switch (brutip) {
    case 0:
        dc.bru.alta_stock(NULL_BRUSH);
        break;
    case 1:
        dc.bru.alta(brurgb1);
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        dc.bru.alta_trama(brutip - 2, brurgb1);
        break;
    default:
        dc.hdc->SetBkColor(brurgb2);
        dc.hdc->SetROP2(bruope);
        (void)tramas().brocha(brutip, dc);
        break;
    }
}

// Draws the sample inset by 2 units on every side of r, after aplica.
void Cestilo::muestra(Cdibdc& dc, const Crec& r) const
{
    aplica(dc);
    dc.rectangulo(r.izq + 2, r.sup + 2, r.der - 2, r.inf - 2, false);
}

// Text forms.

const char* describe_fuente(const LOGFONT& lf, int32_t tamano)
{
    // The size is in whole points, truncated: tamano 105 in bold Arial gives "Arial 10N". N needs
    // a weight of exactly 700; C, S and T mark italic, underline and strikeout.
    return formatea("%s %d%s%s%s%s", lf.lfFaceName, tamano / 10, lf.lfWeight == 700 ? "N" : "",
                    lf.lfItalic ? "C" : "", lf.lfUnderline ? "S" : "", lf.lfStrikeOut ? "T" : "");
}

// Writes 17 comma fields in the order texto_a_fuente reads them; the face is cut at 31 chars, and
// %.15g keeps the height exact enough to read back.
const char* fuente_a_texto(const LOGFONT& lf, COLORREF color, int32_t tamano, double alto)
{
    char cara[32];
    std::memcpy(cara, lf.lfFaceName, sizeof(cara));
    cara[31] = 0;
    return formatea("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s,%s,%d,%.15g", lf.lfHeight,
                    lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight, lf.lfItalic,
                    lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                    lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily, cara,
                    color_texto(color, ':'), tamano, alto);
}

// Fields that are missing give 0, an empty face or black. The face is trimmed of spaces at both
// ends, and the whole description is replaced.
void texto_a_fuente(const char* texto, LOGFONT& lf, COLORREF& color, int32_t& tamano, double& alto)
{
    std::string s = texto ? texto : "";
    std::vector<std::string> c;
    size_t i = 0;
    while (true) {
        size_t j = s.find(',', i);
        c.push_back(s.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos)
            break;
        i = j + 1;
    }
    auto n = [&](size_t k) { return k < c.size() ? std::atoi(c[k].c_str()) : 0; };
    LOGFONT r;
    r.lfHeight = n(0);
    r.lfWidth = n(1);
    r.lfEscapement = n(2);
    r.lfOrientation = n(3);
    r.lfWeight = n(4);
    r.lfItalic = static_cast<uint8_t>(n(5));
    r.lfUnderline = static_cast<uint8_t>(n(6));
    r.lfStrikeOut = static_cast<uint8_t>(n(7));
    r.lfCharSet = static_cast<uint8_t>(n(8));
    r.lfOutPrecision = static_cast<uint8_t>(n(9));
    r.lfClipPrecision = static_cast<uint8_t>(n(10));
    r.lfQuality = static_cast<uint8_t>(n(11));
    r.lfPitchAndFamily = static_cast<uint8_t>(n(12));
    std::string cara = c.size() > 13 ? c[13] : "";
    size_t a = cara.find_first_not_of(' '), b = cara.find_last_not_of(' ');
    cara = a == std::string::npos ? "" : cara.substr(a, b - a + 1);
    copia_cara(r.lfFaceName, cara.c_str());
    lf = r;
    color = c.size() > 14 ? lee_color(c[14].c_str(), ':') : 0;
    tamano = n(15);
    alto = c.size() > 16 ? std::atof(c[16].c_str()) : 0;
}

// Null or empty text gives defecto; otherwise the colour field is returned, which is 0 when it is
// absent.
COLORREF color_de_fuente(const char* texto, COLORREF defecto)
{
    if (!texto || !*texto)
        return defecto;
    LOGFONT lf;
    COLORREF c;
    int32_t t;
    double a;
    texto_a_fuente(texto, lf, c, t, a);
    return c;
}

// Reads "\f<face>|b1|i0|p;" at the start of texto: the first field is the face, b sets the weight,
// i the italic, p a width of 0, and other fields are ignored. "\fArial|b1;Hola" sets Arial at 700,
// leaves texto at "Hola" and returns 1. Without a leading "\f" or a ';', texto is untouched and 0
// is returned.
int lee_codigo_fuente(LOGFONT& lf, const char*& texto)
{
    if (!texto || texto[0] != '\\' || texto[1] != 'f')
        return 0;
    const char* fin = std::strchr(texto + 2, ';');
    if (!fin)
        return 0;
    std::string codigo(texto + 2, static_cast<size_t>(fin - texto - 2));
    size_t i = 0;
    bool primero = true;
    while (true) {
        size_t j = codigo.find('|', i);
        std::string campo = codigo.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (primero) {
            copia_cara(lf.lfFaceName, campo.c_str());
            primero = false;
        } else if (!campo.empty()) {
            char v = campo.size() > 1 ? campo[1] : 0;
            if (campo[0] == 'b')
                lf.lfWeight = v == '0' ? 400 : 700;
            else if (campo[0] == 'i')
                lf.lfItalic = v == '0' ? 0 : 1;
            else if (campo[0] == 'p')
                lf.lfWidth = 0;
        }
        if (j == std::string::npos)
            break;
        i = j + 1;
    }
    texto = fin + 1;
    return 1;
}

// Returns the colour unchanged; the context is not used.
COLORREF color_cercano(COLORREF c, HDC)
{
    return c;
}
