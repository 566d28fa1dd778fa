/*
 * Shows a form's fields on a scaled image of the printed sheet inside a scrolling child window,
 * where the user can zoom, pan and fill in fields and, in design mode, move them. pon_campos sorts
 * the fields into editable, clickable (check and option boxes) and fixed lists, and derives the
 * sheet, margin and scroll rectangles from the measuring page m_medida. graba_pagina then records
 * the printed fields into the metafile m_pagina, which pinta replays scaled from m_visible (a
 * rectangle in sheet units) to the client area. Each change of view ends in coloca, which clamps
 * m_visible into m_total, updates both bars and moves the single shared editor over the selected
 * field. Committed text, toggled boxes and moved fields are written back to the field, the page is
 * recorded again and the parent is told through a WM_ORDEN message.
 */
#include "framework/ui/venVFOR.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/graphics/colores.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/ui/Cedita.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/impcnf.h"
#include "framework/ui/intern/nuevo_control.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/utiles.h"

namespace
{

// Child id of the inline editor; mensaje recognises the editor's committed text by this id on a
// WM_ORDEN.
constexpr std::int32_t ID_EDITOR_VFOR = 100;
// Keypad plus and minus.
constexpr int VK_MAS_VFOR = 0x6B;
constexpr int VK_MENOS_VFOR = 0x6D;

// Default colours, background then foreground: designer, editors, buttons, statics.
constexpr COLORREF COLORES_VFOR[8] = {RGB(255, 255, 0), RGB(0, 0, 0),   RGB(0, 255, 255),
                                      RGB(0, 0, 0),     RGB(0, 0, 255), RGB(0, 0, 0),
                                      RGB(0, 255, 0),   RGB(0, 0, 0)};

// Window procedure of the "venVFOR" class. It reaches procesa_ventana only when the control found
// for the handle is a venVFOR whose own window is that handle; every other message goes to the
// default procedure.
std::intptr_t venVFOR_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* f = dynamic_cast<venVFOR*>(control_de(h));
    if (!f || f->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, f->m_id);
    return f->procesa_ventana(r);
}

// Field type letter in upper case. The case of the stored letter marks an active field (upper case
// means active), so callers can compare against 'C' and 'S' whichever case was stored.
char tipo_vfor(const Ccampo_formulario& c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c.tipo)));
}

// COLORREF keeps red in the low byte, then green, then blue, so the bytes are unpacked in that
// order; e.g. RGB(0, 0, 255) holds 0xFF0000 and gives QColor(0, 0, 255).
QColor qcolor_vfor(COLORREF c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

// Starts from the default colour table, the same one pon_colores resets to before applying its
// overrides.
venVFOR::venVFOR() : Ccontenedor('V', 'F')
{
    std::copy(std::begin(COLORES_VFOR), std::end(COLORES_VFOR), m_colores);
}

// Clears the data attached to the window so that later messages to the handle no longer lead to
// this object.
venVFOR::~venVFOR()
{
    m_editor = nullptr; // deleted with the children
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

// Creates the child window at zero size, attaches this object, adds the inline editor as a hidden
// child and then opens the configuration. Option 'b' gives the border and option 'c' the id of the
// status text that receives pointer readings; 0 turns those readings off. Returns 1 when the
// window can't be created and 0 otherwise, even if configura fails; titulo is not used.
int venVFOR::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    (void)titulo;
    m_padre = padre;
    m_id = id;
    const char* l = letras ? letras : "";
    m_borde = static_cast<char>(lee_opcion(l, 'b', 3, 3));
    m_id_estado = lee_opcion(l, 'c', 0, 0, 0, 99999);
    m_hwnd = crea_ventana_ex(0, "venVFOR", "",
                             WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL, 0,
                             0, 0, 0, padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    // The editor stays hidden until coloca_editor places it over a selected field.
    if (Ccontrol* e = crea_control(this, ID_EDITOR_VFOR, "E", "")) {
        m_editor = dynamic_cast<Cedita*>(e);
        agrega_hijo(e);
        muestra_ventana_sis(e->m_hwnd, false);
    }
    configura(m_configuracion.c_str());
    return 0;
}

// Only keys whose first letter is 'V' get the form-view interface; any other key, or null, yields
// nullptr.
void* venVFOR::interfaz(const char* clave)
{
    if (clave && clave[0] == 'V')
        return static_cast<Cvista_formulario*>(this);
    return nullptr;
}

// Fills in only the sizes left unset: -1 for the requested width and height, and 100 for the
// content width and height.
void venVFOR::mide()
{
    if (m_ancho_pedido == SIN_MEDIDA)
        m_ancho_pedido = -1;
    if (m_alto_pedido == SIN_MEDIDA)
        m_alto_pedido = -1;
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = 100;
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = 100;
    m_foco = 2;
}

// The client area moved to the origin, the target rectangle for every sheet-to-window mapping.
Crec venVFOR::cliente() const
{
    const Crect_sis c = rect_cliente(m_hwnd);
    return Crec(0, 0, c.ancho, c.alto);
}

// Keeps a non-empty name, reads that configuration into m_medida and opens it as an information
// page. It then lays out any fields already held, so the sheet follows the new page size. Returns
// -1 when reading gives a positive code or opening fails, otherwise 0.
int venVFOR::configura(const char* nombre)
{
    if (nombre && *nombre)
        m_configuracion = nombre;
    if (m_medida.lee_configuracion(m_configuracion.c_str()) > 0)
        return -1;
    if (m_medida.abre(DIBIMP_INFORMACION) != 0)
        return -1;
    if (!m_campos.empty())
        pon_campos(m_campos, m_imagen.c_str());
    return 0;
}

// Design mode changes how fields are sorted and what can be selected, so the held fields are laid
// out again.
void venVFOR::pon_diseno(bool si)
{
    m_diseno = si;
    if (!m_campos.empty())
        pon_campos(m_campos, m_imagen.c_str());
}

// Reads up to four '|'-separated items, one for each colour pair in the order designer, editors,
// buttons, statics. Each item is "background,foreground", each part read by lee_color with ':' as
// its separator. An empty item keeps that pair's defaults, and an item without a comma changes
// only the background; e.g. "a|b,c" sets the designer background from a and the editor pair from b
// and c.
void venVFOR::pon_colores(const char* texto)
{
    std::copy(std::begin(COLORES_VFOR), std::end(COLORES_VFOR), m_colores);
    std::string t = texto ? texto : "";
    size_t i = 0;
    for (int par = 0; par < 4 && i <= t.size(); ++par) {
        size_t fin = t.find('|', i);
        const std::string item =
            t.substr(i, fin == std::string::npos ? std::string::npos : fin - i);
        const size_t coma = item.find(',');
        if (!item.empty()) {
            m_colores[par * 2] = lee_color(item.substr(0, coma).c_str(), ':');
            if (coma != std::string::npos)
                m_colores[par * 2 + 1] = lee_color(item.substr(coma + 1).c_str(), ':');
        }
        if (fin == std::string::npos)
            break;
        i = fin + 1;
    }
    invalida_ventana(m_hwnd);
}

void venVFOR::pon_marcos(bool si)
{
    m_marcos = si;
    invalida_ventana(m_hwnd);
}

// Takes the list and rebuilds the three sorted lists. In design mode every field is editable, so
// any field can be selected and moved. Otherwise a field with a lower-case type is fixed, an
// active 'C' or 'S' is clickable and every other active field is editable.
void venVFOR::pon_campos(std::vector<Ccampo_formulario*> campos, const char* imagen)
{
    m_campos = std::move(campos);
    m_editables.clear();
    m_pulsables.clear();
    m_fijos.clear();
    for (Ccampo_formulario* c : m_campos) {
        const bool activo = std::isupper(static_cast<unsigned char>(c->tipo)) != 0;
        const char k = tipo_vfor(*c);
        if (m_diseno)
            m_editables.push_back(c);
        else if (!activo)
            m_fijos.push_back(c);
        else if (k == 'C' || k == 'S')
            m_pulsables.push_back(c);
        else
            m_editables.push_back(c);
    }
    // A selection survives only in edit mode. Otherwise it is dropped and the editor hidden; a
    // selection that did survive is moved to the first editable field further down, as its old
    // index refers to the previous list.
    const bool habia = m_seleccion >= 0;
    if (!habia || !m_edicion) {
        m_seleccion = -1;
        if (m_editor)
            muestra_ventana_sis(m_editor->m_hwnd, false);
    }
    // The sheet in tenths of a millimetre, from the measuring page.
    const double px = m_medida.ppmm_x > 0 ? m_medida.ppmm_x : 1;
    // Device units times 10 divided by pixels per millimetre; e.g. a page 2480 units wide at 11.8
    // per mm gives lround(24800 / 11.8) = 2102 tenths. Without a positive resolution the divisor
    // is 1.
    const double py = m_medida.ppmm_y > 0 ? m_medida.ppmm_y : 1;
    m_hoja = Crec(0, 0, static_cast<int32_t>(std::lround(m_medida.pagina.ancho() * 10 / px)),
                  static_cast<int32_t>(std::lround(m_medida.pagina.alto() * 10 / py)));
    // Margins are multiplied by 100 into the same tenths, so a margin of 1.5 becomes 150. Index 2
    // is applied on the left, 0 at the top, 3 on the right and 1 at the bottom.
    m_contenido = Crec(m_hoja.izq + static_cast<int32_t>(std::lround(m_medida.margenes[2] * 100)),
                       m_hoja.sup + static_cast<int32_t>(std::lround(m_medida.margenes[0] * 100)),
                       m_hoja.der - static_cast<int32_t>(std::lround(m_medida.margenes[3] * 100)),
                       m_hoja.inf - static_cast<int32_t>(std::lround(m_medida.margenes[1] * 100)));
    // The scroll range adds 4% of the sheet width on every side; a 2100-wide sheet gets 84 more on
    // each edge, making m_total 2268 wide.
    const int32_t borde = m_hoja.ancho() * 4 / 100;
    m_total = Crec(m_hoja.izq - borde, m_hoja.sup - borde, m_hoja.der + borde, m_hoja.inf + borde);
    // A sheet with no area leaves nothing recorded, and pinta then shows only the grey background.
    m_valida = m_hoja.ancho() > 0 && m_hoja.alto() > 0;
    if (!m_valida) {
        invalida_ventana(m_hwnd);
        return;
    }
    // Restores a selection that existed in edit mode before the lists were rebuilt.
    if (habia && m_edicion && !m_editables.empty())
        m_seleccion = 0;
    m_imagen = imagen ? imagen : "";
    // The page is recorded before ajusta, so the repaint it asks for already shows the new fields.
    graba_pagina();
    ajusta(0);
    // In edit mode, when the view has the focus and nothing is selected, the first editable field
    // is selected without telling the parent.
    if (m_edicion && m_seleccion < 0 && foco_actual() == m_hwnd && !m_editables.empty())
        selecciona(0, false);
}

// Records the printed image of every field into m_pagina. It points m_medida at the metafile's
// context and type while printing and restores the information context and type only after the
// metafile is closed. Nothing is recorded when the sheet is invalid or recording can't start.
void venVFOR::graba_pagina()
{
    m_pagina.libera();
    if (!m_valida)
        return;
    const HDC informacion = m_medida.hdc;
    const uint8_t tipo = m_medida.tipo;
    const Crec p = m_medida.pagina;
    // The page rectangle with right and bottom pulled in by one, treated as inclusive edges.
    const Crec marco(p.izq, p.sup, p.der - 1, p.inf - 1);
    HDC h = m_pagina.graba_inicio(nullptr, informacion, &marco);
    if (!h)
        return;
    m_medida.hdc = h;
    m_medida.tipo = DC_METARCHIVO;
    std::vector<const Ccampo_formulario*> campos(m_campos.begin(), m_campos.end());
    imprime_campos_formulario(m_medida, campos, m_imagen.c_str());
    m_medida.fon.libera();
    m_medida.pen.libera();
    m_pagina.cierra();
    m_medida.hdc = informacion;
    m_medida.tipo = tipo;
}

// Sets m_visible by mode. 0 keeps the current view and fits the whole range only when the view is
// empty; 1 shows the content width with a height from the window's proportions; 2, 3 and 4 fit the
// whole range through proporciona with 0, -2 and -1; 5 shows one device unit per window pixel from
// the current top-left corner. With an empty client area, an empty view is only set to the whole
// range.
void venVFOR::ajusta(int modo)
{
    if (!m_valida)
        return;
    const Crec c = cliente();
    if (c.ancho() <= 0 || c.alto() <= 0) {
        if (m_visible.ancho() <= 0)
            m_visible = m_total;
        return;
    }
    switch (modo) {
    case 1:
        m_visible = m_contenido;
        // E.g. content 1900 wide in a 380 x 500 window: MulDiv(1900, 500, 380) = 2500 tenths of
        // height.
        m_visible.inf = m_visible.sup + MulDiv(m_visible.ancho(), c.alto(), c.ancho());
        break;
    case 2:
        m_visible = m_total;
        m_visible.proporciona(c, 0, false);
        break;
    case 3:
        m_visible = m_total;
        m_visible.proporciona(c, -2, false);
        break;
    case 4:
        m_visible = m_total;
        m_visible.proporciona(c, -1, false);
        break;
    case 5: {
        // One window pixel for one device unit of the measuring page.
        const double px = m_medida.ppmm_x > 0 ? m_medida.ppmm_x : 1;
        const double py = m_medida.ppmm_y > 0 ? m_medida.ppmm_y : 1;
        // E.g. a 400-pixel-wide window at 11.8 units per mm shows lround(4000 / 11.8) = 339
        // tenths.
        m_visible.der = m_visible.izq + static_cast<int32_t>(std::lround(c.ancho() * 10 / px));
        m_visible.inf = m_visible.sup + static_cast<int32_t>(std::lround(c.alto() * 10 / py));
        break;
    }
    default:
        if (m_visible.ancho() <= 0 || m_visible.alto() <= 0) {
            m_visible = m_total;
            m_visible.proporciona(c, 0, false);
        }
    }
    coloca();
}

// Brings the view back into m_total, sets both scroll bars from it, moves the editor without
// taking the focus and asks for a repaint; every view change goes through here.
void venVFOR::coloca()
{
    // Kept inside the full range, centred in it when larger; one axis at a time.
    auto ajusta = [](int32_t& a, int32_t& b, int32_t ta, int32_t tb) {
        // E.g. in a 0..1000 range a view 900..1100 slides to 800..1000, and a view 1200 wide
        // becomes -100..1100.
        if (b - a >= tb - ta) {
            const int32_t t = b - a;
            a = ta - (t - (tb - ta)) / 2;
            b = a + t;
        } else if (a < ta) {
            b += ta - a;
            a = ta;
        } else if (b > tb) {
            a -= b - tb;
            b = tb;
        }
    };
    Crec v = m_visible;
    ajusta(v.izq, v.der, m_total.izq, m_total.der);
    ajusta(v.sup, v.inf, m_total.sup, m_total.inf);
    m_visible = v;
    // The bars show the visible rectangle within the full range on 0..9999.
    auto barra = [&](int cual, int32_t desde, int32_t tam, int32_t total_desde, int32_t total) {
        Cdesplaza d;
        d.minimo = 0;
        d.maximo = 9999;
        // E.g. a 1111-wide view 2222 units into a 3333 range gives a page of 3333 and a position
        // of 6666.
        d.pagina = total > 0 ? std::min(10000, MulDiv(tam, 9999, total)) : 10000;
        d.posicion = total > 0 ? std::clamp(MulDiv(desde - total_desde, 9999, total), 0, 9999) : 0;
        pon_desplazamiento(m_hwnd, cual, d, true);
    };
    barra(SB_HORZ, v.izq, v.ancho(), m_total.izq, m_total.ancho());
    barra(SB_VERT, v.sup, v.alto(), m_total.sup, m_total.alto());
    coloca_editor(false);
    invalida_ventana(m_hwnd);
}

// Moves the view along one axis: a line is 1/8 and a page 1/2 of the visible size. A thumb
// position on 0..9999 maps back into m_total, and the offset from the current edge becomes the
// step. Other codes change nothing, and coloca clamps any overshoot.
void venVFOR::desplaza(int barra, int codigo, int posicion)
{
    const bool h = barra == SB_HORZ;
    const int32_t tam = h ? m_visible.ancho() : m_visible.alto();
    int32_t d = 0;
    switch (codigo) {
    case SB_LINEUP:
        d = -tam / 8;
        break;
    case SB_LINEDOWN:
        d = tam / 8;
        break;
    case SB_PAGEUP:
        d = -tam / 2;
        break;
    case SB_PAGEDOWN:
        d = tam / 2;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        d = h ? m_total.izq + MulDiv(posicion, m_total.ancho(), 9999) - m_visible.izq
              : m_total.sup + MulDiv(posicion, m_total.alto(), 9999) - m_visible.sup;
        break;
    default:
        return;
    }
    if (h) {
        m_visible.izq += d;
        m_visible.der += d;
    } else {
        m_visible.sup += d;
        m_visible.inf += d;
    }
    coloca();
}

// Field rectangle in window pixels, mapped from the visible sheet rectangle to the client area;
// punto_hoja makes the reverse mapping for a single point.
Crec venVFOR::rect_pantalla(const Ccampo_formulario& c) const
{
    Crec r;
    r.mapea(m_visible, cliente(), Crec(c.x1, c.y1, c.x2, c.y2));
    return r;
}

Cpun venVFOR::punto_hoja(int x, int y) const
{
    Crec r;
    r.mapea(cliente(), m_visible, Crec(x, y, x, y));
    return {r.izq, r.sup};
}

// Hides the editor when no valid field is selected. Otherwise it places the editor over the field,
// 4 pixels wider on the left, one font line high (at least 8 pixels) and centred on the field's
// middle, then clips it to the sheet's on-screen rectangle. The field's value is loaded and the
// editor shown, taking the focus only when foco is set.
void venVFOR::coloca_editor(bool foco)
{
    if (!m_editor || !m_editor->m_hwnd)
        return;
    if (m_seleccion < 0 || m_seleccion >= static_cast<int>(m_editables.size())) {
        muestra_ventana_sis(m_editor->m_hwnd, false);
        return;
    }
    Ccampo_formulario& c = *m_editables[static_cast<size_t>(m_seleccion)];
    Crec r = rect_pantalla(c);
    // The font's line at the window's scale, centred on the field.
    const int letra = std::clamp(lee_opcion(c.modificadores.c_str(), 'l', 1, 1, 0, 5), 0, 4);
    const int alto_disp = std::max(1, m_medida.fuentes[letra].alto);
    Crec linea;
    linea.mapea(
        m_visible, cliente(),
        Crec(0, 0, 0, static_cast<int32_t>(alto_disp * 10 / std::max(0.001, m_medida.ppmm_y))));
    const int alto = std::max(8, linea.alto() + 1);
    const int medio = (r.sup + r.inf) / 2;
    Crec e(r.izq - 4, medio - alto / 2, r.der, medio - alto / 2 + alto);
    Crec hoja;
    hoja.mapea(m_visible, cliente(), m_hoja);
    Crec dentro;
    // An editor that can't be clipped to the sheet, or has no width left, is hidden.
    if (dentro.interseca(e, hoja) != 0 || dentro.ancho() <= 0) {
        muestra_ventana_sis(m_editor->m_hwnd, false);
        return;
    }
    mueve_ventana(m_editor->m_hwnd, dentro.izq, dentro.sup, dentro.ancho(), dentro.alto(), true);
    // Text values are shown as they are; other types go through their formatted text.
    const char* t =
        c.valor.tipo() == DATO_TEXTO ? c.valor.texto() : c.valor.texto_formato(true, false, true);
    m_editor->pon_texto(t ? t : "");
    muestra_ventana_sis(m_editor->m_hwnd, true, false);
    if (foco)
        pon_foco(m_editor->m_hwnd);
}

// Commits a visible editor's text, which happens before any change of selection so that typing
// isn't lost.
void venVFOR::confirma_editor()
{
    if (m_editor && m_editor->m_hwnd && ventana_visible(m_editor->m_hwnd))
        m_editor->confirma(false);
}

// Tells the parent about a change through WM_ORDEN: the code sits above the low 16 bits of the id,
// e.g. code 1 with id 7 gives 0x10007, and the field position goes in lparam. Code 0 is sent after
// a value or rectangle changes and code 1 after a selection. A nonzero reply repaints the view.
void venVFOR::avisa_dueno(std::int32_t codigo, std::int32_t posicion)
{
    if (!m_padre)
        return;
    Cmensaje m(m_hwnd, WM_ORDEN,
               (static_cast<std::uintptr_t>(codigo) << 16) | static_cast<std::uint16_t>(m_id),
               posicion, m_id);
    if (m_padre->mensaje(m) != 0)
        invalida_ventana(m_hwnd);
}

// Selects editable field i, or clears the selection when i is out of range or not in edit mode.
// Scrolls just enough to keep a 4-pixel margin around the field, places the editor with the focus
// and, if asked, tells the parent.
void venVFOR::selecciona(int i, bool avisa)
{
    confirma_editor();
    if (i < 0 || i >= static_cast<int>(m_editables.size()) || !m_edicion)
        i = -1;
    m_seleccion = i;
    if (i < 0) {
        coloca_editor(false);
        return;
    }
    // The field at least 4 pixels inside the view.
    const Ccampo_formulario& c = *m_editables[static_cast<size_t>(i)];
    // The margin in sheet units, e.g. a 2000-wide view in a 500-pixel window gives 16.
    const int32_t m = MulDiv(4, m_visible.ancho(), std::max(1, cliente().ancho()));
    Crec v = m_visible;
    if (c.x1 - m < v.izq) {
        v.der -= v.izq - (c.x1 - m);
        v.izq = c.x1 - m;
    } else if (c.x2 + m > v.der) {
        v.izq += c.x2 + m - v.der;
        v.der = c.x2 + m;
    }
    if (c.y1 - m < v.sup) {
        v.inf -= v.sup - (c.y1 - m);
        v.sup = c.y1 - m;
    } else if (c.y2 + m > v.inf) {
        v.sup += c.y2 + m - v.inf;
        v.inf = c.y2 + m;
    }
    m_visible = v;
    coloca();
    coloca_editor(true);
    if (avisa)
        avisa_dueno(1, c.posicion);
}

// Paints a grey background, the white sheet and the field grounds, then replays the recorded page
// over them so printed text stays on top. Last come the sheet border, the optional dotted field
// frames and the drag band.
void venVFOR::pinta()
{
    QPainter* p = pintor_ventana(m_hwnd);
    if (!p)
        return;
    const Crec c = cliente();
    p->fillRect(0, 0, c.ancho(), c.alto(), QColor(128, 128, 128));
    if (!m_valida)
        return;
    Crec hoja;
    hoja.mapea(m_visible, c, m_hoja);
    p->fillRect(hoja.izq, hoja.sup, hoja.ancho(), hoja.alto(), Qt::white);
    // Field grounds: editors and buttons while editing, statics in design mode.
    for (Ccampo_formulario* f : m_campos) {
        const Crec r = rect_pantalla(*f);
        const char k = tipo_vfor(*f);
        const bool activo = std::isupper(static_cast<unsigned char>(f->tipo)) != 0;
        if (m_diseno)
            p->fillRect(r.izq, r.sup, r.ancho(), r.alto(), qcolor_vfor(m_colores[6]));
        else if (m_edicion && activo && (k == 'C' || k == 'S'))
            p->fillRect(r.izq, r.sup, r.ancho(), r.alto(), qcolor_vfor(m_colores[4]));
        else if (m_edicion && activo)
            p->fillRect(r.izq, r.sup, r.ancho(), r.alto(), qcolor_vfor(m_colores[2]));
    }
    // The metafile is replayed into the sheet's on-screen rectangle through a context made from
    // the painter at the client's size.
    if (m_pagina.metarchivo()) {
        Cmetricas m;
        m.ancho = c.ancho();
        m.alto = c.alto();
        if (auto h = Chdc::de_pintor(p, m))
            m_pagina.dibuja(h.get(), hoja);
    }
    p->save();
    p->setBrush(Qt::NoBrush);
    // A width of 0 gives a one-pixel line at any scale.
    p->setPen(QPen(Qt::black, 0));
    p->drawRect(hoja.izq, hoja.sup, hoja.ancho(), hoja.alto());
    if (m_marcos) {
        p->setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
        for (Ccampo_formulario* f : m_campos) {
            const Crec r = rect_pantalla(*f);
            p->drawRect(r.izq, r.sup, r.ancho(), r.alto());
        }
    }
    if (m_arrastrando) {
        p->setPen(QPen(Qt::black, 1, Qt::DotLine));
        p->drawRect(std::min(m_desde.x, m_hasta.x), std::min(m_desde.y, m_hasta.y),
                    std::abs(m_hasta.x - m_desde.x), std::abs(m_hasta.y - m_desde.y));
    }
    p->restore();
}

// In design mode, with Caps Lock, Shift, Ctrl or Alt held, changes the selected field's rectangle
// in sheet units. Caps Lock moves it, Shift sets its bottom, Ctrl sets its left, and Alt gives it
// one font line whose bottom is the 4-pixel margin below the pointer. Any other click starts a
// drag band and takes the focus.
void venVFOR::pulsa_izquierdo(int x, int y, bool arrastre, std::uintptr_t teclas)
{
    (void)arrastre;
    const Cpun h = punto_hoja(x, y);
    const bool mayus = (teclas & MK_SHIFT) != 0, control = (teclas & MK_CONTROL) != 0;
    const bool alt = tecla_pulsada(VK_MENU), bloqueo = tecla_pulsada(VK_CAPITAL);
    if (m_diseno && (bloqueo || mayus || control || alt)) {
        if (m_seleccion < 0)
            return;
        Ccampo_formulario& c = *m_editables[static_cast<size_t>(m_seleccion)];
        if (bloqueo) {
            // The bottom-left corner to the pointer, the size kept.
            c.x2 = h.x + (c.x2 - c.x1);
            c.x1 = h.x;
            c.y1 = h.y - (c.y2 - c.y1);
            c.y2 = h.y;
        } else if (mayus) {
            c.y2 = h.y;
        } else if (control) {
            c.x1 = h.x;
        } else {
            const int letra =
                std::clamp(lee_opcion(c.modificadores.c_str(), 'l', 1, 1, 0, 5), 0, 4);
            const int32_t linea = static_cast<int32_t>(m_medida.fuentes[letra].alto * 10 /
                                                       std::max(0.001, m_medida.ppmm_y));
            // E.g. a 2000-wide view in a 500-pixel window puts the bottom 16 tenths below the
            // pointer.
            c.y2 = h.y + MulDiv(4, m_visible.ancho(), std::max(1, cliente().ancho()));
            c.y1 = c.y2 - linea;
        }
        graba_pagina();
        avisa_dueno(0, c.posicion);
        coloca();
        return;
    }
    m_arrastrando = true;
    m_desde = m_hasta = {x, y};
    pon_foco(m_hwnd);
}

// Mirrors pulsa_izquierdo in design mode: Caps Lock moves the field, Shift sets its top, Ctrl its
// right, and Alt gives one line whose top is the margin above the pointer. Any other right click
// goes back to the view last saved by a zoom.
void venVFOR::pulsa_derecho(int x, int y, std::uintptr_t teclas)
{
    const Cpun h = punto_hoja(x, y);
    const bool mayus = (teclas & MK_SHIFT) != 0, control = (teclas & MK_CONTROL) != 0;
    const bool alt = tecla_pulsada(VK_MENU), bloqueo = tecla_pulsada(VK_CAPITAL);
    if (m_diseno && (bloqueo || mayus || control || alt)) {
        if (m_seleccion < 0)
            return;
        Ccampo_formulario& c = *m_editables[static_cast<size_t>(m_seleccion)];
        if (bloqueo) {
            // The top-right corner to the pointer, the size kept.
            c.x1 = h.x - (c.x2 - c.x1);
            c.x2 = h.x;
            c.y2 = h.y + (c.y2 - c.y1);
            c.y1 = h.y;
        } else if (mayus) {
            c.y1 = h.y;
        } else if (control) {
            c.x2 = h.x;
        } else {
            const int letra =
                std::clamp(lee_opcion(c.modificadores.c_str(), 'l', 1, 1, 0, 5), 0, 4);
            const int32_t linea = static_cast<int32_t>(m_medida.fuentes[letra].alto * 10 /
                                                       std::max(0.001, m_medida.ppmm_y));
            c.y1 = h.y - MulDiv(4, m_visible.ancho(), std::max(1, cliente().ancho()));
            c.y2 = c.y1 + linea;
        }
        graba_pagina();
        avisa_dueno(0, c.posicion);
        coloca();
        return;
    }
    if (!m_historia.empty()) {
        m_visible = m_historia.back();
        m_historia.pop_back();
        coloca();
    }
}

// Messages from children. The editor's WM_ORDEN carries the committed text in lparam; it is read
// into the selected field, and the page is recorded again and the parent told. Key presses are
// passed to the key handler (0 when handled, 1 otherwise). Anything else goes to the parent, or
// returns 1 without one.
std::intptr_t venVFOR::mensaje(Cmensaje& m)
{
    // The editor's committed text.
    if (m.mensaje == WM_ORDEN && m.id == ID_EDITOR_VFOR) {
        if (m_seleccion >= 0 && m_seleccion < static_cast<int>(m_editables.size())) {
            Ccampo_formulario& c = *m_editables[static_cast<size_t>(m_seleccion)];
            lee_valor_tecleado(c, reinterpret_cast<const char*>(m.lparam));
            graba_pagina();
            avisa_dueno(0, c.posicion);
            invalida_ventana(m_hwnd);
        }
        return 0;
    }
    if (m.mensaje == WM_KEYDOWN) {
        Cmensaje k(m_hwnd, WM_KEYDOWN, m.wparam, m.lparam, m_id);
        return procesa_ventana(k) == 0 ? 0 : 1;
    }
    return m_padre ? m_padre->mensaje(m) : 1;
}

// Handles the window's own messages; any not listed go to the default procedure.
std::intptr_t venVFOR::procesa_ventana(Cmensaje& m)
{
    switch (m.mensaje) {
    case WM_PAINT:
        pinta();
        return 0;
    case WM_SIZE:
        ajusta(0);
        return 0;
    case WM_KEYDOWN: {
        const int k = static_cast<int>(m.wparam);
        // Shift turns Tab and Enter backwards.
        const bool atras = tecla_pulsada(VK_SHIFT);
        const int n = static_cast<int>(m_editables.size());
        // Saves the view to the history that a right click restores, then scales the visible
        // rectangle by f: 0.5 for Insert and keypad plus, 2 for Delete and keypad minus.
        auto zoom = [&](double f, bool historia) {
            if (historia)
                m_historia.push_back(m_visible);
            m_visible.amplia(f);
            coloca();
        };
        switch (k) {
        case VK_ESCAPE:
            // Without a drag, Escape is returned as unhandled.
            if (!m_arrastrando)
                return 1;
            m_arrastrando = false; // the band is abandoned
            invalida_ventana(m_hwnd);
            return 0;
        case VK_TAB:
            // Tab on the last field hands the focus to the next control. Without a parent it goes
            // one past the end, which clears the selection. Shift+Tab stops at the first field,
            // and from no selection either direction picks field 0.
            if (!atras && m_seleccion == n - 1 && m_padre) {
                m_padre->foco_siguiente(m_id);
                return 0;
            }
            selecciona(atras ? std::max(0, m_seleccion - 1) : m_seleccion + 1, true);
            return 0;
        case VK_RETURN:
            if (n > 0)
                selecciona(atras ? (m_seleccion + n - 1) % n : (m_seleccion + 1) % n, true);
            return 0;
        case VK_HOME:
            selecciona(0, true);
            return 0;
        case VK_END:
            // With no editable fields this is -1, which clears the selection.
            selecciona(n - 1, true);
            return 0;
        case VK_PRIOR:
        case VK_NEXT:
        case VK_UP:
        case VK_DOWN: {
            // Only vertical: Page Up and Page Down move half the view, the arrows 1/8.
            const int32_t paso =
                (k == VK_PRIOR || k == VK_NEXT) ? m_visible.alto() / 2 : m_visible.alto() / 8;
            const int32_t d = (k == VK_PRIOR || k == VK_UP) ? -paso : paso;
            m_visible.sup += d;
            m_visible.inf += d;
            coloca();
            return 0;
        }
        case VK_INSERT:
        case VK_MAS_VFOR:
            zoom(0.5, true);
            return 0;
        case VK_DELETE:
        case VK_MENOS_VFOR:
            zoom(2, true);
            return 0;
        default:
            return 1;
        }
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        desplaza(m.mensaje == WM_HSCROLL ? SB_HORZ : SB_VERT, palabra_baja(m.wparam),
                 palabra_alta(m.wparam));
        return 0;
    case WM_LBUTTONDOWN:
        pulsa_izquierdo(x_de(m.lparam), y_de(m.lparam), false, m.wparam);
        return 0;
    // While a drag is under way the status text shows the band's diagonal in sheet units, e.g. 30
    // by 40 pixels is 50, or 200 tenths for a 2000-wide view in 500 pixels. Otherwise it shows the
    // pointer's sheet coordinates.
    case WM_MOUSEMOVE: {
        const int x = x_de(m.lparam), y = y_de(m.lparam);
        if (m_arrastrando && (m.wparam & MK_LBUTTON)) {
            m_hasta = {x, y};
            invalida_ventana(m_hwnd);
            if (m_id_estado && ventana()) {
                const double px = std::hypot(x - m_desde.x, y - m_desde.y);
                const long v = std::lround(px * m_visible.ancho() / std::max(1, cliente().ancho()));
                ventana()->pon_texto_id(m_id_estado, texto_miles(v).c_str());
            }
            return 0;
        }
        if (m_id_estado && ventana()) {
            const Cpun h = punto_hoja(x, y);
            ventana()->pon_texto_id(m_id_estado,
                                    (texto_miles(h.x) + "  " + texto_miles(h.y)).c_str());
        }
        return 0;
    }
    // Ends a drag. A band more than 10 pixels both ways zooms to it and saves the old view; a
    // smaller one counts as a click, and clicks act only in edit mode.
    case WM_LBUTTONUP: {
        if (!m_arrastrando)
            return 0;
        m_arrastrando = false;
        m_hasta = {x_de(m.lparam), y_de(m.lparam)};
        invalida_ventana(m_hwnd);
        const Crec b(std::min(m_desde.x, m_hasta.x), std::min(m_desde.y, m_hasta.y),
                     std::max(m_desde.x, m_hasta.x), std::max(m_desde.y, m_hasta.y));
        if (b.ancho() > 10 && b.alto() > 10) {
            m_historia.push_back(m_visible);
            Crec v;
            v.mapea(cliente(), m_visible, b);
            m_visible = v;
            coloca();
            return 0;
        }
        if (!m_edicion)
            return 0;
        const Cpun h = punto_hoja(m_hasta.x, m_hasta.y);
        // A check box toggles; an option box is set and the rest of its group cleared (a
        // named option box and the unnamed ones after it at consecutive positions).
        for (size_t i = 0; i < m_pulsables.size(); ++i) {
            Ccampo_formulario& c = *m_pulsables[i];
            if (h.x < c.x1 || h.x > c.x2 || h.y < c.y1 || h.y > c.y2)
                continue;
            if (tipo_vfor(c) == 'C') {
                c.valor.pon_entero(c.valor.es_cero() ? 1 : 0);
            } else {
                // Backs up to the start of the group, then sets the clicked box and clears the
                // others up to the group's end. E.g. with a named box at position 5 and unnamed
                // ones at 6 and 7, clicking 7 backs up to 5 and gives 0, 0, 1.
                size_t a = i;
                while (a > 0 && m_pulsables[a]->nombre.empty() &&
                       tipo_vfor(*m_pulsables[a - 1]) == 'S' &&
                       m_pulsables[a - 1]->posicion + 1 == m_pulsables[a]->posicion)
                    --a;
                for (size_t j = a; j < m_pulsables.size(); ++j) {
                    Ccampo_formulario& o = *m_pulsables[j];
                    if (j > a && (!o.nombre.empty() || tipo_vfor(o) != 'S' ||
                                  o.posicion != m_pulsables[j - 1]->posicion + 1))
                        break;
                    o.valor.pon_entero(j == i ? 1 : 0);
                }
            }
            graba_pagina();
            avisa_dueno(0, c.posicion);
            invalida_ventana(m_hwnd);
            return 0;
        }
        // Otherwise the editable field whose centre is nearest.
        int mejor = -1;
        // Squared pixel distances in 64 bits; a tie keeps the earlier field, and with no editable
        // fields -1 clears the selection.
        long long distancia = 0;
        for (size_t i = 0; i < m_editables.size(); ++i) {
            const Crec r = rect_pantalla(*m_editables[i]);
            const long long dx = (r.izq + r.der) / 2 - m_hasta.x,
                            dy = (r.sup + r.inf) / 2 - m_hasta.y;
            if (mejor < 0 || dx * dx + dy * dy < distancia) {
                mejor = static_cast<int>(i);
                distancia = dx * dx + dy * dy;
            }
        }
        selecciona(mejor, true);
        return 0;
    }
    case WM_RBUTTONDOWN:
        pulsa_derecho(x_de(m.lparam), y_de(m.lparam), m.wparam);
        return 0;
    default:
        return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
    }
}

// When si is set, prints one page with all fields as a job. The steps stop at the first failure,
// but termina always runs and the first error is returned. After a successful print, or when si is
// false, the print configuration dialog opens on this configuration: -1 if it returns nonzero,
// otherwise the result of reading the configuration again.
int venVFOR::imprime(bool si)
{
    int r = 0;
    if (si) {
        Cdibimp dc(m_configuracion.c_str());
        std::vector<const Ccampo_formulario*> campos(m_campos.begin(), m_campos.end());
        r = dc.abre(DIBIMP_TRABAJO);
        if (r == 0)
            r = dc.inicia_pagina();
        if (r == 0)
            r = imprime_campos_formulario(dc, campos, m_imagen.c_str());
        if (r == 0)
            r = dc.termina_pagina();
        const int r2 = dc.termina();
        if (r == 0)
            r = r2;
        if (r != 0)
            return r;
    }
    // The print configuration dialog on the designer's configuration, then read again.
    if (configura_impresion(nullptr, LEN("Configuración impresora"), "cubrel/impfor.htm",
                            m_configuracion.c_str()) != 0)
        return -1;
    return configura(nullptr);
}

namespace
{
// Factory registered under "VFOR" that builds a venVFOR control.
Ccontrol* nuevo_venVFOR(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    return nuevo_control<venVFOR>(padre, id, letras, titulo);
}
} // namespace

// Registers the factory and the window class; the class registration's result is returned.
int registra_venVFOR()
{
    registra_creador("VFOR", nuevo_venVFOR);
    return registra_clase("venVFOR", venVFOR_wndproc, 0);
}

// Writes the form's text to the path camino_informes gives for its name and opens that file in
// Notepad. An empty name or no path gives an error message. Returns -1 when writing or opening
// fails, otherwise 0.
int edita_formulario(const Cformulario& f)
{
    const char* c = camino_informes(f.nombre.c_str(), "mac");
    if (f.nombre.empty() || !c)
        return error_mensaje("%s (%s)", LEN("No se puede grabar el formulario"), f.nombre.c_str());
    const std::string camino = c;
    const std::string t = texto_formulario(f);
    if (arcgraba_bytes(camino.c_str(), t.data(), static_cast<std::int64_t>(t.size())) != 0)
        return -1;
    return abre_notepad(camino.c_str()) == 0 ? 0 : -1;
}
