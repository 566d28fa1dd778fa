/*
 * Tests the value functions. First come the pure encoders and decoders (codifica_valor,
 * decodifica_valor, comentario_valor, valor_fuera_de_rango, convierte_valor), checked case by case
 * over tables. Then come database tests on a test project, one run per database engine. These
 * tests write values through pon_valor, read them back with lee_valor, and inspect the stored val1
 * and val2 columns of table val. Option edits, type changes and the rollback of a type change that
 * fails partway are driven by answers queued in persona() before each question; TearDown fails a
 * test that leaves answers unused.
 */
#include "app/budget/valores.h"

#include <string>

#include <gtest/gtest.h>

#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "platform/ado/Valor.h"
#include "proyecto_prueba.h"

namespace
{

// List options are separated by '|'. They are read trimmed, so option 1 decodes as "verde" without
// its blanks.
constexpr const char* COLORES = "rojo| verde |azul";

// Text values are built with Cdato_texto. Real values are built with pon_real, whose status is
// dropped.
Cdato texto_v(const char* t)
{
    return Cdato::Cdato_texto(t);
}

Cdato real_v(double x)
{
    Cdato d;
    (void)d.pon_real(x);
    return d;
}

// The bytes of a text value, or "" when the value has no text pointer.
std::string texto_de(const Cdato& d)
{
    return d.texto() ? std::string(d.texto(), static_cast<size_t>(d.longitud())) : "";
}

} // namespace

// The tables show how each type is encoded. Yes/no stores 2 for "No", 1 for any other non-empty
// text, and 0 for the empty value. A list stores the index of the option matched by prefix or
// wildcard, and 0 when nothing matches. REAL1 stores ten times the value, rounded half away from
// zero, so 2.25 gives 23. VALOR_REAL1 + 3 scales by 10^4, so 300000 clamps to 2147483647. Numeric
// types keep only the comment in val2, while floats and texts store "value|comment".
TEST(Valores, EncodingByDataType)
{
    struct Caso {
        const char* id;
        int tipo;
        Cdato valor;
        const char* comentario;
        int32_t val1;
        const char* val2;
    };
    const Caso casos[] = {
        {"0.1", VALOR_SI_NO, texto_v("No"), "", 2, ""},
        {"0.2", VALOR_SI_NO, texto_v("s\xED"), "c", 1, "c"}, // "sí"
        {"0.3", VALOR_SI_NO, Cdato::Cdato_entero(0), "", 0, ""},
        {"0.4", VALOR_SI_NO, texto_v("7"), "", 1, ""},
        {"1.1", VALOR_LISTA, texto_v("ver"), "", 1, ""}, // "ver*" finds verde
        {"1.2", VALOR_LISTA, texto_v("xx"), "", 0, ""},  // no match: the first option
        {"1.3", VALOR_LISTA, texto_v("*zu*"), "", 2, ""},
        {"1.4", VALOR_LISTA, texto_v("o"), "", 0, ""}, // "*o*": rojo comes first
        {"2.1", VALOR_ENTERO, texto_v("12"), "n", 12, "n"},
        {"2.2", VALOR_ENTERO, real_v(-3.5), "", -4, ""},
        {"4.1", VALOR_HORA, texto_v("10:30:15"), "", 103015, ""},
        {"5.1", VALOR_REAL1, real_v(2.25), "", 23, ""},
        {"5.2", VALOR_REAL1, real_v(-2.25), "", -23, ""}, // half away from zero
        {"5.3", VALOR_REAL1, real_v(2.5), "", 25, ""},
        {"5.4", VALOR_REAL1, texto_v("abc"), "", 0, ""},
        {"8.1", VALOR_REAL1 + 3, real_v(300000), "", 2147483647, ""}, // clamped
        {"8.2", VALOR_REAL1 + 3, real_v(-300000), "", -2147483647, ""},
        {"11.1", VALOR_FLOTANTE, real_v(2.5), "c", 0, "2.5|c"},
        {"11.2", VALOR_FLOTANTE, texto_v(""), "", 0, ""},
        {"12.1", VALOR_TEXTO, texto_v("ladrillo"), "ojo", 0, "ladrillo|ojo"},
        {"12.2", VALOR_TEXTO, texto_v(""), "", 0, ""}, // nothing left: the row can go
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // Both outputs start as sentinels, so every case shows that codifica_valor overwrites both
        // of them.
        int32_t v1 = -99;
        std::string v2 = "x";
        codifica_valor(c.tipo, c.valor, COLORES, c.comentario, v1, v2);
        EXPECT_EQ(v1, c.val1);
        EXPECT_EQ(v2, c.val2);
    }
}

// Decoding reverses the encoding. Yes/no becomes a logical value, REAL1 23 becomes 2.3 with one
// decimal, and floats and texts are read from val2 up to its first '|'.
TEST(Valores, DecodingByDataType)
{
    Cdato v;
    decodifica_valor(VALOR_SI_NO, 2, "", nullptr, v);
    EXPECT_EQ(v.tipo(), DATO_LOGICO);
    EXPECT_FALSE(v.logico());
    decodifica_valor(VALOR_SI_NO, 1, "", nullptr, v);
    EXPECT_TRUE(v.logico());

    const struct {
        int32_t val1;
        const char* texto;
    } lista[] = {{1, "verde"}, {7, "azul"}, {-1, "rojo"}}; // beyond the ends: the ends
    for (const auto& c : lista) {
        decodifica_valor(VALOR_LISTA, c.val1, "", COLORES, v);
        EXPECT_EQ(texto_de(v), c.texto);
    }
    // With no options at all, any index decodes to an empty text.
    decodifica_valor(VALOR_LISTA, 0, "", "", v);
    EXPECT_EQ(texto_de(v), "");

    decodifica_valor(VALOR_REAL1, 23, "", nullptr, v);
    EXPECT_DOUBLE_EQ(v.real(), 2.3);
    EXPECT_EQ(v.decimales(), 1);
    decodifica_valor(VALOR_REAL1 + 3, 2147483647, "", nullptr, v);
    EXPECT_DOUBLE_EQ(v.real(), 214748.3647);
    decodifica_valor(VALOR_FLOTANTE, 0, "0.125|c", nullptr, v);
    EXPECT_DOUBLE_EQ(v.real(), 0.125);
    decodifica_valor(VALOR_TEXTO, 0, "ladrillo|ojo", nullptr, v);
    EXPECT_EQ(texto_de(v), "ladrillo");
    // For text types the comment is whatever follows the first '|'. For other types the whole of
    // val2 is the comment.
    EXPECT_EQ(comentario_valor(VALOR_TEXTO, "ladrillo|ojo|x"), "ojo|x");
    EXPECT_EQ(comentario_valor(VALOR_ENTERO, "a|b"), "a|b");

    // A date written in any notation reads back as the same date.
    int32_t f = 0;
    std::string c;
    // A date is stored as the integer yyyymmdd, so 15/03/2024 gives 20240315. The decoded text is
    // compared through lee_fecha, because only the date has to survive, not its notation.
    codifica_valor(VALOR_FECHA, texto_v("15/03/2024"), nullptr, "", f, c);
    EXPECT_EQ(f, 20240315);
    decodifica_valor(VALOR_FECHA, f, "", nullptr, v);
    EXPECT_EQ(lee_fecha(texto_de(v).c_str()), 20240315);
}

// In a range, the first '|' field is the minimum and the third is the maximum, and both bounds are
// inclusive (10 and 20 are inside "10|15|20"). An empty or absent field sets no limit, a text
// value is never out of range, and dates and times are compared as dates and times.
TEST(Valores, RangeCheck)
{
    struct Caso {
        const char* id;
        const char* rango;
        int tipo;
        Cdato valor;
        int fuera;
    };
    const Caso casos[] = {
        {"1", "10|15|20", VALOR_ENTERO, Cdato::Cdato_entero(9), 1},
        {"2", "10|15|20", VALOR_ENTERO, Cdato::Cdato_entero(21), 1},
        {"3", "10|15|20", VALOR_ENTERO, Cdato::Cdato_entero(10), 0},
        {"4", "10|15|20", VALOR_ENTERO, Cdato::Cdato_entero(20), 0},
        {"5", "1.5||2.5", VALOR_REAL1, real_v(1.4), 1},
        {"6", "1.5||2.5", VALOR_FLOTANTE, real_v(2.5), 0},
        {"7", "", VALOR_ENTERO, Cdato::Cdato_entero(-5), 0},
        {"8", "10", VALOR_ENTERO, Cdato::Cdato_entero(1000), 0}, // no maximum given
        {"9", "10", VALOR_ENTERO, Cdato::Cdato_entero(9), 1},
        {"10", "a|b|c", VALOR_TEXTO, texto_v("z"), 0},
        {"11", "01/01/2024||31/12/2024", VALOR_FECHA, texto_v("15/01/2025"), 1},
        {"12", "08:00:00||18:00:00", VALOR_HORA, texto_v("12:00:00"), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(valor_fuera_de_rango(c.rango, c.tipo, c.valor), c.fuera);
    }
}

// convierte_valor rewrites val1 and val2 from the old type to the new one and keeps the comment.
// For example, the text "ladrillo|ojo" becomes integer 0 with comment "ojo", REAL1 23 (2.3)
// becomes integer 2, list option 2 becomes "azul|k", and integer 7 becomes 700 in VALOR_REAL1 + 1.
TEST(Valores, ConversionKeepsTheComment)
{
    struct Caso {
        const char* id;
        int viejo, nuevo;
        int32_t val1;
        const char* val2;
        int32_t val1_nuevo;
        const char* val2_nuevo;
    };
    const Caso casos[] = {
        {"1", VALOR_TEXTO, VALOR_ENTERO, 0, "ladrillo|ojo", 0, "ojo"},
        {"2", VALOR_ENTERO, VALOR_TEXTO, 5, "c", 0, "5|c"},
        {"3", VALOR_REAL1, VALOR_ENTERO, 23, "", 2, ""},
        {"4", VALOR_LISTA, VALOR_TEXTO, 2, "k", 0, "azul|k"},
        {"5", VALOR_TEXTO, VALOR_LISTA, 0, "verde|", 1, ""},
        {"6", VALOR_ENTERO, VALOR_REAL1 + 1, 7, "", 700, ""},
        {"7", VALOR_FLOTANTE, VALOR_SI_NO, 0, "0.4|z", 0, "z"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        int32_t v1 = c.val1;
        std::string v2 = c.val2;
        // The new type is passed before the old one.
        convierte_valor(v1, v2, c.nuevo, c.viejo, COLORES);
        EXPECT_EQ(v1, c.val1_nuevo);
        EXPECT_EQ(v2, c.val2_nuevo);
    }
}

// Fixture over a test project. comodines_activos is switched on before every test.
class Valores : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        comodines_activos = 1;
    }
    void TearDown() override
    {
        // Every answer queued with agrega_respuesta must have been used by a question. Leftovers
        // fail the test and are then cleared, so they do not leak into the next test.
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
        persona().vacia_respuestas();
        ProyectoPrueba::TearDown();
    }
    Ctabval& val() { return *static_cast<Ctabval*>(m_doc.tabla("val")); }
    Ctabla& valtip() { return *m_doc.tabla("valtip"); }
    // Creates a valtip record with the given code, sets its type and range through SQL, and
    // returns its ide.
    int32_t tipo_valor(const char* cod, int tipo, const char* rango = "")
    {
        const int32_t v = m_doc.crea_registro("valtip", Cdato::Cdato_texto(cod), 0, 0);
        EXPECT_GT(v, 0) << ultimo_error;
        const ado::Valor p[] = {ado::Valor(tipo), ado::Valor::texto(rango), ado::Valor(v)};
        EXPECT_EQ(ejecuta_sql("update valtip set tip=?, ran=? where ide=?", m_doc, p), 0);
        return v;
    }
    int32_t concepto(const char* cod)
    {
        const int32_t c = m_doc.conceptos().crea(7, 1, cod);
        EXPECT_GT(c, 0) << ultimo_error;
        return c;
    }
    // Writes a value for the pair (concept, value type) through the value table.
    int escribe(int32_t con, int32_t tip, Cdato v) { return pon_valor(val(), con, tip, v); }
    /// "val1|val2" of the row, or "-" when there is none.
    std::string fila(int32_t con, int32_t tip)
    {
        const ado::Valor p[] = {ado::Valor(con), ado::Valor(tip)};
        Clis l(4);
        EXPECT_EQ(consulta_enteros("select ide from val where con=? and tip=?", m_doc, l, p), 0);
        // Only the first row found for the pair is shown.
        if (l.numero() == 0)
            return "-";
        const ado::Valor q[] = {ado::Valor(*l.elemento<int32_t>(0))};
        const int32_t v1 = entero_sql(m_doc, "select val1 from val where ide=?", q);
        const std::string v2 =
            texto_de(consulta_valor(m_doc, "select val2 from val where ide=?", q));
        return std::to_string(v1) + "|" + v2;
    }
    // The value as lee_valor returns it: a text as its bytes, any other type as std::to_string of
    // its real.
    std::string leido(int32_t con, int32_t tip)
    {
        Cdato d;
        EXPECT_EQ(lee_valor(val(), con, tip, d), 0);
        return d.tipo() == DATO_TEXTO ? texto_de(d) : std::to_string(d.real());
    }
};

// Writing "No" stores 2 and "sí" stores 1. The empty value (integer 0) deletes the row, because
// nothing is left to keep.
TEST_P(Valores, YesNoWritesAndAnEmptyValueDeletesTheRow)
{
    const int32_t c = concepto("A");
    const int32_t sn = tipo_valor("SN", VALOR_SI_NO);
    Cdato d;
    ASSERT_EQ(lee_valor(val(), c, sn, d), 0); // no row: the empty value of the type
    EXPECT_EQ(d.tipo(), DATO_LOGICO);
    EXPECT_FALSE(d.logico());

    ASSERT_EQ(escribe(c, sn, texto_v("No")), 0) << ultimo_error;
    EXPECT_EQ(fila(c, sn), "2|");
    ASSERT_EQ(lee_valor(val(), c, sn, d), 0);
    EXPECT_FALSE(d.logico());
    ASSERT_EQ(escribe(c, sn, texto_v("s\xED")), 0);
    EXPECT_EQ(fila(c, sn), "1|");
    ASSERT_EQ(lee_valor(val(), c, sn, d), 0);
    EXPECT_TRUE(d.logico());
    ASSERT_EQ(escribe(c, sn, Cdato::Cdato_entero(0)), 0);
    EXPECT_EQ(fila(c, sn), "-");

    // A comment keeps the row alive; a list's first option is a value of its own.
    ASSERT_EQ(escribe(c, sn, texto_v("si")), 0);
    const int32_t ide = val().busca_relacion(c, sn, BUSCA);
    Cdato com = texto_v("nota");
    ASSERT_EQ(val().modifica_campo(ide, "_com", com, nullptr), 0) << ultimo_error;
    // The empty value with a comment keeps the row, with val1 0 and val2 holding only the comment.
    ASSERT_EQ(escribe(c, sn, Cdato::Cdato_entero(0)), 0);
    EXPECT_EQ(fila(c, sn), "0|nota");
    const int32_t color = tipo_valor("COLOR", VALOR_LISTA, COLORES);
    ASSERT_EQ(escribe(c, color, texto_v("rojo")), 0);
    // "rojo" is option 0 of the list, stored as val1 0. The row stays, because the option is a
    // real value even though it equals the empty integer, and emptying its comment does not delete
    // it either.
    EXPECT_EQ(fila(c, color), "0|");
    ASSERT_EQ(val().modifica_campo(val().busca_relacion(c, color, BUSCA), "_com", com, nullptr), 0);
    Cdato vacio = texto_v("");
    ASSERT_EQ(val().modifica_campo(val().busca_relacion(c, color, BUSCA), "_com", vacio, nullptr),
              0);
    EXPECT_EQ(fila(c, color), "0|"); // still rojo
}

// Fields of the concept table named after a value type's code read and write that type's value.
// 2.25 in REAL1 reads back as 2.3, and a text is stored as "text|" with an empty comment.
TEST_P(Valores, ConceptTableReadsAndWritesValuesByTypeCode)
{
    const int32_t c = concepto("A");
    tipo_valor("ALTO", VALOR_REAL1);
    const int32_t texto = tipo_valor("NOTA", VALOR_TEXTO);
    Ccontab& con = m_doc.conceptos();
    Cdato v = real_v(2.25);
    ASSERT_EQ(con.modifica_campo(c, "ALTO", v, nullptr), 0) << ultimo_error;
    Cdato r;
    ASSERT_EQ(con.valor_campo("ALTO", c, r), 0);
    EXPECT_DOUBLE_EQ(r.real(), 2.3);
    Cdato t = texto_v("ladrillo");
    ASSERT_EQ(con.modifica_campo(c, "NOTA", t, nullptr), 0);
    EXPECT_EQ(fila(c, texto), "0|ladrillo|");

    Cdato x = texto_v("1");
    // An unknown field name fails, and ultimo_error names the field as "con.NOEXISTE".
    EXPECT_NE(con.modifica_campo(c, "NOEXISTE", x, nullptr), 0);
    EXPECT_NE(std::string(ultimo_error).find("No encontrado campo"), std::string::npos);
    EXPECT_NE(std::string(ultimo_error).find("con.NOEXISTE"), std::string::npos);
}

// opcion_elimina asks for confirmation, where answer 1 refuses and 0 accepts. Deleting option 0
// deletes every row that held it ("ro" had matched rojo). The later options shift down, so azul
// goes from 2 to 1 and still reads "azul".
TEST_P(Valores, DeletingAnOptionRenumbersTheChoices)
{
    const int32_t color = tipo_valor("COLOR", VALOR_LISTA, COLORES);
    const int32_t a = concepto("A"), b = concepto("B"), c = concepto("C"), d = concepto("D");
    ASSERT_EQ(escribe(a, color, texto_v("rojo")), 0);
    ASSERT_EQ(escribe(b, color, texto_v("ro")), 0);
    ASSERT_EQ(escribe(c, color, Cdato::Cdato_texto("azul")), 0);
    ASSERT_EQ(escribe(d, color, texto_v("ver")), 0);
    EXPECT_EQ(fila(d, color), "1|");

    persona().agrega_respuesta(1); // refused: nothing changes
    ASSERT_EQ(opcion_elimina(m_doc, color, 0), 0);
    EXPECT_EQ(fila(a, color), "0|");
    EXPECT_EQ(leido(c, color), "azul");

    persona().agrega_respuesta(0);
    ASSERT_EQ(opcion_elimina(m_doc, color, 0), 0) << ultimo_error;
    EXPECT_EQ(fila(a, color), "-");
    EXPECT_EQ(fila(b, color), "-");
    EXPECT_EQ(fila(c, color), "1|");
    EXPECT_EQ(leido(c, color), "azul");
    EXPECT_EQ(leido(d, color), "verde");
    EXPECT_EQ(texto_de(valtip().lee_campo(color, "ran")), "verde|azul");

    ASSERT_EQ(opcion_inserta(m_doc, color, 1), 0) << ultimo_error;
    // The new option text is trimmed, and its quotes and '|' are removed, so the range becomes
    // "verde|grisclaro|azul". Azul shifts back to index 2.
    ASSERT_EQ(opcion_cambia(m_doc, color, 1, "  \"gris|claro\" "), 0) << ultimo_error;
    EXPECT_EQ(texto_de(valtip().lee_campo(color, "ran")), "verde|grisclaro|azul");
    EXPECT_EQ(fila(c, color), "2|");
    EXPECT_EQ(leido(c, color), "azul");
    EXPECT_EQ(leido(d, color), "verde");
    // With three options, index 3 does not exist. Types other than lists have no options to
    // insert.
    EXPECT_NE(opcion_elimina(m_doc, color, 3), 0);
    const int32_t entero = tipo_valor("N", VALOR_ENTERO);
    EXPECT_NE(opcion_inserta(m_doc, entero, 0), 0); // only lists have options
}

// Writing the tip field of valtip asks for confirmation and converts every stored value.
// "ladrillo|ojo" becomes "0|ojo", and the _com field still reads "ojo".
TEST_P(Valores, TypeChangeConvertsValuesAndKeepsComments)
{
    const int32_t nota = tipo_valor("NOTA", VALOR_TEXTO);
    const int32_t c = concepto("A");
    ASSERT_EQ(escribe(c, nota, texto_v("ladrillo")), 0);
    const int32_t ide = val().busca_relacion(c, nota, BUSCA);
    Cdato com = texto_v("ojo");
    ASSERT_EQ(val().modifica_campo(ide, "_com", com, nullptr), 0);
    EXPECT_EQ(fila(c, nota), "0|ladrillo|ojo");

    persona().agrega_respuesta(0);
    Cdato t = Cdato::Cdato_entero(VALOR_ENTERO);
    ASSERT_EQ(valtip().modifica_campo(nota, "tip", t, nullptr), 0) << ultimo_error;
    EXPECT_EQ(fila(c, nota), "0|ojo");
    EXPECT_EQ(tipo_de_datos(valtip(), nota), VALOR_ENTERO);
    Cdato r;
    ASSERT_EQ(val().valor_campo("_com", ide, r), 0);
    EXPECT_EQ(texto_de(r), "ojo");

    // The same type again asks nothing; a refusal changes nothing.
    ASSERT_EQ(cambia_tipo_valor(m_doc, nota, VALOR_ENTERO), 0);
    // No answer is queued for the same-type call, so it must not ask. The refused change leaves
    // the type as integer.
    persona().agrega_respuesta(1);
    ASSERT_EQ(cambia_tipo_valor(m_doc, nota, VALOR_TEXTO), 0);
    EXPECT_EQ(tipo_de_datos(valtip(), nota), VALOR_ENTERO);
}

// The conversion rewrites A and then fails on B, which is locked. The whole change is undone: A
// keeps 5, B keeps 7 and the type stays integer.
TEST_P(Valores, TypeChangeFailingHalfwayLeavesTheProjectUnchanged)
{
    const int32_t n = tipo_valor("N", VALOR_ENTERO);
    const int32_t a = concepto("A"), b = concepto("B");
    ASSERT_EQ(escribe(a, n, Cdato::Cdato_entero(5)), 0);
    ASSERT_EQ(escribe(b, n, Cdato::Cdato_entero(7)), 0);
    // B locked: its value cannot be rewritten, after A's already was.
    const ado::Valor p[] = {ado::Valor(b)};
    // blo on the concept together with the document's bloqueo flag is what makes B's row refuse a
    // rewrite.
    ASSERT_EQ(ejecuta_sql("update con set blo=20240101 where ide=?", m_doc, p), 0);
    m_doc.bloqueo = 1;

    persona().agrega_respuesta(0);
    EXPECT_NE(cambia_tipo_valor(m_doc, n, VALOR_REAL1), 0);
    EXPECT_NE(std::string(ultimo_error).find("BLOQUEADO"), std::string::npos) << ultimo_error;
    m_doc.bloqueo = 0;
    EXPECT_EQ(fila(a, n), "5|");
    EXPECT_EQ(fila(b, n), "7|");
    EXPECT_EQ(tipo_de_datos(valtip(), n), VALOR_ENTERO);

    persona().agrega_respuesta(0);
    ASSERT_EQ(cambia_tipo_valor(m_doc, n, VALOR_REAL1), 0) << ultimo_error;
    // Once unlocked, the same change succeeds, and REAL1 stores ten times each integer (5 becomes
    // 50).
    EXPECT_EQ(fila(a, n), "50|");
    EXPECT_EQ(fila(b, n), "70|");
}

// Instantiates the TEST_P tests of the Valores fixture.
MOTORES_BD(Valores);
