// The summary sheet window on the anchor project: the default sheet loaded, edits counted and
// saved into the phase, a failed save kept pending and shown (also on deactivation), and its
// look.
#include "app/windows/venHOF.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/db/consultas.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/venPRE.h"
#include "app/works/fases.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/tests/apoyo.h"

namespace
{

std::string compara_hoja(Cventana& v, const char* nombre)
{
    const char* antes = std::getenv("CUBREL_DATOS_PRUEBA");
    const std::string guardado = antes ? antes : "";
    setenv("CUBREL_DATOS_PRUEBA", DATOS_VENTANAS, 1);
    procesa_pendientes();
    const std::string r = compara_con_referencia(captura(v.m_hwnd), nombre, 0.04);
    setenv("CUBREL_DATOS_PRUEBA", guardado.c_str(), 1);
    return r;
}

std::string hof_fase0(Cpresupuesto& doc)
{
    Cdato d;
    EXPECT_EQ(lee_campo_fase(doc, 0, "hof", d), 0);
    return d.tipo() == DATO_TEXTO && d.texto() ? d.texto() : "";
}

} // namespace

class VentanaHoja : public Cventana_ancla<venPRE>
{
protected:
    void SetUp() override { abre_en_edicion("20 20 900 500"); }
};

TEST_F(VentanaHoja, EditsAreSavedAndAFailedSaveStaysPending)
{
    Cpresupuesto& doc = v->documento();
    venHOF* h = abre_hoja_resumen(*v, "40 40 620 300");
    ASSERT_NE(h, nullptr) << ultimo_error;
    ASSERT_TRUE(espera_mostrada(h->m_hwnd));
    EXPECT_EQ(abre_hoja_resumen(*v, nullptr), h);
    EXPECT_EQ(v->panel_pre(Cpanel_pre::RES), h);
    const double total = doc.conceptos().pre(1);
    ASSERT_EQ(h->hoja().lee("RAZEZO20010914\r\nSuma|73|0|1000\r\nGastos generales|37|1|13\r\n"
                            "Total|83|0|0\r\n"),
              0);
    h->hoja().pon_formula(1, "13%1");
    EXPECT_DOUBLE_EQ(h->hoja().lineas()[2].resultado, total + 1130);
    h->notifica(0, 0);
    (void)h->lista_pon_numero(500, 3, 0, 1);
    EXPECT_EQ(compara_hoja(*h, "venHOF.png"), "");

    // A command saves the pending change into the phase.
    Cmensaje orden(h->m_hwnd, WM_ORDEN, 1005, 0, 1005); // transfer: nothing in parallel
    {
        // One counted edit through the grid's change record.
        Ccambio_celda c;
        c.fila = 0;
        c.columna = 502;
        c.texto = "  Suma fija ";
        Cmensaje e(h->m_hwnd, WM_COMMAND, static_cast<std::uintptr_t>(VCAM_CAMBIO) << 16,
                   reinterpret_cast<std::intptr_t>(&c), 500);
        EXPECT_EQ(h->mensaje(e), 0);
    }
    EXPECT_EQ(h->cambios(), 1);
    EXPECT_EQ(h->mensaje(orden), 0);
    EXPECT_EQ(h->cambios(), 0);
    EXPECT_NE(hof_fase0(doc).find("Suma fija|73|0|1000"), std::string::npos);

    // A failing save keeps the edit pending and shows why, also on deactivation.
    {
        Ccambio_celda c;
        c.fila = 2;
        c.columna = 503;
        c.texto = "s";
        Cmensaje e(h->m_hwnd, WM_COMMAND, static_cast<std::uintptr_t>(VCAM_CAMBIO) << 16,
                   reinterpret_cast<std::intptr_t>(&c), 500);
        EXPECT_EQ(h->mensaje(e), 0);
    }
    edicion(false);                                // the save now fails: a read-only database
    persona().agrega_respuesta(0, nullptr, "dia"); // the error dialog
    Cmensaje desactiva(h->m_hwnd, WM_NCACTIVATE, 0, 0, 0);
    (void)h->mensaje(desactiva);
    EXPECT_EQ(persona().respuestas_pendientes(), 0); // the error was shown
    EXPECT_EQ(h->cambios(), 1);
    edicion(true);
    EXPECT_EQ(h->guarda_cambios(true), 0) << ultimo_error;
    EXPECT_EQ(h->cambios(), 0);
}
