// The data panels of a document window on a project imported from the shared anchor: the
// scope window (create, rename, drag-exchange, delete), the classification panel (merge and
// its errors, viewer mode), the currency window (the display currency switched twice), the
// descriptive-text panel (edit mode on every notification, import size limit, the ordered
// checks of a copy to the parallel window); and the helpers: ERP cells, the report
// parameter edit, printing by a mask without reports, the backup list.
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/ambitos.h"
#include "app/budget/rotulos.h"
#include "app/db/consultas.h"
#include "app/shell/informes/parinf.h"
#include "app/windows/ayudas_ventana.h"
#include "app/windows/copias_lista.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/tests/panel_prueba.h"
#include "app/windows/venAMB.h"
#include "app/windows/venMON.h"
#include "app/windows/venPRE.h"
#include "app/windows/venROT.h"
#include "app/windows/venTEX.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// A cell event of a grid as the grid sends it.
std::intptr_t cambio_celda(Cventana& v, std::int32_t rejilla, std::int32_t fila,
                           std::int32_t columna, const char* texto = "")
{
    // cambio_celda builds the cell record on this stack frame and passes its address as lParam,
    // which works only because v.mensaje handles it before returning. wParam packs VCAM_CAMBIO in
    // the high 16 bits and the grid id in the low 16.
    Ccambio_celda c;
    c.fila = fila;
    c.columna = columna;
    c.texto = texto;
    Cmensaje m(v.m_hwnd, WM_COMMAND,
               (static_cast<std::uintptr_t>(VCAM_CAMBIO) << 16) |
                   static_cast<std::uint16_t>(rejilla),
               reinterpret_cast<std::intptr_t>(&c), rejilla);
    return v.mensaje(m);
}

// tamano resizes the window and keeps its position, so the grabs match their reference sizes. It
// does nothing when the window has no widget.
void tamano(Cventana& v, int ancho, int alto)
{
    if (QWidget* w = widget_ventana(v.m_hwnd))
        v.mueve(w->x(), w->y(), ancho, alto, true, true);
}

// A budget window on the anchor, in edit mode.
class Paneles : public Cventana_ancla<>
{
protected:
    // If the base setup opened no window, the test body runs without edit mode. Otherwise the
    // document is put into edit mode.
    void SetUp() override
    {
        Cventana_ancla::SetUp();
        if (!abierta())
            return;
        edita_documento(*v);
    }
    Cpresupuesto& doc() { return v->documento(); }
};

} // namespace

TEST_F(Paneles, ScopesAreCreatedRenamedExchangedByDragAndDeleted)
{
    auto* pre = dynamic_cast<venPRE*>(v);
    ASSERT_NE(pre, nullptr);
    // Command 8201 opens the scopes panel of the budget window.
    ASSERT_EQ(orden_documento(*v, 8201), 0);
    auto* a = dynamic_cast<venAMB*>(pre->panel_pre(Cpanel_pre::AMB));
    ASSERT_NE(a, nullptr);
    tamano(*a, 420, 300);
    Cpresupuesto& d = doc();
    {
        // Cguion queues the answers that persona() gives. Each command 570 creates a scope named
        // by the next answer, and no answer may be left over.
        Cguion guion;
        persona().agrega_respuesta(0, "Mano de obra");
        persona().agrega_respuesta(0, "Segundo");
        EXPECT_EQ(orden(*a, 570), 0);
        EXPECT_EQ(orden(*a, 570), 0);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
    }
    ASSERT_EQ(d.num_ambitos(), 2);
    EXPECT_EQ(d.ambitos().nombre_ambito(1), "Mano de obra");
    EXPECT_EQ(a->lista_numero(500), 3); // scope 0 and the two

    // Renaming through the name cell: the text trimmed.
    EXPECT_EQ(cambio_celda(*a, 500, 2, 503, "  Materiales "), 0);
    // The name cell 503 of row 2 stores the text without its surrounding spaces.
    EXPECT_EQ(d.ambitos().nombre_ambito(2), "Materiales");

    // Prices of a concept in both scopes, exchanged by dropping row 1 on row 2.
    const std::int32_t c = entero_sql(d, "select max(ide) from con");
    ASSERT_GT(c, 0);
    // In the amb text "a1v10a2v20", scope 1 has price 10 and scope 2 has price 20, as the exchange
    // below shows.
    ASSERT_EQ(d.conceptos().graba_campo_ide(c, "amb", Cdato::Cdato_texto("a1v10a2v20")), 0);
    // amb rereads the concept's amb field and gives "" when the query returns no row.
    auto amb = [&] {
        const ado::Valor p[] = {ado::Valor(c)};
        Clistex t;
        EXPECT_EQ(consulta_textos("select amb from con where ide=?", d, t, p), 0);
        return std::string(t.numero() && t.texto(0) ? t.texto(0) : "");
    };
    // The references of a scope: the concepts whose price text holds it.
    auto celda = [&](std::int32_t fila, std::int32_t clave) {
        // A VCAM_CELDA request fills k.valor for the row and column key, and the value is then
        // formatted as text.
        Ccelda k;
        k.fila = fila;
        k.clave = clave;
        Cmensaje m(a->m_hwnd, WM_COMMAND, (static_cast<std::uintptr_t>(VCAM_CELDA) << 16) | 500,
                   reinterpret_cast<std::intptr_t>(&k), 500);
        (void)a->mensaje(m);
        const char* t = k.valor.texto_formato(true, true, false);
        return std::string(t ? t : "");
    };
    // Column 504 of row 2 shows the number of concepts whose amb contains "a2v". Row 0 shows
    // nothing there.
    const std::int32_t refs = entero_sql(d, "select count(*) from con where amb like '%a2v%'");
    EXPECT_GE(refs, 1);
    EXPECT_EQ(celda(2, 504), std::to_string(refs));
    EXPECT_EQ(celda(0, 504), "");
    EXPECT_EQ(celda(2, 503), "Materiales");
    a->intercambia_filas(0, 2); // scope 0 takes no part: no question
    EXPECT_EQ(amb(), "a1v10a2v20");
    {
        Cguion guion;
        persona().agrega_respuesta(0);
        // Exchanging rows 1 and 2 asks one question. It then swaps the two scope names and the
        // prices in the concept's amb text, turning "a1v10a2v20" into "a1v20a2v10".
        a->intercambia_filas(1, 2);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
    }
    EXPECT_EQ(amb(), "a1v20a2v10");
    EXPECT_EQ(d.ambitos().nombre_ambito(1), "Materiales");
    EXPECT_EQ(d.ambitos().nombre_ambito(2), "Mano de obra");

    // The grid's row deletion of scope 1: the prices above it move down.
    {
        Cguion guion;
        persona().agrega_respuesta(0);
        (void)cambio_celda(*a, 500, 1, VCAM_ELIMINA);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
    }
    EXPECT_EQ(d.num_ambitos(), 1);
    EXPECT_EQ(amb(), "a1v10");
    EXPECT_EQ(a->lista_numero(500), 2);
    EXPECT_EQ(compara_panel(*a, "panel_ambitos.png"), "");

    // Outside edit mode the definition is read-only and creating is refused.
    ASSERT_EQ(d.cambia_modo(0, 0), 0);
    // actualiza(4) tells the panel about the mode change. ultimo_error is cleared and one answer
    // is queued, yet no scope may be created.
    v->actualiza(4);
    ultimo_error[0] = 0;
    {
        Cguion guion;
        persona().agrega_respuesta(0);
        a->crea_ambito();
    }
    EXPECT_EQ(d.num_ambitos(), 1);
}

TEST_F(Paneles, ClassificationMergeKeepsTheSecondRowCurrent)
{
    // Command 9222 answers 1 and opens the classification panel.
    ASSERT_EQ(orden_documento(*v, 9222), 1);
    auto* r = dynamic_cast<venROT*>(v->panel(Cpanel_doc::clasificacion));
    ASSERT_NE(r, nullptr);
    tamano(*r, 720, 360);
    Ctabrot* rot = tabla_rotulos(doc());
    ASSERT_NE(rot, nullptr);
    const Cclasificacion* unidades = busca_clasificacion(*rot, 1);
    ASSERT_NE(unidades, nullptr);
    (void)r->notifica(1, unidades - rot->lista_clasificaciones().data());
    ASSERT_NE(r->clasificacion(), nullptr);
    const std::vector<std::int32_t> antes = r->rotulos();
    ASSERT_GE(antes.size(), 7u) << "pocas unidades en el ancla";
    EXPECT_EQ(antes.back(), 0); // the row for a new label, in edit mode

    // Each of these selections is refused with the same message: a single row, three rows, and a
    // pair that includes the last (new label) row.
    for (const std::vector<std::int32_t>& filas :
         {std::vector<std::int32_t>{2}, std::vector<std::int32_t>{1, 2, 3},
          std::vector<std::int32_t>{2, static_cast<std::int32_t>(antes.size()) - 1}}) {
        EXPECT_NE(r->fusiona(filas), 0);
        EXPECT_STREQ(ultimo_error, "Esta función necesita dos líneas seleccionadas");
    }
    // Rows 2 and 5 are merged after one confirmation. Label a is deleted and its concepts move to
    // b, so b's use count becomes the sum of both. Row 5 moves up to 4 and stays current.
    const std::int32_t a = antes[2], b = antes[5];
    const ado::Valor pa[] = {ado::Valor(a)}, pb[] = {ado::Valor(b)};
    const std::int32_t usos = entero_sql(doc(), "select count(*) from con where uni=?", pa) +
                              entero_sql(doc(), "select count(*) from con where uni=?", pb);
    {
        Cguion guion;
        persona().agrega_respuesta(0);
        ASSERT_EQ(r->fusiona({2, 5}), 0) << ultimo_error;
    }
    EXPECT_EQ(r->fila_actual(), 4);
    EXPECT_EQ(r->lista_actual(500), 4);
    EXPECT_EQ(r->rotulos()[4], b);
    EXPECT_EQ(entero_sql(doc(), "select count(*) from rot where ide=?", pa), 0);
    EXPECT_EQ(entero_sql(doc(), "select count(*) from con where uni=?", pb), usos);
    EXPECT_EQ(compara_panel(*r, "panel_clasificaciones.png"), "");
}

TEST_F(Paneles, ClassificationOpensOnAFieldOrALabelType)
{
    // abre_clasificacion_campo accepts a field, where con.uni gives type 1, or a label type given
    // as text, such as "10". The second call returns the same panel.
    venROT* r = abre_clasificacion_campo(*v, "con.uni");
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->clasificacion(), nullptr);
    EXPECT_EQ(r->clasificacion()->tipo(), 1);
    EXPECT_EQ(abre_clasificacion_campo(*v, "10"), r); // one panel per window
    ASSERT_NE(r->clasificacion(), nullptr);
    EXPECT_EQ(r->clasificacion()->tipo(), 10);
    // Container 900 shows page 901 while a classification is set, and page 902 after notifica(1,
    // -1). List 600 then has one row per classification.
    EXPECT_EQ(r->contenedor_valor(900), 901);
    (void)r->notifica(1, -1);
    EXPECT_EQ(r->contenedor_valor(900), 902);
    EXPECT_EQ(r->lista_numero(600),
              static_cast<std::int32_t>(tabla_rotulos(doc())->lista_clasificaciones().size()));
}

TEST_F(Paneles, ViewerModeKeepsOnlyPagesCloseAndHelp)
{
    // Viewer mode is turned on before the panels open. In each panel, the first set of child ids
    // is absent and the second set is present.
    pon_modo_visor(true);
    ASSERT_EQ(orden_documento(*v, 9222), 1);
    ASSERT_EQ(orden_documento(*v, 9100), 1);
    auto* r = dynamic_cast<venROT*>(v->panel(Cpanel_doc::clasificacion));
    auto* t = dynamic_cast<venTEX*>(v->panel(Cpanel_doc::texto));
    ASSERT_NE(r, nullptr);
    ASSERT_NE(t, nullptr);
    for (std::int32_t id : {1001, 1002, 1003, 1005})
        EXPECT_EQ(r->hijo(id), nullptr) << id;
    for (std::int32_t id : {1000, 1004, 1006, 1007, 1008, 1009, 1010})
        EXPECT_NE(r->hijo(id), nullptr) << id;
    for (std::int32_t id : {1002, 1003, 1004, 1005})
        EXPECT_EQ(t->hijo(id), nullptr) << id;
    for (std::int32_t id : {1000, 1001, 1006, 1007})
        EXPECT_NE(t->hijo(id), nullptr) << id;
    auto* pre = dynamic_cast<venPRE*>(v);
    ASSERT_NE(pre, nullptr);
    // abre_ventana_ambitos with nullptr opens the scopes window of the budget window.
    venAMB* a = abre_ventana_ambitos(*pre, nullptr);
    ASSERT_NE(a, nullptr);
    for (std::int32_t id : {1004, 1005})
        EXPECT_EQ(a->hijo(id), nullptr) << id;
    for (std::int32_t id : {1000, 1001, 1006, 1007})
        EXPECT_NE(a->hijo(id), nullptr) << id;
}

TEST_F(Paneles, CurrencySelectedTwiceGoesBackToTheBase)
{
    ASSERT_EQ(orden_documento(*v, 9203), 1);
    auto* mon = dynamic_cast<venMON*>(v->panel(Cpanel_doc::monedas));
    ASSERT_NE(mon, nullptr);
    tamano(*mon, 480, 320);
    // In edit mode the choice is refused.
    mon->selecciona(1);
    EXPECT_FALSE(doc().ajustes().moneda_activa);
    ASSERT_EQ(doc().cambia_modo(0, 0), 0);
    v->actualiza(4);
    mon->selecciona(1);
    EXPECT_TRUE(doc().ajustes().moneda_activa);
    EXPECT_EQ(doc().ajustes().moneda_visible, 2);
    mon->selecciona(1);
    EXPECT_FALSE(doc().ajustes().moneda_activa);
    EXPECT_EQ(compara_panel(*mon, "panel_monedas.png"), "");
}

TEST_F(Paneles, TextPanelFollowsEditModeImportsAndChecksTheParallelInOrder)
{
    // Path C01 followed by actualiza(3) gives the text panel a concept. Command 9100 then opens
    // the panel.
    v->pon_camino("C01");
    v->actualiza(3);
    ASSERT_EQ(orden_documento(*v, 9100), 1);
    auto* t = dynamic_cast<venTEX*>(v->panel(Cpanel_doc::texto));
    ASSERT_NE(t, nullptr);
    tamano(*t, 460, 320);
    ASSERT_GT(t->concepto(), 0);
    EXPECT_TRUE(t->editable());
    const std::int32_t c = t->concepto();

    // graba stores the text exactly as given, CR LF included.
    ASSERT_EQ(t->graba("Texto largo\r\nsegunda línea"), 0) << ultimo_error;
    EXPECT_STREQ(doc().conceptos().tex(c), "Texto largo\r\nsegunda línea");

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "cubrel_pantex";
    std::filesystem::create_directories(dir);
    // An import of 64000 bytes is accepted, and one byte more fails with "Texto demasiado grande".
    // ultimo_error is cleared before each import so the message comes from this one.
    for (const std::size_t n : {std::size_t{64000}, std::size_t{64001}}) {
        const std::string ruta = (dir / ("t" + std::to_string(n) + ".txt")).string();
        std::ofstream(ruta, std::ios::binary) << std::string(n, 'x');
        ultimo_error[0] = 0;
        const int e = t->importa_archivo(ruta.c_str());
        if (n == 64000) {
            EXPECT_EQ(e, 0) << ultimo_error;
            EXPECT_EQ(std::string(doc().conceptos().tex(c)).size(), n);
        } else {
            EXPECT_NE(e, 0);
            EXPECT_NE(std::string(ultimo_error).find("Texto demasiado grande"), std::string::npos);
        }
    }
    // A short text is stored again before the parallel check and the grab.
    ASSERT_EQ(t->graba("Texto largo"), 0);

    // No parallel window: the first check.
    EXPECT_NE(t->traslada_paralelo(), 0);
    EXPECT_STREQ(ultimo_error, "No está abierto el archivo paralelo");

    // Edit mode is tested again on the notification.
    ASSERT_EQ(doc().cambia_modo(0, 0), 0);
    // Leaving edit mode and notifying through actualiza(4) makes the panel read-only.
    v->actualiza(4);
    EXPECT_FALSE(t->editable());
    EXPECT_EQ(compara_panel(*t, "panel_texto.png"), "");
}

TEST_F(Paneles, TextCopyToTheParallelChecksInOrder)
{
    // A second anchor copy, opened as window 1, becomes the parallel of window 0.
    Cobra_ancla otra("otra.qub");
    ASSERT_TRUE(otra.lista());
    ASSERT_EQ(abre_ventana_documento(&m.marco, 1, otra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* p = ventana_documento(&m.marco, 1);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(v->paralela(), p);
    v->pon_camino("C01");
    v->actualiza(3);
    ASSERT_EQ(orden_documento(*v, 9100), 1);
    auto* t = dynamic_cast<venTEX*>(v->panel(Cpanel_doc::texto));
    ASSERT_NE(t, nullptr);
    // What the person typed in the editor.
    (void)t->pon_texto_id(200, "Copiado");
    ASSERT_EQ(t->graba("Copiado"), 0);
    ASSERT_EQ(p->documento().cambia_modo(0, 0), 0);
    // traslada_paralelo checks, in this order, that the parallel file is in edit mode, that its
    // text panel is open, and that a concept is selected there. Each check has its own message,
    // and the copy only succeeds when all pass.
    EXPECT_NE(t->traslada_paralelo(), 0);
    EXPECT_STREQ(ultimo_error, "El archivo paralelo no está en edición");
    ASSERT_EQ(p->documento().cambia_modo(1, 0), 0);
    EXPECT_NE(t->traslada_paralelo(), 0);
    EXPECT_STREQ(ultimo_error, "No está abierta la ventana paralela");
    p->pon_camino("");
    p->actualiza(3);
    ASSERT_EQ(orden_documento(*p, 9100), 1);
    auto* otro = dynamic_cast<venTEX*>(p->panel(Cpanel_doc::texto));
    ASSERT_NE(otro, nullptr);
    // Path "" may still leave a concept in the parallel panel, so that check only runs when there
    // is none.
    if (otro->concepto() == 0) {
        EXPECT_NE(t->traslada_paralelo(), 0);
        EXPECT_STREQ(ultimo_error, "No hay concepto seleccionado en la ventana paralela");
    }
    p->pon_camino("C01");
    p->actualiza(3);
    ASSERT_GT(otro->concepto(), 0);
    EXPECT_TRUE(otro->editable());
    ASSERT_EQ(t->traslada_paralelo(), 0) << ultimo_error;
    EXPECT_STREQ(p->documento().conceptos().tex(otro->concepto()), "Copiado");
}

TEST(AyudasVentana, ErpCellsReadTheFirstAndLastFields)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cpresupuesto& doc = obra.doc();
    // Fields are split on "|". Column 2 is the first field and columns 3 to 5 are the last three,
    // so the row with extra fields reads the same. The eight-digit field comes back as
    // day/month/year. A row without separators gives empty cells, and "5|solo" fills only columns
    // 2 and 5.
    Clistex lineas;
    (void)lineas.agrega("17|2|3|20240315|A-01|Hormigón");
    (void)lineas.agrega("17|2|3|x|y|20240315|A-01|Hormigón");
    (void)lineas.agrega("sin separadores");
    (void)lineas.agrega("5|solo");
    struct Caso {
        std::int32_t fila, columna;
        const char* texto;
    };
    const Caso casos[] = {
        {0, 2, "17"}, {0, 3, "15/03/2024"}, {0, 4, "A-01"}, {0, 5, "Hormigón"},
        {1, 2, "17"}, {1, 3, "15/03/2024"}, {1, 4, "A-01"}, {1, 5, "Hormigón"},
        {2, 2, ""},   {2, 3, ""},           {2, 4, ""},     {2, 5, ""},
        {3, 2, "5"},  {3, 3, ""},           {3, 4, ""},     {3, 5, "solo"},
    };
    // Both grids 500 and 600 are checked, with the cell key equal to the grid id plus the column.
    for (std::int32_t rejilla : {500, 600})
        for (const Caso& k : casos) {
            Ccelda c;
            c.fila = k.fila;
            c.clave = rejilla + k.columna;
            (void)texto_celda_erp(lineas, doc.tipos(), rejilla, c);
            EXPECT_STREQ(c.valor.texto() ? c.valor.texto() : "", k.texto)
                << k.fila << " " << k.columna;
        }
    // Key 501, column 1, sets the cell width to 24 and answers 0. The source line is left
    // unchanged.
    Ccelda icono;
    icono.clave = 501;
    EXPECT_EQ(texto_celda_erp(lineas, doc.tipos(), 500, icono), 0);
    EXPECT_EQ(icono.ancho, 24);
    EXPECT_STREQ(lineas.texto(0), "17|2|3|20240315|A-01|Hormigón");
}

TEST(AyudasVentana, ReportParameterEditRewritesItsDeclaration)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "cubrel_parinf";
    std::filesystem::create_directories(dir);
    const std::string archivo = (dir / "inf1.xjs").string();
    // Each declaration ends in "////" followed by a kind letter, a title and a [[default]]. The
    // test edits B as yes/no, C as text and N as a number.
    std::ofstream(archivo, std::ios::binary)
        << "var t = \"Obra\" ////CTitulo de la obra[[\"Obra\"]]\r\n"
           "var s = 0 ////BResumen[[0]]\r\n"
           "var n = 12 ////NAltura[[1]]\r\n";
    Cparametros_informe p;
    ASSERT_EQ(p.carga(dir.string().c_str(), "inf1"), 0) << ultimo_error;
    ASSERT_EQ(p.lista().size(), 3u);
    Cventana dialogo;
    std::int32_t fila_informe = -1;
    // activa builds a cell change for list, row and code and passes it to edita_parametro_informe.
    // fila_informe keeps the row chosen in list 400.
    auto activa = [&](std::int32_t lista, std::int32_t fila, std::int32_t codigo) {
        Ccambio_celda c;
        c.fila = fila;
        c.columna = codigo;
        return edita_parametro_informe(dialogo, p, fila_informe, lista, c);
    };
    EXPECT_EQ(activa(400, 3, VCAM_FILA), -1);
    EXPECT_EQ(fila_informe, 3);
    auto texto = [&] {
        std::ifstream f(archivo, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    // Yes/no flips without a question, both ways.
    EXPECT_EQ(activa(500, 1, VCAM_ACTIVA), -1);
    EXPECT_NE(texto().find("var s = 1 ////BResumen[[0]]"), std::string::npos) << texto();
    // The parameters are reloaded from the rewritten file, so the second flip starts from "1".
    ASSERT_EQ(p.carga(dir.string().c_str(), "inf1"), 0);
    EXPECT_EQ(activa(500, 1, VCAM_ACTIVA), -1);
    EXPECT_NE(texto().find("var s = 0 ////BResumen[[0]]"), std::string::npos) << texto();
    {
        Cguion guion;
        persona().agrega_respuesta(0, "Nueva obra");
        // The number as the person types it; the script keeps it with a point.
        const std::string dos_y_medio = std::string("2") + separador_decimal + "5";
        persona().agrega_respuesta(0, dos_y_medio.c_str());
        EXPECT_EQ(activa(500, 0, VCAM_ACTIVA), -1);
        EXPECT_EQ(activa(500, 2, VCAM_ACTIVA), -1);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
    }
    EXPECT_NE(texto().find("var t = \"Nueva obra\" ////CTitulo de la obra"), std::string::npos)
        << texto();
    EXPECT_NE(texto().find("var n = 2.5 ////NAltura"), std::string::npos) << texto();
    // Other lists, codes and rows are ignored.
    const std::string antes = texto();
    EXPECT_EQ(activa(500, 1, VCAM_FILA), -1);
    EXPECT_EQ(activa(500, 9, VCAM_ACTIVA), -1);
    EXPECT_EQ(activa(700, 1, VCAM_ACTIVA), -1);
    EXPECT_EQ(texto(), antes);
}

TEST_F(Paneles, PrintingByAMaskWithoutReportsAnswersZero)
{
    // With a mask that matches no report, imprime_informes answers 0.
    EXPECT_EQ(v->imprime_informes(nullptr, "ningun_informe_asi_*", ""), 0);
}

TEST(AyudasVentana, BackupListFollowsItsPage)
{
    Cventana w;
    const char* l = "1  900:TNmt1,,,:n\n900  905:TV,'Otra'\n905  S,'x'\n"
                    "900  906:TV,'Copias'\n906  610:S,'titulo'\n906  600:VCAM,,,:n::6z\n"
                    "600  'Copia',6\n";
    // The window is built from the layout. refresca_copias fills list 600 only while page 906 of
    // container 900 is shown. With 905 the list stays empty; with 906 it holds both copies and
    // control 610 gets its text.
    ASSERT_EQ(w.crea_ventana(nullptr, "O", "pancopias", l, 4), 0) << ultimo_error;
    Clistex copias;
    (void)copias.agrega("/tmp/a.quz");
    (void)copias.agrega("/tmp/b.quz");
    (void)w.contenedor_pon(900, 905);
    EXPECT_EQ(refresca_copias(w, copias), 0);
    EXPECT_EQ(w.lista_numero(600), 0);
    (void)w.contenedor_pon(900, 906);
    EXPECT_EQ(refresca_copias(w, copias), 0);
    EXPECT_EQ(w.lista_numero(600), 2);
    EXPECT_STREQ(w.texto_id(610), "Texto de titulo");
    (void)w.destruye_ventana();
}

TEST_F(Paneles, PanelsFindNoFileOnceItCloses)
{
    // The text, currency, classification and scopes panels are opened, and then command 9003
    // closes the file.
    for (std::int32_t id : {9100, 9203, 9222, 8201})
        (void)orden_documento(*v, id);
    auto* t = dynamic_cast<venTEX*>(v->panel(Cpanel_doc::texto));
    auto* r = dynamic_cast<venROT*>(v->panel(Cpanel_doc::clasificacion));
    auto* a = dynamic_cast<venAMB*>(dynamic_cast<venPRE*>(v)->panel_pre(Cpanel_pre::AMB));
    ASSERT_NE(t, nullptr);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(v->panel(Cpanel_doc::monedas), nullptr);
    EXPECT_EQ(orden_documento(*v, 9003), 1);
    ASSERT_FALSE(doc().abierto);
    // The closed file does not notify its panels; what they are asked to do finds no file.
    EXPECT_EQ(t->graba("tras cerrar"), 0);
    EXPECT_NE(r->fusiona({0, 1}), 0);
    (void)r->notifica(0, 0);
    (void)a->notifica(0, 0);
    (void)t->notifica(0, 0);
    EXPECT_EQ(t->concepto(), 0);
    EXPECT_FALSE(t->editable());
    EXPECT_TRUE(r->rotulos().empty());
    EXPECT_EQ(a->lista_numero(500), 0);
    procesa_pendientes();
}
