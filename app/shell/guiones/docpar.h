// The parametric-price object of scripts: the parametric definition of a concept of the
// project, its parameters and options, one combination calculated, and the derived
// concept that results. No Qt.
#pragma once
#include <memory>

#include "framework/script/Cscript.h"

class Cfuente_proyecto;
class Cparametrico;
class Cpresupuesto;
class docBAS;
class gespar;

class docparXD : public Cbas
{
public:
    /// An object on the budget of `base` (held with one reference while this lives); the
    /// project's parametric library is loaded at once.
    docparXD(Cscript* dueno, docBAS& base, Cpresupuesto& proyecto);
    ~docparXD() override;

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

private:
    int32_t falla(const char* mensaje);
    int32_t combinaciones(int32_t id, Variant* r);

    docBAS& m_base;
    Cpresupuesto& m_proyecto;
    std::unique_ptr<Cfuente_proyecto> m_fuente;
    std::unique_ptr<gespar> m_gestor;
    std::unique_ptr<Cparametrico> m_familia;
    bool m_leido = false;
    bool m_calculado = false;
};

/// Registers the member table (Cbas::registra_miembros).
void registra_miembros_docpar();
