/*
 * Tests of changing decimal settings. cambia_decimales and cambia_decimales_ant write a header
 * setting and keep the project's copy in ajustes() in step. On a calculated project they ask
 * before recalculating. They run the measurement hook only for measurement settings, and report in
 * refresco how much needs redrawing. The hook is replaced by a counter, so each call is seen
 * without any measurement being recomputed.
 */
#include "app/works/decimales.h"

#include <gtest/gtest.h>

#include "app/works/propiedades.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "obra_prueba.h"

namespace
{
// Number of times the measurement hook ran; it is reset before each case.
int g_mediciones = 0;
int cuenta_mediciones(Cpresupuesto&)
{
    ++g_mediciones;
    return 0;
}
} // namespace

class Decimales : public ObraPrueba
{
protected:
    void SetUp() override
    {
        ObraPrueba::SetUp();
        persona().vacia_respuestas();
        g_mediciones = 0;
        m_opciones.recalcula_mediciones = cuenta_mediciones;
    }
    void TearDown() override
    {
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
        persona().vacia_respuestas();
        ObraPrueba::TearDown();
    }
    Copciones_decimales m_opciones;
};

TEST_P(Decimales, MeasurementSettingsRecomputeMeasurementsAndTheBudget)
{
    // Marking the project as calculated makes every change ask first, so one yes is queued per
    // case.
    ASSERT_EQ(graba_propiedad(m_doc, "calculado", Cdato::Cdato_entero(1)), 0);
    struct Caso {
        const char* clave;
        int32_t valor;
        int mediciones;
    };
    // decd and decdfs run the measurement hook once each, deci does not; decdfs accepts -1.
    for (const Caso& c : {Caso{"decd", 3, 1}, Caso{"decdfs", -1, 1}, Caso{"deci", 2, 0}}) {
        SCOPED_TRACE(c.clave);
        g_mediciones = 0;
        persona().agrega_respuesta(0);
        int refresco = 0;
        ASSERT_EQ(cambia_decimales(m_doc, c.clave, c.valor, m_opciones, refresco), 0)
            << ultimo_error;
        EXPECT_EQ(m_doc.entero_cabecera(c.clave), c.valor);
        EXPECT_EQ(g_mediciones, c.mediciones);
        EXPECT_EQ(refresco, REFRESCO_TODO);
        EXPECT_TRUE(m_doc.calculo_automatico()); // calculated again
    }
    EXPECT_EQ(m_doc.ajustes().decd, 3); // the project's copy follows
    // Answer 1 refuses. Nothing is written, and refresco is set to 0 even though it came in as 9.
    persona().agrega_respuesta(1);      // "no": nothing changes
    int refresco = 9;
    ASSERT_EQ(cambia_decimales(m_doc, "decd", 5, m_opciones, refresco), 0);
    EXPECT_EQ(m_doc.ajustes().decd, 3);
    EXPECT_EQ(refresco, 0);
}

TEST_P(Decimales, OldPageAsksOnlyWhenCalculatedAndSkipsUnchangedValues)
{
    int refresco = 0;
    // The project is not calculated yet, so there is no question. The value is applied,
    // measurements run once, and only the values need refreshing.
    ASSERT_EQ(cambia_decimales_ant(m_doc, "decs", 2, m_opciones, refresco), 0) << ultimo_error;
    EXPECT_EQ(m_doc.ajustes().decs, 2);
    EXPECT_EQ(g_mediciones, 1);
    EXPECT_EQ(refresco, REFRESCO_VALORES);
    // Giving the same value again does nothing and sets refresco to 0.
    ASSERT_EQ(cambia_decimales_ant(m_doc, "decs", 2, m_opciones, refresco), 0);
    EXPECT_EQ(refresco, 0); // unchanged: nothing
    ASSERT_EQ(graba_propiedad(m_doc, "calculado", Cdato::Cdato_entero(1)), 0);
    persona().agrega_respuesta(0);
    // Marked calculated, so one answer is queued. With proyecto false the hook is skipped and the
    // count stays at 1.
    m_opciones.proyecto = false; // the database form: no measurements
    ASSERT_EQ(cambia_decimales_ant(m_doc, "decs", 4, m_opciones, refresco), 0);
    EXPECT_EQ(g_mediciones, 1);
    EXPECT_EQ(refresco, REFRESCO_TODO);
    // An unknown key is refused.
    EXPECT_NE(cambia_decimales_ant(m_doc, "nada", 1, m_opciones, refresco), 0);
}

TEST_P(Decimales, SignificantFiguresAreClamped)
{
    // 25 is stored as 10, -3 as 0, and 6 as given.
    for (auto [dado, guardado] : {std::pair{25, 10}, {-3, 0}, {6, 6}}) {
        ASSERT_EQ(pon_ciscat(m_doc, dado), 0);
        EXPECT_EQ(m_doc.entero_cabecera("ciscat"), guardado);
    }
}

TEST_P(Decimales, CachedPropertiesFollowEveryWriteThroughHere)
{
    EXPECT_TRUE(propiedad_en_cache("DECU"));
    EXPECT_FALSE(propiedad_en_cache("ciscat"));
    Cdato v;
    ASSERT_EQ(lee_propiedad(m_doc, "monb", v), 0);
    EXPECT_EQ(v.entero(), 1); // no row: currency 1
    ASSERT_EQ(graba_propiedad(m_doc, "bloqueo", Cdato::Cdato_entero(20200101)), 0);
    // Writing bloqueo through graba_propiedad also updates the in-memory m_doc.bloqueo.
    EXPECT_EQ(m_doc.bloqueo, 20200101);
    ASSERT_EQ(graba_propiedad(m_doc, "coeci", Cdato::Cdato_doble(4.5, -1)), 0);
    ASSERT_EQ(lee_propiedad(m_doc, "coeci", v), 0);
    EXPECT_DOUBLE_EQ(v.real(), 4.5);
    ASSERT_EQ(graba_propiedad(m_doc, "situacion", Cdato::Cdato_texto("Madrid")), 0);
    ASSERT_EQ(lee_propiedad(m_doc, "situacion", v), 0);
    EXPECT_STREQ(v.texto(), "Madrid");
    // After reopening, the cached values are read back from the file.
    reabre();
    EXPECT_EQ(m_doc.bloqueo, 20200101);
    EXPECT_DOUBLE_EQ(m_doc.ajustes().coeci, 4.5);
}

MOTORES_BD(Decimales);
