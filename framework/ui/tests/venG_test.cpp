/*
 * Exercises the venG plot control inside a window built from layout lines: which kind letters give
 * a painter interface, zooming and zooming back by key or by a dragged band, and printing the
 * drawn plot. Each test makes a Ventana_grafica through crea_grafica, sets the plot range with
 * pon_rango, then feeds messages straight to procesa_ventana. It then checks the zoom history, the
 * visible width, the owner's draw counter and screen grabs. The printing tests point the reports
 * folder at a temporary folder and queue answers with persona() before asking, putting the folder
 * back afterwards.
 */
#include "framework/ui/venG.h"

#include <filesystem>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/persona.h"
#include "framework/graphics/dibimp.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/sisven.h"

namespace
{

// A window that counts the plot requests and draws a black box where the data are.
class Ventana_grafica : public Cventana
{
public:
    // Each WM_ORDEN from control 200 counts as a plot request; the painter is looked up again on
    // every request, so a control answering nullptr to "GL" is counted but not drawn on.
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje == WM_ORDEN && m.id == 200) {
            ++dibujos;
            if (auto* g = static_cast<CgraficoL*>(interfaz_id(200, "GL")))
                g->rectangulo(Crec(100, 100, 300, 300), 0);
        }
        if (m.mensaje == WM_COMMAND)
            return 1;
        return 1;
    }
    int dibujos = 0;
};

// Clears the saved place of the window named "grafica" first, so a size or position left by an
// earlier run cannot change the layout; on a failed creation the window is deleted and nullptr
// returned, otherwise the caller owns it and must delete it.
Ventana_grafica* crea_grafica(const char* lineas)
{
    inigraba("vent", "grafica", "");
    auto* v = new Ventana_grafica;
    if (v->crea_ventana(nullptr, "O", "grafica", lineas, 4) != 0) {
        delete v;
        return nullptr;
    }
    v->muestra();
    espera_mostrada(v->m_hwnd);
    return v;
}

} // namespace

TEST(venG, KindSHasNoPainterAndKindLPlotsThroughTheOwner)
{
    // The three controls differ only in their kind letters; the checks that follow pin that 200
    // answers only "GL", 202 only "GD" and 201 neither.
    Ventana_grafica* v =
        crea_grafica("1  200:GLb2,,:::300,:m::300  201:G,,:::50,:m::50  202:GD,,:::50,:m::50");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->interfaz_id(201, "GL"), nullptr);
    EXPECT_EQ(v->interfaz_id(201, "GD"), nullptr);
    auto* g = static_cast<CgraficoL*>(v->interfaz_id(200, "GL"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(v->interfaz_id(200, "GD"), nullptr);
    EXPECT_EQ(v->interfaz_id(202, "GL"), nullptr);
    EXPECT_NE(v->interfaz_id(202, "GD"), nullptr);
    // Setting the range makes the control ask its owner to plot, which reaches
    // Ventana_grafica::mensaje and raises dibujos; the wait gives that request time to arrive.
    g->pon_rango(Crec(0, 0, 400, 400), true, -1);
    EXPECT_TRUE(espera_hasta([&] { return v->dibujos > 0; }));
    QImage img = captura(v->m_hwnd);
    EXPECT_FALSE(img.isNull());
    delete v;
}

TEST(venG, KeysZoomAndZoomBack)
{
    Ventana_grafica* v = crea_grafica("1  200:GL,,:::300,:m::300");
    ASSERT_NE(v, nullptr);
    auto* g = static_cast<CgraficoL*>(v->interfaz_id(200, "GL"));
    ASSERT_NE(g, nullptr);
    // A range of 1000 by 1000 leaves room to zoom in; the width is taken before any key so both
    // the zoom and its undo can be compared with it.
    g->pon_rango(Crec(0, 0, 1000, 1000), false, -1);
    int32_t antes = g->visible().ancho();
    ASSERT_GT(antes, 0);
    Ccontrol* c = v->busca_id(200);
    Cmensaje ins(c->m_hwnd, WM_KEYDOWN, VK_INSERT, 0, 200);
    c->procesa(ins); // a control answers its parent's records; the window procedure its own
    dynamic_cast<venG*>(c)->procesa_ventana(ins);
    EXPECT_EQ(g->historia(), 1u);
    EXPECT_LT(g->visible().ancho(), antes);
    // 'P' undoes the last zoom: the history drops back to 0 and the width returns to exactly its
    // earlier value.
    Cmensaje p(c->m_hwnd, WM_KEYDOWN, 'P', 0, 200);
    dynamic_cast<venG*>(c)->procesa_ventana(p);
    EXPECT_EQ(g->historia(), 0u);
    EXPECT_EQ(g->visible().ancho(), antes);
    delete v;
}

TEST(venG, PrintsTheDrawnPlotAfterAsking)
{
    namespace fs = std::filesystem;
    fs::path carpeta = fs::temp_directory_path() / ("venG_" + std::to_string(::getpid()));
    fs::create_directories(carpeta);
    const std::string informes = carpeta_informes() ? carpeta_informes() : "";
    pon_carpeta_informes(carpeta.string().c_str());
    Ventana_grafica* v = crea_grafica("1  200:GL,,:::300,:m::200");
    ASSERT_NE(v, nullptr);
    auto* g = static_cast<CgraficoL*>(v->interfaz_id(200, "GL"));
    ASSERT_NE(g, nullptr);
    g->pon_rango(Crec(0, 0, 400, 400), true, -1);
    int antes = v->dibujos;
    fs::path salida = carpeta / "grafico.pdf";
    // The print is expected to write its file at this path, which is checked once the key has been
    // handled.
    destino_pendiente() = salida.string();
    persona().agrega_respuesta(1); // "Dibujado"
    auto* c = dynamic_cast<venG*>(v->busca_id(200));
    Cmensaje i(c->m_hwnd, WM_KEYDOWN, 'I', 0, 200);
    // 'I' asks a question that the one queued answer settles, as the empty queue afterwards shows,
    // and making the page has the owner draw again.
    c->procesa_ventana(i);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    EXPECT_GT(v->dibujos, antes); // the owner drew again for the page
    EXPECT_TRUE(fs::exists(salida));
    EXPECT_GT(fs::file_size(salida), 500u);
    delete v;
    pon_carpeta_informes(informes.c_str());
    fs::remove_all(carpeta);
}

namespace
{

// Packs a point the way mouse messages carry it: x in the low 16 bits and y in the high 16, each
// masked so a negative value wraps; (40, 50) gives 50 × 65536 + 40 = 3276840.
std::intptr_t punto_g(int x, int y)
{
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}

// Dotted black pixels of the band along a row of the grab, between two columns.
int puntos_negros(const QImage& img, int y, int x0, int x1)
{
    // Pixels with a grey level under 60 count as black; both end columns are included and the scan
    // stops at the image's right edge.
    int n = 0;
    for (int x = x0; x <= x1 && x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 60)
            ++n;
    return n;
}

} // namespace

TEST(venG, RubberBandIsDrawnWhileDraggingAndEscapeCancelsTheZoom)
{
    Ventana_grafica* v = crea_grafica("1  200:GL,,:::300,:m::300  201:S,'',,:::120");
    ASSERT_NE(v, nullptr);
    auto* g = static_cast<CgraficoL*>(v->interfaz_id(200, "GL"));
    ASSERT_NE(g, nullptr);
    g->pon_rango(Crec(0, 0, 1000, 1000), false, -1);
    auto* c = dynamic_cast<venG*>(v->busca_id(200));
    // With this id the drag writes its diagonal into static 201, which is read back once the band
    // is shown.
    c->m_id_coordenadas = 201;
    auto envia = [&](std::uint32_t msg, std::uintptr_t w, int x, int y) {
        Cmensaje m(c->m_hwnd, msg, w, punto_g(x, y), 200);
        c->procesa_ventana(m);
    };
    // Drag from (40, 50) to (200, 170), then Escape: the band shows, nothing zooms.
    envia(WM_LBUTTONDOWN, MK_LBUTTON, 40, 50);
    envia(WM_MOUSEMOVE, MK_LBUTTON, 200, 170);
    procesa_pendientes();
    QImage con_banda = captura(c->m_hwnd);
    ASSERT_FALSE(con_banda.isNull());
    EXPECT_GT(puntos_negros(con_banda, 50, 40, 200), 20) << "the band's top edge";
    EXPECT_FALSE(std::string(v->texto_id(201)).empty()) << "the drag's diagonal";
    Cmensaje escape(c->m_hwnd, WM_KEYDOWN, VK_ESCAPE, 0, 200);
    // Escape before the button comes up drops the drag, so the release that follows zooms nothing
    // and the history stays at 0.
    c->procesa_ventana(escape);
    envia(WM_LBUTTONUP, 0, 200, 170);
    EXPECT_EQ(g->historia(), 0u);
    procesa_pendientes();
    EXPECT_LT(puntos_negros(captura(c->m_hwnd), 50, 40, 200), 5) << "the band is gone";
    // The same drag released zooms into the band.
    const int32_t antes = g->visible().ancho();
    envia(WM_LBUTTONDOWN, MK_LBUTTON, 40, 50);
    envia(WM_MOUSEMOVE, MK_LBUTTON, 200, 170);
    envia(WM_LBUTTONUP, 0, 200, 170);
    EXPECT_EQ(g->historia(), 1u);
    EXPECT_LT(g->visible().ancho(), antes);
    delete v;
}

TEST(venG, ConfiguraOpensThePrintConfigurationAndAsksAgain)
{
    namespace fs = std::filesystem;
    fs::path carpeta = fs::temp_directory_path() / ("venG_cfg_" + std::to_string(::getpid()));
    fs::create_directories(carpeta);
    const std::string informes = carpeta_informes() ? carpeta_informes() : "";
    pon_carpeta_informes(carpeta.string().c_str());
    Ventana_grafica* v = crea_grafica("1  200:GL,,:::300,:m::200");
    ASSERT_NE(v, nullptr);
    auto* g = static_cast<CgraficoL*>(v->interfaz_id(200, "GL"));
    g->pon_rango(Crec(0, 0, 400, 400), true, -1);
    fs::path salida = carpeta / "grafico.pdf";
    destino_pendiente() = salida.string();
    {
        // The queued answers are taken in order: 2 picks Configura, the dialog tagged "impcnf" is
        // closed with 0, and the question asked again gets 0.
        Cguion guion;
        persona().agrega_respuesta(2);                    // "Configura"
        persona().agrega_respuesta(0, nullptr, "impcnf"); // the configuration dialog, closed
        persona().agrega_respuesta(0);                    // then "Volcado"
        auto* c = dynamic_cast<venG*>(v->busca_id(200));
        // imprime returns 0 when the print went through; ultimo_error is shown if it did not.
        EXPECT_EQ(c->imprime(true, false), 0) << ultimo_error;
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    }
    EXPECT_TRUE(fs::exists(salida));
    bool cni = false; // the configuration dialog worked on a saved configuration
    for (const auto& e : fs::directory_iterator(carpeta))
        cni = cni || e.path().extension() == ".cni";
    EXPECT_TRUE(cni);
    delete v;
    pon_carpeta_informes(informes.c_str());
    fs::remove_all(carpeta);
}
