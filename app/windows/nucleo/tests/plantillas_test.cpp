/*
 * Tests the creation of new project files from templates. The fixture puts two .qub templates,
 * whose root concept is dated 20000101, and one text file in the public Plantillas folder, and
 * leaves the private folder empty. lista_plantillas and plantilla_inicial choose the template, and
 * recuerda_plantilla sets the remembered one. nuevo_archivo drives the window through the
 * Cnuevo_archivo callbacks built by ventana. Each callback appends its name to pasos, so tests
 * check the order of closing, updating, choosing and reopening. fecha_raiz reads the date back to
 * prove the new file was stamped.
 */
#include "app/windows/nucleo/plantillas.h"

#include <gtest/gtest.h>

#include "app/db/Cconsulta.h"
#include "app/db/Cdocumento.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/Cini.h"
#include "framework/sys/programa.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{

// Returns the fec field of concept 1, or −1 if the query fails, finds no row, or the column cannot
// be read.
int32_t fecha_raiz(Cdocumento& doc)
{
    Cconsulta q(doc);
    if (q.ejecuta("select fec from con where ide=1") != 0 || q.fin())
        return -1;
    Cdato d;
    if (q.lee_columna(0, d) != 0)
        return -1;
    return d.entero();
}

} // namespace

// A public folder with templates whose root dates are old, and an empty private folder.
class Plantillas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pon_programa((t / "pub").c_str(), (t / "priv").c_str(), "cubrel");
        std::filesystem::create_directories(t / "priv");
        // Empties estado_plantilla so every test starts from the same setting.
        ini_programa().pon("estado_plantilla", "");
        for (const char* n : {"base.qub", "obra.qub"}) {
            const std::string r = t / ("pub/Plantillas/" + std::string(n));
            std::filesystem::create_directories(t / "pub/Plantillas");
            ASSERT_EQ(crea_plantilla_base(r.c_str()), 0) << ultimo_error;
            Cdocumento d;
            ASSERT_EQ(d.abre(r.c_str(), 1, 0), 0) << ultimo_error;
            // The old date lets the tests tell a stamped root from one copied unchanged from the
            // template.
            ASSERT_EQ(d.graba_campo("con", 1, "fec", Cdato::Cdato_entero(20000101)), 0);
            (void)d.cierra();
        }
        // A non-.qub file in the folder that the listing must leave out.
        t.escribe("pub/Plantillas/nota.txt", "no");
    }
    void TearDown() override { pon_programa("", "", nullptr); }

    // The window around the document, recording what it was asked.
    Cnuevo_archivo ventana(Cdocumento& doc)
    {
        Cnuevo_archivo v;
        v.cierra = [this, &doc]() {
            pasos += "cierra ";
            return doc.cierra();
        };
        v.actualiza = [this](int n) { pasos += "actualiza" + std::to_string(n) + " "; };
        // Copies eleccion into the template buffer, at most 256 bytes with its terminator. Returns
        // 1 to cancel when cancela is set, 0 otherwise.
        v.elige = [this](const char* archivo, char* plantilla) -> int32_t {
            pasos += std::string("elige(") + archivo + ") ";
            std::snprintf(plantilla, 256, "%s", eleccion.c_str());
            return cancela ? 1 : 0;
        };
        v.abre = [this, &doc](const char* archivo) {
            pasos += "abre ";
            return doc.abre(archivo, 1, 0);
        };
        return v;
    }

    CarpetaPrueba t;
    std::string pasos;
    std::string eleccion = "base.qub";
    bool cancela = false;
};

// Templates are listed by name. The initial index is the remembered template, 0 when it is no
// longer listed, and −1 for an empty list. A missing folder gives an empty list, not an error.
TEST_F(Plantillas, ListsTheTemplatesAndSelectsTheRememberedOne)
{
    Clistex l;
    ASSERT_EQ(lista_plantillas(l), 0);
    ASSERT_EQ(l.numero(), 2);
    EXPECT_STREQ(l.texto(0), "base.qub");
    EXPECT_STREQ(l.texto(1), "obra.qub");
    EXPECT_EQ(plantilla_inicial(l), 0);
    recuerda_plantilla("obra.qub");
    EXPECT_EQ(plantilla_inicial(l), 1);
    recuerda_plantilla("borrada.qub"); // no longer there: the first
    EXPECT_EQ(plantilla_inicial(l), 0);
    EXPECT_EQ(plantilla_inicial(Clistex()), -1);
    std::filesystem::remove_all(t / "pub/Plantillas");
    ASSERT_EQ(lista_plantillas(l), 0);
    EXPECT_EQ(l.numero(), 0);
}

TEST_F(Plantillas, NewFileFromATemplateStampsTodayOnTheRoot)
{
    Cdocumento doc;
    const std::string nuevo = t / "priv/nueva.qub";
    ASSERT_EQ(nuevo_archivo(doc, nuevo.c_str(), true, ventana(doc)), 0) << ultimo_error;
    // Closes, updates with 5, asks for the template, and updates again. No abre call follows, yet
    // the new file is open.
    EXPECT_EQ(pasos, "cierra actualiza5 elige(" + nuevo + ") actualiza5 ");
    ASSERT_TRUE(doc.abierta());
    EXPECT_EQ(fecha_raiz(doc), fecha_trabajo());
    EXPECT_NE(fecha_raiz(doc), 20000101);
}

TEST_F(Plantillas, CancelReopensThePreviousFile)
{
    Cdocumento doc;
    const std::string previo = t / "priv/previa.qub";
    ASSERT_EQ(doc.crea(previo.c_str()), 0) << ultimo_error;
    cancela = true;
    // Cancelling still returns 0. The previous file is reopened through abre, and the new path is
    // never created.
    ASSERT_EQ(nuevo_archivo(doc, (t / "priv/otra.qub").c_str(), true, ventana(doc)), 0);
    EXPECT_EQ(pasos, "cierra actualiza5 elige(" + (t / "priv/otra.qub") + ") abre ");
    ASSERT_TRUE(doc.abierta());
    EXPECT_EQ(doc.archivo, previo);
    EXPECT_FALSE(std::filesystem::exists(t / "priv/otra.qub"));

    // With nothing open before, a cancel leaves the window closed and reports nothing.
    (void)doc.cierra();
    pasos.clear();
    ASSERT_EQ(nuevo_archivo(doc, (t / "priv/otra.qub").c_str(), true, ventana(doc)), 0);
    // With nothing open before, the cancel ends right after elige, with no abre call.
    EXPECT_EQ(pasos, "cierra actualiza5 elige(" + (t / "priv/otra.qub") + ") ");
}

TEST_F(Plantillas, WithoutTheDialogTheRememberedTemplateIsUsed)
{
    recuerda_plantilla("obra.qub");
    Cdocumento doc;
    ASSERT_EQ(nuevo_archivo(doc, (t / "priv/n.qub").c_str(), false, ventana(doc)), 0)
        << ultimo_error;
    // Passing false skips elige and uses the remembered obra.qub.
    EXPECT_EQ(pasos, "cierra actualiza5 actualiza5 ");
    EXPECT_EQ(fecha_raiz(doc), fecha_trabajo());
}

TEST_F(Plantillas, FailedCreationLeavesTheDocumentClosedWithTheReason)
{
    Cdocumento doc;
    const std::string imposible = t / "no/existe/carpeta/n.qub";
    // The path's folders do not exist, so creation fails. The document stays closed with a reason,
    // after the same two updates.
    EXPECT_NE(nuevo_archivo(doc, imposible.c_str(), true, ventana(doc)), 0);
    EXPECT_FALSE(doc.abierta());
    EXPECT_NE(std::string(ultimo_error), "");
    EXPECT_EQ(pasos, "cierra actualiza5 elige(" + imposible + ") actualiza5 ");
}

// Two entries are checked in pub. The template itself holds exactly one concept, its root.
TEST_F(Plantillas, BaseTemplateIsAnEmptyProject)
{
    const std::string r = t / "pub/b2.qub";
    ASSERT_EQ(crea_plantilla_base(r.c_str()), 0) << ultimo_error;
    int archivos = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(t / "pub"))
        ++archivos;
    EXPECT_EQ(archivos, 2); // b2.qub and the Plantillas folder: no temporary left
    Cdocumento d;
    ASSERT_EQ(d.abre(r.c_str(), 0, 0), 0) << ultimo_error;
    Cconsulta q(d);
    ASSERT_EQ(q.ejecuta("select count(*) from con"), 0);
    Cdato n;
    ASSERT_EQ(q.lee_columna(0, n), 0);
    EXPECT_EQ(n.entero(), 1);
}
