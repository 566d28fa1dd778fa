#include "app/works/chequeo_med.h"

#include <gtest/gtest.h>

#include "app/works/fases.h"
#include "app/works/gesmed.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "obra_prueba.h"

namespace
{

// Stops the running operation at the n-th progress step, as Escape would.
class Cpersona_parada : public Cpersona_terminal
{
public:
    explicit Cpersona_parada(int n) : Cpersona_terminal({nullptr, Cbarra_terminal::nunca}), m_n(n)
    {
    }
    int avance(double, double, const char*) override { return ++m_pasos >= m_n ? 1 : 0; }

private:
    int m_n, m_pasos = 0;
};

} // namespace

class ChequeoMed : public ObraPrueba
{
protected:
    // Lines of units 4 and 8 (total 12) written for the relation in the phase.
    void mide(int32_t relacion, int32_t fase)
    {
        gesmed m(&m_doc, fase);
        m.mascara = MED_UNIDADES;
        m.lineas.resize(2);
        m.lineas[0].valor[0] = 4;
        m.lineas[1].valor[0] = 8;
        (void)m.calcula();
        ASSERT_EQ(m.graba(relacion), 0) << ultimo_error;
    }
};

TEST_P(ChequeoMed, CorrectsQuantitiesAndClearsTextsWithoutLines)
{
    mide(m_r_c1p1, 0);
    sql("update rcc set can=10 where ide=" + std::to_string(m_r_c1p1));
    // A stored text of three empty lines (plain, as older files keep it).
    const char vacia[] = "3|15|\r\n||0|0|0|0\r\n|\r\n|\r\n";
    Cdato d;
    d.pon_memoria(vacia, sizeof vacia - 1);
    ASSERT_EQ(m_doc.tabla("rcc")->graba_campo_ide(m_r_p1m1, "med", d), 0) << ultimo_error;
    ASSERT_EQ(entero("select count(*) from rcc where med is not null"), 2);

    CapturaSalida salida;
    ASSERT_EQ(chequea_mediciones(m_doc, true), 0) << ultimo_error;
    EXPECT_EQ(salida.texto(), "Medición  :C1 - P1 : 10 > 12\n"
                              "Medición  :P1 - M1 : Sin líneas\n");
    EXPECT_DOUBLE_EQ(real("select can from rcc where ide=" + std::to_string(m_r_c1p1)), 12);
    EXPECT_EQ(entero("select count(*) from rcc where med is not null"), 1);

    CapturaSalida otra; // nothing left to correct, and without the report flag nothing said
    sql("update rcc set can=3 where ide=" + std::to_string(m_r_c1p1));
    ASSERT_EQ(chequea_mediciones(m_doc, false), 0);
    EXPECT_EQ(otra.texto(), "");
    EXPECT_DOUBLE_EQ(real("select can from rcc where ide=" + std::to_string(m_r_c1p1)), 12);
}

TEST_P(ChequeoMed, PhaseMeasurementsAreCheckedInTheirPhaseAndThePhaseIsKept)
{
    ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0) << ultimo_error;
    ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0) << ultimo_error;
    mide(m_r_c1p1, 2);
    sql("update fasrcc set can=10 where fas=2 and rcc=" + std::to_string(m_r_c1p1));
    ASSERT_EQ(pon_fase_actual(m_doc, 1), 0);
    {
        CapturaSalida salida;
        ASSERT_EQ(chequea_mediciones(m_doc, true), 0) << ultimo_error;
        EXPECT_EQ(salida.texto(), "Medición Fase 2 :C1 - P1 : 10 > 12\n");
    }
    EXPECT_EQ(m_doc.fase_actual(), 1);
    EXPECT_DOUBLE_EQ(real("select can from fasrcc where fas=2 and rcc=" + std::to_string(m_r_c1p1)),
                     12);

    // Stopped during the phase pass (the first step of the budget pass goes by): the phase
    // measurement is left as it was and the phase that was current stays current.
    mide(m_r_c1p1, 0);
    sql("update fasrcc set can=10 where fas=2 and rcc=" + std::to_string(m_r_c1p1));
    Cpersona_parada parada(2);
    Cinstala_persona instala(parada);
    ASSERT_EQ(chequea_mediciones(m_doc, true), 0);
    EXPECT_EQ(m_doc.fase_actual(), 1);
    EXPECT_DOUBLE_EQ(real("select can from fasrcc where fas=2 and rcc=" + std::to_string(m_r_c1p1)),
                     10);
}

MOTORES_BD(ChequeoMed);
