/*
 * Exercises venH column headers placed in a Ventana_dueno owner that records every notification,
 * read back with de(message, code). The helpers build a header of id 5 from kind letters and a
 * column definition, click it at a given x, find a column's middle, and reset the three
 * saved-state keys under "venH" so each test starts from the layout defaults. The tests cover
 * proportional widths, the saved width and order strings, sorting by click and Ctrl+click, and
 * border double-clicks and drags. They also cover moving columns past frozen ones, named
 * configurations, the field selector, the hover tip under a fake clock, horizontal scrolling,
 * group headers and the window's shortcuts.
 */
#include "framework/ui/venH.h"

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "dueno_controles.h"
#include "framework/core/persona.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venTIP.h"

namespace
{

// A header of id 5 in a window named `nombre` (its qualified name "<nombre>.1.5": the
// window's layout container is 1), with its column definition.
std::unique_ptr<Ventana_dueno> con_cabecera(const char* nombre, const char* letras,
                                            const char* columnas,
                                            std::vector<std::string> claves = {})
{
    // For letras "HS" and columnas "A,7 B,11 C,13" this gives "1  5:HS,,300,24\n5 A,7 B,11 C,13":
    // a header 300 by 24 in container 1, then the line defining its columns.
    const std::string lineas = std::string("1  5:") + letras + ",,300,24\n5 " + columnas;
    return std::unique_ptr<Ventana_dueno>(
        crea_dueno(lineas.c_str(), nombre, nullptr, std::move(claves)));
}

venH* cabecera(Ventana_dueno& v)
{
    return dynamic_cast<venH*>(v.busca_id(5));
}

void clic(venH* h, int x, std::uintptr_t teclas = 0)
{
    // Both events hit row 5 of the header; the modifier keys go on the press together with
    // MK_LBUTTON and alone on the release.
    envia_mensaje(h->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON | teclas, empaqueta(x, 5));
    envia_mensaje(h->m_hwnd, WM_LBUTTONUP, teclas, empaqueta(x, 5));
}

int centro(venH* h, int posicion)
{
    return (h->columna(posicion).izq + h->columna(posicion).der) / 2;
}

void borra_estado(const char* nombre)
{
    // The three keys are the name followed by a dot, with no prefix, with "pos." and with "scr.";
    // writing nullptr under each is how these tests reset what an earlier run saved there.
    for (const char* f : {"%s.", "pos.%s.", "scr.%s."}) {
        char clave[128];
        std::snprintf(clave, sizeof clave, f, nombre);
        inigraba("venH", clave, nullptr);
    }
}

} // namespace

TEST(venH, ProportionalColumnsEndExactlyAtTheClientWidth)
{
    borra_estado("Hprop.1.5");
    auto v = con_cabecera("Hprop", "HS", "A,7 B,11 C,13");
    ASSERT_TRUE(v);
    venH* h = cabecera(*v);
    ASSERT_EQ(h->m_nombre, "Hprop.1.5");
    const int w = rect_cliente(h->m_hwnd).ancho;
    ASSERT_GT(w, 0);
    EXPECT_EQ(h->columna(0).izq, 0);
    // The weights add up to 7 + 11 + 13 = 31, so A ends at w × 7 / 31, e.g. 67 for a width of 300;
    // whatever rounding leaves, the last column still ends exactly at w.
    EXPECT_EQ(h->columna(0).der, w * 7 / 31);
    EXPECT_EQ(h->columna(1).izq, h->columna(0).der);
    EXPECT_EQ(h->columna(2).der, w);
}

TEST(venH, StateIsSavedUnderKeysEndingInADotWithTheOwnersColumnKeys)
{
    borra_estado("Hest.1.5");
    {
        auto v =
            con_cabecera("Hest", "HS", "Código,10 Resumen,20 Precio,·10", {"cod", "res", "pre"});
        ASSERT_TRUE(v);
        ASSERT_EQ(v->de(WM_COMMAND, 16).size(), 1u);
        EXPECT_EQ(cabecera(*v)->ancho(2, 0), 0); // hidden by default
    }
    // Destroying the owner saves the state: widths are stored times 100, so 10 and 20 become 1000
    // and 2000 and the hidden column 0, each after its column key and a comma and followed by a
    // space.
    EXPECT_STREQ(inilee("venH", "Hest.1.5.", ""), "cod,1000 res,2000 pre,0 ");
    EXPECT_STREQ(inilee("venH", "pos.Hest.1.5.", ""), "cod,0 res,1 pre,2 ");
    {
        auto v = con_cabecera("Hest", "HS", "A,10 B,20");
        ASSERT_TRUE(v); // no keys: numbers only
    }
    EXPECT_STREQ(inilee("venH", "Hest.1.5.", ""), "1000 2000 ");
}

TEST(venH, SavedOrderIsRankedAndProportionalWidthsBecomeCharacterWidths)
{
    borra_estado("Hord.1.5");
    inigraba("venH", "pos.Hord.1.5.", "a,3 b,1 c,2 ");
    {
        auto v = con_cabecera("Hord", "HSM", "A,10 B,10 C,10", {"a", "b", "c"});
        ASSERT_TRUE(v);
        // The saved numbers are ranked rather than taken as positions: 3, 1, 2 read back as the
        // order 2, 0, 1.
        EXPECT_EQ(cabecera(*v)->orden_columnas(), (std::vector<int>{2, 0, 1}));
        const auto leidas = v->de(WM_ORDEN, 7);
        ASSERT_EQ(leidas.size(), 1u);
    }
    borra_estado("Hpix.1.5");
    // Widths saved in hundredths become character widths here: 1500 and 2500 give 15 and 25 times
    // the average character width, which is floored at 1.
    inigraba("venH", "Hpix.1.5.", "1500 2500 ");
    auto v = con_cabecera("Hpix", "HSH", "A,10 B,10");
    ASSERT_TRUE(v);
    const int car = std::max(letra_marco(1).ancho_medio, 1);
    EXPECT_EQ(cabecera(*v)->columna(0).ancho, 15 * car);
    EXPECT_EQ(cabecera(*v)->columna(1).ancho, 25 * car);
}

TEST(venH, ClickSortCyclesAndTheOwnerMayRefuse)
{
    borra_estado("Hsort.1.5");
    auto v = con_cabecera("Hsort", "HS", "A,10 B,10 C,10");
    ASSERT_TRUE(v);
    venH* h = cabecera(*v);
    const int x = centro(h, 1);
    // Repeated clicks on the second column step through 2, -2 and 0, then start again at 2.
    for (int esperado : {2, -2, 0, 2}) {
        clic(h, x);
        EXPECT_EQ(h->orden(), esperado);
    }
    // With respuesta_orden set to 1 the owner refuses: the click still asks for -2, the last
    // request below, but the header keeps 2.
    v->respuesta_orden = 1;
    clic(h, x);
    EXPECT_EQ(h->orden(), 2);
    std::vector<std::intptr_t> pedidos;
    for (const Caviso& a : v->de(WM_ORDEN, 1))
        pedidos.push_back(a.valor);
    EXPECT_EQ(pedidos, (std::vector<std::intptr_t>{2, -2, 0, 2, -2}));
}

TEST(venH, ControlClickBuildsMultiColumnSortKeys)
{
    borra_estado("Hmulti.1.5");
    auto v = con_cabecera("Hmulti", "HSo4", "A,10 B,10 C,10 D,10");
    ASSERT_TRUE(v);
    venH* h = cabecera(*v);
    clic(h, centro(h, 3)); // a single sort first: it becomes the first key
    EXPECT_EQ(h->orden(), 4);
    for (int p : {0, 1})
        clic(h, centro(h, p), MK_CONTROL);
    // Each Ctrl+click appends the clicked column's number, counted from 1, after the earlier
    // single sort, and with several keys orden() gives 0.
    EXPECT_EQ(h->claves_orden(), (std::vector<std::int32_t>{4, 1, 2}));
    EXPECT_EQ(h->orden(), 0);
    clic(h, centro(h, 1), MK_CONTROL);
    // A second Ctrl+click on a column already in the keys negates its entry; a third removes it.
    EXPECT_EQ(h->claves_orden(), (std::vector<std::int32_t>{4, 1, -2}));
    clic(h, centro(h, 1), MK_CONTROL);
    EXPECT_EQ(h->claves_orden(), (std::vector<std::int32_t>{4, 1}));
    const auto enviadas = v->de(WM_ORDEN, 6);
    // One WM_ORDEN code 6 list per Ctrl+click: the second holds {4, 1, 2}, the fourth the final
    // {4, 1}.
    ASSERT_EQ(enviadas.size(), 4u);
    EXPECT_EQ(enviadas[1].lista, (std::vector<std::int32_t>{4, 1, 2}));
    EXPECT_EQ(enviadas[3].lista, (std::vector<std::int32_t>{4, 1}));
}

TEST(venH, BorderDoubleClickTakesTheOwnersWidthAtLeast32)
{
    borra_estado("Hborde.1.5");
    auto v = con_cabecera("Hborde", "HS", "A,10 B,10 C,10");
    ASSERT_TRUE(v);
    venH* h = cabecera(*v);
    const int borde = h->columna(0).der - 1;
    v->avisos.clear();
    envia_mensaje(h->m_hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, empaqueta(borde, 5));
    const auto pedidos = v->de(WM_COMMAND, 4);
    ASSERT_EQ(pedidos.size(), 1u);
    // The double-click asks the owner for a width through WM_COMMAND code 4 with value -1; the
    // owner's answer here leaves the width at the 32 minimum.
    EXPECT_EQ(pedidos[0].valor, -1);
    EXPECT_NEAR(h->ancho(0, 0), 32, 1);
    v->ancho_natural_resp = 120;
    envia_mensaje(h->m_hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, empaqueta(h->columna(0).der - 1, 5));
    EXPECT_NEAR(h->ancho(0, 0), 120, 1);
    // After A is widened to 120 the columns are laid out again, so the last one still ends at the
    // client width.
    EXPECT_EQ(h->columna(2).der, rect_cliente(h->m_hwnd).ancho);

    // A border drag sets the width where the button comes up.
    const int d = h->columna(1).der - 1;
    envia_mensaje(h->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, empaqueta(d, 5));
    envia_mensaje(h->m_hwnd, WM_MOUSEMOVE, MK_LBUTTON, empaqueta(d + 20, 5));
    // B's left edge plus 70 gives a width of 70; the move of 20 before the release leaves no
    // trace.
    envia_mensaje(h->m_hwnd, WM_LBUTTONUP, 0, empaqueta(h->columna(1).izq + 70, 5));
    EXPECT_NEAR(h->ancho(1, 0), 70, 1);
}

TEST(venH, ColumnDroppedOnAFrozenColumnLandsRightAfterTheFrozenOnes)
{
    borra_estado("Hmueve.1.5");
    auto v = con_cabecera("Hmueve", "HSM1B1", "A,10 B,10 C,10 D,10");
    ASSERT_TRUE(v);
    venH* h = cabecera(*v);
    v->avisos.clear();
    const int desde = centro(h, 3);
    envia_mensaje(h->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, empaqueta(desde, 5));
    envia_mensaje(h->m_hwnd, WM_MOUSEMOVE, MK_LBUTTON, empaqueta(desde - 40, 5));
    envia_mensaje(h->m_hwnd, WM_MOUSEMOVE, MK_LBUTTON, empaqueta(5, 5));
    envia_mensaje(h->m_hwnd, WM_LBUTTONUP, 0, empaqueta(5, 5));
    EXPECT_EQ(h->orden_columnas(), (std::vector<int>{0, 3, 1, 2}));
    bool movida = false;
    for (const Caviso& a : v->de(WM_COMMAND, 2))
        movida = movida || a.valor == ((2 << 16) | 3);
    EXPECT_TRUE(movida);
    EXPECT_TRUE(v->de(WM_ORDEN, 1).empty()); // a drag is no sort click
    EXPECT_STREQ(inilee("venH", "pos.Hmueve.1.5.", ""), "0 3 1 2 ");

    // A frozen column does not move.
    const int fija = centro(h, 0);
    envia_mensaje(h->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, empaqueta(fija, 5));
    envia_mensaje(h->m_hwnd, WM_MOUSEMOVE, MK_LBUTTON, empaqueta(fija + 150, 5));
    envia_mensaje(h->m_hwnd, WM_LBUTTONUP, 0, empaqueta(fija + 150, 5));
    EXPECT_EQ(h->orden_columnas(), (std::vector<int>{0, 3, 1, 2}));
}

TEST(venH, NamedConfigurationsAreSavedAndReadBackUnderTheirOwnKeys)
{
    borra_estado("Hconf.1.5");
    auto v = con_cabecera("Hconf", "HSMx1", "A,10 B,10 C,10");
    ASSERT_TRUE(v);
    venH* h = cabecera(*v);
    h->pon_ancho_borde(0, 30);
    {
        Cguion g;
        // The name asked for by the menu command is answered with "estrecha" inside a script
        // scope.
        persona().agrega_respuesta(0, "estrecha", nullptr);
        ASSERT_EQ(h->orden_menu(25041), 0);
    }
    // The configuration's state goes under the usual three keys with ".n.estrecha" appended, and
    // its name joins configuraciones().
    const std::string ancho_guardado = inilee("venH", "Hconf.1.5.n.estrecha", "");
    EXPECT_FALSE(ancho_guardado.empty());
    EXPECT_STREQ(inilee("venH", "pos.Hconf.1.5.n.estrecha", ""), "0 1 2 ");
    EXPECT_STREQ(inilee("venH", "scr.Hconf.1.5.n.estrecha", ""), "0");
    ASSERT_EQ(h->configuraciones().numero(), 1);
    EXPECT_STREQ(h->configuraciones().texto(0), "estrecha");

    h->orden_menu(25020); // back to the defaults
    // Back at the defaults A is wider than 60 pixels again, so reading the named configuration has
    // a visible effect.
    EXPECT_GT(h->ancho(0, 0), 60);
    h->orden_menu(25100); // the named one, the variant staying the default
    EXPECT_NEAR(h->ancho(0, 0), 30, 1);
    EXPECT_STREQ(h->variante(), "");
}

TEST(venH, FieldSelectorHidesAColumnAndRestoresTheDefaults)
{
    borra_estado("Hsel.1.5");
    auto v = con_cabecera("Hsel", "HS", "A,10 B,20 C,·10 _interna,5");
    ASSERT_TRUE(v);
    venH* h = cabecera(*v);
    bool hay_oculta = true, hay_interna = true;
    {
        // The callback runs on the open selector dialog: it records whether 2020 is present and
        // unticked and whether 2030 exists, then sends 2010 and 1000, which leave B hidden and
        // close the dialog.
        Cpersona_prueba p([&](Hventana d) {
            auto* s = dynamic_cast<Cventana*>(control_de(d));
            hay_oculta = s->busca_id(2020) != nullptr && s->lee_marca_id(2020) == 0;
            hay_interna = s->busca_id(2030) != nullptr;
            Cmensaje b(d, WM_ORDEN, 2010, 0, 2010);
            s->mensaje(b);
            Cmensaje fin(d, WM_ORDEN, 1000, 0, 1000);
            s->mensaje(fin);
        });
        ASSERT_EQ(h->selector_campos(), 0);
    }
    EXPECT_TRUE(hay_oculta);   // C is offered, unticked
    EXPECT_FALSE(hay_interna); // "_interna" is not offered
    EXPECT_EQ(h->ancho(1, 0), 0);
    // Saved as hundredths: A 10, B now 0, C still hidden at 0, and the internal column's 5 as 500.
    EXPECT_STREQ(inilee("venH", "Hsel.1.5.", ""), "1000 0 0 500 ");
    {
        Cpersona_prueba p([&](Hventana d) {
            auto* s = dynamic_cast<Cventana*>(control_de(d));
            Cmensaje b(d, WM_ORDEN, 1009, 0, 1009); // show all
            s->mensaje(b);
            Cmensaje fin(d, WM_ORDEN, 1000, 0, 1000);
            s->mensaje(fin);
        });
        ASSERT_EQ(h->selector_campos(), 0);
    }
    EXPECT_GT(h->ancho(2, 0), 0);
}

namespace
{
// A fake clock for the tip, advanced by hand: each tick below adds 100 before sending WM_TIMER.
std::uint32_t g_reloj_h = 50000;
std::uint32_t reloj_h()
{
    return g_reloj_h;
}
} // namespace

TEST(venH, HoverTipListsTheAutofiltersAfterTenTicksAndClosesAtFifty)
{
    pon_reloj_tip(reloj_h);
    borra_estado("Htip.1.5");
    auto v = con_cabecera("Htip", "HSi1", "Precio,10 Unidad,10");
    ASSERT_TRUE(v);
    venH* h = cabecera(*v);
    Cfiltro_columna f;
    f.columna = 1;
    std::snprintf(f.operador, sizeof f.operador, ">");
    std::snprintf(f.valor, sizeof f.valor, "100");
    // The filter names column 1, yet it marks header column 0, named Precio, which the tip then
    // lists.
    envia_mensaje(h->m_hwnd, WM_ORDEN, (8u << 16) | 5u, reinterpret_cast<std::intptr_t>(&f));
    EXPECT_TRUE(h->columna(0).filtrada);
    auto tick = [&](int n) {
        for (int i = 0; i < n; ++i) {
            g_reloj_h += 100;
            envia_mensaje(h->m_hwnd, WM_TIMER, 1, 0);
        }
    };
    envia_mensaje(h->m_hwnd, WM_MOUSEMOVE, 0, empaqueta(10, 5));
    // Nine ticks of hovering leave no tip; the tenth opens it, and 40 more, 50 in all, close it.
    tick(9);
    EXPECT_EQ(estado_tip().abierto, nullptr);
    tick(1);
    ASSERT_NE(estado_tip().abierto, nullptr);
    EXPECT_EQ(estado_tip().abierto->m_lineas.front(), "Precio > 100");
    tick(40);
    EXPECT_EQ(estado_tip().abierto, nullptr);
    // A move soon after the close opens the next tip after two ticks.
    envia_mensaje(h->m_hwnd, WM_MOUSELEAVE, 0, 0);
    envia_mensaje(h->m_hwnd, WM_MOUSEMOVE, 0, empaqueta(12, 5));
    tick(2);
    EXPECT_NE(estado_tip().abierto, nullptr);
    // A right-button release, then a press and a release at x 400, beyond the 300-wide header,
    // close the tip.
    envia_mensaje(h->m_hwnd, WM_RBUTTONUP, 0, empaqueta(12, 5));
    envia_mensaje(h->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, empaqueta(12, 5));
    envia_mensaje(h->m_hwnd, WM_LBUTTONUP, 0, empaqueta(400, 5));
    EXPECT_EQ(estado_tip().abierto, nullptr);
    pon_reloj_tip(nullptr);
}

TEST(venH, HorizontalScrollingMovesAllButTheFrozenColumnsAndTheCompanion)
{
    borra_estado("Hdesp.1.5");
    inigraba("venH", "Hdesp.1.6.", nullptr);
    inigraba("venH", "pos.Hdesp.1.6.", nullptr);
    std::unique_ptr<Ventana_dueno> v(crea_dueno(
        "1  5:HSHB1C6,,300,24 6:HSH,,300,24\n5 A,10 B,20 C,20\n6 A,10 B,20 C,20", "Hdesp"));
    ASSERT_TRUE(v);
    auto* h = dynamic_cast<venH*>(v->busca_id(5));
    auto* otra = dynamic_cast<venH*>(v->busca_id(6));
    const int a0 = h->columna(0).der, b0 = h->columna(1).izq;
    // Scrolling by 30 leaves frozen A in place, moves B's right edge 30 to the left and scrolls
    // companion header 6 by the same 30, so its first column starts at -30.
    h->desplaza_horizontal(30);
    EXPECT_EQ(h->columna(0).izq, 0);
    EXPECT_EQ(h->columna(0).der, a0); // frozen
    EXPECT_EQ(h->columna(1).der, b0 + h->columna(1).ancho - 30);
    EXPECT_EQ(otra->columna(0).izq, -30);
}

TEST(venH, AGroupHeaderCoversSpansOfItsLowerHeader)
{
    borra_estado("Hgrupo.1.5");
    borra_estado("Hgrupo.1.20.4");
    borra_estado("Hgrupo.1.20.5");
    // Header 4 groups the columns of header 5: Uno spans lower columns 1-2 and Dos 3-4, counted
    // from 1.
    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  20:TV,,400,60\n"
                                                "20  4:HSV20,,400,20  5:HS,,400,24\n"
                                                "5 A,1 B,1 C,1 D,1\n"
                                                "4 Uno,1,1-2 Dos,1,3-4",
                                                "Hgrupo"));
    ASSERT_TRUE(v);
    procesa_pendientes();
    auto* grupo = dynamic_cast<venH*>(v->busca_id(4));
    auto* abajo = dynamic_cast<venH*>(v->busca_id(5));
    ASSERT_TRUE(grupo && abajo);
    ASSERT_EQ(grupo->inferior(), abajo);
    abajo->recoloca(0);
    EXPECT_EQ(grupo->columna(0).izq, abajo->columna(0).izq);
    EXPECT_EQ(grupo->columna(0).der, abajo->columna(1).der);
    EXPECT_EQ(grupo->columna(1).izq, abajo->columna(2).izq);
    EXPECT_EQ(grupo->columna(1).der, abajo->columna(3).der);
    // A hidden lower column: the group ends at the last shown column of its span.
    abajo->muestra_columna(2, 0);
    abajo->recoloca(0);
    EXPECT_EQ(grupo->columna(0).der, abajo->columna(0).der);
    // Dragging the group's border resizes that last shown lower column.
    const int borde = grupo->columna(0).der;
    envia_mensaje(grupo->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, empaqueta(borde - 1, 5));
    envia_mensaje(grupo->m_hwnd, WM_MOUSEMOVE, MK_LBUTTON, empaqueta(borde + 40, 5));
    envia_mensaje(grupo->m_hwnd, WM_LBUTTONUP, 0, empaqueta(borde + 40, 5));
    // Dragging Uno's border 40 pixels right widens A, the last shown column of its span, and the
    // group edge follows it.
    EXPECT_NEAR(abajo->columna(0).der, borde + 40, 1);
    EXPECT_EQ(grupo->columna(0).der, abajo->columna(0).der);
    EXPECT_EQ(grupo->columna(1).izq, abajo->columna(2).izq);
    procesa_pendientes();
    const QImage img = captura(v->m_hwnd);
    ASSERT_FALSE(img.isNull());
    if (const char* g = std::getenv("CUBREL_GUARDA_GRUPO"))
        img.save(g);
}

// The window's shortcuts reach the header by id: caption, width, left x and sorted column;
// an id without a header answers 0.
TEST(venH, WindowShortcutsReachTheHeaderById)
{
    borra_estado("Hatajo.1.5");
    auto v = con_cabecera("Hatajo", "HS", "A,10 B,20");
    ASSERT_TRUE(v);
    venH* h = cabecera(*v);
    EXPECT_EQ(v->cabecera_llama(5, 1, "Precio"), h->pon_titulo(1, "Precio"));
    EXPECT_STREQ(h->titulo(1), "Precio");
    (void)v->cabecera_pon(5, 0, 40);
    EXPECT_EQ(v->cabecera_ancho(5, 0, 0), h->ancho(0, 0));
    EXPECT_EQ(v->cabecera_ancho(5, 1, 1), h->ancho(1, 1));
    (void)h->pon_orden(2);
    EXPECT_EQ(v->cabecera_valor(5), h->orden());
    EXPECT_EQ(v->cabecera_valor(99), 0);
    EXPECT_EQ(v->cabecera_llama(99, 0, "x"), 0);
}
