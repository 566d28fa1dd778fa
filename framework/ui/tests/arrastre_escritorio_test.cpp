/*
 * Tests of desktop drag and drop through a Carrastre_escritorio subclass that records what each
 * handler receives. suelta drives a widget with a drag-enter event and then a drop, as another
 * program would. The cases cover dropped files and folders, text and the program's own records,
 * the effect chosen by the keys, and a drag with no display that takes its outcome from the answer
 * script.
 */
#include "framework/ui/arrastre_escritorio.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <string>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/persona.h"

namespace
{

// Accepts files, records and text, and keeps the arguments of every call for the checks.
class Cventana_archivos : public Carrastre_escritorio
{
public:
    std::vector<std::string> formatos() override
    {
        return {FORMATO_ARCHIVOS, FORMATO_REGISTROS, FORMATO_TEXTO};
    }
    void recibe(const std::string& l, const std::string& c, unsigned, int x, int, int e) override
    {
        lista = l;
        carpeta = c;
        punto_x = x;
        efecto_recibido = e;
        ++soltadas;
    }
    int otro_formato(const QMimeData& d, const std::string& f) override
    {
        // Records are handled here, and returning 1 keeps the file handler from being called.
        if (f == FORMATO_REGISTROS) {
            registros = d.data(FORMATO_REGISTROS).toStdString();
            return 1;
        }
        return Carrastre_escritorio::otro_formato(d, f);
    }
    int recibe_texto(const std::string& t) override
    {
        texto = t;
        return 0;
    }
    std::vector<std::string> archivos() override { return {"/tmp/x.bc3"}; }
    std::string lista, carpeta, registros, texto;
    int punto_x = -1, efecto_recibido = -1, soltadas = 0;
};

// Both events carry the point 12, 7, which the tests read back as the drop's x.
void suelta(QWidget& w, QMimeData& m, Qt::KeyboardModifiers teclas = {})
{
    // As a drag from another program: entering first (the widget becomes the target).
    QDragEnterEvent entra(QPoint(12, 7), Qt::CopyAction | Qt::MoveAction, &m, Qt::LeftButton,
                          teclas);
    QApplication::sendEvent(&w, &entra);
    QDropEvent e(QPointF(12, 7), Qt::CopyAction | Qt::MoveAction, &m, Qt::LeftButton, teclas);
    QApplication::sendEvent(&w, &e);
}

} // namespace

TEST(ArrastreEscritorio, DroppedFilesArriveAsOneTextOfPaths)
{
    const QString d = QDir::tempPath() + "/soltados";
    QDir().mkpath(d);
    QWidget w;
    Cventana_archivos a;
    a.instala(&w);
    QMimeData m;
    m.setUrls({QUrl::fromLocalFile(d + "/a.bc3"), QUrl::fromLocalFile(d + "/b.bc3")});
    suelta(w, m);
    const std::string carpeta = d.toStdString();
    // Each path is followed by a '|', the last one too.
    EXPECT_EQ(a.lista, carpeta + "/a.bc3|" + carpeta + "/b.bc3|");
    EXPECT_EQ(a.carpeta, carpeta);
    EXPECT_EQ(a.punto_x, 12);
    // With no keys held, a drag offering copy and move gives copy.
    EXPECT_EQ(a.efecto_recibido, DROPEFFECT_COPY);
    // A dropped folder is its own folder.
    QMimeData f;
    f.setUrls({QUrl::fromLocalFile(d)});
    // With Shift held the effect becomes move.
    suelta(w, f, Qt::ShiftModifier);
    EXPECT_EQ(a.carpeta, carpeta);
    EXPECT_EQ(a.efecto_recibido, DROPEFFECT_MOVE);
}

TEST(ArrastreEscritorio, TextAndOwnRecordsGoToTheirHandlers)
{
    QWidget w;
    Cventana_archivos a;
    a.instala(&w);
    QMimeData r;
    r.setData(FORMATO_REGISTROS, "12;13");
    suelta(w, r);
    EXPECT_EQ(a.registros, "12;13");
    EXPECT_EQ(a.soltadas, 0); // handled: the file handler is not called
    QMimeData t;
    t.setText("hormig\xC3\xB3n");
    suelta(w, t);
    // UTF-8 text reaches recibe_texto in 1252, one byte for the accented letter.
    EXPECT_EQ(a.texto, "hormig\xF3n");
    // A format nobody accepts is refused on entering.
    QMimeData otro;
    otro.setData("image/png", "x");
    // The png format is not in formatos(), so entering gives no effect.
    EXPECT_EQ(a.entra(otro, 0, 1, 1, DROPEFFECT_COPY, 0), DROPEFFECT_NONE);
    EXPECT_EQ(a.entra(t, 0, 1, 1, DROPEFFECT_COPY, 0), DROPEFFECT_COPY);
}

TEST(ArrastreEscritorio, EffectOfTheKeys)
{
    // Each case: keys held, effect proposed, effect expected; for instance, Shift with copy gives
    // move, while Shift with link keeps link.
    const struct {
        unsigned teclas;
        int antes, despues;
    } casos[] = {
        {0, DROPEFFECT_MOVE, DROPEFFECT_COPY},
        {TECLA_MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_MOVE},
        {TECLA_MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_COPY},
        {TECLA_MK_CONTROL | TECLA_MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {TECLA_MK_SHIFT, DROPEFFECT_LINK, DROPEFFECT_LINK},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Carrastre_escritorio::efecto(c.teclas, c.antes), c.despues) << c.teclas;
}

TEST(ArrastreEscritorio, HeadlessDragTakesTheScriptedOutcome)
{
    Cguion g;
    Cventana_archivos a;
    // The scripted answer 1 makes the drag end with the offered effect; 0 makes it end with none.
    persona().agrega_respuesta(1, nullptr, "arrastre");
    EXPECT_EQ(a.arrastra(nullptr, DROPEFFECT_COPY), DROPEFFECT_COPY);
    persona().agrega_respuesta(0, nullptr, "arrastre");
    EXPECT_EQ(a.arrastra(nullptr, DROPEFFECT_COPY), DROPEFFECT_NONE);
}
