/*
 * Tests venD, a divider whose position runs from 0 to 10000. The position sets the negative width
 * weights of the panes on each side. It is saved under "venD" with a key made of the window name
 * and ids, and it is clamped when dragged. Each test clears or presets that key before crea_dueno
 * builds the window.
 */
#include "framework/ui/venD.h"

#include <QTest>
#include <memory>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "dueno_controles.h"
#include "framework/sys/regini.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venT.h"

TEST(venD, PositionGivesThePanesTheirWeightsAndIsSaved)
{
    // nullptr removes the saved key, so the divider starts at the middle, 5000.
    inigraba("venD", "Dpesos.1.10.20", nullptr);
    std::unique_ptr<Ventana_dueno> v(
        crea_dueno("1  10:TH,,-1,100\n10  11:S,'a',-1 20:DV 12:S,'b',-1", "Dpesos"));
    ASSERT_TRUE(v);
    auto* d = dynamic_cast<venD*>(v->busca_id(20));
    ASSERT_NE(d, nullptr);
    procesa_pendientes();
    EXPECT_EQ(d->m_posicion, 5000);
    auto* t = dynamic_cast<venT*>(v->busca_id(10));
    // A row of 1006 with no margins and a divider 6 wide leaves 1000 for the panes.
    mueve_ventana(t->m_hwnd, 0, 0, 1006, 100, false);
    t->m_ancho = 1006;
    t->m_izq = t->m_der = 0;
    d->m_ancho_pedido = 6;
    v->busca_id(11)->m_ancho_pedido = -1;
    v->busca_id(12)->m_ancho_pedido = -1;
    // At 2500 the weights are -2515 and -7485, which sum to -10000 with the left near a quarter.
    EXPECT_EQ(v->pon_marca_id(20, 2500), 0);
    EXPECT_EQ(v->busca_id(11)->m_ancho_pedido, -2515);
    EXPECT_EQ(v->busca_id(12)->m_ancho_pedido, -7485);
    EXPECT_EQ(v->lee_marca_id(20), 2500);
    EXPECT_EQ(inilee_entero("venD", "Dpesos.1.10.20", 0), 2500);
}

TEST(venD, SavedDivisionIsAppliedAfterTheFirstSizeAndDragsClampToTheEdges)
{
    inigraba_entero("venD", "Dguarda.1.10.20", 3000);
    std::unique_ptr<Ventana_dueno> v(crea_dueno(
        "1  10:TH,,-1,100\n10  11:S,'a',-1 20:DV 12:S,'b',-1", "Dguarda", "0 0 400 200"));
    ASSERT_TRUE(v);
    auto* d = dynamic_cast<venD*>(v->busca_id(20));
    EXPECT_EQ(d->m_posicion, 3000);
    // The saved 3000 applies only after the first size, which leaves the left pane lighter than
    // the right.
    ASSERT_TRUE(espera_hasta([&] { return v->busca_id(11)->m_ancho_pedido != -1; }));
    EXPECT_GT(-v->busca_id(12)->m_ancho_pedido, -v->busca_id(11)->m_ancho_pedido);

    QWidget* w = widget_ventana(d->m_hwnd);
    v->avisos.clear();
    // A drag ending far right clamps to 10000 and one ending far left clamps to 0. Each drag sends
    // one WM_COMMAND from id 20.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(3, 20));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5000, 20));
    EXPECT_EQ(d->m_posicion, 10000);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(3, 20));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(-5000, 20));
    EXPECT_EQ(d->m_posicion, 0);
    const auto avisos = v->de(WM_COMMAND, 1);
    ASSERT_EQ(avisos.size(), 2u);
    EXPECT_EQ(avisos[0].id, 20);
}

TEST(venD, InATabbedContainerOnlyRelaysOut)
{
    inigraba("venD", "Dpest.1.10.20", nullptr);
    // In a tabbed container the divider leaves the weights alone and only lays the panes out
    // again.
    std::unique_ptr<Ventana_dueno> v(
        crea_dueno("1  10:TN,,-1,100\n10  11:S,'a',-1 20:DH", "Dpest"));
    ASSERT_TRUE(v);
    const std::int32_t antes = v->busca_id(11)->m_ancho_pedido;
    EXPECT_EQ(v->pon_marca_id(20, 1000), 0);
    EXPECT_EQ(v->busca_id(11)->m_ancho_pedido, antes);
}
