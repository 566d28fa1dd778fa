// The folder window on a project imported from the shared anchor: the class a typed text
// gives a plain folder and its colouring, the header lines written to the project and to
// the common file, and what "Ejecuta" refuses (a second statement, the parallel window
// that is not there, an untrusted file).
#include "app/windows/venCAR_carpeta.h"

#include <QWidget>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/confianza.h"
#include "app/db/consultas.h"
#include "app/navigation/carpetas.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/tests/panel_prueba.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/ui/editor.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "platform/ado/Valor.h"

namespace
{

std::intptr_t orden_car(venCON& p, std::int32_t id, const char* texto = nullptr)
{
    Cmensaje m(p.m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id),
               reinterpret_cast<std::intptr_t>(texto), id);
    return p.mensaje(m);
}

std::string lexico(carpeta::venCAR& p)
{
    auto* e = dynamic_cast<Ceditor*>(p.hijo(carpeta::ID_EDITOR));
    if (!e || !e->codigo())
        return "?";
    QsciLexer* l = e->codigo()->lexer();
    return l ? l->language() : "";
}

} // namespace

// A budget window on the anchor in edit mode, standing on a new plain folder.
class Carpeta : public Cventana_ancla<>
{
protected:
    void SetUp() override
    {
        Cventana_ancla::SetUp();
        if (!abierta())
            return;
        Cpresupuesto& doc = v->documento();
        ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
        plana = nueva_carpeta("CARPLANA");
        v->situa_concepto(plana);
        ASSERT_EQ(v->abre_panel_tipo(1, nullptr), 1) << ultimo_error;
        p = dynamic_cast<carpeta::venCAR*>(doc.tipos().ventana(1));
        ASSERT_NE(p, nullptr);
        if (QWidget* w = widget_ventana(p->m_hwnd))
            p->mueve(w->x(), w->y(), 560, 460, true, true);
        olvida_confianza_sesion();
        persona().vacia_respuestas();
    }

    std::int32_t nueva_carpeta(const char* codigo)
    {
        Cpresupuesto& doc = v->documento();
        const std::int32_t c = doc.conceptos().crea(1, 0, codigo);
        EXPECT_GT(c, 0) << ultimo_error;
        EXPECT_GT(crea_registro_bd(*doc.tabla("rcc"), Cdato::Cdato_entero(1), c), 0)
            << ultimo_error;
        return c;
    }
    Ccarpeta lee(std::int32_t c)
    {
        Ccarpeta f;
        EXPECT_EQ(lee_carpeta(v->documento(), c, f), 0) << ultimo_error;
        return f;
    }

    carpeta::venCAR* p = nullptr; // deleted with the window's panels
    std::int32_t plana = 0;
};

TEST_F(Carpeta, TypedTextGivesAPlainFolderItsClassAndColouring)
{
    EXPECT_EQ(p->concepto(), plana);
    EXPECT_EQ(lexico(*p), "");
    orden_car(*p, carpeta::ID_EDITOR, "select ide from con");
    Ccarpeta f = lee(plana);
    EXPECT_EQ(f.clase, CARPETA_BUSQUEDA);
    EXPECT_EQ(f.tex, "select ide from con");
    EXPECT_EQ(lexico(*p), "SQL");
    EXPECT_EQ(compara_panel(*p, "venCAR_busqueda.png"), "");

    // Any other text makes a program folder, coloured as a script; a search stays a search.
    const std::int32_t otra = nueva_carpeta("CARPROG");
    v->situa_concepto(otra);
    EXPECT_EQ(p->concepto(), otra);
    orden_car(*p, carpeta::ID_EDITOR, "var x = 1;");
    EXPECT_EQ(lee(otra).clase, CARPETA_PROGRAMA);
    EXPECT_NE(lexico(*p), "SQL");
    EXPECT_NE(lexico(*p), "");

    // The root folder never changes class.
    v->situa_concepto(1);
    EXPECT_EQ(p->concepto(), 1);
    (void)p->cambia_texto("select ide from con");
    EXPECT_EQ(lee(1).clase, CARPETA_PLANA);
}

TEST_F(Carpeta, HeaderLinesGoToTheProjectAndTheCommonFile)
{
    orden_car(*p, carpeta::ID_CABECERAS, "  car1>Uds:con.uni  \r\n");
    EXPECT_STREQ(v->documento().lee_cabecera("carcab"), "car1>Uds:con.uni");
    orden_car(*p, carpeta::ID_CABECERAS_COMUNES, "car1>Precio:con.pre\n");
    const char* c = camino_macros("tabcar_cabcam", "dat");
    ASSERT_NE(c, nullptr);
    std::ifstream f(c, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    EXPECT_EQ(s.str(), "car1>Precio:con.pre");
    std::vector<Ccabecera> lineas;
    ASSERT_EQ(lee_cabeceras(v->documento(), lineas), 0);
    EXPECT_EQ(campos_cabecera(lineas, "car1"),
              (std::vector<std::string>{"Uds:con.uni", "Precio:con.pre"}));
}

TEST_F(Carpeta, RunRefusesWhatItMustNotRun)
{
    Cpresupuesto& doc = v->documento();
    const std::int32_t conceptos = entero_sql(doc, "select count(*) from con");
    // A search of two statements never reaches the database.
    orden_car(*p, carpeta::ID_EDITOR, "select ide from con; delete from con");
    ultimo_error[0] = 0;
    EXPECT_NE(p->ejecuta(), 0);
    EXPECT_NE(std::strstr(ultimo_error, "solo lectura"), nullptr) << ultimo_error;
    EXPECT_EQ(entero_sql(doc, "select count(*) from con"), conceptos);

    // A program folder acting on a parallel window that is not open stops at the message.
    const std::int32_t prog = nueva_carpeta("CARPAR");
    ASSERT_EQ(doc.graba_campo("car", prog, "par", Cdato::Cdato_entero(1)), 0) << ultimo_error;
    v->situa_concepto(prog);
    orden_car(*p, carpeta::ID_EDITOR, "RetVal('corrido');");
    ASSERT_EQ(lee(prog).clase, CARPETA_PROGRAMA);
    p->refresca();
    ultimo_error[0] = 0;
    EXPECT_NE(p->ejecuta(), 0);
    EXPECT_STREQ(ultimo_error, "No hay ventana paralela");
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0); // not even the trust question

    // On its own database the stored program runs only once the file is trusted.
    ASSERT_EQ(doc.graba_campo("car", prog, "par", Cdato::Cdato_entero(0)), 0);
    p->refresca();
    ASSERT_EQ(persona().carga_respuestas("*|1"), 0); // "No confiar"
    ultimo_error[0] = 0;
    EXPECT_NE(p->ejecuta(), 0);
    EXPECT_STREQ(ultimo_error, "Programas del proyecto no autorizados");
    olvida_confianza_sesion();
    ASSERT_EQ(persona().carga_respuestas("*|0"), 0); // "Confiar"
    EXPECT_EQ(p->ejecuta(), 0) << ultimo_error;
}

TEST_F(Carpeta, WithoutAFolderItEditsTheWindowsSelection)
{
    v->pon_seleccion_sql("select ide from con where tip=2", "Unidades");
    v->situa_concepto(0);
    p->notifica(1, 0);
    if (p->concepto() != 0)
        GTEST_SKIP() << "la ventana sigue en una carpeta";
    EXPECT_STREQ(p->texto_id(200), "Unidades");
    EXPECT_EQ(p->texto(), "select ide from con where tip=2");
}

TEST_F(Carpeta, AssociatingTypeZeroClearsTheIcon)
{
    ASSERT_EQ(p->asocia_tipo(2, 0), 0) << ultimo_error;
    EXPECT_EQ(lee(plana).tip, 2000000);
    ASSERT_EQ(p->asocia_tipo(0, 0), 0) << ultimo_error;
    EXPECT_EQ(lee(plana).tip, 0);
    EXPECT_STREQ(p->texto_id(21), ":");
}

TEST_F(Carpeta, ViewerModeHasNoFolderWindow)
{
    pon_modo_visor(true);
    EXPECT_EQ(carpeta::crea_venCAR(*v, nullptr), nullptr);
    pon_modo_visor(false);
}
