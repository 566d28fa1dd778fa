/*
 * Tests Cconsulta, the record set over one table or one statement, on each engine. The fixture
 * builds rcc from define_rcc through texto_create_table and textos_indices in the connection's
 * dialect. It fills five lines, three under com 7 and two under com 9. The seek and existence
 * tables each pair an index name with a call and the outcome expected, so the match of key values
 * to index columns is checked case by case. Later tests cover reading each column kind, writing
 * with range and size checks, bound values in SQL, schema rowsets, stopping a long query through
 * the installed person's hooks, and celda_resultado.
 */
#include "app/db/Cconsulta.h"

#include <string>

#include <gtest/gtest.h>

#include "app/db/Cdeftabla.h"
#include "app/db/dialsql.h"
#include "framework/core/Cvalores.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "motores_bd.h"
#include "platform/ado/Recordset.h"

namespace
{

// Relation lines keyed by (com, pos), with one column of every kind.
void define_rcc(Cdeftabla& t)
{
    t.clase = 3;
    // The unique key is com then pos, and the table and its indices are both built from this
    // definition.
    t.clave_a = "com";
    t.clave_b = "pos";
    t.clave_unica = 1;
    t.campos = {{"ide", "", CLASE_ENTERO, 0, "", CAMPO_NO_NULO},
                {"com", "", CLASE_ENTERO, 0, "", 0},
                {"pos", "", CLASE_ENTERO, 0, "", 0},
                {"cod", "Código", CLASE_TEXTO, 20, "s", 0},
                {"tip", "", CLASE_CORTO, 0, "", 0},
                {"can", "", CLASE_REAL, 0, "", 0},
                {"fec", "", CLASE_FECHA, 0, "", 0},
                {"tex", "", CLASE_MEMO, 0, "", 0},
                {"bin", "", CLASE_BINARIO, 0, "", 0}};
    t.indices = {
        {"comcod", "com|cod", 0}, {"comtipcod", "com|tip|cod", 0}, {"compostip", "com|pos|tip", 0}};
}

class Consulta : public PruebaBd
{
protected:
    void SetUp() override
    {
        PruebaBd::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        define_rcc(m_rcc);
        m_bd.registra_tabla(&m_rcc);
        // The DDL of the definition, in the connection's dialect.
        Clis texto(1);
        ASSERT_EQ(texto_create_table(texto, m_rcc, m_bd.dialecto()), 0);
        ejecuta(texto.texto());
        Clistex indices;
        ASSERT_EQ(textos_indices(indices, m_rcc, m_bd.dialecto()), 0);
        ASSERT_EQ(indices.numero(), 6); // com, com|pos, the three entries, cod
        for (int i = 0; i < indices.numero(); ++i)
            ejecuta(indices.texto(i));
        struct Fila {
            int ide, com, pos;
            const char* cod;
            int tip;
        };
        // Lines of com 7 have pos 1 to 3 and lines of com 9 have pos 1 and 2. tip runs 1,2,1 and
        // 1,2, and every can is 1.5.
        const Fila filas[] = {{1, 7, 1, "A1", 1},
                              {2, 7, 2, "A2", 2},
                              {3, 7, 3, "B1", 1},
                              {4, 9, 1, "C1", 1},
                              {5, 9, 2, "C2", 2}};
        for (const Fila& f : filas)
            ejecuta("insert into rcc (ide, com, pos, cod, tip, can) values (" +
                    std::to_string(f.ide) + ", " + std::to_string(f.com) + ", " +
                    std::to_string(f.pos) + ", '" + f.cod + "', " + std::to_string(f.tip) +
                    ", 1.5)");
    }
    void TearDown() override { PruebaBd::TearDown(); }

    // Built after the PruebaBd base, so the address of m_bd it takes is already that of a
    // constructed object.
    Cdeftabla m_rcc{&m_bd, "rcc"};
};
MOTORES_BD(Consulta);

// The seeks of the table layer, with their recorded messages: found gives the ide of the
// record, not found the message, on the index named.
TEST_P(Consulta, SeekTableWithMessages)
{
    struct Caso {
        const char* id;
        const char* indice;
        int (*busca)(Cconsulta&);
        int estado;
        int ide;             // of the record found
        const char* mensaje; // recorded when not found
    };
    // busca_anterior(7) finds nothing before com 7, while busca_anterior(9) lands on the last line
    // of com 7, ide 3. busca_desde(8) lands on the first line at or after com 8, ide 4.
    // busca_par(7, 5) misses because com 7 has no pos 5.
    const Caso casos[] = {
        {"1.1", "compos", [](Cconsulta& q) { return q.busca_anterior(7); }, BD_NO_ENCONTRADO, 0,
         "No encontrado registro con (7,0)"},
        {"1.2", "compos", [](Cconsulta& q) { return q.busca_anterior(9); }, 0, 3, nullptr},
        {"2.1", "compos", [](Cconsulta& q) { return q.busca_desde(8); }, 0, 4, nullptr},
        {"2.2", "compos", [](Cconsulta& q) { return q.busca_desde(10); }, BD_NO_ENCONTRADO, 0,
         "No encontrado registro con (10,0)"},
        {"3.1", "cod", [](Cconsulta& q) { return q.busca_desde_texto("B"); }, 0, 3, nullptr},
        {"3.2", "cod", [](Cconsulta& q) { return q.busca_desde_texto("Z"); }, BD_NO_ENCONTRADO, 0,
         "No encontrado registro con (Z)"},
        {"4.1", "com", [](Cconsulta& q) { return q.busca_entero(9); }, 0, 4, nullptr},
        {"4.2", "com", [](Cconsulta& q) { return q.busca_entero(8); }, BD_NO_ENCONTRADO, 0,
         "No encontrado registro con (8)"},
        {"5.1", "compos", [](Cconsulta& q) { return q.busca_par(7, 2); }, 0, 2, nullptr},
        {"5.2", "compos", [](Cconsulta& q) { return q.busca_par(7, 5); }, BD_NO_ENCONTRADO, 0,
         "No encontrado registro con ide1 (7) e ide2 (5)"},
        {"6.1", "indide", [](Cconsulta& q) { return q.busca_ide(5); }, 0, 5, nullptr},
        {"6.2", "indide", [](Cconsulta& q) { return q.busca_ide(99); }, BD_NO_ENCONTRADO, 0,
         "No encontrado registro con ide (99)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // A fresh query for each case, so no position carries over from one seek to the next.
        Cconsulta q(m_bd, "rcc", c.indice);
        // Cleared so a found case leaves no stale message and a missed case is compared against
        // its own message.
        error_pon("");
        ASSERT_EQ(c.busca(q), c.estado) << ultimo_error;
        if (c.estado == 0) {
            EXPECT_FALSE(q.fin());
            EXPECT_EQ(q.ide().entero(), c.ide);
        } else {
            // A miss leaves the record set at its end.
            EXPECT_TRUE(q.fin());
            EXPECT_STREQ(ultimo_error, c.mensaje);
        }
    }
}

TEST_P(Consulta, ExistenceAndCounting)
{
    struct Caso {
        const char* id;
        const char* indice;
        int (*existe)(Cconsulta&);
        int esperado;
    };
    // Zero keys and null texts count as absent, and the index named decides how many values a key
    // holds.
    const Caso casos[] = {
        {"1", "compostip", [](Cconsulta& q) { return q.existe_terna(7, 2, 2); }, 1},
        {"2", "compostip", [](Cconsulta& q) { return q.existe_terna(7, 2, 1); }, 0},
        {"3", "compostip", [](Cconsulta& q) { return q.existe_terna(0, 0, 1); }, 0},
        {"4", "comtipcod", [](Cconsulta& q) { return q.existe_enteros_texto(9, 2, "C2"); }, 1},
        {"5", "comtipcod", [](Cconsulta& q) { return q.existe_enteros_texto(9, 2, nullptr); }, 0},
        {"6", "comcod", [](Cconsulta& q) { return q.existe_entero_texto(7, "B1"); }, 1},
        {"7", "comcod", [](Cconsulta& q) { return q.existe_entero_texto(9, "B1"); }, 0},
        {"8", "com", [](Cconsulta& q) { return q.existe_entero(9); }, 1},
        {"9", "cod", [](Cconsulta& q) { return q.existe_texto("A2"); }, 1},
        {"10", "cod", [](Cconsulta& q) { return q.existe_texto(nullptr); }, 0},
        {"11", "compos", [](Cconsulta& q) { return q.existe_par(9, 2); }, 1},
        {"12", "indide", [](Cconsulta& q) { return q.existe_ide(3); }, 1},
        {"13", "indide", [](Cconsulta& q) { return q.existe_ide(0); }, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cconsulta q(m_bd, "rcc", c.indice);
        EXPECT_EQ(c.existe(q), c.esperado) << ultimo_error;
    }
    // The trivial answers do not touch the record set.
    Cconsulta q(m_bd, "rcc", "compos");
    EXPECT_EQ(q.existe_par(0, 0), 0);
    EXPECT_FALSE(q.abierta());

    Cconsulta com(m_bd, "rcc", "com");
    // The results match a cap given by the last argument: com 7 has three lines, so a cap of 10
    // gives 3 and a cap of 2 gives 2, while com 9 capped at 1 gives 1.
    EXPECT_EQ(com.cuenta_clave("com", 7, 10), 3);
    EXPECT_EQ(com.cuenta_clave("com", 7, 2), 2);
    EXPECT_EQ(com.cuenta_clave("com", 9, 1), 1);
    EXPECT_EQ(com.cuenta_clave("com", 8, 10), 0);
    EXPECT_EQ(com.cuenta_clave("com", 0, 10), 0);
}

// A failing seek is an error, never "not found".
TEST_P(Consulta, FailedSeekIsAnErrorNotAMiss)
{
    Cconsulta q(m_bd, "rcc", "compos"); // two columns: a key of three does not fit
    error_pon("");
    // Three values on an index of two columns give -1, a COM error and the key values between
    // braces.
    EXPECT_EQ(q.existe_terna(7, 2, 1), -1);
    EXPECT_EQ(std::string(ultimo_error).rfind("[COM Error]\n800a0bb9\n", 0), 0u) << ultimo_error;
    EXPECT_NE(std::string(ultimo_error).find("{ 7|2|1 }"), std::string::npos) << ultimo_error;

    // With a missing table every kind of call fails with -1 instead of reporting absence.
    Cconsulta sin(m_bd, "nada", "cod");
    EXPECT_EQ(sin.busca_entero(1), -1);
    EXPECT_EQ(sin.existe_entero(1), -1);
    EXPECT_EQ(sin.cuenta_clave("com", 1, 5), -1);
}

TEST_P(Consulta, ReadEveryKind)
{
    ejecuta("update rcc set fec=#2024/3/15 12:00:00#, tex='largo texto' where ide=1");
    Cconsulta q(m_bd);
    // The parameter binds ide 1, so the one line read is the line just updated.
    const ado::Valor p[] = {ado::Valor(1)};
    ASSERT_EQ(q.ejecuta("select * from rcc where ide=?", p), 0) << ultimo_error;
    ASSERT_FALSE(q.fin());
    EXPECT_EQ(q.columnas(), 9);
    EXPECT_STREQ(q.nombre_columna(3), "cod");
    EXPECT_STREQ(q.tabla_base(), "rcc");
    struct Caso {
        const char* columna;
        int clase;
        uint8_t tipo;
    };
    // Small integers read as integers and dates as date-time, while text, memo and binary columns
    // all read as text.
    const Caso casos[] = {{"ide", CLASE_ENTERO, DATO_ENTERO}, {"tip", CLASE_CORTO, DATO_ENTERO},
                          {"can", CLASE_REAL, DATO_REAL},     {"fec", CLASE_FECHA, DATO_FECHA_HORA},
                          {"cod", CLASE_TEXTO, DATO_TEXTO},   {"tex", CLASE_MEMO, DATO_TEXTO},
                          {"bin", CLASE_BINARIO, DATO_TEXTO}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.columna);
        EXPECT_EQ(q.clase_columna(c.columna), c.clase);
        Cdato d;
        ASSERT_EQ(q.lee_campo(c.columna, d), 0) << ultimo_error;
        EXPECT_EQ(d.tipo(), c.tipo);
    }
    Cdato d;
    ASSERT_EQ(q.lee_campo("fec", d), 0);
    EXPECT_NEAR(d.real(), 45366.5, 1e-6); // 2024-03-15 12:00 as a day number
    ASSERT_EQ(q.lee_campo("tex", d), 0);
    EXPECT_STREQ(d.texto(), "largo texto");
    EXPECT_TRUE(q.columna_larga("tex"));
    // tamano_columna gives the stored length, 11 characters for "largo texto".
    EXPECT_EQ(q.tamano_columna("tex"), 11);

    // A column that does not exist is reported and reads as kind 0; its value fails.
    EXPECT_EQ(q.clase_columna("nada"), CLASE_NINGUNA);
    EXPECT_NE(std::string(ultimo_error).find("{ nada }"), std::string::npos) << ultimo_error;
    EXPECT_EQ(q.lee_campo("nada", d), -1);

    // While the database is not in use reads give an empty value.
    m_bd.abierto = 0;
    d.pon_entero(5);
    EXPECT_EQ(q.lee_campo("ide", d), 0);
    EXPECT_EQ(d.tipo(), DATO_VACIO);
}

TEST_P(Consulta, NewRecordThroughTheIndexAndWritesByKind)
{
    Cconsulta q(m_bd, "rcc", "compos");
    // graba on a query over an index starts a new line, the fields are set one by one, and
    // actualiza saves it.
    ASSERT_EQ(q.graba(), 0) << ultimo_error;
    ASSERT_EQ(q.graba_campo(Cdato::Cdato_entero(6), "ide"), 0) << ultimo_error;
    // A real written to an integer column is rounded, so 11.6 becomes 12.
    ASSERT_EQ(q.graba_campo(Cdato::Cdato_doble(11.6, -1), "com"), 0); // rounded to 12
    ASSERT_EQ(q.graba_campo(Cdato::Cdato_entero(1), "pos"), 0);
    ASSERT_EQ(q.graba_campo(Cdato::Cdato_texto("D1"), "cod"), 0);
    // 200 is accepted here, while the next test shows 300 and -129 refused.
    ASSERT_EQ(q.graba_campo(Cdato::Cdato_entero(200), "tip"), 0) << ultimo_error;
    ASSERT_EQ(q.graba_campo(Cdato::Cdato_doble(2.25, 1), "can"), 0);
    ASSERT_EQ(q.graba_campo(Cdato::Cdato_texto("un texto largo"), "tex"), 0) << ultimo_error;
    Cdato bytes;
    // The bytes include a zero, so the binary field must keep all three rather than stop at the
    // zero.
    const char b[] = {'\x01', '\0', '\xff'};
    ASSERT_EQ(bytes.pon_memoria(b, 3), 0);
    ASSERT_EQ(q.graba_campo(bytes, "bin"), 0) << ultimo_error;
    ASSERT_EQ(q.actualiza(), 0) << ultimo_error;

    EXPECT_EQ(entero("select com from rcc where ide=6"), 12);
    EXPECT_EQ(entero("select tip from rcc where ide=6"), 200);
    Cconsulta l(m_bd);
    ASSERT_EQ(l.ejecuta("select bin, tex, can from rcc where ide=6"), 0) << ultimo_error;
    Cdato d;
    ASSERT_EQ(l.lee_columna(0, d), 0);
    ASSERT_EQ(d.longitud(), 3);
    // Compared with an explicit length, since the zero byte would end a C string.
    EXPECT_EQ(std::string(d.texto(), 3), std::string(b, 3));
    ASSERT_EQ(l.lee_columna(1, d), 0);
    EXPECT_STREQ(d.texto(), "un texto largo");
    ASSERT_EQ(l.lee_columna(2, d), 0);
    EXPECT_DOUBLE_EQ(d.real(), 2.3); // the Cdato's own rounding to one decimal
}

TEST_P(Consulta, OutOfRangeSmallIntegerIsRefusedNotCut)
{
    Cconsulta q(m_bd, "rcc", "indide");
    ASSERT_EQ(q.busca_ide(1), 0) << ultimo_error;
    EXPECT_EQ(q.graba_campo(Cdato::Cdato_entero(300), "tip"), -1);
    EXPECT_STREQ(ultimo_error, "Valor fuera de rango para el campo: rcc.tip = 300");
    EXPECT_EQ(q.graba_campo(Cdato::Cdato_entero(-129), "tip"), -1);
    // graba_y_actualiza writes and saves in one call, and -5 is accepted.
    ASSERT_EQ(q.graba_y_actualiza(Cdato::Cdato_entero(-5), "tip"), 0) << ultimo_error;
    EXPECT_EQ(entero("select tip from rcc where ide=1"), -5);
}

TEST_P(Consulta, TooLongTextNamesTheFieldAndSizes)
{
    Cconsulta q(m_bd, "rcc", "indide");
    ASSERT_EQ(q.busca_ide(2), 0) << ultimo_error;
    const std::string largo(30, 'x');
    // Thirty characters for a column of 20 fail before anything is saved. The message names the
    // field, its label and both sizes.
    EXPECT_EQ(q.graba_campo(Cdato::Cdato_texto(largo.c_str()), "cod"), -1);
    const std::string error = ultimo_error;
    EXPECT_EQ(error.rfind("Al grabar campo: rcc.cod (0041.0)\n\n\nCampo : \"Código\" -> TAMAÑO "
                          "MÁXIMO : 20\n\nValor : \"" +
                              largo + "\" -> TAMAÑO : 30\n\n\n[COM Error]",
                          0),
              0u)
        << error;
    EXPECT_EQ(entero("select count(*) from rcc where cod='A2'"), 1); // nothing written
}

TEST_P(Consulta, WritesNeedTheDatabaseInUse)
{
    Cconsulta q(m_bd, "rcc", "indide");
    ASSERT_EQ(q.busca_ide(1), 0);
    m_bd.abierto = 0;
    // With abierto cleared, writes fail with an error, unlike reads, which give an empty value.
    EXPECT_EQ(q.graba_campo(Cdato::Cdato_entero(3), "tip"), -1);
    EXPECT_STREQ(ultimo_error, "No hay base de datos abierta");
}

TEST_P(Consulta, WriteBySqlBindsTheValue)
{
    Cconsulta q(m_bd);
    ASSERT_EQ(q.abre("select * from rcc where ide=2", ado::CursorType::OpenKeyset,
                     ado::LockType::LockOptimistic, ESPERA_NO, false),
              0)
        << ultimo_error;
    // graba_sql writes the column through an update with the value bound, so the quote is stored
    // as given, and then reopens the record set on the same line.
    ASSERT_EQ(q.graba_sql("cod", Cdato::Cdato_texto("O'Hara")), 0) << ultimo_error;
    EXPECT_EQ(entero("select count(*) from rcc where cod='O''Hara'"), 1);
    EXPECT_TRUE(q.abierta()); // reopened on the record
    Cdato d;
    ASSERT_EQ(q.lee_campo("cod", d), 0);
    EXPECT_STREQ(d.texto(), "O'Hara");
    // A name that is no column of the record set never reaches the statement.
    EXPECT_EQ(q.graba_sql("cod=1 where 1=1; --", Cdato::Cdato_entero(1)), -1);
    // The count is unchanged, so the refused name wrote nothing.
    EXPECT_EQ(entero("select count(*) from rcc where cod='O''Hara'"), 1);
}

TEST_P(Consulta, FormattedStatementIsCutAt1023)
{
    Cconsulta q(m_bd);
    const std::string relleno(1100, ' ');
    // The padding pushes the text past 1023 characters, so the formatted statement is cut before "
    // where nada" and runs as a plain count of 5.
    ASSERT_EQ(q.ejecutaf("select count(*) from rcc%s where nada", relleno.c_str()), 0)
        << ultimo_error;
    Cdato d;
    ASSERT_EQ(q.lee_columna(0, d), 0);
    EXPECT_EQ(d.entero(), 5);
    // A null format does nothing and returns 0.
    EXPECT_EQ(q.ejecutaf(nullptr), 0);
}

TEST_P(Consulta, SourcesByTheirText)
{
    Cconsulta q(m_bd);
    // A bare table name opens the table.
    ASSERT_EQ(q.abre("rcc", ado::CursorType::OpenKeyset, ado::LockType::LockOptimistic,
                     ESPERA_TECLA, false),
              0)
        << ultimo_error;
    // numero counts the five lines of the table.
    EXPECT_EQ(q.numero(), 5);
    // A saved record set is not available here.
    EXPECT_EQ(q.abre("/tmp/guardado.XML", ado::CursorType::OpenStatic, ado::LockType::LockReadOnly,
                     ESPERA_NO, false),
              -1);
    EXPECT_NE(std::string(ultimo_error).find("no están disponibles"), std::string::npos)
        << ultimo_error;
    EXPECT_FALSE(q.abierta());
    // An empty source text returns 0.
    EXPECT_EQ(
        q.abre("", ado::CursorType::OpenStatic, ado::LockType::LockReadOnly, ESPERA_NO, false), 0);
}

TEST_P(Consulta, SchemaRowsets)
{
    Cconsulta q(m_bd);
    // The restrictions are separated by '|'. The two empty items leave catalogue and schema open,
    // the third names the table and the fourth its type.
    ASSERT_EQ(q.lee_esquema("||rcc|TABLE", ado::Schema::SchemaTables), 0) << ultimo_error;
    ASSERT_FALSE(q.fin());
    Cdato d;
    ASSERT_EQ(q.lee_campo("TABLE_NAME", d), 0);
    EXPECT_STREQ(d.texto(), "rcc");
    ASSERT_EQ(q.siguiente(), 0);
    EXPECT_TRUE(q.fin());
    // Upper-case names still find the lower-case table and column, whose maximum length is the 20
    // of the definition.
    ASSERT_EQ(q.lee_esquema("||RCC|COD", ado::Schema::SchemaColumns), 0) << ultimo_error;
    ASSERT_FALSE(q.fin());
    ASSERT_EQ(q.lee_campo("CHARACTER_MAXIMUM_LENGTH", d), 0);
    EXPECT_EQ(d.entero(), 20);
}

// Escape, Ctrl+Break and the progress window stop a long query through the wait hooks.
constexpr const char* CONSULTA_LARGA =
    "select count(*) from (with recursive c(x) as (select 1 union all select x + 1 from c "
    "where x < 2000000000) select x from c) t";

// Counters shared with Cpersona_consulta, reset before each case.
int g_sondeos_bd = 0;
int g_teclas_descartadas = 0;
int g_tecla_bd = 0;
int g_punteros = 0;
int g_pinturas = 0;
std::string g_progreso_bd;

// A person who presses g_tecla_bd and stops the progress once it reads "Interrumpiendo".
struct Cpersona_consulta : Cpersona_terminal {
    int tecla_pulsada(int tecla) override
    {
        if (tecla == TECLA_ESCAPE)
            ++g_sondeos_bd;
        // Escape polls are counted whatever key is set, but only g_tecla_bd answers as pressed.
        return tecla == g_tecla_bd ? 1 : 0;
    }
    void descarta_teclado() override { ++g_teclas_descartadas; }
    // Adds 1 when the wait pointer is shown and 100 when it ends, so a total of 101 means shown
    // once and ended once.
    void espera(bool activa) override { g_punteros += activa ? 1 : 100; }
    void bombea() override { ++g_pinturas; }
    int texto(const char* t) override
    {
        g_progreso_bd += std::string(t) + "\n";
        // Asks to stop by answering 1 until the progress text shows "Interrumpiendo", then answers
        // 0.
        return g_progreso_bd.find("Interrumpiendo") == std::string::npos ? 1 : 0;
    }
};

TEST_P(Consulta, EscapeEndsALongQuery)
{
    struct Caso {
        const char* id;
        int tecla;
        int modo;
        int sondeos_minimos; // polls before the stop: Escape asked, or paints in mode 2
    };
    const Caso casos[] = {
        {"escape", TECLA_ESCAPE, ESPERA_TECLA, 1},
        {"ctrl+break", TECLA_CANCELAR, ESPERA_TECLA,
         9}, // only from the 10th poll, with the pointer
        {"progreso", 0, ESPERA_PROGRESO, 20},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        g_sondeos_bd = g_teclas_descartadas = g_punteros = g_pinturas = 0;
        g_tecla_bd = c.tecla;
        g_progreso_bd.clear();
        Cpersona_consulta p;
        Cinstala_persona instalada(p);
        Cconsulta q(m_bd);
        const auto inicio = std::chrono::steady_clock::now();
        // Each way of stopping makes abre return -1 with the cancelled message, well within 20
        // seconds.
        EXPECT_EQ(q.abre(CONSULTA_LARGA, ado::CursorType::OpenForwardOnly,
                         ado::LockType::LockReadOnly, c.modo, false),
                  -1);
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(20));
        EXPECT_STREQ(ultimo_error, "Operación cancelada");
        EXPECT_FALSE(q.abierta());
        // After the stop the query holds a new record set that is closed, not a null pointer.
        EXPECT_NE(q.registros(), nullptr); // a fresh, closed record set
        // The keyboard is emptied once, so the stopping key is not left for later input.
        EXPECT_EQ(g_teclas_descartadas, 1);
        EXPECT_GE(c.modo == ESPERA_PROGRESO ? g_pinturas : g_sondeos_bd, c.sondeos_minimos);
        if (c.modo == ESPERA_PROGRESO) {
            EXPECT_EQ(g_progreso_bd.rfind("Tiempo transcurrido : 00:0", 0), 0u) << g_progreso_bd;
            EXPECT_NE(g_progreso_bd.find("\nInterrumpiendo... por favor espere\n"),
                      std::string::npos);
        } else if (c.tecla == TECLA_CANCELAR) {
            EXPECT_EQ(g_punteros, 101); // shown, then ended
        }
        // The connection goes on working.
        EXPECT_EQ(entero("select count(*) from rcc"), 5);
    }
}

TEST(CeldaResultado, BorrowsTheCellAndIsEmptyOutside)
{
    Cvalores r(2);
    ASSERT_EQ(r.agrega(Cdato::Cdato_entero(3)), 0);
    ASSERT_EQ(r.agrega(Cdato::Cdato_texto("x")), 0);
    // The cases show the two values forming one row of two columns, (0,0) holding 3 and (0,1) the
    // text.
    Cdato& c = celda_resultado(r, 0, 1);
    EXPECT_STREQ(c.texto(), "x");
    // The cell handed back reports prestado, a reference into r rather than a value of its own.
    EXPECT_TRUE(c.prestado());
    EXPECT_EQ(celda_resultado(r, 0, 0).entero(), 3);
    // Cells past the filled ones, row 1 or column 2, come back as an empty value.
    EXPECT_EQ(celda_resultado(r, 1, 0).tipo(), DATO_VACIO);
    EXPECT_EQ(celda_resultado(r, 0, 2).tipo(), DATO_VACIO);
}

} // namespace
