/*
 * Exercises the Cima script object (Cbasima): its answers when empty, reading, drawing and
 * measuring a PNG from disk, copying from other objects, loading DXF text, the clipboard round
 * trip through PNG bytes, and failure once the script stops. Scripts run through Chost_graficos,
 * where f turns a thrown script error into 'E'.
 */
#include "framework/script/graficos/basima.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/graphics/tests/prueba.h"
#include "framework/script/graficos/tests/host_prueba.h"

namespace fs = std::filesystem;

namespace
{

// A 40 x 20 blue PNG in a folder of its own, removed with the object.
struct Cfoto {
    Cfoto()
    {
        // The process id keeps the folder apart from other runs of the test binary going on at the
        // same time.
        carpeta = fs::temp_directory_path() / ("basima_" + std::to_string(::getpid()));
        fs::create_directories(carpeta);
        QImage i(40, 20, QImage::Format_RGB32);
        i.fill(Qt::blue);
        ruta = (carpeta / "foto.png").string();
        i.save(QString::fromStdString(ruta));
    }
    ~Cfoto() { fs::remove_all(carpeta); }
    fs::path carpeta;
    std::string ruta;
};

// A line from (0, 0) to (10, 5) in DXF text.
constexpr const char* DXF_LINEA = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n"
                                  "11\n10\n21\n5\n31\n0\n0\nENDSEC\n0\nEOF\n";

} // namespace

TEST(Cbasima, NewImageIsEmptyAndDrawsNothing)
{
    Chost_graficos host;
    // An empty image reports tip 0 and no size, yet vectorial 1. Both sign members answer 1
    // without arguments, and they throw when given one, as tip does.
    EXPECT_EQ(host.valor(PRELUDIO +
                         "var i = Cima(); [i.tip(), i.ancho(), i.alto(), i.vectorial(),"
                         " i.planos(), i.esdib(), i.esdibima(), i.rotulo(),"
                         " f(function(){return i.esdib(1);}), f(function(){return i.tip(1);})"
                         "].join(',')"),
              "0,0,0,1,0,1,1,,E,E");
    Ref<Cbasima> ima(new Cbasima(&host));
    Cdibdc dc;
    lienzo_blanco(dc, 20, 20);
    EXPECT_EQ(ima->alto_para_ancho(dc, 100), 0);
    EXPECT_EQ(ima->dibuja(dc, Crec(0, 0, 20, 20)), 0);
    EXPECT_TRUE(caja_tinta(imagen_de(dc)).isEmpty());
}

TEST(Cbasima, ReadsDrawsAndMeasuresAPicture)
{
    Cfoto foto;
    Chost_graficos host;
    Ref<Cbasima> ima(new Cbasima(&host));
    ASSERT_EQ(ima->lee(foto.ruta.c_str()), 0) << ultimo_error;
    Cdibdc dc;
    lienzo_blanco(dc, 100, 100);
    // The picture is 40 x 20, so alto_proporcional gives 20 / 40 x 100 = 50.
    EXPECT_EQ(ima->alto_para_ancho(dc, 100), 50);
    ima->dibuja(dc, Crec(10, 10, 90, 50));
    // Point (50, 30) falls inside the drawn rectangle and is painted blue, while (50, 60) lies
    // outside it and stays white.
    EXPECT_EQ(pixel(dc, 50, 30), RGB(0, 0, 255));
    EXPECT_TRUE(blanco(dc, 50, 60));
    // A number where a path is expected and filtra without arguments both throw. A failed read of
    // a missing file returns nonzero and leaves the image empty, so tip goes back to 0.
    EXPECT_EQ(host.valor(PRELUDIO + "var i = Cima(); [i.lee('" + foto.ruta +
                         "'), i.tip(), i.ancho(),"
                         " i.alto(), i.vectorial(), i.planos() > 0,"
                         " i.graba('" +
                         (foto.carpeta / "copia.jpg").string() +
                         "'),"
                         " f(function(){return i.lee(3);}), f(function(){return i.filtra();}),"
                         " i.lee('" +
                         (foto.carpeta / "no.png").string() +
                         "') != 0,"
                         " i.tip()].join(',')"),
              "0,1,40,20,0,true,0,E,E,true,0");
    EXPECT_TRUE(fs::exists(foto.carpeta / "copia.jpg"));
}

TEST(Cbasima, CopiesOnlyFromImagesAndLoadsDxfText)
{
    Cfoto foto;
    Chost_graficos host;
    Variant texto = Variant::de_texto(DXF_LINEA);
    // Only another image can be copied: a drawing or a number throws, and the failed copies leave
    // the width read earlier at 40.
    EXPECT_EQ(host.valor(PRELUDIO + "var i = Cima(); i.lee('" + foto.ruta +
                         "'); var j = Cima();"
                         "var d = Cvek();"
                         "[j.copia(i), j.ancho(), f(function(){return j.copia(d);}),"
                         " f(function(){return j.copia(1);}), j.ancho()].join(',')"),
              "0,40,E,E,40");
    host.limpia_error();
    // filtra on an empty image returns nonzero instead of throwing, and it records its message in
    // ultimo_error.
    EXPECT_EQ(host.valor("var k = Cima(); var r = k.filtra('gris'); r != 0"), "1");
    EXPECT_STREQ(ultimo_error, "No hay imagen donde aplicar filtro");
    Ref<Cbasima> ima(new Cbasima(&host));
    Variant r;
    std::vector<Variant> args{texto};
    // Member 4 is called directly with the DXF text as its single argument. Its own return value
    // comes back in r, apart from the dispatch status.
    ASSERT_EQ(ima->invoca(4, DISPATCH_METHOD, Parametros{args}, &r, nullptr), S_OK);
    EXPECT_EQ(r.i4(), 0) << ultimo_error;
    EXPECT_NE(ima->imagen.tipo, IMA_VACIA);
    EXPECT_EQ(ima->imagen.es_vectorial(), 1);
    Cdibdc dc;
    // The line is 10 wide and 5 high, so width 100 gives 5 / 10 x 100 = 50.
    EXPECT_EQ(ima->alto_para_ancho(dc, 100), 50);
}

TEST(Cbasima, ClipboardCarriesRasterPicturesAsPng)
{
    Cfoto foto;
    Chost_graficos host;
    // Emptying the clipboard first makes the argumentless lee fail with the clipboard message.
    QGuiApplication::clipboard()->clear();
    host.limpia_error();
    EXPECT_EQ(host.valor("var v = Cima(); v.lee() != 0"), "1");
    EXPECT_STREQ(ultimo_error, "No hay imágenes en el portapapeles");
    // graba without a path puts the picture on the clipboard, which must then offer image/png.
    ASSERT_EQ(host.valor("var i = Cima(); i.lee('" + foto.ruta + "'); i.graba()"), "0");
    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->hasFormat("image/png"));
    EXPECT_EQ(host.valor("var j = Cima(); [j.lee(), j.tip(), j.ancho(), j.alto()].join(',')"),
              "0,1,40,20");
    // Another program's picture (no PNG bytes) is taken too.
    QImage otra(8, 4, QImage::Format_RGB32);
    otra.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(otra);
    EXPECT_EQ(host.valor("var k = Cima(); [k.lee(), k.ancho()].join(',')"), "0,8");
    // Vector pictures do not travel by the clipboard.
    host.limpia_error();
    // The C++ text holds backslash-n pairs, so the script literal, not C++, turns them into line
    // breaks.
    EXPECT_EQ(host.valor("var m = Cima(); m.dxflee('" +
                         std::string("0\\nSECTION\\n2\\nENTITIES\\n0\\n"
                                     "LINE\\n8\\n0\\n10\\n0\\n20\\n0\\n"
                                     "11\\n10\\n21\\n5\\n0\\nENDSEC\\n"
                                     "0\\nEOF\\n") +
                         "'); m.graba() != 0"),
              "1");
    EXPECT_STREQ(ultimo_error, "Las imágenes vectoriales no pasan por el portapapeles");
}

TEST(Cbasima, AStoppedScriptFailsEveryMember)
{
    Chost_graficos host;
    Ref<Cbasima> ima(new Cbasima(&host));
    Variant r;
    // Member 10 answers S_OK while the script runs. After salir ends the script, that member and
    // the sign member 999 both return E_FAIL.
    EXPECT_EQ(ima->invoca(10, DISPATCH_METHOD, Parametros{}, &r, nullptr), S_OK);
    ASSERT_EQ(host.ejecuta("salir(5);", "prueba"), 0);
    EXPECT_EQ(ima->invoca(10, DISPATCH_METHOD, Parametros{}, &r, nullptr), E_FAIL);
    EXPECT_EQ(ima->invoca(999, DISPATCH_METHOD, Parametros{}, &r, nullptr), E_FAIL);
}
