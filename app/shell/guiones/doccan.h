// The quantities object of scripts: the total quantities of the concepts under a root in
// one phase, looked up by concept (as built, ascending ide) or by position. No Qt.
#pragma once
#include <vector>

#include "app/budget/totales.h"
#include "framework/script/Cscript.h"

class docBAS;

class docCAN : public Cbas
{
public:
    /// A list of `base` (held with one reference while this lives).
    docCAN(Cscript* dueno, docBAS& base);
    ~docCAN() override;

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

    std::vector<Ctotal> lista;

private:
    docBAS& m_base;
};

/// Registers the member table (Cbas::registra_miembros).
void registra_miembros_doccan();
