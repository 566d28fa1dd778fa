#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/script/Cscript.h"
#include "platform/automation/hresult.h"

// The host of family scripts. Programs come from price databases, exchange files and
// parametric libraries, so only the helpers a formula needs are reachable; every other
// built-in of the script host (files, folders, programs, mail, network, dialogs, objects)
// answers a clear refusal when called. Header-only: the parametric libraries bind it inside.
class Cscript_parametrico : public Cscript
{
public:
    int32_t busca_nombre(std::string_view nombre, int32_t& id) override
    {
        static constexpr const char* PERMITIDOS[] = {"error", "erro",    "limpia_error", "red",
                                                     "redcs", "formato", "letra",        "lencmp"};
        const std::string n(nombre);
        int32_t base = 0;
        if (Cscript::busca_nombre(nombre, base) != S_OK)
            return DISP_E_MEMBERNOTFOUND;
        for (const char* p : PERMITIDOS)
            if (compara_texto(p, n.c_str(), 1) == 0) {
                id = base;
                return S_OK;
            }
        m_prohibidos.push_back(n);
        id = PROHIBIDO + static_cast<int32_t>(m_prohibidos.size()) - 1;
        return S_OK;
    }

    int32_t invoca_funcion_script(int32_t id, uint16_t modo, const Parametros& parametros,
                                  Variant* resultado) override
    {
        if (id >= PROHIBIDO) {
            const size_t i = static_cast<size_t>(id - PROHIBIDO);
            (void)error_mensaje("%s (%s)", LEN("Función no permitida en un paramétrico"),
                                i < m_prohibidos.size() ? m_prohibidos[i].c_str() : "");
            return interrumpe(SCRIPT_FALLO);
        }
        return Cscript::invoca_funcion_script(id, modo, parametros, resultado);
    }

    int pide_texto(const char*, const char*, std::string&, const char* const[4]) override
    {
        return 1;
    }
    int pregunta(const char*, const char*, const char* const[4]) override { return -1; }
    void fin_ejecucion() override {}

private:
    static constexpr int32_t PROHIBIDO = 0x40000000;
    std::vector<std::string> m_prohibidos;
};
