/*
 * Tests the window layer: classes registered with a procedure, windows made with crea_ventana_ex,
 * sent and posted messages, destruction of child and owned windows, move and size notices, timers,
 * key translation, and replacing an Edit control's procedure. Every test window uses the
 * prueba_sisven class. Its procedure logs each message and wparam into the fixture's record
 * through g_registro, answers two private messages itself and passes the rest to default handling.
 * SetUp points g_registro at the record and TearDown clears it, so messages arriving outside a
 * test are not logged.
 */
#include "framework/ui/sisven.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoyo.h"

// Parallel logs: wparams[i] belongs to mensajes[i].
struct Cregistro_mensajes {
    std::vector<std::uint32_t> mensajes;
    std::vector<std::uintptr_t> wparams;
    bool consume = true;
};

namespace
{

Cregistro_mensajes* g_registro = nullptr;

// WM_USER + 1 answers twice its wparam. WM_USER + 2 answers what default handling gives for
// WM_GETTEXTLENGTH, which lets a test read the stored text length.
std::intptr_t proc_prueba(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    if (g_registro) {
        g_registro->mensajes.push_back(m);
        g_registro->wparams.push_back(w);
    }
    if (m == WM_USER + 1)
        return static_cast<std::intptr_t>(w) * 2;
    if (m == WM_USER + 2)
        return procedimiento_defecto(h, WM_GETTEXTLENGTH, 0, 0);
    return procedimiento_defecto(h, m, w, l);
}

// Counts the logged messages with id m.
int cuenta(const Cregistro_mensajes& r, std::uint32_t m)
{
    int n = 0;
    for (std::uint32_t x : r.mensajes)
        n += x == m;
    return n;
}

// WM_TIMER messages of one timer id.
int cuenta_timer(const Cregistro_mensajes& r, std::uintptr_t id)
{
    int n = 0;
    for (std::size_t i = 0; i < r.mensajes.size(); ++i)
        n += r.mensajes[i] == WM_TIMER && r.wparams[i] == id;
    return n;
}

} // namespace

class Sisven : public testing::Test
{
protected:
    void SetUp() override
    {
        registra_clase("prueba_sisven", proc_prueba, CS_DBLCLKS);
        g_registro = &m_registro;
    }
    void TearDown() override { g_registro = nullptr; }
    Cregistro_mensajes m_registro;
};

TEST_F(Sisven, SendCallsTheProcedureAndDefaultHandlingKeepsTheText)
{
    Hventana h =
        crea_ventana_ex(0, "prueba_sisven", "Año", WS_POPUP, 0, 0, 100, 50, nullptr, 0, nullptr);
    ASSERT_NE(h, nullptr);
    // The procedure is already called during creation, and WM_CREATE is the first message it logs.
    EXPECT_EQ(m_registro.mensajes.front(), WM_CREATE);
    EXPECT_EQ(envia_mensaje(h, WM_USER + 1, 21, 0), 42);
    EXPECT_EQ(envia_mensaje(h, WM_USER + 2, 0, 0), 3); // "Año" is three 1252 bytes
    char b[16];
    // The buffer size goes in wparam and its address in lparam. The answer is the number of bytes
    // copied.
    EXPECT_EQ(envia_mensaje(h, WM_GETTEXT, sizeof b, reinterpret_cast<std::intptr_t>(b)), 3);
    EXPECT_STREQ(b, "Año");
    EXPECT_EQ(widget_ventana(h)->windowTitle(), QString::fromUtf16(u"Año"));
    destruye_ventana(h);
    EXPECT_FALSE(es_ventana(h));
    EXPECT_EQ(envia_mensaje(h, WM_USER + 1, 1, 0), 0); // a handle of no window
}

TEST_F(Sisven, PostedMessagesArriveThroughTheQueue)
{
    Hventana h =
        crea_ventana_ex(0, "prueba_sisven", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0, nullptr);
    ASSERT_EQ(publica_mensaje(h, WM_USER + 5, 7, 0), 0);
    // Posting does not call the procedure at once. The message arrives only when the event loop
    // runs inside espera_hasta.
    EXPECT_EQ(cuenta(m_registro, WM_USER + 5), 0);
    EXPECT_TRUE(espera_hasta([&] { return cuenta(m_registro, WM_USER + 5) > 0; }));
    procesa_pendientes();
    // Draining what is still pending must not deliver the message a second time.
    EXPECT_EQ(cuenta(m_registro, WM_USER + 5), 1);
    destruye_ventana(h);
    // Posting to a destroyed window fails.
    EXPECT_NE(publica_mensaje(h, WM_USER + 5, 7, 0), 0);
}

TEST_F(Sisven, DestroyingAParentSendsDestroyToEveryChildAndOwnedWindow)
{
    Hventana padre =
        crea_ventana_ex(0, "prueba_sisven", "", WS_POPUP, 0, 0, 100, 100, nullptr, 0, nullptr);
    Hventana hijo = crea_ventana_ex(0, "prueba_sisven", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                    padre, 5, nullptr);
    Hventana nieto =
        crea_ventana_ex(0, "prueba_sisven", "", WS_CHILD, 0, 0, 5, 5, hijo, 6, nullptr);
    // A WS_POPUP window with a parent is owned rather than a child, yet it is still destroyed with
    // the parent.
    Hventana poseida =
        crea_ventana_ex(0, "prueba_sisven", "", WS_POPUP, 0, 0, 10, 10, padre, 0, nullptr);
    ASSERT_TRUE(hijo && nieto && poseida);
    EXPECT_EQ(hijo_con_id(padre, 5), hijo);
    EXPECT_EQ(raiz_ventana(nieto), padre);
    EXPECT_TRUE(es_descendiente(nieto, padre));
    m_registro.mensajes.clear();
    destruye_ventana(padre);
    // Parent, child, grandchild and owned window: each receives WM_DESTROY and WM_NCDESTROY once.
    EXPECT_EQ(cuenta(m_registro, WM_DESTROY), 4);
    EXPECT_EQ(cuenta(m_registro, WM_NCDESTROY), 4);
    EXPECT_FALSE(es_ventana(nieto));
    EXPECT_FALSE(es_ventana(poseida));
}

TEST_F(Sisven, MovingAChildSendsMoveAndSizeOnlyWhenTheyChange)
{
    Hventana padre =
        crea_ventana_ex(0, "prueba_sisven", "", WS_POPUP, 0, 0, 200, 200, nullptr, 0, nullptr);
    Hventana hijo = crea_ventana_ex(0, "prueba_sisven", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                    padre, 1, nullptr);
    m_registro.mensajes.clear();
    // The first move changes both position and size, giving one WM_MOVE and one WM_SIZE. Repeating
    // the same rectangle adds no WM_SIZE.
    mueve_ventana(hijo, 5, 6, 30, 40, true);
    EXPECT_EQ(cuenta(m_registro, WM_MOVE), 1);
    EXPECT_EQ(cuenta(m_registro, WM_SIZE), 1);
    mueve_ventana(hijo, 5, 6, 30, 40, true);
    EXPECT_EQ(cuenta(m_registro, WM_SIZE), 1);
    const Crect_sis r = rect_ventana(hijo);
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.alto, 40);
    destruye_ventana(padre);
}

TEST_F(Sisven, TimersDeliverWmTimerWithTheirId)
{
    Hventana h =
        crea_ventana_ex(0, "prueba_sisven", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0, nullptr);
    pon_temporizador(h, 77, 10);
    // The timer ticks every 10 ms. The wait ends after two ticks with id 77.
    EXPECT_TRUE(espera_hasta([&] { return cuenta_timer(m_registro, 77) >= 2; }));
    quita_temporizador(h, 77);
    const int n = cuenta_timer(m_registro, 77);
    // A second timer of the same period ticking twice more shows the first one stopped.
    pon_temporizador(h, 78, 10);
    EXPECT_TRUE(espera_hasta([&] { return cuenta_timer(m_registro, 78) >= 2; }));
    quita_temporizador(h, 78);
    EXPECT_EQ(cuenta_timer(m_registro, 77), n);
    destruye_ventana(h);
}

TEST_F(Sisven, KeysOfAPlainWindowAreMessagesAndDoNotTravelToTheParent)
{
    Hventana padre =
        crea_ventana_ex(0, "prueba_sisven", "", WS_POPUP, 0, 0, 200, 200, nullptr, 0, nullptr);
    Hventana hijo = crea_ventana_ex(0, "prueba_sisven", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                    padre, 1, nullptr);
    muestra_ventana_sis(padre, true);
    ASSERT_TRUE(espera_mostrada(padre));
    m_registro.mensajes.clear();
    QKeyEvent e(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QCoreApplication::sendEvent(widget_ventana(hijo), &e);
    EXPECT_EQ(cuenta(m_registro, WM_KEYDOWN), 1);
    // F3 arrives as VK_F1 + 2, and only the child's procedure receives it.
    EXPECT_EQ(m_registro.wparams.back(), static_cast<std::uintptr_t>(VK_F1 + 2));
    destruye_ventana(padre);
}

TEST_F(Sisven, TextFieldsTakeTheCharacterTheProcedurePassesOn)
{
    // A procedure that raises every letter, as an edit filter does.
    static Fprocedimiento sistema = nullptr;
    // The lambda captures nothing, so it converts to a plain procedure pointer. It therefore
    // reaches the Edit's previous procedure through the static `sistema`, set from what
    // pon_procedimiento returns. Lowercase letters are raised by subtracting 32, and '9' is
    // swallowed by answering 0 without passing it on.
    auto filtro = [](Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
        if (m == WM_CHAR && w >= 'a' && w <= 'z')
            w -= 32;
        if (m == WM_CHAR && w == '9')
            return static_cast<std::intptr_t>(0); // swallowed
        return sistema(h, m, w, l);
    };
    Hventana padre =
        crea_ventana_ex(0, "prueba_sisven", "", WS_POPUP, 0, 0, 200, 50, nullptr, 0, nullptr);
    Hventana e =
        crea_ventana_ex(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, padre, 300, nullptr);
    sistema = pon_procedimiento(e, filtro);
    muestra_ventana_sis(padre, true);
    pon_foco(e);
    ASSERT_TRUE(espera_mostrada(padre));
    // Keys are sent only once the parent is shown and the Edit has focus.
    ASSERT_TRUE(espera_hasta([&] { return foco_actual() == e; }));
    for (const char* t : {"a", "9", "b"}) {
        // Every event carries Key_A. The character typed comes from the event's text, which is
        // what reaches WM_CHAR.
        QKeyEvent k(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(t));
        QCoreApplication::sendEvent(widget_ventana(e), &k);
    }
    // "a" and "b" are raised and "9" is dropped.
    EXPECT_EQ(texto_ventana_sis(e), "AB");
    destruye_ventana(padre);
}
