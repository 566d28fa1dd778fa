/*
 * Tests scope handling in two layers. First come the pure edits on price texts built of tokens
 * such as "a2v20". Then a project fixture runs the operations that delete, exchange, clear, check
 * and create scopes. Each operation that asks for confirmation is fed an answer queued with
 * persona().agrega_respuesta, and TearDown requires every queued answer to be used. precios writes
 * one price text into a con row, an rcc row and two phases of fascon and fasrcc rows. textos reads
 * all six back in a fixed order, so one string comparison covers every price table.
 */
#include "app/budget/ambitos.h"

#include <string>

#include <gtest/gtest.h>

#include "app/budget/Ctabcab.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"
#include "proyecto_prueba.h"

TEST(Ambitos, PriceTextOperations)
{
    // One case: an operation letter, the input text, the scope arguments (b is read only by the
    // exchange) and the expected text after the call.
    struct Caso {
        const char* id;
        char operacion; // e elimina, q quita, i intercambia
        const char* texto;
        int32_t a, b;
        const char* esperado;
    };
    // Elimina renumbers the later scopes and quita does not. In e1, deleting 2 from
    // a1v10a2v20a3v30 drops a2 and turns a3 into a2, giving a1v10a2v30. In q1, removing 2 keeps a3
    // as it was, giving a1v10a3v30. In i5, exchanging 2 and 4 turns a4v4 into a2v4 and drops the
    // out-of-order a2 token.
    const Caso casos[] = {
        {"e1", 'e', "a1v10a2v20a3v30", 2, 0, "a1v10a2v30"},
        {"e2", 'e', "a1v10a3vr30", 1, 0, "a2vr30"},
        {"e3", 'e', "a2v5", 3, 0, "a2v5"},
        {"e4", 'e', "", 1, 0, ""},
        {"e5", 'e', "a2v20a1v10a3v30", 1, 0, "a1v20a2v30"}, // out of order: a1 dropped
        {"q1", 'q', "a1v10a2v20a3v30", 2, 0, "a1v10a3v30"},
        {"q2", 'q', "a3v1a1v2", 3, 0, ""},
        {"q3", 'q', "a1v10a2", 5, 0, "a1v10"}, // a token without "v" ends the text
        {"q4", 'q', "a0v5a1v3", 9, 0, "a1v3"}, // scope 0 has no token
        {"q5", 'q', "xyz", 1, 0, ""},
        {"q6", 'q', "a1va2v4", 7, 0, "a2v4"}, // an empty value is no price
        {"i1", 'i', "a1v10", 1, 3, "a3v10"},
        {"i2", 'i', "a1v10a3v30", 3, 1, "a1v30a3v10"},
        {"i3", 'i', "a2v5", 1, 3, "a2v5"},
        {"i4", 'i', "a1vr12a2v3", 1, 2, "a1v3a2vr12"},
        {"i5", 'i', "a3v1a2v9a4v4", 2, 4, "a2v4a3v1"}, // a2 out of order: no price
    };
    // Each case edits its own copy, because the three functions change the string in place.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        std::string t = c.texto;
        // Every letter other than 'e' and 'q' falls through to the exchange.
        if (c.operacion == 'e')
            ambito_elimina_texto(t, c.a);
        else if (c.operacion == 'q')
            ambito_quita_texto(t, c.a);
        else
            ambito_intercambia_texto(t, c.a, c.b);
        EXPECT_EQ(t, c.esperado);
    }
}

class Ambitos : public ProyectoPrueba
{
protected:
    // Checking the pending count fails any test whose operations asked fewer questions than it
    // queued answers for. Emptying the queue afterwards keeps leftovers from reaching the next
    // test.
    void TearDown() override
    {
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
        persona().vacia_respuestas();
        ProyectoPrueba::TearDown();
    }
    Ctabamb& amb() { return m_doc.ambitos(); }
    // The names are added in order, so the tests can rely on the first name being scope 1, the
    // second scope 2, and so on.
    void ambitos(std::initializer_list<const char*> nombres)
    {
        for (const char* n : nombres)
            ASSERT_GT(amb().anade(n), 0) << ultimo_error;
    }
    /// A row in each price table holding `texto` (phase 4 for the phase tables), and one
    /// more of phase 2 in each phase table.
    void precios(const char* texto)
    {
        // One concept of type 7, class 1 and code MAT carries the prices. rcc row 50 points to it
        // through des.
        const int32_t c = m_doc.conceptos().crea(7, 1, "MAT");
        ASSERT_GT(c, 0) << ultimo_error;
        const ado::Valor t = ado::Valor::texto(texto);
        const ado::Valor p[] = {t, ado::Valor(c)};
        ASSERT_EQ(ejecuta_sql("update con set amb=? where ide=?", m_doc, p), 0);
        const ado::Valor r[] = {ado::Valor(c), t};
        ASSERT_EQ(
            ejecuta_sql("insert into rcc (ide,com,des,pos,amb) values (50,1,?,512,?)", m_doc, r), 0)
            << ultimo_error;
        // The fascon rows get ides 60+phase and the fasrcc rows 70+phase, which makes 64 and 74
        // for phase 4 and 62 and 72 for phase 2. These are the fixed ides that textos reads.
        for (int fase : {4, 2}) {
            const ado::Valor f[] = {ado::Valor(60 + fase), ado::Valor(c), ado::Valor(fase), t};
            ASSERT_EQ(
                ejecuta_sql("insert into fascon (ide,con,fas,amb) values (?,?,?,?)", m_doc, f), 0)
                << ultimo_error;
            const ado::Valor g[] = {ado::Valor(70 + fase), ado::Valor(fase), t};
            ASSERT_EQ(
                ejecuta_sql("insert into fasrcc (ide,rcc,fas,amb) values (?,50,?,?)", m_doc, g), 0)
                << ultimo_error;
        }
        m_con = c;
    }
    /// The price text of a row ("null" for none).
    std::string texto(const char* tabla, int32_t ide)
    {
        const ado::Valor p[] = {ado::Valor(ide)};
        const std::string desde = std::string(" from ") + tabla + " where ide=?";
        // Asking for amb is null separately tells an SQL null apart from an empty text. The two
        // would otherwise read back alike.
        if (entero_sql(m_doc, ("select count(*)" + desde + " and amb is null").c_str(), p) != 0)
            return "null";
        const Cdato& d = consulta_valor(m_doc, ("select amb" + desde).c_str(), p);
        return d.texto() ? std::string(d.texto(), static_cast<size_t>(d.longitud())) : "";
    }
    /// con, rcc, fascon and fasrcc of phase 4, then fascon and fasrcc of phase 2.
    std::string textos()
    {
        // The order is con, rcc, fascon 64 and fasrcc 74 (phase 4), then fascon 62 and fasrcc 72
        // (phase 2).
        return texto("con", m_con) + " " + texto("rcc", 50) + " " + texto("fascon", 64) + " " +
               texto("fasrcc", 74) + " " + texto("fascon", 62) + " " + texto("fasrcc", 72);
    }
    // Returns the names in the res column of amb, in ide order, joined by commas with none at the
    // end.
    std::string nombres()
    {
        std::string r;
        Clistex l;
        EXPECT_EQ(consulta_textos("select res from amb order by ide", m_doc, l), 0);
        for (int i = 0; i < l.numero(); ++i)
            r += std::string(i ? "," : "") + l.texto(i);
        return r;
    }
    // Stays 0 until precios runs.
    int32_t m_con = 0;
};

TEST_P(Ambitos, DeletingScopeTwoOfThreeRenumbersEveryPriceTable)
{
    ambitos({"Uno", "Dos", "Tres"});
    precios("a1v10a2v20a3v30");
    ASSERT_EQ(amb().pon_actual(3), 0);

    persona().agrega_respuesta(1); // refused
    // A refusal is not an error: the call still returns 0, and the names and prices stay
    // untouched.
    ASSERT_EQ(ambito_elimina(m_doc, 2), 0);
    EXPECT_EQ(nombres(), "Uno,Dos,Tres");
    EXPECT_EQ(texto("rcc", 50), "a1v10a2v20a3v30");

    persona().agrega_respuesta(0);
    ASSERT_EQ(ambito_elimina(m_doc, 2), 0) << ultimo_error;
    const std::string t = "a1v10a2v30";
    // All six rows change alike, the phase-2 rows included: a2 is gone and a3 has become a2.
    EXPECT_EQ(textos(), t + " " + t + " " + t + " " + t + " " + t + " " + t);
    EXPECT_EQ(nombres(), "Uno,Tres");
    // The Tres row has moved down from ide 3 to ide 2, so row ides stay consecutive.
    EXPECT_EQ(entero_sql(m_doc, "select ide from amb where res='Tres'"), 2);
    EXPECT_EQ(amb().numero(), 2);
    EXPECT_EQ(amb().actual(), 0); // the current scope went past the end
    EXPECT_EQ(m_doc.ambito_actual(), 0);

    // Scope 3 no longer exists, so the call fails with the message below.
    EXPECT_NE(ambito_elimina(m_doc, 3), 0);
    EXPECT_STREQ(ultimo_error, "No hay ámbito seleccionado");
}

TEST_P(Ambitos, DeletingTheOnlyScopeEmptiesEveryPriceText)
{
    ambitos({"Uno"});
    precios("a1v10");
    persona().agrega_respuesta(0);
    ASSERT_EQ(ambito_elimina(m_doc, 1), 0) << ultimo_error;
    // Losing the last token leaves each price as SQL null rather than as an empty text.
    EXPECT_EQ(textos(), "null null null null null null");
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from amb"), 0);
    EXPECT_EQ(m_doc.num_ambitos(), 0);
}

TEST_P(Ambitos, ExchangingScopesMovesPricesAndNames)
{
    ambitos({"Uno", "Dos", "Tres"});
    precios("a1v10");
    persona().agrega_respuesta(0);
    ASSERT_EQ(ambito_cambia_posicion(m_doc, 1, 3), 0) << ultimo_error;
    // Exchanging 1 and 3 rewrites a1v10 as a3v10 in every table and swaps the two names in the amb
    // rows.
    EXPECT_EQ(textos(), "a3v10 a3v10 a3v10 a3v10 a3v10 a3v10");
    EXPECT_EQ(nombres(), "Tres,Dos,Uno");
    EXPECT_NE(ambito_cambia_posicion(m_doc, 0, 1), 0); // scope 0 never moves
}

TEST_P(Ambitos, ClearingInAPhaseTouchesOnlyThatPhase)
{
    ambitos({"Uno", "Dos"});
    precios("a1v10a2v20");
    // Clearing scope 1 in phase 4 touches only fascon 64 and fasrcc 74. This call takes no queued
    // answer.
    ASSERT_EQ(ambito_borra_fase(m_doc, 1, 4), 0) << ultimo_error;
    EXPECT_EQ(textos(), "a1v10a2v20 a1v10a2v20 a2v20 a2v20 a1v10a2v20 a1v10a2v20");
    // Phase 0 reaches only the con and rcc rows: both lose a2v20, and every phase row stays as it
    // was.
    ASSERT_EQ(ambito_borra_fase(m_doc, 2, 0), 0) << ultimo_error;
    EXPECT_EQ(textos(), "a1v10 a1v10 a2v20 a2v20 a1v10a2v20 a1v10a2v20");
    m_doc.pon_fase_actual(2);
    persona().agrega_respuesta(0);
    // With the current phase set to 2, this call clears scope 2 from the phase-2 rows. Unlike
    // ambito_borra_fase, it asks for confirmation, hence the queued answer.
    ASSERT_EQ(ambito_borra_en_fase(m_doc, 2, -1), 0) << ultimo_error;
    EXPECT_EQ(textos(), "a1v10 a1v10 a2v20 a2v20 a1v10 a1v10");
    // Only two scopes exist, so scope 3 is refused.
    EXPECT_NE(ambito_borra_fase(m_doc, 3, 0), 0);
}

TEST_P(Ambitos, CheckRepairsAGapInTheScopeRows)
{
    // These rows are inserted straight into amb, skipping anade, so the ides 1, 2 and 5 leave a
    // gap.
    for (int i : {1, 2, 5}) {
        const ado::Valor p[] = {ado::Valor(i), ado::Valor::texto("S" + std::to_string(i))};
        ASSERT_EQ(ejecuta_sql("insert into amb (ide,res) values (?,?)", m_doc, p), 0)
            << ultimo_error;
    }
    precios("a1v1a5v5");
    CapturaSalida salida;
    // The check renumbers row 5 to 3 and rewrites the a5 tokens as a3 in the price texts. It
    // reports the bad ide in the captured output.
    ASSERT_EQ(comprueba_ambitos(m_doc), 0) << ultimo_error;
    EXPECT_EQ(nombres(), "S1,S2,S5");
    EXPECT_EQ(entero_sql(m_doc, "select ide from amb where res='S5'"), 3);
    EXPECT_EQ(texto("con", m_con), "a1v1a3v5");
    EXPECT_EQ(texto("fasrcc", 72), "a1v1a3v5");
    EXPECT_EQ(m_doc.num_ambitos(), 3);
    EXPECT_NE(salida.texto().find("Identificador de ámbito incorrecto (5 > 3)"), std::string::npos)
        << salida.texto();
}

TEST_P(Ambitos, CurrentScopeNameAndCreation)
{
    // Scope 0 is named by the setting; renaming it writes no row.
    ASSERT_EQ(m_doc.cabecera().pon_valor_texto("ambres", "Base"), 0);
    // Scope 0 has no amb row. Its name comes from the ambres setting, and modifica_campo on ide 0
    // writes that setting back.
    EXPECT_EQ(amb().nombre_ambito(0), "Base");
    Cdato n = Cdato::Cdato_texto("Proyecto");
    ASSERT_EQ(amb().modifica_campo(0, "res", n, nullptr), 0) << ultimo_error;
    EXPECT_STREQ(res(m_doc.cabecera(), "ambres"), "Proyecto");
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from amb"), 0);

    persona().agrega_respuesta(0); // the proposed name
    // Answer 0 accepts the proposed name. The next answer carries its own text, which is stored
    // with the surrounding spaces trimmed. Answer 1 cancels, which still returns 0 and adds no
    // row. The newest scope becomes the current one.
    ASSERT_EQ(ambito_nuevo(m_doc), 0) << ultimo_error;
    persona().agrega_respuesta(0, "  Precios 2025 ");
    ASSERT_EQ(ambito_nuevo(m_doc), 0) << ultimo_error;
    persona().agrega_respuesta(1);
    ASSERT_EQ(ambito_nuevo(m_doc), 0);
    EXPECT_EQ(nombres(), "Ámbito 1º,Precios 2025");
    EXPECT_EQ(amb().actual(), 2);

    ASSERT_EQ(amb().pon_actual(7), 0); // beyond the count: scope 0
    EXPECT_EQ(amb().actual(), 0);
    // Setting the current scope in edit mode stores it in ambact, so it survives reopening the
    // project.
    ASSERT_EQ(amb().pon_actual(1), 0);
    reabre();
    EXPECT_EQ(m_doc.num_ambitos(), 2);
    EXPECT_EQ(m_doc.ambito_actual(), 1); // kept in ambact

    // Once edit mode is left, creation and deletion fail with their own messages.
    ASSERT_EQ(m_doc.cambia_modo(0, 0), 0);
    EXPECT_NE(ambito_nuevo(m_doc), 0);
    EXPECT_STREQ(ultimo_error, "Para crear un nuevo ámbito necesita estar en Modo Edición");
    EXPECT_NE(ambito_elimina(m_doc, 1), 0);
    EXPECT_STREQ(ultimo_error, "Para eliminar un ámbito necesita estar en Modo Edición");
    ASSERT_EQ(amb().pon_actual(2), 0); // memory only without edit mode
    reabre();
    EXPECT_EQ(m_doc.ambito_actual(), 1);
}

// Instantiates the parameterized tests of the Ambitos fixture.
MOTORES_BD(Ambitos);
