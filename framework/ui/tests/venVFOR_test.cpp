/*
 * Tests the form view control venVFOR inside a real window built from a layout string, whose
 * control 200 is the form view. SetUp parses the definition into f, points the reports folder at a
 * temporary folder for each test, creates and shows the window, and hands the view pointers to f's
 * fields in edit mode. The helpers clic and tecla send synthetic mouse and key messages straight
 * to procesa_ventana. The tests then check field values, selection, zoom history, scroll state,
 * edge moves in design mode, printing and the written definition file. TearDown deletes the
 * window, restores the reports folder and removes the temporary folder.
 */
#include "framework/ui/venVFOR.h"

#include <QImage>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "apoyo.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/sisven.h"

namespace fs = std::filesystem;

// A window that counts what the designer tells it.
class Ventana_formulario : public Cventana
{
public:
    // Answers 1 to every message, but only a WM_ORDEN from control 200 raises avisos, which the
    // click test reads.
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje == WM_ORDEN && m.id == 200)
            ++avisos;
        return 1;
    }
    int avisos = 0;
};

namespace
{

// Name, number, check box, a group of three option boxes and an amount.
const char* const DEFINICION = "|T |nombre|Ana||l1|1|200|200|1000|260|\r\n"
                               "|E |numero|12||   |1|200|300|600 |360|\r\n"
                               "|C |casilla|0||  |1|200|400|260 |460|\r\n"
                               "|S |grupo|1||    |1|400|400|460 |460|\r\n"
                               "|S ||0||         |1|500|400|560 |460|\r\n"
                               "|S ||0||         |1|600|400|660 |460|\r\n"
                               "|R2|importe|1234,5|| |1|200|500|800|560|\r\n";

// Packs the point like a mouse lParam, with x in the low 16 bits and y in the high 16 bits; for
// example (30, 40) gives 40 * 65536 + 30 = 2621470, and negative values are masked to 16 bits.
std::intptr_t punto_vfor(int x, int y)
{
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}

} // namespace

class DisenoFormulario : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep runs that repeat or run in parallel from sharing
        // files, and TearDown removes the folder again.
        carpeta = fs::temp_directory_path() /
                  ("vfor_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(carpeta);
        // A null folder is kept as an empty string so that TearDown can still restore a value.
        informes = carpeta_informes() ? carpeta_informes() : "";
        pon_carpeta_informes(carpeta.string().c_str());
        // The definition must parse before the window exists, and a failing assert here stops the
        // test before any test body runs.
        ASSERT_EQ(lee_formulario(f, DEFINICION, 1), 0);
        inigraba("vent", "formulario", "");
        v = new Ventana_formulario;
        // A nonzero result means creation failed, and ultimo_error is printed with the failure.
        ASSERT_EQ(v->crea_ventana(nullptr, "O", "formulario",
                                  "1  200:VFORc201,,:::400,:m::500  201:S,'',,:::200", 4),
                  0)
            << ultimo_error;
        v->muestra();
        espera_mostrada(v->m_hwnd);
        // busca_id returns the base control, so the cast checks its kind, while interfaz_id
        // returns an untyped pointer that must be cast statically.
        c = dynamic_cast<venVFOR*>(v->busca_id(200));
        ASSERT_NE(c, nullptr);
        vista = static_cast<Cvista_formulario*>(v->interfaz_id(200, "V"));
        ASSERT_NE(vista, nullptr);
        std::vector<Ccampo_formulario*> campos;
        // The view keeps pointers into f.campos, so those fields must stay in place for as long as
        // the window lives.
        for (Ccampo_formulario& x : f.campos)
            campos.push_back(&x);
        vista->pon_edicion(true);
        vista->pon_campos(campos, "");
        vista->ajusta(2);
        // Flushes queued events so that the view's layout is done before any test measures or
        // clicks it.
        procesa_pendientes();
    }
    void TearDown() override
    {
        // The window goes first, while the reports folder it may use is still set.
        delete v;
        pon_carpeta_informes(informes.c_str());
        fs::remove_all(carpeta);
    }

    // Presses and releases at the centre of the field's screen rectangle; for example, edges 200
    // and 260 give x = 230 by integer division.
    void clic(const Ccampo_formulario& campo)
    {
        const Crec r = c->rect_pantalla(campo);
        const int x = (r.izq + r.der) / 2, y = (r.sup + r.inf) / 2;
        Cmensaje d(c->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, punto_vfor(x, y), 200);
        c->procesa_ventana(d);
        Cmensaje u(c->m_hwnd, WM_LBUTTONUP, 0, punto_vfor(x, y), 200);
        c->procesa_ventana(u);
    }
    // Sends only a key-down, with the virtual key in wParam and no key-up.
    void tecla(int vk)
    {
        Cmensaje k(c->m_hwnd, WM_KEYDOWN, static_cast<std::uintptr_t>(vk), 0, 200);
        c->procesa_ventana(k);
    }

    fs::path carpeta;
    std::string informes;
    Cformulario f;
    Ventana_formulario* v = nullptr;
    venVFOR* c = nullptr;
    Cvista_formulario* vista = nullptr;
};

TEST_F(DisenoFormulario, ShowsThePageWithItsValues)
{
    QImage img = captura(v->m_hwnd);
    ASSERT_FALSE(img.isNull());
    // Setting CUBREL_GUARDA_FORMULARIO to a path saves the capture there for inspection.
    if (const char* g = std::getenv("CUBREL_GUARDA_FORMULARIO"))
        img.save(g);
    // The grey ground, the white sheet and the fields' grounds and values.
    int blancos = 0, otros = 0;
    // Samples every second pixel in each direction, so both thresholds count only that quarter of
    // the image.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const QRgb p = img.pixel(x, y);
            if (p == qRgb(255, 255, 255))
                ++blancos;
            else if (p != qRgb(128, 128, 128))
                ++otros;
        }
    EXPECT_GT(blancos, 1000);
    EXPECT_GT(otros, 50);
}

TEST_F(DisenoFormulario, OptionGroupAndCheckBoxChangeOnAClick)
{
    // Clicking the group's second option sets it to 1 and clears the other two, and clicking the
    // check box twice turns it on and off again.
    clic(f.campos[4]); // the second option of the group
    EXPECT_EQ(f.campos[3].valor.entero(), 0);
    EXPECT_EQ(f.campos[4].valor.entero(), 1);
    EXPECT_EQ(f.campos[5].valor.entero(), 0);
    clic(f.campos[2]);
    EXPECT_EQ(f.campos[2].valor.entero(), 1);
    clic(f.campos[2]);
    EXPECT_EQ(f.campos[2].valor.entero(), 0);
    // Each of the three clicks is expected to raise at least one notice to the window.
    EXPECT_GE(v->avisos, 3);
}

TEST_F(DisenoFormulario, TheEditorCommitsTheValueByTheFieldsKind)
{
    // Index 2 among the editable fields is the amount, which is f.campos[6].
    c->selecciona(2, true); // the editable fields are the name, the number and the amount
    ASSERT_EQ(c->seleccion(), 2);
    // Typed with the person's decimal separator.
    char escrito[] = "  1234.56 ";
    // Index 6 is the '.' of the text, so the value is typed with the current decimal separator,
    // and the spaces around it must be ignored.
    escrito[6] = separador_decimal;
    // WM_ORDEN with 100 and a pointer to the text is sent to mensaje directly, which commits the
    // typed value to the selected field.
    Cmensaje m(c->m_hwnd, WM_ORDEN, 100, reinterpret_cast<std::intptr_t>(escrito), 100);
    c->mensaje(m);
    EXPECT_DOUBLE_EQ(f.campos[6].valor.real(), 1234.56);
    tecla(VK_RETURN); // wraps round to the first editable field
    EXPECT_EQ(c->seleccion(), 0);
}

TEST_F(DisenoFormulario, ZoomInTwiceAndBackWithTwoRightClicks)
{
    // Each Insert zooms in and adds one step to the history, and each right click goes back one
    // step, to the same left edge and width.
    const Crec antes = c->visible();
    tecla(VK_INSERT);
    tecla(VK_INSERT);
    EXPECT_LT(c->visible().ancho(), antes.ancho());
    EXPECT_EQ(c->historia(), 2u);
    for (int i = 0; i < 2; ++i) {
        Cmensaje d(c->m_hwnd, WM_RBUTTONDOWN, 0, punto_vfor(50, 50), 200);
        c->procesa_ventana(d);
    }
    EXPECT_EQ(c->visible().izq, antes.izq);
    EXPECT_EQ(c->visible().ancho(), antes.ancho());
    EXPECT_EQ(c->historia(), 0u);
}

TEST_F(DisenoFormulario, DesignModeMovesTheSelectedFieldsEdges)
{
    vista->pon_diseno(true);
    c->selecciona(0, false);
    ASSERT_EQ(c->seleccion(), 0);
    // Converts the pointer to sheet coordinates before the click, so the expected edge does not
    // depend on anything the click changes.
    const Cpun p = c->punto_hoja(30, 40);
    Cmensaje d(c->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, punto_vfor(30, 40), 200);
    c->procesa_ventana(d);
    EXPECT_EQ(f.campos[0].x1, p.x); // Control: the left edge to the pointer
    Cmensaje r(c->m_hwnd, WM_RBUTTONDOWN, MK_SHIFT, punto_vfor(30, 40), 200);
    c->procesa_ventana(r);
    EXPECT_EQ(f.campos[0].y1, p.y); // Shift with the right button: the top edge
}

TEST_F(DisenoFormulario, CapsLockMovesTheSelectedFieldKeepingItsSize)
{
    vista->pon_diseno(true);
    c->selecciona(0, false);
    // Kept to prove that both moves change the position but not the width or height.
    const Crec antes(f.campos[0].x1, f.campos[0].y1, f.campos[0].x2, f.campos[0].y2);
    QWidget* w = widget_ventana(c->m_hwnd);
    // A real key event, so that tecla_pulsada sees the lock state; the second click at the end
    // turns it off again for the following tests.
    QTest::keyClick(w, Qt::Key_CapsLock); // on
    ASSERT_TRUE(tecla_pulsada(VK_CAPITAL));
    const Cpun p = c->punto_hoja(30, 40);
    Cmensaje d(c->m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, punto_vfor(30, 40), 200);
    // With Caps Lock on, the left button puts the bottom-left corner (x1, y2) at the pointer, and
    // the right button below puts the top-right corner (x2, y1) there.
    c->procesa_ventana(d); // Caps Lock decides before Control
    EXPECT_EQ(f.campos[0].x1, p.x);
    EXPECT_EQ(f.campos[0].y2, p.y);
    EXPECT_EQ(f.campos[0].x2 - f.campos[0].x1, antes.ancho());
    EXPECT_EQ(f.campos[0].y2 - f.campos[0].y1, antes.alto());
    const Cpun q = c->punto_hoja(200, 100);
    Cmensaje r(c->m_hwnd, WM_RBUTTONDOWN, 0, punto_vfor(200, 100), 200);
    c->procesa_ventana(r);
    EXPECT_EQ(f.campos[0].x2, q.x); // the top-right corner
    EXPECT_EQ(f.campos[0].y1, q.y);
    EXPECT_EQ(f.campos[0].x2 - f.campos[0].x1, antes.ancho());
    QTest::keyClick(w, Qt::Key_CapsLock); // off again
    EXPECT_FALSE(tecla_pulsada(VK_CAPITAL));
}

TEST_F(DisenoFormulario, ScrollBarsMoveByEighthsHalvesAndThumb)
{
    tecla(VK_INSERT); // zoomed in: there is room to scroll
    const Crec v = c->visible();
    const Cdesplaza b = lee_desplazamiento(c->m_hwnd, SB_VERT);
    // The bar runs from 0 to 9999, and the page is the share of that range that is visible.
    EXPECT_EQ(b.maximo, 9999);
    EXPECT_GT(b.pagina, 0);
    EXPECT_LT(b.pagina, 9999);
    // The position goes in the high word of wParam and the code in the low word, as in a scroll
    // message.
    auto barra = [&](std::uint32_t mensaje, int codigo, int posicion) {
        Cmensaje m(c->m_hwnd, mensaje, static_cast<std::uintptr_t>((posicion << 16) | codigo), 0,
                   200);
        c->procesa_ventana(m);
    };
    barra(WM_VSCROLL, SB_LINEDOWN, 0);
    // A line is an eighth of the visible height and a page is a half; with a height of 800 the top
    // moves down 100, then up 400, for a net change of -300.
    EXPECT_EQ(c->visible().sup, v.sup + v.alto() / 8);
    barra(WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(c->visible().sup, v.sup + v.alto() / 8 - v.alto() / 2);
    barra(WM_VSCROLL, SB_THUMBTRACK, 0);
    const Crec arriba = c->visible();
    EXPECT_EQ(lee_desplazamiento(c->m_hwnd, SB_VERT).posicion, 0);
    barra(WM_VSCROLL, SB_THUMBTRACK, 9999);
    EXPECT_GT(c->visible().sup, arriba.sup);
    EXPECT_EQ(c->visible().alto(), arriba.alto());
    const Cdesplaza fin = lee_desplazamiento(c->m_hwnd, SB_VERT);
    // The thumb at 9999 leaves position plus page at the end of the range, and the tolerance of 2
    // covers rounding.
    EXPECT_NEAR(fin.posicion + fin.pagina, 9999, 2); // the thumb at the end
}

TEST_F(DisenoFormulario, PrintsThePageShown)
{
    const fs::path salida = carpeta / "formulario.pdf";
    // Sends the print to this PDF file rather than to a printer.
    destino_pendiente() = salida.string();
    Cguion guion;
    // Queues a closing answer for the "impcnf" dialog, and the pending count of zero afterwards
    // shows that the dialog was shown and took the answer.
    persona().agrega_respuesta(0, nullptr, "impcnf"); // the configuration dialog, closed
    EXPECT_EQ(vista->imprime(true), 0) << ultimo_error;
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    ASSERT_TRUE(fs::exists(salida));
    EXPECT_GT(fs::file_size(salida), 500u);
}

// The definition file is written in the reports folder and opened in the text editor.
TEST_F(DisenoFormulario, EditingWritesTheDefinitionAndOpensIt)
{
    // Static because the hook takes a lambda without captures, which can reach only a static or
    // global variable.
    static std::string abierto;
    auto anterior = gancho_abre_url;
    gancho_abre_url = [](const char* c) {
        abierto = c;
        return 0;
    };
    f.nombre = "factura";
    EXPECT_EQ(edita_formulario(f), 0) << ultimo_error;
    // Restored right after the call, before any assert can leave the test with the hook still
    // replaced.
    gancho_abre_url = anterior;
    const fs::path mac = carpeta / "factura.mac";
    EXPECT_EQ(abierto, mac.string());
    Cformulario leido;
    Clis t(1);
    ASSERT_EQ(arclee(mac.string().c_str(), t), 0);
    ASSERT_EQ(lee_formulario(leido, std::string(t.datos(), t.numero()).c_str(), 1), 0);
    ASSERT_EQ(leido.campos.size(), f.campos.size());
    // Reading the written file back must give the same text as the original form, so the
    // definition survives the round trip.
    EXPECT_EQ(texto_formulario(leido), texto_formulario(f));
    Cformulario sin_nombre;
    // A form with no name is refused with -1.
    EXPECT_EQ(edita_formulario(sin_nombre), -1);
}
