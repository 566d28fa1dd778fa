#include <string>

#include <gtest/gtest.h>

#include "app/db/Ctabla.h"
#include "app/db/Ctransaccion.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "tablas_prueba.h"

namespace
{

class Altas : public PruebaTablas
{
protected:
    int32_t linea(int32_t padre, const char* hijo)
    {
        const int32_t r = m_db.rcc.crea_relacion(padre, concepto(m_db, hijo));
        EXPECT_GT(r, 0) << ultimo_error;
        return r;
    }
    int32_t pos(int32_t rel) { return m_db.rcc.lee_campo_ide_dato(rel, "pos").entero(); }
    double real(int32_t rel, const char* campo)
    {
        return m_db.rcc.lee_campo_ide_dato(rel, campo).real();
    }
};
MOTORES_BD(Altas);

// Inside a transaction a run of creations takes the next ide and order value from the
// last one it made; any other write in between must make it read the table again.
TEST_P(Altas, RunOfCreationsFollowsOtherWrites)
{
    const int32_t p = concepto(m_db, "P");
    const int32_t q = concepto(m_db, "Q");
    ASSERT_EQ(q, p + 1); // q's lines form the group right after p's
    const int32_t h = concepto(m_db, "H");
    Ctransaccion t(m_db);
    ASSERT_EQ(t.inicia(), 0);

    const int32_t a = linea(p, "A"), b = linea(p, "B");
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(pos(a), 512);
    EXPECT_EQ(pos(b), 1024);

    // The last line gone: its ide and its place are free again.
    sql(m_db, "delete from rcc where ide=" + std::to_string(b));
    const int32_t c = m_db.rcc.crea_relacion(p, h);
    EXPECT_EQ(c, b);
    EXPECT_EQ(pos(c), 1024);

    // An order value moved by a statement of its own.
    sql(m_db, "update rcc set pos=5000 where ide=" + std::to_string(c));
    const int32_t d = m_db.rcc.crea_relacion(p, h);
    EXPECT_EQ(pos(d), 5512);

    // A row added by a statement of its own.
    sql(m_db, "insert into rcc(ide,com,des,pos) values(" + std::to_string(d + 10) + "," +
                  std::to_string(p) + "," + std::to_string(h) + ",9000)");
    const int32_t e = m_db.rcc.crea_relacion(p, h);
    EXPECT_EQ(e, d + 11);
    EXPECT_EQ(pos(e), 9512);

    // Another group in between.
    const int32_t f = m_db.rcc.crea_relacion(q, h);
    EXPECT_EQ(pos(f), 512);
    EXPECT_EQ(pos(m_db.rcc.crea_relacion(p, h)), 10024);

    // A negative order value in the next group ends the seek for the end of p's group
    // on it: every new line of p reads 512, as a read of the table gives.
    sql(m_db, "update rcc set pos=-5 where ide=" + std::to_string(f));
    const int32_t g = m_db.rcc.crea_relacion(p, h);
    EXPECT_EQ(pos(g), 512);
    EXPECT_EQ(pos(m_db.rcc.crea_relacion(p, h)), 512);
    EXPECT_EQ(t.confirma(), 0);

    // Outside the transaction nothing is kept: a row added behind the table's back counts.
    sql(m_db, "update rcc set pos=700 where ide=" + std::to_string(f));
    const int32_t i = m_db.rcc.crea_relacion(q, h);
    EXPECT_EQ(pos(i), 1212);
    sql(m_db, "delete from rcc where ide=" + std::to_string(i));
    EXPECT_EQ(m_db.rcc.crea_relacion(q, h), i);
}

// A rollback takes the rows back: the next creation reads the table again.
TEST_P(Altas, RolledBackRunIsForgotten)
{
    const int32_t p = concepto(m_db, "P"), h = concepto(m_db, "H");
    const int32_t a = m_db.rcc.crea_relacion(p, h);
    {
        Ctransaccion t(m_db);
        ASSERT_EQ(t.inicia(), 0);
        EXPECT_EQ(m_db.rcc.crea_relacion(p, h), a + 1);
        EXPECT_EQ(t.deshace(), 0);
    }
    Ctransaccion t(m_db);
    ASSERT_EQ(t.inicia(), 0);
    const int32_t b = m_db.rcc.crea_relacion(p, h);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(pos(b), 1024);
    EXPECT_EQ(t.confirma(), 0);
}

// Extra values go into the insert of the creation with the same keys only, once.
TEST_P(Altas, ExtraValuesTakenByTheMatchingCreation)
{
    const int32_t p = concepto(m_db, "P");
    const int32_t a = concepto(m_db, "A"), b = concepto(m_db, "B");
    {
        Cvalores_alta v(m_db.rcc, p, b);
        v.agrega("can", Cdato::Cdato_doble(2.5, -1));
        const int32_t ra = m_db.rcc.crea_relacion(p, a);
        EXPECT_FALSE(v.tomado());
        EXPECT_EQ(real(ra, "can"), 0);
        const int32_t rb = m_db.rcc.crea_relacion(p, b);
        EXPECT_TRUE(v.tomado());
        EXPECT_EQ(real(rb, "can"), 2.5);
        EXPECT_EQ(pos(rb), 1024);
        EXPECT_EQ(real(m_db.rcc.crea_relacion(p, b), "can"), 0);
    }
    EXPECT_EQ(m_db.rcc.valores_alta(), nullptr);
    // A value the column refuses fails the creation whole.
    Cvalores_alta v(m_db.rcc, p, a);
    v.agrega("nada", Cdato::Cdato_doble(1, -1));
    Csilencio silencio;
    const int32_t antes = m_db.rcc.cuenta(nullptr);
    EXPECT_EQ(m_db.rcc.crea_relacion(p, a), 0);
    EXPECT_FALSE(v.tomado());
    EXPECT_EQ(m_db.rcc.cuenta(nullptr), antes);
}

// Keyed by code, the values go only to the record created with that code and type.
TEST_P(Altas, ExtraValuesByCodeTakenByThatCodeAndType)
{
    Cvalores_alta v(m_db.con, "B", 2);
    v.agrega("res", Cdato::Cdato_texto("Resumen de B"));
    const int32_t a = m_db.con.busca_clave3(2, "A", 0, BUSCA_CREA);
    const int32_t b1 = m_db.con.busca_clave3(1, "B", 0, BUSCA_CREA);
    EXPECT_FALSE(v.tomado());
    const int32_t b2 = m_db.con.busca_clave3(2, "B", 0, BUSCA_CREA);
    ASSERT_GT(a, 0);
    ASSERT_GT(b1, 0);
    ASSERT_GT(b2, 0);
    EXPECT_TRUE(v.tomado());
    const auto res = [&](int32_t ide) {
        const char* t = m_db.con.lee_campo_ide_dato(ide, "res").texto();
        return std::string(t ? t : "");
    };
    EXPECT_EQ(res(a), "");
    EXPECT_EQ(res(b1), "");
    EXPECT_EQ(res(b2), "Resumen de B");
}

} // namespace
