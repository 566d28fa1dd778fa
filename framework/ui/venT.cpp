/*
 * venT (letter T) is the layout container, of type H (row), V (column), N (notebook) or P. In a
 * notebook, child 0 is a row of tab buttons and children 1..n−1 are pages, of which only m_pagina
 * is shown. aplica_config parses layout text into child controls. mide then measures bottom-up
 * into content sizes and marks tab stops, and recoloca, run on WM_SIZE, splits the space among the
 * children; reconstruye runs these three in that order. Type P offers window messages to the
 * parent first and its children are not moved. procesa_ventana routes child notifications by id or
 * window handle, while mensaje handles Enter, function keys, letters, Tab and page changes before
 * passing messages up the parent chain.
 */
#include "framework/ui/venT.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/campos.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/bomba.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/estilos.h"
#include "framework/ui/intern/nuevo_control.h"
#include "framework/ui/intern/texto_mensaje.h"
#include "framework/ui/sisven.h"

namespace
{

int pixeles_borde_t(int borde)
{
    // Border option 0 or less draws nothing, 1 draws one pixel, anything higher draws two.
    return borde <= 0 ? 0 : (borde == 1 ? 1 : 2);
}

bool es_contenedor_t(const Ccontrol* c)
{
    return c && c->m_letra == 'T';
}

bool es_edicion_control(const Ccontrol* c)
{
    return c && c->m_letra == 'E';
}

// Nearest integer, halves away from zero, clamped to the int32 range.
std::int32_t redondea_px(double v)
{
    // Example: 2.5 gives 3, −2.5 gives −3, and 3e9 gives 2147483647.
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483647.0)
        return -2147483647;
    return static_cast<std::int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

bool solo_lectura(const Ccontrol* c)
{
    return c && c->m_hwnd && (estilo_ventana_sis(c->m_hwnd) & ES_READONLY);
}

bool candidato_foco(Ccontrol* c)
{
    // A child takes focus only as a tab stop (m_foco 2, set by mide), not hidden, with positive
    // width, nonzero height, and a window that is visible and enabled.
    if (!c || c->m_foco != 2 || c->m_oculto || c->m_ancho <= 0 || c->m_alto == 0)
        return false;
    if (!c->m_hwnd)
        return false;
    return ventana_visible(c->m_hwnd) && ventana_habilitada(c->m_hwnd);
}

} // namespace

venT::venT() : Ccontenedor('T', 'H') {}

venT::~venT() = default;

int venT::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    m_padre = padre;
    m_id = id;
    const char* l = letras ? letras : "";
    // The type letter is consumed only if it is H, V, N or P; anything else means H and stays in
    // the letters.
    if (*l == 'H' || *l == 'V' || *l == 'N' || *l == 'P')
        m_tipo = *l++;
    else
        m_tipo = 'H';
    // The l value is appended to the letters of new children (not T ones) in crea_en; −1 turns
    // that off. Its extra value raises 1 to 7.
    m_opcion_l = lee_opcion(l, 'l', -1, 1, -1, 5);
    if (m_opcion_l == 1 && lee_opcion(l, 'l', 0, 0, 0, 0, 1) != 0)
        m_opcion_l = 7;
    m_titulo_estilo = lee_opcion(l, 'r', 0, 1, 0, 3);
    m_borde = static_cast<char>(lee_opcion(l, 'b', 0, 2));
    // Title styles 2 and 3 draw a banded header and drop the border.
    if (m_titulo_estilo == 2 || m_titulo_estilo == 3)
        m_borde = 0;
    m_margen = lee_opcion(l, 'm', 0, 4);
    // The m option's extra value is a side mask: 1 left, 2 right, 4 top, 8 bottom, with 15 (all)
    // by default. Example: margin 4 with mask 5 pads only the left and top.
    const std::int32_t lados = lee_opcion(l, 'm', 15, 15, 0, 0, 1);
    m_opcion_t = lee_opcion(l, 't', 1, 1, -1, 2);
    m_opcion_c = lee_opcion(l, 'c', 0, 1, 0, 17);
    m_graba = static_cast<char>(lee_opcion(l, 'g', 0, 1, 0, 1));
    m_vertical = m_tipo == 'V' ? lee_opcion(l, 'v', 0, 1, 0, 1) : 0;
    m_izq = (lados & 1) ? m_margen : 0;
    m_der = (lados & 2) ? m_margen : 0;
    m_sup = (lados & 4) ? m_margen : 0;
    m_inf = (lados & 8) ? m_margen : 0;
    // Notebooks add 2 px on every side, around the frame pinta draws.
    if (m_tipo == 'N') {
        m_izq += 2;
        m_der += 2;
        m_sup += 2;
        m_inf += 2;
    }
    if (titulo && *titulo) {
        std::string t = titulo;
        char* b = t.data();
        m_titulo.asigna(quita_delimitadores(b));
    }
    // Style 1 reserves a title line in font 0; styles 2 and 3 reserve a band of font 1 height plus
    // 6.
    if (m_titulo.no_vacia() && m_titulo_estilo == 1)
        m_sup += letra_marco(0).alto;
    else if (m_titulo.no_vacia() && m_titulo_estilo >= 2)
        m_sup += letra_marco(1).alto + 6;
    std::uint32_t estilo = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    if (m_vertical)
        estilo |= WS_VSCROLL;
    Hventana hp = padre ? padre->m_hwnd : nullptr;
    m_hwnd = crea_ventana_ex(0, "venT", m_titulo.texto(), estilo, 0, 0, 0, 0, hp, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    // A notebook restores its page from the venTN ini section by name (default 1) and adds its tab
    // row as child 0 from a fixed layout line.
    if (m_tipo == 'N') {
        const char* nombre_q = nombre();
        m_pagina = inilee_entero("venTN", nombre_q ? nombre_q : "", 1);
        aplica_config(", T,,:::1,1", 4);
    }
    return 0;
}

Ccontrol* nuevo_venT(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    return nuevo_control<venT>(padre, id, letras, titulo);
}

void* venT::interfaz(const char* clave)
{
    // contenedor_pon, contenedor_valor and contenedor_llama depend on this answer to cast to venT.
    return clave && std::strcmp(clave, "T") == 0 ? this : nullptr;
}

Ccontrol* venT::busca_id(std::int32_t id)
{
    // Searches its own id, then every direct child, and only then nested T containers, so a
    // shallower match wins.
    if (m_id == id)
        return this;
    for (int i = 0; i < numero_hijos(); ++i)
        if (Ccontrol* c = hijo_en(i); c && c->m_id == id)
            return c;
    for (int i = 0; i < numero_hijos(); ++i)
        if (Ccontrol* c = hijo_en(i); c && es_contenedor_t(c) && c != this)
            if (Ccontrol* r = c->busca_id(id))
                return r;
    return nullptr;
}

Ccontrol* venT::busca_hwnd(Hventana h)
{
    if (!h)
        return nullptr;
    if (m_hwnd == h)
        return this;
    for (int i = 0; i < numero_hijos(); ++i)
        if (Ccontrol* c = hijo_en(i); c && c->m_hwnd == h)
            return c;
    for (int i = 0; i < numero_hijos(); ++i)
        if (Ccontrol* c = hijo_en(i); c && es_contenedor_t(c))
            if (Ccontrol* r = c->busca_hwnd(h))
                return r;
    return nullptr;
}

Ccontrol* venT::busca_tecla(int letra)
{
    // The first child, in order, that answers for the key letter.
    for (int i = 0; i < numero_hijos(); ++i)
        if (Ccontrol* c = hijo_en(i))
            if (Ccontrol* r = c->busca_tecla(letra))
                return r;
    return nullptr;
}

Ccontrol* venT::recorre_foco(Ccontrol** primera_edicion, Ccontrol** primer_otro)
{
    // A control marked with '*' in the layout always wins.
    if (m_defecto)
        return m_defecto;
    for (int i = 0; i < numero_hijos(); ++i) {
        Ccontrol* c = hijo_en(i);
        if (!candidato_foco(c))
            continue;
        // Nested T and V controls are searched first; a T is skipped after that, while a V may
        // still be recorded itself.
        if (c->m_letra == 'T' || c->m_letra == 'V') {
            if (Ccontrol* r = c->recorre_foco(primera_edicion, primer_otro))
                return r;
            if (c->m_letra == 'T')
                continue;
        }
        // Writable edits, R controls and id 1000 count as editing. Only the first of each group is
        // recorded, and null is returned so the caller chooses between them.
        const bool edicion =
            (es_edicion_control(c) && !solo_lectura(c)) || c->m_letra == 'R' || c->m_id == 1000;
        if (edicion) {
            if (primera_edicion && !*primera_edicion)
                *primera_edicion = c;
        } else if (primer_otro && !*primer_otro) {
            *primer_otro = c;
        }
    }
    return nullptr;
}

// The layout parser.
void venT::aplica_config(const char* texto, int margen)
{
    if (!texto)
        return;
    std::string todo = texto;
    std::size_t inicio = 0;
    venT* actual = this;
    // Using <= lets a last line with no line feed be parsed; a blank last line ends the loop.
    while (inicio <= todo.size()) {
        // A line ends at a line feed outside quotes: a quoted caption may hold line feeds.
        std::size_t fin = inicio;
        char comilla = 0;
        for (; fin < todo.size(); ++fin) {
            const char c = todo[fin];
            if (comilla) {
                if (c == comilla)
                    comilla = 0;
            } else if (c == '\'' || c == '"') {
                comilla = c;
            } else if (c == '\n') {
                break;
            }
        }
        std::string linea = todo.substr(inicio, fin - inicio);
        inicio = fin + 1;
        char* p = linea.data();
        recorta_derecha(p);
        p = recorta_izquierda(p);
        // Blank lines are skipped; a blank line at the end of the text stops parsing.
        if (!*p) {
            if (fin == todo.size())
                break;
            continue;
        }
        char* cursor = p;
        // The first element names the parent, optionally written as id,spec.
        char* primero = siguiente_elemento(&cursor, 0);
        if (!primero)
            continue;
        // Parent id, optionally followed by a comma and an attached specification.
        char* coma = std::strchr(primero, ',');
        std::string id_padre(primero, coma ? static_cast<std::size_t>(coma - primero)
                                           : std::strlen(primero));
        std::string adjunta = coma ? std::string(coma + 1) : std::string();
        Ccontrol* padre = nullptr;
        const std::int32_t idp =
            id_padre.empty()
                ? 0
                : static_cast<std::int32_t>(std::strtol(id_padre.c_str(), nullptr, 10));
        // Parent 0 or none means the current container, which is the last T made on a plain line;
        // the container's own id means this; any other id is searched with busca_id.
        if (idp == 0)
            padre = actual;
        else if (idp == m_id)
            padre = this;
        else
            padre = busca_id(idp);
        // Lines whose parent is not found are dropped.
        if (!padre)
            continue;
        auto* contenedor = dynamic_cast<venT*>(padre);
        // A parent that is not a container parses the rest of the line itself.
        if (!contenedor) {
            padre->aplica_config(cursor ? cursor : "", margen);
            continue;
        }
        // Last id used on this line, for automatic numbering.
        std::int32_t anterior = 0; // 0: none
        auto crea_en = [&](venT* destino, char*& cur, bool es_adjunta) -> Ccontrol* {
            std::int32_t id = 0;
            Cadena letras, titulo;
            Cgeometria g;
            if (analiza_control(&cur, id, letras, titulo, g, margen) != 0)
                return nullptr;
            // An element with no letters, no title and no sizes creates nothing.
            if (letras.longitud() == 0 && titulo.longitud() == 0 && g.ancho == SIN_MEDIDA &&
                g.alto == SIN_MEDIDA)
                return nullptr;
            const bool relleno = letras.texto()[0] == 'N';
            if (id == 0) {
                // Automatic ids continue from the previous id while it is below ID_AUTOMATICO and
                // the control is not a filler. Example: 20, then two elements without ids, give
                // 20, 21, 22.
                if (!es_adjunta && anterior > 0 && anterior < ID_AUTOMATICO && !relleno)
                    id = anterior + 1;
                else
                    id = destino->nuevo_id();
            }
            std::string l = letras.texto();
            // '*' in the letters makes the control the container's default focus.
            const bool defecto = l.find('*') != std::string::npos;
            // The container's l option is appended to the letters of non-T children.
            if (destino->m_opcion_l >= 0 && !l.empty() && l[0] != 'T')
                l += formatea("l%d", destino->m_opcion_l);
            Ccontrol* c =
                crea_control(destino, id, l.c_str(), titulo.longitud() ? titulo.texto() : nullptr);
            // A filler leaves the previous id as it was.
            if (!es_adjunta && !relleno)
                anterior = id < ID_AUTOMATICO ? id : 0;
            // The id is recorded even when creation fails, so numbering does not shift.
            if (!c)
                return nullptr;
            c->m_ancho_pedido = g.ancho;
            c->m_alto_pedido = g.alto;
            // A content size given in the layout is kept; a new control's 0 is turned into
            // SIN_MEDIDA so its own mide measures it.
            if (g.ancho_contenido != SIN_MEDIDA)
                c->m_ancho_contenido = g.ancho_contenido;
            else if (c->m_ancho_contenido == 0)
                c->m_ancho_contenido = SIN_MEDIDA;
            if (g.alto_contenido != SIN_MEDIDA)
                c->m_alto_contenido = g.alto_contenido;
            else if (c->m_alto_contenido == 0)
                c->m_alto_contenido = SIN_MEDIDA;
            c->m_margen_izq = g.izq;
            c->m_margen_sup = g.sup;
            c->m_margen_der = g.der;
            c->m_margen_inf = g.inf;
            // A control the container refuses is deleted here.
            if (destino->agrega_hijo(c) != 0) {
                delete c;
                return nullptr;
            }
            if (defecto)
                destino->m_defecto = c;
            // In a notebook, every child after the tab row gets a tab button.
            if (destino->m_tipo == 'N' && destino->numero_hijos() > 1)
                destino->agrega_pagina(c, titulo.texto());
            return c;
        };
        venT* destino = contenedor;
        // With an attached spec, that control is made in the parent first and the rest of the line
        // goes into it; a non-container receives the rest through its own aplica_config.
        if (!adjunta.empty()) {
            char* a = adjunta.data();
            Ccontrol* c = crea_en(contenedor, a, true);
            if (!c)
                continue;
            destino = dynamic_cast<venT*>(c);
            if (!destino) {
                c->aplica_config(cursor ? cursor : "", margen);
                continue;
            }
        }
        while (cursor && *cursor) {
            Ccontrol* c = crea_en(destino, cursor, false);
            // Only plain lines move the current container to a new T child.
            if (c && adjunta.empty() && es_contenedor_t(c))
                actual = static_cast<venT*>(c);
        }
    }
}

void venT::agrega_pagina(Ccontrol* pagina, const char* titulo)
{
    Ccontrol* fila = hijo_en(0);
    if (!fila || !pagina)
        return;
    // Tab ids are the container id + 10000 + page index. Example: container 50, third child (page
    // 2) → 10052. The tab takes the page's colour option and title.
    const int numero = numero_hijos() - 1;
    const std::int32_t id = m_id + 10000 + numero;
    std::string color;
    if (auto* t = dynamic_cast<venT*>(pagina))
        color = formatea("c%d", t->m_opcion_c);
    const std::int32_t l = m_opcion_l < 0 ? 0 : m_opcion_l;
    const char* linea =
        formatea(", %d:BNb3l%d%s,%s,,-1", id, l, color.c_str(), titulo && *titulo ? titulo : "''");
    fila->aplica_config(linea, 4);
}

Ccontrol* venT::pestana(int pagina)
{
    Ccontrol* fila = hijo_en(0);
    // Finds the tab button of a page by that id in the tab row.
    return fila ? fila->busca_id(m_id + 10000 + pagina) : nullptr;
}

void venT::mide()
{
    const int n = numero_hijos();
    int negativos_ancho = 0, negativos_alto = 0;
    m_foco = 0;
    for (int i = 0; i < n; ++i) {
        Ccontrol* c = hijo_en(i);
        if (!c)
            continue;
        // Children are measured and normalised first, since the sums below read their requested
        // and natural sizes; hidden ones still count toward focus.
        c->mide();
        m_foco = std::max(m_foco, c->m_foco);
        c->normaliza_medidas();
        if (c->m_oculto)
            continue;
        if (c->m_ancho_pedido < 0)
            ++negativos_ancho;
        if (c->m_alto_pedido < 0)
            ++negativos_alto;
    }
    std::int32_t G = 0, K = 0;
    // Example for a row: widths 100, −1 (natural 50) and −3 (natural 30) give M 100 and L 4; the
    // candidates are 100+4·50/1 = 300 and 100+4·30/3 = 140, so 300 lets every stretcher reach its
    // natural size at its weight.
    auto eje = [&](bool horizontal) {
        // Along the axis: fixed sizes add up, stretching ones get their natural size with
        // their share; across it, the largest.
        std::int32_t maximo = 0, L = 0, M = 0;
        for (int i = 0; i < n; ++i) {
            Ccontrol* c = hijo_en(i);
            if (!c || c->m_oculto)
                continue;
            const std::int32_t a = horizontal ? c->m_ancho_pedido : c->m_alto_pedido;
            const std::int32_t b = horizontal ? c->m_alto_pedido : c->m_ancho_pedido;
            const std::int32_t cb = horizontal ? c->m_alto_contenido : c->m_ancho_contenido;
            const std::int32_t nb = horizontal ? c->alto_natural() : c->ancho_natural();
            // Across the axis, the largest fixed size counts, or the natural size of a stretcher
            // whose content size is not 0.
            if (b > 0)
                maximo = std::max(maximo, b);
            else if (b < 0 && cb != 0)
                maximo = std::max(maximo, std::abs(nb));
            if (a < 0)
                L += -a;
            else
                M += a;
        }
        std::int32_t suma = M;
        for (int i = 0; i < n; ++i) {
            Ccontrol* c = hijo_en(i);
            if (!c || c->m_oculto)
                continue;
            const std::int32_t a = horizontal ? c->m_ancho_pedido : c->m_alto_pedido;
            const std::int32_t ca = horizontal ? c->m_ancho_contenido : c->m_alto_contenido;
            const std::int32_t na = horizontal ? c->ancho_natural() : c->alto_natural();
            if (a < 0 && ca != 0) {
                const std::int32_t v =
                    M + static_cast<std::int32_t>(static_cast<std::int64_t>(L) * std::abs(na) / -a);
                suma = std::max(suma, v);
            }
        }
        if (horizontal) {
            G = suma;
            K = maximo;
        } else {
            G = maximo;
            K = suma;
        }
    };
    if (m_tipo == 'V')
        eje(false);
    else if (m_tipo == 'N') {
        Ccontrol* fila = hijo_en(0);
        if (auto* f = dynamic_cast<venT*>(fila); f && m_opcion_t >= 1) {
            std::vector<Ccontrol*> botones;
            for (int i = 0; i < f->numero_hijos(); ++i)
                if (Ccontrol* b = f->hijo_en(i))
                    botones.push_back(b);
            // Tab widths: option 1 is natural + 12, fixed. Option 2 is stretchable, using the
            // naturals plus half the mean: naturals 40 and 60 give weights −65 and −85.
            if (m_opcion_t == 1) {
                for (Ccontrol* b : botones)
                    b->m_ancho_pedido = std::abs(b->ancho_natural()) + 12;
            } else if (m_opcion_t == 2 && !botones.empty()) {
                std::int32_t suma = 0;
                for (Ccontrol* b : botones) {
                    b->m_ancho_pedido = -std::abs(b->ancho_natural());
                    suma += b->m_ancho_pedido;
                }
                const std::int32_t media = suma / static_cast<std::int32_t>(botones.size());
                for (Ccontrol* b : botones)
                    b->m_ancho_pedido += media / 2;
            }
        }
        // An out-of-range page becomes 1, and its tab is marked.
        if (m_pagina < 1 || m_pagina > n - 1)
            m_pagina = 1;
        if (Ccontrol* b = pestana(m_pagina))
            b->pon_marca(1);
        // A notebook is as large as its largest page, plus the tab row's requested size when the
        // row is shown.
        for (int i = 1; i < n; ++i) {
            Ccontrol* c = hijo_en(i);
            if (!c)
                continue;
            G = std::max(G,
                         c->m_ancho_pedido > 0 ? c->m_ancho_pedido : std::abs(c->ancho_natural()));
            K = std::max(K, c->m_alto_pedido > 0 ? c->m_alto_pedido : std::abs(c->alto_natural()));
        }
        if (fila && m_opcion_t >= 0) {
            if (fila->m_ancho_pedido > 0)
                G += fila->m_ancho_pedido;
            if (fila->m_alto_pedido > 0)
                K += fila->m_alto_pedido;
        }
    } else if (m_tipo != 'P') {
        eje(true);
    } else {
        eje(true);
    }
    // Padding is added; the result is negative (stretchable) when any visible child stretches on
    // that axis.
    G += m_izq + m_der;
    K += m_sup + m_inf;
    if (m_ancho_contenido == SIN_MEDIDA || m_ancho_contenido == 0)
        m_ancho_contenido = negativos_ancho ? -G : G;
    if (m_alto_contenido == SIN_MEDIDA || m_alto_contenido == 0)
        m_alto_contenido = negativos_alto ? -K : K;
    // In each run of consecutive focusable children (m_foco 1), only the first becomes a tab stop
    // (2). N spacers neither break nor join a run. Every D child with a window gets BM_SETCHECK
    // 10000.
    bool en_racha = false;
    for (int i = 0; i < n; ++i) {
        Ccontrol* c = hijo_en(i);
        if (!c)
            continue;
        if (c->m_letra == 'D' && c->m_hwnd)
            envia_mensaje(c->m_hwnd, BM_SETCHECK, 10000, 0);
        if (c->m_letra == 'N')
            continue;
        if (c->m_foco == 1) {
            if (!en_racha)
                c->m_foco = 2;
            en_racha = true;
        } else {
            en_racha = false;
        }
    }
    // The container is a tab stop whenever any child can take focus.
    if (m_foco >= 1)
        m_foco = 2;
}

int venT::recoloca()
{
    const int n = numero_hijos();
    const std::int32_t disp_ancho = m_ancho - m_izq - m_der;
    const std::int32_t disp_alto = m_alto - m_sup - m_inf;
    // Fixed children take their size and stretchers share the remainder by weight. Example: width
    // 300, fixed 100, weights 1 and 3: 200 remain, 50 per weight, so the first gets 50 and the
    // last gets 200−50 = 150.
    if (m_tipo == 'H' || m_tipo == 'V') {
        const bool h = m_tipo == 'H';
        const std::int32_t disponible = h ? disp_ancho : disp_alto;
        std::int64_t fijos = 0;
        double pesos = 0;
        int ultimo_estirable = -1;
        for (int i = 0; i < n; ++i) {
            Ccontrol* c = hijo_en(i);
            if (!c || c->m_oculto)
                continue;
            const std::int32_t a = h ? c->m_ancho_pedido : c->m_alto_pedido;
            if (a < 0) {
                pesos += -a;
                ultimo_estirable = i;
            } else {
                fijos += a;
            }
        }
        const double resto = static_cast<double>(disponible - fijos);
        const double por_peso = pesos >= 0.00001 ? resto / pesos : 0;
        std::int32_t pos = h ? m_izq : m_sup;
        double acumulado = 0;
        std::int64_t dado = 0;
        for (int i = 0; i < n; ++i) {
            Ccontrol* c = hijo_en(i);
            if (!c || c->m_oculto)
                continue;
            const std::int32_t a = h ? c->m_ancho_pedido : c->m_alto_pedido;
            std::int32_t tam;
            if (a < 0) {
                // The last stretcher takes whatever is left, so the sizes add up exactly. Rows
                // round the running total, while columns round each child alone.
                if (i == ultimo_estirable) {
                    tam = static_cast<std::int32_t>(static_cast<std::int64_t>(resto) - dado);
                } else if (h) {
                    acumulado += -a;
                    tam = static_cast<std::int32_t>(redondea_px(acumulado * por_peso) - dado);
                } else {
                    tam = redondea_px(-a * por_peso);
                }
                // When fixed sizes exceed the space, stretchers get 0 rather than a negative size.
                if (tam < 0)
                    tam = 0;
                dado += tam;
            } else {
                tam = a;
            }
            if (h) {
                c->m_x = pos;
                c->m_y = m_sup;
                c->m_ancho = tam;
                c->m_alto = disp_alto;
            } else {
                c->m_x = m_izq;
                c->m_y = pos;
                c->m_ancho = disp_ancho;
                c->m_alto = tam;
            }
            pos += tam;
        }
    } else if (m_tipo == 'N') {
        Ccontrol* fila = hijo_en(0);
        std::int32_t alto_fila = 0;
        if (fila) {
            // Tab option −1 hides the tab row; otherwise the row's height is only its requested
            // height.
            if (m_opcion_t == -1) {
                fila->m_oculto = 1;
            } else {
                alto_fila = fila->m_alto_pedido > 0 ? fila->m_alto_pedido : 0;
            }
            fila->m_x = 0;
            fila->m_y = 0;
            fila->m_ancho = m_ancho;
            fila->m_alto = alto_fila;
        }
        for (int i = 1; i < n; ++i) {
            Ccontrol* c = hijo_en(i);
            if (!c)
                continue;
            c->m_x = m_izq;
            c->m_y = m_sup + alto_fila;
            c->m_ancho = m_ancho - m_izq - m_der;
            c->m_alto = m_alto - m_sup - alto_fila - m_inf;
            // Only the current page's window is shown.
            if (c->m_hwnd)
                muestra_ventana_sis(c->m_hwnd, i == m_pagina && !c->m_oculto, false);
        }
    }
    // Type P moves no windows. Hidden children are shrunk to zero size; from m_indice_congelado
    // on, children get the horizontal offset, and those before it stay put.
    if (m_tipo != 'P') {
        for (int i = 0; i < n; ++i) {
            Ccontrol* c = hijo_en(i);
            if (!c || !c->m_hwnd)
                continue;
            if (c->m_oculto) {
                mueve_ventana(c->m_hwnd, 0, 0, 0, 0, true);
                continue;
            }
            c->ajusta_celda();
            const std::int32_t dh = i >= m_indice_congelado ? m_desp_h : 0;
            mueve_ventana(c->m_hwnd, c->m_x + dh, c->m_y + m_desp_v, c->m_ancho, c->m_alto, true);
        }
    }
    // The vertical range ends at the bottom of the last visible child with a window that is not a
    // V container, and the page is the height + 1. The offset is read back because setting the
    // range may change the position.
    if (m_vertical) {
        std::int32_t rango = 0;
        for (int i = 0; i < n; ++i) {
            Ccontrol* c = hijo_en(i);
            if (c && c->m_hwnd && !c->m_oculto && !(c->m_letra == 'T' && c->m_tipo == 'V'))
                rango = c->m_y + c->m_alto;
        }
        m_rango = rango;
        m_pagina_desp = m_alto + 1;
        Cdesplaza d = lee_desplazamiento(m_hwnd, SB_VERT);
        d.minimo = 0;
        d.maximo = rango;
        d.pagina = m_pagina_desp;
        pon_desplazamiento(m_hwnd, SB_VERT, d, true);
        m_desp_v = -lee_desplazamiento(m_hwnd, SB_VERT).posicion;
        // One more pass runs when m_segunda_pasada is set; it is cleared first so this does not
        // repeat.
        if (m_segunda_pasada) {
            m_segunda_pasada = false;
            recoloca();
        }
    }
    return 0;
}

int venT::ajusta_hijo(Hventana h, int conserva)
{
    const int i = indice_hwnd(h);
    if (i < 0)
        return 1;
    Ccontrol* c = hijo_en(i);
    // conserva gives requested size 0. Otherwise an unsized content (≤ 0) stretches with weight 1
    // and a measured one takes its natural size.
    c->m_ancho_pedido = conserva ? 0 : (c->m_ancho_contenido <= 0 ? -1 : c->ancho_natural());
    c->m_alto_pedido = conserva ? 0 : (c->m_alto_contenido <= 0 ? -1 : c->alto_natural());
    invalida_ventana(m_hwnd);
    recoloca();
    return 0;
}

Hventana venT::foco_siguiente(std::int32_t id)
{
    const bool atras = tecla_pulsada(VK_SHIFT);
    const int n = numero_hijos();
    // Ctrl+Tab inside a notebook changes page by marking the next tab, wrapping round: page 3 of 3
    // forward goes to 1.
    if (tecla_pulsada(VK_CONTROL) && id && m_tipo == 'N') {
        const int paginas = n - 1;
        if (paginas >= 1) {
            int p = m_pagina + (atras ? -1 : 1);
            if (p > paginas)
                p = 1;
            if (p < 1)
                p = paginas;
            if (Ccontrol* b = pestana(p))
                b->pon_marca(1);
        }
        return m_hwnd;
    }
    // The search starts just past the child with this id, or from the first or last child when the
    // id is 0 or not found.
    int desde = atras ? n : -1;
    if (id) {
        const int i = indice_id(id);
        if (i >= 0)
            desde = i;
    }
    for (int i = desde + (atras ? -1 : 1); i >= 0 && i < n; i += atras ? -1 : 1) {
        Ccontrol* c = hijo_en(i);
        // Read-only edits are passed over; a nested T container looks for its own first stop.
        if (!candidato_foco(c) || (es_edicion_control(c) && solo_lectura(c)))
            continue;
        if (es_contenedor_t(c)) {
            if (Hventana r = c->foco_siguiente(0))
                return r;
            continue;
        }
        // Horizontal scrolling into view before the focus moves.
        const std::int32_t diez = 10 * letra_marco(1).ancho_medio;
        const bool fuera_derecha =
            c->m_x + std::min(c->m_ancho, diez) + m_desp_h > m_ancho ||
            (m_desp_h < 0 && c->m_x + m_desp_h < m_ancho_congelado && i >= m_indice_congelado);
        if (fuera_derecha && m_padre) {
            // A child out of view to the right makes the parent scroll: the last child to its
            // right edge + 1, any other to its x plus ten characters.
            const std::int32_t destino = (i == n - 1) ? c->m_x + c->m_ancho + 1 : c->m_x + diez;
            Cmensaje m = Cmensaje::comando(m_hwnd, WM_COMMAND, 10, 4, destino);
            m_padre->mensaje(m);
        }
        pon_foco(c->m_hwnd);
        return c->m_hwnd;
    }
    // Out of children: the parent goes on after this container; the window starts its
    // content again, so the focus wraps around.
    if (id && m_padre)
        return m_padre->foco_siguiente(m_id);
    return nullptr;
}

void venT::vuelca(Clis& lista)
{
    // Dumps itself, then each child in order.
    Ccontrol::vuelca(lista);
    for (int i = 0; i < numero_hijos(); ++i)
        if (Ccontrol* c = hijo_en(i))
            c->vuelca(lista);
}

void venT::habilita(int si)
{
    for (int i = 0; i < numero_hijos(); ++i) {
        Ccontrol* c = hijo_en(i);
        // A notebook never disables its tab row.
        if (!c || (m_tipo == 'N' && i == 0))
            continue;
        c->habilita(si);
    }
}

void venT::oculta(int si)
{
    auto* n = dynamic_cast<venT*>(m_padre);
    // A notebook page, but not its tab row, hides through the notebook so that its tab hides with
    // it.
    if (n && n->m_tipo == 'N' && n->hijo_en(0) != this) {
        n->oculta_pagina(m_id, si);
        return;
    }
    Ccontrol::oculta(si);
}

int venT::texto_lis(Clis& lista)
{
    // A page's text is its tab's text; other containers use their title.
    if (const std::int32_t p = id_pestana())
        if (auto* n = dynamic_cast<venT*>(m_padre))
            if (Ccontrol* b = n->hijo_en(0) ? n->hijo_en(0)->busca_id(p) : nullptr)
                return b->texto_lis(lista);
    lista.escribe(m_titulo.texto(), m_titulo.longitud(), -2);
    return m_titulo.longitud();
}

int venT::pon_texto(const char* texto)
{
    if (const std::int32_t p = id_pestana())
        if (auto* n = dynamic_cast<venT*>(m_padre))
            if (Ccontrol* b = n->hijo_en(0) ? n->hijo_en(0)->busca_id(p) : nullptr)
                return b->pon_texto(texto);
    return Ccontrol::pon_texto(texto);
}

std::intptr_t venT::lee_marca()
{
    // Reading or setting the mark of a page selects it and returns 1.
    if (id_pestana()) {
        if (auto* n = dynamic_cast<venT*>(m_padre))
            n->selecciona_pagina(m_id);
        return 1;
    }
    return Ccontrol::lee_marca();
}

std::intptr_t venT::pon_marca(std::intptr_t valor)
{
    if (id_pestana()) {
        if (auto* n = dynamic_cast<venT*>(m_padre))
            n->selecciona_pagina(m_id);
        return 1;
    }
    return Ccontrol::pon_marca(valor);
}

void venT::pon_color_fondo(std::int32_t valor)
{
    // Background and text colours spread down the whole tree: nested containers recurse, other
    // controls take the value directly.
    m_atributo = valor;
    invalida_ventana(m_hwnd);
    for (int i = 0; i < numero_hijos(); ++i) {
        Ccontrol* c = hijo_en(i);
        if (auto* t = dynamic_cast<venT*>(c))
            t->pon_color_fondo(valor);
        else if (c)
            c->m_atributo = valor;
    }
}

void venT::pon_fondo(const char* imagen)
{
    m_imagen.asigna(imagen ? imagen : "");
    invalida_ventana(m_hwnd);
}

void venT::pon_color_texto(std::int32_t valor)
{
    m_atributo2 = valor;
    invalida_ventana(m_hwnd);
    for (int i = 0; i < numero_hijos(); ++i) {
        Ccontrol* c = hijo_en(i);
        if (auto* t = dynamic_cast<venT*>(c))
            t->pon_color_texto(valor);
        else if (c)
            c->m_atributo2 = valor;
    }
}

void venT::oculta_pagina(std::int32_t id_pagina, int ocultar)
{
    const int i = indice_id(id_pagina);
    if (i < 1)
        return;
    // Hiding the current page first marks the first other visible tab, but only when there is more
    // than one page.
    if (ocultar && i == m_pagina && numero_hijos() > 2) {
        for (int j = 1; j < numero_hijos(); ++j) {
            Ccontrol* b = pestana(j);
            if (j != i && b && !b->m_oculto) {
                b->pon_marca(1);
                break;
            }
        }
    }
    if (Ccontrol* b = pestana(i)) {
        // The tab is hidden and the tab row laid out again so the other tabs close up.
        b->m_oculto = ocultar;
        if (b->m_hwnd)
            muestra_ventana_sis(b->m_hwnd, !ocultar, false);
    }
    if (Ccontrol* fila = hijo_en(0); auto* f = dynamic_cast<venT*>(fila))
        f->recoloca();
    invalida_ventana(m_hwnd);
}

void venT::selecciona_pagina(std::int32_t id_pagina)
{
    const int i = indice_id(id_pagina);
    // Nothing happens for the tab row, for unknown ids or for the page already shown.
    if (i < 1 || i == m_pagina)
        return;
    if (Ccontrol* b = pestana(i))
        b->pon_marca(1);
}

std::int32_t venT::pagina_actual()
{
    if (m_tipo != 'N' || m_pagina < 1 || m_pagina >= numero_hijos())
        return 0;
    Ccontrol* c = hijo_en(m_pagina);
    return c ? c->m_id : 0;
}

std::int32_t venT::id_pestana()
{
    auto* n = dynamic_cast<venT*>(m_padre);
    if (!n || n->m_tipo != 'N')
        return 0;
    const int i = n->indice_id(m_id);
    if (i < 1)
        return 0;
    // The same formula as agrega_pagina, so the id finds this page's tab.
    return n->m_id + 10000 + i;
}

void venT::lista_controles(Clis& lista, int marcas)
{
    for (int i = 0; i < numero_hijos(); ++i) {
        Ccontrol* c = hijo_en(i);
        if (!c)
            continue;
        if (auto* t = dynamic_cast<venT*>(c)) {
            t->lista_controles(lista, marcas);
            continue;
        }
        // Bit 2 of marcas takes check-like controls, bit 1 text controls; nested containers are
        // searched recursively.
        const bool marca =
            (c->m_letra == 'B' && (c->m_tipo == 'C' || c->m_tipo == 'R' || c->m_tipo == 'T')) ||
            c->m_letra == 'C' || c->m_letra == 'L';
        const bool texto =
            c->m_letra == 'E' || c->m_letra == 'R' || (c->m_letra == 'V' && c->m_tipo == 'R');
        if (((marcas & 2) && marca) || ((marcas & 1) && texto))
            lista.agrega(&c);
    }
}

void venT::lista_ids(Clis& lista, int marcas)
{
    for (int i = 0; i < numero_hijos(); ++i) {
        Ccontrol* c = hijo_en(i);
        if (!c)
            continue;
        if (auto* t = dynamic_cast<venT*>(c)) {
            // Bit 4 skips the pages of a notebook that are not shown.
            if ((marcas & 4) && m_tipo == 'N' && i != m_pagina)
                continue;
            t->lista_ids(lista, marcas);
            continue;
        }
        const bool marca =
            (c->m_letra == 'B' && (c->m_tipo == 'C' || c->m_tipo == 'R' || c->m_tipo == 'T')) ||
            c->m_letra == 'C' || c->m_letra == 'L';
        const bool texto =
            c->m_letra == 'E' || c->m_letra == 'R' || (c->m_letra == 'V' && c->m_tipo == 'R');
        if (((marcas & 2) && marca) || ((marcas & 1) && texto))
            lista.agrega(&c->m_id);
    }
}

int venT::reconstruye(const char* texto, int marca)
{
    // The default focus is dropped with the children it pointed to; the window data is set again
    // after elimina_hijos.
    m_defecto = nullptr;
    elimina_hijos();
    pon_datos_ventana(m_hwnd, this);
    // A notebook gets its tab row back before the new text is parsed.
    if (m_tipo == 'N')
        aplica_config(", T,,:::1,1", 4);
    aplica_config(texto, 4);
    mide();
    // marca lets the parent lay out again, as this container's size may have changed.
    if (marca && m_padre)
        m_padre->recoloca();
    else
        recoloca();
    invalida_ventana(m_hwnd);
    return 0;
}

void venT::cambia_pagina(int pagina)
{
    const int n = numero_hijos();
    if (pagina < 1 || pagina >= n || pagina == m_pagina)
        return;
    // The old page is hidden, the new number saved under venTN, then the new page shown.
    if (Ccontrol* c = hijo_en(m_pagina); c && c->m_hwnd)
        muestra_ventana_sis(c->m_hwnd, false);
    m_pagina = pagina;
    if (const char* q = nombre())
        inigraba_entero("venTN", q, m_pagina);
    Ccontrol* p = hijo_en(m_pagina);
    if (p && p->m_hwnd)
        muestra_ventana_sis(p->m_hwnd, true, false);
    invalida_ventana(m_hwnd);
    // Focus goes to the new page's first tab stop, otherwise to the page window itself if it is
    // not a container, otherwise into the tab row.
    Hventana f = p ? p->foco_siguiente(0) : nullptr;
    if (!f && p && p->m_hwnd && p->m_letra != 'T')
        pon_foco(p->m_hwnd);
    if (!f && !(p && p->m_letra != 'T')) {
        if (Ccontrol* fila = hijo_en(0))
            fila->foco_siguiente(0);
    }
    if (Cventana* v = ventana())
        v->actualiza_paginas();
    if (m_padre) {
        // The parent is told with WM_ORDEN: this id in wparam, the page's id in lparam.
        Cmensaje m(m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(m_id), p ? p->m_id : 0, m_id);
        m_padre->mensaje(m);
    }
}

std::intptr_t venT::mensaje(Cmensaje& m)
{
    const bool raiz = m_padre && dynamic_cast<Cventana*>(m_padre) != nullptr;
    // Only the container directly under a Cventana handles these keys. Enter goes to the window,
    // and a nonzero reply turns it into Tab on the control that had it.
    if ((m.mensaje == WM_KEYDOWN || m.mensaje == WM_SYSKEYDOWN) && raiz) {
        const int vk = static_cast<int>(m.wparam);
        Ccontenedor* v = m_padre;
        if (vk == VK_RETURN && m.mensaje == WM_KEYDOWN) {
            if (v->mensaje(m) != 0 && m.hwnd)
                envia_mensaje(m.hwnd, WM_KEYDOWN, VK_TAB, 0);
            return 0;
        }
        if (vk >= VK_F1 && vk <= VK_F8) {
            // F1–F8 map to ids 1000–1007, Shift adds 8 and Ctrl 16, so Shift+F3 → 1010. The button
            // found, if enabled and visible, gets a posted Enter.
            std::int32_t id = 1000 + (vk - VK_F1);
            if (tecla_pulsada(VK_SHIFT))
                id += 8;
            else if (tecla_pulsada(VK_CONTROL))
                id += 16;
            Ccontrol* b = busca_id(id);
            if (b && b->m_hwnd && ventana_habilitada(b->m_hwnd) && ventana_visible(b->m_hwnd)) {
                publica_mensaje(b->m_hwnd, WM_KEYDOWN, VK_RETURN, 0);
                return 0;
            }
        }
        // A letter without Ctrl presses the control that answers for that key.
        if (vk >= 'A' && vk <= 'Z' && !tecla_pulsada(VK_CONTROL)) {
            Ccontrol* b = busca_tecla(vk);
            if (b && b->m_hwnd && ventana_habilitada(b->m_hwnd) && ventana_visible(b->m_hwnd)) {
                publica_mensaje(b->m_hwnd, WM_KEYDOWN, VK_RETURN, 0);
                return 0;
            }
        }
    }
    if (m.mensaje == WM_KEYDOWN && m.wparam == static_cast<std::uintptr_t>(VK_TAB)) {
        // Ctrl+Tab outside a notebook goes to the parent; a plain Tab moves focus.
        if (tecla_pulsada(VK_CONTROL) && m_tipo != 'N') {
            return m_padre ? m_padre->mensaje(m) : 0;
        }
        foco_siguiente(m.id);
        return 0;
    }
    if (m.mensaje == WM_ORDEN && m_tipo == 'N') {
        // Tab ids map back to pages: container 50 and tab 10052 give page 2; other ids pass up.
        const std::int32_t pagina = m.id - m_id - 10000;
        if (pagina >= 1 && pagina < numero_hijos()) {
            if (pagina != m_pagina)
                cambia_pagina(pagina);
            return 0;
        }
    }
    return m_padre ? m_padre->mensaje(m) : 0;
}

std::intptr_t venT::procesa_ventana(Cmensaje& m)
{
    if (m_tipo == 'P' && m_padre) {
        // Type P offers each message to the parent first. A reply of 0 means handled; the result
        // is then the parent's m.resultado, or 0 if it left SIN_RESPUESTA.
        m.resultado = SIN_RESPUESTA;
        if (m_padre->mensaje(m) == 0)
            return m.resultado == SIN_RESPUESTA ? 0 : m.resultado;
    }
    switch (m.mensaje) {
    case WM_SIZE: {
        const Crect_sis c = rect_cliente(m_hwnd);
        // The new client size is kept and the children laid out again.
        m_ancho = c.ancho;
        m_alto = c.alto;
        recoloca();
        return 0;
    }
    case WM_SETTEXT:
        m_titulo.asigna(reinterpret_cast<const char*>(m.lparam));
        invalida_ventana(m_hwnd);
        return 1;
    case WM_GETTEXT:
        return copia_texto_mensaje(m_titulo, m);
    case WM_GETTEXTLENGTH:
        return m_titulo.longitud();
    case WM_PAINT:
        pinta();
        return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_NOTIFY: {
        // These messages carry the child id in wparam.
        Ccontrol* c = busca_id(static_cast<std::int32_t>(m.wparam));
        if (!c)
            break;
        m.id = c->m_id;
        return c->procesa(m);
    }
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: {
        const int codigo = palabra_alta(m.wparam);
        // WM_COMMAND code 10, the scroll request from foco_siguiente, goes up; code 13 stores the
        // frozen child index (in id) and frozen width (in lparam). Everything else goes to the
        // control whose window is in lparam.
        if (m.mensaje == WM_COMMAND && codigo == 10)
            return m_padre ? m_padre->mensaje(m) : 0;
        if (m.mensaje == WM_COMMAND && codigo == 13) {
            m_indice_congelado = m.id;
            m_ancho_congelado = static_cast<std::int32_t>(m.lparam);
            return 0;
        }
        Ccontrol* c = busca_hwnd(reinterpret_cast<Hventana>(m.lparam));
        return c ? c->procesa(m) : 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // Scroll messages from a child's bar go to that child.
        if (m.lparam) {
            Ccontrol* c = busca_hwnd(reinterpret_cast<Hventana>(m.lparam));
            if (c && c != this)
                return c->procesa(m);
        }
        if (m.mensaje == WM_HSCROLL) {
            // A column passes horizontal scrolling up; only a container made with the v option
            // scrolls vertically itself.
            if (m_tipo == 'V')
                return m_padre ? m_padre->mensaje(m) : 0;
            desplaza_horizontal(palabra_baja(m.wparam),
                                static_cast<std::int16_t>(palabra_alta(m.wparam)));
            return 0;
        }
        if (m_vertical) {
            desplaza_vertical(palabra_baja(m.wparam),
                              static_cast<std::int16_t>(palabra_alta(m.wparam)));
            return 0;
        }
        return m_padre ? m_padre->mensaje(m) : 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        // Clicks on the container go to the parent.
        return m_padre ? m_padre->mensaje(m) : 0;
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

void venT::desplaza_vertical(int codigo, int posicion)
{
    Cdesplaza d = lee_desplazamiento(m_hwnd, SB_VERT);
    int p = d.posicion;
    // The top position keeps a page in view. Example: range 500, height 199, page 200 → top 301.
    const int tope = std::max(0, d.maximo - d.pagina + 1);
    switch (codigo) {
    case SB_LINEUP:
        p -= 1;
        break;
    case SB_LINEDOWN:
        p += 1;
        break;
    case SB_PAGEUP:
        p -= d.pagina;
        break;
    case SB_PAGEDOWN:
        p += d.pagina;
        break;
    case SB_TOP:
        p = 0;
        break;
    case SB_BOTTOM:
        p = tope;
        break;
    case SB_THUMBTRACK:
        // The first drag message only starts dragging; later ones move, and SB_ENDSCROLL stops.
        if (!m_arrastrando) {
            m_arrastrando = true;
            return;
        }
        p = posicion;
        break;
    case SB_ENDSCROLL:
        m_arrastrando = false;
        return;
    default:
        return;
    }
    p = std::clamp(p, 0, tope);
    d.posicion = p;
    pon_desplazamiento(m_hwnd, SB_VERT, d, true);
    // The negative offset moves children up in recoloca.
    m_desp_v = -p;
    recoloca();
    invalida_ventana(m_hwnd);
}

void venT::desplaza_horizontal(int codigo, int posicion)
{
    int p = -m_desp_h;
    // Uses the range and page that recoloca sets for the vertical bar.
    const int tope = std::max(0, m_rango - m_pagina_desp + 1);
    switch (codigo) {
    case SB_LINEUP:
        // Arrows move 24 px; only a move to the right is clamped to the top.
        p = std::max(0, p - 24);
        break;
    case SB_LINEDOWN:
        p = std::min(tope, p + 24);
        break;
    case SB_THUMBTRACK:
        if (!m_arrastrando) {
            m_arrastrando = true;
            return;
        }
        p = posicion;
        break;
    case SB_ENDSCROLL:
        m_arrastrando = false;
        return;
    // Code 100 sets the position directly; the offset is only held to 0 or more.
    case 100:
        p = posicion;
        break;
    default:
        return;
    }
    m_desp_h = -std::max(p, 0);
    recoloca();
    invalida_ventana(m_hwnd);
}

void venT::pinta()
{
    QPainter* p = pintor_ventana(m_hwnd);
    if (!p)
        return;
    const Crect_sis c = rect_cliente(m_hwnd);
    const std::int32_t nivel = estilo_visual();
    std::uint32_t fondo = color_fondo_control(nivel, m_atributo);
    p->fillRect(0, 0, c.ancho, c.alto, qcolor(fondo));
    // Notebooks draw no title; their titles are on the tabs.
    if (m_titulo.no_vacia() && m_tipo != 'N') {
        const QString t = QString::fromStdString(a_utf8(m_titulo.texto()));
        if (m_titulo_estilo == 1) {
            p->setFont(letra_marco(0).fuente);
            p->setPen(qcolor(letra_marco(0).color));
            p->drawText(QRect(m_izq, 0, c.ancho - m_izq, letra_marco(0).alto),
                        Qt::AlignLeft | Qt::AlignTop, t);
        } else if (m_titulo_estilo >= 2) {
            const int alto = letra_marco(1).alto + 6;
            const QColor fondo_caja = m_titulo_estilo == 2
                                          ? qcolor(valor_estilo_nombre("venT.grupo_m2_fon"))
                                          : QColor(128, 128, 128);
            const QColor linea = m_titulo_estilo == 2
                                     ? qcolor(valor_estilo_nombre("venT.grupo_m2_lin"))
                                     : QColor(224, 224, 224);
            const QColor letra = m_titulo_estilo == 2
                                     ? qcolor(valor_estilo_nombre("venT.grupo_m2_col"))
                                     : QColor(255, 255, 255);
            // The band covers the height reserved in crea, with a line under it.
            p->fillRect(0, 0, c.ancho, alto, fondo_caja);
            p->setPen(linea);
            p->drawLine(0, alto - 1, c.ancho, alto - 1);
            QFont f = letra_marco(1).fuente;
            f.setWeight(QFont::Normal);
            p->setFont(f);
            p->setPen(letra);
            p->drawText(QRect(m_izq + 2, 0, c.ancho - m_izq - 2, alto),
                        Qt::AlignLeft | Qt::AlignVCenter, t);
        }
    }
    const QColor borde =
        nivel ? qcolor(valor_estilo_nombre("general.linborde")) : QColor(160, 160, 160);
    for (int i = 0; i < numero_hijos(); ++i) {
        Ccontrol* h = hijo_en(i);
        if (!h || !h->m_hwnd || h->m_oculto || !ventana_visible(h->m_hwnd))
            continue;
        // Borders are drawn outside each child's cell, shifted by the same scroll offsets recoloca
        // uses.
        const int b = pixeles_borde_t(h->m_borde);
        const std::int32_t dh = i >= m_indice_congelado ? m_desp_h : 0;
        const QRect r(h->m_x + dh - b, h->m_y + m_desp_v - b, h->m_ancho + 2 * b - 1,
                      h->m_alto + 2 * b - 1);
        if (b > 0) {
            p->setPen(QPen(borde, 1));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
            if (b > 1)
                p->drawRect(r.adjusted(1, 1, -1, -1));
        }
        // An extra frame in frame colour 3 marks the edit that has focus.
        if (h->m_letra == 'E' && foco_actual() == h->m_hwnd) {
            p->setPen(QPen(qcolor(color_marco(3)), 1));
            p->drawRect(r.adjusted(-1, -1, 1, 1));
        }
    }
    // A frame around the page area, with a line in background colour under the current tab so the
    // tab looks open into its page.
    if (m_tipo == 'N' && m_opcion_t >= 0) {
        Ccontrol* fila = hijo_en(0);
        const int arriba = fila ? fila->m_y + fila->m_alto : 0;
        p->setPen(QPen(borde, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRect(0, arriba, c.ancho - 1, c.alto - arriba - 1));
        if (Ccontrol* b = pestana(m_pagina); b && fila) {
            const int x0 = fila->m_x + b->m_x;
            p->setPen(QPen(qcolor(fondo), 1));
            p->drawLine(x0 + 1, arriba, x0 + b->m_ancho - 2, arriba);
        }
    }
}

std::intptr_t venT_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* t = dynamic_cast<venT*>(control_de(h));
    // Dispatches only to a parented venT that owns this window.
    if (!t || !t->m_padre || t->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, t->m_id);
    return t->procesa_ventana(r);
}

int registra_venT()
{
    // Registers letter T and the window class with double clicks.
    registra_creador("T", nuevo_venT);
    return registra_clase("venT", venT_wndproc, CS_DBLCLKS);
}

void ajusta_ancho_contenedor(Hventana h, std::int32_t id)
{
    Ccontrol* raiz = control_de(h);
    if (!raiz)
        return;
    // The id is searched from the whole window when there is one, not just from h's control.
    if (Cventana* v = raiz->ventana())
        raiz = v;
    auto* t = dynamic_cast<venT*>(raiz->busca_id(id));
    if (!t)
        return;
    // The width becomes the side padding plus the widths of the visible children; when it changes
    // it is fixed as the requested, content and actual width, and the parent lays out again.
    std::int32_t suma = t->m_izq + t->m_der;
    for (int i = 0; i < t->numero_hijos(); ++i)
        if (Ccontrol* c = t->hijo_en(i); c && !c->m_oculto)
            suma += c->m_ancho;
    if (suma == t->m_ancho_pedido)
        return;
    t->m_ancho_pedido = suma;
    t->m_ancho_contenido = suma;
    t->m_ancho = suma;
    if (t->m_padre) {
        t->m_padre->recoloca();
        invalida_ventana(t->m_padre->m_hwnd);
    }
}

void Cventana::actualiza_paginas()
{
    m_paginas.numero(0);
    // Collects the ids of the pages shown, walking down containers but following only the current
    // page of each notebook.
    auto recorre = [this](auto&& self, Ccontrol* c) -> void {
        auto* t = dynamic_cast<venT*>(c);
        if (!t)
            return;
        if (t->m_tipo == 'N') {
            if (t->m_pagina >= 1 && t->m_pagina < t->numero_hijos()) {
                Ccontrol* p = t->hijo_en(t->m_pagina);
                if (p) {
                    const std::int32_t id = p->m_id;
                    m_paginas.agrega(&id);
                    self(self, p);
                }
            }
            return;
        }
        for (int i = 0; i < t->numero_hijos(); ++i)
            self(self, t->hijo_en(i));
    };
    recorre(recorre, m_contenido);
}

int Ccontrol::contenedor_pon(std::int32_t id, std::int32_t pagina)
{
    // The T interface is this venT, so the cast holds; an unknown id returns 0.
    auto* t = static_cast<venT*>(interfaz_id(id, "T"));
    if (!t)
        return 0;
    t->selecciona_pagina(pagina);
    return 1;
}

std::int32_t Ccontrol::contenedor_valor(std::int32_t id)
{
    auto* t = static_cast<venT*>(interfaz_id(id, "T"));
    return t ? t->pagina_actual() : 0;
}

int Ccontrol::contenedor_llama(std::int32_t id, const char* texto, int marca)
{
    auto* t = static_cast<venT*>(interfaz_id(id, "T"));
    return t ? t->reconstruye(texto, marca) : 0;
}
