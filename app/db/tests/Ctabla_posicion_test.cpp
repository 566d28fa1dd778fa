#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/db/Ctabla.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "tablas_prueba.h"

namespace
{

class Posiciones : public PruebaTablas
{
protected:
    // Decomposition lines of a new parent with these order values; their ides.
    std::vector<int32_t> grupo(const std::vector<int32_t>& posiciones)
    {
        const int32_t padre = concepto(m_db, ("P" + std::to_string(++m_padres)).c_str());
        m_padre = padre;
        std::vector<int32_t> r;
        for (size_t i = 0; i < posiciones.size(); ++i) {
            const std::string c = "H" + std::to_string(m_padres) + "_" + std::to_string(i);
            const int32_t rel = m_db.rcc.busca_relacion(padre, concepto(m_db, c.c_str()), 1);
            EXPECT_GT(rel, 0) << ultimo_error;
            EXPECT_EQ(m_db.rcc.graba_campo_ide(rel, "pos", Cdato::Cdato_entero(posiciones[i])), 0);
            r.push_back(rel);
        }
        return r;
    }
    int32_t pos(int32_t rel) { return m_db.rcc.lee_campo_ide_dato(rel, "pos").entero(); }
    static Clis lista(const std::vector<int32_t>& ides)
    {
        Clis l(4);
        for (int32_t i : ides)
            l.agrega(&i);
        return l;
    }

    int m_padres = 0;
    int32_t m_padre = 0;
};
MOTORES_BD(Posiciones);

TEST_P(Posiciones, ValueBeforeARecord)
{
    struct Caso {
        const char* id;
        std::vector<int32_t> posiciones;
        size_t antes_de;    // the record the new one goes before
        int32_t valor;      // the value it gets
        int32_t desplazado; // the value that record has afterwards
    };
    const Caso casos[] = {
        {"cuarto del hueco", {512, 1024}, 1, 639, 1024},
        {"sin hueco", {512, 513}, 1, 641, 1025},
        {"primero", {512}, 0, 127, 512},
        {"primero en 1", {1}, 0, 129, 513},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const std::vector<int32_t> r = grupo(c.posiciones);
        EXPECT_EQ(m_db.rcc.posicion_antes_ide(r[c.antes_de]), c.valor) << ultimo_error;
        EXPECT_EQ(pos(r[c.antes_de]), c.desplazado);
    }
    grupo({});
    EXPECT_EQ(m_db.rcc.posicion_final(m_padre), 512);
    error_pon("");
    EXPECT_EQ(m_db.rcc.posicion_final(0), -1);
    EXPECT_STREQ(ultimo_error, "Indice inválido");
}

TEST_P(Posiciones, MovingSelections)
{
    struct Caso {
        const char* id;
        std::vector<int32_t> posiciones;
        int destino;                 // index of the target record, -1: end of group
        std::vector<int32_t> nuevas; // values of the moved records (the last ones)
        int32_t destino_despues;
    };
    const Caso casos[] = {
        {"hueco amplio", {512, 1024, 4096, 4608, 5120}, 1, {597, 767, 937}, 1024},
        {"hueco corto", {512, 515, 4096, 4608, 5120}, 1, {576, 704, 832}, 1027},
        {"al final", {512, 2048, 100, 200}, -1, {2560, 3072}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const std::vector<int32_t> r = grupo(c.posiciones);
        const std::vector<int32_t> mover(r.end() - static_cast<long>(c.nuevas.size()), r.end());
        const int32_t destino = c.destino >= 0 ? r[static_cast<size_t>(c.destino)] : 0;
        ASSERT_EQ(m_db.rcc.mueve_antes(destino, lista(mover)), 0) << ultimo_error;
        for (size_t i = 0; i < mover.size(); ++i)
            EXPECT_EQ(pos(mover[i]), c.nuevas[i]) << i;
        if (destino) {
            EXPECT_EQ(pos(destino), c.destino_despues);
        }
    }
    // A missing record is reported with the number moved.
    const std::vector<int32_t> r = grupo({512, 1024});
    error_pon("");
    EXPECT_NE(m_db.rcc.mueve_antes(r[0], lista({r[1], 9999})), 0);
    EXPECT_EQ(std::string(ultimo_error).rfind("Solo se han podido mover 1 de 2 registros (", 0), 0u)
        << ultimo_error;
}

// The displayed list follows the table: a selection whose target is past the end goes to
// the end of its group, and an inserted record takes the value before its follower.
TEST_P(Posiciones, DisplayedListFollowsTheTable)
{
    const std::vector<int32_t> r = grupo({512, 1024, 1536});
    Clis vista = lista(r);
    Clis sel = lista({0, 3}); // move the first entry past the end
    ASSERT_EQ(mueve_seleccion(vista, sel, m_db.rcc), 0) << ultimo_error;
    EXPECT_EQ(pos(r[0]), 2048);
    EXPECT_EQ(*vista.elemento<int32_t>(2), r[0]);
    Clis corta = lista({1});
    EXPECT_NE(mueve_seleccion(vista, corta, m_db.rcc), 0);
    EXPECT_STREQ(ultimo_error, "No hay suficientes elementos seleccionados");

    const int32_t nuevo = m_db.rcc.busca_relacion(m_padre, concepto(m_db, "NUEVO"), BUSCA_CREA);
    const int32_t cero = 0;
    ASSERT_EQ(vista.inserta(1, 1, &cero), 0);
    ASSERT_EQ(inserta_posicion(vista, m_db.rcc, nuevo, 1), 0) << ultimo_error;
    EXPECT_EQ(*vista.elemento<int32_t>(1), nuevo);
    EXPECT_EQ(pos(nuevo), 1024 + 127); // before r[2] at 1536, after r[1] at 1024
}

} // namespace
