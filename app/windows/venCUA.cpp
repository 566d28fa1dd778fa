/*
 * Shows the planning of a budget document window as a tabbed window with annual, monthly, daily
 * and general pages. venCUA holds the plan (task rows and resource rows), the shown date and the
 * bar colours, and four Ccalendario_cua grids draw that shared plan through their venCUA reference
 * and pass clicks back to venCUA::clic and venCUA::clic_cabecera. crea must build the window and
 * then the pages before notifica loads the document header, reloads the plan and rebuilds the
 * grids. Holiday edits change the document's list in place, are marked dirty and are saved on the
 * next page refresh or when the window is destroyed. Colours are packed as 0xRRGGBB and kept
 * between sessions as text in the "pancua" section.
 */
#include "app/windows/venCUA.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cconsulta.h"
#include "app/db/consultas.h"
#include "app/windows/docpeq.h"
#include "app/windows/venPRE.h"
#include "app/works/fases.h"
#include "app/works/festivos.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"

namespace
{

// Ids of the host controls that the layout text in crea creates on each tab; crea_paginas finds
// them with hwnd_hijo and fills each one with a page.
constexpr std::int32_t HUESPED_ANUAL = 191, HUESPED_MENSUAL = 391, HUESPED_DIARIO = 591,
                       HUESPED_GENERAL = 891;
// Pixel height of every grid row, the header row included; scrolling and hit testing both divide
// by it.
constexpr int ALTO_FILA_CUA = 18;
// Pixel width of the name column on the left of each grid; day or month columns share the rest of
// the width.
constexpr int ANCHO_NOMBRE_CUA = 240;

// Document text is converted to UTF-8 before it enters a Qt widget.
QString qcua(const std::string& t)
{
    return QString::fromStdString(a_utf8(t));
}

// Reverse of qcua: text read from a Qt widget is converted back from UTF-8 to the document's
// encoding.
std::string de_qcua(const QString& t)
{
    return de_utf8(t.toStdString());
}

// Unpacks a 0xRRGGBB value; for example 0x102030 gives red 16, green 32, blue 48.
QColor color_cua(std::uint32_t c)
{
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// Packs the palette's button face colour as 0xRRGGBB, the same layout color_cua unpacks.
std::uint32_t cara_boton_cua()
{
    const QColor c = QApplication::palette().color(QPalette::Button);
    return static_cast<std::uint32_t>(c.red() << 16 | c.green() << 8 | c.blue());
}

// Passed through LEN when painted, and only the first three bytes are shown in the annual header.
const char* const MESES_CUA[] = {"Enero",      "Febrero", "Marzo",     "Abril",
                                 "Mayo",       "Junio",   "Julio",     "Agosto",
                                 "Septiembre", "Octubre", "Noviembre", "Diciembre"};

} // namespace

// Parses nine colours written as "r:g:b" entries separated by '|'; "255:0:0|0:128:0" gives
// 0xFF0000 and 0x008000 for the first two entries. Each component is masked to 8 bits, so 300
// becomes 44.
std::array<std::uint32_t, 9> lee_colores_cua(const char* texto)
{
    std::array<std::uint32_t, 9> r{};
    const std::string defecto = COLORES_CUA;
    // A null or empty text falls back to the default colour list.
    const std::string t = texto && *texto ? texto : defecto;
    // A non-empty text is read in the first pass only, so its entries that do not parse stay 0;
    // only a null or empty text reaches the second pass, which reads the defaults again and
    // overwrites.
    for (int pasada = 0; pasada < 2; ++pasada) {
        const std::string& fuente = pasada == 0 ? t : defecto;
        size_t i = 0;
        // Stops after nine entries or once the position passes the end of the text; extra entries
        // are ignored.
        for (int k = 0; k < 9 && i <= fuente.size(); ++k) {
            size_t f = fuente.find('|', i);
            if (f == std::string::npos)
                f = fuente.size();
            int rr = 0, g = 0, b = 0;
            // An empty entry between two '|' or one without three numbers leaves its slot
            // unchanged.
            if (f > i &&
                std::sscanf(fuente.substr(i, f - i).c_str(), "%d:%d:%d", &rr, &g, &b) == 3 &&
                (pasada == 1 || r[static_cast<size_t>(k)] == 0))
                r[static_cast<size_t>(k)] =
                    static_cast<std::uint32_t>((rr & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
            // Moves past the separator; at the end of the text this makes i larger than the size
            // and ends the loop.
            i = f + 1;
        }
        if (pasada == 0 && texto && *texto)
            break;
    }
    // The last slot, used to paint days of no special type, always follows the current button face
    // colour whatever was saved.
    r[8] = cara_boton_cua();
    return r;
}

// Writes all nine colours back in the "r:g:b|..." form that lee_colores_cua reads, including the
// button face slot.
std::string texto_colores_cua(const std::array<std::uint32_t, 9>& colores)
{
    std::string t;
    for (size_t k = 0; k < colores.size(); ++k) {
        if (k)
            t += '|';
        const std::uint32_t c = colores[k];
        t += formatea("%u:%u:%u", (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    }
    return t;
}

// ---------------------------------------------------------------------------------------
// The calendar grids

class Ccalendario_cua : public QWidget
{
public:
    // The id picks the grid: 100 and 200 sit on the annual page, 300 and 400 on the monthly one,
    // and 200 and 400 show resources rather than tasks.
    Ccalendario_cua(venCUA& v, std::int32_t id, QWidget* padre)
        : QWidget(padre), m_v(v), m_id(id), m_barra(new QScrollBar(Qt::Vertical, this))
    {
        setObjectName(QString::number(id));
        // Room for the header row and three data rows.
        setMinimumHeight(4 * ALTO_FILA_CUA);
        setMouseTracking(false);
        setAutoFillBackground(true);
        // The scroll bar only moves the first shown row; repainting follows every change of its
        // value.
        QObject::connect(m_barra, &QScrollBar::valueChanged, this, [this](int) { update(); });
    }

    // Ids 100 and 200 show months, 300 and 400 show days.
    bool anual() const { return m_id < 300; }
    // Resource grids read plan().recursos, the others plan().filas, and every row index they pass
    // around refers to that list.
    bool recursos() const { return m_id == 200 || m_id == 400; }
    // Annual grids have 12 months plus a TOTAL column; monthly grids always have 31 day columns,
    // and days past the month's end are left blank.
    int columnas() const { return anual() ? 13 : 31; }

    /// Rebuilds the rows shown (chapters and class headers open or closed).
    void recarga()
    {
        // The open or closed state is one flag per plan row; when the plan's row count changes,
        // every row is reopened.
        const size_t n = recursos() ? m_v.plan().recursos.size() : m_v.plan().filas.size();
        if (m_cerrados.size() != n)
            m_cerrados.assign(n, 0);
        m_visibles.clear();
        // Resource class header rows (clase_fila 1) are always shown; the rows after a closed
        // header stay hidden until the next header.
        if (recursos()) {
            bool oculta = false;
            for (size_t i = 0; i < n; ++i) {
                const Cfila_recurso& f = m_v.plan().recursos[i];
                if (f.clase_fila == 1) {
                    m_visibles.push_back(static_cast<int>(i));
                    oculta = m_cerrados[i] != 0;
                } else if (!oculta)
                    m_visibles.push_back(static_cast<int>(i));
            }
        } else {
            // A closed chapter hides every following row deeper than its level; for a chapter at
            // level 1 followed by rows at levels 2, 3 and 1, the two deeper rows are skipped and
            // the level-1 row is shown again.
            int nivel_cerrado = 0;
            for (size_t i = 0; i < n; ++i) {
                const Cfila_planificacion& f = m_v.plan().filas[i];
                // Rows inside a closed chapter are skipped without reading their own flag, so a
                // chapter nested in a closed one keeps its state for later.
                if (nivel_cerrado && f.nivel > nivel_cerrado)
                    continue;
                nivel_cerrado = 0;
                m_visibles.push_back(static_cast<int>(i));
                // Only chapter rows start hiding; the flag of any other row has no effect.
                if (f.capitulo() && m_cerrados[i])
                    nivel_cerrado = f.nivel;
            }
        }
        // The scroll range depends on how many rows are now shown.
        ajusta_barra();
        update();
    }
    // Rebuilds the shown rows at once, so the toggle is visible on the next paint; an index out of
    // range only rebuilds.
    void alterna(int fila)
    {
        if (fila >= 0 && static_cast<size_t>(fila) < m_cerrados.size())
            m_cerrados[static_cast<size_t>(fila)] ^= 1;
        recarga();
    }
    const std::vector<int>& visibles() const { return m_visibles; }
    // The scroll bar value is the index, in the shown rows, of the row drawn just under the
    // header.
    int primera() const { return m_barra->value(); }
    void pon_primera(int p) { m_barra->setValue(p); }

    /// The rectangle of a cell: `visible` the position among the rows shown, `columna` 0 the
    /// name, 1.. the month or day.
    QRect celda(int visible, int columna) const
    {
        // Data rows start under the header row; with primera at 3, shown row 5 sits at y 18 × 3 =
        // 54, and a row scrolled above the top gives a negative y.
        const int y = ALTO_FILA_CUA * (1 + visible - primera());
        if (columna == 0)
            return QRect(0, y, ANCHO_NOMBRE_CUA, ALTO_FILA_CUA);
        // Column edges are rounded from the exact fractional width, so each cell starts where the
        // previous one ends and no gaps open between cells.
        const double w = ancho_columna();
        const int x0 = ANCHO_NOMBRE_CUA + static_cast<int>(std::lround((columna - 1) * w));
        const int x1 = ANCHO_NOMBRE_CUA + static_cast<int>(std::lround(columna * w));
        return QRect(x0, y, x1 - x0, ALTO_FILA_CUA);
    }

protected:
    // Keeps the scroll bar on the right edge below the header row, and recomputes how many rows
    // fit.
    void resizeEvent(QResizeEvent*) override
    {
        m_barra->setGeometry(width() - m_barra->sizeHint().width(), ALTO_FILA_CUA,
                             m_barra->sizeHint().width(), std::max(0, height() - ALTO_FILA_CUA));
        ajusta_barra();
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // A standard wheel step of 120 scrolls three rows; the scroll bar clamps the value to its
        // range.
        m_barra->setValue(m_barra->value() - e->angleDelta().y() / 40);
    }
    void mousePressEvent(QMouseEvent* e) override { pulsa(e, false); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { pulsa(e, true); }
    void paintEvent(QPaintEvent*) override;

private:
    // Width left after the name column and the scroll bar, shared by all columns, never below one
    // pixel.
    double ancho_columna() const
    {
        return std::max(1.0, (width() - ANCHO_NOMBRE_CUA - m_barra->sizeHint().width()) /
                                 static_cast<double>(columnas()));
    }
    // Maps an x position to 0 for the name column, 1 onward for months or days, or -1 to the right
    // of the last column.
    int columna_en(int x) const
    {
        if (x < ANCHO_NOMBRE_CUA)
            return 0;
        // For example, with columns 20 pixels wide, x 285 gives 1 + 45 / 20 = 3.
        const int c = 1 + static_cast<int>((x - ANCHO_NOMBRE_CUA) / ancho_columna());
        return c <= columnas() ? c : -1;
    }
    // Fits as many full rows as the height allows, minus the header, at least one; with a height
    // of 180 that is 9 rows, and 20 shown rows give a range of 0 to 11.
    void ajusta_barra()
    {
        const int caben = std::max(1, height() / ALTO_FILA_CUA - 1);
        m_barra->setRange(0, std::max(0, static_cast<int>(m_visibles.size()) - caben));
        m_barra->setPageStep(caben);
    }
    // Clicks past the last column are dropped, header clicks go to clic_cabecera, and row clicks
    // pass the plan row index, not the shown position, on to clic.
    void pulsa(QMouseEvent* e, bool doble)
    {
        const QPoint p = e->position().toPoint();
        const int col = columna_en(p.x());
        if (col < 0)
            return;
        // Only a single click on a month or day heading counts; the name heading and double clicks
        // do nothing.
        if (p.y() < ALTO_FILA_CUA) {
            if (col > 0 && !doble)
                m_v.clic_cabecera(m_id, col);
            return;
        }
        // With primera at 4, y 40 gives 40 / 18 − 1 + 4 = 5, the sixth shown row.
        const int vis = p.y() / ALTO_FILA_CUA - 1 + primera();
        if (vis < 0 || vis >= static_cast<int>(m_visibles.size()))
            return;
        const Qt::KeyboardModifiers k = e->modifiers();
        m_v.clic(m_id, m_visibles[static_cast<size_t>(vis)], col, k & Qt::ShiftModifier,
                 k & Qt::ControlModifier, doble);
    }
    void pinta_fondo_dia(QPainter& p, const QRect& r, int dia);
    void pinta_nombre(QPainter& p, const QRect& r, int fila);

    // The window whose plan, colours and day types this grid paints and to which it reports
    // clicks.
    venCUA& m_v;
    // One of 100, 200, 300 or 400; see the constructor.
    std::int32_t m_id;
    QScrollBar* m_barra;
    // Plan row indices of the rows currently shown, in order; rebuilt by recarga.
    std::vector<int> m_visibles;
    // One flag per plan row, nonzero when that chapter or resource class is closed.
    std::vector<char> m_cerrados;
};

// Colours the cell of a day of the shown month by its type; ordinary working days are left
// unfilled. dia runs from 1, so callers must keep it within the 31 entries of tipos_mes.
void Ccalendario_cua::pinta_fondo_dia(QPainter& p, const QRect& r, int dia)
{
    // Index 8 is the button face, 7 Saturdays, 6 Sundays and 5 holidays, matching colour buttons
    // 887, 886 and 885.
    const char k = m_v.tipos_mes()[dia - 1];
    const auto& c = m_v.colores();
    int indice = -1;
    if (k == DIA_NINGUNO)
        indice = 8;
    else if (k == DIA_SABADO)
        indice = 7;
    else if (k == DIA_DOMINGO)
        indice = 6;
    else if (k == DIA_FESTIVO)
        indice = 5;
    if (indice >= 0)
        p.fillRect(r, color_cua(c[static_cast<size_t>(indice)]));
}

// Draws the row's text in the name column: a +/- marker for rows that can be opened or closed,
// then the description, cut with an ellipsis when too long.
void Ccalendario_cua::pinta_nombre(QPainter& p, const QRect& r, int fila)
{
    Cpresupuesto& doc = m_v.documento();
    std::string texto;
    int sangria = 4;
    if (recursos()) {
        const Cfila_recurso& f = m_v.plan().recursos[static_cast<size_t>(fila)];
        if (f.clase_fila == 1) {
            const char* r = doc.tipos().resumen(7, f.clase, false);
            // A resource class header shows the class summary from the document's types; a missing
            // summary leaves just the marker.
            texto = std::string(m_cerrados[static_cast<size_t>(fila)] ? "+ " : "- ") + (r ? r : "");
        } else {
            sangria = 20;
            const char* d = doc.conceptos().descripcion(f.recurso, 0);
            texto = d ? d : "";
        }
    } else {
        const Cfila_planificacion& f = m_v.plan().filas[static_cast<size_t>(fila)];
        // Each level indents 12 pixels more; a row at level 3 starts 28 pixels in.
        sangria = 4 + 12 * (f.nivel - 1);
        const char* d = doc.conceptos().descripcion(f.concepto, 0);
        texto = std::string(f.capitulo() ? (m_cerrados[static_cast<size_t>(fila)] ? "+ " : "- ")
                                         : "  ") +
                (d ? d : "");
    }
    // Leaves 2 pixels free at the right edge so the text does not touch the next column.
    const QRect t = r.adjusted(sangria, 0, -2, 0);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(qcua(texto), Qt::ElideRight, t.width()));
}

// Paints the header row, then each shown row (name plus month or day cells) under a clip that
// keeps rows off the header and the scroll bar, and finally the column lines.
void Ccalendario_cua::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    const auto& colores = m_v.colores();
    const int n = columnas();
    // Header.
    const QRect cab(0, 0, width(), ALTO_FILA_CUA);
    p.fillRect(cab, palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::ButtonText));
    // The trailing '*' is part of the text passed to LEN and is drawn as is.
    p.drawText(QRect(4, 0, ANCHO_NOMBRE_CUA - 4, ALTO_FILA_CUA), Qt::AlignVCenter,
               qcua(recursos() ? LEN("Recursos horarios *") : LEN("Actividades y tareas *")));
    const std::int32_t fecha = m_v.fecha();
    const int dias_mes_actual = dias_mes_fecha(fecha);
    for (int c = 1; c <= n; ++c) {
        QRect r = celda(0, c);
        // celda gives row 0 relative to the first shown row, so the rectangle is moved back onto
        // the header line.
        r.moveTop(0);
        if (!anual())
            pinta_fondo_dia(p, r, c);
        p.setPen(palette().color(QPalette::ButtonText));
        // Annual headings show the first three bytes of the translated month name and TOTAL in
        // column 13; monthly headings show the day number.
        const std::string t = anual() ? (c <= 12 ? std::string(LEN(MESES_CUA[c - 1])).substr(0, 3)
                                                 : std::string(LEN("TOTAL")))
                                      : std::to_string(c);
        p.drawText(r, Qt::AlignCenter, qcua(t));
    }
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, ALTO_FILA_CUA - 1, width(), ALTO_FILA_CUA - 1);
    Cpresupuesto& doc = m_v.documento();
    // Tasks ending before this date count as finished; 0 marks none as finished.
    const std::int32_t cierre = cierre_fase_actual(doc);
    const int anyo = fecha / 10000, mes = fecha / 100 % 100;
    // The last partial row at the bottom is included; the clip set next keeps it inside the
    // widget.
    const int ultima =
        std::min(static_cast<int>(m_visibles.size()), primera() + height() / ALTO_FILA_CUA);
    // Clips off the header and the scroll bar area for all the rows drawn below.
    p.setClipRect(0, ALTO_FILA_CUA, width() - m_barra->sizeHint().width(), height());
    for (int v = primera(); v < ultima; ++v) {
        const int fila = m_visibles[static_cast<size_t>(v)];
        const int vis = v;
        pinta_nombre(p, celda(vis, 0), fila);
        if (recursos()) {
            const Cfila_recurso& f = m_v.plan().recursos[static_cast<size_t>(fila)];
            for (int c = 1; c <= n; ++c) {
                const QRect r = celda(vis, c);
                if (!anual())
                    pinta_fondo_dia(p, r, c);
                // Cells for days past the month's end keep their background but show no figure.
                if (!anual() && c > dias_mes_actual)
                    continue;
                const double x = c <= 13 || !anual() ? f.valores[c - 1] : 0;
                // Figures that would round to 0 are not drawn.
                if (std::fabs(x) < 0.5)
                    continue;
                QColor tinta = palette().color(QPalette::WindowText);
                double mostrado = x;
                // On the annual resource grid a negative value is drawn in red as its absolute
                // value.
                if (anual() && x < 0) {
                    tinta = QColor(255, 0, 0); // a shortage
                    mostrado = -x;
                }
                // Class header rows are drawn in navy, overriding the red.
                if (f.clase_fila == 1)
                    tinta = QColor(0, 0, 128);
                p.setPen(tinta);
                // Figures wider than their column are drawn smaller, never over the next one.
                const QString t = QString::number(mostrado, 'f', 0);
                const QFont antes = p.font();
                QFont menor = antes;
                // Shrinks one point at a time until the figure fits inside the cell less 2 pixels,
                // never below 5 points; the previous font is restored after drawing.
                while (QFontMetrics(menor).horizontalAdvance(t) > r.width() - 2 &&
                       menor.pointSizeF() > 5)
                    menor.setPointSizeF(menor.pointSizeF() - 1);
                p.setFont(menor);
                p.save();
                // Clips to the cell so a figure that still does not fit cannot spill into the next
                // column or the header.
                p.setClipRect(r.intersected(QRect(0, ALTO_FILA_CUA, width(), height())));
                p.drawText(r.adjusted(0, 0, -1, 0), Qt::AlignVCenter | Qt::AlignRight, t);
                p.restore();
                p.setFont(antes);
            }
            continue;
        }
        const Cfila_planificacion& f = m_v.plan().filas[static_cast<size_t>(fila)];
        // The tasks a chapter row sums: those of the leaf rows after it up to the next chapter.
        std::vector<const Ctarea_fila*> tareas;
        // The search stops at the next chapter row of any level, so a chapter followed by a
        // sub-chapter sums only the leaf rows before that sub-chapter.
        if (f.capitulo()) {
            for (size_t i = static_cast<size_t>(fila) + 1;
                 i < m_v.plan().filas.size() && !m_v.plan().filas[i].capitulo(); ++i)
                for (const Ctarea_fila& t : m_v.plan().filas[i].tareas)
                    tareas.push_back(&t);
        } else
            for (const Ctarea_fila& t : f.tareas)
                tareas.push_back(&t);
        // Annual task grid: each month cell counts the tasks that end in that month of the shown
        // year; an end of 20240315 gives 202403, which matches month 3 when the year is 2024.
        if (anual()) {
            p.setPen(f.capitulo() ? QColor(0, 0, 128) : palette().color(QPalette::WindowText));
            for (int c = 1; c <= 12; ++c) {
                int cuenta = 0;
                for (const Ctarea_fila* t : tareas)
                    cuenta += t->fin / 100 == anyo * 100 + c ? 1 : 0;
                if (cuenta)
                    p.drawText(celda(vis, c), Qt::AlignCenter, QString::number(cuenta));
            }
            continue;
        }
        for (int c = 1; c <= n; ++c)
            pinta_fondo_dia(p, celda(vis, c), c);
        // A chapter row draws one bar over its span from tramo_capitulo, clipped to the shown
        // month, with 2-pixel ticks on its first and last day; a start of 0 means the chapter has
        // no span and nothing is drawn.
        if (f.capitulo()) {
            std::int32_t m = 0, d = 0;
            tramo_capitulo(m_v.plan(), static_cast<size_t>(fila), m, d);
            if (m == 0)
                continue;
            const QColor color = color_cua(colores[0]);
            // Days are built as yyyymmdd, so the comparison with m and d is a plain integer
            // comparison.
            for (int c = 1; c <= dias_mes_actual; ++c) {
                const std::int32_t dia = anyo * 10000 + mes * 100 + c;
                if (dia < m || dia > d)
                    continue;
                const QRect r = celda(vis, c);
                const int yc = r.center().y();
                p.fillRect(QRect(r.left(), yc - 2, r.width(), 4), color);
                if (dia == m)
                    p.fillRect(QRect(r.left(), yc - 5, 2, 10), color);
                if (dia == d)
                    p.fillRect(QRect(r.right() - 1, yc - 5, 2, 10), color);
            }
            continue;
        }
        for (int c = 1; c <= dias_mes_actual; ++c) {
            const std::int32_t dia = anyo * 10000 + mes * 100 + c;
            const char k = m_v.tipos_mes()[c - 1];
            // Saturdays and Sundays are excluded only when the matching option on the General page
            // is set.
            const bool excluido =
                (k == DIA_SABADO && m_v.sin_sabados()) || (k == DIA_DOMINGO && m_v.sin_domingos());
            const QRect r = celda(vis, c);
            for (const Ctarea_fila* t : tareas) {
                if (dia < t->ini || dia > t->fin)
                    continue;
                // Finished tasks are painted even on excluded days; tasks not yet finished leave
                // excluded days blank.
                const bool acabada = cierre != 0 && t->fin < cierre;
                if (acabada)
                    p.fillRect(r.adjusted(0, 2, 0, -2), color_cua(colores[1]));
                else if (!excluido)
                    p.fillRect(r.adjusted(0, 2, 0, -2), color_cua(colores[3]));
                // On a task's first day the number read from its code's leading digits is drawn in
                // white; a code that does not start with a nonzero number draws nothing.
                if (dia == t->ini) {
                    const char* cod = doc.conceptos().texto_clave1(t->tarea);
                    const int numero = cod ? std::atoi(cod) : 0;
                    if (numero) {
                        p.setPen(Qt::white);
                        p.drawText(r, Qt::AlignCenter, QString::number(numero));
                    }
                }
            }
        }
    }
    // Column lines run through both the header and every row area, so clipping is turned off
    // first.
    p.setClipping(false);
    p.setPen(palette().color(QPalette::Midlight));
    for (int c = 0; c <= n; ++c) {
        const int x = celda(0, c == 0 ? 1 : c).left() + (c == 0 ? 0 : celda(0, c).width());
        p.drawLine(x, ALTO_FILA_CUA, x, height());
    }
}

// ---------------------------------------------------------------------------------------
// The window

int copia_festivos_paralelo(venCUA& v)
{
    // Copies the holidays of this document into the document of the parallel window, which must be
    // open, in edit mode, with its planning window open on the same page. Each failed check
    // returns the value error_mensaje gives.
    auto* otra = dynamic_cast<venPRE*>(v.documento_ventana().paralela());
    if (!otra || !otra->proyecto().abierto)
        return error_mensaje("%s", LEN("No está abierto el archivo paralelo"));
    if (!otra->proyecto().modo_edicion)
        return error_mensaje("%s", LEN("El archivo paralelo no está en edición"));
    auto* cua = dynamic_cast<venCUA*>(otra->panel_pre(Cpanel_pre::CUA));
    if (!cua)
        return error_mensaje("%s", LEN("No está abierta la ventana paralela"));
    if (cua->pagina() != v.pagina())
        return error_mensaje("%s", LEN("No está abierta la pestaña paralela"));
    // Loads this document's holidays first so the copy holds the current list.
    if (const int e = carga_festivos(v.documento()))
        return e;
    Clista_festivos copia = v.documento().festivos();
    if (const int e = graba_festivos(copia, otra->proyecto()))
        return e;
    // After writing, the other project's held list is emptied and its planning window is refreshed
    // through notifica.
    otra->proyecto().festivos() = {};
    (void)cua->notifica(1, 0);
    return 0;
}

// Registers itself in the document window's planning slot, so abre_planificacion finds it instead
// of opening a second one.
venCUA::venCUA(venPRE& ventana) : m_ventana(ventana)
{
    ventana.panel_pre(Cpanel_pre::CUA) = this;
    // Saved colours are read here; crea_paginas reads them again after resetting the buttons.
    m_colores = lee_colores_cua(inilee("pancua", "rgblis", ""));
    m_fecha = fecha_trabajo();
}

// Saves pending holiday edits and the colours before leaving, and clears the planning slot only
// when it still points to this window.
venCUA::~venCUA()
{
    guarda_festivos_cambiados();
    (void)inigraba("pancua", "rgblis", texto_colores_cua(m_colores).c_str());
    Cventana*& p = m_ventana.panel_pre(Cpanel_pre::CUA);
    if (p == this)
        p = nullptr;
}

Cpresupuesto& venCUA::documento()
{
    return m_ventana.proyecto();
}

// Maps grid id to slot: 100 → 0, 200 → 1, 300 → 2, 400 → 3; any other id gives null.
Ccalendario_cua* venCUA::calendario(std::int32_t rejilla)
{
    const int i = rejilla / 100 - 1;
    return i >= 0 && i < 4 ? m_rejillas[i] : nullptr;
}

QWidget* venCUA::widget_calendario(std::int32_t rejilla)
{
    return calendario(rejilla);
}

// Scrolls the grid so the row becomes the first shown and returns that cell's rectangle; a row
// hidden inside a closed chapter or class, or an unknown grid, gives an empty rectangle.
QRect venCUA::rect_celda(std::int32_t rejilla, int fila, int columna)
{
    Ccalendario_cua* r = calendario(rejilla);
    if (!r)
        return {};
    const auto& v = r->visibles();
    const auto it = std::find(v.begin(), v.end(), fila);
    if (it == v.end())
        return {};
    const int pos = static_cast<int>(it - v.begin());
    r->pon_primera(pos);
    return r->celda(pos, columna);
}

// Builds the window from a layout text: tab container 900 with the four pages, each holding its
// host control, then a row with page step buttons, the Calcula button 1002 and the items of 1003.
// Returns 1 when the window cannot be created.
int venCUA::crea(const char* posicion)
{
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  %d:TV,'%s'\n", CUA_ANUAL, LEN("Calendario anual"));
    l += formatea("%d  %d:G\n", CUA_ANUAL, HUESPED_ANUAL);
    l += formatea("900  %d:TV,'%s'\n", CUA_MENSUAL, LEN("Calendario mensual"));
    l += formatea("%d  %d:G\n", CUA_MENSUAL, HUESPED_MENSUAL);
    l += formatea("900  %d:TV,'%s'\n", CUA_DIARIO, LEN("Calendario diario"));
    l += formatea("%d  %d:G\n", CUA_DIARIO, HUESPED_DIARIO);
    l += formatea("900  %d:TV,'%s'\n", CUA_GENERAL, LEN("General"));
    l += formatea("%d  %d:G\n", CUA_GENERAL, HUESPED_GENERAL);
    l += formatea("1,Tl0,,,:m  1000:%s 1002:B,'%s':'%s' 1003:PPRI PTRA PC PA\n",
                  orden_botones_pagina(), LEN("Calcula"),
                  "\xA1\xA1"
                  "07001616TIPOS");
    // The window key includes the document window's number, so each document keeps its own
    // placement.
    if (crea_ventana(nullptr, "O", formatea("pancua-%d", m_ventana.numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Planifica tareas")).c_str());
    pon_icono("\xA1\xA1"
              "00051616LIBROS",
              "\xA1\xA1"
              "00051616LIBROS");
    if (QWidget* b = widget_ventana(hwnd_hijo(1002)))
        b->setToolTip(qcua(LEN("Calcula recursos")));
    // Pages must exist before notifica, which reloads the grids and fills the General fields.
    crea_paginas();
    (void)notifica(1, 0);
    muestra(posicion && *posicion ? posicion : nullptr);
    // Grows the window to at least 900 × 560 pixels when the restored placement is smaller.
    if (QWidget* w = widget_ventana(m_hwnd))
        if (w->width() < 900 || w->height() < 560)
            w->resize(std::max(w->width(), 900), std::max(w->height(), 560));
    return 0;
}

// Fills each host control with a page: two grids in a 3:2 splitter for the annual and monthly
// tabs, a task list for the daily tab, and the dates, options, colours and holidays of the General
// tab.
void venCUA::crea_paginas()
{
    // Puts an empty page into a host control and returns it; a missing host gives null and that
    // page is skipped.
    auto huesped = [this](std::int32_t id) -> QWidget* {
        QWidget* caja = widget_ventana(hwnd_hijo(id));
        if (!caja)
            return nullptr;
        auto* capa = new QVBoxLayout(caja);
        capa->setContentsMargins(0, 0, 0, 0);
        auto* pagina = new QWidget(caja);
        pagina->setAutoFillBackground(true);
        capa->addWidget(pagina);
        return pagina;
    };
    const std::int32_t huespedes[2] = {HUESPED_ANUAL, HUESPED_MENSUAL};
    const std::int32_t textos[2] = {190, 390};
    for (int k = 0; k < 2; ++k) {
        QWidget* pagina = huesped(huespedes[k]);
        if (!pagina)
            continue;
        auto* capa = new QVBoxLayout(pagina);
        capa->setContentsMargins(2, 2, 2, 2);
        m_cabeceras[k] = new QLabel(pagina);
        m_cabeceras[k]->setObjectName(QString::number(textos[k]));
        QFont f = m_cabeceras[k]->font();
        f.setBold(true);
        m_cabeceras[k]->setFont(f);
        capa->addWidget(m_cabeceras[k]);
        auto* division = new QSplitter(Qt::Vertical, pagina);
        // For k 0 the annual page gets grids 100 and 200, for k 1 the monthly page gets 300 and
        // 400, in the slots calendario expects.
        m_rejillas[2 * k] = new Ccalendario_cua(*this, 100 + 200 * k, division);
        m_rejillas[2 * k + 1] = new Ccalendario_cua(*this, 200 + 200 * k, division);
        division->addWidget(m_rejillas[2 * k]);
        division->addWidget(m_rejillas[2 * k + 1]);
        division->setStretchFactor(0, 3);
        division->setStretchFactor(1, 2);
        capa->addWidget(division, 1);
    }
    if (QWidget* pagina = huesped(HUESPED_DIARIO)) {
        auto* capa = new QVBoxLayout(pagina);
        capa->setContentsMargins(2, 2, 2, 2);
        m_cabeceras[2] = new QLabel(pagina);
        m_cabeceras[2]->setObjectName("520");
        capa->addWidget(m_cabeceras[2]);
        capa->addWidget(new QLabel(qcua(LEN("Tareas del día")), pagina));
        m_lista_dia = new QListWidget(pagina);
        m_lista_dia->setObjectName("500");
        // m_tareas_dia keeps the task ids in the same order as the list rows, so a double click
        // opens the task of that row.
        QObject::connect(m_lista_dia, &QListWidget::itemDoubleClicked, m_lista_dia,
                         [this](QListWidgetItem* i) {
                             const int f = m_lista_dia->row(i);
                             if (f >= 0 && f < static_cast<int>(m_tareas_dia.size()))
                                 muestra_concepto(m_tareas_dia[static_cast<size_t>(f)], true);
                         });
        capa->addWidget(m_lista_dia, 1);
    }
    if (QWidget* pagina = huesped(HUESPED_GENERAL)) {
        auto* capa = new QHBoxLayout(pagina);
        auto* izq = new QVBoxLayout;
        auto* prog = new QGroupBox(qcua(LEN("Programación")), pagina);
        auto* fp = new QFormLayout(prog);
        m_edita_inicio = new QLineEdit(prog);
        m_edita_inicio->setObjectName("800");
        m_edita_fin = new QLineEdit(prog);
        m_edita_fin->setObjectName("810");
        fp->addRow(qcua(LEN("Fecha inicial de la obra")), m_edita_inicio);
        fp->addRow(qcua(LEN("Fecha final de la obra")), m_edita_fin);
        m_sabados = new QCheckBox(qcua(LEN("Excluir Sábados")), prog);
        m_sabados->setObjectName("813");
        m_domingos = new QCheckBox(qcua(LEN("Excluir Domingos")), prog);
        m_domingos->setObjectName("812");
        fp->addRow(m_sabados);
        fp->addRow(m_domingos);
        m_monta = new QPushButton(qcua(LEN("Montar una tarea por actividad...")), prog);
        m_monta->setObjectName("820");
        fp->addRow(m_monta);
        izq->addWidget(prog);
        auto* col = new QGroupBox(qcua(LEN("Colores")), pagina);
        auto* fc = new QVBoxLayout(col);
        const std::pair<int, const char*> botones[] = {{880, "Color de barras de capítulo"},
                                                       {881, "Color de barras de tarea acabada"},
                                                       {882, "Color de barras de tarea en proceso"},
                                                       {883, "Color de barras de tarea pendiente"},
                                                       {885, "Color de columna de festivos"},
                                                       {886, "Color de columna de domingos"},
                                                       {887, "Color de columna de sabados"},
                                                       {889, "Poner colores de defecto"}};
        for (const auto& [id, texto] : botones) {
            auto* b = new QPushButton(qcua(LEN(texto)), col);
            b->setObjectName(QString::number(id));
            fc->addWidget(b);
            m_botones_color.push_back(b);
            // Button id minus 880 is the colour slot, so 880 is chapter bars and 887 Saturdays;
            // 889 restores the defaults instead. A cancelled dialog changes nothing.
            QObject::connect(b, &QPushButton::clicked, b, [this, id = id, b] {
                if (id == 889) {
                    pon_colores_defecto();
                    return;
                }
                const size_t k = static_cast<size_t>(id - 880);
                const QColor c = QColorDialog::getColor(color_cua(m_colores[k]), b, b->text());
                if (!c.isValid())
                    return;
                m_colores[k] =
                    static_cast<std::uint32_t>(c.red() << 16 | c.green() << 8 | c.blue());
                b->setStyleSheet(QString("background-color: %1").arg(c.name()));
                for (Ccalendario_cua* r : m_rejillas)
                    if (r)
                        r->update();
            });
        }
        izq->addWidget(col);
        izq->addStretch(1);
        capa->addLayout(izq);
        auto* der = new QVBoxLayout;
        der->addWidget(new QLabel(qcua(LEN("Lista de festivos:")), pagina));
        m_festivos = new QTableWidget(0, 2, pagina);
        m_festivos->setObjectName("700");
        m_festivos->setHorizontalHeaderLabels({qcua(LEN("Fecha")), qcua(LEN("Comentario"))});
        m_festivos->horizontalHeader()->setStretchLastSection(true);
        m_festivos->setContextMenuPolicy(Qt::ActionsContextMenu);
        QObject::connect(m_festivos, &QTableWidget::cellChanged, m_festivos,
                         [this](int f, int c) { festivo_cambiado(f, c); });
        der->addWidget(m_festivos, 1);
        auto* filas = new QHBoxLayout;
        auto* inserta = new QPushButton(qcua(LEN("Inserta")), pagina);
        auto* elimina = new QPushButton(qcua(LEN("Elimina")), pagina);
        inserta->setObjectName("701");
        elimina->setObjectName("702");
        filas->addWidget(inserta);
        filas->addWidget(elimina);
        filas->addStretch(1);
        der->addLayout(filas);
        // Inserts a blank holiday before the current row, or at the top when no row is current;
        // the position is clamped to the list's end. The change is saved later by
        // guarda_festivos_cambiados.
        QObject::connect(inserta, &QPushButton::clicked, inserta, [this] {
            auto& l = documento().festivos().lista;
            const int f = std::max(0, m_festivos->currentRow());
            l.insert(l.begin() + std::min<size_t>(static_cast<size_t>(f), l.size()), Cfestivo{});
            m_festivos_cambiados = true;
            carga_festivos_rejilla();
        });
        // Without a current row nothing is removed.
        QObject::connect(elimina, &QPushButton::clicked, elimina, [this] {
            auto& l = documento().festivos().lista;
            const int f = m_festivos->currentRow();
            if (f < 0 || f >= static_cast<int>(l.size()))
                return;
            l.erase(l.begin() + f);
            m_festivos_cambiados = true;
            carga_festivos_rejilla();
        });
        capa->addLayout(der, 1);
        // m_cargando is set while the code itself fills the fields, so these handlers do not write
        // the header back; errors show the last recorded message.
        QObject::connect(m_edita_inicio, &QLineEdit::editingFinished, m_edita_inicio, [this] {
            if (!m_cargando && pon_fecha_obra(false, de_qcua(m_edita_inicio->text()).c_str()))
                (void)dialogo_error_cad(Cadena(ultimo_error));
        });
        QObject::connect(m_edita_fin, &QLineEdit::editingFinished, m_edita_fin, [this] {
            if (!m_cargando && pon_fecha_obra(true, de_qcua(m_edita_fin->text()).c_str()))
                (void)dialogo_error_cad(Cadena(ultimo_error));
        });
        QObject::connect(m_sabados, &QCheckBox::toggled, m_sabados, [this](bool x) {
            if (!m_cargando && pon_exclusion(true, x))
                (void)dialogo_error_cad(Cadena(ultimo_error));
        });
        QObject::connect(m_domingos, &QCheckBox::toggled, m_domingos, [this](bool x) {
            if (!m_cargando && pon_exclusion(false, x))
                (void)dialogo_error_cad(Cadena(ultimo_error));
        });
        QObject::connect(m_monta, &QPushButton::clicked, m_monta, [this] { (void)monta(); });
    }
    // Styles the buttons with the default colours, then replaces the colours with the saved ones
    // and restyles again, so the saved colours win.
    pon_colores_defecto();
    m_colores = lee_colores_cua(inilee("pancua", "rgblis", ""));
    for (QPushButton* b : m_botones_color) {
        const int id = b->objectName().toInt();
        if (id >= 880 && id <= 887)
            b->setStyleSheet(QString("background-color: %1")
                                 .arg(color_cua(m_colores[static_cast<size_t>(id - 880)]).name()));
    }
}

// Resets every colour to the defaults (the last slot following the button face), recolours the
// buttons and repaints all four grids.
void venCUA::pon_colores_defecto()
{
    m_colores = lee_colores_cua(nullptr);
    for (QPushButton* b : m_botones_color) {
        const int id = b->objectName().toInt();
        if (id >= 880 && id <= 887)
            b->setStyleSheet(QString("background-color: %1")
                                 .arg(color_cua(m_colores[static_cast<size_t>(id - 880)]).name()));
    }
    for (Ccalendario_cua* r : m_rejillas)
        if (r)
            r->update();
}

// Reloads the work dates and weekend options from the document header, keeps the shown date inside
// the work dates, reloads the plan and rebuilds every grid before refreshing the shown page. Both
// arguments are ignored.
std::intptr_t venCUA::notifica(std::uintptr_t, std::intptr_t)
{
    Cpresupuesto& doc = documento();
    m_inicio = doc.entero_cabecera("fecini");
    m_fin = doc.entero_cabecera("fecfin");
    m_sin_sabados = doc.entero_cabecera("sinsabados") != 0;
    m_sin_domingos = doc.entero_cabecera("sindomingos") != 0;
    // Suppresses the field and checkbox handlers while their values are set from the document.
    m_cargando = true;
    if (m_edita_inicio) {
        m_edita_inicio->setText(m_inicio ? qcua(fecha_texto(m_inicio)) : QString());
        m_edita_fin->setText(m_fin ? qcua(fecha_texto(m_fin)) : QString());
        m_sabados->setChecked(m_sin_sabados);
        m_domingos->setChecked(m_sin_domingos);
    }
    m_cargando = false;
    // A start or end of 0 means unset and leaves the date alone; with a start of 20240301, a shown
    // date of 20240115 becomes 20240301.
    if (m_inicio && m_fecha < m_inicio)
        m_fecha = m_inicio;
    if (m_fin && m_fecha > m_fin)
        m_fecha = m_fin;
    // The error dialog is shown only once the window exists, so a failure before crea only records
    // the error.
    if (carga_planificacion(doc, m_plan) != 0 && m_hwnd)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    for (Ccalendario_cua* r : m_rejillas)
        if (r)
            r->recarga();
    refresca_pagina();
    return 0;
}

// The current tab is the value of container 900.
std::int32_t venCUA::pagina()
{
    return contenedor_valor(900);
}

void venCUA::muestra_pagina(std::int32_t p)
{
    (void)contenedor_pon(900, p);
    refresca_pagina();
}

// Updates the page now shown: its heading, the day types, the task list or the holiday table, and
// the step buttons' tooltips. Pending holiday edits are saved first, so leaving the General page
// keeps them.
void venCUA::refresca_pagina()
{
    guarda_festivos_cambiados();
    if (!m_hwnd)
        return;
    Cpresupuesto& doc = documento();
    const std::int32_t p = pagina();
    const bool general = p == CUA_GENERAL;
    (void)habilita_hijo(1000, general ? 0 : 1);
    (void)habilita_hijo(1001, general ? 0 : 1);
    const char* siguiente = LEN("Siguiente");
    const char* anterior = LEN("Anterior");
    if (p == CUA_ANUAL) {
        siguiente = LEN("Año siguiente");
        anterior = LEN("Año anterior");
        if (m_cabeceras[0])
            m_cabeceras[0]->setText(QString::number(m_fecha / 10000));
        tipos_dia_anyo(doc, m_fecha / 10000, m_tipos_anyo);
        // Resource figures of the shown year are cleared (12 months plus total) and appear again
        // only after Calcula.
        for (Cfila_recurso& f : m_plan.recursos)
            std::fill(f.valores, f.valores + 13, 0.0);
        for (int k : {0, 1})
            if (m_rejillas[k])
                m_rejillas[k]->recarga();
    } else if (p == CUA_MENSUAL) {
        siguiente = LEN("Mes siguiente");
        anterior = LEN("Mes anterior");
        if (m_cabeceras[1])
            m_cabeceras[1]->setText(qcua(fecha_texto(m_fecha, "mmmm' de 'aaaa")));
        tipos_dia_mes(doc, m_fecha, m_tipos_mes);
        // Likewise clears all 31 daily figures of each resource.
        for (Cfila_recurso& f : m_plan.recursos)
            std::fill(f.valores, f.valores + 31, 0.0);
        for (int k : {2, 3})
            if (m_rejillas[k])
                m_rejillas[k]->recarga();
    } else if (p == CUA_DIARIO) {
        siguiente = LEN("Día siguiente");
        anterior = LEN("Día anterior");
        if (m_cabeceras[2])
            m_cabeceras[2]->setText(qcua(fecha_texto(m_fecha, "dddd, d' de 'mmmm' de 'aaaa")));
        // Lists every task whose start and end include the shown date, each with its chapter and
        // unit codes, weight percentage and dates when the query finds its chapter row.
        m_tareas_dia.clear();
        Clis l(4);
        if (consulta_enterosf(l, doc, "select ide from tar where ini<=%d and fin>=%d", m_fecha,
                              m_fecha) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        if (m_lista_dia) {
            m_lista_dia->clear();
            for (std::int32_t i = 0; i < l.numero(); ++i) {
                const std::int32_t t = *l.elemento<std::int32_t>(i);
                m_tareas_dia.push_back(t);
                // The task, its chapter and unit, weight and dates.
                const char* d = doc.conceptos().descripcion(t, 0);
                std::string texto = d ? d : "";
                Cconsulta q(doc);
                if (q.ejecutaf("select rcc.com,rcc.des,tar.pes,tar.ini,tar.fin from tar,rcc where "
                               "tar.ide=%d and rcc.ide=tar.rcc",
                               t) == 0 &&
                    !q.fin()) {
                    Cdato x[5];
                    for (int k = 0; k < 5; ++k)
                        (void)q.lee_columna(k, x[k]);
                    const char* cap = doc.conceptos().texto_clave1(x[0].entero());
                    const std::string capitulo = cap ? cap : "";
                    const char* uni = doc.conceptos().texto_clave1(x[1].entero());
                    texto +=
                        formatea("   [%s / %s]  %.2f %%  %s - %s", capitulo.c_str(), uni ? uni : "",
                                 x[2].real(), std::string(fecha_texto(x[3].entero())).c_str(),
                                 std::string(fecha_texto(x[4].entero())).c_str());
                }
                m_lista_dia->addItem(qcua(texto));
            }
        }
    } else if (general) {
        // Fields are editable only when the document is in edit mode; the holidays are reloaded
        // from the document before the table is filled.
        const bool edita = doc.modo_edicion != 0;
        for (QWidget* w : std::initializer_list<QWidget*>{m_edita_inicio, m_edita_fin, m_sabados,
                                                          m_domingos, m_monta})
            if (w)
                w->setEnabled(edita);
        (void)carga_festivos(doc);
        carga_festivos_rejilla();
    }
    // Which of 1000 and 1001 means next is decided by es_siguiente, so the tooltips follow it.
    if (QWidget* b = widget_ventana(hwnd_hijo(es_siguiente(1000) ? 1000 : 1001)))
        b->setToolTip(qcua(siguiente));
    if (QWidget* b = widget_ventana(hwnd_hijo(es_anterior(1000) ? 1000 : 1001)))
        b->setToolTip(qcua(anterior));
}

// Fills the holiday table from the document's list; a negative date shows ERROR and 0 an empty
// cell. Cells are read-only outside edit mode.
void venCUA::carga_festivos_rejilla()
{
    if (!m_festivos)
        return;
    Cpresupuesto& doc = documento();
    const bool edita = doc.modo_edicion != 0;
    // Stops festivo_cambiado from treating the filling as user edits.
    m_cargando = true;
    const auto& l = doc.festivos().lista;
    m_festivos->setRowCount(static_cast<int>(l.size()));
    for (int i = 0; i < static_cast<int>(l.size()); ++i) {
        const Cfestivo& d = l[static_cast<size_t>(i)];
        const std::string f = d.fecha < 0 ? "ERROR" : d.fecha == 0 ? "" : fecha_texto(d.fecha);
        auto* a = new QTableWidgetItem(qcua(f));
        auto* b = new QTableWidgetItem(qcua(d.comentario));
        if (!edita) {
            a->setFlags(a->flags() & ~Qt::ItemIsEditable);
            b->setFlags(b->flags() & ~Qt::ItemIsEditable);
        }
        m_festivos->setItem(i, 0, a);
        m_festivos->setItem(i, 1, b);
    }
    m_cargando = false;
}

// Writes an edited cell back into the document's holiday list and marks the list as changed; edits
// made while the table is being filled are ignored.
void venCUA::festivo_cambiado(int fila, int columna)
{
    if (m_cargando)
        return;
    auto& l = documento().festivos().lista;
    if (fila < 0 || fila >= static_cast<int>(l.size()))
        return;
    const std::string t = de_qcua(m_festivos->item(fila, columna)->text());
    Cfestivo& d = l[static_cast<size_t>(fila)];
    if (columna == 0) {
        // The date is read with lee_fecha and the cell is rewritten in the standard form, ERROR
        // for an unreadable date or empty for none, with handlers suppressed so this rewrite is
        // not taken as another edit.
        d.fecha = lee_fecha(t.c_str());
        m_cargando = true;
        m_festivos->item(fila, 0)->setText(qcua(d.fecha < 0    ? "ERROR"
                                                : d.fecha == 0 ? ""
                                                               : fecha_texto(d.fecha)));
        m_cargando = false;
    } else
        d.comentario = t;
    m_festivos_cambiados = true;
}

// Saves the holiday list only when it was changed.
void venCUA::guarda_festivos_cambiados()
{
    if (!m_festivos_cambiados)
        return;
    // The flag is cleared before saving, so a failed save is reported once and is not tried again
    // on the next call.
    m_festivos_cambiados = false;
    if (guarda_festivos(documento()) != 0 && m_hwnd)
        (void)dialogo_error_cad(Cadena(ultimo_error));
}

// Reads a date from the text and stores it in the header as fecfin or fecini; an unreadable date
// returns -1 and stores nothing. An empty date stores 0 and clears the field.
int venCUA::pon_fecha_obra(bool final, const char* texto)
{
    Cpresupuesto& doc = documento();
    const std::int32_t f = lee_fecha(texto);
    if (f < 0)
        return -1;
    if (const int e = doc.graba_cabecera(final ? "fecfin" : "fecini", std::to_string(f).c_str()))
        return e;
    (final ? m_fin : m_inicio) = f;
    QLineEdit* e = final ? m_edita_fin : m_edita_inicio;
    if (e) {
        m_cargando = true;
        e->setText(f ? qcua(fecha_texto(f)) : QString());
        m_cargando = false;
    }
    return 0;
}

// Stores the Saturday or Sunday exclusion in the header as "1" or "0", then in the window.
int venCUA::pon_exclusion(bool sabados, bool excluye)
{
    if (const int e =
            documento().graba_cabecera(sabados ? "sinsabados" : "sindomingos", excluye ? "1" : "0"))
        return e;
    (sabados ? m_sin_sabados : m_sin_domingos) = excluye;
    return 0;
}

// Rebuilds the tasks from the plan rows after the user picks one of three modes; both work dates
// must be set and the start must come before the end. Any other answer cancels and returns 0.
int venCUA::monta()
{
    if (m_inicio <= 0 || m_fin <= 0 || m_inicio >= m_fin) {
        (void)dialogo_error(
            "%s", LEN("Fechas incorrectas, las fechas inicial y final deben tener valor"));
        return -1;
    }
    const int r = persona().mensaje(
        Ctipo_mensaje::pregunta, LEN("Montar una tarea por unidad de obra"),
        LEN("Quiere montar una tarea por cada unidad de obra, partiendo de la información\nen la "
            "unidades de obra, y de las fechas de inicio y final previstas.\nF1 - Proporcional a "
            "cantidad de horas\nSe hace un ajuste de duraciones proporcional a la utlización de "
            "recursos\nhorarios (aquellos cuya unidad de medida es 'h')\nF2 - Proporcional a "
            "importes de actividades\nF3 - Todas las tareas con igual duración\nSe hace un ajuste "
            "de fechas suponiendo todas las tareas consecutivas en el orden\nen que han sido "
            "definidas en el presupuesto.\nEsta función elimina todas las tareas en el archivo."),
        LEN("Prop.horas"), LEN("Prop.importe"));
    if (r < 0 || r > 2)
        return 0;
    persona().abre_proceso(LEN("Montando tareas"));
    // The chosen answer, 0 to 2, is passed on as the mode; a negative count means the build
    // failed.
    const int n =
        monta_tareas(documento(), m_plan.filas, m_inicio, m_fin, m_sin_sabados, m_sin_domingos, r);
    persona().cierra_proceso();
    if (n < 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    else
        (void)persona().mensaje(Ctipo_mensaje::avisa, LEN("Montadas tareas"),
                                formatea("%s (%d)", LEN("Montadas tareas"), n));
    (void)notifica(1, 0);
    m_ventana.actualiza(2);
    return n < 0 ? n : 0;
}

// Calculates resource use for the shown year or month into the plan's resource rows and repaints
// that page's resource grid; on other pages it does nothing and returns 0.
int venCUA::calcula(int modo)
{
    const std::int32_t p = pagina();
    int e = 0;
    if (p == CUA_ANUAL)
        e = calcula_recursos_anual(documento(), m_plan, m_fecha / 10000, modo);
    else if (p == CUA_MENSUAL)
        e = calcula_recursos_mensual(documento(), m_plan, m_fecha, m_sin_sabados, m_sin_domingos,
                                     modo);
    else
        return 0;
    if (Ccalendario_cua* r = calendario(p == CUA_ANUAL ? 200 : 400))
        r->update();
    return e;
}

// Ids of 0 or below are ignored; abre is passed for both flags of the document window's call.
void venCUA::muestra_concepto(std::int32_t concepto, bool abre)
{
    if (concepto > 0)
        (void)m_ventana.muestra_concepto(concepto, abre, abre);
}

// Handles a click on a data row: fila is a plan row index. Single clicks open or close chapters
// and classes, double clicks open the concept, and Shift or Control clicks on a day move tasks.
void venCUA::clic(std::int32_t rejilla, int fila, int columna, bool shift, bool control, bool doble)
{
    Ccalendario_cua* r = calendario(rejilla);
    if (!r || fila < 0)
        return;
    // Resource grids: single clicks on a class header's name toggle it, and clicks on a resource
    // row anywhere show that resource.
    if (rejilla == 200 || rejilla == 400) {
        const Cfila_recurso& f = m_plan.recursos[static_cast<size_t>(fila)];
        if (f.clase_fila == 1) {
            if (columna == 0 && !doble)
                r->alterna(fila);
            return;
        }
        muestra_concepto(f.recurso, doble);
        return;
    }
    const Cfila_planificacion& f = m_plan.filas[static_cast<size_t>(fila)];
    // On the annual task grid every column acts like the name column, since its cells are counts
    // rather than days.
    if (columna == 0 || rejilla == 100) {
        if (f.capitulo()) {
            if (!doble)
                r->alterna(fila);
        } else
            muestra_concepto(f.concepto, doble);
        return;
    }
    // The day comes from the shown month; 20240315 with column 7 gives 20240307.
    const std::int32_t dia = m_fecha / 100 * 100 + columna;
    // Columns past the month's end, such as 31 in April, are ignored.
    if (columna > dias_mes_fecha(m_fecha))
        return;
    if ((shift || control) && !doble) {
        // The last argument is true for a Control click without Shift.
        if (mueve_tareas(documento(), m_plan, static_cast<size_t>(fila), dia, !shift) != 0) {
            (void)dialogo_error_cad(Cadena(ultimo_error));
            return;
        }
        // The scroll position is kept across the reload so the grid does not jump back to the top.
        const int primera = r->primera();
        if (carga_planificacion(documento(), m_plan) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        r->recarga();
        r->pon_primera(primera);
        // The monthly resource grid is repainted too.
        if (m_rejillas[3])
            m_rejillas[3]->update();
        return;
    }
    // Without a modifier, the first task of the row that covers the day is shown.
    for (const Ctarea_fila& t : f.tareas)
        if (t.ini <= dia && dia <= t.fin) {
            muestra_concepto(t.tarea, doble);
            return;
        }
}

// Month headings open that month on the monthly page and day headings open that day on the daily
// page.
void venCUA::clic_cabecera(std::int32_t rejilla, int columna)
{
    if (rejilla == 100 || rejilla == 200) {
        if (columna < 1 || columna > 12)
            return;
        // Goes to the first of the clicked month of the same year: 20240315 with column 7 gives
        // 20240701.
        m_fecha = m_fecha / 10000 * 10000 + columna * 100 + 1;
        muestra_pagina(CUA_MENSUAL);
        return;
    }
    // Only days that exist in the shown month can be chosen.
    if (columna < 1 || columna > dias_mes_fecha(m_fecha))
        return;
    m_fecha = m_fecha / 100 * 100 + columna;
    muestra_pagina(CUA_DIARIO);
}

// Handles the tab change and the bottom row commands. Returns 0 for commands handled here and 1
// otherwise, and shows the last error when a command fails with a recorded message.
std::intptr_t venCUA::mensaje(Cmensaje& m)
{
    // A change of tab refreshes the new page.
    if (m.id == 900) {
        refresca_pagina();
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    int e = 0;
    switch (m.id) {
    case 1000:
    case 1001: {
        // Steps the date by a year, month or day depending on the page; on the General page the
        // date is unchanged.
        const int paso = es_siguiente(m.id) ? 1 : -1;
        const std::int32_t p = pagina();
        if (p == CUA_ANUAL)
            m_fecha = suma_fecha(m_fecha, 0, 0, paso);
        else if (p == CUA_MENSUAL)
            m_fecha = suma_fecha(m_fecha, 0, paso, 0);
        else if (p == CUA_DIARIO)
            m_fecha = suma_fecha(m_fecha, paso, 0, 0);
        refresca_pagina();
        return 0;
    }
    case 1002:
        // Control gives mode 3, Shift mode 1, and no modifier mode 2.
        e = calcula(tecla_pulsada(VK_CONTROL) ? 3 : tecla_pulsada(VK_SHIFT) ? 1 : 2);
        break;
    case 1003: {
        const std::int32_t p = pagina();
        const std::int32_t anyo = m_fecha / 10000;
        const std::int32_t mes1 = m_fecha / 100 * 100 + 1;
        // Each page prints its report set with a script setting the date range: for 2024 the
        // annual range is 20240101 to 20250101, the monthly range runs from the first of the month
        // to the first of the next, and the daily one passes the task query for that date.
        if (p == CUA_ANUAL)
            e = m_ventana.imprime_informes(this, "cuaano*",
                                           formatea("var fecini=%d, fecfin=%d;", anyo * 10000 + 101,
                                                    (anyo + 1) * 10000 + 101));
        else if (p == CUA_MENSUAL)
            e = m_ventana.imprime_informes(
                this, "cuames*",
                formatea("var fecini=%d, fecfin=%d;", mes1, suma_fecha(mes1, 0, 1, 0)));
        else if (p == CUA_DIARIO)
            e = m_ventana.imprime_informes(
                this, "tar2*",
                formatea("var busqueda=\"select ide from tar where ini<=%d and fin>=%d order by "
                         "ini,fin\";",
                         m_fecha, m_fecha));
        break;
    }
    // Copying holidays to the parallel file works only from the General page.
    case 1004:
        if (pagina() == CUA_GENERAL)
            e = copia_festivos_paralelo(*this);
        break;
    case 1005:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1006:
        muestra_ayuda("cubrel/cua.htm");
        return 0;
    default:
        return 1;
    }
    // A failure with no recorded message shows nothing.
    if (e != 0 && *ultimo_error)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return 0;
}

// Returns the planning window of a document window, bringing an open one forward, or creates it;
// when creation fails the new window is deleted and null is returned.
venCUA* abre_planificacion(venPRE& ventana, const char* posicion)
{
    if (auto* v = dynamic_cast<venCUA*>(ventana.panel_pre(Cpanel_pre::CUA))) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        return v;
    }
    auto* v = new venCUA(ventana); // the window deletes it when it closes
    if (v->crea(posicion) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}
