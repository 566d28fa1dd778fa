// The price-scope window "Ventana de ámbitos" of a budget window: the prices of the current
// concept in every scope (list 600, editable in edit mode), the definition of the scopes
// (list 500: create, rename, delete, clear in a phase, exchange by dragging one row onto
// another), printing and the transfer of the current scope's prices to the parallel project.
// Window framework (Qt Widgets).
#pragma once
#include <cstdint>

#include "framework/ui/ven.h"

class venDOC;
class venPRE;

class venAMB : public Cventana
{
public:
    /// Of `ventana` (borrowed; it deletes its panels before it goes).
    explicit venAMB(venPRE& ventana);
    ~venAMB() override;

    /// Builds the window. 0, or 1 after recording the error (the caller deletes it).
    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    void actualiza();

    /// Commands 570 to 572 and the row request of list 500 to delete. Failures shown.
    void crea_ambito();
    void elimina_ambito(std::int32_t ambito);
    void borra_en_fase(std::int32_t ambito);
    /// A row of list 500 dropped onto another: exchanges the two scopes (row 0 takes no
    /// part). Failures shown.
    void intercambia_filas(std::int32_t origen, std::int32_t destino);
    /// Renames scope `ambito` from the edited cell text (trimmed). 0 or the error.
    int renombra(std::int32_t ambito, const char* texto);
    /// Writes a price typed in list 600 for scope `ambito`. 0 or the error.
    int graba_precio(std::int32_t ambito, const char* texto);

private:
    int celda(void* c);
    int cambio(void* c);
    void selecciona_definicion(std::int32_t ambito);
    void muestra_error(int estado);

    venPRE& m_ventana;
    std::int32_t m_origen_arrastre = -1;
};

/// Opens (or shows and activates) the scope window of a budget window at `posicion`.
venAMB* abre_ventana_ambitos(venPRE& ventana, const char* posicion);

/// Writes the prices of this project's current scope and phase into the parallel project's
/// current scope, after asking. 0 (also when refused) or the error.
[[nodiscard]] int ambito_traslada_fase(venDOC& ventana);
