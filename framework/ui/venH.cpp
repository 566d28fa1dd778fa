/*
 * Implements a column header bar for a list. It parses a column description into Ccolumna_h
 * entries and lays them out either as proportional shares of the client width or as fixed pixel
 * widths with horizontal scrolling. It paints captions, sort arrows and multi-key numbers. m_orden
 * maps each display position to a stored column index, so columna, pinta and clic_orden work on
 * positions, while sort keys, copia_anchos and ancho work on indices. procesa turns border drags
 * and double clicks into widths, body drags into column moves and clicks into sort changes, and
 * reports each change to the parent through avisa. Widths, order and scroll mode are saved to the
 * program's ini and read back from it under the header's name and variant, and group and companion
 * headers follow this header's layout.
 */
#include "framework/ui/venH.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/Cini.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/estilos.h"
#include "framework/ui/intern/nuevo_control.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/lista.h"
#include "framework/ui/listado.h"
#include "framework/ui/marco.h"
#include "framework/ui/utiles.h"
#include "framework/ui/venTIP.h"
#include "framework/ui/venVCAM.h"

namespace
{

// First byte of a column title that makes pinta skip that column's cell entirely.
constexpr unsigned char NO_DIBUJA = 0xA8;
// A width field starting with this byte marks the column as hidden by default (oculta_defecto);
// aplica_config steps past it before reading the number.
constexpr unsigned char OCULTA = 0xB7; // '·' in 1252
// Pixels before a column's right edge, and after its left edge, that prueba counts as a resize
// border rather than the column body.
constexpr int BORDE = 4;
// Depth of nested recoloca and desplaza_horizontal calls passed along m_companero links;
// propagation stops at 16 levels.
int g_cadena_companeros = 0; // guards a companion chain that loops

// Stands in for positions or indices out of range, so callers can read or write a column without
// their own bounds check. It is reset on every call, so anything written to it is lost on the next
// call.
Ccolumna_h& columna_vacia()
{
    static Ccolumna_h c;
    c = Ccolumna_h();
    return c;
}

// Converts the internal text with a_utf8 before building the QString that pinta draws.
QString qtx_h(const std::string& t)
{
    return QString::fromStdString(a_utf8(t));
}

// Window procedure of the "venH" class. It forwards to procesa only when the handle maps to a venH
// that has a parent and whose m_hwnd equals h. Messages that arrive while crea_ventana_ex is still
// running, before crea stores the handle, therefore go to the default procedure.
std::intptr_t venH_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* c = dynamic_cast<venH*>(control_de(h));
    if (!c || !c->m_padre || c->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, c->m_id);
    return c->procesa(r);
}

// Ranks numbers to 0..n-1: the smallest 0, equal numbers ranking the later one higher.
std::vector<int> por_rango(const std::vector<int>& numeros)
{
    // Example: {5, 2, 9} sorts the indices to [1, 0, 2], so r becomes {1, 0, 2}. stable_sort keeps
    // equal numbers in input order, so {3, 3} ranks as {0, 1}. Any list of numbers thus becomes a
    // permutation of 0..n-1.
    std::vector<int> idx(numeros.size());
    std::iota(idx.begin(), idx.end(), 0);
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
        return numeros[static_cast<std::size_t>(a)] < numeros[static_cast<std::size_t>(b)];
    });
    std::vector<int> r(numeros.size());
    for (std::size_t k = 0; k < idx.size(); ++k)
        r[static_cast<std::size_t>(idx[k])] = static_cast<int>(k);
    return r;
}

// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3, whereas the cast alone would truncate
// toward zero.
int redondea_h(double v)
{
    return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

} // namespace

venH::venH() : Ccontrol('H', 'S') {}

// Saves widths, order and scroll mode when columns were configured, then clears the window data
// pointer set in crea.
venH::~venH()
{
    if (!m_columnas.empty())
        graba_estado();
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

// Reads the options from letras, skipping a leading 'S'. It then creates the child window at zero
// size with this as its data. Returns 1 when the window cannot be made.
int venH::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    (void)titulo;
    m_padre = padre;
    m_id = id;
    const char* l = letras ? letras : "";
    if (*l == 'S')
        ++l;
    // Each option is looked up by its letter. m_grupo, m_companero and m_lista hold ids of other
    // controls, and m_congeladas counts the frozen columns at the left.
    m_fuente = lee_opcion(l, 'l', 0, 1, 0, 5);
    m_modo_orden = lee_opcion(l, 'o', 1, 0, 0, 4);
    m_horizontal = lee_opcion(l, 'H', 0, 1, 0, 1);
    m_grupo = lee_opcion(l, 'V', 0, 0, 0, 99999);
    m_companero = lee_opcion(l, 'C', 0, 0, 0, 99999);
    m_congeladas = lee_opcion(l, 'B', 0, 0, 0, 999);
    m_movibles = lee_opcion(l, 'M', 0, 1, 0, 1);
    m_autofiltro = lee_opcion(l, 'i', 0, 0, 0, 1);
    m_configurable = lee_opcion(l, 'x', 0, 0, 0, 1);
    m_lista = lee_opcion(l, 'I', 0, 0, 0, 99999);
    m_letra_fuente = m_fuente;
    m_hwnd = crea_ventana_ex(0, "venH", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    return 0;
}

// Only a key starting with 'H' gets the Ccabecera view of this control; any other key, or null,
// gives null.
void* venH::interfaz(const char* clave)
{
    if (clave && clave[0] == 'H')
        return static_cast<Ccabecera*>(this);
    return nullptr;
}

// Fills in only the dimensions still SIN_MEDIDA. The width comes from eight average characters of
// the header's font and is stored negated; the height is the font's line spacing plus 5 pixels.
void venH::mide()
{
    const Cletra_marco& f = letra_marco(m_fuente);
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = -(8 * f.ancho_medio);
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = f.interlinea + 5;
    m_foco = 0;
}

// Rebuilds every column from space-separated elements, each holding comma-separated title, width
// and span fields. Commas inside single or double quotes do not split fields. Example: 'Total,
// neto',>12,3-5 gives the title Total, neto, an expandable column of default width 12 and the
// lower-header span 3..5. A span of 7 alone gives 7..7, and missing fields keep the Ccolumna_h
// defaults.
void venH::aplica_config(const char* texto, int)
{
    std::string todo = texto ? texto : "";
    char* cursor = todo.data();
    m_columnas.clear();
    while (cursor && *cursor) {
        char* e = siguiente_elemento(&cursor, ' ');
        if (!e || !*e)
            continue;
        std::string el = e;
        std::vector<std::string> campos;
        std::size_t desde = 0;
        char comilla = 0;
        // Running to i == size with a virtual ',' flushes the last field without a separate step
        // after the loop.
        for (std::size_t i = 0; i <= el.size(); ++i) {
            const char c = i < el.size() ? el[i] : ',';
            if (comilla) {
                if (c == comilla)
                    comilla = 0;
                continue;
            }
            if (c == '\'' || c == '"') {
                comilla = c;
                continue;
            }
            if (c == ',') {
                campos.push_back(el.substr(desde, i - desde));
                desde = i + 1;
            }
        }
        Ccolumna_h col;
        std::string t = campos.empty() ? std::string() : campos[0];
        if (t.size() >= 2 && (t.front() == '\'' || t.front() == '"') && t.back() == t.front())
            t = t.substr(1, t.size() - 2);
        // A \x01 in the title separates an icon reference, kept to at most 31 characters, which
        // pinta draws in place of the caption.
        const std::size_t uno = t.find('\x01');
        if (uno != std::string::npos) {
            col.icono = t.substr(uno + 1, 31);
            t = t.substr(0, uno);
        }
        col.titulo = t;
        if (campos.size() > 1) {
            const char* a = campos[1].c_str();
            if (static_cast<unsigned char>(*a) == OCULTA) {
                col.oculta_defecto = 1;
                ++a;
            }
            if (*a == '>') {
                col.ampliable = 1;
                ++a;
            }
            // atol stops at the first non-digit, so an empty field gives a default width of 0.
            col.ancho_defecto = static_cast<std::int32_t>(std::atol(a));
        }
        if (campos.size() > 2) {
            const std::string& s = campos[2];
            col.primera = static_cast<std::int32_t>(std::atol(s.c_str()));
            const std::size_t guion = s.find('-');
            col.ultima = guion == std::string::npos
                             ? col.primera
                             : static_cast<std::int32_t>(std::atol(s.c_str() + guion + 1));
        }
        m_columnas.push_back(col);
    }
    // The display order starts as the identity; lee_estado at the end may replace it with the
    // saved order.
    m_orden.resize(m_columnas.size());
    std::iota(m_orden.begin(), m_orden.end(), 0);
    const char* n = nombre();
    m_nombre = n ? n : "";
    m_claves.libera();
    // The owner is the grandparent when there is one, else the parent. It is asked with code 16
    // and the list id to fill m_claves; lee_estado uses those keys only when their count equals
    // the column count.
    Ccontenedor* dueno = m_padre && m_padre->m_padre ? m_padre->m_padre : m_padre;
    if (dueno)
        dueno->notifica(m_hwnd, WM_COMMAND, 16, m_lista,
                        reinterpret_cast<std::intptr_t>(&m_claves));
    lee_estado(nullptr, 0);
}

// Maps a display position through m_orden to the stored column. A bad position or index yields the
// blank column from columna_vacia.
Ccolumna_h& venH::columna(int posicion)
{
    if (posicion < 0 || posicion >= static_cast<int>(m_orden.size()))
        return columna_vacia();
    const int i = m_orden[static_cast<std::size_t>(posicion)];
    if (i < 0 || i >= static_cast<int>(m_columnas.size()))
        return columna_vacia();
    return m_columnas[static_cast<std::size_t>(i)];
}

int venH::ancho_cliente() const
{
    // 0 before the window exists.
    return m_hwnd ? rect_cliente(m_hwnd).ancho : 0;
}

int venH::ancho_caracter() const
{
    // Average character width of frame font 1, never below 1. It turns default widths given in
    // characters into pixels in horizontal mode.
    return std::max(letra_marco(1).ancho_medio, 1);
}

// Right edge of the last frozen position, where scrolled columns start; 0 without frozen columns.
// With no columns the position is -1, and the blank column also gives 0.
int venH::ancho_congelado()
{
    if (m_congeladas <= 0)
        return 0;
    return columna(std::min<int>(m_congeladas, numero()) - 1).der;
}

std::intptr_t venH::avisa(std::uint32_t mensaje, int codigo, std::intptr_t valor)
{
    // Without a parent nothing is sent and the answer is 0.
    if (!m_padre)
        return 0;
    return m_padre->notifica(m_hwnd, mensaje, codigo, m_id, valor);
}

// For a group header, this is the header under it: the second child of the container whose id is
// m_grupo, if that child is a venH other than this. Null when m_grupo is 0 or the lookup fails.
venH* venH::inferior()
{
    Cventana* v = m_grupo ? ventana() : nullptr;
    auto* c = v ? dynamic_cast<Ccontenedor*>(v->busca_id(m_grupo)) : nullptr;
    auto* h = c && c->numero_hijos() >= 2 ? dynamic_cast<venH*>(c->hijo_en(1)) : nullptr;
    return h != this ? h : nullptr;
}

// Scans the span from its end back to its start, limited to the lower header's column count.
// Returns the 0-based lower position of the last spanned column that has a width, or -1 when all
// of them are hidden or there is no lower header.
int venH::ultima_visible(const Ccolumna_h& c)
{
    venH* abajo = inferior();
    if (!abajo)
        return -1;
    for (int k = std::min(c.ultima, abajo->numero()); k >= std::max(c.primera, 1); --k)
        if (abajo->columna(k - 1).ancho > 0)
            return k - 1;
    return -1;
}

// Computes izq and der for every position starting at x0. Proportional example: a client width of
// 300 and weights 100, 200 and 100 (sum 400) give the edges 0-75, 75-225 and 225-300. In
// horizontal mode the widths are used as pixels.
void venH::coloca(int x0)
{
    if (venH* abajo = inferior()) {
        // A group header covers spans of its lower header.
        for (int i = 0; i < numero(); ++i) {
            Ccolumna_h& c = columna(i);
            // Geometry is cleared first, so spans outside the lower header stay zero-width and are
            // neither painted nor hit.
            c.izq = c.der = c.ancho = 0;
            if (c.primera < 1 || c.primera > abajo->numero())
                continue;
            c.izq = abajo->columna(c.primera - 1).izq;
            c.der = c.izq;
            for (int k = c.primera; k <= std::min(c.ultima, abajo->numero()); ++k)
                c.ancho += abajo->columna(k - 1).ancho;
            // When every spanned column is hidden, der stays equal to izq and the group cell
            // collapses.
            if (const int u = ultima_visible(c); u >= 0)
                c.der = abajo->columna(u).der;
        }
        return;
    }
    const int n = numero();
    const int w = ancho_cliente();
    if (n == 0 || w <= 0)
        return;
    // The sum covers every stored column, and hidden ones add 0. If all widths are 0, position 0
    // gets weight 1 so the division below never divides by zero.
    std::int64_t s = 0;
    for (const Ccolumna_h& c : m_columnas)
        s += c.ancho;
    if (s == 0) {
        columna(0).ancho = 1;
        s = 1;
    }
    std::int64_t e = 0;
    for (int i = 0; i < n; ++i) {
        Ccolumna_h& c = columna(i);
        c.izq = i == 0 ? x0 : columna(i - 1).der;
        const int ancho = m_horizontal ? c.ancho : redondea_h(static_cast<double>(w) * c.ancho / s);
        c.der = c.izq + ancho;
        // The right edge comes from the running total e instead of adding rounded widths, so
        // rounding errors do not pile up and the last visible column ends exactly at x0 + w.
        if (!m_horizontal && c.ancho) {
            e += c.ancho;
            c.der = x0 + static_cast<int>(w * e / s);
        }
    }
    // Frozen columns are shifted so the first starts at 0 whatever the scroll. The following
    // columns have their left edge clamped at the frozen edge, so a column scrolling under them
    // shrinks from the left.
    if (m_congeladas > 0) {
        const int primera = columna(0).izq;
        const int nc = std::min<int>(m_congeladas, n);
        for (int i = 0; i < nc; ++i) {
            columna(i).izq -= primera;
            columna(i).der -= primera;
        }
        const int congelado = columna(nc - 1).der;
        for (int i = nc; i < n; ++i)
            columna(i).izq = std::max(columna(i).izq, congelado);
    }
}

// Lays out again while keeping the current scroll: the origin is m_origen_h with frozen columns,
// else the current left of position 0. With oculta_estrechas, columns laid out narrower than 4
// pixels get width 0 and the layout repeats, up to 1000 passes, until nothing changes. Afterwards
// it repaints, tells the parent (code 2, value 0), lays out any group header above this one and
// passes the call to the companion.
void venH::recoloca(int oculta_estrechas)
{
    const int x0 = m_congeladas > 0 ? -m_origen_h : columna(0).izq;
    for (int vuelta = 0; vuelta < 1000; ++vuelta) {
        coloca(x0);
        if (!oculta_estrechas)
            break;
        bool cambio = false;
        for (int i = 0; i < numero(); ++i) {
            Ccolumna_h& c = columna(i);
            if (c.ancho && c.der - c.izq < 4) {
                c.ancho = 0;
                cambio = true;
            }
        }
        if (!cambio)
            break;
    }
    invalida_ventana(m_hwnd);
    avisa(WM_COMMAND, 2, 0);
    // The group header over this one follows its geometry.
    if (m_padre)
        for (int i = 0; i < m_padre->numero_hijos(); ++i) {
            auto* g = dynamic_cast<venH*>(m_padre->hijo_en(i));
            if (g && g != this && g->inferior() == this) {
                g->coloca(0);
                invalida_ventana(g->m_hwnd);
            }
        }
    if (m_companero && g_cadena_companeros < 16) {
        Cventana* v = ventana();
        auto* otra = v ? dynamic_cast<venH*>(v->busca_id(m_companero)) : nullptr;
        if (otra && otra != this) {
            ++g_cadena_companeros;
            otra->recoloca(oculta_estrechas);
            --g_cadena_companeros;
        }
    }
}

// Hit test. It returns 0 outside the client area (y is checked only with mira_y) or past the last
// column, p + 1 over the body of position p, and -(p + 1) over its resize border. For a column at
// 100..200: x = 198 gives its border, x = 102 gives the border of the previous visible column, and
// x = 150 gives the body. Zero-width columns are skipped.
int venH::prueba(int x, int y, bool mira_y)
{
    const Crect_sis c = rect_cliente(m_hwnd);
    if (x < 0 || x >= c.ancho || (mira_y && (y < 0 || y >= c.alto)))
        return 0;
    int anterior = -1;
    for (int p = 0; p < numero(); ++p) {
        const Ccolumna_h& col = columna(p);
        if (col.ancho <= 0 || col.der <= col.izq)
            continue;
        if (x < col.der) {
            if (col.der - x <= BORDE)
                return -(p + 1);
            if (x - col.izq < BORDE && anterior >= 0)
                return -(anterior + 1);
            return p + 1;
        }
        anterior = p;
    }
    return 0;
}

// Column index, not position, under x, whether x is over the body or the border; -1 when none.
int venH::columna_en(int x)
{
    const int h = prueba(x, 0, false);
    const int p = h > 0 ? h - 1 : (h < 0 ? -h - 1 : -1);
    return p < 0 ? -1 : m_orden[static_cast<std::size_t>(p)];
}

// Column index at a 0-based display position, or -1 out of range.
int venH::columna_de(int posicion)
{
    if (posicion < 0 || posicion >= static_cast<int>(m_orden.size()))
        return -1;
    return m_orden[static_cast<std::size_t>(posicion)];
}

// Sets the pixel width of position n to w. A negative w collapses the column, and w at or above
// the client width adds 9999. In proportional mode the change is scaled by cw / (cw - w) because
// the other columns shrink. Example: widths 75, 150 and 75 in 300 pixels with w = 150 turn the
// change 75 into 150. The widths become 225, 150 and 75, and the layout gives 300 * 225 / 450 =
// 150.
void venH::pon_ancho_borde(int n, int w)
{
    Ccolumna_h& col = columna(n);
    const int d = col.der - col.izq;
    const int cw = ancho_cliente();
    int cambio;
    if (w < 0)
        cambio = -d;
    else if (w >= cw)
        cambio = 9999;
    else {
        cambio = w - d;
        if (!m_horizontal && cw - w > 0)
            cambio = redondea_h(static_cast<double>(cambio) * cw / (cw - w));
    }
    col.der += cambio;
    // After the edge moves, each width becomes its current pixel width, so the new proportions
    // hold in either mode.
    for (int i = 0; i < numero(); ++i) {
        Ccolumna_h& c = columna(i);
        c.ancho = std::max(c.der - c.izq, 0);
    }
    recoloca(0);
    if (m_padre)
        m_padre->repinta(1);
}

int venH::lee_estado(const char* variante, int ignora_posiciones)
{
    return lee_estado_con(variante, ignora_posiciones, 0);
}

// Reads the saved order and widths for variante, or for the current variant when it is null.
// Values are matched by key when stored names exist and m_claves has one key per column, else by
// position when the stored count matches; a partial key match discards them. Without saved widths
// the defaults are used. With restaura the previous variant name is put back, so later saves do
// not go to the loaded one.
int venH::lee_estado_con(const char* variante, int ignora_posiciones, int restaura)
{
    const std::string antes = m_variante;
    if (variante)
        m_variante = variante;
    const int n = numero();
    m_orden.resize(static_cast<std::size_t>(n));
    std::iota(m_orden.begin(), m_orden.end(), 0);
    const bool con_claves = m_claves.numero() == n && n > 0;
    auto indice_clave = [&](const char* k) {
        for (int i = 0; i < m_claves.numero(); ++i)
            if (compara_texto(m_claves.texto(i), k, 1) == 0)
                return i;
        return -1;
    };
    if (!ignora_posiciones && n > 0) {
        Clistex nombres;
        Clis numeros(4);
        (void)inilee_textos_enteros(
            "venH", formatea("pos.%s.%s", m_nombre.c_str(), m_variante.c_str()), nombres, numeros);
        std::vector<int> leidos;
        if (nombres.numero() && con_claves) {
            leidos.assign(static_cast<std::size_t>(n), -1);
            for (int j = 0; j < nombres.numero(); ++j) {
                const int i = indice_clave(nombres.texto(j));
                if (i >= 0)
                    leidos[static_cast<std::size_t>(i)] = *numeros.elemento<std::int32_t>(j);
            }
            if (std::count(leidos.begin(), leidos.end(), -1))
                leidos.clear();
        } else if (!nombres.numero() && numeros.numero() == n) {
            for (int j = 0; j < n; ++j)
                leidos.push_back(*numeros.elemento<std::int32_t>(j));
        }
        // Saved order values are ranked, so even repeated or out-of-range numbers give a valid
        // permutation.
        if (static_cast<int>(leidos.size()) == n) {
            const std::vector<int> r = por_rango(leidos);
            m_orden.assign(r.begin(), r.end());
        }
    }
    // The parent is told with code 7 once the order is settled and before the widths are read.
    avisa(WM_ORDEN, 7, 0);
    bool leidas = false;
    if (!ignora_posiciones && n > 0) {
        Clistex nombres;
        Clis numeros(4);
        (void)inilee_textos_enteros("venH", formatea("%s.%s", m_nombre.c_str(), m_variante.c_str()),
                                    nombres, numeros);
        std::vector<int> anchos;
        if (nombres.numero() && con_claves) {
            anchos.assign(static_cast<std::size_t>(n), -1);
            for (int j = 0; j < nombres.numero(); ++j) {
                const int p = indice_clave(nombres.texto(j));
                if (p >= 0)
                    anchos[static_cast<std::size_t>(p)] = *numeros.elemento<std::int32_t>(j);
            }
            if (std::count(anchos.begin(), anchos.end(), -1))
                anchos.clear();
        } else if (!nombres.numero() && numeros.numero() == n) {
            for (int j = 0; j < n; ++j)
                anchos.push_back(*numeros.elemento<std::int32_t>(j));
        }
        if (static_cast<int>(anchos.size()) == n) {
            leidas = true;
            for (int p = 0; p < n; ++p) {
                Ccolumna_h& c = columna(p);
                // A permanently hidden column, or one with default width 0, stays hidden whatever
                // was saved.
                c.ancho =
                    c.oculta_fija || !c.ancho_defecto ? 0 : anchos[static_cast<std::size_t>(p)];
            }
        }
    }
    // Default widths are characters times ancho_caracter in horizontal mode, or weights of 100 per
    // character in proportional mode. Columns hidden by default start at 0.
    if (!leidas)
        for (Ccolumna_h& c : m_columnas)
            c.ancho = c.oculta_fija || c.oculta_defecto
                          ? 0
                          : c.ancho_defecto * (m_horizontal ? ancho_caracter() : 100);
    // In horizontal mode any width above 999 means the widths are still proportional weights, so
    // all of them are converted. Example: a weight of 1200 with 7-pixel characters becomes 1200 /
    // 100 * 7 = 84 pixels.
    if (m_horizontal) {
        bool grande = false;
        for (const Ccolumna_h& c : m_columnas)
            grande = grande || c.ancho > 999;
        if (grande)
            for (Ccolumna_h& c : m_columnas)
                c.ancho = c.ancho / 100 * ancho_caracter();
    }
    // For a configurable header the saved scroll mode (0 when absent) wins. A change is reported
    // to the parent with code 14 before it is applied.
    if (m_configurable) {
        const std::int32_t h =
            inilee_entero("venH", formatea("scr.%s.%s", m_nombre.c_str(), m_variante.c_str()), 0);
        if (h != m_horizontal) {
            avisa(WM_COMMAND, 14, h);
            m_horizontal = h;
        }
    }
    if (restaura)
        m_variante = antes;
    // Loading state drops the single sort column and the multi-key sort.
    m_orden_col = 0;
    m_claves_orden.clear();
    recoloca(0);
    return 0;
}

// Saves, for each display position, its width and its column index, paired with m_claves, under
// "<name>.<variant>" and "pos.<name>.<variant>". A configurable header also saves its scroll mode.
// Nothing is saved without a name; returns -1 when a list cannot grow.
int venH::graba_estado()
{
    if (m_nombre.empty())
        return 0;
    const int n = numero();
    Clis anchos(4), orden(4);
    for (int p = 0; p < n; ++p) {
        const std::int32_t a = columna(p).ancho;
        const std::int32_t o = m_orden[static_cast<std::size_t>(p)];
        if (anchos.agrega(&a) || orden.agrega(&o))
            return -1;
    }
    const char* v = m_variante.c_str();
    (void)inigraba_textos_enteros("venH", formatea("%s.%s", m_nombre.c_str(), v), m_claves, anchos);
    (void)inigraba_textos_enteros("venH", formatea("pos.%s.%s", m_nombre.c_str(), v), m_claves,
                                  orden);
    if (m_configurable)
        (void)inigraba_entero("venH", formatea("scr.%s.%s", m_nombre.c_str(), v), m_horizontal);
    return 0;
}

// Copies widths by column index from the venH with this id in the same window, then lays out
// again. Returns 1 when that header is not found, and 0 without change when the column counts
// differ.
int venH::copia_anchos(std::int32_t id)
{
    Cventana* v = ventana();
    auto* otra = v ? dynamic_cast<venH*>(v->busca_id(id)) : nullptr;
    if (!otra)
        return 1;
    if (otra->numero() != numero())
        return 0;
    for (int i = 0; i < numero(); ++i)
        m_columnas[static_cast<std::size_t>(i)].ancho =
            otra->m_columnas[static_cast<std::size_t>(i)].ancho;
    recoloca(0);
    return 0;
}

// The sort column is a signed 1-based display position: positive means ascending, negative
// descending, 0 none. Multi-key sort keys are cleared only when no single column was sorted
// before.
int venH::pon_orden(std::int32_t columna_)
{
    if (m_orden_col == 0)
        m_claves_orden.clear();
    m_orden_col = columna_;
    invalida_ventana(m_hwnd);
    return 0;
}

// columna_ is a 1-based display position here, as in titulo and pon_ancho.
int venH::pon_titulo(int columna_, const char* texto)
{
    columna(columna_ - 1).titulo = texto ? texto : "";
    invalida_ventana(m_hwnd);
    return 0;
}

const char* venH::titulo(int columna_)
{
    return texto_temporal(columna(columna_ - 1).titulo.c_str());
}

int venH::pon_ancho(int columna_, std::int32_t a)
{
    // Only the width is set; no layout or repaint follows.
    columna(columna_ - 1).ancho = a;
    return 0;
}

// An indice of -1 rereads the saved state. Otherwise indice is a column index, not a position. The
// result is the left edge when marca is set and the pixel width otherwise, and 0 for hidden
// columns or indices out of range.
std::int32_t venH::ancho(int indice, int marca)
{
    if (indice == -1) {
        lee_estado(nullptr, 0);
        return 0;
    }
    if (indice < 0 || indice >= numero())
        return 0;
    const Ccolumna_h& c = m_columnas[static_cast<std::size_t>(indice)];
    if (c.ancho <= 0)
        return 0;
    return marca ? c.izq : c.der - c.izq;
}

// Hides or shows the column at a 1-based position; hiding marks it permanently hidden. A shown
// column that had width 0 gets its default in proportion to the visible columns. Example: widths
// 600 and 300 with defaults 6 and 3, and a default of 4 for the new column, give 900 * 4 / 9 =
// 400.
int venH::muestra_columna(int columna_, int si)
{
    const int p = columna_ - 1;
    if (p < 0 || p >= numero())
        return 0;
    Ccolumna_h& c = columna(p);
    c.oculta_fija = !si;
    if (!si) {
        c.ancho = 0;
        recoloca(0);
        return 0;
    }
    if (c.ancho == 0 && ancho_cliente() > 0) {
        std::int64_t suma = 0, suma_defecto = 0;
        for (const Ccolumna_h& o : m_columnas)
            if (o.ancho > 0) {
                suma += o.ancho;
                suma_defecto += o.ancho_defecto;
            }
        if (suma_defecto != 0)
            c.ancho = static_cast<std::int32_t>(suma * c.ancho_defecto / suma_defecto);
        else
            c.ancho = c.ancho_defecto * (m_horizontal ? ancho_caracter() : 100);
        recoloca(0);
    }
    return 0;
}

bool venH::en_selector(int columna_)
{
    // True when the field selector may offer the column, that is, when it is not permanently
    // hidden.
    return !columna(columna_ - 1).oculta_fija;
}

// -1 colours every position; any other value is a 1-based position. The header repaints only when
// a colour actually changed.
int venH::pon_color(int columna_, std::int32_t color)
{
    bool cambio = false;
    for (int p = 0; p < numero(); ++p)
        if (columna_ == -1 || p == columna_ - 1) {
            cambio = cambio || columna(p).color != color;
            columna(p).color = color;
        }
    if (cambio)
        invalida_ventana(m_hwnd);
    return 0;
}

// Appends an enabled owner entry to the context menu, where it gets the id 25010 plus its index.
int venH::agrega_entrada(const char* etiqueta, const char* icono)
{
    m_entradas.emplace_back(etiqueta ? etiqueta : "", icono ? icono : "");
    m_entradas_activas.push_back(1);
    return 0;
}

// Returns true when the entry index is out of range, and false after setting the entry.
bool venH::habilita_entrada(int entrada, int si)
{
    if (entrada < 0 || entrada >= static_cast<int>(m_entradas_activas.size()))
        return true;
    m_entradas_activas[static_cast<std::size_t>(entrada)] = si != 0;
    return false;
}

int venH::pon_ventana_marca(std::int32_t id)
{
    m_id_marca = id;
    return 0;
}

// Fills lista with one value per display position, chosen by tipo. 0 is the visible width, 1 the
// pixel width and 2 the right edge from position 0's left. 3 is position 0's left only, 4 left, 5
// right, 6 the column index at the position, and 7 the position of index p. Returns 1 for an
// unknown tipo and -1 when the list cannot grow.
int venH::valores(Clis& lista, int tipo)
{
    lista.libera();
    const int n = numero();
    const int congelado = ancho_congelado();
    for (int p = 0; p < n; ++p) {
        const Ccolumna_h& c = columna(p);
        std::int32_t v = 0;
        switch (tipo) {
        case 0:
            // A scrolled column is clipped at the frozen edge: with congelado 120, a column at
            // 80..200 gives 200 - 120 = 80.
            v = c.ancho ? c.der - std::max(c.izq, p < m_congeladas ? c.izq : congelado) : 0;
            break;
        case 1:
            v = c.der - c.izq;
            break;
        case 2:
            v = c.der - columna(0).izq;
            break;
        case 3:
            v = p == 0 ? c.izq : 0;
            break;
        case 4:
            v = c.izq;
            break;
        case 5:
            v = c.der;
            break;
        case 6:
            v = m_orden[static_cast<std::size_t>(p)];
            break;
        case 7: {
            const auto it = std::find(m_orden.begin(), m_orden.end(), p);
            v = it == m_orden.end() ? -1 : static_cast<std::int32_t>(it - m_orden.begin());
            break;
        }
        default:
            return 1;
        }
        if (lista.agrega(&v))
            return -1;
    }
    return 0;
}

// Tests x against a strip of column index indice. zona 0 is the left tamano pixels, 1 a strip
// centred on the middle, 2 the right tamano pixels, and other values the whole column. Example: a
// column at 100..200 with zona 1 and tamano 10 accepts 145..154.
bool venH::en_zona(int indice, int x, int zona, int tamano)
{
    if (indice < 0 || indice >= numero())
        return false;
    const Ccolumna_h& c = m_columnas[static_cast<std::size_t>(indice)];
    switch (zona) {
    case 0:
        return x >= c.izq && x < c.izq + tamano;
    case 1: {
        const int medio = (c.izq + c.der) / 2;
        return x >= medio - tamano / 2 && x < medio + (tamano + 1) / 2;
    }
    case 2:
        return x < c.der && x >= c.der - tamano;
    default:
        return x >= c.izq && x < c.der;
    }
}

// Ends any press, drag or resize: it releases the mouse if this window holds it, clears the
// markers and repaints.
void venH::fin_operacion()
{
    if (captura_actual() == m_hwnd)
        libera_raton();
    m_operacion = 0;
    m_arrastrando = false;
    m_x_marca = -1;
    m_x_linea = -1;
    invalida_ventana(m_hwnd);
}

// Moves the column index at position desde to position hasta. The left of position 0 is kept
// because recoloca uses it as the scroll origin, and the column now first may carry a different
// value.
void venH::mueve_columna(int desde, int hasta)
{
    const int n = numero();
    if (desde < 0 || desde >= n || hasta < 0 || hasta >= n || desde == hasta)
        return;
    const int primera = columna(0).izq;
    const int c = m_orden[static_cast<std::size_t>(desde)];
    m_orden.erase(m_orden.begin() + desde);
    m_orden.insert(m_orden.begin() + hasta, c);
    columna(0).izq = primera;
}

// Drops the pressed column (m_operacion, 1-based) at x. A border hit counts as its column, a point
// outside every column targets the first or last position, and frozen positions are never a
// target. Moving right and dropping nearer the target's left edge, or moving left and nearer its
// right, steps the target back by one. Example: column 2 dropped near the left of column 5 ends at
// 4, just before the old fifth.
void venH::suelta(int x, bool)
{
    const int n = numero();
    int destino = prueba(x, 0, false);
    if (destino < 0)
        destino = -destino;
    if (destino == 0)
        destino = x < 0 ? 1 : n;
    destino = std::max<int>(destino, m_congeladas + 1);
    const int pulsada = m_operacion;
    if (destino != pulsada && destino >= 1 && destino <= n) {
        const Ccolumna_h& t = columna(destino - 1);
        const bool cerca_izq = x - t.izq < t.der - x;
        if (destino > pulsada && cerca_izq)
            --destino;
        else if (destino < pulsada && !cerca_izq)
            ++destino;
        destino = std::max<int>(destino, m_congeladas + 1);
    }
    if (destino == pulsada || destino < 1 || destino > n)
        return;
    // Taken before the move, so the sort indicator can follow the moved column to its new
    // position.
    const bool era_orden = std::abs(m_orden_col) == pulsada;
    const int signo = m_orden_col < 0 ? -1 : 1;
    mueve_columna(pulsada - 1, destino - 1);
    recoloca(0);
    // The parent gets code 2 with the new 1-based position in the high word and the old 0-based
    // position in the low word.
    avisa(WM_COMMAND, 2, (static_cast<std::intptr_t>(destino) << 16) | (pulsada - 1));
    if (m_padre)
        m_padre->repinta(1);
    if (era_orden)
        pon_orden(signo * destino);
    if (m_lista) {
        Cventana* v = ventana();
        if (v)
            v->lista_pon_actual(m_lista, v->lista_actual(m_lista));
    }
    graba_estado();
}

// Changes sorting after a click on a 0-based position; modes 0 and 3 ignore clicks. In mode 4 with
// Control held, the clicked column's key cycles through added-ascending, descending and removed,
// and the key list goes to the parent. Otherwise the single sort cycles ascending, descending,
// none, and mode 2 skips none. The parent can refuse a single sort by returning nonzero.
void venH::clic_orden(int posicion, bool control)
{
    if (m_modo_orden == 0 || m_modo_orden == 3)
        return;
    const std::int32_t p = posicion + 1;
    if (m_modo_orden == 4 && control) {
        if (m_orden_col != 0) {
            const int i = columna_de(std::abs(m_orden_col) - 1);
            // Keys hold signed 1-based column indices, not positions, so they still name the same
            // column after moves; the single sort column becomes the first key.
            m_claves_orden.push_back((m_orden_col < 0 ? -1 : 1) * (i + 1));
            m_orden_col = 0;
        }
        const std::int32_t clave = columna_de(posicion) + 1;
        auto it = std::find_if(m_claves_orden.begin(), m_claves_orden.end(),
                               [&](std::int32_t k) { return std::abs(k) == clave; });
        if (it == m_claves_orden.end())
            m_claves_orden.push_back(clave);
        else if (*it > 0)
            *it = -clave;
        else
            m_claves_orden.erase(it);
        invalida_ventana(m_hwnd);
        Clis claves(4);
        for (std::int32_t k : m_claves_orden)
            (void)claves.agrega(&k);
        avisa(WM_ORDEN, 6, reinterpret_cast<std::intptr_t>(&claves));
        return;
    }
    m_claves_orden.clear();
    std::int32_t nuevo = p;
    if (m_orden_col == p)
        nuevo = -p;
    else if (m_orden_col == -p)
        nuevo = 0;
    if (m_modo_orden == 2 && nuevo == 0)
        nuevo = p;
    if (avisa(WM_ORDEN, 1, nuevo) == 0)
        pon_orden(nuevo);
}

// Asks for a name and saves the current state under the variant "n.<name>". A cancelled dialog or
// an empty name saves nothing. The variant is restored afterwards, so later saves go to the usual
// one.
int venH::graba_configuracion()
{
    char nombre[256] = {};
    Cventana* v = ventana();
    if (pregunta_texto(v ? v->m_hwnd : nullptr, LEN("Graba configuración"),
                       LEN("Indique el nombre con que desea grabar la configuración actual"),
                       nombre) != 0 ||
        !nombre[0])
        return 0;
    const std::string antes = m_variante;
    m_variante = std::string("n.") + nombre;
    graba_estado();
    m_variante = antes;
    return 0;
}

// Refreshes the names of this header's saved configurations from the program's ini and returns the
// member list, which also backs the menu ids from 25100.
const Clistex& venH::configuraciones()
{
    (void)ini_programa().lista_claves(formatea("venH_%s.n.", m_nombre.c_str()), m_configuraciones);
    return m_configuraciones;
}

namespace
{

// The field selector: check boxes 2000 + 10 x (column - 1) show and hide the columns.
class Cselector_campos : public Cventana
{
public:
    explicit Cselector_campos(venH* h) : m_cabecera(h) {}
    // Handles only WM_ORDEN; setting resultado to 0 ends the modal loop in selector_campos.
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje != WM_ORDEN)
            return 1;
        if (m.id >= 2000 && m.id <= 9999) {
            m_cabecera->alterna_columna((m.id - 2000) / 10);
            return 0;
        }
        switch (m.id) {
        case 1000:
            resultado = 0;
            return 0;
        case 1001:
            muestra_ayuda("cubrel/pancab.htm#sel");
            return 0;
        // The first pass flags which offered columns become visible (1) and ticks their boxes. The
        // second pass turns each nonzero width into the column's default in the current mode's
        // units. Columns that are not offered keep their width through the first pass.
        case 1008:
        case 1009: {
            const bool todos = m.id == 1009;
            for (int p = 0; p < m_cabecera->numero(); ++p) {
                Ccolumna_h& c = m_cabecera->columna(p);
                if (c.oculta_fija || c.titulo.empty() || c.titulo[0] == '_')
                    continue;
                const bool visible = todos || !c.oculta_defecto;
                c.ancho = visible ? 1 : 0;
                pon_marca_id(2000 + 10 * p, visible);
            }
            const int car = std::max(letra_marco(1).ancho_medio, 1);
            for (int p = 0; p < m_cabecera->numero(); ++p) {
                Ccolumna_h& c = m_cabecera->columna(p);
                c.ancho = c.ancho ? c.ancho_defecto * (m_cabecera->m_horizontal ? car : 100) : 0;
            }
            m_cabecera->recoloca(0);
            m_cabecera->graba_estado();
            return 0;
        }
        default:
            return 1;
        }
    }
    std::int32_t resultado = MODAL_PENDIENTE;

private:
    venH* m_cabecera;
};

// Collapses each run of spaces to one: "a   b" becomes "a b".
std::string sin_blancos_dobles(const std::string& t)
{
    std::string r;
    for (char c : t)
        if (!(c == ' ' && !r.empty() && r.back() == ' '))
            r += c;
    return r;
}

} // namespace

// Hides the column at a 0-based position when it is shown, else shows it at a width derived from
// its default, then saves.
void venH::alterna_columna(int posicion)
{
    Ccolumna_h& c = columna(posicion);
    if (c.ancho > 0) {
        c.ancho = 0;
        recoloca(0);
    } else {
        muestra_columna(posicion + 1, 1);
    }
    graba_estado();
}

// Builds the layout text of a modal dialog with one check box per offered column, leaving out
// permanently hidden, untitled and '_'-titled columns. It runs the dialog until closed and then
// gives focus back. With Control held each caption shows its 1-based position. Returns 1 when the
// window cannot be created.
int venH::selector_campos()
{
    const bool control = tecla_pulsada(VK_CONTROL);
    std::vector<int> ofrecidas;
    bool ampliables = false;
    for (int p = 0; p < numero(); ++p) {
        const Ccolumna_h& c = columna(p);
        if (c.oculta_fija || c.titulo.empty() || c.titulo[0] == '_')
            continue;
        ofrecidas.push_back(p);
        ampliables = ampliables || c.ampliable;
    }
    std::string l;
    l += formatea("1,TH,,,:0\tSl2j1,'%s'\n", LEN("Selector de campos"));
    l += formatea("1,TH,,,:2m:m\tSl1,'%s'\n", LEN("Marque los campos\nque se mostrarán:"));
    const int n = numero();
    // More than 24 columns are split into tabs of 24: 50 columns give (50 - 1) / 24 + 1 = 3 tabs,
    // and position p goes to tab 991 + p / 24.
    if (n > 24) {
        const int t = (n - 1) / 24 + 1;
        l += formatea("1  900:TNl0t0r1,,%d:m:m,::2:\n", t * 90);
        for (int k = 1; k <= t; ++k)
            l += formatea("900  %d:TVmc1,'%d'\n", 990 + k, k);
        for (int p : ofrecidas) {
            const Ccolumna_h& c = columna(p);
            l += formatea("%d,TH,,,:2 %d:BCb0l1e1%s,'%s%s ' Sc2l2,'%s',:m S\n", 991 + p / 24,
                          2000 + 10 * p, c.ancho > 0 ? "c1" : "",
                          control ? formatea(" [%d] ", p + 1) : "",
                          sin_blancos_dobles(c.titulo).c_str(), c.ampliable ? "(*)" : "");
        }
        for (int k = 1; k <= t; ++k)
            l += formatea("%d  TV\n", 990 + k);
    } else {
        for (int p : ofrecidas) {
            const Ccolumna_h& c = columna(p);
            l += formatea("1,TH,,,:2 %d:BCb0l1e1%s,'%s' Sc2l2,'%s',:m\n", 2000 + 10 * p,
                          c.ancho > 0 ? "c1" : "", sin_blancos_dobles(c.titulo).c_str(),
                          c.ampliable ? "(*)" : "");
        }
    }
    if (ampliables)
        l += formatea("1,THl0,,,:m   Sl0c2,'%s'\n",
                      LEN("(*) Campos que permiten ampliarse\n(Botón derecho ó "
                          "<Control>+<F9> sobre campo de edición)"));
    l += formatea("1,THl0,,,:m   1009:Bl0,'%s'\n", LEN("Mostrar todos"));
    l += formatea("1,THl0,,,:0   1008:Bl0,'%s'\n", LEN("Campos por defecto"));
    l += "1,THl0,,,:2:0 1000:PC PA";
    const Hventana foco = foco_actual();
    auto* d = new Cselector_campos(this); // the window deletes it when it closes
    const Hventana activa = ventana_activa();
    if (d->crea_ventana(activa, "Pb4", "selectorcampos", l.c_str(), 4) != 0) {
        // The window was not created, so the dialog object is deleted here.
        delete d;
        return 1;
    }
    pon_texto_ventana_sis(d->m_hwnd, LEN("Selector de campos"));
    // Boxes are ticked only after creation, from the current widths.
    for (int p : ofrecidas)
        d->pon_marca_id(2000 + 10 * p, columna(p).ancho > 0);
    d->muestra();
    (void)bucle_modal(d->resultado, d->m_hwnd, true);
    if (foco && es_ventana(foco))
        pon_foco(foco);
    return 0;
}

namespace
{

// The detail-line window: the current row of the list, one column per line.
class Cdetalle : public Cventana
{
public:
    Cdetalle(venH* h, Ccontrol* dueno, std::int32_t lista)
        : m_cabecera(h), m_dueno(dueno), m_lista(lista)
    {
    }
    // Edit field ids follow the list id: position p uses m_lista + p + 1.
    std::int32_t id_edicion(int p) const { return m_lista + p + 1; }
    std::int32_t fila() const { return m_dueno ? m_dueno->lista_actual(m_lista) : -1; }

    // Asks the owner for each titled column's value in the current row (WM_COMMAND code 6 with a
    // Ccelda) and shows it. A value that is exactly \x01 disables the field, and any text from a
    // \x01 on is cut. When the grid is found, a field is editable only in edit mode and when that
    // grid column is editable.
    void rellena()
    {
        auto* rejilla = dynamic_cast<venVCAM*>(m_dueno ? m_dueno->busca_id(m_lista) : nullptr);
        const std::int32_t f = fila();
        for (int p = 0; p < m_cabecera->numero(); ++p) {
            if (m_cabecera->columna(p).titulo.empty())
                continue;
            Ccelda c;
            c.limpia();
            c.fila = f;
            c.clave = id_edicion(p);
            if (m_dueno)
                m_dueno->notifica(m_hwnd, WM_COMMAND, 6, m_lista,
                                  reinterpret_cast<std::intptr_t>(&c));
            const char* v = c.valor.texto_formato(true, false, true);
            std::string t = v ? v : "";
            const bool marca = t == "\x01";
            if (const auto corte = t.find('\x01'); corte != std::string::npos)
                t.erase(corte);
            bool editable = !marca;
            if (rejilla) {
                const Ccolumna* k = p < rejilla->numero_columnas() ? rejilla->columna(p) : nullptr;
                editable = editable && rejilla->modo_edicion() && k && k->editable;
            }
            habilita_hijo(id_edicion(p), editable);
            pon_texto_id(id_edicion(p), t.c_str());
        }
    }

    // Any notification refills every field.
    std::intptr_t notifica(std::uintptr_t, std::intptr_t) override
    {
        rellena();
        return 0;
    }

    // Buttons 1000 and 1001 move the list to the previous or next row and refill, 1002 ends the
    // modal loop and 1003 shows help. Ids of edit fields propose the typed text to the owner
    // (WM_COMMAND code 7 with a Ccambio_celda), repaint that row and refill.
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje != WM_ORDEN)
            return 1;
        Clista* l = m_dueno ? clista_de(m_dueno->busca_id(m_lista)) : nullptr;
        switch (m.id) {
        case 1000:
        case 1001:
            if (l)
                (void)(m.id == 1000 ? l->anterior() : l->siguiente());
            rellena();
            return 0;
        case 1002:
            resultado = 0;
            return 0;
        case 1003:
            muestra_ayuda("dorvexa\\Listas.htm#FichaPropiedades");
            return 0;
        default:
            break;
        }
        // Only the ids m_lista + 1 to m_lista + numero() belong to edit fields.
        if (m.id <= m_lista || m.id > m_lista + m_cabecera->numero())
            return 1;
        // A value typed: proposed to the owner, then the row is painted again.
        const std::string texto = texto_id(m.id) ? texto_id(m.id) : "";
        Ccambio_celda c;
        c.fila = fila();
        c.columna = m.id;
        c.texto = texto.c_str();
        if (m_dueno)
            m_dueno->notifica(m_hwnd, WM_COMMAND, 7, m_lista, reinterpret_cast<std::intptr_t>(&c));
        if (l)
            l->repinta_fila(c.fila, 0);
        rellena();
        return 0;
    }
    std::int32_t resultado = MODAL_PENDIENTE;

private:
    venH* m_cabecera;
    Ccontrol* m_dueno;
    std::int32_t m_lista;
};

} // namespace

// Shows the current list row as a modal form with one labelled field per titled column; expandable
// columns get multi-line fields. The window name adds each title's first letter, plus 1 for an
// expandable column, so headers with different columns get different names. Returns 1 when the
// window cannot be created.
int venH::detalle()
{
    Cventana* dueno = ventana();
    std::string nombre = "panvcamFic_";
    std::string l = "1,THv1 \n";
    for (int p = 0; p < numero(); ++p) {
        const Ccolumna_h& c = columna(p);
        if (c.titulo.empty())
            continue;
        nombre += c.titulo[0];
        if (c.ampliable)
            nombre += "1";
        const char* alto = c.ampliable ? (numero() <= 10 ? ",:::3z" : ",4z") : "";
        l += formatea("1,TH\t%d:E%s,,-2%s %d:S,'%s',-1:m\n", m_lista + p + 1,
                      c.ampliable ? "M" : "", alto, 10000 + p, c.titulo.c_str());
    }
    l += "2,TV\n";
    l += "1,THl0,,,:m  1000:PANT PSIG PC PA";
    const Hventana foco = foco_actual();
    auto* d = new Cdetalle(this, dueno, m_lista);
    if (d->crea_ventana(dueno ? dueno->m_hwnd : nullptr, "Ps1", nombre.c_str(), l.c_str(), 4) !=
        0) {
        delete d;
        return 1;
    }
    pon_texto_ventana_sis(d->m_hwnd, LEN("Línea de detalle"));
    d->rellena();
    d->muestra();
    (void)bucle_modal(d->resultado, d->m_hwnd, true);
    if (foco && es_ventana(foco))
        pon_foco(foco);
    return 0;
}

// Runs a context-menu command for the column at the 1-based position m_columna_menu. Returns 0 or
// the parent's answer when handled, and 1 for an unknown id.
std::intptr_t venH::orden_menu(int id)
{
    const int col = m_columna_menu;
    switch (id) {
    case 25000:
    case 25001: {
        // Sort ascending or descending on the clicked position, applied only when the parent
        // answers 0.
        const std::int32_t v = id == 25000 ? col : -col;
        if (avisa(WM_ORDEN, 1, v) == 0)
            pon_orden(v);
        return 0;
    }
    case 25002:
        pon_orden(0);
        if (m_modo_orden == 4)
            avisa(WM_ORDEN, 1, 0);
        return 0;
    case 25003: {
        // Asks the parent, with code 5, to choose a sort order, passing the current keys.
        Clis claves(4);
        for (std::int32_t k : m_claves_orden)
            (void)claves.agrega(&k);
        return avisa(WM_ORDEN, 5, reinterpret_cast<std::intptr_t>(&claves));
    }
    case 25020:
        // Reads the defaults while ignoring saved positions and widths, then saves them over the
        // stored state.
        lee_estado(nullptr, 1);
        graba_estado();
        return 0;
    case 25022: {
        // Gives every visible column its default width and lays them out proportionally, then
        // saves with m_horizontal at 0. In horizontal mode the widths are then fixed at the pixels
        // just computed, so the columns fill the window exactly.
        const std::int32_t h = m_horizontal;
        m_horizontal = 0;
        for (Ccolumna_h& c : m_columnas)
            if (c.ancho > 0)
                c.ancho = c.ancho_defecto * (h ? ancho_caracter() : 100);
        recoloca(0);
        graba_estado();
        m_horizontal = h;
        if (h)
            for (Ccolumna_h& c : m_columnas)
                c.ancho = c.ancho > 0 ? c.der - c.izq : 0;
        if (m_padre)
            m_padre->repinta(1);
        recoloca(0);
        return 0;
    }
    case 25027:
        // Restores the identity order and a zero scroll origin; the parent gets code 2 with -1 for
        // a complete reorder.
        std::iota(m_orden.begin(), m_orden.end(), 0);
        columna(0).izq = 0;
        recoloca(0);
        avisa(WM_COMMAND, 2, -1);
        if (m_padre)
            m_padre->repinta(1);
        if (m_lista) {
            Cventana* v = ventana();
            if (v)
                v->lista_pon_actual(m_lista, v->lista_actual(m_lista));
        }
        graba_estado();
        return 0;
    case 25031: {
        // Clears every filter, and a Cfiltro_columna with column -1 tells the parent (code 8).
        for (Ccolumna_h& c : m_columnas) {
            c.filtrada = false;
            c.filtro_valor.clear();
            c.filtro_operador.clear();
        }
        Cfiltro_columna f;
        f.columna = -1;
        return avisa(WM_ORDEN, 8, reinterpret_cast<std::intptr_t>(&f));
    }
    case 25025:
        return selector_campos();
    case 25026:
        return detalle();
    case 25030: {
        // Opens the autofilter for the clicked column, which is drawn pressed. The parent gets
        // that column's operator and value and, in otras, those of every other filtered column. An
        // element is added first and removed again when its column is not filtered.
        m_columna_filtro = col;
        invalida_ventana(m_hwnd);
        std::vector<Cfiltro_columna> otras;
        Cfiltro_columna f;
        f.columna = col;
        for (int p = 0; p < numero(); ++p) {
            const Ccolumna_h& c = columna(p);
            Cfiltro_columna& r = p == col - 1 ? f : otras.emplace_back();
            if (p != col - 1 && !c.filtrada) {
                otras.pop_back();
                continue;
            }
            r.columna = p + 1;
            std::snprintf(r.operador, sizeof r.operador, "%s", c.filtro_operador.c_str());
            std::snprintf(r.valor, sizeof r.valor, "%s", c.filtro_valor.c_str());
        }
        f.otras = &otras;
        return avisa(WM_ORDEN, 8, reinterpret_cast<std::intptr_t>(&f));
    }
    case 25040:
        return avisa(WM_COMMAND, 14, 0);
    case 25041:
        return graba_configuracion();
    case 25050:
        // Hides the clicked column but clears oculta_fija, so it still appears in the Show submenu
        // and in the field selector.
        muestra_columna(col, 0);
        columna(col - 1).oculta_fija = 0;
        graba_estado();
        return 0;
    default:
        break;
    }
    // Owner entries 25010..25019: the parent gets code 3 with the position in the high word and
    // the entry number in the low word.
    if (id >= 25010 && id <= 25019)
        return avisa(WM_COMMAND, 3, (static_cast<std::intptr_t>(col) << 16) | (id - 25010));
    // Shows the column at position id - 25050 (1-based) and saves.
    if (id >= 25051 && id <= 25099) {
        muestra_columna(id - 25050, 1);
        graba_estado();
        return 0;
    }
    // A saved configuration is loaded with restaura, so the usual variant stays current for later
    // saves.
    if (id >= 25100 && id < 25100 + configuraciones().numero()) {
        const std::string v = std::string("n.") + m_configuraciones.texto(id - 25100);
        return lee_estado_con(v.c_str(), 0, 1);
    }
    // Ids 26000..26009 are sent back to this window as WM_COMMAND messages.
    if (id >= 26000 && id <= 26009) {
        Cmensaje r(m_hwnd, WM_COMMAND, static_cast<std::uintptr_t>(id), 0, id);
        return envia(r);
    }
    return 1;
}

// For each display position it draws a raised cell, or a sunken one when pressed. The caption is
// abbreviated to leave room for the sort arrow (14 pixels), a key number (17 more) and a filtered
// column (14 more); a 120-pixel cell with all three keeps 120 - 4 - 14 - 17 - 14 = 71. The resize
// line and the drop marker are drawn last.
void venH::pinta()
{
    QPainter* p = pintor_ventana(m_hwnd);
    if (!p)
        return;
    const Crect_sis c = rect_cliente(m_hwnd);
    p->fillRect(0, 0, c.ancho, c.alto, QApplication::palette().button());
    // The flat look of a visual theme: cells filled with the theme's header gradient, a
    // 2-pixel border pen and bold captions in the theme's header text colours.
    const bool plano = tema_activo();
    const Cletra_marco& f = letra_marco(m_fuente);
    QFont letra = f.fuente;
    if (plano)
        letra.setBold(true);
    p->setFont(letra);
    if (plano)
        degradado_estilo(*p, QRect(0, 0, c.ancho, c.alto), "botheader.n_");
    const int congelado = ancho_congelado();
    for (int i = 0; i < numero(); ++i) {
        const Ccolumna_h& col = columna(i);
        int izq = col.izq;
        if (i >= m_congeladas)
            izq = std::max(izq, congelado);
        // Cells narrower than 4 pixels, or after clipping at the frozen edge, are skipped, as are
        // hidden ones.
        if (col.der - izq < 4 || col.ancho <= 0)
            continue;
        if (!col.titulo.empty() && static_cast<unsigned char>(col.titulo[0]) == NO_DIBUJA)
            continue;
        // A cell looks pressed while its body is held without dragging or while its autofilter is
        // open.
        const bool pulsada = (m_operacion == i + 1 && !m_arrastrando) || m_columna_filtro == i + 1;
        const QRect r(izq, 0, col.der - izq, c.alto);
        if (plano) {
            degradado_estilo(*p, r, pulsada ? "botheader.f_" : "botheader.n_");
            p->setPen(QPen(qcolor(valor_estilo_nombre("lista.cabecBorde")), 2));
            p->drawLine(r.right(), r.top() + 2, r.right(), r.bottom() - 2);
            p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        } else {
            // Classic look: light top and left edges and dark right and bottom edges, swapped
            // while pressed.
            p->setPen(pulsada ? QColor(128, 128, 128) : QColor(255, 255, 255));
            p->drawLine(r.left(), r.top(), r.right(), r.top());
            p->drawLine(r.left(), r.top(), r.left(), r.bottom());
            p->setPen(pulsada ? QColor(255, 255, 255) : QColor(128, 128, 128));
            p->drawLine(r.right(), r.top(), r.right(), r.bottom());
            p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        // The single sort compares positions, while keys compare column indices; clave becomes the
        // 1-based rank of this column among the keys.
        const bool ordenada = std::abs(m_orden_col) == i + 1;
        const int indice = m_orden[static_cast<std::size_t>(i)];
        int clave = 0;
        for (std::size_t k = 0; k < m_claves_orden.size(); ++k)
            if (std::abs(m_claves_orden[k]) == indice + 1)
                clave = static_cast<int>(k) + 1;
        const int resto = r.width() - 4 - (ordenada || clave ? 14 : 0) - (clave ? 17 : 0) -
                          (col.filtrada ? 14 : 0);
        std::string t = col.titulo;
        std::replace(t.begin(), t.end(), '~', ' ');
        const char* corto = abrevia_texto(letra, t.c_str(), std::max(resto, 0));
        const QString q = qtx_h(corto ? corto : "");
        if (plano)
            p->setPen(qcolor(
                valor_estilo_nombre(pulsada ? "lista.cabecLetraPulsada" : "lista.cabecLetra")));
        else
            p->setPen(col.color ? qcolor(static_cast<std::uint32_t>(col.color))
                                : QColor(Qt::black));
        // The text area starts 2 pixels in, one more while pressed so the caption looks pushed,
        // and its width is limited to resto.
        QRect texto =
            r.adjusted(2 + (pulsada ? 1 : 0), 0, -(r.width() - 2 - std::max(resto, 0)), 0);
        if (!col.icono.empty())
            dibuja_icono_ref(*p, col.icono.c_str(), texto, 0);
        else
            p->drawText(texto, Qt::AlignCenter, q);
        const bool ascendente =
            ordenada ? m_orden_col > 0
                     : (clave && m_claves_orden[static_cast<std::size_t>(clave - 1)] > 0);
        if (ordenada || clave) {
            const int w = QFontMetrics(letra).horizontalAdvance(q);
            // The arrow sits 4 pixels after the centred caption and moves left when needed, so it
            // and any key number fit inside the cell.
            const int x = std::min(texto.center().x() + w / 2 + 4, r.right() - (clave ? 27 : 12));
            const int y = r.center().y();
            QPolygon tri;
            if (ascendente)
                tri << QPoint(x, y + 3) << QPoint(x + 8, y + 3) << QPoint(x + 4, y - 3);
            else
                tri << QPoint(x, y - 3) << QPoint(x + 8, y - 3) << QPoint(x + 4, y + 3);
            p->setPen(QColor(128, 128, 128));
            p->setBrush(Qt::NoBrush);
            p->drawPolygon(tri);
            if (clave) {
                QFont numero_f(QStringLiteral("Liberation Sans"));
                numero_f.setPixelSize(8);
                numero_f.setWeight(QFont::Black);
                p->setFont(numero_f);
                p->setPen(qcolor(0xF00000));
                p->drawText(QRect(x + 10, 0, 14, c.alto), Qt::AlignVCenter | Qt::AlignLeft,
                            QString::number(clave));
                p->setFont(letra);
            }
        }
    }
    // Dotted line following the border being dragged.
    if (m_x_linea >= 0) {
        p->setPen(QPen(Qt::black, 1, Qt::DotLine));
        p->drawLine(m_x_linea, 0, m_x_linea, c.alto);
    }
    // Red marker at the edge where a dragged column would land.
    if (m_arrastrando && m_x_marca >= 0) {
        p->setPen(QPen(Qt::red, 2));
        const int x = m_x_marca;
        p->drawLine(x - 4, 5, x + 4, 5);
        p->drawLine(x - 3, 4, x + 3, 4);
        p->drawLine(x - 1, 6, x + 1, 6);
        p->drawLine(x, 6, x, 10);
    }
}

// Scrolls so the columns start at -posicion, and frozen columns stay in place because coloca
// shifts them back. The same scroll is passed to the companion header.
void venH::desplaza_horizontal(int posicion)
{
    const int actual = m_congeladas > 0 ? m_origen_h : -columna(0).izq;
    if (posicion == actual)
        return;
    m_origen_h = posicion;
    coloca(-posicion); // frozen columns keep their place there
    invalida_ventana(m_hwnd);
    if (m_companero && g_cadena_companeros < 16) {
        Cventana* v = ventana();
        auto* otra = v ? dynamic_cast<venH*>(v->busca_id(m_companero)) : nullptr;
        if (otra && otra != this) {
            ++g_cadena_companeros;
            otra->desplaza_horizontal(posicion);
            --g_cadena_companeros;
        }
    }
}

// Closes the tip only when this header owns it, and records the time for a quick reopening.
void venH::cierra_tip_cabecera()
{
    Cestado_tip& e = estado_tip();
    if (e.abierto && e.abierto->m_dueno == m_hwnd) {
        cierra_tip();
        m_cierre_tip = reloj_tip();
        m_con_cierre = true;
    }
}

// Shows the filtered columns as a tooltip while the mouse rests. A timer with period 100 counts
// m_cuenta_tip up; the tip opens at 10 and closes at 50. Starting at 1, the tip needs 9 ticks. If
// this header closed a tip less than 400 reloj_tip units before, the count starts at 9 and one
// tick is enough.
void venH::logica_tip(const Cmensaje& m)
{
    constexpr std::uintptr_t TEMPORIZADOR = 1;
    switch (m.mensaje) {
    case WM_MOUSEMOVE: {
        m_x_raton = x_de(m.lparam);
        m_y_raton = y_de(m.lparam);
        const Hventana activa = ventana_activa();
        // No tip starts while another top-level window is active.
        if (activa && raiz_ventana(m_hwnd) != activa)
            return;
        if (m_cuenta_tip == 0) {
            m_cuenta_tip = m_con_cierre && reloj_tip() - m_cierre_tip < 400 ? 9 : 1;
            pon_temporizador(m_hwnd, TEMPORIZADOR, 100);
        }
        return;
    }
    case WM_TIMER: {
        const Crect_sis c = rect_cliente(m_hwnd);
        if (m_x_raton < 0 || m_y_raton < 0 || m_x_raton >= c.ancho || m_y_raton >= c.alto) {
            quita_temporizador(m_hwnd, TEMPORIZADOR);
            cierra_tip_cabecera();
            m_cuenta_tip = 0;
            return;
        }
        std::string texto;
        for (int p = 0; p < numero(); ++p) {
            const Ccolumna_h& col = columna(p);
            if (col.filtrada)
                texto += formatea("%s %s %s\n", col.titulo.c_str(), col.filtro_operador.c_str(),
                                  col.filtro_valor.c_str());
        }
        if (m_cuenta_tip == 10 && !texto.empty()) {
            std::string t;
            for (char ch : texto)
                if (ch != '&')
                    t += ch == '\t' ? ' ' : ch;
            int punto[2] = {m_x_raton, m_y_raton + 16};
            cliente_a_pantalla(m_hwnd, punto[0], punto[1]);
            cierra_tip();
            estado_tip().abierto = new venTIP(0xE1FFFF, m_hwnd, 1);
            estado_tip().abierto->muestra(t.c_str(), punto, nullptr);
        } else if (m_cuenta_tip == 50) {
            cierra_tip_cabecera();
        }
        ++m_cuenta_tip;
        return;
    }
    case WM_MOUSELEAVE:
        quita_temporizador(m_hwnd, TEMPORIZADOR);
        cierra_tip_cabecera();
        m_cuenta_tip = 0;
        m_x_raton = m_y_raton = -1;
        invalida_ventana(m_hwnd);
        return;
    case WM_DESTROY:
        quita_temporizador(m_hwnd, TEMPORIZADOR);
        cierra_tip_cabecera();
        return;
    default:
        // Every other message passed here, such as a button press, closes the tip, handles pending
        // paints and restarts the count.
        cierra_tip_cabecera();
        procesa_pinturas();
        m_cuenta_tip = 0;
        return;
    }
}

// Handles the header window's messages; whatever is not consumed goes to the default procedure.
std::intptr_t venH::procesa(Cmensaje& m)
{
    const int x = x_de(m.lparam), y = y_de(m.lparam);
    switch (m.mensaje) {
    case WM_TIMER:
    case WM_MOUSELEAVE:
    case WM_DESTROY:
        logica_tip(m);
        return 0;
    case WM_HSCROLL: {
        // The first thumb message of a drag only arms the flag, and later ones take the drag
        // position. SB_ENDSCROLL disarms it, SB_TOP scrolls to 0, and other codes use the bar's
        // current position.
        static bool siguiendo = false; // one thumb drag at a time for all headers
        const int codigo = palabra_baja(m.wparam);
        const Hventana barra = reinterpret_cast<Hventana>(m.lparam);
        // lparam carries the scroll bar handle; without one the read position is 0.
        const Cdesplaza d = barra ? lee_desplazamiento(barra, SB_HORZ) : Cdesplaza{};
        int posicion = d.posicion;
        if (codigo == SB_THUMBTRACK || codigo == SB_THUMBPOSITION) {
            if (!siguiendo) {
                siguiendo = true;
                return 0;
            }
            posicion = d.arrastre ? d.arrastre : static_cast<int>(palabra_alta(m.wparam));
        } else if (codigo == SB_TOP) {
            posicion = 0;
        } else if (codigo == SB_ENDSCROLL) {
            siguiendo = false;
            return 0;
        }
        desplaza_horizontal(posicion);
        return 0;
    }
    case WM_PAINT:
        pinta();
        return 0;
    case WM_SIZE:
        // After the layout, the message also reaches the default procedure.
        recoloca(0);
        break;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // Through its default branch, logica_tip closes any tip first. The press stores the
        // hit-test result in m_operacion and captures the mouse; a border press also starts the
        // resize line.
        logica_tip(m);
        fin_operacion();
        const int h = prueba(x, y, true);
        if (h != 0) {
            m_operacion = h;
            captura_raton(m_hwnd);
            if (h < 0)
                m_x_linea = x;
            invalida_ventana(m_hwnd);
        }
        m_x_pulsada = x;
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_operacion == 0)
            logica_tip(m);
        if (m_operacion == 0) {
            const int h = prueba(x, y, true);
            m_borde_encima = h < 0 ? h : 0;
            if (h < 0)
                pon_cursor_ventana_propio(m_hwnd, "CABECERA.CUR");
            else
                pon_cursor_ventana(m_hwnd, Ccursor::flecha);
            return 0;
        }
        if (m_operacion > 0) {
            // A drag starts only in a header with movable columns, after more than 5 pixels of
            // travel and not from a frozen column.
            if (!m_arrastrando && m_movibles && std::abs(x - m_x_pulsada) > 5 &&
                m_operacion > m_congeladas)
                m_arrastrando = true;
            if (m_arrastrando) {
                const int congelado = ancho_congelado();
                pon_cursor_propio(x < congelado ? "NODROP" : "DRAG_CUR.CUR");
                const int h = prueba(x, 0, false);
                const int pos = h > 0 ? h - 1 : (h < 0 ? -h - 1 : numero() - 1);
                const Ccolumna_h& t = columna(pos);
                // The marker snaps to the nearer edge of the column under the pointer, the last
                // column when the pointer is outside all of them. It is kept between the frozen
                // edge and the client width.
                int marca = x - t.izq < t.der - x ? t.izq : t.der;
                marca = std::max(marca, congelado);
                marca = std::min(marca, ancho_cliente());
                m_x_marca = marca;
                invalida_ventana(m_hwnd);
            }
        } else {
            m_x_linea = x;
            invalida_ventana(m_hwnd);
        }
        return 0;
    case WM_LBUTTONUP: {
        // fin_operacion clears m_operacion, so the press is kept here and restored for suelta,
        // which reads it.
        const int op = m_operacion;
        const bool arrastre = m_arrastrando;
        fin_operacion();
        if (m_padre)
            m_padre->repinta(1);
        if (op > 0 && arrastre) {
            m_operacion = op;
            suelta(x, false);
            m_operacion = 0;
        } else if (op > 0) {
            // A click sorts only when the button is released over the same column body; Control
            // selects multi-key sorting.
            if (prueba(x, y, true) == op)
                clic_orden(op - 1, m.wparam & MK_CONTROL);
        } else if (op < 0 && inferior()) {
            // The last shown lower column of the span takes the new border.
            venH* abajo = inferior();
            if (const int u = ultima_visible(columna(-op - 1)); u >= 0) {
                int izq = abajo->columna(u).izq;
                if (u >= abajo->m_congeladas)
                    izq = std::max(izq, abajo->ancho_congelado());
                abajo->pon_ancho_borde(u, x - izq);
                abajo->graba_estado();
            }
        } else if (op < 0) {
            // The new width is the distance from the column's visible left edge: releasing the
            // border of a column at 100 at x = 180 gives 80.
            const int n = -op - 1;
            const Ccolumna_h& c = columna(n);
            int izq = c.izq;
            if (n >= m_congeladas)
                izq = std::max(izq, ancho_congelado());
            pon_ancho_borde(n, x - izq);
            graba_estado();
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        const int h = prueba(x, y, true);
        if (h < 0) {
            fin_operacion();
            const int n = -h - 1;
            // The parent is asked, with code 4 and -(n + 1), for a width that fits. Any answer
            // below 33, including 0 without a parent, becomes 32.
            const std::intptr_t a = avisa(WM_COMMAND, 4, -(n + 1));
            const int w = a < 33 ? 32 : static_cast<int>(a);
            pon_ancho_borde(n, w);
            graba_estado();
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (m.wparam == VK_ESCAPE && m_operacion) {
            fin_operacion();
            return 0;
        }
        break;
    // The menu opens only over a column body and never during a press; the chosen action's id goes
    // to orden_menu.
    case WM_RBUTTONDOWN: {
        if (m_operacion)
            return 0;
        const int h = prueba(x, y, true);
        m_columna_menu = h > 0 ? h : 0;
        if (!m_columna_menu)
            return 0;
        QMenu menu;
        auto agrega = [&](int id, const char* t, const char* icono = nullptr) {
            QAction* a = menu.addAction(QString::fromStdString(a_utf8(t)));
            a->setData(id);
            if (icono && *icono)
                a->setIcon(icono_qt(icono));
            return a;
        };
        if (m_grupo) {
            // A group header: its options are the lower header's.
            agrega(25020, LEN("Opciones disponibles en la cabecera inferior"))->setEnabled(false);
            agrega(25021, formatea("(%s)", LEN("pulse botón derecho sobre la línea inferior")))
                ->setEnabled(false);
            int gx = x, gy = y;
            cliente_a_pantalla(m_hwnd, gx, gy);
            (void)menu.exec(QPoint(gx, gy));
            return 0;
        }
        // Sort items depend on the mode: ascending and descending for every mode except 0 and 3,
        // Sin orden for 1 and 4, and Seleccionar orden for 3 and 4.
        if (m_modo_orden != 0 && m_modo_orden != 3) {
            agrega(25000, LEN("Ordena ascendente"), "¡¡11001616BAR3");
            agrega(25001, LEN("Ordena descendente"), "¡¡11011616BAR3");
        }
        if (m_modo_orden == 1 || m_modo_orden == 4)
            agrega(25002, LEN("Sin orden"));
        if (m_modo_orden == 3 || m_modo_orden == 4)
            agrega(25003, LEN("Seleccionar orden"));
        if (m_modo_orden)
            menu.addSeparator();
        if (m_autofiltro) {
            agrega(25030, LEN("Autofiltro..."));
            bool alguna = false;
            for (const Ccolumna_h& c : m_columnas)
                alguna = alguna || c.filtrada;
            agrega(25031, LEN("Eliminar autofiltros"))->setEnabled(alguna);
            menu.addSeparator();
        }
        for (std::size_t i = 0; i < m_entradas.size(); ++i)
            agrega(25010 + static_cast<int>(i), m_entradas[i].first.c_str(),
                   m_entradas[i].second.c_str())
                ->setEnabled(m_entradas_activas[i]);
        if (m_modo_orden)
            menu.addSeparator();
        agrega(25020, LEN("Lee estado de defecto"));
        agrega(25022, LEN("Anchos proporcionales"));
        if (m_movibles) {
            bool identidad = true;
            for (std::size_t i = 0; i < m_orden.size(); ++i)
                identidad = identidad && m_orden[i] == static_cast<int>(i);
            // Restoring the initial positions is enabled only when the order differs from the
            // identity.
            agrega(25027, LEN("Restaura posición inicial de las columnas"))->setEnabled(!identidad);
        }
        if (m_configurable) {
            menu.addSeparator();
            QAction* a = agrega(25040, LEN("Desplazamiento horizontal"));
            a->setCheckable(true);
            a->setChecked(m_horizontal);
            agrega(25041, LEN("Graba configuración..."));
            QMenu* lee = menu.addMenu(QString::fromStdString(a_utf8(LEN("Lee configuración"))));
            const Clistex& nombres = configuraciones();
            for (int i = 0; i < nombres.numero(); ++i)
                lee->addAction(QString::fromStdString(a_utf8(nombres.texto(i))))
                    ->setData(25100 + i);
            lee->setEnabled(nombres.numero() > 0);
        }
        menu.addSeparator();
        agrega(25025, LEN("Selector de campos"), "¡¡03031616BAR1");
        QMenu* sub = menu.addMenu(QString::fromStdString(a_utf8(LEN("Mostrar y ocultar campos"))));
        QAction* oc = sub->addAction(QString::fromStdString(a_utf8(
            formatea("%s '%s'", LEN("Oculta"), columna(m_columna_menu - 1).titulo.c_str()))));
        oc->setData(25050);
        if (!columna(m_columna_menu - 1).icono.empty())
            oc->setIcon(icono_qt(columna(m_columna_menu - 1).icono.c_str()));
        for (int p = 0; p < numero(); ++p) {
            const Ccolumna_h& c = columna(p);
            // The Show submenu lists columns hidden by width but not permanently, with a title not
            // starting with '_', as 25051 + position.
            if (c.ancho == 0 && !c.oculta_fija && !c.titulo.empty() && c.titulo[0] != '_') {
                QAction* a = sub->addAction(QString::fromStdString(
                    a_utf8(formatea("%s '%s'", LEN("Muestra"), c.titulo.c_str()))));
                a->setData(25051 + p);
            }
        }
        int px = x, py = y;
        cliente_a_pantalla(m_hwnd, px, py);
        QAction* elegida = menu.exec(QPoint(px, py));
        if (elegida && elegida->data().isValid())
            orden_menu(elegida->data().toInt());
        return 0;
    }
    case WM_COMMAND:
        // High word 15 sets the scroll mode without telling anyone; high word 0 carries a menu id
        // in the low word.
        if (palabra_alta(m.wparam) == 15) {
            m_horizontal = static_cast<std::int32_t>(m.lparam);
            return 0;
        }
        if (palabra_alta(m.wparam) == 0)
            return orden_menu(palabra_baja(m.wparam));
        break;
    case WM_ORDEN: {
        const int codigo = palabra_alta(m.wparam);
        // Code 6 takes the sort keys from the list in lparam, repaints and passes the same list on
        // to the parent.
        if (codigo == 6 && m.lparam) {
            const Clis* l = reinterpret_cast<const Clis*>(m.lparam);
            m_claves_orden.clear();
            for (int i = 0; i < l->numero(); ++i)
                m_claves_orden.push_back(*l->elemento<std::int32_t>(i));
            invalida_ventana(m_hwnd);
            return avisa(WM_ORDEN, 6, m.lparam);
        }
        // Code 8 sets the filter of a 1-based position; the column counts as filtered while its
        // operator is not empty.
        if (codigo == 8 && m.lparam) {
            const auto* f = reinterpret_cast<const Cfiltro_columna*>(m.lparam);
            Ccolumna_h& c = columna(f->columna - 1);
            c.filtro_operador = f->operador;
            c.filtro_valor = f->valor;
            c.filtrada = f->operador[0] != 0;
            invalida_ventana(m_hwnd);
            return 0;
        }
        if (codigo == 9) {
            // Code 9 chooses the column drawn pressed for its filter; 0 means none.
            m_columna_filtro = static_cast<std::int32_t>(m.lparam);
            invalida_ventana(m_hwnd);
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

Ccontrol* nuevo_venH(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    // Factory that registra_venH registers for the letter "H".
    return nuevo_control<venH>(padre, id, letras, titulo);
}

int registra_venH()
{
    // Registers the creator and then the window class with double clicks enabled; the result is
    // that of registra_clase.
    registra_creador("H", nuevo_venH);
    return registra_clase("venH", venH_wndproc, CS_DBLCLKS);
}
