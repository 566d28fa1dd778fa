/*
 * Tests the toolbar built from a menu. A menu is filled with items and icons, and id lists are
 * stored under the "actual" section. compone_barra turns the active list into layout lines, and
 * the Cpanbar_listas panel edits that list and stores it. Each test calls limpia before and after,
 * so stored configurations never carry from one test to the next.
 */
#include "framework/ui/barra.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/persona.h"
#include "framework/sys/regini.h"
#include "framework/ui/menu.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

// The icon texts are copied unchanged into the expected layout lines, so they are compared byte
// for byte.
const char* const ICONO_A = "\xA1\xA1"
                            "01001616BAR2";
const char* const ICONO_B = "\xA1\xA1"
                            "05001616BAR2";
// Default button list. The expected ids {10, 0, 11} and the separator line between the two buttons
// show that 0 stands for a separator and that the list ends at -1.
const std::int32_t DEFECTO[] = {10, 0, 11, -1};

// Items 10 and 11 have icons and 12 has none. Group 20 holds item 21, which has an icon, so the
// tests can cover every case in which an id is skipped.
void llena(Cmenu& m)
{
    m.crea(1);
    m.inserta(10, "Abrir", ICONO_A, 3);
    m.inserta(11, "Grabar", ICONO_B, 3);
    m.inserta(12, "Sin icono", nullptr, 3);
    Cmenu* s = m.submenu(20, "Herramientas", nullptr, 3);
    s->inserta(21, "Calculadora", ICONO_A, 1);
}

// Empty text in every toolbar key makes the next read fall back to DEFECTO.
void limpia()
{
    for (const char* k : {"barraN", "barra", "barra1", "barra2", "barra_defecto"})
        inigraba("actual", k, "");
}

// Composes under parent 7. Every line begins with "7", and the last one, "7\tN,,-1", always closes
// the list.
std::vector<std::string> lineas(Cmenu& m)
{
    Clistex l;
    compone_barra(l, m, 7, DEFECTO);
    std::vector<std::string> v;
    for (int i = 0; i < l.numero(); ++i)
        v.emplace_back(l.texto(i));
    return v;
}

} // namespace

TEST(Barra, EmptyConfigurationShowsTheBuiltInButtons)
{
    limpia();
    Cmenu m;
    llena(m);
    // Button 10, a separator, button 11, then the closing line.
    const std::vector<std::string> esperadas = {
        std::string("7  10:Bb2f0,:'") + ICONO_A + "':'Abrir' ", "7  SV,,:2:2",
        std::string("7  11:Bb2f0,:'") + ICONO_B + "':'Grabar' ", "7\tN,,-1"};
    EXPECT_EQ(lineas(m), esperadas);
    // Ids without an item or without an icon are skipped.
    graba_ids_barra(0, {12, 99, 21});
    EXPECT_EQ(lineas(m), (std::vector<std::string>{
                             std::string("7  21:Bb2f0,:'") + ICONO_A + "':'Calculadora' ",
                             "7\tN,,-1"}));
    // Configuration index 1 is shown as number 2.
    EXPECT_EQ(nombre_barra(1), "Configuración 2");
    limpia();
}

// The changes are stored as they are made: a later start reads them back.
TEST(Barra, CustomisingStoresTheListAndCancelRestoresIt)
{
    limpia();
    Cguion g;
    Cmenu m;
    llena(m);
    {
        // Nothing is stored, so the panel starts from DEFECTO up to its -1.
        Cpanbar_listas p(m, DEFECTO);
        ASSERT_EQ(p.ids(), (std::vector<std::int32_t>{10, 0, 11}));
        // Available: Abrir, Grabar, the group Herramientas, Calculadora, the separator.
        ASSERT_EQ(p.disponibles.size(), 5u);
        // Entry 2 of the available list is the group Herramientas.
        EXPECT_TRUE(p.grupos[2]);
        // Traced: Calculadora goes in at position 3, giving {10,0,11,21}. Two separators at
        // position 0 give {0,0,10,0,11,21}. baja(2) swaps positions 2 and 3.
        p.agrega(3, {3});
        p.separador(0);
        p.separador(0);
        p.baja(2);
        EXPECT_EQ(p.ids(), (std::vector<std::int32_t>{0, 0, 0, 10, 11, 21}));
        // Adding what is there changes nothing and warns once.
        persona().agrega_respuesta(0, nullptr, "dia");
        p.agrega(0, {0});
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
        EXPECT_EQ(p.ids(), (std::vector<std::int32_t>{0, 0, 0, 10, 11, 21}));
        // quita(0) gives {0,0,10,11,21}. sube(3) swaps positions 3 and 2, giving the
        // {0,0,11,10,21} read back below.
        p.quita(0);
        p.sube(3);
    }
    Clis guardados(4);
    inilee_enteros("actual", "barra", guardados);
    EXPECT_EQ(guardados.numero(), 5);
    Cpanbar_listas despues(m, DEFECTO);
    EXPECT_EQ(despues.ids(), (std::vector<std::int32_t>{0, 0, 11, 10, 21}));
    // Five entries plus the closing line.
    EXPECT_EQ(lineas(m).size(), 6u);

    despues.quita(0);
    despues.quita(0);
    // cancela goes back to the list as it was when the panel was built, not to the default.
    despues.cancela();
    EXPECT_EQ(Cpanbar_listas(m, DEFECTO).ids(), (std::vector<std::int32_t>{0, 0, 11, 10, 21}));
    despues.lee_defecto();
    EXPECT_EQ(Cpanbar_listas(m, DEFECTO).ids(), (std::vector<std::int32_t>{10, 0, 11}));
    limpia();
}

TEST(Barra, ConfigurationsAndLevels)
{
    limpia();
    Cmenu m;
    llena(m);
    // Configuration 2 holds only Calculadora. After switching to it, the lines are that button
    // plus the closing line.
    graba_ids_barra(2, {21});
    cambia_configuracion_barra(2, nullptr, m, 7, DEFECTO);
    EXPECT_EQ(inilee_entero("actual", "barraN", 0), 2);
    EXPECT_EQ(lineas(m).size(), 2u);
    {
        Cguion g;
        persona().agrega_respuesta(1002, nullptr, "menu");
        Cmensaje boton;
        // The scripted answer 1002 lies inside the id range 1000 to 1010.
        EXPECT_EQ(menu_configuraciones_barra(nullptr, boton, 1000, 1010), 1002);
    }
    aplica_nivel_barra(nullptr, m, 2);
    EXPECT_FALSE(ide_disponible(m, 21, 0)); // level 1 greys it and its submenu
    EXPECT_TRUE(ide_disponible(m, 10, 0));
    EXPECT_TRUE(ide_disponible(m, 0, 5));
    EXPECT_FALSE(ide_disponible(m, 10, 101));
    EXPECT_EQ(busca_menu_ide(&m, 21, 1), m.busca(20)->submenu);
    EXPECT_EQ(busca_menu_ide(&m, 21, 0), nullptr);
    limpia();
}

TEST(Barra, DialogActionsAndCancel)
{
    limpia();
    Cmenu m;
    llena(m);
    std::vector<std::int32_t> durante;
    int r = -9;
    {
        // The lambda runs on the dialog once it opens. The three orders leave the stored list at
        // {0,10,0,11} while it is up, and order 1001 then cancels back to the default.
        Cpersona_prueba p([&](Hventana h) {
            auto* v = dynamic_cast<Cventana*>(control_de(h));
            ASSERT_NE(v, nullptr);
            for (std::int32_t id : {1010, 1011, 1010}) {
                Cmensaje o(h, WM_ORDEN, static_cast<std::uintptr_t>(id), 0, id);
                v->mensaje(o);
            }
            durante = ids_barra(0, DEFECTO);
            Cmensaje cancela(h, WM_ORDEN, 1001, 0, 1001);
            v->mensaje(cancela);
        });
        r = personaliza_barra(nullptr, m, 7, DEFECTO);
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(durante, (std::vector<std::int32_t>{0, 10, 0, 11}));
    EXPECT_EQ(ids_barra(0, DEFECTO), (std::vector<std::int32_t>{10, 0, 11}));
    limpia();
}
