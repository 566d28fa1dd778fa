// The date selector: a month calendar composed from layout text inside any window (month
// list, year field with previous and next buttons, weekday headings, 6 x 7 day buttons
// starting on Monday) and the modal dialog "fecsel2". Dates are yyyymmdd integers.
#pragma once
#include <cstdint>
#include <string>

#include "framework/core/lis.h"
#include "framework/ui/mensajes.h"

class Ccontrol;
class Clistex;

class Ccalendario
{
public:
    /// The calendar of a window: its layout container, base id and month shown.
    Ccalendario(Ccontrol* ventana, std::int32_t contenedor, std::int32_t base, std::int32_t ano,
                std::int32_t mes);

    /// Appends the calendar's layout lines.
    void compone(Clistex& lineas);
    /// The six day rows of the month shown (layout lines of the grid container); fills the
    /// lists of cells.
    std::string filas();
    /// Shows the date's month and selects its day; 0 only clears the selection.
    void pon_fecha(std::int32_t fecha);
    /// The date of the selected cell (year, month shown and the day written on the cell); 0
    /// without selection.
    std::int32_t fecha() const;
    /// Handles a command of the calendar's controls: 0 handled, 1 not the calendar's.
    int evento(const Cmensaje& m);
    /// Rebuilds the grid for the month shown and recolours.
    void reconstruye();
    /// Shows month and year, colours headings and cells, and the cells' tooltips.
    void colorea();
    /// 28-31; 0 for a month outside 1-12.
    static std::int32_t dias_mes(std::int32_t mes, std::int32_t ano);
    /// The cell id of a day of the month shown.
    std::int32_t celda_dia(std::int32_t dia) const;
    /// The day written on a cell.
    std::int32_t dia_celda(std::int32_t celda) const;

    Ccontrol* m_ventana;
    std::int32_t m_contenedor;
    std::int32_t m_base;
    std::int32_t m_ano;
    std::int32_t m_mes;
    std::int32_t m_seleccion = 0;
    Clis m_vecinas{4};  // cells of the neighbouring months
    Clis m_finde{4};    // Saturday and Sunday cells of the month
    Clis m_del_mes{4};  // cells of the month
    std::int32_t m_ancho = 0; // natural size in pixels
    std::int32_t m_alto = 0;

private:
    void marca(std::int32_t celda, bool elegida);
    std::int32_t m_dias[42] = {};
};

/// The modal date dialog: the chosen date, 0 when cancelled or closed. Date 0 opens on the
/// last date chosen, else on the working date. Without a person the answer point answers
/// (window "fecsel2", the date as the value).
std::int32_t selecciona_fecha(Hventana dueno, std::int32_t fecha);
/// The last date chosen in the dialog (0 until the first use).
std::int32_t ultima_fecha_elegida();
