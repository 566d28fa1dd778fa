/*
 * Tests chart drawing by dibuja_grafico: the rounding of axis steps, the scale and plot area it
 * computes, mismatched or empty data, pie slices, series colours and the number separators used in
 * labels. Charts are drawn either on a white bitmap with Arial at height -11, or on a recorded
 * page. The recorded page's operations are replayed through Ctextos_grafico to collect the texts
 * written.
 */
#include "framework/graphics/grafico.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/intern/pintor.h"
#include "framework/graphics/tests/prueba.h"

namespace
{

// Builds a line chart of one series named S, with categories numbered from 1.
Cgrafico lineas(std::vector<double> v)
{
    Cgrafico g;
    g.tipo = 0;
    for (size_t i = 0; i < v.size(); ++i)
        g.categorias.push_back(std::to_string(i + 1));
    g.series.push_back({"S", "", v});
    return g;
}

void prepara(Cdibdc& dc, int w, int h)
{
    lienzo_blanco(dc, w, h);
    dc.fon.lf.lfHeight = -11;
    std::strcpy(dc.fon.lf.lfFaceName, "Arial");
    dc.fon.alta();
}

// Collects the texts a recorded page writes.
class Ctextos_grafico : public Cpintor_nulo
{
public:
    std::vector<std::string> textos;
    void texto(QPointF, const QString& t, const Cfuente_qt&, const QColor&, qreal, qreal) override
    {
        textos.push_back(texto_1252(t));
    }
};

// The texts of a chart drawn on a recorded page.
std::vector<std::string> textos_de(Cgrafico& g)
{
    Cmetricas m;
    m.ancho = 600;
    m.alto = 400;
    auto referencia = Chdc::informacion(m);
    Cdibdc pagina;
    pagina.metarchivo(nullptr, referencia.get());
    pagina.fon.lf.lfHeight = -11;
    std::strcpy(pagina.fon.lf.lfFaceName, "Arial");
    pagina.fon.alta();
    dibuja_grafico(g, pagina, Crec(0, 0, 600, 400));
    pagina.cierra();
    Ctextos_grafico t;
    // Each text the recording writes reaches texto and is stored as a code page 1252 string.
    reproduce_grabacion(pagina.emf.metarchivo()->operaciones, t, QTransform(), nullptr);
    return t.textos;
}

bool contiene(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

} // namespace

TEST(paso_redondo, NearestOfOneTwoAndFive)
{
    struct Caso {
        double x;
        double paso;
    };
    // Each value goes to the nearest 1, 2 or 5 times a power of ten: 3.6 to 5, 7.6 to 10, 0.03 to
    // 0.02. A tie such as 1.5 goes down, and a negative value gives a positive step. Both 0 and
    // 0.000001 give 1, and 4e13 comes back as it is.
    constexpr Caso CASOS[] = {{0.7, 0.5}, {1.4, 1},     {1.6, 2},    {3.6, 5}, {7.6, 10},
                              {15, 10},   {-35, 20},    {1.5, 1},    {0, 1},   {0.000001, 1},
                              {230, 200}, {4e13, 4e13}, {0.03, 0.02}};
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(paso_redondo(c.x), c.paso, 1e-12);
    }
}

TEST(dibuja_grafico, ScaleAndLayout)
{
    Cdibdc dc;
    prepara(dc, 400, 300);
    Cgrafico g = lineas({3, 7, 12});
    dibuja_grafico(g, dc, Crec(0, 0, 400, 300));
    EXPECT_DOUBLE_EQ(g.ypaso, 1);
    // The limits lie a quarter step beyond the values, 12 + 0.25 and 3 − 0.25. x runs half a
    // category past the first and last categories.
    EXPECT_DOUBLE_EQ(g.ymax, 12.25);
    EXPECT_DOUBLE_EQ(g.ymin, 2.75);
    EXPECT_DOUBLE_EQ(g.xmin, 0.5);
    EXPECT_DOUBLE_EQ(g.xmax, 3.5);
    EXPECT_GT(g.trazado.izq, 0);
    EXPECT_LT(g.trazado.der, 400);
    EXPECT_EQ(g.y_pixel(g.ymin), g.trazado.inf);

    Cgrafico z = lineas({5, 6, 9});
    z.tipo = 2;
    // incluye_cero pulls the minimum down to 0 from the smallest value, 5.
    z.incluye_cero = 1;
    dibuja_grafico(z, dc, Crec(0, 0, 400, 300));
    EXPECT_DOUBLE_EQ(z.ymin, 0);

    Cgrafico d = lineas({1, 2});
    d.rect = Crec();
    dibuja_grafico(d, dc, Crec(0, 0, 0, 0));
    // An empty rectangle is replaced by one of 1024 by 768.
    EXPECT_EQ(d.rect.der, 1024);
    EXPECT_EQ(d.rect.inf, 768);
}

TEST(dibuja_grafico, MismatchIsReportedAndDrawingGoesOn)
{
    Cdibdc dc;
    prepara(dc, 300, 200);
    Cgrafico g;
    g.tipo = 2;
    g.categorias = {"a", "b", "c", "d"};
    g.series = {{"uno", "", {1, 2, 3}}};
    ultimo_error[0] = 0;
    // Here four categories face three values. The message is left in ultimo_error, yet the call
    // still returns 0 and ink is drawn, while a chart with no data draws nothing.
    EXPECT_EQ(dibuja_grafico(g, dc, Crec(0, 0, 300, 200)), 0);
    EXPECT_STREQ(ultimo_error,
                 "El número de categorías difiere\n del número de valores de las series");
    EXPECT_FALSE(caja_tinta(imagen_de(dc)).isEmpty());
    Cgrafico vacio;
    Cdibdc otro;
    prepara(otro, 50, 50);
    dibuja_grafico(vacio, otro, Crec(0, 0, 50, 50));
    EXPECT_TRUE(caja_tinta(imagen_de(otro)).isEmpty());
}

TEST(dibuja_grafico, PieOfTwoHalves)
{
    Cdibdc dc;
    prepara(dc, 300, 300);
    Cgrafico g;
    g.tipo = 3;
    g.encolor = 1;
    g.leyenda = 0;
    g.categorias = {"a", "b", "c"};
    g.series = {{"s", "", {1, 1, 0}}};
    dibuja_grafico(g, dc, Crec(0, 0, 300, 300));
    // Clockwise from the top: the first half on the right, the second on the left.
    EXPECT_EQ(pixel(dc, 200, 150), color_serie(0, 3));
    EXPECT_EQ(pixel(dc, 100, 150), color_serie(1, 3));
    EXPECT_EQ(pixel(dc, 150, 10), RGB(255, 255, 255)); // 0.9 of the side: a margin
}

TEST(dibuja_grafico, SeriesColours)
{
    EXPECT_EQ(gris_serie(0, 1), 128);
    EXPECT_EQ(gris_serie(1, 3), 192);
    EXPECT_EQ(gris_serie(6, 7), 255);
    EXPECT_EQ(gris_serie(4, 9), 128);
    EXPECT_EQ(gris_serie(8, 9), 255);
    EXPECT_EQ(color_serie(2, 5), RGB(0, 0, 255));
    EXPECT_EQ(color_serie(7, 5), RGB(255, 0, 0)); // out of range: the first
    EXPECT_EQ(color_serie(15, 20), RGB(0, 255, 0));
    EXPECT_DOUBLE_EQ(minimo_lista({}), 0);
    EXPECT_DOUBLE_EQ(maximo_lista({3, -2, 9}), 9);
    Cgrafico g;
    g.pon_fondo("FF8000");
    EXPECT_EQ(g.colorfondo, RGB(255, 128, 0));
    g.pon_espacio(2);
    // pon_espacio(2) sets espacio to 5.67, and libera puts the background back to white.
    EXPECT_DOUBLE_EQ(g.espacio, 5.67);
    g.libera();
    EXPECT_EQ(g.colorfondo, RGB(255, 255, 255));
}

TEST(dibuja_grafico, NumbersUseTheSeparatorsOfTheSettings)
{
    const char decimal = separador_decimal, miles = separador_miles;
    pon_separadores(",", ".");
    Cgrafico g = lineas({1500, 2500.5, 12000});
    g.rotval = 1;
    std::vector<std::string> t = textos_de(g);
    EXPECT_TRUE(contiene(t, "12.000")) << "axis label with thousands separator";
    EXPECT_TRUE(contiene(t, "2.500,5")) << "value label";
    pon_separadores(".", ",");
    t = textos_de(g);
    EXPECT_TRUE(contiene(t, "2,500.5"));
    // The separators are global, so they are put back for the other tests.
    separador_decimal = decimal;
    separador_miles = miles;
}
