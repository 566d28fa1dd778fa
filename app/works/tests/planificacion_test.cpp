/*
 * Checks planning on the works budget. The tests cover task weights that keep each activity at
 * 100, which lines may be activities, loading plan rows from the concept tree, mounting tasks over
 * a date range and expected consumption. They also cover distributions, dividing tasks, holidays
 * and day kinds, timetable texts, availability from shifts, monthly and yearly resource figures,
 * and rescheduling by clicks. The fixture writes tasks straight into tar by SQL, so their weights
 * are not rebalanced, while escribe goes through modifica_campo, which rebalances. The fixture
 * also makes an hour unit, hourly resources, a weekly shift and its assignments.
 */
#include "app/works/planificacion.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/tareas.h"
#include "app/works/divide_tarea.h"
#include "app/works/fases.h"
#include "app/works/festivos.h"
#include "app/works/turnos.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "obra_prueba.h"

namespace
{

std::string s(int32_t x)
{
    return std::to_string(x);
}

} // namespace

class Planificacion : public ObraPrueba
{
protected:
    /// A task of an activity with its weight and dates, written straight into the columns.
    int32_t tarea(int32_t rcc, double pes, int32_t ini, int32_t fin)
    {
        // Takes the next code for kind 12, or T and a counter when none is proposed.
        std::string cod = m_doc.conceptos().nuevo_codigo("", 12, 0);
        if (cod.empty())
            cod = "T" + s(++m_tareas);
        const int32_t t = m_doc.conceptos().crea(12, 0, cod.c_str());
        EXPECT_GT(t, 0) << ultimo_error;
        sql("update tar set rcc=" + s(rcc) + ", pes=" + std::to_string(pes) + ", ini=" + s(ini) +
            ", fin=" + s(fin) + " where ide=" + s(t));
        return t;
    }
    double peso(int32_t t) { return real("select pes from tar where ide=" + s(t)); }
    int32_t fecha(const char* campo, int32_t t)
    {
        return entero(std::string("select ") + campo + " from tar where ide=" + s(t));
    }
    int escribe(int32_t t, const char* campo, double x)
    {
        Cdato v = Cdato::Cdato_doble(x, -1);
        return m_doc.tabla("tar")->modifica_campo(t, campo, v, nullptr);
    }
    /// The hour unit, and resource `codigo` of class 1 paid by the hour.
    int32_t recurso_horario(const char* codigo)
    {
        // The unit is inserted once per test, with ide 900, and reused by later resources.
        if (m_hora == 0) {
            sql("insert into rot (ide,tip,cod,res) values (900,1,'h','hora')");
            m_hora = 900;
        }
        const int32_t r = m_doc.conceptos().crea(7, 1, codigo);
        EXPECT_GT(r, 0) << ultimo_error;
        sql("update con set uni=" + s(m_hora) + " where ide=" + s(r));
        return r;
    }
    /// A shift of 8 hours Monday to Friday and 4 on holidays, assigned to a concept.
    int32_t turno(const char* codigo)
    {
        const int32_t t = m_doc.conceptos().crea(41, 0, codigo);
        EXPECT_GT(t, 0) << ultimo_error;
        Cdato v = Cdato::Cdato_texto("8|\n8|\n8|\n8|\n8|\n0|\n0|\n4|");
        EXPECT_EQ(m_doc.tabla("tur")->modifica_campo(t, "hor", v, nullptr), 0) << ultimo_error;
        return t;
    }
    void asigna(int32_t concepto, int32_t tur, int32_t ini, int32_t fin)
    {
        const int32_t r = m_doc.tabla("contur")->crea_relacion(concepto, tur);
        ASSERT_GT(r, 0) << ultimo_error;
        sql("update contur set ini=" + s(ini) + ", fin=" + s(fin) + " where ide=" + s(r));
    }
    int m_tareas = 0;
    int32_t m_hora = 0;
};

TEST_P(Planificacion, WeightsOfAnActivityKeepAddingUpToAHundred)
{
    struct Caso {
        int escrita;
        double valor;
        double esperados[3];
    };
    // Writing a weight keeps the tasks before it and rescales the later ones to fill the rest in
    // their proportions, the last taking what is left. 60 for the first makes 30:20 share 40 as 24
    // and 16. 40 for the second leaves 10, and 60 for the last is overridden to 20.
    const Caso casos[] = {
        {0, 60, {60, 24, 16}}, // the tasks after it keep their proportions
        {2, 60, {50, 30, 20}}, // the last one takes what the others leave
        {1, 40, {50, 40, 10}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrita);
        // Each case starts from fresh tasks of 50, 30 and 20.
        sql("delete from tar");
        const int32_t t[3] = {tarea(m_r_c1p1, 50, 20240101, 20240105),
                              tarea(m_r_c1p1, 30, 20240106, 20240110),
                              tarea(m_r_c1p1, 20, 20240111, 20240115)};
        ASSERT_EQ(escribe(t[c.escrita], "pes", c.valor), 0) << ultimo_error;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(peso(t[i]), c.esperados[i], 1e-9) << i;
    }
    // A stored 0 counts as 100: 100 + 30 + 20 scaled behind a first task of 50.
    sql("delete from tar");
    const int32_t a = tarea(m_r_c1p1, 50, 20240101, 20240101);
    const int32_t b = tarea(m_r_c1p1, 0, 20240102, 20240102);
    const int32_t c = tarea(m_r_c1p1, 25, 20240103, 20240103);
    ASSERT_EQ(escribe(a, "pes", 50), 0) << ultimo_error;
    // b counts as 100 against c's 25, so the 50 that a leaves splits 4:1 into 40 and 10.
    EXPECT_NEAR(peso(b), 40, 1e-9);
    EXPECT_NEAR(peso(c), 10, 1e-9);

    // Moving a task away leaves one behind, which gets 100; the moved one joins its new
    // activity with its weight, an only task there too.
    const int32_t otra = entero("select ide from rcc where des=" + s(m_p[1]));
    ASSERT_EQ(escribe(c, "rcc", otra), 0) << ultimo_error;
    ASSERT_EQ(escribe(b, "rcc", otra), 0) << ultimo_error;
    EXPECT_NEAR(peso(a), 100, 1e-9);
    EXPECT_EQ(entero("select count(*) from tar where rcc=" + s(otra)), 2);
    EXPECT_NEAR(peso(b) + peso(c), 100, 1e-9);
    // A direct column write does not rebalance.
    ASSERT_EQ(m_doc.tabla("tar")->graba_campo_ide(a, "pes", Cdato::Cdato_doble(7, -1)), 0);
    EXPECT_NEAR(peso(a), 7, 1e-9);
}

TEST_P(Planificacion, OnlyALineFromAChapterToAnItemIsAnActivity)
{
    // A task with no line, tried on several candidate lines in turn.
    const int32_t t = tarea(0, 0, 20240101, 20240101);
    EXPECT_NE(asocia_actividad_tarea(m_doc, t, 0), 0);
    EXPECT_STREQ(ultimo_error, "No hay actividad actual");
    EXPECT_NE(asocia_actividad_tarea(m_doc, t, m_r_p1m1), 0); // item to resource
    EXPECT_STREQ(ultimo_error, "La relacción actual no es una actividad");
    const int32_t p1p2 = m_doc.tabla("rcc")->crea_relacion(m_p[0], m_p[1]);
    EXPECT_NE(asocia_actividad_tarea(m_doc, t, p1p2), 0); // item under an item
    EXPECT_STREQ(ultimo_error, "La relacción actual no es una actividad");
    ASSERT_EQ(asocia_actividad_tarea(m_doc, t, m_r_c1p1), 0) << ultimo_error;
    // fecha reads any integer column, here the task's line, rcc.
    EXPECT_EQ(fecha("rcc", t), m_r_c1p1);
    EXPECT_NEAR(peso(t), 100, 1e-9);
}

TEST_P(Planificacion, RowsFollowTheTreeWithTasksAndHourlyResources)
{
    const int32_t h = recurso_horario("MOH");
    // The lines from concept 1 to both chapters take quantity 1.
    sql("update rcc set can=1 where com=1");
    const int32_t r = m_doc.tabla("rcc")->crea_relacion(m_p[0], h);
    // P1 uses 3 of the hourly resource per unit.
    sql("update rcc set can=3, fac=0 where ide=" + s(r));
    sql("update rcc set can=0 where des=" + s(m_p[3])); // no row for a line without quantity
    const int32_t t2 = tarea(m_r_c1p1, 50, 20240105, 20240110);
    // Made after t2 but starting earlier, so it comes first.
    const int32_t t1 = tarea(m_r_c1p1, 50, 20240101, 20240103);
    tarea(999999, 100, 20240101, 20240101); // a line that is not a row: ignored

    Cplanificacion plan;
    ASSERT_EQ(carga_planificacion(m_doc, plan), 0) << ultimo_error;
    std::vector<int32_t> conceptos, niveles;
    for (const Cfila_planificacion& f : plan.filas) {
        conceptos.push_back(f.concepto);
        niveles.push_back(f.nivel);
    }
    // Rows follow tree order, chapters at level 1 and items at level 2; P4, with quantity 0, has
    // no row.
    EXPECT_EQ(conceptos, (std::vector<int32_t>{m_c1, m_p[0], m_p[1], m_c2, m_p[2]}));
    EXPECT_EQ(niveles, (std::vector<int32_t>{1, 2, 2, 1, 2}));
    const Cfila_planificacion& p1 = plan.filas[1];
    EXPECT_EQ(plan.filas[0].expandible, 1);
    EXPECT_EQ(p1.expandible, -1);
    EXPECT_DOUBLE_EQ(p1.cantidad, 2); // 1 x 2 through the chapter
    ASSERT_EQ(p1.tareas.size(), 2u);
    EXPECT_EQ(p1.tareas[0].tarea, t1); // by start
    EXPECT_EQ(p1.tareas[1].tarea, t2);
    ASSERT_EQ(p1.recursos.size(), 1u);
    EXPECT_EQ(p1.recursos[0].recurso, h);
    EXPECT_DOUBLE_EQ(p1.recursos[0].cantidad, 3);
    ASSERT_EQ(plan.recursos.size(), 2u); // the class header and the resource
    EXPECT_EQ(plan.recursos[0].clase_fila, 1);
    EXPECT_EQ(plan.recursos[1].recurso, h);
}

TEST_P(Planificacion, ChaptersDeeperThanSixteenLevelsAreListedNotExpanded)
{
    int32_t padre = m_c1;
    // Seventeen nested chapters under C1, with P1 below the deepest; quantity 1 goes wherever it
    // was missing.
    for (int i = 0; i < 17; ++i) {
        const int32_t c = m_doc.conceptos().crea(1, 0, ("N" + s(i)).c_str());
        ASSERT_GT(m_doc.tabla("rcc")->crea_relacion(padre, c), 0) << ultimo_error;
        padre = c;
    }
    ASSERT_GT(m_doc.tabla("rcc")->crea_relacion(padre, m_p[0]), 0);
    sql("update rcc set can=1 where can=0 or can is null");
    Cplanificacion plan;
    ASSERT_EQ(carga_planificacion(m_doc, plan), 0) << ultimo_error;
    int hondo = 0;
    for (const Cfila_planificacion& f : plan.filas)
        hondo = std::max(hondo, f.nivel);
    // No row goes deeper than NIVELES_PLANIFICACION, and the rows after the deep chain still load,
    // ending with P4.
    EXPECT_EQ(hondo, NIVELES_PLANIFICACION);
    EXPECT_EQ(plan.filas.back().concepto, m_p[3]);
}

TEST_P(Planificacion, MountingSpreadsTasksOverTheWorkingDays)
{
    // An old task with a shift and a precedence goes, with what hangs from it.
    const int32_t vieja = tarea(m_r_c1p1, 100, 20200101, 20200101);
    // The old task has a shift assignment and a precedence on itself.
    asigna(vieja, turno("TV"), 20200101, 20200131);
    ASSERT_GT(m_doc.tabla("tarpre")->crea_relacion(vieja, vieja), 0) << ultimo_error;

    Cplanificacion plan;
    ASSERT_EQ(carga_planificacion(m_doc, plan), 0) << ultimo_error;
    // Ten days from Monday 1 January 2024, weekends counted.
    ASSERT_EQ(monta_tareas(m_doc, plan.filas, 20240101, 20240110, false, false, MONTA_IGUALES), 4)
        << ultimo_error;
    // Mounting returned 4, one task per item row, and deleted the old task with its precedence and
    // its assignment.
    EXPECT_EQ(entero("select count(*) from tarpre"), 0);
    EXPECT_EQ(entero("select count(*) from contur"), 0);
    EXPECT_EQ(entero("select count(*) from con where ide=" + s(vieja)), 0);
    struct Esperada {
        const char* cod;
        int32_t concepto, ini, fin;
    };
    // Offsets round(0), round(2.5), round(5), round(7.5); three days each.
    const Esperada e[] = {{"000001", m_p[0], 20240101, 20240103},
                          {"000002", m_p[1], 20240104, 20240106},
                          {"000003", m_p[2], 20240106, 20240108},
                          {"000004", m_p[3], 20240109, 20240111}};
    // Starts fall on 1, 4, 6 and 9 January and each task spans three days. Each has weight 100 on
    // its item's line and the item's summary.
    for (const Esperada& x : e) {
        SCOPED_TRACE(x.cod);
        const int32_t t =
            entero(std::string("select ide from con where tip=12 and cod='") + x.cod + "'");
        ASSERT_GT(t, 0);
        EXPECT_EQ(fecha("ini", t), x.ini);
        EXPECT_EQ(fecha("fin", t), x.fin);
        EXPECT_NEAR(peso(t), 100, 1e-9);
        EXPECT_EQ(entero("select des from rcc where ide=" + s(fecha("rcc", t))), x.concepto);
        EXPECT_STREQ(m_doc.conceptos().res(t), m_doc.conceptos().res(x.concepto));
    }
    // Weekends left out stretch the same shares over later dates.
    ASSERT_EQ(monta_tareas(m_doc, plan.filas, 20240101, 20240112, true, true, MONTA_IGUALES), 4);
    // With weekends left out, 1 to 12 January 2024 has ten working days, 1 to 5 and 8 to 12. The
    // fourth task starts on the ninth of them, 11 January, and its three days are the 11th, 12th
    // and 15th.
    EXPECT_EQ(entero("select fin from tar,con where tar.ide=con.ide and cod='000004'"), 20240115);
    // No working days, or no hour unit when mounting by hours: no dates are spread.
    for (int modo : {MONTA_IGUALES, MONTA_HORAS}) {
        const int32_t ultimo = modo == MONTA_IGUALES ? 20231231 : 20240110;
        // An end before the start gives no days, and hours mode finds no hour unit here. Either
        // way the four tasks stay on 1 January.
        ASSERT_EQ(monta_tareas(m_doc, plan.filas, 20240101, ultimo, false, false, modo), 4);
        EXPECT_EQ(entero("select count(*) from tar where ini=20240101 and fin=20240101"), 4);
    }
}

TEST_P(Planificacion, ExpectedConsumptionFollowsTheTasksShare)
{
    // P1 is used 2 x 2 = 4 times in the budget; M1 takes 2 per unit (factor 1).
    const int32_t t = tarea(m_r_c1p1, 25, 20240101, 20240101);
    std::vector<Crecurso_cantidad> l;
    ASSERT_EQ(consumos_tarea(m_doc, t, l), 0) << ultimo_error;
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].recurso, m_m1);
    // 2 per use x 4 uses x the task's 25 % = 2.
    EXPECT_NEAR(l[0].cantidad, 2 * 4 * 0.25, 1e-9);
    // A task on no line has no consumption, so the list comes back empty.
    ASSERT_EQ(consumos_tarea(m_doc, tarea(0, 100, 0, 0), l), 0);
    EXPECT_TRUE(l.empty());
}

TEST(Repartos, DistributionsAddUpToTheTotal)
{
    std::vector<double> v;
    // With three parts the middle takes about 90.3 %, and the ends about 4.8 % each, equal.
    ASSERT_EQ(reparto_gauss(v, 3, 3, TOTAL_REPARTO), 0);
    EXPECT_NEAR(v[0] / TOTAL_REPARTO, 0.048, 0.001);
    EXPECT_NEAR(v[1] / TOTAL_REPARTO, 0.903, 0.001);
    EXPECT_NEAR(v[0], v[2], TOTAL_REPARTO * 1e-4);
    ASSERT_EQ(reparto_gauss(v, 2, 3, TOTAL_REPARTO), 0);
    // Two parts split almost evenly.
    EXPECT_NEAR(v[0], v[1], 1000);
    for (int n : {4, 7}) {
        ASSERT_EQ(reparto_gauss(v, n, 3, TOTAL_REPARTO), 0);
        EXPECT_NEAR(v.front(), v.back(), TOTAL_REPARTO * 1e-4); // the last takes the tail
        double suma = 0;
        for (double x : v)
            suma += x;
        EXPECT_DOUBLE_EQ(suma, TOTAL_REPARTO) << n;
    }
    // Weights 1 1 2 give a quarter, a quarter and a half of the total, which these values show to
    // be 1e7. An empty text puts it all on the last part.
    ASSERT_EQ(reparto_manual(v, 3, "1 1 2", 3, TOTAL_REPARTO), 0);
    EXPECT_EQ(v, (std::vector<double>{2.5e6, 2.5e6, 5e6}));
    ASSERT_EQ(reparto_manual(v, 3, "", 3, TOTAL_REPARTO), 0);
    EXPECT_EQ(v, (std::vector<double>{0, 0, 1e7}));
    // 10 in three whole parts gives 3 and 3, the last taking the remaining 4.
    ASSERT_EQ(reparto_uniforme(v, 3, 0, 10), 0);
    EXPECT_EQ(v, (std::vector<double>{3, 3, 4}));
    // Zero parts, and below a zero total, are refused.
    EXPECT_NE(reparto_uniforme(v, 0, 3, TOTAL_REPARTO), 0);
    EXPECT_STREQ(ultimo_error, "Parámetros incorrectos");
    EXPECT_NE(reparto_gauss(v, 2, 3, 0), 0);
}

TEST_P(Planificacion, DividingATaskMakesConsecutiveParts)
{
    struct Caso {
        int partes, dias;
        Creparto reparto;
        const char* manual;
        std::vector<std::pair<int32_t, int32_t>> fechas;
        std::vector<double> pesos;
    };
    // Each case divides a task of weight 60 over 1 to 10 January. Two uniform parts take five days
    // and 30 each. Three uniform parts with 2-day gaps take three days and 20 each, 1-3, 6-8 and
    // 11-13, ending past the original end. With an empty manual text the first two parts get
    // weight 0 and a day each, and the last gets all 60 over ten days.
    const Caso casos[] = {
        {2, 0, Creparto::uniforme, nullptr, {{20240101, 20240105}, {20240106, 20240110}}, {30, 30}},
        {3,
         2,
         Creparto::uniforme,
         nullptr,
         {{20240101, 20240103}, {20240106, 20240108}, {20240111, 20240113}},
         {20, 20, 20}},
        {3,
         0,
         Creparto::manual,
         "",
         {{20240101, 20240101}, {20240102, 20240102}, {20240103, 20240112}},
         {0, 0, 60}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.partes);
        sql("delete from tar");
        const int32_t t = tarea(m_r_c1p1, 60, 20240101, 20240110);
        ASSERT_EQ(divide_tarea(m_doc, t, c.partes, c.dias, c.reparto, c.manual), 0) << ultimo_error;
        Cplanificacion plan;
        ASSERT_EQ(carga_planificacion(m_doc, plan), 0);
        const auto& tareas = plan.filas[1].tareas;
        ASSERT_EQ(tareas.size(), c.fechas.size());
        // The original task stays first, shortened, and the new parts follow it.
        EXPECT_EQ(tareas[0].tarea, t);
        for (size_t i = 0; i < tareas.size(); ++i) {
            EXPECT_EQ(tareas[i].ini, c.fechas[i].first) << i;
            EXPECT_EQ(tareas[i].fin, c.fechas[i].second) << i;
            EXPECT_NEAR(tareas[i].pes, c.pesos[i], 1e-9) << i;
        }
    }
    const int32_t t = tarea(m_r_c1p1, 60, 20240101, 20240110);
    // One part, a hundred parts or a hundred-day gap are refused, and the task keeps its end.
    EXPECT_NE(divide_tarea(m_doc, t, 1, 0, Creparto::uniforme, nullptr), 0);
    EXPECT_STREQ(ultimo_error, "Número de divisiones incorrecto");
    EXPECT_NE(divide_tarea(m_doc, t, 100, 0, Creparto::uniforme, nullptr), 0);
    EXPECT_NE(divide_tarea(m_doc, t, 2, 100, Creparto::uniforme, nullptr), 0);
    EXPECT_STREQ(ultimo_error, "Número de días entre divisiones incorrecto");
    EXPECT_EQ(fecha("fin", t), 20240110);
}

TEST_P(Planificacion, HolidaysMarkTheDayKindsAndAreSavedSorted)
{
    // Lines are date|comment in any order. xx is read as date 0, and a line without '|' gets an
    // empty comment.
    ASSERT_EQ(m_doc.graba_cabecera("festivos", "20240201|Uno\n20240131|Dos\nxx|mal\n20241225"), 0);
    ASSERT_EQ(carga_festivos(m_doc), 0);
    ASSERT_EQ(m_doc.festivos().lista.size(), 4u);
    EXPECT_EQ(m_doc.festivos().lista[2].fecha, 0); // not a number
    EXPECT_EQ(m_doc.festivos().lista[3].comentario, "");
    m_doc.festivos().lista.push_back({20240101, "Año nuevo"});
    // Saving sorts by date and leaves out the entry with date 0.
    ASSERT_EQ(guarda_festivos(m_doc), 0);
    EXPECT_STREQ(m_doc.lee_cabecera("festivos"),
                 "20240101|Año nuevo\n20240131|Dos\n20240201|Uno\n20241225|\n");

    // The year table gives each month 31 slots, day d of month m sitting at (m - 1) x 31 + d - 1.
    // Slots hold 1 to 7 for Monday to Sunday, DIA_FESTIVO for holidays and 0 for days that do not
    // exist.
    char anyo[DIAS_TABLA_ANYO];
    tipos_dia_anyo(m_doc, 2024, anyo);
    EXPECT_EQ(anyo[30], DIA_FESTIVO); // 31 January
    EXPECT_EQ(anyo[31], DIA_FESTIVO); // 1 February
    EXPECT_EQ(anyo[32], 5);           // Friday 2 February 2024
    EXPECT_EQ(anyo[31 + 28], 4);      // 29 February 2024, a Thursday
    EXPECT_EQ(anyo[31 + 29], 0);      // 30 February
    tipos_dia_anyo(m_doc, 2023, anyo);
    EXPECT_EQ(anyo[31 + 28], 0); // no 29 February in 2023
    EXPECT_EQ(anyo[0], 7);       // 1 January 2023, a Sunday

    char mes[DIAS_TABLA_MES];
    // The month table starts at day 1 of the date's month, so index 0 is 1 February.
    tipos_dia_mes(m_doc, 20240215, mes);
    EXPECT_EQ(mes[0], DIA_FESTIVO);
    EXPECT_EQ(mes[1], 5);
    EXPECT_EQ(mes[28], 4);
    EXPECT_EQ(mes[29], 0);
    // Index 24 of December 2023 is the 25th, a Monday.
    tipos_dia_mes(m_doc, 20231201, mes);
    EXPECT_EQ(mes[24], 1); // not a holiday in 2023
}

TEST(Horarios, TimetableTextsGiveTheHoursOfTheDay)
{
    struct Caso {
        const char* texto;
        double horas;
        const char* reconstruido;
    };
    // Ranges separated by ';' add up, a bare hour taking :00: 8-13 is 5 and 15:00-18:30 is 3.5,
    // 8.5 in all. A range past midnight wraps, so 22:00-6:00 gives 8, and the rebuilt text is
    // normalised.
    const Caso casos[] = {
        {"8:00-13:00;15:00-18:30", 8.5, "8:00-13:00;15:00-18:30"},
        {" 8-13 ; 15:00-18:30", 8.5, "8:00-13:00;15:00-18:30"},
        {"22:00-6:00", 8, "22:00-6:00"}, // past midnight
        {"16:00-0:00", 8, "16:00-0:00"},
        {"", 0, ""},
    };
    for (const Caso& c : casos) {
        std::string r;
        EXPECT_DOUBLE_EQ(horas_horario(c.texto, r), c.horas) << c.texto;
        EXPECT_EQ(r, c.reconstruido);
    }
    EXPECT_EQ(linea_turno(8.5, "8:00-13:00;15:00-18:30"), "8.5|8:00-13:00;15:00-18:30");
    // Hours are written with up to 15 significant digits.
    EXPECT_EQ(linea_turno(1.0 / 3, ""), "0.333333333333333|");
    EXPECT_EQ(linea_turno(7, horario_linea("8.5|8:00-13:00;15:00-18:30")),
              "7|8:00-13:00;15:00-18:30");
    double h[8];
    // One line per day kind, hours before '|'. A bare number works, an empty line is 0, and days
    // past the text's lines stay 0.
    horas_turno("1|a\n2\n\n4.5|x", h);
    EXPECT_EQ(std::vector<double>(h, h + 8), (std::vector<double>{1, 2, 0, 4.5, 0, 0, 0, 0}));
}

TEST_P(Planificacion, AvailabilityAddsOverlappingShiftsByDayKind)
{
    const int32_t oficio = recurso_horario("OFI");
    const int32_t persona = m_doc.conceptos().crea(20, 0, "PER1");
    sql("update per set rec=" + s(oficio) + " where ide=" + s(persona));
    const int32_t t = turno("T8");
    // PER1 belongs to the trade OFI and works T8 all January.
    asigna(persona, t, 20240101, 20240131);
    asigna(persona, t, 20240108, 20240108); // a single day overlapping the first
    ASSERT_EQ(m_doc.graba_cabecera("festivos", "20240115|"), 0);
    // Forces the holidays just written to be read again.
    m_doc.festivos().cargada = false;
    char tipos[DIAS_TABLA_MES];
    tipos_dia_mes(m_doc, 20240101, tipos);
    double v[31];
    // The trade, the person and 0 all give the same figures here.
    for (int32_t quien : {oficio, persona, 0}) {
        ASSERT_EQ(disponibilidad_mes(m_doc, "per", quien, 20240101, v, tipos), 0) << ultimo_error;
        EXPECT_DOUBLE_EQ(v[0], 8);  // Monday
        EXPECT_DOUBLE_EQ(v[5], 0);  // Saturday
        EXPECT_DOUBLE_EQ(v[7], 16); // both assignments
        EXPECT_DOUBLE_EQ(v[14], 4); // a Monday holiday takes the holiday hours
    }
    // A trade without people has nothing.
    ASSERT_EQ(disponibilidad_mes(m_doc, "per", recurso_horario("NADIE"), 20240101, v, tipos), 0);
    EXPECT_DOUBLE_EQ(v[0], 0);
    double meses[12];
    ASSERT_EQ(disponibilidad_meses(m_doc, "per", persona, 2024, meses, nullptr), 0);
    EXPECT_DOUBLE_EQ(meses[0], 0); // no day kinds, nothing counted
}

TEST_P(Planificacion, ResourceFiguresCompareDemandWithAvailability)
{
    // Row P1 of quantity 2 with an hourly resource of 3 h per unit; a task of 10 days, 50 %.
    const int32_t h = recurso_horario("MOH");
    sql("update rcc set can=1 where com=1");
    const int32_t r = m_doc.tabla("rcc")->crea_relacion(m_p[0], h);
    sql("update rcc set can=3, fac=0 where ide=" + s(r));
    // P1's row has quantity 1 x 2 = 2 at 3 per unit, so 6 hours, and each task holds half, 3
    // hours. The January task spreads its 3 over ten days, 0.3 a day.
    tarea(m_r_c1p1, 50, 20240101, 20240110);
    tarea(m_r_c1p1, 50, 20241222, 20241231);
    const int32_t persona = m_doc.conceptos().crea(20, 0, "PER1");
    sql("update per set rec=" + s(h) + " where ide=" + s(persona));
    asigna(persona, turno("T8"), 20240101, 20241231);

    Cplanificacion plan;
    ASSERT_EQ(carga_planificacion(m_doc, plan), 0) << ultimo_error;
    ASSERT_EQ(plan.recursos.size(), 2u);
    const double* cab = plan.recursos[0].valores;
    const double* v = plan.recursos[1].valores;
    ASSERT_EQ(calcula_recursos_mensual(m_doc, plan, 20240115, false, false, RECURSOS_DEMANDA), 0);
    EXPECT_NEAR(v[0], 0.3, 1e-9);
    EXPECT_NEAR(v[5], 0.3, 1e-9); // Saturday, not excluded
    EXPECT_NEAR(v[10], 0, 1e-9);
    EXPECT_NEAR(cab[0], 0.3, 1e-9);
    // Mode 3 gives availability less demand. With weekends excluded, Saturday has 0 and the free
    // 11 January its full 8.
    ASSERT_EQ(calcula_recursos_mensual(m_doc, plan, 20240115, true, true, 3), 0);
    EXPECT_NEAR(v[0], 8 - 0.3, 1e-9); // availability less demand
    EXPECT_NEAR(v[5], 0, 1e-9);       // excluded Saturday
    EXPECT_NEAR(v[10], 8, 1e-9);
    EXPECT_NEAR(cab[10], 8, 1e-9);
    // Mode 0 gives 0.
    ASSERT_EQ(calcula_recursos_mensual(m_doc, plan, 20240115, false, false, 0), 0);
    EXPECT_EQ(v[0], 0);

    // By months: demand in the month of the end date, 31 December included.
    ASSERT_EQ(calcula_recursos_anual(m_doc, plan, 2024, RECURSOS_DEMANDA), 0);
    // Each task's 3 hours fall in the month of its end date, January and December.
    EXPECT_NEAR(v[0], 3, 1e-9);
    EXPECT_NEAR(v[11], 3, 1e-9);
    EXPECT_NEAR(cab[11], 3, 1e-9);
    ASSERT_EQ(calcula_recursos_anual(m_doc, plan, 2024, 3), 0);
    EXPECT_NEAR(v[0], 23 * 8 - 3, 1e-9); // 23 weekdays in January 2024
}

TEST_P(Planificacion, ClicksWithShiftOrControlRescheduleTasks)
{
    struct Caso {
        int32_t dia;
        bool mover;
        int32_t ini, fin;
    };
    // A 5-day task from 10 to 14 January 2024.
    const Caso casos[] = {
        {20240110, false, 20240111, 20240114}, // first day: start one later
        {20240114, false, 20240110, 20240113}, // last day: end one earlier
        {20240112, false, 20240110, 20240112}, // middle day: nearer the end
        {20240111, true, 20240111, 20240115},  // second day: the whole task one later
        {20240113, true, 20240109, 20240113},  // fourth day: one earlier
        {20240112, true, 20240108, 20240112},  // middle day: two earlier
        {20240120, false, 20240110, 20240120}, // after every task: extends the last one
        {20240105, true, 20240105, 20240109},  // before: moves the whole task there
    };
    // Without mover the clicked day trims or extends one end: the first day moves the start one
    // later, and the last day or one nearer the end pulls the end to it. With mover the whole task
    // shifts, its start landing on a day nearer the start and its end landing on the clicked day
    // otherwise.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dia);
        sql("delete from tar");
        const int32_t t = tarea(m_r_c1p1, 100, 20240110, 20240114);
        Cplanificacion plan;
        ASSERT_EQ(carga_planificacion(m_doc, plan), 0);
        ASSERT_EQ(mueve_tareas(m_doc, plan, 1, c.dia, c.mover), 0) << ultimo_error;
        EXPECT_EQ(fecha("ini", t), c.ini);
        EXPECT_EQ(fecha("fin", t), c.fin);
    }

    // A chapter row moves or stretches the span of its items' tasks.
    sql("delete from tar");
    const int32_t a = tarea(m_r_c1p1, 100, 20240110, 20240114);
    const int32_t b =
        tarea(entero("select ide from rcc where des=" + s(m_p[1])), 100, 20240115, 20240119);
    Cplanificacion plan;
    ASSERT_EQ(carga_planificacion(m_doc, plan), 0);
    // Row 0 is C1; a click on the 11th shifts its items' span one day later, moving a's start and
    // b's end.
    ASSERT_EQ(mueve_tareas(m_doc, plan, 0, 20240111, true), 0) << ultimo_error;
    EXPECT_EQ(fecha("ini", a), 20240111);
    EXPECT_EQ(fecha("fin", b), 20240120);
    ASSERT_EQ(carga_planificacion(m_doc, plan), 0);
    ASSERT_EQ(mueve_tareas(m_doc, plan, 0, 20240130, false), 0) << ultimo_error;
    EXPECT_EQ(fecha("ini", a), 20240111); // the start stays, the end goes to the day
    EXPECT_EQ(fecha("fin", b), 20240130);

    // On or before the current phase's closing date, or outside edit mode, nothing moves.
    ASSERT_EQ(crea_fase(m_doc, "F1", 20240131), 0) << ultimo_error;
    ASSERT_EQ(pon_fase_actual(m_doc, 1), 0);
    ASSERT_EQ(carga_planificacion(m_doc, plan), 0);
    // Both days are on or before the closing date of phase F1, so the call succeeds and moves
    // nothing.
    for (int32_t dia : {20240115, 20240131}) {
        ASSERT_EQ(mueve_tareas(m_doc, plan, 1, dia, true), 0);
        EXPECT_EQ(fecha("ini", a), 20240111);
    }
    EXPECT_FALSE(fecha_editable_planificacion(m_doc, 20240131));
    EXPECT_TRUE(fecha_editable_planificacion(m_doc, 20240201));
}

MOTORES_BD(Planificacion);
