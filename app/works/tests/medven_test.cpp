/*
 * Checks Cmedven, which loads a relation's measurement with refresca and edits it by row and
 * column before guarda writes it. The tests cover unit-driven columns and catalogue lookup, rescue
 * files on failed saves, and paste, drag and undo. They also cover copying with line kinds,
 * certification in a later phase, references, line files and the factor. The fixture gives each
 * test its own program folder, removed before and after. mide stores a phase 0 measurement
 * directly through gesmed for the editors to load.
 */
#include "app/works/medven.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/works/fases.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/programa.h"
#include "obra_prueba.h"

namespace
{

namespace fs = std::filesystem;

// Reads the whole file as bytes; the result is empty when the file cannot be opened.
std::string lee_mv(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::vector<std::string> textos_mv(const gesmed& m)
{
    std::vector<std::string> r;
    for (const gesmed::Clinmed& l : m.lineas)
        r.push_back(l.texto);
    return r;
}

} // namespace

class MedVen : public ObraPrueba
{
protected:
    void SetUp() override
    {
        ObraPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The process id and test name keep each test's folder apart, and the removal below clears
        // leftovers.
        m_privada = fs::temp_directory_path() /
                    ("medven_" + std::to_string(getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_privada);
        // Rescue files go under this folder's rescate directory, as the save test checks.
        pon_programa("", m_privada.c_str(), "");
        m_doc.ajustes().decd = 2;
        m_doc.ajustes().decs = 2;
        m_doc.ajustes().decdn = 2;
    }
    void TearDown() override
    {
        // Answers queued and left unconsumed would otherwise reach the next test's questions.
        persona().vacia_respuestas();
        fs::remove_all(m_privada);
        ObraPrueba::TearDown();
    }
    // Lines of units u (a comment each) written as the relation's measurement in phase 0.
    void mide(int32_t relacion, std::vector<std::pair<const char*, double>> lineas, char tipo = 0)
    {
        // Phase 0; tipo, when given, marks only the last line.
        gesmed m(&m_doc, 0);
        m.mascara = MED_UNIDADES;
        for (const auto& [t, u] : lineas) {
            gesmed::Clinmed l;
            l.texto = t;
            l.valor[0] = u;
            m.lineas.push_back(l);
        }
        if (tipo)
            m.lineas.back().tipo = tipo;
        (void)m.calcula();
        ASSERT_EQ(m.graba(relacion), 0) << ultimo_error;
    }
    fs::path m_privada;
};

TEST_P(MedVen, NewMeasurementTakesItsColumnsAndTheCatalogueFillsACell)
{
    Cdato u;
    u.pon_texto("m2");
    const int32_t rot = m_doc.crea_registro("rot", u, 1, 0);
    ASSERT_GT(rot, 0) << ultimo_error;
    // P1 gets unit m2, so the measurement opens with units, length and width columns.
    sql("update con set uni=" + std::to_string(rot) + " where ide=" + std::to_string(m_p[0]));
    Centrada_medcat a, b;
    a.pon_codigo("MuroFachada");
    a.pon_valor(3.5);
    b.pon_codigo("Pilar");
    b.pon_valor(0.3);
    ASSERT_EQ(graba_medcat({a, b}), 0);

    Cmedven v(m_doc, false);
    ASSERT_EQ(v.refresca(m_r_c1p1), 0) << ultimo_error;
    EXPECT_EQ(v.medicion.mascara, MED_UNIDADES | MED_LARGO | MED_ANCHO);
    // Column 2 is the comment and 4 the length. A length text is looked up in the catalogue, so
    // fachada finds MuroFachada, sets 3.5 and appends the code to the comment; pil then swaps it
    // for Pilar.
    ASSERT_EQ(v.edita(0, 2, "Fachada norte"), 0);
    ASSERT_EQ(v.edita(0, 4, "fachada"), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(v.medicion.lineas[0].valor[1], 3.5);
    EXPECT_EQ(v.medicion.lineas[0].texto, "Fachada norte (B)MuroFachada");
    ASSERT_EQ(v.edita(0, 4, "pil"), 0);
    EXPECT_EQ(v.medicion.lineas[0].texto, "Fachada norte (B)Pilar");
    // Shows 0.3 with the two decimals set.
    EXPECT_EQ(v.texto_celda(false, 0, 4), "0.30");
    EXPECT_EQ(v.texto_celda(false, 0, 5), ""); // no width typed
    EXPECT_TRUE(v.modificado);
}

TEST_P(MedVen, FailedSaveLeavesARescueFileAndTheEdits)
{
    Cmedven v(m_doc, false);
    ASSERT_EQ(v.refresca(m_r_c1p1), 0);
    ASSERT_EQ(v.edita(0, 3, "4"), 0);
    // Set before each failing call. The third guarda runs without it, succeeds and stores the
    // units 4 as the quantity.
    v.falla_grabacion = true;
    EXPECT_EQ(v.guarda(), -1);
    EXPECT_TRUE(v.modificado);
    ASSERT_FALSE(v.rescate.empty());
    EXPECT_EQ(fs::path(v.rescate).parent_path(), m_privada / "rescate");
    const std::string t = lee_mv(v.rescate);
    EXPECT_EQ(t.rfind("~M", 0), std::string::npos) << t; // the bare line group
    EXPECT_NE(t.find("4"), std::string::npos);
    EXPECT_NE(std::string(ultimo_error).find("Grabado en"), std::string::npos);
    const std::string primero = v.rescate;
    v.falla_grabacion = true;
    EXPECT_EQ(v.guarda(), -1);
    EXPECT_NE(v.rescate, primero); // every failure keeps its own file
    EXPECT_TRUE(fs::exists(primero));

    EXPECT_EQ(v.guarda(), 0) << ultimo_error;
    EXPECT_FALSE(v.modificado);
    EXPECT_DOUBLE_EQ(real("select can from rcc where ide=" + std::to_string(m_r_c1p1)), 4);
    EXPECT_EQ(v.guarda(), 1); // nothing left to write
}

TEST_P(MedVen, SpreadsheetPasteDragAndUndo)
{
    mide(m_r_c1p1, {{"A", 1}, {"B", 2}});
    Cmedven v(m_doc, false);
    ASSERT_EQ(v.refresca(m_r_c1p1), 0);
    ASSERT_EQ(v.aplica_formato(MED_UNIDADES | MED_LARGO | MED_ANCHO), 0);
    // Tab-separated rows are comment, units, length and width, appended by -1 after A and B. C
    // gives no width, which is left at 0.
    ASSERT_EQ(v.pega("C\t2\t3\nD\t1\t2\nE\t4\t1\n", -1), 0) << ultimo_error;
    ASSERT_EQ(v.medicion.lineas.size(), 5u);
    EXPECT_EQ(v.medicion.lineas[2].texto, "C");
    EXPECT_DOUBLE_EQ(v.medicion.lineas[2].valor[0], 2);
    EXPECT_DOUBLE_EQ(v.medicion.lineas[2].valor[1], 3);
    EXPECT_DOUBLE_EQ(v.medicion.lineas[2].valor[2], 0);

    // Rows 2 to 4, C, D and E, are dragged to the top.
    v.seleccion = {2, 3, 4};
    ASSERT_EQ(v.arrastra(0), 0) << ultimo_error;
    EXPECT_EQ(textos_mv(v.medicion), (std::vector<std::string>{"C", "D", "E", "A", "B"}));

    persona().agrega_respuesta(0); // yes to the undo question
    // One undo returns to the lines as loaded and leaves nothing more to undo, while the
    // measurement stays modified.
    ASSERT_EQ(v.deshace(), 0);
    EXPECT_EQ(textos_mv(v.medicion), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(v.modificado);
    EXPECT_FALSE(v.deshacer);
}

TEST_P(MedVen, CopyAndPasteKeepLineKindsAndRepeatFillsDimensions)
{
    mide(m_r_c1p1, {{"a", 1}, {"b", 2}, {"sub", 0}}, 'S');
    Cmedven v(m_doc, false);
    ASSERT_EQ(v.refresca(m_r_c1p1), 0);
    const std::string portapapeles = v.copia();
    // The copy starts with a ~M:lismed header line, and pega reads it back with the line kinds.
    EXPECT_EQ(portapapeles.rfind("~M:lismed\n", 0), 0u);
    Cmedven otra(m_doc, false);
    ASSERT_EQ(otra.refresca(m_r_p1m1), 0);
    ASSERT_EQ(otra.pega(portapapeles, -1), 0) << ultimo_error;
    ASSERT_EQ(otra.medicion.lineas.size(), 3u);
    EXPECT_EQ(otra.medicion.lineas[2].tipo, 'S');
    EXPECT_EQ(otra.medicion.lineas[2].texto, "sub");

    // "M.Repite": a new line with units only takes length and width of the line above.
    ASSERT_EQ(otra.aplica_formato(MED_TODAS), 0);
    // Row 3 is a new line: units 1, length 3 and width 4 in columns 3 to 5; deja_fila leaves it.
    ASSERT_EQ(otra.edita(3, 3, "1"), 0);
    ASSERT_EQ(otra.edita(3, 4, "3"), 0);
    ASSERT_EQ(otra.edita(3, 5, "4"), 0);
    otra.deja_fila(3);
    ASSERT_EQ(otra.edita(4, 3, "2"), 0);
    // Row 4 gets only units 2; leaving it copies 3 and 4 from above, so its partial is 2 x 3 x 4 =
    // 24.
    otra.deja_fila(4);
    EXPECT_DOUBLE_EQ(otra.medicion.lineas[4].valor[1], 3);
    EXPECT_DOUBLE_EQ(otra.medicion.lineas[4].valor[2], 4);
    EXPECT_DOUBLE_EQ(otra.medicion.lineas[4].parcial, 24);
}

TEST_P(MedVen, CertificationCopiesProjectLinesAndMarksTheSelectedOnes)
{
    mide(m_r_c1p1, {{"uno", 1}, {"dos", 2}});
    // With true the editor certifies. Phase 0 refuses it, and a new phase 1 made current allows
    // it.
    Cmedven v(m_doc, true);
    ASSERT_EQ(v.refresca(m_r_c1p1), 0);
    EXPECT_FALSE(v.editable()); // phase 0
    EXPECT_NE(v.certifica(), 0);
    EXPECT_NE(std::string(ultimo_error).find("fase 0"), std::string::npos);

    ASSERT_EQ(crea_fase(m_doc, nullptr, 0), 0) << ultimo_error;
    ASSERT_EQ(pon_fase_actual(m_doc, 1), 0);
    ASSERT_EQ(v.refresca(m_r_c1p1), 0) << ultimo_error;
    ASSERT_TRUE(v.editable());
    ASSERT_EQ(v.proyecto.lineas.size(), 2u);
    ASSERT_EQ(v.certifica(), 0) << ultimo_error; // none selected: all, no colour
    EXPECT_EQ(v.medicion.lineas.size(), 2u);
    EXPECT_EQ(v.proyecto.lineas[0].color, 0);

    v.seleccion_proyecto = {1};
    ASSERT_EQ(v.certifica(), 0) << ultimo_error;
    EXPECT_EQ(v.medicion.lineas.size(), 3u);
    EXPECT_DOUBLE_EQ(v.medicion.total, 5);
    gesmed leida(&m_doc, 0);
    ASSERT_EQ(leida.lee(m_r_c1p1), 0);
    EXPECT_EQ(leida.lineas[1].color, 7);
    EXPECT_EQ(leida.lineas[0].color, 0);
    EXPECT_EQ(v.fondo_fila(true, 1), 0xE0E0E0u);

    // Certifying a line already certified asks first; "no" changes nothing.
    persona().agrega_respuesta(1);
    ASSERT_EQ(v.certifica(), 0);
    EXPECT_EQ(v.medicion.lineas.size(), 3u);
}

TEST_P(MedVen, ReferencesLineFilesAndTheFactor)
{
    mide(m_r_p1m1, {{"x", 5}});
    Cmedven a(m_doc, false), b(m_doc, false);
    ASSERT_EQ(b.refresca(m_r_p1m1), 0);
    ASSERT_EQ(a.refresca(m_r_c1p1), 0);
    // A reference to the editor's own measurement is refused.
    EXPECT_NE(a.crea_referencia(&a, "", 0), 0);
    // a gets an 'R' line with b's total 5, shown by the codes of b's relation, and b gets an 'r'
    // line at its end.
    ASSERT_EQ(a.crea_referencia(&b, "", 0), 0) << ultimo_error;
    ASSERT_EQ(a.medicion.lineas.size(), 1u);
    EXPECT_EQ(a.medicion.lineas[0].tipo, 'R');
    EXPECT_DOUBLE_EQ(a.medicion.total, 5);
    EXPECT_EQ(a.texto_celda(false, 0, 2), "P1 \xB7 M1");
    EXPECT_EQ(b.medicion.lineas.back().tipo, 'r');
    EXPECT_NE(a.crea_referencia(&b, "", 0), 0);
    EXPECT_STREQ(ultimo_error, "No se pueden hacer referencias idénticas");

    fs::create_directories(m_privada);
    const std::string archivo = (m_privada / "lineas.bc3").string();
    ASSERT_EQ(b.exporta(archivo), 0);
    Cmedven c(m_doc, false);
    // c is the line from C1 to P2; importa is given the exported path without its extension.
    ASSERT_EQ(c.refresca(entero("select ide from rcc where des=" + std::to_string(m_p[1]))), 0);
    ASSERT_EQ(c.importa((m_privada / "lineas").string()), 0) << ultimo_error;
    ASSERT_GE(c.medicion.lineas.size(), 1u);
    EXPECT_EQ(c.medicion.lineas[0].texto, "x");

    // The factor 2 multiplies the total 5 shown by texto_total.
    ASSERT_EQ(c.pon_factor(2), 0);
    EXPECT_EQ(c.texto_total(), "2 \xD7 5.00 = 10.00"); // factor decimals 0
}

MOTORES_BD(MedVen);
