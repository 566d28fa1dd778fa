/*
 * Checks that start-up without a window finds the data folder of the sources when no folders are
 * given, that pub= alone sets both folders, and that a relative dir= is taken from the working
 * directory.
 */
#include "app/shell/arranque.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/shell/linea.h"
#include "framework/sys/programa.h"

namespace fs = std::filesystem;

TEST(Arranque, FindsTheShippedDataAndTakesTheGivenFolders)
{
    // From the build tree: the data of the sources (the test's folder holds none).
    inicia_sin_ventana(nullptr);
    const std::string datos = carpeta_publica();
    EXPECT_TRUE(fs::is_directory(fs::path(datos) / "Macros")) << datos;
    EXPECT_TRUE(fs::exists(fs::path(datos) / "Macros" / "csv" / "monedas.csv")) << datos;

    const std::string privada = carpeta_privada();
    Clinea_ordenes o;
    o.publica = "/tmp/cubrel_pub";
    inicia_sin_ventana(&o);
    EXPECT_STREQ(carpeta_publica(), "/tmp/cubrel_pub");
    EXPECT_STREQ(carpeta_privada(), "/tmp/cubrel_pub"); // pub= alone names both
    o.privada = "datos_rel";
    inicia_sin_ventana(&o);
    EXPECT_EQ(std::string(carpeta_privada()), (fs::current_path() / "datos_rel").string());

    // Puts back the folders found first, so later tests in the same process see them.
    Clinea_ordenes atras;
    atras.publica = datos;
    atras.privada = privada;
    inicia_sin_ventana(&atras);
}
