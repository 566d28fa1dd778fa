/*
 * Tests the Cvek drawing object (basVEK) and its layer, geometry and entity objects as scripts see
 * them: member lookup, layer numbering, grey series, styles, entity adders, measures, files and
 * variables. Most tests run script text through con_dibujo, which passes the drawing in as d. They
 * then inspect the Cdibujo underneath to confirm what the members stored. Layer numbers given to
 * capa start at 1, while capl, geol and entl indexes start at 0.
 */
#include "framework/script/graficos/basvek.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/graphics/dibobj.h"
#include "framework/graphics/tests/prueba.h"
#include "framework/script/graficos/basima.h"
#include "framework/script/graficos/tests/host_prueba.h"
#include "framework/ui/gescol.h"

namespace fs = std::filesystem;

namespace
{

// The arguments are reversed before the call, since Parametros takes them last first, so callers
// can write them in natural order; the vector is taken by value, so the caller's list is left
// alone.
int32_t invoca(Despacho& d, int32_t id, std::vector<Variant> args, Variant* r = nullptr)
{
    std::reverse(args.begin(), args.end());
    return d.invoca(id, DISPATCH_METHOD, Parametros{args}, r, nullptr);
}

// Runs `cuerpo` as a function of `d` (the drawing object made here) and gives its value as
// text, or "!" and the error.
std::string con_dibujo(Chost_graficos& host, basVEK& vek, const std::string& cuerpo)
{
    // The body runs inside an inner function so it may use return, and String turns any result
    // into text. A failed compile or call gives '!' followed by the recorded error.
    if (host.ejecuta(
            (PRELUDIO + "function prueba(d) { return String((function() {" + cuerpo + "})()); }")
                .c_str(),
            "prueba") != 0)
        return std::string("!") + ultimo_error;
    Variant arg, r;
    // The drawing goes in as the function's only argument, which the script sees as d.
    arg.pon_despacho(&vek);
    if (host.llama("prueba", std::span<const Variant>(&arg, 1), &r) != S_OK)
        return std::string("!") + ultimo_error;
    return Chost_graficos::texto_de(Cdato::Cdato_variant(r));
}

// The program's colour table, as shipped.
void carga_colores()
{
    // The CSV is read whole in binary mode, so its bytes reach lee unchanged. The result of carga
    // is discarded.
    std::ifstream f(COLORES_CSV, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    (void)tabla_colores().carga();
    tabla_colores().lee(s.str());
}

Cestilo estilo_de(const Ccap& c)
{
    Cestilo e;
    // The layer's style carries a text form, which is parsed back into fields so they can be
    // checked.
    e.de_texto(c.estilo.texto.c_str());
    return e;
}

} // namespace

TEST(basVEK, MemberTablesAnswerTheirIdsWithoutRegardToCase)
{
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    Ref<Cbasima> ima(new Cbasima(&host));
    Ref<vekcap> cap(new vekcap(*vek.get(), 1, 0));
    Ref<vekgeo> geo(new vekgeo(*cap.get(), 0));
    Ref<vekent> ent(new vekent(*geo.get(), Centidad()));
    struct Caso {
        Despacho* objeto;
        const char* nombre;
        int32_t estado, id;
    } casos[] = {
        {vek.get(), "CAPA", S_OK, 101},
        {vek.get(), "capas", DISP_E_MEMBERNOTFOUND, -1},
        {vek.get(), "Esdib", S_OK, 999},
        {vek.get(), "mcal", S_OK, 212},
        {ima.get(), "ESDIBIMA", S_OK, 999},
        {ima.get(), "vectorial", S_OK, 15},
        {cap.get(), "BruRgb1", S_OK, 22},
        {cap.get(), "fon_faceName", S_OK, 53},
        {geo.get(), "ENTN", S_OK, 101},
        {ent.get(), "punL", S_OK, 2},
        {ent.get(), "esdib", DISP_E_MEMBERNOTFOUND, -1},
    };
    // Lookups ignore case. A miss returns DISP_E_MEMBERNOTFOUND and leaves id at -1. The sign
    // member 'esdib' exists on drawings and images but not on entities.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        int32_t id = -1;
        EXPECT_EQ(c.objeto->id_de_nombre(c.nombre, id), c.estado);
        EXPECT_EQ(id, c.id);
    }
    // Drawings and images are graphics a report cell can hold; their parts are not.
    EXPECT_EQ(como_dibujable(vek.get()), static_cast<Cdibujable*>(vek.get()));
    EXPECT_EQ(como_dibujable(ima.get()), static_cast<Cdibujable*>(ima.get()));
    EXPECT_EQ(como_dibujable(cap.get()), nullptr);
    // dynamic_cast of null yields null, so como_dibujable returns before it ever calls
    // id_de_nombre.
    EXPECT_EQ(como_dibujable(nullptr), nullptr);
    // The sign member has no behaviour on the drawing.
    EXPECT_EQ(invoca(*vek.get(), 999, {}), DISP_E_BADPARAMCOUNT);
}

TEST(basVEK, LayerNumbersOutOfRangeFail)
{
    Chost_graficos host;
    // capa numbers layers from 1 to capn, while capl counts from 0. With two layers, capa(0),
    // capa(-1), capa(3) and capl(2) fail, and capa(2) and capl(0) give B and A. Codes match
    // without regard to case, so 'b' finds B, and a fractional number throws.
    EXPECT_EQ(
        host.valor(
            PRELUDIO +
            "var d = Cvek(); d.capa('A'); d.capa('B');"
            "[f(function(){return d.capa(0);}), f(function(){return d.capa(-1);}),"
            " f(function(){return d.capa(3);}), f(function(){return d.capl(2);}),"
            " f(function(){return d.capa(2).cod();}), f(function(){return d.capl(0).cod();}),"
            " f(function(){return d.capa('b').res();}), d.capn(),"
            " f(function(){return d.capa(1.5);}), f(function(){return d.esdib();})].join(',')"),
        "E,E,E,E,B,A,B,2,E,E");
}

TEST(basVEK, GreySeriesMakesFiveLayersAndReusesThem)
{
    Chost_graficos host;
    // Without arguments, serie makes five layers coded S1 to S5. A second call finds them and adds
    // none, so capn stays 5.
    ASSERT_EQ(host.valor("var d = Cvek(); d.serie().join(',')"), "1,2,3,4,5");
    EXPECT_EQ(host.valor("d.serie().join(',') + '/' + d.capn() + '/' + d.capa(3).cod()"),
              "1,2,3,4,5/5/S3");
    // Brushes step from grey 223 down to 120. Each pen is darker than its brush (197 for layer 1,
    // 94 for layer 5), the brush type is 1, and the description reads 'Serie n'.
    EXPECT_EQ(host.valor(
                  "var c = ''; for (var i = 1; i <= 5; i++) c += (d.capa(i).brurgb1() & 255) + ' ';"
                  "c + '/' + (d.capa(1).penrgb() & 255) + '/' + (d.capa(5).penrgb() & 255) + '/' +"
                  "d.capa(5).brutip() + '/' + d.capa(2).res()"),
              "223 197 172 146 120 /197/94/1/Serie 2");
    // f is defined here because this script does not include PRELUDIO. Two arguments to serie
    // throw.
    EXPECT_EQ(host.valor("f = function(g) { try { return g(); } catch (e) { return 'E'; } };"
                         "f(function(){return d.serie(3, 4);})"),
              "E");
    // A named series: the table's "Gris 1" to "Gris 5", black first.
    carga_colores();
    // Given a name, serie takes its colours from the loaded table instead: black (0) for layer 1
    // and white (16777215) for layer 5, with the pen of layer 5 white as well.
    EXPECT_EQ(
        host.valor("var e = Cvek(); e.serie('gris').join(',') + '/' + e.capa(1).brurgb1() + '/' +"
                   "e.capa(5).brurgb1() + '/' + e.capa(5).penrgb()"),
        "1,2,3,4,5/0/16777215/16777215");
    // Greys by count; none for 0.
    EXPECT_EQ(serie_grises(0).size(), 0u);
    // A single grey is the first step of the five-grey series, 223.
    EXPECT_EQ(serie_grises(1), std::vector<COLORREF>{RGB(223, 223, 223)});
}

TEST(basVEK, OriginExtentsAndDisplaySettings)
{
    Chost_graficos host;
    // ref wants exactly two values, mfon a whole number and at most one argument, and rec four
    // values. Setters return nothing, so their places in the joined text are empty.
    EXPECT_EQ(host.valor(PRELUDIO +
                         "var d = Cvek(); d.ref([10, 20]);"
                         "[f(function(){return d.ref([1, 2, 3]);}), d.ref().join(' '),"
                         " f(function(){return d.mfon(2.5);}), d.mfon(255), d.mfon(),"
                         " f(function(){return d.mfon(1, 2);}), d.rec([0, 0, 100, 50]),"
                         " d.rec().join(' '), f(function(){return d.rec([1]);})].join(',')"),
              "E,10 20,E,,255,E,,0 0 100 50,E");
}

TEST(basVEK, CopyAndMergeRefuseTheDrawingItself)
{
    Chost_graficos host;
    // Copying or merging a drawing into itself returns nonzero, with or without the second
    // argument, and changes nothing; an image as the source throws. After e.agrega(d, 1), the
    // source d has no layers left.
    EXPECT_EQ(host.valor(PRELUDIO + "var d = Cvek(); d.capa('A').rectangulo(0, 0, 10, 10);"
                                    "var e = Cvek(); var i = Cima();"
                                    "[d.copia(d) != 0, d.agrega(d) != 0, d.copia(d, 1) != 0,"
                                    " d.agrega(d, 1) != 0, d.capn(), d.capa(1).geon(),"
                                    " f(function(){return d.copia(i);}), e.copia(d), e.capn(),"
                                    " e.agrega(d, 1), d.capn()].join(',')"),
              "true,true,true,true,1,1,E,0,1,0,0");
}

TEST(basVEK, HeightForWidthKeepsTheExtentsProportion)
{
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    Cdibdc dc;
    // Zero extents give height 0. Extents of 100 x 50 at width 200 give 50 / 100 x 200 = 100; at
    // width 3 they give 1.5, which rounds to 2.
    EXPECT_EQ(vek->alto_para_ancho(dc, 200), 0); // empty extents
    vek->dibujo().rec = Crecv{0, 0, 100, 50};
    EXPECT_EQ(vek->alto_para_ancho(dc, 200), 100);
    EXPECT_EQ(vek->alto_para_ancho(dc, 3), 2); // 1.5 rounds away from zero
}

TEST(vekcap, StylesStoreWhatTheMembersSay)
{
    carga_colores();
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    Cdibujo& d = vek->dibujo();
    // Setting the brush to red also sets the pen, to a darker red with 223 in the low byte, and
    // the text colour follows brush 1.
    ASSERT_EQ(con_dibujo(host, *vek.get(),
                         "var c = d.capa('A'); c.brurgb1(255, 0, 0);"
                         "return [c.brurgb1(), c.penrgb()].join(',');"),
              "255,223");
    Cestilo e = estilo_de(d.capl[0]);
    EXPECT_EQ(e.brurgb1, RGB(255, 0, 0));
    EXPECT_EQ(e.penrgb, RGB(223, 0, 0));
    EXPECT_EQ(e.color_texto, RGB(255, 0, 0)); // the text takes the first brush colour

    // brurgb2(1, 2, 258) keeps 258 modulo 256 = 2, so the value is 1 + 2 x 256 + 2 x 65536 =
    // 131585. pentip rejects a fraction and a second argument. A block answers cod but throws on
    // pentip.
    struct Caso {
        const char* guion;
        const char* valor;
    } casos[] = {
        {"c.penrgb(16711680); return c.penrgb();", "255"},       // RRGGBB
        {"c.penrgb('rojo'); return c.penrgb();", "255"},         // a name of the colour table
        {"c.brurgb2(1, 2, 258); return c.brurgb2();", "131585"}, // bytes modulo 256
        {"c.pengru(0.35); return c.pengru();", "0.35"},
        {"c.fonalt(2.5); return c.fonalt();", "2.5"},
        {"c.fon_italic(257); c.fon_weigth(700); return c.fon_italic() + '/' + c.fon_weigth();",
         "1/700"},
        {"c.fon_faceName('Liberation Sans'); return c.fon_faceName();", "Liberation Sans"},
        {"return f(function(){return c.pentip(1.5);}) + f(function(){return c.pentip(1, 2);});",
         "EE"},
        {"return f(function(){return d.bloque('B').pentip();}) + d.bloque('B').cod();", "EB"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guion);
        // Every case works on layer 1 of the same drawing, the layer A made above, so settings
        // from earlier cases persist.
        EXPECT_EQ(con_dibujo(host, *vek.get(), std::string("var c = d.capa(1);") + c.guion),
                  c.valor);
    }
    // Heights are stored in thousandths, only when positive.
    ASSERT_EQ(con_dibujo(host, *vek.get(), "d.capa(1).fonalt(2.5); return 0;"), "0");
    // 2.5 is kept as 2500, both in the parsed style and in the layer's own fonalt.
    EXPECT_EQ(estilo_de(d.capl[0]).fonalt, 2500);
    EXPECT_DOUBLE_EQ(d.capl[0].estilo.fonalt(), 2500);
    ASSERT_EQ(con_dibujo(host, *vek.get(), "d.capa(1).fonalt(-2); return 0;"), "0");
    // A negative height is stored as given, -2, without scaling.
    EXPECT_EQ(estilo_de(d.capl[0]).fonalt, -2);
}

TEST(vekcap, LayerStateRecord)
{
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    Cdibujo& d = vek->dibujo();
    // crea_capa with false makes a layer without a state record, and that layer's activa later
    // throws.
    ASSERT_EQ(d.crea_capa("SIN", "", false), 1); // a layer without a state record
    // activa starts at 1. geodat, pro and tam throw when called on a layer.
    EXPECT_EQ(con_dibujo(host, *vek.get(),
                         "var c = d.capa('A'); var r = [c.activa()]; c.activa(0);"
                         "r.push(c.activa()); c.difusa(3); r.push(c.difusa());"
                         "r.push(f(function(){return d.capa('SIN').activa();}));"
                         "r.push(f(function(){return c.geodat();}), f(function(){return c.pro();}),"
                         " f(function(){return c.tam();}));"
                         "return r.join(',');"),
              "1,0,3,E,E,E,E");
    // activa(0) on A shows up as inactiva 1 in the last entry of the layer order.
    EXPECT_EQ(d.orden_capas.l.back().inactiva, 1);
}

TEST(vekcap, AddersStoreTheEntities)
{
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    Cdibujo& d = vek->dibujo();
    // Every adder returns 0. flecha needs seven arguments, rectangulo's array form rejects three
    // numbers, and an empty poligono throws. Line-like entities share one geometry, while
    // references and circles get one each, giving 3.
    ASSERT_EQ(con_dibujo(host, *vek.get(),
                         "var c = d.capa('A'); return [c.rectangulo(0, 0, 10, 20),"
                         " c.referencia(1, 2, 3, 4), c.linea(0, 0, 5, 5, 0, 0),"
                         " c.poligono([0, 0, 4, 0, 4, 4], 'P'), c.polilinea([1, 1, 2, 2]),"
                         " c.circulo(10, 10, 5), c.rectangulo([0, 0, 1, 1], 'R'),"
                         " c.tubo(0, 0, 100, 0, 1, 2), c.flecha(0, 0, 100, 0, 1, 2, 0),"
                         " f(function(){return c.flecha(0, 0, 100, 0, 1, 2);}),"
                         " f(function(){return c.rectangulo([0, 0, 1]);}),"
                         " f(function(){return c.poligono([]);}), c.geon()].join(',');"),
              "0,0,0,0,0,0,0,0,0,E,E,E,3");
    const std::vector<Cgeo>& l = d.capl[0].geol;
    ASSERT_EQ(l[0].tip, 'L');
    const Cgeo& g = l[0];
    // There is one count per entity, in the order added: rectangle, line, polygon, polyline,
    // rectangle from the array, tube, arrow.
    EXPECT_EQ(g.datl, (std::vector<int32_t>{-4, -2, -3, 2, -4, -4, 6}));
    // The rectangle's first four points walk its corners from (0, 0) up to (0, 20), then across,
    // then down to (10, 0).
    EXPECT_EQ(Cpuntos(g.punl.begin(), g.punl.begin() + 4),
              (Cpuntos{{0, 0}, {0, 20}, {10, 20}, {10, 0}}));
    // Texts are kept by entity index, so the polygon (entity 2) holds 'P' and the array rectangle
    // (entity 4) holds 'R'.
    EXPECT_STREQ(g.texto(2), "P");
    EXPECT_STREQ(g.texto(4), "R");
    EXPECT_EQ(l[1].tip, 'F');
    EXPECT_EQ(l[1].punl, (Cpuntos{{1, 2}, {3, 4}}));
    EXPECT_EQ(l[2].tip, 'C');
    // A circle at (10, 10) with radius 5 is stored as its box corners, (5, 5) and (15, 15).
    EXPECT_EQ(l[2].punl, (Cpuntos{{5, 5}, {15, 15}}));
}

TEST(vekcap, TextsAndBlockInsertions)
{
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    Cdibujo& d = vek->dibujo();
    d.rec = Crecv{0, 0, 100000, 50000};
    // A unit of height or size is 1000 coordinates. bloque finds a block by name or by number, and
    // it throws for an unknown name.
    ASSERT_EQ(
        con_dibujo(host, *vek.get(),
                   "var b = d.bloque('ARB', 'Arbol'); b.circulo(0, 0, 1000);"
                   "var c = d.capa('A'); return [c.texto(100, 200, 'Hola', 2),"
                   " c.textos('0|0|a|10|10|bb', 1, 0, 0, 1, 1), c.bloque(5000, 5000, 'ARB', 4),"
                   " c.bloque(7000, 7000, 1, -1), c.bloques('1000|2000|3000|4000', 'ARB', 0),"
                   " f(function(){return c.bloque(0, 0, 'NO');}),"
                   " c.bloque([1, 1, 2, 2, 3, 3], 'ARB', 'tres'), b.tam().join(' ')].join(',');"),
        "0,0,0,0,0,E,0,0 0");
    const std::vector<Cgeo>& l = d.capl[0].geol;
    ASSERT_EQ(l.size(), 2u);
    const Cgeo& t = l[0];
    ASSERT_EQ(t.tip, 'T');
    // There are three texts of two points each: one from texto and two from the pipe list given to
    // textos.
    ASSERT_EQ(t.datl, (std::vector<int32_t>{2, 2, 2}));
    EXPECT_EQ(t.punl[0], (Cpunto{100, 200}));
    EXPECT_EQ(t.punl[1].y, 2200); // 2 units high
    EXPECT_GT(t.punl[1].x, 100);
    EXPECT_EQ(t.punl[2], (Cpunto{1000, 1000})); // moved by dx, dy
    EXPECT_EQ(t.punl[4], (Cpunto{1010, 1010}));
    EXPECT_STREQ(t.texto(2), "bb");
    const Cgeo& b = l[1];
    ASSERT_EQ(b.tip, 'B');
    EXPECT_EQ(b.bloi, 1);
    // A block without extent: 4 units gives a 4 by 4 box; -1 a bare point; size 0 the
    // natural size (none), then the array form through all its points.
    EXPECT_EQ(b.datl, (std::vector<int32_t>{2, 1, 1, 1, 3}));
    // Points 0 and 1 are the 4-unit box from (5000, 5000) to (9000, 9000), point 2 is the bare
    // point, and point 3 is the first place given to bloques.
    EXPECT_EQ(b.punl[1], (Cpunto{9000, 9000}));
    EXPECT_EQ(b.punl[3], (Cpunto{1000, 2000}));
    EXPECT_STREQ(b.texto(4), "tres");
}

TEST(vekgeo, GeometriesAndEntitiesReadAndChangeTheDrawing)
{
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    Cdibujo& d = vek->dibujo();
    // punl gives all points flat, or one point for an index; indexes past the end throw. cambia
    // with numbers replaces the points (three now), and with text it sets the text. The perimeter
    // of 10 + 10 = 20 coordinates reads 0.02 units. elimina empties the geometry but keeps its
    // slot, so geon stays 2.
    EXPECT_EQ(
        con_dibujo(host, *vek.get(),
                   "var c = d.capa('A'); c.polilinea([1, 2, 3, 4]); var g = c.geol(0);"
                   "var e = g.entl(0);"
                   "var r = [g.tip(), g.entn(), e.punn(), e.punl().join(' '), e.punl(1).join(' '),"
                   " f(function(){return e.punl(2);}), f(function(){return g.entl(1);}),"
                   " f(function(){return c.geol(1);}), g.rec().join(' ')];"
                   "r.push(e.cambia([0, 0, 10, 0, 10, 10]), e.punl().join(' '),"
                   " c.geol(0).entl(0).punn(), e.cambia('nota'), e.tex());"
                   "c.texto(0, 0, 'T', 1); r.push(c.geol(1).tip(), e.perimetro());"
                   "r.push(g.elimina(), g.entn(), c.geon());"
                   "return r.join(',');"),
        "L,1,2,1 2 3 4,3 4,E,E,E,1 2 3 4,0,0 0 10 0 10 10,3,0,nota,T,0.02,0,0,2");
    EXPECT_TRUE(d.capl[0].geol[0].punl.empty());
    EXPECT_EQ(d.capl[0].geol[0].emax, 24);
}

// Each inserted block gets its own geometry, so one polyline, one circle, one reference, one text
// and 200 insertions make 204 geometries. The entity e, taken before the list grew, can still be
// changed.
TEST(vekgeo, GeometryObjectsFollowTheirRecordWhileTheListGrows)
{
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    // Adding entities of new kinds appends geometries and moves the records: the geometry
    // object asks for its record each time.
    EXPECT_EQ(
        con_dibujo(host, *vek.get(),
                   "var c = d.capa('A'); c.polilinea([1, 2, 3, 4]); var g = c.geol(0);"
                   "var e = g.entl(0);"
                   "for (var i = 0; i < 200; i++) { c.circulo(i, i, 1); c.referencia(i, i, 2, 2);"
                   " c.texto(i, i, 'x', 1); d.bloque('B' + i); c.bloque(i, i, 'B' + i, -1); }"
                   "c.polilinea([5, 6, 7, 8]);"
                   "return [g.tip(), g.entn(), g.entl(1).punl().join(' '), c.geon(),"
                   " e.cambia([9, 9, 8, 8])].join(',');"),
        "L,2,5 6 7 8,204,0");
}

TEST(vekgeo, EntityMeasures)
{
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    // For a 10000 x 20000 rectangle, the area of 2e8 squared coordinates reads 200 and the
    // perimeter of 60000 reads 60, both in units of 1000. busca with three numbers throws.
    EXPECT_EQ(
        con_dibujo(
            host, *vek.get(),
            "var c = d.capa('A'); c.rectangulo(0, 0, 10000, 20000);"
            "var e = c.geol(0).entl(0);"
            "return [e.cerrada(), e.limite().join(' '), e.centroide().join(' '),"
            " e.area(), e.perimetro(), e.dentro([5000, 5000]), e.dentro([50000, 5000]),"
            " e.distancia().join(' '), f(function(){return e.busca([1, 2, 3]);})].join(',');"),
        "1,0 0 10000 20000,5000 10000,200,60,1,0,10000 20000,E");
}

TEST(basVEK, AStoppedScriptFailsTheMembers)
{
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    Ref<vekcap> cap(new vekcap(*vek.get(), 0, 0));
    ASSERT_EQ(host.ejecuta("salir(3);", "prueba"), 0);
    // ejecuta still returns 0 after salir(3), but it leaves the host in SCRIPT_SALIR_CODIGO. From
    // then on, members of both the drawing and a layer return E_FAIL.
    ASSERT_EQ(host.estado(), SCRIPT_SALIR_CODIGO);
    EXPECT_EQ(invoca(*vek.get(), 102, {}), E_FAIL);
    EXPECT_EQ(invoca(*cap.get(), 101, {}), E_FAIL);
}

TEST(basVEK, MapsOfAVariableStayInTheDrawingsFolder)
{
    const fs::path dir = fs::temp_directory_path() / ("basvek_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "trabajo");
    const fs::path antes = fs::current_path();
    // Working from an empty subfolder shows that no map file lands in the current folder.
    fs::current_path(dir / "trabajo");
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    const std::string plano = (dir / "plano.vek").string();
    // var_amapas writes one drawing per value of the variable beside the drawing's own file. It
    // returns -1 before the first save and 0 after it, and it refuses a value that climbs out with
    // '../'.
    const std::string r =
        con_dibujo(host, *vek.get(),
                   "var c = d.capa('A'); c.rectangulo(0, 0, 10, 10, 'zona=norte');"
                   "c.rectangulo(20, 0, 30, 10, 'zona=sur');"
                   "var r = [d.var_amapas('zona')];" // never saved: no folder to write into
                   "r.push(d.graba('" +
                       plano + "'), d.lee('" + plano +
                       "'), d.var_amapas('zona'));"
                       "c = d.capa('A'); c.rectangulo(40, 0, 50, 10, 'zona=../fuera');"
                       "r.push(d.var_amapas('zona') != 0);"
                       "return r.join(',');");
    // The old working folder is restored before the checks, so later tests do not run inside the
    // folder removed below.
    fs::current_path(antes);
    EXPECT_EQ(r, "-1,0,0,0,true");
    EXPECT_TRUE(fs::exists(dir / "norte.vek"));
    EXPECT_TRUE(fs::exists(dir / "sur.vek"));
    EXPECT_FALSE(fs::exists(dir / "fuera.vek"));
    EXPECT_TRUE(fs::is_empty(dir / "trabajo"));
    fs::remove_all(dir);
}

// entidad copies an entity into the layer, matching a block insertion by block name. A layer or a
// block as the source throws, and so does a target drawing that lacks the block.
TEST(vekcap, EntitiesCopyAcrossDrawingsAndLayersWriteTheirText)
{
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    Cdibujo& d = vek->dibujo();
    // A block insertion copied from another drawing takes this drawing's block of that name.
    EXPECT_EQ(
        con_dibujo(
            host, *vek.get(),
            "var o = Cvek(); o.bloque('X'); o.bloque('ARB').circulo(0, 0, 5);"
            "var c = o.capa('A'); c.bloque(10, 20, 'ARB', -1, 0, 0, 'pino');"
            "c.polilinea([1, 1, 2, 2], 'camino');"
            "d.bloque('ARB'); var e = d.capa('B');"
            "var r = [e.entidad(c.geol(0).entl(0)), e.entidad(c.geol(1).entl(0)),"
            " f(function(){return e.entidad(c);}), f(function(){return e.entidad(o.bloque(1));})];"
            "var sin = Cvek(); sin.capa('Z');"
            "r.push(f(function(){return sin.capa(1).entidad(c.geol(0).entl(0));}));"
            "return r.join(',');"),
        "0,0,E,E,E");
    const std::vector<Cgeo>& l = d.capl[0].geol;
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].tip, 'B');
    EXPECT_EQ(l[0].bloi, 1); // "ARB" is block 2 there and 1 here
    EXPECT_EQ(l[0].punl, (Cpuntos{{10, 20}}));
    EXPECT_STREQ(l[0].texto(0), "pino");
    EXPECT_STREQ(l[1].texto(0), "camino");
    // The layer as the native file writes it.
    const std::string datos = con_dibujo(host, *vek.get(), "return d.capa('B').datos();");
    EXPECT_EQ(datos.rfind("C|B|B|", 0), 0u) << datos;
    EXPECT_NE(datos.find("camino"), std::string::npos) << datos;
}

TEST(basVEK, ReadSaveAndMergeFiles)
{
    const fs::path dir = fs::temp_directory_path() / ("basvek_f_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string plano = (dir / "a.vek").string();
    Chost_graficos host;
    // e merges the two saved layers after its own C, so capa(2) is A. Reading the file back leaves
    // d with the two saved layers, and a missing file returns nonzero.
    EXPECT_EQ(host.valor("var d = Cvek(); d.capa('A').rectangulo(0, 0, 10, 10); d.capa('B');"
                         "d.capa('B').circulo(5, 5, 1);"
                         "var e = Cvek(); e.capa('C').polilinea([0, 0, 1, 1]);"
                         "[d.graba('" +
                         plano + "'), e.agrega('" + plano +
                         "'), e.capn(),"
                         " e.capa(2).cod(), d.lee('" +
                         plano +
                         "'), d.capn(), d.arc() != '',"
                         " d.lee('" +
                         (dir / "no.vek").string() + "') != 0].join(',')"),
              "0,0,3,A,0,2,true,true");
    fs::remove_all(dir);
}

TEST(basVEK, VariablesSettingsAndEnvelopes)
{
    Chost_graficos host;
    Ref<basVEK> vek(new basVEK(&host));
    Cdibujo& d = vek->dibujo();
    // Each m setting is stored as given, 7 to 16. var_acapas spreads the entities over new layers
    // by the value of zona, the last layer being coded norte. pro_envolvente builds one geometry
    // in ENV and throws without a target. libera drops every layer but keeps the settings.
    EXPECT_EQ(con_dibujo(host, *vek.get(),
                         "var r = [];"
                         "var m = ['mbyn', 'mbro', 'mxyz', 'meje', 'mtex', 'mrtf', 'mblo', 'msel',"
                         " 'mref', 'mcal'];"
                         "for (var i = 0; i < m.length; i++) { d[m[i]](i + 7); r.push(d[m[i]]()); }"
                         "var c = d.capa('A'); c.rectangulo(0, 0, 10, 10, 'zona=norte;uso=1');"
                         "c.rectangulo(10, 0, 20, 10, 'zona=sur;uso=1');"
                         "r.push(d.var_acapas('zona'), d.capn() > 1, d.var_elimina('uso'),"
                         " f(function(){return d.capa(d.capn()).cod() + ':' + "
                         "d.capa(d.capn()).geol(0).entl(0).tex();}),"
                         " f(function(){return d.pro_envolvente('A', 'ENV');}), "
                         "f(function(){return d.capa('ENV').geon();}),"
                         " f(function(){return d.pro_envolvente('A');}));"
                         "d.libera(); r.push(d.capn(), d.mcal());"
                         "return r.join(',');"),
              "7,8,9,10,11,12,13,14,15,16,0,true,0,norte:,0,1,E,0,16");
    EXPECT_EQ(d.mbyn, 7);
    EXPECT_EQ(d.mcal, 16);
}
