// The preview driven by synthetic keys while the report runs inside its event loop.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/graphics/dibimp.h"
#include "framework/script/informes/Cscrimp.h"
#include "framework/script/informes/previa.h"
#include "framework/sys/programa.h"

namespace fs = std::filesystem;

namespace
{

Cpreliminar* ventana()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "pagpre" && w->isVisible())
            return dynamic_cast<Cpreliminar*>(w);
    return nullptr;
}

void tecla(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Colours of a grab (a blank page has one or two).
int colores(const QImage& img)
{
    std::vector<QRgb> vistos;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            QRgb c = img.pixel(x, y);
            if (std::find(vistos.begin(), vistos.end(), c) == vistos.end())
                vistos.push_back(c);
            if (vistos.size() > 20)
                return 20;
        }
    return static_cast<int>(vistos.size());
}

// Each step runs once the preview waits on the page it expects; the steps run in order.
struct Paso {
    int pagina;
    std::function<void(Cpreliminar&)> accion;
};

int corre_con_pasos(std::vector<Paso> pasos, int32_t* paginas, const fs::path& carpeta)
{
    size_t siguiente = 0;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        Cpreliminar* v = ventana();
        if (!v || siguiente >= pasos.size() || v->actual() != pasos[siguiente].pagina)
            return;
        pasos[siguiente++].accion(*v);
    });
    reloj.start(20);
    Cscrimp host;
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    std::string imagen = (carpeta / "imagen.png").string();
    img.save(QString::fromStdString(imagen));
    std::string pre = "var destino=0; var imagen='" + imagen + "';";
    std::string guion = std::string(DATOS_INFORMES) + "/prueba.xjs";
    int r = host.ejecuta_informe(guion.c_str(), nullptr, pre.c_str(), paginas, guion.c_str());
    reloj.stop();
    EXPECT_EQ(siguiente, pasos.size()) << "steps left undone";
    return r;
}

} // namespace

class Previa : public testing::Test
{
protected:
    void SetUp() override
    {
        carpeta = fs::temp_directory_path() /
                  ("previa_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
        pon_carpeta_informes(carpeta.string().c_str());
        pon_fabrica_previa(crea_preliminar);
    }
    void TearDown() override
    {
        pon_fabrica_previa(nullptr);
        if (!std::getenv("CUBREL_GUARDA_INFORMES"))
            fs::remove_all(carpeta);
    }
    fs::path carpeta;
};

TEST_F(Previa, KeysMoveThroughThePagesAsTheReportRuns)
{
    std::vector<int> grabadas;
    QImage primera, ultima;
    std::vector<Paso> pasos = {
        {1, [&](Cpreliminar& v) {
             primera = v.grab().toImage();
             primera.save(QString::fromStdString((carpeta / "pagina1.png").string()));
             tecla(&v, Qt::Key_PageDown); // the report goes on to page 2
         }},
        {2, [&](Cpreliminar& v) {
             grabadas.push_back(v.grabada());
             tecla(&v, Qt::Key_Home); // back to page 1, the report still waits
         }},
        {1, [&](Cpreliminar& v) {
             grabadas.push_back(v.grabada());
             tecla(&v, Qt::Key_End); // runs the report to its end
         }},
        {3, [&](Cpreliminar& v) {
             grabadas.push_back(v.grabada());
             ultima = v.grab().toImage();
             ultima.save(QString::fromStdString((carpeta / "ultima.png").string()));
             tecla(&v, Qt::Key_Escape);
         }},
    };
    int32_t paginas = 0;
    ASSERT_EQ(corre_con_pasos(pasos, &paginas, carpeta), 0) << ultimo_error;
    EXPECT_EQ(paginas, 3);
    EXPECT_EQ(grabadas, (std::vector<int>{2, 2, 3}));
    EXPECT_GT(colores(primera), 3); // text, rules and the page on the grey ground
    EXPECT_GT(colores(ultima), 3);
}

TEST_F(Previa, ClosingStopsTheReport)
{
    std::vector<Paso> pasos = {
        {1, [&](Cpreliminar& v) { tecla(&v, Qt::Key_Escape); }},
    };
    int32_t paginas = 0;
    corre_con_pasos(pasos, &paginas, carpeta);
    EXPECT_EQ(paginas, 1); // the report never laid out page 2
}

TEST_F(Previa, PrintsTheSheetShownAfterAskingAndKeepsTheZoomMode)
{
    fs::path hoja = carpeta / "hoja.pdf";
    std::vector<Paso> pasos = {
        {1, [&](Cpreliminar& v) { tecla(&v, Qt::Key_PageDown); }},
        {2, [&](Cpreliminar& v) {
             tecla(&v, Qt::Key_3);
             EXPECT_EQ(v.modo(), 3);
             destino_pendiente() = hoja.string(); // the job prints into this file
             persona().agrega_respuesta(0);       // "¿Quiere imprimir la hoja actual?"
             tecla(&v, Qt::Key_I);
             tecla(&v, Qt::Key_Escape);
         }},
    };
    int32_t paginas = 0;
    corre_con_pasos(pasos, &paginas, carpeta);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    ASSERT_TRUE(fs::exists(hoja));
    EXPECT_GT(fs::file_size(hoja), 1000u);
}
