/*
 * Builds one small budget twice in new project files and checks that vuelca_proyecto writes the
 * same text for both. The two builds differ only in form: one uses concept ides from 11 and line
 * ides from 101, the other ides from 71 and 301, with rows inserted in reverse and positions
 * tripled. escribe_obra fills the tables with ejecuta_sql and then stores measurement lines
 * through gesmed. The fixture's vuelca creates each project in a temporary folder for the test,
 * dumps it twice to check that the dump repeats, and closes it. A second test checks that
 * real_volcado keeps every digit of very large reals.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/shell/tool/ordenes.h"
#include "app/works/gesmed.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace fs = std::filesystem;

namespace
{

// The same budget written with other ides and in another order: root -> C1 (chapter) ->
// U1 (2 lines of U1 measured) -> MO1; a label "m2" on U1; texts on U1.
void escribe_obra(Cpresupuesto& doc, bool al_reves)
{
    // Concept ides are base+1 to base+6, so 11 to 16 in one build and 71 to 76 in the other; the
    // test later checks that neither "=11" nor "=71" shows in the dump.
    const int base = al_reves ? 70 : 10;
    struct Con {
        int ide;
        const char* cod;
        int tip, cla;
        double pre;
        const char* res;
    };
    // The res of C1 holds a single-byte accented letter that the dump must write as two UTF-8
    // bytes, and the res of U1 holds a tab that the dump must escape.
    std::vector<Con> cons = {{base + 1, "C1", 1, 0, 0, "Cap\xEDtulo"},
                             {base + 2, "U1", 2, 1, 0, "Unidad\tcon tabulador"},
                             {base + 3, "MO1", 7, 1, 10.5, "Oficial"},
                             {base + 4, "%CI", 7, 4, 0, "Costes"}};
    // Reversing changes the order in which rows are inserted, so the dump cannot rely on row
    // order.
    if (al_reves)
        std::reverse(cons.begin(), cons.end());
    for (const Con& c : cons) {
        const ado::Valor p[] = {ado::Valor(c.ide), ado::Valor::texto(c.cod),
                                ado::Valor(c.tip), ado::Valor(c.cla),
                                ado::Valor(c.pre), ado::Valor::texto(c.res)};
        ASSERT_EQ(
            ejecuta_sql("insert into con (ide,cod,tip,cla,pre,res) values (?,?,?,?,?,?)", doc, p),
            0)
            << ultimo_error;
    }
    // Label base+5 has code "m2"; the dump writes it as its type and code, "1:m2".
    const ado::Valor rot[] = {ado::Valor(base + 5), ado::Valor::texto("m2"), ado::Valor(1)};
    ASSERT_EQ(ejecuta_sql("insert into rot (ide,cod,tip) values (?,?,?)", doc, rot), 0)
        << ultimo_error;
    // The long text holds a CR LF pair, and uni on U1 (base+2) points to the label by its ide.
    const ado::Valor tex[] = {ado::Valor::texto("Texto\r\nlargo"), ado::Valor(base + 5),
                              ado::Valor(base + 2)};
    ASSERT_EQ(ejecuta_sql("update con set tex=?, uni=? where ide=?", doc, tex), 0) << ultimo_error;
    const ado::Valor rcr[] = {ado::Valor(base + 6), ado::Valor(base + 2), ado::Valor(base + 5)};
    ASSERT_EQ(ejecuta_sql("insert into rcr (ide,con,rot,tip) values (?,?,?,1)", doc, rcr), 0)
        << ultimo_error;
    // Lines: (parent, child, pos, quantity); the two lines of U1 under C1 differ.
    struct Rel {
        int com, des, pos;
        double can;
    };
    // The parent ide 1 of the first line is the same in both builds; only the ides taken from base
    // change.
    std::vector<Rel> rels = {{1, base + 1, 512, 1},
                             {base + 1, base + 2, 512, 3},
                             {base + 1, base + 2, 1024, 4},
                             {base + 2, base + 3, 512, 2},
                             {base + 2, base + 4, 1024, 0.03}};
    if (al_reves)
        std::reverse(rels.begin(), rels.end());
    // The pre-increment gives line ides 101 to 105, or 301 to 305.
    int ide = al_reves ? 300 : 100;
    std::vector<int> ides;
    for (const Rel& r : rels) {
        // Positions keep their order but not their values.
        const ado::Valor p[] = {ado::Valor(++ide), ado::Valor(r.com), ado::Valor(r.des),
                                ado::Valor(r.pos * (al_reves ? 3 : 1)), ado::Valor(r.can)};
        ASSERT_EQ(
            ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac) values (?,?,?,?,?,0)", doc, p),
            0)
            << ultimo_error;
        ides.push_back(ide);
    }
    // Measurement lines on the second line of U1 under C1 (their total, 5, becomes its
    // quantity).
    const int rcc = ides[2];
    gesmed m(&doc, 0);
    ASSERT_EQ(m.lee(rcc, 1), 0) << ultimo_error;
    gesmed::Clinmed l;
    l.texto = "Fachada";
    l.valor[0] = 1;
    l.valor[1] = 2.5;
    (void)m.inserta(l, 0, false);
    l.texto = "Ba\xF1o";
    l.valor[0] = 2;
    l.valor[1] = 0.75;
    (void)m.inserta(l, 1, false);
    (void)m.calcula();
    // Only after graba are the lines stored, which is what the dump reads through gesmed.
    ASSERT_EQ(m.graba(rcc, true, true), 0) << ultimo_error;
}

} // namespace

class VolcadoProyecto : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep parallel runs and different tests out of each
        // other's folders; remove_all first clears anything left from an earlier run.
        m_dir = fs::temp_directory_path() /
                ("cubrel_vol_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The checks use EXPECT rather than ASSERT because the method returns a value; the calling
    // test stops on HasFailure instead.
    std::string vuelca(const char* nombre, bool al_reves)
    {
        const std::string ruta = (m_dir / nombre).string();
        Cpresupuesto doc;
        EXPECT_EQ(doc.crea(ruta.c_str()), 0) << ultimo_error;
        escribe_obra(doc, al_reves);
        std::string a, b;
        EXPECT_EQ(vuelca_proyecto(doc, a), 0) << ultimo_error;
        EXPECT_EQ(vuelca_proyecto(doc, b), 0) << ultimo_error;
        EXPECT_EQ(a, b); // the same project dumped twice
        (void)doc.cierra();
        return a;
    }

    fs::path m_dir;
};

TEST_F(VolcadoProyecto, SameBudgetWithOtherIdesDumpsTheSame)
{
    const std::string a = vuelca("a.qub", false);
    const std::string b = vuelca("b.qub", true);
    // Stops here so that a failed build is not also reported as two dumps that differ.
    if (HasFailure())
        return;
    EXPECT_EQ(a, b);
    // Each section, sorted; keys instead of ides; texts on one line, in UTF-8.
    for (const char* s : {"[con]\n", "[rot]\n", "[rcc]\n", "[tex]\n", "[rcr]\n", "[mediciones]\n"})
        EXPECT_NE(a.find(s), std::string::npos) << s;
    // A tab inside a value is written as a backslash and "t", which keeps each row on one line.
    EXPECT_NE(a.find("res=Unidad\\tcon tabulador"), std::string::npos) << a;
    EXPECT_NE(a.find("tex=Texto\\r\\nlargo"), std::string::npos) << a;
    EXPECT_NE(a.find("uni=1:m2"), std::string::npos) << a;
    EXPECT_NE(a.find("res=Cap\xC3\xADtulo"), std::string::npos) << a;
    // Lines grouped by their parent, in their place; only the measured one says so.
    EXPECT_NE(a.find("com=C1\tdes=2\xC2\xB7"
                     "1\xC2\xB7U1\tpos=1\tfac=0\tcan=3\tpre=0\tamb=\tnum=\tmed=\t"),
              std::string::npos)
        << a;
    // Only the measured line, place 2, has med=*, and its quantity is the measured total.
    EXPECT_NE(a.find("com=C1\tdes=2\xC2\xB7"
                     "1\xC2\xB7U1\tpos=2\tfac=0\tcan=5\tpre=0\tamb=\tnum=\tmed=*\t"),
              std::string::npos)
        << a;
    // No value may start with the first concept ide of either build.
    EXPECT_EQ(a.find("=71"), std::string::npos) << a; // no ide of either project
    EXPECT_EQ(a.find("=11"), std::string::npos) << a;
    // The second line of U1 under C1, place 2, holds the measurement.
    const size_t med = a.find("[mediciones]\n");
    ASSERT_NE(med, std::string::npos);
    const std::string mediciones = a.substr(med);
    // Each measurement line holds the line's key, a five-digit number, "-" for no type, the text
    // in UTF-8, and four values.
    EXPECT_NE(mediciones.find("com=C1 des=2\xC2\xB7"
                              "1\xC2\xB7U1 pos=2\t00001\t-\tFachada\t1\t2.5\t0\t0\n"),
              std::string::npos)
        << mediciones;
    EXPECT_NE(mediciones.find("com=C1 des=2\xC2\xB7"
                              "1\xC2\xB7U1 pos=2\t00002\t-\tBa\xC3\xB1o\t2\t0.75\t0\t0\n"),
              std::string::npos)
        << mediciones;
}

// Reals are written whole, however long: the largest doubles too.
TEST(RealVolcado, WritesEveryDigit)
{
    EXPECT_EQ(real_volcado(1.5), "1.5");
    // %.6f gives "-0.000000"; once the zeros and the point are trimmed this leaves "-0", which
    // real_volcado writes as "0".
    EXPECT_EQ(real_volcado(-0.0000001), "0");
    EXPECT_EQ(real_volcado(20158338.52), "20158338.52");
    for (const double x : {1e308, -1.7976931348623157e308}) {
        const std::string t = real_volcado(x);
        // 1e308 printed in fixed notation has 309 integer digits; the negative value adds its
        // sign, for 310.
        EXPECT_EQ(t.size(), x > 0 ? 309u : 310u);
        // strtod must give back exactly the same double, so no digit was lost.
        EXPECT_EQ(std::strtod(t.c_str(), nullptr), x);
    }
}
