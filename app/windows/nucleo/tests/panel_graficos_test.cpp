/*
 * Tests the graphics panel helpers. MOTORES_BD at the end runs the parameterized tests once per
 * database engine. es_pg marks the server engine, where tests that need a graphics folder on disk
 * are skipped. The fixture builds on ProyectoGraficos, which supplies gra, m_doc and m_dir.
 * grafico finds or creates a graphic by code and embeds bytes in its ima field. posiciones lists a
 * concept's graphics in pos order, and is used to check reordering.
 */
#include "app/windows/nucleo/panel_graficos.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/graficos.h"
#include "app/budget/tests/graficos_prueba.h"
#include "app/budget/tests/proyecto_prueba.h"
#include "app/db/consultas.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

Clis lis_texto(const std::string& s)
{
    // With an element size of 1, the list holds the raw bytes of s.
    Clis l(1);
    l.escribe(s.data(), static_cast<int>(s.size()), -2);
    return l;
}

std::string lee(const std::filesystem::path& p)
{
    // Opened in binary so the bytes compare exactly, with no newline translation.
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

} // namespace

class PanelGraficos : public ProyectoGraficos
{
protected:
    // An embedded graphic of a few bytes (not a picture: its previews stay empty).
    int32_t grafico(const char* codigo, const std::string& datos = "datos")
    {
        // busca_codigo with BUSCA_CREA must yield a positive id, whether the code already existed
        // or not.
        const int32_t g = gra->busca_codigo(codigo, BUSCA_CREA);
        EXPECT_GT(g, 0);
        Cdato ima;
        ima.pon_memoria(datos.data(), static_cast<int32_t>(datos.size()));
        EXPECT_EQ(gra->modifica_campo(g, "ima", ima, nullptr), 0);
        return g;
    }
    // Returns the graphic ids related to the concept, sorted by pos.
    std::vector<int32_t> posiciones(int32_t concepto)
    {
        Clis l(4);
        const ado::Valor p[] = {ado::Valor(concepto)};
        EXPECT_EQ(consulta_enteros("select gra from rcg where con=? order by pos", m_doc, l, p), 0);
        std::vector<int32_t> v;
    for (int i = 0; i < l.numero(); ++i)
        v.push_back(*l.elemento<int32_t>(i));
    return v;
    }
};

TEST_P(PanelGraficos, EmptyPreviewsCountAsMissingInTheSearches)
{
    // con gets a 30-byte preview and a media, nul gets no preview, and vac gets an empty one. The
    // expected lists show that an empty preview counts as missing: 684 and 686 find nul and vac,
    // 685 and 687 find only con.
    const int32_t con = grafico("A.jpg"), nul = grafico("B.jpg"), vac = grafico("C.jpg");
    ASSERT_EQ(gra->graba_diapositiva(con, lis_texto(std::string(30, 'x'))), 0);
    ASSERT_EQ(gra->graba_diapositiva(vac, Clis(1)), 0);
    ASSERT_EQ(gra->graba_media(con, lis_texto("M")), 0);
    struct Caso {
        int32_t boton;
        std::vector<int32_t> ides;
    } casos[] = {{684, {nul, vac}}, {685, {con}}, {686, {nul, vac}}, {687, {con}},
                 {690, {con, nul, vac}}, {693, {con, nul, vac}}, {694, {con, nul, vac}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.boton);
        Clis l(4);
        ASSERT_EQ(selecciona_graficos(*gra, sql_busqueda_graficos(c.boton), l), 0) << ultimo_error;
        std::vector<int32_t> ides;
        for (int i = 0; i < l.numero(); ++i)
            ides.push_back(*l.elemento<int32_t>(i));
        EXPECT_EQ(ides, c.ides);
    }
    // Button 691 has no search, so its query is null.
    EXPECT_EQ(sql_busqueda_graficos(691), nullptr);
}

TEST_P(PanelGraficos, DropOnTheFirstCellRenumbersInTheNewOrder)
{
    const int32_t c = m_doc.conceptos().crea(2, 0, "P1");
    const int32_t g[] = {grafico("1.jpg"), grafico("2.jpg"), grafico("3.jpg")};
    for (int32_t x : g)
        ASSERT_GT(relaciona_grafico(m_doc, c, x), 0);
    Ctabla& rcg = *m_doc.busca_tabla("rcg");
    Clis filas(4);
    ASSERT_EQ(rcg.relaciones_de(c, filas, "pos", nullptr), 0);
    ASSERT_EQ(filas.numero(), 3);
    // Selected third, then second: they go to the front in selection order.
    Clis sel(4);
    // The selection holds row indexes into filas, the third row then the second. Dropped on cell
    // 0, they go first in that order and the unselected row follows.
    for (int32_t p : {2, 1})
        (void)sel.agrega(&p);
    ASSERT_EQ(reordena_graficos(rcg, filas, sel, 0), 0) << ultimo_error;
    EXPECT_EQ(posiciones(c), (std::vector<int32_t>{g[2], g[1], g[0]}));
    Clis pos(4);
    const ado::Valor p[] = {ado::Valor(c)};
    ASSERT_EQ(consulta_enteros("select pos from rcg where con=? order by pos", m_doc, pos, p), 0);
    ASSERT_EQ(pos.numero(), 3);
    // After the drop, positions are renumbered in steps of 10 from 0.
    EXPECT_EQ(std::vector<int32_t>(pos.elemento<int32_t>(0), pos.elemento<int32_t>(0) + 3),
              (std::vector<int32_t>{0, 10, 20}));
    // Outside every cell nothing changes.
    EXPECT_EQ(reordena_graficos(rcg, filas, sel, 3), 1);
    EXPECT_EQ(posiciones(c), (std::vector<int32_t>{g[2], g[1], g[0]}));
}

TEST_P(PanelGraficos, PasteProposesTheNextFourDigitCode)
{
    // The proposal is the highest four-digit numeric code with that extension, plus one and
    // zero-padded, or 0001 if there is none. AB12 and the five-digit 00410 are ignored, so png
    // gives 0042. Extensions are counted apart, so jpg follows 0099 with 0100.
    EXPECT_EQ(codigo_pegado(*gra, "png"), "0001.png");
    for (const char* c : {"0041.png", "0007.png", "AB12.png", "0099.jpg", "00410.png"})
        (void)grafico(c);
    EXPECT_EQ(codigo_pegado(*gra, "png"), "0042.png");
    EXPECT_EQ(codigo_pegado(*gra, "jpg"), "0100.jpg");
    EXPECT_EQ(codigo_pegado(*gra, "tif"), "0001.tif");
}

TEST_P(PanelGraficos, DeletionByMask)
{
    Ccuenta_mascara n;
    // A mask made only of blanks and tabs becomes empty and is refused with this message.
    EXPECT_NE(cuenta_mascara(*gra, mascara_graficos("  \t "), n), 0);
    EXPECT_STREQ(ultimo_error, "No hay máscara de gráficos");
    EXPECT_NE(elimina_mascara(*gra, "", Cborrado_mascara::graficos), 0);
    const int32_t c = m_doc.conceptos().crea(2, 0, "P1");
    const int32_t a = grafico("F1.jpg"), b = grafico("F2.jpg");
    (void)grafico("G1.jpg");
    ASSERT_GT(relaciona_grafico(m_doc, c, a), 0);
    ASSERT_EQ(gra->graba_diapositiva(b, lis_texto(std::string(30, 'x'))), 0);
    // " F* " is trimmed and matches F1.jpg and F2.jpg but not G1.jpg. Only F1 has a relation,
    // hence 2 graphics and 1 relation.
    ASSERT_EQ(cuenta_mascara(*gra, mascara_graficos(" F* "), n), 0);
    EXPECT_EQ(n.graficos, 2);
    EXPECT_EQ(n.relaciones, 1);
    // Deleting diapositivas empties b's pul field and keeps the graphics. Deleting relaciones then
    // clears rcg and still leaves all 3 graphics.
    ASSERT_EQ(elimina_mascara(*gra, "F*", Cborrado_mascara::diapositivas), 0) << ultimo_error;
    EXPECT_EQ(gra->tamano_campo(b, "pul"), 0);
    ASSERT_EQ(elimina_mascara(*gra, "F*", Cborrado_mascara::relaciones), 0) << ultimo_error;
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from rcg"), 0);
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from gra"), 3);
    // Without relations the graphics still go.
    ASSERT_EQ(elimina_mascara(*gra, "F*", Cborrado_mascara::graficos), 0) << ultimo_error;
    EXPECT_EQ(entero_sql(m_doc, "select count(*) from gra"), 1);
}

TEST_P(PanelGraficos, LinkingKeepsAFileAlreadyInTheFolder)
{
    if (es_pg())
        GTEST_SKIP() << "the graphics folder of a server database is not a file's folder";
    const int32_t g = grafico("0003.jpg", "incrustado");
    // A file with the graphic's code already sits in the folder with different bytes than the
    // embedded ones.
    std::ofstream(m_dir / "0003.jpg", std::ios::binary) << "en disco";
    ASSERT_EQ(conmuta_vinculo(*gra, g), 0) << ultimo_error;
    EXPECT_EQ(gra->vinculo(g), VINCULO_RUTA);
    // Linking keeps the file on disk instead of overwriting it with the embedded bytes.
    EXPECT_EQ(lee(m_dir / "0003.jpg"), "en disco");
    std::string ruta;
    EXPECT_EQ(gra->localiza(g, ruta), 3);
    EXPECT_EQ(std::filesystem::path(ruta), m_dir / "0003.jpg");
    // And back: the file's bytes are embedded, the file stays.
    ASSERT_EQ(conmuta_vinculo(*gra, g), 0) << ultimo_error;
    EXPECT_EQ(gra->vinculo(g), VINCULO_INCRUSTADO);
    Clis ima(1);
    ASSERT_EQ(gra->lee_imagen(g, ima), 0);
    // Switching back to embedded reads the bytes from the file on disk, not the bytes embedded
    // earlier.
    EXPECT_EQ(std::string(ima.datos(), static_cast<size_t>(ima.numero())), "en disco");
    EXPECT_TRUE(std::filesystem::exists(m_dir / "0003.jpg"));
    // A missing file is written.
    const int32_t h = grafico("0004.jpg", "nuevo");
    ASSERT_EQ(conmuta_vinculo(*gra, h), 0) << ultimo_error;
    EXPECT_EQ(lee(m_dir / "0004.jpg"), "nuevo");
}

TEST_P(PanelGraficos, OpeningWritesAPrivateCopyOrFindsTheDrawing)
{
    if (es_pg())
        GTEST_SKIP() << "the graphics folder of a server database is not a file's folder";
    const int32_t g = grafico("PLANO.pdf", "%PDF");
    std::string a, b;
    ASSERT_EQ(archivo_apertura(*gra, g, a), 0) << ultimo_error;
    ASSERT_EQ(archivo_apertura(*gra, g, b), 0) << ultimo_error;
    // Each opening of an embedded graphic writes a new copy in its own folder, so two calls give
    // different paths. The file keeps the graphic's code as its name.
    EXPECT_NE(a, b);
    EXPECT_EQ(std::filesystem::path(a).filename(), "PLANO.pdf");
    EXPECT_EQ(lee(a), "%PDF");
    struct stat st {};
    ASSERT_EQ(stat(std::filesystem::path(a).parent_path().c_str(), &st), 0);
    // The copy's folder is readable only by its owner. Both folders are removed afterwards.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const std::string& r : {a, b})
        std::filesystem::remove_all(std::filesystem::path(r).parent_path());

    std::filesystem::create_directories(m_dir / "dxf");
    std::ofstream(m_dir / "dxf" / "PLANTA.dxf") << "0\nEOF\n";
    // A graphic linked to a dxf file in a dxf subfolder of the graphics folder; its id must be
    // positive.
    const int32_t d = grafico_vinculado(*gra, "PLANTA.dxf", (m_dir / "dxf" / "PLANTA.dxf").c_str());
    ASSERT_GT(d, 0);
    std::string r;
    ASSERT_EQ(archivo_apertura(*gra, d, r), 0) << ultimo_error;
    EXPECT_EQ(std::filesystem::path(r), m_dir / "dxf" / "PLANTA.dxf");
    std::filesystem::create_directories(m_dir / "dwg");
    std::ofstream(m_dir / "dwg" / "PLANTA.dwg") << "AC1015";
    // Once a dwg file with the same stem exists in a dwg subfolder, opening returns it instead of
    // the dxf.
    ASSERT_EQ(archivo_apertura(*gra, d, r), 0) << ultimo_error;
    EXPECT_EQ(std::filesystem::path(r), m_dir / "dwg" / "PLANTA.dwg");
}

TEST(PanelGraficosTextos, AllowListAndReportPrefix)
{
    struct Caso {
        const char* ruta;
        bool seguro;
    } casos[] = {{"/t/a.JPG", true}, {"/t/b.pdf", true}, {"/t/c.dxf", true},
                 {"/t/x.desktop", false}, {"/t/x.sh", false}, {"/t/x.html", false},
                 {"/t/sin", false},    {"/t.d/x", false}};
    for (const Caso& c : casos)
        EXPECT_EQ(tipo_apertura_seguro(c.ruta), c.seguro) << c.ruta;
    Clis ides(4);
    // The ids are written as a JavaScript array assignment; an empty list gives [].
    EXPECT_EQ(programa_graides(ides), "var graides=[];");
    for (int32_t i : {4, 9})
        (void)ides.agrega(&i);
    EXPECT_EQ(programa_graides(ides), "var graides=[4,9];");
    // Every blank is removed, not only those at the ends.
    EXPECT_EQ(mascara_graficos(" 00 * .jpg "), "00*.jpg");
}

MOTORES_BD(PanelGraficos);
