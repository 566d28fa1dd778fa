// Cesquema, the outline over a flat list of records: each record has a level (1 to 7) and an
// expanded flag (1 expanded, 0 collapsed, negative for a leaf). The model keeps the visible
// rows a list or grid shows, corrects levels, expands and collapses, indents and outdents
// with descendants, moves blocks, draws connector lines and saves the expanded rows.
#pragma once
#include <cstdint>
#include <string>

#include "framework/core/lis.h"

class Cinterfaz_lista;
class Cdibdc;
struct Ccelda;

/// A move of rows: the listed rows (with the hidden descendants) now start at `inicio`.
struct Cmovimiento_esquema {
    std::int32_t inicio = 0;
    std::int32_t cuenta = 0;
    std::int32_t destino = 0;
};

class Cesquema
{
public:
    explicit Cesquema(Clis* filas);
    virtual ~Cesquema() = default;
    Cesquema(const Cesquema&) = delete;
    Cesquema& operator=(const Cesquema&) = delete;

    // Virtual operations.
    /// The level and the expanded flag of row i (the spare int for rows out of range).
    virtual std::int32_t* nivel(std::int32_t i);
    virtual std::int32_t* desplegado(std::int32_t i);
    virtual void nivel_cambiado(std::int32_t) {}
    virtual void desplegado_cambiado(std::int32_t) {}
    virtual void filas_movidas(const Cmovimiento_esquema&) {}
    /// Repaints the view from a visible position (default: through the grid, when it is one).
    virtual void repinta_desde(std::int32_t posicion);

    void reconstruye();
    std::int32_t visible_de(std::int32_t fila) const;
    std::int32_t fila_de(std::int32_t posicion) const;
    std::int32_t primera_visible(std::int32_t fila) const;
    std::int32_t anterior(std::int32_t posicion, bool solo_hojas, bool vuelta);
    std::int32_t siguiente(std::int32_t posicion, bool solo_hojas, bool vuelta);
    std::int32_t despliega_hasta(std::int32_t fila);
    void refresca(std::int32_t fila, int marca);
    void conmuta(std::int32_t posicion, int marca);
    void cambia_nivel(std::int32_t posicion, bool sangra);
    void cambia_nivel_filas(const Clis& posiciones, bool sangra);
    void mueve(std::int32_t destino, const Clis& posiciones);
    int elimina(std::int32_t posicion, int marca);
    void inserta_vacia(std::int32_t posicion, int marca);
    /// Draws the row's lines and expand icon in the cell; the x where its text starts.
    int dibuja_lineas(const Ccelda& celda, std::int32_t posicion);
    void guarda_estado();
    int lee_estado(const char* clave);

    std::int32_t numero_visibles() const { return m_visibles.numero(); }
    std::int32_t numero_filas() const { return m_filas ? m_filas->numero() : 0; }

    Clis* m_filas = nullptr;
    std::int32_t m_desp_nivel = 0;
    std::int32_t m_desp_desplegado = 4;
    std::int32_t m_sobrante = -1;
    std::string m_clave;
    Clis m_visibles{4}; // row index + 1, 0 for an empty line
    Cinterfaz_lista* m_vista = nullptr;

private:
    bool puede_tener_hijos(std::int32_t fila) { return *desplegado(fila) >= 0; }
    void pon_numero_vista(std::int32_t actual);
};
