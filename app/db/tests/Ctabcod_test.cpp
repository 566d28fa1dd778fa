/*
 * Tests code tables built on Ctabcod and runs each fixture test against every engine that
 * MOTORES_BD registers. patron_a_codigo turns a wildcard pattern into a concrete code. Creating or
 * writing a code removes blanks, and with comodines_activos set it expands a pattern to the next
 * free code of the same type and class. Prefixes in the code set the type and class. Relation
 * records take order values in steps of 512. A failed index seek stops find-or-create from
 * creating anything. Ccabecera shows how a computed field of a settings table can be redirected
 * into "res".
 */
#include "app/db/Ctabcod.h"

#include <string>

#include <gtest/gtest.h>

#include "app/db/Cconsulta.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "tablas_prueba.h"

namespace
{

class Codigos : public PruebaTablas
{
protected:
    // The string is built from the stored length rather than up to a terminator; a record with no
    // text gives "".
    std::string codigo(Ctabla& t, int32_t ide)
    {
        Cdato v;
        EXPECT_EQ(t.lee_valor("cod", ide, v), 0) << ultimo_error;
        return v.texto() ? std::string(v.texto(), static_cast<size_t>(v.longitud())) : "";
    }
};
MOTORES_BD(Codigos);

TEST(patron_a_codigo, Casos)
{
    struct Caso {
        const char* patron;
        const char* codigo;
    };
    // The expected codes are traced from the patterns: "Z#" gives "Z0", "E*" gives "E", and "%_"
    // comes back unchanged.
    const Caso casos[] = {{"Z#", "Z0"}, {"[AB]?", "XA"}, {"E*", "E"}, {"A[x", "AX"}, {"%_", "%_"}};
    for (const Caso& c : casos)
        EXPECT_EQ(patron_a_codigo(c.patron), c.codigo) << c.patron;
}

// Blanks go, apostrophes become acute accents; wildcard codes take the next free code,
// or a code made from the pattern when nothing matches.
TEST_P(Codigos, NormalisedAndExpandedCodes)
{
    // E01 and E02 exist before the cases run, so the "E*" case expands to E03.
    ASSERT_GT(m_db.uni.busca_codigo("E01", BUSCA_CREA), 0);
    ASSERT_GT(m_db.uni.busca_codigo("E02", BUSCA_CREA), 0);
    struct Caso {
        const char* id;
        const char* entrada;
        const char* guardado;
    };
    const Caso casos[] = {
        {"blancos", " M 2 \t", "M2"},
        {"apostrofo", "D'A",
         "D\xB4"
         "A"},
        {"siguiente libre", "E*", "E03"},
        {"sin coincidencia", "Z#", "Z0"},
        {"conjunto", "[AB]?", "XA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // The flag is set again before each creation, so every case runs with wildcards enabled.
        comodines_activos = 1;
        const int32_t ide = m_db.uni.crea_codigo(c.entrada, 0, 0);
        ASSERT_GT(ide, 0) << ultimo_error;
        EXPECT_EQ(codigo(m_db.uni, ide), c.guardado);
    }
    error_pon("");
    // A code made only of blanks and tabs normalises to nothing and is refused with 0 and "Código
    // nulo".
    EXPECT_EQ(m_db.uni.crea_codigo(" \t ", 0, 0), 0);
    EXPECT_STREQ(ultimo_error, "Código nulo");
}

// busca_codigo looks a wildcard code up literally and expands it only to create.
TEST_P(Codigos, LookupModes)
{
    const int32_t e01 = m_db.uni.busca_codigo("E01", BUSCA_CREA);
    ASSERT_GT(e01, 0);
    ASSERT_GT(m_db.uni.busca_codigo("E02", BUSCA_CREA), 0);
    // With BUSCA the pattern is looked up as literal text, and no record has the code "E*".
    EXPECT_EQ(m_db.uni.busca_codigo("E*", BUSCA), 0);
    const int32_t e03 = m_db.uni.busca_codigo("E*", BUSCA_CREA);
    ASSERT_GT(e03, 0);
    EXPECT_EQ(codigo(m_db.uni, e03), "E03");
    // Expanding a pattern with BUSCA_CREA leaves the wildcard flag as it was.
    EXPECT_EQ(comodines_activos, 1);
    // busca_codigo strips blanks from its key, so " E 0 1" finds E01; busca_codigo_exacto takes "
    // E01" as it stands and finds nothing.
    EXPECT_EQ(m_db.uni.busca_codigo(" E 0 1", BUSCA), e01);
    EXPECT_EQ(m_db.uni.busca_codigo_exacto(" E01", BUSCA), 0);
    // Mode -1 deletes the record found and answers its ide.
    EXPECT_EQ(m_db.uni.busca_codigo("E01", BUSCA_ELIMINA), e01);
    EXPECT_EQ(m_db.uni.busca_codigo("E01", BUSCA), 0);
    // valida_ide creates the ide asked for.
    EXPECT_EQ(m_db.uni.valida_ide(50, BUSCA), 0);
    EXPECT_EQ(m_db.uni.valida_ide(50, BUSCA_CREA), 50);
    EXPECT_EQ(m_db.uni.valida_ide(50, BUSCA), 50);
    EXPECT_EQ(m_db.uni.ultimo_ide(), 50);
}

// A type prefix 12·M2 gives the type and the code; the label table and the concepts of
// type 7 and class 4 keep wildcard characters.
TEST_P(Codigos, TypePrefixesAndLiteralPatterns)
{
    comodines_activos = 1;
    // The prefix overrides the type passed in: the record is stored with tip 12 and code M2, so a
    // lookup of M2 under type 3 finds nothing.
    const int32_t r = m_db.rot.busca_clave2(3, "12\xB7M2", BUSCA_CREA);
    ASSERT_GT(r, 0) << ultimo_error;
    EXPECT_EQ(m_db.rot.lee_campo_ide_dato(r, "tip").entero(), 12);
    EXPECT_EQ(codigo(m_db.rot, r), "M2");
    EXPECT_EQ(m_db.rot.busca_clave2(12, "M2", BUSCA), r);
    EXPECT_EQ(m_db.rot.busca_clave2(3, "M2", BUSCA), 0);
    // The rot table keeps "R*" literally even though comodines_activos is 1.
    const int32_t rp = m_db.rot.busca_clave2(1, "R*", BUSCA_CREA);
    ASSERT_GT(rp, 0);
    EXPECT_EQ(codigo(m_db.rot, rp), "R*");

    // Two prefixes give the type (2) and the class (5), and the code left after them is C1.
    const int32_t c = m_db.con.busca_clave3(0,
                                            "2\xB7"
                                            "5\xB7"
                                            "C1",
                                            0, BUSCA_CREA);
    ASSERT_GT(c, 0) << ultimo_error;
    EXPECT_EQ(m_db.con.lee_campo_ide_dato(c, "tip").entero(), 2);
    EXPECT_EQ(m_db.con.lee_campo_ide_dato(c, "cla").entero(), 5);
    EXPECT_EQ(m_db.con.busca_clave3(2, "C1", 5, BUSCA), c);
    ASSERT_GT(m_db.con.busca_clave3(1, "C01", 0, BUSCA_CREA), 0);
    // With type 1 and class 0, "C*" expands to C02 because C01 exists; with type 7 and class 4 the
    // same pattern is stored literally.
    const int32_t c02 = m_db.con.busca_clave3(1, "C*", 0, CREA_SIEMPRE);
    EXPECT_EQ(codigo(m_db.con, c02), "C02");
    const int32_t literal = m_db.con.busca_clave3(7, "C*", 4, CREA_SIEMPRE);
    EXPECT_EQ(codigo(m_db.con, literal), "C*");
}

TEST_P(Codigos, RecordCreationPerClass)
{
    const int32_t a = concepto(m_db, "A");
    const int32_t b = concepto(m_db, "B");
    const int32_t c = concepto(m_db, "C");
    ASSERT_GT(a, 0);
    error_pon("");
    // A zero second key is refused with "Campo índice 0", and the count below shows that nothing
    // was created.
    EXPECT_EQ(m_db.rcc.busca_relacion(3, 0, BUSCA_CREA), 0);
    EXPECT_STREQ(ultimo_error, "Campo índice 0");
    EXPECT_EQ(m_db.rcc.cuenta(nullptr), 0);
    const int32_t r1 = m_db.rcc.busca_relacion(a, b, BUSCA_CREA);
    const int32_t r2 = m_db.rcc.busca_relacion(a, c, BUSCA_CREA);
    const int32_t r3 = m_db.rcc.busca_relacion(b, c, BUSCA_CREA);
    ASSERT_GT(r1, 0);
    // Asking again with the same keys finds r1 instead of adding a duplicate.
    EXPECT_EQ(m_db.rcc.busca_relacion(a, b, BUSCA_CREA), r1);
    // Order values grow by 512 within each first-key group: a's lines get 512 and 1024, while b's
    // first line starts again at 512.
    EXPECT_EQ(m_db.rcc.lee_campo_ide_dato(r1, "pos").entero(), 512);
    EXPECT_EQ(m_db.rcc.lee_campo_ide_dato(r2, "pos").entero(), 1024);
    EXPECT_EQ(m_db.rcc.lee_campo_ide_dato(r3, "pos").entero(), 512);
    EXPECT_EQ(m_db.rcc.entero_clave1(r2), a);
    EXPECT_EQ(m_db.rcc.entero_clave2(r2), c);
    const int32_t l = m_db.lin.crea_ide(r1);
    ASSERT_GT(l, 0);
    EXPECT_EQ(m_db.lin.entero_clave1(l), r1);
    // crea_ide with parent 0 creates nothing and answers 0.
    EXPECT_EQ(m_db.lin.crea_ide(0), 0);
    EXPECT_EQ(m_db.lin.existe_clave1(r1), 1);
    EXPECT_EQ(m_db.lin.existe_clave1(r2), 0);
    EXPECT_EQ(m_db.rcc.cuenta_iguales("com", a, 5), 2);
    // Both r2 and r3 have des c, and the call answers r2.
    EXPECT_EQ(m_db.rcc.ide_por_indice("des", c), r2);
}

// Writing a code field normalises it like a new code, with the record's type and class.
TEST_P(Codigos, CodeWritesAreNormalised)
{
    const int32_t u = m_db.uni.busca_codigo("U1", BUSCA_CREA);
    Cdato v = Cdato::Cdato_texto(" X 'Y ");
    // Writing through modifica_campo normalises the value the same way creation does: blanks go
    // and the apostrophe is replaced.
    ASSERT_EQ(m_db.uni.modifica_campo(u, "cod", v, nullptr), 0) << ultimo_error;
    EXPECT_EQ(codigo(m_db.uni, u), "X\xB4Y");
    ASSERT_GT(m_db.con.busca_clave3(3, "E01", 1, BUSCA_CREA), 0);
    const int32_t c = m_db.con.busca_clave3(3, "OTRO", 1, BUSCA_CREA);
    comodines_activos = 1;
    Cdato patron = Cdato::Cdato_texto("E*");
    // The pattern expands within the record's own type 3 and class 1; E01 exists there, so the
    // code becomes E02.
    ASSERT_EQ(m_db.con.modifica_campo(c, "cod", patron, nullptr), 0) << ultimo_error;
    EXPECT_EQ(codigo(m_db.con, c), "E02");
    Cdato vacio = Cdato::Cdato_texto("  ");
    // A blank code is refused, and the stored code stays E02.
    EXPECT_NE(m_db.con.modifica_campo(c, "cod", vacio, nullptr), 0);
    EXPECT_EQ(codigo(m_db.con, c), "E02");
}

// A seek that fails is an error the lookup passes on: find-or-create creates nothing.
TEST_P(Codigos, FailedSeekNeverCreates)
{
    ASSERT_GT(concepto(m_db, "A"), 0);
    m_db.con.cierra();
    sql(m_db, es_pg() ? "DROP INDEX con_indtipclacod" : "DROP INDEX con_indtipclacod");
    const int32_t n = m_db.con.cuenta(nullptr);
    error_pon("");
    // With the index dropped, the seek fails and find-or-create answers BUSQUEDA_FALLIDA instead
    // of adding a row, even for A, which exists.
    EXPECT_EQ(m_db.con.busca_clave3(0, "A", 0, BUSCA_CREA), BUSQUEDA_FALLIDA);
    EXPECT_NE(ultimo_error[0], 0); // the seek's own report
    EXPECT_EQ(m_db.con.busca_clave3(0, "B", 0, BUSCA_CREA), BUSQUEDA_FALLIDA);
    EXPECT_EQ(m_db.con.cuenta(nullptr), n);
}

} // namespace

namespace
{

// A header table keeps its settings by code; its computed "_val" lands in "res".
class Ccabecera : public Ctabcod
{
public:
    using Ctabcod::Ctabcod;
    // Plain fields go through the base class. For a computed field, the incoming value's type is
    // recorded in tipo before the value is converted, and a text copy is written into "res" of the
    // same record.
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override
    {
        if (!campo.calculado())
            return Ctabcod::graba_descriptor(ide, campo, valor);
        tipo = valor.tipo();
        Cdato t;
        t.copia(valor);
        t.convierte(DATO_TEXTO);
        return graba_campo_ide(ide, "res", t);
    }
    // Holds the type of the last computed value written, and 0 until one arrives.
    uint8_t tipo = 0;
};

TEST_P(Codigos, SettingsKeptByCode)
{
    Ccabecera cab(m_db, Cdeftab{"Cabecera", nullptr, "cab", "cod"});
    // A text field "res" and a computed real field "_val"; the empty entry ends the list.
    const Ccampo campos[] = {
        {"Valor", nullptr, "res", TC_TEXTO_N, 60}, {"Valor", nullptr, "_val", TC_REAL}, {}};
    cab.pon_campos(campos);
    ASSERT_EQ(cab.crea_tabla(), 0) << ultimo_error;
    ASSERT_EQ(cab.pon_valor_entero("calculado", 1), 0) << ultimo_error;
    // The integer passed to pon_valor_entero reaches graba_descriptor with its own type, not
    // converted to TC_REAL.
    EXPECT_EQ(cab.tipo, DATO_ENTERO); // "_val" is not converted to the field's kind
    ASSERT_EQ(cab.pon_valor_texto("par_dll", "base.so"), 0) << ultimo_error;
    EXPECT_EQ(cab.tipo, DATO_TEXTO);
    // Writing par_dll again reuses its record, so the summary reads "2.5" and the table holds two
    // settings: calculado and par_dll.
    ASSERT_EQ(cab.pon_valor_doble("par_dll", 2.5), 0);
    const int32_t ide = cab.busca_codigo_exacto("par_dll", BUSCA);
    ASSERT_GT(ide, 0);
    EXPECT_STREQ(cab.lee_resumen(ide), "2.5");
    EXPECT_EQ(cab.cuenta(nullptr), 2);
}

} // namespace
