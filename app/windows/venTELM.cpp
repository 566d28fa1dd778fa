/*
 * Runs the client-firm export dialog. abre builds the layout from a text description, fills it
 * from the stored Telm settings and shows it. pon_formato, guarda_ruta and comando write the
 * format, destination and zero-amount option back to those settings as the user changes them.
 * Command 1000 gathers the dialog's state into a Cexportacion_telm and hands it to exporta_telm.
 * Success or cancel only sets m_cerrado.
 */
#include "app/windows/venTELM.h"

#include "app/shell/guiones/servicios.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/mensajes.h"

namespace
{

// Icons for edit 912, indexed by output format. pon_formato falls back to entry 0 for a format
// outside 0..2.
constexpr const char* ICONO_FORMATO[] = {"¡¡01043232ICONOS32", "¡¡01023232ICONOS32",
                                         "¡¡00043232ICONOS32"};

} // namespace

venTELM::venTELM(Cpresupuesto& doc, int32_t contenido, std::vector<int32_t> seleccion)
    : m_doc(doc), m_contenido(contenido), m_seleccion(std::move(seleccion))
{
}

venTELM::~venTELM() = default;

int venTELM::abre(Hventana dueno)
{
    const std::string lineas = formatea(
        "1  S,'%s'\n"
        "1,TH  912:S,'::%s' 110:BR,'FIEBDC-3' BR,'Excel'\n"
        "1,TH  182:E,,:::40x 400:B,'::¡¡02001616LIBROS' 180:E,,:::20x 181:S,'.bc3'\n"
        "1  S,'%s'\n"
        "1,TH  922:S,'::¡¡08013232ICONOS32' 210:BR,'%s' BR,'%s'\n"
        "1  300:BC,'%s'\n"
        "1,TH  1000:PAC PCA PA\n",
        LEN("Formato de salida"), ICONO_FORMATO[0], LEN("Contenido"), LEN("Todos los capítulos"),
        LEN("Selección actual"), LEN("Incluir capítulos con importe a cero"));
    // A failed build returns 1 without showing anything; abre_exportacion_telm then deletes the
    // dialog.
    if (crea_ventana(dueno, "Pb1", "panexptelm", lineas.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, LEN("Exportación BRUX - Telm"));
    const Cajustes_telm a = lee_ajustes_telm();
    // A path naming a file gives the folder and the name; otherwise it is the folder.
    const std::string ruta = a.dirdefecto;
    // Example: "C:\obras\presu.bc3" has the last part "presu.bc3", which contains a dot. So
    // "C:\obras" goes to 182 and "presu" to 180. "C:\obras" or "presu.bc3" (no separator) goes
    // whole into 182, and the name stays empty.
    const size_t barra = ruta.find_last_of("/\\");
    const std::string ultimo = barra == std::string::npos ? ruta : ruta.substr(barra + 1);
    if (ultimo.find('.') != std::string::npos && barra != std::string::npos) {
        (void)pon_texto_id(182, ruta.substr(0, barra).c_str());
        (void)pon_texto_id(180, ultimo.substr(0, ultimo.rfind('.')).c_str());
    } else
        (void)pon_texto_id(182, ruta.c_str());
    // Sets the format radio, the extension edit and the icon from the stored format.
    pon_formato(a.formatosalida);
    (void)pon_marca_id(m_contenido == TELM_TODOS ? 210 : 211, 1);
    (void)pon_marca_id(300, a.conImpCero ? 1 : 0);
    // A nonzero result from muestra counts as success, so abre returns 0.
    return muestra() != 0 ? 0 : 1;
}

void venTELM::pon_formato(int32_t formato)
{
    // Kept so that destino and guarda_ruta use the format last chosen. TELM_NINGUNO marks no radio
    // and clears the extension.
    m_formato = formato;
    if (formato == TELM_FIEBDC || formato == TELM_EXCEL)
        (void)pon_marca_id(formato == TELM_FIEBDC ? 110 : 111, 1);
    (void)pon_texto_id(181,
                       formato == TELM_NINGUNO ? "" : formatea(".%s", extension_telm(formato)));
    (void)pon_texto_id(912,
                       formatea("::%s", ICONO_FORMATO[formato >= 0 && formato <= 2 ? formato : 0]));
}

// Example: folder "C:\obras" and name "presu" give "C:\obras\presu." followed by the
// extension_telm text of m_formato. With an empty name, only the folder is returned; guarda_ruta
// stores it, and abre later puts it back in 182 unsplit.
std::string venTELM::destino()
{
    const char* carpeta = texto_id(182);
    const std::string c = carpeta ? carpeta : "";
    const char* nombre = texto_id(180);
    const std::string n = nombre ? nombre : "";
    if (n.empty())
        return c;
    // A folder containing any '/' is joined with '/', otherwise with a backslash.
    const char sep = c.find('/') != std::string::npos ? '/' : '\\';
    return formatea("%s%c%s.%s", c.c_str(), sep, n.c_str(), extension_telm(m_formato));
}

void venTELM::guarda_ruta()
{
    // Read, change, write, so settings this method does not touch (conImpCero) keep their stored
    // values.
    Cajustes_telm a = lee_ajustes_telm();
    a.dirdefecto = destino();
    a.formatosalida = m_formato;
    graba_ajustes_telm(a);
}

int venTELM::comando(int32_t id)
{
    switch (id) {
    case 110:
    case 111:
        // Saving after a format change stores the path with the new extension.
        pon_formato(id == 110 ? TELM_FIEBDC : TELM_EXCEL);
        guarda_ruta();
        return 0;
    case 180:
        guarda_ruta();
        return 0;
    case 210:
    case 211:
        // The contents choice lives only in m_contenido and is never written to the settings.
        m_contenido = id == 210 ? TELM_TODOS : TELM_SELECCION_2;
        return 0;
    case 300: {
        Cajustes_telm a = lee_ajustes_telm();
        a.conImpCero = lee_marca_id(300) ? 1 : 0;
        graba_ajustes_telm(a);
        return 0;
    }
    case 400: {
        char camino[260];
        // The current folder is the starting point, truncated to the 259 characters that fit the
        // buffer. It is replaced only when the selection returns 0.
        std::snprintf(camino, sizeof camino, "%s", texto_id(182) ? texto_id(182) : "");
        if (selecciona_directorio(m_hwnd, LEN("Directorio destino de exportación"), camino) == 0) {
            (void)pon_texto_id(182, camino);
            guarda_ruta();
        }
        return 0;
    }
    case 1000:
        // On failure m_cerrado stays false, so the dialog stays open for a correction.
        if (exporta() != 0) {
            // The unit check has shown its own warning.
            if (m_sin_unidad.empty())
                (void)dialogo_error("%s", ultimo_error);
            return 0;
        }
        m_cerrado = true;
        return 0;
    case 1001:
        m_cerrado = true;
        return 0;
    case 1002:
        muestra_ayuda("cubrel/telm.htm");
        return 0;
    default:
        // Unhandled ids return 1, which mensaje passes back to the framework.
        return 1;
    }
}

std::intptr_t venTELM::mensaje(Cmensaje& m)
{
    if (m.mensaje == WM_ORDEN)
        return comando(m.id);
    return 1;
}

int venTELM::exporta()
{
    const char* nombre = texto_id(180);
    // A name is required: without it destino would yield only the folder.
    if (!nombre || !*nombre)
        return error_pon(LEN("Necesita especificar un nombre"));
    Cexportacion_telm e;
    e.destino = destino();
    e.formato = m_formato;
    e.contenido = m_contenido;
    e.con_cero = lee_marca_id(300) != 0;
    e.seleccion = m_seleccion;
    e.exporta_seleccion = m_exporta_seleccion;
    e.ejecuta_guion = ejecuta_guion_intercambio;
    // Cleared first, so an empty list after a failure means the error came from somewhere other
    // than the unit check.
    m_sin_unidad.clear();
    return exporta_telm(m_doc, e, &m_sin_unidad);
}

venTELM* abre_exportacion_telm(Hventana dueno, Cpresupuesto& doc, bool todos,
                               std::vector<int32_t> seleccion)
{
    // Heap-allocated; deleted here when abre fails, otherwise returned to the caller.
    auto* v = new venTELM(doc, todos ? TELM_TODOS : TELM_SELECCION, std::move(seleccion));
    if (v->abre(dueno) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}
