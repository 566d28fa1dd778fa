/*
 * Checks two scope guards on a database. Cedicion puts a database into edit and exclusive mode
 * while it lives and puts the previous modes back when it is destroyed. Cbd_modos counts every
 * mode change and can refuse one, so each case can tell whether the scope tried to switch modes
 * and whether it switched back. Ctransaccion scopes are tested per connection: a transaction on
 * one database leaves scopes on another database free, while a second scope on the same database
 * nests under the first.
 */
#include "app/db/Cedicion.h"

#include <gtest/gtest.h>

#include "app/db/Cbasedatos.h"
#include "app/db/Ctransaccion.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "tablas_prueba.h"

namespace
{

// A database whose mode change can be refused, as when another user holds the file.
class Cbd_modos : public Cbasedatos
{
public:
    // The counter goes up before the refusal check, so a refused change still counts as one
    // attempt.
    int cambia_modo(int edicion, int exclusivo) override
    {
        ++cambios;
        if (rechaza)
            return error_mensaje("ocupada");
        return Cbasedatos::cambia_modo(edicion, exclusivo);
    }
    bool rechaza = false;
    int cambios = 0;
};

TEST(Cedicion, ScopesRestoreTheModes)
{
    struct Caso {
        const char* id;
        int edicion, exclusivo;
        bool requiere, rechaza;
        int estado;
        const char* mensaje;
        bool armada;
    };
    const Caso casos[] = {
        {"ya en edicion", 1, 1, false, false, 0, "", false},
        {"cambia", 1, 0, false, false, 0, "", true},
        {"solo lectura", 0, 0, true, false, -1, "Es necesari o el modo edición", false},
        {"otro usuario", 1, 0, false, true, -1,
         "Esta operación necesita el modo exclusivo\ny actualmente otro usuario está "
         "accediento a la base de datos",
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cbd_modos bd;
        bd.modo_edicion = c.edicion;
        bd.modo_exclusivo = c.exclusivo;
        bd.rechaza = c.rechaza;
        {
            Cedicion e(bd, c.requiere);
            error_pon("");
            EXPECT_EQ(e.inicia(), c.estado);
            EXPECT_STREQ(ultimo_error, c.mensaje);
            EXPECT_EQ(e.armada(), c.armada);
            if (c.armada) {
                EXPECT_EQ(bd.modo_edicion, 1);
                EXPECT_EQ(bd.modo_exclusivo, 1);
            }
        }
        // These checks run after the inner block has closed, so they test what the destructor
        // restores.
        EXPECT_EQ(bd.modo_edicion, c.edicion);
        EXPECT_EQ(bd.modo_exclusivo, c.exclusivo);
        // Worked count: an armed scope calls cambia_modo once in inicia and once when it is
        // destroyed, giving 2. A refused switch stops after its single attempt, giving 1. A
        // database already in both modes, or a read-only one with requiere set, never calls it,
        // giving 0.
        EXPECT_EQ(bd.cambios, c.armada ? 2 : c.rechaza ? 1 : 0);
    }
    EXPECT_EQ(tiene_permiso("EXC"), 1);
    EXPECT_EQ(tiene_permiso(""), 0);
}

class Transacciones : public PruebaTablas
{
};
MOTORES_BD(Transacciones);

// The pending flag belongs to each connection: a transaction pending on one database
// leaves scopes on another one whole; inside one database the inner scope is nested.
TEST_P(Transacciones, PendingFlagPerConnection)
{
    Cbd_prueba otra;
    abre_archivo(otra, "b.qub");
    Ctransaccion a(m_db);
    ASSERT_EQ(a.inicia(), 0);
    ASSERT_GT(concepto(m_db, "A"), 0);
    {
        Ctransaccion b(otra);
        EXPECT_EQ(b.estado(), Ctransaccion::LIBRE);
        ASSERT_EQ(b.inicia(), 0);
        ASSERT_GT(concepto(otra, "B"), 0);
        Ctransaccion anidada(m_db);
        EXPECT_EQ(anidada.estado(), Ctransaccion::ANIDADA);
        EXPECT_EQ(anidada.inicia(), 0);
        EXPECT_EQ(anidada.deshace(), 0); // nothing: the outer scope decides
        EXPECT_EQ(b.deshace(), 0);
    }
    // B was undone on otra, so the lookup finds nothing, while A stays pending on m_db until
    // a.confirma.
    EXPECT_EQ(otra.con.busca_clave3(0, "B", 0, BUSCA), 0);
    ASSERT_EQ(a.confirma(), 0);
    EXPECT_GT(m_db.con.busca_clave3(0, "A", 0, BUSCA), 0);
    EXPECT_EQ(a.deshace(), 0); // after the commit: nothing
    EXPECT_GT(m_db.con.busca_clave3(0, "A", 0, BUSCA), 0);
}

} // namespace
