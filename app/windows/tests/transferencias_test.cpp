// Transfers between the two budget windows: copy in one, paste in the other, send to the
// parallel window, on two real projects.
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/db/Creferencias.h"
#include "app/budget/traslada.h"
#include "app/db/consultas.h"
#include "app/exchange/importa.h"
#include "app/exchange/tests/anclas.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/venPRE.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/regini.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "platform/ado/Valor.h"

namespace
{

// Sends a command id inside a WM_USER message and returns the window's result; the tests take 1 as
// handled.
int orden_usuario(venDOC& v, std::int32_t id)
{
    Cmensaje m(v.m_hwnd, WM_USER, 0, 0, id);
    return static_cast<int>(v.mensaje(m));
}

// Looks up a concept's code by ide; returns an empty string when no row matches.
std::string codigo(Cpresupuesto& doc, std::int32_t ide)
{
    const ado::Valor p[] = {ado::Valor(ide)};
    Clistex t;
    (void)consulta_textos("select cod from con where ide=?", doc, t, p);
    return t.numero() ? t.texto(0) : "";
}

std::int32_t ide_codigo(Cpresupuesto& doc, const std::string& c)
{
    const ado::Valor p[] = {ado::Valor::texto(c)};
    return entero_sql(doc, "select ide from con where cod=?", p);
}

} // namespace

TEST(Transferencias, RowsOfOneWindowArePastedIntoTheOtherWithTheirChapters)
{
    // Both anchor projects must be importable, otherwise the test is skipped rather than failed.
    Cobra_ancla a("a.qub", "fparra00__pres.bc3");
    Cobra_ancla b("b.qub", "pycost__murcia5.bc3");
    if (!a.lista() || !b.lista())
        GTEST_SKIP() << "sin las anclas: " << ultimo_error;
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, a.ruta().c_str(), "", ""), 0) << ultimo_error;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 1, b.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v0 = ventana_documento(&m.marco, 0);
    venDOC* v1 = ventana_documento(&m.marco, 1);
    ASSERT_TRUE(v0 && v1);
    // Opening a second document window makes the first one its parallel.
    ASSERT_EQ(v1->paralela(), v0);
    Cpresupuesto& da = v0->documento();
    Cpresupuesto& db = v1->documento();
    ASSERT_EQ(db.cambia_modo(1, 0), 0) << ultimo_error;
    v1->actualiza(4);

    ASSERT_GE(v0->lista_numero(500), 3);
    // The first three rows of list 500 in window A are selected.
    for (int r = 0; r < 3; ++r)
        (void)v0->lista_selecciona(500, r, 1);
    // After command 9120, the clipboard holds the ides of the three selected rows from table
    // "rcc".
    ASSERT_EQ(orden_usuario(*v0, 9120), 1);
    Cportapapeles& p = portapapeles();
    ASSERT_EQ(p.ides2.numero(), 3);
    EXPECT_EQ(p.tabla, "rcc");
    std::vector<std::string> codigos;
    for (int i = 0; i < 3; ++i)
        codigos.push_back(codigo(da, *p.ides2.elemento<std::int32_t>(i)));

    Ctraslada& modos = modos_traslado();
    // The global transfer modes are saved and restored at the end so other tests see them
    // unchanged; only `capitulos_por_codigo` is set.
    const Ctraslada antes = modos;
    modos.capitulos_por_codigo = 1;
    const int filas_b = v1->lista_numero(500);
    // Clearing the error text lets any message the paste sets be detected.
    ultimo_error[0] = 0;
    ASSERT_EQ(orden_usuario(*v1, 9121), 1);
    EXPECT_STREQ(ultimo_error, "") << "the paste shows no error";
    for (const std::string& c : codigos) {
        SCOPED_TRACE(c);
        const std::int32_t k = ide_codigo(db, c);
        ASSERT_GT(k, 0);
        // The chain of chapters above it, as in A.
        const ado::Valor pk[] = {ado::Valor(k)};
        EXPECT_GT(entero_sql(db, "select count(*) from rcc where des=?", pk), 0);
        // Its components came with it.
        const ado::Valor pa[] = {ado::Valor(ide_codigo(da, c))};
        // Each pasted concept must have as many component lines in B as in A.
        EXPECT_EQ(entero_sql(db, "select count(*) from rcc where com=?", pk),
                  entero_sql(da, "select count(*) from rcc where com=?", pa));
    }
    EXPECT_EQ(v1->lista_numero(500), filas_b + 3);

    // Again: the copies are reused.
    const std::int32_t conceptos = entero_sql(db, "select count(*) from con");
    ASSERT_EQ(orden_usuario(*v1, 9121), 1);
    EXPECT_EQ(entero_sql(db, "select count(*) from con"), conceptos);
    EXPECT_EQ(v1->lista_numero(500), filas_b + 6);

    procesa_pendientes();
    // The screenshots go to a temporary folder for inspection; only the success of each save is
    // checked.
    const std::string dir = (std::filesystem::temp_directory_path() / "cubrel_transfer").string();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(captura(v0->m_hwnd).save(QString::fromStdString(dir + "/ventana0.png")));
    EXPECT_TRUE(captura(v1->m_hwnd).save(QString::fromStdString(dir + "/ventana1.png")));
    modos = antes;
}

TEST(Transferencias, SendingToAParallelWindowNotInEditModeIsRefused)
{
    Cobra_ancla a("a.qub", "fparra00__pres.bc3");
    if (!a.lista())
        GTEST_SKIP() << "sin las anclas: " << ultimo_error;
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, a.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v0 = ventana_documento(&m.marco, 0);
    ASSERT_NE(v0, nullptr);
    (void)v0->lista_selecciona(500, 0, 1);
    EXPECT_NE(v0->a_paralelo(), 0);
    EXPECT_STREQ(ultimo_error, "No hay ventana paralela o no está en edición");
}

TEST(Transferencias, ADroppedFileBecomesAReferenceOnlyInEditMode)
{
    prueba_bc3::Ccarpeta carpeta;
    Cobra_ancla a("a.qub", "fparra00__pres.bc3");
    if (!a.lista())
        GTEST_SKIP() << "sin las anclas: " << ultimo_error;
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, a.ruta().c_str(), "", ""), 0) << ultimo_error;
    auto* v = dynamic_cast<venPRE*>(ventana_documento(&m.marco, 0));
    ASSERT_NE(v, nullptr);
    // A small file that starts with the PDF header.
    const std::string pdf = carpeta.archivo("informe.pdf", "%PDF-1.4");
    Cpresupuesto& doc = v->proyecto();
    const int filas = v->lista_numero(500);
    const std::int32_t conceptos = entero_sql(doc, "select count(*) from con");
    (void)v->suelta_archivos((pdf + "|").c_str());
    EXPECT_EQ(entero_sql(doc, "select count(*) from con"), conceptos) << "read-only: nothing";

    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    v->actualiza(4);
    // Dropped on the second row.
    Crect_sis r;
    ASSERT_NE(v->lista_rect(500, 1, 0, r), 0);
    QWidget* ventana = widget_ventana(v->m_hwnd);
    QWidget* rejilla = widget_ventana(v->hwnd_hijo(500));
    const QPoint p = rejilla->mapTo(ventana, QPoint(r.x + 2, r.y + r.alto / 2));
    ASSERT_EQ(v->fila_en_punto(p.x(), p.y()), 1);
    (void)v->suelta_archivos((pdf + "|").c_str(), p.x(), p.y());
    // The new concept's code is the file name in upper case without its extension.
    const std::int32_t k = ide_codigo(doc, "INFORME");
    ASSERT_GT(k, 0) << ultimo_error;
    EXPECT_EQ(v->lista_numero(500), filas + 1);
    const ado::Valor pk[] = {ado::Valor(k)};
    EXPECT_EQ(entero_sql(doc, "select tip from con where ide=?", pk), 3);
    Clis hijos{4};
    // The second line of concept 1 is the new concept, matching the row it was dropped on.
    ASSERT_EQ(doc.tabla("rcc")->destinos_de(1, hijos, nullptr), 0);
    EXPECT_EQ(*hijos.elemento<std::int32_t>(1), k);
    // The new line is the current one.
    EXPECT_EQ(v->lista_actual(500), 1);
    EXPECT_EQ(v->referencias().concepto(-1), k);
    procesa_pendientes();
    const std::string dir = (std::filesystem::temp_directory_path() / "cubrel_transfer").string();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(captura(v->m_hwnd).save(QString::fromStdString(dir + "/soltado.png")));
}

TEST(Transferencias, BookmarksAreSavedListedAndFollowed)
{
    Cobra_ancla a("a.qub", "fparra00__pres.bc3");
    if (!a.lista())
        GTEST_SKIP() << "sin las anclas: " << ultimo_error;
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, a.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->documento().cambia_modo(1, 0), 0) << ultimo_error;
    // At path C02, the answer "Movimiento" names the bookmark that command 9400 saves.
    v->pon_camino("C02");
    {
        Cguion guion;
        persona().agrega_respuesta(0, "Movimiento");
        EXPECT_EQ(orden_usuario(*v, 9400), 1);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
    }
    v->pon_camino("");
    // The rebuilt menu lists the first bookmark at 9450 as "&1 " plus its name, with no entry at
    // 9451. Command 9450 returns to C02.
    v->menu_marcadores();
    Cmenu& mk = v->menu_doc(Cmenu_doc::marcadores);
    ASSERT_NE(mk.busca(9450), nullptr);
    EXPECT_STREQ(mk.busca(9450)->texto, "&1 Movimiento");
    EXPECT_EQ(mk.busca(9451), nullptr);
    EXPECT_EQ(orden_usuario(*v, 9450), 1);
    EXPECT_EQ(v->camino(), "C02");
    EXPECT_EQ(orden_usuario(*v, 9401), 1);
    EXPECT_EQ(v->camino(), "C02\\MARCADOR");
}

TEST(Transferencias, CaseAndColoursOfTheSelection)
{
    Cobra_ancla a("a.qub", "fparra00__pres.bc3");
    if (!a.lista())
        GTEST_SKIP() << "sin las anclas: " << ultimo_error;
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, a.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    v->actualiza(4);
    (void)v->lista_selecciona(500, 0, 1);
    const std::int32_t k = ide_codigo(doc, "C01");
    ASSERT_GT(k, 0);
    {
        Cguion guion;
        persona().agrega_respuesta(2, "r", "panmaymin"); // capitalised, summary only
        // Red typed as 255:0:0 is stored in the "format" field as "FF0000.0".
        persona().agrega_respuesta(0, "255:0:0", "color");
        EXPECT_EQ(orden_usuario(*v, 9833), 1);
        EXPECT_EQ(orden_usuario(*v, 9817), 1);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
    }
    EXPECT_STREQ(doc.conceptos().res(k), "Demoliciones y desmontajes");
    EXPECT_STREQ(doc.conceptos().lee_campo_ide_dato(k, "format").texto(), "FF0000.0");
    // After command 9819 the "format" field reads back as null or empty.
    EXPECT_EQ(orden_usuario(*v, 9819), 1);
    const Cdato& f = doc.conceptos().lee_campo_ide_dato(k, "format");
    EXPECT_TRUE(!f.texto() || !*f.texto());
}

TEST(Transferencias, MailingTheProjectInFiebdcHandsItToTheMailProgram)
{
    prueba_bc3::Ccarpeta carpeta;
    Cobra_ancla a("a.qub", "fparra00__pres.bc3");
    if (!a.lista())
        GTEST_SKIP() << "sin las anclas: " << ultimo_error;
    const std::filesystem::path bin = std::filesystem::path(carpeta.ruta()) / "bin";
    std::filesystem::create_directories(bin);
    const std::string nota = carpeta.ruta() + "/correo.txt";
    {
        // A script named xdg-email, placed first on PATH, writes each argument it receives on its
        // own line.
        std::ofstream s(bin / "xdg-email");
        s << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << nota << "'\n";
    }
    std::filesystem::permissions(bin / "xdg-email", std::filesystem::perms::owner_all);
    const std::string antes = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + antes).c_str(), 1);
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, a.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* v = ventana_documento(&m.marco, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(orden_usuario(*v, 1201), 1);
    setenv("PATH", antes.c_str(), 1);
    std::ifstream l(nota);
    std::stringstream s;
    s << l.rdbuf();
    // With one argument per line, each search checks that two arguments were adjacent: the subject
    // flag followed by "a", and "a.bc3" followed by "address".
    EXPECT_NE(s.str().find("--subject\na\n"), std::string::npos) << s.str();
    EXPECT_NE(s.str().find("a.bc3\naddress\n"), std::string::npos) << s.str();
}
