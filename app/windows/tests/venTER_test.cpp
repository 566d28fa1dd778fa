// The term window on the anchor project: the terms of the concept the window stands on, the
// mask search, cell texts and edits, and its look.
#include "app/windows/venTER.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <strings.h>

#include "app/budget/terminos.h"
#include "app/budget/tesauro.h"
#include "app/db/consultas.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/venPRE.h"
#include "app/windows/tests/panel_prueba.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/venVCAM.h"

namespace
{

} // namespace

class VentanaTerminos : public Cventana_ancla<venPRE>
{
protected:
    void SetUp() override { abre_en_edicion("20 20 900 500"); }
};

TEST_F(VentanaTerminos, ShowsTheTermsOfTheCurrentConceptAndAMask)
{
    Cpresupuesto& doc = v->documento();
    (void)v->lista_pon_actual(500, 0);
    v->actualiza(1);
    const std::int32_t c = v->concepto_actual();
    ASSERT_GT(c, 0);
    persona().agrega_respuesta(0); // "Nuevo término" for each word
    persona().agrega_respuesta(0);
    ASSERT_EQ(pon_terminos("MURO ACERO", doc, c), 0) << ultimo_error;

    v->abre_panel_clave("TER", "40 40 560 320");
    auto* t = dynamic_cast<venTER*>(v->panel(Cpanel_doc::terminos));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(espera_mostrada(t->m_hwnd));
    EXPECT_EQ(t->concepto(), c);
    ASSERT_EQ(t->filas().size(), 2u);
    // By code; linked to this concept only, by hand.
    EXPECT_EQ(t->texto_celda(0, 302), "ACERO");
    EXPECT_EQ(t->texto_celda(0, 304), "cm");
    EXPECT_EQ(t->texto_celda(1, 302), "MURO");
    EXPECT_STREQ(t->texto_id(200), "ACERO  MURO");
    // A second key brings the same window forward.
    v->abre_panel_clave("TER", nullptr);
    EXPECT_EQ(v->panel(Cpanel_doc::terminos), t);
    EXPECT_EQ(compara_panel(*t, "venTER.png", 0.04), "");

    // The terms typed as one text replace the concept's links.
    (void)t->pon_texto_id(200, "ACERO  VIGA ACERO");
    persona().agrega_respuesta(0); // "Nuevo término": VIGA
    Cmensaje confirma(t->m_hwnd, WM_ORDEN, 200, 0, 200);
    EXPECT_EQ(t->mensaje(confirma), 0);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    EXPECT_STREQ(t->texto_id(200), "ACERO  VIGA");
    ASSERT_EQ(t->filas().size(), 2u);
    ASSERT_EQ(pon_terminos("MURO ACERO", doc, c), 0) << ultimo_error;
    (void)t->notifica(1, 0);

    // Editing an existing row writes the term's description.
    ASSERT_EQ(t->edita(1, 303, "Muro de carga"), 0) << ultimo_error;
    EXPECT_EQ(t->texto_celda(1, 303), "Muro de carga");

    // A new row: the typed code becomes a term (after the question) linked by hand.
    const auto evento = [&](std::int32_t fila, std::int32_t columna, const char* texto) {
        Ccambio_celda c;
        c.fila = fila;
        c.columna = columna;
        c.texto = texto;
        Cmensaje e(t->m_hwnd, WM_COMMAND, static_cast<std::uintptr_t>(VCAM_CAMBIO) << 16,
                   reinterpret_cast<std::intptr_t>(&c), 300);
        return t->mensaje(e);
    };
    EXPECT_EQ(evento(2, VCAM_INSERTA, ""), 0);
    ASSERT_EQ(t->filas().size(), 3u);
    EXPECT_EQ(t->filas()[2], 0);
    persona().agrega_respuesta(0); // "Añadir Términos"
    EXPECT_EQ(evento(2, 302, "ZUNCHO"), 0);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    EXPECT_EQ(t->texto_celda(2, 302), "ZUNCHO");
    EXPECT_EQ(t->texto_celda(2, 304), "cm");
    // Deleting the row takes the link only; the term stays.
    EXPECT_EQ(evento(2, VCAM_ELIMINA, ""), 0);
    EXPECT_EQ(t->filas().size(), 2u);
    EXPECT_GT(busca_termino(doc, "ZUNCHO", BUSCA), 0);

    // Mask mode lists terms by code pattern, "*" read as "%".
    t->pon_mascara("MUR*");
    EXPECT_EQ(t->mascara(), "MUR%");
    EXPECT_EQ(t->concepto(), 0);
    ASSERT_FALSE(t->filas().empty());
    bool muro = false;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(t->filas().size()); ++i) {
        const std::string cod = t->texto_celda(i, 302);
        EXPECT_EQ(strncasecmp(cod.c_str(), "MUR", 3), 0) << cod; // like ignores case
        muro = muro || cod == "MURO";
    }
    EXPECT_TRUE(muro);
    EXPECT_EQ(t->texto_celda(0, 304).substr(0, 1), " "); // no link kind in mask mode
    t->pon_mascara("");
    EXPECT_EQ(t->concepto(), c);

    // The owner's move follows: the window shows the next row's concept.
    (void)v->lista_pon_actual(500, 1);
    v->actualiza(1);
    EXPECT_EQ(t->concepto(), v->concepto_actual());
    EXPECT_TRUE(t->filas().empty());
}
