/*
 * Builds the control tree of the user interface. Ccontrol is a node bound to one system window
 * handle, Ccontenedor keeps an ordered list of child pointers that it owns, Cmarco owns a single
 * content control, and Cventana is the top frame that turns system messages into calls on its
 * content. Lookups by id or handle run downward from the window, while a control's own messages go
 * upward through m_padre to the container's mensaje. Layout is done in two steps:
 * normaliza_medidas first turns unset sizes and gaps into concrete values, and ajusta_celda then
 * shrinks the cell the parent gives down to the control's own rectangle. On destruction a control
 * calls the registered observers, detaches from its parent and destroys its window, and a
 * container detaches all its children before deleting them.
 */
#include "framework/ui/ven.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/core/colacion.h"
#include "framework/core/mem.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/bomba.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/interfaces.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venH.h"

// Optional hook run by confirma_edicion_foco before a window closes. While it is null, confirming
// does nothing and gives 0.
int (*gancho_confirma_edicion)() = nullptr;

namespace
{

// A function-local static, so the list is built on first use whatever order the statics of other
// files are set up in. Observers are only ever added, never removed.
std::vector<Fcontrol_borrado>& observadores_borrado()
{
    static std::vector<Fcontrol_borrado> v;
    return v;
}

// Null for a null control and for any control that is not a container.
Ccontenedor* como_contenedor(Ccontrol* c)
{
    return dynamic_cast<Ccontenedor*>(c);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Ccontrol

Ccontrol::Ccontrol(char letra, char tipo) : m_letra(letra), m_tipo(tipo) {}

// By the time this body runs, the derived destructors have already finished, so the observers see
// only the Ccontrol part. They run before the control detaches from its parent or loses its
// window.
Ccontrol::~Ccontrol()
{
    for (Fcontrol_borrado f : observadores_borrado())
        f(this);
    destruye_ventana();
}

// The steps run in this order on purpose. The control leaves its parent's list first. Then the
// window's data pointer is cleared, so any message that arrives while the handle is being
// destroyed finds no object through control_de. Without a window the result is 0.
int Ccontrol::destruye_ventana()
{
    if (m_padre) {
        m_padre->quita_hijo(this);
        m_padre = nullptr;
    }
    if (!m_hwnd)
        return 0;
    const Hventana h = m_hwnd;
    pon_datos_ventana(h, nullptr);
    m_hwnd = nullptr;
    // A failure is recorded and printed ("ERROR: ...") where it is found.
    return destruye_hwnd(h) < 0 ? -1 : 0;
}

// The argument is ignored; the whole window is marked for repainting.
void Ccontrol::repinta(int)
{
    invalida_ventana(m_hwnd);
}

void* Ccontrol::interfaz(const char*)
{
    return nullptr;
}

// The base version matches only this control itself. Cventana forwards the search to its content.
Ccontrol* Ccontrol::busca_id(std::int32_t id)
{
    return m_id == id ? this : nullptr;
}

// A null handle never matches, so a control that has no window cannot be found by handle.
Ccontrol* Ccontrol::busca_hwnd(Hventana h)
{
    return h && m_hwnd == h ? this : nullptr;
}

Ccontrol* Ccontrol::busca_tecla(int)
{
    return nullptr;
}

Ccontrol* Ccontrol::recorre_foco(Ccontrol**, Ccontrol**)
{
    return nullptr;
}

// The question is passed up the parent chain, so a detached control gets null.
Cventana* Ccontrol::ventana()
{
    return m_padre ? m_padre->ventana() : nullptr;
}

// The name is the parent's name plus ".id", and a missing parent name counts as empty. For
// example, parent "Alta" and id 12 give "Alta.12". An automatic id (ID_AUTOMATICO or above) gives
// only the trailing point. A control without a parent has no name.
const char* Ccontrol::nombre()
{
    if (!m_padre)
        return nullptr;
    const char* p = m_padre->nombre();
    if (m_id >= ID_AUTOMATICO)
        return formatea("%s.", p ? p : "");
    return formatea("%s.%d", p ? p : "", m_id);
}

std::intptr_t Ccontrol::procesa(Cmensaje&)
{
    return 0;
}

void Ccontrol::aplica_config(const char*, int) {}

Hventana Ccontrol::foco_siguiente(std::int32_t)
{
    return nullptr;
}

// Writes one line of a layout dump. It holds the parent's id and this control's id, then for each
// axis the place, size, requested size, content size and the two gaps, then focus, border, type,
// the save flag and the text. For letters B, E and S, holding Shift and Control also adds the id
// inside {{ }}.
void Ccontrol::vuelca(Clis& lista)
{
    char linea[512];
    const char* t = "";
    if (m_letra != 'N' && m_hwnd) {
        t = texto();
        if ((m_letra == 'B' || m_letra == 'E' || m_letra == 'S') && tecla_pulsada(VK_SHIFT) &&
            tecla_pulsada(VK_CONTROL))
            t = formatea("%s {{%d}}", t, m_id);
    }
    const int n = std::snprintf(
        linea, sizeof linea,
        "%5d %5d |%4d %4d |%4d %4d |%4d %4d |%4d %4d |%4d %4d |%4d %4d |%d%d %c%c  %s\r\n",
        m_padre ? m_padre->m_id : 0, m_id, m_x, m_ancho, m_ancho_pedido, m_ancho_contenido,
        m_margen_izq, m_margen_der, m_y, m_alto, m_alto_pedido, m_alto_contenido, m_margen_sup,
        m_margen_inf, m_foco, m_borde, m_tipo ? m_tipo : ' ', m_graba ? '1' : '0', t);
    // snprintf returns the length the line would have had, so n is clamped to the buffer's 511
    // usable characters before it is written.
    lista.escribe(linea,
                  n < static_cast<int>(sizeof linea) ? n : static_cast<int>(sizeof linea) - 1, -1);
}

void Ccontrol::habilita(int) {}

// Stores the flag and has the parent lay out again. The repaint goes to the grandparent when there
// is one, otherwise to the parent, so the whole laid-out area is redrawn.
void Ccontrol::oculta(int si)
{
    m_oculto = si;
    if (!m_padre)
        return;
    m_padre->recoloca();
    if (m_padre->m_padre)
        m_padre->m_padre->repinta(1);
    else
        m_padre->repinta(1);
}

const char* Ccontrol::texto()
{
    return texto_ventana(m_hwnd);
}

int Ccontrol::texto_lis(Clis& lista)
{
    return texto_ventana_lis(m_hwnd, lista);
}

int Ccontrol::pon_texto_cad(const Cadena& texto)
{
    return pon_texto(texto.texto());
}

// A null text is sent as an empty one. The result is -1 when there is no window.
int Ccontrol::pon_texto(const char* texto)
{
    if (!m_hwnd)
        return -1;
    envia_mensaje(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(texto ? texto : ""));
    return 0;
}

int Ccontrol::longitud_texto()
{
    return m_hwnd ? static_cast<int>(envia_mensaje(m_hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

std::intptr_t Ccontrol::lee_marca()
{
    return m_hwnd ? envia_mensaje(m_hwnd, BM_GETCHECK, 0, 0) : 0;
}

std::intptr_t Ccontrol::pon_marca(std::intptr_t valor)
{
    return m_hwnd ? envia_mensaje(m_hwnd, BM_SETCHECK, static_cast<std::uintptr_t>(valor), 0) : 0;
}

std::intptr_t Ccontrol::envia(Cmensaje& m)
{
    return m_padre ? m_padre->mensaje(m) : 0;
}

// A control's messages to itself reach only containers, and a leaf gets 0. The three senders below
// build the message and call this.
std::intptr_t Ccontrol::mensaje_propio(Cmensaje& m)
{
    Ccontenedor* c = como_contenedor(this);
    return c ? c->mensaje(m) : 0;
}

// wparam is also passed as the message's id field.
std::intptr_t Ccontrol::envia_mensaje_id(Hventana h, std::uint32_t mensaje, std::uintptr_t wparam,
                                         std::intptr_t lparam)
{
    Cmensaje m(h, mensaje, wparam, lparam, static_cast<std::int32_t>(wparam));
    return mensaje_propio(m);
}

std::intptr_t Ccontrol::envia_usuario(std::uintptr_t n)
{
    Cmensaje m(nullptr, WM_USER, n, 0);
    return mensaje_propio(m);
}

std::intptr_t Ccontrol::notifica(Hventana h, std::uint32_t mensaje, int codigo, std::int32_t id,
                                 std::intptr_t parametro)
{
    // The result field is set to 1 before the message is dispatched.
    Cmensaje m = Cmensaje::comando(h, mensaje, codigo, id, parametro);
    m.resultado = 1;
    return mensaje_propio(m);
}

// The size is the content plus the positive gaps plus the border on both sides. The border weighs
// 0 when m_borde is 0 or below, 1 when it is 1, and 2 for more. The sign of the content is kept:
// content 100, gaps 4 and -1 and border 1 give 100+4+0+2 = 106, while content -100 gives -106. A
// content of 0 gives 0.
std::int32_t Ccontrol::ancho_natural() const
{
    const std::int32_t c = m_ancho_contenido;
    if (c == 0)
        return 0;
    const std::int32_t b = m_borde <= 0 ? 0 : (m_borde == 1 ? 1 : 2);
    const std::int32_t a = (c < 0 ? -c : c) + (m_margen_izq > 0 ? m_margen_izq : 0) +
                           (m_margen_der > 0 ? m_margen_der : 0) + 2 * b;
    return c < 0 ? -a : a;
}

// Same rule as ancho_natural, using the top and bottom gaps.
std::int32_t Ccontrol::alto_natural() const
{
    const std::int32_t c = m_alto_contenido;
    if (c == 0)
        return 0;
    const std::int32_t b = m_borde <= 0 ? 0 : (m_borde == 1 ? 1 : 2);
    const std::int32_t a = (c < 0 ? -c : c) + (m_margen_sup > 0 ? m_margen_sup : 0) +
                           (m_margen_inf > 0 ? m_margen_inf : 0) + 2 * b;
    return c < 0 ? -a : a;
}

// A requested size above 1 grows by the border on both sides, so border 2 turns 80 into 84. A
// request of 1, or an unset request with positive content, takes the absolute natural size:
// content 50, gaps 3 and 3 and border 1 give 58. A request still unset becomes -1, and unset
// content also becomes -1.
void Ccontrol::normaliza_medidas()
{
    const std::int32_t b = m_borde <= 0 ? 0 : (m_borde == 1 ? 1 : 2);
    // Width.
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = -1;
    if (m_ancho_pedido > 1)
        m_ancho_pedido += 2 * b;
    else if (m_ancho_pedido == 1 || (m_ancho_pedido == SIN_MEDIDA && m_ancho_contenido > 0)) {
        const std::int32_t n = ancho_natural();
        m_ancho_pedido = n < 0 ? -n : n;
    }
    if (m_ancho_pedido == SIN_MEDIDA)
        m_ancho_pedido = -1;
    // The gaps get their defaults only after the requested size is final, because that default
    // depends on it: -1 when a fixed size was requested, else 0.
    const std::int32_t hueco_h = m_ancho_pedido > 0 ? -1 : 0;
    if (m_margen_izq == SIN_MEDIDA)
        m_margen_izq = hueco_h;
    if (m_margen_der == SIN_MEDIDA)
        m_margen_der = hueco_h;
    // Height.
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = -1;
    if (m_alto_pedido > 1)
        m_alto_pedido += 2 * b;
    else if (m_alto_pedido == 1 || (m_alto_pedido == SIN_MEDIDA && m_alto_contenido > 0)) {
        const std::int32_t n = alto_natural();
        m_alto_pedido = n < 0 ? -n : n;
    }
    if (m_alto_pedido == SIN_MEDIDA)
        m_alto_pedido = -1;
    const std::int32_t hueco_v = m_alto_pedido > 0 ? -1 : 0;
    if (m_margen_sup == SIN_MEDIDA)
        m_margen_sup = hueco_v;
    if (m_margen_inf == SIN_MEDIDA)
        m_margen_inf = hueco_v;
}

namespace
{

// One axis of placing a control in its cell: pos and size are the cell on entry, the control's
// place on exit. a the requested size (natural when not positive), d and b the gaps before and
// after it.
void ajusta_eje(std::int32_t& pos, std::int32_t& tam, std::int32_t a, std::int32_t d,
                std::int32_t b, std::int32_t borde)
{
    // Three cases decide the layout. With a positive size, negative gaps share the free space.
    // With a negative size, the size and the negative gaps are weights of the cell. With size 0,
    // the gaps are used as they stand.
    const std::int32_t celda = tam;
    if (a > 0) {
        const std::int32_t libre = celda - a;
        // When only the leading gap is negative, it takes what is left after the trailing gap; a
        // trailing gap alone takes the rest in the same way.
        if (d < 0) {
            if (b >= 0)
                d = libre - b;
            else {
                // The free space is split in proportion to -d and -b. For example, cell 100, size
                // 60 and gaps -1 and -3 leave 40 free, so d becomes 10 and b 30. The control then
                // starts 10 further along and is 60 wide.
                const double total = static_cast<double>(-d) + static_cast<double>(-b);
                const std::int32_t dd = static_cast<std::int32_t>(libre * (-d) / total);
                b = libre - dd;
                d = dd;
            }
        } else if (b < 0) {
            b = libre - d;
        }
    } else if (a < 0) {
        // Example: cell 100, size -3, d -1 and b 0 give d = 100*(-1)/(-4) = 25, so the control
        // starts 25 along and is 75 wide.
        if (d < 0 && b >= 0) {
            d = static_cast<std::int32_t>(static_cast<double>(celda - b) * d / (a + d));
        } else if (d < 0 && b < 0) {
            // All three are weights here: cell 100 with size -2 and gaps -1 and -1 gives total -4,
            // so both gaps become 25 and the control is 50 wide.
            const double total = static_cast<double>(a) + d + b;
            const std::int32_t dd = static_cast<std::int32_t>(celda * d / total);
            const std::int32_t bb = static_cast<std::int32_t>(celda * b / total);
            d = dd;
            b = bb;
        } else if (b < 0) {
            b = static_cast<std::int32_t>(static_cast<double>(b) * (celda - d) / (b + a));
        }
    }
    // A negative leading gap counts as 0, the size never drops below 0, and the border is taken
    // off both ends.
    if (d < 0)
        d = 0;
    pos += d + borde;
    tam -= (b > 0 ? b : 0) + 2 * borde + d;
    if (tam < 0)
        tam = 0;
}

} // namespace

// m_x, m_ancho, m_y and m_alto must hold the cell before the call, and afterwards they hold the
// control's rectangle. The natural size stands in only when nothing positive was requested and the
// natural size itself is positive.
void Ccontrol::ajusta_celda()
{
    const std::int32_t borde = m_borde <= 0 ? 0 : (m_borde == 1 ? 1 : 2);
    std::int32_t a = m_ancho_pedido;
    if (a <= 0 && ancho_natural() > 0)
        a = ancho_natural();
    ajusta_eje(m_x, m_ancho, a, m_margen_izq, m_margen_der, borde);
    std::int32_t h = m_alto_pedido;
    if (h <= 0 && alto_natural() > 0)
        h = alto_natural();
    ajusta_eje(m_y, m_alto, h, m_margen_sup, m_margen_inf, borde);
}

// Keeps the highest row asked for until it is used, so several calls in a row widen the pending
// range rather than narrow it.
void Ccontrol::invalida_desde(std::int32_t fila)
{
    if (fila > m_fila_pendiente)
        m_fila_pendiente = fila;
    invalida_ventana(m_hwnd);
}

// The level is looked up in this order: the control's own, the parent's, the window's, and finally
// a fixed prefix at the start of the window title, which gives 2. Every answer, including the
// default 0, is stored in the control, so later calls return at once without looking again. The
// length check keeps the comparison from running on shorter titles.
std::int32_t Ccontrol::estilo_visual()
{
    if (m_nivel_estilo >= 0)
        return m_nivel_estilo;
    if (m_padre && m_padre->m_nivel_estilo >= 0)
        return m_nivel_estilo = m_padre->m_nivel_estilo;
    Cventana* v = ventana();
    if (v && v != this && v->m_nivel_estilo >= 0)
        return m_nivel_estilo = v->m_nivel_estilo;
    if (v && v->m_hwnd) {
        const char* t = texto_ventana(v->m_hwnd);
        if (std::strlen(t) >= 7 && compara_texto(t, "Cubrel2", 1, 7) == 0) {
            v->m_nivel_estilo = 2;
            return m_nivel_estilo = 2;
        }
    }
    return m_nivel_estilo = 0;
}

// Child access ----------------------------------------------------------------------------

const char* Ccontrol::texto_id(std::int32_t id)
{
    // The child helpers below all find the child with busca_id, starting from this control. A
    // missing child gives 0 or null; texto_hijo_lis gives -1.
    Ccontrol* c = busca_id(id);
    return c ? c->texto() : nullptr;
}

int Ccontrol::pon_texto_id(std::int32_t id, const char* texto)
{
    Ccontrol* c = busca_id(id);
    return c ? c->pon_texto(texto) : 0;
}

int Ccontrol::pon_texto_cad_hijo(std::int32_t id, const Cadena& texto)
{
    Ccontrol* c = busca_id(id);
    return c ? c->pon_texto_cad(texto) : 0;
}

int Ccontrol::texto_hijo_lis(std::int32_t id, Clis& lista)
{
    Ccontrol* c = busca_id(id);
    return c ? c->texto_lis(lista) : -1;
}

// The text is formatted before the lookup, into 4096 bytes, and longer output is cut. A null
// format gives an empty text.
int Ccontrol::pon_texto_formato_id(std::int32_t id, const char* formato, ...)
{
    char buffer[4096];
    va_list a;
    va_start(a, formato);
    std::vsnprintf(buffer, sizeof buffer, formato ? formato : "", a);
    va_end(a);
    Ccontrol* c = busca_id(id);
    return c ? c->pon_texto(buffer) : 0;
}

std::intptr_t Ccontrol::lee_marca_id(std::int32_t id)
{
    Ccontrol* c = busca_id(id);
    return c ? c->lee_marca() : 0;
}

std::intptr_t Ccontrol::pon_marca_id(std::int32_t id, std::intptr_t valor)
{
    Ccontrol* c = busca_id(id);
    return c ? c->pon_marca(valor) : 0;
}

// The result is 1 when the child exists and 0 when it does not, whatever the child does with the
// flag.
int Ccontrol::habilita_hijo(std::int32_t id, int si)
{
    Ccontrol* c = busca_id(id);
    if (!c)
        return 0;
    c->habilita(si != 0);
    return 1;
}

int Ccontrol::oculta_hijo(std::int32_t id, int si)
{
    Ccontrol* c = busca_id(id);
    if (!c)
        return 0;
    c->oculta(si != 0);
    return 1;
}

// Unlike oculta_hijo, this shows or hides only the system window: m_oculto and the layout stay as
// they were. It gives 0 when the child has no window.
int Ccontrol::muestra_hijo(std::int32_t id, int si)
{
    Ccontrol* c = busca_id(id);
    if (!c || !c->m_hwnd)
        return 0;
    muestra_ventana_sis(c->m_hwnd, si != 0, false);
    return 1;
}

int Ccontrol::repinta_hijo(std::int32_t id, int borra)
{
    Ccontrol* c = busca_id(id);
    if (!c)
        return 0;
    c->repinta(borra);
    return 1;
}

Hventana Ccontrol::hwnd_hijo(std::int32_t id)
{
    Ccontrol* c = busca_id(id);
    return c ? c->m_hwnd : nullptr;
}

std::intptr_t Ccontrol::mensaje_hijo(std::int32_t id, std::uint32_t mensaje, std::uintptr_t wparam,
                                     std::intptr_t lparam)
{
    Ccontrol* c = busca_id(id);
    return c && c->m_hwnd ? envia_mensaje(c->m_hwnd, mensaje, wparam, lparam) : 0;
}

std::intptr_t Ccontrol::mensaje_hijo_texto(std::int32_t id, const char* texto)
{
    // The text's pointer travels in wparam, and lparam is 0.
    return mensaje_hijo(id, WM_TEXTO_ICONO, reinterpret_cast<std::uintptr_t>(texto), 0);
}

// Only the attribute and a repaint change; the control is not laid out again.
int Ccontrol::pon_estilo_hijo(std::int32_t id, std::int32_t valor)
{
    Ccontrol* c = busca_id(id);
    if (!c)
        return 0;
    c->m_atributo = valor;
    invalida_ventana(c->m_hwnd);
    return 1;
}

int Ccontrol::pon_estilo2_hijo(std::int32_t id, std::int32_t valor)
{
    Ccontrol* c = busca_id(id);
    if (!c)
        return 0;
    c->m_atributo2 = valor;
    invalida_ventana(c->m_hwnd);
    return 1;
}

std::int32_t Ccontrol::hijo_dato(std::int32_t id)
{
    Ccontrol* c = busca_id(id);
    return c ? c->m_atributo : 0;
}

// A frame answers with the position inside its content's child list instead of its own. The result
// is the position among direct children only, or -1.
int Ccontrol::indice_hijo(std::int32_t id)
{
    Ccontenedor* c = como_contenedor(this);
    if (auto* v = dynamic_cast<Cmarco*>(this); v && v->m_contenido)
        c = como_contenedor(v->m_contenido);
    return c ? c->indice_id(id) : -1;
}

void* Ccontrol::interfaz_id(std::int32_t id, const char* clave)
{
    Ccontrol* c = busca_id(id);
    return c ? c->interfaz(clave) : nullptr;
}

namespace
{

// The key selects the interface the child returns, and the cast takes the object behind the key to
// be an I. The base interfaz gives null, so controls that do not override it make every helper
// below return its default.
template <class I> I* interfaz_hijo(Ccontrol* c, std::int32_t id, const char* clave)
{
    return static_cast<I*>(c->interfaz_id(id, clave));
}

} // namespace

std::int32_t Ccontrol::cabecera_valor(std::int32_t id)
{
    auto* h = interfaz_hijo<Ccabecera>(this, id, "H");
    return h ? h->orden() : 0;
}

int Ccontrol::cabecera_pon(std::int32_t id, std::int32_t columna, std::int32_t ancho)
{
    auto* h = interfaz_hijo<Ccabecera>(this, id, "H");
    return h ? h->pon_ancho(columna, ancho) : 0;
}

int Ccontrol::cabecera_llama(std::int32_t id, std::int32_t columna, const char* texto)
{
    auto* h = interfaz_hijo<Ccabecera>(this, id, "H");
    return h ? h->pon_titulo(columna, texto) : 0;
}

std::int32_t Ccontrol::cabecera_ancho(std::int32_t id, std::int32_t columna, int marca)
{
    auto* h = interfaz_hijo<Ccabecera>(this, id, "H");
    return h ? h->ancho(columna, marca) : 0;
}

std::int32_t Ccontrol::lista_actual(std::int32_t id)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->actual() : -1;
}

int Ccontrol::lista_pon_actual(std::int32_t id, std::int32_t fila)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->pon_actual(fila) : 0;
}

std::int32_t Ccontrol::lista_numero(std::int32_t id)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->numero() : 0;
}

int Ccontrol::lista_pon_numero(std::int32_t id, std::int32_t n, std::int32_t actual,
                               std::int32_t conserva)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->pon_numero(n, actual, conserva) : 0;
}

int Ccontrol::lista_selecciona(std::int32_t id, std::int32_t fila, int modo)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->selecciona(fila, modo) : 0;
}

const char* Ccontrol::lista_texto(std::int32_t id, std::int32_t fila)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->texto(fila) : nullptr;
}

int Ccontrol::lista_pon_textos(std::int32_t id, const Clistex& textos, std::int32_t actual)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->pon_textos(textos, actual) : 0;
}

Clis* Ccontrol::lista_fuente(std::int32_t id)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->fuente() : nullptr;
}

int Ccontrol::lista_pon_fuente(std::int32_t id, Clis* lista)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->pon_fuente(lista) : 0;
}

void* Ccontrol::lista_elemento(std::int32_t id)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->elemento() : nullptr;
}

void* Ccontrol::lista_datos(std::int32_t id)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->datos() : nullptr;
}

int Ccontrol::lista_rect(std::int32_t id, std::int32_t fila, std::int32_t columna, Crect_sis& rect)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->rect(fila, columna, rect) : 0;
}

int Ccontrol::lista_pon_valores(std::int32_t id, std::int32_t a, std::int32_t b)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    return l ? l->pon_valores(a, b) : 0;
}

// Gives the current row when there is one. Otherwise it gives the smallest row in the selection,
// read as four-byte integers: with no current row and selection {7, 3, 9} the answer is 3. With no
// list, or an empty selection, it gives -1.
std::int32_t Ccontrol::lista_primera_seleccion(std::int32_t id)
{
    auto* l = interfaz_hijo<Cinterfaz_lista>(this, id, "L");
    if (!l)
        return -1;
    if (const std::int32_t a = l->actual(); a != -1)
        return a;
    const Clis* s = l->seleccion();
    std::int32_t menor = -1;
    for (int i = 0; s && i < s->numero(); ++i) {
        const std::int32_t v = *s->elemento<std::int32_t>(i);
        if (menor == -1 || v < menor)
            menor = v;
    }
    return menor;
}

int Ccontrol::editor_texto(std::int32_t id, char* salida, int n)
{
    auto* e = interfaz_hijo<Cinterfaz_editor>(this, id, "R");
    return e ? e->texto(salida, n) : 0;
}

int Ccontrol::editor_solo_lectura(std::int32_t id, int si)
{
    auto* e = interfaz_hijo<Cinterfaz_editor>(this, id, "R");
    return e ? e->solo_lectura(si) : 0;
}

int Ccontrol::editor_pon_texto(std::int32_t id, const char* texto)
{
    auto* e = interfaz_hijo<Cinterfaz_editor>(this, id, "R");
    return e ? e->pon_texto(texto) : 0;
}

int Ccontrol::vcam_pon_modo(std::int32_t id, int si)
{
    auto* v = interfaz_hijo<Cinterfaz_vcam>(this, id, "VCAM");
    return v ? v->pon_modo(si) : 0;
}

int Ccontrol::vcam_marca_columna(std::int32_t id, std::int32_t clave, int si)
{
    auto* v = interfaz_hijo<Cinterfaz_vcam>(this, id, "VCAM");
    return v ? v->marca_columna(clave, si) : 0;
}

int Ccontrol::vcam_llama(std::int32_t id, std::int32_t clave, Clis* orden)
{
    auto* v = interfaz_hijo<Cinterfaz_vcam>(this, id, "VCAM");
    return v ? v->ordena(clave, orden) : 0;
}

int Ccontrol::dialogo_error(const char* formato, ...)
{
    va_list a;
    va_start(a, formato);
    // Dialogs are parented to the root window of this control's window.
    const int r = dialogo_error_va(raiz_ventana(m_hwnd), formato, a);
    va_end(a);
    return r;
}

int Ccontrol::dialogo_error_cad(const Cadena& texto)
{
    return ::dialogo_error_cad(raiz_ventana(m_hwnd), texto);
}

void Ccontrol::dialogo_fatal(const char* formato, ...)
{
    va_list a;
    va_start(a, formato);
    dialogo_fatal_va(raiz_ventana(m_hwnd), formato, a);
}

void Ccontrol::dialogo_fatal_cad(const Cadena& texto)
{
    ::dialogo_fatal_cad(raiz_ventana(m_hwnd), texto);
}

int Ccontrol::pregunta(const char* titulo, const char* texto, const char* b0, const char* b1,
                       const char* b2, const char* b3, const char* ayuda)
{
    return ::pregunta(raiz_ventana(m_hwnd), titulo, texto, b0, b1, b2, b3, ayuda);
}

// ---------------------------------------------------------------------------------------
// Ccontenedor

Ccontenedor::Ccontenedor(char letra, char tipo) : Ccontrol(letra, tipo) {}

// The children go before the base destructor runs, and they are deleted while this object is still
// a container.
Ccontenedor::~Ccontenedor()
{
    elimina_hijos();
    if (m_extra) {
        delete m_extra;
        m_extra = nullptr;
    }
}

// This control's own window is repainted first, then each child in list order.
void Ccontenedor::repinta(int borra)
{
    Ccontrol::repinta(borra);
    for (int i = 0; i < m_hijos.numero(); ++i)
        if (Ccontrol* c = hijo_en(i))
            c->repinta(borra);
}

// Ids come from the top of the chain: the request goes up to Cventana::nuevo_id, and a detached
// container gets 0.
std::int32_t Ccontenedor::nuevo_id()
{
    return m_padre ? m_padre->nuevo_id() : 0;
}

int Ccontenedor::recoloca()
{
    return 0;
}

int Ccontenedor::ajusta_hijo(Hventana, int)
{
    return 0;
}

// The list stores the pointer value, and the container owns the child from now on; elimina_hijos
// deletes it. The result is -1 for a null child or when the list refuses the entry, and then
// m_padre is left unchanged.
int Ccontenedor::agrega_hijo(Ccontrol* hijo)
{
    if (!hijo)
        return -1;
    if (m_hijos.agrega(&hijo) != 0)
        return -1;
    hijo->m_padre = this;
    return 0;
}

// Only the first entry matching the pointer is removed.
void Ccontenedor::quita_hijo(Ccontrol* hijo)
{
    for (int i = 0; i < m_hijos.numero(); ++i)
        if (hijo_en(i) == hijo) {
            m_hijos.elimina(i, 1);
            return;
        }
}

Ccontrol* Ccontenedor::hijo_en(int i) const
{
    if (i < 0 || i >= m_hijos.numero())
        return nullptr;
    return *m_hijos.elemento<Ccontrol*>(i);
}

int Ccontenedor::indice_id(std::int32_t id) const
{
    for (int i = 0; i < m_hijos.numero(); ++i)
        if (Ccontrol* c = hijo_en(i); c && c->m_id == id)
            return i;
    return -1;
}

int Ccontenedor::indice_hwnd(Hventana h) const
{
    for (int i = 0; i < m_hijos.numero(); ++i)
        if (Ccontrol* c = hijo_en(i); c && c->m_hwnd && c->m_hwnd == h)
            return i;
    return -1;
}

void Ccontenedor::elimina_hijos()
{
    // The window's data pointer is cleared first, so messages raised while the children are
    // deleted do not reach this container through control_de.
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
    // Detach first, so that no child deletes itself from the list being walked.
    std::vector<Ccontrol*> hijos;
    for (int i = 0; i < m_hijos.numero(); ++i)
        hijos.push_back(hijo_en(i));
    m_hijos.libera();
    for (Ccontrol* c : hijos) {
        if (!c)
            continue;
        // Clearing m_padre also means the child's destruye_ventana skips quita_hijo, since this
        // container's list has already been emptied. Children are deleted in list order.
        c->m_padre = nullptr;
        delete c;
    }
}

// ---------------------------------------------------------------------------------------
// Cmarco

Cmarco::Cmarco(char letra, char tipo) : Ccontenedor(letra, tipo) {}

Cmarco::~Cmarco()
{
    elimina_contenido();
}

void Cmarco::repinta(int borra)
{
    Ccontrol::repinta(borra);
    if (m_contenido)
        m_contenido->repinta(borra);
}

// The pointer is cleared before the delete, so anything reached during that delete sees no
// content.
void Cmarco::elimina_contenido()
{
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
    if (!m_contenido)
        return;
    Ccontrol* c = m_contenido;
    m_contenido = nullptr;
    c->m_padre = nullptr;
    delete c;
}

// ---------------------------------------------------------------------------------------
// Cventana

Cventana::Cventana() : Cmarco('.', 'O') {}

Cventana::~Cventana()
{
    cierra();
    m_paginas.libera();
}

// These searches cover only the content; the window itself never matches an id, a handle or a key.
Ccontrol* Cventana::busca_id(std::int32_t id)
{
    return m_contenido ? m_contenido->busca_id(id) : nullptr;
}

Ccontrol* Cventana::busca_hwnd(Hventana h)
{
    return m_contenido ? m_contenido->busca_hwnd(h) : nullptr;
}

Ccontrol* Cventana::busca_tecla(int letra)
{
    return m_contenido ? m_contenido->busca_tecla(letra) : nullptr;
}

Ccontrol* Cventana::recorre_foco(Ccontrol** primera_edicion, Ccontrol** primer_otro)
{
    return m_contenido ? m_contenido->recorre_foco(primera_edicion, primer_otro) : nullptr;
}

const char* Cventana::nombre()
{
    return m_nombre.texto();
}

Hventana Cventana::foco_siguiente(std::int32_t)
{
    // Past the last control (or before the first) the walk starts the content again.
    return m_contenido ? m_contenido->foco_siguiente(0) : nullptr;
}

void Cventana::habilita(int si)
{
    if (m_contenido)
        m_contenido->habilita(si);
}

// The window takes the content's requested and content sizes as its own.
void Cventana::mide()
{
    if (!m_contenido)
        return;
    m_contenido->mide();
    m_ancho_pedido = m_contenido->m_ancho_pedido;
    m_alto_pedido = m_contenido->m_alto_pedido;
    m_ancho_contenido = m_contenido->m_ancho_contenido;
    m_alto_contenido = m_contenido->m_alto_contenido;
}

// In procesa_mensaje, a nonzero answer means the message was not handled, so every message goes on
// to the default handling below.
std::intptr_t Cventana::mensaje(Cmensaje&)
{
    return 1;
}

std::int32_t Cventana::nuevo_id()
{
    // Each call gives the next id, starting from the initial m_siguiente_id.
    return m_siguiente_id++;
}

// Gives "x y width height" of the outer window rectangle. It gives an empty text when there is no
// window or the client area has no width or height.
const char* Cventana::posicion()
{
    if (!m_hwnd)
        return "";
    const Crect_sis c = rect_cliente(m_hwnd);
    if (c.ancho <= 0 || c.alto <= 0)
        return "";
    const Crect_sis r = rect_ventana(m_hwnd);
    return formatea("%d %d %d %d", r.x, r.y, r.ancho, r.alto);
}

std::intptr_t Cventana::notifica(std::uintptr_t, std::intptr_t)
{
    return 0;
}

std::intptr_t Cventana::procesa_mensaje(Cmensaje& m)
{
    const Hventana h = m.hwnd;
    // Without content, every message answers 1 and the default procedure never runs.
    if (!m_contenido)
        return 1;
    // The help message shows the help topic and then goes on through the normal path.
    if (m.mensaje == mensaje_ayuda_dialogo())
        muestra_ayuda("PROGRAMA");
    switch (m.mensaje) {
    case WM_COMMAND:
        // A command whose high word is 0 becomes a WM_ORDEN that carries the low-word id, with the
        // sender's handle taken from lparam. Other commands fall through to mensaje.
        if (palabra_alta(m.wparam) == 0) {
            const std::int32_t id = palabra_baja(m.wparam);
            Cmensaje orden(reinterpret_cast<Hventana>(m.lparam), WM_ORDEN,
                           static_cast<std::uintptr_t>(id), 0, id);
            return mensaje(orden);
        }
        break;
    case WM_NOTIFICA:
        return notifica(m.wparam, m.lparam);
    default:
        break;
    }
    // The marker shows whether the handler set a result. A handled message (0) without a result
    // still reaches the default procedure.
    m.resultado = SIN_RESPUESTA;
    if (mensaje(m) == 0) {
        if (m.resultado != SIN_RESPUESTA)
            return m.resultado;
        return procedimiento_defecto(h, m.mensaje, m.wparam, m.lparam);
    }
    // Default handling. The object may be gone after any of these.
    switch (m.mensaje) {
    // After the delete no member may be touched, so each of these cases returns at once.
    case WM_DESTROY:
        pon_datos_ventana(h, nullptr);
        delete this;
        return 0;
    case WM_NCDESTROY:
        imprime_salida("error: ncdestroy\n");
        pon_datos_ventana(h, nullptr);
        delete this;
        return 0;
    case WM_MOVE:
        m_x = x_de(m.lparam);
        m_y = y_de(m.lparam);
        break;
    case WM_SIZE: {
        // A minimised window or an unchanged size is ignored. Otherwise the content's window is
        // stretched to the new client size, taken from the low and high 16 bits.
        if (m.wparam == SIZE_MINIMIZED)
            return 0;
        const std::int32_t a = x_de(m.lparam) & 0xFFFF;
        const std::int32_t b = y_de(m.lparam) & 0xFFFF;
        if (a == m_ancho && b == m_alto)
            return 0;
        m_ancho = a;
        m_alto = b;
        if (m_contenido->m_hwnd)
            mueve_ventana(m_contenido->m_hwnd, 0, 0, a, b, true);
        return 0;
    }
    case WM_SETFOCUS: {
        // The focus saved when the window was deactivated is restored if that window still exists.
        // Otherwise the focus goes to the first of: what recorre_foco returns, the first edit
        // control, or the other candidate, taking only one that has a window.
        if (m_foco_guardado && es_ventana(m_foco_guardado)) {
            const Hventana f = m_foco_guardado;
            m_foco_guardado = nullptr;
            pon_foco(f);
            break;
        }
        m_foco_guardado = nullptr;
        Ccontrol* edicion = nullptr;
        Ccontrol* otro = nullptr;
        Ccontrol* c = m_contenido->recorre_foco(&edicion, &otro);
        for (Ccontrol* x : {c, edicion, otro})
            if (x && x->m_hwnd) {
                pon_foco(x->m_hwnd);
                return 0;
            }
        break;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_NOTIFY:
        return m_contenido->m_hwnd
                   ? envia_mensaje(m_contenido->m_hwnd, m.mensaje, m.wparam, m.lparam)
                   : 0;
    case WM_NCACTIVATE:
        // On deactivation, the focused descendant is remembered for the next WM_SETFOCUS.
        if (!m.wparam) {
            const Hventana f = foco_actual();
            if (f && f != h && es_descendiente(f, h))
                m_foco_guardado = f;
        }
        break;
    case WM_KEYDOWN: {
        // The content container sees the key first, and 0 means it consumed the key.
        Ccontenedor* c = como_contenedor(m_contenido);
        if (c && c->mensaje(m) == 0)
            return 0;
        break;
    }
    case WM_SYSCOMMAND: {
        const std::uintptr_t orden = m.wparam & 0xFFF0;
        // Seventeen commands map to (wparam - SC_OPACIDAD) * 20. Only 20 to 99 are applied and
        // anything else gives 0, so +1 gives 20, +4 gives 80, and +5 gives 100, which becomes 0.
        if (m.wparam >= SC_OPACIDAD && m.wparam <= SC_OPACIDAD + 16) {
            const int t = static_cast<int>(m.wparam - SC_OPACIDAD) * 20;
            pon_transparencia(t >= 20 && t <= 99 ? t : 0);
            return 0;
        }
        // A pending edit is confirmed before the object is deleted, and the default procedure
        // never sees the close.
        if (orden == SC_CLOSE) {
            confirma_edicion_foco();
            delete this;
            return 0;
        }
        break;
    }
    case WM_CLOSE:
        confirma_edicion_foco();
        delete this;
        return 0;
    default:
        break;
    }
    return procedimiento_defecto(h, m.mensaje, m.wparam, m.lparam);
}

void Cfila::pon(int i, const char* t)
{
    // Only slots 0 to 2 exist and other indexes are ignored. A null text becomes empty, and long
    // texts are cut to the slot size.
    if (i < 0 || i > 2)
        return;
    std::snprintf(texto[i], sizeof texto[i], "%s", t ? t : "");
}

// ---------------------------------------------------------------------------------------

Ccontrol* control_de(Hventana h)
{
    // Null once destruye_ventana or elimina_hijos has cleared the window's data.
    return static_cast<Ccontrol*>(datos_ventana(h));
}

bool es_ventana_programa(Hventana h)
{
    // A window belongs to the program when the class name of its root window is the frame class.
    const Hventana r = raiz_ventana(h);
    return r && std::strcmp(clase_ventana(r), nombre_clase_marco()) == 0;
}

std::intptr_t ventana_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    auto* v = dynamic_cast<Cventana*>(control_de(h));
    // The default procedure handles the message when the window's data is not a Cventana, when
    // that object's handle is a different one, and always for WM_CANCELMODE and WM_GETTEXT.
    if (!v || v->m_hwnd != h || m == WM_CANCELMODE || m == WM_GETTEXT)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje r(h, m, w, l, v->m_id);
    return v->procesa_mensaje(r);
}

std::uint32_t mensaje_ayuda_dialogo()
{
    // A message number of the private range stands for the registered message.
    return 0xC000 + 1;
}

int confirma_edicion_foco()
{
    // Without a hook the result is 0.
    return gancho_confirma_edicion ? gancho_confirma_edicion() : 0;
}

void agrega_observador_borrado(Fcontrol_borrado funcion)
{
    // A null function is ignored. The same function added twice is called twice.
    if (funcion)
        observadores_borrado().push_back(funcion);
}
