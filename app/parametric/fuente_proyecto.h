// The parametric source of an open budget project: concepts from `con` (with the computed
// unit), programs and combination lists from `conpar`, the settings and the decimals of the
// project. Texts are 1252. No Qt.
#pragma once
#include "app/parametric/gespar.h"

class Cpresupuesto;

class Cfuente_proyecto : public Cfuente_par
{
public:
    /// `proyecto` is borrowed and outlives the source.
    explicit Cfuente_proyecto(Cpresupuesto& proyecto) : m_doc(proyecto) {}

    bool abierta() const override;
    int32_t ide_codigo(const std::string& codigo) override;
    int concepto(int32_t ide, Cconcepto_par& c) override;
    int programa(int32_t ide, std::string& pro) override;
    int lista(int32_t ide, int32_t& tipo, std::vector<int8_t>& lista) override;
    int codigos_rotulo(int32_t tipo, std::vector<std::string>& codigos) override;
    std::vector<std::pair<int32_t, std::string>> familias(char inicial) override;
    std::string ajuste(const char* nombre) override;
    int32_t decp() const override;
    int32_t decr() const override;
    int32_t decdfs() const override;
    std::string archivo() const override;
    std::string carpeta() const override;
    double precio_visible(double precio) const override;

private:
    std::string ruta_archivo() const;
    Cpresupuesto& m_doc;
};

/// Registers the parametric family lookup of this module as the budget's (app/budget
/// familias.h) for the life of the program.
void registra_familias_parametricas();
