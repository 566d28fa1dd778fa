// The preview window driven by synthetic keys while the report runs inside its modal loop.
#include "framework/script/informes/previa.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/dibimp.h"
#include "framework/script/informes/Cscrimp.h"
#include "framework/sys/programa.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"

namespace fs = std::filesystem;

namespace
{

// The preview of the report running now (the factory below records it).
Cpreliminar* g_previa = nullptr;
std::string g_carpeta_paginas;

std::unique_ptr<Cvista_previa> fabrica_prueba(Cimp& dispositivo)
{
    std::unique_ptr<Cvista_previa> v = crea_preliminar(dispositivo);
    g_previa = dynamic_cast<Cpreliminar*>(v.get());
    if (g_previa)
        g_carpeta_paginas = fs::path(a_utf8(g_previa->archivo_pagina(1))).parent_path();
    return v;
}

// A key as the person types it, to the control with the focus (the window when none).
void tecla(Cpreliminar& v, int k)
{
    Hventana destino = foco_actual();
    if (!destino || !es_descendiente(destino, v.m_hwnd))
        destino = v.m_hwnd;
    QWidget* w = widget_ventana(destino);
    ASSERT_NE(w, nullptr);
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

QImage captura(Cpreliminar& v)
{
    QWidget* w = widget_ventana(v.m_hwnd);
    return w ? w->grab().toImage() : QImage();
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

// Each step runs once the preview shows the page it expects; the steps run in order.
struct Paso {
    int pagina;
    std::function<void(Cpreliminar&)> accion;
};

} // namespace

class Previa : public testing::Test
{
protected:
    void SetUp() override
    {
        // CUBREL_GUARDA_INFORMES=folder keeps the grabs there to look at.
        const char* guarda = std::getenv("CUBREL_GUARDA_INFORMES");
        carpeta = (guarda && *guarda ? fs::path(guarda) : fs::temp_directory_path()) /
                  ("previa_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
        pon_carpeta_informes(carpeta.string().c_str());
        pon_fabrica_previa(fabrica_prueba);
        pon_modo_respuestas(Cmodo_respuestas::persona); // the test is the person
    }
    void TearDown() override
    {
        pon_modo_respuestas(Cmodo_respuestas::guion);
        pon_fabrica_previa(nullptr);
        g_previa = nullptr;
        if (!std::getenv("CUBREL_GUARDA_INFORMES"))
            fs::remove_all(carpeta);
    }

    int corre_con_pasos(std::vector<Paso> pasos, int32_t* paginas)
    {
        size_t siguiente = 0;
        QTimer reloj;
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            Cpreliminar* v = g_previa;
            if (!v || siguiente >= pasos.size() || v->actual() != pasos[siguiente].pagina ||
                !ventana_visible(v->m_hwnd))
                return;
            pasos[siguiente++].accion(*v);
        });
        reloj.start(20);
        // A step the test fails to reach must not hang the run.
        QTimer vigia;
        vigia.setSingleShot(true);
        QObject::connect(&vigia, &QTimer::timeout, [] {
            if (g_previa)
                g_previa->cierra_previa();
        });
        vigia.start(20000);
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

    fs::path carpeta;
};

TEST_F(Previa, KeysMoveThroughThePagesKeptOnDisk)
{
    std::vector<int> grabadas;
    QImage primera, otra_vez_primera, ultima;
    std::vector<Paso> pasos = {
        {1,
         [&](Cpreliminar& v) {
             primera = captura(v);
             primera.save(QString::fromStdString((carpeta / "pagina1.png").string()));
             tecla(v, Qt::Key_PageDown); // the report goes on to page 2
         }},
        {2,
         [&](Cpreliminar& v) {
             grabadas.push_back(v.grabada());
             EXPECT_TRUE(fs::exists(fs::path(a_utf8(v.archivo_pagina(1)))));
             tecla(v, Qt::Key_Home); // back to page 1, read from its file; the report waits
         }},
        {1,
         [&](Cpreliminar& v) {
             grabadas.push_back(v.grabada());
             otra_vez_primera = captura(v);
             tecla(v, Qt::Key_End); // runs the report to its end
         }},
        {3,
         [&](Cpreliminar& v) {
             grabadas.push_back(v.grabada());
             ultima = captura(v);
             ultima.save(QString::fromStdString((carpeta / "ultima.png").string()));
             tecla(v, Qt::Key_Escape);
         }},
    };
    int32_t paginas = 0;
    ASSERT_EQ(corre_con_pasos(pasos, &paginas), 0) << ultimo_error;
    EXPECT_EQ(paginas, 3);
    EXPECT_EQ(grabadas, (std::vector<int>{2, 2, 3}));
    EXPECT_GT(colores(primera), 3); // text, rules and the page on the grey ground
    EXPECT_GT(colores(ultima), 3);
    EXPECT_EQ(primera, otra_vez_primera); // the page read back looks as it did
    EXPECT_NE(primera, ultima);
    // The window and its private folder of pages are gone with the report.
    EXPECT_FALSE(g_carpeta_paginas.empty());
    EXPECT_FALSE(fs::exists(g_carpeta_paginas));
}

TEST_F(Previa, ClosingStopsTheReport)
{
    std::vector<Paso> pasos = {
        {1, [&](Cpreliminar& v) { tecla(v, Qt::Key_Escape); }},
    };
    int32_t paginas = 0;
    corre_con_pasos(pasos, &paginas);
    EXPECT_EQ(paginas, 1); // the report never laid out page 2
}

TEST_F(Previa, PrintsTheSheetShownAfterAskingAndKeepsTheZoomMode)
{
    fs::path hoja = carpeta / "hoja.pdf";
    std::vector<Paso> pasos = {
        {1, [&](Cpreliminar& v) { tecla(v, Qt::Key_PageDown); }},
        {2,
         [&](Cpreliminar& v) {
             v.pon_modo(3);
             EXPECT_EQ(v.modo(), 3);
             destino_pendiente() = hoja.string(); // the job prints into this file
             pon_modo_respuestas(Cmodo_respuestas::guion);
             persona().agrega_respuesta(0); // "¿Quiere imprimir la hoja actual?"
             v.imprime_hoja();
             pon_modo_respuestas(Cmodo_respuestas::persona);
             tecla(v, Qt::Key_Escape);
         }},
    };
    int32_t paginas = 0;
    corre_con_pasos(pasos, &paginas);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    ASSERT_TRUE(fs::exists(hoja));
    EXPECT_GT(fs::file_size(hoja), 1000u);
    Cpreliminar otra(Crec(0, 0, 100, 100), Crec(0, 0, 100, 100), 0, "");
    EXPECT_EQ(otra.modo(), 3); // the next preview opens with the mode chosen
}
