// The framework's look, set up at start-up: the eight framework fonts with the metrics the
// layout units use, the eight framework colours, and the state settings that controls and
// windows read. Qt Gui.
#pragma once
#include <QFont>
#include <cstdint>
#include <string>

/// A framework font and its metrics in pixels.
struct Cletra_marco {
    QFont fuente;
    int alto = 0;            // text height (ascent + descent)
    int interlinea = 0;      // height plus external leading
    int ancho_medio = 0;     // average character width
    std::uint32_t color = 0; // COLORREF: red in the low byte
};

constexpr int LETRAS_MARCO = 8; // 0-5 from the settings; 6 and 7 bold copies of 0 and 1

/// Font n (0-7); another n gives font 1.
const Cletra_marco& letra_marco(int n);
/// Sets font n from a font text ("height,width,escapement,orientation,weight,italic,
/// underline,strike-out,charset,output,clip,quality,pitch-family,face,r:g:b,size"); an empty
/// text takes the default. Fonts 6 and 7 follow 0 and 1.
void pon_letra_marco(int n, const char* texto);
/// Changes the colour of font n.
void pon_color_letra_marco(int n, std::uint32_t color);
/// The default font text of font n (0-5).
const char* letra_defecto(int n);

/// Colour n (0-7) of the framework's eight brushes.
std::uint32_t color_marco(int n);
void pon_color_marco(int n, std::uint32_t color);
/// Default colour text of brush n at start-up.
const char* color_defecto(int n);

/// A colour from a text: "r:g:b" (the separator given), a system colour name
/// ("COLOR_INFOBK", "COLOR_BTNFACE", ...) or a plain number.
std::uint32_t color_de_texto(const char* texto, char separador = ':');
/// A COLORREF as a Qt colour.
QColor qcolor(std::uint32_t color);

/// State settings read at start-up (section "estado").
struct Cestado_marco {
    int edisel = 1;
    int vensal = 0;
    int venrec = 1;
    int fec2 = 0;
    int ico2 = 1;
    int menutex = 1;
    std::string fechas;
    std::string horas;
};
Cestado_marco& estado_marco();

/// Reads the state settings, colours and fonts from the settings store (Part of start-up).
void lee_aspecto();

/// System metrics the layout units use: vertical scroll bar width, horizontal scroll bar
/// height.
int ancho_barra_vertical();
int alto_barra_horizontal();
