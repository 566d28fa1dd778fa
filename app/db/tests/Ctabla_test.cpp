#include "app/db/Ctabla.h"

#include <string>

#include <gtest/gtest.h>

#include "app/db/Cconsulta.h"
#include "app/db/Cdeftabla.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "tablas_prueba.h"

namespace
{

class Tabla : public PruebaTablas
{
};
MOTORES_BD(Tabla);

// Dictionaries attached later replace earlier entries whole and add no index; only new
// reference fields get "ind<field>".
TEST(Ctabla, DictionaryOverrideOrderAndIndexes)
{
    Cbasedatos bd;
    const Cdeftab def{"Prueba", nullptr, "pru", "cod"};
    Ctabcod t(bd, def);
    const Ccampo general[] = {{"Resumen", nullptr, "res", TC_TEXTO_N, 20},
                              {"Unidad", "uni", "uni", TC_ENTERO},
                              {"Nota", nullptr, "not", TC_MEMO},
                              {}};
    const Ccampo propio[] = {{"Descripción", "rot", "res", TC_ENTERO, 0, CAMPO_REQUERIDO},
                             {"Valor", nullptr, "_val", TC_REAL},
                             {}};
    ASSERT_EQ(t.pon_campos(general), 0);
    const size_t indices = t.indices_tabla().size();
    ASSERT_EQ(t.pon_campos(propio), 0);
    const Ccampo* res = t.busca_campo("RES");
    ASSERT_NE(res, nullptr);
    EXPECT_STREQ(res->etiqueta, "Descripción");
    EXPECT_EQ(res->clase, TC_ENTERO);
    EXPECT_EQ(res->atributos, CAMPO_REQUERIDO);
    EXPECT_EQ(res->tabla, &t);
    // "_val" is computed: neither it nor the replaced "res" adds an index.
    EXPECT_EQ(t.indices_tabla().size(), indices);
    const Cindice* induni = t.busca_indice_nombre("induni");
    ASSERT_NE(induni, nullptr);
    EXPECT_STREQ(induni->campos, "uni");
    EXPECT_EQ(induni->atributos, INDICE_REFERENCIA);
    EXPECT_EQ(t.busca_indice_nombre("indnot"), nullptr);

    Cdeftabla ddl(nullptr, "pru");
    t.define_sql(ddl);
    for (const Cdefcampo& c : ddl.campos)
        EXPECT_NE(c.nombre[0], '_') << c.nombre;
    for (const Cdefindice& i : ddl.indices)
        EXPECT_NE(i.columnas, "ide") << i.nombre;
    EXPECT_EQ(ddl.indice_campo("_val"), 0);
    EXPECT_NE(ddl.indice_campo("ide"), 0);
}

TEST(Ctabla, RecordSizeAndKinds)
{
    Cbasedatos bd;
    Ctabla t(bd, Cdeftab{"x", nullptr, "x"});
    const Ccampo c[] = {{nullptr, nullptr, "a", TC_ENTERO},
                        {nullptr, nullptr, "b", TC_TEXTO_N, 16},
                        {nullptr, nullptr, "c", TC_MEMO},
                        {}};
    ASSERT_EQ(t.pon_campos(c), 0);
    EXPECT_EQ(t.tamano_registro(), 20);
    struct Caso {
        int clase, base;
        uint8_t variante;
    };
    const Caso casos[] = {{TC_FECHA, TC_ENTERO, DATO_FECHA},
                          {TC_SIN_SIGNO, TC_ENTERO, 23},
                          {TC_PRECIO, TC_REAL, DATO_REAL},
                          {TC_OPCION, TC_CORTO, DATO_BYTE},
                          {TC_TEXTO_N, TC_TEXTO_N, DATO_TEXTO},
                          {TC_LOGICO, TC_LOGICO, DATO_LOGICO},
                          {5, 5, DATO_VACIO},
                          {77, 77, DATO_VACIO}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.clase);
        EXPECT_EQ(tipo_base(k.clase), k.base);
        EXPECT_EQ(tipo_variante(k.clase), k.variante);
    }
}

TEST_P(Tabla, FieldLookupByTableAndReads)
{
    error_pon("");
    EXPECT_EQ(busca_campo_tabla(nullptr, m_db, "con.res"), m_db.con.busca_campo("res"));
    EXPECT_EQ(busca_campo_tabla(nullptr, m_db, "con"), nullptr);
    EXPECT_STREQ(ultimo_error, "Campo nulo");
    EXPECT_EQ(busca_campo_tabla("res", m_db, "zzz"), nullptr);
    EXPECT_STREQ(ultimo_error, "No encontrada tabla (zzz)");
    EXPECT_EQ(busca_campo_tabla("zz", m_db, "con"), nullptr);
    EXPECT_STREQ(ultimo_error, "No encontrado campo (con.zz)");

    const int32_t ide = concepto(m_db, "A1");
    ASSERT_GT(ide, 0);
    Cdato fecha = Cdato::Cdato_entero(20240203);
    ASSERT_EQ(m_db.con.modifica_campo(ide, "fec", fecha, nullptr), 0) << ultimo_error;
    Cdato v;
    ASSERT_EQ(m_db.con.valor_campo("fec", ide, v), 0);
    EXPECT_EQ(v.tipo(), DATO_FECHA);
    EXPECT_EQ(v.entero(), 20240203);
    // A computed name is the class's business: the base answers empty.
    ASSERT_EQ(m_db.con.valor_campo("_codres", ide, v), 0);
    EXPECT_EQ(v.tipo(), DATO_VACIO);
    // Key 0 addresses nothing unless the table keeps table-level values.
    ASSERT_EQ(m_db.con.valor_campo("res", 0, v), 0);
    EXPECT_EQ(v.tipo(), DATO_VACIO);
    EXPECT_STREQ(m_db.con.lee_resumen(ide), "A1");
    EXPECT_STREQ(m_db.con.texto_clave1(ide), "A1");
    // A missing record is an error, not an empty value.
    EXPECT_NE(m_db.con.valor_campo("res", 999, v), 0);
    EXPECT_EQ(m_db.con.graba_campo_ide(999, "res", Cdato::Cdato_texto("x")), IDE_NO_ENCONTRADO);
    Cdato x = Cdato::Cdato_texto("x");
    error_pon("");
    EXPECT_NE(m_db.con.modifica_campo(ide, "zz", x, nullptr), 0);
    EXPECT_STREQ(ultimo_error, "No encontrado campo (con.zz)");
}

} // namespace
