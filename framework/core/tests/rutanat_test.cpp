/*
 * Checks ruta_nativa's default mapping, which turns backslashes into slashes and 1252 letters into
 * UTF-8. It also checks the hook from pon_ruta_nativa, which replaces that mapping until a null
 * resets it; while the hook sends every name to one temporary file, Clistex writes and reads that
 * file under any name.
 */
#include "framework/core/rutanat.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/listex.h"

namespace
{

std::string g_destino;

std::string hacia_destino(std::string_view)
{
    return g_destino;
}

} // namespace

TEST(RutaNativa, DefaultMappingAndInstalledHook)
{
    EXPECT_EQ(ruta_nativa("datos\\a\xF1o.txt"), "datos/a\xC3\xB1o.txt");
    EXPECT_EQ(ruta_nativa(""), "");

    char plantilla[] = "/tmp/rutanat_XXXXXX";
    ASSERT_NE(mkdtemp(plantilla), nullptr);
    g_destino = std::string(plantilla) + "/lista.txt";
    // pon_ruta_nativa returns the mapping it replaces, here the default ruta_nativa_basica.
    EXPECT_EQ(pon_ruta_nativa(&hacia_destino), &ruta_nativa_basica);
    EXPECT_EQ(ruta_nativa("C:\\cualquiera.txt"), g_destino);

    // The text-file form of Clistex opens what the hook names, writing and reading.
    Clistex l;
    ASSERT_EQ(l.agrega("uno"), 0);
    // Both this name and "X" below reach g_destino through the hook, so r reads the one line l
    // wrote.
    EXPECT_EQ(l.graba_archivo("C:\\OTRO.TXT"), 0);
    Clistex r;
    EXPECT_EQ(r.lee_archivo("X"), 0);
    EXPECT_EQ(r.numero(), 1);
    EXPECT_TRUE(std::filesystem::exists(g_destino));

    EXPECT_EQ(pon_ruta_nativa(nullptr), &hacia_destino); // null restores the default
    EXPECT_EQ(ruta_nativa("a\\b"), "a/b");
    std::filesystem::remove_all(plantilla);
}
