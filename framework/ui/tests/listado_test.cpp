/*
 * Tests the combo and list controls and the hover tip they share. Combos are filled from captions
 * or row tables, sorted, selected by code and scrolled with the wheel. Multi-select lists keep
 * click order and extend ranges from the caret. The tip's timing runs on an injected clock that
 * each simulated timer tick moves 100 ms forward, so the tick at which a tip opens is exact. Owner
 * windows come from crea_dueno and record what the controls send them.
 */
#include "framework/ui/listado.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "dueno_controles.h"
#include "framework/core/listex.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venTIP.h"

namespace
{

// Reads each element of a selection list as an int32 in stored order; a null list gives an empty
// vector.
std::vector<std::int32_t> valores(const Clis* l)
{
    std::vector<std::int32_t> v;
    for (int i = 0; l && i < l->numero(); ++i)
        v.push_back(*l->elemento<std::int32_t>(i));
    return v;
}

// Clicks the middle of a list row with the modifiers.
void pulsa_fila(Clistado* l, int fila, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The row's vertical middle is measured from the first visible row, so the click lands on the
    // intended row even when the list is scrolled.
    const int y = (fila - l->primera()) * l->alto_fila() + l->alto_fila() / 2;
    QTest::mouseClick(widget_ventana(l->m_hwnd), Qt::LeftButton, mods, QPoint(20, y));
}

// The injected clock's value; it moves only when a test adds to it, so waits are measured in exact
// milliseconds.
std::uint32_t g_ahora = 100000;
std::uint32_t reloj_prueba()
{
    return g_ahora;
}

// Installs the test clock for the object's lifetime and puts nullptr back when the scope ends,
// even when an ASSERT returns early.
struct Reloj_inyectado {
    Reloj_inyectado() { pon_reloj_tip(reloj_prueba); }
    ~Reloj_inyectado() { pon_reloj_tip(nullptr); }
};

// Ticks of the hover timer, each 100 ms later on the injected clock; the tick at which the
// tip opened (1-based), 0 when it did not.
int ticks_hasta_tip(Hventana h, int maximo)
{
    // Tick i moves the clock 100 ms forward before the timer message, so a return of 10 means a
    // one second wait.
    for (int i = 1; i <= maximo; ++i) {
        g_ahora += 100;
        envia_mensaje(h, WM_TIMER, 1, 0);
        if (estado_tip().abierto)
            return i;
    }
    return 0;
}

void ticks(Hventana h, int n)
{
    for (int i = 0; i < n; ++i) {
        g_ahora += 100;
        envia_mensaje(h, WM_TIMER, 1, 0);
    }
}

} // namespace

TEST(Ccombo, CaptionItemsFillRowsAndAnEmptyComboHasNoRowNorCode)
{
    std::unique_ptr<Ventana_dueno> v(
        crea_dueno("1  10:CL,'Uno;1|Dos;2' 11:CL 12:L,'solo un texto'", "combos"));
    ASSERT_TRUE(v);
    Clista* c = clista_de(v->busca_id(10));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->numero(), 2);
    EXPECT_STREQ(c->texto(0), "Uno");
    EXPECT_STREQ(c->texto(1), "Dos");
    Clista* vacio = clista_de(v->busca_id(11));
    EXPECT_EQ(vacio->actual(), -1);
    EXPECT_STREQ(vacio->codigo(), "");
    EXPECT_EQ(clista_de(v->busca_id(12))->numero(), 0); // a list caption needs '|'
}

TEST(Ccombo, SortedOwnerDrawnRowsKeepTheirRecordsCodesAndNotifyTheOwner)
{
    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  10:CLsoc,,200", "combo_filas"));
    ASSERT_TRUE(v);
    auto* combo = dynamic_cast<Ccombo*>(v->busca_id(10));
    ASSERT_NE(combo, nullptr);
    // Each row gives a code, a text and two more fields; a non-empty third field turns
    // m_con_iconos on, and the row of nulls ends the table.
    const Centrada_fila tabla[] = {{"M", "Madera", "¡¡01001616BAR1", 0x0000C0},
                                   {"A", "Acero", "¡¡02001616BAR1", 0},
                                   {"H", "Hormigón", "", 0},
                                   {nullptr, nullptr, nullptr, 0}};
    ASSERT_EQ(combo->llena_tabla(tabla, -1), 0);
    EXPECT_TRUE(combo->m_con_iconos);
    EXPECT_STREQ(combo->texto(0), "Acero"); // sorted by text
    EXPECT_STREQ(combo->texto(2), "Madera");
    // registro_de maps a sorted row back to its place in the table: Acero, shown first, was entry
    // 1, and Madera was entry 0.
    EXPECT_EQ(combo->registro_de(0), 1);
    EXPECT_EQ(combo->registro_de(2), 0);
    v->avisos.clear();
    // The sorted order is Acero, Hormigón, Madera, so code H lands on row 1, and the owner is told
    // once, with the new row as the value.
    ASSERT_EQ(combo->selecciona_codigo("H"), 0);
    EXPECT_EQ(combo->actual(), 1);
    EXPECT_STREQ(combo->codigo(), "H");
    ASSERT_EQ(v->avisos.size(), 1u);
    EXPECT_EQ(v->avisos[0].mensaje, WM_ORDEN);
    EXPECT_EQ(v->avisos[0].id, 10);
    EXPECT_EQ(v->avisos[0].valor, 1);
    EXPECT_EQ(v->lee_marca_id(10), 1); // BM_GETCHECK answers the current row
    // An unknown code leaves no row selected.
    combo->selecciona_codigo("Z");
    EXPECT_EQ(combo->actual(), -1);
}

TEST(Ccombo, DropDownShowsSixteenRowsAndTheWheelNeedsOptionR)
{
    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  10:CL 11:CLr", "combo_rueda"));
    ASSERT_TRUE(v);
    Clistex textos;
    for (int i = 0; i < 40; ++i)
        (void)textos.agrega(std::to_string(i).c_str());
    // Both combos get forty rows with row 5 current; one wheel notch down leaves plain combo 10 on
    // row 5 and moves combo 11, which has option r.
    for (int id : {10, 11}) {
        auto* c = dynamic_cast<Ccombo*>(v->busca_id(id));
        ASSERT_EQ(c->llena_textos(textos, 5), 0);
        EXPECT_EQ(c->m_combo->maxVisibleItems(), 16);
        QWheelEvent rueda(QPointF(5, 5), c->m_combo->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(c->m_combo, &rueda);
        if (id == 10)
            EXPECT_EQ(c->actual(), 5);
        else
            EXPECT_NE(c->actual(), 5);
    }
}

TEST(Clistado, SelectionKeepsClickOrderAndShiftExtensionsFollowTheCaret)
{
    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  20:LMo,,200,300", "lista_orden"));
    ASSERT_TRUE(v);
    auto* l = dynamic_cast<Clistado*>(v->busca_id(20));
    ASSERT_NE(l, nullptr);
    // Thirty rows, with no current row.
    ASSERT_EQ(l->pon_numero(30, -1, 0), 0);
    pulsa_fila(l, 5, Qt::ControlModifier);
    pulsa_fila(l, 2, Qt::ControlModifier);
    pulsa_fila(l, 9, Qt::ControlModifier);
    // Control-clicks add rows in the order clicked, not sorted, and each sends a WM_COMMAND whose
    // value is the clicked row.
    EXPECT_EQ(valores(l->seleccion()), (std::vector<std::int32_t>{5, 2, 9}));
    const auto cambios = v->de(WM_COMMAND, 1);
    ASSERT_EQ(cambios.size(), 3u);
    EXPECT_EQ(cambios.back().valor, 9);
    EXPECT_EQ(cambios.back().id, 20);

    pulsa_fila(l, 3);
    pulsa_fila(l, 7, Qt::ShiftModifier);
    // A plain click resets the selection and places the caret; a shift-click fills from the caret
    // toward the clicked row, so the order follows the direction: 3 to 7 upward, 7 to 3 downward.
    EXPECT_EQ(valores(l->seleccion()), (std::vector<std::int32_t>{3, 4, 5, 6, 7}));
    pulsa_fila(l, 7);
    pulsa_fila(l, 3, Qt::ShiftModifier);
    EXPECT_EQ(valores(l->seleccion()), (std::vector<std::int32_t>{7, 6, 5, 4, 3}));

    pulsa_fila(l, 4, Qt::ControlModifier); // caret on a row no longer selected
    EXPECT_EQ(l->actual(), -1);
}

TEST(Clistado, CountCurrentRowAndStepping)
{
    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  20:Lo,,200,200", "lista_numero"));
    ASSERT_TRUE(v);
    Clista* l = clista_de(v->busca_id(20));
    // A current row of 15 past the ten rows is clamped to the last row, 9; siguiente then has
    // nowhere to go and answers -1, while anterior answers 0 and steps to 8.
    ASSERT_EQ(l->pon_numero(10, 15, 0), 0);
    EXPECT_EQ(l->actual(), 9);
    EXPECT_EQ(l->siguiente(), -1);
    EXPECT_EQ(l->anterior(), 0);
    EXPECT_EQ(l->actual(), 8);
    l->pon_actual(0);
    EXPECT_EQ(l->anterior(), -1);
    // repinta_fila accepts -1 and answers 0, while row 50, outside the ten rows, answers -1.
    EXPECT_EQ(l->repinta_fila(-1, 1), 0);
    EXPECT_EQ(l->repinta_fila(50, 0), -1);
}

TEST(Clistado, HoverTipOpensAtTheTenthTickAndSoonerWithinFourTenthsOfASecond)
{
    Reloj_inyectado reloj;
    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  20:Lo,,300,200", "lista_tip"));
    ASSERT_TRUE(v);
    auto* l = dynamic_cast<Clistado*>(v->busca_id(20));
    l->pon_numero(20, -1, 0);
    v->texto_celda = "Un texto bastante más largo que la celda que lo muestra";
    v->ancho_celda = 40;
    const Hventana h = l->m_hwnd;
    const int alto = l->alto_fila();

    // A 5 s jump puts the last tip far in the past, so the full one second wait applies.
    g_ahora += 5000;
    // The shared tip state is reset so that a tip left by an earlier test cannot shorten the wait.
    estado_tip() = Cestado_tip();
    envia_mensaje(h, WM_MOUSEMOVE, 0, empaqueta(10, alto / 2));
    EXPECT_EQ(ticks_hasta_tip(h, 20), 10);
    // The tip line ends in a blank, as lineas_tip adds one to every line.
    EXPECT_EQ(estado_tip().abierto->m_lineas.front(), v->texto_celda + " ");
    EXPECT_EQ(estado_tip().abierto->m_color, 0xC4FFFFu);
    // After opening at tick 10 the tip lasts 89 more ticks and closes on the next one.
    ticks(h, 89);
    EXPECT_NE(estado_tip().abierto, nullptr); // open until the hundredth tick
    ticks(h, 1);
    EXPECT_EQ(estado_tip().abierto, nullptr);

    // Another row within 0.4 s of the last tick: the next tip comes at once.
    g_ahora += 50;
    envia_mensaje(h, WM_MOUSEMOVE, 0, empaqueta(12, alto + alto / 2));
    // Only 50 ms after the last tick, the move to row 1 reopens the tip after two ticks rather
    // than ten.
    EXPECT_EQ(ticks_hasta_tip(h, 20), 2);

    // A button press closes it and tells the owner with id 3.
    v->avisos.clear();
    envia_mensaje(h, WM_RBUTTONDOWN, 0, empaqueta(12, alto + alto / 2));
    EXPECT_EQ(estado_tip().abierto, nullptr);
    ASSERT_FALSE(v->de(WM_COMMAND, 1).empty());
    EXPECT_EQ(v->de(WM_COMMAND, 1).front().id, 3);

    // After a long rest the wait is the whole second again.
    g_ahora += 5000;
    envia_mensaje(h, WM_MOUSEMOVE, 0, empaqueta(15, 2 * alto + alto / 2));
    EXPECT_EQ(ticks_hasta_tip(h, 20), 10);
    cierra_tip();
}

TEST(Clistado, TipOnlyForTextsThatDoNotFitOrAreMarked)
{
    Reloj_inyectado reloj;
    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  20:Lo,,300,200", "lista_tip_cabe"));
    ASSERT_TRUE(v);
    auto* l = dynamic_cast<Clistado*>(v->busca_id(20));
    l->pon_numero(5, -1, 0);
    // The cell is 200 wide, so the short text fits and opens no tip; a leading >> forces a tip and
    // is not shown in it.
    v->ancho_celda = 200;
    struct Caso {
        const char* texto;
        bool abre;
        const char* muestra;
    };
    const Caso casos[] = {{"Cabe", false, nullptr}, {">>Cabe", true, "Cabe "}};
    int y = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        v->texto_celda = c.texto;
        g_ahora += 5000;
        envia_mensaje(l->m_hwnd, WM_MOUSEMOVE, 0, empaqueta(5, y++));
        EXPECT_EQ(ticks_hasta_tip(l->m_hwnd, 12) != 0, c.abre);
        if (c.abre) {
            EXPECT_EQ(estado_tip().abierto->m_lineas.front(), c.muestra);
        }
        // Closing the tip between cases keeps one case's tip from affecting the next.
        cierra_tip();
    }
}

TEST(venTIP, LinesBreakAfterAHundredCharactersAndTheWheelClosesTheTip)
{
    std::string t;
    // Twenty-five words of ten characters, each ending in a blank.
    for (int i = 0; i < 25; ++i)
        t += "palabra12 "; // 250 characters
    const std::vector<std::string> l = lineas_tip(t.c_str());
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].size(), 109u); // up to the first blank after the 101st character
    // A tab becomes four blanks, CR LF splits the lines, and each line gets a trailing blank.
    EXPECT_EQ(lineas_tip("a\tb\r\nc"), (std::vector<std::string>{"a    b ", "c "}));

    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  20:Lo,,300,200", "tip_rueda"));
    ASSERT_TRUE(v);
    estado_tip().abierto = new venTIP(0xC4FFFF, v->m_hwnd, 1);
    const Crect_sis p = rect_trabajo();
    // The tip is asked to open 500 pixels past the right edge of the work area; it must be moved
    // back so it ends inside that area, within 2 pixels, and does not start left of 0.
    const int punto[2] = {p.ancho + 500, 10};
    estado_tip().abierto->muestra("Cerca del borde derecho", punto, nullptr);
    const Crect_sis r = rect_ventana(estado_tip().abierto->m_hwnd);
    EXPECT_LE(r.x + r.ancho, p.ancho + 2);
    EXPECT_GE(r.x, 0);
    QWidget* w = widget_ventana(v->m_hwnd);
    // One wheel notch on the owner window closes the open tip.
    QWheelEvent rueda(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &rueda);
    EXPECT_EQ(estado_tip().abierto, nullptr);
}
