// The thesaurus window on a project imported from the shared anchor (keys from its ~A
// records) with a small dictionary: the query and its bound words, the selection it
// makes, edit-mode gating, term entry, correction of an edit control, pointing, the
// indexing dialogs and a grab.
#include "app/windows/venTES.h"

#include <QTextEdit>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/textos.h"
#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/tests/panel_prueba.h"
#include "app/windows/venPLI.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/regini.h"
#include "framework/ui/editor.h"
#include "framework/ui/richedit.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "platform/ado/Valor.h"

namespace
{

// The dictionary file the window loads, made from dictionary records (1252).
class Cdiccionario_prueba
{
public:
    Cdiccionario_prueba()
    {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("cubrel_tes_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string bc3 = (dir / "dic.bc3").string();
        std::ofstream(bc3, std::ios::binary)
            << "~R|armado|D||\n~R|hormig\xF3n|D||\n~R|mortero|D||\n~R|pluma|D||\n";
        Cdiccionario d;
        EXPECT_EQ(d.lee(bc3.c_str()), 0) << ultimo_error;
        base = (dir / "dic").string();
        EXPECT_EQ(d.graba((base + ".tes").c_str()), 0) << ultimo_error;
        const char* antes = inilee("estado", "lenguaje", "");
        guardado = antes ? antes : "";
        (void)inigraba("estado", "lenguaje", base.c_str());
    }
    ~Cdiccionario_prueba() { (void)inigraba("estado", "lenguaje", guardado.c_str()); }
    std::string base, guardado;
};

// Holds the dictionary ahead of the window fixture: made before the frame, restored after it.
struct Con_diccionario {
    Cdiccionario_prueba dic;
};

class VentanaTesauro : protected Con_diccionario, public Cventana_ancla<>
{
protected:
    void SetUp() override
    {
        Cventana_ancla::SetUp();
        if (!abierta())
            return;
        doc = &v->documento();
        p = abre_panel_tesauro(*v, nullptr);
        ASSERT_NE(p, nullptr) << ultimo_error;
        ASSERT_GT(p->diccionario().numero(), 0);
    }
    void edita() { edita_documento(*v); }
    std::int32_t claves(const char* condicion = "")
    {
        return entero_sql(*doc, formatea("select count(*) from rct%s", condicion));
    }

    Cpresupuesto* doc = nullptr;
    venTES* p = nullptr; // deleted by the window
};

} // namespace

TEST_F(VentanaTesauro, QueryOfAlternativesHasTwoConditionsWithBoundWords)
{
    EXPECT_EQ(texto_ventana_sis(p->m_hwnd), "Cubrel1 - Ventana de tesauro");
    (void)p->pon_texto_id(200, "  hormig\xF3n o mortero armado ");
    orden(*p, 1000);
    EXPECT_STREQ(p->texto_id(300), "hormig\xF3n o mortero armado ");
    EXPECT_EQ(p->sql(), "select ide from con\n"
                        "where ide in (select con from rct where ter in (select ide from ter "
                        "where cod=? or cod=?) and tip<>101)\n"
                        "and ide in (select con from rct where ter in (select ide from ter "
                        "where cod=?) and tip<>101)\n"
                        "order by cod");
    EXPECT_EQ(p->parametros(), (std::vector<std::string>{"hormig\xF3n", "mortero", "armado"}));
    // The extended query keeps the keys of type 101.
    orden(*p, 1001);
    EXPECT_EQ(p->sql().find("tip<>101"), std::string::npos);
}

TEST_F(VentanaTesauro, QueryBecomesTheWindowsSelection)
{
    const ado::Valor c[] = {ado::Valor::texto("M01HA010")};
    const std::int32_t pluma = entero_sql(*doc, "select ide from con where cod=?", c);
    ASSERT_GT(pluma, 0);
    (void)p->pon_texto_id(200, "pluma");
    ASSERT_EQ(p->consulta_terminos(false), 0) << ultimo_error;
    ASSERT_EQ(v->lista_numero(500), 1);
    EXPECT_EQ(v->referencias().concepto(0), pluma);
    // A query of words the dictionary drops.
    (void)p->pon_texto_id(200, "de la y");
    EXPECT_EQ(p->consulta_terminos(false), -1);
    EXPECT_STREQ(ultimo_error, "No encontrados t\xE9rminos");
    EXPECT_STREQ(p->texto_id(300), "");
    // An empty query does nothing.
    (void)p->pon_texto_id(200, "   ");
    EXPECT_EQ(p->consulta_terminos(false), 1);
}

TEST_F(VentanaTesauro, MaintenanceFollowsEditModeOnEveryNotification)
{
    for (std::int32_t id = 1008; id <= 1011; ++id)
        EXPECT_FALSE(ventana_habilitada(p->hwnd_hijo(id))) << id;
    edita();
    for (std::int32_t id = 1008; id <= 1011; ++id)
        EXPECT_TRUE(ventana_habilitada(p->hwnd_hijo(id))) << id;
    ASSERT_EQ(doc->cambia_modo(0, 0), 0);
    v->actualiza(4);
    EXPECT_FALSE(ventana_habilitada(p->hwnd_hijo(1008)));
    // Outside edit mode the commands refuse.
    persona().agrega_respuesta(0); // the error dialog
    EXPECT_NE(p->desindiza_tesauro(), 0);
    EXPECT_STREQ(ultimo_error, "La base de datos no est\xE1 en edici\xF3n");
}

TEST_F(VentanaTesauro, TermEntryAsksForAnUnknownSynonymFirst)
{
    persona().vacia_respuestas();
    // "vivienda S hogar": hogar is unknown; its question is cancelled, so the term is asked
    // again, and the answer enters hogar alone.
    persona().agrega_respuesta(0, "vivienda S hogar");
    persona().agrega_respuesta(1);
    persona().agrega_respuesta(0, "hogar D");
    EXPECT_NE(p->alta_termino("vivienda"), 0);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    EXPECT_GT(p->diccionario().busca("hogar"), 0);
    EXPECT_EQ(p->diccionario().busca("vivienda"), 0);
    // An unknown type letter fails and asks again; cancelling ends it.
    persona().agrega_respuesta(0, "tejado Q");
    persona().agrega_respuesta(0); // the error dialog
    persona().agrega_respuesta(1);
    EXPECT_EQ(p->alta_termino(""), 0);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    EXPECT_NE(std::string(ultimo_error).find("Tipo desconocido"), std::string::npos)
        << ultimo_error;
    EXPECT_EQ(p->anadidos(), 1);
    // Closing saves the dictionary with the new term.
    v->cierra_paneles();
    Cdiccionario d;
    ASSERT_EQ(d.lee((dic.base + ".tes").c_str()), 0) << ultimo_error;
    EXPECT_GT(d.busca("hogar"), 0);
}

TEST_F(VentanaTesauro, CorrectionReplacesAProposalInAnEditControl)
{
    edita();
    venPLI* pli = abre_panel_pliegos(*v);
    ASSERT_NE(pli, nullptr);
    const std::int32_t concepto = pli->concepto();
    ASSERT_GT(concepto, 0);
    auto* ed = pli->control_editor();
    ASSERT_NE(ed, nullptr);
    ed->rico()->setPlainText("hormigon armado");
    Ctexto_editable texto(ed);
    ASSERT_TRUE(texto.valido());
    persona().agrega_respuesta(0, "hormig\xF3n"); // accept the proposal
    EXPECT_EQ(p->corrige_texto(texto), 0);
    EXPECT_EQ(texto.texto(), "hormig\xF3n armado");
    Clis tex{1};
    Ctabtex* t = tabla_textos(*doc);
    ASSERT_EQ(lee_texto_concepto(*t, concepto, t->seccion_actual(), "tex", tex), 0);
    EXPECT_EQ(std::string(tex.elemento<char>(0), static_cast<size_t>(tex.numero())),
              "hormig\xF3n armado");

    // Pointing at a window that is no edit control.
    p->apunta(1010);
    EXPECT_EQ(p->apuntando(), 1010);
    persona().agrega_respuesta(0); // the error dialog
    EXPECT_NE(p->apuntada(widget_ventana(p->hwnd_hijo(300))), 0);
    EXPECT_STREQ(ultimo_error, "No se ha se\xF1\x61lado una ventana correcta");
    EXPECT_EQ(p->apuntando(), 0);
}

TEST_F(VentanaTesauro, IndexingDialogsRunTheIndexingAndTheDeIndexing)
{
    edita();
    const std::int32_t antes = claves();
    ASSERT_GT(antes, 0); // the anchor's keys
    // The options dialog: summaries only, then accept.
    persona().agrega_respuesta(0, "", "pantesind");
    ASSERT_EQ(p->indiza_tesauro(), 0) << ultimo_error;
    EXPECT_GT(claves(" where tip=97"), 0);
    EXPECT_EQ(p->que(), 15);
    EXPECT_EQ(p->qui(), 2);
    // "Todas" removes every key.
    persona().agrega_respuesta(1, "");
    ASSERT_EQ(p->desindiza_tesauro(), 0) << ultimo_error;
    EXPECT_EQ(claves(), 0);
    // Cancelling the dialog changes nothing.
    persona().agrega_respuesta(1, nullptr, "pantesind");
    ASSERT_EQ(p->indiza_tesauro(), 0);
    EXPECT_EQ(claves(), 0);
}

TEST_F(VentanaTesauro, MenuCommandsOpenBothPanels)
{
    v->cierra_paneles();
    EXPECT_EQ(v->panel(Cpanel_doc::lenguaje_natural), nullptr);
    for (std::int32_t id : {9213, 9105}) {
        Cmensaje o(v->m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id), 0, id);
        (void)v->mensaje(o);
    }
    EXPECT_NE(dynamic_cast<venTES*>(v->panel(Cpanel_doc::lenguaje_natural)), nullptr);
    EXPECT_NE(dynamic_cast<venPLI*>(v->panel(Cpanel_doc::pliegos)), nullptr);
}

TEST_F(VentanaTesauro, GrabMatchesTheReference)
{
    edita();
    if (QWidget* w = widget_ventana(p->m_hwnd))
        p->mueve(w->x(), w->y(), 520, 260, true, true);
    (void)p->pon_texto_id(200, "hormig\xF3n o mortero armado");
    orden(*p, 1000);
    EXPECT_EQ(compara_panel(*p, "venTES_ancla.png"), "");
}

TEST(venTES, ViewerModeHasNoMaintenanceRow)
{
    Cdiccionario_prueba dic;
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    pon_modo_visor(true);
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    v->abre_panel_clave("TES", nullptr);
    auto* p = dynamic_cast<venTES*>(v->panel(Cpanel_doc::lenguaje_natural));
    ASSERT_NE(p, nullptr);
    for (std::int32_t id : {1008, 1009, 1010, 1011})
        EXPECT_EQ(p->busca_id(id), nullptr) << id;
    for (std::int32_t id : {150, 200, 300, 1000, 1001, 1002, 1003})
        EXPECT_NE(p->busca_id(id), nullptr) << id;
}
