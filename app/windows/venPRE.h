// The budget window: the document window that owns its project document, with the phase and
// scope toolbars, the budget grid columns, its own panels, the menu bar of every command and
// the budget commands; the window the main frame holds in its two slots. Window framework
// (Qt Widgets).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/windows/venDOC.h"
#include "framework/ui/arrastre_escritorio.h"

class Cdibdc;
struct Crec;

/// The budget window's own panels, in the order of their window-state keys.
enum class Cpanel_pre : int { PAR, MED, CER, AJU, FAS, AMB, CUA, MOD, MODS, RES, CEN, PLS };
inline constexpr int NUM_PANELES_PRE = 12;

/// The status icon of the measurement cell (empty: none) for the line's budget quantity `q0`
/// and current-phase quantity `q1` (already rounded), whether the line is finished, the
/// current phase and the types of the line's concept and of its parent.
const char* icono_estado_medicion(double q0, double q1, bool terminada, std::int32_t fase,
                                  std::int32_t tipo_concepto, std::int32_t tipo_padre);

class venPRE;

/// The window's drop target: files and web addresses are taken anywhere in the window and
/// handed to the window; the window never offers data of its own.
class Carrastre_presupuesto : public Carrastre_escritorio
{
public:
    explicit Carrastre_presupuesto(venPRE& ventana) : m_ventana(ventana) {}
    std::vector<std::string> formatos() override;
    bool hay_datos() override { return false; }
    void recibe(const std::string& archivos, const std::string& carpeta, unsigned teclas, int x,
                int y, int efecto) override;
    int otro_formato(const QMimeData& datos, const std::string& formato) override;

private:
    venPRE& m_ventana;
};

/// The percentage of a row's amount in the total, and the ratio of their absolute values.
double porcentaje_fila(double importe, double total, double* razon);

/// Recalculates the budget: mode 0 switches the calculated mode (switching it on
/// recalculates every phase), 1 and 2 work off the pending changes and then, outside the
/// calculated mode, recalculate every phase (2 logging each phase). 0 or the error.
[[nodiscard]] int recalcula_presupuesto(Cpresupuesto& doc, int modo);

// The project document is built before the document window that points to it.
struct Cproyecto_ventana {
    Cpresupuesto proyecto;
};

class venPRE : private Cproyecto_ventana, public venDOC
{
public:
    venPRE(venPRI* principal, int numero);
    /// Closes the panels and the database before the project goes.
    ~venPRE() override;

    int comando(Cmensaje& m) override;
    std::intptr_t mensaje(Cmensaje& m) override;
    /// The budget's refresh: the document window's, then the texts, the total menu, the
    /// quantity headings and the phase locks around the grid; the measurement windows follow
    /// the current line.
    void actualiza(int nivel) override;
    /// Edits of prices and quantities, and the guards of row deletion.
    int evento_celda(Ccambio_celda& e) override;
    void abre_panel_clave(const char* clave, const char* posicion) override;
    int abre_panel_tipo(std::int32_t tipo, const char* posicion) override;
    void abre_coeficientes(int banderas) override;
    void cierra_paneles() override;
    /// Project files, and the other kinds (FIEBDC-3, packed copies, catalogues). 0 or -1.
    int abre_archivo(const char* archivo, const char* camino) override;
    void crea_menus() override;
    // Phases and scopes changed by scripts: the selectors show the state after them.
    int elimina_fase(int32_t fase) override;
    int recrea_fase(int32_t fase) override;
    int elimina_ambito(int32_t ambito) override;

    /// Phase and scope selectors: the id of the pressed button, or 0 to mirror the state. 0.
    int selector_fase(std::int32_t orden);
    int selector_ambito(std::int32_t orden);
    /// Works off the recalculation that the writes queued in calculated mode (flag of
    /// `recalcula`: 1 to the end, 0 yielding to the user) and, when there was any, refreshes
    /// the window, the total and the open panels. The idle hook and the window's own writes
    /// call it. 1 when it recalculated (its errors shown) and refreshed, 0 when nothing waited.
    int recalcula_pendiente(int bandera);
    /// Paints the status of the measurement cell of grid row `fila` (Part of the grid painter).
    void pinta_medicion(Cdibdc* dc, const Crec& celda, std::int32_t fila, const char* texto,
                        bool con_lineas);
    /// Files dropped on the window ("path|" each) at a point of its client area (-1: none).
    int suelta_archivos(const char* archivos, int x = -1, int y = -1);
    /// The concept list's row under a point of the window's client area; -1 when none.
    std::int32_t fila_en_punto(int x, int y);
    /// The layout lines the budget window adds, and its grid columns.
    static std::vector<std::string> lineas_presupuesto();
    static std::vector<std::string> columnas_presupuesto();

    Cpresupuesto& proyecto() { return Cproyecto_ventana::proyecto; }
    Carrastre_presupuesto& arrastre() { return m_arrastre; }
    Cventana*& panel_pre(Cpanel_pre p) { return m_paneles_pre[static_cast<int>(p)]; }
    std::int32_t rotulo_rendimiento() const { return m_rotulo_rendimiento; }

protected:
    /// The budget's columns (amounts, percentage bar, information letters).
    int valor_celda(Ccelda& celda) override;

private:
    /// Runs a write of a budget cell under a wait cursor; on success recalculates upward (the
    /// queued work in calculated mode, the line's parent outside it) and refreshes. 0 or the
    /// error shown.
    int escribe_recalcula(std::int32_t linea, const std::function<int()>& escribe);
    std::string m_texto_total; // the caption of the total menu
    bool m_en_refresco = false;
    Carrastre_presupuesto m_arrastre{*this};
    Cventana* m_paneles_pre[NUM_PANELES_PRE] = {};
    std::int32_t m_rotulo_rendimiento = -1;
};

/// What the main frame holds in a slot: the budget window, owned.
class Cdocumento_presupuesto : public Cventana_documento
{
public:
    explicit Cdocumento_presupuesto(std::unique_ptr<venPRE> ventana);
    ~Cdocumento_presupuesto() override;
    venPRE* presupuesto() const { return m_ventana.get(); }
    Cpresupuesto* proyecto() override;

    std::string archivo() const override;
    int abre(const std::string& base) override;
    bool concepto_actual(Cconcepto_actual& c) const override;
    void situa_concepto(const std::string& codigo) override;
    std::unique_ptr<Cscript> host_guion(const std::string& archivo) override;
    int ejecuta_informe(const char* nombre) override;
    void reinicia_copia_automatica() override;
    void ocioso() override;
    QWidget* ventana() override;
    std::string estado() const override;
    void pon_estado(const std::string& estado) override;

private:
    std::unique_ptr<venPRE> m_ventana;
};

/// Makes a budget window for window `numero` of the frame and builds it (two phases: a window
/// that fails to build is deleted here). Shown at `posicion` unless null. Null on failure.
std::unique_ptr<venPRE> nueva_ventana_presupuesto(venPRI* principal, int numero,
                                                  const char* posicion);
/// Imports the FIEBDC-3 files of a converted series into the new project `destino`, each
/// into the phase of its number; an existing project is replaced only on success. 0 or the
/// error.
int importa_serie_proyecto(const std::vector<std::string>& archivos, const char* destino);

/// Makes the frame's document windows budget windows (fabrica_ventana_documento).
void instala_ventana_presupuesto();
