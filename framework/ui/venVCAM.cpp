/*
 * Implements venVCAM, a grid built from an inner layout container that holds a header, a list and
 * a hidden row of cell editors. The grid stores no cell data. It asks its parent for each cell
 * through notifica with VCAM_CELDA and the shared m_celda. It reports edits, inserts and deletions
 * with VCAM_CAMBIO and a Ccambio_celda. aplica_config parses the column definitions and writes the
 * layout texts for the header and the edit row. m_columnas_def keeps the parsed order, while the
 * header's orden maps display positions to it. An optional row map turns displayed rows into
 * source rows, and Clista_vcam forwards the generic list interface to the grid.
 */
#include "framework/ui/venVCAM.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/Cadena.h"
#include "framework/core/busca.h"
#include "framework/core/campos.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/utf8.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/ui/Cedita.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/estilos.h"
#include "framework/ui/venT.h"

namespace
{

// Needs a bound grid with a parent; otherwise, for example after the destructor unbinds the
// window, messages get default handling.
std::intptr_t venVCAM_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* g = dynamic_cast<venVCAM*>(control_de(h));
    if (!g || !g->m_padre || g->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, g->m_id, 1);
    return g->procesa_ventana(r);
}

// Installed as gancho_foco_celda: climbs from the control whose focus changed to the nearest grid
// ancestor and tells it which editor gained or lost focus.
void foco_celda_edicion(Ccontrol* fila, std::int32_t id, int perdido)
{
    for (Ccontrol* c = fila; c; c = c->m_padre) {
        if (auto* g = dynamic_cast<venVCAM*>(c)) {
            g->foco_celda(id, perdido != 0);
            return;
        }
    }
}

// An element's text without enclosing quotes or brackets, trimmed.
std::string limpio_vcam(std::string s)
{
    // Trims blanks and tabs, then strips one pair of matching quotes or brackets. Example: " [x] "
    // becomes "[x]" and then "x"; a lone quote is kept.
    auto blanco = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blanco(s.front()))
        s.erase(s.begin());
    while (!s.empty() && blanco(s.back()))
        s.pop_back();
    if (s.size() >= 2 && ((s.front() == '\'' && s.back() == '\'') ||
                          (s.front() == '"' && s.back() == '"') ||
                          (s.front() == '[' && s.back() == ']')))
        s = s.substr(1, s.size() - 2);
    return s;
}

// Splits at blanks outside quotes and brackets.
std::vector<std::string> elementos_vcam(const char* texto)
{
    std::vector<std::string> r;
    std::string actual;
    // Blanks split elements only outside quotes and brackets, and the quote and bracket characters
    // stay in the element for limpio_vcam to remove. Example: 'a b',10 [c d] gives two elements,
    // 'a b',10 and [c d].
    char comilla = 0;
    int corchetes = 0;
    for (const char* p = texto; p && *p; ++p) {
        const char c = *p;
        if (comilla) {
            if (c == comilla)
                comilla = 0;
            actual += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            comilla = c;
        } else if (c == '[') {
            ++corchetes;
        } else if (c == ']' && corchetes) {
            --corchetes;
        } else if ((c == ' ' || c == '\t' || c == '\r' || c == '\n') && !corchetes) {
            if (!actual.empty())
                r.push_back(actual);
            actual.clear();
            continue;
        }
        actual += c;
    }
    if (!actual.empty())
        r.push_back(actual);
    return r;
}

// First position from `desde` of the separator outside quotes, npos when none.
std::size_t busca_fuera(const std::string& s, char sep, std::size_t desde = 0)
{
    // Only quotes protect a separator here; brackets do not, unlike in elementos_vcam.
    char comilla = 0;
    for (std::size_t i = desde; i < s.size(); ++i) {
        const char c = s[i];
        if (comilla) {
            if (c == comilla)
                comilla = 0;
        } else if (c == '\'' || c == '"') {
            comilla = c;
        } else if (c == sep) {
            return i;
        }
    }
    return std::string::npos;
}

// Splits at a separator outside quotes.
std::vector<std::string> campos_vcam(const std::string& s, char sep)
{
    std::vector<std::string> r;
    // Always yields at least one field: n separators give n+1 fields, empty ones included.
    // Example: a,,b gives a, an empty field and b.
    for (std::size_t ini = 0;;) {
        const std::size_t p = busca_fuera(s, sep, ini);
        if (p == std::string::npos) {
            r.push_back(s.substr(ini));
            return r;
        }
        r.push_back(s.substr(ini, p - ini));
        ini = p + 1;
    }
}

bool es_fecha_texto(const char* t)
{
    // dd/mm/yy or dd/mm/yyyy
    int d = 0, m = 0, a = 0, n = 0;
    // %n gives the number of characters consumed, so the whole text must be read and must span 8
    // or 10 characters. Day and month are range-checked only. Example: 1/2/2024 spans 8 characters
    // and passes.
    if (!t || std::sscanf(t, "%2d/%2d/%4d%n", &d, &m, &a, &n) != 3)
        return false;
    return t[n] == 0 && (n == 8 || n == 10) && d >= 1 && d <= 31 && m >= 1 && m <= 12;
}

} // namespace

// Clears every field of the cell request; pide_celda saves and restores the drawing context,
// rectangle, selection and measuring flags around this call.
void Ccelda::limpia()
{
    valor.libera();
    fila = clave = ancho = 0;
    alineacion = -1;
    color_texto = 0;
    dc = nullptr;
    izq = sup = der = inf = 0;
    seleccionada = 0;
    nombre = nullptr;
    midiendo = 0;
    consejo = raton_x = 0;
}

// ---------------------------------------------------------------------------------------
// Creation

venVCAM::venVCAM() : Cmarco('V', 'C') {}

// Unbinds the window so the window procedure stops routing its messages to this object.
venVCAM::~venVCAM()
{
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

// The factory registered for VCAM; when crea reports failure it deletes the half-built grid and
// returns null.
Ccontrol* crea_venVCAM(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    auto* g = new venVCAM;
    if (g->crea(padre, id, letras, titulo) != 0) {
        delete g;
        return nullptr;
    }
    return g;
}

int venVCAM::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    (void)titulo;
    m_padre = padre;
    m_id = id;
    m_letra = 'V';
    m_tipo = 'C';
    const char* l = letras ? letras : "";
    const Cestilo_visual& e = estilo_actual();
    // The letters l and d are each read twice: once as m_l and m_d, and once, with the trailing
    // argument 1, as m_alto and m_d2.
    m_t = lee_opcion(l, 't', 0, 0, 0, 3);
    m_f = lee_opcion(l, 'f', 0, 1, 0, 1);
    m_l = lee_opcion(l, 'l', 1, 1, 0, 5);
    m_alto = lee_opcion(l, 'l', e.altura_vcam, e.altura_vcam, 0, 256, 1);
    m_d = lee_opcion(l, 'd', -1, -1, -1, 3);
    m_d2 = lee_opcion(l, 'd', 32, 32, 0, 256, 1);
    m_n = lee_opcion(l, 'n', 0, 0, 0, 1);
    m_c = lee_opcion(l, 'c', 0, 0, 0, 99999);
    m_g = lee_opcion(l, 'g', 1, 1, 0, 1);
    m_h = lee_opcion(l, 'h', 0, 1, 0, 1);
    m_o = lee_opcion(l, 'o', 0, 0, 0, 99999);
    m_u = lee_opcion(l, 'u', 1, 1, 0, 2);
    m_Z = lee_opcion(l, 'Z', 0, 1, 0, 1);
    m_r = lee_opcion(l, 'r', 0, 0, 0, 1);
    m_O = lee_opcion(l, 'O', 1, 0, 0, 4);
    m_H = lee_opcion(l, 'H', 0, 1, 0, 2);
    m_V = lee_opcion(l, 'V', 1, 0, 0, 1);
    m_C = lee_opcion(l, 'C', 0, 0, 0, 99999);
    m_M = m_C ? 0 : lee_opcion(l, 'M', 0, 0, 0, 1);
    m_a = lee_opcion(l, 'a', 0, 1, 0, 1);
    m_B = lee_opcion(l, 'B', 0, 0, 0, 999);
    m_A = lee_opcion(l, 'A', 0, 0, 0, 999);
    m_L = lee_opcion(l, 'L', 99, 0, 0, 99);
    m_F = lee_opcion(l, 'F', 0, 1, 0, 1);
    m_i = lee_opcion(l, 'i', 0, 0, 0, 1);
    m_x = lee_opcion(l, 'x', 0, 0, 0, 1);
    // The default of 99 for L is replaced by the current style's formato_vcam.
    if (m_L == 99)
        m_L = e.formato_vcam;
    // m_fijas starts from f. While it is set the list has no extra append line and inserta_fila
    // refuses; aplica_config forces it to 1 when no column gets an editor.
    m_fijas = m_f;

    m_hwnd = crea_ventana_ex(0, "venVCAM", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    // The inner container, with id 1, holds everything. Its layout text below creates header 2
    // (unless o names a header elsewhere), list 3 and edit row 4, which are then looked up by
    // these ids.
    Ccontrol* contenido = crea_control(this, 1, "TV", nullptr);
    if (!contenido) {
        error_mensaje("%s\n%s : %d", "!vtp", "venVCAM", 1);
        return 1;
    }
    m_contenido = contenido;
    contenido->m_padre = this;
    std::string texto;
    // Without o the grid lays out its own header with a button of id 20 beside it; with o the
    // header is searched by that id across the whole window.
    if (!m_o) {
        texto += formatea("1,TH,,,1::2    2:VCAHo%dB%dH%d,,-1    ", m_O, m_B, m_H == 1 ? 1 : 0);
        texto += formatea("20:Bf0b2a1,:'%s':'%s'\n", "¡¡05001010BAR10",
                          LEN("Exportación de la lista"));
    }
    // The list takes S when t is set and M otherwise, matching m_multiple set below.
    texto += formatea("1    3:VCAL%c,,-1,-1\n", m_t ? 'S' : 'M');
    texto += formatea("1    4:THl%d\n", m_l);
    contenido->aplica_config(texto.c_str(), 4);
    // An H of 2 is dropped to 0 here; the header text above already received 0 for it.
    if (m_H == 2)
        m_H = 0;

    m_lista = dynamic_cast<Clistado_vcam*>(contenido->busca_id(3));
    if (m_o) {
        Cventana* v = ventana();
        m_cabecera = v ? dynamic_cast<Ccabecera_vcam*>(v->busca_id(m_o)) : nullptr;
    } else {
        m_cabecera = dynamic_cast<Ccabecera_vcam*>(contenido->busca_id(2));
    }
    m_fila_edicion = dynamic_cast<Ccontenedor*>(contenido->busca_id(4));
    // A missing part returns 1, and crea_venVCAM then deletes the grid.
    if (!m_lista || !m_cabecera || !m_fila_edicion)
        return 1;
    m_lista->m_rejilla = this;
    m_lista->m_multiple = m_t ? 0 : 1;
    m_lista->m_alto_fila = m_alto > 0 ? m_alto : e.altura_vcam;
    m_cabecera->m_rejilla = this;
    m_cabecera->m_opcion_o = m_O;
    m_cabecera->m_congeladas = m_B;
    // Header menu entries with their enabled flags; pon_modo turns the third entry on only in edit
    // mode.
    m_cabecera->m_menu = {formatea("%s...", LEN("Buscar")),
                          formatea("%s...", LEN("Busqueda incremental")),
                          formatea("%s...", LEN("Reemplazar")),
                          formatea("%s...", LEN("Calcular totales"))};
    m_cabecera->m_menu_activo = {1, 1, 0, 1};
    // The edit row starts hidden; pon_modo shows it when editing begins and some column has an
    // editor.
    m_fila_edicion->oculta(1);
    return 0;
}

// H gives the header, L the list-interface member, and any key starting with V the grid's own
// interface; anything else gives null.
void* venVCAM::interfaz(const char* clave)
{
    if (!clave)
        return nullptr;
    if (std::strcmp(clave, "H") == 0)
        return m_cabecera;
    if (std::strcmp(clave, "L") == 0)
        return static_cast<Cinterfaz_lista*>(&m_clista);
    if (clave[0] == 'V')
        return static_cast<Cinterfaz_vcam*>(this);
    return nullptr;
}

// Searches the grid itself, then the inner container that holds the list, the editors and the
// header it created itself.
Ccontrol* venVCAM::busca_id(std::int32_t id)
{
    if (id == m_id)
        return this;
    return m_contenido ? m_contenido->busca_id(id) : nullptr;
}

Ccontrol* venVCAM::busca_hwnd(Hventana h)
{
    if (h == m_hwnd)
        return this;
    return m_contenido ? m_contenido->busca_hwnd(h) : nullptr;
}

// Enabling the grid switches edit mode on, and disabling it switches edit mode off.
void venVCAM::habilita(int si)
{
    pon_modo(si);
}

// Passes any size requested of the grid down to the list, measures the inner container and adopts
// its natural size.
void venVCAM::mide()
{
    if (!m_contenido)
        return;
    if (m_ancho_pedido != SIN_MEDIDA && m_lista)
        m_lista->m_ancho_pedido = m_ancho_pedido;
    if (m_alto_pedido != SIN_MEDIDA && m_lista)
        m_lista->m_alto_pedido = m_alto_pedido;
    m_contenido->mide();
    m_ancho_contenido = m_contenido->ancho_natural();
    m_alto_contenido = m_contenido->alto_natural();
    m_foco = 2;
}

std::intptr_t venVCAM::procesa_ventana(Cmensaje& m)
{
    switch (m.mensaje) {
    // Stretches the inner container over the client area and re-places the editors, whose
    // positions follow the header's column edges.
    case WM_SIZE: {
        const Crect_sis c = rect_cliente(m_hwnd);
        m_ancho = c.ancho;
        m_alto = c.alto;
        if (m_contenido && m_contenido->m_hwnd)
            mueve_ventana(m_contenido->m_hwnd, 0, 0, c.ancho, c.alto, true);
        recoloca_editores(false, 0);
        return 0;
    }
    // Focus given to the grid is handed on to the list.
    case WM_SETFOCUS:
        if (m_lista && m_lista->m_hwnd)
            pon_foco(m_lista->m_hwnd);
        return 0;
    case WM_PAINT:
        // A pending attribute is copied to the list, which is repainted with it.
        if (m_atributo >= 0 && m_lista) {
            m_lista->m_atributo = m_atributo;
            invalida_ventana(m_lista->m_hwnd);
        }
        // m_primera_pintura counts paints, so the editors are re-placed only on the first one.
        if (!m_primera_pintura++)
            recoloca_editores(false, 0);
        break;
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

// ---------------------------------------------------------------------------------------
// Columns

Ccolumna* venVCAM::columna(int n)
{
    // With no columns, a shared blank column (reset on each call) is returned so callers never get
    // null; an index out of range falls back to column 0.
    static Ccolumna vacia;
    if (m_columnas.numero() == 0) {
        vacia = Ccolumna{};
        return &vacia;
    }
    if (n < 0 || n >= m_columnas.numero())
        n = 0;
    return m_columnas.elemento<Ccolumna>(n);
}

std::int32_t venVCAM::clave_columna(int n) const
{
    // Returns -1 for an index out of range.
    if (n < 0 || n >= m_columnas.numero())
        return -1;
    return m_columnas.elemento<Ccolumna>(n)->clave;
}

int venVCAM::indice_clave(std::int32_t clave) const
{
    // Linear search; returns -1 when no column has the key.
    for (int i = 0; i < m_columnas.numero(); ++i)
        if (m_columnas.elemento<Ccolumna>(i)->clave == clave)
            return i;
    return -1;
}

// Each element defines one column as title,width,key,options, optionally followed by :choices.
// Example: 'Qty|q',>8,5 gives the title Qty, the name q, right alignment, width 8 and key 5, with
// a plain editor spec "id:EV1x1".
void venVCAM::aplica_config(const char* texto, int margen)
{
    // Rebuilds the columns and the shared choice list from scratch on every call.
    m_columnas.numero(0);
    m_opciones.numero(0);
    std::string cabecera;
    std::string edicion = "4 ";
    int n = 0;
    for (const std::string& el : elementos_vcam(texto)) {
        ++n;
        Ccolumna c{};
        // Column ids are the grid id plus the 1-based position: the third column of grid 300 is
        // 303. A key of 0 falls back to this id.
        c.id = m_id + n;
        std::string cuerpo = el;
        std::string opciones_texto;
        // Text after the first colon outside quotes becomes the column's choice list, separated by
        // |.
        if (const std::size_t dos = busca_fuera(el, ':'); dos != std::string::npos) {
            cuerpo = el.substr(0, dos);
            opciones_texto = limpio_vcam(el.substr(dos + 1));
        }
        std::vector<std::string> f = campos_vcam(cuerpo, ',');
        f.resize(4);
        std::string titulo = f[0];
        // A | in the title separates the displayed title from the column name; a quote opened
        // before the bar and closed after it is removed from both halves.
        if (const std::size_t barra = titulo.rfind('|'); barra != std::string::npos) {
            std::string nombre = limpio_vcam(titulo.substr(barra + 1));
            if (!nombre.empty() && (nombre.back() == '\'' || nombre.back() == '"'))
                nombre.pop_back();
            copia_texto(c.nombre, nombre.c_str(), 255, true);
            titulo = titulo.substr(0, barra);
            if (!titulo.empty() && (titulo.front() == '\'' || titulo.front() == '"'))
                titulo.erase(titulo.begin());
        }
        titulo = limpio_vcam(titulo);
        const char* w = f[1].c_str();
        while (*w == ' ')
            ++w;
        bool punto = false, derecha = false, solo_lectura = false, k = false;
        // Width prefixes are recognised only in the order ·, >, -, k. Anything left unrecognised
        // reaches atoi, so ->8 gives a read-only column of width 0.
        if (std::strncmp(w, "·", std::strlen("·")) == 0) {
            punto = true;
            w += std::strlen("·");
        }
        if (*w == '>') {
            derecha = true;
            ++w;
        }
        if (*w == '-') {
            solo_lectura = true;
            ++w;
        }
        if (*w == 'k' || *w == 'K') {
            k = true;
            ++w;
        }
        const int ancho = std::atoi(w);
        const std::int32_t clave = std::atoi(f[2].c_str());
        c.clave = clave ? clave : c.id;
        const std::string op = limpio_vcam(f[3]);
        const int boton = lee_opcion(op.c_str(), 'b', 0, 1, 0, 1);
        const int maximo = lee_opcion(op.c_str(), 'c', 0, 0, 0, 255);
        const int ia = lee_opcion(op.c_str(), 'i', 0, 1, 0, 1);
        // A read-only column whose options start with S gets static text instead of an editor.
        const bool estatico = !op.empty() && op[0] == 'S';
        // The header receives each column's title, dot, alignment mark and width in its own layout
        // form.
        cabecera += formatea("'%s',%s%s%d ", titulo.c_str(), punto ? "·" : "",
                             derecha ? ">" : "", ancho);
        const char* kx = formatea("%s%s", k ? "k1" : "", derecha ? "x1" : "");
        const std::string kxs = kx;
        // Columns start editable and visible; read-only columns that get neither static text nor a
        // button lose both flags.
        c.editable = c.visible = 1;
        if (!opciones_texto.empty()) {
            // c.opcion is the 1-based index of the column's first choice in m_opciones, which
            // gathers the choices of all columns in order.
            c.opcion = m_opciones.numero() + 1;
            for (const std::string& o : campos_vcam(opciones_texto, '|'))
                m_opciones.agrega(o.c_str());
        }
        // Chooses the editor spec in the edit row: static text, button, choice list, an edit with
        // a c limit, an edit with the i variant, or a plain edit.
        if (solo_lectura) {
            if (estatico) {
                edicion += formatea("%d:Sb3 ", c.id);
            } else if (boton) {
                edicion += formatea("%d:Bb3f0,:'%s' ", c.id, "¡¡06011616ACAD");
                c.boton = 1;
                c.editable = c.visible = 0;
            } else {
                c.editable = c.visible = 0;
            }
        } else if (!opciones_texto.empty()) {
            edicion += formatea("%d:C,'%s' ", c.id, opciones_texto.c_str());
        } else if (boton) {
            edicion += formatea("%d:Bb3f0,:'%s' ", c.id, "¡¡06011616ACAD");
            c.boton = 1;
        } else if (maximo > 0) {
            edicion += formatea("%d:EV1%sc%d ", c.id, kxs.c_str(), maximo);
        } else if (ia) {
            edicion += formatea("%d:EV1%sa0 ", c.id, kxs.c_str());
        } else {
            edicion += formatea("%d:EV1%s ", c.id, kxs.c_str());
        }
        m_columnas.agrega(&c);
    }
    // The edit row and the header are configured only after every column is parsed, because each
    // takes one layout text for all columns.
    if (m_fila_edicion)
        m_fila_edicion->aplica_config(edicion.c_str(), margen);
    if (m_cabecera)
        m_cabecera->aplica_config(cabecera.c_str(), margen);
    int editores = 0;
    for (int i = 0; i < m_columnas.numero(); ++i) {
        Ccolumna* c = m_columnas.elemento<Ccolumna>(i);
        // Links each column to its editor by id; a lookup that returns the row itself means there
        // is no editor.
        c->editor = m_fila_edicion ? m_fila_edicion->busca_id(c->id) : nullptr;
        if (c->editor == m_fila_edicion)
            c->editor = nullptr;
        if (c->editor)
            ++editores;
        else if (c->editable && !c->boton && std::strstr(edicion.c_str(), formatea("%d:", c->id)))
            c->editable = c->visible = 0; // the layout could not make its editor
    }
    // Without any editor the grid becomes fixed: no append line and no inserts.
    if (!editores) {
        m_fijas = 1;
        if (m_lista)
            m_lista->pon_lineas(m_numero);
    }
    // m_columnas_def keeps this parsed state; recoloca_editores with -1 copies it back after
    // swaps.
    m_columnas_def = m_columnas;
    const char* q = nombre();
    m_nombre = q ? q : "";
    // Routes focus changes of edit controls to foco_celda_edicion.
    gancho_foco_celda = foco_celda_edicion;
}

// Lists the column names in the header's display order, taken from the parsed definitions; a
// position the header cannot map keeps its own index.
void venVCAM::nombres_columnas(Clistex& lista)
{
    lista.numero(0);
    for (int j = 0; j < m_columnas.numero(); ++j) {
        const int g = m_cabecera ? m_cabecera->orden(j) : j;
        const Ccolumna* c = m_columnas_def.elemento<Ccolumna>(g < 0 ? j : g);
        lista.agrega(c ? c->nombre : "");
    }
}

// ---------------------------------------------------------------------------------------
// Rows, map and interfaces

std::int32_t venVCAM::fila_fuente(std::int32_t r) const
{
    // Without a map, or outside it, the displayed row is the source row.
    if (m_mapa.numero() == 0 || r < 0 || r >= m_mapa.numero())
        return r;
    return *m_mapa.elemento<std::int32_t>(r);
}

// Reverse lookup by a linear scan; returns -1 when the source row is not displayed.
std::int32_t venVCAM::fila_vista(std::int32_t s) const
{
    if (m_mapa.numero() == 0)
        return s;
    for (int i = 0; i < m_mapa.numero(); ++i)
        if (*m_mapa.elemento<std::int32_t>(i) == s)
            return i;
    return -1;
}

std::int32_t venVCAM::actual()
{
    return m_actual;
}

// Stores the row even when it is negative, but moves the list only for rows of 0 or more. It then
// reloads the editors and, in t mode with a cell focused, repaints the previous row.
int venVCAM::pon_actual(std::int32_t fila)
{
    const std::int32_t previa = m_actual;
    m_actual = fila;
    if (fila >= 0 && m_lista)
        m_lista->pon_actual(fila);
    carga_edicion();
    if (m_foco && m_t && m_lista && previa >= 0)
        m_lista->redibuja(previa, false);
    return 0;
}

// Drops the row map, clamps n at 0 and actual at n (n itself being the append line), and clears
// the header's sort flag. Example: 5 rows in a non-fixed grid give 6 list lines.
int venVCAM::pon_numero(std::int32_t n, std::int32_t actual, std::int32_t conserva)
{
    (void)conserva;
    m_mapa.numero(0);
    m_numero = std::max(0, n);
    if (actual > m_numero)
        actual = m_numero;
    if (m_cabecera) {
        m_cabecera->m_ordenada = 0;
        invalida_ventana(m_cabecera->m_hwnd);
    }
    if (m_lista)
        m_lista->pon_lineas(m_fijas ? m_numero : m_numero + 1);
    return pon_actual(actual);
}

int venVCAM::selecciona(std::int32_t fila, int modo)
{
    if (m_lista)
        m_lista->selecciona(fila, modo);
    return 0;
}

// With a map, the selected display rows are translated into source rows in a buffer owned by the
// grid, which is rewritten on each call.
const Clis* venVCAM::seleccion()
{
    if (!m_lista)
        return nullptr;
    if (m_mapa.numero() == 0)
        return &m_lista->m_seleccion;
    m_seleccion_mapeada.numero(0);
    for (int i = 0; i < m_lista->m_seleccion.numero(); ++i) {
        const std::int32_t s = fila_fuente(*m_lista->m_seleccion.elemento<std::int32_t>(i));
        m_seleccion_mapeada.agrega(&s);
    }
    return &m_seleccion_mapeada;
}

// Only rows from the list's first visible row get a rectangle. Columns 1..n use the header's right
// edges, shifted by its scroll origin. Example: edges 80 and 200 with origin 0 put column 2 at x
// 80, width 120. Any other column spans the list's width.
int venVCAM::rect(std::int32_t fila, std::int32_t columna, Crect_sis& r)
{
    if (!m_lista || !m_cabecera || fila < m_lista->primera())
        return 0;
    r.y = (fila - m_lista->primera()) * m_lista->m_alto_fila;
    r.alto = m_lista->m_alto_fila;
    const std::vector<int> bordes = m_cabecera->posiciones(2);
    if (columna >= 1 && columna <= static_cast<int>(bordes.size())) {
        r.x = (columna == 1 ? 0 : bordes[columna - 2]) - m_cabecera->origen();
        r.ancho = bordes[columna - 1] - (columna == 1 ? 0 : bordes[columna - 2]);
    } else {
        r.x = 0;
        r.ancho = rect_cliente(m_lista->m_hwnd).ancho;
    }
    return 1;
}

// Returns at once when the mode does not change.
int venVCAM::pon_modo(int si)
{
    const bool nuevo = si != 0;
    if (nuevo == m_edicion)
        return 0;
    m_edicion = nuevo;
    if (!nuevo)
        m_foco = 0;
    bool editores = false;
    for (int i = 0; i < m_columnas.numero(); ++i)
        editores |= m_columnas.elemento<Ccolumna>(i)->editor != nullptr;
    // The edit row is shown or hidden only if some column has an editor, and the inner container
    // then lays out again around it.
    if (editores && m_fila_edicion) {
        m_fila_edicion->oculta(nuevo ? 0 : 1);
        if (m_contenido)
            if (auto* t = dynamic_cast<Ccontenedor*>(m_contenido))
                t->recoloca();
    }
    if (m_cabecera)
        m_cabecera->m_menu_activo[2] = nuevo ? 1 : 0;
    recoloca_editores(false, 0);
    // Entering edit mode reloads the editors for the current row; leaving it shows the list and
    // gives it the focus.
    if (nuevo) {
        pon_actual(m_actual);
    } else if (m_lista && m_lista->m_hwnd) {
        muestra_ventana_sis(m_lista->m_hwnd, true);
        pon_foco(m_lista->m_hwnd);
    }
    return 0;
}

int venVCAM::marca_columna(std::int32_t clave, int si)
{
    const int i = indice_clave(clave);
    if (i < 0)
        return 0;
    Ccolumna* c = m_columnas.elemento<Ccolumna>(i);
    // Editors are re-placed only when visibility actually changes; an unknown key is ignored.
    if ((c->visible != 0) != (si != 0)) {
        c->visible = si ? 1 : 0;
        recoloca_editores(false, 0);
    }
    return 0;
}

int venVCAM::columna_visible(std::int32_t clave) const
{
    // Outside edit mode every column reports 0; in edit mode an unknown key reports 1.
    if (!m_edicion)
        return 0;
    const int i = indice_clave(clave);
    return i < 0 ? 1 : m_columnas.elemento<Ccolumna>(i)->visible;
}

int venVCAM::ordena(std::int32_t clave, Clis* mapa)
{
    return mapa ? ordena_con_progreso(clave, *mapa) : 0;
}

// Gives the blank cell value for rows outside 0..m_numero-1 and null when the owner's reply is
// nonzero; the column's id reaches the owner as a key through control_de_columna.
const Cdato* venVCAM::valor(int columna, std::int32_t fila)
{
    if (columna < 0 || columna >= m_columnas.numero())
        return nullptr;
    const std::int32_t id = m_columnas.elemento<Ccolumna>(columna)->id;
    m_celda.limpia();
    if (fila < 0 || fila >= m_numero)
        return &m_celda.valor;
    if (pide_celda(fila, id, true) != 0)
        return nullptr;
    return &m_celda.valor;
}

// ---------------------------------------------------------------------------------------
// The owner protocol

std::int32_t venVCAM::control_de_columna(std::int32_t columna) const
{
    // A control id (grid id + display position) goes through the header's display order
    // and becomes the key of that column.
    if (columna >= 1) {
        // Example: with grid id 300, control id 302 is display position 1; if the header shows
        // definition 3 there, definition 3's key is returned. Values below 1, and positions out of
        // range, pass through unchanged.
        int pos = columna - m_id - 1;
        if (m_cabecera) {
            const int g = m_cabecera->orden(pos);
            if (g >= 0)
                pos = g;
        }
        if (pos >= 0 && pos < m_columnas_def.numero())
            return m_columnas_def.elemento<Ccolumna>(pos)->clave;
    }
    return columna;
}

std::intptr_t venVCAM::pide_celda(std::int32_t fila, std::int32_t columna, bool mapea)
{
    // Keeps the drawing context, rectangle and selection and measuring flags that the painter set
    // across limpia, so only the answer fields are cleared.
    Cdibdc* dc = m_celda.dc;
    Crect_sis r{m_celda.izq, m_celda.sup, m_celda.der, m_celda.inf};
    const std::int32_t sel = m_celda.seleccionada;
    const std::int32_t mide = m_celda.midiendo;
    m_celda.limpia();
    m_celda.dc = dc;
    m_celda.izq = r.x;
    m_celda.sup = r.y;
    m_celda.der = r.ancho;
    m_celda.inf = r.alto;
    m_celda.seleccionada = sel;
    m_celda.midiendo = mide;
    return consulta_celda(fila, columna, mapea);
}

std::intptr_t venVCAM::consulta_celda(std::int32_t fila, std::int32_t columna, bool mapea)
{
    // Rows out of range, or beyond a non-empty map, are answered 0 without asking the owner.
    if (fila < 0 || fila >= m_numero)
        return 0;
    if (mapea && m_mapa.numero() && fila >= m_mapa.numero())
        return 0;
    const std::int32_t clave = control_de_columna(columna);
    if (mapea)
        fila = fila_fuente(fila);
    m_celda.fila = fila;
    m_celda.clave = clave;
    m_celda.valor.pon_atributo1(m_celda.dc ? 1 : 0);
    m_celda.nombre = nullptr;
    // The cell name is found by treating the key as grid id plus position, or else by searching
    // the current columns for the key.
    const int pos = clave - m_id - 1;
    if (pos >= 0 && pos < m_columnas_def.numero()) {
        const Ccolumna* c = m_columnas_def.elemento<Ccolumna>(pos);
        if (c->nombre[0])
            m_celda.nombre = c->nombre;
    } else {
        const int i = indice_clave(clave);
        if (i >= 0 && m_columnas.elemento<Ccolumna>(i)->nombre[0])
            m_celda.nombre = m_columnas.elemento<Ccolumna>(i)->nombre;
    }
    // Without a parent the request fails with 1.
    if (!m_padre)
        return 1;
    // The owner fills m_celda through the pointer passed in lparam; a reply of 0 means the cell
    // was answered.
    return m_padre->notifica(m_hwnd, WM_COMMAND, VCAM_CELDA, m_id,
                             reinterpret_cast<std::intptr_t>(&m_celda));
}

std::intptr_t venVCAM::cambia_celda(std::int32_t fila, std::int32_t valor, std::int32_t columna,
                                    const char* texto, void* extra)
{
    // With F set, a change at column -1 also repaints the header.
    if (m_F && columna == -1 && m_cabecera)
        invalida_ventana(m_cabecera->m_hwnd);
    // Column values of 0 or more are mapped to keys and need a row in range, otherwise -1 is
    // returned; negative values pass through as they are.
    if (columna >= 0) {
        columna = control_de_columna(columna);
        if (fila < 0 || fila >= m_numero)
            return -1;
    }
    Ccambio_celda c;
    // The owner always receives source rows.
    c.fila = fila_fuente(fila);
    c.valor = valor;
    c.columna = columna;
    c.texto = texto ? texto : "";
    c.extra = extra;
    if (!m_padre)
        return 0;
    return m_padre->notifica(m_hwnd, WM_COMMAND, VCAM_CAMBIO, m_id,
                             reinterpret_cast<std::intptr_t>(&c));
}

std::intptr_t venVCAM::avisa_fila(std::int32_t fila)
{
    return cambia_celda(fila, 0, VCAM_FILA, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------
// Edit row

void venVCAM::recoloca_editores(bool invalida, std::int32_t intercambio)
{
    // Lays the editors over the header's columns. intercambio -1 restores the parsed column state,
    // and a positive value packs two column indexes whose editors swap; 0 only re-places.
    if (!m_lista || !m_cabecera)
        return;
    if (invalida)
        invalida_ventana(m_lista->m_hwnd);
    const int origen = m_cabecera->origen();
    if (intercambio == -1) {
        for (int i = 0; i < m_columnas.numero() && i < m_columnas_def.numero(); ++i) {
            *m_columnas.elemento<Ccolumna>(i) = *m_columnas_def.elemento<Ccolumna>(i);
        }
    } else if (intercambio > 0) {
        // Example: 0x00020001 swaps columns 1 and 2, and each editor takes the id of the column it
        // now serves.
        const int a = intercambio & 0xFFFF, b = (intercambio >> 16) & 0xFFFF;
        if (a < m_columnas.numero() && b < m_columnas.numero()) {
            Ccolumna* x = m_columnas.elemento<Ccolumna>(a);
            Ccolumna* y = m_columnas.elemento<Ccolumna>(b);
            std::swap(x->editor, y->editor);
            std::swap(x->editable, y->editable);
            std::swap(x->visible, y->visible);
            if (x->editor)
                x->editor->m_id = x->id;
            if (y->editor)
                y->editor->m_id = y->id;
        }
    }
    // Positions are applied only in edit mode; a swap or restore above happens regardless.
    if (!m_edicion || !m_fila_edicion)
        return;
    const std::vector<int> bordes = m_cabecera->posiciones(2);
    // With B frozen columns, congelado is the right edge of the last frozen column, and scrolled
    // editors may not start left of it.
    const int congelado = m_B > 0 && m_B <= static_cast<int>(bordes.size()) ? bordes[m_B - 1] : 0;
    const int alto = m_fila_edicion->m_alto > 0 ? m_fila_edicion->m_alto : m_lista->m_alto_fila;
    for (int j = 0; j < m_columnas.numero() && j < static_cast<int>(bordes.size()); ++j) {
        Ccolumna* c = m_columnas.elemento<Ccolumna>(j);
        if (!c->editor || !c->editor->m_hwnd)
            continue;
        // Each editor sits 2 pixels inside its header cell; columns from B on shift by the origin
        // and are clipped at the frozen edge. Example: edges 100 and 250, B 1, origin 120: column
        // 1 goes from 102 to -18, is moved to 101, and shrinks from 146 to 27.
        int x = j == 0 ? 2 : bordes[j - 1] + 2;
        int ancho = bordes[j] - x - 2;
        if (j >= m_B) {
            x -= origen;
            if (m_B && x < congelado + 1) {
                ancho -= congelado + 1 - x;
                x = congelado + 1;
            }
        }
        // An editor is shown only when its column is visible and has a positive width; hidden
        // editors are still moved.
        const bool muestra = c->visible && (m_B ? ancho != 0 : ancho > 0) && ancho > 0;
        c->editor->m_x = x;
        c->editor->m_ancho = std::max(0, ancho);
        c->editor->m_y = 0;
        c->editor->m_alto = alto;
        mueve_ventana(c->editor->m_hwnd, x, 0, std::max(0, ancho), alto, true);
        muestra_ventana_sis(c->editor->m_hwnd, muestra, false);
    }
    invalida_ventana(m_fila_edicion->m_hwnd);
}

// Fills each editor from the current row. With no valid row, B C buttons are unchecked and other
// editors cleared. Button columns ask with alignment 99.
void venVCAM::carga_edicion()
{
    if (!m_edicion)
        return;
    for (int j = 0; j < m_columnas.numero(); ++j) {
        Ccolumna* c = m_columnas.elemento<Ccolumna>(j);
        if (!c->editor)
            continue;
        if (m_actual < 0 || m_actual >= m_numero) {
            if (c->editor->m_letra == 'B' && c->editor->m_tipo == 'C')
                c->editor->pon_marca(0);
            else
                c->editor->pon_texto("");
            continue;
        }
        m_celda.limpia();
        if (c->boton)
            m_celda.alineacion = 99;
        const std::int32_t dc_id = c->id;
        // Asks through consulta_celda after limpia, so no drawing context reaches the owner; a
        // refused cell clears the editor.
        if (consulta_celda(m_actual, dc_id, true) != 0) {
            c->editor->pon_texto("");
            continue;
        }
        // The key the owner answered selects the column whose choices or format render the value.
        const std::string t = texto_celda(indice_clave(m_celda.clave), &m_celda.valor);
        if (auto* e = dynamic_cast<Cedita*>(c->editor)) {
            e->pon_texto(t.c_str());
            // Sending EM_SETMODIFY with 0 marks the loaded text as unmodified.
            envia_mensaje(e->m_hwnd, EM_SETMODIFY, 0, 0);
        } else {
            c->editor->pon_texto(t.c_str());
        }
    }
    // Selects the current row when the list has no selection.
    if (m_lista && m_lista->m_seleccion.numero() == 0 && m_actual >= 0)
        m_lista->selecciona(m_actual, 1);
}

// m_foco holds the focused editor's id, or 0 once focus leaves; the current row is repainted to
// show it.
void venVCAM::foco_celda(std::int32_t id_editor, bool sale)
{
    m_foco = sale ? 0 : id_editor;
    if (m_lista && m_actual >= 0)
        m_lista->redibuja(m_actual, false);
}

int venVCAM::inserta_fila(std::int32_t fila, const char* texto)
{
    // Fixed grids, and grids outside edit mode, refuse inserts; a nonzero owner reply vetoes the
    // insert and leaves the count and list unchanged.
    if (m_fijas || !m_edicion)
        return -1;
    if (cambia_celda(fila, 0, VCAM_INSERTA, texto, nullptr) != 0)
        return -1;
    ++m_numero;
    if (m_lista)
        m_lista->inserta_linea(fila);
    pon_actual(fila);
    avisa_fila(fila);
    return 0;
}

int venVCAM::elimina_filas()
{
    if (!m_edicion)
        return -1;
    if (!m_lista)
        return 1;
    // Works on a copy of the selection, because the deletions change the list.
    Clis sel(4);
    sel.copia_de(m_lista->m_seleccion);
    if (sel.numero() == 0)
        return 1;
    // A single deleted row is followed by the next row, or by the append line when the last row
    // was deleted. Example: deleting row 4 of 5 makes row 4 current, now the append line.
    if (sel.numero() == 1) {
        const std::int32_t f = *sel.elemento<std::int32_t>(0);
        if (f < 0 || f >= m_numero)
            return -1;
        if (cambia_celda(f, 0, VCAM_ELIMINA, nullptr, nullptr) != 0)
            return -1;
        --m_numero;
        m_lista->elimina_linea(f);
        pon_actual(std::min(f, m_numero));
        avisa_fila(m_actual);
        return 0;
    }
    // Several rows are deleted one request at a time, in selection order, each carrying its index
    // in extra; later selected rows below a deleted one move up by one. Example: selection 2 and 5
    // becomes 2 and 4.
    bool alguna = false;
    for (int i = 0; i < sel.numero(); ++i) {
        const std::int32_t f = *sel.elemento<std::int32_t>(i);
        if (f < 0 || f >= m_numero)
            continue;
        if (f < m_actual)
            m_actual = f;
        Cdato posicion = Cdato::Cdato_entero(i);
        if (cambia_celda(f, 0, VCAM_ELIMINA, nullptr, &posicion) != 0) {
            // A veto on the first request fails the call; a later veto stops the loop but keeps
            // the rows already deleted.
            if (!alguna)
                return -1;
            break;
        }
        alguna = true;
        --m_numero;
        for (int k = i + 1; k < sel.numero(); ++k) {
            std::int32_t* o = sel.elemento<std::int32_t>(k);
            if (*o > f)
                --*o;
        }
    }
    const std::int32_t a = std::min(m_actual, m_numero);
    const std::int32_t n = m_numero;
    // After several deletions the map is dropped and the list is rebuilt rather than edited line
    // by line.
    m_mapa.numero(0);
    m_lista->pon_lineas(m_fijas ? n : n + 1);
    m_lista->m_seleccion.numero(0);
    pon_actual(a);
    avisa_fila(m_actual);
    return 0;
}

// Returns the widest text of a display column over all rows plus 8 pixels, or the owner's width
// hint when that is larger. Text from a \1 onwards is ignored. Returns 0 when the grid is empty or
// the header cannot map the column.
int venVCAM::ancho_columna(int columna)
{
    const int pos = columna - 1;
    if (m_numero <= 0 || !m_cabecera)
        return 0;
    const int g = m_cabecera->orden(pos);
    if (g < 0)
        return 0;
    // The font is d when the alternate mode is on and d is 0 or more, and l otherwise.
    const Cletra_marco& l = letra_marco(m_alternativo && m_d >= 0 ? m_d : m_l);
    const QFontMetrics fm(l.fuente);
    int maximo = 0;
    for (std::int32_t f = 0; f < m_numero; ++f) {
        if (pide_celda(f, m_id + columna, true) != 0)
            continue;
        std::string t = texto_celda(indice_clave(m_celda.clave), &m_celda.valor);
        if (const std::size_t u = t.find('\1'); u != std::string::npos)
            t.resize(u);
        std::replace(t.begin(), t.end(), '\r', ' ');
        std::replace(t.begin(), t.end(), '\n', ' ');
        const int a = fm.horizontalAdvance(QString::fromStdString(a_utf8(t))) + 8;
        maximo = std::max({maximo, a, m_celda.ancho});
    }
    return maximo;
}

// Choice columns map a 1-based value to its choice text. Example: opcion 4 with value 2 gives
// m_opciones entry 4, and a value out of range gives nothing. Text goes through a 256-byte buffer.
// Integers, reals (2 decimals when unset) and dates are formatted.
std::string venVCAM::texto_celda(int columna_def, const Cdato* v) const
{
    if (!v)
        return {};
    if (columna_def >= 0 && columna_def < m_columnas.numero()) {
        const Ccolumna* c = m_columnas.elemento<Ccolumna>(columna_def);
        if (c->opcion) {
            const int i = c->opcion - 1 + v->entero() - 1;
            if (v->entero() >= 1 && i < m_opciones.numero())
                return m_opciones.texto(i);
            return {};
        }
    }
    char buffer[256];
    if (v->tipo() == DATO_TEXTO) {
        v->a_texto(buffer, sizeof buffer);
        return buffer;
    }
    if (v->tipo() == DATO_VACIO)
        return {};
    Cadena c;
    Cdato copia;
    copia.copia(*v);
    if (copia.tipo() == DATO_ENTERO || copia.tipo() == DATO_CORTO || copia.tipo() == DATO_BYTE ||
        copia.tipo() == DATO_BYTE_SIN_SIGNO)
        return entero_texto(copia.entero());
    if (copia.tipo() == DATO_REAL || copia.tipo() == DATO_REAL4)
        return real_texto_miles(copia.real(), copia.decimales() < 0 ? 2 : copia.decimales());
    if (copia.tipo() == DATO_FECHA)
        return fecha_texto(copia.entero());
    return entero_texto(copia.entero());
}

// Handles keys from an editor. Enter moves to the next usable editor, going down a row, or
// appending one, after the last column. Shift+Enter goes back, moving up a row. Ctrl+Enter first
// asks the owner, and a reply of 0 ends it there.
std::intptr_t venVCAM::tecla_editor(Cmensaje& m)
{
    const int vk = static_cast<int>(m.wparam);
    const bool control = tecla_pulsada(VK_CONTROL);
    const bool mayus = tecla_pulsada(VK_SHIFT);
    // Passes the key to the grid's parent, with the grid's id in place of the editor's.
    auto al_dueno = [&]() -> std::intptr_t {
        Cmensaje r = m;
        r.id = m_id;
        return m_padre ? m_padre->mensaje(r) : 1;
    };
    int actual = -1;
    for (int j = 0; j < m_columnas.numero(); ++j)
        if (m_columnas.elemento<Ccolumna>(j)->editor &&
            m_columnas.elemento<Ccolumna>(j)->editor->m_id == m.id)
            actual = j;
    // Only visible editors with a width, and not static text, take part in the Enter walk.
    auto apto = [&](int j) {
        const Ccolumna* c = m_columnas.elemento<Ccolumna>(j);
        return c->editor && c->visible && c->editor->m_ancho > 0 && c->editor->m_letra != 'S';
    };
    switch (vk) {
    case VK_RETURN: {
        if (control && al_dueno() == 0)
            return 0;
        int sig = -1;
        if (mayus) {
            for (int j = actual - 1; j >= 0; --j)
                if (apto(j)) {
                    sig = j;
                    break;
                }
            if (sig < 0) {
                if (m_actual > 0) {
                    pon_actual(m_actual - 1);
                    avisa_fila(m_actual);
                }
                for (int j = m_columnas.numero() - 1; j >= 0; --j)
                    if (apto(j)) {
                        sig = j;
                        break;
                    }
            }
        } else {
            for (int j = actual + 1; j < m_columnas.numero(); ++j)
                if (apto(j)) {
                    sig = j;
                    break;
                }
            if (sig < 0) {
                // Past the last column: the next row, or on the last row a new row appended at the
                // end.
                if (m_actual < m_numero - 1) {
                    pon_actual(m_actual + 1);
                    avisa_fila(m_actual);
                } else if (inserta_fila(m_numero, nullptr) == 0) {
                    pon_actual(m_numero - 1);
                    avisa_fila(m_actual);
                }
                for (int j = 0; j < m_columnas.numero(); ++j)
                    if (apto(j)) {
                        sig = j;
                        break;
                    }
            }
        }
        if (sig >= 0) {
            Ccolumna* c = m_columnas.elemento<Ccolumna>(sig);
            // With H set, the grid sends itself a command carrying the new column's left edge
            // before moving the focus there.
            if (m_H && m_lista) {
                const std::vector<int> b = m_cabecera->posiciones(2);
                const int x = sig == 0 ? 0 : b[sig - 1];
                Cmensaje r(m_hwnd, WM_COMMAND, (10u << 16) | 4u, x, 4);
                mensaje(r);
            }
            pon_foco(c->editor->m_hwnd);
        }
        return 0;
    }
    // Paging and arrow keys go to the list, as do Ctrl+Home and Ctrl+End; plain Home and End
    // return 1 and stay with the editor.
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        if (m_lista)
            envia_mensaje(m_lista->m_hwnd, WM_KEYDOWN, m.wparam, m.lparam);
        return 0;
    case VK_HOME:
    case VK_END:
        if (control && m_lista) {
            envia_mensaje(m_lista->m_hwnd, WM_KEYDOWN, m.wparam, m.lparam);
            return 0;
        }
        return 1;
    // Ctrl+Insert inserts at the current row, or at 0 when there is none; Ctrl+Delete deletes the
    // selected rows.
    case VK_INSERT:
        if (control) {
            inserta_fila(m_actual < 0 ? 0 : m_actual, nullptr);
            return 0;
        }
        break;
    case VK_DELETE:
        if (control) {
            elimina_filas();
            return 0;
        }
        break;
    // F9 opens the calculator for the focused editor's column.
    case VK_F9:
        if (actual >= 0)
            calculadora(actual);
        return 0;
    default:
        break;
    }
    return al_dueno();
}

// Commits an editor's text from lparam to the current row, first appending a row when the current
// row is the append line or there is none.
std::intptr_t venVCAM::confirma_editor(Cmensaje& m)
{
    int j = -1;
    for (int i = 0; i < m_columnas.numero(); ++i)
        if (m_columnas.elemento<Ccolumna>(i)->editor &&
            m_columnas.elemento<Ccolumna>(i)->editor->m_id == m.id)
            j = i;
    if (j < 0)
        return 1;
    Ccolumna* c = m_columnas.elemento<Ccolumna>(j);
    if (m_actual < 0)
        pon_actual(m_numero);
    if (m_actual >= m_numero) {
        if (inserta_fila(m_numero, formatea("%d", m.id)) != 0)
            return 1;
    }
    std::string texto = m.lparam ? reinterpret_cast<const char*>(m.lparam) : "";
    // Choice editors send their 1-based choice, or 0 when nothing is picked.
    if (c->opcion) {
        texto = formatea("%d", c->editor->lee_marca() >= 0
                                   ? static_cast<int>(c->editor->lee_marca()) + 1
                                   : 0);
    } else if (m_actual > 0) {
        // Shortcuts below the first row: the decimal separator alone copies the cell above; +
        // takes the nearest non-empty cell above and adds a day to a date or increments a number.
        const std::string sep(1, separador_decimal);
        if (texto == sep) {
            if (pide_celda(m_actual - 1, c->id, true) == 0) {
                std::string t = texto_celda(j, &m_celda.valor);
                if (const std::size_t u = t.find('\1'); u != std::string::npos)
                    t.resize(u);
                texto = t;
            }
        } else if (texto == "+") {
            for (std::int32_t f = m_actual - 1; f >= 0; --f) {
                if (pide_celda(f, c->id, true) != 0)
                    continue;
                const std::string t = texto_celda(j, &m_celda.valor);
                if (t.empty())
                    continue;
                if (es_fecha_texto(t.c_str())) {
                    const std::int32_t d = lee_fecha(t.c_str());
                    texto = fecha_texto(suma_fecha(d, 1));
                } else {
                    const char* n = incrementa_numero(t.c_str(), false);
                    texto = n ? n : t;
                }
                break;
            }
        }
    }
    Cdato* extra = nullptr;
    if (auto* e = dynamic_cast<Cedita*>(c->editor))
        extra = &e->valor();
    // Sends m_columna_actual as the value and the editor's column id as the column.
    const std::intptr_t r = cambia_celda(m_actual, m_columna_actual, c->id, texto.c_str(), extra);
    pon_actual(m_actual);
    // Owner replies: -1 and 0 return 0 and 1 returns 1; any other value is a control id to focus,
    // and also returns 1.
    if (r == -1)
        return 0;
    if (r != 0 && r != 1) {
        if (Ccontrol* d = ventana() ? ventana()->busca_id(static_cast<std::int32_t>(r)) : nullptr)
            if (d->m_hwnd)
                pon_foco(d->m_hwnd);
    }
    return r == 0 ? 0 : 1;
}

int registra_venVCAM_control();

// Registers the VCAM factory, the window class and the inner controls' classes, combining their
// results by OR.
int registra_venVCAM()
{
    registra_creador("VCAM", crea_venVCAM);
    int r = registra_clase("venVCAM", venVCAM_wndproc, 0);
    r |= registra_venVCAM_control();
    return r;
}

// ---------------------------------------------------------------------------------------
// Clista_vcam

Ccontrol* Clista_vcam::control()
{
    return m_rejilla;
}

int Clista_vcam::pon_actual(std::int32_t fila, int modo)
{
    // Mode 2 selects the row instead of making it current.
    if (modo == 2)
        return m_rejilla->selecciona(fila, 1);
    return m_rejilla->pon_actual(fila);
}

std::int32_t Clista_vcam::actual()
{
    return m_rejilla->actual();
}

int Clista_vcam::anterior()
{
    const std::int32_t a = m_rejilla->actual();
    // Returns -1 at the first row or when no row is current.
    return a < 1 ? -1 : m_rejilla->pon_actual(a - 1);
}

int Clista_vcam::siguiente()
{
    const std::int32_t a = m_rejilla->actual();
    // Returns -1 at the last row or in an empty grid; when no row is current it moves to row 0.
    if (a >= m_rejilla->numero() - 1)
        return -1;
    return m_rejilla->pon_actual(std::max(a + 1, 0));
}

std::int32_t Clista_vcam::numero()
{
    return m_rejilla->numero();
}

int Clista_vcam::pon_numero(std::int32_t n, std::int32_t actual, std::int32_t conserva)
{
    return m_rejilla->pon_numero(n, actual, conserva);
}

int Clista_vcam::selecciona(std::int32_t fila, int modo)
{
    return m_rejilla->selecciona(fila, modo);
}

const Clis* Clista_vcam::seleccion()
{
    return m_rejilla->seleccion();
}

int Clista_vcam::rect(std::int32_t fila, std::int32_t columna, Crect_sis& r)
{
    return m_rejilla->rect(fila, columna, r);
}

int Clista_vcam::repinta_fila(std::int32_t fila, int hasta_fin)
{
    if (!m_rejilla->m_lista)
        return -1;
    // A negative row means the current row; returns -1 when there is none or no list.
    if (fila < 0)
        fila = m_rejilla->actual();
    if (fila < 0)
        return -1;
    m_rejilla->m_lista->redibuja(fila, hasta_fin != 0);
    return 0;
}

bool Clista_vcam::modo()
{
    return m_rejilla->m_alternativo;
}

std::intptr_t Clista_vcam::procesa_lista(Cmensaje& m)
{
    return m_rejilla->mensaje(m);
}
