#include "app/db/Ctabla.h"

#include <string>
#include <vector>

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

// At open every descriptor gets its table, and one without label the referenced table's.
TEST(Ctabla, FieldsAttachedAtOpen)
{
    Cbd_prueba bd;
    ASSERT_EQ(bd.asigna_campos(), 0);
    const Ccampo* rel = bd.lin.busca_campo("rel");
    ASSERT_NE(rel, nullptr);
    EXPECT_STREQ(rel->etiqueta, "Relación concepto - concepto");
    EXPECT_EQ(rel->tabla, &bd.lin);
    EXPECT_EQ(bd.busca_tabla("RCC"), &bd.rcc);
    EXPECT_EQ(bd.busca_tabla(nullptr), nullptr);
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

    // Record counts of a table opened on an index; -1 when it cannot be opened on it.
    ASSERT_GT(concepto(m_db, "A2"), 0);
    Cconsulta q(m_db, "con", "indide");
    EXPECT_EQ(q.cuenta_registros(), 2);
    Cconsulta sin(m_db, "con", "indzz");
    Csilencio silencio;
    EXPECT_EQ(sin.cuenta_registros(), -1);
}

} // namespace

namespace
{

// Two connections to one project: a write whose previous value is stale is refused and
// changes nothing; a fresh previous value, an empty one or a real within 0.00001 writes.
TEST_P(Tabla, StaleWriteIsRefused)
{
    const int32_t ide = concepto(m_db, "A1");
    ASSERT_GT(ide, 0);
    Cbd_prueba otra;
    abre_misma(otra);
    Cdato previo;
    ASSERT_EQ(m_db.con.valor_campo("res", ide, previo), 0);
    Cdato suyo = Cdato::Cdato_texto("Cambiado por otro");
    ASSERT_EQ(otra.con.modifica_campo(ide, "res", suyo, &previo), 0) << ultimo_error;
    Cdato mio = Cdato::Cdato_texto("Mio");
    error_pon("");
    EXPECT_NE(m_db.con.modifica_campo(ide, "res", mio, &previo), 0);
    EXPECT_STREQ(ultimo_error, "Objeto actualizado por otro usuario");
    EXPECT_STREQ(m_db.con.lee_resumen(ide), "Cambiado por otro");
    // Letter case counts; an empty previous value never checks.
    Cdato mayusculas = Cdato::Cdato_texto("CAMBIADO POR OTRO");
    EXPECT_NE(m_db.con.modifica_campo(ide, "res", mio, &mayusculas), 0);
    Cdato vacio;
    EXPECT_EQ(m_db.con.modifica_campo(ide, "res", mio, &vacio), 0) << ultimo_error;
    EXPECT_STREQ(otra.con.lee_resumen(ide), "Mio");
    // The first standard field is written without any previous value.
    EXPECT_EQ(otra.con.pon_texto_campo1(ide, "Sin comprobar"), 0);
    EXPECT_STREQ(m_db.con.lee_resumen(ide), "Sin comprobar");

    Cdato precio = Cdato::Cdato_doble(10.5, -1);
    ASSERT_EQ(m_db.con.modifica_campo(ide, "pre", precio, nullptr), 0);
    Cdato casi = Cdato::Cdato_doble(10.500004, -1);
    Cdato nuevo = Cdato::Cdato_texto("12.25"); // converted to the field's type
    EXPECT_EQ(otra.con.modifica_campo(ide, "pre", nuevo, &casi), 0) << ultimo_error;
    EXPECT_EQ(nuevo.tipo(), DATO_REAL);
    EXPECT_DOUBLE_EQ(m_db.con.lee_campo(ide, "pre").real(), 12.25);
}

TEST_P(Tabla, SmallIntegerOutOfRangeIsRefused)
{
    const int32_t ide = concepto(m_db, "A1");
    struct Caso {
        int32_t valor;
        bool valido;
    };
    const Caso casos[] = {{3, true}, {255, true}, {-128, true}, {300, false}, {-129, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        Cdato v = Cdato::Cdato_entero(c.valor);
        error_pon("");
        EXPECT_EQ(m_db.con.modifica_campo(ide, "niv", v, nullptr) == 0, c.valido) << ultimo_error;
        if (!c.valido) {
            EXPECT_EQ(std::string(ultimo_error),
                      "Valor fuera de rango para el campo: con.niv = " + std::to_string(c.valor));
        }
    }
    EXPECT_EQ(m_db.con.lee_campo(ide, "niv").entero(), -128);
}

// A database whose history records changes and whose writes of "res" write "niv" too, as
// the document does with dependent fields; "_codres" is taken by the class.
class Cbd_historial : public Cbd_prueba
{
public:
    bool historial_activo() const override { return true; }
    void registra_cambio(const Ccampo& campo, int32_t, const Cdato& anterior) override
    {
        registros.push_back(std::string(campo.nombre) + "=" +
                            (anterior.texto_temporal() ? anterior.texto_temporal()
                                                       : std::to_string(anterior.entero())));
    }
    int graba_campo(int32_t clave, Ccampo& campo, Cdato& valor) override
    {
        if (campo.calculado()) {
            tipo_calculado = valor.tipo();
            return 0;
        }
        if (const int e = Cbd_prueba::graba_campo(clave, campo, valor))
            return e;
        if (std::string(campo.nombre) != "res")
            return 0;
        Cdato nivel = Cdato::Cdato_entero(7);
        return campo.tabla->modifica_campo(clave, "niv", nivel, nullptr);
    }
    std::vector<std::string> registros;
    uint8_t tipo_calculado = 0;
};

TEST_P(Tabla, OnlyTheOutermostWriteIsRecorded)
{
    const int32_t ide = concepto(m_db, "A1");
    m_db.cierra();
    Cbd_historial h;
    abre_misma(h);
    Cdato v = Cdato::Cdato_texto("Nuevo");
    ASSERT_EQ(h.con.modifica_campo(ide, "res", v, nullptr), 0) << ultimo_error;
    EXPECT_EQ(h.con.lee_campo(ide, "niv").entero(), 7);
    ASSERT_EQ(h.registros.size(), 1u);
    EXPECT_EQ(h.registros[0], "res=A1");
    EXPECT_EQ(escrituras_anidadas, 0);
    // A computed field is neither converted nor compared with a previous value.
    Cdato entero = Cdato::Cdato_entero(5);
    Cdato otro = Cdato::Cdato_texto("no es lo guardado");
    EXPECT_EQ(h.con.modifica_campo(ide, "_codres", entero, &otro), 0) << ultimo_error;
    EXPECT_EQ(h.tipo_calculado, DATO_ENTERO);
}

} // namespace

namespace
{

// Several fields in one write: all of them, or none when one cannot be written.
TEST_P(Tabla, SeveralFieldsInOneWrite)
{
    const int32_t ide = concepto(m_db, "A1");
    ASSERT_GT(ide, 0);
    const char* const campos[] = {"pre", "res"};
    const Cdato valores[] = {Cdato::Cdato_doble(12.5, -1), Cdato::Cdato_texto("Nuevo")};
    ASSERT_EQ(m_db.con.graba_campos_ide(ide, campos, valores), 0) << ultimo_error;
    EXPECT_EQ(m_db.con.lee_campo_ide_dato(ide, "pre").real(), 12.5);
    EXPECT_STREQ(m_db.con.lee_resumen(ide), "Nuevo");
    EXPECT_EQ(m_db.con.graba_campos_ide(999, campos, valores), IDE_NO_ENCONTRADO);

    const char* const malos[] = {"pre", "zz"};
    const Cdato otros[] = {Cdato::Cdato_doble(7, -1), Cdato::Cdato_texto("x")};
    Csilencio silencio;
    EXPECT_NE(m_db.con.graba_campos_ide(ide, malos, otros), 0);
    EXPECT_EQ(m_db.con.lee_campo_ide_dato(ide, "pre").real(), 12.5);
    EXPECT_NE(m_db.con.graba_campos_ide(ide, campos, std::span<const Cdato>(otros, 1)), 0);
}

} // namespace
