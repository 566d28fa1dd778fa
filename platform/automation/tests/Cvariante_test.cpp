/*
 * Tests how Cdato values pass to and from Variant and Cvariante, and how dates are read back from
 * a Variant. Each test builds a Cdato or a Variant, converts it, and checks both the type tag and
 * the value that result. The table test also converts each value back and compares it with igual.
 * a_variante picks a Variant type from the Cdato kind, while a_variante_conserva writes into a
 * Cvariante and keeps text as bytes, so the two are checked in separate tests.
 */
#include "platform/automation/Cvariante.h"

#include <gtest/gtest.h>

#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"

namespace
{

TEST(CdatoVariant, ToVariantByType)
{
    // One row per Cdato kind: a label for SCOPED_TRACE, the value to convert, and the Variant type
    // tag that a_variante must produce for it.
    struct Caso {
        const char* id;
        Cdato dato;
        uint16_t vt;
    };
    Cdato logico;
    logico.pon_logico(1);
    Cdato fecha;
    fecha.pon_sin_signo(20260312);
    Cdato hora;
    hora.pon_natural(103000);
    Cdato corto;
    corto.pon_corto(-5);
    Cdato byte;
    byte.pon_byte(-2);
    Cdato r4;
    r4.pon_real4(1.5);
    Cdato fh;
    fh.pon_fecha_hora(46093.5);
    // Rows take their Cdato by move, so the locals above are left moved-from and must not be read
    // after the table is built.
    Caso casos[] = {
        {"integer", Cdato::Cdato_entero(7), VT_I4},
        {"truth", std::move(logico), VT_BOOL},
        {"date", std::move(fecha), VT_UI4},
        {"time", std::move(hora), VT_UINT},
        {"short", std::move(corto), VT_I2},
        {"signed byte", std::move(byte), VT_I1},
        {"single", std::move(r4), VT_R4},
        {"date-time", std::move(fh), VT_DATE},
        {"text", Cdato::Cdato_texto("año"), VT_BSTR},
        {"empty", Cdato(), VT_EMPTY},
    };
    for (Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Variant v = Variant::de_r8(9); // cleared first
        ASSERT_EQ(c.dato.a_variante(v), 0);
        EXPECT_EQ(v.tipo(), c.vt);
        // And back: the same value again.
        Cdato vuelta;
        ASSERT_EQ(vuelta.de_variante(v), 0);
        if (c.dato.tipo() != DATO_REAL4) { // a single real comes back as a double real
            EXPECT_EQ(vuelta.tipo(), c.dato.tipo());
        }
        // igual compares by value, so the single-real row still passes even though its kind
        // changes on the way back.
        EXPECT_TRUE(vuelta.igual(c.dato));
    }
}

TEST(CdatoVariant, TruthIsOneAndTextsConvert)
{
    Cdato d;
    d.pon_logico(1);
    Variant v;
    ASSERT_EQ(d.a_variante(v), 0);
    EXPECT_EQ(v.vbool(), 1);
    Cdato t = Cdato::Cdato_texto("año");
    ASSERT_EQ(t.a_variante(v), 0);
    EXPECT_EQ(v.bstr(), u"año");
    // pon_bstr takes UTF-16 and stores single-byte text. It still returns 0 when some characters
    // have no single-byte form, and the expected string shows what each one becomes.
    ASSERT_EQ(t.pon_bstr(u"ma\u00f1ana \u20ac \u4e2d"), 0);
    EXPECT_STREQ(t.texto(), "ma\xF1"
                            "ana \x80 ?");
    Variant vt = Variant::de_logico(true); // VARIANT_TRUE
    // VARIANT_TRUE is stored as -1, yet entero() reads 1, so a truth value is brought to 1 on the
    // way in.
    ASSERT_EQ(d.de_variante(vt), 0);
    EXPECT_EQ(d.entero(), 1);
}

TEST(CdatoVariant, DecimalAndCurrencyConvertInFull)
{
    Variant v;
    Decimal dec;
    // A decimal with places arrives as DATO_REAL, while a whole value that fits arrives as
    // DATO_ENTERO, as the next block shows.
    ASSERT_EQ(decimal_de_texto("1234.56", dec), S_OK);
    v.pon_decimal(dec);
    Cdato d;
    ASSERT_EQ(d.de_variante(v), 0);
    EXPECT_EQ(d.tipo(), DATO_REAL);
    EXPECT_DOUBLE_EQ(d.real(), 1234.56);

    ASSERT_EQ(decimal_de_texto("-98765", dec), S_OK);
    v.pon_decimal(dec);
    ASSERT_EQ(d.de_variante(v), 0);
    EXPECT_EQ(d.tipo(), DATO_ENTERO);
    EXPECT_EQ(d.entero(), -98765);

    // A 14-digit whole number is checked through real() rather than entero().
    ASSERT_EQ(decimal_de_texto("12345678901234", dec), S_OK);
    v.pon_decimal(dec);
    ASSERT_EQ(d.de_variante(v), 0);
    EXPECT_DOUBLE_EQ(d.real(), 12345678901234.0);

    // Currency counts ten-thousandths: 12345600 / 10000 = 1234.56.
    v.pon_moneda(12345600); // 1234.56
    ASSERT_EQ(d.de_variante(v), 0);
    EXPECT_DOUBLE_EQ(d.real(), 1234.56);

    // A 64-bit integer too large for 32 bits is read as a real, while a small one such as -3 stays
    // DATO_ENTERO.
    v.pon_i8(5000000000LL);
    ASSERT_EQ(d.de_variante(v), 0);
    EXPECT_DOUBLE_EQ(d.real(), 5000000000.0);
    v.pon_i8(-3);
    ASSERT_EQ(d.de_variante(v), 0);
    EXPECT_EQ(d.tipo(), DATO_ENTERO);
}

TEST(CdatoVariant, OtherKindsClear)
{
    Cdato d = Cdato::Cdato_entero(4);
    Variant v;
    // Null and error variants both empty the Cdato and still report 0, so the status does not tell
    // them apart from success.
    v.pon_nulo();
    ASSERT_EQ(d.de_variante(v), 0);
    EXPECT_EQ(d.tipo(), DATO_VACIO);
    d.pon_entero(4);
    v.pon_error(5);
    ASSERT_EQ(d.de_variante(v), 0);
    EXPECT_EQ(d.tipo(), DATO_VACIO);
}

TEST(CdatoVariant, ByteArraysAndReferences)
{
    // A byte array becomes text byte for byte, with no UTF-16 step in between.
    Arreglo a(VT_UI1);
    a.bytes() = "ma\xF1"
                "ana";
    Variant v;
    v.pon_arreglo(std::move(a));
    Cdato d;
    ASSERT_EQ(d.de_variante(v), 0);
    EXPECT_STREQ(d.texto(), "ma\xF1"
                            "ana");

    Variant destino = Variant::de_i4(12);
    Variant ref;
    // de_variante follows the reference to destino. Reading destino directly afterwards still
    // gives 12.
    ref.pon_referencia(&destino);
    ASSERT_EQ(d.de_variante(ref), 0);
    EXPECT_EQ(d.entero(), 12);
    EXPECT_EQ(Cdato::Cdato_variant(destino).entero(), 12);
}

TEST(Cvariante, KeepsTypeAndTextsAsBytes)
{
    Cvariante c;
    Cdato d;
    d.pon_sin_signo(20260312);
    // Unlike a_variante, which gave VT_UI4 for the same value in the first test,
    // a_variante_conserva stores an unsigned Cdato as VT_I4.
    ASSERT_EQ(d.a_variante_conserva(c), 0);
    EXPECT_EQ(c.tipo(), VT_I4);
    EXPECT_EQ(c.i4(), 20260312);
    d.pon_logico(1);
    ASSERT_EQ(d.a_variante_conserva(c), 0);
    EXPECT_EQ(c.tipo(), VT_BOOL);
    EXPECT_EQ(c.vbool(), 1);
    // pon_byte(-1) comes out as the unsigned byte 255 under VT_UI1, where a_variante gave VT_I1.
    d.pon_byte(-1);
    ASSERT_EQ(d.a_variante_conserva(c), 0);
    EXPECT_EQ(c.tipo(), VT_UI1);
    EXPECT_EQ(c.ui1(), 255);
    Cdato t = Cdato::Cdato_texto("año");
    ASSERT_EQ(t.a_variante_conserva(c), 0);
    EXPECT_EQ(c.tipo(), VT_BSTR);
    // Text is kept as its single-byte bytes and is not widened to UTF-16.
    EXPECT_EQ(c.bytes(), "a\xF1o");
    Cdato vacio;
    ASSERT_EQ(vacio.a_variante_conserva(c), 0);
    EXPECT_EQ(c.tipo(), VT_EMPTY);
    // pon_tipo with a new type switches the type, and calling it again with the same type keeps
    // the value already stored.
    c.pon_tipo(VT_R8);
    EXPECT_EQ(c.tipo(), VT_R8);
    c.pon_real(2.5);
    c.pon_tipo(VT_R8); // same type: the value stays
    EXPECT_DOUBLE_EQ(c.r8(), 2.5);
}

TEST(FechaVariant, Dates)
{
    Variant v;
    // variant_de_fecha takes a yyyymmdd integer and stores a VT_DATE, and fecha_de_variant turns
    // that value back into yyyymmdd.
    variant_de_fecha(v, 20260131);
    EXPECT_EQ(v.tipo(), VT_DATE);
    EXPECT_EQ(fecha_de_variant(v), 20260131);
    // With the flag set to true, 14:00 on the 31st reads as the next day.
    v.pon_fecha(dia_numero_fecha_hora(20260131, 140000));
    EXPECT_EQ(fecha_de_variant(v, true), 20260201);
    // Null, omitted and unreadable values all give 0, while a day/month/year text is read as a
    // date.
    v.pon_nulo();
    EXPECT_EQ(fecha_de_variant(v), 0);
    v.pon_omitido();
    EXPECT_EQ(fecha_de_variant(v), 0);
    v.pon_texto("12/03/2026");
    EXPECT_EQ(fecha_de_variant(v), 20260312);
    v.pon_texto("no es fecha");
    EXPECT_EQ(fecha_de_variant(v), 0);
}

} // namespace
