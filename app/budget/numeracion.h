// Automatic numbering of a budget: every decomposition line and every concept gets a
// number built from its chapter path ("C01.02.003"), computed on demand or stored. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Cpresupuesto;

class Cnumeracion
{
public:
    explicit Cnumeracion(Cpresupuesto& doc) : m_doc(doc) {}
    Cnumeracion(const Cnumeracion&) = delete;
    Cnumeracion& operator=(const Cnumeracion&) = delete;

    /// Forgets every number (state 0); the next request computes again.
    void vacia();
    int estado() const { return m_estado; }

private:
    friend int numeracion_calcula(Cnumeracion&, bool);
    friend std::string numero_concepto(Cnumeracion&, int32_t);
    friend std::string numero_relacion(Cnumeracion&, int32_t);
    friend int numeracion_graba(Cnumeracion&, int);
    Cpresupuesto& m_doc;
    int m_estado = 0; // 0 not computed, 1 computed, 2 manual
};

/// Computes the numbers once (manual projects only move to the manual state unless forced).
/// 0 or the error ("Código raíz no encontrado").
[[nodiscard]] int numeracion_calcula(Cnumeracion& num, bool forzar);
/// The number of a concept or of a line; empty when it has none.
std::string numero_concepto(Cnumeracion& num, int32_t concepto);
std::string numero_relacion(Cnumeracion& num, int32_t relacion);
/// Computes (forced) and stores every number in `num` of con and rcc. 0 or the error.
[[nodiscard]] int numeracion_graba(Cnumeracion& num, int con_cantidad_cero);
