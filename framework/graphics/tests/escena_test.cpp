// The fixed scene: frames, dashes, hatches, text boxes, icons and a chart drawn into an image
// and compared with reference pictures kept in tests/datos. With CUBREL_REGENERA_PNG set the
// references are written again instead (look at them before keeping them).

#include <QDir>
#include <QImage>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/grafico.h"
#include "framework/graphics/tests/prueba.h"

namespace
{

void fuente(Cdibdc& dc, const char* cara, int alto, int peso = 400)
{
    dc.fon.lf = LOGFONT();
    dc.fon.lf.lfHeight = alto;
    dc.fon.lf.lfWeight = peso;
    std::strcpy(dc.fon.lf.lfFaceName, cara);
    dc.fon.alta();
}

void escena(Cdibdc& dc)
{
    dc.hdc->FillRect(Crec(0, 0, 1000, 750), Cbrocha_dc{{BS_SOLID, RGB(255, 255, 255), 0}, {}});
    fuente(dc, "Arial", -13);
    dc.hdc->SetBkMode(TRANSPARENT);
    // Frames of each type, with their number.
    for (int t = -4; t <= 7; ++t) {
        int x = 20 + (t + 4) * 60;
        dc.bru.alta(GetSysColor(COLOR_BTNFACE));
        dc.pen.alta_stock(NULL_PEN);
        dc.rectangulo(x, 20, x + 49, 59, false);
        dc.marco(x, 20, x + 50, 60, t);
        dc.escribe(x + 25, 40, formatea("%d", t), "h1v1", 0);
    }
    // Hand-drawn dashes of unit 3 in the four styles, and pen styles of Windows.
    const int estilos[] = {PS_DOT, PS_DASHDOTDOT, PS_DASHDOT, PS_DASH};
    for (int i = 0; i < 4; ++i) {
        dc.pen.alta(estilos[i], 1, RGB(0, 0, 160), 3);
        dc.linea(20, 90 + 10 * i, 300, 90 + 10 * i);
        dc.pen.alta(estilos[i], 1, RGB(160, 0, 0), 0);
        dc.linea(320, 90 + 10 * i, 600, 90 + 10 * i);
    }
    dc.pen.alta(PS_SOLID, 3, RGB(0, 120, 0), 0);
    dc.linea(620, 90, 960, 120);
    // A hatched polygon over a filled one, and an ellipse and a rounded box.
    dc.pen.alta(PS_SOLID, 1, 0, 0);
    dc.bru.alta(RGB(255, 230, 150));
    Cpun base[] = {{40, 150}, {260, 170}, {220, 300}, {60, 280}};
    dibuja_poligono(base, 4, dc, false);
    dc.bru.alta_trama(HS_DIAGCROSS, RGB(0, 0, 200));
    Cpun trama[] = {{80, 180}, {300, 160}, {280, 320}, {120, 330}, {90, 250}};
    dibuja_poligono(trama, 5, dc, false);
    dc.hdc->SetBkMode(OPAQUE);
    dc.hdc->SetBkColor(RGB(220, 255, 220));
    dc.bru.alta_trama(HS_HORIZONTAL, RGB(0, 100, 0));
    dc.elipse(330, 160, 450, 240);
    dc.hdc->SetBkMode(TRANSPARENT);
    dc.bru.alta_texto("b5:200:0:0");
    dc.rectangulo_redondo(470, 160, 600, 240, -2, -2);
    dc.degradado(Crec(620, 160, 960, 200), RGB(0, 0, 128), RGB(255, 255, 255), false);
    dc.degradado(Crec(620, 210, 960, 250), RGB(128, 0, 0), RGB(255, 255, 0), true);
    // Text boxes: centred, justified and the five decorations.
    dc.pen.alta_stock(BLACK_PEN);
    dc.bru.alta_stock(WHITE_BRUSH);
    fuente(dc, "Verdana", -12);
    dc.escribe(470, 280, "Centrado en el punto", "h1v1f1", 0);
    dc.escribe(330, 320, "justificado en trescientos puntos de ancho", "j300", 0);
    dc.pen.alta_stock(BLACK_PEN);
    dc.escribe(330, 345, "justificado en trescientos puntos de ancho", "", 0);
    fuente(dc, "Times New Roman", -15);
    const char* decoraciones[] = {"h1v1f1", "h1v1f2", "h1v1f3", "h1v1f4", "h1v1f5"};
    for (int i = 0; i < 5; ++i) {
        dc.bru.alta(RGB(255, 255, 200));
        dc.escribe(700 + 60 * (i % 2), 290 + 30 * i, i == 2 ? "3" : "Caja", decoraciones[i], 0);
    }
    fuente(dc, "Courier New", -13, 700);
    Crec caja(20, 360, 300, 420);
    dc.pen.alta(PS_SOLID, 1, RGB(128, 128, 128), 0);
    dc.bru.alta_stock(NULL_BRUSH);
    dc.rectangulo_rec(caja, true);
    dc.escribe_caja(caja, "Caja de texto\r\nen dos líneas", "h2o1", 0);
    dc.fon.escribe_caja(Crec(20, 430, 300, 460), "Total", 0, 0, 0, '.');
    // Icons and badges.
    const char* iconos[] = {"\xA1\xA1"
                            "00001616BAR1",
                            "*\xA1\xA1"
                            "01001616BAR1",
                            "#\xA1\xA1"
                            "04011616BAR1",
                            "*#\xA1\xA1"
                            "12001616BAR2",
                            "\xA1\xA1"
                            "14001616BAR2",
                            "\xA1\xA1"
                            "00023232MULTIMED"};
    for (int i = 0; i < 6; ++i) {
        dc.icono(iconos[i], 330 + 40 * i, 380, 0, 0, 0, 0, nullptr, 0);
        dc.icono(iconos[i], 330 + 40 * i, 420, 0, 0, 0, 0, nullptr, 1);
    }
    dc.icono_archivo("informe.pdf", 580, 380);
    dc.icono_archivo("foto.jpg", 620, 380);
    // A bar chart of three series over four categories.
    Cgrafico g;
    g.tipo = 2;
    g.encolor = 1;
    g.guiashor = 1;
    g.rotval = 1;
    g.pon_espacio(2);
    g.rotuloG = "Certificación por meses";
    g.rotuloX = "Mes";
    g.rotuloY = "Miles de euros";
    g.categorias = {"Enero", "Febrero", "Marzo", "Abril"};
    const char decimal = separador_decimal, miles = separador_miles;
    pon_separadores(",", "."); // the labels of the reference pictures
    g.series = {{"Capítulo 1", "", {12, 18.5, 9, 22}},
                {"Capítulo 2", "", {7, 11, 15.25, 6}},
                {"Capítulo 3", "3399CC", {3, 4, 5, 20}}};
    fuente(dc, "Arial", -12);
    dibuja_grafico(g, dc, Crec(20, 480, 980, 740));
    separador_decimal = decimal;
    separador_miles = miles;
}

// Pixels whose colour differs by more than a little; the tolerance absorbs text
// antialiasing.
} // namespace

TEST(Escena, DrawnOnABitmap)
{
    Cdibdc dc;
    ASSERT_EQ(dc.bitmap(1000, 750, true, 96), 0);
    escena(dc);
    compara_con_png(imagen_de(dc), "escena.png");
}

TEST(Escena, RecordedAsAPageAndPlayedAtTwiceTheResolution)
{
    Cmetricas m;
    m.ancho = 1000;
    m.alto = 750;
    auto referencia = Chdc::informacion(m);
    Cdibdc pagina;
    ASSERT_EQ(pagina.metarchivo(nullptr, referencia.get()), 0);
    pagina.ppmm_x = pagina.ppmm_y = 96 / 25.4;
    escena(pagina);
    pagina.cierra();
    Cdibdc doble;
    ASSERT_EQ(doble.bitmap(2000, 1500, true, 192), 0);
    pagina.emf.dibuja(doble.hdc, Crec(0, 0, 2000, 1500));
    compara_con_png(imagen_de(doble), "escena_x2.png");
}
