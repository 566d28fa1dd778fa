#include "framework/drawing/dxf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/tests/datos_prueba.h"

namespace
{

std::string fixture(const char* n)
{
    return dato_prueba((std::string("dxf/") + n).c_str());
}

const Cgeo* busca_geo(const std::vector<Cgeo>& l, char tip, int bloi = -1)
{
    for (const Cgeo& g : l)
        if (g.tip == tip && (bloi < 0 || g.bloi == bloi))
            return &g;
    return nullptr;
}

const Ccap& capa(const Cdibujo& d, const char* cod)
{
    for (const Ccap& c : d.capl)
        if (c.cod == cod)
            return c;
    ADD_FAILURE() << "sin capa " << cod;
    static Ccap vacia;
    return vacia;
}

bool tiene_punto(const Cgeo& g, Cpunto p, int tol = 1)
{
    return std::any_of(g.punl.begin(), g.punl.end(), [&](Cpunto q) {
        return std::abs(q.x - p.x) <= tol && std::abs(q.y - p.y) <= tol;
    });
}

bool en_registro(const std::vector<std::string>& r, const std::string& que)
{
    return std::any_of(r.begin(), r.end(),
                       [&](const std::string& l) { return l.find(que) != std::string::npos; });
}

} // namespace

TEST(DxfVocabulario, ColoresYNombres)
{
    std::string t = "bylayer";
    EXPECT_EQ(color_dxf(t), 0);
    t = "red";
    EXPECT_EQ(color_dxf(t), 1);
    EXPECT_EQ(t, "RED");
    t = "300";
    EXPECT_EQ(color_dxf(t), 7);
    t = "PORCAPA";
    EXPECT_EQ(color_dxf(t), 256);
    struct {
        int i;
        int r, g, b;
    } casos[] = {{1, 255, 0, 0},     {11, 255, 127, 127}, {20, 255, 63, 0},  {21, 255, 159, 127},
                 {245, 153, 76, 95}, {58, 66, 66, 0},     {250, 51, 51, 51}, {7, 255, 255, 255}};
    for (const auto& c : casos)
        EXPECT_EQ(rgb_aci(c.i), uint32_t(c.r | c.g << 8 | c.b << 16)) << c.i;
    EXPECT_EQ(rgb_aci(256), 0u);
    EXPECT_EQ(nombre_entidad_dxf(23, 0), nullptr);
    EXPECT_STREQ(nombre_entidad_dxf(16, 1), "pol");
    Cdxf d;
    d.mfon = 2;
    EXPECT_EQ(d.rgb_color(1), 191u);
    EXPECT_EQ(d.rgb_color(7), 0u);
    EXPECT_EQ(d.busca_tipo_linea("DASHED", true), 1);
    EXPECT_EQ(d.busca_tipo_linea("DASHED", true), 1);
    EXPECT_EQ(d.busca_tipo_linea("PORBLOQUE", true), 0);
}

TEST(DxfTexto, SecuenciasEspeciales)
{
    struct {
        const char *de, *a;
    } casos[] = {{"%%c50", "\xF8"
                           "50"},
                 {"%%P0.05", "\xB1"
                             "0.05"},
                 {"25%%%", "25%"},
                 {"50%%", "50"},
                 {"%%193rbol", "\xC1rbol"},
                 {"\\U+00B0C", "\xB0"
                               "C"}};
    for (const auto& c : casos) {
        std::string t = c.de;
        EXPECT_EQ(traduce_texto_dxf(t), c.a) << c.de;
    }
    std::string m = "{\\fArial|b0;Total}\\Pm\\S2^3;";
    EXPECT_EQ(limpia_mtext(m), "Total\r\nm/2/3");
}

TEST(DxfLector, PolilineasConCombadoYAnchos)
{
    Cdxf d;
    ASSERT_EQ(d.lee_archivo(fixture("polilinea.dxf").c_str()), 0);
    ASSERT_EQ(d.blol.size(), 1u);
    const auto& l = d.blol[0].entl;
    ASSERT_EQ(l.size(), 3u);
    // Bulge 1 from (0,0) to (10,0): a half circle about (5,0) through (5,-5).
    const Cdxfent& p = l[0];
    EXPECT_TRUE(std::any_of(p.ver.begin(), p.ver.end(), [](const Cdxfver& v) {
        return std::fabs(v.x - 5) < 1e-9 && std::fabs(v.y + 5) < 1e-9;
    }));
    EXPECT_DOUBLE_EQ(p.ver.back().y, 10);
    // Width 2 round the segment (20,0)-(30,0): P, four corners, P, P, Q; elevation as z.
    const Cdxfent& a = l[1];
    ASSERT_EQ(a.ver.size(), 8u);
    EXPECT_DOUBLE_EQ(a.ver[1].y, 1);
    EXPECT_DOUBLE_EQ(a.ver[2].x, 30);
    EXPECT_DOUBLE_EQ(a.ver[3].y, -1);
    EXPECT_DOUBLE_EQ(a.ver[7].x, 30);
    EXPECT_DOUBLE_EQ(a.ver[7].z, 5);
    // The POLYLINE's own point adds no vertex; its first VERTEX's layer wins.
    const Cdxfent& q = l[2];
    EXPECT_EQ(q.ver.size(), 3u);
    EXPECT_EQ(d.capl[q.capa - 1].nombre, "OTRA");
    double lon = 0;
    ASSERT_EQ(d.longitud(0, 2, lon), 0);
    EXPECT_NEAR(lon, 10 + 10 + std::hypot(10, 10), 1e-9);
    double ar = 0;
    ASSERT_EQ(d.area(0, 2, ar), 0);
    EXPECT_NEAR(ar, 50, 1e-9);
    int b = -1, e = -1;
    EXPECT_EQ(d.entidad_cercana(0, 49, 11, b, e), 1);
    EXPECT_EQ(e, 2);
    double x = 0;
    EXPECT_EQ(d.sin_espesor(0, 0, x), 1);

    Cdibujo dib;
    std::vector<std::string> registro;
    ASSERT_EQ(importa_dxf(dib, fixture("polilinea.dxf").c_str(), nullptr, nullptr, &registro), 0);
    const Cgeo* g = busca_geo(capa(dib, "MUROS").geol, 'L');
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(tiene_punto(*g, {5000, -5000}));
    EXPECT_TRUE(tiene_punto(*g, {30000, 0}));
    const Cgeo* h = busca_geo(capa(dib, "OTRA").geol, 'L');
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->datl, std::vector<int32_t>{-3});
}

TEST(DxfLector, TextosPaginaDeCodigos)
{
    Cdxf d;
    ASSERT_EQ(d.lee_archivo(fixture("textos.dxf").c_str()), 0);
    std::vector<std::string> t;
    for (const Cdxfent& e : d.blol[0].entl)
        t.push_back(e.texto);
    // The blank text is dropped; cp850 becomes the Windows code page.
    const std::vector<std::string> esperados = {"\xF8"
                                                "50 \xB1"
                                                "0.05 45\xB0",
                                                "Ca\xF1o", "25%", "Total\r\nm/2/3"};
    EXPECT_EQ(t, esperados);
    Cdibujo dib;
    ASSERT_EQ(importa_dxf(dib, fixture("textos.dxf").c_str(), nullptr, nullptr, nullptr), 0);
    const Cgeo* g = busca_geo(capa(dib, "TEXTOS").geol, 'T');
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->numero_datos(), 4);
    EXPECT_STREQ(g->texto(1), "Ca\xF1o");
    // Height 2 units: the layer's text height in millimetres.
    EXPECT_DOUBLE_EQ(capa(dib, "TEXTOS").estilo.fonalt(), 2000);
}

TEST(DxfLector, BloquesAnidadosPorBloque)
{
    Cdibujo dib;
    std::vector<std::string> registro;
    ASSERT_EQ(importa_dxf(dib, fixture("bloques.dxf").c_str(), nullptr, nullptr, &registro), 0);
    EXPECT_TRUE(en_registro(registro, "Bloque no encontrado: NO_EXISTE"));
    EXPECT_TRUE(en_registro(registro, "Bloque no encontrado: VACIO"));
    // The large blocks are exploded two deep at their insertion; the small one is kept.
    std::vector<std::string> bloques;
    for (const Cblo& b : dib.blol)
        bloques.push_back(b.cod);
    EXPECT_EQ(bloques, (std::vector<std::string>{"EXTERIOR", "INTERIOR", "PUERTA"}));
    EXPECT_TRUE(dib.blol[0].geol.empty());
    const Ccap& planta = capa(dib, "PLANTA");
    const Cgeo* l = busca_geo(planta.geol, 'L');
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(tiene_punto(*l, {15000, 10000}));
    EXPECT_TRUE(tiene_punto(*l, {2015000, 2010000}));
    // BYBLOCK through both inserts takes the outer insert's red over the layer's green.
    EXPECT_EQ(planta.estilo.texto.find("|255:0:0|"), 3u);
    const Cgeo* b = busca_geo(planta.geol, 'B', 3);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->numero_puntos(), 2);
    // The block's extent (1 x 2 units) at (100,100) scaled by 2.
    EXPECT_EQ(b->punl[0], (Cpunto{100000, 100000}));
    EXPECT_EQ(b->punl[1], (Cpunto{102000, 104000}));
}

TEST(DxfLector, SombreadoSplineYExtrusion)
{
    Cdxf d;
    ASSERT_EQ(d.lee_archivo(fixture("varios.dxf").c_str()), 0);
    EXPECT_TRUE(en_registro(d.registro, "Extrusión no soportada: INSERT"));
    const auto& l = d.blol[0].entl;
    ASSERT_EQ(l.size(), 3u);
    const Cdxfent& h = l[0];
    ASSERT_EQ(h.tip, DXF_HATCH);
    ASSERT_EQ(h.bordes.size(), 2u);
    // Line edges go on the last boundary; the second edge drops the point they share.
    ASSERT_EQ(h.bordes[0].ver.size(), 7u);
    EXPECT_DOUBLE_EQ(h.bordes[0].ver[6].y, 10);
    // A clockwise arc from 0 to 90 is stored from 270 to 360.
    EXPECT_NEAR(h.bordes[1].ver.front().x, 30, 1e-9);
    EXPECT_NEAR(h.bordes[1].ver.front().y, -10, 1e-9);
    EXPECT_NEAR(h.bordes[1].ver.back().x, 40, 1e-9);
    const Cdxfent& s = l[1];
    ASSERT_EQ(s.tip, DXF_POLYLINE);
    EXPECT_DOUBLE_EQ(s.ver.front().x, 0);
    EXPECT_DOUBLE_EQ(s.ver.back().x, 30);
    const Cdxfent& c = l[2];
    ASSERT_EQ(c.tip, DXF_CIRCLE);
    EXPECT_DOUBLE_EQ(c.x[0], -5);
    EXPECT_DOUBLE_EQ(c.y[0], 3);
}

// The pattern lines a HATCH carries after its paths, as ezdxf reads them from the same file;
// styles keep their font file.
TEST(DxfLector, LineasDePatronYEstilos)
{
    Cdxf d;
    ASSERT_EQ(d.lee_archivo(fixture("estilos.dxf").c_str()), 0);
    std::vector<const Cdxfent*> h;
    for (const Cdxfent& e : d.blol[0].entl)
        if (e.tip == DXF_HATCH)
            h.push_back(&e);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0]->nombre, "ANSI31");
    ASSERT_EQ(h[0]->patron.size(), 1u);
    EXPECT_DOUBLE_EQ(h[0]->patron[0].angulo, 45);
    EXPECT_NEAR(h[0]->patron[0].dx, -4.4901280606, 1e-9);
    EXPECT_NEAR(h[0]->patron[0].dy, 4.4901280606, 1e-9);
    EXPECT_TRUE(h[0]->patron[0].trazos.empty());
    EXPECT_EQ(h[0]->bordes.size(), 2u);
    ASSERT_EQ(h[1]->patron.size(), 2u);
    EXPECT_NEAR(h[1]->patron[1].x, 8.980256106, 1e-9);
    EXPECT_EQ(h[1]->patron[1].trazos, (std::vector<double>{6.35, -3.175}));
    // The header's extents are unset ($EXTMIN above $EXTMAX): they are measured instead.
    EXPECT_NEAR(d.xmin, 0, 1e-9);
    EXPECT_NEAR(d.ymin, 0, 1e-9);
    EXPECT_NEAR(d.xmax, 100, 1e-9);
    EXPECT_NEAR(d.ymax, 125, 1e-9);
    const int estilo = d.busca_estilo("ANCHO", false);
    ASSERT_GT(estilo, 0);
    EXPECT_EQ(d.estl[estilo - 1].fuente, "arial.ttf");
}

// Pattern lines clipped by an outline with an island, dashes repeated from the base point.
TEST(DxfGeometria, TrazosDePatronRecortados)
{
    const std::vector<Cpuntosd> cuadro = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                          {{4, 4}, {6, 4}, {6, 6}, {4, 6}}};
    auto piezas = [&](const Cdxflinpat& l, long limite, int* r = nullptr) {
        std::vector<std::array<double, 4>> v;
        auto guarda = [](void* dato, const Cpuntod& a, const Cpuntod& b) {
            static_cast<std::vector<std::array<double, 4>>*>(dato)->push_back({a.x, a.y, b.x, b.y});
        };
        const int e = trazos_patron(cuadro, l, limite, guarda, &v);
        if (r)
            *r = e;
        return v;
    };
    Cdxflinpat h; // horizontal lines every 2.5 units from y = 0.5
    h.y = 0.5, h.dy = 2.5;
    const auto lineas = piezas(h, 1000);
    // y = 0.5, 3, 8: whole; y = 5.5 in two, around the island.
    using P = std::array<double, 4>;
    ASSERT_EQ(lineas.size(), 5u);
    EXPECT_EQ(lineas[0], (P{0, 0.5, 10, 0.5}));
    EXPECT_EQ(lineas[2], (P{0, 5.5, 4, 5.5}));
    EXPECT_EQ(lineas[3], (P{6, 5.5, 10, 5.5}));
    // A dash of 3, a dot between two gaps, from x = -1: 0-2 . 3-6 . 7-10 on y = 0.5.
    h.x = -1, h.trazos = {3, -0.5, 0, -0.5};
    const auto trazos = piezas(h, 1000);
    ASSERT_GE(trazos.size(), 5u);
    EXPECT_EQ(trazos[0], (P{0, 0.5, 2, 0.5}));
    EXPECT_EQ(trazos[1], (P{2.5, 0.5, 2.5, 0.5}));
    EXPECT_EQ(trazos[2], (P{3, 0.5, 6, 0.5}));
    // Too many pieces: stops and says so; lines along themselves, or bad numbers, draw nothing.
    int r = 0;
    EXPECT_EQ(piezas(h, 6, &r).size(), 6u);
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(piezas(h, 4, &r).empty()); // more lines than pieces allowed
    EXPECT_EQ(r, 1);
    Cdxflinpat mal;
    mal.dx = 1; // offset along the lines
    EXPECT_TRUE(piezas(mal, 1000, &r).empty());
    EXPECT_EQ(r, 0);
    mal.dy = NAN;
    EXPECT_TRUE(piezas(mal, 1000, &r).empty());
}

TEST(DxfLector, CicloDeBloquesRechazado)
{
    Cdibujo dib;
    std::vector<std::string> registro;
    ASSERT_EQ(importa_dxf(dib, fixture("ciclo.dxf").c_str(), nullptr, nullptr, &registro), 0);
    EXPECT_TRUE(en_registro(registro, "Bloque cíclico ignorado: B -> A"));
    for (int i = 1; i <= static_cast<int>(dib.blol.size()); ++i)
        EXPECT_FALSE(dib.bloque_ciclico(i)) << i;
}

TEST(DxfLector, ErroresYCasosLimite)
{
    Cdxf d;
    EXPECT_NE(d.lee_archivo("plano.dwg"), 0);
    EXPECT_NE(std::string(ultimo_error).find("DWG"), std::string::npos);
    EXPECT_NE(d.lee_archivo("plano.txt"), 0);
    EXPECT_NE(std::string(ultimo_error).find("Extensi"), std::string::npos);
    // LF and CR LF read the same; "SECTION " with a blank is not the keyword; a file without
    // EOF ends at its last pair; a SOLID without a fourth corner repeats the third.
    const char* lf = "0\nSECTION\n2\nENTITIES\n0\nSOLID\n8\nA\n10\n0\n20\n0\n11\n1\n21\n0\n12\n1\n"
                     "22\n1\n0\nSECTION \n2\nENTITIES\n0\nPOINT\n8\nA\n10\n1\n";
    std::string crlf;
    for (const char* p = lf; *p; ++p)
        crlf += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    for (const std::string& t : {std::string(lf), crlf}) {
        Cdxf x;
        std::string copia = t;
        ASSERT_EQ(x.lee_texto(copia), 0);
        ASSERT_EQ(x.blol[0].entl.size(), 2u);
        EXPECT_DOUBLE_EQ(x.blol[0].entl[0].x[3], 1);
        EXPECT_DOUBLE_EQ(x.blol[0].entl[0].y[3], 1);
    }
    double r[4];
    EXPECT_EQ(lee_extension_dxf("9\n$EXTMIN\n10\n1\n20\n2\n9\n$EXTMAX\n10\n3\n20\n4\n", r), 0);
    EXPECT_DOUBLE_EQ(r[3], 4);
    EXPECT_EQ(lee_extension_dxf("9\n$EXTMIN\n10\n1\n", r), 1);
}

TEST(DxfGeometria, CombadosYRectangulos)
{
    Cdxfent a;
    ASSERT_EQ(arco_de_combado(0, 0, 2, 0, 1, a), 0);
    EXPECT_NEAR(a.x[0], 1, 1e-12);
    EXPECT_NEAR(a.r, 1, 1e-12);
    EXPECT_NEAR(a.a50, 180, 1e-9);
    EXPECT_NEAR(a.a51, 0, 1e-9);
    ASSERT_EQ(arco_de_combado(0, 0, 2, 0, -1, a), 0);
    EXPECT_NEAR(a.a50, 0, 1e-9);
    EXPECT_NEAR(a.a51, 180, 1e-9);
    a = Cdxfent();
    a.r = 1;
    a.a51 = 90;
    std::vector<Cdxfver> l;
    puntos_arco(a, l);
    EXPECT_EQ(l.size(), 20u); // 0, 5, ... 90, then 90 again
    // Polyface mesh of one triangle: a closed chain through 1, 2, 3, 1.
    std::string t =
        "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\nA\n70\n64\n"
        "0\nVERTEX\n10\n0\n20\n0\n70\n192\n0\nVERTEX\n10\n1\n20\n0\n70\n192\n"
        "0\nVERTEX\n10\n0\n20\n1\n70\n192\n0\nVERTEX\n10\n0\n20\n0\n70\n128\n71\n1\n72\n2\n73\n3\n"
        "0\nSEQEND\n0\nENDSEC\n0\nEOF\n";
    Cdxf d;
    ASSERT_EQ(d.lee_texto(t), 0);
    ASSERT_EQ(d.blol[0].entl.size(), 1u);
    const Cdxfent& p = d.blol[0].entl[0];
    EXPECT_EQ(p.ver.size(), 4u);
    EXPECT_TRUE(p.flags & 1);
    EXPECT_DOUBLE_EQ(p.ver[3].x, p.ver[0].x);
    // Ten control points on a clamped cubic: first point, three samples, last point; the
    // first sample is the first control point.
    Cdxfent sp;
    sp.tip = DXF_SPLINE;
    sp.nudos = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7};
    for (int i = 0; i < 10; ++i) {
        Cdxfver v;
        v.x = i + 1;
        v.y = i % 2;
        sp.ver.push_back(v);
    }
    Cdxfent sl;
    ASSERT_TRUE(polilinea_de_spline(sp, sl));
    ASSERT_EQ(sl.ver.size(), 5u);
    EXPECT_DOUBLE_EQ(sl.ver[1].x, 1);
    EXPECT_DOUBLE_EQ(sl.ver[4].x, 10);
    // A circle of radius 1: its perimeter and area; a ray is not measured.
    d.blol[0].entl.assign(2, Cdxfent());
    d.blol[0].entl[0].tip = DXF_CIRCLE;
    d.blol[0].entl[0].r = 1;
    d.blol[0].entl[1].tip = DXF_XLINE;
    double v = 0;
    EXPECT_EQ(d.longitud(0, 0, v), 0);
    EXPECT_NEAR(v, 2 * M_PI, 1e-12);
    EXPECT_EQ(d.area(0, 0, v), 0);
    EXPECT_NEAR(v, M_PI, 1e-12);
    EXPECT_EQ(d.longitud(0, 1, v), -1);
}

TEST(DxfGeometria, RectangulosGirados)
{
    struct Caso {
        const char* id;
        int32_t angulo;
        int32_t r[4];
    };
    const Caso casos[] = {
        {"0", 0, {0, 0, 10, 4}},        {"900", 900, {3, 7, 13, 11}}, {"1800", 1800, {10, 4, 0, 0}},
        {"2700", 2700, {7, -3, 17, 1}}, {"450", 450, {0, 4, 10, 8}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        int32_t r[4] = {0, 0, 10, 4};
        gira_rectangulo(r, c.angulo);
        EXPECT_EQ(std::vector<int32_t>(r, r + 4), std::vector<int32_t>(c.r, c.r + 4));
    }
}

TEST(DxfGeometria, MarcosYExtremosExactos)
{
    Cdxfent c;
    c.tip = DXF_CIRCLE;
    c.x[0] = 2, c.y[0] = 3, c.r = 1;
    double m[8];
    ASSERT_EQ(marco_circulo(c, m), 0);
    EXPECT_EQ(std::vector<double>(m, m + 8), (std::vector<double>{1, 2, 3, 4, 0, 0, 0, 0}));
    Cdxfent e;
    e.tip = DXF_ELLIPSE;
    e.x[1] = -4, e.r = 0.5, e.a50 = 0, e.a51 = M_PI / 2;
    ASSERT_EQ(marco_elipse(e, m), 0);
    EXPECT_EQ(std::vector<double>(m, m + 4), (std::vector<double>{-4, -2, 4, 2}));
    EXPECT_NEAR(m[4], -4, 1e-12); // parameter 0: the major-axis end
    EXPECT_NEAR(m[7], -2, 1e-12); // a quarter turn on: the minor-axis end
    c.r = 0;
    c.tip = DXF_ARC;
    EXPECT_EQ(marco_arco(c, m), 1);

    // The extents of the picture reach exactly the curves' extremes: a quarter arc, an arc
    // across 0 degrees and an ellipse turned by 45 degrees, compared with dense sampling.
    auto extension = [](const Cdxfent& x) {
        Cdxf d;
        d.blol.assign(1, Cdxfblo());
        d.capl.assign(1, Cdxfcap());
        d.blol[0].entl = {x};
        d.blol[0].entl[0].capa = 1;
        std::array<double, 4> r{};
        EXPECT_EQ(d.extension_de(0, r.data()), 0);
        return r;
    };
    auto muestras = [](const Cdxfent& x, double t0, double t1) {
        std::array<double, 4> r{1e300, 1e300, -1e300, -1e300};
        for (int i = 0; i <= 100000; ++i) {
            double px, py, t = t0 + (t1 - t0) * i / 100000;
            if (x.tip == DXF_ELLIPSE)
                punto_elipse(x, t, px, py);
            else
                px = x.x[0] + x.r * std::cos(t), py = x.y[0] + x.r * std::sin(t);
            r = {std::min(r[0], px), std::min(r[1], py), std::max(r[2], px), std::max(r[3], py)};
        }
        return r;
    };
    Cdxfent a;
    a.tip = DXF_ARC;
    a.r = 1, a.a50 = 0, a.a51 = 90;
    Cdxfent b = a;
    b.a50 = 350, b.a51 = 10;
    Cdxfent g;
    g.tip = DXF_ELLIPSE;
    g.x[0] = 10, g.x[1] = 3, g.y[1] = 3, g.r = 0.5, g.a50 = 0, g.a51 = 2 * M_PI;
    struct Caso {
        const char* id;
        const Cdxfent* x;
        double t0, t1;
    };
    const Caso casos[] = {{"cuarto", &a, 0, M_PI / 2},
                          {"cruza 0", &b, -M_PI / 18, M_PI / 18},
                          {"elipse girada", &g, 0, 2 * M_PI}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.id);
        auto r = extension(*k.x), s = muestras(*k.x, k.t0, k.t1);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(r[size_t(i)], s[size_t(i)], 1e-6);
    }
}

TEST(DxfEscritor, EstructuraYNumeros)
{
    EXPECT_EQ(numero_dxf(12), "12.0");
    EXPECT_EQ(numero_dxf(0.5), "0.5");
    EXPECT_EQ(numero_dxf(-3), "-3.0");
    Cdibujo dib;
    ASSERT_EQ(importa_dxf(dib, fixture("polilinea.dxf").c_str(), nullptr, nullptr, nullptr), 0);
    std::string s;
    ASSERT_EQ(texto_dxf_dibujo(dib, s), 0);
    EXPECT_NE(s.find("$ACADVER\r\n  1\r\nAC1009"), std::string::npos);
    EXPECT_EQ(s.find("BLOCKS"), std::string::npos); // no named block
    EXPECT_NE(s.find("  2\r\nMUROS\r\n 70\r\n     0\r\n 62\r\n     1\r\n"), std::string::npos);
    // What we write reads back with the same polylines.
    Cdxf d;
    ASSERT_EQ(d.lee_texto(s), 0);
    int polilineas = 0;
    for (const Cdxfent& e : d.blol[0].entl)
        polilineas += e.tip == DXF_POLYLINE;
    EXPECT_EQ(polilineas, 3);
}

// Element texts go out as TEXT entities at the element's interior point; the drawing saved
// keeps its element texts.
TEST(DxfEscritor, ElementTextsBecomeFreeTextsInTheFileOnly)
{
    const std::string vek =
        "VEK20020929\r\nH|0;0|||\r\n"
        "C|MUROS|Muros|0|24|0|0|0:0:0|0|13;0|0:0:0|255:255:255|"
        "-13,0,0,0,400,0,0,0,0,0,0,0,0,Arial,0:0:0,100,500||\r\n"
        "G|L|0;24;0;0|-4;2;|0;0;0;10000;10000;10000;10000;0;0;-100;50;-100;|Sala||\r\n";
    Cdibujo dib;
    ASSERT_EQ(dib.lee_vek(vek.data(), vek.size()), 0) << ultimo_error;
    std::string s;
    ASSERT_EQ(texto_dxf_dibujo(dib, s), 0);
    EXPECT_NE(s.find("  0\r\nTEXT\r\n  8\r\nMUROS\r\n"), std::string::npos);
    EXPECT_NE(s.find("  1\r\nSala\r\n"), std::string::npos);
    ASSERT_EQ(dib.capl[0].geol.size(), 1u);
    EXPECT_STREQ(dib.capl[0].geol[0].texto(0), "Sala");

    // The decomposition itself: a text box from the interior point, 4 x 500 x 0.65 wide and
    // 500 high; the line keeps no text.
    ASSERT_EQ(dib.descompone_referencias(), 0);
    ASSERT_EQ(dib.capl[0].geol.size(), 2u);
    const Cgeo& t = dib.capl[0].geol[1];
    EXPECT_EQ(t.tip, 'T');
    ASSERT_EQ(t.numero_datos(), 1);
    EXPECT_STREQ(t.texto(0), "Sala");
    const Cpunto p0 = t.punl[0], p1 = t.punl[1];
    EXPECT_EQ(p1.x - p0.x, 1300);
    EXPECT_EQ(p1.y - p0.y, 500);
    EXPECT_TRUE(p0.x > 0 && p0.x < 10000 && p0.y > 0 && p0.y < 10000);
    EXPECT_EQ(dib.capl[0].geol[0].texto(0), nullptr);
    EXPECT_NE(dib.descompone_capa(2), 0); // no such layer
}

TEST(DxfEscritor, ConversionesDeArchivoYEscala)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("dxf_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(fixture("polilinea.dxf"), dir / "plano.dxf");
    const std::string dxf = (dir / "plano.dxf").string();
    ASSERT_EQ(dxf2vek(dxf.c_str(), nullptr), 0);
    ASSERT_TRUE(fs::exists(dir / "plano.vek"));
    // The native file exists now: keeping it (second button) converts nothing.
    persona().vacia_respuestas();
    persona().agrega_respuesta(1);
    EXPECT_EQ(dxf2vek(dxf.c_str(), nullptr), 1);
    persona().vacia_respuestas();
    fs::remove(dir / "plano.dxf");
    ASSERT_EQ(vek2dxf((dir / "plano.vek").string().c_str()), 0);
    Cdxf d;
    ASSERT_EQ(d.lee_archivo(dxf.c_str()), 0);
    EXPECT_EQ(d.blol[0].entl.size(), 3u);
    // A scale of one thousandth: the 30-unit drawing becomes 30 mm.
    Copciones_importa op;
    op.escala = 0.001;
    Cdibujo dib;
    ASSERT_EQ(importa_dxf(dib, dxf.c_str(), nullptr, &op, nullptr), 0);
    const Cgeo* g = busca_geo(capa(dib, "MUROS").geol, 'L');
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(tiene_punto(*g, {30, 0}));
    fs::remove_all(dir);
}
