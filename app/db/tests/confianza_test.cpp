#include "app/db/confianza.h"

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/sys/Cini.h"
#include "framework/sys/tests/carpeta_prueba.h"

TEST(Confianza, AYesIsRememberedPerProjectANoOnlyForTheRun)
{
    CarpetaPrueba t;
    t.escribe("a.qub", "");
    t.escribe("b.qub", "");
    olvida_confianza_sesion();
    Cpersona_terminal p;
    Cinstala_persona instala(p);

    p.agrega_respuesta(0); // trust a.qub
    EXPECT_TRUE(confia_proyecto((t / "a.qub").c_str()));
    EXPECT_TRUE(confia_proyecto((t / "./a.qub").c_str())); // remembered: no question
    EXPECT_EQ(p.respuestas_pendientes(), 0);
    EXPECT_EQ(p.preguntas_sin_respuesta(), 0);

    p.agrega_respuesta(1); // b.qub: no
    EXPECT_FALSE(confia_proyecto((t / "b.qub").c_str()));
    EXPECT_NE(std::string(ultimo_error).find("no autorizados"), std::string::npos);
    EXPECT_FALSE(confia_proyecto((t / "b.qub").c_str())); // not asked again this run
    EXPECT_EQ(p.preguntas_sin_respuesta(), 0);

    olvida_confianza_sesion();                            // a new run asks again
    EXPECT_FALSE(confia_proyecto((t / "b.qub").c_str())); // unanswered: refused
    EXPECT_EQ(p.preguntas_sin_respuesta(), 1);
    EXPECT_TRUE(confia_proyecto((t / "a.qub").c_str()));

    // An answer meant for a run's dialogues (a stored search's input) never grants trust,
    // and stays for the dialogue it was meant for.
    olvida_confianza_sesion();
    p.agrega_respuesta(0, "texto", "dia");
    EXPECT_FALSE(confia_proyecto((t / "b.qub").c_str()));
    EXPECT_EQ(p.respuestas_pendientes(), 1);
    p.vacia_respuestas();
}
