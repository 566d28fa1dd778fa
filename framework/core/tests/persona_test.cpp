/*
 * Tests the person interface through Cpersona_terminal, the headless person. It covers which
 * person is installed, scripted answers to questions matched by window, and messages written to a
 * stream and to the output channel. It also covers the progress bar, stop requests from keys and
 * signals, and the desktop features the headless person lacks. The Terminal fixture gives each
 * test a temporary file as the stream and points salida_lista at a Clis, so channel output can be
 * read back. Answers are loaded with carga_respuestas or agrega_respuesta and consumed in order by
 * responde.
 */
#include "framework/core/persona.h"

#include <csignal>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"

namespace
{

// What a stream received, read back from its temporary file.
std::string lee_flujo(std::FILE* f)
{
    // Flushing before rewinding makes buffered writes reach the file; reading goes on until fread
    // returns 0.
    std::fflush(f);
    std::rewind(f);
    std::string t;
    char b[512];
    std::size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0)
        t.append(b, n);
    return t;
}

} // namespace

// A headless person writing to a temporary file, installed while the test runs; the output
// channel collected in a list.
struct Terminal : ::testing::Test {
    void SetUp() override
    {
        m_flujo = std::tmpfile();
        ASSERT_NE(m_flujo, nullptr);
        // salida_lista is global, so TearDown must reset it before m_salida is destroyed.
        salida_lista = &m_salida;
    }
    void TearDown() override
    {
        salida_lista = nullptr;
        if (m_flujo)
            std::fclose(m_flujo);
    }
    // Builds options with the fixture's stream and the given bar mode; other fields keep their
    // defaults.
    Copciones_terminal opciones(Cbarra_terminal barra)
    {
        Copciones_terminal o;
        o.flujo = m_flujo;
        o.barra = barra;
        return o;
    }

    std::FILE* m_flujo = nullptr;
    Clis m_salida{1};
};

TEST(Persona, HeadlessIsTheDefaultAndInstallingGivesTheOneBefore)
{
    Cpersona& defecto = persona();
    EXPECT_FALSE(defecto.hay_persona());
    EXPECT_NE(dynamic_cast<Cpersona_terminal*>(&defecto), nullptr);
    Cpersona_terminal otra;
    {
        // Cinstala_persona installs a person for its scope. instala_persona returns whoever was
        // installed before, so installing tercera gives otra, and putting otra back gives tercera.
        Cinstala_persona instalada(otra);
        EXPECT_EQ(&persona(), &otra);
        Cpersona_terminal tercera;
        EXPECT_EQ(instala_persona(&tercera), &otra);
        EXPECT_EQ(instala_persona(&otra), &tercera);
    }
    EXPECT_EQ(&persona(), &defecto);
    // A person that goes away while installed leaves the headless one behind.
    {
        Cpersona_terminal breve;
        instala_persona(&breve);
    }
    EXPECT_EQ(&persona(), &defecto);
}

TEST_F(Terminal, ScriptAnswersByWindowInOrder)
{
    Cpersona_terminal p(opciones(Cbarra_terminal::nunca));
    // Each line holds one answer: a window, a value and an optional text. "*" or an empty window
    // matches any window, CR LF and LF both end lines, and bars after the value stay in the text.
    // Empty lines and lines of spaces are skipped, leaving 4 answers here.
    ASSERT_EQ(p.carga_respuestas("dia|0|uno|dos\r\n*|2\n\n  \n|3|\nstrsel|7"), 0);
    EXPECT_EQ(p.respuestas_pendientes(), 4);
    struct Caso {
        const char* id;
        const char* ventana;
        std::int32_t valor;
        const char* texto; // what an input line receives; null: left as it was
    };
    const Caso casos[] = {
        {"1 named window, text with a bar", "dia", 0, "uno|dos"},
        {"2 any window, no text", "otra", 2, nullptr},
        {"3 any window, empty text", "dia", 3, ""},
        {"4 named window", "strsel", 7, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cpregunta q;
        q.ventana = c.ventana;
        // Starting values that no answer uses show whether responde wrote them; an answer with no
        // text leaves t as it was.
        std::int32_t v = -99;
        std::string t = "antes";
        ASSERT_TRUE(p.responde(q, v, &t));
        EXPECT_EQ(v, c.valor);
        EXPECT_EQ(t, c.texto ? c.texto : "antes");
    }
    EXPECT_EQ(p.respuestas_pendientes(), 0);
    EXPECT_EQ(p.preguntas_sin_respuesta(), 0);
}

TEST_F(Terminal, BadScriptLineIsRecordedAndEarlierLinesKept)
{
    Cpersona_terminal p(opciones(Cbarra_terminal::nunca));
    const char* malas[] = {"dia|0\nsin barra", "dia|0\ndia|x", "dia|0\ndia|"};
    for (const char* m : malas) {
        SCOPED_TRACE(m);
        // Emptying first makes each count start from this load alone.
        p.vacia_respuestas();
        EXPECT_EQ(p.carga_respuestas(m), -1);
        EXPECT_EQ(std::string(ultimo_error).rfind("Respuesta incorrecta (2: ", 0), 0u)
            << ultimo_error;
        EXPECT_EQ(p.respuestas_pendientes(), 1);
    }
}

TEST_F(Terminal, UnansweredQuestionIsCountedAnsweredClosedAndNeverBlocks)
{
    Cpersona_terminal p(opciones(Cbarra_terminal::nunca));
    Cinstala_persona instalada(p);
    p.agrega_respuesta(4, nullptr, "strsel");
    Cpregunta q;
    q.ventana = "dia";
    q.titulo = "Borrar";
    q.texto = "¿Borrar la obra?";
    std::int32_t v = 0;
    // responde still returns true, giving RESPUESTA_CERRADA; it counts the question and leaves the
    // answer for strsel waiting. The message joins window, title and text, and also reaches the
    // channel prefixed "ERROR: ".
    ASSERT_TRUE(p.responde(q, v)); // the answer waiting is for another window
    EXPECT_EQ(v, RESPUESTA_CERRADA);
    EXPECT_EQ(p.preguntas_sin_respuesta(), 1);
    EXPECT_EQ(p.respuestas_pendientes(), 1);
    EXPECT_STREQ(ultimo_error, "Pregunta sin respuesta: dia: Borrar: ¿Borrar la obra?");
    EXPECT_STREQ(m_salida.texto(),
                 "ERROR: Pregunta sin respuesta: dia: Borrar: ¿Borrar la obra?\r\n");
    // A question asked as a message takes the same road.
    EXPECT_EQ(p.mensaje(Ctipo_mensaje::pregunta, "Borrar", "otra vez"), RESPUESTA_CERRADA);
    EXPECT_EQ(p.preguntas_sin_respuesta(), 2);
    // vacia_respuestas resets the unanswered count as well as the answers.
    p.vacia_respuestas();
    EXPECT_EQ(p.preguntas_sin_respuesta(), 0);
    EXPECT_EQ(p.respuestas_pendientes(), 0);
}

TEST_F(Terminal, MessagesGoToTheStreamInUtf8AndToTheChannel)
{
    Cpersona_terminal p(opciones(Cbarra_terminal::nunca));
    Cinstala_persona instalada(p);
    EXPECT_EQ(p.mensaje(Ctipo_mensaje::avisa, "Aviso", "Año nuevo"), 0);
    EXPECT_EQ(p.mensaje(Ctipo_mensaje::informa, "", "hecho"), 0);
    // The stream gets the kind in capitals, the title when not empty and the text, each line ended
    // by LF. The channel gets the kind and text without the title, ended by CR LF.
    EXPECT_EQ(lee_flujo(m_flujo), "AVISO: Aviso: A\xC3\xB1o nuevo\nINFORMACI\xC3\x93N: hecho\n");
    EXPECT_STREQ(m_salida.texto(), "AVISO: Año nuevo\r\nINFORMACIÓN: hecho\r\n");
    EXPECT_EQ(p.preguntas_sin_respuesta(), 0); // messages are no questions
}

TEST_F(Terminal, ProgressBarIsDrawnInPlaceAndEndedByTheScope)
{
    // siempre draws even to a file: each draw starts with CR and ends with ESC [K to clear the
    // rest of the line. At 1 of 4 the 20-cell bar has 5 cells filled, and a null text keeps
    // "a.txt" from before. Only the outermost cierra_proceso ends the line with LF.
    Cpersona_terminal p(opciones(Cbarra_terminal::siempre));
    p.abre_proceso("Copia");
    EXPECT_EQ(p.titulo("Copiando"), 0);
    EXPECT_EQ(p.avance(1, 4, "a.txt"), 0);
    EXPECT_EQ(p.avance(2, 4, nullptr), 0);
    p.abre_proceso("anidado"); // shares the outer scope
    p.cierra_proceso();
    p.cierra_proceso();
    const std::string t = lee_flujo(m_flujo);
    EXPECT_EQ(t, "\rCopiando\033[K"
                 "\rCopiando [#####...............]  25% a.txt\033[K"
                 "\rCopiando [##########..........]  50% a.txt\033[K\n");
}

TEST_F(Terminal, ProgressIsQuietWithoutATerminal)
{
    Cpersona_terminal p(opciones(Cbarra_terminal::automatica)); // a file is no terminal
    Cproceso_persona proceso("Copia");
    EXPECT_EQ(p.titulo("Copiando"), 0);
    EXPECT_EQ(p.avance(3, 4, "b.txt"), 0);
    // Neither the title nor the progress wrote anything to the stream.
    EXPECT_EQ(lee_flujo(m_flujo), "");
}

TEST_F(Terminal, StopAnswersEveryProgressCallUntilTheScopeCloses)
{
    Cpersona_terminal p(opciones(Cbarra_terminal::nunca));
    Cinstala_persona instalada(p);
    // Before pide_parada, the escape key and progress report 0. After it, escape and
    // TECLA_CANCELAR give 1 while other keys give 0. The aviso_ functions, which reach the
    // installed person, also give 1 until cierra_proceso ends the process.
    p.abre_proceso("Larga");
    EXPECT_EQ(p.tecla_pulsada(TECLA_ESCAPE), 0);
    EXPECT_EQ(aviso_avance(1, 10, "%d", 1), 0);
    p.pide_parada();
    EXPECT_EQ(p.tecla_pulsada(TECLA_ESCAPE), 1);
    EXPECT_EQ(p.tecla_pulsada(TECLA_CANCELAR), 1);
    EXPECT_EQ(p.tecla_pulsada('A'), 0);
    EXPECT_EQ(aviso_titulo("%s", "t"), 1);
    EXPECT_EQ(aviso_texto("%s", "x"), 1);
    EXPECT_EQ(aviso_avance(2, 10, "%d", 2), 1);
    p.cierra_proceso();
    EXPECT_EQ(p.tecla_pulsada(TECLA_ESCAPE), 0);
    EXPECT_EQ(aviso_texto("%s", "x"), 0);
}

TEST_F(Terminal, CtrlCTermAndHangUpAskToStopOnceThenEndAsUsual)
{
    for (const int senal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(senal);
        Cpersona_terminal p(opciones(Cbarra_terminal::nunca));
        // interrupcion_pide_parada hooks the three signals, so raising one asks p to stop instead
        // of ending the program.
        interrupcion_pide_parada(p);
        ASSERT_EQ(std::raise(senal), 0);
        EXPECT_EQ(p.tecla_pulsada(TECLA_ESCAPE), 1);
        EXPECT_EQ(p.avance(1, 2, nullptr), 1);
        // The handler gave the signal its default back: the second one ends the program.
        const auto anterior = std::signal(senal, SIG_IGN);
        EXPECT_EQ(anterior, SIG_DFL);
        // Restoring the default for all three keeps the next pass and later tests from inheriting
        // the handler.
        for (const int s : {SIGINT, SIGTERM, SIGHUP})
            std::signal(s, SIG_DFL);
    }
}

TEST_F(Terminal, OutputChannelIsDroppedUnlessEchoed)
{
    // With the fixture's list dropped, the only output left is the echo. The "linea" written
    // without eco_salida never reaches the stream, which ends up holding just the second line.
    salida_lista = nullptr;
    Copciones_terminal o = opciones(Cbarra_terminal::nunca);
    {
        Cpersona_terminal p(o);
        Cinstala_persona instalada(p);
        imprime_salida("linea\n");
    }
    o.eco_salida = true;
    Cpersona_terminal p(o);
    Cinstala_persona instalada(p);
    imprime_salida("%s\n", "año");
    EXPECT_EQ(lee_flujo(m_flujo), "a\xC3\xB1o\n");
}

TEST(Persona, DesktopIsMissingWithoutWindows)
{
    Cpersona_terminal p;
    int a = 0, b = 0;
    // With no windows, resolution and tray report failure, and the date picker returns -1 with a
    // message.
    EXPECT_FALSE(p.resolucion(a, b));
    EXPECT_NE(p.bandeja_abre(nullptr), 0);
    EXPECT_FALSE(p.bandeja_disponible(1));
    EXPECT_EQ(p.elige_fecha(20260101), -1);
    EXPECT_STREQ(ultimo_error, "El selector de fechas no está disponible");
}
