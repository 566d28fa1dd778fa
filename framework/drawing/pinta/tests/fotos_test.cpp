#include "framework/drawing/pinta/fotos.h"

#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/drawing/pinta/ima.h"
#include "framework/drawing/pinta/vista.h"
#include "framework/drawing/tests/datos_prueba.h"
#include "framework/graphics/mapa.h"
#include "framework/graphics/tests/prueba.h"

namespace
{

struct Carpeta {
    std::filesystem::path p;
    Carpeta()
    {
        p = std::filesystem::temp_directory_path() /
            ("fotos_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(p);
    }
    ~Carpeta() { std::filesystem::remove_all(p); }
    std::string operator/(const std::string& n) const { return (p / n).string(); }
};

// A layer of photos: `datos` are the "x0;y0;x1;y1;" points and the texts of each photo.
void escribe_vek(const std::string& ruta, const std::string& puntos, const std::string& textos,
                 int n)
{
    std::string cuentas;
    for (int i = 0; i < n; ++i)
        cuentas += "2;";
    std::ofstream f(ruta, std::ios::binary);
    f << "VEK20020929\r\nH|0;0|||\r\n"
         "C|FOTOS|Fotos|0|24|0|0|0:0:255|0|13;0|0:0:0|255:255:255|"
         "-13,0,0,0,400,0,0,0,0,0,0,0,0,Arial,0:0:0,100,1000||\r\n"
      << "G|F|0;24;0;0|" << cuentas << "|" << puntos << "|" << textos << "\r\n";
}

QImage pinta_vista(Cdibujo& d, int ancho, int alto, const Crecv& visible)
{
    Cdibdc dc;
    EXPECT_EQ(dc.bitmap(ancho, alto, false, 96), 0);
    dc.hdc->FillRect(Crec(0, 0, ancho, alto), Cbrocha_dc{{BS_SOLID, RGB(255, 255, 255), 0}, {}});
    Cvista v(&d);
    v.dc = &dc;
    v.dispositivo = Crec(0, 0, ancho, alto);
    v.visible = visible;
    v.calcula_nivel();
    EXPECT_EQ(pinta(d, v, 0), 0);
    return imagen_mapa(dc.mapa)->copy();
}

} // namespace

// A photo is drawn with its image, upright, filling its box; one too small for the view and
// one whose file is missing stand as their outlines; the vertices of a selected line are
// numbered.
TEST(Fotos, PhotosAndNumberedSelectionMatchTheirReference)
{
    Carpeta c;
    std::filesystem::copy_file(dato_prueba("foto.png"), c / "foto.png");
    escribe_vek(c / "fotos.vek", "0;8000;8000;0;9000;8000;9050;7950;8200;7000;16200;1000;",
                "foto.png|foto.png|falta.png|", 3);
    Cdibujo d;
    ASSERT_EQ(d.importa((c / "fotos.vek").c_str(), nullptr, nullptr), 0) << ultimo_error;
    Centidad e;
    ASSERT_EQ(e.crea('L', 0, 1, 0, {{1000, 9000}, {5000, 9500}, {9000, 9000}}, nullptr), 0);
    d.seleccion.push_back(e);
    d.msel = 1;
    const QImage i = pinta_vista(d, 400, 300, {0, -1000, 16000, 11000});
    // The image's top-left pixel lands at the photo's upper-left corner.
    Cimacx foto;
    ASSERT_EQ(foto.lee(dato_prueba("foto.png").c_str()), 0);
    EXPECT_EQ(i.pixel(10, 85) & 0xFFFFFF, foto.pixel(0, 0));
    EXPECT_EQ(i.pixel(190, 265) & 0xFFFFFF, foto.pixel(3, 3));
    compara_con_png(i, "fotos.png");
    EXPECT_EQ(claves_fotos(d)[FOTOS_CACHE - 1], "foto.png");
}

// Seventeen photos: the first one loaded leaves the cache; releasing the drawing empties it.
TEST(Fotos, CacheKeepsTheSixteenLastLoaded)
{
    Carpeta c;
    std::string puntos, textos;
    for (int k = 1; k <= 17; ++k) {
        const std::string n = "f" + std::to_string(k) + ".png";
        std::filesystem::copy_file(dato_prueba("foto.png"), c / n);
        puntos += std::to_string(k * 1000) + ";1000;" + std::to_string(k * 1000 + 900) + ";0;";
        textos += n + "|";
    }
    escribe_vek(c / "m.vek", puntos, textos, 17);
    Cdibujo d;
    ASSERT_EQ(d.importa((c / "m.vek").c_str(), nullptr, nullptr), 0) << ultimo_error;
    d.mcal = 20; // photos a twentieth of the view wide are still drawn
    pinta_vista(d, 900, 50, {0, 0, 18000, 1000});
    auto claves = claves_fotos(d);
    ASSERT_EQ(claves.size(), size_t(FOTOS_CACHE));
    EXPECT_EQ(claves.front(), "f2.png");
    EXPECT_EQ(claves.back(), "f17.png");
    // Drawn again, f1 comes back in place of the oldest (f2), and so on down the line.
    pinta_vista(d, 900, 50, {0, 0, 18000, 1000});
    EXPECT_EQ(claves_fotos(d).back(), "f17.png");
    d.libera();
    EXPECT_TRUE(claves_fotos(d).empty());

    Cima ima;
    EXPECT_NE(lee_imagen(d, ima, "ninguna.png"), 0);
}
