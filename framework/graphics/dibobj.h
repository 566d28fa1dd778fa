// The font, pen, brush and palette objects a drawing context embeds (each selects itself into
// the context it is bound to and gives back what it displaced), the drawing style of layers,
// and the text forms of fonts, pens and brushes used in settings and option texts.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/gdi.h"
#include "framework/graphics/hdc.h"

class Cdibdc;

/// Borrowed object handles: the descriptions of objects someone else keeps alive (the
/// framework's standard fonts, brushes and border pen).
using HPEN = const LOGPEN*;
using HBRUSH = const Cbrocha_dc*;
using HFONT = const LOGFONT*;

/// A palette (kept for the interfaces that pass one; drawing is in true colour).
struct Cpaleta {
    std::vector<COLORREF> colores;
};
using HPALETTE = const Cpaleta*;

class Cdibfon
{
public:
    Cdibfon() = default;
    ~Cdibfon();
    Cdibfon(const Cdibfon&) = delete;
    Cdibfon& operator=(const Cdibfon&) = delete;

    int32_t tipo = 0; // 0 none, 1 borrowed, 2 created here
    LOGFONT lf;
    COLORREF color = 0;
    int32_t tamano = 0; // tenths of a point
    double alto_texto = 0;
    HFONT prestada = nullptr;
    int32_t externo = 0, interno = 0, ascenso = 0, descenso = 0, alto = 0;
    int32_t alto_caracter = 0; // height minus internal leading
    int32_t interlinea = 0;    // height plus external leading
    int32_t ancho_medio = 0;
    uint8_t rotura = ' ';
    Cdibdc* dc = nullptr;

    /// Gives back the displaced font and forgets its own. 0.
    int libera();
    /// Creates the font of `lf`, selects it and reads the metrics. 0 or -1.
    int alta();
    /// Selects a borrowed font (metrics are not read).
    int alta_objeto(HFONT h);
    /// Reads the metrics on `hdc`, else on the bound context, else on a screen information
    /// context. 0 or -1.
    int metricas(HDC hdc = nullptr);
    /// Recreates the font changed by modifier letters (n c u a f i w p). 0 or -1.
    int modifica(const char* modificadores);
    /// Creates the font with its height from the size for the resolution of `dibdc`, divided
    /// by `divisor` (0 = 1).
    int alta_escala(Cdibdc& dibdc, double divisor);
    /// Copies the description and size of `fuente`, applies the modifiers and creates it for
    /// `dibdc` (or the bound one). -1 ("Cdibfon") when unbound.
    int copia(const Cdibfon& fuente, const char* modificadores, Cdibdc* dibdc, double divisor);
    /// The font of `desc` fitted so that its capitals are `altura` high.
    int alta_altura(const LOGFONT& desc, double altura);
    /// The font turned by `angulo` radians with capitals `altura` high.
    int inclina(double altura, double angulo);
    /// Fits the created font to the text height.
    int ajusta_altura();

    // Text attributes of the bound context; each returns the previous value (0 unbound).
    COLORREF pon_color(COLORREF c);
    COLORREF fondo(COLORREF c);
    int opaco(int bandera);
    int espaciado(int extra);
    int justifica(int extra, int cuenta);
    uint32_t alinea(uint32_t flags);

    /// Short description "Arial 10N" (temporary text).
    const char* texto() const;
    /// The stored form (temporary text).
    const char* graba_texto() const;
    /// Releases the font and reads description, colour, size and height from a stored form.
    void lee_texto(const char* texto);

    // Text output (writers of option texts).
    void escribe(int x, int y, const char* texto, const char* opciones);
    void escribe_alineado(int x, int y, const char* texto, int h, int v, int j);
    void escribe_caja(const Crec& caja, const char* texto, int h, int v, int justifica,
                      char relleno);
    void escribe_rect(Crec& r, const char* texto, uint32_t formato);

private:
    bool m_desplazada = false;
    LOGFONT m_desplazado;
};

class Cdibpen
{
public:
    Cdibpen() = default;
    ~Cdibpen();
    Cdibpen(const Cdibpen&) = delete;
    Cdibpen& operator=(const Cdibpen&) = delete;

    int32_t tipo = 0; // 0 none, 1 borrowed, 2 stock, 3 created here
    int32_t stock = 0;
    int32_t estilo = 0; // PS_ style; 0 when a dash unit is in use
    int32_t ancho = 0;
    int32_t unidad = 0;       // dash unit in pixels; 0 = none
    int32_t estilo_trazo = 0; // the requested style when a dash unit is in use
    COLORREF color = 0;
    LOGPEN lp; // what is selected
    HPEN prestada = nullptr;
    Cdibdc* dc = nullptr;

    int libera();
    int alta_objeto(HPEN h);
    int alta_stock(int indice);
    /// A solid, dashed or dotted pen; widths above 1 are geometric with flat ends.
    int alta(int estilo, int ancho, COLORREF color, int unidad);
    /// The pen of the option letter "r" (type:width:red:green:blue).
    int alta_texto(const char* opciones);

private:
    bool m_desplazada = false;
    LOGPEN m_desplazado;
};

class Cdibbru
{
public:
    Cdibbru() = default;
    ~Cdibbru();
    Cdibbru(const Cdibbru&) = delete;
    Cdibbru& operator=(const Cdibbru&) = delete;

    int32_t tipo = 0; // 0 none, 1 borrowed, 2 stock, 3 solid, 4 hatch, 5 pattern
    int32_t stock = 0;
    int32_t trama = 0;
    HBITMAP patron = 0; // not owned
    COLORREF color = 0;
    Cbrocha_dc b; // what is selected
    HBRUSH prestada = nullptr;
    Cdibdc* dc = nullptr;

    int libera();
    int alta_objeto(HBRUSH h);
    int alta_stock(int indice);
    int alta(COLORREF color);
    int alta_trama(int trama, COLORREF color);
    int alta_patron(HBITMAP mapa);
    /// The brush of the option letter "b" (type:red:green:blue).
    int alta_texto(const char* opciones);

private:
    bool m_desplazada = false;
    Cbrocha_dc m_desplazado;
};

class Cdibpal
{
public:
    Cdibpal() = default;
    ~Cdibpal();
    Cdibpal(const Cdibpal&) = delete;
    Cdibpal& operator=(const Cdibpal&) = delete;

    int32_t tipo = 0; // 0 none, 1 borrowed, 2 owned copy
    HPALETTE paleta = nullptr;
    HPALETTE origen = nullptr;
    Cdibdc* dc = nullptr;

    int libera();
    int alta(HPALETTE h, bool fondo);
    /// An own copy of the palette; the same source again only reselects the copy.
    int copia(HPALETTE h, bool fondo);
    /// Copies made so far by every palette object (for tests).
    static int copias_hechas();

private:
    std::unique_ptr<Cpaleta> m_copia;
};

/// The drawing style of layers and styles.
struct Cestilo {
    int32_t pentip = 0;
    int32_t pengru = 0; // thousandths when positive
    COLORREF penrgb = 0;
    int32_t brutip = 0;
    int32_t bruope = R2_MASKPEN;
    int32_t no_alterno = 0;
    COLORREF brurgb1 = 0;
    COLORREF brurgb2 = RGB(255, 255, 255);
    int32_t fonalt = 0; // thousandths
    int32_t tamano = 0; // tenths of a point
    LOGFONT fuente;
    COLORREF color_texto = 0;

    /// Defaults: the second standard font of the framework.
    Cestilo();
    /// Fields joined by "|" (temporary text).
    const char* a_texto() const;
    void de_texto(const char* texto);
    /// Selects the style's pen, fill and text attributes into the context.
    void selecciona(Cdibdc& dc) const;
    /// The same operations under the style editor's names.
    void aplica(Cdibdc& dc) const { selecciona(dc); }
    const char* texto() const { return a_texto(); }
    void lee(const char* t) { de_texto(t); }
    /// Applies the style and draws a rectangle two pixels inside `r`.
    void muestra(Cdibdc& dc, const Crec& r) const;
};

/// The framework's standard fonts (0 controls, 1 new drawing styles ...), set at start-up.
Cdibfon& fuente_estandar(int i);

/// "Arial 10N": face, size in points, N bold, C italic, S underlined, T struck out.
const char* describe_fuente(const LOGFONT& lf, int32_t tamano);
/// The stored form: 13 LOGFONT numbers, face, colour r:g:b, size, text height.
const char* fuente_a_texto(const LOGFONT& lf, COLORREF color, int32_t tamano, double alto);
/// Reads a stored form; missing numbers read 0.
void texto_a_fuente(const char* texto, LOGFONT& lf, COLORREF& color, int32_t& tamano, double& alto);
/// Only the colour of a stored form; the default for a null or empty text.
COLORREF color_de_fuente(const char* texto, COLORREF defecto);
/// Reads an in-text font code "\fFace|b|i|p;" into lf and moves the pointer past it: 1, or 0.
int lee_codigo_fuente(LOGFONT& lf, const char*& texto);
/// The nearest colour the device shows (every device here shows true colour).
COLORREF color_cercano(COLORREF c, HDC hdc);
/// Metrics of the screen for information contexts.
Cmetricas metricas_pantalla();
