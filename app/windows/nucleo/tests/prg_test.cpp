/*
 * Tests the readers of .prg lists. The first line must be exactly IMPIND20010305 or the older
 * IMPIND211097; anything else, an empty file included, gives "Formato incorrecto". Other lines are
 * fields split at '|', and the cases show blank lines skipped, blanks and carriage returns
 * trimmed, and a missing title replaced by the file name. lee_favoritos_archivo fills a list with
 * file and title pairs and returns null or an error text. lee_prg fills Centrada_prg entries with
 * kind and icon.
 */
#include "app/windows/nucleo/prg.h"

#include <gtest/gtest.h>

#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{

// Joins the list texts with '|', so a pair list reads file|title|file|title.
std::string textos(const Clistex& l)
{
    std::string s;
    for (int i = 0; i < l.numero(); ++i)
        s += std::string(i ? "|" : "") + l.texto(i);
    return s;
}

struct CasoPrg {
    const char* id;
    const char* archivo;
    int estado;
    const char* lista; // favourites list joined with '|', or the error
};

// '\xB6' is the pilcrow that stands for '|' inside a field.
const CasoPrg CASOS_PRG[] = {
    {"1.1", "IMPIND20010305\n", 0, ""},
    {"1.2", "IMPIND20010305\r\n1|a.xjs|Obra|0\r\n\r\n  1|b.xjs|Mediciones|3  \r\n", 0,
     "a.xjs|Obra|b.xjs|Mediciones"},
    {"1.3", "IMPIND20010305\n1|sin.xjs\n1|con.xjs|T\n", 0, "sin.xjs|sin.xjs|con.xjs|T"},
    {"1.4", "IMPIND20010305\n1|a.xjs|Listado ~~\n", 0, "a.xjs|Listado ~~"},
    {"1.5",
     "IMPIND20010305\n1|a\xB6"
     "b.xjs|Uno\xB6"
     "dos\n",
     0,
     "a\xB6"
     "b.xjs|Uno\xB6"
     "dos"},
    {"1.6", "IMPIND20010305\n1\n7|solo\n", 0, "solo|solo"},
    {"2.1", "IMPIND211097\n-1|no.xjs|No\n0|si.xjs|Si\n", 0, "si.xjs|Si"},
    {"2.2", "IMPIND211097\r\n5|a.xjs|A\r\n", 0, "a.xjs|A"},
    {"3.1", "IMPIND2001030\n1|a.xjs|A\n", -1, "Formato incorrecto"},
    {"3.2", "", -1, "Formato incorrecto"},
    {"3.3", " IMPIND20010305\n", -1, "Formato incorrecto"},
};

} // namespace

TEST(LeeFavoritos, Casos)
{
    CarpetaPrueba t;
    for (const CasoPrg& c : CASOS_PRG) {
        SCOPED_TRACE(c.id);
        t.escribe("favoritos.prg", c.archivo);
        Clistex l;
        // This stale entry must be gone after every read, successful or not.
        l.agrega("viejo");
        const char* r = lee_favoritos_archivo((t / "favoritos.prg").c_str(), l);
        if (c.estado == 0) {
            EXPECT_EQ(r, nullptr) << (r ? r : "");
            EXPECT_EQ(textos(l), c.lista);
            EXPECT_EQ(l.numero() % 2, 0); // always pairs
        } else {
            ASSERT_NE(r, nullptr);
            EXPECT_STREQ(r, c.lista);
            EXPECT_EQ(l.numero(), 0);
        }
    }
}

TEST(LeeFavoritos, MissingFileGivesTheOpenErrorAndAnEmptyList)
{
    CarpetaPrueba t;
    Clistex l;
    l.agrega("viejo");
    const char* r = lee_favoritos_archivo((t / "no.prg").c_str(), l);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(std::string(r), "");
    EXPECT_EQ(l.numero(), 0);
}

TEST(LeePrg, KeepsKindsIconsAndLeavesTheOutputOnFailure)
{
    CarpetaPrueba t;
    t.escribe("a.prg", "IMPIND20010305\n3|qubcon1a|Uno|7\n2|qubexp1b|Dos\n");
    std::vector<Centrada_prg> e;
    ASSERT_EQ(lee_prg((t / "a.prg").c_str(), e), 0);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].tipo, 3);
    EXPECT_EQ(e[0].icono, 7);
    EXPECT_EQ(e[1].icono, 0);
    t.escribe("a.prg", "IMPIND211097\n4|qubcon1a|Uno|7\n");
    ASSERT_EQ(lee_prg((t / "a.prg").c_str(), e), 0);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].tipo, 0); // the older format keeps no kind
    t.escribe("a.prg", "OTRO\n");
    EXPECT_NE(lee_prg((t / "a.prg").c_str(), e), 0);
    // A failed read leaves the entries of the previous read in place.
    EXPECT_EQ(e.size(), 1u);
}

TEST(LeePrg, LongLinesAreCutAt255)
{
    CarpetaPrueba t;
    t.escribe("a.prg", "IMPIND20010305\n1|a.xjs|" + std::string(400, 'x') + "\n");
    std::vector<Centrada_prg> e;
    ASSERT_EQ(lee_prg((t / "a.prg").c_str(), e), 0);
    ASSERT_EQ(e.size(), 1u);
    // The line is cut at 255 characters. "1|a.xjs|" takes 8 of them, leaving 247 for the title.
    EXPECT_EQ(e[0].titulo.size(), 255u - 8u);
}
