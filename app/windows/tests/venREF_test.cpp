// The reference panel and its quick view on a project imported from the shared anchor: how
// each file or address is shown, files kept relative to the project's folder, drops taken
// only in edit mode, and the web catalogue window.
#include "app/windows/venREF.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctabla.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/tests/panel_prueba.h"
#include "app/windows/venCATWEB.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"

namespace fs = std::filesystem;

TEST(VistaRapida, ClassOfEachFileOrAddress)
{
    struct Caso {
        const char* archivo;
        Cclase_vista clase;
    };
    const Caso casos[] = {
        {"", Cclase_vista::vacia},
        {"  notas.txt ", Cclase_vista::texto},
        {"planos/A.PNG", Cclase_vista::imagen},
        {"pliego.htm", Cclase_vista::html},
        {"memoria.pdf", Cclase_vista::externa},
        {"sin_extension", Cclase_vista::externa},
        {"c:\\obras\\leeme.txt", Cclase_vista::texto}, // a drive letter is no scheme
        {"https://www.ejemplo.es/cat", Cclase_vista::web},
        {"file:///tmp/a.html", Cclase_vista::html},
        {"javascript:alert(1)", Cclase_vista::rechazada},
        {"ftp://servidor/a.txt", Cclase_vista::rechazada},
    };
    for (const Caso& c : casos) {
        // Each failure names the input that caused it, since every case runs through the same
        // EXPECT.
        SCOPED_TRACE(c.archivo);
        EXPECT_EQ(clase_vista(c.archivo), c.clase);
    }
}

// Opens the anchor project in a window, makes a concept of type 3 named REFPLANO, and opens the
// type-3 panel standing on that concept.
class Referencia : public Cventana_ancla<>
{
protected:
    void SetUp() override
    {
        Cventana_ancla::SetUp();
        // The anchor may not be available; the setup then stops here and leaves p null.
        if (!abierta())
            return;
        Cpresupuesto& doc = v->documento();
        // Edit mode comes first: outside it the panel refuses drops, as the last part of
        // TypedNamesAndDropsFollowTheRules shows.
        ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
        ref = doc.conceptos().crea(3, 0, "REFPLANO");
        ASSERT_GT(ref, 0) << ultimo_error;
        ASSERT_GT(crea_registro_bd(*doc.tabla("rcc"), Cdato::Cdato_entero(1), ref), 0);
        // The window is placed on the new concept before the panel opens, so the panel takes ref
        // as its concept (checked two lines below).
        v->situa_concepto(ref);
        ASSERT_EQ(v->abre_panel_tipo(3, nullptr), 1) << ultimo_error;
        p = dynamic_cast<venREF*>(doc.tipos().ventana(3));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->concepto(), ref);
        // A fixed 560x460 size keeps the grabs comparable with the reference pictures.
        if (QWidget* w = widget_ventana(p->m_hwnd))
            p->mueve(w->x(), w->y(), 560, 460, true, true);
        // The folder holding the project file is the base that names inside it are stored relative
        // to.
        carpeta = fs::path(obra.ruta()).parent_path();
        persona().vacia_respuestas();
    }

    // Reads the stored "arc" field of the ref row; a null text comes back as "".
    std::string archivo_ref()
    {
        Cdato d;
        EXPECT_EQ(v->documento().tabla("ref")->valor_campo("arc", ref, d), 0) << ultimo_error;
        return d.texto() ? d.texto() : "";
    }
    // Switches the panel's container to the preview page, then refreshes it from the stored field.
    void muestra_vista()
    {
        (void)p->contenedor_pon(900, venREF::PAGINA_VISTA);
        p->refresca();
    }
    // The first stacked widget under the panel holds one page per preview class; its current page
    // is what the tests inspect.
    QStackedWidget* pila() { return widget_ventana(p->m_hwnd)->findChild<QStackedWidget*>(); }

    venREF* p = nullptr; // deleted with the window's panels
    std::int32_t ref = 0;
    fs::path carpeta;
};

// A dropped file inside the project folder is stored by its bare name ("notas.txt"), while
// mostrado reports the full path.
TEST_F(Referencia, DroppedFilesAreKeptRelativeAndPreviewed)
{
    {
        std::ofstream f(carpeta / "notas.txt");
        f << "Planta baja: 120 m2\nPlanta primera: 95 m2\n";
    }
    ASSERT_TRUE(p->acepta_arrastre());
    ASSERT_EQ(p->suelta_archivo((carpeta / "notas.txt").string()), 0) << ultimo_error;
    EXPECT_EQ(archivo_ref(), "notas.txt");
    muestra_vista();
    EXPECT_EQ(p->clase_mostrada(), Cclase_vista::texto);
    EXPECT_EQ(p->mostrado(), (carpeta / "notas.txt").string());
    ASSERT_NE(pila(), nullptr);
    auto* t = qobject_cast<QTextBrowser*>(pila()->currentWidget());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->toPlainText().startsWith("Planta baja"));
    // compara_panel returns "" when the grab matches the reference.
    EXPECT_EQ(compara_panel(*p, "venREF_texto.png"), "");

    // A picture shows as an image.
    QImage i(40, 30, QImage::Format_RGB32);
    i.fill(Qt::blue);
    ASSERT_TRUE(i.save(QString::fromStdString((carpeta / "plano.png").string())));
    ASSERT_EQ(p->suelta_archivo((carpeta / "plano.png").string()), 0);
    EXPECT_EQ(p->clase_mostrada(), Cclase_vista::imagen);
    auto* l = qobject_cast<QLabel*>(pila()->currentWidget());
    ASSERT_NE(l, nullptr);
    // The 40x30 picture keeps its size on the label, so it is not scaled at this panel size.
    EXPECT_EQ(l->pixmap().size(), QSize(40, 30));

    // Anything else is offered to the desktop's program.
    const fs::path fuera = fs::temp_directory_path() / "memoria_ref.pdf";
    {
        std::ofstream f(fuera);
        f << "%PDF-1.4\n";
    }
    ASSERT_EQ(p->suelta_archivo(fuera.string()), 0);
    EXPECT_EQ(archivo_ref(), fuera.string()); // outside the project: the full path
    EXPECT_EQ(p->clase_mostrada(), Cclase_vista::externa);
    auto* abre = pila()->currentWidget()->findChild<QPushButton*>();
    ASSERT_NE(abre, nullptr);
    EXPECT_TRUE(abre->isEnabled());
    EXPECT_EQ(abre->text(), QStringLiteral(u"Abrir con\u2026"));
    // memoria.pdf is never created, yet the drop succeeds. Dropping it before the grab means the
    // reference picture shows a name in the project folder rather than the machine's temp path.
    ASSERT_EQ(p->suelta_archivo((carpeta / "memoria.pdf").string()), 0);
    EXPECT_EQ(compara_panel(*p, "venREF_abrir_con.png"), "");
    fs::remove(fuera);
}

// The address is written straight into the field, bypassing the drop. The preview must still
// refuse it: the button is disabled and abre_con fails.
TEST_F(Referencia, OnlyWebAndFileAddressesLeaveTheProgram)
{
    ASSERT_EQ(
        v->documento().graba_campo("ref", ref, "arc", Cdato::Cdato_texto("javascript:alert(1)")), 0)
        << ultimo_error;
    muestra_vista();
    EXPECT_EQ(p->clase_mostrada(), Cclase_vista::rechazada);
    EXPECT_FALSE(pila()->currentWidget()->findChild<QPushButton*>()->isEnabled());
    // ultimo_error is emptied so any message it holds afterwards comes from abre_con.
    ultimo_error[0] = 0;
    EXPECT_NE(p->abre_con(), 0);
}

TEST_F(Referencia, TypedNamesAndDropsFollowTheRules)
{
    {
        std::ofstream f(carpeta / "existe.txt");
        f << "x";
    }
    // Spaces around a typed name are trimmed before the file is looked up and stored.
    ASSERT_EQ(p->pon_archivo(" existe.txt "), 0) << ultimo_error;
    EXPECT_EQ(archivo_ref(), "existe.txt");
    // A missing name opens the file dialog; cancelling it keeps the field.
    ASSERT_EQ(persona().carga_respuestas("abrir|1"), 0);
    EXPECT_EQ(p->pon_archivo("no_existe.txt"), 1);
    EXPECT_EQ(archivo_ref(), "existe.txt");
    // The chosen file is kept relative to the project's folder.
    ASSERT_EQ(persona().carga_respuestas(("abrir|0|" + (carpeta / "existe.txt").string()).c_str()),
              0);
    // The file chosen in the dialog replaces the typed "otro.txt" and is stored relative to the
    // folder.
    EXPECT_EQ(p->pon_archivo("otro.txt"), 0) << ultimo_error;
    EXPECT_EQ(archivo_ref(), "existe.txt");
    // Clearing asks nothing.
    EXPECT_EQ(p->pon_archivo(""), 0);
    EXPECT_EQ(archivo_ref(), "");
    // No queued question is left unasked, which shows that clearing the name opened no dialog.
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    // Out of edit mode nothing is dropped.
    ASSERT_EQ(v->documento().cambia_modo(0, 0), 0);
    EXPECT_FALSE(p->acepta_arrastre());
    EXPECT_NE(p->suelta_archivo((carpeta / "existe.txt").string()), 0);
}

// Opening the catalogue panel by key and then through abre_catalogos_web yields the same panel,
// not a second one.
TEST(CatalogosWeb, OpensOnceAndCancelChangesNothing)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    v->abre_panel_clave("CAT", nullptr);
    auto* c = dynamic_cast<venCATWEB*>(v->panel(Cpanel_doc::catalogos_web));
    ASSERT_NE(c, nullptr) << ultimo_error;
    EXPECT_EQ(abre_catalogos_web(*v, nullptr), c);
    if (QWidget* w = widget_ventana(c->m_hwnd))
        c->mueve(w->x(), w->y(), 640, 480, true, true);
    // The test data variable is set only for the grab. Its previous value is saved first and
    // written back afterwards.
    const char* antes = std::getenv("CUBREL_DATOS_PRUEBA");
    const std::string guardado = antes ? antes : "";
    setenv("CUBREL_DATOS_PRUEBA", DATOS_VENTANAS, 1);
    procesa_pendientes();
    EXPECT_EQ(compara_con_referencia(captura(c->m_hwnd), "venCATWEB.png", 0.03), "");
    setenv("CUBREL_DATOS_PRUEBA", guardado.c_str(), 1);
    // A cancelled dialog opens nothing.
    persona().vacia_respuestas();
    ASSERT_EQ(persona().carga_respuestas("abrir|1"), 0);
    const std::string ruta = v->documento().archivo_jet();
    // With the dialog cancelled, abre_en_programa still returns 0 and the document's file name
    // stays as it was.
    EXPECT_EQ(c->abre_en_programa(), 0);
    EXPECT_EQ(std::string(v->documento().archivo_jet()), ruta);
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    persona().vacia_respuestas();
}
