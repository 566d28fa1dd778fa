// Automatic numbering of a budget: every decomposition line and every concept gets a
// number built from its chapter path ("C01.02.003"), computed on demand or stored. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class Cpresupuesto;

/// A numbering mask split: prefix, chapter width, separator, item width ("C##.###" gives
/// "C", 2, ".", 3).
struct Cmascara_num {
    std::string prefijo;
    int ancho_capitulo = 1;
    std::string separador = ".";
    int ancho = 1;
};
/// Splits a mask: without any '#' the whole text is the prefix; without a second run the
/// item width is 1 and the rest after the first run is the separator.
Cmascara_num divide_mascara(const std::string& mascara);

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
    /// Settings into the members. 0 or the error.
    int lee_ajustes(std::string& raiz);
    /// Walks chapter `capitulo` at depth `k` with the chapter and item prefixes of lines
    /// (rc, ri) and of concepts (cc, ci) and the level's counters. 0 or the error.
    int recorre(int32_t capitulo, int32_t k, const std::string& rc, const std::string& ri,
                const std::string& cc, const std::string& ci, int32_t& nr, int32_t& nc);

    Cpresupuesto& m_doc;
    int m_estado = 0;                // 0 not computed, 1 computed, 2 manual
    Cmascara_num m_mascara_rel;      // calnummas1
    Cmascara_num m_mascara_con;      // calnummas2
    int32_t m_limite_rel = 0;        // calnumniv1; 0 every level
    int32_t m_limite_con = 0;        // calnumniv2
    bool m_cero = false;             // calnumcero
    bool m_sin_cantidad = false;     // calnumsincan
    int m_sin_cantidad_forzado = -1; // numeracion_graba's choice for its run; -1 none
    std::unordered_map<int32_t, std::string> m_relaciones; // rcc ide -> number
    std::unordered_map<int32_t, std::string> m_conceptos;  // con ide -> number
    std::vector<int32_t> m_camino; // chapters of the walk's path: a circular one ends it
};

/// Computes the numbers once (manual projects only move to the manual state unless forced).
/// 0 or the error ("Código raíz no encontrado").
[[nodiscard]] int numeracion_calcula(Cnumeracion& num, bool forzar);
/// The number of a concept or of a line; empty when it has none.
std::string numero_concepto(Cnumeracion& num, int32_t concepto);
std::string numero_relacion(Cnumeracion& num, int32_t relacion);
/// Computes (forced) and stores every number in `num` of con and rcc. 0 or the error.
[[nodiscard]] int numeracion_graba(Cnumeracion& num, int con_cantidad_cero);
