// The application's script host: the report host bound to one open project, whose global
// `base` (also `Cbas`) gives the project's database object. Qt Gui through the reports.
#pragma once
#include <string>

#include "framework/script/informes/Cscrimp.h"

class Cdocumento;

/// Name id of `base`.
inline constexpr int32_t ID_BASE = 3000;

class Cscriptapl : public Cscrimp
{
public:
    /// A host on `proyecto` (borrowed; must outlive it) whose file is `archivo` (1252).
    Cscriptapl(Cdocumento& proyecto, std::string archivo);

    int32_t busca_nombre(std::string_view nombre, int32_t& id) override;
    int32_t invoca_funcion_script(int32_t id, uint16_t modo, const Parametros& p,
                                  Variant* r) override;

private:
    Cdocumento& m_proyecto;
    std::string m_archivo;
};
