/*
 * Runs two panels of a document window: the term search (venBUT) and the concept tree (venBUA).
 * The term panel loads every term's id and code in code order into two parallel lists; typed text
 * moves the list to the first matching code, and Enter or activating a row makes the term's
 * concepts the window's selection. The tree panel keeps its rows as flat fixed-size records, each
 * with a depth, in display order; opening a row inserts its children right after it, and closing
 * removes the deeper rows that follow. Both panels share one stay-on-top helper, and each clears
 * its slot in the document window when destroyed.
 */
#include "app/windows/venBUT.h"

#include <QPainter>
#include <QPen>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/navigation/navegacion.h"
#include "app/windows/venBUS.h"
#include "app/windows/venDOC.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/listado.h"
#include "framework/ui/sisven.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr int SANGRIA_BUA = 20; // tree indentation per depth
constexpr int PAGINA_BUT = 16;  // rows of list 300

// One visible tree row: `ide` is the concept, `nivel` its depth (the root is 0), and `abierta` is
// nonzero while the row's children are inserted below it.
struct Cfila_bua {
    std::int32_t cero = 0;
    std::int32_t ide = 0;
    std::int32_t nivel = 0;
    std::int32_t abierta = 0;
};
// Rows are copied into and out of `m_filas` as raw 16-byte blocks, so the struct must stay four
// 32-bit fields with no padding.
static_assert(sizeof(Cfila_bua) == 16);

// Picks one of two icon names for button 150 from the flag.
const char* icono_encima_bu(bool si)
{
    return si ? "¡¡10041616BAR3" : "¡¡10051616BAR3";
}

// Keeps a panel above the others (where the window system honours it) and says so on its
// button 150.
void pon_encima_bu(Cventana& v, const char* seccion, bool si)
{
    (void)inigraba_entero(seccion, "venarriba", si ? 1 : 0);
    (void)v.mensaje_hijo_texto(150, icono_encima_bu(si));
    // Nothing more is done before the panel has its window.
    if (QWidget* w = v.m_hwnd ? widget_ventana(v.m_hwnd) : nullptr) {
        const bool visible = w->isVisible();
        // In Qt, changing window flags hides a visible widget, so it is shown again only if it was
        // shown before.
        w->setWindowFlag(Qt::WindowStaysOnTopHint, si);
        if (visible)
            w->show();
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// venBUT

venBUT::venBUT(venDOC& ventana) : m_ventana(ventana) {}

venBUT::~venBUT()
{
    // The slot is cleared only while it still holds this panel, so a panel that has since replaced
    // it stays registered.
    Cventana*& p = m_ventana.panel(Cpanel_doc::busqueda_terminos);
    if (p == this)
        p = nullptr;
}

int venBUT::crea()
{
    const std::string l =
        formatea("1,THb1 Sl1c1,'%s' 150:Be1b2f0,:%s:'%s',22:m,18\n"
                 "1  200:ESl2v1,,:::24x,:0\n"
                 "1  300:Lo,,,:m::16z\n"
                 "1,Tl0,,:::-1,:m  1000:PSNC  PC  PA\n",
                 LEN("Búsqueda por términos"), "¡¡10041616BAR3", LEN("Mantener ventana encima"));
    const std::string nombre = formatea("panbut-%d", m_ventana.numero());
    // Nonzero means the window could not be made; the caller then deletes the object.
    if (crea_ventana(nullptr, "O", nombre.c_str(), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Búsqueda por términos")).c_str());
    pon_icono("¡¡07001616BAR1", "¡¡07001616BAR1");
    (void)notifica(1, 0);
    muestra();
    ajusta_tamano_natural(*this);
    // A panel with no stored setting starts on top (the default read is 1).
    pon_encima_bu(*this, "panbut", inilee_entero("panbut", "venarriba", 1) != 0);
    return 0;
}

std::intptr_t venBUT::notifica(std::uintptr_t codigo, std::intptr_t)
{
    // Only code 1 reloads; any other notification is ignored.
    if (codigo != 1)
        return 0;
    // Both queries order by code, so entry i of `m_terminos` and of `m_codigos` describe the same
    // term.
    if (consulta_enteros("select ide from ter order by cod", m_ventana.documento(), m_terminos) !=
            0 ||
        consulta_textos("select cod from ter order by cod", m_ventana.documento(), m_codigos) !=
            0 ||
        m_codigos.numero() != m_terminos.numero()) {
        // On any query failure or a count mismatch, both lists are emptied together so the pairing
        // never breaks.
        m_terminos.libera();
        m_codigos.libera();
    }
    (void)lista_pon_numero(300, m_terminos.numero(), m_terminos.numero() ? 0 : -1, 0);
    return 0;
}

void venBUT::busca_texto(const char* texto)
{
    std::string t = texto ? texto : "";
    // The text is cut to 255 bytes first, then stripped of control characters and spaces at both
    // ends.
    if (t.size() > 255)
        t.resize(255);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
        t.pop_back();
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ')
        t.erase(t.begin());
    // Repeating the last searched text leaves the list where the user may have moved it.
    if (t == m_buscado)
        return;
    m_buscado = t;
    const std::int32_t n = m_terminos.numero();
    if (n == 0)
        return;
    // The first term, in the list's order, whose code begins with the text.
    std::int32_t fila = n - 1;
    for (std::int32_t i = 0; i < n && i < m_codigos.numero(); ++i)
        if (compara_texto(m_codigos.texto(i), t.c_str(), 1, static_cast<int>(t.size())) == 0) {
            fila = i;
            break;
        }
    (void)lista_pon_actual(300, fila);
}

int venBUT::sincroniza()
{
    const std::int32_t fila = lista_actual(300);
    // No valid current row: nothing to select, and no error.
    if (fila < 0 || fila >= m_terminos.numero())
        return 0;
    const ado::Valor p[] = {ado::Valor(*m_terminos.elemento<std::int32_t>(fila))};
    Clis ides{4};
    // Concepts linked to the term through `rct`, ordered by their own code.
    if (consulta_enteros("select ide from con where ide in (select con from rct where ter=?) "
                         "order by cod",
                         m_ventana.documento(), ides, p) != 0)
        return dialogo_error("%s", ultimo_error);
    (void)pon_seleccion_lista(nullptr, m_ventana, ides, false);
    return 0;
}

void venBUT::dibuja(const Cdibuja_fila& d)
{
    if (!d.pintor || d.fila < 0 || d.fila >= m_terminos.numero())
        return;
    Ctabla* ter = m_ventana.documento().tabla("ter");
    // The code is read from table `ter` by the term's id, not from `m_codigos`; with no table, the
    // row is blank.
    const char* cod = ter ? ter->texto_clave1(*m_terminos.elemento<std::int32_t>(d.fila)) : "";
    d.pintor->drawText(d.rect.adjusted(2, 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextDontClip,
                       QString::fromStdString(a_utf8(cod ? cod : "")));
}

int venBUT::tecla(int vk)
{
    const bool control = tecla_pulsada(VK_CONTROL);
    const std::int32_t n = lista_numero(300);
    // No current row (-1) counts as row 0.
    const std::int32_t a = std::max(0, lista_actual(300));
    std::int32_t f = 0;
    switch (vk) {
    case VK_RETURN:
        (void)sincroniza();
        return 0;
    case VK_UP:
        f = a - 1;
        break;
    case VK_DOWN:
        f = a + 1;
        break;
    case VK_PRIOR:
        f = a - PAGINA_BUT;
        break;
    case VK_NEXT:
        f = a + PAGINA_BUT;
        break;
    case VK_HOME:
    case VK_END:
        // Without Control, Home and End stay with the text caret.
        if (!control)
            return 1;
        f = vk == VK_HOME ? 0 : n - 1;
        break;
    default:
        return 1;
    }
    if (n > 0)
        (void)lista_pon_actual(300, std::clamp(f, 0, n - 1));
    return 0;
}

std::intptr_t venBUT::mensaje(Cmensaje& m)
{
    // The text keeps the focus while the list moves.
    if (m.mensaje == WM_KEYDOWN && m.id == 200)
        return tecla(static_cast<int>(m.wparam));
    if (m.mensaje == WM_DRAWITEM && m.id == 300) {
        if (const auto* d = reinterpret_cast<const Cdibuja_fila*>(m.lparam))
            dibuja(*d);
        return 0;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 150:
        // Inverts the stored flag; `pon_encima_bu` then stores the new one.
        pon_encima_bu(*this, "panbut", inilee_entero("panbut", "venarriba", 1) == 0);
        return 0;
    case 200:
        busca_texto(texto_id(200));
        return 0;
    case 300: // a row activated
    case 1000:
        (void)sincroniza();
        return 0;
    case 1001:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1002:
        muestra_ayuda("cubrel/but.htm");
        return 0;
    default:
        return 1;
    }
}

// ---------------------------------------------------------------------------------------
// venBUA

venBUA::venBUA(venDOC& ventana) : m_ventana(ventana) {}

venBUA::~venBUA()
{
    Cventana*& p = m_ventana.panel(Cpanel_doc::arbol);
    if (p == this)
        p = nullptr;
}

int venBUA::crea()
{
    const std::string l =
        formatea("1,THb1 Sl1c1,'%s' 150:Be1b2f0,:%s:'%s',22:m,18\n"
                 "1  300:Lo,,:::40x,:::16z\n"
                 "1,Tl0,,:::1,:m  1000:BC,'%s':'%s' 1006:PC  PA\n",
                 LEN("Navegación por árbol"), "¡¡10041616BAR3", LEN("Mantener ventana encima"),
                 LEN("Ver código"), "¡¡09041616BAR3");
    const std::string nombre = formatea("panbua-%d", m_ventana.numero());
    if (crea_ventana(nullptr, "O", nombre.c_str(), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Navegación por árbol")).c_str());
    pon_icono("¡¡08001616BAR1", "¡¡08001616BAR1");
    // The code display setting is read before the list is filled, so the first paint already uses
    // it.
    m_codigos = inilee_entero("panbua", "codigos", 0) != 0;
    (void)pon_marca_id(1000, m_codigos ? 1 : 0);
    (void)notifica(1, 0);
    muestra();
    ajusta_tamano_natural(*this);
    pon_encima_bu(*this, "panbua", inilee_entero("panbua", "venarriba", 1) != 0);
    return 0;
}

std::intptr_t venBUA::notifica(std::uintptr_t codigo, std::intptr_t)
{
    if (codigo != 1)
        return 0;
    // Every reload rebuilds the tree from scratch, so previously opened rows come back closed.
    m_filas.libera();
    if (!m_ventana.documento().abierto) {
        (void)lista_pon_numero(300, 0, -1, 0);
        return 0;
    }
    // The root row is concept 1 at depth 0; opening it shows the first level.
    Cfila_bua raiz;
    raiz.ide = 1;
    (void)m_filas.agrega(&raiz);
    if (conmuta(0) != 0)
        (void)dialogo_error("%s", ultimo_error);
    return 0;
}

bool venBUA::tiene_hijos(std::int32_t fila)
{
    if (fila < 0 || fila >= m_filas.numero())
        return false;
    // Queried on every call, including each paint of a row.
    const ado::Valor p[] = {ado::Valor(m_filas.elemento<Cfila_bua>(fila)->ide)};
    return entero_sql(m_ventana.documento(), "select count(*) from rcc where com=?", p) > 0;
}

int venBUA::conmuta(std::int32_t fila)
{
    if (fila < 0 || fila >= m_filas.numero())
        return 0;
    Cfila_bua f = *m_filas.elemento<Cfila_bua>(fila);
    int e = 0;
    if (f.abierta) {
        // Closing writes the flag back, then removes the rows that follow while they are deeper,
        // e.g. a depth-1 row followed by depths 2, 3, 2, 1 loses three rows.
        f.abierta = 0;
        *m_filas.elemento<Cfila_bua>(fila) = f;
        int fin = fila + 1;
        while (fin < m_filas.numero() && m_filas.elemento<Cfila_bua>(fin)->nivel > f.nivel)
            ++fin;
        if (fin > fila + 1)
            (void)m_filas.elimina(fila + 1, fin - fila - 1);
    } else {
        f.abierta = 1;
        *m_filas.elemento<Cfila_bua>(fila) = f;
        std::vector<std::int32_t> hijos;
        // Children are inserted closed at depth + 1, in the order `hijos_concepto` returns them.
        if (hijos_concepto(m_ventana.documento(), f.ide, nullptr, hijos) != 0) {
            e = -1;
        } else {
            std::vector<Cfila_bua> nuevas(hijos.size());
            for (size_t i = 0; i < hijos.size(); ++i) {
                nuevas[i].ide = hijos[i];
                nuevas[i].nivel = f.nivel + 1;
            }
            if (!nuevas.empty())
                (void)m_filas.inserta(fila + 1, static_cast<int>(nuevas.size()), nuevas.data());
        }
    }
    (void)lista_pon_numero(300, m_filas.numero(), fila, 0);
    return e;
}

void venBUA::conmuta_actual()
{
    if (conmuta(lista_actual(300)) != 0)
        (void)dialogo_error("%s", ultimo_error);
}

std::string venBUA::camino_fila(std::int32_t fila)
{
    if (fila < 0 || fila >= m_filas.numero())
        return std::string();
    std::string c;
    std::int32_t nivel = m_filas.elemento<Cfila_bua>(fila)->nivel;
    // Walking upward, the first row met at each lower depth is that row's ancestor, so rows at
    // depths 0, 1, 2 for root, A, B give "root\A\B\" when called on B.
    for (std::int32_t i = fila; i >= 0 && nivel >= 0; --i) {
        const Cfila_bua* f = m_filas.elemento<Cfila_bua>(i);
        if (f->nivel != nivel)
            continue;
        c = elemento_camino(m_ventana.documento(), f->ide) + "\\" + c;
        --nivel;
    }
    if (c.size() > LARGO_CAMINO) {
        (void)error_mensaje("%s", LEN("Camino demasiado largo"));
        // An empty result means failure, with the message already recorded.
        return std::string();
    }
    return c;
}

int venBUA::abre_fila()
{
    const std::int32_t fila = lista_actual(300);
    if (fila < 0 || fila >= m_filas.numero())
        return 0;
    const std::string c = camino_fila(fila);
    if (c.empty())
        return dialogo_error("%s", ultimo_error);
    m_ventana.pon_camino(c);
    // The window takes the path of the chosen row and then refreshes.
    m_ventana.actualiza(3);
    return 0;
}

void venBUA::dibuja(const Cdibuja_fila& d)
{
    if (!d.pintor || d.fila < 0 || d.fila >= m_filas.numero())
        return;
    QPainter& p = *d.pintor;
    const Cfila_bua f = *m_filas.elemento<Cfila_bua>(d.fila);
    const QRect& r = d.rect;
    // `x` is the centre of the row's expander, e.g. depth 2 gives left + 32.
    const int x = r.left() + SANGRIA_BUA * f.nivel - 8;
    const int y = r.top() + r.height() / 2;
    // The first later row at depth l or less tells whether the ancestor at l goes on.
    const auto sigue = [&](std::int32_t l) {
        for (int i = d.fila + 1; i < m_filas.numero(); ++i) {
            const std::int32_t n = m_filas.elemento<Cfila_bua>(i)->nivel;
            if (n <= l)
                return n == l;
        }
        return false;
    };
    p.save();
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    for (std::int32_t l = 1; l < f.nivel; ++l)
        if (sigue(l)) {
            // This matches the `x` of a depth-l row (20·l − 8), so ancestor lines join their
            // connectors.
            const int xv = r.left() + SANGRIA_BUA * (l - 1) + 12;
            p.drawLine(xv, r.top(), xv, r.bottom());
        }
    if (f.nivel > 0) {
        // The connector runs to the bottom if a sibling follows, or stops at the middle, forming
        // an elbow.
        p.drawLine(x, r.top(), x, sigue(f.nivel) ? r.bottom() : y);
        p.drawLine(x, y, x + SANGRIA_BUA, y);
    }
    p.restore();
    Cmetricas metricas;
    metricas.ancho = r.right() + 1;
    metricas.alto = r.bottom() + 1;
    std::unique_ptr<Chdc> hdc = Chdc::de_pintor(&p, metricas);
    Cdibdc dc(hdc.get());
    // The root (depth 0) never gets an expander.
    if (f.nivel > 0 && tiene_hijos(d.fila))
        (void)dc.icono_rect(Crec(x - 8, y - 8, x + 8, y + 8),
                            f.abierta ? "¡¡10011616BAR3" : "¡¡10001616BAR3", 1, 1, nullptr, 0);
    Ccontab& con = m_ventana.documento().conceptos();
    // Concept 1, the root, has a fixed icon.
    const char* icono = f.ide == 1 ? "¡¡00001616ICONOS" : con.icono(f.ide, 0, false);
    if (icono && *icono)
        (void)dc.icono_rect(Crec(x + 12, y - 8, x + 28, y + 8), icono, 1, 1, nullptr, 0);
    const char* res = con.res(f.ide);
    std::string t = res ? res : "";
    if (m_codigos)
        t = elemento_camino(m_ventana.documento(), f.ide) + "  " + t;
    // State bit 1 marks the selected row; only the text area is highlighted.
    if (d.estado & 1)
        p.fillRect(QRect(x + 32, r.top(), std::max(0, r.right() - x - 32), r.height()),
                   QColor(0xCC, 0xE4, 0xF7));
    p.setPen(Qt::black);
    p.drawText(QRect(x + 34, r.top(), std::max(0, r.right() - x - 34), r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(a_utf8(t)));
}

std::intptr_t venBUA::mensaje(Cmensaje& m)
{
    if (m.id == 300) {
        if (m.mensaje == WM_DRAWITEM) {
            if (const auto* d = reinterpret_cast<const Cdibuja_fila*>(m.lparam))
                dibuja(*d);
            return 0;
        }
        if (m.mensaje == WM_LBUTTONUP) {
            const std::int32_t fila = static_cast<std::int32_t>(m.extra[0]);
            if (fila >= 0 && fila < m_filas.numero()) {
                const int px = x_de(m.lparam);
                const int n = m_filas.elemento<Cfila_bua>(fila)->nivel;
                // A click toggles the row only inside the 10-pixel band around the expander centre
                // 20·n − 8, e.g. depth 2 accepts 27 < px < 37.
                if (px > SANGRIA_BUA * n - 13 && px < SANGRIA_BUA * n - 3 && tiene_hijos(fila) &&
                    conmuta(fila) != 0)
                    (void)dialogo_error("%s", ultimo_error);
            }
            return 0;
        }
        // Notification code 1 from the list opens the current row's path in the window.
        if (m.mensaje == WM_COMMAND && palabra_alta(m.wparam) == 1) {
            (void)abre_fila();
            return 0;
        }
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 150:
        pon_encima_bu(*this, "panbua", inilee_entero("panbua", "venarriba", 1) == 0);
        return 0;
    case 300:
        conmuta_actual();
        return 0;
    case 1000:
        // The check state is stored, and the list is repainted so every row shows or hides its
        // code.
        m_codigos = lee_marca_id(1000) != 0;
        (void)inigraba_entero("panbua", "codigos", m_codigos ? 1 : 0);
        (void)repinta_hijo(300, 1);
        return 0;
    case 1006:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/panbua.htm");
        return 0;
    default:
        return 1;
    }
}

venBUT* abre_terminos(venDOC& ventana)
{
    // The panel is opened by its key; dynamic_cast gives null when the slot is empty or holds
    // another panel type.
    ventana.abre_panel_clave("BUC", nullptr);
    return dynamic_cast<venBUT*>(ventana.panel(Cpanel_doc::busqueda_terminos));
}

venBUA* abre_arbol(venDOC& ventana)
{
    ventana.abre_panel_clave("BUA", nullptr);
    return dynamic_cast<venBUA*>(ventana.panel(Cpanel_doc::arbol));
}
