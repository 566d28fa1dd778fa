// venT, the one layout manager of the framework (layout letter T): a row ('H'), a column
// ('V'), tabbed pages ('N') or a panel that lets its parent see its messages first ('P').
// It measures its children, shares the free room by stretch weights, draws titles, frames
// and tab rows, scrolls vertically, walks the keyboard focus and switches pages.
#pragma once
#include <cstdint>

#include "framework/core/Cadena.h"
#include "framework/ui/ven.h"

class venT : public Ccontenedor
{
public:
    venT();
    ~venT() override;

    /// Fills the container from its option letters (after the T) and caption, creates its
    /// window under the parent's. 0, or 1 after recording the error.
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);

    // Virtual operations.
    void* interfaz(const char* clave) override;
    Ccontrol* busca_id(std::int32_t id) override;
    Ccontrol* busca_hwnd(Hventana h) override;
    Ccontrol* busca_tecla(int letra) override;
    Ccontrol* recorre_foco(Ccontrol** primera_edicion, Ccontrol** primer_otro) override;
    /// The layout parser: builds children from layout lines, or configures a child.
    void aplica_config(const char* texto, int margen) override;
    Hventana foco_siguiente(std::int32_t id) override;
    void vuelca(Clis& lista) override;
    void habilita(int si) override;
    void oculta(int si) override;
    void mide() override;
    int texto_lis(Clis& lista) override;
    int pon_texto(const char* texto) override;
    std::intptr_t lee_marca() override;
    std::intptr_t pon_marca(std::intptr_t valor) override;
    std::intptr_t mensaje(Cmensaje& m) override;
    int recoloca() override;
    int ajusta_hijo(Hventana h, int conserva) override;

    // The "T" interface.
    void pon_color_fondo(std::int32_t valor);
    void pon_fondo(const char* imagen);
    void pon_color_texto(std::int32_t valor);
    void oculta_pagina(std::int32_t id_pagina, int oculta);
    void selecciona_pagina(std::int32_t id_pagina);
    /// Id of the current page, 0 when none.
    std::int32_t pagina_actual();
    /// When this container is a page of a tabbed container: its tab button's id, else 0.
    std::int32_t id_pestana();
    /// Appends pointers to controls (flag 2 check-like buttons and C/L controls, flag 1 edits
    /// and editors), searching containers.
    void lista_controles(Clis& lista, int marcas);
    /// Appends their ids; flag 4 limits tabbed containers to their current page.
    void lista_ids(Clis& lista, int marcas);
    /// Replaces all children by a new layout text; re-lays out the parent (flag) or itself.
    int reconstruye(const char* texto, int marca);
    /// The window message handling of the container.
    std::intptr_t procesa_ventana(Cmensaje& m);

    /// Creates a page's tab button in the tab row (tabbed containers).
    void agrega_pagina(Ccontrol* pagina, const char* titulo);

    std::int32_t m_opcion_l = -1; // label option passed to the children
    std::int32_t m_margen = 0;
    std::int32_t m_opcion_t = 1; // tab rule: 1 natural + 12, 2 equalised, -1 no tab row
    std::int32_t m_titulo_estilo = 0;
    std::int32_t m_opcion_c = 0; // colour option of this container's tab
    std::int32_t m_izq = 0, m_der = 0, m_sup = 0, m_inf = 0;
    std::int32_t m_vertical = 0; // scrolls vertically
    std::int32_t m_indice_congelado = 0;
    std::int32_t m_ancho_congelado = 0;
    Ccontrol* m_defecto = nullptr; // default focus child
    std::int32_t m_pagina = 1;     // current page of a tabbed container
    Cadena m_titulo;
    std::int32_t m_desp_h = 0, m_desp_v = 0;
    std::int32_t m_rango = 0, m_pagina_desp = 0;
    Cadena m_imagen;
    bool m_segunda_pasada = true;
    bool m_arrastrando = false;

private:
    void pinta();
    void desplaza_vertical(int codigo, int posicion);
    void desplaza_horizontal(int codigo, int posicion);
    void cambia_pagina(int pagina);
    Ccontrol* pestana(int pagina);
};

/// Creates a layout container (the factory's function for letter T).
Ccontrol* nuevo_venT(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
/// The window procedure of class "venT".
std::intptr_t venT_wndproc(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l);
int registra_venT();
/// Sizes a container to the sum of its visible children's widths and margins.
void ajusta_ancho_contenedor(Hventana h, std::int32_t id);
