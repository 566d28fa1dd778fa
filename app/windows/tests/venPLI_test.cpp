// The specification-text panel on a project imported from the shared anchor (whose ~L
// record defines the sections): opening by key, sections, the editor's storage, RTF
// import limits, expanded references and the reference tools, conversion of all texts,
// viewer mode and a grab.
#include "app/windows/venPLI.h"

#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/Ccontab.h"
#include "app/budget/pliegos.h"
#include "app/budget/textos.h"
#include "app/db/consultas.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/venPRE.h"
#include "app/windows/tests/panel_prueba.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/ui/editor.h"
#include "framework/ui/richedit.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "platform/ado/Valor.h"

namespace
{

// Copies the list's elements as bytes into a string; an empty list gives an empty string.
std::string texto_lis(const Clis& l)
{
    return l.numero() ? std::string(l.elemento<char>(0), static_cast<size_t>(l.numero()))
                      : std::string();
}

// The editor's plain text (1252).
std::string texto_editor(venPLI& p)
{
    // An empty string when the panel has no editor.
    return p.editor() ? texto_documento(*p.editor()->document()) : std::string();
}

// A budget window on the anchor, in edit mode, with its specification panel.
class PanelPliegos : public Cventana_ancla<>
{
protected:
    // Returns early when the base fixture did not open the anchor, leaving doc, p and t null.
    void SetUp() override
    {
        Cventana_ancla::SetUp();
        if (!abierta())
            return;
        doc = &v->documento();
        // Edit mode is needed before the concepts can be created and for the panel to open
        // editable.
        ASSERT_NO_FATAL_FAILURE(edita_documento(*v));
        // Two concepts: A refers to B (type 2, class 0, code 01.01).
        a = doc->conceptos().crea(2, 0, "PLIA");
        b = doc->conceptos().crea(2, 0, "01.01");
        ASSERT_GT(a, 0) << ultimo_error;
        ASSERT_GT(b, 0) << ultimo_error;
        // The panel opens on whichever concept the document window is placed on, here A.
        v->situa_concepto(a);
        p = abre_panel_pliegos(*v);
        ASSERT_NE(p, nullptr) << ultimo_error;
        // A fixed size keeps the grab comparable with its reference.
        if (QWidget* w = widget_ventana(p->m_hwnd))
            p->mueve(w->x(), w->y(), 720, 420, true, true);
        // Sections and stored texts are read and written through this table, not through the
        // panel.
        t = tabla_textos(*doc);
        ASSERT_NE(t, nullptr);
    }
    std::int32_t seccion() const { return t->seccion_actual(); }
    // Writes the contents in binary to a temporary file named after nombre and returns its path;
    // each call overwrites the file.
    std::string archivo(const char* nombre, const std::string& contenido)
    {
        const std::string r =
            (std::filesystem::temp_directory_path() / (std::string("cubrel_pli_") + nombre))
                .string();
        std::ofstream(r, std::ios::binary) << contenido;
        return r;
    }

    Cpresupuesto* doc = nullptr;
    venPLI* p = nullptr; // deleted by the window
    Ctabtex* t = nullptr;
    std::int32_t a = 0, b = 0;
};

} // namespace

TEST_F(PanelPliegos, OpensOnTheLowestSectionAndWalksTheSections)
{
    EXPECT_EQ(v->panel(Cpanel_doc::pliegos), p);
    EXPECT_EQ(texto_ventana_sis(p->m_hwnd), "Cubrel1 - Ventana de pliegos");
    // Holds the project's section codes, read back as int32 elements.
    Clis s{4};
    ASSERT_EQ(lista_secciones(*doc, s), 0);
    ASSERT_GT(s.numero(), 2); // the anchor's ~L sections
    EXPECT_EQ(p->secciones().numero(), s.numero());
    EXPECT_EQ(p->lista_numero(500), s.numero());
    // No tex_actual in the project: the lowest code, not written.
    EXPECT_EQ(seccion(), *s.elemento<std::int32_t>(0));
    EXPECT_EQ(p->lista_actual(500), 0);
    EXPECT_TRUE(p->editable());
    // 1008 on the first section does nothing; 1009 moves on and writes tex_actual.
    orden(*p, 1008);
    EXPECT_EQ(seccion(), *s.elemento<std::int32_t>(0));
    orden(*p, 1009);
    EXPECT_EQ(seccion(), *s.elemento<std::int32_t>(1));
    EXPECT_EQ(std::atoi(doc->lee_cabecera("tex_actual")), *s.elemento<std::int32_t>(1));
    EXPECT_EQ(p->lista_actual(500), 1);
    // 1009 on the last section does nothing.
    ASSERT_EQ(p->pon_seccion_actual(*s.elemento<std::int32_t>(s.numero() - 1)), 0);
    orden(*p, 1009);
    EXPECT_EQ(seccion(), *s.elemento<std::int32_t>(s.numero() - 1));
    // Opening by key again brings up the same panel.
    EXPECT_EQ(abre_panel_pliegos(*v), p);
}

TEST_F(PanelPliegos, TheEditorStoresRtfAndPlainTextAndUndoRestores)
{
    QTextEdit* e = p->editor();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->isReadOnly());
    // The editor takes UTF-8, while the stored tex column is compared below in the one-byte form.
    e->setPlainText("Primera versi\xC3\xB3n");
    auto* ed = p->control_editor();
    ASSERT_NE(ed, nullptr);
    // Confirming stores both columns: RTF with its header, and the plain text.
    ASSERT_EQ(ed->confirma(true), 0);
    Clis rtf{1}, tex{1};
    ASSERT_EQ(lee_texto_concepto(*t, a, seccion(), "rtf", rtf), 0);
    ASSERT_EQ(lee_texto_concepto(*t, a, seccion(), "tex", tex), 0);
    EXPECT_EQ(texto_lis(rtf).rfind("{\\rtf", 0), 0u) << texto_lis(rtf);
    EXPECT_EQ(texto_lis(tex), "Primera versi\xF3n");
    // The grid marks the section and counts the bytes of both columns.
    p->actualiza();
    Ccelda c;
    c.fila = p->lista_actual(500);
    c.clave = 501;
    ASSERT_EQ(p->texto_celda(c), 0);
    EXPECT_NE(std::string(c.valor.texto() ? c.valor.texto() : "").find("01021616LIBROS"),
              std::string::npos);
    c.clave = 504;
    ASSERT_EQ(p->texto_celda(c), 0);
    // 15 is the byte count of the one-byte plain text "Primera versi\xF3n".
    EXPECT_STREQ(c.valor.texto(), "15");

    // Read-only: the next notification disables the editor, edit mode enables it again.
    ASSERT_EQ(doc->cambia_modo(0, 0), 0);
    // The document window's notification is what makes the panel pick up the new mode.
    v->actualiza(4);
    EXPECT_FALSE(p->editable());
    EXPECT_TRUE(e->isReadOnly());
    ASSERT_EQ(doc->cambia_modo(1, 0), 0);
    v->actualiza(4);
    EXPECT_TRUE(p->editable());
    EXPECT_FALSE(e->isReadOnly());

    // Undo goes back to the text as loaded (the one just stored).
    e->setPlainText("Segunda");
    ASSERT_EQ(ed->confirma(true), 0);
    // The undo command asks for confirmation, and answer 0 accepts it.
    persona().agrega_respuesta(0);
    orden(*p, 1004);
    ASSERT_EQ(lee_texto_concepto(*t, a, seccion(), "tex", tex), 0);
    EXPECT_EQ(texto_lis(tex), "Primera versi\xF3n");
}

TEST_F(PanelPliegos, ImportAcceptsSixtyFourThousandBytesAndRefusesOneMore)
{
    const std::string cabeza = "{\\rtf1\\ansi Importado ";
    // 64000 bytes exactly: the header, 64000 minus its length minus 1 x's, and the closing brace.
    // The second text built the same way is 64001 bytes.
    std::string justo = cabeza + std::string(64000 - cabeza.size() - 1, 'x') + "}";
    ASSERT_EQ(justo.size(), 64000u);
    const std::string mas = cabeza + std::string(64001 - cabeza.size() - 1, 'y') + "}";
    // Through the command and its dialog.
    persona().agrega_respuesta(0, archivo("justo.rtf", justo).c_str());
    orden(*p, 1002);
    Clis tex{1};
    ASSERT_EQ(lee_texto_concepto(*t, a, seccion(), "tex", tex), 0);
    EXPECT_EQ(texto_lis(tex).rfind("Importado xxx", 0), 0u);
    EXPECT_EQ(texto_editor(*p).rfind("Importado xxx", 0), 0u);

    // Over the limit, importa returns 1 with the message and stores nothing.
    EXPECT_EQ(p->importa(archivo("mas.rtf", mas).c_str()), 1);
    EXPECT_STREQ(ultimo_error, "Texto demasiado grande para edici\xF3n,\npuede incluirlo como "
                               "objeto en la ventana de gr\xE1\x66icos");
    ASSERT_EQ(lee_texto_concepto(*t, a, seccion(), "tex", tex), 0);
    EXPECT_EQ(texto_lis(tex).rfind("Importado xxx", 0), 0u); // nothing changed
    // Export writes the editor's RTF.
    const std::string salida =
        (std::filesystem::temp_directory_path() / "cubrel_pli_salida.rtf").string();
    ASSERT_EQ(p->exporta(salida.c_str()), 0) << ultimo_error;
    std::ifstream f(salida, std::ios::binary);
    const std::string escrito((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(escrito.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(escrito.find("Importado xxx"), std::string::npos);
}

TEST_F(PanelPliegos, ExpandedReferencesAndTheReferenceTools)
{
    const std::int32_t s = seccion();
    ASSERT_EQ(pon_texto_concepto(*t, b, s, "tex", "Hormig\xF3n de limpieza"), 0);
    // A's text holds a reference to B written as its type 2, class 0 and code 01.01 between
    // delimiters.
    ASSERT_EQ(pon_texto_concepto(*t, a, s, "tex",
                                 "Ver \xAB"
                                 "2\xB7"
                                 "0\xB7"
                                 "01.01\xBB."),
              0);
    p->actualiza();
    EXPECT_NE(texto_editor(*p).find("\xAB"), std::string::npos); // as stored
    // With argument 1 the references are replaced by the named concepts' texts. The editor is
    // read-only while expanded, and argument 0 gives editing back.
    orden(*p, 1012, 1);
    EXPECT_TRUE(p->expandida());
    EXPECT_EQ(texto_editor(*p), "Ver Hormig\xF3n de limpieza.");
    EXPECT_TRUE(p->editor()->isReadOnly());
    orden(*p, 1012, 0);
    EXPECT_FALSE(p->editor()->isReadOnly());

    // 1011: the concepts this text names go to the parallel window's selection.
    orden(*p, 1011);
    venDOC* par = v->paralela();
    ASSERT_NE(par, nullptr);
    ASSERT_EQ(par->lista_numero(500), 1);
    EXPECT_EQ(par->referencias().concepto(0), b);
    // 1010 from B: the texts that refer to it.
    v->situa_concepto(b);
    EXPECT_EQ(p->concepto(), b);
    orden(*p, 1010);
    ASSERT_EQ(par->lista_numero(500), 1);
    EXPECT_EQ(par->referencias().concepto(0), a);
}

TEST_F(PanelPliegos, InsertedReferenceIsUnderlinedAndNamesTheConcept)
{
    QTextEdit* e = p->editor();
    ASSERT_NE(e, nullptr);
    // Inserts B's reference at the caret and stores A's text at once, as the read below shows.
    ASSERT_EQ(p->inserta_referencia(b), 0);
    EXPECT_EQ(texto_editor(*p), "\xAB"
                                "2\xB7"
                                "0\xB7"
                                "01.01\xBB");
    Clis tex{1};
    ASSERT_EQ(lee_texto_concepto(*t, a, seccion(), "tex", tex), 0);
    EXPECT_EQ(texto_lis(tex), "\xAB"
                              "2\xB7"
                              "0\xB7"
                              "01.01\xBB");
    QTextCursor c = e->textCursor();
    // Position 3 falls inside the inserted reference.
    c.setPosition(3);
    EXPECT_TRUE(c.charFormat().fontUnderline());
    // The caret's line names the concept.
    EXPECT_EQ(p->concepto_linea(), b);
    // A reference whose code matches no concept gives 0 for the caret's line.
    e->setPlainText("sin referencia \xC2\xAB"
                    "2\xC2\xB7"
                    "NOEXISTE\xC2\xBB");
    EXPECT_EQ(p->concepto_linea(), 0);
}

TEST_F(PanelPliegos, DoubleClickOnAReferenceShowsItsConceptInTheParallelWindow)
{
    QTextEdit* e = p->editor();
    ASSERT_NE(e, nullptr);
    e->setPlainText("Ver \xC2\xAB"
                    "2\xC2\xB7"
                    "0\xC2\xB7"
                    "01.01\xC2\xBB aqu\xC3\xAD");
    // The double click lands at the caret's position in the text set just above.
    QTest::mouseDClick(e->viewport(), Qt::LeftButton, {}, e->cursorRect().center());
    venDOC* par = v->paralela();
    ASSERT_NE(par, nullptr);
    ASSERT_EQ(par->lista_numero(500), 1);
    EXPECT_EQ(par->referencias().concepto(0), b);
}

TEST_F(PanelPliegos, ConvertingRewritesEveryStoredTextAsRtf)
{
    const std::int32_t s = seccion();
    ASSERT_EQ(pon_texto_concepto(*t, b, s, "tex", "Texto llano"), 0);
    Clis rtf{1};
    ASSERT_EQ(lee_texto_concepto(*t, b, s, "rtf", rtf), 0);
    // Before conversion the rtf column reads back the plain text as stored.
    EXPECT_EQ(texto_lis(rtf), "Texto llano");
    // Behind a warning: cancelling it leaves the texts alone.
    persona().agrega_respuesta(1);
    ASSERT_EQ(p->convierte_con_aviso(), 0);
    ASSERT_EQ(lee_texto_concepto(*t, b, s, "rtf", rtf), 0);
    EXPECT_EQ(texto_lis(rtf), "Texto llano");
    persona().agrega_respuesta(0);
    ASSERT_EQ(p->convierte_con_aviso(), 0) << ultimo_error;
    ASSERT_EQ(lee_texto_concepto(*t, b, s, "rtf", rtf), 0);
    EXPECT_EQ(texto_lis(rtf).rfind("{\\rtf", 0), 0u) << texto_lis(rtf);
    Clis tex{1};
    ASSERT_EQ(lee_texto_concepto(*t, b, s, "tex", tex), 0);
    EXPECT_EQ(texto_lis(tex), "Texto llano");
    // The panel's own concept was not touched.
    ASSERT_EQ(lee_texto_concepto(*t, a, s, "tex", tex), 0);
    // Only B had a stored text; A is still empty after converting.
    EXPECT_EQ(tex.numero(), 0);
}

TEST_F(PanelPliegos, CopyToTheParallelWindowChecksInOrder)
{
    // The checks run in a fixed order, each with its own message: parallel file open, parallel
    // file in edit mode, parallel panel open.
    EXPECT_NE(p->copia_paralela(), 0);
    EXPECT_STREQ(ultimo_error, "No est\xE1 abierto el archivo paralelo");
    // The same anchor file is opened in the frame's second slot, which becomes the parallel
    // window.
    ASSERT_EQ(abre_ventana_documento(&m.marco, 1, obra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* w = ventana_documento(&m.marco, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(v->paralela(), w);
    EXPECT_NE(p->copia_paralela(), 0);
    EXPECT_STREQ(ultimo_error, "El archivo paralelo no est\xE1 en edici\xF3n");
    ASSERT_EQ(w->documento().cambia_modo(1, 0), 0) << ultimo_error;
    // Notifies the window so it picks up edit mode; without this the next check would still see
    // read-only.
    w->actualiza(4);
    EXPECT_NE(p->copia_paralela(), 0);
    EXPECT_STREQ(ultimo_error, "No est\xE1 abierta la ventana paralela");
    venPLI* otro = abre_panel_pliegos(*w);
    ASSERT_NE(otro, nullptr);
    w->situa_concepto(b);
    ASSERT_EQ(otro->concepto(), b);
    // The editor's unconfirmed text is what gets copied to B in the parallel file's current
    // section.
    p->editor()->setPlainText("Copiado");
    ASSERT_EQ(p->copia_paralela(), 0) << ultimo_error;
    Ctabtex* t2 = tabla_textos(w->documento());
    Clis tex{1};
    ASSERT_EQ(lee_texto_concepto(*t2, b, t2->seccion_actual(), "tex", tex), 0);
    EXPECT_EQ(texto_lis(tex), "Copiado");
}

TEST_F(PanelPliegos, GrabMatchesTheReference)
{
    const std::int32_t s = seccion();
    // A bold word and a second paragraph give the grab something to show besides plain text.
    ASSERT_EQ(pon_texto_concepto(*t, a, s, "rtf",
                                 "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b Pliego} de "
                                 "prueba\\par Segunda l\\'ednea}"),
              0);
    p->actualiza();
    EXPECT_EQ(compara_panel(*p, "venPLI_ancla.png"), "");
}

TEST(venPLI, ViewerModeKeepsOnlyPageButtonsCloseAndHelp)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    // Viewer mode must be set before the window and panel are built.
    pon_modo_visor(true);
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    venPLI* p = abre_panel_pliegos(*v);
    ASSERT_NE(p, nullptr);
    // Page buttons, close and help stay; the editing and section buttons are never created.
    for (std::int32_t id : {1000, 1001, 1006, 1007})
        EXPECT_NE(p->busca_id(id), nullptr) << id;
    for (std::int32_t id : {1002, 1003, 1004, 1005, 1013})
        EXPECT_EQ(p->busca_id(id), nullptr) << id;
    EXPECT_FALSE(p->editable());
}

TEST(venPLI, WithoutSectionsTheEditorAndSectionButtonsStayDisabled)
{
    // This anchor has no ~L record, so the project has no sections.
    Cobra_ancla obra("obra.qub", "fparra00__018-12.bc3");
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    // Edit mode makes the panel editable, so the disabled buttons and read-only editor come from
    // the missing sections, not from the mode.
    ASSERT_EQ(v->documento().cambia_modo(1, 0), 0) << ultimo_error;
    v->actualiza(4);
    const std::int32_t c = v->documento().conceptos().crea(2, 0, "SINSEC");
    ASSERT_GT(c, 0) << ultimo_error;
    v->situa_concepto(c);
    venPLI* p = abre_panel_pliegos(*v);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->editable());
    ASSERT_EQ(p->secciones().numero(), 0); // this anchor has no ~L record
    EXPECT_FALSE(ventana_habilitada(p->hwnd_hijo(1008)));
    EXPECT_FALSE(ventana_habilitada(p->hwnd_hijo(1009)));
    EXPECT_TRUE(p->editor()->isReadOnly());
    EXPECT_FALSE(ventana_habilitada(p->hwnd_hijo(1013)));
}
