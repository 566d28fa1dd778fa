#include "framework/ui/calendario.h"

#include <QComboBox>
#include <string>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/listex.h"
#include "framework/core/persona.h"
#include "framework/ui/listado.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

Cventana* dialogo_fecha(Hventana h)
{
    return dynamic_cast<Cventana*>(control_de(h));
}

void pulsa_fecha(Hventana h, std::int32_t id)
{
    Ccontrol* b = dialogo_fecha(h)->busca_id(id);
    ASSERT_NE(b, nullptr) << id;
    Cmensaje m(b->m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id), 0, id);
    dialogo_fecha(h)->mensaje(m);
}

} // namespace

TEST(Calendario, DaysOfTheMonth)
{
    EXPECT_EQ(Ccalendario::dias_mes(2, 1900), 28);
    EXPECT_EQ(Ccalendario::dias_mes(2, 2000), 29);
    EXPECT_EQ(Ccalendario::dias_mes(2, 2024), 29);
    EXPECT_EQ(Ccalendario::dias_mes(4, 2026), 30);
    EXPECT_EQ(Ccalendario::dias_mes(13, 2026), 0);
}

// The grid starts on Monday: the first row shows the last days of the month before.
TEST(Calendario, MonthGridStartsOnTheRightWeekday)
{
    const struct {
        int ano, mes;
        const char* primera_fila;
    } casos[] = {
        // 1 March 2026 is a Sunday: six days of February first.
        {2026, 3, "2115,T 2120:BPl0b0j1a0,'23' 2121:BPl0b0j1a0,'24' 2122:BPl0b0j1a0,'25' "
                  "2123:BPl0b0j1a0,'26' 2124:BPl0b0j1a0,'27' 2125:BPl0b0j1a0,'28' "
                  "2126:BPl0b2j1D1,'1' "},
        // 1 June 2026 is a Monday: no day of May.
        {2026, 6, "2115,T 2120:BPl0b2j1D1,'1' 2121:BPl0b2j1D1,'2' 2122:BPl0b2j1D1,'3' "
                  "2123:BPl0b2j1D1,'4' 2124:BPl0b2j1D1,'5' 2125:BPl0b2j1D1,'6' "
                  "2126:BPl0b2j1D1,'7' "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mes);
        Ccalendario k(nullptr, 1, 2100, c.ano, c.mes);
        Clistex l;
        k.compone(l);
        ASSERT_EQ(l.numero(), 9);
        EXPECT_STREQ(l.texto(3), c.primera_fila);
        EXPECT_EQ(k.m_vecinas.numero() + k.m_del_mes.numero(), 42);
    }
    // Six rows always; after the last day, 1, 2, 3 of the next month.
    Ccalendario k(nullptr, 1, 2100, 2026, 2);
    Clistex l;
    k.compone(l);
    EXPECT_EQ(k.dia_celda(2161), 8); // February 2026 starts on Sunday: 6 + 28 days, then 1..8
    EXPECT_EQ(k.m_finde.numero(), 8);
}

TEST(Calendario, SelectedCellGivesTheDate)
{
    Ccalendario k(nullptr, 1, 2100, 2026, 3);
    Clistex l;
    k.compone(l);
    k.pon_fecha(20260312);
    EXPECT_EQ(k.m_seleccion, 2126 + 7 + 4); // Thursday of the second row
    EXPECT_EQ(k.fecha(), 20260312);
    k.pon_fecha(0);
    EXPECT_EQ(k.fecha(), 0);
    // A grey cell is a day of the neighbouring month, not of the month shown.
    Cmensaje m(nullptr, WM_ORDEN, 2120, 0, 2120);
    EXPECT_EQ(k.evento(m), 0);
    EXPECT_EQ(k.fecha(), 20260223);
    Cmensaje fin(nullptr, WM_ORDEN, 2161, 0, 2161);
    k.evento(fin);
    EXPECT_EQ(k.fecha(), 20260405);
    // Changing the month clears the selection: no impossible date.
    k.pon_fecha(20260331);
    Cmensaje sig(nullptr, WM_ORDEN, 2102, 0, 2102);
    EXPECT_EQ(k.evento(sig), 0);
    EXPECT_EQ(k.m_ano, 2027);
    EXPECT_EQ(k.fecha(), 0);
}

TEST(Calendario, DialogReturnsTheChosenDate)
{
    std::int32_t r = -9;
    std::string titulo;
    {
        Cpersona_prueba p([&](Hventana h) {
            titulo = texto_ventana_sis(h);
            pulsa_fecha(h, 2100 + 20 + 7 + 3); // row 2 (2 to 8 March), Thursday
            pulsa_fecha(h, 1000);
        });
        r = selecciona_fecha(nullptr, 20260301);
    }
    EXPECT_EQ(titulo, "Seleccione una fecha");
    EXPECT_EQ(r, 20260305);
    EXPECT_EQ(ultima_fecha_elegida(), 20260305);
    {
        Cpersona_prueba p([&](Hventana h) { pulsa_fecha(h, 1001); });
        r = selecciona_fecha(nullptr, 0);
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(ultima_fecha_elegida(), 20260305);
    // Without a person the answer point answers; date 0 opens on the last date chosen.
    {
        Cguion g;
        persona().agrega_respuesta(20260312, nullptr, "fecsel2");
        EXPECT_EQ(persona().elige_fecha(0), 20260312);
        EXPECT_EQ(ultima_fecha_elegida(), 20260312);
    }
}

TEST(Calendario, TheMonthListOfTheDialogShowsAndChangesTheMonth)
{
    std::int32_t r = -9;
    int filas = 0, mostrado = -1;
    std::string junio;
    {
        Cpersona_prueba p([&](Hventana h) {
            auto* meses = dynamic_cast<Ccombo*>(dialogo_fecha(h)->busca_id(2100));
            ASSERT_NE(meses, nullptr);
            filas = meses->numero();
            mostrado = meses->actual();
            junio = meses->texto(5) ? meses->texto(5) : "";
            meses->m_combo->setCurrentIndex(5); // as the user picks June
            pulsa_fecha(h, 2100 + 20 + 7 + 3); // row 2 of June 2026: 8 to 14, Thursday
            pulsa_fecha(h, 1000);
        });
        r = selecciona_fecha(nullptr, 20260301);
    }
    EXPECT_EQ(filas, 12);
    EXPECT_EQ(mostrado, 2);
    EXPECT_EQ(junio, "Junio");
    EXPECT_EQ(r, 20260611);
}
