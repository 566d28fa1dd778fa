/*
 * Exercises Cdato, a tagged value holding an integer, real, byte, logical, date, time, date-time
 * or text in 24 bytes. The tests check how it formats, converts between types, compares and adds,
 * moves and borrows texts, and builds SQL and script literals. Tests that depend on the decimal
 * and grouping separators use the CdatoEs fixture, which sets the global separators and the date
 * state before each test. Failures are checked through the return code and the global
 * ultimo_error, which tests clear with error_pon first.
 */
#include "framework/core/Cdato.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/Cadena.h"
#include "framework/core/fecha.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"

namespace
{

// Spanish separators for a test, restored afterwards.
class CdatoEs : public ::testing::Test
{
protected:
    // Saves the global separators before overwriting them so TearDown can put them back; the date
    // mode and working date set here are not restored.
    void SetUp() override
    {
        m_d = separador_decimal;
        m_m = separador_miles;
        separador_decimal = ',';
        separador_miles = '.';
        pon_modo_fecha(0);
        fecha_trabajo(20260315);
    }
    void TearDown() override
    {
        separador_decimal = m_d;
        separador_miles = m_m;
    }
    char m_d = '.';
    char m_m = ',';
};

// The size is a checked contract, so adding a field to Cdato fails this test.
TEST(Cdato, LayoutIs24Bytes)
{
    EXPECT_EQ(sizeof(Cdato), 24u);
}

TEST_F(CdatoEs, RealsAndTheirTexts)
{
    Cdato d;
    // 2.345 with two decimals is expected to round up to 2.35, and decimales() keeps the requested
    // 2.
    d.pon_real(2.345, 2);
    EXPECT_DOUBLE_EQ(d.real(), 2.35);
    EXPECT_EQ(d.decimales(), 2);
    // The first argument pads to the stored decimals. The second drops grouping and uses a point
    // whatever the separators. The third prints a zero instead of an empty text.
    EXPECT_STREQ(d.texto_formato(true, true, false), "2.35");
    EXPECT_STREQ(d.texto_formato(true, false, false), "2,35");
    d.pon_real(1234567.5, 3);
    // Padding to three decimals gives ",500"; without padding only ",5" remains.
    EXPECT_STREQ(d.texto_formato(true, false, false), "1.234.567,500");
    EXPECT_STREQ(d.texto_formato(false, false, false), "1.234.567,5");
    d.pon_real(0, 2);
    // A zero real prints empty unless the third argument asks for it, and then it prints with its
    // two decimals.
    EXPECT_STREQ(d.texto_formato(true, false, false), "");
    EXPECT_STREQ(d.texto_formato(true, false, true), "0,00");
    d.pon_entero(0);
    EXPECT_STREQ(d.texto_formato(false, false, false), "");
    EXPECT_STREQ(d.texto_formato(false, false, true), "0");
    d.pon_entero(-1234);
    EXPECT_STREQ(d.texto_formato(false, false, true), "-1.234");
    EXPECT_STREQ(d.texto_formato(false, true, true), "-1234");
    // An unsigned yyyymmdd value prints as day/month/year, and a natural hhmmss prints as hours
    // and minutes with the seconds dropped.
    d.pon_sin_signo(20260312);
    EXPECT_STREQ(d.texto_formato(false, false, false), "12/03/2026");
    d.pon_natural(93005);
    EXPECT_STREQ(d.texto_formato(false, false, false), "9:30");
    // This date-time serial prints with a two-digit year; the Convierte test reads "12/03/2026"
    // back to 46093.
    d.pon_fecha_hora(46093.5);
    EXPECT_STREQ(d.texto_formato(false, false, false), "12/03/26");
    d.pon_texto("hola");
    EXPECT_STREQ(d.texto_formato(false, false, false), "hola");
    d.libera();
    EXPECT_STREQ(d.texto_formato(false, false, true), "");
}

TEST(Cdato, EnteroRoundsAndClamps)
{
    struct Caso {
        double x;
        int32_t e;
    };
    // Halves round away from zero, and values past the 32-bit range clamp to plus or minus
    // 2147483647, so the negative limit is not INT32_MIN.
    const Caso casos[] = {
        {2147483648.7, 2147483647}, {-2.5, -3}, {2.5, 3}, {-3e10, -2147483647}, {0.49, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Cdato::Cdato_doble(c.x, -1).entero(), c.e);
    }
    Cdato t = Cdato::Cdato_texto("12");
    EXPECT_EQ(t.entero(), 12);
    Cdato b;
    b.pon_byte_sin_signo(200);
    EXPECT_EQ(b.entero(), 200);
    // A signed byte of -2 is stored as 0xFE; entero() reads it back with its sign by type, while
    // byte() returns the raw bits.
    b.pon_byte(-2);
    EXPECT_EQ(b.entero(), -2);
    EXPECT_EQ(b.byte(), 0xFE);
    b.pon_logico(1);
    EXPECT_TRUE(b.logico());
}

TEST_F(CdatoEs, Convierte)
{
    struct Caso {
        const char* id;
        const char* texto;
        uint8_t tipo;
        bool crudo;
        double valor;
    };
    // Raw reading takes a point decimal and no grouping, so "1.234,5" stops at the comma as 1.234.
    // Narrow types keep the low bits: 70000 minus 65536 is 4464 for a short, 300 minus 256 is 44
    // for an unsigned byte, and 255 is -1 as a signed byte. Any nonzero text gives truth 1, except
    // that in raw mode 256 keeps its zero low byte.
    const Caso casos[] = {
        {"grouped real", "1.234,5", DATO_REAL, false, 1234.5},
        {"grouped real raw", "1.234,5", DATO_REAL, true, 1.234},
        {"integer", "1.234", DATO_ENTERO, false, 1234},
        {"short low bits", "70000", DATO_CORTO, false, 4464},
        {"byte low bits", "300", DATO_BYTE_SIN_SIGNO, false, 44},
        {"signed byte", "255", DATO_BYTE, false, -1},
        {"truth", "5", DATO_LOGICO, false, 1},
        {"truth raw low byte", "256", DATO_LOGICO, true, 0},
        {"date", "12/3/26", DATO_FECHA, false, 20260312},
        {"time", "10:30", DATO_HORA, false, 103000},
        {"date-time", "12/03/2026", DATO_FECHA_HORA, false, 46093},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cdato d;
        d.pon_texto(c.texto);
        ASSERT_EQ(d.convierte(c.tipo, c.crudo), 0);
        EXPECT_EQ(d.tipo(), c.tipo);
        EXPECT_DOUBLE_EQ(d.real(), c.valor);
    }
}

TEST_F(CdatoEs, ConvierteNumbersAndEmpty)
{
    Cdato d;
    d.pon_real4(2.5);
    ASSERT_EQ(d.convierte(DATO_TEXTO), 0);
    EXPECT_STREQ(d.texto(), "2.5"); // the shortest form, with a point
    d.pon_entero(-7);
    ASSERT_EQ(d.convierte(DATO_TEXTO), 0);
    EXPECT_STREQ(d.texto(), "-7");
    d.pon_entero(300);
    ASSERT_EQ(d.convierte(DATO_BYTE), 0); // only the type changes
    EXPECT_EQ(d.entero(), 300);
    ASSERT_EQ(d.convierte(DATO_REAL), 0);
    EXPECT_DOUBLE_EQ(d.real(), 300);
    // Converting -2.5 to an integer uses the same half-away-from-zero rounding, giving -3.
    d.pon_real(-2.5);
    ASSERT_EQ(d.convierte(DATO_ENTERO), 0);
    EXPECT_EQ(d.entero(), -3);
    // An empty value stays empty whatever type it is converted to, and the call still returns 0.
    for (uint8_t t : {DATO_ENTERO, DATO_REAL, DATO_TEXTO, DATO_FECHA}) {
        Cdato v;
        ASSERT_EQ(v.convierte(t), 0);
        EXPECT_EQ(v.tipo(), DATO_VACIO);
    }
    d.pon_entero(1);
    ASSERT_EQ(d.convierte(99), 0); // unreachable types clear
    EXPECT_EQ(d.tipo(), DATO_VACIO);
}

TEST_F(CdatoEs, UnreadableDateFailsAndKeepsTheValue)
{
    Cdato d;
    d.pon_texto("31/4/2026");
    // ultimo_error is cleared first so the message checked below can only come from this
    // conversion.
    error_pon("");
    // 31 April does not exist, so the call returns -1 and leaves the text and its type untouched.
    EXPECT_EQ(d.convierte(DATO_FECHA), -1);
    EXPECT_EQ(d.tipo(), DATO_TEXTO);
    EXPECT_STREQ(d.texto(), "31/4/2026");
    EXPECT_STREQ(ultimo_error, "Fecha incorrecta: 31/4/2026");

    Cdato e;
    e.pon_entero(5);
    // On failure de_texto leaves the previous integer 5 in place.
    EXPECT_EQ(e.de_texto(DATO_FECHA, "40/1/2026"), -1);
    EXPECT_EQ(e.entero(), 5);
    ASSERT_EQ(e.de_texto(DATO_FECHA, "5/1/2026"), 0);
    EXPECT_EQ(e.entero(), 20260105);
    ASSERT_EQ(e.de_texto(DATO_REAL, "1.000,25"), 0);
    EXPECT_DOUBLE_EQ(e.real(), 1000.25);
    // An unknown type code empties the value and still returns 0.
    ASSERT_EQ(e.de_texto(99, "x"), 0);
    EXPECT_EQ(e.tipo(), DATO_VACIO);
}

TEST(Cdato, ComparisonsAcrossTypes)
{
    Cdato tres = Cdato::Cdato_entero(3);
    Cdato diez = Cdato::Cdato_texto("10");
    // A number against a numeric text compares by value, so 3 is below "10" even though "3" sorts
    // after "1" as text.
    EXPECT_TRUE(tres.menor(diez));
    EXPECT_FALSE(diez.menor(tres));
    Cdato b = Cdato::Cdato_texto("b");
    Cdato aa = Cdato::Cdato_texto("aa");
    EXPECT_TRUE(b.menor(aa)); // shorter texts first
    EXPECT_FALSE(aa.menor(b));
    // Texts of equal length fall back to comparing characters.
    Cdato ab = Cdato::Cdato_texto("ab");
    EXPECT_TRUE(aa.menor(ab));
    // Equality between a real and an integer has a tolerance both ways: 3.000001 matches 3, but
    // 3.1 does not.
    EXPECT_TRUE(tres.igual(Cdato::Cdato_doble(3.000001, -1)));
    EXPECT_TRUE(Cdato::Cdato_doble(3.000001, -1).igual(tres));
    EXPECT_FALSE(Cdato::Cdato_doble(3.1, -1).igual(tres));
    EXPECT_TRUE(Cdato::Cdato_texto("3").igual(tres)); // the other against this text's integer
    EXPECT_TRUE(aa.igual(Cdato::Cdato_texto("aa")));
    EXPECT_FALSE(aa.igual(ab));
    Cdato s = Cdato::Cdato_entero(2);
    // The sum keeps the left operand's type: 2 plus 2.6 is 4.6, stored as the integer 5; 1.5 plus
    // 2 stays real as 3.5; a text plus a number stays unchanged.
    s.suma(Cdato::Cdato_doble(2.6, -1));
    EXPECT_EQ(s.entero(), 5);
    Cdato r = Cdato::Cdato_doble(1.5, -1);
    r.suma(Cdato::Cdato_entero(2));
    EXPECT_DOUBLE_EQ(r.real(), 3.5);
    Cdato t = Cdato::Cdato_texto("x");
    t.suma(tres);
    EXPECT_STREQ(t.texto(), "x");
}

TEST(Cdato, AttributesSurviveChanges)
{
    Cdato d;
    d.pon_atributo1(7);
    d.pon_atributo2(9);
    d.pon_texto("abc");
    d.pon_real(1.5, 1);
    d.libera();
    EXPECT_EQ(d.atributo1(), 7);
    EXPECT_EQ(d.atributo2(), 9);

    Cdato otro;
    otro.pon_atributo1(1);
    otro.pon_texto("texto");
    // traspasa moves both the value and the attributes. The source is left empty but keeps its own
    // attribute1.
    d.traspasa(otro);
    EXPECT_EQ(d.atributo1(), 1);
    EXPECT_STREQ(d.texto(), "texto");
    EXPECT_EQ(otro.tipo(), DATO_VACIO);
    EXPECT_EQ(otro.atributo1(), 1);

    Cdato e;
    e.pon_atributo1(4);
    e.copia(d); // a text: this value's attributes stay
    EXPECT_EQ(e.atributo1(), 4);
    Cdato n = Cdato::Cdato_entero(8);
    n.pon_atributo2(3);
    e.copia(n); // anything else: copied whole
    EXPECT_EQ(e.atributo2(), 3);
}

TEST(Cdato, OwningAndBorrowing)
{
    char texto[] = "prestado";
    // Built from a char array, the text is borrowed and points into the caller's buffer, which
    // must outlive the value.
    Cdato p = Cdato::Cdato_texto(texto);
    EXPECT_TRUE(p.prestado());
    EXPECT_EQ(p.texto(), texto);
    Cdato c;
    // copia makes its own copy, so a borrowed source gives an owned, separate buffer.
    c.copia(p);
    EXPECT_FALSE(c.prestado());
    EXPECT_NE(c.texto(), texto);
    EXPECT_STREQ(c.texto(), "prestado");
    Cdato b;
    // asigna_prestado shares c's buffer without copying, so b must not outlive c.
    b.asigna_prestado(c);
    EXPECT_EQ(b.texto(), c.texto());

    Cdato m;
    // Only the first three bytes are taken, and a terminator is added.
    EXPECT_EQ(m.pon_memoria("abcdef", 3), 0);
    EXPECT_EQ(m.longitud(), 3);
    EXPECT_STREQ(m.texto(), "abc");
    // A null block of length zero gives a text-typed value with a null pointer, which counts as
    // zero.
    EXPECT_EQ(m.pon_memoria(nullptr, 0), 0);
    EXPECT_EQ(m.tipo(), DATO_TEXTO);
    EXPECT_EQ(m.texto(), nullptr);
    EXPECT_TRUE(m.es_cero());

    char* bloque = duplica_texto("tomado");
    Cdato t;
    // toma_texto takes the heap block and nulls the caller's pointer, so the block is not freed
    // twice.
    t.toma_texto(&bloque);
    EXPECT_EQ(bloque, nullptr);
    EXPECT_STREQ(t.texto(), "tomado");

    Clis l = Clis::Clis_texto("de la lista");
    Cdato dl;
    // The list's block moves into the value, leaving the list at zero length.
    ASSERT_EQ(dl.toma_lis(l), 0);
    EXPECT_EQ(l.numero(), 0);
    EXPECT_STREQ(dl.texto(), "de la lista");
    Clis destino(1);
    // The block moves into the list, whose numero becomes the text's 11 characters, and the value
    // is left empty.
    ASSERT_EQ(dl.traspasa_a_lis(destino), 0);
    EXPECT_STREQ(destino.texto(), "de la lista");
    EXPECT_EQ(destino.numero(), 11);
    EXPECT_EQ(dl.tipo(), DATO_VACIO);
    ASSERT_EQ(destino.agrega("!"), 0); // the list owns the block now
    EXPECT_STREQ(destino.texto(), "de la lista!");

    Cadena cad;
    Cdato dc = Cdato::Cdato_texto("a la cadena");
    dc.traspasa_a_cadena(cad);
    EXPECT_STREQ(cad.texto(), "a la cadena");
    EXPECT_EQ(dc.tipo(), DATO_VACIO);

    Cdato movido = Cdato::Cdato_cadena(cad);
    Cdato destino_movido(std::move(movido));
    EXPECT_STREQ(destino_movido.texto(), "a la cadena");
    EXPECT_EQ(movido.tipo(), DATO_VACIO);
}

TEST(Cdato, ReadingTextsAndTypeErrors)
{
    Cdato d = Cdato::Cdato_texto("hola");
    char buf[8];
    // a_texto copies at most the buffer size minus one characters and terminates the result.
    ASSERT_EQ(d.a_texto(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "hola");
    char corto[3];
    ASSERT_EQ(d.a_texto(corto, sizeof corto), 0);
    EXPECT_STREQ(corto, "ho"); // cut to the buffer, never past it
    char mem[2];
    // a_memoria succeeds for lengths up to the text's 4 bytes and fails for 5.
    EXPECT_EQ(d.a_memoria(mem, 2), 0);
    EXPECT_EQ(d.a_memoria(mem, 0), 0);
    EXPECT_EQ(d.a_memoria(buf, 5), -1);

    Cdato n = Cdato::Cdato_entero(4);
    error_pon("");
    // On a non-text value, each reader returns -1, clears its destination and names the target
    // together with the value's type code, 3 for an integer.
    EXPECT_EQ(n.a_texto(buf, sizeof buf), -1);
    EXPECT_STREQ(buf, "");
    EXPECT_STREQ(ultimo_error, "Error en tipo de dato (char*<>3)");
    Cadena c("x");
    EXPECT_EQ(n.a_cadena(c), -1);
    EXPECT_STREQ(ultimo_error, "Error en tipo de dato (Cadena<>3)");
    EXPECT_EQ(c.longitud(), 0);
    Clis l = Clis::Clis_texto("y");
    EXPECT_EQ(n.a_lis(l), -1);
    EXPECT_STREQ(ultimo_error, "Error en tipo de dato (Clis*<>3)");
    EXPECT_EQ(l.numero(), 0);
    Cdato vacio;
    EXPECT_EQ(vacio.a_cadena(c), 0);
    EXPECT_EQ(vacio.a_lis(l), 0);
    EXPECT_EQ(n.texto_temporal(), nullptr);
    EXPECT_STREQ(d.texto_temporal(), "hola");

    // tamano gives 4 for an integer, 8 for a double, the length for a text and 0 when empty.
    EXPECT_EQ(n.tamano(), 4);
    EXPECT_EQ(Cdato::Cdato_doble(1, -1).tamano(), 8);
    EXPECT_EQ(d.tamano(), 4);
    EXPECT_EQ(vacio.tamano(), 0);
    EXPECT_EQ(*static_cast<const int32_t*>(n.puntero()), 4);
    EXPECT_EQ(vacio.puntero(), nullptr);
    EXPECT_EQ(d.alineacion(), ALINEA_IZQUIERDA);
    EXPECT_EQ(n.alineacion(), ALINEA_DERECHA);
    EXPECT_TRUE(Cdato::Cdato_doble(0.000001, -1).es_cero());
}

TEST(Cdato, BorrowedSliceReadsOnlyItsOwnBytes)
{
    // A field borrowed from a larger buffer is not followed by a zero byte.
    const char registro[] = "12345;9.75";
    Cdato d;
    // presta borrows a length-bounded slice, and both readers stop at that length. So "12345"
    // reads as 12, and "9.75" cut to three characters reads as 9.7.
    d.presta(registro, 2);
    EXPECT_EQ(d.entero(), 12);
    EXPECT_DOUBLE_EQ(d.real(), 12.0);
    d.presta(registro + 6, 3);
    EXPECT_DOUBLE_EQ(d.real(), 9.7);
    EXPECT_EQ(d.entero(), 9);
}

TEST(Cdato, LiteralsAlwaysEscape)
{
    // Apostrophes are doubled and the text is wrapped in apostrophes whatever the argument, so an
    // embedded quote cannot end the literal.
    EXPECT_STREQ(Cdato::Cdato_texto("O'Brien").literal_sql(true), "'O''Brien'");
    EXPECT_STREQ(Cdato::Cdato_texto("O'Brien").literal_sql(false), "'O''Brien'");
    EXPECT_STREQ(Cdato::Cdato_texto("x'; drop table t; --").literal_sql(),
                 "'x''; drop table t; --'");
    Cdato b;
    b.pon_byte_sin_signo(7);
    EXPECT_STREQ(b.literal_sql(), "7");
    EXPECT_STREQ(Cdato::Cdato_doble(2.5, -1).literal_sql(), "2.5");
    EXPECT_STREQ(Cdato().literal_sql(), "''");
    const std::string largo(9000, '\'');
    // 9000 apostrophes double to 18000, plus the two enclosing ones makes 18002, so long texts are
    // not cut.
    EXPECT_EQ(std::string(Cdato::Cdato_texto(largo.c_str()).literal_sql()).size(), 18002u);

    // Script literals escape double quotes, backslashes, carriage returns and line feeds inside
    // double quotes.
    EXPECT_STREQ(Cdato::Cdato_texto("a\"b\\c\r\n").literal_script(), "\"a\\\"b\\\\c\\r\\n\"");
    EXPECT_STREQ(Cdato::Cdato_texto("\"); borra(\"").literal_script(), "\"\\\"); borra(\\\"\"");
    Cdato h;
    h.pon_natural(103000);
    // A time value has no script literal and gives an empty quoted string, while integers are
    // written bare.
    EXPECT_STREQ(h.literal_script(), "\"\"");
    EXPECT_STREQ(Cdato::Cdato_entero(-4).literal_script(), "-4");
}

} // namespace
