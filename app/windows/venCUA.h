// The planning window of a budget window: the annual and monthly calendars of the planning
// rows with their tasks and hourly resources, the tasks of one day, and the general page
// (works period, weekday exclusions, mounting of tasks, colours, holidays). The planning
// data and its operations are app/works/planificacion.h. Window framework (Qt Widgets).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/works/planificacion.h"
#include "framework/ui/ven.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRect;
class QTableWidget;
class Ccalendario_cua;
class venPRE;

/// Pages of the window.
inline constexpr std::int32_t CUA_ANUAL = 901;
inline constexpr std::int32_t CUA_MENSUAL = 903;
inline constexpr std::int32_t CUA_DIARIO = 905;
inline constexpr std::int32_t CUA_GENERAL = 908;

/// The nine colours of the calendars ("r:g:b" texts joined by "|") when none are stored.
inline constexpr const char* COLORES_CUA =
    "202:202:0|0:64:128|0:0:255|255:0:0|253:190:153|255:255:225|236:236:255|244:244:255";

/// The colours of a stored text (defaults where it has none; the ninth is the button face).
std::array<std::uint32_t, 9> lee_colores_cua(const char* texto);
/// The stored text of nine colours.
std::string texto_colores_cua(const std::array<std::uint32_t, 9>& colores);

class venCUA : public Cventana
{
public:
    /// The planning window of `ventana` (borrowed; it registers as its "CUA" panel).
    explicit venCUA(venPRE& ventana);
    /// Saves holidays and colours and unregisters.
    ~venCUA() override;

    /// Builds and shows the window. 0, or 1 after recording the error (the caller deletes).
    [[nodiscard]] int crea(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Any code reloads the project settings and the planning data, then the visible page.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    /// Refreshes the visible page (saving changed holidays first).
    void refresca_pagina();
    /// Shows a page and refreshes it.
    void muestra_pagina(std::int32_t pagina);
    std::int32_t pagina();

    /// "Calcula": the resource figures of the visible calendar in mode 1, 2 or 3.
    [[nodiscard]] int calcula(int modo);
    /// A click on a cell of a calendar: `rejilla` 100..400, `fila` the model row, `columna`
    /// 0 the name, 1.. the month or day; `doble` for a double click.
    void clic(std::int32_t rejilla, int fila, int columna, bool shift, bool control, bool doble);
    /// A click on the header of a month or day column.
    void clic_cabecera(std::int32_t rejilla, int columna);
    /// Mounts tasks after the question (820). 0, or the error shown.
    int monta();

    venPRE& documento_ventana() { return m_ventana; }
    Cpresupuesto& documento();
    Cplanificacion& plan() { return m_plan; }
    std::int32_t fecha() const { return m_fecha; }
    void pon_fecha(std::int32_t f) { m_fecha = f; }
    std::int32_t inicio_obra() const { return m_inicio; }
    std::int32_t fin_obra() const { return m_fin; }
    bool sin_sabados() const { return m_sin_sabados; }
    bool sin_domingos() const { return m_sin_domingos; }
    const std::array<std::uint32_t, 9>& colores() const { return m_colores; }
    std::array<std::uint32_t, 9>& colores() { return m_colores; }
    /// Day kinds of the year and of the month shown.
    const char* tipos_anyo() const { return m_tipos_anyo; }
    const char* tipos_mes() const { return m_tipos_mes; }
    Ccalendario_cua* calendario(std::int32_t rejilla);
    /// The calendar widget of a grid (100..400), and the rectangle in it of a cell of model
    /// row `fila` (scrolled into view); an empty rectangle when the row is hidden.
    QWidget* widget_calendario(std::int32_t rejilla);
    QRect rect_celda(std::int32_t rejilla, int fila, int columna);
    QTableWidget* festivos() { return m_festivos; }
    QListWidget* lista_dia() { return m_lista_dia; }
    /// Writes the works period and exclusions typed on the general page.
    [[nodiscard]] int pon_fecha_obra(bool final, const char* texto);
    [[nodiscard]] int pon_exclusion(bool sabados, bool excluye);
    void pon_colores_defecto();

private:
    void crea_paginas();
    void carga_festivos_rejilla();
    void festivo_cambiado(int fila, int columna);
    void guarda_festivos_cambiados();
    void muestra_concepto(std::int32_t concepto, bool abre);

    venPRE& m_ventana;
    Cplanificacion m_plan;
    std::int32_t m_fecha = 0;
    std::int32_t m_inicio = 0, m_fin = 0;
    bool m_sin_sabados = false, m_sin_domingos = false;
    bool m_festivos_cambiados = false;
    bool m_cargando = false;
    std::array<std::uint32_t, 9> m_colores{};
    char m_tipos_anyo[12 * 31] = {};
    char m_tipos_mes[31] = {};
    Ccalendario_cua* m_rejillas[4] = {};
    QLabel* m_cabeceras[3] = {};
    QListWidget* m_lista_dia = nullptr;
    QTableWidget* m_festivos = nullptr;
    QLineEdit* m_edita_inicio = nullptr;
    QLineEdit* m_edita_fin = nullptr;
    QCheckBox* m_sabados = nullptr;
    QCheckBox* m_domingos = nullptr;
    QPushButton* m_monta = nullptr;
    std::vector<QPushButton*> m_botones_color;
    std::vector<std::int32_t> m_tareas_dia;
};

/// Copies the holiday list into the parallel project, whose planning window must be open
/// in edit mode on the same page. 0, or the error recorded.
[[nodiscard]] int copia_festivos_paralelo(venCUA& v);

/// Opens, or brings forward, the planning window of `ventana`. The window, or null after
/// recording the error.
venCUA* abre_planificacion(venPRE& ventana, const char* posicion);
