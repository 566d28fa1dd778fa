/*
 * Runs short passes of the event loop during long work and turns what an observer sees in them
 * (closes, system close commands, Escape) into stop codes. It also holds small helpers for window
 * text, style, text measurement, placement, selection and formatting. bombea installs
 * observa_bomba with a Cbomba record for one pass and makes that record g_bomba_activa, so
 * anula_escape_pendiente can clear an Escape seen meanwhile; both are restored afterwards.
 * comprueba_interrupcion copies a nonzero code into resultado_modal, while escape_pendiente asks
 * only about Escape within one window.
 */
#include "framework/ui/bomba.h"

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/utf8.h"
#include "framework/ui/colocacion.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

// One pump pass's record, filled by observa_bomba; codigo holds the last stop code seen, 0 while
// none.
struct Cbomba {
    Hventana ventana_mensajes = nullptr;
    int codigo = 0;
    Hventana escape_de = nullptr; // escape_pendiente's window
    bool escape = false;
    Hventana vigilada = nullptr;
    bool cierre_vigilada = false; // a close of the watched window (or a quit) was seen
};

Cbomba* g_bomba_activa = nullptr;

// When ventana_mensajes is set, messages for other windows that are not its descendants are
// ignored; without it every message counts. Any close or quit sets MODAL_CERRADA, and
// cierre_vigilada notes whether it concerned the watched window or was a quit.
void observa_bomba(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t, void* datos)
{
    auto* b = static_cast<Cbomba*>(datos);
    if (b->ventana_mensajes && h != b->ventana_mensajes && !es_descendiente(h, b->ventana_mensajes))
        return;
    switch (m) {
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUIT:
    case WM_NCDESTROY:
        b->codigo = MODAL_CERRADA;
        b->cierre_vigilada |= m == WM_QUIT || (b->vigilada && h == b->vigilada);
        break;
    case WM_SYSCOMMAND:
        // The low four bits of a system command's wparam are masked off before comparing with
        // SC_CLOSE.
        if ((w & 0xFFF0) == SC_CLOSE) {
            b->codigo = MODAL_SISTEMA;
            b->cierre_vigilada |= b->vigilada && h == b->vigilada;
        }
        break;
    case WM_KEYDOWN:
        if (w == static_cast<std::uintptr_t>(VK_ESCAPE)) {
            // Every Escape sets the code and records the interruption message. escape is set only
            // when the key went to escape_de or one of its descendants.
            b->codigo = MODAL_ESCAPE;
            error_pon(LEN("Proceso interrumpido"));
            if (b->escape_de && (h == b->escape_de || es_descendiente(h, b->escape_de)))
                b->escape = true;
        }
        break;
    default:
        break;
    }
}

// One pass of a pump: dispatches what is pending (after waiting up to `espera` ms when
// nonzero) with an observer that keeps the stop codes.
int bombea(Hventana vigilada, Hventana ventana_mensajes, int espera, Cbomba* b)
{
    Cbomba propia;
    // Callers without a record of their own get one for this pass only.
    if (!b)
        b = &propia;
    b->ventana_mensajes = ventana_mensajes;
    b->vigilada = vigilada;
    // The previous active record and observer are saved and restored, so a pass nested inside
    // another leaves the outer one's state intact.
    Cbomba* bomba_antes = g_bomba_activa;
    g_bomba_activa = b;
    const Cobservador antes = pon_observador(Cobservador{observa_bomba, b});
    // With a wait, the first pass waits up to espera ms and a second, without waiting, dispatches
    // what arrived meanwhile.
    procesa_eventos(espera > 0, espera);
    if (espera > 0)
        procesa_eventos(false, 0);
    pon_observador(antes);
    g_bomba_activa = bomba_antes;
    // A window that went because it was closed answers its close's code (-1, -2); one
    // that vanished otherwise answers -4.
    if (vigilada && !es_ventana(vigilada) && !b->cierre_vigilada)
        b->codigo = MODAL_DESAPARECE;
    return b->codigo;
}

} // namespace

// A lone "\n" becomes "\r\n": "a\nb" is sent as "a\r\nb", while "a\r\nb" goes unchanged without a
// copy. A null text is sent as empty; a handle that is not a window gives -1.
int pon_texto_ventana(Hventana h, const char* texto)
{
    if (!es_ventana(h))
        return -1;
    if (!texto)
        texto = "";
    bool repara = false;
    for (const char* p = texto; *p; ++p)
        if (*p == '\n' && (p == texto || p[-1] != '\r')) {
            repara = true;
            break;
        }
    if (!repara) {
        envia_mensaje(h, WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(texto));
        return 0;
    }
    std::string copia;
    for (const char* p = texto; *p; ++p) {
        if (*p == '\n' && (p == texto || p[-1] != '\r'))
            copia += '\r';
        copia += *p;
    }
    envia_mensaje(h, WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(copia.c_str()));
    return 0;
}

int texto_ventana_lis(Hventana h, Clis& lista)
{
    if (!es_ventana(h))
        return -1;
    // The buffer is one byte longer than the reported length and zero filled. The list receives
    // exactly the k bytes WM_GETTEXT reports as copied, and k is returned.
    const int n = static_cast<int>(envia_mensaje(h, WM_GETTEXTLENGTH, 0, 0));
    std::vector<char> b(static_cast<std::size_t>(n) + 1, 0);
    const int k = static_cast<int>(
        envia_mensaje(h, WM_GETTEXT, b.size(), reinterpret_cast<std::intptr_t>(b.data())));
    if (lista.escribe(b.data(), k, -2) != 0)
        return -1;
    return k;
}

const char* texto_ventana(Hventana h)
{
    if (!es_ventana(h))
        return texto_temporal("");
    const int n = static_cast<int>(envia_mensaje(h, WM_GETTEXTLENGTH, 0, 0));
    // The text lives in temporary memory. When that cannot be had, an empty literal comes back
    // instead.
    char* b = static_cast<char*>(memoria_temporal(n + 1, -1));
    if (!b)
        return "";
    b[0] = 0;
    envia_mensaje(h, WM_GETTEXT, static_cast<std::uintptr_t>(n) + 1,
                  reinterpret_cast<std::intptr_t>(b));
    return b;
}

int estilo_ventana(Hventana h, std::uint32_t bits, bool si)
{
    if (!es_ventana(h))
        return -1;
    const std::uint32_t e = estilo_ventana_sis(h);
    pon_estilo_ventana_sis(h, si ? (e | bits) : (e & ~bits));
    return 0;
}

int desplazamiento_horizontal(Hventana h, bool si)
{
    if (!es_ventana(h))
        return -1;
    const std::uint32_t e = estilo_ventana_sis(h);
    const std::uint32_t n =
        si ? (e | WS_HSCROLL | ES_AUTOHSCROLL) : (e & ~(WS_HSCROLL | ES_AUTOHSCROLL));
    // The style is written, and the window moved to its own rectangle, only when the bits actually
    // change.
    if (n != e) {
        pon_estilo_ventana_sis(h, n);
        const Crect_sis r = rect_ventana(h);
        mueve_ventana(h, r.x, r.y, r.ancho, r.alto, true);
    }
    return 0;
}

int atiende_mensajes(Hventana vigilada, Hventana ventana_mensajes)
{
    return bombea(vigilada, ventana_mensajes, 0, nullptr);
}

int atiende_mensajes_espera(Hventana vigilada, Hventana ventana_mensajes, int ms)
{
    return bombea(vigilada, ventana_mensajes, ms, nullptr);
}

void anula_escape_pendiente()
{
    if (g_bomba_activa && g_bomba_activa->codigo == MODAL_ESCAPE)
        g_bomba_activa->codigo = 0;
    if (resultado_modal == MODAL_ESCAPE)
        resultado_modal = MODAL_PENDIENTE;
}

int comprueba_interrupcion()
{
    const int r = atiende_mensajes(nullptr, nullptr);
    // A zero answer leaves resultado_modal as it was.
    if (r)
        resultado_modal = r;
    return r;
}

int bombea_mensajes()
{
    // Dispatches pending events except user input, with no observer and no stop codes; without an
    // application object nothing happens.
    if (qApp)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return 0;
}

int escape_pendiente(Hventana h)
{
    // A null window answers 0 without pumping. The private record keeps the code away from
    // callers, but an Escape still records the interruption message.
    if (!h)
        return 0;
    Cbomba b;
    b.escape_de = h;
    bombea(nullptr, nullptr, 0, &b);
    return b.escape ? 1 : 0;
}

// Always 0; the same holds for the paint and mouse versions below.
int tamano_pendiente(Hventana)
{
    return 0;
}

int pintura_pendiente(Hventana)
{
    return 0;
}

int raton_pendiente(Hventana)
{
    return 0;
}

int mide_texto(const QFont& letra, const char* texto, int n, int& ancho, int& alto)
{
    if (!texto)
        return 1;
    // A negative n measures the whole text; otherwise at most n bytes, and a shorter text whole.
    // Texts are converted to UTF-8 before measuring, and the height is the font's height whatever
    // the text.
    const std::string t = n < 0
                              ? std::string(texto)
                              : std::string(texto, std::strlen(texto) < static_cast<std::size_t>(n)
                                                       ? std::strlen(texto)
                                                       : static_cast<std::size_t>(n));
    const QFontMetrics fm(letra);
    ancho = fm.horizontalAdvance(QString::fromStdString(a_utf8(t)));
    alto = fm.height();
    return 0;
}

int mide_texto_lineas(const QFont& letra, const char* texto, int& ancho, int& alto)
{
    ancho = 0;
    alto = 0;
    if (!texto)
        return 0;
    const QFontMetrics fm(letra);
    int lineas = 0;
    const char* p = texto;
    for (;;) {
        const char* fin = std::strchr(p, '\n');
        std::size_t largo = fin ? static_cast<std::size_t>(fin - p) : std::strlen(p);
        // A trailing "\r" is not measured. "" counts as one line of width 0, and "a\n" as two
        // lines.
        if (largo > 0 && p[largo - 1] == '\r')
            --largo;
        ancho = std::max(ancho, static_cast<int>(fm.horizontalAdvance(
                                    QString::fromStdString(a_utf8(std::string(p, largo))))));
        ++lineas;
        if (!fin)
            break;
        p = fin + 1;
    }
    alto = lineas * fm.lineSpacing();
    return 0;
}

namespace
{

// With a reference and two or more monitors, the bounds are the virtual desktop. Otherwise they
// are the work area less 8 wide and 6 high, or the screen when that is not positive.
void limites_pantalla_bomba(bool con_referencia, int& ancho, int& alto)
{
    const Crect_sis v = rect_virtual();
    const Crect_sis t = rect_trabajo();
    const Crect_sis p = rect_pantalla();
    if (con_referencia && numero_monitores() >= 2 && v.ancho > 0)
        ancho = v.ancho;
    else if (t.ancho - 8 > 0)
        ancho = t.ancho - 8;
    else
        ancho = p.ancho;
    if (con_referencia && numero_monitores() >= 2 && v.alto > 0)
        alto = v.alto;
    else if (t.alto - 6 > 0)
        alto = t.alto - 6;
    else
        alto = p.alto;
}

} // namespace

int centra_ventana(Hventana h, Hventana referencia)
{
    if (!es_ventana(h))
        return 0;
    int ancho_p = 0, alto_p = 0;
    limites_pantalla_bomba(referencia != nullptr, ancho_p, alto_p);
    Crect_sis ref{0, 0, ancho_p, alto_p};
    if (referencia && es_ventana(referencia)) {
        ref = rect_ventana(referencia);
        // For a child reference, the client origin in screen coordinates replaces the position;
        // the size stays the window's.
        if (!es_superior(referencia)) {
            int x = 0, y = 0;
            cliente_a_pantalla(referencia, x, y);
            ref.x = x;
            ref.y = y;
        }
    }
    const Crect_sis r = rect_ventana(h);
    int x = ref.x + (ref.ancho - r.ancho) / 2;
    int y = ref.y + (ref.alto - r.alto) / 2;
    const int lx = ancho_p - r.ancho;
    const int ly = alto_p - r.alto;
    // The result is clamped into the bounds. For bounds 1000 wide, a 400 wide window and a
    // reference at x 800 and 400 wide, x = 800 is cut to 600. A window wider than the bounds goes
    // to 0.
    x = (x < 0 || lx < 0) ? 0 : std::min(x, lx);
    y = (y < 0 || ly < 0) ? 0 : std::min(y, ly);
    mueve_ventana(h, x, y, r.ancho, r.alto, false);
    return 1;
}

const char* nombre_equipo()
{
    char b[256] = {};
    if (::gethostname(b, sizeof b - 1) != 0)
        b[0] = 0;
    const std::string n = de_utf8(b);
    // The name is converted from UTF-8 and cut to 15 characters; a failing gethostname gives an
    // empty name.
    return texto_temporal(n.substr(0, 15).c_str());
}

const char* texto_hexadecimal(std::uint32_t n, int ancho)
{
    // Zero padded uppercase: n = 255 with width 4 gives "00FF".
    return formatea("%0*X", ancho, n);
}

std::uint32_t hexadecimal_entero(const char* texto)
{
    if (!texto || !*texto)
        return 0;
    std::uint32_t v = 0;
    // Reading stops at the first character that is not a hex digit: "ab12z" gives 0xAB12.
    for (const char* p = texto; *p; ++p) {
        int d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        else
            break;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}

const char* color_hexadecimal(std::uint32_t color)
{
    // The lowest byte is written first: 0x00336699 gives "996633".
    return formatea("%s%s%s", texto_hexadecimal(color & 255, 2),
                    texto_hexadecimal((color >> 8) & 255, 2),
                    texto_hexadecimal((color >> 16) & 255, 2));
}

const char* camino_corto(const char* camino)
{
    if (!camino)
        return texto_temporal("");
    std::vector<std::string> partes;
    std::string actual;
    for (const char* p = camino; *p; ++p) {
        if (*p == '\\' || *p == '/') {
            partes.push_back(actual);
            actual.clear();
        } else {
            actual += *p;
        }
    }
    std::string r;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        std::string c = partes[i];
        // Each part but the first that is longer than 9 characters and has a space is cut back at
        // its spaces until the last space left sits before index 9, then marked "...". "C:/Program
        // Files Extra/x" becomes "C:\Program Files...\x". The final part is never shortened, and
        // every separator becomes a backslash.
        if (i > 0 && c.size() > 9 && c.find(' ') != std::string::npos) {
            bool cortado = false;
            for (;;) {
                const std::size_t b = c.rfind(' ');
                if (b == std::string::npos || b < 9)
                    break;
                c.erase(b);
                cortado = true;
            }
            if (cortado)
                c += "...";
        }
        r += c;
        r += '\\';
    }
    r += actual;
    return texto_temporal(r.c_str());
}

int ajusta_ventanas()
{
    struct Celemento {
        Cventana* v;
        int izq, sup, der, inf;
    };
    std::vector<Celemento> lista;
    for (Cventana* v : ventanas_mostradas()) {
        if (!v->m_hwnd || !ventana_visible(v->m_hwnd))
            continue;
        const Crect_sis r = rect_ventana(v->m_hwnd);
        lista.push_back({v, r.x, r.y, r.x + r.ancho, r.y + r.alto});
    }
    // Largest area first, so bigger windows become the edges the smaller ones snap to; equal areas
    // keep their listed order.
    std::stable_sort(lista.begin(), lista.end(), [](const Celemento& a, const Celemento& b) {
        return static_cast<long long>(a.der - a.izq) * (a.inf - a.sup) >
               static_cast<long long>(b.der - b.izq) * (b.inf - b.sup);
    });
    int ancho = 0, alto = 0;
    const Crect_sis v = rect_virtual();
    const Crect_sis t = rect_trabajo();
    if (numero_monitores() >= 2) {
        ancho = v.ancho;
        alto = v.alto;
    } else {
        ancho = t.ancho - 8 > 0 ? t.ancho - 8 : rect_pantalla().ancho;
        alto = t.alto - 6 > 0 ? t.alto - 6 : rect_pantalla().alto;
    }
    constexpr int CERCA = 32;
    for (Celemento& e : lista) {
        // Edges within 32 pixels of the bounds snap to them.
        if (e.izq < CERCA)
            e.izq = 0;
        if (e.sup < CERCA)
            e.sup = 0;
        if (e.der > ancho - CERCA)
            e.der = ancho;
        if (e.inf > alto - CERCA)
            e.inf = alto;
    }
    auto cerca = [](int a, int b) { return a - b < CERCA && b - a < CERCA; };
    // Each later, smaller window's edges snap to an earlier window's edges within 32 pixels: left
    // and right edges to left or right, top and bottom to top or bottom, the first match winning.
    for (std::size_t i = 0; i < lista.size(); ++i)
        for (std::size_t j = i + 1; j < lista.size(); ++j) {
            const Celemento& a = lista[i];
            Celemento& b = lista[j];
            if (cerca(b.izq, a.izq))
                b.izq = a.izq;
            else if (cerca(b.izq, a.der))
                b.izq = a.der;
            if (cerca(b.der, a.izq))
                b.der = a.izq;
            else if (cerca(b.der, a.der))
                b.der = a.der;
            if (cerca(b.sup, a.sup))
                b.sup = a.sup;
            else if (cerca(b.sup, a.inf))
                b.sup = a.inf;
            if (cerca(b.inf, a.sup))
                b.inf = a.sup;
            else if (cerca(b.inf, a.inf))
                b.inf = a.inf;
        }
    for (const Celemento& e : lista)
        e.v->mueve(e.izq, e.sup, e.der - e.izq, e.inf - e.sup, true, false);
    return 0;
}

void selecciona_elemento(Clis& seleccion, std::int32_t elemento, bool rango)
{
    const bool control = tecla_pulsada(VK_CONTROL);
    // Shift or rango extends from the anchor, the selection's last element, to elemento inclusive,
    // replacing the selection unless Control is held. From {3, 7}, Shift on 5 gives {7, 6, 5}, and
    // with Control {3, 7, 6, 5}.
    if (seleccion.numero() > 0 && (tecla_pulsada(VK_SHIFT) || rango)) {
        const std::int32_t ancla = *seleccion.elemento<std::int32_t>(-1);
        if (!control)
            seleccion.numero(0);
        const int paso = elemento >= ancla ? 1 : -1;
        for (std::int32_t i = ancla;; i += paso) {
            seleccion.agrega(&i);
            if (i == elemento)
                break;
        }
        // Duplicates go; each later occurrence stays.
        std::vector<std::int32_t> v;
        for (int i = 0; i < seleccion.numero(); ++i)
            v.push_back(*seleccion.elemento<std::int32_t>(i));
        std::vector<std::int32_t> r;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (std::find(v.begin() + static_cast<std::ptrdiff_t>(i) + 1, v.end(), v[i]) == v.end())
                r.push_back(v[i]);
        seleccion.escribe(r.data(), static_cast<int>(r.size()), -2);
        return;
    }
    // Control alone toggles one element, and a plain click leaves only that element selected.
    if (control) {
        for (int i = 0; i < seleccion.numero(); ++i)
            if (*seleccion.elemento<std::int32_t>(i) == elemento) {
                seleccion.elimina(i, 1);
                return;
            }
        seleccion.agrega(&elemento);
        return;
    }
    seleccion.escribe(&elemento, 1, -2);
}

const char* texto_seleccion(const Clis& seleccion, std::int32_t total)
{
    const int n = seleccion.numero();
    if (n == 0 && total == 0)
        return nullptr;
    std::string r;
    // Rows show counting from 1 with thousands grouping; past four selected rows only the count
    // and the last row show. {0, 1} with total 10 gives "1 2 / 10", while an empty selection and
    // zero total give null.
    if (n > 4) {
        r = formatea("(%d) %s ", n, entero_texto_miles(*seleccion.elemento<std::int32_t>(-1) + 1));
    } else {
        for (int i = 0; i < n; ++i)
            r += formatea("%s ", entero_texto_miles(*seleccion.elemento<std::int32_t>(i) + 1));
    }
    if (total)
        r += formatea("%s%s", n ? "/ " : "", entero_texto_miles(total));
    return texto_temporal(r.c_str());
}
