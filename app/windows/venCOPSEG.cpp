/*
 * Shows the backups of the document's database as a panel of the document window, kept in its
 * otro25 slot. The constructor registers the panel there, the destructor frees the slot only if it
 * still holds this panel, and abre_copias finds an open panel through the same slot. crea fills
 * m_copias, builds the window and calls refresca, which resets the count label and the grid rows;
 * the grid then asks mensaje for each cell. recupera_copia opens the selected backup in the
 * document window and closes this panel only if the open left it registered.
 */
#include "app/windows/venCOPSEG.h"

#include <filesystem>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/windows/ordenes_obra.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/copias.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{
// Grid id; cell key REJILLA + 1 is the name column, and any other key is the date.
constexpr std::int32_t REJILLA = 600;

// Gives a file's modification time as day/month/year hour:minute:second in local time, or an empty
// text when the time cannot be read.
std::string fecha_archivo(const char* ruta)
{
    std::error_code e;
    const std::filesystem::path p(a_utf8(ruta));
    const auto t = std::filesystem::last_write_time(p, e);
    if (e)
        return {};
    // A file_clock time goes through system_clock to become a time_t.
    const auto s = std::chrono::file_clock::to_sys(t);
    const std::time_t c = std::chrono::system_clock::to_time_t(s);
    std::tm h{};
    localtime_r(&c, &h);
    return formatea("%02d/%02d/%04d %02d:%02d:%02d", h.tm_mday, h.tm_mon + 1, h.tm_year + 1900,
                    h.tm_hour, h.tm_min, h.tm_sec);
}

} // namespace

venCOPSEG::venCOPSEG(venDOC& ventana) : m_ventana(ventana), m_copias(std::make_unique<Clistex>())
{
    m_ventana.panel(Cpanel_doc::otro25) = this;
}

venCOPSEG::~venCOPSEG()
{
    Cventana*& p = m_ventana.panel(Cpanel_doc::otro25);
    if (p == this)
        p = nullptr;
}

int venCOPSEG::crea()
{
    Cpresupuesto& doc = m_ventana.documento();
    // Without an open database the window still opens, with an empty list.
    if (doc.abierto)
        (void)lista_copias_seguridad(doc.archivo.c_str(), *m_copias);
    std::string l = "1  900:TNmt1,,,:0\n";
    l += formatea("900  906:TV,'%s'\n", LEN("Copias de seguridad creadas"));
    l += "906,T,,::d  610:SB,,16,16 612:Sl2,,:m 611:S,,:m\n";
    l += "906  600:VCAM,,,:n::12z\n";
    l += formatea("600  '%s',-12 '%s',-6\n", LEN("Nombre"), LEN("Fecha"));
    l += formatea("1,Tl0,,:::1,:m  1000:B,'%s':'\xA1\xA1"
                  "09031616LIBROS' N,,m 1001:PC 1002:PA\n",
                  LEN("Recupera archivo"));
    if (crea_ventana(nullptr, "O", "RecuperaSegur", l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd,
                          m_ventana.titulo_panel(LEN("Copias de seguridad existentes")).c_str());
    (void)pon_texto_id(610, "\xA1\xA1"
                            "09021616LIBROS");
    pon_icono("\xA1\xA1"
              "01011616TIPOS",
              "\xA1\xA1"
              "01011616TIPOS");
    refresca();
    return 0;
}

void venCOPSEG::refresca()
{
    if (!m_hwnd)
        return;
    (void)pon_texto_id(612,
                       formatea("%s: %d", LEN("Copias de seguridad creadas"), m_copias->numero()));
    // The current row is kept when it is still inside the refreshed list; otherwise the grid gets
    // -1.
    const std::int32_t actual = lista_actual(REJILLA);
    (void)lista_pon_numero(REJILLA, m_copias->numero(),
                           actual >= 0 && actual < m_copias->numero() ? actual : -1, 1);
    (void)repinta_hijo(REJILLA, 1);
}

int venCOPSEG::recupera_copia()
{
    Cproceso_persona proceso(LEN("Recuperando copia de seguridad"));
    (void)aviso_texto("%s", LEN("Restaurando..."));
    const std::int32_t fila = lista_actual(REJILLA);
    // Without a selection the person is told, and nothing is opened.
    if (fila < 0 || fila >= m_copias->numero()) {
        (void)dialogo_error("%s", LEN("Seleccione una copia de seguridad"));
        return -1;
    }
    const std::string ruta = m_copias->texto(fila);
    // Opening the copy must not make a new backup of it.
    const std::int32_t automatica = inilee_entero("copSegur", "copAutomatica", 0);
    (void)inigraba_entero("copSegur", "copAutomatica", 0);
    // The local reference lets the steps after the open reach the document window without reading
    // this panel's members.
    venDOC& ventana = m_ventana;
    const int e = ventana.abre_archivo(ruta.c_str(), "");
    (void)inigraba_entero("copSegur", "copAutomatica", automatica);
    // Closing the old project closes its panels, this window among them.
    const bool vive = ventana.panel(Cpanel_doc::otro25) == this;
    // On failure the error is shown through the document window before the document is closed and
    // the windows updated; no member of this panel is read.
    if (e != 0) {
        (void)ventana.dialogo_error_cad(Cadena(ultimo_error));
        {
            Csilencio silencio;
            (void)ventana.documento().cierra();
        }
        ventana.actualiza(5);
        return -1;
    }
    // The close is requested only when the panel is still the one registered.
    if (vive)
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
    return 0;
}

std::intptr_t venCOPSEG::mensaje(Cmensaje& m)
{
    if (m.id == REJILLA && m.mensaje == WM_COMMAND && m.lparam) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA) {
            auto& c = *reinterpret_cast<Ccelda*>(m.lparam);
            if (c.fila < 0 || c.fila >= m_copias->numero())
                return 1;
            std::string t;
            if (c.clave == REJILLA + 1) {
                const std::string nombre =
                    std::filesystem::path(a_utf8(m_copias->texto(c.fila))).filename().string();
                // The name cell shows the file name and, after the \1 mark, an icon that differs
                // for the current row, which is why a row change repaints the grid.
                t = formatea("%s\1%s", de_utf8(nombre).c_str(),
                             c.fila == lista_actual(REJILLA) ? "\xA1\xA1"
                                                               "09021616LIBROS"
                                                             : "\xA1\xA1"
                                                               "09041616LIBROS");
            } else {
                t = fecha_archivo(m_copias->texto(c.fila));
            }
            (void)c.valor.pon_texto(t.c_str());
            return 0;
        }
        if (codigo == VCAM_CAMBIO) {
            auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            // A row change shows the path in control 611, and activating a row restores it. Both
            // paths return 1, leaving the change to default handling.
            if (c.columna == VCAM_FILA) {
                (void)pon_texto_id(
                    611, c.fila >= 0 && c.fila < m_copias->numero() ? m_copias->texto(c.fila) : "");
                (void)repinta_hijo(REJILLA, 1);
            } else if (c.columna == VCAM_ACTIVA) {
                (void)recupera_copia();
            }
            return 1;
        }
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 900:
        refresca();
        return 0;
    case 1000:
        (void)recupera_copia();
        return 0;
    case 1001:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1002:
        muestra_ayuda("cubrel/cops.htm");
        return 0;
    default:
        return 1;
    }
}

std::intptr_t venCOPSEG::notifica(std::uintptr_t, std::intptr_t)
{
    refresca();
    return 0;
}

venCOPSEG* abre_copias(venDOC& ventana)
{
    // The error text is cleared before a new window may record one.
    ultimo_error[0] = 0;
    // A panel already open is found through its slot and brought forward instead of being built
    // again.
    if (auto* v = dynamic_cast<venCOPSEG*>(ventana.panel(Cpanel_doc::otro25))) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        return v;
    }
    auto* v = new venCOPSEG(ventana); // the window deletes itself when it closes
    // A failed window is deleted here, and its destructor frees the slot the constructor took.
    if (v->crea() != 0) {
        delete v;
        return nullptr;
    }
    muestra_ventana_obra(*v, "60 60 560 360");
    return v;
}
