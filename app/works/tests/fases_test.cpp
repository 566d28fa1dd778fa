/*
 * Tests the phase functions on the fixture's project. They cover creating phases one after
 * another, deleting and renumbering them, checking and repairing the phase tables, reading and
 * writing phase fields, and choosing the current phase. crea_fase fills fascon and fasrcc with one
 * row per con and rcc row for the new phase number. Those rows are copied from phase 0 or from the
 * previous phase, and the closing date is one month on from the one before. Functions that ask
 * take their answers from persona(), and those that change phases refuse outside edit mode.
 */
#include "app/works/fases.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "app/budget/fases_relacion.h"
#include "app/db/consultas.h"
#include "app/db/tests/motores_bd.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/programa.h"
#include "obra_prueba.h"

using Fases = ObraPrueba;

TEST_P(Fases, ThreePhasesInARowTakeClosingDatesNamesAndRows)
{
    // Checked so that the zero price expected for folders in phase 1 is tested on real rows.
    ASSERT_GT(entero("select count(*) from car"), 0); // the chapters are folders
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0) << ultimo_error;
    EXPECT_EQ(m_doc.num_fases(), 3);
    // Closing dates step one month at a time from phase 0's 20100331. Each description names the
    // month before its closing date, so phase 1, closing on 20100430, is "Marzo 2010".
    struct Fila {
        int32_t ide, fec;
        const char* res;
    };
    const Fila esperadas[] = {{1, 20100430, "Fase 1ª. Marzo 2010"},
                              {2, 20100531, "Fase 2ª. Abril 2010"},
                              {3, 20100630, "Fase 3ª. Mayo 2010"}};
    for (const Fila& f : esperadas) {
        SCOPED_TRACE(f.ide);
        EXPECT_EQ(fecha_fase(m_doc, f.ide), f.fec);
        EXPECT_EQ(descripcion_fase(m_doc, f.ide), f.res);
        const std::string k = std::to_string(f.ide);
        // Each phase holds exactly one fascon row per con row and one fasrcc row per rcc row.
        EXPECT_EQ(entero("select count(*) from fascon where fas=" + k),
                  entero("select count(*) from con"));
        EXPECT_EQ(entero("select count(*) from fasrcc where fas=" + k),
                  entero("select count(*) from rcc"));
    }
    // Phase 0 was given the project's date and name.
    EXPECT_EQ(m_doc.entero_cabecera("fasfec"), 20100331);
    EXPECT_STREQ(m_doc.lee_cabecera("fasres"), "PROYECTO");
    // Phase 1: folders without price, measured lines empty, the rest copied.
    const std::string c1 = std::to_string(m_c1), p1 = std::to_string(m_p[0]);
    EXPECT_EQ(real("select pre from fascon where fas=1 and con=" + c1), 0);
    EXPECT_EQ(real("select pre from fascon where fas=1 and con=" + p1), 10 * m_p[0]);
    EXPECT_EQ(real("select can from fasrcc where fas=1 and rcc=" + std::to_string(m_r_c1p1)), 0);
    EXPECT_EQ(real("select can from fasrcc where fas=1 and rcc=" + std::to_string(m_r_p1m1)), 2);
    EXPECT_EQ(real("select fac from fasrcc where fas=1 and rcc=" + std::to_string(m_r_c1p1)), 0);
    // ids run on without gaps or clashes.
    EXPECT_EQ(entero("select count(distinct ide) from fascon"),
              3 * entero("select count(*) from con"));
}

TEST_P(Fases, LaterPhasesCopyThePreviousPhaseFoldersIncluded)
{
    // A name and date given to crea_fase are used as given. The next phase, created without them,
    // closes one month later on 20100515 and starts from phase 1's edited rows rather than from
    // phase 0.
    ASSERT_EQ(crea_fase(m_doc, "Primera", 20100415), 0) << ultimo_error;
    EXPECT_EQ(descripcion_fase(m_doc, 1), "Primera");
    EXPECT_EQ(fecha_fase(m_doc, 1), 20100415);
    sql("update fasrcc set can=5, med=null where fas=1 and rcc=" + std::to_string(m_r_c1p1));
    sql("update fascon set pre=321 where fas=1 and con=" + std::to_string(m_c1));
    ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0) << ultimo_error;
    EXPECT_EQ(fecha_fase(m_doc, 2), 20100515);
    EXPECT_EQ(real("select can from fasrcc where fas=2 and rcc=" + std::to_string(m_r_c1p1)), 5);
    EXPECT_EQ(real("select pre from fascon where fas=2 and con=" + std::to_string(m_c1)), 321);
}

TEST_P(Fases, FirstPhaseWithoutAnyDateStartsFromTheWorkingMonth)
{
    // With concept 1 dated 0 there is no project date, so the working date 20240315 gives a first
    // phase dated 20240401 and named after March. The working date is put back afterwards.
    sql("update con set fec=0 where ide=1");
    const int32_t antes = fecha_trabajo();
    fecha_trabajo(20240315);
    ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0) << ultimo_error;
    fecha_trabajo(antes);
    EXPECT_EQ(fecha_fase(m_doc, 1), 20240401);
    EXPECT_EQ(descripcion_fase(m_doc, 1), "Fase 1ª. Marzo 2024");
}

TEST_P(Fases, DeletingPhaseTwoOfFourRenumbersTheLaterOnes)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0) << ultimo_error;
    sql("update fasrcc set can=33 where fas=3");
    sql("update fasrcc set can=44 where fas=4");
    ASSERT_EQ(pon_fase_actual(m_doc, 4), 0);
    // Phases 3 and 4 slide down to 2 and 3, carrying their quantities 33 and 44 and their
    // descriptions. The current phase 4 no longer exists and falls back to 0.
    EXPECT_EQ(elimina_fase(m_doc, 2, false), 0) << ultimo_error;
    EXPECT_EQ(m_doc.num_fases(), 3);
    EXPECT_EQ(m_doc.fase_actual(), 0); // phase 4 no longer exists
    EXPECT_EQ(entero("select max(ide) from fas"), 3);
    EXPECT_EQ(descripcion_fase(m_doc, 2), "Fase 3ª. Mayo 2010");
    EXPECT_EQ(real("select min(can) from fasrcc where fas=2"), 33);
    EXPECT_EQ(real("select min(can) from fasrcc where fas=3"), 44);
    EXPECT_EQ(entero("select count(*) from fascon where fas=4"), 0);
    EXPECT_EQ(entero("select count(*) from fascon"), 3 * entero("select count(*) from con"));

    // Refusals, then all phases at once.
    EXPECT_NE(elimina_fase(m_doc, 7, false), 0);
    EXPECT_STREQ(ultimo_error, "No hay fase seleccionada");
    EXPECT_EQ(elimina_fase(m_doc, -1, false), 0) << ultimo_error;
    EXPECT_EQ(m_doc.num_fases(), 0);
    for (const char* t : {"fas", "fascon", "fasrcc"})
        EXPECT_EQ(entero(std::string("select count(*) from ") + t), 0) << t;
}

TEST_P(Fases, DeletingAsksAndANoChangesNothing)
{
    ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0);
    Cpersona& p = persona();
    p.vacia_respuestas();
    // Answer 1 declines the confirmation: the call still returns 0 but phase 1 stays. Outside edit
    // mode the same call is refused without asking.
    p.agrega_respuesta(1); // "no"
    EXPECT_EQ(elimina_fase(m_doc, 1, true), 0);
    EXPECT_EQ(m_doc.num_fases(), 1);
    EXPECT_EQ(p.preguntas_sin_respuesta(), 0);
    ASSERT_EQ(m_doc.cambia_modo(0, 0), 0);
    EXPECT_NE(elimina_fase(m_doc, 1, false), 0);
    EXPECT_STREQ(ultimo_error, "Para eliminar una fase necesita estar en Modo Edición");
    p.vacia_respuestas();
}

TEST_P(Fases, CheckRepairsIdsMissingAndLeftoverRows)
{
    ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0);
    ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0);
    // The tables are broken in three ways: phase 2 is renumbered to 3 in all three tables, the
    // fascon row of m_p[1] is dropped from phase 1, and a fasrcc row is added for rcc 8888.
    sql("update fas set ide=3 where ide=2");
    sql("update fascon set fas=3 where fas=2");
    sql("update fasrcc set fas=3 where fas=2");
    sql("delete from fascon where fas=1 and con=" + std::to_string(m_p[1]));
    sql("insert into fasrcc (ide,fas,rcc) values (9000,1,8888)");
    // chequea_fases prints one line per problem it finds and repairs it. A second check on the
    // repaired tables then prints nothing.
    CapturaSalida salida;
    ASSERT_EQ(chequea_fases(m_doc), 0) << ultimo_error;
    EXPECT_EQ(salida.texto(), "Identificador de fase incorrecto (3 > 2)\n"
                              "Faltan conceptos en la fase (1: 1)\n"
                              "Sobran relaciones en la fase (1: 9000)\n");
    EXPECT_EQ(entero("select max(ide) from fas"), 2);
    EXPECT_EQ(entero("select count(*) from fascon where fas=2"),
              entero("select count(*) from con"));
    EXPECT_EQ(entero("select count(*) from fascon where fas=1"),
              entero("select count(*) from con"));
    EXPECT_EQ(entero("select count(*) from fasrcc where rcc=8888"), 0);
    CapturaSalida otra; // a second check finds nothing
    ASSERT_EQ(chequea_fases(m_doc), 0);
    EXPECT_EQ(otra.texto(), "");
}

TEST_P(Fases, CurrentPhaseIsKeptInEditModeAndClampedWhenStale)
{
    // crea_fases_hasta leaves the last phase created current and stores it in fasact. A current
    // phase beyond num_fases gives phase 0, whether it is set directly or through fasact before
    // reopening. fasblo and fasbloP are read back on reopening.
    ASSERT_EQ(crea_fases_hasta(m_doc, 2), 0) << ultimo_error;
    EXPECT_EQ(m_doc.fase_actual(), 2);
    EXPECT_EQ(m_doc.entero_cabecera("fasact"), 2);
    ASSERT_EQ(pon_fase_actual(m_doc, 9), 0);
    EXPECT_EQ(m_doc.fase_actual(), 0);
    ASSERT_EQ(m_doc.cabecera().pon_valor_entero("fasact", 9), 0);
    ASSERT_EQ(m_doc.cabecera().pon_valor_entero("fasblo", 1), 0);
    ASSERT_EQ(m_doc.cabecera().pon_valor_entero("fasbloP", 1), 0);
    reabre();
    EXPECT_EQ(m_doc.num_fases(), 2);
    EXPECT_EQ(m_doc.fase_actual(), 0); // a stale setting gives phase 0
    EXPECT_EQ(m_doc.ultima_fase_bloqueada(), 1);
    EXPECT_EQ(m_doc.bloqueo_proyecto(), 1);
    ASSERT_EQ(m_doc.cabecera().pon_valor_entero("fasact", 1), 0);
    reabre();
    EXPECT_EQ(m_doc.fase_actual(), 1);
}

TEST_P(Fases, QuantitiesInPhasesAnswerOneOrARowId)
{
    const std::string r = std::to_string(m_r_c1p1);
    // rcc_con_fases returns 0 when no phase has a usable quantity for the line. A phase 2 quantity
    // of 0.000005 counts as zero here.
    EXPECT_EQ(rcc_con_fases(m_doc, m_r_c1p1), 0); // no phases
    ASSERT_EQ(crea_fases_hasta(m_doc, 2), 0);
    sql("update fasrcc set can=0.000005 where fas=2 and rcc=" + r);
    sql("update fasrcc set can=0 where fas=1 and rcc=" + r);
    EXPECT_EQ(rcc_con_fases(m_doc, m_r_c1p1), 0);
    sql("update fasrcc set can=3 where fas=1 and rcc=" + r);
    const int32_t fila1 = entero("select ide from fasrcc where fas=1 and rcc=" + r);
    // crea_fases_hasta left phase 2 current, and its quantity counts as zero, so the id of the
    // phase 1 row comes back. With phase 1 current and its own quantity nonzero the answer is 1.
    // On phase 0 it is the lowest fasrcc id with a nonzero can.
    EXPECT_EQ(rcc_con_fases(m_doc, m_r_c1p1), fila1); // tiny in phase 2: looks elsewhere
    ASSERT_EQ(pon_fase_actual(m_doc, 1), 0);
    EXPECT_EQ(rcc_con_fases(m_doc, m_r_c1p1), 1);
    ASSERT_EQ(pon_fase_actual(m_doc, 0), 0);
    EXPECT_EQ(rcc_con_fases(m_doc, m_r_c1p1),
              entero("select min(ide) from fasrcc where can<>0 and rcc=" + r));
    EXPECT_EQ(des_con_fases(m_doc, m_p[0]), m_r_c1p1);
}

TEST_P(Fases, PhaseZeroFieldsLiveInTheSettings)
{
    Cdato v;
    // Phase 0 fields come from the project and the header: fec reads concept 1's date, and writing
    // fec and res stores fasfec and fasres. Phase 1 then closes one month after the new 20100101.
    ASSERT_EQ(lee_campo_fase(m_doc, 0, "fec", v), 0);
    EXPECT_EQ(v.entero(), 20100331); // the root concept's date
    ASSERT_EQ(graba_campo_fase(m_doc, 0, "fec", Cdato::Cdato_entero(20100101)), 0);
    ASSERT_EQ(graba_campo_fase(m_doc, 0, "res", Cdato::Cdato_texto("Base")), 0);
    EXPECT_EQ(m_doc.entero_cabecera("fasfec"), 20100101);
    EXPECT_EQ(descripcion_fase(m_doc, 0), "Base");
    ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0);
    EXPECT_EQ(fecha_fase(m_doc, 1), 20100201);
    // Other phases keep their fields in their own rows. A double written to cac reads back as 1.5,
    // and text written to hof is read through the name _hof.
    ASSERT_EQ(graba_campo_fase(m_doc, 1, "cac", Cdato::Cdato_doble(1.5, -1)), 0) << ultimo_error;
    ASSERT_EQ(lee_campo_fase(m_doc, 1, "cac", v), 0);
    EXPECT_DOUBLE_EQ(v.real(), 1.5);
    ASSERT_EQ(graba_campo_fase(m_doc, 1, "hof", Cdato::Cdato_texto("hoja")), 0);
    ASSERT_EQ(lee_campo_fase(m_doc, 1, "_hof", v), 0);
    EXPECT_STREQ(v.texto(), "hoja");
}

TEST_P(Fases, RecreatingMeasurementsOnlyLeavesTheYieldsAlone)
{
    ASSERT_EQ(crea_fases_hasta(m_doc, 2), 0);
    sql("update fasrcc set can=9 where fas=2");
    sql("update fasrcc set can=4 where fas=1");
    // RECREA_MEDICION on phase 2 copies phase 1's 4 into the m_r_c1p1 row only, leaving m_r_p1m1
    // at 9. RECREA_TODO on phase 1 redoes it from phase 0, giving 0 and 2 just as a newly created
    // phase would.
    ASSERT_EQ(recrea_fase_modo(m_doc, 2, RECREA_MEDICION), 0) << ultimo_error;
    EXPECT_EQ(real("select can from fasrcc where fas=2 and rcc=" + std::to_string(m_r_c1p1)), 4);
    EXPECT_EQ(real("select can from fasrcc where fas=2 and rcc=" + std::to_string(m_r_p1m1)), 9);
    ASSERT_EQ(recrea_fase_modo(m_doc, 1, RECREA_TODO), 0) << ultimo_error;
    EXPECT_EQ(real("select can from fasrcc where fas=1 and rcc=" + std::to_string(m_r_c1p1)), 0);
    EXPECT_EQ(real("select can from fasrcc where fas=1 and rcc=" + std::to_string(m_r_p1m1)), 2);
}

TEST_P(Fases, SummarySheetFallsBackToTheDefaultOfTheCurrentPhase)
{
    const std::string publica = carpeta_publica(), privada = carpeta_privada();
    // Points the private folder at the test folder's privada, so the default sheets come from
    // there. The previous folders are put back at the end.
    pon_programa(datos_obra(), (m_dir / "privada").string().c_str(), nullptr);
    ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0);
    Cdato v;
    ASSERT_EQ(lee_campo_fase(m_doc, 1, "_hof", v), 0);
    EXPECT_STREQ(v.texto(), "Hoja del proyecto\r\n"); // phase 0 is current
    ASSERT_EQ(pon_fase_actual(m_doc, 1), 0);
    ASSERT_EQ(lee_campo_fase(m_doc, 1, "_hof", v), 0);
    EXPECT_STREQ(v.texto(), "Hoja de la primera fase\r\n");
    pon_programa(publica.c_str(), privada.c_str(), nullptr);
}

TEST_P(Fases, AskingForTheNextPhaseCreatesItCurrent)
{
    persona().vacia_respuestas();
    // Answer 0 accepts, and the new phase is created and made current. Answer 1 declines and
    // nothing is created. Outside edit mode the call is refused.
    persona().agrega_respuesta(0);
    ASSERT_EQ(pide_crea_fase(m_doc), 0) << ultimo_error;
    EXPECT_EQ(m_doc.num_fases(), 1);
    EXPECT_EQ(m_doc.fase_actual(), 1);
    EXPECT_EQ(descripcion_fase(m_doc, 1), "Fase 1ª. Marzo 2010");
    persona().agrega_respuesta(1); // "no"
    ASSERT_EQ(pide_crea_fase(m_doc), 0);
    EXPECT_EQ(m_doc.num_fases(), 1);
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    ASSERT_EQ(m_doc.cambia_modo(0, 0), 0);
    EXPECT_NE(pide_crea_fase(m_doc), 0);
    EXPECT_STREQ(ultimo_error, "Para crear una fase necesita estar en Modo Edición");
}

MOTORES_BD(Fases);
