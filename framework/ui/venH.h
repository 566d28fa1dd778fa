// venH, the column header over the program's lists (layout letter H), and its header
// interface `Ccabecera` (key "H"). It owns the columns (caption, widths, order, visibility,
// colours, icons, autofilter), lays them out proportionally or in pixels with frozen left
// columns, resizes, moves and sorts them by mouse, saves their state in the settings under
// "venH_", and tells its owner about every change; the owner sorts, filters and paints rows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/ui/ven.h"

class Cmenu;

/// One column of a header.
struct Ccolumna_h {
    std::string titulo;            // a leading 0xA8 is never drawn; '~' splits it in two colours
    std::int32_t izq = 0, der = 0; // laid-out position
    std::int32_t ancho = 0;        // weight (proportional) or pixels; 0 hidden
    std::int32_t ancho_defecto = 0;
    std::int32_t oculta_defecto = 0; // '·' before the width
    std::int32_t ampliable = 0;      // '>' before the width
    std::int32_t oculta_fija = 0;    // hidden by the program
    std::int32_t color = 0;
    std::int32_t primera = 0, ultima = 0; // span over the lower header (group headers)
    std::string icono;
    std::string filtro_valor, filtro_operador;
    bool filtrada = false;
};

/// The filter record of the autofilter exchange (message 1297 code 8).
struct Cfiltro_columna {
    std::int32_t columna = 0; // 1-based display position, -1 removes all filters
    char operador[16] = {};
    char valor[256] = {};
    const std::vector<Cfiltro_columna>* otras = nullptr;
};

/// The header interface.
class Ccabecera
{
public:
    virtual ~Ccabecera() = default;
    virtual Ccontrol* control() = 0;
    /// Column index at a client x (frozen area adjusted), -1 none.
    virtual int columna_en(int x) = 0;
    virtual int numero() = 0;
    virtual int lee_estado(const char* variante, int ignora_posiciones) = 0;
    virtual const char* variante() = 0;
    /// Copies the widths of another header (by id); 1 when it is missing.
    virtual int copia_anchos(std::int32_t id) = 0;
    virtual int pon_orden(std::int32_t columna) = 0;
    virtual std::int32_t orden() = 0;
    virtual int pon_titulo(int columna, const char* texto) = 0;
    virtual const char* titulo(int columna) = 0;
    virtual int pon_ancho(int columna, std::int32_t ancho) = 0;
    /// Width (flag 0) or left x (flag 1) of a column index; -1 re-reads the saved state.
    virtual std::int32_t ancho(int indice, int marca) = 0;
    virtual int muestra_columna(int columna, int si) = 0;
    virtual bool en_selector(int columna) = 0;
    virtual int pon_color(int columna, std::int32_t color) = 0;
    virtual int agrega_entrada(const char* etiqueta, const char* icono) = 0;
    virtual bool habilita_entrada(int entrada, int si) = 0;
    virtual int pon_ventana_marca(std::int32_t id) = 0;
    /// One int32 per display position into `lista`: 0 widths (frozen-adjusted), 1 right -
    /// left, 2 right - first left, 3 the first left only, 4 lefts, 5 rights, 6 the column
    /// index at each position, 7 the position of each column index.
    virtual int valores(Clis& lista, int tipo) = 0;
    virtual int columna_de(int posicion) = 0;
    virtual int abre_detalle() = 0;
    virtual bool en_zona(int indice, int x, int zona, int tamano) = 0;
};

class venH : public Ccontrol, public Ccabecera
{
public:
    venH();
    ~venH() override; // saves the state
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);

    void* interfaz(const char* clave) override;
    void aplica_config(const char* texto, int margen) override;
    void mide() override;
    std::intptr_t procesa(Cmensaje& m) override;

    // Ccabecera.
    Ccontrol* control() override { return this; }
    int columna_en(int x) override;
    int numero() override { return static_cast<int>(m_columnas.size()); }
    int lee_estado(const char* variante, int ignora_posiciones) override;
    const char* variante() override { return m_variante.c_str(); }
    int copia_anchos(std::int32_t id) override;
    int pon_orden(std::int32_t columna) override;
    std::int32_t orden() override { return m_orden_col; }
    int pon_titulo(int columna, const char* texto) override;
    const char* titulo(int columna) override;
    int pon_ancho(int columna, std::int32_t ancho) override;
    std::int32_t ancho(int indice, int marca) override;
    int muestra_columna(int columna, int si) override;
    bool en_selector(int columna) override;
    int pon_color(int columna, std::int32_t color) override;
    int agrega_entrada(const char* etiqueta, const char* icono) override;
    bool habilita_entrada(int entrada, int si) override;
    int pon_ventana_marca(std::int32_t id) override;
    int valores(Clis& lista, int tipo) override;
    int columna_de(int posicion) override;
    int abre_detalle() override { return detalle(); }
    bool en_zona(int indice, int x, int zona, int tamano) override;

    /// Reads the saved state with a restore flag (the variant comes back afterwards).
    int lee_estado_con(const char* variante, int ignora_posiciones, int restaura);
    /// Saves widths, order and (configurable) the scroll setting. 0.
    int graba_estado();
    /// Lays out from a first left x; relayout (hiding columns narrower than 4 pixels with the
    /// flag) and notify.
    void coloca(int x0);
    void recoloca(int oculta_estrechas);
    /// Horizontal scrolling to a position: lays out from -position (frozen columns stay) and
    /// scrolls the companion header the same way.
    void desplaza_horizontal(int posicion);
    /// Hit test: 0 outside, -(p + 1) the right border of display position p, p + 1 inside.
    int prueba(int x, int y, bool mira_y);
    /// Border width change of display position n to w pixels.
    void pon_ancho_borde(int n, int w);
    /// Asks for a name and saves the state as the named configuration "n." + name. 0.
    int graba_configuracion();
    /// The names of the saved configurations of this header.
    const Clistex& configuraciones();
    /// The field selector dialog "Selector de campos". 0.
    int selector_campos();
    /// The detail-line window "Línea de detalle" of the list (list_id): the current row one
    /// column per line, edited through the owner. 0, 1 when it cannot be made.
    int detalle();
    /// The lower header a group header (option V) covers, or null.
    venH* inferior();
    /// Toggles a column (display position) from the field selector and saves.
    void alterna_columna(int posicion);
    /// A command of the popup menu (25000...).
    std::intptr_t orden_menu(int id);
    /// The column at a display position (the shared empty one outside).
    Ccolumna_h& columna(int posicion);
    /// The sort keys (signed 1-based column numbers).
    const std::vector<std::int32_t>& claves_orden() const { return m_claves_orden; }
    /// The order list: the column index at each display position.
    const std::vector<int>& orden_columnas() const { return m_orden; }

    std::int32_t m_fuente = 0, m_modo_orden = 1, m_horizontal = 0, m_grupo = 0, m_companero = 0,
                 m_congeladas = 0, m_movibles = 0, m_autofiltro = 0, m_configurable = 0,
                 m_lista = 0;
    std::int32_t m_x_pulsada = 0, m_operacion = 0, m_columna_filtro = 0, m_orden_col = 0;
    std::int32_t m_columna_menu = 0, m_borde_encima = 0, m_x_marca = -1, m_x_linea = -1;
    bool m_arrastrando = false;
    std::int32_t m_id_marca = 0;
    std::int32_t m_origen_h = 0; // horizontal scroll position
    std::int32_t m_cuenta_tip = 0;
    std::uint32_t m_cierre_tip = 0; // clock of the last tip closed
    bool m_con_cierre = false;
    int m_x_raton = -1, m_y_raton = -1;
    std::vector<std::int32_t> m_claves_orden;
    Clistex m_claves; // the owner's column keys
    Clistex m_configuraciones;
    std::string m_variante, m_nombre;
    std::vector<Ccolumna_h> m_columnas;
    std::vector<int> m_orden;
    std::vector<std::pair<std::string, std::string>> m_entradas;
    std::vector<char> m_entradas_activas;

private:
    void pinta();
    /// The display position of the last shown lower column of a group column's span, -1.
    int ultima_visible(const Ccolumna_h& c);
    /// The hover tip listing the autofilters: moves, ticks, leaving and buttons.
    void logica_tip(const Cmensaje& m);
    void cierra_tip_cabecera();
    void fin_operacion();
    int ancho_cliente() const;
    int ancho_congelado();
    std::intptr_t avisa(std::uint32_t mensaje, int codigo, std::intptr_t valor);
    void suelta(int x, bool control);
    void mueve_columna(int desde, int hasta);
    void clic_orden(int posicion, bool control);
    int ancho_caracter() const;
};

Ccontrol* nuevo_venH(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
int registra_venH();
