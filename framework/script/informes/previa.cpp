/*
 * Shows a report's pages one at a time in a preview window while the report runs. pagina receives
 * each produced page and waits in the window's modal loop until the user asks for a page not
 * produced yet, closes the window or jumps to the end. The navigation methods move m_actual
 * between m_primera and m_ultima. guarda_pagina saves produced pages as files of a private folder
 * and carga_pagina reads them back, so going back works only while m_guarda holds. sal sets the
 * result that ends the wait; crea must run before pagina or termina.
 */
#include "framework/script/informes/previa.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/dibimp.h"
#include "framework/graphics/graficoL.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/caminos.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"

namespace
{

// Cap on the page files kept on disk; past it guarda_pagina deletes an older file for each new
// one.
constexpr int MAXIMO_HOJAS = 1000;
// Returned by pagina once the window has been closed, so that the report stops.
constexpr int RESULTADO_CERRADA = -1;
// The result that lets the report go on while "go to the last page" runs.
constexpr int RESULTADO_SIGUE = 2;

// Controls of the window.
constexpr std::int32_t ID_LIENZO = 200;
constexpr std::int32_t ID_MODO = 900; // 900..903
constexpr std::int32_t ID_PRIMERA = 904;
constexpr std::int32_t ID_ULTIMA = 905;
constexpr std::int32_t ID_ANTERIOR = 1000;
constexpr std::int32_t ID_SIGUIENTE = 1001;
constexpr std::int32_t ID_COPIA = 1002;
constexpr std::int32_t ID_EXPORTA = 1003;
constexpr std::int32_t ID_IMPRIME = 1004;
constexpr std::int32_t ID_LIMITES = 1005;
constexpr std::int32_t ID_CIERRA = 1006;
constexpr std::int32_t ID_AYUDA = 1007;

// Screen pixels per millimetre of the "actual size" zoom.
constexpr double PPMM_PANTALLA = 96 / 25.4;

// Any filesystem error counts as "no page", because the error_code overload never throws.
bool existe_pagina(const std::string& archivo)
{
    std::error_code e;
    return std::filesystem::exists(a_utf8(archivo), e);
}

} // namespace

// A non-positive ppmm falls back to 600 / 25.4, about 23.6 pixels per millimetre.
Cpreliminar::Cpreliminar(const Crec& pagina, const Crec& imprimible, double ppmm,
                         const std::string& configuracion)
    : m_pagina(pagina), m_imprimible(imprimible), m_ppmm(ppmm > 0 ? ppmm : 600 / 25.4),
      m_configuracion(configuracion)
{
    // A stored mode outside 0..3 is clamped, so ajusta_lienzo only ever sees a valid mode.
    m_modo = std::clamp<int>(inilee_entero("imprime", "modo", 0), 0, 3);
}

Cpreliminar::~Cpreliminar()
{
    // The modal guard is released before the page files are deleted; remove_all's errors are
    // ignored.
    m_exclusiva.reset();
    if (!m_carpeta.empty()) {
        std::error_code e;
        std::filesystem::remove_all(a_utf8(m_carpeta), e);
    }
}

// Returns 0, or -1 when the window cannot be built. If the folder cannot be made, m_guarda stays
// false and refresca never enables going back.
int Cpreliminar::crea()
{
    // Page files go to a folder of this window alone, so that two previews, or two running
    // programs, never delete or overwrite each other's pages.
    if (const char* t =
            dirtemporal(formatea("pagpre%d_XXXXXX", static_cast<int>(::getpid())), nullptr)) {
        std::string nativo = a_utf8(t);
        // mkdtemp replaces the trailing XXXXXX inside nativo's own buffer, so nativo holds the
        // created path on success.
        if (::mkdtemp(nativo.data())) {
            m_carpeta = de_utf8(nativo);
            m_guarda = true;
        }
    }
    const std::string lineas = formatea(
        "1  200:GLb3,,:::640,:m::400\r\n"
        "1  SH,,,:m\r\n"
        "1,Tl0,,,:m  900:BR,:'%s':'%s'  BR,:'%s':'%s'  BR,:'%s':'%s'  BR,:'%s':'%s'  N,,m  "
        "B,:'%s':'%s' B,:'%s':'%s' N,,m 1000:PANT PSIG PBANC PEXP.  N,,m PPRI "
        "BC,'%s':%s PC PA",
        "\xA1\xA1"
        "00011616DIBU",
        LEN("Ajusta a la ventana"),
        "\xA1\xA1"
        "01011616DIBU",
        LEN("Ajusta en horizontal"),
        "\xA1\xA1"
        "02011616DIBU",
        LEN("Ajusta en vertical"),
        "\xA1\xA1"
        "03011616DIBU",
        LEN("Ajusta al 100%"),
        "\xA1\xA1"
        "24001616BAR2",
        LEN("Ir a la primera página"),
        "\xA1\xA1"
        "25001616BAR2",
        LEN("Ir a la última página"), LEN("Límites"),
        "\xA1\xA1"
        "01001616DIBU");
    // If the window fails, the caller gets -1 and no page folder is deleted until destruction.
    if (crea_ventana(nullptr, "O", "pagpre", lineas.c_str(), 4) != 0)
        return -1;
    auto* g = static_cast<CgraficoL*>(interfaz_id(ID_LIENZO, "GL"));
    if (!g)
        return error_mensaje("%s", LEN("Imprime - Preliminar"));
    // Only the saved zoom mode's button is checked, and the printable-area outline starts hidden
    // to match m_limites.
    pon_marca_id(ID_MODO + m_modo, 1);
    pon_marca_id(ID_LIMITES, 0);
    g->margenes(-2, 0);
    g->fondo_exterior = RGB(128, 128, 128);
    muestra();
    ajusta_lienzo();
    refresca();
    // The modal guard is made last, so a failure above leaves the other windows untouched.
    m_exclusiva = std::make_unique<Cmodal>(m_hwnd);
    return 0;
}

std::string Cpreliminar::archivo_pagina(int n) const
{
    return m_carpeta + formatea("/pag%d.emf", n);
}

// Modes 0 to 2 let the graphic fit the page, passing -1 for a whole-window fit or the mode itself.
void Cpreliminar::ajusta_lienzo()
{
    auto* g = static_cast<CgraficoL*>(interfaz_id(ID_LIENZO, "GL"));
    if (!g)
        return;
    if (m_modo != 3) {
        g->pon_rango(m_pagina, true, m_modo == 0 ? -1 : m_modo);
        return;
    }
    // Actual size: the page's millimetres at the screen's.
    g->pon_rango(m_pagina, true, -1);
    const Crec c = g->zona_cliente();
    // e is device pixels per screen pixel. At 600 / 25.4 device and 96 / 25.4 screen, e is 6.25,
    // so an 800-pixel-wide client area shows 5000 device units: the page at its real size.
    const double e = m_ppmm / PPMM_PANTALLA;
    g->pon_visible(Crec(m_pagina.izq, m_pagina.sup, m_pagina.izq + static_cast<int>(c.ancho() * e),
                        m_pagina.sup + static_cast<int>(c.alto() * e)),
                   0, true);
}

// Draws the white sheet, then the page's metafile scaled into the on-screen page box, then a black
// outline and, when asked, a dotted red box for the printable area.
void Cpreliminar::dibuja(CgraficoL& g)
{
    Cdibdc* dc = g.contexto();
    if (!dc || !dc->hdc)
        return;
    const Crec caja = g.rect_pantalla(m_pagina);
    if (QPainter* p = dc->hdc->pintor())
        p->fillRect(QRect(caja.izq, caja.sup, caja.ancho(), caja.alto()), Qt::white);
    if (m_hoja.metarchivo())
        m_hoja.dibuja(dc->hdc, caja);
    QPainter* p = dc->hdc->pintor();
    if (!p)
        return;
    p->save();
    p->setBrush(Qt::NoBrush);
    // A pen width of 0 draws a one-pixel line at every zoom.
    p->setPen(QPen(Qt::black, 0));
    p->drawRect(QRect(caja.izq, caja.sup, caja.ancho(), caja.alto()));
    if (m_limites) {
        const Crec l = g.rect_pantalla(m_imprimible);
        p->setPen(QPen(QColor(255, 0, 0), 1, Qt::DotLine));
        p->drawRect(QRect(l.izq, l.sup, l.ancho(), l.alto()));
    }
    p->restore();
}

void Cpreliminar::refresca()
{
    if (!m_hwnd)
        return;
    pon_texto_ventana_sis(m_hwnd, formatea("%s (%s %d)", LEN("Imprime - Preliminar"), LEN("Página"),
                                           m_actual - m_primera + 1));
    // While the report is not final, m_ultima is one past the newest page, so "next" stays enabled
    // there to ask the report for more.
    habilita_hijo(ID_SIGUIENTE, m_actual < m_ultima);
    habilita_hijo(ID_ULTIMA, m_actual < m_ultima);
    // Going back needs the kept page files, hence the m_guarda test.
    habilita_hijo(ID_ANTERIOR, m_primera < m_actual && m_guarda);
    habilita_hijo(ID_PRIMERA, m_primera < m_actual && m_guarda);
    repinta_hijo(ID_LIENZO, 0);
}

void Cpreliminar::sal(int resultado)
{
    m_resultado = resultado;
}

// Shows the window if it is hidden and blocks until sal sets the result.
int Cpreliminar::espera()
{
    refresca();
    if (m_hwnd && !ventana_visible(m_hwnd))
        muestra_ventana_sis(m_hwnd, true);
    return bucle_modal(m_resultado, m_hwnd, false);
}

// Takes over the report's newest page and blocks until the user moves past it. Returns 0 for the
// report to go on, or RESULTADO_CERRADA to stop.
int Cpreliminar::pagina(HENHMETAFILE hoja, int numero, bool final, const char* informe)
{
    if (m_cerrada)
        return RESULTADO_CERRADA;
    m_informe = informe ? informe : "";
    m_hoja.copia_de(hoja);
    m_actual = m_grabada = numero;
    // m_primera 0 means no page yet, so the first page number received is kept as the start.
    if (m_primera == 0)
        m_primera = numero;
    m_final = final;
    m_ultima = final ? numero : numero + 1;
    // With "go to the last page" pending, siguiente saves this page and calls
    // sal(RESULTADO_SIGUE). m_al_final stays true, so the next page also skips the wait.
    if (m_al_final && !final) {
        // "Go to the last page": the page is kept and the report goes on at once.
        siguiente();
        if (m_al_final)
            return 0;
    }
    m_al_final = false;
    int r = espera();
    if (final)
        return 0; // closing on the last page ends nothing the report still had to do
    if (m_cerrada)
        return RESULTADO_CERRADA;
    // RESULTADO_SIGUE is the internal result of "go to the last page"; the report sees it as 0.
    return r == RESULTADO_SIGUE ? 0 : r;
}

// After the report's last page, shows the newest recorded page and waits until the user closes.
// Does nothing when closed or no page was recorded.
int Cpreliminar::termina()
{
    if (m_cerrada || m_grabada == 0)
        return 0;
    m_final = true;
    // Setting m_ultima to the newest page disables "next" and "last", since no more pages will
    // come.
    m_ultima = m_grabada;
    m_al_final = false;
    if (m_actual != m_grabada) {
        m_actual = m_grabada;
        if (carga_pagina() != 0)
            persona().mensaje(Ctipo_mensaje::avisa, nullptr, ultimo_error);
    }
    espera();
    return 0;
}

int Cpreliminar::guarda_pagina()
{
    // When pages are not kept, saving is skipped and reported as success.
    if (!m_guarda)
        return 0;
    const std::string archivo = archivo_pagina(m_actual);
    // An existing file means this page was saved already, for example on an earlier step back.
    if (existe_pagina(archivo))
        return 0;
    if (m_guardadas >= MAXIMO_HOJAS) {
        // Keeps the count at the cap by deleting the file MAXIMO_HOJAS + 1 numbers below the
        // current page.
        const std::string viejo = archivo_pagina(m_actual - MAXIMO_HOJAS - 1);
        std::error_code e;
        std::filesystem::remove(a_utf8(viejo), e);
        --m_guardadas;
    }
    if (m_hoja.graba(archivo.c_str()) != 0) {
        // After one failed write no page is saved again, and refresca then disables going back.
        m_guarda = false;
        return -1;
    }
    ++m_guardadas;
    return 0;
}

// Loads m_actual's file into m_hoja. Returns 0 unchanged when pages are not kept, or nonzero after
// recording the error.
int Cpreliminar::carga_pagina()
{
    if (!m_guarda)
        return 0;
    const std::string archivo = archivo_pagina(m_actual);
    if (!existe_pagina(archivo)) {
        // Dropped with the oldest pages: what the person tries to go back to is gone.
        return error_mensaje("%s (%s %d)", LEN("No se puede leer la página"), LEN("Página"),
                             m_actual);
    }
    return m_hoja.lee(archivo.c_str());
}

// Moves to the next kept page or, on the newest recorded page, saves it and ends the wait so the
// report produces the next one.
void Cpreliminar::siguiente()
{
    // Nothing lies beyond m_ultima, and the pending jump to the end is dropped.
    if (m_actual >= m_ultima) {
        m_al_final = false;
        return;
    }
    if (m_actual < m_grabada) {
        // A jump to the end goes straight to the newest recorded page; otherwise one page forward.
        m_actual = m_al_final ? m_grabada : m_actual + 1;
        if (carga_pagina() != 0)
            persona().mensaje(Ctipo_mensaje::avisa, nullptr, ultimo_error);
        refresca();
        // "Go to the last page" goes on past the recorded page while the report has more.
        if (!m_al_final || m_final)
            return;
    }
    if (guarda_pagina() != 0)
        persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    sal(m_al_final ? RESULTADO_SIGUE : 0); // the report produces the next page
}

// Steps back one page, or to m_primera for "first page". It saves the newest page first so it can
// be returned to.
void Cpreliminar::anterior()
{
    if (m_primera >= m_actual)
        return;
    if (m_actual == m_grabada && guarda_pagina() != 0)
        persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    // Page numbers start at 1, so there is nothing before page 1.
    if (m_actual <= 1)
        return;
    if (m_al_final) {
        m_actual = m_primera;
        m_al_final = false;
    } else {
        --m_actual;
    }
    // Pages dropped from the kept ones cannot be shown again: the next one that can.
    while (carga_pagina() != 0) {
        persona().mensaje(Ctipo_mensaje::avisa, nullptr, ultimo_error);
        // Stepping forward over deleted files stops at the newest recorded page, which is loaded
        // as is.
        if (++m_actual >= m_grabada) {
            m_actual = m_grabada;
            carga_pagina();
            break;
        }
    }
    refresca();
}

void Cpreliminar::primera()
{
    // The flag turns anterior's single step into a jump to m_primera.
    m_al_final = true;
    anterior();
}

void Cpreliminar::ultima()
{
    // The flag makes siguiente run through the kept pages and then keep the report going without
    // waiting.
    m_al_final = true;
    siguiente();
}

// Marks the preview closed and hides the window instead of destroying it. sal(RESULTADO_CERRADA)
// ends the current wait, and every later pagina call returns at once.
void Cpreliminar::cierra_previa()
{
    m_cerrada = true;
    if (m_hwnd)
        muestra_ventana_sis(m_hwnd, false);
    sal(RESULTADO_CERRADA);
}

void Cpreliminar::pon_modo(int modo)
{
    m_modo = std::clamp(modo, 0, 3);
    // The mode is saved to the settings and read back by the constructor of the next preview.
    inigraba_entero("imprime", "modo", m_modo);
    for (int i = 0; i < 4; ++i)
        pon_marca_id(ID_MODO + i, i == m_modo ? 1 : 0);
    ajusta_lienzo();
    repinta_hijo(ID_LIENZO, 0);
}

// Prints a copy of the page on show through the device named by m_configuracion.
int Cpreliminar::imprime_hoja()
{
    if (!m_hoja.metarchivo())
        return 0;
    // Any answer other than 0 is taken as a no and returns 0 with nothing printed.
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Imprimir por Impresora"),
                          LEN("¿Quiere imprimir la hoja actual?")) != 0)
        return 0;
    Cemf hoja;
    hoja.copia_de(m_hoja.metarchivo());
    Cdibimp impresora(m_configuracion.c_str());
    int r = impresora.imprime_objeto(hoja);
    if (r != 0)
        persona().mensaje(Ctipo_mensaje::error, LEN("Imprime"), ultimo_error);
    return r;
}

int Cpreliminar::copia_hoja()
{
    if (!m_hoja.metarchivo())
        return -1;
    Cemf hoja;
    hoja.copia_de(m_hoja.metarchivo());
    return hoja.copia_portapapeles();
}

int Cpreliminar::exporta()
{
    if (!m_hoja.metarchivo())
        return 0;
    char nombre[1024];
    // rfind with position 0 only tests for a leading "..". Such names, and empty ones, become
    // "defecto.emf"; a longer name is cut to the buffer by snprintf.
    const bool defecto = m_informe.empty() || m_informe.rfind("..", 0) == 0;
    std::snprintf(nombre, sizeof nombre, "%s.emf", defecto ? "defecto" : m_informe.c_str());
    int r = dialogo_grabar(m_hwnd, LEN("Exporta"), "Windows Metafile (*.emf)|*.emf|", nullptr,
                           nombre, sizeof nombre, nullptr);
    // A nonzero result from the dialog, such as a cancel, is passed through without saving.
    // mensaje reports only negative results.
    if (r != 0)
        return r;
    return m_hoja.graba(nombre);
}

// Returns 0 for handled messages and 1 to leave the rest to the window's default handling.
std::intptr_t Cpreliminar::mensaje(Cmensaje& m)
{
    switch (m.mensaje) {
    case WM_ORDEN:
        // A command from the canvas is its request to paint.
        if (m.id == ID_LIENZO) {
            if (auto* g = static_cast<CgraficoL*>(interfaz_id(ID_LIENZO, "GL")))
                dibuja(*g);
            return 0;
        }
        if (m.id >= ID_MODO && m.id < ID_MODO + 4) {
            pon_modo(m.id - ID_MODO);
            return 0;
        }
        switch (m.id) {
        case ID_PRIMERA:
            primera();
            return 0;
        case ID_ULTIMA:
            ultima();
            return 0;
        case ID_ANTERIOR:
            anterior();
            return 0;
        case ID_SIGUIENTE:
            siguiente();
            return 0;
        case ID_COPIA:
            if (copia_hoja() != 0)
                persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
            return 0;
        case ID_EXPORTA:
            if (exporta() < 0)
                persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
            return 0;
        case ID_IMPRIME:
            imprime_hoja();
            return 0;
        case ID_LIMITES:
            // Reads the button's new check state rather than toggling m_limites, so the two cannot
            // drift apart.
            m_limites = lee_marca_id(ID_LIMITES) != 0;
            repinta_hijo(ID_LIENZO, 0);
            return 0;
        case ID_CIERRA:
            cierra_previa();
            return 0;
        case ID_AYUDA:
            muestra_ayuda("cubrel/imppre.htm");
            return 0;
        default:
            return 1;
        }
    case WM_KEYDOWN:
        switch (static_cast<int>(m.wparam)) {
        case VK_NEXT:
        case VK_RIGHT:
        case VK_SPACE:
            siguiente();
            return 0;
        case VK_PRIOR:
        case VK_LEFT:
            anterior();
            return 0;
        case VK_HOME:
            primera();
            return 0;
        case VK_END:
            ultima();
            return 0;
        case VK_ESCAPE:
            cierra_previa();
            return 0;
        default:
            return 1;
        }
    case WM_CLOSE:
        // The device owns this window: closing only stops the report.
        cierra_previa();
        return 0;
    default:
        return 1;
    }
}

// Without a device context, a fixed page rectangle and ppmm 0 are used; the constructor's fallback
// resolution applies.
std::unique_ptr<Cvista_previa> crea_preliminar(Cimp& dispositivo)
{
    Cdibdc* dc = dispositivo.contexto();
    Crec pagina = dc ? dc->pagina : Crec(0, 0, 4958, 7016);
    Crec imprimible = dc ? dc->imprimible : pagina;
    auto v =
        std::make_unique<Cpreliminar>(pagina, imprimible, dc ? dc->ppmm_x : 0, dispositivo.nombre);
    // A window that cannot be built gives null instead of a half-made preview.
    if (v->crea() != 0)
        return nullptr;
    return v;
}
