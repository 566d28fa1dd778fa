// The parametric family lookup the budget and the import use. The parametric module
// registers the real one; until then no code has a family. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Clistex;
class Cpresupuesto;

class Cbusca_familias
{
public:
    virtual ~Cbusca_familias() = default;
    /// busca_familia_parametrica: the ide of the family concept of a code in the project;
    /// 0 when none, -1 when a library cannot decode it.
    virtual int32_t busca_familia_parametrica(Cpresupuesto& proyecto, const std::string& codigo);
    /// crea_derivado_parametrico: writes the derived concept of `codigo` calculated by its
    /// family, with `familia` as its family code text. 0 with its ide, or the error (the
    /// default records "No hay información paramétrica").
    [[nodiscard]] virtual int crea_derivado_parametrico(Cpresupuesto& proyecto,
                                                        const std::string& codigo,
                                                        const std::string& familia, int32_t& ide);
    /// recalcula_derivados: rewrites the derived concepts of the families under `mascara`
    /// (all when null), a report line per failure or correction. 0 or the error (the
    /// default has no families and does nothing).
    [[nodiscard]] virtual int recalcula_derivados(Cpresupuesto& proyecto, const char* mascara,
                                                  Clistex& informe);
};

/// The registered lookup, or the default that finds no family.
Cbusca_familias& busca_familias();
/// Registers a lookup (borrowed; it must live while registered); null restores the default.
void registra_busca_familias(Cbusca_familias* buscador);
