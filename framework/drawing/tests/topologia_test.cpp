// Datum variables, envelopes and the map topology of the drawing.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/drawing/dibujo.h"

namespace fs = std::filesystem;

namespace
{

// The font height set here is what ajusta_textos uses when it sizes text boxes in the refitting
// test.
int capa(Cdibujo& d, const char* cod, double alto = 100)
{
    int c = d.crea_capa(cod, cod, true);
    d.capl[c - 1].estilo.pon_fonalt(alto);
    return c;
}

// Resets the entity's own points with the argument 1 when cerrada is set; the tests use this to
// get closed data. An ASSERT failure inside this void helper returns only from the helper, and the
// calling test goes on.
void linea(Cdibujo& d, int c, Cpuntos p, bool cerrada, const char* texto = nullptr)
{
    Centidad e;
    ASSERT_EQ(d.crea_entidad(e, 'L', 0, c, 0, p, texto), 0) << ultimo_error;
    ASSERT_EQ(d.agrega_entidad(e), 0) << ultimo_error;
    if (cerrada) {
        Cpuntos q = e.punl;
        ASSERT_EQ(d.cambia_puntos(e, q, 1), 0);
    }
}

// Each text gets a box 300 wide and 100 high from p.
void texto(Cdibujo& d, int c, Cpunto p, const char* t)
{
    Centidad e;
    ASSERT_EQ(d.crea_entidad(e, 'T', 0, c, 0, {p, {p.x + 300, p.y + 100}}, t), 0) << ultimo_error;
    ASSERT_EQ(d.agrega_entidad(e), 0);
}

// The two squares share the edge at x = 1000.
const Cpuntos IZQUIERDO{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
const Cpuntos DERECHO{{1000, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}};

// Counts the nonzero datum counts in geometries of kind tip, over every layer with code cod. With
// cerrados_solo set, only negative (closed) counts are counted.
int datos_capa(const Cdibujo& d, const char* cod, char tip, bool cerrados_solo = false)
{
    int n = 0;
    for (const Ccap& c : d.capl)
        if (c.cod == cod)
            for (const Cgeo& g : c.geol)
                if (g.tip == tip)
                    for (int32_t k : g.datl)
                        n += k != 0 && (!cerrados_solo || k < 0);
    return n;
}

// Error marks are counted as the block-reference ('B') data in the ERROR layer.
int errores(const Cdibujo& d)
{
    return datos_capa(d, "ERROR", 'B');
}

} // namespace

TEST(Variables, FieldsQuotesAndRemoval)
{
    // The single quotes keep the ';' inside the value. Removal then takes out all of "uso='a;b';"
    // and leaves the fields on either side.
    std::string t = "zona=A;uso='a;b';x=1";
    std::string v;
    EXPECT_EQ(busca_variable(t, "uso", &v, false), 1);
    EXPECT_EQ(v, "'a;b'");
    EXPECT_EQ(busca_variable(t, "uso", nullptr, true), 1);
    EXPECT_EQ(t, "zona=A;x=1");
    std::string u = "zona=A;";
    // "ona" is only the tail of the name "zona", so nothing is found and the text stays unchanged.
    EXPECT_EQ(busca_variable(u, "ona", nullptr, true), 0);
    EXPECT_EQ(u, "zona=A;");
    // The double-quoted value holds a single quote and a ';', and c is still found after it.
    std::string w = "a=1;b=\"x';y\";c=2";
    v.clear();
    EXPECT_EQ(busca_variable(w, "c", &v, false), 1);
    EXPECT_EQ(v, "2");
}

TEST(Variables, ValuesToLayersSkipErrorLayer)
{
    Cdibujo d;
    int a = capa(d, "A");
    linea(d, a, {{0, 0}, {10, 0}}, false, "zona=N1;p=1");
    linea(d, a, {{0, 5}, {10, 5}}, false, "zona=N1");
    int e = capa(d, "ERROR");
    linea(d, e, {{0, 9}, {10, 9}}, false, "zona=N2");
    // The two lines with zona=N1 move into a new layer N1. The ERROR layer's N2 creates no layer.
    ASSERT_EQ(d.variable_a_capas("zo na"), 0);
    const int n1 = d.busca_capa("N1", 0, false);
    ASSERT_GT(n1, 0);
    EXPECT_EQ(datos_capa(d, "N1", 'L'), 2);
    EXPECT_EQ(d.busca_capa("N2", 0, false), 0);
    bool en_orden = false;
    for (const Centrada& x : d.orden_capas.l)
        en_orden = en_orden || x.indice == n1;
    EXPECT_TRUE(en_orden);
    // After zona is removed, the second datum's text is "p=1".
    EXPECT_STREQ(d.capl[n1 - 1].geol[0].texto(1), "p=1"); // the last datum moved first
}

TEST(Variables, ValuesToDrawingFilesStayInTheFolder)
{
    // The folder name carries the process id so that separate runs do not collide. Files are
    // written next to the drawing, in sub.
    const fs::path carpeta = fs::temp_directory_path() / formatea("amapas%d", getpid());
    fs::remove_all(carpeta);
    fs::create_directories(carpeta / "sub");
    Cdibujo d;
    d.arc = (carpeta / "sub" / "mapa.vek").string();
    int a = capa(d, "A");
    capa(d, "VACIA");
    linea(d, a, {{0, 0}, {10, 0}}, false, "zona=B;n=1");
    linea(d, a, {{0, 5}, {10, 5}}, false, "zona=A;n=2");
    linea(d, a, {{0, 9}, {10, 9}}, false, "zona=B;n=3");
    // One file is written per value, A.vek and B.vek. Each keeps every layer, the empty VACIA
    // included, but only the lines with that value, their texts stripped of zona.
    ASSERT_EQ(d.variable_a_mapas("zona"), 0) << ultimo_error;
    Cdibujo x;
    ASSERT_EQ(x.importa((carpeta / "sub" / "A.vek").string().c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(datos_capa(x, "A", 'L'), 1);
    EXPECT_GT(x.busca_capa("VACIA", 0, false), 0);
    EXPECT_STREQ(x.capl[x.busca_capa("A", 0, false) - 1].geol[0].texto(0), "n=2");
    Cdibujo y;
    ASSERT_EQ(y.importa((carpeta / "sub" / "B.vek").string().c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(datos_capa(y, "A", 'L'), 2);

    // A value that is not one plain name writes nothing at all.
    Cdibujo m;
    m.arc = (carpeta / "sub" / "otro.vek").string();
    a = capa(m, "A");
    linea(m, a, {{0, 0}, {10, 0}}, false, "zona=C");
    linea(m, a, {{0, 5}, {10, 5}}, false, "zona=../x");
    // Because "../x" is refused, nothing is written for the valid value C either, and the call
    // returns -1.
    EXPECT_EQ(m.variable_a_mapas("zona"), -1);
    EXPECT_FALSE(fs::exists(carpeta / "x.vek"));
    EXPECT_FALSE(fs::exists(carpeta / "sub" / "C.vek"));
    fs::remove_all(carpeta);
}

TEST(Envolvente, TwoAdjacentSquaresGiveOneOutline)
{
    Cdibujo d;
    int a = capa(d, "A");
    linea(d, a, IZQUIERDO, true);
    linea(d, a, DERECHO, true);
    linea(d, a, {{0, 3000}, {500, 3000}}, false);
    // The two squares give one closed datum of six points in layer E, labelled "borde". The open
    // line adds nothing.
    ASSERT_EQ(d.envolvente("A", "E", "borde"), 0) << ultimo_error;
    const int e = d.busca_capa("E", 0, false);
    ASSERT_GT(e, 0);
    ASSERT_EQ(d.capl[e - 1].geol.size(), 1u);
    const Cgeo& g = d.capl[e - 1].geol[0];
    ASSERT_EQ(g.numero_datos(), 1);
    EXPECT_EQ(g.datl[0], -6);
    EXPECT_STREQ(g.texto(0), "borde");
    // A source layer that does not exist gives 1.
    EXPECT_EQ(d.envolvente("NO", "E", nullptr), 1);

    // Per value of a variable.
    Cdibujo v;
    a = capa(v, "A");
    linea(v, a, IZQUIERDO, true, "z=1");
    linea(v, a, DERECHO, true, "z=1");
    linea(v, a, {{5000, 0}, {6000, 0}, {6000, 1000}}, true, "z=2");
    // The outlines go into the layer "envolvente", one datum per value. Each datum's text is the
    // variable with its value and a trailing ';'.
    ASSERT_EQ(v.envolventes_variable("z"), 0);
    const Cgeo& h = v.capl[v.busca_capa("envolvente", 0, false) - 1].geol[0];
    ASSERT_EQ(h.numero_datos(), 2);
    EXPECT_EQ(h.datl[0], -6);
    EXPECT_STREQ(h.texto(0), "z=1;");
    EXPECT_STREQ(h.texto(1), "z=2;");
}

TEST(Topologia, ThemeOfTwoSquaresAndTexts)
{
    Cdibujo d;
    capa(d, "BASE");
    int p = capa(d, "P");
    linea(d, p, IZQUIERDO, true);
    linea(d, p, DERECHO, true);
    int t = capa(d, "T");
    texto(d, t, {300, 400}, "izq");
    texto(d, t, {1300, 400}, "der");
    // calcula runs before the theme is built. monta_tema places TEMA as the first layer, then
    // poligonos_tema and textos_tema run in that order.
    d.calcula();
    EXPECT_EQ(d.monta_tema(1), 0);
    EXPECT_EQ(d.capl[0].cod, "TEMA");
    EXPECT_EQ(d.poligonos_tema(), 0) << errores(d);
    EXPECT_EQ(d.textos_tema(), 0) << errores(d);
    const Cgeo& g = d.capl[0].geol[0];
    ASSERT_EQ(d.capl[0].geol.size(), 1u);
    ASSERT_EQ(g.numero_datos(), 2);
    EXPECT_LT(g.datl[0], 0);
    EXPECT_LT(g.datl[1], 0);
    std::vector<std::string> textos{g.texto(0) ? g.texto(0) : "", g.texto(1) ? g.texto(1) : ""};
    std::sort(textos.begin(), textos.end());
    EXPECT_EQ(textos, (std::vector<std::string>{"der", "izq"}));
    EXPECT_EQ(errores(d), 0);
    // The squares have moved out of P into the theme's single geometry, each face labelled by the
    // text inside it.
    EXPECT_TRUE(d.capl[d.busca_capa("P", 0, false) - 1].geol.empty());

    // Two texts in one face duplicate it.
    Cdibujo x;
    capa(x, "BASE");
    p = capa(x, "P");
    linea(x, p, IZQUIERDO, true);
    texto(x, p, {100, 100}, "a");
    texto(x, p, {500, 500}, "b");
    x.calcula();
    // Here both texts lie in the one face, so textos_tema gives that face two data.
    x.monta_tema(1);
    x.poligonos_tema();
    EXPECT_EQ(x.textos_tema(), 0);
    EXPECT_EQ(x.capl[0].geol[0].numero_datos(), 2);
}

TEST(Topologia, PolygonsFlagTheLooseLine)
{
    Cdibujo d;
    int a = capa(d, "A");
    linea(d, a, IZQUIERDO, true);
    linea(d, a, DERECHO, true);
    linea(d, a, {{0, 3000}, {500, 3000}}, false);
    d.calcula();
    // Both squares come out closed. The open line yields three error marks: one at each loose end
    // and one for the line itself.
    ASSERT_EQ(d.monta_poligonos(1, false), 0);
    EXPECT_EQ(datos_capa(d, "A", 'L', true), 2);
    // Both loose ends and the open line itself.
    EXPECT_EQ(errores(d), 3);
    // The walk never touched the error layer: its symbols are block references only.
    EXPECT_EQ(datos_capa(d, "ERROR", 'L'), 0);
}

TEST(Topologia, ComposeTwiceKeepsLabels)
{
    Cdibujo d;
    int a = capa(d, "A");
    linea(d, a, IZQUIERDO, true);
    linea(d, a, {{5000, 0}, {6000, 0}}, false);
    texto(d, a, {500, 500}, "parcela");
    texto(d, a, {5000, 0}, "camino");
    d.calcula();
    // Each text becomes the label of the line it lies on or inside, and the text data disappear. A
    // second run must keep those labels without raising errors.
    ASSERT_EQ(d.compone_referencias(10), 0);
    EXPECT_EQ(errores(d), 0);
    EXPECT_EQ(datos_capa(d, "A", 'T'), 0);
    ASSERT_EQ(d.compone_referencias(10), 0);
    EXPECT_EQ(errores(d), 0);
    std::vector<std::string> textos;
    for (const Cgeo& g : d.capl[a - 1].geol)
        for (int k = 0; k < g.numero_datos(); ++k)
            if (g.tip == 'L' && g.texto(k))
                textos.push_back(g.texto(k));
    std::sort(textos.begin(), textos.end());
    EXPECT_EQ(textos, (std::vector<std::string>{"camino", "parcela"}));

    // A label lost in the open leaves every free text in place.
    texto(d, a, {9000, 9000}, "suelto");
    d.calcula();
    ASSERT_EQ(d.compone_referencias(10), 0);
    EXPECT_EQ(errores(d), 1);
    EXPECT_EQ(datos_capa(d, "A", 'T'), 3);
}

TEST(Topologia, IslandsRepeatedTextsAndCentring)
{
    Cdibujo d;
    int a = capa(d, "A");
    // The inner square lies inside the outer one. After monta_islas the geometry holds three data,
    // the third carrying the outer square's text with a negative area. desmonta_islas goes back to
    // two data.
    linea(d, a, {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}, true, "fuera");
    linea(d, a, {{400, 400}, {600, 400}, {600, 600}, {400, 600}}, true, "dentro");
    d.calcula();
    ASSERT_EQ(d.monta_islas(), 0);
    const Cgeo& g = d.capl[a - 1].geol[0];
    ASSERT_EQ(g.numero_datos(), 3);
    EXPECT_STREQ(g.texto(2), "fuera");
    Centidad e;
    e.lee(g, 2);
    EXPECT_LT(e.area(), 0);
    ASSERT_EQ(d.desmonta_islas(), 0);
    EXPECT_EQ(d.capl[a - 1].geol[0].numero_datos(), 2);

    Cdibujo t;
    a = capa(t, "A");
    texto(t, a, {0, 0}, "Plaza Mayor");
    // The two texts differ only in case and in a doubled blank, and they count as equal, so one is
    // removed.
    texto(t, a, {1000, 0}, "PLAZA  MAYOR");
    ASSERT_EQ(t.elimina_textos_iguales(), 0);
    EXPECT_EQ(datos_capa(t, "A", 'T'), 1);
    // A distance of 0 for centra_textos is refused with -1.
    EXPECT_EQ(t.centra_textos(0), -1);
}

TEST(Topologia, TextsRefittedCentredAndDistributed)
{
    // Refitting: an empty text becomes "?" one character wide.
    Cdibujo d;
    int a = capa(d, "A", 100);
    Cgeo t;
    t.tip = 'T';
    // With the font height at 100, one character is 80 wide. The empty text becomes "?" in the box
    // (0,0)-(80,100), and "ABC" gets 3 × 80 = 240 by 100 from (500,500).
    t.punl = {{0, 0}, {10, 10}, {500, 500}, {510, 510}};
    t.datl = {2, 2};
    t.texl = {"", "ABC"};
    d.capl[a - 1].geol.push_back(t);
    ASSERT_EQ(d.ajusta_textos(), 0);
    const Cgeo& g = d.capl[a - 1].geol[0];
    EXPECT_STREQ(g.texto(0), "?");
    EXPECT_EQ(g.punl[1], (Cpunto{80, 100}));
    EXPECT_EQ(g.punl[3], (Cpunto{500 + 240, 600}));

    // Centring: of two texts near one symbol only the first moves onto it.
    Cdibujo c;
    a = capa(c, "A");
    // The reference spans (1000,1000)-(1100,1100), so its centre is (1050,1050). The first point
    // of "uno" is within 30 of it and moves there. "dos" stays at (1070,1030).
    int b = c.crea_bloque("S", "S", nullptr, true);
    Cgeo s;
    s.tip = 'L';
    s.punl = {{0, 0}, {100, 100}};
    s.datl = {2};
    s.extension();
    c.blol[b - 1].geol.push_back(s);
    c.extension_bloque(c.blol[b - 1]);
    Cgeo r;
    r.tip = 'B';
    r.bloi = b;
    r.punl = {{1000, 1000}, {1100, 1100}};
    r.datl = {2};
    r.extension();
    c.capl[a - 1].geol.push_back(r);
    Cgeo tt;
    tt.tip = 'T';
    tt.punl = {{1040, 1060}, {1100, 1100}, {1070, 1030}, {1120, 1060}};
    tt.datl = {2, 2};
    tt.texl = {"uno", "dos"};
    c.capl[a - 1].geol.push_back(tt);
    ASSERT_EQ(c.centra_textos(30), 0);
    const Cgeo* textos = nullptr;
    for (const Cgeo& x : c.capl[a - 1].geol)
        if (x.tip == 'T')
            textos = &x;
    ASSERT_NE(textos, nullptr);
    EXPECT_EQ(textos->punl[0], (Cpunto{1050, 1050}));
    EXPECT_EQ(textos->punl[2], (Cpunto{1070, 1030}));

    // Distributing: a labelled line goes to the layer its text's first character names.
    Cdibujo e;
    int p = capa(e, "P");
    capa(e, "M");
    // "Muro" starts with M, so its line moves to layer M, and P ends with no line.
    linea(e, p, {{0, 0}, {10, 0}}, false, "Muro");
    linea(e, p, {{0, 5}, {10, 5}}, false, "Xilo");
    ASSERT_EQ(e.distribuye_capas(), 0);
    EXPECT_EQ(datos_capa(e, "M", 'L'), 1);
    EXPECT_EQ(datos_capa(e, "P", 'L'), 0);
}
