// The concept panel base on a project imported from the shared anchor: the concept page's
// layout, the notifications of the document window and the pending concept, locks, the copy
// of a field from the parallel panel, the transfer to the parallel window and the web address.
#include "app/windows/venCON.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/budget/tabtip.h"
#include "app/db/consultas.h"
#include "app/windows/logotipo.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/tests/panel_prueba.h"
#include "app/windows/venPRE.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/programa.h"
#include "framework/ui/Cedita.h"
#include "framework/ui/iconos.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/venB.h"
#include "platform/ado/Valor.h"

namespace
{

// Unit items of the anchor are concepts of type 2 ("Elemento constructivo").
constexpr std::int32_t TIPO_ELEMENTO = 2;

// Runs the query with the type bound to the single placeholder and keeps at most n ids in code
// order, so with n = 3 and ten matching concepts the first three codes come back. If fewer exist,
// the vector is shorter. A failed query records a test failure and returns whatever was collected.
std::vector<std::int32_t> conceptos_tipo(Cpresupuesto& doc, std::int32_t tipo, int n)
{
    Clis l{4};
    const ado::Valor p[] = {ado::Valor(tipo)};
    EXPECT_EQ(consulta_enteros("select ide from con where tip=? order by cod", doc, l, p), 0);
    std::vector<std::int32_t> r;
    // Both bounds are checked on every pass, so an empty result or n = 0 leaves the loop at once
    // with an empty vector.
    for (int i = 0; i < l.numero() && static_cast<int>(r.size()) < n; ++i)
        r.push_back(*l.elemento<std::int32_t>(i));
    return r;
}

// The control id of the form field that shows a field of the concept.
std::int32_t control_campo(venCON& p, const char* campo)
{
    // Scans the form's routes and returns the control of the first one whose last link carries the
    // given field name. Routes with no last link or no name are skipped. Zero means no route ends
    // in that field, which the tests check with ASSERT_NE before using the id.
    for (const Cruta& r : p.formulario().rutas)
        if (r.ultimo && r.ultimo->nombre && std::strcmp(r.ultimo->nombre, campo) == 0)
            return r.control;
    return 0;
}

// A command or field change as the panel's controls send it.
std::intptr_t orden(venCON& p, std::int32_t id, const char* texto = nullptr)
{
    // The id goes out twice, as the command word and as the trailing id argument, and the text
    // pointer travels as the other parameter. The call goes straight to the panel's handler and
    // its result comes back unchanged. The text must stay alive for the whole call. Commands that
    // carry no text pass null.
    Cmensaje m(p.m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id),
               reinterpret_cast<std::intptr_t>(texto), id);
    return p.mensaje(m);
}

// A budget window on the anchor with a panel of unit items.
class PanelConcepto : public Cventana_ancla<>
{
protected:
    // The base class opens the anchor window first. When it did not open, the fixture returns at
    // once and p stays null.
    void SetUp() override
    {
        Cventana_ancla::SetUp();
        if (!abierta())
            return;
        // The ASSERT stops the test here if the panel could not be built, so no test body runs
        // with a null p.
        p = nuevo_panel(*v);
        ASSERT_NE(p, nullptr);
    }
    // Builds a type-2 panel showing the unit and price fields. A panel whose construction returns
    // nonzero is deleted here and null is returned. Otherwise the panel is shown and resized to
    // 520 by 300 at its current position, so snapshot comparisons always see the same size. The
    // parallel-panel tests reuse this function on a second window.
    static panPRU* nuevo_panel(venDOC& ventana)
    {
        auto* panel = new panPRU(ventana, TIPO_ELEMENTO, "CAMPO(con.uni) CAMPO(con.pre)");
        // Any nonzero result from construye counts as failure. Deleting at this point leaves no
        // half-built panel attached to the window.
        if (panel->construye() != 0) {
            delete panel;
            return nullptr;
        }
        panel->muestra();
        // The window's own x and y are passed back, so only the size changes.
        if (QWidget* w = widget_ventana(panel->m_hwnd))
            panel->mueve(w->x(), w->y(), 520, 300, true, true);
        return panel;
    }

    panPRU* p = nullptr; // deleted by the window's panels
};

} // namespace

// Unlike the fixture tests, this one builds its own window, because it creates a venCON on the
// stack for each type and checks the registry as each one comes and goes.
TEST(venCON, ConceptPageLayoutIsByteForByte)
{
    Cobra_ancla obra;
    REQUIERE_ANCLA(obra);
    Cmarco_ventanas m;
    ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", ""), 0);
    venDOC* v = ventana_documento(&m.marco, 0);
    // Banks have no classes; unit items have two.
    struct Caso {
        std::int32_t tipo;
        const char* texto;
    };
    // The type-2 text is the type-11 text with one extra line, the CAMPO(_cla) field, placed
    // before the code field. That extra line is the only difference the test relies on.
    const Caso casos[] = {
        {11, "910  30000:TV,'&Concepto'\n30000,T,,,:0  CAMPO(con.cod)\n"
             "30000,T,,,:0  CAMPO(con.res)\n30000  30001:Gb2f0,,100:0,104:m\n30000 N,,,-1\n"},
        {2, "910  30000:TV,'&Concepto'\n30000,T,,,:0:m  CAMPO(_cla)\n"
            "30000,T,,,:0  CAMPO(con.cod)\n30000,T,,,:0  CAMPO(con.res)\n"
            "30000  30001:Gb2f0,,100:0,104:m\n30000 N,,,-1\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // The panel registers itself in the document's type registry while it is being built.
        // Because it lives on the stack, each loop pass also destroys it, which the check after
        // the loop depends on.
        venCON panel(*v, c.tipo, nullptr);
        EXPECT_EQ(v->documento().tipos().ventana(c.tipo), &panel);
        std::string l;
        panel.cabecera_concepto(l);
        EXPECT_EQ(l, c.texto);
        EXPECT_EQ(panel.id_logotipo(), 30001);
    }
    // The panel left the registry with its destruction.
    EXPECT_EQ(v->documento().tipos().ventana(2), nullptr);
}

TEST_F(PanelConcepto, FollowsTheWindowUntilToldToShowAConcept)
{
    const std::vector<std::int32_t> c = conceptos_tipo(v->documento(), TIPO_ELEMENTO, 3);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(v->documento().tipos().ventana(TIPO_ELEMENTO), p);
    // The title is "Cubrel1 - " followed by the type's summary as the registry returns it for type
    // 2.
    EXPECT_STREQ(texto_ventana_sis(p->m_hwnd).c_str(),
                 ("Cubrel1 - " + std::string(v->documento().tipos().resumen(2, 0, false))).c_str());

    // Change code 0: the owner window's current reference.
    v->situa_concepto(c[0]);
    // Placing the window on a concept, which sends change code 0, makes the panel read that
    // concept. Its id is appended to leidos.
    EXPECT_EQ(p->concepto(), c[0]);
    EXPECT_EQ(p->leidos.back(), c[0]);
    EXPECT_NE(std::string(p->texto_id(4)).find(v->documento().conceptos().texto_clave1(c[0])),
              std::string::npos);
    // Control 2 reads 0 while the panel merely follows the window.
    EXPECT_EQ(p->lee_marca_id(2), 0);

    // 2222 fixes the panel on a concept; code 0 no longer moves it.
    ASSERT_EQ(v->muestra_concepto(c[1], true, false), 1);
    // muestra_concepto with true fixes the panel, so concept_fijo and the shown concept both
    // become c[1].
    EXPECT_EQ(p->concepto(), c[1]);
    EXPECT_EQ(p->concepto_fijo(), c[1]);
    EXPECT_EQ(p->lee_marca_id(2), 1);
    // While the panel is fixed, moving the window to c[2] is ignored. The next line checks that
    // the panel still shows c[1].
    v->situa_concepto(c[2]);
    EXPECT_EQ(p->concepto(), c[1]);
    // The same concept again only refreshes: nothing is read again.
    const size_t leidos = p->leidos.size();
    ASSERT_EQ(v->muestra_concepto(c[1], true, false), 1);
    // Comparing the size of leidos before and after shows that asking for the shown concept again
    // only refreshes: no new read is recorded.
    EXPECT_EQ(p->leidos.size(), leidos);

    // A page button releases it and makes it the window's current concept.
    EXPECT_EQ(orden(*p, 1000), 1);
    // Button 1000 releases the fixed concept and hands it to the window, so the window's current
    // concept becomes c[1] and the panel keeps showing it.
    EXPECT_EQ(p->concepto_fijo(), 0);
    EXPECT_EQ(v->concepto_actual(), c[1]);
    EXPECT_EQ(p->concepto(), c[1]);

    // 3333: the current relation.
    ASSERT_EQ(v->muestra_relacion(c[2], true, false), 1);
    // muestra_relacion fixes the panel on a relation instead, so relacion_fija becomes c[2].
    EXPECT_EQ(p->concepto(), c[2]);
    EXPECT_EQ(p->relacion_fija(), c[2]);
    EXPECT_NE(p->lee_marca_id(2), 0); // a two-state button: pressed for a relation too

    // A chapter has no unit item of its own: the panel keeps what it shows.
    const std::vector<std::int32_t> capitulos = conceptos_tipo(v->documento(), 1, 1);
    // The chapter comes from type 1, the first one in code order. The assert guards the index on
    // the next line.
    ASSERT_FALSE(capitulos.empty());
    v->situa_concepto(capitulos[0]);
    // Moving the window to a concept of another type leaves the panel on c[2].
    EXPECT_EQ(p->concepto(), c[2]);

    // 1111 refreshes without changing the concept.
    v->refresca_panel_tipo(TIPO_ELEMENTO);
    // The refresh keeps the concept, so the panel is still on c[2].
    EXPECT_EQ(p->concepto(), c[2]);
}

// Mode 1 empties the form and ignores window notifications. Mode 2 shows field codes. Button 1000
// returns the panel to mode 0 and picks up the window's concept.
TEST_F(PanelConcepto, SearchModeSuspendsNotificationsAndEmptiesTheFields)
{
    const std::vector<std::int32_t> c = conceptos_tipo(v->documento(), TIPO_ELEMENTO, 2);
    v->situa_concepto(c[0]);
    const std::int32_t res = control_campo(*p, "res");
    ASSERT_NE(res, 0);
    EXPECT_STRNE(p->texto_id(res), "");
    // Mode 1 clears the summary field and writes the mode text into control 4, which checks
    // against the exact string below.
    p->pon_modo(1);
    EXPECT_EQ(p->modo(), 1);
    EXPECT_STREQ(p->texto_id(res), "");
    EXPECT_STREQ(p->texto_id(4), "MODO: Búsqueda en propiedades (F1 o F2)");
    v->situa_concepto(c[1]);
    // The move to c[1] made while in mode 1 never reached the panel.
    EXPECT_EQ(p->concepto(), c[0]);
    p->pon_modo(2);
    EXPECT_STREQ(p->texto_id(4), "MODO: Códigos de campo");
    // In mode 2 the summary control is no longer empty; its contents are not checked.
    EXPECT_STRNE(p->texto_id(res), "");
    // The page buttons end the field-code mode.
    EXPECT_EQ(orden(*p, 1000), 1);
    // After button 1000 the mode is back to 0, and the panel takes c[1], the window concept it
    // skipped while in mode 1.
    EXPECT_EQ(p->modo(), 0);
    EXPECT_EQ(p->concepto(), c[1]);
}

TEST_F(PanelConcepto, ALockedConceptIsNotEditableInEditMode)
{
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0) << ultimo_error;
    // The document's bloqueo flag is set before the refresh, so the window refresh and the panel
    // see both the flag and edit mode together.
    doc.bloqueo = 1;
    v->actualiza(4);
    // Uses the first unit item in code order.
    const std::int32_t c = conceptos_tipo(doc, TIPO_ELEMENTO, 1)[0];
    v->situa_concepto(c);
    ASSERT_EQ(p->concepto(), c);
    EXPECT_EQ(p->editable(), 1);
    const std::int32_t res = control_campo(*p, "res");
    ASSERT_NE(res, 0);
    // An edit sent through orden returns 0 on success and is written to the concept at once, as
    // the read-back of res shows.
    ASSERT_EQ(orden(*p, res, "muro nuevo"), 0) << ultimo_error;
    EXPECT_STREQ(doc.conceptos().res(c), "muro nuevo");

    // The lock button asks, and the locked concept is read-only even in edit mode.
    {
        // The script object lives only for this block. The answer queued here therefore serves
        // only the lock button's question.
        Cguion g;
        persona().agrega_respuesta(0);
        EXPECT_EQ(orden(*p, 8), 1);
    }
    // After the answer the concept's blo field is nonzero, and the panel reports it as not
    // editable.
    EXPECT_NE(doc.conceptos().blo(c), 0);
    EXPECT_EQ(p->editable(), 0);
    // The tooltip of button 8 now contains "Bloqueado el"; the rest of the text is not checked.
    EXPECT_NE(std::string(dynamic_cast<venB&>(*p->hijo(8)).m_tip.texto()).find("Bloqueado el"),
              std::string::npos);
    {
        Cguion g;
        persona().agrega_respuesta(0); // the refusal's message
        (void)orden(*p, res, "otro texto");
    }
    // The summary keeps the earlier text, which shows the refused edit wrote nothing.
    EXPECT_STREQ(doc.conceptos().res(c), "muro nuevo");

    // Unlocking gives the edits back.
    {
        Cguion g;
        persona().agrega_respuesta(0);
        // Pressing button 8 a second time, again with answer 0, clears blo.
        EXPECT_EQ(orden(*p, 8), 1);
    }
    EXPECT_EQ(doc.conceptos().blo(c), 0);
    EXPECT_EQ(p->editable(), 1);
}

// Typing a single comma into a field copies the value that the parallel window's panel of the same
// type shows in that field.
TEST_F(PanelConcepto, CommaCopiesTheFieldFromTheParallelPanel)
{
    Cobra_ancla otra("otra.qub");
    // The second anchor opens as window index 1. The next assert checks that the two windows name
    // each other as parallel.
    ASSERT_EQ(abre_ventana_documento(&m.marco, 1, otra.ruta().c_str(), "", ""), 0);
    venDOC* w = ventana_documento(&m.marco, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->paralela(), v);
    // The same builder gives the parallel window a panel of the same type, which is the source of
    // the copy.
    panPRU* q = nuevo_panel(*w);
    ASSERT_NE(q, nullptr);
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0);
    v->actualiza(4);
    const std::vector<std::int32_t> c = conceptos_tipo(doc, TIPO_ELEMENTO, 2);
    const std::vector<std::int32_t> d = conceptos_tipo(w->documento(), TIPO_ELEMENTO, 2);
    v->situa_concepto(c[0]);
    w->situa_concepto(d[1]);
    const std::int32_t res = control_campo(*p, "res");
    const std::string paralelo = w->documento().conceptos().res(d[1]);
    // The two summaries must differ, or the copy could not be seen.
    ASSERT_NE(paralelo, doc.conceptos().res(c[0]));
    // The parallel panel shows the value that will be copied.
    EXPECT_STREQ(q->texto_id(res), paralelo.c_str());
    // The comma is sent as the field's new text. The result must be 0.
    ASSERT_EQ(orden(*p, res, ","), 0) << ultimo_error;
    EXPECT_EQ(std::string(doc.conceptos().res(c[0])), paralelo);
    // Both the stored concept and the panel's own field now hold the copied text.
    EXPECT_STREQ(p->texto_id(res), paralelo.c_str());
}

// Each failed transfer leaves its reason in ultimo_error. The conditions are met one by one in
// order: the parallel file is open, it is in edit mode, the parallel window has a panel of the
// same type, and that panel shows a concept. Only then is the bank row copied.
TEST_F(PanelConcepto, TransferToTheParallelWindowChecksEachCondition)
{
    // Banks: the record of the type is the bank's own row.
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0);
    // A bank panel (type 11) built by hand. A nonzero result from construye stops the test.
    auto* b = new panPRU(*v, 11, "CAMPO(bansuc) CAMPO(bancue)");
    ASSERT_EQ(b->construye(), 0) << ultimo_error;
    const std::int32_t banco = doc.conceptos().crea(11, 0, "BANCO1");
    ASSERT_GT(banco, 0) << ultimo_error;
    ASSERT_EQ(doc.graba_campo("ban", banco, "bansuc", Cdato::Cdato_texto("0049-1500")), 0)
        << ultimo_error;
    v->situa_concepto(banco);
    ASSERT_EQ(b->concepto(), banco);
    // The first refusal comes before any second window exists.
    EXPECT_NE(b->traslada_paralelo(), 0);
    EXPECT_STREQ(ultimo_error, "No está abierto el archivo paralelo");
    Cobra_ancla otra("otra.qub");
    ASSERT_EQ(abre_ventana_documento(&m.marco, 1, otra.ruta().c_str(), "", ""), 0);
    venDOC* w = ventana_documento(&m.marco, 1);
    // The second window is open but read-only, so the refusal moves on to the edit-mode condition.
    EXPECT_NE(b->traslada_paralelo(), 0);
    EXPECT_STREQ(ultimo_error, "El archivo paralelo no está en edición");
    Cpresupuesto& destino = w->documento();
    ASSERT_EQ(destino.cambia_modo(1, 0), 0);
    EXPECT_NE(b->traslada_paralelo(), 0);
    EXPECT_STREQ(ultimo_error, "No está abierta la ventana paralela");
    // Now the parallel window has a type-11 panel, but that panel has no concept yet.
    auto* q = new panPRU(*w, 11, "CAMPO(bansuc) CAMPO(bancue)");
    ASSERT_EQ(q->construye(), 0) << ultimo_error;
    EXPECT_NE(b->traslada_paralelo(), 0);
    EXPECT_STREQ(ultimo_error, "No hay concepto seleccionado en la ventana paralela");
    const std::int32_t otro = destino.conceptos().crea(11, 0, "BANCO9");
    ASSERT_GT(otro, 0) << ultimo_error;
    w->situa_concepto(otro);
    ASSERT_EQ(q->concepto(), otro);
    // The transfer succeeds and writes the source's bansuc into the destination bank row.
    ASSERT_EQ(b->traslada_paralelo(), 0) << ultimo_error;
    Cdato s;
    ASSERT_EQ(destino.tabla("ban")->valor_campo("bansuc", otro, s), 0);
    EXPECT_STREQ(s.texto(), "0049-1500");
    // The parallel panel was told to show the new values.
    EXPECT_STREQ(q->texto_id(control_campo(*q, "bansuc")), "0049-1500");
}

TEST_F(PanelConcepto, WebFieldOpensOnlyWebAndFileAddresses)
{
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0);
    // A type-5 panel with the web and mail fields. The new entity gets a web address but no mail
    // address.
    auto* e = new panPRU(*v, 5, "CAMPO(web) CAMPO(ele)");
    ASSERT_EQ(e->construye(), 0) << ultimo_error;
    const std::int32_t ent = doc.conceptos().crea(5, 0, "PROV1");
    ASSERT_GT(ent, 0) << ultimo_error;
    ASSERT_EQ(doc.graba_campo("ent", ent, "web", Cdato::Cdato_texto("javascript:alert(1)")), 0)
        << ultimo_error;
    v->situa_concepto(ent);
    ASSERT_EQ(e->concepto(), ent);
    // A javascript: address makes abre_web return DIRECCION_NO_PERMITIDA and leaves the message in
    // ultimo_error.
    EXPECT_EQ(e->abre_web(), DIRECCION_NO_PERMITIDA);
    EXPECT_NE(std::string(ultimo_error).find("Dirección no permitida"), std::string::npos);
    // No address to mail to.
    EXPECT_NE(e->envia_correo(), 0);
    EXPECT_STREQ(ultimo_error, "No hay dirección de correo");
}

TEST(Logotipo, PaintsTheButtonFaceAndCentresTheLogo)
{
    // The box is filled black first, so any pixel the paint call misses shows up as black and
    // fails its check.
    QImage caja(100, 100, QImage::Format_RGB32);
    caja.fill(Qt::black);
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(QColor(255, 0, 0));
    {
        // The painter's scope ends before any pixel is read, so the painting is finished before
        // the checks.
        QPainter p(&caja);
        pinta_logotipo(p, caja.width(), caja.height(), &logo);
    }
    // The expected button face colour is 212, 208, 200.
    const QRgb cara = qRgb(212, 208, 200);
    const QRgb rojo = qRgb(255, 0, 0);
    // (96 - 20) / 2 + 2 = 40, (96 - 10) / 2 + 2 = 45.
    EXPECT_EQ(caja.pixel(0, 0), cara);
    // The logo is 20 by 10, so red should cover x 40 to 59 and y 45 to 54. The pixels checked sit
    // on each side of those edges.
    EXPECT_EQ(caja.pixel(39, 45), cara);
    EXPECT_EQ(caja.pixel(40, 45), rojo);
    EXPECT_EQ(caja.pixel(59, 54), rojo);
    EXPECT_EQ(caja.pixel(60, 54), cara);
    EXPECT_EQ(caja.pixel(99, 99), cara);
    // Without a logo the box is only the button face.
    caja.fill(Qt::black);
    {
        QPainter p(&caja);
        // With a null logo the call only paints the face. The centre pixel proves nothing else was
        // drawn.
        pinta_logotipo(p, caja.width(), caja.height(), nullptr);
    }
    EXPECT_EQ(caja.pixel(50, 50), cara);
}

TEST_F(PanelConcepto, LogoBoxImportsAndRemovesInEditModeOnly)
{
    Cpresupuesto& doc = v->documento();
    const std::int32_t c = conceptos_tipo(doc, TIPO_ELEMENTO, 1)[0];
    v->situa_concepto(c);
    ASSERT_EQ(p->concepto(), c);
    // The logo box control must exist and have a window, because the clicks are sent to it.
    const std::int32_t caja = p->id_logotipo();
    ASSERT_NE(caja, 0);
    ASSERT_NE(p->hwnd_hijo(caja), nullptr);
    // Sends the given mouse-button message as if it came from the logo box, with the box id as the
    // control, and returns the handler's result.
    auto clic = [&](std::uint32_t boton) {
        Cmensaje m(p->hwnd_hijo(caja), boton, 0, 0, caja);
        return p->mensaje(m);
    };
    // Two pictures to import.
    prueba_bc3::Ccarpeta carpeta;
    std::vector<std::string> archivos;
    // Writes two 30 by 20 images, one blue and one green, into a temporary folder so they can be
    // imported.
    for (const char* n : {"azul.png", "verde.png"}) {
        QImage i(30, 20, QImage::Format_RGB32);
        i.fill(std::strcmp(n, "azul.png") == 0 ? QColor(0, 0, 255) : QColor(0, 160, 0));
        const std::string ruta = carpeta.ruta() + "/" + n;
        ASSERT_TRUE(i.save(QString::fromStdString(ruta)));
        archivos.push_back(ruta);
    }
    // Counts the concept's rows in rcg, bound as a parameter. Each imported picture adds one row.
    auto graficos = [&] {
        const ado::Valor pc[] = {ado::Valor(c)};
        return entero_sql(doc, "select count(*) from rcg where con=?", pc);
    };
    // Read-only: clicks do nothing.
    EXPECT_EQ(clic(WM_LBUTTONUP), 1);
    // In read-only mode the click is still handled and returns 1, but no graphic row appears.
    EXPECT_EQ(graficos(), 0);

    ASSERT_EQ(doc.cambia_modo(1, 0), 0);
    v->actualiza(4);
    ASSERT_EQ(p->editable(), 1);
    // Each import queues two answers: the file dialog tagged "abrir" gets the picture's path, and
    // one more question gets answer 0.
    for (const std::string& a : archivos) {
        Cguion g;
        persona().agrega_respuesta(0, a.c_str(), "abrir");
        persona().agrega_respuesta(0);
        (void)clic(WM_LBUTTONUP);
    }
    EXPECT_EQ(graficos(), 2);
    const ado::Valor pc[] = {ado::Valor(c)};
    // Position 0 holds verde.png, the second picture imported. So the newer picture goes first,
    // and position 1 holds the other one.
    const std::int32_t primero = entero_sql(doc, "select gra from rcg where con=? and pos=0", pc);
    EXPECT_STREQ(doc.tabla("gra")->texto_clave1(primero), "verde.png");
    EXPECT_EQ(entero_sql(doc, "select count(*) from rcg where con=? and pos=1", pc), 1);
    const QImage imagen = imagen_grafico(doc, primero);
    ASSERT_FALSE(imagen.isNull());
    // The stored picture decodes back to green pixels, so the image data itself was saved and not
    // just its name.
    EXPECT_EQ(imagen.pixel(5, 5), qRgb(0, 160, 0));
    (void)p->contenedor_pon(910, p->id_logotipo() - 1);
    EXPECT_EQ(compara_panel(*p, "panel_logotipo.png"), "");

    // Removing asks, then every graphic relation of the concept goes.
    {
        Cguion g;
        persona().agrega_respuesta(1);
        // Answer 1 turns down the removal. The handler still returns 1, and both rows stay.
        EXPECT_EQ(clic(WM_RBUTTONUP), 1);
    }
    EXPECT_EQ(graficos(), 2);
    {
        Cguion g;
        persona().agrega_respuesta(0);
        EXPECT_EQ(clic(WM_RBUTTONUP), 1);
    }
    // Answer 0 accepts the removal, and both relations of the concept are deleted.
    EXPECT_EQ(graficos(), 0);
}

TEST_F(PanelConcepto, FollowUpTagsGoToTheSelectedRowsOfTheWindow)
{
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0);
    v->actualiza(4);
    ASSERT_GE(v->lineas().numero(), 3);
    // Rows 0 and 2 are selected, leaving row 1 as the row that must stay untouched.
    v->pon_seleccion({0, 2});
    const std::vector<std::int32_t> l = v->lineas_seleccion();
    ASSERT_EQ(l.size(), 2u);
    // Reads the mrc column of an rcc line, bound by its id.
    auto marca = [&](std::int32_t linea) {
        const ado::Valor q[] = {ado::Valor(linea)};
        return entero_sql(doc, "select mrc from rcc where ide=?", q);
    };
    // Command 2006 writes tag 2 on each selected line.
    EXPECT_EQ(orden(*p, 2006), 1); // tag 2
    EXPECT_EQ(marca(l[0]), 2);
    EXPECT_EQ(marca(l[1]), 2);
    // Row 1, which is not selected, still has tag 0.
    EXPECT_EQ(marca(*v->lineas().elemento<std::int32_t>(1)), 0);
    // The icon text of button 3 is compared against a fixed reference after the tag is set.
    EXPECT_STREQ(dynamic_cast<venB&>(*p->hijo(3)).m_icono.texto(), "\xA1\xA1"
                                                                   "01061616BAR3");
    // Command 2012 clears the tag on the selected lines.
    EXPECT_EQ(orden(*p, 2012), 1); // no tag
    EXPECT_EQ(marca(l[0]), 0);
    EXPECT_EQ(marca(l[1]), 0);
}

TEST_F(PanelConcepto, SearchInPropertiesBecomesTheWindowsSelection)
{
    const std::int32_t cod = control_campo(*p, "cod");
    ASSERT_NE(cod, 0);
    p->pon_modo(1);
    (void)p->pon_texto_id(cod, "09_VAR_01*");
    // In mode 1, button 1000 turns the typed pattern into the window's selection instead of
    // leaving search mode.
    EXPECT_EQ(orden(*p, 1000), 1);
    const Cfiltro_ruta& f = v->seleccion_sql();
    ASSERT_FALSE(f.sql.empty()) << ultimo_error;
    // The selection's title is "var2".
    EXPECT_EQ(v->titulo_seleccion(), "var2");
    // What was typed travels as a parameter, never inside the statement.
    EXPECT_EQ(f.sql.find("09_VAR"), std::string::npos);
    ASSERT_FALSE(f.parametros.empty());
    // The search is still a search: the panel stays in its mode.
    EXPECT_EQ(p->modo(), 1);
}

TEST_F(PanelConcepto, ReopeningTheDatabaseKeepsThePanelInTheRegistry)
{
    // Sends command 9003 straight to the window's handler. After it, the document is no longer
    // open.
    Cmensaje cierra(v->m_hwnd, WM_ORDEN, 9003, 0, 9003);
    (void)v->mensaje(cierra);
    ASSERT_FALSE(v->documento().abierto);
    // Reopens the same anchor file. The registry must still point at the same panel object.
    ASSERT_EQ(v->abre_archivo(obra.ruta().c_str(), ""), 0) << ultimo_error;
    EXPECT_EQ(v->documento().tipos().ventana(TIPO_ELEMENTO), p);
    const std::int32_t c = conceptos_tipo(v->documento(), TIPO_ELEMENTO, 1)[0];
    v->situa_concepto(c);
    // After reopening, the panel follows the window again.
    EXPECT_EQ(p->concepto(), c);
}

TEST_F(PanelConcepto, WindowNameButtonsAndViewerMode)
{
    // The panel's name is "panvar-0", and buttons 1000 to 1007 all exist.
    EXPECT_STREQ(p->m_nombre.texto(), "panvar-0");
    for (int id : {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007})
        EXPECT_NE(p->hijo(id), nullptr) << id;
    // "Repite" needs an editable concept and more than one selected row.
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0);
    v->actualiza(4);
    const std::int32_t c = conceptos_tipo(doc, TIPO_ELEMENTO, 1)[0];
    v->pon_seleccion({0});
    v->situa_concepto(c);
    // With one selected row, button 1002 is disabled while 1003 is enabled.
    EXPECT_FALSE(ventana_habilitada(p->hwnd_hijo(1002)));
    EXPECT_TRUE(ventana_habilitada(p->hwnd_hijo(1003)));
    v->pon_seleccion({0, 1});
    // The panel is placed on the concept again after the selection changes, so it checks its
    // buttons once more. With two rows selected, 1002 becomes enabled.
    v->situa_concepto(c);
    EXPECT_TRUE(ventana_habilitada(p->hwnd_hijo(1002)));

    // In viewer mode the editing buttons are left out.
    pon_modo_visor(true);
    // A panel built while viewer mode is on has no 1002, 1003 or 1005, but keeps 1004. Viewer mode
    // is switched off right after, so later tests are not affected.
    auto* q = new panPRU(*v, 11, "CAMPO(bansuc)");
    ASSERT_EQ(q->construye(), 0) << ultimo_error;
    for (int id : {1002, 1003, 1005})
        EXPECT_EQ(q->hijo(id), nullptr) << id;
    EXPECT_NE(q->hijo(1004), nullptr);
    pon_modo_visor(false);
}

TEST_F(PanelConcepto, ChangeIconWritesTheCellPickedIntoTheSelectedConcepts)
{
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0);
    v->actualiza(4);
    ASSERT_GE(v->lineas().numero(), 3);
    v->pon_seleccion({0, 2});
    const std::vector<std::int32_t> l = v->lineas_seleccion();
    ASSERT_EQ(l.size(), 2u);
    // Reads the icon of the concept an rcc line points at, through the join on des.
    auto icono = [&](std::int32_t linea) {
        const ado::Valor q[] = {ado::Valor(linea)};
        return entero_sql(doc,
                          "select con.ico from con join rcc on rcc.des=con.ide where rcc.ide=?", q);
    };
    const std::int32_t antes = icono(*v->lineas().elemento<std::int32_t>(1));
    {
        // Refused: no dialog.
        Cguion g;
        persona().agrega_respuesta(1);
        // Answer 1 turns down command 1999 before any picker opens, and every queued answer is
        // used.
        EXPECT_EQ(orden(*p, 1999), 1);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
    }
    {
        Cguion g;
        persona().agrega_respuesta(0);
        // The icosel picker gets answer 7. The icon stored for both selected concepts is then 6,
        // and row 1 keeps its earlier icon.
        persona().agrega_respuesta(7, nullptr, "icosel");
        EXPECT_EQ(orden(*p, 1999), 1);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
    }
    EXPECT_EQ(icono(l[0]), 6);
    EXPECT_EQ(icono(l[1]), 6);
    EXPECT_EQ(icono(*v->lineas().elemento<std::int32_t>(1)), antes);
    // The stored number draws the cell the dialog showed as the seventh (a strip of the
    // shipped size: 30 cells of 16 pixels).
    prueba_bc3::Ccarpeta carpeta;
    std::filesystem::create_directories(carpeta.ruta() + "/Graficos");
    // The strip is 480 by 16: 30 cells of 16 pixels, matching the size noted above.
    QImage franja(480, 16, QImage::Format_RGB32);
    franja.fill(Qt::white);
    ASSERT_TRUE(franja.save(QString::fromStdString(carpeta.ruta() + "/Graficos/icotip16.bmp")));
    pon_programa(carpeta.ruta().c_str(), carpeta.ruta().c_str(), nullptr);
    Ciconos tira;
    tira.pon("icotip16.bmp", 16);
    // A null reference becomes an empty string, so the assert below catches it.
    const std::string celda = tira.referencia(7) ? tira.referencia(7) : "";
    pon_programa("", "", nullptr);
    ASSERT_FALSE(celda.empty());
    // Eight characters starting at index 2 are compared. They show that stored value 6 names the
    // same cell as the picker's position 7.
    EXPECT_EQ(std::string(texto_icono_tipo(6, 0)).substr(2, 8), celda.substr(2, 8));
    {
        // Cancelled: the icons stay.
        Cguion g;
        persona().agrega_respuesta(0);
        // Answer 0 in the icosel picker cancels, so the icons stay at 6.
        persona().agrega_respuesta(0, nullptr, "icosel");
        EXPECT_EQ(orden(*p, 1999), 1);
    }
    EXPECT_EQ(icono(l[0]), 6);
    EXPECT_EQ(icono(l[1]), 6);
}

TEST_F(PanelConcepto, SearchReportPrintsTheTypesReportsForWhatWasFound)
{
    const std::int32_t cod = control_campo(*p, "cod");
    ASSERT_NE(cod, 0);
    p->pon_modo(1);
    (void)p->pon_texto_id(cod, "09_VAR_01*");
    EXPECT_EQ(orden(*p, 1000), 1);
    Clis encontrados{4};
    // Runs the window's selection with its own parameters to learn which ids the search found.
    ASSERT_EQ(consulta_enteros(v->seleccion_sql().sql.c_str(), v->documento(), encontrados,
                               v->seleccion_sql().parametros),
              0);
    ASSERT_GT(encontrados.numero(), 1);
    // A set report that fails unless it gets what the search found and its query.
    prueba_bc3::Ccarpeta carpeta;
    pon_carpeta_informes(carpeta.ruta().c_str());
    // Writes a report that calls nohay() unless actuales has exactly cuantos entries, starts with
    // the first id found, and the subtitle starts with "select". Passing a count one too high
    // therefore makes it fail.
    auto informe = [&](int cuantos) {
        std::ofstream(carpeta.ruta() + "/con2lista.xjs")
            << "if (actuales.length != " << cuantos
            << " || actuales[0] != " << *encontrados.elemento<std::int32_t>(0)
            << " || subtitulo.toLowerCase().indexOf('select') != 0) nohay();\r\n"
               "var i = impresor('x'); i.campo('ok'); i.linea();\r\n";
    };
    informe(encontrados.numero());
    {
        Cguion g;
        persona().agrega_respuesta(3, nullptr, "paninfsel"); // RTF
        // Command 1004 prints the report for what the search found. All queued answers are used,
        // and no question goes unanswered.
        EXPECT_EQ(orden(*p, 1004), 1);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0) << ultimo_error;
    }
    // A report that fails shows its error.
    informe(encontrados.numero() + 1);
    {
        Cguion g;
        persona().agrega_respuesta(3, nullptr, "paninfsel");
        // The failing report asks one more question, its error message, which gets answer 0.
        persona().agrega_respuesta(0);
        EXPECT_EQ(orden(*p, 1004), 1);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0) << ultimo_error;
    }
    pon_carpeta_informes("");
    // After printing, the panel is still in search mode.
    EXPECT_EQ(p->modo(), 1);
}

TEST_F(PanelConcepto, AFieldIsEnabledOnlyWhenItsRouteReachesARecord)
{
    // The fixture's panel is replaced by one whose first field goes through the unit, con.uni.res.
    delete p;
    p = new panPRU(*v, TIPO_ELEMENTO, "CAMPO(con.uni.res) CAMPO(con.pre)");
    ASSERT_EQ(p->construye(), 0) << ultimo_error;
    p->muestra();
    // The page of the type's fields follows the concept page.
    (void)p->contenedor_pon(910, p->id_logotipo() + 1);
    p->actualiza_paginas();
    std::int32_t unidad = 0;
    // The unit-summary control is found by route number 2 rather than by name, because a search
    // for "res" could land on the concept page's own con.res field.
    for (const Cruta& r : p->formulario().rutas)
        if (r.numero == 2)
            unidad = r.control;
    const std::int32_t precio = control_campo(*p, "pre");
    ASSERT_NE(unidad, 0);
    ASSERT_NE(precio, 0);
    Cpresupuesto& doc = v->documento();
    const ado::Valor tipo[] = {ado::Valor(TIPO_ELEMENTO)};
    // Takes the lowest-id unit item that has a unit, so the route through uni has a record to
    // reach.
    const std::int32_t c = entero_sql(doc, "select min(ide) from con where tip=? and uni<>0", tipo);
    ASSERT_GT(c, 0);
    // An edit field that cannot be written becomes read-only.
    auto habilitado = [&](std::int32_t id) {
        // A control that is not a Cedita counts as not enabled.
        auto* e = dynamic_cast<Cedita*>(p->hijo(id));
        return e && !e->m_solo_lectura;
    };

    // Read-only: the whole page.
    v->situa_concepto(c);
    ASSERT_EQ(p->concepto(), c);
    EXPECT_FALSE(habilitado(unidad));
    EXPECT_FALSE(habilitado(precio));
    ASSERT_EQ(doc.cambia_modo(1, 0), 0);
    v->actualiza(4);
    // In edit mode both fields are writable.
    EXPECT_TRUE(habilitado(unidad));
    EXPECT_TRUE(habilitado(precio));
    // Without a unit the unit's summary has no record to be written into.
    ASSERT_EQ(doc.graba_campo("con", c, "uni", Cdato::Cdato_entero(0)), 0) << ultimo_error;
    // Clears the cached concepts, so the refresh reads uni = 0 from the database instead of the
    // old value.
    doc.conceptos().olvida();
    p->refresca();
    // With no unit the route reaches no record, so only the unit field turns read-only and the
    // price field stays writable.
    EXPECT_FALSE(habilitado(unidad));
    EXPECT_TRUE(habilitado(precio));
}

TEST_F(PanelConcepto, RepeatCopiesTheFocusedFieldIntoTheSelectedUnitItems)
{
    Cpresupuesto& doc = v->documento();
    ASSERT_EQ(doc.cambia_modo(1, 0), 0);
    v->actualiza(4);
    // Maps a row of the window to the concept its rcc line points at, through des.
    auto concepto_fila = [&](int fila) {
        const ado::Valor q[] = {ado::Valor(*v->lineas().elemento<std::int32_t>(fila))};
        return entero_sql(doc, "select des from rcc where ide=?", q);
    };
    // Into a sub-chapter of the first chapter that lists three unit items or more.
    auto partidas_nivel = [&] {
        // Collects the rows at the current level whose concept is a unit item.
        std::vector<int> r;
        for (int i = 0; i < v->lineas().numero(); ++i)
            if (doc.conceptos().tip(concepto_fila(i)) == TIPO_ELEMENTO)
                r.push_back(i);
        return r;
    };
    (void)v->lista_pon_actual(500, 0);
    // Enters the first chapter, row 0.
    v->entra_fila(false);
    std::vector<int> partidas;
    // Enters each row of that chapter in turn until a level with three unit items or more is
    // found, and goes back up after each miss. The bound n is read once, from the chapter's row
    // count.
    for (int i = 0, n = v->lineas().numero(); i < n && partidas.size() < 3; ++i) {
        (void)v->lista_pon_actual(500, i);
        v->entra_fila(false);
        partidas = partidas_nivel();
        if (partidas.size() < 3)
            (void)v->sube(false);
    }
    ASSERT_GE(partidas.size(), 3u);
    std::vector<std::int32_t> c;
    for (int i = 0; i < 3; ++i)
        c.push_back(concepto_fila(partidas[i]));
    // Only the first two unit items are selected. The third is there to show that rows outside the
    // selection are left alone.
    v->pon_seleccion({partidas[0], partidas[1]});
    v->situa_concepto(c[0]);
    ASSERT_EQ(p->concepto(), c[0]);
    ASSERT_EQ(v->lineas_seleccion().size(), 2u);
    EXPECT_TRUE(ventana_habilitada(p->hwnd_hijo(1002)));
    const std::int32_t res = control_campo(*p, "res");
    // The focused field must already hold the text before repeat copies it.
    ASSERT_EQ(orden(*p, res, "partida repetida"), 0) << ultimo_error;
    // Clears the cache before each read, so the writes made by the repeat are seen.
    auto resumenes = [&] {
        doc.conceptos().olvida();
        std::vector<std::string> r;
        for (std::int32_t k : c)
            r.push_back(doc.conceptos().res(k));
        return r;
    };
    const std::vector<std::string> antes = resumenes();
    // The second item must not already hold the text, or the copy could not be seen.
    ASSERT_NE(antes[1], "partida repetida");
    ASSERT_TRUE(espera_mostrada(p->m_hwnd));
    if (QWidget* w = widget_ventana(p->m_hwnd))
        w->activateWindow();
    pon_foco(p->hwnd_hijo(res));
    // Focus arrives asynchronously, so the test waits until the summary control or one of its
    // children has it. Repeat copies the focused field.
    ASSERT_TRUE(espera_hasta([&] {
        const Hventana f = foco_actual();
        return f && (f == p->hwnd_hijo(res) || es_descendiente(f, p->hwnd_hijo(res)));
    }));
    {
        // Refused: nothing is written.
        Cguion g;
        persona().agrega_respuesta(1);
        // Answer 1 turns down the repeat, and the summaries compare equal to the earlier ones.
        EXPECT_EQ(orden(*p, 1002), 1);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
    }
    EXPECT_EQ(resumenes(), antes);
    {
        Cguion g;
        persona().agrega_respuesta(0);
        EXPECT_EQ(orden(*p, 1002), 1);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0) << ultimo_error;
    }
    const std::vector<std::string> despues = resumenes();
    // After answer 0 the second selected item holds the copied summary, and the third, which is
    // not selected, keeps its own.
    EXPECT_EQ(despues[1], "partida repetida");
    EXPECT_EQ(despues[2], antes[2]); // not selected
}
