// The utility menus rebuilt from "carpetas.prg" on a menu bar: ids, separators, fixed items
// kept, old scripts replaced, and an unreadable file leaving the menus as they were.
#include "app/windows/menus_informes.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/sys/programa.h"
#include "framework/sys/tests/carpeta_prueba.h"
#include "framework/ui/menu.h"

namespace
{

// The items of a submenu as "id" or "-" for separators.
std::string items(Cmenu& barra, int32_t submenu)
{
    // Returns "?" when the id is not on the bar or has no submenu, so a missing menu never
    // compares equal to an item list.
    Celemento_menu* e = barra.busca(submenu);
    if (!e || !e->submenu)
        return "?";
    std::string s;
    for (int i = 0; i < e->submenu->numero(); ++i) {
        const Celemento_menu* x = e->submenu->elemento(i);
        // An element without text counts as a separator and shows as "-"; an empty submenu yields
        // "".
        s += (i ? " " : "") + (x->texto ? std::to_string(x->id) : std::string("-"));
    }
    return s;
}

} // namespace

class MenusInformes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both program folders point inside the temporary folder, so escribe's
        // "priv/Informes/carpetas.prg" is the file the tests rebuild from.
        pon_programa((t / "pub").c_str(), (t / "priv").c_str(), nullptr);
        pon_carpeta_informes("");
        ASSERT_EQ(barra.crea(0), 1);
        barra.submenu(915, "&Utilidades de concepto", nullptr, 2);
        Cmenu* pro = barra.submenu(925, "&Utilidades de proyecto", nullptr, 2);
        pro->inserta(9250, "Fijo", nullptr, 2);
        // This fixed separator, with its own id, must survive the rebuild next to item 9250.
        pro->separador(92500, 3);
        barra.submenu(926, "Utilidades de &Control", nullptr, 2);
        Cmenu* exp = barra.submenu(931, "Menú &Exporta", nullptr, 2);
        exp->inserta(9350, "Exporta &FIEBDC-3", nullptr, 2);
        // This separator has id 0 and is expected to remain after the export scripts are removed.
        exp->separador(0, 3);
        barra.submenu(932, "Menú &Importa", nullptr, 2);
    }
    // Clears the program folders so later tests do not read this temporary folder.
    void TearDown() override { pon_programa("", "", nullptr); }
    void escribe(const std::string& texto) { t.escribe("priv/Informes/carpetas.prg", texto); }

    CarpetaPrueba t;
    Cmenu barra;
    Cutilidades_ventana u;
};

TEST_F(MenusInformes, ScriptsGetTheirIdsAndGroupsAreSeparated)
{
    escribe("IMPIND20010305\n0|qubcon1a.xjs|Uno|3\n0|qubcon1b.xjs|Dos|0\n"
            "0|qubcon2a.xjs|Tres|0\n0|qubpro1a.xjs|Proyecto|0\n0|qubexp1a.xjs|Exporta|0\n");
    // Expected: the con scripts fill 915 from 11000; the second group starts after a separator at
    // 11100. The pro and exp scripts get 12000 and 13000.
    menus_informes(barra, true, u);
    EXPECT_EQ(items(barra, 915), "11000 11001 - 11100");
    EXPECT_EQ(items(barra, 925), "9250 - 12000");
    EXPECT_EQ(items(barra, 931), "9350 - 13000");
    EXPECT_STREQ(u.nombre(11100), "qubcon2a.xjs");
    EXPECT_STREQ(u.nombre(13000), "qubexp1a.xjs");
    // Only two scripts share group 1, so 11002 is never assigned.
    EXPECT_EQ(u.nombre(11002), nullptr);
    Celemento_menu* uno = barra.busca(11000);
    ASSERT_NE(uno, nullptr);
    EXPECT_STREQ(uno->texto, "Uno");
    ASSERT_NE(uno->icono, nullptr);
    // The icon path must end in the eight characters "icotip16", which comes from the last field
    // 3; field 0 gives no icon.
    EXPECT_EQ(std::string(uno->icono).find("icotip16"), std::string(uno->icono).size() - 8);
    EXPECT_EQ(barra.busca(11001)->icono, nullptr);

    // A new file replaces the scripts and keeps the fixed items.
    escribe("IMPIND20010305\n0|qubpro7z.xjs|Otro|0\n");
    menus_informes(barra, true, u);
    EXPECT_EQ(items(barra, 915), "");
    EXPECT_EQ(items(barra, 925), "9250 - 12000");
    EXPECT_EQ(items(barra, 931), "9350 -");
    EXPECT_STREQ(u.nombre(12000), "qubpro7z.xjs");
    EXPECT_EQ(u.ides.size(), 1u);

    // An unreadable file empties the lists and leaves the menus.
    escribe("OTRO\n");
    // A header without the expected prefix clears the id and name lists but removes no menu item.
    menus_informes(barra, true, u);
    EXPECT_EQ(items(barra, 925), "9250 - 12000");
    EXPECT_EQ(u.ides.size(), 0u);
    EXPECT_EQ(u.nombres.numero(), 0);
}

TEST_F(MenusInformes, WithoutTheUtilityMenusOnlyExportAndImportChange)
{
    // The line marked -1 is expected to be skipped, so 14000 goes to qubimp1b, and with false menu
    // 915 is left untouched.
    escribe("IMPIND211097\n0|qubcon1a.xjs|Uno|0\n-1|qubimp1a.xjs|No|0\n0|qubimp1b.xjs|Si|0\n");
    menus_informes(barra, false, u);
    EXPECT_EQ(items(barra, 915), "");
    EXPECT_EQ(items(barra, 932), "14000");
    EXPECT_STREQ(u.nombre(14000), "qubimp1b.xjs");
}
