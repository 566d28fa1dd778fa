/*
 * Shows a grid with one row per counted table of the document window's project: its records,
 * record size, bytes and share. crea builds the window from a layout text and then calls
 * notifica(1). notifica fills m_filas and sets the row count of grid 500. The grid then asks celda
 * for each cell through mensaje, which also handles the close and help orders. The owner's
 * information slot points at this panel until the destructor clears it.
 */
#include "app/windows/venIFO.h"

#include <cmath>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabtip.h"
#include "app/windows/venBUS.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

constexpr std::int32_t REJILLA_IFO = 500;

// Returns the colour of record counts for n 0 and of total rows for any other n, read from the ini
// section "estado" with a fixed default per key.
std::uint32_t color_estado(int n)
{
    return color_de_texto(
        inilee("estado", n == 0 ? "color0" : "color1", n == 0 ? "128:0:128" : "255:0:0"));
}

} // namespace

venIFO::venIFO(venDOC& ventana) : m_ventana(ventana) {}

venIFO::~venIFO()
{
    // The owner's slot is reset only while it still points here, so a panel that has already taken
    // this one's place stays registered.
    Cventana*& p = m_ventana.panel(Cpanel_doc::informacion);
    if (p == this)
        p = nullptr;
}

int venIFO::crea()
{
    const std::string l =
        formatea("1  500:VCAM,,64x,8y:m\n" // the grid takes its size as the requested one
                 "500  '%s',-4 '%s',·-6 '%s',·-6 '%s',-32 '%s',-7 '%s',·-7 '%s',·-10 '%s',·-6\n"
                 "1,Tl0,,,:m  1000:PC PA\n",
                 LEN("Tipo"), LEN("Código"), LEN("Padre"), LEN("Tabla"), LEN("Número"),
                 LEN("Tamaño"), LEN("Total"), LEN("%"));
    // The window key carries the document window's number, so panels of different document windows
    // keep separate state.
    const std::string nombre = formatea("paninf-%d", m_ventana.numero());
    if (crea_ventana(nullptr, "O", nombre.c_str(), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Informa")).c_str());
    pon_icono("¡¡06021616BAR1", "¡¡06021616BAR1");
    (void)notifica(1, 0);
    muestra();
    ajusta_tamano_natural(*this);
    return 0;
}

std::intptr_t venIFO::notifica(std::uintptr_t codigo, std::intptr_t)
{
    if (codigo != 1)
        return 0;
    // A failed count shows the recorded error, and the grid is still sized to whatever m_filas now
    // holds.
    if (cuenta_registros(m_filas, m_ventana.documento()) != 0)
        (void)dialogo_error("%s", ultimo_error);
    (void)lista_pon_numero(REJILLA_IFO, static_cast<std::int32_t>(m_filas.size()), 0, 0);
    repinta_hijo(REJILLA_IFO, 1);
    return 0;
}

int venIFO::celda(Ccelda& c)
{
    // This bounds check also keeps back() below from running on an empty list: with no rows, every
    // request returns 1 here first.
    if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(m_filas.size()))
        return 1;
    const Cfila_informacion& f = m_filas[static_cast<size_t>(c.fila)];
    const Cfila_informacion& total = m_filas.back();
    std::string t;
    switch (c.clave - REJILLA_IFO) {
    case 1:
        if (c.midiendo) {
            c.ancho = 20;
            return 0;
        }
        // Total rows get no icon. A category with no match keeps the first icon, and a null type
        // icon is written as empty text.
        if (!f.total) {
            const char* i = "¡¡01001616BAR1";
            if (f.categoria == 10)
                i = "¡¡02001616LETRAS";
            else if (f.categoria == 9)
                i = m_ventana.documento().tipos().icono(f.tipo, 0, 0);
            else if (f.categoria == 4)
                i = "¡¡00001616LETRAS";
            else if (f.categoria == 7 || f.categoria == 1)
                i = "¡¡17001616LETRAS";
            t = formatea("\1%s", i ? i : "");
        }
        break;
    case 2:
        t = f.tabla ? f.tabla : "";
        break;
    case 3:
        t = f.padre ? f.padre : "";
        break;
    case 4:
        t = f.etiqueta ? traduce(f.etiqueta) : "";
        break;
    case 5:
        t = entero64_texto_miles(f.registros);
        // Total rows lose this colour again after the switch.
        c.color_texto = color_estado(0);
        c.alineacion = 2;
        break;
    case 6:
        // A total row shows 0 in the size column.
        t = entero64_texto_miles(f.total ? 0 : f.tamano);
        c.alineacion = 2;
        break;
    case 7:
        t = entero64_texto_miles(bytes_fila(f));
        c.alineacion = 2;
        break;
    case 8: {
        double p = 0;
        // The share is the row's bytes (records × size) as a percentage of the last row's size,
        // taken only when that last row is a total. For example, 10 records of 50 bytes against a
        // total of 2,000 give 25.00. Total rows and a total near zero show 0.
        const double todo = total.total ? static_cast<double>(total.tamano) : 0;
        if (!f.total && std::fabs(todo) >= 0.00001)
            p = static_cast<double>(f.registros) * 100.0 * static_cast<double>(f.tamano) / todo;
        t = real_texto_miles(p, 2);
        c.alineacion = 2;
        break;
    }
    default:
        return 1;
    }
    // Every cell of a total row takes the second colour, overriding the record-count colour set
    // above.
    if (f.total)
        c.color_texto = color_estado(1);
    (void)c.valor.pon_texto(t.c_str());
    return 0;
}

std::intptr_t venIFO::mensaje(Cmensaje& m)
{
    if (m.id == REJILLA_IFO && m.mensaje == WM_COMMAND) {
        if (palabra_alta(m.wparam) == VCAM_CELDA)
            return celda(*reinterpret_cast<Ccelda*>(m.lparam));
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 1000:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1001:
        muestra_ayuda("cubrel/inf.htm");
        return 0;
    default:
        return 1;
    }
}

venIFO* abre_informacion(venDOC& ventana)
{
    // Returns null when no panel opens under the key "IFO" or when the slot holds a window of
    // another type.
    ventana.abre_panel_clave("IFO", nullptr);
    return dynamic_cast<venIFO*>(ventana.panel(Cpanel_doc::informacion));
}
