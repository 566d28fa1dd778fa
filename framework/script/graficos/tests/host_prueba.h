// A script host for the graphic-object tests: the plain host whose "Cvek" and "Cima" make
// the objects of this library, and a helper that evaluates a text and gives its value.
#pragma once
#include <string>

#include "framework/core/mem.h"
#include "framework/script/Cscript.h"
#include "framework/script/graficos/basvek.h"

/// A script function `f(g)`: the value of g(), or 'E' when the call fails.
inline const std::string PRELUDIO =
    "function f(g) { try { return g(); } catch (e) { return 'E'; } }\n";

class Chost_graficos : public Cscript
{
public:
    Chost_graficos()
    {
        registra_miembros_graficos();
        (void)arranca_motor_script();
    }
    int32_t invoca_funcion_script(int32_t id, uint16_t modo, const Parametros& p,
                                  Variant* r) override
    {
        if (id != ID_CVEK && id != ID_CIMA)
            return Cscript::invoca_funcion_script(id, modo, p, r);
        Despacho* o = crea_objeto_grafico(this, id);
        o->agrega_ref();
        if (r)
            r->pon_despacho(o);
        o->libera();
        return S_OK;
    }

    /// The value of the text's last expression as text, or "!" and the error.
    std::string valor(const std::string& texto)
    {
        limpia_error();
        if (evalua_texto(texto.c_str(), "prueba") != 0)
            return std::string("!") + ultimo_error;
        return texto_de(resultado);
    }
    static std::string texto_de(const Cdato& d)
    {
        const char* t = d.texto_formato(true, true, true);
        return t ? t : "";
    }
};
