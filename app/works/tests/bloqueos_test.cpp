/*
 * Tests of phase and project locking. bloquea_fase moves the locked range up to or down from the
 * phase it is given, and stamps the documents dated before that phase's closing date. Phase 0
 * holds the whole project's lock. Relation writes and document editing are then refused according
 * to the current phase and the lock. Every locking call asks a question, so each call needs one
 * answer queued through persona(), and the teardown checks that no question went unanswered. Setup
 * creates phases up to 5 and starts in phase 0.
 */
#include "app/works/bloqueos.h"

#include <gtest/gtest.h>

#include "app/works/fases.h"
#include "framework/core/fecha.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "obra_prueba.h"

class Bloqueos : public ObraPrueba
{
protected:
    void SetUp() override
    {
        ObraPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Clears answers left by an earlier test, which would otherwise be consumed by the wrong
        // question. Teardown clears them again.
        persona().vacia_respuestas();
        ASSERT_EQ(crea_fases_hasta(m_doc, 5), 0) << ultimo_error; // closing 30/4 .. 31/8
        ASSERT_EQ(pon_fase_actual(m_doc, 0), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
        persona().vacia_respuestas();
        ObraPrueba::TearDown();
    }
    int si(int32_t k)
    {
        // Answer 0 is taken as yes; a queued 1 is a no, as the last case of the next test shows.
        persona().agrega_respuesta(0);
        return bloquea_fase(m_doc, k);
    }
};

TEST_P(Bloqueos, SelectingAPhaseLocksUpToItOrUnlocksFromIt)
{
    struct Caso {
        const char* id;
        int32_t antes, k, despues;
    };
    // From 3 locked, asking 5 locks up to 5, while asking 2 unlocks 2 and 3 and leaves 1. Asking a
    // phase above the count asks nothing and changes nothing, so no answer is queued for it.
    const Caso casos[] = {
        {"lock 3", 0, 3, 3},   {"lock 5 from 3", 3, 5, 5},    {"unlock 2 from 3", 3, 2, 1},
        {"unlock 1", 1, 1, 0}, {"above n: nothing", 2, 7, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        m_doc.pon_ultima_fase_bloqueada(c.antes);
        if (c.k <= m_doc.num_fases())
            persona().agrega_respuesta(0);
        ASSERT_EQ(bloquea_fase(m_doc, c.k), 0) << ultimo_error;
        EXPECT_EQ(m_doc.ultima_fase_bloqueada(), c.despues);
        // Only calls that asked write the last locked phase to the header field fasblo.
        if (c.k <= m_doc.num_fases()) {
            EXPECT_EQ(m_doc.entero_cabecera("fasblo"), c.despues);
        }
    }
    persona().agrega_respuesta(1); // a "no" changes nothing
    EXPECT_EQ(bloquea_fase(m_doc, 4), 0);
    EXPECT_EQ(m_doc.ultima_fase_bloqueada(), 2);
}

TEST_P(Bloqueos, PhaseLockStampsTheDocumentsBeforeItsClosingDate)
{
    Ccontab& con = m_doc.conceptos();
    const int32_t antes = con.crea(9, 1, "D1"), justo = con.crea(9, 1, "D2"),
                  despues = con.crea(9, 1, "D3");
    ASSERT_GT(despues, 0) << ultimo_error;
    sql("update con set fec=20100420 where ide=" + std::to_string(antes));
    // 20100531 is phase 2's closing date. The bound is exclusive, so only documents dated strictly
    // before it get the stamp.
    sql("update con set fec=20100531 where ide=" + std::to_string(justo)); // closing of 2
    sql("update con set fec=20100601 where ide=" + std::to_string(despues));
    const int32_t previa = fecha_trabajo();
    // The stamp written into blo is the working date, so a known date is set here and restored
    // afterwards.
    fecha_trabajo(20110101);
    ASSERT_EQ(si(2), 0) << ultimo_error;
    fecha_trabajo(previa);
    EXPECT_EQ(entero("select blo from con where ide=" + std::to_string(antes)), 20110101);
    EXPECT_EQ(entero("select blo from con where ide=" + std::to_string(justo)), 0); // exclusive
    EXPECT_EQ(entero("select blo from con where ide=" + std::to_string(despues)), 0);
    // Asking the last locked phase again unlocks it.
    ASSERT_EQ(si(2), 0); // unlock phase 2: its documents lose the stamp, phase 1's keep it
    EXPECT_EQ(m_doc.ultima_fase_bloqueada(), 1);
    EXPECT_EQ(entero("select blo from con where ide=" + std::to_string(antes)), 20110101);
    ASSERT_EQ(si(1), 0);
    EXPECT_EQ(entero("select count(*) from con where blo<>0"), 0);
}

TEST_P(Bloqueos, ProjectLockTogglesAndRefusesRelationWritesInPhaseZero)
{
    EXPECT_EQ(comprueba_bloqueo_relacion(m_doc), 0);
    // si(0) toggles the project lock, kept in the header field fasbloP.
    ASSERT_EQ(si(0), 0);
    EXPECT_EQ(m_doc.bloqueo_proyecto(), 1);
    EXPECT_EQ(m_doc.entero_cabecera("fasbloP"), 1);
    EXPECT_TRUE(fase_bloqueada(m_doc, 0));
    EXPECT_NE(comprueba_bloqueo_relacion(m_doc), 0);
    EXPECT_STREQ(ultimo_error, "No se pueden modificar relaciones en el proyecto, está bloqueado");
    EXPECT_TRUE(documentos_solo_lectura(m_doc));
    ASSERT_EQ(pon_fase_actual(m_doc, 4), 0);
    EXPECT_EQ(comprueba_bloqueo_relacion(m_doc), 0);
    ASSERT_EQ(si(0), 0);
    EXPECT_EQ(m_doc.bloqueo_proyecto(), 0);

    // Any locked phase blocks phase 0 as well, and the phases up to it.
    ASSERT_EQ(si(2), 0);
    struct Caso {
        int32_t fase;
        bool refusa, solo_lectura;
    };
    // With phase 2 locked, phase 0 refuses relation writes but keeps documents editable. Phase 2
    // refuses both. Phase 3, past the lock, refuses neither.
    for (const Caso& c : {Caso{0, true, false}, Caso{2, true, true}, Caso{3, false, false}}) {
        SCOPED_TRACE(c.fase);
        ASSERT_EQ(pon_fase_actual(m_doc, c.fase), 0);
        EXPECT_EQ(comprueba_bloqueo_relacion(m_doc) != 0, c.refusa);
        EXPECT_EQ(documentos_solo_lectura(m_doc), c.solo_lectura);
    }
    // ultimo_error still holds the message of the last refusal, the one from phase 2.
    EXPECT_STREQ(ultimo_error, "No se pueden modificar relaciones en fases bloqueadas");
    // The limit is the closing date of the last locked phase, phase 2.
    EXPECT_EQ(fecha_limite_bloqueo(m_doc), 20100531);
}

TEST_P(Bloqueos, NothingHappensOutsideEditMode)
{
    // Leaves edit mode. bloquea_fase then returns 0 without asking, so no answer is queued.
    ASSERT_EQ(m_doc.cambia_modo(0, 0), 0);
    EXPECT_EQ(bloquea_fase(m_doc, 2), 0);
    EXPECT_EQ(m_doc.ultima_fase_bloqueada(), 0);
}

TEST_P(Bloqueos, LockSystemSwitchAndConceptToggle)
{
    const int32_t previa = fecha_trabajo();
    fecha_trabajo(20120202);
    persona().agrega_respuesta(0);
    // Switching the lock system on stores the working date as the project's lock date, both in
    // memory and in the header. bloquea_concepto then toggles a concept's stamp with that date.
    ASSERT_EQ(cambia_sistema_bloqueo(m_doc), 0);
    EXPECT_EQ(m_doc.bloqueo, 20120202);
    EXPECT_EQ(m_doc.entero_cabecera("bloqueo"), 20120202);
    persona().agrega_respuesta(0);
    ASSERT_EQ(bloquea_concepto(m_doc, m_p[0]), 0) << ultimo_error;
    EXPECT_EQ(entero("select blo from con where ide=" + std::to_string(m_p[0])), 20120202);
    persona().agrega_respuesta(0);
    ASSERT_EQ(bloquea_concepto(m_doc, m_p[0]), 0);
    EXPECT_EQ(entero("select blo from con where ide=" + std::to_string(m_p[0])), 0);
    persona().agrega_respuesta(0);
    ASSERT_EQ(cambia_sistema_bloqueo(m_doc), 0);
    EXPECT_EQ(m_doc.bloqueo, 0);
    fecha_trabajo(previa);
    // Reopening shows that the switched-off state was written to the file.
    reabre();
    EXPECT_EQ(m_doc.bloqueo, 0);
}

MOTORES_BD(Bloqueos);
