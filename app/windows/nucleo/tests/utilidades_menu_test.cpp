/*
 * Checks how script names are sorted into the five utility menus and given command ids, and how
 * clasifica_utilidad reads a name's prefix. Each plan is turned into text, so one comparison
 * covers the submenu, id and separator of every placement.
 */
#include "app/windows/nucleo/utilidades_menu.h"

#include <gtest/gtest.h>

namespace
{

// Builds entries that carry only a name and a caption made of "T " plus the name, which is all the
// planner reads here.
std::vector<Centrada_prg> entradas(std::initializer_list<const char*> nombres)
{
    std::vector<Centrada_prg> r;
    for (const char* n : nombres) {
        Centrada_prg e;
        e.nombre = n;
        e.titulo = std::string("T ") + n;
        r.push_back(e);
    }
    return r;
}

// Writes each placement as "submenu:id ", with "- " in front when a separator goes before it.
std::string plan_texto(const std::vector<Cutilidad_menu>& plan)
{
    std::string s;
    for (const Cutilidad_menu& u : plan)
        s += (u.separador ? std::string("- ") : std::string()) + std::to_string(u.submenu) + ":" +
             std::to_string(u.id) + " ";
    return s;
}

} // namespace

TEST(PlanificaUtilidades, GroupsByTheSeventhCharacter)
{
    const auto plan = planifica_utilidades(entradas({"qubcon1a", "qubcon1b", "qubcon2a"}), true);
    EXPECT_EQ(plan_texto(plan), "915:11000 915:11001 - 915:11100 ");
    EXPECT_EQ(plan[2].nombre, "qubcon2a");
    EXPECT_EQ(plan[2].titulo, "T qubcon2a");
}

// Entries with unknown group letters, another prefix or fewer than six characters ("qubco") are
// dropped. The second export entry continues its own menu's count at 13001, although entries of
// other menus came between.
TEST(PlanificaUtilidades, MenusCountApartAndCapitalsClassifyAlike)
{
    const auto plan =
        planifica_utilidades(entradas({"QUBCON1a", "qubpro1x", "qubexp9a", "QubImp1a", "qubctl1a",
                                       "qubexp9b", "qubxyz1a", "otro1234", "qubco"}),
                             true);
    EXPECT_EQ(plan_texto(plan), "915:11000 925:12000 931:13000 932:14000 926:15000 931:13001 ");
}

TEST(PlanificaUtilidades, WithoutTheUtilityMenusOnlyExportAndImportRemain)
{
    const auto plan = planifica_utilidades(
        entradas({"qubcon1a", "qubpro1a", "qubctl1a", "qubexp1a", "qubimp1a", "qubimp2a"}), false);
    EXPECT_EQ(plan_texto(plan), "931:13000 932:14000 - 932:14100 ");
}

TEST(ClasificaUtilidad, Prefixes)
{
    EXPECT_EQ(clasifica_utilidad("qubcon"), 0);
    EXPECT_EQ(clasifica_utilidad("QUBPRO1"), 1);
    EXPECT_EQ(clasifica_utilidad("qubctl1"), 2);
    EXPECT_EQ(clasifica_utilidad("qubexp1"), 3);
    EXPECT_EQ(clasifica_utilidad("qubimp1"), 4);
    EXPECT_EQ(clasifica_utilidad("qubxxx1"), -1);
    EXPECT_EQ(clasifica_utilidad("xubcon1"), -1);
    EXPECT_EQ(clasifica_utilidad(""), -1);
    EXPECT_EQ(clasifica_utilidad(nullptr), -1);
}
