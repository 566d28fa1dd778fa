/*
 * Tests the window-state file. lineas_ventana turns a window's state into PAN and VEN lines, and
 * graba_estado writes them with CR LF. carpeta_pantalla names the per-screen folder. lee_estado
 * turns a file back into orders plus the index of the window to close, and codigo_restaurable
 * filters view codes.
 */
#include "app/windows/nucleo/estado_ventanas.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

TEST(EstadoVentanas, LinesAreWrittenExactlyWithCrLf)
{
    // A position whose first flag is set is written with no coordinates, only the blank after the
    // code, as in "VEN 0 PLI ". v1's own position comes out as "PAN 1 ".
    Cventana_estado v0{0, {false, 10, 20, 800, 600}, {{"BUS", {false, 5, 6, 300, 200}},
                                                      {"PLI", {true}}}};
    Cventana_estado v1{1, {true}, {{"PRO7", {false, 1, 2, 3, 4}}, {"MED", {false, 0, 0, 9, 9}}}};
    std::vector<std::string> lineas;
    lineas_ventana(v0, lineas);
    lineas_ventana(v1, lineas);
    lineas.push_back("VEN 0 TRA " + texto_posicion({false, 7, 8, 100, 50}));
    CarpetaPrueba t;
    // The screen folder does not exist yet, so graba_estado creates it.
    const std::string mac = t / "Ventanas/1920x10X/ultimo.mac";
    ASSERT_EQ(graba_estado(mac.c_str(), lineas), 0) << ultimo_error;
    EXPECT_EQ(t.lee("Ventanas/1920x10X/ultimo.mac"),
              "PAN 0 10 20 800 600\r\n"
              "VEN 0 BUS 5 6 300 200\r\n"
              "VEN 0 PLI \r\n"
              "PAN 1 \r\n"
              "VEN 1 PRO7 1 2 3 4\r\n"
              "VEN 1 MED 0 0 9 9\r\n"
              "VEN 0 TRA 7 8 100 50\r\n");
    // Only the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t / "Ventanas/1920x10X"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(EstadoVentanas, ScreenFolderNames)
{
    // These names are fixed by the tests as they stand.
    EXPECT_EQ(carpeta_pantalla(1920, 1080), "1920x10X");
    EXPECT_EQ(carpeta_pantalla(1024, 768), "1024x768");
    EXPECT_EQ(carpeta_pantalla(800, 600), "800x600");
}

TEST(EstadoVentanas, ReadingFollowsTheFileAndClosesTheWindowItDoesNotName)
{
    CarpetaPrueba t;
    // Seven lines yield three orders. Lower-case "pan" is accepted, while the minimised, codeless,
    // unknown and blank lines give none. The last line ends in a bare "\n".
    t.escribe("a.mac", "pan 1 10 20 800 600\r\n"
                       "PAN 0 \r\n"          // minimised: neither placed nor named
                       "VEN 1 bus 1 2 3\r\n" // short position: zeros for the rest
                       "VEN 1\r\n"           // no code
                       "XYZ 0 1 2 3 4\r\n"
                       "\r\n"
                       "VEN 7 TEX 4 3 2 1\n");
    Clectura_estado l;
    ASSERT_EQ(lee_estado((t / "a.mac").c_str(), l), 0);
    ASSERT_EQ(l.ordenes.size(), 3u);
    EXPECT_TRUE(l.ordenes[0].ventana);
    EXPECT_EQ(l.ordenes[0].indice, 1);
    EXPECT_EQ(l.ordenes[0].posicion, "10 20 800 600");
    EXPECT_EQ(l.ordenes[1].codigo, "bus");
    const Cposicion_estado p = posicion_de_texto(l.ordenes[1].posicion);
    EXPECT_EQ((std::vector<int>{p.x, p.y, p.ancho, p.alto}), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(l.ordenes[2].indice, 1);
    // Window 0 is named only by a minimised line, so it is the one to close. In b.mac both windows
    // are placed and cierra stays -1.
    EXPECT_EQ(l.cierra, 0);

    t.escribe("b.mac", "PAN 0 1 1 1 1\r\nPAN 1 2 2 2 2\r\n");
    Clectura_estado dos;
    ASSERT_EQ(lee_estado((t / "b.mac").c_str(), dos), 0);
    EXPECT_EQ(dos.cierra, -1);
    EXPECT_NE(lee_estado((t / "falta.mac").c_str(), dos), 0);
    // Only codes that codigo_restaurable accepts are reopened from a state file.
    EXPECT_FALSE(codigo_restaurable("WEB"));
    EXPECT_FALSE(codigo_restaurable("mods"));
    EXPECT_TRUE(codigo_restaurable("MOD"));
}
