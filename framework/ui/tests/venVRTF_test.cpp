/*
 * Builds an owner window holding a VRTF control with id 30 and checks its toolbar buttons, its
 * text, its bold and centre formatting and how enabling changes it. habilita(0) must hide the
 * toolbar group 8 and make the editor read-only, and habilita(1) must undo both.
 */
#include "framework/ui/venVRTF.h"

#include <QTextCursor>
#include <QTextEdit>
#include <memory>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "dueno_controles.h"
#include "framework/ui/editor.h"
#include "framework/ui/venB.h"

TEST(venVRTF, ToolbarButtonsFormatTheEditorAndDisablingHidesThem)
{
    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  30:VRTF,,300,200", "texto_rico"));
    ASSERT_TRUE(v);
    auto* r = dynamic_cast<venVRTF*>(v->busca_id(30));
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->m_editor, nullptr);
    for (int id : {8000, 8001, 8002, 8007, 8010, 8017})
        EXPECT_NE(r->busca_id(id), nullptr) << id;
    EXPECT_EQ(r->busca_id(8020), nullptr); // no embedded objects here

    EXPECT_EQ(v->editor_pon_texto(30, "Hola mundo"), 0);
    char texto[64] = {};
    // The return value is the text's length, which is 10 for "Hola mundo".
    EXPECT_EQ(v->editor_texto(30, texto, sizeof texto), 10);
    EXPECT_STREQ(texto, "Hola mundo");
    QTextEdit* e = r->m_editor->rico();
    ASSERT_NE(e, nullptr);
    e->selectAll();
    auto* negrita = dynamic_cast<venB*>(r->busca_id(8002));
    ASSERT_NE(negrita, nullptr);
    negrita->pulsa();
    QTextCursor c = e->textCursor();
    // Position 2 lies inside the selected text, so its format shows the bold applied to the
    // selection.
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    auto* centrada = dynamic_cast<venB*>(r->busca_id(8011));
    centrada->pulsa();
    EXPECT_EQ(e->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    r->habilita(0);
    EXPECT_TRUE(r->busca_id(8)->m_oculto);
    EXPECT_TRUE(e->isReadOnly());
    r->habilita(1);
    EXPECT_FALSE(r->busca_id(8)->m_oculto);
    EXPECT_FALSE(e->isReadOnly());
}
