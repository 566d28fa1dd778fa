/*
 * Runs the single characteristics panel: a window whose list 500 shows and edits the global
 * characteristics list row by row, plus the routine that draws those icons inside document rows.
 * The list framework asks for each cell through celda and reports edits through cambio. Both
 * arrive in mensaje, along with the drag messages that reorder rows. Every edit goes through
 * pon_texto, inserta, elimina, mueve or the pon_*_filas setters, which bump
 * caracteristicas().cambios, and the destructor hands the list to graba_caracteristicas. g_panel
 * holds the live panel from construction to destruction, so abre_panel_caracteristicas reuses it.
 */
#include "app/windows/venCAR.h"

#include <algorithm>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/caracteristicas.h"
#include "app/budget/tabtip.h"
#include "app/windows/seltip.h"
#include "app/windows/venDOC.h"
#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/sys/programa.h"
#include "framework/ui/arrastre.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/interfaces.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Id of the list control. Cell keys are this plus 1 to 4 (icon, description, type, predicate), and
// cambio uses the same numbering for its editable columns.
constexpr std::int32_t LISTA_CAR = 500;
// The panel between its constructor and destructor, null otherwise. It is shared by the open,
// notify and lookup functions, so at most one panel is reachable at a time.
venCAR* g_panel = nullptr;

// The reference text of icon n (from 0) of the characteristics strip (16 to a row).
const char* referencia_icono(Ciconos&, std::int32_t n)
{
    // Negative icon numbers fall back to icon 0. The two fields are n % 16 and (n / 16) % 100,
    // each printed with two digits: icon 17 gives 01 and 01, icon 5 gives 05 and 00.
    if (n < 0)
        n = 0;
    return formatea("¡¡%02d%02d1616icocar16", n % 16, (n / 16) % 100);
}

} // namespace

venCAR* panel_caracteristicas()
{
    return g_panel;
}

venCAR::venCAR(venDOC& ventana) : m_ventana(ventana), m_doc(ventana.documento())
{
    // Set before crea, so a panel deleted after a failed crea still clears the pointer in its
    // destructor.
    g_panel = this;
    m_iconos.pon("icocar16.bmp", 16);
}

venCAR::~venCAR()
{
    // A failed save is shown to the user, and the destructor goes on regardless.
    if (graba_caracteristicas(caracteristicas()) != 0)
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    // The pointer is cleared only when it still names this panel.
    if (g_panel == this)
        g_panel = nullptr;
}

int venCAR::crea(const char* posicion)
{
    (void)carga_caracteristicas(caracteristicas(), &m_doc.tipos());
    std::string l = "1  500:VCAM,,,:::6z\n";
    l += formatea("500  '%s',-1 '%s',4 '%s',·-1 '%s',·4\n", LEN("Icono"), LEN("Descripción"),
                  LEN("Tipo"), LEN("Búsqueda"));
    // In viewer mode the layout has no buttons 1000 and 1001. comando still guards both through
    // m_editable.
    if (modo_visor())
        l += "1,Tl0,,,:m  1006:PC PA\n";
    else
        l += formatea("1,Tl0,,,:m  1000:B,'%s':'%s' B,'%s':'%s'  1006:PC PA\n", LEN("Icono"),
                      "¡¡01001616BOCAS", LEN("Tipo"), "¡¡01011616BOCAS");
    // Returns 1 when the window cannot be created; abre_panel_caracteristicas then deletes the
    // panel.
    if (crea_ventana(nullptr, "O", "pangescar", l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, formatea("%s - %s", nombre_programa(), LEN("Características")));
    // An empty position string counts as no position.
    muestra(posicion && *posicion ? posicion : nullptr);
    refresca();
    return 0;
}

void venCAR::refresca()
{
    if (!m_hwnd)
        return;
    // Edit mode is tested again on every refresh.
    m_editable = m_doc.abierto && m_doc.modo_edicion;
    (void)habilita_hijo(1000, m_editable ? 1 : 0);
    (void)habilita_hijo(1001, m_editable ? 1 : 0);
    (void)vcam_pon_modo(LISTA_CAR, m_editable ? 1 : 0);
    (void)lista_pon_numero(LISTA_CAR, static_cast<std::int32_t>(caracteristicas().lista.size()), 0,
                           1);
    repinta_hijo(LISTA_CAR, 1);
}

std::intptr_t venCAR::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    // Code 1111 carries a pointer to the chosen icon number, counted from 1 as comando 1000 passes
    // it: 5 sets icon 4 on the selected rows. A null pointer or a number of 0 or less changes
    // nothing, and every other code refreshes.
    if (codigo == 1111 && valor != 0) {
        const std::int32_t* n = reinterpret_cast<const std::int32_t*>(valor);
        if (n && *n > 0)
            pon_icono_filas(*n - 1);
        return 0;
    }
    refresca();
    return 0;
}

std::vector<std::int32_t> venCAR::seleccion()
{
    std::vector<std::int32_t> v;
    const std::int32_t n = static_cast<std::int32_t>(caracteristicas().lista.size());
    // Selected rows outside the list are dropped. The order and any repeats of the list's
    // selection are kept.
    if (auto* l = static_cast<Cinterfaz_lista*>(interfaz_id(LISTA_CAR, "L")))
        if (const Clis* s = l->seleccion())
            for (int i = 0; i < s->numero(); ++i)
                if (const std::int32_t f = *s->elemento<std::int32_t>(i); f >= 0 && f < n)
                    v.push_back(f);
    const std::int32_t f = m_hwnd ? lista_actual(LISTA_CAR) : -1;
    // With no usable selection the current row stands in, so the buttons act on the focused row.
    if (v.empty() && f >= 0 && f < n)
        v.push_back(f);
    return v;
}

void venCAR::pon_texto(std::int32_t fila, bool descripcion, const char* texto)
{
    auto& lista = caracteristicas().lista;
    if (fila < 0 || fila >= static_cast<std::int32_t>(lista.size()))
        return;
    std::string t = recortado(texto ? texto : "");
    // Trims the text and strips one pair of matching quotes: 'abc' and "abc" both store abc, while
    // a text that opens with one quote kind and closes with the other is kept as typed.
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
        t = t.substr(1, t.size() - 2);
    (descripcion ? lista[static_cast<size_t>(fila)].descripcion
                 : lista[static_cast<size_t>(fila)].predicado) = t;
    ++caracteristicas().cambios;
}

void venCAR::inserta(std::int32_t fila)
{
    auto& lista = caracteristicas().lista;
    // The insertion point is clamped: -3 inserts at the top, and any row past the end appends.
    fila = std::clamp(fila, 0, static_cast<std::int32_t>(lista.size()));
    lista.insert(lista.begin() + fila, Ccaracteristica{});
    ++caracteristicas().cambios;
}

void venCAR::elimina(std::int32_t fila)
{
    auto& lista = caracteristicas().lista;
    if (fila < 0 || fila >= static_cast<std::int32_t>(lista.size()))
        return;
    lista.erase(lista.begin() + fila);
    ++caracteristicas().cambios;
}

void venCAR::mueve(const std::vector<std::int32_t>& filas, std::int32_t destino)
{
    auto& lista = caracteristicas().lista;
    const std::int32_t n = static_cast<std::int32_t>(lista.size());
    std::vector<std::int32_t> orden = filas;
    // Sorting and deduplicating lets binary_search test each row. Rows outside 0..n-1 are never
    // visited, so they are ignored.
    std::sort(orden.begin(), orden.end());
    orden.erase(std::unique(orden.begin(), orden.end()), orden.end());
    std::vector<Ccaracteristica> bloque, resto;
    std::int32_t antes = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (std::binary_search(orden.begin(), orden.end(), i)) {
            bloque.push_back(lista[static_cast<size_t>(i)]);
            // antes counts the moved rows that lie above destino, because removing them shifts the
            // target up by that many.
            if (i < destino)
                ++antes;
        } else {
            resto.push_back(lista[static_cast<size_t>(i)]);
        }
    }
    if (bloque.empty())
        return;
    // With rows 0..4, filas {3,1} and destino 4: bloque holds rows 1 and 3, antes is 2, resto is
    // 0,2,4 and lugar is 2, giving 0,2,1,3,4.
    const std::int32_t lugar =
        std::clamp(destino - antes, 0, static_cast<std::int32_t>(resto.size()));
    resto.insert(resto.begin() + lugar, bloque.begin(), bloque.end());
    lista = std::move(resto);
    ++caracteristicas().cambios;
    repinta_hijo(LISTA_CAR, 1);
}

void venCAR::pon_icono_filas(std::int32_t icono)
{
    for (std::int32_t f : seleccion())
        caracteristicas().lista[static_cast<size_t>(f)].icono = icono;
    // Counts as a change even when no row is selected.
    ++caracteristicas().cambios;
    repinta_hijo(LISTA_CAR, 1);
}

void venCAR::pon_tipo_filas(std::int32_t tipo, std::int32_t clase)
{
    for (std::int32_t f : seleccion()) {
        caracteristicas().lista[static_cast<size_t>(f)].tipo = tipo;
        caracteristicas().lista[static_cast<size_t>(f)].clase = clase;
    }
    ++caracteristicas().cambios;
    repinta_hijo(LISTA_CAR, 1);
}

int venCAR::celda(void* p)
{
    Ccelda& c = *static_cast<Ccelda*>(p);
    auto& lista = caracteristicas().lista;
    if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(lista.size()))
        return 1;
    const Ccaracteristica& k = lista[static_cast<size_t>(c.fila)];
    // Columns are the key minus 500: 1 icon, 2 description, 3 type, 4 predicate. Any other key
    // returns 1.
    switch (c.clave - LISTA_CAR) {
    case 1:
        (void)c.valor.pon_texto(formatea("\1%s", referencia_icono(m_iconos, k.icono)));
        c.alineacion = 1;
        return 0;
    case 2:
        (void)c.valor.pon_texto(k.descripcion.c_str());
        return 0;
    case 3:
        // A type of 0 leaves the cell empty. When drawing (dc set) the cell shows the type's icon;
        // otherwise it gets tipo * 256 + clase, so type 2, class 3 gives 515.
        if (k.tipo != 0) {
            if (c.dc) {
                (void)c.valor.pon_texto(formatea("\1%s", m_doc.tipos().icono(k.tipo, k.clase, 0)));
                c.alineacion = 1;
            } else {
                (void)c.valor.pon_entero(k.tipo * 256 + k.clase);
            }
        }
        return 0;
    case 4:
        (void)c.valor.pon_texto(k.predicado.c_str());
        return 0;
    default:
        return 1;
    }
}

int venCAR::cambio(void* p)
{
    const Ccambio_celda& c = *static_cast<Ccambio_celda*>(p);
    switch (c.columna) {
    case VCAM_INSERTA:
        // Row edits are refused with -1 while the panel is not editable. Activating a row opens
        // the icon chooser through comando 1000, which does its own check.
        if (!m_editable)
            return -1;
        inserta(c.fila);
        return 0;
    case VCAM_ELIMINA:
        if (!m_editable)
            return -1;
        elimina(c.fila);
        return 0;
    case VCAM_ACTIVA:
        return comando(1000);
    // Column 502 writes the description, and 504 writes the predicate.
    case LISTA_CAR + 2:
    case LISTA_CAR + 4:
        if (!m_editable)
            return -1;
        pon_texto(c.fila, c.columna == LISTA_CAR + 2, c.texto);
        return 0;
    default:
        return 1;
    }
}

int venCAR::comando(std::int32_t id)
{
    switch (id) {
    case 1000: {
        if (!m_editable)
            return 0;
        const std::int32_t f = lista_actual(LISTA_CAR);
        const auto& lista = caracteristicas().lista;
        const std::int32_t n = f >= 0 && f < static_cast<std::int32_t>(lista.size())
                                   ? lista[static_cast<size_t>(f)].icono
                                   : 0;
        (void)selecciona_icono(m_iconos, m_hwnd, n + 1);
        return 0;
    }
    case 1001: {
        if (!m_editable)
            return 0;
        const std::int32_t f = lista_actual(LISTA_CAR);
        const auto& lista = caracteristicas().lista;
        if (f < 0 || f >= static_cast<std::int32_t>(lista.size()))
            return 0;
        std::int32_t tipo = lista[static_cast<size_t>(f)].tipo;
        std::int32_t clase = lista[static_cast<size_t>(f)].clase;
        // tipo and clase start from the current row. The result goes to every selected row only
        // when selecciona_tipo returns 0.
        if (selecciona_tipo(tipo, clase, m_hwnd, m_doc, true) == 0)
            pon_tipo_filas(tipo, clase);
        return 0;
    }
    case 1006:
        // Closing posts WM_CLOSE instead of deleting here, because the window deletes the panel
        // when it closes.
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/tabcar.htm");
        return 0;
    default:
        return 1;
    }
}

std::intptr_t venCAR::mensaje(Cmensaje& m)
{
    if (m.id == LISTA_CAR && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return celda(reinterpret_cast<void*>(m.lparam));
        if (codigo == VCAM_CAMBIO)
            return cambio(reinterpret_cast<void*>(m.lparam));
        // Rows are reordered by dragging them, in any mode.
        Carrastre& a = estado_arrastre_controles();
        if (codigo == 512)
            return 0;
        // Drag start: the selected rows become the drag indices, tagged with the data gescar. With
        // no rows selected it returns 1.
        if (codigo == 513) {
            a.indices.libera();
            for (std::int32_t f : seleccion())
                (void)a.indices.agrega(&f);
            a.datos.libera();
            (void)a.datos.agrega_texto("gescar");
            return a.indices.numero() > 0 ? 0 : 1;
        }
        // Drop: the target is the drop element, else the current row, else the end of the list.
        // mueve then reorders the rows in place.
        if (codigo == 514) {
            std::vector<std::int32_t> filas;
            for (int i = 0; i < a.indices.numero(); ++i)
                filas.push_back(*a.indices.elemento<std::int32_t>(i));
            std::int32_t destino = a.elemento_destino;
            if (destino < 0)
                destino = lista_actual(LISTA_CAR);
            if (destino < 0)
                destino = static_cast<std::int32_t>(caracteristicas().lista.size());
            mueve(filas, destino);
            return 0;
        }
        return 1;
    }
    // Button and menu orders go to comando.
    if (m.mensaje == WM_ORDEN)
        return comando(m.id);
    return 1;
}

venCAR* abre_panel_caracteristicas(venDOC& ventana)
{
    // An open panel is shown, raised and focused instead of a second one being created.
    if (g_panel) {
        muestra_ventana_sis(g_panel->m_hwnd, true, true);
        pon_foco(g_panel->m_hwnd);
        return g_panel;
    }
    auto* v = new venCAR(ventana); // the window deletes it when it closes
    if (v->crea(nullptr) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}

void notifica_panel_caracteristicas()
{
    if (g_panel)
        (void)g_panel->notifica(0, 0);
}

void dibuja_caracteristicas(int, int sup, int der, int inf, Cpresupuesto& doc,
                            std::int32_t concepto, std::int32_t relacion, Cdibdc& dc)
{
    // The icon set is loaded on the first draw and kept for all later calls.
    static Ciconos iconos;
    if (iconos.m_nombre.empty())
        iconos.pon("icocar16.bmp", 16);
    Ccaracteristicas& c = caracteristicas();
    (void)carga_caracteristicas(c, &doc.tipos());
    // Icons are 16 pixels tall and centred vertically: sup 10 and inf 30 give y 12. The first icon
    // starts at der minus ANCHO_CARACTERISTICA, and each next one sits that width further left.
    const int y = (sup + inf) / 2 - 8;
    int x = der - ANCHO_CARACTERISTICA;
    for (int i : caracteristicas_fila(c, doc, concepto, relacion)) {
        (void)dc.icono(referencia_icono(iconos, c.lista[static_cast<size_t>(i)].icono), x, y, 16,
                       16, 0, 0, nullptr, 0);
        x -= ANCHO_CARACTERISTICA;
    }
}
