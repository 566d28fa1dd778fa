// The sub-interfaces that controls hand out through Ccontrol::interfaz by key: "L" list
// selection (lists and grids), "R" code editor, "VCAM" grid. Every operation has the answer
// of a control that lacks it, so a control overrides only what it offers. No Qt.
#pragma once
#include <cstdint>

#include "framework/ui/sisven.h"

class Clis;
class Clistex;

/// "L": the list selection of lists and grids.
class Cinterfaz_lista
{
public:
    virtual ~Cinterfaz_lista() = default;
    /// The current row; -1 when none.
    virtual std::int32_t actual() { return -1; }
    /// Makes a row current (-1 none). 0.
    virtual int pon_actual(std::int32_t) { return 0; }
    /// The number of rows.
    virtual std::int32_t numero() { return 0; }
    /// Sets the number of rows with the current row (-1 none) and whether the position stays.
    virtual int pon_numero(std::int32_t, std::int32_t, std::int32_t) { return 0; }
    /// Selects a row; the mode sets (1), clears (0) or toggles (2) it in a multiple selection.
    virtual int selecciona(std::int32_t, int) { return 0; }
    /// The text of a row (1252, the list's own storage), or null.
    virtual const char* texto(std::int32_t) { return nullptr; }
    /// Fills the list from texts and makes row n current (-1 none).
    virtual int pon_textos(const Clistex&, std::int32_t) { return 0; }
    /// The list the control shows (borrowed), and replacing it (the control borrows it too).
    virtual Clis* fuente() { return nullptr; }
    virtual int pon_fuente(Clis*) { return 0; }
    /// The current element of the shown list, and the list's data pointer; null when none.
    virtual void* elemento() { return nullptr; }
    virtual void* datos() { return nullptr; }
    /// The rectangle of a row's cell in the control's client coordinates; 0 when none.
    virtual int rect(std::int32_t, std::int32_t, Crect_sis&) { return 0; }
    /// Two display values (first visible row and such, as the list defines them).
    virtual int pon_valores(std::int32_t, std::int32_t) { return 0; }
    /// The selected rows of a multiple selection (four-byte values), or null.
    virtual const Clis* seleccion() { return nullptr; }
};

/// "R": the code editor's text.
class Cinterfaz_editor
{
public:
    virtual ~Cinterfaz_editor() = default;
    /// Copies the text (1252) into `salida` of `n` bytes, terminated; its length.
    virtual int texto(char*, int) { return 0; }
    virtual int solo_lectura(int) { return 0; }
    virtual int pon_texto(const char*) { return 0; }
};

/// "VCAM": the grid's own operations.
class Cinterfaz_vcam
{
public:
    virtual ~Cinterfaz_vcam() = default;
    /// Shows (1) or hides (0) the edit row.
    virtual int pon_modo(int) { return 0; }
    /// Shows or hides the column with the key.
    virtual int marca_columna(std::int32_t, int) { return 0; }
    /// Sorts by the signed key (negative descending), filling the row order map.
    virtual int ordena(std::int32_t, Clis*) { return 0; }
};
