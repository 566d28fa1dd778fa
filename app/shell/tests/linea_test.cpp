#include "app/shell/linea.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

Clinea_ordenes lee(std::vector<const char*> items)
{
    Clinea_ordenes o;
    o.documento = "basura"; // filled from scratch
    lee_linea_ordenes(static_cast<int>(items.size()), items.data(), o);
    return o;
}

} // namespace

TEST(LineaOrdenes, ServerSwitchesOnlyAsTheLastItem)
{
    struct Caso {
        const char* id;
        std::vector<const char*> items;
        bool automatizacion;
        Cregistro_servidor registro;
        const char* documento;
    };
    using R = Cregistro_servidor;
    const Caso casos[] = {
        {"1.1", {"/RegServer"}, false, R::registra, ""},
        {"1.2", {"-unregserver"}, false, R::elimina, ""},
        {"1.3", {"-embedding"}, true, R::ninguno, ""},
        // Followed by another word it is not recognised; the program starts normally.
        {"2.1", {"/RegServer", "otra"}, false, R::ninguno, "otra"},
        // After Embedding no file argument and no import switch apply.
        {"2.2", {"/importa", "obra.bc3", "-Embedding"}, true, R::ninguno, ""},
        // A path ending in a switch word is a path.
        {"3.1", {"/tmp/RegServer"}, false, R::ninguno, "/tmp/RegServer"},
        {"3.2", {"/home/u/embedding"}, false, R::ninguno, "/home/u/embedding"},
        {"3.3", {"RegServer"}, false, R::ninguno, "RegServer"},
        {"3.4", {"/RegServerx"}, false, R::ninguno, "/RegServerx"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const Clinea_ordenes o = lee(c.items);
        EXPECT_EQ(o.automatizacion, c.automatizacion);
        EXPECT_EQ(o.registro, c.registro);
        EXPECT_EQ(o.documento, c.documento);
        if (c.automatizacion) {
            EXPECT_FALSE(o.importa);
        }
    }
}

TEST(LineaOrdenes, ImportModeAndItsLetters)
{
    struct Caso {
        const char* id;
        std::vector<const char*> items;
        bool importa;
        int32_t d, m;
        const char* documento;
    };
    const Caso casos[] = {
        {"1.1", {"/importa", "obra.bc3"}, true, 1, 1, "obra.bc3"},
        {"1.2", {"obra.bc3", "/IMPORTA"}, true, 1, 1, "obra.bc3"},
        {"1.3", {"/importa_", "obra.bc3"}, true, 1, 1, "obra.bc3"},
        {"1.4", {"/importa_d2m3", "obra.bc3"}, true, 2, 3, "obra.bc3"},
        {"1.5", {"/importa_m2", "obra.bc3"}, true, 1, 2, "obra.bc3"},
        {"1.6", {"/importa_dm", "obra.bc3"}, true, 1, 1, "obra.bc3"},
        // Bounded: d to 1..2, m to 1..3.
        {"2.1", {"/importa_d9m0", "obra.bc3"}, true, 2, 1, "obra.bc3"},
        {"2.2", {"/importa_d-4m7", "obra.bc3"}, true, 1, 3, "obra.bc3"},
        // The letters of the switch only: a file name does not change them.
        {"3.1", {"/importa_m2", "/datos/d2/obra.bc3"}, true, 1, 2, "/datos/d2/obra.bc3"},
        // Absolute paths are file arguments, also under a folder named like the switch.
        {"4.1", {"/importa", "/home/u/importa/obra.bc3"}, true, 1, 1, "/home/u/importa/obra.bc3"},
        {"4.2", {"/home/u/importa/obra.bc3"}, false, 1, 1, "/home/u/importa/obra.bc3"},
        {"4.3", {"/importación.bc3"}, false, 1, 1, "/importación.bc3"},
        // The last file argument wins; folder keys are not file arguments.
        {"5.1", {"a.bc3", "dir=/tmp/d", "b.bc3", "pub='/opt/c'"}, false, 1, 1, "b.bc3"},
        {"5.2", {}, false, 1, 1, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const Clinea_ordenes o = lee(c.items);
        EXPECT_EQ(o.importa, c.importa);
        EXPECT_EQ(o.letra_d, c.d);
        EXPECT_EQ(o.letra_m, c.m);
        EXPECT_EQ(o.documento, c.documento);
    }
    const Clinea_ordenes o = lee({"DIR=\"/tmp/datos\"", "pub=/opt/cubrel", "len=english"});
    EXPECT_EQ(o.privada, "/tmp/datos");
    EXPECT_EQ(o.publica, "/opt/cubrel");
    EXPECT_EQ(o.lenguaje, "english");
}
