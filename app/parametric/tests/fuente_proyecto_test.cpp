// The parametric source of a project and the family lookup it registers for the budget.
#include "app/parametric/fuente_proyecto.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabcab.h"
#include "app/budget/Ctabrccpre.h"
#include "app/budget/familias.h"
#include "app/budget/monedas.h"
#include "app/budget/pliegos.h"
#include "app/budget/tests/monedas_prueba.h"
#include "app/budget/tests/proyecto_prueba.h"
#include "app/budget/textos.h"
#include "app/budget/traslada.h"
#include "app/db/Cconsulta.h"
#include "app/db/consultas.h"
#include "app/parametric/convierte.h"
#include "app/parametric/derivados.h"
#include "app/parametric/gespar.h"
#include "app/parametric/libreria.h"
#include "app/parametric/periodos.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"
#include "platform/ado/Valor.h"

// Every test on a new project of each engine.
class Proyecto_par : public ProyectoPrueba
{
protected:
    // Creates a concept with code cod through crea_registro, passing tip and cla as given.
    // Creation takes no price, so a separate update writes pre. Returns the new ide, which is
    // expected to be positive.
    int32_t concepto(const char* cod, int32_t tip, int32_t cla, double pre)
    {
        Cdato c;
        (void)c.pon_texto(cod);
        const int32_t ide = m_doc.crea_registro("con", c, tip, cla);
        EXPECT_GT(ide, 0) << ultimo_error;
        const ado::Valor p[] = {ado::Valor(pre), ado::Valor(static_cast<int>(ide))};
        EXPECT_EQ(ejecuta_sql("update con set pre=? where ide=?", m_doc, p), 0);
        return ide;
    }
    // Attaches a parametric program to concept ide by inserting its conpar row. A failed ASSERT
    // here returns only from this helper, not from the calling test.
    void programa(int32_t ide, const char* pro)
    {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide)), ado::Valor::texto(pro)};
        ASSERT_EQ(ejecuta_sql("insert into conpar (ide,pro) values (?,?)", m_doc, p), 0)
            << ultimo_error;
    }
    // Reads the single value of a query that takes one ide parameter. A null text comes back as an
    // empty string, so callers can compare the result directly.
    std::string texto(const char* sql, int32_t ide)
    {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
        const Cdato& d = consulta_valor(m_doc, sql, p);
        return d.texto() ? d.texto() : "";
    }
    // Joins a report's lines, each followed by a newline, so a whole report can be searched or
    // compared as one string.
    std::string lineas(const Clistex& l)
    {
        std::string r;
        for (int i = 0; i < l.numero(); ++i)
            r += std::string(l.texto(i)) + "\n";
        return r;
    }
};

TEST_P(Proyecto_par, TheBudgetFindsFamiliesOnceRegistered)
{
    Cpresupuesto& doc = m_doc;
    const auto concepto = [&](const char* cod, int32_t tip, int32_t cla, double pre) {
        Cdato c;
        (void)c.pon_texto(cod);
        const int32_t ide = doc.crea_registro("con", c, tip, cla);
        EXPECT_GT(ide, 0) << ultimo_error;
        const ado::Valor p[] = {ado::Valor(pre), ado::Valor(static_cast<int>(ide))};
        EXPECT_EQ(ejecuta_sql("update con set pre=? where ide=?", doc, p), 0);
        return ide;
    };
    (void)concepto("MO1", 7, 1, 10);
    // MURO$ has one parameter with options 10 and 20. For MUROb, %A is option number 2, so MO1
    // gets yield 2 × price 10 = 20, and $A gives the option text, making the summary "Muro 20".
    const int32_t fam = concepto("MURO$", 2, 0, 0);
    const ado::Valor p[] = {ado::Valor(static_cast<int>(fam)),
                            ado::Valor::texto("\\ESPESOR\\10\\20\\\nMO1:%A\n\\R\\Muro $A\\\n")};
    ASSERT_EQ(ejecuta_sql("insert into conpar (ide,pro) values (?,?)", doc, p), 0) << ultimo_error;

    // With the lookup cleared, the budget finds no family and returns 0. Once registered, MUROb
    // resolves to MURO$ by its code, while OTRO1 matches nothing. The final call clears the lookup
    // again so no later test inherits it.
    registra_busca_familias(nullptr);
    EXPECT_EQ(busca_familias().busca_familia_parametrica(doc, "MUROb"), 0);
    registra_familias_parametricas();
    EXPECT_EQ(busca_familias().busca_familia_parametrica(doc, "MUROb"), fam);
    EXPECT_EQ(busca_familias().busca_familia_parametrica(doc, "OTRO1"), 0);
    registra_busca_familias(nullptr);

    Cfuente_proyecto fuente(doc);
    // The source reports the project's effective price decimals, so derivatives round as the
    // budget does.
    EXPECT_EQ(fuente.decp(), doc.ajustes().decp_efectivo());
    gespar g(fuente);
    Cparametrico f(&g, 0);
    // The library must be loaded before any derivative can be read through the manager.
    ASSERT_EQ(g.carga_libreria(), 0) << ultimo_error;
    ASSERT_EQ(g.lee_derivado(f, "MUROb"), 0) << ultimo_error;
    EXPECT_EQ(f.resultado().resumen, "Muro 20");
    EXPECT_DOUBLE_EQ(f.precio(), 20);

    // Converted into a script program, the family prices as before.
    Clistex log;
    // The mask MUR* selects only MURO$, and the log records each family converted.
    ASSERT_EQ(convierte_parametricos_js(doc, "MUR*", log), 0) << ultimo_error;
    ASSERT_EQ(log.numero(), 1);
    EXPECT_STREQ(log.texto(0), "MURO$");
    std::string pro;
    ASSERT_EQ(fuente.programa(fam, pro), 0);
    // The converted program starts with "js" and keeps the statement source inside a block
    // comment.
    EXPECT_EQ(pro.compare(0, 2, "js"), 0) << pro;
    EXPECT_NE(pro.find("/*\\ESPESOR"), std::string::npos) << pro;
    Cparametrico j(&g, 0);
    ASSERT_EQ(g.lee_derivado(j, "MUROb"), 0) << ultimo_error;
    EXPECT_EQ(j.tipo_motor(), MOTOR_JS);
    EXPECT_EQ(j.resultado().resumen, "Muro 20");
    // Both engines must give identical priced lines, not just the same total.
    EXPECT_EQ(j.lineas(), f.lineas());
    EXPECT_DOUBLE_EQ(j.precio(), 20);
    log.libera();
    // A null mask selects every family. Nothing is logged because MURO$ is already a script.
    ASSERT_EQ(convierte_parametricos_js(doc, nullptr, log), 0) << ultimo_error;
    EXPECT_EQ(log.numero(), 0); // script families are left alone
}

TEST_P(Proyecto_par, DerivedConceptsAreWrittenWithTheirComponents)
{
    Cpresupuesto& doc = m_doc;
    const auto concepto = [&](const char* cod, int32_t tip, int32_t cla, double pre) {
        Cdato c;
        (void)c.pon_texto(cod);
        const int32_t ide = doc.crea_registro("con", c, tip, cla);
        EXPECT_GT(ide, 0) << ultimo_error;
        const ado::Valor p[] = {ado::Valor(pre), ado::Valor(static_cast<int>(ide))};
        EXPECT_EQ(ejecuta_sql("update con set pre=? where ide=?", doc, p), 0);
        return ide;
    };
    const auto programa = [&](int32_t ide, const char* pro) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide)), ado::Valor::texto(pro)};
        ASSERT_EQ(ejecuta_sql("insert into conpar (ide,pro) values (?,?)", doc, p), 0)
            << ultimo_error;
    };
    const int32_t mo = concepto("MO1", 7, 1, 10);
    // MURO$ adds the line BLQ%A with yield 1, so MUROb also needs BLQb. BLQ$ prices it with
    // ::%A*5, giving 2 × 5 = 10.
    programa(concepto("MURO$", 2, 0, 0),
             "\\ESPESOR\\10\\20\\\nMO1:%A\nBLQ%A:1\n\\R\\Muro $A\\\n\\T\\Texto $A\\\n");
    programa(concepto("BLQ$", 2, 0, 0), "\\TIPO\\x\\y\\\n::%A*5\n\\R\\Bloque $A\\\n");

    int32_t ide = 0;
    registra_busca_familias(nullptr);
    // With no lookup registered, creation fails even though the family is named. Once registered,
    // an empty family name lets the code MUROb find MURO$ on its own.
    EXPECT_NE(busca_familias().crea_derivado_parametrico(doc, "MUROb", "MURO$", ide), 0);
    registra_familias_parametricas();
    ASSERT_EQ(busca_familias().crea_derivado_parametrico(doc, "MUROb", "", ide), 0) << ultimo_error;
    registra_busca_familias(nullptr);
    Ccontab& con = doc.conceptos();
    EXPECT_EQ(con.tip(ide), 2);
    EXPECT_STREQ(con.res(ide), "Muro 20");
    EXPECT_STREQ(con.tex(ide), "Texto 20");
    EXPECT_STREQ(con.lee_campo_ide_dato(ide, "codpar").texto(), "MURO$");
    // Collects the new concept's decomposition as (component ide, quantity) pairs in position
    // order.
    std::vector<std::pair<int32_t, double>> lineas;
    {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
        Cconsulta q(doc);
        ASSERT_EQ(q.ejecuta("select des, can from rcc where com=? order by pos", p), 0);
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato d, c;
            ASSERT_EQ(q.lee_columna(0, d), 0);
            ASSERT_EQ(q.lee_columna(1, c), 0);
            lineas.emplace_back(d.entero(), c.real());
        }
    }
    // Two lines are expected: MO1 with yield 2, and BLQb, created on the fly with price 10 and
    // BLQ$ recorded as its family in codpar.
    ASSERT_EQ(lineas.size(), 2u);
    EXPECT_EQ(lineas[0], std::make_pair(mo, 2.0));
    const int32_t blq = lineas[1].first;
    EXPECT_DOUBLE_EQ(lineas[1].second, 1.0);
    EXPECT_STREQ(con.lee_campo_ide_dato(blq, "cod").texto(), "BLQb");
    EXPECT_DOUBLE_EQ(con.pre(blq), 10.0);
    EXPECT_STREQ(con.lee_campo_ide_dato(blq, "codpar").texto(), "BLQ$");

    // Written again, the derivative keeps its concept and gets its lines anew.
    int32_t otra = 0;
    // Called directly rather than through the lookup. Writing an existing derivative reuses its
    // concept ide. A code that no family can resolve fails with "Código no encontrado".
    ASSERT_EQ(crea_derivado_parametrico(doc, "MUROb", "MURO$", otra), 0) << ultimo_error;
    EXPECT_EQ(otra, ide);
    EXPECT_NE(crea_derivado_parametrico(doc, "NADAb", "", otra), 0);
    EXPECT_NE(std::string(ultimo_error).find("Código no encontrado"), std::string::npos);
}

// A script family whose third option is refused, and a statement family.
const char* const PARED_JS =
    "js\r\n"
    "function BdcDefine(){ return \"ALTO|1|2|3\"; }\r\n"
    "var e = 0;\r\n"
    "function BdcCalcula(o){ e = o[0]; return e == 2 ? \"no\" : \"\"; }\r\n"
    "function BdcValida(o){ return o[0] == 2 ? \"no\" : \"\"; }\r\n"
    "function BdcResumen(){ return \"Pared \" + (e + 1); }\r\n"
    "function BdcUnidad(){ return \"m3\"; }\r\n"
    "function BdcPliego(){ return \"\\\\PRESC\\\\Se medirá\\r\\n\\\\\"; }\r\n"
    "function BdcPrecio(){ return \"MO1|\" + (e + 1) + \"|0\"; }\r\n";

TEST_P(Proyecto_par, ChecksStoreTheShorterCombinationList)
{
    (void)concepto("MO1", 7, 1, 10);
    // In PARED_JS, option index 2 (PAREDc) is refused by both BdcCalcula and BdcValida. The
    // summary is "Pared " plus index+1, and the price is MO1 with yield index+1.
    const int32_t pared = concepto("PARED$", 2, 0, 0);
    programa(pared, PARED_JS);
    const int32_t uno = concepto("UNO$", 2, 0, 0);
    // UNO$ raises its error when %A is not a, so only UNOa is valid.
    programa(uno, "\\A\\x\\y\\z\\\n$E=\"no\"\n%E=%A<>a\nMO1:1\n");
    Clistex informe;
    // Six derivatives are checked, three per family. PARED$ has 2 valid and 1 refused, UNO$ has 1
    // valid and 2 refused, which gives 3 supported and 3 unsupported.
    ASSERT_EQ(chequea_parametricos(m_doc, nullptr, informe, false), 0) << ultimo_error;
    const std::string t = lineas(informe);
    EXPECT_NE(t.find("DERIVADOS CHEQUEADOS (6)"), std::string::npos) << t;
    EXPECT_NE(t.find("Derivados soportados (3)"), std::string::npos) << t;
    EXPECT_NE(t.find("Derivados no soportados (3)"), std::string::npos) << t;
    Cfuente_proyecto fuente(m_doc);
    int32_t tipo = 0;
    std::vector<int8_t> lista;
    // The stored list keeps whichever set is shorter. For PARED$ it is the single refused index 2,
    // with tipo 2. For UNO$ it is the single valid index 0, with tipo 1.
    ASSERT_EQ(fuente.lista(pared, tipo, lista), 0);
    EXPECT_EQ(tipo, 2); // one invalid against two valid
    EXPECT_EQ(lista, std::vector<int8_t>{2});
    ASSERT_EQ(fuente.lista(uno, tipo, lista), 0);
    EXPECT_EQ(tipo, 1);
    EXPECT_EQ(lista, std::vector<int8_t>{0});

    // Checked families are left out of an "unchecked only" run.
    informe.libera();
    // Passing true restricts the run to unchecked families. Both are checked by now, so the count
    // is "(0/0)".
    ASSERT_EQ(chequea_parametricos(m_doc, nullptr, informe, true), 0) << ultimo_error;
    EXPECT_NE(lineas(informe).find("(0/0)"), std::string::npos) << lineas(informe);

    // One family, a line per combination.
    informe.libera();
    // The report has one line per combination. PAREDb shows "Pared 2" priced 20 (MO1, 2 × 10), and
    // PAREDc shows the refusal text "no".
    ASSERT_EQ(chequea_parametrico(m_doc, pared, informe), 0) << ultimo_error;
    const std::string u = lineas(informe);
    EXPECT_NE(u.find("PAREDb           Pared 2"), std::string::npos) << u;
    EXPECT_NE(u.find(" 20"), std::string::npos) << u;
    EXPECT_NE(u.find("PAREDc           no"), std::string::npos) << u;

    // A derivative takes the unit its family calculates.
    int32_t ide = 0;
    // PAREDa is index 0. Its unit comes from BdcUnidad as "m3", stored in rot and referenced by
    // con.uni.
    ASSERT_EQ(crea_derivado_parametrico(m_doc, "PAREDa", "", ide), 0) << ultimo_error;
    EXPECT_EQ(texto("select cod from rot where ide=(select uni from con where ide=?)", ide), "m3");
    // and the specification texts by section.
    Clis pliego(1);
    // The text BdcPliego returns is written under section PRESC of the new concept.
    ASSERT_EQ(lee_texto_concepto(*m_doc.busca_tabla("tex"), ide,
                                 busca_seccion(m_doc, "PRESC", BUSCA), "tex", pliego),
              0);
    EXPECT_EQ(std::string(pliego.datos(), static_cast<size_t>(pliego.numero())), "Se medirá");

    // The project against itself: every family identical.
    informe.libera();
    // The mask P* matches only PARED$, so a self-comparison reports that one family as identical.
    ASSERT_EQ(compara_parametricos(m_doc, "P*", informe, m_doc), 0) << ultimo_error;
    EXPECT_EQ(lineas(informe), "PARED$: IDÉNTICOS\n");
}

TEST_P(Proyecto_par, DerivedConceptsAreRecalculated)
{
    (void)concepto("MO1", 7, 1, 10);
    const int32_t muro = concepto("MURO$", 2, 0, 0);
    programa(muro, "\\ESPESOR\\10\\20\\\nMO1:%A\n\\R\\Muro $A\\\n");
    int32_t ide = 0;
    ASSERT_EQ(crea_derivado_parametrico(m_doc, "MUROb", "", ide), 0) << ultimo_error;
    // MURObb is an ordinary concept whose code merely begins like a derivative of MURO$.
    const int32_t largo = concepto("MURObb", 2, 0, 0);
    {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
        // Overwriting res and codpar lets the recalculation show it rewrites both from the family.
        ASSERT_EQ(ejecuta_sql("update con set res='viejo', codpar='X$' where ide=?", m_doc, p), 0);
    }
    std::vector<int32_t> ides;
    // The list holds the family, MUROb and MURObb in that order, even though MUROb's codpar no
    // longer names MURO$.
    ASSERT_EQ(derivados_de_familias(m_doc, nullptr, true, ides), 0);
    EXPECT_EQ(ides, (std::vector<int32_t>{muro, ide, largo}));
    Clistex informe;
    ASSERT_EQ(recalcula_derivados(m_doc, "Z*", informe), 0) << ultimo_error;
    EXPECT_EQ(informe.numero(), 0); // a mask that matches nothing changes nothing
    // Only MUROb is reported as updated. MURObb is listed but left without a codpar.
    ASSERT_EQ(recalcula_derivados(m_doc, nullptr, informe), 0) << ultimo_error;
    EXPECT_EQ(lineas(informe), "MUROb Actualizado derivado paramétrico (MURO$)\n");
    EXPECT_EQ(texto("select res from con where ide=?", ide), "Muro 20");
    EXPECT_EQ(texto("select codpar from con where ide=?", ide), "MURO$");
    EXPECT_EQ(texto("select codpar from con where ide=?", largo), ""); // not a derivative
}

// Recalculation writes with the transfer mode "actual3": without its specification texts
// the calculated texts are left as they are; without the mode file, the defaults write them.
TEST_P(Proyecto_par, DerivedRecalculationTakesTheModeActual3)
{
    (void)concepto("MO1", 7, 1, 10);
    programa(concepto("PARED$", 2, 0, 0), PARED_JS);
    int32_t ide = 0;
    ASSERT_EQ(crea_derivado_parametrico(m_doc, "PAREDa", "", ide), 0) << ultimo_error;
    // Returns PAREDa's PRESC text, or an empty string when the section or its text is missing.
    const auto pliego = [&] {
        Clis t(1);
        const int32_t s = busca_seccion(m_doc, "PRESC", BUSCA);
        if (s <= 0 || lee_texto_concepto(*m_doc.busca_tabla("tex"), ide, s, "tex", t) != 0)
            return std::string();
        return std::string(t.datos() ? t.datos() : "", static_cast<size_t>(t.numero()));
    };
    ASSERT_EQ(pliego(), "Se medirá");

    // A private Macros folder (taken before the shipped one, so a copy of it) with the mode.
    const std::filesystem::path macros = std::filesystem::path(carpeta_privada()) / "Macros";
    std::error_code ec;
    // Errors go into ec instead of throwing, so the ASSERT below can show the message.
    std::filesystem::copy(std::filesystem::path(carpeta_publica()) / "Macros", macros,
                          std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    // The destructor removes the copied folder, so it goes even when an ASSERT ends the test
    // early.
    struct Cborra {
        std::filesystem::path p;
        ~Cborra()
        {
            std::error_code ec;
            std::filesystem::remove_all(p, ec);
        }
    } borra{macros};
    Ctraslada modo;
    // The saved actual3 mode carries mtex 0, and under it recalculation writes no specification
    // text.
    modo.mtex = 0;
    ASSERT_EQ(modo.graba_modo("actual3"), 0) << ultimo_error;
    ASSERT_TRUE(std::filesystem::exists(macros / "actual3.tra"));

    // Each run first empties tex and resets res, so afterwards only what this recalculation wrote
    // remains. The summary is always rewritten as "Pared 1".
    const auto recalcula = [&] {
        ASSERT_EQ(ejecuta_sql("delete from tex", m_doc), 0) << ultimo_error;
        ASSERT_EQ(ejecuta_sql("update con set res='viejo' where cod='PAREDa'", m_doc), 0);
        Clistex informe;
        ASSERT_EQ(recalcula_derivados(m_doc, nullptr, informe), 0) << ultimo_error;
        EXPECT_EQ(texto("select res from con where ide=?", ide), "Pared 1");
    };
    recalcula();
    EXPECT_EQ(pliego(), "");
    // With the mode file gone, the defaults apply and the PRESC text is written again.
    std::filesystem::remove(macros / "actual3.tra");
    recalcula();
    EXPECT_EQ(pliego(), "Se medirá");
}

// A family's specification into another project: the source's sections that the
// calculated specification fills, with their labels.
TEST_P(Proyecto_par, FamilySpecificationIntoAnotherProject)
{
    (void)concepto("MO1", 7, 1, 10);
    programa(concepto("PARED$", 2, 0, 0), PARED_JS);
    // BUSCA_CREA creates the section if it is absent. Its label is set so the test can check that
    // the label travels to the destination.
    const int32_t presc = busca_seccion(m_doc, "PRESC", BUSCA_CREA);
    ASSERT_GT(presc, 0);
    {
        const ado::Valor p[] = {ado::Valor::texto("Prescripciones"),
                                ado::Valor(static_cast<int>(presc))};
        ASSERT_EQ(ejecuta_sql("update rot set res=? where ide=?", m_doc, p), 0);
    }
    // OTRA exists in the source, but PARED's specification fills nothing for it, so the import
    // must not create it in the destination.
    ASSERT_GT(busca_seccion(m_doc, "OTRA", BUSCA_CREA), 0); // no text for it
    int32_t ide = 0;
    ASSERT_EQ(crea_derivado_parametrico(m_doc, "PAREDa", "", ide), 0) << ultimo_error;

    // The destination is a separate project file holding its own PAREDa, under an ide unrelated to
    // the source's.
    Cpresupuesto destino;
    ASSERT_EQ(destino.crea((m_dir / "destino.qub").string().c_str()), 0) << ultimo_error;
    Cdato c;
    (void)c.pon_texto("PAREDa");
    const int32_t ajeno = destino.crea_registro("con", c, 2, 0);
    ASSERT_GT(ajeno, 0) << ultimo_error;

    Csilencio silencio;
    // The return values are -1 for a code no family resolves, 1 when the derivative is not a
    // concept of the source, and 0 once copied.
    EXPECT_EQ(importa_pliego_familia(m_doc, "NADAa", destino), -1);
    EXPECT_EQ(importa_pliego_familia(m_doc, "PAREDb", destino), 1); // not in the source
    ASSERT_EQ(importa_pliego_familia(m_doc, "PAREDa", destino), 0) << ultimo_error;
    const int32_t s = busca_seccion(destino, "PRESC", BUSCA);
    ASSERT_GT(s, 0);
    Clis t(1);
    // The text is read under the destination's own concept ide and its own PRESC section ide.
    ASSERT_EQ(lee_texto_concepto(*destino.busca_tabla("tex"), ajeno, s, "tex", t), 0);
    EXPECT_EQ(std::string(t.datos(), static_cast<size_t>(t.numero())), "Se medirá");
    const ado::Valor p[] = {ado::Valor(static_cast<int>(s))};
    const Cdato& r = consulta_valor(destino, "select res from rot where ide=?", p);
    EXPECT_STREQ(r.texto(), "Prescripciones");
    EXPECT_EQ(busca_seccion(destino, "OTRA", BUSCA), 0);
    (void)destino.cierra();
}

TEST_P(Proyecto_par, LibraryBuilderChangesNothingUntilItSucceeds)
{
    if (es_pg())
        GTEST_SKIP() << "the library lies beside the project's database file";
    (void)concepto("MO1", 7, 1, 10);
    const int32_t pared = concepto("PARED$", 2, 0, 0);
    programa(pared, PARED_JS);
    // The code has twelve characters before "$", one more than the eleven the builder accepts.
    const int32_t largo = concepto("ABCDEFGHIJKL$", 2, 0, 0);
    programa(largo, "\\A\\x\\\n::1\n");
    Clistex informe;
    // The build fails on the long code. The checks that follow show it left PARED's program, the
    // obra.dll file and the par_dll setting untouched.
    EXPECT_NE(genera_dll_parametrica(m_doc, informe), 0);
    EXPECT_NE(std::string(ultimo_error).find("más de 11 caracteres"), std::string::npos);
    std::string pro;
    Cfuente_proyecto fuente(m_doc);
    ASSERT_EQ(fuente.programa(pared, pro), 0);
    EXPECT_EQ(pro, PARED_JS);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "obra.dll"));
    EXPECT_EQ(fuente.ajuste("par_dll"), "");

    const ado::Valor p[] = {ado::Valor(static_cast<int>(largo))};
    // Removing the long family's program lets the next build succeed.
    ASSERT_EQ(ejecuta_sql("delete from conpar where ide=?", m_doc, p), 0);
    gespar g(fuente);
    ASSERT_EQ(g.carga_libreria(), 0) << ultimo_error;
    // Priced by the script engine before the build, for comparison with the library afterwards.
    Cparametrico antes(&g, 0);
    ASSERT_EQ(g.lee_derivado(antes, "PAREDb"), 0) << ultimo_error;
    ASSERT_EQ(genera_dll_parametrica(m_doc, informe), 0) << ultimo_error;
    EXPECT_EQ(lineas(informe), "PARED$\n");
    EXPECT_TRUE(std::filesystem::exists(m_dir / "obra.dll"));
    ASSERT_EQ(fuente.programa(pared, pro), 0);
    // After the build, the family's program becomes "DLL" and par_dll names obra. Reloading the
    // manager then answers through the library engine.
    EXPECT_EQ(pro, "DLL");
    EXPECT_EQ(fuente.ajuste("par_dll"), "obra");
    EXPECT_EQ(fuente.ajuste("par_lib"), "");
    ASSERT_EQ(g.carga_libreria(), 0) << ultimo_error;
    Cparametrico despues(&g, 0);
    ASSERT_EQ(g.lee_derivado(despues, "PAREDb"), 0) << ultimo_error;
    EXPECT_EQ(despues.tipo_motor(), MOTOR_DLL);
    EXPECT_EQ(despues.lineas(), antes.lineas());
    EXPECT_EQ(despues.resultado().resumen, "Pared 2");
    EXPECT_DOUBLE_EQ(despues.precio(), 20);
}

// With a display currency every component price is shown in it, derived ones included.
TEST_P(Proyecto_par, DerivedPricesInTheDisplayCurrency)
{
    ASSERT_TRUE(usa_datos_programa());
    // Two decimals for quantities, prices and units keep the euro result exact at 20.
    for (const char* k : {"deci", "decp", "decu"})
        ASSERT_EQ(m_doc.cabecera().pon_valor_entero(k, 2), 0) << ultimo_error;
    (void)concepto("MO1", 7, 1, 10);
    // For MUROa, MO1 has yield 1 at 10 and BLQa is priced ::10, so the total is 20.
    programa(concepto("MURO$", 2, 0, 0), "\\ESPESOR\\x\\\nMO1:1\nBLQ%A:1\n");
    programa(concepto("BLQ$", 2, 0, 0), "\\TIPO\\x\\\n::10\n");
    Cfuente_proyecto fuente(m_doc);
    const auto precio = [&](std::vector<std::string>* lineas) {
        gespar g(fuente);
        EXPECT_EQ(g.carga_libreria(), 0) << ultimo_error;
        Cparametrico f(&g, 0);
        EXPECT_EQ(g.lee_derivado(f, "MUROa"), 0) << ultimo_error;
        if (lineas)
            *lineas = f.lineas();
        return f.precio();
    };
    EXPECT_DOUBLE_EQ(precio(nullptr), 20);
    pon_moneda_visible(m_doc, 2); // pesetas: 166.386 a euro, no decimals
    std::vector<std::string> l;
    // Each 10-euro line becomes 10 × 166.386 = 1663.86, shown without decimals as 1664. The two
    // lines give 3328, and l[1], the BLQa line, ends in its price.
    EXPECT_DOUBLE_EQ(precio(&l), 3328);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].substr(l[1].rfind('|')), "|1664");
    // Restores the stored currency for the rest of the fixture.
    pon_moneda_visible(m_doc, 0);
}

TEST_P(Proyecto_par, RandomDerivativesGoUnderTheFamilysChapter)
{
    (void)concepto("MO1", 7, 1, 10);
    // CAP is a chapter. Only MURO$ is placed under it, so SUELO$ has no chapter.
    const int32_t cap = concepto("CAP", 1, 0, 0);
    const int32_t muro = concepto("MURO$", 2, 0, 0);
    programa(muro, "\\ESPESOR\\10\\20\\30\\\nMO1:%A\n\\R\\Muro $A\\\n");
    const int32_t suelto = concepto("SUELO$", 2, 0, 0);
    programa(suelto, "\\TIPO\\x\\\n::3\n");
    auto* rcc = dynamic_cast<Ctabrccpre*>(m_doc.tabla("rcc"));
    ASSERT_TRUE(rcc);
    ASSERT_GT(rcc->crea_relacion(cap, muro), 0) << ultimo_error;
    int32_t ide = 0;
    // MUROa already exists, so only MUROb and MUROc are left to draw.
    ASSERT_EQ(crea_derivado_parametrico(m_doc, "MUROa", "", ide), 0) << ultimo_error;

    Clistex informe;
    // Asking for zero derivatives is refused.
    EXPECT_NE(derivados_aleatorios(m_doc, {muro}, 0, false, 1, informe), 0);
    // Asking for five from MURO$ yields only the two missing ones. SUELOa is still created, as the
    // ide_codigo check shows.
    ASSERT_EQ(derivados_aleatorios(m_doc, {muro, suelto}, 5, false, 7, informe), 0) << ultimo_error;
    // Only the two missing derivatives exist to draw; the family without chapter reports none.
    const std::string t = lineas(informe);
    EXPECT_NE(t.find("CAP - "), std::string::npos) << t;
    EXPECT_NE(t.find("MUROb            Muro 20"), std::string::npos) << t;
    EXPECT_NE(t.find("MUROc            Muro 30"), std::string::npos) << t;
    EXPECT_EQ(t.find("MUROa "), std::string::npos) << t;
    EXPECT_EQ(informe.numero(), 6);
    Cfuente_proyecto fuente(m_doc);
    EXPECT_NE(fuente.ide_codigo("SUELOa"), 0);
    const ado::Valor p[] = {ado::Valor(static_cast<int>(cap))};
    // The chapter now holds MURO$, MUROb and MUROc.
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from rcc where com=?", p), 3);

    informe.libera();
    // With the flag true, the drawn codes go into conpar.fav. Its 18 characters are exactly three
    // "MUROx;" entries, so a repeated draw adds no duplicate.
    ASSERT_EQ(derivados_aleatorios(m_doc, {muro}, 2, true, 3, informe), 0) << ultimo_error;
    ASSERT_EQ(derivados_aleatorios(m_doc, {muro}, 5, true, 4, informe), 0) << ultimo_error;
    const std::string fav = texto("select fav from conpar where ide=?", muro);
    EXPECT_EQ(fav.size(), 18u) << fav; // the three codes, each once
    for (const char* c : {"MUROa;", "MUROb;", "MUROc;"})
        EXPECT_NE(fav.find(c), std::string::npos) << fav;
}

TEST(Periodos, YearAndMonthBounds)
{
    struct Caso {
        int32_t entrada, primero, ultimo;
        bool anio;
    };
    // A two-digit year 24 becomes 2024. February ends on the 29th in 2024, a leap year, and on the
    // 28th in 2023.
    const Caso casos[] = {
        {2024, 20240101, 20241231, true},
        {24, 20240101, 20241231, true}, // a short year is completed
        {20240215, 20240201, 20240229, false},
        {20230215, 20230201, 20230228, false},
        {20241231, 20241201, 20241231, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        int32_t a = 0, b = 0;
        if (c.anio)
            periodo_anio(c.entrada, a, b);
        else
            periodo_mes(c.entrada, a, b);
        EXPECT_EQ(a, c.primero);
        EXPECT_EQ(b, c.ultimo);
    }
}

// The hours of an equipment's shift over the last days of a year and of its December.
TEST_P(Proyecto_par, EquipmentHoursOverAYearAndAMonth)
{
    const int32_t equipo = concepto("EQ1", 25, 0, 0);
    const int32_t turno = concepto("T1", 41, 0, 0);
    // Rows in equ and tur are written only as needed, so the test works whether or not concept
    // creation already added them.
    if (entero_sql(m_doc, "select count(*) from equ where ide=?",
                   std::vector<ado::Valor>{ado::Valor(static_cast<int>(equipo))}) == 0) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(equipo))};
        ASSERT_EQ(ejecuta_sql("insert into equ (ide) values (?)", m_doc, p), 0) << ultimo_error;
    }
    {
        const ado::Valor p[] = {ado::Valor::texto("8|8:00-16:00\n7\n\n\n\n\n\n2"),
                                ado::Valor(static_cast<int>(turno))};
        if (entero_sql(m_doc, "select count(*) from tur where ide=?",
                       std::vector<ado::Valor>{ado::Valor(static_cast<int>(turno))}) == 0)
            ASSERT_EQ(ejecuta_sql("insert into tur (hor, ide) values (?,?)", m_doc, p), 0)
                << ultimo_error;
        else
            ASSERT_EQ(ejecuta_sql("update tur set hor=? where ide=?", m_doc, p), 0) << ultimo_error;
        // The shift is assigned from 30 December 2024 to 5 January 2025.
        const ado::Valor q[] = {ado::Valor(static_cast<int>(equipo)),
                                ado::Valor(static_cast<int>(turno))};
        ASSERT_EQ(ejecuta_sql("insert into contur (pos, con, tur, ini, fin) values "
                              "(1, ?, ?, 20241230, 20250105)",
                              m_doc, q),
                  0)
            << ultimo_error;
    }
    // Every day a Monday but 31 December, a holiday.
    std::string tipos(372, '\x01');
    // The slots are month*31 + day-1, so 371 is 31 December (11*31+30) and 369 is 29 December.
    // Every slot other than 371 holds type 1.
    tipos[371] = 8;
    std::vector<double> anio(372, -1);
    // A null return means success. Otherwise ultimo_error explains the failure.
    EXPECT_EQ(horas_equipo_anio(m_doc, equipo, 24, anio.data(), tipos.data()), nullptr)
        << ultimo_error;
    // 29 December falls before the assignment, so it has 0 hours. The 30th gets 8, and the holiday
    // on the 31st gets 2.
    EXPECT_DOUBLE_EQ(anio[369], 0);
    EXPECT_DOUBLE_EQ(anio[370], 8);
    EXPECT_DOUBLE_EQ(anio[371], 2);
    EXPECT_DOUBLE_EQ(anio[0], 0); // the assignment starts at the end of the year
    std::vector<double> mes(31, -1);
    // The day types are passed from December's first slot, and the results are indexed by day-1.
    // So mes[28] is 29 December, before the assignment.
    EXPECT_EQ(horas_equipo_mes(m_doc, 0, 20241215, mes.data(), tipos.data() + 11 * 31), nullptr);
    EXPECT_DOUBLE_EQ(mes[29], 8);
    EXPECT_DOUBLE_EQ(mes[30], 2);
    EXPECT_DOUBLE_EQ(mes[28], 0);
}

MOTORES_BD(Proyecto_par);
