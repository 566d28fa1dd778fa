/*
 * Checks that a picture static made from layout lines keeps its image's proportions, has no image
 * when the file cannot be read, and paints the image into its window.
 */
#include "framework/ui/venS.h"

#include <QDir>
#include <QImage>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "dueno_controles.h"
#include "framework/graphics/dib.h"

TEST(venS, PictureStaticKeepsTheAspectOfItsImageAndDrawsIt)
{
    const std::string ruta = QDir::tempPath().toStdString() + "/venS_prueba_400x100.bmp";
    QImage imagen(400, 100, QImage::Format_RGB32);
    imagen.fill(QColor(200, 30, 30));
    ASSERT_TRUE(imagen.save(QString::fromStdString(ruta), "BMP"));
    const std::string lineas = "1  10:SG,'" + ruta + "',200 11:SG,'no_existe.bmp' 12:SC,'SPLITH'";
    std::unique_ptr<Ventana_dueno> v(crea_dueno(lineas.c_str(), "estatico_imagen"));
    ASSERT_TRUE(v);
    auto* g = dynamic_cast<venS*>(v->busca_id(10));
    ASSERT_NE(g->m_imagen, nullptr);
    // Asked for a width of 200, a 400 by 100 image gets a height of 200 × 100 / 400 = 50.
    EXPECT_EQ(g->m_alto_pedido, 50);
    EXPECT_EQ(dynamic_cast<venS*>(v->busca_id(11))->m_imagen, nullptr); // unreadable: no image
    const QImage c = captura(v->m_hwnd);
    const Crect_sis r = rect_ventana(g->m_hwnd);
    EXPECT_EQ(c.pixelColor(r.x + 5, r.y + 5), QColor(200, 30, 30));
}
