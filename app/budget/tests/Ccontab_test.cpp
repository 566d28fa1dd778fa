/*
 * Tests of the concept table of a budget. First come the free functions that split and join keys
 * of type, class and code, and that pack two colours. Then, through MOTORES_BD, come creation with
 * its code rules, patterns that propose the next free code, and search by code or summary. Last
 * are the guards on the root concept and on locked rows, type changes, derived and computed
 * fields, and captions. Raw SQL writes to con are followed by olvida before the table is asked
 * again.
 */
#include "app/budget/Ccontab.h"

#include <gtest/gtest.h>

#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"
#include "proyecto_prueba.h"

TEST(Ccontab, KeyTextsAndColours)
{
    // Each case holds the key text, the expected status (0 parsed, -1 rejected), and the type,
    // class and code the key should yield.
    struct Caso {
        const char* clave;
        int estado;
        int32_t tipo, clase;
        const char* codigo;
    };
    // Traced: " 2\xB73\xB7A B " gives type 2, class 3 and code AB with the blanks dropped.
    // "7\xB7MO1" gives type 7, class 0. A bare "MO1" gives 0 and 0, and "." gives type 1. "7\xB7"
    // with no code is rejected.
    const Caso casos[] = {
        {".", 0, 1, 0, "."},
        {" 2\xB7"
         "3\xB7"
         "A B ",
         0, 2, 3, "AB"},
        {"7\xB7MO1", 0, 7, 0, "MO1"},
        {"MO1", 0, 0, 0, "MO1"},
        {"7\xB7", -1, 0, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave);
        // The -9 and "sin" sentinels show which outputs a call writes; a rejected key must leave
        // cod as it was.
        int32_t t = -9, k = -9;
        std::string cod = "sin";
        // Any nonzero return is folded to -1, so the table needs one error value only.
        ASSERT_EQ(lee_tipo_clase(c.clave, t, k, cod) != 0 ? -1 : 0, c.estado);
        if (c.estado == 0) {
            // Type and class are compared as one number, type*100+class, so a single failure shows
            // both.
            EXPECT_EQ(t * 100 + k, c.tipo * 100 + c.clase);
            EXPECT_EQ(cod, c.codigo);
        } else {
            EXPECT_EQ(cod, "sin"); // untouched
        }
    }
    // texto_tipo_clase leaves out a zero class, and for type 1 (C01 or ".") it leaves out the
    // whole prefix.
    EXPECT_EQ(texto_tipo_clase(7, 3, "MAT"), "7\xB7"
                                             "3\xB7MAT");
    EXPECT_EQ(texto_tipo_clase(7, 0, "MAT"), "7\xB7MAT");
    EXPECT_EQ(texto_tipo_clase(1, 0, "C01"), "C01");
    EXPECT_EQ(texto_tipo_clase(1, 0, "."), ".");
    // The colour pair is joined with a dot and an empty second colour is written as 0. Two zeros
    // give the empty text, and lee_colores reads the empty text back as 0|0.
    EXPECT_EQ(texto_colores("FF0000", ""), "FF0000.0");
    EXPECT_EQ(texto_colores("0", "0"), "");
    std::string a, b;
    lee_colores("FF0000.00FF00", a, b);
    EXPECT_EQ(a + "|" + b, "FF0000|00FF00");
    lee_colores("", a, b);
    EXPECT_EQ(a + "|" + b, "0|0");
    // codigo_sin_numero drops the blanks and the trailing number: " AB 123" gives "AB".
    EXPECT_EQ(codigo_sin_numero(" AB 123"), "AB");
}

// Fixture that gives short access to the project's concept table and to counts by SQL.
class Conceptos : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        comodines_activos = 1; // as the program starts
    }
    Ccontab& con() { return m_doc.conceptos(); }
    int32_t cuenta(const char* sql) { return entero_sql(m_doc, sql); }
};

TEST_P(Conceptos, CodeRulesOnCreation)
{
    // A null error means the concept must be created; guardado, tipo_guardado and clase_guardada
    // are the code, type and class actually stored.
    struct Caso {
        const char* id;
        int32_t tipo, clase;
        const char* codigo;
        const char* error; // null: created
        const char* guardado;
        int32_t tipo_guardado, clase_guardada;
    };
    // Traced: 20 letters is the longest code accepted and 21 is too long. ':' and '(' are refused,
    // and blanks alone give a null code. A code with % becomes type 7 class 4 whatever is passed.
    // An apostrophe is stored as \xB4, and a type and class prefix in the code overrides the zeros
    // passed.
    const Caso casos[] = {
        {"1", 7, 3, "A B", nullptr, "AB", 7, 3},
        {"2", 7, 3, "ABCDEFGHIJKLMNOPQRST", nullptr, "ABCDEFGHIJKLMNOPQRST", 7, 3},
        {"3", 7, 3, "ABCDEFGHIJKLMNOPQRSTU", "Código de tamaño excesivo", nullptr, 0, 0},
        {"4", 7, 3, "A:B", "Código con caracteres no permitidos", nullptr, 0, 0},
        {"5", 7, 3, "A(1)", "Código con caracteres no permitidos", nullptr, 0, 0},
        {"6", 7, 3, "  ", "Código nulo", nullptr, 0, 0},
        {"7", 0, 0, "MO%CI", nullptr, "MO%CI", 7, 4}, // a percentage concept
        {"8", 2, 1, "d'a", nullptr,
         "d\xB4"
         "a",
         2, 1},
        {"9", 0, 0,
         "5\xB7"
         "2\xB7"
         "E1",
         nullptr, "E1", 5, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // Counting rows before each call proves that a refused code leaves no row behind.
        const int32_t antes = cuenta("select count(*) from con");
        const int32_t ide = con().crea(c.tipo, c.clase, c.codigo);
        if (c.error) {
            EXPECT_EQ(ide, 0);
            // Errors are matched as a substring of the global ultimo_error, so extra text around
            // the message does not fail the case.
            EXPECT_NE(std::string(ultimo_error).find(c.error), std::string::npos) << ultimo_error;
            EXPECT_EQ(cuenta("select count(*) from con"), antes);
            continue;
        }
        ASSERT_GT(ide, 0) << ultimo_error;
        EXPECT_STREQ(con().lee_campo_ide_dato(ide, "cod").texto(), c.guardado);
        EXPECT_EQ(con().tip(ide), c.tipo_guardado);
        EXPECT_EQ(con().cla(ide), c.clase_guardada);
    }
    // The type table gets its row: a resource has its rec row, an entity its ent row.
    EXPECT_EQ(cuenta("select count(*) from rec r, con c where r.ide=c.ide and c.cod='AB'"), 1);
    EXPECT_EQ(cuenta("select count(*) from ent r, con c where r.ide=c.ide and c.cod='E1'"), 1);
    // The root concept "." has ide 1.
    EXPECT_EQ(con().busca("."), 1);
    // A key with a type and class prefix finds the same row as the bare code.
    EXPECT_EQ(con().busca("AB"), con().busca("7\xB7"
                                             "3\xB7"
                                             "AB"));
    EXPECT_EQ(con().busca("7\xB7"
                          "AB"),
              con().busca("AB"));
    // In a budget the code alone decides, whatever type and class the key gives.
    EXPECT_EQ(con().busca("7\xB7"
                          "2\xB7"
                          "AB"),
              con().busca("AB"));
    // An unknown code gives 0.
    EXPECT_EQ(con().busca("NADA"), 0);
}

TEST_P(Conceptos, PatternsProposeTheNextFreeCode)
{
    // E12 in class 3 is the highest match for E* in that class; E9 sits in class 2 and is not
    // counted.
    ASSERT_GT(con().crea(7, 3, "E12"), 0) << ultimo_error;
    ASSERT_GT(con().crea(7, 2, "E9"), 0); // another class: not a match
    const int32_t e13 = con().crea(7, 3, "E*");
    ASSERT_GT(e13, 0) << ultimo_error;
    EXPECT_STREQ(con().lee_campo_ide_dato(e13, "cod").texto(), "E13");
    // E# with no E code yet in class 1 starts at E0.
    const int32_t e0 = con().crea(7, 1, "E#");
    ASSERT_GT(e0, 0) << ultimo_error;
    EXPECT_STREQ(con().lee_campo_ide_dato(e0, "cod").texto(), "E0");

    // nuevo_codigo upper-cases the prefix and numbers from 1, as traced: "abc*" gives ABC0001,
    // "X0*" gives X0001, and an empty pattern for type 12 gives 000001.
    EXPECT_EQ(con().nuevo_codigo("abc*", 7, 2), "ABC0001");
    EXPECT_EQ(con().nuevo_codigo("X0*", 7, 2), "X0001");
    EXPECT_EQ(con().nuevo_codigo("", 12, 0), "000001");
    EXPECT_EQ(con().nuevo_codigo("", 7, 1), "E1"); // the last of the class without digits: E0 + 1
    // siguiente_codigo_libre on E0 proposes the same E1 as nuevo_codigo.
    EXPECT_EQ(con().siguiente_codigo_libre(e0), "E1");
}

TEST_P(Conceptos, FindByCodeOrSummary)
{
    // An empty code with mode 1 creates the concept from the summary alone.
    const int32_t a = con().busca_crea("", 2, 1, "Muro d'una hoja", 1);
    ASSERT_GT(a, 0) << ultimo_error;
    EXPECT_STREQ(con().lee_campo_ide_dato(a, "res").texto(), "Muro d'una hoja");
    EXPECT_EQ(con().busca_por_resumen(2, 1, "Muro d'una hoja", 0), a);
    // Mode 0 answers a match with its ide, and mode 2 answers it with the ide negated.
    EXPECT_EQ(con().busca_por_resumen(2, 1, "Muro d'una hoja", 2), -a);
    // The summary is trimmed and inner runs of blanks collapse to one.
    const int32_t b = con().busca_crea("", 2, 1, "  Otro    muro ", 1);
    EXPECT_STREQ(con().lee_campo_ide_dato(b, "res").texto(), "Otro muro");
    EXPECT_STREQ(con().lee_campo_ide_dato(b, "cod").texto(),
                 "0001"); // none of the type yet: "0000" + 1

    // Mode 0 only searches, so the missing code gives 0. Mode 1 then creates it, stored as MO1,
    // which mode 2 finds below.
    EXPECT_EQ(con().busca_crea("MO 1", 7, 1, nullptr, 0), 0);
    const int32_t mo = con().busca_crea("MO 1", 7, 1, nullptr, 1);
    ASSERT_GT(mo, 0);
    EXPECT_EQ(con().busca_crea("MO1", 7, 1, nullptr, 2), -mo);
    // Mode 1 on an existing code returns its ide with the positive sign.
    EXPECT_EQ(con().busca_crea("MO1", 7, 1, "Oficial", 1), mo);
    // The MO* pattern continues after MO1 with MO2.
    const int32_t p = con().busca_crea("MO*", 7, 1, "Peón", 1);
    EXPECT_STREQ(con().lee_campo_ide_dato(p, "cod").texto(), "MO2");
    EXPECT_EQ(con().busca_por_resumen(7, 1, "Peón", -1), p); // deleted
    EXPECT_EQ(con().busca_por_resumen(7, 1, "Peón", 0), 0);
}

TEST_P(Conceptos, GuardsKeepTheRootAndLockedConcepts)
{
    const int32_t x = con().crea(7, 3, "X1");
    ASSERT_GT(x, 0);
    // Deleting the root fails, and so do writes of its cod and tip; the row stays "." with type 1.
    EXPECT_NE(con().elimina(1, ELIMINA_SIN_REFERENCIAS), 0);
    EXPECT_STREQ(ultimo_error, "No se puede eliminar el concepto raíz");
    Cdato cod = Cdato::Cdato_texto("R");
    EXPECT_NE(con().modifica_campo(1, "cod", cod, nullptr), 0);
    Cdato tip = Cdato::Cdato_entero(2);
    EXPECT_NE(con().modifica_campo(1, "tip", tip, nullptr), 0);
    EXPECT_STREQ(ultimo_error, "No se puede cambiar el código, tipo o clase del concepto raíz");
    EXPECT_EQ(cuenta("select count(*) from con where ide=1 and cod='.' and tip=1"), 1);

    // A nonzero blo locks the concept; olvida after the raw update precedes the delete that must
    // see the lock.
    ASSERT_EQ(ejecuta_sqlf(m_doc, "update con set blo=20240101 where ide=%d", x), 0);
    con().olvida(); // a raw write of blo
    EXPECT_NE(con().elimina(x, ELIMINA_SIN_REFERENCIAS), 0);
    EXPECT_STREQ(ultimo_error, "NO SE PUEDE ELIMINAR UN CONCEPTO BLOQUEADO");
    ASSERT_EQ(ejecuta_sqlf(m_doc, "update con set blo=0 where ide=%d", x), 0);
    con().olvida();
    // Once blo is back to 0 the delete succeeds and leaves no orphan rec row.
    ASSERT_EQ(con().elimina(x, ELIMINA_SIN_REFERENCIAS), 0) << ultimo_error;
    EXPECT_EQ(cuenta("select count(*) from con where cod='X1'"), 0);
    EXPECT_EQ(cuenta("select count(*) from rec where ide not in (select ide from con)"), 0);
}

TEST_P(Conceptos, TypeChangeMovesTheTypeRow)
{
    const int32_t x = con().crea(7, 3, "X1");
    ASSERT_GT(x, 0);
    EXPECT_EQ(con().tip(x), 7);
    // Changing type 7 to type 5 moves the type row from rec to ent, as the two counts below check.
    ASSERT_EQ(con().cambia_tipo_clase(x, 5, 2), 0) << ultimo_error;
    EXPECT_EQ(con().tip(x) * 100 + con().cla(x), 502);
    EXPECT_EQ(cuenta("select count(*) from rec where ide not in (select ide from con where tip=7)"),
              0);
    const ado::Valor p[] = {ado::Valor(static_cast<int>(x))};
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from ent where ide=?", p), 1);
    Cdato cla = Cdato::Cdato_entero(4);
    ASSERT_EQ(con().modifica_campo(x, "cla", cla, nullptr), 0) << ultimo_error;
    EXPECT_EQ(con().cla(x), 4);

    // _codres splits at \xB7 into code and summary, each trimmed.
    Cdato cr = Cdato::Cdato_texto(" X2 \xB7  Nuevo resumen ");
    ASSERT_EQ(con().modifica_campo(x, "_codres", cr, nullptr), 0) << ultimo_error;
    EXPECT_STREQ(con().lee_campo_ide_dato(x, "cod").texto(), "X2");
    EXPECT_STREQ(con().lee_campo_ide_dato(x, "res").texto(), "Nuevo resumen");
    Cdato v;
    ASSERT_EQ(con().valor_campo("_codres", x, v), 0);
    EXPECT_STREQ(v.texto(), "X2 \xB7 Nuevo resumen"); // reads back what the write splits
    ASSERT_EQ(con().valor_campo("_tex", x, v), 0);
    EXPECT_STREQ(v.texto(), "Nuevo resumen"); // no descriptive text: the summary
    // deci 2 rounds the stored 1.23456 to 1.23 when read as a type 5 price.
    m_doc.ajustes().deci = 2;
    ASSERT_EQ(ejecuta_sqlf(m_doc, "update con set pre=1.23456 where ide=%d", x), 0);
    ASSERT_EQ(con().valor_campo("pre", x, v), 0);
    EXPECT_DOUBLE_EQ(v.real(), 1.23); // type 5 prices take deci
    // _tipcod reads back type, class and code joined by \xB7.
    ASSERT_EQ(con().valor_campo("_tipcod", x, v), 0);
    EXPECT_STREQ(v.texto(), "5\xB7"
                            "4\xB7X2");
}

TEST_P(Conceptos, ParametricDerivatives)
{
    // A code ending in $ makes a parametric family. ABC123 counts as derived from ABC1$, while Z
    // and XYZ123 do not.
    ASSERT_GT(con().crea(2, 0, "ABC1$"), 0) << ultimo_error;
    EXPECT_TRUE(es_derivado_codigo(con(), "ABC123"));
    EXPECT_FALSE(es_derivado_codigo(con(), "Z"));
    EXPECT_FALSE(es_derivado_codigo(con(), "XYZ123"));
    const int32_t d = con().crea(2, 0, "ABC1a");
    // Setting codpar by SQL makes ABC1a a derivative of the family; the check also leaves a
    // message in ultimo_error.
    ASSERT_EQ(ejecuta_sqlf(m_doc, "update con set codpar='ABC1$' where ide=%d", d), 0);
    EXPECT_TRUE(es_derivado_codigo(con(), "ABC1a"));
    EXPECT_NE(std::string(ultimo_error).find("derivado param"), std::string::npos);
    EXPECT_TRUE(es_derivado(con(), d));
    EXPECT_FALSE(es_derivado(con(), con().busca("ABC1$"))); // a family itself
}

TEST_P(Conceptos, CaptionsAndIcons)
{
    const int32_t x = con().crea(7, 3, "MAT1");
    Cdato r = Cdato::Cdato_texto("Ladrillo");
    ASSERT_EQ(con().modifica_campo(x, "res", r, nullptr), 0);
    // descripcion in mode 1 joins type, class, code and summary with a spaced \xB7, while
    // texto_concepto gives only code and summary.
    EXPECT_STREQ(con().descripcion(x, 1), "7 \xB7 3 \xB7 MAT1 \xB7 Ladrillo");
    EXPECT_STREQ(texto_concepto(con(), x), "MAT1 \xB7 Ladrillo");
    EXPECT_STREQ(con().icono(x, 0, false), m_doc.tipos().icono(7, 3, 0));
    ASSERT_EQ(ejecuta_sqlf(m_doc, "update con set ico=31 where ide=%d", x), 0);
    EXPECT_STREQ(con().icono(x, 0, false), m_doc.tipos().icono(7, 3, 0)); // mode 0: the type's
}

MOTORES_BD(Conceptos);
