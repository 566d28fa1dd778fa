// Picture checks: the standard dialogs and the progress window as the user sees them,
// compared with references that were looked at and accepted.
#include <string>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/proceso.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

constexpr double TOLERANCIA = 0.02;

// Grabs the dialog once painted, then closes it with its first button.
std::string captura_dialogo(Hventana h, const char* nombre)
{
    bombea_prueba(50);
    const std::string r = compara_con_referencia(captura(h), nombre, TOLERANCIA);
    if (auto* v = dynamic_cast<Cventana*>(control_de(h)))
        if (Ccontrol* b = v->busca_id(1000))
            publica_mensaje(b->m_hwnd, WM_KEYDOWN, VK_RETURN, 0);
    return r;
}

} // namespace

TEST(Imagen, MessageDialog)
{
    std::string r = "sin diálogo";
    {
        Cpersona p([&](Hventana h) { r = captura_dialogo(h, "informa.png"); });
        informa(nullptr, "Importación", "Se han leído 1.234 conceptos.\nNo hubo errores.");
    }
    EXPECT_EQ(r, "");
}

TEST(Imagen, QuestionWithAnInputLine)
{
    std::string r = "sin diálogo";
    char buffer[256] = "Presupuesto 2026";
    {
        Cpersona p([&](Hventana h) { r = captura_dialogo(h, "pregunta_texto.png"); });
        pregunta_texto(nullptr, "Nuevo presupuesto", "Nombre del presupuesto:", buffer);
    }
    EXPECT_EQ(r, "");
}

TEST(Imagen, ProgressWindow)
{
    std::uint32_t (*ms)() = reloj_proceso_ms;
    std::int32_t (*hora)() = hora_proceso;
    reloj_proceso_ms = [] { return 0u; };
    hora_proceso = [] { return 93000; };
    std::string r;
    {
        Cproceso p("Importación FIEBDC-3", "Leyendo obra.bc3");
        proceso_avance(40, 100, "Concepto %d de %d", 40, 100);
        bombea_prueba(50);
        r = compara_con_referencia(captura(ventana_proceso()), "proceso.png", TOLERANCIA);
    }
    reloj_proceso_ms = ms;
    hora_proceso = hora;
    EXPECT_EQ(r, "");
}
