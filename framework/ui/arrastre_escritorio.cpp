/*
 * Bridges Qt drag and drop events to the virtual interface of Carrastre_escritorio. An event
 * filter on each installed widget turns drag enter, move and drop events into calls of entra and
 * suelta, converting modifiers to MK_ bits and translating between Qt actions and DROPEFFECT
 * values. On a drop, local file URLs become one text of paths, each followed by "|", together with
 * the first path's folder, and other accepted formats go to otro_formato. arrastra builds mime
 * data from formatos, then either takes the scripted answer or runs a QDrag, and logs the outcome.
 */
#include "framework/ui/arrastre_escritorio.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/ui/persona_ui.h"

namespace
{

// Only Shift and Control are carried over; other modifiers are dropped.
unsigned teclas_qt(Qt::KeyboardModifiers m)
{
    unsigned t = 0;
    if (m & Qt::ShiftModifier)
        t |= TECLA_MK_SHIFT;
    if (m & Qt::ControlModifier)
        t |= TECLA_MK_CONTROL;
    return t;
}

Qt::DropAction accion_qt(int efecto)
{
    return efecto == DROPEFFECT_MOVE   ? Qt::MoveAction
           : efecto == DROPEFFECT_LINK ? Qt::LinkAction
           : efecto == DROPEFFECT_COPY ? Qt::CopyAction
                                       : Qt::IgnoreAction;
}

// When Qt proposes several actions, link wins over move and move over copy; for example, Copy|Move
// gives DROPEFFECT_MOVE.
int efecto_qt(Qt::DropActions a)
{
    if (a & Qt::LinkAction)
        return DROPEFFECT_LINK;
    if (a & Qt::MoveAction)
        return DROPEFFECT_MOVE;
    return a & Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

} // namespace

class Cfiltro_arrastre : public QObject
{
public:
    explicit Cfiltro_arrastre(Carrastre_escritorio& a) : m_a(a) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
            auto* d = static_cast<QDragMoveEvent*>(e);
            const QPoint p = d->position().toPoint();
            const int r =
                m_a.entra(*d->mimeData(), teclas_qt(d->modifiers()), p.x(), p.y(),
                          efecto_qt(d->proposedAction()), e->type() == QEvent::DragMove ? 1 : 0);
            // Returning true in both branches keeps the event from the widget's own handlers;
            // ignore only tells Qt that a drop is refused at this point.
            if (r == DROPEFFECT_NONE) {
                d->ignore();
            } else {
                d->setDropAction(accion_qt(r));
                d->accept();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            const QPoint p = d->position().toPoint();
            // The effect of the drop is worked out again from the keys and the proposal; it does
            // not reuse the last value returned by entra.
            const int efecto = Carrastre_escritorio::efecto(teclas_qt(d->modifiers()),
                                                            efecto_qt(d->proposedAction()));
            m_a.suelta(*d->mimeData(), teclas_qt(d->modifiers()), p.x(), p.y(), efecto);
            d->setDropAction(accion_qt(efecto));
            // The drop is accepted whatever suelta returns.
            d->accept();
            return true;
        }
        default:
            return QObject::eventFilter(o, e);
        }
    }

private:
    Carrastre_escritorio& m_a;
};

Carrastre_escritorio::~Carrastre_escritorio()
{
    delete m_filtro;
}

void Carrastre_escritorio::instala(QWidget* w)
{
    if (!w)
        return;
    // One filter is created at the first install and serves every widget installed on this object;
    // the destructor deletes it.
    if (!m_filtro)
        m_filtro = new Cfiltro_arrastre(*this);
    w->setAcceptDrops(true);
    w->installEventFilter(m_filtro);
}

int Carrastre_escritorio::efecto(unsigned teclas, int efecto)
{
    // A proposed link stays a link whatever keys are held.
    if (efecto == DROPEFFECT_LINK)
        return efecto;
    if (teclas & TECLA_MK_CONTROL)
        return DROPEFFECT_COPY;
    if (teclas & TECLA_MK_SHIFT)
        return DROPEFFECT_MOVE;
    return DROPEFFECT_COPY;
}

int Carrastre_escritorio::entra(const QMimeData& datos, unsigned teclas, int x, int y, int e,
                                int moviendo)
{
    // Formats are checked only on entering (moviendo 0); m_aceptable keeps the answer for the
    // moves that follow.
    if (!moviendo) {
        m_aceptable = false;
        for (const std::string& f : formatos())
            if (datos.hasFormat(QString::fromStdString(f)))
                m_aceptable = true;
    }
    if (!m_aceptable || !permite(x, y, moviendo))
        return DROPEFFECT_NONE;
    return efecto(teclas, e);
}

int Carrastre_escritorio::otro_formato(const QMimeData& datos, const std::string& formato)
{
    if (formato == FORMATO_TEXTO && datos.hasText())
        return recibe_texto(de_utf8(datos.text().toStdString())) < 0 ? -1 : 1;
    return 0;
}

int Carrastre_escritorio::suelta(const QMimeData& datos, unsigned teclas, int x, int y, int e)
{
    std::string lista, carpeta;
    // Walks the formats in the order of the dropped data, not the order of formatos; the first
    // wanted format that is files, or that otro_formato handles, ends the walk.
    for (const QString& q : datos.formats()) {
        const std::string f = q.toStdString();
        bool aceptado = false;
        for (const std::string& a : formatos())
            aceptado = aceptado || a == f;
        if (!aceptado || !quiere(f))
            continue;
        if (f == FORMATO_ARCHIVOS) {
            // The paths, each followed by "|"; the folder of the first (itself when a folder).
            bool primero = true;
            for (const QUrl& u : datos.urls()) {
                if (!u.isLocalFile())
                    continue;
                const QString ruta = u.toLocalFile();
                const std::string r = de_utf8(ruta.toStdString());
                // A name holding the separator cannot be told apart in the list: left out.
                if (r.empty() || r.find('|') != std::string::npos)
                    continue;
                if (primero) {
                    const QFileInfo i(ruta);
                    carpeta = de_utf8(
                        (i.isDir() ? i.absoluteFilePath() : i.absolutePath()).toStdString());
                    primero = false;
                }
                lista += r + "|";
            }
            // Files end the walk; recibe then gets the list, which is empty when no URL gave a
            // usable local path.
            break;
        }
        const int r = otro_formato(datos, f);
        if (r < 0)
            return r;
        // otro_formato handled the drop, so recibe is not called.
        if (r > 0)
            return 0;
    }
    // This line is also reached when no format was accepted or handled, so recibe then runs with
    // an empty list and folder.
    recibe(lista, carpeta, teclas, x, y, e);
    return 0;
}

int Carrastre_escritorio::arrastra(QWidget* origen, int efectos)
{
    if (!hay_datos())
        return DROPEFFECT_NONE;
    auto* m = new QMimeData;
    int n = 0;
    for (const std::string& f : formatos()) {
        // At most two formats go into the mime data: the first two in formatos that yield
        // something.
        if (n == 2)
            break;
        if (f == FORMATO_ARCHIVOS) {
            QList<QUrl> urls;
            for (const std::string& a : archivos())
                urls << QUrl::fromLocalFile(QString::fromStdString(a_utf8(a)));
            if (urls.isEmpty())
                continue;
            m->setUrls(urls);
            ++n;
        } else {
            QByteArray b;
            // Only an answer of 1 from rinde adds data; -1 and 0 both skip the format here.
            if (rinde(f, b) == 1) {
                m->setData(QString::fromStdString(f), b);
                ++n;
            }
        }
    }
    int hecho = DROPEFFECT_NONE;
    std::int32_t v = 0;
    Cpregunta p;
    p.ventana = "arrastre";
    // When persona answers, no real drag happens, and the mime data, which was never handed to a
    // QDrag, is freed here.
    if (persona().responde(p, v)) {
        // Without a person the script says whether the drop happened (1) or not (0).
        hecho = v == 1 ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        delete m;
    } else {
        // The QDrag takes the mime data; exec blocks until the drop or the cancel.
        auto* d = new QDrag(origen);
        d->setMimeData(m);
        Qt::DropActions a;
        if (efectos & DROPEFFECT_COPY)
            a |= Qt::CopyAction;
        if (efectos & DROPEFFECT_MOVE)
            a |= Qt::MoveAction;
        if (efectos & DROPEFFECT_LINK)
            a |= Qt::LinkAction;
        hecho = efecto_qt(d->exec(a));
    }
    imprime_salida("%s", hecho != DROPEFFECT_NONE ? "DoDragDrop::DRAGDROP_S_DROP\n"
                                                  : "DoDragDrop::DRAGDROP_S_CANCEL\n");
    return hecho;
}
