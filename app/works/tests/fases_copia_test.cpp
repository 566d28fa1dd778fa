/*
 * Tests that phases can come from other project files. Sibling files built from the same budget
 * are mounted as numbered phases, and a phase or a single concept is copied into a second open
 * file. Each test builds its siblings with otra_obra in m_dir and queues answers on persona() for
 * the confirmations that get asked. TearDown expects persona().preguntas_sin_respuesta() to be
 * zero and clears the queue again.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "app/db/consultas.h"
#include "app/works/fases.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "obra_prueba.h"

class FasesCopia : public ObraPrueba
{
protected:
    void SetUp() override
    {
        ObraPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (es_pg())
            GTEST_SKIP() << "copies between project files";
        // Every test starts with no queued answers, so each one queues just the answers it needs.
        persona().vacia_respuestas();
    }
    void TearDown() override
    {
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
        persona().vacia_respuestas();
        ObraPrueba::TearDown();
    }
    // A project of the same budget beside this one, its lines with quantity `can`.
    void otra_obra(const char* nombre, double can, int32_t fecha)
    {
        Cpresupuesto otro;
        Obra o;
        // The sibling is created under m_dir and closed before returning, so the tests can mount
        // or open it afterwards.
        ASSERT_EQ(otro.crea((m_dir / nombre).string().c_str()), 0) << ultimo_error;
        ASSERT_TRUE(construye_obra(otro, o)) << ultimo_error;
        // Every line of the sibling gets the same quantity, so each mounted phase can be told
        // apart by one number: 11 for obra1 and 22 for obra2.
        ASSERT_EQ(ejecuta_sqlf(otro, "update rcc set can=%g", can), 0);
        // The date of concept 1 becomes the phase date once mounted, as the fecha_fase checks
        // show.
        ASSERT_EQ(ejecuta_sqlf(otro, "update con set fec=%d where ide=1", fecha), 0);
        ASSERT_EQ(otro.cierra(), 0);
    }
    double can_fase(int32_t k, int32_t rcc)
    {
        return real("select can from fasrcc where fas=" + std::to_string(k) +
                    " and rcc=" + std::to_string(rcc));
    }
};

TEST_P(FasesCopia, MountingNumberedFilesFillsOnePhaseEach)
{
    // obra2 is created before obra1, yet the expected values show phases follow the number in the
    // name: obra1, with 11 and 20100531, becomes phase 1.
    otra_obra("obra2.qub", 22, 20100630);
    otra_obra("obra1.qub", 11, 20100531);
    otra_obra("otra1.qub", 99, 20100101); // another name: not a phase file
    persona().agrega_respuesta(0);
    ASSERT_EQ(monta_fases(m_doc), 0) << ultimo_error;
    EXPECT_EQ(m_doc.num_fases(), 2);
    EXPECT_EQ(can_fase(1, m_r_c1p1), 11);
    EXPECT_EQ(can_fase(1, m_r_p1m1), 11);
    EXPECT_EQ(can_fase(2, m_r_c1p1), 22);
    EXPECT_EQ(fecha_fase(m_doc, 1), 20100531);
    EXPECT_EQ(fecha_fase(m_doc, 2), 20100630);
    // The price in phase 2 equals 10 * m_p[1], the same value the three-phase test expects for a
    // copied price.
    EXPECT_EQ(real("select pre from fascon where fas=2 and con=" + std::to_string(m_p[1])),
              10 * m_p[1]);
}

TEST_P(FasesCopia, NoNumberedFilesNothingToMount)
{
    // Nothing has been created in m_dir here, so there is nothing to mount and the call fails.
    EXPECT_NE(monta_fases(m_doc), 0);
    EXPECT_STREQ(ultimo_error, "No hay archivos de fase");
}

TEST_P(FasesCopia, ParallelFileGetsTheCurrentPhase)
{
    // The refusals come first: no parallel file at all, then one opened but not in edit mode.
    // cambia_modo(1, 0) then puts it into edit mode.
    EXPECT_NE(traslada_fase(m_doc, nullptr), 0);
    EXPECT_STREQ(ultimo_error, "No está abierto el archivo paralelo");
    otra_obra("paralelo.qub", 5, 20100101);
    Cpresupuesto paralelo;
    ASSERT_EQ(paralelo.abre((m_dir / "paralelo.qub").string().c_str(), 0, 0), 0);
    EXPECT_NE(traslada_fase(m_doc, &paralelo), 0);
    EXPECT_STREQ(ultimo_error, "El archivo paralelo no está en edición");
    ASSERT_EQ(paralelo.cambia_modo(1, 0), 0);
    ASSERT_EQ(crea_fase(paralelo, nullptr, 0), 0);
    ASSERT_EQ(pon_fase_actual(paralelo, 1), 0);
    // sql() acts on m_doc. Its quantity of 3 on every line is what traslada_fase copies into the
    // parallel file's current phase 1, while the parallel file's own rcc quantities stay at 5.
    sql("update rcc set can=3");
    persona().agrega_respuesta(0);
    ASSERT_EQ(traslada_fase(m_doc, &paralelo), 0) << ultimo_error;
    EXPECT_EQ(consulta_valor(paralelo, "select min(can) from fasrcc where fas=1").real(), 3);
    EXPECT_EQ(consulta_valor(paralelo, "select max(can) from fasrcc where fas=1").real(), 3);
    EXPECT_EQ(consulta_valor(paralelo, "select max(can) from rcc").real(), 5); // phase 0 kept
    // One concept into every phase of the destination.
    const int32_t p1 = entero_sql(paralelo, "select ide from con where cod='P1'");
    sql("update con set pre=77 where ide=" + std::to_string(m_p[0]));
    // With m_doc on phase 0, the source price is the 77 just written to con. Passing true copies
    // the concept into the destination's phase rows as well as its con row, and the destination's
    // current phase stays 1.
    ASSERT_EQ(pon_fase_actual(m_doc, 0), 0);
    ASSERT_EQ(copia_concepto_fase(paralelo, p1, m_doc, m_p[0], true), 0) << ultimo_error;
    EXPECT_EQ(paralelo.fase_actual(), 1);
    EXPECT_EQ(consulta_valorf(paralelo, "select pre from con where ide=%d", p1).real(), 77);
    EXPECT_EQ(consulta_valorf(paralelo, "select pre from fascon where con=%d", p1).real(), 77);
}

MOTORES_BD(FasesCopia);
