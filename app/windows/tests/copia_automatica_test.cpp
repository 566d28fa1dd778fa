// The automatic-backup timer on a window: started by the setting, a tick backs up the
// first window's open project through the database engine, and switching the setting off
// stops the timer.
#include "app/windows/copia_automatica.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/db/Cdocumento.h"
#include "app/windows/nucleo/copia_auto.h"
#include "framework/core/mem.h"
#include "framework/sys/Cini.h"
#include "framework/sys/programa.h"
#include "framework/sys/tests/carpeta_prueba.h"
#include "framework/ui/ven.h"

TEST(CopiaAutomatica, TimerBacksUpTheFirstWindowsProjectUntilSwitchedOff)
{
    CarpetaPrueba t;
    pon_programa(t.ruta().c_str(), t.ruta().c_str(), nullptr);
    ini_programa().pon("copSegur_directorio", (t / "copias").c_str());
    ini_programa().pon("copSegur_copComprimida", "0");
    ini_programa().pon("copSegur_minutosIntervalo", "5");
    std::filesystem::create_directories(t / "copias");
    Cdocumento doc;
    ASSERT_EQ(doc.crea((t / "obra.qub").c_str()), 0) << ultimo_error;

    auto* v = new Cventana;
    ASSERT_EQ(v->crea_ventana(nullptr, "O", "copia_prueba", "1  S,'x'", 4), 0) << ultimo_error;
    const Hventana h = v->m_hwnd;

    ini_programa().pon("copSegur_copAutomatica", "0");
    std::uintptr_t id = 99;
    arranca_copia_automatica(h, id);
    EXPECT_EQ(id, 0u);
    ini_programa().pon("copSegur_copAutomatica", "");
    arranca_copia_automatica(h, id); // on by default
    EXPECT_EQ(id, TEMPORIZADOR_COPIA);

    EXPECT_EQ(temporizador_copia(h, &doc, id), 0);
    EXPECT_TRUE(std::filesystem::exists(t / "copias/obra_bak_0001.qub"));
    EXPECT_EQ(id, TEMPORIZADOR_COPIA);

    // A tick with no project restarts the timer all the same.
    EXPECT_EQ(temporizador_copia(h, nullptr, id), 0);
    EXPECT_EQ(id, TEMPORIZADOR_COPIA);

    Cdocumento cerrado;
    EXPECT_EQ(temporizador_copia(h, &cerrado, id), COPIA_NO_APLICA);

    ini_programa().pon("copSegur_copAutomatica", "0");
    EXPECT_EQ(temporizador_copia(h, &doc, id), -1); // unchanged since the last backup
    EXPECT_EQ(id, 0u);
    // With the id cleared a late tick backs nothing up.
    ASSERT_EQ(doc.graba_campo("con", 1, "fec", Cdato::Cdato_entero(20200101)), 0);
    EXPECT_EQ(temporizador_copia(h, &doc, id), 0);
    EXPECT_FALSE(std::filesystem::exists(t / "copias/obra_bak_0002.qub"));

    destruye_ventana(h);
    (void)doc.cierra();
    pon_programa("", "", nullptr);
}
