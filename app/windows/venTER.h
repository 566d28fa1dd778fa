// The term window of a document window: the thesaurus terms of the current concept (its
// links, editable, or typed as one text), or the terms whose code matches a mask; terms
// are associated with the selected concepts or copied to the parallel database. The term
// operations are app/budget/terminos.h. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ui/ven.h"

class Cpresupuesto;
class venDOC;

class venTER : public Cventana
{
public:
    /// The term window of `dueno` (borrowed; it registers as the owner's term window).
    explicit venTER(venDOC& dueno);
    /// Unregisters from the owner.
    ~venTER() override;

    /// Builds and shows the window (at `inicio`, "x y w h", when given). 0, or 1 after
    /// recording the error (the caller deletes the object).
    [[nodiscard]] int crea(const char* inicio);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Follows the owner's current concept (in mask mode only when `codigo` is nonzero).
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    /// Refills the page shown.
    void refresca_pagina();

    /// Mask mode: the terms whose code is like the mask ("*" as "%"); "" ends it.
    void pon_mascara(const std::string& mascara);
    /// Links the selected terms to the owner's selected concepts by hand. 0 or the error.
    [[nodiscard]] int asocia();
    /// Copies the selected terms into the parallel database (and links them to the
    /// parallel window's concept). 0 or the error.
    [[nodiscard]] int traslada();

    std::int32_t concepto() const { return m_concepto; }
    const std::string& mascara() const { return m_mascara; }
    /// One entry per grid row: a term (mask mode) or a link of the concept; 0 a new row.
    const std::vector<std::int32_t>& filas() const { return m_filas; }
    /// The text of a cell (column 301..305) of a row, as the grid shows it.
    std::string texto_celda(std::int32_t fila, std::int32_t columna);
    /// An edit of a cell (an existing row or a new one). 0 or the error (shown).
    int edita(std::int32_t fila, std::int32_t columna, const char* texto);
    /// Deletes the row (the term in mask mode, the link otherwise). 0 or the error.
    int elimina(std::int32_t fila);

private:
    int celda(void* c);
    int cambio(void* c);
    std::int32_t termino_fila(std::int32_t fila);
    std::vector<std::int32_t> filas_seleccionadas();

    venDOC& m_dueno;
    Cpresupuesto& m_doc;
    std::int32_t m_concepto = 0;
    std::int32_t m_tipo = 0;
    std::string m_mascara;
    std::vector<std::int32_t> m_filas;
};

/// Shows the owner's term window, or builds it at `inicio`. The window, or null after
/// recording the error.
venTER* crea_venTER(venDOC& dueno, const char* inicio);
