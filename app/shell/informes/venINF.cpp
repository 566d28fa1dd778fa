/*
 * Runs the reports catalogue window and its favourites mode. The grid (control 500) shows an
 * outline of folders and reports held in m_entradas. carga reads the catalogue or favourites index
 * into m_entradas, rehace_filas maps each visible grid row to an entry index in m_filas, and celda
 * paints each cell through that mapping. Edits to descriptions, codes, levels and icons set
 * m_indice_cambiado, and folder toggles set m_estados_cambiados; guarda writes these back, and
 * carga and the destructor call it first so pending edits are written out. A file-level map keyed
 * by (document number, mode) keeps one window per key, which abre_catalogo_informes reuses and the
 * destructor removes.
 */
#include "app/shell/informes/venINF.h"

#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include <unistd.h>

#include "app/shell/informes/venINFPAR.h"
#include "app/shell/informes/venINFPRO.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/regini.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/impcnf.h"
#include "framework/ui/interfaces.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Control id of the grid. Its columns are addressed as LISTA_INF+1 to +3 (sign or icon,
// description, code) in celda and mensaje.
constexpr int32_t LISTA_INF = 500;

// Registry of open windows keyed by (numero, favoritos). It is a function-local static, so it is
// built on first use. abre_catalogo_informes adds to it and the destructor removes from it.
std::map<std::pair<int, bool>, venINF*>& abiertos_inf()
{
    static std::map<std::pair<int, bool>, venINF*> m;
    return m;
}

// Joins the folder and the index file name, adding '/' unless the folder is empty or already ends
// in one. For example, "inf" gives "inf/" followed by the favourites or catalogue index name.
std::string ruta_indice(const std::string& carpeta, bool favoritos)
{
    std::string r = carpeta;
    if (!r.empty() && r.back() != '/')
        r += '/';
    return r + (favoritos ? INDICE_FAVORITOS : INDICE_CATALOGO);
}

} // namespace

venINF::venINF(Cimpresion_informes c, bool favoritos, int numero)
    : m_c(std::move(c)), m_favoritos(favoritos), m_numero(numero)
{
    m_iconos.pon("LIBROS", 16);
}

// Pending edits are saved first and save errors are ignored. Then the print configuration dialog,
// if it is still a window, and the child windows are destroyed.
venINF::~venINF()
{
    (void)guarda();
    if (m_configuracion && ::es_ventana(m_configuracion))
        (void)::destruye_ventana(m_configuracion);
    delete m_parametros;
    delete m_programa;
    // Pops from the back instead of iterating, because each deletion shrinks m_otros while the
    // loop runs.
    while (!m_otros.empty())
        delete m_otros.back(); // each takes itself out of the list
    auto& a = abiertos_inf();
    const auto i = a.find({m_numero, m_favoritos});
    // Erases only when the map still points at this object. A window whose abre failed was never
    // registered, so deleting it leaves another window under the same key in place.
    if (i != a.end() && i->second == this)
        a.erase(i);
}

bool venINF::escribible() const
{
    // Checks write permission on the UTF-8 path with access(W_OK).
    return ::access(a_utf8(m_c.carpeta).c_str(), W_OK) == 0;
}

int venINF::abre(Hventana dueno)
{
    // Builds the window description in the framework's layout text. The ids in it (500 grid, 210
    // to 232 fields, 214/215 favourites buttons, the button row from 1000) are the ones mensaje
    // and variables_tecleadas handle.
    std::string l = "1 900:T\n";
    l += "900  500:VCAMf,,:::56x,:::16Z\n";
    l += formatea("500  '%s',4 '%s',-40 '%s',-14\n", "", LEN("Descripción"), LEN("Código"));
    l += formatea("1,TH  S,'%s' 210:E,,:::12x S,'%s' 212:E,,:::12x", LEN("Código raíz"),
                  LEN("Máscara de códigos"));
    // The add-to-favourites button exists only in the catalogue; the remove button appears in both
    // modes.
    if (!m_favoritos)
        l += formatea(" 214:B,'+'::'%s'", LEN("Agrega a Informes Favoritos"));
    l += formatea(" 215:B,'-'::'%s'\n", LEN("Elimina de Informes Favoritos"));
    l += formatea("1,TH  S,'%s' 220:E,,:::12x S,'%s' 222:E,,:::12x\n", LEN("Fecha Inicial"),
                  LEN("Fecha Final"));
    l += formatea("1,TH  S,'%s' 230:E,,:::6x S,'%s' 232:E,,:::10x\n", LEN("Número primera página"),
                  LEN("Páginas a imprimir (n-n)"));
    l += formatea("1,Tl0,,:::1,1:m  1000:B,'%s' B,'%s...' B,'PDF'::'%s' B,'RTF'::'%s' "
                  "B,'%s...' B,'%s...'::'%s' B,'%s' B,'%s' B,'<'::'%s' B,'>'::'%s'",
                  LEN("Preliminar"), LEN("Impresora"),
                  LEN("Crea un archivo PDF que permite enviar, visualizar e imprimir el informe"),
                  LEN("Crea un archivo RTF para poder ser usado en cualquier procesador de textos"),
                  LEN("Configura impresora"), LEN("Parámetros/Programa"),
                  LEN("Parámetros del informe, con CTRL Programa de informe"), LEN("Cierra"),
                  LEN("Ayuda"), LEN("Desplaza carpeta a la izquierda"),
                  LEN("Desplaza carpeta a la derecha"));
    // This catalogue-only button takes the id after 1009. The icon button carries an explicit
    // 1011, so mensaje finds it whether or not this button is present.
    if (!m_favoritos)
        l += formatea(" B,'%s'", LEN("Cambio de directorio"));
    l += formatea(" 1011:B,'%s'", LEN("Cambio de icono"));
    l += "\n";
    // Catalogue windows are named by document number, so numero 3 gives "panimp-3". The favourites
    // window uses its caption.
    const std::string nombre =
        m_favoritos ? std::string(LEN("Informes Favoritos")) : formatea("panimp-%d", m_numero);
    // Returns 1 without registering anything; the caller deletes the object.
    if (crea_ventana(dueno, "O", nombre.c_str(), l.c_str(), 4) != 0)
        return 1;
    pon_icono("\xA1\xA1"
              "01011616BAR1",
              "\xA1\xA1"
              "01011616BAR1");
    // PDF and RTF files go where the person chooses or to the temporary folder, never into
    // the reports folder, which may be read-only: both stay available.
    carga();
    muestra();
    // Wide enough for the captions of its row of buttons.
    if (QWidget* w = widget_ventana(m_hwnd); w && (w->width() < 900 || w->height() < 420))
        mueve(w->x(), w->y(), std::max(w->width(), 980), std::max(w->height(), 520), true, true);
    return 0;
}

void venINF::pon_titulo()
{
    const char* modo = m_favoritos ? LEN("Informes Favoritos") : LEN("Informes y procedimientos");
    pon_texto_ventana_sis(m_hwnd, formatea("%s - %s", modo, m_c.carpeta.c_str()));
}

void venINF::carga()
{
    (void)guarda();
    std::vector<Centrada_informe> e;
    const int r = m_favoritos ? carga_favoritos(m_c.carpeta.c_str(), e)
                              : carga_catalogo(m_c.carpeta.c_str(), e);
    // When loading fails, the previous entries stay and the error is shown.
    if (r != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    else
        m_entradas = std::move(e);
    // Only the catalogue needs the favourites list, for its marks; errors there are ignored.
    if (!m_favoritos)
        (void)carga_favoritos(m_c.carpeta.c_str(), m_lista_favoritos);
    rehace_filas();
    pon_titulo();
}

// Returns 0, the result of saving the folder states, or -1 when the index write fails (which
// overrides the states result).
int venINF::guarda()
{
    int r = 0;
    // Folder states are written only in catalogue mode. In favourites mode the flag is neither
    // saved nor cleared.
    if (m_estados_cambiados && !m_favoritos) {
        r = graba_estados_carpetas(m_c.carpeta.c_str(), m_entradas);
        m_estados_cambiados = false;
    }
    if (m_indice_cambiado) {
        // Clearing the flag before writing means a failed write is reported once and not retried
        // until another edit.
        m_indice_cambiado = false;
        if (graba_indice_informes(ruta_indice(m_c.carpeta, m_favoritos).c_str(), m_entradas,
                                  m_favoritos) != 0)
            r = -1;
    }
    return r;
}

void venINF::rehace_filas()
{
    // Remembers the entry under the current row so the selection can follow it. With no valid
    // current row this is entry 0.
    const int32_t actual = lista_actual(LISTA_INF);
    const size_t antes = actual >= 0 && static_cast<size_t>(actual) < m_filas.size()
                             ? m_filas[static_cast<size_t>(actual)]
                             : 0;
    m_filas.clear();
    int32_t oculta_desde = -1; // level of a collapsed folder whose contents are hidden
    for (size_t i = 0; i < m_entradas.size(); ++i) {
        const Centrada_informe& e = m_entradas[i];
        // Level 0 counts as level 1 for collapsing.
        const int32_t nivel = std::max(e.nivel, 1);
        // Example: a collapsed folder at level 1 hides the entries at level 2 or deeper and any
        // level-0 report after it. The next level-1 entry, or a level-0 folder, ends the hiding
        // and is shown.
        if (oculta_desde >= 0) {
            // Reports added from the folder (level 0) belong to the folder above them.
            if (nivel > oculta_desde || (e.nivel == 0 && !e.carpeta()))
                continue;
            oculta_desde = -1;
        }
        m_filas.push_back(i);
        // Only folders with estado 0 collapse, and only in the catalogue, so the favourites window
        // always shows every entry.
        if (e.carpeta() && e.estado == 0 && !m_favoritos)
            oculta_desde = nivel;
    }
    int32_t fila = 0;
    // Matches by entry index, so after an insert or erase the row follows whatever entry now has
    // that index. An entry that is hidden or gone gives row 0.
    for (size_t k = 0; k < m_filas.size(); ++k)
        if (m_filas[k] == antes)
            fila = static_cast<int32_t>(k);
    // Before the window exists, only m_filas is rebuilt.
    if (m_hwnd) {
        lista_pon_numero(LISTA_INF, static_cast<int32_t>(m_filas.size()), fila, 0);
        repinta_hijo(LISTA_INF, 1);
    }
}

int32_t venINF::nivel_visible(size_t i) const
{
    // A report added from the folder sits at the level of the entry above it (inside the
    // folder above).
    for (size_t k = i + 1; k-- > 0;) {
        const Centrada_informe& e = m_entradas[k];
        if (e.nivel > 0)
            return k == i ? e.nivel : (e.carpeta() ? e.nivel + 1 : e.nivel);
    }
    return 1;
}

void venINF::celda(Ccelda& c)
{
    // Paint requests for rows outside m_filas are ignored.
    if (c.fila < 0 || static_cast<size_t>(c.fila) >= m_filas.size())
        return;
    const Centrada_informe& e = m_entradas[m_filas[static_cast<size_t>(c.fila)]];
    switch (c.clave - LISTA_INF) {
    case 1:
        // An entry given an icon shows it; the others keep their folder sign.
        if (e.icono > 0 && c.dc) {
            // When no reference exists for the number, nothing is drawn, but the cell text is
            // still cleared.
            if (const char* ref = m_iconos.referencia(e.icono)) {
                const Crec r(c.izq, c.sup, c.der, c.inf);
                (void)c.dc->icono_rect(r, ref, 1, 1, nullptr, 0);
            }
            c.valor.pon_texto("");
            break;
        }
        // "+" marks a collapsed folder (estado 0) and "-" an expanded one.
        c.valor.pon_texto(e.carpeta() ? (e.estado == 0 ? "+" : "-") : "");
        break;
    case 2: {
        // Indents three spaces per level above 1, so level 3 gets 6 spaces. nivel_visible never
        // returns less than 1.
        std::string t(
            static_cast<size_t>(nivel_visible(m_filas[static_cast<size_t>(c.fila)]) - 1) * 3, ' ');
        t += traduce_descripcion(e.descripcion);
        // In the catalogue the favourites carry a sign.
        if (!m_favoritos && !e.carpeta() &&
            std::any_of(m_lista_favoritos.begin(), m_lista_favoritos.end(),
                        [&](const Centrada_informe& f) { return f.codigo == e.codigo; }))
            t += "  \x95";
        c.valor.pon_texto(t.c_str());
        break;
    }
    case 3:
        c.valor.pon_texto(e.codigo.c_str());
        break;
    default:
        break;
    }
}

std::vector<size_t> venINF::seleccion()
{
    std::vector<size_t> r;
    // The grid's selected rows in row order; without a selection, the current row.
    auto* l = static_cast<Cinterfaz_lista*>(interfaz_id(LISTA_INF, "L"));
    const Clis* s = l ? l->seleccion() : nullptr;
    std::vector<int32_t> filas;
    for (int32_t i = 0; s && i < s->numero(); ++i)
        filas.push_back(*static_cast<const int32_t*>(s->elemento(i)));
    if (filas.size() < 2) { // one selected row is the current one
        filas.clear();
        filas.push_back(lista_primera_seleccion(LISTA_INF));
    }
    // Sorting rows also sorts the entry indexes, since m_filas is ascending. Rows out of range,
    // such as -1 when there is no current row, are dropped, so the result may be empty.
    std::sort(filas.begin(), filas.end());
    for (int32_t f : filas)
        if (f >= 0 && static_cast<size_t>(f) < m_filas.size())
            r.push_back(m_filas[static_cast<size_t>(f)]);
    return r;
}

void venINF::selecciona(size_t entrada)
{
    // A hidden entry has no row, and the current row then stays where it was.
    for (size_t k = 0; k < m_filas.size(); ++k)
        if (m_filas[k] == entrada)
            lista_pon_actual(LISTA_INF, static_cast<int32_t>(k));
}

bool venINF::avanza(int paso)
{
    const std::vector<size_t> s = seleccion();
    // k is the row of the first selected entry, or -1 with no selection. In that case paso +1
    // starts at row 0, and paso -1 starts at -2 and returns false at once.
    int64_t k = -1;
    for (size_t i = 0; i < m_filas.size() && !s.empty(); ++i)
        if (m_filas[i] == s[0])
            k = static_cast<int64_t>(i);
    // Folders are skipped. For example, with rows [folder, report, folder, report], current row 1
    // and paso 1, the search lands on row 3.
    for (int64_t i = k + paso; i >= 0 && i < static_cast<int64_t>(m_filas.size()); i += paso)
        if (!m_entradas[m_filas[static_cast<size_t>(i)]].carpeta()) {
            lista_pon_actual(LISTA_INF, static_cast<int32_t>(i));
            return true;
        }
    return false;
}

bool venINF::orden_hija(int32_t id, const std::function<void()>& carga, int& r)
{
    r = 0;
    switch (id) {
    case 1000:
    case 1001:
        // The child reloads only when the selection actually moved.
        if (avanza(id == 1000 ? 1 : -1))
            carga();
        return true;
    case 1002: {
        // The copy becomes the selection and is shown in the window.
        const std::vector<size_t> s = seleccion();
        if (s.empty())
            return true;
        r = copia(s.front());
        if (r == 0)
            carga();
        // A cancelled copy (1) reaches the caller as 0, so no error is shown.
        r = r < 0 ? r : 0;
        return true;
    }
    case 1004:
    case 1005:
        // Prints or previews each selected entry separately; only the last result reaches r.
        for (size_t i : seleccion())
            r = imprime(static_cast<int32_t>(i), id == 1004 ? 0 : 1);
        return true;
    default:
        return false;
    }
}

Cvariables_informe venINF::variables()
{
    return variables_tecleadas(*this);
}

Cvariables_informe variables_tecleadas(Cventana& ventana)
{
    Cvariables_informe v;
    auto t = [&ventana](int32_t id) {
        const char* x = ventana.texto_id(id);
        // A missing field text reads as an empty string.
        return std::string(x ? x : "");
    };
    v.raiz = t(210);
    v.mascara = t(212);
    v.fecini = t(220);
    v.fecfin = t(222);
    v.pagact = t(230);
    v.paginas = t(232);
    return v;
}

void escribe_periodo(Cventana& ventana, int32_t id)
{
    const char* t = ventana.texto_id(id);
    int32_t inicio = 0, fin = 0;
    // Acts only when lee_periodo recognises the text. The dates are integers packed as year*10000
    // + month*100 + day and are written day/month/year without zero padding.
    if (t && lee_periodo(t, inicio, fin)) {
        const auto fecha = [](int32_t f) {
            return formatea("%d/%d/%d", f % 100, f / 100 % 100, f / 10000);
        };
        ventana.pon_texto_id(id, fecha(inicio));
        if (id == 220)
            ventana.pon_texto_id(222, fecha(fin));
    }
}

int venINF::imprime(int32_t entrada, int destino)
{
    // A non-negative entrada prints that entry alone and ignores the selection.
    std::vector<size_t> sel =
        entrada >= 0 ? std::vector<size_t>{static_cast<size_t>(entrada)} : seleccion();
    if (sel.empty())
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    std::vector<std::string> codigos;
    for (size_t i : sel) {
        const Centrada_informe& e = m_entradas[i];
        // A single folder anywhere in the selection stops the whole print before anything is
        // printed.
        if (e.carpeta())
            return error_mensaje("%s\n(%s)", LEN("No se pueden seleccionar carpetas al imprimir"),
                                 e.descripcion.c_str());
        codigos.push_back(e.codigo);
    }
    return imprime_informes(m_c, codigos, preludio_catalogo(destino, variables()));
}

void venINF::cambia_favoritos(bool agrega)
{
    std::vector<Centrada_informe> sel;
    for (size_t i : seleccion())
        sel.push_back(m_entradas[i]);
    int n = 0;
    // n receives the number of entries added or removed. On failure the lists stay as they were
    // and the error is shown.
    const int r = agrega ? agrega_favoritos(m_c.carpeta.c_str(), sel, n)
                         : elimina_favoritos(m_c.carpeta.c_str(), sel, n);
    if (r != 0) {
        (void)dialogo_error_cad(Cadena(ultimo_error));
        return;
    }
    (void)carga_favoritos(m_c.carpeta.c_str(), m_lista_favoritos);
    if (m_favoritos)
        carga();
    // Looks for the other-mode window of the same document. When this is the catalogue and the
    // favourites window is open, that window is reloaded instead of showing a message. A message
    // is shown when removing, whatever n is, and when adding only if n is above 0.
    auto a = abiertos_inf().find({m_numero, !m_favoritos});
    if (a != abiertos_inf().end() && a->second->m_favoritos) {
        a->second->carga();
    } else if (agrega ? n > 0 : true) {
        (void)persona().mensaje(
            Ctipo_mensaje::informa, LEN("Informes favoritos"),
            agrega ? LEN("Informes seleccionados agregados a la lista de Favoritos")
                   : (n > 0 ? LEN("Informes seleccionados eliminados de la lista de Favoritos")
                            : LEN("No existe ningun informe seleccionado en la lista de Informes "
                                  "Favoritos")));
    }
    // Repaints for the favourite marks.
    repinta_hijo(LISTA_INF, 1);
}

void venINF::desplaza(int paso)
{
    for (size_t i : seleccion()) {
        Centrada_informe& e = m_entradas[i];
        // Level 0 counts as 1 and no level drops below 1. For example, level 0 with paso -1 stays
        // 1, and with paso +1 becomes 2. The index is written later by guarda.
        e.nivel = std::max(1, std::max(e.nivel, 1) + paso);
        m_indice_cambiado = true;
    }
    rehace_filas();
}

void venINF::abre_parametros()
{
    // Created once, and left null if abre fails. It is reloaded on each call so it shows the
    // current selection.
    if (!m_parametros) {
        m_parametros = new venINFPAR(*this);
        if (m_parametros->abre(m_hwnd) != 0) {
            delete m_parametros;
            m_parametros = nullptr;
            return;
        }
    }
    m_parametros->carga();
    muestra_ventana_sis(m_parametros->m_hwnd, true, true);
}

void venINF::abre_programa()
{
    if (!m_programa) {
        m_programa = new venINFPRO(*this, false);
        if (m_programa->abre(m_hwnd) != 0) {
            delete m_programa;
            m_programa = nullptr;
            return;
        }
    }
    m_programa->carga();
    muestra_ventana_sis(m_programa->m_hwnd, true, true);
}

void venINF::pon_descripcion(const std::string& codigo, const std::string& descripcion)
{
    // Every entry with that code is updated. The index is marked changed only when the text really
    // differs.
    for (Centrada_informe& e : m_entradas)
        if (e.codigo == codigo && e.descripcion != descripcion) {
            e.descripcion = descripcion;
            m_indice_cambiado = true;
        }
    repinta_hijo(LISTA_INF, 1);
}

namespace
{

std::string ruta_xjs(const std::string& carpeta, const std::string& codigo)
{
    std::string r = carpeta;
    if (!r.empty() && r.back() != '/')
        r += '/';
    // For example, "inf" and code "A1" give "inf/A1.xjs".
    return r + codigo + ".xjs";
}

bool existe_inf(const std::string& ruta)
{
    std::error_code e;
    // The error_code overload means a failed check reads as "not there" instead of throwing.
    return std::filesystem::exists(a_utf8(ruta), e);
}

} // namespace

int venINF::elimina(size_t i)
{
    if (i >= m_entradas.size())
        return 0;
    // Copied by value, because the entry is erased below while its fields are still in use.
    const Centrada_informe e = m_entradas[i];
    const int b =
        e.carpeta()
            ? persona().mensaje(
                  Ctipo_mensaje::pregunta, LEN("Eliminar carpeta"),
                  formatea("%s\n(%s)", LEN("Quiere eliminar la carpeta"), e.descripcion.c_str()))
            : persona().mensaje(Ctipo_mensaje::pregunta, LEN("Eliminar informe"),
                                formatea("%s\n(%s \xB7 %s)", LEN("Quiere eliminar el informe"),
                                         e.codigo.c_str(), e.descripcion.c_str()));
    // Any answer other than 0 counts as declined.
    if (b != 0)
        return 1;
    if (!e.carpeta()) {
        std::error_code x;
        // remove returns false without an error when the file is already missing, so only a real
        // error keeps the entry. Folders have no file.
        if (!std::filesystem::remove(a_utf8(ruta_xjs(m_c.carpeta, e.codigo)), x) && x)
            return error_mensaje("%s (%s)", LEN("No se puede eliminar el archivo"),
                                 e.codigo.c_str());
    }
    m_entradas.erase(m_entradas.begin() + static_cast<std::ptrdiff_t>(i));
    m_indice_cambiado = true;
    rehace_filas();
    return 0;
}

int venINF::cambia_descripcion(size_t i, const std::string& texto)
{
    if (i >= m_entradas.size())
        return 0;
    Centrada_informe& e = m_entradas[i];
    if (!e.carpeta()) {
        const std::string ruta = ruta_xjs(m_c.carpeta, e.codigo);
        Clis bytes(1);
        if (arclee(ruta.c_str(), bytes) != 0)
            return -1;
        std::string t(bytes.texto(), static_cast<size_t>(bytes.numero()));
        // Drops an existing "////" first line together with its line end. For example, "////
        // Old\r\nbody" becomes "body", and then "//// New\r\nbody". If reading or writing fails,
        // the entry keeps its old description.
        if (t.rfind("////", 0) == 0) {
            const size_t fin = t.find('\n');
            t.erase(0, fin == std::string::npos ? t.size() : fin + 1);
        }
        t = formatea("//// %s\r\n", texto.c_str()) + t;
        if (arcgraba_bytes(ruta.c_str(), t.data(), static_cast<int64_t>(t.size())) != 0)
            return -1;
    }
    e.descripcion = texto;
    m_indice_cambiado = true;
    repinta_hijo(LISTA_INF, 1);
    return 0;
}

int venINF::cambia_codigo(size_t i, const std::string& codigo)
{
    if (i >= m_entradas.size())
        return 0;
    Centrada_informe& e = m_entradas[i];
    // An empty code changes nothing for a folder but is refused for a report.
    if (codigo.empty()) {
        if (e.carpeta())
            return 0;
        return error_mensaje("%s", LEN("No se puede eliminar el código de un informe"));
    }
    // Separators and dot names are refused, so the code names a file directly inside the reports
    // folder.
    if (codigo.find_first_of("/\\") != std::string::npos || codigo == "." || codigo == "..")
        return error_mensaje("%s (%s)", LEN("Código incorrecto"), codigo.c_str());
    const std::string nueva = ruta_xjs(m_c.carpeta, codigo);
    if (existe_inf(nueva))
        return error_mensaje("%s (%s)", LEN("Código existente"), codigo.c_str());
    // A folder given a code gets an empty program file and estado -1.
    if (e.carpeta()) {
        if (arcgraba_bytes(nueva.c_str(), "", 0) != 0)
            return -1;
        e.estado = -1;
    } else {
        std::error_code x;
        std::filesystem::rename(a_utf8(ruta_xjs(m_c.carpeta, e.codigo)), a_utf8(nueva), x);
        if (x)
            return error_mensaje("%s (%s)", LEN("No se puede renombrar el archivo"),
                                 e.codigo.c_str());
    }
    e.codigo = codigo;
    m_indice_cambiado = true;
    rehace_filas();
    return 0;
}

int venINF::copia(size_t entrada)
{
    if (entrada >= m_entradas.size() || m_entradas[entrada].carpeta())
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    const Centrada_informe original = m_entradas[entrada];
    char texto[256] = {};
    // The code is prefilled, truncated to 255 bytes if longer.
    std::snprintf(texto, sizeof texto, "%s", original.codigo.c_str());
    if (pregunta_texto(m_hwnd, LEN("Copia de informe"), LEN("Código del nuevo informe"), texto) !=
        0)
        return 1;
    std::string codigo = texto;
    // Trims spaces and tabs, so "  A2 " becomes "A2". When the text is all blanks, the first erase
    // empties it and npos+1 wraps to 0, making the second erase a no-op.
    codigo.erase(0, codigo.find_first_not_of(" \t"));
    codigo.erase(codigo.find_last_not_of(" \t") + 1);
    if (codigo.empty())
        return 1;
    if (codigo.find_first_of("/\\") != std::string::npos || codigo == "." || codigo == "..")
        return error_mensaje("%s (%s)", LEN("Código incorrecto"), codigo.c_str());
    const std::string nueva = ruta_xjs(m_c.carpeta, codigo);
    if (existe_inf(nueva))
        return error_mensaje("%s (%s)", LEN("Código existente"), codigo.c_str());
    std::error_code x;
    std::filesystem::copy_file(a_utf8(ruta_xjs(m_c.carpeta, original.codigo)), a_utf8(nueva), x);
    if (x)
        return error_mensaje("%s (%s)", LEN("No se puede copiar el archivo"),
                             original.codigo.c_str());
    Centrada_informe e = original;
    e.codigo = codigo;
    // The new entry copies the original's description, level and icon and sits right after it. The
    // index is saved at once so it lists the new file.
    m_entradas.insert(m_entradas.begin() + static_cast<std::ptrdiff_t>(entrada) + 1, e);
    m_indice_cambiado = true;
    (void)guarda();
    rehace_filas();
    selecciona(entrada + 1);
    return 0;
}

void venINF::pon_icono_entradas(int32_t icono)
{
    // Saved immediately, unlike level edits.
    for (size_t i : seleccion())
        if (i < m_entradas.size() && m_entradas[i].icono != icono) {
            m_entradas[i].icono = icono;
            m_indice_cambiado = true;
        }
    (void)guarda();
    repinta_hijo(LISTA_INF, 1);
}

std::intptr_t venINF::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    // 0 is a cancelled choice: the entries keep their icons.
    if (codigo == 1111 && valor != 0 && *reinterpret_cast<const int*>(valor) > 0)
        pon_icono_entradas(*reinterpret_cast<const int*>(valor));
    return 0;
}

int venINF::cambia_carpeta()
{
    Cadena archivo;
    if (dialogo_abrir_cad(m_hwnd, LEN("Directorio de informes"), "Carpetas.prg|Carpetas.prg|",
                          archivo, nullptr) != 0 ||
        archivo.longitud() == 0)
        return 1;
    (void)guarda();
    std::string c = archivo.texto();
    const size_t b = c.find_last_of("/\\");
    // The folder is the directory of the chosen file, or "." when the name has no separator.
    c = b == std::string::npos ? std::string(".") : c.substr(0, b);
    // Stored relative to the data folder when it lies inside it.
    std::string guardada = c;
    const std::string datos = carpeta_datos();
    // For example, a data folder "/d" and chosen "/d/inf/Carpetas.prg" store "inf". The size test
    // requires something after the separator. If the setting cannot be written, the folder stays
    // unchanged.
    if (!datos.empty() && c.rfind(datos, 0) == 0 && c.size() > datos.size() + 1)
        guardada = c.substr(datos.size() + 1);
    if (inigraba("imprime", "directorio", guardada.c_str()) != 0)
        return -1;
    m_c.carpeta = c;
    carga();
    return 0;
}

venINFPRO* venINF::abre_otro_programa()
{
    // Each further window is owned through m_otros and deleted with this window.
    auto* p = new venINFPRO(*this, true);
    if (p->abre(m_hwnd) != 0) {
        delete p;
        return nullptr;
    }
    m_otros.push_back(p);
    return p;
}

void venINF::cierra_hija(Cventana* v)
{
    // Only forgets the pointer; the closing window is not deleted here.
    m_otros.erase(std::remove(m_otros.begin(), m_otros.end(), v), m_otros.end());
    if (v == m_parametros)
        m_parametros = nullptr;
    if (v == m_programa)
        m_programa = nullptr;
}

std::intptr_t venINF::mensaje(Cmensaje& m)
{
    if (m.id == LISTA_INF && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA) {
            celda(*reinterpret_cast<Ccelda*>(m.lparam));
            return 0;
        }
        if (codigo == VCAM_CAMBIO) {
            const auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            // Activating a folder toggles it open or closed, and activating a report previews it
            // (destination 0).
            if (c.columna == VCAM_ACTIVA && c.fila >= 0 &&
                static_cast<size_t>(c.fila) < m_filas.size()) {
                const size_t i = m_filas[static_cast<size_t>(c.fila)];
                Centrada_informe& e = m_entradas[i];
                if (e.carpeta()) {
                    e.estado = e.estado == 0 ? 1 : 0;
                    m_estados_cambiados = true;
                    rehace_filas();
                } else if (imprime(static_cast<int32_t>(i), 0) != 0)
                    (void)dialogo_error_cad(Cadena(ultimo_error));
                return 0;
            }
            if (c.columna == VCAM_ELIMINA && c.fila >= 0 &&
                static_cast<size_t>(c.fila) < m_filas.size()) {
                if (elimina(m_filas[static_cast<size_t>(c.fila)]) < 0)
                    (void)dialogo_error_cad(Cadena(ultimo_error));
                return 1; // the list is rebuilt here, not by the grid
            }
            if (c.columna > LISTA_INF && c.columna <= LISTA_INF + 3 && c.fila >= 0 &&
                static_cast<size_t>(c.fila) < m_filas.size()) {
                const size_t i = m_filas[static_cast<size_t>(c.fila)];
                // Column 3 edits the code and column 2 the description; column 1 accepts nothing.
                // A non-zero return refuses the edit after showing the error.
                const int e = c.columna - LISTA_INF == 3   ? cambia_codigo(i, c.texto)
                              : c.columna - LISTA_INF == 2 ? cambia_descripcion(i, c.texto)
                                                           : 0;
                if (e != 0)
                    (void)dialogo_error_cad(Cadena(ultimo_error));
                return e != 0;
            }
            // A change of row reloads the open child windows for the new selection.
            if (c.columna == VCAM_FILA) {
                if (m_parametros)
                    m_parametros->carga();
                if (m_programa)
                    m_programa->carga();
            }
            return 1;
        }
        return 1;
    }
    if (m.mensaje == WM_ORDEN && (m.id == 220 || m.id == 222)) {
        escribe_periodo(*this, m.id);
        return 0;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    int r = 0;
    switch (m.id) {
    case 214:
    case 215:
        cambia_favoritos(m.id == 214);
        return 0;
    case 1000:
    case 1001:
    case 1002:
    case 1003: {
        // Maps buttons 1000 to 1003 onto destinations. For example, the RTF button 1003 gives
        // destination 4. Pending edits are saved first.
        static constexpr int DESTINOS[] = {0, 1, 2, 4};
        (void)guarda();
        r = imprime(-1, DESTINOS[m.id - 1000]);
        break;
    }
    case 1004:
        // Brought forward when open already.
        if (configura_impresion(&m_configuracion, LEN("Configuración impresora"),
                                "cubrel/impcnf.htm", nullptr) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 1005:
        if (tecla_pulsada(0x11)) // VK_CONTROL
            abre_programa();
        else
            abre_parametros();
        return 0;
    case 1006:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        // The help button does nothing.
        return 0;
    case 1011: {
        const std::vector<size_t> sel = seleccion();
        // With nothing selected no icon chooser opens. Otherwise it opens with the first selected
        // entry's current icon.
        if (sel.empty())
            return 0;
        (void)guarda();
        (void)selecciona_icono(m_iconos, m_hwnd, m_entradas[sel.front()].icono);
        return 0;
    }
    case 1010:
        // Changing the folder is ignored in favourites mode.
        if (!m_favoritos && cambia_carpeta() < 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 1008:
    case 1009:
        desplaza(m.id == 1008 ? -1 : 1);
        return 0;
    default:
        return 1;
    }
    // Only the print buttons reach this point.
    if (r != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return 0;
}

venINF* abre_catalogo_informes(const Cimpresion_informes& c, bool favoritos, int numero,
                               Hventana dueno)
{
    auto& a = abiertos_inf();
    // An open window is reloaded and brought forward; `c` is not used then.
    if (auto i = a.find({numero, favoritos}); i != a.end()) {
        i->second->carga();
        muestra_ventana_sis(i->second->m_hwnd, true, true);
        return i->second;
    }
    auto* v = new venINF(c, favoritos, numero);
    if (v->abre(dueno) != 0) {
        delete v;
        return nullptr;
    }
    // Registered only after abre succeeds.
    a[{numero, favoritos}] = v;
    return v;
}

venINF* catalogo_informes_abierto(int numero, bool favoritos)
{
    // Looks the window up without creating one.
    auto& a = abiertos_inf();
    const auto i = a.find({numero, favoritos});
    return i != a.end() ? i->second : nullptr;
}
