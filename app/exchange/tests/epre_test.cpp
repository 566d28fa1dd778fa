// The EPRE converter: two dBase tables (a 300-character field, repeated codes, prices -1,
// chapter codes, units) against their golden FIEBDC-3 file, and the tables refused.
#include "app/exchange/epre.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "app/exchange/tests/conversor_prueba.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "framework/core/mem.h"
#include "framework/sys/dbf.h"

namespace
{

using prueba_conversor::convierte;
using prueba_conversor::datos;
using prueba_conversor::lista;

} // namespace

// The fixture table is opened on its own first to test the field lookup: campo_epre finds the
// field from a lower-case name padded with spaces and returns its index into t.campos, or -1 for a
// name that is not there. Both tables are then converted in one call, and the output must equal
// the golden file byte for byte.
TEST(Epre, FixtureGivesGoldenFile)
{
    Cdbf t;
    ASSERT_EQ(abre_epre(datos("epre/edif.dsc").c_str(), t), 0) << ultimo_error;
    const int largo = campo_epre(t, " dtxtc ");
    ASSERT_GE(largo, 0);
    EXPECT_EQ(t.campos[largo].longitud, 300);
    EXPECT_EQ(campo_epre(t, "NADA"), -1);

    std::string salida;
    ASSERT_EQ(
        convierte(convierte_epre, lista({datos("epre/edif.dsc"), datos("epre/fmat.dsc")}), salida),
        0)
        << ultimo_error;
    EXPECT_EQ(salida, prueba_conversor::lee(datos("epre/esperado.bc3")));
}

// Each case starts from the good table's bytes and drops `recorte` bytes from the end. It then
// overwrites one byte at `desplazamiento` unless that is -1, writes the result into a fresh folder
// as e.dsc, and expects a nonzero status with the case's text in ultimo_error.
TEST(Epre, TablesRefused)
{
    const std::string bien = prueba_conversor::lee(datos("epre/edif.dsc"));
    struct Caso {
        const char* id;
        int desplazamiento; // byte changed (-1: none)
        int valor;
        int recorte; // bytes dropped from the end
        const char* error;
    };
    const Caso casos[] = {
        {"cuenta mayor", 4, 7, 0, "Archivo DBF corrupto"},
        {"cuenta de 32768", 5, 0x80, 0, "Archivo DBF corrupto"},
        {"registro de menos", -1, 0, 400, "Archivo DBF corrupto"},
        {"cabecera fuera del archivo", 9, 0x7F, 0, "Archivo DBF corrupto"},
        {"registro mayor que el archivo", 11, 0x7F, 0, "Archivo DBF corrupto"},
        {"sin campo DCODI", 32, 'X', 0, "No existe campo DCODI"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // A recorte of 0 keeps the whole file, and a new copy is made for every case, so one
        // case's change never reaches the next.
        std::string b = bien.substr(0, bien.size() - c.recorte);
        if (c.desplazamiento >= 0)
            b[c.desplazamiento] = static_cast<char>(c.valor);
        prueba_bc3::Ccarpeta d;
        std::string salida;
        EXPECT_NE(convierte(convierte_epre, lista({d.archivo("e.dsc", b)}), salida), 0);
        EXPECT_NE(std::string(ultimo_error).find(c.error), std::string::npos) << ultimo_error;
    }
}

// importa_epre writes into the open project instead of producing a file. The item eE4.001 keeps
// its price of 125.4, and "eE4" is found with type 1 as the chapter the table writes as "eE4#".
TEST(Epre, ImportIntoTheOpenProject)
{
    prueba_bc3::Ccarpeta c;
    prueba_proyecto::Cobra_prueba obra(c);
    ASSERT_TRUE(obra.creada()) << ultimo_error;
    Clistex log;
    ASSERT_EQ(importa_epre(obra.doc(), lista({datos("epre/edif.dsc")}), &log), 0) << ultimo_error;
    Ccontab& con = obra.doc().conceptos();
    const int32_t muro = con.busca("eE4.001");
    ASSERT_GT(muro, 0);
    EXPECT_DOUBLE_EQ(con.pre(muro), 125.4);
    EXPECT_EQ(con.tip(con.busca("eE4")), 1); // the chapter "eE4#"
    EXPECT_GT(con.busca("eE4.002B"), 0);
}
