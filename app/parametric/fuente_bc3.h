// A parametric source read from FIEBDC-3 files: the concepts (~C: code, unit, summary,
// first price, type) and the family programs (~P) held in memory, so that families can be
// calculated and priced straight from an exchange file. Texts are 1252. No Qt.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "app/parametric/gespar.h"

class Cfuente_bc3 : public Cfuente_par
{
public:
    /// Reads the file (1252 path). 0 or the reader's error.
    [[nodiscard]] int lee(const char* ruta);
    /// Adds a concept (codes with "%" or "&" are percentages, type 7 class 4); its ide.
    /// The root "." is always concept 1.
    int32_t agrega_concepto(const std::string& codigo, const std::string& unidad,
                            const std::string& resumen, double precio, int32_t tipo);
    /// Sets the program of a concept, created when missing (the global family without code).
    void pon_programa(const std::string& codigo, const std::string& programa);
    void pon_ajuste(const char* nombre, const std::string& valor) { m_ajustes[nombre] = valor; }
    /// A library script in place of the data folder's file (tests; empty: the file).
    void pon_macro(const char* nombre, const std::string& texto) { m_macros[nombre] = texto; }
    void pon_decimales(int32_t decp, int32_t decr, int32_t decdfs)
    {
        m_decp = decp;
        m_decr = decr;
        m_decdfs = decdfs;
    }

    int32_t ide_codigo(const std::string& codigo) override;
    int concepto(int32_t ide, Cconcepto_par& c) override;
    int programa(int32_t ide, std::string& pro) override;
    std::vector<std::pair<int32_t, std::string>> familias(char inicial) override;
    std::string ajuste(const char* nombre) override;
    int32_t decp() const override { return m_decp; }
    int32_t decr() const override { return m_decr; }
    int32_t decdfs() const override { return m_decdfs; }
    std::string archivo() const override { return m_archivo; }
    std::string carpeta() const override { return m_carpeta; }
    /// The folder of the parametric library named by `par_dll` (tests).
    void pon_carpeta(const std::string& c) { m_carpeta = c; }
    bool lee_macro(const char* nombre, std::string& texto) override;

private:
    std::vector<Cconcepto_par> m_conceptos; // ide = position + 1
    std::map<std::string, int32_t> m_codigos;
    std::map<int32_t, std::string> m_programas;
    std::map<std::string, std::string> m_ajustes, m_macros;
    std::string m_archivo, m_carpeta;
    int32_t m_decp = 2, m_decr = 3, m_decdfs = 3;
};
