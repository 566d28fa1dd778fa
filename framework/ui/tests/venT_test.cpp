/*
 * Exercises venT layout containers and the layout text that builds whole windows. Cfila_prueba
 * lays fillers out in a row or column with no window, while Ventana_prueba is a real window that
 * records the id of each WM_ORDEN it receives. The tests cover how rows and columns share their
 * room, centring in a cell, and the ids, parents and names made from layout lines. They also cover
 * predefined buttons, geometry formulas, keyboard focus and page switching, and the saved place
 * and contents of a window.
 */
#include "framework/ui/venT.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/lis.h"
#include "framework/sys/regini.h"
#include "framework/ui/colocacion.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venS.h"

namespace
{

// A container without window whose children are fillers with the given requested sizes.
struct Cfila_prueba {
    venT t;
    std::vector<Ccontrol*> hijos;

    // For 'V' the children stack in a column 50 wide and espacio tall, otherwise they sit in a row
    // 50 high and espacio wide; each size in medidas is a requested height or width, negative ones
    // acting as weights, and recoloca places them at once.
    Cfila_prueba(char tipo, std::vector<int> medidas, int espacio)
    {
        t.m_tipo = tipo;
        t.m_ancho = tipo == 'V' ? 50 : espacio;
        t.m_alto = tipo == 'V' ? espacio : 50;
        for (int m : medidas) {
            auto* c = new Chueco;
            if (tipo == 'V')
                c->m_alto_pedido = m;
            else
                c->m_ancho_pedido = m;
            t.agrega_hijo(c);
            hijos.push_back(c);
        }
        t.recoloca();
    }
};

class Ventana_prueba : public Cventana
{
public:
    std::intptr_t mensaje(Cmensaje& m) override
    {
        // Only WM_ORDEN ids are kept, in arrival order; every message answers 1.
        if (m.mensaje == WM_ORDEN)
            ordenes.push_back(m.id);
        return 1;
    }
    std::vector<std::int32_t> ordenes;
};

} // namespace

TEST(venT, RowsAndColumnsShareTheRoomByWeight)
{
    struct Caso {
        const char* id;
        char tipo;
        std::vector<int> medidas;
        int espacio;
        std::vector<int> tamanos;
    };
    // Worked cases: 100 fixed plus weights 1 and 2 in 400 leaves 300, split 100 and 200; three
    // equal weights in 100 give 33, 34, 33 in a row but 33, 33, 34 in a column; a fixed 300 in 200
    // keeps its 300 and the weight gets 0.
    const Caso casos[] = {
        {"fila fija y pesos", 'H', {100, -1, -2}, 400, {100, 100, 200}},
        {"fila de tres pesos", 'H', {-1, -1, -1}, 100, {33, 34, 33}},
        {"columna de tres pesos", 'V', {-1, -1, -1}, 100, {33, 33, 34}},
        {"sin sitio", 'H', {300, -1}, 200, {300, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cfila_prueba f(c.tipo, c.medidas, c.espacio);
        int pos = 0;
        for (std::size_t i = 0; i < c.tamanos.size(); ++i) {
            Ccontrol* h = f.hijos[i];
            EXPECT_EQ(c.tipo == 'V' ? h->m_alto : h->m_ancho, c.tamanos[i]);
            // Each child starts where the one before it ended, from 0.
            EXPECT_EQ(c.tipo == 'V' ? h->m_y : h->m_x, pos);
            pos += c.tamanos[i];
        }
    }
}

TEST(venT, AFixedControlIsCentredInALargerCell)
{
    Chueco c;
    c.m_ancho_pedido = 80;
    c.m_alto_pedido = 20;
    c.m_ancho_contenido = 80;
    c.m_alto_contenido = 20;
    c.m_margen_izq = c.m_margen_der = c.m_margen_sup = c.m_margen_inf = SIN_MEDIDA;
    c.normaliza_medidas();
    c.m_x = 0;
    c.m_ancho = 200;
    c.m_y = 10;
    c.m_alto = 20;
    // The cell is 200 wide and the control asks for 80, so it goes to x = (200 - 80) / 2 = 60; the
    // height already fits, so y stays 10.
    c.ajusta_celda();
    EXPECT_EQ(c.m_x, 60);
    EXPECT_EQ(c.m_ancho, 80);
    EXPECT_EQ(c.m_y, 10);
}

TEST(venT, LayoutTextBuildsIdsParentsAndGeometry)
{
    Ventana_prueba* v = new Ventana_prueba;
    const char* lineas = "1,THm0,,400  10:S,,100 S,,-1 S,,-2\n"
                         "1  20:S,'a' N S\n"
                         "1,:TVm:3  30:S,'c'\n" // ":letters": a specification without id
                         "1,Tl0  1000:PC PA\n";
    ASSERT_EQ(v->crea_ventana(nullptr, "Om0", "prueba_lay", lineas, 0), 0);
    v->muestra();
    espera_mostrada(v->m_hwnd);
    Ccontrol* a = v->busca_id(10);
    Ccontrol* b = v->busca_id(11);
    Ccontrol* c = v->busca_id(12);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->m_ancho, 100);
    EXPECT_EQ(b->m_ancho, 100);
    EXPECT_EQ(c->m_ancho, 200);
    EXPECT_EQ(c->m_x, 200);
    // A filler takes an automatic id and leaves the previous id: the static after it is 21.
    Ccontrol* fila2 = v->busca_id(20);
    ASSERT_NE(fila2, nullptr);
    auto* raiz = dynamic_cast<venT*>(v->m_contenido);
    ASSERT_NE(raiz, nullptr);
    const int i = raiz->indice_id(20);
    EXPECT_GE(raiz->hijo_en(i + 1)->m_id, ID_AUTOMATICO);
    EXPECT_EQ(raiz->hijo_en(i + 2)->m_id, 21);
    Ccontrol* c30 = v->busca_id(30);
    ASSERT_NE(c30, nullptr);
    ASSERT_NE(c30->m_padre, raiz);
    EXPECT_EQ(c30->m_padre->m_letra, 'T');
    EXPECT_EQ(c30->m_padre->m_padre, raiz);
    // Predefined buttons: Close 1000 and Help 1001, captions translated and help with "...".
    Ccontrol* cierra = v->busca_id(1000);
    Ccontrol* ayuda = v->busca_id(1001);
    ASSERT_TRUE(cierra && ayuda);
    EXPECT_STREQ(cierra->texto(), "Cierra");
    EXPECT_STREQ(ayuda->texto(), "Ayuda...");
    // Qualified names hold every container level; automatic ids leave their part empty.
    EXPECT_STREQ(a->nombre(), "prueba_lay.1..10");
    EXPECT_STREQ(fila2->nombre(), "prueba_lay.1.20");
    delete v;
}

TEST(venT, PredefinedButtonsExpandByCode)
{
    struct Caso {
        const char* letras;
        const char* nuevas;
        const char* titulo;
    };
    // Each case gives the letters before expansion, the letters after it and the title produced;
    // unknown letters are left as they are with no title.
    const Caso casos[] = {
        {"PAC", "B", "'Acepta':'¡¡12001616BAR2'"},
        {"PA", "B", "'Ayuda...':'¡¡14001616BAR2'"},
        {"P@Cf0", "BCf0", "'Cierra':'¡¡13001616BAR2'"},
        {"PCA@.", "BC", "'Cancela...':'¡¡13001616BAR2'"},
        {"PSIG.", "B", "'Siguiente...':'¡¡01001616BAR2'"},
        {"PXYZW", "PXYZW", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.letras);
        Cadena l(c.letras), t;
        expande_boton_predefinido(l, t);
        EXPECT_STREQ(l.texto(), c.nuevas);
        EXPECT_STREQ(t.texto(), c.titulo);
    }
}

TEST(venT, GeometryNumbersAreFormulasWithLayoutUnits)
{
    // With a unit m of 8, "m+20" gives 28, "2n" gives 8 so n is worth 4 here, and "3i" gives 6; an
    // empty text gives SIN_MEDIDA and a negative number passes through as a weight.
    const int m = 8;
    EXPECT_EQ(evalua_medida("", m), SIN_MEDIDA);
    EXPECT_EQ(evalua_medida("-2", m), -2);
    EXPECT_EQ(evalua_medida("m+20", m), 28);
    EXPECT_EQ(evalua_medida("2n", m), 8);
    EXPECT_EQ(evalua_medida("b", m), 23);
    EXPECT_EQ(evalua_medida("3i", m), 6);
    EXPECT_EQ(evalua_medida("q", m), 1);
    EXPECT_EQ(evalua_medida("50x", m), 50 * static_cast<int>(valor_unidad("x", m)));
    EXPECT_EQ(evalua_medida("2x0", m), 2 * static_cast<int>(valor_unidad("x0", m)));
    EXPECT_GT(valor_unidad("x", m), 0);
    EXPECT_NE(valor_unidad("y1", m), valor_unidad("y3", m));
}

TEST(venT, EscapeAndFunctionKeysInADialogWindow)
{
    Ventana_prueba* v = new Ventana_prueba;
    ASSERT_EQ(v->crea_ventana(nullptr, "P", "prueba_teclas", "1,Tl0  1000:B,'A' B,'B' B,'C'", 4),
              0);
    v->muestra();
    const Hventana h = v->m_hwnd;
    ASSERT_TRUE(espera_mostrada(h));
    // The buttons take ids 1000, 1001 and 1002 in order, so F3, VK_F1 + 2, presses the third and
    // the window receives order 1002 and nothing else.
    pulsa_tecla(h, VK_F1 + 2);
    EXPECT_TRUE(espera_hasta([&] { return !v->ordenes.empty(); }));
    procesa_pendientes();
    ASSERT_EQ(v->ordenes.size(), 1u);
    EXPECT_EQ(v->ordenes[0], 1002);
    delete v;
}

TEST(venT, TabbedContainerSwitchesPagesWithTheirButtons)
{
    Ventana_prueba* v = new Ventana_prueba;
    const char* lineas = "1  900:TN\n"
                         "900  910:TV,'Uno' 920:TV,'Dos' 930:TV,'Tres'\n"
                         "910  S,'a'\n920  S,'b'\n930  S,'c'\n";
    // A saved page of 1 opens on the first page, 910.
    inigraba_entero("venTN", "prueba_pag.1.900", 1);
    ASSERT_EQ(v->crea_ventana(nullptr, "O", "prueba_pag", lineas, 4), 0);
    v->muestra();
    espera_mostrada(v->m_hwnd);
    auto* n = dynamic_cast<venT*>(v->busca_id(900));
    ASSERT_NE(n, nullptr);
    EXPECT_NE(v->busca_id(900 + 10001), nullptr);
    EXPECT_NE(v->busca_id(900 + 10003), nullptr);
    EXPECT_EQ(n->pagina_actual(), 910);
    // Ctrl+Tab from the first page moves on; Ctrl+Shift+Tab from the first wraps to the last.
    v->busca_id(900 + 10003)->pon_marca(1);
    EXPECT_EQ(n->pagina_actual(), 930);
    EXPECT_EQ(inilee_entero("venTN", "prueba_pag.1.900", 0), 3);
    ASSERT_EQ(v->m_paginas.numero(), 1);
    EXPECT_EQ(*v->m_paginas.elemento<std::int32_t>(0), 930);
    delete v;
}

TEST(venT, ClosingAResizableWindowKeepsItsPlace)
{
    // The saved place is reset first, so the value checked below can only come from this run.
    inigraba("vent", "prueba_lugar", "");
    Ventana_prueba* v = new Ventana_prueba;
    ASSERT_EQ(v->crea_ventana(nullptr, "O", "prueba_lugar", "1  S,'hola'", 4), 0);
    v->muestra();
    v->mueve(100, 50, 640, 480, true, false);
    procesa_pendientes();
    delete v;
    // Deleting the window saves its place as x, y, width and height.
    EXPECT_STREQ(inilee("vent", "prueba_lugar", ""), "100 50 640 480");
    // Reopened, it comes back there.
    v = new Ventana_prueba;
    ASSERT_EQ(v->crea_ventana(nullptr, "O", "prueba_lugar", "1  S,'hola'", 4), 0);
    v->muestra();
    EXPECT_STREQ(v->posicion(), "100 50 640 480");
    delete v;
}

TEST(venT, SavedContentsRoundTripWithBarsMadeColons)
{
    Ventana_prueba* v = new Ventana_prueba;
    ASSERT_EQ(v->crea_ventana(nullptr, "Og1", "prueba_cont", "1  10:E 11:BC,'x'", 4), 0);
    // Saved contents hold id, kind letter and value, ending each entry with a bar, so a bar inside
    // a value is saved as a colon and the outer spaces are trimmed: " a|b " reads back as "a:b".
    v->pon_texto_id(10, " a|b ");
    v->pon_marca_id(11, 1);
    Clis l(1);
    v->contenido(l);
    EXPECT_STREQ(l.texto(), "10:E:a:b|11:B:1|");
    delete v;
    // Deleting the window writes the same string under the window's name, key "contenido", and a
    // new window of that name reads it back.
    EXPECT_STREQ(inilee("prueba_cont", "contenido", ""), "10:E:a:b|11:B:1|");
    v = new Ventana_prueba;
    ASSERT_EQ(v->crea_ventana(nullptr, "Og1", "prueba_cont", "1  10:E 11:BC,'x'", 4), 0);
    EXPECT_STREQ(v->texto_id(10), "a:b");
    EXPECT_EQ(v->lee_marca_id(11), 1);
    delete v;
}

TEST(venT, CtrlTabWrapsThePagesBothWays)
{
    Ventana_prueba* v = new Ventana_prueba;
    const char* lineas = "1  900:TN\n"
                         "900  910:TV,'Uno' 920:TV,'Dos' 930:TV,'Tres'\n"
                         "910  911:E\n920  921:E\n930  931:E\n";
    inigraba_entero("venTN", "prueba_ctrltab.1.900", 3);
    ASSERT_EQ(v->crea_ventana(nullptr, "O", "prueba_ctrltab", lineas, 4), 0);
    v->muestra();
    ASSERT_TRUE(espera_mostrada(v->m_hwnd));
    auto* n = dynamic_cast<venT*>(v->busca_id(900));
    ASSERT_EQ(n->pagina_actual(), 930);
    pon_foco(v->hwnd_hijo(931));
    ASSERT_TRUE(espera_hasta([&] { return foco_actual() == v->hwnd_hijo(931); }));
    // Ctrl+Tab from the last page wraps to the first, and Ctrl+Shift+Tab from the first then wraps
    // to the last; focus is put in a field of the current page before each key.
    pulsa_tecla(v->m_hwnd, VK_TAB, MK_CONTROL);
    EXPECT_TRUE(espera_hasta([&] { return n->pagina_actual() == 910; }));
    pon_foco(v->hwnd_hijo(911));
    ASSERT_TRUE(espera_hasta([&] { return foco_actual() == v->hwnd_hijo(911); }));
    pulsa_tecla(v->m_hwnd, VK_TAB, MK_CONTROL | MK_SHIFT);
    EXPECT_TRUE(espera_hasta([&] { return n->pagina_actual() == 930; }));
    delete v;
}

TEST(venT, EnterMovesToTheNextField)
{
    Ventana_prueba* v = new Ventana_prueba;
    ASSERT_EQ(v->crea_ventana(nullptr, "O", "prueba_enter", "1  10:E 11:E 12:E", 4), 0);
    v->muestra();
    ASSERT_TRUE(espera_mostrada(v->m_hwnd));
    pon_foco(v->hwnd_hijo(10));
    ASSERT_TRUE(espera_hasta([&] { return foco_actual() == v->hwnd_hijo(10); }));
    // Enter in field 10 moves focus on to 11, the next one in layout order.
    pulsa_tecla(v->m_hwnd, VK_RETURN);
    EXPECT_TRUE(espera_hasta([&] { return foco_actual() == v->hwnd_hijo(11); }));
    delete v;
}

TEST(venT, AHiddenChildGivesItsRoomToTheOthers)
{
    Ventana_prueba* v = new Ventana_prueba;
    ASSERT_EQ(v->crea_ventana(nullptr, "Om0", "prueba_oculta", "1,THm0,,300  10:E,,-1 11:E,,-1", 0),
              0);
    v->muestra();
    espera_mostrada(v->m_hwnd);
    // The two equal weights split 300 into 150 each.
    EXPECT_EQ(v->busca_id(11)->m_ancho, 150 - 2); // the cell less the field's frame
    v->oculta_hijo(10, 1);
    // Hidden, 10 gives up its cell entirely: 11 takes all 300 and 10's window is 0 wide.
    EXPECT_EQ(v->busca_id(11)->m_ancho, 300 - 2);
    EXPECT_EQ(rect_ventana(v->hwnd_hijo(10)).ancho, 0);
    delete v;
}

TEST(venT, ATabbedContainerWithoutTabRowGivesThePagesTheWholeHeight)
{
    Ventana_prueba* v = new Ventana_prueba;
    ASSERT_EQ(v->crea_ventana(nullptr, "O", "prueba_sin_pestanas",
                              "1  900:TNt-1,,,200\n900  910:TV 920:TV\n", 4),
              0);
    v->muestra();
    espera_mostrada(v->m_hwnd);
    auto* n = dynamic_cast<venT*>(v->busca_id(900));
    Ccontrol* p = v->busca_id(910);
    // With no tab row the page takes the container's whole inner height, with no room kept above
    // it.
    EXPECT_EQ(p->m_y, n->m_sup);
    EXPECT_EQ(p->m_alto, n->m_alto - n->m_sup - n->m_inf);
    delete v;
}

// Moving on from the last field wraps to the first and Shift+Tab from the first to the last,
// however deep the fields sit; hidden and disabled fields are passed over.
TEST(venT, FocusWrapsAroundThroughNestedContainers)
{
    struct Caso {
        const char* id;
        const char* lineas;
        std::int32_t primero, ultimo;
        std::int32_t oculto, deshabilitado; // 0: none
    };
    // In the last case the hidden 19 and the disabled 18 are skipped, so the first field is 11,
    // sitting between the two containers, and the last is 10.
    const Caso casos[] = {
        {"one level", "1  10:E 11:E 12:E", 10, 12, 0, 0},
        {"two levels", "1  20:TV\n20  10:E 11:E 12:E", 10, 12, 0, 0},
        {"three levels", "1  20:TV\n20  30:TH\n30  10:E 11:E 12:E", 10, 12, 0, 0},
        {"fields at every level", "1  10:E 20:TV\n20  11:E 30:TH\n30  12:E 13:E", 10, 13, 0, 0},
        {"hidden first, disabled last",
         "1  20:TV 40:TV\n20  30:TH\n30  19:E 10:E 11:E\n40  12:E 18:E", 10, 12, 19, 18},
        {"containers holding only skipped fields",
         "1  20:TV 11:E 40:TV\n20  30:TH\n30  19:E\n40  10:E 18:E", 11, 10, 19, 18},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Ventana_prueba* v = new Ventana_prueba;
        ASSERT_EQ(v->crea_ventana(nullptr, "O", "prueba_vuelta", c.lineas, 4), 0);
        v->muestra();
        ASSERT_TRUE(espera_mostrada(v->m_hwnd));
        if (c.oculto) {
            ASSERT_EQ(v->oculta_hijo(c.oculto, 1), 1);
        }
        if (c.deshabilitado) {
            ASSERT_EQ(v->habilita_hijo(c.deshabilitado, 0), 1);
        }
        const auto desde = [&](std::int32_t id, int vk, unsigned mod, std::int32_t espera) {
            pon_foco(v->hwnd_hijo(id));
            ASSERT_TRUE(espera_hasta([&] { return foco_actual() == v->hwnd_hijo(id); }));
            pulsa_tecla(v->m_hwnd, vk, mod);
            EXPECT_TRUE(espera_hasta([&] { return foco_actual() == v->hwnd_hijo(espera); }))
                << "from " << id << " expected " << espera;
        };
        desde(c.ultimo, VK_TAB, 0, c.primero);
        desde(c.primero, VK_TAB, MK_SHIFT, c.ultimo);
        // Enter on the last field wraps to the first just as Tab does.
        desde(c.ultimo, VK_RETURN, 0, c.primero);
        delete v;
    }
}
