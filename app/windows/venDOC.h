// The document window of one project database: the link to its project document, the
// navigation path, the two-window pairing of the main frame, opening and closing the
// database, the refresh by levels that keeps the window and its panels up to date, the
// panel pointers, the window's layout and its command dispatcher. The class created is always
// the budget window (venPRE.h). Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/windows/menus_informes.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/ui/menu.h"
#include "framework/ui/ven.h"

class Cpresupuesto;
class venPRI;
struct Cnuevo_archivo;
struct Ccelda;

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

/// Program-wide viewer mode (setting visual of section actual, read once).
bool modo_visor();
void pon_modo_visor(bool si);

class venDOC : public Cventana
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
    int muestra_panel_tipo(std::int32_t tipo, bool muestra, bool crea);
    void refresca_panel_tipo(std::int32_t tipo);
    virtual void abre_coeficientes(int banderas);
    virtual void cierra_paneles();
    /// A new database from a template (the template operation of its issue).
    virtual int nuevo_archivo(const char* archivo, int plantilla);
    /// Opens a project file: 0, or -1 with the error recorded ("Extensión desconocida").
    virtual int abre_archivo(const char* archivo, const char* camino);
    virtual int cierra_archivo();
    /// Builds the menu bar (nothing here; the budget window builds it).
    virtual void crea_menus() {}

    /// The window's caption of itself (null text) or of one of its panels.
    std::string titulo_panel(const char* texto) const;
    /// The decomposition line at the grid's current row (0 when none).
    std::int32_t relacion_actual();
    /// Availability level last applied to the menu bar: 0 edit, 1 read-only, 2 closed; -1
    /// before the first refresh.
    int nivel_disponible() const { return m_nivel; }

    Cpresupuesto& documento() const { return *m_documento; }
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
    /// Timer id of the automatic backup (0 none).
    std::uintptr_t temporizador() const { return m_temporizador; }
    std::int32_t bus_tipo() const { return m_bus_tipo; }
    std::int32_t bus_clase() const { return m_bus_clase; }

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
    /// The components of the open level read for the grid.
    void carga_filas();
    /// Column widths of a new grid.
    void ajusta_columnas();
    /// Places the menu bar above the layout.
    void coloca_barra_menu();
    /// Shows one of the window's pop-up menus under a control.
    void muestra_menu(Cmenu_doc menu, std::int32_t control);
    /// The concept ides of the selected lines (the current line when none is selected).
    std::vector<std::int32_t> conceptos_seleccion();

    Cpresupuesto* m_documento;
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
    Clis m_lineas{4}; // decomposition lines shown by the grid
    std::int32_t m_filas = 0;
    struct Cfila_rejilla {
        std::int32_t tipo = 0;
        std::string codigo, unidad, resumen;
        double precio = 0, cantidad = 0;
    };
    std::vector<Cfila_rejilla> m_filas_rejilla;
    Clis m_arbol{16};
    std::int32_t m_vista = 0;
    std::int32_t m_edicion = 0;
    Cmenu m_menus[NUM_MENUS_DOC];
    Cutilidades_ventana m_utilidades; // the scripts of the utility menus
    Clis m_lista_menu{4};
    Clistex m_favoritos;
    std::int32_t m_bus_tipo = 1;
    std::int32_t m_bus_clase = 0;
    std::uintptr_t m_temporizador = 0;
    std::int32_t m_boton_abierto = 0;
    int m_nivel = -1;
    bool m_creada = false;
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
