// The planning window on the anchor project: the monthly page rescheduled by Shift and
// Control clicks (nothing moves on or before the current phase's closing date), "Calcula"
// with Control showing availability less demand, and the look of its calendar pages.
#include "app/windows/venCUA.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/windows/docpeq.h"
#include "app/windows/fichas_planificacion.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/venPRE.h"
#include "app/works/fases.h"
#include "app/works/festivos.h"
#include "framework/core/fecha.h"
#include "framework/core/mem.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"

namespace
{

std::string n(int32_t x)
{
    return std::to_string(x);
}

} // namespace

class VentanaPlanificacion : public Cventana_ancla<venPRE>
{
protected:
    void SetUp() override
    {
        abre_en_edicion("20 20 1000 640");
        if (!abierta())
            return;
        Cpresupuesto& doc = v->documento();
        fecha_trabajo(20240115);
        ASSERT_EQ(doc.graba_cabecera("fecini", "20240101"), 0);
        ASSERT_EQ(doc.graba_cabecera("fecfin", "20241231"), 0);
        Cplanificacion plan;
        ASSERT_EQ(carga_planificacion(doc, plan), 0) << ultimo_error;
        for (size_t i = 0; i < plan.filas.size() && fila < 0; ++i)
            if (!plan.filas[i].capitulo())
                fila = static_cast<int>(i);
        ASSERT_GE(fila, 0);
        linea = plan.filas[static_cast<size_t>(fila)].linea;
        tarea = doc.conceptos().crea(12, 0, "000007");
        ASSERT_GT(tarea, 0) << ultimo_error;
        ASSERT_EQ(ejecuta_sqlf(doc,
                               "update tar set rcc=%d, pes=100, ini=20240110, fin=20240114 "
                               "where ide=%d",
                               linea, tarea),
                  0);
        c = abre_planificacion(*v, "40 40 1000 600");
        ASSERT_NE(c, nullptr) << ultimo_error;
        ASSERT_TRUE(espera_mostrada(c->m_hwnd));
    }
    int32_t dato(const char* campo)
    {
        return entero_sql(v->documento(),
                          formatea("select %s from tar where ide=%d", campo, tarea));
    }
    /// A real click on day `dia` of the task's row of the monthly calendar.
    void pulsa_dia(int dia, Qt::KeyboardModifiers teclas)
    {
        c->muestra_pagina(CUA_MENSUAL);
        QWidget* w = c->widget_calendario(300);
        ASSERT_NE(w, nullptr);
        const QRect r = c->rect_celda(300, fila, dia);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(w, Qt::LeftButton, teclas, r.center());
        procesa_pendientes();
    }

    venCUA* c = nullptr;
    int fila = -1;
    int32_t linea = 0, tarea = 0;
};

TEST_F(VentanaPlanificacion, ShiftAndControlClicksRescheduleTheTask)
{
    if (!abierta())
        return;
    EXPECT_EQ(abre_planificacion(*v, nullptr), c); // one window per document window
    EXPECT_EQ(c->fecha(), 20240115);
    pulsa_dia(10, Qt::ShiftModifier); // first day: the start one day later
    EXPECT_EQ(dato("ini"), 20240111);
    EXPECT_EQ(dato("fin"), 20240114);
    pulsa_dia(12, Qt::ControlModifier); // second day: the whole task one day later
    EXPECT_EQ(dato("ini"), 20240112);
    EXPECT_EQ(dato("fin"), 20240115);
    pulsa_dia(12, Qt::NoModifier); // no keys: nothing moves
    EXPECT_EQ(dato("ini"), 20240112);

    // With a phase closing on 20 January, days up to it change nothing.
    ASSERT_EQ(crea_fase(v->documento(), "F1", 20240120), 0) << ultimo_error;
    ASSERT_EQ(pon_fase_actual(v->documento(), 1), 0);
    c->notifica(1, 0);
    for (int dia : {12, 20}) {
        pulsa_dia(dia, Qt::ControlModifier);
        EXPECT_EQ(dato("ini"), 20240112);
        EXPECT_EQ(dato("fin"), 20240115);
    }
    pulsa_dia(25, Qt::ShiftModifier); // after it: the end goes to the day
    EXPECT_EQ(dato("fin"), 20240125);
}

TEST_F(VentanaPlanificacion, CalculaWithControlShowsAvailabilityLessDemand)
{
    if (!abierta())
        return;
    Cpresupuesto& doc = v->documento();
    // An hourly resource used by the task's unit, and a person of that trade on 8 hours a day.
    int32_t hora = unidad_hora(doc);
    if (hora == 0) {
        ASSERT_EQ(ejecuta_sql("insert into rot (ide,tip,cod,res) values (99001,1,'h','hora')", doc),
                  0);
        hora = 99001;
    }
    const int32_t r = doc.conceptos().crea(7, 1, "MOHPLAN");
    ASSERT_GT(r, 0);
    ASSERT_EQ(ejecuta_sqlf(doc, "update con set uni=%d where ide=%d", hora, r), 0);
    const int32_t unidad = entero_sql(doc, formatea("select des from rcc where ide=%d", linea));
    const int32_t l = doc.tabla("rcc")->crea_relacion(unidad, r);
    ASSERT_GT(l, 0) << ultimo_error;
    ASSERT_EQ(ejecuta_sqlf(doc, "update rcc set can=1, fac=0 where ide=%d", l), 0);
    const int32_t p = doc.conceptos().crea(20, 0, "PERPLAN");
    ASSERT_EQ(ejecuta_sqlf(doc, "update per set rec=%d where ide=%d", r, p), 0);
    const int32_t t = doc.conceptos().crea(41, 0, "TURPLAN");
    ASSERT_EQ(
        ejecuta_sqlf(doc, "update tur set hor='8|\n8|\n8|\n8|\n8|\n0|\n0|\n0|' where ide=%d", t),
        0);
    const int32_t a = doc.tabla("contur")->crea_relacion(p, t);
    ASSERT_EQ(ejecuta_sqlf(doc, "update contur set ini=20240101, fin=20241231 where ide=%d", a), 0);
    c->notifica(1, 0);
    c->muestra_pagina(CUA_MENSUAL);

    auto* calcula = widget_ventana(c->hwnd_hijo(1002));
    ASSERT_NE(calcula, nullptr);
    QTest::mouseClick(calcula, Qt::LeftButton, Qt::ControlModifier);
    procesa_pendientes();
    const Cplanificacion& plan = c->plan();
    const Cfila_planificacion& f = plan.filas[static_cast<size_t>(fila)];
    const double demanda = f.cantidad * 1 / 5; // 100 % over 5 days, 1 h per unit
    const Cfila_recurso* fr = nullptr;
    for (const Cfila_recurso& x : plan.recursos)
        if (x.recurso == r)
            fr = &x;
    ASSERT_NE(fr, nullptr);
    EXPECT_NEAR(fr->valores[9], 8 - demanda, 1e-6); // Wednesday 10th: both
    EXPECT_NEAR(fr->valores[14], 8, 1e-6);          // Monday 15th: availability only
    EXPECT_NEAR(fr->valores[12], -demanda, 1e-6);   // Saturday 13th: demand only
    // Without keys: the demand alone, positive.
    QTest::mouseClick(calcula, Qt::LeftButton);
    procesa_pendientes();
    EXPECT_NEAR(fr->valores[9], demanda, 1e-6);

    // The look of both calendar pages.
    const std::string sitio = std::getenv("CUBREL_CAPTURAS") ? std::getenv("CUBREL_CAPTURAS") : "";
    if (!sitio.empty()) {
        QTest::mouseClick(calcula, Qt::LeftButton, Qt::ControlModifier);
        procesa_pendientes();
        captura(c->m_hwnd).save(QString::fromStdString(sitio + "/venCUA_mensual.png"));
        c->muestra_pagina(CUA_ANUAL);
        QTest::mouseClick(calcula, Qt::LeftButton, Qt::ControlModifier);
        procesa_pendientes();
        captura(c->m_hwnd).save(QString::fromStdString(sitio + "/venCUA_anual.png"));
        c->muestra_pagina(CUA_GENERAL);
        procesa_pendientes();
        captura(c->m_hwnd).save(QString::fromStdString(sitio + "/venCUA_general.png"));
    }
}

TEST_F(VentanaPlanificacion, RecordWindowsOfThePlanningOpenFromTheBudgetWindow)
{
    if (!abierta())
        return;
    Cpresupuesto& doc = v->documento();
    for (std::int32_t tipo : {2, 12, 20, 25, 41}) {
        SCOPED_TRACE(tipo);
        ASSERT_EQ(v->abre_panel_tipo(tipo, "60 60 640 420"), 1) << ultimo_error;
        ASSERT_NE(doc.tipos().ventana(tipo), nullptr);
    }
    // The shift window rebuilds a typed timetable and stores the day's line.
    const int32_t turno = doc.conceptos().crea(41, 0, "TURV");
    ASSERT_GT(turno, 0);
    auto* tur = dynamic_cast<venTUR*>(doc.tipos().ventana(41));
    ASSERT_NE(tur, nullptr);
    ASSERT_EQ(v->muestra_concepto(turno, true, true), 1);
    (void)tur->contenedor_pon(900, 902);
    tur->refresca();
    ASSERT_EQ(tur->concepto(), turno);
    ASSERT_EQ(tur->escribe_dia(0, true, "8-13;15:00-18:30"), 0) << ultimo_error;
    ASSERT_EQ(tur->escribe_dia(1, false, "7"), 0) << ultimo_error;
    EXPECT_STREQ(tur->texto_id(201), "8:00-13:00;15:00-18:30");
    const std::string horas = tur->texto_id(200);
    EXPECT_TRUE(horas == "8.5" || horas == "8,5") << horas; // shown in the locale
    Cdato hor;
    ASSERT_EQ(doc.tabla("tur")->lee_valor("hor", turno, hor), 0);
    EXPECT_STREQ(hor.texto(), "8.5|8:00-13:00;15:00-18:30\n7|\n\n\n\n\n\n");

    // Its holidays go to a parallel project only when there is one.
    (void)tur->contenedor_pon(900, 905);
    EXPECT_NE(tur->copia_festivos_paralelo(), 0);
    EXPECT_STREQ(ultimo_error, "No está abierto el archivo paralelo");

    // The task window lists the consumption of the task.
    auto* tar = dynamic_cast<venTAR*>(doc.tipos().ventana(12));
    ASSERT_NE(tar, nullptr);
    ASSERT_EQ(v->muestra_concepto(tarea, true, true), 1);
    (void)tar->contenedor_pon(900, 908);
    tar->refresca();
    EXPECT_EQ(tar->concepto(), tarea);
    std::vector<Crecurso_cantidad> esperado;
    ASSERT_EQ(consumos_tarea(doc, tarea, esperado), 0);
    EXPECT_EQ(tar->consumos().size(), esperado.size());
    const char* sitio = std::getenv("CUBREL_CAPTURAS");
    if (sitio) {
        procesa_pendientes();
        captura(tar->m_hwnd).save(QString(sitio) + "/venTAR.png");
        captura(tur->m_hwnd).save(QString(sitio) + "/venTUR.png");
    }
}

TEST_F(VentanaPlanificacion, HeadersLeadToTheMonthAndTheDayAndHolidaysAreSaved)
{
    if (!abierta())
        return;
    c->muestra_pagina(CUA_ANUAL);
    QWidget* anual = c->widget_calendario(100);
    ASSERT_NE(anual, nullptr);
    QRect r = c->rect_celda(100, fila, 3); // March
    QTest::mouseClick(anual, Qt::LeftButton, Qt::NoModifier, QPoint(r.center().x(), 4));
    procesa_pendientes();
    EXPECT_EQ(c->pagina(), CUA_MENSUAL);
    EXPECT_EQ(c->fecha(), 20240301);
    Cmensaje siguiente(c->m_hwnd, WM_ORDEN, 1001, 0, 1001);
    (void)c->mensaje(siguiente);
    EXPECT_EQ(c->fecha() / 100, es_siguiente(1001) ? 202404 : 202402);
    c->pon_fecha(20240115);
    c->muestra_pagina(CUA_MENSUAL);
    QWidget* mensual = c->widget_calendario(300);
    r = c->rect_celda(300, fila, 11);
    QTest::mouseClick(mensual, Qt::LeftButton, Qt::NoModifier, QPoint(r.center().x(), 4));
    procesa_pendientes();
    EXPECT_EQ(c->pagina(), CUA_DIARIO);
    EXPECT_EQ(c->fecha(), 20240111);
    ASSERT_NE(c->lista_dia(), nullptr);
    EXPECT_EQ(c->lista_dia()->count(), 1); // the task of 10 to 14 January

    // Holidays typed out of order on the general page are saved sorted when the page changes.
    c->muestra_pagina(CUA_GENERAL);
    QTableWidget* f = c->festivos();
    ASSERT_NE(f, nullptr);
    auto& lista = v->documento().festivos().lista;
    lista.push_back({});
    lista.push_back({});
    c->muestra_pagina(CUA_GENERAL);
    ASSERT_EQ(f->rowCount(), 2);
    f->item(0, 0)->setText("25/12/2024");
    f->item(1, 0)->setText("06/01/2024");
    f->item(1, 1)->setText("Reyes");
    c->muestra_pagina(CUA_MENSUAL);
    EXPECT_STREQ(v->documento().lee_cabecera("festivos"), "20240106|Reyes\n20241225|\n");
    EXPECT_EQ(c->tipos_mes()[5], DIA_FESTIVO);
}
