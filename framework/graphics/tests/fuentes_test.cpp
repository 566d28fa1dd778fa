/*
 * Checks that Windows face names map to installed families, and that text measured in those
 * families stays at fixed pixel sizes.
 */
#include "framework/graphics/fuentes.h"

#include <QFontInfo>
#include <cstring>

#include <gtest/gtest.h>

#include "framework/graphics/intern/pintor.h"
#include "framework/graphics/tests/prueba.h"

// The stand-in families are pinned: every text measurement of the tests rests on them.
TEST(Fuentes, WindowsFacesMapToInstalledMetricCompatibleFamilies)
{
    struct Caso {
        const char* cara;
        int familia;
        const char* instalada;
    };
    // Case and trailing spaces are ignored, and an unknown face falls back to Liberation Sans. An
    // empty face picks a family from the familia code.
    constexpr Caso CASOS[] = {
        {"Arial", 0, "Liberation Sans"},
        {"arial ", 0, "Liberation Sans"},
        {"Times New Roman", 0, "Liberation Serif"},
        {"Courier New", 0, "Liberation Mono"},
        {"Verdana", 0, "DejaVu Sans"},
        {"Tahoma", 0, "DejaVu Sans Condensed"},
        {"MS Sans Serif", 0, "Liberation Sans"},
        {"", 0x31, "Liberation Mono"},
        {"", 0x12, "Liberation Serif"},
        {"Fuente inexistente", 0, "Liberation Sans"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.cara);
        QString f = familia_fuente(c.cara, c.familia);
        EXPECT_EQ(f.toStdString(), c.instalada);
        Cfuente_qt d;
        d.familia = f;
        // QFontInfo names the family Qt actually resolved, so a difference means the family is not
        // installed.
        EXPECT_EQ(QFontInfo(fuente_de(d)).family(), f) << "family not installed";
    }
}

TEST(Fuentes, MeasurementsArePinned)
{
    Cdibdc dc;
    lienzo_blanco(dc, 10, 10);
    LOGFONT lf;
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "Arial");
    dc.hdc->SelectFont(lf);
    TEXTMETRIC tm;
    dc.hdc->GetTextMetrics(tm);
    // Arial at -13 gives a 15-pixel cell: 12 pixels above the baseline and 3 below.
    EXPECT_EQ(tm.tmAscent, 12);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(dc.hdc->GetTextExtentPoint32("Hola mundo", -1).x, 70);
    std::strcpy(lf.lfFaceName, "Courier New");
    dc.hdc->SelectFont(lf);
    EXPECT_EQ(dc.hdc->GetTextExtentPoint32("0123456789", -1).x, 78);
    // For Liberation Sans at weight 400, a fourth argument of 15 gives 13, and 0 leaves 16.
    EXPECT_EQ(em_de_altura(QStringLiteral("Liberation Sans"), 400, false, 15, 16), 13);
    EXPECT_EQ(em_de_altura(QStringLiteral("Liberation Sans"), 400, false, 0, 16), 16);
}
