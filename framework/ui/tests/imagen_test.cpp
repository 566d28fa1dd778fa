// Picture checks: the standard dialogs and the progress window as the user sees them,
// compared with references that were looked at and accepted.
#include <string>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/lis.h"
#include "framework/sys/Archivo.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/proceso.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

// Passed as the tolerance of every reference picture comparison in this file.
constexpr double TOLERANCIA = 0.02;

// Grabs the dialog once painted, then closes it with its first button.
std::string captura_dialogo(Hventana h, const char* nombre)
{
    espera_mostrada(h);
    // The comparison is taken before the dialog is closed; each test expects the returned text to
    // be empty.
    const std::string r = compara_con_referencia(captura(h), nombre, TOLERANCIA);
    // Enter posted to control 1000 closes the dialog, which lets the modal call in the test
    // return; a window that is not a Cventana or lacks that control is left open.
    if (auto* v = dynamic_cast<Cventana*>(control_de(h)))
        if (Ccontrol* b = v->busca_id(1000))
            publica_mensaje(b->m_hwnd, WM_KEYDOWN, VK_RETURN, 0);
    return r;
}

} // namespace

TEST(Imagen, MessageDialog)
{
    // Starts as a non-empty text, so a dialog that never appears fails the check instead of
    // passing.
    std::string r = "sin diálogo";
    {
        Cpersona_prueba p([&](Hventana h) { r = captura_dialogo(h, "informa.png"); });
        informa(nullptr, "Importación", "Se han leído 1.234 conceptos.\nNo hubo errores.");
    }
    EXPECT_EQ(r, "");
}

TEST(Imagen, QuestionWithAnInputLine)
{
    std::string r = "sin diálogo";
    // The input line starts filled, so the picture includes a typed text.
    char buffer[256] = "Presupuesto 2026";
    {
        Cpersona_prueba p([&](Hventana h) { r = captura_dialogo(h, "pregunta_texto.png"); });
        pregunta_texto(nullptr, "Nuevo presupuesto", "Nombre del presupuesto:", buffer);
    }
    EXPECT_EQ(r, "");
}

TEST(Imagen, ProgressWindow)
{
    // The clock and time-of-day hooks are swapped for fixed values so the times shown in the
    // window are the same on every run; both are put back after the window is gone.
    std::uint32_t (*ms)() = reloj_proceso_ms;
    std::int32_t (*hora)() = hora_proceso;
    reloj_proceso_ms = [] { return 0u; };
    hora_proceso = [] { return 93000; };
    std::string r;
    {
        // The window exists only inside this scope, so it must be captured before p is destroyed.
        Cproceso p("Importación FIEBDC-3", "Leyendo obra.bc3");
        proceso_avance(40, 100, "Concepto %d de %d", 40, 100);
        espera_mostrada(ventana_proceso());
        r = compara_con_referencia(captura(ventana_proceso()), "proceso.png", TOLERANCIA);
    }
    reloj_proceso_ms = ms;
    hora_proceso = hora;
    EXPECT_EQ(r, "");
}

namespace
{

// The layout dump of a window: one line per control with its cell, requests and margins.
std::string volcado(Hventana h)
{
    Clis l(1);
    // A window that is not a Cventana, or that has no layout content, dumps as the text of an
    // empty list.
    if (auto* v = dynamic_cast<Cventana*>(control_de(h)); v && v->m_contenido)
        v->m_contenido->vuelca(l);
    return l.texto();
}

std::string compara_volcado(const std::string& volcado, const char* nombre)
{
    const std::string referencia = std::string(DATOS_PRUEBA) + "/" + nombre;
    Clis esperado(1);
    // A missing or unreadable reference is treated like a differing dump: the new dump is written
    // to the output folder so that it can be compared with the reference.
    if (arclee_nombre(referencia.c_str(), esperado) != 0 || volcado != esperado.texto()) {
        Clis salida = Clis::Clis_texto(volcado.c_str());
        const std::string camino = std::string(SALIDA_PRUEBA) + "/" + nombre;
        arcgraba_nombre(camino.c_str(), salida);
        return "el volcado difiere (nuevo en " + camino + ")";
    }
    return {};
}

} // namespace

TEST(Imagen, LayoutDumpsOfTheStandardDialogs)
{
    std::string r1 = "sin diálogo", r2 = "sin diálogo";
    {
        Cpersona_prueba p([&](Hventana h) {
            r1 = compara_volcado(volcado(h), "informa.vuelca");
            // Posted, so the close is handled after this callback returns.
            publica_mensaje(h, WM_CLOSE, 0, 0);
        });
        informa(nullptr, "Importación", "Se han leído 1.234 conceptos.\nNo hubo errores.");
    }
    EXPECT_EQ(r1, "");
    {
        Cpersona_prueba p([&](Hventana h) {
            r2 = compara_volcado(volcado(h), "pregunta.vuelca");
            publica_mensaje(h, WM_CLOSE, 0, 0);
        });
        pregunta(nullptr, "Borrar", "¿Borra el concepto?", nullptr, nullptr, nullptr, nullptr,
                 "cubrel/borra.htm");
    }
    EXPECT_EQ(r2, "");
    std::uint32_t (*ms)() = reloj_proceso_ms;
    std::int32_t (*hora)() = hora_proceso;
    reloj_proceso_ms = [] { return 0u; };
    hora_proceso = [] { return 93000; };
    std::string r3;
    {
        Cproceso p("Importación FIEBDC-3", "Leyendo obra.bc3");
        // The progress window is dumped while p still exists.
        r3 = compara_volcado(volcado(ventana_proceso()), "proceso.vuelca");
    }
    reloj_proceso_ms = ms;
    hora_proceso = hora;
    EXPECT_EQ(r3, "");
}
