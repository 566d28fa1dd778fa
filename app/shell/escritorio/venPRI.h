// The main frame: the splash window of start-up, owner of the two document windows and the
// update dialog, the window-state files, and the messages other programs send through the
// session bus (servicio_bus.h). User-interface thread only.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ui/historia.h"

class Cscript;
class QWidget;
class QLabel;
class venACT;
class Cpresupuesto;

/// The concept shown by a document window.
struct Cconcepto_actual {
    std::string codigo, unidad, resumen; // 1252
    double precio = 0;
};

/// What the frame needs of a document window (the budget window provides it).
class Cventana_documento
{
public:
    virtual ~Cventana_documento() = default;
    /// The database file shown (1252).
    virtual std::string archivo() const = 0;
    /// Opens another database in the window. 0 or the error (recorded).
    virtual int abre(const std::string& base) = 0;
    /// The concept at the current position; false when none.
    virtual bool concepto_actual(Cconcepto_actual& c) const = 0;
    /// Shows the concept of that code when the database has it.
    virtual void situa_concepto(const std::string& codigo) = 0;
    /// A script host on the window's project, for the script file `archivo` (1252).
    virtual std::unique_ptr<Cscript> host_guion(const std::string& archivo) = 0;
    /// Runs a report of the reports folder on the window's project by name.
    virtual int ejecuta_informe(const char* nombre) = 0;
    /// The project open in the window (borrowed), or null: automation runs its scripts and
    /// transactions on it, and the options kept in the project are read from it.
    virtual Cpresupuesto* proyecto() { return nullptr; }
    /// (Re)starts or stops the automatic backup timer as the settings now say (the options
    /// tell the first document window when "copAutomatica" changes).
    virtual void reinicia_copia_automatica() {}
    /// The program has nothing else to do: the window works off what its edits left pending.
    virtual void ocioso() {}
    /// The window itself (shown, raised, lowered by the frame).
    virtual QWidget* ventana() = 0;
    /// Position text "left top width height".
    virtual std::string estado() const = 0;
    /// Moves the window to a position text.
    virtual void pon_estado(const std::string& estado) = 0;
};

/// Makes document window `indice` (0 or 1) on the database `archivo` (1252; empty: the last
/// one); null when it cannot. Filled by the budget window; null until then.
using Cfabrica_documento = std::unique_ptr<Cventana_documento> (*)(int indice,
                                                                   const std::string& archivo);
extern Cfabrica_documento fabrica_ventana_documento;

class venPRI
{
public:
    venPRI();
    ~venPRI();
    venPRI(const venPRI&) = delete;
    venPRI& operator=(const venPRI&) = delete;

    /// Shows the splash; it hides by its timer, a click or a key (unless Shift is held).
    void muestra_presentacion(int milisegundos);
    QWidget* ventana() const;

    /// Opens document window `indice` on `archivo` (empty: the last database) through the
    /// factory, or moves it to `estado` when open. 0, or -1 when it cannot be made.
    int abre_panel(int indice, const std::string& archivo, const std::string& estado = {});
    void cierra_panel(int indice);
    /// Puts a document window made elsewhere in slot `indice` (replacing the one there).
    void pon_documento(int indice, std::unique_ptr<Cventana_documento> ventana);
    /// The recently opened files (commands 9050 to 9099 open them).
    Chistoria& recientes() { return m_recientes; }
    Cventana_documento* documento(int indice) const { return m_docs[indice & 1].get(); }
    /// The first document window: index 0 when open, else 1; null when none.
    Cventana_documento* primera_ventana_documento() const;

    // The messages of other programs.
    /// Runs "bdcimpAutoArq" on the project of the first document window; 0 when none is open.
    int ejecuta_auto_arq();
    /// Opens the database in the first document window when it is another, then shows the
    /// concept of that code when not empty. 0 or the error of the open.
    int selecciona(const std::string& base, const std::string& codigo);
    /// The current database and concept (two lines when there is no current concept, six
    /// with one); also put on the clipboard. Empty when no document window is open.
    std::string informa_actual();
    /// Raises the first document window and then the other windows of the program.
    void al_frente();
    /// Lowers every window of the program.
    void al_fondo();
    /// The updater's state: the update dialog shows it when it is 1 or more or is open.
    void estado_actualizacion(int32_t estado);
    /// A forwarded call "file function args...": kept, and run at once when ready.
    void reenvia(const std::string& texto);
    /// Runs the pending call when a document window is open; sets the ready flag.
    void ocioso();
    /// The closing value of the last forwarded call that ran (as text, 1252).
    const std::string& ultimo_resultado() const { return m_ultimo_resultado; }
    bool llamada_pendiente() const { return !m_pendiente.empty(); }

    /// Window-state files ("PAN i l t w h", "VEN 0 ACT l t w h", CR LF). 0 or the error.
    int graba_estado_ventanas(const char* archivo);
    int lee_estado_ventanas(const char* archivo);
    /// Closes the document windows and opens them again on their databases and places (after
    /// options that change how windows are built).
    void reconstruye_ventanas();
    /// Repaints the document windows (after options that change what they show).
    void refresca_documentos();

    /// The update dialog, or null.
    venACT* actualizacion() const { return m_act; }
    void abre_actualizacion(int32_t estado);
    /// Starts the updater for the operation (0 check, 1 download, 2 apply); nothing when it
    /// is absent. 0, or -1 after recording why it did not start.
    int lanza_actualizador(int operacion);
    void cierra_actualizacion();

    /// Set when the frame's window is closed: the run ends.
    bool cerrado() const { return m_cerrado; }
    void cierra();

private:
    std::array<std::unique_ptr<Cventana_documento>, 2> m_docs;
    Chistoria m_recientes;
    venACT* m_act = nullptr;
    std::unique_ptr<QWidget> m_presentacion;
    std::string m_pendiente;
    std::string m_ultimo_resultado;
    bool m_listo = false;
    bool m_cerrado = false;
};

/// The main frame, or null.
extern venPRI* principal;
/// The updater's program file; empty: "cubrel-actualiza" beside the program.
extern std::string ruta_actualizador;
/// Posts the close of the main frame when it exists.
void cierra_principal();
