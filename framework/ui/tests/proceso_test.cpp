/*
 * Tests the progress window behind a Cproceso scope and the update functions proceso_avance,
 * proceso_texto and proceso_titulo. Creating a scope opens the window returned by ventana_proceso.
 * Nested scopes reuse it, and leaving the outermost scope destroys it and restores
 * resultado_modal. The updates return nonzero once the operation is interrupted and 0 while it
 * goes on or when there is no window. Crelojes swaps the process clocks for fixed ones, so the
 * estimated end can be checked exactly.
 */
#include "framework/ui/proceso.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/mem.h"
#include "framework/ui/bomba.h"
#include "framework/ui/colocacion.h"
#include "framework/ui/estilos.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

// Gives the framework window behind the progress window, or null when its control is not a
// Cventana.
Cventana* ventana_actual()
{
    return dynamic_cast<Cventana*>(control_de(ventana_proceso()));
}

// The estimate reads the time of day as an hhmmss integer: 100010 is 10:00:10, and adding the 90
// seconds left gives 10:01:40.
std::uint32_t g_ms = 0;
std::int32_t g_hora = 0;
std::uint32_t ms_prueba()
{
    return g_ms;
}
std::int32_t hora_prueba()
{
    return g_hora;
}

// Fixed clocks for the estimates.
struct Crelojes {
    Crelojes()
    {
        // Installs the test clocks. The previous function pointers are saved by the member
        // initialisers and restored in the destructor, so later tests get the real clocks back.
        reloj_proceso_ms = ms_prueba;
        hora_proceso = hora_prueba;
        g_ms = 0;
        g_hora = 100000;
    }
    ~Crelojes()
    {
        reloj_proceso_ms = antes_ms;
        hora_proceso = antes_hora;
    }
    std::uint32_t (*antes_ms)() = reloj_proceso_ms;
    std::int32_t (*antes_hora)() = hora_proceso;
};

} // namespace

TEST(Proceso, AnAdvanceLoopAnswersOneAfterEscape)
{
    // The interruption is reported through ultimo_error, so the error is cleared first so that a
    // message from an earlier test cannot pass the check.
    error_pon("");
    const std::int32_t antes = resultado_modal;
    int parada = -1;
    {
        // With the last argument 1 the window can be interrupted. The Escape pressed at step 3
        // makes that step's proceso_avance return nonzero.
        Cproceso p("Importación", "Leyendo", 1);
        ASSERT_NE(ventana_proceso(), nullptr);
        for (int i = 0; i < 10; ++i) {
            if (i == 3)
                pulsa_tecla(ventana_proceso(), VK_ESCAPE);
            if (proceso_avance(i, 10, "registro %d", i)) {
                parada = i;
                break;
            }
        }
    }
    EXPECT_EQ(parada, 3);
    EXPECT_STREQ(ultimo_error, "Proceso interrumpido");
    EXPECT_EQ(ventana_proceso(), nullptr);
    EXPECT_EQ(resultado_modal, antes); // the scope gives the global result back
}

TEST(Proceso, ANonInterruptibleWindowKeepsGoingAfterEscape)
{
    Cproceso p("Copia", nullptr, 0);
    pulsa_tecla(ventana_proceso(), VK_ESCAPE);
    // With 0 as the last argument, Escape does not interrupt the window.
    EXPECT_EQ(proceso_texto("uno"), 0);
    EXPECT_EQ(proceso_texto("dos"), 0);
}

TEST(Proceso, NestedScopesShareTheOutermostWindow)
{
    Hventana exterior = nullptr;
    {
        Cproceso a("Fuera", "Primero");
        exterior = ventana_proceso();
        {
            Cproceso b("Dentro", "Segundo");
            EXPECT_FALSE(b.propia());
            EXPECT_EQ(ventana_proceso(), exterior);
            proceso_titulo("Paso %d", 2);
            // The title call changes the heading (id 200), while the detail (id 300) keeps its
            // "..." default.
            EXPECT_STREQ(ventana_actual()->texto_id(200), "Paso 2");
            EXPECT_STREQ(ventana_actual()->texto_id(300), "...");
        }
        EXPECT_TRUE(es_ventana(exterior));
    }
    EXPECT_FALSE(es_ventana(exterior));
    // Once the outermost scope has closed, updates have no window and return 0.
    EXPECT_EQ(proceso_texto("sin ventana"), 0);
}

TEST(Proceso, HeadingFallsBackToTitleThenProcesando)
{
    {
        // With no heading, the title is shown in its place. When both are null, "Procesando" is
        // shown.
        Cproceso p("Título", nullptr);
        EXPECT_STREQ(ventana_actual()->texto_id(200), "Título");
    }
    {
        Cproceso p(nullptr, nullptr);
        EXPECT_STREQ(ventana_actual()->texto_id(200), "Procesando");
    }
}

TEST(Proceso, TheInterruptButtonAsksForConfirmation)
{
    struct Caso {
        int respuesta;
        int esperado;
    };
    for (const Caso c : {Caso{1, 0}, Caso{0, 1}}) {
        SCOPED_TRACE(c.respuesta);
        Cguion g;
        Cproceso p("Largo", "Trabajando");
        // The confirmation is answered with 1 (go on, so 0 is expected) and then with 0 (stop, so
        // 1 is expected). The posted Return reaches button 1000 while proceso_texto handles
        // pending messages, and the scripted answer is always consumed.
        persona().agrega_respuesta(c.respuesta, nullptr, "dia");
        Ccontrol* b = ventana_actual()->busca_id(1000);
        ASSERT_NE(b, nullptr);
        publica_mensaje(b->m_hwnd, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(proceso_texto("x"), c.esperado);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
    }
}

TEST(Proceso, ClosingTheWindowStopsTheOperation)
{
    Cproceso p("Cerrar", "x");
    // Destroying the window from outside counts as an interruption for every later update.
    destruye_ventana(ventana_proceso());
    EXPECT_EQ(proceso_texto("y"), 1);
    EXPECT_EQ(proceso_titulo("z"), 1);
}

TEST(Proceso, FullWindowShowsPercentAndEstimatesAfterFivePercent)
{
    ASSERT_TRUE(tema_activo());
    Crelojes r;
    Cproceso p("Estimación", "Calculando");
    Cventana* v = ventana_actual();
    ASSERT_NE(v, nullptr);
    // Control 420 exists only in the layout that has the percentage (421) and the estimate (411,
    // 412).
    ASSERT_NE(v->busca_id(420), nullptr); // the full layout
    proceso_avance(1, 200, "uno");
    EXPECT_STREQ(v->texto_id(421), "1%");
    // At 1% no estimate is shown yet.
    EXPECT_STREQ(v->texto_id(412), "");
    // Ten seconds later at 10 %: the end is ninety seconds away.
    g_ms = 10000;
    g_hora = 100010;
    proceso_avance(20, 200, "dos");
    EXPECT_STREQ(v->texto_id(421), "10%");
    EXPECT_STREQ(v->texto_id(411), "Fin estimado");
    EXPECT_STREQ(v->texto_id(412), "10:01:40  ( 00:01:30 )");
    // A lower value starts the clock again.
    proceso_avance(2, 200, "tres");
    EXPECT_STREQ(v->texto_id(421), "1%");
}

TEST(Proceso, ZeroTotalShowsTheDoneValueAsPercent)
{
    Cproceso p("Total cero", "x");
    // With a zero total, the done value is read as a fraction: 0.5 shows as 50%.
    proceso_avance(0.5, 0, nullptr);
    EXPECT_STREQ(ventana_actual()->texto_id(421), "50%");
}

TEST(Proceso, ALongDetailWidensTheWindowAtMostFiveHundredPixelsASide)
{
    Cproceso p("Ancho", "x");
    const Crect_sis antes = rect_ventana(ventana_proceso());
    proceso_texto("%s", std::string(600, 'M').c_str());
    const Crect_sis despues = rect_ventana(ventana_proceso());
    EXPECT_GT(despues.ancho, antes.ancho);
    // Each side grows by at most 500 pixels, so the width grows by at most 1000.
    EXPECT_LE(despues.ancho - antes.ancho, 1000);
}
