// The list model base: the object behind every editable grid of a panel. It knows the
// table of the rows and the owner record they belong to, keeps the row ids and the column
// routes, writes the grid's layout text, answers cell requests and cell events, and
// dispatches the grid's messages. The grid, the panel and the document window are reached
// through the small interfaces below, which the window layer implements over the real
// controls (and the tests over fakes). Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/db/Cruta.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "platform/ado/Valor.h"

class Clisreg;
class Cpresupuesto;
class Ctabla;
class Ctransaccion;
struct Ccampo;

/// Panel kind of the concept panels (the panel base's kind number).
inline constexpr int32_t PANEL_CONCEPTO = 11;

/// Cell events (action codes of the grid).
inline constexpr int32_t EVENTO_ACTIVA = -1;
inline constexpr int32_t EVENTO_FILA = -4;
inline constexpr int32_t EVENTO_INSERTA = -5;
inline constexpr int32_t EVENTO_ELIMINA = -6;

/// Answers of `evento`.
inline constexpr int LISTA_RECHAZADO = -1;

/// Grid notifications and messages the model dispatches (Win32 numbers).
inline constexpr uint32_t MENSAJE_TECLA = 0x0100;   // WM_KEYDOWN
inline constexpr uint32_t MENSAJE_COMANDO = 0x0111; // WM_COMMAND
inline constexpr uint32_t MENSAJE_USUARIO = 0x0400; // WM_USER
inline constexpr uint32_t MENSAJE_REJILLA = 1297;   // a grid command moved above WM_USER
inline constexpr uint32_t TECLA_F3 = 0x72;
inline constexpr uint32_t TECLA_F6 = 0x75;
inline constexpr int AVISO_CELDA = 6;
inline constexpr int AVISO_EVENTO = 7;
inline constexpr int AVISO_ARRASTRE_SOBRE = 0x200;
inline constexpr int AVISO_ARRASTRE_INICIO = 0x201;
inline constexpr int AVISO_SUELTA = 0x202;
/// Panel commands: repeat the list, send it to the parallel file.
inline constexpr int32_t ORDEN_REPITE = 1002;
inline constexpr int32_t ORDEN_PARALELO = 1005;

/// Size argument of the icon texts of types and concepts: the small icon.
inline constexpr int ICONO_PEQUENO = 0;

/// The icons the models name (icon references of the program's strips).
inline constexpr const char* ICONO_FILA = "¡¡01001616BAR1";
inline constexpr const char* ICONO_RELACION = "¡¡01041010BAR10";
inline constexpr const char* ICONO_SI = "¡¡08001616BAR3";
inline constexpr const char* ICONO_NO = "¡¡07001616BAR3";
inline constexpr const char* ICONO_LISTA = "¡¡01001010BAR10";

/// A cell request: the model fills `valor` (and, while painting, the icon, the alignment
/// and the background) for row `fila` and column id `columna`.
struct Csolicitud_celda {
    Cdato valor;
    int32_t fila = 0;
    int32_t columna = 0;
    int32_t ancho_icono = 0;     // set to 20 for the icon column
    int32_t alineacion = -1;     // -1 from the value, 0 left, 1 centre, 2 right
    bool pintando = false;       // the grid draws the cell (else it asks for a sort value)
    bool fondo_propio = false;   // the word after the rectangle: the grid already painted it
    const char* icono = nullptr; // out: icon drawn centred and scaled
    const char* icono_superpuesto = nullptr; // out: icon at the left, 10 px above the bottom
    uint32_t fondo = 0;                      // out: 0x00RRGGBB + 0x01000000 when set
    bool color_mas = false;                  // out: the text colour of texts beginning with "+"
    bool negrita = false;                    // out: bold (font modifier "n")
    int32_t color_marco = -1;    // out: the framework's colour n (settings "estado", "colorN")
    uint32_t linea_superior = 0; // out: 0x01RRGGBB: a solid 1-pixel line along the top
};

/// A cell event: row, column position, action (negative code or edited column id), text
/// and the gesture's confirmation (nonzero once the user accepted a deletion).
struct Cevento_celda {
    int32_t fila = 0;
    int32_t columna = 0;
    int32_t accion = 0;
    const char* texto = "";
    Cdato* confirmado = nullptr;
};

/// A message of the grid as the panel forwards it.
struct Cmensaje_lista {
    int32_t id = 0;       // control id
    uint32_t mensaje = 0; // message kind
    uintptr_t wparam = 0;
    intptr_t lparam = 0;     // for notifications 6 and 7 the request or event
    bool control = false;    // Ctrl held
    bool mayusculas = false; // Shift held
};

/// The grid as a model sees it.
class Crejilla_lista
{
public:
    virtual ~Crejilla_lista() = default;
    /// Selected rows (4-byte indexes, in selection order); null or empty when none.
    virtual const Clis* seleccion() = 0;
    /// Current row, -1 when none.
    virtual int32_t actual() = 0;
    /// Row count with the current row and the keep-position flag.
    virtual void pon_numero(int32_t n, int32_t actual, int32_t conserva) = 0;
    /// Repaints the rows from `fila`, keeping the current one in view.
    virtual void repinta(int32_t fila) = 0;
    virtual void selecciona(int32_t fila) = 0;
    /// Edit mode (the new-row line and the editors).
    virtual void pon_modo(int si) = 0;
    virtual void pon_valores(int32_t a, int32_t b) = 0;
    /// Header value; nonzero refuses edits in the ordered lists.
    virtual int32_t cabecera_valor() = 0;
    /// The grid's own handling of a moved command (1297): 0 handled.
    virtual int llama(intptr_t /*parametro*/, Clis& /*filas*/) { return 1; }
};

/// The panel that owns a model.
class Cpanel_lista
{
public:
    virtual ~Cpanel_lista() = default;
    /// Kind number (PANEL_CONCEPTO for the concept panels).
    virtual int32_t clase_panel() = 0;
    /// Concept type of a concept panel (0 otherwise).
    virtual int32_t tipo_concepto() = 0;
    /// The flag that says a change of the current concept is under way.
    virtual void pon_cambiando(bool si) = 0;
    /// The grid with that control id (null when none).
    virtual Crejilla_lista* rejilla(int32_t id) = 0;
    /// Writes a static's text (the counters of the lists).
    virtual void pon_texto(int32_t id, const char* texto) = 0;
    /// Shows the recorded last error in the panel's error dialog.
    virtual void muestra_error() = 0;
    /// Makes a concept current in a concept panel (venCON::cambia_concepto).
    virtual int cambia_concepto(int32_t id, int muestra, int crea) = 0;
    /// The last shown page container (the page of the panel).
    virtual int32_t pagina() { return 0; }
    /// The registered model of a grid id; null when none.
    virtual Clisreg* modelo(int32_t /*id_rejilla*/) { return nullptr; }
    /// The current concept (0 none).
    virtual int32_t concepto_actual() { return 0; }
    /// The panel's notification (refresh after a paste from the other file).
    virtual void notifica(int32_t /*codigo*/, int32_t /*valor*/) {}
};

/// The document window as the models see it.
class Cventana_lista
{
public:
    virtual ~Cventana_lista() = default;
    virtual Cpresupuesto& documento() = 0;
    /// venDOC::muestra_relacion.
    virtual int muestra_relacion(int32_t id, int muestra, int crea) = 0;
    /// Positions of the window's selection (4-byte); null or empty when none.
    virtual const Clis* seleccion() { return nullptr; }
    /// The concept at a position of the project's reference list (0 none).
    virtual int32_t concepto_posicion(int32_t /*posicion*/) { return 0; }
    /// The parallel window, null when none.
    virtual Cventana_lista* paralela() { return nullptr; }
    /// The panel registered for a concept type (Ctabtip::ventana), null when none.
    virtual Cpanel_lista* panel_tipo(int32_t /*tipo*/) { return nullptr; }
    /// Concept selection: the chosen ide, 0 when none (mode 1 summary, 2 code and summary).
    virtual int32_t elige_concepto(int32_t tipo, int32_t clase, const char* texto, int modo,
                                   int crea, const char* condicion) = 0;
    /// Makes a list the project's current selection with a title.
    virtual void pon_seleccion_lista(const Clis& /*ides*/, const char* /*titulo*/) {}
    /// Opens (muestra 1, crea 1) or synchronises (0, 0) the record of a link column.
    virtual int abre_registro(const Cruta& /*ruta*/, int32_t /*clave*/, int /*muestra*/,
                              int /*crea*/)
    {
        return 0;
    }
};

/// What the panel learns from a list, in this order of operations.
class Cobservador_lista
{
public:
    virtual ~Cobservador_lista() = default;
    virtual void campo_cambiado(Clisreg& modelo, int32_t id, int32_t fila, const char* campo) = 0;
    virtual void fila_creada(Clisreg& modelo, int32_t id, int32_t fila) = 0;
    virtual void fila_eliminada(Clisreg& modelo, int32_t id, int32_t fila) = 0;
    virtual void fila_actual(Clisreg& modelo, int32_t id, int32_t fila) = 0;
};

class Clisreg
{
public:
    /// `ventana` and `panel` are borrowed and outlive the model; `tabla` may be null.
    Clisreg(Cventana_lista& ventana, Cpanel_lista& panel, Ctabla* tabla);
    virtual ~Clisreg();
    Clisreg(const Clisreg&) = delete;
    Clisreg& operator=(const Clisreg&) = delete;

    /// 0 accepts edits and drops, 1 refuses.
    virtual int solo_lectura();
    /// Puts the selected rows (all with `todas`) on the internal clipboard. 0 done.
    virtual int copia(int todas);
    /// Pastes the clipboard, or moves rows after a drag inside the grid. 0 done.
    virtual int pega(int por_comando);
    /// Repeats the selected rows in the other selected concepts of the owner's type.
    virtual int repite();
    /// Sends the selected rows to the same list of the parallel file's panel.
    virtual int a_paralelo();
    /// Fills one cell. 0.
    virtual int celda(Csolicitud_celda& solicitud);
    /// Carries out a cell event: 0 done, LISTA_RECHAZADO, or an error status.
    virtual int evento(Cevento_celda& evento);
    /// Fills the rows for an owner from a SELECT of ids (null: the list's own query).
    virtual int lista(int32_t propietario, const char* consulta);
    /// Installs an owner and its ids and refreshes the grid. 0.
    virtual int pon_lista(int32_t propietario, const Clis& ids);
    /// The grid's messages: 0 handled, 1 not handled.
    virtual int mensaje(Cmensaje_lista& registro);
    /// Appends the layout text of the list (title line, grid line). 0.
    virtual int disposicion(Clis& salida, int32_t id_padre, int32_t id_rejilla, const char* titulo,
                            int32_t opciones);

    /// The ids of the selected rows (rows without a record skipped).
    void seleccionados(Clis& salida);
    /// Empties the list.
    void vacia();
    /// Makes a concept current in the owning windows.
    int activa_concepto(int32_t id, int muestra, int crea);
    /// The grid of this model (null before the layout or without one).
    Crejilla_lista* rejilla();
    /// The project, open for editing.
    bool en_edicion() const;
    /// The id of a row, 0 for a new row, -1 outside the list.
    int32_t id_fila(int32_t fila) const;

    Cpresupuesto& documento;
    Cventana_lista& ventana;
    Cpanel_lista& panel;
    Cobservador_lista* observador = nullptr;
    Ctabla* tabla = nullptr;
    Ccampo* campo_propio = nullptr;
    Ctabla* tabla_propia = nullptr;
    int32_t tipo_propio = 0, clase_propia = 0;
    int32_t propio_concepto = 0;
    Ccampo* campo_otro = nullptr;
    Ctabla* tabla_otra = nullptr;
    int32_t tipo = 0, clase = 0;
    int32_t lista_conceptos = 0;
    int32_t id_padre = 0;
    int32_t id_rejilla = 0;
    int32_t propietario = 0;
    Clis filas{4};
    std::vector<Cruta> columnas;
    std::string titulo;
    int32_t editable = 1;
    std::string orden;
    int32_t columna_codigo = 0, columna_resumen = 0;

protected:
    /// Appends the icon column "G '·',-1" of the column line.
    void columna_icono(Clis& salida);
    /// Resolves a column specification against a table and writes its pieces; every
    /// accepted route joins `columnas`. `enumerados` writes the choice fields in their own
    /// form. Answers whether every width had a "-".
    bool columnas_especificacion(Clis& salida, Ctabla& base, const char* especificacion,
                                 bool enumerados);
    /// One item of a column specification: "[caption:]route[,width]".
    struct Citem {
        std::string rotulo; // without its enclosing quotes
        bool con_rotulo = false;
        std::string ruta;
        std::string ancho; // as written, empty when absent
    };
    static std::vector<Citem> items_especificacion(const char* especificacion);
    /// Writes one column piece: " 'caption[ *]',width", or for a choice field (with
    /// `enumerados`) " 'caption',width:'choices'".
    static void pieza_columna(Clis& salida, const Cruta& ruta, const std::string& rotulo,
                              std::string ancho, bool enumerados);
    /// The caption of a route: the translated label of its final field.
    static std::string rotulo_columna(const Cruta& ruta);
    /// Base cells of columns from `primera` on (entries from column - primera).
    int celda_base(Csolicitud_celda& s, int32_t primera);
    /// Shows the last error in the panel; answers `estado`.
    int muestra_error(int estado);
    /// The deletion question of the frame: true when accepted (or already confirmed).
    bool confirma_borrado(Cevento_celda& e, const char* titulo, const char* texto);
    /// Moves the selected rows before the insertion position (lists with an order field).
    int mueve_filas(int32_t posicion);
    /// Ends a paste: commits `t` (the error shown when that fails), then the grid's row count
    /// with `pos` current (`conserva` as the grid takes it). 0 or the error.
    int cierra_pegado(Ctransaccion& t, int32_t pos, int32_t conserva);
    /// The insertion position of a paste (drop row, current row, row count).
    int32_t posicion_pega(int por_comando);
    /// Repeat frame: walks the window's selection and calls `repite_en` for each other
    /// concept of the owner's type.
    int repite_seleccion();
    /// Copies the selected rows into concept `concepto`; 0 when a copy yielded nothing.
    virtual int repite_en(int32_t /*concepto*/, const Clis& /*ids*/) { return 1; }
    /// Whether a list builds its own query: the project is open and an owner is given.
    bool consulta_propia(int32_t nuevo) const;
    /// Runs a list query with bound parameters and installs its ids (as `lista`).
    int lista_sql(int32_t propietario, const std::string& sql,
                  const std::vector<ado::Valor>& parametros);

    // The steps of the event frame that each list gives its own meaning.

    /// The deletion question (once per gesture): true when accepted.
    virtual bool pregunta_borrado(Cevento_celda& e, int32_t id);
    /// Removes or unlinks the record of a row: 0 removes the row, else the status returned.
    virtual int borra(Cevento_celda& /*e*/, int32_t /*id*/) { return 0; }
    /// Activation of a row (with a record or not): 0.
    virtual int activa(Cevento_celda& e, int32_t id);
    /// The current row changed.
    virtual void cambia_fila(Cevento_celda& e, int32_t id);
    /// An edited column: 0 or the status.
    virtual int edita(Cevento_celda& e, int32_t id);
    /// An event for a row outside the list (the ordered lists tell their observer).
    virtual void fuera_de_lista(Cevento_celda& /*e*/) {}
    /// The route of column entry n (null outside).
    Cruta* entrada(int n);
    /// Writes an edited text through an entry; on failure shows it. 0 or the status.
    int graba_entrada(Cruta& ruta, int32_t id, const char* texto);
};

/// Aligns the first column whose final field is "fec" at 0. 0, or the error "No encontrado
/// campo (fec)".
[[nodiscard]] int alinea_fecha(Clisreg& modelo);
