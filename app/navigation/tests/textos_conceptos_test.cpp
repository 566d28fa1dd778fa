/*
 * Tests the text rewrites on concepts. These are case conversion with capitalisation rules,
 * shortening a long text to a maximum, and, on the `Obra` fixture, copying shortened long texts
 * into summaries, converting case in the summary only, and setting, changing and clearing the
 * display colours.
 */
#include "app/navigation/textos_conceptos.h"

#include <gtest/gtest.h>

#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "navegacion_prueba.h"

TEST(TextosConceptos, Case)
{
    struct Caso {
        const char* texto;
        int modo;
        const char* resultado;
    };
    // " ÁNGULO" shows that only the first character is raised: a leading blank takes the raise, so
    // the letter after it stays lower. "UNO.DOS" stays lower after the stop, because no blank
    // follows it.
    const Caso casos[] = {
        {"MURO DE LADRILLO. CARA VISTA", CASO_CAPITALIZA, "Muro de ladrillo. Cara vista"},
        {"UNO.DOS", CASO_CAPITALIZA, "Uno.dos"},
        {" ÁNGULO", CASO_CAPITALIZA, " ángulo"},
        {"UNO\nDOS\tTRES.\nCUATRO", CASO_CAPITALIZA, "Uno\nDos\tTres.\nCuatro"},
        {"Peón Ñandú", CASO_MAYUSCULAS, "PEÓN ÑANDÚ"},
        {"PEÓN Ñandú", CASO_MINUSCULAS, "peón ñandú"},
        {"", CASO_CAPITALIZA, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(convierte_caso(c.texto, c.modo), c.resultado);
    }
}

TEST(TextosConceptos, ShortenedText)
{
    EXPECT_EQ(recorta_texto("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 16, false), "ABCDEFGHIJKLMNOP");
    // The first 16 characters are "Muro de carga de"; the last blank is at 13, so the text is cut
    // there and "..." is added, giving 16 characters.
    EXPECT_EQ(recorta_texto("Muro de carga de ladrillo perforado", 16, false), "Muro de carga...");
    const std::string exacto = "Muro de carga de";
    // A text exactly at the maximum is returned whole, with no "...".
    EXPECT_EQ(recorta_texto(exacto, 16, false), exacto);
    EXPECT_LE(recorta_texto("Excavación en zanja con medios mecánicos", 20, true).size(), 20u);
}

using TextosObra = Obra;

TEST_P(TextosObra, SummariesCaseAndColours)
{
    // The trailing 0 checks that non-positive ids are skipped.
    const std::vector<int32_t> ides{e011, e015, 0};
    ASSERT_EQ(m_doc.graba_campo("con", e011, "tex",
                                Cdato::Cdato_texto("EXCAVACIÓN A CIELO ABIERTO. CON MEDIOS")),
              0);
    ASSERT_EQ(m_doc.conceptos().pon_resumen(e011, "EXCAVACIÓN"), 0);
    // A maximum of 15 is under the minimum of 16, so the call is refused.
    EXPECT_NE(copia_resumenes(m_doc, ides, 15, false), 0);
    ASSERT_EQ(copia_resumenes(m_doc, ides, 20, false), 0) << ultimo_error;
    // The long text is cut at 20 and ended at its last blank with "...", replacing the summary
    // "EXCAVACIÓN" that was set just before.
    EXPECT_STREQ(m_doc.conceptos().res(e011), "EXCAVACIÓN A CIELO...");
    EXPECT_STREQ(m_doc.conceptos().res(e015), "") << "a concept without long text is left alone";

    // Only the summary is converted (resumen true, texto false), so the long text keeps its
    // capitals.
    ASSERT_EQ(convierte_textos(m_doc, {e011}, CASO_CAPITALIZA, true, false), 0) << ultimo_error;
    EXPECT_STREQ(m_doc.conceptos().res(e011), "Excavación a cielo...");
    EXPECT_STREQ(m_doc.conceptos().tex(e011), "EXCAVACIÓN A CIELO ABIERTO. CON MEDIOS");
    EXPECT_NE(convierte_textos(m_doc, {}, CASO_CAPITALIZA, true, true), 0);

    ASSERT_EQ(pon_colores(m_doc, {e011}, 1, "FF0000"), 0) << ultimo_error;
    // Mode 1 sets the text colour; the background, which was never set, comes out as "0".
    EXPECT_STREQ(m_doc.conceptos().lee_campo_ide_dato(e011, "format").texto(), "FF0000.0");
    ASSERT_EQ(pon_colores(m_doc, {e011}, 2, "00FF00"), 0);
    // Mode 2 replaces the background and keeps the text colour already set.
    EXPECT_STREQ(m_doc.conceptos().lee_campo_ide_dato(e011, "format").texto(), "FF0000.00FF00");
    ASSERT_EQ(pon_colores(m_doc, {e011}, 3, ""), 0);
    const Cdato& f = m_doc.conceptos().lee_campo_ide_dato(e011, "format");
    EXPECT_TRUE(!f.texto() || !*f.texto());
}

MOTORES_BD(TextosObra);
