/*
 * Lists the backups of the document's open database in a grid and restores the selected one by
 * opening it in the document window. abre_copias keeps one window per slot of g_copias, chosen by
 * the parity of the document window's number, and reuses it while it has a handle. crea fills
 * m_copias and builds the window, and the grid then asks mensaje for each cell from m_copias. The
 * destructor empties its slot, so cierra_copias leaves no pointer to a deleted window behind.
 */
#include "app/windows/venCOP.h"

#include <QWidget>
#include <ctime>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/windows/copias_lista.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/copias.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Grid control id; its cells arrive with keys REJILLA_COP + 1 (name) and REJILLA_COP + 2 (date).
constexpr std::int32_t REJILLA_COP = 600;

// The window of each document window (one at most).
venCOP* g_copias[2] = {};

} // namespace

venCOP::venCOP(venDOC& ventana) : m_ventana(ventana) {}

venCOP::~venCOP()
{
    for (venCOP*& v : g_copias)
        if (v == this)
            v = nullptr;
}

int venCOP::crea()
{
    Cpresupuesto& doc = m_ventana.documento();
    // Without an open database nothing is listed and no window is built.
    if (!doc.abierto)
        return error_pon(LEN("No hay base de datos abierta"));
    // The list is emptied before it is refilled, so a rebuilt window never keeps old rows.
    m_copias.libera();
    (void)lista_copias_seguridad(doc.archivo.c_str(), m_copias);
    std::string l = "1 900:TNm\n";
    l += formatea("900  906:TV,'%s'\n", LEN("Copias de seguridad creadas"));
    l += "906,T,,::d  610:SB,,16,16 Sl2,,:m Sl0b3e,,:m\n";
    l += "906  600:VCAMf,,:::40x,:::12Z\n";
    l += formatea("600  '%s',-40 '%s',-20\n", LEN("Nombre"), LEN("Fecha"));
    l += formatea("1,Tl0,,:::1,:m  1000:B,'%s'::'%s' PC PA\n", LEN("Recupera archivo"),
                  LEN("Recupera archivo"));
    if (crea_ventana(m_ventana.m_hwnd, "O", "RecuperaSegur", l.c_str(), 4) != 0)
        return -1;
    pon_texto_ventana_sis(m_hwnd,
                          m_ventana.titulo_panel(LEN("Copias de seguridad existentes")).c_str());
    pon_icono("\xA1\xA1"
              "01011616TIPOS",
              "\xA1\xA1"
              "01011616TIPOS");
    (void)notifica(0, 0);
    muestra();
    // Without a saved place the grid gets room for its two columns.
    if (QWidget* w = widget_ventana(m_hwnd); w && (w->width() < 480 || w->height() < 300))
        mueve(w->x(), w->y(), 560, 360, true, true);
    return 0;
}

std::intptr_t venCOP::notifica(std::uintptr_t, std::intptr_t)
{
    return refresca_copias(*this, m_copias);
}

int venCOP::recupera_copia()
{
    Cproceso_persona proceso(LEN("Recuperando copia de seguridad"));
    (void)aviso_texto("%s", LEN("Restaurando..."));
    // The row is checked against the list, since a grid without a selection gives a negative row.
    const std::int32_t fila = lista_actual(REJILLA_COP);
    if (fila < 0 || fila >= m_copias.numero())
        return error_pon(LEN("Seleccione una copia de seguridad"));
    const std::string copia = m_copias.texto(fila);
    // Opening the copy makes no backup of it.
    const int automatica = inilee_entero("copSegur", "copAutomatica", 0);
    (void)inigraba_entero("copSegur", "copAutomatica", 0);
    // The automatic-backup setting is written back right after the open, whether the open
    // succeeded or not.
    const int e = m_ventana.abre_archivo(copia.c_str(), "");
    (void)inigraba_entero("copSegur", "copAutomatica", automatica);
    if (e != 0) {
        // The error text is copied first, so closing and updating the document cannot replace it
        // before it is recorded again.
        const std::string error = ultimo_error;
        {
            Csilencio silencio;
            (void)m_ventana.documento().cierra();
            m_ventana.actualiza(5);
        }
        (void)error_pon(error.c_str());
        return -1;
    }
    // With the compressed-backup setting on, the chosen copy file is deleted once it has been
    // opened.
    if (inilee_entero("copSegur", "copComprimida", 0) != 0)
        (void)arcelimina(copia.c_str());
    envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
    return 0;
}

std::intptr_t venCOP::mensaje(Cmensaje& m)
{
    if (m.id == REJILLA_COP && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA) {
            Ccelda& c = *reinterpret_cast<Ccelda*>(m.lparam);
            // Rows outside the list are left to default handling.
            if (c.fila < 0 || c.fila >= m_copias.numero())
                return 1;
            const char* ruta = m_copias.texto(c.fila);
            if (c.clave == REJILLA_COP + 1) {
                const char* n = arcnombre(ruta, true);
                c.valor.pon_texto(n ? n : "");
            } else if (c.clave == REJILLA_COP + 2) {
                const std::tm* t = arcfecha(ruta);
                // tm_mon counts from 0 and tm_year from 1900, hence the +1 and the +1900; a file
                // without a date gets an empty cell.
                c.valor.pon_texto(t ? formatea("%02d/%02d/%04d %02d:%02d:%02d", t->tm_mday,
                                               t->tm_mon + 1, t->tm_year + 1900, t->tm_hour,
                                               t->tm_min, t->tm_sec)
                                    : "");
            } else {
                return 1;
            }
            return 0;
        }
        if (codigo == VCAM_CAMBIO) {
            const auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            // Any row change shows the backup's path in control 611; activating the row restores
            // it and shows the error on failure.
            if (c.fila >= 0 && c.fila < m_copias.numero())
                (void)pon_texto_id(611, m_copias.texto(c.fila));
            if (c.columna == VCAM_ACTIVA && recupera_copia() != 0)
                (void)dialogo_error_cad(Cadena(ultimo_error));
            return 0;
        }
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 900:
        (void)notifica(0, 0);
        // Order 900 refreshes the list and still returns 1, leaving the order to default handling
        // as well.
        return 1;
    case 1000:
        if (recupera_copia() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 1001:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1002:
        muestra_ayuda("cubrel/cops.htm");
        return 0;
    default:
        return 1;
    }
}

venCOP* abre_copias(venDOC& ventana)
{
    // The slot is the parity of the window's number, so numbers 0 and 2 both map to slot 0.
    venCOP*& v = g_copias[ventana.numero() & 1];
    if (v && v->m_hwnd) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        return v;
    }
    auto* nueva = new venCOP(ventana);
    if (nueva->crea() != 0) {
        delete nueva;
        return nullptr;
    }
    // The slot is filled only after crea succeeds; a failed window is deleted with its error
    // recorded.
    v = nueva;
    return v;
}

void cierra_copias(venDOC& ventana)
{
    // The destructor clears the slot; an empty slot makes this delete do nothing.
    delete g_copias[ventana.numero() & 1];
}
