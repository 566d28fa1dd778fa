// Ctrl+S and Ctrl+Shift+S: the default target in the temporary folder, a cancelled dialog
// writing nothing, and a chosen target getting the whole project.
#include "app/windows/atajo_xml.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/exchange/tests/proyecto_prueba.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/ui/tests/apoyo.h"

TEST(AtajoXml, CancelWritesNothingAndTheDefaultIsTemporary)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    // The default target is dicxmlTRES.xml in the folder of the temporary paths. It is removed
    // first, so the existence checks below start from nothing.
    const std::string defecto = destino_xml_defecto();
    EXPECT_EQ(std::filesystem::path(defecto).filename(), "dicxmlTRES.xml");
    EXPECT_EQ(std::filesystem::path(defecto).parent_path(),
              std::filesystem::path(dirtemporal("x", nullptr)).parent_path());
    std::filesystem::remove(defecto);

    // escrito starts as "x" so that the test can see a cancelled export clear it.
    std::string escrito = "x";
    {
        Cguion guion;
        // Answer 1 to the "grabar" dialog cancels it. The export still returns 0, writes nothing
        // and asks nothing more.
        persona().agrega_respuesta(1, nullptr, "grabar");
        EXPECT_EQ(exporta_xml_atajo(nullptr, obra.doc(), {}, true, &escrito), 0);
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    }
    EXPECT_EQ(escrito, "");
    EXPECT_FALSE(std::filesystem::exists(defecto));

    const std::string elegido = c.ruta() + "/todo.bc4";
    {
        Cguion guion;
        persona().agrega_respuesta(0, elegido.c_str(), "grabar");
        // This extra answer is queued because the writer may show a message after a chosen target
        // is written.
        persona().agrega_respuesta(0); // the writer's message, if it asks
        EXPECT_EQ(exporta_xml_atajo(nullptr, obra.doc(), {}, true, &escrito), 0) << ultimo_error;
    }
    EXPECT_EQ(escrito, elegido);
    EXPECT_TRUE(std::filesystem::exists(elegido));
    EXPECT_FALSE(std::filesystem::exists(defecto));

    {
        Cguion guion;
        persona().agrega_respuesta(0);
        // With false in place of true no dialog is asked. The export goes to the default target
        // and reports it in escrito.
        EXPECT_EQ(exporta_xml_atajo(nullptr, obra.doc(), {}, false, &escrito), 0) << ultimo_error;
    }
    EXPECT_EQ(escrito, defecto);
    EXPECT_TRUE(std::filesystem::exists(defecto));
    std::filesystem::remove(defecto);
}
