// The list of decomposition lines that a budget view shows for one concept (its children
// or its parents), or a plain list of concepts: positional reading, placing new lines and
// moving the selected ones. The views keep and fill it. No Qt.
#pragma once
#include <cstdint>

#include "framework/core/lis.h"

class Cdocumento;

class Creferencias
{
public:
    // Modes.
    static constexpr int32_t HIJOS_ORDEN = 0; // children in order
    static constexpr int32_t PADRES = 1;
    static constexpr int32_t HIJOS = 2;
    static constexpr int32_t PADRES_2 = 3;
    static constexpr int32_t CONCEPTOS = 4; // a plain list of concepts

    /// Mode 0, no owner, empty lists, current position -1. `documento` is borrowed.
    explicit Creferencias(Cdocumento& documento) : m_doc(documento) {}

    /// Line ide at the position (-1: the current one); 0 out of range or for a concept
    /// entry.
    int32_t ide(int32_t posicion) const;
    /// The concept of the entry: for a line, its com in modes 1 and 3, its des in the
    /// others; for an entry of 0 or less its negation; 0 out of range.
    int32_t concepto(int32_t posicion) const;
    /// The lines (or concepts) of the selected positions (4-byte indexes; null: all),
    /// skipping zeros, into `salida` (emptied first). 0.
    int lineas(const Clis* seleccion, Clis& salida) const;
    int conceptos(const Clis* seleccion, Clis& salida) const;
    /// Puts the concept at the position: a new line under the owner (modes 0 and 2; in
    /// mode 0 placed there in order), over it (modes 1 and 3), or the concept itself
    /// (mode 4). 0, 1 when nothing could be stored, or "Fuera de límites".
    int pon(int32_t concepto, int32_t posicion);
    /// Moves the selected lines before the last selected position (mode 0 only: "Sólo en
    /// modo hijos"). 0 or the error.
    [[nodiscard]] int mueve(Clis& seleccion);

    int32_t modo = HIJOS_ORDEN;
    int32_t dueno = 0;   // the owner concept
    Clis entradas{4};    // int32: line ides, or negated concept ides
    int32_t actual = -1; // current position
    Clis textos{1};      // kept by the views
    Clis marcas{4};      // kept by the views
    double valor = 0.0;  // kept by the views
    uint8_t bandera = 0; // kept by the views

private:
    Cdocumento& m_doc;
};
