/*
 * Drives the print configuration dialog against a private reports folder that holds saved
 * configurations, and checks what it shows and what it writes. The fixture makes a folder for each
 * process and test, points the reports folder at it, blanks the remembered configuration in the
 * settings and saves "ancha" with wide margins. TearDown destroys any open dialog and restores
 * both settings before deleting the folder. Helpers type into a field as a user would, press a
 * button with Enter and open the dialog through configura_impresion, which fills h. Later tests
 * cover unit parsing of margins, choosing, saving as, fonts, a broken file and the modal call.
 */
#include "framework/ui/impcnf.h"

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "apoyo.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/graphics/dibimp.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/utiles.h"
#include "framework/ui/ven.h"

namespace fs = std::filesystem;

class ConfiguracionImpresion : public testing::Test
{
protected:
    void SetUp() override
    {
        // Joining the process id and the test name keeps parallel runs and successive tests from
        // sharing a folder.
        carpeta = fs::temp_directory_path() /
                  ("impcnf_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(carpeta);
        // The current reports folder and the remembered configuration are kept so TearDown can
        // restore them; the remembered one is blanked so each test starts with none chosen.
        informes = carpeta_informes() ? carpeta_informes() : "";
        pon_carpeta_informes(carpeta.string().c_str());
        antes = inilee("impresora", "config", "");
        inigraba("impresora", "config", "");
        // Two saved configurations: "ancha" with wide margins, "normal" with the defaults.
        Cdibimp a("ancha");
        // Indexes 0 and 2 appear below as field 400 at 3cm and field 420 at 4.5cm; the fields left
        // alone show 1cm, 1cm and 0cm.
        a.margenes[0] = 3;
        a.margenes[2] = 4.5;
        ASSERT_EQ(a.graba_configuracion(nullptr), 0);
        Cdibimp n("normal");
    }
    void TearDown() override
    {
        // A test may already have closed the dialog, so the window is checked before it is
        // destroyed.
        if (h && es_ventana(h))
            destruye_ventana(h);
        procesa_pendientes();
        inigraba("impresora", "config", antes.c_str());
        pon_carpeta_informes(informes.c_str());
        fs::remove_all(carpeta);
    }
    Cventana* dialogo() { return dynamic_cast<Cventana*>(control_de(h)); }
    std::string texto(std::int32_t id)
    {
        const char* t = dialogo()->texto_id(id);
        return t ? t : "";
    }
    // Types a text into a field and leaves it, as the user would.
    void escribe(std::int32_t id, const char* t)
    {
        dialogo()->pon_texto_id(id, t);
        // The field is flagged as modified before edicion_marca, as typing would leave it.
        envia_mensaje(dialogo()->hwnd_hijo(id), EM_SETMODIFY, 1, 0);
        dialogo()->edicion_marca(id);
    }
    void pulsa(std::int32_t id)
    {
        // Enter is posted to the button and the queue is drained, so the press is handled before
        // the helper returns.
        publica_mensaje(dialogo()->hwnd_hijo(id), WM_KEYDOWN, VK_RETURN, 0);
        procesa_pendientes();
    }
    void abre(const char* configuracion)
    {
        // On failure, ultimo_error is printed to say why the dialog did not open.
        ASSERT_EQ(
            configura_impresion(&h, "Configuración impresora", "cubrel/impcnf.htm", configuracion),
            0)
            << ultimo_error;
        ASSERT_NE(h, nullptr);
        espera_mostrada(h);
        procesa_pendientes();
    }

    fs::path carpeta;
    std::string informes, antes;
    Hventana h = nullptr;
};

TEST_F(ConfiguracionImpresion, ShowsTheConfigurationItWasGiven)
{
    abre("ancha");
    Cventana* v = dialogo();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(texto_ventana_sis(h), std::string(nombre_programa()) + " - Configuración impresora");
    EXPECT_EQ(v->lista_numero(100), 2);
    EXPECT_STREQ(v->lista_texto(100, v->lista_actual(100)), "ancha");
    // A row found by its whole text becomes the current one.
    const std::int32_t antes_fila = v->lista_actual(100);
    // A partial text and an unknown control id both answer -1; the full text answers the row it
    // selected, which was already the current one.
    EXPECT_EQ(lista_selecciona_texto(h, 100, "anch"), -1);
    EXPECT_EQ(lista_selecciona_texto(h, 99, "ancha"), -1);
    EXPECT_EQ(lista_selecciona_texto(h, 100, "ancha"), antes_fila);
    EXPECT_EQ(v->lista_actual(100), antes_fila);
    const struct {
        std::int32_t id;
        const char* texto;
    } casos[] = {
        {101, "Graba configuración como..."},
        {201, "Opciones de la impresora..."},
        {300, "Letra0 (Arial 6)"},
        {301, "Letra1* (Arial 7)"},
        {302, "Letra2 (Arial 7N)"},
        {304, "Letra4 (Arial 9N)"},
        {400, "3cm"},
        {410, "1cm"},
        {420, "4.5cm"},
        {430, "1cm"},
        {440, "0cm"},
        {441, "Margen encuadernación"},
        {1001, "Ayuda..."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(texto(c.id), c.texto);
    }
    // The printer's own margins and page; the virtual page of A4 when none is installed.
    EXPECT_EQ(texto(401).rfind("Margen superior (", 0), 0u) << texto(401);
    EXPECT_EQ(texto(431).rfind("Margen derecho (", 0), 0u) << texto(431);
    // With no printer installed, the A4 virtual page gives fixed figures: a zero printer margin
    // and the page size in centimetres and points.
    if (impresora_defecto().empty()) {
        EXPECT_EQ(texto(401), "Margen superior (0.00cm)");
        EXPECT_EQ(texto(500), "20.99 x 29.71 cm (4958 x 7017 pun)");
    }
    QImage img = captura(h);
    ASSERT_FALSE(img.isNull());
    // Setting CUBREL_GUARDA_IMPCNF to a file path saves the dialog picture there so it can be
    // looked at.
    if (const char* g = std::getenv("CUBREL_GUARDA_IMPCNF"))
        img.save(g);
}

TEST_F(ConfiguracionImpresion, MarginsAreReadInTheirUnitsAndSavedAtOnce)
{
    abre("normal");
    // Each typed margin is converted to centimetres: 1in is 2.54, 15mm is 1.5, 36pt is half an
    // inch or 1.27, a comma is read as the decimal point, and the display rounds to four decimals.
    const struct {
        std::int32_t id;
        const char* escrito;
        int margen;
        double cm;
        const char* mostrado;
    } casos[] = {
        {400, "1in", 0, 2.54, "2.54cm"},
        {410, "15mm", 1, 1.5, "1.5cm"},
        {420, "36pt", 2, 1.27, "1.27cm"},
        {430, "2,25", 3, 2.25, "2.25cm"},
        {440, "0.123456", 4, 0.123456, "0.1235cm"}, // shown to four decimals
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito);
        escribe(c.id, c.escrito);
        EXPECT_EQ(texto(c.id), c.mostrado);
        // The file is read back after each edit to show the change was saved at once, without any
        // save button.
        Cdibimp leida("normal");
        EXPECT_NEAR(leida.margenes[c.margen], c.cm, 1e-9);
    }
}

TEST_F(ConfiguracionImpresion, ChoosingAConfigurationLoadsItAndRemembersIt)
{
    abre("normal");
    EXPECT_EQ(texto(400), "1cm");
    EXPECT_STREQ(inilee("impresora", "config", ""), ""); // opening chooses nothing
    Cventana* v = dialogo();
    v->lista_pon_actual(100, 0); // "ancha"
    procesa_pendientes();
    EXPECT_EQ(texto(400), "3cm");
    EXPECT_STREQ(inilee("impresora", "config", ""), "ancha");
    // A configuration opened without a name is the one chosen last.
    Cdibimp sin_nombre(nullptr);
    EXPECT_EQ(sin_nombre.configuracion, "ancha");
}

TEST_F(ConfiguracionImpresion, SaveAsWritesTheFileAndListsIt)
{
    abre("ancha");
    {
        Cguion g;
        // The answer supplies the path for the file dialog; no pending answers left afterwards
        // shows the dialog asked for it.
        persona().agrega_respuesta(0, (carpeta / "otra.cni").string().c_str(), "grabar");
        pulsa(101);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
    }
    // The new file is listed, made current and remembered, and it carries the margins of "ancha",
    // the configuration shown when it was saved.
    EXPECT_TRUE(fs::exists(carpeta / "otra.cni"));
    Cventana* v = dialogo();
    EXPECT_EQ(v->lista_numero(100), 3);
    EXPECT_STREQ(v->lista_texto(100, v->lista_actual(100)), "otra");
    EXPECT_STREQ(inilee("impresora", "config", ""), "otra");
    Cdibimp otra("otra");
    EXPECT_DOUBLE_EQ(otra.margenes[0], 3);
    // Cancelled: nothing new, the list stays.
    {
        Cguion g;
        persona().agrega_respuesta(1, nullptr, "grabar");
        pulsa(101);
    }
    EXPECT_EQ(v->lista_numero(100), 3);
}

TEST_F(ConfiguracionImpresion, AFontChosenIsSavedAndShown)
{
    abre("normal");
    {
        Cguion g;
        // The answer text stands for what the font dialog returns; the name and the size 120 reach
        // the file, and the caption shows the size as 12.
        persona().agrega_respuesta(0, "Liberation Serif|120|700|1", "letra");
        pulsa(303);
        EXPECT_EQ(persona().respuestas_pendientes(), 0);
    }
    EXPECT_EQ(texto(303), "Letra3 (Liberation Serif 12NC)");
    Cdibimp leida("normal");
    EXPECT_STREQ(leida.fuentes[3].lf.lfFaceName, "Liberation Serif");
    EXPECT_EQ(leida.fuentes[3].tamano, 120);
    EXPECT_EQ(leida.fuentes[3].color, RGB(128, 0, 0)); // the colour stays
}

TEST_F(ConfiguracionImpresion, ABrokenFileIsShownAndNotTaken)
{
    // A file that is not a configuration is still listed, which makes three entries.
    std::FILE* f = std::fopen((carpeta / "rota.cni").string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("NO ES UNA CONFIGURACION", f);
    std::fclose(f);
    abre("normal");
    Cventana* v = dialogo();
    ASSERT_EQ(v->lista_numero(100), 3);
    {
        Cguion g;
        persona().agrega_respuesta(0); // the error shown
        v->lista_pon_actual(100, 2);   // "rota"
        procesa_pendientes();
        EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    }
    EXPECT_STRNE(inilee("impresora", "config", ""), "rota");
    // The configuration in use stays, and a change later is not written over the bad file.
    EXPECT_STREQ(v->lista_texto(100, v->lista_actual(100)), "normal");
    escribe(400, "2cm");
    // 23 is the length of the text written above, so the bad file was not touched, and the change
    // went to "normal".
    EXPECT_EQ(fs::file_size(carpeta / "rota.cni"), 23u);
    EXPECT_DOUBLE_EQ(Cdibimp("normal").margenes[0], 2);
}

TEST_F(ConfiguracionImpresion, HolderIsClearedOnCloseAndBringsTheOpenOneForward)
{
    abre("normal");
    const Hventana primera = h;
    // A second call while the dialog is open reuses the window held in h instead of opening
    // another.
    abre("ancha"); // already open: the same window
    EXPECT_EQ(h, primera);
    pulsa(1000);
    // Closing with button 1000 sets the holder back to null; the test polls until that happens.
    EXPECT_TRUE(espera_hasta([&] { return h == nullptr; }));
}

TEST(ConfiguracionImpresionModal, ReturnsWhenClosed)
{
    // With no holder the call is modal and returns only after the scripted person closes the
    // dialog; opening a new name writes its file, as modal.cni shows.
    const fs::path carpeta = fs::temp_directory_path() / ("impcnf_m_" + std::to_string(::getpid()));
    fs::create_directories(carpeta);
    const std::string informes = carpeta_informes() ? carpeta_informes() : "";
    pon_carpeta_informes(carpeta.string().c_str());
    std::string visto;
    {
        Cpersona_prueba p([&](Hventana d) {
            auto* v = dynamic_cast<Cventana*>(control_de(d));
            visto = v->texto_id(300);
            publica_mensaje(v->hwnd_hijo(1000), WM_KEYDOWN, VK_RETURN, 0);
        });
        EXPECT_EQ(configura_impresion(nullptr, "Configuración impresora", "LEAME", "modal"), 0);
    }
    // Letra0's caption shows the defaults of a configuration just created.
    EXPECT_EQ(visto, "Letra0 (Arial 6)");
    EXPECT_TRUE(fs::exists(carpeta / "modal.cni"));
    pon_carpeta_informes(informes.c_str());
    fs::remove_all(carpeta);
}
