// The editors of the price-revision tables: the monthly indices of a region and the revision
// formulas, each a grid over its ';'-separated table, written back when closed. Opened from
// the project properties window, which keeps one of each. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <memory>

#include "framework/ui/ven.h"

class Ccsv;
struct Ccelda;
struct Ccambio_celda;

/// What an editor shows: the formulas, or the indices of a region.
inline constexpr int REV_FORMULAS = -1;

class venREV : public Cventana
{
public:
    /// `tabla` REV_FORMULAS or a region (0 "Península y Baleares", 1 "Canarias");
    /// `registro` the owner's pointer to this editor, cleared when it goes.
    venREV(int tabla, Cventana** registro);
    /// Writes a modified table (a failure is shown and the changes are lost).
    ~venREV() override;

    /// Builds the window and loads its table (a reading error is shown in it). 0, or 1.
    [[nodiscard]] int crea(Hventana dueno);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// The owner's notification: a nonzero code enables or disables editing by `valor`;
    /// code 0 writes pending changes. 0.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    /// Writes the table when modified. 0 or the error.
    int graba();
    Ccsv& tabla() { return *m_csv; }

private:
    int celda(Ccelda& c);
    int cambio(Ccambio_celda& c);
    int filas() const;

    int m_tabla;
    Cventana** m_registro;
    std::unique_ptr<Ccsv> m_csv;
};

/// Opens the editor (or brings the open one forward) held in `registro`. Null after
/// recording the error.
venREV* abre_revision(int tabla, Cventana** registro, Hventana dueno, bool edita);
