// The import commands' file dialogs answered by the answer point: AllPlan files remembered
// and imported, an EPRE table converted and imported, a cancel doing nothing.
#include "app/windows/importaciones.h"

#include <string>

#include <gtest/gtest.h>

#include "app/exchange/tests/conversor_prueba.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/regini.h"

TEST(Importaciones, AllPlanAndEpreThroughTheirDialogs)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    const std::string xca = prueba_conversor::datos("allplan/planta.xca");
    persona().vacia_respuestas();
    persona().agrega_respuesta(0, xca.c_str(), "abrir");
    ASSERT_EQ(dialogo_importa_allplan(nullptr, obra.doc()), 0) << ultimo_error;
    EXPECT_EQ(std::string(inilee("allplan2", "xca", "")), xca);
    EXPECT_EQ(obra.mediciones("MUROS", "M01").size(), 2u);

    persona().agrega_respuesta(1, nullptr, "abrir");
    EXPECT_EQ(importa_epre(nullptr, obra.doc()), 1);
    persona().agrega_respuesta(0, prueba_conversor::datos("epre/edif.dsc").c_str(), "abrir");
    ASSERT_EQ(importa_epre(nullptr, obra.doc()), 0) << ultimo_error;
    persona().vacia_respuestas();
    EXPECT_GT(obra.doc().conceptos().busca("eE4.001"), 0);
}
