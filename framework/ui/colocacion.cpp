/*
 * Tracks the shown top-level windows and handles their placement, saving and disabling. The
 * g_mostradas vector, kept sorted by address with no duplicates, is the shared state behind the
 * indices, title lookup, repainting and disable counting. muestra adds a window, restores its
 * remembered place and transparency from the ini file, and disables the other windows; cierra
 * reverses this once, saving the control values, place and transparency. Control values are stored
 * as "id:B:n|" or "id:E:text|" fields that aplica_contenido reads back. Disabling is counted per
 * window in m_deshabilitada, so nested modal windows and exclusive holders can overlap. A window
 * drag keeps its anchor point in g_arrastre between inicia_arrastre and termina_arrastre.
 */
#include "framework/ui/colocacion.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/ven.h"
#include "framework/ui/venT.h"

namespace
{

std::vector<Cventana*> g_mostradas;

struct Carrastre_ventana {
    bool activo = false;
    int x = 0, y = 0;
};
Carrastre_ventana g_arrastre;

void limites_pantalla_ventana(int& ancho, int& alto)
{
    const Crect_sis v = rect_virtual();
    const Crect_sis t = rect_trabajo();
    const Crect_sis p = rect_pantalla();
    const bool varios = numero_monitores() >= 2;
    // With two or more monitors, the whole virtual desktop is the limit. Otherwise it is the work
    // area less 8 by 6 pixels, or the full screen when that margin leaves nothing.
    ancho = varios && v.ancho > 0 ? v.ancho : (t.ancho - 8 > 0 ? t.ancho - 8 : p.ancho);
    alto = varios && v.alto > 0 ? v.alto : (t.alto - 6 > 0 ? t.alto - 6 : p.alto);
}

void inserta_mostrada(Cventana* v)
{
    // The sorted order lets lower_bound both find an entry and reject a duplicate insert.
    auto it = std::lower_bound(g_mostradas.begin(), g_mostradas.end(), v);
    if (it == g_mostradas.end() || *it != v)
        g_mostradas.insert(it, v);
}

void quita_mostrada(Cventana* v)
{
    auto it = std::lower_bound(g_mostradas.begin(), g_mostradas.end(), v);
    if (it != g_mostradas.end() && *it == v)
        g_mostradas.erase(it);
}

// The values of the controls marked for saving, walked through the containers.
void vuelca_contenido(Clis& lista, Ccontrol* c, bool todos)
{
    auto* t = dynamic_cast<venT*>(c);
    if (!t)
        return;
    for (int i = 0; i < t->numero_hijos(); ++i) {
        Ccontrol* h = t->hijo_en(i);
        if (!h)
            continue;
        // A nested container passes "save all" down when it is marked itself, so the children of a
        // marked container are saved whether or not they are marked.
        if (dynamic_cast<venT*>(h)) {
            vuelca_contenido(lista, h, todos || h->m_graba);
            continue;
        }
        if (!todos && !h->m_graba)
            continue;
        const char* linea = nullptr;
        if ((h->m_letra == 'B' && (h->m_tipo == 'C' || h->m_tipo == 'R' || h->m_tipo == 'T')) ||
            h->m_letra == 'C' || h->m_letra == 'L') {
            // Check-type buttons and the C and L controls save their mark as a number.
            linea = formatea("%d:B:%d|", h->m_id, static_cast<int>(h->lee_marca()));
        } else if (h->m_letra == 'E' || h->m_letra == 'R' ||
                   (h->m_letra == 'V' && h->m_tipo == 'R')) {
            std::string texto = h->texto() ? h->texto() : "";
            // Texts are trimmed at both ends, and '|' becomes ':' so the value cannot end its own
            // field. For example, " a|b " on control 7 is saved as "7:E:a:b|".
            while (!texto.empty() && static_cast<unsigned char>(texto.back()) <= ' ')
                texto.pop_back();
            std::size_t k = 0;
            while (k < texto.size() && static_cast<unsigned char>(texto[k]) <= ' ')
                ++k;
            texto.erase(0, k);
            std::replace(texto.begin(), texto.end(), '|', ':');
            linea = formatea("%d:E:%s|", h->m_id, texto.c_str());
        }
        if (linea)
            lista.escribe(linea, static_cast<int>(std::strlen(linea)), -1);
    }
}

// Size limits of a top-level window: fixed content or a frame that does not resize.
void aplica_limites(Cventana* v)
{
    if (!v->m_hwnd)
        return;
    const Crect_sis r = rect_cliente(v->m_hwnd);
    // Only m_opcion_b 2 or 4 allows resizing. A dimension that does not resize, or whose content
    // size is fixed, is pinned to the current client size, with a minimum of 1.
    const bool redimensiona = v->m_opcion_b == 2 || v->m_opcion_b == 4;
    int min_a = 0, min_h = 0, max_a = 0, max_h = 0;
    if (!redimensiona || v->m_ancho_contenido > 0) {
        min_a = max_a = std::max(r.ancho, 1);
    }
    if (!redimensiona || v->m_alto_contenido > 0) {
        min_h = max_h = std::max(r.alto, 1);
    }
    pon_limites_ventana(v->m_hwnd, min_a, min_h, max_a, max_h);
}

} // namespace

bool Cventana::recuerda_lugar() const
{
    return m_opcion_b == 2 &&
           ((m_tipo == 'O' && m_opcion_s != 2) || (m_tipo == 'P' && m_opcion_s == 1));
}

int Cventana::muestra(const char* lugar)
{
    if (!m_hwnd || !m_contenido)
        return 0;
    inserta_mostrada(this);
    m_mostrada = true;
    int x = 0, y = 0;
    int ancho = std::abs(m_ancho_contenido);
    int alto = std::abs(m_alto_contenido);
    bool desde_cliente = true;
    bool aplicado = false;
    if (recuerda_lugar()) {
        // The place "seguimiento" does not move the window; it only sets container 900 to 911.
        if (lugar && std::strcmp(lugar, "seguimiento") == 0) {
            contenedor_pon(900, 911);
        } else if (lugar || estado_marco().venrec != 0) {
            // The place is "x y width height", either given or read under "vent" with the window's
            // name; missing numbers stay 0. These are outer sizes, so desde_cliente turns false.
            const char* texto = lugar ? lugar : inilee("vent", m_nombre.texto(), "");
            int v[4] = {0, 0, 0, 0};
            std::sscanf(texto ? texto : "", "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
            x = v[0];
            y = v[1];
            ancho = v[2];
            alto = v[3];
            desde_cliente = false;
            aplicado = true;
            const int t = inilee_entero("ven", formatea("%s_trans", m_nombre.texto()), 0);
            if (t) {
                m_transparencia = t;
                // The stored percentage becomes opacity on a 0-255 scale: 80 gives 204.
                pon_opacidad(m_hwnd, t * 255 / 100);
            }
        }
    }
    if (m_tipo != 'O')
        deshabilita_ventanas(false, this);
    mueve(x, y, ancho, alto, true, desde_cliente);
    // A window is centred when it is a 'P' window with m_opcion_s 0, or when no place was restored
    // and it sits at the origin.
    if ((m_tipo == 'P' && m_opcion_s == 0) || (!aplicado && x == 0 && y == 0))
        centra_ventana(m_hwnd, padre_ventana(m_hwnd));
    muestra_ventana_sis(m_hwnd, true, true);
    // The frame is known only once the window is shown: a remembered place is set again.
    if (aplicado && ancho > 0 && alto > 0) {
        const Crect_sis r = rect_ventana(m_hwnd);
        if (r.x != x || r.y != y || r.ancho != ancho || r.alto != alto)
            mueve(x, y, ancho, alto, true, false);
    }
    actualiza_ventana(m_hwnd);
    return 1;
}

void Cventana::mueve(int x, int y, int ancho, int alto, bool repinta, bool desde_cliente)
{
    // A maximised window is never moved or resized.
    if (!m_hwnd || ventana_maximizada(m_hwnd))
        return;
    if (ancho > 0 && alto > 0) {
        if (desde_cliente) {
            const Crect_sis m = marco_ventana(m_hwnd);
            // A content size gets the frame added, so the window is given its outer size.
            ancho += m.x + m.ancho;
            alto += m.y + m.alto;
        }
        int lim_a = 0, lim_h = 0;
        limites_pantalla_ventana(lim_a, lim_h);
        x = std::max(x, 0);
        y = std::max(y, 0);
        ancho = std::min(ancho, lim_a);
        alto = std::min(alto, lim_h);
        // The window is pushed back inside the limits. With a limit of 1000, x 900 and width 300,
        // x becomes 700.
        if (x + ancho > lim_a)
            x = lim_a - ancho;
        if (y + alto > lim_h)
            y = lim_h - alto;
        mueve_ventana(m_hwnd, x, y, ancho, alto, repinta);
        aplica_limites(this);
        return;
    }
    const bool visible = ventana_visible(m_hwnd);
    if (visible)
        muestra_ventana_sis(m_hwnd, false);
    // Without a usable size, the window takes its content size, or 100 for a zero dimension, and
    // is centred while hidden.
    int a = std::abs(m_ancho_contenido);
    int b = std::abs(m_alto_contenido);
    if (a == 0)
        a = 100;
    if (b == 0)
        b = 100;
    const Crect_sis m = marco_ventana(m_hwnd);
    mueve_ventana(m_hwnd, 0, 0, a + m.x + m.ancho, b + m.y + m.alto, repinta);
    aplica_limites(this);
    centra_ventana(m_hwnd, padre_ventana(m_hwnd));
    if (visible)
        muestra_ventana_sis(m_hwnd, true);
}

void Cventana::cierra()
{
    // m_cerrada makes every later call return at once, so saving and re-enabling happen only once.
    if (m_cerrada)
        return;
    m_cerrada = true;
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
    graba_contenido();
    const bool estaba = m_mostrada;
    quita_mostrada(this);
    m_mostrada = false;
    if (m_hwnd && es_ventana(m_hwnd) && recuerda_lugar()) {
        const std::string lugar = posicion();
        // An empty position saves neither the place nor the transparency.
        if (!lugar.empty()) {
            inigraba("vent", m_nombre.texto(), lugar.c_str());
            inigraba_entero("ven", formatea("%s_trans", m_nombre.texto()), m_transparencia);
        }
    }
    if (m_tipo != 'O' && estaba) {
        deshabilita_ventanas(true, this);
        pon_cursor(Ccursor::flecha);
    }
}

void Cventana::contenido(Clis& lista)
{
    vuelca_contenido(lista, m_contenido, true);
}

void Cventana::graba_contenido()
{
    if (!m_contenido || m_nombre.longitud() == 0)
        return;
    Clis lista(1);
    // With m_opcion_g set, every control is saved; otherwise only the marked ones and the children
    // of marked containers are.
    vuelca_contenido(lista, m_contenido, m_opcion_g != 0);
    // An empty list leaves the saved value that is already there.
    if (lista.numero() > 0)
        inigraba(m_nombre.texto(), "contenido", lista.texto());
}

const char* Cventana::lee_contenido()
{
    return inilee(m_nombre.texto(), "contenido", "");
}

void Cventana::aplica_contenido(const char* texto)
{
    if (!texto)
        return;
    const char* p = texto;
    while (*p) {
        const char* fin = std::strchr(p, '|');
        const std::string campo =
            std::string(p, fin ? static_cast<std::size_t>(fin - p) : std::strlen(p)).substr(0, 255);
        const std::size_t a = campo.find(':');
        if (a == std::string::npos || a + 2 > campo.size() || campo[a + 2] != ':')
            return;
        const int id = std::atoi(campo.substr(0, a).c_str());
        if (id < 1)
            return;
        const char letra = campo[a + 1];
        const std::string valor = campo.substr(a + 3);
        Ccontrol* c = busca_id(id);
        if (letra == 'E') {
            if (c)
                c->pon_texto(valor.c_str());
        } else if (letra == 'B') {
            if (c)
                c->pon_marca(std::atoi(valor.c_str()));
        } else {
            return;
        }
        if (!fin)
            break;
        p = fin + 1;
    }
}

void Cventana::redibuja()
{
    repinta(1);
    invalida_ventana(m_hwnd);
}

void Cventana::pon_transparencia(int porcentaje)
{
    m_transparencia = porcentaje;
    // 0 means fully opaque.
    if (m_hwnd)
        pon_opacidad(m_hwnd, porcentaje ? porcentaje * 255 / 100 : 255);
}

void Cventana::pon_nota(const char* nota)
{
    // The note is cut to fit m_nota.
    std::snprintf(m_nota, sizeof m_nota, "%s", nota ? nota : "");
    QWidget* w = widget_ventana(m_hwnd);
    if (!w)
        return;
    // Qt leaves the title bar to the window manager: the note follows the title in it.
    std::string titulo = texto_ventana(m_hwnd);
    if (m_nota[0])
        titulo = titulo + "    " + m_nota;
    w->setWindowTitle(QString::fromStdString(a_utf8(titulo)));
}

void Cventana::pon_icono(const char* grande, const char* pequeno)
{
    QWidget* w = widget_ventana(m_hwnd);
    if (!w)
        return;
    QIcon icono;
    // Each reference that is given and can be measured is drawn on a transparent pixmap; the two
    // sizes go into one icon, and the icon is empty when neither can be drawn.
    for (const char* ref : {grande, pequeno}) {
        if (!ref || !*ref)
            continue;
        int ancho = 0, alto = 0;
        if (!mide_icono_ref(ref, ancho, alto))
            continue;
        QPixmap p(ancho, alto);
        p.fill(Qt::transparent);
        QPainter pintor(&p);
        dibuja_icono_ref(pintor, ref, QRect(0, 0, ancho, alto), 0);
        pintor.end();
        icono.addPixmap(p);
    }
    w->setWindowIcon(icono);
}

const std::vector<Cventana*>& ventanas_mostradas()
{
    return g_mostradas;
}

Hventana ultima_ventana()
{
    return g_mostradas.empty() ? nullptr : g_mostradas.back()->m_hwnd;
}

int indice_ventana(Hventana h)
{
    for (std::size_t i = 0; i < g_mostradas.size(); ++i)
        if (g_mostradas[i]->m_hwnd == h)
            return static_cast<int>(i) + 1;
    return 0;
}

int indice_ventana_raiz(Hventana h)
{
    return indice_ventana(raiz_ventana(h));
}

int activa_control(Hventana control)
{
    const Hventana raiz = raiz_ventana(control);
    // Only a control of a shown window can be activated.
    if (!indice_ventana(raiz))
        return error_mensaje("%s", LEN("Ventana no encontrada"));
    const bool deshabilitada = !ventana_habilitada(raiz);
    // A disabled root is enabled just long enough to move the focus, and the earlier focus is then
    // put back.
    if (deshabilitada)
        habilita_ventana(raiz, true);
    const Hventana antes = foco_actual();
    pon_foco(control);
    if (antes && antes != control && es_ventana(antes))
        pon_foco(antes);
    if (deshabilitada)
        habilita_ventana(raiz, false);
    return 0;
}

void deshabilita_ventanas(bool habilita, const Cventana* excepto)
{
    // The loop walks a copy, so windows added to or removed from the list by these calls do not
    // disturb it.
    const std::vector<Cventana*> copia = g_mostradas;
    for (Cventana* v : copia) {
        if (v == excepto || !v->m_hwnd)
            continue;
        if (habilita) {
            // The counter lets disables nest: with two modal windows open the count is 2, and the
            // window comes back only when it reaches 0.
            if (v->m_deshabilitada > 0 && --v->m_deshabilitada == 0) {
                habilita_ventana(v->m_hwnd, true);
                pon_cursor_ventana(v->m_hwnd, Ccursor::flecha);
            }
        } else if (++v->m_deshabilitada == 1) {
            habilita_ventana(v->m_hwnd, false);
            pon_cursor_ventana(v->m_hwnd, Ccursor::prohibido);
        }
    }
}

void repinta_ventanas(int borra)
{
    const std::vector<Cventana*> copia = g_mostradas;
    for (Cventana* v : copia)
        v->repinta(borra);
}

void pon_ventana_exclusiva(Cexclusiva& titular, Hventana ventana)
{
    // A holder's earlier set is released first, so one holder never counts a window twice.
    quita_ventana_exclusiva(titular);
    titular.ventana = ventana;
    for (Cventana* v : g_mostradas) {
        if (!v->m_hwnd || v->m_hwnd == ventana)
            continue;
        if (++v->m_deshabilitada == 1)
            habilita_ventana(v->m_hwnd, false);
        titular.deshabilitadas.push_back(v->m_hwnd);
    }
}

void quita_ventana_exclusiva(Cexclusiva& titular)
{
    for (Hventana h : titular.deshabilitadas) {
        auto* v = dynamic_cast<Cventana*>(control_de(h));
        // Windows that were closed or hidden since then are skipped.
        if (!v || indice_ventana(h) == 0)
            continue;
        if (v->m_deshabilitada > 0 && --v->m_deshabilitada == 0)
            habilita_ventana(h, true);
    }
    titular.deshabilitadas.clear();
    titular.ventana = nullptr;
}

void inicia_arrastre(Hventana ventana, const Cmensaje& m)
{
    captura_raton(ventana);
    g_arrastre.activo = true;
    int x = x_de(m.lparam), y = y_de(m.lparam);
    // The anchor is kept in screen coordinates, so it stays valid while the window itself moves.
    cliente_a_pantalla(m.hwnd ? m.hwnd : ventana, x, y);
    g_arrastre.x = x;
    g_arrastre.y = y;
}

bool arrastrando()
{
    return g_arrastre.activo;
}

void arrastra_ventana(Hventana ventana, const Cmensaje& m)
{
    if (!g_arrastre.activo || !es_ventana(ventana))
        return;
    int x = x_de(m.lparam), y = y_de(m.lparam);
    cliente_a_pantalla(m.hwnd ? m.hwnd : ventana, x, y);
    const int dx = x - g_arrastre.x;
    const int dy = y - g_arrastre.y;
    // Movements under 10 pixels in total are ignored, and the anchor only advances when the window
    // moves.
    if (std::abs(dx) + std::abs(dy) < 10)
        return;
    g_arrastre.x = x;
    g_arrastre.y = y;
    const Crect_sis r = rect_ventana(ventana);
    int lim_a = 0, lim_h = 0;
    limites_pantalla_ventana(lim_a, lim_h);
    int nx = r.x + dx, ny = r.y + dy;
    nx = std::min(nx, lim_a - r.ancho);
    ny = std::min(ny, lim_h - r.alto);
    // The maximum is applied after the minimum, so a window larger than the limits is kept at 0,
    // 0.
    nx = std::max(nx, 0);
    ny = std::max(ny, 0);
    mueve_ventana(ventana, nx, ny, r.ancho, r.alto, true);
}

void termina_arrastre()
{
    libera_raton();
    g_arrastre = Carrastre_ventana{};
}

Crect_sis rect_cliente_total(Hventana h)
{
    Crect_sis r = rect_cliente(h);
    const std::uint32_t e = estilo_ventana_sis(h);
    if (e & WS_HSCROLL)
        r.alto += alto_barra_horizontal();
    if (e & WS_VSCROLL)
        r.ancho += ancho_barra_vertical();
    return r;
}

void ajusta_a_cliente(Hventana h, int ancho, int alto)
{
    if (!es_ventana(h) || ventana_maximizada(h))
        return;
    const Crect_sis m = marco_ventana(h);
    const Crect_sis r = rect_ventana(h);
    // The position is kept and the outer size is the client size plus the frame.
    mueve_ventana(h, r.x, r.y, ancho + m.x + m.ancho, alto + m.y + m.alto, true);
    invalida_ventana(h);
}

bool trae_al_frente(Hventana h)
{
    if (!es_ventana(h))
        return false;
    if (ventana_minimizada(h))
        restaura_ventana(h);
    // A window whose root is already active counts as brought to the front.
    if (ventana_activa() == raiz_ventana(h))
        return true;
    return activa_ventana(h);
}

Hventana busca_ventana_titulo(const char* texto)
{
    if (!texto)
        return nullptr;
    for (Cventana* v : g_mostradas)
        if (v->m_hwnd && compara_texto(texto_ventana(v->m_hwnd), texto, 1) == 0)
            return v->m_hwnd;
    return nullptr;
}

Hventana busca_servidor(const char* archivo, const char*, const char* titulo)
{
    // The title defaults to the file's name, without its folder.
    const char* nombre = archivo ? arcnombre(archivo, true) : nullptr;
    // An empty title is replaced by the file name without its folder; the second parameter is not
    // used.
    const std::string t = titulo && *titulo ? titulo : (nombre ? nombre : "");
    if (Hventana h = busca_ventana_titulo(t.c_str()))
        return h;
    error_mensaje("%s", LEN("Servidor no encontrado"));
    return nullptr;
}
