/*
 * Tests the concept operations on the Obra fixture, instantiated once per database engine by
 * MOTORES_BD: merge, substitute, duplicate, recode, unhook, delete and the change of type and
 * class. Each test calls an operation on m_doc, then checks the con and rcc tables with counting
 * queries, and checks ultimo_error when a call is refused. The refusal cases also show that
 * nothing was written before the refusal. A SQLite-only test injects failures with triggers to
 * show that an operation that fails halfway is rolled back. The tests rely on the fixture's
 * concepts c01, c02, e011, e015 and e020 and their lines.
 */
#include "app/navigation/operaciones.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/db/consultas.h"
#include "framework/core/mem.h"
#include "navegacion_prueba.h"

using Operaciones = Obra;

TEST_P(Operaciones, MergeMovesEveryReferenceAndDeletesTheOrigin)
{
    // Merging e015 into e020 deletes e015. Its line under c01 now points to e020, so e020 ends up
    // with two referencing lines, and one of them is under c01.
    ASSERT_EQ(funde_conceptos(m_doc, e015, e020), 0) << ultimo_error;
    EXPECT_EQ(ide("2\xB7"
                  "E015"),
              0);
    EXPECT_EQ(cuenta("select count(*) from rcc where des=" + std::to_string(e020)), 2);
    EXPECT_EQ(cuenta("select count(*) from rcc where com=" + std::to_string(c01) +
                     " and des=" + std::to_string(e020)),
              1);
}

TEST_P(Operaciones, MergeAndSubstituteRefuseBeforeChangingAnything)
{
    // Writing blo on e015 is what makes the "locked" case below refuse.
    ASSERT_EQ(m_doc.graba_campo("con", e015, "blo", Cdato::Cdato_entero(20250101)), 0);
    // Both counts are taken before the loop so that the final checks prove no refused call wrote
    // anything.
    const int32_t lineas = cuenta("select count(*) from rcc"),
                  con = cuenta("select count(*) from con");
    struct Caso {
        const char* id;
        int32_t origen, destino;
        bool funde;
        const char* error;
    };
    // funde picks merge or substitute. The "types" case pairs c01 with e011, which the code
    // rejects as different types, and the "root" case uses ide 1.
    const Caso casos[] = {
        {"same", e011, e011, true, "No se puede fusionar el mismo concepto"},
        {"same substitute", e011, e011, false, "No se puede sustituir el mismo concepto"},
        {"types", c01, e011, true, "Los conceptos seleccionados deben ser del mismo tipo"},
        {"root", 1, c01, true, "No se puede eliminar el concepto raíz"},
        {"locked", e015, e011, true, "NO SE PUEDE ELIMINAR UN CONCEPTO BLOQUEADO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const int r = c.funde ? funde_conceptos(m_doc, c.origen, c.destino)
                              : sustituye_concepto(m_doc, c.origen, c.destino);
        EXPECT_NE(r, 0);
        EXPECT_STREQ(ultimo_error, c.error);
        // The origin still has lines as parent or child, so it was not deleted.
        EXPECT_EQ(cuenta("select count(*) from rcc where des=" + std::to_string(c.origen) +
                         " or com=" + std::to_string(c.origen)) > 0,
                  true);
    }
    EXPECT_EQ(cuenta("select count(*) from rcc"), lineas);
    EXPECT_EQ(cuenta("select count(*) from con"), con);
    // With the database out of edit mode, even a merge that would otherwise be valid is refused.
    ASSERT_EQ(m_doc.cambia_modo(0, 0), 0);
    EXPECT_NE(funde_conceptos(m_doc, e011, e020), 0);
    EXPECT_STREQ(ultimo_error, "La base de datos no está en edición");
}

TEST_P(Operaciones, SubstituteKeepsTheOrigin)
{
    const int32_t x = linea(e011, e020); // E011 has a decomposition of its own
    ASSERT_GT(x, 0);
    // Substitution replaces e011 only where it is a child. Line x, whose parent is e011, keeps
    // that parent.
    ASSERT_EQ(sustituye_concepto(m_doc, e011, e015), 0) << ultimo_error;
    EXPECT_EQ(cuenta("select count(*) from rcc where com=" + std::to_string(c01) +
                     " and des=" + std::to_string(e011)),
              0);
    // c01 now has two lines to e015: the one it already had and the one that pointed to e011.
    EXPECT_EQ(cuenta("select count(*) from rcc where com=" + std::to_string(c01) +
                     " and des=" + std::to_string(e015)),
              2);
    EXPECT_EQ(cuenta("select com from rcc where ide=" + std::to_string(x)), e011);
}

TEST_P(Operaciones, DuplicateUnderAParent)
{
    // The copy gets the new code E012, type 2 and a third line under c01. Duplicating to the
    // existing code E015 returns 0 and sets the message instead.
    const int32_t n = duplica_concepto(m_doc, e011, "E012", c01);
    ASSERT_GT(n, 0) << ultimo_error;
    EXPECT_EQ(m_doc.conceptos().tip(n), 2);
    EXPECT_EQ(cuenta("select count(*) from rcc where com=" + std::to_string(c01)), 3);
    EXPECT_EQ(duplica_concepto(m_doc, e011, "E015", 0), 0);
    EXPECT_STREQ(ultimo_error, "Ya existe Elemento constructivo con código E015");
}

TEST_P(Operaciones, RecodeByMasksChecksEveryTargetFirst)
{
    int32_t n = 0;
    // Each code matching E01* gets the F01 prefix in place of E01. E011 becomes F011 and E015
    // becomes F015, so n is 2.
    ASSERT_EQ(recodifica(m_doc, e011, "E01* F01*", &n), 0) << ultimo_error;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ide("2\xB7"
                  "F011"),
              e011);
    EXPECT_EQ(ide("2\xB7"
                  "F015"),
              e015);
    EXPECT_EQ(ide("2\xB7"
                  "E020"),
              e020)
        << "not matched by the mask";
    // A target that exists refuses the whole group: nothing is renamed.
    ASSERT_EQ(recodifica(m_doc, e011, "F015 E021", nullptr), 0);
    // At this point the codes are F011, E021 and E020. The mask would turn E020 into F010 and E021
    // into F011, which already exists, so neither is renamed.
    EXPECT_NE(recodifica(m_doc, e011, "E02* F01*", nullptr), 0);
    EXPECT_STREQ(ultimo_error, "Ya existe Elemento constructivo con código F011");
    EXPECT_EQ(ide("2\xB7"
                  "E020"),
              e020);
    EXPECT_EQ(ide("2\xB7"
                  "E021"),
              e015);
    // Single mode: the current concept, a missing old code, a code of another class.
    ASSERT_EQ(recodifica(m_doc, e015, "G1", nullptr), 0);
    // Without a mask, the single word is the new code of the concept passed in.
    EXPECT_EQ(ide("2\xB7G1"), e015);
    // With two words, the first is the old code to look up. NADA does not exist.
    EXPECT_NE(recodifica(m_doc, e015, "NADA G2", nullptr), 0);
    EXPECT_STREQ(ultimo_error, "No existe Elemento constructivo con código NADA");
    // H1 is created with class 1, and renaming e015 to H1 is still accepted.
    const int32_t otra = m_doc.conceptos().crea(2, 1, "H1");
    ASSERT_GT(otra, 0);
    EXPECT_EQ(recodifica(m_doc, e015, "H1", nullptr), 0) << ultimo_error;
}

TEST_P(Operaciones, DeleteAndUnhook)
{
    EXPECT_EQ(usos_concepto(m_doc, e020), 1);
    // busca_relacion with BUSCA returns the id of the line c01 → e015.
    const int32_t l = m_doc.tabla("rcc")->busca_relacion(c01, e015, BUSCA);
    ASSERT_GT(l, 0);
    ASSERT_EQ(descuelga_lineas(m_doc, {l}), 0) << ultimo_error;
    EXPECT_GT(ide("2\xB7"
                  "E015"),
              0)
        << "unhooking keeps the concept";
    EXPECT_EQ(usos_concepto(m_doc, e015), 0);
    // The first failure stops the loop; the concepts before it stay deleted.
    EXPECT_NE(elimina_conceptos(m_doc, {e015, 1, e020}), 0);
    EXPECT_STREQ(ultimo_error, "No se puede eliminar el concepto raíz");
    // e015 came before the root in the list and stays deleted. e020 came after the failure and was
    // never reached.
    EXPECT_EQ(ide("2\xB7"
                  "E015"),
              0);
    EXPECT_GT(ide("2\xB7"
                  "E020"),
              0);
    int32_t par = 0;
    ASSERT_EQ(aplica_tipo_clase(m_doc, {e020}, 8, 0, &par), 0) << ultimo_error;
    // Combined as tip*100+cla, 801 means type 8 with class 1 even though class 0 was passed. par
    // receives 800.
    EXPECT_EQ(m_doc.conceptos().tip(e020) * 100 + m_doc.conceptos().cla(e020), 801);
    EXPECT_EQ(par, 800);
    // Setting the header field calculado to 1 turns automatic calculation on, which the next paste
    // of type 1 must switch off.
    ASSERT_EQ(m_doc.cabecera().pon_valor_entero("calculado", 1), 0);
    ASSERT_TRUE(m_doc.calculo_automatico());
    ASSERT_EQ(aplica_tipo_clase(m_doc, {e020}, 1, 0, &par), 0) << ultimo_error;
    EXPECT_FALSE(m_doc.calculo_automatico()) << "new chapters switch calculation off";
}

TEST_P(Operaciones, AFailureHalfwayRollsEverythingBack)
{
    if (es_pg())
        GTEST_SKIP() << "the failure is injected with an SQLite trigger";
    // The engine refuses the second rename and the deletion of the merge's origin.
    sqlite3* db = nullptr;
    // A second connection to the same file adds two triggers: one aborts any rename to F015 and
    // one aborts the deletion of e015.
    ASSERT_EQ(sqlite3_open(m_ruta.c_str(), &db), SQLITE_OK);
    const std::string disparadores =
        "create trigger falla_cod before update of cod on con when new.cod='F015' begin select "
        "raise(abort,'inyectado'); end; create trigger falla_del before delete on con when "
        "old.ide=" +
        std::to_string(e015) + " begin select raise(abort,'inyectado'); end;";
    ASSERT_EQ(sqlite3_exec(db, disparadores.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    // The mask renames E011 first, then fails at E015 → F015.
    EXPECT_NE(recodifica(m_doc, e011, "E01* F01*", nullptr), 0);
    // The cached concepts are forgotten so that the lookup reads the rolled-back data.
    m_doc.conceptos().olvida();
    EXPECT_EQ(ide("2\xB7"
                  "E011"),
              e011)
        << "the first rename was undone";
    // The merge moves e015's references and then fails when it deletes e015. The rollback puts the
    // references back.
    EXPECT_NE(funde_conceptos(m_doc, e015, e020), 0);
    EXPECT_EQ(cuenta("select count(*) from rcc where des=" + std::to_string(e015)), 1)
        << "the moved references came back";
    EXPECT_EQ(cuenta("select count(*) from rcc where des=" + std::to_string(e020)), 1);
}

TEST_P(Operaciones, RecodingAFamilyRenamesItsDerivatives)
{
    Ccontab& con = m_doc.conceptos();
    // FAMA1 is tied to FAM$ through codpar. FAMB2 shares the prefix but has no codpar. Recoding to
    // NUE$ keeps the derived suffix A1 and rewrites codpar as well.
    const int32_t fam = con.crea(2, 0, "FAM$");
    const int32_t der = con.crea(2, 0, "FAMA1");
    const int32_t otro = con.crea(2, 0, "FAMB2");
    ASSERT_GT(der, 0) << ultimo_error;
    ASSERT_EQ(m_doc.graba_campo("con", der, "codpar", Cdato::Cdato_texto("FAM$")), 0)
        << ultimo_error;
    ASSERT_EQ(recodifica(m_doc, fam, "NUE$", nullptr), 0) << ultimo_error;
    con.olvida();
    EXPECT_STREQ(con.texto_clave1(fam), "NUE$");
    EXPECT_STREQ(con.texto_clave1(der), "NUEA1");
    EXPECT_STREQ(con.texto_clave1(otro), "FAMB2") << "not derived from it";
    EXPECT_STREQ(con.lee_campo(der, "codpar").texto(), "NUE$");
}

MOTORES_BD(Operaciones);
