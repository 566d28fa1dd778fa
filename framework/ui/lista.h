// The list-selection interface `Clista` that combo boxes, list boxes and the grid answer for
// the key "L": the framework's list operations plus the rows, codes, selection list, row
// repaint, summary link, alternate font and drag zone. Rows are 0-based; -1 is none. No Qt.
#pragma once
#include <cstdint>

#include "framework/ui/interfaces.h"

class Ccontrol;
class Clis;
class Clistex;
struct Cmensaje;

/// One entry of the table `llena_tabla` reads; the table ends with a null code.
struct Centrada_fila {
    const char* codigo = nullptr;
    const char* texto = nullptr; // a label, translated before it is stored
    const char* icono = nullptr; // icon reference
    std::int32_t color = 0;      // 0: the default text colour
};

class Clista : public Cinterfaz_lista
{
public:
    using Cinterfaz_lista::pon_actual;
    /// The control that owns the interface.
    virtual Ccontrol* control() = 0;
    /// Makes a row current; in a multiple list mode 2 adds it as the last selected row.
    virtual int pon_actual(std::int32_t fila, int modo) = 0;
    int pon_actual(std::int32_t fila) override { return pon_actual(fila, 1); }
    /// Moves to the previous or next row; -1 when there is none.
    virtual int anterior() { return 0; }
    virtual int siguiente() { return 0; }
    /// Rows from a table of entries, from `Cfila` records, or from texts; then row `fila`
    /// current. 0, or -1 after recording "LB_ERR".
    virtual int llena_tabla(const Centrada_fila*, std::int32_t) { return 0; }
    virtual int llena_filas(const Clis&, std::int32_t) { return 0; }
    virtual int llena_textos(const Clistex& textos, std::int32_t fila)
    {
        return pon_textos(textos, fila);
    }
    /// Selects the row with the code; the code of the selected row (temporary text).
    virtual int selecciona_codigo(const char*) { return 0; }
    virtual const char* codigo() { return nullptr; }
    /// Repaints a row (-1 the current one), to the end with the flag. 0, -1 without row.
    virtual int repinta_fila(std::int32_t, int) { return 0; }
    /// Links the control that shows the selection summary, with an offset on the total.
    virtual int enlaza_texto(std::int32_t, std::int32_t) { return 0; }
    /// Alternate-font mode, and switching it.
    virtual bool modo() { return false; }
    virtual int pon_modo(int) { return 0; }
    /// Uses the caller's selection list (null: the control's own).
    virtual int pon_seleccion(Clis*) { return 0; }
    /// Sets the x limits of the zone where a press starts a row drag.
    virtual int pon_zona(std::int32_t, std::int32_t) { return 0; }
    /// The control's subclass handling of a message.
    virtual std::intptr_t procesa_lista(Cmensaje&) { return 0; }
};

/// The "L" interface of a child as a `Clista`, or null.
Clista* clista_de(Ccontrol* control);
