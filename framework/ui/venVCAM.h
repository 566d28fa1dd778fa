// venVCAM, the data grid (layout letters VCAM): a column header, a list that paints its rows
// cell by cell, an edit row with one editor per column and an export button. The grid never
// stores a cell: it asks its owner for each one (WM_COMMAND code 6 with a Ccelda) and proposes
// every change and event to it (code 7 with a Ccambio_celda). It sorts through a row order
// map of its own, searches, replaces, calculates columns with the formula language, sums
// columns and exports the visible columns as delimited text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/ui/interfaces.h"
#include "framework/ui/lista.h"
#include "framework/ui/ven.h"

class Cdibdc;
class QPainter;
class venVCAM;

/// One column of a grid.
struct Ccolumna {
    Ccontrol* editor = nullptr;
    std::int32_t editable = 0;
    std::int32_t visible = 0;
    std::int32_t id = 0;     // grid id + 1-based column number
    std::int32_t clave = 0;  // the owner's key of the column
    std::int32_t opcion = 0; // 1-based index of the first choice in the choice texts, 0 none
    char nombre[256] = {};
    std::int32_t boton = 0;
};

/// The cell request (notification 6). The value's first attribute byte is 1 while painting;
/// the second carries a colour code back (tens: background 1..8, units: text 1..8).
struct Ccelda {
    Cdato valor;
    std::int32_t fila = 0;
    std::int32_t clave = 0;
    std::int32_t ancho = 0;
    std::int32_t alineacion = -1; // -1 from the value, 0 left, 1 centre, 2 right, 99 button
    std::uint32_t color_texto = 0;
    Cdibdc* dc = nullptr;
    std::int32_t izq = 0, sup = 0, der = 0, inf = 0;
    std::int32_t seleccionada = 0;
    const char* nombre = nullptr;
    std::int32_t midiendo = 0;
    /// 1 when the owner is asked for the tooltip of the cell (a text ">>..."); `raton_x` is
    /// then the pointer's x in the list.
    std::int32_t consejo = 0;
    std::int32_t raton_x = 0;
    /// Empties the value and zeroes the rest (alignment -1).
    void limpia();
};

/// The change record (notification 7): a value for a column (key) or an event (negative).
struct Ccambio_celda {
    std::int32_t fila = 0;
    std::int32_t valor = 0;
    std::int32_t columna = 0;
    const char* texto = "";
    void* extra = nullptr;
};

/// Notification codes to the owner and events of code 7.
enum : int {
    VCAM_CELDA = 6,
    VCAM_CAMBIO = 7,
    VCAM_COLUMNAS = 8,
    VCAM_ORDEN = 10,
    VCAM_ACTIVA = -1,
    VCAM_BOTON_CENTRO = -2,
    VCAM_BOTON_DERECHO = -3,
    VCAM_FILA = -4,
    VCAM_INSERTA = -5,
    VCAM_ELIMINA = -6,
    VCAM_SIN_FILA = -7,
    VCAM_CELDA_MOVIDA = -8,
};

/// The grid's column header: captions, widths, display order, horizontal origin, sorted
/// column and its menu.
class Ccabecera_vcam : public Ccontrol
{
public:
    Ccabecera_vcam();
    ~Ccabecera_vcam() override;
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    void aplica_config(const char* texto, int margen) override;
    void mide() override;
    std::intptr_t procesa_ventana(Cmensaje& m);

    int numero() const { return static_cast<int>(m_titulos.size()); }
    /// Kind 0 widths by display position, 2 right edges (unscrolled), 3 the origin, all in
    /// pixels: without horizontal scrolling the widths share the header's client width.
    std::vector<int> posiciones(int tipo) const;
    /// Gives the column at a display position a width in pixels; without horizontal
    /// scrolling the other columns keep their shares of what is left.
    void pon_ancho_pixeles(int posicion, int ancho);
    /// The definition column shown at a display position (0-based), -1 outside.
    int orden(int posicion) const;
    const char* titulo(int posicion) const;
    /// The column under a client x (0-based display position), -1 when none.
    int columna_en(int x) const;
    void pon_origen(int x);
    int origen() const { return m_origen; }
    /// Total width of the columns.
    int total() const;
    int ancho_congelado() const;

    venVCAM* m_rejilla = nullptr;
    std::vector<std::string> m_titulos;
    /// Current width of each column, 0 hidden: pixels with horizontal scrolling, else a
    /// weight (the written width x 100) of the client width.
    std::vector<int> m_anchos;
    std::int32_t m_horizontal = 0;
    std::vector<char> m_derecha;
    std::vector<char> m_punto; // hidden until widened
    std::vector<int> m_orden;
    int m_origen = 0;
    std::int32_t m_ordenada = 0; // 1-based display column, negative descending, 0 none
    std::int32_t m_opcion_o = 1;
    std::int32_t m_congeladas = 0;
    std::vector<std::string> m_menu;
    std::vector<char> m_menu_activo;

private:
    void pinta();
    int m_arrastre = -1; // column being resized
    int m_x_arrastre = 0;
};

/// The owner-drawn list of the grid: lines, current line, selection, vertical scrolling.
class Clistado_vcam : public Ccontrol
{
public:
    Clistado_vcam();
    ~Clistado_vcam() override;
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    void mide() override;
    std::intptr_t procesa_ventana(Cmensaje& m);

    void pon_lineas(std::int32_t n);
    std::int32_t lineas() const { return m_lineas; }
    /// Makes a line current and the only selected one; scrolls it into view.
    void pon_actual(std::int32_t linea);
    std::int32_t actual() const { return m_actual; }
    bool seleccionada(std::int32_t linea) const;
    void selecciona(std::int32_t linea, int modo);
    /// The line under a client y, -1 when none.
    std::int32_t linea_en(int y) const;
    void inserta_linea(std::int32_t linea);
    void elimina_linea(std::int32_t linea);
    void redibuja(std::int32_t linea, bool hasta_fin);
    /// First line shown, and setting it (clamped).
    std::int32_t primera() const { return m_primera; }
    void pon_primera(std::int32_t linea);
    int filas_visibles() const;
    /// Scrolls horizontally by a scroll code; the new origin.
    int desplaza_h(int codigo, int posicion);

    venVCAM* m_rejilla = nullptr;
    Clis m_seleccion{4}; // selected lines in selection order
    std::int32_t m_multiple = 1;
    std::int32_t m_alto_fila = 18;
    std::int32_t m_origen_h = 0;

private:
    void pinta();
    void avisa_seleccion();
    void actualiza_barra();
    std::int32_t m_lineas = 0;
    std::int32_t m_actual = -1;
    std::int32_t m_primera = 0;
};

/// The grid's answer to "L": the list-selection interface over its display rows.
class Clista_vcam : public Clista
{
public:
    explicit Clista_vcam(venVCAM* rejilla) : m_rejilla(rejilla) {}
    Ccontrol* control() override;
    int pon_actual(std::int32_t fila, int modo) override;
    std::int32_t actual() override;
    int anterior() override;
    int siguiente() override;
    std::int32_t numero() override;
    int pon_numero(std::int32_t n, std::int32_t actual, std::int32_t conserva) override;
    int selecciona(std::int32_t fila, int modo) override;
    const Clis* seleccion() override;
    int rect(std::int32_t fila, std::int32_t columna, Crect_sis& r) override;
    int repinta_fila(std::int32_t fila, int hasta_fin) override;
    bool modo() override;
    std::intptr_t procesa_lista(Cmensaje& m) override;

private:
    venVCAM* m_rejilla;
};

class venVCAM : public Cmarco, public Cinterfaz_lista, public Cinterfaz_vcam
{
public:
    venVCAM();
    ~venVCAM() override;

    /// Creates the grid in `padre` with the option letters. 0, or nonzero after recording
    /// the error.
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);

    // Ccontrol.
    void* interfaz(const char* clave) override;
    Ccontrol* busca_id(std::int32_t id) override;
    Ccontrol* busca_hwnd(Hventana h) override;
    void aplica_config(const char* texto, int margen) override;
    void habilita(int si) override;
    void mide() override;
    std::intptr_t mensaje(Cmensaje& m) override;
    /// The grid window's own messages.
    std::intptr_t procesa_ventana(Cmensaje& m);

    // "L": the rows seen as a list (display rows).
    std::int32_t actual() override;
    int pon_actual(std::int32_t fila) override;
    std::int32_t numero() override { return m_numero; }
    int pon_numero(std::int32_t n, std::int32_t actual, std::int32_t conserva) override;
    int selecciona(std::int32_t fila, int modo) override;
    const Clis* seleccion() override;
    int rect(std::int32_t fila, std::int32_t columna, Crect_sis& r) override;

    // "V": the grid's own operations.
    int pon_modo(int si) override;
    int marca_columna(std::int32_t clave, int si) override;
    int ordena(std::int32_t clave, Clis* mapa) override;

    /// Key of column n (0-based), -1 outside; index of a key, -1 when absent.
    std::int32_t clave_columna(int n) const;
    int indice_clave(std::int32_t clave) const;
    /// Source row of a display row and back.
    std::int32_t fila_fuente(std::int32_t r) const;
    std::int32_t fila_vista(std::int32_t s) const;
    /// The value of a cell (column index, display row); null when the owner gave none.
    const Cdato* valor(int columna, std::int32_t fila);
    /// Whether a column (by key) is shown; 0 for all while read-only.
    int columna_visible(std::int32_t clave) const;
    bool modo_edicion() const { return m_edicion; }
    int numero_columnas() const { return m_columnas.numero(); }
    Ccolumna* columna(int n);

    // The owner protocol.
    /// Clears the request record and asks the owner for a cell; the owner's answer.
    std::intptr_t pide_celda(std::int32_t fila, std::int32_t columna, bool mapea);
    /// The tooltip the owner gives for the cell of a line at a list x ("" for none).
    std::string consejo_celda(std::int32_t linea, int x);
    std::intptr_t consulta_celda(std::int32_t fila, std::int32_t columna, bool mapea);
    std::intptr_t cambia_celda(std::int32_t fila, std::int32_t valor, std::int32_t columna,
                               const char* texto, void* extra);
    std::intptr_t avisa_fila(std::int32_t fila);
    Ccelda& celda() { return m_celda; }

    // Columns and edit row.
    void recoloca_editores(bool invalida, std::int32_t intercambio);
    void carga_edicion();
    int inserta_fila(std::int32_t fila, const char* texto);
    int elimina_filas();
    int ancho_columna(int columna);
    void nombres_columnas(Clistex& lista);
    void foco_celda(std::int32_t id_editor, bool sale);
    /// A value typed in an editor (message 1297 from it).
    std::intptr_t confirma_editor(Cmensaje& m);
    /// A key pressed in an editor.
    std::intptr_t tecla_editor(Cmensaje& m);

    // Painting.
    void pinta_fila(QPainter& p, std::int32_t linea, const Crect_sis& r, bool seleccionada);
    /// The text a cell shows for a value of a column (choices resolved).
    std::string texto_celda(int columna_def, const Cdato* v) const;

    // Sorting and searching.
    int ordena_con_progreso(std::int32_t clave, Clis& mapa);
    int ordena_mapa(Clis& mapa, std::int32_t clave);
    int busca_inicial(int vk);
    int busca_texto(int columna);
    int busqueda_incremental(int columna);
    /// The incremental search itself from a display row; the row found, -1 when none.
    std::int32_t busca_prefijo(int columna, const char* texto, std::int32_t desde);
    int reemplaza(int columna);

    // Calculator and totals.
    int calculadora(int columna);
    int totales(int columna);
    int suma_columna(int columna);

    // Export.
    /// Builds the export text (mode: 0 bar, 1 tab) into `salida`; 0, 1 when interrupted.
    int texto_exportacion(bool barras, std::string& salida);
    int exporta(int tipo);
    int menu_exportar();

    Ccabecera_vcam* m_cabecera = nullptr;
    Clistado_vcam* m_lista = nullptr;
    Ccontenedor* m_fila_edicion = nullptr;
    Clis m_columnas{static_cast<int>(sizeof(Ccolumna))};
    Clis m_columnas_def{static_cast<int>(sizeof(Ccolumna))};
    Clistex m_opciones;
    Clis m_mapa{4};
    Clis m_seleccion_mapeada{4};

    // Options of the layout letters.
    std::int32_t m_t = 0, m_f = 0, m_l = 1, m_alto = 18, m_d = -1, m_d2 = 32, m_n = 0, m_c = 0,
                 m_g = 1, m_h = 0, m_o = 0, m_u = 1, m_Z = 0, m_r = 0, m_O = 1, m_H = 0, m_V = 1,
                 m_M = 0, m_a = 0, m_C = 0, m_B = 0, m_A = 0, m_L = 99, m_F = 0, m_i = 0, m_x = 0;

    std::int32_t m_actual = -1;
    std::int32_t m_numero = 0;
    std::int32_t m_ultima_arrastre = -1;
    std::int32_t m_columna_actual = 0;
    bool m_solo_seleccion = false;
    bool m_arrastrando = false;
    bool m_alternativo = false;
    std::int32_t m_fijas = 0;
    bool m_edicion = false;
    std::int32_t m_zona_columna = 0, m_zona_valor = 0;
    std::int32_t m_primera_pintura = 0;
    std::int32_t m_foco = 0; // id of the editor with the focus, 0 none
    Ccelda m_celda;
    std::string m_nombre;
    Clista_vcam m_clista{this};

private:
    std::int32_t control_de_columna(std::int32_t columna) const;
};

/// The factory's creator for VCAM, and the registration of the grid's window classes and
/// creators.
Ccontrol* crea_venVCAM(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
int registra_venVCAM();

/// The sum dialog: one row per summed column; the program-wide dialog result. (The budget
/// has its own `Ctotal`, a total of the project.)
struct Ctotal_columna {
    std::int32_t columna = 0;
    char titulo[256] = {};
    double total = 0;
    double total_seleccion = 0;
    std::int32_t valores = 0;
    std::int32_t textos = 0;
    std::int32_t fechas = 0;
    std::int32_t decimales = 2;
    std::int32_t pulsada = 0;
    std::int32_t numeros = 0;
};
/// Computes the totals of a grid's summable columns (what the sum dialog shows); false
/// when interrupted.
bool calcula_totales(venVCAM& rejilla, int pulsada, std::vector<Ctotal_columna>& totales,
                     std::int32_t& seleccionadas);
int dialogo_acumulados(Hventana dueno, const std::vector<Ctotal_columna>& totales,
                       std::int32_t seleccionadas);
