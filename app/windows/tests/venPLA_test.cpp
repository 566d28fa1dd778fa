// The template dialog: listing and preselection, a scripted choice by name or row, cancel,
// a person choosing in the window, and a new project made from the shipped base template.
#include "app/windows/venPLA.h"

#include <QImage>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/db/Cconsulta.h"
#include "app/db/Cdocumento.h"
#include "app/windows/nucleo/plantillas.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/sys/tests/carpeta_prueba.h"
#include "framework/ui/colocacion.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"

// A public folder with two templates and an empty private one.
class venPLA_prueba : public ::testing::Test
{
protected:
    // Makes two templates from the base in the public folder's Plantillas subfolder and leaves the
    // private folder empty. It then points the program at both folders and remembers obra.qub as
    // the last template, so every test starts with two entries and a preselection.
    void SetUp() override
    {
        std::filesystem::create_directories(t / "pub/Plantillas");
        std::filesystem::create_directories(t / "priv");
        for (const char* n : {"base.qub", "obra.qub"})
            ASSERT_EQ(crea_plantilla_base((t / ("pub/Plantillas/" + std::string(n))).c_str()), 0)
                << ultimo_error;
        // TearDown clears both folders again, so later tests do not list these templates.
        pon_programa((t / "pub").c_str(), (t / "priv").c_str(), nullptr);
        // The dialog preselects this remembered name; the person test expects its current row to
        // read obra.qub.
        inigraba("estado", "plantilla", "obra.qub");
    }
    void TearDown() override { pon_programa("", "", nullptr); }

    CarpetaPrueba t;
};

TEST_F(venPLA_prueba, ScriptChoosesByNameOrRowAndCancels)
{
    // valor and texto form the scripted answer, as a row or a name. resultado is the expected
    // return, and elegida is both the expected output buffer and the value left under
    // estado/plantilla.
    struct Caso {
        const char* id;
        int32_t valor;
        const char* texto;
        int32_t resultado;
        const char* elegida;
    };
    // A name wins over the row. Case 2 answers row 0 with "OBRA" and gets obra.qub, not row 0's
    // base.qub, so the match ignores case. Case 1 may carry the folder prefix. Row 1 is obra.qub
    // because the list puts base.qub first. An unknown name, a negative row and row 7 of two all
    // return 1 and leave the buffer at "-".
    const Caso casos[] = {
        {"1", 0, "Plantillas/base.qub", 0, "base.qub"},
        {"2", 0, "OBRA", 0, "obra.qub"},
        {"3", 1, nullptr, 0, "obra.qub"},
        {"4", 0, "otra.qub", 1, "-"},
        {"5", -1, nullptr, 1, "-"},
        {"6", 7, nullptr, 1, "-"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cguion guion;
        // Reset on each pass so that, after a refusal, the remembered value still reading "-"
        // shows nothing was written.
        inigraba("estado", "plantilla", "-");
        persona().agrega_respuesta(c.valor, c.texto, "diaplantilla");
        char elegida[256] = "-";
        // The buffer starts as "-" so that a refusal visibly leaves it untouched.
        EXPECT_EQ(elige_plantilla(nullptr, "/tmp/nueva.qub", elegida), c.resultado);
        EXPECT_STREQ(elegida, c.elegida);
        EXPECT_STREQ(inilee("estado", "plantilla", ""), c.elegida); // remembered on accept
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
        // A scripted answer is consumed without ever showing the window.
        EXPECT_TRUE(ventanas_mostradas().empty());
    }
}

TEST_F(venPLA_prueba, PersonSeesTheFileAndTheRememberedTemplateAndAccepts)
{
    std::string archivo, seleccion;
    int numero = -1;
    char elegida[256] = "";
    int32_t r = -9;
    {
        // The callback gets the dialog's handle while elige_plantilla runs. The block scopes the
        // person so it is in place only for that call.
        Cpersona_prueba p([&](Hventana h) {
            auto* v = dynamic_cast<venPLA*>(control_de(h));
            ASSERT_NE(v, nullptr);
            // Waits until the window is shown before reading its controls and taking the grab.
            ASSERT_TRUE(espera_mostrada(h));
            archivo = v->texto_id(110);
            numero = v->lista_numero(200);
            seleccion = v->lista_texto(200, v->lista_actual(200));
            EXPECT_EQ(texto_ventana_sis(h), "Creación de nuevo archivo");
            captura(h).save("venPLA.png");
            (void)v->lista_pon_actual(200, 0);
            // Return on control 1000 accepts. The message is queued, so the dialog handles it
            // after the callback returns.
            publica_mensaje(v->busca_id(1000)->m_hwnd, WM_KEYDOWN, VK_RETURN, 0);
        });
        r = elige_plantilla(nullptr, "/home/ana/obras/Reforma 2026.qub", elegida);
    }
    EXPECT_EQ(archivo, "/home/ana/obras/Reforma 2026.qub");
    EXPECT_EQ(numero, 2);
    EXPECT_EQ(seleccion, "obra.qub");
    EXPECT_EQ(r, 0);
    EXPECT_STREQ(elegida, "base.qub");
    EXPECT_STREQ(inilee("estado", "plantilla", ""), "base.qub");
}

TEST_F(venPLA_prueba, PersonCancels)
{
    char elegida[256] = "x";
    int32_t r = -9;
    {
        Cpersona_prueba p([&](Hventana h) {
            auto* v = dynamic_cast<venPLA*>(control_de(h));
            ASSERT_NE(v, nullptr);
            // Return on control 1001 cancels: result 1, buffer left as "x", remembered name
            // unchanged.
            publica_mensaje(v->busca_id(1001)->m_hwnd, WM_KEYDOWN, VK_RETURN, 0);
        });
        r = elige_plantilla(nullptr, "n.qub", elegida);
    }
    EXPECT_EQ(r, 1);
    EXPECT_STREQ(elegida, "x");
    EXPECT_STREQ(inilee("estado", "plantilla", ""), "obra.qub");
}

TEST_F(venPLA_prueba, WithNoTemplatesAcceptingStoresAnEmptyName)
{
    // Without the Plantillas folder the list is empty.
    std::filesystem::remove_all(t / "pub/Plantillas");
    char elegida[256] = "x";
    {
        Cpersona_prueba p([&](Hventana h) {
            auto* v = dynamic_cast<venPLA*>(control_de(h));
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->lista_numero(200), 0);
            // Accepting an empty list still returns 0 and writes an empty name.
            publica_mensaje(v->busca_id(1000)->m_hwnd, WM_KEYDOWN, VK_RETURN, 0);
        });
        EXPECT_EQ(elige_plantilla(nullptr, "n.qub", elegida), 0);
    }
    EXPECT_STREQ(elegida, "");
    // The stored empty value reads back as the default given to inilee.
    EXPECT_STREQ(inilee("estado", "plantilla", "-"), "-"); // stored empty: read as absent
    {
        Cguion guion;
        // Refilled so that the empty result is seen as written by the scripted call.
        std::snprintf(elegida, sizeof elegida, "x");
        // Row 0 of an empty list is accepted with an empty name, unlike cases 5 and 6 above, which
        // refuse rows outside a filled list.
        persona().agrega_respuesta(0, nullptr, "diaplantilla");
        EXPECT_EQ(elige_plantilla(nullptr, "n.qub", elegida), 0);
        EXPECT_STREQ(elegida, "");
    }
}

// The template the build ships, chosen as a user answers the new-file command.
TEST(venPLA, ShippedBaseTemplateGivesAProjectDatedToday)
{
    CarpetaPrueba t;
    // The shipped test data serve as the public folder and a temporary folder as the private one.
    pon_programa(datos_prueba().c_str(), t.ruta().c_str(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(datos_prueba() + "/Plantillas/base.qub"));
    Cdocumento doc;
    // The callbacks all act on doc. elige goes through elige_plantilla, so the scripted
    // "diaplantilla" answer reaches the template dialog.
    Cnuevo_archivo v;
    v.cierra = [&doc]() { return doc.cierra(); };
    v.actualiza = [](int) {};
    v.elige = [](const char* archivo, char* plantilla) {
        return elige_plantilla(nullptr, archivo, plantilla);
    };
    v.abre = [&doc](const char* a) { return doc.abre(a, 1, 0); };
    {
        Cguion guion;
        persona().agrega_respuesta(0, "Plantillas/base.qub", "diaplantilla");
        ASSERT_EQ(nuevo_archivo(doc, (t / "nueva.qub").c_str(), true, v), 0) << ultimo_error;
    }
    ASSERT_TRUE(doc.abierta());
    Cconsulta q(doc);
    // The new project's first concept carries the working date, not the template's own date.
    ASSERT_EQ(q.ejecuta("select fec from con where ide=1"), 0);
    Cdato fecha;
    ASSERT_EQ(q.lee_columna(0, fecha), 0);
    EXPECT_EQ(fecha.entero(), fecha_trabajo());
    (void)doc.cierra();
    // Clears the folders set at the start.
    pon_programa("", "", nullptr);
}

// Command 9001 as a user answers it: the new file's name, then the shipped base template; a
// cancelled save dialog leaves the open project as it was.
TEST(venPLA, NewFileCommandAsksTheNameThenTheTemplate)
{
    CarpetaPrueba t;
    pon_programa(datos_prueba().c_str(), t.ruta().c_str(), nullptr);
    Cdocumento doc;
    // An open project already exists, so the cancelled run can show that it is kept open as it
    // was.
    ASSERT_EQ(doc.crea((t / "actual.qub").c_str()), 0) << ultimo_error;
    Cnuevo_archivo v;
    v.cierra = [&doc]() { return doc.cierra(); };
    v.actualiza = [](int) {};
    v.abre = [&doc](const char* a) { return doc.abre(a, 1, 0); };
    {
        Cguion guion;
        // Answer 1 cancels the save dialog. The command still returns 0, and no unanswered
        // question means the template dialog was never asked.
        persona().agrega_respuesta(1, nullptr, "grabar");
        EXPECT_EQ(orden_nuevo_archivo(nullptr, doc, v), 0);
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    }
    EXPECT_TRUE(doc.abierta());
    EXPECT_EQ(doc.archivo, t / "actual.qub");
    {
        Cguion guion;
        // The two answers are consumed in order: the save dialog's name first, then the template.
        persona().agrega_respuesta(0, (t / "obra nueva.qub").c_str(), "grabar");
        persona().agrega_respuesta(0, "Plantillas/base.qub", "diaplantilla");
        ASSERT_EQ(orden_nuevo_archivo(nullptr, doc, v), 0) << ultimo_error;
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    }
    ASSERT_TRUE(doc.abierta());
    EXPECT_EQ(doc.archivo, t / "obra nueva.qub");
    Cconsulta q(doc);
    ASSERT_EQ(q.ejecuta("select fec from con where ide=1"), 0);
    Cdato fecha;
    ASSERT_EQ(q.lee_columna(0, fecha), 0);
    EXPECT_EQ(fecha.entero(), fecha_trabajo());
    (void)doc.cierra();
    pon_programa("", "", nullptr);
}
