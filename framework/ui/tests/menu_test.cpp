/*
 * Checks icon drawing and the owner-drawn menus: icons and popups painted into images and compared
 * pixel by pixel or with reference pictures, item measuring and mnemonics, insertion and removal
 * by command id, scripted popups, a window's menu bar driven by mouse and keyboard, and the
 * recent-files list. Pictures are scanned with magentas, since magenta marks the transparent part
 * of icons and no magenta pixel may reach the screen. llena builds the popup that several tests
 * share, and the test that switches to the classic look puts the theme back when it ends.
 */
#include "framework/ui/menu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <string>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "dueno_controles.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/gdi.h"
#include "framework/sys/caminos.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/estilos.h"
#include "framework/ui/historia.h"
#include "framework/ui/iconos.h"
#include "framework/ui/intern/pintura.h"

namespace
{

constexpr const char* ICONO = "\xA1\xA1"
                              "05001010BAR10";

bool es_magenta(QRgb c)
{
    // The thresholds leave a margin, so colours a little off pure magenta also count.
    return qRed(c) > 240 && qGreen(c) < 16 && qBlue(c) > 240;
}

int magentas(const QImage& img)
{
    // Counts the matching pixels over the whole image; zero means no transparent colour was
    // painted.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += es_magenta(img.pixel(x, y));
    return n;
}

// A popup of the kinds of item the program uses.
void llena(Cmenu& m)
{
    m.crea(1);
    m.inserta(101, "&Abrir\tCtrl+A", "\xA1\xA1"
                                     "12001616BAR2",
              3);
    m.inserta(102, "Grabar", "\xA1\xA1"
                             "19001616BAR2",
              3);
    m.separador(0, 3);
    m.inserta(103, "&Marcado", nullptr, 3);
    // Item 102 is greyed and 103 checked, so one popup holds icons, a disabled item, a separator
    // and a check mark.
    m.habilita(102, 0);
    m.marca(103, 1);
}

} // namespace

// The icon reference with an overlay: magenta never reaches the picture and the overlay
// changes pixels of the plain icon.
TEST(Iconos, OverlayIsDrawnAndMagentaIsTransparent)
{
    // Each picture starts white at 20 by 20 pixels, so anything the icon leaves undrawn stays
    // white.
    auto pinta = [](const std::string& ref) {
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        EXPECT_TRUE(dibuja_icono_ref(p, ref.c_str(), QRect(0, 0, 20, 20), 0)) << ref;
        return img;
    };
    const QImage solo = pinta(ICONO);
    // The leading "*" asks for the overlay, which must change pixels compared with the plain icon.
    const QImage con = pinta(std::string("*") + ICONO);
    EXPECT_EQ(magentas(solo), 0);
    EXPECT_EQ(magentas(con), 0);
    EXPECT_NE(solo, con);
    // The picture is scaled to 80 by 80 before it is compared with the stored one; an empty string
    // means they matched within the given tolerance.
    QImage grande = con.scaled(80, 80);
    EXPECT_EQ(compara_con_referencia(grande, "icono_sobre.png", 0.02), "");
}

TEST(Iconos, StripCellsNumbersAndReferences)
{
    // The strip is written where the icon set will look for prueba16.bmp, after its folder has
    // been created.
    const std::string camino = camino_graficos("prueba16.bmp", nullptr);
    QDir().mkpath(QFileInfo(QString::fromStdString(a_utf8(camino))).path());
    QImage tira(160, 48, QImage::Format_RGB32);
    // The strip is all magenta, the transparent colour, except for one blue cell.
    tira.fill(qRgb(255, 0, 255));
    // With 16-pixel cells in 10 columns, the cell at (0,16) is row 1, column 0; icons are numbered
    // from 1, so this one is 1 × 10 + 0 + 1 = 11.
    QPainter(&tira).fillRect(QRect(0, 16, 16, 16), Qt::blue); // icon 11
    ASSERT_TRUE(tira.save(QString::fromStdString(a_utf8(camino)), "BMP"));

    Ciconos i;
    i.pon("prueba16.bmp", 16);
    ASSERT_EQ(i.carga(), 0);
    // 160/16 gives 10 columns and 48/16 gives three rows, 30 icons in all, so icon 30 has a
    // reference and 31 has none.
    EXPECT_EQ(i.m_columnas, 10);
    EXPECT_EQ(i.m_filas, 3);
    const std::string ref = i.referencia(11);
    EXPECT_EQ(ref, ">>00011616" + std::to_string(i.m_mapa));
    EXPECT_NE(i.referencia(30), nullptr);
    EXPECT_EQ(i.referencia(31), nullptr);

    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        i.dibuja(p, 11, 2, 2);
        i.dibuja(p, 31, 0, 0); // nothing
        i.dibuja(p, 1, 0, 0);  // all magenta: nothing visible
    }
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    // Icon 11 drawn at (2,2) covers (2,2) to (17,17), so (5,5) is blue and (0,0) stays white.
    EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(magentas(img), 0);

    // Hit test of the selection surface: cells of 26 pixels, borders pick nothing.
    EXPECT_EQ(i.icono_en(26, 10), 0);
    EXPECT_EQ(i.icono_en(10, 10), 1);
    EXPECT_EQ(i.icono_en(10, 36), 11);

    Ciconos ancha;
    ancha.m_tamano = 16;
    ancha.m_columnas = 40;
    ancha.m_filas = 2;
    int w = 0, h = 0;
    // For 40 columns by 2 rows of 16-pixel icons, the dialog measures 500 by 100.
    ancha.medida_dialogo(w, h);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 100);

    Ciconos falta;
    falta.pon("no_existe.bmp", 16);
    // A missing bitmap fails to load and gives no references.
    EXPECT_NE(falta.carga(), 0);
    EXPECT_EQ(falta.referencia(1), nullptr);
}

// The owner-drawn popup as the user sees it, in the theme look.
TEST(Menu, PopupRendersIconsShortcutAndCheck)
{
    // Style 8 is the theme look that the reference picture shows.
    carga_estilo_visual(8);
    Cmenu m;
    llena(m);
    QMenu* q = m.menu_qt();
    q->adjustSize();
    // grab paints the menu into a pixmap, which is converted so the pixel checks read 32-bit RGB.
    const QImage img = q->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(magentas(img), 0);
    EXPECT_EQ(compara_con_referencia(img, "menu_emergente.png", 0.02), "");

    // The shortcut ends 16 pixels (and a little bearing) from the item's right edge.
    const QRect r = q->actionGeometry(m.elemento(0)->accion);
    // The background is read near the item's right edge and above its centre line, where no text
    // is drawn.
    const QRgb fondo = img.pixel(r.right() - 2, r.center().y() - 6);
    int ultima = -1;
    // Scans the right half of item 0 for pixels more than 80 grey levels darker than the
    // background; the last such column is the right end of the shortcut.
    for (int x = r.left() + r.width() / 2; x <= r.right(); ++x)
        for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
            if (qGray(img.pixel(x, y)) < qGray(fondo) - 80)
                ultima = x;
    ASSERT_GT(ultima, 0);
    EXPECT_GE(r.right() - ultima, 16);
    EXPECT_LE(r.right() - ultima, 22);
}

TEST(Menu, ClassicLookWithoutIconColumnOnMenuColour)
{
    carga_estilo_visual(0);
    // menutex and the visual style are both restored at the end, so the tests after this one get
    // the theme look again.
    const int antes = estado_marco().menutex;
    estado_marco().menutex = 0;
    Cmenu m;
    llena(m);
    QMenu* q = m.menu_qt();
    q->adjustSize();
    const QImage img = q->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect r = q->actionGeometry(m.elemento(1)->accion);
    const COLORREF menu = GetSysColor(4);
    // A pixel near the left of item 1, where the theme look would draw the icon column, must have
    // the system menu colour; masking with 0xFFFFFF drops the alpha byte on both sides.
    EXPECT_EQ(img.pixel(r.left() + 10, r.top() + 1) & 0xFFFFFF,
              qRgb(GetRValue(menu), GetGValue(menu), GetBValue(menu)) & 0xFFFFFF);
    estado_marco().menutex = antes;
    carga_estilo_visual(8);
}

TEST(Menu, MeasuresSeparatorsHiddenItemsAndTabs)
{
    Cmenu m;
    m.crea(1);
    m.separador(0, 3);
    m.inserta(1, "Uno\tF2", nullptr, 3);
    m.inserta(2, "Uno F2", nullptr, 3);
    // A separator measures 10 pixels high.
    EXPECT_EQ(m.mide(*m.elemento(0), false).height(), 10);
    // An item with a tab before its shortcut measures the same as one with a blank.
    EXPECT_EQ(m.mide(*m.elemento(1), false), m.mide(*m.elemento(2), false));
    m.elemento(1)->oculto = 1;
    // Hidden items measure nothing, and a hidden separator takes no height.
    EXPECT_EQ(m.mide(*m.elemento(1), false), QSize(0, 0));
    m.elemento(0)->oculto = 1;
    EXPECT_EQ(m.mide(*m.elemento(0), false).height(), 0);

    Cmide_elemento r;
    r.id = 2;
    Cmensaje msg(nullptr, WM_MEASUREITEM, 0, reinterpret_cast<std::intptr_t>(&r));
    // A known id is measured into r.alto and the message returns 0; an unknown id returns 1.
    EXPECT_EQ(m.mensaje(msg), 0);
    EXPECT_GE(r.alto, 18);
    r.id = 99;
    EXPECT_EQ(m.mensaje(msg), 1);
}

// Mnemonics ignore case and accents, and typing one runs the item.
TEST(Menu, MnemonicLettersIgnoreCaseAndAccents)
{
    Cmenu m;
    m.crea(1);
    m.inserta(10, "&\xC1rbol", nullptr, 3); // Árbol
    m.inserta(11, "&editar", nullptr, 3);
    m.inserta(12, "Sin letra", nullptr, 3);
    const struct {
        char tecla;
        int posicion;
    } casos[] = {{'a', 0}, {'A', 0}, {'\xE1', 0}, {'E', 1}, {'\xC9', 1}, {'s', -1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecla);
        EXPECT_EQ(m.busca_mnemonico(c.tecla), c.posicion);
        Cmensaje msg(nullptr, WM_MENUCHAR, static_cast<unsigned char>(c.tecla),
                     reinterpret_cast<std::intptr_t>(m.menu_qt()));
        // When a letter is found, WM_MENUCHAR returns 0 and puts 0x20000 plus the item's position
        // in resultado; otherwise it returns 1.
        EXPECT_EQ(m.mensaje(msg), c.posicion < 0 ? 1 : 0);
        if (c.posicion >= 0) {
            EXPECT_EQ(msg.resultado, 0x20000 + c.posicion);
        }
    }

    QSignalSpy disparo(m.menu_qt(), &QMenu::triggered);
    // The popup is really opened, so the key goes through Qt's own menu handling; typing E runs
    // item 11.
    m.menu_qt()->popup(QPoint(10, 10));
    ASSERT_TRUE(espera_hasta([&] { return m.menu_qt()->isVisible(); }));
    QTest::keyClick(m.menu_qt(), Qt::Key_E);
    ASSERT_TRUE(espera_hasta([&] { return disparo.count() == 1; }));
    EXPECT_EQ(disparo.at(0).at(0).value<QAction*>()->data().toInt(), 11);
}

TEST(Menu, RemovingInsertingAndLevels)
{
    Cmenu m;
    m.crea(1);
    for (int id = 1; id <= 4; ++id)
        m.inserta(id, ("Orden " + std::to_string(id)).c_str(), nullptr, 3);
    EXPECT_EQ(m.inserta_antes(2, 9, "Nueva", nullptr, 3), 0);
    // Inserted before id 2, item 9 is second in the list: posicion counts from 1, while Qt's
    // action list counts from 0.
    EXPECT_EQ(m.posicion(9), 2);
    EXPECT_EQ(m.menu_qt()->actions().at(1)->data().toInt(), 9);
    // Inserting before an unknown id fails with 1 and adds nothing.
    EXPECT_EQ(m.inserta_antes(77, 8, "X", nullptr, 3), 1);
    EXPECT_EQ(m.elimina(9, 0), 0);
    EXPECT_EQ(m.numero(), 4);
    EXPECT_EQ(m.elimina(2, 1), 0); // 2 and everything after it
    EXPECT_EQ(m.numero(), 1);
    EXPECT_EQ(m.menu_qt()->actions().size(), 1);
    // Id 2 is gone, so removing it again fails with 1.
    EXPECT_EQ(m.elimina(2, 0), 1);
    EXPECT_EQ(m.elimina(0, 0), 0);

    Cmenu* sub = m.submenu(50, "Sub", nullptr, 3);
    ASSERT_NE(sub, nullptr);
    sub->inserta(51, "Baja", nullptr, 1);
    sub->inserta(52, "Baja 2", nullptr, 1);
    // busca also finds ids inside submenus.
    EXPECT_EQ(m.busca(52)->id, 52);
    EXPECT_EQ(m.aplica_nivel(2), 1); // item 1 (level 3) stays; the submenu's items are level 1
    EXPECT_EQ(sub->habilitado(), 0); // all its items greyed: so is its entry
    EXPECT_EQ(m.habilitado_ide(1), 1);
    EXPECT_EQ(m.habilitado_ide(51), 0);
    // An unknown id returns 1 from habilita and from marca.
    EXPECT_EQ(m.habilita(999, 1), 1);
    EXPECT_EQ(m.marca(999, 1), 1);
}

// Without a person the answer point chooses the command; the owner gets it.
TEST(Menu, HeadlessPopupTakesTheScriptedCommand)
{
    Cguion g;
    // The answer's id 103 is returned as the command, and the queue is empty afterwards.
    persona().agrega_respuesta(103, nullptr, "menu");
    Cmenu m;
    llena(m);
    EXPECT_EQ(m.muestra(nullptr, nullptr, 0, 0), 103);
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
}

// A window's menu bar runs what a person chooses, as the command of the item's id: a click
// on the menu and on the item, Alt with the menu's letter then the item's letter, and the
// key combination written after the tab.
TEST(Menu, BarRunsItsCommandsByMouseMnemonicAndShortcut)
{
    // The owner window keeps what it receives; ordenes below reads its WM_ORDEN notices.
    std::unique_ptr<Ventana_dueno> v(
        crea_dueno("1  S,'Barra'\n", "prueba_menu_barra", "30 30 420 260"));
    ASSERT_TRUE(v);
    Cmenu barra;
    barra.crea(0);
    Cmenu* archivo = barra.submenu(90, "&Archivo", nullptr, 3);
    archivo->inserta(9000, "&Abre archivo...", nullptr, 3);
    archivo->inserta(9031, "&Fin programa\tCtrl+May\xFAs+F", nullptr, 3);
    Cmenu* herramientas = barra.submenu(93, "&Herramientas", nullptr, 3);
    herramientas->inserta(9383, "&Opciones...\tCtrl+O", nullptr, 3);
    barra.asigna_ventana(v.get());
    QMenuBar* qbarra = barra.barra_qt();
    ASSERT_TRUE(espera_hasta([&] { return qbarra->isVisible(); }));
    // Lets pending events run, so the bar is laid out before its geometry is read.
    procesa_pendientes();
    // Each call rebuilds the list of command ids received so far, so the checks can count how many
    // have arrived.
    auto ordenes = [&] {
        std::vector<std::int32_t> r;
        for (const Caviso& a : v->de(WM_ORDEN, 0))
            r.push_back(a.id);
        return r;
    };

    // The mouse.
    QAction* a_archivo = barra.elemento(0)->accion;
    QTest::mouseClick(qbarra, Qt::LeftButton, {}, qbarra->actionGeometry(a_archivo).center());
    QMenu* m_archivo = archivo->menu_qt();
    ASSERT_TRUE(espera_hasta([&] { return m_archivo->isVisible(); }));
    QTest::mouseClick(m_archivo, Qt::LeftButton, {},
                      m_archivo->actionGeometry(archivo->elemento(0)->accion).center());
    ASSERT_TRUE(espera_hasta([&] { return ordenes().size() == 1; }));
    EXPECT_EQ(ordenes().back(), 9000);
    // Running the item also closes its menu.
    EXPECT_FALSE(m_archivo->isVisible());

    // Alt and the letters.
    QWidget* ventana = qbarra->window();
    ventana->activateWindow();
    // Alt+H opens Herramientas by its letter; O then picks Opciones.
    QTest::keyClick(ventana, Qt::Key_H, Qt::AltModifier);
    QMenu* m_herramientas = herramientas->menu_qt();
    ASSERT_TRUE(espera_hasta([&] { return m_herramientas->isVisible(); }));
    QTest::keyClick(m_herramientas, Qt::Key_O);
    ASSERT_TRUE(espera_hasta([&] { return ordenes().size() == 2; }));
    EXPECT_EQ(ordenes().back(), 9383);

    // The shortcuts, the Spanish name of Shift included.
    QTest::keyClick(ventana, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(espera_hasta([&] { return ordenes().size() == 3; }));
    EXPECT_EQ(ordenes().back(), 9383);
    QTest::keyClick(ventana, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(espera_hasta([&] { return ordenes().size() == 4; }));
    EXPECT_EQ(ordenes().back(), 9031);
    // No key held for the tests after this one.
    QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(ventana, &suelta);
}

TEST(Historia, MenuListsTheRecentFilesAfterTheFixedItems)
{
    Chistoria h;
    h.m_entradas[0] = "/tmp/obra.qub";
    h.m_entradas[1] = "/tmp/otra.qub";
    Cmenu m;
    m.crea(1);
    m.inserta(1, "Abrir", nullptr, 3);
    m.inserta(500, "viejo", nullptr, 3);
    // Items from id 500 on are replaced by the history: "viejo" goes, and the two files take ids
    // 500 and 501, numbered "&1 " and "&2 ", after the fixed item 1.
    h.menu(m, 500);
    ASSERT_EQ(m.numero(), 3);
    EXPECT_EQ(std::string(m.texto(500)).substr(0, 3), "&1 ");
    EXPECT_EQ(std::string(m.texto(501)).substr(0, 3), "&2 ");
    // m_primera_orden records 500, the id given to the first file.
    EXPECT_EQ(h.m_primera_orden, 500);
}
