/*
 * Implements the framework's two list controls. Ccombo wraps a QComboBox inside a framework child
 * window and turns its Qt signals and filtered events into framework messages (WM_ORDEN,
 * WM_KEYDOWN, WM_KILLFOCUS). Clistado paints its own rows and handles scrolling, selection, cell
 * tips and row dragging itself. Messages reach each control through its registered window
 * procedure and then procesa_lista. Clistado keeps one mark per row in m_marcas;
 * reconstruye_seleccion turns these marks into the ordered list m_seleccion, which actual, the
 * owner notifications and the summary control read. registra_listados registers the creators, the
 * two window classes that crea names, and the point-to-row hook.
 */
#include "framework/ui/listado.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstring>
#include <string>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/ui/arrastre.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/intern/nuevo_control.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/intern/teclas.h"
#include "framework/ui/utiles.h"
#include "framework/ui/venTIP.h"

namespace
{

// Width reserved for the vertical scroll bar when mide adds margins to a measured width.
constexpr int ANCHO_BARRA = 16; // SM_CXVSCROLL
// Colour handed to each venTIP that the tip logic opens.
constexpr std::uint32_t COLOR_TIP = 0xC4FFFF;
// Timer id the tip logic uses on the list's window; the destructor kills this timer.
constexpr std::uintptr_t TEMPORIZADOR_TIP = 1;

// A null text becomes an empty QString; framework texts pass through UTF-8 on their way to Qt.
QString qtx(const char* t)
{
    return QString::fromStdString(a_utf8(t ? t : ""));
}

std::string de_qtx(const QString& t)
{
    return de_utf8(t.toStdString());
}

// Equal as list texts: the same first character and equal under the framework's collation.
bool textos_iguales(const char* a, const char* b)
{
    // A null text is never equal to anything, not even to another null.
    if (!a || !b)
        return false;
    // The first bytes must match exactly, so two texts whose first bytes differ are never equal,
    // even where compara_texto would return 0.
    return a[0] == b[0] && compara_texto(a, b, 0) == 0;
}

// The caption's initial rows: quotes removed, items cut at '|', each cut at ';'.
void textos_de_titulo(const char* titulo, Clistex& textos)
{
    std::string t = titulo ? titulo : "";
    // Example: the caption 'Uno;x|Dos' loses its quotes, then splits into "Uno;x" and "Dos", and
    // the first item is cut to "Uno".
    if (t.size() >= 2 && (t.front() == '\'' || t.front() == '"') && t.back() == t.front())
        t = t.substr(1, t.size() - 2);
    std::size_t desde = 0;
    // Because the test is <=, a trailing '|' adds a final empty item, and an empty caption gives
    // one empty item.
    while (desde <= t.size()) {
        std::size_t barra = t.find('|', desde);
        if (barra == std::string::npos)
            barra = t.size();
        std::string item = t.substr(desde, barra - desde);
        item = item.substr(0, item.find(';'));
        (void)textos.agrega(item.c_str());
        desde = barra + 1;
    }
}

const Cfila* fila_de(const Clis& filas, int i)
{
    // Returns null for indexes outside the rows, so callers that read columns must pass a valid
    // index.
    if (i < 0 || i >= filas.numero())
        return nullptr;
    return filas.elemento<Cfila>(i);
}

std::intptr_t combo_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* c = dynamic_cast<Ccombo*>(control_de(h));
    // Messages with no matching Ccombo go to the default procedure. This includes any message that
    // arrives while crea_ventana_ex runs, since m_hwnd is stored only after that call returns.
    if (!c || !c->m_padre || c->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, c->m_id);
    return c->procesa_lista(r);
}

// Draws the rows of a combo drawn by the control: icon, code column, text, colour.
class Cdelegado_combo : public QStyledItemDelegate
{
public:
    Cdelegado_combo(Ccombo* combo, QObject* padre) : QStyledItemDelegate(padre), m_combo(combo) {}
    // Rows are painted entirely by the control's own dibuja_fila, not by the base delegate.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        m_combo->dibuja_fila(*p, o.rect, i.row(), o.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(o, i);
        // The row height is at least 16, the icon height that dibuja_fila uses.
        s.setHeight(std::max(letra_marco(m_combo->m_fuente).interlinea, 16));
        return s;
    }

private:
    Ccombo* m_combo;
};

// A combo drawn by the control shows its current row with the icon and code as well.
class Ccombo_qt : public QComboBox
{
public:
    Ccombo_qt(Ccombo* combo, QWidget* padre) : QComboBox(padre), m_combo(combo) {}
    void paintEvent(QPaintEvent* e) override
    {
        // Only owner-drawn, non-editable combos are painted here. The style draws the frame and
        // arrow with the text and icon cleared, and dibuja_fila then paints the current row into
        // the edit field.
        if (!m_combo->m_propio || isEditable()) {
            QComboBox::paintEvent(e);
            return;
        }
        QStylePainter p(this);
        QStyleOptionComboBox o;
        initStyleOption(&o);
        o.currentText.clear();
        o.currentIcon = QIcon();
        p.drawComplexControl(QStyle::CC_ComboBox, o);
        const QRect r =
            style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, this);
        if (currentIndex() >= 0)
            m_combo->dibuja_fila(p, r, currentIndex(), false);
    }

private:
    Ccombo* m_combo;
};

// Swallows the wheel unless the combo allows it; offers every key press to the owner first
// (a 0 answer consumes it) and tells it when the focus goes.
class Cfiltro_combo : public QObject
{
public:
    Cfiltro_combo(Ccombo* combo, QObject* padre) : QObject(padre), m_combo(combo) {}
    // The filter is a Qt child of the QComboBox, so it can still receive events after the Ccombo
    // is gone. Once suelta clears the pointer, eventFilter passes every event through.
    void suelta() { m_combo = nullptr; }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (!m_combo || !m_combo->m_padre)
            return false;
        switch (e->type()) {
        case QEvent::Wheel:
            // Returning true swallows the wheel event, so the wheel changes the row only when the
            // 'r' option set m_rueda.
            return !m_combo->m_rueda;
        case QEvent::KeyPress: {
            const int vk = vk_de_tecla(*static_cast<QKeyEvent*>(e));
            // Keys with no virtual key go straight to Qt.
            if (vk <= 0)
                return false;
            Cmensaje m(m_combo->m_hwnd, WM_KEYDOWN, static_cast<std::uintptr_t>(vk), 0,
                       m_combo->m_id);
            // procesa_lista returns 0 when the owner answers 0, and the key is then consumed
            // before Qt can move the current row.
            return m_combo->procesa_lista(m) == 0;
        }
        case QEvent::FocusOut:
            // Opening its own list is not leaving the combo.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
                Cmensaje m(m_combo->m_hwnd, WM_KILLFOCUS, 0, 0, m_combo->m_id);
                (void)m_combo->envia(m);
            }
            // Focus-out is reported but never consumed.
            return false;
        default:
            return false;
        }
    }

private:
    Ccombo* m_combo;
};

std::int32_t elemento_lista(Ccontrol* c, int x, int y)
{
    auto* l = dynamic_cast<Clistado*>(c);
    if (!l)
        return -1;
    const std::int32_t f = l->fila_en(x, y);
    // fila_en returns m_numero for points below the last row, so those points count as no row, as
    // do controls that are not a Clistado.
    return f < l->numero() ? f : -1;
}

} // namespace

Clista* clista_de(Ccontrol* control)
{
    if (!control)
        return nullptr;
    // interfaz returns a Cinterfaz_lista pointer passed as void*. It must be cast back to that
    // exact type before dynamic_cast can reach Clista.
    return dynamic_cast<Clista*>(static_cast<Cinterfaz_lista*>(control->interfaz("L")));
}

// ---------------------------------------------------------------------------------------
// Ccombo

Ccombo::Ccombo() : Ccontrol('C', 'L') {}

Ccombo::~Ccombo()
{
    // Detaching the filter stops it reaching this object; when m_filtro yields null there is
    // nothing to detach.
    if (auto* f = static_cast<Cfiltro_combo*>(m_filtro.data()))
        f->suelta();
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

int Ccombo::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    m_padre = padre;
    m_id = id;
    const char* l = letras ? letras : "";
    // An optional leading L, D or S sets the type, and the remaining letters are read as options.
    // Type 'L' makes the combo non-editable.
    if (*l && std::strchr("LDS", *l))
        m_tipo = *l++;
    m_fuente = lee_opcion(l, 'l', 1, 2, 0, 5);
    m_letra_fuente = m_fuente;
    m_borde = static_cast<char>(lee_opcion(l, 'b', 0, 3));
    m_ordenada = lee_opcion(l, 's', 0, 1, 0, 1);
    m_propio = lee_opcion(l, 'o', 0, 1, 0, 1);
    m_barra = lee_opcion(l, 'v', 0, 1, 0, 1);
    m_actividad = lee_opcion(l, 'a', 2, 1, 0, 2);
    m_columna_codigo = lee_opcion(l, 'c', 0, 1, 0, 1);
    m_rueda = lee_opcion(l, 'r', 0, 1, 0, 1);
    m_graba = static_cast<char>(lee_opcion(l, 'g', 0, 1, 0, 1));
    // The window starts with zero size. A later WM_SIZE in procesa_lista gives the QComboBox the
    // window's size.
    m_hwnd = crea_ventana_ex(0, "Ccombo", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    // Returns 1 on failure; nuevo_control then deletes the control.
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    QWidget* w = widget_ventana(m_hwnd);
    m_combo = new Ccombo_qt(this, w);
    m_combo->setFont(letra_marco(m_fuente).fuente);
    m_combo->setEditable(m_tipo != 'L');
    m_combo->setMaxVisibleItems(16);
    // The filter is parented to the QComboBox, so it lives as long as the combo widget rather than
    // this object.
    m_filtro = new Cfiltro_combo(this, m_combo);
    m_combo->installEventFilter(m_filtro);
    // The delegate and the custom painting in Ccombo_qt are used only for owner-drawn combos.
    if (m_propio)
        m_combo->setItemDelegate(new Cdelegado_combo(this, m_combo));
    m_combo->show();
    // A change of current row is sent to the owner as WM_ORDEN with the row in lparam. Nothing is
    // sent while m_llenando is set (clear and insert change the index during a fill) or when no
    // row is current.
    QObject::connect(m_combo, &QComboBox::currentIndexChanged, m_combo, [this](int) {
        if (m_llenando || actual() < 0)
            return;
        Cmensaje r(m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(m_id), actual(), m_id);
        envia(r);
    });
    // Activity 0 disables the window for good, because habilita only acts when the activity is 2.
    if (m_actividad == 0)
        habilita_ventana(m_hwnd, false);
    // Any non-empty caption supplies initial rows, and none is made current.
    if (titulo && *titulo) {
        Clistex textos;
        textos_de_titulo(titulo, textos);
        (void)llena_textos(textos, -1);
    }
    return 0;
}

void* Ccombo::interfaz(const char* clave)
{
    // Any key that starts with 'L' returns the list interface; every other key returns null.
    if (clave && clave[0] == 'L')
        return static_cast<Cinterfaz_lista*>(this);
    return nullptr;
}

void Ccombo::habilita(int si)
{
    if (m_actividad == 2 && m_hwnd)
        habilita_ventana(m_hwnd, si != 0);
}

void Ccombo::mide()
{
    const Cletra_marco& f = letra_marco(m_fuente);
    // With no given size, the default width is eight average characters (stored negative) and the
    // default height is one line of the font.
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = -(8 * f.ancho_medio);
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = f.alto;
    const int mas_ancho = ANCHO_BARRA + 2 + 8;
    const int mas_alto = 2 * (1 + 3);
    // The margins are added with the sign of the value, so a negative measure grows in size.
    // Example: average width 7 gives -56, and adding 26 makes it -82.
    m_ancho_contenido += m_ancho_contenido < 0 ? -mas_ancho : mas_ancho;
    m_alto_contenido += m_alto_contenido < 0 ? -mas_alto : mas_alto;
    m_foco = 2;
}

int Ccombo::pon_actual(std::int32_t fila, int)
{
    if (!m_combo)
        return 0;
    // A row out of range leaves no current row; the mode is ignored. Setting the index may send
    // WM_ORDEN through the signal connected in crea.
    m_combo->setCurrentIndex(fila >= 0 && fila < m_combo->count() ? fila : -1);
    return 0;
}

std::int32_t Ccombo::actual()
{
    return m_combo ? m_combo->currentIndex() : -1;
}

std::int32_t Ccombo::numero()
{
    return m_combo ? m_combo->count() : 0;
}

const char* Ccombo::texto(std::int32_t fila)
{
    if (!m_combo || fila < 0 || fila >= m_combo->count())
        return nullptr;
    // The text is returned in the framework encoding and cut to 255 bytes.
    return texto_temporal(de_qtx(m_combo->itemText(fila)).substr(0, 255).c_str());
}

int Ccombo::pon_textos(const Clistex& textos, std::int32_t fila)
{
    if (!m_combo)
        return -1;
    // While m_llenando is set, clearing and adding items sends no WM_ORDEN.
    m_llenando = true;
    m_combo->clear();
    for (int i = 0; i < textos.numero(); ++i) {
        const char* t = textos.texto(i);
        // In owner-drawn mode each item's data is the leading integer of its text. dibuja_fila
        // later uses this value as an index into m_filas.
        m_combo->addItem(qtx(t), m_propio ? std::atoi(t ? t : "") : 0);
    }
    m_llenando = false;
    if (fila >= 0)
        pon_actual(fila, 1);
    m_combo->update();
    return 0;
}

int Ccombo::llena_filas(const Clis& filas, std::int32_t fila)
{
    // If the rows cannot be copied, the function returns -1 and the QComboBox is left as it was.
    if (m_filas.copia_de(filas))
        return -1;
    return rellena(fila);
}

int Ccombo::llena_tabla(const Centrada_fila* tabla, std::int32_t fila)
{
    m_filas.libera();
    // Each row keeps the code in column 0, the translated text in column 1, the icon in column 2
    // and the colour in valor. The table ends at the first entry with a null code.
    for (const Centrada_fila* e = tabla; e && e->codigo; ++e) {
        Cfila f;
        f.pon(0, e->codigo);
        f.pon(1, traduce_marcado(e->texto ? e->texto : ""));
        f.pon(2, e->icono ? e->icono : "");
        f.valor = e->color;
        if (m_filas.agrega(&f))
            return -1;
    }
    return rellena(fila);
}

int Ccombo::rellena(std::int32_t fila)
{
    if (!m_combo)
        return -1;
    m_llenando = true;
    m_combo->clear();
    m_ancho_codigo = 0;
    const QFontMetrics fm(letra_marco(m_fuente).fuente);
    for (int i = 0; i < m_filas.numero(); ++i) {
        const Cfila* f = fila_de(m_filas, i);
        // m_con_iconos is only ever set here, never cleared, so one row with an icon reserves icon
        // space for all rows.
        if (f->texto[2][0])
            m_con_iconos = true;
        int pos = m_combo->count();
        // Sorted insertion moves past every item that compares less than or equal, so equal texts
        // keep table order. Example: with items "Ana" and "Luis", a new "Bea" goes in at position
        // 1.
        if (m_ordenada) {
            pos = 0;
            while (pos < m_combo->count() &&
                   compara_texto(de_qtx(m_combo->itemText(pos)).c_str(), f->texto[1], 0) <= 0)
                ++pos;
        }
        m_combo->insertItem(pos, qtx(f->texto[1]));
        if (m_columna_codigo)
            m_ancho_codigo = std::max(
                m_ancho_codigo, static_cast<std::int32_t>(fm.horizontalAdvance(qtx(f->texto[0]))));
    }
    // The code column is the widest code plus 2 pixels; when there is no code column it stays at
    // 2.
    m_ancho_codigo += 2;
    // Sorting means an item's position may differ from its record's position. Each item's record
    // is therefore found again by its text and stored as item data for dibuja_fila.
    if (m_propio) {
        for (int j = 0; j < m_combo->count(); ++j) {
            const int r = registro_de(j);
            // When no record matches, "LB_ERR" is recorded and -1 returned, leaving the items
            // already inserted in the combo.
            if (r < 0) {
                m_llenando = false;
                (void)error_mensaje("LB_ERR");
                return -1;
            }
            m_combo->setItemData(j, r);
        }
    }
    m_llenando = false;
    if (fila >= 0)
        pon_actual(fila, 1);
    m_combo->update();
    return 0;
}

int Ccombo::registro_de(int fila) const
{
    if (!m_combo || fila < 0 || fila >= m_combo->count())
        return -1;
    const std::string t = de_qtx(m_combo->itemText(fila));
    // Returns the first record whose text matches, so items with duplicate texts all map to the
    // first such record.
    for (int i = 0; i < m_filas.numero(); ++i)
        if (textos_iguales(fila_de(m_filas, i)->texto[1], t.c_str()))
            return i;
    return -1;
}

const char* Ccombo::codigo()
{
    const int r = registro_de(actual());
    // Gives an empty text when there is no current row or no matching record.
    return texto_temporal(r >= 0 ? fila_de(m_filas, r)->texto[0] : "");
}

int Ccombo::selecciona_codigo(const char* codigo)
{
    int registro = -1;
    // The code finds the first matching record, and that record's text then finds the first
    // matching item. When either search fails, pon_actual(-1) leaves no current row; the function
    // returns 0 either way.
    for (int i = 0; i < m_filas.numero() && registro < 0; ++i)
        if (textos_iguales(fila_de(m_filas, i)->texto[0], codigo))
            registro = i;
    int fila = -1;
    if (registro >= 0) {
        const int n = std::min(m_combo ? m_combo->count() : 0, m_filas.numero());
        for (int j = 0; j < n && fila < 0; ++j)
            if (textos_iguales(de_qtx(m_combo->itemText(j)).c_str(),
                               fila_de(m_filas, registro)->texto[1]))
                fila = j;
    }
    pon_actual(fila, 1);
    return 0;
}

void Ccombo::dibuja_fila(QPainter& p, const QRect& r, int fila, bool seleccionada)
{
    p.save();
    QColor letra = Qt::black;
    if (seleccionada) {
        p.fillRect(r, QApplication::palette().highlight());
        letra = QApplication::palette().highlightedText().color();
    }
    // The item data holds the record index stored by rellena. Items without a record, such as
    // those from pon_textos, are drawn as plain text.
    const int registro = m_combo ? m_combo->itemData(fila).toInt() : -1;
    const Cfila* f = fila_de(m_filas, registro);
    p.setFont(letra_marco(m_fuente).fuente);
    if (!f) {
        p.setPen(letra);
        p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   m_combo ? m_combo->itemText(fila) : QString());
        p.restore();
        return;
    }
    // A non-zero valor colours the text, except on a selected row, which keeps the highlight
    // colour.
    if (f->valor && !seleccionada)
        letra = qcolor(static_cast<std::uint32_t>(f->valor));
    p.setPen(letra);
    int x = r.left() + 2;
    // The icon slot is 22 pixels wide whenever any row has an icon, so texts line up even in rows
    // without one. Example: left 0 and a 30-pixel code column put the icon at 4, the code at 24
    // and the text at 54.
    if (m_con_iconos) {
        dibuja_icono_ref(p, f->texto[2], QRect(x + 2, r.top(), 16, r.height()), 0);
        x += 22;
    }
    if (m_columna_codigo) {
        p.drawText(QRect(x, r.top(), m_ancho_codigo, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   qtx(f->texto[0]));
        x += m_ancho_codigo;
    }
    p.drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               qtx(f->texto[1]));
    p.restore();
}

std::intptr_t Ccombo::procesa_lista(Cmensaje& m)
{
    switch (m.mensaje) {
    case WM_SIZE:
        // The low and high words of lparam give the new width and height, and the QComboBox fills
        // the window.
        if (m_combo)
            m_combo->setGeometry(0, 0, palabra_baja(static_cast<std::uintptr_t>(m.lparam)),
                                 palabra_alta(static_cast<std::uintptr_t>(m.lparam)));
        break;
    case BM_GETCHECK:
        // BM_GETCHECK and BM_SETCHECK read and set the current row.
        return actual();
    case BM_SETCHECK:
        return pon_actual(static_cast<std::int32_t>(m.wparam), 1);
    case WM_KILLFOCUS:
        // The owner is told of the lost focus, and default processing then follows.
        envia(m);
        break;
    case WM_KEYDOWN:
        // Returns 0 when the owner consumes the key, otherwise 1 without default processing;
        // Cfiltro_combo reads 0 as consumed.
        return envia(m) == 0 ? 0 : 1;
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

Ccontrol* nuevo_Ccombo(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    // Registered as the creator for key "C" in registra_listados.
    return nuevo_control<Ccombo>(padre, id, letras, titulo);
}

// ---------------------------------------------------------------------------------------
// Clistado

std::intptr_t Clistado_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* c = dynamic_cast<Clistado*>(control_de(h));
    // Like combo_wndproc, messages without a matching Clistado go to the default procedure.
    if (!c || !c->m_padre || c->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, c->m_id);
    return c->procesa_lista(r);
}

Clistado::Clistado() : Ccontrol('L', 'S') {}

Clistado::~Clistado()
{
    // The tip state is shared by all lists, so the tip is closed only when this window owns it.
    if (estado_tip().abierto && estado_tip().abierto->m_dueno == m_hwnd)
        cierra_tip();
    if (m_hwnd) {
        quita_temporizador(m_hwnd, TEMPORIZADOR_TIP);
        pon_datos_ventana(m_hwnd, nullptr);
    }
}

int Clistado::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    m_padre = padre;
    m_id = id;
    const char* l = letras ? letras : "";
    // An optional leading S or M sets the type, and M makes the list multiple-selection.
    if (*l && std::strchr("SM", *l))
        m_tipo = *l++;
    m_multiple = m_tipo == 'M';
    m_virtual = lee_opcion(l, 'o', 0, 1, 0, 1);
    m_fuente = lee_opcion(l, 'l', 1, 2, 0, 5);
    // Lists with the 'o' option default to rows 18 high (32 in the alternate mode); all heights
    // are capped at 256.
    m_alto = std::min(lee_opcion(l, 'l', m_virtual ? 18 : 0, m_virtual ? 18 : 0, 0, 256, 1), 256);
    // An alternate font of -1 means none, and pon_modo then refuses the alternate mode.
    m_fuente_alt = lee_opcion(l, 'd', -1, 2, -1, 3);
    m_alto_alt =
        std::min(lee_opcion(l, 'd', m_virtual ? 32 : 0, m_virtual ? 32 : 0, 0, 256, 1), 256);
    m_borde = static_cast<char>(lee_opcion(l, 'b', 3, 3));
    m_ordenada = lee_opcion(l, 's', 0, 1, 0, 1);
    m_barra = lee_opcion(l, 'v', 1, 0, 0, 1);
    m_id_texto = lee_opcion(l, 'c', 0, 0, 0, 99999);
    m_desp_texto = lee_opcion(l, 'c', 0, 0, -9, 9, 1);
    m_actividad = lee_opcion(l, 'a', 2, 1, 0, 2);
    m_toma_foco = lee_opcion(l, 'f', 1, 1, 0, 1);
    m_letra_fuente = m_fuente;
    m_hwnd = crea_ventana_ex(0, "Clistado", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    if (m_actividad == 0)
        habilita_ventana(m_hwnd, false);
    // Unlike Ccombo, the caption supplies rows only when it contains '|'.
    if (titulo && std::strchr(titulo, '|')) {
        Clistex textos;
        textos_de_titulo(titulo, textos);
        (void)llena_textos(textos, -1);
    }
    return 0;
}

void* Clistado::interfaz(const char* clave)
{
    if (clave && clave[0] == 'L')
        return static_cast<Cinterfaz_lista*>(this);
    return nullptr;
}

void Clistado::habilita(int si)
{
    if (m_actividad == 2 && m_hwnd)
        habilita_ventana(m_hwnd, si != 0);
}

void Clistado::mide()
{
    const Cletra_marco& f = letra_marco(m_fuente);
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = -(8 * f.ancho_medio);
    // The default size is eight average characters wide and four lines high, both stored negative.
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = -(4 * f.interlinea);
    // The scroll bar and 3 pixels are added with the sign of the width.
    m_ancho_contenido += m_ancho_contenido < 0 ? -(ANCHO_BARRA + 3) : ANCHO_BARRA + 3;
    m_foco = m_toma_foco ? 2 : 0;
    // The summary control is linked at the first measure, so the 'c' option's id must already
    // exist in the window by then.
    if (m_id_texto && !m_resumen)
        enlaza_texto(m_id_texto, m_desp_texto);
}

std::int32_t Clistado::alto_fila() const
{
    const Cletra_marco& f = letra_marco(m_modo_alt ? m_fuente_alt : m_fuente);
    // Example: line height 15 with a configured height of 18 gives 18; with a configured height of
    // 0 it gives 15.
    return std::max<std::int32_t>(f.interlinea, m_modo_alt ? m_alto_alt : m_alto);
}

std::int32_t Clistado::alto_de(std::int32_t fila) const
{
    if (!m_modo_variable)
        return alto_fila();
    Cmide_fila q;
    q.id = m_id;
    q.fila = fila;
    // In variable mode the owner sets the height through Cmide_fila. A non-positive answer falls
    // back to the fixed height, and larger ones are capped at 32767.
    Cmensaje m(m_hwnd, WM_MEASUREITEM, static_cast<std::uintptr_t>(m_id),
               reinterpret_cast<std::intptr_t>(&q), m_id);
    (void)const_cast<Clistado*>(this)->envia(m);
    return q.alto > 0 ? std::min<std::int32_t>(q.alto, 32767) : alto_fila();
}

int Clistado::y_de_fila(std::int32_t fila) const
{
    // Positions are relative to the first visible row, so rows above it get negative y. Example:
    // first row 10, row 13, height 18 gives 54.
    if (!m_modo_variable)
        return (fila - m_primera) * alto_fila();
    int y = 0;
    for (std::int32_t f = m_primera; f < fila; ++f)
        y += alto_de(f);
    for (std::int32_t f = fila; f < m_primera; ++f)
        y -= alto_de(f);
    return y;
}

std::int32_t Clistado::filas_visibles() const
{
    const int alto = rect_cliente(m_hwnd).alto;
    if (!m_modo_variable)
        return std::max<std::int32_t>(alto / std::max<std::int32_t>(alto_fila(), 1), 1);
    std::int32_t n = 0;
    // The row that crosses the bottom edge is not counted, so only whole rows count, with a
    // minimum of 1.
    for (int y = 0, f = m_primera; f < m_numero; ++f, ++n) {
        y += alto_de(f);
        if (y > alto)
            break;
    }
    return std::max<std::int32_t>(n, 1);
}

std::int32_t Clistado::fila_en(int, int y) const
{
    // The x coordinate is ignored, and a point above the client area gives the first visible row.
    if (y < 0)
        return m_primera;
    if (m_modo_variable) {
        int fin = 0;
        for (std::int32_t f = m_primera; f < m_numero; ++f) {
            fin += alto_de(f);
            if (y < fin)
                return f;
        }
        return m_numero;
    }
    const std::int32_t h = std::max<std::int32_t>(alto_fila(), 1);
    // Example: first row 5, height 18, y 40 gives 5 + 2 = 7. Points past the last row give
    // m_numero.
    return std::min(m_primera + y / h, m_numero);
}

bool Clistado::seleccionada(std::int32_t fila) const
{
    return fila >= 0 && fila < static_cast<std::int32_t>(m_marcas.size()) &&
           m_marcas[static_cast<std::size_t>(fila)];
}

void Clistado::marca_fila(std::int32_t fila, bool si)
{
    if (fila >= 0 && fila < static_cast<std::int32_t>(m_marcas.size()))
        m_marcas[static_cast<std::size_t>(fila)] = si;
}

void Clistado::limpia_marcas()
{
    std::fill(m_marcas.begin(), m_marcas.end(), 0);
}

void Clistado::reconstruye_seleccion(bool control)
{
    // Without control, the selection is rebuilt as the marked rows in ascending order.
    std::vector<std::int32_t> nuevas;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(m_marcas.size()); ++i)
        if (m_marcas[static_cast<std::size_t>(i)])
            nuevas.push_back(i);
    // With control, earlier entries that are still marked keep their order, and only the newly
    // marked rows are added after them.
    if (control) {
        Clis queda(4);
        for (int i = 0; i < m_seleccion->numero(); ++i) {
            const std::int32_t f = *m_seleccion->elemento<std::int32_t>(i);
            if (seleccionada(f)) {
                (void)queda.agrega(&f);
                nuevas.erase(std::remove(nuevas.begin(), nuevas.end(), f), nuevas.end());
            }
        }
        (void)m_seleccion->copia_de(queda);
    } else {
        m_seleccion->libera();
    }
    // When the cursor is above the last new row, the new rows are added in descending order, so
    // the last entry is the row nearest the cursor. Example: anchor 8, Shift-click on 3 adds 8, 7,
    // ..., 3.
    if (nuevas.size() > 1 && m_cursor < nuevas.back())
        std::reverse(nuevas.begin(), nuevas.end());
    for (std::int32_t f : nuevas)
        (void)m_seleccion->agrega(&f);
}

void Clistado::refresca_resumen()
{
    if (!m_resumen)
        return;
    // The summary text is built from the selection and the row total plus the configured offset.
    const char* t = texto_seleccion(*m_seleccion, m_numero + m_desp_texto);
    envia_mensaje(m_resumen, WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(t ? t : ""));
}

void Clistado::pon_primera(std::int32_t fila)
{
    std::int32_t tope;
    if (m_modo_variable) {
        // The last rows fill the client area from the highest first row.
        const int alto = rect_cliente(m_hwnd).alto;
        tope = m_numero;
        for (int y = 0; tope > 0;) {
            y += alto_de(tope - 1);
            if (y > alto)
                break;
            --tope;
        }
        tope = std::min(tope, std::max<std::int32_t>(m_numero - 1, 0));
    } else {
        // Example: 100 rows with 10 visible caps the first row at 90.
        tope = std::max<std::int32_t>(m_numero - filas_visibles(), 0);
    }
    fila = std::min(fila, tope);
    fila = std::max<std::int32_t>(fila, 0);
    // An unchanged first row causes no scroll bar update or repaint.
    if (fila == m_primera)
        return;
    m_primera = fila;
    ajusta_barra();
    invalida_ventana(m_hwnd);
}

void Clistado::ajusta_barra()
{
    if (!m_hwnd)
        return;
    Cdesplaza d;
    d.minimo = 0;
    // The scroll range runs over row indexes, with one page being the visible rows, so the thumb
    // position equals m_primera.
    d.maximo = std::max<std::int32_t>(m_numero - 1, 0);
    d.pagina = filas_visibles();
    d.posicion = m_primera;
    pon_desplazamiento(m_hwnd, SB_VERT, d, true);
}

void Clistado::a_la_vista(std::int32_t fila)
{
    if (fila < 0)
        return;
    if (fila < m_primera) {
        pon_primera(fila);
        return;
    }
    if (m_modo_variable) {
        // Rows leave at the top until the row's bottom is inside the client area.
        const int alto = rect_cliente(m_hwnd).alto;
        int fondo = y_de_fila(fila) + alto_de(fila);
        std::int32_t primera = m_primera;
        // Rows leave at the top until the row's bottom fits, but never past the row itself, so a
        // row taller than the area shows from its top.
        while (fondo > alto && primera < fila)
            fondo -= alto_de(primera++);
        pon_primera(primera);
        return;
    }
    const std::int32_t v = rect_cliente(m_hwnd).alto / alto_fila();
    // Example: first row 0, 10 whole rows visible and row 12 make row 3 the first, leaving row 12
    // as the last visible row.
    if (v > 0 && fila >= m_primera + v)
        pon_primera(fila + 1 - v);
}

int Clistado::pon_actual(std::int32_t fila, int modo)
{
    // A row at or past the end becomes -1, which clears the marks without marking anything.
    if (fila >= m_numero)
        fila = -1;
    if (!m_multiple) {
        limpia_marcas();
        marca_fila(fila, true);
        m_cursor = fila;
        m_ancla = fila;
        a_la_vista(fila);
        reconstruye_seleccion(false);
    } else {
        // Mode 2 moves the row to the end of the selection, removing any earlier entry for it, and
        // keeps the other marks.
        if (modo == 2) {
            for (int i = 0; i < m_seleccion->numero(); ++i)
                if (*m_seleccion->elemento<std::int32_t>(i) == fila) {
                    (void)m_seleccion->elimina(i, 1);
                    break;
                }
            (void)m_seleccion->agrega(&fila);
        } else {
            limpia_marcas();
        }
        if (fila >= 0) {
            // Lists that do not take focus only move the cursor. Otherwise mode 0 unmarks the row,
            // and any other mode marks it.
            if (m_toma_foco)
                marca_fila(fila, modo != 0);
            m_cursor = fila;
            m_ancla = fila;
            a_la_vista(fila);
        }
        // Holding Ctrl, like mode 2, keeps the earlier selection order instead of rebuilding it.
        reconstruye_seleccion(tecla_pulsada(VK_CONTROL) || modo == 2);
    }
    refresca_resumen();
    invalida_ventana(m_hwnd);
    return 0;
}

std::int32_t Clistado::actual()
{
    // In a multiple list the cursor counts as the current row only while its row is marked.
    if (m_multiple && !seleccionada(m_cursor))
        return -1;
    return m_cursor;
}

int Clistado::anterior()
{
    const std::int32_t a = actual();
    // Returns -1 at row 0 or with no current row.
    if (a < 1)
        return -1;
    return pon_actual(a - 1, 1);
}

int Clistado::siguiente()
{
    const std::int32_t a = actual();
    if (a >= m_numero - 1)
        return -1;
    // With no current row (-1), the move goes to row 0; at the last row it returns -1.
    return pon_actual(std::max(a + 1, 0), 1);
}

const char* Clistado::texto(std::int32_t fila)
{
    if (fila < 0 || fila >= m_textos.numero())
        return nullptr;
    // The text is returned as a temporary text cut to 255 bytes.
    return texto_temporal(std::string(m_textos.texto(fila)).substr(0, 255).c_str());
}

int Clistado::pon_textos(const Clistex& textos, std::int32_t fila)
{
    m_textos.libera();
    std::vector<int> orden(static_cast<std::size_t>(textos.numero()));
    for (int i = 0; i < textos.numero(); ++i)
        orden[static_cast<std::size_t>(i)] = i;
    // The sort is on indexes with a stable sort, so equal texts keep their given order.
    if (m_ordenada)
        std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
            return compara_texto(textos.texto(a), textos.texto(b), 0) < 0;
        });
    for (int i : orden)
        if (m_textos.agrega(textos.texto(i))) {
            (void)error_mensaje("LB_ERR");
            return -1;
        }
    // New rows reset the selection, the marks, the cursor, the anchor and the scroll position.
    m_numero = m_textos.numero();
    m_seleccion->libera();
    m_marcas.assign(static_cast<std::size_t>(m_numero), 0);
    m_cursor = m_ancla = -1;
    m_primera = 0;
    if (fila >= 0)
        pon_actual(fila, 1);
    else
        refresca_resumen();
    ajusta_barra();
    invalida_ventana(m_hwnd);
    return 0;
}

int Clistado::pon_numero(std::int32_t n, std::int32_t actual_, std::int32_t conserva)
{
    n = std::max<std::int32_t>(n, 0);
    // With n 0, actual_ becomes -1 and no row is made current.
    actual_ = std::min(actual_, n - 1);
    const std::int32_t primera = m_primera;
    m_seleccion->libera();
    m_numero = n;
    m_marcas.assign(static_cast<std::size_t>(n), 0);
    m_cursor = m_ancla = -1;
    // With conserva, the first visible row stays where it was, limited to the last row; without
    // it, the list scrolls to the top.
    m_primera = conserva ? std::min(primera, std::max<std::int32_t>(n - 1, 0)) : 0;
    ajusta_barra();
    if (actual_ >= 0)
        pon_actual(actual_, 1);
    else
        refresca_resumen();
    invalida_ventana(m_hwnd);
    return 0;
}

int Clistado::repinta_fila(std::int32_t fila, int hasta_fin)
{
    // -1 stands for the cursor row; -1 is returned when there is no such row.
    if (fila < 0)
        fila = m_cursor;
    if (fila < 0 || fila >= m_numero)
        return -1;
    const std::int32_t h = alto_de(fila);
    const Crect_sis c = rect_cliente(m_hwnd);
    const int y = y_de_fila(fila);
    // Invalidates the row's band, or from the row's top to the bottom of the client area when
    // hasta_fin is set.
    invalida_rect(m_hwnd, 0, y, c.ancho, hasta_fin ? c.alto - y : h);
    return 0;
}

int Clistado::enlaza_texto(std::int32_t id, std::int32_t desplazamiento)
{
    // A negative id keeps the current summary control and changes only the offset. An id not found
    // in the window clears the link.
    if (id >= 0) {
        Cventana* v = ventana();
        Ccontrol* c = v ? v->busca_id(id) : nullptr;
        m_resumen = c ? c->m_hwnd : nullptr;
    }
    m_desp_texto = desplazamiento;
    return 0;
}

int Clistado::pon_modo(int si)
{
    // 2 turns on variable-height mode, and while that mode is on any other value turns it off.
    // Both switches rebuild the rows, keeping the current row and scrolling to the top.
    if (si == 2 || m_modo_variable) {
        if ((si == 2) == m_modo_variable)
            return 0;
        const std::int32_t a = actual();
        m_modo_variable = si == 2;
        return pon_numero(m_numero, a, 0);
    }
    // Other values switch the alternate font on or off; the call does nothing when there is no
    // alternate font or the mode is already set.
    if ((si != 0) == m_modo_alt || m_fuente_alt < 0)
        return 0;
    const std::int32_t a = actual();
    m_modo_alt = si != 0;
    return pon_numero(m_numero, a, 0);
}

int Clistado::pon_seleccion(Clis* lista)
{
    // The list is kept by pointer, not copied; null returns to the control's own list m_propia.
    m_seleccion = lista ? lista : &m_propia;
    return 0;
}

int Clistado::pon_zona(std::int32_t x1, std::int32_t x2)
{
    // A plain press with x below m_zona1 (and below m_zona2 when that is non-zero) starts a drag;
    // both at 0 turn dragging and the clipboard keys off.
    m_zona1 = x1;
    m_zona2 = x2;
    return 0;
}

void Clistado::pinta()
{
    QPainter* p = pintor_ventana(m_hwnd);
    if (!p)
        return;
    const Crect_sis c = rect_cliente(m_hwnd);
    const QColor fondo =
        m_atributo >= 0 ? qcolor(static_cast<std::uint32_t>(m_atributo)) : QColor(Qt::white);
    p->fillRect(0, 0, c.ancho, c.alto, fondo);
    const Cletra_marco& f = letra_marco(m_modo_alt ? m_fuente_alt : m_fuente);
    const bool con_foco = foco_actual() == m_hwnd;
    // Painting stops at the first row that starts at or below the bottom of the client area.
    for (std::int32_t fila = m_primera, y = 0, h = 0; fila < m_numero && y < c.alto;
         ++fila, y += h) {
        h = alto_de(fila);
        const QRect r(0, y, c.ancho, h);
        const bool sel = seleccionada(fila);
        p->save();
        p->setFont(f.fuente);
        if (sel) {
            p->fillRect(r, QApplication::palette().highlight());
            p->setPen(QApplication::palette().highlightedText().color());
        } else {
            p->setPen(m_atributo2 >= 0 ? qcolor(static_cast<std::uint32_t>(m_atributo2))
                                       : QColor(Qt::black));
        }
        // Lists with the 'o' option ask the owner to draw each row with WM_DRAWITEM. In the state,
        // bit 1 means selected and bit 2 means the focused cursor row.
        if (m_virtual) {
            Cdibuja_fila d;
            d.id = m_id;
            d.fila = fila;
            d.estado = (sel ? 1u : 0u) | (con_foco && fila == m_cursor ? 2u : 0u);
            d.rect = r;
            d.pintor = p;
            Cmensaje q(m_hwnd, WM_DRAWITEM, static_cast<std::uintptr_t>(m_id),
                       reinterpret_cast<std::intptr_t>(&d), m_id);
            envia(q);
        } else if (fila < m_textos.numero()) {
            p->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        qtx(m_textos.texto(fila)));
        }
        p->restore();
        // The focus rectangle is drawn after restore, on top of whatever the owner drew.
        if (con_foco && fila == m_cursor) {
            p->save();
            p->setPen(QPen(Qt::gray, 1, Qt::DotLine));
            p->drawRect(r.adjusted(0, 0, -1, -1));
            p->restore();
        }
    }
}

std::intptr_t Clistado::pulsacion(Cmensaje& m)
{
    const int x = x_de(m.lparam), y = y_de(m.lparam);
    const std::int32_t fila = fila_en(x, y);
    const bool ctrl = m.wparam & MK_CONTROL;
    const bool shift = m.wparam & MK_SHIFT;
    // The owner receives the row under the point in extra[0], m_numero when below the last row.
    m.extra[0] = fila;
    // A plain left press inside the drag zone goes to arrastre instead of changing the selection
    // here.
    if (m.mensaje == WM_LBUTTONDOWN && (m_zona1 || m_zona2) && !ctrl && !shift && x < m_zona1 &&
        (m_zona2 == 0 || x < m_zona2))
        return arrastre(m);
    // The owner sees every button message first, and a 0 answer consumes it.
    if (envia(m) == 0)
        return 0;
    // Only a left press changes the selection; other buttons are only offered to the owner.
    if (m.mensaje != WM_LBUTTONDOWN)
        return 0;
    if (m_toma_foco)
        pon_foco(m_hwnd);
    if (fila >= m_numero)
        return 0;
    if (!m_multiple) {
        limpia_marcas();
        marca_fila(fila, true);
        m_ancla = fila;
    } else if (shift && m_ancla >= 0) {
        if (!ctrl)
            limpia_marcas();
        for (std::int32_t i = std::min(m_ancla, fila); i <= std::max(m_ancla, fila); ++i)
            marca_fila(i, true);
    } else if (ctrl) {
        // Ctrl toggles the row and makes it the new anchor.
        marca_fila(fila, !seleccionada(fila));
        m_ancla = fila;
    } else {
        limpia_marcas();
        marca_fila(fila, true);
        m_ancla = fila;
    }
    m_cursor = fila;
    reconstruye_seleccion(ctrl);
    invalida_ventana(m_hwnd);
    refresca_resumen();
    std::int32_t ultima = -1;
    if (m_seleccion->numero())
        ultima = *m_seleccion->elemento<std::int32_t>(m_seleccion->numero() - 1);
    // The owner receives WM_COMMAND code 1 with the last selection entry, or -1 when nothing is
    // selected.
    if (m_padre)
        m_padre->notifica(m_hwnd, WM_COMMAND, 1, m_id, ultima);
    return 0;
}

std::intptr_t Clistado::arrastre(Cmensaje& m)
{
    Carrastre& a = estado_arrastre_controles();
    if (m.mensaje == WM_LBUTTONDOWN) {
        const std::int32_t fila = std::min(fila_en(x_de(m.lparam), y_de(m.lparam)), m_numero);
        // Pressing an unselected row selects it alone first, and the owner can veto that by
        // answering 0. Pressing a selected row keeps the whole selection to be dragged.
        if (fila < m_numero && !seleccionada(fila)) {
            if (envia(m) == 0)
                return 0;
            limpia_marcas();
            marca_fila(fila, true);
            m_cursor = m_ancla = fila;
            reconstruye_seleccion(false);
            invalida_ventana(m_hwnd);
            refresca_resumen();
            if (m_padre)
                m_padre->notifica(m_hwnd, WM_COMMAND, 1, m_id, fila);
        }
        // A non-zero result from inicia aborts the drag, with no mouse capture.
        if (a.inicia(m, this) != 0)
            return 0;
        captura_raton(m_hwnd);
        m_arrastrando = true;
        return 0;
    }
    if (m.mensaje == WM_MOUSEMOVE) {
        a.mueve(m);
        const char* cursor = a.puntero(false);
        // The move updates the drag target; "NADA.CUR" is shown when the drag state gives no
        // pointer.
        pon_cursor_propio(cursor ? cursor : "NADA.CUR");
        return 0;
    }
    // Any other message ends the drag, but only a left-button release drops; WM_CANCELMODE from a
    // key press just clears the drag state.
    m_arrastrando = false;
    libera_raton();
    if (m.mensaje == WM_LBUTTONUP)
        a.suelta(); // onto the target of the last move
    a.vacia();
    pon_cursor(Ccursor::flecha);
    return 0;
}

std::intptr_t Clistado::tecla(Cmensaje& m)
{
    const int vk = static_cast<int>(m.wparam);
    const bool ctrl = tecla_pulsada(VK_CONTROL);
    // In lists with a drag zone, Ctrl+C, Ctrl+X and Ctrl+V become commands to the owner rather
    // than navigation keys.
    if ((m_zona1 || m_zona2) && ctrl && (vk == 'C' || vk == 'X' || vk == 'V')) {
        if (vk == 'V') {
            Carrastre& a = estado_arrastre_controles();
            // Paste is ignored when the drag state holds no indices, data or text.
            if (!a.indices.numero() && !a.datos.numero() && !a.texto.longitud())
                return 0;
            const std::int32_t c = actual();
            // The paste target is the current row, or the end of the list when there is none.
            a.elemento_destino = c < 0 || c > m_numero ? m_numero : c;
            return m_padre ? m_padre->notifica(m_hwnd, WM_COMMAND, 514, m_id, 0) : 0;
        }
        estado_arrastre_controles().vacia();
        // Copy and cut clear the drag state first and send code 513, with lparam 1 for cut and 0
        // for copy.
        return m_padre ? m_padre->notifica(m_hwnd, WM_COMMAND, 513, m_id, vk == 'X') : 0;
    }
    const std::int32_t visibles = filas_visibles();
    std::int32_t nueva = -2;
    switch (vk) {
    case VK_UP:
        // With no cursor (-1), Up and Down both go to row 0.
        nueva = std::max(m_cursor - 1, 0);
        break;
    case VK_DOWN:
        nueva = std::min(m_cursor + 1, m_numero - 1);
        break;
    case VK_PRIOR:
        nueva = std::max(m_cursor - visibles, 0);
        break;
    case VK_NEXT:
        nueva = std::min(m_cursor + visibles, m_numero - 1);
        break;
    case VK_HOME:
        nueva = 0;
        break;
    case VK_END:
        nueva = m_numero - 1;
        break;
    default:
        // Other keys go to the owner first; only when the owner does not answer 0 does default
        // processing follow.
        if (envia(m) == 0)
            return 0;
        return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
    }
    // An empty list ignores navigation; End on an empty list gives -1.
    if (nueva < 0 || m_numero == 0)
        return 0;
    // Navigation always leaves a single marked row, even in a multiple list.
    limpia_marcas();
    marca_fila(nueva, true);
    m_cursor = m_ancla = nueva;
    a_la_vista(nueva);
    reconstruye_seleccion(false);
    invalida_ventana(m_hwnd);
    refresca_resumen();
    if (m_padre)
        m_padre->notifica(m_hwnd, WM_COMMAND, 1, m_id, nueva);
    return 0;
}

void Clistado::cierra_tip_fila()
{
    // This closes whatever tip is open, even one that belongs to another list.
    if (estado_tip().abierto)
        cierra_tip();
}

// A non-zero return lets procesa_lista offer a mouse move to the owner as well. m_cuenta_tip
// counts 100 ms timer ticks since the last move. At 10 the cell is asked for a tip and it is
// shown; from 11 to 99 a tip is open; at 100 it closes and the cell is remembered so it does not
// reopen there.
std::intptr_t Clistado::logica_tip(Cmensaje& m)
{
    // No tips are shown in the alternate-font mode.
    if (m_modo_alt)
        return 1;
    Cestado_tip& e = estado_tip();
    const std::uint32_t ahora = reloj_tip();
    auto consulta = [&](std::int32_t fila, int x, Cconsulta_celda& c) {
        c = Cconsulta_celda();
        c.fila = fila;
        c.x = x;
        if (fila < 0 || fila >= m_numero || !m_padre)
            return false;
        // The owner fills the cell query through WM_COMMAND code 9; rows outside the list are
        // never queried.
        m_padre->notifica(m_hwnd, WM_COMMAND, 9, m_id, reinterpret_cast<std::intptr_t>(&c));
        return true;
    };
    switch (m.mensaje) {
    case WM_MOUSEMOVE: {
        const int x = x_de(m.lparam), y = y_de(m.lparam);
        // Repeated moves to the same point are ignored, so the tip timer is not restarted.
        if (x == e.x && y == e.y)
            return 1;
        e.x = x;
        e.y = y;
        const bool habia = e.abierto != nullptr;
        cierra_tip_fila();
        m_cuenta_tip = 1;
        if (habia) {
            Cconsulta_celda c;
            consulta(fila_en(x, y), x, c);
            // After a tip closes, the remembered cell is forgotten once the mouse reaches a
            // different cell, so that cell can show a tip again.
            if (c.fila != m_fila_tip || c.x != m_x_tip)
                m_fila_tip = m_x_tip = -1;
        }
        // A move within 400 ms of the last tick starts the count at 9, so the next tip opens after
        // one tick instead of about nine.
        if (e.con_inicio && ahora - e.inicio < 400)
            m_cuenta_tip = 9;
        pon_temporizador(m_hwnd, TEMPORIZADOR_TIP, 100);
        return 1;
    }
    case WM_MOUSELEAVE:
        e.x = e.y = -1;
        return 1;
    case WM_TIMER: {
        if (m.wparam != TEMPORIZADOR_TIP)
            return 1;
        const Crect_sis c = rect_cliente(m_hwnd);
        const bool dentro = e.x >= 0 && e.y >= 0 && e.x < c.ancho && e.y < c.alto;
        if (!dentro) {
            quita_temporizador(m_hwnd, TEMPORIZADOR_TIP);
            // Leaving the client area stops the timer and closes a tip this list opened.
            if (m_cuenta_tip > 10 && m_cuenta_tip < 100) {
                cierra_tip();
                m_fila_tip = m_x_tip = -1;
            }
            m_cuenta_tip = 0;
            return 0;
        }
        if (m_cuenta_tip == 10) {
            const std::int32_t fila = fila_en(e.x, e.y);
            Cconsulta_celda q;
            if (fila < m_numero && consulta(fila, e.x, q) && q.valor.texto_temporal() &&
                !(q.fila == m_fila_tip && q.x == m_x_tip)) {
                std::string t = q.valor.texto_temporal();
                const QFont& fuente = letra_marco(m_fuente).fuente;
                bool ancho = false;
                // A text starting with ">>" is shown without the prefix, even when it fits in its
                // cell.
                if (t.rfind(">>", 0) == 0) {
                    t = t.substr(2);
                    ancho = true;
                }
                const int ancho_texto = QFontMetrics(fuente).horizontalAdvance(qtx(t.c_str()));
                // Example: a cell 80 wide with an icon leaves 56 pixels, so a text 60 wide shows a
                // tip.
                const int celda = q.ancho - (q.con_icono ? 24 : 0);
                const Hventana activa = ventana_activa();
                // Tips open only when the list's root window is the active window, or when there
                // is no active window.
                if (!t.empty() && (ancho || celda < ancho_texto) &&
                    (!activa || raiz_ventana(m_hwnd) == activa)) {
                    int punto[2] = {q.x, y_de_fila(fila)};
                    cliente_a_pantalla(m_hwnd, punto[0], punto[1]);
                    cierra_tip();
                    // The mouse is captured while the tip is open, and the capture flag is
                    // recorded in the shared tip state.
                    captura_raton(m_hwnd);
                    e.captura = true;
                    e.abierto = new venTIP(COLOR_TIP, m_hwnd, 1);
                    e.abierto->muestra(t.c_str(), punto, &fuente);
                }
            }
        } else if (m_cuenta_tip == 100) {
            cierra_tip();
            Cconsulta_celda q;
            consulta(fila_en(e.x, e.y), e.x, q);
            m_fila_tip = q.fila;
            m_x_tip = q.x;
        }
        if (m_cuenta_tip < 100) {
            e.inicio = ahora;
            e.con_inicio = true;
        }
        ++m_cuenta_tip;
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        // A button press while a tip is open remembers the cell, closes the tip, notifies the
        // owner and stops the timer.
        if (e.abierto) {
            Cconsulta_celda q;
            consulta(fila_en(x_de(m.lparam), y_de(m.lparam)), x_de(m.lparam), q);
            m_fila_tip = q.fila;
            m_x_tip = q.x;
            cierra_tip();
            if (m_padre)
                m_padre->notifica(m_hwnd, WM_COMMAND, 1, 3, 0);
            quita_temporizador(m_hwnd, TEMPORIZADOR_TIP);
        }
        return 1;
    default:
        if (m_cuenta_tip > 10 && m_cuenta_tip < 100) {
            cierra_tip();
            m_fila_tip = m_x_tip = -1;
            procesa_pinturas();
        }
        // Any other message closes an open tip and sets the count to 51, so the timer later
        // reaches 100 and remembers the cell.
        m_cuenta_tip = 51;
        return 1;
    }
}

std::intptr_t Clistado::procesa_lista(Cmensaje& m)
{
    switch (m.mensaje) {
    case WM_PAINT:
        pinta();
        return 0;
    case WM_SIZE:
        ajusta_barra();
        break;
    case WM_DESTROY:
        logica_tip(m);
        break;
    case WM_VSCROLL: {
        const Cdesplaza d = lee_desplazamiento(m_hwnd, SB_VERT);
        const std::int32_t visibles = filas_visibles();
        switch (static_cast<int>(palabra_baja(m.wparam))) {
        case SB_LINEUP:
            pon_primera(m_primera - 1);
            break;
        case SB_LINEDOWN:
            pon_primera(m_primera + 1);
            break;
        case SB_PAGEUP:
            pon_primera(m_primera - visibles);
            break;
        case SB_PAGEDOWN:
            pon_primera(m_primera + visibles);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // During thumb tracking the drag position is used when it is non-zero.
            pon_primera(d.arrastre ? d.arrastre : d.posicion);
            break;
        default:
            pon_primera(d.posicion);
            break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        const int delta = static_cast<std::int16_t>(palabra_alta(m.wparam));
        // Each wheel message scrolls 3 rows, whatever the size of the delta.
        pon_primera(m_primera + (delta > 0 ? -3 : 3));
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (m_arrastrando)
            return arrastre(m);
        // Over the drag zone, without Ctrl or Shift, the zone cursor is shown; elsewhere the
        // arrow.
        if (m_zona1 || m_zona2) {
            const int x = x_de(m.lparam);
            const bool zona = x < m_zona1 && (m_zona2 == 0 || x < m_zona2) &&
                              !(m.wparam & (MK_CONTROL | MK_SHIFT));
            if (zona)
                pon_cursor_ventana_propio(m_hwnd, "ZONA.CUR");
            else
                pon_cursor_ventana(m_hwnd, Ccursor::flecha);
        }
        // A list of rows of their own heights tells its owner of the mouse first.
        if (m_modo_variable && envia(m) == 0)
            return 0;
        if (logica_tip(m) && envia(m) == 0)
            return 0;
        return 0;
    }
    case WM_MOUSELEAVE:
    case WM_TIMER:
        logica_tip(m);
        return 0;
    case WM_LBUTTONUP:
        if (m_arrastrando)
            return arrastre(m);
        // The release goes through the tip logic and then to the owner, but it never changes the
        // selection.
        logica_tip(m);
        envia(m);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        logica_tip(m);
        return pulsacion(m);
    case WM_LBUTTONDBLCLK: {
        logica_tip(m);
        std::int32_t ultima = -1;
        // A double click sends WM_ORDEN with the last selection entry, or -1 when nothing is
        // selected.
        if (m_seleccion->numero())
            ultima = *m_seleccion->elemento<std::int32_t>(m_seleccion->numero() - 1);
        Cmensaje r(m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(m_id), ultima, m_id);
        return envia(r);
    }
    case WM_KEYDOWN:
        // A key press during a drag cancels it through WM_CANCELMODE, which ends the drag without
        // dropping.
        if (m_arrastrando) {
            Cmensaje fin(m_hwnd, WM_CANCELMODE, 0, 0, m_id);
            return arrastre(fin);
        }
        return tecla(m);
    case BM_GETCHECK:
        return actual();
    case BM_SETCHECK:
        return pon_actual(static_cast<std::int32_t>(m.wparam), 1);
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

Ccontrol* nuevo_Clistado(Ccontenedor* padre, std::int32_t id, const char* letras,
                         const char* titulo)
{
    return nuevo_control<Clistado>(padre, id, letras, titulo);
}

int registra_listados()
{
    registra_creador("C", nuevo_Ccombo);
    registra_creador("L", nuevo_Clistado);
    gancho_elemento_en_punto = elemento_lista;
    int r = registra_clase("Ccombo", combo_wndproc, 0);
    r |= registra_clase("Clistado", Clistado_wndproc, CS_DBLCLKS);
    r |= registra_venTIP();
    return r;
}
