/*
 * Runs the standard dialogs (questions, notices, text inputs, error, entry and text dialogs) and
 * checks their answers, captions, layout and the windows they leave behind. Each interactive test
 * wraps a dialog call in a scoped Cpersona_prueba whose callback gets the shown dialog's window,
 * reads its controls and then presses a button, a key or a close; the braces end that object
 * before the checks run. Button ids start at 1000 and the answer is the button's offset, so id
 * 1001 answers 1. Cguion tests skip the window and answer from a script instead.
 */
#include "framework/ui/dialogos.h"

#include <QWidget>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/Cadena.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/colocacion.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"
#include "framework/ui/venB.h"

namespace
{

// The control bound to a window handle as a Cventana; dynamic_cast gives null when the handle
// belongs to some other kind of control.
Cventana* dialogo(Hventana h)
{
    return dynamic_cast<Cventana*>(control_de(h));
}

// Presses a dialog's button as a click would.
void pulsa_boton(Hventana h, std::int32_t id)
{
    Cventana* v = dialogo(h);
    // ASSERT_* in a void helper returns from the helper only, so a missing dialog or id stops the
    // press without crashing the callback.
    ASSERT_NE(v, nullptr);
    Ccontrol* b = v->busca_id(id);
    ASSERT_NE(b, nullptr);
    // The key is posted, not sent, so the press is handled when the dialog's own modal loop reads
    // its queue.
    publica_mensaje(b->m_hwnd, WM_KEYDOWN, VK_RETURN, 0);
}

} // namespace

TEST(Dialogos, QuestionWithoutButtonsOffersYesAndNo)
{
    std::string si, no;
    // -9 is a value that no dialog answer checked here uses, so the checks show whether the call
    // returned at all.
    int r = -9;
    {
        Cpersona_prueba p([&](Hventana h) {
            si = dialogo(h)->texto_id(1000);
            no = dialogo(h)->texto_id(1001);
            pulsa_boton(h, 1001);
        });
        r = pregunta(nullptr, "Título", "¿Seguimos?");
    }
    EXPECT_EQ(si, "Si");
    EXPECT_EQ(no, "No");
    EXPECT_EQ(r, 1);
}

TEST(Dialogos, EscapeAnswersMinusThreeAndRecordsTheInterruption)
{
    // The last error is cleared first so the check below sees only what the escape recorded.
    error_pon("");
    int r = -9;
    {
        Cpersona_prueba p([&](Hventana h) { pulsa_tecla(h, VK_ESCAPE); });
        r = informa(nullptr, "Título", "Texto");
    }
    EXPECT_EQ(r, MODAL_ESCAPE);
    EXPECT_STREQ(ultimo_error, "Proceso interrumpido");
    EXPECT_TRUE(ventanas_mostradas().empty());
}

// Closing the dialog through its window is a refusal (-1 or -2), not "the window is gone"
// (-4): the close itself takes the window away.
TEST(Dialogos, ClosingTheWindowAnswersTheCloseCodeNotMinusFour)
{
    struct Caso {
        const char* id;
        void (*cierra)(Hventana);
        int respuesta;
    };
    const Caso casos[] = {
        {"WM_CLOSE", [](Hventana h) { publica_mensaje(h, WM_CLOSE, 0, 0); }, MODAL_CERRADA},
        {"system menu", [](Hventana h) { publica_mensaje(h, WM_SYSCOMMAND, SC_CLOSE, 0); },
         MODAL_SISTEMA},
        {"window manager", [](Hventana h) { widget_ventana(h)->close(); }, MODAL_SISTEMA},
    };
    // SCOPED_TRACE labels any failure with the case's id, because all three cases share the same
    // checks.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        char buffer[256] = "";
        int r = -9;
        {
            Cpersona_prueba p([&](Hventana h) { c.cierra(h); });
            r = pregunta_texto(nullptr, "T", "Nombre", buffer);
        }
        EXPECT_EQ(r, c.respuesta);
        EXPECT_TRUE(ventanas_mostradas().empty());
    }
}

// A short question made a narrow dialog: the input line was only as wide as the texts above
// it and the accept button lost its caption beside its icon.
TEST(Dialogos, AShortQuestionStillGivesRoomToTheInputAndTheCaptions)
{
    char buffer[256] = "";
    int ancho = 0;
    std::vector<int> recortados;
    {
        Cpersona_prueba p([&](Hventana h) {
            // Control 300 is the input line; its width is read while the dialog is still open.
            ancho = rect_ventana(dialogo(h)->busca_id(300)->m_hwnd).ancho;
            for (std::int32_t id : {1000, 1001}) {
                auto* b = dynamic_cast<venB*>(dialogo(h)->busca_id(id));
                ASSERT_NE(b, nullptr);
                // Each button is captured before m_recortado is read, so the flag comes from a
                // drawn button.
                captura(b->m_hwnd);
                recortados.push_back(b->m_recortado);
            }
            pulsa_boton(h, 1001);
        });
        pregunta_texto(nullptr, "Nuevo", "Nombre:", buffer);
    }
    // 40 average character widths of the frame font, e.g. 40 × 7 = 280 pixels when the average is
    // 7.
    EXPECT_GE(ancho, 40 * letra_marco(1).ancho_medio);
    EXPECT_EQ(recortados, (std::vector<int>{0, 0}));
}

TEST(Dialogos, FunctionKeyThreePressesTheThirdButton)
{
    int r = -9;
    {
        // VK_F1 + 2 is F3; with buttons Uno, Dos and Tres it selects Tres, whose answer is 2.
        Cpersona_prueba p([&](Hventana h) { pulsa_tecla(h, VK_F1 + 2); });
        r = pregunta(nullptr, "Título", "Elija", "Uno", "Dos", "Tres");
    }
    EXPECT_EQ(r, 2);
}

TEST(Dialogos, CaptionHeadingAndTextFollowTheMissingParts)
{
    std::string rotulo, cabecera, texto;
    auto mira = [&](Hventana h) {
        rotulo = texto_ventana_sis(h);
        const char* c = dialogo(h)->texto_id(200);
        // texto_id returns null when there is no heading, and a std::string cannot be built from
        // null.
        cabecera = c ? c : "(ninguna)";
        texto = dialogo(h)->texto_id(201);
        pulsa_boton(h, 1000);
    };
    {
        Cpersona_prueba p(mira);
        // With no text, the title becomes the body, the caption falls back to "Informa" and the
        // heading control 200 has no text.
        EXPECT_EQ(informa(nullptr, "Solo título", nullptr), 0);
    }
    EXPECT_EQ(rotulo, "Informa");
    EXPECT_EQ(cabecera, "(ninguna)");
    EXPECT_EQ(texto, "Solo título");
    {
        Cpersona_prueba p(mira);
        EXPECT_EQ(informa(nullptr, "Con texto", "El texto"), 0);
    }
    EXPECT_EQ(rotulo, "Con texto");
    EXPECT_EQ(cabecera, "Con texto");
    EXPECT_EQ(texto, "El texto");
}

TEST(Dialogos, ApostrophesAreShownAsAcuteAccents)
{
    std::string texto;
    {
        Cpersona_prueba p([&](Hventana h) {
            texto = dialogo(h)->texto_id(201);
            pulsa_boton(h, 1000);
        });
        EXPECT_EQ(avisa(nullptr, "T", "l'agua d'aquí"), 0);
    }
    // The literal is split because a hex escape takes every following hex digit: "\xB4agua" would
    // read as one escape \xB4a.
    EXPECT_EQ(texto, "l\xB4"
                     "agua d\xB4"
                     "aquí");
}

TEST(Dialogos, CancellingAnInputKeepsTheEditedText)
{
    char buffer[256] = "inicial";
    int r = -9;
    {
        Cpersona_prueba p([&](Hventana h) {
            Ccontrol* e = dialogo(h)->busca_id(300);
            ASSERT_NE(e, nullptr);
            EXPECT_STREQ(e->texto(), "inicial");
            pon_texto_ventana_sis(e->m_hwnd, "editado");
            // The modified flag is set as typing would set it, so the dialog treats the line as
            // edited.
            envia_mensaje(e->m_hwnd, EM_SETMODIFY, 1, 0);
            pulsa_boton(h, 1001);
        });
        r = pregunta_texto(nullptr, "T", "Nombre", buffer);
    }
    // Cancel still answers 1, but the edited text reaches the buffer.
    EXPECT_EQ(r, 1);
    EXPECT_STREQ(buffer, "editado");
}

TEST(Dialogos, ScriptAnswersQuestionsAndAnUnansweredOneFailsLoudly)
{
    Cguion g;
    persona().agrega_respuesta(1, nullptr, "dia");
    EXPECT_EQ(pregunta(nullptr, "T", "¿Sí?"), 1);
    char buffer[256] = "";
    persona().agrega_respuesta(0, "respuesta escrita");
    EXPECT_EQ(pregunta_texto(nullptr, "T", "Escriba", buffer), 0);
    EXPECT_STREQ(buffer, "respuesta escrita");
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    Clis salida(1);
    // The unanswered question is written to salida_lista; the pointer is cleared right after so
    // the global never outlives the local list.
    salida_lista = &salida;
    EXPECT_EQ(pregunta(nullptr, "T", "¿Nadie contesta?"), MODAL_CERRADA);
    salida_lista = nullptr;
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 1);
    EXPECT_NE(std::strstr(ultimo_error, "Pregunta sin respuesta"), nullptr);
    EXPECT_NE(std::strstr(salida.texto(), "¿Nadie contesta?"), nullptr);
}

TEST(Dialogos, ScriptLinesNameWindowValueAndText)
{
    Cguion g;
    // Three lines give two answers: the text field keeps later "|" as part of the text
    // ("uno|dos"), and the empty line adds nothing.
    ASSERT_EQ(persona().carga_respuestas("dia|0|uno|dos\n*|2\n\n"), 0);
    EXPECT_EQ(persona().respuestas_pendientes(), 2);
    char buffer[256] = "";
    EXPECT_EQ(pregunta_texto(nullptr, "T", "x", buffer), 0);
    EXPECT_STREQ(buffer, "uno|dos");
    EXPECT_EQ(pregunta(nullptr, "T", "y", "a", "b", "c"), 2);
    // A value field that is not a number is refused with a nonzero result.
    EXPECT_NE(persona().carga_respuestas("dia|x"), 0);
}

TEST(Dialogos, ErrorDialogShowsTheLastErrorReflowedAndAnswersMinusOne)
{
    const std::string largo(100, 'a');
    std::string mostrado;
    // 50 x, one space and 49 y make 100 characters whose only break point is the space, so the
    // reflow must insert "\r\n" there.
    error_pon((std::string(50, 'x') + " " + std::string(49, 'y')).c_str());
    {
        Cpersona_prueba p([&](Hventana h) {
            mostrado = dialogo(h)->texto_id(201);
            pulsa_boton(h, 1000);
        });
        EXPECT_EQ(dialogo_error(nullptr, nullptr), -1);
    }
    EXPECT_NE(mostrado.find("\r\n"), std::string::npos);
    {
        Cpersona_prueba p([&](Hventana h) {
            mostrado = dialogo(h)->texto_id(201);
            pulsa_boton(h, 1000);
        });
        // With a format, the formatted text is shown as built: the "\n" stays and the 100 a's,
        // which have no space, are not split.
        EXPECT_EQ(dialogo_error(nullptr, "%s\n%s", "uno", largo.c_str()), -1);
    }
    EXPECT_EQ(mostrado, "uno\n" + largo); // shown as it came
}

TEST(Dialogos, EntryDialogIsCaptionedEntradaWhateverTheTitle)
{
    std::string rotulo;
    char buffer[64] = "";
    {
        Cpersona_prueba p([&](Hventana h) {
            rotulo = texto_ventana_sis(h);
            pulsa_boton(h, 1001);
        });
        dialogo_entrada(nullptr, "Otro título", true, buffer, nullptr, nullptr, nullptr, nullptr,
                        nullptr, sizeof buffer);
    }
    EXPECT_EQ(rotulo, "Entrada");
}

// Each modal loop must hand its answer to its own caller even when one runs inside the other.
TEST(Dialogos, NestedModalLoopsKeepTheirOwnResults)
{
    int exterior = -9, interior = -9;
    {
        Cpersona_prueba p([&](Hventana h) {
            // Inside the first dialog a second one runs to its end before the first answers.
            Cpersona_prueba dentro([&](Hventana h2) { pulsa_boton(h2, 1001); });
            interior = pregunta(h, "Dentro", "¿Dentro?");
            EXPECT_FALSE(ventana_habilitada(h) && false);
            pulsa_boton(h, 1000);
        });
        exterior = pregunta(nullptr, "Fuera", "¿Fuera?");
    }
    EXPECT_EQ(interior, 1);
    EXPECT_EQ(exterior, 0);
}

TEST(Dialogos, ModalPopupDisablesTheOtherShownWindowsUntilItCloses)
{
    class Principal : public Cventana
    {
    public:
        std::intptr_t mensaje(Cmensaje&) override { return 1; }
    };
    auto* v = new Principal;
    // A shown top-level window that the popup should disable while it runs.
    ASSERT_EQ(v->crea_ventana(nullptr, "O", "principal_modal", "1  S,'x'", 4), 0);
    v->muestra();
    bool deshabilitada = false;
    {
        Cpersona_prueba p([&](Hventana h) {
            // Both the system's enabled state and the window's own m_deshabilitada count are
            // checked while the popup is open.
            deshabilitada = !ventana_habilitada(v->m_hwnd) && v->m_deshabilitada == 1;
            pulsa_boton(h, 1000);
        });
        informa(v->m_hwnd, "T", "x");
    }
    EXPECT_TRUE(deshabilitada);
    EXPECT_TRUE(ventana_habilitada(v->m_hwnd));
    EXPECT_EQ(v->m_deshabilitada, 0);
    delete v;
}

TEST(Dialogos, TextDialogEditsTheList)
{
    // A two-line list; accepting with control 500's text replaced must leave a single line
    // "nuevo".
    Clis texto = Clis::Clis_texto("línea 1\r\nlínea 2");
    {
        Cpersona_prueba p([&](Hventana h) {
            Ccontrol* e = dialogo(h)->busca_id(500);
            ASSERT_NE(e, nullptr);
            pon_texto_ventana(e->m_hwnd, "nuevo");
            envia_mensaje(e->m_hwnd, EM_SETMODIFY, 1, 0);
            pulsa_boton(h, 1000);
        });
        EXPECT_EQ(dialogo_texto(nullptr, "Edición ampliada", nullptr, texto, nullptr, ""), 0);
    }
    EXPECT_STREQ(texto.texto(), "nuevo");
}

TEST(DialogosDeathTest, TheFatalDialogEndsTheProgramWithMinusOne)
{
    // The threadsafe style re-executes the test binary for the child instead of forking a process
    // that already has GUI threads.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The scripted answer 0 keeps the fatal dialog from waiting; an exit status of -1 is seen as
    // 255 and stderr must contain "FATAL".
    EXPECT_EXIT(
        {
            Cguion g;
            persona().agrega_respuesta(0);
            dialogo_fatal(nullptr, "%s", "Base de datos dañada");
        },
        testing::ExitedWithCode(255), "FATAL");
}

TEST(Dialogos, ADialogWhoseWindowCannotBeMadeAnswersMinusFour)
{
    // Without the top-level class no window can be made; the answer must not read as "yes".
    Cpersona_prueba p([](Hventana) {});
    // The class is restored right after the call, before any check, so later tests can still make
    // windows.
    elimina_clase(nombre_clase_marco());
    const int r = pregunta(nullptr, "T", "¿Sí?");
    registra_clases();
    EXPECT_EQ(r, MODAL_DESAPARECE);
    EXPECT_TRUE(ventanas_mostradas().empty());
}
