// The auxiliary tables panel and its pick list on a project imported from the shared anchor:
// opened by key and by script on a table, the grid's rows and their edits, the refusals of
// "Mueve" and "Traslada", and the pick list answered by the script of answers.
#include "app/windows/venAUX.h"

#include <QWidget>
#include <cstring>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/shell/guiones/servicios.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/tests/panel_prueba.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"

namespace
{

int posicion_tabla(venAUX& p, const char* nombre)
{
    const std::vector<Ctabla*> t = tablas_auxiliares(p.ventana_documento().documento());
    for (size_t i = 0; i < t.size(); ++i)
        if (std::strcmp(t[i]->nombre_tabla(), nombre) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

class Auxiliares_ventana : public Cventana_ancla<>
{
protected:
    void SetUp() override
    {
        Cventana_ancla::SetUp();
        if (!abierta())
            return;
        persona().vacia_respuestas();
    }
};

TEST_F(Auxiliares_ventana, OpensByKeyAndByScriptOnTheNamedTable)
{
    v->abre_panel_clave("AUX", nullptr);
    auto* p = dynamic_cast<venAUX*>(v->panel(Cpanel_doc::auxiliares));
    ASSERT_NE(p, nullptr) << ultimo_error;
    // The script names a table: the same panel shows it.
    EXPECT_EQ(guion_documento(*v, "panauxcrea('rot'); RetVal('ok');"), "ok");
    EXPECT_EQ(v->panel(Cpanel_doc::auxiliares), p);
    ASSERT_NE(p->tabla(), nullptr);
    EXPECT_STREQ(p->tabla()->nombre_tabla(), "rot");
    EXPECT_EQ(p->posicion(), posicion_tabla(*p, "rot"));
    Cpresupuesto& doc = v->documento();
    EXPECT_EQ(p->ides().numero(), entero_sql(doc, "select count(*) from rot"));
    ASSERT_GT(p->ides().numero(), 1);
    // Rows in code order, each with its uses.
    const std::int32_t primero = *p->ides().elemento<std::int32_t>(0);
    const std::int32_t segundo = *p->ides().elemento<std::int32_t>(1);
    EXPECT_LE(std::string(doc.tabla("rot")->texto_clave1(primero)),
              std::string(doc.tabla("rot")->texto_clave1(segundo)));
    if (QWidget* w = widget_ventana(p->m_hwnd))
        p->mueve(w->x(), w->y(), 460, 360, true, true);
    EXPECT_EQ(compara_panel(*p, "venAUX_rotulos.png"), "");
    // Closing clears the window's pointer.
    (void)envia_mensaje(p->m_hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(v->panel(Cpanel_doc::auxiliares), nullptr);
}

TEST_F(Auxiliares_ventana, MoveAndTransferSayWhatIsMissing)
{
    venAUX* p = abre_auxiliares(*v, "gra");
    ASSERT_NE(p, nullptr) << ultimo_error;
    ultimo_error[0] = 0;
    EXPECT_NE(p->mueve_filas(), 0);
    EXPECT_STREQ(ultimo_error, "No hay suficientes elementos seleccionados");
    EXPECT_NE(p->traslada_filas(), 0);
    EXPECT_STREQ(ultimo_error, "No hay suficientes elementos seleccionados");
    std::int32_t fila = 0;
    (void)p->seleccion().agrega(&fila);
    EXPECT_NE(p->traslada_filas(), 0);
    EXPECT_STREQ(ultimo_error, "En paralelo");
    // A sorted grid keeps its rows where they are: moving is refused.
    std::int32_t otra_fila = 1;
    (void)p->seleccion().agrega(&otra_fila);
    Cmensaje orden(p->m_hwnd, WM_ORDEN, (1u << 16) | 500u, -COLUMNA_AUX_USOS, 500);
    (void)p->mensaje(orden);
    EXPECT_NE(p->mueve_filas(), 0);
    EXPECT_STREQ(ultimo_error,
                 "Para mover elementos de la lista no debe estar ordenado por ningún campo");
    while (p->seleccion().numero() > 1)
        (void)p->seleccion().elimina(1, 1);

    // A parallel window in edit mode whose panel shows another table.
    Cobra_ancla otra("otra.qub");
    ASSERT_TRUE(otra.lista());
    ASSERT_EQ(abre_ventana_documento(&m.marco, 1, otra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* w = ventana_documento(&m.marco, 1);
    ASSERT_EQ(v->paralela(), w);
    ASSERT_EQ(w->documento().cambia_modo(1, 0), 0);
    venAUX* q = abre_auxiliares(*w, "rot");
    ASSERT_NE(q, nullptr);
    EXPECT_NE(p->traslada_filas(), 0);
    EXPECT_STREQ(ultimo_error, "Distinto tipo de auxiliares en ventana paralela");
}

TEST_F(Auxiliares_ventana, PickListAndGridEditsGoThroughTheTable)
{
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    Ctabla& gra = *doc.tabla("gra");
    const std::int32_t a = crea_registro_bd(gra, Cdato::Cdato_texto("ZZA1"), 0);
    const std::int32_t b = crea_registro_bd(gra, Cdato::Cdato_texto("ZZA2"), 0);
    ASSERT_GT(b, 0) << ultimo_error;
    Clis ides{4};
    (void)ides.agrega(&a);
    (void)ides.agrega(&b);
    // The script answers the dialog with a row.
    ASSERT_EQ(persona().carga_respuestas("panauxsel|1"), 0);
    EXPECT_EQ(elige_auxiliar(v->m_hwnd, gra, ides, a, "Gráfico"), b);
    // The search of the window asks through the same pick list.
    ASSERT_EQ(persona().carga_respuestas("panauxsel|0"), 0);
    Cdialogo_tabla_ventana d(v->m_hwnd);
    Cbusca_tabla o;
    o.dialogo = &d;
    EXPECT_EQ(busca_en_tabla(gra, "ZZA", o), a);
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);

    // An edit of the grid writes the record.
    venAUX* p = abre_auxiliares(*v, "gra");
    ASSERT_NE(p, nullptr);
    int fila = -1;
    for (int i = 0; i < p->ides().numero(); ++i)
        if (*p->ides().elemento<std::int32_t>(i) == a)
            fila = i;
    ASSERT_GE(fila, 0);
    Ccambio_celda c;
    c.fila = fila;
    c.columna = COLUMNA_AUX_RESUMEN;
    c.texto = "Alzado";
    Cmensaje m(p->m_hwnd, WM_COMMAND, static_cast<std::uintptr_t>(VCAM_CAMBIO) << 16,
               reinterpret_cast<std::intptr_t>(&c), 500);
    (void)p->mensaje(m);
    EXPECT_STREQ(gra.lee_resumen(a), "Alzado");
}
