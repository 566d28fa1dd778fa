// The currency object of scripts: one row of the program's currency table, with the
// conversion, rounding, formatting and spelling of amounts into it from the project's
// current currency. No Qt.
#pragma once
#include "framework/script/Cscript.h"

class Cpresupuesto;

class scrdefmon : public Cbas
{
public:
    /// Currency `numero` (from 1) for `proyecto` (borrowed; must outlive the object).
    scrdefmon(Cscript* dueno, Cpresupuesto& proyecto, int32_t numero);

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

private:
    Cpresupuesto& m_proyecto;
    int32_t m_numero;
};

/// Registers the member table (Cbas::registra_miembros).
void registra_miembros_scrdefmon();
