// The document window's ways to the program's own windows: the reports catalogue and the
// favourite reports, the window-state files of the "Ventanas" menu and the automatic backup
// timer that the options restart.
#include <QMenu>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/shell/informes/venINF.h"
#include "app/windows/copia_automatica.h"
#include "app/windows/nucleo/copia_auto.h"
#include "app/windows/venDOC.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/sys/regini.h"
#include "framework/ui/sisven.h"

namespace
{

// First id of the window-state files listed in the "Ventanas" menu, and the last one.
constexpr std::int32_t PRIMER_ESTADO = 9510;
constexpr std::int32_t ULTIMO_ESTADO = 9599;

// The window-state files of the window-layout folder, by name (without extension), except
// the three the menu has items of its own for.
std::vector<std::string> archivos_estado()
{
    std::vector<std::string> nombres;
    const char* ultimo = camino_ventanas("ultimo", "mac");
    const char* carpeta = ultimo ? arccamino(ultimo, true) : nullptr;
    if (!carpeta || !*carpeta)
        return nombres;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(a_utf8(carpeta), ec)) {
        if (!e.is_regular_file(ec))
            continue;
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext != ".mac")
            continue;
        const std::string nombre = de_utf8(e.path().stem().string());
        if (compara_texto(nombre.c_str(), "estado1", 1) == 0 ||
            compara_texto(nombre.c_str(), "estado2", 1) == 0 ||
            compara_texto(nombre.c_str(), "ultimo", 1) == 0)
            continue;
        nombres.push_back(nombre);
    }
    std::sort(nombres.begin(), nombres.end(), [](const std::string& a, const std::string& b) {
        return compara_texto(a.c_str(), b.c_str(), 1) < 0;
    });
    return nombres;
}

void coloca(Cventana& v, const char* posicion)
{
    if (!posicion || !*posicion)
        return;
    std::istringstream s(posicion);
    int x = 0, y = 0, an = 0, al = 0;
    if (s >> x >> y >> an >> al)
        v.mueve(x, y, an, al, true, false);
}

} // namespace

Cimpresion_informes venDOC::impresion_informes()
{
    Cimpresion_informes c;
    c.proyecto = m_documento->abierto ? m_documento : nullptr;
    c.base = m_documento->archivo;
    const char* carpeta = camino_informes("", nullptr);
    c.carpeta = carpeta ? carpeta : "";
    while (c.carpeta.size() > 1 && (c.carpeta.back() == '/' || c.carpeta.back() == '\\'))
        c.carpeta.pop_back();
    c.dueno = m_hwnd;
    return c;
}

void venDOC::abre_favoritos(const char* posicion)
{
    // The window registers itself per document window: open, it is only brought forward.
    if (venINF* v = abre_catalogo_informes(impresion_informes(), true, m_numero, m_hwnd)) {
        coloca(*v, posicion);
        pon_foco(v->m_hwnd);
    } else {
        (void)dialogo_error_cad(Cadena(ultimo_error));
    }
}

void venDOC::abre_informes(const char* posicion)
{
    if (venINF* v = abre_catalogo_informes(impresion_informes(), false, m_numero, m_hwnd)) {
        coloca(*v, posicion);
        pon_foco(v->m_hwnd);
    } else {
        (void)dialogo_error_cad(Cadena(ultimo_error));
    }
}

void venDOC::llena_menu_estados()
{
    Cmenu& ve = menu_doc(Cmenu_doc::ventanas);
    (void)ve.marca(9501, inilee_entero("estado", "vensal", 0) ? 1 : 0);
    (void)ve.marca(9502, inilee_entero("estado", "venrec", 0) ? 1 : 0);
    for (std::int32_t id = PRIMER_ESTADO; id <= ULTIMO_ESTADO; ++id)
        (void)ve.elimina(id, 0);
    const std::vector<std::string> nombres = archivos_estado();
    for (size_t n = 0; n < nombres.size() && PRIMER_ESTADO + n <= ULTIMO_ESTADO; ++n)
        (void)ve.inserta(PRIMER_ESTADO + static_cast<std::int32_t>(n), nombres[n].c_str(), nullptr,
                         3);
}

int venDOC::lee_estado_menu(std::int32_t id)
{
    const char* texto = menu_doc(Cmenu_doc::ventanas).texto(id);
    if (!texto || !*texto || !m_principal)
        return 1;
    const char* ruta = camino_ventanas(texto, "mac");
    if (!ruta)
        return 1;
    // Reading the file may close this window: nothing of it is used afterwards.
    venPRI* p = m_principal;
    const std::string r = ruta;
    if (p->lee_estado_ventanas(r.c_str()) != 0)
        (void)::dialogo_error_cad(nullptr, Cadena(ultimo_error));
    return 0;
}

void venDOC::reinicia_copia_automatica()
{
    venDOC* primera = ventana_documento(m_principal, 0);
    if (!primera)
        primera = ventana_documento(m_principal, 1);
    if (!primera)
        primera = this;
    if (!primera->m_hwnd)
        return;
    if (copia_automatica_activa()) {
        arranca_copia_automatica(primera->m_hwnd, primera->m_temporizador);
    } else if (primera->m_temporizador) {
        quita_temporizador(primera->m_hwnd, primera->m_temporizador);
        primera->m_temporizador = 0;
    }
}
