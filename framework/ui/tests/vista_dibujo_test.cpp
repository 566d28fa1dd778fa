// The drawing view: status text, drags through synthetic pointer events, and a grab of the
// view with its grid and selection.
#include "framework/ui/vista_dibujo.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "framework/core/numtex.h"
#include "framework/ui/tests/apoyo.h"

namespace
{

struct Cprueba_vista {
    Cdibujo d;
    int capa = 0;
    std::unique_ptr<Cventana_dibujo> v;

    Cprueba_vista()
    {
        capa = d.crea_capa("A", "A", true);
        d.capl[capa - 1].estilo.pon_texto("0|0|0:0:0|0|13;0|0:0:0|255:255:255|"
                                          "-13,0,0,0,400,0,0,0,0,0,0,0,0,Arial,0:0:0,100,0|");
        d.capl[capa - 1].estilo.pon_fonalt(100);
        d.mfon = 1;
        d.iman = 0;
    }
    Centidad agrega(char tip, Cpuntos p, const char* t = nullptr)
    {
        Centidad e;
        EXPECT_EQ(d.crea_entidad(e, tip, 0, capa, 0, p, t), 0) << ultimo_error;
        EXPECT_EQ(d.agrega_entidad(e), 0);
        return e;
    }
    // A 400 x 300 view showing (0,0)-(4000,3000) exactly: 10 units a pixel.
    void muestra()
    {
        d.calcula();
        d.margen1 = d.margen2 = 0;
        v = std::make_unique<Cventana_dibujo>(&d);
        v->setFrameShape(QFrame::NoFrame);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->viewport()->resize(400, 300);
        v->resize(400, 300);
        v->pon_extension({0, 0, 4000, 3000});
        v->show();
        procesa_pendientes();
        v->zoom({0, 0, 4000, 3000});
        procesa_pendientes();
    }
    void raton(QEvent::Type t, QPoint p, Qt::MouseButtons botones,
               Qt::KeyboardModifiers teclas = Qt::NoModifier)
    {
        QMouseEvent e(t, QPointF(p), QPointF(v->viewport()->mapToGlobal(p)),
                      t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, botones, teclas);
        QApplication::sendEvent(v->viewport(), &e);
    }
    // Press, move past the threshold, then to the end, and release.
    void arrastra(QPoint a, QPoint b, Qt::KeyboardModifiers teclas = Qt::NoModifier)
    {
        raton(QEvent::MouseButtonPress, a, Qt::LeftButton, teclas);
        raton(QEvent::MouseMove, a + QPoint(12, 0), Qt::LeftButton, teclas);
        raton(QEvent::MouseMove, b, Qt::LeftButton, teclas);
        raton(QEvent::MouseButtonRelease, b, Qt::NoButton, teclas);
    }
    Cpuntos puntos(const Centidad& e)
    {
        Centidad x;
        d.lee_entidad(x, e.ci, e.gi, e.di, 0, false);
        return x.punl;
    }
};

} // namespace

TEST(VistaDibujo, PixelsAndUnits)
{
    Cprueba_vista t;
    t.muestra();
    EXPECT_EQ(t.v->a_dibujo({0, 300}), (Cpunto{0, 0}));
    EXPECT_EQ(t.v->a_dibujo({200, 150}), (Cpunto{2000, 1500}));
    EXPECT_EQ(t.v->a_pixeles({4000, 3000}), QPoint(400, 0));
    // A rectangle of one unit becomes 2 x 2 about its centre.
    t.v->zoom({1000, 1000, 1001, 1001});
    EXPECT_EQ(ancho_rec(t.v->vista.visible), 2);
    // Zooming out beyond the allowed rectangle shows exactly that rectangle.
    t.v->zoom({-100000, -100000, 100000, 100000});
    EXPECT_EQ(t.v->vista.visible, t.v->permitido());
}

TEST(VistaDibujo, StatusTextOfTheScale)
{
    Cprueba_vista t;
    t.muestra();
    QLabel estado;
    t.v->engancha(nullptr, &estado);
    t.v->texto_estado();
    const double ppmm = t.v->vista.dc->ppmm_x;
    ASSERT_GT(ppmm, 0);
    t.v->vista.visible = {0, 0, redondea(2500 * 400 / ppmm), 3000};
    const char decimal = separador_decimal, miles = separador_miles, lista = separador_lista;
    pon_separadores(",", ".");
    const std::string texto = t.v->texto_estado();
    separador_decimal = decimal;
    separador_miles = miles;
    separador_lista = lista;
    EXPECT_EQ(texto, "1 : 2.500 (10#5.000)");
    EXPECT_EQ(estado.text().toStdString(), ""); // the label follows at the next paint
    t.v->viewport()->repaint();
    EXPECT_FALSE(estado.text().isEmpty());
}

TEST(VistaDibujo, DragsEditTheSelection)
{
    Cprueba_vista t;
    Centidad l = t.agrega('L', {{1000, 1000}, {2000, 1000}});
    Centidad x = t.agrega('T', {{500, 2000}, {900, 2100}}, "ABCDE");
    t.muestra();

    // Move: grab the line by its middle (pixel 150, 200) and move it 10 pixels up.
    t.d.seleccion = {l};
    t.d.lee_entidad(t.d.seleccion[0], l.ci, l.gi, l.di, 0, false);
    t.arrastra({150, 200}, {150, 190});
    EXPECT_EQ(t.puntos(l), (Cpuntos{{1000, 1100}, {2000, 1100}}));

    // Copy with Control: the line stays and a copy lands 20 pixels right.
    t.arrastra({150, 190}, {170, 190}, Qt::ControlModifier);
    EXPECT_EQ(t.puntos(l), (Cpuntos{{1000, 1100}, {2000, 1100}}));
    ASSERT_EQ(t.d.seleccion.size(), 1u);
    EXPECT_EQ(t.puntos(t.d.seleccion[0]), (Cpuntos{{1200, 1100}, {2200, 1100}}));

    // Vertex insert with Control: from the end vertex (200, 190) to (250, 150).
    t.d.seleccion = {l};
    t.d.lee_entidad(t.d.seleccion[0], l.ci, l.gi, l.di, 0, false);
    t.arrastra({200, 190}, {250, 150}, Qt::ControlModifier);
    EXPECT_EQ(t.puntos(l), (Cpuntos{{1000, 1100}, {2000, 1100}, {2500, 1500}}));

    // Box rotate: corner 3 of the text (90, 90) turned a quarter about corner 1 (50, 100).
    t.d.seleccion = {x};
    t.d.lee_entidad(t.d.seleccion[0], x.ci, x.gi, x.di, 0, false);
    t.arrastra({90, 90}, {40, 60});
    Centidad y;
    t.d.lee_entidad(y, x.ci, x.gi, x.di, 0, false);
    Cpuntos c;
    y.contorno(c);
    EXPECT_EQ(c[0], (Cpunto{500, 2000}));
    EXPECT_EQ(c[3], (Cpunto{500, 2400}));

    // A drag on nothing selected zooms to the window; Escape cancels a drag.
    t.d.seleccion.clear();
    t.arrastra({0, 0}, {200, 150});
    EXPECT_EQ(t.v->vista.visible, (Crecv{0, 1500, 2000, 3000}));
    t.raton(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    t.raton(QEvent::MouseMove, {40, 40}, Qt::LeftButton);
    EXPECT_EQ(t.v->modo_arrastre(), 2);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(t.v.get(), &esc);
    EXPECT_EQ(t.v->modo_arrastre(), 0);
    t.raton(QEvent::MouseButtonRelease, {40, 40}, Qt::NoButton);
    EXPECT_EQ(t.v->vista.visible, (Crecv{0, 1500, 2000, 3000}));
}

TEST(VistaDibujo, GrabWithGridAndSelection)
{
    Cprueba_vista t;
    t.d.meje = 1;
    t.d.rejx = t.d.rejy = 1; // a line every metre
    Centidad l = t.agrega('L', {{500, 500}, {3500, 500}, {3500, 2500}, {500, 2500}});
    Cpuntos p = l.punl;
    t.d.cambia_puntos(l, p, 1);
    t.agrega('L', {{1000, 1000}, {3000, 2000}});
    t.muestra();
    t.d.seleccion = {l};
    t.d.lee_entidad(t.d.seleccion[0], l.ci, l.gi, l.di, 3, false);
    t.v->redibuja(1);
    procesa_pendientes();
    const QImage g = t.v->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::string r = compara_con_referencia(g, "vista_dibujo.png", 0.002);
    EXPECT_TRUE(r.empty()) << r;
}

TEST(VistaDibujo, HoverPickStopsForNewerInput)
{
    Cprueba_vista t;
    Centidad l = t.agrega('L', {{1000, 1000}, {2000, 1000}});
    t.muestra();
    EXPECT_TRUE(t.v->busca_bajo_puntero({150, 200}));
    EXPECT_EQ(t.v->bajo_puntero(), "A: 1\xB7"
                                   "1\xB7"
                                   "1 [2] : L");
    // A pointer move waiting in the queue stops the pick; the newest position is taken up.
    QMouseEvent m(QEvent::MouseMove, QPointF(10, 10),
                  QPointF(t.v->viewport()->mapToGlobal(QPoint(10, 10))), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::postEvent(t.v->viewport(), m.clone());
    EXPECT_FALSE(t.v->busca_bajo_puntero({150, 200}));
    procesa_pendientes();
    EXPECT_EQ(t.v->bajo_puntero(), "");
}

TEST(VistaDibujo, VertexNumbersOfTheSelection)
{
    Cprueba_vista t;
    Centidad l = t.agrega('L', {{500, 500}, {3500, 500}, {3500, 2500}});
    t.muestra();
    t.d.seleccion = {l};
    t.d.lee_entidad(t.d.seleccion[0], l.ci, l.gi, l.di, 0, false);
    t.v->redibuja(1);
    procesa_pendientes();
    const QImage sin = t.v->viewport()->grab().toImage();
    t.d.msel = 1;
    t.v->redibuja(1);
    procesa_pendientes();
    const QImage con = t.v->viewport()->grab().toImage();
    // The numbers sit just above and right of their points: (50, 250), (350, 250), (350, 50).
    for (QPoint p : {QPoint(50, 250), QPoint(350, 250), QPoint(350, 50)}) {
        int distintos = 0;
        for (int y = p.y() - 16; y < p.y() - 2; ++y)
            for (int x = p.x() + 3; x < p.x() + 14 && x < con.width(); ++x)
                distintos += con.pixel(x, y) != sin.pixel(x, y);
        EXPECT_GT(distintos, 5) << p.x() << "," << p.y();
    }
}
