/*
 * Checks reference lines of measurements: an 'R' line takes the total of another relation's
 * measurement, or of the groups its pattern names, and storing it leaves an 'r' back-line in that
 * measurement. The first two tests work on texts and on an in-memory gesmed without a document.
 * The Referencias fixture stores measurements on relations 1001 to 1012. It checks that graba
 * keeps both ends and every referring quantity in step, that it refuses real cycles without
 * writing anything, and that expande inlines referenced lines.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tests/proyecto_prueba.h"
#include "app/db/consultas.h"
#include "app/works/gesmed.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

using Linea = gesmed::Clinmed;

// A plain line whose units, the first value, are u; its kind keeps the default, which a later test
// reads as 0.
Linea normal_rf(double u, const char* texto = "")
{
    Linea l;
    l.texto = texto;
    l.valor[0] = u;
    return l;
}

// A group header 'G' listing space-separated names; the lines after it belong to those groups
// until the next header.
Linea grupo_rf(const char* nombres)
{
    Linea l;
    l.tipo = 'G';
    l.texto = nombres;
    return l;
}

// An 'R' line whose starting quantity is q; the pattern picks groups of the referenced
// measurement, and an empty one takes its whole total.
Linea ref_rf(int32_t relacion, double q, const char* patron = "")
{
    Linea l;
    pon_referencia(l, q, 'R', relacion, patron);
    return l;
}

} // namespace

TEST(referencias, TextsAndGroups)
{
    std::string p;
    struct Caso {
        const char* texto;
        int32_t relacion;
        const char* patron;
    };
    // Texts are quantity, separator, relation, separator, pattern. The first case gives 1002 and
    // the pattern trimmed to g1. A missing quantity or a missing second separator still gives the
    // relation, and a text with no separator gives 0.
    constexpr Caso CASOS[] = {
        {"5\xB7"
         "1002\xB7 g1 \t",
         1002, "g1"},
        {"\xB7"
         "7\xB7",
         7, ""},
        {"3\xB7"
         "12",
         12, ""},
        {"sin punto", 0, ""},
        {"", 0, ""},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(lee_referencia(c.texto, &p), c.relacion);
        EXPECT_EQ(p, c.patron);
    }
    Linea l;
    // Quantity 0 leaves the first field empty, so the text starts with the separator.
    pon_referencia(l, 0, 'r', 1002, "g1");
    EXPECT_EQ(l.tipo, 'r');
    EXPECT_EQ(l.texto, "\xB7"
                       "1002\xB7g1");
    pon_referencia(l, 2.5, 'R', 9, "");
    EXPECT_EQ(l.texto, "2.5\xB7"
                       "9\xB7");
    pon_referencia(l, 1, 'E', 3, "");
    EXPECT_EQ(l.tipo, 'R'); // other kinds leave the line as it was

    struct Grupo {
        const char* nombres;
        const char* patron;
        bool coincide;
    };
    // Names match whole, so g misses g1 g2, while * and ? are wildcards, g1? matching g10. Several
    // words such as x o b match when one of them names a group, and empty names match nothing.
    constexpr Grupo GRUPOS[] = {
        {"g1 g2", "g2", true},  {"g1 g2", "g", false},   {"muros pilares", "pil*", true},
        {"a b", "x o b", true}, {"a b", "x o y", false}, {"g10", "g1?", true},
        {"", "g1", false},
    };
    for (const Grupo& g : GRUPOS) {
        SCOPED_TRACE(std::string(g.nombres) + " / " + g.patron);
        EXPECT_EQ(grupo_coincide(g.nombres, g.patron), g.coincide);
    }
}

TEST(referencias, GroupSumsAndFilter)
{
    gesmed m(nullptr);
    m.mascara = MED_UNIDADES;
    Linea p;
    p.tipo = 'P';
    m.lineas = {normal_rf(100),    grupo_rf("g1"), normal_rf(2),   normal_rf(3), p,
                grupo_rf("g2 g3"), normal_rf(10),  grupo_rf("g1"), normal_rf(20)};
    (void)m.calcula();
    // calcula filled the partials; a null pattern sums every line: 100 + 2 + 3 + 10 + 20 = 135.
    EXPECT_DOUBLE_EQ(m.suma_grupo(nullptr), 135);
    EXPECT_DOUBLE_EQ(m.suma_grupo("g1"), 25); // lines before the first group never count
    EXPECT_DOUBLE_EQ(m.suma_grupo("g3"), 10);
    // g* matches g1, g2 and g3, each line counted once: 2 + 3 + 10 + 20.
    EXPECT_DOUBLE_EQ(m.suma_grupo("g*"), 35);
    EXPECT_DOUBLE_EQ(m.suma_grupo("nada"), 0);
    EXPECT_EQ(busca_referencia(m, "", 'R', 1), 0);

    // Only matching groups stay, with their headers. The leading 100 and group g2 g3 go, leaving
    // header, 2, 3, the 'P' line, header, 20.
    m.filtra_grupo("g1");
    ASSERT_EQ(m.lineas.size(), 6u);
    EXPECT_EQ(m.lineas[0].texto, "g1");
    EXPECT_EQ(m.lineas[3].tipo, 'P');
    EXPECT_DOUBLE_EQ(m.lineas[5].valor[0], 20);
}

// Measurements of relations 1001.. under one chapter, on SQLite and PostgreSQL.
class Referencias : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_doc.ajustes().decd = 2;
        m_doc.ajustes().decs = 2;
        Cdato c;
        (void)c.pon_texto("C1");
        const int32_t cap = m_doc.crea_registro("con", c, 1, 0);
        ASSERT_GT(cap, 0) << ultimo_error;
        for (int i = 1; i <= 12; ++i) {
            (void)c.pon_texto(("U" + std::to_string(i)).c_str());
            const int32_t u = m_doc.crea_registro("con", c, 2, 1);
            ASSERT_GT(u, 0) << ultimo_error;
            // Fixed ides 1000 + i make the relations 1001 to 1012 that the tests address by
            // number.
            const ado::Valor p[] = {ado::Valor(1000 + i), ado::Valor(static_cast<int>(cap)),
                                    ado::Valor(static_cast<int>(u)), ado::Valor(512 * i)};
            ASSERT_EQ(ejecuta_sql("insert into rcc (ide,com,des,pos,can,fac) "
                                  "values (?,?,?,?,0,0)",
                                  m_doc, p),
                      0)
                << ultimo_error;
        }
    }
    gesmed lee(int32_t relacion)
    {
        gesmed m(&m_doc);
        EXPECT_EQ(m.lee(relacion), 0) << ultimo_error;
        return m;
    }
    /// Appends lines to the stored measurement and writes it with its references.
    int agrega(int32_t relacion, std::vector<Linea> lineas)
    {
        // Reading first makes a second call on one relation extend what is stored, including 'r'
        // lines added by other writes.
        gesmed m = lee(relacion);
        m.mascara = MED_UNIDADES;
        for (Linea& l : lineas)
            m.lineas.push_back(std::move(l));
        (void)m.calcula();
        return m.graba(relacion);
    }
    double can(int32_t relacion)
    {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(relacion))};
        return consulta_valor(m_doc, "select can from rcc where ide=?", p).real();
    }
    /// The 'r' lines of a stored measurement as "relation/pattern/quantity" texts.
    std::string atras(int32_t relacion)
    {
        // Each 'r' line gives relation/pattern/quantity and a space. The quantity is the text
        // before the first separator, empty while the back-line carries none.
        std::string r, p;
        for (const Linea& l : lee(relacion).lineas)
            if (l.tipo == 'r')
                r += std::to_string(lee_referencia(l.texto, &p)) + "/" + p + "/" +
                     l.texto.substr(0, l.texto.find('\xB7')) + " ";
        return r;
    }
};
MOTORES_BD(Referencias);

TEST_P(Referencias, GroupReferenceFollowsTheReferencedMeasurement)
{
    // 1002 totals 15, group g1 holding 2 + 3 = 5; 1001 takes g1's 5 plus its own 1, so its
    // quantity is 6.
    ASSERT_EQ(
        agrega(1002, {grupo_rf("g1"), normal_rf(2), normal_rf(3), grupo_rf("g2"), normal_rf(10)}),
        0)
        << ultimo_error;
    ASSERT_EQ(agrega(1001, {ref_rf(1002, 5, "g1"), normal_rf(1)}), 0) << ultimo_error;
    EXPECT_EQ(atras(1002), "1001/g1/ ");
    EXPECT_DOUBLE_EQ(can(1001), 6);

    gesmed b = lee(1002);
    b.lineas[1].valor[0] = 4;
    (void)b.calcula();
    ASSERT_EQ(b.graba(), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(can(1002), 17);
    EXPECT_DOUBLE_EQ(can(1001), 8);
    EXPECT_EQ(lee(1001).lineas[0].texto, "7\xB7"
                                         "1002\xB7g1");
    EXPECT_EQ(atras(1002), "1001/g1/7 ");

    // Removing the reference removes its other end.
    gesmed a = lee(1001);
    ASSERT_EQ(a.elimina(0), 0);
    (void)a.calcula();
    ASSERT_EQ(a.graba(), 0) << ultimo_error;
    EXPECT_EQ(atras(1002), "");
    EXPECT_DOUBLE_EQ(can(1001), 1);
}

TEST_P(Referencias, DroppedBackReferenceRemovesTheReference)
{
    ASSERT_EQ(agrega(1002, {normal_rf(2)}), 0) << ultimo_error;
    ASSERT_EQ(agrega(1001, {ref_rf(1002, 2), normal_rf(1)}), 0) << ultimo_error;
    gesmed b = lee(1002);
    ASSERT_EQ(b.lineas.size(), 2u);
    // Dropping 1002's back-line, at index 1 after its own line, and saving removes from 1001 the
    // 'R' line it answers.
    ASSERT_EQ(b.elimina(1), 0);
    (void)b.calcula();
    ASSERT_EQ(b.graba(), 0) << ultimo_error;
    const gesmed a = lee(1001);
    ASSERT_EQ(a.lineas.size(), 1u);
    EXPECT_EQ(a.lineas[0].tipo, 0);
    EXPECT_DOUBLE_EQ(can(1001), 1);
}

TEST_P(Referencias, ChainUpdatesEveryLevel)
{
    // A chain: 1003 = 2, 1002 = 2 + 1 = 3, 1001 = 3 + 1.
    ASSERT_EQ(agrega(1003, {normal_rf(2)}), 0) << ultimo_error;
    ASSERT_EQ(agrega(1002, {ref_rf(1003, 2), normal_rf(1)}), 0) << ultimo_error;
    ASSERT_EQ(agrega(1001, {ref_rf(1002, 3), normal_rf(1)}), 0) << ultimo_error;
    gesmed c = lee(1003);
    // 1003 at 5 must reach two levels: 1002 = 5 + 1 and 1001 = 6 + 1.
    c.lineas[0].valor[0] = 5;
    (void)c.calcula();
    ASSERT_EQ(c.graba(), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(can(1002), 6);
    EXPECT_DOUBLE_EQ(can(1001), 7);
}

TEST_P(Referencias, RepeatedReferencesAreNotCircular)
{
    // 1001 takes 1002 twice and through 1003; 1003 takes 1002.
    ASSERT_EQ(agrega(1002, {normal_rf(2)}), 0) << ultimo_error;
    ASSERT_EQ(agrega(1003, {ref_rf(1002, 2)}), 0) << ultimo_error;
    ASSERT_EQ(agrega(1001, {ref_rf(1002, 2), ref_rf(1002, 2), ref_rf(1003, 2)}), 0) << ultimo_error;
    // There is one back-line per 'R' line, in write order, so the repeated reference leaves two.
    EXPECT_EQ(atras(1002), "1003// 1001// 1001// ");
    gesmed b = lee(1002);
    // With 1002 at 5, 1003 = 5 and 1001 = 5 + 5 + 5; two paths to 1002 make no cycle.
    b.lineas[0].valor[0] = 5;
    (void)b.calcula();
    ASSERT_EQ(b.graba(), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(can(1003), 5);
    EXPECT_DOUBLE_EQ(can(1001), 15); // both lines of the repeated reference follow
}

TEST_P(Referencias, RealCycleIsRefusedAndNothingChanges)
{
    ASSERT_EQ(agrega(1002, {normal_rf(2)}), 0) << ultimo_error;
    ASSERT_EQ(agrega(1001, {normal_rf(1), ref_rf(1002, 2)}), 0) << ultimo_error;
    // These are the stored texts before the edit, kept to show that the refused save writes
    // nothing.
    const std::string a0 = lee(1001).texto_guardado(), b0 = lee(1002).texto_guardado();

    // 1002 now takes 1001, which takes 1002: every pass changes both.
    gesmed b = lee(1002);
    b.lineas.push_back(ref_rf(1001, 3));
    (void)b.calcula();
    const std::string editada = b.texto_guardado();
    EXPECT_EQ(b.graba(), -1);
    EXPECT_STREQ(ultimo_error, "Referencia circular (C1 - U1)");
    EXPECT_EQ(b.texto_guardado(), editada); // the edit is kept in the list
    EXPECT_EQ(lee(1001).texto_guardado(), a0);
    EXPECT_EQ(lee(1002).texto_guardado(), b0);
    EXPECT_DOUBLE_EQ(can(1001), 3);
    EXPECT_DOUBLE_EQ(can(1002), 2);
}

TEST_P(Referencias, LoopWhoseQuantitiesSettleEndsWithoutError)
{
    // 1001: group g1 with 4, group g2 with a reference to 1002; 1002: 2 and 1001's g1.
    ASSERT_EQ(agrega(1001, {grupo_rf("g1"), normal_rf(4)}), 0) << ultimo_error;
    ASSERT_EQ(agrega(1002, {normal_rf(2), ref_rf(1001, 4, "g1")}), 0) << ultimo_error;
    // g2 takes 1002's 6, so 1001 = 4 + 6. g1 is unchanged, so nothing flows back into 1002 and the
    // save ends.
    ASSERT_EQ(agrega(1001, {grupo_rf("g2"), ref_rf(1002, 6)}), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(can(1001), 10);
    EXPECT_DOUBLE_EQ(can(1002), 6);
    EXPECT_EQ(atras(1001), "1002/g1/4 ");
    // 1002's back-reference was updated in memory after 1002 was written: stored as before.
    EXPECT_EQ(atras(1002), "1001// ");

    // A change of g1 would have to flow back into 1001 itself: a real cycle.
    gesmed a = lee(1001);
    // Index 1 is g1's 4, after its header.
    a.lineas[1].valor[0] = 5;
    (void)a.calcula();
    EXPECT_EQ(a.graba(), -1);
    EXPECT_DOUBLE_EQ(can(1001), 10);
    EXPECT_DOUBLE_EQ(can(1002), 6);
}

TEST_P(Referencias, ExpansionInsertsTenLevels)
{
    // 1001 -> 1002 -> ... -> 1012, each with a line of its own.
    for (int i = 12; i >= 1; --i) {
        // Written from 1012 down, so each reference finds its measurement already stored. Relation
        // 1000 + i holds i and a reference to the next relation.
        gesmed m(&m_doc);
        m.mascara = MED_UNIDADES;
        m.lineas.push_back(normal_rf(i));
        if (i < 12)
            m.lineas.push_back(ref_rf(1001 + i, 1));
        ASSERT_EQ(m.graba(1000 + i, true), 0) << ultimo_error;
    }
    gesmed a = lee(1001);
    ASSERT_EQ(a.expande(), 0) << ultimo_error;
    // Ten measurements below 1001 are inserted; the eleventh's reference stays.
    ASSERT_EQ(a.lineas.size(), 12u);
    for (int i = 0; i < 11; ++i)
        EXPECT_DOUBLE_EQ(a.lineas[static_cast<size_t>(i)].valor[0], i + 1);
    EXPECT_EQ(a.lineas[11].tipo, 'R');
    EXPECT_EQ(lee_referencia(a.lineas[11].texto, nullptr), 1012);
    EXPECT_EQ(a.mascara, MED_TODAS);

    // A group pattern inserts only its groups; back-references go.
    gesmed g(&m_doc);
    g.mascara = MED_UNIDADES;
    // 1012 is rewritten as 1, then group x with 2, group y with 3, plus a back-line from 1005.
    g.lineas = {normal_rf(1), grupo_rf("x"), normal_rf(2), grupo_rf("y"), normal_rf(3)};
    Linea r;
    pon_referencia(r, 0, 'r', 1005, "");
    g.lineas.push_back(r);
    ASSERT_EQ(g.graba(1012, true), 0) << ultimo_error;
    gesmed e(&m_doc);
    e.mascara = MED_LARGO;
    e.lineas = {ref_rf(1012, 3, "y"), normal_rf(0)};
    e.lineas[1].valor[1] = 7;
    // Only group y, its header and 3, replaces the 'R' line, ahead of e's own line. The leading 1,
    // group x and the back-line stay out.
    ASSERT_EQ(e.expande(), 0);
    ASSERT_EQ(e.lineas.size(), 3u);
    EXPECT_EQ(e.lineas[0].texto, "y");
    EXPECT_DOUBLE_EQ(e.lineas[1].valor[0], 3);
    EXPECT_DOUBLE_EQ(e.lineas[2].valor[0], 1); // unused units filled with 1
    EXPECT_DOUBLE_EQ(e.lineas[2].valor[1], 7);
}
