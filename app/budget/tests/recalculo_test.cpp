/*
 * Tests price recalculation. It covers the per-phase queues of changed concepts, the incremental
 * road against the full one, cycle reports, yielding to input, cancelling, pending work on close,
 * and the command that switches automatic calculation. The Recalculo fixture turns automatic
 * calculation on, inserts concepts, lines and phase rows with plain SQL using its own ide
 * counters, and reads prices back. PersonaRecalculo is installed for a test to capture progress
 * text, messages and text-viewer output.
 */
#include "app/budget/recalculo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabconpre.h"
#include "app/db/Cconsulta.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "platform/ado/Valor.h"
#include "proyecto_prueba.h"

namespace
{

// A person that records what the recalculation shows and can have input waiting.
class PersonaRecalculo : public Cpersona_terminal
{
public:
    PersonaRecalculo() : Cpersona_terminal(Copciones_terminal{nullptr, Cbarra_terminal::nunca}) {}
    int texto(const char* t) override
    {
        // A null text is kept as an empty line; the text is still passed on to the terminal base.
        progreso += std::string(t ? t : "") + "\n";
        return Cpersona_terminal::texto(t);
    }
    int mensaje(Ctipo_mensaje, const char*, const char* t, const char*, const char*) override
    {
        // Only the fourth argument, the message text, is kept, and 0 is returned without asking
        // anything.
        mensajes += std::string(t ? t : "") + "\n";
        return 0;
    }
    int presenta_texto(const Clis& l) override
    {
        // Appends numero() characters of the list's text.
        textos += std::string(l.texto(), static_cast<size_t>(l.numero()));
        return 0;
    }
    // Tests set entrada to make queued work see pending input and stop early.
    bool entrada_pendiente() override { return entrada; }
    std::string progreso, mensajes, textos;
    bool entrada = false;
};

} // namespace

class Recalculo : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        comodines_activos = 1;
        Cajustes& a = m_doc.ajustes();
        a.deci = a.decp = a.decu = a.decdfs = a.decdec = 2;
        a.decdes = a.decr = a.decm = a.decc = 3;
        // Setting calculado to 1 is what turns automatic calculation on, as the next assertion
        // checks.
        ASSERT_EQ(m_doc.cabecera().pon_valor_entero("calculado", 1), 0) << ultimo_error;
        ASSERT_TRUE(m_doc.calculo_automatico());
    }
    // The concepts table is used as Ctabconpre to reach its queues, marca_cambio and
    // recalcula_todo.
    Ctabconpre& con() { return static_cast<Ctabconpre&>(m_doc.conceptos()); }
    // Grows the queue vector so index f exists, which lets a test read an untouched phase as an
    // empty queue; after calling it, colas() is no longer empty, so empty() checks must not follow
    // a cola call.
    std::vector<int32_t>& cola(size_t f)
    {
        if (con().colas().size() <= f)
            con().colas().resize(f + 1);
        return con().colas()[f];
    }
    int32_t concepto(int32_t tip, int32_t cla, const std::string& cod, double pre = 0,
                     const char* amb = nullptr)
    {
        // Ides run from 101 upward; concept 1 is used as the root in genera.
        const int32_t ide = ++m_con;
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide)),
                                ado::Valor(static_cast<int>(tip)),
                                ado::Valor(static_cast<int>(cla)),
                                ado::Valor::texto(cod),
                                ado::Valor(pre),
                                amb ? ado::Valor::texto(amb) : ado::Valor()};
        EXPECT_EQ(
            ejecuta_sql("insert into con (ide,tip,cla,cod,pre,amb) values (?,?,?,?,?,?)", m_doc, p),
            0)
            << ultimo_error;
        // One phase price per existing phase, pre times (1 + f): a concept of price 2 gets 4 in
        // phase 1 and 6 in phase 2; phases must exist (fases) before concepts are made.
        for (int32_t f = 1; f <= m_doc.num_fases(); ++f) {
            const ado::Valor q[] = {ado::Valor(static_cast<int>(++m_fascon)),
                                    ado::Valor(static_cast<int>(f)),
                                    ado::Valor(static_cast<int>(ide)), ado::Valor(pre * (1 + f))};
            EXPECT_EQ(
                ejecuta_sql("insert into fascon (ide,fas,con,pre) values (?,?,?,?)", m_doc, q), 0)
                << ultimo_error;
        }
        return ide;
    }
    void linea(int32_t com, int32_t des, double can)
    {
        const int32_t r = ++m_rcc;
        const ado::Valor p[] = {ado::Valor(static_cast<int>(r)), ado::Valor(static_cast<int>(com)),
                                ado::Valor(static_cast<int>(des)),
                                ado::Valor(static_cast<int>(r * 512)), ado::Valor(can)};
        ASSERT_EQ(
            ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac) values (?,?,?,?,?,0)", m_doc, p),
            0)
            << ultimo_error;
        // Phase quantity is can + f: a line of 2 gets 3 in phase 1, which
        // CommandSwitchesAutomaticCalculation relies on.
        for (int32_t f = 1; f <= m_doc.num_fases(); ++f) {
            const ado::Valor q[] = {ado::Valor(static_cast<int>(++m_fasrcc)),
                                    ado::Valor(static_cast<int>(f)),
                                    ado::Valor(static_cast<int>(r)), ado::Valor(can + f)};
            ASSERT_EQ(ejecuta_sql("insert into fasrcc (ide,fas,rcc,can,fac) values (?,?,?,?,0)",
                                  m_doc, q),
                      0)
                << ultimo_error;
        }
    }
    // Inserts phases 1..n and then sets the count, which concepto and linea read.
    void fases(int n)
    {
        for (int f = 1; f <= n; ++f)
            ASSERT_EQ(ejecuta_sqlf(m_doc, "insert into fas (ide,res) values (%d,'F%d')", f, f), 0)
                << ultimo_error;
        m_doc.pon_num_fases(n);
    }
    // Phase 0 reads the budget price from con; any other phase reads fascon.
    double precio(int32_t ide, int32_t fase = 0)
    {
        return fase ? consulta_valorf(m_doc, "select pre from fascon where con=%d and fas=%d", ide,
                                      fase)
                          .real()
                    : consulta_valorf(m_doc, "select pre from con where ide=%d", ide).real();
    }
    // Every price and scope text of concepts and lines, budget and phases.
    std::map<std::string, std::string> precios()
    {
        // Keys join table and ide, such as con101; values are the price to nine decimals, a bar
        // and the scope text, so two snapshots compare with map equality.
        std::map<std::string, std::string> r;
        for (const char* sql :
             {"select 'con', ide, pre, amb from con", "select 'rcc', ide, pre, amb from rcc",
              "select 'fascon', ide, pre, amb from fascon",
              "select 'fasrcc', ide, pre, amb from fasrcc"}) {
            Cconsulta q(m_doc);
            EXPECT_EQ(q.ejecuta(sql), 0) << ultimo_error;
            for (; !q.fin(); (void)q.siguiente()) {
                Cdato d[4];
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(q.lee_columna(i, d[i]), 0);
                char b[64];
                std::snprintf(b, sizeof b, "%.9f", d[2].real());
                r[std::string(d[0].texto()) + std::to_string(d[1].entero())] =
                    std::string(b) + "|" + (d[3].texto() ? d[3].texto() : "");
            }
        }
        return r;
    }
    // A small budget: chapters of units of auxiliaries and resources, with percentage
    // lines and scope prices, over `m_doc.num_fases()` phases. The resources edited later
    // are in `m_basicos`.
    void genera()
    {
        // A fixed seed and linear congruential step make genera build the same budget every run;
        // the low 8 bits are dropped before the modulo.
        uint32_t semilla = 12345;
        const auto azar = [&](uint32_t n) {
            semilla = semilla * 1103515245u + 12345u;
            return (semilla >> 8) % n;
        };
        m_doc.pon_num_ambitos(2);
        for (int32_t f = 1; f <= m_doc.num_fases(); ++f) // the root's phase rows
            ASSERT_EQ(ejecuta_sqlf(m_doc, "insert into fascon (ide,fas,con) values (%d,%d,1)",
                                   ++m_fascon, f),
                      0);
        // 80 resources with class cycling 1, 2, 3 and price 1 + azar(5000)/100, from 1.00 to
        // 50.99; every seventh one gets a scope text.
        for (int i = 0; i < 80; ++i)
            m_basicos.push_back(concepto(7, 1 + static_cast<int32_t>(i % 3),
                                         "R" + std::to_string(i), 1 + azar(5000) / 100.0,
                                         i % 7 == 0 ? "a1v3.25" : nullptr));
        // The percentage concept, hung with quantity 0.02 from every fourth unit.
        const int32_t ma = concepto(7, 4, "%MA");
        std::vector<int32_t> auxiliares;
        // 15 auxiliaries, each with four resource lines of quantity from 1 to 3.999.
        for (int i = 0; i < 15; ++i) {
            const int32_t a = concepto(2, 2, "A" + std::to_string(i));
            for (int j = 0; j < 4; ++j)
                linea(a, m_basicos[azar(80)], 1 + azar(3000) / 1000.0);
            auxiliares.push_back(a);
        }
        std::vector<int32_t> unidades;
        // 40 units, each with three resource lines (a quantity can be 0) and one auxiliary line.
        for (int i = 0; i < 40; ++i) {
            const int32_t u = concepto(2, 1, "U" + std::to_string(i));
            for (int j = 0; j < 3; ++j)
                linea(u, m_basicos[azar(80)], azar(5000) / 1000.0);
            linea(u, auxiliares[azar(15)], 0.5 + azar(2000) / 1000.0);
            if (i % 4 == 0)
                linea(u, ma, 0.02);
            unidades.push_back(u);
        }
        // Six chapters of seven unit lines each, hung from root 1 with quantity 1; random picks
        // can repeat, so a parent may hold two lines to the same child.
        for (int i = 0; i < 6; ++i) {
            const int32_t c = concepto(1, 0, "C" + std::to_string(i));
            for (int j = 0; j < 7; ++j)
                linea(c, unidades[azar(40)], 1 + azar(100000) / 1000.0);
            linea(1, c, 1);
        }
    }
    int graba_pre(int32_t ide, double x)
    {
        // Goes through modifica_campo rather than SQL, so the change is queued:
        // IdleWorkYieldsToInput sees x and its parent a in the queue afterwards.
        Cdato v = Cdato::Cdato_doble(x, -1);
        return con().modifica_campo(ide, "pre", v, nullptr);
    }
    int32_t m_con = 100, m_rcc = 1000, m_fascon = 0, m_fasrcc = 0;
    std::vector<int32_t> m_basicos;
};

TEST_P(Recalculo, QueuesKeepOrderAndSwitchToTheFullRoad)
{
    const int32_t a = concepto(7, 1, "A", 1), b = concepto(7, 1, "B", 1);
    // Marking an already queued concept moves it to the end instead of adding it twice.
    con().marca_cambio(a, 0);
    con().marca_cambio(b, 0);
    con().marca_cambio(a, 0); // moved to the end
    EXPECT_EQ(cola(0), (std::vector<int32_t>{b, a}));
    // 48 more marks bring the queue to 50.
    for (int32_t i = 0; i < 48; ++i)
        con().marca_cambio(10000 + i, 0);
    EXPECT_EQ(cola(0).size(), 50u);
    con().marca_cambio(b, 0); // 50 entries take one more
    EXPECT_EQ(cola(0).size(), 50u);
    EXPECT_EQ(cola(0).back(), b);
    con().marca_cambio(20000, 0);
    EXPECT_EQ(cola(0).size(), 51u);
    con().marca_cambio(20001, 0); // over 50: left alone
    EXPECT_EQ(cola(0).size(), 51u);

    // -1 fills a queue past 50; -2 is every phase; nothing while calculation is off.
    fases(2);
    con().marca_cambio(-1, 2);
    EXPECT_EQ(cola(2).size(), 51u);
    con().marca_cambio(a, -2);
    EXPECT_EQ(cola(1), std::vector<int32_t>{a});
    // With calculado off, marks are not queued.
    ASSERT_EQ(m_doc.cabecera().pon_valor_entero("calculado", 0), 0);
    con().marca_cambio(b, 1);
    EXPECT_EQ(cola(1), std::vector<int32_t>{a});
    EXPECT_EQ(recalcula(con(), 1), 0);
    EXPECT_TRUE(con().colas().empty()); // discarded
}

TEST_P(Recalculo, IncrementalAndFullRoadsAgree)
{
    fases(1);
    genera();
    PersonaRecalculo p;
    Cinstala_persona instalada(p);
    // Both phases are fully computed first, so later comparisons start from consistent prices.
    ASSERT_EQ(recalcula_fase(m_doc, 0, 0), 0) << ultimo_error;
    ASSERT_EQ(recalcula_fase(m_doc, 1, 0), 0) << ultimo_error;
    EXPECT_GT(precio(1), 0);
    EXPECT_EQ(p.textos, ""); // no circular reference

    // 50 edits, worked off before a queue passes 50: the incremental road only.
    const auto edita = [&](int n, int32_t fase, bool por_el_camino, int desplazamiento) {
        m_doc.pon_fase_actual(fase);
        for (int i = 0; i < n; ++i) {
            // 37 and 80 share no factor, so i * 37 % 80 gives 50 different resources for 50 edits:
            // i = 1 gives 37, i = 2 gives 74, i = 3 gives 31.
            const int32_t r = m_basicos[static_cast<size_t>(i * 37 % 80)];
            // For i = 1 and no shift: 7919 % 1000 = 919, and 919 / 97 is about 9.474, so the price
            // becomes about 11.474.
            ASSERT_EQ(graba_pre(r, 2 + ((i + desplazamiento) * 7919 % 1000) / 97.0), 0)
                << ultimo_error;
            // Working off at 40 leaves room, so no queue passes 50 during the 50 edits.
            if (por_el_camino && cola(static_cast<size_t>(fase)).size() > 40) {
                ASSERT_EQ(recalcula(con(), 0), 0) << p.mensajes;
            }
        }
        m_doc.pon_fase_actual(0);
    };
    for (int32_t fase : {0, 1}) {
        SCOPED_TRACE(fase);
        // The root's price before the edits, to show the edits reached it.
        const double raiz = precio(1, fase);
        p.progreso.clear();
        edita(50, fase, true, 0);
        ASSERT_EQ(recalcula(con(), 0), 0) << p.mensajes;
        // Progress containing Leyendo marks the full road; its absence means the incremental road
        // ran.
        EXPECT_EQ(p.progreso.find("Leyendo"), std::string::npos) << p.progreso;
        EXPECT_NE(precio(1, fase), raiz);
        const auto incremental = precios();
        // A full recalculation after the incremental one must change no price or scope text.
        ASSERT_EQ(recalcula_fase(m_doc, fase, 0), 0);
        EXPECT_EQ(precios(), incremental);

        // 51 edits at once: the full road.
        edita(51, fase, false, 3);
        EXPECT_GT(cola(static_cast<size_t>(fase)).size(), 50u);
        p.progreso.clear();
        ASSERT_EQ(recalcula(con(), 1), 0) << p.mensajes;
        EXPECT_NE(p.progreso.find("Leyendo"), std::string::npos) << p.progreso;
        const auto completo = precios();
        ASSERT_EQ(recalcula_fase(m_doc, fase, 0), 0);
        EXPECT_EQ(precios(), completo);
    }
    EXPECT_EQ(p.mensajes, "");
    EXPECT_EQ(p.textos, "");
}

TEST_P(Recalculo, CycleIsReportedByBothRoads)
{
    const int32_t x = concepto(7, 1, "X", 1);
    const int32_t a = concepto(2, 1, "A");
    const int32_t b = concepto(2, 1, "B");
    const int32_t c = concepto(1, 0, "C");
    linea(a, x, 1);
    linea(a, b, 2);
    linea(b, a, 1);
    linea(c, x, 1);
    PersonaRecalculo p;
    Cinstala_persona instalada(p);

    // The edit queues x; working the queue reaches the A and B cycle and the call fails.
    ASSERT_EQ(graba_pre(x, 3), 0);
    EXPECT_NE(recalcula(con(), 1), 0);
    // rfind at position 0 checks that the messages start with the heading.
    EXPECT_EQ(p.mensajes.rfind("REFERENCIA CIRCULAR:\n", 0), 0u) << p.mensajes;
    EXPECT_NE(p.mensajes.find("A"), std::string::npos);
    EXPECT_TRUE(con().colas().empty());
    // C has one line of quantity 1 to X, so it takes X's price, 3.
    EXPECT_DOUBLE_EQ(precio(c), 3); // outside the cycle: computed

    const double pa = precio(a), pb = precio(b);
    // C is zeroed so the full road must compute it again while leaving the cycle members alone.
    ASSERT_EQ(ejecuta_sqlf(m_doc, "update con set pre=0 where ide=%d", c), 0);
    ASSERT_EQ(recalcula_fase(m_doc, 0, 0), 0) << ultimo_error;
    EXPECT_NE(p.textos.find("REFERENCIAS CIRCULARES\n"), std::string::npos) << p.textos;
    const size_t pos_b = p.textos.find("\xB7 B \xB7"), pos_a = p.textos.find("\xB7 A \xB7");
    ASSERT_NE(pos_b, std::string::npos) << p.textos;
    ASSERT_NE(pos_a, std::string::npos) << p.textos;
    // The test expects B before A in the viewer text.
    EXPECT_LT(pos_b, pos_a);         // last group first
    EXPECT_DOUBLE_EQ(precio(a), pa); // left as they were
    EXPECT_DOUBLE_EQ(precio(b), pb);
    EXPECT_DOUBLE_EQ(precio(c), 3);
}

TEST_P(Recalculo, PassesUpToTwentyNine)
{
    // Chains whose parents have higher ides than their children need one pass per level.
    for (const auto& [niveles, circular] : {std::pair{29, false}, {30, true}}) {
        SCOPED_TRACE(niveles);
        PersonaRecalculo p;
        Cinstala_persona instalada(p);
        // Removes the previous round's lines so only the new chain takes part.
        ASSERT_EQ(ejecuta_sqlf(m_doc, "delete from rcc where ide>1000"), 0);
        int32_t hijo = concepto(7, 1, "B" + std::to_string(niveles), 2);
        for (int i = 0; i < niveles; ++i) {
            const int32_t padre =
                concepto(2, 1, "N" + std::to_string(niveles) + "_" + std::to_string(i));
            linea(padre, hijo, 1);
            hijo = padre;
        }
        ASSERT_EQ(recalcula_fase(m_doc, 0, 0), 0) << ultimo_error;
        EXPECT_EQ(p.textos.find("REFERENCIAS CIRCULARES") != std::string::npos, circular);
        EXPECT_DOUBLE_EQ(precio(hijo), circular ? 0 : 2);
    }
}

TEST_P(Recalculo, IdleWorkYieldsToInput)
{
    const int32_t x = concepto(7, 1, "X", 1);
    const int32_t a = concepto(2, 1, "A");
    const int32_t b = concepto(2, 1, "B");
    linea(a, x, 2);
    linea(b, a, 3);
    PersonaRecalculo p;
    Cinstala_persona instalada(p);
    ASSERT_EQ(graba_pre(x, 5), 0);
    // The price edit queued x and its parent a.
    EXPECT_EQ(cola(0), (std::vector<int32_t>{x, a}));
    p.entrada = true;
    // With input pending, each call works one concept and returns.
    EXPECT_EQ(recalcula(con(), 0), 0);
    EXPECT_EQ(cola(0), std::vector<int32_t>{a}); // one concept, then it yielded
    // Working a gives 5 x 2 = 10 and queues its parent b.
    EXPECT_EQ(recalcula(con(), 0), 0);
    EXPECT_EQ(cola(0), std::vector<int32_t>{b});
    EXPECT_DOUBLE_EQ(precio(a), 10);
    p.entrada = false;
    // Without pending input the rest is worked: b = 10 x 3 = 30.
    EXPECT_EQ(recalcula(con(), 0), 0);
    EXPECT_TRUE(con().colas().empty());
    EXPECT_DOUBLE_EQ(precio(b), 30);
}

TEST_P(Recalculo, EscapeStopsTheCommand)
{
    const int32_t x = concepto(7, 1, "X", 1);
    const int32_t a = concepto(2, 1, "A");
    linea(a, x, 2);
    // Calculation is off, so recalcula_todo would switch it on if it finished.
    ASSERT_EQ(m_doc.cabecera().pon_valor_entero("calculado", 0), 0);
    PersonaRecalculo p;
    Cinstala_persona instalada(p);
    p.abre_proceso("prueba");
    // A stop request inside an open process makes recalcula_todo fail with the cancelled message.
    p.pide_parada();
    EXPECT_NE(con().recalcula_todo(0), 0);
    EXPECT_STREQ(ultimo_error, "Operación cancelada");
    p.quita_parada();
    p.cierra_proceso();
    EXPECT_FALSE(m_doc.calculo_automatico()); // left as it was
    EXPECT_DOUBLE_EQ(precio(a), 0);
}

TEST_P(Recalculo, PendingWorkIsDoneOnClose)
{
    const int32_t x = concepto(7, 1, "X", 1);
    const int32_t a = concepto(2, 1, "A");
    linea(a, x, 2);
    ASSERT_EQ(graba_pre(x, 5), 0);
    EXPECT_FALSE(con().colas().empty());
    // Closing works off the queue, so a is 5 x 2 = 10 after reopening.
    reabre();
    EXPECT_TRUE(con().colas().empty());
    EXPECT_DOUBLE_EQ(precio(a), 10);
}

TEST_P(Recalculo, CommandSwitchesAutomaticCalculation)
{
    fases(1);
    const int32_t x = concepto(7, 1, "X", 1);
    const int32_t a = concepto(2, 1, "A");
    linea(a, x, 2);
    PersonaRecalculo p;
    Cinstala_persona instalada(p);
    // On: mode 0 switches it off, and edits then queue nothing.
    ASSERT_EQ(con().recalcula_todo(0), 0) << ultimo_error;
    EXPECT_FALSE(m_doc.calculo_automatico());
    EXPECT_EQ(consulta_valor(m_doc, "select res from cab where cod='calculado'").entero(), 0);
    // With calculation off, the edit queues nothing and a keeps 0.
    ASSERT_EQ(graba_pre(x, 4), 0);
    EXPECT_TRUE(con().colas().empty());
    EXPECT_DOUBLE_EQ(precio(a), 0);
    // Off: any mode recalculates every phase and switches it on.
    ASSERT_EQ(con().recalcula_todo(2), 0) << ultimo_error;
    EXPECT_TRUE(m_doc.calculo_automatico());
    EXPECT_DOUBLE_EQ(precio(a), 8);
    EXPECT_DOUBLE_EQ(precio(a, 1), 6); // phase: price 2, quantity 3
    EXPECT_EQ(p.textos, "");           // mode 0 logs nothing
    // Mode 2 traces every phase to the text viewer; mode 3 keeps it to itself.
    ASSERT_EQ(con().recalcula_todo(2), 0);
    // A trace shows each child as code: price x quantity, then the parent's result: X at 4 with
    // quantity 2 gives A 8.
    EXPECT_NE(p.textos.find("------------------------ FASE 1\r\nX: 4 x 2\r\n-------- A: 8\r\n"),
              std::string::npos)
        << p.textos;
    EXPECT_NE(p.textos.find("------------------------ FASE 2\r\n"), std::string::npos);
    p.textos.clear();
    ASSERT_EQ(con().recalcula_todo(3), 0);
    EXPECT_EQ(p.textos, "");
    // Mode 1 logs differences only.
    ASSERT_EQ(ejecuta_sqlf(m_doc, "update con set pre=7 where ide=%d", a), 0);
    ASSERT_EQ(con().recalcula_todo(1), 0);
    EXPECT_EQ(p.textos, "ERROR A: 7 >>> 8\r\n");
}

// Instantiates the parameterized tests over the database engines that motores_bd.h provides.
MOTORES_BD(Recalculo);
