// The catalogue, favourites, parameters and program windows, driven offscreen.
#include "app/shell/informes/venINF.h"

#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/shell/informes/venINFPAR.h"
#include "app/shell/informes/venINFPRO.h"
#include "app/shell/informes/venINFSEL.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/regini.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/venVCAM.h"

namespace fs = std::filesystem;

namespace
{

// A command of a window's control, as a click sends it.
void orden(Cventana& v, int32_t id)
{
    Cmensaje m(v.m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id), 0, id);
    (void)v.mensaje(m);
}

// Grabs of a window into the folder named by CUBREL_CAPTURAS, when given.
void captura_inf(Hventana h, const char* nombre)
{
    const char* carpeta = std::getenv("CUBREL_CAPTURAS");
    if (!carpeta || !h)
        return;
    procesa_pendientes();
    captura(h).save(QString(carpeta) + "/" + nombre + ".png");
}

class VentanasInformes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("cubrel_vinf_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        escribe("carpetas.prg", "IMPIND20010305\r\n1||Presupuestos|0\r\n2|pre1|Presupuesto|0\r\n"
                                "2|pre2|Presupuesto resumido|0\r\n1||Mediciones|0\r\n"
                                "2|med1|Mediciones detalladas|0\r\n");
        escribe("pre1.xjs", "//// Presupuesto\r\nvar x = 5; ////NCantidad[[3]]\r\n"
                            "var t = \"Obra\" ////CTítulo[[\"\"]]\r\nincluir('comun');\r\n");
        escribe("comun.xjs", "var color = 1 ////BEn color[[1]]\r\n");
        escribe("pre2.xjs", "var i = impresor('x');\r\n");
        escribe("med1.xjs", "var i = impresor('x');\r\n");
        m_c.carpeta = m_dir.string();
        m_c.base = (m_dir / "obra.qub").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void escribe(const char* nombre, const std::string& t)
    {
        std::ofstream(m_dir / nombre, std::ios::binary) << t;
    }
    std::string lee(const char* nombre)
    {
        std::ifstream f(m_dir / nombre, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    size_t entrada(venINF& v, const char* codigo)
    {
        for (size_t i = 0; i < v.entradas().size(); ++i)
            if (v.entradas()[i].codigo == codigo)
                return i;
        return 0;
    }
    fs::path m_dir;
    Cimpresion_informes m_c;
};

TEST_F(VentanasInformes, CatalogoFavoritosYParametros)
{
    Cguion guion;
    venINF* v = abre_catalogo_informes(m_c, false, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(abre_catalogo_informes(m_c, false, 0), v); // one per document window
    // The index plus the file not listed in it ("comun").
    EXPECT_EQ(v->entradas().size(), 6u);
    EXPECT_EQ(v->filas().size(), 6u);
    v->pon_texto_id(232, "5-9");
    v->pon_texto_id(212, "A*");
    const Cvariables_informe var = v->variables();
    EXPECT_NE(preludio_catalogo(0, var).find("var pagpri=5;\r\nvar pagult=9;"), std::string::npos);

    // Favourites: the selected report is added and the file written.
    v->selecciona(entrada(*v, "pre1"));
    persona().agrega_respuesta(0);
    orden(*v, 214);
    EXPECT_EQ(lee("favoritos.prg"), "IMPIND20010305\r\n1|pre1|Presupuesto|0\r\n");
    captura_inf(v->m_hwnd, "catalogo_informes");

    // Selected rows go to the favourites together.
    v->lista_selecciona(500, 3, 1);
    v->lista_selecciona(500, 5, 1);
    const std::vector<size_t> sel = v->seleccion();
    EXPECT_NE(std::find(sel.begin(), sel.end(), entrada(*v, "pre2")), sel.end());
    EXPECT_NE(std::find(sel.begin(), sel.end(), entrada(*v, "med1")), sel.end());
    persona().agrega_respuesta(0);
    orden(*v, 214);
    EXPECT_NE(lee("favoritos.prg").find("1|pre2|"), std::string::npos);
    EXPECT_NE(lee("favoritos.prg").find("1|med1|"), std::string::npos);
    escribe("favoritos.prg", "IMPIND20010305\r\n1|pre1|Presupuesto|0\r\n");
    v->lista_selecciona(500, 3, 0);
    v->lista_selecciona(500, 5, 0);
    v->selecciona(entrada(*v, "pre1"));
    venINF* f = abre_catalogo_informes(m_c, true, 0);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->entradas().size(), 1u);
    EXPECT_EQ(f->hwnd_hijo(214), nullptr); // no "Agrega" in the favourites
    captura_inf(f->m_hwnd, "favoritos_informes");

    // Parameters of the selected report, and of its inclusion.
    v->abre_parametros();
    ASSERT_NE(v->parametros(), nullptr);
    const auto& ps = v->parametros()->parametros().lista();
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[2].programa, "comun");
    persona().agrega_respuesta(0, "7");
    ASSERT_EQ(v->parametros()->edita(0), 0) << ultimo_error;
    EXPECT_NE(lee("pre1.xjs").find("var x = 7; ////NCantidad"), std::string::npos);
    ASSERT_EQ(v->parametros()->edita(2), 0); // yes/no toggles without a question
    EXPECT_NE(lee("comun.xjs").find("var color = 0 ////B"), std::string::npos);
    captura_inf(v->parametros()->m_hwnd, "parametros_informe");

    v->abre_programa();
    ASSERT_NE(v->programa(), nullptr);
    EXPECT_EQ(v->programa()->codigo(), "pre1");
    ASSERT_EQ(v->programa()->guarda("//// Presupuesto nuevo\r\nvar x = 1;\r\n"), 0);
    captura_inf(v->programa()->m_hwnd, "programa_informe");
    venINFPRO* otro = v->abre_otro_programa(); // goes with the catalogue
    ASSERT_NE(otro, nullptr);
    EXPECT_EQ(otro->codigo(), "pre1");
    envia_mensaje(f->m_hwnd, WM_CLOSE, 0, 0);
    envia_mensaje(v->m_hwnd, WM_CLOSE, 0, 0);
    // The new description went to the index when the window closed.
    EXPECT_NE(lee("carpetas.prg").find("2|pre1|Presupuesto nuevo|0"), std::string::npos);
}

TEST_F(VentanasInformes, CopiaEIconoDeInformes)
{
    Cguion guion;
    venINF* v = abre_catalogo_informes(m_c, false, 3);
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->hwnd_hijo(1011), nullptr);
    v->selecciona(entrada(*v, "pre2"));
    v->abre_parametros();
    ASSERT_NE(v->parametros(), nullptr);

    // The parameters window's "Copia": the file copied, the entry after the original and
    // selected, the index written.
    persona().agrega_respuesta(0, " pre2b ");
    orden(*v->parametros(), 1002);
    EXPECT_EQ(lee("pre2b.xjs"), lee("pre2.xjs"));
    const size_t original = entrada(*v, "pre2");
    ASSERT_LT(original + 1, v->entradas().size());
    EXPECT_EQ(v->entradas()[original + 1].codigo, "pre2b");
    EXPECT_EQ(v->entradas()[original + 1].nivel, v->entradas()[original].nivel);
    EXPECT_EQ(v->seleccion(), std::vector<size_t>{original + 1});
    EXPECT_NE(lee("carpetas.prg").find("|pre2b|Presupuesto resumido|"), std::string::npos);

    // An existing code is refused; a path is not a code; a cancel copies nothing.
    for (const char* codigo : {"pre1", "../fuera"}) {
        SCOPED_TRACE(codigo);
        persona().agrega_respuesta(0, codigo);
        EXPECT_EQ(v->copia(original), -1);
    }
    EXPECT_FALSE(fs::exists(m_dir.parent_path() / "fuera.xjs"));
    persona().agrega_respuesta(1, "otro");
    EXPECT_EQ(v->copia(original), 1);
    EXPECT_FALSE(fs::exists(m_dir / "otro.xjs"));

    // "Cambio de icono": the icon chosen goes to the selected entry; a cancel changes nothing.
    persona().agrega_respuesta(7, nullptr, "icosel");
    orden(*v, 1011);
    EXPECT_EQ(v->entradas()[original + 1].icono, 7);
    persona().agrega_respuesta(0, nullptr, "icosel");
    orden(*v, 1011);
    EXPECT_EQ(v->entradas()[original + 1].icono, 7);
    EXPECT_NE(lee("carpetas.prg").find("|pre2b|Presupuesto resumido|7"), std::string::npos);
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    captura_inf(v->m_hwnd, "catalogo_icono");
    envia_mensaje(v->m_hwnd, WM_CLOSE, 0, 0);
}

TEST_F(VentanasInformes, CarpetaPlegadaOcultaSusInformes)
{
    venINF* v = abre_catalogo_informes(m_c, false, 1);
    ASSERT_NE(v, nullptr);
    v->selecciona(0); // "Presupuestos"
    Ccambio_celda c;
    c.fila = 0;
    c.columna = VCAM_ACTIVA;
    Cmensaje m{};
    m.id = 500;
    m.mensaje = WM_COMMAND;
    m.wparam = static_cast<std::uintptr_t>(VCAM_CAMBIO) << 16;
    m.lparam = reinterpret_cast<std::intptr_t>(&c);
    (void)v->mensaje(m);
    EXPECT_EQ(v->filas().size(),
              3u); // "Presupuestos", "Mediciones", "med1": "comun" sits in the first folder
    envia_mensaje(v->m_hwnd, WM_CLOSE, 0, 0);
    EXPECT_NE(inilee("imprime", m_c.carpeta.c_str(), ""), std::string());
}

} // namespace

namespace
{

TEST_F(VentanasInformes, SeleccionImprimeElElegido)
{
    Cguion guion;
    const std::vector<std::string> candidatos = {(m_dir / "pre2.xjs").string(),
                                                 (m_dir / "pre1.xjs").string()};
    {
        // Shown for a look, then cancelled.
        venINFSEL d(m_c, candidatos, "var actual=5;");
        ASSERT_EQ(d.abre(nullptr), 0);
        EXPECT_EQ(d.codigo(1), "pre1");
        d.pon_texto_id(232, "5-9");
        const std::string p = d.preludio(2);
        EXPECT_EQ(p.rfind("\r\nvar destino=2;", 0), 0u);
        EXPECT_NE(p.find("var pagpri=5;\r\nvar pagult=9;"), std::string::npos);
        EXPECT_EQ(p.substr(p.size() - 13), "var actual=5;");
        captura_inf(d.m_hwnd, "seleccion_informes");
        d.contenedor_pon(900, 905);
        captura_inf(d.m_hwnd, "seleccion_informes_parametros");
    }
    persona().agrega_respuesta(6, nullptr, "paninfsel");
    EXPECT_EQ(elige_e_imprime(m_c, nullptr, candidatos, ""), 0);
    // "PDF" on the first candidate: the file named in the save dialog is written.
    const std::string pdf = (m_dir / "elegido.pdf").string();
    persona().agrega_respuesta(2, nullptr, "paninfsel");
    persona().agrega_respuesta(0, pdf.c_str(), "grabar");
    EXPECT_EQ(elige_e_imprime(m_c, nullptr, candidatos, ""), 0) << ultimo_error;
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
}

} // namespace

namespace
{

TEST_F(VentanasInformes, ImprimeParaConceptos)
{
    Cguion guion;
    const std::string qub = (m_dir / "obra.qub").string();
    QProcess imp;
    imp.start(CUBREL_TOOL, {"import", CUBREL_EJEMPLO, "--project", QString::fromStdString(qub)});
    ASSERT_TRUE(imp.waitForFinished(60000));
    ASSERT_EQ(imp.exitCode(), 0) << imp.readAllStandardError().toStdString();
    Cpresupuesto doc;
    ASSERT_EQ(doc.abre(qub.c_str(), 1, 0), 0) << ultimo_error;
    // The report checks the variables it was given; a wrong one fails the run.
    escribe("con2lista.xjs", "if (actuales.length != 2 || actuales[1] != 5 || "
                             "typeof subtitulo != 'string') nohay();\r\n"
                             "var i = impresor('x'); i.campo('ok'); i.linea();\r\n");
    escribe("con1uno.xjs", "if (actual != 4 || subtitulo.indexOf('\"') < 0) nohay();\r\n"
                           "var i = impresor('x'); i.campo('ok'); i.linea();\r\n");
    const auto cand = candidatos_concepto(m_c.carpeta, doc, 2, 0, true, nullptr);
    ASSERT_FALSE(cand.empty());
    EXPECT_EQ(fs::path(cand.back()).filename(), "con2lista.xjs");

    persona().agrega_respuesta(3, nullptr, "paninfsel"); // RTF
    EXPECT_EQ(imprime_conceptos(m_c, doc, nullptr, {4, 5}, ""), 0) << ultimo_error;
    persona().agrega_respuesta(3, nullptr, "paninfsel"); // the report did run: three fail
    EXPECT_NE(imprime_conceptos(m_c, doc, nullptr, {4, 5, 6}, ""), 0);
    // A summary holding both quotes reaches the report as a text.
    ASSERT_EQ(doc.ejecuta("update con set res='Muro \"A\" d''e' where ide=4"), 0);
    persona().agrega_respuesta(3, nullptr, "paninfsel");
    EXPECT_EQ(imprime_concepto(m_c, doc, nullptr, 4, ""), 0) << ultimo_error;
    EXPECT_EQ(persona().respuestas_pendientes(), 0);

    // A query concept whose text is no read-only SELECT runs nothing.
    ASSERT_EQ(doc.ejecuta("update con set tip=1, cla=1, tex='delete from con' where ide=3"), 0);
    EXPECT_NE(imprime_concepto(m_c, doc, nullptr, 3, ""), 0);
    EXPECT_GT(entero_sql(doc, "select count(*) from con"), 5);
    (void)doc.cierra();
}

} // namespace

namespace
{

TEST_F(VentanasInformes, EdicionDelCatalogo)
{
    Cguion guion;
    venINF* v = abre_catalogo_informes(m_c, false, 2);
    ASSERT_NE(v, nullptr);
    // A new description becomes the program's first line.
    ASSERT_EQ(v->cambia_descripcion(entrada(*v, "pre2"), "Resumen de obra"), 0);
    EXPECT_EQ(lee("pre2.xjs"), "//// Resumen de obra\r\nvar i = impresor('x');\r\n");
    ASSERT_EQ(v->cambia_descripcion(entrada(*v, "pre2"), "Otra"), 0);
    EXPECT_EQ(lee("pre2.xjs"), "//// Otra\r\nvar i = impresor('x');\r\n");
    // Codes: renamed, never emptied, never onto another report.
    EXPECT_EQ(v->cambia_codigo(entrada(*v, "pre2"), ""), -1);
    EXPECT_NE(std::string(ultimo_error).find("No se puede eliminar"), std::string::npos);
    EXPECT_EQ(v->cambia_codigo(entrada(*v, "pre2"), "pre1"), -1);
    EXPECT_NE(std::string(ultimo_error).find("Código existente"), std::string::npos);
    EXPECT_EQ(v->cambia_codigo(entrada(*v, "pre2"), "../fuera"), -1);
    ASSERT_EQ(v->cambia_codigo(entrada(*v, "pre2"), "pre3"), 0);
    EXPECT_TRUE(fs::exists(m_dir / "pre3.xjs"));
    EXPECT_FALSE(fs::exists(m_dir / "pre2.xjs"));
    // A folder given a code becomes a report with an empty file.
    ASSERT_EQ(v->cambia_codigo(0, "nuevo"), 0);
    EXPECT_TRUE(fs::exists(m_dir / "nuevo.xjs"));
    EXPECT_FALSE(v->entradas()[0].carpeta());
    // Deleting asks; "no" keeps the file.
    persona().agrega_respuesta(1);
    EXPECT_EQ(v->elimina(entrada(*v, "pre3")), 1);
    EXPECT_TRUE(fs::exists(m_dir / "pre3.xjs"));
    persona().agrega_respuesta(0);
    EXPECT_EQ(v->elimina(entrada(*v, "pre3")), 0);
    EXPECT_FALSE(fs::exists(m_dir / "pre3.xjs"));
    envia_mensaje(v->m_hwnd, WM_CLOSE, 0, 0);
    const std::string indice = lee("carpetas.prg");
    EXPECT_EQ(indice.find("pre3"), std::string::npos) << indice;
    EXPECT_NE(indice.find("|nuevo|Presupuestos|"), std::string::npos) << indice;
}

} // namespace
