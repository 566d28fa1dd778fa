// The measurement and certification windows on a small project: columns from the unit, a
// catalogue word typed in a cell, the grey lower grid of phase 0, the commands reached from the
// budget window, and the look of both windows.
#include "app/windows/venMED.h"

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/db/consultas.h"
#include "app/windows/venAJU.h"
#include "app/windows/venMEDCAT.h"
#include "app/windows/venNUE.h"
#include "app/windows/venPRE.h"
#include "app/works/gesmed.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/venVCAM.h"

namespace
{

namespace fs = std::filesystem;

// A project whose root holds an item measured in m2 with two measurement lines.
class Cobra_med
{
public:
    // The project is built in a folder named after the process id and the running test, so each
    // test gets its own folder; anything left there is removed first.
    Cobra_med()
    {
        m_dir = fs::temp_directory_path() /
                ("venmed_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        // privada is later given to pon_programa, so the catalogue and header files the tests
        // write land in this folder.
        fs::create_directories(m_dir / "privada");
        m_ruta = (m_dir / "obra.qub").string();
        Cpresupuesto doc;
        // Each early return leaves m_lista false, so lista() fails the test rather than letting a
        // half-built project be used.
        if (doc.crea(m_ruta.c_str()) != 0)
            return;
        Cdato c;
        c.pon_texto("m2");
        // Creates a unit m2 and two concepts of type 2. Both concepts are related under id 1, as
        // r1 and r2, and only SOLERA gets the unit and a summary.
        const int32_t rot = doc.crea_registro("rot", c, 1, 0);
        c.pon_texto("SOLERA");
        const int32_t p1 = doc.crea_registro("con", c, 2, 0);
        c.pon_texto("MURO");
        const int32_t p2 = doc.crea_registro("con", c, 2, 0);
        Ctabla& rcc = *doc.tabla("rcc");
        r1 = rcc.crea_relacion(1, p1);
        r2 = rcc.crea_relacion(1, p2);
        // An id of 0 or less, or a failed update, stops here with the project not ready.
        if (rot <= 0 || r1 <= 0 || r2 <= 0 ||
            ejecuta_sql(
                formatea("update con set uni=%d, res='Solera de hormigón' where ide=%d", rot, p1),
                doc) != 0)
            return;
        // The measurement stored on r2 (MURO) has units and length columns and two lines, 2 x 3
        // and 1 x 4, the second with colour 3.
        gesmed m(&doc, 0);
        m.mascara = MED_UNIDADES | MED_LARGO;
        m.lineas.resize(2);
        m.lineas[0].texto = "Planta baja";
        m.lineas[0].valor[0] = 2;
        m.lineas[0].valor[1] = 3;
        m.lineas[1].texto = "Planta primera";
        m.lineas[1].valor[0] = 1;
        m.lineas[1].valor[1] = 4;
        m.lineas[1].color = 3;
        (void)m.calcula();
        // calcula runs before graba and its result is not checked. The project counts as ready
        // only when the measurement is saved and the project closed, so the windows open it from
        // disk.
        m_lista = m.graba(r2) == 0 && doc.cierra() == 0;
    }
    // The folder is removed with the object; in Cmed_abierta that happens after the frame is gone.
    ~Cobra_med() { fs::remove_all(m_dir); }
    bool lista() const { return m_lista; }
    const std::string& ruta() const { return m_ruta; }
    fs::path dir() const { return m_dir; }
    // These hold the relation ids of SOLERA and MURO, and stay 0 until the relations are made.
    int32_t r1 = 0, r2 = 0;

private:
    fs::path m_dir;
    std::string m_ruta;
    bool m_lista = false;
};

// Holds the frame used by the measurement tests; the destructor closes slot 1 before slot 0.
struct Cmarco_med {
    // The constructor body runs after marco is built, and blanks the archivo0 and archivo1 entries
    // of actual.
    Cmarco_med()
    {
        (void)inigraba("actual", "archivo0", "");
        (void)inigraba("actual", "archivo1", "");
    }
    ~Cmarco_med()
    {
        marco.cierra_panel(1);
        marco.cierra_panel(0);
    }
    venPRI marco;
};

// Moves the window to 760 x 360 at the origin so the grab matches the reference size. The
// tolerance is 0.03, and the reference folder variable is put back afterwards.
std::string compara_med(venMED& v, const char* nombre)
{
    const char* antes = std::getenv("CUBREL_DATOS_PRUEBA");
    const std::string guardado = antes ? antes : "";
    setenv("CUBREL_DATOS_PRUEBA", DATOS_VENTANAS, 1);
    v.mueve(0, 0, 760, 360, true, true);
    procesa_pendientes();
    const std::string r = compara_con_referencia(captura(v.m_hwnd), nombre, 0.03);
    setenv("CUBREL_DATOS_PRUEBA", guardado.c_str(), 1);
    return r;
}

// Opens obra in slot 0 with edicion set to 1; if the document is still not in edit mode, it is
// switched with mode 1. Returns null when the open fails or the window is not a venPRE.
venPRE* abre_obra(Cmarco_med& m, const Cobra_med& obra)
{
    (void)inigraba_entero("actual", "edicion", 1);
    if (abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", "") != 0)
        return nullptr;
    auto* v = dynamic_cast<venPRE*>(ventana_documento(&m.marco, 0));
    if (v && !v->documento().modo_edicion)
        (void)v->documento().cambia_modo(1, 0);
    return v;
}

// The measured project and, once abre() ran, its budget window in a new main frame.
struct Cmed_abierta {
    // Fails the test when the project or its window cannot be had.
    void abre()
    {
        // An ASSERT here ends only abre(), so the tests wrap the call in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_TRUE(obra.lista()) << ultimo_error;
        // The frame is built only now, after the project has proved ready.
        marco.emplace();
        v = abre_obra(*marco, obra);
        ASSERT_NE(v, nullptr) << ultimo_error;
    }

    // obra is declared before marco, so the frame is destroyed first and the project folder last.
    Cobra_med obra;
    std::optional<Cmarco_med> marco;
    venPRE* v = nullptr;
};

} // namespace

TEST(venMED, MeasurementWindowFollowsTheLineAndTakesCatalogueWords)
{
    Cmed_abierta abierta;
    const Cobra_med& obra = abierta.obra;
    ASSERT_TRUE(obra.lista()) << ultimo_error;
    // The private folder points at the project's privada before the catalogue entry is written
    // there.
    pon_programa("", (obra.dir() / "privada").c_str(), "");
    Centrada_medcat e;
    e.pon_codigo("Fachada");
    e.pon_valor(6.25);
    // Writes the catalogue entry Fachada with value 6.25; the word typed later matches it.
    ASSERT_EQ(graba_medcat({e}), 0);
    ASSERT_NO_FATAL_FAILURE(abierta.abre());
    venPRE* v = abierta.v;
    ASSERT_TRUE(v->documento().modo_edicion);
    // There are two rows, for the relations r1 and r2.
    ASSERT_EQ(v->lista_numero(500), 2);
    (void)v->lista_pon_actual(500, 0);
    ASSERT_EQ(v->relacion_actual(), obra.r1);

    // Order 8101 opens the measurement panel on the current relation, r1.
    Cmensaje orden(v->m_hwnd, WM_ORDEN, 0, 0, 8101);
    (void)v->comando(orden);
    auto* med = dynamic_cast<venMED*>(v->panel_pre(Cpanel_pre::MED));
    ASSERT_NE(med, nullptr);
    Cmedven& mv = med->modelo();
    EXPECT_EQ(mv.relacion, obra.r1);
    // SOLERA's unit m2 adds MED_ANCHO to the units and length columns.
    EXPECT_EQ(mv.medicion.mascara, MED_UNIDADES | MED_LARGO | MED_ANCHO); // "m2"
    ASSERT_EQ(mv.edita(0, 4, "fach"), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(mv.medicion.lineas[0].valor[1], 6.25);
    EXPECT_EQ(mv.medicion.lineas[0].texto, "(B)Fachada");

    // Moving to the other line saves this one and loads that one.
    (void)v->lista_pon_actual(500, 1);
    med->refresca();
    EXPECT_EQ(mv.relacion, obra.r2);
    EXPECT_FALSE(mv.modificado);
    // Both saved lines of MURO came back and nothing is pending.
    EXPECT_EQ(mv.medicion.lineas.size(), 2u);
    EXPECT_EQ(compara_med(*med, "venMED_medicion.png"), "");

    // The second line, selected, dragged onto the first row goes before it.
    (void)med->lista_selecciona(500, 0, 0);
    (void)med->lista_selecciona(500, 1, 1);
    // With row 0 deselected and row 1 selected, a press on row 1 and a release on row 0, passed
    // through extra[0], move the second line in front.
    Cmensaje baja(med->m_hwnd, WM_LBUTTONDOWN, 0, 0, 500);
    baja.extra[0] = 1;
    (void)med->mensaje(baja);
    Cmensaje sube(med->m_hwnd, WM_LBUTTONUP, 0, 0, 500);
    sube.extra[0] = 0;
    (void)med->mensaje(sube);
    ASSERT_EQ(mv.medicion.lineas.size(), 2u);
    EXPECT_EQ(mv.medicion.lineas[0].texto, "Planta primera");
    EXPECT_TRUE(mv.modificado);
    // The edited measurement of r1 was stored when the window moved on to r2.
    EXPECT_EQ(
        entero_sql(v->documento(),
                   formatea("select count(*) from rcc where ide=%d and med is not null", obra.r1)),
        1);
    // The private folder is cleared so later tests do not write into a removed folder.
    pon_programa("", "", nullptr);
}

TEST(venMED, CertificationInPhaseZeroIsGreyAndReadOnly)
{
    Cmed_abierta abierta;
    ASSERT_NO_FATAL_FAILURE(abierta.abre());
    venPRE* v = abierta.v;
    (void)v->lista_pon_actual(500, 1);
    // With row 1 (MURO, the relation that has the stored measurement) current, order 8105 opens
    // the certification window.
    Cmensaje orden(v->m_hwnd, WM_ORDEN, 0, 0, 8105);
    (void)v->comando(orden);
    auto* cer = dynamic_cast<venMED*>(v->panel_pre(Cpanel_pre::CER));
    ASSERT_NE(cer, nullptr);
    // It is the same class in certification mode and is read-only in phase 0: it shows the
    // project's two lines, and no certified line exists.
    EXPECT_TRUE(cer->certificacion());
    EXPECT_FALSE(cer->modelo().editable());
    EXPECT_EQ(cer->modelo().proyecto.lineas.size(), 2u);
    EXPECT_TRUE(cer->modelo().medicion.lineas.empty());
    // Child 1005 is disabled in this mode.
    EXPECT_FALSE(ventana_habilitada(cer->hwnd_hijo(1005)));
    EXPECT_EQ(compara_med(*cer, "venMED_certificacion.png"), "");
}

namespace
{

// Sends one grid edit the way the grid does: VCAM_CAMBIO in the high word, a pointer to the stack
// record in the second argument, and 500 as the source. The record only has to live through this
// synchronous call. Returns whatever mensaje returns.
std::intptr_t cambia_celda_med(Cventana& v, std::int32_t fila, std::int32_t columna,
                               const char* texto)
{
    Ccambio_celda c;
    c.fila = fila;
    c.columna = columna;
    c.texto = texto;
    Cmensaje m(v.m_hwnd, WM_COMMAND, static_cast<std::uintptr_t>(VCAM_CAMBIO) << 16,
               reinterpret_cast<std::intptr_t>(&c), 500);
    return v.mensaje(m);
}

} // namespace

TEST(venMED, CatalogueAndHeaderWindowsEditTheirFilesAndTransferHeaders)
{
    Cmed_abierta abierta;
    const Cobra_med& obra = abierta.obra;
    ASSERT_TRUE(obra.lista()) << ultimo_error;
    pon_programa("", (obra.dir() / "privada").c_str(), "");
    ASSERT_NO_FATAL_FAILURE(abierta.abre());
    venPRE* v = abierta.v;
    (void)v->lista_pon_actual(500, 0);
    venMED* med = abre_medicion(*v, nullptr);
    ASSERT_NE(med, nullptr);
    (void)med->comando(1010);
    // Command 1010 has opened the catalogue window.
    venMEDCAT* cat = med->ventana_catalogo();
    ASSERT_NE(cat, nullptr);
    (void)cambia_celda_med(*cat, 0, VCAM_INSERTA, "");
    (void)cambia_celda_med(*cat, 0, 501, "Muro Largo Exterior 2024");
    (void)cambia_celda_med(*cat, 0, 502, "3");
    // The code drops the spaces and keeps 14 characters, so "MuroLargoExterior2024" becomes
    // MuroLargoExter.
    EXPECT_EQ(cat->catalogo[0].codigo(), "MuroLargoExter");
    // Closing the window writes the file, which then holds the one entry with value 3.
    envia_mensaje(cat->m_hwnd, WM_CLOSE, 0, 0);
    std::vector<Centrada_medcat> leido;
    ASSERT_EQ(lee_medcat(leido), 0);
    ASSERT_EQ(leido.size(), 1u);
    EXPECT_DOUBLE_EQ(leido[0].valor(), 3);

    (void)med->comando(1011);
    // Command 1011 has opened the header window.
    venMEDCAT* cab = med->ventana_cabeceras();
    ASSERT_NE(cab, nullptr);
    (void)cambia_celda_med(*cab, 0, VCAM_INSERTA, "");
    (void)cambia_celda_med(*cab, 0, 501, "Muros");
    (void)cambia_celda_med(*cab, 0, 506, "a*b*2");
    (void)cab->lista_pon_actual(500, 0);
    // Row 0, the header Muros with formula a*b*2, is applied to the open measurement.
    ASSERT_EQ(cab->aplica_cabecera(), 0) << ultimo_error;
    ASSERT_EQ(med->modelo().medicion.lineas.size(), 2u);
    EXPECT_EQ(med->modelo().medicion.lineas[0].tipo, 'C');
    EXPECT_EQ(med->modelo().medicion.lineas[1].tipo, 'E');
    EXPECT_TRUE(med->modelo().modificado);
    envia_mensaje(med->m_hwnd, WM_CLOSE, 0, 0); // takes the headers window with it
    // Closing the measurement window also closes the header window, which leaves medcab.dat at 256
    // bytes.
    EXPECT_EQ(std::filesystem::file_size(obra.dir() / "privada" / "medcab.dat"), 256u);
    pon_programa("", "", nullptr);
}

TEST(venMOD, BudgetAdjustmentWindowFitsAndApplies)
{
    Cmed_abierta abierta;
    ASSERT_NO_FATAL_FAILURE(abierta.abre());
    venPRE* v = abierta.v;
    Cpresupuesto& doc = v->proyecto();
    // With both type 2 concepts at price 10 and both relations at quantity 2, the total is 2 x 10
    // + 2 x 10 = 40.
    ASSERT_EQ(ejecuta_sql("update con set pre=10 where tip=2", doc), 0);
    ASSERT_EQ(ejecuta_sql("update rcc set can=2", doc), 0);
    Cmensaje orden(v->m_hwnd, WM_ORDEN, 0, 0, 8203);
    (void)v->comando(orden);
    auto* mod = dynamic_cast<venMOD*>(v->panel_pre(Cpanel_pre::MOD));
    ASSERT_NE(mod, nullptr);
    ASSERT_EQ(mod->refresca(), 0);
    // The adjustment table has a single row.
    ASSERT_EQ(mod->tabla().filas.size(), 1u);
    EXPECT_DOUBLE_EQ(mod->tabla().total_presupuesto(), 40);
    // Yields on, then the TOTAL typed as 48.4: 1.1 on each factor.
    (void)cambia_celda_med(*mod, 0, 512, "1");
    (void)cambia_celda_med(*mod, 1, 510, real_texto_miles(48.4, 1)); // as the person types it
    // 48.4 / 40 = 1.21 = 1.1 x 1.1, split between the price factor and the yield factor.
    EXPECT_NEAR(mod->tabla().filas[0].fac_pre, 1.1, 1e-9);
    EXPECT_NEAR(mod->tabla().filas[0].fac_ren, 1.1, 1e-9);
    (void)mod->pon_marca_id(300, 0);
    persona().agrega_respuesta(0); // "Acepta modificaciones"
    // Applying the adjustment gives MURO a price of 10 x 1.1 = 11 and each quantity 2 x 1.1 = 2.2.
    ASSERT_EQ(mod->ajusta(), 0) << ultimo_error;
    EXPECT_NEAR(consulta_valor(doc, "select pre from con where cod='MURO'").real(), 11, 1e-9);
    EXPECT_NEAR(consulta_valor(doc, "select max(can) from rcc").real(), 2.2, 1e-9);

    // Order 8102 opens the price adjustment window.
    Cmensaje precio(v->m_hwnd, WM_ORDEN, 0, 0, 8102);
    (void)v->comando(precio);
    auto* aju = dynamic_cast<venAJU*>(v->panel_pre(Cpanel_pre::AJU));
    ASSERT_NE(aju, nullptr);
    // A decomposed current concept, both masks empty: nothing selected, nothing written.
    Cdato c;
    c.pon_texto("MAT");
    // MAT, with price 5 and quantity 2 under SOLERA, makes the current concept a decomposed one.
    const int32_t mat = doc.crea_registro("con", c, 7, 3);
    ASSERT_EQ(ejecuta_sql(formatea("update con set pre=5 where ide=%d", mat), doc), 0);
    const int32_t r = doc.tabla("rcc")->crea_relacion(
        entero_sql(doc, "select ide from con where cod='SOLERA'"), mat);
    ASSERT_GT(r, 0);
    ASSERT_EQ(ejecuta_sql(formatea("update rcc set can=2 where ide=%d", r), doc), 0);
    (void)v->lista_pon_actual(500, 0);
    // Row 0 is the relation of SOLERA, so refresca shows that concept.
    aju->refresca();
    (void)aju->pon_texto_id(203, "99");
    // The call fails with the masks' message, and nothing is written.
    EXPECT_NE(aju->ajusta(), 0);
    EXPECT_STREQ(ultimo_error, "No hay descompuestos que cumplan las máscaras");
    // Any answers still queued are dropped, so none reaches a later test.
    persona().vacia_respuestas();
}

TEST(venNUE, NewConceptsThroughTheDialogAndAutomatically)
{
    Cmed_abierta abierta;
    ASSERT_NO_FATAL_FAILURE(abierta.abre());
    venPRE* v = abierta.v;
    Cpresupuesto& doc = v->proyecto();
    // Asks for three new concepts of type 2 starting at A001, with the summary taken from the
    // pannue dialog's answer.
    Celige e(&doc, 2, 0);
    e.codigo = "A001";
    e.numero = 3;
    persona().agrega_respuesta(0, "Tabique", "pannue");
    ASSERT_EQ(nuevos_conceptos(*v, e), 0) << ultimo_error;
    ASSERT_EQ(e.creados.size(), 3u);
    // A001 to A003 now exist with that summary.
    EXPECT_EQ(entero_sql(doc, "select count(*) from con where cod in ('A001','A002','A003') "
                              "and res='Tabique'"),
              3);

    Celige a(&doc, 2, 0);
    a.codigo = "A001"; // taken: the proposal moves on
    // Automatic mode with A001 taken: A001 to A003 are all used, so the code becomes A004.
    a.automatico = 1;
    a.resumen = "Suelo";
    const int32_t ide = nuevo_concepto(*v, a);
    ASSERT_GT(ide, 0) << ultimo_error;
    EXPECT_EQ(
        entero_sql(doc, formatea("select count(*) from con where ide=%d and cod='A004'", ide)), 1);
    // Answers left in the queue are dropped, so none reaches a later test.
    persona().vacia_respuestas();
}
