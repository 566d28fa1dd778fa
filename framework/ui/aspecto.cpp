/*
 * Holds the framework fonts, colours and state settings as file-level globals that are filled on
 * demand. Fonts 0 to 5 are built from comma-separated font texts and measured with QFontMetrics.
 * Fonts 6 and 7 are rebuilt as bold copies of 0 and 1 whenever those change. The accessors build
 * the defaults on their first call, while lee_aspecto overwrites everything from the "estado"
 * section of the settings store and marks both tables ready.
 */
#include "framework/ui/aspecto.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/colacion.h"
#include "framework/core/utf8.h"
#include "framework/graphics/colores.h"
#include "framework/graphics/fuentes.h"
#include "framework/sys/regini.h"

namespace
{

constexpr const char* LETRAS_DEFECTO[6] = {
    "-9,0,0,0,400,0,0,0,0,3,2,1,34,Verdana,0:0:128,70",
    "-11,0,0,0,400,0,0,0,0,3,2,1,34,Verdana,0:0:0,80",
    "-12,0,0,0,700,0,0,0,0,3,2,1,34,Verdana,0:0:0,90",
    "-15,0,0,0,700,0,0,0,0,1,2,1,34,Verdana,0:0:0,110",
    "-13,0,0,0,400,0,0,0,0,1,2,1,49,Courier,0:0:0,100",
    "-13,0,0,0,400,0,0,0,0,3,2,1,34,Verdana,0:0:0,100",
};

constexpr const char* COLORES_DEFECTO[8] = {
    "128:0:128",    "255:0:0",     "0:128:0",     "0:0:255",
    "COLOR_INFOBK", "255:255:255", "128:128:128", "COLOR_INFOBK",
};

// Packs the channels in COLORREF order, red lowest; for example, (255,128,0) gives 0x0080FF.
constexpr std::uint32_t rgb_aspecto(int r, int g, int b)
{
    return static_cast<std::uint32_t>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}

Cletra_marco g_letras[LETRAS_MARCO];
bool g_letras_listas = false;
std::uint32_t g_colores[8];
bool g_colores_listos = false;
Cestado_marco g_estado;

// The metrics are read again every time the font changes, because the layout units use them.
void mide(Cletra_marco& l)
{
    const QFontMetrics fm(l.fuente);
    l.alto = fm.height();
    l.interlinea = fm.lineSpacing();
    l.ancho_medio = fm.averageCharWidth();
}

void crea_letra(Cletra_marco& l, const char* texto)
{
    // Fields: 13 numbers, face, colour, size in tenths of a point.
    std::string campos[16];
    int n = 0;
    for (const char* p = texto; n < 16; ++n) {
        const char* fin = std::strchr(p, ',');
        if (!fin || n == 15) {
            campos[n++] = p;
            break;
        }
        campos[n].assign(p, fin);
        p = fin + 1;
    }
    // Following the font text layout in the header: field 0 is the height, 4 the weight, 5 italic,
    // 6 underline, 7 strike-out, 12 pitch-family, 13 the face and 14 the colour.
    const int alto = std::atoi(campos[0].c_str());
    const int peso = std::atoi(campos[4].c_str());
    const bool cursiva = std::atoi(campos[5].c_str()) != 0;
    const QString familia = familia_fuente(campos[13].empty() ? "Verdana" : campos[13].c_str(),
                                           std::atoi(campos[12].c_str()));
    QFont f(familia);
    // em_de_altura turns the text's height into a pixel size; std::max keeps that size at 1 pixel
    // or more.
    f.setPixelSize(std::max(1, em_de_altura(familia, peso, cursiva, alto, 11)));
    // Weights of 600 and above give bold; any lower weight gives normal.
    f.setWeight(peso >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(cursiva);
    f.setUnderline(std::atoi(campos[6].c_str()) != 0);
    f.setStrikeOut(std::atoi(campos[7].c_str()) != 0);
    f.setStyleStrategy(QFont::PreferAntialias);
    l.fuente = f;
    // An empty colour field gives 0, which is black.
    l.color = campos[14].empty() ? 0 : color_de_texto(campos[14].c_str(), ':');
    mide(l);
}

void copia_negrita(int destino, int origen)
{
    // Copies the whole font, colour included, then changes only the weight and measures it again,
    // since the metrics of the bold font can differ.
    g_letras[destino] = g_letras[origen];
    g_letras[destino].fuente.setWeight(QFont::Bold);
    mide(g_letras[destino]);
}

void prepara_letras()
{
    if (g_letras_listas)
        return;
    g_letras_listas = true;
    for (int i = 0; i < 6; ++i)
        crea_letra(g_letras[i], LETRAS_DEFECTO[i]);
    copia_negrita(6, 0);
    copia_negrita(7, 1);
}

void prepara_colores()
{
    if (g_colores_listos)
        return;
    g_colores_listos = true;
    for (int i = 0; i < 8; ++i)
        g_colores[i] = color_de_texto(COLORES_DEFECTO[i]);
}

} // namespace

const Cletra_marco& letra_marco(int n)
{
    prepara_letras();
    // An out-of-range n falls back to font 1 instead of failing.
    if (n < 0 || n >= LETRAS_MARCO)
        n = 1;
    return g_letras[n];
}

void pon_letra_marco(int n, const char* texto)
{
    prepara_letras();
    // Only fonts 0 to 5 take a text; 6 and 7 follow through copia_negrita.
    if (n < 0 || n > 5)
        return;
    crea_letra(g_letras[n], texto && *texto ? texto : LETRAS_DEFECTO[n]);
    if (n == 0)
        copia_negrita(6, 0);
    if (n == 1)
        copia_negrita(7, 1);
}

void pon_color_letra_marco(int n, std::uint32_t color)
{
    prepara_letras();
    if (n < 0 || n >= LETRAS_MARCO)
        return;
    g_letras[n].color = color;
    // The bold copies share the colour of the font they follow.
    if (n == 0)
        g_letras[6].color = color;
    if (n == 1)
        g_letras[7].color = color;
}

const char* letra_defecto(int n)
{
    return n >= 0 && n < 6 ? LETRAS_DEFECTO[n] : LETRAS_DEFECTO[1];
}

std::uint32_t color_marco(int n)
{
    prepara_colores();
    return n >= 0 && n < 8 ? g_colores[n] : 0;
}

void pon_color_marco(int n, std::uint32_t color)
{
    prepara_colores();
    if (n >= 0 && n < 8)
        g_colores[n] = color;
}

const char* color_defecto(int n)
{
    return n >= 0 && n < 8 ? COLORES_DEFECTO[n] : "0:0:0";
}

std::uint32_t color_de_texto(const char* texto, char separador)
{
    if (!texto || !*texto)
        return 0;
    return lee_color(texto, separador);
}

QColor qcolor(std::uint32_t color)
{
    return QColor(static_cast<int>(color & 255), static_cast<int>((color >> 8) & 255),
                  static_cast<int>((color >> 16) & 255));
}

Cestado_marco& estado_marco()
{
    return g_estado;
}

void lee_aspecto()
{
    g_estado.edisel = inilee_entero("estado", "edisel", 1);
    g_estado.vensal = inilee_entero("estado", "vensal", 0);
    g_estado.venrec = inilee_entero("estado", "venrec", 1);
    g_estado.fechas = inilee("estado", "fechas", "");
    g_estado.horas = inilee("estado", "horas", "");
    g_estado.fec2 = inilee_entero("estado", "fec2", 0);
    g_estado.ico2 = inilee_entero("estado", "ico2", 1);
    g_estado.menutex = inilee_entero("estado", "menutex", 1);
    // The flags are set before the tables are filled, so the preparers that run on demand never
    // overwrite what the settings gave.
    g_colores_listos = true;
    for (int i = 0; i < 8; ++i) {
        char clave[16];
        std::snprintf(clave, sizeof clave, "color%d", i);
        // A colour key that is missing from the settings takes the default text for that brush.
        g_colores[i] = color_de_texto(inilee("estado", clave, COLORES_DEFECTO[i]));
    }
    g_letras_listas = true;
    for (int i = 0; i < 6; ++i) {
        char clave[16];
        std::snprintf(clave, sizeof clave, "letra%d", i);
        const char* t = inilee("estado", clave, "");
        crea_letra(g_letras[i], t && *t ? t : LETRAS_DEFECTO[i]);
    }
    copia_negrita(6, 0);
    copia_negrita(7, 1);
}

int ancho_barra_vertical()
{
    // Without a QApplication there is no style to ask, so a fixed 17 pixels is used.
    if (!qApp)
        return 17;
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int alto_barra_horizontal()
{
    return ancho_barra_vertical();
}
