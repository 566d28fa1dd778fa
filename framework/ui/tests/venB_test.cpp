/*
 * Tests the button, static, scroll bar, edit, tip and drag controls built from layout lines in a
 * Ventana_controles window. That window records every WM_ORDEN id in ordenes, with the lparam text
 * of id 300 in textos, and the high word of each WM_COMMAND wparam in codigos. It answers commands
 * with respuesta_comando. crea clears the remembered place under the given name, builds and shows
 * the window and waits until it is visible; each test deletes the window itself.
 */
#include "framework/ui/venB.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/sys/regini.h"
#include "framework/ui/Cedita.h"
#include "framework/ui/arrastre.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venP.h"
#include "framework/ui/venS.h"
#include "framework/ui/venT.h"

namespace
{

class Ventana_controles : public Cventana
{
public:
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje == WM_ORDEN) {
            ordenes.push_back(m.id);
            // Only orders from id 300 carry text; it is copied into a std::string for later
            // checks.
            if (m.id == 300 && m.lparam)
                textos.push_back(reinterpret_cast<const char*>(m.lparam));
        }
        if (m.mensaje == WM_COMMAND) {
            codigos.push_back(palabra_alta(m.wparam));
            // Tests set respuesta_comando to choose the owner's answer; the drag test uses 0 to
            // refuse the drag data.
            return respuesta_comando;
        }
        return 1;
    }
    std::vector<std::int32_t> ordenes;
    std::vector<std::string> textos;
    std::vector<int> codigos;
    std::intptr_t respuesta_comando = 0;
};

Ventana_controles* crea(const char* lineas, const char* nombre = "controles")
{
    inigraba("vent", nombre, ""); // no place remembered from another test
    auto* v = new Ventana_controles;
    // A non-zero result means creation failed, so the half-built window is deleted.
    if (v->crea_ventana(nullptr, "O", nombre, lineas, 4) != 0) {
        delete v;
        return nullptr;
    }
    v->muestra();
    espera_mostrada(v->m_hwnd);
    return v;
}

} // namespace

TEST(venB, CheckingARadioButtonUnchecksItsCheckedNeighbourAndNotifiesOnce)
{
    // Four radio buttons: the first is id 10 and the unnamed ones follow, so id 12 is the third.
    Ventana_controles* v = crea("1,TH  10:BR,'a' BR,'b' BR,'c' BR,'d'");
    ASSERT_NE(v, nullptr);
    v->pon_marca_id(10, 1);
    // Cleared so that only the orders caused by pulsa are counted.
    v->ordenes.clear();
    auto* tercero = dynamic_cast<venB*>(v->busca_id(12));
    ASSERT_NE(tercero, nullptr);
    tercero->pulsa();
    EXPECT_EQ(v->lee_marca_id(10), 0);
    EXPECT_EQ(v->lee_marca_id(12), 1);
    // Exactly one order, from 12: unchecking 10 sends none.
    EXPECT_EQ(v->ordenes, std::vector<std::int32_t>{12});
    delete v;
}

TEST(venB, TipOfAnF10ButtonNamesItsShortcut)
{
    Ventana_controles* v = crea("1  1009:B,'&Graba'");
    ASSERT_NE(v, nullptr);
    auto* b = dynamic_cast<venB*>(v->busca_id(1009));
    ASSERT_NE(b, nullptr);
    // With m_cuenta at 10 and the cursor inside the button, the WM_TIMER below shows its tip.
    b->m_cuenta = 10;
    int x = 2, y = 2;
    cliente_a_pantalla(b->m_hwnd, x, y);
    QCursor::setPos(x, y);
    envia_mensaje(b->m_hwnd, WM_TIMER, 7, 0);
    ASSERT_NE(texto_tip(), nullptr);
    // The caption loses its & and the tip names the shortcut in brackets; the & also makes G the
    // button's key.
    EXPECT_STREQ(texto_tip(), "Graba (Cambio+F2)");
    EXPECT_EQ(v->busca_tecla('G'), b);
    oculta_tip();
    delete v;
}

TEST(venB, TextsWithTildeChangeOnlyTheCaption)
{
    Ventana_controles* v = crea("1  20:B,'Uno':'¡¡12001616BAR2':'Ayuda uno'");
    auto* b = dynamic_cast<venB*>(v->busca_id(20));
    ASSERT_NE(b, nullptr);
    // A leading ~ replaces only the caption, and the icon and tip stay.
    v->pon_texto_id(20, "~Dos");
    EXPECT_STREQ(b->m_titulo.texto(), "Dos");
    EXPECT_STREQ(b->m_icono.texto(), "¡¡12001616BAR2");
    EXPECT_STREQ(b->m_tip.texto(), "Ayuda uno");
    // "::" splits the new caption from the new tip, and the icon still stays.
    v->pon_texto_id(20, "Tres::Otra ayuda");
    EXPECT_STREQ(b->m_titulo.texto(), "Tres");
    EXPECT_STREQ(b->m_icono.texto(), "¡¡12001616BAR2");
    EXPECT_STREQ(b->m_tip.texto(), "Otra ayuda");
    delete v;
}

TEST(venB, SpaceTogglesACheckBoxAndEnterGoesToTheParent)
{
    Ventana_controles* v = crea("1  30:BC,'Marca' 31:B,'Otro'");
    Ccontrol* c = v->busca_id(30);
    // Space toggles the check box; Enter is passed to the parent, so the mark stays at 1.
    envia_mensaje(c->m_hwnd, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(v->lee_marca_id(30), 1);
    envia_mensaje(c->m_hwnd, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(v->lee_marca_id(30), 1);
    delete v;
}

// A button's width is its natural size, not a stretch weight as large as that size: beside
// a field (weight 1) it took nearly the whole row and left the field its two characters.
TEST(venB, ButtonsBesideAFieldLeaveItItsShareOfTheRow)
{
    struct Caso {
        const char* id;
        const char* fila;
        // minimo is the least width the field must keep in a row 300 wide.
        int minimo; // the field's least width in a row of 300
    };
    const Caso casos[] = {
        {"check button", "1,THm0,,300  S,'Código' 10:E 11:BC,'Activo'", 90},
        {"check box", "1,THm0,,300  S,'Precio' 10:E 11:BCb0,'Fijo'", 90},
        {"radio button", "1,THm0,,300  10:E 11:BRb0,'Uno' BRb0,'Dos'", 90},
        {"push button", "1,THm0,,300  10:E 11:B,'Buscar'", 140},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Ventana_controles* v = crea(c.fila, "fila_campo");
        ASSERT_NE(v, nullptr);
        // The field must get at least its share, whatever kind of button stands beside it.
        EXPECT_GE(rect_ventana(v->busca_id(10)->m_hwnd).ancho, c.minimo);
        delete v;
    }
}

namespace
{

// Right edge of the caption's ink in a grab of a button: the last column holding a dark
// pixel (the caption is drawn in black; frames and icons are lighter or coloured).
int fin_tinta(const QImage& im)
{
    // Stays -1 when the grab holds no dark pixel.
    int fin = -1;
    for (int x = 0; x < im.width(); ++x)
        for (int y = 0; y < im.height(); ++y) {
            const QRgb p = im.pixel(x, y);
            // A pixel counts as ink only when all three channels are below 110.
            if (qRed(p) < 110 && qGreen(p) < 110 && qBlue(p) < 110)
                fin = x;
        }
    return fin;
}

} // namespace

// At its natural width a button shows its whole caption, clear of its frame: short captions
// were dropped beside their icon and long ones ran into the frame.
TEST(venB, CaptionsFitTheirButtonsAtNaturalSize)
{
    const char* captions[] = {"Si", "No", "Acepta", "Cancela", "Continuar", "Importación"};
    // Each caption is tried with an icon and without one.
    for (const char* icono : {"¡¡12001616BAR2", ""})
        for (const char* t : captions) {
            SCOPED_TRACE(std::string(t) + (*icono ? " con icono" : " sin icono"));
            const std::string fila =
                std::string("1  9:E\n1,TH  20:Be1,'") + t + "':'" + icono + "'";
            Ventana_controles* v = crea(fila.c_str(), "rotulos");
            ASSERT_NE(v, nullptr);
            auto* b = dynamic_cast<venB*>(v->busca_id(20));
            ASSERT_NE(b, nullptr);
            pon_foco(v->busca_id(9)->m_hwnd); // no focus frame on the button
            const QImage im = captura(b->m_hwnd);
            // m_recortado at 0 means the caption was not cut to fit.
            EXPECT_EQ(b->m_recortado, 0);
            // The ink ends at least 6 pixels before the right edge, clear of the frame.
            EXPECT_LE(fin_tinta(im), im.width() - 6);
            delete v;
        }
}

// The check box of a borderless check button stands at the left of its cell with its
// caption, not in the middle of a bar as wide as the row.
TEST(venB, ABorderlessCheckBoxShrinksToItsBoxAndCaption)
{
    Ventana_controles* v = crea("1,THm0,,300  30:BCb0,'Fijo'");
    ASSERT_NE(v, nullptr);
    auto* c = dynamic_cast<venB*>(v->busca_id(30));
    ASSERT_NE(c, nullptr);
    // The grab makes the button paint, and the wait then lets its width settle below 100.
    captura(c->m_hwnd);
    EXPECT_TRUE(espera_hasta([&] { return rect_ventana(c->m_hwnd).ancho < 100; }));
    EXPECT_EQ(rect_ventana(c->m_hwnd).x, 0);
    delete v;
}

TEST(venS, AStaticThatHidesWhenEmptyShowsWithItsText)
{
    Ventana_controles* v = crea("1  40:Se S,'fijo'");
    auto* s = dynamic_cast<venS*>(v->busca_id(40));
    ASSERT_NE(s, nullptr);
    // Hidden and empty, the static's content width is only 2.
    EXPECT_EQ(s->m_ancho_contenido, 2);
    EXPECT_FALSE(ventana_visible(s->m_hwnd));
    v->pon_texto_id(40, "ahora con texto");
    EXPECT_TRUE(espera_hasta([&] { return ventana_visible(s->m_hwnd); }));
    EXPECT_GT(s->m_ancho_contenido, 20);
    delete v;
}

TEST(Cbarra, PositionStaysWithinMaximumMinusPage)
{
    Ventana_controles* v = crea("1  50:O");
    auto* b = dynamic_cast<Cbarra*>(v->busca_id(50));
    ASSERT_NE(b, nullptr);
    // The position is clamped to maximum minus page, so asking for 200 gives 90.
    EXPECT_EQ(v->pon_marca_id(50, 200), 90);
    v->pon_marca_id(50, 85);
    v->ordenes.clear();
    // The last argument is the bar's id, 50.
    Cmensaje m(b->m_hwnd, WM_HSCROLL, SB_PAGEDOWN, 0, 50);
    b->procesa(m);
    // Page down from 85 stops at 90 and sends a single order from the bar.
    EXPECT_EQ(v->lee_marca_id(50), 90);
    EXPECT_EQ(v->ordenes, std::vector<std::int32_t>{50});
    delete v;
}

TEST(Cedita, EscapeRestoresAndCommitsReachTheOwner)
{
    Ventana_controles* v = crea("1  300:E,'antes'");
    auto* e = dynamic_cast<Cedita*>(v->busca_id(300));
    ASSERT_NE(e, nullptr);
    // Setting the text directly does not commit it, and EM_SETMODIFY marks it as changed so that
    // Escape restores it.
    pon_texto_ventana_sis(e->m_hwnd, "después");
    envia_mensaje(e->m_hwnd, EM_SETMODIFY, 1, 0);
    envia_mensaje(e->m_hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_STREQ(e->texto(), "antes");
    pon_texto_ventana_sis(e->m_hwnd, "nuevo");
    envia_mensaje(e->m_hwnd, EM_SETMODIFY, 1, 0);
    // confirma sends the text to the owner with the order, so textos gets "nuevo".
    e->confirma(false);
    ASSERT_EQ(v->textos.size(), 1u);
    EXPECT_EQ(v->textos[0], "nuevo");
    // Escape now brings back the committed value.
    pon_texto_ventana_sis(e->m_hwnd, "otro");
    envia_mensaje(e->m_hwnd, EM_SETMODIFY, 1, 0);
    envia_mensaje(e->m_hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_STREQ(e->texto(), "nuevo");
    delete v;
}

TEST(Cedita, SettingTheValueTakesItOverOrCopiesItAndShowsItsText)
{
    Ventana_controles* v = crea("1  300:E");
    auto* e = dynamic_cast<Cedita*>(v->busca_id(300));
    ASSERT_NE(e, nullptr);
    Cdato d = Cdato::Cdato_doble(1234.5, 2);
    // true copies the value; false takes it over and leaves the source with type 0.
    ASSERT_EQ(e->pon_valor(d, true), 0);
    EXPECT_DOUBLE_EQ(d.real(), 1234.5); // a copy leaves the source
    // The field shows the value's formatted text.
    EXPECT_STREQ(e->texto(), d.texto_formato(false, false, true));
    Cdato t = Cdato::Cdato_cadena(Cadena("partida"));
    ASSERT_EQ(e->pon_valor(t, false), 0);
    EXPECT_EQ(t.tipo(), 0); // taken over
    EXPECT_STREQ(e->valor().texto(), "partida");
    EXPECT_STREQ(e->texto(), "partida");
    delete v;
}

TEST(Cedita, HistoryKeepsTwentyDistinctValuesNewestFirst)
{
    Ventana_controles* v = crea("1  301:E", "historia_campo");
    auto* e = dynamic_cast<Cedita*>(v->busca_id(301));
    // After 21 values, the repeated 5 moves to the front and the oldest, 1, is dropped. That
    // leaves 5, 21 down to 6, then 4, 3 and 2: twenty values ending in "|¨|2".
    for (int i = 1; i <= 21; ++i)
        e->agrega_historial(std::to_string(i).c_str());
    e->agrega_historial("5");
    const std::string h = Cedita::historial(e->nombre());
    EXPECT_EQ(h.rfind("5|¨|21|¨|20", 0), 0u);
    EXPECT_EQ(h.find("|¨|1|"), std::string::npos);
    EXPECT_EQ(h.substr(h.size() - 4), "|¨|2");
    delete v;
}

// A text longer than its field shows from its start, as a person reads it, even with the
// whole text selected; it showed its end.
TEST(Cedita, ALongTextSetIntoAFieldShowsItsStart)
{
    // Field 9 takes the focus, and the row limits field 300 to 100 pixels.
    Ventana_controles* v = crea("1  9:E\n1,THm0,,100  300:E");
    ASSERT_NE(v, nullptr);
    pon_foco(v->busca_id(9)->m_hwnd);
    const std::string texto = "Un texto bastante más largo que el campo que lo muestra";
    v->pon_texto_id(300, texto.c_str());
    auto* le = qobject_cast<QLineEdit*>(widget_ventana(v->busca_id(300)->m_hwnd));
    ASSERT_NE(le, nullptr);
    // The cursor at 0 keeps the start in view. When edisel is set, the whole text is selected as
    // well.
    EXPECT_EQ(le->cursorPosition(), 0);
    if (estado_marco().edisel) {
        EXPECT_EQ(le->selectedText().size(), le->text().size());
    }
    delete v;
}

TEST(Cedita, DigitFilterDropsLettersAndKeepsBackspace)
{
    Ventana_controles* v = crea("1  302:Em3");
    Ccontrol* e = v->busca_id(302);
    pon_foco(e->m_hwnd);
    // Waits for the focus so the key events reach the field.
    ASSERT_TRUE(espera_hasta([&] { return foco_actual() == e->m_hwnd; }));
    // Digit filter: 'a' and '.' are dropped and backspace removes the 2, so "13" remains.
    for (char c : {'1', 'a', '.', '2', '\b', '3'}) {
        QKeyEvent k(QEvent::KeyPress, c == '\b' ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                    QString(QChar(c)));
        QCoreApplication::sendEvent(widget_ventana(e->m_hwnd), &k);
    }
    EXPECT_STREQ(e->texto(), "13");
    delete v;
}

TEST(venP, ATipNearTheBottomGoesAboveTheAnchorAndStaysInside)
{
    Ventana_controles* v = crea("1  60:S,'ancla',400");
    Ccontrol* a = v->busca_id(60);
    // The anchor is near the bottom, so the tip goes above it. Its right edge stops one pixel
    // short of the client width and its left edge stays at or past 0.
    ASSERT_EQ(muestra_tip(a->m_hwnd, "un texto de ayuda", 5000, 5), 0);
    const Hventana t = ventana_tip();
    ASSERT_NE(t, nullptr);
    const Crect_sis r = rect_ventana(t);
    const Crect_sis c = rect_cliente(v->m_hwnd);
    EXPECT_EQ(r.x + r.ancho, c.ancho - 1);
    EXPECT_GE(r.x, 0);
    // A new tip replaces the old window, which no longer exists.
    muestra_tip(a->m_hwnd, "otro", 0, 0);
    EXPECT_NE(ventana_tip(), t);
    EXPECT_FALSE(es_ventana(t));
    oculta_tip();
    EXPECT_EQ(ventana_tip(), nullptr);
    delete v;
}

TEST(Carrastre, ADeletedSourceIsForgotten)
{
    Ventana_controles* v = crea("1  70:S,'origen' 71:S,'destino'");
    Carrastre& a = estado_arrastre_controles();
    Ccontrol* o = v->busca_id(70);
    v->respuesta_comando = 0;
    // An owner that fills no data prevents the drag.
    EXPECT_EQ(a.inicia(Cmensaje(o->m_hwnd, WM_LBUTTONDOWN, 0, 0), o), 1);
    EXPECT_EQ(a.origen, nullptr);
    a.vacia();
    // Builds a drag state by hand, then removes and deletes its source; deleting the source
    // empties origen and indices.
    a.origen = o;
    a.indices.agrega(&o->m_id);
    a.mover = true;
    auto* raiz = dynamic_cast<venT*>(v->m_contenido);
    raiz->quita_hijo(o);
    delete o;
    EXPECT_EQ(a.origen, nullptr);
    EXPECT_EQ(a.indices.numero(), 0);
    delete v;
}
