/*
 * Runs the project centre window of a budget window: a grid over the entries of one Ccentral
 * catalogue, each a folder or an associated file placed at an outline level. The object owns the
 * catalogue in m_central; every edit raises its modificado counter, and graba_central writes it
 * before another catalogue is read, when edit mode is toggled and in the destructor. Grid 500
 * sends WM_COMMAND requests that mensaje passes to celda for display and to cambio for activation,
 * deletion and description edits, while toolbar buttons arrive as WM_ORDEN. abre_central reuses
 * the registered window or builds one and loads the given or remembered catalogue.
 */
#include "app/windows/venCEN.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/windows/nucleo/central.h"
#include "app/windows/ordenes_obra.h"
#include "app/windows/venPRE.h"
#include "framework/core/Cadena.h"
#include "framework/core/colacion.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{
// Grid control id; cell keys are 500 plus the column number, which is how celda gets the column
// from c.clave.
constexpr std::int32_t REJILLA = 500;
// Light grey of the row-handle column: the grid's sixth background.
constexpr std::uint8_t FONDO_ASA = 60;
// Colour attributes passed to pon_atributo2 in the state column: one for CENTRAL_ACTIVO, the other
// for every other state.
constexpr std::uint8_t COLOR_ACTIVO = 3;
constexpr std::uint8_t COLOR_OTRO = 1;

// Picks a grid icon from the text after the last dot, compared with compara_texto against each
// list in turn. A name without a dot gives an empty extension and falls through to the last icon;
// "obra.qub" matches the first list.
const char* icono_archivo(const std::string& arc)
{
    const size_t p = arc.find_last_of('.');
    const std::string x = p == std::string::npos ? std::string() : arc.substr(p + 1);
    const auto es = [&](std::initializer_list<const char*> l) {
        for (const char* e : l)
            if (compara_texto(x.c_str(), e, 1) == 0)
                return true;
        return false;
    };
    if (es({"qub", "bc3"}))
        return "!!00001616ICONOS";
    if (es({"doc"}))
        return "\xA1\xA1"
               "00001616ARCHIVOS";
    if (es({"rtf", "wri"}))
        return "\xA1\xA1"
               "09021616ARCHIVOS";
    if (es({"txt"}))
        return "\xA1\xA1"
               "09011616ARCHIVOS";
    if (es({"xls"}))
        return "\xA1\xA1"
               "01001616ARCHIVOS";
    if (es({"htm"}))
        return "\xA1\xA1"
               "11021616ARCHIVOS";
    if (es({"bmp", "jpg", "gif", "png", "tif"}))
        return "\xA1\xA1"
               "10011616ARCHIVOS";
    if (es({"dwg", "dxf"}))
        return "\xA1\xA1"
               "11011616ARCHIVOS";
    if (es({"hlp"}))
        return "\xA1\xA1"
               "01041616ARCHIVOS";
    if (es({"chm"}))
        return "\xA1\xA1"
               "00041616ARCHIVOS";
    return "\xA1\xA1"
           "00021616LIBROS";
}

} // namespace

// Registers in the budget window's CEN slot; crea builds the window afterwards.
venCEN::venCEN(venPRE& ventana) : m_ventana(ventana), m_central(std::make_unique<Ccentral>())
{
    m_ventana.panel_pre(Cpanel_pre::CEN) = this;
}

// The catalogue path is stored under key "arc" plus the window number even when empty, which is
// what abre_central reads back when it opens the centre without a file.
venCEN::~venCEN()
{
    (void)inigraba("pancen", formatea("arc%d", m_ventana.numero()), m_central->archivo.c_str());
    // A modified catalogue is written on close; a failure can only be reported, because the window
    // is going away.
    if (m_central->modificado && graba_central(*m_central) != 0)
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    Cventana*& p = m_ventana.panel_pre(Cpanel_pre::CEN);
    if (p == this)
        p = nullptr;
}

int venCEN::crea()
{
    std::string l = formatea("1,TH  100:B,'%s:' 101:Sl2,,:m 102:BC,'%s'\n",
                             LEN("Central de Proyectos"), LEN("Edición"));
    l += "1  500:VCAM,,,:n::12z\n";
    l += formatea("500  '.',-1 '%s',12 '%s',-8 '%s',-6 '%s',-10 '%s',-4 '%s',-5 '%s',-4\n",
                  LEN("Descripción"), LEN("Archivo"), LEN("Clase"), LEN("Título"), LEN("Fecha"),
                  LEN("Presupuesto"), LEN("Estado"));
    // Toolbar ids 1000 to 1009 are the ones handled in mensaje; 1002, 1005, 1008 and 1009 are the
    // ones edicion enables or disables.
    l += formatea("1,Tl0,,:::1,:m  1000:PABR 1001:PNUE 1002:PASO 1003:B,'%s':'\xA1\xA1"
                  "00001616BAR1' 1004:PPRI 1005:B,'%s':'\xA1\xA1"
                  "01001616TEXTO' 1008:B,:'\xA1\xA1"
                  "06011616LIBROS' 1009:B,:'\xA1\xA1"
                  "06001616LIBROS' N,,m 1006:PC 1007:PA\n",
                  LEN("Abre"), LEN("Actualiza"));
    // The stored window name carries the budget window's number, so each budget window keeps its
    // own centre window settings.
    if (crea_ventana(nullptr, "O", formatea("pancen-%d", m_ventana.numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Central de Proyectos")).c_str());
    pon_icono("\xA1\xA1"
              "06031616ACAD",
              "\xA1\xA1"
              "06031616ACAD");
    (void)mensaje_hijo(
        1005, WM_TEXTO_TIP, 0,
        reinterpret_cast<std::intptr_t>(LEN("Conecta y actualiza el presupuesto de cada archivo")));
    (void)mensaje_hijo(1008, WM_TEXTO_TIP, 0,
                       reinterpret_cast<std::intptr_t>(LEN("Desplaza carpeta a la derecha")));
    (void)mensaje_hijo(1009, WM_TEXTO_TIP, 0,
                       reinterpret_cast<std::intptr_t>(LEN("Desplaza carpeta a la izquierda")));
    // Starts in read-only mode; edicion also does the first refresh of the grid.
    edicion(false);
    return 0;
}

int venCEN::abre_catalogo(const char* archivo)
{
    // A null or empty name keeps the current catalogue and counts as success.
    if (!archivo || !*archivo)
        return 0;
    // A failed write of the modified catalogue returns -1 before reading, so unsaved changes are
    // not overwritten.
    if (m_central->modificado && graba_central(*m_central) != 0)
        return -1;
    m_edicion = false;
    const int e = lee_central(*m_central, archivo);
    if (m_hwnd) {
        // The title shows the path relative to the public folder when arcrelativo returns one,
        // else the full path.
        const char* rel = arcrelativo(m_central->archivo.c_str(), carpeta_publica());
        pon_texto_ventana_sis(
            m_hwnd, formatea("%s - %s", m_ventana.titulo_panel(LEN("Central de Proyectos")).c_str(),
                             rel ? rel : m_central->archivo.c_str()));
        edicion(false);
    }
    // The title and grid are refreshed even if lee_central failed; its result is passed back for
    // the caller to report.
    return e;
}

void venCEN::edicion(bool si)
{
    // A write failure is shown but the mode still changes.
    if (m_central->modificado && graba_central(*m_central) != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    m_edicion = si;
    (void)pon_marca_id(102, si ? 1 : 0);
    (void)vcam_pon_modo(REJILLA, si ? 1 : 0);
    for (std::int32_t id : {1002, 1005, 1008, 1009})
        (void)habilita_hijo(id, si ? 1 : 0);
    // Refreshing adds or removes the extra empty row used in edit mode.
    refresca();
}

void venCEN::refresca()
{
    if (!m_hwnd)
        return;
    (void)pon_texto_id(101, m_central->titulo.c_str());
    const std::int32_t n = static_cast<std::int32_t>(m_central->entradas.size());
    // In edit mode the grid gets one more row than entries, the row where cambio appends a new
    // folder. The current row is kept only if it is a real entry: with 3 entries and current row 5
    // the selection goes back to 0.
    const std::int32_t actual = lista_actual(REJILLA);
    (void)lista_pon_numero(REJILLA, m_edicion ? n + 1 : n, actual >= 0 && actual < n ? actual : 0,
                           1);
    (void)repinta_hijo(REJILLA, 1);
}

int venCEN::celda(Ccelda& c)
{
    const int columna = c.clave - REJILLA;
    // Rows past the entries, including the extra edit row, show empty cells.
    if (c.fila < 0 || static_cast<size_t>(c.fila) >= m_central->entradas.size())
        return c.valor.pon_texto(""), 0;
    const Centrada_central& e = m_central->entradas[static_cast<size_t>(c.fila)];
    std::string t;
    std::uint8_t color = 0;
    switch (columna) {
    case 1:
        color = FONDO_ASA;
        break;
    case 2: {
        // Entries without a file are folders whose icon follows the abi flag that activating the
        // row toggles; file entries take their icon from the extension.
        const char* icono = e.arc.empty() ? (e.abi ? "\xA1\xA1"
                                                     "02001616LIBROS"
                                                   : "\xA1\xA1"
                                                     "02011616LIBROS")
                                          : icono_archivo(e.arc);
        // Indents four spaces per level above 1, so level 3 gets 8 spaces; \1 separates the text
        // from its icon. The shift orders keep levels between 1 and 7.
        t = formatea("%s%s\1%s", std::string(static_cast<size_t>(e.niv - 1) * 4, ' ').c_str(),
                     e.des.c_str(), icono);
        c.alineacion = 0;
        break;
    }
    case 3:
        t = e.arc;
        break;
    case 4:
        t = e.cla;
        break;
    case 5:
        t = e.res;
        break;
    case 6:
        t = e.fec ? fecha_texto(e.fec) : "";
        break;
    case 7:
        // Amount and state are shown only for file entries; the amount is right-aligned with two
        // decimals.
        if (!e.arc.empty())
            t = real_texto_miles(e.pre, 2);
        c.alineacion = 2;
        break;
    case 8:
        if (!e.arc.empty()) {
            t = texto_estado_central(e.est);
            color = e.est == CENTRAL_ACTIVO ? COLOR_ACTIVO : COLOR_OTRO;
        }
        break;
    default:
        break;
    }
    (void)c.valor.pon_texto(t.c_str());
    if (color)
        c.valor.pon_atributo2(color);
    return 0;
}

int venCEN::cambio(Ccambio_celda& c)
{
    auto& v = m_central->entradas;
    const std::int32_t n = static_cast<std::int32_t>(v.size());
    // Activating a row opens a file entry or opens or closes a folder. This works outside edit
    // mode as well, and it always returns 1.
    if (c.columna == VCAM_ACTIVA) {
        if (c.fila >= 0 && c.fila < n) {
            Centrada_central& e = v[static_cast<size_t>(c.fila)];
            if (!e.arc.empty())
                (void)abre_entrada(c.fila);
            else {
                e.abi = e.abi ? 0 : 1;
                m_central->modificado++;
                refresca();
            }
        }
        return 1;
    }
    if (c.columna == VCAM_ELIMINA) {
        // Deletion needs edit mode and a real row; a declined confirmation leaves the catalogue
        // unchanged.
        if (!m_edicion || c.fila < 0 || c.fila >= n)
            return 1;
        const Centrada_central& e = v[static_cast<size_t>(c.fila)];
        const bool archivo = !e.arc.empty();
        const std::string texto =
            archivo ? formatea("%s\n%s\n(%s \xB7 %s)", LEN("Quiere eliminar la asociación"),
                               e.des.c_str(), e.arc.c_str(), e.res.c_str())
                    : formatea("%s\n%s\n(%s)", LEN("Quiere eliminar la carpeta"), e.des.c_str(),
                               e.res.c_str());
        if (persona().mensaje(Ctipo_mensaje::pregunta,
                              archivo ? LEN("Eliminar asociación") : LEN("Eliminar carpeta"),
                              texto.c_str()) != 0)
            return 1;
        v.erase(v.begin() + c.fila);
        m_central->modificado++;
        refresca();
        return 1;
    }
    // Beyond activation and deletion, only the description column can be edited, in edit mode, on
    // a real row or on the extra row n.
    if (!m_edicion || c.columna != REJILLA + 2 || c.fila < 0 || c.fila > n)
        return 1;
    std::string t = c.texto ? c.texto : "";
    const size_t a = t.find_first_not_of(' ');
    // Leading and trailing spaces are cut; a text of only spaces becomes an empty description.
    t = a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
    if (c.fila == n) {
        Centrada_central e;
        e.abi = 1;
        e.des = t;
        // A new folder takes the level of the last entry, or 1 in an empty catalogue, and starts
        // with abi set.
        e.niv = n > 0 ? v.back().niv : 1;
        v.push_back(std::move(e));
    } else {
        v[static_cast<size_t>(c.fila)].des = t;
    }
    m_central->modificado++;
    refresca();
    return 0;
}

int venCEN::abre_entrada(std::int32_t fila)
{
    // Rows out of range and folder rows open nothing and return 0.
    if (fila < 0 || static_cast<size_t>(fila) >= m_central->entradas.size())
        return 0;
    const Centrada_central& e = m_central->entradas[static_cast<size_t>(fila)];
    const std::string ruta = ruta_entrada(*m_central, e);
    if (e.arc.empty())
        return 0;
    // A missing file is reported here, so the caller can ignore the result.
    if (!std::filesystem::exists(ruta)) {
        (void)dialogo_error("%s\n(%s)", LEN("No existe el archivo"), ruta.c_str());
        return 1;
    }
    const size_t p = ruta.find_last_of('.');
    // A .qub project opens in the budget window, which then gets the focus; any other file goes to
    // abre_documento.
    if (p != std::string::npos && compara_texto(ruta.c_str() + p + 1, "qub", 1) == 0) {
        if (m_ventana.abre_archivo(ruta.c_str(), "") != 0)
            return dialogo_error_cad(Cadena(ultimo_error)), 1;
        pon_foco(m_ventana.m_hwnd);
        return 0;
    }
    return abre_documento(ruta.c_str());
}

std::intptr_t venCEN::mensaje(Cmensaje& m)
{
    if (m.id == REJILLA && m.mensaje == WM_COMMAND && m.lparam) {
        // The high word of wparam tells a cell display request from a cell change; other grid
        // notifications return 1.
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return celda(*reinterpret_cast<Ccelda*>(m.lparam));
        if (codigo == VCAM_CAMBIO)
            return cambio(*reinterpret_cast<Ccambio_celda*>(m.lparam));
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    // The catalogue filter used by the open and new orders.
    const std::string filtro = formatea("%s (*.quc)|*.quc|", LEN("Archivos"));
    switch (m.id) {
    case 100: {
        char t[256] = {};
        // The title is edited in a fixed 256-byte buffer, so a longer title is cut by snprintf; a
        // cancelled prompt leaves it unchanged.
        std::snprintf(t, sizeof t, "%s", m_central->titulo.c_str());
        if (pregunta_texto(m_hwnd, LEN("Central de Proyectos"),
                           LEN("Denominación de la Central de Proyectos"), t) == 0) {
            m_central->titulo = t;
            m_central->modificado++;
            refresca();
        }
        return 0;
    }
    case 102:
        edicion(lee_marca_id(102) != 0);
        return 0;
    case 1000:
    case 1001: {
        char archivo[1024] = {};
        const int r =
            m.id == 1000 ? dialogo_abrir(m_hwnd, LEN("Abre Central de Proyectos"), filtro.c_str(),
                                         nullptr, archivo, sizeof archivo, nullptr, false)
                         : dialogo_grabar(m_hwnd, LEN("Nueva Central de Proyectos"), filtro.c_str(),
                                          nullptr, archivo, sizeof archivo, nullptr);
        if (r != 0 || !*archivo)
            return 0;
        // A new catalogue: the current one is written if modified, replaced by an empty Ccentral
        // with the chosen name and written, and then read back by abre_catalogo like an opened
        // one.
        if (m.id == 1001) {
            if (m_central->modificado && graba_central(*m_central) != 0)
                return dialogo_error_cad(Cadena(ultimo_error)), 0;
            *m_central = Ccentral();
            m_central->archivo = archivo;
            if (graba_central(*m_central) != 0)
                return dialogo_error_cad(Cadena(ultimo_error)), 0;
        }
        if (abre_catalogo(archivo) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    }
    case 1002: {
        Clistex lista;
        const std::string f = formatea("%s (*.qub)|*.qub|", LEN("Archivos Cubrel"));
        // Several project files can be picked at once; agrega_archivos places them at the current
        // grid row.
        if (dialogo_abrir_varios(m_hwnd, LEN("Asocia Proyectos"), f.c_str(), nullptr, lista,
                                 nullptr) != 0)
            return 0;
        std::vector<std::string> archivos;
        for (int i = 0; i < lista.numero(); ++i)
            archivos.emplace_back(lista.texto(i));
        (void)agrega_archivos(*m_central, archivos, lista_actual(REJILLA));
        refresca();
        return 0;
    }
    case 1003:
        (void)abre_entrada(lista_actual(REJILLA));
        return 0;
    case 1004:
        (void)m_ventana.imprime_informes(this, "cen*", nullptr);
        return 0;
    case 1005:
        // Updates the snapshot of every entry, from 0 to the entry count.
        actualiza_central(*m_central, 0, m_central->entradas.size());
        refresca();
        return 0;
    case 1006:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/cen.htm");
        return 0;
    case 1008:
    case 1009: {
        const std::int32_t f = lista_actual(REJILLA);
        if (f < 0 || static_cast<size_t>(f) >= m_central->entradas.size())
            return 0;
        Centrada_central& e = m_central->entradas[static_cast<size_t>(f)];
        // 1008 moves the current entry one level deeper and 1009 one level up; a result outside 1
        // to 7 is ignored, so level 7 with 1008 stays at 7.
        const std::int32_t niv = e.niv + (m.id == 1008 ? 1 : -1);
        if (niv >= 1 && niv <= 7) {
            e.niv = niv;
            m_central->modificado++;
            refresca();
        }
        return 0;
    }
    default:
        return 1;
    }
}

venCEN* abre_central(venPRE& ventana, const char* archivo)
{
    // Clearing the error text first means a later dialog shows only errors from this call.
    ultimo_error[0] = 0;
    if (auto* v = dynamic_cast<venCEN*>(ventana.panel_pre(Cpanel_pre::CEN))) {
        // An open centre window loads the given file into itself and is brought to the front; read
        // errors are shown but the window is still returned.
        if (archivo && *archivo && v->abre_catalogo(archivo) != 0)
            (void)v->dialogo_error_cad(Cadena(ultimo_error));
        muestra_ventana_sis(v->m_hwnd, true, true);
        return v;
    }
    auto* v = new venCEN(ventana); // the window deletes itself when it closes
    if (v->crea() != 0) {
        delete v;
        return nullptr;
    }
    // Without a file argument, the catalogue remembered for this budget window's number is opened;
    // an empty remembered name opens nothing.
    const std::string inicial =
        archivo && *archivo
            ? std::string(archivo)
            : std::string(inilee("pancen", formatea("arc%d", ventana.numero()), ""));
    if (v->abre_catalogo(inicial.c_str()) != 0)
        (void)v->dialogo_error_cad(Cadena(ultimo_error));
    // Shows the window with this default geometry text.
    muestra_ventana_obra(*v, "60 60 980 460");
    return v;
}
