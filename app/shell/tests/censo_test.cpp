/*
 * Builds a project in a temporary folder with rows in concept, list and relation tables, then
 * checks the census from cuenta_registros: which tables appear, the count, base and type of a list
 * table, and the order of the rows. It also checks the BC3 information text for empty selections.
 */
#include "app/shell/censo.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/db/esquema.h"
#include "framework/core/colacion.h"
#include "framework/core/mem.h"

namespace fs = std::filesystem;

TEST(Censo, CountsTablesWithRowsInTheirOrder)
{
    // The process id keeps concurrent runs of the test from sharing a folder.
    const fs::path dir = fs::temp_directory_path() / ("cubrel_cen_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Cpresupuesto doc;
    ASSERT_EQ(doc.crea((dir / "p.qub").c_str()), 0) << ultimo_error;
    // Typed concepts of two types, written in the other order; two list tables; relations.
    for (const char* sql : {
             "insert into con (ide,cod,tip,cla) values (2,'V1',2,0)",
             "insert into con (ide,cod,tip,cla) values (3,'K1',1,0)",
             "insert into con (ide,cod,tip,cla) values (4,'V2',2,0)",
             "insert into var (ide) values (2)",
             "insert into var (ide) values (4)",
             "insert into car (ide) values (3)",
             "insert into rot (ide,cod,tip) values (1,'m2',1)",
             "insert into ter (ide,cod) values (1,'muro')",
             "insert into rcc (ide,com,des,pos,can,fac) values (1,1,3,512,1,0)",
             "insert into rcr (ide,con,rot,tip) values (1,2,1,1)",
         })
        ASSERT_EQ(ejecuta_sql(sql, doc), 0) << sql << ": " << ultimo_error;
    std::vector<Cfila_censo> filas;
    ASSERT_EQ(cuenta_registros(doc, filas), 0) << ultimo_error;

    const auto busca = [&](const char* t) {
        return std::find_if(filas.begin(), filas.end(),
                            [&](const Cfila_censo& f) { return f.tabla == t; });
    };
    for (const char* t : {"con", "var", "car", "rot", "ter", "rcc", "rcr"})
        EXPECT_NE(busca(t), filas.end()) << t;
    EXPECT_EQ(busca("tex"), filas.end()); // empty tables are left out
    // var holds ides 2 and 4, both concepts of type 2 in con, so its row names con as base and
    // type 2.
    EXPECT_EQ(busca("var")->numero, 2);
    EXPECT_EQ(busca("var")->base, "con");
    EXPECT_EQ(busca("var")->tipo, 2);
    EXPECT_GT(busca("var")->tamano, 0);
    // Higher kind first; typed concepts by type, the others by label.
    for (size_t i = 1; i < filas.size(); ++i) {
        const Cfila_censo& a = filas[i - 1];
        const Cfila_censo& b = filas[i];
        SCOPED_TRACE(a.tabla + " " + b.tabla);
        // Rows run by papel from high to low; within one papel, DOC_ENTIDAD rows go by ascending
        // type and the others by label, compared with compara_texto mode 0.
        ASSERT_GE(a.papel, b.papel);
        if (a.papel != b.papel)
            continue;
        if (a.papel == DOC_ENTIDAD)
            EXPECT_LE(a.tipo, b.tipo);
        else
            EXPECT_LE(compara_texto(a.etiqueta.c_str(), b.etiqueta.c_str(), 0), 0);
    }
    // car holds concept 3, of type 1, so it precedes var, whose concepts are of type 2, although
    // var's rows were inserted first.
    EXPECT_LT(busca("car"), busca("var")); // type 1 before type 2

    // No rows: no census lines and no total row.
    const std::string vacio = texto_informacion_bc3(doc, {}, {});
    EXPECT_EQ(vacio.find("Total"), std::string::npos) << vacio;
    // With empty selections the Conceptos section is followed directly by the Decimales one.
    EXPECT_NE(vacio.find("[Conceptos]\n\n[Decimales]"), std::string::npos) << vacio;
    (void)doc.cierra();
    fs::remove_all(dir);
}
