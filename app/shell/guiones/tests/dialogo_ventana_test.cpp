// The script dialog shown to a person: the window built from the layout the script wrote,
// its values set and read back, and what the person sees.
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/shell/guiones/servicios.h"
#include "framework/core/mem.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/ven.h"

namespace
{

Cventana* ventana_dv(Hventana h)
{
    // Null when the handle's control is not a Cventana.
    return dynamic_cast<Cventana*>(control_de(h));
}

void pulsa_dv(Hventana h, int32_t id)
{
    Ccontrol* b = ventana_dv(h)->busca_id(id);
    ASSERT_NE(b, nullptr);
    // Sends Enter to control id. The ASSERT above ends only this helper, not the test.
    publica_mensaje(b->m_hwnd, WM_KEYDOWN, VK_RETURN, 0);
}

} // namespace

TEST(DialogoVentana, APersonFillsTheDialogAndAccepts)
{
    // The process id in the file name keeps parallel test processes from sharing a project.
    const std::filesystem::path ruta = std::filesystem::temp_directory_path() /
                                       ("cubrel_dialogo_" + std::to_string(getpid()) + ".qub");
    Cpresupuesto doc;
    ASSERT_EQ(doc.crea(ruta.string().c_str()), 0) << ultimo_error;
    const char* guion = "var d = dialogo();\n"
                        "d.texto('Datos de la obra');\n"
                        "d.campo(10, 'Nombre', 20);\n"
                        "d.opcion(50, 'Uno;Dos;Tres');\n"
                        "d.opcion(60, 'Con IVA');\n"
                        "d.opcionL(70, 'Tipo', 'Obra;Reforma;Estudio', 12);\n"
                        "d.valor(10, 'antes');\n"
                        "d.valor(70, 'Reforma');\n"
                        "var r = d.crea('Datos', 'prueba');\n"
                        "RetVal([r, d.valor(10), d.valor(50), d.valor(60), d.valor(70)].join('|'));";
    std::string visto;
    Cguion_resultado res;
    {
        Cpersona_prueba p([&](Hventana h) {
            Cventana* v = ventana_dv(h);
            ASSERT_NE(v, nullptr);
            // Reads the initial value that the script gave field 10.
            visto = v->texto_id(10) ? v->texto_id(10) : "";
            v->pon_texto_id(10, "Juan");
            // Ticks the third choice of group 50 and clears the first. The test expects
            // d.valor(50) to read 2.
            v->pon_marca_id(52, 1);
            v->pon_marca_id(50, 0);
            v->pon_marca_id(60, 1);
            // Pending events are handled before the window is captured to an image.
            procesa_pendientes();
            captura(h).save("dialogo_guion.png");
            // Pressing control 1000 closes the dialog. The test expects d.crea to return 0.
            pulsa_dv(h, 1000);
        });
        Cguion_opciones o;
        o.archivo = "prueba";
        o.codigo = guion;
        ASSERT_EQ(ejecuta_guion_proyecto(doc, o, &res), 0) << ultimo_error;
    }
    EXPECT_EQ(visto, "antes");
    // The fields, in order: the create result, the typed name, the chosen index, the ticked option
    // and the preset list value.
    EXPECT_EQ(res.retval, "0|Juan|2|1|Reforma");
    (void)doc.cierra();
    std::filesystem::remove(ruta);
}
