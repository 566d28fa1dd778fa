// The works-control windows and project tools from the budget window on the anchor project:
// phases created, made current and locked; finished lines; decimals; the edit password and
// the SQL page; the base currency; the import information; transfer modes; backups; the
// ERP link. Each window is grabbed.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/fases_relacion.h"
#include "app/budget/tabmon.h"
#include "app/budget/traslada.h"
#include "app/db/confianza.h"
#include "app/db/consultas.h"
#include "app/navigation/portapapeles.h"
#include "app/shell/escritorio/venIMP.h"
#include "app/windows/nucleo/copia_auto.h"
#include "app/windows/nucleo/mantenimiento.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/tests/panel_prueba.h"
#include "app/windows/venCOE.h"
#include "app/windows/venCOP.h"
#include "app/windows/venERP.h"
#include "app/windows/venFAS.h"
#include "app/windows/venINFBC3.h"
#include "app/windows/venPRE.h"
#include "app/windows/venTRA.h"
#include "app/works/bloqueos.h"
#include "app/works/clave.h"
#include "app/works/fases.h"
#include "app/works/propiedades.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/copias.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Grabs a window into the test's folder (for looking at it) and checks it has content.
void graba_captura(Cventana& v, const char* nombre)
{
    // Events already queued are handled first, so the grab shows the window after them.
    procesa_pendientes();
    const QImage i = captura(v.m_hwnd);
    ASSERT_FALSE(i.isNull());
    // A width over 100 pixels rules out an empty or collapsed window before the image is kept.
    EXPECT_GT(i.width(), 100);
    (void)i.save(nombre);
}

// Sends the window the WM_ORDEN its control `id` would send, with `id` as both the command and the
// control and `valor` as the parameter, and returns the window's own answer.
std::intptr_t pulsa_orden(Cventana& v, std::int32_t id, std::intptr_t valor = 0)
{
    Cmensaje m(v.m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id), valor, id);
    return v.mensaje(m);
}

// Builds the cell change a grid control reports and hands it to the window as a WM_COMMAND with
// VCAM_CAMBIO in the high word and `rejilla` as the control.
std::intptr_t evento_rejilla(Cventana& v, std::int32_t rejilla, std::int32_t fila,
                             std::int32_t columna, const char* texto = "", std::int32_t valor = 0)
{
    Ccambio_celda c;
    c.fila = fila;
    c.columna = columna;
    c.texto = texto;
    c.valor = valor;
    // The message carries the address of the local `c`, so the window must read it during this
    // call; the pointer is dead once the function returns.
    Cmensaje e(v.m_hwnd, WM_COMMAND, static_cast<std::uintptr_t>(VCAM_CAMBIO) << 16,
               reinterpret_cast<std::intptr_t>(&c), rejilla);
    return v.mensaje(e);
}

// Shorthand used below for the integer a query returns; the test on measurements reads 0 as "no
// row".
std::int32_t entero(Cpresupuesto& doc, const char* sql)
{
    return entero_sql(doc, sql);
}

} // namespace

// Each test here starts with the anchor open in a budget window placed at 20,20 with size 900×500,
// already shown and in edit mode; a missing anchor skips in SetUp.
class VentanasObra : public Cventana_ancla<venPRE>
{
protected:
    void SetUp() override { abre_en_edicion("20 20 900 500"); }
};

TEST_F(VentanasObra, PhasesAreCreatedMadeCurrentFinishedAndLocked)
{
    Cpresupuesto& doc = v->documento();
    // The answers queued with agrega_respuesta below stand for the person's choices in the dialogs
    // that follow, in order.
    Cguion guion;
    (void)orden_documento(*v, 8200);
    // Command 8200 opens the phases window as the budget window's FAS panel; the second command,
    // 8810, must find and reuse it rather than open another.
    auto* f = dynamic_cast<venFAS*>(v->panel_pre(Cpanel_pre::FAS));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(espera_mostrada(f->m_hwnd));
    (void)orden_documento(*v, 8810); // the same window again
    EXPECT_EQ(v->panel_pre(Cpanel_pre::FAS), f);

    // "Crea fase" asks, creates the next phase and makes it current.
    persona().agrega_respuesta(0);
    (void)pulsa_orden(*f, 1100);
    // The phase list holds phase 0 and the new phase 1, so a row number equals its phase number in
    // the steps below.
    ASSERT_EQ(doc.num_fases(), 1) << ultimo_error;
    EXPECT_EQ(doc.fase_actual(), 1);
    EXPECT_EQ(f->lista_numero(500), 2);
    // Choosing a row of the definitions makes its phase current.
    (void)evento_rejilla(*f, 500, 0, VCAM_FILA);
    EXPECT_EQ(doc.fase_actual(), 0);
    (void)evento_rejilla(*f, 500, 1, VCAM_FILA);
    EXPECT_EQ(doc.fase_actual(), 1);
    // A description typed in the grid is stored trimmed.
    (void)evento_rejilla(*f, 500, 1, 503, "  Certificación 1 \t");
    EXPECT_EQ(descripcion_fase(doc, 1), "Certificación 1");

    // 8800 toggles the finished flag of the selected lines in the current phase.
    v->pon_seleccion({0});
    const std::vector<std::int32_t> lineas = v->lineas_seleccion();
    ASSERT_FALSE(lineas.empty());
    // Line ids are positive; 0 would mean the selection gave no real line, and the toggle would
    // have nothing to mark.
    ASSERT_GT(lineas[0], 0);
    // Reads the stored "ter" field straight from the rcc table, so the toggle is checked in the
    // data and not only on screen.
    const auto ter = [&] {
        return doc.tabla("rcc")->lee_campo_ide_dato(lineas[0], "ter").entero();
    };
    (void)orden_documento(*v, 8800);
    EXPECT_EQ(ter(), 1);
    (void)orden_documento(*v, 8800);
    EXPECT_EQ(ter(), 0);

    // 8832 locks the current phase; then its values refuse a change.
    persona().agrega_respuesta(0);
    (void)orden_documento(*v, 8832);
    EXPECT_EQ(doc.ultima_fase_bloqueada(), 1);
    EXPECT_TRUE(fase_bloqueada(doc, 1));
    // Changing a value of the line in a locked phase must fail, and the error must name the locked
    // phases.
    EXPECT_NE(doc.tabla("rcc")->modifica_campo_texto(lineas[0], "7", nullptr, "_pref"), 0);
    EXPECT_NE(std::string(ultimo_error).find("fases bloqueadas"), std::string::npos)
        << ultimo_error;
    graba_captura(*f, "venFAS.png");
    (void)f->contenedor_pon(900, 902);
    graba_captura(*f, "venFAS_definicion.png");

    // The lock button on the selected row unlocks again.
    (void)f->lista_pon_actual(500, 1);
    persona().agrega_respuesta(0);
    (void)pulsa_orden(*f, 1002);
    EXPECT_EQ(doc.ultima_fase_bloqueada(), 0);
}

TEST_F(VentanasObra, DecimalsChangeRecalculatesTheBudget)
{
    Cpresupuesto& doc = v->documento();
    Cguion guion;
    // The decimals change is checked against a calculated budget, so one is calculated first when
    // automatic calculation is off.
    if (!doc.calculo_automatico())
        ASSERT_EQ(recalcula_presupuesto(doc, 0), 0) << ultimo_error;
    ASSERT_TRUE(doc.calculo_automatico());
    (void)orden_documento(*v, 9201);
    auto* p = dynamic_cast<venCOE*>(v->panel(Cpanel_doc::coeficientes));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(espera_mostrada(p->m_hwnd));
    (void)p->contenedor_pon(900, 909);
    p->carga_pagina();
    EXPECT_STREQ(p->texto_id(2210), std::to_string(doc.ajustes().deci).c_str());
    graba_captura(*p, "venCOE_decimales.png");

    // Amounts without decimals: the budget is calculated again and its total is whole.
    persona().agrega_respuesta(0); // "La modificación de este valor ..."
    ASSERT_EQ(p->cambio(2210, "0", 0), 0) << ultimo_error;
    EXPECT_EQ(doc.ajustes().deci, 0);
    EXPECT_TRUE(doc.calculo_automatico());
    const double total = doc.conceptos().pre(1);
    // With 0 decimals the recalculated total must equal its own rounding, that is, be a whole
    // number.
    EXPECT_EQ(total, std::round(total));
    // A "no" changes nothing.
    persona().agrega_respuesta(1);
    // Answering "no" (1) still returns 0, but the decimals stay at 0.
    EXPECT_EQ(p->cambio(2210, "3", 0), 0);
    EXPECT_EQ(doc.ajustes().deci, 0);
    // ciscat is clamped without a question.
    EXPECT_EQ(p->cambio(2340, "25", 0), 0);
    Cdato d;
    ASSERT_EQ(lee_propiedad(doc, "ciscat", d), 0);
    EXPECT_EQ(d.entero(), 10);
}

TEST_F(VentanasObra, BaseCurrencyChangeScalesOrRollsBack)
{
    Cpresupuesto& doc = v->documento();
    Ccsv& tabla = tabla_monedas();
    // Two currencies are needed so that `otra` differs from `antes`: with base currency 1 it is 2,
    // otherwise 1.
    if (num_monedas(tabla) < 2)
        GTEST_SKIP() << "la tabla de monedas necesita dos monedas";
    Cguion guion;
    (void)orden_documento(*v, 9201);
    auto* p = dynamic_cast<venCOE*>(v->panel(Cpanel_doc::coeficientes));
    ASSERT_NE(p, nullptr);
    const std::int32_t antes = doc.ajustes().monb;
    const std::int32_t otra = antes == 1 ? 2 : 1;
    // Among the lines with the highest price, the lowest id is taken, so a scaling shows clearly
    // in a nonzero value.
    const std::int32_t linea =
        entero(doc, "select min(ide) from rcc where pre=(select max(pre) from rcc)");
    ASSERT_GT(linea, 0);
    const std::string pre = "select pre from rcc where ide=" + std::to_string(linea);
    const double precio = consulta_valor(doc, pre.c_str()).real();

    // The same currency asks nothing.
    EXPECT_EQ(p->cambio(2200, nullptr, antes - 1), 0);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);

    // "Solo cambia" changes only the base currency; "Cambia y modifica" scales the prices.
    persona().agrega_respuesta(1);
    ASSERT_EQ(p->cambio(2200, nullptr, otra - 1), 0) << ultimo_error;
    EXPECT_EQ(doc.ajustes().monb, otra);
    EXPECT_DOUBLE_EQ(consulta_valor(doc, pre.c_str()).real(), precio);
    persona().agrega_respuesta(0);
    ASSERT_EQ(p->cambio(2200, nullptr, antes - 1), 0) << ultimo_error;
    EXPECT_EQ(doc.ajustes().monb, antes);
    // Going back to `antes` with "Cambia y modifica" multiplies prices by rate(antes)/rate(otra);
    // with rates 2 and 4, a price of 10 becomes 5.
    const double factor =
        cambio_moneda(*fila_moneda(tabla, antes)) / cambio_moneda(*fila_moneda(tabla, otra));
    const double escalado = consulta_valor(doc, pre.c_str()).real();
    // The tolerance, 0.1% of the expected value plus 0.01, leaves room for rounding of the stored
    // price.
    EXPECT_NEAR(escalado, precio * factor, std::fabs(precio * factor) * 1e-3 + 0.01);
    ASSERT_NE(escalado, 0);

    // An injected write failure: everything stays as it was, and the error is shown. The
    // line's row becomes unwritable once its price changes: its index entry would need
    // json('x'), which fails.
    char numero[64] = {};
    *std::to_chars(numero, numero + sizeof numero - 1, escalado).ptr = 0; // any locale
    // The partial index applies only where the line's price differs from `escalado`; no row
    // matches yet, so creating it succeeds and only a later price change trips it.
    const std::string indice =
        "create index falla_rcc on rcc (json('x')) where ide=" + std::to_string(linea) +
        " and pre<>" + numero;
    ASSERT_EQ(ejecuta_sql(indice.c_str(), doc), 0) << ultimo_error;
    persona().agrega_respuesta(0); // "Cambia y modifica"
    persona().agrega_respuesta(0); // the error dialog
    // The failed change returns nonzero and leaves both the base currency and the already scaled
    // price untouched.
    EXPECT_NE(p->cambio(2200, nullptr, otra - 1), 0);
    EXPECT_EQ(doc.ajustes().monb, antes);
    EXPECT_DOUBLE_EQ(consulta_valor(doc, pre.c_str()).real(), escalado);
}

TEST_F(VentanasObra, EditPasswordRefusesSqlAndEditModeWithoutIt)
{
    Cpresupuesto& doc = v->documento();
    Cguion guion;
    (void)orden_documento(*v, 9201);
    auto* p = dynamic_cast<venCOE*>(v->panel(Cpanel_doc::coeficientes));
    ASSERT_NE(p, nullptr);
    // Without a password the query page answers.
    (void)p->contenedor_pon(900, 907);
    (void)p->pon_texto_id(704, "select count(*) from con");
    ASSERT_EQ(pulsa_orden(*p, 1004), 0);
    EXPECT_NE(std::string(p->texto_id(706)).find('\n'), std::string::npos);
    graba_captura(*p, "venCOE_sql.png");

    // Set the password: new and confirmation.
    persona().agrega_respuesta(0, "Obra-7clave");
    persona().agrega_respuesta(0, "Obra-7clave");
    ASSERT_EQ(p->cambio(195, nullptr, 0), 0) << ultimo_error;
    ASSERT_TRUE(tiene_clave_edicion(doc));
    (void)p->contenedor_pon(900, 901);
    p->carga_pagina();
    // Once a password exists, field 195 offers to change it.
    EXPECT_NE(std::string(p->texto_id(195)).find("MODIFICAR"), std::string::npos);
    graba_captura(*p, "venCOE_proyecto.png");

    // The SQL page now refuses and runs nothing.
    (void)p->contenedor_pon(900, 907);
    (void)p->pon_texto_id(706, "");
    (void)p->pon_texto_id(704, "delete from con");
    const std::int32_t conceptos = entero(doc, "select count(*) from con");
    // Each of 1004, 1005 and 720 must show exactly one error dialog; no pending answers afterwards
    // proves each dialog consumed its answer.
    for (std::int32_t id : {1004, 1005, 720}) {
        persona().agrega_respuesta(0); // the error dialog
        (void)pulsa_orden(*p, id);
        EXPECT_EQ(persona().respuestas_pendientes(), 0) << id;
    }
    EXPECT_STREQ(ultimo_error,
                 "Esta opción no está disponible.\nEl archivo esta bloqueado para edición");
    // An unchanged count of concepts proves the "delete from con" never ran.
    EXPECT_EQ(entero(doc, "select count(*) from con"), conceptos);

    // Reopened, edit mode needs the password.
    const std::string ruta = doc.archivo;
    edicion(false);
    ASSERT_EQ(v->abre_archivo(ruta.c_str(), ""), 0) << ultimo_error;
    ASSERT_FALSE(v->documento().modo_edicion);
    // Command 310 with parameter 1 asks for edit mode; a wrong password gets an error dialog and
    // leaves the project read-only.
    Cmensaje edita(v->m_hwnd, WM_ORDEN, 310, 1, 310);
    persona().agrega_respuesta(0, "otra");
    persona().agrega_respuesta(0); // the error dialog
    (void)v->mensaje(edita);
    EXPECT_FALSE(v->documento().modo_edicion);
    persona().agrega_respuesta(0, "Obra-7clave");
    (void)v->mensaje(edita);
    EXPECT_TRUE(v->documento().modo_edicion);
}

TEST_F(VentanasObra, ImportInformationAfterADrop)
{
    // A second anchor is dropped; without it the test skips.
    const std::string bc3 = carpeta_anclas() + "/pycost__test_file_06.bc3";
    if (!std::filesystem::exists(bc3))
        GTEST_SKIP() << bc3;
    const std::int32_t antes = modo_importacion_fijo;
    // The import mode is fixed only around the drop and restored right after, so later tests see
    // the old value.
    modo_importacion_fijo = 1;
    (void)v->suelta_archivos((bc3 + "|").c_str());
    modo_importacion_fijo = antes;
    auto* i = dynamic_cast<venINFBC3*>(v->panel(Cpanel_doc::otro26));
    ASSERT_NE(i, nullptr) << ultimo_error;
    ASSERT_TRUE(espera_mostrada(i->m_hwnd));
    EXPECT_FALSE(i->censo().empty());
    EXPECT_EQ(i->lista_numero(400), 12);
    // List 500 has one row more than the entries of censo().
    EXPECT_EQ(i->lista_numero(500), static_cast<std::int32_t>(i->censo().size()) + 1);
    graba_captura(*i, "venINFBC3.png");
    for (std::int32_t pagina : {103, 104}) {
        (void)i->contenedor_pon(100, pagina);
        graba_captura(*i, pagina == 103 ? "venINFBC3_conceptos.png" : "venINFBC3_decimales.png");
    }
}

TEST_F(VentanasObra, TransferModesEditTheProgramsOptions)
{
    (void)orden_documento(*v, 9300);
    // Command 9300 opens the transfer-modes window, found afterwards through abre_modos_traslada.
    venTRA* t = abre_modos_traslada(*v);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(espera_mostrada(t->m_hwnd));
    Ctraslada& modos = modos_traslado();
    // modos_traslado() returns the program-wide modes by reference, so a copy is kept and put back
    // at the end for the tests that follow.
    const Ctraslada antes = modos;
    (void)t->pon_marca_id(230, 0);
    (void)pulsa_orden(*t, 230);
    EXPECT_EQ(modos.mpre, 0);
    (void)t->pon_marca_id(401, 1);
    (void)pulsa_orden(*t, 401);
    EXPECT_EQ(modos.mmed, 2);
    graba_captura(*t, "venTRA.png");
    (void)pulsa_orden(*t, 1000); // "Lee originales"
    EXPECT_EQ(modos.mpre, 1);
    EXPECT_EQ(t->lee_marca_id(230), 1);
    modos = antes;
    (void)envia_mensaje(t->m_hwnd, WM_CLOSE, 0, 0);
}

TEST_F(VentanasObra, BackupRestoreOpensTheSecondCopy)
{
    const std::filesystem::path carpeta =
        std::filesystem::path(obra.ruta()).parent_path() / "copias";
    std::filesystem::create_directories(carpeta);
    (void)inigraba("copSegur", "directorio", carpeta.c_str());
    (void)inigraba_entero("copSegur", "copComprimida", 0);
    (void)inigraba_entero("copSegur", "copAutomatica", 1);
    const std::string ruta = v->documento().archivo;
    // The project leaves edit mode and is closed before it is copied.
    edicion(false);
    (void)v->documento().cierra();
    const auto hora = std::filesystem::last_write_time(ruta);
    for (int i = 0; i < 3; ++i) {
        // A backup is skipped when the file's time is that of the last one.
        std::filesystem::last_write_time(ruta, hora + std::chrono::seconds(10 * (i + 1)));
        std::string salida;
        ASSERT_EQ(copia_seguridad(ruta.c_str(), salida), 0) << i << ultimo_error;
    }
    ASSERT_EQ(v->abre_archivo(ruta.c_str(), ""), 0) << ultimo_error;
    (void)orden_documento(*v, 9015);
    venCOP* c = abre_copias(*v);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->copias().numero(), 3);
    ASSERT_TRUE(espera_mostrada(c->m_hwnd));
    graba_captura(*c, "venCOP.png");
    // The second copy is chosen by row 1 of list 600 and opened with command 1000; the window must
    // then be on that copy's path.
    const std::string segunda = c->copias().texto(1);
    (void)c->lista_pon_actual(600, 1);
    (void)pulsa_orden(*c, 1000);
    EXPECT_EQ(v->documento().archivo, segunda);
    EXPECT_TRUE(v->documento().abierto);
    EXPECT_EQ(inilee_entero("copSegur", "copAutomatica", 0), 1);
    EXPECT_TRUE(std::filesystem::exists(segunda)); // the backup itself is kept
}

TEST_F(VentanasObra, ErpScriptFillsTheGridAndTransfersTheSelection)
{
    Cpresupuesto& doc = v->documento();
    const std::filesystem::path informes = std::filesystem::path(obra.ruta()).parent_path() / "inf";
    std::filesystem::create_directories(informes);
    // A concept with tip above 1 is given to the script as the id it returns from a query and a
    // transfer.
    const std::int32_t ide = entero(doc, "select min(ide) from con where tip>1");
    ASSERT_GT(ide, 0);
    // For n==0 the script's query gives the two entries "Obras|Partidas"; otherwise it gives two
    // rows split by ~, the first with an escaped apostrophe.
    std::ofstream(informes / "erp.xjs")
        << "var datos='';\n"
           "function conectar() { variables(); datos='Conectado a '+archivo; }\n"
           "function consultar(d, n) { variables();\n"
           "  datos = n==0 ? 'Obras|Partidas' : '"
        << ide
        << "|2|0|20240101|P01|Partida d\\'obra~9|2|0|0|P02|Otra'; }\n"
           "function trasladar(d, filas, prueba) { datos = prueba ? 'Prueba: '+filas : '"
        << ide
        << "'; }\n"
           "function sincronizar(n) { datos='sincronizado '+n; }\n";
    // The window looks for erp.xjs in the reports folder; the folder is emptied again at the end.
    pon_carpeta_informes(informes.c_str());
    Cguion guion;
    (void)orden_documento(*v, 8310);
    auto* e = dynamic_cast<venERP*>(v->panel_pre(Cpanel_pre::PLS));
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(espera_mostrada(e->m_hwnd));
    (void)e->pon_texto_id(110, "C:\\erp\\datos.pls");

    // Without trust nothing runs.
    persona().agrega_respuesta(1); // the trust question: no
    persona().agrega_respuesta(0); // the error dialog
    (void)pulsa_orden(*e, 1000);
    EXPECT_FALSE(e->conectado());
    pon_confianza(doc.archivo.c_str(), true);
    (void)pulsa_orden(*e, 1000);
    ASSERT_TRUE(e->conectado()) << ultimo_error;
    // The script's conectar() builds this text from the path typed in field 110.
    EXPECT_STREQ(e->texto_id(130), "Conectado a C:\\erp\\datos.pls");

    (void)e->contenedor_pon(900, 905);
    (void)pulsa_orden(*e, 900);
    EXPECT_EQ(e->lista_numero(580), 2);
    (void)e->lista_pon_actual(580, 0);
    (void)pulsa_orden(*e, 580);
    ASSERT_EQ(e->filas().size(), 2u);
    // The apostrophe in "d'obra" comes back as the byte \xB4.
    EXPECT_NE(e->filas()[0].find("d\xB4obra"), std::string::npos); // apostrophe replaced
    EXPECT_EQ(e->lista_numero(500), 2);
    graba_captura(*e, "venERP.png");

    (void)e->lista_pon_actual(500, 0);
    (void)pulsa_orden(*e, 591); // test: the report goes to the synchronisation page
    EXPECT_EQ(e->contenedor_valor(900), 907);
    EXPECT_NE(std::string(e->texto_id(700)).find("Prueba: "), std::string::npos);
    (void)e->contenedor_pon(900, 905);
    (void)pulsa_orden(*e, 900);
    (void)e->lista_pon_actual(500, 0);
    (void)pulsa_orden(*e, 590);
    EXPECT_EQ(v->cabecera_seleccion(), "Conexión ERP");
    pon_carpeta_informes("");
    // Trust in the file is withdrawn, so later tests start without it.
    pon_confianza(doc.archivo.c_str(), false);
}

TEST_F(VentanasObra, ProjectCheckCorrectsStoredMeasurementQuantities)
{
    Cpresupuesto& doc = v->documento();
    // Only lines with a measurement are checked; without one the anchor gives 0 and the test
    // skips.
    const std::int32_t linea = entero(doc, "select min(ide) from rcc where med is not null");
    if (linea == 0)
        GTEST_SKIP() << "el ancla no trae mediciones";
    const std::string can = "select can from rcc where ide=" + std::to_string(linea);
    const double bien = consulta_valor(doc, can.c_str()).real();
    // The stored quantity is made wrong by 1000; the check must bring it back to within 1e-6 of
    // its value and report a measurement correction.
    const std::string mal = "update rcc set can=can+1000 where ide=" + std::to_string(linea);
    ASSERT_EQ(ejecuta_sql(mal.c_str(), doc), 0) << ultimo_error;
    Cchequeo r;
    ASSERT_EQ(chequea_proyecto(doc, r), 0) << ultimo_error;
    EXPECT_NEAR(consulta_valor(doc, can.c_str()).real(), bien, 1e-6);
    EXPECT_NE(r.texto.find("Medici"), std::string::npos) << r.texto;
}
