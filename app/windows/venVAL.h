// The values panel "Ventana de valores" of a document window: page "Valores" with the values
// of the current concept for every value type of its type and class, edited in place; page
// "Tipos de Valores" with the value types and the options or range of the selected one. The
// values themselves are app/budget/valores.h. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/listex.h"
#include "framework/ui/ven.h"

class Cpresupuesto;
class Ctabla;
class Ctabval;
class venDOC;

/// Icon and name of a data type of values ("" outside 0..12).
const char* icono_tipo_valor(int tipo);
const char* nombre_tipo_valor(int tipo);

class venVAL : public Cventana
{
public:
    explicit venVAL(venDOC& ventana);
    /// Clears the owner's pointer.
    ~venVAL() override;

    /// Builds the window at `posicion` (may be null). 0, or 1 after recording the error.
    int crea(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Refresh (code 0: only when the concept changed); code 500 is ignored.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    int comando(std::int32_t id);

    /// Writes the typed text as the current concept's value of value type `tipo_valor` (an
    /// empty text deletes the value). 0 or the error.
    [[nodiscard]] int escribe_valor(std::int32_t tipo_valor, const char* texto);
    [[nodiscard]] int escribe_comentario(std::int32_t tipo_valor, const char* texto);
    /// Writes a data type to the value types of `ides` (their values converted). 0 or error.
    [[nodiscard]] int cambia_tipo(const std::vector<std::int32_t>& ides, std::int32_t tipo);
    /// The repeat of the current row's value over the selection of the document window.
    [[nodiscard]] int repite();
    /// The parallel-window checks of command 1005. 0, or the first failing one recorded.
    [[nodiscard]] int comprueba_paralelo();
    /// Moves the value types of rows `filas` of the second page before row `destino` (-1:
    /// the current row, or the end) and rewrites their positions. 0 or the error.
    [[nodiscard]] int mueve_tipos(const std::vector<std::int32_t>& filas, std::int32_t destino);
    /// Selects a value type of the second page (its options into list 600).
    void selecciona_tipo_valor(std::int32_t tipo_valor);

    std::int32_t concepto() const { return m_concepto; }
    bool editable() const { return m_editable; }
    const std::vector<std::int32_t>& tipos_mostrados() const { return m_tipos; }
    const std::vector<std::int32_t>& tipos_valor() const { return m_todos; }
    const Clistex& opciones() const { return m_opciones; }

private:
    void refresca_listas(bool fuerza);
    int celda(void* c);
    int cambio(void* c);
    int celda_valores(void* c);
    int celda_tipos(void* c);
    int celda_opciones(void* c);
    int cambio_valores(void* c);
    int cambio_tipos(void* c);
    int cambio_opciones(void* c);
    int inicia_arrastre();
    int suelta(std::int32_t destino);
    Ctabval* valores();
    Ctabla* tipos_tabla();
    std::vector<std::int32_t> seleccion_tipos();

    venDOC& m_ventana;
    Cpresupuesto& m_doc;
    std::int32_t m_concepto = 0;
    std::int32_t m_tipo = -1, m_clase = -1;
    std::vector<std::int32_t> m_tipos; // value types of page 903
    std::vector<std::int32_t> m_todos; // value types of page 905
    Clistex m_opciones;
    std::int32_t m_tipo_valor = 0;
    std::int32_t m_tipo_datos = -1;
    bool m_editable = false;
};

/// Shows, restores and focuses the values panel of the window, or creates it. Null after
/// recording the error.
venVAL* abre_panel_valores(venDOC& ventana, const char* posicion);
