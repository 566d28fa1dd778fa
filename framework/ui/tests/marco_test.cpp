/*
 * Exercises the window framework's core: the modal loop and its message pump, window texts and
 * geometry, list selections, short paths, the close and opacity commands, start-up folders, and
 * the framework's person with its progress window. Most tests build a Ventana_modal through
 * crea_modal, whose mensaje handles no message and only counts WM_CLOSE, so whatever happens to
 * the window is done by the framework. Modal runs are answered either by a Cpersona_prueba
 * callback or, under a Cguion, by answers queued for the window's name. Tests that change global
 * state, such as the answer mode or the start-up folders, put it back before they end.
 */
#include "framework/ui/marco.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/bomba.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/proceso.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

class Ventana_modal : public Cventana
{
public:
    // Answers 1 to every message without acting on it, counting each WM_CLOSE in cierres.
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje == WM_CLOSE)
            ++cierres;
        return 1;
    }
    int cierres = 0;
};

// The window is shown before it is returned, since the modal and pump tests need a visible window;
// on a failed crea_ventana the object is deleted and nullptr comes back.
Ventana_modal* crea_modal(const char* nombre)
{
    auto* v = new Ventana_modal;
    if (v->crea_ventana(nullptr, "P", nombre, "1  S,'modal'", 4) != 0) {
        delete v;
        return nullptr;
    }
    v->muestra();
    return v;
}

} // namespace

// Qt takes the environment's locale when it starts; the framework puts the C numeric locale
// back, so that printf and strtod keep ".", and the person's separators come only through the
// number-text layer (under es_ES.UTF-8 "15.570,00", not "15,.570").
TEST(Marco, NumbersKeepTheCLocaleAndShowThePersonsSeparators)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", 15570.0);
    EXPECT_STREQ(b, "15570.00");
    EXPECT_DOUBLE_EQ(std::strtod("2.5", nullptr), 2.5);
    // The separator checks run only when the tests are started with LC_ALL set to a Spanish
    // locale; otherwise only the C-locale part is checked.
    const char* lc = std::getenv("LC_ALL");
    if (lc && std::strncmp(lc, "es_ES", 5) == 0) {
        EXPECT_STREQ(real_texto_miles(15570.0, 2), "15.570,00");
        EXPECT_STREQ(real_texto_miles(2.41, 2), "2,41");
    }
}

TEST(Marco, AModalLoopEndedByItsDialogClosesTheWindow)
{
    Ventana_modal* v = crea_modal("modal_5");
    const Hventana h = v->m_hwnd;
    std::int32_t r = 0;
    {
        // The callback sets resultado_modal, which ends the loop with 5 as its result.
        Cpersona_prueba p([](Hventana) { resultado_modal = 5; });
        r = ejecuta_modal(h, true);
    }
    EXPECT_EQ(r, 5);
    EXPECT_FALSE(es_ventana(h)); // WM_CLOSE deleted it
}

TEST(Marco, AModalLoopWhoseWindowIsDestroyedAnswersMinusFourWithoutClosing)
{
    Ventana_modal* v = crea_modal("modal_4");
    const Hventana h = v->m_hwnd;
    std::int32_t r = 0;
    {
        // Destroying the window from inside the loop makes it return MODAL_DESAPARECE.
        Cpersona_prueba p([](Hventana w) { destruye_ventana(w); });
        r = ejecuta_modal(h, true);
    }
    EXPECT_EQ(r, MODAL_DESAPARECE);
}

TEST(Marco, ScriptModeAnswersAnyModalWindowByItsName)
{
    Ventana_modal* v = crea_modal("modal_guion");
    const Hventana h = v->m_hwnd;
    Cguion g;
    // The answer 3 is matched to the window by its name, modal_guion, as given to crea_ventana;
    // the loop returns it and closes the window.
    persona().agrega_respuesta(3, nullptr, "modal_guion");
    EXPECT_EQ(ejecuta_modal(h, true), 3);
    EXPECT_FALSE(es_ventana(h));
}

TEST(Marco, PumpCodesFollowTheMessagesAndTheLaterOneWins)
{
    Ventana_modal* v = crea_modal("bomba");
    const Hventana h = v->m_hwnd;
    // The window must be shown before a key can be sent to it.
    ASSERT_TRUE(espera_mostrada(h));
    // Clears the last error, so the check below sees only what the pump sets.
    error_pon("");
    pulsa_tecla(h, VK_ESCAPE);
    // An Escape makes the pump return MODAL_ESCAPE and store the interruption text in
    // ultimo_error.
    EXPECT_EQ(atiende_mensajes(nullptr), MODAL_ESCAPE);
    EXPECT_STREQ(ultimo_error, "Proceso interrumpido");
    pulsa_tecla(h, VK_ESCAPE);
    // Escape and then WM_CLOSE are both pending; the later close decides the code, MODAL_CERRADA,
    // while the error text from before stays.
    publica_mensaje(h, WM_CLOSE, 0, 0);
    EXPECT_EQ(atiende_mensajes(nullptr), MODAL_CERRADA);
    EXPECT_STREQ(ultimo_error, "Proceso interrumpido");
    // Passing h asks about that window after the close, which answers MODAL_DESAPARECE; with
    // nothing left pending, the next call gives 0.
    EXPECT_EQ(atiende_mensajes(h), MODAL_DESAPARECE);
    EXPECT_EQ(atiende_mensajes(nullptr), 0);
}

TEST(Marco, WindowTextsGetCarriageReturnsBeforeLoneLineFeeds)
{
    Ventana_modal* v = crea_modal("textos");
    Ccontrol* s = v->busca_id(ID_AUTOMATICO);
    ASSERT_NE(s, nullptr);
    // Only lone line feeds get a carriage return (the leading one and the one before "tres"); the
    // existing "\r\n" pair is left as it is.
    pon_texto_ventana(s->m_hwnd, "\nuno\r\ndos\ntres");
    EXPECT_STREQ(texto_ventana(s->m_hwnd), "\r\nuno\r\ndos\r\ntres");
    Clis l(1);
    // The stored text is 16 characters long: three "\r\n" pairs (6) plus "uno", "dos" and "tres"
    // (10).
    EXPECT_EQ(texto_ventana_lis(s->m_hwnd, l), 16);
    // A null window gives -1.
    EXPECT_EQ(texto_ventana_lis(nullptr, l), -1);
    delete v;
}

TEST(Marco, MeasuringLinesCountsTheEmptyLastOne)
{
    int a = 0, h = 0;
    // The trailing line feed opens an empty third line, so the height is three times that of one
    // line.
    mide_texto_lineas(QFont("DejaVu Sans"), "uno\ndos\n", a, h);
    int a1 = 0, h1 = 0;
    mide_texto_lineas(QFont("DejaVu Sans"), "uno", a1, h1);
    EXPECT_EQ(h, 3 * h1);
    // The two sides are equal only when a is at least a1: the longest line sets the width.
    EXPECT_EQ(a, std::max(a1, a));
}

TEST(Marco, CentringAWindowWiderThanTheScreenPutsItAtZero)
{
    Ventana_modal* v = crea_modal("ancha");
    const Crect_sis p = rect_pantalla();
    // The new width is the screen's plus 300 pixels, so no centred position fits.
    mueve_ventana(v->m_hwnd, 10, 10, p.ancho + 300, 100, false);
    centra_ventana(v->m_hwnd, nullptr);
    // The x coordinate is held at zero rather than going negative.
    EXPECT_EQ(rect_ventana(v->m_hwnd).x, 0);
    delete v;
}

TEST(Marco, SelectionsFollowShiftAndControl)
{
    Clis s(4);
    // A plain selection starts a new list with 3; the shift selection then fills the range up to
    // 6, giving 3, 4, 5 and 6.
    selecciona_elemento(s, 3, false);
    selecciona_elemento(s, 6, true);
    ASSERT_EQ(s.numero(), 4);
    EXPECT_EQ(*s.elemento<std::int32_t>(0), 3);
    EXPECT_EQ(*s.elemento<std::int32_t>(-1), 6);
    // Items are shown counting from one (3 to 6 become "4 5 6 7"), followed by the total after the
    // slash.
    EXPECT_STREQ(texto_seleccion(s, 120), "4 5 6 7 / 120");
    selecciona_elemento(s, 9, true);
    // Shift now runs from the last item, 6, to 9, and that range replaces the earlier one; with a
    // total of 0 the slash part is left out.
    EXPECT_STREQ(texto_seleccion(s, 0), "7 8 9 10 ");
    for (std::int32_t i = 20; i < 24; ++i)
        s.agrega(&i);
    // With 8 items, the text gives the count in brackets and the last item counted from one (23
    // becomes 24), and it writes 2000 with the person's thousands separator.
    EXPECT_EQ(std::string(texto_seleccion(s, 2000)),
              std::string("(8) 24 / 2") + separador_miles + "000");
    // A plain selection replaces the whole list with the one item.
    selecciona_elemento(s, 2, false);
    EXPECT_EQ(s.numero(), 1);
    Clis vacia(4);
    // An empty selection gives a null text, not an empty string.
    EXPECT_EQ(texto_seleccion(vacia, 0), nullptr);
}

TEST(Marco, ShortPathsCutLongFoldersAtABlank)
{
    // Slashes become backslashes, and the long folder is cut at a blank with "..." added; the
    // short path below comes back unchanged.
    EXPECT_STREQ(camino_corto("/home/Mis documentos de obra/obra.qub"),
                 "\\home\\Mis documentos...\\obra.qub");
    EXPECT_STREQ(camino_corto("c:\\a\\b.qub"), "c:\\a\\b.qub");
}

TEST(Marco, TheWindowManagersCloseRunsTheCloseOfTheSystemMenu)
{
    // Empties the stored entry first, so the check at the end sees only what this close writes.
    inigraba("cierre_x", "contenido", "");
    auto* v = new Ventana_modal;
    // The window is named cierre_x, the same section its contents are read back from.
    ASSERT_EQ(v->crea_ventana(nullptr, "Og1", "cierre_x", "1  10:E", 4), 0);
    v->muestra();
    const Hventana h = v->m_hwnd;
    v->pon_texto_id(10, "guardado");
    QCloseEvent e;
    // The close event is sent straight to the widget, as the window manager's close button would
    // send it.
    QCoreApplication::sendEvent(widget_ventana(h), &e);
    EXPECT_FALSE(es_ventana(h)); // the object went and destroyed its window
    // The stored content carries the text put into control 10 just before the close.
    EXPECT_STREQ(inilee("cierre_x", "contenido", ""), "10:E:guardado|");
}

TEST(Marco, OpacityCommandsKeepTheirPercent)
{
    inigraba("ven", "opaca_trans", "");
    auto* v = new Ventana_modal;
    ASSERT_EQ(v->crea_ventana(nullptr, "O", "opaca", "1  S,'x'", 4), 0);
    v->muestra();
    // Option 2 sets 40 percent transparency and a window opacity of about 102/255.
    envia_mensaje(v->m_hwnd, WM_SYSCOMMAND, SC_OPACIDAD + 2, 0);
    EXPECT_EQ(v->m_transparencia, 40);
    EXPECT_NEAR(widget_ventana(v->m_hwnd)->windowOpacity(), 102 / 255.0, 0.01);
    // Option 5 gives 0 percent and a fully opaque window.
    envia_mensaje(v->m_hwnd, WM_SYSCOMMAND, SC_OPACIDAD + 5, 0);
    EXPECT_EQ(v->m_transparencia, 0);
    EXPECT_NEAR(widget_ventana(v->m_hwnd)->windowOpacity(), 1.0, 0.01);
    delete v;
    // Deleting the window stores its last percent, so the entry reads 0 and not the -1 default.
    EXPECT_EQ(inilee_entero("ven", "opaca_trans", -1), 0);
}

TEST(Marco, TheBaseFolderHoldsTheDataAlsoAfterPub)
{
    // Start-up moves the folders: the test restores them at the end.
    const std::string publica = carpeta_publica();
    const std::string privada = carpeta_privada();
    std::string programa = publica + "/cubrel";
    char plantilla[] = "/tmp/cubrel_pub_XXXXXX";
    // mkdtemp replaces the X's in plantilla in place, giving a new folder; its Base subfolder is
    // the data folder expected below.
    ASSERT_NE(mkdtemp(plantilla), nullptr);
    const std::string pub = plantilla;
    std::filesystem::create_directory(pub + "/Base");
    std::string arg_pub = "pub=" + pub;
    std::string arg_dir = "dir=" + pub;
    std::string arg_doc = "obra.qub";
    struct Caso {
        const char* id;
        std::vector<char*> argv;
        std::string datos;
        const char* documento;
    };
    const Caso casos[] = {
        {"pub", {programa.data(), arg_pub.data(), arg_doc.data()}, pub + "/Base", "obra.qub"},
        {"dir=base", {programa.data(), arg_pub.data(), arg_dir.data()}, pub + "/Base", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // c.argv is const, so a copy is made to get a non-const char** array to pass.
        std::vector<char*> v = c.argv;
        inicia_marco(static_cast<int>(v.size()), v.data(), nullptr, false);
        // In both cases the base folder is the pub= folder and the data go to its Base subfolder,
        // even when dir= names the base itself; only the first case has a plain argument, taken as
        // the document.
        EXPECT_EQ(std::string(carpeta_base()), pub);
        EXPECT_EQ(std::string(carpeta_datos()), c.datos);
        EXPECT_STREQ(argumento_documento(), c.documento);
    }
    std::string vuelta_pub = "pub=" + publica;
    std::string vuelta_dir = "dir=" + privada;
    char* vuelta[] = {programa.data(), vuelta_pub.data(), vuelta_dir.data()};
    // Starting again with the saved folders restores them for the tests that follow; the temporary
    // folder is then removed.
    inicia_marco(3, vuelta, nullptr, false);
    EXPECT_EQ(std::string(carpeta_datos()), privada);
    std::filesystem::remove_all(pub);
}

// Start-up installs the window framework's person: the layers below reach the dialogs and
// the progress windows through it, and the script answers while no person is at the screen.
TEST(PersonaVentanas, StartUpInstallsTheFrameworksPerson)
{
    EXPECT_EQ(&persona(), static_cast<Cpersona*>(&persona_ventanas()));
    // The answer mode is saved here and restored below, so this test leaves it as it found it.
    const Cmodo_respuestas antes = modo_respuestas();
    pon_modo_respuestas(Cmodo_respuestas::guion);
    persona().vacia_respuestas();
    persona().agrega_respuesta(1, nullptr, "dia");
    // In script mode the question is answered by the queued 1, which is used up.
    EXPECT_EQ(persona().mensaje(Ctipo_mensaje::pregunta, "Pregunta", "¿Seguro?"), 1);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    // hay_persona follows the answer mode: false under the script, true in person mode.
    EXPECT_FALSE(persona().hay_persona());
    pon_modo_respuestas(Cmodo_respuestas::persona);
    EXPECT_TRUE(persona().hay_persona());
    pon_modo_respuestas(antes);
    int ancho = 0, alto = 0;
    // The screen size is available and has a positive width.
    EXPECT_TRUE(persona().resolucion(ancho, alto));
    EXPECT_GT(ancho, 0);
}

// The core's progress scope is the framework's progress window, gone with the scope.
TEST(PersonaVentanas, ProgressScopeIsTheProgressWindow)
{
    // No progress window exists before the scope opens.
    ASSERT_EQ(ventana_proceso(), nullptr);
    {
        Cproceso_persona proceso("Copia");
        const Hventana v = ventana_proceso();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(aviso_titulo("%s", "Copiando"), 0);
        EXPECT_EQ(aviso_avance(1, 2, "%s", "a.txt"), 0);
        // No key has been pressed, so Escape reads as 0.
        EXPECT_EQ(persona().tecla_pulsada(TECLA_ESCAPE), 0);
        {
            Cproceso_persona dentro("Otra"); // nested scopes share the window
            EXPECT_EQ(ventana_proceso(), v);
        }
        EXPECT_EQ(ventana_proceso(), v);
    }
    EXPECT_EQ(ventana_proceso(), nullptr);
}

TEST(Marco, IdleWorkSeesAKeyOrAButtonThatWaits)
{
    Cpersona_ventanas& p = persona_ventanas();
    QWidget w;
    EXPECT_FALSE(p.entrada_pendiente());
    QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    // Once posted, the key is pending; this call sees it and handles it, so the next call finds
    // nothing waiting.
    EXPECT_TRUE(p.entrada_pendiente());
    EXPECT_FALSE(p.entrada_pendiente()); // handled: nothing waits any more
    QCoreApplication::postEvent(&w, new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1),
                                                    QPointF(1, 1), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(p.entrada_pendiente());
    QCoreApplication::postEvent(&w, new QEvent(QEvent::UpdateRequest));
    // The mouse press was handled by the previous call as well, so only the update request is
    // left, and it does not count as input.
    EXPECT_FALSE(p.entrada_pendiente()); // painting is no input
}
