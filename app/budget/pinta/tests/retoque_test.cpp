/*
 * Tests rota_grafico and regraba_grafico with JPEGs made by Qt, with the graphics table's folder
 * set to the fixture's directory so that linked files can be written there. One test checks that
 * an embedded graphic stays embedded and that its previews follow the rotation. The other checks
 * that a linked graphic is rewritten in its file and that a path leaving the folder is refused.
 */
#include "app/budget/pinta/retoque.h"

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/graficos.h"
#include "app/budget/pinta/rasterizador_qt.h"
#include "app/budget/pinta/tests/graficos_qt_prueba.h"
#include "app/budget/tests/proyecto_prueba.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/diapositiva.h"

namespace
{

Clis jpeg_qt(int ancho, int alto)
{
    return lis_de(imagen_qt(ancho, alto, "JPEG", qRgb(10, 120, 200)));
}

QSize tamano(const Clis& l)
{
    // Bytes that cannot be decoded give a null image, whose size is 0 x 0.
    QImage img;
    img.loadFromData(reinterpret_cast<const uchar*>(l.datos()), l.numero());
    return img.size();
}

} // namespace

class Retoque : public Cgraficos_qt
{
protected:
    void SetUp() override
    {
        Cgraficos_qt::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The table's folder is where bare file names of linked graphics are written.
        gra->pon_carpeta(m_dir.string());
    }
};

TEST_P(Retoque, QuarterTurnStoresAgainAndRebuildsThePreviews)
{
    const int32_t g = importa_grafico("0001", *gra, "0001.jpg", jpeg_qt(2000, 1000), 0, nullptr);
    ASSERT_GT(g, 0) << ultimo_error;
    // The default link mode must not turn the embedded graphic into a dangling link.
    gra->pon_vinculo_defecto(VINCULO_RUTA);
    ASSERT_EQ(rota_grafico(*gra, g, 90), 0) << ultimo_error;
    EXPECT_EQ(gra->vinculo(g), VINCULO_INCRUSTADO);
    EXPECT_STREQ(gra->texto_clave1(g), "0001.jpg");
    Clis ima(1), med(1), pul(1);
    ASSERT_EQ(gra->lee_imagen(g, ima), 0);
    // A quarter turn swaps the sides: 2000 x 1000 becomes 1000 x 2000, the medium becomes 200 x
    // 400, and the slide becomes 48 x 96.
    EXPECT_EQ(tamano(ima), QSize(1000, 2000));
    ASSERT_EQ(gra->lee_media(g, med), 0);
    EXPECT_EQ(tamano(med), QSize(200, 400));
    ASSERT_EQ(gra->lee_diapositiva(g, pul), 0);
    Cdiapositiva d;
    ASSERT_EQ(d.lee(pul), 0);
    EXPECT_EQ(d.estado, 1);
    EXPECT_EQ(d.ancho, 48);
    EXPECT_EQ(d.alto, 96);
    EXPECT_EQ(d.ancho_total, 1000);
}

TEST_P(Retoque, LinkedGraphicsAreRewrittenInTheirFile)
{
    // On a server database the graphics folder is not a directory, so linked files cannot be
    // checked.
    if (es_pg())
        GTEST_SKIP() << "the graphics folder of a server database is not a file's folder";
    const Clis bytes = jpeg_qt(300, 200);
    {
        // The stream is closed at the end of its block, so the file is complete before it is
        // imported.
        std::ofstream f(m_dir / "L.jpg", std::ios::binary);
        f.write(bytes.datos(), bytes.numero());
    }
    const int32_t g = importa_archivo_grafico(nullptr, (m_dir / "L.jpg").c_str(), *gra, nullptr,
                                              VINCULO_RUTA);
    ASSERT_GT(g, 0) << ultimo_error;
    ASSERT_EQ(rota_grafico(*gra, g, 270), 0) << ultimo_error;
    EXPECT_EQ(gra->vinculo(g), VINCULO_RUTA);
    std::string nombre;
    Clis datos(1);
    ASSERT_EQ(nombre_grafico(*gra, g, nombre, datos, GRAFICO_COMPLETO), 0) << ultimo_error;
    // A 270-degree turn of a 300 x 200 picture gives 200 x 300 in the linked file.
    EXPECT_EQ(tamano(datos), QSize(200, 300));
    // A relative path that climbs out of the folder must be refused.
    EXPECT_NE(regraba_grafico(*gra, g, "../fuera.jpg", datos), 0);
}

MOTORES_BD(Retoque);
