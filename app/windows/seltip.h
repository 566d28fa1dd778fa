// The type and class selection dialog "pantipclasel": every type and class of the project's
// registry as an outline (types expandable into their classes); optionally a number of new
// concepts with consecutive codes made under the current parent with the chosen pair. Window
// framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/lis.h"
#include "framework/ui/esquema.h"
#include "framework/ui/ven.h"

class Cpresupuesto;
class Ctabtip;
struct Ccelda;
class QPainter;
class venDOC;

/// The dialog's three-state answer: -9 while it runs (or closed otherwise), 0 accepted, 1
/// the second button.
extern std::int32_t respuesta_seltip;

/// Where a series of new concepts goes: the parent they hang from, the concept that gets
/// the pair first (0 none) and the code the series starts from.
struct Cserie_tipo {
    std::int32_t padre = 0;
    std::int32_t concepto = 0;
    std::string codigo;
};

class diaseltip : public Cventana
{
public:
    /// For `doc` (borrowed) with class entry `indice` selected (-1 none); with `serie` (may
    /// be null) the number field is offered and `ventana` refreshes afterwards.
    diaseltip(Cpresupuesto& doc, std::int32_t indice, const Cserie_tipo* serie, venDOC* ventana);

    int crea(Hventana dueno);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Accept: the current row's entry becomes the selection; with the number field the
    /// series is made. 0 (the dialog may close), or the error recorded (it stays open).
    int acepta();
    /// Makes the row of a class entry current (expanding its type).
    void pon_indice(std::int32_t indice);
    /// The class entry of a visible row, -1 when none.
    std::int32_t indice_fila(std::int32_t fila) const;
    std::int32_t numero_visibles() const { return m_esquema.numero_visibles(); }

    std::int32_t indice = -1;
    std::vector<std::int32_t> creados; // concepts made by the series

private:
    int celda(void* c);
    int evento(void* c);

    Cpresupuesto& m_doc;
    venDOC* m_ventana;
    bool m_nuevos;
    Cserie_tipo m_serie;
    Clis m_filas{12}; // level, expanded flag, class entry
    Cesquema m_esquema{&m_filas};
};

/// A row of a type and class outline: level (1 a type, 2 a class), expanded flag (-1 without
/// classes) and class entry of the registry.
struct Cfila_tipo {
    std::int32_t nivel, desplegado, indice;
};

/// Adds a row to `filas` for every class entry of `tipos`; the type `desplegado` (-1 none)
/// starts expanded.
void filas_tipos(const Ctabtip& tipos, Clis& filas, std::int32_t desplegado);
/// The class entry of visible row `fila` of such an outline, -1 when none.
[[nodiscard]] std::int32_t indice_fila_tipo(const Cesquema& esquema, const Clis& filas,
                                            std::int32_t fila);

/// The series of the dialog: "Código con caracteres de búsqueda" refuses a code with
/// "#?*[]%_"; then `concepto` (nothing happens without one) gets the pair and n - 1 concepts
/// with the codes that follow `codigo` are made under `padre` with the pair (a derived code of
/// a family through its family). 0 or the error (what was made stays in `creados`).
[[nodiscard]] int serie_tipo_clase(Cpresupuesto& doc, const Cserie_tipo& serie, std::int32_t tipo,
                                   std::int32_t clase, std::int32_t n,
                                   std::vector<std::int32_t>& creados);

/// Runs the dialog. -1 cancelled (or the second button without `sin_tipo`); 0 with the pair
/// emptied for the second button with `sin_tipo`; on acceptance the pair chosen and 0 when it
/// changed, 1 when not; with no valid row 2, or with `sin_tipo` the pair emptied (0 or 1).
/// Without a person the script's answer is the class entry (a negative value the second
/// button) and its text the number of new concepts.
int selecciona_tipo(std::int32_t& tipo, std::int32_t& clase, Hventana dueno, Cpresupuesto& doc,
                    bool sin_tipo, const Cserie_tipo* serie = nullptr, venDOC* ventana = nullptr);

/// Draws an icon reference (16 x 16) at x, y with a painter of a list cell.
void pinta_icono(QPainter& p, const char* ref, int x, int y);
/// Draws the small icon of a type and class centred in a rectangle, or in a list cell being
/// painted (the list keeps its own row height). For the lists that show concepts.
void dibuja_icono(const Ctabtip& tipos, QPainter& p, int izq, int sup, int der, int inf,
                  std::int32_t tipo, std::int32_t clase);
void dibuja_icono(const Ctabtip& tipos, Ccelda& celda, std::int32_t tipo, std::int32_t clase);
/// The description cell of a row of a type and class outline: outline lines, the pair's icon
/// and its summary when painted, else the summary as the cell's text. 0.
int celda_resumen_tipo(Ccelda& c, Cesquema& esquema, const Ctabtip& tipos, std::int32_t tipo,
                       std::int32_t clase);
