/*
 * Tests for importing SVG text into a drawing. Each group's path rings become one 'L' geometry in
 * a layer "SVG", and the group's code and name attributes become its text. Coordinates are flipped
 * in y and multiplied by 1000, measured from an origin counted in thousands of input units.
 */
#include "framework/drawing/veksvg.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/drawing/dibujo.h"

namespace
{

// Passes the string's bytes with their length, so no terminator is needed.
int importa(const std::string& t, Cdibujo& d)
{
    return importa_svg(t.data(), t.size(), d);
}

} // namespace

TEST(Svg, ImportsAGroupIntoMillimetresFromTheOrigin)
{
    Cdibujo d;
    // The ring runs (1000,-2000), (2000,-2000), (2000,-1000), (1000,-1000). With y negated the
    // lowest corner is (1000,1000), giving refx 1 and refy 1. Each point less that origin, times
    // 1000, gives the expected list.
    ASSERT_EQ(importa("<svg><g NOMBRE=\"Madrid\" PROVMUN=\"28079\"><path "
                      "d=\"M1000,-2000l1000,0l0,1000l-1000,0Z\"/></g></svg>",
                      d),
              0);
    ASSERT_EQ(d.capl.size(), 1u);
    EXPECT_EQ(d.capl[0].cod, "SVG");
    ASSERT_EQ(d.orden_capas.l.size(), 1u);
    EXPECT_EQ(d.orden_capas.l[0].indice, 1);
    const Cgeo& g = d.capl[0].geol.at(0);
    EXPECT_EQ(g.tip, 'L');
    ASSERT_EQ(g.datl, std::vector<int32_t>{-4});
    // The code attribute comes first, then a separator byte and the name.
    EXPECT_EQ(g.texl[0], "28079\xB7Madrid");
    EXPECT_EQ(d.refx, 1);
    EXPECT_EQ(d.refy, 1);
    EXPECT_EQ(g.punl, (Cpuntos{{0, 1000000}, {1000000, 1000000}, {1000000, 0}, {0, 0}}));
}

TEST(Svg, CodesOutlinesAndEndsOfScan)
{
    struct Caso {
        const char* id;
        const char* svg;
        std::vector<int32_t> datos;
        const char* texto0;
    };
    // A group with no path stops the scan, and so does unreadable input. In both cases, and for a
    // ring never closed with Z, the layer still holds one geometry with no data.
    const Caso casos[] = {
        {"cod_prov",
         "<g COD_PROV=\"28\" CODCOMU=\"13\"><path d=\"M0,0l10,0l0,10Z\"/></g>",
         {-3},
         "28\xB7"},
        {"two rings", "<g><path d=\"M0,0l10,0l0,10Z M100,100l5,0Z\"/></g>", {-3, -2}, "\xB7"},
        {"no path ends",
         "<g NOMBRE=\"A\"></g><g NOMBRE=\"B\"><path d=\"M0,0l1,0Z\"/></g>",
         {},
         nullptr},
        {"garbage", "<<<g</g\"\"", {}, nullptr},
        {"open tail dropped", "<g><path d=\"M0,0l1,0l1,1\"/></g>", {}, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cdibujo d;
        ASSERT_EQ(importa(c.svg, d), 0);
        const Cgeo& g = d.capl.at(0).geol.at(0);
        EXPECT_EQ(g.datl, c.datos);
        if (c.texto0) {
            EXPECT_EQ(g.texl.at(0), c.texto0);
        }
    }
    // The second ring starts again from absolute coordinates.
    Cdibujo d;
    ASSERT_EQ(importa("<g><path d=\"M0,0l10,0l0,10Z M100,100l5,0Z\"/></g>", d), 0);
    const Cgeo& g = d.capl[0].geol[0];
    // M100,100 after Z is absolute: 100 units right and, with y flipped, 100 down, each times
    // 1000.
    EXPECT_EQ(g.punl[3].x - g.punl[0].x, 100000);
    EXPECT_EQ(g.punl[3].y - g.punl[0].y, -100000);
}

TEST(Svg, FileThroughTheDrawingLoader)
{
    Cdibujo d;
    // A missing file fails and leaves no layers.
    EXPECT_NE(d.importa("/no/existe.svg", nullptr, nullptr), 0);
    EXPECT_TRUE(d.capl.empty());
}
