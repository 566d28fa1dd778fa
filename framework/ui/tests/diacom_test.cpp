/*
 * Drives the common dialogs with scripted answers. Each agrega_respuesta queues a value and a text
 * for the dialog with the named tag, such as "abrir", "grabar", "color" or "letra". The tests
 * cover reading filters, the extensions added or checked on open and save, remembering the last
 * folder under "actual/ultimo", selecting several files, colour and font answers, and nested modal
 * scopes.
 */
#include "framework/ui/diacom.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/Cadena.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/regini.h"
#include "framework/ui/colocacion.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

// Answers 1 to every message, so the test windows do nothing beyond being shown.
class Principal : public Cventana
{
public:
    std::intptr_t mensaje(Cmensaje&) override { return 1; }
};

} // namespace

TEST(DialogosComunes, DefaultExtensionOnlyForOneConcretePair)
{
    // A default extension is given only for one filter with one concrete pattern, and only when a
    // single file is chosen.
    const struct {
        const char* filtro;
        bool varios;
        const char* defecto;
    } casos[] = {
        {"FIEBDC-3|*.bc3|", false, "bc3"},
        {"FIEBDC-3|*.bc3|", true, ""},
        {"FIEBDC-3|*.bc3|Texto|*.txt|", false, ""},
        {"Dos|*.bc3;*.bcz|", false, ""},
        {"#T|*.*|", false, ""},
        {"Libro|libro.x?s|", false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filtro);
        EXPECT_EQ(lee_filtro(c.filtro, c.varios).defecto, c.defecto);
    }
    // "#A BC3" expands to a description with the extension's name, and "#T" to the all-files
    // entry.
    const Cfiltro_dialogo f = lee_filtro("#A BC3|*.bc3|#T|*.*|", false);
    ASSERT_EQ(f.descripciones.size(), 2u);
    EXPECT_EQ(f.descripciones[0], "Archivos BC3");
    EXPECT_EQ(f.descripciones[1], "Todos los archivos");
    EXPECT_EQ(f.patrones[1], "*.*");
}

TEST(DialogosComunes, OpenChecksTheDefaultExtensionAndRemembersTheFolder)
{
    Cguion g;
    inigraba("actual", "ultimo", "/inicio");
    // A name with no folder, so the dialog starts in the remembered folder "/inicio".
    char archivo[256] = "obra";
    persona().agrega_respuesta(0, "/datos/obras/obra.txt", "abrir");
    error_pon("");
    // The answer ends in .txt while the filter asks for .bc3, so the call gives -1. The remembered
    // folder stays unchanged.
    EXPECT_EQ(dialogo_abrir(nullptr, "Lee", "FIEBDC-3|*.bc3|", nullptr, archivo, sizeof archivo,
                            nullptr, false),
              -1);
    // The error dialog found no answer in the script: its text is the last error.
    EXPECT_NE(std::strstr(ultimo_error, "Extensión incorrecta (bc3 <> txt)"), nullptr)
        << ultimo_error;
    EXPECT_STREQ(inilee("actual", "ultimo", ""), "/inicio");
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 1); // only the error dialog

    persona().vacia_respuestas();
    // ".BC3" passes the bc3 check, so the extension comparison ignores case. The chosen file's
    // folder is then stored.
    persona().agrega_respuesta(0, "/datos/obras/obra.BC3", "abrir");
    EXPECT_EQ(dialogo_abrir(nullptr, "Lee", "FIEBDC-3|*.bc3|", nullptr, archivo, sizeof archivo,
                            nullptr, false),
              0);
    EXPECT_STREQ(archivo, "/datos/obras/obra.BC3");
    EXPECT_STREQ(inilee("actual", "ultimo", ""), "/datos/obras");

    // A buffer with a folder gives the folder: nothing is remembered.
    std::strcpy(archivo, "/otra/obra.bc3");
    persona().agrega_respuesta(0, "/otra/nueva.bc3", "abrir");
    EXPECT_EQ(dialogo_abrir(nullptr, "Lee", "FIEBDC-3|*.bc3|", nullptr, archivo, sizeof archivo,
                            nullptr, false),
              0);
    EXPECT_STREQ(inilee("actual", "ultimo", ""), "/datos/obras");

    // Cancelling answers 1 and keeps the caller's text.
    std::strcpy(archivo, "previo.bc3");
    // The answer value 1 cancels.
    persona().agrega_respuesta(1, nullptr, "abrir");
    EXPECT_EQ(dialogo_abrir(nullptr, "Lee", "#A|*.bc3|", nullptr, archivo, sizeof archivo,
                            nullptr, false),
              1);
    EXPECT_STREQ(archivo, "previo.bc3");
}

TEST(DialogosComunes, SaveAddsTheChosenFiltersExtension)
{
    Cguion g;
    const struct {
        const char* filtro;
        int valor;
        const char* respuesta;
        const char* esperado;
    } casos[] = {
        {"BC3|*.bc3|Texto|*.txt|", 2, "/d/obra", "/d/obra.txt"},
        {"BC3|*.bc3|Texto|*.txt|", 0, "/d/obra", "/d/obra.bc3"},
        {"BC3|*.bc3|Texto|*.txt|", 2, "/d/obra.dat", "/d/obra.dat"},
        {"BC3|*.bc3|", 0, "/d/obra", "/d/obra.bc3"},
        {"BC3|*.bc3|#T|*.*|", 2, "/d/obra", "/d/obra"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.respuesta);
        persona().agrega_respuesta(c.valor, c.respuesta, "grabar");
        char archivo[256] = "";
        EXPECT_EQ(dialogo_grabar(nullptr, "Graba", c.filtro, nullptr, archivo, sizeof archivo,
                                 nullptr),
                  0);
        EXPECT_STREQ(archivo, c.esperado);
    }
    Cadena nombre("antes.bc3");
    persona().agrega_respuesta(1, nullptr, "grabar");
    // Unlike dialogo_abrir, cancelling here empties the name.
    EXPECT_EQ(dialogo_grabar_cad(nullptr, "Graba", "BC3|*.bc3|", nombre, nullptr), 1);
    EXPECT_STREQ(nombre.texto(), "");
}

TEST(DialogosComunes, SeveralFilesComeSortedAsFullPaths)
{
    Cguion g;
    // Several paths separated by '|' come back sorted. The list is refilled on each call: the
    // second call leaves one entry, not four.
    persona().agrega_respuesta(0, "/d/c.bc3|/d/a.bc3|/d/b.bc3", "abrir");
    Clistex l;
    ASSERT_EQ(dialogo_abrir_varios(nullptr, "Lee", "#A|*.bc3|", nullptr, l, nullptr), 0);
    ASSERT_EQ(l.numero(), 3);
    EXPECT_STREQ(l.texto(0), "/d/a.bc3");
    EXPECT_STREQ(l.texto(2), "/d/c.bc3");

    persona().agrega_respuesta(0, "/e/uno.bc3", "abrir");
    ASSERT_EQ(dialogo_abrir_varios(nullptr, "Lee", "#A|*.bc3|", nullptr, l, nullptr), 0);
    ASSERT_EQ(l.numero(), 1);
    EXPECT_STREQ(l.texto(0), "/e/uno.bc3");
}

TEST(DialogosComunes, ColourAnswerAndCustomColoursPersist)
{
    Cguion g;
    // Clearing the stored custom colours means the red answer becomes entry 0.
    inigraba("actual", "diacolor", "");
    COLORREF c = 0;
    persona().agrega_respuesta(0, "255:0:0", "color");
    ASSERT_EQ(dialogo_color(nullptr, &c, "Color", nullptr, false), 0);
    EXPECT_EQ(c, RGB(255, 0, 0));
    COLORREF propios[16];
    colores_personalizados(propios);
    EXPECT_EQ(propios[0], RGB(255, 0, 0)); // stored and kept, not overwritten by system colours
    persona().agrega_respuesta(1, nullptr, "color");
    c = 5;
    // A cancel leaves the caller's colour untouched.
    EXPECT_EQ(dialogo_color(nullptr, &c, "Color", nullptr, false), 1);
    EXPECT_EQ(c, 5u);

    Cdescripcion_letra l;
    // The answer reads name, size, weight and italic, separated by '|'. Size 120 ends as lfHeight
    // -16.
    persona().agrega_respuesta(0, "Liberation Sans|120|700|1", "letra");
    ASSERT_EQ(dialogo_letra(nullptr, nullptr, l, "Letra", nullptr, false), 0);
    EXPECT_STREQ(l.lf.lfFaceName, "Liberation Sans");
    EXPECT_EQ(l.tamano, 120);
    EXPECT_EQ(l.lf.lfWeight, 700);
    EXPECT_EQ(l.lf.lfItalic, 1);
    EXPECT_EQ(l.lf.lfHeight, -16);
}

TEST(DialogosComunes, ModalScopesNestAndReleaseTheOtherWindows)
{
    auto* a = new Principal;
    auto* b = new Principal;
    ASSERT_EQ(a->crea_ventana(nullptr, "O", "modal_a", "1  S,'a'", 4), 0);
    ASSERT_EQ(b->crea_ventana(nullptr, "O", "modal_b", "1  S,'b'", 4), 0);
    a->muestra();
    b->muestra();
    {
        // A scope on window a disables every other window. The inner scope raises b's count to 2,
        // and leaving it still leaves b disabled. Only leaving the outer scope re-enables b and
        // brings the count back to 0.
        Cmodal fuera(a->m_hwnd);
        EXPECT_TRUE(ventana_habilitada(a->m_hwnd));
        EXPECT_FALSE(ventana_habilitada(b->m_hwnd));
        {
            Cmodal dentro(a->m_hwnd);
            EXPECT_EQ(b->m_deshabilitada, 2);
        }
        EXPECT_FALSE(ventana_habilitada(b->m_hwnd));
    }
    EXPECT_TRUE(ventana_habilitada(b->m_hwnd));
    EXPECT_EQ(b->m_deshabilitada, 0);
    delete a;
    delete b;
}
