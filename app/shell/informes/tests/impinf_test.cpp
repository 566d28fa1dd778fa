// Printing lists of reports: the PDF destination, the file name asked for, the printer
// question.
#include "app/shell/informes/impinf.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/tests/carpeta_prueba.h"
#include "framework/ui/tests/apoyo.h"

namespace fs = std::filesystem;

namespace
{

class Impresion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir / "Informes");
        m_c.carpeta = (m_dir / "Informes").string();
        m_c.base = (m_dir / "obra.qub").string();
        // Only a run of the last report succeeds and draws.
        for (const char* n : {"uno", "dos"})
            escribe(n, "nohay();\n");
        escribe("tres", "var i = impresor('tres'); i.campo('Tres'); i.linea();\n");
    }
    void escribe(const char* codigo, const char* texto)
    {
        std::ofstream(m_dir / "Informes" / (std::string(codigo) + ".xjs")) << texto;
    }
    CarpetaPrueba m_tmp;
    fs::path m_dir{m_tmp.ruta()};
    Cimpresion_informes m_c;
};

TEST_F(Impresion, PdfImprimeSoloElUltimo)
{
    Cguion guion;
    const std::string pdf = (m_dir / "salida.pdf").string();
    // A name with a comma is refused and the dialog comes again.
    persona().agrega_respuesta(0, (m_dir / "a,b.pdf").string().c_str(), "grabar");
    persona().agrega_respuesta(0, pdf.c_str(), "grabar");
    ASSERT_EQ(imprime_informes(m_c, {"uno", "dos", "tres"}, "var destino=2;"), 0) << ultimo_error;
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    std::ifstream f(pdf, std::ios::binary);
    std::string cabeza(4, ' ');
    f.read(cabeza.data(), 4);
    EXPECT_EQ(cabeza, "%PDF");
    EXPECT_FALSE(fs::exists(m_dir / "a,b.pdf"));

    // Cancelled: nothing runs.
    fs::remove(pdf);
    persona().agrega_respuesta(1, nullptr, "grabar");
    EXPECT_EQ(imprime_informes(m_c, {"tres"}, "var destino=2;"), 0);
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(Impresion, ListaSeParaEnElPrimerFalloYSinDestinoNoImprime)
{
    Cguion guion;
    int32_t linea = -1;
    m_c.error_en_linea = [&linea](int32_t l) { linea = l; };
    EXPECT_NE(imprime_informes(m_c, {"tres", "uno", "dos"}, "var destino=3;"), 0);
    EXPECT_EQ(linea, 0);
    EXPECT_EQ(imprime_informes(m_c, {"uno"}, "var x=3;"), 0); // no destination: nothing runs
    // The printer asks first; "no" prints nothing.
    persona().agrega_respuesta(1);
    EXPECT_EQ(imprime_informes(m_c, {"uno"}, "var destino=1;"), 0);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
}

TEST(PdfPropuesto, SinComasNiPorcentajes)
{
    EXPECT_EQ(pdf_propuesto("/obras/mi,obra.qub", "pre%1.xjs"), "/obras/miobra_pre1.pdf");
}

} // namespace
