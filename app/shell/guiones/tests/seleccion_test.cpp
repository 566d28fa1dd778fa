// The selection, folder-path and value-list operations.
#include <string>

#include <gtest/gtest.h>

#include "app/shell/guiones/seleccion.h"
#include "app/shell/guiones/servicios.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"

TEST(Seleccion, TwoQueriesLeaveOneLevelUpAndAnEmptyList)
{
    Cseleccion_proyecto s;
    s.ides = {4, 5};
    std::string camino = "Obra\\Capitulos";
    // Each call adds its query; after two, the path has a single \.., the last title and query
    // win, and the previous ides are emptied.
    pon_seleccion_sql(s, camino, "select ide from con", "Uno");
    pon_seleccion_sql(s, camino, "select ide from con where tip=1", "Dos");
    EXPECT_EQ(camino, "Obra\\Capitulos\\..");
    EXPECT_EQ(s.titulo, "Dos");
    EXPECT_EQ(s.consulta, "select ide from con where tip=1");
    EXPECT_TRUE(s.ides.empty());
}

TEST(Seleccion, EntraCarpeta)
{
    Cpersona_terminal p;
    Cinstala_persona instala(p);
    struct Caso {
        const char* id;
        std::string camino, nombre;
        int estado;
        bool cambiado;
        std::string resultado;
    } casos[] = {
        {"nueva", "A\\B", " C ", 0, true, "A\\B\\C"},
        {"la misma", "A\\B", "B", 0, false, "A\\B"},
        {"vacia", "A", "  ", 0, false, "A"},
        {"sin barra", "A", "A", 0, false, "A"},
        {"cabe", std::string(250, 'x'), "abcd", 0, true, std::string(250, 'x') + "\\abcd"},
        {"no cabe", std::string(250, 'x'), "abcde", -1, false, std::string(250, 'x')},
    };
    for (Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // cambiado starts opposite to the expected value, so the check shows whether entra_carpeta
        // wrote it.
        bool cambiado = !c.cambiado;
        EXPECT_EQ(entra_carpeta(c.nombre.c_str(), c.camino, cambiado) != 0, c.estado != 0);
        EXPECT_EQ(cambiado, c.cambiado);
        EXPECT_EQ(c.camino, c.resultado);
    }
    // The last case, which fails, leaves its message in ultimo_error.
    EXPECT_STREQ(ultimo_error, "Camino demasiado largo");
}

TEST(Seleccion, ValueListChoosesPositionsAndStoresNumbers)
{
    Clis v(sizeof(double));
    ASSERT_EQ(v.numero(3), 0);
    // aN picks position N counting from 1 and vX stores X there: a2v1.5 fills index 1, a1v3 fills
    // index 0, and index 2 stays 0.
    EXPECT_EQ(lee_lista_valores("a2v1.5a1v3", v), 0);
    EXPECT_DOUBLE_EQ(*v.elemento<double>(0), 3);
    EXPECT_DOUBLE_EQ(*v.elemento<double>(1), 1.5);
    EXPECT_DOUBLE_EQ(*v.elemento<double>(2), 0);
    // Other characters are skipped; a position beyond the list wraps.
    EXPECT_EQ(lee_lista_valores("x a4 ; v-2", v), 0);
    EXPECT_DOUBLE_EQ(*v.elemento<double>(0), -2);
}

TEST(ConsultaLectura, OnlyOneSelectWithoutInto)
{
    // Accepted: one select, with comments, a trailing semicolon or a semicolon inside quotes.
    // Rejected: a second statement, anything other than select, select into, a statement after a
    // line comment, and empty text.
    struct Caso {
        const char* sql;
        bool valida;
    } casos[] = {
        {"select ide from con where tip=2", true},
        {"  SELECT cod FROM con; ", true},
        {"/* lista */ select res from con where res = ';delete'", true},
        {"select 1; delete from con", false},
        {"delete from con", false},
        {"update con set res='x'", false},
        {"select * into copia from con", false},
        {"select 1 -- ;\n; drop table con", false},
        {"", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(valida_consulta_lectura(c.sql) == 0, c.valida);
    }
}
