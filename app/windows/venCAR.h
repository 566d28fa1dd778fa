// The characteristics panel "Características" (one in the application): the user's list of
// characteristics with icon, type and class, description and predicate, edited in place and
// saved to gescar.mac when it closes; and the drawing of the icons at the right end of the
// rows of the document windows' lists. The list is app/budget/caracteristicas.h. Window
// framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <vector>

#include "framework/ui/iconos.h"
#include "framework/ui/ven.h"

class Cdibdc;
class Cpresupuesto;
class venDOC;

class venCAR : public Cventana
{
public:
    explicit venCAR(venDOC& ventana);
    /// Saves the list (when it changed) and clears the global pointer.
    ~venCAR() override;

    int crea(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// 1111: the icon chosen (a pointer to the number); other codes refresh.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    int comando(std::int32_t id);

    /// Edits of the list (they count as changes).
    void pon_texto(std::int32_t fila, bool descripcion, const char* texto);
    void inserta(std::int32_t fila);
    void elimina(std::int32_t fila);
    /// Moves the rows `filas` as one block, keeping their order, to the place of `destino`.
    void mueve(const std::vector<std::int32_t>& filas, std::int32_t destino);
    /// Gives an icon, or a type and class, to the selected rows.
    void pon_icono_filas(std::int32_t icono);
    void pon_tipo_filas(std::int32_t tipo, std::int32_t clase);
    bool editable() const { return m_editable; }

private:
    int celda(void* c);
    int cambio(void* c);
    std::vector<std::int32_t> seleccion();
    void refresca();

    venDOC& m_ventana;
    Cpresupuesto& m_doc;
    Ciconos m_iconos;
    bool m_editable = false;
};

/// The panel while it lives (null when closed).
venCAR* panel_caracteristicas();
/// Shows, restores, activates and focuses the panel, or creates it. Null after the error.
venCAR* abre_panel_caracteristicas(venDOC& ventana);
/// Asks the open panel, if any, to refresh.
void notifica_panel_caracteristicas();
/// Draws the icons of the characteristics that hold for a row, right to left from the right
/// edge of the rectangle.
void dibuja_caracteristicas(int izq, int sup, int der, int inf, Cpresupuesto& doc,
                            std::int32_t concepto, std::int32_t relacion, Cdibdc& dc);
