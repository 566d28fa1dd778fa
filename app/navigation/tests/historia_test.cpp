/*
 * Tests quick search. texto_busqueda builds the shown query from a Cbusqueda_rapida (type, class,
 * code, summary) and Cajustes_busqueda. consulta_busqueda builds the same query with LIKE ? and
 * returns the bound texts. Chistoria_busqueda keeps recent searches as "~"-joined entries.
 */
#include "app/navigation/historia.h"

#include <gtest/gtest.h>

TEST(BusquedaRapida, QueryTexts)
{
    struct Caso {
        const char* id;
        int32_t tipo, clase;
        const char* codigo;
        const char* resumen;
        bool codres;
        const char* consulta;
    };
    // tipo -1 adds no type condition. clase 0 adds no class condition, while 3 adds cla=3. A code
    // gets a trailing "%", and "*" becomes "%". With codigo_y_resumen false, the code text is
    // searched inside both code and summary.
    const Caso casos[] = {
        {"defaults", 1, 0, "E0", "", true,
         "select ide from con  where  tip=1 and con.cod LIKE \"E0%\" order by cod,ide"},
        {"star kept", 1, 0, "E*1", "", true,
         "select ide from con  where  tip=1 and con.cod LIKE \"E%1\" order by cod,ide"},
        {"summary", 2, 3, "", "mort", true,
         "select ide from con  where  tip=2 and cla=3 and con.res LIKE \"%mort%\" order by "
         "cod,ide"},
        {"code or summary", -1, 0, "mu", "", false,
         "select ide from con  where  (con.cod LIKE \"%mu%\" OR con.res LIKE \"%mu%\")  order "
         "by cod,ide"},
        {"everything", -1, 0, "", "", true, "select ide from con  order by cod,ide"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cbusqueda_rapida b{c.tipo, c.clase, c.codigo, c.resumen};
        Cajustes_busqueda a;
        a.codigo_y_resumen = c.codres;
        EXPECT_EQ(texto_busqueda(b, a), c.consulta);
    }
    // The apostrophe stays in the bound value "E0'1%", and the query text carries only "?".
    Cbusqueda_rapida b{1, 0, "E0'1", ""};
    std::vector<std::string> v;
    EXPECT_EQ(consulta_busqueda(b, Cajustes_busqueda{}, v),
              "select ide from con  where  tip=1 and con.cod LIKE ? order by cod,ide");
    EXPECT_EQ(v, (std::vector<std::string>{"E0'1%"}));
}

// After 26 additions only the newest 25 remain, with C25 first and C0 gone. Adding C10 again moves
// it to the front. Entries read tipo~clase~codigo~resumen, and lee_entrada accepts an entry that
// lacks the summary field.
TEST(BusquedaRapida, HistoryKeepsTwentyFiveDistinctEntries)
{
    Chistoria_busqueda h;
    for (int i = 0; i < 26; ++i)
        h.agrega({1, 0, "C" + std::to_string(i), ""});
    ASSERT_EQ(h.entradas().size(), 25u);
    EXPECT_EQ(h.entradas().front(), "1~0~C25~");
    EXPECT_EQ(h.entradas().back(), "1~0~C1~") << "the first search dropped out";
    h.agrega({1, 0, "C10", ""});
    EXPECT_EQ(h.entradas().front(), "1~0~C10~");
    EXPECT_EQ(h.entradas().size(), 25u) << "moved, not duplicated";
    const Cbusqueda_rapida e = Chistoria_busqueda::lee_entrada("2~3~AB");
    EXPECT_EQ(e.tipo * 10 + e.clase, 23);
    EXPECT_EQ(e.codigo, "AB");
    EXPECT_EQ(e.resumen, "");
    const Cbusqueda_rapida v = Chistoria_busqueda::lee_entrada("");
    EXPECT_EQ(v.tipo + v.clase, 0);
}
