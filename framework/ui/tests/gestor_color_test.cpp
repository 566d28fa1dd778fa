#include "framework/ui/gestor_color.h"

#include <QCursor>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/Cdato.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/graphics/dibobj.h"
#include "framework/ui/gescol.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Red, two blues of one series and a green.
const char* const TABLA = "HTML;HTML;R Rojo;G Verde;B Azul\r\n"
                          "16711680;xFF0000;255;0;0;0;255;255;1;76;Seguro;red;rojo;;\r\n"
                          "128;x000080;0;0;128;170;255;128;-178;14;;navy;marino;Azul 1;\r\n"
                          "255;x0000FF;0;0;255;170;255;255;5;11;Seguro;blue;azul;Azul 2;\r\n"
                          "32768;x008000;0;128;0;85;255;128;-96;75;;green;verde;Verde 1;\r\n";

// An owner that counts the editor's notifications and asks for the changed fields.
class Dueno_estilo : public Cventana
{
public:
    std::intptr_t mensaje(Cmensaje&) override { return 1; }
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override
    {
        if (codigo == GESCOL_CAMBIO && valor) {
            ++avisos;
            ultimo = *reinterpret_cast<const Cestilo*>(valor);
        }
        return 0;
    }
    int avisos = 0;
    Cestilo ultimo;
};

} // namespace

class GestorColor : public testing::Test
{
protected:
    void SetUp() override
    {
        (void)tabla_colores().carga();
        tabla_colores().lee(TABLA);
        dueno = new Dueno_estilo;
        ASSERT_EQ(dueno->crea_ventana(nullptr, "O", "dueno_gescol", "1  S,'dueño'", 4), 0);
        dueno->muestra();
        Cestilo e;
        e.pengru = 500;
        e.penrgb = RGB(0, 0, 255);
        ASSERT_EQ(gestor_color(dueno, &editor, &e), 0) << ultimo_error;
        ASSERT_NE(editor, nullptr);
        espera_mostrada(editor->m_hwnd);
        procesa_pendientes();
    }
    void TearDown() override
    {
        delete editor;
        EXPECT_EQ(editor, nullptr); // the holder is cleared
        delete dueno;
        procesa_pendientes();
    }
    std::string texto(std::int32_t id)
    {
        const char* t = editor->texto_id(id);
        return t ? t : "";
    }
    std::intptr_t orden(std::int32_t id, std::uint32_t mensaje = WM_ORDEN, std::intptr_t l = 0,
                        std::uintptr_t w = 0)
    {
        Cmensaje m(editor->hwnd_hijo(id), mensaje, w ? w : static_cast<std::uintptr_t>(id), l, id);
        return editor->mensaje(m);
    }
    // A click at the middle of cell (columna, fila) of a palette of that many cells.
    void pulsa_celda(std::int32_t id, int columna, int fila, int columnas, int filas,
                     std::uint32_t mensaje)
    {
        const Crect_sis r = rect_cliente(editor->hwnd_hijo(id));
        const int x = (2 * columna + 1) * r.ancho / (2 * columnas);
        const int y = (2 * fila + 1) * r.alto / (2 * filas);
        orden(id, mensaje, empaqueta(x, y), MK_LBUTTON);
    }
    void evento(std::int32_t id, std::int32_t fila, std::int32_t evento)
    {
        Ccambio_celda c;
        c.fila = fila;
        c.columna = evento;
        Cmensaje m = Cmensaje::comando(editor->hwnd_hijo(id), WM_COMMAND, VCAM_CAMBIO, id,
                                       reinterpret_cast<std::intptr_t>(&c));
        EXPECT_EQ(editor->mensaje(m), -1);
    }
    Cestilo cambios()
    {
        Cestilo d;
        d.pentip = -99;
        ncambios =
            static_cast<int>(editor->notifica(GESCOL_CAMBIO, reinterpret_cast<std::intptr_t>(&d)));
        return d;
    }

    Dueno_estilo* dueno = nullptr;
    Cventana* editor = nullptr;
    int ncambios = 0;
};

TEST_F(GestorColor, LoadsTheStyleIntoItsControls)
{
    EXPECT_EQ(texto_ventana_sis(editor->m_hwnd), "Gestor de color");
    EXPECT_EQ(editor->lista_actual(200), 0);
    EXPECT_STREQ(editor->lista_texto(200, 6), "INSIDEFRAME");
    EXPECT_EQ(editor->lista_actual(330), R2_MASKPEN - 1);
    EXPECT_STREQ(editor->lista_texto(330, R2_MASKPEN - 1), "MASKPEN*");
    EXPECT_EQ(texto(210), std::string("0") + separador_decimal + "5");
    EXPECT_EQ(texto(220), "0 \xB7 0 \xB7 255");
    EXPECT_EQ(texto(320), "255 \xB7 255 \xB7 255");
    EXPECT_EQ(editor->busca_id(310)->m_atributo, 1); // black shown as 1
    QImage img = captura(editor->m_hwnd);
    ASSERT_FALSE(img.isNull());
    if (const char* g = std::getenv("CUBREL_GUARDA_GESCOL"))
        img.save(g);
    // Every page of the palettes and grids is drawn.
    for (int pagina = 2; pagina <= 5; ++pagina) {
        Ccontrol* pestana = editor->busca_id(900 + 10000 + pagina);
        ASSERT_NE(pestana, nullptr);
        pestana->pon_marca(1);
        procesa_pendientes();
        const QImage p = captura(editor->m_hwnd);
        ASSERT_FALSE(p.isNull());
        if (const char* g = std::getenv("CUBREL_GUARDA_GESCOL"))
            p.save((std::string(g) + std::to_string(pagina) + ".png").c_str());
    }
}

TEST_F(GestorColor, ColourGridShowsTheTableInHtmlOrder)
{
    auto* g = dynamic_cast<venVCAM*>(editor->busca_id(500));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->numero(), 4);
    const struct {
        int columna;
        const char* texto;
        int entero;
    } casos[] = {
        {1, "FF0000", 0}, {2, nullptr, 255}, {3, nullptr, 0}, {4, nullptr, 0},
        {8, nullptr, 1},  {9, nullptr, 76},  {12, "rojo", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.columna);
        const Cdato* v = g->valor(c.columna, 0);
        ASSERT_NE(v, nullptr);
        if (c.texto)
            EXPECT_STREQ(v->texto(), c.texto);
        else
            EXPECT_EQ(v->entero(), c.entero);
    }
    // Right: the fill colour; left (row change): the pen; double: fill and the darker pen.
    evento(500, 0, VCAM_BOTON_DERECHO);
    EXPECT_EQ(dueno->ultimo.brurgb1, RGB(255, 0, 0));
    evento(500, 3, VCAM_FILA);
    EXPECT_EQ(dueno->ultimo.penrgb, RGB(0, 128, 0));
    evento(500, 2, VCAM_ACTIVA);
    EXPECT_EQ(dueno->ultimo.brurgb1, RGB(0, 0, 255));
    EXPECT_EQ(dueno->ultimo.penrgb, RGB(0, 0, 255 - 32));
    EXPECT_EQ(dueno->avisos, 3);
}

TEST_F(GestorColor, SeriesJoinColoursUpToTheLastBlank)
{
    auto* g = dynamic_cast<venVCAM*>(editor->busca_id(700));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->numero(), 2); // Verde (one colour) before Azul (two)
    EXPECT_STREQ(g->valor(1, 0)->texto(), " Serie VERDE");
    EXPECT_STREQ(g->valor(1, 1)->texto(), " Serie AZUL");
    // A click picks the slice of the series under the pointer in the first column.
    ASSERT_TRUE(g->m_cabecera && g->m_lista);
    const int ancho = g->m_cabecera->posiciones(0)[0];
    int x = ancho * 3 / 4, y = 5;
    cliente_a_pantalla(g->m_lista->m_hwnd, x, y);
    QCursor::setPos(x, y);
    int px = 0, py = 0;
    posicion_raton(px, py);
    if (px != x || py != y)
        GTEST_SKIP() << "the platform does not move the pointer";
    evento(700, 1, VCAM_FILA); // Azul: navy, then blue
    EXPECT_EQ(dueno->ultimo.penrgb, RGB(0, 0, 255));
    evento(700, 1, VCAM_ACTIVA); // the last slice: the darker colour as pen
    EXPECT_EQ(dueno->ultimo.brurgb1, RGB(0, 0, 255));
    EXPECT_EQ(dueno->ultimo.penrgb, RGB(0, 0, 255 - 32));
}

TEST_F(GestorColor, WidthsAndHeightsAreThousandthsWhenPositive)
{
    const struct {
        std::int32_t id;
        const char* escrito;
        std::int32_t guardado;
        const char* mostrado;
    } casos[] = {
        {210, "0.5", 500, "0.5"},
        {210, "-2", -2, "-2"},
        {360, "2.25", 2250, "2.25"},
    };
    // Typed and shown with the person's decimal separator.
    auto persona_num = [](const char* t) {
        std::string s = t;
        std::replace(s.begin(), s.end(), '.', separador_decimal);
        return s;
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito);
        editor->pon_texto_id(c.id, persona_num(c.escrito).c_str());
        orden(c.id);
        EXPECT_EQ(c.id == 210 ? dueno->ultimo.pengru : dueno->ultimo.fonalt, c.guardado);
        EXPECT_EQ(texto(c.id), persona_num(c.mostrado));
    }
    // The owner asks for what changed since it last asked: the width and the text height.
    const Cestilo d = cambios();
    EXPECT_EQ(ncambios, 2);
    EXPECT_EQ(d.pengru, -2);
    EXPECT_EQ(d.fonalt, 2250);
    EXPECT_EQ(d.pentip, -99); // unchanged fields are left alone
    cambios();
    EXPECT_EQ(ncambios, 0);
}

TEST_F(GestorColor, PalettesPickColoursAndPatterns)
{
    pulsa_celda(610, 0, 8, 48, 17, WM_LBUTTONDOWN); // the pure red of the rainbow
    EXPECT_EQ(dueno->ultimo.penrgb, RGB(255, 0, 0));
    pulsa_celda(620, 5, 0, 10, 25, WM_RBUTTONDOWN); // ACI 5, blue
    EXPECT_EQ(dueno->ultimo.brurgb1, RGB(0, 0, 255));
    pulsa_celda(620, 3, 0, 10, 25, WM_LBUTTONDBLCLK); // ACI 3: fill and darker pen
    EXPECT_EQ(dueno->ultimo.brurgb1, RGB(0, 255, 0));
    EXPECT_EQ(dueno->ultimo.penrgb, RGB(0, 255 - 32, 0));
    // Cell 10 of the pattern palette (1-based) is fill kind 9.
    orden(600, WM_LBUTTONDOWN, empaqueta(9 * 24 + 5, 5), MK_LBUTTON);
    EXPECT_EQ(dueno->ultimo.brutip, 9);
    // A point on a cell border picks nothing.
    const int antes = dueno->avisos;
    const Crect_sis r = rect_cliente(editor->hwnd_hijo(610));
    orden(610, WM_LBUTTONDOWN, empaqueta(r.ancho / 48, 5), MK_LBUTTON);
    EXPECT_EQ(dueno->avisos, antes);
    // "=;C+;S-" without keys: the pen takes the fill colour.
    orden(230);
    EXPECT_EQ(dueno->ultimo.penrgb, RGB(0, 255, 0));
}

TEST_F(GestorColor, AnOpenEditorTakesTheNewStyle)
{
    Cventana* antes = editor;
    Cestilo otro;
    otro.pentip = 2;
    ASSERT_EQ(gestor_color(dueno, &editor, &otro), 0);
    EXPECT_EQ(editor, antes);
    EXPECT_EQ(editor->lista_actual(200), 2);
    EXPECT_EQ(texto(210), "");
    cambios();
    EXPECT_EQ(ncambios, 0); // the style given is the last notified
}
