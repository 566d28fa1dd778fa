// The window class chain: Ccontrol (any control), Ccontenedor (a control with children),
// Cmarco (a control with one content object) and Cventana (a top-level window); the
// window procedures that turn messages into records for the virtual handlers; automatic
// ids, qualified names and the child-access operations every dialog uses.
#pragma once
#include <cstdint>

#include "framework/core/Cadena.h"
#include "framework/core/lis.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"

class Ccontenedor;
class Cventana;
class Cmenu;
class Clistex;

/// Unset layout size.
constexpr std::int32_t SIN_MEDIDA = -9999;

/// Any control of a layout. The layout fields are public: the layout parser, the layout
/// container and the window placement work on them directly.
class Ccontrol
{
public:
    explicit Ccontrol(char letra = 0, char tipo = 0);
    /// Clears the window's back-pointer, detaches from the parent and destroys the window.
    virtual ~Ccontrol();
    Ccontrol(const Ccontrol&) = delete;
    Ccontrol& operator=(const Ccontrol&) = delete;

    // Virtual operations, in slot order.
    /// Invalidates the window (and, for containers, every child).
    virtual void repinta(int borra);
    /// The sub-interface answering a key ("T", "L", "R", "H", "E", "VCAM", "GL", "GD"), or null.
    /// "L", "R" and "VCAM" answer the classes of interfaces.h.
    virtual void* interfaz(const char* clave);
    virtual Ccontrol* busca_id(std::int32_t id);
    virtual Ccontrol* busca_hwnd(Hventana h);
    /// The control that answers an accelerator letter, or null.
    virtual Ccontrol* busca_tecla(int letra);
    /// Default focus: the control to focus, or null; fills the first edit and the first other
    /// focusable control when still empty.
    virtual Ccontrol* recorre_foco(Ccontrol** primera_edicion, Ccontrol** primer_otro);
    /// The top-level window, or null.
    virtual Cventana* ventana();
    /// Qualified name "<parent name>.<id>" (empty id part for automatic ids) as a temporary
    /// text; null without parent.
    virtual const char* nombre();
    /// A message handed over by the parent.
    virtual std::intptr_t procesa(Cmensaje& m);
    /// Applies a configuration or layout text.
    virtual void aplica_config(const char* texto, int margen);
    /// Moves the focus on after the control with the id; the window that got it, or null.
    virtual Hventana foco_siguiente(std::int32_t id);
    /// Appends a layout description line.
    virtual void vuelca(Clis& lista);
    virtual void habilita(int si);
    /// Hides the control from the layout (or shows it); the parent lays out again.
    virtual void oculta(int si);
    /// Natural size into the request and content fields.
    virtual void mide() = 0;
    /// The window text as a temporary text.
    virtual const char* texto();
    /// The window text into a one-byte list; its length.
    virtual int texto_lis(Clis& lista);
    virtual int pon_texto_cad(const Cadena& texto);
    virtual int pon_texto(const char* texto);
    virtual int longitud_texto();
    /// The value: check state, current row, position (BM_GETCHECK).
    virtual std::intptr_t lee_marca();
    virtual std::intptr_t pon_marca(std::intptr_t valor);

    // Non-virtual services.
    /// Destroys the window after clearing its back-pointer; 0, or the failure of the system.
    int destruye_ventana();
    /// Hands a record to the owner: the parent's message handler; 0 without parent.
    std::intptr_t envia(Cmensaje& m);
    /// A record (id = wParam) to the own message handler (`mensaje` of a container); its
    /// answer, 0 for a control without one.
    std::intptr_t envia_mensaje_id(Hventana h, std::uint32_t mensaje, std::uintptr_t wparam,
                                   std::intptr_t lparam);
    /// A WM_USER record with wParam n to the own handler.
    std::intptr_t envia_usuario(std::uintptr_t n);
    /// A notification record (wParam = code x 65536 + id, flag 1) to the own handler; its
    /// answer, 0 for a control without one.
    std::intptr_t notifica(Hventana h, std::uint32_t mensaje, int codigo, std::int32_t id,
                           std::intptr_t parametro);
    /// The own handler of a container, 0 for a plain control.
    std::intptr_t mensaje_propio(Cmensaje& m);
    /// Natural outer width and height from the content, margins and border.
    std::int32_t ancho_natural() const;
    std::int32_t alto_natural() const;
    /// Settles unset sizes before a layout (the container calls it per child).
    void normaliza_medidas();
    /// Reduces the cell (x, y, ancho, alto) by the margins and border.
    void ajusta_celda();
    /// Raises the pending-repaint row and invalidates the window.
    void invalida_desde(std::int32_t fila);
    /// Visual style level (cached): own, parent's, window's, 2 for "Cubrel2" titles, else 0.
    std::int32_t estilo_visual();
    std::int32_t estilo() { return estilo_visual(); }

    // Child access by id (through the whole subtree).
    Ccontrol* hijo(std::int32_t id) { return busca_id(id); }
    const char* texto_id(std::int32_t id);
    int pon_texto_id(std::int32_t id, const char* texto);
    int pon_texto_cad_hijo(std::int32_t id, const Cadena& texto);
    int texto_hijo_lis(std::int32_t id, Clis& lista);
    int pon_texto_formato_id(std::int32_t id, const char* formato, ...)
        __attribute__((format(printf, 3, 4)));
    std::intptr_t lee_marca_id(std::int32_t id);
    std::intptr_t pon_marca_id(std::int32_t id, std::intptr_t valor);
    int habilita_hijo(std::int32_t id, int si);
    int oculta_hijo(std::int32_t id, int si);
    int muestra_hijo(std::int32_t id, int si);
    int repinta_hijo(std::int32_t id, int borra);
    Hventana hwnd_hijo(std::int32_t id);
    std::intptr_t mensaje_hijo(std::int32_t id, std::uint32_t mensaje, std::uintptr_t wparam,
                               std::intptr_t lparam);
    std::intptr_t mensaje_hijo_texto(std::int32_t id, const char* texto);
    int pon_estilo_hijo(std::int32_t id, std::int32_t valor);
    int pon_estilo2_hijo(std::int32_t id, std::int32_t valor);
    std::int32_t hijo_dato(std::int32_t id);
    /// The index of the child with the id in a container's list, -1 when none.
    int indice_hijo(std::int32_t id);
    void* interfaz_id(std::int32_t id, const char* clave);
    /// "T" interface of a container child: show a page, current page, rebuild.
    int contenedor_pon(std::int32_t id, std::int32_t pagina);
    std::int32_t contenedor_valor(std::int32_t id);
    int contenedor_llama(std::int32_t id, const char* texto, int marca);
    /// "H" interface of a header child (or a grid's header): the sorted column, a column's
    /// width, a column's caption, a column's width or left x (flag 1). Without the child or
    /// the interface they do nothing and answer 0.
    std::int32_t cabecera_valor(std::int32_t id);
    int cabecera_pon(std::int32_t id, std::int32_t columna, std::int32_t ancho);
    int cabecera_llama(std::int32_t id, std::int32_t columna, const char* texto);
    std::int32_t cabecera_ancho(std::int32_t id, std::int32_t columna, int marca);
    /// "E" interface of a text field: commits it (forced); 0 without such a field.
    std::intptr_t edicion_marca(std::int32_t id);
    /// "L" interface of a list or grid child (interfaces.h); without the child or the
    /// interface they do nothing and answer -1 (current row, first selected) or 0 (null).
    std::int32_t lista_actual(std::int32_t id);
    int lista_pon_actual(std::int32_t id, std::int32_t fila);
    std::int32_t lista_numero(std::int32_t id);
    int lista_pon_numero(std::int32_t id, std::int32_t n, std::int32_t actual,
                         std::int32_t conserva);
    int lista_selecciona(std::int32_t id, std::int32_t fila, int modo);
    const char* lista_texto(std::int32_t id, std::int32_t fila);
    int lista_pon_textos(std::int32_t id, const Clistex& textos, std::int32_t actual);
    Clis* lista_fuente(std::int32_t id);
    int lista_pon_fuente(std::int32_t id, Clis* lista);
    void* lista_elemento(std::int32_t id);
    void* lista_datos(std::int32_t id);
    int lista_rect(std::int32_t id, std::int32_t fila, std::int32_t columna, Crect_sis& rect);
    int lista_pon_valores(std::int32_t id, std::int32_t a, std::int32_t b);
    /// The current row when there is one, else the smallest selected row; -1 when none.
    std::int32_t lista_primera_seleccion(std::int32_t id);
    /// "R" interface of a code editor child: read the text, set read-only, replace the text.
    int editor_texto(std::int32_t id, char* salida, int n);
    int editor_solo_lectura(std::int32_t id, int si);
    int editor_pon_texto(std::int32_t id, const char* texto);
    /// "VCAM" interface of a grid child: edit row shown, a column shown, sort by a signed key.
    int vcam_pon_modo(std::int32_t id, int si);
    int vcam_marca_columna(std::int32_t id, std::int32_t clave, int si);
    int vcam_llama(std::int32_t id, std::int32_t clave, Clis* orden);

    /// The error dialog owned by this control's window; -1.
    int dialogo_error(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    int dialogo_error_cad(const Cadena& texto);
    [[noreturn]] void dialogo_fatal(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    [[noreturn]] void dialogo_fatal_cad(const Cadena& texto);
    /// The question dialog owned by this control's window.
    int pregunta(const char* titulo, const char* texto, const char* b0 = nullptr,
                 const char* b1 = nullptr, const char* b2 = nullptr, const char* b3 = nullptr,
                 const char* ayuda = nullptr);

    // Layout record.
    Ccontenedor* m_padre = nullptr;
    Hventana m_hwnd = nullptr;
    std::int32_t m_id = 0;
    char m_letra = 0; // layout letter: B C D E G H L N O R S T V W, '.' for a top-level window
    char m_tipo = 0;  // sub-kind
    char m_foco = 0;  // 0 never, 1 member of a focus group, 2 a Tab stop
    char m_borde = 0;
    char m_graba = 0; // value saved with the window's content
    std::int32_t m_ancho_pedido = 0;
    std::int32_t m_alto_pedido = 0;
    std::int32_t m_ancho_contenido = 0;
    std::int32_t m_alto_contenido = 0;
    std::int32_t m_margen_izq = 0;
    std::int32_t m_margen_sup = 0;
    std::int32_t m_margen_der = 0;
    std::int32_t m_margen_inf = 0;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_ancho = 0;
    std::int32_t m_alto = 0;
    std::int32_t m_oculto = 0;
    std::int32_t m_nivel_estilo = -1;
    std::int32_t m_atributo2 = -1; // text colour (COLORREF), -1 unset
    std::int32_t m_atributo = -1;  // background colour, -1 unset
    std::int32_t m_fila_pendiente = 0;
    std::int32_t m_letra_fuente = 1; // framework font number
};

/// A control that owns child controls (deleted with it), in creation order, which is the
/// layout order and the Tab order.
class Ccontenedor : public Ccontrol
{
public:
    explicit Ccontenedor(char letra = 0, char tipo = 0);
    ~Ccontenedor() override;

    void repinta(int borra) override;
    /// The message handler: notifications of the children arrive here.
    virtual std::intptr_t mensaje(Cmensaje& m) = 0;
    /// The next automatic control id (asks the parent).
    virtual std::int32_t nuevo_id();
    /// Lays the children out again.
    virtual int recoloca();
    virtual int ajusta_hijo(Hventana h, int conserva);

    /// Appends a child (its parent becomes this container). 0 or the list's failure.
    int agrega_hijo(Ccontrol* hijo);
    /// Removes a child from the list without deleting it.
    void quita_hijo(Ccontrol* hijo);
    int numero_hijos() const { return m_hijos.numero(); }
    Ccontrol* hijo_en(int i) const;
    int indice_id(std::int32_t id) const;
    int indice_hwnd(Hventana h) const;
    /// Deletes every child.
    void elimina_hijos();

    Clis* m_extra = nullptr; // owned optional list
    Clis m_hijos{static_cast<int>(sizeof(Ccontrol*))};
};

/// A container that owns one content object (a top-level window's layout container).
class Cmarco : public Ccontenedor
{
public:
    explicit Cmarco(char letra = 0, char tipo = 0);
    ~Cmarco() override;

    void repinta(int borra) override;
    /// Deletes the content.
    void elimina_contenido();

    Ccontrol* m_contenido = nullptr;
};

/// A top-level framework window.
class Cventana : public Cmarco
{
public:
    Cventana();
    /// Closes the window (saves place and content, re-enables the others) and destroys it.
    ~Cventana() override;

    Ccontrol* busca_id(std::int32_t id) override;
    Ccontrol* busca_hwnd(Hventana h) override;
    Ccontrol* busca_tecla(int letra) override;
    Ccontrol* recorre_foco(Ccontrol** primera_edicion, Ccontrol** primer_otro) override;
    Cventana* ventana() override { return this; }
    const char* nombre() override;
    Hventana foco_siguiente(std::int32_t id) override;
    void habilita(int si) override;
    void mide() override;
    /// Application windows override it; the default handling runs when it answers nonzero.
    std::intptr_t mensaje(Cmensaje& m) override;
    std::int32_t nuevo_id() override;
    /// The window rectangle "%d %d %d %d" (left, top, width, height) as a temporary text;
    /// empty when the client area is empty.
    virtual const char* posicion();
    /// Application notification (message 1042).
    virtual std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor);

    /// Creates the window from a style text and layout lines (dialog-layout language).
    /// 0, or 1 after recording the error (the caller deletes the object).
    int crea_ventana(Hventana padre, const char* estilo, const Cadena& nombre, const Clis& lineas,
                     int margen);
    int crea_ventana(Hventana padre, const char* estilo, const char* nombre, const char* lineas,
                     int margen);
    /// The shared top-level window procedure's handling of one record.
    std::intptr_t procesa_mensaje(Cmensaje& m);

    // Display, placement and persistence.
    /// Shows the window at its saved place, or at `lugar` ("x y w h"); 0 without window.
    int muestra(const char* lugar = nullptr);
    /// Moves and sizes the window within the screen; `desde_cliente` takes the size as client
    /// size.
    void mueve(int x, int y, int ancho, int alto, bool repinta, bool desde_cliente);
    /// Saves place, transparency and content, leaves the shown list, re-enables the others.
    void cierra();
    void graba_contenido();
    const char* lee_contenido();
    void aplica_contenido(const char* texto);
    /// The values of all controls ("%d:B:%d|", "%d:E:%s|") into a one-byte list.
    void contenido(Clis& lista);
    /// Redraws the window and everything in it.
    void redibuja();
    /// Sets the transparency percent (0, 20, 40, 60, 80) and applies it.
    void pon_transparencia(int porcentaje);
    /// Refreshes the ids of the pages shown in the tabbed containers.
    void actualiza_paginas();
    /// Sets the caption note shown after the title.
    void pon_nota(const char* nota);
    /// Sets the window's icons from icon references (large, small).
    void pon_icono(const char* grande, const char* pequeno);
    /// Whether the window remembers its place.
    bool recuerda_lugar() const;

    Hventana m_foco_guardado = nullptr;
    std::uint32_t m_estilo_ventana = 0;
    std::uint32_t m_estilo_ex = 0;
    Cadena m_nombre;
    std::int32_t m_opcion_t = 0; // title
    std::int32_t m_opcion_b = 0; // border
    std::int32_t m_opcion_s = 0; // placement
    std::int32_t m_opcion_g = 0; // save every control's value
    std::int32_t m_transparencia = 0;
    char m_nota[100] = {};
    Cmenu* m_menu = nullptr;
    Clis m_paginas{4};
    std::int32_t m_deshabilitada = 0; // how many modal windows disable it
    std::int32_t m_siguiente_id = ID_AUTOMATICO;
    bool m_mostrada = false;
    bool m_cerrada = false;
};

/// A list row of three texts (up to 255 characters each) and an integer.
struct Cfila {
    char texto[3][256] = {};
    std::int32_t valor = 0;
    void pon(int i, const char* t);
};

/// The framework object of a window (its user data), or null.
Ccontrol* control_de(Hventana h);
/// Whether the top-level ancestor of the window is a framework window.
bool es_ventana_programa(Hventana h);

/// The window procedure of the top-level class.
std::intptr_t ventana_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l);

/// Registered window message "commdlg_help" (help of the common dialogs).
std::uint32_t mensaje_ayuda_dialogo();

/// Hook of the pending edit of the focused field; the edit control installs it.
extern int (*gancho_confirma_edicion)();
/// Commits the pending edit of the control with the focus; 0 when nothing has the focus.
int confirma_edicion_foco();

/// Told whenever a control goes away (the drag states forget it).
using Fcontrol_borrado = void (*)(Ccontrol* control);
void agrega_observador_borrado(Fcontrol_borrado funcion);
