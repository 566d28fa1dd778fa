// The two floating navigation panels of a document window: the term search "panbut" (the
// thesaurus terms in code order; a term's concepts become the window's selection) and the
// tree navigation "panbua" (the decomposition tree from the root, expanded row by row, with
// dotted guide lines; a row opens its path in the window). Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/ui/ven.h"

class venDOC;
struct Cdibuja_fila;

class venBUT : public Cventana
{
public:
    /// For the document window `ventana` (borrowed; it points back while the panel lives).
    explicit venBUT(venDOC& ventana);
    /// Clears the owner's pointer.
    ~venBUT() override;

    /// Builds and shows the window. 0, or 1 after recording the error.
    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Code 1 reloads the terms; other codes change nothing.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;

    /// Moves list 300 to the term that a text finds (the last row when none).
    void busca_texto(const char* texto);
    /// The concepts of the current term become the window's selection (1000, or a row
    /// activated). 0, or the error (shown).
    int sincroniza();
    const Clis& terminos() const { return m_terminos; }
    /// A key of the text field: Enter selects, the arrows, pages and Control with Home and
    /// End move list 300. 0 when used.
    int tecla(int vk);

private:
    void dibuja(const Cdibuja_fila& d);

    venDOC& m_ventana;
    std::string m_buscado; // the last searched text, at most 255 characters
    Clis m_terminos{4};    // term ides, one per row of list 300
    Clistex m_codigos;     // their codes
};

class venBUA : public Cventana
{
public:
    explicit venBUA(venDOC& ventana);
    ~venBUA() override;

    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Code 1 rebuilds the tree from the root; other codes change nothing.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;

    /// Expands a collapsed row or collapses an expanded one. 0, or -1 when the components
    /// could not be loaded (error recorded; the row stays flagged expanded and empty).
    int conmuta(std::int32_t fila);
    /// conmuta on the current row, showing a failure.
    void conmuta_actual();
    /// Whether the row's concept has components.
    bool tiene_hijos(std::int32_t fila);
    /// The navigation path of a row: the path elements from the root to it, each followed by
    /// "\"; empty with "Camino demasiado largo" recorded when it would pass 255 characters.
    std::string camino_fila(std::int32_t fila);
    /// Opens the current row's path in the window. 0, or -1 after showing the error.
    int abre_fila();
    /// Rows of 16 bytes: zero, concept ide, depth, expanded.
    const Clis& filas() const { return m_filas; }
    bool codigos() const { return m_codigos; }

private:
    void dibuja(const Cdibuja_fila& d);

    venDOC& m_ventana;
    bool m_codigos = false;
    bool m_precios = false;
    Clis m_filas{16};
};

/// Bring the window's term or tree panel forward, or create it: the panel, or null.
venBUT* abre_terminos(venDOC& ventana);
venBUA* abre_arbol(venDOC& ventana);
