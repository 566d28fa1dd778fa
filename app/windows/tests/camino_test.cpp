// The main road as a person walks it, with the mouse and the keyboard on the real windows of
// the program: the example budget opened from Archivo, a chapter entered, a measurement
// changed and seen in the item, the chapter and the total at once, a concept found by quick
// search, the budget report printed to PDF from the reports catalogue, and the budget
// exported to FIEBDC-3 from the menu and read back.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/db/consultas.h"
#include "app/exchange/importa.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "app/shell/informes/venINF.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/venMED.h"
#include "app/windows/venPRE.h"
#include "framework/core/Cdato.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/listado.h"
#include "framework/ui/menu.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// The example budget that ships with the program, imported into a project of its own.
class Cobra_ejemplo
{
public:
    Cobra_ejemplo() : m_obra(m_carpeta, "reforma.qub")
    {
        const std::string bc3 = datos_prueba() + "/ejemplos/reforma.bc3";
        if (!m_obra.creada())
            return;
        Clistex f;
        (void)f.agrega(bc3.c_str());
        m_lista = importa_bc3(m_obra.doc(), f, nullptr, false, false, nullptr, nullptr, nullptr,
                              false, 0) == 0;
        (void)m_obra.doc().cierra();
    }
    bool lista() const { return m_lista; }
    const std::string& ruta() const { return m_obra.ruta(); }

private:
    prueba_bc3::Ccarpeta m_carpeta;
    prueba_proyecto::Cobra_prueba m_obra;
    bool m_lista = false;
};

// A price as the window writes it, with the person's separators.
std::string importe(double x)
{
    return real_texto_miles(x, 2);
}

// Clicks the item `id` of the menu bar's submenu `menu` with the mouse, as a person does.
void elige_menu(venDOC& v, std::int32_t menu, std::int32_t id)
{
    Cmenu& barra = v.menu_doc(Cmenu_doc::barra);
    QMenuBar* qbarra = barra.barra_qt();
    ASSERT_NE(qbarra, nullptr);
    Celemento_menu* m = barra.busca(menu);
    ASSERT_TRUE(m && m->submenu && m->accion);
    QTest::mouseClick(qbarra, Qt::LeftButton, {}, qbarra->actionGeometry(m->accion).center());
    QMenu* q = m->submenu->menu_qt();
    ASSERT_TRUE(espera_hasta([&] { return q->isVisible(); }));
    Celemento_menu* e = m->submenu->busca(id);
    ASSERT_TRUE(e && e->accion);
    QTest::mouseClick(q, Qt::LeftButton, {}, q->actionGeometry(e->accion).center());
}

// Double-clicks row `fila` of the budget grid.
void activa_fila(venDOC& v, std::int32_t fila)
{
    auto* g = dynamic_cast<venVCAM*>(v.busca_id(500));
    ASSERT_TRUE(g && g->m_lista);
    QWidget* w = widget_ventana(g->m_lista->m_hwnd);
    int y = 0;
    while (y < w->height() && g->m_lista->linea_en(y) != fila)
        ++y;
    ASSERT_LT(y, w->height()) << "row " << fila << " is not shown";
    const QPoint p(60, y + g->m_lista->m_alto_fila / 2);
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
}

double precio(venDOC& v, const char* codigo)
{
    const ado::Valor p[] = {ado::Valor::texto(codigo)};
    const std::int32_t ide = entero_sql(v.documento(), "select ide from con where cod=?", p);
    return v.documento().tabla("con")->lee_campo(ide, "pre").real();
}

// The window as the person sees it, kept beside the tests to be looked at.
void guarda_captura(Hventana h, const char* nombre)
{
    (void)captura(h).save(QString::fromUtf8(nombre));
}

class Camino : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(obra.lista()) << ultimo_error;
        (void)inigraba_entero("actual", "edicion", 1);
        // The window the frame starts with, on no project, and its menu bar.
        ASSERT_EQ(abre_ventana_documento(&m.marco, 0, "", "", "20 20 1100 700"), 0) << ultimo_error;
        v = dynamic_cast<venPRE*>(ventana_documento(&m.marco, 0));
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(espera_mostrada(v->m_hwnd));
        {
            Cguion g;
            persona().agrega_respuesta(0, obra.ruta().c_str(), "abrir");
            ASSERT_NO_FATAL_FAILURE(elige_menu(*v, 90, 9000));
            ASSERT_TRUE(espera_hasta([&] { return v->documento().abierto; })) << ultimo_error;
        }
        procesa_pendientes();
    }
    void TearDown() override { persona().vacia_respuestas(); }

    Cobra_ejemplo obra;
    Cmarco_ventanas m;
    venPRE* v = nullptr;
};

} // namespace

// A measurement changed in the measurement window and validated: the item, its chapter and the
// budget total follow at once in calculated mode, in the grid's chapter and in the total menu.
TEST_F(Camino, MeasurementChangeMovesTheItemChapterAndTotalAtOnce)
{
    Cpresupuesto& doc = v->documento();
    if (!doc.modo_edicion) {
        ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    }
    if (!doc.calculo_automatico()) {
        ASSERT_EQ(recalcula_presupuesto(doc, 0), 0) << ultimo_error;
    }
    v->actualiza(4);
    const double total = precio(*v, ".");
    ASSERT_NEAR(total, 1942.13, 0.005);

    // Into chapter C01 (the first row), then its item's measurement window from the menu.
    ASSERT_NO_FATAL_FAILURE(activa_fila(*v, 0));
    ASSERT_TRUE(espera_hasta([&] { return v->lista_numero(500) == 1; }));
    (void)v->lista_pon_actual(500, 0);
    ASSERT_NO_FATAL_FAILURE(elige_menu(*v, 91, 8101));
    venMED* med = nullptr;
    ASSERT_TRUE(espera_hasta([&] {
        med = dynamic_cast<venMED*>(v->panel_pre(Cpanel_pre::MED));
        return med != nullptr;
    }));
    // Alto 2,80 → 3,80 on "Fachada principal" (1 × 8,50): 8,5 m2 more of E01 at 28,97.
    ASSERT_EQ(med->modelo().edita(0, 6, importe(3.8).c_str()), 0) << ultimo_error;
    auto* valida = widget_ventana(med->busca_id(1008)->m_hwnd);
    QTest::mouseClick(valida, Qt::LeftButton);
    const double c01 = 47.9 * 28.97;
    ASSERT_TRUE(espera_hasta([&] { return std::abs(precio(*v, "C01") - c01) < 0.01; }))
        << precio(*v, "C01");
    EXPECT_NEAR(precio(*v, "."), c01 + 800.71, 0.01);
    // The window shows them without leaving the chapter: the open concept's price and the
    // total menu.
    EXPECT_STREQ(v->texto_id(403), importe(c01).c_str());
    const char* menu_total = v->menu_doc(Cmenu_doc::barra).texto(991);
    ASSERT_NE(menu_total, nullptr);
    EXPECT_STREQ(menu_total, importe(c01 + 800.71).c_str());
    guarda_captura(v->m_hwnd, "camino_presupuesto.png");
    guarda_captura(med->m_hwnd, "camino_medicion.png");
}

// Quick search looks in every type unless one is chosen, and says when nothing matches.
TEST_F(Camino, QuickSearchFindsAnyTypeAndSaysWhenNothingMatches)
{
    (void)v->pon_texto_id(202, "");
    (void)v->pon_texto_id(203, "ladrillo");
    QTest::mouseClick(widget_ventana(v->busca_id(204)->m_hwnd), Qt::LeftButton);
    ASSERT_TRUE(espera_hasta([&] { return v->lista_numero(500) == 2; })) << v->lista_numero(500);

    Cguion g;
    persona().agrega_respuesta(0, nullptr, nullptr);
    (void)v->pon_texto_id(203, "zahorra");
    QTest::mouseClick(widget_ventana(v->busca_id(204)->m_hwnd), Qt::LeftButton);
    ASSERT_TRUE(espera_hasta([&] { return persona().respuestas_pendientes() == 0; }));
    EXPECT_EQ(v->lista_numero(500), 0);
}

// The reports catalogue lists the budget report, offers PDF and RTF, and prints the report to
// a PDF whose text carries the total written the person's way and in words.
TEST_F(Camino, CataloguePrintsTheBudgetReportToPdf)
{
    // The program folder is the shipped data, whose reports folder the catalogue lists; what
    // printing saves (the print configuration) goes to the user's folders.
    const std::string programa = carpeta_publica();
    pon_programa(datos_prueba().c_str(), nullptr, nullptr);
    pon_carpeta_informes("Informes");
    ASSERT_NO_FATAL_FAILURE(elige_menu(*v, 92, 9204));
    venINF* c = nullptr;
    ASSERT_TRUE(espera_hasta([&] { return (c = catalogo_informes_abierto(v->numero(), false)); }));
    ASSERT_EQ(c->entradas().size(), 1u);
    EXPECT_EQ(c->entradas()[0].codigo, "presupuesto");
    for (std::int32_t b : {1002, 1003}) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(widget_ventana(c->busca_id(b)->m_hwnd)->isEnabled());
    }
    guarda_captura(c->m_hwnd, "camino_informes.png");
    (void)c->lista_pon_actual(500, 0);

    const std::string pdf =
        (std::filesystem::path(obra.ruta()).parent_path() / "informe.pdf").string();
    {
        Cguion g;
        persona().agrega_respuesta(0, pdf.c_str(), "grabar");
        QTest::mouseClick(widget_ventana(c->busca_id(1002)->m_hwnd), Qt::LeftButton);
        ASSERT_TRUE(espera_hasta([&] { return std::filesystem::exists(pdf); })) << ultimo_error;
    }
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const std::string texto = de_utf8(p.readAllStandardOutput().toStdString());
    EXPECT_NE(texto.find(importe(1942.13)), std::string::npos) << texto;
    EXPECT_NE(texto.find("MIL NOVECIENTOS CUARENTA Y DOS"), std::string::npos) << texto;
    envia_mensaje(c->m_hwnd, WM_CLOSE, 0, 0);
    procesa_pendientes();
    EXPECT_FALSE(std::filesystem::exists(datos_prueba() + "/Informes/Presupuesto.cni"));
    pon_programa(programa.c_str(), nullptr, nullptr);
}

// Herramientas > Menu Exporta > Exporta FIEBDC-3, chosen with the mouse, writes a file that
// reads back with the same total.
TEST_F(Camino, ExportFromTheMenuReadsBackWithTheSameTotal)
{
    Cmenu& barra = v->menu_doc(Cmenu_doc::barra);
    QMenuBar* qbarra = barra.barra_qt();
    Celemento_menu* he = barra.busca(93);
    ASSERT_TRUE(he && he->submenu);
    Celemento_menu* ex = he->submenu->busca(931);
    ASSERT_TRUE(ex && ex->submenu && ex->accion);
    QTest::mouseClick(qbarra, Qt::LeftButton, {}, qbarra->actionGeometry(he->accion).center());
    QMenu* q1 = he->submenu->menu_qt();
    ASSERT_TRUE(espera_hasta([&] { return q1->isVisible(); }));
    QTest::mouseClick(q1, Qt::LeftButton, {}, q1->actionGeometry(ex->accion).center());
    QMenu* q2 = ex->submenu->menu_qt();
    ASSERT_TRUE(espera_hasta([&] { return q2->isVisible(); }));
    Celemento_menu* bc3 = ex->submenu->busca(9350);
    ASSERT_TRUE(bc3 && bc3->accion);
    ASSERT_TRUE(bc3->accion->isEnabled());
    // The whole project goes into a folder named like the file.
    const std::filesystem::path carpeta_obra = std::filesystem::path(obra.ruta()).parent_path();
    const std::string salida = (carpeta_obra / "exportada" / "exportada.bc3").string();
    {
        Cguion g;
        persona().agrega_respuesta(0, (carpeta_obra / "exportada.bc3").c_str(), "grabar");
        QTest::mouseClick(q2, Qt::LeftButton, {}, q2->actionGeometry(bc3->accion).center());
        ASSERT_TRUE(espera_hasta([&] { return std::filesystem::exists(salida); })) << ultimo_error;
    }
    prueba_bc3::Ccarpeta carpeta;
    prueba_proyecto::Cobra_prueba otra(carpeta, "vuelta.qub");
    ASSERT_TRUE(otra.creada());
    Clistex f;
    (void)f.agrega(salida.c_str());
    ASSERT_EQ(
        importa_bc3(otra.doc(), f, nullptr, false, false, nullptr, nullptr, nullptr, false, 0), 0)
        << ultimo_error;
    const std::int32_t raiz = 1;
    EXPECT_NEAR(otra.doc().tabla("con")->lee_campo(raiz, "pre").real(), precio(*v, "."), 0.005);
}
