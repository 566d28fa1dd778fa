/*
 * Emulates a Windows-style window system on top of Qt widgets: registered classes, numeric window
 * handles, window procedures, sent and posted messages, timers, scroll state, focus, capture and
 * cursors. crea_ventana_ex builds a QLineEdit, QPlainTextEdit, QScrollBar or plain QWidget for
 * each window and records a Cnodo for it in g_nodos (by handle) and g_widgets (by widget). An
 * event filter installed on the application (Cfiltro) turns the Qt events of those widgets into
 * messages and calls the procedure through llama, which pushes a Cdespacho onto g_despachos. When
 * the procedure hands the same message to procedimiento_defecto, that entry is marked, and the
 * filter then lets Qt handle the original event. Destruction removes nodes at once but defers
 * deleting a widget while any event or message is being delivered; prepara_filtro runs before the
 * first window or posted message.
 */
#include "framework/ui/sisven.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/graphics/icono.h"
#include "framework/ui/intern/teclas.h"

namespace
{

// A registered class, copied into every window created from it; fondo decides which Qt widget is
// built (edit field, scroll bar or plain widget) and how the filter treats its events.
struct Cclase_sis {
    std::string nombre;
    Fprocedimiento procedimiento = nullptr;
    std::uint32_t estilo = 0;
    Cfondo_clase fondo = Cfondo_clase::propio;
};

// Per-window state, owned by g_nodos under its handle value; widget is a QPointer, so it reads
// null once Qt has deleted the widget, which es_ventana relies on.
struct Cnodo {
    Hventana h = nullptr;
    QPointer<QWidget> widget;
    QWidget* vista = nullptr;      // viewport of a multi-line field
    QScrollBar* barra_v = nullptr; // WS_VSCROLL of a plain window
    Fprocedimiento procedimiento = nullptr;
    std::string clase;
    std::uint32_t estilo_clase = 0;
    Cfondo_clase fondo = Cfondo_clase::propio;
    // The value passed as lParam of WM_CREATE, later read and replaced through datos_ventana and
    // pon_datos_ventana.
    void* datos = nullptr;
    std::int32_t id = 0;
    std::uint32_t estilo = 0;
    std::uint32_t estilo_ex = 0;
    Hventana padre = nullptr;
    std::vector<Hventana> hijos; // children and owned windows, in creation order
    std::string texto;
    // Set on the whole subtree before WM_DESTROY goes out, so the filter ignores its events and a
    // nested destruye_ventana on it returns at once.
    bool destruyendo = false;
    // Keyed by the caller's timer id; each QTimer is a child of the widget.
    std::map<std::uintptr_t, QTimer*> temporizadores;
    // The only scroll state a window keeps: it feeds the window's own vertical bar and, for a
    // scroll-bar control, the control itself; conecta_barra also stores the dragged position in
    // it.
    Cdesplaza desp_v;
    // Created on demand by pintor_ventana during WM_PAINT and ended by despacha_qt once the
    // procedure returns, so it never outlives the paint event.
    QPainter* pintor = nullptr;
    // The rectangle of the last Qt paint event, returned by rect_pintura.
    Crect_sis rect_pinta;
};

// A message being dispatched; from_qt when it translates the Qt event now being delivered.
struct Cdespacho {
    // Entries live on the stack of whoever dispatches; g_despachos holds pointers to them only
    // while llama runs.
    Cnodo* nodo = nullptr; // valid while the window exists
    Hventana h = nullptr;
    QPointer<QWidget> widget;
    std::uint32_t mensaje = 0;
    bool de_qt = false;
    bool por_defecto = false; // the procedure passed it to the default handling
    // The wParam the procedure passed to procedimiento_defecto; tecla compares it with the
    // character it sent in WM_CHAR.
    std::uintptr_t wparam_defecto = 0;
    // Marks a WM_PAINT dispatch, the only time pintor_ventana creates a painter.
    bool pintura = false;
};

// Keyed by the lower-cased name, so class lookups ignore case.
std::map<std::string, Cclase_sis> g_clases;
// Keys are handle values; erasing an entry is what makes a handle invalid.
std::unordered_map<std::uintptr_t, std::unique_ptr<Cnodo>> g_nodos;
// A multi-line field is found through both its own widget and its viewport.
std::unordered_map<const QWidget*, Cnodo*> g_widgets;
// Handles start at 1 and only grow, so a null handle never names a window and a destroyed window's
// handle is never reused.
std::uintptr_t g_siguiente_handle = 1;
// Dispatches in progress, innermost last; llama pushes and pops them.
std::vector<Cdespacho*> g_despachos;
std::vector<QPointer<QObject>> g_entregas; // Qt events being delivered now
std::vector<Fdestruccion> g_observadores_destruccion;
// Sees key presses, posted messages and close commands before they are dispatched.
Cobservador g_observador;
// These three are updated from every input event the filter sees and are what tecla_pulsada
// reports.
Qt::KeyboardModifiers g_modificadores;
bool g_bloq_mayusculas = false; // Caps Lock, as its presses toggled it
Qt::MouseButtons g_botones;
// True while this code has pushed an override cursor; it keeps at most one of them on Qt's stack.
bool g_cursor_forzado = false;
// Registered once by prepara_filtro; stays None until then, and filtra never treats None as a
// posted message.
QEvent::Type g_tipo_mensaje = QEvent::None;
// Started by prepara_filtro or by the first call to milisegundos.
QElapsedTimer g_reloj_sis;

// A null name gives the empty key; bytes are lower-cased one by one, so "Edit", "EDIT" and "edit"
// share one key.
std::string clave_clase(const char* nombre)
{
    std::string s = nombre ? nombre : "";
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Null or unknown (already destroyed) handles give nullptr; callers look the handle up again after
// each dispatch because a procedure may destroy the window.
Cnodo* nodo_de(Hventana h)
{
    if (!h)
        return nullptr;
    auto it = g_nodos.find(reinterpret_cast<std::uintptr_t>(h));
    return it == g_nodos.end() ? nullptr : it->second.get();
}

// Non-widget objects give nullptr without a lookup.
Cnodo* nodo_de_widget(const QObject* o)
{
    if (!o || !o->isWidgetType())
        return nullptr;
    auto it = g_widgets.find(static_cast<const QWidget*>(o));
    return it == g_widgets.end() ? nullptr : it->second;
}

// A multi-line field holds one character per line end where the Windows text has CR LF:
// selection positions cross between the two counts.
int posicion_crlf(const QPlainTextEdit& pe, int qt)
{
    // Adds one for every line break before the Qt position. Example: Qt text "ab\ncd" at position
    // 4 ('d') has one break before it, giving 5, the index of 'd' in "ab\r\ncd".
    const QString t = pe.toPlainText().left(qt);
    return qt + static_cast<int>(t.count(QLatin1Char('\n')));
}

int posicion_qt(const QPlainTextEdit& pe, int crlf)
{
    const QString t = pe.toPlainText();
    // Walks the text counting two for each line break until the CR LF count is reached. Example: 5
    // on "ab\ncd" stops at q = 4, the 'd'; 3 (between CR and LF) gives 3, just after the break; a
    // count past the end gives the text length.
    int w = 0;
    int q = 0;
    for (; q < t.size() && w < crlf; ++q)
        w += t[q] == QLatin1Char('\n') ? 2 : 1;
    return q;
}

// Null texts become empty; the 1252 bytes go through UTF-8 into the QString.
QString a_qstring(const char* texto)
{
    return QString::fromStdString(a_utf8(texto ? texto : ""));
}

std::string de_qstring(const QString& s)
{
    return de_utf8(s.toStdString());
}

// A posted message travelling through Qt's queue; its event type is g_tipo_mensaje, so it can only
// be built after prepara_filtro.
class Cevento_mensaje : public QEvent
{
public:
    Cevento_mensaje(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
        : QEvent(g_tipo_mensaje), hwnd(h), mensaje(m), wparam(w), lparam(l)
    {
    }
    Hventana hwnd;
    std::uint32_t mensaje;
    std::uintptr_t wparam;
    std::intptr_t lparam;
};

// True when x is w or any of its QObject descendants; a null x gives false.
bool dentro_de(const QObject* x, const QWidget* w)
{
    for (; x; x = x->parent())
        if (x == w)
            return true;
    return false;
}

// The widget (or a widget inside it) is receiving an event or a message now: deleting it
// would pull it from under Qt or a procedure.
bool en_despacho(const QWidget* w)
{
    for (const Cdespacho* d : g_despachos)
        if (dentro_de(d->widget.data(), w))
            return true;
    for (const QPointer<QObject>& o : g_entregas)
        if (dentro_de(o.data(), w))
            return true;
    return false;
}

// A destroyed window's widget goes at once when no event or message is being delivered;
// otherwise Qt deletes it once the deliveries under way are over (deleteLater), since the
// widget or its native window may still be in use further up.
void retira_widget(QWidget* w)
{
    if (!w)
        return;
    // Hidden first, so the window disappears even when its deletion is deferred.
    w->hide();
    if (g_entregas.empty() && !en_despacho(w))
        delete w;
    else
        w->deleteLater();
}

// The handle and procedure are read before the call, and d is on g_despachos while the procedure
// runs, so procedimiento_defecto and pintor_ventana can find the current dispatch; a window
// without a procedure goes straight to the default handling.
std::intptr_t llama(Cnodo* n, Cdespacho& d, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    const Hventana h = n->h;
    Fprocedimiento p = n->procedimiento;
    d.h = h;
    d.widget = n->widget;
    g_despachos.push_back(&d);
    std::intptr_t r = 0;
    if (p)
        r = p(h, m, w, l);
    else
        r = procedimiento_defecto(h, m, w, l);
    // Popped even when the procedure destroyed the window; d itself never touches the node
    // afterwards.
    g_despachos.pop_back();
    return r;
}

// Dispatch of a message translated from a Qt event. True when the procedure passed it to
// the default handling with the same wParam; `w_defecto` receives what it passed.
bool despacha_qt(Cnodo* n, std::uint32_t m, std::uintptr_t w, std::intptr_t l,
                 std::uintptr_t* w_defecto = nullptr, bool pintura = false)
{
    // The result is not the procedure's return value but whether it passed the message on to the
    // default handling.
    Cdespacho d;
    d.nodo = n;
    d.mensaje = m;
    d.de_qt = true;
    d.pintura = pintura;
    const Hventana h = n->h;
    llama(n, d, m, w, l);
    // The painter is ended only for a paint dispatch and only when the window still exists; a
    // window destroyed while painting is not looked at again.
    Cnodo* sigue = nodo_de(h);
    if (sigue && sigue->pintor && pintura) {
        sigue->pintor->end();
        delete sigue->pintor;
        sigue->pintor = nullptr;
    }
    if (w_defecto)
        *w_defecto = d.wparam_defecto;
    return d.por_defecto;
}

// The observer receives its own data pointer as the last argument.
void observa(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    if (g_observador.funcion)
        g_observador.funcion(h, m, w, l, g_observador.datos);
}

// Builds the MK_ flags of mouse messages from the buttons and modifiers; Alt has no flag.
std::uintptr_t teclas_raton(Qt::MouseButtons b, Qt::KeyboardModifiers mods)
{
    std::uintptr_t k = 0;
    if (b & Qt::LeftButton)
        k |= MK_LBUTTON;
    if (b & Qt::RightButton)
        k |= MK_RBUTTON;
    if (b & Qt::MiddleButton)
        k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        k |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        k |= MK_CONTROL;
    return k;
}

// Lays the vertical bar along the right edge at its hinted width and full height, raised above the
// other children.
void coloca_barra(Cnodo* n)
{
    if (!n->barra_v || !n->widget)
        return;
    const int a = n->barra_v->sizeHint().width();
    n->barra_v->setGeometry(n->widget->width() - a, 0, a, n->widget->height());
    n->barra_v->raise();
}

// The client width leaves out a visible vertical bar; e.g. a widget 300 wide with a bar 17 wide
// gives 283.
Crect_sis cliente_de(const Cnodo* n)
{
    Crect_sis r;
    if (!n->widget)
        return r;
    r.ancho = n->widget->width();
    r.alto = n->widget->height();
    if (n->barra_v && n->barra_v->isVisible())
        r.ancho = std::max(0, r.ancho - n->barra_v->width());
    return r;
}

// Windows ranges include the page, while a Qt maximum is the last value the top can take. Example:
// minimo 0, maximo 99, pagina 10 gives Qt range 0..90 with page step 10; a page of 0 gives range
// 0..99 and page step 1. Signals are blocked so setting the bar emits nothing.
void ajusta_barra_qt(QScrollBar* b, const Cdesplaza& d)
{
    const QSignalBlocker bloqueo(b);
    const int pagina = std::max(d.pagina, 1);
    const int maximo = std::max(d.minimo, d.maximo - std::max(d.pagina - 1, 0));
    b->setRange(d.minimo, maximo);
    b->setPageStep(pagina);
    b->setValue(d.posicion);
}

// Slider actions with no scroll code give -1 and are dropped by conecta_barra.
int codigo_accion(int accion)
{
    switch (accion) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    default:
        return -1;
    }
}

// A scroll bar's action becomes WM_HSCROLL or WM_VSCROLL to `destino`, with lParam the bar's
// own window when the bar is a control.
void conecta_barra(QScrollBar* b, Hventana destino, Hventana propia)
{
    // wParam carries the low 16 bits of the position in its high word and the SB_ code in its low
    // word; e.g. position 300 puts 300 in the high word. lParam is null for a window's own bar.
    QObject::connect(b, &QAbstractSlider::actionTriggered, b, [b, destino, propia](int accion) {
        const int codigo = codigo_accion(accion);
        if (codigo < 0)
            return;
        const std::uint32_t m = b->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
        const int pos = b->sliderPosition();
        // The full position is stored before the message goes out, in the control's node or, for a
        // window's own bar, the destination's, so the handler can read it through
        // lee_desplazamiento.
        if (Cnodo* n = nodo_de(propia ? propia : destino))
            n->desp_v.arrastre = pos;
        envia_mensaje(destino, m,
                      (static_cast<std::uintptr_t>(pos & 0xFFFF) << 16) |
                          static_cast<std::uintptr_t>(codigo),
                      reinterpret_cast<std::intptr_t>(propia));
    });
    // Releasing the thumb sends SB_ENDSCROLL with no position in wParam.
    QObject::connect(b, &QAbstractSlider::sliderReleased, b, [destino, propia, b]() {
        const std::uint32_t m = b->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
        envia_mensaje(destino, m, SB_ENDSCROLL, reinterpret_cast<std::intptr_t>(propia));
    });
}

// Installed on the application, so it sees every event of every object before the object does.
class Cfiltro : public QObject
{
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The object stays on g_entregas for the whole filtering, so retira_widget defers deleting
        // it or any widget containing it.
        g_entregas.emplace_back(o);
        const bool r = filtra(o, e);
        g_entregas.pop_back();
        return r;
    }

private:
    bool filtra(QObject* o, QEvent* e);
    bool tecla(Cnodo* n, QKeyEvent* k, bool pulsa);
    bool raton(Cnodo* n, QObject* o, QMouseEvent* m);
};

Cfiltro* g_filtro = nullptr;
QObject* g_receptor = nullptr; // receives thread messages

bool prepara_filtro()
{
    if (g_filtro)
        return true;
    if (!qApp)
        return false;
    g_tipo_mensaje = static_cast<QEvent::Type>(QEvent::registerEventType());
    g_filtro = new Cfiltro;
    g_filtro->setParent(qApp);
    g_receptor = new QObject(qApp);
    qApp->installEventFilter(g_filtro);
    g_reloj_sis.start();
    return true;
}

bool es_edicion(const Cnodo* n)
{
    return n->fondo == Cfondo_clase::edicion;
}

// Hands a Qt event to the widget's own handling and stops it from going on to the parent
// (Windows does not pass keys and clicks up the window tree).
bool entrega(QObject* o, QEvent* e)
{
    o->event(e);
    e->accept();
    return true;
}

bool consume(QEvent* e)
{
    e->accept();
    return true;
}

bool Cfiltro::tecla(Cnodo* n, QKeyEvent* k, bool pulsa)
{
    const int vk = vk_de_tecla(*k);
    const bool alt = k->modifiers() & Qt::AltModifier;
    // An Alt combination becomes a WM_SYS key message.
    std::uint32_t m = pulsa ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1 in the low bits; bit 30 is set for auto-repeated presses, and releases set
    // bits 30 and 31.
    std::intptr_t l = 1;
    if (k->isAutoRepeat())
        l |= 1 << 30;
    if (!pulsa)
        l |= static_cast<std::intptr_t>(3) << 30;
    const Hventana h = n->h;
    QObject* o = n->widget.data();
    // The observer sees presses only.
    if (pulsa)
        observa(h, m, static_cast<std::uintptr_t>(vk), l);
    bool defecto = true;
    // A key with no virtual-key code is not dispatched and counts as passed on.
    if (vk)
        defecto = despacha_qt(n, m, static_cast<std::uintptr_t>(vk), l);
    Cnodo* sigue = nodo_de(h);
    // When the window is gone or the procedure kept the key, Qt never sees it.
    if (!sigue || !defecto)
        return consume(k);
    // Tab moves the focus only through the framework.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
        return consume(k);
    // Only edit fields do anything with keys beyond the procedure.
    if (!es_edicion(sigue))
        return consume(k);
    // Releases, keys without text and Alt combinations reach the field unchanged and produce no
    // WM_CHAR.
    if (!pulsa || k->text().isEmpty() || alt)
        return entrega(o, k);
    // Only the first code point counts; a character byte_1252 gives 0 for (other than NUL itself)
    // is sent as '?'.
    const char32_t u = k->text().toUcs4().value(0);
    unsigned char c = byte_1252(u);
    if (!c && u != 0)
        c = '?';
    std::uintptr_t otro = 0;
    // WM_CHAR carries the same lParam as the key-down; otro receives whatever wParam the procedure
    // passed to the default handling.
    const bool def_car = despacha_qt(sigue, WM_CHAR, c, l, &otro);
    sigue = nodo_de(h);
    if (!sigue || !def_car)
        return consume(k);
    // An unchanged character lets Qt type the original key, so a character that became '?' is
    // still typed as itself.
    if (otro == c)
        return entrega(o, k);
    // The procedure changed the character: type the one it passed on.
    const QString t(QChar(static_cast<char16_t>(unicode_1252(static_cast<unsigned char>(otro)))));
    if (auto* le = qobject_cast<QLineEdit*>(sigue->widget.data()))
        le->insert(t);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(sigue->widget.data()))
        pe->insertPlainText(t);
    return consume(k);
}

// Turns one Qt mouse event into one mouse message, then lets only edit fields see the Qt event,
// and only when the procedure passed it on.
bool Cfiltro::raton(Cnodo* n, QObject* o, QMouseEvent* me)
{
    // The first move after an override cursor was set removes it.
    if (g_cursor_forzado && me->type() == QEvent::MouseMove) {
        QGuiApplication::restoreOverrideCursor();
        g_cursor_forzado = false;
    }
    std::uint32_t m = WM_MOUSEMOVE;
    // Without CS_DBLCLKS a Qt double-click reaches the procedure as a second button-down.
    const bool dobles = n->estilo_clase & CS_DBLCLKS;
    switch (me->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const bool doble = me->type() == QEvent::MouseButtonDblClick && dobles;
        if (me->button() == Qt::LeftButton)
            m = doble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        else if (me->button() == Qt::RightButton)
            m = doble ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
        else if (me->button() == Qt::MiddleButton)
            m = doble ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
        else
            return es_edicion(n) ? entrega(o, me) : consume(me);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (me->button() == Qt::LeftButton)
            m = WM_LBUTTONUP;
        else if (me->button() == Qt::RightButton)
            m = WM_RBUTTONUP;
        else if (me->button() == Qt::MiddleButton)
            m = WM_MBUTTONUP;
        else
            return es_edicion(n) ? entrega(o, me) : consume(me);
        break;
    // Moves keep WM_MOUSEMOVE.
    default:
        break;
    }
    QPoint p = me->position().toPoint();
    // An event on a multi-line field's viewport is mapped into the field's own coordinates.
    if (o != n->widget.data() && n->widget) {
        auto* w = static_cast<QWidget*>(o);
        p = w->mapTo(n->widget.data(), p);
    }
    const Hventana h = n->h;
    const bool defecto =
        despacha_qt(n, m, teclas_raton(me->buttons(), me->modifiers()), empaqueta(p.x(), p.y()));
    Cnodo* sigue = nodo_de(h);
    // Edit fields get the Qt event only when the window still exists and the procedure passed the
    // message on.
    if (!sigue || !defecto || !es_edicion(sigue))
        return consume(me);
    return entrega(o, me);
}

// Returns true when the event is fully handled here and must not reach the object.
bool Cfiltro::filtra(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    // Every input event, whatever its target, refreshes the modifier and button state read by
    // tecla_pulsada.
    case QEvent::Wheel: {
        auto* ie = static_cast<QInputEvent*>(e);
        g_modificadores = ie->modifiers();
        if (t == QEvent::KeyPress) {
            const auto* ke = static_cast<QKeyEvent*>(e);
            // Caps Lock is assumed off at start and flipped on each non-repeated press.
            if (ke->key() == Qt::Key_CapsLock && !ke->isAutoRepeat())
                g_bloq_mayusculas = !g_bloq_mayusculas;
        }
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::Wheel)
            g_botones = static_cast<QMouseEvent*>(e)->buttons();
        break;
    }
    default:
        break;
    }
    // Posted messages are handled here whatever object received them, including g_receptor.
    if (t == g_tipo_mensaje && t != QEvent::None) {
        auto* em = static_cast<Cevento_mensaje*>(e);
        observa(em->hwnd, em->mensaje, em->wparam, em->lparam);
        // A message without a window is a thread message; only WM_QUIT acts, ending the event loop
        // with wParam as the exit code.
        if (!em->hwnd) {
            if (em->mensaje == WM_QUIT)
                QCoreApplication::exit(static_cast<int>(em->wparam));
        } else if (Cnodo* n = nodo_de(em->hwnd)) {
            Cdespacho d;
            d.nodo = n;
            d.mensaje = em->mensaje;
            llama(n, d, em->mensaje, em->wparam, em->lparam);
        }
        return true;
    }
    Cnodo* n = nodo_de_widget(o);
    // Objects that are not windows, and windows being destroyed, get their events from Qt
    // untouched.
    if (!n || n->destruyendo)
        return false;
    // True when the event arrived through a multi-line field's viewport rather than the field
    // itself.
    const bool es_vista = o != n->widget.data();
    const Hventana h = n->h;
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Keys are translated only on the field itself, never on its viewport.
        if (es_vista)
            return false;
        return tecla(n, static_cast<QKeyEvent*>(e), t == QEvent::KeyPress);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (es_edicion(n) && !es_vista && n->vista)
            return false; // the viewport gets the clicks of a multi-line field
        return raton(n, o, static_cast<QMouseEvent*>(e));
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        const QPoint g = we->globalPosition().toPoint();
        const int delta = we->angleDelta().y();
        // The wheel delta goes in the high word of wParam above the MK_ flags; lParam holds the
        // screen position, not a client one.
        const bool defecto = despacha_qt(n, WM_MOUSEWHEEL,
                                         (static_cast<std::uintptr_t>(delta & 0xFFFF) << 16) |
                                             teclas_raton(we->buttons(), we->modifiers()),
                                         empaqueta(g.x(), g.y()));
        Cnodo* sigue = nodo_de(h);
        if (!sigue || !defecto || !es_edicion(sigue))
            return consume(e);
        return entrega(o, e);
    }
    case QEvent::ContextMenu:
        // Edit fields swallow the context-menu event so Qt's own menu never appears; other windows
        // let it through.
        return es_edicion(n);
    case QEvent::Leave:
        // The leave event still reaches Qt after WM_MOUSELEAVE.
        if (!es_vista)
            despacha_qt(n, WM_MOUSELEAVE, 0, 0);
        return false;
    case QEvent::FocusIn:
        if (!es_vista)
            despacha_qt(n, WM_SETFOCUS, 0, 0);
        // Focus events reach Qt unless the procedure destroyed the window.
        return !nodo_de(h);
    case QEvent::FocusOut:
        if (!es_vista)
            despacha_qt(n, WM_KILLFOCUS, 0, 0);
        return !nodo_de(h);
    case QEvent::Paint: {
        // Edit fields paint themselves.
        if (es_edicion(n))
            return false;
        auto* pe = static_cast<QPaintEvent*>(e);
        const QRect r = pe->rect();
        // Kept for rect_pintura during the dispatch.
        n->rect_pinta = Crect_sis{r.x(), r.y(), r.width(), r.height()};
        const bool defecto = despacha_qt(n, WM_PAINT, 0, 0, nullptr, true);
        // Qt paints the widget only when the procedure passed WM_PAINT on and the window survived.
        return !defecto || !nodo_de(h);
    }
    case QEvent::Close: {
        // Qt never closes a window itself: the close becomes SC_CLOSE, which the default handling
        // turns into WM_CLOSE and then destruction.
        e->ignore();
        observa(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        despacha_qt(n, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    case QEvent::Resize:
        // Only resizes coming from the window system, on top-level windows, produce WM_SIZE here;
        // mueve_ventana sends its own for programmatic changes.
        if (e->spontaneous() && !es_vista && !(n->estilo & WS_CHILD)) {
            coloca_barra(n);
            const Crect_sis c = cliente_de(n);
            despacha_qt(n, WM_SIZE, 0, empaqueta(c.ancho, c.alto));
        }
        return false;
    case QEvent::Move:
        if (e->spontaneous() && !es_vista && !(n->estilo & WS_CHILD)) {
            // The position sent is the client origin, not the frame's.
            const QPoint p = n->widget->geometry().topLeft();
            despacha_qt(n, WM_MOVE, 0, empaqueta(p.x(), p.y()));
        }
        return false;
    case QEvent::WindowStateChange:
        // Minimizing sends SIZE_MINIMIZED with a zero size.
        if (!es_vista && n->widget && n->widget->isMinimized())
            despacha_qt(n, WM_SIZE, SIZE_MINIMIZED, 0);
        return false;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (!es_vista && !(n->estilo & WS_CHILD)) {
            // WM_NCACTIVATE goes first; WM_ACTIVATE follows only if the window survived it.
            const std::uintptr_t activa = t == QEvent::WindowActivate;
            despacha_qt(n, WM_NCACTIVATE, activa, 0);
            if (Cnodo* sigue = nodo_de(h))
                despacha_qt(sigue, WM_ACTIVATE, activa, 0);
        }
        return false;
    default:
        return false;
    }
}

// Depth-first, parent before its children, owned top-level windows included.
void recoge(Cnodo* n, std::vector<Cnodo*>& orden)
{
    orden.push_back(n);
    for (Hventana hijo : n->hijos)
        if (Cnodo* c = nodo_de(hijo))
            recoge(c, orden);
}

Qt::CursorShape forma_cursor(Ccursor c)
{
    switch (c) {
    case Ccursor::espera:
        return Qt::WaitCursor;
    case Ccursor::mano:
        return Qt::PointingHandCursor;
    case Ccursor::cruz:
        return Qt::CrossCursor;
    case Ccursor::prohibido:
        return Qt::ForbiddenCursor;
    case Ccursor::tamano_h:
        return Qt::SizeHorCursor;
    case Ccursor::tamano_v:
        return Qt::SizeVerCursor;
    case Ccursor::texto:
        return Qt::IBeamCursor;
    // Any other cursor becomes the arrow.
    default:
        return Qt::ArrowCursor;
    }
}

// Window flags of a top-level window from its styles.
Qt::WindowFlags banderas_superior(std::uint32_t estilo, std::uint32_t estilo_ex)
{
    // WS_EX_TOOLWINDOW makes a tool window; without WS_CAPTION the window is frameless and takes
    // no other hint.
    Qt::WindowFlags f = (estilo_ex & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
    if ((estilo & WS_CAPTION) == 0) {
        f |= Qt::FramelessWindowHint;
        return f;
    }
    // CustomizeWindowHint keeps Qt from adding buttons the styles did not ask for.
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (estilo & WS_SYSMENU)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (estilo & WS_MINIMIZEBOX)
        f |= Qt::WindowMinimizeButtonHint;
    if (estilo & WS_MAXIMIZEBOX)
        f |= Qt::WindowMaximizeButtonHint;
    return f;
}

// Re-applied on every style change of an edit field.
void aplica_estilo_edicion(Cnodo* n)
{
    const bool solo_lectura = n->estilo & ES_READONLY;
    if (auto* le = qobject_cast<QLineEdit*>(n->widget.data())) {
        le->setReadOnly(solo_lectura);
        le->setEchoMode((n->estilo & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
        Qt::Alignment a = Qt::AlignLeft;
        // ES_CENTER wins when both ES_CENTER and ES_RIGHT are set.
        if (n->estilo & ES_CENTER)
            a = Qt::AlignHCenter;
        else if (n->estilo & ES_RIGHT)
            a = Qt::AlignRight;
        le->setAlignment(a | Qt::AlignVCenter);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(n->widget.data())) {
        pe->setReadOnly(solo_lectura);
        // WS_HSCROLL turns wrapping off for multi-line fields.
        pe->setLineWrapMode((n->estilo & WS_HSCROLL) ? QPlainTextEdit::NoWrap
                                                     : QPlainTextEdit::WidgetWidth);
    }
}

} // namespace

int registra_clase(const char* nombre, Fprocedimiento procedimiento, std::uint32_t estilo,
                   Cfondo_clase fondo)
{
    // Null or empty names are refused with an error.
    if (!nombre || !*nombre)
        return error_mensaje("RegisterClass (%s)", "sin nombre");
    Cclase_sis c;
    c.nombre = nombre;
    c.procedimiento = procedimiento;
    c.estilo = estilo;
    c.fondo = fondo;
    // Registering a name again replaces the class; windows already created keep the values copied
    // from it.
    g_clases[clave_clase(nombre)] = c;
    return 0;
}

int elimina_clase(const char* nombre)
{
    // 0 when the class was removed, 1 when no class had that name.
    return g_clases.erase(clave_clase(nombre)) ? 0 : 1;
}

bool clase_registrada(const char* nombre)
{
    const std::string k = clave_clase(nombre);
    // The built-in edit, scroll-bar and static classes count as registered without being in
    // g_clases.
    return g_clases.count(k) || k == "edit" || k == "scrollbar" || k == "static";
}

Hventana crea_ventana_ex(std::uint32_t estilo_ex, const char* clase, const char* texto,
                         std::uint32_t estilo, int x, int y, int ancho, int alto, Hventana padre,
                         std::int32_t id, void* datos)
{
    // The first creation installs the event filter.
    if (!prepara_filtro()) {
        error_imprime("CreateWindowEx (%s)", "no hay aplicación");
        return nullptr;
    }
    Cclase_sis c;
    const std::string k = clave_clase(clase);
    // A registered class wins over a built-in of the same name.
    if (auto it = g_clases.find(k); it != g_clases.end())
        c = it->second;
    else if (k == "edit")
        c = Cclase_sis{"Edit", nullptr, 0, Cfondo_clase::edicion};
    else if (k == "scrollbar")
        c = Cclase_sis{"ScrollBar", nullptr, 0, Cfondo_clase::barra};
    else if (k == "static")
        c = Cclase_sis{"STATIC", nullptr, 0, Cfondo_clase::propio};
    else {
        error_imprime("CreateWindowEx (%s: %s)", "clase no registrada", clase ? clase : "");
        return nullptr;
    }
    Cnodo* p = nodo_de(padre);
    const bool hijo = estilo & WS_CHILD;
    // A child needs a live parent widget; a top-level window's parent, when given, only owns it.
    if (hijo && (!p || !p->widget)) {
        error_imprime("CreateWindowEx (%s)", "ventana padre no válida");
        return nullptr;
    }
    QWidget* w = nullptr;
    // Top-level widgets have no Qt parent; ownership is expressed by the transient parent below.
    QWidget* wpadre = hijo ? p->widget.data() : nullptr;
    QWidget* vista = nullptr;
    try {
        switch (c.fondo) {
        case Cfondo_clase::edicion:
            if (estilo & ES_MULTILINE) {
                auto* pe = new QPlainTextEdit(wpadre);
                // Qt's own Tab focus move stays off in multi-line fields.
                pe->setTabChangesFocus(false);
                vista = pe->viewport();
                w = pe;
            } else {
                w = new QLineEdit(wpadre);
            }
            // Edit fields take focus only by clicking or through pon_foco.
            w->setFocusPolicy(Qt::ClickFocus);
            break;
        case Cfondo_clase::barra:
            w = new QScrollBar((estilo & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, wpadre);
            w->setFocusPolicy(Qt::NoFocus);
            break;
        default:
            w = new QWidget(wpadre, hijo ? Qt::Widget : banderas_superior(estilo, estilo_ex));
            // Plain child windows never take focus; top-level windows do.
            w->setFocusPolicy(hijo ? Qt::NoFocus : Qt::StrongFocus);
            break;
        }
    } catch (...) {
        error_imprime("CreateWindowEx (%s)", "sin memoria");
        return nullptr;
    }
    // Tracking makes moves without a pressed button produce WM_MOUSEMOVE too.
    w->setMouseTracking(true);
    if (vista)
        vista->setMouseTracking(true);
    auto n = std::make_unique<Cnodo>();
    n->h = reinterpret_cast<Hventana>(g_siguiente_handle++);
    n->widget = w;
    n->vista = vista;
    n->procedimiento = c.procedimiento;
    n->clase = c.nombre;
    n->estilo_clase = c.estilo;
    n->fondo = c.fondo;
    n->datos = datos;
    n->id = id;
    n->estilo = estilo;
    n->estilo_ex = estilo_ex;
    n->padre = padre;
    n->texto = texto ? texto : "";
    Cnodo* nodo = n.get();
    const Hventana h = n->h;
    // The node is registered before WM_CREATE and before pon_texto_ventana_sis, both of which look
    // the handle up.
    g_nodos[reinterpret_cast<std::uintptr_t>(h)] = std::move(n);
    g_widgets[w] = nodo;
    if (vista)
        g_widgets[vista] = nodo;
    // The parent lists children and owned top-level windows alike.
    if (p)
        p->hijos.push_back(h);
    if (c.fondo == Cfondo_clase::edicion) {
        aplica_estilo_edicion(nodo);
        // The initial text goes through pon_texto_ventana_sis, so CR bytes are dropped and the
        // field starts unmodified.
        pon_texto_ventana_sis(h, texto);
    } else if (c.fondo == Cfondo_clase::barra) {
        // A scroll-bar control notifies its parent, giving its own handle in lParam.
        conecta_barra(static_cast<QScrollBar*>(w), padre, h);
    } else if (!hijo) {
        w->setWindowTitle(a_qstring(texto));
        if (p && p->widget && p->widget->window()) {
            // winId forces a native window so that windowHandle exists for the transient parent.
            w->winId();
            if (QWindow* wh = w->windowHandle())
                wh->setTransientParent(p->widget->window()->windowHandle());
        }
    }
    // WS_VSCROLL builds the window's own vertical bar through the style setter.
    if (estilo & WS_VSCROLL)
        pon_estilo_ventana_sis(h, estilo);
    if (estilo & WS_DISABLED)
        w->setEnabled(false);
    // Negative sizes become 0; unlike mueve_ventana, the rectangle goes straight to the widget,
    // with no frame deducted.
    w->setGeometry(x, y, std::max(ancho, 0), std::max(alto, 0));
    // WS_VISIBLE is applied here only to children; top-level windows stay hidden until
    // muestra_ventana_sis.
    if (hijo) {
        if (estilo & WS_VISIBLE)
            w->show();
        else
            w->hide();
    }
    // WM_CREATE lets the procedure refuse the window.
    Cdespacho d;
    d.nodo = nodo;
    d.mensaje = WM_CREATE;
    // A return of -1 from WM_CREATE destroys the window and creation fails.
    if (llama(nodo, d, WM_CREATE, 0, reinterpret_cast<std::intptr_t>(datos)) == -1) {
        destruye_ventana(h);
        error_imprime("CreateWindowEx (%s)", "WM_CREATE");
        return nullptr;
    }
    // The procedure may also have destroyed the window during WM_CREATE.
    return es_ventana(h) ? h : nullptr;
}

int destruye_ventana(Hventana h)
{
    // A null handle gives 1; an unknown one gives -1 with an error.
    if (!h)
        return 1;
    Cnodo* n = nodo_de(h);
    if (!n) {
        error_imprime("DestroyWindow (%s)", "identificador de ventana no válido");
        return -1;
    }
    // A nested call for a window already being destroyed returns at once.
    if (n->destruyendo)
        return 0;
    std::vector<Cnodo*> orden;
    recoge(n, orden);
    std::vector<Hventana> handles;
    // The whole subtree is marked, its timers deleted and any mouse grab released before any
    // procedure runs, so no timer or Qt event reaches a half-destroyed window.
    for (Cnodo* x : orden) {
        x->destruyendo = true;
        handles.push_back(x->h);
        for (auto& [id, t] : x->temporizadores)
            delete t;
        x->temporizadores.clear();
        if (x->widget && QWidget::mouseGrabber() == x->widget)
            x->widget->releaseMouse();
    }
    // WM_DESTROY goes parents first, in collection order; WM_NCDESTROY goes in reverse, children
    // first.
    for (Hventana x : handles)
        if (Cnodo* c = nodo_de(x)) {
            Cdespacho d;
            d.nodo = c;
            d.mensaje = WM_DESTROY;
            llama(c, d, WM_DESTROY, 0, 0);
        }
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        Cnodo* c = nodo_de(*it);
        if (!c)
            continue;
        Cdespacho d;
        d.nodo = c;
        d.mensaje = WM_NCDESTROY;
        llama(c, d, WM_NCDESTROY, 0, 0);
    }
    // The widgets that are not inside another one of the set go; Qt takes the rest.
    std::vector<QPointer<QWidget>> raices;
    // A window's widget is deleted directly only when it is the destroyed window's or a top-level
    // one; child widgets go with their Qt parent.
    for (Hventana x : handles) {
        Cnodo* c = nodo_de(x);
        if (!c)
            continue;
        if (c->widget && (!(c->estilo & WS_CHILD) || x == h))
            raices.emplace_back(c->widget.data());
        if (c->widget)
            g_widgets.erase(c->widget.data());
        if (c->vista)
            g_widgets.erase(c->vista);
        // The window is also unlinked from a parent outside the destroyed set.
        if (Cnodo* p = nodo_de(c->padre)) {
            auto& v = p->hijos;
            v.erase(std::remove(v.begin(), v.end(), x), v.end());
        }
        // From here the handle is invalid; destruction observers run after that.
        g_nodos.erase(reinterpret_cast<std::uintptr_t>(x));
        for (Fdestruccion f : g_observadores_destruccion)
            f(x);
    }
    // Widgets go last, after every node is gone; the QPointers skip any Qt already deleted.
    for (QPointer<QWidget>& w : raices)
        retira_widget(w.data());
    return 0;
}

bool es_ventana(Hventana h)
{
    // False for unknown handles and for nodes whose widget Qt already deleted.
    const Cnodo* n = nodo_de(h);
    return n && n->widget;
}

std::intptr_t envia_mensaje(Hventana h, std::uint32_t mensaje, std::uintptr_t wparam,
                            std::intptr_t lparam)
{
    // Sending is synchronous; an unknown handle gives 0 without a call.
    Cnodo* n = nodo_de(h);
    if (!n)
        return 0;
    // A sent message is not from Qt, so the default handling below does the work when the
    // procedure passes it on.
    Cdespacho d;
    d.nodo = n;
    d.mensaje = mensaje;
    return llama(n, d, mensaje, wparam, lparam);
}

int publica_mensaje(Hventana h, std::uint32_t mensaje, std::uintptr_t wparam, std::intptr_t lparam)
{
    if (!prepara_filtro())
        return error_mensaje("PostMessage (%s)", "no hay aplicación");
    // A message without a window goes to g_receptor and is read as a thread message by the filter.
    if (!h) {
        QCoreApplication::postEvent(g_receptor, new Cevento_mensaje(h, mensaje, wparam, lparam));
        return 0;
    }
    Cnodo* n = nodo_de(h);
    if (!n || !n->widget)
        return error_mensaje("PostMessage (%s)", "identificador de ventana no válido");
    // The event is queued to the widget and reaches the procedure later through the filter, if the
    // window still exists then.
    QCoreApplication::postEvent(n->widget.data(), new Cevento_mensaje(h, mensaje, wparam, lparam));
    return 0;
}

void publica_salida(int codigo)
{
    // The filter ends the event loop with this code when the message arrives.
    publica_mensaje(nullptr, WM_QUIT, static_cast<std::uintptr_t>(codigo), 0);
}

std::intptr_t procedimiento_defecto(Hventana h, std::uint32_t mensaje, std::uintptr_t wparam,
                                    std::intptr_t lparam)
{
    // When the procedure of the innermost Qt-translated dispatch passes the same message of the
    // same window on, only that is recorded and 0 returned; the filter then lets Qt act. Only the
    // first such pass counts; everything else is handled below.
    if (!g_despachos.empty()) {
        Cdespacho* d = g_despachos.back();
        if (d->de_qt && d->h == h && d->mensaje == mensaje && !d->por_defecto) {
            d->por_defecto = true;
            d->wparam_defecto = wparam;
            return 0;
        }
    }
    Cnodo* n = nodo_de(h);
    if (!n)
        return 0;
    switch (mensaje) {
    case WM_SETTEXT:
        pon_texto_ventana_sis(h, reinterpret_cast<const char*>(lparam));
        return 1;
    case WM_GETTEXT: {
        // wParam is the buffer size including the terminating zero. Example: size 4 with text
        // "hello" copies "hel", ends it with zero and returns 3; size 0 or no buffer returns 0.
        if (wparam == 0 || !lparam)
            return 0;
        const std::string t = texto_ventana_sis(h);
        const std::size_t k = std::min<std::size_t>(t.size(), wparam - 1);
        auto* buffer = reinterpret_cast<char*>(lparam);
        std::memcpy(buffer, t.data(), k);
        buffer[k] = 0;
        return static_cast<std::intptr_t>(k);
    }
    case WM_GETTEXTLENGTH:
        // Counts bytes of the text as texto_ventana_sis gives it, so a multi-line field's CR bytes
        // count.
        return static_cast<std::intptr_t>(texto_ventana_sis(h).size());
    case WM_CLOSE:
        // Closing destroys the window.
        destruye_ventana(h);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are ignored.
        if ((wparam & 0xFFF0) == SC_CLOSE)
            envia_mensaje(h, WM_CLOSE, 0, 0);
        return 0;
    case BM_GETCHECK:
    case BM_SETCHECK:
        // For a scroll-bar control these read, and for BM_SETCHECK first set, the bar's value;
        // other windows give 0.
        if (n->fondo == Cfondo_clase::barra) {
            auto* b = static_cast<QScrollBar*>(n->widget.data());
            if (mensaje == BM_SETCHECK && b)
                b->setValue(static_cast<int>(wparam));
            return b ? b->value() : 0;
        }
        return 0;
    case EM_SETREADONLY:
        // Goes through the style so the field's read-only state is re-applied with the rest.
        pon_estilo_ventana_sis(h, wparam ? (n->estilo | ES_READONLY) : (n->estilo & ~ES_READONLY));
        return 1;
    case EM_GETMODIFY:
        if (auto* le = qobject_cast<QLineEdit*>(n->widget.data()))
            return le->isModified();
        if (auto* pe = qobject_cast<QPlainTextEdit*>(n->widget.data()))
            return pe->document()->isModified();
        return 0;
    case EM_SETMODIFY:
        if (auto* le = qobject_cast<QLineEdit*>(n->widget.data()))
            le->setModified(wparam != 0);
        else if (auto* pe = qobject_cast<QPlainTextEdit*>(n->widget.data()))
            pe->document()->setModified(wparam != 0);
        return 0;
    case EM_CANUNDO:
        if (auto* le = qobject_cast<QLineEdit*>(n->widget.data()))
            return le->isUndoAvailable();
        if (auto* pe = qobject_cast<QPlainTextEdit*>(n->widget.data()))
            return pe->document()->isUndoAvailable();
        return 0;
    case EM_LIMITTEXT:
        // Zero means 32767; multi-line fields ignore the limit.
        if (auto* le = qobject_cast<QLineEdit*>(n->widget.data()))
            le->setMaxLength(wparam ? static_cast<int>(wparam) : 32767);
        return 0;
    case EM_SETSEL:
        if (auto* le = qobject_cast<QLineEdit*>(n->widget.data())) {
            // An end of -1 or past the text becomes the text length; a start of -1 removes the
            // selection.
            const int a = static_cast<int>(static_cast<std::intptr_t>(wparam));
            const int b = static_cast<int>(lparam);
            const int largo = static_cast<int>(le->text().size());
            const int fin = b == -1 || b > largo ? largo : b;
            if (a == -1)
                le->deselect();
            else if (!le->hasFocus())
                le->setSelection(fin, a - fin); // selecting keeps the view of a field at rest
            else
                le->setSelection(a, fin - a);
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(n->widget.data())) {
            const int a = static_cast<int>(static_cast<std::intptr_t>(wparam));
            const int b = static_cast<int>(lparam);
            QTextCursor c = pe->textCursor();
            if (a == -1) {
                c.clearSelection();
            } else {
                // The last position a cursor can take; characterCount includes the final paragraph
                // separator.
                const int fin = pe->document()->characterCount() - 1;
                // Positions arrive in the CR LF count and are converted, then clamped to the end.
                c.setPosition(std::min(posicion_qt(*pe, a), fin));
                c.setPosition(b == -1 ? fin : std::min(posicion_qt(*pe, b), fin),
                              QTextCursor::KeepAnchor);
            }
            pe->setTextCursor(c);
        }
        return 0;
    case EM_GETSEL: {
        int a = 0, b = 0;
        if (auto* le = qobject_cast<QLineEdit*>(n->widget.data())) {
            // Without a selection both ends are the cursor position.
            a = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
            b = le->hasSelectedText() ? a + le->selectedText().size() : a;
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(n->widget.data())) {
            const QTextCursor c = pe->textCursor();
            a = posicion_crlf(*pe, c.selectionStart());
            b = posicion_crlf(*pe, c.selectionEnd());
        } else {
            return 0;
        }
        // The ends are also written through wParam and lParam when they are non-null pointers.
        if (wparam)
            *reinterpret_cast<std::uint32_t*>(wparam) = static_cast<std::uint32_t>(a);
        if (lparam)
            *reinterpret_cast<std::uint32_t*>(lparam) = static_cast<std::uint32_t>(b);
        return empaqueta(a, b);
    }
    case EM_REPLACESEL:
        // Inserts at the cursor in place of the selection; a null text inserts nothing.
        if (auto* le = qobject_cast<QLineEdit*>(n->widget.data()))
            le->insert(a_qstring(reinterpret_cast<const char*>(lparam)));
        else if (auto* pe = qobject_cast<QPlainTextEdit*>(n->widget.data()))
            pe->insertPlainText(a_qstring(reinterpret_cast<const char*>(lparam)));
        return 0;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
        if (auto* le = qobject_cast<QLineEdit*>(n->widget.data())) {
            if (mensaje == WM_CUT)
                le->cut();
            else if (mensaje == WM_COPY)
                le->copy();
            else if (mensaje == WM_PASTE)
                le->paste();
            else if (mensaje == WM_CLEAR)
                le->del();
            else
                le->undo();
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(n->widget.data())) {
            if (mensaje == WM_CUT)
                pe->cut();
            else if (mensaje == WM_COPY)
                pe->copy();
            else if (mensaje == WM_PASTE)
                pe->paste();
            else if (mensaje == WM_CLEAR)
                pe->textCursor().removeSelectedText();
            else
                pe->undo();
        }
        return 0;
    default:
        return 0;
    }
}

Fprocedimiento pon_procedimiento(Hventana h, Fprocedimiento procedimiento)
{
    Cnodo* n = nodo_de(h);
    if (!n)
        return nullptr;
    // The old procedure is returned, or procedimiento_defecto when there was none, so a caller can
    // chain to it; an unknown handle gives nullptr and changes nothing.
    Fprocedimiento viejo = n->procedimiento ? n->procedimiento : procedimiento_defecto;
    n->procedimiento = procedimiento;
    return viejo;
}

void* datos_ventana(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n ? n->datos : nullptr;
}

void pon_datos_ventana(Hventana h, void* datos)
{
    if (Cnodo* n = nodo_de(h))
        n->datos = datos;
}

std::int32_t id_ventana(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n ? n->id : 0;
}

std::uint32_t estilo_ventana_sis(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n ? n->estilo : 0;
}

std::uint32_t estilo_ex_ventana(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n ? n->estilo_ex : 0;
}

void pon_estilo_ventana_sis(Hventana h, std::uint32_t estilo)
{
    Cnodo* n = nodo_de(h);
    if (!n || !n->widget)
        return;
    n->estilo = estilo;
    // Edit fields re-apply their styles; scroll-bar controls only store the new value.
    if (es_edicion(n)) {
        aplica_estilo_edicion(n);
        return;
    }
    if (n->fondo != Cfondo_clase::propio)
        return;
    // The window's own bar is built on demand with the stored scroll state and removed when the
    // style goes.
    if ((estilo & WS_VSCROLL) && !n->barra_v) {
        n->barra_v = new QScrollBar(Qt::Vertical, n->widget.data());
        n->barra_v->setFocusPolicy(Qt::NoFocus);
        conecta_barra(n->barra_v, h, nullptr);
        ajusta_barra_qt(n->barra_v, n->desp_v);
        coloca_barra(n);
        n->barra_v->show();
    } else if (!(estilo & WS_VSCROLL) && n->barra_v) {
        delete n->barra_v;
        n->barra_v = nullptr;
    }
}

void pon_estilo_ex_ventana(Hventana h, std::uint32_t estilo)
{
    Cnodo* n = nodo_de(h);
    if (!n)
        return;
    // Only stored; nothing visible changes.
    n->estilo_ex = estilo;
}

const char* clase_ventana(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    // The name keeps the case it was registered with; an unknown handle gives the empty string.
    return n ? n->clase.c_str() : "";
}

Hventana padre_ventana(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n ? n->padre : nullptr;
}

bool es_superior(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n && !(n->estilo & WS_CHILD);
}

// Climbs while the window is a child; stops at the first top-level window or at a parent that no
// longer exists.
Hventana raiz_ventana(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    while (n && (n->estilo & WS_CHILD)) {
        const Cnodo* p = nodo_de(n->padre);
        if (!p)
            break;
        n = p;
    }
    return n ? n->h : nullptr;
}

// Only direct children, first match in creation order; owned top-level windows are skipped.
Hventana hijo_con_id(Hventana h, std::int32_t id)
{
    const Cnodo* n = nodo_de(h);
    if (!n)
        return nullptr;
    for (Hventana x : n->hijos) {
        const Cnodo* c = nodo_de(x);
        if (c && (c->estilo & WS_CHILD) && c->id == id)
            return x;
    }
    return nullptr;
}

// True for h itself; the climb stops at a top-level window, so owned windows are not descendants
// of their owner.
bool es_descendiente(Hventana h, Hventana padre)
{
    if (!padre)
        return false;
    for (const Cnodo* n = nodo_de(h); n; n = nodo_de(n->padre)) {
        if (n->h == padre)
            return true;
        if (!(n->estilo & WS_CHILD))
            break;
    }
    return false;
}

std::string texto_ventana_sis(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    if (!n)
        return {};
    if (const auto* le = qobject_cast<const QLineEdit*>(n->widget.data()))
        return de_qstring(le->text());
    if (const auto* pe = qobject_cast<const QPlainTextEdit*>(n->widget.data())) {
        // Lines end in CR LF, as a Windows edit control gives them.
        std::string s = de_qstring(pe->toPlainText());
        std::string r;
        r.reserve(s.size());
        // A CR goes before every LF after conversion; e.g. "a\nb" becomes "a\r\nb".
        for (char c : s) {
            if (c == '\n')
                r += '\r';
            r += c;
        }
        return r;
    }
    return n->texto;
}

void pon_texto_ventana_sis(Hventana h, const char* texto)
{
    Cnodo* n = nodo_de(h);
    if (!n)
        return;
    // The text is stored whatever the widget; the stored text is what plain child windows report.
    n->texto = texto ? texto : "";
    if (!n->widget)
        return;
    if (auto* le = qobject_cast<QLineEdit*>(n->widget.data())) {
        // Signals are blocked so setting a text emits no change notifications.
        const QSignalBlocker b(le);
        le->setText(a_qstring(texto));
        le->setCursorPosition(0); // a new text shows from its start, as the system's field
        le->setModified(false);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(n->widget.data())) {
        std::string s;
        // Every CR is dropped, a lone one included; e.g. "a\r\nb" becomes "a\nb".
        for (const char* p = texto ? texto : ""; *p; ++p)
            if (*p != '\r')
                s += *p;
        const QSignalBlocker b(pe);
        pe->setPlainText(a_qstring(s.c_str()));
        pe->document()->setModified(false);
    } else if (!(n->estilo & WS_CHILD)) {
        n->widget->setWindowTitle(a_qstring(texto));
    }
}

void mueve_ventana(Hventana h, int x, int y, int ancho, int alto, bool repinta)
{
    Cnodo* n = nodo_de(h);
    if (!n || !n->widget)
        return;
    QWidget* w = n->widget;
    ancho = std::max(ancho, 0);
    alto = std::max(alto, 0);
    QRect antes = w->geometry();
    QRect nuevo;
    // Children take the rectangle in parent coordinates; for a top-level window it is the frame
    // rectangle, so the frame is deducted. Example: frame 8 left, 31 top, 8 right, 8 bottom with x
    // 100, y 50, width 400, height 300 gives client geometry (108, 81, 384, 261).
    if (n->estilo & WS_CHILD) {
        nuevo = QRect(x, y, ancho, alto);
    } else {
        const Crect_sis m = marco_ventana(h);
        nuevo = QRect(x + m.x, y + m.y, std::max(ancho - m.x - m.ancho, 0),
                      std::max(alto - m.y - m.alto, 0));
    }
    const bool mueve = nuevo.topLeft() != antes.topLeft();
    const bool cambia = nuevo.size() != antes.size();
    if (!(n->estilo & WS_CHILD)) {
        // Size limits must let the new size through.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    w->setGeometry(nuevo);
    coloca_barra(n);
    // WM_MOVE carries the new client origin.
    if (mueve)
        envia_mensaje(h, WM_MOVE, 0, empaqueta(nuevo.x(), nuevo.y()));
    // The procedure may destroy the window during WM_MOVE, hence the lookup before each later
    // step.
    if (cambia && nodo_de(h)) {
        const Crect_sis c = cliente_de(n);
        envia_mensaje(h, WM_SIZE, 0, empaqueta(c.ancho, c.alto));
    }
    // Repainting is only queued.
    if (repinta && nodo_de(h) && n->widget)
        n->widget->update();
}

void situa_ventana(Hventana h, int x, int y)
{
    // The current outer size is kept.
    const Crect_sis r = rect_ventana(h);
    if (es_superior(h)) {
        mueve_ventana(h, x, y, r.ancho, r.alto, false);
    } else {
        mueve_ventana(h, x, y, r.ancho, r.alto, false);
    }
}

void dimensiona_ventana(Hventana h, int ancho, int alto)
{
    const Crect_sis r = rect_ventana(h);
    // The current position is kept and the window repainted.
    mueve_ventana(h, r.x, r.y, ancho, alto, true);
}

Crect_sis marco_ventana(Hventana h)
{
    // A window that was never shown has no frame yet: the last frame seen stands for it.
    static Crect_sis ultimo;
    const Cnodo* n = nodo_de(h);
    Crect_sis m;
    // Children and windows with neither caption nor border have an empty frame.
    if (!n || !n->widget || (n->estilo & WS_CHILD))
        return m;
    if ((n->estilo & WS_CAPTION) == 0 && (n->estilo & (WS_BORDER | WS_THICKFRAME)) == 0)
        return m;
    if (!n->widget->isVisible())
        return ultimo;
    const QRect f = n->widget->frameGeometry();
    const QRect g = n->widget->geometry();
    // The four fields hold the left, top, right and bottom thicknesses, not a rectangle.
    m.x = g.x() - f.x();
    m.y = g.y() - f.y();
    m.ancho = f.right() - g.right();
    m.alto = f.bottom() - g.bottom();
    // One value shared by every window.
    ultimo = m;
    return m;
}

Crect_sis rect_ventana(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    Crect_sis r;
    if (!n || !n->widget)
        return r;
    // A child's rectangle is in its parent's coordinates.
    if (n->estilo & WS_CHILD) {
        const QRect g = n->widget->geometry();
        return Crect_sis{g.x(), g.y(), g.width(), g.height()};
    }
    if (!n->widget->isVisible()) {
        // The frame a shown window would have, as marco_ventana supposes it.
        const QRect g = n->widget->geometry();
        const Crect_sis m = marco_ventana(h);
        return Crect_sis{g.x() - m.x, g.y() - m.y, g.width() + m.x + m.ancho,
                         g.height() + m.y + m.alto};
    }
    const QRect g = n->widget->frameGeometry();
    return Crect_sis{g.x(), g.y(), g.width(), g.height()};
}

Crect_sis rect_cliente(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n ? cliente_de(n) : Crect_sis{};
}

void cliente_a_pantalla(Hventana h, int& x, int& y)
{
    const Cnodo* n = nodo_de(h);
    // An unknown handle leaves the coordinates unchanged; the same holds in pantalla_a_cliente.
    if (!n || !n->widget)
        return;
    const QPoint p = n->widget->mapToGlobal(QPoint(x, y));
    x = p.x();
    y = p.y();
}

void pantalla_a_cliente(Hventana h, int& x, int& y)
{
    const Cnodo* n = nodo_de(h);
    if (!n || !n->widget)
        return;
    const QPoint p = n->widget->mapFromGlobal(QPoint(x, y));
    x = p.x();
    y = p.y();
}

Hventana ventana_en_punto(int x, int y)
{
    // Climbs from the widget under the point to the first one that belongs to a window, so a
    // viewport or an inner Qt widget yields the enclosing window.
    for (QWidget* w = QApplication::widgetAt(x, y); w; w = w->parentWidget())
        if (Cnodo* n = nodo_de_widget(w))
            return n->h;
    return nullptr;
}

void pon_limites_ventana(Hventana h, int min_ancho, int min_alto, int max_ancho, int max_alto)
{
    Cnodo* n = nodo_de(h);
    if (!n || !n->widget)
        return;
    // Negative minima become 0; a maximum of 0 or less means no limit.
    n->widget->setMinimumSize(std::max(min_ancho, 0), std::max(min_alto, 0));
    n->widget->setMaximumSize(max_ancho > 0 ? max_ancho : QWIDGETSIZE_MAX,
                              max_alto > 0 ? max_alto : QWIDGETSIZE_MAX);
}

Crect_sis rect_pantalla()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024 by 768 area stands in; the same holds for the work and
    // virtual areas below.
    if (!s)
        return Crect_sis{0, 0, 1024, 768};
    const QRect g = s->geometry();
    return Crect_sis{g.x(), g.y(), g.width(), g.height()};
}

Crect_sis rect_trabajo()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return Crect_sis{0, 0, 1024, 768};
    const QRect g = s->availableGeometry();
    return Crect_sis{g.x(), g.y(), g.width(), g.height()};
}

Crect_sis rect_virtual()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return Crect_sis{0, 0, 1024, 768};
    const QRect g = s->virtualGeometry();
    return Crect_sis{g.x(), g.y(), g.width(), g.height()};
}

int numero_monitores()
{
    return static_cast<int>(QGuiApplication::screens().size());
}

void muestra_ventana_sis(Hventana h, bool visible, bool activa)
{
    Cnodo* n = nodo_de(h);
    if (!n || !n->widget)
        return;
    // Whether showing activates is set only for top-level windows.
    if (visible && !(n->estilo & WS_CHILD))
        n->widget->setAttribute(Qt::WA_ShowWithoutActivating, !activa);
    n->widget->setVisible(visible);
}

bool ventana_visible(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n && n->widget && n->widget->isVisible();
}

void habilita_ventana(Hventana h, bool si)
{
    Cnodo* n = nodo_de(h);
    if (!n || !n->widget)
        return;
    // setEnabled(false) on the widget itself sets WA_ForceDisabled, so a window disabled only
    // through its parent still counts as enabled; WM_ENABLE goes out only on a change.
    const bool antes = !n->widget->testAttribute(Qt::WA_ForceDisabled);
    n->widget->setEnabled(si);
    if (antes != si)
        envia_mensaje(h, WM_ENABLE, si ? 1 : 0, 0);
}

bool ventana_habilitada(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n && n->widget && !n->widget->testAttribute(Qt::WA_ForceDisabled);
}

bool ventana_minimizada(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n && n->widget && n->widget->isMinimized();
}

bool ventana_maximizada(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n && n->widget && n->widget->isMaximized();
}

void restaura_ventana(Hventana h)
{
    Cnodo* n = nodo_de(h);
    if (n && n->widget)
        n->widget->showNormal();
}

void pon_opacidad(Hventana h, int alfa)
{
    Cnodo* n = nodo_de(h);
    if (n && n->widget)
        n->widget->setWindowOpacity(std::clamp(alfa, 0, 255) / 255.0);
}

bool activa_ventana(Hventana h)
{
    Cnodo* n = nodo_de(h);
    if (!n || !n->widget)
        return false;
    QWidget* w = n->widget->window();
    w->raise();
    w->activateWindow();
    return w->isActiveWindow();
}

Hventana ventana_activa()
{
    QWidget* w = QApplication::activeWindow();
    const Cnodo* n = nodo_de_widget(w);
    return n ? n->h : nullptr;
}

void invalida_ventana(Hventana h)
{
    Cnodo* n = nodo_de(h);
    // A multi-line field repaints its viewport, where its text is drawn.
    if (n && n->widget)
        (n->vista ? n->vista : n->widget.data())->update();
}

void invalida_rect(Hventana h, int x, int y, int ancho, int alto)
{
    Cnodo* n = nodo_de(h);
    if (n && n->widget)
        n->widget->update(x, y, ancho, alto);
}

void actualiza_ventana(Hventana h)
{
    Cnodo* n = nodo_de(h);
    // Repaints at once, and only visible windows.
    if (n && n->widget && n->widget->isVisible())
        n->widget->repaint();
}

void pon_foco(Hventana h)
{
    Cnodo* n = nodo_de(h);
    if (n && n->widget)
        n->widget->setFocus(Qt::OtherFocusReason);
}

Hventana foco_actual()
{
    // Without a focus widget, the active window's focus widget is used; the climb then finds the
    // window that contains it.
    QWidget* f = QApplication::focusWidget();
    if (!f && QApplication::activeWindow())
        f = QApplication::activeWindow()->focusWidget();
    for (; f; f = f->parentWidget())
        if (const Cnodo* n = nodo_de_widget(f))
            return n->h;
    return nullptr;
}

void captura_raton(Hventana h)
{
    Cnodo* n = nodo_de(h);
    // Only a visible widget grabs the mouse.
    if (n && n->widget && n->widget->isVisible())
        n->widget->grabMouse();
}

void libera_raton()
{
    if (QWidget* w = QWidget::mouseGrabber())
        w->releaseMouse();
}

Hventana captura_actual()
{
    const Cnodo* n = nodo_de_widget(QWidget::mouseGrabber());
    return n ? n->h : nullptr;
}

void pon_temporizador(Hventana h, std::uintptr_t id, int ms, Ftemporizador funcion)
{
    Cnodo* n = nodo_de(h);
    if (!n || !n->widget)
        return;
    // Setting an id again reuses its timer, dropping the old callback and restarting it with the
    // new interval.
    QTimer*& t = n->temporizadores[id];
    if (!t) {
        t = new QTimer(n->widget.data());
    } else {
        t->stop();
        QObject::disconnect(t, nullptr, nullptr, nullptr);
    }
    QObject::connect(t, &QTimer::timeout, t, [h, id, funcion]() {
        // A tick after the window is gone does nothing.
        if (!es_ventana(h))
            return;
        // A callback gets the current milisegundos value as lParam; without one WM_TIMER is sent
        // with lParam 0.
        if (funcion)
            funcion(h, WM_TIMER, id, milisegundos());
        else
            envia_mensaje(h, WM_TIMER, id, 0);
    });
    // Intervals of 0 or less become 1 ms.
    t->start(std::max(ms, 1));
}

void quita_temporizador(Hventana h, std::uintptr_t id)
{
    Cnodo* n = nodo_de(h);
    if (!n)
        return;
    auto it = n->temporizadores.find(id);
    if (it == n->temporizadores.end())
        return;
    it->second->stop();
    // Deleted later because it may be removed from inside its own timeout.
    it->second->deleteLater();
    n->temporizadores.erase(it);
}

bool tecla_pulsada(int vk)
{
    // Reports the state seen in the last input event the filter received, not the live device
    // state; other keys give false.
    switch (vk) {
    case VK_SHIFT:
        return g_modificadores & Qt::ShiftModifier;
    case VK_CONTROL:
        return g_modificadores & Qt::ControlModifier;
    case VK_MENU:
        return g_modificadores & Qt::AltModifier;
    case VK_CAPITAL:
        return g_bloq_mayusculas;
    case VK_LBUTTON:
        return g_botones & Qt::LeftButton;
    case VK_RBUTTON:
        return g_botones & Qt::RightButton;
    case VK_MBUTTON:
        return g_botones & Qt::MiddleButton;
    default:
        return false;
    }
}

void posicion_raton(int& x, int& y)
{
    const QPoint p = QCursor::pos();
    x = p.x();
    y = p.y();
}

std::uint32_t milisegundos()
{
    if (!g_reloj_sis.isValid())
        g_reloj_sis.start();
    // Milliseconds since the clock started, wrapping after about 49.7 days in 32 bits.
    return static_cast<std::uint32_t>(g_reloj_sis.elapsed());
}

void pon_cursor(Ccursor cursor)
{
    if (!qApp)
        return;
    // The arrow removes the override cursor instead of pushing one.
    if (cursor == Ccursor::flecha) {
        if (g_cursor_forzado)
            QGuiApplication::restoreOverrideCursor();
        g_cursor_forzado = false;
        return;
    }
    // An existing override is replaced rather than stacked, so one restore always clears it.
    if (g_cursor_forzado)
        QGuiApplication::changeOverrideCursor(QCursor(forma_cursor(cursor)));
    else
        QGuiApplication::setOverrideCursor(QCursor(forma_cursor(cursor)));
    g_cursor_forzado = true;
}

void pon_cursor_propio(const char* nombre)
{
    if (!qApp)
        return;
    const QCursor c = cursor_recurso(nombre);
    if (g_cursor_forzado)
        QGuiApplication::changeOverrideCursor(c);
    else
        QGuiApplication::setOverrideCursor(c);
    g_cursor_forzado = true;
}

void pon_cursor_ventana_propio(Hventana h, const char* nombre)
{
    Cnodo* n = nodo_de(h);
    // A window cursor shows only while no override cursor is set; the same holds in
    // pon_cursor_ventana.
    if (n && n->widget)
        n->widget->setCursor(cursor_recurso(nombre));
}

void pon_cursor_ventana(Hventana h, Ccursor cursor)
{
    Cnodo* n = nodo_de(h);
    if (n && n->widget)
        n->widget->setCursor(forma_cursor(cursor));
}

void pon_desplazamiento(Hventana h, int barra, const Cdesplaza& d, bool repinta)
{
    Cnodo* n = nodo_de(h);
    if (!n || !n->widget)
        return;
    n->desp_v.minimo = d.minimo;
    n->desp_v.maximo = d.maximo;
    n->desp_v.pagina = d.pagina;
    // The position is clamped to the last top; e.g. minimo 0, maximo 99, pagina 10 and posicion 95
    // stores 90.
    const int tope = std::max(d.minimo, d.maximo - std::max(d.pagina - 1, 0));
    n->desp_v.posicion = std::clamp(d.posicion, d.minimo, tope);
    QScrollBar* b = nullptr;
    // A scroll-bar control uses SB_HORZ for its own bar whatever its orientation; SB_VERT means
    // the window's own vertical bar; any other case only stores the state.
    if (n->fondo == Cfondo_clase::barra && barra == SB_HORZ)
        b = static_cast<QScrollBar*>(n->widget.data());
    else if (barra == SB_VERT)
        b = n->barra_v;
    if (b) {
        ajusta_barra_qt(b, n->desp_v);
        if (repinta)
            b->update();
    }
}

Cdesplaza lee_desplazamiento(Hventana h, int barra)
{
    const Cnodo* n = nodo_de(h);
    if (!n)
        return {};
    // The stored state, including the last dragged position conecta_barra put in it.
    Cdesplaza d = n->desp_v;
    (void)barra;
    return d;
}

void publica_tecla(int vk, std::uintptr_t modificadores)
{
    // The key goes to the focus widget, or the active window, and returns through the filter like
    // a typed key.
    QWidget* destino = QApplication::focusWidget();
    if (!destino)
        destino = QApplication::activeWindow();
    if (!destino)
        return;
    Qt::KeyboardModifiers mods;
    if (modificadores & MK_SHIFT)
        mods |= Qt::ShiftModifier;
    if (modificadores & MK_CONTROL)
        mods |= Qt::ControlModifier;
    int k = tecla_de_vk(vk);
    QString texto;
    // Numeric-pad digits carry the keypad modifier and their digit as text.
    if (vk >= 0x60 && vk <= 0x69) {
        mods |= Qt::KeypadModifier;
        texto = QString(QChar('0' + (vk - 0x60)));
    } else if (vk == VK_MULTIPLY) {
        mods |= Qt::KeypadModifier;
        texto = "*";
    } else if (vk == VK_RETURN) {
        texto = "\r";
    } else if (vk == VK_ESCAPE) {
        texto = QString(QChar(0x1b));
    } else if (vk == VK_TAB && !(modificadores & MK_CONTROL)) {
        texto = "\t";
    } else if (vk == VK_SPACE) {
        texto = " ";
    } else if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        // Letters are lower case unless Shift is given; digits stay as they are.
        texto = QString(QChar(vk)).toLower();
        if (mods & Qt::ShiftModifier)
            texto = texto.toUpper();
    }
    // Shift+Tab is sent as Backtab.
    if (vk == VK_TAB && (modificadores & MK_SHIFT))
        k = Qt::Key_Backtab;
    // Ctrl with a letter carries the control character as text; e.g. Ctrl+C carries 3.
    if ((mods & Qt::ControlModifier) && vk >= 'A' && vk <= 'Z')
        texto = QString(QChar(vk - 'A' + 1));
    QCoreApplication::postEvent(destino, new QKeyEvent(QEvent::KeyPress, k, mods, texto, false, 1));
    QCoreApplication::postEvent(destino,
                                new QKeyEvent(QEvent::KeyRelease, k, mods, texto, false, 1));
}

QWidget* widget_ventana(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n ? n->widget.data() : nullptr;
}

Hventana ventana_widget(const QWidget* w)
{
    const Cnodo* n = nodo_de_widget(w);
    return n ? n->h : nullptr;
}

// A painter exists only while a WM_PAINT of this window is being dispatched; it is reused for the
// rest of that dispatch and ended by despacha_qt, and it draws on the viewport of a multi-line
// field.
QPainter* pintor_ventana(Hventana h)
{
    Cnodo* n = nodo_de(h);
    if (!n || !n->widget)
        return nullptr;
    if (n->pintor)
        return n->pintor;
    for (auto it = g_despachos.rbegin(); it != g_despachos.rend(); ++it)
        if ((*it)->h == h && (*it)->pintura) {
            n->pintor = new QPainter(n->vista ? n->vista : n->widget.data());
            return n->pintor;
        }
    return nullptr;
}

Crect_sis rect_pintura(Hventana h)
{
    const Cnodo* n = nodo_de(h);
    return n ? n->rect_pinta : Crect_sis{};
}

// Zero outside any procedure.
int profundidad_despacho()
{
    return static_cast<int>(g_despachos.size());
}

Cobservador pon_observador(Cobservador o)
{
    // The previous observer is returned so it can be restored.
    const Cobservador antes = g_observador;
    g_observador = o;
    return antes;
}

void procesa_eventos(bool espera, int ms)
{
    if (!qApp)
        return;
    if (espera) {
        // A short timer wakes the wait when nothing else comes.
        QTimer despertador;
        despertador.setSingleShot(true);
        despertador.start(std::max(ms, 1));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Deletions deferred by destruye_ventana are then run when nothing is being delivered.
    purga_ventanas();
}

void procesa_pinturas()
{
    if (!qApp)
        return;
    // Repaints visible top-level windows at once, their children with them.
    for (auto& [k, n] : g_nodos)
        if (n->widget && !(n->estilo & WS_CHILD) && n->widget->isVisible())
            n->widget->repaint();
}

void purga_ventanas()
{
    // Runs deferred deletions only at the outermost level, when no Qt event or message is being
    // delivered.
    if (qApp && g_entregas.empty() && g_despachos.empty())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void agrega_observador_destruccion(Fdestruccion funcion)
{
    if (funcion)
        g_observadores_destruccion.push_back(funcion);
}

Cmensaje Cmensaje::comando(Hventana h, std::uint32_t m, int codigo, std::int32_t id,
                           std::intptr_t l)
{
    // wParam holds the code in its high word and the id in its low word, each cut to 16 bits; e.g.
    // code 1 with id 100 gives 0x00010064.
    const std::uintptr_t w = (static_cast<std::uintptr_t>(codigo & 0xFFFF) << 16) |
                             static_cast<std::uintptr_t>(id & 0xFFFF);
    return Cmensaje(h, m, w, l, id);
}
