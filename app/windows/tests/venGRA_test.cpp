// The graphics panel on a real project: files dropped as a URI list, the previews they get,
// reordering by a drop on the first cell, paste from the clipboard, the utilities page's
// messages and searches, the reduced layout, and the look of both layouts.
#include "app/windows/venGRA.h"

#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/graficos.h"
#include "app/db/consultas.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/venDOC.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/graphics/imacx.h"
#include "framework/sys/diapositiva.h"
#include "framework/sys/regini.h"
#include "framework/sys/tests/carpeta_prueba.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "platform/ado/Valor.h"

namespace
{

// Writes an RGB32 picture of ancho x alto in the given format. ASSERT_TRUE needs this void return,
// and a failed save ends only this helper, so the caller's own checks on the file then fail.
void guarda(const std::filesystem::path& p, int ancho, int alto, QRgb color, const char* formato)
{
    QImage img(ancho, alto, QImage::Format_RGB32);
    // After the fill, row i+k of the band gets a white pixel at column i*ancho/alto mod ancho, for
    // k below max(1, alto/20). For 2000 x 1000 that is column 2i over 50 rows. For 150 x 100 it is
    // column 1.5i rounded down over 5 rows, so pixel (75, 10) of that picture keeps the fill
    // colour.
    img.fill(color);
    // A diagonal band, so that thumbnails show something besides a flat colour.
    for (int i = 0; i < std::min(ancho, alto); ++i)
        for (int k = 0; k < std::max(1, alto / 20); ++k)
            if (i + k < alto)
                img.setPixel(i * ancho / alto % ancho, i + k, qRgb(255, 255, 255));
    ASSERT_TRUE(img.save(QString::fromStdString(p.string()), formato));
}

// Decodes a blob as a picture, with the format found from its bytes, and gives its size. A blob
// that does not decode gives the null image's size, so any size check made with it fails.
QSize tamano(const Clis& l)
{
    QImage img;
    img.loadFromData(reinterpret_cast<const uchar*>(l.datos()), l.numero());
    return img.size();
}

// A drop of files on a widget as another program makes it: enter, then drop.
void suelta(QWidget* w, const std::vector<std::filesystem::path>& archivos)
{
    // The mime data can live on the stack because sendEvent delivers both events synchronously.
    QMimeData m;
    QList<QUrl> urls;
    for (const auto& a : archivos)
        urls << QUrl::fromLocalFile(QString::fromStdString(a.string()));
    // setUrls stores the local-file URLs as a text/uri-list.
    m.setUrls(urls);
    // Both events carry a copy action at (5, 5), a point inside the target widget, and the enter
    // comes before the drop.
    QDragEnterEvent entra(QPoint(5, 5), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &entra);
    QDropEvent suelta(QPointF(5, 5), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &suelta);
}

// Gives the graphic ids related to concept c in rcg, ordered by their pos column, so the vector
// follows the order the panel keeps.
std::vector<int32_t> graficos_concepto(Cpresupuesto& doc, int32_t c)
{
    Clis l(4);
    const ado::Valor p[] = {ado::Valor(c)};
    // This is EXPECT rather than ASSERT because the helper returns a value: a failed query is
    // recorded and a short or empty vector comes back.
    EXPECT_EQ(consulta_enteros("select gra from rcg where con=? order by pos", doc, l, p), 0);
    std::vector<int32_t> v;
    for (int i = 0; i < l.numero(); ++i)
        v.push_back(*l.elemento<int32_t>(i));
    return v;
}

// A grab of the panel against a reference of the window tests' data ("" when they match).
std::string compara_grafico(venGRA& g, const char* nombre)
{
    // The reference folder is switched to DATOS_VENTANAS only for this grab, and the previous
    // value is put back afterwards; a variable that was unset comes back set to an empty string.
    const char* antes = std::getenv("CUBREL_DATOS_PRUEBA");
    const std::string guardado = antes ? antes : "";
    setenv("CUBREL_DATOS_PRUEBA", DATOS_VENTANAS, 1);
    // Pending events are processed first, so the grab shows the panel after its last repaint.
    procesa_pendientes();
    // 0.04 is the tolerance passed to the comparison; a non-empty result describes the mismatch.
    const std::string r = compara_con_referencia(captura(g.m_hwnd), nombre, 0.04);
    setenv("CUBREL_DATOS_PRUEBA", guardado.c_str(), 1);
    return r;
}

// A minimal DXF: one ENTITIES section holding two lines that cross, from (0,0) to (200,100) and
// from (0,100) to (200,0), and a circle, each with its own colour group. It is enough for the
// import to make the SVG preview that is checked later.
const char DXF_GRA[] = "0\nSECTION\n2\nENTITIES\n"
                       "0\nLINE\n8\n0\n62\n1\n10\n0\n20\n0\n11\n200\n21\n100\n"
                       "0\nLINE\n8\n0\n62\n3\n10\n0\n20\n100\n11\n200\n21\n0\n"
                       "0\nCIRCLE\n8\n0\n62\n5\n10\n100\n20\n50\n40\n40\n"
                       "0\nENDSEC\n0\nEOF\n";

} // namespace

// For each test, SetUp opens the anchor project in frame slot 0 and makes a root-list concept
// current. It also leaves three files in the temporary folder t: a 2000 x 1000 JPEG, a 150 x 100
// PNG and the DXF.
class venGRA_prueba : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIERE_ANCLA(obra);
        // These settings are written before the window opens. visual is 0 here; the reduced-layout
        // test sets it to 2 before calling abre() and then expects reducida().
        inigraba_entero("actual", "visual", 0);
        inigraba_entero("pangra", "malt", 0);
        inigraba_entero("pangra", "maju", 1);
        // pangra/pega starts empty, so the paste test can see it become "png".
        inigraba("pangra", "pega", "");
        // The project opens in slot 0 at "10 10 900 600"; if that fails, the stream shows
        // ultimo_error.
        ASSERT_EQ(abre_ventana_documento(&m.marco, 0, obra.ruta().c_str(), "", "10 10 900 600"), 0)
            << ultimo_error;
        v = ventana_documento(&m.marco, 0);
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(espera_mostrada(v->m_hwnd));
        // The document is switched to mode 1 before any panel opens, and the first test then
        // expects the graphics panel to be editable().
        ASSERT_EQ(v->documento().cambia_modo(1, 0), 0) << ultimo_error;
        // A concept of the project's root list, made current.
        concepto = v->referencias().concepto(0);
        ASSERT_GT(concepto, 0);
        v->situa_concepto(concepto);
        // The leading number and the rest of this file name are later expected as the code
        // 0001.jpg and the summary "Fachada norte".
        guarda(t / "0001 Fachada norte.jpg", 2000, 1000, qRgb(180, 40, 40), "JPEG");
        guarda(t / "detalle.png", 150, 100, qRgb(40, 150, 60), "PNG");
        // The temporary ofstream writes the DXF text and closes at the end of this statement,
        // before any drop reads the file.
        std::ofstream(t / "PLANTA.dxf") << DXF_GRA;
    }
    // visual is reset so that the reduced layout does not carry over into the next test.
    void TearDown() override { inigraba_entero("actual", "visual", 0); }

    // Opens the graphics panel at "40 40 880 560", or brings up the one already open. dynamic_cast
    // gives null when the panel is missing or of another class, and each test asserts on that. The
    // page switches are made only in the full layout.
    venGRA* abre()
    {
        v->abre_panel_clave("GRA", "40 40 880 560");
        auto* g = dynamic_cast<venGRA*>(v->panel(Cpanel_doc::graficos));
        if (g) {
            (void)espera_mostrada(g->m_hwnd);
            // The window remembers its pages: start from the picture and the thumbnails.
            if (!g->reducida()) {
                (void)g->contenedor_pon(910, 905);
                (void)g->contenedor_pon(900, 902);
            }
        }
        return g;
    }

    // Members are destroyed in reverse order, so the frame m closes its windows before the folder
    // t and the project obra go.
    Cobra_ancla obra;
    Cmarco_ventanas m;
    CarpetaPrueba t;
    venDOC* v = nullptr;
    int32_t concepto = 0;
};

TEST_F(venGRA_prueba, DroppedFilesGetTheirPreviewsAndADropOnTheFirstCellReorders)
{
    venGRA* g = abre();
    ASSERT_NE(g, nullptr) << ultimo_error;
    // The panel opens on the concept made current in SetUp.
    EXPECT_EQ(g->concepto(), concepto);
    EXPECT_TRUE(g->editable());
    // Opening again shows the same panel.
    v->abre_panel_clave("GRA", nullptr);
    // Opening with null geometry gives back the existing panel, not a second one.
    EXPECT_EQ(v->panel(Cpanel_doc::graficos), g);

    // The three files arrive in a single drop on child 200, in this order.
    suelta(widget_ventana(g->hwnd_hijo(200)),
           {t / "0001 Fachada norte.jpg", t / "detalle.png", t / "PLANTA.dxf"});
    ASSERT_EQ(g->filas().numero(), 3) << ultimo_error;
    Ctabgra& gra = *tabla_graficos(v->documento());
    // rcg is ordered by pos, so the ids come in drop order: the large picture, the small picture,
    // then the drawing.
    const std::vector<int32_t> antes = graficos_concepto(v->documento(), concepto);
    ASSERT_EQ(antes.size(), 3u);
    const int32_t grande = antes[0], pequeno = antes[1], plano = antes[2];
    // The code is the leading number plus the extension, and the summary is the rest of the file
    // name.
    EXPECT_STREQ(gra.texto_clave1(grande), "0001.jpg");
    EXPECT_STREQ(gra.lee_resumen(grande), "Fachada norte");

    // The large picture: a 400 x 200 medium resolution and a kind 1 slide of 96 x 48.
    Clis med(1), pul(1);
    ASSERT_EQ(gra.lee_media(grande, med), 0);
    // Both the medium resolution and the slide keep the 2:1 ratio of the 2000 x 1000 original. The
    // slide also stores the original size in ancho_total and alto_total.
    EXPECT_EQ(tamano(med), QSize(400, 200));
    ASSERT_EQ(gra.lee_diapositiva(grande, pul), 0);
    Cdiapositiva d;
    ASSERT_EQ(d.lee(pul), 0);
    EXPECT_EQ(d.estado, 1);
    EXPECT_EQ(d.ancho, 96);
    EXPECT_EQ(d.alto, 48);
    EXPECT_EQ(d.ancho_total, 2000);
    EXPECT_EQ(d.alto_total, 1000);
    EXPECT_EQ(d.bits, 24);
    // The small one is drawn from its full picture; the drawing has an SVG preview.
    ASSERT_EQ(gra.lee_diapositiva(pequeno, pul), 0);
    ASSERT_EQ(d.lee(pul), 0);
    EXPECT_EQ(d.estado, 2);
    std::string nombre;
    Clis datos(1);
    // GRAFICO_MEDIA asks for the drawing's medium-resolution entry, which is named after the
    // drawing with an svg extension.
    ASSERT_EQ(nombre_grafico(gra, plano, nombre, datos, GRAFICO_MEDIA), 0);
    EXPECT_EQ(nombre, "PLANTA.svg");

    // Status: the first of three rows counts from 0.
    g->pon_seleccion({0});
    EXPECT_STREQ(g->texto_id(212), "0 / 3");
    // 510 shows the code of the selected graphic.
    EXPECT_STREQ(g->texto_id(510), "0001.jpg");

    // The third and the second dropped on the first cell go in front in that order.
    g->pon_seleccion({2, 1});
    // Worked order: rows 2 and 1 (plano, pequeno) go before cell 0, giving plano, pequeno, grande.
    // pos is then renumbered in steps of 10, as 0, 10, 20.
    ASSERT_EQ(g->reordena(0), 0) << ultimo_error;
    EXPECT_EQ(graficos_concepto(v->documento(), concepto),
              (std::vector<int32_t>{plano, pequeno, grande}));
    Clis pos(4);
    const ado::Valor p[] = {ado::Valor(concepto)};
    ASSERT_EQ(consulta_enteros("select pos from rcg where con=? order by pos", v->documento(), pos, p),
              0);
    ASSERT_EQ(pos.numero(), 3);
    EXPECT_EQ(std::vector<int32_t>(pos.elemento<int32_t>(0), pos.elemento<int32_t>(0) + 3),
              (std::vector<int32_t>{0, 10, 20}));
    // A drop outside every cell changes nothing.
    g->pon_seleccion({0});
    // Cell 3 is past the last of the three rows, so reordena returns 0 and the order stays as it
    // was.
    EXPECT_EQ(g->reordena(3), 0);
    EXPECT_EQ(graficos_concepto(v->documento(), concepto),
              (std::vector<int32_t>{plano, pequeno, grande}));

    // The grab is taken with row 2 selected.
    g->pon_seleccion({2});
    const std::string r = compara_grafico(*g, "venGRA_completo.png");
    EXPECT_TRUE(r.empty()) << r;
}

TEST_F(venGRA_prueba, PasteProposesTheNextCodeAndTheUtilitiesSearch)
{
    venGRA* g = abre();
    ASSERT_NE(g, nullptr) << ultimo_error;
    Ctabgra& gra = *tabla_graficos(v->documento());
    Clis png(1);
    {
        // A 150 x 100 blue PNG goes into png for the import below, and onto the clipboard as
        // image/png for the paste.
        QImage img(150, 100, QImage::Format_RGB32);
        img.fill(qRgb(20, 20, 200));
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(img.save(&buf, "PNG"));
        png.escribe(b.constData(), static_cast<int>(b.size()), -2);
        auto* m = new QMimeData;
        m->setData("image/png", b);
        // The clipboard takes ownership of the QMimeData, so no delete follows.
        QGuiApplication::clipboard()->setMimeData(m);
    }
    // Importing 0041.png first makes 0042.png the next code, which the paste then proposes.
    ASSERT_GT(importa_grafico("0041.png", gra, nullptr, png, 0, nullptr), 0) << ultimo_error;
    persona().agrega_respuesta(0); // accept the proposed name
    ASSERT_EQ(g->pega(), 0) << ultimo_error;
    // No answer is left over, so the paste asked exactly one question.
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    const int32_t pegado = gra.busca_codigo("0042.png", BUSCA);
    ASSERT_GT(pegado, 0);
    // The paste records the format it took in pangra/pega, which was empty after SetUp.
    EXPECT_STREQ(inilee("pangra", "pega", ""), "png");
    const std::vector<int32_t> rel = graficos_concepto(v->documento(), concepto);
    // The pasted graphic is also related to the current concept.
    EXPECT_NE(std::find(rel.begin(), rel.end(), pegado), rel.end());

    // A blank mask is refused with the page's message.
    (void)g->pon_texto_id(600, "   ");
    // Utility 650 with a mask of only spaces fails and leaves the page's message in ultimo_error.
    EXPECT_NE(g->utilidades(650), 0);
    EXPECT_STREQ(ultimo_error, "No hay máscara de gráficos");
    // "Sin media": both small pictures, which have no medium resolution.
    ASSERT_EQ(g->utilidades(686), 0);
    // The list now holds graphics rather than a concept's relations, so concepto() reads 0.
    EXPECT_TRUE(g->modo_graficos());
    EXPECT_EQ(g->concepto(), 0);
    // There are at least two rows, the imported picture and the pasted one, since the project may
    // hold others; each row must have an empty med field.
    EXPECT_GE(g->filas().numero(), 2);
    for (int i = 0; i < g->filas().numero(); ++i)
        EXPECT_EQ(gra.tamano_campo(*g->filas().elemento<int32_t>(i), "med"), 0);
    // rfind from position 0 checks that the title starts with this text.
    EXPECT_EQ(std::string(g->texto_id(101)).rfind("LISTA DE GRÁFICOS:", 0), 0u);
    // The utilities page and the list of the search.
    (void)g->contenedor_pon(910, 906);
    (void)g->contenedor_pon(900, 903);
    // The pages are set and refreshed before the grab, so it shows the utilities page and the
    // search list.
    g->actualiza_paginas(2);
    const std::string r = compara_grafico(*g, "venGRA_utilidades.png");
    EXPECT_TRUE(r.empty()) << r;
    // The page button goes back to the concept's graphics.
    Cmensaje b(g->m_hwnd, WM_ORDEN, 1000, 0, 1000);
    (void)g->mensaje(b);
    // WM_ORDEN 1000 is sent straight to mensaje, as the page button does, and the panel goes back
    // to concept mode on SetUp's concept.
    EXPECT_FALSE(g->modo_graficos());
    EXPECT_EQ(g->concepto(), concepto);
}

TEST_F(venGRA_prueba, FiltersChangeOnlyThePictureUntilModified)
{
    venGRA* g = abre();
    ASSERT_NE(g, nullptr) << ultimo_error;
    // Only the 150 x 100 PNG is dropped; its pixel (75, 10) is plain fill colour.
    suelta(widget_ventana(g->hwnd_hijo(200)), {t / "detalle.png"});
    ASSERT_EQ(g->filas().numero(), 1) << ultimo_error;
    // The window remembers its pages: show the picture's.
    (void)g->contenedor_pon(910, 905);
    g->pon_seleccion({0});
    Ctabgra& gra = *tabla_graficos(v->documento());
    const int32_t ide = g->grafico_actual();
    // If there is no raster, the stream shows the text of child 511.
    ASSERT_NE(g->imagen().raster(), nullptr) << g->texto_id(511);
    Clis antes(1);
    // These are the stored bytes before any filter, compared again after the filter.
    ASSERT_EQ(gra.lee_imagen(ide, antes), 0);
    int32_t boton = 0;
    // A filter's button is 410 plus twice its place in the catalogue, so at place 3 it would be
    // 416. The loop stops at the first null name.
    for (int i = 0; const char* f = filtro_catalogo(i, 0); ++i)
        if (std::string(f) == "NEGATIVO")
            boton = 410 + 2 * i;
    ASSERT_GT(boton, 0);
    const QRgb original = g->imagen().raster()->imagen().pixel(75, 10);
    ASSERT_EQ(g->filtros(boton), 0) << ultimo_error;
    ASSERT_NE(g->imagen().raster(), nullptr);
    EXPECT_NE(g->imagen().raster()->imagen().pixel(75, 10), original);
    Clis despues(1);
    ASSERT_EQ(gra.lee_imagen(ide, despues), 0);
    EXPECT_EQ(despues.numero(), antes.numero());
    // The stored picture is unchanged byte for byte, so the filter alone touched only the picture
    // on screen.
    EXPECT_EQ(std::memcmp(despues.datos(), antes.datos(), static_cast<size_t>(antes.numero())), 0);
    // "Original" shows the stored picture again.
    ASSERT_EQ(g->filtros(498), 0);
    ASSERT_NE(g->imagen().raster(), nullptr);
    EXPECT_EQ(g->imagen().raster()->imagen().pixel(75, 10), original);
    // "Modificar" stores the filtered picture under the name given.
    ASSERT_EQ(g->filtros(boton), 0);
    persona().agrega_respuesta(0, "detalle.png");
    ASSERT_EQ(g->filtros(490), 0) << ultimo_error;
    ASSERT_EQ(gra.lee_imagen(ide, despues), 0);
    QImage guardada;
    ASSERT_TRUE(guardada.loadFromData(reinterpret_cast<const uchar*>(despues.datos()),
                                      despues.numero()));
    // Decoded, the stored picture now has the filtered pixel, and the graphic is embedded.
    EXPECT_NE(guardada.pixel(75, 10), original);
    EXPECT_EQ(gra.vinculo(ide), VINCULO_INCRUSTADO);
}

TEST_F(venGRA_prueba, DeletingReferencedGraphicsAsksOnceWithYesToAll)
{
    venGRA* g = abre();
    ASSERT_NE(g, nullptr) << ultimo_error;
    suelta(widget_ventana(g->hwnd_hijo(200)),
           {t / "0001 Fachada norte.jpg", t / "detalle.png", t / "PLANTA.dxf"});
    ASSERT_EQ(g->filas().numero(), 3) << ultimo_error;
    Ctabgra& gra = *tabla_graficos(v->documento());
    // Counts every graphic in the project before the delete.
    const int32_t total = entero_sql(v->documento(), "select count(*) from gra");
    ASSERT_EQ(g->utilidades(690), 0); // every graphic, in graphics mode
    std::vector<int32_t> nuestros;
    // The rows of the three dropped graphics are found by code, so the selection holds only them
    // whatever else the list shows.
    for (const char* c : {"0001.jpg", "detalle.png", "PLANTA.dxf"})
        for (int i = 0; i < g->filas().numero(); ++i)
            if (*g->filas().elemento<int32_t>(i) == gra.busca_codigo(c, BUSCA))
                nuestros.push_back(i);
    ASSERT_EQ(nuestros.size(), 3u);
    g->pon_seleccion(nuestros);
    persona().agrega_respuesta(0); // delete the selected graphics
    persona().agrega_respuesta(1); // "Si a todo" at the first one with references
    ASSERT_EQ(g->elimina(), 0) << ultimo_error;
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    // Exactly three graphics are gone from gra, and their relations to the concept with them.
    EXPECT_EQ(entero_sql(v->documento(), "select count(*) from gra"), total - 3);
    EXPECT_TRUE(graficos_concepto(v->documento(), concepto).empty());
    // Nothing selected: the message of the command.
    g->pon_seleccion({});
    EXPECT_NE(g->elimina(), 0);
    EXPECT_STREQ(ultimo_error, "No hay suficientes elementos seleccionados");
}

TEST_F(venGRA_prueba, CopyToTheParallelPanelRelatesToItsConcept)
{
    venGRA* g = abre();
    ASSERT_NE(g, nullptr) << ultimo_error;
    suelta(widget_ventana(g->hwnd_hijo(200)), {t / "detalle.png"});
    ASSERT_EQ(g->filas().numero(), 1) << ultimo_error;
    g->pon_seleccion({0});
    // There is no second window in slot 1 yet, so there is no parallel panel and traslada fails
    // with this message.
    EXPECT_NE(g->traslada(), 0);
    EXPECT_STREQ(ultimo_error,
                 "No existe ventana paralela de gráficos/catálogo\nó no está en edición");

    // A second anchor project, otra.qub, is opened in slot 1 in edit mode, with its concept(1)
    // made current.
    Cobra_ancla otra("otra.qub");
    ASSERT_TRUE(otra.lista());
    ASSERT_EQ(abre_ventana_documento(&m.marco, 1, otra.ruta().c_str(), "", "60 60 900 600"), 0)
        << ultimo_error;
    venDOC* w = ventana_documento(&m.marco, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->documento().cambia_modo(1, 0), 0) << ultimo_error;
    const int32_t destino = w->referencias().concepto(1);
    ASSERT_GT(destino, 0);
    w->situa_concepto(destino);
    w->abre_panel_clave("GRA", "80 80 880 560");
    // The parallel graphics panel opens on destino.
    auto* h = dynamic_cast<venGRA*>(w->panel(Cpanel_doc::graficos));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->concepto(), destino);
    g->pon_seleccion({0});
    // With the parallel panel open, the selected graphic is copied into the other project and
    // related to destino.
    ASSERT_EQ(g->traslada(), 0) << ultimo_error;
    Ctabgra& gra = *tabla_graficos(w->documento());
    const int32_t copia = gra.busca_codigo("detalle.png", BUSCA);
    ASSERT_GT(copia, 0);
    // Only the copy is related to destino, and the parallel panel shows it straight away.
    EXPECT_EQ(graficos_concepto(w->documento(), destino), (std::vector<int32_t>{copia}));
    EXPECT_EQ(h->filas().numero(), 1);
    Clis ima(1);
    ASSERT_EQ(gra.lee_imagen(copia, ima), 0);
    // The copy keeps the 150 x 100 picture.
    EXPECT_EQ(tamano(ima), QSize(150, 100));
    m.marco.cierra_panel(1); // before its project's folder goes
}

TEST_F(venGRA_prueba, ReducedLayoutHasOnlyThePictureAndThumbnails)
{
    // This is written before abre(), so the panel opens reduced.
    inigraba_entero("actual", "visual", 2);
    venGRA* g = abre();
    ASSERT_NE(g, nullptr) << ultimo_error;
    EXPECT_TRUE(g->reducida());
    // These children exist only in the full layout.
    for (int32_t id : {906, 903, 904, 110, 121, 1002, 1003, 1005})
        EXPECT_EQ(g->hijo(id), nullptr) << id;
    for (int32_t id : {905, 902, 200, 500, 1000, 1001, 1004, 1006})
        EXPECT_NE(g->hijo(id), nullptr) << id;
    // The drop goes to child 500, which exists in the reduced layout.
    suelta(widget_ventana(g->hwnd_hijo(500)), {t / "0001 Fachada norte.jpg", t / "PLANTA.dxf"});
    ASSERT_EQ(g->filas().numero(), 2) << ultimo_error;
    // Row 1, the drawing, is selected for the grab.
    g->pon_seleccion({1});
    const std::string r = compara_grafico(*g, "venGRA_reducido.png");
    EXPECT_TRUE(r.empty()) << r;
}
