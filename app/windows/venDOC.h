// The document window of one project database: the link to its project document, the
// navigation path, the two-window pairing of the main frame, opening and closing the
// database, the refresh by levels that keeps the window and its panels up to date, the
// panel pointers, the window's layout and its command dispatcher. The class created is always
// the budget window (venPRE.h). Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/guiones/seleccion.h"
#include "app/shell/guiones/ventana_guion.h"
#include "framework/ui/mosaico.h"
#include "app/shell/informes/impinf.h"
#include "app/db/Cruta.h"
#include "app/windows/menus_informes.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/ui/menu.h"
#include "framework/ui/ven.h"

class Cdeshacer;
class Cpresupuesto;
class Cdocumento;
class Creferencias;
class Cventana_lista;
class venCON;
class venPRI;
struct Cnuevo_archivo;
struct Ccelda;
struct Ccambio_celda;
class Creferencias;
struct Cdibuja_fila;

/// Panels of a document window, in the order the refresh notifies them.
enum class Cpanel_doc : int {
    texto,
    pliegos,
    valores,
    terminos,
    graficos,
    parametrico,
    coeficientes,
    global_parametrica,
    favoritos,
    catalogos_web,
    web,
    monedas,
    otro13,
    otro14,
    informes,
    informacion,
    busqueda,
    arbol,
    busqueda_terminos,
    lenguaje_natural,
    tipos,
    otro22,
    clasificacion,
    auxiliares,
    otro25,
    otro26
};
inline constexpr int NUM_PANELES_DOC = 26;

/// Menus of a document window: the bar, its fixed submenus and the three pop-ups.
enum class Cmenu_doc : int {
    barra,
    archivo,
    concepto,
    proyecto,
    herramientas,
    marcadores,
    ventanas,
    ayuda,
    nuevo_concepto,
    propiedades,
    concepto_actual,
    seguimiento,
    util_concepto,
    util_proyecto,
    util_control,
    exporta,
    importa,
    videos,
    correo,
    tipos_busqueda,
    historia,
    origenes
};
inline constexpr int NUM_MENUS_DOC = 22;

/// The record a type panel is told to show (notifications 2222 and 3333): the concept first.
struct Cmuestra_concepto {
    std::int32_t concepto = 0;
    std::int32_t muestra = 0;
    std::int32_t crea = 0;
};

/// Program-wide viewer mode (setting visual of section actual, read once).
bool modo_visor();
void pon_modo_visor(bool si);

class venDOC : public Cventana, public Cventana_guion, public Cdueno_mosaico
{
public:
    /// Window `numero` (0 or 1) of the main frame on `documento` (borrowed, outlives the
    /// window); pairs with the frame's other window. The window handle comes with `crea`.
    venDOC(Cpresupuesto& documento, venPRI* principal, int numero);
    /// Saves the quick-search state, unpairs and closes the database.
    ~venDOC() override;

    /// Builds the menu bar and the window from its layout. 0, or 1 after recording the
    /// error; the caller then deletes the object (it never deletes itself).
    [[nodiscard]] int crea(const std::vector<std::string>* extra,
                           const std::vector<std::string>* columnas);
    /// The layout lines `crea` uses (before the toolbar builder adds its own at line 3).
    std::vector<std::string> lineas_disposicion(const std::vector<std::string>* extra,
                                                const std::vector<std::string>* columnas);

    std::intptr_t mensaje(Cmensaje& m) override;
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;

    /// The command dispatcher: 0 consumed, 1 for the default processing.
    virtual int comando(Cmensaje& m);
    /// Refresh by level (0..6; negative levels count as their absolute value).
    virtual void actualiza(int nivel);
    virtual void barra_camino();
    virtual void abre_panel_clave(const char* clave, const char* posicion);
    virtual int abre_panel_tipo(std::int32_t tipo, const char* posicion);
    /// Creates the panel `p` of the window at the window-state position `posicion` (may be
    /// null); the window owns it. Null when that panel is not built here, or after recording
    /// the error.
    virtual Cventana* crea_panel(Cpanel_doc p, const char* posicion);
    int muestra_panel_tipo(std::int32_t tipo, bool muestra, bool crea);
    void refresca_panel_tipo(std::int32_t tipo);
    /// Shows a concept in its type's panel (2222), or there as the current relation (3333),
    /// creating or showing the panel as the flags say: 1 when a panel received it, else 0.
    int muestra_concepto(std::int32_t concepto, bool muestra, bool crea);
    int muestra_relacion(std::int32_t concepto, bool muestra, bool crea);
    /// The concept of the current reference: the one made current by situa_concepto, else
    /// that of the grid's current line; 0 when none.
    virtual std::int32_t concepto_actual();
    /// Makes a concept the current reference and refreshes at level 1 (0: back to the grid).
    virtual void situa_concepto(std::int32_t concepto);
    /// Opens the level of `padre` (its path rebuilt through first parents, at most 16 levels
    /// up) standing on `concepto` (0: none); without parent, situa_concepto. 0, or -1 after
    /// showing "Camino demasiado largo" (nothing changed).
    int situa_en_padre(std::int32_t padre, std::int32_t concepto);
    /// situa_en_padre with the parent and component of a decomposition line (0: nothing).
    int situa_relacion(std::int32_t relacion);
    /// The lines (rcc ides) of the selected rows, in selection order.
    std::vector<std::int32_t> lineas_seleccion();
    /// Selects grid rows by position (the last one becomes the current reference).
    void pon_seleccion(const std::vector<std::int32_t>& posiciones);
    /// The lines the grid shows, and the selected positions.
    const Clis& lineas() const { return m_lineas; }
    const Clis& seleccion() const { return m_seleccion; }
    /// The window as the list models see it.
    Cventana_lista& ventana_lista();
    /// The type panels of the window (they join at construction and leave at destruction);
    /// the registry of the project forgets them when a database is opened, so the refresh
    /// after an open registers them again.
    void agrega_panel_tipo(venCON* panel);
    void quita_panel_tipo(venCON* panel);
    /// Makes a search (bound parameters) the window's selection with a title and refreshes
    /// at level 3.
    virtual void pon_seleccion_sql(const Cfiltro_ruta& filtro, const char* titulo);
    const Cfiltro_ruta& seleccion_sql() const { return m_seleccion_sql; }
    const std::string& titulo_seleccion() const { return m_titulo_seleccion; }
    /// Prints the record report of a concept with a script text (the record's selections).
    /// 0, or nonzero with the error recorded.
    [[nodiscard]] virtual int informe_concepto(std::int32_t concepto, const char* guion);
    /// Lets the person pick one of the reports whose files match `mascara` (reports folder,
    /// extension "xjs") and prints it with `programa` before its text, in a dialog owned by
    /// `origen` (null: this window). 0 when none matches, else the printing's result.
    [[nodiscard]] virtual int imprime_informes(Cventana* origen, const char* mascara,
                                               const char* programa);
    virtual int elige_informe(Cventana* origen, const Clistex& lista, const char* programa);
    virtual void abre_coeficientes(int banderas);
    virtual void cierra_paneles();
    /// A new database from a template (the template operation of its issue).
    virtual int nuevo_archivo(const char* archivo, int plantilla);
    /// Opens a project file: 0, or -1 with the error recorded ("Extensión desconocida").
    virtual int abre_archivo(const char* archivo, const char* camino);
    virtual int cierra_archivo();
    /// Builds the menu bar (nothing here; the budget window builds it).
    virtual void crea_menus() {}
    /// The internal clipboard: copies the selection (every row with `todas`) of the list
    /// control `control` (null: by command). 0.
    virtual int copia(bool todas, const void* control);
    /// Pastes the clipboard into the concept list; `primera` for a paste by command.
    /// 0 or the error.
    virtual int pega(bool primera, const void* control);
    /// Sends the selection to the parallel window's list (command 1005). 0 or the error.
    int a_paralelo();
    /// The concept list control's identity for the clipboard.
    const void* control_lista();
    /// Bookmarks: save the window's path under a name (9400), show the folder (9401),
    /// refill the menu's items from 9450.
    int graba_marcador();
    /// Updates the concepts of the transfer filter from the parallel window (9250).
    int actualiza_paralelo();
    /// Mails the project as mode `modo` says (-1 the window's default; `texto` the report of
    /// mode 4). 0 once handed to the mail program, or the error.
    int envia_correo(int modo, const char* texto);
    int organiza_marcadores();
    void menu_marcadores();

    /// The window's caption of itself (null text) or of one of its panels.
    std::string titulo_panel(const char* texto) const;
    /// The decomposition line at the grid's current row (0 when none).
    std::int32_t relacion_actual();
    /// Availability level last applied to the menu bar: 0 edit, 1 read-only, 2 closed; -1
    /// before the first refresh.
    int nivel_disponible() const { return m_nivel; }

    Cpresupuesto& documento() const { return *m_documento; }
    /// The undo history of the window's database (bound for the window's life).
    Cdeshacer& deshacer() { return *m_deshacer; }
    venPRI* principal() const { return m_principal; }
    int numero() const { return m_numero; }
    venDOC* paralela() const { return m_paralela; }
    const std::string& camino() const { return m_camino; }
    void pon_camino(const std::string& camino);
    Cmenu& menu_doc(Cmenu_doc m) { return m_menus[static_cast<int>(m)]; }
    Cventana*& panel(Cpanel_doc p) { return m_paneles[static_cast<int>(p)]; }
    /// Rows of the tree (16 bytes: zero, concept ide, depth, expanded).
    const Clis& arbol() const { return m_arbol; }
    /// The favourite reports: pairs of texts (file, title).
    Clistex& favoritos() { return m_favoritos; }
    /// User commands of the utility menus and their scripts.
    Cutilidades_ventana& utilidades() { return m_utilidades; }
    /// Rebuilds the utility menus from the script folders file.
    void menus_utilidades();
    /// The toolbar's default list (0 separator, ends with -1).
    static const std::int32_t* barra_defecto();
    /// The project's selection the scripts set (panbusqueda).
    const Cseleccion_proyecto& seleccion_proyecto() const { return m_seleccion_proyecto; }
    /// The query and the title of the selection the window shows (empty when none).
    const std::string& sql_seleccion() const { return m_sql_seleccion; }
    const std::string& cabecera_seleccion() const { return m_cabecera_seleccion; }
    /// Timer id of the automatic backup (0 none).
    std::uintptr_t temporizador() const { return m_temporizador; }
    /// (Re)starts or stops the automatic backup timer on the frame's first window as the
    /// settings "copAutomatica" and "minutosIntervalo" of "copSegur" say.
    void reinicia_copia_automatica();

    /// Where the reports of this window run: its project, file and the reports folder.
    Cimpresion_informes impresion_informes();
    /// Brings the favourite reports window to the front, or creates it at `posicion`
    /// ("left top width height"; null or empty: its own place).
    void abre_favoritos(const char* posicion);
    /// The same for the reports and procedures catalogue.
    void abre_informes(const char* posicion);
    /// Lists the window-state files of the window-layout folder in the "Ventanas" menu
    /// (items 9510 + n, without "estado1", "estado2" and "ultimo") and ticks 9501/9502.
    void llena_menu_estados();
    /// Loads the window-state file named by item `id` of that menu: 0, or 1 when the menu
    /// has no such item.
    int lee_estado_menu(std::int32_t id);

    // The script members that drive this window (Cventana_guion).
    Cdocumento* proyecto_paralelo() override;
    int32_t miembro_ventana(Cscript& host, int32_t id, const Parametros& p, Variant* r) override;
    int elimina_fase(int32_t fase) override;
    int recrea_fase(int32_t fase) override;
    int elimina_ambito(int32_t ambito) override;
    void refresca_ventana(int nivel) override { actualiza(nivel); }
    std::int32_t bus_tipo() const { return m_bus_tipo; }
    std::int32_t bus_clase() const { return m_bus_clase; }

    // Navigation through the concept tree.
    /// The list of the open level (the grid's rows).
    Creferencias& referencias() { return *m_referencias; }
    /// Descends into the concept of the grid's current row; `paralela`: the parallel
    /// window follows when it shows the same concept.
    void entra_fila(bool paralela);
    /// Descends into the list of the concepts that use the current row's concept.
    void entra_usos();
    /// Appends a path element and refreshes ("Camino demasiado largo" shown). 0 or error.
    int entra_concepto(const std::string& elemento);
    int sube(bool paralela);
    int hermano_siguiente(bool paralela);
    int hermano_anterior(bool paralela);
    int siguiente();
    int anterior();
    /// Opens the row at a position by its kind (folders, panels, descending).
    virtual int activa_fila(std::int32_t posicion);
    /// The view of the open level: 0 the grid, 1 the thumbnails (a folder's "dia" flag).
    std::int32_t vista() const { return m_vista; }
    /// Shows the grid (0) or the thumbnail grid (1) in the room of the list.
    void pon_vista(std::int32_t vista);
    /// The thumbnail grid's messages before its own handling: 0 when consumed.
    int mosaico_evento(Cmensaje& m);
    Cmosaico& mosaico() { return m_mosaico; }
    /// Next (1) or previous (-1) thumbnail, or the sibling past either end.
    void mueve_mosaico(int paso);
    // The thumbnail grid's owner (Cdueno_mosaico).
    void dibuja_celda(QPainter& p, const QRect& celda, std::int32_t numero) override;
    void seleccion_cambiada() override;
    void activa_celda(std::int32_t numero) override;
    /// Runs a program text stored in project `origen` on this window's project, named
    /// `nombre` ("COM" when empty), once the person trusts `origen`. 0, or nonzero with the
    /// error recorded.
    int ejecuta_programa(const char* texto, const char* nombre, const Cdocumento& origen);
    int selecciona_fila(std::int32_t fila);
    /// The tree list: change code 1 rebuilds it from the root, 2 repaints it.
    int arbol_inicia(int cambio);
    int arbol_conmuta(std::int32_t fila);
    int arbol_hijos(std::int32_t fila);
    /// The quick search of the toolbar (fields 202 and 203): every type unless one was chosen;
    /// a search that finds nothing says so.
    int busqueda_rapida();
    /// The search-type button (201) shows the chosen type, or "(Todos)".
    void muestra_tipo_busqueda();
    /// Shows a query's concepts (or relations) as the window's list, under header `cabecera`.
    void pon_seleccion_sql(const char* sql, const char* cabecera);
    /// Shows a list of ides (concepts negated) as the window's list.
    void pon_seleccion_lista(const Clis& ides, const char* cabecera);
    /// The path buttons 450-459, their menus 550-559 and the menu items 2000-2099. 1.
    int orden_boton_camino(std::int32_t id);
    /// The navigation and concept commands (page buttons, up, down, parents, quick search,
    /// merge, substitute, duplicate, recode, delete, type, organise, order). 1.
    int orden_navegacion(std::int32_t id);
    /// An event of the component grid (row change, activation, edits, deletion).
    virtual int evento_celda(Ccambio_celda& e);
    /// The index of the first path element shown by the navigation bar.
    std::int32_t primer_boton() const { return m_primer_boton; }
    /// The caption of configurable column i (0..31) and whether it reads the relation.
    const std::string& titulo_columna(int i) const { return m_titulos_columna[i]; }
    bool columna_relacion(int i) const { return m_columna_relacion[i]; }
    std::int32_t tipo_clase() const { return m_tipo_clase; }

protected:
    /// A command that belongs to a later part of the program: says so in Spanish. 1.
    int pendiente(std::int32_t orden, const char* que);
    /// Shows the recorded error in the window's error dialog when `estado` is nonzero.
    int muestra_error(int estado);
    void aplica_nivel(int nivel);
    void vacia_arbol();
    /// The follow-up tag names of the open document in the "Seguimiento" menu.
    void nombres_marcas();
    /// Fills the type menus ("Propiedades", "Nuevo concepto", quick-search types).
    void llena_menus_tipo();
    int orden_310(std::intptr_t estado);
    /// What creating a new database needs of the window.
    Cnuevo_archivo operaciones_nuevo();
    void temporizador_copia();
    /// The value of a grid cell: 0 when answered.
    virtual int valor_celda(Ccelda& celda);
    /// Resolves the path into the list of the open level.
    void carga_filas();
    /// Chooses the column set and builds the configurable columns.
    void columnas_grid();
    /// The hermano operations, by direction.
    int hermano(bool siguiente, bool paralela);
    void abre_seleccion();
    /// Draws a row of the tree list.
    void arbol_dibuja(const Cdibuja_fila& d);
    /// The tree's answer to its messages: 1 always.
    int arbol_evento(Cmensaje& m);
    /// Writes a text into a field of the concept or relation table; shows a failure.
    int graba_texto(const char* tabla, std::int32_t ide, const char* campo, const char* texto);
    int tipo_nuevos(const char* texto);
    /// Column widths of a new grid.
    void ajusta_columnas();
    /// Places the menu bar above the layout.
    void coloca_barra_menu();
    /// Shows one of the window's pop-up menus under a control.
    void muestra_menu(Cmenu_doc menu, std::int32_t control);
    /// The concept ides of the selected lines (the current line when none is selected).
    std::vector<std::int32_t> conceptos_seleccion();
    /// The clipboard commands 9120, 9121 and 1005, as comando answers.
    int orden_portapapeles(std::int32_t id);
    /// The concept list's drag: 513 starts it (0 lets it go on), 514 drops on the list.
    int arrastre_lista(int codigo);
    /// The list the window shows, as a reference list.
    void referencias_actuales(Creferencias& lista);
    /// The grid's selected rows (the current row when none) into m_seleccion.
    void lee_seleccion();
    /// The text and colour utilities of the selection: 9151, 9833, 9817 to 9819.
    int orden_textos(std::int32_t id);
    /// Commands 9400 to 9499.
    int orden_marcadores(std::int32_t id);
    /// Refills the bookmarks menu whenever it opens.
    void engancha_menu_marcadores();
    /// The file commands: save as and the copies (9002, 9010, 9011, 9012), the FIEBDC-3
    /// imports (9013, 9360, 9361, 9396, 9849, 9861) and the undo history (9122 to 9124), as
    /// comando answers.
    int orden_archivo(std::int32_t id);
    /// Save as (9002) and the compressed copies (9010, 9011). 0, 1 cancelled, or the error.
    int guarda_como(std::int32_t id);
    /// The concept's panels and icon, moving concepts, the window arrangements, the videos
    /// and the scripts of the utility menus, as comando answers.
    int orden_ventana(std::int32_t id);
    /// Opens the product's web page (with `seccion` after it when given) in the browser. 0
    /// or the error.
    int abre_pagina_producto(const char* seccion);

    Cpresupuesto* m_documento;
    std::unique_ptr<Cdeshacer> m_deshacer;
    venPRI* m_principal;
    int m_numero;
    std::int32_t m_modo_envio = 0;
    venDOC* m_paralela = nullptr;
    Cventana* m_paneles[NUM_PANELES_DOC] = {};
    std::int32_t m_primer_boton = 0;
    std::int32_t m_tipo_clase = 0;
    std::string m_camino;       // at most 255 characters
    std::string m_orden_camino; // at most 255 characters
    std::int32_t m_doble_altura = 0;
    Clis m_seleccion{4};
    Clis m_lineas{4}; // decomposition lines shown by the grid (0 for a bare concept)
    std::int32_t m_filas = 0;
    std::unique_ptr<Creferencias> m_referencias;
    Cruta m_columnas[32];
    bool m_columna_valida[32] = {};
    bool m_columna_relacion[32] = {};
    std::string m_titulos_columna[32];
    std::string m_cabecera_grid; // the column set shown
    std::vector<std::int32_t> m_nuevos; // concepts created from the grid
    // The selection a path ".." names: a query, or a list of ides.
    std::string m_sql_seleccion, m_cabecera_seleccion;
    Clis m_ides_seleccion{4};
    bool m_seleccion_lista = false;
    // The path bar: tooltips, and the level list of a button's drop-down menu.
    std::string m_ayudas_boton[10];
    std::string m_camino_nivel;
    std::unique_ptr<Creferencias> m_nivel_refs;
    Cmenu m_menu_nivel;
    Clis m_arbol{16};
    std::int32_t m_vista = 0;
    Cmosaico m_mosaico;
    std::int32_t m_edicion = 0;
    Cmenu m_menus[NUM_MENUS_DOC];
    Cutilidades_ventana m_utilidades; // the scripts of the utility menus
    Clis m_lista_menu{4};
    Clistex m_favoritos;
    Cseleccion_proyecto m_seleccion_proyecto; // set by the scripts' panbusqueda
    std::int32_t m_bus_tipo = -1;
    std::int32_t m_bus_clase = 0;
    std::uintptr_t m_temporizador = 0;
    std::int32_t m_boton_abierto = 0;
    int m_nivel = -1;
    bool m_creada = false;
    std::int32_t m_concepto_actual = 0;
    Cfiltro_ruta m_seleccion_sql;
    std::string m_titulo_seleccion;
    std::unique_ptr<Cventana_lista> m_ventana_lista;
    std::vector<venCON*> m_paneles_tipo; // borrowed: each panel removes itself

private:
    int avisa_panel_tipo(std::int32_t concepto, bool muestra, bool crea, std::uintptr_t codigo);
};

/// The name of follow-up tag 1..7: the document's own (settings mrcRoja .. mrcOk), else the
/// translated default; null for other values (temporary or static text).
const char* nombre_marca(Cpresupuesto& doc, std::int32_t marca);

/// Opens or brings up document window `numero` of the frame: moved to `posicion` ("left top
/// width height") when open, else created; `archivo` opened with `camino`, or the window's
/// last database when a new window has none. Texts may be null or empty. 0, or -1 when the
/// window could not be made (error recorded).
int abre_ventana_documento(venPRI* principal, int numero, const char* archivo, const char* camino,
                           const char* posicion);
/// The document window `numero` of the frame, or null.
venDOC* ventana_documento(venPRI* principal, int numero);
